// The options dialog's frame, its basic and printing pages, over a temporary program folder
// with scripted answers, a scripted font dialog and a recording printer.

#include "options/alapadatbeform.h"
#include "options/optform.h"
#include "options/partypages.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/fontchooser.h"
#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "printing/nyomtkepform.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/tablestream.h"

#include "partyfixture.h"

#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using Op = RecordingPrintSystem::Op;

namespace {

// The texts are matched against what ScriptedMessages records. Going by the font rows, the size
// warning is expected only for a size above 16, and the style warning for a bold, italic or
// underlined choice.
const QString kSizeWarning = QStringLiteral("Nem ajánlott a betűméretet 16-nál nagyobbra");
const QString kStyleWarning = QStringLiteral("csak NORMÁL betűstílus lesz használva");
const QString kPrinterQuestion = QStringLiteral("Kíván most egy jó nyomtatót kijelölni? ");

// The dialog with everything it works on.
struct Dialog {
    // Each test builds its own Dialog, so no folder, settings or recorded calls carry over between
    // tests. The default list puts "Lézer" at index 0 and "Tűs" at index 1. realFontDialog hands
    // the form the Qt-dialog chooser instead of the scripted one.
    explicit Dialog(const QStringList& printers = {QStringLiteral("Lézer"), QStringLiteral("Tűs")},
                    bool realFontDialog = false)
        : form{settings, folder.paths(), dm,      printer,
               messages, desktop,        dialogs, chooser(realFontDialog)}
    {
        // The printer list is replaced after the form exists but before any open(), and
        // printerListReadAtEveryOpening shows that open() is where the list is read. An empty list
        // gives the no-printer case.
        system.printers.clear();
        for (const QString& name : printers)
            system.printers.append({name, RecordingPrintSystem::defaultMetrics()});
        // The party table is created and opened here, so addParty and the list pages can use it.
        dm.CreatePartyTable();
        dm.OpenPartyTable();
    }
    // Looks a control up by object name anywhere under the form. When no such control exists it
    // logs the name and returns null, so the log shows which name the test asked for.
    template <typename T> T* child(const char* name) const
    {
        T* w = form.findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning() << "no control" << name;
        return w;
    }
    QSlider* slider(const char* name) const { return child<QSlider>(name); }
    // Both choosers exist in every Dialog. The static_cast only selects which one is returned as
    // the base reference the form receives.
    FontChooser& chooser(bool real)
    {
        return real ? static_cast<FontChooser&>(realFonts) : static_cast<FontChooser&>(fonts);
    }
    QComboBox* printers() const { return child<QComboBox>("NyomtatokCB"); }
    // The index of the visible tab, used after open(n) and after the placeholder question to see
    // which page the form switched to.
    int page() const { return child<QTabWidget>("PageControl1")->currentIndex(); }

