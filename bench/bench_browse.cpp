// The browse window with 100,000 orders: switching the date filter, a heading sort and a quick
// search, each timed against std::stable_sort of the same 100,000 beneficiary names with
// QString's plain comparison in the same run (goal: at most 3 times the plain sort; for the
// quick search, which only scans, at most half of it), and opening the window (goal: under
// 0.2 s).

#include "benchmain.h"
#include "browse/registry.h"
#include "browse/tallozform.h"
#include "generatedorders.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "store/dm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kOrders = 100000;
// The generated order dates run from 2009 to 2012.
const QDate kToday(2010, 5, 15);

// The order table with varied beneficiary names, made once.
struct Registry100k {
    Registry100k() : dm(Paths::forProgramFolder(dir.path()))
    {
        MemTable& t = dm.MTable;
        t.setFields(orderTableFields());
        t.open();
        for (int i = 0; i < kOrders; ++i) {
            QVariantList values = generatedOrder(i);
            values[6] = generatedName(i); // Jogos_nev
            t.appendRecord(values);
            names.push_back(values[6].toString());
        }
    }
    QTemporaryDir dir;
    TDM dm;
    std::vector<QString> names;
};

Registry100k& registry()
{
    static Registry100k r;
    return r;
}

double seconds(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

// Runs one browse step and the plain sort in turns within each iteration, each timed in
// processor time of this process, and reports both and their ratio.
void versusPlainSort(benchmark::State& state, const std::function<void(int)>& step)
{
    Registry100k& r = registry();
    double oursSeconds = 0;
    double plainSeconds = 0;
    int turn = 0;
    for (auto _ : state) {
        std::vector<QString> copy = r.names;
        oursSeconds += seconds([&] { step(turn++); });
        plainSeconds += seconds([&] { std::stable_sort(copy.begin(), copy.end()); });
        benchmark::DoNotOptimize(copy.data());
    }
    const double n = double(state.iterations());
    state.counters["browse_ms"] = oursSeconds / n * 1000;
    state.counters["plain_ms"] = plainSeconds / n * 1000;
    state.counters["ratio"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0;
}

// Switching the filter box between its items, as ComboBox1Change does.
void BM_BrowseFilterVersusPlainSort(benchmark::State& state)
{
    MemTable& t = registry().dm.MTable;
    versusPlainSort(state, [&t](int turn) {
        const auto period = Registry::Period(turn % Registry::PeriodCount);
        Registry::ApplyFilter(t, period, turn % 4 == 3, kToday);
        benchmark::DoNotOptimize(t.recordCount());
    });
    Registry::RemoveFilter(t);
}

// A click on the beneficiary's heading, ascending and descending in turns.
void BM_BrowseSortVersusPlainSort(benchmark::State& state)
{
    MemTable& t = registry().dm.MTable;
    versusPlainSort(state, [&t](int) { Registry::SortByHeading(t, QStringLiteral("Jogos_nev")); });
}

// The quick search's worst case: no name and no account begins with the text, so both fields
// of every order are looked at, in a list sorted by name, whose order is not the order the
// orders are stored in.
void BM_BrowseQuickSearchVersusPlainSort(benchmark::State& state)
{
    MemTable& t = registry().dm.MTable;
    t.sortBy(QStringLiteral("Jogos_nev"));
    const auto options =
        MemTable::LocateOptions(MemTable::LocatePartial) | MemTable::LocateCaseInsensitive;
    versusPlainSort(state, [&t, options](int) {
        const QString text = QStringLiteral("öüóx");
        benchmark::DoNotOptimize(t.locate(QStringLiteral("Jogos_nev"), text, options) ||
                                 t.locate(QStringLiteral("Jogos_SzlaSz"), text, options));
    });
}

// Opening the browse window, created once as the main window creates it: shown, activated
// (this month's filter) and painted, offscreen. Wall-clock time.
void BM_BrowseOpenWindow(benchmark::State& state)
{
    Registry100k& r = registry();
    RecordingDesktop desktop;
    class NoMessages final : public Messages {
        Button ask(const QString&, const QString&, Icon, Buttons, Button) override { return Ok; }
    } messages;
    TTallozForm form(r.dm, messages, desktop);
    form.setClock([] { return QDateTime(kToday, QTime(12, 0)); });
    auto* grid = form.findChild<QTableView*>(QStringLiteral("tsDBGrid1"));
    struct PaintWatch final : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    grid->viewport()->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        form.show();
        // FormActivate runs queued once the window is up; the list paints after it.
        while (!watch.painted || r.dm.MTable.filter().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["listed"] = r.dm.MTable.recordCount();
        form.done(QDialog::Accepted);
        QCoreApplication::processEvents();
    }
}

BENCHMARK(BM_BrowseFilterVersusPlainSort)->Unit(benchmark::kMillisecond)->Iterations(24);
BENCHMARK(BM_BrowseSortVersusPlainSort)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowseQuickSearchVersusPlainSort)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowseOpenWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchmain::runBenchmarks(argc, argv);
}
