// The netbank's batch file (pain.001.001.03): the writer, the main menu's command over the
// collector and zorbatin-cli export-xml. Every file the tests write is checked against the
// schema with xmllint.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "banking/account.h"
#include "clirun.h"
#include "exchange/exportfile.h"
#include "exchange/painexport.h"
#include "exchange/painexportflow.h"
#include "exchange/painnotesdialog.h"
#include "ordertable.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/recordingprintsystem.h"
#include "scriptedmessages.h"
#include "store/table.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <ctime>
#include <optional>

namespace {

// The two payer accounts that collected() alternates between. Their lengths differ, so both
// accepted account sizes pass through the writer, and each becomes the debtor of its own payment
// blocks.
const QString kPayerA = QStringLiteral("1177301611111018");         // 16 digits
const QString kPayerB = QStringLiteral("109180010000011721150000"); // 24 digits
// Every collected order pays this one account, so the beneficiary never splits orders into blocks.
// The list window shows it in eight-digit groups joined by hyphens.
const QString kPayee = QStringLiteral("120923090058213000400001");
// Node::at returns this for a missing element, so a test can expect an absent element by comparing
// text like any other value.
const QString kNoNode = QStringLiteral("<none>");
// The object name under which ScriptedDialogs routes the notes dialog to answerList's handler. It
// is also what dialogs.shown records.
const QString kListWindow = QStringLiteral("PainNotesDialog");
// Used for both the payer and the beneficiary side, and once with a hyphen inside, to reach the
// check-digit test rather than the length test.
const QString kWrongCheckDigit = QStringLiteral("1040000500000001"); // fails 9-7-3-1

// The moment the files are made: late evening in summer time, so that the next day by UTC
// and by the local calendar are the same day, while the local date is a day after UTC's
// shortly after midnight.
const QDateTime kCreated(QDate(2026, 7, 15), QTime(23, 30));

// An element of a document read back, with its text and its child elements.
struct Node {
    QString name;
    QString text;
    // Attribute values keyed by local name; the amount's currency is read from here.
    QMap<QString, QString> attributes;
    // Child elements in document order, so all() and names() report them as the file lists them.
    QList<Node> children;

    // The first element down a path of names ("GrpHdr/CtrlSum"), or null.
    const Node* find(const QString& path) const
    {
        // Walks one level per path step and takes the first child with that name at each level. A
        // repeated element such as PmtInf is therefore reached only through its first occurrence;
        // all() gives the others.
        const Node* n = this;
        for (const QString& step : path.split(QLatin1Char('/'))) {
            const Node* next = nullptr;
            for (const Node& c : n->children) {
                if (c.name == step) {
                    next = &c;
                    break;
                }
            }
            // A missing step anywhere ends the search with null, not with a partial match.
            if (!next)
                return nullptr;
            n = next;
        }
        return n;
    }
    // Folds a missing element into kNoNode, so a QCOMPARE failure prints a readable value instead
    // of dereferencing null.
    QString at(const QString& path) const
    {
        const Node* n = find(path);
        return n ? n->text : kNoNode;
    }
    // Searches direct children only, unlike names(). It must be called on the node that directly
    // holds the repeated element, such as the root for PmtInf or a block for CdtTrfTxInf.
    QList<const Node*> all(const QString& name) const
    {
        QList<const Node*> found;
        for (const Node& c : children) {
            if (c.name == name)
                found.append(&c);
        }
        return found;
    }
    // Every element name anywhere below.
    QStringList names() const
    {
        QStringList out;
        for (const Node& c : children)
            out += QStringList{c.name} + c.names();
        return out;
    }
};

// Called with the reader positioned on a start element. It consumes everything up to and including
// the matching end element and recurses for each child, so the reader stays in step with the tree
// it builds.
Node readElement(QXmlStreamReader& r)
{
    // Attributes are taken before readNext moves on, because they belong to the current start
    // element only.
    Node n{r.name().toString(), {}, {}, {}};
    for (const QXmlStreamAttribute& a : r.attributes())
        n.attributes.insert(a.name().toString(), a.value().toString());
    // Text that arrives in several character events is concatenated. On truncated input the loop
    // stops at the end of the data, and the caller checks hasError.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            n.children.append(readElement(r));
        else if (r.isCharacters())
            n.text += r.text();
        else if (r.isEndElement())
            break;
    }
    return n;
}

// The CstmrCdtTrfInitn element of a document, after checking its root and namespace.
Node readDocument(const QByteArray& xml, QString* problem)
{
    // The first start element must be Document in the pain.001.001.03 namespace. Otherwise problem
    // is set and an empty Node comes back, so later at() calls give kNoNode rather than crashing.
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != QLatin1String("Document") ||
        r.namespaceUri() != QLatin1String("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03")) {
        *problem = QStringLiteral("no pain.001.001.03 Document");
        return {};
    }
    // The whole document is read first; a parse error found on the way is reported through
    // problem, but the partial tree is still searched.
    Node doc = readElement(r);
    if (r.hasError())
        *problem = r.errorString();
    // Only CstmrCdtTrfInitn is kept. Returning it by value copies the subtree, so the result
    // outlives doc.
    const Node* initiation = doc.find(QStringLiteral("CstmrCdtTrfInitn"));
    return initiation ? *initiation : Node{};
}

// xmllint's complaint about a file under the schema, or empty when the file is valid.
QString schemaProblems(const QString& file)
{
    // The schema is found through ZORBATIN_SOURCE_DIR, so the tests need that variable set in the
    // environment that runs them.
    const QString schema = qEnvironmentVariable("ZORBATIN_SOURCE_DIR") +
                           QStringLiteral("/tests/exchange/data/pain.001.001.03.xsd");
    QProcess p;
    p.start(QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file});
    // If xmllint cannot be started or takes more than 60000 ms, waitForFinished returns false, and
    // the process's error text is reported as the problem.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not run: ") + p.errorString();
    // A crash or a non-zero exit both count as invalid. xmllint's stderr is returned whole, so
    // QVERIFY2 prints the schema errors.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
               ? QString()
               : QString::fromUtf8(p.readAllStandardError());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, which then fails the schema check or the
    // byte comparison it is fed to.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written. Truncate drops any earlier
    // content at that path.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A document written by the writer, validated and read back; fails the test otherwise.
#define READ_VALID(node, xml)                                                                      \
    Node node;                                                                                     \
    do {                                                                                           \
        QTemporaryDir dir_;                                                                        \
        const QString file_ = dir_.filePath(QStringLiteral("batch.xml"));                          \
        QVERIFY(writeFile(file_, xml));                                                            \
        const QString schema_ = schemaProblems(file_);                                             \
        QVERIFY2(schema_.isEmpty(), qPrintable(schema_));                                          \
        QString problem_;                                                                          \
        node = readDocument(xml, &problem_);                                                       \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_));                                        \
    } while (false)

