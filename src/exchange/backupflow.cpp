#include "exchange/backupflow.h"

#include "exchange/backup.h"
#include "exchange/restore.h"
#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "settings/settings.h"
#include "store/dm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kFilter = QStringLiteral("Adatállományok (DB és INI file) (*.DB)");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString setFileList(const QString& stem)
{
    const DataFiles files = backupSetFiles(stem);
    return native(files.orders) + QLatin1Char('\r') + native(files.parties) + QLatin1Char('\r') +
           native(files.settings);
}

// One line per failed copy: the file and why.
QString failureLines(const QList<CopyFailure>& failures)
{
    QStringList lines;
    for (const CopyFailure& f : failures)
        lines.append(native(f.target) + QStringLiteral(": ") + f.reason);
    return lines.join(QLatin1Char('\r'));
}

} // namespace

BackupFlow::BackupFlow(const Paths& paths, Settings& settings, TDM& dm, Messages& messages,
                       FileDialogs& files, QWidget* parent)
    : m_paths(paths), m_settings(settings), m_dm(dm), m_messages(messages), m_files(files),
      m_parent(parent)
{
}

QString BackupFlow::backupCaption()
{
    return QStringLiteral("Biztonsági mentés készítése");
}

QString BackupFlow::restoreCaption()
{
    return QStringLiteral("Adatvisszaállítás biztonsági mentésből");
}

// The document counter reaches the settings file only at exit; written now, a set holds the
// numbers handed out so far, and restoring it never gives a number out twice.
bool BackupFlow::saveSettings()
{
    QString error;
    if (SaveSettings(m_settings, m_paths.SettingsFile, &error))
        return true;
    m_messages.error(QStringLiteral("HIBA"), error);
    return false;
}

void BackupFlow::makeBackup()
{
    const QString chosen = m_files.getSaveFileName(
        m_parent, backupCaption(),
        m_paths.BackupFolder + QLatin1Char('/') + suggestedBackupName(m_clock().date()), kFilter);
    if (chosen.isEmpty())
        return;
    if (backupOverwritesLiveFile(chosen, m_paths)) {
        m_messages.error(
            QStringLiteral("HIBA"),
            QStringLiteral(
                "Az Zorbatin program saját könyvtárába nem készíthető biztonsági mentés!"));
        return;
    }
    // The save dialog asks only about the name it returns, and only when that name exists: a
    // name typed without ".DB" (the suggested one too) would replace an earlier set unasked.
    const DataFiles target = backupSetFiles(backupSetStem(chosen));
    const bool dialogAsked =
        QFileInfo::exists(chosen) &&
        QFileInfo(chosen).absoluteFilePath() == QFileInfo(target.orders).absoluteFilePath();
    QStringList existing;
    for (const QString& file : {target.orders, target.parties, target.settings}) {
        // A folder in the way is no earlier backup; its copy fails and is reported.
        const QFileInfo info(file);
        if ((info.exists() && !info.isDir()) || info.isSymLink())
            existing.append(native(file));
    }
    if (!existing.isEmpty() && !dialogAsked &&
        !m_messages.askYesNo(backupCaption(),
                             QStringLiteral("Ezen a néven már van biztonsági mentés, ezek az "
                                            "állományai már léteznek:\r\r") +
                                 existing.join(QLatin1Char('\r')) +
                                 QStringLiteral("\r\rFelülírja őket az új mentéssel? (Nem: "
                                                "a mentés nem készül el.)"),
                             Messages::Icon::Warning, Messages::No))
        return;
    if (!saveSettings())
        return;
    const QList<CopyFailure> failures = copyDataFiles(liveDataFiles(m_paths), target, true);
    if (failures.isEmpty())
        return;
    // A user who believes they have a backup and has none loses data: say which files are
    // missing from the set and why.
    m_messages.error(QStringLiteral("HIBA"),
                     QStringLiteral("A biztonsági mentés nem készült el teljesen! Ezek az "
                                    "állományok hiányoznak belőle:\r\r") +
                         failureLines(failures) +
                         QStringLiteral("\r\rEgy mentés csak mindhárom állományával (.DB, .FDB, "
                                        ".INI) együtt használható. Kérem, válasszon olyan helyet, "
                                        "ahová írni lehet, és készítse el újra a mentést."));
}

