#pragma once

#include "platform/printsystem.h"
#include "printing/preview.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class DialogRunner;
class FileDialogs;
class MemTable;
class Messages;
class PrintPreview;
class QWidget;

// "Átutalási megbízások kimutatása": the orders of the browse list on A4 paper, with ledger
// totals carried from page to page, totals per beneficiary and a chart of the monthly totals.

// What the list shows, in words, and the months its chart covers.
struct StatementScope {
    QString periodText;         // "2026. december", "Minden adat", ...
    bool collectorOnly = false; // only the orders not yet printed are listed
    QDate firstMonth;           // the first month of the chart (its first day)
    int monthCount = 12;
};

struct StatementLine {
    QString date;        // MegbizKelt
    QString document;    // BizonylatSz
    QString payer;       // Atut_Nev
    QString beneficiary; // Jogos_nev
    QString account;     // Jogos_SzlaSz in its display form
    QString amountText;  // as listed: whole forints grouped by blanks, otherwise as stored
    qint64 amount = 0;   // whole forints; 0 when the stored text is not a whole number
    bool numeric = false;
    bool printed = false; // NyomtPld is not 0
};

struct BeneficiaryTotal {
    QString name;
    int count = 0;
    qint64 sum = 0;
};

struct Statement {
    StatementScope scope;
    QDateTime printedAt;
    std::vector<StatementLine> lines;
    qint64 total = 0;   // the whole-forint amounts summed
    int nonNumeric = 0; // the orders whose amount is not a whole number ("nem szám")
    std::vector<BeneficiaryTotal> beneficiaries; // by sum, largest first
    std::vector<qint64> monthTotals;             // scope.monthCount months from firstMonth
};

// A stored amount as whole forints: digits, grouping blanks allowed, an optional minus sign,
// at most 18 digits. False for anything else (a decimal point, letters, empty).
bool ParseWholeForints(const QString& text, qint64* value);
// Whole forints with the thousands separated by a blank: "1 234 567".
QString GroupedForints(qint64 value);

// The rows the table shows now (through its filter, in its sort order), summed.
Statement BuildStatement(const MemTable& orders, const StatementScope& scope,
                         const QDateTime& printedAt);

// Draws the statement as one job on the print system's current printer: A4 paper, the
// printable area read from the device. False with the print system's reason; the job is then
// abandoned.
bool PrintStatement(PrintSystem& system, const Statement& statement, QString* errorText = nullptr);
// The pages it draws, as the preview shows them, on a device of those metrics.
PreviewJob PreviewOfStatement(const Statement& statement, const PrintMetrics& metrics);
// The statement as a PDF file, replaced whole or left as it was; false with the reason.
bool WriteStatementPdf(const Statement& statement, const QString& file,
                       QString* errorText = nullptr);

// The statement never takes the place of the program's own data files.
QString StatementOverDataFileText(const QString& file);

// The window side: the statement to the printer (after the preview when the setting asks for
// it) or into a PDF file the user names; failures told in Hungarian.
class StatementFlow {
public:
    StatementFlow(PrintSystem& system, Messages& messages, FileDialogs& files,
                  QWidget* parent = nullptr);
    // Shown first when set and wanted.
    void setPreview(PrintPreview* preview, bool wanted)
    {
        m_preview = preview;
        m_previewWanted = wanted;
    }
    // Tells the program's own data files, which a PDF file may not replace.
    void setDataFileTest(std::function<bool(const QString&)> isDataFile)
    {
        m_isDataFile = std::move(isDataFile);
    }
    // Run after every print: the statement leaves A4 paper set, the forms may want theirs.
    void setAfterPrint(std::function<void()> afterPrint) { m_afterPrint = std::move(afterPrint); }
    // Asks printer or PDF file, then does it; true when the statement was printed or written.
    bool run(const Statement& statement);
    bool print(const Statement& statement);
    bool savePdf(const Statement& statement);

private:
    PrintSystem& m_system;
    Messages& m_messages;
    FileDialogs& m_files;
    QWidget* m_parent;
    PrintPreview* m_preview = nullptr;
    bool m_previewWanted = false;
    std::function<void()> m_afterPrint;
    std::function<bool(const QString&)> m_isDataFile;
};
