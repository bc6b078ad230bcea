// The take-over of version-3 data without windows: the base data, the orders, the tidying of
// the old files, a run stopped after any step, a failed save, and zorbatin-cli convert-v3.

#include "legacy/v3takeover.h"
#include "settings/inifile.h"
#include "store/dm.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"
#include "tempprogramfolder.h"
#include "v3installation.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

using Choice = V3TakeOver::Choice;

// What the progress display was told, in order.
struct RecordingProgress final : V3Progress {
    // Each call becomes one string, so a single QCOMPARE checks both order and values: a start as
    // "start caption|text|maximum" and a position as its bare number.
    QStringList calls;
    void start(const QString& caption, const QString& upperText, int maximum) override
    {
        calls << QStringLiteral("start %1|%2|%3").arg(caption, upperText).arg(maximum);
    }
    void setPosition(int position) override { calls << QString::number(position); }
    // Records the requested pause without sleeping, so the default length stays visible while the
    // test runs at once.
    void pause(int ms) override { calls << QStringLiteral("pause %1").arg(ms); }
    void finish() override { calls << QStringLiteral("finish"); }
};

// One start of the program over the folder: its tables opened (made when missing) as the
// first activation opens them.
struct Start {
    // For each of the two tables, creates the file through TDM only if it does not exist yet, then
    // opens it. A second Start over the same folder therefore reuses the files a previous one
    // wrote.
    explicit Start(const Paths& paths) : dm(paths)
    {
        for (auto [file, open, create] :
             {std::tuple{paths.OrderFile, &TDM::OpenOrderTable, &TDM::CreateOrderTable},
              std::tuple{paths.PartyFile, &TDM::OpenPartyTable, &TDM::CreatePartyTable}}) {
            if (!QFileInfo::exists(file))
                (dm.*create)(nullptr);
            (dm.*open)();
        }
    }
    // Built from the same Paths as the take-over under test, so both read and write the same
    // files.
    TDM dm;
};

// -1 when the file is missing or does not load, so a missing table never passes as an empty one.
int rowsOnDisk(const QString& file)
{
    MemTable t;
    return TableStream::loadFile(t, file) ? t.totalRowCount() : -1;
}

// Flattens every key of each section named in kV3Sections into "key=value" lines, in that list's
// order. The value lookup is dereferenced without a check because each key comes from the same
// file's key list.
QStringList legacyLines(const QString& settingsFile)
{
    IniFile ini;
    ini.load(settingsFile);
    QStringList lines;
    for (const char* s : kV3Sections) {
        for (const QString& key : ini.keys(QString::fromLatin1(s)))
            lines << key + QLatin1Char('=') + *ini.value(QString::fromLatin1(s), key);
    }
    return lines;
}

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Starts the program named by the ZORBATIN_CLI environment variable and waits up to 30 seconds. A
// crash gives exit code -1, so it never matches an expected code.
CliRun runCli(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("ZORBATIN_CLI"), args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestV3TakeOver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barMaximum_data();
    void barMaximum();
    void remittanceLines_data();
    void remittanceLines();
    void baseData_data();
    void baseData();
    void settingsLineEnds_data();
    void settingsLineEnds();
    void nothingConvertibleChangesNothing_data();
    void nothingConvertibleChangesNothing();
    void ordersKeepEveryListedField();
    void missingFieldsStayEmpty_data();
    void missingFieldsStayEmpty();
    void wholeRun_data();
    void wholeRun();
    void progressOfBothConversions();
    void failedTableSaveKeepsEverythingOld_data();
    void failedTableSaveKeepsEverythingOld();
    void failedBackupCopyStopsBeforeAnything();
    void stoppedAfterStep_data();
    void stoppedAfterStep();
    void unknownMarkerIsLeftAlone();
    void undoLeavesRowsItDidNotWrite_data();
    void undoLeavesRowsItDidNotWrite();
    void cliSettlesAStoppedTakeOver();
    void cli_data();
    void cli();
    void cliBreaksMessageLines();
};

// Each row gives an INI text and the bar maximum: the number before the last Atutalok key, plus
// that of the last Jogosultak key, plus 2. Example: last keys 2Adosz and 1Szlsz give 2 + 1 + 2 =
// 5.
void TestV3TakeOver::barMaximum_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("maximum");
    QTest::newRow("two payers, one beneficiary")
        << QByteArray("[Atutalok]\n1Nev=a\n1Adosz=\n2Nev=b\n2Adosz=x\n[Jogosultak]\n1Nev=c\n"
                      "1Szlsz=1\n")
        << 5;
    // Keys 7Nev then 3Nev: the last one, 3, counts, so 3 + 12 + 2 = 17.
    QTest::newRow("the last key counts, not the largest")
        << QByteArray("[Atutalok]\n7Nev=a\n3Nev=b\n[Jogosultak]\n12Szlsz=c\n") << 17;
    QTest::newRow("no sections") << QByteArray("[Main]\nx=1\n") << 2;
    QTest::newRow("empty sections") << QByteArray("[Atutalok]\n[Jogosultak]\n") << 2;
    // The last Atutalok key, Nev, has no leading number and counts as 0, so 0 + 2 + 2 = 4.
    QTest::newRow("last key without a digit")
        << QByteArray("[Atutalok]\n1Nev=a\nNev=b\n[Jogosultak]\n2Nev=c\n") << 4;
    QTest::newRow("remittance texts not counted") << QByteArray("[Kozlemenyek]\n1=a\n2=b\n") << 2;
    // A leading number too long for an int must still give exactly this maximum.
    QTest::newRow("a number no file holds")
        << QByteArray("[Atutalok]\n99999999999999999999Nev=a\n") << 2 + 536870911;
}

