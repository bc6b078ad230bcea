// The settings: their defaults, how the file is read, what each write leaves in the file, and
// that a failed write leaves memory as it was.

#include "settings/settings.h"

#include "settings/inifile.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QVariant>

#include <memory>
#include <optional>
#include <type_traits>

// init() gives each test function, and each data row, a fresh TempProgramFolder, so files from one
// run never reach the next. iniPath() is the settings file inside that folder, and writeIni and
// readIni reach it by its file name.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void defaults_data();
    void defaults();
    void reading_data();
    void reading();
    void saveKeepsEverythingElse();
    void saveIntoNewFile();
    void accentedFontNameRoundTrip();
    void counterReachesFileAtSave();
    void immediateWrites();
    void countPrintedSheet_data();
    void countPrintedSheet();
    void checkFormsReminder_data();
    void checkFormsReminder();
    void writeFailure_data();
    void writeFailure();

private:
    QString iniPath() const { return m_folder->paths().SettingsFile; }
    void writeIni(const QByteArray& text) const
    {
        // A QVERIFY in a helper returns only from the helper. The failure is recorded, but the
        // calling test keeps running.
        QVERIFY(m_folder->writeFile(QFileInfo(iniPath()).fileName(), text));
    }
    QByteArray readIni() const { return m_folder->readFile(QFileInfo(iniPath()).fileName()); }

    // Held by pointer so init() can replace it with a new folder before every run; the old folder
    // goes away with its pointer.
    std::unique_ptr<TempProgramFolder> m_folder;
};

namespace {

// Searches settingsKeys() linearly for an exact, case-sensitive match on the key name. It returns
// null for a name that is not in the table, which defaults() reports as a missing key.
const SettingsKey* findKey(const QString& name)
{
    for (const SettingsKey& k : settingsKeys()) {
        if (name == QLatin1String(k.key))
            return &k;
    }
    return nullptr;
}

// The in-memory value of a key: QString, int or bool (quint8 as int).
QVariant valueOf(const Settings& settings, const QString& name)
{
    const SettingsKey* key = findKey(name);
    if (!key)
        return {};
    // Each table entry holds a pointer to one Settings member, and the member types differ.
    // std::visit instantiates the lambda for the held pointer's type. remove_cvref_t strips the
    // const reference that settings.*member yields on a const Settings. quint8 is widened to int
    // so it compares equal to the int values in the data rows.
    return std::visit(
        [&](auto member) -> QVariant {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<T, quint8>)
                return int(settings.*member);
            else
                return QVariant::fromValue(settings.*member);
        },
        key->member);
}

// A value unlike any default, so a key that loading forgets to replace shows.
Settings unlikeDefaults()
{
    // Every field gets a value that differs from its default in defaults_data: FontSize 13 against
    // 8, UtolsoBizSzam 1234 against 1, NyomtTipus 3 against 1, and every boolean inverted.
    // LoadSettings must therefore reset each field, not only the ones it finds in the file.
    Settings s;
    s.FontName = QStringLiteral("Arial");
    s.FontSize = 13;
    s.DefaultPrinter = QStringLiteral("Old printer");
    s.RelShiftY = 5;
    s.RelShiftX = -5;
    s.NewShift = true;
    s.TOPRel2ShiftY = 7;
    s.BufferRESET = true;
    s.QuestionOnX = false;
    s.ShowFullScreen = false;
    s.KotelezoTest = false;
    s.NyomtTipus = 3;
    s.PrUpperCase = false;
    s.FillWZero = false;
    s.SzlszJobbra = true;
    s.RECAutoSave = false;
    s.AutoUgrasTiltva = false;
    s.AutoMegbKeltKitolt = false;
    s.NapTippje = false;
    s.SzlaszamLenyiloval = true;
    s.NyomtatasSzamlalas = false;
    s.AutoUjrekGY = false;
    s.UjDatumBetuvel = true;
    s.MegbOrszkodeltolas = false;
    s.SzlaszamChgLock = true;
    s.NyomtatasElotiNezet = true;
    s.UtolsoBizSzam = 1234;
    return s;
}

