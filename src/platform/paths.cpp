#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The lock is found by its path, so symbolic links are resolved: every path to the folder then
// meets the same lock.
QString lockFileIn(const QString& folder)
{
    const QFileInfo info(folder);
    return (info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath())) +
           QStringLiteral("/zorbatin.lock");
}

} // namespace

Paths Paths::forProgramFolder(const QString& folder, const QString& programName)
{
    Paths p;
    p.ProgramFolder = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    p.OrderFile = p.dataFolder() + QStringLiteral("/MEGBIZAS.DB");
    p.PartyFile = p.dataFolder() + QStringLiteral("/FELEK.DB");
    p.V3OrderFile = p.ProgramFolder + QStringLiteral("MEGBIZAS.ADT");
    p.BankList = p.ProgramFolder + QStringLiteral("BANKOK.LST");
    p.CountryList = p.ProgramFolder + QStringLiteral("ORSZKODOK.LST");
    p.LegalTitleList = p.ProgramFolder + QStringLiteral("JOGCIMEK.LST");
    p.BackupFolder = p.ProgramFolder + QStringLiteral("DB_MENTES");
    p.SettingsFile = p.ProgramFolder + programName + QStringLiteral(".INI");
    p.HelpFolder = p.ProgramFolder + QStringLiteral("help");
    // One name whatever the program file is called: every copy in the folder shares the tables
    // in DB/, and zorbatin-cli finds the lock from a data file's path alone.
    p.LockFile = lockFileIn(p.ProgramFolder);
    return p;
}

Paths Paths::forRunningProgram()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return forProgramFolder(exe.absolutePath(), exe.completeBaseName());
}

QString Paths::lockFileOf(const QString& dataFile)
{
    QFileInfo folder(QFileInfo(dataFile).absolutePath());
    if (folder.exists())
        folder.setFile(folder.canonicalFilePath());
    if (folder.fileName().compare(DataFolderName, Qt::CaseInsensitive) == 0)
        folder.setFile(folder.path());
    while (!folder.isDir() && folder.path() != folder.filePath())
        folder.setFile(folder.path());
    return lockFileIn(folder.filePath());
}

bool Paths::ensureFolders() const
{
    QDir root(ProgramFolder);
    const bool db = root.mkpath(DataFolderName);
    const bool backup = root.mkpath(QStringLiteral("DB_MENTES"));
    return db && backup;
}
