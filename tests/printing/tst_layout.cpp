// The form layouts: the texts of the boxed fields, the date renderings, every field of every
// form type on a recording printer, calibration shifts, fonts, and the print job of an order.

#include "banking/account.h"
#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "store/orderrecord.h"

#include "formspots.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QPoint>
#include <QTest>

#include <algorithm>

#include <limits>

using Op = RecordingPrintSystem::Op;

// Tests the layout of paper transfer-order forms in two ways: the pure functions that turn order
// fields into the text of fixed-width boxed cells, and full forms printed through a TFormPrinter
// onto a RecordingPrintSystem, whose recorded calls are compared with hand-written expectations.
// standardOrder and standardTexts form a matched pair: the order record, and the texts the default
// Settings should produce from it. Bench gives each drawing test a printer whose job is already
// open and whose call log is empty, so only the test's own calls are checked. The print-job tests
// use a TempProgramFolder settings file to check the printed-sheet counter and how the job is
// opened and closed.
Q_DECLARE_METATYPE(FormPlacement)

namespace {

// The font size Bench sets, and the size the layout tests expect the printer to return to once a
// form is drawn.
const int PrintSize = 11;

// Every field is filled so that each form type has something to draw in each of its boxes. The
// beneficiary name has 32 letters, so it spills onto the second name line. KozlHIVSZ and VIBER are
// true, so the reference and VIBER marks appear.
TOrderRecord standardOrder(int formType)
{
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2010.05.15");
    o.Atut_Bankja = QStringLiteral("OTP Bank Nyrt.");
    o.Atut_Nev = QStringLiteral("Kiss Péter");
    o.Atut_SzlaSz = QStringLiteral("1177300200000000");
    o.Atut_SzemSzam = QStringLiteral("AP-123456");
    o.Jogos_nev = QStringLiteral("Nagy és Társai Kereskedelmi Kft.");
    o.Jogos_SzlaSz = QStringLiteral("117730020000000012345678");
    o.OSSZEG = QStringLiteral("5490");
    o.ErtekNap = QStringLiteral("2010.05.20");
    o.BizonylatSz = QStringLiteral("12");
    o.KozlHIVSZ = true;
    o.Kozlemeny = QStringLiteral("Számla 2010/17");
    o.Kozl2 = QStringLiteral("május havi díj");
    o.AtutTipus = quint8(formType);
    o.AtutOrszK = QStringLiteral("HU");
    o.JogosOrszK = QStringLiteral("H");
    o.JogcKod = QStringLiteral("1");
    o.VIBER = true;
    o.FizRendszer = QStringLiteral("GIRO");
    return o;
}

// The standard order as the default settings have it printed, written out by hand.
FormValues standardTexts()
{
    using F = FormField;
    // Each value is derived from standardOrder under default Settings. The 16-digit payer account
    // is left-aligned in 8-digit groups with a trailing blank, the amount is zero-filled to 12
    // cells, and the document number is right-aligned in 6 cells. The payer country is shifted one
    // cell right. The 32-letter beneficiary name is cut at 27 letters, and the remaining " KFT."
    // goes on the second line.
    FormValues v;
    v.set(F::TopDate, QStringLiteral("2010.05.15"));
    v.set(F::Bank, QStringLiteral("OTP Bank Nyrt."));
    v.set(F::PersonalNumber, QStringLiteral("AP-123456"));
    v.set(F::PayerName, QStringLiteral("KISS PÉTER"));
    v.set(F::PayerAccount, QStringLiteral("11773002 00000000 "));
    v.set(F::BeneficiaryName1, QStringLiteral("NAGY ÉS TÁRSAI KERESKEDELMI"));
    v.set(F::BeneficiaryName2, QStringLiteral(" KFT."));
    v.set(F::ViberMark, QStringLiteral("X"));
    v.set(F::Amount, QStringLiteral("000000005490"));
    v.set(F::BeneficiaryAccount, QStringLiteral("11773002 00000000 12345678"));
    v.set(F::ValueDate, QStringLiteral("20100520"));
    v.set(F::DocumentNumber, QStringLiteral("    12"));
    v.set(F::PayerCountry, QStringLiteral(" HU"));
    v.set(F::LegalTitle, QStringLiteral("  1"));
    v.set(F::PaymentSystem, QStringLiteral("GIRO"));
    v.set(F::BeneficiaryCountry, QStringLiteral(" H"));
    v.set(F::ReferenceMark, QStringLiteral("X"));
    v.set(F::Remittance1, QStringLiteral("SZÁMLA 2010/17"));
    v.set(F::Remittance2, QStringLiteral("MÁJUS HAVI DÍJ"));
    v.set(F::FoilPayerName, QStringLiteral("KISS PÉTER"));
    v.set(F::FoilPayerAccount, QStringLiteral("11773002-00000000"));
    v.set(F::FoilBeneficiaryName1, QStringLiteral("NAGY ÉS TÁRSAI KERESKEDELMI"));
    v.set(F::FoilBeneficiaryName2, QStringLiteral(" KFT."));
    v.set(F::FoilBeneficiaryAccount, QStringLiteral("11773002-00000000-12345678"));
    v.set(F::FoilRemittance, QStringLiteral("SZÁMLA 2010/17"));
    v.set(F::FoilAmount, QStringLiteral("000000005490"));
    v.set(F::FoilDocumentNumber, QStringLiteral("    12"));
    v.set(F::FoilDate, QStringLiteral("2010.05.15"));
    return v;
}

// Collects the size passed in each recorded Font call, in the order the printer made the calls, so
// the tests can check both which sizes were set and in what order.
QList<int> fontSizes(const RecordingPrintSystem& system)
{
    QList<int> sizes;
    for (const auto& call : system.callsOf(Op::Font))
        sizes.append(call.number);
    return sizes;
}

// A form printer on a 20 pixels per millimetre device, in a job, at the print size.
struct Bench {
    // Sets a font and opens the job here, then clears the log, so a test sees only the calls its
    // own drawing makes.
    Bench()
    {
        printer.SetFontName(QStringLiteral("system"));
        printer.SetFontSize(PrintSize);
        printer.BeginJob();
        system.calls.clear();
    }
    // system and messages are declared before printer, so both are constructed before the printer
    // that takes them by reference, and are destroyed after it.
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer{system, messages};
};

// Compares every field that standardOrder sets, plus NyomtPld and NyomtUtolso. This shows whether
// printing wrote anything back into the record.
bool sameOrder(const TOrderRecord& a, const TOrderRecord& b)
{
    return a.MegbizKelt == b.MegbizKelt && a.Atut_Bankja == b.Atut_Bankja &&
           a.Atut_Nev == b.Atut_Nev && a.Atut_SzlaSz == b.Atut_SzlaSz &&
           a.Atut_SzemSzam == b.Atut_SzemSzam && a.Jogos_nev == b.Jogos_nev &&
           a.Jogos_SzlaSz == b.Jogos_SzlaSz && a.OSSZEG == b.OSSZEG && a.ErtekNap == b.ErtekNap &&
           a.BizonylatSz == b.BizonylatSz && a.KozlHIVSZ == b.KozlHIVSZ &&
           a.Kozlemeny == b.Kozlemeny && a.Kozl2 == b.Kozl2 && a.NyomtPld == b.NyomtPld &&
           a.NyomtUtolso == b.NyomtUtolso && a.AtutTipus == b.AtutTipus &&
           a.AtutOrszK == b.AtutOrszK && a.JogosOrszK == b.JogosOrszK && a.JogcKod == b.JogcKod &&
           a.VIBER == b.VIBER && a.FizRendszer == b.FizRendszer;
}

// Reads the sheet counter kept under Main/AUNyomtatva. It yields 0 when the file or the key is
// missing, so "nothing counted" and "no file written" read the same.
int printedSheets(const QString& settingsFile)
{
    IniFile ini;
    ini.load(settingsFile);
    return ini.readInteger(QStringLiteral("Main"), QStringLiteral("AUNyomtatva"), 0);
}

} // namespace