// The i-th collected order: payers A and B by turns, every third without a value date,
// its document number i.
Row collected(int i)
{
    // Even i pays from payer A and odd i from payer B. When i is divisible by three the value date
    // is empty, which the writer turns into the day after creation. For example, i = 3 gives payer
    // B, no value date, amount 1003 and document number 3. NyomtPld 0 marks an order as still in
    // the collector.
    const bool a = i % 2 == 0;
    return {{"MegbizKelt", "2026.07.15"},
            {"Atut_Nev", a ? "Kőszegi & Társa Kft." : "Űrhajó Bt."},
            {"Atut_SzlaSz", a ? kPayerA : kPayerB},
            {"Jogos_nev", QStringLiteral("Gyűrű Kft. %1").arg(i)},
            {"Jogos_SzlaSz", kPayee},
            {"OSSZEG", QString::number(1000 + i)},
            {"ErtekNap", i % 3 == 0 ? "" : "2026.07.20"},
            {"BizonylatSz", QString::number(i)},
            {"Kozlemeny", QStringLiteral("Számla & díj %1").arg(i)},
            {"Kozl2", "őszi űrlap"},
            {"NyomtPld", 0}};
}

Row printed(int i)
{
    // Setting NyomtPld to 1 makes painOrders(table, false) skip the order. marksOnDisk later
    // expects such orders to keep 1.
    Row row = collected(i);
    row["NyomtPld"] = 1;
    return row;
}

// The NyomtPld of each order in the file, by ID.
QMap<qint64, int> marksOnDisk(const QString& file)
{
    // If the file cannot be loaded, the map comes back empty and the comparison with the expected
    // marks fails.
    MemTable table;
    QMap<qint64, int> marks;
    if (!TableStream::loadFile(table, file))
        return marks;
    // Records are numbered from 1, and the loop also stops if setRecNo refuses a record.
    for (int r = 1; r <= table.recordCount() && table.setRecNo(r); ++r)
        marks.insert(table.asInteger(QStringLiteral("ID")),
                     int(table.asInteger(QStringLiteral("NyomtPld"))));
    return marks;
}

// One run of the program over a folder holding the given orders, its dialogs answered from a
// script.
struct Run {
    // app is built from references to messages, desktop, dialogs and printSystem. These are
    // declared before app in the struct, so they are constructed before it and destroyed after it.
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        // The file dialogs are handed to app, which owns them from then on. files keeps a plain
        // pointer so that tests can set answers and read back what was asked.
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        files = scripted.get();
        app.files = std::move(scripted);
        // A fixed clock makes every creation time equal kCreated, so dates and headings in the
        // menu tests are predictable.
        app.clock = [] { return kCreated; };
    }

    // Answers the list window of left-out and changed orders with OK, after noting what it
    // showed; shown: whether it was shown on the screen first.
    void answerList(bool shown = false)
    {
        // The handler reads everything the window shows before returning Accepted, because nothing
        // of the dialog is left to inspect once the flow continues. boxesBefore records how many
        // message boxes came before the window, which shows whether it preceded the closing
        // question.
        dialogs.on(kListWindow, [this, shown](QDialog& d) {
            // The handler is registered only for kListWindow, so the dialog it receives is taken
            // to be a PainNotesDialog.
            auto& list = static_cast<PainNotesDialog&>(d);
            ListSeen seen;
            seen.caption = list.windowTitle();
            if (auto* heading = list.findChild<QLabel*>(QStringLiteral("Heading")))
                seen.heading = heading->text();
            seen.boxesBefore = int(messages.shown.size());
            for (int c = 0; c < list.list()->columnCount(); ++c)
                seen.headings.append(list.list()->headerItem()->text(c));
            for (int r = 0; r < list.list()->topLevelItemCount(); ++r) {
                QStringList row;
                for (int c = 0; c < list.list()->columnCount(); ++c)
                    row.append(list.list()->topLevelItem(r)->text(c));
                seen.rows.append(row);
            }
            // Only when asked is the window really shown and waited for, so on-screen geometry is
            // measured in menuListWindow and nowhere else.
            if (shown) {
                list.show();
                seen.exposed = QTest::qWaitForWindowExposed(&list);
                seen.screen = list.screen()->availableGeometry();
                seen.window = list.frameGeometry();
                QPushButton* ok = list.okButton();
                // The OK button's rectangle in global coordinates, which can be compared with the
                // screen's available geometry.
                seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                seen.okVisible = ok->isVisible();
                // A maximum above zero means the list holds more rows than fit in its viewport.
                seen.scrollRange = list.list()->verticalScrollBar()->maximum();
            }
            lists.append(seen);
            return int(QDialog::Accepted);
        });
    }

    // Writes an INI with the recording printer and with NapTippje and QuestionOnX set to 0. It
    // then saves the orders as the order file and builds and activates the main form. The run
    // succeeds only if activation showed no message box and loaded exactly as many records as were
    // given, so a broken setup fails before any export.
    bool start(const TempProgramFolder& folder, const QList<Row>& orders)
    {
        MemTable table;
        if (!folder.writeFile(QStringLiteral("zorbatin.INI"),
                              "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"
                              "[Main]\r\nNapTippje=0\r\nQuestionOnX=0\r\n") ||
            !makeOrderTable(table, orders) ||
            !TableStream::saveFile(table, folder.paths().OrderFile))
            return false;
        // The form is created only after the files exist, because the check right after it expects
        // the table to be loaded from them.
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
        return messages.shown.isEmpty() && app.dm.MTable.recordCount() == orders.size();
    }

    bool chooseExport()
    {
        // The export action is found by its caption among the form's actions. If it is missing or
        // disabled, the result is false, so a disabled menu item fails the test instead of
        // silently doing nothing.
        for (QAction* a : form->findChildren<QAction*>()) {
            if (a->text() == PainExportFlow::caption() && a->isEnabled()) {
                a->trigger();
                return true;
            }
        }
        return false;
    }

    // A snapshot of one list window. The geometry fields keep their defaults unless answerList was
    // called with shown set to true.
    struct ListSeen {
        QString caption;
        QString heading;
        QStringList headings;
        QList<QStringList> rows;
        int boxesBefore = -1; // message boxes shown before the list window
        bool exposed = false;
        QRect screen;
        QRect window;
        QRect ok;
        bool okVisible = false;
        // Stays -1 unless the window was shown and measured.
        int scrollRange = -1;
    };
    // One entry per list window shown, in the order they appeared.
    QList<ListSeen> lists;

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    ScriptedFileDialogs* files = nullptr;
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

// The fixed tail of the closing question that follows the file's path. The two carriage returns
// are part of the compared text.
const QString kQuestionEnd =
    QStringLiteral("\r\rA netbankba feltöltött megbízások kikerülhetnek a gyűjtőből?");

} // namespace

// Each data function supplies the rows of the test function with the same name; the remaining
// slots run once.
class TestPainExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void collectorFile_data();
    void collectorFile();
    void texts_data();
    void texts();
    void leftOut_data();
    void leftOut();
    void executionDate_data();
    void executionDate();
    void menuMarksWrittenOrders_data();
    void menuMarksWrittenOrders();
    void menuWritesNothing_data();
    void menuWritesNothing();
    void menuListWindow();
    void menuFailedSaveIsReported();
    void cliExportXml_data();
    void cliExportXml();
    void cliListsOrders();
};

