// Benchmarks of the order table: load and save at 1,000, 10,000 and 100,000 orders, storing
// one new order (with its safe save), filtering, searching and sorting the browse list, the
// Hungarian sort against a plain sort of the same names.
//
// bench_store --make-orders N TABLE [SQL] writes a table of N generated orders and, when SQL
// is given, an SQL script that makes the same rows in a table "orders" (bench/compare_sqlite.sh).
// bench_store --search-text TABLE TEXT writes the searched fields of a table as plain text
// (bench/compare_find.sh).

#include "benchmain.h"
#include "browse/ordersearch.h"
#include "generatedorders.h"
#include "platform/paths.h"
#include "store/dm.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

namespace {

// One program folder per table size, made once and shared by the benchmarks.
struct Fixture {
    QTemporaryDir dir;
    Paths paths;
};

Fixture& fixture(int rows)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[rows];
    if (!f) {
        f = std::make_unique<Fixture>();
        f->paths = Paths::forProgramFolder(f->dir.path());
        f->paths.ensureFolders();
        MemTable t;
        if (!makeOrderTable(t, rows) || !TableStream::saveFile(t, f->paths.OrderFile))
            std::fprintf(stderr, "could not make the %d-order table\n", rows);
    }
    return *f;
}

void BM_LoadOrderTable(benchmark::State& state)
{
    const Fixture& f = fixture(int(state.range(0)));
    TDM dm(f.paths);
    for (auto _ : state) {
        if (!dm.OpenOrderTable())
            state.SkipWithError(dm.errorString().toUtf8().constData());
        benchmark::DoNotOptimize(dm.MTable.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.paths.OrderFile).size());
}

void BM_SaveOrderTable(benchmark::State& state)
{
    const Fixture& f = fixture(int(state.range(0)));
    TDM dm(f.paths);
    if (!dm.OpenOrderTable())
        state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!dm.SaveOrderTable())
            state.SkipWithError(dm.errorString().toUtf8().constData());
    }
}

// The serialising part of a save, without the file system.
void BM_WriteOrderStream(benchmark::State& state)
{
    MemTable t;
    makeOrderTable(t, int(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes;
        TableStream::write(t, &bytes);
        benchmark::DoNotOptimize(bytes.size());
    }
}

void BM_StoreNewOrder(benchmark::State& state)
{
    // A fresh copy of the table so that the shared fixture keeps its size.
    const Fixture& f = fixture(int(state.range(0)));
    QTemporaryDir dir;
    Paths paths = Paths::forProgramFolder(dir.path());
    paths.ensureFolders();
    QFile::copy(f.paths.OrderFile, paths.OrderFile);
    TDM dm(paths);
    if (!dm.OpenOrderTable())
        state.SkipWithError("open failed");
    TOrderRecord order;
    order.MegbizKelt = QStringLiteral("2010.05.15");
    order.Atut_Nev = QStringLiteral("Kovács és Társa Kft.");
    order.Jogos_nev = QStringLiteral("ELMŰ Nyrt.");
    order.OSSZEG = QStringLiteral("125000");
    order.NyomtUtolso = 40313.5;
    int counter = 0;
    for (auto _ : state) {
        dm.CounterNumberTaken = true;
        if (!dm.AppendCurrentOrder(order, counter))
            state.SkipWithError(dm.errorString().toUtf8().constData());
    }
}

void BM_FilterMonthOfOrders(benchmark::State& state)
{
    MemTable t;
    makeOrderTable(t, int(state.range(0)));
    for (auto _ : state) {
        t.setFilter(QStringLiteral("(MegbizKelt = '2010.05*') AND (NyomtPld=0)"));
        t.setFiltered(true);
        benchmark::DoNotOptimize(t.recordCount());
        t.setFiltered(false);
    }
}

// The search dialog's walk over every order for a text that no order holds, every box ticked:
// what zorbatin-cli find does after the load (bench/compare_find.sh times the whole command).
void BM_SearchOrdersNoHit(benchmark::State& state)
{
    MemTable t;
    makeOrderTable(t, int(state.range(0)));
    const QString text = QStringLiteral("Zsögödi");
    for (auto _ : state) {
        t.first();
        if (OrderSearch::Step(t, text, OrderSearch::AllFields, OrderSearch::Start::Current))
            state.SkipWithError("the text was found");
    }
}

// The browse list's sort of the order table by the beneficiary's name.
void BM_SortOrdersByName(benchmark::State& state)
{
    MemTable t;
    makeOrderTable(t, int(state.range(0)));
    bool descending = false;
    for (auto _ : state) {
        t.sortBy(QStringLiteral("Jogos_nev"), descending);
        descending = !descending;
    }
}

// The table sorted by varied beneficiary names in Hungarian order, against std::stable_sort
// of the same names with QString's plain comparison, and against a sort on their collation
// keys (a QCollatorSortKey made for each name, then std::stable_sort of the keys): each in
// turn within every iteration, timed in processor time of this process. Goals: at most 3
// times the plain sort, and no slower than the sort on keys. The second argument 1 makes every
// name different (the row number appended), the case where no sort key is shared.
void BM_SortHungarianVersusPlain(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const bool allDifferent = state.range(1) != 0;
    MemTable t;
    makeOrderTable(t, rows);
    std::vector<QString> names;
    names.reserve(size_t(rows));
    const QString field = QStringLiteral("Jogos_nev");
    for (bool more = t.first(); more && !t.eof(); t.next()) {
        names.push_back(generatedName(t.recNo()));
        if (allDifferent)
            names.back() += QLatin1Char(' ') + QString::number(t.recNo());
        t.edit();
        t.setText(field, names.back());
        t.post();
    }
    QCollator collator{QLocale(QLocale::Hungarian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The table's first sort by a text reads the collation weights once (about 30 ms); made
    // here, untimed, like the collator above.
    t.sortBy(field);
    t.sortBy(QStringLiteral("ID"));
    double oursSeconds = 0;
    double plainSeconds = 0;
    double keysSeconds = 0;
    bool descending = false;
    for (auto _ : state) {
        std::vector<QString> copy = names;
        std::clock_t start = std::clock();
        t.sortBy(field, descending);
        oursSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
        descending = !descending;

        start = std::clock();
        std::stable_sort(copy.begin(), copy.end());
        plainSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
        benchmark::DoNotOptimize(copy.data());

        start = std::clock();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const QString& name : names)
            keys.push_back(collator.sortKey(name));
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.compare(b) < 0; });
        keysSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
        benchmark::DoNotOptimize(keys.data());
    }
    const double n = double(state.iterations());
    state.counters["hungarian_ms"] = oursSeconds / n * 1000;
    state.counters["plain_ms"] = plainSeconds / n * 1000;
    state.counters["keys_ms"] = keysSeconds / n * 1000;
    state.counters["ratio"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0;
    state.counters["vs_keys"] = keysSeconds > 0 ? oursSeconds / keysSeconds : 0;
}

BENCHMARK(BM_LoadOrderTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrderTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOrderStream)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNewOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterMonthOfOrders)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOrdersNoHit)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOrdersByName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortHungarianVersusPlain)
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_SortHungarianVersusPlain)
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

