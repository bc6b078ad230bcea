// Start-up and shutdown of the main window over a temporary program folder.

#include "app/formsreminder.h"
#include "app/mainform.h"
#include "app/tipdialog.h"
#include "app/weblinks.h"
#include "app/zorbatin.h"
#include "entry/adatbeform.h"
#include "options/optform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "printing/printorcollect.h"
#include "scriptedmessages.h"
#include "settings/inifile.h"
#include "tempprogramfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace {

// Opening words of the welcome shown while no printer is stored.
const QString kWelcome = QStringLiteral("Üdvözli az Zorbatin nyomtató segédje!");

// One run of the program over a folder: the context and its main window.
struct Run {
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        // The tip dialog is answered Accepted so start-up goes on without a real dialog.
        dialogs.on(QStringLiteral("LMDTipDlg1"), [](QDialog&) { return int(QDialog::Accepted); });
    }
    void start()
    {
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
    }
    // As the program starts: the window shown at once while the tables are read, its first
    // activation after its first paint.
    void startShown()
    {
        // Here the window is visible straight from its constructor; the wait, up to 10 seconds,
        // lasts until its first activation has run.
        form = std::make_unique<TMainForm>(app, TMainForm::ShowAtOnce::Yes);
        QVERIFY(form->isVisible());
        QVERIFY(QTest::qWaitFor([this] { return form->ActivatedOnce(); }, 10000));
    }
    void start(bool shown)
    {
        if (shown)
            startShown();
        else
            start();
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

// Centred on the available area of the primary screen, to the pixel; a window larger than
// the screen has its frame at the screen's left or top edge.
bool centredOnScreen(const QWidget& window)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect g = window.geometry();
    const QRect frame = window.frameGeometry();
    // Centred means 2 * (pos - start) + size - room is within 1, which allows rounding when the
    // leftover room is odd. For room 1080 and height 523 both pos 278 (-1) and 279 (+1) pass.
    auto along = [](int pos, int framePos, int size, int start, int room) {
        return size > room ? framePos == start : qAbs(2 * (pos - start) + size - room) <= 1;
    };
    if (along(g.x(), frame.x(), g.width(), screen.x(), screen.width()) &&
        along(g.y(), frame.y(), g.height(), screen.y(), screen.height()))
        return true;
    qWarning() << window.objectName() << g << "is not centred on" << screen;
    return false;
}

// Both ways a start is made: the first activation called on the window, and the program's own
// start, which shows the window at once and reads the tables meanwhile.
void startKinds()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("activated") << false;
    QTest::newRow("program start") << true;
}

// Reads the settings file afresh from disk; a missing key gives an empty string, so comparing with
// QString() means "not written".
QString iniValue(const Paths& paths, const QString& key,
                 const QString& section = QStringLiteral("Main"))
{
    IniFile ini;
    ini.load(paths.SettingsFile);
    return ini.value(section, key).value_or(QString());
}