void TestPainExport::collectorFile_data()
{
    QTest::addColumn<int>("count");
    // Blocks are distinct pairs of payer account and execution date in the file.
    QTest::addColumn<int>("blocks"); // payer account and execution date pairs
    QTest::newRow("one order") << 1 << 1;
    QTest::newRow("three orders") << 3 << 3;
    // 200 orders cover both payers by parity and both dates by divisibility by three. All four
    // combinations occur, so the file has four blocks.
    QTest::newRow("200 orders, two payers, two dates") << 200 << 4;
}

void TestPainExport::collectorFile()
{
    QFETCH(int, count);
    QFETCH(int, blocks);
    QList<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.append(collected(i));
    // Orders already printed are not the collector's; they come after, so IDs equal i.
    rows.append(printed(count));
    rows.append(printed(count + 1));
    MemTable table;
    QVERIFY(makeOrderTable(table, rows));

    // With false, only orders not yet printed are returned, as the printed rows appended above
    // show.
    const std::vector<PainOrder> orders = painOrders(table, false);
    QCOMPARE(int(orders.size()), count);
    // No notes are expected: every account and amount is valid, and the value dates are either
    // ahead or empty, and empty dates are not listed.
    const PainDocument doc = painDocument(orders, kCreated);
    QCOMPARE(doc.notes.size(), 0);
    QCOMPARE(doc.count(), count);
    READ_VALID(root, doc.xml);
    // Nothing but the markup and the values: no line breaks or indentation between elements,
    // one line break at the end.
    QVERIFY(doc.xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document "));
    QVERIFY(doc.xml.endsWith("</CstmrCdtTrfInitn></Document>\n"));
    // The final newline is the only one, so no newline can sit between elements.
    QCOMPARE(doc.xml.count('\n'), 1);
    // Any whitespace between a closing and an opening bracket would mean indentation or line
    // breaks inside the markup.
    QVERIFY(
        !QRegularExpression(QStringLiteral(">\\s+<")).match(QString::fromUtf8(doc.xml)).hasMatch());

    // The expected total is the sum of 1000 + i over the collected orders; three orders, for
    // example, give 1000 + 1001 + 1002 = 3003.
    qint64 total = 0;
    for (int i = 0; i < count; ++i)
        total += 1000 + i;
    QCOMPARE(root.at("GrpHdr/NbOfTxs"), QString::number(count));
    QCOMPARE(root.at("GrpHdr/CtrlSum"), QString::number(total));
    // The local offset appears because main sets the Budapest time zone, in which this moment
    // falls in summer time.
    QCOMPARE(root.at("GrpHdr/CreDtTm"), QStringLiteral("2026-07-15T23:30:00+02:00"));
    // This equals the name of payer A, the payer of order 0.
    QCOMPARE(root.at("GrpHdr/InitgPty/Nm"), QStringLiteral("Kőszegi & Társa Kft."));
    const QString msgId = root.at("GrpHdr/MsgId");
    // The message ID must exist and fit in 35 characters.
    QVERIFY2(msgId.size() <= 35 && msgId != kNoNode, qPrintable(msgId));
    // A second file of the same second still has its own message ID.
    READ_VALID(again, painDocument(orders, kCreated).xml);
    QVERIFY(again.at("GrpHdr/MsgId") != msgId);
    // No service level element is written anywhere in the document.
    QVERIFY(!root.names().contains(QStringLiteral("SvcLvl")));

    QSet<QString> blockKeys;
    QList<qint64> idsInFile;
    for (const Node* block : root.all(QStringLiteral("PmtInf"))) {
        const QString payer = block->at("DbtrAcct/Id/IBAN");
        const QString date = block->at("ReqdExctnDt");
        // Each payment block must have its own payer-and-date pair; a repeated key means orders
        // that belong together were split.
        QVERIFY2(!blockKeys.contains(payer + date), qPrintable(payer + date));
        blockKeys.insert(payer + date);
        QCOMPARE(block->at("PmtMtd"), QStringLiteral("TRF"));
        QCOMPARE(block->at("DbtrAgt/FinInstnId/Othr/Id"), QStringLiteral("NOTPROVIDED"));
        const auto transfers = block->all(QStringLiteral("CdtTrfTxInf"));
        qint64 sum = 0;
        for (const Node* t : transfers) {
            // EndToEndId is "ID-document number", both i here.
            const QStringList id = t->at("PmtId/EndToEndId").split(QLatin1Char('-'));
            QCOMPARE(id.size(), 2);
            QCOMPARE(id[0], id[1]);
            const int i = id[0].toInt();
            idsInFile.append(i);
            // Each transfer must sit in the block of its own payer and date, which checks the
            // grouping from the transfer's side too.
            QCOMPARE(payer, accountIban(i % 2 == 0 ? kPayerA : kPayerB));
            // Orders with i divisible by three had no value date and get the day after creation;
            // the others keep their own value date.
            QCOMPARE(date,
                     i % 3 == 0 ? QStringLiteral("2026-07-16") : QStringLiteral("2026-07-20"));
            QCOMPARE(block->at("Dbtr/Nm"), i % 2 == 0 ? QStringLiteral("Kőszegi & Társa Kft.")
                                                      : QStringLiteral("Űrhajó Bt."));
            const Node* amount = t->find(QStringLiteral("Amt/InstdAmt"));
            QVERIFY(amount);
            // Every amount carries the forint currency code as its Ccy attribute.
            QCOMPARE(amount->attributes.value(QStringLiteral("Ccy")), QStringLiteral("HUF"));
            QCOMPARE(amount->text, QString::number(1000 + i));
            sum += amount->text.toLongLong();
            QCOMPARE(t->at("Cdtr/Nm"), QStringLiteral("Gyűrű Kft. %1").arg(i));
            QCOMPARE(t->at("CdtrAcct/Id/IBAN"), accountIban(kPayee));
            // The two remittance lines are joined with a single space.
            QCOMPARE(t->at("RmtInf/Ustrd"), QStringLiteral("Számla & díj %1 őszi űrlap").arg(i));
        }
        // The counts and sums in each block must agree with the transfers it actually holds.
        QCOMPARE(block->at("NbOfTxs"), QString::number(transfers.size()));
        QCOMPARE(block->at("CtrlSum"), QString::number(sum));
    }
    QCOMPARE(int(blockKeys.size()), blocks);
    // written lists IDs in file order, block by block, which need not be ID order. The sort then
    // checks that each of 0 to count-1 appears exactly once.
    QCOMPARE(doc.written, idsInFile);
    QList<qint64> sorted = idsInFile;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        QCOMPARE(sorted.value(i, -1), qint64(i));
}

void TestPainExport::texts_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("payee");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("endToEnd");
    // The expected texts below are the writer's output after it has cleaned the input.
    QTest::addColumn<QString>("payerShown"); // kNoNode: no name element
    QTest::addColumn<QString>("payeeShown");
    QTest::addColumn<QString>("remittance"); // kNoNode: no remittance

    const QString longName = QStringLiteral("Őrült Űrhajó & Társai Korlátolt Felelősségű "
                                            "Társaság Budapesti Fióktelepe Kft.");
    // 25 copies of a four-character unit make 100 characters ending in a blank, which trimmed()
    // removes from the expected text.
    const QString longLine = QString(QStringLiteral("ő&ű ")).repeated(25); // 100 characters
    QTest::newRow("accents, ampersand and markup characters") << qint64(5) << "42"
                                                              << "Kőszegi & Társa Kft."
                                                              << "Gyűrű <Bt.>"
                                                              << "Számla 2026/118 & ő"
                                                              << "űr \"díj\""
                                                              << "5-42"
                                                              << "Kőszegi & Társa Kft."
                                                              << "Gyűrű <Bt.>"
                                                              << "Számla 2026/118 & ő űr \"díj\"";
    // Names are cut to 70 characters. The two remittance lines are trimmed to 99 characters each
    // and joined by one space, giving 199, which is cut to 140.
    QTest::newRow("names cut to 70, remittance to 140")
        << qint64(6) << "7" << longName << longName << longLine << longLine << "6-7"
        << longName.left(70) << longName.left(70)
        << (longLine.trimmed() + QLatin1Char(' ') + longLine.trimmed()).left(140);
    // Blank-only texts produce no name or remittance elements at all. With an empty document
    // number, the EndToEndId is the ID alone: "0".
    QTest::newRow("empty names and remittance") << qint64(0) << ""
                                                << ""
                                                << " "
                                                << ""
                                                << " "
                                                << "0" << kNoNode << kNoNode << kNoNode;
    // Tabs and control characters become blanks, runs of blanks collapse to one, and the ends are
    // trimmed. For example, "A\tB\x01C " becomes "A B C", and " egy\x1F" becomes "egy".
    QTest::newRow("control characters and runs of blanks") << qint64(8) << "8"
                                                           << "A\tB\x01"
                                                              "C "
                                                           << "D  \r\nE"
                                                           << " egy\x1F"
                                                           << ""
                                                           << "8-8"
                                                           << "A B C"
                                                           << "D E"
                                                           << "egy";
    // An empty first line adds no leading blank to the remittance.
    QTest::newRow("one remittance line") << qint64(9) << "9"
                                         << "A"
                                         << "B"
                                         << ""
                                         << "csak a második"
                                         << "9-9"
                                         << "A"
                                         << "B"
                                         << "csak a második";
    // In the document number, accented letters lose their accents and every other non-alphanumeric
    // character is dropped: "Á-12/b ő" becomes "A12bo", so the identifier is "12-A12bo".
    QTest::newRow("document number's accents and signs dropped") << qint64(12) << "Á-12/b ő"
                                                                 << "A"
                                                                 << "B"
                                                                 << "x"
                                                                 << ""
                                                                 << "12-A12bo"
                                                                 << "A"
                                                                 << "B"
                                                                 << "x";
    // 15 digits of ID plus the hyphen leave 19 characters of the transliterated document number
    // within the 35 limit: nine letters and ten digits.
    QTest::newRow("identifier cut to 35")
        << qint64(123456789012345) << "ÁÉÍÓÖŐÚÜŰ1234567890123456789"
        << "A"
        << "B"
        << "x"
        << ""
        << "123456789012345-AEIOOOUUU1234567890"
        << "A"
        << "B"
        << "x";
}

