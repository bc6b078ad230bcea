#pragma once

#include "platform/dates.h"

#include <QLineF>
#include <QString>
#include <QStringList>

class Messages;
class PrintSystem;
struct Settings;

// The single object the program prints through. It turns the print system into what the bank
// forms need: text placed at whole-millimetre positions from the top-left corner of the
// printable area, as one run (TextAt) or one character per 5 mm box (TextInCells), and thin
// lines for the calibration grid (LineAt).
//
// Failures of the print system inside a job are remembered (hasError/errorString) until the
// next BeginJob, and drawing stops at the first one, so that a caller checks once before it
// ends the job.
class TFormPrinter {
public:
    TFormPrinter(PrintSystem& printSystem, Messages& messages);
    TFormPrinter(const TFormPrinter&) = delete;
    TFormPrinter& operator=(const TFormPrinter&) = delete;

    int HorzSizeMm = 0;     // printable width in millimetres, as the device reports it
    int VertSizeMm = 0;     // printable height in millimetres
    int PageWidthPx = 0;    // printable width in device pixels
    int PageHeightPx = 0;   // printable height in device pixels
    int PrinterIndex = -1;  // index in Printers of the printer current at the last RefreshMetrics
    QString CurFontName;    // last set through SetFontName
    int CurFontSize = 0;    // points, last set through SetFontSize
    QStringList Printers;   // installed printers in the system's order
    bool LaserForm = false; // the form type in use is an inkjet/laser one (A4 paper)
    bool FineShift = false; // copy of the setting NewShift at the last form-type choice

    void SetFontName(const QString& name);
    void SetFontSize(int size);

    // Tests the printer at index without leaving it selected; silent.
    bool IsPrinterUsable(int index);
    // Makes that printer current, re-reads the metrics and applies the paper size. A printer
    // that cannot be used gets the message "HIBA! A kiválasztott nyomtató nem használható. ..."
    void SelectPrinter(int index);
    // SelectPrinter with the printer of that name in a fresh list of the installed printers:
    // its place may have moved since the list was shown. An empty name is the system's default
    // printer; a name no longer installed is an unusable printer.
    void SelectPrinterNamed(const QString& name);
    // A4 for the inkjet/laser forms, German fanfold for the matrix ones.
    void ApplyPaperSize();
    void RefreshMetrics();
    // Reads the installed printers again, so that one installed or removed while the program
    // runs is seen; PrinterIndex follows the current printer to its place in the new list (-1
    // when it is gone). Called wherever a printer is chosen or checked.
    void ReadPrinters();
    // The place in Printers of the printer of that name (whole name, any letter case); -1 when
    // it is not in the list or the name is empty.
    int IndexOfPrinter(const QString& name) const;

    // "Átutalási megbízás - " and the current date and time. Only one job at a time.
    bool BeginJob();
    bool NewPage();
    // Ends the job; the job is over even when the print system fails to take it.
    bool EndJob();
    void AbortJob();

    void TextAt(int x, int y, const QString& text);
    void TextInCells(int x, int y, const QString& text);
    // A thin line between two points given in millimetres, in the same frame as the text.
    void LineAt(const QLineF& mm);

    // The stored font, and the stored printer when it is installed (looked up in a fresh list).
    void ApplyPrinterSettings(const Settings& settings);

    bool jobOpen() const { return m_jobOpen; }
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The title of the last job begun.
    QString jobTitle() const { return m_jobTitle; }
    // The clock that stamps job titles; tests set a fixed one.
    void setClock(Dates::Clock clock) { m_clock = std::move(clock); }

    static QString jobTitlePrefix() { return QStringLiteral("Átutalási megbízás - "); }

private:
    bool readMetrics();
    bool canDraw();
    void drawAt(int px, int py, const QString& text);
    void setError(const QString& text);
    void tellUnusable();

    PrintSystem& m_system;
    Messages& m_messages;
    Dates::Clock m_clock = Dates::systemNow;
    bool m_jobOpen = false;
    QString m_error;
    QString m_jobTitle;
};
