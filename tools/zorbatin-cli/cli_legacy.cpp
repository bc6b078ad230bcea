// zorbatin-cli convert-v3: the take-over of the previous version's data without a screen.

#include "cli.h"

#include "legacy/v3takeover.h"
#include "platform/paths.h"
#include "store/dm.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char kUsage[] = "convert-v3 FOLDER [--parties-only]";

// The order file of the folder, whose lock guards the whole folder.
QString folderOrderFile(const QStringList& args)
{
    // Works on a copy. The lock path is the order file of the folder; it is empty for a wrong
    // call, so no lock is taken.
    QStringList words = args;
    words.removeOne(QStringLiteral("--parties-only"));
    return words.size() == 1 ? Paths::forProgramFolder(words[0]).OrderFile : QString();
}

int convertCommand(QStringList args)
{
    const bool partiesOnly = args.removeOne(QStringLiteral("--parties-only"));
    // Exactly one folder is allowed, after --parties-only is removed from wherever it stood.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return cliUsage(kUsage);
    // The folder itself is never made; only its subfolders are.
    if (!QFileInfo(args[0]).isDir())
        return cliFail(QStringLiteral("A(z) %1 könyvtár nem létezik.").arg(args[0]));
    const Paths paths = Paths::forProgramFolder(args[0]);
    if (!paths.ensureFolders())
        return cliFail(QStringLiteral("A DB és a DB_MENTES könyvtár nem hozható létre itt: %1")
                           .arg(paths.ProgramFolder));

    // The tables are opened, or made when missing, as the program's first activation does.
    TDM dm(paths);
    // An existing table is only opened. A missing one is created first, and && skips the open when
    // the create fails.
    const bool ordersOpen = QFileInfo::exists(paths.OrderFile)
                                ? dm.OpenOrderTable()
                                : dm.CreateOrderTable() && dm.OpenOrderTable();
    if (!ordersOpen)
        return cliFail(dm.errorString());
    const bool partiesOpen = QFileInfo::exists(paths.PartyFile)
                                 ? dm.OpenPartyTable()
                                 : dm.CreatePartyTable() && dm.OpenPartyTable();
    // Both tables must be open before recover, isDue and run, which work through dm.
    if (!partiesOpen)
        return cliFail(dm.errorString());

    V3TakeOver takeOver(paths, dm);
    QString error;
    // recover runs before any check of the old data, so its failure stops the command even when
    // there is nothing to take over.
    if (!takeOver.recover(&error))
        return cliFail(error);
    if (!QFileInfo::exists(paths.V3OrderFile))
        return cliFail(QStringLiteral("Nincs régi (3-as verziójú) megbízás-állomány "
                                      "(MEGBIZAS.ADT) ebben a könyvtárban."));
    // Every check comes before the old order table is opened, so a refused call leaves nothing
    // open.
    if (!takeOver.isDue())
        return cliFail(QStringLiteral("A régi adatok csak üres adatbázisokba vehetők át, de "
                                      "a MEGBIZAS.DB vagy a FELEK.DB már tartalmaz adatot."));
    if (!dm.OpenV3OrderTable())
        return cliFail(V3TakeOver::unreadableText());
    const bool done = takeOver.run(
        partiesOnly ? V3TakeOver::Choice::PartiesOnly : V3TakeOver::Choice::Everything, &error);
    // The old table is closed whether run succeeded or not, before any error is reported.
    dm.CloseV3OrderTable();
    if (!done)
        return cliFail(error);

    const V3TakeOver::Counts& c = takeOver.counts();
    // QJsonObject sorts its keys, so they print alphabetically: beneficiaries, orders, payers,
    // remittances.
    const QJsonObject counts{{QStringLiteral("payers"), c.payers},
                             {QStringLiteral("beneficiaries"), c.beneficiaries},
                             {QStringLiteral("remittances"), c.remittances},
                             {QStringLiteral("orders"), c.orders}};
    cliPrint(QJsonDocument(counts).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

const CliRegistration registration({"convert-v3", kUsage, &convertCommand});
// Locks the folder through its order file while the take-over writes both tables.
const CliChangesFile changes("convert-v3", &folderOrderFile);

} // namespace
