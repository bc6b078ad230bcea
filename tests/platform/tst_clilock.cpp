// zorbatin-cli commands that change a file take turns with each other and with the program.

#include "tempprogramfolder.h"

#include "platform/folderlock.h"
#include "store/dm.h"
#include "store/table.h"
#include "store/tablestream.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// An order table with only an AutoInc "ID" field and no rows. It is given as standard input to
// write commands that must be refused, so it should never reach the disk.
const QByteArray kOrderTable = R"({"fields": [{"name": "ID", "type": "AutoInc", "size": 0}],
    "rows": []})";

// Starts ZORBATIN_CLI with the given arguments and hands over the whole input before returning. A
// process that fails to start is returned as it is, and finish on it then reports failure.
std::unique_ptr<QProcess> startCli(const QStringList& args, const QByteArray& input = {})
{
    auto process = std::make_unique<QProcess>();
    process->start(qEnvironmentVariable("ZORBATIN_CLI"), args);
    if (!process->waitForStarted())
        return process;
    // Written out now: QProcess would pass it on only while the test waits for this process.
    if (!input.isEmpty()) {
        process->write(input);
        process->waitForBytesWritten();
    }
    // Closed even when there is no input, so a command reading standard input sees its end rather
    // than waiting out the test's time limit.
    process->closeWriteChannel();
    return process;
}

// True only when the process ends within 60 seconds without crashing. Callers check its exit code
// themselves.
bool finish(QProcess& process)
{
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
}

// Returns the Atut_Nev value of each row of the order file, in stored order. A file that cannot be
// loaded gives an empty list, so a comparison with the expected names fails instead of reading a
// broken table.
QStringList payerNames(const QString& orderFile)
{
    MemTable table;
    if (!TableStream::loadFile(table, orderFile))
        return {};
    const int field = table.fieldIndex(QStringLiteral("Atut_Nev"));
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row)
        names << table.valueAt(row, field).toString();
    return names;
}

} // namespace

// Each slot runs zorbatin-cli as separate processes and judges them only from outside: exit code,
// standard error and the bytes of the files afterwards.
class TestCliLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void concurrentAddOrdersKeepEveryOrder();
    void writersWaitForTheHolder();
    void writerTakesItsTurnOnRelease();
    void everySpellingMeetsTheProgramsLock();
    void writersRefuseWhileWorkIsUnfinished_data();
    void writersRefuseWhileWorkIsUnfinished();
    void writerRemovesLeftoversOfKilledSaves();
};

// Stops the run at once when the variable names no existing file, so the later tests do not fail
// for an unrelated reason.
void TestCliLock::initTestCase()
{
    QVERIFY2(QFileInfo::exists(qEnvironmentVariable("ZORBATIN_CLI")),
             "ZORBATIN_CLI does not name the built zorbatin-cli");
}

// If a lock let two add-order runs both read the old table and both save it, one of the two names
// would be lost from the file.
void TestCliLock::concurrentAddOrdersKeepEveryOrder()
{
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    QVERIFY(TDM(folder.paths()).CreateOrderTable());

    // Each zorbatin-cli run starts several times slower under AddressSanitizer; fewer pairs
    // still race there.
#if defined(__SANITIZE_ADDRESS__)
    const int pairs = 50;
#else
    // With 200 pairs the file must end with 400 rows holding the 400 distinct names.
    const int pairs = 200;
#endif
    QSet<QString> expected;
    for (int pair = 0; pair < pairs; ++pair) {
        // Both read their input before either locks, so they reach the lock together.
        std::unique_ptr<QProcess> runs[2];
        // Both processes are started and given their input before either write channel closes.
        // Each then waits on its end of input, and both get it at nearly the same moment.
        for (int i = 0; i < 2; ++i) {
            // Each name is unique per run. For example, pair 7 gives "Megbízó 7/0" and "Megbízó
            // 7/1", so a lost save shows up as a missing name in the set.
            const QString name = QStringLiteral("Megbízó %1/%2").arg(pair).arg(i);
            expected.insert(name);
            runs[i] = std::make_unique<QProcess>();
            runs[i]->start(qEnvironmentVariable("ZORBATIN_CLI"),
                           {QStringLiteral("add-order"), file});
            QVERIFY(runs[i]->waitForStarted());
            runs[i]->write(QStringLiteral(R"({"Atut_Nev": "%1"})").arg(name).toUtf8());
            QVERIFY(runs[i]->waitForBytesWritten());
        }
        for (auto& run : runs)
            run->closeWriteChannel();
        for (auto& run : runs) {
            QVERIFY(finish(*run));
            // Standard error is shown when a run fails, as it names the reason.
            QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
        }
    }
    const QStringList stored = payerNames(file);
    // The size check catches duplicate rows, which the set comparison alone would hide; the set
    // comparison catches lost or changed names.
    QCOMPARE(stored.size(), 2 * pairs);
    QCOMPARE(QSet<QString>(stored.cbegin(), stored.cend()), expected);
}

