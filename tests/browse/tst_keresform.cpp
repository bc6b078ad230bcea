// The search dialog over a handful of orders listed as the browse window lists them, with
// scripted messages and a recording desktop.

#include "browse/keresform.h"
#include "browse/registry.h"
#include "platform/desktop.h"

#include "scriptedmessages.h"
#include "searchfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace searchfixture;

namespace {

// The end message when no hit was found at all; kEnd ends a search that had hits.
const QString kNotFound = QStringLiteral("A keresés végetért, nem található a keresett adat!");
const QString kEnd = QStringLiteral("A keresés végetért!");

// The order table and the dialog over it.
struct Search {
    // The body runs after every member is built, so the dialog is made over the table before fill
    // gives it fields and rows.
    Search() { ok = fill(orders); }
    template <typename T> T* child(const char* name) const
    {
        return form.findChild<T*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QLineEdit* text() const { return child<QLineEdit>("KeresendoCB"); }
    // The ID column of the table's current record, which the dialog moves as it searches.
    int currentId() const { return int(orders.asInteger(QStringLiteral("ID"))); }

    bool ok = false;
    MemTable orders;
    ScriptedMessages messages;
    RecordingDesktop desktop;
    // The dialog holds references to orders, messages and desktop, so it must stay declared after
    // those three.
    TKeresForm form{orders, messages, desktop};
};

} // namespace

class TestKeresForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogAtStart();
    void search_data();
    void search();
    void newTextStartsFromFirstRow_data();
    void newTextStartsFromFirstRow();
    void enterSearchesOnce();
    void reopeningKeepsTextAndTicks();
    void staysAboveTheWindowThatOpensIt();
};

void TestKeresForm::dialogAtStart()
{
    Search s;
    QVERIFY(s.ok);
    QCOMPARE(s.form.windowTitle(), QStringLiteral("Keresés"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(s.form.minimumSize(), s.form.maximumSize());
    QVERIFY(s.form.width() >= 465 && s.form.height() >= 180);
    QCOMPARE(s.button("Button1")->text(), QStringLiteral("Keresés"));
    QVERIFY(s.button("Button1")->isDefault());
    // With the text empty the search button starts disabled.
    QVERIFY(!s.button("Button1")->isEnabled());
    QCOMPARE(s.button("Button2")->text(), QStringLiteral("Mégsem"));
    QCOMPARE(s.button("Button3")->text(), QStringLiteral("Súgó"));
    QCOMPARE(s.child<QGroupBox>("GroupBox1")->title(),
             QStringLiteral("Mezők neve melyekben a keresés történjen"));
    const QStringList captions{"Megbízó neve, székhelye",
                               "Megbízó számlaszáma",
                               "Megbízó bankja",
                               "Jogosult neve, székhelye",
                               "Jogosult számlaszáma",
                               "Összeg",
                               "Értéknap",
                               "Bizonylatszám",
                               "Közlemény"};
    for (int i = 0; i < OrderSearch::BoxCount; ++i) {
        const auto* box = s.child<QCheckBox>(kBoxNames[i]);
        QVERIFY2(box, kBoxNames[i]);
        QCOMPARE(box->text(), captions[i]);
        QVERIFY(box->isChecked());
    }

    // The table is left on its last row so the next check shows that opening the dialog makes the
    // first listed order current.
    s.orders.last();
    s.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    QCOMPARE(QApplication::focusWidget(), s.text());
    QCOMPARE(s.currentId(), 0);
    // Every caption in full with the platform's font.
    for (const auto* label : s.form.findChildren<QLabel*>())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (const auto* box : s.form.findChildren<QCheckBox*>())
        QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));

    QTest::mouseClick(s.button("Button3"), Qt::LeftButton);
    // The help button hands one topic name to the desktop and shows no message.
    QCOMPARE(s.desktop.helpTopics, QStringList{QStringLiteral("tallozas_kereses.html")});
    QTest::keyClick(s.text(), Qt::Key_Escape);
    QVERIFY(!s.form.isVisible());
    // Escape in the text box closes the dialog as rejected.
    QCOMPARE(s.form.result(), int(QDialog::Rejected));
    s.form.show();
    QTest::mouseClick(s.button("Button2"), Qt::LeftButton);
    QVERIFY(!s.form.isVisible());
    // Neither Escape nor the cancel button shows a message.
    QVERIFY(s.messages.shown.isEmpty());
}

