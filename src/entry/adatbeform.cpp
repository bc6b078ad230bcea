/*
 * The new-order dialog builds its fields and layout and fills the combo lists from list files and
 * the party table. When a party is chosen from a list, it copies that party's stored data into the
 * fields. prepareNewOrder or prepareReprint fills the fields, and showing the dialog runs
 * FormActivate, which picks the first payer on a new order and refreshes the account labels.
 * m_felekRecIDs holds three lists of record IDs, each parallel to the items of the payer-name,
 * beneficiary-name and first-remittance combos, and every look-up goes through it by the chosen
 * item's index. OKClick checks the entry before accepting; readInto then copies the fields into an
 * order record.
 */
#include "entry/adatbeform.h"

#include "entry/accountcombobox.h"
#include "entry/dateedit.h"
#include "entry/entryrules.h"
#include "entry/fieldwidth.h"
#include "entry/jogcimkodform.h"
#include "entry/partylookup.h"
#include "entry/textcolour.h"
#include "platform/dates.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "platform/windowplacement.h"
#include "settings/listfile.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for the grey hint texts: the personal-number note and the country-code hint on the
// old-layout panel.
const QColor kGrey(0x80, 0x80, 0x80);

// Tooltip of both "!!!" marks, which show when the chosen party's stored name or account does not
// match the fields.
const QString kMismatchHint =
    QStringLiteral("A megadott alapadatokban e kiválasztott névhez más számlaszám tartozik!");

void setBold(QWidget* widget)
{
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

// The default colour is invalid, which leaves the label in the palette's text colour.
QLabel* makeLabel(const QString& text, QWidget* parent, const QColor& colour = QColor())
{
    auto* label = new QLabel(text, parent);
    if (colour.isValid())
        setTextColour(label, colour);
    return label;
}

// Typing leaves the entry chosen from the list, as the desktop's own combo boxes do: the text is
// now the user's, and nothing is looked up for it.
void forgetChosenEntry(QComboBox* combo)
{
    // Nothing chosen from the list means there is nothing to leave, and the text is already the
    // user's.
    if (combo->currentIndex() < 0)
        return;
    QLineEdit* edit = combo->lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    combo->setCurrentIndex(-1); // this empties the text
    // Restoring the typed text and cursor keeps the keystroke in place, while the current index
    // stays -1, so selectedPartyID finds no party for this field until an item is chosen again.
    edit->setText(typed);
    edit->setCursorPosition(cursor);
}

// An editable combo box whose list is only a source of ready-made texts: the user's text is
// never added to it, and its edit field holds at most maxLength characters.
QComboBox* makeTextCombo(const QString& name, int maxLength, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typing never fills in text from the list by itself.
    combo->setCompleter(nullptr);
    combo->lineEdit()->setMaxLength(maxLength);
    // Connected first, so every other handler of a keystroke sees the entry already left.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                     [combo]() { forgetChosenEntry(combo); });
    return combo;
}

QLineEdit* makeEdit(const QString& name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QToolButton* makeEllipsis(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    // Reached with the mouse; Tab and Enter go from field to field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* withButton(QWidget* field, QToolButton* button, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The field takes the spare width and the button keeps its own size.
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return box;
}

// The name field's text against the stored name. The field keeps at most its maximum length,
// so a longer stored name counts as equal when the field shows all of it that fits.
bool nameDiffers(const QString& storedName, const QComboBox* nameField)
{
    // Example: the payer name field holds 27 characters, so a stored name of 30 characters is
    // compared by its first 27 against what the field shows.
    const int max = nameField->lineEdit()->maxLength();
    return cutTo(storedName, max) != nameField->currentText();
}

QString cutToField(const QString& text, const char* field)
{
    // The record field's capacity is looked up by its name, so the stored text never exceeds what
    // the record keeps.
    return cutTo(text, TOrderRecord::capacity(QLatin1String(field)));
}

} // namespace

// Groups one side's widgets so that accountChanged serves payer and beneficiary alike; list picks
// the ID list in m_felekRecIDs, 0 for the payer and 1 for the beneficiary.
struct TAdatBeForm::Side {
    QComboBox* name;
    TAccountComboBox* account;
    AccountLabels labels;
    QLabel* mark;
    int list; // index into FelekRecIDs_SL
};

TAdatBeForm::TAdatBeForm(const Paths& paths, const Settings& settings, TDM& dm, Messages& messages,
                         Desktop& desktop, DialogRunner& dialogs, QWidget* parent)
    : QDialog(parent), m_paths(paths), m_settings(settings), m_dm(dm), m_messages(messages),
      m_desktop(desktop), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TAdatBeForm"));
    setWindowTitle(QStringLiteral("Új átutalási nyomtatvány kitöltése"));
    buildControls();
    buildLayout();
    // The legal-title picker is a child of this dialog and is reused by every click of the
    // ellipsis button.
    m_picker = new TJogcimkodForm(m_paths.LegalTitleList, this);
    // Runs after buildLayout, which creates the stars and the footnote that this shows or hides.
    showRequiredMarks(m_settings.KotelezoTest);
}

