// The table stream: exact bytes of what the program writes, the older revisions it reads,
// and damaged files refused with their error texts.

#include "streambuilder.h"
#include "tempprogramfolder.h"

#include "store/dm.h"
#include "store/table.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

namespace {

// Serializes t with TableStream::write and hands back whatever the buffer holds. A failed write is
// only logged, so the caller's byte comparison is what fails the test.
QByteArray writeTable(const MemTable& t)
{
    QByteArray out;
    QString error;
    // The error text is filled only when write reports failure, and it is printed with the
    // warning.
    if (!TableStream::write(t, &out, &error))
        qWarning() << "write failed:" << error;
    return out;
}

// A table with one field of each type the program uses.
void makeMixedTable(MemTable& t)
{
    // Closes t, replaces its fields and reopens it. QVERIFY inside a void helper returns only from
    // this helper, so the caller keeps running after a failure here.
    t.close();
    // Five fields with type codes 14, 1, 5, 11 and 3 in the type list. Their widths are 10, 300,
    // 5, 18 and 10, as mixedHeader writes them.
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("Nev"), FieldType::String, 300),
                         FieldDef::create(QStringLiteral("Jelzo"), FieldType::Boolean),
                         FieldDef::create(QStringLiteral("Mikor"), FieldType::DateTime),
                         FieldDef::create(QStringLiteral("Darab"), FieldType::Integer)}));
    QVERIFY(t.open());
}

// Field definitions of the mixed table, as a stream of the given revision writes them.
StreamBuilder mixedHeader(int revision)
{
    // Builds the header that TableStream writes for the five fields of makeMixedTable at the given
    // revision. Rows are left for the caller to append.
    StreamBuilder b;
    b.signature();
    // A revision 100 stream carries no revision number after the signature. Every later revision
    // stores it as an integer.
    if (revision != 100)
        b.integer(revision);
    // Each fieldDef receives the revision, so the builder can lay out a definition the way that
    // revision does.
    b.begin()
        .fieldDef(QStringLiteral("ID"), "AutoInc", 0, 10, revision)
        .fieldDef(QStringLiteral("Nev"), "String", 300, 300, revision)
        .fieldDef(QStringLiteral("Jelzo"), "Boolean", 0, 5, revision)
        .fieldDef(QStringLiteral("Mikor"), "DateTime", 0, 18, revision)
        .fieldDef(QStringLiteral("Darab"), "Integer", 0, 10, revision)
        .end();
    // From revision 200 on, an extra empty list sits between the definitions and the type list.
    // Its bytes are 0100, as in the party table.
    if (revision >= 200)
        b.begin().end();
    // The type list is a count (5) followed by one code per field: 14 AutoInc, 1 String, 5
    // Boolean, 11 DateTime, 3 Integer.
    b.begin().integer(5).integer(14).integer(1).integer(5).integer(11).integer(3).end();
    return b;
}

// Collects the current record's values by field index, so a whole row can be compared at once.
// Nulls come back as invalid QVariants.
QVariantList rowValues(const MemTable& t)
{
    QVariantList values;
    for (int f = 0; f < t.fieldCount(); ++f)
        values << t.value(f);
    return values;
}

// The plain texts TableStream reports for malformed input. The set is built once on first use.
const QStringList& streamErrors()
{
    static const QStringList errors = {QStringLiteral("Stream read error"),
                                       QStringLiteral("Invalid stream format"),
                                       QStringLiteral("Invalid property value"),
                                       QStringLiteral("Couldnt determine field count for load.")};
    return errors;
}

bool isStreamError(const QString& error)
{
    // Unknown type errors carry the offending type name in parentheses, so they are matched by
    // their fixed start and end rather than by the whole text.
    return streamErrors().contains(error) ||
           (error.startsWith(QLatin1String("Unknown field type (")) &&
            error.endsWith(QLatin1Char(')')));
}

} // namespace

// QTest runs each private slot as a test, and a slot with a matching _data slot once per data row.
// Most tests build streams byte by byte with StreamBuilder. Others create tables through TDM in a
// throwaway program folder and read the file back.
class TestTableStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyPartyTableIsTheWorkedExample();
    void emptyOrderTable();
    void orderFieldDefinition_data();
    void orderFieldDefinition();
    void rowBytesAndRoundTrip();
    void integerTags_data();
    void integerTags();
    void extendedFloats_data();
    void extendedFloats();
    void textTags_data();
    void textTags();
    void readsOlderRevisions_data();
    void readsOlderRevisions();
    void readsEveryTextAndNumberTag();
    void readsPastEarlierRowVersions();
    void loadedTextIsCutToFieldSize();
    void loadedWidthsAndMarksAreKept();
    void fieldsInAnotherOrderMatchByPosition();
    void emptyDefinitionListKeepsTableFields();
    void refusesDamagedStreams_data();
    void refusesDamagedStreams();
    void everyTruncationIsAReadError();
    void randomMutationsNeverCrash();
    void failedLoadClosesTableAndGuardsFile();
    void saveReplacesFileWhole();
};

