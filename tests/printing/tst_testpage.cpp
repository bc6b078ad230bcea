// The test page and the printer side of a form-type choice, on a recording printer.

#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "printing/testpage.h"
#include "settings/settings.h"

#include "formspots.h"
#include "scriptedmessages.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <tuple>

using Op = RecordingPrintSystem::Op;

namespace {

// The date every test page is given; the top date and counterfoil date in sampleTexts are this day
// written as year.month.day with dots.
const QDate Today(2010, 5, 15);

// The sample values as the test page prints them with capitals on, written out by hand.
FormValues sampleTexts()
{
    using F = FormField;
    FormValues v;
    v.set(F::TopDate, QStringLiteral("2010.05.15"));
    v.set(F::Bank, QStringLiteral("Tesztlap Bank Rt."));
    v.set(F::PersonalNumber, QStringLiteral("AP-999999"));
    v.set(F::PayerName, QStringLiteral("TESZTLAP ÁTUTALÓ BT."));
    v.set(F::PayerAccount, QStringLiteral("12345678 12345678 12345678"));
    v.set(F::BeneficiaryName1, QStringLiteral("NAGY JOGOSULT KFT."));
    // The second beneficiary line is expected to be drawn as an empty text, not left out.
    v.set(F::BeneficiaryName2, QString());
    v.set(F::Amount, QStringLiteral("111123456789"));
    v.set(F::BeneficiaryAccount, QStringLiteral("00011000 00011000 00011000"));
    v.set(F::ValueDate, QStringLiteral("20040530"));
    v.set(F::DocumentNumber, QStringLiteral("000812"));
    // The leading blank is the payer-country shift from the stored settings; with
    // MegbOrszkodeltolas off, sampleValues expects "HU" without it.
    v.set(F::PayerCountry, QStringLiteral(" HU"));
    v.set(F::LegalTitle, QStringLiteral("JGC"));
    v.set(F::PaymentSystem, QStringLiteral("00000"));
    v.set(F::BeneficiaryCountry, QStringLiteral("HU"));
    v.set(F::ReferenceMark, QStringLiteral("X"));
    v.set(F::Remittance1, QStringLiteral("TESZTNYOMTATÁS HIVSZÁM: 0"));
    v.set(F::Remittance2, QStringLiteral("123456789012345678901234567"));
    // The counterfoil names stay in mixed case even with capitals on; the "no capitals" row
    // changes only the two body names at the top.
    v.set(F::FoilPayerName, QStringLiteral("Tesztlap Átutaló Bt."));
    v.set(F::FoilBeneficiaryName1, QStringLiteral("Nagy Jogosult Kft."));
    v.set(F::FoilRemittance, QStringLiteral("TESZTNYOMTATÁS HIVSZÁM: 0"));
    v.set(F::FoilAmount, QStringLiteral("111123456789"));
    v.set(F::FoilDocumentNumber, QStringLiteral("000812"));
    v.set(F::FoilDate, QStringLiteral("2010.05.15"));
    return v;
}

// The printer, the options page's choices and the stored settings of one test.
struct Page {
    // Three printers: the first two have default metrics, and the third has empty metrics and a
    // false flag, which unusablePrinterStillPrints uses as the printer that cannot be made
    // current.
    Page()
    {
        system.printers = {{QStringLiteral("Lézer"), RecordingPrintSystem::defaultMetrics()},
                           {QStringLiteral("Tűs"), RecordingPrintSystem::defaultMetrics()},
                           {QStringLiteral("Kikapcsolt"), {}, false}};
        // The form printer's own font, which the tests check is back in force after every test
        // page, whether it succeeds or fails.
        printer.SetFontName(QStringLiteral("Courier New"));
        printer.SetFontSize(10);
        // The options pick printer index 0 and Arial 11, which is different from the form
        // printer's font so that a missed restore shows.
        options.Today = Today;
        options.PrinterName = QStringLiteral("Lézer");
        options.FontName = QStringLiteral("Arial");
        options.FontSize = 11;
    }
    RecordingPrintSystem system;
    ScriptedMessages messages;
    // Declared after system and messages, so C++ constructs both before the printer that is given
    // references to them.
    TFormPrinter printer{system, messages};
    TestPageOptions options;
    Settings settings;
};

} // namespace

