// The take-over of version-3 data at the main window's first activation: the question, the
// progress window, the closing message, and an old order file that cannot be read.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "legacy/dbv34convertform.h"
#include "legacy/v3takeover.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/recordingprintsystem.h"
#include "printing/batchprint.h"
#include "scriptedmessages.h"
#include "settings/inifile.h"
#include "store/tablestream.h"
#include "tempprogramfolder.h"
#include "v3installation.h"
#include "writelimits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Caption shared by every message box of the take-over. takeOverMessages uses it to pick those
// boxes out of all the boxes the scripted messages recorded, and the progress window's title is
// compared with it too.
const QString kCaption = QStringLiteral("Adatok konvertálása");

// One run of the program over a folder, as far as its first activation.
struct Run {
    // The four recording and scripted platform objects are declared before app, so they are built
    // first and app gets references to live objects. form is declared last, so it is destroyed
    // before app.
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem) {}
    // Builds the main window only here, so a test can register answers on dialogs first. The zero
    // pause must be set before FormActivate, after which the tests expect the whole take-over to
    // have run.
    void start()
    {
        form = std::make_unique<TMainForm>(app);
        form->v3TakeOver().setPauseMs(0);
        form->FormActivate();
    }
    // The boxes of the take-over, as "icon|text".
    QStringList takeOverMessages() const
    {
        QStringList texts;
        // Keeps the order in which the boxes were shown, so a comparison with a one-element list
        // also proves that no second take-over box appeared.
        for (const ScriptedMessages::Shown& s : messages.shown) {
            if (s.caption == kCaption)
                texts << QStringLiteral("%1|%2").arg(int(s.icon)).arg(s.text);
        }
        return texts;
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

// Builds the same "icon|text" form as takeOverMessages, with the icon as its integer value, so
// expected boxes compare as plain strings.
QString message(Messages::Icon icon, const QString& text)
{
    return QStringLiteral("%1|%2").arg(int(icon)).arg(text);
}

// Reads the table file afresh instead of asking the open table. -1 means the file is missing or
// does not load and 0 an existing empty table, so the two cases stay apart.
int rowsOnDisk(const QString& file)
{
    MemTable t;
    return TableStream::loadFile(t, file) ? t.totalRowCount() : -1;
}

} // namespace

class TestDBV34ConvertForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void promptWindow();
    void takeOverAtFirstActivation_data();
    void takeOverAtFirstActivation();
    void progressWindowShowsMaximumThenPosition();
    void unreadableOldOrderFile();
    void noOldOrderFileNoPrompt();
    void stoppedTakeOverThatCannotBeUndoneEndsTheProgram();
};

