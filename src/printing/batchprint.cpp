/*
 * Prints the collector (the orders whose NyomtPld is 0) as one print job, three forms to a sheet,
 * and once the user confirms the sheets came out right, marks those orders printed. BatchSheets
 * lays orders into the slots of a sheet and counts sheets. PrintBatch and BatchPrintFlow::print
 * each open a job, feed it orders through BatchSheets, and count the sheets only after EndJob
 * succeeds. CsoportosnyomtatsaGyjtbl1Click runs the whole dialogue in order: filter the table,
 * ask, optionally preview, print with a progress window, ask again, then mark. The filtered order
 * table's current row is shared by print(), collectedOrders() and markPrinted(), and each of them
 * first moves it to the first row.
 */
#include "printing/batchprint.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/windowplacement.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/nyomtkepform.h"
#include "printing/preview.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNyomtPld = QStringLiteral("NyomtPld");

} // namespace

// A first slot outside 0 to 2 is clamped: 5 starts at the third form, -1 at the first.
BatchSheets::BatchSheets(TFormPrinter& printer, const Settings& settings, QString settingsFile,
                         int firstSlot)
    : m_printer(printer), m_settings(settings), m_settingsFile(std::move(settingsFile)),
      m_slot(std::clamp(firstSlot, 0, 2))
{
}

void BatchSheets::add(const TOrderRecord& order)
{
    // Slot 3 means the sheet is full. The new page begins only when another order arrives, so a
    // full last sheet leaves no blank page after it.
    if (m_slot == 3) {
        m_printer.NewPage();
        m_slot = 0;
    }
    // A sheet is counted at its first form, and also at the very first order when firstSlot is not
    // 0. Example: firstSlot 2 and four orders: the first order counts sheet 1, then a new page
    // holds the other three and counts sheet 2, for 2 sheets.
    if (m_slot == 0 || m_sheets == 0)
        ++m_sheets;
    PrintOrderOnPage(m_printer, order, m_settings, BatchSheetOffsets[m_slot]);
    ++m_slot;
}

void BatchSheets::countSheets()
{
    // The counter only feeds the forms-running-low reminder; it never stops a print.
    if (m_settingsFile.isEmpty())
        return;
    // Zeroing the count afterwards keeps a second call from counting the same sheets twice.
    for (int i = 0; i < m_sheets; ++i)
        CountPrintedSheet(m_settingsFile);
    m_sheets = 0;
}

bool PrintBatch(TFormPrinter& printer, const std::vector<TOrderRecord>& orders,
                const Settings& settings, const QString& settingsFile, int firstSlot,
                QString* errorText)
{
    // Copies the printer's first error text when the caller asked for it, and gives false for a
    // direct return.
    auto failed = [&printer, errorText] {
        if (errorText)
            *errorText = printer.errorString();
        return false;
    };
    if (!printer.BeginJob())
        return failed();
    BatchSheets sheets(printer, settings, settingsFile, firstSlot);
    for (const TOrderRecord& order : orders) {
        sheets.add(order);
        // Checked after every order, so a failing job is abandoned at once rather than drawing the
        // rest.
        if (printer.hasError()) {
            printer.AbortJob();
            return failed();
        }
    }
    if (!printer.EndJob())
        return failed();
    sheets.countSheets();
    return true;
}

bool ResetPrinterBuffer(TFormPrinter& printer, QString* errorText)
{
    if (!printer.BeginJob()) {
        if (errorText)
            *errorText = printer.errorString();
        return false;
    }
    // The job is abandoned as soon as it has begun; pending events then get a turn before the
    // caller goes on.
    printer.AbortJob();
    QCoreApplication::processEvents();
    return true;
}

TNyomtProgressForm::TNyomtProgressForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNyomtProgressForm"));
    setModal(false);
    m_printer = new QLabel(this);
    m_printer->setObjectName(QStringLiteral("DefPrnL"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("PBar"));
    m_bar->setTextVisible(false);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StL"));
    m_state->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_printer);
    layout->addStretch();
    layout->addWidget(m_bar);
    layout->addWidget(m_state);
    layout->addStretch();
    fixSizeAndCentre(*this, QSize(434, 139));
}

