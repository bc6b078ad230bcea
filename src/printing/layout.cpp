/*
 * Holds one table of every field position of the forms and turns it, for a placement, into
 * millimetre positions, so that drawing (DrawForm), the box outlines (FormBoxes) and single
 * lookups (PlaceOf) all come from the same numbers. kindOf maps a form type to three flags,
 * printedOn filters the table entries by them, and placeFor adds the calibration shifts, the sheet
 * offset and the inkjet/laser offset to an entry. OrderFormValues formats an order's texts with
 * the cell helpers further down, and OrderPlacement gives its placement. PrintOrder runs these
 * inside a job of its own: BeginJob, draw, check hasError, EndJob, and only then count the sheet.
 */
#include "printing/layout.h"

#include "banking/account.h"
#include "platform/dates.h"
#include "printing/formprinter.h"
#include "settings/settings.h"
#include "store/orderrecord.h"

#include <QLocale>
#include <QSizeF>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// X is the origin of the form body and top row, which moves 50 mm right on inkjet/laser types; S
// is the unshifted origin that the counterfoil entries use.
enum class Column { X, S };           // form body and top row, or counterfoil
enum class Row { Top, TopPlain, Y0 }; // top row with and without the 2010 correction, or body
// Which form types print an entry: OldLayout is types 1 and 3, Layout2010 is types 0 and 2,
// Counterfoil is the inkjet/laser types 2 and 3.
enum class Only { All, OldLayout, Layout2010, Counterfoil };

// One table entry. dx is added to the column's origin; dy is used only with Row::Y0 and ignored
// for the two top rows. cells picks TextInCells over TextAt, and eightPoint picks TopRowPoints
// over the print size.
struct Place {
    FormField field;
    Column column;
    int dx;
    Row row;
    int dy;
    bool cells;
    bool eightPoint;
    Only only;
    int capacity; // characters: the boxes of a cell field, the longest text of a run
};

// Named values for the two bool columns of the table, so that each entry reads as Line or Cells
// and as Eight or PrintSize.
constexpr bool Line = false;
constexpr bool Cells = true;
constexpr bool Eight = true;
constexpr bool PrintSize = false;