bool BackupFlow::restore()
{
    const QString chosen =
        m_files.getOpenFileName(m_parent, restoreCaption(), m_paths.BackupFolder, kFilter);
    if (chosen.isEmpty())
        return false;
    if (m_messages.show(QStringLiteral("FIGYELEM"),
                        QStringLiteral("FIGYELEM! Ön most a jelenlegi, aktuális adatbázis "
                                       "felülírására készül egy biztonsági mentéssel! \rValóban "
                                       "szeretné a biztonsági mentést visszaállítani?"),
                        Messages::Icon::Stop, Messages::Buttons(Messages::Yes) | Messages::No,
                        Messages::No) != Messages::Yes)
        return false;
    if (backupOverwritesLiveFile(chosen, m_paths)) {
        m_messages.error(
            QStringLiteral("HIBA"),
            QStringLiteral("Az Zorbatin program saját könyvtára nem lehet forrása a "
                           "visszaállításnak! Ez nem egy biztonsági mentés állomány."));
        return false;
    }

    // Nothing is replaced unless the whole set can take the place of the live files.
    const DataFiles set = chosenBackupSet(chosen);
    QString error;
    if (!checkBackupSet(set, &error)) {
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("Ez a biztonsági mentés nem állítható vissza, az adatok "
                                        "nem változtak.\r\r") +
                             error);
        return false;
    }
    if (!saveSettings())
        return false;
    QDir().mkpath(m_paths.BackupFolder);
    const QString safety = safetySetStem(m_paths, m_clock());
    const QList<CopyFailure> kept =
        copyDataFiles(liveDataFiles(m_paths), backupSetFiles(safety), false);
    if (!kept.isEmpty()) {
        // A part of a safety set would only mislead later; every file of it is this run's.
        const DataFiles made = backupSetFiles(safety);
        for (const QString& file : {made.orders, made.parties, made.settings})
            QFile::remove(file);
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("A jelenlegi adatokról nem készíthető mentés, ezért a "
                                        "visszaállítás elmaradt, az adatok nem változtak.\r\r") +
                             failureLines(kept));
        return false;
    }

    // From the first replaced file to the last the live files are a mix of two sets: the mark
    // lets the next start finish the restore should this run stop in between.
    if (!markRestore(m_paths, set, safety, &error)) {
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("A visszaállítás elmaradt, az adatok nem változtak.\r\r") +
                             error);
        return false;
    }
    int step = 0;
    const auto stops = [this, &step] { return m_stopAfter && m_stopAfter(step++); };
    if (stops())
        return true;
    bool stopped = false;
    const QList<CopyFailure> failures =
        copyDataFiles(set, liveDataFiles(m_paths), true, [&] { return !(stopped = stops()); });
    if (stopped)
        return true;
    // A failed copy is told below with where the data before the restore are; the start has
    // nothing left to finish.
    if (!unmarkRestore(m_paths, &error))
        m_messages.error(QStringLiteral("HIBA"), error);
    for (const CopyFailure& f : failures)
        m_messages.error(QStringLiteral("Hiba"),
                         QStringLiteral("Másolási hiba, a forrás nem elérhető vagy a célfile nem "
                                        "írható. A célfile: ") +
                             native(f.target));
    reload();
    if (failures.isEmpty()) {
        m_messages.show(QStringLiteral("Zorbatin"),
                        QStringLiteral("A biztonsági mentés visszaállítása megtörtént.\r\rA "
                                       "visszaállítás előtti adatok ebben a mentésben maradtak "
                                       "meg:\r") +
                            setFileList(safety),
                        Messages::Icon::Information);
    } else {
        m_messages.show(
            QStringLiteral("HIBA"),
            QStringLiteral("A visszaállítás nem sikerült teljesen: a fent megnevezett "
                           "állományok a régi tartalmukkal maradtak meg, a többi már a "
                           "biztonsági mentésből való.\r\rA visszaállítás előtti adatok "
                           "teljes egészükben megvannak ebben a mentésben:\r") +
                setFileList(safety) +
                QStringLiteral("\r\rEzt a mentést visszaállítva a korábbi állapot "
                               "visszahozható."),
            Messages::Icon::Warning);
    }
    return true;
}

void BackupFlow::reload()
{
    QString error;
    if (!LoadSettings(m_settings, m_paths.SettingsFile, &error))
        m_messages.error(QStringLiteral("HIBA"), error);
    if (!m_dm.OpenOrderTable())
        m_messages.error(
            QStringLiteral("HIBA"),
            QStringLiteral("Hozzáférési hiba! A MEGBIZAS.ADT állomány nem megnyitható. "
                           "(Lehetséges, hogy konvertálnia kell új formátumra))"));
    if (!m_dm.OpenPartyTable())
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("Hozzáférési hiba! A FELEK.DB állomány nem megnyitható."));
}
