// Printing through Qt's real print path into a PDF file, read back with pdftotext: every
// field's first character must stand within 0.1 mm of its place, measured from the top-left
// corner of the printable area, on A4 and on fanfold paper.

#include "platform/pdfprintsystem.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/testpage.h"
#include "settings/settings.h"
#include "store/orderrecord.h"

#include "formspots.h"
#include "pdfwords.h"
#include "scriptedmessages.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Prints sample orders and test pages through a form printer wired to a PDF print system, reads
// the file back into pages of positioned words, and checks that each drawn field's first character
// sits where the form layout puts it. sampleOrder supplies the record, expectedLandings turns the
// layout's spots and the printed values into target points offset by the paint-rect origin, and
// checkLandings looks for a matching word within Tolerance on each axis. PdfRun must be prepared
// before printing so the printer carries the settings and form type, and origin() is read from
// that same printer's page layout.
constexpr double Tolerance = 0.1; // millimetres

// The same record serves every form type: only AtutTipus follows formType, narrowed to quint8, so
// layout and stored type agree.
TOrderRecord sampleOrder(int formType)
{
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2010.05.15");
    o.Atut_Bankja = QStringLiteral("OTP Bank Nyrt.");
    o.Atut_Nev = QStringLiteral("Kiss Péter");
    o.Atut_SzlaSz = QStringLiteral("1177300200000000");
    o.Atut_SzemSzam = QStringLiteral("AP-123456");
    o.Jogos_nev = QStringLiteral("Nagy és Társa Kereskedelmi Kft.");
    o.Jogos_SzlaSz = QStringLiteral("117730020000000012345678");
    o.OSSZEG = QStringLiteral("5490");
    o.ErtekNap = QStringLiteral("2010.05.20");
    o.BizonylatSz = QStringLiteral("123456");
    o.KozlHIVSZ = true;
    o.Kozlemeny = QStringLiteral("Számla 2010/17");
    o.Kozl2 = QStringLiteral("május havi díj");
    o.AtutTipus = quint8(formType);
    o.AtutOrszK = QStringLiteral("HU");
    o.JogosOrszK = QStringLiteral("DE");
    o.JogcKod = QStringLiteral("101");
    o.VIBER = true;
    o.FizRendszer = QStringLiteral("GIRO");
    return o;
}

// One expected point: field is the numeric field id as text, used only in failure messages;
// character is the value's first character; xMm and yMm are absolute sheet positions in
// millimetres.
struct Landing {
    QString field;
    QChar character;
    double xMm;
    double yMm;
};

// Where the first character of every drawn field must stand on the sheet. The samples are
// chosen so that no field begins with a blank, which would leave nothing to see in its box.
QList<Landing> expectedLandings(int formType, const FormValues& values, QPointF origin,
                                double yShift = 0)
{
    QList<Landing> landings;
    for (const FormSpot& spot : formSpots(formType)) {
        // An absent or empty value draws nothing, so no landing is expected for that spot.
        const std::optional<QString>& value = values[spot.field];
        if (!value || value->isEmpty())
            continue;
        // On cell-divided spots the first character is expected 5 mm right of the spot's x; plain
        // spots start at x itself. Example: a cell spot at x = 50 with an origin x of 4.23 gives
        // 59.23 mm.
        const double x = spot.x + (spot.cells ? 5.0 : 0.0);
        // yShift moves the whole form down the sheet, as batchSheet does with 101 and 203.
        landings.append({QString::number(int(spot.field)), value->at(0), origin.x() + x,
                         origin.y() + spot.y + yShift});
    }
    return landings;
}

// The word beginning with the character nearest the expected place, and its distance.
double nearestMiss(const PdfPage& page, const Landing& landing)
{
    // 1e9 means no candidate: if no word starts with the character, the miss exceeds Tolerance and
    // the check fails.
    double best = 1e9;
    for (const PdfWord& word : page.words) {
        // Only words beginning with the expected character count, so a closer word of another
        // field is ignored.
        if (!word.text.startsWith(landing.character))
            continue;
        // The miss is the larger axis difference, so x and y must each stay within Tolerance; dx
        // 0.05 and dy 0.08 give 0.08, which passes.
        best = qMin(best, qMax(std::abs(word.xMm - landing.xMm), std::abs(word.yMm - landing.yMm)));
    }
    return best;
}

