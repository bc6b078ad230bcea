/*
 * The program's main window: building it prepares the data folders, finishes a restore left
 * half-done, loads the settings and can start reading the two tables on a second thread. It then
 * lays out a menu, a side panel of links and a three-panel status bar. The first paint queues
 * FormActivate, which reports the restore, opens or creates the tables, shows the record count and
 * only then makes the dialogs and flows (createWindows). Menu items and side links lead to
 * handlers that run those dialogs through m_app.dialogs and refresh the record count afterwards.
 * Closing asks first, waits for any reading still running, closes the tables and saves the
 * settings.
 */
#include "app/mainform.h"

#include "app/formsreminder.h"
#include "app/linklabel.h"
#include "app/tipdialog.h"
#include "app/weblinks.h"
#include "app/zorbatin.h"
#include "browse/keresform.h"
#include "browse/registry.h"
#include "browse/tallozform.h"
#include "entry/adatbeform.h"
#include "exchange/adatimportform.h"
#include "exchange/backup.h"
#include "exchange/backupflow.h"
#include "exchange/exportfile.h"
#include "exchange/import.h"
#include "exchange/painexportflow.h"
#include "exchange/restore.h"
#include "info/aboutform.h"
#include "info/sysinfo.h"
#include "info/sysinfoform.h"
#include "legacy/dbv34convertform.h"
#include "options/optform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "platform/programicon.h"
#include "platform/safefile.h"
#include "platform/windowplacement.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/nyomtkepform.h"
#include "printing/preview.h"
#include "printing/printorcollect.h"
#include "printing/statement.h"
#include "printing/testpage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <future>

namespace {

// Used as the start of the window title and as the caption of the printer welcome message.
const QString kCaption = QStringLiteral("Zorbatin");

// The light-blue gradient behind the side panel's links.
class SidePanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget on every paint, so the panel has no transparent parts and needs no
    // background of its own.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient runs from the top edge to the current height, so it stretches to fit when
        // the window is resized.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xEA, 0xF3, 0xFF));
        g.setColorAt(1, QColor(0x9C, 0xC4, 0xF0));
        p.fillRect(rect(), g);
    }
};

// With ZORBATIN_STARTUP_MARKS set, a line on standard output when the start-up reaches a
// point the user sees: bench/compare_startup.sh times the start-up with these.
void markStartUp(const char* what)
{
    // Read only on the first call; setting the variable later in the run has no effect.
    static const bool marks = qEnvironmentVariableIsSet("ZORBATIN_STARTUP_MARKS");
    if (!marks)
        return;
    std::printf("zorbatin: %s\n", what);
    // Flushed at once, so the line is seen at the moment it is written even when standard output
    // is a pipe and would otherwise be buffered.
    std::fflush(stdout);
}

} // namespace

// Returns the text after the first '|', or the whole hint when it has none. For example, "|Kilépés
// a programból" gives "Kilépés a programból", "a|b|c" gives "b|c", and a hint with no bar is shown
// as it is.
QString longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// Builds the window without showing it, so no background reading of the tables is started.
TMainForm::TMainForm(Zorbatin& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    build(false);
}

// Builds a top-level window that is shown while it is still being built, with the tables read on a
// second thread in the meantime.
TMainForm::TMainForm(Zorbatin& app, ShowAtOnce) : QMainWindow(nullptr), m_app(app)
{
    build(true);
}

// The order matters: FormCreate must finish the interrupted restore and the month's copy before
// startLoadingTables opens the files. The window is shown before the menu, side panel and status
// bar exist, and the short wait for the tables comes last, once ShowRecordCount has a status panel
// to write to.
void TMainForm::build(bool showAtOnce)
{
    setObjectName(QStringLiteral("TMainForm"));
    resize(728, 523);
    setMinimumSize(530, 390);
    // Done before FormCreate, which may maximise the window; this sets the normal placement it
    // returns to.
    centreOnScreen(*this); // where it opens when not maximised
    FormCreate();
    if (showAtOnce) {
        show();
        // After the window is asked for: reading takes a processor of its own, which the
        // window's first steps would otherwise wait for.
        startLoadingTables();
    }
    buildMenu();
    buildSidePanel();
    buildStatusBar();
    if (showAtOnce)
        takeTablesReadBeforeFirstPaint();
}