    TempProgramFolder folder;
    Settings settings;
    TDM dm{folder.paths()};
    RecordingPrintSystem system;
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    // The scripted chooser: tests set next to the font it should answer with, and read offered for
    // the fonts the form passed in.
    ScriptedFontChooser fonts;
    QtFontChooser realFonts;
    TFormPrinter printer{system, messages};
    // Declared last because members are built in declaration order, so every object handed to the
    // form already exists. The constructor's initializer replaces this default one, which lets
    // realFontDialog select the other chooser.
    TOptForm form{settings, folder.paths(), dm, printer, messages, desktop, dialogs, fonts};
};

// Every key of two settings alike.
bool sameSettings(const Settings& a, const Settings& b)
{
    // Walks every registered key. Each key's member is a variant of pointers to Settings members,
    // and std::visit compares that member on both objects whatever its type.
    for (const SettingsKey& key : settingsKeys()) {
        const bool same =
            std::visit([&](auto member) { return a.*member == b.*member; }, key.member);
        if (!same) {
            // Logs the first differing key by name, so a failing okStoresEachBox row shows which
            // other setting changed.
            qWarning() << "setting" << key.key << "differs";
            return false;
        }
    }
    return true;
}

// Returns a writable reference to the setting named key. std::get throws std::bad_variant_access
// when that key's member is not of type T, and an unknown key ends the run through qFatal.
template <typename T> T& valueOf(Settings& s, const QString& key)
{
    for (const SettingsKey& k : settingsKeys()) {
        if (QLatin1String(k.key) == key)
            return s.*std::get<T Settings::*>(k.member);
    }
    qFatal("no such key");
}

// Runs drive on the real font dialog once it is up, then cancels it if drive left it open.
void whileFontDialogIsUp(const std::function<void(QDialog*)>& drive)
{
    // A zero-delay single shot fires at the next event loop run, which is the modal loop of the
    // font dialog opened right after. So this must be called before the call that opens the
    // dialog.
    QTimer::singleShot(0, [drive] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // QFAIL returns from this lambda only: the test is marked failed and drive never runs.
        if (!dialog) {
            QFAIL("no font dialog");
        }
        // Any dialog that drive leaves up is rejected next, which ends its modal loop so the
        // opening call returns instead of waiting.
        drive(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The font dialog's size field: the line edit showing the size it was opened with.
QLineEdit* sizeField(QDialog* dialog, int openedWith)
{
    // The size field is told apart from other line edits only by showing the opening size, which
    // is why the tests open with 9 or 26. Returns null when no visible edit shows that size.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->text() == QString::number(openedWith))
            return edit;
    }
    return nullptr;
}

} // namespace

// QTEST_MAIN runs each private slot as a test. A slot ending in _data feeds rows to the slot of
// the same name, which reads them with QFETCH.
class TestOptForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frame();
    void printerListReadAtEveryOpening();
    void storedPrinter_data();
    void storedPrinter();
    void placeholderQuestion_data();
    void placeholderQuestion();
    void okStoresEachBox_data();
    void okStoresEachBox();
    void cancelKeepsSettings();
    void counterReset_data();
    void counterReset();
    void helpByPage_data();
    void helpByPage();
    void sliderReadOuts_data();
    void sliderReadOuts();
    void topRowWarning();
    void testPageWithTheDialogsShifts();
    void testPageGridChoice();
    void testPageThroughPreview_data();
    void testPageThroughPreview();
    void testPageNeedsAPrinter();
    void fontChoice_data();
    void fontChoice();
    void fontSizeTyped_data();
    void fontSizeTyped();
    void fontSizeListStopsAtLargest();
    void fontDialogOffersNoStyle();
    void advancedPanelSlidesIn();
    void baseDataReachTheTableOnlyOnOk();
};

void TestOptForm::frame()
{
    Dialog d;
    QCOMPARE(d.form.objectName(), QStringLiteral("OptForm"));
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Beállítások"));
    const auto* pages = d.child<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 6);
    QCOMPARE(pages->tabText(1), QStringLiteral("Nyomtatási beállítások"));
    QCOMPARE(d.child<QComboBox>("nyomtatvanyTipusCB")->count(), 4);
    // Nothing cut off: all six tabs and the resting advanced panel are in sight.
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    // A tab bar size hint no wider than the tab widget means all six tab texts fit side by side.
    QVERIFY(pages->tabBar()->sizeHint().width() <= pages->width());
    d.form.open(1);
    // The timer steps are driven by hand until the timer stops, so the panel reaches its resting
    // place without waiting for real ticks.
    d.form.HaladoBBtnClick();
    while (d.form.haladoTimer().isActive())
        d.form.HaladoTimerTimer();
    const auto* panel = d.child<QGroupBox>("HaladoGB");
    QVERIFY(panel->parentWidget()->rect().contains(panel->geometry()));
    // open(n) switches to tab n even while the form is already showing.
    d.form.open(3);
    QCOMPARE(d.page(), 3);
    d.form.open(1);
    QCOMPARE(d.page(), 1);
}

void TestOptForm::printerListReadAtEveryOpening()
{
    Dialog d;
    d.form.open(1);
    QCOMPARE(d.printers()->count(), 2);
    // The printer installed at index 0 must come first at the next opening, so the list is not
    // kept from the earlier opening.
    d.system.installPrinter(0, {QStringLiteral("Új"), RecordingPrintSystem::defaultMetrics()});
    d.form.open(1);
    QCOMPARE(d.printers()->count(), 3);
    QCOMPARE(d.printers()->itemText(0), QStringLiteral("Új"));
}

void TestOptForm::storedPrinter_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("storedAfterOk");
    // First row: a stored printer that is installed is selected at its index and kept. Other rows:
    // with no match the selection is -1, and OK stores an empty name.
    const QStringList two{QStringLiteral("Lézer"), QStringLiteral("Tűs")};
    QTest::newRow("installed") << two << QStringLiteral("Tűs") << 1 << QStringLiteral("Tűs");
    QTest::newRow("no longer installed") << two << QStringLiteral("Régi") << -1 << QString();
    QTest::newRow("none stored") << two << QString() << -1 << QString();
}

void TestOptForm::storedPrinter()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, stored);
    QFETCH(int, selected);
    QFETCH(QString, storedAfterOk);
    Dialog d(installed);
    d.settings.DefaultPrinter = stored;
    d.form.open(1);
    QCOMPARE(d.printers()->currentIndex(), selected);
    // With printers installed the list holds exactly them. qMax(1, …) allows for the single
    // placeholder entry an empty list gets, as placeholderQuestion shows.
    QCOMPARE(d.printers()->count(), qMax(1, int(installed.size())));
    d.form.Button1Click();
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(d.settings.DefaultPrinter, storedAfterOk);
    QVERIFY(d.messages.shown.isEmpty()); // no question without the placeholder chosen
}

void TestOptForm::placeholderQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: choose one now") << true;
    QTest::newRow("No: go on without") << false;
}

