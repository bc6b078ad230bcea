// One order printed end to end through a real CUPS server onto a cups-pdf printer: the queue
// is in the printer list, the job carries the program's title, and one page comes out.
//
// ./test.sh starts a private server for the run (tests/printing/cups-env.sh) and exports
// CUPS_SERVER, ZORBATIN_CUPS_PRINTER, ZORBATIN_CUPS_PDF_OUT and ZORBATIN_CUPS_PAGE_LOG.

#include "platform/cupsjobs.h"
#include "platform/qtprintsystem.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/monthchart.h"
#include "printing/statement.h"
#include "printing/testpage.h"
#include "settings/settings.h"
#include "store/orderrecord.h"
#include "store/table.h"
#include "store/tabledefs.h"

#include "pdfwords.h"
#include "scriptedmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>

namespace {

const QDateTime JobTime(QDate(2010, 5, 15), QTime(14, 3, 7));

TOrderRecord sampleOrder()
{
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2010.05.15");
    o.Atut_Bankja = QStringLiteral("OTP Bank Nyrt.");
    o.Atut_Nev = QStringLiteral("Kiss Péter");
    o.Atut_SzlaSz = QStringLiteral("1177300200000000");
    o.Jogos_nev = QStringLiteral("Nagy Kft.");
    o.Jogos_SzlaSz = QStringLiteral("117730020000000012345678");
    o.OSSZEG = QStringLiteral("5490");
    o.ErtekNap = QStringLiteral("2010.05.20");
    o.BizonylatSz = QStringLiteral("12");
    o.AtutTipus = 3;
    return o;
}

QStringList pdfFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The page log's lines for a queue: "<queue> <job id> <job title>".
QStringList loggedTitles(const QString& pageLog, const QString& queue)
{
    QFile file(pageLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList titles;
    const QString prefix = queue + QLatin1Char(' ');
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (!line.startsWith(prefix))
            continue;
        const qsizetype titleAt = line.indexOf(QLatin1Char(' '), prefix.size());
        if (titleAt > 0)
            titles.append(line.mid(titleAt + 1));
    }
    return titles;
}

int pdfPages(const QString& file)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {file});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

} // namespace

class TestCupsPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void queueIsListed();
    void queueAddedWhileRunning();
    void orderComesOutOfTheQueue();
    void serverAnswerToAJob_data();
    void serverAnswerToAJob();
    void statementThroughTheQueue_data();
    void statementThroughTheQueue();

private:
    QString m_queue;
    QString m_out;
    QString m_pageLog;
};

void TestCupsPrint::initTestCase()
{
    // The statement's chart module is built into the program folder, beside zorbatin-cli.
    setMonthChartFolder(QFileInfo(qEnvironmentVariable("ZORBATIN_CLI")).absolutePath());
    const QString skip = qEnvironmentVariable("ZORBATIN_CUPS_SKIP");
    if (!skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no private print server for this run: ") + skip));
    m_queue = qEnvironmentVariable("ZORBATIN_CUPS_PRINTER");
    m_out = qEnvironmentVariable("ZORBATIN_CUPS_PDF_OUT");
    m_pageLog = qEnvironmentVariable("ZORBATIN_CUPS_PAGE_LOG");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || m_queue.isEmpty() || m_out.isEmpty())
        QSKIP("no private print server: run the tests through ./test.sh, which starts one "
              "(tests/printing/cups-env.sh)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "pdfinfo (poppler-utils) is needed to read the printed PDF");
}

void TestCupsPrint::queueIsListed()
{
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(m_queue));
    QtPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    QVERIFY(printer.Printers.contains(m_queue));

    // The stored printer is found whatever its letter case, and its page is measured.
    Settings settings;
    settings.DefaultPrinter = m_queue.toUpper();
    printer.ApplyPrinterSettings(settings);
    QVERIFY(printer.PrinterIndex >= 0);
    QCOMPARE(printer.Printers.at(printer.PrinterIndex), m_queue);
    QVERIFY(printer.IsPrinterUsable(printer.PrinterIndex));
    QVERIFY(printer.HorzSizeMm > 150 && printer.HorzSizeMm < 230);
    QVERIFY(printer.VertSizeMm > 250 && printer.VertSizeMm < 320);
    // Device pixels per millimetre is the printer's resolution.
    const double perMm = double(printer.PageWidthPx) / printer.HorzSizeMm;
    QVERIFY(qAbs(perMm - system.printer().resolution() / 25.4) < 0.05);
    QVERIFY(messages.shown.isEmpty());
}

