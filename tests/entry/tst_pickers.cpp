/*
 * Exercises two small Qt dialogs: a picker that loads code=description lines from a list file into
 * a read-only grid that selects whole rows, and a form that takes two remittance lines. Each case
 * builds the dialog, either over a temporary program folder or on its own, shows it, and drives it
 * with simulated keys and mouse clicks through QTest. It then checks the dialog's result code and
 * the value the dialog hands back. The picker cases rely on the list file being read again on
 * every show, so writing the file between shows changes the grid. The entry cases check where
 * focus lands, that preset lines are kept, and how long typed lines can get.
 */
#include "entry/jogcimkodform.h"
#include "entry/kozlemegadform.h"
#include "tempprogramfolder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// QTEST_MAIN runs each private slot as one test function; a slot ending in _data supplies the rows
// for the slot of the same name without it.
class TestPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void legalTitleGrid();
    void legalTitleKeys_data();
    void legalTitleKeys();
    void legalTitleDoubleClick();
    void legalTitleUnreadableFile();
    void remittanceEntry();
    void remittanceEntryLimits();
};

namespace {

// Looks the grid up by its object name. It returns null when no child has that name, and the
// callers dereference the result unchecked, so renaming the widget makes every picker case crash
// instead of failing a check.
QTableWidget* grid(QDialog& d)
{
    return d.findChild<QTableWidget*>(QStringLiteral("JogcKodok"));
}

} // namespace

void TestPickers::legalTitleGrid()
{
    TempProgramFolder folder;
    // The four lines are a plain pair, a description that itself holds '=', a line with no '=',
    // and a code with an empty description. The expected rows show that the split is at the first
    // '=' only, that a line without '=' yields a code alone, and that the CRLF endings are
    // dropped. The first description's bytes are not UTF-8, and the check below expects them
    // decoded into accented letters.
    QVERIFY(folder.writeFile(QStringLiteral("JOGCIMEK.LST"),
                             "100=\xc1ruv\xe1s\xe1rl\xe1s\r\nA1=x=y\r\nZZ\r\n9X=\r\n"));
    TJogcimkodForm picker(folder.paths().LegalTitleList);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Jogcímkód választása"));
    picker.show();
    QTableWidget* g = grid(picker);
    QCOMPARE(g->rowCount(), 4);
    QCOMPARE(g->horizontalHeaderItem(0)->text(), QStringLiteral("Kód"));
    QCOMPARE(g->horizontalHeaderItem(1)->text(), QStringLiteral("Leírás"));
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("100"));
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("Áruvásárlás"));
    QCOMPARE(g->item(1, 0)->text(), QStringLiteral("A1"));
    QCOMPARE(g->item(1, 1)->text(), QStringLiteral("x=y"));
    QCOMPARE(g->item(2, 0)->text(), QStringLiteral("ZZ"));
    QCOMPARE(g->item(3, 1)->text(), QString());
    QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
    // The first row is highlighted, so OK at once gives its code.
    QVERIFY(picker.hasSelectedCode());
    QCOMPARE(picker.selectedCode(), QStringLiteral("100"));
    // Only lower bounds are checked, so the dialog may open larger but never smaller.
    QVERIFY(picker.width() >= 612 && picker.height() >= 360);
    picker.hide();

    // Reopening reads the file again.
    QVERIFY(folder.writeFile(QStringLiteral("JOGCIMEK.LST"), "B=b\r\n"));
    picker.show();
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(picker.selectedCode(), QStringLiteral("B"));
}

void TestPickers::legalTitleKeys_data()
{
    // Each row gives the key pressed after moving down one row, the result the dialog must return,
    // and the code it must report afterwards.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("code");
    QTest::newRow("enter") << int(Qt::Key_Return) << int(QDialog::Accepted) << "200";
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(QDialog::Accepted) << "200";
    // Escape rejects, yet selectedCode still reports the highlighted "200", so a caller has to
    // check result() before using the code.
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(QDialog::Rejected) << "200";
}