// Compares only the fields reached through the key table, so a Settings field without an entry in
// settingsKeys() is not checked.
bool sameSettings(const Settings& a, const Settings& b)
{
    for (const SettingsKey& k : settingsKeys()) {
        if (valueOf(a, QLatin1String(k.key)) != valueOf(b, QLatin1String(k.key)))
            return false;
    }
    return true;
}

} // namespace

void TestSettings::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    QVERIFY(m_folder->isValid());
}

// Each row's tag is a key name. defaults() reads the tag back with currentDataTag, so a tag that
// matches no table entry fails there.
void TestSettings::defaults_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QVariant>("expected");

    const QString p = QStringLiteral("PrinterSetting");
    const QString m = QStringLiteral("Main");
    QTest::newRow("FontName") << p << QVariant(QStringLiteral("system"));
    QTest::newRow("FontSize") << p << QVariant(8);
    QTest::newRow("DefaultPrinter") << p << QVariant(QString());
    QTest::newRow("RelShiftY") << p << QVariant(0);
    QTest::newRow("RelShiftX") << p << QVariant(0);
    QTest::newRow("NewShift") << p << QVariant(false);
    QTest::newRow("TOPRel2ShiftY") << p << QVariant(0);
    QTest::newRow("BufferRESET") << p << QVariant(false);
    QTest::newRow("QuestionOnX") << m << QVariant(true);
    QTest::newRow("ShowFullScreen") << m << QVariant(true);
    QTest::newRow("KotelezoTest") << m << QVariant(true);
    QTest::newRow("NyomtTipus") << m << QVariant(1);
    QTest::newRow("PrUpperCase") << m << QVariant(true);
    QTest::newRow("FillWZero") << m << QVariant(true);
    QTest::newRow("SzlszJobbra") << m << QVariant(false);
    QTest::newRow("RECAutoSave") << m << QVariant(true);
    QTest::newRow("AutoUgrasTiltva") << m << QVariant(true);
    QTest::newRow("AutoMegbKeltKitolt") << m << QVariant(true);
    QTest::newRow("NapTippje") << m << QVariant(true);
    QTest::newRow("SzlaszamLenyiloval") << m << QVariant(false);
    QTest::newRow("NyomtatasSzamlalas") << m << QVariant(true);
    QTest::newRow("AutoUjrekGY") << m << QVariant(true);
    QTest::newRow("UjDatumBetuvel") << m << QVariant(false);
    QTest::newRow("MegbOrszkodeltolas") << m << QVariant(true);
    QTest::newRow("SzlaszamChgLock") << m << QVariant(false);
    QTest::newRow("NyomtatasElotiNezet") << m << QVariant(false);
    QTest::newRow("UtolsoBizSzam") << m << QVariant(1);
}

void TestSettings::defaults()
{
    QFETCH(QString, section);
    QFETCH(QVariant, expected);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    const SettingsKey* key = findKey(name);
    QVERIFY2(key, "key missing from the table of keys");
    QCOMPARE(QString::fromLatin1(key->section), section);

    // No file, and a file that holds the sections but none of the keys.
    for (const QByteArray& text : {QByteArray(), QByteArray("[PrinterSetting]\r\n[Main]\r\n")}) {
        // Removing the file first makes the no-file pass real. The null QByteArray() marks that
        // pass, as opposed to a file that exists but holds no keys.
        QFile::remove(iniPath());
        if (!text.isNull())
            writeIni(text);
        Settings settings = unlikeDefaults();
        // LoadSettings returns true both when there is no file and when the file has none of the
        // keys.
        QVERIFY(LoadSettings(settings, iniPath()));
        QCOMPARE(valueOf(settings, name), expected);
    }
    // A file that cannot be read (a folder in its place) leaves the defaults too, and says so.
    Settings settings = unlikeDefaults();
    QString error;
    const QString folder = m_folder->paths().dataFolder();
    // The data folder is passed as the settings path, so the read itself fails rather than finding
    // nothing.
    QVERIFY(!LoadSettings(settings, folder, &error));
    QCOMPARE(error, QStringLiteral("Unable to read ") + folder);
    QCOMPARE(valueOf(settings, name), expected);
    // A default-constructed Settings must already hold the default, without any load.
    QCOMPARE(valueOf(Settings{}, name), expected);
}