void TestPainExport::texts()
{
    QFETCH(qint64, id);
    QFETCH(QString, document);
    QFETCH(QString, payer);
    QFETCH(QString, payee);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(QString, endToEnd);
    QFETCH(QString, payerShown);
    QFETCH(QString, payeeShown);
    QFETCH(QString, remittance);

    // Straight into the writer, so that texts longer than the table's fields reach it.
    PainOrder o;
    // Only the fields that texts vary or that the writer requires are filled; the rest keep
    // PainOrder's defaults.
    o.ID = id;
    o.order.BizonylatSz = document;
    o.order.Atut_Nev = payer;
    o.order.Atut_SzlaSz = kPayerA;
    o.order.Jogos_nev = payee;
    o.order.Jogos_SzlaSz = kPayee;
    o.order.OSSZEG = QStringLiteral("100");
    o.order.Kozlemeny = line1;
    o.order.Kozl2 = line2;
    const PainDocument doc = painDocument({o}, kCreated);
    QCOMPARE(doc.count(), 1);
    READ_VALID(root, doc.xml);
    // The payer's name is checked both as the initiating party and as the debtor, and must be
    // cleaned the same way in both places.
    QCOMPARE(root.at("GrpHdr/InitgPty/Nm"), payerShown);
    QCOMPARE(root.at("PmtInf/Dbtr/Nm"), payerShown);
    QCOMPARE(root.at("PmtInf/CdtTrfTxInf/Cdtr/Nm"), payeeShown);
    QCOMPARE(root.at("PmtInf/CdtTrfTxInf/RmtInf/Ustrd"), remittance);
    QCOMPARE(root.at("PmtInf/CdtTrfTxInf/PmtId/EndToEndId"), endToEnd);
}

void TestPainExport::leftOut_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("account"); // the account column of the order's row
    QTest::addColumn<QString>("reason");  // empty: the order is written

    // How the unchanged beneficiary account appears in the list: eight-digit groups joined by
    // hyphens. It is used in the rows whose fault is the amount.
    const QString payeeShown = QStringLiteral("12092309-00582130-00400001");
    const QString payerLength =
        QStringLiteral("Kimaradt: a fizető fél számlaszáma nem 16 vagy 24 számjegyű");
    const QString payeeLength =
        QStringLiteral("Kimaradt: a kedvezményezett számlaszáma nem 16 vagy 24 számjegyű");
    const QString amount = QStringLiteral("Kimaradt: az összeg nem nullánál nagyobb egész szám");
    // 20 digits is neither accepted length. The list still groups the digits by eight, leaving a
    // four-digit last group.
    QTest::newRow("20-digit beneficiary account") << "Jogos_SzlaSz"
                                                  << "12092309005821300040"
                                                  << "12092309-00582130-0040" << payeeLength;
    QTest::newRow("20-digit payer account") << "Atut_SzlaSz"
                                            << "11773016111110180000"
                                            << "11773016-11111018-0000" << payerLength;
    // Letters fail the length check as well, and such an account is shown exactly as typed,
    // without grouping.
    QTest::newRow("letters in the account") << "Jogos_SzlaSz"
                                            << "1209230900582130004000AB"
                                            << "1209230900582130004000AB" << payeeLength;
    QTest::newRow("wrong check digit, payer")
        << "Atut_SzlaSz" << kWrongCheckDigit << "10400005-00000001"
        << "Kimaradt: a fizető fél számlaszámában hibás az ellenőrző számjegy";
    // The hyphen is ignored when counting digits, so this account reaches the check-digit test and
    // fails there rather than on length.
    QTest::newRow("wrong check digit, beneficiary, with a hyphen")
        << "Jogos_SzlaSz"
        << "10400005-00000001"
        << "10400005-00000001"
        << "Kimaradt: a kedvezményezett számlaszámában hibás az ellenőrző számjegy";
    QTest::newRow("wrong check digit, 24 digits")
        << "Jogos_SzlaSz"
        << "120923090058213000400002"
        << "12092309-00582130-00400002"
        << "Kimaradt: a kedvezményezett számlaszámában hibás az ellenőrző számjegy";
    QTest::newRow("empty amount") << "OSSZEG"
                                  << "" << payeeShown << amount;
    // "000" reads as zero, which is not greater than zero.
    QTest::newRow("zero amount") << "OSSZEG"
                                 << "000" << payeeShown << amount;
    QTest::newRow("amount with a blank") << "OSSZEG"
                                         << "12 000" << payeeShown << amount;
    // An empty reason marks inputs that must be accepted: hyphens inside an account and leading
    // zeros in an amount.
    QTest::newRow("16-digit account with a hyphen") << "Jogos_SzlaSz"
                                                    << "11773016-11111018"
                                                    << ""
                                                    << "";
    QTest::newRow("amount with leading zeros") << "OSSZEG"
                                               << "0001500"
                                               << ""
                                               << "";
}

