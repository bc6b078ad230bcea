// Backups: the monthly set made at start-up and the helpers of the manual backup.

#include "exchange/backup.h"

#include "tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void monthlySetOncePerMonth();
    void monthlySkipsMissingSources_data();
    void monthlySkipsMissingSources();
    void monthlyMakesMissingFolder();
    void monthlyFailsSilently();
    void suggestedName_data();
    void suggestedName();
    void liveFiles_data();
    void liveFiles();
    void copyDataFile();
};

namespace {

const QByteArray kOrders = QByteArrayLiteral("orders \x00\x01\xFF"
                                             " first state");
const QByteArray kParties = "parties \r\n first state";
const QByteArray kSettings = "[Main]\r\nUtolsoBizSzam=41\r\n";

bool writeSources(const TempProgramFolder& folder, const QByteArray& suffix = {})
{
    return folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), kOrders + suffix) &&
           folder.writeFile(QStringLiteral("DB/FELEK.DB"), kParties + suffix) &&
           folder.writeFile(QStringLiteral("zorbatin.INI"), kSettings + suffix);
}

QStringList backupFiles(const TempProgramFolder& folder)
{
    return QDir(folder.paths().BackupFolder).entryList(QDir::Files, QDir::Name);
}

} // namespace

void TestBackup::monthlySetOncePerMonth()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeSources(folder));

    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 3));
    QCOMPARE(backupFiles(folder), (QStringList{"2010_5.DB", "2010_5.FDB", "2010_5.INI"}));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")), kOrders);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.FDB")), kParties);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.INI")), kSettings);

    // Later starts in May keep the state of the first one.
    QVERIFY(writeSources(folder, " changed"));
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 31));
    QCOMPARE(backupFiles(folder).size(), 3);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")), kOrders);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.FDB")), kParties);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.INI")), kSettings);

    // A new month adds a new set with the state of its first start.
    MonthlyDataCopy(folder.paths(), QDate(2010, 11, 1));
    QCOMPARE(backupFiles(folder), (QStringList{"2010_11.DB", "2010_11.FDB", "2010_11.INI",
                                               "2010_5.DB", "2010_5.FDB", "2010_5.INI"}));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_11.DB")), kOrders + " changed");
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_11.FDB")), kParties + " changed");
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_11.INI")), kSettings + " changed");

    // The same month of another year is another set.
    MonthlyDataCopy(folder.paths(), QDate(2011, 5, 3));
    QVERIFY(backupFiles(folder).contains(QStringLiteral("2011_5.DB")));
    QCOMPARE(backupFiles(folder).size(), 9);
}

void TestBackup::monthlySkipsMissingSources_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("order file") << QStringList{"DB/MEGBIZAS.DB"}
                                << QStringList{"2010_5.FDB", "2010_5.INI"};
    QTest::newRow("party file") << QStringList{"DB/FELEK.DB"}
                                << QStringList{"2010_5.DB", "2010_5.INI"};
    QTest::newRow("settings file")
        << QStringList{"zorbatin.INI"} << QStringList{"2010_5.DB", "2010_5.FDB"};
    QTest::newRow("first start: only settings")
        << QStringList{"DB/MEGBIZAS.DB", "DB/FELEK.DB"} << QStringList{"2010_5.INI"};
    QTest::newRow("nothing at all")
        << QStringList{"DB/MEGBIZAS.DB", "DB/FELEK.DB", "zorbatin.INI"} << QStringList{};
}

void TestBackup::monthlySkipsMissingSources()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, expected);

    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    for (const QString& file : missing)
        QVERIFY(QFile::remove(folder.path(file)));

    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 15));
    QCOMPARE(backupFiles(folder), expected);

    // A source that shows up later in the month is still taken; the others stay as they were.
    QVERIFY(writeSources(folder, " later"));
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 16));
    QCOMPARE(backupFiles(folder), (QStringList{"2010_5.DB", "2010_5.FDB", "2010_5.INI"}));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")),
             missing.contains(QStringLiteral("DB/MEGBIZAS.DB")) ? kOrders + " later" : kOrders);
}