void TMainForm::createWindows()
{
    // m_adatBe is made by this method, so it marks that the windows already exist; every later
    // call returns here.
    if (m_adatBe)
        return;
    // The form printer asks the print system for its printers, and the dialogs take as long to
    // build as the main window: both are made once the main window shows the record count,
    // before the user can reach any of them.
    if (!m_app.printer) {
        m_app.printer = std::make_unique<TFormPrinter>(m_app.printSystem(), m_app.messages);
        m_app.printer->ApplyPrinterSettings(m_app.settings);
    }
    // The printer is made first because the forms below hold references to it.
    m_adatBe = std::make_unique<TAdatBeForm>(m_app.paths, m_app.settings, m_app.dm, m_app.messages,
                                             m_app.desktop, m_app.dialogs, this);
    m_adatBe->setApplyFormTypeToPrinter(
        [this](int type) { ApplyFormTypeToPrinter(*m_app.printer, type, m_app.settings); });
    m_opt = std::make_unique<TOptForm>(m_app.settings, m_app.paths, m_app.dm, *m_app.printer,
                                       m_app.messages, m_app.desktop, m_app.dialogs, *m_app.fonts,
                                       this);
    m_talloz = std::make_unique<TTallozForm>(m_app.dm, m_app.messages, m_app.desktop, this);
    // The search dialog is parented to the browse window, so it opens over that window and is
    // destroyed with it.
    m_keres = std::make_unique<TKeresForm>(m_app.dm.MTable, m_app.messages, m_app.desktop,
                                           m_talloz.get());
    m_talloz->setSearchRunner([this] { m_app.dialogs.exec(*m_keres); });
    // Each hit is the highlighted row of the list while the dialog stays open.
    connect(m_keres.get(), &TKeresForm::cursorMoved, m_talloz.get(), &TTallozForm::showCursorRow);
    m_batch = std::make_unique<BatchPrintFlow>(m_app.settings, m_app.paths, m_app.dm,
                                               *m_app.printer, m_app.messages, this);
    // One preview object serves the batch flow, the options dialog, the browse window and the
    // statements; these hold plain pointers to it, and m_preview keeps it alive.
    m_preview = std::make_unique<PrintPreview>(m_app.dialogs, *m_app.files, m_app.messages, this);
    m_batch->setPreview(m_preview.get());
    m_opt->setPreview(m_preview.get());
    m_talloz->setPreviewRunner([this](const TOrderRecord& order) {
        return m_preview->confirm(PreviewOfOrder(*m_app.printer, order, m_app.settings));
    });
    m_talloz->setStatementRunner([this](const StatementScope& scope) { runStatement(scope); });
    m_import = std::make_unique<TAdatImportForm>(m_app.messages, m_app.desktop, *m_app.files, this);
    m_import->setStore(&m_app.dm);
    m_backups = std::make_unique<BackupFlow>(m_app.paths, m_app.settings, m_app.dm, m_app.messages,
                                             *m_app.files, this);
}

TMainForm::~TMainForm() = default;

// Makes sure createWindows has run first, so calling this before the first activation also builds
// every dialog.
TFormPrinter& TMainForm::printer()
{
    createWindows();
    return *m_app.printer;
}

// Made once, on first use, and reused by every later call.
V3TakeOverFlow& TMainForm::v3TakeOver()
{
    // Needed before the record count is shown, so made apart from the other windows.
    if (!m_v3)
        m_v3 = std::make_unique<V3TakeOverFlow>(m_app.paths, m_app.dm, m_app.messages,
                                                m_app.dialogs, this);
    return *m_v3;
}

void TMainForm::FormCreate()
{
    // Cleared so that the window's first paint queues FormActivate.
    m_activatedOnce = false;
    // A fresh program folder works: the data and backup folders are made when missing.
    m_app.paths.ensureFolders();
    // The program holds its folder: copies a killed save left of its files are only litter.
    removeSaveLeftovers(m_app.paths.savedFiles());
    // Before anything reads the files: a restore stopped half-way left a mix of two sets.
    m_interruptedRestore = finishInterruptedRestore(m_app.paths);
    // The settings are read only after the restore is finished, so they come from the file the
    // restore left in place.
    LoadSettings(m_app.settings, m_app.paths.SettingsFile);
    // Shown maximised from the start rather than resized after its first paint.
    if (m_app.settings.ShowFullScreen)
        setWindowState(windowState() | Qt::WindowMaximized);
    setWindowTitle(kCaption + QStringLiteral(" 4.1 "));
    // A mix of two sets is not kept as the month's copy.
    if (m_interruptedRestore.outcome != InterruptedRestore::Outcome::Failed)
        MonthlyDataCopy(m_app.paths, QDate::currentDate());
}