// Each slot with a _data partner runs once for every row its partner adds.
class TestTestPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sampleValues_data();
    void sampleValues();
    void fontOfTheJob();
    void printerStateRestored_data();
    void printerStateRestored();
    void unusablePrinterStillPrints_data();
    void unusablePrinterStillPrints();
    void printerInstalledLater_data();
    void printerInstalledLater();
    void fineShift();
    void calibrationGrid_data();
    void calibrationGrid();
    void failureAbandonsJob();
    void applyFormTypeToPrinter_data();
    void applyFormTypeToPrinter();
    void formTypeWithoutPrinters();
};

void TestTestPage::sampleValues_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");
    QTest::addColumn<int>("shiftTop");

    // Form types 0 to 3 with no shift and no change, as the baseline for the rows below.
    for (int type = 0; type <= 3; ++type)
        QTest::addRow("type %d", type) << type << "" << 0 << 0 << 0;
    // The options shift left by 12 while the stored setting says 30; only the options' value may
    // move the texts.
    QTest::newRow("left shift not yet stored") << 1 << "" << -12 << 0 << 0;
    QTest::newRow("all shifts, laser") << 3 << "" << 7 << -3 << 5;
    // Each change row names one option or setting; sampleValues alters the expected texts only in
    // the fields that change touches.
    QTest::newRow("no capitals") << 3 << "no capitals" << 0 << 0 << 0;
    QTest::newRow("month in letters, not on the counterfoil") << 2 << "letters" << 0 << 0 << 0;
    QTest::newRow("stored payer-country shift off") << 1 << "no country shift" << 0 << 0 << 0;
}

void TestTestPage::sampleValues()
{
    QFETCH(int, formType);
    QFETCH(QString, change);
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    QFETCH(int, shiftTop);
    // A fresh Page for every row, so no call or message carries over from an earlier row.
    Page page;
    page.options.FormType = formType;
    page.options.RelShiftX = shiftX;
    page.options.RelShiftY = shiftY;
    page.options.TOPRelShiftY = shiftTop;
    // The stored shifts are not the test page's.
    page.settings.RelShiftX = 30;
    page.settings.RelShiftY = 30;
    page.settings.TOPRel2ShiftY = 30;
    FormValues expected = sampleTexts();
    if (change == QLatin1String("no capitals")) {
        page.options.UpperCase = false;
        expected.set(FormField::PayerName, QStringLiteral("Tesztlap Átutaló Bt."));
        expected.set(FormField::BeneficiaryName1, QStringLiteral("Nagy Jogosult Kft."));
    } else if (change == QLatin1String("letters")) {
        page.options.MonthInLetters = true;
        // Only the top date gets the month in letters; FoilDate keeps the dotted digits.
        expected.set(FormField::TopDate, QStringLiteral("2010.Máj.15"));
    } else if (change == QLatin1String("no country shift")) {
        // The stored setting counts here, not a check box of the page.
        page.settings.MegbOrszkodeltolas = false;
        expected.set(FormField::PayerCountry, QStringLiteral("HU"));
    }

    QString error;
    // Success means a true return with the error text left empty.
    QVERIFY(PrintTestPage(page.printer, page.options, page.settings, &error));
    QVERIFY(error.isEmpty());
    // Compared as lists, so the order of the drawn texts counts as well as their places and
    // strings.
    QCOMPARE(drawnTexts(page.system),
             expectedTexts(formType, expected, {shiftX, shiftY, shiftTop}));
    // Exactly one job is begun and ended for one test page.
    QCOMPARE(page.system.callsOf(Op::Begin).size(), 1);
    QCOMPARE(page.system.callsOf(Op::End).size(), 1);
    QVERIFY(page.messages.shown.isEmpty());
}

