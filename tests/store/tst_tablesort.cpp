// The table's sort: stable, case-insensitive, Hungarian, and kept for new and changed rows.

#include "tablefixture.h"

#include "store/hungariankeys.h"
#include "store/table.h"

#include <QCollator>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <compare>

using store_detail::HungarianKeys;

class TestTableSort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortIsStableAndCaseInsensitive_data();
    void sortIsStableAndCaseInsensitive();
    void sortIsHungarian_data();
    void sortIsHungarian();
    void sortIsKeptForNewAndChangedRows();
    void sortAgreesWithCollator_data();
    void sortAgreesWithCollator();
    void keysAgreeWithCollator();
};

void TestTableSort::sortIsStableAndCaseInsensitive_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("ids");
    // Equal keys keep their table order in both directions.
    QTest::newRow("text ascending") << "Nev" << false << QList<int>{6, 7, 3, 4, 5, 1, 0, 2};
    QTest::newRow("text descending") << "Nev" << true << QList<int>{2, 0, 1, 5, 3, 4, 6, 7};
    QTest::newRow("integer ascending") << "RecTipus" << false << QList<int>{0, 2, 5, 7, 1, 4, 6, 3};
    QTest::newRow("integer descending") << "RecTipus" << true << QList<int>{3, 1, 4, 6, 0, 2, 5, 7};
    QTest::newRow("date text") << "MegbizKelt" << false << QList<int>{4, 2, 5, 7, 1, 0, 3, 6};
    QTest::newRow("nulls first") << "Jelzo" << false << QList<int>{1, 3, 5, 7, 2, 6, 0, 4};
    QTest::newRow("booleans descending") << "Jelzo" << true << QList<int>{0, 4, 2, 6, 1, 3, 5, 7};
}

void TestTableSort::sortIsStableAndCaseInsensitive()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QList<int>, ids);
    MemTable t;
    fill(t);
    // Jelzo: null on odd IDs, false on 2 and 6, true on 0 and 4.
    for (int id : {0, 2, 4, 6}) {
        QVERIFY(t.locate(QStringLiteral("ID"), id));
        QVERIFY(t.edit());
        QVERIFY(t.setBoolean(QStringLiteral("Jelzo"), id % 4 == 0));
        QVERIFY(t.post());
    }
    QVERIFY(t.setRecNo(4));
    const qint64 current = t.asInteger(QStringLiteral("ID"));
    QVERIFY(t.sortBy(field, descending));
    QCOMPARE(t.asInteger(QStringLiteral("ID")), current); // the current row stays current
    QCOMPARE(t.sortField(), field);
    QCOMPARE(t.sortDescending(), descending);
    QCOMPARE(visibleIds(t), ids);
    QCOMPARE(savedIds(t), ids); // saved in the sorted order
}

void TestTableSort::sortIsHungarian_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    // A null name is given no value at all.
    QTest::newRow("accented letters with their plain ones, Ö and Ü after O and U")
        << QStringList{"Zoltán", "Ábel Bt.", "Öntöde Zrt.", "Ödön",
                       "Oszkár", "Abigél",   "Ürge",        "Uzsonna"}
        << QStringList{"Ábel Bt.",    "Abigél",  "Oszkár", "Ödön",
                       "Öntöde Zrt.", "Uzsonna", "Ürge",   "Zoltán"};
    QTest::newRow("Cs after Cz") << QStringList{"Csaba", "Czakó", "Cukor"}
                                 << QStringList{"Cukor", "Czakó", "Csaba"};
    QTest::newRow("Gy and Sz after their letter")
        << QStringList{"Gyula", "Gzip", "Szabó", "Svéd", "Gazda"}
        << QStringList{"Gazda", "Gzip", "Gyula", "Svéd", "Szabó"};
    QTest::newRow("case-insensitive equals keep their order")
        << QStringList{"KISS", "Nagy", "kiss", "Kiss", "ábel", "ÁBEL"}
        << QStringList{"ábel", "ÁBEL", "KISS", "kiss", "Kiss", "Nagy"};
    QTest::newRow("null first") << QStringList{"b", QString(), "A", ""}
                                << QStringList{QString(), "", "A", "b"};
}

void TestTableSort::sortIsHungarian()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("Nev"), FieldType::String, 32)}));
    QVERIFY(t.open());
    for (const QString& name : names) {
        QVERIFY(t.append());
        if (!name.isNull())
            QVERIFY(t.setText(QStringLiteral("Nev"), name));
        QVERIFY(t.post());
    }
    QVERIFY(t.sortBy(QStringLiteral("Nev")));
    QStringList seen;
    for (bool more = t.first(); more && !t.eof(); t.next())
        seen << (t.isNull(QStringLiteral("Nev")) ? QString() : t.asText(QStringLiteral("Nev")));
    QCOMPARE(seen, sorted);
}