TAdatBeForm::~TAdatBeForm()
{
    // A dialog destroyed while shown hides itself on the way out, and the focus leaving an
    // edited combo box makes it signal; by then this object's members are gone, so its
    // controls must no longer reach its handlers.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TAdatBeForm::buildControls()
{
    m_MegbizKeltDE = new TDateEdit(this);
    m_MegbizKeltDE->setObjectName(QStringLiteral("MegbizKeltDE"));
    // The maximum lengths set here also size the fields, through fitWidthToMaxLength further down.
    m_Atut_NevCB = makeTextCombo(QStringLiteral("Atut_NevCB"), 27, this);
    m_Atut_SzlaSzCB = new TAccountComboBox(this);
    m_Atut_SzlaSzCB->setObjectName(QStringLiteral("Atut_SzlaSzCB"));
    m_Atut_SzlaSzCB->setCompleter(nullptr);
    // 24 characters leave room for a number typed with separators; showAccount strips them as the
    // user types.
    m_Atut_SzlaSzCB->lineEdit()->setMaxLength(24);
    m_Atut_BankjaCB = makeTextCombo(QStringLiteral("Atut_BankjaCB"), 40, this);
    m_SzemSzamE = makeEdit(QStringLiteral("SzemSzamE"), 15, this);
    m_Jogos_nevCB = makeTextCombo(QStringLiteral("Jogos_nevCB"), 32, this);
    m_Jogos_SzlaSzCB = new TAccountComboBox(this);
    m_Jogos_SzlaSzCB->setObjectName(QStringLiteral("Jogos_SzlaSzCB"));
    m_Jogos_SzlaSzCB->setCompleter(nullptr);
    m_Jogos_SzlaSzCB->lineEdit()->setMaxLength(24);
    m_OSSZEGE = makeEdit(QStringLiteral("OSSZEGE"), 12, this);
    setBold(m_OSSZEGE);
    m_OSSZEGE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ErtekNapDE = new TDateEdit(this);
    m_ErtekNapDE->setObjectName(QStringLiteral("ErtekNapDE"));
    m_BizonylatSzCE = makeEdit(QStringLiteral("BizonylatSzCE"), 6, this);
    m_BizonylatSzCEButton = makeEllipsis(QStringLiteral("BizonylatSzCEButton"), this);
    m_BizonylatSzCEButton->setToolTip(QStringLiteral("Következő bizonylatszám"));
    m_FizRendszerE = makeEdit(QStringLiteral("FizRendszerE"), 5, this);
    m_KozlHIVSZCB = new QCheckBox(QStringLiteral("A közlemény hivatkozási számot tartalmaz"), this);
    m_KozlHIVSZCB->setObjectName(QStringLiteral("KozlHIVSZCB"));
    m_KozlemenyCB = makeTextCombo(QStringLiteral("KozlemenyCB"), 25, this);
    m_Kozl2CB = makeTextCombo(QStringLiteral("Kozl2CB"), 27, this);

    m_OldPFNY2_Panel = new QFrame(this);
    m_OldPFNY2_Panel->setObjectName(QStringLiteral("OldPFNY2_Panel"));
    static_cast<QFrame*>(m_OldPFNY2_Panel)->setFrameShape(QFrame::StyledPanel);
    // Hiding the panel for the 2010 layouts must not make the dialog jump.
    QSizePolicy keep = m_OldPFNY2_Panel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_OldPFNY2_Panel->setSizePolicy(keep);
    // The country codes, legal-title code and VIBER box are children of the panel, so they hide
    // and show with it.
    m_AtutOrszKCB = makeTextCombo(QStringLiteral("AtutOrszKCB"), 2, m_OldPFNY2_Panel);
    m_JogosOrszKCB = makeTextCombo(QStringLiteral("JogosOrszKCB"), 2, m_OldPFNY2_Panel);
    m_JogcKodE = makeEdit(QStringLiteral("JogcKodE"), 3, m_OldPFNY2_Panel);
    m_JogcKodEButton = makeEllipsis(QStringLiteral("JogcKodEButton"), m_OldPFNY2_Panel);
    m_JogcKodEButton->setToolTip(QStringLiteral("Jogcímkód választása"));
    m_VIBERCB = new QCheckBox(QStringLiteral("VIBER"), m_OldPFNY2_Panel);
    m_VIBERCB->setObjectName(QStringLiteral("VIBERCB"));

    m_OK = new QPushButton(QStringLiteral("OK"), this);
    m_OK->setObjectName(QStringLiteral("OK"));
    m_Megsem = new QPushButton(QStringLiteral("Mégsem"), this);
    m_Megsem->setObjectName(QStringLiteral("Megsem"));
    m_Sugo = new QPushButton(QStringLiteral("Súgó"), this);
    m_Sugo->setObjectName(QStringLiteral("Sugo"));
    // No default button: Enter in a field moves from field to field, never to OK.
    for (QPushButton* b : {m_OK, m_Megsem, m_Sugo}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_nyomtatvanyTipusCB = new QComboBox(this);
    m_nyomtatvanyTipusCB->setObjectName(QStringLiteral("nyomtatvanyTipusCB"));
    // The item index is the form type: setFormType, formType and readInto all treat it as a number
    // from 0 to 3.
    m_nyomtatvanyTipusCB->addItems(FormTypeNames());
    m_nyomtatvanyTipusCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_Atut_SzEL = new QLabel(QStringLiteral("..."), this);
    m_Atut_SzEL->setObjectName(QStringLiteral("Atut_SzEL"));
    m_Jogos_SZEL = new QLabel(QStringLiteral("..."), this);
    m_Jogos_SZEL->setObjectName(QStringLiteral("Jogos_SZEL"));
    for (QLabel* l : {m_Atut_SzEL, m_Jogos_SZEL}) {
        setBold(l);
        setTextColour(l, kNavy);
        l->setTextFormat(Qt::PlainText);
        // Room for the widest display form, so the label never changes the layout.
        l->setMinimumWidth(
            l->fontMetrics().horizontalAdvance(QStringLiteral("  00000000-00000000-00000000")));
    }
    m_Megb_HibasSzamjegyL = makeCheckDigitMark(QStringLiteral("Megb_HibasSzamjegyL"), this);
    m_Jog_HibasSzamjegyL = makeCheckDigitMark(QStringLiteral("Jog_HibasSzamjegyL"), this);
    m_Atut_IBANL = makeIbanLabel(QStringLiteral("Atut_IBANL"), this);
    m_Jogos_IBANL = makeIbanLabel(QStringLiteral("Jogos_IBANL"), this);
    for (QLabel* l : {m_Atut_IBANL, m_Jogos_IBANL})
        setTextColour(l, kNavy);
    m_Megb_NemEggyezikL = new QLabel(QStringLiteral("!!!"), this);
    m_Megb_NemEggyezikL->setObjectName(QStringLiteral("Megb_NemEggyezikL"));
    m_Jog_NemEggyezikL = new QLabel(QStringLiteral("!!!"), this);
    m_Jog_NemEggyezikL->setObjectName(QStringLiteral("Jog_NemEggyezikL"));
    for (QLabel* l : {m_Megb_NemEggyezikL, m_Jog_NemEggyezikL}) {
        setBold(l);
        setTextColour(l, kRed);
        l->setToolTip(kMismatchHint);
        QSizePolicy p = l->sizePolicy();
        // The mismatch marks keep their room while hidden, so showing one never shifts the fields.
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
        l->hide();
    }

    // Every field shows the longest text it takes whole, in the dialog's font. The long ones
    // line up with their neighbours; the short ones are as long as their text.
    for (QWidget* field : std::initializer_list<QWidget*>{m_Atut_NevCB, m_Atut_BankjaCB,
                                                          m_Jogos_nevCB, m_KozlemenyCB, m_Kozl2CB})
        fitWidthToMaxLength(field, FieldChars::capitals());
    // The document number keeps room for a counter number longer than it may be typed.
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_Atut_SzlaSzCB, m_Jogos_SzlaSzCB, m_BizonylatSzCE})
        fitWidthToMaxLength(field, FieldChars::digits());
    // These fields are sized to exactly their maximum length in capitals.
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_SzemSzamE, m_FizRendszerE, m_AtutOrszKCB, m_JogosOrszKCB, m_JogcKodE})
        fitWidthToMaxLength(field, FieldChars::capitals(), FieldFit::Exactly);
    fitWidthToMaxLength(m_OSSZEGE, FieldChars::digits(), FieldFit::Exactly);

    // User actions; changes made in code run the handlers explicitly where they must.
    connect(m_Atut_NevCB->lineEdit(), &QLineEdit::textEdited, this, &TAdatBeForm::Atut_NevCBChange);
    connect(m_Atut_NevCB, &QComboBox::activated, this, &TAdatBeForm::Atut_NevCBChange);
    connect(m_Jogos_nevCB->lineEdit(), &QLineEdit::textEdited, this,
            &TAdatBeForm::Jogos_nevCBChange);
    connect(m_Jogos_nevCB, &QComboBox::activated, this, &TAdatBeForm::Jogos_nevCBChange);
    connect(m_Atut_SzlaSzCB->lineEdit(), &QLineEdit::textEdited, this,
            &TAdatBeForm::Atut_SzlaSzCBChange);
    // Picking an account from the list only refreshes its labels and the mismatch mark; nothing
    // else is looked up.
    connect(m_Atut_SzlaSzCB, &QComboBox::activated, this, &TAdatBeForm::Atut_SzlaSzCBSelect);
    connect(m_Jogos_SzlaSzCB->lineEdit(), &QLineEdit::textEdited, this,
            &TAdatBeForm::Jogos_SzlaSzCBChange);
    connect(m_Jogos_SzlaSzCB, &QComboBox::activated, this, &TAdatBeForm::Jogos_SzlaSzCBSelect);
    // Choosing a remittance line from the list fills the second line from the same party record.
    connect(m_KozlemenyCB, &QComboBox::activated, this, &TAdatBeForm::KozlemenyCBClick);
    for (QComboBox* country : {m_AtutOrszKCB, m_JogosOrszKCB}) {
        QLineEdit* edit = country->lineEdit();
        // The text is replaced with CountryCodeText's form with the cursor kept in place; setText
        // does not emit textEdited, so the replacement does not call this handler again.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            const QString upper = CountryCodeText(text);
            if (upper != text) {
                const int cursor = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(cursor);
            }
        });
    }
    connect(m_nyomtatvanyTipusCB, &QComboBox::activated, this,
            &TAdatBeForm::nyomtatvanyTipusCBChange);
    connect(m_BizonylatSzCEButton, &QToolButton::clicked, this,
            &TAdatBeForm::BizonylatSzCEButtonClick);
    connect(m_JogcKodEButton, &QToolButton::clicked, this, &TAdatBeForm::JogcKodEButtonClick);
    connect(m_OK, &QPushButton::clicked, this, &TAdatBeForm::OKClick);
    connect(m_Megsem, &QPushButton::clicked, this, &TAdatBeForm::MegsemClick);
    connect(m_Sugo, &QPushButton::clicked, this, &TAdatBeForm::SugoClick);

    // Each widget's key presses go through eventFilter under its rule; for date fields the rule
    // sits on their edit field.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_MegbizKeltDE->lineEdit(), m_Atut_NevCB, m_Atut_BankjaCB, m_SzemSzamE, m_Jogos_nevCB,
             m_ErtekNapDE->lineEdit(), m_FizRendszerE, m_KozlHIVSZCB, m_KozlemenyCB, m_Kozl2CB,
             m_JogcKodE, m_VIBERCB})
        attachKeyRule(w, KeyRule::Bevitel);
    for (QWidget* w : std::initializer_list<QWidget*>{m_Atut_SzlaSzCB, m_Jogos_SzlaSzCB, m_OSSZEGE,
                                                      m_BizonylatSzCE})
        attachKeyRule(w, KeyRule::SzamBevitel);
    // The country-code rule is the one that can return SetHungary in eventFilter.
    attachKeyRule(m_AtutOrszKCB, KeyRule::OrszKod);
    attachKeyRule(m_JogosOrszKCB, KeyRule::OrszKod);

    // The order Tab follows, which moveToNextField also uses when Enter or a rule moves on; the
    // form type combo comes last.
    const QList<QWidget*> tabOrder = {m_MegbizKeltDE,
                                      m_Atut_NevCB,
                                      m_Atut_SzlaSzCB,
                                      m_Atut_BankjaCB,
                                      m_SzemSzamE,
                                      m_Jogos_nevCB,
                                      m_Jogos_SzlaSzCB,
                                      m_OSSZEGE,
                                      m_ErtekNapDE,
                                      m_BizonylatSzCE,
                                      m_FizRendszerE,
                                      m_KozlHIVSZCB,
                                      m_KozlemenyCB,
                                      m_Kozl2CB,
                                      m_AtutOrszKCB,
                                      m_JogosOrszKCB,
                                      m_JogcKodE,
                                      m_VIBERCB,
                                      m_OK,
                                      m_Megsem,
                                      m_Sugo,
                                      m_nyomtatvanyTipusCB};
    // Each call links a widget to the one before it, so the whole chain follows the list.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void TAdatBeForm::buildLayout()
{
    // Every star is collected in m_requiredMarks in the order it is made, so showRequiredMarks can
    // toggle them all and they can be numbered later.
    const auto requiredMark = [this]() {
        auto* star = makeLabel(QStringLiteral("*"), this, kGreen);
        setBold(star);
        QSizePolicy p = star->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        star->setSizePolicy(p);
        m_requiredMarks.append(star);
        return star;
    };
    const auto heading = [this](const QString& text) {
        auto* label = makeLabel(text, this);
        setBold(label);
        return label;
    };
    const auto rightAligned = [this](const QString& text) {
        auto* label = makeLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto twoLines = [this](const QString& first, const QString& second,
                                 const QColor& secondColour) {
        auto* box = new QWidget(this);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* top = makeLabel(first, box);
        auto* bottom = makeLabel(second, box, secondColour);
        top->setAlignment(Qt::AlignRight);
        bottom->setAlignment(Qt::AlignRight);
        layout->addWidget(top);
        layout->addWidget(bottom);
        return box;
    };
    // The row holds the field, then its mismatch mark, then its check-digit mark; both marks keep
    // their room while hidden.
    const auto marked = [this](QWidget* field, QLabel* mark, QLabel* checkDigitMark) {
        auto* box = new QWidget(this);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(field, 1);
        layout->addWidget(mark);
        layout->addWidget(checkDigitMark);
        return box;
    };

    // Left: date, payer and beneficiary. Columns: label, field, required mark.
    auto* left = new QGridLayout;
    left->setHorizontalSpacing(6);
    left->setVerticalSpacing(4);
    int row = 0;
    // The label column is right-aligned so that each label stands against its field.
    left->addWidget(rightAligned(OrderDateLabel()), row, 0);
    {
        // The date field is short: its star stands right beside it.
        auto* box = new QWidget(this);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_MegbizKeltDE);
        layout->addWidget(requiredMark());
        layout->addStretch(1);
        left->addWidget(box, row++, 1);
    }
    left->addWidget(heading(QStringLiteral("Megbízó-")), row++, 0);
    left->addWidget(rightAligned(QStringLiteral("-neve, székhelye:")), row, 0);
    left->addWidget(m_Atut_NevCB, row, 1);
    left->addWidget(requiredMark(), row, 2);
    ++row;
    left->addWidget(
        twoLines(QStringLiteral("-számlaszáma"), QStringLiteral("(kötőjel nélkül):"), QColor()),
        row, 0);
    left->addWidget(marked(m_Atut_SzlaSzCB, m_Megb_NemEggyezikL, m_Megb_HibasSzamjegyL), row, 1);
    left->addWidget(requiredMark(), row, 2);
    ++row;
    // The account's display form and its IBAN sit under the field, in the field column.
    left->addWidget(m_Atut_SzEL, row++, 1);
    left->addWidget(m_Atut_IBANL, row++, 1);
    left->addWidget(rightAligned(QStringLiteral("-bankja:")), row, 0);
    left->addWidget(m_Atut_BankjaCB, row++, 1);
    left->addWidget(
        twoLines(QStringLiteral("Személyi szám:"), QStringLiteral("(ha a bank kéri)"), kGrey), row,
        0);
    left->addWidget(m_SzemSzamE, row++, 1, Qt::AlignLeft);
    left->addWidget(heading(QStringLiteral("Jogosult-")), row++, 0);
    left->addWidget(rightAligned(QStringLiteral("-neve, székhelye:")), row, 0);
    left->addWidget(m_Jogos_nevCB, row, 1);
    left->addWidget(requiredMark(), row, 2);
    ++row;
    left->addWidget(
        twoLines(QStringLiteral("-számlaszáma"), QStringLiteral("(kötőjel nélkül):"), QColor()),
        row, 0);
    left->addWidget(marked(m_Jogos_SzlaSzCB, m_Jog_NemEggyezikL, m_Jog_HibasSzamjegyL), row, 1);
    left->addWidget(requiredMark(), row, 2);
    ++row;
    left->addWidget(m_Jogos_SZEL, row++, 1);
    left->addWidget(m_Jogos_IBANL, row++, 1);
    // Only the field column takes spare width, and the empty last row takes spare height, so the
    // rows stay packed at the top.
    left->setColumnStretch(1, 1);
    left->setRowStretch(row, 1);

    // Right: amount, value date, document number, payment system, the old-layout panel.
    auto* right = new QGridLayout;
    right->setHorizontalSpacing(6);
    right->setVerticalSpacing(4);
    row = 0;
    auto* amountLabel = rightAligned(QStringLiteral("ÖSSZEG:"));
    setBold(amountLabel);
    right->addWidget(amountLabel, row, 0);
    {
        auto* box = new QWidget(this);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_OSSZEGE);
        auto* ft = makeLabel(QStringLiteral("Ft"), box);
        setBold(ft);
        layout->addWidget(ft);
        layout->addWidget(requiredMark());
        layout->addStretch(1);
        right->addWidget(box, row++, 1);
    }
    // The value date field keeps its own width instead of stretching across the column.
    right->addWidget(rightAligned(ValueDateLabel()), row, 0);
    right->addWidget(m_ErtekNapDE, row++, 1, Qt::AlignLeft);
    right->addWidget(rightAligned(QStringLiteral("Bizonylatszám:")), row, 0);
    right->addWidget(withButton(m_BizonylatSzCE, m_BizonylatSzCEButton, this), row++, 1,
                     Qt::AlignLeft);
    right->addWidget(rightAligned(QStringLiteral("Fizetési rendszer:")), row, 0);
    right->addWidget(m_FizRendszerE, row++, 1, Qt::AlignLeft);
    {
        // The old layout's fields, with the side each country code belongs to.
        auto* panel = new QGridLayout(m_OldPFNY2_Panel);
        panel->setContentsMargins(8, 6, 8, 6);
        panel->setHorizontalSpacing(6);
        panel->setVerticalSpacing(4);
        auto* payer = makeLabel(QStringLiteral("Megbízó"), m_OldPFNY2_Panel);
        auto* beneficiary = makeLabel(QStringLiteral("Jogosult"), m_OldPFNY2_Panel);
        setBold(payer);
        setBold(beneficiary);
        // The party headings span two columns, each above its own country-code label and field.
        panel->addWidget(payer, 0, 0, 1, 2);
        panel->addWidget(makeLabel(QStringLiteral("-országkódja:"), m_OldPFNY2_Panel), 1, 0);
        panel->addWidget(m_AtutOrszKCB, 1, 1, Qt::AlignLeft);
        panel->addWidget(beneficiary, 0, 2, 1, 2);
        panel->addWidget(makeLabel(QStringLiteral("-országkódja:"), m_OldPFNY2_Panel), 1, 2);
        panel->addWidget(m_JogosOrszKCB, 1, 3, Qt::AlignLeft);
        panel->addWidget(makeLabel(QStringLiteral("Jogcímkód:"), m_OldPFNY2_Panel), 2, 0);
        panel->addWidget(withButton(m_JogcKodE, m_JogcKodEButton, m_OldPFNY2_Panel), 2, 1,
                         Qt::AlignLeft);
        panel->addWidget(m_VIBERCB, 2, 2, 1, 2);
        panel->addWidget(
            makeLabel(QStringLiteral("- (kötőjel) leütésekor -> HU"), m_OldPFNY2_Panel, kGrey), 3,
            0, 1, 4);
        panel->setColumnStretch(3, 1);
    }
    // The panel spans both columns of the right-hand grid.
    right->addWidget(m_OldPFNY2_Panel, row++, 0, 1, 2);
    right->setRowStretch(row, 1);
    right->setColumnStretch(1, 1);

    // Below both: the remittance text.
    auto* remittance = new QGridLayout;
    remittance->setHorizontalSpacing(6);
    remittance->setVerticalSpacing(4);
    remittance->addWidget(m_KozlHIVSZCB, 0, 1);
    remittance->addWidget(rightAligned(QStringLiteral("Közlemény (hiv.számnak):")), 1, 0);
    remittance->addWidget(m_KozlemenyCB, 1, 1, Qt::AlignLeft);
    remittance->addWidget(rightAligned(QStringLiteral("Közlemény 2. sora:")), 2, 0);
    remittance->addWidget(m_Kozl2CB, 2, 1, Qt::AlignLeft);
    remittance->setColumnStretch(2, 1);

    // Bottom: form type, the footnote of the stars and the buttons.
    auto* typeLabel = makeLabel(QStringLiteral("Nyomtatvány &típusa:"), this);
    // The buddy lets the label's mnemonic move the focus to the form type combo.
    typeLabel->setBuddy(m_nyomtatvanyTipusCB);
    auto* footnote = makeLabel(QStringLiteral("* : Kötelezően megadandó mező"), this, kGreen);
    footnote->setObjectName(QStringLiteral("KotelezoLabel"));
    // The footnote joins the stars' list, so it shows and hides with them.
    m_requiredMarks.append(footnote);
    {
        QSizePolicy p = footnote->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        footnote->setSizePolicy(p);
    }
    // The last entry is the footnote and keeps its own name. The six stars (date, payer name,
    // payer account, beneficiary name, beneficiary account, amount) become KotelezoJel1 to
    // KotelezoJel6 in that order.
    for (int i = 0; i < m_requiredMarks.size() - 1; ++i)
        m_requiredMarks.at(i)->setObjectName(QStringLiteral("KotelezoJel%1").arg(i + 1));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(typeLabel);
    bottom->addWidget(m_nyomtatvanyTipusCB);
    bottom->addStretch(1);
    bottom->addWidget(m_OK);
    bottom->addWidget(m_Megsem);
    bottom->addWidget(m_Sugo);

    auto* top = new QHBoxLayout;
    // The left column gets three parts of the width and the right column two.
    top->addLayout(left, 3);
    top->addSpacing(12);
    top->addLayout(right, 2);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(6);
    root->addLayout(top);
    root->addWidget(separator);
    root->addLayout(remittance);
    root->addStretch(1);
    root->addWidget(footnote);
    root->addLayout(bottom);

    // A fixed dialog: the design size, or larger when the platform's font needs it.
    fixSizeAndCentre(*this, QSize(677, 440));
}

