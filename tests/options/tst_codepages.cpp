/*
 * Tests TCodePages, the options page that keeps the country codes in ORSZKODOK.LST and the
 * legal-title codes with descriptions in JOGCIMEK.LST, and TOptKodmegadasForm, the small editor
 * that page opens for one code. Most tests build a Fixture, write the list files into the
 * temporary program folder, call load(), and then select rows and call the page's button handlers
 * with a tag. Scripted dialogs and messages answer in place of a user, and save() writes the
 * files, whose bytes are then compared. Files must be written before load(), and rows selected
 * after it, because load() replaces whatever the widgets held.
 */
#include "options/codepages.h"
#include "options/optkodmegadasform.h"
#include "platform/dialogrunner.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// Each private slot is one Qt Test case; a slot with a _data twin runs once per row that the twin
// adds.
class TestCodePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageControls();
    void editorTyping_data();
    void editorTyping();
    void editorKeys_data();
    void editorKeys();
    void edits_data();
    void edits();
    void deletes_data();
    void deletes();
    void loadAndSave_data();
    void loadAndSave();
    void saveFailure();
};

namespace {

// The codes are out of order on disk, so the saved file shows whether the page wrote its own
// sorted order or the file's order.
const QByteArray Countries = "HU\r\nAT\r\nDE\r\n"; // shown as AT, DE, HU
// Each line is code=description, split at the first equals sign, so A1's description is x=y; the
// first description is in Windows-1250 bytes, not UTF-8.
const QByteArray LegalTitles = "100=\xc1ruv\xe1s\xe1rl\xe1s\r\nA1=x=y\r\n";
// The text of the single error box that a rejected duplicate country code must raise.
const QString Duplicate = QStringLiteral("Ez a kód már szerepel a listán.");

// A page over a temporary program folder, with scripted dialogs and messages.
struct Fixture {
    TempProgramFolder folder;
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    // Members are built in declaration order, so the page is created after the folder, messages
    // and dialogs it is handed.
    TCodePages pages{messages, dialogs, folder.paths()};

    // Looked up by object name on every call, so the pointer always refers to the page's current
    // widget.
    QListWidget* countries() const
    {
        return pages.page()->findChild<QListWidget*>(QStringLiteral("OrszKodokLB"));
    }
    QTableWidget* grid() const
    {
        return pages.page()->findChild<QTableWidget*>(QStringLiteral("JogcKodok"));
    }
    // Requires exactly one item whose text matches the code exactly; the lookup is case sensitive.
    void selectCountry(const QString& code) const
    {
        const QList<QListWidgetItem*> items = countries()->findItems(code, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        countries()->setCurrentItem(items.first());
    }
};

// Types text key by key; QTest::keyClicks knows only ASCII.
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes in as its own key press that carries the text, so the editor's per-key
    // filtering (capitals, length limit, dropped characters) runs as it would for a user.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Checks the page's fixed look and that a real button click reaches its action.
void TestCodePages::pageControls()
{
    Fixture f;
    QWidget* page = f.pages.page();
    const QLabel* note = nullptr;
    // The note is found by its exact text; if several labels matched, the last one found would be
    // checked.
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("2010-től az új PF nyomtatványokon már nem használt "
                                            "ezek a mezők!"))
            note = label;
    }
    QVERIFY(note);
    QVERIFY(note->font().italic());
    // The note must be drawn in dark red, not the palette's default text colour.
    QCOMPARE(note->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));

    // Tags 11 to 13 belong to the country half and 21 to 23 to the legal-title half; the handlers
    // read the tag to choose new, modify or delete and the list, as edits() and deletes() show.
    const struct {
        const char* name;
        const char* caption;
        int tag;
    } buttons[] = {{"Button12", "Új", 11}, {"Button13", "Módosít", 12}, {"Button14", "Töröl", 13},
                   {"Button15", "Új", 21}, {"Button16", "Módosít", 22}, {"Button17", "Töröl", 23}};
    for (const auto& b : buttons) {
        const auto* button = page->findChild<QPushButton*>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(button->property("tag").toInt(), b.tag);
    }
    QTableWidget* g = f.grid();
    QCOMPARE(g->horizontalHeaderItem(0)->text(), QStringLiteral("Kód"));
    QCOMPARE(g->horizontalHeaderItem(1)->text(), QStringLiteral("Leírás"));
    QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(g->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    // Each button runs its own action: "Új" of the country half opens the editor for a
    // country code.
    f.dialogs.on(QStringLiteral("OptKodmegadasForm"), [](QDialog& d) {
        // The scripted dialog receives the editor in place of running it and returns the result
        // that a real run would have produced.
        auto& editor = static_cast<TOptKodmegadasForm&>(d);
        editor.KodE()->setText(QStringLiteral("SK"));
        return int(QDialog::Accepted);
    });
    // Unlike the other tests, this goes through a real mouse click, so it also checks that
    // Button12 is wired to its handler.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("Button12")), Qt::LeftButton);
    // No files exist and load() has not run, so the accepted SK is the only code on the list.
    QCOMPARE(f.pages.countryCodes(), QStringList{QStringLiteral("SK")});
    QCOMPARE(f.dialogs.shown, QStringList{QStringLiteral("OptKodmegadasForm")});
}

