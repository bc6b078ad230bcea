// zorbatin-cli list: the browse window's list of a table file as JSON.

#include "store/dm.h"
#include "tempprogramfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

class TestListCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void list_data();
    void list();
};

void TestListCli::initTestCase()
{
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
}

void TestListCli::list_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QList<int>>("ids");

    // Each run of the companion costs a process start (a second under the sanitizers), so each
    // row checks several options at once; the window's own test has the cases of each filter.
    const QStringList january = {QStringLiteral("--today"), QStringLiteral("2026.01.15")};
    QTest::newRow("January, previous month, collector")
        << (QStringList{QStringLiteral("--period"), QStringLiteral("lastmonth"),
                        QStringLiteral("--collector")} +
            january)
        << 0 << QList<int>{5};
    // Amounts sort as text: 1000, 200, 2000, 30, 900, here turned round; every order listed.
    QTest::newRow("amount descending, all")
        << QStringList{QStringLiteral("--sort"), QStringLiteral("OSSZEG"), QStringLiteral("--desc")}
        << 0 << QList<int>{1, 3, 5, 2, 4};
    QTest::newRow("name ascending, this year")
        << (QStringList{QStringLiteral("--sort"), QStringLiteral("Jogos_nev"),
                        QStringLiteral("--period"), QStringLiteral("year")} +
            january)
        << 0 << QList<int>{3, 2};
    QTest::newRow("--desc without --sort")
        << QStringList{QStringLiteral("--desc")} << 2 << QList<int>{};
}

void TestListCli::list()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QList<int>, ids);

    TempProgramFolder folder;
    {
        TDM dm(folder.paths());
        QVERIFY(dm.CreateOrderTable());
        QVERIFY(dm.OpenOrderTable());
        struct Row {
            const char* date;
            const char* name;
            const char* amount;
            int printed;
        };
        const Row rows[] = {{"2025.12.31", "Zala Zrt.", "900", 1},
                            {"2026.01.15", "Baróti Bt.", "200", 0},
                            {"2026.01.02", "ábel Kft.", "30", 1},
                            {"2025.06.10", "Nagy Bt.", "1000", 0},
                            {"2025.12.01", "Kiss Pál", "2000", 0}};
        for (const Row& row : rows) {
            TOrderRecord r;
            r.MegbizKelt = QString::fromUtf8(row.date);
            r.Jogos_nev = QString::fromUtf8(row.name);
            r.OSSZEG = QString::fromUtf8(row.amount);
            r.NyomtPld = quint16(row.printed);
            int counter = 0;
            QVERIFY(dm.AppendCurrentOrder(r, counter));
        }
    }

    QProcess p;
    p.start(qEnvironmentVariable("ZORBATIN_CLI"),
            QStringList{QStringLiteral("list"), folder.paths().OrderFile} + options);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), exitCode);
    if (exitCode != 0)
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QList<int> listed;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        // Numbered 1, 2, ... in the order stored: the first order has ID 0.
        listed.append(o.value(QStringLiteral("ID")).toInt() + 1);
        // Every field by its name, values as stored.
        QCOMPARE(o.size(), 23);
        QVERIFY(o.value(QStringLiteral("Jogos_nev")).isString());
        QVERIFY(o.value(QStringLiteral("NyomtPld")).isDouble());
    }
    QCOMPARE(listed, ids);
}

QTEST_GUILESS_MAIN(TestListCli)

#include "tst_listcli.moc"