// Each *_data slot supplies rows for the test slot of the same name, which fetches its columns
// with QFETCH.
class TestLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accountCellText_data();
    void accountCellText();
    void hyphenatedAccount_data();
    void hyphenatedAccount();
    void amountCellText_data();
    void amountCellText();
    void documentCellText_data();
    void documentCellText();
    void codeTexts();
    void dateInLetters_data();
    void dateInLetters();
    void dateDigits();
    void capitals_data();
    void capitals();

    void everyField_data();
    void everyField();
    void shifts_data();
    void shifts();
    void boxesWhereCharactersStand_data();
    void boxesWhereCharactersStand();
    void placementExamples();
    void placementBeyondAnInt_data();
    void placementBeyondAnInt();
    void orderValues_data();
    void orderValues();
    void storedOrderUnchanged();

    void printOrderJob();
    void printOrderFailure_data();
    void printOrderFailure();
    void printOrderOnPageLeavesJobOpen();
};

void TestLayout::accountCellText_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("cells");

    const QString a16 = QStringLiteral("1177300200000000");
    const QString a24 = QStringLiteral("117730020000000012345678");
    // 24 digits fill all 26 cells: three groups of eight with a blank between each pair, so
    // alignment changes nothing.
    QTest::newRow("24 digits, left") << a24 << false << "11773002 00000000 12345678";
    QTest::newRow("24 digits, right") << a24 << true << "11773002 00000000 12345678";
    // Left alignment groups from the first digit, and each full group is followed by a blank.
    QTest::newRow("16 digits, left: a blank after") << a16 << false << "11773002 00000000 ";
    // Right alignment groups from the last digit, so the padding of blanks comes first. Here that
    // is 26 − 16 digits − 1 separator = 9 blanks.
    QTest::newRow("16 digits, right: last digit in cell 26")
        << a16 << true << "         11773002 00000000";
    // Grouping counts from the right: "34567890" fills the last group and "12" the one before it,
    // with 15 leading blanks to reach 26 cells.
    QTest::newRow("10 digits, right") << "1234567890" << true << "               12 34567890";
    QTest::newRow("10 digits, left") << "1234567890" << false << "12345678 90 ";
    // With no digits, left alignment still gives the two separator blanks, while right alignment
    // pads all 26 cells.
    QTest::newRow("empty, left") << "" << false << "  ";
    QTest::newRow("empty, right") << "" << true << QString(26, QLatin1Char(' '));
}

