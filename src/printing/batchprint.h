#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class Messages;
class PrintPreview;
class QLabel;
class QProgressBar;
class TDM;
class TFormPrinter;
struct Paths;
struct Settings;
struct TOrderRecord;

// Printing the collector: every order stored with NyomtPld 0, in one job, three forms to a
// sheet.

// The vertical place of each form on a batch sheet, in millimetres.
inline constexpr int BatchSheetOffsets[3] = {0, 101, 203};

// Draws orders one after another onto the sheets of a job the caller has begun: three to a
// sheet, each in its own form type, from firstSlot (0 to 2: the first sheet may have used
// forms above) and then a new page whenever a sheet is full. The sheets drawn are counted in
// the printed-sheet counter of settingsFile (not counted when it is empty) only by
// countSheets(), once the print system has taken the job: a job it refused printed nothing.
class BatchSheets {
public:
    BatchSheets(TFormPrinter& printer, const Settings& settings, QString settingsFile,
                int firstSlot = 0);

    void add(const TOrderRecord& order);
    // The sheets that hold at least one order.
    int sheets() const { return m_sheets; }
    // Adds the sheets to the counter.
    void countSheets();

private:
    TFormPrinter& m_printer;
    const Settings& m_settings;
    QString m_settingsFile;
    int m_slot = 0;
    int m_sheets = 0;
};

// The whole batch in one job of its own, as the collector is printed, the first order in
// firstSlot of the first sheet; false with the print
// system's error text (the job abandoned) when it fails.
bool PrintBatch(TFormPrinter& printer, const std::vector<TOrderRecord>& orders,
                const Settings& settings, const QString& settingsFile, int firstSlot = 0,
                QString* errorText = nullptr);

// The printer buffer reset of the setting BufferRESET: a job begun and abandoned at once, so
// that nothing is printed. False with the print system's error text when the job cannot begin.
bool ResetPrinterBuffer(TFormPrinter& printer, QString* errorText = nullptr);

// A pause of ms milliseconds during which the event loop runs, so that the windows repaint and
// the screen never freezes; 0 only processes what is pending.
void waitProcessingEvents(int ms);

// The progress of a batch print: the printer, a bar and "printed / all" under it. Shown
// without blocking the main window; the run hides it.
class TNyomtProgressForm final : public QDialog {
    Q_OBJECT
public:
    explicit TNyomtProgressForm(QWidget* parent = nullptr);

    QLabel* DefPrnL() const { return m_printer; }
    QProgressBar* PBar() const { return m_bar; }
    QLabel* StL() const { return m_state; }

    // Only the run closes it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_printer;
    QProgressBar* m_bar;
    QLabel* m_state;
};

// "Csoportos nyomtatás a Gyűjtőből": prints every collected order, asks whether the sheets
// came out right and on yes marks them printed. The order table's collector filter is removed
// at every exit; after a failure of the print system nothing leaves the collector.
class BatchPrintFlow {
public:
    enum Outcome {
        TableUnusable,  // the order table did not open
        EmptyCollector, // nothing to print
        Declined,       // "Kezdődhet a nyomtatás?" answered No
        PreviewClosed,  // the preview closed without printing: no job, nothing counted
        PrintFailed,    // the print system failed; the job abandoned
        NotConfirmed,   // printed, but the sheets were not confirmed: all stay in the collector
        Confirmed,      // printed and confirmed: the collector is empty
    };

    BatchPrintFlow(const Settings& settings, const Paths& paths, TDM& dm, TFormPrinter& printer,
                   Messages& messages, QWidget* parent = nullptr);
    ~BatchPrintFlow();
    BatchPrintFlow(const BatchPrintFlow&) = delete;
    BatchPrintFlow& operator=(const BatchPrintFlow&) = delete;

    Outcome CsoportosnyomtatsaGyjtbl1Click();

    // The pauses after the job begins and after it ends, which give a slow printer time; the
    // event loop runs through them. Tests make them zero.
    void setWaits(int afterBeginMs, int afterEndMs);

    TNyomtProgressForm& progressForm() { return *m_progress; }
    // With the setting NyomtatasElotiNezet on, the sheets are shown here before the job.
    void setPreview(PrintPreview* preview) { m_preview = preview; }

    static QString caption() { return QStringLiteral("Zorbatin "); }
    // The choices of the first question: the form of the first sheet the run begins at.
    static QStringList startSlotChoices();
    // Follows the print system's reason when the run fails.
    static QString keptInCollectorText();

private:
    // Steps from showing the progress to the end of the job; false after a failure of the
    // print system, which has been told.
    bool print(int count, int firstSlot);
    bool markPrinted(int count, QString* error);
    void showProgress(int done, int count);
    void wait(int ms);
    // The collector's orders in the table's order.
    std::vector<TOrderRecord> collectedOrders(int count);

    const Settings& m_settings;
    const Paths& m_paths;
    TDM& m_dm;
    TFormPrinter& m_printer;
    Messages& m_messages;
    QPointer<TNyomtProgressForm> m_progress; // owned here; parented to stay over its window
    PrintPreview* m_preview = nullptr;
    int m_afterBeginMs = 500;
    int m_afterEndMs = 250;
};
