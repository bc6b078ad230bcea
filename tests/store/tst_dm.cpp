// The data module: creating, opening and saving the two tables, storing a new order, reading
// the current order back, and keeping files that failed to load.

#include "tempprogramfolder.h"
#include "writelimits.h"

#include "store/dm.h"
#include "store/tablestream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <limits>
#include <optional>

namespace {

// Fills all twenty-one fields that sameOrder compares, and each with a non-empty, true or non-zero
// value, so a round trip that dropped or reset any one field makes the comparison fail. Some tests
// override Kozl2, BizonylatSz or NyomtPld afterwards.
TOrderRecord sampleOrder()
{
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2010.05.15");
    o.Atut_Bankja = QStringLiteral("Első Takarék");
    o.Atut_Nev = QStringLiteral("Kovács Kft.");
    o.Atut_SzlaSz = QStringLiteral("117730161111110100000000");
    o.Atut_SzemSzam = QStringLiteral("1234567890");
    o.Jogos_nev = QStringLiteral("Árvíztűrő Tükörfúrógép Zrt.");
    o.Jogos_SzlaSz = QStringLiteral("1040000112345678");
    o.OSSZEG = QStringLiteral("125000");
    o.ErtekNap = QStringLiteral("2010.05.17");
    o.BizonylatSz = QStringLiteral("007");
    o.KozlHIVSZ = true;
    o.Kozlemeny = QStringLiteral("Számla 2010/117");
    o.Kozl2 = QStringLiteral("május");
    // NyomtPld 1 puts this order inside a (NyomtPld=1) filter and outside a (NyomtPld=0) one.
    // failedSaveTakesTheChangeBack sets it to 0 to get the opposite.
    o.NyomtPld = 1;
    o.NyomtUtolso = 40313.5;
    o.AtutTipus = 3;
    o.AtutOrszK = QStringLiteral("HU");
    o.JogosOrszK = QStringLiteral("AT");
    o.JogcKod = QStringLiteral("110");
    o.VIBER = true;
    o.FizRendszer = QStringLiteral("BKR");
    return o;
}

// Compares the same twenty-one fields, one by one. NyomtUtolso is compared with ==, so a round
// trip through the file must give back the identical double.
bool sameOrder(const TOrderRecord& a, const TOrderRecord& b)
{
    return a.MegbizKelt == b.MegbizKelt && a.Atut_Bankja == b.Atut_Bankja &&
           a.Atut_Nev == b.Atut_Nev && a.Atut_SzlaSz == b.Atut_SzlaSz &&
           a.Atut_SzemSzam == b.Atut_SzemSzam && a.Jogos_nev == b.Jogos_nev &&
           a.Jogos_SzlaSz == b.Jogos_SzlaSz && a.OSSZEG == b.OSSZEG && a.ErtekNap == b.ErtekNap &&
           a.BizonylatSz == b.BizonylatSz && a.KozlHIVSZ == b.KozlHIVSZ &&
           a.Kozlemeny == b.Kozlemeny && a.Kozl2 == b.Kozl2 && a.NyomtPld == b.NyomtPld &&
           a.NyomtUtolso == b.NyomtUtolso && a.AtutTipus == b.AtutTipus &&
           a.AtutOrszK == b.AtutOrszK && a.JogosOrszK == b.JogosOrszK && a.JogcKod == b.JogcKod &&
           a.VIBER == b.VIBER && a.FizRendszer == b.FizRendszer;
}

// A fresh order table on disk, open in dm.
bool createAndOpen(TDM& dm)
{
    // Stops at the first step that fails. The order table is created and opened before the party
    // table, and all four steps must succeed for a true result.
    return dm.CreateOrderTable() && dm.OpenOrderTable() && dm.CreatePartyTable() &&
           dm.OpenPartyTable();
}

// Loads the file into its own MemTable, apart from any TDM, so the count is what is on disk and
// not what a TDM holds in memory. -1 marks a failed load, whose message goes to error when one is
// given.
int rowsInFile(const QString& path, QString* error = nullptr)
{
    MemTable t;
    return TableStream::loadFile(t, path, error) ? t.recordCount() : -1;
}

} // namespace

// Each _data slot feeds QTest rows to the slot of the same name without the suffix.
class TestDM : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createThenOpenEmptyTables();
    void createMakesMissingDataFolder();
    void firstOrdersGetIdZeroThenOne();
    void appendedOrderIsSavedWithEveryField();
    void counterNumberTaken();
    void orderAfterTheLargestIdIsRefused();
    void textsAreCutToFieldSize();
    void loadCurrentOrderOfNullRow();
    void loadCurrentOrderOfForeignTable();
    void partyRemittanceText();
    void failedLoadIsNeverOverwritten_data();
    void failedLoadIsNeverOverwritten();
    void oversizeFileIsNeverOverwritten();
    void failedSaveTakesTheChangeBack_data();
    void failedSaveTakesTheChangeBack();
    void refusedChangeLeavesTableAsBefore();
    void fullDeviceKeepsOldFile_data();
    void fullDeviceKeepsOldFile();
    void v3OrderTable();
    void killedSaveLeavesOldOrNewFile();
};

