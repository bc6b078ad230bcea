// zorbatin-cli's table commands: create, dump, write, count, add-order.

#include "clirun.h"
#include "streambuilder.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include "store/dm.h"
#include "store/tablestream.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Each slot starts the program named by the ZORBATIN_CLI environment variable as a child process,
// through runCli or QProcess. It then checks the exit code, stdout, stderr and the exact bytes of
// the files involved. Exit code 1 marks a refused or failed command and 2 a wrong call.
class TestStoreCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createWritesWhatTheProgramCreates();
    void createRefusesExistingFile_data();
    void createRefusesExistingFile();
    void dumpShowsEveryValueKind();
    void dumpReportsOldRevision();
    void writeThenDumpRoundTrips();
    void writeRefusesBadInput_data();
    void writeRefusesBadInput();
    void addOrderStoresANewOrder();
    void addOrderCutsWholeCharacters_data();
    void addOrderCutsWholeCharacters();
    void addOrderRefusesUnknownField();
    void addOrderAfterTheLargestId();
    void fullDeviceFailsAndKeepsFile_data();
    void fullDeviceFailsAndKeepsFile();
    void failedOutputIsReported_data();
    void failedOutputIsReported();
    void readRefusesWhatIsNoTableFile_data();
    void readRefusesWhatIsNoTableFile();
    void errorsAndWrongCalls_data();
    void errorsAndWrongCalls();
    void readsWithLittleMemory();
    void startsWithoutGuiLibraries();
    void drawingCommandWithoutItsModule();
};

void TestStoreCli::initTestCase()
{
    // Every test runs the program at this path, so without it the whole suite is skipped at once
    // rather than failing test by test.
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
}

// The CLI's create must produce, byte for byte, the same empty tables that TDM writes into
// DB/MEGBIZAS.DB and DB/FELEK.DB. Any difference in header, field list or revision shows up here.
void TestStoreCli::createWritesWhatTheProgramCreates()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    QVERIFY(dm.CreatePartyTable());
    for (const char* kind : {"orders", "parties"}) {
        const QString file = folder.path(QStringLiteral("uj/%1.DB").arg(QLatin1String(kind)));
        const CliRun r = runCli({QStringLiteral("create"), QLatin1String(kind), file});
        QCOMPARE(r.exitCode, 0);
        // Maps each kind name to the file TDM made for it: orders to the order table, parties to
        // the party table.
        const QString made = QLatin1String(kind) == QLatin1String("orders")
                                 ? QStringLiteral("DB/MEGBIZAS.DB")
                                 : QStringLiteral("DB/FELEK.DB");
        QCOMPARE(folder.readFile(QStringLiteral("uj/%1.DB").arg(QLatin1String(kind))),
                 folder.readFile(made));
    }
    // Pins the size of an empty party table; fullDeviceFailsAndKeepsFile relies on this number to
    // prove a forced party create would have changed its file.
    QCOMPARE(folder.readFile(QStringLiteral("uj/parties.DB")).size(), 313);
}

void TestStoreCli::createRefusesExistingFile_data()
{
    // content is what the file holds before create runs. forced is a full command line whose "@"
    // stands for that file, with --force placed at a different position in each row.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("forced");
    // The table with one order is built in a throwaway folder whose scope ends once its bytes are
    // copied out. If create or open fails, the append is skipped and whatever file exists is used.
    QByteArray withOrder;
    {
        TempProgramFolder f;
        TDM dm(f.paths());
        int counter = 0;
        TOrderRecord order;
        order.Atut_Nev = QStringLiteral("Kovács Kft.");
        if (dm.CreateOrderTable() && dm.OpenOrderTable())
            dm.AppendCurrentOrder(order, counter);
        withOrder = f.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
    }
    QTest::newRow("table with an order")
        << withOrder << QStringList{"create", "orders", "@", "--force"};
    // A truncated header and an empty file also block create: an existing path is refused whatever
    // it holds.
    QTest::newRow("damaged table")
        << QByteArray("TPF0\x03") << QStringList{"create", "--force", "orders", "@"};
    QTest::newRow("empty file") << QByteArray() << QStringList{"create", "orders", "--force", "@"};
}