void TAdatBeForm::attachKeyRule(QWidget* widget, KeyRule rule)
{
    // The rule is looked up in eventFilter by the object that receives the key.
    m_keyRules.insert(widget, rule);
    widget->installEventFilter(this);
    // An editable combo box may hand its keys to its edit field first.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) {
        m_keyRules.insert(combo->lineEdit(), rule);
        combo->lineEdit()->installEventFilter(this);
    }
}

// Only key presses on widgets registered through attachKeyRule are judged. Pass lets the widget
// handle the key, Swallow drops it, MoveOn moves the focus along the tab order, and SetHungary
// fills both country codes with HU before moving on.
bool TAdatBeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto it = m_keyRules.constFind(watched);
        if (it != m_keyRules.cend()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            EntryKeyAction action = EntryKeyAction::Pass;
            switch (*it) {
            case KeyRule::Bevitel:
                action = BevitelKeyAction(key->key(), key->modifiers(), key->text());
                break;
            case KeyRule::SzamBevitel:
                action = SzamBevitelKeyAction(key->key(), key->modifiers(), key->text());
                break;
            case KeyRule::OrszKod:
                action = OrszKodKeyAction(key->key(), key->modifiers(), key->text());
                break;
            }
            switch (action) {
            case EntryKeyAction::Pass:
                break;
            case EntryKeyAction::Swallow:
                return true;
            case EntryKeyAction::MoveOn:
                moveToNextField();
                return true;
            case EntryKeyAction::SetHungary:
                setCountryCodesHungary();
                moveToNextField();
                return true;
            }
        }
    }
    // Every other event, and each key that was passed, goes on as usual.
    return QDialog::eventFilter(watched, event);
}