// Every action's status tip ends up in the third status panel through event and showHint, and a
// tip that starts with '|' shows only the part after the bar.
void TMainForm::buildMenu()
{
    QStyle* s = style();
    // The slot parameter is generic, so both member-function pointers and lambdas can be passed.
    // The action is returned so that callers can chain setIcon, setObjectName or setData.
    auto item = [this](QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                       const QString& hint, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setShortcut(shortcut);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* atutalas = menuBar()->addMenu(QStringLiteral("Átutalás"));
    item(atutalas, QStringLiteral("Új megbízás készítése..."), Qt::Key_F5,
         QStringLiteral("|Új átutalási megbízás készítése"), &TMainForm::jmegbzsksztse1Click)
        ->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    item(atutalas, QStringLiteral("Kimutatás..."), QKeySequence(),
         QStringLiteral("|A tárolt átutalások kimutatása összesítéssel és havi diagrammal "
                        "(nyomtatóra vagy PDF fájlba)"),
         &TMainForm::Kimutatas1Click)
        ->setObjectName(QStringLiteral("Kimutatas1"));
    atutalas->addSeparator();
    item(atutalas, QStringLiteral("Rendszerinformáció"), QKeySequence(Qt::CTRL | Qt::Key_I),
         QStringLiteral("Rövid rendszerinformáció az átutalásokkal és a számítógéppel "
                        "kapcsolatban"),
         &TMainForm::rendszerinfo1Click)
        ->setIcon(s->standardIcon(QStyle::SP_ComputerIcon));
    item(atutalas, QStringLiteral("Beállítások..."), QKeySequence(Qt::CTRL | Qt::Key_B),
         QStringLiteral("|A program beállításai"), &TMainForm::Belltsok1Click);
    atutalas->addSeparator();
    item(atutalas, QStringLiteral("Kilépés"), QKeySequence(Qt::ALT | Qt::Key_F4),
         QStringLiteral("|Kilépés a programból"), &TMainForm::Kilps1Click)
        ->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    QMenu* adatok = menuBar()->addMenu(QStringLiteral("Adatok"));
    item(adatok, QStringLiteral("Tallózás a tárolt adatok közt..."), Qt::Key_F6,
         QStringLiteral("Tallózás a kinyomtatottak közt"),
         &TMainForm::Tallzsakinyomtatottakkzt1Click)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    item(adatok, QStringLiteral("Keresés..."), QKeySequence(Qt::CTRL | Qt::Key_K),
         QStringLiteral("Kersés a kinyomtatottak adatbázisban"), &TMainForm::Keress1Click)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    adatok->addSeparator();
    item(adatok, QStringLiteral("Csoportos nyomtatás a Gyűjtőből"), {}, {},
         &TMainForm::CsoportosnyomtatsaGyjtbl1Click)
        ->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    adatok->addSeparator();
    item(adatok, QStringLiteral("Fizető felek adatainak kezelése"), {}, {},
         &TMainForm::tutalkadatainakkezelse1Click);
    item(adatok, QStringLiteral("Kedvezményezettek adatainak kezelése"), {}, {},
         &TMainForm::Jogosultakadatainakkezelse1Click);

    QMenu* eszkozok = menuBar()->addMenu(QStringLiteral("Eszközök"));
    QMenu* mentesek = eszkozok->addMenu(QStringLiteral("Biztonsági mentések"));
    // Tag 5 carries the backup caption and tag 6 the restore caption; the tag is stored on the
    // action and passed on to Biztonsgimentsksztse1Click, which acts on it.
    for (int tag : {5, 6}) {
        item(mentesek, tag == 5 ? BackupFlow::backupCaption() : BackupFlow::restoreCaption(), {},
             {}, [this, tag] { Biztonsgimentsksztse1Click(tag); })
            ->setData(tag);
    }
    eszkozok->addSeparator();
    QMenu* export_ = eszkozok->addMenu(QStringLiteral("Adatok Exportálása"));
    export_->menuAction()->setStatusTip(QStringLiteral("|Exportálás állományba (TXT,ADT)"));
    // The tag is stored in the action's data, and AdatbzisExportls1Click reads it back: 1 means
    // the CSV export and any other value means a copy of the database file. The action is owned by
    // the menu, so the pointer captured by the lambda stays valid for as long as the connection
    // does.
    auto exportItem = [this, export_](const QString& caption, int tag) {
        QAction* a = export_->addAction(caption);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, a] { AdatbzisExportls1Click(*a); });
    };
    exportItem(QStringLiteral("Adatbázis tabulált elválasztású CSV állományba"), 1);
    exportItem(QStringLiteral("Adatbázisállományról másolat készítése"), 2);
    item(export_, PainExportFlow::caption(), {},
         QStringLiteral("|A Gyűjtő megbízásai a netbankba feltölthető állományba"),
         &TMainForm::GyjtexportlsabankiXML1Click);
    item(eszkozok, QStringLiteral("Adatok Importálása..."), {}, {},
         &TMainForm::Adatbzisinportlsa1Click);

    QMenu* sugo = menuBar()->addMenu(QStringLiteral("Súgó"));
    item(sugo, QStringLiteral("Súgó"), Qt::Key_F1,
         QStringLiteral("A program Súgójának megjelenítése"), &TMainForm::Sg2Click)
        ->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    item(sugo, QStringLiteral("Nap tippje"), {}, {}, &TMainForm::Naptippje1Click);
    sugo->addSeparator();
    QMenu* internet = sugo->addMenu(QStringLiteral("Információk az Interneten"));
    internet->menuAction()->setStatusTip(QStringLiteral("Friss információk az Internetről"));
    // The tag is handed to openWebPage, which looks up the address with WebLinks::forTag.
    auto web = [this](QMenu* menu, const QString& caption, int tag) {
        QAction* a = menu->addAction(caption);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { openWebPage(tag); });
    };
    web(internet, QStringLiteral("Az Zorbatine program honlapja"), 322);
    web(internet, QStringLiteral("Merovan honlapja"), 321);
    sugo->addSeparator();
    item(sugo, QStringLiteral("Névjegy..."), {}, QStringLiteral("A Névjegy jelenik meg..."),
         &TMainForm::Nvjegy1Click);
    sugo->addSeparator();
    web(sugo, QStringLiteral("Nyomtatvány rendelés"), 323);
}

