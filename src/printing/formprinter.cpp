#include "printing/formprinter.h"

#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/printsystem.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond any sheet, yet far from the ends of an int.
constexpr double PixelLimit = 1e8;

int truncated(double pixels)
{
    return int(std::trunc(std::clamp(pixels, -PixelLimit, PixelLimit)));
}

int ceiling(double pixels)
{
    return int(std::ceil(std::clamp(pixels, -PixelLimit, PixelLimit)));
}

// A box's pixel: the first box's place and i boxes, each up to the limit, summed wide.
int boxPixel(qint64 first, qint64 box, qint64 i)
{
    return int(std::clamp<qint64>(first + box * i, qint64(-PixelLimit), qint64(PixelLimit)));
}

bool usableMetrics(const PrintMetrics& m)
{
    return m.HorzSizeMm > 0 && m.VertSizeMm > 0 && m.PageWidthPx > 0 && m.PageHeightPx > 0;
}

} // namespace

TFormPrinter::TFormPrinter(PrintSystem& printSystem, Messages& messages)
    : m_system(printSystem), m_messages(messages)
{
    RefreshMetrics();
}

void TFormPrinter::setError(const QString& text)
{
    // The first failure is the one the user needs to hear about.
    if (m_error.isEmpty())
        m_error = text.isEmpty() ? QStringLiteral("A nyomtató hibát jelzett.") : text;
}

void TFormPrinter::SetFontName(const QString& name)
{
    m_system.setFontName(name);
    CurFontName = name;
}

void TFormPrinter::SetFontSize(int size)
{
    m_system.setFontSize(size);
    CurFontSize = size;
}

bool TFormPrinter::IsPrinterUsable(int index)
{
    const int remembered = m_system.currentPrinter();
    PrintMetrics metrics;
    const bool usable = m_system.setCurrentPrinter(index) && m_system.refreshPrinter() &&
                        m_system.printableArea(&metrics) && usableMetrics(metrics);
    m_system.setCurrentPrinter(remembered);
    return usable;
}

void TFormPrinter::ReadPrinters()
{
    Printers = m_system.printerNames();
    // The print system keeps its current printer by name, so its index is that printer's
    // place in the list just read.
    PrinterIndex = m_system.currentPrinter();
}