void TAdatBeForm::keyPressEvent(QKeyEvent* event)
{
    // No default and no cancel button: Esc does nothing, and Enter presses only the button that
    // has the focus, as everywhere on the desktop (in the fields it moves on before it gets here).
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only an enabled push button with the focus is clicked; on any other widget Enter is
        // simply consumed.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TAdatBeForm::moveToNextField()
{
    // Follows the tab order that buildControls set.
    focusNextPrevChild(true);
}

void TAdatBeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as restoring a minimised window, are spontaneous
    // and leave the fields as they are; only the dialog's own showing runs FormActivate.
    if (!event->spontaneous())
        FormActivate();
}

// ---- Opening

void TAdatBeForm::prepareNewOrder()
{
    // The form type from the settings is applied first, then the fields are emptied; FormActivate
    // uses SelectFirstPayer to pick the first payer once the dialog is up.
    setFormType(m_settings.NyomtTipus);
    SelectFirstPayer = true;
    PrepareNewOrder();
}

void TAdatBeForm::prepareReprint(const TOrderRecord& order)
{
    // No payer is selected here, because the reprinted order's own parties are written into the
    // fields.
    SelectFirstPayer = false;
    PrepareNewOrder();
    // A stored value date that is no whole date would stop the new order at OK.
    if (IsWholeDateOrEmpty(order.ErtekNap))
        m_ErtekNapDE->setText(order.ErtekNap);
    // setEditText leaves the current index at -1 after PrepareNewOrder, so no party counts as
    // chosen. FormActivate's account refresh then only redraws the labels and never sets the
    // mismatch marks.
    m_Atut_BankjaCB->setEditText(order.Atut_Bankja);
    m_Atut_NevCB->setEditText(order.Atut_Nev);
    m_Atut_SzlaSzCB->setEditText(order.Atut_SzlaSz);
    m_Jogos_nevCB->setEditText(order.Jogos_nev);
    m_Jogos_SzlaSzCB->setEditText(order.Jogos_SzlaSz);
    m_OSSZEGE->setText(order.OSSZEG);
    m_BizonylatSzCE->setText(order.BizonylatSz);
    m_KozlHIVSZCB->setChecked(order.KozlHIVSZ);
    m_KozlemenyCB->setEditText(order.Kozlemeny);
    m_Kozl2CB->setEditText(order.Kozl2);
    m_AtutOrszKCB->setEditText(order.AtutOrszK);
    m_JogosOrszKCB->setEditText(order.JogosOrszK);
    m_JogcKodE->setText(order.JogcKod);
    m_VIBERCB->setChecked(order.VIBER);
    m_SzemSzamE->setText(order.Atut_SzemSzam);
    m_FizRendszerE->setText(order.FizRendszer);
    // A stored type above 3 falls back to the settings' type; setFormType then maps any value
    // outside 0 to 3 to type 1.
    setFormType(order.AtutTipus <= 3 ? order.AtutTipus : m_settings.NyomtTipus);
}

