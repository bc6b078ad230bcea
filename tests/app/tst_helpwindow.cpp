// The help window: opened from a modal dialog it can be scrolled and closed while the dialog
// stays open, and it leaves the dialog's buttons in sight.

#include "entry/adatbeform.h"
#include "platform/dialogrunner.h"
#include "platform/qtdesktop.h"
#include "platform/windowplacement.h"
#include "scriptedmessages.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "tempprogramfolder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

namespace {

// Page name used twice: initTestCase writes it under the help folder, and Caller's "Súgó" button
// asks the desktop to show it.
const QString kTopic = QStringLiteral("ujmegbizas.html");

// Scans every top-level widget for the object name "HelpWindow" and returns the first match, or
// null when no help window has been made yet, so the caller's QVERIFY fails instead of
// dereferencing null.
QWidget* helpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("HelpWindow"))
            return w;
    }
    return nullptr;
}

// A click as the window system delivers it, so that a window blocked by a modal dialog does
// not get it.
void clickIn(QWidget* window, QWidget* target, QPoint at)
{
    // The point is mapped from the target's coordinates into the window's, then sent to the
    // window's QWindow rather than to the widget.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, at));
}

// A dialog with its buttons in the bottom row, the last of them "Súgó".
class Caller final : public QDialog {
public:
    // The lambda keeps a reference to desktop, so the desktop must outlive the dialog; in
    // usableFromModalDialog it is declared before the dialog's owner and is therefore destroyed
    // after it.
    explicit Caller(Desktop& desktop)
    {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        for (const char* text : {"OK", "Mégsem", "Súgó"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(text), this));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QPlainTextEdit(this));
        layout->addLayout(buttons);
        // The help button is taken as the last of the dialog's buttons, which the loop above
        // creates last; usableFromModalDialog picks it out the same way.
        connect(findChildren<QPushButton*>().last(), &QPushButton::clicked, this,
                [&desktop] { desktop.showHelpTopic(kTopic); });
    }
};

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void placeBesideCaller_data();
    void placeBesideCaller();
    void usableFromModalDialog_data();
    void usableFromModalDialog();

private:
    // One temporary program folder shared by every test function; initTestCase fills in its help
    // page before any of them runs.
    TempProgramFolder m_folder;
};

void TestHelpWindow::initTestCase()
{
    QString page = QStringLiteral("<html><body><h1>Új megbízás</h1>");
    // Two hundred paragraphs make the page taller than the help window, so its vertical scroll bar
    // has room to move when usableFromModalDialog clicks it.
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("<p>Bekezdés %1</p>").arg(i);
    QVERIFY(m_folder.writeFile(QStringLiteral("help/") + kTopic, page.toUtf8()));
}

void TestHelpWindow::placeBesideCaller_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("caller");
    QTest::addColumn<QRect>("buttons");
    QTest::addColumn<QRect>("expected");
    // Each row's expected rectangle follows from wanted size 720 x 560 and minimum 360 x 260. In
    // the first row the caller ends at x 1371 (549 + 822), so the window starts 4 px further at
    // 1375 and shrinks to the 545 px left before 1920, still above the 360 minimum, at the
    // caller's top of 310.
    const QRect fullHd(0, 0, 1920, 1080);
    const QRect xga(0, 0, 1024, 768);
    const QRect order(549, 310, 822, 460);
    const QRect orderButtons(1100, 730, 260, 28);
    // Wanted 720 x 560, at least 360 x 260.
    QTest::newRow("room on the right")
        << fullHd << order << orderButtons << QRect(1375, 310, 545, 560);
    // Moved 500 px right, the caller ends at 1871 and leaves 45 px on the right, under the
    // minimum; on the left the full 720 width fits and ends at 1045, 4 px before the caller's x of
    // 1049.
    QTest::newRow("room on the left only")
        << fullHd << order.translated(500, 0) << orderButtons.translated(500, 0)
        << QRect(325, 310, 720, 560);
    // On 1024 px both sides leave 97 px, so the window goes above the buttons: top of the screen,
    // 560 high, ending before the buttons' top at 574.
    QTest::newRow("no room beside: above the buttons")
        << xga << QRect(101, 154, 822, 460) << QRect(650, 574, 260, 28) << QRect(101, 0, 720, 560);
    // With the buttons near the top (bottom edge at 38), the window sits below them and is pushed
    // to the screen's bottom: 208 + 560 = 768.
    QTest::newRow("buttons at the top: below them")
        << xga << QRect(101, 0, 822, 460) << QRect(650, 10, 260, 28) << QRect(101, 208, 720, 560);
    // Only 480 px lie above the buttons, so the height becomes 476, keeping a 4 px gap, which is
    // still over the 260 minimum; the caller's x of -11 is clamped to the screen's left edge at 0.
    QTest::newRow("small screen: shrunk to the space above the buttons")
        << QRect(0, 0, 800, 600) << QRect(-11, 80, 822, 440) << QRect(500, 480, 300, 30)
        << QRect(0, 0, 720, 476);
    // The first row shifted by 1920: the result shifts by the same amount (1375 + 1920 = 3295), so
    // placement is relative to the screen's origin.
    QTest::newRow("screen not at the origin")
        << fullHd.translated(1920, 0) << order.translated(1920, 0)
        << orderButtons.translated(1920, 0) << QRect(3295, 310, 545, 560);
}