void TestOptForm::placeholderQuestion()
{
    QFETCH(bool, yes);
    // With no printers the list holds only the placeholder, and the stored "Régi" cannot be
    // matched.
    Dialog d{QStringList()};
    d.settings.DefaultPrinter = QStringLiteral("Régi");
    // The form is shown and active so that focusWidget can report where the Yes answer moved the
    // focus.
    d.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    d.form.open(0);
    QCOMPARE(d.printers()->itemText(0), TOptForm::noPrinterText());
    QCOMPARE(d.printers()->currentIndex(), 0); // shown chosen at opening
    // The moved slider tells whether OK stored the page: RelShiftX stays 0 with Yes and becomes 5
    // with No.
    d.slider("RelShiftX")->setValue(5);
    // The scripted answer to the printer question picks the branch. The question is shown as a
    // single error-icon message captioned "Hiba".
    d.messages.expect(kPrinterQuestion, yes ? Messages::Yes : Messages::No);
    d.form.Button1Click();
    QCOMPARE(d.messages.shown.size(), 1);
    QCOMPARE(d.messages.shown.first().caption, QStringLiteral("Hiba"));
    QCOMPARE(d.messages.shown.first().icon, Messages::Icon::Error);
    // Yes keeps the dialog open on page 1 with the printer list focused, and stores nothing. No
    // accepts, stores the other values and clears the stored printer name.
    if (yes) {
        QVERIFY(d.form.isVisible());
        QCOMPARE(d.page(), 1);
        QCOMPARE(QApplication::focusWidget(), d.printers());
        QCOMPARE(d.settings.DefaultPrinter, QStringLiteral("Régi"));
        QCOMPARE(d.settings.RelShiftX, 0);
    } else {
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
        QCOMPARE(d.settings.DefaultPrinter, QString());
        QCOMPARE(d.settings.RelShiftX, 5);
    }
}

void TestOptForm::okStoresEachBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    const char* const pairs[][2] = {
        {"KotelezoTestCB", "KotelezoTest"},
        {"FillWZeroCB", "FillWZero"},
        {"AutoMegbKeltKitoltCB", "AutoMegbKeltKitolt"},
        {"DatumBetuvelCB", "UjDatumBetuvel"},
        {"SzlszJobbraCB", "SzlszJobbra"},
        {"AutoUgrasTiltvaCB", "AutoUgrasTiltva"},
        {"RECAutoSaveCB", "RECAutoSave"},
        {"UjUtanUjCB", "AutoUjrekGY"},
        {"SzlaszamLenyilovalCB", "SzlaszamLenyiloval"},
        {"SzlaszamChgLockCB", "SzlaszamChgLock"},
        {"MegbOrszkodeltolasCB", "MegbOrszkodeltolas"},
        {"ShowFullScreenCB", "ShowFullScreen"},
        {"QuestionOnXCB", "QuestionOnX"},
        {"ShowTippsCB", "NapTippje"},
        {"FinomShiftCB", "NewShift"},
        {"PrUpperCaseCB", "PrUpperCase"},
        {"BufferRESETCB", "BufferRESET"},
        {"NyomtatasElotiNezetCB", "NyomtatasElotiNezet"},
    };
    for (const auto& p : pairs)
        QTest::newRow(p[0]) << QString::fromLatin1(p[0]) << QString::fromLatin1(p[1]);
}

void TestOptForm::okStoresEachBox()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    // Each box is flipped both ways, from false and from true, each time in a fresh Dialog so the
    // first round leaves nothing behind.
    for (const bool value : {false, true}) {
        Dialog d;
        valueOf<bool>(d.settings, key) = value;
        d.form.open(0);
        auto* cb = d.form.findChild<QCheckBox*>(box);
        QVERIFY(cb);
        QCOMPARE(cb->isChecked(), value);
        cb->setChecked(!value);
        // expected differs from the current settings only in key, so sameSettings also catches OK
        // writing any other setting.
        Settings expected = d.settings;
        valueOf<bool>(expected, key) = !value;
        d.form.Button1Click();
        QVERIFY(sameSettings(d.settings, expected)); // this one changed, no other
    }
}

void TestOptForm::cancelKeepsSettings()
{
    Dialog d;
    d.settings.DefaultPrinter = QStringLiteral("Lézer");
    const Settings before = d.settings;
    // Two rounds on the same Dialog check that an abandoned edit does not reach the settings at a
    // later opening either.
    for (int opening = 0; opening < 2; ++opening) {
        d.form.open(0);
        // Every check box, all three sliders, the printer, the form type and the font are changed
        // before cancelling, with the scripted chooser answering Arial 12.
        for (QCheckBox* cb : d.form.findChildren<QCheckBox*>())
            cb->toggle();
        for (const char* s : {"RelShiftX", "RelShiftY", "TOPRelShiftY"})
            d.slider(s)->setValue(-20);
        d.printers()->setCurrentIndex(1);
        d.child<QComboBox>("nyomtatvanyTipusCB")->setCurrentIndex(3);
        d.fonts.next = QFont(QStringLiteral("Arial"), 12);
        d.form.Button10Click();
        d.form.reject();
        QVERIFY(sameSettings(d.settings, before));
    }
    // The next opening shows the settings, not what was abandoned.
    d.form.open(1);
    QCOMPARE(d.slider("RelShiftX")->value(), 0);
    QCOMPARE(d.printers()->currentText(), QStringLiteral("Lézer"));
    // The sample label shows size 8, not the abandoned 12.
    QCOMPARE(d.child<QLabel>("MINTASZOVL")->font().pointSize(), 8);
}