void TestDM::createThenOpenEmptyTables()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QCOMPARE(dm.MTable.recordCount(), -1); // closed until opened
    QVERIFY(createAndOpen(dm));
    QCOMPARE(dm.MTable.recordCount(), 0);
    // Once created, the tables carry 23 order fields and 7 party fields, and both are empty.
    QCOMPARE(dm.MTable.fieldCount(), 23);
    QCOMPARE(dm.Felek_MTable.recordCount(), 0);
    QCOMPARE(dm.Felek_MTable.fieldCount(), 7);
    QVERIFY(QFile::exists(folder.path(QStringLiteral("DB/MEGBIZAS.DB"))));
    QVERIFY(QFile::exists(folder.path(QStringLiteral("DB/FELEK.DB"))));
}

void TestDM::createMakesMissingDataFolder()
{
    TempProgramFolder folder;
    // The data folder is removed first, so the successful create shows that CreateOrderTable makes
    // the folder itself.
    QVERIFY(QDir(folder.path(QStringLiteral("DB"))).removeRecursively());
    TDM dm(folder.paths());
    QString error;
    QVERIFY2(dm.CreateOrderTable(&error), qPrintable(error));
    QVERIFY(dm.OpenOrderTable());
    QCOMPARE(dm.MTable.recordCount(), 0);

    // A folder that cannot be made (a file stands in its place) is reported.
    TempProgramFolder blocked;
    QVERIFY(QDir(blocked.path(QStringLiteral("DB"))).removeRecursively());
    QVERIFY(blocked.writeFile(QStringLiteral("DB"), "not a folder"));
    TDM dm2(blocked.paths());
    QVERIFY(!dm2.CreateOrderTable(&error));
    QVERIFY(!error.isEmpty());
    // The message written to the out-parameter is the same one kept in errorString.
    QCOMPARE(dm2.errorString(), error);
    // With no table file made, opening fails as well.
    QVERIFY(!dm2.OpenOrderTable());
}

void TestDM::firstOrdersGetIdZeroThenOne()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    int counter = 5;
    TOrderRecord order = sampleOrder();
    QVERIFY2(dm.AppendCurrentOrder(order, counter), qPrintable(dm.errorString()));
    // IDs start at 0, not at 1.
    QCOMPARE(dm.MTable.asInteger(QStringLiteral("ID")), qint64(0));
    QVERIFY(dm.AppendCurrentOrder(order, counter));
    QCOMPARE(dm.MTable.asInteger(QStringLiteral("ID")), qint64(1));
    QCOMPARE(counter, 5); // untouched without CounterNumberTaken
    // Each append is saved at once: the file holds both rows without any explicit save.
    QCOMPARE(rowsInFile(folder.paths().OrderFile), 2);

    // After a restart the next ID follows the largest stored one, even a deleted one's.
    QVERIFY(dm.MTable.locate(QStringLiteral("ID"), 1));
    QVERIFY(dm.MTable.deleteRecord());
    // The deletion is made directly on MTable, so it reaches the file only through this explicit
    // save, before the restarted TDM reads it.
    QVERIFY(dm.SaveOrderTable());
    TDM restarted(folder.paths());
    QVERIFY(restarted.OpenOrderTable());
    QVERIFY(restarted.AppendCurrentOrder(order, counter));
    // Only ID 0 is left in the saved file, so the new row gets 0 + 1 = 1.
    QCOMPARE(restarted.MTable.asInteger(QStringLiteral("ID")), qint64(1));
}

void TestDM::appendedOrderIsSavedWithEveryField()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    int counter = 0;
    TOrderRecord order = sampleOrder();
    order.Kozl2.clear(); // empty, yet stored as a value
    QVERIFY(dm.AppendCurrentOrder(order, counter));

    // A second TDM reads the file, so the checks below see what was written to disk and not the
    // first object's memory.
    TDM reader(folder.paths());
    QVERIFY(reader.OpenOrderTable());
    QCOMPARE(reader.MTable.recordCount(), 1);
    for (const FieldDef& f : reader.MTable.fields())
        QVERIFY2(!reader.MTable.isNull(f.name), qPrintable(f.name)); // no nulls in a new order
    // BankbaLeadva is not part of TOrderRecord. A new order is still stored with it true and with
    // update mark 0.
    QCOMPARE(reader.MTable.asBoolean(QStringLiteral("BankbaLeadva")), true);
    QCOMPARE(reader.MTable.updateMark(), 0);
    TOrderRecord back;
    reader.LoadCurrentOrder(back);
    QVERIFY(sameOrder(back, order));
    // The accented payer name went to the file as UTF-8.
    QVERIFY(
        folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"))
            .contains(QByteArray::fromHex("140C000000") + QStringLiteral("Kovács Kft.").toUtf8()));
}