void TestPainExport::leftOut()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, account);
    QFETCH(QString, reason);
    // The altered order sits in the middle with ID 1 and payer B; its neighbours, IDs 0 and 2,
    // stay valid.
    Row odd = collected(1);
    odd[field] = value;
    odd["BizonylatSz"] = "777";
    odd["Jogos_nev"] = "Hibás & Társa";
    MemTable table;
    QVERIFY(makeOrderTable(table, {collected(0), odd, collected(2)}));
    const PainDocument doc = painDocument(painOrders(table, false), kCreated);
    READ_VALID(root, doc.xml);
    if (reason.isEmpty()) {
        QCOMPARE(doc.notes.size(), 0);
        QCOMPARE(doc.written, (QList<qint64>{0, 1, 2}));
        return;
    }
    QCOMPARE(doc.written, (QList<qint64>{0, 2}));
    QCOMPARE(root.at("GrpHdr/NbOfTxs"), QStringLiteral("2"));
    // 2002 = 1000 + 1002, the amounts of orders 0 and 2, with the left-out order missing from the
    // header totals.
    QCOMPARE(root.at("GrpHdr/CtrlSum"), QStringLiteral("2002"));
    QCOMPARE(doc.notes.size(), 1);
    QVERIFY(doc.notes[0].leftOut);
    // The list row holds the document number, payer, beneficiary, account column, amount as
    // stored, value date, and the reason.
    const QStringList expected{QStringLiteral("777"),
                               QStringLiteral("Űrhajó Bt."),
                               QStringLiteral("Hibás & Társa"),
                               account,
                               odd["OSSZEG"].toString(),
                               QStringLiteral("2026.07.20"),
                               reason};
    QCOMPARE(painNoteRow(doc.notes[0]), expected);
    // A single left-out order produces a summary sentence that counts it.
    QCOMPARE(painNotesSummary(doc.notes),
             QStringLiteral("1 megbízás nem került az állományba, ezek a gyűjtőben maradnak."));
}

void TestPainExport::executionDate_data()
{
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QString>("valueDate");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("listed"); // the order's reason in the list, empty: not listed

    const QString gone = QStringLiteral("Teljesítési nap: 2026.07.16 (az értéknap elmúlt)");
    const QString noDay = QStringLiteral("Teljesítési nap: 2026.07.16 (az értéknap nem valódi "
                                         "dátum)");
    QTest::newRow("value date ahead") << kCreated << "2026.08.03"
                                      << "2026-08-03"
                                      << "";
    // A value date equal to the local creation day is kept, not moved to the next day.
    QTest::newRow("today kept") << kCreated << "2026.07.15"
                                << "2026-07-15"
                                << "";
    QTest::newRow("yesterday: the next day") << kCreated << "2026.07.14"
                                             << "2026-07-16" << gone;
    QTest::newRow("years ago: the next day") << kCreated << "2020.01.01"
                                             << "2026-07-16" << gone;
    // Empty and blank value dates silently get the next day and are not listed, unlike past or
    // invalid dates.
    QTest::newRow("empty: the next day, not listed") << kCreated << ""
                                                     << "2026-07-16"
                                                     << "";
    QTest::newRow("blanks") << kCreated << "          "
                            << "2026-07-16"
                            << "";
    QTest::newRow("no such day") << kCreated << "2026.02.30"
                                 << "2026-07-16" << noDay;
    // Only the dotted form is read as a date; any other form counts as not a real date.
    QTest::newRow("another separator") << kCreated << "2026-08-03"
                                       << "2026-07-16" << noDay;
    // The next day is counted on the calendar, across the end of the month.
    QTest::newRow("end of the month") << QDateTime(QDate(2026, 7, 31), QTime(12, 0)) << ""
                                      << "2026-08-01"
                                      << "";
    // Half past midnight in Budapest is still the day before by UTC: the local day counts.
    QTest::newRow("after local midnight") << QDateTime(QDate(2026, 7, 16), QTime(0, 30)) << ""
                                          << "2026-07-17"
                                          << "";
    // A value date equal to UTC's day at creation but behind the local day counts as gone, and the
    // next day is taken from the local date.
    QTest::newRow("UTC's today is gone after local midnight")
        << QDateTime(QDate(2026, 7, 16), QTime(0, 30)) << "2026.07.15"
        << "2026-07-17"
        << "Teljesítési nap: 2026.07.17 (az értéknap elmúlt)";
}

void TestPainExport::executionDate()
{
    QFETCH(QDateTime, created);
    QFETCH(QString, valueDate);
    QFETCH(QString, expected);
    QFETCH(QString, listed);
    Row row = collected(1);
    // The only row gets ID 0 but keeps document number 1 from collected(1), which the note's first
    // column shows.
    row["ErtekNap"] = valueDate;
    MemTable table;
    QVERIFY(makeOrderTable(table, {row}));
    const PainDocument doc = painDocument(painOrders(table, false), created);
    READ_VALID(root, doc.xml);
    QCOMPARE(root.at("PmtInf/ReqdExctnDt"), expected);
    // The offset stays +02:00 for every creation time here, including the one just after local
    // midnight.
    QVERIFY(root.at("GrpHdr/CreDtTm").endsWith(QLatin1String("+02:00")));
    // An order whose date was moved is still written; its note only tells about the change.
    QCOMPARE(doc.written, QList<qint64>{0});
    if (listed.isEmpty()) {
        QCOMPARE(doc.notes.size(), 0);
        return;
    }
    QCOMPARE(doc.notes.size(), 1);
    // leftOut false separates a changed order from one kept out of the file.
    QVERIFY(!doc.notes[0].leftOut);
    const QStringList shown = painNoteRow(doc.notes[0]);
    QCOMPARE(shown.value(0), QStringLiteral("1"));
    QCOMPARE(shown.value(5), valueDate);
    QCOMPARE(shown.value(6), listed);
}

void TestPainExport::menuMarksWrittenOrders_data()
{
    // Yes means the file went to the netbank, so the written orders are marked as printed.
    QTest::addColumn<bool>("uploaded"); // the answer to the closing question
    QTest::newRow("yes: the written orders leave the collector") << true;
    QTest::newRow("no: every order stays") << false;
}