QByteArray sqlText(const QVariant& v)
{
    if (!v.isValid())
        return "NULL";
    switch (v.typeId()) {
    case QMetaType::QString:
        return "'" + v.toString().replace(QLatin1Char('\''), QLatin1String("''")).toUtf8() + "'";
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return QByteArray::number(v.toLongLong());
    }
}

// bench_store --make-orders N TABLE [SQL]
int makeOrders(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: bench_store --make-orders N TABLE [SQL]\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[2]);
    MemTable t;
    QString error;
    if (!makeOrderTable(t, rows) ||
        !TableStream::saveFile(t, QString::fromLocal8Bit(argv[3]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.isEmpty() ? t.errorString() : error));
        return 1;
    }
    if (argc < 5)
        return 0;
    QFile sql(QString::fromLocal8Bit(argv[4]));
    if (!sql.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QByteArray out = "CREATE TABLE orders (";
    const auto& fields = orderTableFields();
    for (size_t f = 0; f < fields.size(); ++f) {
        const ValueClass c = fields[f].valueClass();
        out += (f ? ", " : "") + fields[f].name.toLatin1() +
               (fields[f].type == FieldType::AutoInc ? " INTEGER PRIMARY KEY"
                : c == ValueClass::Text              ? " TEXT"
                : c == ValueClass::Float             ? " REAL"
                                                     : " INTEGER");
    }
    out += ");\nBEGIN;\n";
    for (int i = 0; i < rows; ++i) {
        const QVariantList values = generatedOrder(i);
        out += "INSERT INTO orders VALUES (";
        for (qsizetype k = 0; k < values.size(); ++k)
            out += (k ? "," : "") + sqlText(values[k]);
        out += ");\n";
        if (out.size() > (1 << 20)) {
            sql.write(out);
            out.clear();
        }
    }
    out += "COMMIT;\n";
    sql.write(out);
    return sql.flush() ? 0 : 1;
}

// bench_store --search-text TABLE TEXT writes the fields the search dialog looks at, one
// line per order and a tab between fields, for a text search to go through
// (bench/compare_find.sh).
int writeSearchText(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: bench_store --search-text TABLE TEXT\n", stderr);
        return 2;
    }
    MemTable t;
    QString error;
    if (!TableStream::loadFile(t, QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<int> columns;
    for (int box = 0; box < OrderSearch::BoxCount; ++box) {
        for (const QString& name : OrderSearch::orderFields(OrderSearch::boxField(box)))
            columns.push_back(t.fieldIndex(name));
    }
    QFile text(QString::fromLocal8Bit(argv[3]));
    if (!text.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QByteArray out;
    for (int row = 0; row < t.totalRowCount(); ++row) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c)
                out += '\t';
            out += t.textAtPosition(row, columns[c]);
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            text.write(out);
            out.clear();
        }
    }
    text.write(out);
    return text.flush() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--make-orders") == 0)
        return makeOrders(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--search-text") == 0)
        return writeSearchText(argc, argv);
    return benchmain::runBenchmarks(argc, argv);
}