// Expected layout: signature, revision 251 as tag 03 with two bytes FB00, then 01 opening the
// definition list. Each field has its name, type name, size, the name again as label, an empty
// edit mask, the width, two false flags (08), and the two texts loadedWidthsAndMarksAreKept also
// writes there. Then 00 ends the list, an empty 0100 list follows, and 01 opens the type list:
// count 7, codes 14 and 3, then 1 for each String. It ends with 00 and an empty row list 0100.
void TestTableStream::emptyPartyTableIsTheWorkedExample()
{
    // The empty FELEK.DB, field by field.
    const QByteArray expected = QByteArray::fromHex("54504630"
                                                    "03FB00"
                                                    "01"
                                                    // ID
                                                    "06024944"
                                                    "0607"
                                                    "4175746F496E63"
                                                    "0200"
                                                    "06024944"
                                                    "0600"
                                                    "020A"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    // RecTipus
                                                    "0608"
                                                    "5265635469707573"
                                                    "0607"
                                                    "496E7465676572"
                                                    "0200"
                                                    "0608"
                                                    "5265635469707573"
                                                    "0600"
                                                    "020A"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    // Nev, String 32
                                                    "0603"
                                                    "4E6576"
                                                    "0606"
                                                    "537472696E67"
                                                    "0220"
                                                    "0603"
                                                    "4E6576"
                                                    "0600"
                                                    "0220"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    // SzlaSzam, String 24
                                                    "0608"
                                                    "537A6C61537A616D"
                                                    "0606"
                                                    "537472696E67"
                                                    "0218"
                                                    "0608"
                                                    "537A6C61537A616D"
                                                    "0600"
                                                    "0218"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    // Bankja, String 40
                                                    "0606"
                                                    "42616E6B6A61"
                                                    "0606"
                                                    "537472696E67"
                                                    "0228"
                                                    "0606"
                                                    "42616E6B6A61"
                                                    "0600"
                                                    "0228"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    // Adoszam, String 15
                                                    "0607"
                                                    "41646F737A616D"
                                                    "0606"
                                                    "537472696E67"
                                                    "020F"
                                                    "0607"
                                                    "41646F737A616D"
                                                    "0600"
                                                    "020F"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    // SzemSzam, String 15
                                                    "0608"
                                                    "537A656D537A616D"
                                                    "0606"
                                                    "537472696E67"
                                                    "020F"
                                                    "0608"
                                                    "537A656D537A616D"
                                                    "0600"
                                                    "020F"
                                                    "08"
                                                    "08"
                                                    "060444617461"
                                                    "0600"
                                                    "00"
                                                    "0100"
                                                    "01"
                                                    "0207"
                                                    "020E"
                                                    "0203"
                                                    "0201"
                                                    "0201"
                                                    "0201"
                                                    "0201"
                                                    "0201"
                                                    "00"
                                                    "0100");
    // Pins the literal's length, so a dropped or doubled hex pair in the table above is caught
    // even before the file comparison.
    QCOMPARE(expected.size(), 313);

    TempProgramFolder folder;
    TDM dm(folder.paths());
    QString error;
    // CreatePartyTable writes the empty table to DB/FELEK.DB inside the temporary folder that TDM
    // was given.
    QVERIFY2(dm.CreatePartyTable(&error), qPrintable(error));
    // Both sides are compared as spaced hex, so a mismatch report shows the differing byte
    // positions readably.
    QCOMPARE(folder.readFile(QStringLiteral("DB/FELEK.DB")).toHex(' '), expected.toHex(' '));
}

// Checks only the file's start and end bytes. The 23 individual definitions are checked separately
// by orderFieldDefinition.
void TestTableStream::emptyOrderTable()
{
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    const QByteArray file = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
    // Signature, revision 251 and the opening of the definition list.
    QVERIFY(file.startsWith(QByteArray::fromHex("5450463003FB0001")));
    // Type list of 23 codes, then the empty row list.
    const QByteArray tail = QByteArray::fromHex("01"
                                                "0217"
                                                "020E"
                                                "0201020102010201020102010201020102010201"
                                                "0205"
                                                "0201"
                                                "0201"
                                                "0203"
                                                "020B"
                                                "0203"
                                                "0201"
                                                "0201"
                                                "0201"
                                                "0205"
                                                "0201"
                                                "0205"
                                                "00"
                                                "0100");
    // Count 0x17 = 23, then codes: AutoInc, ten Strings, Boolean (5), two Strings, Integer (3),
    // DateTime (11), Integer, three Strings, Boolean, String, Boolean. This is the order of the
    // rows in orderFieldDefinition_data.
    QVERIFY2(file.endsWith(tail), file.right(tail.size()).toHex(' ').constData());

    QVERIFY(dm.OpenOrderTable());
    QCOMPARE(dm.MTable.fieldCount(), 23);
    QCOMPARE(dm.MTable.recordCount(), 0);
    // Reading the file back must yield exactly the definitions the program uses for the order
    // table.
    QCOMPARE(dm.MTable.fields(), orderTableFields());
}

// One row per order table field, in file order. Strings have a width equal to their size, AutoInc
// and Integer 10, Boolean 5 and DateTime 18.
void TestTableStream::orderFieldDefinition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    const struct {
        const char* name;
        const char* type;
        int size;
        int width;
    } rows[] = {
        {"ID", "AutoInc", 0, 10},          {"MegbizKelt", "String", 10, 10},
        {"Atut_Bankja", "String", 30, 30}, {"Atut_Nev", "String", 27, 27},
        {"Atut_SzlaSz", "String", 24, 24}, {"Atut_SzemSzam", "String", 15, 15},
        {"Jogos_nev", "String", 32, 32},   {"Jogos_SzlaSz", "String", 24, 24},
        {"OSSZEG", "String", 12, 12},      {"ErtekNap", "String", 10, 10},
        {"BizonylatSz", "String", 8, 8},   {"KozlHIVSZ", "Boolean", 0, 5},
        {"Kozlemeny", "String", 25, 25},   {"Kozl2", "String", 27, 27},
        {"NyomtPld", "Integer", 0, 10},    {"NyomtUtolso", "DateTime", 0, 18},
        {"AtutTipus", "Integer", 0, 10},   {"AtutOrszK", "String", 2, 2},
        {"JogosOrszK", "String", 2, 2},    {"JogcKod", "String", 3, 3},
        {"VIBER", "Boolean", 0, 5},        {"FizRendszer", "String", 5, 5},
        {"BankbaLeadva", "Boolean", 0, 5},
    };
    // The field name doubles as the row tag, so a failing field is named in the test output.
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QByteArray(r.type) << r.size
                              << r.width;
}

// Rebuilds a single field definition with StreamBuilder and looks for it anywhere in a freshly
// created order file. Because the search is by content, the field's position is not checked here.
void TestTableStream::orderFieldDefinition()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, type);
    QFETCH(int, size);
    QFETCH(int, width);
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    const QByteArray file = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));
    StreamBuilder def;
    def.fieldDef(name, type.constData(), size, width);
    // On failure the expected definition bytes are printed as hex.
    QVERIFY2(file.contains(def.bytes), def.bytes.toHex(' ').constData());
}