void TAdatBeForm::setFormType(int type)
{
    // Example: type 7 selects item 1. setCurrentIndex emits no activated signal, so the change
    // handler is called directly below.
    m_nyomtatvanyTipusCB->setCurrentIndex(type >= 0 && type <= 3 ? type : 1);
    nyomtatvanyTipusCBChange();
}

int TAdatBeForm::formType() const
{
    return m_nyomtatvanyTipusCB->currentIndex();
}

void TAdatBeForm::PrepareNewOrder()
{
    // Empties every edit text before the lists are cleared and refilled.
    for (QComboBox* c :
         {m_Atut_BankjaCB, m_Atut_NevCB, static_cast<QComboBox*>(m_Atut_SzlaSzCB), m_Jogos_nevCB,
          static_cast<QComboBox*>(m_Jogos_SzlaSzCB), m_KozlemenyCB, m_Kozl2CB})
        c->setEditText(QString());
    for (QLineEdit* e : {m_OSSZEGE, m_BizonylatSzCE, m_SzemSzamE, m_FizRendszerE})
        e->clear();
    m_ErtekNapDE->clear();
    m_KozlHIVSZCB->setChecked(false);

    const QList<QComboBox*> lists = {m_Atut_NevCB,     m_Atut_SzlaSzCB, m_Jogos_nevCB,
                                     m_Jogos_SzlaSzCB, m_KozlemenyCB,   m_Kozl2CB,
                                     m_Atut_BankjaCB,  m_AtutOrszKCB,   m_JogosOrszKCB};
    // All nine combos lose their items before being refilled, so items from an earlier opening
    // never remain.
    for (QComboBox* c : lists)
        c->clear();

    QStringList banks;
    // The bank list is filled only when its file was read; the separator then follows the banks.
    if (ReadListFile(m_paths.BankList, &banks)) {
        banks.append(BankListSeparator());
        m_Atut_BankjaCB->addItems(banks);
    }
    QStringList countries;
    ReadListFile(m_paths.CountryList, &countries); // a missing list leaves both lists empty
    m_AtutOrszKCB->addItems(countries);
    m_JogosOrszKCB->addItems(countries);

    m_felekRecIDs = {};
    TPartyLists parties;
    ReadPartyLists(m_dm.Felek_MTable, &parties); // the lists hold what could be read
    m_Atut_NevCB->addItems(parties.PayerNames);
    m_Atut_SzlaSzCB->addItems(parties.PayerAccounts);
    m_Jogos_nevCB->addItems(parties.BeneficiaryNames);
    m_Jogos_SzlaSzCB->addItems(parties.BeneficiaryAccounts);
    m_KozlemenyCB->addItems(parties.RemittanceLines1);
    m_Kozl2CB->addItems(parties.RemittanceLines2);
    // Index i of each ID list belongs to item i of the payer name, beneficiary name and first
    // remittance line combos; selectedPartyID picks one of these lists by number 0, 1 or 2.
    m_felekRecIDs = {parties.PayerIDs, parties.BeneficiaryIDs, parties.RemittanceIDs};

    // Filling a combo box selects its first item; nothing is chosen until the user chooses.
    for (QComboBox* c : lists) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }

    // Decided by the settings' form type, not by the form type combo, which prepareReprint may set
    // differently afterwards.
    if (IsOldFormType(m_settings.NyomtTipus)) {
        // Selects "HU" where the list holds it; the legal-title code and VIBER carry over.
        for (QComboBox* c : {m_AtutOrszKCB, m_JogosOrszKCB}) {
            // Only an exact, case-sensitive "HU" item is selected; without one, the codes stay as
            // they were cleared above.
            const int hu =
                c->findText(QStringLiteral("HU"), Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (hu >= 0)
                c->setCurrentIndex(hu);
        }
    } else {
        m_AtutOrszKCB->setEditText(QString());
        m_JogosOrszKCB->setEditText(QString());
        m_JogcKodE->clear();
        m_VIBERCB->setChecked(false);
    }

    if (m_settings.AutoMegbKeltKitolt)
        m_MegbizKeltDE->setText(Dates::today());
    else
        m_MegbizKeltDE->clear();

    // The settings may have changed since the constructor, so the stars are shown or hidden again
    // on each preparation.
    showRequiredMarks(m_settings.KotelezoTest);
}