// Every command that changes a file waits its turn and then gives up, changing nothing;
// commands that only read do not wait. They all run at once, since each writer waits out its
// whole turn.
void TestCliLock::writersWaitForTheHolder()
{
    // The program holds the lock of one folder; a zorbatin-cli command, still reading its
    // standard input, is recorded as the holder of the other's.
    TempProgramFolder folders[2];
    // Both folders get a settings file and an empty order table, so every case has an existing
    // file whose bytes can be compared.
    for (const TempProgramFolder& folder : folders) {
        QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nNyomtTipus=2\r\n"));
        QVERIFY(TDM(folder.paths()).CreateOrderTable());
    }
    // This hold lasts until the function returns and covers every folder-0 case.
    FolderLock program(folders[0].paths().LockFile);
    QCOMPARE(program.lock(), FolderLock::Result::Locked);
    const QString cli = qEnvironmentVariable("ZORBATIN_CLI");
    QTemporaryDir elsewhere;
    // Its standard input is never closed, so the process stays alive for the whole test as a live
    // zorbatin-cli with a known process id.
    QProcess companion;
    companion.start(cli, {QStringLiteral("write"), elsewhere.filePath(QStringLiteral("t.DB"))});
    QVERIFY(companion.waitForStarted());
    // The lock file of folder 1 is written by hand: the companion's process id, a line break, the
    // zorbatin-cli file name and a blank line. The folder then looks held by that running command.
    QVERIFY(folders[1].writeFile(QFileInfo(folders[1].paths().LockFile).fileName(),
                                 QByteArray::number(companion.processId()) + '\n' +
                                     QFileInfo(cli).fileName().toUtf8() + "\n\n"));

    // The %1 is replaced below by the native form of the folder that holds the lock file.
    const char* const programRuns = "A Zorbatin program fut a(z) %1 könyvtárból";
    const char* const companionWrites = "fájl foglalt: egy másik zorbatin-cli parancs";
    struct Case {
        int folder;
        QStringList args; // "@" stands for the file
        const char* file;
        QByteArray input;
        int exitCode;
        const char* message; // a part of standard error
    };
    // Folder-0 writers must exit with 1 and name the program. The readers count, dump and settings
    // without --save must exit with 0; their empty message is contained in any standard error.
    // Folder-1 writers must name the companion.
    const Case cases[] = {
        {0, {"add-order", "@"}, "DB/MEGBIZAS.DB", R"({"Atut_Nev": "X"})", 1, programRuns},
        {0, {"write", "@"}, "DB/MEGBIZAS.DB", kOrderTable, 1, programRuns},
        {0, {"create", "orders", "@"}, "DB/UJ.DB", {}, 1, programRuns},
        {0, {"settings", "@", "--save"}, "zorbatin.INI", {}, 1, programRuns},
        {0, {"count", "@"}, "DB/MEGBIZAS.DB", {}, 0, ""},
        {0, {"dump", "@"}, "DB/MEGBIZAS.DB", {}, 0, ""},
        {0, {"settings", "@"}, "zorbatin.INI", {}, 0, ""},
        {1, {"add-order", "@"}, "DB/MEGBIZAS.DB", "{}", 1, companionWrites},
        {1, {"settings", "--save", "@"}, "zorbatin.INI", {}, 1, companionWrites},
    };
    // The reference points into cases, which lives until the function returns. "before" is read
    // before the command starts, so any change the command makes shows up.
    struct Running {
        const Case& c;
        QByteArray before;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Running> runs;
    // All commands are started before any is awaited, so their waits overlap instead of adding up.
    for (const Case& c : cases) {
        const TempProgramFolder& folder = folders[c.folder];
        QStringList args = c.args;
        // Every "@" in any argument is replaced, including inside a longer word.
        args.replaceInStrings(QStringLiteral("@"), folder.path(QLatin1String(c.file)));
        runs.push_back({c, folder.readFile(QLatin1String(c.file)), startCli(args, c.input)});
    }
    for (Running& run : runs) {
        const TempProgramFolder& folder = folders[run.c.folder];
        const QString what = run.c.args.join(QLatin1Char(' '));
        QVERIFY2(finish(*run.process), qPrintable(what));
        const QString err = QString::fromUtf8(run.process->readAllStandardError());
        QVERIFY2(run.process->exitCode() == run.c.exitCode,
                 qPrintable(what + QStringLiteral(": ") + err));
        const QString message =
            QString::fromUtf8(run.c.message)
                .replace(QStringLiteral("%1"),
                         QDir::toNativeSeparators(QFileInfo(folder.paths().LockFile).path()));
        QVERIFY2(err.contains(message), qPrintable(what + QStringLiteral(": ") + err));
        // Byte equality shows that the refused command did not rewrite the file, not even with the
        // same rows.
        QVERIFY2(folder.readFile(QLatin1String(run.c.file)) == run.before, qPrintable(what));
    }
    // The create case had no file to compare, so its refusal is checked by the target still not
    // existing.
    QVERIFY(!QFileInfo::exists(folders[0].path(QStringLiteral("DB/UJ.DB"))));
    // The companion would otherwise keep running after the test; waiting makes sure it is gone
    // before the temporary folders are removed.
    companion.kill();
    QVERIFY(companion.waitForFinished());
}

// The program's lock is held when add-order starts and is released 300 ms later. The command must
// wait through that time and then save.
void TestCliLock::writerTakesItsTurnOnRelease()
{
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    QVERIFY(TDM(folder.paths()).CreateOrderTable());

    auto program = std::make_unique<FolderLock>(folder.paths().LockFile);
    QCOMPARE(program->lock(), FolderLock::Result::Locked);
    auto add = startCli({QStringLiteral("add-order"), file}, R"({"Atut_Nev": "Várt"})");
    // The spy's wait runs the event loop, which is what lets the single-shot timer fire during the
    // wait.
    QSignalSpy finished(add.get(), &QProcess::finished);
    // Destroying the FolderLock is what ends the program's hold here.
    QTimer::singleShot(300, this, [&] { program.reset(); });
    QVERIFY(finished.wait(60000));
    QVERIFY2(add->exitCode() == 0, add->readAllStandardError().constData());
    // Exactly one row: the waiting command saved once and did not fail on the busy folder.
    QCOMPARE(payerNames(file), QStringList{QStringLiteral("Várt")});
}

// A link to a file, a link to a folder and a path through ".." lead to the program's files: the
// writer must wait for the program's lock, not for one of the folder the link lies in. They
// all run at once, as each waits out its whole turn.
void TestCliLock::everySpellingMeetsTheProgramsLock()
{
    TempProgramFolder folder;
    QVERIFY(TDM(folder.paths()).CreateOrderTable());
    QVERIFY(TDM(folder.paths()).CreatePartyTable());
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nNyomtTipus=2\r\n"));
    QTemporaryDir other;
    // Makes a symbolic link in the other folder to a path in the program folder. The targets are
    // named relative to the program folder.
    const auto link = [&](const char* target, const char* name) {
        return QFile::link(folder.path(QLatin1String(target)), other.filePath(QLatin1String(name)));
    };
    QVERIFY(link("DB/MEGBIZAS.DB", "M.DB"));
    QVERIFY(link("DB/FELEK.DB", "F.DB"));
    QVERIFY(link("zorbatin.INI", "z.INI"));
    // DB/UJ.DB does not exist yet, so this link points at a file that create would make.
    QVERIFY(link("DB/UJ.DB", "UJ.DB"));
    QVERIFY(link("DB", "tables"));
    // An empty target links to the program folder itself, the same path folder.path({}) gives
    // below.
    QVERIFY(link("", "program"));
    QVERIFY(QDir(other.path()).mkdir(QStringLiteral("sub")));
    const QString importFile = other.filePath(QStringLiteral("in.txt"));
    {
        QFile f(importFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One line of three quoted, tab-separated fields, the middle one empty, ended by CR LF. It
        // is used as the import input.
        f.write("\"a\"\t\"\"\t\"b\"\r\n");
    }
    // The path from other/sub up to the program folder. For example, with other at /t/a and the
    // folder at /t/b, it is "../../b".
    const QString relativeUp =
        QDir(other.filePath(QStringLiteral("sub"))).relativeFilePath(folder.path({}));

    FolderLock program(folder.paths().LockFile);
    QCOMPARE(program.lock(), FolderLock::Result::Locked);
    const QString order = QStringLiteral(R"({"Atut_Nev": "X"})");
    struct Case {
        QStringList args;
        QByteArray input;
    };
    // Each case reaches a program file only through a link, a linked folder or "..". A writer that
    // locked the folder where the path is written would not meet the program's lock and would
    // change the file.
    const Case cases[] = {
        {{"add-order", other.filePath("M.DB")}, order.toUtf8()},
        {{"import", "orders", other.filePath("M.DB"), importFile}, {}},
        {{"import", "payers", other.filePath("F.DB"), importFile}, {}},
        {{"write", other.filePath("M.DB")}, kOrderTable},
        {{"create", "orders", other.filePath("UJ.DB")}, {}},
        {{"settings", other.filePath("z.INI"), "--save"}, {}},
        {{"add-order", other.filePath("tables/MEGBIZAS.DB")}, order.toUtf8()},
        {{"add-order", other.filePath("sub/../M.DB")}, order.toUtf8()},
        {{"add-order", other.filePath("sub/") + relativeUp + "/DB/MEGBIZAS.DB"}, order.toUtf8()},
        {{"convert-v3", other.filePath("program")}, {}},
    };
    const QStringList files = {QStringLiteral("DB/MEGBIZAS.DB"), QStringLiteral("DB/FELEK.DB"),
                               QStringLiteral("zorbatin.INI")};
    QList<QByteArray> before;
    for (const QString& file : files)
        before << folder.readFile(file);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const Case& c : cases)
        runs.push_back(startCli(c.args, c.input));
    const QString programRuns =
        QStringLiteral("A Zorbatin program fut a(z) %1 könyvtárból")
            .arg(QDir::toNativeSeparators(QFileInfo(folder.paths().LockFile).path()));
    // Every case must be refused, and the message must name the program folder's lock, not the
    // folder the link lies in.
    for (size_t i = 0; i < runs.size(); ++i) {
        const QString what = cases[i].args.join(QLatin1Char(' '));
        QVERIFY2(finish(*runs[i]), qPrintable(what));
        const QString err = QString::fromUtf8(runs[i]->readAllStandardError());
        QVERIFY2(runs[i]->exitCode() == 1 && err.contains(programRuns),
                 qPrintable(what + QStringLiteral(": ") + err));
    }
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(folder.readFile(files[i]) == before[i], qPrintable(files[i]));
    // The create through the dangling UJ.DB link must not have made the file.
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("DB/UJ.DB"))));
}