void TestPickers::legalTitleKeys()
{
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(QString, code);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("JOGCIMEK.LST"), "100=a\r\n200=b\r\n300=c\r\n"));
    TJogcimkodForm picker(folder.paths().LegalTitleList);
    picker.show();
    // The window has to be active before key events reach the grid, and the grid must hold focus
    // from the moment the dialog opens.
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QTableWidget* g = grid(picker);
    QCOMPARE(QApplication::focusWidget(), g);
    // Down moves the highlight from the first row to the second, whose code is 200.
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key(key));
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), result);
    QCOMPARE(picker.selectedCode(), code);
}

void TestPickers::legalTitleDoubleClick()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("JOGCIMEK.LST"), "100=a\r\n200=b\r\n300=c\r\n"));
    TJogcimkodForm picker(folder.paths().LegalTitleList);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTableWidget* g = grid(picker);
    // visualRect of model row 2 gives the third row's rectangle in viewport coordinates. The
    // single click selects the row, and the double click on the same point then accepts it.
    const QRect row3 = g->visualRect(g->model()->index(2, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row3.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, row3.center());
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.selectedCode(), QStringLiteral("300"));

    // The dialog is shown again after accepting, and the button named "Megsem" must reject,
    // overwriting the earlier Accepted result.
    picker.show();
    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("Megsem")), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Rejected));
}

void TestPickers::legalTitleUnreadableFile()
{
    TempProgramFolder folder;
    // A folder in place of the file cannot be read: an empty grid, no code.
    QVERIFY(QDir().mkpath(folder.paths().LegalTitleList));
    TJogcimkodForm picker(folder.paths().LegalTitleList);
    picker.show();
    QCOMPARE(grid(picker)->rowCount(), 0);
    QVERIFY(!picker.hasSelectedCode());
    // OK is accepted even with nothing selected, so the caller receives an empty code and must
    // test for that itself.
    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(picker.selectedCode().isEmpty());
}

void TestPickers::remittanceEntry()
{
    TKozlemegadForm entry;
    QCOMPARE(entry.windowTitle(), QStringLiteral("Közlemény megadása"));
    // Both edits are filled before showing: the first line is preset and the second is left empty.
    entry.setLines(QStringLiteral("első sor"), QString());
    entry.show();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    // Focus must land on the first edit whenever the form opens, including the second opening
    // below.
    QCOMPARE(QApplication::focusWidget(), entry.Edit1());
    QCOMPARE(entry.firstLine(), QStringLiteral("első sor"));
    // Typed into the second edit and confirmed with the button named "Button1"; the first line
    // comes back unchanged.
    QTest::keyClicks(entry.Edit2(), QStringLiteral("masodik"));
    QTest::mouseClick(entry.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(entry.result(), int(QDialog::Accepted));
    QCOMPARE(entry.secondLine(), QStringLiteral("masodik"));

    // Empty lines are accepted as they are; Esc cancels.
    entry.setLines(QString(), QString());
    entry.show();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    QCOMPARE(QApplication::focusWidget(), entry.Edit1());
    QTest::keyClick(entry.Edit1(), Qt::Key_Escape);
    QCOMPARE(entry.result(), int(QDialog::Rejected));
}

void TestPickers::remittanceEntryLimits()
{
    TKozlemegadForm entry;
    entry.show();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    // Thirty characters go into each edit. The reads show the first edit stops at 25 and the
    // second at 27, and the extra keystrokes are dropped.
    QTest::keyClicks(entry.Edit1(), QString(30, QLatin1Char('a')));
    QTest::keyClicks(entry.Edit2(), QString(30, QLatin1Char('b')));
    QCOMPARE(entry.firstLine(), QString(25, QLatin1Char('a')));
    QCOMPARE(entry.secondLine(), QString(27, QLatin1Char('b')));
    QVERIFY(entry.width() >= 430 && entry.height() >= 144);
}

// QTEST_MAIN creates a full QApplication, which the dialogs and the window-activation waits need.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
