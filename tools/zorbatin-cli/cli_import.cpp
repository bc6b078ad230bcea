// zorbatin-cli import: the import wizard without a screen.

#include "cli.h"

#include "exchange/import.h"
#include "exchange/importreader.h"
#include "platform/paths.h"
#include "store/dm.h"

#include <optional>

namespace {

// Only orders accept --printed; this is checked in importCommand.
const char kImportUsage[] =
    "import orders|payers|beneficiaries TABLE.DB FILE [--printed] [--skip-duplicates]";

// The table the words name; empty for a wrong call, which changes nothing.
QString importTable(const QStringList& args)
{
    // Works on a copy because the dispatcher calls this with the arguments before the command
    // runs. The flags are dropped the same way importCommand drops them, so the file at words[1]
    // matches the one the command opens.
    QStringList words = args;
    words.removeOne(QStringLiteral("--printed"));
    words.removeOne(QStringLiteral("--skip-duplicates"));
    return words.size() == 3 ? words[1] : QString();
}

int importCommand(QStringList args)
{
    // removeOne drops only the first occurrence, so a repeated flag stays as an extra word and the
    // size check below rejects the call.
    const bool printed = args.removeOne(QStringLiteral("--printed"));
    const bool skipDuplicates = args.removeOne(QStringLiteral("--skip-duplicates"));
    static const QStringList kinds = {QStringLiteral("orders"), QStringLiteral("payers"),
                                      QStringLiteral("beneficiaries")};
    // kind is the position in kinds (0 for orders), or -1 for a wrong word or a wrong word count.
    const int kind = args.size() == 3 ? int(kinds.indexOf(args[0])) : -1;
    if (kind < 0 || (printed && kind != 0))
        return cliUsage(kImportUsage);
    // The index becomes ImportPacket as it stands, so the order of kinds has to follow the enum's
    // values.
    const ImportPacket packet = ImportPacket(kind);

    ImpDSet set;
    set.setFileName(args[2]);
    set.setColumns(importColumns(packet));
    if (!set.open())
        return cliFail(set.errorString());

    Paths paths;
    // Both paths name the same file because only one table is opened: the order table for
    // transfers, the party table otherwise.
    paths.OrderFile = args[1];
    paths.PartyFile = args[1];
    TDM dm(paths);
    const bool opened =
        packet == ImportPacket::Transfers ? dm.OpenOrderTable() : dm.OpenPartyTable();
    if (!opened)
        return cliFail(dm.errorString());
    std::optional<ImportDuplicates> duplicates;
    if (skipDuplicates)
        duplicates = findImportDuplicates(dm, set, packet);
    QString error;
    const int lines = importRecords(dm, set, packet, printed, &error,
                                    duplicates ? &*duplicates : nullptr);
    if (lines < 0)
        return cliFail(error);
    // Without --skip-duplicates the output is only the number of imported lines.
    if (!skipDuplicates) {
        cliPrint(QByteArray::number(lines) + '\n');
        return 0;
    }
    const int read = set.recordCount();
    cliPrint(QStringLiteral("{\"read\": %1, \"imported\": %2, \"skipped\": %3}\n")
                 .arg(read)
                 .arg(lines)
                 .arg(read - lines)
                 .toUtf8());
    return 0;
}

const CliRegistration importRegistration({"import", kImportUsage, &importCommand});
// Registers the table file so that the dispatcher locks its folder before the import.
const CliChangesFile importChanges("import", &importTable);

} // namespace
