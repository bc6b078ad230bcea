#pragma once

#include "platform/printsystem.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class QFont;
class QPainter;
class QPrinter;

// The font text is printed in: the name and size given, normal letters only.
QFont PrintFont(const QString& name, int points);
// Text with its top-left corner at the point, as every print path places it: the baseline
// one font ascent lower.
void DrawTextTopLeft(QPainter& painter, QPointF topLeft, const QString& text);

// Drawing through Qt's QPrinter: the printable area is the painter's origin (full page off)
// and text stands with its top-left corner at the given pixel, that is with its baseline one
// font ascent lower.
//
// A job is drawn into QPrinter only when it ends. Qt cannot abandon a job once its painter has
// begun (QPrinter::abort() is not supported by its PDF and CUPS engines, and ending the painter
// sends the job), so the pages are kept until endJob() and an abandoned job never reaches the
// printer.
class QPrinterPrintSystem : public PrintSystem {
public:
    ~QPrinterPrintSystem() override;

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

    // The QPrinter underneath, for reading its page layout in tests.
    QPrinter& printer() { return *m_printer; }

protected:
    explicit QPrinterPrintSystem(std::unique_ptr<QPrinter> printer);

    // Whether a job can be started on the current target; false with the reason set.
    virtual bool readyToPrint() = 0;
    // Whether the current target can tell its page; false with the reason set.
    virtual bool deviceAnswers() { return readyToPrint(); }
    // Just before the pages are handed over, and just after: a target whose server can tell
    // whether it took the job asks it in jobSent (false with the reason set).
    virtual void jobSending() {}
    virtual bool jobSent() { return true; }
    bool fail(const QString& errorText);
    bool jobOpen() const { return m_jobOpen; }

    std::unique_ptr<QPrinter> m_printer;

private:
    struct Step {
        enum Kind { Font, Text, Line, Painting, NewPage } kind;
        int x = 0;
        int y = 0;
        int x2 = 0; // a line's end
        int y2 = 0;
        QString text = {}; // the text, or the font name
        PaintFunction paint = {};
    };
    void recordFont();

    QString m_error;
    QString m_fontName;
    int m_fontSize = 8;
    bool m_jobOpen = false;
    std::vector<Step> m_steps;
};

// The system's installed printers (CUPS on Linux, the spooler on Windows).
class QtPrintSystem final : public QPrinterPrintSystem {
public:
    // Starts on the system's default printer, or the first installed one.
    QtPrintSystem();

    QStringList printerNames() override;
    int currentPrinter() override;
    bool setCurrentPrinter(int index) override;
    bool refreshPrinter() override;

protected:
    // The printer is installed and its queue takes jobs now (on CUPS: not stopped, not
    // refusing jobs).
    bool readyToPrint() override;
    // Installed is enough to read the page: a stopped queue still has its paper.
    bool deviceAnswers() override { return printerInstalled(); }
    void jobSending() override;
    bool jobSent() override;

private:
    bool printerInstalled();

    QString m_current;    // the current printer's name; empty when there is none
    int m_jobsBefore = 0; // on CUPS: the newest job of this user on the queue before ours
};
