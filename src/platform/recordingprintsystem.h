#pragma once

#include "platform/printsystem.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// A print system that draws nothing and records every call on it, in order. The printers,
// their metrics and which operations fail are set by its user, so that tests (and the
// command-line companion's render command) see exactly what a print would do.
class RecordingPrintSystem final : public PrintSystem {
public:
    enum class Op {
        SelectPrinter, // setCurrentPrinter; number = the index asked for
        Refresh,       // refreshPrinter
        Metrics,       // printableArea
        Paper,         // setPaperSize; number = the paper code
        Begin,         // beginJob; text = the title
        NewPage,
        End,
        Abort,
        Font,     // setFontName or setFontSize; text = name, number = size, both after it
        Text,     // drawText; x, y and text
        Line,     // drawLine; from x, y to x2, y2
        Painting, // drawPainting; the rectangle at x, y of width x2 and height y2
    };

    struct Call {
        Op op;
        int x = 0;
        int y = 0;
        int x2 = 0;
        int y2 = 0;
        int number = 0;
        QString text = {};
        PaintFunction paint = {}; // a painting's drawing
        bool failed = false;

        // One JSON object: {"op":"text","x":300,"y":200,"text":"A"}, {"op":"begin","title":...},
        // {"op":"line","x1":0,"y1":0,"x2":0,"y2":5000},
        // {"op":"painting","x":0,"y":0,"width":100,"height":50}.
        QByteArray toJson() const;
    };

    struct Printer {
        QString name;
        PrintMetrics metrics;
        bool usable = true; // false: it cannot be made current
        int paper = 0;      // the paper code last set on it
    };

    // One printer, "Recording", of 4000 x 5000 pixels over 200 x 250 mm (20 pixels per mm).
    RecordingPrintSystem();

    static PrintMetrics defaultMetrics() { return {200, 250, 4000, 5000}; }

    // Sets the metrics of every printer.
    void setMetrics(const PrintMetrics& metrics);
    // A printer installed at a place in the list while the program runs. The current printer
    // stays the same printer, as a real print system keeps it by its name.
    void installPrinter(int at, const Printer& printer);
    // The next count calls of op fail (count -1: every later call, 0: none again).
    void failOn(Op op, int count = 1);

    QList<Printer> printers;
    int current = 0;
    QList<Call> calls;
    QString fontName;
    int fontSize = 0;

    bool jobOpen() const { return m_jobOpen; }
    // The calls of one kind, in order.
    QList<Call> callsOf(Op op) const;
    // Every call as JSON, one object per line.
    QByteArray toJsonLines() const;

    QStringList printerNames() override;
    int currentPrinter() override { return printers.isEmpty() ? -1 : current; }
    bool setCurrentPrinter(int index) override;
    bool refreshPrinter() override;
    bool printableArea(PrintMetrics* metrics) override;
    bool setPaperSize(PaperSize paper) override;
    bool beginJob(const QString& title) override;
    bool newPage() override;
    bool endJob() override;
    void abortJob() override;
    void setFontName(const QString& name) override;
    void setFontSize(int points) override;
    bool drawText(int x, int y, const QString& text) override;
    bool drawLine(int x1, int y1, int x2, int y2) override;
    bool drawPainting(const QRect& area, const PaintFunction& paint) override;
    QString errorString() const override { return m_error; }

private:
    // Records the call; false (with the error text set) when it is to fail.
    bool record(Call call);
    // A call outside a job fails, as on a real print system.
    void requireJob(Call& call);
    bool injectedFailure(Op op);

    QHash<int, int> m_failures;
    bool m_jobOpen = false;
    QString m_error;
};