// Without --force, both kinds refuse with exit 1 and the message naming the file in native
// separators. They print nothing on stdout and leave the file unchanged. With --force the file
// becomes exactly an empty order table.
void TestStoreCli::createRefusesExistingFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, forced);
    TempProgramFolder folder;
    const QString file = folder.path(QStringLiteral("x.DB"));
    QVERIFY(folder.writeFile(QStringLiteral("x.DB"), content));
    for (const char* kind : {"orders", "parties"}) {
        const CliRun r = runCli({QStringLiteral("create"), QLatin1String(kind), file});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(QString::fromUtf8(r.err),
                 QStringLiteral("A(z) %1 fájl már létezik; felülírni csak a --force "
                                "kapcsolóval lehet.\n")
                     .arg(QDir::toNativeSeparators(file)));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(folder.readFile(QStringLiteral("x.DB")), content);
    }

    // Replaces the placeholder only here, after the refusals, because those use a command line
    // built with the path directly.
    forced.replaceInStrings(QStringLiteral("@"), file);
    QCOMPARE(runCli(forced).exitCode, 0);
    // A fresh TDM writes the reference empty order table into the same folder's DB/MEGBIZAS.DB.
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    QCOMPARE(folder.readFile(QStringLiteral("x.DB")),
             folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")));
}

