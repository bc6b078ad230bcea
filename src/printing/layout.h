#pragma once

#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class TFormPrinter;
struct Settings;
struct TOrderRecord;

// The placement of a transfer order on the pre-printed PF.NY2 forms. One table of positions
// serves the order (PrintOrder, PrintOrderOnPage) and the test page: both are a set of values
// drawn by DrawForm.
//
// Form types: 0 "PF.NY2  (Új 2010-es) Mátrix nyomtatóhoz", 1 "PF.NY2  Mátrix nyomtatóhoz",
// 2 "PF.NY2  (Új 2010-es) Tintás/Lézer nyomtatóhoz", 3 "PF.NY2  Tintás/Lézer nyomtatóhoz".

// Everything a form can show, in drawing order.
enum class FormField {
    // top row, 8 points
    TopDate,
    Bank,
    PersonalNumber,
    // form body, print size, in cells
    PayerName,
    PayerAccount,
    BeneficiaryName1,
    BeneficiaryName2,
    ViberMark,
    Amount,
    BeneficiaryAccount,
    ValueDate,
    DocumentNumber,
    PayerCountry,
    LegalTitle,
    PaymentSystem,
    BeneficiaryCountry,
    ReferenceMark,
    Remittance1,
    Remittance2,
    // counterfoil of the inkjet/laser forms: 8-point lines
    FoilPayerName,
    FoilPayerAccount,
    FoilBeneficiaryName1,
    FoilBeneficiaryName2,
    FoilBeneficiaryAccount,
    FoilRemittance,
    // counterfoil at print size
    FoilAmount,
    FoilDocumentNumber,
    FoilDate,
};
inline constexpr int FormFieldCount = int(FormField::FoilDate) + 1;

// The texts of one form exactly as they are to stand on it (capitals, fills and alignment
// done). A field without a value is not drawn at all.
struct FormValues {
    std::array<std::optional<QString>, FormFieldCount> values;

    void set(FormField field, const QString& text) { values[size_t(field)] = text; }
    const std::optional<QString>& operator[](FormField field) const
    {
        return values[size_t(field)];
    }
};

// Where on the sheet a form goes, in millimetres.
struct FormPlacement {
    int FormType = 1;
    int RelShiftX = 0;
    int RelShiftY = 0;
    int TOPRel2ShiftY = 0;
    int SheetOffset = 0; // 0 for a single form; 0, 101 or 203 on a batch sheet
};

// Where one field stands for a placement: the position handed to TextAt or TextInCells
// (for cells the first character stands one 5 mm cell further right).
struct FieldPlace {
    int x = 0;
    int y = 0;
    bool cells = false;
    bool eightPoint = false; // drawn at 8 points rather than at the print size
};
// Empty when the form type does not print the field.
std::optional<FieldPlace> PlaceOf(const FormPlacement& placement, FormField field);

// The width and height of a box of a cell field, in millimetres.
inline constexpr int CellMm = 5;

// A box of the pre-printed form: where the characters of a field stand, in millimetres from
// the top-left of the printable area (the frame TextAt uses).
struct FormBox {
    FormField field;
    QRectF mm;
};
// The boxes of a form at a placement, from the same positions the form is drawn at: one box
// per character place of a cell field, over the field's capacity, and one frame over the
// capacity of a text run. The preview draws them faintly and the
// calibration grid of the test page outlines them; the pre-printed form has them.
std::vector<FormBox> FormBoxes(const FormPlacement& placement);

// Draws one form. The print size is the printer's font size on entry; the top row and the
// counterfoil's lines are drawn at 8 points, and the print size is in force again afterwards.
void DrawForm(TFormPrinter& printer, const FormPlacement& placement, const FormValues& values);

// The values of an order as the settings have them printed. The order itself is not changed.
FormValues OrderFormValues(const TOrderRecord& order, const Settings& settings);
// Placement of an order at a sheet offset: its own form type and the calibration settings.
FormPlacement OrderPlacement(const TOrderRecord& order, const Settings& settings, int offset);

// Prints the order on one form in a job of its own and counts the sheet in settingsFile (not
// counted when settingsFile is empty). On a failure of the print system the job is abandoned
// and false returned with the print system's error text.
bool PrintOrder(TFormPrinter& printer, const TOrderRecord& order, const Settings& settings,
                const QString& settingsFile, QString* errorText = nullptr);
// Draws the order at a sheet offset inside a job the caller has begun; the caller checks
// printer.hasError() before ending the job.
void PrintOrderOnPage(TFormPrinter& printer, const TOrderRecord& order, const Settings& settings,
                      int offset);

// The order date with the month in letters: 2007.05.15 gives 2007.Máj.15. A date that cannot
// be split, or whose month is not 1 to 12, is returned as given (trimmed).
QString DateInLetters(const QString& date);
// The date without its separators: 2007.05.15 gives 20070515.
QString DateDigits(const QString& date);

// The texts of the boxed fields.
// 26 cells, groups of eight with a blank between; right-aligned the last digit is in cell 26.
QString AccountCellText(const QString& account, bool rightAligned);
// Right-aligned in 12 cells, padded with "0" or blanks.
QString AmountCellText(const QString& amount, bool fillWithZeros);
// Right-aligned in 6 cells; longer numbers as they are.
QString DocumentCellText(const QString& number);
// A one-letter code one cell right; shifted: everything one more cell right.
QString PayerCountryText(const QString& code, bool shifted);
QString BeneficiaryCountryText(const QString& code);
// Right-aligned in 3 cells.
QString LegalTitleText(const QString& code);
// Capitals by the Hungarian rules, kept to the field's capacity.
QString PrintCapitals(const QString& text, int capacity);
