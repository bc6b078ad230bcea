// The collector printed end to end through a real CUPS server onto a cups-pdf printer: five
// orders of mixed form types come out as one job of two pages, the forms at 0, 101 and 203 mm
// of their sheets, and the printer-buffer reset before it leaves nothing in the queue.
//
// ./test.sh starts a private server for the run (tests/printing/cups-env.sh) and exports
// CUPS_SERVER, ZORBATIN_CUPS_PRINTER and ZORBATIN_CUPS_PDF_OUT.

#include "platform/qtprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include "cupsqueue.h"
#include "formspots.h"
#include "pdfwords.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QPageLayout>
#include <QPrinter>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The forms stand this close to their places on the sheet, measured from where the queue put
// the first one (millimetres).
constexpr double Tolerance = 0.1;
// The queue may put the whole printable area a little apart from where Qt reckons it.
constexpr double OriginTolerance = 1.0;

// Where the bank stands on a form of this type at the top of the printable area.
QPointF bankSpot(int formType)
{
    for (const FormSpot& spot : formSpots(formType)) {
        if (spot.field == FormField::Bank)
            return QPointF(spot.x, spot.y);
    }
    return {};
}

// The word's distance from a place, the larger of across and down; empty when it is missing.
std::optional<double> miss(const PdfPage& page, const QString& text, QPointF place)
{
    std::optional<double> best;
    for (const PdfWord& word : page.words) {
        if (word.text != text)
            continue;
        const double d = qMax(std::abs(word.xMm - place.x()), std::abs(word.yMm - place.y()));
        best = best ? qMin(*best, d) : d;
    }
    return best;
}

} // namespace

class TestCupsBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void collectorComesOutAsOneJob();
    void refusedBatchKeepsTheCollector_data();
    void refusedBatchKeepsTheCollector();
};

void TestCupsBatch::collectorComesOutAsOneJob()
{
    const CupsQueue cups = privateCupsQueue();
    if (!cups.skipReason.isEmpty())
        QSKIP(qPrintable(cups.skipReason));
    QVERIFY2(!pdftotextProgram().isEmpty(), "pdftotext (poppler-utils) reads the printed PDF");

    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    QVERIFY(dm.OpenOrderTable());
    // Each order's bank is a word of its own, to be found on the printed pages.
    const QStringList banks{"ALFABANK", "BETABANK", "GAMMABANK", "DELTABANK", "EPSZILONBANK"};
    const int types[] = {0, 3, 1, 2, 3};
    for (int i = 0; i < banks.size(); ++i) {
        TOrderRecord order;
        order.Atut_Bankja = banks.at(i);
        order.Atut_Nev = QStringLiteral("Kiss Péter");
        order.Jogos_nev = QStringLiteral("Nagy Kft.");
        order.OSSZEG = QString::number(1000 + i);
        order.AtutTipus = quint8(types[i]);
        int counter = 1;
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    }

    Settings settings;
    settings.DefaultPrinter = cups.printer;
    settings.BufferRESET = true;
    QtPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.ApplyPrinterSettings(settings);
    QVERIFY(messages.shown.isEmpty());
    BatchPrintFlow flow(settings, folder.paths(), dm, printer, messages);
    flow.setWaits(0, 0);
    messages.expect(QStringLiteral("A gyűjtő 5 nyomtatványt tartalmaz."), Messages::Yes);
    messages.expect(QStringLiteral("A lap(ok) nyomtatása hiba nélkül"), Messages::Yes);

    const QStringList before = pdfFiles(cups.pdfFolder);
    QCOMPARE(flow.CsoportosnyomtatsaGyjtbl1Click(), BatchPrintFlow::Confirmed);
    QCOMPARE(messages.shown.size(), 2);

    // One file: the abandoned reset job never reached the queue.
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(cups.pdfFolder).size() > before.size(), 90000);
    QStringList produced = pdfFiles(cups.pdfFolder);
    for (const QString& old : before)
        produced.removeAll(old);
    QCOMPARE(produced.size(), 1);
    const QString pdf = QDir(cups.pdfFolder).filePath(produced.first());
    // The queue writes the file while the job finishes; wait until it reads whole.
    QTRY_COMPARE_WITH_TIMEOUT(readPdfWords(pdf).size(), 2, 30000);
    const QList<PdfPage> pages = readPdfWords(pdf);

    // The printable area's corner as the queue placed it: where the first form's bank stands.
    const PdfPage& first = pages.first();
    const auto firstBank = std::find_if(first.words.cbegin(), first.words.cend(),
                                        [&](const PdfWord& w) { return w.text == banks.first(); });
    QVERIFY(firstBank != first.words.cend());
    const QPointF origin = QPointF(firstBank->xMm, firstBank->yMm) - bankSpot(types[0]);
    const QPointF qtOrigin =
        system.printer().pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    QVERIFY2((origin - qtOrigin).manhattanLength() <= OriginTolerance,
             qPrintable(QStringLiteral("printable area at (%1, %2) mm")
                            .arg(origin.x(), 0, 'f', 2)
                            .arg(origin.y(), 0, 'f', 2)));

    const int offsets[] = {0, 101, 203};
    for (int i = 0; i < banks.size(); ++i) {
        const QPointF expected = origin + bankSpot(types[i]) + QPointF(0, offsets[i % 3]);
        const std::optional<double> off = miss(pages.at(i / 3), banks.at(i), expected);
        QVERIFY2(off && *off <= Tolerance,
                 qPrintable(QStringLiteral("%1 expected on page %2 at (%3, %4) mm, off by %5")
                                .arg(banks.at(i))
                                .arg(i / 3 + 1)
                                .arg(expected.x(), 0, 'f', 2)
                                .arg(expected.y(), 0, 'f', 2)
                                .arg(off ? QString::number(*off, 'f', 2) : QStringLiteral("all"))));
    }
    QCOMPARE(dm.MTable.recordCount(), 5);
    QVERIFY(!dm.MTable.isFiltered());
}

