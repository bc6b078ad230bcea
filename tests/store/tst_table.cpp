// The in-memory table: the filter's view, locate, the cursor, IDs and the update mark.

#include "tablefixture.h"

#include "store/casefold.h"
#include "store/table.h"
#include "store/table_p.h"
#include "store/tablestream.h"

#include <QTest>

#include <array>

#include <limits>

// Exercises MemTable directly on the rows fill() provides, IDs 0 to 7. States are compared through
// visibleIds and savedIds, and through TableStream bytes where the whole table must match.
class TestTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterOnOffAndCounts();
    void rowsByPositionIgnoreTheFilter();
    void postedRowLeavesFilterAndCursorMovesOn();
    void saveWhileFilteredWritesAllRows();
    void absolutePositionIgnoresFilter();
    void locate_data();
    void locate();
    void locateNotFoundKeepsCursor();
    void searchesFollowTheShownOrder_data();
    void searchesFollowTheShownOrder();
    void findContaining_data();
    void findContaining();
    void closeEndsSortAndFilter();
    void idHighWaterMark();
    void idAfterRestart();
    void idsStopAtTheLargestTheFileHolds();
    void appendRowMatchesAppendAndPost_data();
    void appendRowMatchesAppendAndPost();
    void appendRowRefusedLeavesNothing();
    void updateMark();
    void valuesAndNulls();
    void errorsOnClosedTableAndMissingFields();
    void deleteAndEmpty();
    void manyEditsAndDeletesKeepData();
};

// Readers that go through the whole table see every row whatever the filter, in the table's
// order, texts as their UTF-8 bytes and null texts as empty.
void TestTable::rowsByPositionIgnoreTheFilter()
{
    // fill gives rows with IDs 0 to 7; the posted row gets the next, 8.
    MemTable t;
    fill(t);
    QVERIFY(t.append());
    QVERIFY(t.setInteger(QStringLiteral("NyomtPld"), 1));
    QVERIFY(t.post()); // ID 8, Nev null
    // The filter hides the new row and others, and the table is also sorted. totalRowCount still
    // counts all 9 rows.
    QVERIFY(t.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(t.setFiltered(true));
    QVERIFY(t.sortBy(QStringLiteral("MegbizKelt")));
    QCOMPARE(t.totalRowCount(), 9);
    const int id = t.fieldIndex(QStringLiteral("ID"));
    const int nev = t.fieldIndex(QStringLiteral("Nev"));
    QList<int> ids;
    // Positions run from 0 to totalRowCount() - 1 over every row. Rows from fill carry the
    // fixture's Nev bytes; row 8 has none set, so its text is empty.
    for (int p = 0; p < t.totalRowCount(); ++p) {
        const int rowId = t.valueAtPosition(p, id).toInt();
        ids << rowId;
        const QByteArray expected = rowId < 8 ? QByteArray(Rows[rowId].nev) : QByteArray();
        QCOMPARE(t.textAtPosition(p, nev).toByteArray(), expected);
    }
    // The sorted order the cursor walks once the filter is off.
    QVERIFY(t.setFiltered(false));
    // The ID order met by position equals the order the cursor walks once the filter is off, that
    // is, the sorted order.
    QCOMPARE(ids, visibleIds(t));
    QCOMPARE(ids.first(), 8); // the null MegbizKelt first
    // Position 9 is one past the last and -1 is before the first; both give an invalid QVariant
    // and empty text.
    QVERIFY(!t.valueAtPosition(9, id).isValid());
    QVERIFY(!t.valueAtPosition(-1, id).isValid());
    QVERIFY(t.textAtPosition(9, nev).isEmpty());
    QVERIFY(t.textAtPosition(0, id).isEmpty()); // not a text field
    // Position 0 holds ID 8, whose Jelzo was never set, so its null value reads as an invalid
    // QVariant.
    QVERIFY(!t.valueAtPosition(0, t.fieldIndex(QStringLiteral("Jelzo"))).isValid());
}

void TestTable::filterOnOffAndCounts()
{
    MemTable t;
    fill(t);
    QVERIFY(t.setFilter(QStringLiteral("(NyomtPld=0)")));
    // setFilter only stores the expression; rows are hidden once setFiltered(true) is called.
    QCOMPARE(t.recordCount(), 8); // set but not switched on
    QVERIFY(t.setFiltered(true));
    QCOMPARE(t.recordCount(), 5);
    QVERIFY(t.isFiltered());
    // setRecNo is 1-based over visible rows: the second row passing the filter is ID 3.
    QVERIFY(t.setRecNo(2));
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(3));
    // valueAt takes a 0-based visible row and a column. Row 4, the last of five, is ID 7; row 5 is
    // past the end and invalid.
    QCOMPARE(t.valueAt(4, 0).toInt(), 7);
    QVERIFY(!t.valueAt(5, 0).isValid());
    QVERIFY(t.setFiltered(false));
    QCOMPARE(t.recordCount(), 8);
    // An empty filter switched on hides nothing.
    QVERIFY(t.setFilter(QString()));
    QVERIFY(t.setFiltered(true));
    QCOMPARE(t.recordCount(), 8);
}