void TestOptForm::counterReset_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestOptForm::counterReset()
{
    QFETCH(bool, yes);
    Dialog d;
    // The counter is written to the settings file first, so the reread after closing shows whether
    // the reset reached the file.
    const QString ini = d.folder.paths().SettingsFile;
    d.settings.UtolsoBizSzam = 41;
    QVERIFY(SaveSettings(d.settings, ini));
    d.form.open(0);
    QCOMPARE(d.child<QLabel>("BizSzamlaloL")->text(), QStringLiteral("41"));
    d.messages.expect(QStringLiteral("Valóban nullázza most a Bizonylatszám számlálót?"),
                      yes ? Messages::Yes : Messages::No);
    // The label changes to 0 at once on Yes and stays 41 on No.
    d.form.Button11Click();
    QCOMPARE(d.messages.shown.first().caption, QStringLiteral("Zorbatin - Nullázás"));
    const int expected = yes ? 0 : 41;
    QCOMPARE(d.child<QLabel>("BizSzamlaloL")->text(), QString::number(expected));
    // Even after cancelling, the reset value is in both the settings object and the file, so
    // Mégsem does not undo this reset.
    d.form.reject();
    QCOMPARE(d.settings.UtolsoBizSzam, expected);
    Settings reread;
    QVERIFY(LoadSettings(reread, ini));
    QCOMPARE(reread.UtolsoBizSzam, expected);
}

void TestOptForm::helpByPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("topic");
    QTest::newRow("0") << 0 << QStringLiteral("beallitasok_alap.html");
    QTest::newRow("1") << 1 << QStringLiteral("beallitasok_nyomtatasi.html");
    QTest::newRow("2") << 2 << QStringLiteral("beallitasok_atutalok.html");
    QTest::newRow("3") << 3 << QStringLiteral("beallitasok_jogosultak.html");
    QTest::newRow("4") << 4 << QStringLiteral("beallitasok_kozlemenyek.html");
    QTest::newRow("5") << 5 << QStringLiteral("beallitasok_pfkodok.html");
    // Any page outside 0 to 5, here 6, maps to the general topic.
    QTest::newRow("other") << 6 << QStringLiteral("beallitasok.html");
}

void TestOptForm::helpByPage()
{
    QFETCH(int, page);
    QFETCH(QString, topic);
    QCOMPARE(TOptForm::helpTopic(page), topic);
    // The dialog has six pages, so the page-6 row checks only the mapping.
    if (page > 5)
        return;
    Dialog d;
    d.form.open(page);
    // Button3Click hands the current page's topic to the desktop, which must record exactly that
    // one topic.
    d.form.Button3Click();
    QCOMPARE(d.desktop.helpTopics, QStringList{topic});
    // Every page has its help page in the program's help folder.
    const QString source = qEnvironmentVariable("ZORBATIN_SOURCE_DIR");
    // The file check runs only when ZORBATIN_SOURCE_DIR is set, so the test also runs without the
    // source tree.
    if (!source.isEmpty())
        QVERIFY(QFile::exists(source + QStringLiteral("/resources/help/") + topic));
}

void TestOptForm::sliderReadOuts_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("readOut");
    QTest::newRow("left-right") << QStringLiteral("RelShiftX") << QStringLiteral("JobbBalPosL");
    QTest::newRow("up-down") << QStringLiteral("RelShiftY") << QStringLiteral("FelLePosL");
    QTest::newRow("top row") << QStringLiteral("TOPRelShiftY") << QStringLiteral("TOPFelLePosL");
}

void TestOptForm::sliderReadOuts()
{
    QFETCH(QString, slider);
    QFETCH(QString, readOut);
    Dialog d;
    d.form.open(1);
    auto* s = d.form.findChild<QSlider*>(slider);
    // Each of the three sliders spans -35 to 35. Its label shows the value as a signed number on
    // every change, including at the upper limit.
    QCOMPARE(s->minimum(), -35);
    QCOMPARE(s->maximum(), 35);
    s->setValue(-12);
    QCOMPARE(d.form.findChild<QLabel*>(readOut)->text(), QStringLiteral("-12"));
    s->setValue(35);
    QCOMPARE(d.form.findChild<QLabel*>(readOut)->text(), QStringLiteral("35"));
}

void TestOptForm::topRowWarning()
{
    Dialog d;
    // The form is shown so that isVisible reflects the warning label's own state.
    d.form.show();
    // The order 0, -3, 0 checks that the warning appears for a nonzero top-row value and
    // disappears again at the next opening once the value is 0.
    for (const int shift : {0, -3, 0}) {
        d.settings.TOPRel2ShiftY = shift;
        d.form.open(1);
        QCOMPARE(d.child<QLabel>("TOPFigyL")->isVisible(), shift != 0);
        QCOMPARE(d.child<QLabel>("TOPFelLePosL")->text(), QString::number(shift));
    }
}

