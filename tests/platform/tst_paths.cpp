// Which lock guards a data file: zorbatin-cli must meet the lock the program holds. Where a
// portable and an installed program keep their files.

#include "tempprogramfolder.h"

#include "platform/folderlock.h"
#include "platform/safefile.h"
#include "platform/systemreason.h"
#include "writelimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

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
    void systemReasonsInHungarian_data();
    void systemReasonsInHungarian();
    void failedSaveTellsHungarianReason_data();
    void failedSaveTellsHungarianReason();
    void userDataPrivateWhenInstalled_data();
    void userDataPrivateWhenInstalled();
    void helpPagesReachedFromContents();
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

// The process's file creation mask for one test, the one before restored afterwards.
class CreationMask {
public:
    explicit CreationMask(mode_t mask) : m_before(::umask(mask)) {}
    ~CreationMask() { ::umask(m_before); }
    CreationMask(const CreationMask&) = delete;
    CreationMask& operator=(const CreationMask&) = delete;

private:
    mode_t m_before;
};

// A file's mode in octal, "600"; Qt's permissions without the current user's copy of them.
QString modeOf(const QString& path)
{
    const auto p = static_cast<unsigned>(QFile::permissions(path));
    return QString::number(((p >> 12) & 7) << 6 | ((p >> 4) & 7) << 3 | (p & 7), 8);
}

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

void TestPaths::systemReasonsInHungarian_data()
{
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<QString>("text");
    QTest::newRow("no space") << int(ENOSPC) << QStringLiteral("Nincs több hely az eszközön.");
    QTest::newRow("read-only") << int(EROFS)
                               << QStringLiteral("Az állományrendszer csak olvasható.");
    QTest::newRow("no access") << int(EACCES) << QStringLiteral("Nincs jogosultság.");
    QTest::newRow("not permitted") << int(EPERM) << QStringLiteral("Nincs jogosultság.");
    QTest::newRow("not found") << int(ENOENT)
                               << QStringLiteral("Nincs ilyen állomány vagy könyvtár.");
    QTest::newRow("not a folder") << int(ENOTDIR) << QStringLiteral("Nem könyvtár.");
    QTest::newRow("is a folder") << int(EISDIR) << QStringLiteral("Ez egy könyvtár.");
    QTest::newRow("too large") << int(EFBIG) << QStringLiteral("A fájl túl nagy.");
    QTest::newRow("quota") << int(EDQUOT) << QStringLiteral("Elfogyott a lemezkvóta.");
    QTest::newRow("input/output") << int(EIO) << QStringLiteral("Bemeneti/kimeneti hiba.");
    // A reason the table does not know keeps the system's text.
    QTest::newRow("other") << int(EXDEV) << qt_error_string(EXDEV);
}

void TestPaths::systemReasonsInHungarian()
{
    QFETCH(int, errnoValue);
    QFETCH(QString, text);
    QCOMPARE(systemReasonText(errnoValue), text);
    // Qt's file errors carry the system's text, alone or inside a sentence of their own.
    const QString system = qt_error_string(errnoValue);
    QCOMPARE(hungarianSystemReason(system), text);
    const QString sentence = QStringLiteral("Cannot open %1: %2").arg("/x/y", system);
    const QString expected =
        QStringLiteral("Cannot open /x/y: %1").arg(errnoValue == EXDEV ? text : text.chopped(1));
    QCOMPARE(hungarianSystemReason(sentence), expected);
}

void TestPaths::failedSaveTellsHungarianReason_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("beyond the file-size limit") << "limit" << QStringLiteral("A fájl túl nagy.");
    QTest::newRow("on a full device") << "full" << QStringLiteral("Nincs több hely az eszközön.");
    QTest::newRow("folder is a regular file") << "notdir" << QStringLiteral("Nem könyvtár.");
    QTest::newRow("missing folder")
        << "missing" << QStringLiteral("Nincs ilyen állomány vagy könyvtár.");
}

void TestPaths::failedSaveTellsHungarianReason()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray data(64 * 1024, 'x');
    std::optional<FileSizeLimit> limit;
    std::optional<SmallTmpfs> disk;
    QString path = dir.filePath("MEGBIZAS.DB");
    if (how == "limit") {
        limit.emplace(1000);
        QVERIFY(limit->isActive());
    } else if (how == "full") {
        disk.emplace();
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->skipReason()));
        QVERIFY(disk->fill());
        path = disk->path() + "MEGBIZAS.DB";
    } else if (how == "notdir") {
        QFile plain(dir.filePath("DB"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        path = dir.filePath("DB/MEGBIZAS.DB");
    } else {
        path = dir.filePath("NINCS/MEGBIZAS.DB");
    }
    QString errorText;
    QVERIFY(!writeFileSafely(path, data, &errorText));
    QVERIFY2(errorText.contains(reason), qPrintable(errorText));
}

void TestPaths::userDataPrivateWhenInstalled_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("earlierFolder"); // the data folder and its folders exist, 0755
    QTest::addColumn<QString>("folderMode"); // of the data folder itself
    QTest::addColumn<QString>("madeFolderMode");
    QTest::addColumn<QString>("madeFileMode");

    // The portable folder's mode is its owner's; what the program makes follows the mask.
    QTest::newRow("portable") << false << false << "750"
                              << "755"
                              << "644";
    QTest::newRow("installed, first start") << true << false << "700"
                                            << "700"
                                            << "600";
    QTest::newRow("installed, folders of an earlier version") << true << true << "700"
                                                              << "700"
                                                              << "600";
}

