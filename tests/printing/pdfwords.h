#pragma once

// The words of a PDF file with their boxes, as poppler's pdftotext -bbox reads them back, and its
// first page as pdftoppm draws it.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QXmlStreamReader>

struct PdfWord {
    double xMm;
    double yMm; // top of the word's font box
    QString text;
};

struct PdfPage {
    double widthPt = 0;
    double heightPt = 0;
    QList<PdfWord> words;
};

inline QString pdftotextProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// Empty when pdftotext fails or the file is not a PDF.
inline QList<PdfPage> readPdfWords(const QString& pdfFile)
{
    QProcess process;
    process.start(pdftotextProgram(), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    constexpr double mmPerPoint = 25.4 / 72.0;
    QList<PdfPage> pages;
    QXmlStreamReader xml(process.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            PdfPage page;
            page.widthPt = attributes.value(QLatin1String("width")).toDouble();
            page.heightPt = attributes.value(QLatin1String("height")).toDouble();
            pages.append(page);
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            PdfWord word;
            word.xMm = attributes.value(QLatin1String("xMin")).toDouble() * mmPerPoint;
            word.yMm = attributes.value(QLatin1String("yMin")).toDouble() * mmPerPoint;
            word.text = xml.readElementText();
            pages.last().words.append(word);
        }
    }
    return pages;
}

inline QString pdftoppmProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
}

// The first page in shades of grey at dpi, without smoothing so that a thin line stays a line of
// black pixels. Null when pdftoppm fails.
inline QImage readPdfFirstPage(const QString& pdfFile, int dpi)
{
    QProcess process;
    process.start(pdftoppmProgram(),
                  {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                   QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                   QStringLiteral("no"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdfFile});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PGM");
}