// Checks the question dialog on its own, without the main window: object names, texts and fonts,
// the unticked box, then its fixed and centred geometry and the result each button leaves.
void TestDBV34ConvertForm::promptWindow()
{
    TDBV34ConvertForm form;
    QCOMPARE(form.objectName(), QStringLiteral("TDBV34ConvertForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Régi adatok átkonvertálása új formátumra"));
    auto* label1 = form.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* label2 = form.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* image1 = form.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("CsakFelekKellCB"));
    auto* button1 = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* button2 = form.findChild<QPushButton*>(QStringLiteral("Button2"));
    // All six children must exist before any of them is dereferenced below.
    QVERIFY(label1 && label2 && image1 && box && button1 && button2);
    QCOMPARE(label1->text(), QStringLiteral("FIGYELEM!"));
    QVERIFY(label1->font().bold());
    QCOMPARE(label1->font().pointSize(), 10);
    QCOMPARE(label2->text(),
             QStringLiteral("Ön valószínűleg most indította először a program ezen új változatát "
                            "és rendelkezik \nmár adatokkal az előző Zorbatin programból. Ezen "
                            "adatokat, beállításokat a \nprogram átkonvertálja ebbe az új (4.0) "
                            "változatba, hogy a továbbiakban \nis használni tudja azokat.\n\n"
                            "Szeretné megtartani az előző változatban felvitt átutalók-jogosultak "
                            "és megbízás adatokat?"));
    QCOMPARE(label2->font().pointSize(), 10);
    QVERIFY(label2->wordWrap());
    QVERIFY(!image1->pixmap().isNull());
    QCOMPARE(box->text(), QStringLiteral("Csak az Átutalók és a Jogosultak adatait szeretném, a "
                                         "megbízások legyen üres"));
    QVERIFY(!box->isChecked());
    QCOMPARE(button1->text(), QStringLiteral("Igen, régi törzsadatok konvertálása"));
    QVERIFY(button1->font().bold());
    QCOMPARE(button2->text(), QStringLiteral("Nem, üres adatbázisokkal indulok."));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Fixed, at least its design size, centred, nothing cut off.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // 615 by 244 is the smallest size accepted. The layout checks then make sure the wrapped label
    // text and the buttons fit at the actual width.
    QVERIFY(form.width() >= 615 && form.height() >= 244);
    QVERIFY(form.width() >= form.layout()->minimumSize().width());
    QVERIFY(form.height() >= form.layout()->totalHeightForWidth(form.width()));
    // Centring is checked against the primary screen's available area, with one pixel of slack for
    // odd halves.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(form.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form.geometry().center().y() - screen.center().y()) <= 1);
    // Each button closes the window with its answer.
    QTest::mouseClick(button2, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Shown again because the first click closed it. result() then reflects the second answer
    // only.
    form.show();
    QTest::mouseClick(button1, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestDBV34ConvertForm::takeOverAtFirstActivation_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("partiesOnly");
    QTest::addColumn<int>("parties");
    QTest::addColumn<int>("orders");
    // Each row gives the dialog answer, whether the box gets ticked, and the party and order rows
    // expected afterwards. With Accepted, a ticked box drops only the orders: 5 parties and 0
    // orders.
    QTest::newRow("Igen") << int(QDialog::Accepted) << false << 5 << 3;
    QTest::newRow("Igen, CsakFelekKellCB ticked") << int(QDialog::Accepted) << true << 5 << 0;
    QTest::newRow("Nem") << int(QDialog::Rejected) << false << 0 << 0;
    // The box counts only with OK.
    QTest::newRow("Nem, box ticked") << int(QDialog::Rejected) << true << 0 << 0;
}

void TestDBV34ConvertForm::takeOverAtFirstActivation()
{
    QFETCH(int, answer);
    QFETCH(bool, partiesOnly);
    QFETCH(int, parties);
    QFETCH(int, orders);
    // Each row gets its own folder holding the version-3 installation. The old order file's bytes
    // are kept for comparing with its backup copy later.
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    const Paths& paths = folder.paths();
    const QByteArray adt = folder.readFile(QStringLiteral("MEGBIZAS.ADT"));
    {
        Run run(paths);
        // Answers the dialog by its object name. The handler ticks the box as the row asks and
        // refuses a dialog that already arrives ticked.
        run.dialogs.on(QStringLiteral("TDBV34ConvertForm"), [&](QDialog& d) {
            auto* box = d.findChild<QCheckBox*>(QStringLiteral("CsakFelekKellCB"));
            if (box->isChecked())
                return int(QDialog::Rejected); // each showing starts unticked
            box->setChecked(partiesOnly);
            return answer;
        });
        run.start();
        // The question is asked exactly once per first activation.
        QCOMPARE(run.dialogs.shown.count(QStringLiteral("TDBV34ConvertForm")), 1);
        // Even with Nem, the one box with the take-over caption is the information that the
        // conversion is done.
        QCOMPARE(run.takeOverMessages(),
                 QStringList{message(Messages::Icon::Information,
                                     QStringLiteral("A régi adatok átalakítása megtörtént."))});
        // The in-memory tables hold the expected rows, and the old order table has been closed
        // again.
        QCOMPARE(run.app.dm.MTable.recordCount(), orders);
        QCOMPARE(run.app.dm.Felek_MTable.recordCount(), parties);
        QVERIFY(!run.app.dm.MTable_V3.isOpen());
        // The record count comes after the take-over.
        QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:%1").arg(orders));
        // The progress window is hidden again once the take-over ends.
        QVERIFY(!run.form->v3TakeOver().progressForm().isVisible());
    }
    // Checked from the files after the Run is destroyed: the new tables have the rows, the old
    // order file is gone, and its bytes survive unchanged under DB_MENTES.
    QCOMPARE(rowsOnDisk(paths.OrderFile), orders);
    QCOMPARE(rowsOnDisk(paths.PartyFile), parties);
    QVERIFY(!QFile::exists(paths.V3OrderFile));
    QCOMPARE(folder.readFile(QStringLiteral("DB_MENTES/Zorbatin_Ver3.ADT")), adt);

    // The next start asks nothing, even when the tables stayed empty.
    Run next(paths);
    // A second Run over the same folder must show neither the question nor any box with the
    // take-over caption.
    next.start();
    QVERIFY(!next.dialogs.shown.contains(QStringLiteral("TDBV34ConvertForm")));
    QCOMPARE(next.takeOverMessages(), QStringList());
}

void TestDBV34ConvertForm::progressWindowShowsMaximumThenPosition()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    Run run(folder.paths());
    run.dialogs.on(QStringLiteral("TDBV34ConvertForm"),
                   [](QDialog&) { return int(QDialog::Accepted); });
    // The form is built by hand so the progress window can be reached and watched before
    // FormActivate starts the take-over.
    run.form = std::make_unique<TMainForm>(run.app);
    TNyomtProgressForm& progress = run.form->v3TakeOver().progressForm();
    // What the window shows each time the bar moves, once it has repainted.
    QStringList seen;
    // Collects the title and the upper text on every bar move. seen.first() then belongs to the
    // base-data phase and seen.last() to the orders phase.
    connect(progress.PBar(), &QProgressBar::valueChanged, &progress, [&] {
        // Shown before the bar first moves.
        if (progress.PBar()->value() > 0)
            QVERIFY(progress.isVisible());
        seen << progress.windowTitle() + QLatin1Char('|') + progress.DefPrnL()->text();
    });
    QStringList labels;
    // Records the lower label as each move finds it, skipping empty text and repeats, so the list
    // holds one entry per distinct label state.
    connect(progress.PBar(), &QProgressBar::valueChanged, &progress, [&] {
        const QString text = progress.StL()->text();
        if (!text.isEmpty() && (labels.isEmpty() || labels.last() != text))
            labels << text;
    });
    run.form->v3TakeOver().setPauseMs(0);
    run.form->FormActivate();

    // The label as each move finds it: the maximum first, then the position; the base data's
    // bar counts 7 and is full at the end, the orders' counts 3.
    QCOMPARE(labels,
             (QStringList{QStringLiteral("7 / 0"), QStringLiteral("7 / 1"), QStringLiteral("7 / 2"),
                          QStringLiteral("7 / 3"), QStringLiteral("7 / 4"), QStringLiteral("7 / 5"),
                          QStringLiteral("7 / 7"), QStringLiteral("3 / 0"), QStringLiteral("3 / 1"),
                          QStringLiteral("3 / 2")}));
    // The label lags the bar by one move, so its last state, 3 / 3, is read after the run rather
    // than from the list. 7 / 6 never shows because the base-data position goes from 5 straight to
    // 7.
    QCOMPARE(progress.StL()->text(), QStringLiteral("3 / 3"));
    QCOMPARE(seen.first(),
             kCaption +
                 QStringLiteral("|Most a régi törzsadadtok kerülnek át az új rendszerbe..."));
    QCOMPARE(seen.last(),
             kCaption + QStringLiteral("|Most a régi megbízások kerülnek át az új rendszerbe..."));
    // Hidden again after both phases.
    QVERIFY(!progress.isVisible());
}