void TMainForm::buildSidePanel()
{
    // The panel on the left keeps a fixed width, and the work widget takes all the remaining room
    // through its stretch of 1.
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* panel = new SidePanel(central);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* links = new QGridLayout(panel);
    links->setContentsMargins(10, 16, 6, 16);
    links->setHorizontalSpacing(6);
    links->setVerticalSpacing(14);
    // Only the label column stretches, so the icons keep their natural width.
    links->setColumnStretch(1, 1);

    // One row of the panel: the object names of its label and icon, the caption, the text colour,
    // the standard icon, and the handler that both widgets call.
    struct Link {
        const char* label;
        const char* image;
        QString caption;
        QColor colour;
        QStyle::StandardPixmap icon;
        void (TMainForm::*run)();
    };
    // Only the first link, the new-order link, is drawn in maroon; all the others are navy.
    const QColor maroon(0x80, 0, 0);
    const QColor navy(0, 0, 0x80);
    // The order of this table is the order of the rows, from the top down.
    const Link table[] = {
        {"LabelL1", "Image2", QStringLiteral("Új megbízás készítése"), maroon, QStyle::SP_FileIcon,
         &TMainForm::jmegbzsksztse1Click},
        {"LabelL2", "Image5", QStringLiteral("Tallózás a tárolt \nadatok közt"), navy,
         QStyle::SP_FileDialogDetailedView, &TMainForm::LabelL2Click},
        {"LabelL4", "Image1", QStringLiteral("Átutalás keresése"), navy,
         QStyle::SP_FileDialogContentsView, &TMainForm::Keress1Click},
        {"LabelL7", "Image7", QStringLiteral("Csoportos nyomtatás a Gyűjtőből"), navy,
         QStyle::SP_DialogSaveButton, &TMainForm::CsoportosnyomtatsaGyjtbl1Click},
        {"LabelL5", "Image6", QStringLiteral("Állomány és rendszerinformációk"), navy,
         QStyle::SP_ComputerIcon, &TMainForm::rendszerinfo1Click},
        {"LabelL3", "Image3", QStringLiteral("Súgó"), navy, QStyle::SP_DialogHelpButton,
         &TMainForm::Sg2Click},
        {"LabelL6", "Image4", QStringLiteral("Kilépés"), navy, QStyle::SP_DialogCloseButton,
         &TMainForm::Kilps1Click},
    };
    int r = 0;
    int widestWord = 0;
    for (const Link& link : table) {
        auto* icon = new TLinkIcon(style()->standardIcon(link.icon), panel);
        icon->setObjectName(QLatin1String(link.image));
        auto* label = new TLinkLabel(link.caption, link.colour, panel);
        label->setObjectName(QLatin1String(link.label));
        label->setWordWrap(true);
        // The label and the icon run the same handler, so a click on either one does the same
        // thing.
        connect(label, &TLinkLabel::clicked, this, link.run);
        connect(icon, &TLinkIcon::clicked, this, link.run);
        // The split also breaks at the "\n" in the browse caption, and each word is measured in
        // the label's own font to size the panel below.
        for (const QString& word : link.caption.split(QRegularExpression(QStringLiteral("\\s+"))))
            widestWord = qMax(widestWord, label->fontMetrics().horizontalAdvance(word));
        links->addWidget(icon, r, 0, Qt::AlignTop);
        links->addWidget(label, r, 1, Qt::AlignTop);
        ++r;
    }
    // An empty stretching row after the last link takes up the spare height, so the links stay at
    // the top.
    links->setRowStretch(r, 1);
    // The panel is 169 pixels wide unless the system's font needs more for a link's longest
    // word: a link is never cut off.
    const QMargins m = links->contentsMargins();
    // With the margins of 10 and 6 and a spacing of 6, a widest word of 120 pixels gives 10 + 16 +
    // 6 + 120 + 6 + 2 = 160, so the width stays at 169. A widest word of 140 gives 180.
    panel->setFixedWidth(
        qMax(169, m.left() + 16 + links->horizontalSpacing() + widestWord + m.right() + 2));

    auto* work = new QWidget(central);
    work->setObjectName(QStringLiteral("BBPanel"));
    row->addWidget(panel);
    row->addWidget(work, 1);
    setCentralWidget(central);
}

void TMainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Minimum widths of the three panels. Only the third is given stretch 1, so it takes whatever
    // width the bar has left over.
    const int widths[3] = {130, 130, 50};
    for (int i = 0; i < 3; ++i) {
        // ShowRecordCount writes to panel 0 and showHint writes to panel 2.
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
}

// panel must be 0, 1 or 2 and buildStatusBar must already have run, because the index goes
// straight into m_panels.
QString TMainForm::statusPanelText(int panel) const
{
    return m_panels[panel]->text();
}

