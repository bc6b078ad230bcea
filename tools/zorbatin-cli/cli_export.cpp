// zorbatin-cli export and export-xml: the main menu's exports into a tab-separated file and
// into the netbank's batch file, without a screen.

#include "cli.h"

#include "exchange/backup.h"
#include "exchange/exportfile.h"
#include "exchange/painexport.h"
#include "platform/dates.h"
#include "platform/safefile.h"
#include "store/table.h"
#include "store/tablestream.h"

namespace {

const char kExportUsage[] = "export ORDERS.DB OUT";
const char kExportXmlUsage[] = "export-xml ORDERS.DB OUT [--all]";

// The orders left out or given another execution date, as the menu command's list window shows
// them: a sentence, then the columns' headings and one line per order, tab-separated.
QString notesText(const QList<PainNote>& notes)
{
    QStringList out{painNotesSummary(notes), painNoteHeadings().join(QLatin1Char('\t'))};
    for (const PainNote& n : notes)
        out.append(painNoteRow(n).join(QLatin1Char('\t')));
    return out.join(QLatin1Char('\n'));
}

// The order table an export reads; an export never writes over the table it reads nor over
// any program folder's data file.
bool loadForExport(const QString& orders, const QString& target, MemTable& table, QString* error)
{
    if (sameFile(target, orders) || isAnyProgramsDataFile(target)) {
        *error = exportOverDataFileText(target);
        return false;
    }
    return TableStream::loadFile(table, orders, error);
}

int exportCommand(const QStringList& args)
{
    if (args.size() != 2)
        return cliUsage(kExportUsage);
    const QString& target = args[1];
    MemTable table;
    QString error;
    if (!loadForExport(args[0], target, table, &error))
        return cliFail(error);
    if (!writeExportFile(table, target, &error))
        return cliFail(exportFailedText(target, error));
    return 0;
}

// The collector (or every order) as the menu's batch file; the orders left out or given another
// execution date are named on standard error. The table itself is not changed: marking uploaded
// orders is the user's call.
int exportXmlCommand(const QStringList& args)
{
    QStringList words = args;
    const bool all = words.removeAll(QStringLiteral("--all")) > 0;
    if (words.size() != 2 || words[0].startsWith(QLatin1String("--")) ||
        words[1].startsWith(QLatin1String("--")))
        return cliUsage(kExportXmlUsage);
    const QString& target = words[1];
    MemTable table;
    QString error;
    if (!loadForExport(words[0], target, table, &error))
        return cliFail(error);
    const std::vector<PainOrder> chosen = painOrders(table, all);
    if (chosen.empty())
        return cliFail(all ? QStringLiteral("A táblában nincs megbízás, így nincs mit exportálni!")
                           : QStringLiteral("A Gyűjtő üres, így nincs mit exportálni!"));
    const PainDocument doc = painDocument(chosen, Dates::systemNow());
    if (!doc.notes.isEmpty())
        cliFail(notesText(doc.notes));
    if (doc.count() == 0)
        return cliFail(QStringLiteral("Nincs az állományba írható megbízás, az állomány nem "
                                      "készült el."));
    if (!writeFileSafely(target, doc.xml, &error))
        return cliFail(exportFailedText(target, error));
    return 0;
}

// The file an export writes, whose folder's lock it holds; empty for a wrong call.
QString exportTarget(const QStringList& args)
{
    return args.size() == 2 ? args[1] : QString();
}

QString exportXmlTarget(const QStringList& args)
{
    QStringList words = args;
    words.removeAll(QStringLiteral("--all"));
    return exportTarget(words);
}

CliRegistration reg({"export", kExportUsage, &exportCommand});
CliRegistration regXml({"export-xml", kExportXmlUsage, &exportXmlCommand});
const CliChangesFile changes("export", &exportTarget);
const CliChangesFile changesXml("export-xml", &exportXmlTarget);

} // namespace