void TestV3TakeOver::barMaximum()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, maximum);
    QCOMPARE(v3BaseDataMaximum(IniFile::fromBytes(ini)), maximum);
}

// Each row splits a Kozlemenyek value into its two remittance lines. The split is at the first bar
// only, the second line is cut to 27 characters, and no bar means an empty second line.
void TestV3TakeOver::remittanceLines_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("with a bar") << QStringLiteral("Számla|2010 május") << QStringLiteral("Számla")
                                << QStringLiteral("2010 május");
    QTest::newRow("without a bar")
        << QStringLiteral("Bérleti díj") << QStringLiteral("Bérleti díj") << QString();
    QTest::newRow("the first bar splits")
        << QStringLiteral("a|b|c") << QStringLiteral("a") << QStringLiteral("b|c");
    // 30 digits after the bar: only the first 27 remain.
    QTest::newRow("second line at most 27")
        << QStringLiteral("x|123456789012345678901234567890") << QStringLiteral("x")
        << QStringLiteral("123456789012345678901234567");
    QTest::newRow("empty first line") << QStringLiteral("|y") << QString() << QStringLiteral("y");
}

void TestV3TakeOver::remittanceLines()
{
    QFETCH(QString, value);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto [a, b] = splitV3Remittance(value);
    QCOMPARE(a, first);
    QCOMPARE(b, second);
}

// Expected party rows list RecTipus first: 1 for Atutalok, 2 for Jogosultak and 3 for Kozlemenyek
// texts, whose two lines go into Nev and Bankja.
void TestV3TakeOver::baseData_data()
{
    QTest::addColumn<QString>("ini");
    // Each party row as "RecTipus|Nev|Bankja|SzlaSzam|Adoszam|SzemSzam".
    QTest::addColumn<QStringList>("rows");
    // An empty ini keeps the installation's own settings file.
    QTest::newRow("the installation")
        << QString::fromUtf8(QByteArray())
        << QStringList{QStringLiteral("1|Kovács Béla|OTP Bank|1177300120000000|12345678-1-42|"),
                       QStringLiteral("1|Példa Kft.|K&H|104000000000000000000000||"),
                       QStringLiteral("2|ELMŰ||1040000000000000||"),
                       QStringLiteral("3|Számla|2010 május|||"),
                       QStringLiteral("3|Bérleti díj||||")};
    // Atutalok 1 then 3 keeps only 1, Jogosultak starting at 2 gives nothing, and Kozlemenyek 1
    // then 3 keeps only K, so two rows remain.
    QTest::newRow("a gap stops each section")
        << QStringLiteral("[Atutalok]\n1Nev=A\n3Nev=C\n[Jogosultak]\n2Nev=B\n"
                          "[Kozlemenyek]\n1=K\n3=M\n")
        << QStringList{QStringLiteral("1|A||||"), QStringLiteral("3|K||||")};
    QTest::newRow("missing keys are empty texts")
        << QStringLiteral("[Atutalok]\n1Nev=A\n1Adosz=9\n[Jogosultak]\n1Nev=B\n")
        << QStringList{QStringLiteral("1|A|||9|"), QStringLiteral("2|B||||")};
    // Names and first remittance lines are cut to 32 characters, banks to 40 and second remittance
    // lines to 27: 40 n give 32, 50 b give 40, 40 k give 32 and 30 m give 27.
    QTest::newRow("texts cut to their fields")
        << QStringLiteral("[Atutalok]\n1Nev=%1\n1Bank=%2\n[Kozlemenyek]\n1=%3|%4\n")
               .arg(QString(40, QLatin1Char('n')), QString(50, QLatin1Char('b')),
                    QString(40, QLatin1Char('k')), QString(30, QLatin1Char('m')))
        << QStringList{QStringLiteral("1|%1|%2|||")
                           .arg(QString(32, QLatin1Char('n')), QString(40, QLatin1Char('b'))),
                       QStringLiteral("3|%1|%2|||")
                           .arg(QString(32, QLatin1Char('k')), QString(27, QLatin1Char('m')))};
}

