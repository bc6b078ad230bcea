// The figure a benchmark program closes with: the median of a repeated comparison, the mean
// of an unrepeated one, never another aggregate of the same counter.

#include "benchmain.h"

#include <QTest>

using Run = benchmark::BenchmarkReporter::Run;

Q_DECLARE_METATYPE(std::vector<Run>)

namespace {

Run iteration(const std::string& function, double ratio)
{
    Run run;
    run.run_name.function_name = function;
    run.counters["ratio"] = benchmark::Counter(ratio);
    return run;
}

Run aggregate(const std::string& name, double ratio)
{
    Run run = iteration("BM_Compare", ratio);
    run.run_type = Run::RT_Aggregate;
    run.aggregate_name = name;
    run.aggregate_unit = name == "cv" ? benchmark::kPercentage : benchmark::kTime;
    return run;
}

} // namespace

class TestBenchFigure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figure_data();
    void figure();
};

void TestBenchFigure::figure_data()
{
    QTest::addColumn<std::vector<Run>>("runs");
    QTest::addColumn<bool>("known");
    QTest::addColumn<double>("expected");

    // Three repetitions 1.0, 1.2 and 2.0: mean 1.4, median 1.2, as the library reports them.
    const std::vector<Run> repeated = {iteration("BM_Compare", 1.0), iteration("BM_Compare", 1.2),
                                       iteration("BM_Compare", 2.0), aggregate("mean", 1.4),
                                       aggregate("median", 1.2),     aggregate("stddev", 0.53),
                                       aggregate("cv", 0.38)};
    QTest::newRow("one run") << std::vector<Run>{iteration("BM_Compare", 1.3)} << true << 1.3;
    QTest::newRow("runs without repetitions")
        << std::vector<Run>{iteration("BM_Compare", 1.0), iteration("BM_Compare", 2.0)} << true
        << 1.5;
    QTest::newRow("repetitions") << repeated << true << 1.2;
    QTest::newRow("aggregates only")
        << std::vector<Run>(repeated.begin() + 3, repeated.end()) << true << 1.2;
    QTest::newRow("median reported before the others")
        << std::vector<Run>{aggregate("median", 1.2), aggregate("mean", 1.4),
                            aggregate("stddev", 0.53), aggregate("cv", 0.38)}
        << true << 1.2;
    QTest::newRow("aggregates without a median")
        << std::vector<Run>{aggregate("mean", 1.4), aggregate("cv", 0.38)} << false << 0.0;
    QTest::newRow("another benchmark")
        << std::vector<Run>{iteration("BM_Other", 0.5), iteration("BM_Compare", 1.1)} << true
        << 1.1;
    Run failed = iteration("BM_Compare", 0.01);
    failed.error_occurred = true;
    QTest::newRow("failed run") << std::vector<Run>{failed, iteration("BM_Compare", 0.9)} << true
                                << 0.9;
}

void TestBenchFigure::figure()
{
    QFETCH(std::vector<Run>, runs);
    QFETCH(bool, known);
    QFETCH(double, expected);

    benchmain::CounterFigure figure("BM_Compare", "ratio");
    for (const Run& run : runs)
        figure.add(run);
    QCOMPARE(figure.known(), known);
    if (known)
        QCOMPARE(figure.value(), expected);
}

QTEST_GUILESS_MAIN(TestBenchFigure)
#include "tst_benchfigure.moc"