// Integer values are clamped to the range the dialogs offer: shifts to -35..35, FontSize to 6..30,
// UtolsoBizSzam to 0..99999999. A value that does not parse as a 32-bit integer keeps the default,
// as "12pt" gives 8 and 4294967296 gives 1. For booleans, any integer other than 0 is true, and
// non-integers keep the default.
void TestSettings::reading_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    const QByteArray main = "[Main]\r\n";
    const QByteArray printer = "[PrinterSetting]\r\n";
    QTest::newRow("boolean 0 is false") << main + "QuestionOnX=0\r\n"
                                        << "QuestionOnX" << QVariant(false);
    QTest::newRow("boolean not an integer is the default") << main + "QuestionOnX=yes\r\n"
                                                           << "QuestionOnX" << QVariant(true);
    QTest::newRow("boolean 2 is true") << main + "SzlszJobbra=2\r\n"
                                       << "SzlszJobbra" << QVariant(true);
    QTest::newRow("boolean -1 is true") << main + "SzlszJobbra=-1\r\n"
                                        << "SzlszJobbra" << QVariant(true);
    // Section and key names match regardless of case.
    QTest::newRow("key and section in other case")
        << QByteArray("[MAIN]\r\nquestiononx=0\r\n") << "QuestionOnX" << QVariant(false);
    QTest::newRow("LF line ends") << QByteArray("[Main]\nQuestionOnX=0\nNapTippje=0\n")
                                  << "NapTippje" << QVariant(false);
    QTest::newRow("integer") << printer + "RelShiftY=-12\r\n"
                             << "RelShiftY" << QVariant(-12);
    // Beyond what the options dialog offers: the nearest value it offers.
    QTest::newRow("up-down shift of the largest integer") << printer + "RelShiftY=2147483647\r\n"
                                                          << "RelShiftY" << QVariant(35);
    QTest::newRow("left-right shift of the smallest integer")
        << printer + "RelShiftX=-2147483648\r\n"
        << "RelShiftX" << QVariant(-35);
    QTest::newRow("top-row shift just beyond") << printer + "TOPRel2ShiftY=36\r\n"
                                               << "TOPRel2ShiftY" << QVariant(35);
    QTest::newRow("shift at the slider's end") << printer + "RelShiftX=-35\r\n"
                                               << "RelShiftX" << QVariant(-35);
    QTest::newRow("negative font size") << printer + "FontSize=-5\r\n"
                                        << "FontSize" << QVariant(6);
    QTest::newRow("font size 0") << printer + "FontSize=0\r\n"
                                 << "FontSize" << QVariant(6);
    QTest::newRow("huge font size") << printer + "FontSize=100000\r\n"
                                    << "FontSize" << QVariant(30);
    QTest::newRow("largest font size offered") << printer + "FontSize=30\r\n"
                                               << "FontSize" << QVariant(30);
    QTest::newRow("smallest font size offered") << printer + "FontSize=6\r\n"
                                                << "FontSize" << QVariant(6);
    QTest::newRow("integer not valid is the default") << printer + "FontSize=12pt\r\n"
                                                      << "FontSize" << QVariant(8);
    QTest::newRow("counter of the largest integer") << main + "UtolsoBizSzam=2147483647\r\n"
                                                    << "UtolsoBizSzam" << QVariant(99999999);
    QTest::newRow("negative counter") << main + "UtolsoBizSzam=-7\r\n"
                                      << "UtolsoBizSzam" << QVariant(0);
    QTest::newRow("integer beyond 32 bits is the default") << main + "UtolsoBizSzam=4294967296\r\n"
                                                           << "UtolsoBizSzam" << QVariant(1);
    // Each key is looked up only in the section its table entry names.
    QTest::newRow("key in the wrong section is missing") << main + "FontSize=12\r\n"
                                                         << "FontSize" << QVariant(8);
    // 258 is 256 plus 2, so keeping the low 8 bits gives 2. This key is truncated, not clamped.
    QTest::newRow("form type kept in 8 bits") << main + "NyomtTipus=258\r\n"
                                              << "NyomtTipus" << QVariant(2);
    QTest::newRow("form type") << main + "NyomtTipus=0\r\n"
                               << "NyomtTipus" << QVariant(0);
    QTest::newRow("empty text") << printer + "FontName=\r\n"
                                << "FontName" << QVariant(QString());
    // DefaultPrinter keeps its first 255 characters and drops the rest.
    QTest::newRow("text of 300 characters cut to 255")
        << printer + "DefaultPrinter=" + QByteArray(255, 'a') + QByteArray(45, 'b') + "\r\n"
        << "DefaultPrinter" << QVariant(QString(255, QLatin1Char('a')));
    QTest::newRow("Windows-1250 text") << printer + "FontName=\xC1rv\xEDzt\xFBr\xF5\r\n"
                                       << "FontName" << QVariant(QStringLiteral("Árvíztűrő"));
}

