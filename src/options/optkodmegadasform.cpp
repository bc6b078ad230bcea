/*
 * Runs a small modal dialog for entering or editing one code with an optional description. The
 * opener calls prepare to set the prompt, the code, its length limit and whether the description
 * row shows, runs the dialog, then reads code and description back. Typed text in the code field
 * is turned into Hungarian capitals with every "=" removed. Ok is enabled only while the trimmed
 * code is not empty.
 */
#include "options/optkodmegadasform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TOptKodmegadasForm::TOptKodmegadasForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptKodmegadasForm"));
    setWindowTitle(QStringLiteral("Kód megadása, módosítása"));

    m_InfoLabel = new QLabel(this);
    m_InfoLabel->setObjectName(QStringLiteral("InfoLabel"));

    m_KodE = new QLineEdit(this);
    m_KodE->setObjectName(QStringLiteral("KodE"));
    // The code field is as wide as six "W" characters.
    m_KodE->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    auto* kodLabel = new QLabel(QStringLiteral("Kód:"), this);
    kodLabel->setBuddy(m_KodE);

    m_Panel1 = new QWidget(this);
    m_Panel1->setObjectName(QStringLiteral("Panel1"));
    m_LeirasE = new QLineEdit(m_Panel1);
    m_LeirasE->setObjectName(QStringLiteral("LeirasE"));
    m_LeirasE->setMaxLength(128);
    // Room for about 50 average characters; the text itself is capped at 128.
    m_LeirasE->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto* leirasLabel = new QLabel(QStringLiteral("Szöveg:"), m_Panel1);
    leirasLabel->setBuddy(m_LeirasE);
    // Both fields start at the same place.
    const int labelWidth = qMax(kodLabel->sizeHint().width(), leirasLabel->sizeHint().width());
    kodLabel->setFixedWidth(labelWidth);
    leirasLabel->setFixedWidth(labelWidth);
    auto* panelLayout = new QHBoxLayout(m_Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(leirasLabel);
    panelLayout->addWidget(m_LeirasE, 1);

    m_Button1 = new QPushButton(QStringLiteral("Ok"), this);
    m_Button1->setObjectName(QStringLiteral("Button1"));
    m_Button1->setDefault(true);
    m_Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    m_Button2->setObjectName(QStringLiteral("Button2"));
    m_Button2->setAutoDefault(false);

    auto* kodRow = new QHBoxLayout;
    kodRow->addWidget(kodLabel);
    kodRow->addWidget(m_KodE);
    kodRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Button1);
    buttons->addWidget(m_Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_InfoLabel);
    layout->addLayout(kodRow);
    layout->addWidget(m_Panel1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The dialog takes the size its content needs, so it shrinks when the panel is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_InfoLabel->setMinimumWidth(300);

    // textEdited fires only on typing, not on setText, so prepare's code is shown as given and the
    // setText below does not re-enter this handler.
    connect(m_KodE, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Capitals by Hungarian rules; "=" would split a legal-title line in the wrong place.
        QString upper = QLocale(QLocale::Hungarian).toUpper(text);
        upper.remove(QLatin1Char('='));
        if (upper != text) {
            // Keeps the cursor where the user typed instead of letting setText move it to the end.
            const int cursor = m_KodE->cursorPosition();
            m_KodE->setText(upper);
            m_KodE->setCursorPosition(cursor);
        }
    });
    // textChanged fires for typed and programmatic changes alike, so the Ok button follows both.
    connect(m_KodE, &QLineEdit::textChanged, this, &TOptKodmegadasForm::KodEChange);
    connect(m_Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TOptKodmegadasForm::prepare(const QString& prompt, const QString& code, int maxCodeLength,
                                 bool withDescription, const QString& description)
{
    m_InfoLabel->setText(prompt);
    // The limit is set before the text, so a longer code is cut to maxCodeLength.
    m_KodE->setMaxLength(maxCodeLength);
    m_KodE->setText(code);
    // When hidden, the fixed-size layout shrinks the dialog; the description is still set and
    // returned.
    m_Panel1->setVisible(withDescription);
    m_LeirasE->setText(description);
    KodEChange();
}

void TOptKodmegadasForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; only a show by code
    // refocuses the code field.
    if (!event->spontaneous())
        FormActivate();
}

void TOptKodmegadasForm::FormActivate()
{
    KodEChange();
    m_KodE->setFocus();
}

void TOptKodmegadasForm::KodEChange()
{
    // Example: a code of two spaces trims to empty and disables Ok.
    m_Button1->setEnabled(!code().isEmpty());
}

QString TOptKodmegadasForm::code() const
{
    // Surrounding spaces are dropped here; the description is returned as typed.
    return m_KodE->text().trimmed();
}

QString TOptKodmegadasForm::description() const
{
    return m_LeirasE->text();
}
