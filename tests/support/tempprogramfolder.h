#pragma once

#include "platform/paths.h"

#include <QByteArray>
#include <QTemporaryDir>

// A fresh program folder for one test, with DB and DB_MENTES, removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    bool isValid() const { return m_dir.isValid(); }
    const Paths& paths() const { return m_paths; }
    QString path(const QString& relative) const { return m_paths.ProgramFolder + relative; }

    bool writeFile(const QString& relative, const QByteArray& content) const;
    QByteArray readFile(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    Paths m_paths;
};
