// Which lock guards a data file: zorbatin-cli must meet the lock the program holds. Where a
// portable and an installed program keep their files.

#include "platform/safefile.h"
#include "tempprogramfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lockFileOf_data();
    void lockFileOf();
    void oneLockWhateverTheProgramIsCalled();
    void installedOrPortable_data();
    void installedOrPortable();
    void defaultListsCopiedOnceNeverOverwritten();
    void saveLeftoversRemoved();
};

namespace {

// A package laid out in a temporary folder: the program in usr/lib/zorbatin, its shared files in
// usr/share/zorbatin, and the user's data folder (XDG_DATA_HOME) in home/data.
struct FakeInstallation {
    QTemporaryDir root;
    QString program = root.filePath(QStringLiteral("usr/lib/zorbatin"));
    QString shared = root.filePath(QStringLiteral("usr/share/zorbatin"));

    FakeInstallation()
    {
        QDir().mkpath(program);
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home/data")).toUtf8());
    }
    bool mark(const QByteArray& content) const
    {
        return write(program + "/zorbatin.installed", content);
    }
    bool ship(const QString& list, const QByteArray& content) const
    {
        return write(shared + QStringLiteral("/lists/") + list, content);
    }
    static bool write(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(content) == content.size();
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

const QStringList kLists{QStringLiteral("BANKOK.LST"), QStringLiteral("ORSZKODOK.LST"),
                         QStringLiteral("JOGCIMEK.LST")};

} // namespace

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
    QTest::newRow("symbolic link to the order table") << "other/M.DB"
                                                      << "";
    QTest::newRow("symbolic link to the settings file") << "other/z.INI"
                                                        << "";
    QTest::newRow("link to a link to the party table") << "other/chain.DB"
                                                       << "";
    QTest::newRow("link to a table not made yet") << "other/NEW.DB"
                                                  << "";
    QTest::newRow("dot-dot out of another folder") << "other/../DB/MEGBIZAS.DB"
                                                   << "";
    QTest::newRow("dot-dot after a link") << "alias/../other/orders.DB"
                                          << "other";
    QTest::newRow("link beside the program to another folder's table") << "out.DB"
                                                                       << "other";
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
    // Links to files: the written file, not the link, belongs to a program folder.
    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "orders"));
    QVERIFY(folder.writeFile(QStringLiteral("DB/FELEK.DB"), "parties"));
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\n"));
    QVERIFY(folder.writeFile(QStringLiteral("other/db/x.DB"), "x"));
    const std::pair<const char*, const char*> links[] = {
        {"DB/MEGBIZAS.DB", "other/M.DB"}, {"zorbatin.INI", "other/z.INI"},
        {"DB/FELEK.DB", "other/F.DB"},    {"other/F.DB", "other/chain.DB"},
        {"DB/NEW.DB", "other/NEW.DB"},    {"other/db/x.DB", "out.DB"},
    };
    for (const auto& [target, link] : links)
        QVERIFY(QFile::link(folder.path(QLatin1String(target)), folder.path(QLatin1String(link))));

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

void TestPaths::installedOrPortable_data()
{
    QTest::addColumn<QByteArray>("marker"); // null: no marker beside the program
    QTest::addColumn<QString>("data");      // the data folder, relative to the fake root
    QTest::addColumn<QString>("help");      // the help folder, relative to it

    QTest::newRow("portable") << QByteArray() << "usr/lib/zorbatin"
                              << "usr/lib/zorbatin/help";
    QTest::newRow("installed") << QByteArray("../../share/zorbatin\n") << "home/data/Zorbatin"
                               << "usr/share/zorbatin/help";
    QTest::newRow("installed, shared files beside the program")
        << QByteArray("") << "home/data/Zorbatin"
        << "usr/lib/zorbatin/help";
}