// Writes three rows covering each null, text and number form, compares every byte, then reads them
// back. The read-back copy must rewrite to the same bytes.
void TestTableStream::rowBytesAndRoundTrip()
{
    MemTable t;
    makeMixedTable(t);
    const QString accented = QStringLiteral("Kovács Kft.");
    const QString longAscii = QString(300, QLatin1Char('a'));
    // Row 1: the ID is 0, the text has an accent, Jelzo is false, Mikor is a day number with a
    // half day, and Darab is null.
    QVERIFY(t.appendRecord({0, accented, false, 40313.5, QVariant()}));
    // Row 2: a 300 character ASCII text, which needs the long text form. Mikor is null and Darab
    // is negative (-5).
    QVERIFY(t.appendRecord({200, longAscii, true, QVariant(), -5}));
    // Row 3: an empty but non-null text, a null Boolean, a quarter day, and 100000, which needs a
    // four-byte integer.
    QVERIFY(t.appendRecord({201, QString(QLatin1String("")), QVariant(), 0.25, 100000}));

    // From revision 249 on, each value is preceded by a null flag: 08 (false) means a value
    // follows and 09 (true) means null with no value.
    StreamBuilder rows;
    rows.begin();
    // Each row is a list that opens with its update mark, here integer 0.
    rows.begin().integer(0);
    // ID 0 as 0200. The accented text uses the UTF-8 tag. The Boolean false is a present flag 08
    // followed by the value 08.
    rows.hex("08 0200").hex("08").utf8Text(accented).hex("08 08");
    // Mikor is tag 05 followed by ten bytes of extended float. Darab is the single null flag 09.
    rows.hex("08 05 00000000 0080799D 0E40").hex("09");
    rows.end();
    rows.begin().integer(0);
    // 200 does not fit a signed byte, so it takes tag 03 and two little-endian bytes C800. 300
    // ASCII characters exceed 255, so the long text form is used. True is the value byte 09.
    rows.hex("08 03C800").hex("08").longText(longAscii.toLatin1()).hex("08 09").hex("09");
    // -5 fits one signed byte: tag 02, then FB.
    rows.hex("08 02FB");
    rows.end();
    rows.begin().integer(0);
    // The empty text is a short text of length 0 (0600). The Boolean is null (09). A quarter day
    // is tag 05 plus ten bytes.
    rows.hex("08 03C900").hex("08 0600").hex("09").hex("08 05 0000000000000080 FD3F");
    // 100000 = 0x000186A0, written as tag 04 with four little-endian bytes A0860100.
    rows.hex("08 04A0860100");
    rows.end();
    rows.end();

    const QByteArray written = writeTable(t);
    // The writer always emits revision 251, so mixedHeader(251) supplies the expected header.
    const QByteArray expected = mixedHeader(251).bytes + rows.bytes;
    QCOMPARE(written.toHex(' '), expected.toHex(' '));

    MemTable back;
    QString error;
    // The error text is shown only if the read fails.
    QVERIFY2(TableStream::read(back, written, &error), qPrintable(error));
    QCOMPARE(back.recordCount(), 3);
    QVERIFY(back.first());
    QCOMPARE(rowValues(back), (QVariantList{0, accented, false, 40313.5, QVariant()}));
    QVERIFY(back.next());
    QCOMPARE(rowValues(back), (QVariantList{200, longAscii, true, QVariant(), -5}));
    QVERIFY(back.next());
    // An empty text reads back equal to QString(), yet the field is still not null, as the next
    // check requires.
    QCOMPARE(rowValues(back), (QVariantList{201, QString(), QVariant(), 0.25, 100000}));
    QVERIFY(!back.isNull(QStringLiteral("Nev"))); // empty text is not null
    // Writing the read-back table must reproduce the original bytes, so nothing is lost or
    // reordered by the round trip.
    QCOMPARE(writeTable(back), written);
    // The AutoInc high-water mark is taken from the largest ID read (201), not from the row count
    // (3).
    QCOMPARE(back.autoIncHighWater(), qint64(201));
}

// Each value is paired with the smallest signed tag that holds it. For example, 127 fits one byte
// (027F), 128 needs two (038000), and 32768 needs four (0400800000).
void TestTableStream::integerTags_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0") << 0 << QByteArray::fromHex("0200");
    QTest::newRow("127") << 127 << QByteArray::fromHex("027F");
    QTest::newRow("-128") << -128 << QByteArray::fromHex("0280");
    QTest::newRow("128") << 128 << QByteArray::fromHex("038000");
    QTest::newRow("200") << 200 << QByteArray::fromHex("03C800");
    QTest::newRow("-32768") << -32768 << QByteArray::fromHex("030080");
    QTest::newRow("32768") << 32768 << QByteArray::fromHex("0400800000");
    // INT_MIN is written as -2147483647 - 1, because the literal 2147483648 does not fit an int
    // before negation.
    QTest::newRow("-2147483648") << int(-2147483647 - 1) << QByteArray::fromHex("0400000080");
}

void TestTableStream::integerTags()
{
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("N"), FieldType::Integer)}));
    QVERIFY(t.open());
    QVERIFY(t.appendRecord({value}));
    const QByteArray written = writeTable(t);
    // The row list: one row of mark 0, not-null, the value.
    QVERIFY(written.endsWith(QByteArray::fromHex("01010200") + "\x08" + bytes +
                             QByteArray::fromHex("0000")));
    MemTable back;
    QVERIFY(TableStream::read(back, written));
    // Reading back must restore the value from whichever tag width was used.
    QCOMPARE(back.value(0).toInt(), value);
}

// Known ten-byte encodings after tag 05. Rows with empty bytes only check that the value comes
// back exactly: very small, very large and negative day numbers.
void TestTableStream::extendedFloats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("zero") << 0.0 << QByteArray::fromHex("00000000000000000000");
    QTest::newRow("one") << 1.0 << QByteArray::fromHex("0000000000000080FF3F");
    QTest::newRow("noon 15 May 2010") << 40313.5 << QByteArray::fromHex("000000000080799D0E40");
    QTest::newRow("minus two") << -2.0 << QByteArray::fromHex("000000000000008000C0");
    QTest::newRow("tenth") << 0.1 << QByteArray::fromHex("00D0CCCCCCCCCCCCFB3F");
    QTest::newRow("one third of a day")
        << 40313.0 + 1.0 / 3.0 << QByteArray::fromHex("005855555555799D0E40");
    QTest::newRow("tiny") << 1e-300 << QByteArray();
    QTest::newRow("huge") << 1e300 << QByteArray();
    QTest::newRow("negative day") << -693593.75 << QByteArray();
}

