// The main window's backup menu: both items offered, a set made where the user chooses, and a
// restore after which the window works with the restored data and settings.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "exchange/backup.h"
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
    return SaveSettings(settings, paths.SettingsFile);
}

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
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        files = scripted.get();
        app.files = std::move(scripted);
    }
    void start()
    {
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
    }
    QMenu* backupMenu() const
    {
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
    QCOMPARE(items.at(0)->data().toInt(), 5);
    QCOMPARE(items.at(1)->text(), kRestore);
    QCOMPARE(items.at(1)->data().toInt(), 6);
    QVERIFY(items.at(0)->isEnabled());
    QVERIFY(items.at(1)->isEnabled());

    run.files->answers.append(folder.path(kSet + QStringLiteral(".DB")));
    items.at(0)->trigger();
    QCOMPARE(run.files->asked.size(), 1);
    QCOMPARE(run.files->asked.first().title, kBackup);
    QVERIFY(run.messages.shown.isEmpty());
    QCOMPARE(folder.readFile(kSet + QStringLiteral(".DB")),
             folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")));
    QCOMPARE(folder.readFile(kSet + QStringLiteral(".FDB")),
             folder.readFile(QStringLiteral("DB/FELEK.DB")));
    QCOMPARE(folder.readFile(kSet + QStringLiteral(".INI")),
             folder.readFile(QStringLiteral("zorbatin.INI")));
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
    }
    if (damagedAtStart)
        QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "TPF0 damaged"));
    Run run(folder.paths());
    run.start();
    QCOMPARE(run.messages.shown.size(), damagedAtStart ? 1 : 0);
    if (!damagedAtStart)
        QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:3"));
    QCOMPARE(run.app.printer->CurFontName, QStringLiteral("Arial"));

    run.files->answers.append(folder.path(kSet + QStringLiteral(".DB")));
    run.messages.expect(QStringLiteral("Valóban szeretné a biztonsági mentést visszaállítani?"),
                        Messages::Yes);
    run.backupMenu()->actions().at(1)->trigger();

    QCOMPARE(run.files->asked.size(), 1);
    QCOMPARE(run.files->asked.first().title, kRestore);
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

QTEST_MAIN(TestMainBackup)
#include "tst_mainbackup.moc"
