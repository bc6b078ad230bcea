/*
 * Asks what should happen to an order that has just been filled in, and then prints it, stores it,
 * or does both. PrintOrCollect stamps the order, opens TPrnUzenetForm through AskPrintOrCollect,
 * and checks the printer when printing is chosen. It can require a preview, decides whether the
 * order is kept, prints it, stores it, and reports anything that failed. m_order and
 * m_previewAccepted connect PrintOrCollect, AskPrintOrCollect and the preview button's lambda, and
 * they are valid only during a single PrintOrCollect call. TMentesHaKellForm is the yes/no
 * question about storing, asked only when nothing else has already decided whether to keep the
 * order.
 */
#include "printing/printorcollect.h"

#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/windowplacement.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/nyomtkepform.h"
#include "printing/preview.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* decoration(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    // The question-mark icon comes from the current style and is fixed at 49 pixels.
    image->setPixmap(parent->style()->standardIcon(icon).pixmap(49, 49));
    image->setFixedSize(49, 49);
    return image;
}

QLabel* tenPointLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont f = label->font();
    f.setPointSize(10);
    label->setFont(f);
    return label;
}

} // namespace

TPrnUzenetForm::TPrnUzenetForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPrnUzenetForm"));
    setWindowTitle(QStringLiteral("Zorbatin - Nyomtatás"));

    auto* text = tenPointLabel(
        QStringLiteral("Kérem a lenti gombokkal válasszon, hogy nyomtatni szeretne, \n"
                       "vagy a kész utalást a gyűjtőbe kívánja tenni.\n\n"
                       "Nyomtatáshoz tegyen a nyomtatóba egy üres megbízás-nyomtatványt.\n\n"
                       "Aktuális nyomtató:"),
        this);
    m_printer = new QLabel(this);
    m_printer->setObjectName(QStringLiteral("DefPrnL"));
    m_printer->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* reminder =
        new QLabel(QStringLiteral("Ne feledje aláírni a kinyomtatott átutalási megbízást!"), this);
    reminder->setObjectName(QStringLiteral("Label2"));
    reminder->setStyleSheet(QStringLiteral("color: #800000;"));

    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto* print = new QPushButton(QStringLiteral("Nyomtatás !"), this);
    print->setObjectName(QStringLiteral("Button1"));
    auto* collect = new QPushButton(QStringLiteral("Gyűjtőbe!"), this);
    collect->setObjectName(QStringLiteral("Button3"));
    // The dialog's results 1, 2 and 5 are the same values as AskPrint, AskCancel and AskCollect,
    // which lets AskPrintOrCollect compare the exec result with them directly.
    connect(cancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(print, &QPushButton::clicked, this, [this] { done(Print); });
    connect(collect, &QPushButton::clicked, this, [this] { done(Collect); });
    m_preview = new QPushButton(QStringLiteral("Nyomtatási kép..."), this);
    m_preview->setObjectName(QStringLiteral("NyomtKepBTN"));
    m_preview->setAutoDefault(false);
    m_preview->hide();
    // Printing from the preview counts as pressing "Nyomtatás !". If the preview is closed without
    // printing, the dialog stays open.
    connect(m_preview, &QPushButton::clicked, this, [this] {
        if (m_previewRunner && m_previewRunner())
            done(Print);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(decoration(this, QStyle::SP_MessageBoxQuestion), 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(collect);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(m_printer, 1);
    printerRow->addWidget(m_preview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(printerRow);
    layout->addWidget(reminder);
    layout->addLayout(buttons);
    fixSizeAndCentre(*this, QSize(499, 203));
}

void TPrnUzenetForm::setPrinterName(const QString& name)
{
    m_printer->setText(name);
}

QString TPrnUzenetForm::printerName() const
{
    return m_printer->text();
}

void TPrnUzenetForm::setPreviewRunner(std::function<bool()> runner)
{
    m_previewRunner = std::move(runner);
    // The button is visible only when a callable runner was given; an empty function hides it.
    m_preview->setVisible(bool(m_previewRunner));
}

void TPrnUzenetForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Enter prints.
    findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus();
}

TMentesHaKellForm::TMentesHaKellForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TMentesHaKellForm"));
    setWindowTitle(QStringLiteral("Zorbatin - Megbízás tárolása"));
    auto* text =
        tenPointLabel(QStringLiteral("A kitöltött megbízást szeretné tárolni a nyilvántartásban\n"
                                     "a késöbbi felhasználás érdekében?"),
                      this);
    auto* no = new QPushButton(QStringLiteral("Nem"), this);
    no->setObjectName(QStringLiteral("Button2"));
    auto* yes = new QPushButton(QStringLiteral("Igen, megbízás tárolása"), this);
    yes->setObjectName(QStringLiteral("Button1"));
    // "Igen" is the default, so Enter stores the order.
    yes->setDefault(true);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(decoration(this, QStyle::SP_MessageBoxQuestion), 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);
    fixSizeAndCentre(*this, QSize(402, 170));
}

void TMentesHaKellForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus();
}

PrintOrCollectFlow::PrintOrCollectFlow(Settings& settings, const Paths& paths, TDM& dm,
                                       TFormPrinter& printer, Messages& messages,
                                       DialogRunner& dialogs)
    : m_settings(settings), m_paths(paths), m_dm(dm), m_printer(printer), m_messages(messages),
      m_dialogs(dialogs)
{
}

PrintOrCollectFlow::AskResult PrintOrCollectFlow::AskPrintOrCollect()
{
    TPrnUzenetForm dialog;
    // The spaces pad the printer name inside the label's box.
    dialog.setPrinterName(QLatin1Char(' ') + m_settings.DefaultPrinter + QLatin1Char(' '));
    // The button is offered only when a preview is set and an order is being decided. Its result
    // is saved in m_previewAccepted so that PrintOrCollect does not show the preview a second
    // time.
    if (m_preview && m_order)
        dialog.setPreviewRunner([this] { return m_previewAccepted = previewAccepted(); });
    const int choice = m_dialogs.exec(dialog);
    // Any result other than print or collect counts as cancel, including 0 when the dialog is
    // closed with Esc or the window's close button.
    if (choice != AskPrint)
        return choice == AskCollect ? AskCollect : AskCancel;
    // The list and the metrics read again: a printer installed since the start can be used,
    // and the printer in use is the one checked wherever its place in the list has moved.
    m_printer.RefreshMetrics();
    // An empty default printer name, a negative index after the refresh, or a printer reported as
    // unusable all stop the print.
    if (m_settings.DefaultPrinter.isEmpty() || m_printer.PrinterIndex < 0 ||
        !m_printer.IsPrinterUsable(m_printer.PrinterIndex)) {
        m_messages.error(
            QStringLiteral("Nyomtatási HIBA"),
            QStringLiteral("A nyomtatáskor hiba történt, nem állított be nyomtatót vagy nincs "
                           "aktív állapotban a nyomamtó!\rKérem ellenőrizze a nyomtatót, esetleg "
                           "állítson be egy működő nyomamtót..."));
        // PrintOrCollect then handles this like a cancel: it asks whether to keep the order and
        // returns Nothing.
        return AskNoPrinter;
    }
    return AskPrint;
}

PrintOrCollectFlow::Result PrintOrCollectFlow::PrintOrCollect(TOrderRecord& order)
{
    // The stamp is the day count of the clock's current time, so a test clock fixes the stamp.
    order.NyomtUtolso = Dates::dayCount(m_clock());
    m_order = &order;
    m_previewAccepted = false;
    AskResult choice = AskPrintOrCollect();
    // A preview closed without printing is a print that did not happen.
    if (choice == AskPrint && m_preview && m_settings.NyomtatasElotiNezet && !m_previewAccepted &&
        !previewAccepted())
        choice = AskCancel;
    // The pointer to the caller's order is cleared so that it cannot outlive this call.
    m_order = nullptr;

    // Whether the order is to be kept: at once, or as the store question is answered.
    auto keepAsked = [this] {
        TMentesHaKellForm question;
        return m_dialogs.exec(question) == QDialog::Accepted;
    };
    // The conditions are evaluated left to right, so the store question is asked only when neither
    // automatic saving on print nor collecting has already decided. That happens for a print with
    // RECAutoSave off, for a cancel, and when no printer was found.
    const bool keep =
        (choice == AskPrint && m_settings.RECAutoSave) || choice == AskCollect || keepAsked();

    // The order is printed before it is stored, so that it is stored as what happened: printed
    // only when the print system took the job. An order whose print failed, or one kept after
    // "Mégsem" or a printer failure, waits in the collector; nothing typed is lost.
    bool printed = false;
    QString printError;
    if (choice == AskPrint)
        printed = PrintOrder(m_printer, order, m_settings, m_paths.SettingsFile, &printError);
    // The print count is set before storing, so the stored record says whether this print took
    // place.
    order.NyomtPld = printed ? 1 : 0;

    // A failed store has already shown its own error, and it leaves stored false.
    const bool stored = keep && store(order);
    // A counter number that was shown but not stored is not handed out.
    if (!stored)
        m_dm.CounterNumberTaken = false;
    // Collecting reports Collected only if the order really reached the registry.
    if (choice == AskCollect)
        return stored ? Collected : Nothing;
    if (choice != AskPrint)
        return Nothing;
    if (!printed) {
        QString kept;
        // Three outcomes: the order was kept in the collector; the user declined to keep it; or
        // keeping was wanted but the store failed, in which case store has already explained why.
        if (stored)
            kept = QStringLiteral("A megbízás nem lett kinyomtatva, ezért a Gyűjtőbe került: "
                                  "onnan később kinyomtatható.");
        else if (!keep)
            kept = QStringLiteral("A megbízás nem lett kinyomtatva, és kérésére nem került a "
                                  "nyilvántartásba.");
        else
            kept = QStringLiteral("A megbízás nem lett kinyomtatva.");
        m_messages.error(QStringLiteral("Nyomtatási HIBA"),
                         printError + QStringLiteral("\r\r") + kept);
        return Nothing;
    }
    return Printed;
}

bool PrintOrCollectFlow::previewAccepted()
{
    // This needs m_order, so it is called only while PrintOrCollect is running. A fresh job is
    // built from the order each time it is called.
    return m_preview->confirm(PreviewOfOrder(m_printer, *m_order, m_settings));
}

bool PrintOrCollectFlow::store(TOrderRecord& order)
{
    // UtolsoBizSzam is passed from the settings that this flow holds by mutable reference.
    if (m_dm.AppendCurrentOrder(order, m_settings.UtolsoBizSzam))
        return true;
    // Nothing of the order stays in memory (nor its document number used up): the user must
    // know that it is not in the registry.
    m_messages.error(QStringLiteral("HIBA"),
                     QStringLiteral("A megbízást nem sikerült a nyilvántartásba (MEGBIZAS.DB) "
                                    "menteni, ezért nem került be a nyilvántartásba.\r") +
                         m_dm.errorString());
    return false;
}