void TNyomtProgressForm::closeEvent(QCloseEvent* event)
{
    // Together with the empty reject(), this keeps the close button and Escape from closing the
    // window; only hide() from the run removes it.
    event->ignore();
}

BatchPrintFlow::BatchPrintFlow(const Settings& settings, const Paths& paths, TDM& dm,
                               TFormPrinter& printer, Messages& messages, QWidget* parent)
    : m_settings(settings), m_paths(paths), m_dm(dm), m_printer(printer), m_messages(messages),
      m_progress(new TNyomtProgressForm(parent))
{
}

BatchPrintFlow::~BatchPrintFlow()
{
    // Gone already when its parent went first.
    delete m_progress.data();
}

void BatchPrintFlow::setWaits(int afterBeginMs, int afterEndMs)
{
    m_afterBeginMs = afterBeginMs;
    m_afterEndMs = afterEndMs;
}

void BatchPrintFlow::wait(int ms)
{
    // The progress window repaints and the main window stays alive meanwhile.
    waitProcessingEvents(ms);
}

void waitProcessingEvents(int ms)
{
    // Zero or a negative wait only drains the events already pending.
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    // The timer's context is the loop, so the timer quits exactly this local loop and cannot fire
    // once the loop is gone.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BatchPrintFlow::showProgress(int done, int count)
{
    m_progress->StL()->setText(QString::asprintf("%d / %d", count, done));
}

BatchPrintFlow::Outcome BatchPrintFlow::CsoportosnyomtatsaGyjtbl1Click()
{
    MemTable& table = m_dm.MTable;
    // Removes the filter on every return, early ones included.
    const auto unfilter = qScopeGuard([&table] {
        table.setFilter(QString());
        table.setFiltered(false);
    });
    // The filter hides every order already printed, so recordCount() then gives the collector's
    // size.
    if (!table.isOpen() || !table.setFilter(QStringLiteral("(NyomtPld=0)")) ||
        !table.setFiltered(true)) {
        m_messages.error(caption(),
                         QStringLiteral("A megbízásokat tartalmazó (MEGBIZAS.DB) adatbázis nem "
                                        "használható, ezért most nem nyomtatható a Gyűjtő.\r"
                                        "Az állomány változatlanul megmaradt: [") +
                             QDir::toNativeSeparators(m_paths.OrderFile) + QLatin1Char(']'));
        return TableUnusable;
    }
    const int count = table.recordCount();
    if (count <= 0) {
        m_messages.show(caption(), QStringLiteral("A Gyűjtő üres, így nincs mit nyomtatni!"),
                        Messages::Icon::None);
        return EmptyCollector;
    }
    int firstSlot = 0;
    // The chosen index from startSlotChoices(), 0 to 2, becomes the first form slot.
    if (!m_messages.askYesNoChoosing(caption(),
                                     QStringLiteral("A gyűjtő %1 nyomtatványt tartalmaz.\r\r"
                                                    "Kezdődhet a nyomtatás?")
                                         .arg(count),
                                     startSlotChoices(), &firstSlot))
        return Declined;
    // The preview is shown only when one was set and the setting is on. Building it through
    // collectedOrders() moves the table's current row; print() goes back to the first row itself.
    if (m_preview && m_settings.NyomtatasElotiNezet &&
        !m_preview->confirm(
            PreviewOfBatch(m_printer, collectedOrders(count), m_settings, firstSlot)))
        return PreviewClosed;

    if (!print(count, firstSlot))
        return PrintFailed;

    // This answer decides whether the orders leave the collector: on No nothing is marked.
    if (!m_messages.askYesNo(
            caption(), QStringLiteral("A lap(ok) nyomtatása hiba nélkül befejeződött?\r\r(\"Nem\" "
                                      "válasz esetén a gyűjtőben marad minden megbízás, így hiba "
                                      "esetén lehetőség van ismét kinyomtatni...)"))) {
        m_messages.show(caption(),
                        QStringLiteral("Hiba esetén állítsa be újra a nyomtatót és próbálja meg "
                                       "ismét a Gyűjtőből való nyomtatást..."),
                        Messages::Icon::Information);
        return NotConfirmed;
    }
    QString error;
    if (!markPrinted(count, &error)) {
        // The marks stay in memory and reach the file with the next successful save; until
        // then a restart would offer these orders for printing again, so the user is told.
        m_messages.error(caption(),
                         QStringLiteral("A kinyomtatott megbízások jelölését nem sikerült a "
                                        "nyilvántartásba (MEGBIZAS.DB) menteni.\r") +
                             error);
    }
    return Confirmed;
}

QString BatchPrintFlow::keptInCollectorText()
{
    return QStringLiteral("Minden megbízás a Gyűjtőben maradt, később ismét kinyomtatható.");
}

QStringList BatchPrintFlow::startSlotChoices()
{
    return {QStringLiteral("Kezdés a lap 1. nyomtatványánál"),
            QStringLiteral("Kezdés a lap 2. nyomtatványánál"),
            QStringLiteral("Kezdés a lap 3. nyomtatványánál")};
}

bool BatchPrintFlow::print(int count, int firstSlot)
{
    MemTable& table = m_dm.MTable;
    m_progress->setWindowTitle(QStringLiteral("Nyomtatás a gyűjtőből"));
    m_progress->DefPrnL()->setText(QStringLiteral("Gyűjtő tartalmának nyomtatása: ") +
                                   m_settings.DefaultPrinter);
    m_progress->PBar()->setRange(0, count);
    m_progress->PBar()->setValue(0);
    showProgress(0, count);
    centreOnScreen(*m_progress);
    m_progress->show();
    const auto hide = qScopeGuard([this] { m_progress->hide(); });
    // Lets the progress window paint before the job begins.
    QCoreApplication::processEvents();

    auto failed = [this](const QString& error) {
        if (m_printer.jobOpen())
            m_printer.AbortJob();
        m_progress->hide();
        m_messages.error(caption(), error + QStringLiteral("\r\r") + keptInCollectorText());
        return false;
    };

    QString error;
    // With BufferRESET on, a job is begun and abandoned before the real one.
    if (m_settings.BufferRESET && !ResetPrinterBuffer(m_printer, &error))
        return failed(error);
    if (!m_printer.BeginJob())
        return failed(m_printer.errorString());
    // The wait runs with the job open, before the first form is drawn.
    wait(m_afterBeginMs);

    BatchSheets sheets(m_printer, m_settings, m_paths.SettingsFile, firstSlot);
    TOrderRecord order;
    table.first();
    for (int i = 0; i < count; ++i) {
        // The bar's value is the number of orders drawn before this one.
        showProgress(m_progress->PBar()->value(), count);
        m_progress->PBar()->setValue(m_progress->PBar()->value() + 1);
        QCoreApplication::processEvents();
        // Reads the current row of the filtered table; table.next() below moves on to the next
        // order.
        m_dm.LoadCurrentOrder(order);
        sheets.add(order);
        if (m_printer.hasError())
            return failed(m_printer.errorString());
        table.next();
    }
    m_progress->PBar()->setValue(count);
    showProgress(count, count);
    if (!m_printer.EndJob())
        return failed(m_printer.errorString());
    // Sheets are counted only once EndJob has handed the job to the print system.
    sheets.countSheets();
    wait(m_afterEndMs);
    return true;
}

std::vector<TOrderRecord> BatchPrintFlow::collectedOrders(int count)
{
    // One record per collected order, filled from the first row onwards.
    std::vector<TOrderRecord> orders(static_cast<size_t>(count));
    m_dm.MTable.first();
    for (TOrderRecord& order : orders) {
        m_dm.LoadCurrentOrder(order);
        m_dm.MTable.next();
    }
    return orders;
}

bool BatchPrintFlow::markPrinted(int count, QString* error)
{
    MemTable& table = m_dm.MTable;
    // A marked row leaves the collector's view, so the next one to mark is always the first.
    for (int i = 0; i < count && table.recordCount() > 0; ++i) {
        // Any failing step cancels the open edit, so the table is not left in edit mode, and the
        // table's error text is passed back.
        if (!table.first() || !table.edit() || !table.setInteger(kNyomtPld, 1) || !table.post()) {
            *error = table.errorString();
            table.cancel();
            return false;
        }
    }
    // All marks are written in one save, after the loop.
    if (m_dm.SaveOrderTable())
        return true;
    *error = m_dm.errorString();
    return false;
}
