#include "exchange/restore.h"

#include "settings/inifile.h"
#include "store/table.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"

#include <QDir>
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

DataFiles chosenBackupSet(const QString& chosen)
{
    DataFiles set = backupSetFiles(backupSetStem(chosen));
    set.orders = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(chosen)).absoluteFilePath());
    return set;
}

bool checkBackupSet(const DataFiles& set, QString* errorText)
{
    QString error;
    const auto fail = [&] {
        if (errorText)
            *errorText = error;
        return false;
    };
    for (const QString& file : {set.orders, set.parties, set.settings}) {
        if (!QFileInfo::exists(file)) {
            error = QStringLiteral("A biztonsági mentés egyik állománya hiányzik:\r%1")
                        .arg(native(file));
            return fail();
        }
    }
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
    for (int n = 2; taken(stem); ++n)
        stem = base + QLatin1Char('_') + QString::number(n);
    return stem;
}
