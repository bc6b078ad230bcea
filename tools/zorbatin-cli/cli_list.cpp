// zorbatin-cli list: the browse window's list without a screen.

#include "cli.h"
#include "listview.h"
#include "orderjson.h"

#include "store/table.h"

namespace {

const QByteArray kListUsage = QByteArray("list ORDERS.DB ") + kListOptionsUsage;

int listCommand(QStringList args)
{
    CliListView view;
    // After the list options are taken, exactly one word, the database, must remain.
    if (!cliTakeListOptions(args, &view) || args.size() != 1 ||
        args[0].startsWith(QLatin1String("--")))
        return cliUsage(kListUsage.constData());
    MemTable table;
    QString error;
    if (!cliOpenListed(args[0], view, table, &error))
        return cliFail(error);

    QByteArray out = "[";
    const int rows = table.recordCount();
    const int nf = table.fieldCount();
    for (int r = 0; r < rows; ++r) {
        // Each row starts its own line; every row after the first is preceded by a comma.
        out += r ? ",\n {" : "\n {";
        for (int f = 0; f < nf; ++f) {
            if (f)
                out += ", ";
            appendJsonString(out, table.field(f).name);
            out += ": ";
            appendJsonValue(out, table.valueAt(r, f), table.field(f).valueClass());
        }
        out += '}';
        // Once the buffer passes 1 MiB (1048576 bytes) it is written out and emptied, which bounds
        // memory on large tables.
        if (out.size() > (1 << 20)) {
            cliPrint(out);
            out.clear();
        }
    }
    // An empty table prints "[]"; otherwise the closing bracket gets its own line.
    out += rows ? "\n]\n" : "]\n";
    cliPrint(out);
    return 0;
}

CliRegistration reg({"list", kListUsage.constData(), &listCommand});

} // namespace
