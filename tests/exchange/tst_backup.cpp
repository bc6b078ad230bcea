// Backups: the monthly set made at start-up and the manual backup.

#include "exchange/backup.h"
#include "exchange/backupflow.h"
#include "platform/filedialogs.h"
#include "settings/settings.h"
#include "store/dm.h"

#include "namedpipe.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

// Covers two kinds of backup. The first is the monthly set MonthlyDataCopy makes from a given
// date. The second is the manual backup BackupFlow makes after a save dialog, with its file
// dialogs and message boxes answered by scripted objects.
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
    void manualBackup_data();
    void manualBackup();
    void manualBackupAsksBeforeReplacingASet_data();
    void manualBackupAsksBeforeReplacingASet();
    void manualBackupRefusesLiveFiles_data();
    void manualBackupRefusesLiveFiles();
    void manualBackupReportsFailedCopies_data();
    void manualBackupReportsFailedCopies();
};

namespace {

// QByteArrayLiteral keeps the embedded zero byte and the bytes around it, where a plain char*
// constructor would stop at the zero. Comparing copies against this value therefore shows they are
// byte for byte, not read as text.
const QByteArray kOrders = QByteArrayLiteral("orders \x00\x01\xFF"
                                             " first state");
// The CRLF inside the party contents lets a comparison show that no line-ending translation
// happens while copying.
const QByteArray kParties = "parties \r\n first state";
// The settings file on disk holds the counter 41, while Manual sets 57 in memory, so a backup's
// .INI can be checked for which of the two it carries.
const QByteArray kSettings = "[Main]\r\nUtolsoBizSzam=41\r\n";

// Writes the order file, the party file and the settings file, each with suffix appended so a
// later state can be told from the first. The && chain stops at the first failed write.
bool writeSources(const TempProgramFolder& folder, const QByteArray& suffix = {})
{
    return folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), kOrders + suffix) &&
           folder.writeFile(QStringLiteral("DB/FELEK.DB"), kParties + suffix) &&
           folder.writeFile(QStringLiteral("zorbatin.INI"), kSettings + suffix);
}

// Lists only files directly in the backup folder, sorted by name as strings, so "2010_11..." sorts
// before "2010_5..." because '1' comes before '5'.
QStringList backupFiles(const TempProgramFolder& folder)
{
    return QDir(folder.paths().BackupFolder).entryList(QDir::Files, QDir::Name);
}

// The filter string the manual backup's save dialog must offer.
const QString kFilter = QStringLiteral("Adatállományok (DB és INI file) (*.DB)");

// The manual backup over a program folder, on 15 January 2011, with a document number handed
// out since the settings file was last written.
struct Manual {
    // Members are initialised in declaration order, so flow is built last and receives references
    // to settings, dm, messages and files only after they exist. Moving flow above them would hand
    // it references to objects not yet constructed.
    explicit Manual(const TempProgramFolder& folder)
        : dm(folder.paths()), flow(folder.paths(), settings, dm, messages, files)
    {
        // A fixed clock makes the suggested name deterministic: 15 January 2011 gives
        // Mentés_2011_115.
        flow.setClock([] { return QDateTime(QDate(2011, 1, 15), QTime(10, 0)); });
        // The counter in memory differs from the 41 on disk, so the manual backup cases can show
        // that the written settings carry the value as it stands in the program.
        settings.UtolsoBizSzam = 57;
    }

    Settings settings;
    TDM dm;
    ScriptedMessages messages;
    ScriptedFileDialogs files;
    BackupFlow flow;
};

// Recurses into subfolders and returns full paths, sorted so two listings compare equal whatever
// order the iterator visits files in.
QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

