// The statement of the listed orders into a PDF file: 1,000 and 10,000 orders, from the order
// table to the finished file (totals, every page, the chart). It should grow linearly with the
// number of orders.

#include "benchmain.h"
#include "browse/registry.h"
#include "printing/statement.h"
#include "store/table.h"

#include "generatedorders.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_StatementPdf(benchmark::State& state)
{
    MemTable table;
    if (!makeOrderTable(table, int(state.range(0)))) {
        state.SkipWithError("the order table could not be made");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    const QDate today(2026, 12, 17);
    const StatementScope scope = Registry::StatementScopeOf(Registry::Period::All, false, today);
    for (auto _ : state) {
        QString error;
        if (!WriteStatementPdf(BuildStatement(table, scope, QDateTime(today, QTime(9, 0))), file,
                               &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StatementPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchmain::runBenchmarks(argc, argv);
}
