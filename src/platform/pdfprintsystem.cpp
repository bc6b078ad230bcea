/*
 * Builds the PDF print system on the shared Qt print path, handing it a high-resolution printer
 * whose PDF output goes to the given file.
 */
#include "platform/pdfprintsystem.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace {

std::unique_ptr<QPrinter> pdfPrinter(const QString& outputFile)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(outputFile);
    return printer;
}

} // namespace

PdfPrintSystem::PdfPrintSystem(const QString& outputFile)
    : QPrinterPrintSystem(pdfPrinter(outputFile))
{
}

QString PdfPrintSystem::outputFile() const
{
    return m_printer->outputFileName();
}

bool PdfPrintSystem::setCurrentPrinter(int index)
{
    // Index -1, the default, and index 0 both name the single PDF printer; any other index fails.
    if (index == 0 || index == -1)
        return true;
    return fail(QStringLiteral("Nincs %1. sorszámú nyomtató.").arg(index));
}

bool PdfPrintSystem::readyToPrint()
{
    const QString file = outputFile();
    if (file.isEmpty())
        return fail(QStringLiteral("Nincs megadva a PDF fájl neve."));
    const QFileInfo info(file);
    // A name that is a folder, or whose folder is missing, fails; beginJob and endJob both check
    // this.
    if (info.isDir() || !info.absoluteDir().exists())
        return fail(QStringLiteral("A PDF fájl nem írható: %1").arg(file));
    return true;
}