void TestPaths::installedOrPortable()
{
    QFETCH(QByteArray, marker);
    QFETCH(QString, data);
    QFETCH(QString, help);
    FakeInstallation fake;
    if (!marker.isNull())
        QVERIFY(fake.mark(marker));

    const Paths p = Paths::forExecutable(fake.program, QStringLiteral("zorbatin"));
    const QString folder = fake.root.filePath(data) + QLatin1Char('/');
    QCOMPARE(p.installed(), !marker.isNull());
    QCOMPARE(p.ProgramFolder, folder);
    QCOMPARE(p.OrderFile, folder + QStringLiteral("DB/MEGBIZAS.DB"));
    QCOMPARE(p.PartyFile, folder + QStringLiteral("DB/FELEK.DB"));
    QCOMPARE(p.SettingsFile, folder + QStringLiteral("zorbatin.INI"));
    QCOMPARE(p.BankList, folder + QStringLiteral("BANKOK.LST"));
    QCOMPARE(p.BackupFolder, folder + QStringLiteral("DB_MENTES"));
    QCOMPARE(p.HelpFolder, fake.root.filePath(help));
    // The data folder exists before the program takes its lock, and the lock is the one
    // zorbatin-cli finds from a table's path.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFileInfo::exists(fake.root.filePath(QStringLiteral("home/data"))), p.installed());
    QCOMPARE(p.LockFile, Paths::lockFileOf(p.OrderFile));
}

// The first start fills the user's data folder with the shipped lists; later starts, even after
// a package upgrade with other lists, leave the user's lists as they are.
void TestPaths::defaultListsCopiedOnceNeverOverwritten()
{
    FakeInstallation fake;
    QVERIFY(fake.mark("../../share/zorbatin\n"));
    for (const QString& list : kLists)
        QVERIFY(fake.ship(list, "shipped\r\n"));
    const Paths p = Paths::forExecutable(fake.program, QStringLiteral("zorbatin"));

    QVERIFY(p.ensureFolders());
    QVERIFY(QFileInfo(p.dataFolder()).isDir());
    QVERIFY(QFileInfo(p.BackupFolder).isDir());
    for (const QString& list : kLists)
        QCOMPARE(FakeInstallation::read(p.ProgramFolder + list), QByteArray("shipped\r\n"));

    QVERIFY(FakeInstallation::write(p.BankList, "my bank\r\n"));
    for (const QString& list : kLists)
        QVERIFY(fake.ship(list, "upgraded\r\n"));
    QVERIFY(p.ensureFolders());
    QCOMPARE(FakeInstallation::read(p.BankList), QByteArray("my bank\r\n"));
    QCOMPARE(FakeInstallation::read(p.CountryList), QByteArray("shipped\r\n"));
    QCOMPARE(FakeInstallation::read(p.LegalTitleList), QByteArray("shipped\r\n"));

    // A list the package lacks cannot be copied: reported, the others still there.
    QVERIFY(QFile::remove(p.CountryList));
    QVERIFY(QFile::remove(fake.shared + QStringLiteral("/lists/ORSZKODOK.LST")));
    QVERIFY(!p.ensureFolders());
}

// The copies a killed save leaves beside the program's files go; every other file stays.
void TestPaths::saveLeftoversRemoved()
{
    TempProgramFolder folder;
    const QStringList leftovers = {
        "DB/MEGBIZAS.DB.aBcDeF", "DB/FELEK.DB.QwErTy",   "zorbatin.INI.abcdef",
        "BANKOK.LST.ZZZZZZ",     "ORSZKODOK.LST.xYxYxY", "JOGCIMEK.LST.Abcdef",
    };
    const QStringList kept = {
        "DB/MEGBIZAS.DB",
        "zorbatin.INI",
        "DB/MEGBIZAS.DB.abcde",
        "DB/MEGBIZAS.DB.abcdefg",
        "DB/MEGBIZAS.DB.ab1def",
        "DB/MEGBIZAS.DB.ab-def",
        "DB/megbizas.db.abcdef",
        "DB/UJ.DB.abcdef",
        "MEGBIZAS.DB.abcdef",
        "zorbatin.INI.bak",
        "DB_MENTES/2024_7.DB.abcdef",
        "DB/MEGBIZAS.DBXabcdef",
    };
    for (const QString& file : leftovers + kept)
        QVERIFY(folder.writeFile(file, "content"));

    QStringList removed = removeSaveLeftovers(folder.paths().savedFiles());
    QStringList expected;
    for (const QString& file : leftovers)
        expected << folder.path(file);
    removed.sort();
    expected.sort();
    QCOMPARE(removed, expected);
    for (const QString& file : leftovers)
        QVERIFY2(!QFile::exists(folder.path(file)), qPrintable(file));
    for (const QString& file : kept)
        QVERIFY2(QFile::exists(folder.path(file)), qPrintable(file));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's name names its data folder when installed.
    QCoreApplication::setApplicationName(QStringLiteral("Zorbatin"));
    TestPaths test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_paths.moc"