// Returns the first action with exactly this caption, or null.
QAction* menuItem(const QWidget& window, const QString& caption)
{
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

// Current tab index of the options dialog's page control.
int optionsPage(QDialog& d)
{
    return d.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex();
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartCreatesBothTables_data();
    void firstStartCreatesBothTables();
    void damagedOrderFileIsReportedAndKept_data();
    void damagedOrderFileIsReportedAndKept();
    void damagedPartyFileIsReported_data();
    void damagedPartyFileIsReported();
    void storedOrdersAreCounted_data();
    void storedOrdersAreCounted();
    void closeQuestion_data();
    void closeQuestion();
    void mainWindowAtStart_data();
    void mainWindowAtStart();
    void fixedDialogs_data();
    void fixedDialogs();
    void tipOfTheDayStoresItsBox();
    void formsReminder_data();
    void formsReminder();
    void hintsGoToTheThirdPanel();
    void webPagesAndFormOrdering();
    void monthlyBackupAtStartUp();
    void optionsOpeners_data();
    void optionsOpeners();
    void printerWelcomeOpensThePrintingPage_data();
    void printerWelcomeOpensThePrintingPage();
};

void TestMainForm::firstStartCreatesBothTables_data()
{
    startKinds();
}

void TestMainForm::firstStartCreatesBothTables()
{
    QFETCH(bool, shown);
    TempProgramFolder folder;
    // Both folders are removed so start-up must make them again, empty tables included.
    QDir(folder.paths().BackupFolder).removeRecursively(); // a missing DB_MENTES is made again
    QDir(folder.paths().dataFolder()).removeRecursively();
    Run run(folder.paths());
    run.start(shown);

    QVERIFY(QFile::exists(folder.paths().OrderFile));
    QVERIFY(QFile::exists(folder.paths().PartyFile));
    QVERIFY(QFileInfo(folder.paths().BackupFolder).isDir());
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:0"));
    // The expected title ends in a space.
    QCOMPARE(run.form->windowTitle(), QStringLiteral("Zorbatin 4.1 "));
    QCOMPARE(run.messages.shown.size(), 1);
    QVERIFY(run.messages.shown.first().text.startsWith(kWelcome));
    QCOMPARE(run.messages.shown.first().caption, QStringLiteral("Zorbatin"));
    // The welcome promises the printer setup window.
    QCOMPARE(run.dialogs.shown,
             (QStringList{QStringLiteral("LMDTipDlg1"), QStringLiteral("OptForm")}));

    // Activation work runs once only.
    run.form->FormActivate();
    QCOMPARE(run.messages.shown.size(), 1);
}

void TestMainForm::damagedOrderFileIsReportedAndKept_data()
{
    startKinds();
}

void TestMainForm::damagedOrderFileIsReportedAndKept()
{
    QFETCH(bool, shown);
    TempProgramFolder folder;
    // The explicit length of 15 keeps the bytes after the embedded zero byte, which a plain
    // C-string constructor would cut off.
    const QByteArray damaged("TPF0\x03\xFB\x00\x01garbage", 15);
    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), damaged));
    // Closing is not asked about, so the close below needs no scripted answer.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nQuestionOnX=0\r\n"));
    {
        Run run(folder.paths());
        run.start(shown);
        const auto& first = run.messages.shown.first();
        QCOMPARE(first.caption, QStringLiteral("HIBA"));
        QCOMPARE(first.icon, Messages::Icon::Error);
        QVERIFY(first.text.startsWith(QStringLiteral("A megbízásokat tartalmazó (MEGBIZAS.DB)")));
        // The message ends with the order file's native path in square brackets.
        QVERIFY(first.text.endsWith(QLatin1Char('[') +
                                    QDir::toNativeSeparators(folder.paths().OrderFile) +
                                    QLatin1Char(']')));
        // The party table still opened, the order table is not usable and is never saved.
        QVERIFY(QFile::exists(folder.paths().PartyFile));
        QVERIFY(!run.app.dm.SaveOrderTable());
        const qsizetype shown = run.messages.shown.size();
        QVERIFY(run.form->close());
        QCOMPARE(run.messages.shown.size(), shown); // closed without the close question
    }
    // Checked after the run has ended, so even its shutdown did not overwrite the damaged file.
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), damaged);
}

void TestMainForm::damagedPartyFileIsReported_data()
{
    startKinds();
}

void TestMainForm::damagedPartyFileIsReported()
{
    QFETCH(bool, shown);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("DB/FELEK.DB"), "not a table"));
    Run run(folder.paths());
    run.start(shown);
    const auto& first = run.messages.shown.first();
    QVERIFY(first.text.startsWith(QStringLiteral("Az átutaló-jogosultakat tartalmazó (FELEK.DB)")));
    QVERIFY(first.text.contains(QDir::toNativeSeparators(folder.paths().PartyFile)));
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:0"));
    // The damaged party file is reported but left byte-for-byte as it was.
    QCOMPARE(folder.readFile(QStringLiteral("DB/FELEK.DB")), QByteArray("not a table"));
}