void TestTableSort::sortIsKeptForNewAndChangedRows()
{
    MemTable t;
    fill(t);
    QVERIFY(t.sortBy(QStringLiteral("Nev")));
    QVERIFY(t.append());
    QVERIFY(t.setText(QStringLiteral("Nev"), QStringLiteral("b")));
    QVERIFY(t.post());
    QCOMPARE(t.asInteger(QStringLiteral("ID")), qint64(8)); // the new row is current
    QCOMPARE(t.recNo(), 6);                                 // after "B", its equal
    QVERIFY(t.locate(QStringLiteral("ID"), 2));
    QVERIFY(t.edit());
    QVERIFY(t.setText(QStringLiteral("Nev"), QStringLiteral("0 elso")));
    QVERIFY(t.post());
    QCOMPARE(visibleIds(t), (QList<int>{2, 6, 7, 3, 4, 5, 8, 1, 0}));
    QCOMPARE(savedIds(t), (QList<int>{2, 6, 7, 3, 4, 5, 8, 1, 0}));
    // A changed text takes its Hungarian place: Á among the A's.
    QVERIFY(t.locate(QStringLiteral("ID"), 8));
    QVERIFY(t.edit());
    QVERIFY(t.setText(QStringLiteral("Nev"), QStringLiteral("Ábel")));
    QVERIFY(t.post());
    QCOMPARE(visibleIds(t), (QList<int>{2, 6, 7, 8, 3, 4, 5, 1, 0}));
}

// Texts made of the pieces of each row (up to five, with repeats, empty and null ones) end up
// as a stable sort with the Hungarian case-insensitive collator puts them, nulls first
// ascending and last descending. Each row tries what a wrongly weighed letter, sign or double
// letter would put out of place.
void TestTableSort::sortAgreesWithCollator_data()
{
    QTest::addColumn<QStringList>("pieces");
    const QList<std::pair<const char*, QStringList>> corpora{
        {"ties and byte order marks",
         {"cs", "Cs", "CZ", "á", "A", "ö", "o", "dzs", " ",
          // beyond 16 bits, a byte order mark (first in some names, and then dropped: an
          // empty text) and a space of no width (weighs nothing, yet is not empty)
          QString::fromUcs4(U"\U0001D49C"), QString(QChar(0xFEFF)), QString(QChar(0x200B))}},
        {"double letters",
         {"c",  "cs",  "Cs", "CS", "cS",  "ccs", "Ccs", "cc",   "s", "sz", "SZ", "ssz", "z",
          "zs", "zzs", "d",  "dz", "dzs", "DZS", "ddz", "ddzs", "g", "gy", "gg", "ggy", "l",
          "ly", "lly", "n",  "ny", "nny", "t",   "ty",  "tty",  "y", "h",  "a"}},
        {"accents and case", {"a", "á", "A", "Á", "e", "é", "É", "i", "í", "o", "ó", "Ó",
                              "ö", "ő", "O", "Ö", "Ő", "u", "ú", "ü", "ű", "Ü", "Ű", "x"}},
        {"signs, digits and spaces",
         {" ", "-", ".", ",", "'", "&", "/", "_", "(", "0", "1", "9", "10", "#", "+", "a", "b",
          QString(QChar(0xA0)), QStringLiteral("\u00B4")}},
        {"other letters and scripts",
         {"ß",
          "ss",
          "æ",
          "Æ",
          "ae",
          "ø",
          "å",
          "ç",
          "ñ",
          "ł",
          "Ł",
          "ğ",
          "l",
          "L",
          "a",
          "e",
          QStringLiteral("\u00B7"),
          QStringLiteral("\u00AD"),
          QStringLiteral("\u200B"),
          QStringLiteral("\u0434"),
          QStringLiteral("\u0414"),
          QStringLiteral("\u03B1"),
          QStringLiteral("\u4E2D"),
          QString::fromUcs4(U"\U0001F600"),
          QStringLiteral("e\u0301"),
          QStringLiteral("\u00E9"),
          QStringLiteral("\uFFFD")}},
    };
    for (const auto& [name, pieces] : corpora) {
        QTest::newRow(name) << pieces;
    }
}