void TestBackup::monthlySetOncePerMonth()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeSources(folder));

    // The first start in May makes one set named year_month: the order file becomes .DB, the party
    // file .FDB, and the settings file .INI.
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 3));
    QCOMPARE(backupFiles(folder), (QStringList{"2010_5.DB", "2010_5.FDB", "2010_5.INI"}));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")), kOrders);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.FDB")), kParties);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.INI")), kSettings);

    // Later starts in May keep the state of the first one.
    QVERIFY(writeSources(folder, " changed"));
    // The sources now hold " changed", but the May set already exists, so none of its three files
    // is replaced.
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 31));
    QCOMPARE(backupFiles(folder).size(), 3);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")), kOrders);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.FDB")), kParties);
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.INI")), kSettings);

    // A new month adds a new set with the state of its first start.
    MonthlyDataCopy(folder.paths(), QDate(2010, 11, 1));
    // The string sort puts the November set ahead of the May set.
    QCOMPARE(backupFiles(folder), (QStringList{"2010_11.DB", "2010_11.FDB", "2010_11.INI",
                                               "2010_5.DB", "2010_5.FDB", "2010_5.INI"}));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_11.DB")), kOrders + " changed");
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_11.FDB")), kParties + " changed");
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_11.INI")), kSettings + " changed");

    // The same month of another year is another set.
    MonthlyDataCopy(folder.paths(), QDate(2011, 5, 3));
    QVERIFY(backupFiles(folder).contains(QStringLiteral("2011_5.DB")));
    // Three monthly sets of three files each give nine files.
    QCOMPARE(backupFiles(folder).size(), 9);
}

void TestBackup::monthlySkipsMissingSources_data()
{
    // missing names the sources removed before the first copy; expected is the file list that
    // first copy must leave.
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

    // Only the sources present on the 15th are copied; no empty file stands in for a missing one.
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 15));
    QCOMPARE(backupFiles(folder), expected);

    // A source that shows up later in the month is still taken; the others stay as they were.
    QVERIFY(writeSources(folder, " later"));
    // On the 16th the set is completed. The .DB check expects the later state only when the order
    // file was missing on the 15th; otherwise the copy made on the 15th is kept.
    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 16));
    QCOMPARE(backupFiles(folder), (QStringList{"2010_5.DB", "2010_5.FDB", "2010_5.INI"}));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/2010_5.DB")),
             missing.contains(QStringLiteral("DB/MEGBIZAS.DB")) ? kOrders + " later" : kOrders);
}

void TestBackup::monthlyMakesMissingFolder()
{
    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    // With the backup folder gone, MonthlyDataCopy has to create it before copying.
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
    // A regular file now occupies the backup folder's name, so creating the folder fails and no
    // copy can be made.
    QVERIFY(folder.writeFile(QStringLiteral("DB_MENTES"), "not a folder"));

    MonthlyDataCopy(folder.paths(), QDate(2010, 5, 15));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES")), QByteArray("not a folder"));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("DB_MENTES/2010_5.DB"))));

    // An existing copy that is a folder blocks only its own file.
    QVERIFY(QFile::remove(folder.path(QStringLiteral("DB_MENTES"))));
    // A folder where the .FDB copy belongs blocks that one copy; the .DB and .INI copies are still
    // made, and the folder is left in place.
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

    // The name joins the year, then month and day as plain numbers without padding: 5 January 2011
    // gives 1 and 5, so "15", and 15 January gives "115".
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

    // backupSetStem drops only the extension, and the detour row shows it also resolves "." and
    // ".." segments.
    QTest::newRow("the order file") << "DB/MEGBIZAS.DB"
                                    << "DB/MEGBIZAS" << true << true;
    QTest::newRow("the order file in other case") << "db/megbizas.db"
                                                  << "db/megbizas" << true << true;
    QTest::newRow("the order file by a detour") << "DB/../DB/./MEGBIZAS.DB"
                                                << "DB/MEGBIZAS" << true << true;
    // The order file counts as chosen whatever the extension, or none at all, as long as the stem
    // matches the order file's stem, case ignored.
    QTest::newRow("another extension beside the order file") << "DB/MEGBIZAS.ADT"
                                                             << "DB/MEGBIZAS" << true << true;
    QTest::newRow("no extension beside the order file") << "DB/Megbizas"
                                                        << "DB/Megbizas" << true << true;
    // Neither row is the order file, but a set with this stem would land on a live file: DB/FELEK
    // plus .DB is the party file, and zorbatin plus .INI is the settings file.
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
    // Comparing against folder.path(stem) also shows the stem comes back as an absolute path
    // inside the program folder.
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

    // The third argument allows overwriting; with false, an existing target makes the copy fail
    // and leaves the target as it was.
    QVERIFY(::copyDataFile(source, target, false));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), kOrders);

    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "newer"));
    QVERIFY(!::copyDataFile(source, target, false));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), kOrders);
    QVERIFY(::copyDataFile(source, target, true));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), QByteArray("newer"));

    // A missing source fails even when overwriting is allowed, and the earlier target survives.
    QVERIFY(!::copyDataFile(folder.path(QStringLiteral("DB/none.DB")), target, true));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), QByteArray("newer"));

    // A pipe in a set's place is refused before it is opened, not waited on.
    const NamedPipe pipe(folder.path(QStringLiteral("DB_MENTES/pipe.DB")));
    QVERIFY(pipe.isMade());
    QString reason;
    // The optional fourth argument receives the reason for a refusal; here it says the source is
    // not a regular file.
    QVERIFY(!::copyDataFile(pipe.path(), target, true, &reason));
    QVERIFY(reason.startsWith(QStringLiteral("a forrás nem közönséges állomány")));
    QVERIFY(!pipe.released());
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/x.DB")), QByteArray("newer"));
}

