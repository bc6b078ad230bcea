// zorbatin-cli find: the search dialog's hits without a screen.

#include "cli.h"
#include "listview.h"
#include "orderjson.h"

#include "browse/ordersearch.h"
#include "store/table.h"

namespace {

// Usage for find: the database and search text, then the shared list options; kept as a QByteArray
// so cliUsage and the registration both take its constData.
const QByteArray kFindUsage =
    QByteArray("find ORDERS.DB TEXT [--fields F1,F2,...] ") + kListOptionsUsage;

// --fields names the ticked boxes by their order fields; without it every box is ticked.
bool takeFields(QStringList& args, OrderSearch::Fields* fields)
{
    const qsizetype at = args.indexOf(QStringLiteral("--fields"));
    if (at < 0)
        return true;
    // A --fields that ends the arguments has no list after it, which makes the call wrong.
    if (at + 1 >= args.size())
        return false;
    const QStringList names = args.at(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The option and its value leave args so that the caller's positional count sees only the file
    // and the text.
    args.remove(at, 2);
    *fields = {};
    for (const QString& name : names) {
        const OrderSearch::Fields field = OrderSearch::fieldByName(name);
        // One unknown name fails the whole call. A value made only of commas leaves no names, so
        // fields ends up empty, with no box ticked.
        if (!field)
            return false;
        *fields |= field;
    }
    // A second --fields makes the call wrong instead of letting one of them quietly win.
    return !args.contains(QStringLiteral("--fields"));
}

int findCommand(QStringList args)
{
    CliListView view;
    OrderSearch::Fields fields = OrderSearch::AllFields;
    // List options go first and --fields second; exactly two words must remain, and neither may
    // look like an option.
    if (!cliTakeListOptions(args, &view) || !takeFields(args, &fields) || args.size() != 2 ||
        args[0].startsWith(QLatin1String("--")) || args[1].startsWith(QLatin1String("--")))
        return cliUsage(kFindUsage.constData());
    MemTable table;
    QString error;
    if (!cliOpenListed(args[0], view, table, &error))
        return cliFail(error);
    // Each hit is reported by the value of its ID field.
    const int idField = table.fieldIndex(QStringLiteral("ID"));
    if (idField < 0)
        return cliFail(QStringLiteral("Field 'ID' not found"));

    // "Keresés" on the first listed order, then "Keresés tovább" until the end of the list.
    const QString& text = args[1];
    QByteArray out = "[";
    table.first();
    // The first Step also tests the current record, which is the first listed one; later Steps
    // start after it. The loop ends at the first Step that finds nothing.
    for (bool found = OrderSearch::Step(table, text, fields, OrderSearch::Start::Current); found;
         found = OrderSearch::Step(table, text, fields, OrderSearch::Start::AfterCurrent)) {
        // out holds only "[" until the first hit, so a larger size means a separator is needed.
        if (out.size() > 1)
            out += ", ";
        appendJsonValue(out, table.value(idField), table.field(idField).valueClass());
    }
    out += "]\n";
    cliPrint(out);
    return 0;
}

CliRegistration reg({"find", kFindUsage.constData(), &findCommand});

} // namespace