void TestV3TakeOver::baseData()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, rows);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    // The replacement text is written as the bytes encodeWindows1250 gives, under the settings
    // file's own name.
    if (!ini.isEmpty())
        QVERIFY(folder.writeFile(QFileInfo(folder.paths().SettingsFile).fileName(),
                                 encodeWindows1250(ini)));
    Start start(folder.paths());
    V3TakeOver takeOver(folder.paths(), start.dm);
    takeOver.setPauseMs(0);
    // The old order table must be open before run is called.
    QVERIFY(start.dm.OpenV3OrderTable());
    QString error;
    // PartiesOnly, so only the base data comes over and the order checks below expect zero.
    QVERIFY2(takeOver.run(Choice::PartiesOnly, &error), qPrintable(error));

    MemTable saved;
    QVERIFY(TableStream::loadFile(saved, folder.paths().PartyFile));
    QStringList got;
    // Walks the loaded table from its first row, one next() per counted row, turning each row into
    // the format of the data table.
    saved.first();
    for (int row = 0; row < saved.totalRowCount(); ++row, saved.next()) {
        QStringList values{QString::number(saved.asInteger(QStringLiteral("RecTipus")))};
        for (const char* f : {"Nev", "Bankja", "SzlaSzam", "Adoszam", "SzemSzam"})
            values << saved.asText(QString::fromLatin1(f));
        got << values.join(QLatin1Char('|'));
    }
    QCOMPARE(got, rows);
    QCOMPARE(takeOver.counts().orders, 0);
    QCOMPARE(rowsOnDisk(folder.paths().OrderFile), 0);
}

// Builds the installation's settings with CRLF, bare CR and bare LF line ends, plus a UTF-8 copy
// with a byte-order mark made from the Windows-1250 text.
void TestV3TakeOver::settingsLineEnds_data()
{
    QTest::addColumn<QByteArray>("settings");
    const QByteArray crlf = v3::settingsText();
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QTest::newRow("CR LF") << crlf;
    QTest::newRow("CR") << cr;
    QTest::newRow("LF") << lf;
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + decodeWindows1250(crlf).toUtf8();
}

void TestV3TakeOver::settingsLineEnds()
{
    // However the settings file ends its lines, the whole base data comes over, the legacy
    // sections go, and the other settings stay.
    QFETCH(QByteArray, settings);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    const QString settingsName = QFileInfo(paths.SettingsFile).fileName();
    // Overwrites the settings with this row's bytes before any table exists.
    QVERIFY(folder.writeFile(settingsName, settings));
    {
        Start start(paths);
        V3TakeOver takeOver(paths, start.dm);
        takeOver.setPauseMs(0);
        QVERIFY(start.dm.OpenV3OrderTable());
        QString error;
        QVERIFY2(takeOver.run(Choice::Everything, &error), qPrintable(error));
        // 2 payers, 1 beneficiary and 2 remittance texts: the 5 party rows checked below.
        QCOMPARE(takeOver.counts().payers, 2);
        QCOMPARE(takeOver.counts().beneficiaries, 1);
        QCOMPARE(takeOver.counts().remittances, 2);
    }
    MemTable parties;
    QVERIFY(TableStream::loadFile(parties, paths.PartyFile));
    QCOMPARE(parties.totalRowCount(), 5);
    parties.first();
    QCOMPARE(parties.asText(QStringLiteral("Nev")), QStringLiteral("Kovács Béla"));
    QCOMPARE(rowsOnDisk(paths.OrderFile), 3);
    // The backup INI holds exactly the bytes the program started with, whatever their line ends or
    // encoding.
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.INI")), settings);
    IniFile ini;
    QVERIFY(ini.load(paths.SettingsFile));
    // Only the two non-legacy sections remain, in this order, with their values intact.
    QCOMPARE(ini.sections(),
             (QStringList{QStringLiteral("PrinterSetting"), QStringLiteral("Main")}));
    QCOMPARE(ini.value(QStringLiteral("PrinterSetting"), QStringLiteral("FontSize")),
             std::optional<QString>(QStringLiteral("10")));
}

// Two INI texts whose legacy sections no rule can read.
void TestV3TakeOver::nothingConvertibleChangesNothing_data()
{
    QTest::addColumn<QString>("ini");
    // Atutalok opens with 1Bank but no 1Nev, which ends the section before 2Nev is reached.
    QTest::newRow("a key without its Nev ends the section")
        << QStringLiteral("[Main]\nNapTippje=0\n[Atutalok]\n1Bank=X\n2Nev=B\n");
    QTest::newRow("numbering that does not start at 1")
        << QStringLiteral("[Atutalok]\n2Nev=A\n[Jogosultak]\n0Nev=B\n[Kozlemenyek]\n2=K\n");
}

void TestV3TakeOver::nothingConvertibleChangesNothing()
{
    // Legacy sections whose keys none of the rules reads: the take-over says so and leaves
    // every file as it was, so the data can still be mended by hand and taken over later.
    QFETCH(QString, ini);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    const QString settingsName = QFileInfo(paths.SettingsFile).fileName();
    QVERIFY(folder.writeFile(settingsName, encodeWindows1250(ini)));
    const QByteArray adt = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));
    Start start(paths);
    V3TakeOver takeOver(paths, start.dm);
    takeOver.setPauseMs(0);
    QVERIFY(start.dm.OpenV3OrderTable());
    QString error;
    // run must fail and leave everything as it was, with no marker file either.
    QVERIFY(!takeOver.run(Choice::Everything, &error));
    QVERIFY2(error.contains(QStringLiteral("egyetlen átvehető tétel sincs")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("változatlanul megmaradtak")), qPrintable(error));
    // The settings bytes are unchanged: nothing was written back, even though run read them.
    QCOMPARE(folder.readFile(settingsName), encodeWindows1250(ini));
    QCOMPARE(folder.readFile(QStringLiteral("MEGBIZAS.ADT")), adt);
    QCOMPARE(rowsOnDisk(paths.PartyFile), 0);
    QCOMPARE(rowsOnDisk(paths.OrderFile), 0);
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(paths)));
}

