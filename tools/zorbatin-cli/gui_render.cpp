// zorbatin-cli render: prints an order, a batch of orders as the collector is printed, or a
// test page with the program's layout, onto a recording device whose calls are written out as
// JSON lines, or into a PDF file; or the preview of that print (text over the form's boxes) as
// a PDF file.

#include "cli.h"
#include "guicommands.h"
#include "orderjson.h"

#include "platform/messages.h"
#include "platform/pdfprintsystem.h"
#include "platform/recordingprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/preview.h"
#include "printing/testpage.h"
#include "settings/settings.h"
#include "store/orderrecord.h"

#include <QFileInfo>
#include <QJsonObject>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A message box of the printer (an unusable printer) becomes a line on standard error.
class StandardErrorMessages final : public Messages {
protected:
    Button ask(const QString& caption, const QString& text, Icon, Buttons buttons, Button) override
    {
        QString line = caption + QStringLiteral(": ") + text;
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QByteArray utf8 = line.toUtf8() + '\n';
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        return buttons.testFlag(Ok) ? Ok : Yes;
    }
};

std::optional<int> integerArgument(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<PrintMetrics> deviceArgument(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> value = integerArgument(parts.at(i));
        if (!value || *value <= 0)
            return std::nullopt;
        values[i] = *value;
    }
    PrintMetrics metrics;
    metrics.PageWidthPx = values[0];
    metrics.PageHeightPx = values[1];
    metrics.HorzSizeMm = values[2];
    metrics.VertSizeMm = values[3];
    return metrics;
}

struct RenderCall {
    QString settingsFile;
    PrintMetrics device = RecordingPrintSystem::defaultMetrics();
    bool deviceGiven = false;
    int offset = 0;
    bool offsetGiven = false;
    std::optional<int> testPage;
    bool batch = false;
    std::optional<int> startForm; // 1 to 3: the form of the first sheet the batch begins at
    bool grid = false;
    QString pdfFile;
    QString previewFile;
};

std::optional<RenderCall> parse(const QStringList& args)
{
    RenderCall call;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args.at(i);
        if (option == QLatin1String("--batch")) {
            call.batch = true;
            continue;
        }
        if (option == QLatin1String("--grid")) {
            call.grid = true;
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const QString value = args.at(++i);
        if (option == QLatin1String("--settings")) {
            call.settingsFile = value;
        } else if (option == QLatin1String("--device")) {
            const std::optional<PrintMetrics> device = deviceArgument(value);
            if (!device)
                return std::nullopt;
            call.device = *device;
            call.deviceGiven = true;
        } else if (option == QLatin1String("--offset")) {
            const std::optional<int> offset = integerArgument(value);
            if (!offset)
                return std::nullopt;
            call.offset = *offset;
            call.offsetGiven = true;
        } else if (option == QLatin1String("--test-page")) {
            call.testPage = integerArgument(value);
            if (!call.testPage)
                return std::nullopt;
        } else if (option == QLatin1String("--start-form")) {
            call.startForm = integerArgument(value);
            if (!call.startForm || *call.startForm < 1 || *call.startForm > 3)
                return std::nullopt;
        } else if (option == QLatin1String("--pdf")) {
            if (value.isEmpty())
                return std::nullopt;
            call.pdfFile = value;
        } else if (option == QLatin1String("--preview-pdf")) {
            if (value.isEmpty())
                return std::nullopt;
            call.previewFile = value;
        } else {
            return std::nullopt;
        }
    }
    // A PDF file has the metrics of its paper; a test page stands at the top of its sheet; a
    // batch places its orders on the sheets itself.
    if ((call.deviceGiven && !call.pdfFile.isEmpty()) || (call.offsetGiven && call.testPage) ||
        (call.batch && (call.offsetGiven || call.testPage)) || (call.startForm && !call.batch) ||
        (call.grid && !call.testPage) || (!call.pdfFile.isEmpty() && !call.previewFile.isEmpty()) ||
        (call.offsetGiven && !call.previewFile.isEmpty()))
        return std::nullopt;
    return call;
}

