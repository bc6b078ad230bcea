// Import: the reader's cutting of lines, the rows it appends, the wizard, the menu command and
// zorbatin-cli import.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "clirun.h"
#include "exchange/adatimportform.h"
#include "exchange/import.h"
#include "exchange/importreader.h"
#include "namedpipe.h"
#include "platform/cp1250.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/recordingprintsystem.h"
#include "scriptedmessages.h"
#include "store/dm.h"
#include "store/tablestream.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <limits>
#include <optional>

using Rows = QList<QStringList>;

namespace {

// Tables as the program creates them, in a fresh folder.
struct Store {
    Store() : dm(folder.paths())
    {
        ok = dm.CreateOrderTable() && dm.CreatePartyTable() && dm.OpenOrderTable() &&
             dm.OpenPartyTable();
    }
    QString writeImport(const QByteArray& bytes) const
    {
        folder.writeFile(QStringLiteral("import.csv"), bytes);
        return folder.path(QStringLiteral("import.csv"));
    }
    int import(const QByteArray& bytes, ImportPacket packet, bool printed, QString* error)
    {
        ImpDSet set;
        set.setFileName(writeImport(bytes));
        set.setColumns(importColumns(packet));
        if (!set.open()) {
            *error = set.errorString();
            return -2;
        }
        return importRecords(dm, set, packet, printed, error);
    }
    // Rows of a table file as saved, read back afresh.
    int savedRows(const QString& file) const
    {
        MemTable table;
        return TableStream::loadFile(table, file, nullptr) ? table.recordCount() : -1;
    }

    TempProgramFolder folder;
    TDM dm;
    bool ok = false;
};

// The rows a table file holds, read afresh; -1 when it does not load.
int rowsInFile(const QString& file)
{
    MemTable table;
    return TableStream::loadFile(table, file, nullptr) ? table.totalRowCount() : -1;
}

// One export line: every value quoted, a TAB after each, CR LF.
QByteArray exportLine(const QStringList& values)
{
    QByteArray line;
    for (const QString& v : values)
        line += '"' + encodeWindows1250(v) + "\"\t";
    return line + "\r\n";
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readerCutsLines_data();
    void readerCutsLines();
    void readerReadsWindows1250File();
    void readerReportsMissingFile();
    void fileChangedAfterOpenImportsNothing_data();
    void fileChangedAfterOpenImportsNothing();
    void transferFieldsAndDefaults_data();
    void transferFieldsAndDefaults();
    void exportFileColumns();
    void kozlHivszValues_data();
    void kozlHivszValues();
    void badKozlHivszAppendsNothing();
    void refusedRowTakesBackTheRowsBeforeIt();
    void largeTableSavedInPieces();
    void partyPackets_data();
    void partyPackets();
    void wizardRereadsOnEveryChange();
    void wizardQuestionAndHelp();
    void wizardReportsUnreadableFile();
    void notARegularFileIsRefused_data();
    void notARegularFileIsRefused();
    void menuCommandImportsAndCounts_data();
    void menuCommandImportsAndCounts();
    void menuCommandReportsBadValue();
    void failedSaveImportsNothing_data();
    void failedSaveImportsNothing();
    void cliImport_data();
    void cliImport();
    void cliWrongCalls_data();
    void cliWrongCalls();
    void duplicatesAreFoundAndSkipped_data();
    void duplicatesAreFoundAndSkipped();
    void duplicatesKeptWhenNotSkipped();
};

void TestImport::readerCutsLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("three lines, trailing break")
        << QByteArray("a\r\nb\r\nc\r\n") << 2 << Rows{{"a", ""}, {"b", ""}, {"c", ""}};
    QTest::newRow("final empty line is a record")
        << QByteArray("a\r\nb\r\n\r\n") << 2 << Rows{{"a", ""}, {"b", ""}, {"", ""}};
    QTest::newRow("last line without break") << QByteArray("a\r\nb") << 1 << Rows{{"a"}, {"b"}};
    QTest::newRow("empty file") << QByteArray() << 2 << Rows{};
    QTest::newRow("only a break") << QByteArray("\r\n") << 2 << Rows{{"", ""}};
    QTest::newRow("CR only") << QByteArray("a\rb\rc") << 1 << Rows{{"a"}, {"b"}, {"c"}};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << 1 << Rows{{"a"}, {"b"}};
    QTest::newRow("CR LF then CR is an empty line")
        << QByteArray("a\r\n\rb") << 1 << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << 1 << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("unquoted empty value is lost") << QByteArray("a\t\tb") << 2 << Rows{{"a", "b"}};
    QTest::newRow("quoted empty value") << QByteArray("\"a\"\t\"\"\t\"b\"") << 2 << Rows{{"a", ""}};
    QTest::newRow("unclosed quote keeps its quote to the end of the line")
        << QByteArray("\"abc\tdef\r\nx") << 2 << Rows{{"\"abc\tdef", ""}, {"x", ""}};
    QTest::newRow("quote inside a quoted value")
        << QByteArray("\"a\"b\"\tc") << 2 << Rows{{"a\"b", "c"}};
    QTest::newRow("doubled quotes are no escape")
        << QByteArray("\"a\"\"b\"\tc") << 2 << Rows{{"a\"\"b", "c"}};
    QTest::newRow("quote inside an unquoted value")
        << QByteArray("a\"b\tc") << 2 << Rows{{"a\"b", "c"}};
    QTest::newRow("blanks trimmed") << QByteArray("  a  \t \x01 b \t") << 2 << Rows{{"a", "b"}};
    QTest::newRow("blanks inside a quote trimmed at the end")
        << QByteArray("\" a \"\tb") << 2 << Rows{{" a", "b"}};
    QTest::newRow("surplus values dropped") << QByteArray("a\tb\tc") << 2 << Rows{{"a", "b"}};
    QTest::newRow("export line") << exportLine({"x", "", "z"}) << 4 << Rows{{"x", "", "z", ""}};

    // Files larger than what the reader reads at once.
    QByteArray many;
    Rows manyRows;
    for (int i = 0; i < 60000; ++i) {
        many += "\"v" + QByteArray::number(i) + "\"\tx" + QByteArray::number(i) + "\r\n";
        manyRows.append({QStringLiteral("v%1").arg(i), QStringLiteral("x%1").arg(i)});
    }
    QTest::newRow("lines beyond a mebibyte") << many << 2 << manyRows;
    QTest::newRow("CR LF split between two reads")
        << QByteArray((1 << 20) - 1, 'a') + "\r\nb" << 1
        << Rows{{QString((1 << 20) - 1, u'a')}, {QStringLiteral("b")}};
    QTest::newRow("a line longer than a mebibyte")
        << "q\n" + QByteArray(3 << 19, 'z') + "\nq" << 1
        << Rows{{QStringLiteral("q")}, {QString(3 << 19, u'z')}, {QStringLiteral("q")}};
}