void TestCupsBatch::refusedBatchKeepsTheCollector_data()
{
    addQueueFaultRows();
}

// The queue breaks after the printer was chosen and the sheets were drawn: the print system's
// reason is shown, no sheet is counted, no question about the sheets is asked, and every order
// stays in the collector.
void TestCupsBatch::refusedBatchKeepsTheCollector()
{
    QFETCH(int, fault);
    const CupsQueue cups = privateCupsQueue();
    if (!cups.skipReason.isEmpty())
        QSKIP(qPrintable(cups.skipReason));

    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nAUNyomtatva=7\r\n"));
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    QVERIFY(dm.OpenOrderTable());
    constexpr int Orders = 4; // two sheets
    for (int i = 0; i < Orders; ++i) {
        TOrderRecord order;
        order.Atut_Nev = QStringLiteral("Megbízó %1").arg(i + 1);
        order.AtutTipus = 1;
        int counter = 1;
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    }

    Settings settings;
    settings.DefaultPrinter = cups.printer;
    QtPrintSystem qtSystem;
    bool broken = false;
    HandOverHookPrintSystem system(qtSystem, [&] { broken = breakQueue(cups, fault); });
    const auto restore = qScopeGuard([&] { QVERIFY(restoreQueue(cups, fault)); });
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.ApplyPrinterSettings(settings);
    QVERIFY(messages.shown.isEmpty());
    BatchPrintFlow flow(settings, folder.paths(), dm, printer, messages);
    flow.setWaits(0, 0);
    messages.expect(QStringLiteral("A gyűjtő 4 nyomtatványt tartalmaz."), Messages::Yes);

    QCOMPARE(flow.CsoportosnyomtatsaGyjtbl1Click(), BatchPrintFlow::PrintFailed);
    QVERIFY(broken);
    QCOMPARE(messages.shown.size(), 2);
    const QString text = messages.shown.at(1).text;
    QCOMPARE(messages.shown.at(1).icon, Messages::Icon::Error);
    QVERIFY2(text.contains(QLatin1Char('"') + cups.printer + QLatin1Char('"')), qPrintable(text));
    QVERIFY(text.endsWith(BatchPrintFlow::keptInCollectorText()));

    TDM reread(folder.paths());
    QVERIFY(reread.OpenOrderTable());
    QVERIFY(reread.MTable.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(reread.MTable.setFiltered(true));
    QCOMPARE(reread.MTable.recordCount(), Orders);
    QVERIFY(!dm.MTable.isFiltered());
    IniFile ini;
    ini.load(folder.paths().SettingsFile);
    QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("AUNyomtatva")).value_or(QString()),
             QStringLiteral("7"));
    if (fault != QueueDeleted)
        QCOMPARE(queuedJobs(cups), 0);
}

QTEST_MAIN(TestCupsBatch)
#include "tst_cupsbatch.moc"
