// The real question with options (a Yes/No question with one option to pick under its text),
// driven through its widgets: the option shown picked at the start, the one picked on Yes, and
// the choice left as it was on No or when the box is closed.

#include "platform/messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Acts on the question once it is on the screen, from inside its event loop.
void whenShown(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) {
            whenShown(act);
            return;
        }
        act(*box);
    });
}

} // namespace

class TestChoiceQuestion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
};

void TestChoiceQuestion::answers_data()
{
    QTest::addColumn<int>("offered");   // the option picked when the box opens
    QTest::addColumn<int>("pick");      // the option the user clicks; -1: none
    QTest::addColumn<QString>("close"); // "yes", "no" or "escape"
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("choice");

    QTest::newRow("yes as offered") << 0 << -1 << "yes" << true << 0;
    QTest::newRow("the second picked, yes") << 0 << 1 << "yes" << true << 1;
    QTest::newRow("the third offered, yes") << 2 << -1 << "yes" << true << 2;
    QTest::newRow("the third picked, no") << 0 << 2 << "no" << false << 0;
    QTest::newRow("the second picked, closed") << 0 << 1 << "escape" << false << 0;
}

void TestChoiceQuestion::answers()
{
    QFETCH(int, offered);
    QFETCH(int, pick);
    QFETCH(QString, close);
    QFETCH(bool, yes);
    QFETCH(int, choice);

    const QStringList options = {QStringLiteral("Kezdés a lap 1. nyomtatványánál"),
                                 QStringLiteral("Kezdés a lap 2. nyomtatványánál"),
                                 QStringLiteral("Kezdés a lap 3. nyomtatványánál")};
    QStringList shownTexts;
    int shownChecked = -1;
    whenShown([&](QDialog& box) {
        for (QLabel* label : box.findChildren<QLabel*>())
            shownTexts << label->text();
        const QList<QRadioButton*> radios = box.findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i) {
            shownTexts << radios.at(i)->text();
            if (radios.at(i)->isChecked())
                shownChecked = i;
        }
        if (pick >= 0)
            QTest::mouseClick(radios.at(pick), Qt::LeftButton);
        auto* buttons = box.findChild<QDialogButtonBox*>();
        if (close == QLatin1String("yes"))
            buttons->button(QDialogButtonBox::Yes)->click();
        else if (close == QLatin1String("no"))
            buttons->button(QDialogButtonBox::No)->click();
        else
            QTest::keyClick(&box, Qt::Key_Escape);
    });

    QtMessages messages;
    int picked = offered;
    QCOMPARE(messages.askYesNoChoosing(QStringLiteral("Zorbatin "),
                                       QStringLiteral("A gyűjtő 4 nyomtatványt tartalmaz.\r\r"
                                                      "Kezdődhet a nyomtatás?"),
                                       options, &picked),
             yes);
    QCOMPARE(picked, choice);
    QCOMPARE(shownChecked, offered);
    QVERIFY(shownTexts.contains(
        QStringLiteral("A gyűjtő 4 nyomtatványt tartalmaz.\n\nKezdődhet a nyomtatás?")));
    for (const QString& option : options)
        QVERIFY(shownTexts.contains(option));
}

QTEST_MAIN(TestChoiceQuestion)
#include "tst_choicequestion.moc"
