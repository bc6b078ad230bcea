/*
 * Builds the remittance dialog: two line edits limited to 25 and 27 characters, grey notes stating
 * those limits, and Ok and Mégsem buttons that accept or reject. The caller fills the fields with
 * setLines() before opening and reads firstLine() and secondLine() after acceptance. Each show
 * that does not come from the window system puts the focus in the first field.
 */
#include "entry/kozlemegadform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QLabel* greyNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette p = label->palette();
    // The notes use a fixed mid-grey for the label's text role instead of the palette's own text
    // colour.
    p.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    label->setPalette(p);
    return label;
}

} // namespace

TKozlemegadForm::TKozlemegadForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TKozlemegadForm"));
    setWindowTitle(QStringLiteral("Közlemény megadása"));

    auto* prompt =
        new QLabel(QStringLiteral("Adja meg a közlemény első és ha kell a második sorát:"), this);
    m_Edit1 = new QLineEdit(this);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    // These limits are the ones the grey notes beside the fields state.
    m_Edit1->setMaxLength(25);
    m_Edit2 = new QLineEdit(this);
    m_Edit2->setObjectName(QStringLiteral("Edit2"));
    m_Edit2->setMaxLength(27);
    // Both fields show at least twenty of the wide letter W; longer text scrolls within the field.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    m_Edit1->setMinimumWidth(charWidth * 20);
    m_Edit2->setMinimumWidth(charWidth * 20);

    m_Button1 = new QPushButton(QStringLiteral("Ok"), this);
    m_Button1->setObjectName(QStringLiteral("Button1"));
    m_Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    m_Button2->setObjectName(QStringLiteral("Button2"));

    auto* fields = new QGridLayout;
    fields->addWidget(m_Edit1, 0, 0);
    fields->addWidget(greyNote(QStringLiteral("(25 betű)"), this), 0, 1);
    fields->addWidget(m_Edit2, 1, 0);
    fields->addWidget(greyNote(QStringLiteral("(27 betű)"), this), 1, 1);
    // Only the field column stretches, so the notes stay at their natural width beside the fields.
    fields->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Button1);
    buttons->addWidget(m_Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Design size 430 x 144; never smaller, larger only when the font needs it.
    setFixedSize(sizeHint().expandedTo(QSize(430, 144)));

    connect(m_Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TKozlemegadForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show from the window system, such as a restore, leaves the focus where the user put it.
    if (!event->spontaneous())
        FormActivate();
}

void TKozlemegadForm::FormActivate()
{
    m_Edit1->setFocus();
}

QString TKozlemegadForm::firstLine() const
{
    return m_Edit1->text();
}

QString TKozlemegadForm::secondLine() const
{
    return m_Edit2->text();
}

void TKozlemegadForm::setLines(const QString& first, const QString& second)
{
    // Text longer than a field's limit is cut to that limit when it is set.
    m_Edit1->setText(first);
    m_Edit2->setText(second);
}