void TestMainForm::storedOrdersAreCounted_data()
{
    startKinds();
}

void TestMainForm::storedOrdersAreCounted()
{
    QFETCH(bool, shown);
    TempProgramFolder folder;
    {
        TDM dm(folder.paths());
        QVERIFY(dm.CreateOrderTable(nullptr) && dm.OpenOrderTable());
        TOrderRecord order;
        // One number variable is passed by reference to every append.
        int number = 0;
        for (int i = 0; i < 3; ++i)
            QVERIFY(dm.AppendCurrentOrder(order, number));
    }
    QVERIFY(
        folder.writeFile(QStringLiteral("zorbatin.INI"),
                         "[Main]\r\nNapTippje=0\r\n[PrinterSetting]\r\nDefaultPrinter=PDF\r\n"));
    Run run(folder.paths());
    if (shown) {
        // A small registry is read while the window is built: its first paint has the count.
        run.form = std::make_unique<TMainForm>(run.app, TMainForm::ShowAtOnce::Yes);
        // Read straight after construction, before the first activation, so the count must already
        // be there.
        QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:3"));
        QVERIFY(QTest::qWaitFor([&run] { return run.form->ActivatedOnce(); }, 10000));
    } else {
        run.start();
    }
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:3"));
    QCOMPARE(run.app.dm.Felek_MTable.isOpen(), true);
    QVERIFY(run.messages.shown.isEmpty());
    // Every window is there once the first activation is done.
    QVERIFY(run.app.printer);
    // The options dialog already exists as a child of the main window.
    QVERIFY(run.form->findChild<QDialog*>(QStringLiteral("OptForm")));
}

void TestMainForm::closeQuestion_data()
{
    QTest::addColumn<bool>("questionOnX");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("asked, yes") << true << int(Messages::Yes) << true;
    QTest::newRow("asked, no") << true << int(Messages::No) << false;
    QTest::newRow("not asked") << false << int(Messages::NoButton) << true;
}

void TestMainForm::closeQuestion()
{
    QFETCH(bool, questionOnX);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    TempProgramFolder folder;
    Run run(folder.paths());
    run.start();
    // Changed in memory only after start; 44 reaches the file only if the close goes through.
    run.app.settings.QuestionOnX = questionOnX;
    run.app.settings.UtolsoBizSzam = 44;
    run.messages.shown.clear();
    // The question is scripted only when it will be asked; the NoButton answer of the third row is
    // never used.
    if (questionOnX)
        run.messages.expect(QStringLiteral("Ön most valóban kilép az Zorbatin programból?"),
                            Messages::Button(answer));

    QCOMPARE(run.form->close(), closes);
    QCOMPARE(run.messages.shown.size(), questionOnX ? 1 : 0);
    if (questionOnX) {
        QCOMPARE(run.messages.shown.first().caption, QStringLiteral("Kilépés"));
        QCOMPARE(run.messages.shown.first().icon, Messages::Icon::Question);
    }
    // The settings reach the file exactly when the program ends; the tables stay usable
    // while it goes on.
    QCOMPARE(iniValue(folder.paths(), QStringLiteral("UtolsoBizSzam")),
             closes ? QStringLiteral("44") : QString());
    // The tables close only when the window really closes.
    QCOMPARE(run.app.dm.MTable.isOpen(), !closes);
}

void TestMainForm::mainWindowAtStart_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("full screen") << true;
    QTest::newRow("windowed") << false;
}

