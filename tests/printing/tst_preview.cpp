// The print preview: the form's boxes of every layout hold the characters the layout draws,
// the preview shows exactly the job that prints and never adds to it, and a preview closed
// without printing is a print that did not happen, in the new-order flow and in the batch.

#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/recordingprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "printing/nyomtkepform.h"
#include "printing/preview.h"
#include "printing/printorcollect.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include "pdfwords.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using Op = RecordingPrintSystem::Op;

namespace {

// Checks the print preview against the recording print system, which logs drawing calls in device
// pixels, PxPerMm to the millimetre, so x = 1180 px is 59 mm. Printing wires a form printer with
// fixed settings and a frozen clock to that device; OrderFlow adds a temporary program folder, an
// order table, scripted dialogs and the preview to the print-or-collect flow. Fields are drawn one
// at a time to tie each character to a box, a preview's calls are compared with the real job's,
// the new-order and batch flows run with scripted preview answers before stored print counts and
// the settings file are read, and the preview window is paged and saved as PDF.
constexpr int PxPerMm = 20; // the recording device's default

// Every field at its longest: names, remittances and accounts to their capacities, both
// marks, three-letter codes.
TOrderRecord fullOrder(int formType)
{
    // Only AtutTipus varies with formType, so every type is drawn with the same long values.
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2026.09.15");
    o.Atut_Bankja = QStringLiteral("ÁRVÍZTŰRŐ TÜKÖRFÚRÓ BANK ZRT.X");
    o.Atut_Nev = QStringLiteral("KOVÁCS ÉS TÁRSA ÉPÍTŐIPAR KF");
    o.Atut_SzlaSz = QStringLiteral("117730162222222200000000");
    o.Atut_SzemSzam = QStringLiteral("AB-123456789012");
    o.Jogos_nev = QStringLiteral("NAGY JOGOSULT KERESKEDELMI KFT.X");
    o.Jogos_SzlaSz = QStringLiteral("109180010000001234567890");
    o.OSSZEG = QStringLiteral("999999999999");
    o.ErtekNap = QStringLiteral("2026.09.16");
    o.BizonylatSz = QStringLiteral("123456");
    o.KozlHIVSZ = true;
    o.Kozlemeny = QStringLiteral("SZÁMLA 2026/0815 ÉS 0816.");
    o.Kozl2 = QStringLiteral("ELŐLEG A SZERZŐDÉS SZERINT.");
    o.AtutTipus = quint8(formType);
    o.AtutOrszK = QStringLiteral("HU");
    o.JogosOrszK = QStringLiteral("DE");
    o.JogcKod = QStringLiteral("JGC");
    o.VIBER = true;
    o.FizRendszer = QStringLiteral("VIBER");
    return o;
}

// Keeps text, page-break and font calls in order and drops the rest, such as Begin, End and Line,
// so a printed job can be set against a preview.
QList<RecordingPrintSystem::Call> drawn(const QList<RecordingPrintSystem::Call>& calls)
{
    QList<RecordingPrintSystem::Call> result;
    for (const auto& call : calls) {
        if (call.op == Op::Text || call.op == Op::NewPage || call.op == Op::Font)
            result.append(call);
    }
    return result;
}

// Position by position through each call's JSON form, so a different count, order or any differing
// field makes the lists unequal.
bool sameCalls(const QList<RecordingPrintSystem::Call>& a,
               const QList<RecordingPrintSystem::Call>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].toJson() != b[i].toJson())
            return false;
    }
    return true;
}

// A form printer on the recording device with the printing settings of the program.
struct Printing {
    // Members are built in declaration order, so settings, messages and system exist before
    // printer takes them.
    Printing() : printer(system, messages)
    {
        // Set before ApplyPrinterSettings reads the settings.
        settings.DefaultPrinter = QStringLiteral("Recording");
        printer.ApplyPrinterSettings(settings);
        // A fixed time keeps whatever the printer takes from its clock the same in every run.
        printer.setClock([] { return QDateTime(QDate(2026, 7, 1), QTime(10, 0)); });
    }
    Settings settings;
    ScriptedMessages messages;
    RecordingPrintSystem system;
    TFormPrinter printer;
};

