/*
 * Builds preview jobs by running the real print routines (PrintOrder, PrintBatch, DrawTestPage) on
 * a form printer that sits over a RecordingPrintSystem, and later replays the recorded calls onto
 * any QPrinter. Recorder copies the real printer's metrics, font, form type and fine shift. The
 * caller adjusts the printer, calls startJob to drop the set-up calls, draws, and finally calls
 * job(), which filters the recording and attaches the sheets' form placements. PaintPreview turns
 * recorded device pixels into millimetres and then into the target printer's units, and draws each
 * sheet's form boxes before the text that lands on it. WritePreviewPdf runs the same painting into
 * a PDF file and checks the file afterwards.
 */
#include "printing/preview.h"

#include "platform/messages.h"
#include "platform/qtprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/testpage.h"
#include "settings/settings.h"
#include "store/orderrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <cmath>

namespace {

// A recording printer never fails, so the form printer over it has nothing to tell.
class SilentMessages final : public Messages {
protected:
    // Every question the form printer asks is answered with its default button, and nothing is
    // shown to the user.
    Button ask(const QString&, const QString&, Icon, Buttons, Button defaultButton) override
    {
        return defaultButton;
    }
};

// A form printer over a recording device that stands in for the real printer: its metrics
// (the paper's at 20 pixels per millimetre when no printer answered), font and cell rule.
class Recorder {
public:
    explicit Recorder(const TFormPrinter& real)
    {
        PrintMetrics metrics{real.HorzSizeMm, real.VertSizeMm, real.PageWidthPx, real.PageHeightPx};
        // If any one metric is not positive, all four are replaced from the paper size. For
        // example, A4 at 210 × 297 mm becomes 4200 × 5940 pixels, at 20 per millimetre.
        if (metrics.HorzSizeMm <= 0 || metrics.VertSizeMm <= 0 || metrics.PageWidthPx <= 0 ||
            metrics.PageHeightPx <= 0) {
            const QSizeF paper =
                QPageSize(real.LaserForm ? QPageSize::A4 : QPageSize::FanFoldGerman)
                    .size(QPageSize::Millimeter);
            metrics = {int(paper.width()), int(paper.height()), int(paper.width()) * 20,
                       int(paper.height()) * 20};
        }
        m_system.setMetrics(metrics);
        m_printer = std::make_unique<TFormPrinter>(m_system, m_messages);
        // These settings calls are recorded as well; startJob clears them so that they do not
        // appear in the job.
        m_printer->SetFontName(real.CurFontName);
        m_printer->SetFontSize(real.CurFontSize);
        m_printer->LaserForm = real.LaserForm;
        m_printer->FineShift = real.FineShift;
        m_job.metrics = metrics;
        m_job.laser = real.LaserForm;
    }

    TFormPrinter& printer() { return *m_printer; }
    // The job's paper flag follows the printer's form type, so PaintPreview chooses the paper that
    // matches the cell rule used for drawing.
    void setLaserForm(bool laser)
    {
        m_printer->LaserForm = laser;
        m_job.laser = laser;
    }

    // The job with the calls that draw: the font in force at its start, then what followed.
    PreviewJob job(std::vector<std::vector<FormPlacement>> sheets)
    {
        // This font call is put in front of the recorded calls so that text drawn before the job's
        // first font call still has a font. The font is read from the printer when job() runs.
        RecordingPrintSystem::Call font{RecordingPrintSystem::Op::Font};
        font.text = m_printer->CurFontName;
        font.number = m_printer->CurFontSize;
        m_job.calls.append(font);
        // Only calls that draw or start a page are kept; every other recorded operation is
        // dropped.
        for (const RecordingPrintSystem::Call& call : std::as_const(m_system.calls)) {
            switch (call.op) {
            case RecordingPrintSystem::Op::Font:
            case RecordingPrintSystem::Op::Text:
            case RecordingPrintSystem::Op::Line:
            case RecordingPrintSystem::Op::Painting:
            case RecordingPrintSystem::Op::NewPage:
                m_job.calls.append(call);
                break;
            default:
                break;
            }
        }
        m_job.sheets = std::move(sheets);
        // The job is moved out of the Recorder, so job() is meant to be called once per Recorder.
        return std::move(m_job);
    }

    // The calls before the job are the set-up's, not the job's.
    void startJob() { m_system.calls.clear(); }

private:
    RecordingPrintSystem m_system;
    SilentMessages m_messages;
    std::unique_ptr<TFormPrinter> m_printer;
    PreviewJob m_job;
};

} // namespace

PreviewJob PreviewOfOrder(const TFormPrinter& printer, const TOrderRecord& order,
                          const Settings& settings)
{
    Recorder recorder(printer);
    // The order prints on the paper and with the cell rule of its own type, as the new-order
    // dialog's type choice sets them.
    recorder.setLaserForm(order.AtutTipus > 1);
    recorder.startJob();
    PrintOrder(recorder.printer(), order, settings, QString());
    // An order fills one sheet by itself, placed at offset 0.
    return recorder.job({{OrderPlacement(order, settings, 0)}});
}

PreviewJob PreviewOfBatch(const TFormPrinter& printer, const std::vector<TOrderRecord>& orders,
                          const Settings& settings, int firstSlot)
{
    Recorder recorder(printer);
    recorder.startJob();
    PrintBatch(recorder.printer(), orders, settings, QString(), firstSlot);
    std::vector<std::vector<FormPlacement>> sheets;
    // A new sheet starts with the first order and at every slot that is a multiple of 3. For
    // example, with firstSlot 2 and four orders, the sheets are [order 0 at offset[2]] and [orders
    // 1–3 at offsets 0, 1, 2]. The slot % 3 keeps the offset index between 0 and 2 for any
    // firstSlot.
    for (size_t i = 0; i < orders.size(); ++i) {
        const size_t slot = i + size_t(firstSlot);
        if (i == 0 || slot % 3 == 0)
            sheets.emplace_back();
        sheets.back().push_back(OrderPlacement(orders[i], settings, BatchSheetOffsets[slot % 3]));
    }
    return recorder.job(std::move(sheets));
}