void TestTableSort::sortAgreesWithCollator()
{
    QFETCH(QStringList, pieces);
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("Nev"), FieldType::String, 40)}));
    QVERIFY(t.open());
    std::vector<std::pair<int, QString>> rows; // ID and name, null for every 13th
    quint32 x = 7;
    for (int i = 0; i < 600; ++i) {
        QString name;
        const int length = int(x % 6);
        for (int k = 0; k < length; ++k) {
            x = x * 1103515245u + 12345u;
            name += pieces[qsizetype((x >> 16) % quint32(pieces.size()))];
        }
        x = x * 1103515245u + 12345u;
        if (i % 13 == 0)
            name = QString();
        QVERIFY(t.append());
        if (!name.isNull())
            QVERIFY(t.setText(QStringLiteral("Nev"), name));
        QVERIFY(t.post());
        // The text as the table gives it back (a byte order mark first is not kept).
        if (!name.isNull())
            name = t.asText(QStringLiteral("Nev"));
        rows.emplace_back(int(t.asInteger(QStringLiteral("ID"))), name);
    }
    QCollator collator{QLocale(QLocale::Hungarian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto less = [&](const std::pair<int, QString>& a, const std::pair<int, QString>& b) {
        if (a.second.isNull() || b.second.isNull())
            return a.second.isNull() && !b.second.isNull();
        return collator.compare(a.second, b.second) < 0;
    };
    for (const bool descending : {false, true}) {
        std::vector<std::pair<int, QString>> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
            return descending ? less(b, a) : less(a, b);
        });
        QList<int> expected;
        for (const auto& row : sorted)
            expected << row.first;
        QVERIFY(t.sortBy(QStringLiteral("Nev"), descending));
        QCOMPARE(visibleIds(t), expected);
        // Back to the table's own order, so that each direction starts from it.
        QVERIFY(t.sortBy(QStringLiteral("ID")));
    }
}

// The keys of texts of Hungarian and Western European letters, signs and digits compare as
// the collator compares the texts, pair by pair over many made-up texts; texts with other
// characters, and bytes that are no UTF-8, get no key.
void TestTableSort::keysAgreeWithCollator()
{
    const HungarianKeys& keys = HungarianKeys::instance();
    QVERIFY(keys.usable());
    QString alphabet = QStringLiteral(" -.,'&/0123456789");
    for (char16_t ch = 'a'; ch <= 'z'; ++ch)
        alphabet += QChar(ch);
    alphabet += QStringLiteral("AaCcDdGgLlNnSsTtYyZzSsZzCcSsÁáÉéÍíÓóÖöŐőÚúÜüŰűßæøåçñÄäËë\u00A0");
    QCollator collator{QLocale(QLocale::Hungarian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> texts;
    std::vector<std::vector<uchar>> textKeys;
    quint32 x = 12345;
    auto next = [&] { return (x = x * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 4000; ++i) {
        QString text;
        const int length = int(next() % 9);
        for (int k = 0; k < length; ++k)
            text += alphabet[qsizetype(next() % quint32(alphabet.size()))];
        // Often a copy of an earlier text with one letter changed: close neighbours.
        if (i > 0 && next() % 2 == 0 && !texts.back().isEmpty()) {
            text = texts[size_t(next() % quint32(texts.size()))];
            if (!text.isEmpty())
                text[qsizetype(next() % quint32(text.size()))] =
                    alphabet[qsizetype(next() % quint32(alphabet.size()))];
        }
        std::vector<uchar> key;
        QVERIFY2(keys.append(text.toUtf8(), key), qPrintable(text));
        texts.push_back(text);
        textKeys.push_back(key);
    }
    auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    auto compareKeys = [&](size_t a, size_t b) {
        const auto c = std::lexicographical_compare_three_way(
            textKeys[a].begin(), textKeys[a].end(), textKeys[b].begin(), textKeys[b].end());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    // Neighbours in key order, and pairs at random.
    std::vector<size_t> byKey(texts.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = i;
    std::sort(byKey.begin(), byKey.end(),
              [&](size_t a, size_t b) { return compareKeys(a, b) < 0; });
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 1; i < byKey.size(); ++i)
        pairs.emplace_back(byKey[i - 1], byKey[i]);
    for (int i = 0; i < 20000; ++i)
        pairs.emplace_back(next() % texts.size(), next() % texts.size());
    for (const auto& [a, b] : pairs) {
        if (compareKeys(a, b) != sign(collator.compare(texts[a], texts[b])))
            QFAIL(qPrintable(QStringLiteral("\"%1\" and \"%2\"").arg(texts[a], texts[b])));
    }

    std::vector<uchar> key{1, 2};
    for (const char* text : {"\xc3", "a\xc3(", "\xff",
                             "\xef\xbb\xbf"
                             "a",
                             "\xd0\xb4", "\xf0\x9f\x98\x80", "l\xc2\xb7", "e\xcc\x81"}) {
        QVERIFY2(!keys.append(text, key), text);
        QCOMPARE(key, (std::vector<uchar>{1, 2})); // left as it was
    }
}

QTEST_GUILESS_MAIN(TestTableSort)
#include "tst_tablesort.moc"