// A single Float field, so the row ends with tag 05, ten value bytes, then 00 ending the row and
// 00 ending the row list.
void TestTableStream::extendedFloats()
{
    QFETCH(double, value);
    QFETCH(QByteArray, bytes);
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("F"), FieldType::Float)}));
    QVERIFY(t.open());
    QVERIFY(t.appendRecord({value}));
    const QByteArray written = writeTable(t);
    // The ten bytes sit just before the final two list ends, which is why the offset is 12 from
    // the end.
    const QByteArray encoded = written.mid(written.size() - 12, 10);
    QCOMPARE(written.at(written.size() - 13), char(0x05));
    // An empty expectation skips the byte check, leaving only the exact round trip below.
    if (!bytes.isEmpty())
        QCOMPARE(encoded.toHex(' '), bytes.toHex(' '));
    MemTable back;
    QVERIFY(TableStream::read(back, written));
    // QCOMPARE on doubles would tolerate tiny differences. The written bytes must still read back
    // to the value the table held.
    QCOMPARE(back.value(0).toDouble(), value); // exact, not fuzzy
}

// Text tags chosen by content and length. ASCII up to 255 characters uses 06 with a one-byte
// length. Longer ASCII uses 0C with a four-byte length. Any non-ASCII text uses 14 with a
// four-byte UTF-8 byte count: "Kovács" has 6 characters but 7 bytes.
void TestTableStream::textTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Kiss Bt.") << QByteArray("\x06\x08Kiss Bt.");
    QTest::newRow("accented") << QStringLiteral("Kovács")
                              << QByteArray::fromHex("1407000000") + QByteArray("Kov\xc3\xa1"
                                                                                "cs");
    QTest::newRow("255 ascii") << QString(255, QLatin1Char('x'))
                               << QByteArray("\x06\xff") + QByteArray(255, 'x');
    QTest::newRow("256 ascii") << QString(256, QLatin1Char('x'))
                               << QByteArray::fromHex("0C00010000") + QByteArray(256, 'x');
    // 300 characters of U+0151 take two UTF-8 bytes each: 600 = 0x258, written as 58020000.
    QTest::newRow("long accented")
        << QString(300, QChar(0x151))
        << QByteArray::fromHex("1458020000") + QString(300, QChar(0x151)).toUtf8();
}

// The field size of 400 exceeds every sample, so no text is cut on load.
void TestTableStream::textTags()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("S"), FieldType::String, 400)}));
    QVERIFY(t.open());
    QVERIFY(t.appendRecord({text}));
    const QByteArray written = writeTable(t);
    // On failure, the tail of what was written is printed as hex for comparison.
    QVERIFY2(written.endsWith(QByteArray::fromHex("01010200") + "\x08" + bytes +
                              QByteArray::fromHex("0000")),
             written.right(bytes.size() + 8).toHex(' ').constData());
    MemTable back;
    QVERIFY(TableStream::read(back, written));
    QCOMPARE(back.value(0).toString(), text);
}

// Revisions the reader must accept. 100, 200, 230 and 249 each mark where the layout changes in
// readsOlderRevisions.
void TestTableStream::readsOlderRevisions_data()
{
    QTest::addColumn<int>("revision");
    QTest::newRow("100") << 100;
    QTest::newRow("200") << 200;
    QTest::newRow("230") << 230;
    QTest::newRow("249") << 249;
    QTest::newRow("250") << 250;
    QTest::newRow("251") << 251;
}

// Builds a two-row stream in the layout of the given revision and checks that every revision
// yields the same values.
void TestTableStream::readsOlderRevisions()
{
    QFETCH(int, revision);
    StreamBuilder b = mixedHeader(revision);
    // From revision 230, each row is its own list that starts with an update mark.
    const bool rowLists = revision >= 230;
    // From revision 249, each value carries a null flag before it.
    const bool nullFlags = revision >= 249;
    b.begin();
    for (int id : {7, 9}) {
        if (rowLists)
            b.begin().integer(id == 9 ? 1 : 0);
        // Writes the not-null flag only where the revision has one, then returns the builder so
        // the value can be chained.
        auto value = [&]() -> StreamBuilder& {
            if (nullFlags)
                b.boolean(false);
            return b;
        };
        value().integer(id);
        value().shortText("Nagy");
        value().boolean(id == 9);
        value().extended("000000000080799D0E40");
        value().integer(-id);
        if (rowLists)
            b.end();
    }
    b.end();

    MemTable t;
    QString error;
    int readRevision = 0;
    QVERIFY2(TableStream::read(t, b.bytes, &error, &readRevision), qPrintable(error));
    // The last argument reports which revision the stream declared. For 100, which writes no
    // number, it still reports 100.
    QCOMPARE(readRevision, revision);
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.fieldCount(), 5);
    QVERIFY(t.first());
    QCOMPARE(rowValues(t), (QVariantList{7, QStringLiteral("Nagy"), false, 40313.5, -7}));
    QCOMPARE(t.updateMark(), 0);
    QVERIFY(t.next());
    QCOMPARE(rowValues(t), (QVariantList{9, QStringLiteral("Nagy"), true, 40313.5, -9}));
    // Streams before 230 have no per-row marks, so every row reads as mark 0.
    QCOMPARE(t.updateMark(), rowLists ? 1 : 0);
    // The high-water mark follows the largest ID read, here 9.
    QCOMPARE(t.autoIncHighWater(), qint64(9));
    // Whatever was read, the table is written back as revision 251.
    QVERIFY(writeTable(t).startsWith(QByteArray::fromHex("5450463003FB0001")));
}