// Installed, the data folder and everything the program makes in it are the user's only, on a
// machine where the user's mask lets others read new files; the portable folder is left alone.
void TestPaths::userDataPrivateWhenInstalled()
{
    QFETCH(bool, installed);
    QFETCH(bool, earlierFolder);
    QFETCH(QString, folderMode);
    QFETCH(QString, madeFolderMode);
    QFETCH(QString, madeFileMode);
    const CreationMask mask(S_IWGRP | S_IWOTH);
    FakeInstallation fake;
    QVERIFY(QFile::setPermissions(fake.program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup));
    if (installed) {
        QVERIFY(fake.mark("../../share/zorbatin\n"));
        for (const QString& list : kLists)
            QVERIFY(fake.ship(list, "shipped\r\n"));
    }
    if (earlierFolder) {
        const QDir data(fake.root.filePath(QStringLiteral("home/data/Zorbatin")));
        QVERIFY(data.mkpath(QStringLiteral("DB")) && data.mkpath(QStringLiteral("DB_MENTES")));
        QCOMPARE(modeOf(data.path()), QStringLiteral("755"));
    }

    const Paths p = Paths::forExecutable(fake.program, QStringLiteral("zorbatin"));
    QCOMPARE(p.installed(), installed);
    FolderLock lock(p.LockFile);
    QCOMPARE(lock.lock(), FolderLock::Result::Locked);
    QVERIFY(p.ensureFolders());
    // Tables, settings, a list saved over, a backup set and a folder made later.
    for (const QString& file : {p.OrderFile, p.PartyFile, p.SettingsFile, p.BankList,
                                p.BackupFolder + QStringLiteral("/2026_12.DB")})
        QVERIFY2(writeFileSafely(file, "data\r\n"), qPrintable(file));
    QVERIFY(QDir(p.BackupFolder).mkpath(QStringLiteral("later")));

    const QString root = QDir::cleanPath(p.ProgramFolder);
    QCOMPARE(modeOf(root), folderMode);
    QStringList made;
    QDirIterator all(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QFileInfo entry = all.nextFileInfo();
        if (entry.fileName() == QLatin1String("zorbatin.installed"))
            continue; // the package's, not made by the program
        made << entry.filePath().mid(root.size() + 1);
        QCOMPARE(modeOf(entry.filePath()), entry.isDir() ? madeFolderMode : madeFileMode);
    }
    // What was checked: every kind of file the program makes, the lock included.
    for (const QString& expected :
         {QStringLiteral("DB"), QStringLiteral("DB/MEGBIZAS.DB"), QStringLiteral("DB_MENTES/later"),
          QStringLiteral("DB_MENTES/2026_12.DB"), QStringLiteral("zorbatin.INI"),
          QStringLiteral("BANKOK.LST"), QStringLiteral("zorbatin.lock")})
        QVERIFY2(made.contains(expected), qPrintable(made.join(u' ')));
    if (installed)
        QVERIFY2(made.contains(QStringLiteral("JOGCIMEK.LST")), qPrintable(made.join(u' ')));
}

// The help folder the program shows: every link between its pages leads to a page that is there,
// and every page is reached from the contents page, not only from one window's help button.
void TestPaths::helpPagesReachedFromContents()
{
    const QString source = qEnvironmentVariable("ZORBATIN_SOURCE_DIR");
    if (source.isEmpty())
        QSKIP("ZORBATIN_SOURCE_DIR names no source folder");
    const QDir help(source + QStringLiteral("/resources/help"));
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    const QString contents = QStringLiteral("index.html");
    QVERIFY(pages.contains(contents));

    // A link to another page; one within the page (#...) or to the web (with a scheme) is not.
    static const QRegularExpression link(QStringLiteral(R"(href="([^"#:]+)(#[^"]*)?")"));
    QSet<QString> reached{contents};
    QStringList toRead{contents};
    while (!toRead.isEmpty()) {
        const QString page = toRead.takeFirst();
        QFile file(help.filePath(page));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        QRegularExpressionMatchIterator links = link.globalMatch(QString::fromUtf8(file.readAll()));
        while (links.hasNext()) {
            const QString target = links.next().captured(1);
            QVERIFY2(pages.contains(target), qPrintable(page + QStringLiteral(" -> ") + target));
            if (!reached.contains(target)) {
                reached.insert(target);
                toRead.append(target);
            }
        }
    }
    for (const QString& page : pages)
        QVERIFY2(reached.contains(page), qPrintable(page + QStringLiteral(" is not reached")));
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
