// The system information window and the about box: their lines, and how the main window fills
// and shows them.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "info/sysinfo.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/recordingprintsystem.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <ctime>

namespace {

// Fixed facts, so the lines do not depend on the machine running the test; unknownValues changes
// one or two of them per row.
SystemFacts knownFacts()
{
    SystemFacts f;
    f.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    f.majorVersion = 6;
    f.minorVersion = 1;
    f.build = QStringLiteral("6.1.0-28-amd64");
    f.servicePack = QStringLiteral("#1 SMP PREEMPT_DYNAMIC");
    f.processorName = QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
    f.processorCount = 8;
    f.physicalMemory = quint64(16) * 1024 * 1024 * 1024; // 16 GiB: 16777 "MByte"
    f.memoryFreePercent = 37;
    f.screenWidth = 1920;
    f.screenHeight = 1080;
    f.colourDepth = 24;
    f.computerName = QStringLiteral("iroda-pc");
    f.userName = QStringLiteral("kovacs");
    f.hostAddress = QStringLiteral("192.168.1.20");
    return f;
}

// The four doubles are declared before app and built first. app is constructed with them, and form
// is created last from app.
struct Run {
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        // Any LMDTipDlg1 dialog shown while the window activates is accepted at once, so
        // FormActivate does not wait on it.
        dialogs.on(QStringLiteral("LMDTipDlg1"), [](QDialog&) { return int(QDialog::Accepted); });
        // Installed before the form is created, so every information window built from it uses
        // knownFacts.
        app.systemFacts = knownFacts;
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

// Returns the first action under window whose text equals caption exactly, or nullptr, which each
// caller checks.
QAction* menuItem(const QWidget& window, const QString& caption)
{
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

} // namespace

class TestInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void collectorLines();
    void unknownValues_data();
    void unknownValues();
    void colourDepths_data();
    void colourDepths();
    void systemInformationFromTheMainWindow_data();
    void systemInformationFromTheMainWindow();
    void aboutBox();
};

// The window shows the file time in local time, so the zone is fixed before any test.
void TestInfo::initTestCase()
{
    // The last save is shown in local time: a summer moment in a zone with summer time.
    qputenv("TZ", "Europe/Budapest");
    tzset();
}

void TestInfo::collectorLines()
{
    // Nine lines in a fixed order; 24 bits gives the colour name checked in colourDepths.
    QCOMPARE(
        TSysINFO(knownFacts()).lines(),
        (QStringList{
            QStringLiteral("Operációs rendszer: Debian GNU/Linux 12 (bookworm)  6.1"),
            QStringLiteral("                      -Build: 6.1.0-28-amd64 ; #1 SMP PREEMPT_DYNAMIC"),
            QStringLiteral("Pocesszor típusa:     Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz  -  8 "
                           "processzor"),
            QStringLiteral("   Fizikai memória:     16777MByte  (Szabad:37%)"),
            QStringLiteral("Képfelbontás:           1920x1080 / 16M szín (HiColor) "),
            QStringLiteral("Számitógép neve:     iroda-pc"),
            QStringLiteral("Aktuális felhasználó: kovacs"),
            QStringLiteral("Gép IP címe:            192.168.1.20"),
            QStringLiteral("Alkalmazás neve:     Zorbatin"),
        }));
}

void TestInfo::unknownValues_data()
{
    QTest::addColumn<SystemFacts>("facts");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    // Each row starts again from knownFacts, and line is the index among the nine lines.
    SystemFacts f = knownFacts();
    // A major version of 0 drops the version numbers after the name.
    f.majorVersion = 0; // no version numbers follow the name
    QTest::newRow("version 0") << f << 0
                               << QStringLiteral(
                                      "Operációs rendszer: Debian GNU/Linux 12 (bookworm)");
    f = knownFacts();
    f.processorName.clear();
    f.processorCount = 0;
    QTest::newRow("processor") << f << 2
                               << QStringLiteral(
                                      "Pocesszor típusa:     [Ismeretlen]  -  [Ismeretlen] "
                                      "processzor");
    f = knownFacts();
    f.physicalMemory = 0;
    QTest::newRow("memory") << f << 3 << QStringLiteral("   Fizikai memória:     [Ismeretlen]");
    f = knownFacts();
    f.memoryFreePercent = -1;
    QTest::newRow("free memory")
        << f << 3 << QStringLiteral("   Fizikai memória:     16777MByte  (Szabad:[Ismeretlen])");
    f = knownFacts();
    f.screenWidth = 0;
    QTest::newRow("no screen") << f << 4 << QStringLiteral("Képfelbontás:           [Ismeretlen]");
    f = knownFacts();
    // An absent value shows as unknown.
    f.computerName.reset();
    QTest::newRow("computer") << f << 5 << QStringLiteral("Számitógép neve:     [Ismeretlen]");
    f = knownFacts();
    f.userName.reset();
    QTest::newRow("user") << f << 6 << QStringLiteral("Aktuális felhasználó: [Ismeretlen]");
    f = knownFacts();
    f.hostAddress.reset();
    QTest::newRow("host name unreadable")
        << f << 7 << QStringLiteral("Gép IP címe:            [Ismeretlen]");
    // An empty but present address gives an empty value, not the unknown mark, unlike the reset
    // above.
    f.hostAddress = QString();
    QTest::newRow("host name unresolved") << f << 7 << QStringLiteral("Gép IP címe:            ");
}

void TestInfo::unknownValues()
{
    QFETCH(SystemFacts, facts);
    QFETCH(int, line);
    QFETCH(QString, expected);
    const QStringList lines = TSysINFO(facts).lines();
    // The count stays nine however many values are unknown.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(line), expected);
}

void TestInfo::colourDepths_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("name");
    QTest::newRow("4") << 4 << QStringLiteral("16 szín");
    QTest::newRow("8") << 8 << QStringLiteral("256 szín");
    QTest::newRow("16") << 16 << QStringLiteral("65536 szín");
    QTest::newRow("24") << 24 << QStringLiteral("16M szín (HiColor)");
    QTest::newRow("32") << 32 << QStringLiteral("TRUE color");
    // 15 bits is not in the table of depths and is shown as unknown.
    QTest::newRow("15") << 15 << QStringLiteral("Ismeretlen");
}

