// The main window's backup menu: both items offered, a set made where the user chooses, and a
// restore after which the window works with the restored data and settings.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "exchange/backup.h"
#include "exchange/restore.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "scriptedmessages.h"
#include "settings/settings.h"
#include "tempprogramfolder.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// Menu captions, also expected as the titles of the file dialogs the two items open.
const QString kBackup = QStringLiteral("Biztonsági mentés készítése");
const QString kRestore = QStringLiteral("Adatvisszaállítás biztonsági mentésből");
const QString kSet = QStringLiteral("DB_MENTES/heti");

// Settings with the recording printer stored and nothing shown at start-up.
bool writeSettings(const Paths& paths, const QString& font, int size)
{
    Settings settings;
    settings.DefaultPrinter = QStringLiteral("Recording");
    settings.NapTippje = false;
    settings.QuestionOnX = false;
    settings.FontName = font;
    settings.FontSize = size;
    // Returns whether the save succeeded, so callers can wrap it in QVERIFY.
    return SaveSettings(settings, paths.SettingsFile);
}

// Appends count orders with numbered beneficiary names, resetting counter to 1 before each append,
// and returns false at the first append that fails, leaving the earlier ones stored.
bool storeOrders(TDM& dm, int count)
{
    for (int i = 0; i < count; ++i) {
        TOrderRecord order;
        order.Jogos_nev = QStringLiteral("Kedvezményezett %1").arg(i + 1);
        int counter = 1;
        if (!dm.AppendCurrentOrder(order, counter))
            return false;
    }
    return true;
}

struct Run {
    // app is built from references to messages, desktop, dialogs and printSystem. Those members
    // are declared before app, so they are constructed first; moving app above them would hand it
    // unconstructed objects.
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        // The context takes ownership of the scripted file dialogs, while files keeps a non-owning
        // pointer so tests can queue answers and read the questions asked.
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        files = scripted.get();
        app.files = std::move(scripted);
    }
    void start()
    {
        // The window is built only here, so a test can first prepare the folder and the settings
        // file; FormActivate runs the start-up work.
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
    }
    QMenu* backupMenu() const
    {
        // Finds the backup menu by its title, or returns null when the window has no such menu.
        for (QMenu* m : form->findChildren<QMenu*>()) {
            if (m->title() == QStringLiteral("Biztonsági mentések"))
                return m;
        }
        return nullptr;
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app;
    // Valid only while app, which owns the object, is alive.
    ScriptedFileDialogs* files = nullptr;
    std::unique_ptr<TMainForm> form;
};

} // namespace

class TestMainBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupFromTheMenu();
    void restoreFromTheMenu_data();
    void restoreFromTheMenu();
    void startSettlesAStoppedRestore_data();
    void startSettlesAStoppedRestore();
    void startRemovesSaveLeftovers();
};

void TestMainBackup::backupFromTheMenu()
{
    TempProgramFolder folder;
    QVERIFY(writeSettings(folder.paths(), QStringLiteral("Arial"), 10));
    Run run(folder.paths());
    run.start();
    QVERIFY(run.messages.shown.isEmpty());
    QVERIFY(storeOrders(run.app.dm, 2));

    QMenu* menu = run.backupMenu();
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->text(), kBackup);
    // Besides caption and order, each item carries a fixed integer in its data, 5 for backup and 6
    // for restore.
    QCOMPARE(items.at(0)->data().toInt(), 5);
    QCOMPARE(items.at(1)->text(), kRestore);
    QCOMPARE(items.at(1)->data().toInt(), 6);
    QVERIFY(items.at(0)->isEnabled());
    QVERIFY(items.at(1)->isEnabled());

    // The answer is queued before the item fires: the file dialog returns the .DB path, and the
    // backup writes the other two files beside it under the same stem.
    run.files->answers.append(folder.path(kSet + QStringLiteral(".DB")));
    items.at(0)->trigger();
    QCOMPARE(run.files->asked.size(), 1);
    QCOMPARE(run.files->asked.first().title, kBackup);
    QVERIFY(run.messages.shown.isEmpty());
    // Each file of the set must be byte-identical to its live counterpart: order table, party
    // table and settings.
    QCOMPARE(folder.readFile(kSet + QStringLiteral(".DB")),
             folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")));
    QCOMPARE(folder.readFile(kSet + QStringLiteral(".FDB")),
             folder.readFile(QStringLiteral("DB/FELEK.DB")));
    QCOMPARE(folder.readFile(kSet + QStringLiteral(".INI")),
             folder.readFile(QStringLiteral("zorbatin.INI")));
    // The count still shows the two stored orders, so making a backup left the open table as it
    // was.
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:2"));
}

