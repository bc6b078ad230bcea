// zorbatin-cli export: the main menu's export into a tab-separated file, without a screen.

#include "cli.h"

#include "exchange/backup.h"
#include "exchange/exportfile.h"
#include "store/table.h"
#include "store/tablestream.h"

namespace {

const char kExportUsage[] = "export ORDERS.DB OUT";

// The message box's line breaks as the terminal's.
QString lines(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

int exportCommand(const QStringList& args)
{
    if (args.size() != 2)
        return cliUsage(kExportUsage);
    const QString& orders = args[0];
    const QString& target = args[1];
    if (sameFile(target, orders))
        return cliFail(lines(exportOverDataFileText(target)));
    MemTable table;
    QString error;
    if (!TableStream::loadFile(table, orders, &error))
        return cliFail(error);
    if (!writeExportFile(table, target, &error))
        return cliFail(lines(exportFailedText(target, error)));
    return 0;
}

CliRegistration reg({"export", kExportUsage, &exportCommand});

} // namespace
