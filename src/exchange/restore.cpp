/*
 * Checks, records and finishes restores of backup sets, where each set is three files: the order
 * table, the party table and the settings file. checkBackupSet loads both tables to confirm that
 * every field the program defines is present and that the settings file reads, and safetySetStem
 * picks a name that no existing set uses. markRestore writes a marker naming the chosen set and
 * the safety set, and unmarkRestore removes it. At start, finishInterruptedRestore reads that
 * marker and copies the chosen set, or failing that the safety set, over the live files, removing
 * the marker only after a full copy.
 */
#include "exchange/restore.h"

#include "platform/safefile.h"
#include "platform/systemreason.h"
#include "settings/inifile.h"
#include "store/table.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Loads the table file and checks that it holds every field the program's table has, so that
// an order file restored is one the program can add orders to.
bool checkTable(const QString& file, const std::vector<FieldDef>& fields, const QString& kind,
                QString* errorText)
{
    // Only field names are checked: field types are not, and extra fields in the file are
    // accepted.
    MemTable table;
    QString error;
    if (!TableStream::loadFile(table, file, &error)) {
        *errorText = QStringLiteral("Az állomány sérült, nem olvasható be:\r%1\r(%2)")
                         .arg(native(file), error);
        return false;
    }
    for (const FieldDef& f : fields) {
        if (table.fieldIndex(f.name) < 0) {
            *errorText = QStringLiteral("Az állomány nem %1 tartalmaz:\r%2\r(hiányzik a %3 mező)")
                             .arg(kind, native(file), f.name);
            return false;
        }
    }
    return true;
}

} // namespace

// The order path is replaced by the chosen file itself, made absolute with its separators
// normalised, so it is exactly the file the user picked.
DataFiles chosenBackupSet(const QString& chosen)
{
    DataFiles set = backupSetFiles(backupSetStem(chosen));
    set.orders = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(chosen)).absoluteFilePath());
    return set;
}

bool checkBackupSet(const DataFiles& set, QString* errorText)
{
    QString error;
    // fail copies the collected message out only when the caller gave somewhere to put it, so
    // errorText may be null.
    const auto fail = [&] {
        if (errorText)
            *errorText = error;
        return false;
    };
    // All three files are checked for existence before any is loaded, so a missing file is
    // reported as missing rather than as unreadable.
    for (const QString& file : {set.orders, set.parties, set.settings}) {
        if (!QFileInfo::exists(file)) {
            error = QStringLiteral("A biztonsági mentés egyik állománya hiányzik:\r%1")
                        .arg(native(file));
            return fail();
        }
    }
    // The check stops at the first table that fails, so the party table is not loaded when the
    // order table is bad.
    if (!checkTable(set.orders, orderTableFields(), QStringLiteral("megbízásokat"), &error) ||
        !checkTable(set.parties, partyTableFields(),
                    QStringLiteral("fizető feleket és kedvezményezetteket"), &error))
        return fail();
    IniFile ini;
    if (!ini.load(set.settings)) {
        error = QStringLiteral("A beállításokat tartalmazó állomány nem olvasható:\r%1")
                    .arg(native(set.settings));
        return fail();
    }
    return true;
}

QString safetySetStem(const Paths& paths, const QDateTime& now)
{
    const QString base = paths.BackupFolder + QStringLiteral("/Visszaállítás_előtt_") +
                         now.toLocalTime().toString(QStringLiteral("yyyy_MM_dd_HHmm"));
    auto taken = [](const QString& stem) {
        const DataFiles files = backupSetFiles(stem);
        return QFileInfo::exists(files.orders) || QFileInfo::exists(files.parties) ||
               QFileInfo::exists(files.settings);
    };
    QString stem = base;
    // A stem counts as taken when any one of its three files exists, so even a partial earlier set
    // is not overwritten.
    for (int n = 2; taken(stem); ++n)
        stem = base + QLatin1Char('_') + QString::number(n);
    return stem;
}

namespace {

// This is the marker's first line, and finishInterruptedRestore accepts a marker only when that
// line matches it exactly.
const QByteArray kRestoring = "restoring";

QString setList(const DataFiles& set)
{
    return native(set.orders) + QLatin1Char('\r') + native(set.parties) + QLatin1Char('\r') +
           native(set.settings);
}

// Copies the whole set onto the live files; false with the failed files' lines.
bool copyWholeSet(const DataFiles& set, const Paths& paths, QString* failed)
{
    // Each failure becomes one line of target and reason, joined with the carriage return the
    // program's messages use. An empty list of failures means the whole set was copied.
    const QList<CopyFailure> failures = copyDataFiles(set, liveDataFiles(paths), true);
    QStringList lines;
    for (const CopyFailure& f : failures)
        lines.append(native(f.target) + QStringLiteral(": ") + f.reason);
    *failed = lines.join(QLatin1Char('\r'));
    return failures.isEmpty();
}

} // namespace

QString restoreMarkerFile(const Paths& paths)
{
    return paths.dataFolder() + QStringLiteral("/VISSZAALL.JEL");
}