void TestTable::postedRowLeavesFilterAndCursorMovesOn()
{
    // The batch print's way of emptying the collector: edit the first row until none is left.
    MemTable t;
    fill(t);
    QVERIFY(t.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(t.setFiltered(true));
    QVERIFY(t.first());
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(0));
    QVERIFY(t.edit());
    QVERIFY(t.setInteger(QStringLiteral("NyomtPld"), 1));
    // Setting NyomtPld to 1 takes ID 0 out of the filter when posted. The view drops from 5 to 4
    // and the cursor lands on the following visible row, ID 3.
    QVERIFY(t.post());
    QCOMPARE(t.recordCount(), 4);
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(3)); // the row that followed
    int rounds = 0;
    // rounds caps the loop at 10, so a post that failed to remove its row cannot loop forever.
    while (t.recordCount() > 0 && rounds++ < 10) {
        QVERIFY(t.first());
        QVERIFY(t.edit());
        QVERIFY(t.setInteger(QStringLiteral("NyomtPld"), 1));
        QVERIFY(t.post());
    }
    // Once every visible row has left, the view is empty: eof is true and there is no current row.
    QCOMPARE(t.recordCount(), 0);
    QVERIFY(t.eof());
    QVERIFY(!t.hasCurrentRow());
    QVERIFY(t.setFiltered(false));
    // Only NyomtPld changed, so all 8 rows are still in the table.
    QCOMPARE(t.recordCount(), 8);
}

void TestTable::saveWhileFilteredWritesAllRows()
{
    MemTable t;
    fill(t);
    QVERIFY(t.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(t.setFiltered(true));
    QVERIFY(t.setRecNo(3));
    // Saving writes all 8 rows in stored order, though only 5 pass the filter.
    QCOMPARE(savedIds(t), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The filter and the cursor are as they were.
    QVERIFY(t.isFiltered());
    QCOMPARE(t.recNo(), 3);
    QCOMPARE(t.recordCount(), 5);
}

void TestTable::absolutePositionIgnoresFilter()
{
    MemTable t;
    fill(t);
    // Three rows have RecTipus 2; the last of them is ID 6.
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=2")));
    QVERIFY(t.setFiltered(true));
    QVERIFY(t.last());
    QCOMPARE(t.recNo(), 3);
    // absolutePosition is the 1-based place in the whole table in its current order. It ignores
    // the filter, unlike recNo.
    QCOMPARE(t.absolutePosition(), 7); // ID 6 is the 7th row of the table
    // Sorted by ID descending, the whole table reads 7, 6, ...; ID 6 stays current and is now in
    // place 2.
    QVERIFY(t.sortBy(QStringLiteral("ID"), true));
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(6));
    QCOMPARE(t.absolutePosition(), 2);
}

void TestTable::locate_data()
{
    // options is a bitmask of LocateCaseInsensitive and LocatePartial; 0 asks for an exact,
    // case-sensitive match.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("id"); // -1: not found
    const int ci = MemTable::LocateCaseInsensitive;
    const int partial = MemTable::LocatePartial;
    // Exact matching needs the whole value with its case: "nagy zrt." and "Nagy" both miss.
    QTest::newRow("exact") << "Nev" << QVariant(QStringLiteral("Nagy Zrt.")) << 0 << 2;
    QTest::newRow("exact needs case") << "Nev" << QVariant(QStringLiteral("nagy zrt.")) << 0 << -1;
    QTest::newRow("exact is not prefix") << "Nev" << QVariant(QStringLiteral("Nagy")) << 0 << -1;
    QTest::newRow("case-insensitive") << "Nev" << QVariant(QStringLiteral("NAGY ZRT.")) << ci << 2;
    // Case folding covers accented capitals: "ÁRVÍZ" finds ID 3.
    QTest::newRow("case-insensitive accent")
        << "Nev" << QVariant(QStringLiteral("ÁRVÍZ")) << ci << 3;
    // Partial means a prefix, case-sensitive unless asked: "Kov" finds ID 0 ("Kovács Kft."), "kov"
    // finds ID 1 ("kovács bt.").
    QTest::newRow("partial") << "Nev" << QVariant(QStringLiteral("Kov")) << partial << 0;
    QTest::newRow("partial needs case") << "Nev" << QVariant(QStringLiteral("kov")) << partial << 1;
    // "KOVÁCS B" with both options skips ID 0, "Kovács K...", and reaches ID 1.
    QTest::newRow("partial case-insensitive")
        << "Nev" << QVariant(QStringLiteral("KOVÁCS B")) << (ci | partial) << 1;
    // An empty prefix matches the first row, ID 0.
    QTest::newRow("empty prefix") << "Nev" << QVariant(QString()) << partial << 0;
    QTest::newRow("integer") << "RecTipus" << QVariant(3) << 0 << 3;
    // Number fields accept their value given as text, and a partial match on ID compares its text:
    // "7" finds ID 7.
    QTest::newRow("integer as text") << "RecTipus" << QVariant(QStringLiteral("3")) << 0 << 3;
    QTest::newRow("integer partial") << "ID" << QVariant(QStringLiteral("7")) << partial << 7;
    // The field name is found regardless of case.
    QTest::newRow("field name case") << "nev" << QVariant(QStringLiteral("A")) << 0 << 7;
    // An invalid QVariant looks for a null value; ID 0 has a null Jelzo.
    QTest::newRow("null") << "Jelzo" << QVariant() << 0 << 0;
    QTest::newRow("not there") << "Nev" << QVariant(QStringLiteral("Senki")) << ci << -1;
}

void TestTable::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, options);
    QFETCH(int, id);
    MemTable t;
    fill(t);
    // locate returns whether a row matched, and moves the cursor only when one did.
    QCOMPARE(t.locate(field, value, MemTable::LocateOptions(options)), id >= 0);
    if (id >= 0)
        QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(id));
}