void TestBackup::manualBackup_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the program folder; empty: cancelled
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("earlierSet"); // a set of that name is there already

    QTest::newRow("the suggested name") << "DB_MENTES/Mentés_2011_115.DB"
                                        << "DB_MENTES/Mentés_2011_115" << false;
    QTest::newRow("another folder, .ADT") << "pendrive/Mentés.ADT"
                                          << "pendrive/Mentés" << false;
    QTest::newRow("no extension") << "pendrive/Mentés"
                                  << "pendrive/Mentés" << false;
    // The earlier set's files all exist under the chosen name. The save dialog already covers the
    // returned file, so no extra question appears, and the check on shown messages stays at zero.
    QTest::newRow("over an earlier set") << "pendrive/heti.DB"
                                         << "pendrive/heti" << true;
    QTest::newRow("cancelled") << QString() << QString() << false;
}

void TestBackup::manualBackup()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stem);
    QFETCH(bool, earlierSet);

    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("pendrive"))));
    if (earlierSet) {
        // Writes the stem's .DB, .FDB and .INI so every file of the set exists before the backup.
        for (const char* extension : {".DB", ".FDB", ".INI"})
            QVERIFY(folder.writeFile(stem + QLatin1String(extension), "earlier set"));
    }
    // Built only after the files are written, since TDM and the flow receive the folder's paths at
    // construction.
    Manual run(folder);
    if (!chosen.isEmpty())
        run.files.answers.append(folder.path(chosen));
    run.flow.makeBackup();

    QCOMPARE(run.files.asked.size(), 1);
    const ScriptedFileDialogs::Asked& asked = run.files.asked.first();
    QVERIFY(asked.save);
    QCOMPARE(asked.title, QStringLiteral("Biztonsági mentés készítése"));
    // The dialog opens in the backup folder at the suggested name, without an extension.
    QCOMPARE(asked.start, folder.paths().BackupFolder + QStringLiteral("/Mentés_2011_115"));
    QCOMPARE(asked.filter, kFilter);
    QCOMPARE(run.messages.shown.size(), 0);

    if (chosen.isEmpty()) {
        QCOMPARE(backupFiles(folder), QStringList());
        // On cancel nothing is written, not even the settings, which still hold 41 rather than 57.
        QCOMPARE(folder.readFile(QStringLiteral("zorbatin.INI")), kSettings);
        return;
    }
    // Copies of the files as they are on disk, the settings with the counter as it stands.
    const QByteArray settings = folder.readFile(QStringLiteral("zorbatin.INI"));
    // The live settings file is rewritten with the in-memory counter 57 before it is copied, and
    // the copy must match that rewritten file.
    QVERIFY(settings.contains("UtolsoBizSzam=57"));
    QCOMPARE(folder.readFile(stem + QStringLiteral(".DB")), kOrders);
    QCOMPARE(folder.readFile(stem + QStringLiteral(".FDB")), kParties);
    QCOMPARE(folder.readFile(stem + QStringLiteral(".INI")), settings);
    // The set's folder holds exactly three files, so nothing else is written beside the set; for
    // the DB_MENTES row this works because no monthly set is made here.
    QCOMPARE(filesIn(QFileInfo(folder.path(stem)).absolutePath()).size(), 3);
}