void TestTestPage::fontOfTheJob()
{
    Page page;
    page.options.FormType = 3;
    QVERIFY(PrintTestPage(page.printer, page.options, page.settings));
    // Inside the job: the sample font, 8 points for the top row and the counterfoil's lines.
    QList<QPair<QString, int>> fonts;
    // Only Font calls between Begin and End are collected; the font changes made before and after
    // the job are left out.
    bool inJob = false;
    for (const auto& call : page.system.calls) {
        if (call.op == Op::Begin)
            inJob = true;
        else if (call.op == Op::End)
            inJob = false;
        else if (inJob && call.op == Op::Font)
            fonts.append({call.text, call.number});
    }
    // Four font calls: each small part drops to 8 points and the size goes back to the options' 11
    // after it.
    QCOMPARE(fonts, (QList<QPair<QString, int>>{
                        {"Arial", 8}, {"Arial", 11}, {"Arial", 8}, {"Arial", 11}}));
}

void TestTestPage::printerStateRestored_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<bool>("storedFineShift");
    QTest::addColumn<int>("paper");
    // Type 2 must leave paper 9 on the printer in use, type 1 paper 40; the stored fine shift is
    // flipped between the rows.
    QTest::newRow("laser type: A4 stays for the next job") << 2 << false << 9;
    QTest::newRow("matrix type: fanfold") << 1 << true << 40;
}

void TestTestPage::printerStateRestored()
{
    QFETCH(int, formType);
    QFETCH(bool, storedFineShift);
    QFETCH(int, paper);
    Page page;
    // Makes printer 1 current before the job, so the test page's switch to the chosen printer 0
    // and the switch back can both be seen.
    page.printer.SelectPrinter(1);
    page.printer.FineShift = storedFineShift;
    page.settings.NewShift = storedFineShift;
    page.options.FormType = formType;
    page.options.PrinterName = QStringLiteral("Lézer");
    // The page's fine shift is the opposite of the stored one, so a value that is not given back
    // shows in the comparison below.
    page.options.FineShift = !storedFineShift;
    // Clears the construction-time calls, so the first SelectPrinter found is the test page's own.
    page.system.calls.clear();

    QVERIFY(PrintTestPage(page.printer, page.options, page.settings));

    // The page went to the chosen printer ...
    const auto selects = page.system.callsOf(Op::SelectPrinter);
    QVERIFY(!selects.isEmpty());
    QCOMPARE(selects.first().number, 0);
    // ... and the form printer has its own font, printer and fine shift back.
    QCOMPARE(page.printer.CurFontName, QStringLiteral("Courier New"));
    QCOMPARE(page.printer.CurFontSize, 10);
    QCOMPARE(page.system.fontName, QStringLiteral("Courier New"));
    QCOMPARE(page.system.fontSize, 10);
    // Both the form printer and the print system must be back at index 1.
    QCOMPARE(page.printer.PrinterIndex, 1);
    QCOMPARE(page.system.current, 1);
    QCOMPARE(page.printer.FineShift, storedFineShift);
    // The form type of the test page stays until the next form-type choice.
    QCOMPARE(page.printer.LaserForm, formType > 1);
    // The paper of the page's form type ends up on the printer in use, not on the chosen one.
    QCOMPARE(page.system.printers.at(1).paper, paper);
    QVERIFY(!page.printer.jobOpen());
}

void TestTestPage::unusablePrinterStillPrints_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("cannot be made current") << "Kikapcsolt";
    QTest::newRow("no longer installed") << "Régi";
}

void TestTestPage::unusablePrinterStillPrints()
{
    QFETCH(QString, chosen);
    Page page;
    page.options.PrinterName = chosen;
    // An unusable choice is not a failure: the page is still printed and true returned.
    QVERIFY(PrintTestPage(page.printer, page.options, page.settings));
    // Exactly one message is shown, and it begins with the printer-unusable text.
    QCOMPARE(page.messages.shown.size(), 1);
    QVERIFY(page.messages.shown.first().text.startsWith(
        QStringLiteral("HIBA! A kiválasztott nyomtató nem használható.")));
    // The job still ends once, and afterwards printer 0 is current.
    QCOMPARE(page.system.callsOf(Op::End).size(), 1);
    QCOMPARE(page.system.current, 0);
}

