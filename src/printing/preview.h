#pragma once

#include "platform/printsystem.h"
#include "platform/recordingprintsystem.h"
#include "printing/layout.h"

#include <QList>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;
class TFormPrinter;
struct Settings;
struct TestPageOptions;
struct TOrderRecord;

// A print job as it would reach the print system, kept for showing before it is printed: the
// calls the drawing made (fonts, texts and lines at device pixels, new pages) on a device of the
// printer's metrics, and the forms on each sheet, whose boxes are drawn behind the text.
struct PreviewJob {
    PrintMetrics metrics;
    bool laser = false; // A4 sheets; otherwise German fanfold
    QList<RecordingPrintSystem::Call> calls;
    std::vector<std::vector<FormPlacement>> sheets;

    int pageCount() const { return int(sheets.size()); }
};

// The jobs the print commands would send, drawn by the same code with the printer's metrics,
// font and cell rule. Nothing reaches the print system and no sheet is counted.
PreviewJob PreviewOfOrder(const TFormPrinter& printer, const TOrderRecord& order,
                          const Settings& settings);
// The batch's first order stands in firstSlot (0 to 2) of the first sheet.
PreviewJob PreviewOfBatch(const TFormPrinter& printer, const std::vector<TOrderRecord>& orders,
                          const Settings& settings, int firstSlot = 0);
PreviewJob PreviewOfTestPage(const TFormPrinter& printer, const TestPageOptions& options,
                             const Settings& settings);

// Paints the job onto a printer (the preview's or a PDF file's), one page per sheet: the
// paper of the job's form type, the form's boxes in light grey and the text and lines (the
// calibration grid) over them, as the print draws them. False when the printer cannot be
// painted on.
bool PaintPreview(const PreviewJob& job, QPrinter& printer);
// The preview as a PDF file; false with the reason when the file cannot be written.
bool WritePreviewPdf(const PreviewJob& job, const QString& file, QString* errorText = nullptr);