void TestImport::readerCutsLines()
{
    QFETCH(QByteArray, file);
    QFETCH(int, columns);
    QFETCH(Rows, rows);
    QCOMPARE(parseImportText(decodeWindows1250(file), columns), rows);

    // The reader of a file cuts its bytes before decoding: the same rules must hold there.
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"), file));
    ImpDSet set;
    set.setFileName(folder.path(QStringLiteral("a.csv")));
    QStringList captions;
    for (int c = 0; c < columns; ++c)
        captions.append(QString::number(c));
    set.setColumns(captions);
    QVERIFY2(set.open(), qPrintable(set.errorString()));
    Rows read;
    for (int r = 0; r < set.recordCount(); ++r)
        read.append(set.record(r));
    QCOMPARE(read, rows);
}

void TestImport::readerReadsWindows1250File()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"), "\"T\xF5zs\xE9r\"\t\"F\xFBz\"\r\n"));
    ImpDSet set;
    set.setFileName(folder.path(QStringLiteral("a.csv")));
    set.setColumns(importColumns(ImportPacket::Beneficiaries));
    QVERIFY2(set.open(), qPrintable(set.errorString()));
    QCOMPARE(set.recordCount(), 1);
    QCOMPARE(set.record(0), (QStringList{QStringLiteral("Tőzsér"), QStringLiteral("Fűz")}));
}

void TestImport::readerReportsMissingFile()
{
    TempProgramFolder folder;
    ImpDSet set;
    set.setFileName(folder.path(QStringLiteral("nincs.csv")));
    set.setColumns(importColumns(ImportPacket::Payers));
    QVERIFY(!set.open());
    QVERIFY(!set.isOpen());
    QVERIFY(set.errorString().contains(QStringLiteral("nincs.csv")));
}

void TestImport::fileChangedAfterOpenImportsNothing_data()
{
    QTest::addColumn<int>("packet");
    QTest::addColumn<QByteArray>("changed");
    const QByteArray lines = "\"Kovacs\"\t\"11773016\"\r\n\"Nagy\"\t\"10400000\"\r\n"
                             "\"Kiss\"\t\"12345678\"\r\n";
    const QByteArray moved = "\"Kovacs\"\t\"11773016\"\r\n\"Nagyy\"\t\"10400000\"\r\n"
                             "\"Kis\"\t\"12345678\"\r\n";
    QTest::newRow("transfers, file cut short") << 0 << lines.left(30);
    QTest::newRow("transfers, line breaks moved, same size") << 0 << moved;
    QTest::newRow("beneficiaries, line breaks moved, same size") << 2 << moved;
    QTest::newRow("beneficiaries, lines added") << 2 << lines + "\"Toth\"\t\"1\"\r\n";
}

// The file is read again while it is imported: when it changed in place since it was opened
// (its lines found), nothing is imported and the user is told why.
void TestImport::fileChangedAfterOpenImportsNothing()
{
    QFETCH(int, packet);
    QFETCH(QByteArray, changed);
    Store s;
    QVERIFY(s.ok);
    ImpDSet set;
    set.setFileName(s.writeImport("\"Kovacs\"\t\"11773016\"\r\n\"Nagy\"\t\"10400000\"\r\n"
                                  "\"Kiss\"\t\"12345678\"\r\n"));
    set.setColumns(importColumns(ImportPacket(packet)));
    QVERIFY2(set.open(), qPrintable(set.errorString()));
    QCOMPARE(set.recordCount(), 3);
    s.writeImport(changed);

    QString error;
    QCOMPARE(importRecords(s.dm, set, ImportPacket(packet), false, &error), -1);
    QVERIFY(set.readFailed());
    QVERIFY2(error.startsWith(QStringLiteral("Az importálás nem történt meg")), qPrintable(error));
    QVERIFY2(error.contains(set.fileName()) && error.contains(QStringLiteral("megváltozott")),
             qPrintable(error));
    const bool orders = packet == 0;
    QCOMPARE((orders ? s.dm.MTable : s.dm.Felek_MTable).totalRowCount(), 0);
    QCOMPARE(rowsInFile(orders ? s.folder.paths().OrderFile : s.folder.paths().PartyFile), 0);
}

void TestImport::transferFieldsAndDefaults_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("into the collector") << false;
    QTest::newRow("already printed") << true;
}

void TestImport::transferFieldsAndDefaults()
{
    QFETCH(bool, printed);
    Store s;
    QVERIFY(s.ok);
    const QString longName = QString(40, QLatin1Char('N'));
    QByteArray file = exportLine({"2026.07.01", "OTP", longName, "11773016-11111111", "Nagy Bt.",
                                  "10400016-22222222", "5490", "2026.07.02", "B12", "TRUE", "első",
                                  "második", "HU", "DE", "001"});
    file += "\r\n"; // a line of its own, every value empty
    QString error;
    QCOMPARE(s.import(file, ImportPacket::Transfers, printed, &error), 2);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    MemTable& t = s.dm.MTable;
    QCOMPARE(t.recordCount(), 2);
    QVERIFY(t.first());
    const QList<std::pair<const char*, QString>> texts = {{"MegbizKelt", "2026.07.01"},
                                                          {"Atut_Bankja", "OTP"},
                                                          {"Atut_Nev", QString(27, 'N')},
                                                          {"Atut_SzlaSz", "11773016-11111111"},
                                                          {"Jogos_nev", "Nagy Bt."},
                                                          {"Jogos_SzlaSz", "10400016-22222222"},
                                                          {"OSSZEG", "5490"},
                                                          {"ErtekNap", "2026.07.02"},
                                                          {"BizonylatSz", "B12"},
                                                          {"Kozlemeny", QStringLiteral("első")},
                                                          {"Kozl2", QStringLiteral("második")},
                                                          {"AtutOrszK", "HU"},
                                                          {"JogosOrszK", "DE"},
                                                          {"JogcKod", "001"}};
    for (const auto& [field, value] : texts)
        QCOMPARE(t.asText(QLatin1String(field)), value);
    QCOMPARE(t.value(QStringLiteral("KozlHIVSZ")), QVariant(true));
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(t.asInteger(QStringLiteral("NyomtPld")), printed ? 1 : 0);
        QCOMPARE(t.asDateTime(QStringLiteral("NyomtUtolso")),
                 double(QDate(1899, 12, 30).daysTo(QDate(1899, 1, 1))));
        QCOMPARE(t.asInteger(QStringLiteral("AtutTipus")), 4);
        for (const char* empty : {"Atut_SzemSzam", "VIBER", "FizRendszer", "BankbaLeadva"})
            QVERIFY2(t.isNull(QLatin1String(empty)), empty);
        t.next();
    }
    QVERIFY(t.last());
    QVERIFY(t.isNull(QStringLiteral("KozlHIVSZ")));
    QCOMPARE(t.asText(QStringLiteral("MegbizKelt")), QString());
    QCOMPARE(s.savedRows(s.folder.paths().OrderFile), 2);
}