// The print-or-collect flow over an order table; the dialogs answer as given.
struct OrderFlow : Printing {
    // folder is declared before dm and flow, so its paths exist when they take them; preview
    // likewise follows dialogs and files.
    OrderFlow()
        : dm(folder.paths()), preview(dialogs, files, messages),
          flow(settings, folder.paths(), dm, printer, messages, dialogs)
    {
        QVERIFY(dm.CreateOrderTable());
        QVERIFY(dm.OpenOrderTable());
        flow.setPreview(&preview);
        // Every TMentesHaKellForm dialog is answered Accepted.
        dialogs.on(QStringLiteral("TMentesHaKellForm"),
                   [](QDialog&) { return int(QDialog::Accepted); });
        // Calls made during setup are dropped so that each test sees only its own.
        system.calls.clear();
    }

    // Walks the order table from first row to last, collecting each row's NyomtPld; an empty table
    // gives an empty list.
    QList<int> storedPrintCounts()
    {
        QList<int> counts;
        for (bool more = dm.MTable.first(); more && !dm.MTable.eof(); more = dm.MTable.next())
            counts << int(dm.MTable.asInteger(QStringLiteral("NyomtPld")));
        return counts;
    }

    TempProgramFolder folder;
    TDM dm;
    ScriptedDialogs dialogs;
    ScriptedFileDialogs files;
    PrintPreview preview;
    PrintOrCollectFlow flow;
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boxesHoldEveryCharacter_data();
    void boxesHoldEveryCharacter();
    void previewIsThePrintJob();
    void newOrderThroughPreview_data();
    void newOrderThroughPreview();
    void batchThroughPreview_data();
    void batchThroughPreview();
    void windowPagesAndSavesPdf();
};

void TestPreview::boxesHoldEveryCharacter_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");
    QTest::addColumn<int>("topShift");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("fields"); // how many fields the type prints

    // 2010 layout: no country codes, legal title or VIBER mark, but the payment system; the
    // inkjet/laser types add the nine fields of the counterfoil.
    const int fields[] = {15, 18, 24, 27};
    for (int type = 0; type < 4; ++type) {
        QTest::addRow("type %d", type) << type << 0 << 0 << 0 << 0 << fields[type];
        // The second row per type shifts by 7 and -3 mm with a top shift of 5 and places the form
        // at offset 203.
        QTest::addRow("type %d shifted, third form", type)
            << type << 7 << -3 << 5 << 203 << fields[type];
    }
}