bool TMainForm::event(QEvent* event)
{
    // The first activation follows the window's first paint: the window is on the screen,
    // whole, while the tables load.
    if (event->type() == QEvent::Paint && !m_activatedOnce && !m_activationQueued) {
        m_activationQueued = true;
        QMetaObject::invokeMethod(this, &TMainForm::FormActivate, Qt::QueuedConnection);
    }
    // Menu hints go to the third status panel instead of replacing the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        // The event is consumed here, so the base class does not show the tip across the whole
        // status bar.
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::showHint(const QString& hint)
{
    // An empty tip clears the panel.
    m_panels[2]->setText(longHint(hint));
}

void TMainForm::Adatbzisinportlsa1Click()
{
    // The wizard is prepared before it is shown. Cancelling it leaves the data as it was and does
    // not touch the record count.
    importWizard().FormActivate();
    if (m_app.dialogs.exec(importWizard()) != QDialog::Accepted)
        return;
    importFromWizard(m_app.dm, importWizard(), m_app.messages);
    ShowRecordCount();
}

void TMainForm::rendszerinfo1Click()
{
    const TSysINFO collector(m_app.systemFacts());
    // A negative total is shown as 0 orders.
    const int orders = std::max(m_app.dm.MTable.totalRowCount(), 0);
    TSysInfoForm form(this);
    form.setLines(systemInformationText(orders, QFileInfo(m_app.paths.OrderFile).lastModified(),
                                        programVersion(), collector));
    m_app.dialogs.exec(form);
}

void TMainForm::Nvjegy1Click()
{
    TAboutForm about(programVersion(), this);
    about.setProgramIcon(programIcon());
    m_app.dialogs.exec(about);
}

void TMainForm::ShowRecordCount()
{
    // A negative count leaves the panel's text unchanged. A count of 1234 shows
    // "Össz.rekord:1234".
    const int count = m_app.dm.MTable.recordCount();
    if (count >= 0)
        m_panels[0]->setText(QStringLiteral("Össz.rekord:") + QString::number(count));
}

void TMainForm::FormActivate()
{
    // Runs only once, even if it is called again.
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    markStartUp("main window painted");

    if (m_app.settings.ShowFullScreen)
        showMaximized();
    else
        showNormal();
    using Outcome = InterruptedRestore::Outcome;
    const InterruptedRestore& restore = m_interruptedRestore;
    // After a failed restore the tables are never opened. Setting m_closed makes closeEvent accept
    // at once, with no question, no closing of the tables and no saving of the settings.
    if (restore.outcome == Outcome::Failed) {
        m_app.messages.error(BackupFlow::restoreCaption(),
                             restore.text + QStringLiteral("\r\rA program most kilép, hogy az új "
                                                           "adatok ne keveredjenek a két mentés "
                                                           "állományaival. Kérem, szüntesse meg a "
                                                           "hiba okát, majd indítsa újra a "
                                                           "programot."));
        m_closed = true;
        close();
        return;
    }
    // None shows nothing; Completed is shown as information and any other outcome as a warning.
    if (restore.outcome != Outcome::None)
        m_app.messages.show(BackupFlow::restoreCaption(), restore.text,
                            restore.outcome == Outcome::Completed ? Messages::Icon::Information
                                                                  : Messages::Icon::Warning);
    // The tables are opened before the take-over, which works on them, and this waits for the
    // background reading if that is still running.
    openOrCreateTables();
    // The old text is kept, so the panel is repainted only when the count has actually changed.
    const QString countShown = m_panels[0]->text();
    // When this fails the window closes like a failed restore: without a question and without
    // saving the settings.
    if (!v3TakeOver().run()) {
        // Nothing may be entered over tables that the next start empties; nothing is saved.
        m_closed = true;
        close();
        return;
    }
    ShowRecordCount();
    // On the screen now, not after the other windows are made.
    if (m_panels[0]->text() != countShown)
        m_panels[0]->repaint();
    markStartUp("record count shown");
    // The slow creation of the dialogs comes only after the count has been painted.
    createWindows();
    if (m_app.settings.NapTippje)
        showTipOfTheDay(true);
    if (m_app.settings.DefaultPrinter.isEmpty())
        showPrinterWelcome();
    // CheckFormsReminder is called first; the reminder is shown only when it returns true and
    // NyomtatasSzamlalas is set as well.
    if (CheckFormsReminder(m_app.paths.SettingsFile) && m_app.settings.NyomtatasSzamlalas) {
        TPF1CVenniForm reminder(m_app.desktop, this);
        m_app.dialogs.exec(reminder);
    }
}

// Existence is checked here, on the window's thread, before the second thread starts. That thread
// calls the open functions only for files that exist and records, for each table, whether the file
// existed and whether it opened.
void TMainForm::startLoadingTables()
{
    // A failed restore stops the start before the tables are opened.
    if (m_interruptedRestore.outcome == InterruptedRestore::Outcome::Failed)
        return;
    // Reading 100,000 orders takes as long as building the window, so another thread reads the
    // existing files meanwhile (after the month's copy was made). Nothing else touches the
    // tables until the window's first paint or its first activation takes the result; a
    // missing file is made at the activation.
    const bool orders = QFileInfo::exists(m_app.paths.OrderFile);
    const bool parties = QFileInfo::exists(m_app.paths.PartyFile);
    TDM& dm = m_app.dm;
    // The lambda holds m_app.dm by reference, so that object must not be touched until the
    // future's result is taken with get or the future is waited for.
    m_tableLoad = std::async(std::launch::async, [&dm, orders, parties] {
        TableLoad load;
        load.read[0] = orders;
        load.opened[0] = orders && dm.OpenOrderTable();
        load.read[1] = parties;
        load.opened[1] = parties && dm.OpenPartyTable();
        return load;
    });
}

// get is called at most once here; it moves the result into m_tablesRead and leaves m_tableLoad
// invalid, so that openOrCreateTables then uses m_tablesRead.
void TMainForm::takeTablesReadBeforeFirstPaint()
{
    // The reading began when the window was asked for and mostly ends while the window is
    // built, so the first paint waits a moment for it and shows the record count with the rest
    // of the window. A larger registry is not waited for: the window paints without the count.
    // Missing or damaged files are made or reported at the first activation.
    constexpr std::chrono::milliseconds longestWait(50);
    // Returns when no reading was started, for example after a failed restore, or when the reading
    // has not finished within 50 ms.
    if (!m_tableLoad.valid() || m_tableLoad.wait_for(longestWait) != std::future_status::ready)
        return;
    m_tablesRead = m_tableLoad.get();
    // The count is shown only when the order table opened.
    if (m_tablesRead.opened[0])
        ShowRecordCount();
}

void TMainForm::openOrCreateTables()
{
    // When the future is still valid, get blocks until the second thread has finished; otherwise
    // the result taken before the first paint is used.
    const TableLoad loaded = m_tableLoad.valid() ? m_tableLoad.get() : m_tablesRead;
    struct Table {
        const QString& file;
        bool (TDM::*open)();
        bool (TDM::*create)(QString*);
        QString damaged;
        QString noAccess;
    };
    const Table tables[] = {
        {m_app.paths.OrderFile, &TDM::OpenOrderTable, &TDM::CreateOrderTable,
         QStringLiteral("A megbízásokat tartalmazó (MEGBIZAS.DB) adatbázis állomány létezik, de "
                        "nem megnyitható, lehetséges hogy sérült, nincs hozzáférési jog, esetleg "
                        "nem megfelelően lett konvertálva. ["),
         QStringLiteral("Hozzáférési hiba! A MEGBIZAS.DB állomány nem megnyitható.")},
        {m_app.paths.PartyFile, &TDM::OpenPartyTable, &TDM::CreatePartyTable,
         QStringLiteral("Az átutaló-jogosultakat tartalmazó (FELEK.DB) adatbázis állomány "
                        "létezik, de nem megnyitható, lehetséges hogy sérült, nincs hozzáférési "
                        "jog, esetleg nem megfelelően lett konvertálva. ["),
         QStringLiteral("Hozzáférési hiba! A FELEK.DB állomány nem megnyitható.")},
    };
    for (int i = 0; i < 2; ++i) {
        const Table& t = tables[i];
        // A file read in the background, or one that exists now, is only opened, using the
        // background result when there is one. For example, an order file missing at start-up has
        // read[0] false and does not exist, so it is created and then opened.
        if (loaded.read[i] || QFileInfo::exists(t.file)) {
            if (!(loaded.read[i] ? loaded.opened[i] : (m_app.dm.*t.open)()))
                m_app.messages.error(QStringLiteral("HIBA"), t.damaged +
                                                                 QDir::toNativeSeparators(t.file) +
                                                                 QLatin1Char(']'));
            // A file that exists but will not open is reported with its path and never created
            // again, so it is not overwritten.
            continue;
        }
        QString error;
        const bool created = (m_app.dm.*t.create)(&error);
        // When the file is created but does not open, error can stay empty, and then only the
        // short access message is shown.
        if (!created || !(m_app.dm.*t.open)()) {
            // Say why the new file could not be made, under the short access message.
            m_app.messages.error(QStringLiteral("HIBA"),
                                 error.isEmpty() ? t.noAccess : t.noAccess + '\r' + error);
        }
    }
}

void TMainForm::showTipOfTheDay(bool showAtStartUp)
{
    TTipDialog tips(this);
    // The index is drawn uniformly from 0 up to the number of tips minus one.
    tips.showTip(int(QRandomGenerator::global()->bounded(TTipDialog::tips().size())));
    tips.setShowAtStartUp(showAtStartUp);
    m_app.dialogs.exec(tips);
    QString error;
    // The user's choice is stored after every showing of the dialog; a failed save is reported and
    // nothing more happens.
    if (!StoreTipSetting(m_app.settings, tips.showAtStartUp(), m_app.paths.SettingsFile, &error))
        m_app.messages.error(QStringLiteral("HIBA"), error);
}

void TMainForm::Naptippje1Click()
{
    // From the menu, the dialog's start-up box shows the current setting rather than true.
    showTipOfTheDay(m_app.settings.NapTippje);
}

void TMainForm::showPrinterWelcome()
{
    m_app.messages.show(
        kCaption,
        QStringLiteral(
            "Üdvözli az Zorbatin nyomtató segédje!\r\rA program használatának megkezdéséhez most "
            "Önnek ki kell választania egy nyomtatót és be kell kalibrália azt.\r\rElőször "
            "válassza ki a nyomtatót és a használni kívánt nyomtatvány típusát.\rA bekalibrálás "
            "ellenőrzéséhez ajánlott Tesztlapot nyomtatni egy üres lapra.\r Majd ezt a lapot a "
            "nyomtatvány mögé helyezve, fény előtt \"összenézni\".\r A jobb-bal/fel-le "
            "csúszkákat addig kell állítani, míg megfelelő nem lesz a betűk pozíciója.\r Mátrix "
            "nyomtatóknál a nyomtató lapbehúzó mechanikáján is lehet a jobb-bal pozíciót "
            "állítani...\r\r(Az OK lanyomásakor megjelenik a nyomtató beállítása ablak)"),
        Messages::Icon::None);
    // Opens the options on their printing page right after the message has been closed.
    openOptions(TOptForm::PrintingPage);
}

void TMainForm::openOptions(int page)
{
    // The page is chosen before the dialog runs. If it is cancelled, nothing is saved and the
    // printer is left as it was.
    optionsDialog().open(page);
    if (m_app.dialogs.exec(optionsDialog()) != QDialog::Accepted)
        return;
    QString error;
    if (!SaveSettings(m_app.settings, m_app.paths.SettingsFile, &error))
        m_app.messages.error(QStringLiteral("HIBA"), error);
    // The printer settings are applied even when saving the settings file failed.
    printer().ApplyPrinterSettings(m_app.settings);
}

void TMainForm::Belltsok1Click()
{
    openOptions(TOptForm::BasicPage);
}

void TMainForm::tutalkadatainakkezelse1Click()
{
    openOptions(TOptForm::PayerPage);
}

void TMainForm::Jogosultakadatainakkezelse1Click()
{
    openOptions(TOptForm::BeneficiaryPage);
}

bool TMainForm::orderTableUsable()
{
    // Every caller that goes on to make a new order stops when this returns false.
    if (m_app.dm.MTable.isOpen())
        return true;
    m_app.messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("A megbízásokat tartalmazó (MEGBIZAS.DB) adatbázis nem "
                                        "használható, ezért most nem készíthető új megbízás.\r"
                                        "Az állomány változatlanul megmaradt: [") +
                             QDir::toNativeSeparators(m_app.paths.OrderFile) + QLatin1Char(']'));
    return false;
}

