// The main window's batch printing from the collector: its menu item, side-panel link and
// icon, and a run during which no other command starts and the window does not close.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "printing/batchprint.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include "watchingprintsystem.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

using Op = RecordingPrintSystem::Op;

namespace {

// Caption of the batch item, also used by batchItem to find it.
const QString kBatch = QStringLiteral("Csoportos nyomtatás a Gyűjtőből");

// One run of the program over a folder with the recording printer stored.
struct Run {
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, system) {}

    // Writes settings that name the recording printer and suppress the tip and the close question,
    // then builds and activates the window; returns true only when start-up showed no message.
    bool start(const TempProgramFolder& folder)
    {
        if (!folder.writeFile(QStringLiteral("zorbatin.INI"),
                              "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"
                              "[Main]\r\nNapTippje=0\r\nQuestionOnX=0\r\n"))
            return false;
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
        // Both waits of the batch printer are set to zero, so the run does not pause.
        form->batchPrint().setWaits(0, 0);
        return messages.shown.isEmpty();
    }

    void collect(int count)
    {
        for (int i = 0; i < count; ++i) {
            TOrderRecord order;
            order.Atut_Nev = QStringLiteral("Megbízó %1").arg(i + 1);
            order.AtutTipus = 1;
            int counter = 1;
            QVERIFY(app.dm.AppendCurrentOrder(order, counter));
        }
    }

    QAction* batchItem() const
    {
        for (QAction* a : form->findChildren<QAction*>()) {
            if (a->text() == kBatch)
                return a;
        }
        return nullptr;
    }

    // Number of print jobs begun, counted from the recorder's Begin calls.
    int jobsBegun() const { return int(system.recorder.callsOf(Op::Begin).size()); }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    WatchingPrintSystem system;
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

} // namespace

class TestMainBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waysIn_data();
    void waysIn();
    void nothingElseStartsWhileTheJobIsOpen();
};

void TestMainBatch::waysIn_data()
{
    QTest::addColumn<QString>("control"); // empty: the menu item
    QTest::newRow("menu item") << QString();
    QTest::newRow("side-panel link") << QStringLiteral("LabelL7");
    QTest::newRow("its icon") << QStringLiteral("Image7");
}

void TestMainBatch::waysIn()
{
    QFETCH(QString, control);
    TempProgramFolder folder;
    Run run(folder.paths());
    QVERIFY(run.start(folder));
    QAction* item = run.batchItem();
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    if (control.isEmpty()) {
        item->trigger();
    } else {
        QWidget* widget = run.form->findChild<QWidget*>(control);
        QVERIFY(widget);
        QVERIFY(widget->isEnabled());
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // With an empty collector each way in ends with exactly the one "nothing to print" message.
    QCOMPARE(run.messages.shown.size(), 1);
    QCOMPARE(run.messages.shown.first().text,
             QStringLiteral("A Gyűjtő üres, így nincs mit nyomtatni!"));
}

void TestMainBatch::nothingElseStartsWhileTheJobIsOpen()
{
    TempProgramFolder folder;
    Run run(folder.paths());
    QVERIFY(run.start(folder));
    run.collect(4);
    TMainForm& form = *run.form;
    run.messages.expect(QStringLiteral("A gyűjtő 4 nyomtatványt tartalmaz."), Messages::Yes);
    run.messages.expect(QStringLiteral("A lap(ok) nyomtatása hiba nélkül"), Messages::Yes);

    bool tried = false;
    qsizetype boxesBefore = 0;
    // The hook runs inside the first text call of the job, while the job is open; the tried flag
    // keeps it from running again on later text calls.
    run.system.onCall = [&](const RecordingPrintSystem::Call& call) {
        if (call.op != Op::Text || tried)
            return;
        tried = true;
        // Messages shown so far are counted, so what appears after the attempts can be compared.
        boxesBefore = run.messages.shown.size();
        // The user turns to the main window while the sheets are being drawn.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F5);                     // new order
        QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier); // options and their test page
        for (const char* control : {"LabelL1", "Image2", "LabelL7", "Image7"})
            QTest::mouseClick(form.findChild<QWidget*>(QLatin1String(control)), Qt::LeftButton);
        run.batchItem()->trigger();
        // The window refuses to close while the job runs.
        QVERIFY(!form.close());
    };
    form.CsoportosnyomtatsaGyjtbl1Click();

    QVERIFY(tried);
    // None of the attempts opened a dialog.
    QCOMPARE(run.dialogs.shown, QStringList());
    QCOMPARE(run.messages.shown.size(), boxesBefore + 1); // only the confirmation followed
    // Exactly one job was begun and ended, so triggering the batch item again started nothing.
    QCOMPARE(run.jobsBegun(), 1);
    QCOMPARE(run.system.recorder.callsOf(Op::End).size(), 1);
    QVERIFY(form.isVisible());
    QCOMPARE(run.messages.unansweredScripts(), 0);

    // Afterwards the commands are there again.
    QVERIFY(form.menuBar()->isEnabled());
    QVERIFY(form.centralWidget()->isEnabled());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F5);
    // Once the job is over, F5 opens the new-order dialog again.
    QCOMPARE(run.dialogs.shown, QStringList{QStringLiteral("TAdatBeForm")});
}

QTEST_MAIN(TestMainBatch)
#include "tst_mainbatch.moc"
