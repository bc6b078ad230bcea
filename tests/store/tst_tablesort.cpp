// The table's sort: stable, case-insensitive, Hungarian, and kept for new and changed rows.

#include "tablefixture.h"

#include "store/table.h"

#include <QCollator>
#include <QLocale>
#include <QTest>

#include <algorithm>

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

// Many texts that tie in every way (case, repeats, empty, null) end up as a stable sort with
// the Hungarian case-insensitive collator puts them, nulls first ascending and last descending.
void TestTableSort::sortAgreesWithCollator_data()
{
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending") << false;
    QTest::newRow("descending") << true;
}

void TestTableSort::sortAgreesWithCollator()
{
    QFETCH(bool, descending);
    const QStringList pieces{QStringLiteral("cs"), QStringLiteral("Cs"), QStringLiteral("CZ"),
                             QStringLiteral("á"), QStringLiteral("A"), QStringLiteral("ö"),
                             QStringLiteral("o"), QStringLiteral("dzs"), QStringLiteral(" "),
                             // beyond 16 bits, and a byte order mark (first in some names)
                             QString::fromUcs4(U"\U0001D49C"), QString(QChar(0xFEFF))};
    MemTable t;
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("Nev"), FieldType::String, 32)}));
    QVERIFY(t.open());
    std::vector<std::pair<int, QString>> rows; // ID and name, null for every 13th
    quint32 x = 7;
    for (int i = 0; i < 400; ++i) {
        QString name;
        const int length = int(x % 4);
        for (int k = 0; k < length; ++k) {
            x = x * 1103515245u + 12345u;
            name += pieces[qsizetype((x >> 16) % quint32(pieces.size()))];
        }
        x = x * 1103515245u + 12345u;
        if (i % 13 == 0)
            name = QString();
        QVERIFY(t.append());
        rows.emplace_back(int(t.asInteger(QStringLiteral("ID"))), name);
        if (!name.isNull())
            QVERIFY(t.setText(QStringLiteral("Nev"), name));
        QVERIFY(t.post());
    }
    QCollator collator{QLocale(QLocale::Hungarian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto less = [&](const std::pair<int, QString>& a, const std::pair<int, QString>& b) {
        if (a.second.isNull() || b.second.isNull())
            return a.second.isNull() && !b.second.isNull();
        return collator.compare(a.second, b.second) < 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return descending ? less(b, a) : less(a, b);
    });
    QList<int> expected;
    for (const auto& row : rows)
        expected << row.first;
    QVERIFY(t.sortBy(QStringLiteral("Nev"), descending));
    QCOMPARE(visibleIds(t), expected);
}

QTEST_GUILESS_MAIN(TestTableSort)
#include "tst_tablesort.moc"