void TestPainExport::menuMarksWrittenOrders()
{
    QFETCH(bool, uploaded);
    // IDs 0, 2, 4 writable; 1 has a 20-digit account; 3 was printed before.
    Row bad = collected(1);
    bad["Jogos_SzlaSz"] = "12092309005821300040";
    bad["BizonylatSz"] = "777";
    // The table's IDs follow row order, so the list positions here are the IDs that the expected
    // marks below use.
    const QList<Row> rows{collected(0), bad, collected(2), printed(3), collected(4)};
    TempProgramFolder folder;
    Run run(folder.paths());
    QVERIFY(run.start(folder, rows));
    // The name is typed without its extension; the dialog adds ".xml".
    const QString target = folder.path(QStringLiteral("netbank.xml"));
    run.files->answers = {folder.path(QStringLiteral("netbank"))};
    // Scripted answers for the notes window and for the closing question. unansweredScripts then
    // proves the question was actually asked.
    run.answerList();
    run.messages.expect(QStringLiteral("Az állomány elkészült"),
                        uploaded ? Messages::Yes : Messages::No);

    QVERIFY(run.chooseExport());
    QCOMPARE(run.messages.unansweredScripts(), 0);
    // The save dialog must be asked exactly once, with its title and an .xml filter.
    QCOMPARE(run.files->asked.size(), 1);
    QCOMPARE(run.files->asked[0].title, QStringLiteral("Gyűjtő exportálása banki XML állományba"));
    QVERIFY(run.files->asked[0].filter.contains(QLatin1String("(*.xml)")));

    const QByteArray xml = readFile(target);
    READ_VALID(root, xml);
    QCOMPARE(root.at("GrpHdr/NbOfTxs"), QStringLiteral("3"));
    // 3006 = 1000 + 1002 + 1004 for IDs 0, 2 and 4; ID 1 is left out and ID 3 was printed before.
    QCOMPARE(root.at("GrpHdr/CtrlSum"), QStringLiteral("3006"));

    // The list window comes after the file is written and before the question.
    QCOMPARE(run.dialogs.shown, QStringList{kListWindow});
    QCOMPARE(run.lists.size(), 1);
    const Run::ListSeen& list = run.lists[0];
    // No message box came before the window, so the window precedes the closing question.
    QCOMPARE(list.boxesBefore, 0);
    QCOMPARE(list.caption, QStringLiteral("Kimaradt és módosított megbízások"));
    QCOMPARE(list.heading, QStringLiteral("Az állomány elkészült. 1 megbízás nem került az "
                                          "állományba, ezek a gyűjtőben maradnak."));
    QCOMPARE(list.headings, (QStringList{"Bizonylatszám", "Fizető fél", "Kedvezményezett",
                                         "Számlaszám", "Összeg (Ft)", "Értéknap", "Ok"}));
    QCOMPARE(list.rows.size(), 1);
    QCOMPARE(list.rows[0],
             (QStringList{"777", "Űrhajó Bt.", "Gyűrű Kft. 1", "12092309-00582130-0040", "1001",
                          "2026.07.20",
                          "Kimaradt: a kedvezményezett számlaszáma nem 16 vagy 24 számjegyű"}));

    QCOMPARE(run.messages.shown.size(), 1);
    const auto& question = run.messages.shown[0];
    QCOMPARE(question.caption, QStringLiteral("Zorbatin"));
    QCOMPARE(question.icon, Messages::Icon::Question);
    QCOMPARE(question.buttons, Messages::Buttons(Messages::Yes) | Messages::No);
    // Written is not uploaded yet: Enter keeps the orders in the collector.
    QCOMPARE(question.defaultButton, Messages::No);
    QCOMPARE(question.text, QStringLiteral("Az állomány elkészült: ") +
                                QDir::toNativeSeparators(target) + kQuestionEnd);

    // On yes, the written orders 0, 2 and 4 get NyomtPld 1. The left-out order 1 stays 0 either
    // way, and order 3 keeps its earlier 1.
    const int done = uploaded ? 1 : 0;
    const QMap<qint64, int> expected{{0, done}, {1, 0}, {2, done}, {3, 1}, {4, done}};
    QCOMPARE(marksOnDisk(folder.paths().OrderFile), expected);
    // The table is left as the program shows it: unfiltered.
    QCOMPARE(run.app.dm.MTable.recordCount(), 5);
}

void TestPainExport::menuWritesNothing_data()
{
    QTest::addColumn<QList<Row>>("orders");
    // A relative answer is resolved inside the temporary program folder.
    QTest::addColumn<QString>("answer"); // the save dialog's; "@" stands for the order file
    QTest::addColumn<QString>("told");   // the box shown, empty: none
    QTest::addColumn<bool>("dialog");    // whether the save dialog was shown
    QTest::addColumn<QString>("listed"); // the list window's heading, empty: none

    Row bad = collected(0);
    bad["Atut_SzlaSz"] = "11773016111110180000";
    const QString empty = QStringLiteral("A Gyűjtő üres, így nincs mit exportálni!");
    // Only printed orders means an empty collector, which is refused with a box before the save
    // dialog would open.
    QTest::newRow("empty collector")
        << QList<Row>{printed(0), printed(1)} << "x.xml" << empty << false << "";
    QTest::newRow("empty order table") << QList<Row>{} << "x.xml" << empty << false << "";
    // When no order can be written, there is no box and no save dialog: the list window alone
    // explains, and its heading begins with the sentence saying no file was made.
    QTest::newRow("only orders that cannot be written")
        << QList<Row>{bad, printed(1)} << "x.xml"
        << "" << false
        << "Egyik megbízás sem írható az állományba, így az állomány nem készült el. 1 megbízás "
           "nem került az állományba, ezek a gyűjtőben maradnak.";
    // No answer is scripted, so the save dialog returns nothing, and the flow stops without a box
    // or a file.
    QTest::newRow("dialog cancelled") << QList<Row>{collected(0)} << ""
                                      << "" << true << "";
    // The target's parent is the INI file, so the batch file cannot be created and a failure box
    // appears.
    QTest::newRow("path under a regular file") << QList<Row>{collected(0)} << "zorbatin.INI/x.xml"
                                               << "Az exportálás nem sikerült" << true << "";
    // Choosing the order file itself as the target is refused with a box, before anything is
    // written.
    QTest::newRow("the order file itself")
        << QList<Row>{collected(0)} << "@"
        << "nem írhatja felül a program saját adatállományát" << true << "";
}

void TestPainExport::menuWritesNothing()
{
    QFETCH(QList<Row>, orders);
    QFETCH(QString, answer);
    QFETCH(QString, told);
    QFETCH(bool, dialog);
    QFETCH(QString, listed);
    TempProgramFolder folder;
    Run run(folder.paths());
    QVERIFY(run.start(folder, orders));
    run.answerList();
    // Snapshots of the order file's bytes and of the folder's file names, to prove afterwards that
    // nothing on disk changed.
    const QByteArray before = readFile(folder.paths().OrderFile);
    const QStringList filesBefore = QDir(folder.path(QString())).entryList(QDir::Files);
    // Answers are scripted only for the rows that have one; the others leave the dialog unanswered
    // or unopened.
    if (!answer.isEmpty())
        run.files->answers = {answer == QLatin1String("@") ? folder.paths().OrderFile
                                                           : folder.path(answer)};

    QVERIFY(run.chooseExport());
    QCOMPARE(run.files->asked.size(), dialog ? 1 : 0);
    if (told.isEmpty()) {
        QCOMPARE(run.messages.shown.size(), 0);
    } else {
        QCOMPARE(run.messages.shown.size(), 1);
        QVERIFY2(run.messages.shown[0].text.contains(told), qPrintable(run.messages.shown[0].text));
    }
    QCOMPARE(run.lists.size(), listed.isEmpty() ? 0 : 1);
    if (!listed.isEmpty())
        QCOMPARE(run.lists[0].heading, listed);
    QCOMPARE(readFile(folder.paths().OrderFile), before);
    QCOMPARE(QDir(folder.path(QString())).entryList(QDir::Files), filesBefore);
}

