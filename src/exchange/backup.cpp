/*
 * Copies the program's three data files (the order table, the party table and the settings) as
 * sets named by one stem, and tells whether a path would land on live data. Paths are compared
 * first by a normalised spelling without regard to letter case and, if that fails, by their
 * resolved location. copyDataFile checks its input, reads the source once and writes the target
 * safely. copyDataFiles and MonthlyDataCopy build on it, while the isLive tests and
 * backupOverwritesLiveFile rest on sameFile.
 */
#include "exchange/backup.h"

#include "platform/regularfile.h"
#include "platform/safefile.h"
#include "platform/systemreason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString normalised(const QString& path)
{
    // Separators are unified, the path is made absolute and "." and ".." parts are removed:
    // "/a/./b/../c.DB" and "/a/c.DB" both become "/a/c.DB".
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

} // namespace

bool sameFile(const QString& a, const QString& b)
{
    if (normalised(a).compare(normalised(b), Qt::CaseInsensitive) == 0)
        return true;
    // Paths are resolved only when the spellings differ, which catches links and other routes to
    // the same file.
    return Paths::resolvedPath(a).compare(Paths::resolvedPath(b), Qt::CaseInsensitive) == 0;
}

bool copyDataFile(const QString& source, const QString& target, bool overwrite, QString* errorText)
{
    auto fail = [errorText](const QString& reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    // Checks run cheapest first: without overwrite, an existing target fails before the source is
    // even looked at.
    if (!overwrite && QFileInfo::exists(target))
        return fail(QStringLiteral("a célállomány már létezik"));
    if (!QFileInfo::exists(source))
        return fail(QStringLiteral("a forrásállomány nem található (%1)")
                        .arg(QDir::toNativeSeparators(source)));
    if (!isRegularFile(source))
        return fail(QStringLiteral("a forrás nem közönséges állomány (%1)")
                        .arg(QDir::toNativeSeparators(source)));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("a forrásállomány nem olvasható: %1").arg(fileErrorReason(in)));
    // The whole source is read into memory and written in one call, so a read error stops the copy
    // before anything is written.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(QStringLiteral("a forrásállomány nem olvasható: %1").arg(fileErrorReason(in)));
    QString error;
    if (!writeFileSafely(target, bytes, &error))
        return fail(QStringLiteral("a célállomány nem írható: %1").arg(error));
    return true;
}

DataFiles liveDataFiles(const Paths& paths)
{
    return {paths.OrderFile, paths.PartyFile, paths.SettingsFile};
}

DataFiles backupSetFiles(const QString& stem)
{
    return {stem + QStringLiteral(".DB"), stem + QStringLiteral(".FDB"),
            stem + QStringLiteral(".INI")};
}

QList<CopyFailure> copyDataFiles(const DataFiles& from, const DataFiles& to, bool overwrite,
                                 const std::function<bool()>& afterEach)
{
    QList<CopyFailure> failures;
    // References into from and to fix the copy order: orders, then parties, then settings.
    const std::pair<const QString&, const QString&> copies[] = {
        {from.orders, to.orders}, {from.parties, to.parties}, {from.settings, to.settings}};
    for (const auto& [source, target] : copies) {
        QString reason;
        if (!copyDataFile(source, target, overwrite, &reason))
            failures.append({target, reason});
        // afterEach runs after a failed copy too; returning false skips the remaining copies, but
        // the failures so far are still returned.
        if (afterEach && !afterEach())
            break;
    }
    return failures;
}

void MonthlyDataCopy(const Paths& paths, const QDate& today)
{
    if (!today.isValid())
        return;
    // The folder is made rather than the backup silently skipped month after month.
    QDir().mkpath(paths.BackupFolder);
    const QString stem = paths.BackupFolder + QLatin1Char('/') + QString::number(today.year()) +
                         QLatin1Char('_') + QString::number(today.month());
    // Without overwrite, files already copied this month are kept; the list of failures is
    // discarded.
    copyDataFiles(liveDataFiles(paths), backupSetFiles(stem), false);
}

QString suggestedBackupName(const QDate& date)
{
    return QStringLiteral("Mentés_%1_%2%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString backupSetStem(const QString& chosen)
{
    const QFileInfo info(QDir::fromNativeSeparators(chosen));
    // completeBaseName drops only the last extension: "/x/Mentés.2010.DB" gives the stem
    // "/x/Mentés.2010".
    return QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + info.completeBaseName());
}

bool isLiveOrderFile(const QString& chosen, const Paths& paths)
{
    return sameFile(chosen, paths.OrderFile) ||
           sameFile(backupSetStem(chosen) + QStringLiteral(".DB"), paths.OrderFile);
}

bool isLiveDataFile(const QString& path, const Paths& paths)
{
    const DataFiles live = liveDataFiles(paths);
    return sameFile(path, live.orders) || sameFile(path, live.parties) ||
           sameFile(path, live.settings);
}

bool isAnyProgramsDataFile(const QString& path)
{
    const QFileInfo file(Paths::resolvedPath(path));
    const QFileInfo folder(file.path());
    // A file inside a folder named like the data folder is judged against the program folder one
    // level up, for example <prog>/DB/FELEK.DB against the paths of <prog>.
    if (folder.fileName().compare(Paths::DataFolderName, Qt::CaseInsensitive) == 0)
        return isLiveDataFile(file.filePath(), Paths::forProgramFolder(folder.path()));
    if (file.suffix().compare(QLatin1String("INI"), Qt::CaseInsensitive) != 0)
        return false;
    // A settings file is told by what lies beside it; an .INI elsewhere is the user's.
    const Paths program = Paths::forProgramFolder(folder.filePath(), file.completeBaseName());
    // The executable is looked for under the settings file's base name in the program folder, both
    // with and without ".exe".
    const QString executable = program.ProgramFolder + file.completeBaseName();
    const bool programFolder =
        QFileInfo::exists(program.OrderFile) || QFileInfo::exists(program.PartyFile) ||
        QFileInfo::exists(program.LockFile) || QFileInfo(executable).isFile() ||
        QFileInfo(executable + QStringLiteral(".exe")).isFile();
    return programFolder && isLiveDataFile(file.filePath(), program);
}

bool backupOverwritesLiveFile(const QString& chosen, const Paths& paths)
{
    // Every file of the chosen set is tested, so a name given with any extension still catches its
    // .DB, .FDB and .INI siblings.
    const DataFiles set = backupSetFiles(backupSetStem(chosen));
    return isLiveDataFile(set.orders, paths) || isLiveDataFile(set.parties, paths) ||
           isLiveDataFile(set.settings, paths);
}