void TestStoreCli::dumpShowsEveryValueKind()
{
    TempProgramFolder folder;
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("MegbizKelt"), FieldType::String, 10),
                         FieldDef::create(QStringLiteral("Nev"), FieldType::String, 30),
                         FieldDef::create(QStringLiteral("KozlHIVSZ"), FieldType::Boolean),
                         FieldDef::create(QStringLiteral("NyomtUtolso"), FieldType::DateTime)}));
    QVERIFY(t.open());
    // The first row gets mark 0 by default. The second passes 1 as appendRecord's extra argument,
    // which dump reports as "mark": 1.
    QVERIFY(t.appendRecord({0, QStringLiteral("2010.05.15"), QVariant(), true, 40313.5}));
    QVERIFY(t.appendRecord(
        {200, QStringLiteral("a\"b\\c"), QStringLiteral("Őrség\tKft."), false, 0.1}, 1));
    const QString file = folder.path(QStringLiteral("t.DB"));
    // saveFile writes revision 251, the value dump reports first.
    QVERIFY(TableStream::saveFile(t, file));
    const CliRun r = runCli({QStringLiteral("dump"), file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(
        QString::fromUtf8(r.out),
        QStringLiteral(
            "{\"revision\": 251, \"fields\": ["
            "{\"name\": \"ID\", \"type\": \"AutoInc\", \"size\": 0}, "
            "{\"name\": \"MegbizKelt\", \"type\": \"String\", \"size\": 10}, "
            "{\"name\": \"Nev\", \"type\": \"String\", \"size\": 30}, "
            "{\"name\": \"KozlHIVSZ\", \"type\": \"Boolean\", \"size\": 0}, "
            "{\"name\": \"NyomtUtolso\", \"type\": \"DateTime\", \"size\": 0}], "
            "\"rows\": [{\"mark\": 0, \"values\": [0, \"2010.05.15\", null, true, 40313.5]}, "
            "{\"mark\": 1, \"values\": [200, \"a\\\"b\\\\c\", \"Őrség\\tKft.\", false, 0.1]}]}\n"));
}

// A hand-built stream declares revision 230. dump must report the file's own revision rather than
// 251, and must decode the one-byte short text to "Kár".
void TestStoreCli::dumpReportsOldRevision()
{
    TempProgramFolder folder;
    StreamBuilder b;
    b.signature().integer(230).begin();
    b.fieldDef(QStringLiteral("Nev"), "String", 10, 10, 230).end().begin().end();
    b.begin().integer(1).integer(1).end();
    b.begin().begin().integer(0).shortText("K\xe1r").end().end(); // Windows-1250 á
    QVERIFY(folder.writeFile(QStringLiteral("old.DB"), b.bytes));
    const CliRun r = runCli({QStringLiteral("dump"), folder.path(QStringLiteral("old.DB"))});
    QCOMPARE(r.exitCode, 0);
    // The output is parsed instead of compared as text, since only the revision and the first
    // row's values matter here.
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(json.value(QLatin1String("revision")).toInt(), 230);
    QCOMPARE(
        json.value(QLatin1String("rows")).toArray().at(0).toObject().value(QLatin1String("values")),
        QJsonValue(QJsonArray{QStringLiteral("Kár")}));
}

// The input is written in exactly dump's format, so write followed by dump must return the same
// bytes. That covers a negative integer, an empty string, a null boolean and a null DateTime.
void TestStoreCli::writeThenDumpRoundTrips()
{
    TempProgramFolder folder;
    const QByteArray json =
        "{\"revision\": 251, \"fields\": [{\"name\": \"ID\", \"type\": \"AutoInc\", \"size\": 0}, "
        "{\"name\": \"RecTipus\", \"type\": \"Integer\", \"size\": 0}, "
        "{\"name\": \"Nev\", \"type\": \"String\", \"size\": 32}, "
        "{\"name\": \"VIBER\", \"type\": \"Boolean\", \"size\": 0}, "
        "{\"name\": \"NyomtUtolso\", \"type\": \"DateTime\", \"size\": 0}], "
        "\"rows\": [{\"mark\": 0, \"values\": [0, 1, \"Kovács Kft.\", null, 40313.5]}, "
        "{\"mark\": 1, \"values\": [17, -40000, \"\", false, null]}]}\n";
    const QString file = folder.path(QStringLiteral("w.DB"));
    // r is not const because the same CliRun is reused for the dump and count runs.
    CliRun r = runCli({QStringLiteral("write"), file}, json);
    QCOMPARE(r.exitCode, 0);
    r = runCli({QStringLiteral("dump"), file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, json);
    // Written as the program writes tables: the same bytes as a save of the same table.
    MemTable t;
    // Loading the written file and serializing it again through TableStream::write must give the
    // file's own bytes, so write stores tables the way the library does.
    QVERIFY(TableStream::loadFile(t, file));
    QByteArray again;
    QVERIFY(TableStream::write(t, &again));
    QCOMPARE(folder.readFile(QStringLiteral("w.DB")), again);
    r = runCli({QStringLiteral("count"), file});
    QCOMPARE(r.exitCode, 0);
    // count prints the number of rows and a newline: two rows here, 2.
    QCOMPARE(r.out, QByteArray("2\n"));
}

void TestStoreCli::writeRefusesBadInput_data()
{
    // Each row pairs bad input with the start of the expected stderr. Row numbers in messages
    // count from 1.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << QByteArray("{\"fields\": [") << QStringLiteral("Invalid JSON");
    QTest::newRow("unknown type")
        << QByteArray("{\"fields\": [{\"name\": \"X\", \"type\": \"Szoveg\", \"size\": 5}], "
                      "\"rows\": []}")
        << QStringLiteral("Unknown field type (Szoveg)");
    QTest::newRow("wrong value kind")
        << QByteArray("{\"fields\": [{\"name\": \"X\", \"type\": \"Integer\", \"size\": 0}], "
                      "\"rows\": [{\"mark\": 0, \"values\": [\"12\"]}]}")
        << QStringLiteral("Invalid value for field 'X' in row 1");
    QTest::newRow("too few values")
        << QByteArray("{\"fields\": [{\"name\": \"X\", \"type\": \"Integer\", \"size\": 0}], "
                      "\"rows\": [{\"mark\": 0, \"values\": []}]}")
        << QStringLiteral("Row 1 has 0 values for 1 fields");
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so an Integer field rejects
    // it and quotes it back.
    QTest::newRow("integer out of range")
        << QByteArray("{\"fields\": [{\"name\": \"X\", \"type\": \"Integer\", \"size\": 0}], "
                      "\"rows\": [{\"mark\": 0, \"values\": [3000000000]}]}")
        << QStringLiteral("'3000000000' is not a valid value for field 'X'");
    // 2147483648 is one past the signed 32-bit limit, so the AutoInc check is as tight as
    // Integer's.
    QTest::newRow("ID past 32 bits")
        << QByteArray("{\"fields\": [{\"name\": \"ID\", \"type\": \"AutoInc\", \"size\": 0}], "
                      "\"rows\": [{\"mark\": 0, \"values\": [2147483648]}]}")
        << QStringLiteral("'2147483648' is not a valid value for field 'ID'");
    // 1e300 does not fit even a 64-bit integer; the message prints it back as '1e+300'.
    QTest::newRow("ID past 64 bits")
        << QByteArray("{\"fields\": [{\"name\": \"ID\", \"type\": \"AutoInc\", \"size\": 0}], "
                      "\"rows\": [{\"mark\": 0, \"values\": [1e300]}]}")
        << QStringLiteral("'1e+300' is not a valid value for field 'ID'");
    // -1e19 is below the smallest signed 64-bit value, about -9.22e18, so it fails on the low
    // side.
    QTest::newRow("integer below 64 bits")
        << QByteArray("{\"fields\": [{\"name\": \"X\", \"type\": \"Integer\", \"size\": 0}], "
                      "\"rows\": [{\"mark\": 0, \"values\": [-1e19]}]}")
        << QStringLiteral("'-1e+19' is not a valid value for field 'X'");
    QTest::newRow("no fields") << QByteArray("{\"rows\": []}")
                               << QStringLiteral("No fields defined");
}

// The file holds "eredeti" first. A refused write must exit 1, begin its error with the expected
// text and leave those seven bytes untouched.
void TestStoreCli::writeRefusesBadInput()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("w.DB"), "eredeti"));
    const CliRun r = runCli({QStringLiteral("write"), folder.path(QStringLiteral("w.DB"))}, json);
    QCOMPARE(r.exitCode, 1);
    // startsWith is used because the message may continue after the expected prefix; on failure
    // the whole stderr is printed.
    QVERIFY2(QString::fromUtf8(r.err).startsWith(error), r.err.constData());
    QCOMPARE(folder.readFile(QStringLiteral("w.DB")), QByteArray("eredeti"));
}

