// zorbatin-cli settings INI [--save]: the effective settings as JSON, and the exit save.

#include "settings/settings.h"

#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <optional>

// Each test runs the built command as a separate process and checks its exit code, stdout and
// stderr, and the settings file it leaves behind.
class TestSettingsCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void printsEffectiveValuesInOrder();
    void saveWritesBack();
    void missingFileReadsAsDefaults();
    void failures_data();
    void failures();
    void saveOnFullDevice_data();
    void saveOnFullDevice();

private:
    // An exitCode of -1 marks a run that did not end normally, so every QCOMPARE on the exit code
    // then fails.
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList& args) const;

    QString m_cli;
};

void TestSettingsCli::initTestCase()
{
    // A failure here stops the whole test case before any command is started.
    m_cli = qEnvironmentVariable("ZORBATIN_CLI");
    QVERIFY2(QFileInfo::exists(m_cli), "ZORBATIN_CLI does not name the built zorbatin-cli");
}

TestSettingsCli::Result TestSettingsCli::run(const QStringList& args) const
{
    QProcess process;
    // Every call puts the "settings" subcommand first. The test arguments follow in the order
    // given, so tests can place --save before or after the file.
    process.start(m_cli, QStringList{QStringLiteral("settings")} + args);
    Result result;
    // A run that does not start, takes more than 60 seconds or crashes returns the default Result
    // with empty outputs, so a hung command fails the test instead of blocking it.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void TestSettingsCli::printsEffectiveValuesInOrder()
{
    TempProgramFolder folder;
    // The FontName value keeps its quotes and trailing backslash verbatim. NyomtTipus=yes reads as
    // 1 and QuestionOnX=0 as false. Keys missing from the file, such as FontSize, show their
    // defaults.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nFontName=\"\xC1rv\xEDz\"\\\r\nRelShiftY=-3\r\n"
                             "[Main]\r\nQuestionOnX=0\r\nNyomtTipus=yes\r\nUtolsoBizSzam=41\r\n"));
    const Result r = run({folder.paths().SettingsFile});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());

    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(r.out, &parseError).object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    // Exactly the two sections, with no extra top-level keys.
    QCOMPARE(root.keys().size(), 2);
    const QJsonObject printer = root.value(QStringLiteral("PrinterSetting")).toObject();
    const QJsonObject main = root.value(QStringLiteral("Main")).toObject();
    QCOMPARE(printer.value(QStringLiteral("FontName")), QJsonValue(QStringLiteral("\"Árvíz\"\\")));
    QCOMPARE(printer.value(QStringLiteral("FontSize")), QJsonValue(8));
    QCOMPARE(printer.value(QStringLiteral("RelShiftY")), QJsonValue(-3));
    QCOMPARE(printer.value(QStringLiteral("DefaultPrinter")), QJsonValue(QString()));
    QCOMPARE(printer.value(QStringLiteral("NewShift")), QJsonValue(false));
    QCOMPARE(main.value(QStringLiteral("QuestionOnX")), QJsonValue(false));
    QCOMPARE(main.value(QStringLiteral("KotelezoTest")), QJsonValue(true));
    QCOMPARE(main.value(QStringLiteral("NyomtTipus")), QJsonValue(1));
    QCOMPARE(main.value(QStringLiteral("UtolsoBizSzam")), QJsonValue(41));

    // Every key once, in its section, in the order the program writes them.
    QCOMPARE(printer.size() + main.size(), qsizetype(settingsKeys().size()));
    // QJsonObject sorts its keys, so order is checked in the raw output instead. Each key must be
    // found after the previous match, starting from the first section's name.
    qsizetype last = r.out.indexOf("\"PrinterSetting\"");
    QVERIFY(last >= 0);
    bool inMain = false;
    for (const SettingsKey& k : settingsKeys()) {
        const bool keyInMain = qstrcmp(k.section, kMainSection) == 0;
        // The first Main key requires the "Main" header to come after everything matched so far.
        // inMain then stays set, so no printer key may follow a Main key.
        if (keyInMain && !inMain) {
            const qsizetype at = r.out.indexOf("\"Main\"");
            QVERIFY(at > last);
            last = at;
            inMain = true;
        }
        QVERIFY2((keyInMain ? main : printer).contains(QLatin1String(k.key)), k.key);
        // Matching the quoted key followed by a colon finds the key itself and not the same word
        // inside a string value.
        const qsizetype at = r.out.indexOf('"' + QByteArray(k.key) + "\":");
        QVERIFY2(at > last, k.key);
        last = at;
    }
    // Printing alone writes nothing.
    QVERIFY(!folder.readFile(QStringLiteral("zorbatin.INI")).contains("FontSize"));
}

