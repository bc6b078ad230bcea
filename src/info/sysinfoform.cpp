/*
 * Shows the system information lines in a read-only text box with an OK button, inside a tool
 * window that is resized and centred once when it is built. setLines replaces the whole text at
 * once.
 */
#include "info/sysinfoform.h"

#include "platform/windowplacement.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSysInfoForm::TSysInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TSysInfoForm"));
    setWindowTitle(QStringLiteral("Állomány és rendszerinformációk"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // With wrapping off, each labelled line stays on one row so the padded labels keep their
    // columns, and long lines scroll sideways.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    resize(402, 331);
    centreOnScreen(*this);
}

void TSysInfoForm::setLines(const QStringList& lines)
{
    m_memo->setPlainText(lines.join(u'\n'));
}