void TestHelpWindow::placeBesideCaller()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, caller);
    QFETCH(QRect, buttons);
    QFETCH(QRect, expected);
    // Beyond the exact rectangle, every row must also lie wholly on the screen and must not
    // overlap the button row.
    const QRect placed = placeBeside(screen, caller, buttons, QSize(720, 560), QSize(360, 260));
    QCOMPARE(placed, expected);
    QVERIFY(screen.contains(placed));
    QVERIFY(!placed.intersects(buttons));
}

void TestHelpWindow::usableFromModalDialog_data()
{
    QTest::addColumn<bool>("newOrderDialog");
    QTest::addColumn<QRect>("callerGeometry"); // null: where the dialog places itself
    QTest::addColumn<bool>("helpOpenBefore");
    QTest::newRow("new-order dialog") << true << QRect() << false;
    QTest::newRow("new-order dialog, help opened from the main window before")
        << true << QRect() << true;
    QTest::newRow("small dialog at the left") << false << QRect(0, 40, 300, 200) << false;
    QTest::newRow("wide dialog") << false << QRect(40, 60, 720, 480) << false;
}

void TestHelpWindow::usableFromModalDialog()
{
    QFETCH(bool, newOrderDialog);
    QFETCH(QRect, callerGeometry);
    QFETCH(bool, helpOpenBefore);

    // The desktop reads help from the folder where initTestCase wrote the page.
    QtDesktop desktop(m_folder.paths().HelpFolder);
    // An empty topic opens the help window before any dialog exists; this row checks that an
    // already open help window still becomes usable once the modal dialog calls it.
    if (helpOpenBefore)
        desktop.showHelpTopic(QString());
    Settings settings;
    TDM dm(m_folder.paths());
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    // Holds either the real new-order dialog or the small Caller, both handled through QDialog.
    std::unique_ptr<QDialog> caller;
    if (newOrderDialog)
        caller = std::make_unique<TAdatBeForm>(m_folder.paths(), settings, dm, messages, desktop,
                                               dialogs);
    else
        caller = std::make_unique<Caller>(desktop);
    if (!callerGeometry.isNull())
        caller->setGeometry(callerGeometry);
    // As exec() shows it, without waiting in its loop.
    caller->setWindowModality(Qt::ApplicationModal);
    caller->show();
    QVERIFY(QTest::qWaitForWindowExposed(caller.get()));
    // With the caller as the active modal widget, the window system would block clicks into other
    // windows unless the help window is exempt from modality.
    QCOMPARE(QApplication::activeModalWidget(), caller.get());

    // The new-order dialog's help button is found by its object name, while Caller's is its last
    // button.
    QPushButton* sugo = newOrderDialog ? caller->findChild<QPushButton*>(QStringLiteral("Sugo"))
                                       : caller->findChildren<QPushButton*>().last();
    clickIn(caller.get(), sugo, sugo->rect().center());
    QWidget* help = helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));

    // On the screen, clear of every button of the dialog.
    QVERIFY(caller->screen()->availableGeometry().contains(help->frameGeometry()));
    for (QPushButton* b : caller->findChildren<QPushButton*>()) {
        // Only buttons shown in the dialog's own window count; buttons inside hidden or separate
        // windows are skipped.
        if (b->isVisible() && b->window() == caller.get())
            QVERIFY2(
                !help->frameGeometry().intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())),
                qPrintable(b->text()));
    }

    // It takes the mouse while the dialog is open: its page scrolls and "Bezár" closes it.
    QScrollBar* bar = help->findChild<QTextBrowser*>()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // The click lands one bar-width plus 4 px above the bar's bottom. When the down arrow is as
    // tall as the bar is wide, that point is on the track just above the arrow, and the click
    // pages the view down from 0.
    clickIn(help, bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
    QVERIFY(bar->value() > 0);
    QPushButton* close = nullptr;
    // The close button is found by caption; if several matched, the last one would be used.
    for (QPushButton* b : help->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Bezár"))
            close = b;
    }
    QVERIFY(close);
    clickIn(help, close, close->rect().center());
    QVERIFY(!help->isVisible());
    QVERIFY(caller->isVisible());
    // Closing the help window leaves the dialog open and still the active modal widget.
    QCOMPARE(QApplication::activeModalWidget(), caller.get());
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