// Two orders are added from JSON to an empty order table at the program's own order path, then
// read back through TDM. The first sets most fields; "{}" shows the defaults.
void TestStoreCli::addOrderStoresANewOrder()
{
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    QCOMPARE(runCli({QStringLiteral("create"), QStringLiteral("orders"), file}).exitCode, 0);
    // The ID of 99 in the input is not used: the first row still gets 0. The 30-digit Kozlemeny is
    // cut to its first 25 characters.
    const QByteArray order = R"({"MegbizKelt": "2010.05.15", "Atut_Nev": "Kovács Kft.",
        "Kozlemeny": "123456789012345678901234567890", "KozlHIVSZ": true, "NyomtPld": 1,
        "NyomtUtolso": 40313.5, "AtutTipus": 2, "ID": 99})";
    QCOMPARE(runCli({QStringLiteral("add-order"), file}, order).exitCode, 0);
    QCOMPARE(runCli({QStringLiteral("add-order"), file}, "{}").exitCode, 0);

    TDM dm(folder.paths());
    QVERIFY(dm.OpenOrderTable());
    QCOMPARE(dm.MTable.recordCount(), 2);
    QVERIFY(dm.MTable.first());
    QCOMPARE(dm.MTable.asInteger(QStringLiteral("ID")), qint64(0)); // the table numbers it
    TOrderRecord first;
    dm.LoadCurrentOrder(first);
    QCOMPARE(first.Atut_Nev, QStringLiteral("Kovács Kft."));
    QCOMPARE(first.Kozlemeny, QStringLiteral("1234567890123456789012345"));
    QCOMPARE(first.KozlHIVSZ, true);
    QCOMPARE(first.NyomtPld, quint16(1));
    QCOMPARE(first.NyomtUtolso, 40313.5);
    QCOMPARE(first.AtutTipus, quint8(2));
    // BankbaLeadva is absent from the input yet reads true on the first row.
    QCOMPARE(dm.MTable.asBoolean(QStringLiteral("BankbaLeadva")), true);
    QVERIFY(dm.MTable.next());
    QCOMPARE(dm.MTable.asInteger(QStringLiteral("ID")), qint64(1));
    QVERIFY(!dm.MTable.isNull(QStringLiteral("OSSZEG"))); // missing text: empty, not null
    QCOMPARE(dm.MTable.asText(QStringLiteral("OSSZEG")), QString());
    // The empty "{}" order leaves NyomtPld at 0 and VIBER at false, not null.
    QCOMPARE(dm.MTable.value(QStringLiteral("NyomtPld")), QVariant(0));
    QCOMPARE(dm.MTable.value(QStringLiteral("VIBER")), QVariant(false));
}

void TestStoreCli::addOrderCutsWholeCharacters_data()
{
    // Kozlemeny holds 25 UTF-16 units; an emoji takes two.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString a24(24, QLatin1Char('a'));
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("emoji across the end") << a24 + emoji + QStringLiteral("b") << a24;
    // 23 'a' plus the emoji is exactly 25 units, so the emoji stays and "bc" is dropped.
    QTest::newRow("emoji just inside")
        << a24.left(23) + emoji + QStringLiteral("bc") << a24.left(23) + emoji;
    // ő (U+0151) is one UTF-16 unit but two UTF-8 bytes. Keeping 25 of 30 shows the limit counts
    // units, not bytes.
    QTest::newRow("accented letters") << QString(30, QChar(0x151)) << QString(25, QChar(0x151));
}