void TMainForm::jmegbzsksztse1Click()
{
    // One flow is built and reused for every order made in the loop below.
    PrintOrCollectFlow flow(m_app.settings, m_app.paths, m_app.dm, printer(), m_app.messages,
                            m_app.dialogs);
    flow.setPreview(&preview());
    PrintOrCollectFlow::Result result;
    // Loops while an order has gone into the collector and AutoUjrekGY is set. Cancelling the
    // dialog, or an order table that cannot be used, ends the loop. The count is refreshed on both
    // sides of each pass.
    do {
        ShowRecordCount();
        if (!orderTableUsable())
            return;
        newOrderDialog().prepareNewOrder();
        result = PrintOrCollectFlow::Nothing;
        const bool ok = m_app.dialogs.exec(newOrderDialog()) == QDialog::Accepted;
        if (ok) {
            newOrderDialog().readInto(m_app.CurrentOrder);
            result = flow.PrintOrCollect(m_app.CurrentOrder);
        }
        ShowRecordCount();
        if (!ok)
            return;
    } while (result == PrintOrCollectFlow::Collected && m_app.settings.AutoUjrekGY);
}

void TMainForm::LabelL2Click()
{
    // Opens the browse window without its search, while Keress1Click opens it with the search.
    browseWindow().OpenSearchOnActivate = false;
    TallzsakinyomtatottakkztMAIN();
}