void TestPreview::boxesHoldEveryCharacter()
{
    QFETCH(int, formType);
    QFETCH(int, shiftX);
    QFETCH(int, shiftY);
    QFETCH(int, topShift);
    QFETCH(int, offset);
    QFETCH(int, fields);

    Printing p;
    p.settings.RelShiftX = shiftX;
    p.settings.RelShiftY = shiftY;
    p.settings.TOPRel2ShiftY = topShift;
    const TOrderRecord order = fullOrder(formType);
    // Boxes come from the same placement as the drawing, so shifts and offset move both together.
    const FormPlacement placement = OrderPlacement(order, p.settings, offset);
    const FormValues values = OrderFormValues(order, p.settings);
    const std::vector<FormBox> boxes = FormBoxes(placement);

    // Each field drawn alone, so that every character drawn is known to be that field's.
    int fieldsDrawn = 0;
    for (int f = 0; f < FormFieldCount; ++f) {
        const auto field = FormField(f);
        // Fields with no value, or no place on this type, are skipped and not counted.
        if (!values[field] || !PlaceOf(placement, field))
            continue;
        FormValues one;
        one.set(field, *values[field]);
        // Clearing before each job leaves only this field's calls.
        p.system.calls.clear();
        QVERIFY(p.printer.BeginJob());
        DrawForm(p.printer, placement, one);
        QVERIFY(p.printer.EndJob());

        QList<QRectF> own;
        // A field may own several boxes; a cell field owns one per cell.
        for (const FormBox& box : boxes) {
            if (box.field == field)
                own << box.mm;
        }
        QVERIFY2(!own.isEmpty(), qPrintable(QStringLiteral("field %1 has no box").arg(f)));
        const auto texts = p.system.callsOf(Op::Text);
        QVERIFY(!texts.isEmpty());
        ++fieldsDrawn;
        const bool cells = PlaceOf(placement, field)->cells;
        QSet<int> boxesUsed;
        for (const auto& text : texts) {
            // The character's top-left corner, a hair inside, so that a box edge counts.
            const QPointF at(text.x / double(PxPerMm) + 0.01, text.y / double(PxPerMm) + 0.01);
            int inside = -1;
            // If boxes overlapped, the last one containing the point would be taken.
            for (int b = 0; b < own.size(); ++b) {
                if (own[b].contains(at))
                    inside = b;
            }
            QVERIFY2(inside >= 0, qPrintable(QStringLiteral("field %1: \"%2\" at %3,%4 mm")
                                                 .arg(f)
                                                 .arg(text.text)
                                                 .arg(at.x())
                                                 .arg(at.y())));
            // Blank characters must still lie in a box but may share one.
            if (text.text.trimmed().isEmpty())
                continue;
            // Two visible characters in one box fail the check.
            QVERIFY2(!boxesUsed.contains(inside), "two characters in one box");
            boxesUsed.insert(inside);
        }
        // A cell field of the order filled to capacity fills every box of its row.
        if (cells && field != FormField::ViberMark && field != FormField::ReferenceMark &&
            field != FormField::BeneficiaryName2)
            QCOMPARE(texts.size(), own.size());
    }
    // Every field with a value and a place was drawn; the total must equal the row's count for the
    // type.
    QCOMPARE(fieldsDrawn, fields);
}

void TestPreview::previewIsThePrintJob()
{
    // The preview records the same drawing the printer gets: the print job of an order and of
    // a batch has exactly the preview's texts, and nothing of the boxes.
    Printing p;
    std::vector<TOrderRecord> orders;
    for (int type : {0, 1, 2, 3})
        orders.push_back(fullOrder(type));
    for (bool batch : {false, true}) {
        // The preview is built before the device log is cleared, so the log afterwards holds only
        // the real print.
        const PreviewJob job = batch ? PreviewOfBatch(p.printer, orders, p.settings)
                                     : PreviewOfOrder(p.printer, orders[3], p.settings);
        p.system.calls.clear();
        // LaserForm is set for the print after the preview was built, yet the call lists must
        // still match.
        p.printer.LaserForm = true;
        if (batch)
            QVERIFY(PrintBatch(p.printer, orders, p.settings, QString()));
        else
            QVERIFY(PrintOrder(p.printer, orders[3], p.settings, QString()));
        // Only drawing calls are compared, so Begin and End around the real job do not break
        // equality.
        QList<RecordingPrintSystem::Call> printed = drawn(p.system.calls);
        // The preview starts with the font in force when the job begins.
        QCOMPARE(job.calls.first().op, Op::Font);
        // The rest of the preview, after its leading Font, must match the printed drawing call for
        // call.
        QVERIFY(sameCalls(job.calls.mid(1), printed));
        // The batch of four orders makes two pages, a single order one.
        QCOMPARE(job.pageCount(), batch ? 2 : 1);
        // The print is a single job even for a batch.
        QCOMPARE(p.system.callsOf(Op::Begin).size(), 1);
        QCOMPARE(p.system.callsOf(Op::End).size(), 1);
        QVERIFY(p.system.callsOf(Op::Line).isEmpty()); // the boxes are the form's, not ours
    }
}

