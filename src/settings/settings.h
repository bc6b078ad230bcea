#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>
#include <span>
#include <variant>

// The program's preferences: one in-memory value per key of the settings file, under the
// key's own name. Defaults are those of a settings file that does not exist.
struct Settings {
    // [PrinterSetting]
    QString FontName = QStringLiteral("system"); // at most 255 characters
    int FontSize = 8;                            // points, 6..30
    QString DefaultPrinter;                      // at most 255 characters; empty: none chosen
    int RelShiftY = 0;                           // millimetres, -35..35
    int RelShiftX = 0;
    bool NewShift = false;
    int TOPRel2ShiftY = 0;
    bool BufferRESET = false;

    // [Main]
    bool QuestionOnX = true;
    bool ShowFullScreen = true;
    bool KotelezoTest = true;
    quint8 NyomtTipus = 1; // default form type, 0..3
    bool PrUpperCase = true;
    bool FillWZero = true;
    bool SzlszJobbra = false;
    bool RECAutoSave = true;
    bool AutoUgrasTiltva = true;
    bool AutoMegbKeltKitolt = true;
    bool NapTippje = true;
    bool SzlaszamLenyiloval = false;
    bool NyomtatasSzamlalas = true;
    bool AutoUjrekGY = true;
    bool UjDatumBetuvel = false;
    bool MegbOrszkodeltolas = true;
    bool SzlaszamChgLock = false;
    bool NyomtatasElotiNezet = false; // every print shows its preview first
    int UtolsoBizSzam = 1;            // the last document number handed out
};

// The operations on the settings file. Each opens the file, does its work and closes it.
// Writers return false with errorText "Unable to write to <path>" when the file cannot be
// written; they never show anything.
// A missing file gives every key its default and succeeds. So does a file that is there but
// cannot be read, except that it returns false with errorText "Unable to read <path>".
bool LoadSettings(Settings& settings, const QString& file, QString* errorText = nullptr);
bool SaveSettings(const Settings& settings, const QString& file, QString* errorText = nullptr);
bool ResetDocumentCounter(Settings& settings, const QString& file, QString* errorText = nullptr);
bool StoreTipSetting(Settings& settings, bool value, const QString& file,
                     QString* errorText = nullptr);
// Adds one to the printed-sheet counter AUNyomtatva, which lives only in the file.
bool CountPrintedSheet(const QString& file, QString* errorText = nullptr);
// The file side of the forms-running-low reminder: true when AUNyomtatva had reached 200,
// in which case it has been set back to 0. Showing the reminder is the caller's. False with
// errorText set when the counter had reached 200 but could not be set back.
bool CheckFormsReminder(const QString& file, QString* errorText = nullptr);

// One key of the settings file with its in-memory value. settingsKeys() lists every key held
// in memory, [PrinterSetting] first, in the order SaveSettings writes them (UtolsoBizSzam
// last); loading and saving both walk this one list. The default of a key is the value of a
// default-constructed Settings.
struct SettingsKey {
    const char* section;
    const char* key;
    std::variant<QString Settings::*, int Settings::*, bool Settings::*, quint8 Settings::*> member;
    // The values the options dialog offers for an integer key (its sliders, the font sizes);
    // a value read from the file beyond them is taken as the nearest one they offer.
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
};
std::span<const SettingsKey> settingsKeys();

// The sections and the key that lives only in the file.
inline constexpr const char* kPrinterSection = "PrinterSetting";
inline constexpr const char* kMainSection = "Main";
inline constexpr const char* kPrintedSheetsKey = "AUNyomtatva";
// The printed-sheet count at which the forms-running-low reminder is due.
inline constexpr int kFormsReminderSheets = 200;
