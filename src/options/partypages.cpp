/*
 * Builds the payer, beneficiary and remittance-text pages, each a heading over a QTreeWidget with
 * New, Modify, Delete and Sort buttons, and keeps every edit in those lists until applyTo() writes
 * them back. load() fills the lists from the party table by RecTipus. The buttons and
 * double-clicks run the handlers, which open the shared party editor or remittance editor through
 * the DialogRunner and copy the accepted values into list lines. Remittance texts use the table's
 * Nev and Bankja fields for their first and second line. The constructor builds the lists before
 * it connects their signals, because the connections need the lists to exist.
 */
#include "options/partypages.h"

#include "entry/kozlemegadform.h"
#include "options/alapadatbeform.h"
#include "options/partyrules.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "store/fielddef.h"
#include "store/table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Columns of the payer list; the beneficiary list has the name and the account number.
enum PayerColumn { ColNev, ColBankja, ColSzlaSzam, ColAdoszam, ColSzemSzam };

// One column of a list: its caption as UTF-8, its width in pixels and, for a column of numbers,
// the count of digits that must fit.
struct Column {
    const char* caption;
    int width;      // the design width
    int digits = 0; // a column of numbers is never narrower than this many digits
};

// Makes a read-only list that selects one whole row at a time, with fixed columns, and sizes it so
// every column shows; the given parent owns it.
QTreeWidget* makeList(const QString& objectName, std::initializer_list<Column> columns,
                      QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    list->setMouseTracking(true);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    QStringList captions;
    for (const Column& c : columns)
        captions.append(QString::fromUtf8(c.caption));
    list->setHeaderLabels(captions);
    int width = 0;
    // i counts the columns in the order given, which is also the order of the captions.
    int i = 0;
    // The gap the style leaves on each side of an item's text, and a pixel of slack for each.
    const int padding =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 2);
    for (const Column& c : columns) {
        // Example: with digits 24, a zero 8 pixels wide and a padding of 6, the column needs 24 ×
        // 8 + 6 = 198 pixels, more than the design 170, so it gets 198.
        const int digitsWidth =
            list->fontMetrics().horizontalAdvance(QString(c.digits, QLatin1Char('0'))) + padding;
        // A column without digits keeps its design width whatever the font.
        const int w = c.digits > 0 ? qMax(c.width, digitsWidth) : c.width;
        list->setColumnWidth(i++, w);
        width += w;
    }
    // Every column in sight without scrolling sideways.
    list->setMinimumWidth(width + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
    return list;
}

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

// A page: its heading, its list and a row of buttons under it, the sort button apart.
QWidget* makePage(const QString& heading, QTreeWidget*& list,
                  const std::function<QTreeWidget*(QWidget*)>& createList,
                  const QList<QPushButton*>& editButtons, QPushButton* sortButton, QWidget* page)
{
    // The list is stored through the reference before makePage returns, so the caller's member is
    // valid afterwards and can be connected.
    list = createList(page);
    auto* buttons = new QHBoxLayout;
    // Buttons made without a parent are adopted by the page here, so deleting the page also
    // deletes them.
    for (QPushButton* b : editButtons) {
        b->setParent(page);
        buttons->addWidget(b);
    }
    // The stretch pushes the sort button to the right edge, apart from the editing buttons.
    buttons->addStretch(1);
    sortButton->setParent(page);
    buttons->addWidget(sortButton);
    // The layout and the heading label belong to the page.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(heading, page));
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return page;
}

// The lists allow only one selected line, so the first selected item is that line; the result is
// null when nothing is selected.
QTreeWidgetItem* selectedLine(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Takes every line out, orders the lines by first-column text and puts them back; the stable sort
// keeps lines with equal first columns in their previous order.
void sortByFirstColumn(QTreeWidget* list)
{
    QList<QTreeWidgetItem*> items = list->invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(),
                     [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return HungarianLess(a->text(0), b->text(0));
                     });
    list->addTopLevelItems(items);
}

} // namespace