bool printOrderAt(TFormPrinter& printer, const TOrderRecord& order, const Settings& settings,
                  int offset, QString* errorText)
{
    if (offset == 0) {
        // The printed-sheet counter is not advanced: render reads the settings file only.
        return PrintOrder(printer, order, settings, QString(), errorText);
    }
    bool printed = printer.BeginJob();
    if (printed) {
        PrintOrderOnPage(printer, order, settings, offset);
        if (printer.hasError()) {
            printer.AbortJob();
            printed = false;
        } else {
            printed = printer.EndJob();
        }
    }
    if (!printed)
        *errorText = printer.errorString();
    return printed;
}

// The test page as the options dialog would print it with the stored settings.
TestPageOptions testPageOptions(const TFormPrinter& printer, const Settings& settings, int type)
{
    TestPageOptions options;
    options.PrinterName = printer.Printers.value(printer.PrinterIndex);
    options.FormType = type;
    options.RelShiftX = settings.RelShiftX;
    options.RelShiftY = settings.RelShiftY;
    options.TOPRelShiftY = settings.TOPRel2ShiftY;
    options.FineShift = settings.NewShift;
    options.UpperCase = settings.PrUpperCase;
    options.MonthInLetters = settings.UjDatumBetuvel;
    options.FontName = settings.FontName;
    options.FontSize = settings.FontSize;
    return options;
}

int writePreview(const PreviewJob& job, const QString& file)
{
    QString error;
    return WritePreviewPdf(job, file, &error) ? 0 : cliFail(error);
}

int renderCommand(const QStringList& args)
{
    const std::optional<RenderCall> call = parse(args);
    if (!call)
        return cliUsage(cliRenderUsage());

    Settings settings;
    if (!call->settingsFile.isEmpty()) {
        if (!QFileInfo(call->settingsFile).isFile())
            return cliFail(QStringLiteral("Settings file not found: %1").arg(call->settingsFile));
        LoadSettings(settings, call->settingsFile);
    }

    TOrderRecord order;
    std::vector<TOrderRecord> batch;
    if (call->batch) {
        QString error;
        if (!ordersFromJson(cliReadStandardInput(), &batch, &error))
            return cliFail(error);
    } else if (!call->testPage) {
        QJsonObject json;
        QString error;
        if (!parseJsonObject(cliReadStandardInput(), &json, &error) ||
            !orderFromJson(json, &order, &error))
            return cliFail(error);
    }

    std::unique_ptr<PrintSystem> system;
    RecordingPrintSystem* recorder = nullptr;
    if (call->pdfFile.isEmpty()) {
        auto recording = std::make_unique<RecordingPrintSystem>();
        recording->setMetrics(call->device);
        recorder = recording.get();
        system = std::move(recording);
    } else {
        system = std::make_unique<PdfPrintSystem>(call->pdfFile);
    }

    // As at start-up: the stored font and printer, then the form type's paper and cell rule.
    StandardErrorMessages messages;
    TFormPrinter printer(*system, messages);
    printer.ApplyPrinterSettings(settings);

    QString error;
    bool printed = false;
    if (call->testPage) {
        TestPageOptions options = testPageOptions(printer, settings, *call->testPage);
        options.Grid = call->grid;
        if (!call->previewFile.isEmpty())
            return writePreview(PreviewOfTestPage(printer, options, settings), call->previewFile);
        printed = PrintTestPage(printer, options, settings, &error);
    } else if (call->batch) {
        // Batch printing keeps the paper and the cell rule of the last form-type choice; here
        // that of a new order of the default type.
        ApplyFormTypeToPrinter(printer, settings.NyomtTipus, settings);
        const int firstSlot = call->startForm.value_or(1) - 1;
        if (!call->previewFile.isEmpty())
            return writePreview(PreviewOfBatch(printer, batch, settings, firstSlot),
                                call->previewFile);
        printed = PrintBatch(printer, batch, settings, QString(), firstSlot, &error);
    } else {
        ApplyFormTypeToPrinter(printer, order.AtutTipus, settings);
        if (!call->previewFile.isEmpty())
            return writePreview(PreviewOfOrder(printer, order, settings), call->previewFile);
        printed = printOrderAt(printer, order, settings, call->offset, &error);
    }

    if (recorder)
        cliPrint(recorder->toJsonLines());
    return printed ? 0 : cliFail(error);
}

CliRegistration reg({"render", cliRenderUsage(), &renderCommand});

} // namespace