// Rows cover capitals, Hungarian accented capitals, the length cut, the dropped equals sign (the
// legal-title file uses it between code and description) and blanks, which are kept in the field
// but do not enable Ok.
void TestCodePages::editorTyping_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("lower case") << 2 << "hu"
                                << "HU" << true;
    QTest::newRow("hungarian letters") << 3 << "őéü"
                                       << "ŐÉÜ" << true;
    QTest::newRow("cut to length") << 2 << "abc"
                                   << "AB" << true;
    QTest::newRow("three letters") << 3 << "abcd"
                                   << "ABC" << true;
    QTest::newRow("no equals sign") << 3 << "a=b"
                                    << "AB" << true;
    QTest::newRow("blanks only") << 3 << "  "
                                 << "  " << false;
    QTest::newRow("nothing") << 2 << ""
                             << "" << false;
}

// Ok starts disabled because the code is empty, and the focus must already be on the code field so
// that typed keys land there.
void TestCodePages::editorTyping()
{
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, okEnabled);
    TOptKodmegadasForm editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("Kód megadása, módosítása"));
    editor.prepare(QStringLiteral("prompt"), QString(), maxLength, false);
    editor.show();
    // Key events and the focus check need the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QCOMPARE(QApplication::focusWidget(), editor.KodE());
    QVERIFY(!editor.Button1()->isEnabled());
    typeText(editor.KodE(), typed);
    QCOMPARE(editor.KodE()->text(), shown);
    QCOMPARE(editor.Button1()->isEnabled(), okEnabled);
}

// A Return with only a blank code must leave the editor open, and its result stays Rejected.
void TestCodePages::editorKeys_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("result");
    QTest::newRow("enter with a code")
        << "HU" << int(Qt::Key_Return) << true << int(QDialog::Accepted);
    QTest::newRow("enter without a code")
        << " " << int(Qt::Key_Return) << false << int(QDialog::Rejected);
    QTest::newRow("escape") << "HU" << int(Qt::Key_Escape) << true << int(QDialog::Rejected);
}

void TestCodePages::editorKeys()
{
    QFETCH(QString, code);
    QFETCH(int, key);
    QFETCH(bool, closed);
    QFETCH(int, result);
    TOptKodmegadasForm editor;
    editor.prepare(QStringLiteral("prompt"), QString(), 2, false);
    // The Ok check runs again on show, also for a code set without typing.
    editor.KodE()->blockSignals(true);
    editor.KodE()->setText(code);
    editor.KodE()->blockSignals(false);
    // Presetting Rejected lets the blank-code row tell an ignored Return apart from an accept.
    editor.setResult(QDialog::Rejected);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QCOMPARE(editor.Button1()->isEnabled(), !code.trimmed().isEmpty());
    QTest::keyClick(editor.KodE(), Qt::Key(key));
    QCOMPARE(!editor.isVisible(), closed);
    QCOMPARE(editor.result(), result);
}

