/*
 * Builds the editor dialog for one payer or beneficiary: a name field, an account-number field
 * with its preview, check-digit mark and IBAN label, and a bank panel with bank, tax number and
 * personal number. Changes to the name, the account or the bank run MezoValtoz, which enables Ok
 * only when PartyEntryComplete accepts the name and account, and refreshes the account preview. A
 * show requested by the program runs FormActivate, which refills the bank suggestions from the
 * bank list file. Ok shows each error PartyEntryErrors finds and accepts only when there is none,
 * while an event filter on the account field drops every key SzamBevitelKeyAction does not pass.
 */
#include "options/alapadatbeform.h"

#include "entry/accountcombobox.h"
#include "entry/entryrules.h"
#include "entry/fieldwidth.h"
#include "entry/textcolour.h"
#include "options/partyrules.h"
#include "platform/messages.h"
#include "settings/listfile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The "*" marks of the mandatory fields and the legend below them, coloured kGreen.
QLabel* greenLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    setTextColour(label, kGreen);
    return label;
}

// Right-aligned, so every label ends against the column of fields it belongs to.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TAlapadatbeForm::TAlapadatbeForm(QString bankList, Messages& messages, QWidget* parent)
    : QDialog(parent), m_bankList(std::move(bankList)), m_messages(messages)
{
    setObjectName(QStringLiteral("AlapadatbeForm"));
    setWindowTitle(QStringLiteral("Adatok megadása"));

    m_Edit1 = new QLineEdit(this);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    m_Edit1->setMaxLength(32);
    fitWidthToMaxLength(m_Edit1, FieldChars::capitals());
    m_Edit2 = new QLineEdit(this);
    m_Edit2->setObjectName(QStringLiteral("Edit2"));
    m_Edit2->setMaxLength(24);
    fitWidthToMaxLength(m_Edit2, FieldChars::digits());
    // The filter lets eventFilter see the account field's key presses before the field does.
    m_Edit2->installEventFilter(this);

    m_SzlaSzL = new QLabel(this);
    m_SzlaSzL->setObjectName(QStringLiteral("SzlaSzL"));
    // Plain text, so the preview of whatever is typed is never interpreted as rich text.
    m_SzlaSzL->setTextFormat(Qt::PlainText);
    // Room for the widest preview, so typing never changes the layout.
    m_SzlaSzL->setMinimumWidth(
        m_SzlaSzL->fontMetrics().horizontalAdvance(QStringLiteral("  00000000-00000000-00000000")));
    m_HibasSzamjegyL = makeCheckDigitMark(QStringLiteral("HibasSzamjegyL"), this);
    m_IBANL = makeIbanLabel(QStringLiteral("IBANL"), this);

    m_BankPanel = new QWidget(this);
    m_BankPanel->setObjectName(QStringLiteral("BankPanel"));
    m_Edit3 = new QComboBox(m_BankPanel);
    m_Edit3->setObjectName(QStringLiteral("Edit3"));
    // Editable with NoInsert: a typed bank name stays as the edit text but is never added to the
    // list, which keeps the list exactly what the bank list file gives.
    m_Edit3->setEditable(true);
    m_Edit3->setInsertPolicy(QComboBox::NoInsert);
    m_Edit3->lineEdit()->setMaxLength(40);
    fitWidthToMaxLength(m_Edit3, FieldChars::capitals());
    m_Edit4 = new QLineEdit(m_BankPanel);
    m_Edit4->setObjectName(QStringLiteral("Edit4"));
    m_Edit4->setMaxLength(15);
    m_Edit5 = new QLineEdit(m_BankPanel);
    m_Edit5->setObjectName(QStringLiteral("Edit5"));
    m_Edit5->setMaxLength(15);
    for (QLineEdit* e : {m_Edit4, m_Edit5})
        fitWidthToMaxLength(e, FieldChars::digits(), FieldFit::Exactly);

    m_Button1 = new QPushButton(QStringLiteral("Ok"), this);
    m_Button1->setObjectName(QStringLiteral("Button1"));
    // Starts disabled; the MezoValtoz call at the end of the constructor sets the real state from
    // the fields.
    m_Button1->setEnabled(false);
    m_Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    m_Button2->setObjectName(QStringLiteral("Button2"));

    // The bank panel hides for beneficiaries, so it has a grid of its own; both grids give
    // their labels the width of the widest label, which keeps the fields in one column.
    const QList<QLabel*> labels = {
        fieldLabel(QStringLiteral("Név és székhely:"), this),
        fieldLabel(QStringLiteral("Számlaszám \n(kötőjel nélkül):"), this),
        fieldLabel(QStringLiteral("Bank:"), m_BankPanel),
        fieldLabel(QStringLiteral("Adószám:"), m_BankPanel),
        fieldLabel(QStringLiteral("Személyi száma:"), m_BankPanel)};
    int labelWidth = 0;
    for (QLabel* l : labels)
        labelWidth = qMax(labelWidth, l->sizeHint().width());
    for (QLabel* l : labels)
        l->setMinimumWidth(labelWidth);

    auto* top = new QGridLayout;
    top->addWidget(labels[0], 0, 0);
    top->addWidget(m_Edit1, 0, 1);
    top->addWidget(greenLabel(QStringLiteral("*"), this), 0, 2);
    top->addWidget(labels[1], 1, 0);
    // The account field is shorter than the name: its mark stands right beside it.
    auto* account = new QHBoxLayout;
    account->addWidget(m_Edit2);
    account->addWidget(greenLabel(QStringLiteral("*"), this));
    account->addWidget(m_HibasSzamjegyL);
    account->addStretch(1);
    top->addLayout(account, 1, 1, 1, 2);
    top->addWidget(m_SzlaSzL, 2, 1);
    top->addWidget(m_IBANL, 3, 1);
    top->setColumnStretch(1, 1);

    auto* bank = new QGridLayout(m_BankPanel);
    bank->setContentsMargins(0, 0, 0, 0);
    bank->addWidget(labels[2], 0, 0);
    bank->addWidget(m_Edit3, 0, 1);
    bank->addWidget(labels[3], 1, 0);
    bank->addWidget(m_Edit4, 1, 1, Qt::AlignLeft);
    bank->addWidget(labels[4], 2, 0);
    bank->addWidget(m_Edit5, 2, 1, Qt::AlignLeft);
    bank->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(greenLabel(QStringLiteral("* - Kötelező megadni!"), this));
    buttons->addStretch(1);
    buttons->addWidget(m_Button1);
    buttons->addWidget(m_Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_BankPanel);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The dialog takes its size from its content and shrinks when the bank panel hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Edit4 and Edit5 are not connected: MezoValtoz reads only the name and the account number.
    connect(m_Edit1, &QLineEdit::textChanged, this, &TAlapadatbeForm::MezoValtoz);
    connect(m_Edit2, &QLineEdit::textChanged, this, &TAlapadatbeForm::MezoValtoz);
    connect(m_Edit3, &QComboBox::editTextChanged, this, &TAlapadatbeForm::MezoValtoz);
    connect(m_Button1, &QPushButton::clicked, this, &TAlapadatbeForm::Button1Click);
    connect(m_Button2, &QPushButton::clicked, this, &QDialog::reject);
    MezoValtoz();
}