void TestDBV34ConvertForm::unreadableOldOrderFile()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    // Overwrites the installation's old order file with bytes that do not load as an order table.
    QVERIFY(folder.writeFile(QStringLiteral("MEGBIZAS.ADT"), "TPF0\x01 damaged"));
    // Kept to prove that the settings file, legacy sections included, is never touched.
    const QByteArray settings = folder.readFile(QStringLiteral("zorbatin.INI"));
    const QString warning = message(
        Messages::Icon::Warning,
        QStringLiteral("A régi (3-as verziójú) megbízás-állomány (MEGBIZAS.ADT) nem olvasható, "
                       "ezért a régi megbízások átvétele most nem lehetséges. Az állomány "
                       "változatlanul megmarad."));
    // Said again at every start while both tables are empty.
    for (int start = 0; start < 2; ++start) {
        // Each pass builds a fresh Run, so its messages list holds only that start's boxes.
        Run run(folder.paths());
        run.start();
        // The question is not asked at all when the old orders cannot be read.
        QVERIFY(!run.dialogs.shown.contains(QStringLiteral("TDBV34ConvertForm")));
        QCOMPARE(run.takeOverMessages(), QStringList{warning});
        QCOMPARE(folder.readFile(QStringLiteral("MEGBIZAS.ADT")), QByteArray("TPF0\x01 damaged"));
        QCOMPARE(folder.readFile(QStringLiteral("zorbatin.INI")), settings);
        // No backup copy of either old file is made.
        QVERIFY(QDir(folder.paths().BackupFolder)
                    .entryList({QStringLiteral("Zorbatin_Ver3.*")}, QDir::Files)
                    .isEmpty());
        // The party table exists with no rows, rather than -1: the tables were made, but nothing
        // came over.
        QCOMPARE(rowsOnDisk(folder.paths().PartyFile), 0);
    }
}