void TestDM::counterNumberTaken()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    int counter = 41;
    TOrderRecord order = sampleOrder();
    order.BizonylatSz = QStringLiteral("99"); // what the dialog showed
    // The flag makes AppendCurrentOrder number the order from counter. 41 becomes 42, that number
    // replaces BizonylatSz in both the caller's record and the stored row, and the flag is
    // cleared.
    dm.CounterNumberTaken = true;
    QVERIFY(dm.AppendCurrentOrder(order, counter));
    QCOMPARE(counter, 42);
    QCOMPARE(order.BizonylatSz, QStringLiteral("42"));
    QCOMPARE(dm.MTable.asText(QStringLiteral("BizonylatSz")), QStringLiteral("42"));
    QVERIFY(!dm.CounterNumberTaken);
    // The mark is consumed: the next order keeps its own number.
    order.BizonylatSz = QStringLiteral("100");
    QVERIFY(dm.AppendCurrentOrder(order, counter));
    QCOMPARE(counter, 42);
    QCOMPARE(dm.MTable.asText(QStringLiteral("BizonylatSz")), QStringLiteral("100"));
    // A counter past eight digits is cut to eight characters.
    counter = 123456788;
    dm.CounterNumberTaken = true;
    QVERIFY(dm.AppendCurrentOrder(order, counter));
    QCOMPARE(dm.MTable.asText(QStringLiteral("BizonylatSz")), QStringLiteral("12345678"));
}

void TestDM::orderAfterTheLargestIdIsRefused()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    // A row whose ID is the largest qint32 leaves no value for the next auto-increment ID.
    QVERIFY(dm.MTable.appendRecord({std::numeric_limits<qint32>::max()}));
    QVERIFY(dm.SaveOrderTable());
    // The file's bytes are kept so the refused append can be shown to leave them exactly as they
    // were.
    const QByteArray before = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));

    int counter = 41;
    dm.CounterNumberTaken = true;
    TOrderRecord order = sampleOrder();
    QVERIFY(!dm.AppendCurrentOrder(order, counter));
    // The message names the field and the last ID, 2147483647, which is
    // std::numeric_limits<qint32>::max().
    QCOMPARE(dm.errorString(),
             QStringLiteral("Field 'ID' has run out of numbers: no row can follow 2147483647"));
    // Nothing was stored, so no document number was used up.
    QCOMPARE(counter, 41);
    QVERIFY(dm.CounterNumberTaken);
    QCOMPARE(order.BizonylatSz, sampleOrder().BizonylatSz);
    QCOMPARE(dm.MTable.recordCount(), 1);
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), before);
}

void TestDM::textsAreCutToFieldSize()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    int counter = 0;
    TOrderRecord order = sampleOrder();
    // 30 characters go into a 25-character field, and the first 25 are kept.
    order.Kozlemeny = QStringLiteral("123456789012345678901234567890");
    // The cut counts characters, not UTF-8 bytes: 32 of these two-byte characters remain, 64 bytes
    // in UTF-8.
    order.Jogos_nev = QString(40, QChar(0x171)); // ű
    QVERIFY(dm.AppendCurrentOrder(order, counter));
    QCOMPARE(dm.MTable.asText(QStringLiteral("Kozlemeny")),
             QStringLiteral("1234567890123456789012345"));
    QCOMPARE(dm.MTable.asText(QStringLiteral("Jogos_nev")), QString(32, QChar(0x171)));
    // capacity matches field names regardless of case (jogos_nev) and gives 0 for NyomtPld, which
    // is not a text field.
    QCOMPARE(TOrderRecord::capacity(QStringLiteral("Kozlemeny")), 25);
    QCOMPARE(TOrderRecord::capacity(QStringLiteral("jogos_nev")), 32);
    QCOMPARE(TOrderRecord::capacity(QStringLiteral("NyomtPld")), 0);
}

void TestDM::loadCurrentOrderOfNullRow()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    QVERIFY(dm.MTable.append());
    QVERIFY(dm.MTable.post());
    TOrderRecord order = sampleOrder();
    // LoadCurrentOrder overwrites every field of the sample order. A row posted with no values set
    // comes back equal to a default TOrderRecord, with NyomtUtolso 0.0.
    dm.LoadCurrentOrder(order);
    QCOMPARE(order.NyomtUtolso, 0.0);
    QVERIFY(sameOrder(order, TOrderRecord()));

    // NyomtPld and AtutTipus keep 16 and 8 bits.
    QVERIFY(dm.MTable.edit());
    // 65537 = 65536 + 1 keeps its low 16 bits, which give 1. 259 = 256 + 3 keeps its low 8 bits,
    // which give 3.
    QVERIFY(dm.MTable.setInteger(QStringLiteral("NyomtPld"), 65537));
    QVERIFY(dm.MTable.setInteger(QStringLiteral("AtutTipus"), 259));
    QVERIFY(dm.MTable.post());
    dm.LoadCurrentOrder(order);
    QCOMPARE(order.NyomtPld, quint16(1));
    QCOMPARE(order.AtutTipus, quint8(3));
}

