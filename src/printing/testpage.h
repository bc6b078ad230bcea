#pragma once

#include "printing/layout.h"

#include <QDate>
#include <QString>

class TFormPrinter;
struct Settings;

// The choices of the printing page of the options dialog that the test page uses: not yet
// stored, exactly as the controls show them.
struct TestPageOptions {
    QString PrinterName; // selected printer; empty: none selected (the system's default)
    int FormType = 1;    // selected form type
    int RelShiftX = 0;   // the calibration sliders, millimetres
    int RelShiftY = 0;
    int TOPRelShiftY = 0;
    bool FineShift = false; // "Finomított eltolás (ha a nyomtató támogatja)"
    bool UpperCase = true;  // "Összes nyomtatott szöveg nagybetűssé alakítása (ajánlott)"
    bool MonthInLetters = false;                 // the top date's month in letters
    QString FontName = QStringLiteral("system"); // the sample's font
    int FontSize = 8;
    QDate Today = QDate::currentDate();
    bool Grid = false; // "Mérőrács és dobozok": the millimetre grid and the form's boxes too
};

// The sample values at the positions of an order. payerCountryShift is the stored setting
// MegbOrszkodeltolas (the dialog's check box is not used for it).
FormValues TestPageValues(const TestPageOptions& options, bool payerCountryShift);
FormPlacement TestPagePlacement(const TestPageOptions& options);

// The calibration grid over the printable area: a thin line every 5 mm each way, numbered every
// 10 mm along the top and left edges (6 points), and the outline of every box of the
// placement's form. Held behind a blank form against the light, it tells how far to move.
// The font size in force before is in force again afterwards.
void DrawCalibrationGrid(TFormPrinter& printer, const FormPlacement& placement);

// The test page itself: the sample at the positions of the chosen form type and, with Grid, the
// calibration grid over it. The print and its preview both draw it here, so they cannot differ.
void DrawTestPage(TFormPrinter& printer, const TestPageOptions& options, bool payerCountryShift);

// Prints the test page on the chosen printer with the chosen font, form type and shifts, then
// gives the form printer back its font, printer and fine shift (LaserForm keeps the test
// page's type until the next form-type choice). With Grid the calibration grid is printed over
// the sample. Both printers are found by their names in a
// fresh list of the installed printers. The printed-sheet counter is not advanced.
// On a failure of the print system the job is abandoned and false returned with its text.
bool PrintTestPage(TFormPrinter& printer, const TestPageOptions& options, const Settings& settings,
                   QString* errorText = nullptr);

// The printer side of a form-type choice: A4 paper and the laser cell rule for types 2 and 3,
// fanfold paper for the others, the fine shift from the settings. The paper goes to the
// stored printer when it is installed (also when it was installed after the start), otherwise
// to the current one.
void ApplyFormTypeToPrinter(TFormPrinter& printer, int formType, const Settings& settings);
