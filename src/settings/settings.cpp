#include "settings/settings.h"

#include "settings/inifile.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <type_traits>

namespace {

constexpr qsizetype kMaxTextLength = 255;

#define ZORBATIN_KEY(section, name)                                                                \
    SettingsKey                                                                                    \
    {                                                                                              \
        section, #name, &Settings::name                                                            \
    }
#define ZORBATIN_RANGED_KEY(section, name, minimum, maximum)                                       \
    SettingsKey                                                                                    \
    {                                                                                              \
        section, #name, &Settings::name, minimum, maximum                                          \
    }

// The calibration sliders' millimetres and the font dialog's sizes.
constexpr int kShiftLimit = 35;
constexpr int kSmallestFont = 6;
constexpr int kLargestFont = 30;
// A document number has eight digits, so the counter that hands them out stays within eight.
constexpr int kLargestDocumentNumber = 99999999;

// Every key held in memory, in the order SaveSettings writes it. Adding a key means a member
// of Settings (with its default) and one line here.
const SettingsKey kKeys[] = {
    ZORBATIN_KEY(kPrinterSection, FontName),
    ZORBATIN_RANGED_KEY(kPrinterSection, FontSize, kSmallestFont, kLargestFont),
    ZORBATIN_KEY(kPrinterSection, DefaultPrinter),
    ZORBATIN_RANGED_KEY(kPrinterSection, RelShiftY, -kShiftLimit, kShiftLimit),
    ZORBATIN_RANGED_KEY(kPrinterSection, RelShiftX, -kShiftLimit, kShiftLimit),
    ZORBATIN_KEY(kPrinterSection, NewShift),
    ZORBATIN_RANGED_KEY(kPrinterSection, TOPRel2ShiftY, -kShiftLimit, kShiftLimit),
    ZORBATIN_KEY(kPrinterSection, BufferRESET),
    ZORBATIN_KEY(kMainSection, QuestionOnX),
    ZORBATIN_KEY(kMainSection, ShowFullScreen),
    ZORBATIN_KEY(kMainSection, KotelezoTest),
    ZORBATIN_KEY(kMainSection, PrUpperCase),
    ZORBATIN_KEY(kMainSection, NyomtTipus),
    ZORBATIN_KEY(kMainSection, FillWZero),
    ZORBATIN_KEY(kMainSection, SzlszJobbra),
    ZORBATIN_KEY(kMainSection, RECAutoSave),
    ZORBATIN_KEY(kMainSection, AutoUgrasTiltva),
    ZORBATIN_KEY(kMainSection, AutoMegbKeltKitolt),
    ZORBATIN_KEY(kMainSection, NapTippje),
    ZORBATIN_KEY(kMainSection, SzlaszamLenyiloval),
    ZORBATIN_KEY(kMainSection, NyomtatasSzamlalas),
    ZORBATIN_KEY(kMainSection, AutoUjrekGY),
    ZORBATIN_KEY(kMainSection, UjDatumBetuvel),
    ZORBATIN_KEY(kMainSection, MegbOrszkodeltolas),
    ZORBATIN_KEY(kMainSection, SzlaszamChgLock),
    ZORBATIN_KEY(kMainSection, NyomtatasElotiNezet),
    // Written on its own, after the others have reached the file.
    ZORBATIN_RANGED_KEY(kMainSection, UtolsoBizSzam, 0, kLargestDocumentNumber),
};

#undef ZORBATIN_KEY
#undef ZORBATIN_RANGED_KEY

QString section(const SettingsKey& k)
{
    return QLatin1String(k.section);
}

QString name(const SettingsKey& k)
{
    return QLatin1String(k.key);
}

bool isCounterKey(const SettingsKey& k)
{
    const auto* member = std::get_if<int Settings::*>(&k.member);
    return member && *member == &Settings::UtolsoBizSzam;
}

void readKey(const IniFile& ini, const SettingsKey& k, Settings& settings)
{
    static const Settings defaults;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            const T& fallback = defaults.*member;
            if constexpr (std::is_same_v<T, QString>)
                settings.*member =
                    ini.readString(section(k), name(k), fallback).left(kMaxTextLength);
            else if constexpr (std::is_same_v<T, bool>)
                settings.*member = ini.readBool(section(k), name(k), fallback);
            else // int, and quint8 which keeps the low 8 bits of what the file holds
                settings.*member = T(std::clamp(ini.readInteger(section(k), name(k), int(fallback)),
                                                k.minimum, k.maximum));
        },
        k.member);
}