void TestMainBackup::restoreFromTheMenu_data()
{
    QTest::addColumn<bool>("damagedAtStart"); // the live order file did not load at start-up
    QTest::newRow("over working data") << false;
    QTest::newRow("over a damaged order file") << true;
}

void TestMainBackup::restoreFromTheMenu()
{
    QFETCH(bool, damagedAtStart);

    // The set: one order, Courier New 12. The live data: three orders, Arial 10.
    TempProgramFolder folder;
    {
        // The data module lives only in this block, so its tables are closed before the program
        // run opens the same folder.
        TDM dm(folder.paths());
        QVERIFY(dm.CreateOrderTable() && dm.OpenOrderTable());
        QVERIFY(dm.CreatePartyTable());
        QVERIFY(storeOrders(dm, 1));
        QVERIFY(writeSettings(folder.paths(), QStringLiteral("Courier New"), 12));
        // An empty result from copyDataFiles is taken as success; the set then holds one order and
        // Courier New 12, before the live data moves on to three orders and Arial 10.
        QVERIFY(
            copyDataFiles(liveDataFiles(folder.paths()), backupSetFiles(folder.path(kSet)), true)
                .isEmpty());
        QVERIFY(storeOrders(dm, 2));
        QVERIFY(writeSettings(folder.paths(), QStringLiteral("Arial"), 10));
    }
    if (damagedAtStart)
        QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "TPF0 damaged"));
    Run run(folder.paths());
    run.start();
    QCOMPARE(run.messages.shown.size(), damagedAtStart ? 1 : 0);
    if (!damagedAtStart)
        QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:3"));
    // Before the restore the form printer has the live settings' font.
    QCOMPARE(run.app.printer->CurFontName, QStringLiteral("Arial"));

    run.files->answers.append(folder.path(kSet + QStringLiteral(".DB")));
    // The confirmation is answered Yes; unansweredScripts being 0 afterwards shows it was actually
    // asked.
    run.messages.expect(QStringLiteral("Valóban szeretné a biztonsági mentést visszaállítani?"),
                        Messages::Yes);
    run.backupMenu()->actions().at(1)->trigger();

    QCOMPARE(run.files->asked.size(), 1);
    QCOMPARE(run.files->asked.first().title, kRestore);
    // The restore's file dialog opens in the backup folder.
    QCOMPARE(run.files->asked.first().start, folder.paths().BackupFolder);
    QCOMPARE(run.messages.unansweredScripts(), 0);
    QCOMPARE(run.messages.shown.last().icon, Messages::Icon::Information);
    // The window shows the restored table, and the printer has the restored settings.
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:1"));
    QCOMPARE(run.app.printer->CurFontName, QStringLiteral("Courier New"));
    QCOMPARE(run.app.printer->CurFontSize, 12);
    // The next order goes into the restored file.
    QVERIFY(storeOrders(run.app.dm, 1));
    TDM reread(folder.paths());
    QVERIFY(reread.OpenOrderTable());
    QCOMPARE(reread.MTable.recordCount(), 2);
}

void TestMainBackup::startSettlesAStoppedRestore_data()
{
    QTest::addColumn<bool>("setUsable"); // else the chosen set lost its party file
    QTest::addColumn<bool>("safetyUsable");
    QTest::addColumn<int>("orders"); // the window's count after the start; -1: it closed
    // Outcomes: a usable set finishes the restore (1 order, Courier New); otherwise the safety set
    // is put back (3 orders, Arial); with neither usable the program reports it and quits.
    QTest::newRow("completed from the chosen set") << true << true << 1;
    QTest::newRow("returned to the safety set") << false << true << 3;
    QTest::newRow("neither set usable") << false << false << -1;
}