void TestDBV34ConvertForm::noOldOrderFileNoPrompt()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    // Without the old order file there is nothing to offer, even though the settings still hold
    // the legacy sections.
    QVERIFY(QFile::remove(folder.paths().V3OrderFile));
    Run run(folder.paths());
    run.start();
    QVERIFY(!run.dialogs.shown.contains(QStringLiteral("TDBV34ConvertForm")));
    QCOMPARE(run.takeOverMessages(), QStringList());
    IniFile ini;
    QVERIFY(ini.load(folder.paths().SettingsFile));
    // The Atutalok section stays in place, so the settings are not tidied when no take-over runs.
    QVERIFY(ini.sections().contains(QStringLiteral("Atutalok")));
}

void TestDBV34ConvertForm::stoppedTakeOverThatCannotBeUndoneEndsTheProgram()
{
    TempProgramFolder folder;
    QVERIFY(v3::install(folder));
    {
        // A take-over killed after both tables were written, before the tidying began.
        TDM dm(folder.paths());
        // Builds both new tables and opens the old order table by hand, as the first activation
        // would.
        QVERIFY(dm.CreateOrderTable(nullptr) && dm.OpenOrderTable());
        QVERIFY(dm.CreatePartyTable(nullptr) && dm.OpenPartyTable());
        QVERIFY(dm.OpenV3OrderTable());
        V3TakeOver takeOver(folder.paths(), dm);
        // Runs each step of the full take-over in order and stops just before markTidying, leaving
        // the written tables and the marker as a killed run would.
        for (const V3TakeOver::Step& step : takeOver.steps(V3TakeOver::Choice::Everything)) {
            if (QLatin1String(step.name) == QLatin1String("markTidying"))
                break;
            QVERIFY2(step.run(nullptr), step.name);
        }
    }
    const int orders = rowsOnDisk(folder.paths().OrderFile);
    // Some orders were written, so the later check can show that they stay untouched.
    QVERIFY(orders > 0);
    {
        // The tables cannot be written now: the program must not let anyone work over them.
        FileSizeLimit limit(512);
        // The write limit lasts only for this block. It must be in force, or the test would not
        // show what happens when the undo cannot write.
        QVERIFY(limit.isActive());
        Run run(folder.paths());
        run.form = std::make_unique<TMainForm>(run.app);
        run.form->v3TakeOver().setPauseMs(0);
        // Shown before activation so the test can see that the window is closed afterwards.
        run.form->show();
        run.form->FormActivate();
        QVERIFY(!run.form->isVisible());
        // The LMDTipDlg1 dialog is not reached once the error is reported.
        QVERIFY(!run.dialogs.shown.contains(QStringLiteral("LMDTipDlg1")));
        const QStringList said = run.takeOverMessages();
        QCOMPARE(said.size(), 1);
        // A single box with the error icon whose text says the program exits. The whole text is
        // printed if the check fails.
        QVERIFY2(said.first().startsWith(QString::number(int(Messages::Icon::Error))) &&
                     said.first().contains(QStringLiteral("A program most kilép")),
                 qPrintable(said.first()));
    }
    // The marker stays and the orders on disk are unchanged, so a later start can still undo the
    // run.
    QVERIFY(QFile::exists(V3TakeOver::markerFile(folder.paths())));
    QCOMPARE(rowsOnDisk(folder.paths().OrderFile), orders);

    // Once the tables can be written, the next start undoes it and asks again.
    Run again(folder.paths());
    // Without the limit the undo succeeds: the question is asked again and the marker is removed.
    again.start();
    QVERIFY(again.dialogs.shown.contains(QStringLiteral("TDBV34ConvertForm")));
    QVERIFY(!QFile::exists(V3TakeOver::markerFile(folder.paths())));
}

QTEST_MAIN(TestDBV34ConvertForm)
#include "tst_dbv34convertform.moc"