void TestMainForm::mainWindowAtStart()
{
    QFETCH(bool, fullScreen);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(
        QStringLiteral("zorbatin.INI"),
        QStringLiteral("[Main]\r\nShowFullScreen=%1\r\n").arg(int(fullScreen)).toLatin1()));
    Run run(folder.paths());
    run.start();
    QVERIFY(run.form->isVisible());
    QCOMPARE(run.form->isMaximized(), fullScreen);
    if (!fullScreen) {
        // The windowed size is fixed at 728 x 523 and centred on the primary screen's free area.
        QCOMPARE(run.form->size(), QSize(728, 523));
        QVERIFY(centredOnScreen(*run.form));
    }
}

void TestMainForm::fixedDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("designSize");
    QTest::newRow("new order") << "TAdatBeForm" << QSize(677, 440);
    QTest::newRow("print or collect") << "TPrnUzenetForm" << QSize(499, 203);
    QTest::newRow("store question") << "TMentesHaKellForm" << QSize(402, 170);
    QTest::newRow("forms reminder") << "TPF1CVenniForm" << QSize(593, 164);
}

void TestMainForm::fixedDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, designSize);
    TempProgramFolder folder;
    Run run(folder.paths());
    run.start();
    run.form->move(0, 0); // the screen's centre, not the main window's
    std::unique_ptr<QDialog> made;
    if (dialog == QLatin1String("TPrnUzenetForm"))
        made = std::make_unique<TPrnUzenetForm>();
    else if (dialog == QLatin1String("TMentesHaKellForm"))
        made = std::make_unique<TMentesHaKellForm>();
    else if (dialog == QLatin1String("TPF1CVenniForm"))
        made = std::make_unique<TPF1CVenniForm>(run.desktop, run.form.get());
    // With no other dialog made, the main window's own new-order dialog is checked.
    QDialog& d = made ? *made : static_cast<QDialog&>(run.form->newOrderDialog());
    QCOMPARE(d.objectName(), dialog);

    d.show(); // where the platform puts it, without waiting in exec()
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Equal minimum and maximum make the dialog fixed-size.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.size(), d.minimumSize());
    QVERIFY(d.width() >= designSize.width() && d.height() >= designSize.height());
    QVERIFY(centredOnScreen(d));
    // Nothing is cut off: the dialog holds what its layout needs.
    QVERIFY(d.width() >= d.layout()->minimumSize().width());
    // Height is measured for the dialog's actual width, so layouts whose height depends on width
    // are covered.
    QVERIFY(d.height() >= d.layout()->totalHeightForWidth(d.width()));
    d.hide();
}

void TestMainForm::tipOfTheDayStoresItsBox()
{
    TempProgramFolder folder;
    Run run(folder.paths());
    // The script rejects if the box arrives unticked; otherwise it moves on one tip, unticks the
    // box and accepts.
    run.dialogs.on(QStringLiteral("LMDTipDlg1"), [](QDialog& d) {
        auto& tips = static_cast<TTipDialog&>(d);
        if (!tips.showAtStartUp())
            return int(QDialog::Rejected); // the start-up always ticks the box
        tips.nextTip();
        tips.setShowAtStartUp(false);
        return int(QDialog::Accepted);
    });
    run.start();
    QCOMPARE(run.app.settings.NapTippje, false);
    // The cleared box is stored in memory and written to the file as 0.
    QCOMPARE(iniValue(folder.paths(), QStringLiteral("NapTippje")), QStringLiteral("0"));

    // A second run does not show the tip at start-up; the menu item still shows it.
    Run again(folder.paths());
    again.start();
    // (No printer is stored yet, so the printer setup opens again.)
    QCOMPARE(again.dialogs.shown, QStringList{QStringLiteral("OptForm")});
    // The menu item opens the tip even though start-up no longer does.
    again.form->Naptippje1Click();
    QCOMPARE(again.dialogs.shown,
             (QStringList{QStringLiteral("OptForm"), QStringLiteral("LMDTipDlg1")}));
}

