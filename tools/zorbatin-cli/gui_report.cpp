// zorbatin-cli report: the statement of the browse window's list, into a PDF file.

#include "cli.h"
#include "guicommands.h"
#include "listview.h"

#include "exchange/backup.h"
#include "platform/dates.h"
#include "printing/statement.h"
#include "store/table.h"

#include <QDateTime>

namespace {

int reportCommand(QStringList args)
{
    CliListView view;
    const qsizetype pdfAt = args.indexOf(QStringLiteral("--pdf"));
    if (pdfAt < 0 || pdfAt + 1 >= args.size())
        return cliUsage(cliReportUsage());
    const QString pdfFile = args.at(pdfAt + 1);
    args.remove(pdfAt, 2);
    if (!cliTakeListOptions(args, &view) || args.size() != 1 ||
        args[0].startsWith(QLatin1String("--")) || pdfFile.isEmpty() ||
        args.contains(QStringLiteral("--pdf")))
        return cliUsage(cliReportUsage());
    if (sameFile(pdfFile, args[0]) || isAnyProgramsDataFile(pdfFile))
        return cliFail(StatementOverDataFileText(pdfFile));
    MemTable table;
    QString error;
    if (!cliOpenListed(args[0], view, table, &error))
        return cliFail(error);
    // With --today the statement is dated that day, so a run can be repeated exactly.
    const QDateTime printedAt = view.today == QDate::currentDate()
                                    ? QDateTime::currentDateTime()
                                    : QDateTime(view.today, QTime(12, 0));
    const Statement statement = BuildStatement(
        table, Registry::StatementScopeOf(view.period, view.collectorOnly, view.today), printedAt);
    if (!WriteStatementPdf(statement, pdfFile, &error))
        return cliFail(error);
    return 0;
}

// The PDF file, whose folder's lock the command holds while it writes; empty for a wrong call.
QString reportTarget(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--pdf"));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

CliRegistration reg({"report", cliReportUsage(), &reportCommand});
const CliChangesFile changes("report", &reportTarget);

} // namespace
