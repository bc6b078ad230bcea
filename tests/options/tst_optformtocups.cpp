// A test page printed from the options dialog through a real CUPS server's cups-pdf queue,
// read back from the PDF that comes out: the dialog's shifts move it by whole millimetres.
//
// ./test.sh starts a private server for the run (tests/printing/cups-env.sh) and exports
// CUPS_SERVER, ZORBATIN_CUPS_PRINTER and ZORBATIN_CUPS_PDF_OUT.

#include "options/optform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/fontchooser.h"
#include "platform/qtprintsystem.h"
#include "printing/formprinter.h"
#include "settings/settings.h"
#include "store/dm.h"

#include "pdfwords.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include "cupsqueue.h"

#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>

// The same two words are compared on two printed pages, one with zero shifts and one with X -12
// and Y +7; each word must move by exactly those millimetres, within half a millimetre.
class TestOptFormToCups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shiftedTestPageComesOutShifted();
    void refusedTestPageIsReported_data();
    void refusedTestPageIsReported();
};

void TestOptFormToCups::shiftedTestPageComesOutShifted()
{
    // privateCupsQueue gives a skip reason when no private server is available, so the test is
    // skipped there instead of failing.
    const CupsQueue cups = privateCupsQueue();
    if (!cups.skipReason.isEmpty())
        QSKIP(qPrintable(cups.skipReason));
    const QString queue = cups.printer;
    const QString out = cups.pdfFolder;
    // Without a pdftotext program the words can't be read back, so this fails early instead of at
    // the position checks.
    QVERIFY(!pdftotextProgram().isEmpty());

    TempProgramFolder folder;
    Settings settings;
    // The combo box on the printing page must open on this queue, which the comparison below
    // confirms.
    settings.DefaultPrinter = queue;
    // A fixed font and size keep the two printed pages alike except for the shift.
    settings.FontName = QStringLiteral("DejaVu Sans Mono");
    settings.FontSize = 10;
    TDM dm(folder.paths());
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    ScriptedFontChooser fonts;
    QtPrintSystem system;
    TFormPrinter printer(system, messages);
    // The printer takes the settings before the form is built around it.
    printer.ApplyPrinterSettings(settings);
    TOptForm form(settings, folder.paths(), dm, printer, messages, desktop, dialogs, fonts);
    form.open(TOptForm::PrintingPage);
    QCOMPARE(form.findChild<QComboBox*>(QStringLiteral("NyomtatokCB"))->currentText(), queue);
    // The words "Bank" and "AP-999999" checked at the end must appear on the test page of the form
    // type chosen here.
    form.findChild<QComboBox*>(QStringLiteral("nyomtatvanyTipusCB"))->setCurrentIndex(3);

    // Where the words of the top row and the payer's name stand on one test page.
    auto printTestPage = [&](int x, int y) -> QHash<QString, PdfWord> {
        // The shifts are taken from the sliders for each print; the stored settings are left at
        // their values.
        form.findChild<QSlider*>(QStringLiteral("RelShiftX"))->setValue(x);
        form.findChild<QSlider*>(QStringLiteral("RelShiftY"))->setValue(y);
        // New PDFs are found as the difference from this listing, so files left by earlier jobs in
        // the folder are never taken for this page.
        const QStringList before = pdfFiles(out);
        messages.expect(QStringLiteral("Kezdhetem a tesztlap nyomtatását?"), Messages::Yes);
        form.Button9Click();
        // On a timeout an empty hash comes back, and the contains check below then fails and lists
        // the words that were found.
        if (!QTest::qWaitFor([&] { return pdfFiles(out).size() > before.size(); }, 90000))
            return {};
        QStringList produced = pdfFiles(out);
        for (const QString& old : before)
            produced.removeAll(old);
        // If more than one new file appears, the first one in the listing is taken.
        const QString pdf = QDir(out).filePath(produced.first());
        QList<PdfPage> pages;
        // The queue writes the file while the job finishes; wait until it reads whole.
        if (!QTest::qWaitFor([&] { return !(pages = readPdfWords(pdf)).isEmpty(); }, 30000))
            return {};
        // Keyed by word text, so a word that appears twice keeps its last occurrence.
        QHash<QString, PdfWord> words;
        for (const PdfPage& page : pages) {
            for (const PdfWord& w : page.words)
                words.insert(w.text, w);
        }
        return words;
    };

    // The unshifted page is printed first, so its positions serve as the reference for the shifted
    // one.
    const QHash<QString, PdfWord> zero = printTestPage(0, 0);
    const QHash<QString, PdfWord> shifted = printTestPage(-12, 7);
    // Exactly the two scripted confirmations may have been shown; anything more is an error box,
    // and its text becomes the failure message.
    QVERIFY2(messages.shown.size() == 2,
             qPrintable(messages.shown.isEmpty() ? QString() : messages.shown.last().text));
    for (const QString& word : {QStringLiteral("Bank"), QStringLiteral("AP-999999")}) {
        QVERIFY2(zero.contains(word) && shifted.contains(word),
                 qPrintable(QStringList(zero.keys()).join(QLatin1Char(' '))));
        // Worked example: "Bank" at x 30.0 mm unshifted must land between 17.5 and 18.5 mm, and at
        // y 50.0 mm between 56.5 and 57.5 mm, so y grows down the page.
        QVERIFY2(qAbs(shifted[word].xMm - (zero[word].xMm - 12)) < 0.5,
                 qPrintable(QStringLiteral("%1: %2 -> %3")
                                .arg(word)
                                .arg(zero[word].xMm)
                                .arg(shifted[word].xMm)));
        QVERIFY2(qAbs(shifted[word].yMm - (zero[word].yMm + 7)) < 0.5,
                 qPrintable(QStringLiteral("%1: %2 -> %3")
                                .arg(word)
                                .arg(zero[word].yMm)
                                .arg(shifted[word].yMm)));
    }
    QCOMPARE(settings.RelShiftX, 0); // printed with the dialog's values, nothing stored
}