void TMainForm::Tallzsakinyomtatottakkzt1Click()
{
    LabelL2Click();
}

void TMainForm::Keress1Click()
{
    browseWindow().OpenSearchOnActivate = true;
    TallzsakinyomtatottakkztMAIN();
}

void TMainForm::TallzsakinyomtatottakkztMAIN()
{
    // An empty table, or an unknown count (negative), shows a message instead of the window.
    if (m_app.dm.MTable.recordCount() <= 0) {
        m_app.messages.show(QStringLiteral("Hiba"), QStringLiteral("Nincs megjelenítendő adat!"),
                            Messages::Icon::None);
        return;
    }
    // Only the Retry result leads to a reprint; any other way of closing the window just refreshes
    // the count.
    const bool reprint = m_app.dialogs.exec(browseWindow()) == TTallozForm::Retry;
    ShowRecordCount();
    if (!reprint)
        return;
    // The window left the chosen order current: a new order is made from it.
    TOrderRecord chosen;
    m_app.dm.LoadCurrentOrder(chosen);
    newOrderDialog().prepareReprint(chosen);
    // Unlike jmegbzsksztse1Click, this makes one order and does not loop.
    if (m_app.dialogs.exec(newOrderDialog()) == QDialog::Accepted) {
        newOrderDialog().readInto(m_app.CurrentOrder);
        PrintOrCollectFlow flow(m_app.settings, m_app.paths, m_app.dm, printer(), m_app.messages,
                                m_app.dialogs);
        flow.setPreview(&preview());
        flow.PrintOrCollect(m_app.CurrentOrder);
    }
    ShowRecordCount();
}

void TMainForm::runStatement(const StatementScope& scope)
{
    // The statement is built from the order table for the given scope and the current time from
    // m_app.clock.
    const Statement statement = BuildStatement(m_app.dm.MTable, scope, m_app.clock());
    StatementFlow flow(m_app.printSystem(), m_app.messages, *m_app.files, this);
    flow.setPreview(&preview(), m_app.settings.NyomtatasElotiNezet);
    // The forms print on the paper of their type again.
    flow.setAfterPrint([this] { printer().ApplyPaperSize(); });
    // The flow gets the same live-data-file test that the export uses.
    flow.setDataFileTest([this](const QString& file) { return isLiveDataFile(file, m_app.paths); });
    flow.run(statement);
}

void TMainForm::Kimutatas1Click()
{
    // The browse window removes its filter when it closes; its filter item, collector box and
    // the table's sort stay, and make the same list again here.
    const TTallozForm::ListView view = browseWindow().lastListView();
    MemTable& table = m_app.dm.MTable;
    // The current row's ID is kept so the same row can be found again after the filter is removed;
    // without a current row nothing is looked up afterwards.
    const QVariant id = table.hasCurrentRow() ? table.value(QStringLiteral("ID")) : QVariant();
    const QDate today = m_app.clock().date();
    // The filter is applied for the statement and removed straight after it, so the table is left
    // unfiltered.
    Registry::ApplyFilter(table, view.period, view.collectorOnly, today);
    runStatement(Registry::StatementScopeOf(view.period, view.collectorOnly, today));
    Registry::RemoveFilter(table);
    if (id.isValid())
        table.locate(QStringLiteral("ID"), id);
}