void TestSettings::reading()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    writeIni(ini);
    Settings settings;
    // The return value is ignored here. Only the loaded value matters, and a fresh Settings makes
    // a fallback to the default visible.
    LoadSettings(settings, iniPath());
    QCOMPARE(valueOf(settings, key), expected);
}

void TestSettings::saveKeepsEverythingElse()
{
    // A file from a long use: a comment, a legacy section, unknown keys and sections, the
    // printed-sheet counter, keys in other case, odd spacing, and half of the keys missing.
    const QByteArray before = "; Zorbatin\r\n"
                              "[Atutalok]\r\n"
                              "1Nev=Kov\xE1\x63s Kft.\r\n"
                              "1Bank=OTP\r\n"
                              "\r\n"
                              "[PrinterSetting]\r\n"
                              "fontname=Courier New\r\n"
                              "FontSize = 10\r\n"
                              "Custom=kept\r\n"
                              "\r\n"
                              "[Main]\r\n"
                              "AUNyomtatva=57\r\n"
                              "QUESTIONONX=1\r\n"
                              "UtolsoBizSzam=41\r\n"
                              "NyomtTipus=2\r\n"
                              "\r\n"
                              "[Kozlemenyek]\r\n"
                              "1=Sz\xE1mla|2010\r\n";
    writeIni(before);
    Settings settings;
    LoadSettings(settings, iniPath());
    QCOMPARE(settings.FontName, QStringLiteral("Courier New"));
    QCOMPARE(settings.FontSize, 10);
    settings.FontSize = 12;
    settings.QuestionOnX = false;
    settings.UtolsoBizSzam = 42;

    QString error;
    QVERIFY2(SaveSettings(settings, iniPath(), &error), qPrintable(error));
    // Existing lines keep their place, their comments and the spelling of their key; only the text
    // after '=' is replaced. That is why "FontSize = 10" becomes "FontSize =12": the space before
    // '=' stays and the one after it goes. Table keys missing from a section are added in table
    // order after its last key, before the blank line. Booleans are written as 1 or 0.
    // AUNyomtatva, the unknown sections and Custom are left untouched.
    const QByteArray expected = "; Zorbatin\r\n"
                                "[Atutalok]\r\n"
                                "1Nev=Kov\xE1\x63s Kft.\r\n"
                                "1Bank=OTP\r\n"
                                "\r\n"
                                "[PrinterSetting]\r\n"
                                "fontname=Courier New\r\n"
                                "FontSize =12\r\n"
                                "Custom=kept\r\n"
                                "DefaultPrinter=\r\n"
                                "RelShiftY=0\r\n"
                                "RelShiftX=0\r\n"
                                "NewShift=0\r\n"
                                "TOPRel2ShiftY=0\r\n"
                                "BufferRESET=0\r\n"
                                "\r\n"
                                "[Main]\r\n"
                                "AUNyomtatva=57\r\n"
                                "QUESTIONONX=0\r\n"
                                "UtolsoBizSzam=42\r\n"
                                "NyomtTipus=2\r\n"
                                "ShowFullScreen=1\r\n"
                                "KotelezoTest=1\r\n"
                                "PrUpperCase=1\r\n"
                                "FillWZero=1\r\n"
                                "SzlszJobbra=0\r\n"
                                "RECAutoSave=1\r\n"
                                "AutoUgrasTiltva=1\r\n"
                                "AutoMegbKeltKitolt=1\r\n"
                                "NapTippje=1\r\n"
                                "SzlaszamLenyiloval=0\r\n"
                                "NyomtatasSzamlalas=1\r\n"
                                "AutoUjrekGY=1\r\n"
                                "UjDatumBetuvel=0\r\n"
                                "MegbOrszkodeltolas=1\r\n"
                                "SzlaszamChgLock=0\r\n"
                                "NyomtatasElotiNezet=0\r\n"
                                "\r\n"
                                "[Kozlemenyek]\r\n"
                                "1=Sz\xE1mla|2010\r\n";
    QCOMPARE(readIni(), expected);

    // A second save with nothing changed leaves the file byte for byte.
    QVERIFY(SaveSettings(settings, iniPath(), &error));
    QCOMPARE(readIni(), expected);
}