void TestPreview::newOrderThroughPreview_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("viaButton"); // the dialog's "Nyomtatási kép..." button
    QTest::addColumn<int>("previewAnswer");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("previews");
    QTest::addColumn<QList<int>>("stored"); // NyomtPld of the stored rows

    // Row columns: setting, viaButton, preview answer, RECAutoSave, expected outcome, whether a
    // job begins, previews shown, stored NyomtPld values.
    const int yes = QDialog::Accepted;
    const int no = QDialog::Rejected;
    const auto printed = PrintOrCollectFlow::Printed;
    const auto nothing = PrintOrCollectFlow::Nothing;
    QTest::newRow("setting off: no preview")
        << false << false << no << true << int(printed) << true << 0 << QList<int>{1};
    QTest::newRow("printed from the preview")
        << true << false << yes << true << int(printed) << true << 1 << QList<int>{1};
    QTest::newRow("preview closed: cancelled, stored for the collector")
        << true << false << no << true << int(nothing) << false << 1 << QList<int>{0};
    QTest::newRow("preview closed, store question off")
        << true << false << no << false << int(nothing) << false << 1 << QList<int>{0};
    QTest::newRow("printed from the dialog's preview: not shown again")
        << true << true << yes << true << int(printed) << true << 1 << QList<int>{1};
    // With the setting off, the button's preview is still the one preview shown, and its
    // acceptance prints.
    QTest::newRow("dialog's preview with the setting off")
        << false << true << yes << true << int(printed) << true << 1 << QList<int>{1};
}

void TestPreview::newOrderThroughPreview()
{
    QFETCH(bool, setting);
    QFETCH(bool, viaButton);
    QFETCH(int, previewAnswer);
    QFETCH(bool, autoSave);
    QFETCH(int, result);
    QFETCH(bool, printed);
    QFETCH(int, previews);
    QFETCH(QList<int>, stored);

    OrderFlow f;
    f.settings.NyomtatasElotiNezet = setting;
    f.settings.RECAutoSave = autoSave;
    int shownPages = -1;
    // With viaButton the dialog clicks its own preview button and returns the result the dialog
    // then holds; a missing or hidden button cancels, failing rows that expect a preview.
    f.dialogs.on(QStringLiteral("TPrnUzenetForm"), [viaButton](QDialog& dialog) {
        if (!viaButton)
            return int(TPrnUzenetForm::Print);
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("NyomtKepBTN"));
        if (!button || button->isHidden())
            return int(TPrnUzenetForm::Cancel);
        button->click();
        return dialog.result();
    });
    f.dialogs.on(QStringLiteral("TNyomtKepForm"), [&](QDialog& dialog) {
        // Records the page count of the job the preview holds; one order must make one page.
        shownPages = static_cast<TNyomtKepForm&>(dialog).job().pageCount();
        return previewAnswer;
    });
    TOrderRecord order = fullOrder(2);
    QCOMPARE(int(f.flow.PrintOrCollect(order)), result);
    QCOMPARE(f.dialogs.shown.count(QStringLiteral("TNyomtKepForm")), previews);
    if (previews > 0)
        QCOMPARE(shownPages, 1);
    // A job begins only when the order is printed; a closed preview never reaches the device.
    QCOMPARE(f.system.callsOf(Op::Begin).size(), printed ? 1 : 0);
    QVERIFY(f.system.callsOf(Op::Line).isEmpty());
    // A closed preview leaves the order stored with NyomtPld 0 for the collector; a printed one is
    // stored with 1.
    QCOMPARE(f.storedPrintCounts(), stored);
}