void TestCupsPrint::queueAddedWhileRunning()
{
    QtPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    Settings settings;
    settings.DefaultPrinter = m_queue;
    printer.ApplyPrinterSettings(settings);

    // A second queue of the same PDF printer, added after the start. Its name sorts before
    // the first one's, so the queue in use moves down the list.
    const QString added = QStringLiteral("a-") + m_queue;
    auto lpadmin = [](const QStringList& args) {
        return QProcess::execute(QStringLiteral("lpadmin"), args) == 0;
    };
    QVERIFY(lpadmin({"-p", added, "-E", "-v", "cups-pdf:/" + m_queue, "-P",
                     "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}));
    const auto removeQueue = qScopeGuard([&] { lpadmin({"-x", added}); });
    QTRY_VERIFY_WITH_TIMEOUT(QPrinterInfo::availablePrinterNames().contains(added), 10000);

    // Chosen on the options page and applied without a restart, then the old one checked.
    settings.DefaultPrinter = added;
    printer.ApplyPrinterSettings(settings);
    QVERIFY(printer.PrinterIndex >= 0);
    QCOMPARE(printer.Printers.at(printer.PrinterIndex), added);
    QVERIFY(printer.IsPrinterUsable(printer.PrinterIndex));
    settings.DefaultPrinter = m_queue;
    printer.ApplyPrinterSettings(settings);
    QCOMPARE(printer.Printers.at(printer.PrinterIndex), m_queue);
    QVERIFY(printer.Printers.indexOf(added) < printer.PrinterIndex);
    QVERIFY(messages.shown.isEmpty());
}

void TestCupsPrint::orderComesOutOfTheQueue()
{
    const QStringList before = pdfFiles(m_out);
    const QStringList titlesBefore = loggedTitles(m_pageLog, m_queue);

    QtPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.setClock([] { return JobTime; });
    Settings settings;
    settings.DefaultPrinter = m_queue;
    printer.ApplyPrinterSettings(settings);
    ApplyFormTypeToPrinter(printer, 3, settings);

    // A job begun and abandoned (the printer-buffer reset) must not reach the queue.
    QVERIFY(printer.BeginJob());
    printer.TextAt(10, 10, QStringLiteral("ELDOBOTT"));
    printer.AbortJob();

    QString error;
    QVERIFY2(PrintOrder(printer, sampleOrder(), settings, QString(), &error), qPrintable(error));
    const QString title = QStringLiteral("Átutalási megbízás - 2010.05.15 14:03:07");
    QCOMPARE(printer.jobTitle(), title);

    // The queue logs a job when it has finished with it.
    QTRY_VERIFY_WITH_TIMEOUT(loggedTitles(m_pageLog, m_queue).size() > titlesBefore.size(), 90000);
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_out).size() > before.size(), 30000);
    const QStringList titles = loggedTitles(m_pageLog, m_queue).mid(titlesBefore.size());
    QCOMPARE(titles, QStringList{title});

    QStringList produced = pdfFiles(m_out);
    for (const QString& old : before)
        produced.removeAll(old);
    QCOMPARE(produced.size(), 1);
    const QString pdf = QDir(m_out).filePath(produced.first());
    QTRY_COMPARE_WITH_TIMEOUT(pdfPages(pdf), 1, 30000);

    // The queue keeps the fonts (see cups-env.sh), so the letters read back.
    if (!pdftotextProgram().isEmpty()) {
        const QList<PdfPage> pages = readPdfWords(pdf);
        QCOMPARE(pages.size(), 1);
        QStringList words;
        for (const PdfWord& w : pages.first().words)
            words.append(w.text);
        QVERIFY2(words.contains(QStringLiteral("NAGY")), qPrintable(words.join(' ')));
        QVERIFY(words.contains(QStringLiteral("KISS")));
    }
    QVERIFY(messages.shown.isEmpty());
}

void TestCupsPrint::serverAnswerToAJob_data()
{
    QTest::addColumn<QString>("title");  // of the job looked for
    QTest::addColumn<bool>("cancelled"); // the job sent is cancelled before the answer is read
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason"); // a part of the reason
    const QString sent = QStringLiteral("Átutalási megbízás - várakozik");
    QTest::newRow("job waiting at the time-out") << sent << false << true << QString();
    QTest::newRow("job cancelled while waiting")
        << sent << true << false << QStringLiteral("nyomtatókiszolgáló törölte");
    QTest::newRow("no job: refused when sent")
        << QStringLiteral("Átutalási megbízás - elutasított") << false << false
        << QStringLiteral("nem fogadta el a nyomtatási feladatot. A nyomtatókiszolgáló "
                          "üzenete: Nincs ilyen nyomtató.");
}

// The server's answer to a job it was sent: taken when it still waits at the time-out, refused
// when it was cancelled or was never created.
void TestCupsPrint::serverAnswerToAJob()
{
#ifdef Q_OS_WIN
    QSKIP("the print server is asked only where it is CUPS");
#else
    QFETCH(QString, title);
    QFETCH(bool, cancelled);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);
    const int before = CupsJobs::lastJobId(m_queue);
    const auto cancelAll = qScopeGuard([this] {
        QProcess::execute(QStringLiteral("cancel"), {"-a", m_queue});
    });
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("x\n");
    file.flush();
    // Held on the server, so that it keeps waiting.
    QCOMPARE(QProcess::execute(QStringLiteral("lp"),
                               {"-d", m_queue, "-t", "Átutalási megbízás - várakozik", "-H",
                                "indefinite", file.fileName()}),
             0);
    if (cancelled)
        QCOMPARE(QProcess::execute(QStringLiteral("cancel"), {"-a", m_queue}), 0);

    QString why;
    QCOMPARE(CupsJobs::jobAccepted(m_queue, title, before, 300,
                                   QStringLiteral("Nincs ilyen nyomtató."), &why),
             accepted);
    if (!accepted) {
        QVERIFY2(why.contains(QLatin1Char('"') + m_queue + QLatin1Char('"')), qPrintable(why));
        QVERIFY2(why.contains(reason), qPrintable(why));
    }
#endif
}

