#pragma once

// A recording print system that also lets a test act at a given call: the test sees the
// program in the middle of a job (a progress window, a command tried while the job is open).

#include "platform/recordingprintsystem.h"

#include <functional>

class WatchingPrintSystem final : public PrintSystem {
public:
    using Op = RecordingPrintSystem::Op;
    // Runs after the call has been recorded; the call is the last one in recorder.calls.
    std::function<void(const RecordingPrintSystem::Call&)> onCall;

    RecordingPrintSystem recorder;

    QStringList printerNames() override { return recorder.printerNames(); }
    int currentPrinter() override { return recorder.currentPrinter(); }
    bool setCurrentPrinter(int index) override { return watch(recorder.setCurrentPrinter(index)); }
    bool refreshPrinter() override { return watch(recorder.refreshPrinter()); }
    bool printableArea(PrintMetrics* metrics) override
    {
        return watch(recorder.printableArea(metrics));
    }
    bool setPaperSize(PaperSize paper) override { return watch(recorder.setPaperSize(paper)); }
    bool beginJob(const QString& title) override { return watch(recorder.beginJob(title)); }
    bool newPage() override { return watch(recorder.newPage()); }
    bool endJob() override { return watch(recorder.endJob()); }
    void abortJob() override
    {
        recorder.abortJob();
        watch(true);
    }
    void setFontName(const QString& name) override
    {
        recorder.setFontName(name);
        watch(true);
    }
    void setFontSize(int points) override
    {
        recorder.setFontSize(points);
        watch(true);
    }
    bool drawText(int x, int y, const QString& text) override
    {
        return watch(recorder.drawText(x, y, text));
    }
    bool drawLine(int x1, int y1, int x2, int y2) override
    {
        return watch(recorder.drawLine(x1, y1, x2, y2));
    }
    bool drawPainting(const QRect& area, const PaintFunction& paint) override
    {
        return watch(recorder.drawPainting(area, paint));
    }
    QString errorString() const override { return recorder.errorString(); }

private:
    bool watch(bool result)
    {
        // A hook may call back into the program, which may print again: it is not re-entered.
        if (onCall && !m_inHook && !recorder.calls.isEmpty()) {
            m_inHook = true;
            onCall(recorder.calls.last());
            m_inHook = false;
        }
        return result;
    }
    bool m_inHook = false;
};
