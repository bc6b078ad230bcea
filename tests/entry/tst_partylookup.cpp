/*
 * Tests GetPartyByID and ReadPartyLists against a party table that init rebuilds before every test
 * in a fresh temporary program folder. The first argument of addParty is the record type, and its
 * return value is the row's ID, from 0 to 5. Type 1 rows feed the payer lists, type 2 the
 * beneficiary lists and type 3 the remittance lists; the type 7 row feeds none of them. The tests
 * also check that both functions clear any filter already on the table.
 */
#include "entry/partylookup.h"
#include "partyfixture.h"
#include "tempprogramfolder.h"

#include <QTest>

class TestPartyLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void getPartyByID_data();
    void getPartyByID();
    void getPartyByIDLeavesTableUnfiltered();
    void closedTableReportsFailure();
    void listsInTableOrder();

private:
    TempProgramFolder* m_folder = nullptr;
    TDM* m_dm = nullptr;
};

void TestPartyLookup::init()
{
    m_folder = new TempProgramFolder;
    m_dm = new TDM(m_folder->paths());
    QVERIFY(m_dm->CreatePartyTable());
    QVERIFY(m_dm->OpenPartyTable());
    // After the name and account come the bank, the tax number and the personal number;
    // GetPartyByID reads them back in a different order.
    QCOMPARE(addParty(*m_dm, 1, "Minta Kft.", "1234567887654321", "OTP Bank Nyrt.", "12345678-2-42",
                      "123456AB"),
             0);
    QCOMPARE(addParty(*m_dm, 2, "Példa Bt.", "111111112222222233333333"), 1);
    // A type 3 row keeps its second line in the bank column, which later appears as
    // RemittanceLines2.
    QCOMPARE(addParty(*m_dm, 3, "Számla 2010/15", QString(), "második sor"), 2);
    QCOMPARE(addParty(*m_dm, 1, "Kovács János", "1177"), 3);
    QCOMPARE(addParty(*m_dm, 7, "ismeretlen fajta"), 4);
    QCOMPARE(addParty(*m_dm, 2, "Nagy Éva"), 5); // account never given: null
}

void TestPartyLookup::cleanup()
{
    // Deleted in reverse order of creation.
    delete m_dm;
    delete m_folder;
}

void TestPartyLookup::getPartyByID_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("texts"); // account, name, bank, personal, tax
    QTest::newRow("payer") << 0
                           << QStringList{"1234567887654321", "Minta Kft.", "OTP Bank Nyrt.",
                                          "123456AB", "12345678-2-42"};
    QTest::newRow("beneficiary") << 1
                                 << QStringList{"111111112222222233333333", "Példa Bt.", "", "",
                                                ""};
    QTest::newRow("remittance") << 2 << QStringList{"", "Számla 2010/15", "második sor", "", ""};
    QTest::newRow("nulls read as empty") << 5 << QStringList{"", "Nagy Éva", "", "", ""};
    QTest::newRow("no such ID") << 99 << QStringList{"", "", "", "", ""};
    QTest::newRow("negative ID") << -1 << QStringList{"", "", "", "", ""};
}

void TestPartyLookup::getPartyByID()
{
    QFETCH(int, id);
    QFETCH(QStringList, texts);
    // Every field is pre-filled with "stale" so that each row proves the field is overwritten. An
    // unknown or negative ID still returns true, but with all fields empty.
    TPartyData p{"stale", "stale", "stale", "stale", "stale"};
    QVERIFY(GetPartyByID(m_dm->Felek_MTable, id, &p));
    QCOMPARE((QStringList{p.SzlaSzam, p.Nev, p.Bankja, p.SzemSzam, p.Adoszam}), texts);
}

void TestPartyLookup::getPartyByIDLeavesTableUnfiltered()
{
    MemTable& t = m_dm->Felek_MTable;
    // The filter leaves only the two type 2 rows, so ID 3, a type 1 row, lies outside it.
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=2")));
    QVERIFY(t.setFiltered(true));
    QCOMPARE(t.recordCount(), 2);
    TPartyData p;
    QVERIFY(GetPartyByID(t, 3, &p));
    QCOMPARE(p.Nev, QStringLiteral("Kovács János"));
    // The lookup removes the filter and does not restore it, so all six rows are visible again.
    QVERIFY(!t.isFiltered());
    QCOMPARE(t.recordCount(), 6);
}

void TestPartyLookup::closedTableReportsFailure()
{
    m_dm->Felek_MTable.close();
    TPartyData p{"stale", "stale", "stale", "stale", "stale"};
    // On a closed table both functions return false, clear the output fields and leave the lists
    // empty.
    QVERIFY(!GetPartyByID(m_dm->Felek_MTable, 0, &p));
    QVERIFY(p.Nev.isEmpty() && p.SzlaSzam.isEmpty());
    TPartyLists lists;
    QVERIFY(!ReadPartyLists(m_dm->Felek_MTable, &lists));
    QVERIFY(lists.PayerNames.isEmpty());
}

void TestPartyLookup::listsInTableOrder()
{
    MemTable& t = m_dm->Felek_MTable;
    // The filter is set first to show that the lists are read from every row regardless of it.
    QVERIFY(t.setFilter(QStringLiteral("RecTipus=3")));
    QVERIFY(t.setFiltered(true));
    TPartyLists l;
    QVERIFY(ReadPartyLists(t, &l));
    QVERIFY(!t.isFiltered());
    QCOMPARE(l.PayerNames, (QStringList{"Minta Kft.", "Kovács János"}));
    QCOMPARE(l.PayerAccounts, (QStringList{"1234567887654321", "1177"}));
    // IDs are kept as strings, in table order and aligned by index with the names and accounts;
    // the null account of ID 5 becomes an empty string.
    QCOMPARE(l.PayerIDs, (QStringList{"0", "3"}));
    QCOMPARE(l.BeneficiaryNames, (QStringList{"Példa Bt.", "Nagy Éva"}));
    QCOMPARE(l.BeneficiaryAccounts, (QStringList{"111111112222222233333333", ""}));
    QCOMPARE(l.BeneficiaryIDs, (QStringList{"1", "5"}));
    // RemittanceLines1 comes from the name column and RemittanceLines2 from the bank column, while
    // ID 4 is in no list.
    QCOMPARE(l.RemittanceLines1, QStringList{"Számla 2010/15"});
    QCOMPARE(l.RemittanceLines2, QStringList{"második sor"});
    QCOMPARE(l.RemittanceIDs, QStringList{"2"});
}

QTEST_APPLESS_MAIN(TestPartyLookup)
#include "tst_partylookup.moc"