// Builds the three pages and connects their buttons; the party and remittance editors are made
// once here and reused by every New and Modify.
TPartyPages::TPartyPages(Messages& messages, DialogRunner& dialogs, const Paths& paths,
                         QWidget* parent)
    : QObject(parent), m_messages(messages), m_dialogs(dialogs),
      m_partyEditor(std::make_unique<TAlapadatbeForm>(paths.BankList, messages, parent)),
      m_remittanceEditor(std::make_unique<TKozlemegadForm>(parent))
{
    // ---- Page 2: payers.
    auto* atutUj =
        makeButton(QStringLiteral("Atut_Uj"), QStringLiteral("Új megbízó felvétele"), nullptr);
    auto* button4 =
        makeButton(QStringLiteral("Button4"), QStringLiteral("Adatok módosítása"), nullptr);
    auto* button5 = makeButton(QStringLiteral("Button5"), QStringLiteral("Törlés"), nullptr);
    auto* atutRendez =
        makeButton(QStringLiteral("AtutRendezBtn"), QStringLiteral("Rendezés"), nullptr);
    // Each page widget starts without a parent, so until a page control takes it, the destructor
    // is its owner.
    m_payerPage = makePage(
        QStringLiteral("A fizető fél (megbízó) alapadatai:"), m_AtutalokLV,
        [](QWidget* page) {
            return makeList(QStringLiteral("AtutalokLV"),
                            {{"Név", 200},
                             {"Bankja", 110},
                             {"Számlaszám", 170, 24},
                             {"Adószám", 95, 15},
                             {"Szem.Szám", 90, 15}},
                            page);
        },
        {atutUj, button4, button5}, atutRendez, new QWidget);
    m_payerPage->setObjectName(QStringLiteral("AtutalokPage"));

    // ---- Page 3: beneficiaries.
    auto* button6 =
        makeButton(QStringLiteral("Button6"), QStringLiteral("Új jogosult felvétele"), nullptr);
    auto* button7 =
        makeButton(QStringLiteral("Button7"), QStringLiteral("Adatok módosítása"), nullptr);
    auto* button8 = makeButton(QStringLiteral("Button8"), QStringLiteral("Törlés"), nullptr);
    auto* button18 = makeButton(QStringLiteral("Button18"), QStringLiteral("Rendezés"), nullptr);
    m_beneficiaryPage = makePage(
        QStringLiteral("A kedvezményezett fél (jogosult) alapadatai:"), m_JogosultakLV,
        [](QWidget* page) {
            return makeList(QStringLiteral("JogosultakLV"), {{"Név", 400}, {"Számlaszám", 265, 24}},
                            page);
        },
        {button6, button7, button8}, button18, new QWidget);
    m_beneficiaryPage->setObjectName(QStringLiteral("JogosultakPage"));

    // ---- Page 4: remittance texts.
    auto* kozlUj =
        makeButton(QStringLiteral("KozlemenyUjBTN"), QStringLiteral("Új közlemény"), nullptr);
    auto* kozlMod = makeButton(QStringLiteral("KozlemenyModBTN"),
                               QStringLiteral("Közlemény módosítás"), nullptr);
    auto* kozlTor =
        makeButton(QStringLiteral("KozlemenyTorBTN"), QStringLiteral("Törlés"), nullptr);
    auto* button19 = makeButton(QStringLiteral("Button19"), QStringLiteral("Rendezés"), nullptr);
    m_remittancePage = makePage(
        QStringLiteral("A közlemények melyek választhatóak az új megbízás készítésekor:"),
        m_KozlemenyLV,
        [](QWidget* page) {
            return makeList(QStringLiteral("KozlemenyLV"),
                            {{"Közlemény 1. sora", 330}, {"Közlemény 2. sora", 330}}, page);
        },
        {kozlUj, kozlMod, kozlTor}, button19, new QWidget);
    m_remittancePage->setObjectName(QStringLiteral("KozlemenyekPage"));

    // The payer and beneficiary buttons share handlers and differ only by the page index; the sort
    // and remittance buttons pass their tag.
    connect(atutUj, &QPushButton::clicked, this, [this] { Atut_UjClick(PayerPage); });
    connect(button6, &QPushButton::clicked, this, [this] { Atut_UjClick(BeneficiaryPage); });
    connect(button4, &QPushButton::clicked, this, [this] { Button4Click(PayerPage); });
    connect(button7, &QPushButton::clicked, this, [this] { Button4Click(BeneficiaryPage); });
    connect(button5, &QPushButton::clicked, this, [this] { Button5Click(PayerPage); });
    connect(button8, &QPushButton::clicked, this, [this] { Button5Click(BeneficiaryPage); });
    connect(atutRendez, &QPushButton::clicked, this, [this] { AtutRendezBtnClick(1); });
    connect(button18, &QPushButton::clicked, this, [this] { AtutRendezBtnClick(2); });
    connect(button19, &QPushButton::clicked, this, [this] { AtutRendezBtnClick(3); });
    connect(kozlUj, &QPushButton::clicked, this, [this] { KozlemenyBTNClick(1); });
    connect(kozlMod, &QPushButton::clicked, this, [this] { KozlemenyBTNClick(2); });
    connect(kozlTor, &QPushButton::clicked, this, [this] { KozlemenyBTNClick(3); });
    // A double-click on a line does what Modify does for that list.
    connect(m_AtutalokLV, &QTreeWidget::itemDoubleClicked, this,
            [this] { Button4Click(PayerPage); });
    connect(m_JogosultakLV, &QTreeWidget::itemDoubleClicked, this,
            [this] { Button4Click(BeneficiaryPage); });
    connect(m_KozlemenyLV, &QTreeWidget::itemDoubleClicked, this, [this] { KozlemenyBTNClick(2); });
}