void TestSettings::saveIntoNewFile()
{
    // Memory that differs from the defaults, saved where no file was, reads back whole.
    const Settings written = unlikeDefaults();
    QString error;
    QVERIFY2(SaveSettings(written, iniPath(), &error), qPrintable(error));
    Settings read;
    LoadSettings(read, iniPath());
    QVERIFY(sameSettings(read, written));

    // Both sections, every key in the order of the table, the counter last.
    const IniFile ini = IniFile::fromBytes(readIni());
    QCOMPARE(ini.sections(),
             (QStringList{QStringLiteral("PrinterSetting"), QStringLiteral("Main")}));
    QStringList expectedKeys;
    for (const SettingsKey& k : settingsKeys())
        expectedKeys.append(QLatin1String(k.section) + QLatin1Char('/') + QLatin1String(k.key));
    QStringList keys;
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section))
            keys.append(section + QLatin1Char('/') + key);
    }
    QCOMPARE(keys, expectedKeys);
    QCOMPARE(keys.last(), QStringLiteral("Main/UtolsoBizSzam"));
    // A true boolean is stored as the text "1" and a false one as "0".
    QCOMPARE(ini.readString(QStringLiteral("PrinterSetting"), QStringLiteral("NewShift"), {}),
             QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("Main"), QStringLiteral("QuestionOnX"), {}),
             QStringLiteral("0"));
}

void TestSettings::accentedFontNameRoundTrip()
{
    Settings settings;
    settings.FontName = QStringLiteral("Árvíztűrő Tükörfúrógép ŐŰ");
    QString error;
    QVERIFY2(SaveSettings(settings, iniPath(), &error), qPrintable(error));

    const QByteArray bytes = readIni();
    // The expected bytes are the Windows-1250 form of the name set above. The surrounding CR LF
    // pairs show it sits on a line of its own.
    QVERIFY(bytes.contains(
        "\r\nFontName=\xC1rv\xEDzt\xFBr\xF5 T\xFCk\xF6rf\xFAr\xF3g\xE9p \xD5\xDB\r\n"));
    // Every line of the saved file, the last one included, ends with CR LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));

    Settings read;
    LoadSettings(read, iniPath());
    QCOMPARE(read.FontName, settings.FontName);
}

// A change to the counter in memory reaches the file only through SaveSettings. Loading in between
// still shows 41, and after the save the file holds 41 + 3 = 44.
void TestSettings::counterReachesFileAtSave()
{
    writeIni("[Main]\r\nUtolsoBizSzam=41\r\n");
    Settings settings;
    LoadSettings(settings, iniPath());
    QCOMPARE(settings.UtolsoBizSzam, 41);
    for (int order = 0; order < 3; ++order)
        ++settings.UtolsoBizSzam; // three orders took their numbers from the counter

    Settings onDisk;
    LoadSettings(onDisk, iniPath());
    QCOMPARE(onDisk.UtolsoBizSzam, 41);

    QString error;
    QVERIFY2(SaveSettings(settings, iniPath(), &error), qPrintable(error));
    LoadSettings(onDisk, iniPath());
    QCOMPARE(onDisk.UtolsoBizSzam, 44);
}

