#pragma once

#include "platform/dates.h"
#include "platform/paths.h"

#include <QString>

class FileDialogs;
class Messages;
class QWidget;
class TDM;

// The menu command that hands the collector to the netbank: its orders written into a
// pain.001 batch file where the user chooses, then, if the user says they were uploaded, the
// written orders leave the collector (NyomtPld 1) and the order table is saved.
class PainExportFlow {
public:
    PainExportFlow(const Paths& paths, TDM& dm, Messages& messages, FileDialogs& files,
                   QWidget* parent = nullptr);

    // The menu item's caption, which is also the save dialog's title.
    static QString caption();

    // Where the file's creation time and its execution dates come from.
    void setClock(Dates::Clock clock) { m_clock = std::move(clock); }

    void run();

private:
    bool markUploaded(const QList<qint64>& written, QString* error);

    const Paths& m_paths;
    TDM& m_dm;
    Messages& m_messages;
    FileDialogs& m_files;
    QWidget* m_parent;
    Dates::Clock m_clock = Dates::systemNow;
};
