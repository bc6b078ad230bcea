#include "platform/qtprintsystem.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#ifdef ZORBATIN_CUPS
#include "platform/cupsjobs.h"
#endif

namespace {

#ifdef ZORBATIN_CUPS
// How long a job may wait in the queue before it counts as taken: the server has accepted it,
// and a printer that is merely busy must not make every print slow.
constexpr int JobAnswerMs = 3000;
#endif

QString noJobText()
{
    return QStringLiteral("Nincs megkezdett nyomtatási feladat.");
}

} // namespace

QFont PrintFont(const QString& name, int points)
{
    QFont font;
    if (!name.isEmpty())
        font.setFamily(name);
    if (points > 0)
        font.setPointSize(points);
    // The forms take normal letters only.
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

void DrawTextTopLeft(QPainter& painter, QPointF topLeft, const QString& text)
{
    painter.drawText(topLeft + QPointF(0, painter.fontMetrics().ascent()), text);
}

QPrinterPrintSystem::QPrinterPrintSystem(std::unique_ptr<QPrinter> printer)
    : m_printer(std::move(printer))
{
    // The painter's origin is then the top-left corner of the printable area.
    m_printer->setFullPage(false);
}

QPrinterPrintSystem::~QPrinterPrintSystem() = default;

bool QPrinterPrintSystem::fail(const QString& errorText)
{
    m_error = errorText;
    return false;
}

bool QPrinterPrintSystem::printableArea(PrintMetrics* metrics)
{
    if (!deviceAnswers())
        return false;
    const QPageLayout layout = m_printer->pageLayout();
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    const int resolution = m_printer->resolution();
    if (mm.width() <= 0 || mm.height() <= 0 || resolution <= 0)
        return fail(QStringLiteral("A nyomtató nem adta meg a nyomtatható terület méretét."));
    // Whole millimetres, as a device reports them, and the pixels of exactly those
    // millimetres: pixels over millimetres is then the device's own resolution, so a position
    // far to the right lands where it should even when the printable area is not a whole
    // number of millimetres wide.
    const double pixelsPerMm = resolution / 25.4;
    const int widthMm = int(std::floor(mm.width() + 0.01));
    const int heightMm = int(std::floor(mm.height() + 0.01));
    metrics->HorzSizeMm = widthMm;
    metrics->VertSizeMm = heightMm;
    metrics->PageWidthPx = int(std::lround(widthMm * pixelsPerMm));
    metrics->PageHeightPx = int(std::lround(heightMm * pixelsPerMm));
    return true;
}

bool QPrinterPrintSystem::setPaperSize(PaperSize paper)
{
    if (m_jobOpen)
        return fail(QStringLiteral("Nyomtatás közben a papírméret nem változtatható."));
    const QPageSize size(paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::FanFoldGerman);
    // A printer that does not know the size gets the closest one it has (Qt's choice).
    if (!m_printer->setPageSize(size))
        return fail(
            QStringLiteral("A nyomtató nem fogadta el a papírméretet (%1).").arg(size.name()));
    return true;
}

void QPrinterPrintSystem::recordFont()
{
    Step step{Step::Font};
    step.text = m_fontName;
    step.x = m_fontSize;
    m_steps.push_back(std::move(step));
}

bool QPrinterPrintSystem::beginJob(const QString& title)
{
    if (m_jobOpen)
        return fail(QStringLiteral("Már folyamatban van egy nyomtatási feladat."));
    if (!readyToPrint())
        return false;
    m_printer->setDocName(title);
    m_steps.clear();
    m_jobOpen = true;
    recordFont();
    return true;
}

bool QPrinterPrintSystem::newPage()
{
    if (!m_jobOpen)
        return fail(noJobText());
    m_steps.push_back(Step{Step::NewPage});
    return true;
}

bool QPrinterPrintSystem::endJob()
{
    if (!m_jobOpen)
        return fail(noJobText());
    m_jobOpen = false;
    std::vector<Step> steps;
    steps.swap(m_steps);
    if (!readyToPrint())
        return false;

    m_printer->setFullPage(false);
    jobSending();
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        return fail(QStringLiteral("A nyomtatás nem kezdhető meg: %1")
                        .arg(m_printer->outputFileName().isEmpty() ? m_printer->printerName()
                                                                   : m_printer->outputFileName()));
    }
    bool pagesOk = true;
    // A tenth of a millimetre: thin, yet it shows on every device.
    painter.setPen(QPen(Qt::black, m_printer->resolution() / 254.0));
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Font:
            painter.setFont(PrintFont(step.text, step.x));
            break;
        case Step::Text:
            DrawTextTopLeft(painter, QPointF(step.x, step.y), step.text);
            break;
        case Step::Line:
            painter.drawLine(step.x, step.y, step.x2, step.y2);
            break;
        case Step::Painting:
            painter.save();
            step.paint(painter, QRectF(step.x, step.y, step.x2, step.y2));
            painter.restore();
            break;
        case Step::NewPage:
            pagesOk = m_printer->newPage() && pagesOk;
            break;
        }
    }
    if (!painter.end() || !pagesOk)
        return fail(QStringLiteral("A nyomtatási feladatot nem sikerült a nyomtatónak átadni."));
    return jobSent();
}