void TestCupsPrint::statementThroughTheQueue_data()
{
    QTest::addColumn<bool>("refusing"); // the queue refuses jobs (cupsreject)
    QTest::newRow("taken") << false;
    QTest::newRow("queue refusing jobs") << true;
}

// The statement is printed as the forms are: it counts as printed only when the server took it.
void TestCupsPrint::statementThroughTheQueue()
{
    QFETCH(bool, refusing);
    MemTable orders;
    QVERIFY(orders.setFields(orderTableFields()) && orders.open());
    for (int i = 0; i < 70; ++i) {
        QVERIFY(orders.append() &&
                orders.setValue(QStringLiteral("MegbizKelt"), QStringLiteral("2026.11.03")) &&
                orders.setValue(QStringLiteral("Jogos_nev"), QStringLiteral("Nagy Kft.")) &&
                orders.setValue(QStringLiteral("OSSZEG"), QString::number(1000 + i)) &&
                orders.post());
    }
    const Statement statement =
        BuildStatement(orders, {QStringLiteral("Minden adat"), false, QDate(2026, 1, 1), 12},
                       QDateTime(QDate(2026, 11, 5), QTime(8, 15)));

    const QStringList before = pdfFiles(m_out);
    const QStringList titlesBefore = loggedTitles(m_pageLog, m_queue);
    const auto restore =
        qScopeGuard([this] { QProcess::execute(QStringLiteral("cupsaccept"), {m_queue}); });
    if (refusing)
        QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"), {"-r", "karbantartás", m_queue}),
                 0);
    QtPrintSystem system;
    QVERIFY(system.setCurrentPrinter(int(system.printerNames().indexOf(m_queue))));
    QString error;
    QCOMPARE(PrintStatement(system, statement, &error), !refusing);
    if (refusing) {
        QVERIFY2(error.contains(m_queue), qPrintable(error));
        QVERIFY(!system.errorString().isEmpty());
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(loggedTitles(m_pageLog, m_queue).size() > titlesBefore.size(), 90000);
    QCOMPARE(loggedTitles(m_pageLog, m_queue).mid(titlesBefore.size()),
             QStringList{QStringLiteral("Átutalási megbízások kimutatása - 2026.11.05 08:15:00")});
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_out).size() > before.size(), 30000);
    QStringList produced = pdfFiles(m_out);
    for (const QString& old : before)
        produced.removeAll(old);
    QCOMPARE(produced.size(), 1);
    const QString pdf = QDir(m_out).filePath(produced.first());
    QTRY_COMPARE_WITH_TIMEOUT(pdfPages(pdf), 2, 30000);
    if (!pdftotextProgram().isEmpty()) {
        QProcess text;
        text.start(pdftotextProgram(), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected : {"Átvitel:", "Áthozat:", "Végösszeg:", "ezer Ft"})
            QVERIFY2(content.contains(QString::fromUtf8(expected)), expected);
    }
}

QTEST_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"
