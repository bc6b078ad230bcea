#pragma once

// The private print server that ./test.sh starts for the run (tests/printing/cups-env.sh): its
// cups-pdf queue and the folder the queue writes its PDF files into.

#include <QDir>
#include <QString>
#include <QStringList>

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