void checkLandings(const PdfPage& page, const QList<Landing>& landings)
{
    // An empty list would pass vacuously, so a layout that yields no landings fails here.
    QVERIFY(!landings.isEmpty());
    for (const Landing& landing : landings) {
        QVERIFY2(!landing.character.isSpace(),
                 qPrintable(QStringLiteral("field %1 begins with a blank").arg(landing.field)));
        const double miss = nearestMiss(page, landing);
        QVERIFY2(miss <= Tolerance,
                 qPrintable(QStringLiteral("field %1 '%2' expected at (%3, %4) mm, off by %5 mm")
                                .arg(landing.field, landing.character)
                                .arg(landing.xMm, 0, 'f', 2)
                                .arg(landing.yMm, 0, 'f', 2)
                                .arg(miss, 0, 'f', 3)));
    }
}

// A form printer on a PDF file, set up as the new-order flow sets up a printer.
struct PdfRun {
    // system and messages are declared before printer, so both exist when printer is built from
    // them.
    explicit PdfRun(const QString& file) : system(file) {}
    void prepare(int formType, const Settings& settings)
    {
        // Printer settings are applied first, then the form type on top of them.
        printer.ApplyPrinterSettings(settings);
        ApplyFormTypeToPrinter(printer, formType, settings);
    }
    QPointF origin()
    {
        // Top-left of the paintable area in millimetres; expected positions are measured from it,
        // so it follows any margins set on the printer.
        return system.printer().pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    }
    PdfPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer{system, messages};
};

} // namespace

class TestPdfPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void orderLandsInBoxes_data();
    void orderLandsInBoxes();
    void testPageLandsInBoxes_data();
    void testPageLandsInBoxes();
    void batchSheet();
    void abandonedJobWritesNothing();

private:
    // Every output PDF goes here and is removed with the directory.
    QTemporaryDir m_dir;
};

void TestPdfPrint::initTestCase()
{
    if (pdftotextProgram().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed; ./test.sh installs it");
    QVERIFY(m_dir.isValid());
}

void TestPdfPrint::orderLandsInBoxes_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<double>("pageWidthPt");
    QTest::addColumn<double>("pageHeightPt");
    QTest::addColumn<QMarginsF>("margins"); // millimetres; empty: Qt's own

    // Sizes in points: fanfold 8.5 × 12 in = 612 × 864 pt; A4 210 × 297 mm ÷ 25.4 × 72 ≈ 595.3 ×
    // 841.9 pt.
    const double fanfoldW = 8.5 * 72, fanfoldH = 12 * 72;
    const double a4W = 210 / 25.4 * 72, a4H = 297 / 25.4 * 72;
    QTest::newRow("0: 2010 matrix on fanfold") << 0 << fanfoldW << fanfoldH << QMarginsF();
    QTest::newRow("1: old matrix on fanfold") << 1 << fanfoldW << fanfoldH << QMarginsF();
    QTest::newRow("2: 2010 laser on A4") << 2 << a4W << a4H << QMarginsF();
    QTest::newRow("3: old laser on A4") << 3 << a4W << a4H << QMarginsF();
    // Explicit margins move the paint rect, and the expected landings move with it through
    // origin().
    QTest::newRow("3: printable area of a laser printer")
        << 3 << a4W << a4H << QMarginsF(4.23, 4.23, 4.23, 6.35);
    QTest::newRow("1: matrix margins")
        << 1 << fanfoldW << fanfoldH << QMarginsF(6.35, 8.5, 6.35, 8.5);
}

void TestPdfPrint::orderLandsInBoxes()
{
    QFETCH(int, formType);
    QFETCH(double, pageWidthPt);
    QFETCH(double, pageHeightPt);
    QFETCH(QMarginsF, margins);
    // Each row writes its own file named after its data tag.
    const QString file = m_dir.filePath(QStringLiteral("order%1.pdf").arg(QTest::currentDataTag()));
    PdfRun run(file);
    // A null QMarginsF keeps Qt's default margins; if setPageMargins refuses the margins, the row
    // fails.
    if (!margins.isNull())
        QVERIFY(run.system.printer().setPageMargins(margins, QPageLayout::Millimeter));
    Settings settings;
    run.prepare(formType, settings);
    // Set after prepare, so prepare sees the default while printing and the expected values use
    // false.
    settings.MegbOrszkodeltolas = false;
    const TOrderRecord order = sampleOrder(formType);
    QString error;
    QVERIFY2(PrintOrder(run.printer, order, settings, QString(), &error), qPrintable(error));

    const QList<PdfPage> pages = readPdfWords(file);
    // One page whose size, rounded to whole points, must match the row's paper, showing which
    // paper the form type chose.
    QCOMPARE(pages.size(), 1);
    QCOMPARE(qRound(pages.first().widthPt), qRound(pageWidthPt));
    QCOMPARE(qRound(pages.first().heightPt), qRound(pageHeightPt));
    // Expected values come from OrderFormValues with the settings used to print, so landings
    // follow what was laid out.
    checkLandings(pages.first(),
                  expectedLandings(formType, OrderFormValues(order, settings), run.origin()));
}

