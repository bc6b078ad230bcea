#pragma once

// The private print server that ./test.sh starts for the run (tests/printing/cups-env.sh): its
// cups-pdf queue and the folder the queue writes its PDF files into.

#include "platform/printsystem.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>

struct CupsQueue {
    QString printer;    // ZORBATIN_CUPS_PRINTER
    QString pdfFolder;  // ZORBATIN_CUPS_PDF_OUT
    QString skipReason; // why this run has no server; empty when it has one
};

inline CupsQueue privateCupsQueue()
{
    CupsQueue queue{qEnvironmentVariable("ZORBATIN_CUPS_PRINTER"),
                    qEnvironmentVariable("ZORBATIN_CUPS_PDF_OUT"),
                    {}};
    const QString skip = qEnvironmentVariable("ZORBATIN_CUPS_SKIP");
    if (!skip.isEmpty())
        queue.skipReason = QStringLiteral("no private print server for this run: ") + skip;
    else if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || queue.printer.isEmpty() ||
             queue.pdfFolder.isEmpty())
        queue.skipReason =
            QStringLiteral("no private print server: run the tests through ./test.sh, which "
                           "starts one");
    return queue;
}

inline QStringList pdfFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// What becomes of the queue between the printer choice and the job, as an administrator does
// it on the server: it refuses jobs (cupsreject), it is stopped (cupsdisable), it is deleted
// (lpadmin -x).
enum QueueFault { QueueRefusesJobs, QueueStopped, QueueDeleted };

// The rows of a table over the three faults, in the column "fault".
inline void addQueueFaultRows()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("queue refusing jobs") << int(QueueRefusesJobs);
    QTest::newRow("queue stopped") << int(QueueStopped);
    QTest::newRow("queue deleted") << int(QueueDeleted);
}

inline bool runCupsTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

inline bool breakQueue(const CupsQueue& queue, int fault)
{
    switch (fault) {
    case QueueRefusesJobs:
        return runCupsTool(QStringLiteral("cupsreject"), {"-r", "karbantartás", queue.printer});
    case QueueStopped:
        return runCupsTool(QStringLiteral("cupsdisable"), {"-r", "karbantartás", queue.printer});
    default:
        return runCupsTool(QStringLiteral("lpadmin"), {"-x", queue.printer});
    }
}

// The queue as the run's server set it up (tests/printing/cups-env.sh), with no job left in it,
// so that the other print tests see it as they expect.
inline bool restoreQueue(const CupsQueue& queue, int fault)
{
    if (fault == QueueDeleted)
        return runCupsTool(QStringLiteral("lpadmin"),
                           {"-p", queue.printer, "-E", "-v", "cups-pdf:/" + queue.printer, "-P",
                            "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-o",
                            "pdftops-renderer-default=pdftocairo"});
    const bool cancelled = runCupsTool(QStringLiteral("cancel"), {"-a", queue.printer});
    return runCupsTool(QStringLiteral("cupsaccept"), {queue.printer}) &&
           runCupsTool(QStringLiteral("cupsenable"), {queue.printer}) && cancelled;
}

// A print system that hands everything to another one and runs a step just before the first
// job is handed over: after the printer was chosen and checked and the pages were drawn.
class HandOverHookPrintSystem final : public PrintSystem {
public:
    HandOverHookPrintSystem(PrintSystem& inner, std::function<void()> beforeHandOver)
        : m_inner(inner), m_hook(std::move(beforeHandOver))
    {
    }

    QStringList printerNames() override { return m_inner.printerNames(); }
    int currentPrinter() override { return m_inner.currentPrinter(); }
    bool setCurrentPrinter(int index) override { return m_inner.setCurrentPrinter(index); }
    bool refreshPrinter() override { return m_inner.refreshPrinter(); }
    bool printableArea(PrintMetrics* metrics) override { return m_inner.printableArea(metrics); }
    bool setPaperSize(PaperSize paper) override { return m_inner.setPaperSize(paper); }
    bool beginJob(const QString& title) override { return m_inner.beginJob(title); }
    bool newPage() override { return m_inner.newPage(); }
    bool endJob() override
    {
        if (m_hook)
            std::exchange(m_hook, {})();
        return m_inner.endJob();
    }
    void abortJob() override { m_inner.abortJob(); }
    void setFontName(const QString& name) override { m_inner.setFontName(name); }
    void setFontSize(int points) override { m_inner.setFontSize(points); }
    bool drawText(int x, int y, const QString& text) override
    {
        return m_inner.drawText(x, y, text);
    }
    bool drawLine(int x1, int y1, int x2, int y2) override
    {
        return m_inner.drawLine(x1, y1, x2, y2);
    }
    bool drawPainting(const QRect& area, const PaintFunction& paint) override
    {
        return m_inner.drawPainting(area, paint);
    }
    QString errorString() const override { return m_inner.errorString(); }

private:
    PrintSystem& m_inner;
    std::function<void()> m_hook;
};

// The jobs the server still holds for the queue (waiting, stopped or printing).
inline int queuedJobs(const CupsQueue& queue)
{
    QProcess process;
    process.start(QStringLiteral("lpstat"), {"-o", queue.printer});
    if (!process.waitForFinished(30000))
        return -1;
    return int(process.readAllStandardOutput().count('\n'));
}