void TestTable::findContaining_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    // from is a 0-based visible row; id -1 means no row should be found.
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("id"); // -1: none
    const QStringList nev{QStringLiteral("Nev")};
    QTest::newRow("accented, other case") << nev << QStringLiteral("ÁCS") << 0 << QString() << 0;
    QTest::newRow("from a later row") << nev << QStringLiteral("ács") << 1 << QString() << 1;
    QTest::newRow("none from a later row") << nev << QStringLiteral("ács") << 2 << QString() << -1;
    // A plain-letter query matches inside a text that also holds accented letters.
    QTest::newRow("7-bit typed in accented text") << nev << "zrt" << 0 << QString() << 2;
    QTest::newRow("accented typed, only 7-bit texts left")
        << nev << QStringLiteral("á") << 5 << QString() << -1;
    QTest::newRow("7-bit texts") << nev << "A" << 5 << QString() << 6;
    // "*1" is plain text with no wildcard, searched in either field. The reference below uses
    // QString::contains, so the asterisk must appear literally.
    QTest::newRow("second field") << QStringList{QStringLiteral("MegbizKelt"),
                                                 QStringLiteral("Nev")}
                                  << "*1" << 0 << QString() << 7;
    QTest::newRow("number field as text")
        << QStringList{QStringLiteral("RecTipus")} << "3" << 0 << QString() << 3;
    // A null value gives an empty string and so contains nothing.
    QTest::newRow("null boolean holds nothing")
        << QStringList{QStringLiteral("Jelzo")} << "f" << 0 << QString() << -1;
    // An unknown field has index -1 and is skipped; the search goes on in the other field.
    QTest::newRow("unknown field passed over")
        << QStringList{QStringLiteral("Nincs"), QStringLiteral("Nev")} << "b" << 0 << QString()
        << 1;
    // With RecTipus=2 only, ÁRVÍZ matches ID 4, not ID 3 as in the unfiltered locate.
    QTest::newRow("filtered") << nev << QStringLiteral("ÁRVÍZ") << 0 << "RecTipus=2" << 4;
    // The filter leaves 3 rows, so starting at 3 is past the last.
    QTest::newRow("filtered, past the last") << nev << "a" << 3 << "RecTipus=2" << -1;
    // A start before 0 is treated as 0.
    QTest::newRow("before the first row") << nev << "kov" << -5 << QString() << 0;
}

// The first visible row from a place on whose fields hold the text, as QString::contains
// with the case ignored answers for each value; the cursor stays.
void TestTable::findContaining()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QString, filter);
    QFETCH(int, id);
    MemTable t;
    fill(t);
    if (!filter.isEmpty()) {
        QVERIFY(t.setFilter(filter));
        QVERIFY(t.setFiltered(true));
    }
    std::vector<int> columns;
    for (const QString& name : fields)
        columns.push_back(t.fieldIndex(name));
    // The cursor is put on row 1 first, so the check right after the search shows findContaining
    // does not move it.
    QVERIFY(t.setRecNo(1));
    const CaseInsensitiveText wanted(text);
    const int row = t.findContaining(from, columns, wanted);
    QCOMPARE(t.recNo(), 1);
    if (id < 0) {
        QCOMPARE(row, -1);
    } else {
        // findContaining gives a 0-based row; setRecNo is 1-based, hence the + 1.
        QVERIFY(t.setRecNo(row + 1));
        QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(id));
    }
    // From every place, the row the values' strings give.
    for (int start = 0; start <= t.recordCount(); ++start) {
        int expected = -1;
        for (int r = start; r < t.recordCount() && expected < 0; ++r) {
            for (const int f : columns) {
                if (f >= 0 && t.valueAt(r, f).toString().contains(text, Qt::CaseInsensitive))
                    expected = r;
            }
        }
        QCOMPARE(t.findContaining(start, columns, wanted), expected);
    }
}

void TestTable::searchesFollowTheShownOrder_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("filter");
    QTest::newRow("sorted") << false << QString();
    QTest::newRow("sorted backwards") << true << QString();
    QTest::newRow("sorted backwards, filtered") << true << QStringLiteral("RecTipus=2");
}