void TAdatBeForm::showRequiredMarks(bool on)
{
    for (QLabel* l : std::as_const(m_requiredMarks))
        l->setVisible(on);
}

// Runs each time the dialog is shown by the program. It hides the mismatch marks, applies the
// drop-down and lock settings, and releases a document number taken earlier. It then puts the
// focus on the order date, picks the first payer once, and refreshes both account displays.
void TAdatBeForm::FormActivate()
{
    m_Megb_NemEggyezikL->hide();
    m_Jog_NemEggyezikL->hide();

    m_Atut_SzlaSzCB->setDropDownEnabled(m_settings.SzlaszamLenyiloval);
    m_Jogos_SzlaSzCB->setDropDownEnabled(m_settings.SzlaszamLenyiloval);

    // BizonylatSzCEButtonClick may have raised the field's maximum length and disabled it; a new
    // showing starts with neither the number nor those changes.
    m_dm.CounterNumberTaken = false;
    m_BizonylatSzCE->setMaxLength(6);
    m_BizonylatSzCE->setEnabled(true);
    m_BizonylatSzCEButton->setEnabled(true);

    m_MegbizKeltDE->setFocus();
    if (SelectFirstPayer) {
        if (m_Atut_NevCB->count() > 0) {
            m_Atut_NevCB->setCurrentIndex(0);
            // setCurrentIndex emits no activated signal, so the look-up is run directly.
            Atut_NevCBChange();
        }
        // Cleared so that a later showing of the same preparation keeps the user's payer.
        SelectFirstPayer = false;
    }

    // setEditText in code runs no handler, so the displays are brought in line with whatever text
    // the fields now hold.
    Atut_SzlaSzCBChange();
    Jogos_SzlaSzCBChange();

    // The lock is applied after the refresh, so a locked field still shows correct labels.
    m_Atut_SzlaSzCB->setEnabled(!m_settings.SzlaszamChgLock);
    m_Jogos_SzlaSzCB->setEnabled(!m_settings.SzlaszamChgLock);
}