void TestV3TakeOver::ordersKeepEveryListedField()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    Start start(folder.paths());
    V3TakeOver takeOver(folder.paths(), start.dm);
    takeOver.setPauseMs(0);
    QVERIFY(start.dm.OpenV3OrderTable());
    // The default error pointer is used, because only success and the counts matter here.
    QVERIFY(takeOver.run(Choice::Everything));
    QCOMPARE(takeOver.counts().orders, 3);

    MemTable t;
    QVERIFY(TableStream::loadFile(t, folder.paths().OrderFile));
    // The saved table has exactly the new table's field list.
    QCOMPARE(t.fields().size(), orderTableFields().size());
    QCOMPARE(t.totalRowCount(), 3);
    const QList<QVariantList> old = v3::orders();
    QVERIFY(t.first());
    // Compares the three rows in order with v3::orders(), from the second listed field on. The ID
    // is checked on its own because it is renumbered.
    for (int row = 0; row < 3; ++row, t.next()) {
        // A new ID each, numbered as the table numbers new rows, whatever the old one was.
        QCOMPARE(t.value(QStringLiteral("ID")).toInt(), row);
        for (int f = 1; f < v3::orderFields().size(); ++f)
            QCOMPARE(t.value(v3::orderFields()[f]), old[row][f]);
        // Fields the old table lacks become empty strings, not invalid values.
        for (const char* f : {"Atut_SzemSzam", "FizRendszer", "AtutOrszK", "JogosOrszK", "JogcKod"})
            QCOMPARE(t.value(QString::fromLatin1(f)), QVariant(QString(QLatin1String(""))));
        // Every converted order gets VIBER false and BankbaLeadva true.
        QCOMPARE(t.value(QStringLiteral("VIBER")), QVariant(false));
        QCOMPARE(t.value(QStringLiteral("BankbaLeadva")), QVariant(true));
    }
    // The order printed 0 times is in the collector.
    QVERIFY(t.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(t.setFiltered(true));
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.asText(QStringLiteral("Atut_Nev")), QStringLiteral("Példa Kft."));
}

// Each row names old-table fields that are left out of the stream written as MEGBIZAS.ADT.
void TestV3TakeOver::missingFieldsStayEmpty_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("second remittance line") << QStringList{QStringLiteral("Kozl2")};
    QTest::newRow("print state and date")
        << QStringList{QStringLiteral("NyomtPld"), QStringLiteral("NyomtUtolso")};
    QTest::newRow("flag, form type and no ID") << QStringList{
        QStringLiteral("KozlHIVSZ"), QStringLiteral("AtutTipus"), QStringLiteral("ID")};
}

void TestV3TakeOver::missingFieldsStayEmpty()
{
    QFETCH(QStringList, missing);
    // The old file is built from the remaining field names and the old rows cut down to them with
    // v3::only.
    QStringList fields = v3::orderFields();
    for (const QString& f : missing)
        fields.removeOne(f);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    QVERIFY(folder.writeFile(QStringLiteral("MEGBIZAS.ADT"),
                             v3::orderStream(fields, v3::only(fields, v3::orders()))));
    Start start(folder.paths());
    V3TakeOver takeOver(folder.paths(), start.dm);
    takeOver.setPauseMs(0);
    QVERIFY(start.dm.OpenV3OrderTable());
    QString error;
    QVERIFY2(takeOver.run(Choice::Everything, &error), qPrintable(error));

    MemTable t;
    QVERIFY(TableStream::loadFile(t, folder.paths().OrderFile));
    QCOMPARE(t.totalRowCount(), 3);
    QVERIFY(t.first());
    // Checks the first row only. Present fields keep their old value, a missing text field becomes
    // an empty string, and any other missing field gives an invalid QVariant.
    for (int f = 1; f < v3::orderFields().size(); ++f) {
        const QString name = v3::orderFields()[f];
        const QVariant value = t.value(name);
        if (!missing.contains(name))
            QCOMPARE(value, v3::orders()[0][f]);
        else if (t.field(t.fieldIndex(name)).type == FieldType::String)
            QCOMPARE(value, QVariant(QString(QLatin1String(""))));
        else
            QVERIFY2(!value.isValid(), qPrintable(name));
    }
}

// Each choice, with the party and order rows expected on disk.
void TestV3TakeOver::wholeRun_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<int>("parties");
    QTest::addColumn<int>("orders");
    QTest::newRow("everything") << Choice::Everything << 5 << 3;
    QTest::newRow("parties only") << Choice::PartiesOnly << 5 << 0;
    QTest::newRow("nothing") << Choice::Nothing << 0 << 0;
}