void TestOptForm::testPageWithTheDialogsShifts()
{
    // The dialog's values, not the stored ones: a test page at 0 and one at -12/+7.
    Dialog d;
    // The stored RelShiftX of 30 must not be used by the test page, and must still be 30
    // afterwards.
    d.settings.DefaultPrinter = QStringLiteral("Tűs");
    d.settings.RelShiftX = 30;
    d.form.open(1);
    d.child<QComboBox>("nyomtatvanyTipusCB")->setCurrentIndex(1);
    // Prints one test page with the given slider values, answering Yes to the start question. It
    // returns only that page's text calls.
    auto printTestPage = [&](int x, int y) {
        d.slider("RelShiftX")->setValue(x);
        d.slider("RelShiftY")->setValue(y);
        d.system.calls.clear();
        d.messages.expect(QStringLiteral("Kezdhetem a tesztlap nyomtatását?"), Messages::Yes);
        d.form.Button9Click();
        return d.system.callsOf(Op::Text);
    };
    const QList<RecordingPrintSystem::Call> zero = printTestPage(0, 0);
    const QList<RecordingPrintSystem::Call> shifted = printTestPage(-12, 7);
    // With nyomtatvanyTipusCB at index 1, printer 1 ("Tűs", the stored default) ends up with
    // PaperSize::FanfoldGerman.
    QCOMPARE(d.system.printers.at(1).paper, int(PaperSize::FanfoldGerman)); // on "Tűs"
    QVERIFY(!zero.isEmpty());
    QCOMPARE(shifted.size(), zero.size());
    // At 20 units per millimetre, -12 and 7 move each text from its 0/0 place: x becomes 240
    // smaller and y 140 larger. The text itself stays the same.
    const int pxPerMm = 20;
    for (int i = 0; i < zero.size(); ++i) {
        QCOMPARE(shifted[i].text, zero[i].text);
        QCOMPARE(shifted[i].x, zero[i].x - 12 * pxPerMm);
        QCOMPARE(shifted[i].y, zero[i].y + 7 * pxPerMm);
    }
    // The two messages are the start questions of the two pages.
    QCOMPARE(d.messages.shown.size(), 2);
    QCOMPARE(d.messages.shown.first().caption, QStringLiteral("Teszt/Kalibrációs lap nyomtatása"));
    QCOMPARE(d.settings.RelShiftX, 30); // nothing stored
}

void TestOptForm::testPageGridChoice()
{
    // Off at first: the test page as it always was; on: the grid and the boxes over it.
    Dialog d;
    d.form.open(1);
    auto* grid = d.child<QCheckBox>("RacsCB");
    QVERIFY(grid);
    QCOMPARE(grid->text(), QStringLiteral("Mérőrács és dobozok"));
    QVERIFY(!grid->isChecked());
    // Off, then on, on the same dialog: text is printed either way, and line calls appear only
    // with the grid box ticked.
    for (const bool on : {false, true}) {
        grid->setChecked(on);
        d.system.calls.clear();
        d.messages.expect(QStringLiteral("Kezdhetem a tesztlap nyomtatását?"), Messages::Yes);
        d.form.Button9Click();
        QVERIFY(!d.system.callsOf(Op::Text).isEmpty());
        QCOMPARE(d.system.callsOf(Op::Line).isEmpty(), !on);
    }
}

void TestOptForm::testPageThroughPreview_data()
{
    QTest::addColumn<bool>("box");
    QTest::addColumn<int>("previewAnswer");
    QTest::addColumn<int>("previews");
    QTest::addColumn<int>("jobs");

    // With the box off, no preview opens and one job begins. With the box on, the preview's answer
    // decides: Accepted prints one job and Rejected none.
    QTest::newRow("box off: printed at once") << false << int(QDialog::Rejected) << 0 << 1;
    QTest::newRow("printed from the preview") << true << int(QDialog::Accepted) << 1 << 1;
    QTest::newRow("preview closed: nothing printed") << true << int(QDialog::Rejected) << 1 << 0;
}

void TestOptForm::testPageThroughPreview()
{
    QFETCH(bool, box);
    QFETCH(int, previewAnswer);
    QFETCH(int, previews);
    QFETCH(int, jobs);

    Dialog d;
    ScriptedFileDialogs files;
    PrintPreview preview(d.dialogs, files, d.messages);
    // The form uses this preview, built on the scripted dialogs, so the TNyomtKepForm answer below
    // controls it.
    d.form.setPreview(&preview);
    d.form.open(1);
    d.printers()->setCurrentIndex(0);
    // The box as ticked on the page decides, stored or not.
    d.child<QCheckBox>("NyomtatasElotiNezetCB")->setChecked(box);
    d.dialogs.on(QStringLiteral("TNyomtKepForm"),
                 [previewAnswer](QDialog&) { return previewAnswer; });
    d.system.calls.clear();
    d.messages.expect(QStringLiteral("Kezdhetem a tesztlap nyomtatását?"), Messages::Yes);
    d.form.Button9Click();
    QCOMPARE(d.dialogs.shown.count(QStringLiteral("TNyomtKepForm")), previews);
    QCOMPARE(d.system.callsOf(Op::Begin).size(), jobs);
    // Ticking the box for a test page stores nothing, because the dialog is never accepted.
    QVERIFY(!d.settings.NyomtatasElotiNezet);
}