PreviewJob PreviewOfTestPage(const TFormPrinter& printer, const TestPageOptions& options,
                             const Settings& settings)
{
    Recorder recorder(printer);
    TFormPrinter& p = recorder.printer();
    // The test page's own font, form type and fine shift replace the values copied from the real
    // printer. This happens before startJob, so these calls are not recorded into the job.
    p.SetFontName(options.FontName);
    p.SetFontSize(options.FontSize);
    recorder.setLaserForm(options.FormType > 1);
    p.FineShift = options.FineShift;
    recorder.startJob();
    // If BeginJob fails, nothing is drawn, but the job still has one sheet, so the preview shows
    // the empty form's boxes.
    if (p.BeginJob()) {
        DrawTestPage(p, options, settings.MegbOrszkodeltolas);
        p.EndJob();
    }
    return recorder.job({{TestPagePlacement(options)}});
}

bool PaintPreview(const PreviewJob& job, QPrinter& printer)
{
    // With zero margins and the full page, the painter's origin is the corner of the paper, which
    // is the same corner the recorded coordinates and the box millimetres start from.
    printer.setPageLayout(
        QPageLayout(QPageSize(job.laser ? QPageSize::A4 : QPageSize::FanFoldGerman),
                    QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // The printable area's corner stands at the paper's: the boxes and the text share it.
    const double devicePerMm = printer.resolution() / 25.4;
    // qMax keeps a zero pixel size from dividing by zero; the millimetre size then gives the scale
    // directly.
    const double mmPerPixelX = double(job.metrics.HorzSizeMm) / qMax(1, job.metrics.PageWidthPx);
    const double mmPerPixelY = double(job.metrics.VertSizeMm) / qMax(1, job.metrics.PageHeightPx);
    QPen boxPen(QColor(190, 190, 190));
    boxPen.setWidthF(0.2 * devicePerMm);
    // The drawn lines (the calibration grid) as the print draws them: black, a tenth of a mm.
    const QPen linePen(Qt::black, 0.1 * devicePerMm);
    auto devicePoint = [&](int x, int y) {
        return QPointF(x * mmPerPixelX * devicePerMm, y * mmPerPixelY * devicePerMm);
    };

    auto paintBoxes = [&](int page) {
        // A page after the last sheet, for example from a trailing NewPage, gets no boxes.
        if (page >= job.pageCount())
            return;
        painter.save();
        painter.setPen(boxPen);
        painter.setBrush(Qt::NoBrush);
        for (const FormPlacement& placement : job.sheets[size_t(page)]) {
            for (const FormBox& box : FormBoxes(placement)) {
                painter.drawRect(
                    QRectF(box.mm.topLeft() * devicePerMm, box.mm.size() * devicePerMm));
            }
        }
        painter.restore();
    };

    QString fontName;
    int fontSize = 0;
    int page = 0;
    // The first sheet's boxes are drawn before any call is replayed, so the text lies over them.
    paintBoxes(page);
    for (const RecordingPrintSystem::Call& call : job.calls) {
        switch (call.op) {
        case RecordingPrintSystem::Op::Font:
            fontName = call.text;
            fontSize = call.number;
            painter.setFont(PrintFont(fontName, fontSize));
            break;
        case RecordingPrintSystem::Op::Text:
            DrawTextTopLeft(painter, devicePoint(call.x, call.y), call.text);
            break;
        case RecordingPrintSystem::Op::Line:
            painter.save();
            painter.setPen(linePen);
            painter.drawLine(devicePoint(call.x, call.y), devicePoint(call.x2, call.y2));
            painter.restore();
            break;
        case RecordingPrintSystem::Op::Painting:
            if (call.paint) {
                painter.save();
                // The Painting call's x2 and y2 are a width and a height, so the rectangle runs
                // from (x, y) to (x + x2, y + y2). The painter is saved and restored around the
                // callback so that its pen, brush and transform changes do not carry over to later
                // calls.
                call.paint(painter, QRectF(devicePoint(call.x, call.y),
                                           devicePoint(call.x + call.x2, call.y + call.y2)));
                painter.restore();
            }
            break;
        case RecordingPrintSystem::Op::NewPage:
            printer.newPage();
            // Boxes are drawn on each new page right after it starts, again ahead of that page's
            // text.
            paintBoxes(++page);
            break;
        default:
            break;
        }
    }
    return painter.end();
}

bool WritePreviewPdf(const PreviewJob& job, const QString& file, QString* errorText)
{
    const QFileInfo info(file);
    // A path that is empty, is a folder, or lies in a folder that does not exist is refused before
    // any printer is created.
    if (file.isEmpty() || info.isDir() || !info.absoluteDir().exists()) {
        if (errorText)
            *errorText = QStringLiteral("A PDF fájl nem írható: %1").arg(file);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(QStringLiteral("Nyomtatási kép"));
    // Painting may succeed without producing a file, so the result is checked on disk as well. A
    // missing or empty file fails with the same message.
    if (!PaintPreview(job, printer) || !QFileInfo(file).isFile() || QFileInfo(file).size() == 0) {
        if (errorText)
            *errorText = QStringLiteral("A PDF fájl nem írható: %1").arg(file);
        return false;
    }
    return true;
}