void TestImport::exportFileColumns()
{
    // An export line carries the document number and the payment system in columns 13 and 14,
    // which the transfer packet reads as the two country codes.
    Store s;
    QVERIFY(s.ok);
    const QByteArray file =
        exportLine({"2010.05.15", "K&H", "Kovács Ödön", "1", "Szűts Éva", "2", "100", "2010.05.16",
                    "B0001234", "FALSE", "k1", "k2", "B0001234", "VIBER"});
    QString error;
    QCOMPARE(s.import(file, ImportPacket::Transfers, false, &error), 1);
    MemTable& t = s.dm.MTable;
    QVERIFY(t.first());
    QCOMPARE(t.asText(QStringLiteral("Atut_Nev")), QStringLiteral("Kovács Ödön"));
    QCOMPARE(t.asText(QStringLiteral("Jogos_nev")), QStringLiteral("Szűts Éva"));
    QCOMPARE(t.asText(QStringLiteral("BizonylatSz")), QStringLiteral("B0001234"));
    QCOMPARE(t.value(QStringLiteral("KozlHIVSZ")), QVariant(false));
    QCOMPARE(t.asText(QStringLiteral("Kozl2")), QStringLiteral("k2"));
    QCOMPARE(t.asText(QStringLiteral("AtutOrszK")), QStringLiteral("B0"));
    QCOMPARE(t.asText(QStringLiteral("JogosOrszK")), QStringLiteral("VI"));
    QVERIFY(t.isNull(QStringLiteral("FizRendszer")));
    QCOMPARE(t.asText(QStringLiteral("JogcKod")), QString());
}

void TestImport::kozlHivszValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("expected"); // invalid: null; "error": refused

    const QVariant error = QStringLiteral("error");
    QTest::newRow("empty") << "" << QVariant();
    QTest::newRow("FALSE") << "FALSE" << QVariant(false);
    QTest::newRow("f") << "f" << QVariant(false);
    QTest::newRow("fAl") << "fAl" << QVariant(false);
    QTest::newRow("TRUE") << "TRUE" << QVariant(true);
    QTest::newRow("t") << "t" << QVariant(true);
    QTest::newRow("tRu") << "tRu" << QVariant(true);
    QTest::newRow("falsey") << "falsey" << error;
    QTest::newRow("igen") << "igen" << error;
    QTest::newRow("1") << "1" << error;
}

void TestImport::kozlHivszValues()
{
    QFETCH(QString, value);
    QFETCH(QVariant, expected);
    bool ok = false;
    const QVariant got = importBoolean(value, &ok);
    if (expected == QVariant(QStringLiteral("error"))) {
        QVERIFY(!ok);
        return;
    }
    QVERIFY(ok);
    QCOMPARE(got, expected);
}

void TestImport::badKozlHivszAppendsNothing()
{
    Store s;
    QVERIFY(s.ok);
    QString error;
    QCOMPARE(s.import(exportLine({"a"}), ImportPacket::Transfers, false, &error), 1);

    QByteArray file;
    for (const char* kozl : {"TRUE", "Igaz", "FALSE"})
        file += exportLine({"d", "b", "n", "1", "j", "2", "3", "e", "s", kozl});
    QCOMPARE(s.import(file, ImportPacket::Transfers, false, &error), -1);
    QVERIFY2(error.contains(QStringLiteral("\"Igaz\"")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("KozlHIVSZ")), qPrintable(error));
    QCOMPARE(s.dm.MTable.recordCount(), 1);
    QCOMPARE(s.savedRows(s.folder.paths().OrderFile), 1);
    // The next ID is the one the refused file would have taken first.
    QCOMPARE(s.import(exportLine({"b"}), ImportPacket::Transfers, false, &error), 1);
    QVERIFY(s.dm.MTable.last());
    QCOMPARE(s.dm.MTable.asInteger(QStringLiteral("ID")), 1);
}

void TestImport::refusedRowTakesBackTheRowsBeforeIt()
{
    Store s;
    QVERIFY(s.ok);
    // One number is left: the first line takes it, the second has none.
    QVERIFY(s.dm.MTable.appendRecord({std::numeric_limits<qint32>::max() - 1}));
    QString error;
    const QByteArray file = exportLine({"a"}) + exportLine({"b"}) + exportLine({"c"});
    QCOMPARE(s.import(file, ImportPacket::Transfers, false, &error), -1);
    QVERIFY2(error.contains(QStringLiteral("run out of numbers")), qPrintable(error));
    QCOMPARE(s.dm.MTable.recordCount(), 1);
    QVERIFY(s.dm.MTable.first());
    QCOMPARE(s.dm.MTable.asInteger(QStringLiteral("ID")), std::numeric_limits<qint32>::max() - 1);
}

// The table an import fills is saved as its stream is made, a piece at a time, never copied
// whole; the file is that stream.
void TestImport::largeTableSavedInPieces()
{
    Store s;
    QVERIFY(s.ok);
    constexpr int lines = 20000; // about 2 MB of table
    QByteArray csv;
    for (int i = 0; i < lines; ++i)
        csv += "\"Kov\xE1\x63s " + QByteArray::number(i) + "\"\t\"117730161111110" +
               QByteArray::number(i) + "\"\r\n";
    QString error;
    QCOMPARE(s.import(csv, ImportPacket::Transfers, false, &error), lines);

    QByteArray whole;
    QVERIFY(TableStream::write(s.dm.MTable, &whole));
    QByteArray joined;
    int pieces = 0;
    qsizetype largest = 0;
    QVERIFY(TableStream::write(s.dm.MTable, [&](QByteArrayView piece) {
        joined += piece;
        ++pieces;
        largest = qMax(largest, piece.size());
        return true;
    }));
    QCOMPARE(joined, whole);
    QVERIFY2(pieces >= 2, qPrintable(QString::number(pieces)));
    QVERIFY2(largest <= (1 << 20), qPrintable(QString::number(largest)));
    QFile saved(s.folder.paths().OrderFile);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), whole);

    // A piece refused stops the stream.
    int calls = 0;
    error = QStringLiteral("the writer's reason");
    QVERIFY(!TableStream::write(
        s.dm.MTable,
        [&](QByteArrayView) {
            ++calls;
            return false;
        },
        &error));
    QCOMPARE(calls, 1);
    QCOMPARE(error, QStringLiteral("the writer's reason"));
}

