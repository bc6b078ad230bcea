#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Installed, the data folder holds account numbers and amounts on a machine that may have other
// users: every file and folder the process creates from now on is its user's only (0600, 0700).
// QSaveFile makes a new file with the mode the mask allows and keeps an existing file's mode.
void createForOwnerOnly()
{
#ifdef Q_OS_UNIX
    ::umask(S_IRWXG | S_IRWXO);
#endif
}

constexpr QFileDevice::Permissions OwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

Paths Paths::forExecutable(const QString& folder, const QString& programName)
{
    QFile marker(QDir(folder).filePath(InstalledMarker));
    if (!marker.open(QIODevice::ReadOnly))
        return forProgramFolder(folder, programName);

    const QString shared = QDir::cleanPath(
        QDir(folder).absoluteFilePath(QString::fromUtf8(marker.readLine(4096)).trimmed()));
    // The data folder does not exist before the first start. It is made before its paths are
    // built, as the lock is found by the folder's resolved path (zorbatin-cli meets the same).
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    createForOwnerOnly();
    QDir().mkpath(data);
    // Also a folder an earlier version made open to others: closed, it keeps older files in it
    // from them too.
    QFile::setPermissions(data, OwnerFolder);
    Paths p = forProgramFolder(data, programName);
    p.HelpFolder = shared + QStringLiteral("/help");
    p.DefaultLists = shared + QStringLiteral("/lists");
    return p;
}

Paths Paths::forRunningProgram()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return forExecutable(exe.absolutePath(), exe.completeBaseName());
}

QString Paths::resolvedPath(const QString& file)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(file)).absoluteFilePath()));
    if (info.exists())
        return info.canonicalFilePath();
    // A dangling link: the save creates its target, so the target is where the file is.
    for (int depth = 0; info.isSymLink() && depth < 64; ++depth)
        info.setFile(QDir::cleanPath(info.symLinkTarget()));
    if (info.exists())
        return info.canonicalFilePath();
    // The nearest folder above that exists gives the resolved beginning; the rest is kept.
    QString rest = info.fileName();
    QFileInfo folder(info.path());
    while (!folder.exists() && folder.path() != folder.filePath()) {
        rest = folder.fileName() + QLatin1Char('/') + rest;
        folder.setFile(folder.path());
    }
    const QString base = folder.exists() ? folder.canonicalFilePath() : folder.filePath();
    return QDir::cleanPath(base + QLatin1Char('/') + rest);
}

QString Paths::lockFileOf(const QString& dataFile)
{
    QFileInfo folder(QFileInfo(resolvedPath(dataFile)).path());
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
    bool lists = true;
    if (installed()) {
        // The portable folder keeps the modes its owner gave it; the user's data folder is the
        // user's only, also where an earlier version made it open.
        for (const QString& folder : {dataFolder(), BackupFolder})
            QFile::setPermissions(folder, OwnerFolder);
        for (const QString* list : {&BankList, &CountryList, &LegalTitleList}) {
            const QString shipped = DefaultLists + QLatin1Char('/') + QFileInfo(*list).fileName();
            if (QFileInfo::exists(*list))
                continue;
            // A copy takes the shipped file's mode, readable by everyone.
            if (!QFile::copy(shipped, *list) || !QFile::setPermissions(*list, OwnerFile))
                lists = false;
        }
    }
    return db && backup && lists;
}