// Sorted, filtered and with deleted rows, a table shows its rows in another order than they are
// stored in: both searches still give the first row in the shown order, far down the list too.
void TestTable::searchesFollowTheShownOrder()
{
    QFETCH(bool, descending);
    QFETCH(QString, filter);
    MemTable t;
    fill(t);
    // Appends 300 rows with IDs 8 to 307. Nev is "Név" plus (i * 7) % 300 in three digits; since 7
    // and 300 share no factor, each number 000 to 299 occurs once, in scrambled order.
    for (int i = 0; i < 300; ++i) {
        QVERIFY(t.append());
        QVERIFY(t.setInteger(QStringLiteral("RecTipus"), 1 + i % 3));
        QVERIFY(t.setText(QStringLiteral("Nev"),
                          QStringLiteral("Név %1").arg((i * 7) % 300, 3, 10, QLatin1Char('0'))));
        QVERIFY(t.post());
    }
    // Deletes IDs 20, 29, ..., 299, 32 rows, so stored slots and shown rows no longer line up.
    for (int id = 20; id < 300; id += 9) {
        QVERIFY(t.locate(QStringLiteral("ID"), id));
        QVERIFY(t.deleteRecord());
    }
    QVERIFY(t.sortBy(QStringLiteral("Nev"), descending));
    if (!filter.isEmpty()) {
        QVERIFY(t.setFilter(filter));
        QVERIFY(t.setFiltered(true));
    }
    const int nev = t.fieldIndex(QStringLiteral("Nev"));
    const auto options = MemTable::LocateOptions(MemTable::LocatePartial) |
                         MemTable::LocateCaseInsensitive;
    // Prefixes of several depths; "kov" matches fixture rows and "nincs" matches nothing.
    for (const QString& text : {QStringLiteral("név 0"), QStringLiteral("NÉV 15"),
                                QStringLiteral("Név 299"), QStringLiteral("kov"),
                                QStringLiteral("nincs")}) {
        // first is the reference: the first shown row whose Nev starts with the text, ignoring
        // case.
        int first = -1;
        for (int r = 0; r < t.recordCount() && first < 0; ++r) {
            if (t.valueAt(r, nev).toString().startsWith(text, Qt::CaseInsensitive))
                first = r;
        }
        QVERIFY(t.first());
        QCOMPARE(t.locate(QStringLiteral("Nev"), text, options), first >= 0);
        // locate from the first row lands on that reference, or leaves the cursor on row 0 when
        // nothing matches.
        QCOMPARE(t.recNo() - 1, first >= 0 ? first : 0);
        const CaseInsensitiveText wanted(text);
        // The starts include first and first + 1. first can be -1, which the reference clamps to 0
        // as findContaining does.
        for (const int from : {0, 1, 70, 150, first, first + 1}) {
            int expected = -1;
            for (int r = std::max(from, 0); r < t.recordCount() && expected < 0; ++r) {
                if (t.valueAt(r, nev).toString().contains(text, Qt::CaseInsensitive))
                    expected = r;
            }
            // findContaining takes the columns here as a std::array and elsewhere as a
            // std::vector.
            QCOMPARE(t.findContaining(from, std::array{nev}, wanted), expected);
        }
    }
}

void TestTable::locateNotFoundKeepsCursor()
{
    MemTable t;
    fill(t);
    // The cursor sits on visible row 5 so both failed locates can be seen to leave it there.
    QVERIFY(t.setRecNo(5));
    QVERIFY(!t.locate(QStringLiteral("Nev"), QStringLiteral("Senki")));
    QCOMPARE(t.recNo(), 5);
    // An unknown field fails and sets errorString; the cursor stays put.
    QVERIFY(!t.locate(QStringLiteral("Nincs"), QStringLiteral("x")));
    QCOMPARE(t.errorString(), QStringLiteral("Field 'Nincs' not found"));
    QCOMPARE(t.recNo(), 5);
    // Only rows that pass the filter are found.
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=2")));
    QVERIFY(t.setFiltered(true));
    // "Nagy Zrt." is ID 2, which does not pass RecTipus=2.
    QVERIFY(!t.locate(QStringLiteral("Nev"), QStringLiteral("Nagy Zrt.")));
    QVERIFY(t.locate(QStringLiteral("Nev"), QStringLiteral("a"), MemTable::LocateCaseInsensitive));
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(6));
}

void TestTable::closeEndsSortAndFilter()
{
    MemTable t;
    fill(t);
    QVERIFY(t.sortBy(QStringLiteral("Nev"), true));
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=1")));
    QVERIFY(t.setFiltered(true));
    QByteArray bytes;
    // Bytes are taken while the table is sorted and filtered.
    QVERIFY(TableStream::write(t, &bytes));
    // close drops the sort at once. Reading the bytes back brings neither sort nor filter, and all
    // 8 rows are visible.
    t.close();
    QVERIFY(t.sortField().isEmpty());
    QVERIFY(TableStream::read(t, bytes));
    QVERIFY(!t.isFiltered());
    QVERIFY(t.filter().isEmpty());
    QVERIFY(t.sortField().isEmpty());
    QCOMPARE(t.recordCount(), 8);
}

