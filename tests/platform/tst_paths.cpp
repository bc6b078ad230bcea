// Which lock guards a data file: zorbatin-cli must meet the lock the program holds.

#include "tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lockFileOf_data();
    void lockFileOf();
    void oneLockWhateverTheProgramIsCalled();
};

void TestPaths::lockFileOf_data()
{
    QTest::addColumn<QString>("dataFile");   // relative to a program folder
    QTest::addColumn<QString>("lockFolder"); // relative to it; empty: the program's own lock

    QTest::newRow("order table") << "DB/MEGBIZAS.DB"
                                 << "";
    QTest::newRow("party table") << "DB/FELEK.DB"
                                 << "";
    QTest::newRow("settings") << "zorbatin.INI"
                              << "";
    QTest::newRow("list file") << "BANKOK.LST"
                               << "";
    QTest::newRow("table in a folder of its own") << "other/orders.DB"
                                                  << "other";
    QTest::newRow("folder named db in lower case") << "other/db/orders.DB"
                                                   << "other";
    QTest::newRow("folder not made yet") << "new/deeper/orders.DB"
                                         << "";
    QTest::newRow("DB folder not made yet") << "other/DB/orders.DB"
                                            << "other";
    QTest::newRow("through a symbolic link to DB") << "alias/MEGBIZAS.DB"
                                                   << "";
    QTest::newRow("through a symbolic link to the folder") << "self/DB/MEGBIZAS.DB"
                                                           << "";
    QTest::newRow("folder that is a regular file") << "plain/orders.DB"
                                                   << "";
}

void TestPaths::lockFileOf()
{
    QFETCH(QString, dataFile);
    QFETCH(QString, lockFolder);
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path({})).mkpath(QStringLiteral("other/db")));
    QVERIFY(folder.writeFile(QStringLiteral("plain"), "not a folder"));
    QVERIFY(QFile::link(folder.path(QStringLiteral("DB")), folder.path(QStringLiteral("alias"))));
    QVERIFY(QFile::link(folder.path({}), folder.path(QStringLiteral("self"))));

    const QString expected = lockFolder.isEmpty()
                                 ? folder.paths().LockFile
                                 : Paths::forProgramFolder(folder.path(lockFolder)).LockFile;
    QCOMPARE(Paths::lockFileOf(folder.path(dataFile)), expected);
}

// Every copy of the program in a folder shares its tables, so they share one lock too.
void TestPaths::oneLockWhateverTheProgramIsCalled()
{
    const Paths zorbatin = Paths::forProgramFolder(QStringLiteral("/data/prog"));
    const Paths renamed =
        Paths::forProgramFolder(QStringLiteral("/data/prog"), QStringLiteral("uj"));
    QCOMPARE(renamed.LockFile, zorbatin.LockFile);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