void writeKey(IniFile& ini, const SettingsKey& k, const Settings& settings)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            const T& value = settings.*member;
            if constexpr (std::is_same_v<T, QString>)
                ini.writeString(section(k), name(k), value.left(kMaxTextLength));
            else if constexpr (std::is_same_v<T, bool>)
                ini.writeBool(section(k), name(k), value);
            else
                ini.writeInteger(section(k), name(k), int(value));
        },
        k.member);
}

void setError(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

QString writeError(const QString& file)
{
    return QStringLiteral("Unable to write to %1").arg(file);
}

// Reads the file for a rewrite. A file that exists but cannot be read must not be replaced
// by one holding only the keys being written: that would lose everything else in it.
bool loadForWrite(IniFile& ini, const QString& file, QString* errorText)
{
    if (ini.load(file))
        return true;
    setError(errorText, writeError(file));
    return false;
}

bool changeFile(const QString& file, QString* errorText,
                const std::function<void(IniFile&)>& change)
{
    IniFile ini;
    if (!loadForWrite(ini, file, errorText))
        return false;
    change(ini);
    return ini.save(file, errorText);
}

} // namespace

std::span<const SettingsKey> settingsKeys()
{
    return kKeys;
}

bool LoadSettings(Settings& settings, const QString& file, QString* errorText)
{
    IniFile ini;
    // An unreadable file leaves every key at its default, as a missing one does; the caller
    // decides whether to say so.
    const bool ok = ini.load(file, errorText);
    for (const SettingsKey& k : kKeys)
        readKey(ini, k, settings);
    return ok;
}

bool SaveSettings(const Settings& settings, const QString& file, QString* errorText)
{
    IniFile ini;
    if (!loadForWrite(ini, file, errorText))
        return false;
    // Two steps, so that the counter reaches the file only after everything else has.
    for (const SettingsKey& k : kKeys) {
        if (!isCounterKey(k))
            writeKey(ini, k, settings);
    }
    if (!ini.save(file, errorText))
        return false;
    for (const SettingsKey& k : kKeys) {
        if (isCounterKey(k))
            writeKey(ini, k, settings);
    }
    return ini.save(file, errorText);
}

bool ResetDocumentCounter(Settings& settings, const QString& file, QString* errorText)
{
    if (!changeFile(file, errorText, [](IniFile& ini) {
            ini.writeInteger(QLatin1String(kMainSection), QStringLiteral("UtolsoBizSzam"), 0);
        }))
        return false;
    settings.UtolsoBizSzam = 0;
    return true;
}

bool StoreTipSetting(Settings& settings, bool value, const QString& file, QString* errorText)
{
    if (!changeFile(file, errorText, [value](IniFile& ini) {
            ini.writeBool(QLatin1String(kMainSection), QStringLiteral("NapTippje"), value);
        }))
        return false;
    settings.NapTippje = value;
    return true;
}

bool CountPrintedSheet(const QString& file, QString* errorText)
{
    return changeFile(file, errorText, [](IniFile& ini) {
        const QString main = QLatin1String(kMainSection);
        const QString key = QLatin1String(kPrintedSheetsKey);
        const int count = ini.readInteger(main, key, 0);
        // A hand-edited maximum stays where it is rather than wrapping to a negative count.
        ini.writeInteger(main, key, count < std::numeric_limits<int>::max() ? count + 1 : count);
    });
}

bool CheckFormsReminder(const QString& file, QString* errorText)
{
    IniFile ini;
    if (!ini.load(file))
        return false;
    const QString main = QLatin1String(kMainSection);
    const QString key = QLatin1String(kPrintedSheetsKey);
    if (ini.readInteger(main, key, 0) < kFormsReminderSheets)
        return false;
    ini.writeInteger(main, key, 0);
    return ini.save(file, errorText);
}