void TestTestPage::fineShift()
{
    Page page;
    page.options.FormType = 3;
    page.options.FineShift = true;
    QVERIFY(PrintTestPage(page.printer, page.options, page.settings));
    // From the payer account's tenth box on, every box is one pixel wider.
    const QList<ExpectedText> texts = drawnTexts(page.system);
    // At 20 pixels a millimetre from the field's 54 mm, the eighth box at 40 mm lies unshifted at
    // 1880 px, 440 px down.
    QVERIFY(texts.contains(ExpectedText{(54 + 40) * 20, 22 * 20, QStringLiteral("8")}));
    // The tenth box, the second group's first digit after the blank in box nine, lies 10 pixels
    // on: 104 × 20 + 10 = 2090.
    QVERIFY(texts.contains(ExpectedText{(54 + 50) * 20 + 10, 22 * 20, QStringLiteral("1")}));
    // The eleventh box is 11 pixels on: 109 × 20 + 11 = 2191, so the extra pixels add up box by
    // box.
    QVERIFY(texts.contains(ExpectedText{(54 + 55) * 20 + 11, 22 * 20, QStringLiteral("2")}));
    // The page's fine shift does not stay set on the form printer after the job.
    QVERIFY(!page.printer.FineShift);
}

void TestTestPage::calibrationGrid_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("formType");
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");

    // With the grid off, only the sample may be drawn; the two grid rows test a matrix form and a
    // shifted laser form.
    QTest::newRow("without the grid") << false << 1 << 0 << 0;
    QTest::newRow("matrix form") << true << 1 << 0 << 0;
    QTest::newRow("laser form, shifted") << true << 2 << -3 << 7;
}

void TestTestPage::calibrationGrid()
{
    QFETCH(bool, grid);
    QFETCH(int, formType);
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    Page page;
    page.options.Grid = grid;
    page.options.FormType = formType;
    page.options.RelShiftX = shiftX;
    page.options.RelShiftY = shiftY;
    QVERIFY(PrintTestPage(page.printer, page.options, page.settings));

    // The sample stands as without the grid; what follows it is the grid's.
    const QList<ExpectedText> sample =
        expectedTexts(formType, TestPageValues(page.options, page.settings.MegbOrszkodeltolas),
                      {shiftX, shiftY, 0});
    const QList<ExpectedText> texts = drawnTexts(page.system);
    // The sample comes first and is unchanged by the grid.
    QCOMPARE(texts.mid(0, sample.size()), sample);
    const QList<RecordingPrintSystem::Call> lines = page.system.callsOf(Op::Line);
    if (!grid) {
        // Without the grid, nothing is drawn after the sample and no line at all is drawn.
        QCOMPARE(texts.size(), sample.size());
        QVERIFY(lines.isEmpty());
        return;
    }

    // 20 pixels a millimetre over 200 x 250 mm: a line every 100 pixels across the whole
    // area, a number every 200 pixels along the top and the left edge.
    QList<int> across, down, expectedAcross, expectedDown;
    std::set<std::tuple<int, int, int, int>> boxEdges;
    for (const auto& line : lines) {
        // Vertical lines over the full 0 to 5000 px height go to across, horizontal ones over the
        // full 0 to 4000 px width go to down, and every other line is taken as a box edge.
        if (line.x == line.x2 && line.y == 0 && line.y2 == 5000)
            across.append(line.x);
        else if (line.y == line.y2 && line.x == 0 && line.x2 == 4000)
            down.append(line.y);
        else
            boxEdges.insert({line.x, line.y, line.x2, line.y2});
    }
    // 0 to 4000 in steps of 100 gives 41 vertical lines, both edges included; 0 to 5000 gives 51
    // horizontal lines.
    for (int px = 0; px <= 4000; px += 100)
        expectedAcross.append(px);
    for (int px = 0; px <= 5000; px += 100)
        expectedDown.append(px);
    QCOMPARE(across, expectedAcross);
    QCOMPARE(down, expectedDown);

    QList<ExpectedText> numbers;
    // Numbers every 10 mm, that is 200 px: 20 along the top at y 0, then 25 down the left at x 0.
    // No number stands at 0.
    for (int mm = 10; mm <= 200; mm += 10)
        numbers.append({mm * 20, 0, QString::number(mm)});
    for (int mm = 10; mm <= 250; mm += 10)
        numbers.append({0, mm * 20, QString::number(mm)});
    // The grid's texts follow the sample in this order, top numbers first.
    QCOMPARE(texts.mid(sample.size()), numbers);
    // The numbers are small, and the sample's size is in force again after them.
    QList<int> sizesInJob;
    bool inJob = false;
    for (const auto& call : page.system.calls) {
        // True from Begin on and until End, so calls after the job are not counted.
        inJob = call.op == Op::Begin || (inJob && call.op != Op::End);
        if (inJob && call.op == Op::Font)
            sizesInJob.append(call.number);
    }
    // The last two sizes in the job are the 6-point numbers and then the sample's 11.
    QCOMPARE(sizesInJob.mid(sizesInJob.size() - 2), (QList<int>{6, 11}));

    // Every box of the form outlined where its characters stand: the first character of the
    // payer's name in the box one cell right of the field's position.
    const std::vector<FormBox> boxes = FormBoxes(TestPagePlacement(page.options));
    QVERIFY(!boxes.empty());
    // The int conversion truncates, matching whole pixels for the box millimetres.
    auto px = [](double mm) { return int(mm * 20); };
    for (const FormBox& box : boxes) {
        const QRectF& r = box.mm;
        // Each box must have four edges, each drawn in a fixed direction going round from the top
        // left: top left to right, right side down, bottom right to left, left side up. An edge
        // drawn the other way does not match.
        QVERIFY(boxEdges.contains({px(r.left()), px(r.top()), px(r.right()), px(r.top())}));
        QVERIFY(boxEdges.contains({px(r.right()), px(r.top()), px(r.right()), px(r.bottom())}));
        QVERIFY(boxEdges.contains({px(r.right()), px(r.bottom()), px(r.left()), px(r.bottom())}));
        QVERIFY(boxEdges.contains({px(r.left()), px(r.bottom()), px(r.left()), px(r.top())}));
    }
    // Laser types put the body 50 mm to the right.
    const int bodyX = shiftX + (formType > 1 ? 50 : 0);
    // For the shifted laser row, bodyX is −3 + 50 = 47, so the box is 5 × 5 mm at (56, 21); for
    // the matrix row it is at (9, 14).
    const QRectF firstPayerBox(bodyX + 4 + 5, shiftY + 14, 5, 5);
    QVERIFY(std::any_of(boxes.begin(), boxes.end(), [&](const FormBox& b) {
        return b.field == FormField::PayerName && b.mm == firstPayerBox;
    }));
}

