// Batch printing cost: 300 orders as 100 sheets of three forms (offsets 0, 101 and 203 mm, a
// new page between sheets) printed through the form printer into a PDF file, against Qt
// drawing exactly the same texts at the same pixels with a bare QPainter into a PDF file.
// Goal: the form printer costs at most 1.5 times the bare drawing.
//
// Growth: the batch of 100 to 3,000 orders onto a device that only records the calls, and the
// whole collector run (order table, progress window, questions) over 100 to 3,000 collected
// orders; both should grow linearly with the number of orders (the O(N) fit and its RMS).

#include "benchmain.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/pdfprintsystem.h"
#include "platform/recordingprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/testpage.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace {

constexpr int OrderCount = 300;

// Answers Ok, and Yes except to the question whether the sheets came out right, so that a
// collector run leaves the collector as it was for the next one.
class SilentMessages final : public Messages {
protected:
    Button ask(const QString&, const QString& text, Icon, Buttons buttons, Button) override
    {
        if (!buttons.testFlag(Yes))
            return Ok;
        return text.startsWith(QLatin1String("A lap(ok)")) ? No : Yes;
    }
};

std::vector<TOrderRecord> sampleOrders(int count = OrderCount)
{
    std::vector<TOrderRecord> orders;
    for (int i = 0; i < count; ++i) {
        TOrderRecord o;
        o.MegbizKelt = QStringLiteral("2010.05.%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        o.Atut_Bankja = QStringLiteral("OTP Bank Nyrt.");
        o.Atut_Nev = QStringLiteral("Kovács és Társa Bt. %1").arg(i);
        o.Atut_SzlaSz = QStringLiteral("117730020000%1").arg(i, 4, 10, QLatin1Char('0'));
        o.Atut_SzemSzam = QStringLiteral("AP-%1").arg(100000 + i);
        o.Jogos_nev = QStringLiteral("Nagy és Társai Kereskedelmi Kft.");
        o.Jogos_SzlaSz = QStringLiteral("11773002000000001234%1").arg(i, 4, 10, QLatin1Char('0'));
        o.OSSZEG = QString::number(1000 + 37 * i);
        o.ErtekNap = QStringLiteral("2010.06.01");
        o.BizonylatSz = QString::number(i + 1);
        o.KozlHIVSZ = i % 2 == 0;
        o.Kozlemeny = QStringLiteral("Számla 2010/%1").arg(i);
        o.Kozl2 = QStringLiteral("május havi díj");
        o.AtutTipus = quint8(i % 4);
        o.AtutOrszK = QStringLiteral("HU");
        o.JogosOrszK = QStringLiteral("HU");
        o.JogcKod = QStringLiteral("1");
        o.FizRendszer = QStringLiteral("GIRO");
        orders.push_back(o);
    }
    return orders;
}

// The batch of the collector: three forms to a sheet, the sheets not counted.
void printBatch(TFormPrinter& printer, const std::vector<TOrderRecord>& orders,
                const Settings& settings)
{
    PrintBatch(printer, orders, settings, QString());
}

void setUp(TFormPrinter& printer, const Settings& settings)
{
    printer.ApplyPrinterSettings(settings);
    ApplyFormTypeToPrinter(printer, 3, settings);
}

struct Fixture {
    Fixture() : orders(sampleOrders()) {}
    QTemporaryDir dir;
    std::vector<TOrderRecord> orders;
    Settings settings;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The form printer on a PDF file, set up as for a laser form.
struct FormPrinterRun {
    FormPrinterRun() : system(fixture().dir.filePath(QStringLiteral("formprinter.pdf")))
    {
        setUp(printer, fixture().settings);
    }
    bool run()
    {
        printBatch(printer, fixture().orders, fixture().settings);
        return !printer.hasError();
    }
    PdfPrintSystem system;
    SilentMessages messages;
    TFormPrinter printer{system, messages};
};

// The same calls the form printer makes, recorded once: what a bare QPainter has to draw.
QList<RecordingPrintSystem::Call> recordedBatch(const PrintMetrics& metrics)
{
    Fixture& f = fixture();
    RecordingPrintSystem recorder;
    recorder.setMetrics(metrics);
    SilentMessages messages;
    TFormPrinter printer(recorder, messages);
    setUp(printer, f.settings);
    recorder.calls.clear();
    printBatch(printer, f.orders, f.settings);
    return recorder.calls;
}

// A bare QPainter on a PDF QPrinter drawing the recorded texts at their pixels.
struct BareRun {
    BareRun()
    {
        // The metrics of the PDF target, so that the pixels are the ones the form printer uses.
        PdfPrintSystem measure(fixture().dir.filePath(QStringLiteral("unused.pdf")));
        measure.setPaperSize(PaperSize::A4);
        PrintMetrics metrics;
        measure.printableArea(&metrics);
        calls = recordedBatch(metrics);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fixture().dir.filePath(QStringLiteral("bare.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(false);
    }
    int run()
    {
        QPainter painter(&printer);
        int ascent = 0;
        int texts = 0;
        for (const auto& call : calls) {
            switch (call.op) {
            case RecordingPrintSystem::Op::Font: {
                QFont font(call.text);
                if (call.number > 0)
                    font.setPointSize(call.number);
                painter.setFont(font);
                ascent = painter.fontMetrics().ascent();
                break;
            }
            case RecordingPrintSystem::Op::Text:
                painter.drawText(QPoint(call.x, call.y + ascent), call.text);
                ++texts;
                break;
            case RecordingPrintSystem::Op::NewPage:
                printer.newPage();
                break;
            default:
                break;
            }
        }
        painter.end();
        return texts;
    }
    QList<RecordingPrintSystem::Call> calls;
    QPrinter printer{QPrinter::HighResolution};
};

void BM_FormPrinterToPdf(benchmark::State& state)
{
    FormPrinterRun ours;
    for (auto _ : state) {
        if (!ours.run()) {
            state.SkipWithError(qPrintable(ours.printer.errorString()));
            break;
        }
    }
    state.counters["sheets"] = OrderCount / 3;
}

void BM_BareQPainterToPdf(benchmark::State& state)
{
    BareRun bare;
    int texts = 0;
    for (auto _ : state)
        texts = bare.run();
    state.counters["texts"] = texts;
}

// The layout's own share: a batch of that many orders onto a device that only records the
// calls.
void BM_FormPrinterToRecorder(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::vector<TOrderRecord> orders = sampleOrders(int(state.range(0)));
    RecordingPrintSystem recorder;
    SilentMessages messages;
    TFormPrinter printer(recorder, messages);
    setUp(printer, f.settings);
    for (auto _ : state) {
        recorder.calls.clear();
        printBatch(printer, orders, f.settings);
    }
    state.SetComplexityN(state.range(0));
    state.counters["sheets"] = double((state.range(0) + 2) / 3);
}

// Appends the order to the table as a collected row, without saving: the run only reads it.
void appendCollected(MemTable& table, const TOrderRecord& o)
{
    table.append();
    const std::pair<const char*, QVariant> values[] = {
        {"MegbizKelt", o.MegbizKelt},
        {"Atut_Bankja", o.Atut_Bankja},
        {"Atut_Nev", o.Atut_Nev},
        {"Atut_SzlaSz", o.Atut_SzlaSz},
        {"Atut_SzemSzam", o.Atut_SzemSzam},
        {"Jogos_nev", o.Jogos_nev},
        {"Jogos_SzlaSz", o.Jogos_SzlaSz},
        {"OSSZEG", o.OSSZEG},
        {"ErtekNap", o.ErtekNap},
        {"BizonylatSz", o.BizonylatSz},
        {"KozlHIVSZ", o.KozlHIVSZ},
        {"Kozlemeny", o.Kozlemeny},
        {"Kozl2", o.Kozl2},
        {"NyomtPld", 0},
        {"AtutTipus", int(o.AtutTipus)},
        {"AtutOrszK", o.AtutOrszK},
        {"JogosOrszK", o.JogosOrszK},
        {"JogcKod", o.JogcKod},
        {"FizRendszer", o.FizRendszer},
    };
    for (const auto& [field, value] : values)
        table.setValue(QLatin1String(field), value);
    table.post();
}

// The whole collector run over that many collected orders in the order table, with its
// progress window (offscreen) and the sheets counted in the settings file; the confirmation
// is answered No, so the orders stay in the collector for the next round.
void BM_CollectorRun(benchmark::State& state)
{
    Fixture& f = fixture();
    QTemporaryDir folder;
    const Paths paths = Paths::forProgramFolder(folder.path());
    paths.ensureFolders();
    TDM dm(paths);
    if (!dm.CreateOrderTable() || !dm.OpenOrderTable()) {
        state.SkipWithError("no order table");
        return;
    }
    for (const TOrderRecord& order : sampleOrders(int(state.range(0))))
        appendCollected(dm.MTable, order);
    RecordingPrintSystem recorder;
    SilentMessages messages;
    TFormPrinter printer(recorder, messages);
    Settings settings = f.settings;
    settings.DefaultPrinter = QStringLiteral("Recording");
    printer.ApplyPrinterSettings(settings);
    BatchPrintFlow flow(settings, paths, dm, printer, messages);
    flow.setWaits(0, 0);
    for (auto _ : state) {
        recorder.calls.clear();
        if (flow.CsoportosnyomtatsaGyjtbl1Click() != BatchPrintFlow::NotConfirmed) {
            state.SkipWithError("the run did not print");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}

// The comparison itself: both in turns within each iteration, each timed in processor time of
// this process, so that other load on the machine touches both alike.
void BM_FormPrinterVersusBare(benchmark::State& state)
{
    FormPrinterRun ours;
    BareRun bare;
    double oursSeconds = 0;
    double bareSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const std::clock_t start = std::clock();
            if (runOurs)
                ours.run();
            else
                bare.run();
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            (runOurs ? oursSeconds : bareSeconds) += seconds;
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1000;
    state.counters["bare_ms"] = bareSeconds / n * 1000;
    state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
}

BENCHMARK(BM_BareQPainterToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FormPrinterToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FormPrinterToRecorder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_CollectorRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FormPrinterVersusBare)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmain::FigureReporter reporter;
    reporter.addLine("BM_FormPrinterVersusBare", "ratio", "form printer / bare QPainter",
                     "goal: at most 1.50");
    return benchmain::runBenchmarks(argc, argv, &reporter);
}
