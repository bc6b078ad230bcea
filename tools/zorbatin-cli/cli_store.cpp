// zorbatin-cli commands over table files: create, dump, write, count, add-order.

#include "cli.h"
#include "orderjson.h"

#include "platform/paths.h"
#include "store/dm.h"
#include "store/orderrecord.h"
#include "store/table.h"
#include "store/tablestream.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

const char kCreateUsage[] = "create orders|parties FILE [--force]";
const char kDumpUsage[] = "dump FILE";
const char kWriteUsage[] = "write FILE   (JSON on standard input)";
const char kCountUsage[] = "count FILE";
const char kAddOrderUsage[] = "add-order FILE   (JSON on standard input)";

int createCommand(QStringList args)
{
    // A table with orders in it, or a damaged one waiting for repair, is replaced only when
    // asked for in so many words.
    const bool force = args.removeOne(QStringLiteral("--force"));
    // A repeated --force stays as a third word and fails the count check.
    if (args.size() != 2 ||
        (args[0] != QLatin1String("orders") && args[0] != QLatin1String("parties")))
        return cliUsage(kCreateUsage);
    // isSymLink catches a dangling link, for which exists reports false because it follows the
    // link.
    if (!force && (QFileInfo::exists(args[1]) || QFileInfo(args[1]).isSymLink()))
        return cliFail(QStringLiteral("A(z) %1 fájl már létezik; felülírni csak a --force "
                                      "kapcsolóval lehet.")
                           .arg(QDir::toNativeSeparators(args[1])));
    Paths paths;
    // Both paths name one file because only the table named by args[0] is created.
    paths.OrderFile = args[1];
    paths.PartyFile = args[1];
    TDM dm(paths);
    QString error;
    const bool ok = args[0] == QLatin1String("orders") ? dm.CreateOrderTable(&error)
                                                       : dm.CreatePartyTable(&error);
    return ok ? 0 : cliFail(error);
}

int dumpCommand(const QStringList& args)
{
    if (args.size() != 1)
        return cliUsage(kDumpUsage);
    MemTable table;
    QString error;
    int revision = 0;
    // revision is filled from the file and printed as the dump's first key.
    if (!TableStream::loadFile(table, args[0], &error, &revision))
        return cliFail(error);

    // Output shape: {"revision": N, "fields": [{name, type, size}...], "rows": [{"mark": M,
    // "values": [...]}...]}, which is the shape writeCommand reads.
    QByteArray out = "{\"revision\": " + QByteArray::number(revision) + ", \"fields\": [";
    const int nf = table.fieldCount();
    for (int f = 0; f < nf; ++f) {
        const FieldDef& def = table.field(f);
        if (f)
            out += ", ";
        out += "{\"name\": ";
        appendJsonString(out, def.name);
        out += ", \"type\": ";
        appendJsonString(out, fieldTypeName(def.type));
        out += ", \"size\": " + QByteArray::number(def.size) + "}";
    }
    out += "], \"rows\": [";
    const int rows = table.recordCount();
    for (int r = 0; r < rows; ++r) {
        // Record numbers start at 1, so r + 1 selects row r for updateMark, while valueAt takes r
        // as it is.
        table.setRecNo(r + 1);
        out += r ? ", {\"mark\": " : "{\"mark\": ";
        out += QByteArray::number(table.updateMark()) + ", \"values\": [";
        for (int f = 0; f < nf; ++f) {
            if (f)
                out += ", ";
            appendJsonValue(out, table.valueAt(r, f), table.field(f).valueClass());
        }
        out += "]}";
        // The buffer is flushed past 1 MiB, as in list.
        if (out.size() > (1 << 20)) {
            cliPrint(out);
            out.clear();
        }
    }
    out += "]}\n";
    cliPrint(out);
    return 0;
}

// A JSON value as the field holds it; false when its JSON type does not fit the field.
bool jsonToValue(const QJsonValue& json, const FieldDef& field, QVariant* value)
{
    // Null is accepted for every field before its class is checked, ValueClass::None included.
    if (json.isNull()) {
        *value = QVariant();
        return true;
    }
    switch (field.valueClass()) {
    case ValueClass::Text:
        if (!json.isString())
            return false;
        *value = json.toString();
        return true;
    case ValueClass::Integer: {
        if (!json.isDouble())
            return false;
        const double x = json.toDouble();
        // Fractions are refused: 3.0 is taken as 3, but 3.5 fails.
        if (x != std::trunc(x))
            return false;
        // Beyond 64 bits the number stays a double, which the table refuses by its value.
        *value = std::fabs(x) < 0x1p63 ? QVariant(qlonglong(x)) : QVariant(x);
        return true;
    }
    case ValueClass::Boolean:
        if (!json.isBool())
            return false;
        *value = json.toBool();
        return true;
    case ValueClass::Float:
        if (!json.isDouble())
            return false;
        *value = json.toDouble();
        return true;
    case ValueClass::None:
        break;
    }
    return false;
}