// StoreTipSetting and ResetDocumentCounter each change memory and their single key in the file.
// They leave other unsaved changes in memory, such as FontSize 20 and UtolsoBizSzam 45, out of the
// file.
void TestSettings::immediateWrites()
{
    writeIni("[PrinterSetting]\r\nFontSize=10\r\n[Main]\r\nUtolsoBizSzam=41\r\nAUNyomtatva=3\r\n");
    Settings settings;
    LoadSettings(settings, iniPath());
    // Changed in memory only: the immediate writes must not take these along.
    settings.FontSize = 20;
    settings.UtolsoBizSzam = 45;

    QString error;
    QVERIFY2(StoreTipSetting(settings, false, iniPath(), &error), qPrintable(error));
    QCOMPARE(settings.NapTippje, false);
    // NapTippje is not yet in the file, so it is appended as the last key of Main, and every other
    // line stays byte for byte.
    QCOMPARE(readIni(), QByteArray("[PrinterSetting]\r\nFontSize=10\r\n[Main]\r\n"
                                   "UtolsoBizSzam=41\r\nAUNyomtatva=3\r\nNapTippje=0\r\n"));

    // The options dialog resets the counter and is then cancelled: the reset stays.
    QVERIFY2(ResetDocumentCounter(settings, iniPath(), &error), qPrintable(error));
    QCOMPARE(settings.UtolsoBizSzam, 0);
    // The reset rewrites the UtolsoBizSzam line in place, and the unsaved value 45 is never
    // written.
    QCOMPARE(readIni(), QByteArray("[PrinterSetting]\r\nFontSize=10\r\n[Main]\r\n"
                                   "UtolsoBizSzam=0\r\nAUNyomtatva=3\r\nNapTippje=0\r\n"));

    QVERIFY(StoreTipSetting(settings, true, iniPath(), &error));
    Settings reread;
    LoadSettings(reread, iniPath());
    QCOMPARE(reread.NapTippje, true);
    QCOMPARE(reread.UtolsoBizSzam, 0);
    // Reading back shows the file still has FontSize 10, not the 20 that was only in memory.
    QCOMPARE(reread.FontSize, 10);
}

// CountPrintedSheet adds one to AUNyomtatva in the file and creates the file, the section or the
// key as needed. A value that is not a number starts again at 1, and the largest integer stays
// where it is instead of wrapping. The key's spelling and any later sections are kept.
void TestSettings::countPrintedSheet_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file") << QByteArray() << QByteArray("[Main]\r\nAUNyomtatva=1\r\n");
    QTest::newRow("no key") << QByteArray("[Main]\r\nQuestionOnX=0\r\n")
                            << QByteArray("[Main]\r\nQuestionOnX=0\r\nAUNyomtatva=1\r\n");
    QTest::newRow("counts on") << QByteArray("[Main]\r\naunyomtatva=57\r\n[X]\r\n")
                               << QByteArray("[Main]\r\naunyomtatva=58\r\n[X]\r\n");
    QTest::newRow("not a number starts again")
        << QByteArray("[Main]\r\nAUNyomtatva=sok\r\n") << QByteArray("[Main]\r\nAUNyomtatva=1\r\n");
    QTest::newRow("largest does not wrap") << QByteArray("[Main]\r\nAUNyomtatva=2147483647\r\n")
                                           << QByteArray("[Main]\r\nAUNyomtatva=2147483647\r\n");
}

void TestSettings::countPrintedSheet()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    // A null before means no file is written, which gives the no-file case.
    if (!before.isNull())
        writeIni(before);
    QString error;
    QVERIFY2(CountPrintedSheet(iniPath(), &error), qPrintable(error));
    QCOMPARE(readIni(), after);
}

// The reminder is due once AUNyomtatva is 200 or more; the counter is then set to 0 in place.
// Below 200, or when the value is not a number, the file is left byte for byte. With no file, none
// is created, which is what a null after expresses.
void TestSettings::checkFormsReminder_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file") << QByteArray() << false << QByteArray();
    QTest::newRow("no key") << QByteArray("[Main]\r\nX=1\r\n") << false
                            << QByteArray("[Main]\r\nX=1\r\n");
    QTest::newRow("199") << QByteArray("[Main]\r\nAUNyomtatva=199\r\n") << false
                         << QByteArray("[Main]\r\nAUNyomtatva=199\r\n");
    QTest::newRow("200") << QByteArray("[Main]\r\nAUNyomtatva=200\r\nX=1\r\n") << true
                         << QByteArray("[Main]\r\nAUNyomtatva=0\r\nX=1\r\n");
    QTest::newRow("beyond 200") << QByteArray("[Main]\r\nAUNyomtatva=250\r\n") << true
                                << QByteArray("[Main]\r\nAUNyomtatva=0\r\n");
    QTest::newRow("not a number") << QByteArray("[Main]\r\nAUNyomtatva=x200\r\n") << false
                                  << QByteArray("[Main]\r\nAUNyomtatva=x200\r\n");
}