// One row whose values use tags the writer itself does not produce: single-byte texts, wide text,
// 64-bit integers, and a non-standard Boolean byte. Each must be converted to the field's type.
void TestTableStream::readsEveryTextAndNumberTag()
{
    StreamBuilder b;
    b.signature().integer(251).begin();
    b.fieldDef(QStringLiteral("A"), "String", 50, 50);
    b.fieldDef(QStringLiteral("B"), "String", 50, 50);
    b.fieldDef(QStringLiteral("C"), "String", 50, 50);
    b.fieldDef(QStringLiteral("D"), "String", 50, 50);
    b.fieldDef(QStringLiteral("E"), "DateTime", 0, 18);
    b.fieldDef(QStringLiteral("F"), "DateTime", 0, 18);
    b.fieldDef(QStringLiteral("G"), "LargeInt", 0, 15);
    b.fieldDef(QStringLiteral("H"), "Boolean", 0, 5);
    b.end().begin().end();
    // Type list: four Strings (1), two DateTimes (11), LargeInt (25) and Boolean (5).
    b.begin().integer(8);
    for (int code : {1, 1, 1, 1, 11, 11, 25, 5})
        b.integer(code);
    b.end();
    b.begin().begin().integer(0);
    b.boolean(false).shortText("Kov\xe1"
                               "cs \xf5r");             // Windows-1250: á, ő
    b.boolean(false).longText("\xc1rv\xedzt\xfbr\xf5"); // Windows-1250: Árvíztűrő
    b.boolean(false).wideText(QStringLiteral("Tükörfúrógép"));
    b.boolean(false).utf8Text(QStringLiteral("Őszi"));
    // Integers read into DateTime fields become day numbers as doubles: 40313 becomes 40313.0 and
    // -3 becomes -3.0.
    b.boolean(false).int64(40313);
    b.boolean(false).integer(-3);
    // 5000000000 exceeds 32 bits, so the LargeInt field keeps it as qlonglong.
    b.boolean(false).int64(Q_INT64_C(5000000000));
    b.boolean(false).tag(0x42); // any byte but 0x09 reads as false
    b.end().end();

    MemTable t;
    QString error;
    QVERIFY2(TableStream::read(t, b.bytes, &error), qPrintable(error));
    QCOMPARE(rowValues(t), (QVariantList{QStringLiteral("Kovács őr"), QStringLiteral("Árvíztűrő"),
                                         QStringLiteral("Tükörfúrógép"), QStringLiteral("Őszi"),
                                         40313.0, -3.0, qlonglong(5000000000), false}));
    // Read back in the program's own form: every accented text as UTF-8.
    const QByteArray written = writeTable(t);
    // "Kovács őr" is 9 characters but 11 UTF-8 bytes, hence the length 0B000000 after tag 14.
    QVERIFY(written.contains(QByteArray::fromHex("140B000000") + "Kov\xc3\xa1"
                                                                 "cs \xc5\x91r"));
    MemTable again;
    QVERIFY(TableStream::read(again, written));
    QCOMPARE(rowValues(again), rowValues(t));
}

// A row list may carry, after a row's values, further marks each followed by another full set of
// values. The reader keeps the first set and the first mark.
void TestTableStream::readsPastEarlierRowVersions()
{
    StreamBuilder b = mixedHeader(251);
    b.begin();
    b.begin().integer(1);
    // The kept version has mark 1: ID 3, text "uj", Jelzo true, Mikor null, Darab 1.
    b.hex("08 0203").hex("08").shortText("uj").hex("08 09").hex("09").hex("08 0201");
    // An earlier version of the same row: mark, then its values; dropped.
    b.integer(0).hex("08 0203").hex("08").shortText("regi").hex("08 08").hex("09").hex("09");
    b.end();
    // A second row with ID 4 and four null flags, to show reading resumes at the next row after
    // the dropped version.
    b.begin().integer(0).hex("08 0204 09 09 09 09").end();
    b.end();
    MemTable t;
    QString error;
    QVERIFY2(TableStream::read(t, b.bytes, &error), qPrintable(error));
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(rowValues(t), (QVariantList{3, QStringLiteral("uj"), true, QVariant(), 1}));
    // The mark of the first version (1) is kept, not that of the dropped one (0).
    QCOMPARE(t.updateMark(), 1);
    QVERIFY(t.next());
    QCOMPARE(rowValues(t), (QVariantList{4, QVariant(), QVariant(), QVariant(), QVariant()}));
}

// Texts longer than the field size (4) are cut on load, whatever their source encoding.
void TestTableStream::loadedTextIsCutToFieldSize()
{
    StreamBuilder b;
    b.signature().integer(251).begin();
    b.fieldDef(QStringLiteral("A"), "String", 4, 4);
    b.fieldDef(QStringLiteral("B"), "String", 4, 4);
    b.fieldDef(QStringLiteral("C"), "String", 4, 4);
    b.fieldDef(QStringLiteral("D"), "DateTime", 0, 18);
    b.end().begin().end();
    b.begin().integer(4).integer(1).integer(1).integer(1).integer(11).end();
    b.begin().begin().integer(0);
    b.boolean(false).shortText("abcdefg");
    // Six two-byte characters cut to four characters, not to four bytes, so no character is split.
    b.boolean(false).utf8Text(QStringLiteral("őőőőőő"));
    b.boolean(false).shortText("\xe1\xe1\xe1\xe1\xe1"); // Windows-1250 á
    b.boolean(false).extended("00000000000000000000");  // day count 0: no date
    b.end().end();
    MemTable t;
    QString error;
    QVERIFY2(TableStream::read(t, b.bytes, &error), qPrintable(error));
    // The all-zero extended value reads as null, as the comment on the row says.
    QCOMPARE(rowValues(t), (QVariantList{QStringLiteral("abcd"), QStringLiteral("őőőő"),
                                         QStringLiteral("áááá"), QVariant()}));
}