void TestDM::loadCurrentOrderOfForeignTable()
{
    // A table file with longer fields than the program's: the record keeps its capacities.
    TempProgramFolder folder;
    MemTable t;
    // Only two fields, with Kozlemeny 60 characters wide against the program's 25, written
    // straight through TableStream so that no TDM shapes the file.
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("Kozlemeny"), FieldType::String, 60)}));
    QVERIFY(t.open());
    QVERIFY(t.appendRecord({3, QString(60, QLatin1Char('k'))}));
    QVERIFY(TableStream::saveFile(t, folder.paths().OrderFile));
    TDM dm(folder.paths());
    // OpenOrderTable accepts a file whose fields differ from the program's.
    QVERIFY(dm.OpenOrderTable());
    TOrderRecord order;
    dm.LoadCurrentOrder(order);
    // 60 characters are cut to Kozlemeny's capacity of 25. OSSZEG, which is absent from the file,
    // comes back empty.
    QCOMPARE(order.Kozlemeny, QString(25, QLatin1Char('k')));
    QCOMPARE(order.OSSZEG, QString());
    // A character of two UTF-16 units across the capacity is left out whole, not halved.
    const QString emoji = QStringLiteral("\U0001F600");
    QVERIFY(dm.MTable.edit());
    QVERIFY(dm.MTable.setText(QStringLiteral("Kozlemeny"),
                              QString(24, QLatin1Char('k')) + emoji + QStringLiteral("kk")));
    QVERIFY(dm.MTable.post());
    dm.LoadCurrentOrder(order);
    // 24 'k's plus the two-unit character would need 26 units, past the capacity of 25, so the
    // character and everything after it are dropped.
    QCOMPARE(order.Kozlemeny, QString(24, QLatin1Char('k')));
    // Storing into a table without the program's fields fails, says why and uses up no
    // document number.
    int counter = 41;
    dm.CounterNumberTaken = true;
    QVERIFY(!dm.AppendCurrentOrder(order, counter));
    // The first of the program's fields missing from this file is the one reported.
    QCOMPARE(dm.errorString(), QStringLiteral("Field 'MegbizKelt' not found"));
    QCOMPARE(dm.MTable.recordCount(), 1);
    QCOMPARE(counter, 41);
    QVERIFY(dm.CounterNumberTaken);
}

void TestDM::partyRemittanceText()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    MemTable& p = dm.Felek_MTable;
    QVERIFY(p.append());
    QVERIFY(p.setInteger(QStringLiteral("RecTipus"), 3));
    QVERIFY(p.setText(QStringLiteral("Nev"), QStringLiteral("Bérleti díj")));
    QVERIFY(p.setText(QStringLiteral("Bankja"), QStringLiteral("2010. május")));
    QVERIFY(p.post());
    // Edits made directly on Felek_MTable reach the file only through SavePartyTable. The reader
    // below opens that file afresh.
    QVERIFY(dm.SavePartyTable());
    TDM reader(folder.paths());
    QVERIFY(reader.OpenPartyTable());
    // The RecTipus=3 filter leaves just the one stored row visible.
    QVERIFY(reader.Felek_MTable.setFilter(QStringLiteral("RecTipus=3")));
    QVERIFY(reader.Felek_MTable.setFiltered(true));
    QCOMPARE(reader.Felek_MTable.recordCount(), 1);
    QCOMPARE(reader.Felek_MTable.asText(QStringLiteral("Nev")), QStringLiteral("Bérleti díj"));
    QCOMPARE(reader.Felek_MTable.asText(QStringLiteral("Bankja")), QStringLiteral("2010. május"));
    // SzlaSzam was never set on this row, so after the round trip it reads back as null.
    QVERIFY(reader.Felek_MTable.isNull(QStringLiteral("SzlaSzam"))); // unused fields stay null
}

void TestDM::failedLoadIsNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    // A zero-byte file fails as a read error, not as an empty table.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Stream read error");
    // Content in another format gives a message different from a short read's.
    QTest::newRow("foreign") << QByteArray("<?xml version=\"1.0\"?>")
                             << QStringLiteral("Invalid stream format");
    // Built from a real two-order file in a throwaway folder that is deleted when the block ends.
    // Only the shortened bytes are kept.
    QByteArray cut;
    {
        TempProgramFolder f;
        TDM dm(f.paths());
        if (createAndOpen(dm)) {
            int counter = 0;
            TOrderRecord o = sampleOrder();
            dm.AppendCurrentOrder(o, counter);
            dm.AppendCurrentOrder(o, counter);
        }
        const QByteArray whole = f.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
        // Dropping the last 40 bytes leaves a file that ends early, inside its rows.
        cut = whole.left(whole.size() - 40);
    }
    QTest::newRow("cut off in the rows") << cut << QStringLiteral("Stream read error");
}

void TestDM::failedLoadIsNeverOverwritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    TempProgramFolder folder;
    // The broken content takes the place of the order file before any TDM touches it.
    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), content));
    TDM dm(folder.paths());
    QVERIFY(!dm.OpenOrderTable());
    QCOMPARE(dm.errorString(), error);
    // The table is closed: nothing can be counted, appended or saved.
    QVERIFY(!dm.MTable.isOpen());
    QCOMPARE(dm.MTable.recordCount(), -1);
    int counter = 41;
    dm.CounterNumberTaken = true;
    TOrderRecord order = sampleOrder();
    QVERIFY(!dm.AppendCurrentOrder(order, counter));
    QCOMPARE(counter, 41); // nothing was stored, so no number was used up
    QVERIFY(dm.CounterNumberTaken);
    // A closed table cannot be saved, and the refusal sets errorString.
    QVERIFY(!dm.SaveOrderTable());
    QVERIFY(!dm.errorString().isEmpty());

    // Not even a re-created table may replace it.
    QString createError;
    // Create is refused while a file that failed to load is in place, and the message names that
    // file.
    QVERIFY(!dm.CreateOrderTable(&createError));
    QVERIFY2(createError.contains(QLatin1String("MEGBIZAS.DB")), qPrintable(createError));
    // Nor a table opened empty by hand and saved.
    QVERIFY(dm.MTable.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc)}));
    QVERIFY(dm.MTable.open());
    QVERIFY(!dm.SaveOrderTable());
    // After every refused attempt, the file still holds exactly the bytes written at the start.
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), content);

    // The party table is not affected.
    QVERIFY(dm.CreatePartyTable());
    QVERIFY(dm.OpenPartyTable());
    QVERIFY(dm.SavePartyTable());
}

void TestDM::oversizeFileIsNeverOverwritten()
{
    // Larger than any registry (sparse, so it takes no room): read as a damaged file is.
    TempProgramFolder folder;
    QFile file(folder.paths().OrderFile);
    // Four bytes are written, then resize extends the file to one byte over
    // TableStream::MaxFileSize.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("TPF0") == 4);
    QVERIFY(file.resize(TableStream::MaxFileSize + 1));
    file.close();
    TDM dm(folder.paths());
    QVERIFY(!dm.OpenOrderTable());
    // The size alone makes the load fail, with the same message a damaged file gives.
    QCOMPARE(dm.errorString(), QStringLiteral("Stream read error"));
    // As with a damaged file, creating a table over it is refused, and the file keeps its size.
    QVERIFY(!dm.CreateOrderTable());
    QCOMPARE(QFileInfo(file).size(), TableStream::MaxFileSize + 1);
}