void TestLayout::accountCellText()
{
    QFETCH(QString, account);
    QFETCH(bool, right);
    QFETCH(QString, cells);
    QCOMPARE(AccountCellText(account, right), cells);
}

void TestLayout::hyphenatedAccount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("shown");
    QTest::newRow("24 digits") << "117730020000000012345678"
                               << "11773002-00000000-12345678";
    QTest::newRow("16 digits") << "1177300200000000"
                               << "11773002-00000000";
    QTest::newRow("one group") << "11773002"
                               << "11773002";
    // A trailing group shorter than eight digits still gets its hyphen.
    QTest::newRow("ragged end") << "1177300290"
                                << "11773002-90";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLayout::hyphenatedAccount()
{
    QFETCH(QString, account);
    QFETCH(QString, shown);
    QCOMPARE(accountDisplay(account), shown);
}

void TestLayout::amountCellText_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<QString>("cells");
    // The amount always takes 12 cells. The flag only decides whether the padding is zeros or
    // blanks.
    QTest::newRow("zeros") << "5490" << true << "000000005490";
    QTest::newRow("blanks") << "5490" << false << "        5490";
    // An amount that already fills the 12 cells passes through unpadded.
    QTest::newRow("twelve digits unchanged") << "123456789012" << true << "123456789012";
    QTest::newRow("eleven digits") << "12345678901" << false << " 12345678901";
    // An empty amount with zeros becomes twelve zeros rather than staying empty.
    QTest::newRow("empty with zeros") << "" << true << "000000000000";
}

void TestLayout::amountCellText()
{
    QFETCH(QString, amount);
    QFETCH(bool, zeros);
    QFETCH(QString, cells);
    QCOMPARE(AmountCellText(amount, zeros), cells);
}

void TestLayout::documentCellText_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("cells");
    // The number is right-aligned in 6 cells, so "12" gets four leading blanks.
    QTest::newRow("two digits: last two of six") << "12"
                                                 << "    12";
    QTest::newRow("five digits") << "12345"
                                 << " 12345";
    QTest::newRow("six digits as they are") << "000812"
                                            << "000812";
    // A number longer than the six cells is neither cut nor padded.
    QTest::newRow("eight as they are") << "12345678"
                                       << "12345678";
    QTest::newRow("empty") << ""
                           << "      ";
}

void TestLayout::documentCellText()
{
    QFETCH(QString, number);
    QFETCH(QString, cells);
    QCOMPARE(DocumentCellText(number), cells);
}

void TestLayout::codeTexts()
{
    // Payer country: one letter in cell 2, or in cell 3 when shifted; two letters in cells
    // 1-2, or 2-3 when shifted.
    QCOMPARE(PayerCountryText(QStringLiteral("H"), true), QStringLiteral("  H"));
    QCOMPARE(PayerCountryText(QStringLiteral("HU"), true), QStringLiteral(" HU"));
    QCOMPARE(PayerCountryText(QStringLiteral("H"), false), QStringLiteral(" H"));
    QCOMPARE(PayerCountryText(QStringLiteral("HU"), false), QStringLiteral("HU"));
    QCOMPARE(BeneficiaryCountryText(QStringLiteral("H")), QStringLiteral(" H"));
    QCOMPARE(BeneficiaryCountryText(QStringLiteral("DE")), QStringLiteral("DE"));
    // Legal title right-aligned in three cells.
    QCOMPARE(LegalTitleText(QStringLiteral("1")), QStringLiteral("  1"));
    QCOMPARE(LegalTitleText(QStringLiteral("12")), QStringLiteral(" 12"));
    QCOMPARE(LegalTitleText(QStringLiteral("123")), QStringLiteral("123"));
    // An empty legal title stays empty instead of being padded to three cells.
    QCOMPARE(LegalTitleText(QString()), QString());
}

