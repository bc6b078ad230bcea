/*
 * Prints a calibration test page of the transfer form, filled with fixed sample values and an
 * optional millimetre grid, so that the form offsets can be checked. TestPageValues and
 * TestPagePlacement turn the options into form data and a placement, and DrawTestPage draws them
 * through DrawForm. PrintTestPage sets up the printer from the options for one job and then
 * restores the font, the printer selection and the fine shift from before. ApplyFormTypeToPrinter
 * sets the laser flag and the fine shift from a form type and selects the stored default printer.
 */
#include "printing/testpage.h"

#include "platform/dates.h"
#include "printing/formprinter.h"
#include "settings/settings.h"

namespace {

// The sample texts are given as UTF-8 literals.
QString sample(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

FormValues TestPageValues(const TestPageOptions& options, bool payerCountryShift)
{
    const QString today = Dates::toText(options.Today);
    const QString payer = sample("Tesztlap Átutaló Bt.");
    const QString beneficiary = sample("Nagy Jogosult Kft.");
    const QString remittance = sample("TESZTNYOMTATÁS HIVSZÁM: 0123456789012345678901234567");
    // With UpperCase set, the text is converted with PrintCapitals over its full length; otherwise
    // it is left unchanged.
    auto printed = [&options](const QString& text) {
        return options.UpperCase ? PrintCapitals(text, int(text.size())) : text;
    };
    const QString printedBeneficiary = printed(beneficiary);
    const QString printedRemittance = printed(remittance);

    FormValues v;
    v.set(FormField::TopDate, options.MonthInLetters ? DateInLetters(today) : today);
    v.set(FormField::Bank, sample("Tesztlap Bank Rt."));
    v.set(FormField::PersonalNumber, sample("AP-999999"));

    v.set(FormField::PayerName, printed(payer));
    // The accounts show the groups as the form's boxes hold them, whatever the alignment.
    v.set(FormField::PayerAccount, sample("12345678 12345678 12345678"));
    // The beneficiary name is split over two form fields at 27 characters, and the remittance
    // below at 25.
    v.set(FormField::BeneficiaryName1, printedBeneficiary.left(27));
    v.set(FormField::BeneficiaryName2, printedBeneficiary.mid(27));
    v.set(FormField::Amount, sample("111123456789"));
    v.set(FormField::BeneficiaryAccount, sample("00011000 00011000 00011000"));
    v.set(FormField::ValueDate, sample("20040530"));
    v.set(FormField::DocumentNumber, sample("000812"));
    // With the country shift setting on, the payer country is printed one position later, after a
    // leading space.
    v.set(FormField::PayerCountry, payerCountryShift ? sample(" HU") : sample("HU"));
    v.set(FormField::LegalTitle, sample("JGC"));
    v.set(FormField::PaymentSystem, sample("00000"));
    v.set(FormField::BeneficiaryCountry, sample("HU"));
    v.set(FormField::ReferenceMark, sample("X"));
    v.set(FormField::Remittance1, printedRemittance.left(25));
    v.set(FormField::Remittance2, printedRemittance.mid(25));

    // The counterfoil: names as typed, the remittance always, no account numbers.
    v.set(FormField::FoilPayerName, payer);
    v.set(FormField::FoilBeneficiaryName1, beneficiary);
    // The counterfoil carries only the start of the remittance.
    v.set(FormField::FoilRemittance, sample("TESZTNYOMTATÁS HIVSZÁM: 0"));
    v.set(FormField::FoilAmount, sample("111123456789"));
    v.set(FormField::FoilDocumentNumber, sample("000812"));
    v.set(FormField::FoilDate, today);
    return v;
}

FormPlacement TestPagePlacement(const TestPageOptions& options)
{
    FormPlacement placement;
    placement.FormType = options.FormType;
    placement.RelShiftX = options.RelShiftX;
    placement.RelShiftY = options.RelShiftY;
    placement.TOPRel2ShiftY = options.TOPRelShiftY;
    placement.SheetOffset = 0;
    return placement;
}

void DrawCalibrationGrid(TFormPrinter& printer, const FormPlacement& placement)
{
    // Grid lines run every 5 mm, and the axis numbers are printed every 10 mm in 6 pt.
    constexpr int LineStepMm = 5;
    constexpr int NumberStepMm = 10;
    constexpr int NumberPoints = 6;
    const int width = printer.HorzSizeMm;
    const int height = printer.VertSizeMm;
    // Lines cover the printable area from 0 up to and including its width and height.
    for (int x = 0; x <= width; x += LineStepMm)
        printer.LineAt(QLineF(x, 0, x, height));
    for (int y = 0; y <= height; y += LineStepMm)
        printer.LineAt(QLineF(0, y, width, y));

    const int printSize = printer.CurFontSize;
    printer.SetFontSize(NumberPoints);
    // The numbers are printed along the top and left edges, starting at 10 so that none sits on
    // the corner.
    for (int x = NumberStepMm; x <= width; x += NumberStepMm)
        printer.TextAt(x, 0, QString::number(x));
    for (int y = NumberStepMm; y <= height; y += NumberStepMm)
        printer.TextAt(0, y, QString::number(y));
    // The print font size is restored, so later text is drawn at the size it had before the grid.
    printer.SetFontSize(printSize);

    // Each form box is outlined with four lines at its millimetre position under this placement.
    for (const FormBox& box : FormBoxes(placement)) {
        const QRectF& r = box.mm;
        printer.LineAt(QLineF(r.topLeft(), r.topRight()));
        printer.LineAt(QLineF(r.topRight(), r.bottomRight()));
        printer.LineAt(QLineF(r.bottomRight(), r.bottomLeft()));
        printer.LineAt(QLineF(r.bottomLeft(), r.topLeft()));
    }
}

void DrawTestPage(TFormPrinter& printer, const TestPageOptions& options, bool payerCountryShift)
{
    const FormPlacement placement = TestPagePlacement(options);
    DrawForm(printer, placement, TestPageValues(options, payerCountryShift));
    if (options.Grid)
        DrawCalibrationGrid(printer, placement);
}

bool PrintTestPage(TFormPrinter& printer, const TestPageOptions& options, const Settings& settings,
                   QString* errorText)
{
    printer.ReadPrinters();
    // The current printer's name is taken before the test printer is selected, so that it can be
    // selected again afterwards. An index outside the list gives an empty name.
    const QString previousPrinter = printer.Printers.value(printer.PrinterIndex);
    const QString fontName = printer.CurFontName;
    const int fontSize = printer.CurFontSize;

    printer.SetFontName(options.FontName);
    printer.SetFontSize(options.FontSize);
    // Form types above 1 are printed as laser forms.
    printer.LaserForm = options.FormType > 1;
    printer.SelectPrinterNamed(options.PrinterName);
    printer.FineShift = options.FineShift;

    // If the job cannot begin, nothing is drawn and the printer's error text is returned.
    bool printed = printer.BeginJob();
    if (printed) {
        DrawTestPage(printer, options, settings.MegbOrszkodeltolas);
        // A drawing error aborts the job instead of ending it, so a faulty page is not sent.
        if (printer.hasError()) {
            printer.AbortJob();
            printed = false;
        } else {
            printed = printer.EndJob();
        }
    }
    if (!printed && errorText)
        *errorText = printer.errorString();

    // The font and the printer are restored whether or not the page printed.
    printer.SetFontName(fontName);
    printer.SetFontSize(fontSize);
    printer.SelectPrinterNamed(previousPrinter);
    // The fine shift returns to the value in the settings, not to the value held before the test.
    printer.FineShift = settings.NewShift;
    return printed;
}

void ApplyFormTypeToPrinter(TFormPrinter& printer, int formType, const Settings& settings)
{
    printer.LaserForm = formType > 1;
    printer.FineShift = settings.NewShift;
    printer.ReadPrinters();
    // With no printer installed there is nothing to give paper to, and telling the user at
    // every new order that "the chosen printer" is unusable would only nag: printing itself
    // checks the printer and says so then.
    if (printer.Printers.isEmpty())
        return;
    // Falls back to the current printer when the stored default printer is not in the list.
    const int stored = printer.IndexOfPrinter(settings.DefaultPrinter);
    printer.SelectPrinter(stored >= 0 ? stored : printer.PrinterIndex);
}