void TestPreview::batchThroughPreview_data()
{
    QTest::addColumn<int>("previewAnswer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("sheetsCounted");
    QTest::addColumn<int>("leftInCollector");

    QTest::newRow("closed") << int(QDialog::Rejected) << int(BatchPrintFlow::PreviewClosed) << 0
                            << 0 << 4;
    QTest::newRow("printed") << int(QDialog::Accepted) << int(BatchPrintFlow::Confirmed) << 1 << 2
                             << 0;
}

void TestPreview::batchThroughPreview()
{
    QFETCH(int, previewAnswer);
    QFETCH(int, outcome);
    QFETCH(int, jobs);
    QFETCH(int, sheetsCounted);
    QFETCH(int, leftInCollector);

    OrderFlow f;
    f.settings.NyomtatasElotiNezet = true;
    // The batch flow shares the order flow's settings, table, printer and messages.
    BatchPrintFlow batch(f.settings, f.folder.paths(), f.dm, f.printer, f.messages);
    batch.setWaits(0, 0);
    batch.setPreview(&f.preview);
    for (int type : {0, 1, 2, 3}) {
        TOrderRecord order = fullOrder(type);
        // Each order goes in with NyomtPld 0, so all four start in the collector.
        order.NyomtPld = 0;
        int counter = 1;
        QVERIFY(f.dm.AppendCurrentOrder(order, counter));
    }
    f.system.calls.clear();
    int pages = 0;
    f.dialogs.on(QStringLiteral("TNyomtKepForm"), [&](QDialog& dialog) {
        pages = static_cast<TNyomtKepForm&>(dialog).job().pageCount();
        return previewAnswer;
    });
    // Messages are answered by their text; the second is expected only when a job runs, and
    // unansweredScripts must end at zero, so a missing prompt fails.
    f.messages.expect(QStringLiteral("Kezdődhet a nyomtatás?"), Messages::Yes);
    if (jobs > 0)
        f.messages.expect(QStringLiteral("hiba nélkül befejeződött"), Messages::Yes);

    QCOMPARE(int(batch.CsoportosnyomtatsaGyjtbl1Click()), outcome);
    // Four orders preview as two pages in both rows.
    QCOMPARE(pages, 2);
    QCOMPARE(f.system.callsOf(Op::Begin).size(), jobs);
    IniFile ini;
    ini.load(f.folder.paths().SettingsFile);
    // AUNyomtatva under Main counts the sheets printed: 2 after printing, 0, the default, after a
    // closed preview.
    QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("AUNyomtatva"), 0),
             sheetsCounted);
    // The table is left unfiltered either way.
    QVERIFY(!f.dm.MTable.isFiltered());
    // Orders still at NyomtPld 0: all four after a closed preview, none after printing.
    QCOMPARE(f.storedPrintCounts().count(0), leftInCollector);
    QCOMPARE(f.messages.unansweredScripts(), 0);
}

void TestPreview::windowPagesAndSavesPdf()
{
    if (pdftotextProgram().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Printing p;
    // Four copies of the type 3 order make two pages.
    std::vector<TOrderRecord> orders(4, fullOrder(3));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kep.pdf"));
    ScriptedFileDialogs files;
    // The save dialog answers in turn: a path in the temporary folder, then one inside a folder
    // that does not exist.
    files.answers = {file, dir.filePath(QStringLiteral("nincs/kep.pdf"))};
    TNyomtKepForm form(PreviewOfBatch(p.printer, orders, p.settings), files, p.messages);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* page = form.findChild<QLabel*>(QStringLiteral("OldalL"));
    // Waits until the label shows the first of two pages.
    QTRY_COMPARE(page->text(), QStringLiteral("1 / 2"));
    form.findChild<QPushButton*>(QStringLiteral("KovetkezoBTN"))->click();
    QCOMPARE(page->text(), QStringLiteral("2 / 2"));

    form.findChild<QPushButton*>(QStringLiteral("PdfMentesBTN"))->click();
    // The first save writes both pages to the file.
    const QList<PdfPage> pages = readPdfWords(file);
    QCOMPARE(pages.size(), 2);
    // The first form's payer name stands in its boxes: its first letter in the first cell,
    // 50 + 4 + 5 mm from the left on the laser form.
    bool found = false;
    for (const PdfWord& word : pages.first().words) {
        // Allows 1 mm across and 2 mm down around the expected spot.
        if (word.text == QStringLiteral("K") && qAbs(word.xMm - 59) < 1.0 &&
            qAbs(word.yMm - 14) < 2.0)
            found = true;
    }
    QVERIFY(found);
    QVERIFY(p.messages.shown.isEmpty());

    // A folder that is not there: the user is told, nothing is written.
    form.findChild<QPushButton*>(QStringLiteral("PdfMentesBTN"))->click();
    // The failed second save shows exactly one message.
    QCOMPARE(p.messages.shown.size(), 1);
    QVERIFY(p.messages.shown.first().text.startsWith(
        QStringLiteral("A nyomtatási képet nem sikerült menteni.")));
    form.close();
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