void TestLayout::dateInLetters_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("shown");
    // Only a year.month.day form with a month from 1 to 12 gets the month name. Any other input
    // comes back exactly as given.
    QTest::newRow("full date") << "2007.05.15"
                               << "2007.Máj.15";
    QTest::newRow("one-digit month and day") << "2010.1.5"
                                             << "2010.Jan.5";
    QTest::newRow("one-digit month") << "2010.3.15"
                                     << "2010.Marc.15";
    QTest::newRow("one-digit day") << "2010.04.1"
                                   << "2010.Ápr.1";
    QTest::newRow("February") << "2011.02.28"
                              << "2011.Feb.28";
    QTest::newRow("June") << "2011.06.01"
                          << "2011.Jún.01";
    QTest::newRow("July") << "2011.07.01"
                          << "2011.Júl.01";
    QTest::newRow("August") << "2011.08.01"
                            << "2011.Aug.01";
    QTest::newRow("September") << "2011.09.01"
                               << "2011.Szept.01";
    QTest::newRow("October") << "2011.10.01"
                             << "2011.Okt.01";
    QTest::newRow("November") << "2011.11.01"
                              << "2011.Nov.01";
    // Surrounding blanks and one trailing separator are removed before parsing, and the month name
    // is put in place of the month.
    QTest::newRow("December, blanks and final separator") << "  2010.12.24.  "
                                                          << "2010.Dec.24";
    QTest::newRow("control characters around") << "\t2010.05.15\r\n"
                                               << "2010.Máj.15";
    // With no day, the separator after the month name is kept: "09" becomes "Szept.".
    QTest::newRow("year and month only") << "2010.09"
                                         << "2010.Szept.";
    QTest::newRow("year and one-digit month") << "2010.3"
                                              << "2010.Marc.";
    // Month 13 is not turned into a name, and the whole text is returned as given.
    QTest::newRow("no such month") << "2010.13.01"
                                   << "2010.13.01";
    QTest::newRow("month zero") << "2010.00.15"
                                << "2010.00.15";
    QTest::newRow("day first") << "15.05.2010"
                               << "15.05.2010";
    QTest::newRow("other separator") << "2010-05-15"
                                     << "2010-05-15";
    QTest::newRow("month not a number") << "2010.1a.05"
                                        << "2010.1a.05";
    QTest::newRow("too short") << "2010"
                               << "2010";
    QTest::newRow("too long") << "2010.05.150"
                              << "2010.05.150";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLayout::dateInLetters()
{
    QFETCH(QString, date);
    QFETCH(QString, shown);
    QCOMPARE(DateInLetters(date), shown);
}

void TestLayout::dateDigits()
{
    QCOMPARE(DateDigits(QStringLiteral("2007.05.15")), QStringLiteral("20070515"));
    // Only the separators are dropped. One-digit parts are not zero-padded, so "2007.5." gives
    // five digits.
    QCOMPARE(DateDigits(QStringLiteral("2007.5.")), QStringLiteral("20075"));
    QCOMPARE(DateDigits(QString()), QString());
}

void TestLayout::capitals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("capitals");
    QTest::newRow("accented Hungarian letters")
        << "árvíztűrő tükörfúrógép" << 27 << "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP";
    // The text is put in capitals first and then cut to 27 letters. The overflow of "TÜKÖRFÚRÓGÉP"
    // is lost from its end.
    QTest::newRow("kept to the capacity")
        << "Kovács Árvíztűrő Tükörfúrógép" << 27 << "KOVÁCS ÁRVÍZTŰRŐ TÜKÖRFÚRÓG";
    // "ß" becomes "SS" in capitals, so "STRASSE" has 7 letters and the cut to 6 gives "STRASS".
    // The cut is made after the capitals are formed.
    QTest::newRow("a letter that grows") << "Straße" << 6 << "STRASS";
}

void TestLayout::capitals()
{
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(QString, capitals);
    QCOMPARE(PrintCapitals(text, capacity), capitals);
}

void TestLayout::everyField_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<QList<int>>("sizes");
    // Matrix forms are expected to set two fonts: 8 points and then the print size. Inkjet/laser
    // forms set 8 and the print size twice, for two passes.
    const QList<int> matrix{8, PrintSize};
    const QList<int> laser{8, PrintSize, 8, PrintSize};
    QTest::newRow("0: 2010, matrix") << 0 << matrix;
    QTest::newRow("1: old, matrix") << 1 << matrix;
    QTest::newRow("2: 2010, inkjet/laser") << 2 << laser;
    QTest::newRow("3: old, inkjet/laser") << 3 << laser;
    // Form types beyond 3 are expected to print exactly like a matrix form: same texts and the
    // same two font changes.
    QTest::newRow("4: out of range") << 4 << matrix;
    QTest::newRow("255: out of range") << 255 << matrix;
}

void TestLayout::everyField()
{
    QFETCH(int, formType);
    QFETCH(QList<int>, sizes);
    Bench b;
    Settings settings;
    // The last argument is the sheet offset. 0 places the form at the top of the sheet.
    PrintOrderOnPage(b.printer, standardOrder(formType), settings, 0);

    QCOMPARE(drawnTexts(b.system), expectedTexts(formType, standardTexts()));
    // 8 points for the top row and the counterfoil's lines, the print size otherwise and
    // again at the end.
    QCOMPARE(fontSizes(b.system), sizes);
    // Both the printer's own record and the device must end at the print size, so the next drawing
    // is not left at 8 points.
    QCOMPARE(b.printer.CurFontSize, PrintSize);
    QCOMPARE(b.system.fontSize, PrintSize);
    QVERIFY(!b.printer.hasError());
}