void TestImport::partyPackets_data()
{
    QTest::addColumn<int>("packet");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("values"); // Nev, SzlaSzam, Bankja, Adoszam, SzemSzam

    QTest::newRow("beneficiary, unquoted empty value lost")
        << 2 << QByteArray("a\t\tb\r\n") << QStringList{"a", "b", "", "", ""};
    QTest::newRow("beneficiary, quoted empty value")
        << 2 << QByteArray("\"a\"\t\"\"\t\"b\"\r\n") << QStringList{"a", "", "", "", ""};
    QTest::newRow("payer, every column")
        << 1 << QByteArray("Kov\xE1\x63s\t111\tOTP Bank\t12345678-1-42\t1-234\r\n")
        << QStringList{QStringLiteral("Kovács"), "111", "OTP Bank", "12345678-1-42", "1-234"};
    QTest::newRow("payer, cut to width")
        << 1 << QByteArray(40, 'x') + '\t' + QByteArray(30, '1') + "\tb\t" + QByteArray(20, '2')
        << QStringList{QString(32, 'x'), QString(24, '1'), "b", QString(15, '2'), ""};
}

void TestImport::partyPackets()
{
    QFETCH(int, packet);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, values);
    Store s;
    QVERIFY(s.ok);
    QString error;
    QCOMPARE(s.import(file, ImportPacket(packet), true, &error), 1);
    MemTable& t = s.dm.Felek_MTable;
    QCOMPARE(t.recordCount(), 1);
    QVERIFY(t.first());
    QCOMPARE(t.asInteger(QStringLiteral("RecTipus")), packet);
    const QStringList fields = {"Nev", "SzlaSzam", "Bankja", "Adoszam", "SzemSzam"};
    for (int f = 0; f < fields.size(); ++f)
        QCOMPARE(t.asText(fields[f]), values[f]);
    QCOMPARE(s.savedRows(s.folder.paths().PartyFile), 1);
    QCOMPARE(s.dm.MTable.recordCount(), 0);
}

void TestImport::wizardRereadsOnEveryChange()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"), "a\tb\tc\td\r\ne\tf\r\n"));
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedFileDialogs files;
    files.answers = {folder.path(QStringLiteral("a.csv"))};
    TAdatImportForm form(messages, desktop, files);
    QCOMPARE(form.windowTitle(), QStringLiteral("Adat importálás varázsló"));
    form.AtutPrnCB()->setChecked(true);
    form.FormActivate();
    QCOMPARE(form.packetIndex(), -1);
    QVERIFY(form.LMDFileOpenEdit1()->text().isEmpty());
    QVERIFY(!form.AtutPrnCB()->isVisibleTo(&form));
    QVERIFY(form.AtutPrnCB()->isChecked()); // kept from the previous use
    QVERIFY(!form.LMDButton1()->isEnabled());
    QVERIFY(form.LMDFileOpenEdit1()->isReadOnly());
    QCOMPARE(form.ComboBox1()->count(), 3);

    form.ComboBox1()->setCurrentIndex(2);
    QVERIFY(!form.LMDButton1()->isEnabled());
    QVERIFY(!form.AtutPrnCB()->isVisibleTo(&form));
    QCOMPARE(form.DBGrid1()->model()->rowCount(), 0);

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("LMDFileOpenEdit1Button")),
                      Qt::LeftButton);
    QCOMPARE(files.asked.size(), 1);
    QVERIFY(!files.asked[0].save);
    QVERIFY(files.asked[0].filter.contains(QStringLiteral("*.csv")));
    QCOMPARE(form.LMDFileOpenEdit1()->text(), folder.path(QStringLiteral("a.csv")));
    QVERIFY(form.LMDButton1()->isEnabled());

    QAbstractItemModel* model = form.DBGrid1()->model();
    auto check = [&](const QStringList& captions, const QStringList& firstRow) {
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), captions.size());
        for (int c = 0; c < captions.size(); ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
            QCOMPARE(form.DBGrid1()->columnWidth(c), 100);
            QCOMPARE(model->index(0, c).data().toString(), firstRow[c]);
        }
    };
    check({QStringLiteral("Kedvezményezett név (1)"), QStringLiteral("Számlaszáma (2)")},
          {"a", "b"});

    form.ComboBox1()->setCurrentIndex(1);
    check(importColumns(ImportPacket::Payers), {"a", "b", "c", "d", ""});
    QVERIFY(!form.AtutPrnCB()->isVisibleTo(&form));

    form.ComboBox1()->setCurrentIndex(0);
    QCOMPARE(model->columnCount(), 15);
    QCOMPARE(model->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Jogcímkód"));
    QVERIFY(form.AtutPrnCB()->isVisibleTo(&form));
    QCOMPARE(form.dataSet().recordCount(), 2);
    QVERIFY(messages.shown.isEmpty());

    // The next showing starts afresh.
    form.FormActivate();
    QCOMPARE(form.packetIndex(), -1);
    QVERIFY(form.LMDFileOpenEdit1()->text().isEmpty());
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!form.LMDButton1()->isEnabled());
}

void TestImport::wizardQuestionAndHelp()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"), "a\r\n"));
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedFileDialogs files;
    TAdatImportForm form(messages, desktop, files);
    form.FormActivate();
    form.ComboBox1()->setCurrentIndex(1);
    form.setFileName(folder.path(QStringLiteral("a.csv")));

    const QString question =
        QStringLiteral("Fizető felek adatainak importálása most valóban kezdődhet?");
    messages.expect(question, Messages::No);
    QTest::mouseClick(form.LMDButton1(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].caption, QStringLiteral("Zorbatin - Import"));
    QCOMPARE(messages.shown[0].text, question);
    QCOMPARE(messages.shown[0].icon, Messages::Icon::Question);

    messages.expect(question, Messages::Yes);
    QTest::mouseClick(form.LMDButton1(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("LMDButton3")), Qt::LeftButton);
    QCOMPARE(desktop.helpTopics, QStringList{QStringLiteral("adat_import.html")});
}

void TestImport::wizardReportsUnreadableFile()
{
    TempProgramFolder folder;
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedFileDialogs files;
    TAdatImportForm form(messages, desktop, files);
    form.FormActivate();
    form.ComboBox1()->setCurrentIndex(0);
    // A path under a regular file can never be opened.
    QVERIFY(folder.writeFile(QStringLiteral("plain"), "x"));
    const QString bad = folder.path(QStringLiteral("plain/a.csv"));
    form.setFileName(bad);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.contains(bad));
    QVERIFY(!form.dataSet().isOpen());
    QVERIFY(!form.LMDButton1()->isEnabled());
    QCOMPARE(form.DBGrid1()->model()->rowCount(), 0);
}

void TestImport::notARegularFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("device") << "device";
}

// A pipe would keep the reader (and the wizard's window, or zorbatin-cli holding the folder's
// lock) waiting for ever: the reader, the wizard and zorbatin-cli refuse anything but a
// regular file before opening it. A pipe left waiting is released after a while, so that a
// reader that does open it fails here instead of hanging.
void TestImport::notARegularFileIsRefused()
{
    QFETCH(QString, kind);
    TempProgramFolder folder;
    std::optional<NamedPipe> pipe;
    QString file = folder.path(QStringLiteral("a.csv"));
    if (kind == QLatin1String("pipe")) {
        pipe.emplace(file);
        QVERIFY(pipe->isMade());
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else {
        file = QStringLiteral("/dev/null");
        if (!QFileInfo::exists(file))
            QSKIP("no /dev/null here");
    }

    ImpDSet set;
    set.setFileName(file);
    set.setColumns(importColumns(ImportPacket::Transfers));
    QVERIFY(!set.open());
    QVERIFY(set.errorString().startsWith(importNotReadableText()));
    QVERIFY(set.errorString().contains(file));

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedFileDialogs files;
    TAdatImportForm form(messages, desktop, files);
    form.FormActivate();
    form.ComboBox1()->setCurrentIndex(0);
    form.setFileName(file);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.startsWith(importNotReadableText()));
    QVERIFY(!form.dataSet().isOpen());
    QVERIFY(!form.LMDButton1()->isEnabled());

    if (!qEnvironmentVariable("ZORBATIN_CLI").isEmpty()) {
        Store s;
        QVERIFY(s.ok);
        const CliRun r = runCli(
            {QStringLiteral("import"), QStringLiteral("orders"), s.folder.paths().OrderFile, file},
            {}, {}, 10000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(QString::fromUtf8(r.err).contains(QStringLiteral("nem megnyitható")));
        QCOMPARE(s.savedRows(s.folder.paths().OrderFile), 0);
    }
    if (pipe)
        QVERIFY2(!pipe->released(), "a reader opened the pipe and waited on it");
}

namespace {

// The program over a folder, its import wizard answered by a script.
struct Program {
    explicit Program(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        dialogs.on(QStringLiteral("LMDTipDlg1"), [](QDialog&) { return int(QDialog::Accepted); });
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        files = scripted.get();
        app.files = std::move(scripted);
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
        messages.shown.clear();
    }
    // The wizard is filled and confirmed; the question is answered yes.
    void answerWizard(int packet, const QString& file, bool printed)
    {
        dialogs.on(QStringLiteral("TAdatImportForm"), [=, this](QDialog& d) {
            auto& w = static_cast<TAdatImportForm&>(d);
            w.ComboBox1()->setCurrentIndex(packet);
            w.AtutPrnCB()->setChecked(printed);
            files->answers = {file};
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("LMDFileOpenEdit1Button")),
                              Qt::LeftButton);
            messages.expect(QStringLiteral("most valóban kezdődhet?"), Messages::Yes);
            QTest::mouseClick(w.LMDButton1(), Qt::LeftButton);
            return w.result();
        });
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    ScriptedFileDialogs* files = nullptr;
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

} // namespace

void TestImport::menuCommandImportsAndCounts_data()
{
    QTest::addColumn<int>("packet");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("parties");
    QTest::addColumn<int>("nyomtPld");

    QTest::newRow("transfers into the collector") << 0 << false << 3 << 0 << 0;
    QTest::newRow("transfers already printed") << 0 << true << 3 << 0 << 1;
    QTest::newRow("payers") << 1 << false << 0 << 3 << -1;
    QTest::newRow("beneficiaries") << 2 << false << 0 << 3 << -1;
}

void TestImport::menuCommandImportsAndCounts()
{
    QFETCH(int, packet);
    QFETCH(bool, printed);
    QFETCH(int, orders);
    QFETCH(int, parties);
    QFETCH(int, nyomtPld);

    TempProgramFolder folder;
    // Each line differs from the others in a field the duplicate check compares (the payer's
    // name of a transfer, the name of a party).
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"), "a\tb\tx\r\nc\td\ty\r\ne\tf\tz\r\n"));
    Program p(folder.paths());
    QAction* item = nullptr;
    for (QAction* a : p.form->findChildren<QAction*>()) {
        if (a->text() == QStringLiteral("Adatok Importálása..."))
            item = a;
    }
    QVERIFY(item);
    QVERIFY(item->isEnabled());

    p.answerWizard(packet, folder.path(QStringLiteral("a.csv")), printed);
    item->trigger();
    QCOMPARE(p.messages.unansweredScripts(), 0);
    QCOMPARE(p.messages.shown.size(), 2);
    QCOMPARE(p.messages.shown[1].caption, QStringLiteral("Zorbatin - Import"));
    QCOMPARE(p.messages.shown[1].text,
             QStringLiteral("Az importálás megtörtént.\rBeolvasott sorok száma: 3\r"
                            "Importálva: 3, kihagyva (már tárolt): 0"));
    QCOMPARE(p.messages.shown[1].icon, Messages::Icon::Information);
    QCOMPARE(p.form->statusPanelText(0), QStringLiteral("Össz.rekord:%1").arg(orders));

    // The same file once more: the wizard of the main window finds every line stored and
    // leaves them out.
    p.messages.shown.clear();
    p.answerWizard(packet, folder.path(QStringLiteral("a.csv")), printed);
    item->trigger();
    QCOMPARE(p.messages.unansweredScripts(), 0);
    QCOMPARE(p.messages.shown.size(), 2);
    QCOMPARE(p.messages.shown[1].text,
             QStringLiteral("Az importálás megtörtént.\rBeolvasott sorok száma: 3\r"
                            "Importálva: 0, kihagyva (már tárolt): 3"));
    QCOMPARE(p.form->statusPanelText(0), QStringLiteral("Össz.rekord:%1").arg(orders));

    MemTable saved;
    QVERIFY(TableStream::loadFile(saved, folder.paths().OrderFile, nullptr));
    QCOMPARE(saved.recordCount(), orders);
    if (orders) {
        QVERIFY(saved.first());
        QCOMPARE(saved.asInteger(QStringLiteral("NyomtPld")), nyomtPld);
    }
    QVERIFY(TableStream::loadFile(saved, folder.paths().PartyFile, nullptr));
    QCOMPARE(saved.recordCount(), parties);
}

void TestImport::menuCommandReportsBadValue()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"),
                             exportLine({"d", "b", "n", "1", "j", "2", "3", "e", "s", "nem"})));
    Program p(folder.paths());
    p.answerWizard(0, folder.path(QStringLiteral("a.csv")), false);
    p.form->Adatbzisinportlsa1Click();
    QCOMPARE(p.messages.shown.size(), 2);
    QVERIFY(p.messages.shown[1].text.contains(QStringLiteral("\"nem\"")));
    QVERIFY(p.messages.shown[1].text.contains(QStringLiteral("KozlHIVSZ")));
    QCOMPARE(p.app.dm.MTable.recordCount(), 0);

    // Cancelled: nothing is shown and nothing imported.
    p.messages.shown.clear();
    p.dialogs.on(QStringLiteral("TAdatImportForm"),
                 [](QDialog&) { return int(QDialog::Rejected); });
    p.form->Adatbzisinportlsa1Click();
    QVERIFY(p.messages.shown.isEmpty());
}

void TestImport::failedSaveImportsNothing_data()
{
    QTest::addColumn<bool>("cli");
    QTest::addColumn<int>("packet");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<int>("lines");
    QTest::newRow("wizard, transfers") << false << 0 << false << 300;
    QTest::newRow("wizard, payers") << false << 1 << false << 300;
    QTest::newRow("wizard, beneficiaries, skipping stored lines") << false << 2 << true << 300;
    QTest::newRow("zorbatin-cli, transfers") << true << 0 << false << 300;
    QTest::newRow("zorbatin-cli, beneficiaries") << true << 2 << false << 300;
    QTest::newRow("zorbatin-cli, transfers, skipping stored lines") << true << 0 << true << 300;
    // A table written in several pieces, the limit met after the first.
    QTest::newRow("zorbatin-cli, transfers, a table of megabytes") << true << 0 << false << 20000;
}

// A save that fails (here: a file-size limit) takes back every appended row and says that
// nothing was imported, and why; the import made again imports each line once.
void TestImport::failedSaveImportsNothing()
{
    QFETCH(bool, cli);
    QFETCH(int, packet);
    QFETCH(bool, skip);
    QFETCH(int, lines);
    if (cli && qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");

    TempProgramFolder folder;
    QByteArray csv;
    // Every line another name and account in the first four columns: no two are the same
    // transfer, payer or beneficiary.
    for (int i = 0; i < lines; ++i) {
        const QByteArray party =
            "Kovács " + QByteArray::number(i) + "\t117730161111110" + QByteArray::number(i);
        csv += party + '\t' + party + "\r\n";
    }
    QVERIFY(folder.writeFile(QStringLiteral("a.csv"), csv));
    const QString csvPath = folder.path(QStringLiteral("a.csv"));
    Program p(folder.paths());
    const bool orders = packet == 0;
    const QString table = orders ? folder.paths().OrderFile : folder.paths().PartyFile;
    const QString tableName =
        orders ? QStringLiteral("DB/MEGBIZAS.DB") : QStringLiteral("DB/FELEK.DB");
    MemTable& inMemory = orders ? p.app.dm.MTable : p.app.dm.Felek_MTable;
    const QByteArray before = folder.readFile(tableName);
    static const QStringList kinds = {QStringLiteral("orders"), QStringLiteral("payers"),
                                      QStringLiteral("beneficiaries")};
    QStringList args = {QStringLiteral("import"), kinds[packet], table, csvPath};
    if (skip)
        args.append(QStringLiteral("--skip-duplicates"));
    // The wizard's own import, comparing with the stored lines and leaving them out.
    TAdatImportForm wizard(p.messages, p.desktop, *p.files);
    wizard.setStore(&p.app.dm);
    auto importFile = [&] {
        if (cli)
            return runCli(args);
        p.messages.shown.clear();
        if (skip) {
            wizard.FormActivate();
            wizard.ComboBox1()->setCurrentIndex(packet);
            wizard.setFileName(csvPath);
            CliRun r;
            r.exitCode = importFromWizard(p.app.dm, wizard, p.messages) == lines ? 0 : 1;
            r.err = p.messages.shown.value(0).text.toUtf8();
            return r;
        }
        p.answerWizard(packet, csvPath, false);
        p.form->Adatbzisinportlsa1Click();
        CliRun r;
        r.exitCode = p.messages.shown.size() == 2 &&
                             p.messages.shown[1].caption == QStringLiteral("Zorbatin - Import")
                         ? 0
                         : 1;
        r.err = p.messages.shown.value(1).text.toUtf8();
        return r;
    };

    {
        // The table fits, the imported lines do not.
        FileSizeLimit limit(before.size() + (lines > 300 ? (3 << 19) : 512));
        QVERIFY(limit.isActive());
        const CliRun r = importFile();
        QCOMPARE(r.exitCode, 1);
        const QString text = QString::fromUtf8(r.err);
        QVERIFY2(text.contains(QStringLiteral("Az importálás nem történt meg: egyetlen sor sem "
                                              "került be az adatbázisba")),
                 qPrintable(text));
        // The system's reason follows.
        QVERIFY(
            !text.section(QStringLiteral("Oka: "), 1).section(QLatin1Char('\r'), 0, 0).isEmpty());
    }
    QCOMPARE(folder.readFile(tableName), before);
    QCOMPARE(inMemory.totalRowCount(), 0);
    QCOMPARE(p.form->statusPanelText(0), QStringLiteral("Össz.rekord:0"));

    // The natural retry imports each line once.
    const CliRun again = importFile();
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(rowsInFile(table), lines);
    if (!cli)
        QCOMPARE(inMemory.totalRowCount(), lines);
}

void TestImport::cliImport_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("nyomtPld");
    // Without --printed NyomtPld is 0 as the wizard's clear box gives (transferFieldsAndDefaults).
    QTest::newRow("orders --printed") << "orders" << true << 1;
    QTest::newRow("payers") << "payers" << false << -1;
    QTest::newRow("beneficiaries") << "beneficiaries" << false << -1;
}

void TestImport::cliImport()
{
    QFETCH(QString, kind);
    QFETCH(bool, printed);
    QFETCH(int, nyomtPld);
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");

    Store s;
    QVERIFY(s.ok);
    const bool orders = kind == QLatin1String("orders");
    const QString table = orders ? s.folder.paths().OrderFile : s.folder.paths().PartyFile;
    const QString file = s.writeImport("\"a\"\t\"\"\t\"b\"\r\nc\r\n");
    QStringList args = {QStringLiteral("import"), kind, table, file};
    if (printed)
        args.append(QStringLiteral("--printed"));
    const CliRun r = runCli(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("2\n"));

    // The same rows as the wizard's import of the same file.
    MemTable saved;
    QVERIFY(TableStream::loadFile(saved, table, nullptr));
    QCOMPARE(saved.recordCount(), 2);
    QVERIFY(saved.first());
    if (orders) {
        QCOMPARE(saved.asText(QStringLiteral("MegbizKelt")), QStringLiteral("a"));
        QCOMPARE(saved.asText(QStringLiteral("Atut_Nev")), QStringLiteral("b"));
        QCOMPARE(saved.asInteger(QStringLiteral("NyomtPld")), nyomtPld);
    } else {
        QCOMPARE(saved.asText(QStringLiteral("Nev")), QStringLiteral("a"));
        QCOMPARE(saved.asText(QStringLiteral("SzlaSzam")), QString());
        QCOMPARE(saved.asInteger(QStringLiteral("RecTipus")), kind == "payers" ? 1 : 2);
    }

    // A bad KozlHIVSZ value: exit 1, the wizard's text, nothing appended.
    if (orders) {
        const QString bad =
            s.writeImport(exportLine({"d", "b", "n", "1", "j", "2", "3", "e", "s", "x"}));
        const CliRun b = runCli({QStringLiteral("import"), kind, table, bad});
        QCOMPARE(b.exitCode, 1);
        QVERIFY(b.err.contains("\"x\""));
        QVERIFY(b.err.contains("KozlHIVSZ"));
        QVERIFY(TableStream::loadFile(saved, table, nullptr));
        QCOMPARE(saved.recordCount(), 2);
    }
}

void TestImport::cliWrongCalls_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown kind") << QStringList{"parties", "T.DB", "a.csv"} << 2;
    QTest::newRow("missing file") << QStringList{"orders", "T.DB"} << 2;
    QTest::newRow("--printed for parties")
        << QStringList{"payers", "T.DB", "a.csv", "--printed"} << 2;
    QTest::newRow("import file missing") << QStringList{"orders", "T.DB", "nincs.csv"} << 1;
}

void TestImport::cliWrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
    TempProgramFolder folder;
    QDir::setCurrent(folder.path(QString()));
    const CliRun r = runCli(QStringList{QStringLiteral("import")} + args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(!r.err.isEmpty());
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"

namespace {

// Marks of the lines of a file: 0 new, -1 already stored, n the n-th line it repeats.
using Marks = QList<int>;

// A transfer line's 15 values; the key columns are 2-8, 10 and 11.
QStringList transfer()
{
    return {"2026.12.01",
            "OTP Bank Nyrt.",
            "Kovács és Társa Kft.",
            "1177301611111018",
            "Magyar Telekom Nyrt.",
            "1040000100000000",
            "12500",
            "2026.12.05",
            "17",
            "FALSE",
            "Számla 2026/117",
            "december havi díj",
            "HU",
            "HU",
            "110"};
}

QStringList with(QStringList values, int column, const QString& value)
{
    values[column] = value;
    return values;
}

QByteArray tabLine(const QStringList& values)
{
    return encodeWindows1250(values.join(QLatin1Char('\t'))) + "\r\n";
}

Marks marksOf(const ImportDuplicates& d, int lines)
{
    Marks marks;
    for (int r = 0; r < lines; ++r)
        marks.append(d.stored(r) ? -1 : d.repeats(r) + 1);
    return marks;
}

const QStringList kCliKinds = {QStringLiteral("orders"), QStringLiteral("payers"),
                               QStringLiteral("beneficiaries")};

} // namespace

void TestImport::duplicatesAreFoundAndSkipped_data()
{
    QTest::addColumn<int>("storedPacket");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("packet");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Marks>("marks");

    const QStringList t = transfer();
    QTest::newRow("identical transfer") << 0 << exportLine(t) << 0 << exportLine(t) << Marks{-1};
    QTest::newRow("same transfer, unquoted and with blanks")
        << 0 << exportLine(t) << 0 << tabLine(with(t, 2, QStringLiteral("  Kovács és Társa Kft. ")))
        << Marks{-1};
    // Only the key decides: another order date, bank, KozlHIVSZ or code is the same order.
    QTest::newRow("differs outside the key")
        << 0 << exportLine(t) << 0
        << exportLine(with(with(with(with(t, 0, "2026.12.02"), 1, "CIB"), 9, "T"), 14, "999"))
        << Marks{-1};
    const char* const keyNames[] = {
        "payer name",   "payer account", "beneficiary name", "beneficiary account",
        "amount",       "value date",    "document number",  "",
        "remittance 1", "remittance 2"};
    for (int c : {2, 3, 4, 5, 6, 7, 8, 10, 11}) {
        QTest::addRow("differs in the %s", keyNames[c - 2])
            << 0 << exportLine(t) << 0 << exportLine(with(t, c, QStringLiteral("X") + t[c]))
            << Marks{0};
    }
    // Atut_Nev holds 27 characters, Kozlemeny 25: what lies beyond is cut before comparing.
    const QString name27 = QStringLiteral("Árvíztűrő Tükörfúrógép Kft.");
    const QString text25 = QStringLiteral("Őszi szárítású fűzfaágak.");
    QTest::newRow("equal after the cut to the field widths")
        << 0 << exportLine(with(with(t, 2, name27), 10, text25)) << 0
        << exportLine(with(with(t, 2, name27 + QStringLiteral("XYZ")), 10,
                           text25 + QStringLiteral(" és más")))
        << Marks{-1};
    // A name cut to its field ends in a blank once stored; exported and imported again it
    // comes back without the blank, and is the same name.
    QTest::newRow("stored text ends in a blank after the cut")
        << 0 << exportLine(with(t, 2, QStringLiteral("Kovács és Társa Építőipari Kft."))) << 0
        << exportLine(with(t, 2, QStringLiteral("Kovács és Társa Építőipari "))) << Marks{-1};
    QTest::newRow("differs in the last character the field holds")
        << 0 << exportLine(with(t, 2, name27)) << 0
        << exportLine(with(t, 2, name27.chopped(1) + QStringLiteral(","))) << Marks{0};
    const QStringList u = with(t, 6, QStringLiteral("99"));
    QTest::newRow("repeated within the file")
        << 0 << QByteArray() << 0
        << exportLine(t) + exportLine(u) + exportLine(t) + exportLine(u) + exportLine(t)
        << Marks{0, 0, 1, 2, 1};
    QTest::newRow("stored and repeated in the file")
        << 0 << exportLine(t) << 0 << exportLine(u) + exportLine(t) + exportLine(t) + exportLine(u)
        << Marks{0, -1, -1, 1};

    const QByteArray payer = "\"Kiss P\xE1l\"\t\"117730161111101800000000\"\t\"OTP\"\r\n";
    QTest::newRow("payer by name and account")
        << 1 << payer << 1
        << QByteArray("\"Kiss P\xE1l\"\t\"117730161111101800000000\"\t\"K&H\"\t\"123\"\r\n")
        << Marks{-1};
    QTest::newRow("payer of another account")
        << 1 << payer << 1 << QByteArray("\"Kiss P\xE1l\"\t\"117730161111101800000001\"\r\n")
        << Marks{0};
    QTest::newRow("payer of another name")
        << 1 << payer << 1 << QByteArray("\"Kiss P\xC1l\"\t\"117730161111101800000000\"\r\n")
        << Marks{0};
    QTest::newRow("beneficiary by name and account")
        << 2 << QByteArray("NAV\t10032000-06055912\r\n") << 2
        << QByteArray("NAV\t10032000-06055912\r\nNAV\t10032000-06055913\r\n") << Marks{-1, 0};
    QTest::newRow("a payer is no beneficiary")
        << 1 << payer << 2 << QByteArray("\"Kiss P\xE1l\"\t\"117730161111101800000000\"\r\n")
        << Marks{0};
    QTest::newRow("a beneficiary is no payer")
        << 2 << QByteArray("NAV\t10032000-06055912\r\n") << 1
        << QByteArray("NAV\t10032000-06055912\r\nNAV\t10032000-06055912\r\n") << Marks{0, 1};
}

// Each line is compared, as it would be stored, with the stored records of its kind and the
// lines before it: the wizard shows the marks and skips the marked lines when its box is ticked,
// zorbatin-cli with --skip-duplicates; both report the lines read, imported and skipped.
void TestImport::duplicatesAreFoundAndSkipped()
{
    QFETCH(int, storedPacket);
    QFETCH(QByteArray, stored);
    QFETCH(int, packet);
    QFETCH(QByteArray, file);
    QFETCH(Marks, marks);
    const int lines = int(marks.size());
    const int skipped = int(lines - marks.count(0));

    // The wizard, over tables that hold the stored file; the order table shows only the
    // collector, which the comparison looks past.
    Store s;
    QVERIFY(s.ok);
    QString error;
    if (!stored.isEmpty())
        QVERIFY2(s.import(stored, ImportPacket(storedPacket), true, &error) > 0, qPrintable(error));
    QVERIFY(s.dm.MTable.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(s.dm.MTable.setFiltered(true));
    MemTable& table = packet == 0 ? s.dm.MTable : s.dm.Felek_MTable;
    const int before = table.totalRowCount();
    const QString csv = s.writeImport(file);

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedFileDialogs files;
    TAdatImportForm form(messages, desktop, files);
    form.setStore(&s.dm);
    form.FormActivate();
    form.ComboBox1()->setCurrentIndex(packet);
    form.setFileName(csv);
    QCOMPARE(marksOf(form.duplicates(), lines), marks);
    QAbstractItemModel* model = form.DBGrid1()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Már tárolt"));
    QCOMPARE(model->columnCount(), int(importColumns(ImportPacket(packet)).size()) + 1);
    for (int r = 0; r < lines; ++r) {
        const QString shown = model->index(r, 0).data().toString();
        const QString expected = marks[r] < 0   ? QStringLiteral("Igen")
                                 : marks[r] > 0 ? QStringLiteral("Igen (%1. sor)").arg(marks[r])
                                                : QString();
        QCOMPARE(shown, expected);
        const bool grey =
            model->index(r, 1).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::gray);
        QCOMPARE(grey, marks[r] != 0);
    }
    QCOMPARE(form.KihagyCB()->isVisibleTo(&form), skipped > 0);
    QCOMPARE(form.KihagyCB()->isChecked(), skipped > 0);

    messages.expect(QStringLiteral("most valóban kezdődhet?"), Messages::Yes);
    QTest::mouseClick(form.LMDButton1(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(importFromWizard(s.dm, form, messages), lines - skipped);
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown[1].caption, QStringLiteral("Zorbatin - Import"));
    QCOMPARE(messages.shown[1].text, QStringLiteral("Az importálás megtörtént.\rBeolvasott sorok "
                                                    "száma: %1\rImportálva: %2, kihagyva (már "
                                                    "tárolt): %3")
                                         .arg(lines)
                                         .arg(lines - skipped)
                                         .arg(skipped));
    QCOMPARE(table.totalRowCount(), before + lines - skipped);
    QCOMPARE(rowsInFile(packet == 0 ? s.folder.paths().OrderFile : s.folder.paths().PartyFile),
             before + lines - skipped);
    // The same file again: every line is stored now.
    form.FormActivate();
    form.ComboBox1()->setCurrentIndex(packet);
    form.setFileName(csv);
    QCOMPARE(form.duplicates().count(), lines);

    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        return;
    Store c;
    QVERIFY(c.ok);
    const QString tableFile = packet == 0 ? c.folder.paths().OrderFile : c.folder.paths().PartyFile;
    if (!stored.isEmpty()) {
        const QString storedFile = c.folder.path(QStringLiteral("stored.csv"));
        QVERIFY(c.folder.writeFile(QStringLiteral("stored.csv"), stored));
        const QString storedTable =
            storedPacket == 0 ? c.folder.paths().OrderFile : c.folder.paths().PartyFile;
        QCOMPARE(
            runCli({QStringLiteral("import"), kCliKinds[storedPacket], storedTable, storedFile})
                .exitCode,
            0);
    }
    const int cliBefore = rowsInFile(tableFile);
    const CliRun r = runCli({QStringLiteral("import"), kCliKinds[packet], tableFile,
                             c.writeImport(file), QStringLiteral("--skip-duplicates")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("{\"read\": %1, \"imported\": %2, \"skipped\": %3}\n")
                 .arg(lines)
                 .arg(lines - skipped)
                 .arg(skipped));
    QCOMPARE(rowsInFile(tableFile), cliBefore + lines - skipped);
}

// Unticked, and without --skip-duplicates, every line is imported as before.
void TestImport::duplicatesKeptWhenNotSkipped()
{
    Store s;
    QVERIFY(s.ok);
    const QByteArray file = exportLine(transfer()) + exportLine(transfer());
    QString error;
    QCOMPARE(s.import(file, ImportPacket::Transfers, false, &error), 2);

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedFileDialogs files;
    TAdatImportForm form(messages, desktop, files);
    form.setStore(&s.dm);
    form.FormActivate();
    form.ComboBox1()->setCurrentIndex(0);
    form.setFileName(s.writeImport(file));
    QCOMPARE(form.duplicates().count(), 2);
    QVERIFY(form.KihagyCB()->isChecked());
    form.KihagyCB()->setChecked(false);
    QCOMPARE(importFromWizard(s.dm, form, messages), 2);
    QCOMPARE(messages.shown.value(0).text,
             QStringLiteral("Az importálás megtörtént.\rBeolvasott sorok száma: 2\rImportálva: "
                            "2, kihagyva (már tárolt): 0"));
    QCOMPARE(s.dm.MTable.totalRowCount(), 4);

    // Without the stored tables the wizard compares nothing and shows no mark.
    TAdatImportForm plain(messages, desktop, files);
    plain.FormActivate();
    plain.ComboBox1()->setCurrentIndex(0);
    plain.setFileName(s.writeImport(file));
    QCOMPARE(plain.DBGrid1()->model()->columnCount(), 15);
    QVERIFY(!plain.KihagyCB()->isVisibleTo(&plain));

    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        return;
    const CliRun r = runCli({QStringLiteral("import"), QStringLiteral("orders"),
                             s.folder.paths().OrderFile, s.writeImport(file)});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("2\n"));
    QCOMPARE(rowsInFile(s.folder.paths().OrderFile), 6);
}