void TestV3TakeOver::wholeRun()
{
    QFETCH(Choice, choice);
    QFETCH(int, parties);
    QFETCH(int, orders);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    const QByteArray adt = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));
    // The installation's 13 legacy lines, for comparing after the run.
    const QStringList legacy = legacyLines(paths.SettingsFile);
    QCOMPARE(legacy.size(), 13);
    {
        Start start(paths);
        V3TakeOver takeOver(paths, start.dm);
        takeOver.setPauseMs(0);
        // recover must succeed with nothing to recover, and the take-over must be due, before run
        // is called.
        QVERIFY(takeOver.recover());
        QVERIFY(takeOver.isDue());
        QVERIFY(start.dm.OpenV3OrderTable());
        QString error;
        QVERIFY2(takeOver.run(choice, &error), qPrintable(error));
        // Closes the old order table before the Start goes out of scope.
        start.dm.CloseV3OrderTable();
    }
    QCOMPARE(rowsOnDisk(paths.PartyFile), parties);
    QCOMPARE(rowsOnDisk(paths.OrderFile), orders);
    // The old order file is moved, whatever the answer.
    QVERIFY(!QFile::exists(paths.V3OrderFile));
    // The old order file's bytes survive unchanged in the backup folder.
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.ADT")), adt);
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(paths)));
    // Nothing keeps the legacy sections and makes no INI backup. The other choices move the
    // sections into the backup.
    if (choice == Choice::Nothing) {
        QCOMPARE(legacyLines(paths.SettingsFile), legacy);
        QVERIFY(!QFile::exists(paths.BackupFolder + QStringLiteral("/Zorbatin_Ver3.INI")));
    } else {
        // The sections are gone from the settings file and kept in the copy; the rest stays.
        QCOMPARE(legacyLines(paths.SettingsFile), QStringList());
        QCOMPARE(legacyLines(paths.BackupFolder + QStringLiteral("/Zorbatin_Ver3.INI")), legacy);
        IniFile ini;
        QVERIFY(ini.load(paths.SettingsFile));
        QCOMPARE(ini.sections(),
                 (QStringList{QStringLiteral("PrinterSetting"), QStringLiteral("Main")}));
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("NapTippje")),
                 std::optional<QString>(QStringLiteral("0")));
    }

    // The next start offers nothing again, even with "Nem", when the tables stayed empty.
    Start again(paths);
    // A fresh take-over over the finished folder is no longer due.
    V3TakeOver next(paths, again.dm);
    QVERIFY(next.recover());
    QVERIFY(!next.isDue());
}

void TestV3TakeOver::progressOfBothConversions()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    Start start(folder.paths());
    RecordingProgress progress;
    // setPauseMs is not called here, so the recorded pauses show the default of 500.
    V3TakeOver takeOver(folder.paths(), start.dm, &progress);
    QVERIFY(start.dm.OpenV3OrderTable());
    QVERIFY(takeOver.run(Choice::Everything));
    const QString caption = QStringLiteral("Adatok konvertálása");
    // Each phase is a start, its positions, a pause, then finish. In the orders phase the final 3
    // is the full bar, as 7 is for the base data.
    QCOMPARE(
        progress.calls,
        (QStringList{QStringLiteral("start %1|Most a régi törzsadadtok kerülnek át az új "
                                    "rendszerbe...|7")
                         .arg(caption),
                     // Two payers, one beneficiary, two remittance texts, then the full bar.
                     QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("7"),
                     QStringLiteral("pause 500"), QStringLiteral("finish"),
                     QStringLiteral("start %1|Most a régi megbízások kerülnek át az új "
                                    "rendszerbe...|3")
                         .arg(caption),
                     QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("3"), QStringLiteral("pause 500"), QStringLiteral("finish")}));
}

// Which table's save fails: the party table first, or the order table after the party table was
// already saved.
void TestV3TakeOver::failedTableSaveKeepsEverythingOld_data()
{
    QTest::addColumn<bool>("partyFileFails");
    QTest::newRow("party table") << true;
    QTest::newRow("order table, after the party table was saved") << false;
}

void TestV3TakeOver::failedTableSaveKeepsEverythingOld()
{
    QFETCH(bool, partyFileFails);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    const QByteArray adt = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));
    const QByteArray settings = folder.readFile(QFileInfo(paths.SettingsFile).fileName());
    {
        Start start(paths);
        // The failing table's file is a path under a regular file: its save cannot succeed.
        QVERIFY(folder.writeFile(QStringLiteral("blocker"), "x"));
        // Only the failing table's path is redirected. The other keeps the real file, which Start
        // created empty.
        Paths broken = paths;
        (partyFileFails ? broken.PartyFile : broken.OrderFile) =
            folder.path(QStringLiteral("blocker/TABLE.DB"));
        // A separate TDM over the broken paths. Its tables are set up in memory and opened
        // directly, because the failing file can never be created.
        TDM dm(broken);
        for (auto [table, fields] : {std::pair{&dm.MTable, &orderTableFields()},
                                     std::pair{&dm.Felek_MTable, &partyTableFields()}}) {
            QVERIFY(table->setFields(*fields));
            QVERIFY(table->open());
        }
        V3TakeOver takeOver(broken, dm);
        takeOver.setPauseMs(0);
        QVERIFY(dm.OpenV3OrderTable());
        QString error;
        // run must fail with an error that names the table that could not be saved.
        QVERIFY(!takeOver.run(Choice::Everything, &error));
        const QString failed = partyFileFails
                                   ? QStringLiteral("A FELEK.DB állomány nem menthető")
                                   : QStringLiteral("A MEGBIZAS.DB állomány nem menthető");
        QVERIFY2(error.startsWith(failed), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("A régi adatok változatlanul megmaradtak")),
                 qPrintable(error));
        // Both in-memory tables are emptied again after the failure.
        QCOMPARE(dm.MTable.totalRowCount(), 0);
        QCOMPARE(dm.Felek_MTable.totalRowCount(), 0);
    }
    // Everything old as it was, the saved party table emptied again, the take-over due again.
    QCOMPARE(folder.readFile(QStringLiteral("MEGBIZAS.ADT")), adt);
    QCOMPARE(folder.readFile(QFileInfo(paths.SettingsFile).fileName()), settings);
    // The party table saved before the order table failed is empty again on disk.
    QCOMPARE(rowsOnDisk(paths.PartyFile), 0);
    QCOMPARE(rowsOnDisk(paths.OrderFile), 0);
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(paths)));
    Start again(paths);
    V3TakeOver next(paths, again.dm);
    // The next start finds the take-over due again.
    QVERIFY(next.recover());
    QVERIFY(next.isDue());
}