void TestMainForm::formsReminder_data()
{
    QTest::addColumn<int>("printed");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("after");
    // At 199 nothing is shown and the count stays; at 200 or more the reminder appears and the
    // count goes back to 0; with counting off there is no reminder and the stored count is 0.
    QTest::newRow("199") << 199 << true << false << "199";
    QTest::newRow("200") << 200 << true << true << "0";
    QTest::newRow("250") << 250 << true << true << "0";
    QTest::newRow("200, counting off") << 200 << false << false << "0";
}

void TestMainForm::formsReminder()
{
    QFETCH(int, printed);
    QFETCH(bool, counting);
    QFETCH(bool, shown);
    QFETCH(QString, after);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             QStringLiteral("[Main]\r\nNapTippje=0\r\nNyomtatasSzamlalas=%1\r\n"
                                            "AUNyomtatva=%2\r\n")
                                 .arg(int(counting))
                                 .arg(printed)
                                 .toLatin1()));
    Run run(folder.paths());
    run.start();
    QCOMPARE(run.dialogs.shown.contains(QStringLiteral("TPF1CVenniForm")), shown);
    QCOMPARE(iniValue(folder.paths(), QStringLiteral("AUNyomtatva")), after);
}

void TestMainForm::hintsGoToTheThirdPanel()
{
    TempProgramFolder folder;
    Run run(folder.paths());
    run.start();
    // Hovering a menu item sends its hint to the window, as Qt does for the mouse.
    auto hover = [&](const QString& caption) {
        for (QAction* a : run.form->findChildren<QAction*>()) {
            if (a->text() == caption)
                return a->showStatusText(run.form.get());
        }
        return false;
    };
    QVERIFY(hover(QStringLiteral("Új megbízás készítése...")));
    QCOMPARE(run.form->statusPanelText(2), QStringLiteral("Új átutalási megbízás készítése"));
    QVERIFY(hover(QStringLiteral("Rendszerinformáció")));
    QCOMPARE(run.form->statusPanelText(2),
             QStringLiteral("Rövid rendszerinformáció az átutalásokkal és a számítógéppel "
                            "kapcsolatban"));
    // The long hint is what follows the first '|': "a|b|c" gives "b|c".
    QCOMPARE(longHint(QStringLiteral("a|b|c")), QStringLiteral("b|c"));
}

void TestMainForm::webPagesAndFormOrdering()
{
    TempProgramFolder folder;
    Run run(folder.paths());
    run.start();
    for (int tag : {321, 322, 323, 324})
        run.form->openWebPage(tag);
    QCOMPARE(run.desktop.urls, (QStringList{WebLinks::MakerHome, WebLinks::ProgramHome,
                                            WebLinks::FormOrdering})); // 324 opens nothing

    TPF1CVenniForm reminder(run.desktop);
    // Clicking the reminder's link opens the form-ordering page and accepts the dialog.
    reminder.LMDSimpleLabel1MouseDown();
    QCOMPARE(run.desktop.urls.last(), WebLinks::FormOrdering);
    QCOMPARE(reminder.result(), int(QDialog::Accepted));

    run.form->Sg2Click();
    // The help item asks for help with an empty topic.
    QCOMPARE(run.desktop.helpTopics, QStringList{QString()});
}

void TestMainForm::monthlyBackupAtStartUp()
{
    TempProgramFolder folder;
    {
        Run run(folder.paths());
        run.start();
        // The first run is closed before the second opens the same folder, so its files are
        // written.
        QVERIFY(run.form->close());
    }
    // The first start had nothing to copy; the second copies the files of the first.
    Run run(folder.paths());
    run.start();
    const QDate today = QDate::currentDate();
    // The stem is the backup folder plus year and month joined by an underscore; arg(int) does not
    // pad the month.
    const QString stem =
        folder.paths().BackupFolder + QStringLiteral("/%1_%2").arg(today.year()).arg(today.month());
    // Only sizes are compared, not contents.
    QCOMPARE(QFileInfo(stem + QStringLiteral(".DB")).size(),
             QFileInfo(folder.paths().OrderFile).size());
    QVERIFY(QFile::exists(stem + QStringLiteral(".FDB")));
    QVERIFY(QFile::exists(stem + QStringLiteral(".INI")));
}