TPartyPages::~TPartyPages()
{
    // Pages the dialog never took into its page control are ours.
    for (const QPointer<QWidget>& page : {m_payerPage, m_beneficiaryPage, m_remittancePage}) {
        // A null QPointer means the page was already deleted elsewhere, and a page with a parent
        // is deleted by that parent, so only live pages without a parent are deleted here.
        if (page && !page->parent())
            delete page.data();
    }
}

// Any index other than the two party pages gives null, and the handlers then do nothing.
QTreeWidget* TPartyPages::listOf(int page) const
{
    switch (page) {
    case PayerPage:
        return m_AtutalokLV;
    case BeneficiaryPage:
        return m_JogosultakLV;
    default:
        return nullptr;
    }
}

void TPartyPages::load(MemTable& parties)
{
    for (QTreeWidget* list : {m_AtutalokLV, m_JogosultakLV, m_KozlemenyLV})
        list->clear();
    // The field indexes are looked up once, not for every row.
    const int fRecTipus = parties.fieldIndex(QStringLiteral("RecTipus"));
    const int fNev = parties.fieldIndex(QStringLiteral("Nev"));
    const int fSzlaSzam = parties.fieldIndex(QStringLiteral("SzlaSzam"));
    const int fBankja = parties.fieldIndex(QStringLiteral("Bankja"));
    const int fAdoszam = parties.fieldIndex(QStringLiteral("Adoszam"));
    const int fSzemSzam = parties.fieldIndex(QStringLiteral("SzemSzam"));
    // A null value, or a field the table lacks, reads as empty text.
    const auto text = [&parties](int row, int field) {
        return parties.valueAt(row, field).toString();
    };
    const int rows = parties.recordCount();
    for (int row = 0; row < rows; ++row) {
        // Rows with any other RecTipus value are skipped; within each list, the rows keep the
        // table's order.
        switch (parties.valueAt(row, fRecTipus).toInt()) {
        case 1:
            new QTreeWidgetItem(m_AtutalokLV,
                                {text(row, fNev), text(row, fBankja), text(row, fSzlaSzam),
                                 text(row, fAdoszam), text(row, fSzemSzam)});
            break;
        case 2:
            new QTreeWidgetItem(m_JogosultakLV, {text(row, fNev), text(row, fSzlaSzam)});
            break;
        case 3:
            // A remittance text's first line is stored in Nev and its second line in Bankja.
            new QTreeWidgetItem(m_KozlemenyLV, {text(row, fNev), text(row, fBankja)});
            break;
        default:
            break;
        }
    }
}