// Every position of the forms, in millimetres from the origins, in drawing order.
constexpr Place Places[] = {
    {FormField::TopDate, Column::X, 65, Row::Top, 0, Line, Eight, Only::All, 13},
    {FormField::Bank, Column::X, 95, Row::Top, 0, Line, Eight, Only::All, 30},
    {FormField::PersonalNumber, Column::X, 10, Row::TopPlain, 0, Line, Eight, Only::All, 15},

    {FormField::PayerName, Column::X, 4, Row::Y0, 14, Cells, PrintSize, Only::All, 27},
    {FormField::PayerAccount, Column::X, 4, Row::Y0, 22, Cells, PrintSize, Only::All, 26},
    {FormField::BeneficiaryName1, Column::X, 4, Row::Y0, 30, Cells, PrintSize, Only::All, 27},
    {FormField::BeneficiaryName2, Column::X, 4, Row::Y0, 39, Cells, PrintSize, Only::All, 5},
    {FormField::ViberMark, Column::X, 45, Row::Y0, 39, Cells, PrintSize, Only::OldLayout, 1},
    {FormField::Amount, Column::X, 65, Row::Y0, 39, Cells, PrintSize, Only::All, 12},
    {FormField::BeneficiaryAccount, Column::X, 4, Row::Y0, 47, Cells, PrintSize, Only::All, 26},
    {FormField::ValueDate, Column::X, 4, Row::Y0, 56, Cells, PrintSize, Only::All, 8},
    {FormField::DocumentNumber, Column::X, 45, Row::Y0, 56, Cells, PrintSize, Only::All, 6},
    {FormField::PayerCountry, Column::X, 80, Row::Y0, 56, Cells, PrintSize, Only::OldLayout, 3},
    {FormField::LegalTitle, Column::X, 100, Row::Y0, 56, Cells, PrintSize, Only::OldLayout, 3},
    {FormField::PaymentSystem, Column::X, 100, Row::Y0, 56, Cells, PrintSize, Only::Layout2010, 5},
    {FormField::BeneficiaryCountry, Column::X, 120, Row::Y0, 56, Cells, PrintSize, Only::OldLayout,
     2},
    {FormField::ReferenceMark, Column::X, 4, Row::Y0, 64, Cells, PrintSize, Only::All, 1},
    {FormField::Remittance1, Column::X, 14, Row::Y0, 64, Cells, PrintSize, Only::All, 25},
    {FormField::Remittance2, Column::X, 4, Row::Y0, 72, Cells, PrintSize, Only::All, 27},

    {FormField::FoilPayerName, Column::S, 2, Row::Y0, 14, Line, Eight, Only::Counterfoil, 27},
    {FormField::FoilPayerAccount, Column::S, 2, Row::Y0, 20, Line, Eight, Only::Counterfoil, 26},
    {FormField::FoilBeneficiaryName1, Column::S, 2, Row::Y0, 30, Line, Eight, Only::Counterfoil,
     27},
    {FormField::FoilBeneficiaryName2, Column::S, 2, Row::Y0, 34, Line, Eight, Only::Counterfoil, 5},
    {FormField::FoilBeneficiaryAccount, Column::S, 2, Row::Y0, 39, Line, Eight, Only::Counterfoil,
     26},
    {FormField::FoilRemittance, Column::S, 2, Row::Y0, 64, Line, Eight, Only::Counterfoil, 25},
    {FormField::FoilAmount, Column::S, 2, Row::Y0, 47, Line, PrintSize, Only::Counterfoil, 12},
    {FormField::FoilDocumentNumber, Column::S, 12, Row::Y0, 56, Cells, PrintSize, Only::Counterfoil,
     6},
    {FormField::FoilDate, Column::S, 2, Row::Y0, 80, Line, PrintSize, Only::Counterfoil, 13},
};
// Only the count is checked here. PlaceOf reads Places[field], so each entry must also stay at the
// position of its FormField value.
static_assert(std::size(Places) == FormFieldCount);

// Used for every eightPoint entry, including the counterfoil lines, not only the top row.
constexpr int TopRowPoints = 8;

// What a form type decides. A type outside 0 to 3 has none of these.
struct FormKind {
    bool layout2010;
    bool oldLayout;
    bool laser;
};

// 0 gives layout2010; 1 gives oldLayout; 2 gives layout2010 and laser; 3 gives oldLayout and
// laser. Any other number sets no flag, so only Only::All entries are printed for it.
FormKind kindOf(int formType)
{
    return {formType == 0 || formType == 2, formType == 1 || formType == 3,
            formType == 2 || formType == 3};
}

bool printedOn(const FormKind& kind, Only only)
{
    switch (only) {
    case Only::All:
        return true;
    case Only::OldLayout:
        return kind.oldLayout;
    case Only::Layout2010:
        return kind.layout2010;
    case Only::Counterfoil:
        return kind.laser;
    }
    return false;
}