void TestBackup::manualBackupAsksBeforeReplacingASet_data()
{
    QTest::addColumn<QString>("chosen");      // relative to the program folder
    QTest::addColumn<QStringList>("earlier"); // files of an earlier set, relative
    QTest::addColumn<QStringList>("named");   // the earlier files the question names
    QTest::addColumn<int>("answer");          // Messages::Yes or No

    const QStringList morning = {"DB_MENTES/Mentés_2011_115.DB", "DB_MENTES/Mentés_2011_115.FDB",
                                 "DB_MENTES/Mentés_2011_115.INI"};
    QTest::newRow("the suggested name again, no")
        << "DB_MENTES/Mentés_2011_115" << morning << morning << int(Messages::No);
    QTest::newRow("the suggested name again, yes")
        << "DB_MENTES/Mentés_2011_115" << morning << morning << int(Messages::Yes);
    QTest::newRow(".ADT over a set")
        << "pendrive/heti.ADT" << QStringList{"pendrive/heti.DB", "pendrive/heti.FDB"}
        << QStringList{"pendrive/heti.DB", "pendrive/heti.FDB"} << int(Messages::No);
    QTest::newRow("a new .DB beside an earlier .INI")
        << "pendrive/heti.DB" << QStringList{"pendrive/heti.INI"}
        << QStringList{"pendrive/heti.INI"} << int(Messages::No);
}

// The save dialog asks only about an existing file under the very name it returns; any other
// name whose set is there already is asked about here, and No copies nothing.
void TestBackup::manualBackupAsksBeforeReplacingASet()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, named);
    QFETCH(int, answer);

    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("pendrive"))));
    for (const QString& file : earlier)
        QVERIFY(folder.writeFile(file, "earlier set"));
    Manual run(folder);
    run.files.answers.append(folder.path(chosen));
    // Scripts one message box whose text contains "Felülírja" and answers it with the row's
    // button.
    run.messages.expect(QStringLiteral("Felülírja"), Messages::Button(answer));
    run.flow.makeBackup();

    // The single script must be used up, and exactly one box shown.
    QCOMPARE(run.messages.unansweredScripts(), 0);
    QCOMPARE(run.messages.shown.size(), 1);
    const ScriptedMessages::Shown& asked = run.messages.shown.first();
    QCOMPARE(asked.caption, QStringLiteral("Biztonsági mentés készítése"));
    QCOMPARE(asked.buttons, Messages::Buttons(Messages::Yes) | Messages::No);
    QCOMPARE(asked.defaultButton, Messages::No);
    // Turns the chosen path's stem back into a path relative to the program folder, so it can be
    // compared with the named list.
    const QString stem =
        QDir(folder.paths().ProgramFolder).relativeFilePath(backupSetStem(folder.path(chosen)));
    // The question lists one file per line, split on '\r', in native separators; each set file
    // must appear exactly when the row names it.
    const QStringList lines = asked.text.split(QLatin1Char('\r'));
    for (const char* extension : {".DB", ".FDB", ".INI"}) {
        const QString file = stem + QLatin1String(extension);
        QCOMPARE(lines.contains(QDir::toNativeSeparators(folder.path(file))), named.contains(file));
    }
    if (answer == Messages::No) {
        for (const QString& file : earlier)
            QCOMPARE(folder.readFile(file), QByteArray("earlier set"));
        // After No, the pendrive folder holds only the earlier files. In DB_MENTES the earlier set
        // is the set itself, so three files remain.
        QCOMPARE(filesIn(QFileInfo(folder.path(chosen)).absolutePath()).size(),
                 chosen.startsWith(QLatin1String("pendrive")) ? earlier.size() : 3);
        QCOMPARE(folder.readFile(QStringLiteral("zorbatin.INI")), kSettings);
    } else {
        QCOMPARE(folder.readFile(stem + QStringLiteral(".DB")), kOrders);
        QCOMPARE(folder.readFile(stem + QStringLiteral(".FDB")), kParties);
        QVERIFY(folder.readFile(stem + QStringLiteral(".INI")).contains("UtolsoBizSzam=57"));
    }
}

void TestBackup::manualBackupRefusesLiveFiles_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the program folder

    // Each chosen name either is a live file or, with the set's own extension, becomes one.
    QTest::newRow("the order file") << "DB/MEGBIZAS.DB";
    QTest::newRow("the order file in other case") << "db/Megbizas.db";
    QTest::newRow("beside the order file, .ADT") << "DB/MEGBIZAS.ADT";
    // DB/FELEK.BAK has the stem DB/FELEK, whose .DB file is the party file.
    QTest::newRow(".DB onto the party file") << "DB/FELEK.BAK";
    // zorbatin.DB has the stem zorbatin, whose .INI file is the settings file.
    QTest::newRow(".INI onto the settings file") << "zorbatin.DB";
}