void TestOptForm::testPageNeedsAPrinter()
{
    // No printer installed: the placeholder shows chosen, and one message says so.
    Dialog d{QStringList()};
    d.settings.DefaultPrinter = QStringLiteral("Régi");
    d.form.open(1);
    QCOMPARE(d.printers()->currentText(), TOptForm::noPrinterText());
    // With only the placeholder selected, Button9Click shows the one error without asking the
    // start question, and no job begins.
    d.form.Button9Click();
    QCOMPARE(d.messages.shown.size(), 1);
    QCOMPARE(d.messages.shown.first().caption, QStringLiteral("Hiba"));
    QCOMPARE(d.messages.shown.first().icon, Messages::Icon::Error);
    QCOMPARE(d.messages.shown.first().text,
             QStringLiteral("Nem adott meg nyomtatót, vagy a megadott nyomtató nem használható\r"
                            "Feltétlenül jelöljön ki egy nyomtatót! \rMíg nem ad meg jó "
                            "nyomtatót, addíg a program nem tud nyomtatni."));
    QVERIFY(d.system.callsOf(Op::Begin).isEmpty());
}

void TestOptForm::fontChoice_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<QStringList>("warnings");
    // Each row pairs a chosen font with the warnings expected, in order. A size above 16 gives the
    // size warning, bold, italic or underline the style warning, 18 underlined gives both, and 16
    // or a cancel give none.
    QFont bold(QStringLiteral("Arial"), 11);
    bold.setBold(true);
    QFont italic(QStringLiteral("Arial"), 11);
    italic.setItalic(true);
    QFont underlinedLarge(QStringLiteral("Courier New"), 18);
    underlinedLarge.setUnderline(true);
    QTest::newRow("normal") << false << QFont(QStringLiteral("Arial"), 11) << QStringList();
    QTest::newRow("size 16") << false << QFont(QStringLiteral("Arial"), 16) << QStringList();
    QTest::newRow("size 18") << false << QFont(QStringLiteral("Arial"), 18)
                             << QStringList{kSizeWarning};
    QTest::newRow("bold") << false << bold << QStringList{kStyleWarning};
    QTest::newRow("italic") << false << italic << QStringList{kStyleWarning};
    QTest::newRow("size 18, underlined")
        << false << underlinedLarge << QStringList{kSizeWarning, kStyleWarning};
    QTest::newRow("cancelled") << true << QFont() << QStringList();
}

void TestOptForm::fontChoice()
{
    QFETCH(bool, cancel);
    QFETCH(QFont, chosen);
    QFETCH(QStringList, warnings);
    Dialog d;
    d.settings.FontName = QStringLiteral("Times New Roman");
    d.settings.FontSize = 9;
    d.form.open(1);
    // next is left unset for the cancelled row, where the stored font must survive unchanged.
    if (!cancel)
        d.fonts.next = chosen;
    d.form.Button10Click();
    // The chooser is offered the stored family and size, exactly once.
    QCOMPARE(d.fonts.offered.size(), 1);
    QCOMPARE(d.fonts.offered.first().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(d.fonts.offered.first().pointSize(), 9);
    QCOMPARE(d.messages.shown.size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i) {
        QVERIFY(d.messages.shown[i].text.contains(warnings[i]));
        QCOMPARE(d.messages.shown[i].caption, QStringLiteral("Zorbatin"));
        QCOMPARE(d.messages.shown[i].icon, Messages::Icon::Warning);
    }
    // Whatever font was chosen, the sample label never takes bold, italic or underline.
    const QFont sample = d.child<QLabel>("MINTASZOVL")->font();
    QVERIFY(!sample.bold() && !sample.italic() && !sample.underline());
    d.form.Button1Click();
    // OK stores only family and size. A cancel keeps Times New Roman 9.
    QCOMPARE(d.settings.FontName, cancel ? QStringLiteral("Times New Roman") : chosen.family());
    QCOMPARE(d.settings.FontSize, cancel ? 9 : chosen.pointSize());
}

void TestOptForm::fontSizeTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaveField"); // leave the field before OK, or press OK at once
    QTest::addColumn<int>("stored");
    // Sizes out of range end up as 30 from above and 6 from below. Each size is typed once with
    // the field left before OK, and once with OK pressed at once.
    QTest::newRow("11, OK") << QStringLiteral("11") << false << 11;
    QTest::newRow("11, field left") << QStringLiteral("11") << true << 11;
    QTest::newRow("40, field left") << QStringLiteral("40") << true << 30;
    QTest::newRow("40, OK") << QStringLiteral("40") << false << 30;
    QTest::newRow("3, field left") << QStringLiteral("3") << true << 6;
    QTest::newRow("3, OK") << QStringLiteral("3") << false << 6;
}