void TestInfo::colourDepths()
{
    QFETCH(int, bits);
    QFETCH(QString, name);
    QCOMPARE(colourDepthName(bits), name);
}

void TestInfo::systemInformationFromTheMainWindow_data()
{
    QTest::addColumn<int>("orders");
    // The order file's modification time in local time, or the no-data text for an empty table.
    QTest::addColumn<QString>("lastSave");
    QTest::addColumn<bool>("fromSidePanel");
    QTest::newRow("empty table, menu") << 0 << QStringLiteral("Nincs adat") << false;
    QTest::newRow("two orders, side panel") << 2 << QStringLiteral("2026.07.15 14:30:05") << true;
}

void TestInfo::systemInformationFromTheMainWindow()
{
    QFETCH(int, orders);
    QFETCH(QString, lastSave);
    QFETCH(bool, fromSidePanel);

    TempProgramFolder folder;
    Run run(folder.paths());
    // Each appendRecord with no values adds an empty order row.
    for (int i = 0; i < orders; ++i)
        QVERIFY(run.app.dm.MTable.appendRecord({}));
    QVERIFY(run.app.dm.SaveOrderTable());
    QFile file(folder.paths().OrderFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A local 14:30:05, which the window shows as it is. With no orders the file time is still set
    // but is not shown.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 7, 15), QTime(14, 30, 5)),
                             QFileDevice::FileModificationTime));
    file.close();

    QStringList text;
    // The memo text is read before the handler returns. The checks sit in an inner void lambda
    // because QCOMPARE and QVERIFY return from the function they are in, and this handler must
    // return an int.
    run.dialogs.on(QStringLiteral("TSysInfoForm"), [&](QDialog& d) {
        text = d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(u'\n');
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("Állomány és rendszerinformációk"));
            QVERIFY(d.windowFlags().testFlag(Qt::Tool));
            QCOMPARE(d.size(), QSize(402, 331));
            QVERIFY(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->isReadOnly());
            QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("Ok"))->text(), QStringLiteral("Ok"));
        }();
        return int(QDialog::Accepted);
    });
    // The window opens either from the side panel's LabelL5 or from the menu item; both must be
    // enabled.
    if (fromSidePanel) {
        QWidget* link = run.form->findChild<QWidget*>(QStringLiteral("LabelL5"));
        QVERIFY(link && link->isEnabled());
        QTest::mouseClick(link, Qt::LeftButton);
    } else {
        QAction* item = menuItem(*run.form, QStringLiteral("Rendszerinformáció"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
    }
    QCOMPARE(run.dialogs.shown.count(QStringLiteral("TSysInfoForm")), 1);
    // Five lines of file data come first (record count, last save, a blank line, the version, a
    // blank line), then the system lines exactly as TSysINFO gives them.
    QCOMPARE(text.mid(0, 5),
             (QStringList{QStringLiteral("Összes rekord az adatbázisban: %1").arg(orders),
                          QStringLiteral("Utolsó új megbízás mentése     : ") + lastSave, QString(),
                          QStringLiteral("Az Zorbatin ezen változatának száma:  4.1"), QString()}));
    QCOMPARE(text.mid(5), TSysINFO(knownFacts()).lines());
}

void TestInfo::aboutBox()
{
    TempProgramFolder folder;
    Run run(folder.paths());
    // Set only at the end of the inner lambda. Any failed check returns early and leaves it false,
    // which the check after the trigger catches.
    bool checked = false;
    run.dialogs.on(QStringLiteral("TAboutForm"), [&](QDialog& d) {
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("Névjegy"));
            QVERIFY(d.minimumSize() == d.maximumSize()); // fixed
            QVERIFY(d.width() >= 458 && d.height() >= 367);
            QStringList texts;
            for (const QLabel* l : d.findChildren<QLabel*>())
                texts << l->text();
            // Each text must be the whole text of some label.
            for (const char* wanted :
                 {"Zorbatin", "Banki átutatlás készítő, nyilvántartó", "Változat:", "4.1"})
                QVERIFY2(texts.contains(QString::fromUtf8(wanted)), wanted);
            const QLabel* icon = d.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
            QVERIFY(!icon->pixmap().isNull());
            QVERIFY(d.findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
            checked = true;
        }();
        return int(QDialog::Accepted);
    });
    QAction* item = menuItem(*run.form, QStringLiteral("Névjegy..."));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QVERIFY(checked);
}

// QTEST_MAIN builds the application object the widgets need, then runs the slots.
QTEST_MAIN(TestInfo)
#include "tst_info.moc"