void TestPdfPrint::testPageLandsInBoxes_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");
    for (int type = 0; type <= 3; ++type)
        QTest::addRow("type %d", type) << type << 0 << 0;
    QTest::newRow("type 3, shifted") << 3 << -3 << 12;
}

void TestPdfPrint::testPageLandsInBoxes()
{
    QFETCH(int, formType);
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    const QString file = m_dir.filePath(QStringLiteral("test%1.pdf").arg(QTest::currentDataTag()));
    PdfRun run(file);
    Settings settings;
    settings.MegbOrszkodeltolas = false;
    // The printer is always prepared as type 1; the row's type reaches the drawing only through
    // options.FormType.
    run.prepare(1, settings);
    TestPageOptions options;
    // The first printer name the form printer lists; value(0) yields an empty string if it lists
    // none.
    options.PrinterName = run.printer.Printers.value(0);
    options.FormType = formType;
    options.RelShiftX = shiftX;
    options.RelShiftY = shiftY;
    options.FontName = QStringLiteral("DejaVu Sans");
    options.FontSize = 11;
    QString error;
    QVERIFY2(PrintTestPage(run.printer, options, settings, &error), qPrintable(error));

    const QList<PdfPage> pages = readPdfWords(file);
    QCOMPARE(pages.size(), 1);
    // Shifts are whole millimetres added to the origin, so the shifted row expects every character
    // 3 mm left and 12 mm down.
    QList<Landing> landings =
        expectedLandings(formType, TestPageValues(options, settings.MegbOrszkodeltolas),
                         run.origin() + QPointF(shiftX, shiftY));
    checkLandings(pages.first(), landings);
}

void TestPdfPrint::batchSheet()
{
    // Three forms to a sheet at 0, 101 and 203 mm, a fourth on the next sheet.
    const QString file = m_dir.filePath(QStringLiteral("batch.pdf"));
    PdfRun run(file);
    Settings settings;
    settings.MegbOrszkodeltolas = false;
    run.prepare(3, settings);
    const TOrderRecord order = sampleOrder(3);
    // The job is bracketed by hand so that several forms share one sheet, each drawn at its
    // vertical offset.
    QVERIFY(run.printer.BeginJob());
    PrintOrderOnPage(run.printer, order, settings, 0);
    PrintOrderOnPage(run.printer, order, settings, 101);
    PrintOrderOnPage(run.printer, order, settings, 203);
    QVERIFY(run.printer.NewPage());
    PrintOrderOnPage(run.printer, order, settings, 0);
    QVERIFY(run.printer.EndJob());

    const QList<PdfPage> pages = readPdfWords(file);
    // Two sheets: three forms on the first, the fourth after NewPage.
    QCOMPARE(pages.size(), 2);
    const FormValues values = OrderFormValues(order, settings);
    // All three offsets are checked on the same first page; nearestMiss takes the closest matching
    // word, so each form is found near its own offset.
    for (int offset : {0, 101, 203})
        checkLandings(pages.at(0), expectedLandings(3, values, run.origin(), offset));
    checkLandings(pages.at(1), expectedLandings(3, values, run.origin()));
}

void TestPdfPrint::abandonedJobWritesNothing()
{
    const QString file = m_dir.filePath(QStringLiteral("abandoned.pdf"));
    PdfRun run(file);
    Settings settings;
    run.prepare(1, settings);
    QVERIFY(run.printer.BeginJob());
    PrintOrderOnPage(run.printer, sampleOrder(1), settings, 0);
    // Aborting after drawing must leave no file at the path.
    run.printer.AbortJob();
    QVERIFY(!QFileInfo::exists(file));
    // A folder that does not exist refuses the job at its start.
    PdfRun nowhere(m_dir.filePath(QStringLiteral("missing/order.pdf")));
    nowhere.prepare(1, settings);
    QString error;
    // PrintOrder reports failure and its error names the path.
    QVERIFY(!PrintOrder(nowhere.printer, sampleOrder(1), settings, QString(), &error));
    QVERIFY(error.contains(QStringLiteral("missing/order.pdf")));
    // No job is left open after the refusal.
    QVERIFY(!nowhere.printer.jobOpen());
    // The page is still measured: choosing the printer is not refused for a file name.
    QVERIFY(nowhere.messages.shown.isEmpty());
}

QTEST_MAIN(TestPdfPrint)
#include "tst_pdfprint.moc"