void TestStoreCli::addOrderCutsWholeCharacters()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    QCOMPARE(runCli({QStringLiteral("create"), QStringLiteral("orders"), file}).exitCode, 0);
    // The input is built with QJsonDocument so the emoji's surrogate pair is encoded as valid
    // JSON.
    const QByteArray order =
        QJsonDocument(QJsonObject{{QStringLiteral("Kozlemeny"), given}}).toJson();
    QCOMPARE(runCli({QStringLiteral("add-order"), file}, order).exitCode, 0);
    TDM dm(folder.paths());
    QVERIFY(dm.OpenOrderTable());
    QCOMPARE(dm.MTable.asText(QStringLiteral("Kozlemeny")), stored);
}

// add-order matches field names with their case. The order table has OSSZEG, yet "Osszeg" is
// reported as not found.
void TestStoreCli::addOrderRefusesUnknownField()
{
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    QCOMPARE(runCli({QStringLiteral("create"), QStringLiteral("orders"), file}).exitCode, 0);
    const QByteArray before = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
    CliRun r = runCli({QStringLiteral("add-order"), file}, R"({"Osszeg": "100"})");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray("Field 'Osszeg' not found\n"));
    // A number given as a JSON string is refused for the integer field NyomtPld.
    r = runCli({QStringLiteral("add-order"), file}, R"({"NyomtPld": "1"})");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray("Invalid value for field 'NyomtPld'\n"));
    // Neither refused call may touch the file.
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), before);
}

void TestStoreCli::addOrderAfterTheLargestId()
{
    // An order table whose highest ID is the largest the file can hold, made by write.
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    QCOMPARE(runCli({QStringLiteral("create"), QStringLiteral("orders"), file}).exitCode, 0);
    // The empty table's dump supplies its field list, so the row built below has exactly one value
    // per field; a count mismatch would make write refuse it.
    CliRun r = runCli({QStringLiteral("dump"), file});
    QJsonObject json = QJsonDocument::fromJson(r.out).object();
    // The first value goes to the first field, ID, and is set to 2147483647, the largest a 32-bit
    // ID can hold.
    QJsonArray values{2147483647};
    // Starts at 1 because the ID is already in the array; every other field gets null.
    for (int f = 1; f < json.value(QLatin1String("fields")).toArray().size(); ++f)
        values.append(QJsonValue::Null);
    json.insert(QStringLiteral("rows"),
                QJsonArray{QJsonObject{{QStringLiteral("mark"), 0}, {"values", values}}});
    r = runCli({QStringLiteral("write"), file}, QJsonDocument(json).toJson());
    QCOMPARE(r.exitCode, 0);
    const QByteArray before = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));

    // With no ID left above the largest, add-order must fail with exit 1 and the run-out message.
    // It must leave the file's bytes and its single row as they were.
    r = runCli({QStringLiteral("add-order"), file}, R"({"Atut_Nev": "Kovács Kft."})");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err,
             QByteArray("Field 'ID' has run out of numbers: no row can follow 2147483647\n"));
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), before);
    r = runCli({QStringLiteral("count"), file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("1\n"));
}

void TestStoreCli::fullDeviceFailsAndKeepsFile_data()
{
    // Writing is made to fail in two ways: a file-size limit the child inherits, or a tmpfs that
    // has been filled. Each is tried with add-order and with a forced create of parties.
    QTest::addColumn<bool>("tmpfs");
    QTest::addColumn<QStringList>("args");
    for (const bool tmpfs : {false, true}) {
        const char* device = tmpfs ? "full tmpfs" : "file-size limit";
        QTest::addRow("add-order, %s", device) << tmpfs << QStringList{"add-order", "@"};
        QTest::addRow("create parties, %s", device)
            << tmpfs << QStringList{"create", "parties", "@", "--force"};
    }
}