void TestLayout::boxesWhereCharactersStand_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("offset");
    // One row per form type with no shift and no offset. Two more rows follow with shifts and an
    // offset.
    for (int type = 0; type <= 3; ++type)
        QTest::addRow("type %d", type) << type << 0 << 0;
    QTest::newRow("type 3, shifted, third slot of a sheet") << 3 << 7 << 203;
    QTest::newRow("type 0, shifted up and left") << 0 << -9 << 0;
}

void TestLayout::boxesWhereCharactersStand()
{
    QFETCH(int, formType);
    QFETCH(int, shift);
    QFETCH(int, offset);
    // Every field filled to the last of its places.
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2010.09.15"); // 2010.Szept.15 in letters
    o.Atut_Bankja = QString(30, QLatin1Char('B'));
    o.Atut_Nev = QString(27, QLatin1Char('N'));
    o.Atut_SzlaSz = QString(24, QLatin1Char('1'));
    o.Atut_SzemSzam = QString(15, QLatin1Char('S'));
    o.Jogos_nev = QString(32, QLatin1Char('J'));
    o.Jogos_SzlaSz = QString(24, QLatin1Char('2'));
    o.OSSZEG = QString(12, QLatin1Char('9'));
    o.ErtekNap = QStringLiteral("2010.09.20");
    o.BizonylatSz = QString(6, QLatin1Char('7'));
    o.KozlHIVSZ = true;
    o.Kozlemeny = QString(25, QLatin1Char('K'));
    o.Kozl2 = QString(27, QLatin1Char('M'));
    o.AtutTipus = quint8(formType);
    o.AtutOrszK = QStringLiteral("HU");
    o.JogosOrszK = QStringLiteral("HU");
    o.JogcKod = QStringLiteral("ABC");
    o.VIBER = true;
    o.FizRendszer = QString(5, QLatin1Char('G'));
    Settings settings;
    settings.UjDatumBetuvel = true;
    settings.MegbOrszkodeltolas = true;
    settings.RelShiftX = shift;
    settings.RelShiftY = shift;
    settings.TOPRel2ShiftY = shift;
    Bench b;
    PrintOrderOnPage(b.printer, o, settings, offset);

    // Each character of a box row, and each text run, stands at the top-left corner of a box
    // of its own; no box is left over.
    QList<QPoint> characters, boxCorners;
    // Each drawn text contributes one point: the device-pixel corner where it was drawn.
    for (const ExpectedText& t : drawnTexts(b.system))
        characters.append(QPoint(t.x, t.y));
    // The box corners are given in millimetres. They are multiplied by 20 to match Bench's device,
    // then rounded to pixels.
    for (const FormBox& box : FormBoxes(OrderPlacement(o, settings, offset)))
        boxCorners.append((box.mm.topLeft() * 20).toPoint());
    // Sorting both lists row by row and then left to right ignores the order of drawing. Since
    // duplicates stay in, the lists are equal only if characters and boxes pair up one to one.
    auto byPlace = [](const QPoint& a, const QPoint& b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    };
    std::sort(characters.begin(), characters.end(), byPlace);
    std::sort(boxCorners.begin(), boxCorners.end(), byPlace);
    QCOMPARE(characters, boxCorners);
}

void TestLayout::shifts_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<int>("relShiftX");
    QTest::addColumn<int>("relShiftY");
    QTest::addColumn<int>("topShift");
    QTest::addColumn<int>("offset");
    for (int type = 0; type <= 3; ++type) {
        // Each type is tried with small positive shifts at offset 101, with large negative shifts,
        // and at offset 203 with no shift.
        QTest::addRow("type %d, second slot of a sheet", type) << type << 2 << 3 << 5 << 101;
        QTest::addRow("type %d, far up and left", type) << type << -35 << -35 << -35 << 0;
        QTest::addRow("type %d, third slot", type) << type << 0 << 0 << 0 << 203;
    }
}

void TestLayout::shifts()
{
    QFETCH(int, formType);
    QFETCH(int, relShiftX);
    QFETCH(int, relShiftY);
    QFETCH(int, topShift);
    QFETCH(int, offset);
    Bench b;
    Settings settings;
    settings.RelShiftX = relShiftX;
    settings.RelShiftY = relShiftY;
    settings.TOPRel2ShiftY = topShift;
    // The expected texts get the X shift as is, the Y shift plus the sheet offset (for example 3 +
    // 101 = 104 on the first row), and the top-row shift on its own.
    PrintOrderOnPage(b.printer, standardOrder(formType), settings, offset);
    // Everything moves by the shifts and the sheet offset; the top row also by its own shift.
    QCOMPARE(drawnTexts(b.system),
             expectedTexts(formType, standardTexts(), {relShiftX, relShiftY + offset, topShift}));
}