namespace {

// Every row of a table as the view shows it, every field, and where the cursor stands.
QStringList viewOf(MemTable& t)
{
    // Rows are visited by number from 1 to recordCount, which under a filter counts only the
    // visible rows. Each row's values are joined with '|'.
    QStringList rows;
    // Walking the rows moves the cursor, so its position is saved first. It is restored only when
    // positive, because otherwise there is no row to return to.
    const int at = t.recNo();
    for (int r = 1; r <= t.recordCount(); ++r) {
        t.setRecNo(r);
        QStringList values;
        for (int f = 0; f < t.fieldCount(); ++f)
            values.append(t.value(f).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    if (at > 0)
        t.setRecNo(at);
    // The last line records the cursor and autoIncHighWater() + 1. A change that is taken back
    // must therefore restore the cursor and the next ID as well as the rows.
    rows.append(QStringLiteral("cursor %1, next ID %2").arg(at).arg(t.autoIncHighWater() + 1));
    return rows;
}

// Each step must succeed. A failure stops the chain before post.
bool appendParty(MemTable& parties, int kind, const QString& name)
{
    return parties.append() && parties.setInteger(QStringLiteral("RecTipus"), kind) &&
           parties.setText(QStringLiteral("Nev"), name) && parties.post();
}

// One case for each change that failedSaveTakesTheChangeBack tries. The case travels through the
// data table as an int and is cast back.
enum class Change {
    NewOrder,
    NewOrderNumberedByCounter,
    OrderDeleted,
    OrderMarked,
    PartiesRebuilt
};

} // namespace

void TestDM::failedSaveTakesTheChangeBack_data()
{
    QTest::addColumn<int>("changeIndex");
    QTest::addColumn<int>("ordersAfter");  // in the order file after the change is made again
    QTest::addColumn<int>("partiesAfter"); // in the party file
    // Three orders and two parties are saved first. So a new order gives 4 orders, a deletion 2, a
    // change in place 3, and the party rebuild leaves 1 party.
    QTest::newRow("new order") << int(Change::NewOrder) << 4 << 2;
    QTest::newRow("new order numbered by the counter")
        << int(Change::NewOrderNumberedByCounter) << 4 << 2;
    QTest::newRow("order deleted") << int(Change::OrderDeleted) << 2 << 2;
    QTest::newRow("order marked printed") << int(Change::OrderMarked) << 3 << 2;
    QTest::newRow("parties rebuilt") << int(Change::PartiesRebuilt) << 3 << 1;
}

// A change whose save fails leaves the table as its file holds it, so that making the change
// again (the natural retry) makes it once; a document number is not used up.
void TestDM::failedSaveTakesTheChangeBack()
{
    QFETCH(int, changeIndex);
    QFETCH(int, ordersAfter);
    QFETCH(int, partiesAfter);

    const auto change = Change(changeIndex);
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    int counter = 0;
    TOrderRecord order = sampleOrder();
    // NyomtPld 0 puts every stored order inside the (NyomtPld=0) view set up below.
    order.NyomtPld = 0; // in the collector
    for (int i = 0; i < 3; ++i)
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    QVERIFY(appendParty(dm.Felek_MTable, 1, QStringLiteral("Fizető")));
    QVERIFY(appendParty(dm.Felek_MTable, 2, QStringLiteral("Jogosult")));
    QVERIFY(dm.SavePartyTable());
    // The collector's view, as the batch print sees the table.
    QVERIFY(dm.MTable.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(dm.MTable.setFiltered(true));
    QVERIFY(dm.MTable.setRecNo(2));

    // counter and BizonylatSz get values that can be checked after the failed attempt to show they
    // were left alone.
    counter = 41;
    order.BizonylatSz = QStringLiteral("99");
    // PartiesRebuilt is the only change made on the party table. The others work on the order
    // table.
    const bool orders = change != Change::PartiesRebuilt;
    auto makeChange = [&] {
        switch (change) {
        case Change::NewOrder:
            return dm.AppendCurrentOrder(order, counter);
        case Change::NewOrderNumberedByCounter:
            dm.CounterNumberTaken = true;
            return dm.AppendCurrentOrder(order, counter);
        case Change::OrderDeleted:
            // deleteRecord removes the row under the cursor, which is row 2 of the filtered view.
            return dm.ChangeOrderTable([](MemTable& t) { return t.deleteRecord(); });
        case Change::OrderMarked:
            // Setting NyomtPld to 1 on the first visible row takes it out of the (NyomtPld=0)
            // view. The file still holds all 3 rows.
            return dm.ChangeOrderTable([](MemTable& t) {
                return t.first() && t.edit() && t.setInteger(QStringLiteral("NyomtPld"), 1) &&
                       t.post();
            });
        case Change::PartiesRebuilt:
            // Empties the party table, restarts its IDs and adds one party. Returning false when
            // emptyTable fails makes ChangePartyTable report a failure.
            return dm.ChangePartyTable([](MemTable& t) {
                if (!t.emptyTable())
                    return false;
                t.resetAutoInc();
                return appendParty(t, 1, QStringLiteral("Új fizető"));
            });
        }
        // Reached only when change holds a value outside the enum.
        return false;
    };

    // The table and file checked are the ones this change works on.
    MemTable& table = orders ? dm.MTable : dm.Felek_MTable;
    const QString file = orders ? folder.paths().OrderFile : folder.paths().PartyFile;
    const QStringList before = viewOf(table);
    // readFile takes paths relative to the program folder, so the absolute file path is made
    // relative first.
    const QByteArray fileBefore =
        folder.readFile(QDir(folder.paths().ProgramFolder).relativeFilePath(file));
    {
        // The limit ends with this block, so the retry below has room on the disk.
        FileSizeLimit limit(64); // no table file fits
        QVERIFY(limit.isActive());
        QVERIFY(!makeChange());
    }
    QVERIFY(!dm.errorString().isEmpty());
    // The view, the cursor and the next ID are back as before, and the file is unchanged.
    QCOMPARE(viewOf(table), before);
    QCOMPARE(folder.readFile(QDir(folder.paths().ProgramFolder).relativeFilePath(file)),
             fileBefore);
    QCOMPARE(counter, 41);
    QCOMPARE(order.BizonylatSz, QStringLiteral("99"));
    // The flag is still set only in the case that set it, so the retry numbers that order then.
    QCOMPARE(dm.CounterNumberTaken, change == Change::NewOrderNumberedByCounter);

    // Tried again with room on the disk: made once.
    QVERIFY2(makeChange(), qPrintable(dm.errorString()));
    QCOMPARE(rowsInFile(folder.paths().OrderFile), ordersAfter);
    QCOMPARE(rowsInFile(folder.paths().PartyFile), partiesAfter);
    // totalRowCount counts rows hidden by the filter too, so memory and file agree after the
    // single retried change.
    QCOMPARE(table.totalRowCount(), orders ? ordersAfter : partiesAfter);
    if (change == Change::NewOrderNumberedByCounter) {
        QCOMPARE(counter, 42);
        QCOMPARE(order.BizonylatSz, QStringLiteral("42"));
        QVERIFY(!dm.CounterNumberTaken);
    }
}

// A change that fails half-way is taken back whole, and nothing is saved.
void TestDM::refusedChangeLeavesTableAsBefore()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(createAndOpen(dm));
    int counter = 0;
    TOrderRecord order = sampleOrder();
    QVERIFY(dm.AppendCurrentOrder(order, counter));
    // Sorting by Atut_Nev puts a row named "A" first. A take-back must restore both the row order
    // and the sort field.
    QVERIFY(dm.MTable.sortBy(QStringLiteral("Atut_Nev")));
    const QStringList before = viewOf(dm.MTable);
    const QByteArray fileBefore = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
    // The lambda appends and posts one row, then fails on a field that does not exist, so the row
    // already posted must be taken back too.
    QVERIFY(!dm.ChangeOrderTable([](MemTable& t) {
        return t.append() && t.setText(QStringLiteral("Atut_Nev"), QStringLiteral("A")) &&
               t.post() && t.append() && t.setValue(QStringLiteral("nincs ilyen mező"), 1);
    }));
    QCOMPARE(dm.errorString(), QStringLiteral("Field 'nincs ilyen mező' not found"));
    QCOMPARE(viewOf(dm.MTable), before);
    QCOMPARE(dm.MTable.sortField(), QStringLiteral("Atut_Nev"));
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), fileBefore);