// A restore was killed after its first copy: the order table is the set's (one order), the
// party table and the settings the old ones (three orders were live).
void TestMainBackup::startSettlesAStoppedRestore()
{
    QFETCH(bool, setUsable);
    QFETCH(bool, safetyUsable);
    QFETCH(int, orders);
    TempProgramFolder folder;
    // Safety set: a copy of the live data taken just before the restore, three orders and Arial
    // 10.
    const QString safety = QStringLiteral("DB_MENTES/elotte");
    {
        TDM dm(folder.paths());
        QVERIFY(dm.CreateOrderTable() && dm.OpenOrderTable());
        QVERIFY(dm.CreatePartyTable());
        QVERIFY(storeOrders(dm, 1));
        QVERIFY(writeSettings(folder.paths(), QStringLiteral("Courier New"), 12));
        QVERIFY(
            copyDataFiles(liveDataFiles(folder.paths()), backupSetFiles(folder.path(kSet)), true)
                .isEmpty());
        QVERIFY(storeOrders(dm, 2));
        QVERIFY(writeSettings(folder.paths(), QStringLiteral("Arial"), 10));
        QVERIFY(
            copyDataFiles(liveDataFiles(folder.paths()), backupSetFiles(folder.path(safety)), true)
                .isEmpty());
    }
    const DataFiles set = backupSetFiles(folder.path(kSet));
    // The marker records the chosen set and the safety set; copying only the order file by hand
    // then leaves the folder as a restore killed after its first copy.
    QVERIFY(markRestore(folder.paths(), set, folder.path(safety)));
    QVERIFY(copyDataFile(set.orders, folder.paths().OrderFile, true));
    if (!setUsable)
        QVERIFY(QFile::remove(set.parties));
    if (!safetyUsable)
        QVERIFY(QFile::remove(folder.path(safety + QStringLiteral(".FDB"))));

    Run run(folder.paths());
    run.start();
    QCOMPARE(run.messages.shown.size(), 1);
    const ScriptedMessages::Shown& told = run.messages.shown.first();
    QCOMPARE(told.caption, kRestore);
    QVERIFY2(told.text.contains(QStringLiteral("félbemaradt")), qPrintable(told.text));
    // The marker survives the start only when neither set could settle the folder.
    QCOMPARE(QFile::exists(restoreMarkerFile(folder.paths())), orders < 0);
    if (orders < 0) {
        // With no usable set the order file is left as the set's copy and the start ends with the
        // quit notice.
        QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")),
                 folder.readFile(kSet + QStringLiteral(".DB")));
        QVERIFY(told.text.contains(QStringLiteral("A program most kilép")));
        return;
    }
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:%1").arg(orders));
    QCOMPARE(run.app.printer->CurFontName,
             setUsable ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
}

// The program holds its folder from the start: copies left by killed saves go, nothing else.
void TestMainBackup::startRemovesSaveLeftovers()
{
    TempProgramFolder folder;
    QVERIFY(writeSettings(folder.paths(), QStringLiteral("Arial"), 10));
    // The kept names differ from the leftovers by a digit in the suffix, a five-letter suffix, and
    // a base file that is not one of the program's own.
    const QStringList leftovers = {"DB/MEGBIZAS.DB.AbCdEf", "zorbatin.INI.qwerty"};
    const QStringList kept = {"DB/MEGBIZAS.DB.AbCdE1", "DB/MEGBIZAS.DB.sajat",
                              "DB/MASIK.DB.abcdef"};
    for (const QString& file : leftovers + kept)
        QVERIFY(folder.writeFile(file, "a full copy"));
    Run run(folder.paths());
    run.start();
    for (const QString& file : leftovers)
        QVERIFY2(!QFile::exists(folder.path(file)), qPrintable(file));
    for (const QString& file : kept)
        QVERIFY2(QFile::exists(folder.path(file)), qPrintable(file));
}

QTEST_MAIN(TestMainBackup)
#include "tst_mainbackup.moc"