bool TPartyPages::applyTo(MemTable& parties, QString* errorText)
{
    using Values = QList<std::pair<QLatin1String, QString>>;
    // Appends one row with kind as its RecTipus and the given texts; the && stops at the first
    // setter that fails, and the unposted row is then cancelled so that no half-filled record is
    // posted.
    const auto append = [&parties](int kind, const Values& values) {
        if (!parties.append())
            return false;
        bool ok = parties.setInteger(QStringLiteral("RecTipus"), kind);
        for (const auto& [field, value] : values)
            ok = ok && parties.setText(field, value);
        if (!ok) {
            parties.cancel();
            return false;
        }
        return parties.post();
    };
    // Copies the table's error text only when the caller passed somewhere to put it.
    const auto fail = [&parties, errorText] {
        if (errorText)
            *errorText = parties.errorString();
        return false;
    };

    // The table is emptied before anything is written; if emptying fails, nothing else is tried.
    if (!parties.emptyTable())
        return fail();
    parties.resetAutoInc();
    // Rows written before a later failure stay posted; applyTo returns false at the first refused
    // row and does not remove them.
    for (int i = 0; i < m_AtutalokLV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = m_AtutalokLV->topLevelItem(i);
        if (!append(1, {{QLatin1String("Nev"), line->text(ColNev)},
                        {QLatin1String("Bankja"), line->text(ColBankja)},
                        {QLatin1String("SzlaSzam"), line->text(ColSzlaSzam)},
                        {QLatin1String("Adoszam"), line->text(ColAdoszam)},
                        {QLatin1String("SzemSzam"), line->text(ColSzemSzam)}}))
            return fail();
    }
    for (int i = 0; i < m_JogosultakLV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = m_JogosultakLV->topLevelItem(i);
        if (!append(2, {{QLatin1String("Nev"), line->text(0)},
                        {QLatin1String("SzlaSzam"), line->text(1)}}))
            return fail();
    }
    // Only the remittance texts are cut to their stored widths, and only here when they are
    // written; the list keeps whatever the editor returned.
    for (int i = 0; i < m_KozlemenyLV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = m_KozlemenyLV->topLevelItem(i);
        if (!append(3,
                    {{QLatin1String("Nev"), cutTo(line->text(0), RemittanceFirstLineLength)},
                     {QLatin1String("Bankja"), cutTo(line->text(1), RemittanceSecondLineLength)}}))
            return fail();
    }
    return true;
}

// Opens the party editor blank and, on OK, appends a new line at the end of the page's list;
// cancelling changes nothing.
void TPartyPages::Atut_UjClick(int page)
{
    QTreeWidget* list = listOf(page);
    if (!list)
        return;
    m_partyEditor->setEntry({});
    // The bank panel is shown only on the payer page, because beneficiary lines have no bank
    // column.
    m_partyEditor->setBankPanelVisible(page == PayerPage);
    if (m_dialogs.exec(*m_partyEditor) != QDialog::Accepted)
        return;
    const TPartyEntry e = m_partyEditor->entry();
    // A beneficiary line keeps only the name and the account number from the entry.
    if (page == PayerPage)
        new QTreeWidgetItem(list, {e.Nev, e.Bankja, e.SzlaSzam, e.Adoszam, e.SzemSzam});
    else
        new QTreeWidgetItem(list, {e.Nev, e.SzlaSzam});
}

