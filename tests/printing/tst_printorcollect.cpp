// Print or collect on a recording print system: the time stamp of a stored order, and the
// printer check on a printer list that changed while the program ran.

#include "platform/dialogrunner.h"
#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "printing/printorcollect.h"
#include "settings/settings.h"
#include "store/dm.h"

#include "scriptedmessages.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QTest>

#include <cmath>
#include <ctime>

namespace {

// An order table, a printer and the flow over them; the print-or-collect dialog answers with
// the choice given.
struct Flow {
    explicit Flow(int choice) : dm(folder.paths()), printer(printSystem, messages)
    {
        QVERIFY(dm.CreateOrderTable());
        QVERIFY(dm.OpenOrderTable());
        settings.DefaultPrinter = QStringLiteral("Recording");
        dialogs.on(QStringLiteral("TPrnUzenetForm"), [choice](QDialog&) { return choice; });
        dialogs.on(QStringLiteral("TMentesHaKellForm"),
                   [](QDialog&) { return int(QDialog::Rejected); });
    }

    PrintOrCollectFlow make()
    {
        return PrintOrCollectFlow(settings, folder.paths(), dm, printer, messages, dialogs);
    }

    // The stored orders' time stamps as the next start reads them.
    QList<double> storedStamps() const
    {
        TDM fresh(folder.paths());
        QList<double> stamps;
        if (!fresh.OpenOrderTable())
            return {-1};
        for (bool more = fresh.MTable.first(); more && !fresh.MTable.eof(); fresh.MTable.next())
            stamps << fresh.MTable.asDateTime(QStringLiteral("NyomtUtolso"));
        return stamps;
    }

    TempProgramFolder folder;
    Settings settings;
    TDM dm;
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    TFormPrinter printer;
};

// Sets the zone of local time for one test and gives the old one back afterwards.
class LocalZone {
public:
    explicit LocalZone(const QByteArray& zone)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestPrintOrCollect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stampIsLocalWallClock_data();
    void stampIsLocalWallClock();
    void printerInstalledLater_data();
    void printerInstalledLater();
    void failedSaveStoresNothing();
};

// A collected order whose save fails is not kept in memory either, and its document number is
// not used up: the order stored again gets the same number, once.
void TestPrintOrCollect::failedSaveStoresNothing()
{
    Flow f(TPrnUzenetForm::Collect);
    PrintOrCollectFlow flow = f.make();
    f.settings.UtolsoBizSzam = 41;
    TOrderRecord order;
    order.BizonylatSz = QStringLiteral("42");
    {
        FileSizeLimit limit(64); // no order table fits
        QVERIFY(limit.isActive());
        f.dm.CounterNumberTaken = true;
        QCOMPARE(flow.PrintOrCollect(order), PrintOrCollectFlow::Nothing);
    }
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("HIBA"));
    QVERIFY(f.messages.shown[0].text.startsWith(
        QStringLiteral("A megbízást nem sikerült a nyilvántartásba (MEGBIZAS.DB) menteni, ezért "
                       "nem került be a nyilvántartásba.")));
    QCOMPARE(f.dm.MTable.totalRowCount(), 0);
    QCOMPARE(f.settings.UtolsoBizSzam, 41);
    QCOMPARE(f.storedStamps().size(), 0);

    f.dm.CounterNumberTaken = true;
    QCOMPARE(flow.PrintOrCollect(order), PrintOrCollectFlow::Collected);
    QCOMPARE(f.settings.UtolsoBizSzam, 42);
    QCOMPARE(f.dm.MTable.totalRowCount(), 1);
    QCOMPARE(f.storedStamps().size(), 1);
}

void TestPrintOrCollect::stampIsLocalWallClock_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("offsetHours"); // the zone's offset on that day
    QTest::addColumn<int>("days");        // since 1899-12-30

    QTest::newRow("southern summer")
        << QByteArray("Australia/Sydney") << QDate(2023, 12, 15) << QTime(9, 45) << 11 << 45275;
    QTest::newRow("northern summer")
        << QByteArray("Europe/Budapest") << QDate(2024, 7, 15) << QTime(14, 30, 15) << 2 << 45488;
    QTest::newRow("first hour of summer time")
        << QByteArray("Europe/Budapest") << QDate(2024, 3, 31) << QTime(3, 30) << 2 << 45382;
    QTest::newRow("northern winter")
        << QByteArray("Europe/Budapest") << QDate(2024, 1, 15) << QTime(23, 59, 59) << 1 << 45306;
}

void TestPrintOrCollect::stampIsLocalWallClock()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, offsetHours);
    QFETCH(int, days);
    const LocalZone local(zone);
    const QDateTime now(date, time);
    QVERIFY2(now.offsetFromUtc() == offsetHours * 3600, "the zone's data (tzdata) is missing");

    Flow f(TPrnUzenetForm::Collect);
    PrintOrCollectFlow flow = f.make();
    flow.setClock([now] { return now; });
    TOrderRecord order;
    QCOMPARE(flow.PrintOrCollect(order), PrintOrCollectFlow::Collected);

    // The day and the second of the day as the clock on the wall showed them.
    const QList<double> stored = f.storedStamps();
    QCOMPARE(stored.size(), 1);
    for (double stamp : {order.NyomtUtolso, stored.first()}) {
        QCOMPARE(int(std::floor(stamp)), days);
        QCOMPARE(qRound((stamp - days) * 86400), time.msecsSinceStartOfDay() / 1000);
    }
}

void TestPrintOrCollect::printerInstalledLater_data()
{
    QTest::addColumn<QStringList>("atStart");
    QTest::addColumn<bool>("usable"); // whether the printer installed later can print
    QTest::addColumn<QString>("stored");

    QTest::newRow("first printer installed while running")
        << QStringList() << true << QStringLiteral("Új");
    QTest::newRow("an unusable one installed before the stored printer")
        << QStringList{"Recording"} << false << QStringLiteral("Recording");
}

void TestPrintOrCollect::printerInstalledLater()
{
    QFETCH(QStringList, atStart);
    QFETCH(bool, usable);
    QFETCH(QString, stored);
    Flow f(TPrnUzenetForm::Print);
    f.printSystem.printers.clear();
    for (const QString& name : atStart)
        f.printSystem.printers.append({name, RecordingPrintSystem::defaultMetrics()});
    f.printer.ReadPrinters();
    f.printer.ApplyPrinterSettings(f.settings);
    // Installed at the top of the list, where it moves every other printer down.
    f.printSystem.installPrinter(
        0, {QStringLiteral("Új"), RecordingPrintSystem::defaultMetrics(), usable});
    f.settings.DefaultPrinter = stored;

    TOrderRecord order;
    order.Atut_Nev = QStringLiteral("Kiss Péter");
    PrintOrCollectFlow flow = f.make();
    QCOMPARE(flow.PrintOrCollect(order), PrintOrCollectFlow::Printed);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.shown.value(0).text));
    QCOMPARE(f.printSystem.printerNames().at(f.printSystem.current), stored);
    QCOMPARE(f.printSystem.callsOf(RecordingPrintSystem::Op::End).size(), 1);
    QCOMPARE(f.storedStamps().size(), 1);
}

QTEST_MAIN(TestPrintOrCollect)
#include "tst_printorcollect.moc"
