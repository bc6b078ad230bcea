#pragma once

#include "exchange/restore.h"

#include <QMainWindow>

#include <future>
#include <memory>

class QLabel;
class QAction;
class BackupFlow;
class BatchPrintFlow;
class PrintPreview;
class TAdatBeForm;
class TFormPrinter;
class TAdatImportForm;
class TOptForm;
class TKeresForm;
class TTallozForm;
class V3TakeOverFlow;
struct StatementScope;
struct Zorbatin;

// The main window: menu bar, side panel of links and status bar. It holds no data of its own;
// every command opens a window of another part of the program. Start-up (first activation)
// and shutdown (close question, settings written) run here.
class TMainForm final : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(Zorbatin& app, QWidget* parent = nullptr);
    // The program's own start: the window goes on the screen as soon as its size, place and
    // caption are known, and its menu, links and status bar are built before its first paint.
    enum class ShowAtOnce { Yes };
    TMainForm(Zorbatin& app, ShowAtOnce);
    ~TMainForm() override;

    // Start-up and shutdown.
    void FormActivate(); // the first-activation work; later calls do nothing
    bool FormCloseQuery();
    bool ActivatedOnce() const { return m_activatedOnce; }

    // Services used across the program.
    void ShowRecordCount();
    void showHint(const QString& hint);

    // Commands.
    void jmegbzsksztse1Click();              // new order
    void Belltsok1Click();                   // options, basic page
    void tutalkadatainakkezelse1Click();     // options, payers
    void Jogosultakadatainakkezelse1Click(); // options, beneficiaries
    void LabelL2Click();                     // browse
    void Tallzsakinyomtatottakkzt1Click();   // browse, from the menu
    void Keress1Click();                     // browse with the search dialog open
    void CsoportosnyomtatsaGyjtbl1Click();   // batch printing from the collector
    // The statement of the browse window's last list (all orders before it was first opened).
    void Kimutatas1Click();
    // Export by the item's tag: 1 the tab-separated file, 2 a copy of the order file.
    void AdatbzisExportls1Click(const QAction& item);
    void Adatbzisinportlsa1Click();     // import wizard, then the import
    void GyjtexportlsabankiXML1Click(); // the collector as the netbank's batch file

    // Backups: tag 5 makes a set, tag 6 restores one.
    void Biztonsgimentsksztse1Click(int tag);

    void rendszerinfo1Click(); // system information
    void Nvjegy1Click();       // about box
    void Naptippje1Click();
    void Sg2Click();
    void openWebPage(int tag);
    void Kilps1Click();

    QString statusPanelText(int panel) const;
    // The other windows are made at the first activation, once the record count is shown, or
    // by the first of these that is asked for one.
    TAdatBeForm& newOrderDialog() { return createWindows(), *m_adatBe; }
    TOptForm& optionsDialog() { return createWindows(), *m_opt; }
    TTallozForm& browseWindow() { return createWindows(), *m_talloz; }
    TKeresForm& searchDialog() { return createWindows(), *m_keres; }
    BatchPrintFlow& batchPrint() { return createWindows(), *m_batch; }
    TAdatImportForm& importWizard() { return createWindows(), *m_import; }
    BackupFlow& backups() { return createWindows(), *m_backups; }
    V3TakeOverFlow& v3TakeOver();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build(bool showAtOnce);
    void FormCreate();
    void createWindows();
    TFormPrinter& printer();
    PrintPreview& preview() { return createWindows(), *m_preview; }
    void FormDestroy();
    void buildMenu();
    void buildSidePanel();
    void buildStatusBar();
    void startLoadingTables();
    void openOrCreateTables();
    void takeTablesReadBeforeFirstPaint();
    void showTipOfTheDay(bool showAtStartUp);
    void showPrinterWelcome();
    void openOptions(int page);
    bool orderTableUsable();
    void TallzsakinyomtatottakkztMAIN();
    // The statement of the rows the order table shows now, to the printer or a PDF file.
    void runStatement(const StatementScope& scope);

    Zorbatin& m_app;
    bool m_activatedOnce = false;
    bool m_activationQueued = false;
    // The order and party files as the program's start read them while the window was built:
    // for each, whether it existed and was read, and whether it opened.
    struct TableLoad {
        bool read[2] = {};
        bool opened[2] = {};
    };
    std::future<TableLoad> m_tableLoad;
    TableLoad m_tablesRead; // what the reading gave, once taken before the first paint
    bool m_closed = false;
    // A restore stopped half-way, as FormCreate found and settled it; told at the activation.
    InterruptedRestore m_interruptedRestore;
    QLabel* m_panels[3] = {};
    std::unique_ptr<TAdatBeForm> m_adatBe; // created once, reused for every order
    std::unique_ptr<TOptForm> m_opt;       // created once, loaded afresh at every opening
    std::unique_ptr<TTallozForm> m_talloz; // created once, keeps its sort heading and collector box
    std::unique_ptr<TKeresForm> m_keres;   // created once, keeps its text and ticks
    std::unique_ptr<BatchPrintFlow> m_batch;
    std::unique_ptr<PrintPreview> m_preview;
    std::unique_ptr<TAdatImportForm> m_import; // created once, keeps its already-printed tick
    std::unique_ptr<BackupFlow> m_backups;
    std::unique_ptr<V3TakeOverFlow> m_v3; // the previous version's data, at first activation
    bool m_batchRunning = false;
};

// The long form of a hint: the text after the first '|', or the whole hint.
QString longHint(const QString& hint);