void TestKeresForm::search_data()
{
    using F = OrderSearch::Fields;
    using P = Registry::Period;
    QTest::addColumn<QString>("text");
    QTest::addColumn<F>("fields");
    QTest::addColumn<P>("period");
    QTest::addColumn<bool>("collector");
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("visits");

    const F all = OrderSearch::AllFields;
    const F name = OrderSearch::Jogos_nev;
    QTest::newRow("two hits, then the end")
        << "bt." << all << P::All << false << "" << false << QList<int>{1, 4};
    QTest::newRow("no hit") << "Gamma" << all << P::All << false << "" << false << QList<int>{};
    // The first press looks at the current first row too, so order 0 is found at once.
    QTest::newRow("the only match is the first listed row")
        << "Számla 17" << all << P::All << false << "" << false << QList<int>{0};
    QTest::newRow("second remittance line, Közlemény ticked")
        << "július" << all << P::All << false << "" << false << QList<int>{1};
    QTest::newRow("second remittance line, Közlemény not ticked")
        << "július" << (all & ~F(OrderSearch::Kozlemeny)) << P::All << false << "" << false
        << QList<int>{};
    QTest::newRow("small accented letters find capitals")
        << "nagy ágnes" << name << P::All << false << "" << false << QList<int>{0};
    QTest::newRow("capital accented letters find small ones")
        << "ÁGNES VIRÁG" << name << P::All << false << "" << false << QList<int>{1};
    QTest::newRow("either case, accented or not")
        << "ágnes" << name << P::All << false << "" << false << QList<int>{0, 1};
    QTest::newRow("unaccented letters in either case")
        << "kovács KFT" << F(OrderSearch::Atut_Nev) << P::All << false << "" << false
        << QList<int>{0, 1, 2, 3, 4};
    // Order 3's beneficiary has two blanks, so "Alfa  Zrt" finds it and "Alfa Zrt" finds nothing.
    QTest::newRow("blanks as typed, two")
        << "Alfa  Zrt" << all << P::All << false << "" << false << QList<int>{3};
    QTest::newRow("blanks as typed, one")
        << "Alfa Zrt" << all << P::All << false << "" << false << QList<int>{};
    QTest::newRow("no box ticked")
        << "Kovács" << F() << P::All << false << "" << false << QList<int>{};
    // BizonylatSz is 40 plus the ID, so "41" is only in order 1.
    QTest::newRow("a field of the order only")
        << "41" << F(OrderSearch::BizonylatSz) << P::All << false << "" << false << QList<int>{1};
    QTest::newRow("all orders: June's too")
        << "ágnes" << all << P::All << false << "" << false << QList<int>{0, 1, 2};
    QTest::newRow("the current month only")
        << "ágnes" << all << P::Month << false << "" << false << QList<int>{0, 1};
    // Of the three orders that hold "ágnes", only order 1 has NyomtPld 0.
    QTest::newRow("the collector only")
        << "ágnes" << all << P::All << true << "" << false << QList<int>{1};
    // The beneficiary order is 1, 3, 4, 0, 2, so the hits come 1, 0, 2; reversed, 2, 0, 1.
    QTest::newRow("sorted by beneficiary")
        << "ágnes" << all << P::All << false << "Jogos_nev" << false << QList<int>{1, 0, 2};
    QTest::newRow("sorted by beneficiary, turned round")
        << "ágnes" << all << P::All << false << "Jogos_nev" << true << QList<int>{2, 0, 1};
}

void TestKeresForm::search()
{
    QFETCH(QString, text);
    QFETCH(OrderSearch::Fields, fields);
    QFETCH(Registry::Period, period);
    QFETCH(bool, collector);
    QFETCH(QString, sortField);
    QFETCH(bool, descending);
    QFETCH(QList<int>, visits);

    Search s;
    QVERIFY(s.ok);
    if (!sortField.isEmpty()) {
        QVERIFY(Registry::SortByHeading(s.orders, sortField));
        if (descending)
            QVERIFY(Registry::SortByHeading(s.orders, sortField));
    }
    QVERIFY(Registry::ApplyFilter(s.orders, period, collector, today()));
    tick(s.form, fields);
    s.form.show();
    s.text()->setText(text);

    QCOMPARE(pressUntilEnd(s.form, s.orders, s.messages), visits);
    QCOMPARE(s.messages.shown.size(), 1);
    const ScriptedMessages::Shown box = s.messages.shown.constFirst();
    QCOMPARE(box.caption, QStringLiteral("Keresés"));
    // The not-found text appears only when the whole search had no hit.
    QCOMPARE(box.text, visits.isEmpty() ? kNotFound : kEnd);
    QCOMPARE(box.icon, Messages::Icon::Warning);
    QCOMPARE(box.buttons, Messages::Buttons(Messages::Ok));
    // The end leaves the last listed order current and the caption as it was.
    QCOMPARE(s.orders.recNo(), s.orders.recordCount());
    QCOMPARE(s.button("Button1")->text(),
             visits.isEmpty() ? QStringLiteral("Keresés") : QStringLiteral("Keresés tovább"));

    // Further presses go straight to the end with the same message.
    s.button("Button1")->click();
    QCOMPARE(s.messages.shown.size(), 2);
    QCOMPARE(s.messages.shown.last().text, box.text);
    QCOMPARE(s.orders.recNo(), s.orders.recordCount());
}

void TestKeresForm::newTextStartsFromFirstRow_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("afterwardsCurrent");
    // "bt." leaves order 1 current, "Gamma" finds nothing and leaves the last order, 4,
    // current; from either, "Számla" would find 3 or 4 next.
    QTest::newRow("after a hit") << "bt." << 1;
    QTest::newRow("after a search that found nothing") << "Gamma" << 4;
}