// Each row gives the starting selection, the handler tag, what the scripted user types, what the
// editor must have shown, the expected error, and the saved and reloaded results.
void TestCodePages::edits_data()
{
    QTest::addColumn<QString>("selectCountry"); // empty: nothing selected
    QTest::addColumn<int>("legalRow");          // -1: no current row
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("typedCode");        // replaces the editor's code; null: kept
    QTest::addColumn<QString>("typedDescription"); // null: kept
    QTest::addColumn<bool>("accept");
    // What the editor showed: prompt, code before typing, code after typing, description
    // before typing (null: the description panel is hidden).
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("codeShown");
    QTest::addColumn<QString>("codeTyped");
    QTest::addColumn<QString>("descriptionShown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("countryFile");
    QTest::addColumn<QByteArray>("legalFile");
    QTest::addColumn<QStringList>("reloaded"); // country codes at the next load

    const QString countryPrompt = QStringLiteral("Adja meg az új ország kódot (max. 2 betű):");
    const QString legalPrompt = QStringLiteral("Adja meg az új jogcímkódot (max. 3 betű)");
    const QString modifyPrompt = QStringLiteral("Módosítsa a megjelenő adatokat");
    const QByteArray sorted = "AT\r\nDE\r\nHU\r\n";
    const QStringList sortedList{"AT", "DE", "HU"};
    // Several checks test isNull, where a null string (kept value, no editor) differs from an
    // empty one (an empty field that was shown).
    const QString none; // null

    // CZ is inserted between AT and DE in the shown list, so the saved file is already in sorted
    // order.
    QTest::newRow("new country at its sorted place")
        << none << 0 << 11 << "cz" << none << true << countryPrompt << ""
        << "CZ" << none << "" << QByteArray("AT\r\nCZ\r\nDE\r\nHU\r\n") << LegalTitles
        << QStringList{"AT", "CZ", "DE", "HU"};
    // Typed hu becomes HU, which is already listed, so only the duplicate error appears and the
    // file just comes out sorted.
    QTest::newRow("new country already listed in capitals")
        << none << 0 << 11 << "hu" << none << true << countryPrompt << ""
        << "HU" << none << Duplicate << sorted << LegalTitles << sortedList;
    QTest::newRow("new country cancelled")
        << none << 0 << 11 << "cz" << none << false << countryPrompt << ""
        << "CZ" << none << "" << sorted << LegalTitles << sortedList;
    QTest::newRow("country modified to its own value")
        << "HU" << 0 << 12 << none << none << true << countryPrompt << "HU"
        << "HU" << none << "" << sorted << LegalTitles << sortedList;
    QTest::newRow("country modified to its own value in lower case")
        << "HU" << 0 << 12 << "hu" << none << true << countryPrompt << "HU"
        << "HU" << none << "" << sorted << LegalTitles << sortedList;
    QTest::newRow("country modified to another listed code")
        << "HU" << 0 << 12 << "at" << none << true << countryPrompt << "HU"
        << "AT" << none << Duplicate << sorted << LegalTitles << sortedList;
    // The modified code replaces AT in the same list position and is saved as SK, DE, HU; only the
    // next load sorts it to the end.
    QTest::newRow("modified country keeps its place until the next load")
        << "AT" << 0 << 12 << "sk" << none << true << countryPrompt << "AT"
        << "SK" << none << "" << QByteArray("SK\r\nDE\r\nHU\r\n") << LegalTitles
        << QStringList{"DE", "HU", "SK"};
    // With no country selected, modify opens no editor, so nothing seen is filled in and the
    // prompt stays null.
    QTest::newRow("country modify with nothing selected")
        << none << 0 << 12 << "sk" << none << true << none << none << none << none << "" << sorted
        << LegalTitles << sortedList;
    // New legal titles are appended without a duplicate check, so a second 100 with an empty
    // description is saved as 100=.
    QTest::newRow("new legal title appended, same code again, empty description")
        << none << 0 << 21 << "100"
        << "" << true << legalPrompt << ""
        << "100"
        << ""
        << "" << sorted << LegalTitles + "100=\r\n"
        << sortedList;
    QTest::newRow("new legal title in hungarian")
        << none << 0 << 21 << "z9"
        << "Áruszállítás" << true << legalPrompt << ""
        << "Z9"
        << ""
        << "" << sorted << LegalTitles + "Z9=\xc1rusz\xe1ll\xedt\xe1s\r\n"
        << sortedList;
    // Modify shows the current grid row (row 1 is A1 with x=y) and writes its replacement in
    // place.
    QTest::newRow("legal title modified")
        << none << 1 << 22 << "b2"
        << "új" << true << modifyPrompt << "A1"
        << "B2"
        << "x=y"
        << "" << sorted << QByteArray("100=\xc1ruv\xe1s\xe1rl\xe1s\r\nB2=\xfaj\r\n") << sortedList;
    QTest::newRow("legal title modify cancelled") << none << 0 << 22 << "b2"
                                                  << "" << false << modifyPrompt << "100"
                                                  << "B2"
                                                  << "Áruvásárlás"
                                                  << "" << sorted << LegalTitles << sortedList;
}

// Each row writes both fixed files, runs one edit through Button12Click, which handles both new
// and modify for both halves, then saves and reloads.
void TestCodePages::edits()
{
    QFETCH(QString, selectCountry);
    QFETCH(int, legalRow);
    QFETCH(int, tag);
    QFETCH(QString, typedCode);
    QFETCH(QString, typedDescription);
    QFETCH(bool, accept);
    QFETCH(QString, prompt);
    QFETCH(QString, codeShown);
    QFETCH(QString, codeTyped);
    QFETCH(QString, descriptionShown);
    QFETCH(QString, message);
    QFETCH(QByteArray, countryFile);
    QFETCH(QByteArray, legalFile);
    QFETCH(QStringList, reloaded);

    Fixture f;
    QVERIFY(f.folder.writeFile(QStringLiteral("ORSZKODOK.LST"), Countries));
    QVERIFY(f.folder.writeFile(QStringLiteral("JOGCIMEK.LST"), LegalTitles));
    f.pages.load();
    if (!selectCountry.isEmpty())
        f.selectCountry(selectCountry);
    // The current grid row chooses which legal title a modify shows.
    f.grid()->setCurrentCell(legalRow, 0);

    struct {
        QString prompt, codeShown, codeTyped, descriptionShown;
        int maxLength = 0;
    } seen;
    f.dialogs.on(QStringLiteral("OptKodmegadasForm"), [&](QDialog& d) {
        auto& editor = static_cast<TOptKodmegadasForm&>(d);
        // The editor is shown so that Panel1's isVisible reports whether the description panel is
        // really displayed.
        editor.show();
        seen.prompt = editor.InfoLabel()->text();
        seen.codeShown = editor.KodE()->text();
        seen.maxLength = editor.KodE()->maxLength();
        if (editor.Panel1()->isVisible())
            seen.descriptionShown = editor.LeirasE()->text();
        if (!typedCode.isNull()) {
            // Selecting all first makes the typed text replace the code the editor opened with.
            editor.KodE()->selectAll();
            typeText(editor.KodE(), typedCode);
        }
        seen.codeTyped = editor.KodE()->text();
        if (!typedDescription.isNull())
            editor.LeirasE()->setText(typedDescription);
        // Hidden again before returning, since no real exec runs and would close it.
        editor.hide();
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    f.pages.Button12Click(tag);

    QCOMPARE(seen.prompt, prompt);
    QCOMPARE(seen.codeShown, codeShown);
    QCOMPARE(seen.codeTyped, codeTyped);
    QCOMPARE(seen.descriptionShown, descriptionShown);
    // The length limit is checked only when an editor was opened: 2 for country tags below 20, 3
    // for legal tags.
    if (!prompt.isNull())
        QCOMPARE(seen.maxLength, tag < 20 ? 2 : 3);
    if (message.isEmpty()) {
        QCOMPARE(f.messages.shown.size(), 0);
    } else {
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Hiba"));
        QCOMPARE(f.messages.shown.first().text, message);
        QCOMPARE(f.messages.shown.first().buttons, Messages::Buttons(Messages::Ok));
    }

    QString error;
    QVERIFY2(f.pages.save(&error), qPrintable(error));
    QCOMPARE(f.folder.readFile(QStringLiteral("ORSZKODOK.LST")), countryFile);
    QCOMPARE(f.folder.readFile(QStringLiteral("JOGCIMEK.LST")), legalFile);
    // Reloading shows what the saved file turns into, such as the sorting of a modified country
    // code.
    f.pages.load();
    QCOMPARE(f.pages.countryCodes(), reloaded);
}

// questions is how many delete confirmations must be asked; each is answered with answer.
void TestCodePages::deletes_data()
{
    QTest::addColumn<QByteArray>("countries");
    QTest::addColumn<QByteArray>("legalTitles");
    QTest::addColumn<QStringList>("selectCountries"); // each deleted in turn
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("countryFile");
    QTest::addColumn<QByteArray>("legalFile");

    const int yes = Messages::Yes;
    const int no = Messages::No;
    QTest::newRow("selected country, yes") << Countries << LegalTitles << QStringList{"DE"} << 13
                                           << yes << 1 << QByteArray("AT\r\nHU\r\n") << LegalTitles;
    QTest::newRow("selected country, no")
        << Countries << LegalTitles << QStringList{"DE"} << 13 << no << 1
        << QByteArray("AT\r\nDE\r\nHU\r\n") << LegalTitles;
    QTest::newRow("no country selected") << Countries << LegalTitles << QStringList{} << 13 << yes
                                         << 0 << QByteArray("AT\r\nDE\r\nHU\r\n") << LegalTitles;
    // Deleting every country leaves a zero-length file, with no empty line in it.
    QTest::newRow("every country deleted leaves an empty file")
        << Countries << LegalTitles << QStringList{"HU", "AT", "DE"} << 13 << yes << 3
        << QByteArray() << LegalTitles;
    // No grid cell is chosen here, and the first title is deleted, so load() leaves the first grid
    // row current.
    QTest::newRow("current legal title, yes")
        << Countries << LegalTitles << QStringList{} << 23 << yes << 1
        << QByteArray("AT\r\nDE\r\nHU\r\n") << QByteArray("A1=x=y\r\n");
    QTest::newRow("current legal title, no")
        << Countries << LegalTitles << QStringList{} << 23 << no << 1
        << QByteArray("AT\r\nDE\r\nHU\r\n") << LegalTitles;
    // An empty legal-title list asks nothing and deletes nothing.
    QTest::newRow("no legal titles") << Countries << QByteArray() << QStringList{} << 23 << yes << 0
                                     << QByteArray("AT\r\nDE\r\nHU\r\n") << QByteArray();
}

void TestCodePages::deletes()
{
    QFETCH(QByteArray, countries);
    QFETCH(QByteArray, legalTitles);
    QFETCH(QStringList, selectCountries);
    QFETCH(int, tag);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(QByteArray, countryFile);
    QFETCH(QByteArray, legalFile);

    Fixture f;
    QVERIFY(f.folder.writeFile(QStringLiteral("ORSZKODOK.LST"), countries));
    QVERIFY(f.folder.writeFile(QStringLiteral("JOGCIMEK.LST"), legalTitles));
    f.pages.load();
    // One scripted answer is queued for each expected question, in order.
    for (int i = 0; i < questions; ++i)
        f.messages.expect(QStringLiteral("Valóban törli a kijelölt sort?"),
                          Messages::Button(answer));
    // With nothing to select, the handler still runs once, which must then ask no question.
    if (selectCountries.isEmpty()) {
        f.pages.Button14Click(tag);
    }
    for (const QString& code : std::as_const(selectCountries)) {
        f.selectCountry(code);
        f.pages.Button14Click(tag);
    }
    QCOMPARE(f.messages.shown.size(), questions);
    // Every queued answer must have been used, so no question was skipped.
    QCOMPARE(f.messages.unansweredScripts(), 0);
    for (const ScriptedMessages::Shown& shown : std::as_const(f.messages.shown)) {
        QCOMPARE(shown.caption, QStringLiteral("Törlés"));
        QCOMPARE(shown.buttons, Messages::Buttons(Messages::Yes) | Messages::No);
    }
    // Deleting never opens the code editor.
    QVERIFY(f.dialogs.shown.isEmpty());

    // save() accepts a null error pointer.
    QVERIFY(f.pages.save(nullptr));
    QCOMPARE(f.folder.readFile(QStringLiteral("ORSZKODOK.LST")), countryFile);
    QCOMPARE(f.folder.readFile(QStringLiteral("JOGCIMEK.LST")), legalFile);
}

// An empty countries or legalTitles value means that file is not written at all.
void TestCodePages::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("countries"); // null: no file
    QTest::addColumn<QByteArray>("legalTitles");
    QTest::addColumn<QStringList>("countryList");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QByteArray>("countryFile");
    QTest::addColumn<QByteArray>("legalFile");

    QTest::newRow("missing files") << QByteArray() << QByteArray() << QStringList{} << QStringList{}
                                   << QByteArray("") << QByteArray("");
    // Countries are sorted by Hungarian rules, CZ before CS and ZS last, while legal titles keep
    // the file's order; a line with no equals sign becomes a code with an empty description and is
    // saved as ZZ=.
    QTest::newRow("windows-1250, sorted by hungarian rules")
        << QByteArray("ZS\r\nCZ\r\nCS\r\nAT\r\n")
        << QByteArray("100=\xc1rusz\xe1ll\xedt\xe1s\r\n9=\r\nZZ\r\n")
        << QStringList{"AT", "CZ", "CS", "ZS"} << QStringList{"Áruszállítás", "", ""}
        << QByteArray("AT\r\nCZ\r\nCS\r\nZS\r\n")
        << QByteArray("100=\xc1rusz\xe1ll\xedt\xe1s\r\n9=\r\nZZ=\r\n");
    // Lines ending in a bare line feed, and a last line with no ending, are read, and every line
    // is written back ending in CRLF.
    QTest::newRow("line feeds only")
        << QByteArray("HU\nAT\n") << QByteArray("1=a\n2=b") << QStringList{"AT", "HU"}
        << QStringList{"a", "b"} << QByteArray("AT\r\nHU\r\n") << QByteArray("1=a\r\n2=b\r\n");
}

void TestCodePages::loadAndSave()
{
    QFETCH(QByteArray, countries);
    QFETCH(QByteArray, legalTitles);
    QFETCH(QStringList, countryList);
    QFETCH(QStringList, descriptions);
    QFETCH(QByteArray, countryFile);
    QFETCH(QByteArray, legalFile);

    Fixture f;
    const QString countryPath = f.folder.paths().CountryList;
    const QString legalPath = f.folder.paths().LegalTitleList;
    // The null rows leave the file missing, so load() must cope with absent files.
    if (!countries.isEmpty())
        QVERIFY(f.folder.writeFile(QStringLiteral("ORSZKODOK.LST"), countries));
    if (!legalTitles.isEmpty())
        QVERIFY(f.folder.writeFile(QStringLiteral("JOGCIMEK.LST"), legalTitles));
    // What was shown before is gone at every load.
    f.grid()->insertRow(0);
    f.grid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("OLD")));
    f.grid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("old")));
    f.countries()->addItem(QStringLiteral("OL"));

    f.pages.load();
    QCOMPARE(f.pages.countryCodes(), countryList);
    QStringList shown;
    // Column 1 of the grid holds each title's description.
    for (int row = 0; row < f.grid()->rowCount(); ++row)
        shown.append(f.grid()->item(row, 1)->text());
    QCOMPARE(shown, descriptions);
    QVERIFY(f.messages.shown.isEmpty());

    QVERIFY(f.pages.save(nullptr));
    // save() creates both files even when neither existed at load.
    QVERIFY(QFileInfo(countryPath).isFile());
    QVERIFY(QFileInfo(legalPath).isFile());
    QCOMPARE(f.folder.readFile(QStringLiteral("ORSZKODOK.LST")), countryFile);
    QCOMPARE(f.folder.readFile(QStringLiteral("JOGCIMEK.LST")), legalFile);
}

// A file named plain stands where a folder would have to be, so the country list path under it
// cannot be created.
void TestCodePages::saveFailure()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("plain"), "x"));
    // The country list under a regular file cannot be written; the legal-title list still is.
    Paths paths = folder.paths();
    paths.CountryList = folder.path(QStringLiteral("plain/ORSZKODOK.LST"));
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    TCodePages pages(messages, dialogs, paths);
    pages.load();
    QString error;
    // The failure is reported through the return value and the error text, and no message box is
    // shown.
    QVERIFY(!pages.save(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(paths.LegalTitleList).isFile());
    QVERIFY(messages.shown.isEmpty());
}

// QTEST_MAIN creates the application object that the widgets and dialogs need, then runs every
// slot.
QTEST_MAIN(TestCodePages)
#include "tst_codepages.moc"
