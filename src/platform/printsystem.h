#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// Drawing the print system has no operation of its own for (a chart): it paints into the
// rectangle given in the painter's coordinates, with the painter's state restored afterwards.
using PaintFunction = std::function<void(QPainter& painter, const QRectF& area)>;

// The printable area of the current printer, in whole millimetres and in the device pixels
// those millimetres span. Both are given for the same extent so that pixels per millimetre
// is the device's own ratio; the form printer turns millimetres into pixels with it.
struct PrintMetrics {
    int HorzSizeMm = 0;
    int VertSizeMm = 0;
    int PageWidthPx = 0;
    int PageHeightPx = 0;
};

// Paper sizes by their device-mode codes.
enum class PaperSize {
    A4 = 9,             // inkjet/laser forms
    FanfoldGerman = 40, // 8.5 x 12 inch continuous paper of the matrix forms
};

// The operating system's print system as the form printer needs it: the installed printers,
// the current printer and its metrics, its paper size, print jobs, and text drawn at device
// pixel positions with a font of a name and a size, and thin lines. Positions are measured from the
// top-left corner of the printable area; the text's top-left corner stands at the given point.
//
// Operations that can fail return false and leave their reason in errorString(). Nothing is
// ever shown to the user from here.
class PrintSystem {
public:
    virtual ~PrintSystem() = default;

    // Names of the installed printers in the system's order; read afresh on every call.
    virtual QStringList printerNames() = 0;
    // Index in printerNames() of the current printer; -1 when there is none. The current printer
    // is kept by its name: a printer installed or removed while the program runs moves its
    // index, not the choice.
    virtual int currentPrinter() = 0;
    // Makes the printer at index current; -1 asks for the system's default printer.
    virtual bool setCurrentPrinter(int index) = 0;
    // Re-reads the current printer's data from the system; false when it is gone or unusable.
    virtual bool refreshPrinter() = 0;
    // The current printer's printable area; false when the device does not answer.
    virtual bool printableArea(PrintMetrics* metrics) = 0;
    // Sets the current printer's paper for every later job.
    virtual bool setPaperSize(PaperSize paper) = 0;

    // One job at a time: begin, any drawing and new pages, then end or abort.
    // beginJob and endJob fail when the printer cannot take a job now (gone, stopped, refusing
    // jobs). endJob is true only when the print system took the job: where its server answers
    // (CUPS), the server accepted it and did not stop, cancel or abort it before handing it to
    // the printer; a job still waiting after a few seconds counts as taken.
    virtual bool beginJob(const QString& title) = 0;
    virtual bool newPage() = 0;
    virtual bool endJob() = 0;
    // Abandons the open job, if any; nothing of it is printed.
    virtual void abortJob() = 0;

    // The font stays in force across jobs. A name that is not installed is matched to the
    // closest installed font; a font never makes printing fail.
    virtual void setFontName(const QString& name) = 0;
    virtual void setFontSize(int points) = 0;
    virtual bool drawText(int x, int y, const QString& text) = 0;
    // A thin straight line between two device pixels.
    virtual bool drawLine(int x1, int y1, int x2, int y2) = 0;
    // Free drawing into a rectangle of device pixels, painted when the page is painted.
    virtual bool drawPainting(const QRect& area, const PaintFunction& paint) = 0;

    virtual QString errorString() const = 0;
};
