// One order filled in through the new-order dialog and printed at once, on a real CUPS
// server's cups-pdf queue: it comes out as a one-page PDF with the payer's name on it.
//
// ./test.sh starts a private server for the run (tests/printing/cups-env.sh) and exports
// CUPS_SERVER, ZORBATIN_CUPS_PRINTER and ZORBATIN_CUPS_PDF_OUT.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "entry/adatbeform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/qtprintsystem.h"
#include "printing/printorcollect.h"
#include "scriptedmessages.h"
#include "settings/inifile.h"
#include "store/dm.h"
#include "store/orderrecord.h"
#include "tempprogramfolder.h"

#include "cupsqueue.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {

QString pdfText(const QString& file)
{
    // pdftotext writes the text to standard output ("-"); if it does not finish within 30 seconds
    // or exits with an error, the text is empty.
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {file, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Fills in one order and presses "OK".
int fillIn(TAdatBeForm& f)
{
    // FormActivate prepares the dialog as when it is shown, before the fields are filled in.
    f.FormActivate();
    f.findChild<QComboBox*>(QStringLiteral("Atut_NevCB"))->setEditText(QStringLiteral("Szabó Éva"));
    f.findChild<QComboBox*>(QStringLiteral("Atut_SzlaSzCB"))
        ->setEditText(QStringLiteral("1177300812345678"));
    f.findChild<QComboBox*>(QStringLiteral("Jogos_nevCB"))->setEditText(QStringLiteral("Nagy Bt."));
    f.findChild<QComboBox*>(QStringLiteral("Jogos_SzlaSzCB"))
        ->setEditText(QStringLiteral("1040000012345678"));
    f.findChild<QLineEdit*>(QStringLiteral("OSSZEGE"))->setText(QStringLiteral("12500"));
    // After OKClick the dialog's result is returned to the dialog runner as the answer of this
    // opening.
    f.OKClick();
    return f.result();
}

} // namespace

class TestDialogToCups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printedOrderComesOutOfTheQueue();
    void refusedPrintWaitsInTheCollector_data();
    void refusedPrintWaitsInTheCollector();
};

void TestDialogToCups::printedOrderComesOutOfTheQueue()
{
    // The private queue comes from the environment; without it the test is skipped with the reason
    // given.
    const CupsQueue cups = privateCupsQueue();
    if (!cups.skipReason.isEmpty())
        QSKIP(qPrintable(cups.skipReason));
    const QString queue = cups.printer;
    const QString out = cups.pdfFolder;
    // pdftotext is needed to read the printed file.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());

    TempProgramFolder folder;
    // The settings file makes the cups-pdf queue the default printer; its lines end in CR LF.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=" + queue.toUtf8() +
                                 "\r\n[Main]\r\nNapTippje=0\r\nNyomtTipus=3\r\n"));
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    // The real Qt print system is used, so the job really goes to the CUPS server.
    QtPrintSystem printSystem;
    Zorbatin app(folder.paths(), messages, desktop, dialogs, printSystem);
    TMainForm form(app);
    form.FormActivate();
    QVERIFY(messages.shown.isEmpty());

    // Only the first opening fills in an order; every later opening is rejected, which ends the
    // entry.
    int openings = 0;
    dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        if (++openings > 1)
            return int(QDialog::Rejected);
        return fillIn(static_cast<TAdatBeForm&>(d));
    });
    // The print question is answered with Print, so the order is printed at once.
    dialogs.on(QStringLiteral("TPrnUzenetForm"),
               [](QDialog&) { return int(TPrnUzenetForm::Print); });

    // The PDFs present before are noted so that only the new one is counted.
    const QStringList before = pdfFiles(out);
    form.jmegbzsksztse1Click();
    QVERIFY2(messages.shown.isEmpty(),
             qPrintable(messages.shown.isEmpty() ? QString() : messages.shown.first().text));
    // The status panel shows that exactly one record was stored.
    QCOMPARE(form.statusPanelText(0), QStringLiteral("Össz.rekord:1"));

    // The new PDF may take up to 90 seconds to appear in the output folder.
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(out).size() > before.size(), 90000);
    QStringList produced = pdfFiles(out);
    for (const QString& old : before)
        produced.removeAll(old);
    QCOMPARE(produced.size(), 1);
    const QString pdf = QDir(out).filePath(produced.first());
    // The queue writes the file while the job finishes; wait until it reads whole.
    QTRY_VERIFY_WITH_TIMEOUT(pdfText(pdf).contains(QStringLiteral("SZABÓ ÉVA")), 30000);
    // pdftotext ends each page with a form feed, so one form feed means one page.
    QCOMPARE(pdfText(pdf).count(QLatin1Char('\f')), 1); // one page
}