void TestBackup::manualBackupRefusesLiveFiles()
{
    QFETCH(QString, chosen);

    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    // A snapshot of the whole program tree, compared afterwards to show that the refusal added or
    // changed no file anywhere.
    const QStringList before = filesIn(folder.paths().ProgramFolder);
    Manual run(folder);
    run.files.answers.append(folder.path(chosen));
    run.flow.makeBackup();

    QCOMPARE(run.messages.shown.size(), 1);
    QCOMPARE(run.messages.shown.first().caption, QStringLiteral("HIBA"));
    QCOMPARE(run.messages.shown.first().text,
             QStringLiteral("Az Zorbatin program saját könyvtárába nem készíthető biztonsági "
                            "mentés!"));
    QCOMPARE(filesIn(folder.paths().ProgramFolder), before);
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), kOrders);
    QCOMPARE(folder.readFile(QStringLiteral("DB/FELEK.DB")), kParties);
    QCOMPARE(folder.readFile(QStringLiteral("zorbatin.INI")), kSettings);
}

void TestBackup::manualBackupReportsFailedCopies_data()
{
    QTest::addColumn<QString>("chosen");   // relative to the program folder
    QTest::addColumn<QString>("fileAt");   // a regular file put there first
    QTest::addColumn<QString>("folderAt"); // a folder put there first
    QTest::addColumn<QString>("removed");  // a live file taken away first
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QString>("reason");

    // "pendrive" is a regular file, so none of the three targets beneath it can be written.
    QTest::newRow("folder under a regular file")
        << "pendrive/Mentés.DB"
        << "pendrive" << QString() << QString() << QStringList{".DB", ".FDB", ".INI"}
        << "a célállomány nem írható: ";
    // Only the .FDB target is blocked by a folder; the other two copies go through.
    QTest::newRow("a folder in the way of one file")
        << "DB_MENTES/Mentés.DB" << QString() << "DB_MENTES/Mentés.FDB" << QString()
        << QStringList{".FDB"} << "a célállomány nem írható: ";
    // With the party file gone, only the .FDB copy fails, and for a missing source.
    QTest::newRow("the party file missing")
        << "DB_MENTES/Mentés.DB" << QString() << QString() << "DB/FELEK.DB" << QStringList{".FDB"}
        << "a forrásállomány nem található";
}

void TestBackup::manualBackupReportsFailedCopies()
{
    QFETCH(QString, chosen);
    QFETCH(QString, fileAt);
    QFETCH(QString, folderAt);
    QFETCH(QString, removed);
    QFETCH(QStringList, failed);
    QFETCH(QString, reason);

    TempProgramFolder folder;
    QVERIFY(writeSources(folder));
    if (!fileAt.isEmpty())
        QVERIFY(folder.writeFile(fileAt, "a file, not a folder"));
    if (!folderAt.isEmpty())
        QVERIFY(QDir().mkpath(folder.path(folderAt)));
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(folder.path(removed)));
    Manual run(folder);
    run.files.answers.append(folder.path(chosen));
    run.flow.makeBackup();

    QCOMPARE(run.messages.shown.size(), 1);
    const ScriptedMessages::Shown& shown = run.messages.shown.first();
    QCOMPARE(shown.caption, QStringLiteral("HIBA"));
    QCOMPARE(shown.icon, Messages::Icon::Error);
    QVERIFY(shown.text.startsWith(QStringLiteral("A biztonsági mentés nem készült el teljesen!")));
    // The report lines use native separators, so the expected prefix is built the same way.
    const QString stem = QDir::toNativeSeparators(backupSetStem(folder.path(chosen)));
    const QStringList lines = shown.text.split(QLatin1Char('\r'));
    for (const char* extension : {".DB", ".FDB", ".INI"}) {
        const QString line = stem + QLatin1String(extension) + QStringLiteral(": ") + reason;
        // The fixed reason text ends with ": ", so lines are matched by prefix and any detail the
        // program adds after it is allowed.
        const bool reported = std::any_of(lines.cbegin(), lines.cend(),
                                          [&](const QString& l) { return l.startsWith(line); });
        QVERIFY2(reported == failed.contains(QLatin1String(extension)), qPrintable(shown.text));
        // The other copies are made all the same.
        if (!failed.contains(QLatin1String(extension)))
            QVERIFY(
                QFileInfo(backupSetStem(folder.path(chosen)) + QLatin1String(extension)).isFile());
    }
}

// QTEST_GUILESS_MAIN uses a QCoreApplication; these cases open no widgets.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