void TestSettingsCli::saveWritesBack()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[Main]\r\nAUNyomtatva=5\r\nQuestionOnX=yes\r\n"));
    const Result r = run({QStringLiteral("--save"), folder.paths().SettingsFile});
    QCOMPARE(r.exitCode, 0);

    const QByteArray saved = folder.readFile(QStringLiteral("zorbatin.INI"));
    // A saved "yes" is written back as 1. Keys that were absent are added with their defaults, and
    // the PrinterSetting section comes last.
    QVERIFY(saved.startsWith("[Main]\r\nAUNyomtatva=5\r\nQuestionOnX=1\r\nShowFullScreen=1\r\n"));
    QVERIFY(saved.endsWith("UtolsoBizSzam=1\r\n[PrinterSetting]\r\nFontName=system\r\nFontSize=8"
                           "\r\nDefaultPrinter=\r\nRelShiftY=0\r\nRelShiftX=0\r\nNewShift=0\r\n"
                           "TOPRel2ShiftY=0\r\nBufferRESET=0\r\n"));

    // Saving what was just saved changes nothing, and prints the same.
    const Result again = run({folder.paths().SettingsFile, QStringLiteral("--save")});
    QCOMPARE(again.exitCode, 0);
    // Identical stdout means the saved file reads back to the same effective values it was saved
    // from.
    QCOMPARE(again.out, r.out);
    QCOMPARE(folder.readFile(QStringLiteral("zorbatin.INI")), saved);
}

void TestSettingsCli::missingFileReadsAsDefaults()
{
    TempProgramFolder folder;
    // Nothing is written first, so the path names a file that does not exist yet.
    const Result r = run({folder.paths().SettingsFile});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonObject printer =
        QJsonDocument::fromJson(r.out).object().value(QStringLiteral("PrinterSetting")).toObject();
    QCOMPARE(printer.value(QStringLiteral("FontName")).toString(), QStringLiteral("system"));
    QVERIFY(!QFileInfo::exists(folder.paths().SettingsFile)); // printing writes nothing
}

void TestSettingsCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    QTest::newRow("no file") << QStringList{} << 2 << "Használat: zorbatin-cli settings";
    QTest::newRow("only --save") << QStringList{"--save"} << 2 << "Használat";
    QTest::newRow("two files") << QStringList{"a.INI", "b.INI"} << 2 << "Használat";
    QTest::newRow("unknown option") << QStringList{"a.INI", "--force"} << 2 << "Használat";
    QTest::newRow("a folder") << QStringList{"<folder>"} << 1 << "Unable to read <folder>";
    QTest::newRow("save into a folder")
        << QStringList{"<folder>", "--save"} << 1 << "Unable to read <folder>";
    // A path under a regular file cannot exist, yet it fails as unreadable instead of reading as
    // defaults the way a missing file does.
    QTest::newRow("under a regular file")
        << QStringList{"<file>/zorbatin.INI"} << 1 << "Unable to read <file>/zorbatin.INI";
}

void TestSettingsCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    TempProgramFolder folder;
    const QString dir = folder.paths().dataFolder();
    const QString file = folder.paths().SettingsFile;
    // The file is created so that the "under a regular file" row has a regular file to go beneath.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nQuestionOnX=0\r\n"));
    for (const auto& [name, path] : {std::pair{"<folder>", dir}, std::pair{"<file>", file}}) {
        args.replaceInStrings(QLatin1String(name), path);
        error.replace(QLatin1String(name), path);
    }
    const Result r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(error), r.err.constData());
    QVERIFY(r.out.isEmpty()); // no defaults passed off as the file's values
}

void TestSettingsCli::saveOnFullDevice_data()
{
    QTest::addColumn<bool>("tmpfs");
    // The write is made to fail in two ways: a file-size limit the command inherits, or a small
    // tmpfs that is filled before the run.
    QTest::newRow("file-size limit") << false;
    QTest::newRow("full tmpfs") << true;
}

void TestSettingsCli::saveOnFullDevice()
{
    QFETCH(bool, tmpfs);
    std::optional<SmallTmpfs> disk;
    TempProgramFolder folder;
    QString file = folder.paths().SettingsFile;
    if (tmpfs) {
        disk.emplace();
        // Where the tmpfs cannot be mounted, this row is skipped with the fixture's own reason.
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->skipReason()));
        file = disk->path() + QStringLiteral("zorbatin.INI");
    }
    // These bytes are written before the disk is filled or the limit is set, and afterwards they
    // must still be exactly what the file holds.
    const QByteArray before = "[Main]\r\nAUNyomtatva=5\r\nQuestionOnX=0\r\n";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
    }
    Result r;
    {
        // The limit lives only inside this block, so it is lifted before the file is read back.
        std::optional<FileSizeLimit> limit;
        if (tmpfs) {
            QVERIFY(disk->fill());
        } else {
            // Room for the lock file, not for the settings written back; the command inherits it.
            limit.emplace(200);
            QVERIFY(limit->isActive());
        }
        r = run({file, QStringLiteral("--save")});
    }
    // Both ways of failing must end with exit code 1.
    QCOMPARE(r.exitCode, 1);
    // A full disk already refuses the lock file that the command takes before it writes.
    if (tmpfs)
        QVERIFY2(!r.err.trimmed().isEmpty(), "no error text");
    else
        // The command's own line about the settings file, whatever else the run wrote there.
        QVERIFY2(QString::fromUtf8(r.err)
                     .split(QLatin1Char('\n'))
                     .contains(QStringLiteral("Unable to write to %1").arg(file)),
                 r.err.constData());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A failed save must leave the old bytes in place, not a truncated or partly written file.
    QCOMPARE(f.readAll(), before);
}

// Runs the tests without a GUI application object, since only child processes and files are
// involved.
QTEST_GUILESS_MAIN(TestSettingsCli)
#include "tst_settingscli.moc"