void TestLayout::placementExamples()
{
    // Type 3 with RelShiftX 2: the payer name is given at 56 mm, its first character stands
    // at 61 mm; the counterfoil's lines at 4 mm; the counterfoil document number is given at
    // 14 mm, its first character at 19 mm.
    FormPlacement p;
    p.FormType = 3;
    p.RelShiftX = 2;
    // PlaceOf gives where the field is placed, before the 5 mm that moves its first character into
    // the first box. That step is seen in the drawing checks below.
    QCOMPARE(PlaceOf(p, FormField::PayerName)->x, 56);
    QCOMPARE(PlaceOf(p, FormField::FoilPayerName)->x, 4);
    QCOMPARE(PlaceOf(p, FormField::FoilDocumentNumber)->x, 14);

    Bench b;
    Settings settings;
    settings.RelShiftX = 2;
    PrintOrderOnPage(b.printer, standardOrder(3), settings, 0);
    const QList<ExpectedText> texts = drawnTexts(b.system);
    // Converts millimetres to Bench's 20 pixels per millimetre and looks for an exact drawn text
    // at that spot.
    auto drawnAt = [&texts](int xMm, int yMm, const QString& text) {
        return texts.contains(ExpectedText{xMm * 20, yMm * 20, text});
    };
    QVERIFY(drawnAt(61, 14, QStringLiteral("K")));
    QVERIFY(drawnAt(4, 14, QStringLiteral("KISS PÉTER")));
    // Boxes are 5 mm apart here: the "1" is four boxes past the first, at 19 + 20 = 39 mm.
    QVERIFY(drawnAt(19 + 20, 56, QStringLiteral("1"))); // "    12": the 1 in box 5
    // TOPRel2ShiftY moves only the date, the bank and the personal number.
    FormPlacement top;
    top.FormType = 1;
    top.TOPRel2ShiftY = 5;
    // With a top shift of 5, the date and personal number lie 5 mm lower than they otherwise
    // would. The payer name's place does not depend on this setting.
    QCOMPARE(PlaceOf(top, FormField::TopDate)->y, 9);
    QCOMPARE(PlaceOf(top, FormField::PersonalNumber)->y, 9);
    QCOMPARE(PlaceOf(top, FormField::PayerName)->y, 14);
    // Fields a type does not print have no place.
    QVERIFY(!PlaceOf(top, FormField::PaymentSystem));
    QVERIFY(!PlaceOf(top, FormField::FoilDate));
}

void TestLayout::placementBeyondAnInt_data()
{
    QTest::addColumn<FormPlacement>("placement");
    QTest::addColumn<int>("sideX"); // 1: every field far right, -1: far left, 0: on the sheet
    QTest::addColumn<int>("sideY"); // 1: every field far down, -1: far up
    // The placements are built from the int limits, so any unchecked sum of a place and its shifts
    // would overflow.
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    QTest::newRow("far down and right") << FormPlacement{3, most, most, most, 203} << 1 << 1;
    QTest::newRow("far up and left") << FormPlacement{0, least, least, least, 0} << -1 << -1;
    QTest::newRow("sheet offset of the largest integer")
        << FormPlacement{2, 35, 35, 35, most} << 0 << 1;
}

void TestLayout::placementBeyondAnInt()
{
    QFETCH(FormPlacement, placement);
    QFETCH(int, sideX);
    QFETCH(int, sideY);
    // Sums beyond an int keep their side of the sheet rather than wrapping round to the other.
    const qint64 far = 1000000000;
    // Every field is walked by number. Fields this form type does not print have no place and are
    // skipped.
    for (int f = 0; f < FormFieldCount; ++f) {
        const std::optional<FieldPlace> at = PlaceOf(placement, FormField(f));
        if (!at)
            continue;
        if (sideX != 0)
            QVERIFY2(at->x * qint64(sideX) > far, qPrintable(QString::number(at->x)));
        QVERIFY2(at->y * qint64(sideY) > far, qPrintable(QString::number(at->y)));
    }
    Bench b;
    // The same placement is drawn through the printer. At least one text must come out, and every
    // text must stay on the expected side after conversion to device pixels.
    DrawForm(b.printer, placement, standardTexts());
    const QList<ExpectedText> texts = drawnTexts(b.system);
    QVERIFY(!texts.isEmpty());
    for (const ExpectedText& t : texts) {
        if (sideX != 0)
            QVERIFY(t.x * sideX > 0);
        QVERIFY(t.y * sideY > 0);
    }
}