void TestTableStream::loadedWidthsAndMarksAreKept()
{
    // A field created by loading keeps the width and label it was loaded with.
    StreamBuilder b;
    // A definition written item by item, with a label, mask and flags that differ from what the
    // program would write.
    b.signature().integer(251).begin();
    // Name, type name and size 20.
    b.text(QStringLiteral("Nev")).text(QStringLiteral("String")).integer(20);
    // The label (with an accent), the edit mask and the display width 33, which differs from the
    // size.
    b.text(QStringLiteral("Név")).text(QStringLiteral("!>")).integer(33);
    // True for both flags, then the two trailing texts.
    b.boolean(true).boolean(true).text(QStringLiteral("Data")).text(QStringLiteral("'x'"));
    // Empty extra list, then a type list of one String code.
    b.end().begin().end().begin().integer(1).integer(1).end();
    // One row with update mark 7, holding the short text "a".
    b.begin().begin().integer(7).boolean(false).shortText("a").end().end();
    MemTable t;
    QVERIFY(TableStream::read(t, b.bytes));
    QCOMPARE(t.field(0).displayWidth, 33);
    QCOMPARE(t.field(0).displayLabel, QStringLiteral("Név"));
    QCOMPARE(t.field(0).editMask, QStringLiteral("!>"));
    QVERIFY(t.field(0).required);
    QVERIFY(t.field(0).readOnly);
    QCOMPARE(t.updateMark(), 7);
    // Writing again must reproduce the stream byte for byte, including width, label, mask, flags
    // and the mark.
    QCOMPARE(writeTable(t).toHex(' '), b.bytes.toHex(' '));
}

// Stream fields follow the stream's order rather than the usual ID-first order. Values are matched
// to fields by position, and fields are found by name regardless of case.
void TestTableStream::fieldsInAnotherOrderMatchByPosition()
{
    StreamBuilder b;
    b.signature().integer(251).begin();
    b.fieldDef(QStringLiteral("Nev"), "String", 32, 32);
    b.fieldDef(QStringLiteral("RecTipus"), "Integer", 0, 10);
    b.fieldDef(QStringLiteral("ID"), "AutoInc", 0, 10);
    // Type list codes 1, 3 and 14 follow the stream's order: String, Integer, AutoInc.
    b.end().begin().end().begin().integer(3).integer(1).integer(3).integer(14).end();
    b.begin().begin().integer(0);
    b.boolean(false).shortText("Kiss").boolean(false).integer(2).boolean(false).integer(12);
    b.end().end();
    MemTable t;
    QVERIFY(TableStream::read(t, b.bytes));
    QCOMPARE(t.field(0).name, QStringLiteral("Nev"));
    QCOMPARE(t.asText(QStringLiteral("nev")), QStringLiteral("Kiss"));
    QCOMPARE(t.asInteger(QStringLiteral("RECTIPUS")), qint64(2));
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(12));
    // The AutoInc field lies last in this stream, yet its value still sets the high-water mark.
    QCOMPARE(t.autoIncHighWater(), qint64(12));
}

// With an empty definition list, the reader keeps the fields the table already has and only checks
// the type list against them.
void TestTableStream::emptyDefinitionListKeepsTableFields()
{
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("Nev"), FieldType::String, 10)}));
    StreamBuilder b;
    // Empty definition list, then the empty extra list.
    b.signature().integer(251).begin().end().begin().end();
    // Two type codes, AutoInc and String, matching the table's own two fields.
    b.begin().integer(2).integer(14).integer(1).end();
    b.begin().begin().integer(0).boolean(false).integer(5).boolean(false).shortText("x");
    b.end().end();
    QString error;
    QVERIFY2(TableStream::read(t, b.bytes, &error), qPrintable(error));
    QCOMPARE(t.fieldCount(), 2);
    QCOMPARE(rowValues(t), (QVariantList{5, QStringLiteral("x")}));

    MemTable bare; // no fields of its own and none in the stream
    // A table with no fields, read with no definitions, cannot learn a field count and is refused.
    QVERIFY(!TableStream::read(bare, b.bytes, &error));
    QCOMPARE(error, QStringLiteral("Couldnt determine field count for load."));
}