void TestV3TakeOver::failedBackupCopyStopsBeforeAnything()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    // An earlier copy of other data under the copy's name is neither trusted nor overwritten.
    QVERIFY(folder.writeFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.ADT"), "other data"));
    const QByteArray adt = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));
    Start start(paths);
    V3TakeOver takeOver(paths, start.dm);
    QVERIFY(start.dm.OpenV3OrderTable());
    QString error;
    // run fails before any other step, and the error names the backup copy.
    QVERIFY(!takeOver.run(Choice::Everything, &error));
    QVERIFY2(error.startsWith(QStringLiteral("A régi megbízások biztonsági másolata")),
             qPrintable(error));
    // Neither the old order file nor the other copy is changed, the settings keep their 13 legacy
    // lines, and both tables stay empty.
    QCOMPARE(folder.readFile(QStringLiteral("MEGBIZAS.ADT")), adt);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.ADT")),
             QByteArray("other data"));
    QCOMPARE(legacyLines(paths.SettingsFile).size(), 13);
    QCOMPARE(rowsOnDisk(paths.PartyFile), 0);
    QCOMPARE(rowsOnDisk(paths.OrderFile), 0);
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(paths)));
}

// For each choice, the rows stop the run after 0 up to all of its steps. newInstallation is true
// once markTidying lies among the steps already run.
void TestV3TakeOver::stoppedAfterStep_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<bool>("newInstallation");
    for (auto [choice, name] :
         {std::pair{Choice::Everything, "everything"},
          std::pair{Choice::PartiesOnly, "parties only"}, std::pair{Choice::Nothing, "nothing"}}) {
        // A bare folder serves only to build a take-over and list its steps.
        TempProgramFolder folder;
        Start start(folder.paths());
        V3TakeOver takeOver(folder.paths(), start.dm);
        const std::vector<V3TakeOver::Step> steps = takeOver.steps(choice);
        bool committed = false;
        // k runs up to steps.size() inclusive, so one row runs every step.
        for (int k = 0; k <= int(steps.size()); ++k) {
            QTest::addRow("%s, after %d steps (%s)", name, k, k ? steps[k - 1].name : "none")
                << choice << k << committed;
            // Set after the row is added, so row k covers steps[0] to steps[k-1]. If markTidying
            // is steps[4], the rows from k = 5 on are true.
            committed =
                committed || (k < int(steps.size()) && qstrcmp(steps[k].name, "markTidying") == 0);
        }
    }
}

void TestV3TakeOver::stoppedAfterStep()
{
    QFETCH(Choice, choice);
    QFETCH(int, stopAfter);
    QFETCH(bool, newInstallation);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    const QByteArray adt = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));
    const QStringList legacy = legacyLines(paths.SettingsFile);
    {
        // The run is killed after stopAfter steps: nothing after them happens.
        Start start(paths);
        V3TakeOver takeOver(paths, start.dm);
        takeOver.setPauseMs(0);
        QVERIFY(start.dm.OpenV3OrderTable());
        const std::vector<V3TakeOver::Step> steps = takeOver.steps(choice);
        // Runs the first stopAfter steps, each of which must succeed. The end of the scope then
        // drops the take-over like a killed run.
        for (int k = 0; k < stopAfter; ++k) {
            QString error;
            QVERIFY2(steps[k].run(&error), qPrintable(error));
        }
    }

    Start start(paths);
    V3TakeOver takeOver(paths, start.dm);
    takeOver.setPauseMs(0);
    QString error;
    // recover either undoes the stopped run or finishes its tidying, and in both cases removes the
    // marker.
    QVERIFY2(takeOver.recover(&error), qPrintable(error));
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(paths)));
    // Rows expected once done: 5 parties unless Nothing, and 3 orders only for Everything.
    const int parties = choice == Choice::Nothing ? 0 : 5;
    const int orders = choice == Choice::Everything ? 3 : 0;
    // Before markTidying, the undo restores the old files exactly, empties both tables and makes
    // the take-over due. Running it again must then succeed.
    if (!newInstallation) {
        // The old installation, and the take-over offered again; it then goes through.
        QCOMPARE(folder.readFile(QStringLiteral("MEGBIZAS.ADT")), adt);
        QCOMPARE(legacyLines(paths.SettingsFile), legacy);
        QCOMPARE(rowsOnDisk(paths.PartyFile), 0);
        QCOMPARE(rowsOnDisk(paths.OrderFile), 0);
        QVERIFY(takeOver.isDue());
        QVERIFY(start.dm.OpenV3OrderTable());
        QVERIFY2(takeOver.run(choice, &error), qPrintable(error));
    }
    // The new installation, its tidying finished.
    QCOMPARE(rowsOnDisk(paths.PartyFile), parties);
    QCOMPARE(rowsOnDisk(paths.OrderFile), orders);
    QVERIFY(!QFile::exists(paths.V3OrderFile));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.ADT")), adt);
    QCOMPARE(legacyLines(paths.SettingsFile), choice == Choice::Nothing ? legacy : QStringList());
    if (choice != Choice::Nothing)
        QCOMPARE(legacyLines(paths.BackupFolder + QStringLiteral("/Zorbatin_Ver3.INI")), legacy);
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(paths)));
    QVERIFY(!takeOver.isDue());
}