void TestLayout::orderValues_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("field");
    // A null QString marks a field that OrderFormValues leaves out. A "" in a row gives an empty
    // but non-null QString, which means the field is present with empty text.
    QTest::addColumn<QString>("text"); // null: the field is not drawn

    using F = FormField;
    QTest::newRow("capitals off") << "capitals off" << int(F::PayerName) << "Kiss Péter";
    QTest::newRow("capitals off, counterfoil")
        << "capitals off" << int(F::FoilPayerName) << "Kiss Péter";
    QTest::newRow("capitals off, remittance")
        << "capitals off" << int(F::Remittance2) << "május havi díj";
    QTest::newRow("blanks in the amount") << "no zeros" << int(F::Amount) << "        5490";
    QTest::newRow("blanks in the counterfoil amount")
        << "no zeros" << int(F::FoilAmount) << "        5490";
    QTest::newRow("right-aligned account")
        << "right" << int(F::PayerAccount) << "         11773002 00000000";
    QTest::newRow("counterfoil account not aligned")
        << "right" << int(F::FoilPayerAccount) << "11773002-00000000";
    QTest::newRow("month in letters") << "letters" << int(F::TopDate) << "2010.Máj.15";
    QTest::newRow("month in letters, counterfoil")
        << "letters" << int(F::FoilDate) << "2010.Máj.15";
    QTest::newRow("value date stays digits") << "letters" << int(F::ValueDate) << "20100520";
    QTest::newRow("payer country not shifted")
        << "no country shift" << int(F::PayerCountry) << "HU";
    QTest::newRow("no reference number: no mark")
        << "no reference" << int(F::ReferenceMark) << QString();
    QTest::newRow("no reference number: no counterfoil remittance")
        << "no reference" << int(F::FoilRemittance) << QString();
    QTest::newRow("no reference number: remittance still printed")
        << "no reference" << int(F::Remittance1) << "SZÁMLA 2010/17";
    QTest::newRow("no VIBER mark") << "no VIBER" << int(F::ViberMark) << QString();
    QTest::newRow("no order date") << "no date" << int(F::TopDate) << QString();
    QTest::newRow("no order date on the counterfoil") << "no date" << int(F::FoilDate) << QString();
    QTest::newRow("no personal number")
        << "no personal number" << int(F::PersonalNumber) << QString();
    // With no bank name, the Bank field is still present, but with empty text rather than absent.
    QTest::newRow("bank always") << "no bank" << int(F::Bank) << "";
    // A name of exactly 27 letters fills the first line, so the second line is present but empty.
    QTest::newRow("27-letter name: second line empty")
        << "short name" << int(F::BeneficiaryName2) << "";
    QTest::newRow("27-letter name, counterfoil")
        << "short name" << int(F::FoilBeneficiaryName1) << "NAGY ÉS TÁRSAI KERESKEDELMI";
}

void TestLayout::orderValues()
{
    QFETCH(QString, change);
    QFETCH(int, field);
    QFETCH(QString, text);
    // Type 1 is used for every row. Each change edits just one setting or order field on top of
    // the defaults.
    TOrderRecord order = standardOrder(1);
    Settings settings;
    if (change == QLatin1String("capitals off"))
        settings.PrUpperCase = false;
    else if (change == QLatin1String("no zeros"))
        settings.FillWZero = false;
    else if (change == QLatin1String("right"))
        settings.SzlszJobbra = true;
    else if (change == QLatin1String("letters"))
        settings.UjDatumBetuvel = true;
    else if (change == QLatin1String("no country shift"))
        settings.MegbOrszkodeltolas = false;
    else if (change == QLatin1String("no reference"))
        order.KozlHIVSZ = false;
    else if (change == QLatin1String("no VIBER"))
        order.VIBER = false;
    else if (change == QLatin1String("no date"))
        order.MegbizKelt.clear();
    else if (change == QLatin1String("no personal number"))
        order.Atut_SzemSzam.clear();
    else if (change == QLatin1String("no bank"))
        order.Atut_Bankja.clear();
    else if (change == QLatin1String("short name"))
        order.Jogos_nev = QStringLiteral("Nagy és Társai Kereskedelmi");

    // Looks up only the field in question. The optional is empty when this order and these
    // settings give that field no value.
    const std::optional<QString> value = OrderFormValues(order, settings)[FormField(field)];
    if (text.isNull()) {
        QVERIFY(!value);
    } else {
        QVERIFY(value);
        QCOMPARE(*value, text);
    }
}

void TestLayout::storedOrderUnchanged()
{
    TempProgramFolder folder;
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    Settings settings;
    settings.PrUpperCase = true;
    settings.FillWZero = true;
    settings.SzlszJobbra = true;
    settings.UjDatumBetuvel = true;
    // The settings turn on capitals, zero-filling, right-aligned accounts and letter dates. Each
    // of these turns a stored value into a different printed text, so any write-back into the
    // record would show.
    for (int type = 0; type <= 3; ++type) {
        TOrderRecord order = standardOrder(type);
        // NyomtPld and NyomtUtolso get values too, so sameOrder also checks that neither
        // PrintOrder nor PrintOrderOnPage updates them in the record.
        order.NyomtPld = 1;
        order.NyomtUtolso = 40313.5;
        const TOrderRecord before = order;
        QVERIFY(PrintOrder(printer, order, settings, folder.paths().SettingsFile));
        QVERIFY(sameOrder(order, before));
        // This is called with the printer's job closed again after PrintOrder, and the record must
        // still match.
        PrintOrderOnPage(printer, order, settings, 101);
        QVERIFY(sameOrder(order, before));
        QCOMPARE(order.Atut_Nev, QStringLiteral("Kiss Péter"));
        QCOMPARE(order.OSSZEG, QStringLiteral("5490"));
    }
}

