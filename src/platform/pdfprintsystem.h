#pragma once

#include "platform/qtprintsystem.h"

// Printing into a PDF file through the same Qt print path as a real printer: one printer,
// "PDF", whose jobs are written to the output file (each job replaces it).
class PdfPrintSystem final : public QPrinterPrintSystem {
public:
    explicit PdfPrintSystem(const QString& outputFile);

    static QString printerName() { return QStringLiteral("PDF"); }

    QStringList printerNames() override { return {printerName()}; }
    int currentPrinter() override { return 0; }
    bool setCurrentPrinter(int index) override;
    bool refreshPrinter() override { return true; }

    QString outputFile() const;

protected:
    bool readyToPrint() override;
    // The page is known whether or not the file can be written.
    bool deviceAnswers() override { return true; }
};