void TestSettings::checkFormsReminder()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, due);
    QFETCH(QByteArray, after);

    if (!before.isNull())
        writeIni(before);
    QString error;
    QCOMPARE(CheckFormsReminder(iniPath(), &error), due);
    QVERIFY(error.isEmpty());
    // A null expected content means the file must not exist after the check.
    QCOMPARE(QFileInfo::exists(iniPath()), !after.isNull());
    QCOMPARE(readIni(), after);
}

// Six ways to make a write fail. The size-limit and tmpfs rows rely on the helpers from
// writelimits.h.
void TestSettings::writeFailure_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("settings path is a folder") << "folder";
    QTest::newRow("folder of the settings file missing") << "missing folder";
    QTest::newRow("settings path under a regular file") << "under a file";
    QTest::newRow("file too large to be a settings file") << "large";
    QTest::newRow("file-size limit") << "size limit";
    QTest::newRow("full tmpfs") << "tmpfs";
}

void TestSettings::writeFailure()
{
    QFETCH(QString, how);

    // AUNyomtatva=250 makes the reminder due, so CheckFormsReminder has to try to write its
    // counter back.
    const QByteArray content = "[Main]\r\nUtolsoBizSzam=41\r\nAUNyomtatva=250\r\n";
    QString path = iniPath();
    std::optional<SmallTmpfs> disk;
    std::optional<FileSizeLimit> limit;
    if (how == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (how == QLatin1String("missing folder")) {
        path = m_folder->path(QStringLiteral("gone/zorbatin.INI"));
    } else if (how == QLatin1String("under a file")) {
        writeIni(content);
        // The path lies beneath a regular file, so no folder can exist there.
        path = iniPath() + QStringLiteral("/zorbatin.INI");
    } else if (how == QLatin1String("large")) {
        // The file is padded to more than 17 MiB. Every write in this row is expected to fail on a
        // file that large.
        writeIni(content + QByteArray(17 * 1024 * 1024, ' ') + "\r\n");
    } else if (how == QLatin1String("size limit")) {
        writeIni(content);
        // Smaller than anything written back, even the file with the counters set back.
        limit.emplace(16);
        QVERIFY(limit->isActive());
    } else {
        // Without a mounted small filesystem this row is skipped, and the skip reason comes from
        // the helper.
        disk.emplace();
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->skipReason()));
        path = disk->path() + QStringLiteral("zorbatin.INI");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        // The file is written before the disk is filled, so it exists but no further bytes fit.
        QVERIFY(disk->fill());
    }
    const auto readFile = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The bytes are taken before any write, so the end of the test can prove that none of the
    // failed writes changed them.
    const QByteArray fileBefore = readFile();
    // Every failing operation reports the same message, naming the path it could not write.
    const QString expectedError = QStringLiteral("Unable to write to ") + path;

    const Settings original = unlikeDefaults();
    Settings settings = original;
    QString error;
    QVERIFY(!SaveSettings(settings, path, &error));
    QCOMPARE(error, expectedError);

    error.clear();
    QVERIFY(!ResetDocumentCounter(settings, path, &error));
    QCOMPARE(error, expectedError);

    error.clear();
    QVERIFY(!StoreTipSetting(settings, !settings.NapTippje, path, &error));
    QCOMPARE(error, expectedError);
    // A failed StoreTipSetting or ResetDocumentCounter must leave memory as it was. One comparison
    // after all three calls covers them all.
    QVERIFY(sameSettings(settings, original));

    error.clear();
    QVERIFY(!CountPrintedSheet(path, &error));
    QCOMPARE(error, expectedError);

    // The reminder is not due when its counter cannot be set back.
    error.clear();
    QVERIFY(!CheckFormsReminder(path, &error));
    // The write-back error is compared only in the size-limit and full-disk rows. The other rows
    // check only that the reminder is not due.
    if (limit || disk)
        QCOMPARE(error, expectedError);

    // Where a file exists at the path, none of the failed writes may have changed a byte of it.
    if (QFileInfo(path).isFile())
        QCOMPARE(readFile(), fileBefore);
    else
        QVERIFY(!QFileInfo(path).isFile());
}

// QTEST_GUILESS_MAIN creates a QCoreApplication before running the tests.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