void TestLayout::printOrderJob()
{
    TempProgramFolder folder;
    const QString settingsFile = folder.paths().SettingsFile;
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    // A fixed clock makes the job title deterministic: the order form name plus the 2010-05-15
    // 09:05:00 timestamp.
    printer.setClock([] { return QDateTime(QDate(2010, 5, 15), QTime(9, 5, 0)); });
    Settings settings;
    printer.ApplyPrinterSettings(settings);
    // The calls made by ApplyPrinterSettings are cleared, so the first recorded call must be the
    // job's Begin.
    system.calls.clear();

    QString error;
    QVERIFY(PrintOrder(printer, standardOrder(1), settings, settingsFile, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(system.calls.first().op, Op::Begin);
    QCOMPARE(system.calls.first().text, QStringLiteral("Átutalási megbízás - 2010.05.15 09:05:00"));
    QCOMPARE(system.calls.last().op, Op::End);
    QCOMPARE(system.callsOf(Op::Begin).size(), 1);
    QCOMPARE(system.callsOf(Op::NewPage).size(), 0);
    QCOMPARE(drawnTexts(system), expectedTexts(1, standardTexts()));
    // PrintOrder opens and closes its own job: one Begin, no NewPage, End last, and no job left
    // open.
    QVERIFY(!printer.jobOpen());
    // One sheet per print.
    QCOMPARE(printedSheets(settingsFile), 1);
    QVERIFY(PrintOrder(printer, standardOrder(3), settings, settingsFile));
    QCOMPARE(printedSheets(settingsFile), 2);
    // No settings file: nothing is counted anywhere.
    QVERIFY(PrintOrder(printer, standardOrder(3), settings, QString()));
    QCOMPARE(printedSheets(settingsFile), 2);
}

void TestLayout::printOrderFailure_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<int>("counted");
    // When Begin fails, no job is open, so nothing is aborted. A failure on Text or End comes
    // inside an open job, which the printer is expected to abort once.
    QTest::newRow("job refused") << int(Op::Begin) << false << 0;
    QTest::newRow("text") << int(Op::Text) << true << 0;
    // The print system did not take the job: no sheet came out.
    QTest::newRow("end") << int(Op::End) << true << 0;
}

void TestLayout::printOrderFailure()
{
    QFETCH(int, failing);
    QFETCH(bool, aborted);
    QFETCH(int, counted);
    TempProgramFolder folder;
    const QString settingsFile = folder.paths().SettingsFile;
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    Settings settings;
    printer.SetFontSize(settings.FontSize);
    // The recording system is made to report failure on this one kind of call.
    system.failOn(Op(failing));

    QString error;
    QVERIFY(!PrintOrder(printer, standardOrder(3), settings, settingsFile, &error));
    // The error text handed back must equal the print system's own error string.
    QCOMPARE(error, system.errorString());
    QVERIFY(!printer.jobOpen());
    QVERIFY(!system.jobOpen());
    // No row counts a sheet, not even when only End failed: the counter in the settings file stays
    // at 0.
    QCOMPARE(system.callsOf(Op::Abort).size(), aborted ? 1 : 0);
    QCOMPARE(printedSheets(settingsFile), counted);
    // The font is the print size again, and the printer is free for the next job.
    QCOMPARE(printer.CurFontSize, settings.FontSize);
    // The same printer must take a new job without raising any message to the user.
    QVERIFY(PrintOrder(printer, standardOrder(3), settings, settingsFile, &error));
    QVERIFY(messages.shown.isEmpty());
}

void TestLayout::printOrderOnPageLeavesJobOpen()
{
    TempProgramFolder folder;
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    Settings settings;
    QVERIFY(printer.BeginJob());
    // Two forms are drawn into one job at offsets 0 and 101. PrintOrderOnPage neither opens nor
    // ends a job.
    PrintOrderOnPage(printer, standardOrder(1), settings, 0);
    PrintOrderOnPage(printer, standardOrder(1), settings, 101);
    QVERIFY(printer.jobOpen());
    QCOMPARE(system.callsOf(Op::Begin).size(), 1);
    QCOMPARE(system.callsOf(Op::End).size(), 0);
    // Drawing onto a page does no counting, so the settings file is never created.
    QVERIFY(!QFileInfo::exists(folder.paths().SettingsFile));
    // The job opened by this test is closed here, so it does not outlive the test.
    QVERIFY(printer.EndJob());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