// Each damaged stream is paired with the exact error text the reader must give. Missing bytes give
// a read error, a wrong signature or revision gives a format error, and a wrong tag gives an
// invalid value.
void TestTableStream::refusesDamagedStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QString readError = QStringLiteral("Stream read error");
    const QString badValue = QStringLiteral("Invalid property value");
    const QString badFormat = QStringLiteral("Invalid stream format");

    QTest::newRow("empty file") << QByteArray() << readError;
    QTest::newRow("three bytes") << QByteArray("TPF") << readError;
    // Four bytes that are present but differ from TPF0 give a format error, not a read error.
    QTest::newRow("not TPF0") << QByteArray::fromHex("5450463103FB000100") << badFormat;
    QTest::newRow("text file") << QByteArray("MegbizKelt;OSSZEG\r\n") << badFormat;
    // A complete signature with nothing after it still runs out of bytes, so this is a read error.
    QTest::newRow("only signature") << QByteArray("TPF0") << readError;
    // The revision must be an integer tag. A text there is an invalid value.
    QTest::newRow("revision as text")
        << StreamBuilder().signature().shortText("251").bytes << badValue;
    // 252 and 99 lie just outside the revisions shown to read, 100 to 251.
    QTest::newRow("revision too new")
        << StreamBuilder().signature().integer(252).begin().bytes << badFormat;
    QTest::newRow("revision too old")
        << StreamBuilder().signature().integer(99).begin().bytes << badFormat;
    QTest::newRow("definitions not a list")
        << StreamBuilder().signature().integer(251).shortText("ID").bytes << badValue;
    QTest::newRow("size as text") << StreamBuilder()
                                         .signature()
                                         .integer(251)
                                         .begin()
                                         .text(QStringLiteral("ID"))
                                         .text(QStringLiteral("AutoInc"))
                                         .shortText("0")
                                         .bytes
                                  << badValue;
    QTest::newRow("name as integer")
        << StreamBuilder().signature().integer(251).begin().integer(1).bytes << badValue;

    // Builds a complete, otherwise readable stream with one field of the given type name, so only
    // the type lookup can fail.
    auto withType = [](const char* type) {
        StreamBuilder b;
        b.signature().integer(251).begin().fieldDef(QStringLiteral("X"), type, 0, 10).end();
        b.begin().end().begin().integer(1).integer(1).end().begin().end();
        return b.bytes;
    };
    QTest::newRow("unknown type") << withType("Strin")
                                  << QStringLiteral("Unknown field type (Strin)");
    // Type names are matched with case, so lowercase "string" is unknown.
    QTest::newRow("type name case")
        << withType("string") << QStringLiteral("Unknown field type (string)");
    QTest::newRow("Variant") << withType("Variant")
                             << QStringLiteral("Unknown field type (Variant)");
    QTest::newRow("Cursor") << withType("Cursor") << QStringLiteral("Unknown field type (Cursor)");
    QTest::newRow("Blob") << withType("Blob") << QStringLiteral("Unknown field type (Blob)");

    // Neither the stream nor the fresh table gives any field.
    QTest::newRow("no fields")
        << StreamBuilder().signature().integer(251).begin().end().begin().end().bytes
        << QStringLiteral("Couldnt determine field count for load.");

    StreamBuilder header = mixedHeader(251);
    // After the type list, the rows must open with a list. An integer there is an invalid value.
    QTest::newRow("rows not a list") << header.bytes + QByteArray::fromHex("0200") << badValue;
    // In revision 251 each row must itself be a list, so an integer straight inside the row list
    // is refused.
    QTest::newRow("row without list") << header.bytes + QByteArray::fromHex("010200") << badValue;
    // ID 1, then an integer where the Nev text belongs.
    QTest::newRow("integer where text")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 08 0201").bytes
        << badValue;
    QTest::newRow("text where integer")
        << StreamBuilder(header).begin().begin().integer(0).hex("08").shortText("1").bytes
        << badValue;
    // ID 1, two nulls, then a short text tag where the DateTime's extended float belongs.
    QTest::newRow("bad float tag")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 09 09 08 06").bytes
        << badValue;
    // Five null flags fill the row, and the sixth 09 stands where the row's closing 00 must be.
    QTest::newRow("missing row end")
        << StreamBuilder(header).begin().begin().integer(0).hex("09 09 09 09 09 09").bytes
        << badValue;
    // A text length far beyond the remaining bytes must fail as a read error, before any text is
    // taken.
    QTest::newRow("huge long text")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 08 0CFFFFFFFF 41").bytes
        << readError;
    QTest::newRow("huge utf8 text")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 08 14FFFFFF7F 41").bytes
        << readError;
    QTest::newRow("huge wide text")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 08 12FFFFFFFF 4100").bytes
        << readError;
    // The declared length is one, but only a single byte follows, which is not enough for a
    // two-byte wide character.
    QTest::newRow("wide text of half a character")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 08 1201000000 41").bytes
        << readError;
    // A short text claims 0xC8 = 200 bytes but only three follow.
    QTest::newRow("short text past end")
        << StreamBuilder(header).begin().begin().integer(0).hex("08 0201 08 06C8 414243").bytes
        << readError;
    // A type count of 0x7FFFFFFF with just one code after it runs out of bytes.
    QTest::newRow("huge type list count") << StreamBuilder()
                                                 .signature()
                                                 .integer(251)
                                                 .begin()
                                                 .fieldDef(QStringLiteral("ID"), "AutoInc", 0, 10)
                                                 .end()
                                                 .begin()
                                                 .end()
                                                 .begin()
                                                 .int32(0x7FFFFFFF)
                                                 .integer(14)
                                                 .bytes
                                          << readError;
    // The count says one code but two follow, so the second is found where the list's end belongs.
    QTest::newRow("type list too long") << StreamBuilder()
                                               .signature()
                                               .integer(251)
                                               .begin()
                                               .fieldDef(QStringLiteral("ID"), "AutoInc", 0, 10)
                                               .end()
                                               .begin()
                                               .end()
                                               .begin()
                                               .integer(1)
                                               .integer(14)
                                               .integer(14)
                                               .end()
                                               .begin()
                                               .end()
                                               .bytes
                                        << badValue;
}

// A refused stream leaves its error both in the out-parameter and on the table, and the table
// closed.
void TestTableStream::refusesDamagedStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    MemTable t;
    QString readError;
    QVERIFY(!TableStream::read(t, bytes, &readError));
    QCOMPARE(readError, error);
    QCOMPARE(t.errorString(), error);
    QVERIFY(!t.isOpen());
}

// Cuts a valid two-row file at every length from 0 to one byte short. Each cut must fail as a read
// error, not as a format or value error, so the final end markers are required.
void TestTableStream::everyTruncationIsAReadError()
{
    MemTable t;
    makeMixedTable(t);
    QVERIFY(t.appendRecord({0, QStringLiteral("Kovács Kft."), false, 40313.5, QVariant()}));
    QVERIFY(t.appendRecord({1, QString(260, QLatin1Char('z')), true, 1.0, 70000}));
    const QByteArray full = writeTable(t);
    // The table holds one long text (260 characters), so cuts also land inside a four-byte length
    // and inside the text itself.
    for (qsizetype n = 0; n < full.size(); ++n) {
        MemTable back;
        QString error;
        QVERIFY2(!TableStream::read(back, full.left(n), &error), qPrintable(QString::number(n)));
        QCOMPARE(error, QStringLiteral("Stream read error"));
    }
    MemTable back;
    QVERIFY(TableStream::read(back, full));
}