void TestTable::idHighWaterMark()
{
    MemTable t;
    fill(t);
    // fill's largest ID is 7.
    QCOMPARE(t.autoIncHighWater(), qint64(7));
    // Delete the largest ID: within the run IDs only grow.
    QVERIFY(t.last());
    QVERIFY(t.deleteRecord());
    QVERIFY(t.append());
    // Deleting ID 7 does not lower the mark, so the new row gets 8 as soon as append starts.
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(8)); // filled in at once
    t.cancel();
    QVERIFY(t.append()); // a cancelled append does not use up its ID
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(8));
    QVERIFY(t.post());
    // A posted row with a larger ID raises the mark.
    QVERIFY(t.append());
    // A posted ID of 40 raises the mark, and the next append offers 41.
    QVERIFY(t.setInteger(QStringLiteral("ID"), 40));
    QVERIFY(t.post());
    QVERIFY(t.append());
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(41));
    t.cancel();
    // Emptying keeps the mark; the reset starts from 0 again.
    QVERIFY(t.emptyTable());
    QVERIFY(t.append());
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(41));
    t.cancel();
    t.resetAutoInc();
    QVERIFY(t.append());
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(0));
    QVERIFY(t.post());
    // Opening a table afresh starts at -1, so its first row gets ID 0.
    t.close();
    QVERIFY(t.open());
    QCOMPARE(t.autoIncHighWater(), qint64(-1));
}

void TestTable::idAfterRestart()
{
    MemTable t;
    fill(t);
    QVERIFY(t.last());
    // Removes the largest ID, 7.
    QVERIFY(t.deleteRecord()); // ID 7
    QByteArray bytes;
    QVERIFY(TableStream::write(t, &bytes));
    MemTable restarted;
    // The re-read table offers 7 again, so the deletion in the earlier table leaves no trace in
    // the bytes.
    QVERIFY(TableStream::read(restarted, bytes));
    QVERIFY(restarted.append());
    QCOMPARE(restarted.asInteger(QStringLiteral("ID")), qint64(7)); // given again
}

void TestTable::idsStopAtTheLargestTheFileHolds()
{
    MemTable t;
    fill(t);
    // A row whose ID is 2147483647, the largest signed 32-bit value.
    QVERIFY(t.appendRecord({std::numeric_limits<qint32>::max()}));
    QByteArray before;
    QVERIFY(TableStream::write(t, &before));

    // No row can be numbered after it, and the table stays as it was.
    QVERIFY(t.append());
    // Appending starts, but posting fails with the run-out message; cancel drops the pending row.
    QVERIFY(!t.post());
    QCOMPARE(t.errorString(),
             QStringLiteral("Field 'ID' has run out of numbers: no row can follow 2147483647"));
    t.cancel();
    // appendRecord without an ID fails the same way. The bytes written afterwards must equal those
    // taken before.
    QVERIFY(!t.appendRecord({}));
    QByteArray after;
    QVERIFY(TableStream::write(t, &after));
    QCOMPARE(after, before);

    // A row that brings an ID of its own (a table written back in another order) still fits,
    // and whatever the table holds reads back.
    QVERIFY(t.appendRecord({8}));
    QVERIFY(TableStream::write(t, &after));
    MemTable reread;
    QVERIFY(TableStream::read(reread, after));
    // 8 fixture rows, the maximal ID and ID 8 make 10 rows read back.
    QCOMPARE(reread.recordCount(), 10);
}

void TestTable::appendRowMatchesAppendAndPost_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<QString>("nev");
    QTest::addColumn<int>("nyomtPld");
    // stored is Nev as the table holds it after appending.
    QTest::addColumn<QString>("stored"); // Nev as the table holds it

    const QString longName = QString(40, u'x');
    // 31 letters and an emoji of two units: the emoji would be halved at 32, so it goes.
    const QString emoji = QString(31, u'é') + QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("plain") << QString() << QString() << QStringLiteral("Őz Ű") << 0
                           << QStringLiteral("Őz Ű");
    // Nev takes 32 UTF-16 units: 40 x's are cut to 32.
    QTest::newRow("cut to the field")
        << QString() << QString() << longName << 0 << QString(32, u'x');
    QTest::newRow("character not halved")
        << QString() << QString() << emoji << 0 << QString(31, u'é');
    // An empty text is stored as a value, not as null.
    QTest::newRow("empty text is not null")
        << QString() << QString() << QString() << 0 << QString();
    QTest::newRow("sorted place") << QString() << QStringLiteral("Nev") << QStringLiteral("b") << 0
                                  << QStringLiteral("b");
    QTest::newRow("passes the filter") << QStringLiteral("(NyomtPld=0)") << QStringLiteral("Nev")
                                       << QStringLiteral("Ábel") << 0 << QStringLiteral("Ábel");
    // NyomtPld 1 keeps the new row out of the view, which must then match between the two ways of
    // appending.
    QTest::newRow("stays out of the filter") << QStringLiteral("(NyomtPld=0)") << QString()
                                             << QStringLiteral("c") << 1 << QStringLiteral("c");
}