void TestV3TakeOver::unknownMarkerIsLeftAlone()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    // A marker whose content recover does not recognise.
    QVERIFY(folder.writeFile(QStringLiteral("DB/V3ATVETEL.JEL"), "something else\n"));
    Start start(folder.paths());
    V3TakeOver takeOver(folder.paths(), start.dm);
    QString error;
    // recover refuses and leaves both the marker and the old order file where they are.
    QVERIFY(!takeOver.recover(&error));
    QVERIFY2(error.contains(QStringLiteral("nem értelmezhető")), qPrintable(error));
    QCOMPARE(folder.readFile(QStringLiteral("DB/V3ATVETEL.JEL")), QByteArray("something else\n"));
    QVERIFY(QFile::exists(folder.paths().V3OrderFile));
}

namespace {

// Runs the take-over's steps up to and including the one named, as a run killed after it.
bool runUntil(const Paths& paths, Choice choice, const char* lastStep)
{
    Start start(paths);
    V3TakeOver takeOver(paths, start.dm);
    takeOver.setPauseMs(0);
    // Fails if the old order table cannot be opened.
    if (!start.dm.OpenV3OrderTable())
        return false;
    // Returns true only after the named step has run successfully. A failed step, or a name that
    // never comes, gives false.
    for (const V3TakeOver::Step& step : takeOver.steps(choice)) {
        QString error;
        if (!step.run(&error))
            return false;
        if (qstrcmp(step.name, lastStep) == 0)
            return true;
    }
    return false;
}

} // namespace

// Each row stops the full take-over after one step, then adds one order or one party.
void TestV3TakeOver::undoLeavesRowsItDidNotWrite_data()
{
    QTest::addColumn<QString>("stoppedAfter");
    QTest::addColumn<bool>("addOrder"); // else a party is added
    QTest::newRow("party added to the saved parties") << "convertBaseData" << false;
    QTest::newRow("order added before the orders were saved") << "convertBaseData" << true;
    QTest::newRow("party added before anything was saved") << "markWriting" << false;
    QTest::newRow("order added to the saved orders") << "convertOrders" << true;
}

// A writer that did not know of the stopped take-over added a row: the undo, which would
// empty both tables, is refused and the tables stay as they are.
void TestV3TakeOver::undoLeavesRowsItDidNotWrite()
{
    QFETCH(QString, stoppedAfter);
    QFETCH(bool, addOrder);
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    QVERIFY(runUntil(paths, Choice::Everything, qPrintable(stoppedAfter)));
    {
        // A separate TDM, standing for a writer that knows nothing of the marker, appends and
        // saves one row.
        TDM dm(paths);
        MemTable& table = addOrder ? dm.MTable : dm.Felek_MTable;
        QVERIFY(addOrder ? dm.OpenOrderTable() : dm.OpenPartyTable());
        QVERIFY(table.append());
        QVERIFY(addOrder ? table.setText(QStringLiteral("Atut_Nev"), QStringLiteral("Új"))
                         : table.setInteger(QStringLiteral("RecTipus"), 1));
        QVERIFY(table.post());
        QVERIFY(addOrder ? dm.SaveOrderTable() : dm.SavePartyTable());
    }
    // The bytes of both tables and of the marker after the extra row, to show that recover writes
    // none of them.
    const QByteArray orders = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
    const QByteArray parties = folder.readFile(QStringLiteral("DB/FELEK.DB"));
    const QByteArray marker = folder.readFile(QStringLiteral("DB/V3ATVETEL.JEL"));

    Start start(paths);
    V3TakeOver takeOver(paths, start.dm);
    QString error;
    // recover refuses, reports rows it did not write, and keeps the undo pending.
    QVERIFY(!takeOver.recover(&error));
    QVERIFY2(error.contains(QStringLiteral("nem az átvétel írt")), qPrintable(error));
    QVERIFY(takeOver.undoPending());
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), orders);
    QCOMPARE(folder.readFile(QStringLiteral("DB/FELEK.DB")), parties);
    QCOMPARE(folder.readFile(QStringLiteral("DB/V3ATVETEL.JEL")), marker);
    // The old order file stays as well.
    QVERIFY(QFile::exists(paths.V3OrderFile));
}

