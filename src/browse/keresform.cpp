/*
 * The search dialog over the order table: a text field, nine check boxes for the fields, and the
 * search, cancel and help buttons. The search button's caption carries the state. The plain
 * caption starts the next search at the current order, and the continue caption, set after a hit,
 * starts it after that order. Opening the dialog or changing the text puts the table back on its
 * first order and restores the plain caption. Every cursor move is followed by cursorMoved, and
 * the matching itself is OrderSearch::Step over the ticked fields.
 */
#include "browse/keresform.h"

#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/windowplacement.h"
#include "store/table.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString kSearch = QStringLiteral("Keresés");
const QString kSearchOn = QStringLiteral("Keresés tovább");

// The check boxes, in the order of OrderSearch's boxes.
struct BoxText {
    const char* objectName;
    const char* caption;
};
// The index into this array is the one OrderSearch::boxField takes, so the order of the entries
// must match it.
constexpr BoxText kBoxTexts[OrderSearch::BoxCount] = {
    {"AtutNevCB", "Megbízó neve, székhelye"},
    {"AtutSzlszCB", "Megbízó számlaszáma"},
    {"AtutBankCB", "Megbízó bankja"},
    {"JogNevCB", "Jogosult neve, székhelye"},
    {"JogSzlszCB", "Jogosult számlaszáma"},
    {"OsszegCB", "Összeg"},
    {"ErtnapCB", "Értéknap"},
    {"BizszCB", "Bizonylatszám"},
    {"KozlCB", "Közlemény"},
};

} // namespace

TKeresForm::TKeresForm(MemTable& orders, Messages& messages, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_orders(orders), m_messages(messages), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TKeresForm"));
    setWindowTitle(kSearch);

    auto* prompt = new QLabel(QStringLiteral("Adja meg a keresendő szöveget:"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    m_KeresendoCB = new QLineEdit(this);
    m_KeresendoCB->setObjectName(QStringLiteral("KeresendoCB"));
    prompt->setBuddy(m_KeresendoCB);
    auto* hint = new QLabel(
        QStringLiteral("Ha megvan a keresett szövegrész, a listán az lesz az aktuális..."), this);
    hint->setObjectName(QStringLiteral("Label2"));
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    hint->setPalette(grey);

    m_Button1 = new QPushButton(kSearch, this);
    m_Button1->setObjectName(QStringLiteral("Button1"));
    m_Button1->setDefault(true);
    // It stays disabled until KeresendoCBChange finds text that is not blank.
    m_Button1->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto* help = new QPushButton(QStringLiteral("Súgó"), this);
    help->setObjectName(QStringLiteral("Button3"));
    // Wide enough for the longer caption, so the button does not change size after a hit.
    m_Button1->setMinimumWidth(
        m_Button1->fontMetrics().horizontalAdvance(kSearchOn + QStringLiteral("MM")));

    auto* group = new QGroupBox(QStringLiteral("Mezők neve melyekben a keresés történjen"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    // Three columns of three: payer, beneficiary and amount, the rest; tab order as tested.
    for (int i = 0; i < OrderSearch::BoxCount; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kBoxTexts[i].caption), group);
        m_boxes[i]->setObjectName(QLatin1String(kBoxTexts[i].objectName));
        m_boxes[i]->setChecked(true);
        // Row i % 3 and column i / 3 fill the grid column by column: box index 3 goes to row 0,
        // column 1.
        grid->addWidget(m_boxes[i], i % 3, i / 3);
    }

    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(prompt);
    textColumn->addWidget(m_KeresendoCB);
    textColumn->addWidget(hint);
    textColumn->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_Button1);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(textColumn, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    fixSizeAndCentre(*this, QSize(465, 180));

    // Lets KeresendoCBKeyPress take Enter before the line edit and the default button see it.
    m_KeresendoCB->installEventFilter(this);
    connect(m_KeresendoCB, &QLineEdit::textChanged, this, &TKeresForm::KeresendoCBChange);
    connect(m_Button1, &QPushButton::clicked, this, &TKeresForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TKeresForm::Button2Click);
    connect(help, &QPushButton::clicked, this, &TKeresForm::Button3Click);
}

void TKeresForm::setVisible(bool visible)
{
    // Only the step from hidden to shown picks an opener; calling setVisible(true) again while the
    // dialog is visible changes nothing.
    if (visible && !isVisible()) {
        // Kept above whichever of the program's windows opens the search (the browse window),
        // whatever window it was created for.
        QWidget* opener = QApplication::activeModalWidget();
        if (!opener)
            opener = QApplication::activeWindow();
        if (opener && opener != this) {
            // create() makes sure the native window exists, so its transient parent can be set
            // before it is shown.
            create();
            if (windowHandle() && opener->windowHandle())
                windowHandle()->setTransientParent(opener->windowHandle());
        }
    }
    QDialog::setVisible(visible);
}

void TKeresForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the program's own show resets the search; a spontaneous show from the window system
    // leaves the cursor and caption as they are.
    if (!event->spontaneous())
        FormActivate();
}

bool TKeresForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_KeresendoCB && event->type() == QEvent::KeyPress &&
        KeresendoCBKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TKeresForm::FormActivate()
{
    m_Button1->setText(kSearch);
    // Each opening searches from the first listed order.
    m_orders.first();
    Q_EMIT cursorMoved();
    m_KeresendoCB->setFocus();
}

void TKeresForm::KeresendoCBChange()
{
    // Text made only of whitespace also disables the button.
    m_Button1->setEnabled(!m_KeresendoCB->text().trimmed().isEmpty());
    // A new text is a fresh search from the first listed order, also after a search that
    // found nothing and left the last listed order current.
    m_orders.first();
    Q_EMIT cursorMoved();
    m_Button1->setText(kSearch);
}

bool TKeresForm::KeresendoCBKeyPress(int key)
{
    // Other keys go on to the line edit as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Taken here, so the default button does not search a second time.
    Button1Click();
    return true;
}

void TKeresForm::Button1Click()
{
    // The caption tells a continued search from a fresh one.
    const bool continued = m_Button1->text() != kSearch;
    const OrderSearch::Start start =
        continued ? OrderSearch::Start::AfterCurrent : OrderSearch::Start::Current;
    const bool found = OrderSearch::Step(m_orders, m_KeresendoCB->text(), tickedFields(), start);
    // Step may have moved the cursor whether or not it found anything, so the signal goes out
    // either way.
    Q_EMIT cursorMoved();
    if (found) {
        m_Button1->setText(kSearchOn);
        return;
    }
    // A continued search had at least one earlier hit, so it only reports that the search has
    // ended; a fresh search also reports that nothing was found.
    m_messages.show(kSearch,
                    continued
                        ? QStringLiteral("A keresés végetért!")
                        : QStringLiteral("A keresés végetért, nem található a keresett adat!"),
                    Messages::Icon::Warning, Messages::Ok);
}

void TKeresForm::Button2Click()
{
    reject();
}

void TKeresForm::Button3Click()
{
    m_desktop.showHelpTopic(QStringLiteral("tallozas_kereses.html"));
}

OrderSearch::Fields TKeresForm::tickedFields() const
{
    OrderSearch::Fields fields;
    for (int i = 0; i < OrderSearch::BoxCount; ++i) {
        if (m_boxes[i]->isChecked())
            fields |= OrderSearch::boxField(i);
    }
    return fields;
}