// A millimetre sum of placement values, none of which need be small (a placement is made from
// settings and arguments): summed wide, and a result beyond an int kept at the int's end, so
// that a position far off the sheet stays on its side of it.
int millimetres(qint64 sum)
{
    // Example: a sum of 3,000,000,000 comes back as 2,147,483,647 rather than wrapping to a
    // negative position.
    return int(
        std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Worked example for type 2 with RelShiftX 3, RelShiftY 2, TOPRel2ShiftY 1 and SheetOffset 101: x0
// = 3, y0 = 103, x = 53, topPlain = 108, top = 104. TopDate then stands at (118, 104), PayerName
// at (57, 117) and FoilPayerName at (5, 117).
FieldPlace placeFor(const FormPlacement& p, const FormKind& kind, const Place& place)
{
    const qint64 x0 = p.RelShiftX;
    // Summed as qint64 so that the sheet offset added to a large shift cannot overflow before
    // millimetres clamps the total.
    const qint64 y0 = qint64(p.RelShiftY) + p.SheetOffset;
    // The form proper of an inkjet/laser sheet lies 50 mm right of its counterfoil.
    const qint64 x = x0 + (kind.laser ? 50 : 0);
    const qint64 s = x0;
    // The top row lies 4 mm below the form's origin, plus its own calibration shift.
    const qint64 topPlain = y0 + 4 + p.TOPRel2ShiftY;
    // The 2010 forms have their top row 4 mm higher.
    const qint64 top = topPlain - (kind.layout2010 ? 4 : 0);

    FieldPlace result;
    result.x = millimetres((place.column == Column::X ? x : s) + place.dx);
    switch (place.row) {
    case Row::Top:
        result.y = millimetres(top);
        break;
    case Row::TopPlain:
        // PersonalNumber keeps the unraised row even on the 2010 forms.
        result.y = millimetres(topPlain);
        break;
    case Row::Y0:
        result.y = millimetres(y0 + place.dy);
        break;
    }
    result.cells = place.cells;
    result.eightPoint = place.eightPoint;
    return result;
}

bool isBlankOrControl(QChar c)
{
    // Code points up to 0x20 cover the blank and the C0 controls; the Other_Control category adds
    // the remaining control characters, such as DEL.
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

// Cuts blanks and control characters from both ends only, keeping inner ones: "\t2007.05.15 \r"
// gives "2007.05.15". An all-blank text gives an empty string.
QString trimmedOfControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// 1 to 12, or 0 when the text is not such a number.
int monthNumber(const QString& text)
{
    // One or two ASCII digits only: "5" and "05" give 5, while "13", "5a", "+5" and "005" give 0.
    if (text.isEmpty() || text.size() > 2)
        return 0;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value >= 1 && value <= 12 ? value : 0;
}

QString monthAbbreviation(int month)
{
    // The list is built on first use. The index is month - 1, so it is only valid for 1 to 12,
    // which is what monthNumber returns when it does not return 0.
    static const QStringList names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Marc"),
        QStringLiteral("Ápr"), QStringLiteral("Máj"), QStringLiteral("Jún"),
        QStringLiteral("Júl"), QStringLiteral("Aug"), QStringLiteral("Szept"),
        QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names.at(month - 1);
}

// Groups of eight characters; fromRight counts them from the end of the text.
QStringList groupsOfEightFromRight(const QString& text)
{
    // Cuts from the end backwards, so only the first group may be short. "1234567890" gives "12"
    // and "34567890". An empty text gives an empty list.
    QStringList groups;
    for (qsizetype end = text.size(); end > 0; end -= 8)
        groups.prepend(text.mid(qMax<qsizetype>(0, end - 8), qMin<qsizetype>(8, end)));
    return groups;
}

} // namespace

// A field that the placement's form type does not print gives no place rather than a position.
std::optional<FieldPlace> PlaceOf(const FormPlacement& placement, FormField field)
{
    const FormKind kind = kindOf(placement.FormType);
    const Place& place = Places[size_t(field)];
    if (!printedOn(kind, place.only))
        return std::nullopt;
    return placeFor(placement, kind, place);
}

// Worked example: a cell field placed at (57, 117) with capacity 27 gets boxes at x = 62, 67, ...
// 192, each 5 by 5 mm. An 8-point run of capacity 27 gets one frame 54 by 4 mm, and FoilAmount
// (print size, 12) gets one frame 30 by 5 mm.
std::vector<FormBox> FormBoxes(const FormPlacement& placement)
{
    // What a run's frame allows a character: a little more than an average letter of the
    // size the run is drawn at, so that a full field of capitals stays inside.
    constexpr double EightPointWidth = 2.0;
    constexpr double PrintSizeWidth = 2.5;
    constexpr double EightPointHeight = 4.0;

    const FormKind kind = kindOf(placement.FormType);
    std::vector<FormBox> boxes;
    for (const Place& place : Places) {
        if (!printedOn(kind, place.only))
            continue;
        const FieldPlace at = placeFor(placement, kind, place);
        // The boxes start at i = 1 so that they line up with the characters TextInCells draws.
        if (at.cells) {
            // TextInCells puts the first character one cell right of the field's place.
            for (int i = 1; i <= place.capacity; ++i)
                boxes.push_back(
                    {place.field, QRectF(at.x + double(CellMm) * i, at.y, CellMm, CellMm)});
        } else {
            const double width = place.eightPoint ? EightPointWidth : PrintSizeWidth;
            const double height = place.eightPoint ? EightPointHeight : CellMm;
            boxes.push_back({place.field, QRectF(at.x, at.y, width * place.capacity, height)});
        }
    }
    return boxes;
}

void DrawForm(TFormPrinter& printer, const FormPlacement& placement, const FormValues& values)
{
    const FormKind kind = kindOf(placement.FormType);
    // Read before any change, so that this is the size restored at the end and used for every
    // print-size entry.
    const int printSize = printer.CurFontSize;
    // The size is set at every change between the 8-point parts and the print-size parts,
    // whether or not the part has anything to draw, so the sequence of sizes is the same for
    // every order of a type.
    std::optional<bool> eightPointInForce;
    for (const Place& place : Places) {
        if (!printedOn(kind, place.only))
            continue;
        // The optional starts empty, and empty never equals a bool, so the first printed entry
        // always sets a size. For type 2 the sizes run 8, print size, 8, print size.
        if (eightPointInForce != place.eightPoint) {
            printer.SetFontSize(place.eightPoint ? TopRowPoints : printSize);
            eightPointInForce = place.eightPoint;
        }
        // A field without a value is skipped only after the size switch above, so that switch does
        // not depend on which fields are filled.
        const std::optional<QString>& text = values[place.field];
        if (!text)
            continue;
        const FieldPlace at = placeFor(placement, kind, place);
        if (at.cells)
            printer.TextInCells(at.x, at.y, *text);
        else
            printer.TextAt(at.x, at.y, *text);
    }
    // Makes sure the entry size is back in force on return, whatever size the last entry left.
    if (printer.CurFontSize != printSize)
        printer.SetFontSize(printSize);
}

FormPlacement OrderPlacement(const TOrderRecord& order, const Settings& settings, int offset)
{
    FormPlacement placement;
    placement.FormType = order.AtutTipus;
    placement.RelShiftX = settings.RelShiftX;
    placement.RelShiftY = settings.RelShiftY;
    placement.TOPRel2ShiftY = settings.TOPRel2ShiftY;
    placement.SheetOffset = offset;
    return placement;
}

FormValues OrderFormValues(const TOrderRecord& order, const Settings& settings)
{
    // With capitals, each text is cut to the capacity TOrderRecord gives for its field name.
    // Without them, the text goes through unchanged and uncut.
    const bool capitals = settings.PrUpperCase;
    auto printed = [capitals](const QString& text, const char* fieldName) {
        return capitals ? PrintCapitals(text, TOrderRecord::capacity(QLatin1String(fieldName)))
                        : text;
    };
    const QString payerName = printed(order.Atut_Nev, "Atut_Nev");
    const QString beneficiary = printed(order.Jogos_nev, "Jogos_nev");
    const QString remittance1 = printed(order.Kozlemeny, "Kozlemeny");
    const QString remittance2 = printed(order.Kozl2, "Kozl2");
    // The same text serves the top row and the counterfoil date.
    const QString topDate =
        settings.UjDatumBetuvel ? DateInLetters(order.MegbizKelt) : order.MegbizKelt;
    const QString amount = AmountCellText(order.OSSZEG, settings.FillWZero);
    const QString document = DocumentCellText(order.BizonylatSz);

    FormValues v;
    // An empty order date leaves TopDate and FoilDate unset, so neither is drawn.
    if (!order.MegbizKelt.isEmpty())
        v.set(FormField::TopDate, topDate);
    v.set(FormField::Bank, order.Atut_Bankja);
    if (!order.Atut_SzemSzam.isEmpty())
        v.set(FormField::PersonalNumber, order.Atut_SzemSzam);

    v.set(FormField::PayerName, payerName);
    v.set(FormField::PayerAccount, AccountCellText(order.Atut_SzlaSz, settings.SzlszJobbra));
    // The first 27 characters fill the 27 cells of the first name line, and the rest goes to the
    // 5-cell second line. A 30-character name gives 27 and 3; a name of 27 or fewer leaves the
    // second line empty.
    v.set(FormField::BeneficiaryName1, beneficiary.left(27));
    v.set(FormField::BeneficiaryName2, beneficiary.mid(27));
    // The value is set for every type; the table draws ViberMark only on the old layout.
    if (order.VIBER)
        v.set(FormField::ViberMark, QStringLiteral("X"));
    v.set(FormField::Amount, amount);
    v.set(FormField::BeneficiaryAccount, AccountCellText(order.Jogos_SzlaSz, settings.SzlszJobbra));
    v.set(FormField::ValueDate, DateDigits(order.ErtekNap));
    v.set(FormField::DocumentNumber, document);
    // The country and legal-title values are set for every type, but the table prints them only on
    // the old layout. PaymentSystem is printed only on the 2010 layout.
    v.set(FormField::PayerCountry, PayerCountryText(order.AtutOrszK, settings.MegbOrszkodeltolas));
    v.set(FormField::LegalTitle, LegalTitleText(order.JogcKod));
    v.set(FormField::PaymentSystem, order.FizRendszer);
    v.set(FormField::BeneficiaryCountry, BeneficiaryCountryText(order.JogosOrszK));
    if (order.KozlHIVSZ)
        v.set(FormField::ReferenceMark, QStringLiteral("X"));
    v.set(FormField::Remittance1, remittance1);
    v.set(FormField::Remittance2, remittance2);

    v.set(FormField::FoilPayerName, payerName);
    // The counterfoil is a free run, so it takes accountDisplay's form instead of the 26-cell
    // grouping.
    v.set(FormField::FoilPayerAccount, accountDisplay(order.Atut_SzlaSz));
    v.set(FormField::FoilBeneficiaryName1, beneficiary.left(27));
    v.set(FormField::FoilBeneficiaryName2, beneficiary.mid(27));
    v.set(FormField::FoilBeneficiaryAccount, accountDisplay(order.Jogos_SzlaSz));
    // The counterfoil repeats the first remittance line only when KozlHIVSZ is set.
    if (order.KozlHIVSZ)
        v.set(FormField::FoilRemittance, remittance1);
    v.set(FormField::FoilAmount, amount);
    v.set(FormField::FoilDocumentNumber, document);
    if (!order.MegbizKelt.isEmpty())
        v.set(FormField::FoilDate, topDate);
    return v;
}

void PrintOrderOnPage(TFormPrinter& printer, const TOrderRecord& order, const Settings& settings,
                      int offset)
{
    DrawForm(printer, OrderPlacement(order, settings, offset), OrderFormValues(order, settings));
}

bool PrintOrder(TFormPrinter& printer, const TOrderRecord& order, const Settings& settings,
                const QString& settingsFile, QString* errorText)
{
    // Copies the printer's remembered error out, when the caller asked for it, and gives the
    // result to return.
    auto failed = [&printer, errorText] {
        if (errorText)
            *errorText = printer.errorString();
        return false;
    };
    if (!printer.BeginJob())
        return failed();
    // Offset 0: a single order is drawn at the top of the sheet.
    PrintOrderOnPage(printer, order, settings, 0);
    // Drawing stops at the first print-system failure, so one check after the whole form is
    // enough.
    if (printer.hasError()) {
        // The printer must be free for the next job.
        printer.AbortJob();
        return failed();
    }
    // When EndJob fails nothing is counted, since the job is already over and the sheet was not
    // taken.
    if (!printer.EndJob())
        return failed();
    // Only a sheet the print system took is counted. The counter only feeds the
    // forms-running-low reminder; a settings file that cannot be written must not fail the
    // print.
    if (!settingsFile.isEmpty())
        CountPrintedSheet(settingsFile);
    return true;
}

// Worked examples with "." as the separator: "2007.05.15" has the separator at position 8, so
// month "05" and day "15" give "2007.Máj.15". "2007.5.15" has it at position 7, giving month "5"
// and day "15". "2007.05." loses its trailing separator and gives "2007.Máj.".
QString DateInLetters(const QString& date)
{
    const QChar sep = Dates::Separator;
    QString t = trimmedOfControls(date);
    if (t.endsWith(sep))
        t.chop(1);
    const qsizetype n = t.size();
    // Five characters or fewer cannot hold a year, a separator and a month, so they are returned
    // trimmed.
    if (n <= 5)
        return t;
    // Characters are counted from 1 below, as the date is read: t[4] is the 5th character.
    auto at = [&t](qsizetype position) {
        // A position past the end gives a null QChar, so short texts can be probed without range
        // checks.
        return position <= t.size() ? t.at(position - 1) : QChar();
    };
    QString year, month, day;
    bool split = false;
    if ((n == 6 || n == 7) && at(5) == sep) {
        year = t.left(4);
        month = at(7) == sep ? t.mid(5, 1) : t.mid(5, 2);
        split = true;
    } else if (n >= 8 && n <= 10 && at(5) == sep && (at(7) == sep || at(8) == sep)) {
        year = t.left(4);
        if (at(7) == sep) {
            month = t.mid(5, 1);
            day = t.mid(7, 2);
        } else {
            month = t.mid(5, 2);
            day = t.mid(8, 2);
        }
        split = true;
    }
    if (!split)
        return t;
    // The month is trimmed before it is parsed, and anything other than 1 to 12 returns the
    // trimmed date unchanged.
    const int m = monthNumber(trimmedOfControls(month));
    if (year.isEmpty() || m == 0)
        return t;
    return year + sep + monthAbbreviation(m) + sep + trimmedOfControls(day);
}

QString DateDigits(const QString& date)
{
    // Every separator character anywhere in the text is removed, not only those in date positions.
    QString digits = date;
    digits.remove(Dates::Separator);
    return digits;
}

QString AccountCellText(const QString& account, bool rightAligned)
{
    // A 20-digit number becomes "1234 56789012 34567890" (22 characters), padded with 4 leading
    // blanks. rightJustified does not cut, so a text over 26 characters is kept whole.
    if (rightAligned)
        return groupsOfEightFromRight(account).join(QLatin1Char(' ')).rightJustified(26);
    // Always three groups taken by position; characters beyond 24 are dropped. A 16-digit number
    // gives "12345678 90123456 " with a trailing blank.
    return account.mid(0, 8) + QLatin1Char(' ') + account.mid(8, 8) + QLatin1Char(' ') +
           account.mid(16, 8);
}

QString AmountCellText(const QString& amount, bool fillWithZeros)
{
    // "1500" gives "000000001500" or eight blanks and "1500". An amount over 12 characters is kept
    // whole.
    return amount.rightJustified(12, fillWithZeros ? QLatin1Char('0') : QLatin1Char(' '));
}

QString DocumentCellText(const QString& number)
{
    // "123" gives "   123"; numbers of six or more characters pass unchanged.
    return number.size() <= 5 ? number.rightJustified(6) : number;
}

QString PayerCountryText(const QString& code, bool shifted)
{
    // "H" gives " H", and shifted "  H"; "HU" shifted gives " HU". An empty code stays empty, or
    // becomes one blank when shifted.
    QString text = code.size() == 1 ? QLatin1Char(' ') + code : code;
    if (shifted)
        text.prepend(QLatin1Char(' '));
    return text;
}

QString BeneficiaryCountryText(const QString& code)
{
    return code.size() == 1 ? QLatin1Char(' ') + code : code;
}

QString LegalTitleText(const QString& code)
{
    // "5" gives "  5" and "12" gives " 12"; an empty code or one of three or more characters is
    // returned as it is.
    if (code.size() == 1)
        return QStringLiteral("  ") + code;
    if (code.size() == 2)
        return QLatin1Char(' ') + code;
    return code;
}

QString PrintCapitals(const QString& text, int capacity)
{
    // The locale object is built on the first call and reused.
    static const QLocale hungarian(QLocale::Hungarian);
    return cutTo(hungarian.toUpper(text), capacity);
}