void TestDialogToCups::refusedPrintWaitsInTheCollector_data()
{
    addQueueFaultRows();
}

// The queue breaks after the printer was chosen and checked: the print system's reason is
// shown, no sheet is counted, and the order is kept unprinted, in the collector.
void TestDialogToCups::refusedPrintWaitsInTheCollector()
{
    // Each row from addQueueFaultRows names one way of breaking the queue.
    QFETCH(int, fault);
    const CupsQueue cups = privateCupsQueue();
    if (!cups.skipReason.isEmpty())
        QSKIP(qPrintable(cups.skipReason));

    TempProgramFolder folder;
    // AUNyomtatva starts at 7 so that the test can later see that no sheet was counted.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=" + cups.printer.toUtf8() +
                                 "\r\n[Main]\r\nNapTippje=0\r\nNyomtTipus=3\r\n"
                                 "AUNyomtatva=7\r\n"));
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    QtPrintSystem qtSystem;
    bool broken = false;
    // The hook breaks the queue when the job is handed over, that is after the printer was chosen
    // and checked; broken records breakQueue's result.
    HandOverHookPrintSystem printSystem(qtSystem, [&] { broken = breakQueue(cups, fault); });
    // The guard restores the queue however the test ends, so later rows and tests find it working.
    const auto restore = qScopeGuard([&] { QVERIFY(restoreQueue(cups, fault)); });
    Zorbatin app(folder.paths(), messages, desktop, dialogs, printSystem);
    TMainForm form(app);
    form.FormActivate();
    QVERIFY(messages.shown.isEmpty());

    int openings = 0;
    dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        if (++openings > 1)
            return int(QDialog::Rejected);
        return fillIn(static_cast<TAdatBeForm&>(d));
    });
    dialogs.on(QStringLiteral("TPrnUzenetForm"),
               [](QDialog&) { return int(TPrnUzenetForm::Print); });
    form.jmegbzsksztse1Click();
    QVERIFY(broken);

    // Exactly one message is expected: the print error, naming the printer in quotes and saying
    // the order went to the collector.
    QCOMPARE(messages.shown.size(), 1);
    const QString text = messages.shown.first().text;
    QCOMPARE(messages.shown.first().caption, QStringLiteral("Nyomtatási HIBA"));
    QVERIFY2(text.contains(QLatin1Char('"') + cups.printer + QLatin1Char('"')), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("a Gyűjtőbe került")), qPrintable(text));

    // A fresh data module over the same folder reads what was saved to disk, not what the form
    // holds.
    TDM stored(folder.paths());
    QVERIFY(stored.OpenOrderTable());
    QCOMPARE(stored.MTable.recordCount(), 1);
    TOrderRecord order;
    stored.LoadCurrentOrder(order);
    QCOMPARE(order.Atut_Nev, QStringLiteral("Szabó Éva"));
    // A print copy count of 0 means the order is kept as unprinted.
    QCOMPARE(order.NyomtPld, quint16(0));
    // The settings are read back from the file, where AUNyomtatva must still be 7.
    IniFile ini;
    ini.load(folder.paths().SettingsFile);
    QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("AUNyomtatva")).value_or(QString()),
             QStringLiteral("7"));
    // Nothing waits in the queue to come out once it works again.
    if (fault != QueueDeleted)
        QCOMPARE(queuedJobs(cups), 0);
}

QTEST_MAIN(TestDialogToCups)
#include "tst_dialogtocups.moc"