// ---- Form type

void TAdatBeForm::nyomtatvanyTipusCBChange()
{
    // The index is the form type 0 to 3; IsOldFormType decides whether the old-layout panel
    // applies.
    const int type = m_nyomtatvanyTipusCB->currentIndex();
    const bool old = IsOldFormType(type);
    m_OldPFNY2_Panel->setVisible(old);
    m_FizRendszerE->setEnabled(!old);
    m_SzemSzamE->setEnabled(!old);
    // The optional callback is told every change of type, including the ones made through
    // setFormType.
    if (m_applyFormType)
        m_applyFormType(type);
    // A layout without the panel keeps no country codes, legal-title code or VIBER mark.
    if (!old) {
        m_AtutOrszKCB->setEditText(QString());
        m_JogosOrszKCB->setEditText(QString());
        m_JogcKodE->clear();
        m_VIBERCB->setChecked(false);
    }
}

// ---- Party look-up

bool TAdatBeForm::selectedPartyID(QComboBox* nameCombo, int list, int* id) const
{
    // The current index is -1 once the user has typed into the field, and then no party is found.
    const int index = nameCombo->currentIndex();
    const QStringList& ids = m_felekRecIDs.at(list);
    // An index past the ID list, such as an item the party table could not supply an ID for, also
    // finds no party.
    if (index < 0 || index >= ids.size())
        return false;
    bool ok = false;
    *id = ids.at(index).toInt(&ok);
    return ok;
}

void TAdatBeForm::Atut_NevCBChange()
{
    int id = 0;
    if (!selectedPartyID(m_Atut_NevCB, 0, &id))
        return;
    TPartyData party;
    if (!GetPartyByID(m_dm.Felek_MTable, id, &party))
        return;
    // The mark stays shown until FormActivate hides it at the next showing.
    if (nameDiffers(party.Nev, m_Atut_NevCB)) {
        m_desktop.beep();
        m_Megb_NemEggyezikL->show();
    }
    m_Atut_BankjaCB->setEditText(party.Bankja);
    // setEditText emits no textEdited, so the account display is refreshed directly after filling
    // it.
    m_Atut_SzlaSzCB->setEditText(party.SzlaSzam);
    m_SzemSzamE->setText(party.SzemSzam);
    Atut_SzlaSzCBChange();
    // A stored tax number becomes the remittance text and marks it as holding a reference number;
    // otherwise both are cleared.
    if (!party.Adoszam.isEmpty()) {
        m_KozlemenyCB->setEditText(QStringLiteral("Adószám: ") + party.Adoszam);
        m_KozlHIVSZCB->setChecked(true);
    } else {
        m_KozlemenyCB->setEditText(QString());
        m_KozlHIVSZCB->setChecked(false);
    }
    // Moving on to the beneficiary happens unless the settings turn it off.
    if (!m_settings.AutoUgrasTiltva)
        m_Jogos_nevCB->setFocus();
}

void TAdatBeForm::Jogos_nevCBChange()
{
    int id = 0;
    if (!selectedPartyID(m_Jogos_nevCB, 1, &id))
        return;
    TPartyData party;
    // A record that cannot be read leaves the account as it was, but the focus still moves on
    // below.
    if (GetPartyByID(m_dm.Felek_MTable, id, &party)) {
        if (nameDiffers(party.Nev, m_Jogos_nevCB)) {
            m_desktop.beep();
            m_Jog_NemEggyezikL->show();
        }
        m_Jogos_SzlaSzCB->setEditText(party.SzlaSzam);
        Jogos_SzlaSzCBChange();
    }
    // Only a beneficiary chosen from the list moves on: a name being typed stays where it is.
    if (!m_settings.AutoUgrasTiltva)
        m_OSSZEGE->setFocus();
}

void TAdatBeForm::accountChanged(const Side& side)
{
    // The field is cleaned and its labels redrawn on every call, whether or not a party is chosen.
    const QString clean = showAccount(side.account->lineEdit(), side.labels);

    int id = 0;
    // With no party chosen on this side, or its record unreadable, the mismatch mark is left as it
    // was.
    if (!selectedPartyID(side.name, side.list, &id))
        return;
    TPartyData party;
    if (!GetPartyByID(m_dm.Felek_MTable, id, &party))
        return;
    if (nameDiffers(party.Nev, side.name))
        m_desktop.beep();
    // The mark shows whenever the cleaned text differs from the stored account, character for
    // character.
    side.mark->setVisible(clean != party.SzlaSzam);
}

void TAdatBeForm::Atut_SzlaSzCBChange()
{
    // Payer side: its labels, its mismatch mark and ID list 0.
    accountChanged({m_Atut_NevCB,
                    m_Atut_SzlaSzCB,
                    {m_Atut_SzEL, m_Megb_HibasSzamjegyL, m_Atut_IBANL},
                    m_Megb_NemEggyezikL,
                    0});
}

void TAdatBeForm::Jogos_SzlaSzCBChange()
{
    // Beneficiary side: its labels, its mismatch mark and ID list 1.
    accountChanged({m_Jogos_nevCB,
                    m_Jogos_SzlaSzCB,
                    {m_Jogos_SZEL, m_Jog_HibasSzamjegyL, m_Jogos_IBANL},
                    m_Jog_NemEggyezikL,
                    1});
}

void TAdatBeForm::Atut_SzlaSzCBSelect()
{
    Atut_SzlaSzCBChange();
}

void TAdatBeForm::Jogos_SzlaSzCBSelect()
{
    Jogos_SzlaSzCBChange();
}

void TAdatBeForm::KozlemenyCBClick()
{
    int id = 0;
    // Uses ID list 2, parallel to the first remittance line's items.
    if (!selectedPartyID(m_KozlemenyCB, 2, &id))
        return;
    TPartyData party;
    if (GetPartyByID(m_dm.Felek_MTable, id, &party))
        m_Kozl2CB->setEditText(party.Bankja);
}