    // The same through the way appends are taken back, the sorted rows and a filter's view
    // included.
    QVERIFY(dm.MTable.setFilter(QStringLiteral("(NyomtPld=1)")));
    QVERIFY(dm.MTable.setFiltered(true));
    const QStringList filtered = viewOf(dm.MTable);
    // Two rows are posted before the third append fails, and all of them are removed.
    QVERIFY(!dm.AppendToOrderTable([](MemTable& t) {
        return t.append() && t.setText(QStringLiteral("Atut_Nev"), QStringLiteral("A")) &&
               t.setInteger(QStringLiteral("NyomtPld"), 1) && t.post() && t.append() &&
               t.setText(QStringLiteral("Atut_Nev"), QStringLiteral("Ö")) && t.post() &&
               t.append() && t.setValue(QStringLiteral("nincs ilyen mező"), 1);
    }));
    QCOMPARE(viewOf(dm.MTable), filtered);
    // Only the sample order is left, with or without the filter.
    QCOMPARE(dm.MTable.totalRowCount(), 1);
    QVERIFY(dm.MTable.setFiltered(false));
    // With the filter off, the view matches the sorted view taken before the first attempt.
    QCOMPARE(viewOf(dm.MTable), before);
}

void TestDM::fullDeviceKeepsOldFile_data()
{
    QTest::addColumn<bool>("tmpfs");
    QTest::addColumn<int>("orders");
    // A small table fits in the save file's buffer, a large one does not.
    for (const bool tmpfs : {false, true}) {
        const char* device = tmpfs ? "full tmpfs" : "file-size limit";
        QTest::addRow("%s, small table", device) << tmpfs << 3;
        QTest::addRow("%s, large table", device) << tmpfs << 500;
    }
}