void TestCliLock::writersRefuseWhileWorkIsUnfinished_data()
{
    QTest::addColumn<QString>("marker"); // in DB/
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");  // a part of standard error
    QTest::addColumn<QStringList>("args"); // "@" stands for the program folder
    QTest::addColumn<QByteArray>("input");

    // The contents of the two markers that the writers must leave untouched. Each row below runs
    // against one of them.
    const QByteArray takeOver = "writing\neverything\nparties=5\norders=3\n";
    const QByteArray restore = "restoring\n/x/M.DB\n/x/M.FDB\n/x/M.INI\n/x/V\n";
    const QString takeOverText = QStringLiteral("adatok átvétele félbemaradt");
    const QString restoreText = QStringLiteral("visszaállítása félbemaradt");
    const QByteArray order = R"({"Atut_Nev": "X"})";
    const QByteArray table = kOrderTable;
    // Each of the two markers gets the same five writer commands, giving ten rows; the restore row
    // below makes eleven.
    for (const auto& [marker, content, text, name] :
         {std::tuple{"V3ATVETEL.JEL", takeOver, takeOverText, "take-over"},
          std::tuple{"VISSZAALL.JEL", restore, restoreText, "restore"}}) {
        const QString m = QLatin1String(marker);
        QTest::addRow("%s: add-order", name)
            << m << content << text << QStringList{"add-order", "@DB/MEGBIZAS.DB"} << order;
        QTest::addRow("%s: import", name)
            << m << content << text << QStringList{"import", "orders", "@DB/MEGBIZAS.DB", "@in.txt"}
            << QByteArray();
        QTest::addRow("%s: write", name)
            << m << content << text << QStringList{"write", "@DB/MEGBIZAS.DB"} << table;
        QTest::addRow("%s: create", name)
            << m << content << text << QStringList{"create", "parties", "@DB/FELEK.DB", "--force"}
            << QByteArray();
        QTest::addRow("%s: settings --save", name)
            << m << content << text << QStringList{"settings", "@zorbatin.INI", "--save"}
            << QByteArray();
    }
    // convert-v3 is how a take-over is finished from here; a restore only the program finishes.
    QTest::newRow("restore: convert-v3") << "VISSZAALL.JEL" << restore << restoreText
                                         << QStringList{"convert-v3", "@"} << QByteArray();
}