// Loads the selected line into the party editor and, on OK, writes the edited values back into the
// same line; cancelling leaves the line as it was.
void TPartyPages::Button4Click(int page)
{
    QTreeWidget* list = listOf(page);
    if (!list)
        return;
    QTreeWidgetItem* line = selectedLine(list);
    if (!line) {
        m_messages.show(
            QStringLiteral("Figyelem"),
            QStringLiteral("Jelenleg nincs kiválasztott elem melyet módosítani lehetne!"),
            Messages::Icon::Warning, Messages::Ok);
        return;
    }
    const bool payer = page == PayerPage;
    if (payer)
        m_partyEditor->setEntry({line->text(ColNev), line->text(ColBankja), line->text(ColSzlaSzam),
                                 line->text(ColAdoszam), line->text(ColSzemSzam)});
    else
        m_partyEditor->setEntry({line->text(0), {}, line->text(1), {}, {}});
    m_partyEditor->setBankPanelVisible(payer);
    if (m_dialogs.exec(*m_partyEditor) != QDialog::Accepted)
        return;
    const TPartyEntry e = m_partyEditor->entry();
    if (payer) {
        const QStringList texts = {e.Nev, e.Bankja, e.SzlaSzam, e.Adoszam, e.SzemSzam};
        // The entry's parts are listed in the payer columns' order, so column c takes texts[c].
        for (int c = 0; c < texts.size(); ++c)
            line->setText(c, texts.at(c));
    } else {
        line->setText(0, e.Nev);
        line->setText(1, e.SzlaSzam);
    }
}

// Removes the selected line after a Yes; No is the default answer, so Enter keeps the line.
void TPartyPages::Button5Click(int page)
{
    QTreeWidget* list = listOf(page);
    if (!list)
        return;
    QTreeWidgetItem* line = selectedLine(list);
    if (!line) {
        m_messages.show(QStringLiteral("Figyelem"),
                        QStringLiteral("Jelenleg nincs kiválasztott , törlendő elem!"),
                        Messages::Icon::Warning, Messages::Ok);
        return;
    }
    if (m_messages.show(QStringLiteral("Törlés megerősítése"),
                        QStringLiteral("Valóban törölni szeretné a kijelölt mezőt?"),
                        Messages::Icon::Question, Messages::Yes | Messages::No,
                        Messages::No) == Messages::Yes)
        delete line;
}

// A tag outside 1 to 3 does nothing.
void TPartyPages::AtutRendezBtnClick(int tag)
{
    switch (tag) {
    case 1:
        sortByFirstColumn(m_AtutalokLV);
        break;
    case 2:
        sortByFirstColumn(m_JogosultakLV);
        break;
    case 3:
        sortByFirstColumn(m_KozlemenyLV);
        break;
    default:
        break;
    }
}

// The selection is read once, before the switch; only Modify and Delete use it.
void TPartyPages::KozlemenyBTNClick(int tag)
{
    QTreeWidgetItem* line = selectedLine(m_KozlemenyLV);
    switch (tag) {
    // A new text is appended at the end of the list, not in sorted order.
    case 1:
        m_remittanceEditor->setLines(QString(), QString());
        if (m_dialogs.exec(*m_remittanceEditor) == QDialog::Accepted)
            new QTreeWidgetItem(
                m_KozlemenyLV, {m_remittanceEditor->firstLine(), m_remittanceEditor->secondLine()});
        break;
    case 2:
        // With nothing selected, Modify returns without a message, unlike Modify on the party
        // pages, which warns.
        if (!line)
            return;
        m_remittanceEditor->setLines(line->text(0), line->text(1));
        if (m_dialogs.exec(*m_remittanceEditor) == QDialog::Accepted) {
            line->setText(0, m_remittanceEditor->firstLine());
            line->setText(1, m_remittanceEditor->secondLine());
        }
        break;
    case 3:
        // Nothing selected: nothing to remove, so nothing is asked.
        if (line && m_messages.askYesNo(QStringLiteral("Sor törlése"),
                                        QStringLiteral("Valóban törli a kijelölt sort?")))
            delete line;
        break;
    default:
        break;
    }
}