// The size is typed key by key into the real dialog; out of range sizes are brought into range
// silently once complete, and only a size over 16 brings the warning.
void TestOptForm::fontSizeTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, leaveField);
    QFETCH(int, stored);
    // Uses the real Qt font dialog with one printer. DejaVu Sans at 9 makes the size field show
    // "9".
    Dialog d({QStringLiteral("Lézer")}, true);
    d.settings.FontName = QStringLiteral("DejaVu Sans");
    d.settings.FontSize = 9;
    d.form.open(1);
    QString seenWhileTyping;
    QString seenOnLeaving;
    whileFontDialogIsUp([&](QDialog* dialog) {
        QLineEdit* size = sizeField(dialog, 9);
        QVERIFY(size);
        // Selecting all first makes the typed keys replace the 9.
        size->selectAll();
        for (const QChar key : typed) {
            QTest::keyClick(size, key.toLatin1());
            seenWhileTyping = size->text();
            // Typing stops once the field no longer shows the typed prefix. So a field that
            // rejected or altered a key leaves seenWhileTyping different from typed.
            if (seenWhileTyping != typed.left(seenWhileTyping.size()))
                break;
        }
        if (leaveField) {
            // A focus-out sent straight to the size field stands for leaving it. The text right
            // after shows the corrected size: "40" becomes "30" and "3" becomes "6".
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(size, &leave);
            seenOnLeaving = size->text();
        }
        // Return accepts the dialog. whileFontDialogIsUp rejects it only if it stays up.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // Button10Click opens the font dialog, and the queued drive runs inside its modal loop.
    d.form.Button10Click();
    QCOMPARE(seenWhileTyping, typed);
    if (leaveField)
        QCOMPARE(seenOnLeaving, QString::number(stored));
    // Only the 40 rows, stored as 30, exceed 16 and bring the single size warning. The rows stored
    // as 11 or 6 bring none.
    QCOMPARE(d.messages.shown.size(), stored > 16 ? 1 : 0);
    if (stored > 16)
        QVERIFY(d.messages.shown.first().text.contains(kSizeWarning));
    QCOMPARE(d.child<QLabel>("MINTASZOVL")->font().pointSize(), stored);
    d.form.Button1Click();
    QCOMPARE(d.settings.FontSize, stored);
}

void TestOptForm::fontSizeListStopsAtLargest()
{
    QList<QString> steps;
    // Starting at 26, three Down presses step through the size list to 28, then 30, and then stay
    // at 30 as the largest entry.
    whileFontDialogIsUp([&](QDialog* dialog) {
        QLineEdit* size = sizeField(dialog, 26);
        QVERIFY(size);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(size, Qt::Key_Down);
            steps.append(size->text());
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QFont chosen;
    QtFontChooser chooser;
    // The chooser is used without the form. choose returns true for an accepted dialog and writes
    // the font into chosen.
    QVERIFY(chooser.choose(QFont(QStringLiteral("DejaVu Sans"), 26), &chosen, nullptr));
    QCOMPARE(steps,
             (QList<QString>{QStringLiteral("28"), QStringLiteral("30"), QStringLiteral("30")}));
    QCOMPARE(chosen.pointSize(), 30);
}

// Family and size are the only choices: no style list, no effects.
void TestOptForm::fontDialogOffersNoStyle()
{
    // Both counts start at -1 so they stay wrong if drive never ran.
    int checkBoxes = -1;
    int choices = -1;
    whileFontDialogIsUp([&](QDialog* dialog) {
        checkBoxes = int(dialog->findChildren<QCheckBox*>().size());
        choices = 0;
        // Counts the visible list-like controls in the dialog's own window. A view whose parent is
        // a combo box is that combo's list, not a choice of its own.
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != dialog)
                continue;
            if (qobject_cast<QComboBox*>(w) ||
                (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QComboBox*>(w->parent())))
                ++choices;
        }
    });
    QFont chosen;
    QtFontChooser chooser;
    // drive leaves the dialog open, so the helper rejects it and choose returns false.
    QVERIFY(!chooser.choose(QFont(QStringLiteral("DejaVu Sans"), 9), &chosen, nullptr));
    QCOMPARE(checkBoxes, 0);
    // The two choices are family and size. With no check boxes there are no effects.
    QCOMPARE(choices, 2);
}

void TestOptForm::advancedPanelSlidesIn()
{
    Dialog d;
    d.form.open(1);
    auto* panel = d.child<QGroupBox>("HaladoGB");
    auto* button = d.child<QPushButton>("HaladoBBtn");
    // The panel stays hidden until the button is clicked.
    QVERIFY(!panel->isVisibleTo(&d.form));
    QTimer& timer = d.form.haladoTimer();
    // Each click puts the panel at x 600 and starts the timer. Twenty-two ticks of 10 px bring it
    // to 380, a 23rd moves the last 4 px to 376, and the timer stops. The 100 cap ends the loop if
    // the timer never stops.
    for (int run = 0; run < 2; ++run) {
        // Repeated clicks start the slide again from the right.
        button->click();
        QCOMPARE(panel->x(), 600);
        QVERIFY(panel->isVisibleTo(&d.form));
        QVERIFY(timer.isActive());
        QList<int> lefts;
        while (timer.isActive() && lefts.size() < 100) {
            d.form.HaladoTimerTimer();
            lefts.append(panel->x());
        }
        QCOMPARE(lefts.size(), 23);
        QCOMPARE(lefts.first(), 590);
        QCOMPARE(lefts.at(lefts.size() - 2), 380);
        QCOMPARE(lefts.last(), 376);
    }
    // Closing stops the slide; the next opening hides the panel.
    button->click();
    // Rejecting mid-slide must stop the timer. The next opening puts the panel back, hidden, at
    // 600.
    d.form.reject();
    QVERIFY(!timer.isActive());
    d.form.open(1);
    QVERIFY(!panel->isVisibleTo(&d.form));
    QCOMPARE(panel->x(), 600);
}

// The list pages work on copies: "Mégsem" leaves the party table and FELEK.DB as they were,
// "Ok" rebuilds the table with fresh IDs, payers first, and saves it.
void TestOptForm::baseDataReachTheTableOnlyOnOk()
{
    Dialog d;
    // The number given to addParty is the RecTipus that rows shows later. Types 1, 2 and 3 survive
    // Ok, while the party added with 9 is gone afterwards.
    addParty(d.dm, 2, QStringLiteral("Jogosult Bt."), QStringLiteral("1040000012345678"));
    addParty(d.dm, 3, QStringLiteral("SZÁMLA"), {}, QStringLiteral("2024/1"));
    addParty(d.dm, 9, QStringLiteral("Ismeretlen fajta"));
    addParty(d.dm, 1, QStringLiteral("Megbízó Kft."), QStringLiteral("1177300812345678"),
             QStringLiteral("OTP"));
    // The saved file's bytes are kept to prove that a cancelled edit writes nothing.
    QVERIFY(d.dm.SavePartyTable());
    const QString file = d.folder.paths().PartyFile;
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // Renders each row as ID, RecTipus and Nev, so order, types and IDs are compared together.
    const auto rows = [](const MemTable& t) {
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r)
            out.append(QStringLiteral("%1 %2 %3")
                           .arg(t.valueAt(r, t.fieldIndex(QStringLiteral("ID"))).toString(),
                                t.valueAt(r, t.fieldIndex(QStringLiteral("RecTipus"))).toString(),
                                t.valueAt(r, t.fieldIndex(QStringLiteral("Nev"))).toString()));
        return out;
    };
    const QStringList stored = rows(d.dm.Felek_MTable);
    // Each time the new-entry editor opens, the script fills in one payer and accepts.
    d.dialogs.on(QStringLiteral("AlapadatbeForm"), [](QDialog& dialog) {
        auto& editor = static_cast<TAlapadatbeForm&>(dialog);
        editor.setEntry({QStringLiteral("Új Megbízó Zrt."),
                         QStringLiteral("MKB"),
                         QStringLiteral("1030000012345678"),
                         {},
                         {}});
        return int(QDialog::Accepted);
    });
    auto* pages = d.form.findChild<TPartyPages*>();
    QVERIFY(pages);

    // First round: a payer is added on the page and the dialog is cancelled. Table rows and file
    // bytes must match what was stored.
    d.form.open(TOptForm::PayerPage);
    pages->Atut_UjClick(TPartyPages::PayerPage);
    d.form.reject();
    QCOMPARE(rows(d.dm.Felek_MTable), stored);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    f.close();

    d.form.open(TOptForm::PayerPage);
    // The list shows only the one stored payer, so the page did not keep the cancelled addition.
    QCOMPARE(d.child<QTreeWidget>("AtutalokLV")->topLevelItemCount(), 1);
    pages->Atut_UjClick(TPartyPages::PayerPage);
    d.form.Button1Click();
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    // The type 9 row is gone, both payers come first with the existing one ahead of the added one,
    // and IDs are renumbered from 0.
    const QStringList expected = {QStringLiteral("0 1 Megbízó Kft."),
                                  QStringLiteral("1 1 Új Megbízó Zrt."),
                                  QStringLiteral("2 2 Jogosult Bt."), QStringLiteral("3 3 SZÁMLA")};
    QCOMPARE(rows(d.dm.Felek_MTable), expected);
    MemTable saved;
    // The file read back holds the same rows as the table.
    QVERIFY(TableStream::loadFile(saved, file));
    QCOMPARE(rows(saved), expected);
    QVERIFY(d.messages.shown.isEmpty());

    // OK with a party file that cannot be written (a folder in its place): the table keeps
    // what the file holds, and the user is told.
    QVERIFY(QFile::rename(file, file + QStringLiteral(".saved")));
    QVERIFY(QDir().mkpath(file));
    d.form.open(TOptForm::PayerPage);
    pages->Atut_UjClick(TPartyPages::PayerPage);
    d.form.Button1Click();
    // A single error message captioned "HIBA" is shown, and the table keeps the expected rows
    // without the third added payer.
    QCOMPARE(d.messages.shown.size(), 1);
    QCOMPARE(d.messages.shown[0].caption, QStringLiteral("HIBA"));
    QVERIFY(d.messages.shown[0].text.startsWith(
        QStringLiteral("A fizető felek, kedvezményezettek és közlemények listája nem tárolható, "
                       "a korábbi tartalmuk maradt meg:")));
    QCOMPARE(rows(d.dm.Felek_MTable), expected);
}

QTEST_MAIN(TestOptForm)
#include "tst_optform.moc"
