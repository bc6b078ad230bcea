// The filter expressions a table understands, and those it refuses.

#include "tablefixture.h"

#include "store/table.h"

#include <QTest>

// Each case fills a table with fill from tablefixture.h and reads the visible IDs back with
// visibleIds.
class TestFilterExpr : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterForms_data();
    void filterForms();
    void refusedFilters_data();
    void refusedFilters();
};

void TestFilterExpr::filterForms_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("integer") << "RecTipus=1" << QList<int>{0, 2, 5, 7};
    QTest::newRow("parenthesised") << "(NyomtPld=0)" << QList<int>{0, 3, 4, 6, 7};
    QTest::newRow("ID") << "ID=6" << QList<int>{6};
    // Blanks and parentheses around a term are ignored, and field names match regardless of case.
    QTest::newRow("blanks") << "  ( RecTipus = 2 )  " << QList<int>{1, 4, 6};
    QTest::newRow("double parentheses") << "((RecTipus=3))" << QList<int>{3};
    QTest::newRow("field name case") << "rectipus=3" << QList<int>{3};
    QTest::newRow("negative") << "RecTipus=-1" << QList<int>{};
    QTest::newRow("no match") << "ID=17" << QList<int>{};
    // A trailing * makes a quoted value a prefix match. Without it the match is exact, and a *
    // anywhere else is an ordinary character.
    QTest::newRow("month prefix") << "(MegbizKelt = '2010.05*')" << QList<int>{0, 1, 3, 5, 7};
    QTest::newRow("year prefix") << "(MegbizKelt = '2010.*')" << QList<int>{0, 1, 2, 3, 5, 6, 7};
    QTest::newRow("exact day") << "(MegbizKelt = '2010.05.15')" << QList<int>{0};
    QTest::newRow("exact is not prefix") << "(MegbizKelt = '2010.05')" << QList<int>{5};
    QTest::newRow("star inside is literal") << "(MegbizKelt = '2010.05.*1')" << QList<int>{7};
    // Text comparison is case-sensitive, for accented capitals too.
    QTest::newRow("case-sensitive") << "(Nev = 'kovács*')" << QList<int>{1};
    QTest::newRow("case-sensitive accent") << "(Nev = 'Árvíz')" << QList<int>{4};
    QTest::newRow("empty prefix") << "(Nev = '*')" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    // AND joins parenthesised terms, written in any letter case, with or without blanks between
    // them.
    QTest::newRow("AND") << "(MegbizKelt = '2010.05*') AND (NyomtPld=0)" << QList<int>{0, 3, 7};
    QTest::newRow("and three") << "(RecTipus=1) and (NyomtPld=0)AND(Nev = 'A')" << QList<int>{7};
    // An empty expression hides no row.
    QTest::newRow("empty expression") << "" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
}

void TestFilterExpr::filterForms()
{
    QFETCH(QString, expression);
    QFETCH(QList<int>, ids);
    MemTable t;
    fill(t);
    // The message of a refused expression is shown if the filter is not accepted.
    QVERIFY2(t.setFilter(expression), qPrintable(t.errorString()));
    QVERIFY(t.setFiltered(true));
    QCOMPARE(visibleIds(t), ids);
    QCOMPARE(t.recordCount(), ids.size());
}

void TestFilterExpr::refusedFilters_data()
{
    QTest::addColumn<QString>("expression");
    // Only = is understood, and AND only between parenthesised terms.
    QTest::newRow("other operator") << "RecTipus>1";
    QTest::newRow("not equal") << "RecTipus<>1";
    QTest::newRow("AND without parentheses") << "RecTipus=1 AND NyomtPld=0";
    QTest::newRow("OR") << "(RecTipus=1) OR (RecTipus=2)";
    QTest::newRow("unclosed quote") << "(Nev = 'abc)";
    QTest::newRow("unclosed parenthesis") << "(RecTipus=1";
    QTest::newRow("missing value") << "RecTipus=";
    QTest::newRow("trailing junk") << "RecTipus=1x";
    QTest::newRow("unknown field") << "Nincs=1";
    // The value must match the field's type: quoted text for text fields, bare numbers for integer
    // fields.
    QTest::newRow("number for text field") << "(MegbizKelt = 2010)";
    QTest::newRow("text for integer field") << "(NyomtPld='0')";
    // A boolean field cannot be filtered on.
    QTest::newRow("boolean field") << "Jelzo=1";
    QTest::newRow("dangling AND") << "(RecTipus=1) AND";
    QTest::newRow("wildcard in number") << "ID=1*";
}

void TestFilterExpr::refusedFilters()
{
    QFETCH(QString, expression);
    MemTable t;
    fill(t);
    // A working filter is set first, so the check below can show that a refused expression leaves
    // it in force.
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=2")));
    QVERIFY(t.setFiltered(true));
    // A refused expression makes setFilter return false and sets errorString.
    QVERIFY(!t.setFilter(expression));
    QVERIFY(!t.errorString().isEmpty());
    // The filter in force stays.
    QCOMPARE(t.filter(), QStringLiteral("RecTipus=2"));
    QCOMPARE(visibleIds(t), (QList<int>{1, 4, 6}));
}

QTEST_GUILESS_MAIN(TestFilterExpr)
#include "tst_filterexpr.moc"