void TestPainExport::menuListWindow()
{
    // One order to write and 300 to tell about, two in three without a document number: one in
    // three has a mistyped beneficiary account, one a value date gone by, one a mistyped payer.
    QList<Row> rows{collected(0)};
    for (int i = 1; i <= 300; ++i) {
        Row row = collected(i);
        // Two in three orders lose their document number, so these rows can only be told apart by
        // their other columns.
        row["BizonylatSz"] = i % 3 == 0 ? QString::number(i) : QString();
        if (i % 3 == 0)
            row["Jogos_SzlaSz"] = kWrongCheckDigit;
        else if (i % 3 == 1)
            row["ErtekNap"] = "2026.07.01";
        else
            row["Atut_SzlaSz"] = kWrongCheckDigit;
        rows.append(row);
    }
    TempProgramFolder folder;
    Run run(folder.paths());
    QVERIFY(run.start(folder, rows));
    const QString target = folder.path(QStringLiteral("netbank.xml"));
    run.files->answers = {target};
    run.answerList(true);
    run.messages.expect(QStringLiteral("Az állomány elkészült"), Messages::No);
    QVERIFY(run.chooseExport());
    QCOMPARE(run.messages.unansweredScripts(), 0);

    READ_VALID(root, readFile(target));
    // 101 is order 0 plus the 100 orders with a gone value date (i mod 3 = 1), which are written
    // with the next day. The other 200 are left out.
    QCOMPARE(root.at("GrpHdr/NbOfTxs"), QStringLiteral("101"));
    QCOMPARE(run.lists.size(), 1);
    const Run::ListSeen& list = run.lists[0];
    QCOMPARE(list.boxesBefore, 0);
    QCOMPARE(list.heading,
             QStringLiteral("Az állomány elkészült. 200 megbízás nem került az állományba, ezek a "
                            "gyűjtőben maradnak. 100 megbízás értéknapja elmúlt vagy nem valódi "
                            "dátum, ezek teljesítési napja az állomány készítését követő nap."));
    QCOMPARE(list.rows.size(), 300);
    QSet<QString> distinct;
    for (int r = 0; r < list.rows.size(); ++r) {
        const int i = r + 1;
        const QStringList& row = list.rows[r];
        QCOMPARE(row.size(), 7);
        // A missing document number is shown as a fixed placeholder text.
        QCOMPARE(row[0], i % 3 == 0 ? QString::number(i) : QStringLiteral("(nincs)"));
        QCOMPARE(row[2], QStringLiteral("Gyűrű Kft. %1").arg(i));
        // The account column shows the faulty account for left-out orders, payer or beneficiary,
        // and the beneficiary's account for orders whose date was moved.
        QCOMPARE(row[3], i % 3 == 1 ? QStringLiteral("12092309-00582130-00400001")
                                    : QStringLiteral("10400005-00000001"));
        QCOMPARE(row[4], QString::number(1000 + i));
        QCOMPARE(row[6],
                 i % 3 == 1 ? QStringLiteral("Teljesítési nap: 2026.07.16 (az értéknap elmúlt)")
                 : i % 3 == 2 ? QStringLiteral("Kimaradt: a fizető fél számlaszámában hibás az "
                                               "ellenőrző számjegy")
                              : QStringLiteral("Kimaradt: a kedvezményezett számlaszámában hibás "
                                               "az ellenőrző számjegy"));
        distinct.insert(row.join(QLatin1Char('\t')));
    }
    QCOMPARE(int(distinct.size()), 300); // orders without a document number told apart too

    // The window fits the screen with its OK button; the list scrolls.
    QVERIFY(list.exposed);
    // The whole frame must fit in the screen's available area, despite 300 rows.
    QVERIFY2(list.screen.contains(list.window),
             qPrintable(QStringLiteral("%1x%2 window on a %3x%4 screen")
                            .arg(list.window.width())
                            .arg(list.window.height())
                            .arg(list.screen.width())
                            .arg(list.screen.height())));
    QVERIFY(list.okVisible);
    QVERIFY(list.screen.contains(list.ok));
    // The 300 rows must scroll inside the list rather than enlarge the window.
    QVERIFY(list.scrollRange > 0);

    QCOMPARE(run.messages.shown.size(), 1);
    // Even with a long list, the default answer stays No.
    QCOMPARE(run.messages.shown[0].defaultButton, Messages::No);
    // Not uploaded: every order stays in the collector.
    for (const int mark : marksOnDisk(folder.paths().OrderFile))
        QCOMPARE(mark, 0);
}

void TestPainExport::menuFailedSaveIsReported()
{
    // Many printed orders make the table file far larger than the one-order batch file, so a
    // file-size limit between the two lets the batch file through and stops the table's save.
    QList<Row> rows{collected(0)};
    for (int i = 1; i < 300; ++i)
        rows.append(printed(i));
    TempProgramFolder folder;
    Run run(folder.paths());
    QVERIFY(run.start(folder, rows));
    const QByteArray before = readFile(folder.paths().OrderFile);
    // A setup check that the table file exceeds 32 KiB, twice the limit set below, so that the
    // limit really stops its save.
    QVERIFY(before.size() > 32 * 1024);
    const QString target = folder.path(QStringLiteral("netbank.xml"));
    run.files->answers = {target};
    run.messages.expect(QStringLiteral("Az állomány elkészült"), Messages::Yes);
    {
        // The braces end the limit's lifetime before the batch file is read back. Without the
        // limit support, the test is skipped rather than failed.
        FileSizeLimit limit(16 * 1024);
        if (!limit.isActive())
            QSKIP("the file-size limit cannot be set here");
        QVERIFY(run.chooseExport());
    }
    READ_VALID(root, readFile(target));
    // Two boxes appear: the answered question, then the error about marking the orders.
    QCOMPARE(run.messages.shown.size(), 2);
    const auto& error = run.messages.shown[1];
    QCOMPARE(error.icon, Messages::Icon::Error);
    QVERIFY2(error.text.contains(QStringLiteral("jelölését nem sikerült")), qPrintable(error.text));
    // The failed save leaves the order file's earlier bytes in place.
    QCOMPARE(readFile(folder.paths().OrderFile), before);
}