// While a take-over or a restore stopped half-way is not settled, every writer refuses, says
// why and how to settle it, and changes nothing.
void TestCliLock::writersRefuseWhileWorkIsUnfinished()
{
    QFETCH(QString, marker);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    TempProgramFolder folder;
    QVERIFY(TDM(folder.paths()).CreateOrderTable());
    QVERIFY(TDM(folder.paths()).CreatePartyTable());
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nNyomtTipus=2\r\n"));
    QVERIFY(folder.writeFile(QStringLiteral("in.txt"), "\"a\"\t\"\"\t\"b\"\r\n"));
    QVERIFY(folder.writeFile(QStringLiteral("DB/") + marker, content));
    const QStringList files = {QStringLiteral("DB/MEGBIZAS.DB"), QStringLiteral("DB/FELEK.DB"),
                               QStringLiteral("zorbatin.INI"), QStringLiteral("DB/") + marker};
    QList<QByteArray> before;
    for (const QString& file : files)
        before << folder.readFile(file);

    // "@" followed by a path becomes that path inside the program folder. A lone "@" becomes the
    // folder itself, as used by convert-v3.
    for (QString& word : args) {
        if (word.startsWith(QLatin1Char('@')))
            word = folder.path(word.mid(1));
    }
    auto run = startCli(args, input);
    QVERIFY(finish(*run));
    const QString err = QString::fromUtf8(run->readAllStandardError());
    QVERIFY2(run->exitCode() == 1, qPrintable(err));
    // Besides the reason, standard error must also say that nothing changed.
    QVERIFY2(err.contains(message) && err.contains(QStringLiteral("Semmi sem változott")),
             qPrintable(err));
    // Standard error must not contain any carriage return; checked on every row.
    QVERIFY2(!err.contains(QLatin1Char('\r')), qPrintable(err));
    // The marker file is compared too, so a refusing writer must not remove or settle the
    // unfinished work itself.
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(folder.readFile(files[i]) == before[i], qPrintable(files[i]));
}