void TestKeresForm::newTextStartsFromFirstRow()
{
    QFETCH(QString, before);
    QFETCH(int, afterwardsCurrent);
    Search s;
    QVERIFY(s.ok);
    s.form.show();
    s.text()->setText(before);
    s.button("Button1")->click();
    QCOMPARE(s.currentId(), afterwardsCurrent);

    s.text()->setText(QStringLiteral("Számla"));
    // A new text alone, without a press, returns to the first listed order and resets the caption.
    QCOMPARE(s.currentId(), 0);
    QCOMPARE(s.button("Button1")->text(), QStringLiteral("Keresés"));
    s.messages.shown.clear();
    // Clearing the first search's message leaves one new message expected, since pressUntilEnd
    // counts from the size it finds.
    QCOMPARE(pressUntilEnd(s.form, s.orders, s.messages), (QList<int>{0, 3, 4}));
}

void TestKeresForm::enterSearchesOnce()
{
    Search s;
    QVERIFY(s.ok);
    s.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    QTest::keyClicks(s.text(), QStringLiteral("bt."));
    QVERIFY(s.button("Button1")->isEnabled());
    // Return presses the default button once: order 1 is found and the dialog stays open.
    QTest::keyClick(s.text(), Qt::Key_Return);
    QCOMPARE(s.currentId(), 1);
    QCOMPARE(s.button("Button1")->text(), QStringLiteral("Keresés tovább"));
    // Keypad Enter searches on in the same way, reaching order 4.
    QTest::keyClick(s.text(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(s.currentId(), 4);
    QVERIFY(s.form.isVisible());

    // Only blanks keep the button disabled, yet Enter looks for them as typed.
    s.text()->clear();
    QTest::keyClicks(s.text(), QStringLiteral("  "));
    QVERIFY(!s.button("Button1")->isEnabled());
    QTest::keyClick(s.text(), Qt::Key_Return);
    // Clearing the text went back to order 0, so two blanks are first found in order 3's "Alfa
    // Zrt.".
    QCOMPARE(s.currentId(), 3);
    QVERIFY(s.messages.shown.isEmpty());

    // An empty text is found nowhere.
    s.text()->clear();
    QTest::keyClick(s.text(), Qt::Key_Return);
    QCOMPARE(s.messages.shown.size(), 1);
    // With an empty text, Return gives the not-found message and leaves the last order, 4,
    // current.
    QCOMPARE(s.messages.shown.first().text, kNotFound);
    QCOMPARE(s.currentId(), 4);
    QVERIFY(s.form.isVisible());
}

void TestKeresForm::reopeningKeepsTextAndTicks()
{
    Search s;
    QVERIFY(s.ok);
    s.form.show();
    s.text()->setText(QStringLiteral("Számla"));
    // With Kozlemeny and BizonylatSz unticked, "Számla" is in no searched field, so one press ends
    // the search.
    s.child<QCheckBox>("KozlCB")->setChecked(false);
    s.child<QCheckBox>("BizszCB")->setChecked(false);
    s.button("Button1")->click();
    QCOMPARE(s.messages.shown.size(), 1);
    s.button("Button2")->click();

    s.child<QCheckBox>("BizszCB")->setChecked(true);
    // Moving to row 3 while closed has no effect: opening goes back to the first listed order.
    s.orders.setRecNo(3);
    s.form.show();
    QCOMPARE(s.text()->text(), QStringLiteral("Számla"));
    QVERIFY(s.button("Button1")->isEnabled());
    // Ticks and text are kept across closing and opening, including a box changed while the dialog
    // was hidden.
    QVERIFY(!s.child<QCheckBox>("KozlCB")->isChecked());
    QCOMPARE(s.button("Button1")->text(), QStringLiteral("Keresés"));
    QCOMPARE(s.currentId(), 0);

    // A hit, closed and opened again: a fresh search from the first listed order.
    s.child<QCheckBox>("KozlCB")->setChecked(true);
    s.button("Button1")->click();
    // With Kozlemeny ticked again, order 0's "Számla 17" is the first hit.
    QCOMPARE(s.currentId(), 0);
    s.button("Button2")->click();
    s.form.show();
    // Reopening after a hit resets the caption, and the next press starts again from order 0.
    QCOMPARE(s.button("Button1")->text(), QStringLiteral("Keresés"));
    s.button("Button1")->click();
    QCOMPARE(s.currentId(), 0);
}

void TestKeresForm::staysAboveTheWindowThatOpensIt()
{
    QWidget main;
    main.show();
    Search s;
    QVERIFY(s.ok);
    // Reparenting with the dialog's own flags keeps it a separate window under main.
    s.form.setParent(&main, s.form.windowFlags());
    QDialog browse(&main);
    // The browse dialog opens window-modal over main and becomes the active window.
    browse.open();
    QVERIFY(QTest::qWaitForWindowActive(&browse));
    s.form.show();
    QVERIFY(s.form.windowHandle());
    // The dialog's transient parent is the browse dialog's window, not main's.
    QCOMPARE(s.form.windowHandle()->transientParent(), browse.windowHandle());
}

QTEST_MAIN(TestKeresForm)
#include "tst_keresform.moc"
