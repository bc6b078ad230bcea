#pragma once

#include "platform/paths.h"

#include <QDialog>
#include <QFont>

class Desktop;
class DialogRunner;
class PrintPreview;
class FontChooser;
class Messages;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class TCodePages;
class TPartyPages;
class TDM;
class TFormPrinter;
struct Settings;
struct TestPageOptions;

// "Beállítások": the modal dialog in which the user changes every preference and keeps the
// base data. It works on a copy: open() loads every control afresh, and nothing reaches the
// settings, the party table or the list files before "Ok". The one exception is the reset of
// the document-number counter, which is written at once.
//
// One instance lives for the whole run. Opening it: open(page); exec(); on Accepted the opener
// writes the settings and hands the stored font and printer to the form printer.
class TOptForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOptForm)
public:
    enum Page { BasicPage, PrintingPage, PayerPage, BeneficiaryPage, RemittancePage, CodePage };

    TOptForm(Settings& settings, const Paths& paths, TDM& dm, TFormPrinter& printer,
             Messages& messages, Desktop& desktop, DialogRunner& dialogs, FontChooser& fonts,
             QWidget* parent = nullptr);
    ~TOptForm() override;

    // Makes page the active one and loads every control; the openers call it before exec().
    void open(int page);

    // ---- Events; public so that the tests can run them as the user would.
    void FormActivate();  // the load sequence
    void Button1Click();  // "Ok": the apply sequence
    void Button3Click();  // "Súgó"
    void Button11Click(); // counter reset
    void Button9Click();  // test page
    void Button10Click(); // font choice
    void PrUpperCaseCBClick();
    void HaladoBBtnClick();
    void HaladoTimerTimer();
    void FormClose();

    // The help page of a page index; any other index gives the general page.
    static QString helpTopic(int page);

    // The placeholder of an empty printer list; never stored as a printer.
    static QString noPrinterText() { return QStringLiteral("-NINCS NYOMTATÓ TELEPÍTVE-"); }

    // The advanced panel slides in from startLeft to restLeft.
    static constexpr int haladoStartLeft = 600;
    static constexpr int haladoRestLeft = 376;

    QTimer& haladoTimer() const { return *m_haladoTimer; }

    void done(int result) override;
    // The test page's preview; without it the test page prints at once.
    void setPreview(PrintPreview* preview) { m_preview = preview; }

private:
    QWidget* buildBasicPage();
    QWidget* buildPrintingPage();
    QWidget* buildAdvancedPanel(QWidget* page);
    QString selectedPrinter() const; // empty: none, or the placeholder
    TestPageOptions testPageOptions() const;
    void setSampleFont(const QString& name, int size);

    Settings& m_settings;
    Paths m_paths;
    TDM& m_dm;
    TFormPrinter& m_printer;
    Messages& m_messages;
    Desktop& m_desktop;
    DialogRunner& m_dialogs;
    FontChooser& m_fonts;
    PrintPreview* m_preview = nullptr;

    QTabWidget* m_pages = nullptr;
    TPartyPages* m_partyPages = nullptr;
    TCodePages* m_codePages = nullptr;
    QLabel* m_bizSzamlaloL = nullptr;

    QComboBox* m_nyomtatokCB = nullptr;
    QComboBox* m_nyomtatvanyTipusCB = nullptr;
    QSlider* m_relShiftY = nullptr;
    QSlider* m_relShiftX = nullptr;
    QSlider* m_topRelShiftY = nullptr;
    QLabel* m_topWarningL = nullptr;
    QCheckBox* m_finomShiftCB = nullptr;
    QCheckBox* m_prUpperCaseCB = nullptr;
    QCheckBox* m_bufferResetCB = nullptr;
    QCheckBox* m_nyomtKepCB = nullptr;
    QCheckBox* m_datumBetuvelCB = nullptr;
    QCheckBox* m_gridCB = nullptr; // "Mérőrács és dobozok" beside the test page's button
    QLabel* m_mintaSzovL = nullptr;
    QGroupBox* m_haladoGB = nullptr;
    QTimer* m_haladoTimer = nullptr;
    QString m_fontName; // the sample's font as the settings name it ("system" is no family)
    int m_fontSize = 8;
};