int TFormPrinter::IndexOfPrinter(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < Printers.size(); ++i) {
        if (Printers.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TFormPrinter::readMetrics()
{
    ReadPrinters();
    // With no printer at all the metrics keep their values.
    if (Printers.isEmpty() || !IsPrinterUsable(PrinterIndex))
        return false;
    PrintMetrics metrics;
    if (!m_system.printableArea(&metrics) || !usableMetrics(metrics))
        return false;
    HorzSizeMm = metrics.HorzSizeMm;
    VertSizeMm = metrics.VertSizeMm;
    PageWidthPx = metrics.PageWidthPx;
    PageHeightPx = metrics.PageHeightPx;
    return true;
}

void TFormPrinter::RefreshMetrics()
{
    readMetrics();
}

void TFormPrinter::SelectPrinter(int index)
{
    // A printer that does not answer the device query is as unusable as one that cannot be
    // made current: its metrics would be stale.
    const bool selected = m_system.setCurrentPrinter(index) && m_system.refreshPrinter();
    if (!selected || !readMetrics())
        tellUnusable();
    ApplyPaperSize();
}

void TFormPrinter::SelectPrinterNamed(const QString& name)
{
    ReadPrinters();
    const int index = IndexOfPrinter(name);
    if (!name.isEmpty() && index < 0) {
        tellUnusable();
        ApplyPaperSize();
        return;
    }
    SelectPrinter(index);
}

void TFormPrinter::tellUnusable()
{
    m_messages.show(QStringLiteral("Zorbatin"),
                    QStringLiteral("HIBA! A kiválasztott nyomtató nem használható. \r"
                                   "Feltétlenül jelöljön ki egy másik nyomtatót!"),
                    Messages::Icon::None, Messages::Ok);
}

void TFormPrinter::ApplyPaperSize()
{
    m_system.setPaperSize(LaserForm ? PaperSize::A4 : PaperSize::FanfoldGerman);
}

bool TFormPrinter::BeginJob()
{
    if (m_jobOpen) {
        setError(QStringLiteral("Már folyamatban van egy nyomtatási feladat."));
        return false;
    }
    m_error.clear();
    m_jobTitle = jobTitlePrefix() + Dates::dateTimeText(m_clock());
    if (!m_system.beginJob(m_jobTitle)) {
        setError(m_system.errorString());
        return false;
    }
    m_jobOpen = true;
    return true;
}

bool TFormPrinter::NewPage()
{
    if (!m_jobOpen) {
        setError(QStringLiteral("Nincs megkezdett nyomtatási feladat."));
        return false;
    }
    if (hasError())
        return false;
    if (!m_system.newPage()) {
        setError(m_system.errorString());
        return false;
    }
    return true;
}

bool TFormPrinter::EndJob()
{
    if (!m_jobOpen) {
        setError(QStringLiteral("Nincs megkezdett nyomtatási feladat."));
        return false;
    }
    m_jobOpen = false;
    // A job in which drawing failed is incomplete: it is abandoned rather than sent.
    if (hasError()) {
        m_system.abortJob();
        return false;
    }
    if (!m_system.endJob()) {
        setError(m_system.errorString());
        m_system.abortJob();
        return false;
    }
    return true;
}

void TFormPrinter::AbortJob()
{
    m_jobOpen = false;
    m_system.abortJob();
}

bool TFormPrinter::canDraw()
{
    if (hasError())
        return false;
    // Before a usable printer has been found the metrics are 0 and no position exists.
    if (HorzSizeMm <= 0 || VertSizeMm <= 0) {
        setError(QStringLiteral("Nincs használható nyomtató kiválasztva."));
        return false;
    }
    return true;
}

void TFormPrinter::drawAt(int px, int py, const QString& text)
{
    if (!m_system.drawText(px, py, text))
        setError(m_system.errorString());
}

void TFormPrinter::TextAt(int x, int y, const QString& text)
{
    if (!canDraw())
        return;
    const int px = truncated(double(PageWidthPx) / HorzSizeMm * x);
    const int py = truncated(double(PageHeightPx) / VertSizeMm * y);
    drawAt(px, py, text);
}

void TFormPrinter::TextInCells(int x, int y, const QString& text)
{
    if (!canDraw())
        return;
    const double perMmX = double(PageWidthPx) / HorzSizeMm;
    const int cx = ceiling(perMmX * x);
    const int cy = ceiling(double(PageHeightPx) / VertSizeMm * y);
    int cell = ceiling(perMmX * 5);
    const bool growCells = LaserForm && FineShift;
    int i = 0;
    for (qsizetype k = 0; k < text.size();) {
        // A character outside the basic plane is one character, in one cell.
        const qsizetype length =
            text.at(k).isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate()
                ? 2
                : 1;
        const QString character = text.mid(k, length);
        k += length;
        ++i;
        // The fine shift widens the cells by a pixel at every tenth character, for printers
        // whose pixel grid falls short of the form's boxes along a long row.
        if (growCells && i % 10 == 0)
            ++cell;
        drawAt(boxPixel(cx, cell, i), cy, character);
        if (hasError())
            return;
    }
}

void TFormPrinter::LineAt(const QLineF& mm)
{
    if (!canDraw())
        return;
    const double perMmX = double(PageWidthPx) / HorzSizeMm;
    const double perMmY = double(PageHeightPx) / VertSizeMm;
    if (!m_system.drawLine(truncated(perMmX * mm.x1()), truncated(perMmY * mm.y1()),
                           truncated(perMmX * mm.x2()), truncated(perMmY * mm.y2())))
        setError(m_system.errorString());
}

void TFormPrinter::ApplyPrinterSettings(const Settings& settings)
{
    SetFontName(settings.FontName);
    SetFontSize(settings.FontSize);
    ReadPrinters();
    const int index = IndexOfPrinter(settings.DefaultPrinter);
    if (index >= 0)
        SelectPrinter(index);
}