void TestBackup::monthlyMakesMissingFolder()
{
    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    QVERIFY(QDir(folder.paths().BackupFolder).removeRecursively());

    MonthlyDataCopy(folder.paths(), QDate(2024, 1, 9));
    QCOMPARE(backupFiles(folder), (QStringList{"2024_1.DB", "2024_1.FDB", "2024_1.INI"}));
}

void TestBackup::monthlyFailsSilently()
{
    // A file where the backup folder should be: nothing can be copied, and nothing else
    // happens (no exception, the file stays).
    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    QVERIFY(QDir(folder.paths().BackupFolder).removeRecursively());
    QVERIFY(folder.writeFile(QStringLiteral("DB_MENTES"), "not a folder"));

    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 15));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES")), QByteArray("not a folder"));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("DB_MENTES/2010_5.DB"))));

    // An existing copy that is a folder blocks only its own file.
    QVERIFY(QFile::remove(folder.path(QStringLiteral("DB_MENTES"))));
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("DB_MENTES/2010_5.FDB"))));
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 15));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")), kOrders);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.INI")), kSettings);
    QVERIFY(QFileInfo(folder.path(QStringLiteral("DB_MENTES/2010_5.FDB"))).isDir());
}

void TestBackup::suggestedName_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");

    QTest::newRow("5 Jan 2011") << QDate(2011, 1, 5) << QStringLiteral("Mentés_2011_15");
    QTest::newRow("15 Jan 2011") << QDate(2011, 1, 15) << QStringLiteral("Mentés_2011_115");
    QTest::newRow("15 May 2010") << QDate(2010, 5, 15) << QStringLiteral("Mentés_2010_515");
    QTest::newRow("31 Dec 2024") << QDate(2024, 12, 31) << QStringLiteral("Mentés_2024_1231");
}

void TestBackup::suggestedName()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(suggestedBackupName(date), name);
}

void TestBackup::liveFiles_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the program folder
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("orderFile");
    QTest::addColumn<bool>("anyLiveFile");

    QTest::newRow("the order file") << "DB/MEGBIZAS.DB"
                                    << "DB/MEGBIZAS" << true << true;
    QTest::newRow("the order file in other case") << "db/megbizas.db"
                                                  << "db/megbizas" << true << true;
    QTest::newRow("the order file by a detour") << "DB/../DB/./MEGBIZAS.DB"
                                                << "DB/MEGBIZAS" << true << true;
    QTest::newRow("another extension beside the order file") << "DB/MEGBIZAS.ADT"
                                                             << "DB/MEGBIZAS" << true << true;
    QTest::newRow("no extension beside the order file") << "DB/Megbizas"
                                                        << "DB/Megbizas" << true << true;
    QTest::newRow("named after the party file") << "DB/FELEK.DB"
                                                << "DB/FELEK" << false << true;
    QTest::newRow("named after the program") << "zorbatin.ADT"
                                             << "zorbatin" << false << true;
    QTest::newRow("a backup folder") << "DB_MENTES/Mentés_2010_515.DB"
                                     << "DB_MENTES/Mentés_2010_515" << false << false;
    QTest::newRow("other name in the data folder") << "DB/masik.DB"
                                                   << "DB/masik" << false << false;
}

void TestBackup::liveFiles()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stem);
    QFETCH(bool, orderFile);
    QFETCH(bool, anyLiveFile);

    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    const QString path = folder.path(chosen);
    QCOMPARE(backupSetStem(path), folder.path(stem));
    QCOMPARE(isLiveOrderFile(path, folder.paths()), orderFile);
    QCOMPARE(backupOverwritesLiveFile(path, folder.paths()), anyLiveFile);
}

void TestBackup::copyDataFile()
{
    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    const QString source = folder.paths().OrderFile;
    const QString target = folder.path(QStringLiteral("DB_MENTES/x.DB"));

    QVERIFY(::copyDataFile(source, target, false));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), kOrders);

    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "newer"));
    QVERIFY(!::copyDataFile(source, target, false));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), kOrders);
    QVERIFY(::copyDataFile(source, target, true));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), QByteArray("newer"));

    QVERIFY(!::copyDataFile(folder.path(QStringLiteral("DB/none.DB")), target, true));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), QByteArray("newer"));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