void TestTestPage::failureAbandonsJob()
{
    Page page;
    page.options.FormType = 3;
    // Makes the recording system fail every drawn text, so the job fails after it has begun.
    page.system.failOn(Op::Text);
    QString error;
    // The failure is returned as false, with the system's own error text passed on.
    QVERIFY(!PrintTestPage(page.printer, page.options, page.settings, &error));
    QCOMPARE(error, page.system.errorString());
    // A failed job is aborted once and never ended, and the form printer's font is given back all
    // the same.
    QCOMPARE(page.system.callsOf(Op::Abort).size(), 1);
    QCOMPARE(page.system.callsOf(Op::End).size(), 0);
    QVERIFY(!page.printer.jobOpen());
    QCOMPARE(page.printer.CurFontName, QStringLiteral("Courier New"));
    QCOMPARE(page.printer.CurFontSize, 10);

    // A failure before any job exists still returns false, and the font is still restored.
    page.system.failOn(Op::Begin);
    QVERIFY(!PrintTestPage(page.printer, page.options, page.settings, &error));
    QCOMPARE(page.printer.CurFontSize, 10);
    QVERIFY(!page.printer.jobOpen());
}

void TestTestPage::applyFormTypeToPrinter_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<bool>("laser");
    QTest::addColumn<int>("paper");
    // Types 0 and 1 give the non-laser form with paper 40; types 2 and 3 give the laser form with
    // paper 9.
    QTest::newRow("0") << 0 << false << 40;
    QTest::newRow("1") << 1 << false << 40;
    QTest::newRow("2") << 2 << true << 9;
    QTest::newRow("3") << 3 << true << 9;
}

