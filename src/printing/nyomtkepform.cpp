/*
 * Shows a PreviewJob in a QPrintPreviewWidget that is drawn on the dialog's own high-resolution
 * printer, which is set to PDF output, and lets the user page through it, zoom, fit the page, save
 * it as PDF or accept it. The widget asks for its pages through paintRequested, and PaintPreview
 * answers with the dialog's copy of the job. After each rebuild, previewChanged refreshes the
 * "current / count" label. PrintPreview::confirm builds a fresh dialog for each job and runs it
 * through the DialogRunner; only the print button accepts, and the caller prints after that.
 */
#include "printing/nyomtkepform.h"

#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "platform/windowplacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// None of the buttons is auto-default, so a button that takes focus does not become the dialog's
// default button.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TNyomtKepForm::TNyomtKepForm(PreviewJob job, FileDialogs& files, Messages& messages,
                             QWidget* parent)
    : QDialog(parent), m_job(std::move(job)), m_files(files), m_messages(messages),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TNyomtKepForm"));
    setWindowTitle(QStringLiteral("Zorbatin - Nyomtatási kép"));
    // The preview never reaches a printer: it is drawn as a PDF page would be.
    m_printer->setOutputFormat(QPrinter::PdfFormat);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("KepPW"));
    // The widget asks for pages again after each preview update, and the whole job is repainted
    // from m_job each time. The result of PaintPreview is not used here.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintPreview(m_job, *printer); });
    // previewChanged is the only signal here that brings the page count up to date after the
    // widget has laid the pages out again.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TNyomtKepForm::showPage);

    auto* previous = button(QStringLiteral("< Előző lap"), "ElozoBTN", this);
    auto* next = button(QStringLiteral("Következő lap >"), "KovetkezoBTN", this);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("OldalL"));
    auto* zoomIn = button(QStringLiteral("Nagyítás +"), "NagyitBTN", this);
    auto* zoomOut = button(QStringLiteral("Kicsinyítés -"), "KicsinyitBTN", this);
    auto* whole = button(QStringLiteral("Egész lap"), "EgeszLapBTN", this);
    auto* pdf = button(QStringLiteral("Mentés PDF-be..."), "PdfMentesBTN", this);
    auto* close = button(QStringLiteral("Bezár"), "BezarBTN", this);
    auto* print = button(QStringLiteral("Nyomtatás !"), "NyomtatBTN", this);

    // After a page change the label is set at once, because showPage is otherwise run only when
    // previewChanged fires.
    connect(previous, &QPushButton::clicked, this, [this] {
        m_view->setCurrentPage(m_view->currentPage() - 1);
        showPage();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_view->setCurrentPage(m_view->currentPage() + 1);
        showPage();
    });
    connect(zoomIn, &QPushButton::clicked, m_view, [this] { m_view->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_view, [this] { m_view->zoomOut(); });
    // fitInView shows the whole page again after zooming in or out.
    connect(whole, &QPushButton::clicked, m_view, &QPrintPreviewWidget::fitInView);
    connect(pdf, &QPushButton::clicked, this, &TNyomtKepForm::PdfMentesBTNClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting prints nothing here: confirm returns true, and the command that opened the preview
    // does the printing.
    connect(print, &QPushButton::clicked, this, &QDialog::accept);

    auto* bar = new QHBoxLayout;
    bar->addWidget(previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(next);
    bar->addSpacing(12);
    bar->addWidget(zoomIn);
    bar->addWidget(zoomOut);
    bar->addWidget(whole);
    bar->addStretch();
    bar->addWidget(pdf);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch();
    buttons->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(760, 820);
    centreOnScreen(*this);
    // Focus starts on "Nyomtatás !". Because no button is auto-default, this does not make it the
    // default button.
    print->setFocus();
}

TNyomtKepForm::~TNyomtKepForm() = default;

int TNyomtKepForm::currentPage() const
{
    return m_view->currentPage();
}

void TNyomtKepForm::showPage()
{
    // The label shows the widget's page numbers, which start at 1, so a three-sheet job reads "1 /
    // 3" on its first page.
    m_pageLabel->setText(
        QStringLiteral("%1 / %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void TNyomtKepForm::PdfMentesBTNClick()
{
    const QString file = m_files.getSaveFileName(
        this, QStringLiteral("Nyomtatási kép mentése"), QStringLiteral("nyomtatasi_kep.pdf"),
        QStringLiteral("PDF állomány (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means the file dialog was cancelled, so nothing is written and no message is
    // shown.
    if (file.isEmpty())
        return;
    QString error;
    // WritePreviewPdf paints the job again on its own PDF printer, separate from the preview's.
    // Its reason text is appended after a \r.
    if (!WritePreviewPdf(m_job, file, &error))
        m_messages.error(QStringLiteral("Hiba"),
                         QStringLiteral("A nyomtatási képet nem sikerült menteni.\r") + error);
}

PrintPreview::PrintPreview(DialogRunner& dialogs, FileDialogs& files, Messages& messages,
                           QWidget* parent)
    : m_dialogs(dialogs), m_files(files), m_messages(messages), m_parent(parent)
{
}

bool PrintPreview::confirm(const PreviewJob& job)
{
    // The dialog is built with its own copy of the job and is destroyed when confirm returns.
    TNyomtKepForm form(job, m_files, m_messages, m_parent);
    return m_dialogs.exec(form) == QDialog::Accepted;
}