void TMainForm::CsoportosnyomtatsaGyjtbl1Click()
{
    // The progress window does not block this one, yet the run's print job must stay the only
    // one and its collector filter untouched: until the run ends no command of this window can
    // be reached, and the window does not close.
    if (m_batchRunning)
        return;
    m_batchRunning = true;
    menuBar()->setEnabled(false);
    centralWidget()->setEnabled(false);
    // The guard runs on every exit from this method, so the window is always enabled again and the
    // flag cleared. While the flag is set, closeEvent refuses to close.
    const auto reenable = qScopeGuard([this] {
        menuBar()->setEnabled(true);
        centralWidget()->setEnabled(true);
        m_batchRunning = false;
    });
    batchPrint().CsoportosnyomtatsaGyjtbl1Click();
}

void TMainForm::AdatbzisExportls1Click(const QAction& item)
{
    const bool csv = item.data().toInt() == 1;
    // The dialog title is the item's text with its '&' marks removed, cut to 40 characters.
    const QString chosen = m_app.files->getSaveFileName(
        this, QString(item.text()).remove(QLatin1Char('&')).left(40), QString(),
        csv ? QStringLiteral("CSV állomány (*.CSV)") : QStringLiteral("Eredeti DB file (*.DB)"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // Neither export may land on the program's own data files: the data would be lost.
    if (isLiveDataFile(chosen, m_app.paths)) {
        m_app.messages.error(
            QStringLiteral("HIBA"),
            csv ? exportOverDataFileText(chosen)
                : QStringLiteral(
                      "Az Zorbatin program adat könyvtárába nem archiválható az adatbázis!"));
        return;
    }
    QString error;
    if (csv) {
        m_app.messages.show(
            QStringLiteral("Figyelmeztetés"),
            QStringLiteral("Figyelem!\r Az Export funkció nem tárol minden adatot, csak a "
                           "feldolgozás szempontjából a legszükségesebbeket!\r Teljes értékű "
                           "adatmentéshez használja a Biztonsági mentés menüpontot."),
            Messages::Icon::Warning);
        // The CSV export is written only after the warning has been shown and closed.
        if (!writeExportFile(m_app.dm.MTable, chosen, &error))
            m_app.messages.error(QStringLiteral("HIBA"), exportFailedText(chosen, error));
        return;
    }
    // A user who believes there is a copy must hear that there is none.
    if (!copyDataFile(m_app.paths.OrderFile, chosen, true, &error))
        m_app.messages.error(
            QStringLiteral("HIBA"),
            QStringLiteral("Az adatbázisról a másolat nem készült el: a(z) %1 állomány nem jött "
                           "létre.\r%2\r\rHa az állomány korábban már létezett, változatlanul "
                           "megmaradt.")
                .arg(QDir::toNativeSeparators(chosen), error));
}

void TMainForm::GyjtexportlsabankiXML1Click()
{
    PainExportFlow flow(m_app.paths, m_app.dm, m_app.messages, *m_app.files, m_app.dialogs, this);
    // The flow gets the same clock the statements use.
    flow.setClock(m_app.clock);
    flow.run();
}

void TMainForm::Biztonsgimentsksztse1Click(int tag)
{
    // Any tag other than 5 or 6 does nothing except refresh the count. The count is refreshed
    // after both because a restore replaces the data.
    if (tag == 5)
        backups().makeBackup();
    else if (tag == 6 && backups().restore())
        printer().ApplyPrinterSettings(m_app.settings); // as after the options dialog
    ShowRecordCount();
}

void TMainForm::Sg2Click()
{
    m_app.desktop.showHelpTopic(QString());
}

void TMainForm::openWebPage(int tag)
{
    const QString url = WebLinks::forTag(tag);
    // An empty address opens nothing.
    if (!url.isEmpty())
        m_app.desktop.openUrl(url);
}

void TMainForm::Kilps1Click()
{
    // Goes through closeEvent, with its question and its saving.
    close();
}

bool TMainForm::FormCloseQuery()
{
    // With QuestionOnX cleared the window closes without asking.
    if (!m_app.settings.QuestionOnX)
        return true;
    return m_app.messages.askYesNo(QStringLiteral("Kilépés"),
                                   QStringLiteral("Ön most valóban kilép az Zorbatin programból?"));
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // While a batch print runs, every close is refused.
    if (m_batchRunning) {
        event->ignore();
        return;
    }
    // A window already closed, or stopped during start-up, is accepted without a question and
    // without saving again.
    if (m_closed) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Closed before the first activation took them, the tables may still be being read.
    if (m_tableLoad.valid())
        m_tableLoad.wait();
    m_app.dm.MTable.close();
    m_app.dm.Felek_MTable.close();
    FormDestroy();
    // Set after the settings are saved, so a later close event is accepted without asking or
    // saving again.
    m_closed = true;
    event->accept();
}

void TMainForm::FormDestroy()
{
    QString error;
    // A failed save is only reported; the close still goes ahead.
    if (!SaveSettings(m_app.settings, m_app.paths.SettingsFile, &error))
        m_app.messages.error(QStringLiteral("HIBA"), error);
}