// A table with one order is made first. The command then cannot write; it must exit 1, give a
// reason on stderr, print nothing and leave the old file byte for byte.
void TestStoreCli::fullDeviceFailsAndKeepsFile()
{
    QFETCH(bool, tmpfs);
    QFETCH(QStringList, args);
    // The tmpfs is mounted only for its rows; std::optional keeps the other rows from creating it.
    std::optional<SmallTmpfs> disk;
    TempProgramFolder folder;
    QString file = folder.paths().OrderFile;
    if (tmpfs) {
        disk.emplace();
        // When the small tmpfs cannot be mounted here, the row is skipped with the helper's
        // reason.
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->skipReason()));
        // The order table moves onto the tmpfs, so filling that device blocks writes to this file.
        file = disk->path() + QStringLiteral("MEGBIZAS.DB");
    }
    // Only OrderFile is set, which is all CreateOrderTable, OpenOrderTable and AppendCurrentOrder
    // use here.
    Paths paths;
    paths.OrderFile = file;
    {
        TDM dm(paths);
        int counter = 0;
        TOrderRecord order;
        order.Atut_Nev = QStringLiteral("Kovács Kft.");
        QVERIFY(dm.CreateOrderTable() && dm.OpenOrderTable());
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    }
    // Reads whichever path the row uses; a file that cannot be opened gives empty bytes.
    const auto readFile = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = readFile();
    // A successful forced create of parties would have left a 313-byte file. Being larger, the old
    // file can't match it by chance, so the final comparison would catch a replacement.
    QVERIFY(before.size() > 313); // more than an empty party table

    args.replaceInStrings(QStringLiteral("@"), file);
    CliRun r;
    {
        std::optional<FileSizeLimit> limit;
        if (tmpfs) {
            QVERIFY(disk->fill());
        } else {
            // 100 bytes is smaller than the table the command would write.
            limit.emplace(100); // the command inherits it
            QVERIFY(limit->isActive());
        }
        // Both commands get the same JSON on input; the run itself must fail on writing.
        r = runCli(args, R"({"Atut_Nev": "Nagy Bt."})");
    }
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(!r.err.trimmed().isEmpty(), "no error text");
    // Beyond the limit the write fails with the system's reason; the command lives to say it.
    if (!tmpfs)
        QVERIFY2(r.err.contains("A fájl túl nagy."), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QCOMPARE(readFile(), before);
}

void TestStoreCli::failedOutputIsReported_data()
{
    // "@" and "%" are replaced with real paths in the test body.
    QTest::addColumn<QStringList>("args"); // @ the order table, % the settings file
    QTest::addColumn<bool>("sizeLimit");   // output into a file under a file-size limit
    QTest::addColumn<QByteArray>("reason");
    // The reason text expected for writes into /dev/full.
    const QByteArray full = "Nincs több hely az eszközön.";
    const QList<std::pair<const char*, QStringList>> commands = {
        {"list", {"list", "@"}},
        {"dump", {"dump", "@"}},
        {"find", {"find", "@", "Kft"}},
        {"count", {"count", "@"}},
        {"check-account", {"check-account", "11773016-11111018"}},
        {"settings", {"settings", "%"}},
    };
    // Each result-printing command is tried with its output sent to /dev/full.
    for (const auto& [name, args] : commands)
        QTest::addRow("%s into a full device", name) << args << false << full;
    // Two commands are also tried writing into a file under a 64-byte size limit, where the system
    // gives another reason.
    QTest::addRow("dump beyond the file-size limit")
        << QStringList{"dump", "@"} << true << QByteArray("A fájl túl nagy.");
    QTest::addRow("list beyond the file-size limit")
        << QStringList{"list", "@"} << true << QByteArray("A fájl túl nagy.");
}