void QPrinterPrintSystem::abortJob()
{
    m_jobOpen = false;
    m_steps.clear();
}

void QPrinterPrintSystem::setFontName(const QString& name)
{
    m_fontName = name;
    if (m_jobOpen)
        recordFont();
}

void QPrinterPrintSystem::setFontSize(int points)
{
    m_fontSize = points;
    if (m_jobOpen)
        recordFont();
}

bool QPrinterPrintSystem::drawText(int x, int y, const QString& text)
{
    if (!m_jobOpen)
        return fail(noJobText());
    Step step{Step::Text};
    step.x = x;
    step.y = y;
    step.text = text;
    m_steps.push_back(std::move(step));
    return true;
}

bool QPrinterPrintSystem::drawLine(int x1, int y1, int x2, int y2)
{
    if (!m_jobOpen)
        return fail(noJobText());
    Step step{Step::Line};
    step.x = x1;
    step.y = y1;
    step.x2 = x2;
    step.y2 = y2;
    m_steps.push_back(std::move(step));
    return true;
}

bool QPrinterPrintSystem::drawPainting(const QRect& area, const PaintFunction& paint)
{
    if (!m_jobOpen)
        return fail(noJobText());
    Step step{Step::Painting};
    step.x = area.x();
    step.y = area.y();
    step.x2 = area.width();
    step.y2 = area.height();
    step.paint = paint;
    m_steps.push_back(std::move(step));
    return true;
}

// --- QtPrintSystem ---

QtPrintSystem::QtPrintSystem()
    : QPrinterPrintSystem(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (!names.isEmpty())
            name = names.first();
    }
    if (!name.isEmpty()) {
        m_printer->setPrinterName(name);
        m_current = name;
    }
}

QStringList QtPrintSystem::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

int QtPrintSystem::currentPrinter()
{
    return m_current.isEmpty() ? -1 : int(printerNames().indexOf(m_current));
}

bool QtPrintSystem::setCurrentPrinter(int index)
{
    if (jobOpen())
        return fail(QStringLiteral("Nyomtatás közben nem lehet nyomtatót váltani."));
    const QStringList names = printerNames();
    if (names.isEmpty())
        return fail(QStringLiteral("Nincs telepített nyomtató."));
    QString name;
    if (index == -1) {
        name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty() || !names.contains(name))
            name = names.first();
    } else if (index >= 0 && index < names.size()) {
        name = names.at(index);
    } else {
        return fail(QStringLiteral("Nincs %1. sorszámú nyomtató.").arg(index));
    }
    m_printer->setPrinterName(name);
    if (m_printer->printerName() != name || !m_printer->isValid())
        return fail(QStringLiteral("A(z) \"%1\" nyomtató nem használható.").arg(name));
    m_current = name;
    return true;
}

bool QtPrintSystem::refreshPrinter()
{
    return printerInstalled();
}

bool QtPrintSystem::readyToPrint()
{
    if (!printerInstalled())
        return false;
#ifdef ZORBATIN_CUPS
    QString reason;
    if (!CupsJobs::queueReady(m_current, &reason))
        return fail(reason);
#endif
    return true;
}

void QtPrintSystem::jobSending()
{
#ifdef ZORBATIN_CUPS
    m_jobsBefore = CupsJobs::lastJobId(m_current);
#endif
}

bool QtPrintSystem::jobSent()
{
#ifdef ZORBATIN_CUPS
    // Qt's CUPS engine sends the job, titled with the document name, when the painter ends
    // and keeps the server's answer to itself. So the answer is read back from the server: our
    // job is the one of that title among this user's jobs newer than the last one seen before
    // the painter began; none means the server refused it. Printing through Qt keeps the
    // printer's own page layout and every option Qt hands to CUPS (paper size, printer).
    const QString submitError = CupsJobs::lastServerError();
    QString reason;
    if (!CupsJobs::jobAccepted(m_current, m_printer->docName(), m_jobsBefore, JobAnswerMs,
                               submitError, &reason))
        return fail(reason);
#endif
    return true;
}

bool QtPrintSystem::printerInstalled()
{
    if (m_current.isEmpty())
        return fail(QStringLiteral("Nincs kiválasztott nyomtató."));
    if (QPrinterInfo::printerInfo(m_current).isNull())
        return fail(QStringLiteral("A(z) \"%1\" nyomtató nem érhető el.").arg(m_current));
    if (m_printer->outputFormat() != QPrinter::NativeFormat || !m_printer->isValid())
        return fail(QStringLiteral("A(z) \"%1\" nyomtató nem használható.").arg(m_current));
    return true;
}
