// zorbatin-cli find: the orders it prints are those the search dialog visits over the same
// list, press after press.

#include "browse/keresform.h"
#include "browse/registry.h"
#include "platform/desktop.h"
#include "store/tablestream.h"

#include "clirun.h"
#include "scriptedmessages.h"
#include "searchfixture.h"
#include "tempprogramfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

using namespace searchfixture;

namespace {

// Parses a JSON array of order IDs; an entry that is not a number becomes -1, which matches no
// fixture ID.
QList<int> idsOf(const QByteArray& json)
{
    QList<int> ids;
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array())
        ids.append(v.toInt(-1));
    return ids;
}

} // namespace

// Runs the find command over an order file written once from the search fixture, and replays each
// search in the search dialog to get the IDs to expect.
class TestFindCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void visitsWhatTheDialogVisits_data();
    void visitsWhatTheDialogVisits();
    void wrongCalls_data();
    void wrongCalls();

private:
    // The temporary folder holds the order file for every row of the test case.
    TempProgramFolder m_folder;
    QString m_file;
};

void TestFindCli::initTestCase()
{
    // Skipping in initTestCase skips every slot of the class.
    if (qEnvironmentVariable("ZORBATIN_CLI").isEmpty())
        QSKIP("zorbatin-cli not available (ZORBATIN_CLI)");
    MemTable orders;
    QVERIFY(fill(orders));
    // The fixture's five orders are written once under DB/MEGBIZAS.DB in the temporary folder, and
    // every row reads that one file.
    m_file = m_folder.path(QStringLiteral("DB/MEGBIZAS.DB"));
    QString error;
    QVERIFY2(TableStream::saveFile(orders, m_file, &error), qPrintable(error));
}

void TestFindCli::visitsWhatTheDialogVisits_data()
{
    using F = OrderSearch::Fields;
    using P = Registry::Period;
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<F>("fields");
    QTest::addColumn<P>("period");
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("ids");

    // Each run of the companion costs a process start (a second under the sanitizers), so the
    // rows are few; the dialog's own test has the cases of the match rule.
    const F all = OrderSearch::AllFields;
    QTest::newRow("every box") << QStringList{} << "ágnes" << all << P::All << "" << false
                               << QList<int>{0, 1, 2};
    QTest::newRow("no hit") << QStringList{} << "Gamma" << all << P::All << "" << false
                            << QList<int>{};
    // "Számla" is in the remittance of 0 and 3 and in the second remittance line of 4, so the
    // Kozlemeny box finds all three; the field names are given in mixed case.
    QTest::newRow("remittance box, field names in any case")
        << QStringList{"--fields", "atut_NEV,kozlemeny"} << "Számla"
        << (OrderSearch::Atut_Nev | OrderSearch::Kozlemeny) << P::All << "" << false
        << QList<int>{0, 3, 4};
    // The --today date is the fixture's today(), so the month is July and the June order 2 drops
    // out.
    QTest::newRow("current month") << QStringList{"--period", "month", "--today", "2026.07.15"}
                                   << "ágnes" << all << P::Month << "" << false << QList<int>{0, 1};
    // Ascending by beneficiary the three hits come 1, 0, 2; reversed they come 2, 0, 1.
    QTest::newRow("sorted, turned round")
        << QStringList{"--sort", "Jogos_nev", "--desc", "--fields", "Jogos_nev,Kozlemeny"}
        << "ágnes" << (OrderSearch::Jogos_nev | OrderSearch::Kozlemeny) << P::All << "Jogos_nev"
        << true << QList<int>{2, 0, 1};
}

void TestFindCli::visitsWhatTheDialogVisits()
{
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(OrderSearch::Fields, fields);
    QFETCH(Registry::Period, period);
    QFETCH(QString, sortField);
    QFETCH(bool, descending);
    QFETCH(QList<int>, ids);

    const CliRun r = runCli(QStringList{QStringLiteral("find"), m_file, text} + options);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.err.isEmpty());
    // The printed array must end with a newline after the closing bracket.
    QVERIFY(r.out.endsWith("]\n"));
    QCOMPARE(idsOf(r.out), ids);

    // The dialog over the same list, pressed until its end message.
    MemTable orders;
    // The dialog works on its own copy loaded from the same file, not on the fixture table.
    QVERIFY(TableStream::loadFile(orders, m_file));
    if (!sortField.isEmpty()) {
        QVERIFY(Registry::SortByHeading(orders, sortField));
        // A second sort by the same heading gives the reversed order that --desc asks for.
        if (descending)
            QVERIFY(Registry::SortByHeading(orders, sortField));
    }
    // Passing false for the collector and the fixture's today() matches the command's defaults and
    // the --today row.
    QVERIFY(Registry::ApplyFilter(orders, period, false, today()));
    ScriptedMessages messages;
    RecordingDesktop desktop;
    TKeresForm form(orders, messages, desktop);
    tick(form, fields);
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("KeresendoCB"))->setText(text);
    QCOMPARE(pressUntilEnd(form, orders, messages), ids);
    // Exactly one end message must come, so pressUntilEnd stopped on a message and not on its
    // press limit.
    QCOMPARE(messages.shown.size(), 1);
}

void TestFindCli::wrongCalls_data()
{
    // "@" stands for the order file.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Kozl2 is searched by the remittance box but is no box of its own.
    QTest::newRow("an unknown field among known ones")
        << QStringList{"@", "a", "--fields", "Atut_Nev,Kozl2"} << 2;
    QTest::newRow("no text") << QStringList{"@"} << 2;
    // "@.nincs" becomes the order file's path plus ".nincs", a file that was never written, which
    // gives exit code 1 instead of 2.
    QTest::newRow("no such file") << QStringList{"@.nincs", "a"} << 1;
}

void TestFindCli::wrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    // Every "@" in the arguments is replaced by the order file's full path before the run.
    args.replaceInStrings(QStringLiteral("@"), m_file);
    const CliRun r = runCli(QStringList{QStringLiteral("find")} + args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
    if (exitCode == 2)
        QVERIFY(r.err.contains("find ORDERS.DB TEXT [--fields F1,F2,...]"));
}

QTEST_MAIN(TestFindCli)
#include "tst_findcli.moc"