void TestTableStream::randomMutationsNeverCrash()
{
    // Deterministic mutations of a valid order file; each must load or fail with one of the
    // stream's own error texts, and whatever loads must save and load again unchanged.
    TempProgramFolder folder;
    TDM dm(folder.paths());
    QVERIFY(dm.CreateOrderTable());
    QVERIFY(dm.OpenOrderTable());
    // Handed to AppendCurrentOrder with each of the three orders.
    int counter = 0;
    for (int i = 0; i < 3; ++i) {
        TOrderRecord order;
        order.MegbizKelt = QStringLiteral("2010.05.1%1").arg(i);
        order.Atut_Nev = QStringLiteral("Árvíztűrő Tükörfúrógép");
        order.OSSZEG = QStringLiteral("12000");
        order.Kozlemeny = QString(25, QLatin1Char('k'));
        order.NyomtUtolso = 40313.5 + i;
        order.NyomtPld = quint16(i % 2);
        QVERIFY(dm.AppendCurrentOrder(order, counter));
    }
    const QByteArray valid = folder.readFile(QStringLiteral("DB/MEGBIZAS.DB"));

    // A fixed seed makes the 4000 rounds repeat identically, so a failure can be reproduced.
    QRandomGenerator rng(20100515);
    int loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray data = valid;
        // One to four edits per round, each applied to the result of the previous one.
        const int edits = 1 + int(rng.bounded(4));
        // Stops early once a truncation or removal has emptied the data, since bounded(0) would
        // give no valid position.
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const auto pos = qsizetype(rng.bounded(quint32(data.size())));
            switch (rng.bounded(6)) {
            case 0:
                data[pos] = char(rng.bounded(256));
                break;
            case 1:
                data[pos] = char(data[pos] ^ (1 << rng.bounded(8)));
                break;
            case 2:
                data.truncate(pos);
                break;
            case 3:
                data.remove(pos, 1 + qsizetype(rng.bounded(8)));
                break;
            case 4:
                data.insert(pos, char(rng.bounded(256)));
                break;
            case 5: {
                // A length or count blown up.
                const char big[] = {'\xff', '\xff', '\xff', '\x7f'};
                // Near the end fewer than four bytes are overwritten, but all four are written, so
                // the data may grow.
                data.replace(pos, std::min<qsizetype>(4, data.size() - pos), big, 4);
                break;
            }
            }
        }
        MemTable t;
        QString error;
        // A mutated file that loads is not compared with the original. It only has to be stable
        // under save and reload.
        if (TableStream::read(t, data, &error)) {
            ++loaded;
            QByteArray once;
            QVERIFY(TableStream::write(t, &once));
            MemTable again;
            QVERIFY2(TableStream::read(again, once, &error), qPrintable(error));
            QByteArray twice;
            QVERIFY(TableStream::write(again, &twice));
            // The first write already normalizes the loaded data, so the second write must match
            // it exactly.
            QCOMPARE(twice, once);
        } else {
            // Every refusal must use one of the reader's own error texts and leave the table
            // closed.
            QVERIFY2(isStreamError(error), qPrintable(error));
            QVERIFY(!t.isOpen());
        }
    }
    QVERIFY(loaded > 0); // some mutations (texts, values) leave a readable file
}

// A failed load marks the file it came from, and saving to that path is refused. The guard stays
// until that same path loads successfully.
void TestTableStream::failedLoadClosesTableAndGuardsFile()
{
    TempProgramFolder folder;
    const QString path = folder.path(QStringLiteral("DB/X.DB"));
    // The signature is followed by tag 03 and only one of its two bytes, so the load runs out of
    // bytes.
    QVERIFY(folder.writeFile(QStringLiteral("DB/X.DB"), QByteArray("TPF0\x03\xfb")));
    MemTable t;
    makeMixedTable(t);
    QVERIFY(t.appendRecord({0, QStringLiteral("a"), true, 1.0, 1}));
    QString error;
    QVERIFY(!TableStream::loadFile(t, path, &error));
    QCOMPARE(error, QStringLiteral("Stream read error"));
    QVERIFY(!t.isOpen());
    // The failed load drops the rows appended before it: recordCount reports -1 for the closed
    // table.
    QCOMPARE(t.recordCount(), -1);
    QVERIFY(t.guardsAgainstSaveTo(path));

    // Even once the table is usable again, it may not overwrite the file that failed.
    QVERIFY(t.open());
    QVERIFY(t.appendRecord({0, QStringLiteral("b"), true, 1.0, 1}));
    // The refusal names the guarded file, and the file keeps its damaged bytes.
    QVERIFY(!TableStream::saveFile(t, path, &error));
    QVERIFY(error.contains(QLatin1String("X.DB")));
    QCOMPARE(folder.readFile(QStringLiteral("DB/X.DB")), QByteArray("TPF0\x03\xfb"));
    // Another file is fine.
    QVERIFY(TableStream::saveFile(t, folder.path(QStringLiteral("DB/Y.DB")), &error));

    // A missing file is no reason to guard anything.
    MemTable fresh;
    QVERIFY(!TableStream::loadFile(fresh, folder.path(QStringLiteral("DB/nincs.DB")), &error));
    QVERIFY(!error.isEmpty());
    // Only a read failure on an existing file records a path to guard. A file that could not be
    // found leaves none.
    QVERIFY(fresh.loadFailedPath().isEmpty());

    // A successful load of the repaired file lifts the guard.
    QVERIFY(
        folder.writeFile(QStringLiteral("DB/X.DB"), folder.readFile(QStringLiteral("DB/Y.DB"))));
    // X.DB now holds Y.DB's valid bytes, so the load succeeds and the guard on the path is
    // dropped.
    QVERIFY(TableStream::loadFile(t, path, &error));
    QVERIFY(!t.guardsAgainstSaveTo(path));
    QVERIFY(TableStream::saveFile(t, path, &error));
}

// Saving over a longer file must leave only the new bytes, and a closed table must leave the file
// untouched.
void TestTableStream::saveReplacesFileWhole()
{
    TempProgramFolder folder;
    const QString path = folder.path(QStringLiteral("DB/T.DB"));
    MemTable t;
    makeMixedTable(t);
    for (int i = 0; i < 50; ++i)
        QVERIFY(t.appendRecord({i, QStringLiteral("sor %1").arg(i), i % 2 == 0, 40000.0 + i, i}));
    QVERIFY(TableStream::saveFile(t, path));
    const QByteArray big = folder.readFile(QStringLiteral("DB/T.DB"));
    // Removes every row but keeps the fields, so the second save is just the header and an empty
    // row list.
    QVERIFY(t.emptyTable());
    QVERIFY(TableStream::saveFile(t, path));
    const QByteArray small = folder.readFile(QStringLiteral("DB/T.DB"));
    QVERIFY(small.size() < big.size());
    // The saved file must equal the in-memory write exactly, so no bytes of the old 50-row file
    // remain past the new end.
    QCOMPARE(small, writeTable(t)); // no tail of the longer old file remains
    // Closed tables are not saved, and the file stays.
    t.close();
    QString error;
    // The refusal happens before the file is touched, which the next comparison checks.
    QVERIFY(!TableStream::saveFile(t, path, &error));
    QCOMPARE(error, QStringLiteral("Cannot perform this operation on a closed dataset"));
    QCOMPARE(folder.readFile(QStringLiteral("DB/T.DB")), small);
}

QTEST_GUILESS_MAIN(TestTableStream)
#include "tst_tablestream.moc"