// convert-v3 over a take-over stopped while writing: it is undone and run again whole.
void TestV3TakeOver::cliSettlesAStoppedTakeOver()
{
    // Fails rather than skips when ZORBATIN_CLI names no existing file.
    QVERIFY2(QFileInfo::exists(qEnvironmentVariable("ZORBATIN_CLI")), "zorbatin-cli not built");
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    // Stopped after convertBaseData, so the marker is still in place when the command runs.
    QVERIFY(runUntil(folder.paths(), Choice::Everything, "convertBaseData"));
    const CliRun run = runCli({QStringLiteral("convert-v3"), folder.paths().ProgramFolder});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Standard output is one JSON object with its keys in alphabetical order, followed by a
    // newline. The counts show that the whole take-over ran again.
    QCOMPARE(run.out,
             QByteArray("{\"beneficiaries\":1,\"orders\":3,\"payers\":2,\"remittances\":2}\n"));
    QCOMPARE(rowsOnDisk(folder.paths().PartyFile), 5);
    QCOMPARE(rowsOnDisk(folder.paths().OrderFile), 3);
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(folder.paths())));
}

// options are added after the folder, adt replaces the old order file unless empty, and err, when
// not empty, must be the whole standard error.
void TestV3TakeOver::cli_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("adt"); // empty: the installation's own
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("everything")
        << QStringList() << QByteArray() << 0
        << QByteArray("{\"beneficiaries\":1,\"orders\":3,\"payers\":2,\"remittances\":2}\n")
        << QString();
    QTest::newRow("parties only")
        << QStringList{QStringLiteral("--parties-only")} << QByteArray() << 0
        << QByteArray("{\"beneficiaries\":1,\"orders\":0,\"payers\":2,\"remittances\":2}\n")
        << QString();
    // The unreadable text plus one newline is all that standard error holds.
    QTest::newRow("unreadable order file")
        << QStringList() << QByteArray("TPF0 not a table") << 1 << QByteArray()
        << V3TakeOver::unreadableText() + QLatin1Char('\n');
    // nincs is swapped for a path in the program folder that does not exist.
    QTest::newRow("no such folder")
        << QStringList{QStringLiteral("nincs")} << QByteArray() << 1 << QByteArray() << QString();
    // An unknown option exits with 2, apart from the 1 of a failed take-over.
    QTest::newRow("wrong call") << QStringList{QStringLiteral("--all")} << QByteArray() << 2
                                << QByteArray() << QString();
}

void TestV3TakeOver::cli()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, adt);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    QVERIFY2(QFileInfo::exists(qEnvironmentVariable("ZORBATIN_CLI")), "zorbatin-cli not built");
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    if (!adt.isEmpty())
        QVERIFY(folder.writeFile(QStringLiteral("MEGBIZAS.ADT"), adt));
    const QByteArray before = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));

    // "nincs" names a folder inside the program folder that does not exist.
    const QStringList words =
        options.value(0) == QLatin1String("nincs")
            ? QStringList{QStringLiteral("convert-v3"), folder.path(QStringLiteral("nincs"))}
            : QStringList{QStringLiteral("convert-v3"), folder.paths().ProgramFolder} + options;
    const CliRun run = runCli(words);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // A row with no expected error text still demands some error output when the call fails.
    if (!err.isEmpty())
        QCOMPARE(run.err, err);
    else if (exitCode != 0)
        QVERIFY(!run.err.isEmpty());
    // After success the old order file is gone and 5 parties are saved. A second call must then
    // exit with 1 and mention MEGBIZAS.ADT.
    if (exitCode == 0) {
        QVERIFY(!QFile::exists(folder.paths().V3OrderFile));
        QCOMPARE(rowsOnDisk(folder.paths().PartyFile), 5);
        // A second call finds nothing left to take over.
        const CliRun again = runCli({QStringLiteral("convert-v3"), folder.paths().ProgramFolder});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QLatin1String("MEGBIZAS.ADT")), qPrintable(again.err));
    } else {
        // After a failure the old order file and the 13 legacy lines are unchanged, and the nincs
        // folder was not created.
        QCOMPARE(folder.readFile(QStringLiteral("MEGBIZAS.ADT")), before);
        QCOMPARE(legacyLines(folder.paths().SettingsFile).size(), 13);
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("nincs"))));
    }
}

void TestV3TakeOver::cliBreaksMessageLines()
{
    // The message's CR line breaks reach the terminal as LF, so no sentence overwrites another.
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    // A conflicting backup copy makes the take-over fail with its two-sentence message.
    QVERIFY(folder.writeFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.ADT"), "other data"));
    const CliRun run = runCli({QStringLiteral("convert-v3"), folder.paths().ProgramFolder});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(!run.err.contains(QLatin1Char('\r')), qPrintable(run.err));
    // The newline after the second sentence gives split a third, empty element.
    const QStringList lines = run.err.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3); // two lines and the end of the last
    QVERIFY2(lines[0].startsWith(QStringLiteral("A régi megbízások biztonsági másolata")),
             qPrintable(run.err));
    QCOMPARE(lines[1], QStringLiteral("A régi adatok átvétele most nem lehetséges; az adatok "
                                      "változatlanul megmaradtak."));
}

QTEST_GUILESS_MAIN(TestV3TakeOver)
#include "tst_v3takeover.moc"
