#pragma once

#include "platform/dates.h"

#include <QDialog>

#include <functional>

class DialogRunner;
class Messages;
class PrintPreview;
class QLabel;
class QPushButton;
class TDM;
class TFormPrinter;
struct Paths;
struct Settings;
struct TOrderRecord;

// "Nyomtatás !" / "Gyűjtőbe!" / "Mégsem": what happens to an order just filled in.
class TPrnUzenetForm final : public QDialog {
    Q_OBJECT
public:
    enum Choice { Print = 1, Cancel = 2, Collect = 5 };
    explicit TPrnUzenetForm(QWidget* parent = nullptr);
    void setPrinterName(const QString& name);
    QString printerName() const;
    // The "Nyomtatási kép..." button shows the order's preview through runner; printing from
    // the preview is choosing "Nyomtatás !". Without a runner the button is hidden.
    void setPreviewRunner(std::function<bool()> runner);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_printer;
    QPushButton* m_preview;
    std::function<bool()> m_previewRunner;
};

// Asks whether an order that was not stored automatically should be kept.
class TMentesHaKellForm final : public QDialog {
    Q_OBJECT
public:
    explicit TMentesHaKellForm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// Stores and prints the working order after the new-order dialog closed with OK.
class PrintOrCollectFlow {
public:
    enum Result { Nothing = 0, Printed = 1, Collected = 2 };
    enum AskResult { AskPrint = 1, AskCancel = 2, AskCollect = 5, AskNoPrinter = 999 };

    PrintOrCollectFlow(Settings& settings, const Paths& paths, TDM& dm, TFormPrinter& printer,
                       Messages& messages, DialogRunner& dialogs);

    // order holds the dialog's values; it gets its time stamp and print count here, is
    // stored (before printing) and printed as the user chooses.
    Result PrintOrCollect(TOrderRecord& order);
    AskResult AskPrintOrCollect();

    // The clock that stamps the order's time; tests set a fixed one.
    void setClock(Dates::Clock clock) { m_clock = std::move(clock); }
    // The preview of the order: a button of the print-or-collect dialog, and with the setting
    // NyomtatasElotiNezet on the step before every print. Without it nothing is previewed.
    void setPreview(PrintPreview* preview) { m_preview = preview; }

private:
    bool store(TOrderRecord& order);
    // Shows the order's preview; true when the user printed from it.
    bool previewAccepted();

    Settings& m_settings;
    const Paths& m_paths;
    TDM& m_dm;
    TFormPrinter& m_printer;
    Messages& m_messages;
    DialogRunner& m_dialogs;
    Dates::Clock m_clock = Dates::systemNow;
    PrintPreview* m_preview = nullptr;
    const TOrderRecord* m_order = nullptr; // the order being decided, for its preview
    bool m_previewAccepted = false;
};