void TestMainForm::optionsOpeners_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("page");
    QTest::newRow("options") << QStringLiteral("Beállítások...") << 0;
    QTest::newRow("payers") << QStringLiteral("Fizető felek adatainak kezelése") << 2;
    QTest::newRow("beneficiaries") << QStringLiteral("Kedvezményezettek adatainak kezelése") << 3;
}

void TestMainForm::optionsOpeners()
{
    QFETCH(QString, caption);
    QFETCH(int, page);
    TempProgramFolder folder;
    // A stored printer, so start-up opens no options dialog on its own.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"));
    Run run(folder.paths());
    run.start();
    // Each opening must show 3 again, although the previous one left -9 and was rejected; the
    // settings keep 3.
    run.app.settings.RelShiftX = 3;
    QList<int> pages;
    run.dialogs.on(QStringLiteral("OptForm"), [&](QDialog& d) {
        pages.append(optionsPage(d));
        // Every opening loads afresh: what the last one left behind is gone.
        auto* slider = d.findChild<QSlider*>(QStringLiteral("RelShiftX"));
        pages.append(slider->value());
        slider->setValue(-9);
        return int(QDialog::Rejected);
    });
    QAction* item = menuItem(*run.form, caption);
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    item->trigger();
    item->trigger();
    // The list alternates the page index and the slider value read at each opening.
    QCOMPARE(pages, (QList<int>{page, 3, page, 3}));
    QCOMPARE(run.app.settings.RelShiftX, 3);
}

void TestMainForm::printerWelcomeOpensThePrintingPage_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Ok") << true;
    QTest::newRow("Mégsem") << false;
}

void TestMainForm::printerWelcomeOpensThePrintingPage()
{
    QFETCH(bool, ok);
    TempProgramFolder folder;
    {
        Run run(folder.paths());
        // One printer is added; choosing index 1 in the combo box selects it, as the stored name
        // shows.
        run.printSystem.printers.append(
            {QStringLiteral("Lézer"), RecordingPrintSystem::defaultMetrics()});
        int page = -1;
        run.dialogs.on(QStringLiteral("OptForm"), [&](QDialog& d) {
            page = optionsPage(d);
            auto& options = static_cast<TOptForm&>(d);
            d.findChild<QComboBox*>(QStringLiteral("NyomtatokCB"))->setCurrentIndex(1);
            d.findChild<QSlider*>(QStringLiteral("RelShiftY"))->setValue(4);
            if (!ok)
                return int(QDialog::Rejected);
            // Ok is pressed through the dialog's handler, and its result is returned.
            options.Button1Click();
            return options.result();
        });
        run.start();
        QCOMPARE(run.messages.shown.size(), 1);
        QVERIFY(run.messages.shown.first().text.startsWith(kWelcome));
        // The welcome opens the options on page 1.
        QCOMPARE(page, 1);
        // Written at once and handed to the form printer, not only at the end of the run.
        QCOMPARE(iniValue(folder.paths(), QStringLiteral("DefaultPrinter"),
                          QStringLiteral("PrinterSetting")),
                 ok ? QStringLiteral("Lézer") : QString());
        QCOMPARE(
            iniValue(folder.paths(), QStringLiteral("RelShiftY"), QStringLiteral("PrinterSetting")),
            ok ? QStringLiteral("4") : QString());
        QCOMPARE(run.app.printer->PrinterIndex, ok ? 1 : 0);
        QVERIFY(run.form->close());
    }
    // The next start welcomes only while no printer is stored.
    Run run(folder.paths());
    run.start();
    // A second start welcomes and opens the options only if the first one stored no printer.
    QCOMPARE(run.messages.shown.size(), ok ? 0 : 1);
    QCOMPARE(run.dialogs.shown.contains(QStringLiteral("OptForm")), !ok);
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
