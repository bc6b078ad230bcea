/*
 * Uses a QTemporaryDir as a program folder: when it exists, the paths are derived from it and its
 * folders are created, and the file helpers resolve names against ProgramFolder.
 */
#include "tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
{
    if (m_dir.isValid()) {
        m_paths = Paths::forProgramFolder(m_dir.path());
        m_paths.ensureFolders();
    }
}

bool TempProgramFolder::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString target = path(relative);
    // Creates missing parent folders; success needs both the open and a complete write.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QByteArray TempProgramFolder::readFile(const QString& relative) const
{
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