void TestTable::appendRowMatchesAppendAndPost()
{
    QFETCH(QString, filter);
    QFETCH(QString, sortField);
    QFETCH(QString, nev);
    QFETCH(int, nyomtPld);
    QFETCH(QString, stored);

    MemTable posted;
    MemTable direct;
    // Both tables get the same rows, sort, filter and cursor on the last visible row.
    for (MemTable* t : {&posted, &direct}) {
        fill(*t);
        if (!sortField.isEmpty())
            QVERIFY(t->sortBy(sortField));
        if (!filter.isEmpty()) {
            QVERIFY(t->setFilter(filter));
            QVERIFY(t->setFiltered(true));
        }
        QVERIFY(t->last());
    }
    // The reference row is added through append, the setters and post.
    QVERIFY(posted.append());
    QVERIFY(posted.setText(QStringLiteral("Nev"), nev));
    QVERIFY(posted.setInteger(QStringLiteral("NyomtPld"), nyomtPld));
    QVERIFY(posted.setBoolean(QStringLiteral("Jelzo"), true));
    QVERIFY(posted.post());

    const QByteArray utf8 = nev.toUtf8();
    // RowText pairs a column with UTF-8 bytes, RowValue a column with a QVariant. The other fields
    // stay null, as in the posted row.
    const MemTable::RowText texts[] = {{direct.fieldIndex(QStringLiteral("Nev")), utf8}};
    const MemTable::RowValue values[] = {{direct.fieldIndex(QStringLiteral("NyomtPld")), nyomtPld},
                                         {direct.fieldIndex(QStringLiteral("Jelzo")), true}};
    QVERIFY(direct.appendRow(texts, values));

    // The mark rises to 8, the ID both tables give their new row.
    QCOMPARE(direct.autoIncHighWater(), qint64(8));
    QCOMPARE(direct.recNo(), posted.recNo());
    QCOMPARE(visibleIds(direct), visibleIds(posted));
    // The filter is switched off so locate can reach ID 8 even in the row that stays out of it.
    QVERIFY(direct.setFiltered(false));
    QVERIFY(direct.locate(QStringLiteral("ID"), 8));
    QCOMPARE(direct.value(QStringLiteral("Nev")), QVariant(stored));
    QVERIFY(direct.isNull(QStringLiteral("MegbizKelt")));
    // A freshly appended row carries update mark 0.
    QCOMPARE(direct.updateMark(), 0);
    QByteArray a;
    QByteArray b;
    QVERIFY(TableStream::write(posted, &a));
    QVERIFY(TableStream::write(direct, &b));
    // Both tables must serialize to identical bytes.
    QCOMPARE(b, a);
}

void TestTable::appendRowRefusedLeavesNothing()
{
    MemTable t;
    fill(t);
    QByteArray before;
    QVERIFY(TableStream::write(t, &before));
    const int nev = t.fieldIndex(QStringLiteral("Nev"));
    const int recTipus = t.fieldIndex(QStringLiteral("RecTipus"));
    const QByteArray text("x");

    // Text for the integer field RecTipus is refused with its own message.
    const MemTable::RowText toNumber[] = {{recTipus, text}};
    QVERIFY(!t.appendRow(toNumber, {}));
    QCOMPARE(t.errorString(), QStringLiteral("Field 'RecTipus' holds no text"));
    const MemTable::RowText ok[] = {{nev, text}};
    // A value that is no number, and a column index past the fields, are refused as well.
    const MemTable::RowValue notANumber[] = {{recTipus, QStringLiteral("abc")}};
    QVERIFY(!t.appendRow(ok, notANumber));
    const MemTable::RowValue noField[] = {{99, 1}};
    QVERIFY(!t.appendRow(ok, noField));
    QByteArray after;
    QVERIFY(TableStream::write(t, &after));
    // None of the three refused calls left a row behind.
    QCOMPARE(after, before);

    QVERIFY(t.appendRecord({std::numeric_limits<qint32>::max()}));
    // before is taken again after the maximal ID is added, so the comparison covers only the
    // refused appendRow.
    QVERIFY(TableStream::write(t, &before));
    QVERIFY(!t.appendRow(ok, {}));
    QCOMPARE(t.errorString(),
             QStringLiteral("Field 'ID' has run out of numbers: no row can follow 2147483647"));
    QVERIFY(TableStream::write(t, &after));
    QCOMPARE(after, before);
}

