#pragma once

// The main of a benchmark program, and the closing lines that give the figure of a paired
// comparison (a counter such as "ratio") once all benchmarks have run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace benchmain {

// The figure one benchmark's counter stands for: the median of its repetitions when it was
// repeated, otherwise the mean of its runs. The other aggregates (mean, standard deviation,
// coefficient of variation, big O) carry the same counter name with another meaning, so no
// aggregate but the median is ever taken.
class CounterFigure {
public:
    CounterFigure(std::string function, std::string counter)
        : m_function(std::move(function)), m_counter(std::move(counter))
    {
    }

    void add(const benchmark::BenchmarkReporter::Run& run)
    {
        if (run.run_name.function_name != m_function || run.error_occurred)
            return;
        const auto counter = run.counters.find(m_counter);
        if (counter == run.counters.end())
            return;
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                m_median = counter->second.value;
                m_hasMedian = true;
            }
            return;
        }
        m_sum += counter->second.value;
        ++m_runs;
    }

    bool known() const { return m_hasMedian || m_runs > 0; }
    double value() const { return m_hasMedian ? m_median : m_runs > 0 ? m_sum / m_runs : 0; }

private:
    std::string m_function;
    std::string m_counter;
    double m_median = 0;
    bool m_hasMedian = false;
    double m_sum = 0;
    int m_runs = 0;
};

// The console report, then one line per comparison: "<text> = <figure> (<goal>)".
class FigureReporter final : public benchmark::ConsoleReporter {
public:
    void addLine(const std::string& function, const std::string& counter, std::string text,
                 std::string goal)
    {
        m_lines.push_back({CounterFigure(function, counter), std::move(text), std::move(goal)});
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            for (Line& line : m_lines)
                line.figure.add(run);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Line& line : m_lines)
            if (line.figure.known())
                std::printf("%s = %.2f (%s)\n", line.text.c_str(), line.figure.value(),
                            line.goal.c_str());
    }

private:
    struct Line {
        CounterFigure figure;
        std::string text;
        std::string goal;
    };
    std::vector<Line> m_lines;
};

// Runs the benchmarks the command line selects; 1 when it holds arguments no one knows.
inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain
