// The export of the orders: the tab-separated Windows-1250 file, the copy of the order file,
// both from the main menu, and zorbatin-cli export.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "clirun.h"
#include "exchange/backup.h"
#include "exchange/exportfile.h"
#include "ordertable.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/folderlock.h"
#include "platform/recordingprintsystem.h"
#include "scriptedmessages.h"
#include "store/dm.h"
#include "store/table.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One line of the export file from its 14 values, already in Windows-1250.
QByteArray line(const QList<QByteArray>& values)
{
    // Wraps each value in double quotes and follows it with a TAB, the last value included, then
    // ends the line with CRLF. Nothing is escaped, so {"a","b"} gives "a" TAB "b" TAB CR LF with
    // quotes around each value.
    QByteArray out;
    for (const QByteArray& v : values)
        out += '"' + v + "\"\t";
    return out + "\r\n";
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file read
// the same; callers use QFileInfo::exists where the difference matters.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any earlier contents, and succeeds only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Two orders as the program stores them: one with every field given, one with empty
// remittance lines and a null KozlHIVSZ.
const QList<Row>& twoOrders()
{
    // Built once on first call and shared by reference. Fields a row leaves out stay null in the
    // table, which gives the second order its null KozlHIVSZ.
    static const QList<Row> rows{
        {{"MegbizKelt", "2026.12.15"},
         {"Atut_Bankja", "OTP Bank Nyrt."},
         {"Atut_Nev", "Kőszegi és Társa Kft."},
         {"Atut_SzlaSz", "117730161111101800000000"},
         {"Atut_SzemSzam", "8123456789"},
         {"Jogos_nev", "Gyűrű Bt."},
         {"Jogos_SzlaSz", "1040000012345678"},
         {"OSSZEG", "125000"},
         {"ErtekNap", "2026.12.16"},
         {"BizonylatSz", "42"},
         {"KozlHIVSZ", true},
         {"Kozlemeny", "Számla 2026/118"},
         {"Kozl2", "december"},
         {"NyomtPld", 1},
         {"NyomtUtolso", 46371.5},
         {"AtutTipus", 2},
         {"AtutOrszK", "HU"},
         {"JogosOrszK", "DE"},
         {"JogcKod", "123"},
         {"VIBER", true},
         {"FizRendszer", "GIRO"},
         {"BankbaLeadva", true}},
        {{"MegbizKelt", "2026.12.16"},
         {"Atut_Nev", "Nagy Péter"},
         {"Jogos_nev", "Kis Anna"},
         {"OSSZEG", "1500"},
         {"Kozlemeny", ""},
         {"Kozl2", ""},
         {"NyomtPld", 0}},
    };
    return rows;
}

// The export of twoOrders(), byte for byte.
const QByteArray kTwoOrdersExport = QByteArrayLiteral(
    "\"2026.12.15\"\t\"OTP Bank Nyrt.\"\t\"K\xF5szegi \xE9s T\xE1rsa Kft.\"\t"
    "\"117730161111101800000000\"\t\"Gy\xFBr\xFB Bt.\"\t\"1040000012345678\"\t\"125000\"\t"
    "\"2026.12.16\"\t\"42\"\t\"TRUE\"\t\"Sz\xE1mla 2026/118\"\t\"december\"\t\"42\"\t\"GIRO\"\t\r\n"
    "\"2026.12.16\"\t\"\"\t\"Nagy P\xE9ter\"\t\"\"\t\"Kis Anna\"\t\"\"\t\"1500\"\t\"\"\t\"\"\t"
    "\"FALSE\"\t\"\"\t\"\"\t\"\"\t\"\"\t\r\n");

// Builds the orders in memory and saves them with TableStream, so the program finds a real order
// file at path.
bool writeTwoOrders(const QString& path)
{
    MemTable table;
    return makeOrderTable(table, twoOrders()) && TableStream::saveFile(table, path);
}

// Makes a symbolic link at link to target; both relative to folder.
bool makeLink(const QString& folder, const QString& link, const QString& target)
{
    // QFile::link takes the existing target first and the new link second. The names are joined by
    // plain concatenation, so folder has to end with its separator.
    return QFile::link(folder + target, folder + link);
}

// Menu captions; choose() finds the actions by exactly this text.
const QString kCsvItem = QStringLiteral("Adatbázis tabulált elválasztású CSV állományba");
const QString kCopyItem = QStringLiteral("Adatbázisállományról másolat készítése");

// One run of the program over a folder holding twoOrders(), its file dialogs answered from a
// script.
struct Run {
    // app takes ownership of the scripted file dialogs through its unique_ptr, and files keeps a
    // raw pointer that stays valid while app lives. messages, desktop, dialogs and printSystem are
    // declared before app, so they exist when app's constructor receives them.
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        files = scripted.get();
        app.files = std::move(scripted);
    }

    bool start(const TempProgramFolder& folder)
    {
        // The settings written here must let start-up finish without any message box, and the
        // return value checks exactly that.
        if (!folder.writeFile(QStringLiteral("zorbatin.INI"),
                              "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"
                              "[Main]\r\nNapTippje=0\r\nQuestionOnX=0\r\n") ||
            !writeTwoOrders(folder.paths().OrderFile))
            return false;
        form = std::make_unique<TMainForm>(app);
        // Once the form has been activated, the program's order table must hold the two orders
        // written above.
        form->FormActivate();
        return messages.shown.isEmpty() && app.dm.MTable.recordCount() == 2;
    }

    bool choose(const QString& caption)
    {
        // Triggers the first enabled action whose text is exactly caption. It returns false when
        // no action matches or every match is disabled, so a greyed-out menu item fails the check
        // instead of doing nothing quietly.
        for (QAction* a : form->findChildren<QAction*>()) {
            if (a->text() == caption && a->isEnabled()) {
                a->trigger();
                return true;
            }
        }
        return false;
    }

    // Captions come back in the order the boxes were shown.
    QStringList captionsShown() const
    {
        QStringList captions;
        for (const auto& box : messages.shown)
            captions.append(box.caption);
        return captions;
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

class TestExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineOfAnOrder_data();
    void lineOfAnOrder();
    void everyOrderInTableOrder();
    void writtenAsItGoes();
    void emptyTableGivesEmptyFile();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void tableNotFitForExport_data();
    void tableNotFitForExport();
    void liveDataFiles_data();
    void liveDataFiles();
    void menuDialogsAndWarning_data();
    void menuDialogsAndWarning();
    void menuExports_data();
    void menuExports();
    void cliExport_data();
    void cliExport();
    void cliWrongCall();
    void anyProgramsDataFile_data();
    void anyProgramsDataFile();
    void cliNeverOverProgramFiles_data();
    void cliNeverOverProgramFiles();
    void cleanupTestCase();

private:
    // One run of the program serves every menu case; each case leaves its data as it was.
    Run& program();
    // The folder must outlive the program run over it; cleanupTestCase releases them in that
    // order.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<Run> m_run;
};

// The first menu case creates the folder and starts the program, and a start that shows a box or
// misses the orders aborts the whole run through qFatal. Every call clears the recorded boxes and
// dialog questions, so each case sees only its own.
Run& TestExport::program()
{
    if (!m_run) {
        m_folder = std::make_unique<TempProgramFolder>();
        m_run = std::make_unique<Run>(m_folder->paths());
        if (!m_run->start(*m_folder))
            qFatal("the program did not start quietly over its folder");
    }
    m_run->messages.shown.clear();
    m_run->files->asked.clear();
    return *m_run;
}

void TestExport::cleanupTestCase()
{
    // The program goes first, while its folder and files still exist.
    m_run.reset();
    m_folder.reset();
}

void TestExport::lineOfAnOrder_data()
{
    QTest::addColumn<Row>("order");
    QTest::addColumn<int>("textFieldSize"); // 0: the order table's own fields
    QTest::addColumn<QByteArray>("expected");

    // Every stored field is set; the expected line shows which 14 are exported and in what order.
    QTest::newRow("every column, the document number twice")
        << twoOrders().first() << 0
        << line({"2026.12.15", "OTP Bank Nyrt.", "K\xF5szegi \xE9s T\xE1rsa Kft.",
                 "117730161111101800000000", "Gy\xFBr\xFB Bt.", "1040000012345678", "125000",
                 "2026.12.16", "42", "TRUE", "Sz\xE1mla 2026/118", "december", "42", "GIRO"});
    // With every field null, only the KozlHIVSZ column is filled, as FALSE.
    QTest::newRow("every field null")
        << Row{} << 0 << line({"", "", "", "", "", "", "", "", "", "FALSE", "", "", "", ""});
    QTest::newRow("KozlHIVSZ false, remittance lines empty")
        << Row{{"KozlHIVSZ", false}, {"Kozlemeny", ""}, {"Kozl2", ""}, {"BizonylatSz", "7"}} << 0
        << line({"", "", "", "", "", "", "", "", "7", "FALSE", "", "", "7", ""});
    QTest::newRow("quotes and TABs inside values unchanged")
        << Row{{"Atut_Nev", "A \"B\" Kft."}, {"Kozlemeny", "a\tb"}, {"Kozl2", "\"\""}} << 0
        << line({"", "", "A \"B\" Kft.", "", "", "", "", "", "", "FALSE", "a\tb", "\"\"", "", ""});
    QTest::newRow("Hungarian letters in Windows-1250")
        << Row{{"Jogos_nev", "ŐRÜLT ŰRHAJÓ őrült űrhajó"}} << 0
        << line({"", "", "", "", "\xD5R\xDCLT \xDBRHAJ\xD3 \xF5r\xFClt \xFBrhaj\xF3", "", "", "",
                 "", "FALSE", "", "", "", ""});
    // Each character the code page has no place for is one '?', a character of two UTF-16
    // units included.
    QTest::newRow("letters outside the code page")
        << Row{{"Kozlemeny", "Ŷ€ \U0001F600 ő"}} << 0
        << line({"", "", "", "", "", "", "", "", "", "FALSE", "?\x80 ? \xF5", "", "", ""});
    // Every string field is widened to 40, and the output still shows each column's own width:
    // MegbizKelt keeps 10 characters, OSSZEG 12, BizonylatSz 8 in both of its places, and
    // FizRendszer 5. Kozlemeny keeps 25 characters, ending "...közlemé".
    QTest::newRow("wider fields of a foreign file cut to the widths")
        << Row{{"MegbizKelt", "2026.12.15 12:00"},
               {"OSSZEG", "12345678901234567890"},
               {"BizonylatSz", "1234567890"},
               {"Kozlemeny", "Egy nagyon hosszú közlemény sora"},
               {"FizRendszer", "GIROXX"}}
        << 40
        << line({"2026.12.15", "", "", "", "", "", "123456789012", "", "12345678", "FALSE",
                 "Egy nagyon hossz\xFA k\xF6zlem\xE9", "", "12345678", "GIROX"});
    // A character of two UTF-16 units that the width would split is left out whole.
    QTest::newRow("a character of two units at the width")
        << Row{{"Kozlemeny", QString(24, u'x') + QStringLiteral("\U0001F600y")},
               {"Kozl2", QString(25, u'x') + QStringLiteral("\U0001F600y")}}
        << 40
        << line({"", "", "", "", "", "", "", "", "", "FALSE", QByteArray(24, 'x'),
                 QByteArray(25, 'x') + '?', "", ""});
}

void TestExport::lineOfAnOrder()
{
    QFETCH(Row, order);
    QFETCH(int, textFieldSize);
    QFETCH(QByteArray, expected);

    // A nonzero size replaces the width of every string field, making the table wider than the
    // program's own definitions.
    std::vector<FieldDef> fields = orderTableFields();
    if (textFieldSize) {
        for (FieldDef& f : fields) {
            if (f.type == FieldType::String)
                f.size = textFieldSize;
        }
    }
    MemTable table;
    QVERIFY(makeOrderTable(table, {order}, fields));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.CSV"));
    QString error;
    // QVERIFY2 prints the export's error text when the write fails.
    QVERIFY2(writeExportFile(table, target, &error), qPrintable(error));
    QCOMPARE(readFile(target), expected);
}

void TestExport::everyOrderInTableOrder()
{
    MemTable table;
    QVERIFY(makeOrderTable(table, twoOrders()));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.CSV"));
    // The 4000 bytes are longer than the export, so any tail left behind by a write without
    // truncation would show in the comparison.
    QVERIFY(writeFile(target, QByteArray(4000, 'x')));

    // Exporting again to the same name replaces the older file whole.
    QVERIFY(writeExportFile(table, target));
    QCOMPARE(readFile(target), kTwoOrdersExport);
    // Splitting on '\n' keeps each line's '\r'. With 14 values and no TAB or quote inside them,
    // each line has 14 TABs and 28 quotes and ends with a quote, a TAB and a CR.
    for (const QByteArray& l : kTwoOrdersExport.split('\n')) {
        if (l.isEmpty())
            continue;
        QCOMPARE(l.count('\t'), 14);
        QCOMPARE(l.count('"'), 28);
        QVERIFY(l.endsWith("\"\t\r"));
    }

    // A sort of the browse window is the table's order, and the export's.
    QVERIFY(table.sortBy(QStringLiteral("Atut_Nev"), true));
    QVERIFY(writeExportFile(table, target));
    // second is the offset just past the first CRLF. After the sort the second order comes first,
    // so the expected file is the fixed export with its two lines swapped.
    const qsizetype second = kTwoOrdersExport.indexOf("\r\n") + 2;
    QCOMPARE(readFile(target), kTwoOrdersExport.mid(second) + kTwoOrdersExport.left(second));

    // A filter of the browse window too: only the orders it shows.
    QVERIFY(table.setFilter(QStringLiteral("(NyomtPld=1)")) && table.setFiltered(true));
    QVERIFY(writeExportFile(table, target));
    QCOMPARE(readFile(target), kTwoOrdersExport.left(second));
}

// The lines go out in pieces as they are made, never the whole file at once, and a write that
// fails stops the export.
void TestExport::writtenAsItGoes()
{
    // 6000 copies of the two orders give 12000 lines.
    constexpr int copies = 6000; // about 2.3 MB of lines
    QList<Row> rows;
    for (int i = 0; i < copies; ++i)
        rows += twoOrders();
    MemTable table;
    QVERIFY(makeOrderTable(table, rows));

    QByteArray whole;
    int pieces = 0;
    qsizetype largest = 0;
    // writeExportLines hands the lines to the callback in pieces, and the callback's return value
    // says whether the write went through.
    QVERIFY(writeExportLines(table, [&](QByteArrayView piece) {
        whole += piece;
        ++pieces;
        largest = qMax(largest, piece.size());
        return true;
    }));
    QCOMPARE(whole, kTwoOrdersExport.repeated(copies));
    QVERIFY2(pieces >= 2, qPrintable(QString::number(pieces)));
    // The total is about 2.3 MB, so the rows must arrive in at least two pieces, none larger than
    // 1 MiB plus 1024 bytes.
    QVERIFY2(largest <= (1 << 20) + 1024, qPrintable(QString::number(largest)));

    int calls = 0;
    // The error text is preset: a writer that fails stops the export after its first call, and the
    // reason it left in error is kept unchanged.
    QString error = QStringLiteral("the writer's reason");
    QVERIFY(!writeExportLines(
        table,
        [&](QByteArrayView) {
            ++calls;
            return false;
        },
        &error));
    QCOMPARE(calls, 1);
    QCOMPARE(error, QStringLiteral("the writer's reason"));
}

void TestExport::emptyTableGivesEmptyFile()
{
    MemTable table;
    // No rows still produce a file, empty, which replaces the older export.
    QVERIFY(makeOrderTable(table, {}));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.CSV"));
    QVERIFY(writeFile(target, "an older export"));
    QVERIFY(writeExportFile(table, target));
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(QFileInfo(target).size(), 0);
}

void TestExport::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("copies");       // of twoOrders()
    // 4096 bytes stops the write at once; 3<<19 is 1.5 MiB, so the larger export fails only after
    // the first pieces have gone out; 0 selects the path under a regular file instead.
    QTest::addColumn<qint64>("sizeLimit"); // 0: a path under a regular file
    QTest::newRow("file-size limit") << 60 << qint64(4096);
    QTest::newRow("file-size limit after the first pieces") << 6000 << qint64(3 << 19);
    QTest::newRow("path under a regular file") << 60 << qint64(0);
}

void TestExport::failedWriteKeepsTheOldFile()
{
    QFETCH(int, copies);
    QFETCH(qint64, sizeLimit);
    QList<Row> rows;
    for (int i = 0; i < copies; ++i)
        rows += twoOrders();
    MemTable table;
    QVERIFY(makeOrderTable(table, rows));
    QTemporaryDir dir;
    const QByteArray old = "an older export\r\n";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("export.CSV")), old));
    // With size 0 the target's parent is the regular file export.CSV, so the new file cannot be
    // created at all.
    const QString target = sizeLimit ? dir.filePath(QStringLiteral("export.CSV"))
                                     : dir.filePath(QStringLiteral("export.CSV/new.CSV"));

    QString error;
    bool written = true;
    {
        // The limit lives only inside this block, which ends before the checks read and list the
        // folder. A platform where it cannot be set skips the row.
        std::optional<FileSizeLimit> limit;
        if (sizeLimit) {
            limit.emplace(sizeLimit);
            if (!limit->isActive())
                QSKIP("the file-size limit cannot be set here");
        }
        written = writeExportFile(table, target, &error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    // The old file as it was, and no half-written file beside it.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("export.CSV"))), old);
    // Hidden and System are included so a leftover temporary file whose name begins with a dot
    // would show in the listing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("export.CSV")});
}

void TestExport::tableNotFitForExport_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("dropped"); // a field the table lacks
    QTest::addColumn<QString>("reason");
    QTest::newRow("closed table") << false << QString() << QStringLiteral("nincs megnyitva");
    QTest::newRow("no KozlHIVSZ field")
        << true << QStringLiteral("KozlHIVSZ") << QStringLiteral("nincs KozlHIVSZ mező");
}

void TestExport::tableNotFitForExport()
{
    QFETCH(bool, open);
    QFETCH(QString, dropped);
    QFETCH(QString, reason);
    std::vector<FieldDef> fields = orderTableFields();
    // Takes the named field out of the definitions before the table is built.
    std::erase_if(fields, [&](const FieldDef& f) { return f.name == dropped; });
    MemTable table;
    QVERIFY(makeOrderTable(table, {twoOrders().last()}, fields));
    // The table is filled while open and closed only afterwards, so the export meets a closed
    // table holding data.
    if (!open)
        table.close();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.CSV"));
    QVERIFY(writeFile(target, "an older export"));
    QString error;
    QVERIFY(!writeExportFile(table, target, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A refused export leaves the older file exactly as it was.
    QCOMPARE(readFile(target), QByteArray("an older export"));
}

void TestExport::liveDataFiles_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the program folder
    QTest::addColumn<QString>("link");   // a symbolic link made first: link -> linkTarget
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<bool>("live");

    QTest::newRow("the order file") << "DB/MEGBIZAS.DB"
                                    << ""
                                    << "" << true;
    QTest::newRow("the order file in other case") << "db/Megbizas.db"
                                                  << ""
                                                  << "" << true;
    // The path reaches the order file through "..", so the check has to resolve the path before
    // comparing.
    QTest::newRow("the order file by a detour") << "DB_MENTES/../DB/./MEGBIZAS.DB"
                                                << ""
                                                << "" << true;
    // Here masolat.DB is a link to the order file itself and counts as live; a link to an older
    // copy in the backup folder does not.
    QTest::newRow("a link to the order file") << "masolat.DB"
                                              << "masolat.DB"
                                              << "DB/MEGBIZAS.DB" << true;
    // adatok links to the whole data folder, so the path reaches the order file through that link.
    QTest::newRow("through a link to the data folder") << "adatok/MEGBIZAS.DB"
                                                       << "adatok"
                                                       << "DB" << true;
    QTest::newRow("the party file") << "DB/FELEK.DB"
                                    << ""
                                    << "" << true;
    // The settings file matches with its extension in lower case too.
    QTest::newRow("the settings file") << "zorbatin.ini"
                                       << ""
                                       << "" << true;
    QTest::newRow("beside the order file") << "DB/MEGBIZAS.CSV"
                                           << ""
                                           << "" << false;
    QTest::newRow("a copy in the backup folder") << "DB_MENTES/MEGBIZAS.DB"
                                                 << ""
                                                 << "" << false;
    QTest::newRow("a link elsewhere") << "masolat.DB"
                                      << "masolat.DB"
                                      << "DB_MENTES/regi.DB" << false;
}

void TestExport::liveDataFiles()
{
    QFETCH(QString, chosen);
    QFETCH(QString, link);
    QFETCH(QString, linkTarget);
    QFETCH(bool, live);

    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "orders"));
    QVERIFY(folder.writeFile(QStringLiteral("DB/FELEK.DB"), "parties"));
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\n"));
    QVERIFY(folder.writeFile(QStringLiteral("DB_MENTES/regi.DB"), "old copy"));
    if (!link.isEmpty())
        QVERIFY(makeLink(folder.paths().ProgramFolder, link, linkTarget));
    // The folder holds both live files, the settings file and a copy in the backup folder, so each
    // row tests one path against all of them.
    QCOMPARE(isLiveDataFile(folder.path(chosen), folder.paths()), live);
}

void TestExport::menuDialogsAndWarning_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("captions");

    // The CSV dialog's title is the item caption cut to its first 40 characters, ending in "állo";
    // the copy dialog uses its full caption.
    QTest::newRow("CSV") << kCsvItem << QStringLiteral("Adatbázis tabulált elválasztású CSV állo")
                         << QStringLiteral("CSV állomány (*.CSV)")
                         << QStringList{QStringLiteral("Figyelmeztetés")};
    QTest::newRow("copy") << kCopyItem << kCopyItem << QStringLiteral("Eredeti DB file (*.DB)")
                          << QStringList{};
}

void TestExport::menuDialogsAndWarning()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QStringList, captions);

    Run& run = program();
    // One answer is scripted; this case checks only the dialog's question and the boxes around it.
    run.files->answers = {m_folder->path(QStringLiteral("kimenet"))};
    QVERIFY(run.choose(item));

    QCOMPARE(run.files->asked.size(), 1);
    const ScriptedFileDialogs::Asked& asked = run.files->asked.first();
    QVERIFY(asked.save);
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.start, QString());
    QCOMPARE(asked.filter, filter);
    // The CSV item shows exactly one warning box; the copy item shows none.
    QCOMPARE(run.captionsShown(), captions);
    if (!captions.isEmpty()) {
        const auto& box = run.messages.shown.first();
        QCOMPARE(box.text,
                 QStringLiteral("Figyelem!\r Az Export funkció nem tárol minden adatot, csak a "
                                "feldolgozás szempontjából a legszükségesebbeket!\r Teljes "
                                "értékű adatmentéshez használja a Biztonsági mentés menüpontot."));
        QCOMPARE(box.icon, Messages::Icon::Warning);
        QCOMPARE(box.buttons, Messages::Buttons(Messages::Ok));
    }
}

void TestExport::menuExports_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("answer"); // relative to the program folder; empty: cancelled
    QTest::addColumn<QString>("link");   // when set, answer is made a link to this file first
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("text");    // in the last box shown
    QTest::addColumn<QString>("outcome"); // what answer holds afterwards: export, copy, none

    const QStringList warning{QStringLiteral("Figyelmeztetés")};
    const QStringList warningThenError{QStringLiteral("Figyelmeztetés"), QStringLiteral("HIBA")};
    const QStringList error{QStringLiteral("HIBA")};
    const QString refusal =
        QStringLiteral("Az Zorbatin program adat könyvtárába nem archiválható az adatbázis!");
    const QString failed = QStringLiteral("Ha az állomány korábban már létezett, változatlanul "
                                          "megmaradt.");

    QTest::newRow("CSV") << kCsvItem << "export.CSV"
                         << "" << warning << ""
                         << "export";
    QTest::newRow("CSV cancelled") << kCsvItem << ""
                                   << "" << QStringList{} << ""
                                   << "none";
    // The order file is a regular file, so nothing can be created beneath it: the warning comes
    // first, then the error saying any earlier file stayed unchanged.
    QTest::newRow("CSV that cannot be written") << kCsvItem << "DB/MEGBIZAS.DB/export.CSV"
                                                << "" << warningThenError << failed << "none";
    // Choosing the order file itself brings only the refusal; no warning box is shown.
    QTest::newRow("CSV onto the order file")
        << kCsvItem << "DB/MEGBIZAS.DB"
        << "" << error
        << QStringLiteral("Az export nem írhatja felül a program saját adatállományát!") << "none";
    QTest::newRow("copy") << kCopyItem << "masolat.DB"
                          << "" << QStringList{} << ""
                          << "copy";
    QTest::newRow("copy cancelled") << kCopyItem << ""
                                    << "" << QStringList{} << ""
                                    << "none";
    QTest::newRow("copy onto the order file in other case") << kCopyItem << "db/megbizas.DB"
                                                            << "" << error << refusal << "none";
    // The answer is made a link to the order file, and copying onto that link is refused like
    // copying onto the file itself.
    QTest::newRow("copy onto a link to the order file")
        << kCopyItem << "kapcsolat.DB"
        << "DB/MEGBIZAS.DB" << error << refusal << "none";
    QTest::newRow("copy onto the party file") << kCopyItem << "DB/FELEK.DB"
                                              << "" << error << refusal << "none";
    // Under the party file nothing can be written, and the copy item reports the same failure text
    // as the CSV item.
    QTest::newRow("copy that cannot be written") << kCopyItem << "DB/FELEK.DB/masolat.DB"
                                                 << "" << error << failed << "none";
}

void TestExport::menuExports()
{
    QFETCH(QString, item);
    QFETCH(QString, answer);
    QFETCH(QString, link);
    QFETCH(QStringList, captions);
    QFETCH(QString, text);
    QFETCH(QString, outcome);

    Run& run = program();
    const TempProgramFolder& folder = *m_folder;
    if (!link.isEmpty())
        QVERIFY(makeLink(folder.paths().ProgramFolder, answer, link));
    const QString chosen = answer.isEmpty() ? QString() : folder.path(answer);
    // Recorded before the menu runs, so the last branch checks only that a file which did not
    // exist before was not created.
    const bool existed = QFileInfo::exists(chosen);
    const Paths& paths = folder.paths();
    // Snapshots the order, party and settings files, so the case can show afterwards that neither
    // item changed them.
    const QByteArray live[] = {readFile(paths.OrderFile), readFile(paths.PartyFile),
                               readFile(paths.SettingsFile)};
    run.files->answers = {chosen};

    QVERIFY(run.choose(item));
    QCOMPARE(run.captionsShown(), captions);
    if (!text.isEmpty()) {
        QVERIFY2(run.messages.shown.last().text.contains(text),
                 qPrintable(run.messages.shown.last().text));
        QCOMPARE(run.messages.shown.last().icon, Messages::Icon::Error);
    }
    // A failure names the file that was not made.
    if (text.startsWith(QLatin1String("Ha az állomány")))
        QVERIFY(run.messages.shown.last().text.contains(QDir::toNativeSeparators(chosen)));
    // Neither export touches the program's data.
    QCOMPARE(readFile(paths.OrderFile), live[0]);
    QCOMPARE(readFile(paths.PartyFile), live[1]);
    QCOMPARE(readFile(paths.SettingsFile), live[2]);
    if (outcome == QLatin1String("export"))
        QCOMPARE(readFile(chosen), kTwoOrdersExport);
    else if (outcome == QLatin1String("copy"))
        QCOMPARE(readFile(chosen), live[0]);
    else if (!existed)
        QVERIFY(chosen.isEmpty() || !QFileInfo::exists(chosen));
}

void TestExport::cliExport_data()
{
    QTest::addColumn<QString>("table");  // what ORDERS.DB holds: two, empty, damaged
    QTest::addColumn<QString>("target"); // relative to the folder; ORDERS.DB is there too
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("written"); // what target holds afterwards ("-": nothing)
    QTest::addColumn<QString>("error");      // in standard error

    QTest::newRow("two orders") << "two"
                                << "export.CSV" << 0 << kTwoOrdersExport << "";
    QTest::newRow("empty table") << "empty"
                                 << "export.CSV" << 0 << QByteArray() << "";
    // The sub folder does not exist, yet the path still resolves to the table being exported,
    // which must be refused.
    QTest::newRow("onto the table itself")
        << "two"
        << "sub/../ORDERS.DB" << 1 << QByteArray("-")
        << "Az export nem írhatja felül a program saját adatállományát!";
    // A file that is not a table stream fails the load with TableStream's error text.
    QTest::newRow("damaged table")
        << "damaged"
        << "export.CSV" << 1 << QByteArray("-") << "Invalid stream format";
    QTest::newRow("cannot be written")
        << "two"
        << "ORDERS.DB/export.CSV" << 1 << QByteArray("-") << "Az exportálás nem sikerült, a(z) ";
}

void TestExport::cliExport()
{
    QFETCH(QString, table);
    QFETCH(QString, target);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, written);
    QFETCH(QString, error);
    // The command-line cases run only when ZORBATIN_CLI is set, and are skipped otherwise.
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");

    QTemporaryDir dir;
    const QString orders = dir.filePath(QStringLiteral("ORDERS.DB"));
    if (table == QLatin1String("damaged")) {
        QVERIFY(writeFile(orders, "not a table"));
    } else {
        MemTable t;
        QVERIFY(makeOrderTable(t, table == QLatin1String("two") ? twoOrders() : QList<Row>{}));
        QVERIFY(TableStream::saveFile(t, orders));
    }
    const QByteArray before = readFile(orders);
    const QString out = dir.filePath(target);

    const CliRun run = runCli({QStringLiteral("export"), orders, out});
    QCOMPARE(run.exitCode, exitCode);
    // Nothing goes to standard output; any message goes to standard error.
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    QCOMPARE(readFile(orders), before);
    // "-" means no export was written. For the row aimed at the table itself the path does exist,
    // but it resolves to the table, whose bytes are checked unchanged above.
    if (written == "-")
        QVERIFY(!QFileInfo::exists(out) ||
                QFileInfo(out).canonicalFilePath() == QFileInfo(orders).canonicalFilePath());
    else
        QCOMPARE(readFile(out), written);
}

void TestExport::cliWrongCall()
{
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
    const CliRun run = runCli({QStringLiteral("export"), QStringLiteral("ORDERS.DB")});
    // A call missing its output argument ends with exit code 2 and prints the expected call form.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("export ORDERS.DB OUT"));
}

void TestExport::anyProgramsDataFile_data()
{
    // Relative to a temporary root holding a program folder prog/ (tables, settings), a folder
    // with only a program in it (bin/uj), a folder with only a lock (run/), and a user's folder.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refused");

    QTest::newRow("order table") << "prog/DB/MEGBIZAS.DB" << true;
    QTest::newRow("party table in other case") << "prog/db/felek.db" << true;
    QTest::newRow("settings file") << "prog/zorbatin.INI" << true;
    QTest::newRow("settings file by a detour") << "user/../prog/./zorbatin.INI" << true;
    // These links in the user folder lead to the party table and the settings file, and are
    // refused like the files they point at.
    QTest::newRow("link to the party table") << "user/F.DB" << true;
    QTest::newRow("link to the settings file") << "user/beall.ini" << true;
    QTest::newRow("through a link to the program folder") << "user/prog/DB/FELEK.DB" << true;
    // An .INI named after a program file beside it, or a settings name beside a lock file, is
    // refused even where no tables are present.
    QTest::newRow("settings beside its program") << "bin/uj.INI" << true;
    QTest::newRow("settings beside a lock") << "run/zorbatin.INI" << true;
    // other/DB is never created: a path of this shape is refused even before the table exists.
    QTest::newRow("a table not made yet in a DB folder") << "other/DB/MEGBIZAS.DB" << true;
    QTest::newRow("a user's file") << "user/x.csv" << false;
    // A settings name in a folder with no program, lock or tables beside it is allowed.
    QTest::newRow("a user's settings-like file") << "user/zorbatin.INI" << false;
    QTest::newRow("other table in the DB folder") << "prog/DB/MEGBIZAS.CSV" << false;
    QTest::newRow("a copy in the backup folder") << "prog/DB_MENTES/MEGBIZAS.DB" << false;
    QTest::newRow("another program's settings name") << "bin/masik.INI" << false;
}

void TestExport::anyProgramsDataFile()
{
    QFETCH(QString, path);
    QFETCH(bool, refused);
    QTemporaryDir root;
    // r ends with '/', as makeLink's plain concatenation needs.
    const QString r = root.path() + QLatin1Char('/');
    QDir().mkpath(r + QStringLiteral("prog/DB"));
    QDir().mkpath(r + QStringLiteral("bin"));
    QDir().mkpath(r + QStringLiteral("run"));
    QDir().mkpath(r + QStringLiteral("user"));
    QVERIFY(writeFile(r + QStringLiteral("prog/DB/MEGBIZAS.DB"), "orders"));
    QVERIFY(writeFile(r + QStringLiteral("prog/DB/FELEK.DB"), "parties"));
    QVERIFY(writeFile(r + QStringLiteral("prog/zorbatin.INI"), "[Main]\r\n"));
    QVERIFY(writeFile(r + QStringLiteral("bin/uj"), "program"));
    QVERIFY(writeFile(r + QStringLiteral("run/zorbatin.lock"), "1\n"));
    QVERIFY(makeLink(r, QStringLiteral("user/F.DB"), QStringLiteral("prog/DB/FELEK.DB")));
    QVERIFY(makeLink(r, QStringLiteral("user/beall.ini"), QStringLiteral("prog/zorbatin.INI")));
    // A link to the whole program folder, so the user/prog row reaches the party table through it.
    QVERIFY(makeLink(r, QStringLiteral("user/prog"), QStringLiteral("prog")));
    QCOMPARE(isAnyProgramsDataFile(r + path), refused);
}

// zorbatin-cli export and export-xml never write over a program folder's data, by whatever
// path, and hold the lock of the folder they write into.
void TestExport::cliNeverOverProgramFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target"); // relative to the program folder
    QTest::addColumn<bool>("running");   // the program holds its folder
    QTest::addColumn<QString>("error");

    const QString over =
        QStringLiteral("Az export nem írhatja felül a program saját adatállományát!");
    const QString runs = QStringLiteral("A Zorbatin program fut a(z) ");
    QTest::newRow("export onto the party table") << "export"
                                                 << "DB/FELEK.DB" << false << over;
    QTest::newRow("export onto the order table") << "export"
                                                 << "DB/MEGBIZAS.DB" << false << over;
    QTest::newRow("export onto the settings") << "export"
                                              << "zorbatin.INI" << false << over;
    QTest::newRow("export through a link") << "export"
                                           << "link/F.DB" << false << over;
    QTest::newRow("export-xml onto the settings") << "export-xml"
                                                  << "zorbatin.INI" << false << over;
    QTest::newRow("export-xml through a link") << "export-xml"
                                               << "link/z.INI" << false << over;
    QTest::newRow("export-xml onto the party table") << "export-xml"
                                                     << "DB/../DB/FELEK.DB" << false << over;
    QTest::newRow("export while the program runs") << "export"
                                                   << "DB/FELEK.DB" << true << runs;
    QTest::newRow("export into the running program's folder") << "export"
                                                              << "export.CSV" << true << runs;
    QTest::newRow("export-xml into the running program's folder") << "export-xml"
                                                                  << "utal.xml" << true << runs;
}

void TestExport::cliNeverOverProgramFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(bool, running);
    QFETCH(QString, error);
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");

    TempProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString orders = elsewhere.filePath(QStringLiteral("ORDERS.DB"));
    MemTable t;
    QVERIFY(makeOrderTable(t, twoOrders()));
    QVERIFY(TableStream::saveFile(t, orders));
    // Creates real order and party tables in the program folder so the command line meets genuine
    // data files there.
    QVERIFY(TDM(folder.paths()).CreateOrderTable());
    QVERIFY(TDM(folder.paths()).CreatePartyTable());
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nNyomtTipus=2\r\n"));
    QVERIFY(QDir(folder.path({})).mkdir(QStringLiteral("link")));
    QVERIFY(makeLink(folder.paths().ProgramFolder, QStringLiteral("link/F.DB"),
                     QStringLiteral("DB/FELEK.DB")));
    QVERIFY(makeLink(folder.paths().ProgramFolder, QStringLiteral("link/z.INI"),
                     QStringLiteral("zorbatin.INI")));
    const QStringList files = {QStringLiteral("DB/MEGBIZAS.DB"), QStringLiteral("DB/FELEK.DB"),
                               QStringLiteral("zorbatin.INI")};
    QList<QByteArray> before;
    for (const QString& file : files)
        before << folder.readFile(file);
    // The lock is taken only for the running rows; in the others the folder is left unlocked.
    FolderLock program(folder.paths().LockFile);
    if (running)
        QCOMPARE(program.lock(), FolderLock::Result::Locked);

    QStringList args = {command, orders, folder.path(target)};
    // export-xml gets --all as well.
    if (command == QLatin1String("export-xml"))
        args << QStringLiteral("--all");
    const CliRun run = runCli(args);
    // Every row must fail with exit code 1 and the expected text on standard error.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(folder.readFile(files[i]) == before[i], qPrintable(files[i]));
    // A refused run must leave no export file in the program folder either.
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("export.CSV"))));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("utal.xml"))));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