void TestPainExport::cliExportXml_data()
{
    QTest::addColumn<QList<Row>>("orders");
    QTest::addColumn<QStringList>("args"); // after export-xml; "DB" and "OUT" stand for the files
    QTest::addColumn<int>("exitCode");
    // Rows with -1 also require that no output file exists after the run.
    QTest::addColumn<int>("transfers"); // -1: no file
    QTest::addColumn<QString>("stderr");

    Row bad = collected(1);
    bad["Jogos_SzlaSz"] = "12092309005821300040";
    const QList<Row> mixed{collected(0), bad, collected(2), printed(3)};
    const QString reason =
        QStringLiteral("\tKimaradt: a kedvezményezett számlaszáma nem 16 vagy 24 számjegyű");
    // Orders 0 and 2 are written. The bad order is reported on stderr with its reason after a tab,
    // and the printed order 3 is ignored.
    QTest::newRow("the collector") << mixed << QStringList{"DB", "OUT"} << 0 << 2 << reason;
    // --all also takes the printed order 3, so there are three transfers, and the bad order is
    // still left out.
    QTest::newRow("every order") << mixed << QStringList{"DB", "OUT", "--all"} << 0 << 3 << reason;
    // The option works before the files too. An empty expected stderr matches any output.
    QTest::newRow("option first") << mixed << QStringList{"--all", "DB", "OUT"} << 0 << 3 << "";
    // Exit code 1 means nothing could be written, and no file is created.
    QTest::newRow("empty collector")
        << QList<Row>{printed(0)} << QStringList{"DB", "OUT"} << 1 << -1 << "A Gyűjtő üres";
    QTest::newRow("no order to write")
        << QList<Row>{bad} << QStringList{"DB", "OUT"} << 1 << -1 << "nem készült el";
    QTest::newRow("target is the table")
        << mixed << QStringList{"DB", "DB"} << 1 << -1 << "nem írhatja felül";
    // Exit code 2 means misuse, for an unknown option or a missing argument. The message names the
    // command.
    QTest::newRow("unknown option")
        << mixed << QStringList{"DB", "OUT", "--every"} << 2 << -1 << "export-xml";
    QTest::newRow("one word") << mixed << QStringList{"DB"} << 2 << -1 << "export-xml";
}

void TestPainExport::cliExportXml()
{
    QFETCH(QList<Row>, orders);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(int, transfers);
    QFETCH(QString, stderr);
    MemTable table;
    QVERIFY(makeOrderTable(table, orders));
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    const QString target = dir.filePath(QStringLiteral("out.xml"));
    QVERIFY(TableStream::saveFile(table, db));
    const QByteArray before = readFile(db);

    // Placeholders are replaced only when a whole argument matches, so real paths are never
    // altered.
    args.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), db);
    args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), target);
    const CliRun r = runCli(QStringList{QStringLiteral("export-xml")} + args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(stderr), r.err.constData());
    // The table file's bytes must be unchanged in every row, --all included.
    QCOMPARE(readFile(db), before);
    if (transfers < 0) {
        QVERIFY(!QFile::exists(target));
        return;
    }
    READ_VALID(root, readFile(target));
    QCOMPARE(root.at("GrpHdr/NbOfTxs"), QString::number(transfers));
}

void TestPainExport::cliListsOrders()
{
    // The companion has no clock to fix: dates far behind and far ahead of any test run.
    QList<Row> rows;
    // Order 1 has a far-future value date, so it is written with that date and no note.
    Row good = collected(1);
    good["ErtekNap"] = "2099.12.31";
    Row payer = collected(2);
    payer["Atut_SzlaSz"] = kWrongCheckDigit;
    payer["BizonylatSz"] = "";
    Row payee = collected(4);
    payee["Jogos_SzlaSz"] = "10400005-00000001";
    payee["BizonylatSz"] = "";
    Row gone = collected(5);
    gone["ErtekNap"] = "2020.01.01";
    gone["BizonylatSz"] = "";
    rows = {good, payer, payee, gone};
    MemTable table;
    QVERIFY(makeOrderTable(table, rows));
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    const QString target = dir.filePath(QStringLiteral("out.xml"));
    QVERIFY(TableStream::saveFile(table, db));

    // The date is taken just before the run. The companion's "next day" is derived from it.
    const QDate before = QDate::currentDate();
    const CliRun r = runCli({QStringLiteral("export-xml"), db, target});
    QCOMPARE(r.exitCode, 0);
    // stderr holds a summary line, the header line, and one tab-separated line per note: 1 + 1 + 3
    // = 5.
    const QStringList lines = QString::fromUtf8(r.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("2 megbízás nem került az állományba, ezek a gyűjtőben "
                                      "maradnak. 1 megbízás értéknapja elmúlt vagy nem valódi "
                                      "dátum, ezek teljesítési napja az állomány készítését "
                                      "követő nap."));
    QCOMPARE(lines[1].split(QLatin1Char('\t')),
             (QStringList{"Bizonylatszám", "Fizető fél", "Kedvezményezett", "Számlaszám",
                          "Összeg (Ft)", "Értéknap", "Ok"}));
    // The rows of the menu command's list window, one line each.
    const QString next = Dates::toText(before.addDays(1));
    const QList<QStringList> expected{
        {"(nincs)", "Kőszegi & Társa Kft.", "Gyűrű Kft. 2", "10400005-00000001", "1002",
         "2026.07.20", "Kimaradt: a fizető fél számlaszámában hibás az ellenőrző számjegy"},
        {"(nincs)", "Kőszegi & Társa Kft.", "Gyűrű Kft. 4", "10400005-00000001", "1004",
         "2026.07.20", "Kimaradt: a kedvezményezett számlaszámában hibás az ellenőrző számjegy"},
        {"(nincs)", "Űrhajó Bt.", "Gyűrű Kft. 5", "12092309-00582130-00400001", "1005",
         "2020.01.01", QStringLiteral("Teljesítési nap: %1 (az értéknap elmúlt)").arg(next)}};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(lines[2 + i].split(QLatin1Char('\t')), expected[i]);
    // Building the notes in-process with a creation time on the same day checks that the companion
    // prints exactly painNoteRow joined by tabs, in the same order.
    const PainDocument doc =
        painDocument(painOrders(table, false), QDateTime(before, QTime(12, 0)));
    for (int i = 0; i < doc.notes.size(); ++i)
        QCOMPARE(lines.value(2 + i), painNoteRow(doc.notes[i]).join(QLatin1Char('\t')));

    READ_VALID(root, readFile(target));
    QCOMPARE(root.at("GrpHdr/NbOfTxs"), QStringLiteral("2"));
    QStringList dates;
    for (const Node* block : root.all(QStringLiteral("PmtInf")))
        dates.append(block->at("ReqdExctnDt"));
    std::sort(dates.begin(), dates.end());
    // Orders 1 and 5 share payer B but differ in date, so two blocks: the next day and the
    // far-future day.
    QCOMPARE(dates, (QStringList{before.addDays(1).toString(Qt::ISODate), "2099-12-31"}));
}

int main(int argc, char** argv)
{
    // Creation times and execution dates are local: summer time, two hours after UTC.
    qputenv("TZ", "Europe/Budapest");
    // tzset makes the C library reread TZ after it changes within the process. Both happen before
    // QApplication and before any test, so all local times use that zone.
    tzset();
    QApplication app(argc, argv);
    TestPainExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_painexport.moc"