void TAdatBeForm::setCountryCodesHungary()
{
    // Both codes are set together, whichever country field had the key.
    m_AtutOrszKCB->setEditText(QStringLiteral("HU"));
    m_JogosOrszKCB->setEditText(QStringLiteral("HU"));
}

// ---- Buttons

void TAdatBeForm::BizonylatSzCEButtonClick()
{
    // The widening to qint64 keeps the +1 from overflowing the setting's type. Example: a last
    // number of 999999 gives "1000000".
    const QString next = QString::number(qint64(m_settings.UtolsoBizSzam) + 1);
    // The number is only shown; the counter gives the stored number when the order is saved.
    m_BizonylatSzCE->setMaxLength(qMax(6, int(next.size())));
    m_BizonylatSzCE->setText(next);
    m_BizonylatSzCE->setEnabled(false);
    m_BizonylatSzCEButton->setEnabled(false);
    // The disabled field and the flag together mark the number as taken from the counter; done
    // clears the flag again when the dialog is not accepted.
    m_dm.CounterNumberTaken = true;
}

void TAdatBeForm::JogcKodEButtonClick()
{
    // The field changes only when the picker was accepted with a code selected.
    if (m_dialogs.exec(*m_picker) == QDialog::Accepted && m_picker->hasSelectedCode())
        m_JogcKodE->setText(m_picker->selectedCode());
}

void TAdatBeForm::SugoClick()
{
    m_desktop.showHelpTopic(QStringLiteral("ujmegbizas.html"));
}

void TAdatBeForm::MegsemClick()
{
    reject();
}

void TAdatBeForm::done(int result)
{
    // A number taken from the counter for an order that is not stored is not handed out, so
    // a later store that was not opened here cannot consume the mark.
    if (result != QDialog::Accepted)
        m_dm.CounterNumberTaken = false;
    // The order matters: the flag is cleared before the base class ends the dialog.
    QDialog::done(result);
}

void TAdatBeForm::OKClick()
{
    // Text is written back only when trimming changed it, so an untouched field keeps its cursor.
    const auto trimCombo = [](QComboBox* c) {
        const QString t = TrimEntryText(c->currentText());
        if (t != c->currentText())
            c->setEditText(t);
        return t;
    };
    const auto trimEdit = [](QLineEdit* e) {
        const QString t = TrimEntryText(e->text());
        if (t != e->text())
            e->setText(t);
        return t;
    };
    OrderEntryTexts texts;
    texts.Atut_Nev = trimCombo(m_Atut_NevCB);
    texts.Atut_SzlaSz = trimCombo(m_Atut_SzlaSzCB);
    // Fields that are not checked are still trimmed, so readInto stores them trimmed.
    trimCombo(m_Atut_BankjaCB);
    texts.Jogos_nev = trimCombo(m_Jogos_nevCB);
    texts.Jogos_SzlaSz = trimCombo(m_Jogos_SzlaSzCB);
    texts.OSSZEG = trimEdit(m_OSSZEGE);
    texts.BizonylatSz = trimEdit(m_BizonylatSzCE);
    trimCombo(m_KozlemenyCB);
    trimEdit(m_SzemSzamE);
    trimEdit(m_FizRendszerE);
    // The dates are passed untrimmed; CheckOrderEntry judges them as typed.
    texts.MegbizKelt = m_MegbizKeltDE->text();
    texts.ErtekNap = m_ErtekNapDE->text();

    // KotelezoTest decides whether the fields marked with stars are checked for being filled in.
    const OrderEntryCheck check = CheckOrderEntry(texts, m_settings.KotelezoTest);
    if (check != OrderEntryCheck::Ok) {
        // The dialog stays open after the message, so the user can correct the entry.
        m_messages.show(QStringLiteral("Hiba"), OrderEntryCheckMessage(check), Messages::Icon::None,
                        Messages::Ok);
        // A date is mended where it was typed.
        if (check == OrderEntryCheck::OrderDateNotWhole)
            m_MegbizKeltDE->setFocus();
        else if (check == OrderEntryCheck::ValueDateNotWhole)
            m_ErtekNapDE->setFocus();
        return;
    }
    // Accepting ends in done with Accepted, which keeps the counter flag set.
    accept();
}

// ---- Reading after OK

void TAdatBeForm::readInto(TOrderRecord& order) const
{
    // Each text is cut to its record field's capacity, looked up by the field's name.
    order.MegbizKelt = cutToField(m_MegbizKeltDE->text(), "MegbizKelt");
    order.ErtekNap = cutToField(m_ErtekNapDE->text(), "ErtekNap");
    order.Atut_Bankja = cutToField(m_Atut_BankjaCB->currentText(), "Atut_Bankja");
    order.Atut_Nev = cutToField(m_Atut_NevCB->currentText(), "Atut_Nev");
    order.Atut_SzlaSz = cutToField(m_Atut_SzlaSzCB->currentText(), "Atut_SzlaSz");
    order.Atut_SzemSzam = cutToField(m_SzemSzamE->text(), "Atut_SzemSzam");
    order.Jogos_nev = cutToField(m_Jogos_nevCB->currentText(), "Jogos_nev");
    order.Jogos_SzlaSz = cutToField(m_Jogos_SzlaSzCB->currentText(), "Jogos_SzlaSz");
    order.OSSZEG = cutToField(m_OSSZEGE->text(), "OSSZEG");
    order.BizonylatSz = cutToField(m_BizonylatSzCE->text(), "BizonylatSz");
    order.KozlHIVSZ = m_KozlHIVSZCB->isChecked();
    order.Kozlemeny = cutToField(m_KozlemenyCB->currentText(), "Kozlemeny");
    order.Kozl2 = cutToField(m_Kozl2CB->currentText(), "Kozl2");
    // With nothing selected the index is -1, which is stored as type 0; the bound keeps the result
    // within the quint8 record field's 0 to 3.
    order.AtutTipus = quint8(qBound(0, m_nyomtatvanyTipusCB->currentIndex(), 3));
    order.AtutOrszK = cutToField(m_AtutOrszKCB->currentText(), "AtutOrszK");
    order.JogosOrszK = cutToField(m_JogosOrszKCB->currentText(), "JogosOrszK");
    order.JogcKod = cutToField(m_JogcKodE->text(), "JogcKod");
    order.VIBER = m_VIBERCB->isChecked();
    order.FizRendszer = cutToField(m_FizRendszerE->text(), "FizRendszer");
}