void TAlapadatbeForm::setEntry(const TPartyEntry& entry)
{
    m_Edit1->setText(entry.Nev);
    m_Edit2->setText(entry.SzlaSzam);
    m_Edit3->setEditText(entry.Bankja);
    m_Edit4->setText(entry.Adoszam);
    m_Edit5->setText(entry.SzemSzam);
    // setText emits textChanged only when the text actually changes, so this call also covers an
    // entry equal to what the fields already hold.
    MezoValtoz();
}

TPartyEntry TAlapadatbeForm::entry() const
{
    // The order follows TPartyEntry's fields, Nev, Bankja, SzlaSzam, Adoszam, SzemSzam, which is
    // why the bank combo comes second, before the account field.
    return {m_Edit1->text(), m_Edit3->currentText(), m_Edit2->text(), m_Edit4->text(),
            m_Edit5->text()};
}

void TAlapadatbeForm::setBankPanelVisible(bool visible)
{
    m_BankPanel->setVisible(visible);
}

void TAlapadatbeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring the dialog, neither move the focus
    // nor reread the bank list.
    if (!event->spontaneous())
        FormActivate();
}

void TAlapadatbeForm::FormActivate()
{
    m_Edit1->setFocus();
    // Refilling the list must not change the bank already in the field.
    const QString bank = m_Edit3->currentText();
    // Clearing an editable combo also empties its edit text, so the text is saved beforehand and
    // set again afterwards.
    m_Edit3->clear();
    QStringList banks;
    ReadListFile(m_bankList, &banks); // a missing list leaves the box without suggestions
    m_Edit3->addItems(banks);
    m_Edit3->setEditText(bank);
}

void TAlapadatbeForm::MezoValtoz()
{
    m_Button1->setEnabled(PartyEntryComplete(m_Edit1->text(), m_Edit2->text()));
    showAccount(m_Edit2, {m_SzlaSzL, m_HibasSzamjegyL, m_IBANL});
}

void TAlapadatbeForm::Button1Click()
{
    const QStringList errors = PartyEntryErrors(m_Edit1->text(), m_Edit2->text());
    // Each error gets a message box of its own, one after another; any error keeps the dialog
    // open.
    for (const QString& text : errors)
        m_messages.show(QStringLiteral("Hiba"), text, Messages::Icon::None, Messages::Ok);
    if (errors.isEmpty())
        accept();
}

bool TAlapadatbeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Edit2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only digits and the editing keys reach the account field; Enter does not either.
        if (SzamBevitelKeyAction(key->key(), key->modifiers(), key->text()) != EntryKeyAction::Pass)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