// A writer holding the folder removes the copies killed saves left of its files, and only them.
void TestCliLock::writerRemovesLeftoversOfKilledSaves()
{
    TempProgramFolder folder;
    QVERIFY(TDM(folder.paths()).CreateOrderTable());
    // Copies of three of the program's files, each followed by a dot and six letters of mixed
    // case. The test expects all of them removed after the command.
    const QStringList leftovers = {"DB/MEGBIZAS.DB.kIlLeD", "DB/FELEK.DB.abcdef",
                                   "zorbatin.INI.XyZabc"};
    // Neighbours that must survive: a suffix with digits, a suffix of seven letters, a file of
    // another table, and a suffix of three letters.
    const QStringList kept = {"DB/MEGBIZAS.DB.abc123", "DB/MEGBIZAS.DB.abcdefg",
                              "DB/SAJAT.DB.abcdef", "zorbatin.INI.old"};
    for (const QString& file : leftovers + kept)
        QVERIFY(folder.writeFile(file, "a full copy"));
    auto add =
        startCli({QStringLiteral("add-order"), folder.paths().OrderFile}, R"({"Atut_Nev": "Új"})");
    QVERIFY(finish(*add));
    QVERIFY2(add->exitCode() == 0, add->readAllStandardError().constData());
    // The command's own save must also succeed; the removal happens alongside a normal run.
    QCOMPARE(payerNames(folder.paths().OrderFile), QStringList{QStringLiteral("Új")});
    for (const QString& file : leftovers)
        QVERIFY2(!QFile::exists(folder.path(file)), qPrintable(file));
    for (const QString& file : kept)
        QVERIFY2(QFile::exists(folder.path(file)), qPrintable(file));
}

// No widgets are needed, so a core application runs the tests; its event loop still serves the
// timer and signal spy above.
QTEST_GUILESS_MAIN(TestCliLock)
#include "tst_clilock.moc"
