// Every window of the program at the size it opens with: no caption is shown cut.

#include "app/formsreminder.h"
#include "app/mainform.h"
#include "app/tipdialog.h"
#include "app/zorbatin.h"
#include "entry/jogcimkodform.h"
#include "entry/kozlemegadform.h"
#include "exchange/painnotesdialog.h"
#include "info/aboutform.h"
#include "info/sysinfoform.h"
#include "legacy/dbv34convertform.h"
#include "options/alapadatbeform.h"
#include "options/optform.h"
#include "options/optkodmegadasform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/fontchooser.h"
#include "platform/recordingprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/nyomtkepform.h"
#include "printing/preview.h"
#include "printing/printorcollect.h"
#include "printing/testpage.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One run of the program over a temporary folder: the context and its main window.
struct Run {
    // The context takes these fakes by reference, and members are built in declaration order, so
    // they are declared before app, which is built last from them.
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        // The tip dialog is accepted whenever the program runs it, so start-up goes on without a
        // user.
        dialogs.on(QStringLiteral("LMDTipDlg1"), [](QDialog&) { return int(QDialog::Accepted); });
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app;
};

// One line for each cut caption: widget class, object name, text, then the size it has and the
// size it needs, e.g. "QLabel info \"Név\": 40x16, needs 52x16".
QString describe(const QWidget& w, const QString& text, const QSize& has, const QSize& needs)
{
    return QStringLiteral("%1 %2 \"%3\": %4x%5, needs %6x%7")
        .arg(QLatin1String(w.metaObject()->className()), w.objectName(), text)
        .arg(has.width())
        .arg(has.height())
        .arg(needs.width())
        .arg(needs.height());
}

// The room a push button's text and icon need inside its frame, and the room it has there.
QString cutButton(const QPushButton& b)
{
    // The option is filled as the style would paint this button, so subElementRect gives the
    // contents rectangle left inside its frame and padding.
    QStyleOptionButton option;
    option.initFrom(&b);
    option.rect = b.rect();
    option.text = b.text();
    option.icon = b.icon();
    option.iconSize = b.iconSize();
    const QRect room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &b);
    // The text is measured with the mnemonic shown, so "&OK" counts as "OK"; an icon adds its
    // width plus 4 pixels between icon and text.
    QSize needs = b.fontMetrics().size(Qt::TextShowMnemonic, b.text());
    if (!b.icon().isNull())
        needs.rwidth() += b.iconSize().width() + 4;
    // An empty string means the button is not cut.
    if (room.width() >= needs.width() && room.height() >= needs.height())
        return {};
    return describe(b, b.text(), room.size(), needs);
}

// Every visible caption of window that has less room than its text needs.
QStringList cutCaptions(const QWidget& window)
{
    QStringList cut;
    // findChildren searches recursively, so widgets nested in group boxes and tab pages are
    // included too.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Hidden widgets, such as those on tab pages not shown, are skipped here; they are checked
        // when their page is current.
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            // A wrapping label is cut when it is lower than its lines at its width.
            const QSize needs = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                                  : label->minimumSizeHint();
            // A wrapping label needs width 0, so only its height can fail; any other label must
            // meet its minimum size hint in both directions.
            if (label->width() < needs.width() || label->height() < needs.height())
                cut << describe(*label, label->text(), label->size(), needs);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            const QString c = cutButton(*button);
            if (!c.isEmpty())
                cut << c;
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // Check boxes and radio buttons both derive from QAbstractButton, which the
            // qobject_cast tests above have just confirmed.
            auto* box = static_cast<QAbstractButton*>(w);
            const QSize needs = box->sizeHint();
            // The width is checked against the whole size hint, indicator and text, but the height
            // only against the text's own height.
            if (box->width() < needs.width() ||
                box->height() < box->fontMetrics().size(Qt::TextShowMnemonic, box->text()).height())
                cut << describe(*box, box->text(), box->size(), needs);
        }
    }
    return cut;
}

// Shows window as it opens and checks it on every page of its tab widgets.
QStringList cutCaptionsOnEveryPage(QWidget& window)
{
    // The window is shown first so that its layouts give each widget its real size.
    window.show();
    // A window that is never exposed gives one line for itself instead of its captions.
    if (!QTest::qWaitForWindowExposed(&window))
        return {QStringLiteral("%1 not shown").arg(window.objectName())};
    QCoreApplication::processEvents(); // the layouts take the texts set while showing
    QStringList cut = cutCaptions(window);
    // Each page of each visible tab widget adds the whole window's cut captions, so a caption
    // outside the tabs repeats once per page until removeDuplicates.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            cut << cutCaptions(window);
        }
        // The page that was current is put back, so the window is left as it opened for the next
        // tab widget.
        tabs->setCurrentIndex(was);
    }
    window.hide();
    cut.removeDuplicates();
    // Each line is prefixed with the window's object name, so the report tells which window is
    // cut.
    for (QString& c : cut)
        c.prepend(window.objectName() + QStringLiteral(": "));
    return cut;
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindowShowsItsCaptionsWhole();
};

void TestCaptions::everyWindowShowsItsCaptionsWhole()
{
    // The temporary folder holds the settings and tables for this run and nothing else.
    TempProgramFolder folder;
    Run run(folder.paths());
    ScriptedFileDialogs files;
    TMainForm main(run.app);
    // FormActivate runs the start-up work, after which the dialogs the main window keeps exist as
    // its children.
    main.FormActivate();

    // The windows the program makes at start: the main window and the dialogs it keeps.
    QList<QWidget*> windows{&main};
    for (QDialog* d : main.findChildren<QDialog*>())
        windows << d;
    main.optionsDialog().open(0);

    // The windows made when they are needed.
    std::vector<std::unique_ptr<QWidget>> made;
    // The windows made on demand are owned here and are destroyed when the test ends.
    made.push_back(std::make_unique<TPrnUzenetForm>());
    made.push_back(std::make_unique<TMentesHaKellForm>());
    made.push_back(std::make_unique<TPF1CVenniForm>(run.desktop));
    made.push_back(std::make_unique<TTipDialog>());
    made.push_back(std::make_unique<TAboutForm>(QStringLiteral("9.9.9")));
    made.push_back(std::make_unique<TSysInfoForm>());
    made.push_back(std::make_unique<TOptKodmegadasForm>());
    made.push_back(std::make_unique<TAlapadatbeForm>(QString(), run.messages));
    made.push_back(std::make_unique<TJogcimkodForm>(QString()));
    made.push_back(std::make_unique<TKozlemegadForm>());
    made.push_back(std::make_unique<TNyomtProgressForm>());
    made.push_back(std::make_unique<TDBV34ConvertForm>());
    made.push_back(
        std::make_unique<PainNotesDialog>(QStringLiteral("Megjegyzések"), QList<PainNote>{}));
    made.push_back(std::make_unique<PrintFontDialog>(QFont()));
    // The print preview window is checked over a preview of the test page with default options.
    made.push_back(std::make_unique<TNyomtKepForm>(
        PreviewOfTestPage(*run.app.printer, TestPageOptions{}, run.app.settings), files,
        run.messages));
    for (const auto& w : made)
        windows << w.get();

    QStringList cut;
    for (QWidget* w : windows)
        cut << cutCaptionsOnEveryPage(*w);
    // The list is written to the log as well as handed to QVERIFY2.
    if (!cut.isEmpty())
        qWarning().noquote() << cut.join(QLatin1Char('\n'));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