void TestOptFormToCups::refusedTestPageIsReported_data()
{
    // Each row carries one fault value for breakQueue and restoreQueue.
    addQueueFaultRows();
}

// The queue breaks after the printer was chosen and the page was drawn: the print system's
// reason is shown and nothing is left in the queue.
void TestOptFormToCups::refusedTestPageIsReported()
{
    QFETCH(int, fault);
    const CupsQueue cups = privateCupsQueue();
    if (!cups.skipReason.isEmpty())
        QSKIP(qPrintable(cups.skipReason));

    TempProgramFolder folder;
    Settings settings;
    settings.DefaultPrinter = cups.printer;
    TDM dm(folder.paths());
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    ScriptedFontChooser fonts;
    QtPrintSystem qtSystem;
    bool broken = false;
    // The hook runs inside the print system's hand-over and breaks the queue there; broken records
    // whether the fault could be set.
    HandOverHookPrintSystem system(qtSystem, [&] { broken = breakQueue(cups, fault); });
    // The guard restores the queue even when a check returns early, so later rows find it working.
    const auto restore = qScopeGuard([&] { QVERIFY(restoreQueue(cups, fault)); });
    TFormPrinter printer(system, messages);
    printer.ApplyPrinterSettings(settings);
    TOptForm form(settings, folder.paths(), dm, printer, messages, desktop, dialogs, fonts);
    form.open(TOptForm::PrintingPage);
    QCOMPARE(form.findChild<QComboBox*>(QStringLiteral("NyomtatokCB"))->currentText(),
             cups.printer);

    messages.expect(QStringLiteral("Kezdhetem a tesztlap nyomtatását?"), Messages::Yes);
    form.Button9Click();
    // Confirms that the hook ran and the fault really was in place while the page was handed over.
    QVERIFY(broken);
    QStringList failures;
    // Only boxes with the print-error caption count; the confirmation asked above has a different
    // caption.
    for (const ScriptedMessages::Shown& box : messages.shown) {
        if (box.caption == QStringLiteral("Nyomtatási HIBA"))
            failures.append(box.text);
    }
    QCOMPARE(failures.size(), 1);
    // The print system's reason must name the queue in double quotes.
    QVERIFY2(failures.first().contains(QLatin1Char('"') + cups.printer + QLatin1Char('"')),
             qPrintable(failures.first()));
    // A deleted queue can't be asked for its jobs, so that row skips the count.
    if (fault != QueueDeleted)
        QCOMPARE(queuedJobs(cups), 0);
}

QTEST_MAIN(TestOptFormToCups)
#include "tst_optformtocups.moc"