int writeCommand(const QStringList& args)
{
    if (args.size() != 1)
        return cliUsage(kWriteUsage);
    QJsonObject root;
    QString error;
    if (!parseJsonObject(cliReadStandardInput(), &root, &error))
        return cliFail(error);

    std::vector<FieldDef> fields;
    // A missing "fields" reads as an empty array, which gives a table with no fields.
    for (const QJsonValue& v : root.value(QLatin1String("fields")).toArray()) {
        const QJsonObject f = v.toObject();
        const QString name = f.value(QLatin1String("name")).toString();
        const QString typeName = f.value(QLatin1String("type")).toString();
        FieldType type;
        if (!fieldTypeFromName(typeName, &type) || !isSupportedFieldType(type))
            return cliFail(QStringLiteral("Unknown field type (%1)").arg(typeName));
        // A missing size reads as 0; only a negative size is refused.
        const int size = f.value(QLatin1String("size")).toInt(0);
        if (name.isEmpty() || size < 0)
            return cliFail(
                QStringLiteral("Invalid field definition: %1")
                    .arg(QString::fromUtf8(QJsonDocument(f).toJson(QJsonDocument::Compact))));
        fields.push_back(FieldDef::create(name, type, size));
    }
    MemTable table;
    if (!table.setFields(fields) || !table.open())
        return cliFail(table.errorString());

    const QJsonArray rows = root.value(QLatin1String("rows")).toArray();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows.at(r).toObject();
        const QJsonArray values = row.value(QLatin1String("values")).toArray();
        // Every row needs one value per field, or the command stops with the 1-based row number.
        if (values.size() != qsizetype(fields.size()))
            return cliFail(QStringLiteral("Row %1 has %2 values for %3 fields")
                               .arg(r + 1)
                               .arg(values.size())
                               .arg(fields.size()));
        QVariantList list;
        for (qsizetype f = 0; f < values.size(); ++f) {
            QVariant value;
            if (!jsonToValue(values.at(f), fields[size_t(f)], &value))
                return cliFail(QStringLiteral("Invalid value for field '%1' in row %2")
                                   .arg(fields[size_t(f)].name)
                                   .arg(r + 1));
            list.push_back(value);
        }
        // A missing mark reads as 0.
        if (!table.appendRecord(list, row.value(QLatin1String("mark")).toInt(0)))
            return cliFail(table.errorString());
    }
    // The file is written only after every row is accepted, so any failure above leaves it as it
    // was.
    if (!TableStream::saveFile(table, args[0], &error))
        return cliFail(error);
    return 0;
}

int countCommand(const QStringList& args)
{
    if (args.size() != 1)
        return cliUsage(kCountUsage);
    MemTable table;
    QString error;
    // The whole table is loaded just to report its record count.
    if (!TableStream::loadFile(table, args[0], &error))
        return cliFail(error);
    cliPrint(QByteArray::number(table.recordCount()) + '\n');
    return 0;
}

int addOrderCommand(const QStringList& args)
{
    if (args.size() != 1)
        return cliUsage(kAddOrderUsage);
    QJsonObject json;
    QString error;
    if (!parseJsonObject(cliReadStandardInput(), &json, &error))
        return cliFail(error);
    TOrderRecord order;
    if (!orderFromJson(json, &order, &error))
        return cliFail(error);

    Paths paths;
    paths.OrderFile = args[0];
    TDM dm(paths);
    if (!dm.OpenOrderTable())
        return cliFail(dm.errorString());
    int counter = 0; // the counter is not taken: CounterNumberTaken stays false
    if (!dm.AppendCurrentOrder(order, counter))
        return cliFail(dm.errorString());
    return 0;
}

const CliRegistration createRegistration({"create", kCreateUsage, &createCommand});
const CliRegistration dumpRegistration({"dump", kDumpUsage, &dumpCommand});
const CliRegistration writeRegistration({"write", kWriteUsage, &writeCommand});
const CliRegistration countRegistration({"count", kCountUsage, &countCommand});
const CliRegistration addOrderRegistration({"add-order", kAddOrderUsage, &addOrderCommand});
// dump and count are not registered here, so they run without the folder lock.
const CliChangesFile createChanges("create", &cliFileArgument);
// ReadsInput makes the dispatcher read the JSON from standard input before it takes the lock.
const CliChangesFile writeChanges("write", &cliFileArgument, CliChangesFile::ReadsInput);
const CliChangesFile addOrderChanges("add-order", &cliFileArgument, CliChangesFile::ReadsInput);

} // namespace
