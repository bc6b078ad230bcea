// Benchmarks of the import: reading a file of 1,000, 10,000 and 100,000 transfer lines into the
// preview set, and the whole import of it (read, append, safe save of the order table); and
// 100,000 lines imported into a table of 100,000 orders without and with the comparison with
// the stored orders that leaves out the lines already stored (the ratio of the two is the cost
// of the comparison).
//
// bench_import --make-import N FILE writes a Windows-1250 file of N transfer lines, every value
// quoted with a TAB after it, for bench/compare_sqlite_import.sh.

#include "benchmain.h"
#include "exchange/import.h"
#include "exchange/importreader.h"
#include "generatedorders.h"
#include "platform/cp1250.h"
#include "platform/paths.h"
#include "store/dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The order fields the transfer packet's 15 columns fill, as indexes of generatedOrder().
constexpr int kColumnFields[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19};

// Lines of the generated orders first, first + 1, ...
QByteArray importFile(int rows, int first = 0)
{
    QByteArray out;
    for (int i = first; i < first + rows; ++i) {
        const QVariantList values = generatedOrder(i);
        for (int f : kColumnFields) {
            const QVariant& v = values[f];
            const QString text = v.typeId() == QMetaType::Bool
                                     ? QString::fromLatin1(v.toBool() ? "TRUE" : "FALSE")
                                     : v.toString();
            out += '"' + encodeWindows1250(text) + "\"\t";
        }
        out += "\r\n";
    }
    return out;
}

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void BM_ReadImportFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("import.csv"));
    if (!writeFile(file, importFile(int(state.range(0)))))
        state.SkipWithError("cannot write the import file");
    for (auto _ : state) {
        ImpDSet set;
        set.setFileName(file);
        set.setColumns(importColumns(ImportPacket::Transfers));
        if (!set.open())
            state.SkipWithError("cannot read the import file");
        benchmark::DoNotOptimize(set.recordCount());
    }
}

void BM_ImportTransfers(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("import.csv"));
    if (!writeFile(file, importFile(int(state.range(0)))))
        state.SkipWithError("cannot write the import file");
    Paths paths;
    paths.OrderFile = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    for (auto _ : state) {
        state.PauseTiming();
        TDM dm(paths);
        if (!dm.CreateOrderTable() || !dm.OpenOrderTable())
            state.SkipWithError("cannot create the order table");
        state.ResumeTiming();
        ImpDSet set;
        set.setFileName(file);
        set.setColumns(importColumns(ImportPacket::Transfers));
        QString error;
        if (!set.open() ||
            importRecords(dm, set, ImportPacket::Transfers, false, &error) != state.range(0))
            state.SkipWithError("the import failed");
    }
}

// 100,000 lines, none of them stored yet, into a table of 100,000 orders: range(0) 1 compares
// every line with the stored orders (and would leave out those already stored), 0 imports as
// before. The table is loaded from its file outside the timing; the import's save of the
// 200,000 orders is timed in both.
void BM_ImportIntoStoredOrders(benchmark::State& state)
{
    constexpr int kStored = 100000;
    constexpr int kLines = 100000;
    const bool compare = state.range(0) != 0;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("import.csv"));
    // Every import saves into the table file: each run starts from a copy of the 100,000.
    const QString stored = dir.filePath(QStringLiteral("STORED.DB"));
    Paths paths;
    paths.OrderFile = stored;
    {
        TDM dm(paths);
        if (!writeFile(file, importFile(kLines, kStored)) || !dm.CreateOrderTable() ||
            !makeOrderTable(dm.MTable, kStored) || !dm.SaveOrderTable()) {
            state.SkipWithError("cannot write the import file or the order table");
            return;
        }
    }
    paths.OrderFile = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(paths.OrderFile);
        QFile::copy(stored, paths.OrderFile);
        TDM dm(paths);
        if (!dm.OpenOrderTable() || dm.MTable.totalRowCount() != kStored) {
            state.SkipWithError("cannot read the order table");
            break;
        }
        state.ResumeTiming();
        ImpDSet set;
        set.setFileName(file);
        set.setColumns(importColumns(ImportPacket::Transfers));
        QString error;
        if (!set.open()) {
            state.SkipWithError("cannot read the import file");
            break;
        }
        const ImportDuplicates found =
            compare ? findImportDuplicates(dm, set, ImportPacket::Transfers) : ImportDuplicates();
        const int imported = importRecords(dm, set, ImportPacket::Transfers, false, &error,
                                           compare ? &found : nullptr);
        if (imported != kLines - found.count()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.counters["skipped"] = found.count();
    }
    state.SetLabel(compare ? "with the comparison" : "without the comparison");
}

// bench_import --make-import N FILE
int makeImport(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: bench_import --make-import N FILE\n", stderr);
        return 2;
    }
    return writeFile(QString::fromLocal8Bit(argv[3]), importFile(std::atoi(argv[2]))) ? 0 : 1;
}

} // namespace

BENCHMARK(BM_ReadImportFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTransfers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoStoredOrders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--make-import") == 0)
        return makeImport(argc, argv);
    return benchmain::runBenchmarks(argc, argv);
}