void TestDM::fullDeviceKeepsOldFile()
{
    QFETCH(bool, tmpfs);
    QFETCH(int, orders);
    // A full device is either a small tmpfs, skipped when it cannot be mounted, or a file-size
    // limit on the ordinary temporary folder.
    std::optional<SmallTmpfs> disk;
    std::optional<TempProgramFolder> folder;
    Paths paths;
    if (tmpfs) {
        disk.emplace();
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->skipReason()));
        paths = Paths::forProgramFolder(disk->path());
        // ensureFolders makes the data folder on the fresh mount before any table is created.
        QVERIFY(paths.ensureFolders());
    } else {
        folder.emplace();
        paths = folder->paths();
    }
    TDM dm(paths);
    QVERIFY(createAndOpen(dm));
    int counter = 0;
    TOrderRecord order = sampleOrder();
    for (int i = 0; i < orders; ++i)
        QVERIFY(dm.MTable.appendRecord({i, order.MegbizKelt, order.Atut_Bankja, order.Atut_Nev}));
    // A single save writes all the rows at once.
    QVERIFY(dm.SaveOrderTable());
    QFile file(paths.OrderFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Checks the sizes the row counts were chosen for: 3 rows stay under 16 KiB and 500 rows go
    // over it.
    QCOMPARE(before.size() < 16 * 1024, orders < 100);

    {
        std::optional<FileSizeLimit> limit;
        if (tmpfs) {
            // fill takes up the rest of the tmpfs. The filler file is removed further down.
            QVERIFY(disk->fill());
        } else {
            limit.emplace(before.size()); // room for the old table, not for one more order
            QVERIFY(limit->isActive());
        }
        QVERIFY(!dm.AppendCurrentOrder(order, counter));
        QVERIFY(!dm.errorString().isEmpty());
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Only the two table files remain in the data folder, so the failed save left no other file
    // behind.
    QCOMPARE(QDir(paths.dataFolder()).entryList(QDir::Files),
             (QStringList{QStringLiteral("FELEK.DB"), QStringLiteral("MEGBIZAS.DB")}));

    // The order that did not reach the file is not kept in memory either; with room again it
    // is stored once.
    QCOMPARE(dm.MTable.totalRowCount(), orders);
    if (tmpfs)
        QVERIFY(QFile::remove(disk->path() + QStringLiteral("filler")));
    QVERIFY2(dm.AppendCurrentOrder(order, counter), qPrintable(dm.errorString()));
    // For the large table, 500 + 1 = 501 rows.
    QCOMPARE(rowsInFile(paths.OrderFile), orders + 1);
}

void TestDM::v3OrderTable()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(!dm.OpenV3OrderTable()); // no old file
    MemTable old;
    // An old-style file with just two text fields is written straight to V3OrderFile.
    QVERIFY(old.setFields({FieldDef::create(QStringLiteral("MegbizKelt"), FieldType::String, 10),
                           FieldDef::create(QStringLiteral("OSSZEG"), FieldType::String, 12)}));
    QVERIFY(old.open());
    QVERIFY(old.appendRecord({QStringLiteral("2005.01.02"), QStringLiteral("500")}));
    QVERIFY(TableStream::saveFile(old, folder.paths().V3OrderFile));
    // OpenV3OrderTable loads into MTable_V3, which is separate from MTable.
    QVERIFY(dm.OpenV3OrderTable());
    QCOMPARE(dm.MTable_V3.recordCount(), 1);
    QCOMPARE(dm.MTable_V3.asText(QStringLiteral("OSSZEG")), QStringLiteral("500"));
    dm.CloseV3OrderTable();
    QVERIFY(!dm.MTable_V3.isOpen());
}

void TestDM::killedSaveLeavesOldOrNewFile()
{
    // The command-line tool is found through the ZORBATIN_CLI environment variable. Without it the
    // test is skipped.
    const QString cli = qEnvironmentVariable("ZORBATIN_CLI");
    if (cli.isEmpty() || !QFile::exists(cli))
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
    TempProgramFolder folder;
    const QString file = folder.paths().OrderFile;
    {
        TDM dm(folder.paths());
        QVERIFY(createAndOpen(dm));
        TOrderRecord order = sampleOrder();
        int counter = 0;
        // 4000 rows make the file large, so the kills can land at different stages of a save.
        for (int i = 0; i < 4000; ++i) {
            order.OSSZEG = QString::number(1000 + i);
            QVERIFY(dm.MTable.appendRecord({QVariant(i), order.MegbizKelt, order.Atut_Bankja,
                                            order.Atut_Nev, order.Atut_SzlaSz}));
        }
        // One AppendCurrentOrder saves all 4001 rows through TDM.
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    }
    int rows = rowsInFile(file);
    QCOMPARE(rows, 4001);

    // JSON for one order, written to add-order's standard input.
    const QByteArray input = R"({"MegbizKelt": "2010.05.15", "Atut_Nev": "Kovács Kft.",
                                 "OSSZEG": "1000", "NyomtUtolso": 40313.5})";
    int killed = 0;
    int finished = 0;
    for (int round = 0; round < 24; ++round) {
        QProcess p;
        // Every round runs add-order on the same file, so a killed run must still leave a file
        // that loads.
        p.start(cli, {QStringLiteral("add-order"), file});
        QVERIFY(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        // Spread the kills over start-up, loading, writing and renaming.
        QTest::qWait(round % 8 == 0 ? 0 : (round * 37) % 300);
        // A run that has already ended is not counted as killed.
        if (p.state() == QProcess::Running) {
            p.kill();
            ++killed;
        }
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(10000));
        // A run that ended by itself must have exit code 0.
        if (p.exitStatus() == QProcess::NormalExit) {
            QCOMPARE(p.exitCode(), 0);
            ++finished;
        }
        QString error;
        // Each round, the file must load and hold either the rows it had before or exactly one
        // more.
        const int now = rowsInFile(file, &error);
        QVERIFY2(
            now == rows || now == rows + 1,
            qPrintable(QStringLiteral("round %1: %2 rows (%3)").arg(round).arg(now).arg(error)));
        // The count follows the file, so the next round compares against this one.
        rows = now;
    }
    qInfo("%d runs killed, %d finished, %d rows", killed, finished, rows);
    // At least one run added a row, unless every round was killed.
    QVERIFY(rows > 4001 || killed == 24);
}

QTEST_GUILESS_MAIN(TestDM)
#include "tst_dm.moc"