// Each command runs once normally to capture its whole output, then again with stdout redirected.
// The second run must exit 1 and its stderr must start with the fixed prefix followed by the row's
// reason.
void TestStoreCli::failedOutputIsReported()
{
    // A result that did not reach its reader, whole, is a failure, never a success.
    QFETCH(QStringList, args);
    QFETCH(bool, sizeLimit);
    QFETCH(QByteArray, reason);
#ifndef Q_OS_LINUX
    // QSKIP leaves the function, so nothing below runs elsewhere.
    QSKIP("/dev/full and the file-size limit are Linux's");
#endif
    TempProgramFolder folder;
    {
        TDM dm(folder.paths());
        int counter = 0;
        TOrderRecord order;
        order.Atut_Nev = QStringLiteral("Kovács Kft.");
        QVERIFY(dm.CreateOrderTable() && dm.OpenOrderTable());
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    }
    // The settings command reads this file through "%"; the lines end in CRLF.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nFontSize=10\r\n"));
    args.replaceInStrings(QStringLiteral("@"), folder.paths().OrderFile);
    args.replaceInStrings(QStringLiteral("%"), folder.path(QStringLiteral("zorbatin.INI")));

    // The whole output, as it is when it can be written.
    const CliRun whole = runCli(args);
    // The reference run must succeed and print something, or the redirected run would prove
    // nothing.
    QCOMPARE(whole.exitCode, 0);
    QVERIFY(!whole.out.isEmpty());

    CliRun r;
    const QString out = folder.path(QStringLiteral("out.txt"));
    if (sizeLimit) {
        // Output of 64 bytes or less would fit under the limit and the command would rightly
        // succeed.
        QVERIFY(whole.out.size() > 64);
        const FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        // The third argument sends stdout into out.txt while the 64-byte limit is in force.
        r = runCli(args, {}, out);
    } else {
        r = runCli(args, {}, QStringLiteral("/dev/full"));
    }
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(
                 "A parancs eredménye nem írható ki a szabványos kimenetre: " + reason + "\n"),
             r.err.constData());
    // Writes up to the limit go through, so the file holds exactly the first 64 bytes of the whole
    // output.
    if (sizeLimit)
        QCOMPARE(folder.readFile(QStringLiteral("out.txt")), whole.out.left(64));
}

void TestStoreCli::readRefusesWhatIsNoTableFile_data()
{
    // what names a path or how to make one: /dev/zero is used as it is, the other values build
    // something at x.DB.
    QTest::addColumn<QString>("what");
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("larger than any registry") << "large";
}

// None of these is a table file. Each of count, dump and add-order must answer with exit 1 and
// "Stream read error", printing nothing on stdout.
void TestStoreCli::readRefusesWhatIsNoTableFile()
{
    QFETCH(QString, what);
    TempProgramFolder folder;
    QString path = folder.path(QStringLiteral("x.DB"));
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (what == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        // A FIFO with owner-only read and write permission.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
#else
        QSKIP("named pipes are made only on Unix");
#endif
    } else if (what == QLatin1String("large")) {
        // Sparse: it takes no room on the disk.
        QFile file(path);
        // The file starts with the same four bytes as the damaged-table cases and is then grown to
        // one byte past TableStream::MaxFileSize. Its size alone must be enough to refuse it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("TPF0") == 4);
        QVERIFY(file.resize(TableStream::MaxFileSize + 1));
    } else {
        // The "/dev/zero" row uses the device path directly.
        path = what;
    }
    for (const char* command : {"count", "dump", "add-order"}) {
        // "{}" goes on stdin so add-order would have an order to add if it got past reading the
        // table.
        const CliRun r = runCli({QLatin1String(command), path}, "{}");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("Stream read error\n"));
        QVERIFY(r.out.isEmpty());
    }
}

void TestStoreCli::errorsAndWrongCalls_data()
{
    // args may hold "@" for the file; content is written there first; an empty error means stderr
    // is not compared.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error");
    // A stream whose header is whole but which defines no fields.
    const QByteArray noFields = QByteArray::fromHex("5450463003FB00"
                                                    "0100"
                                                    "0100");
    QTest::newRow("dump foreign") << QStringList{QStringLiteral("dump"), QStringLiteral("@")}
                                  << QByteArray("PK\x03\x04") << 1
                                  << QByteArray("Invalid stream format\n");
    QTest::newRow("count cut") << QStringList{QStringLiteral("count"), QStringLiteral("@")}
                               << QByteArray("TPF0\x03") << 1 << QByteArray("Stream read error\n");
    QTest::newRow("count no fields")
        << QStringList{QStringLiteral("count"), QStringLiteral("@")} << noFields << 1
        << QByteArray("Couldnt determine field count for load.\n");
    QTest::newRow("add-order to damaged")
        << QStringList{QStringLiteral("add-order"), QStringLiteral("@")} << QByteArray("TPF0") << 1
        << QByteArray("Stream read error\n");
    // Wrong calls: no file, an unknown kind for create and one argument too many. Each exits 2,
    // and stderr is not checked.
    QTest::newRow("dump without file")
        << QStringList{QStringLiteral("dump")} << QByteArray() << 2 << QByteArray();
    QTest::newRow("create what") << QStringList{QStringLiteral("create"), QStringLiteral("tables"),
                                                QStringLiteral("@")}
                                 << QByteArray() << 2 << QByteArray();
    QTest::newRow("count two files")
        << QStringList{QStringLiteral("count"), QStringLiteral("@"), QStringLiteral("@")}
        << QByteArray() << 2 << QByteArray();
}

