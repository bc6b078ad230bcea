/*
 * Runs the collector's export to a netbank batch file from start to finish. It checks that the
 * order table is open, gathers the collector's orders with painOrders, builds the document with
 * painDocument at the injected clock's time, asks where to save, and writes the file. Orders left
 * out or given another execution date are listed in PainNotesDialog through the DialogRunner
 * before the user is asked whether the written orders were uploaded. Only after a yes does
 * markUploaded set NyomtPld to 1 for exactly the IDs in the document and save the order table,
 * putting the table's filter back on every path.
 */
#include "exchange/painexportflow.h"

#include "exchange/backup.h"
#include "exchange/exportfile.h"
#include "exchange/painnotesdialog.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "store/dm.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>

namespace {

const QString kCaption = QStringLiteral("Zorbatin");
const QString kNyomtPld = QStringLiteral("NyomtPld");

} // namespace

PainExportFlow::PainExportFlow(const Paths& paths, TDM& dm, Messages& messages, FileDialogs& files,
                               DialogRunner& dialogs, QWidget* parent)
    : m_paths(paths), m_dm(dm), m_messages(messages), m_files(files), m_dialogs(dialogs),
      m_parent(parent)
{
}

QString PainExportFlow::caption()
{
    return QStringLiteral("Gyűjtő exportálása banki XML állományba");
}

// The steps stop at the first one that fails or is declined, and nothing in the order table
// changes unless the final question is answered yes.
void PainExportFlow::run()
{
    if (!m_dm.MTable.isOpen()) {
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("A megbízásokat tartalmazó (MEGBIZAS.DB) adatbázis nem "
                                        "használható, ezért most nem exportálható a Gyűjtő.\r"
                                        "Az állomány változatlanul megmaradt: [") +
                             QDir::toNativeSeparators(m_paths.OrderFile) + QLatin1Char(']'));
        return;
    }
    const std::vector<PainOrder> orders = painOrders(m_dm.MTable, false);
    if (orders.empty()) {
        m_messages.show(kCaption, QStringLiteral("A Gyűjtő üres, így nincs mit exportálni!"),
                        Messages::Icon::None);
        return;
    }
    // The clock is read once, so the creation time and every execution date in the document come
    // from the same moment.
    const PainDocument doc = painDocument(orders, m_clock());
    // When every order is left out there is no file to save, so only the notes are shown.
    if (doc.count() == 0) {
        showNotes(QStringLiteral("Egyik megbízás sem írható az állományba, így az állomány nem "
                                 "készült el. ") +
                      painNotesSummary(doc.notes),
                  doc.notes);
        return;
    }
    const QString chosen = m_files.getSaveFileName(m_parent, caption(), QString(),
                                                   QStringLiteral("Banki XML állomány (*.xml)"),
                                                   QStringLiteral("xml"));
    if (chosen.isEmpty())
        return;
    // A path that is one of the program's live data files is refused before anything is written,
    // since writing there would replace that file.
    if (isLiveDataFile(chosen, m_paths)) {
        m_messages.error(QStringLiteral("HIBA"), exportOverDataFileText(chosen));
        return;
    }
    QString error;
    if (!writeFileSafely(chosen, doc.xml, &error)) {
        m_messages.error(QStringLiteral("HIBA"), exportFailedText(chosen, error));
        return;
    }
    // The notes come before the upload question, so the user knows which orders are not in the
    // file before agreeing to take any out of the collector.
    if (!doc.notes.isEmpty())
        showNotes(QStringLiteral("Az állomány elkészült. ") + painNotesSummary(doc.notes),
                  doc.notes);
    // The file is only written yet, not uploaded: Enter must not take the orders out.
    if (!m_messages.askYesNo(kCaption,
                             QStringLiteral("Az állomány elkészült: ") +
                                 QDir::toNativeSeparators(chosen) +
                                 QStringLiteral("\r\rA netbankba feltöltött megbízások "
                                                "kikerülhetnek a gyűjtőből?"),
                             Messages::Icon::Question, Messages::No))
        return;
    // Only the IDs of orders actually written are marked, so a left-out order stays in the
    // collector for the next export.
    if (!markUploaded(doc.written, &error))
        m_messages.error(kCaption,
                         QStringLiteral("A netbankba feltöltött megbízások jelölését nem sikerült "
                                        "a nyilvántartásba (MEGBIZAS.DB) menteni.\r") +
                             error);
}

void PainExportFlow::showNotes(const QString& heading, const QList<PainNote>& notes)
{
    PainNotesDialog dialog(heading, notes, m_parent);
    m_dialogs.exec(dialog);
}

// Narrows the table to the collector (NyomtPld=0) and walks it by record number. The scope guard
// restores the caller's filter and filtered flag on every return, including the failures.
bool PainExportFlow::markUploaded(const QList<qint64>& written, QString* error)
{
    MemTable& table = m_dm.MTable;
    const QSet<qint64> ids(written.cbegin(), written.cend());
    const QString filter = table.filter();
    const bool filtered = table.isFiltered();
    const auto restore = qScopeGuard([&] {
        table.setFilter(filter);
        table.setFiltered(filtered);
    });
    if (!table.setFilter(QStringLiteral("(NyomtPld=0)")) || !table.setFiltered(true)) {
        *error = table.errorString();
        return false;
    }
    // A marked row leaves the collector's view and the next row takes its place.
    for (int r = 1; r <= table.recordCount();) {
        if (!table.setRecNo(r)) {
            *error = table.errorString();
            return false;
        }
        // Example: with three collector rows and only the first written, r stays 1 while the count
        // drops from 3 to 2, and then rows 1 and 2 are stepped over.
        if (!ids.contains(table.asInteger(QStringLiteral("ID")))) {
            ++r;
            continue;
        }
        // After a failed edit, set or post, cancel takes the row out of edit state. Rows marked
        // before it stay marked in memory, but the table is not saved.
        if (!table.edit() || !table.setInteger(kNyomtPld, 1) || !table.post()) {
            *error = table.errorString();
            table.cancel();
            return false;
        }
    }
    // The marks exist only in memory until SaveOrderTable writes the table out, and its failure is
    // reported with the data module's error text.
    if (m_dm.SaveOrderTable())
        return true;
    *error = m_dm.errorString();
    return false;
}