bool markRestore(const Paths& paths, const DataFiles& chosen, const QString& safetyStem,
                 QString* errorText)
{
    // The marker holds five newline-ended lines: the tag, the chosen orders, parties and settings
    // paths, and the safety stem. finishInterruptedRestore reads them back by position.
    const QByteArray text = kRestoring + '\n' + chosen.orders.toUtf8() + '\n' +
                            chosen.parties.toUtf8() + '\n' + chosen.settings.toUtf8() + '\n' +
                            safetyStem.toUtf8() + '\n';
    QString reason;
    if (writeFileSafely(restoreMarkerFile(paths), text, &reason))
        return true;
    if (errorText)
        *errorText = QStringLiteral("A visszaállítás jelzőállománya (%1) nem írható: %2")
                         .arg(native(restoreMarkerFile(paths)), reason);
    return false;
}

bool unmarkRestore(const Paths& paths, QString* errorText)
{
    QFile marker(restoreMarkerFile(paths));
    // A marker that is already gone counts as removed, so unmarking twice still succeeds.
    if (!marker.exists() || marker.remove())
        return true;
    if (errorText)
        *errorText = QStringLiteral("A visszaállítás jelzőállománya (%1) nem törölhető: %2")
                         .arg(native(marker.fileName()), fileErrorReason(marker));
    return false;
}

QString restorePendingText(const Paths& paths)
{
    const QString marker = restoreMarkerFile(paths);
    // An empty string tells the caller no restore is pending, and any existing marker blocks
    // writers, whether or not it can be read.
    if (!QFileInfo::exists(marker))
        return {};
    return QStringLiteral("Egy biztonsági mentés visszaállítása félbemaradt a(z) %1 könyvtárban "
                          "(jelzőállomány: %2). Amíg be nem fejeződik, a program adatai nem "
                          "módosíthatók, mert az új adatok két mentés keverékébe kerülnének. "
                          "Semmi sem változott.\rA visszaállítást a Zorbatin program az "
                          "indításakor befejezi: indítsa el a programot ebből a könyvtárból.")
        .arg(native(paths.ProgramFolder), native(marker));
}

InterruptedRestore finishInterruptedRestore(const Paths& paths)
{
    using Outcome = InterruptedRestore::Outcome;
    const QString marker = restoreMarkerFile(paths);
    // No marker gives Outcome::None with an empty text.
    if (!QFileInfo::exists(marker))
        return {};
    QFile file(marker);
    const QList<QByteArray> lines =
        file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    // The trailing newline makes split return a sixth, empty element. Only elements 1 and 4 (the
    // chosen orders path and the safety stem) must be non-empty; an empty parties or settings path
    // is let through and then fails checkBackupSet as a missing file.
    if (lines.size() < 5 || lines[0] != kRestoring || lines[1].isEmpty() || lines[4].isEmpty())
        return {Outcome::Failed,
                QStringLiteral("Egy biztonsági mentés visszaállítása félbemaradt, de a "
                               "jelzőállománya (%1) nem értelmezhető, ezért a program nem "
                               "nyúlt az adatokhoz.\rLehet, hogy az adatállományok két mentés "
                               "keverékét tartalmazzák. Állítsa vissza a kívánt biztonsági "
                               "mentést egy korábbi állapotból, majd törölje a jelzőállományt.")
                    .arg(native(marker))};
    const DataFiles chosen{QString::fromUtf8(lines[1]), QString::fromUtf8(lines[2]),
                           QString::fromUtf8(lines[3])};
    // The safety set's file names are derived from its stem in the same way safetySetStem tested
    // them.
    const DataFiles safety = backupSetFiles(QString::fromUtf8(lines[4]));
    const QString stopped =
        QStringLiteral("A legutóbbi adatvisszaállítás biztonsági mentésből félbemaradt, ezért "
                       "az adatállományok két mentés keverékét tartalmazták.\r\r");

    // The user chose this set and confirmed it: it is finished when it can be.
    QString chosenProblem;
    QString failed;
    if (checkBackupSet(chosen, &chosenProblem)) {
        if (copyWholeSet(chosen, paths, &failed) && unmarkRestore(paths, &failed))
            return {Outcome::Completed,
                    stopped +
                        QStringLiteral("A program most befejezte a visszaállítást: az adatok "
                                       "ebből a mentésből valók:\r%1\r\rA visszaállítás előtti "
                                       "adatok ebben a mentésben maradtak meg:\r%2")
                            .arg(setList(chosen), setList(safety))};
        // When the chosen set checked out but copying or unmarking failed, that failure becomes
        // the reason reported for the chosen set.
        chosenProblem = failed;
    }
    QString safetyProblem;
    // A usable safety set is copied in full over whatever the failed attempt left behind.
    if (checkBackupSet(safety, &safetyProblem)) {
        if (copyWholeSet(safety, paths, &failed) && unmarkRestore(paths, &failed))
            return {Outcome::Returned,
                    stopped + QStringLiteral("A választott mentés nem állítható vissza:\r%1\r\rA "
                                             "program ezért visszahozta a visszaállítás előtti "
                                             "adatokat ebből a mentésből:\r%2")
                                  .arg(chosenProblem, setList(safety))};
        safetyProblem = failed;
    }
    // The marker is left in place, so restorePendingText keeps reporting the restore as pending.
    return {Outcome::Failed,
            stopped + QStringLiteral("Sem a választott mentés, sem a visszaállítás előtti adatok "
                                     "mentése nem állítható vissza most.\r\rA választott "
                                     "mentés:\r%1\r%2\r\rA visszaállítás előtti adatok "
                                     "mentése:\r%3\r%4")
                          .arg(setList(chosen), chosenProblem, setList(safety), safetyProblem)};
}