void TestTable::updateMark()
{
    MemTable t;
    fill(t);
    QVERIFY(t.first());
    // A row starts with update mark 0.
    QCOMPARE(t.updateMark(), 0);
    QVERIFY(t.edit());
    // Posting the value the row already holds leaves the mark at 0.
    QVERIFY(t.setText(QStringLiteral("Nev"), QStringLiteral("Kovács Kft."))); // same value
    QVERIFY(t.post());
    QCOMPARE(t.updateMark(), 0);
    QVERIFY(t.edit());
    QVERIFY(t.setText(QStringLiteral("Nev"), QStringLiteral("Más")));
    QVERIFY(t.post());
    // A real change of text sets the mark to 1.
    QCOMPARE(t.updateMark(), 1);
    QVERIFY(t.next());
    QVERIFY(t.edit());
    QVERIFY(t.setNull(QStringLiteral("Nev")));
    // The cancelled edit leaves the next row's mark at 0 and its text as it was.
    t.cancel();
    QCOMPARE(t.updateMark(), 0);
    QCOMPARE(t.asText(QStringLiteral("Nev")), QStringLiteral("kovács bt."));
    // Editing does not change the stored order of the rows.
    QCOMPARE(savedIds(t), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QByteArray bytes;
    QVERIFY(TableStream::write(t, &bytes));
    MemTable back;
    QVERIFY(TableStream::read(back, bytes));
    // The mark is kept in the written bytes and reads back as 1.
    QCOMPARE(back.updateMark(), 1);
}

void TestTable::valuesAndNulls()
{
    MemTable t;
    fill(t);
    // A newly appended row has every field null until it is set.
    QVERIFY(t.append());
    // Values read back while the row is being appended.
    QVERIFY(t.isNull(QStringLiteral("Nev")));
    QVERIFY(t.setText(QStringLiteral("Nev"), QString()));
    QVERIFY(!t.isNull(QStringLiteral("Nev"))); // empty text is a value
    // A text longer than MegbizKelt's size is cut to its first 10 characters.
    QVERIFY(t.setText(QStringLiteral("MegbizKelt"), QStringLiteral("2010.05.15 12:00")));
    QCOMPARE(t.asText(QStringLiteral("MegbizKelt")), QStringLiteral("2010.05.15"));
    // The integer field accepts text with surrounding spaces.
    QVERIFY(t.setValue(QStringLiteral("NyomtPld"), QStringLiteral(" 12 ")));
    // Words, 2^40 and 2.5 are refused, and the field keeps 12.
    QVERIFY(!t.setValue(QStringLiteral("NyomtPld"), QStringLiteral("tizenkettő")));
    QVERIFY(!t.setValue(QStringLiteral("NyomtPld"), qlonglong(1) << 40));
    QVERIFY(!t.setValue(QStringLiteral("NyomtPld"), 2.5));
    QCOMPARE(t.asInteger(QStringLiteral("NyomtPld")), qint64(12));
    QVERIFY(t.post());
    QCOMPARE(t.value(QStringLiteral("NyomtPld")), QVariant(12));
    // The null Jelzo reads as false and as empty text; the unset RecTipus reads as 0.
    QCOMPARE(t.asBoolean(QStringLiteral("Jelzo")), false);
    QCOMPARE(t.asText(QStringLiteral("Jelzo")), QString());
    QCOMPARE(t.asInteger(QStringLiteral("RecTipus")), qint64(0));
    // Writing outside Edit or Insert is refused.
    QVERIFY(!t.setText(QStringLiteral("Nev"), QStringLiteral("x")));
    QCOMPARE(t.errorString(), QStringLiteral("Dataset not in edit or insert mode"));
}

void TestTable::errorsOnClosedTableAndMissingFields()
{
    MemTable t;
    // A new, closed table reports -1 rows and sets errorString.
    QCOMPARE(t.recordCount(), -1);
    QCOMPARE(t.errorString(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    // open fails on a table with no fields.
    QVERIFY(!t.open()); // no fields
    fill(t);
    // For an unknown field, isNull returns true and sets errorString.
    QVERIFY(t.isNull(QStringLiteral("Nincs")));
    QCOMPARE(t.errorString(), QStringLiteral("Field 'Nincs' not found"));
    QVERIFY(t.edit());
    QVERIFY(!t.setText(QStringLiteral("Nincs"), QStringLiteral("x")));
    QCOMPARE(t.errorString(), QStringLiteral("Field 'Nincs' not found"));
    t.cancel();
    // addField is refused while the table is open.
    QVERIFY(!t.addField(QStringLiteral("Uj"), FieldType::String, 5)); // only while closed
    QVERIFY(!t.sortBy(QStringLiteral("Nincs")));
    t.close();
    // After close every read and change fails, and eof is true.
    QCOMPARE(t.recordCount(), -1);
    QVERIFY(!t.value(QStringLiteral("Nev")).isValid());
    QCOMPARE(t.errorString(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    QVERIFY(!t.append());
    QVERIFY(!t.edit());
    QVERIFY(!t.first());
    QVERIFY(t.eof());
    QVERIFY(!t.setFilter(QStringLiteral("ID=1")));
    // Variant is refused even though the table is now closed.
    QVERIFY(!t.addField(QStringLiteral("X"), FieldType::Variant));
}

void TestTable::deleteAndEmpty()
{
    MemTable t;
    fill(t);
    QVERIFY(t.setFilter(QStringLiteral("(NyomtPld=0)")));
    QVERIFY(t.setFiltered(true));
    // Under the filter, visible row 2 is ID 3.
    QVERIFY(t.setRecNo(2)); // ID 3
    // After deletion the cursor moves to the next visible row, ID 4.
    QVERIFY(t.deleteRecord());
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(4));
    QVERIFY(t.last());
    QVERIFY(t.deleteRecord()); // the last listed row: the cursor goes to the new last one
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(6));
    QVERIFY(t.setFiltered(false));
    // Deleting removes the rows from the table, not just from the filtered view: IDs 3 and 7 are
    // gone.
    QCOMPARE(visibleIds(t), (QList<int>{0, 1, 2, 4, 5, 6}));
    QVERIFY(t.emptyTable());
    // An emptied table is both at bof and eof, and refuses delete and edit.
    QCOMPARE(t.recordCount(), 0);
    QVERIFY(t.eof());
    QVERIFY(t.bof());
    QVERIFY(!t.deleteRecord());
    QVERIFY(!t.edit());
}

void TestTable::manyEditsAndDeletesKeepData()
{
    // Enough replaced texts and deleted rows to make the table compact its storage. Rows of
    // kind 1 are edited, kinds 2 and 0 deleted, and kind 3 is left as it was appended.
    MemTable t;
    fill(t);
    // 6000 rows with IDs 8 to 6007. RecTipus is i % 4, so there are 1500 rows of each kind; Jelzo
    // is true for even i.
    for (int i = 0; i < 6000; ++i)
        QVERIFY(t.appendRecord({8 + i, i % 4, 0, QStringLiteral("2011.01.01"),
                                QStringLiteral("Sor %1 %2").arg(i).arg(QString(20, QChar(0x151))),
                                i % 2 == 0}));
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=1")));
    QVERIFY(t.setFiltered(true));
    QVERIFY(t.first());
    // A kind-1 row stays in the filter after its Nev is replaced, so next() reaches the following
    // one.
    while (!t.eof()) {
        const qint64 id = t.asInteger(QStringLiteral("ID"));
        QVERIFY(t.edit());
        QVERIFY(t.setText(QStringLiteral("Nev"),
                          QStringLiteral("Új %1 %2").arg(id).arg(QString(20, QLatin1Char('x')))));
        QVERIFY(t.post());
        QVERIFY(t.next());
    }
    // Five rounds replace MegbizKelt on every kind-1 row; the last round leaves "2012.02.04".
    for (int round = 0; round < 5; ++round) {
        QVERIFY(t.first());
        while (!t.eof()) {
            QVERIFY(t.edit());
            QVERIFY(
                t.setText(QStringLiteral("MegbizKelt"), QStringLiteral("2012.02.0%1").arg(round)));
            QVERIFY(t.post());
            QVERIFY(t.next());
        }
    }
    // setFilter changes the expression while filtering stays on. Each loop deletes the first
    // visible row until none pass.
    for (const char* kind : {"RecTipus=2", "RecTipus=0"}) {
        QVERIFY(t.setFilter(QString::fromLatin1(kind)));
        while (t.recordCount() > 0) {
            QVERIFY(t.first());
            QVERIFY(t.deleteRecord());
        }
    }
    QVERIFY(t.setFiltered(false));
    QVERIFY(t.first());
    int seen = 0;
    int unedited = 0;
    while (!t.eof()) {
        const qint64 id = t.asInteger(QStringLiteral("ID"));
        const qint64 kind = t.asInteger(QStringLiteral("RecTipus"));
        QVERIFY(kind == 1 || kind == 3);
        // Fixture rows, IDs below 8, are checked only for their kind.
        if (id >= 8) {
            const qint64 i = id - 8;
            QCOMPARE(kind, i % 4);
            if (kind == 1) {
                QCOMPARE(t.asText(QStringLiteral("Nev")),
                         QStringLiteral("Új %1 %2").arg(id).arg(QString(20, QLatin1Char('x'))));
                QCOMPARE(t.asText(QStringLiteral("MegbizKelt")), QStringLiteral("2012.02.04"));
            } else {
                QCOMPARE(t.asText(QStringLiteral("Nev")),
                         QStringLiteral("Sor %1 %2").arg(i).arg(QString(20, QChar(0x151))));
                QCOMPARE(t.asText(QStringLiteral("MegbizKelt")), QStringLiteral("2011.01.01"));
                ++unedited;
            }
            QCOMPARE(t.asBoolean(QStringLiteral("Jelzo")), i % 2 == 0);
        }
        ++seen;
        QVERIFY(t.next());
    }
    // 5 fixture rows plus the 3000 rows of kinds 1 and 3 remain, half of them unedited.
    QCOMPARE(seen, 5 + 3000);
    QCOMPARE(unedited, 1500);
    // The deleted rows and replaced texts are gone from the storage, not just hidden.
    QVERIFY(t.data().rows.slotCount() < 6008);
    QVERIFY(t.data().rows.deadText < quint64(t.data().rows.text.size()));
    QCOMPARE(t.recordCount(), seen);
    QByteArray bytes;
    // Writing, reading and writing again gives the same bytes.
    QVERIFY(TableStream::write(t, &bytes));
    MemTable back;
    QVERIFY(TableStream::read(back, bytes));
    QCOMPARE(back.recordCount(), seen);
    QByteArray again;
    QVERIFY(TableStream::write(back, &again));
    QCOMPARE(again, bytes);
}

// Only a QCoreApplication is created; no GUI is needed to run the tests.
QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