void TestStoreCli::errorsAndWrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, error);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("x.DB"), content));
    // Only arguments that are exactly "@" are replaced, so no other argument is changed.
    for (QString& a : args) {
        if (a == QLatin1String("@"))
            a = folder.path(QStringLiteral("x.DB"));
    }
    const CliRun r = runCli(args, "{}");
    QCOMPARE(r.exitCode, exitCode);
    // Rows with an empty expected error skip the stderr check; the other checks hold for every
    // row.
    if (!error.isEmpty())
        QCOMPARE(r.err, error);
    QVERIFY(r.out.isEmpty());
    // Whether the call was wrong or the file was bad, its bytes must be as written before the run.
    QCOMPARE(folder.readFile(QStringLiteral("x.DB")), content); // never written over
}

void TestStoreCli::readsWithLittleMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves more address space than the limit leaves");
#endif
    // prlimit is started as the parent of zorbatin-cli, and the address-space cap it sets applies
    // to the program it runs.
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty())
        QSKIP("prlimit (util-linux) is not installed");
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    // A one-row order table is built through the CLI itself.
    QCOMPARE(runCli({"create", "orders", file}).exitCode, 0);
    QCOMPARE(runCli({"add-order", file}, R"({"Atut_Nev": "Kiss"})").exitCode, 0);

    // A small table is read within a few hundred megabytes of address space, whatever the
    // largest table the reader accepts.
    QProcess p;
    // --as=500000000 caps the child's address space at 500,000,000 bytes. count must still succeed
    // and print 1.
    p.start(prlimit, {QStringLiteral("--as=500000000"), qEnvironmentVariable("ZORBATIN_CLI"),
                      QStringLiteral("count"), file});
    // A 30-second wait; a timeout fails the test instead of blocking it.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("1"));
}

// The table commands start without the GUI libraries, which take longer to load than a
// command over a large table takes to run: only the drawing commands' module needs them.
void TestStoreCli::startsWithoutGuiLibraries()
{
#ifndef Q_OS_LINUX
    // QSKIP leaves the function here on other systems.
    QSKIP("the system's loader lists what a program loads on Linux");
#endif
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With LD_TRACE_LOADED_OBJECTS set, the glibc loader prints the program's shared libraries to
    // stdout instead of running it. The count without a file therefore never executes.
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("ZORBATIN_CLI"), {QStringLiteral("count")});
    QVERIFY(p.waitForFinished(30000));
    const QByteArray loaded = p.readAllStandardOutput();
    // Qt Core must be listed, which shows the trace worked. None of the four GUI-side Qt libraries
    // may appear.
    QVERIFY2(loaded.contains("libQt6Core"), loaded.constData());
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6Charts"})
        QVERIFY2(!loaded.contains(gui), loaded.constData());
}

// Without its module beside the program, a drawing command says so and changes nothing; the
// other commands run as ever.
void TestStoreCli::drawingCommandWithoutItsModule()
{
    // The executable is copied alone into an empty temporary folder, so the module named with
    // zorbatin-cli-gui is not beside it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("zorbatin-cli"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZORBATIN_CLI"), program));
    const QString pdf = dir.filePath(QStringLiteral("megbizas.pdf"));
    QProcess p;
    // render asks for a PDF; the order comes on stdin.
    p.start(program, {QStringLiteral("render"), QStringLiteral("--pdf"), pdf});
    p.write(R"({"AtutTipus": 3, "Atut_Nev": "Kiss"})");
    // Closing the write channel lets the command see the end of its input.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // Exit 1 and a message that names the missing module and says nothing changed; the PDF must
    // not exist.
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("A(z) render parancs nem futtatható: a hozzá tartozó ")),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("zorbatin-cli-gui")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Semmi sem változott.")), qPrintable(err));
    QVERIFY(!QFileInfo::exists(pdf));

    // In the same folder, with the module still missing, create and count work: an empty order
    // table counts 0 rows.
    const QString file = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    p.start(program, {QStringLiteral("create"), QStringLiteral("orders"), file});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    p.start(program, {QStringLiteral("count"), file});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("0"));
}

// Only a QCoreApplication is created, so no GUI library is needed to run the tests.
QTEST_GUILESS_MAIN(TestStoreCli)
#include "tst_storecli.moc"