void TestTestPage::applyFormTypeToPrinter()
{
    QFETCH(int, formType);
    QFETCH(bool, laser);
    QFETCH(int, paper);
    // Each NewShift value gets a fresh Page, and FineShift must follow the stored setting, not the
    // form type.
    for (bool newShift : {false, true}) {
        Page page;
        page.printer.SelectPrinter(1);
        page.settings.NewShift = newShift;
        ApplyFormTypeToPrinter(page.printer, formType, page.settings);
        QCOMPARE(page.printer.LaserForm, laser);
        QCOMPARE(page.printer.FineShift, newShift);
        // The choice keeps printer 1 current and sets the paper on it.
        QCOMPARE(page.system.current, 1);
        QCOMPARE(page.system.printers.at(1).paper, paper);
    }
}

void TestTestPage::printerInstalledLater_data()
{
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<int>("at"); // where "Új" goes in the list
    QTest::addColumn<QString>("paperOn");

    // The printer in use is Tűs; Lézer and Tűs are stored as the printer in turn.
    QTest::newRow("installed before the printer in use") << "" << 0 << "Tűs";
    // With Tűs stored, "Új" lands between Lézer and Tűs, and Tűs still gets the paper.
    QTest::newRow("installed before the stored printer") << "Tűs" << 1 << "Tűs";
    // When the stored printer is the one newly installed, at the end of the list, it becomes
    // current and gets the paper.
    QTest::newRow("the stored printer installed") << "Új" << 3 << "Új";
}

void TestTestPage::printerInstalledLater()
{
    QFETCH(QString, defaultPrinter);
    QFETCH(int, at);
    QFETCH(QString, paperOn);
    Page page;
    // Tűs is made current while it still has index 1, before the install shifts the list.
    page.printer.SelectPrinter(1);
    page.settings.DefaultPrinter = defaultPrinter;
    page.system.installPrinter(at, {QStringLiteral("Új"), RecordingPrintSystem::defaultMetrics()});
    // Clears every paper, so the only paper found afterwards is the one this choice sets.
    for (auto& p : page.system.printers)
        p.paper = 0;

    ApplyFormTypeToPrinter(page.printer, 2, page.settings);
    // The target is looked up by name after the install, as the indexes may have moved.
    const int target = int(page.system.printerNames().indexOf(paperOn));
    QCOMPARE(page.system.current, target);
    QCOMPARE(page.printer.PrinterIndex, target);
    QCOMPARE(page.system.printers.at(target).paper, 9);
    QVERIFY(page.messages.shown.isEmpty());

    // The test page goes to the printer chosen on the options page, by its name, and the
    // printer in use is given back by its name.
    page.system.installPrinter(0, {QStringLiteral("Legújabb"), {}, false});
    page.options.PrinterName = QStringLiteral("Lézer");
    page.system.calls.clear();
    QVERIFY(PrintTestPage(page.printer, page.options, page.settings));
    // The first selection goes to Lézer's index after the latest install.
    QCOMPARE(page.system.callsOf(Op::SelectPrinter).at(0).number,
             page.system.printerNames().indexOf(QStringLiteral("Lézer")));
    // The printer in use is Tűs or "Új", found again by name.
    QCOMPARE(page.system.printerNames().at(page.system.current), paperOn);
    QVERIFY(page.messages.shown.isEmpty());
}

void TestTestPage::formTypeWithoutPrinters()
{
    RecordingPrintSystem system;
    system.printers.clear();
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    Settings settings;
    settings.NewShift = true;
    // With no printer at all, the form type is still stored on the form printer and no message is
    // shown.
    ApplyFormTypeToPrinter(printer, 2, settings);
    QVERIFY(printer.LaserForm);
    QVERIFY(printer.FineShift);
    QVERIFY(messages.shown.isEmpty());

    // A printer installed while the program runs gets the paper at the next choice.
    system.installPrinter(0, {QStringLiteral("Új"), RecordingPrintSystem::defaultMetrics()});
    // The next choice reads the printer list afresh: the new printer is index 0 and gets paper 9.
    ApplyFormTypeToPrinter(printer, 2, settings);
    QCOMPARE(printer.Printers, QStringList{QStringLiteral("Új")});
    QCOMPARE(printer.PrinterIndex, 0);
    // 200 mm is the width of the default metrics, the same as the grid area of calibrationGrid.
    QCOMPARE(printer.HorzSizeMm, 200);
    QCOMPARE(system.printers.at(0).paper, 9);
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestTestPage)
#include "tst_testpage.moc"
