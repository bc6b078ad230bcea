/*
 * Builds the modal browse window over the order table: a filter row, a quick search field, a list
 * page and a detail page, cursor buttons and action buttons. The table's cursor holds the one
 * current order. Every move (navigator, search, list click, deletion) goes to the table first, and
 * then showCursorRow selects that row in the list and refills the detail texts. While it does so,
 * m_syncing keeps the resulting selection change from being fed back into the table. Opening
 * applies the current-month filter, and every close removes the filter and puts the cursor back on
 * the order that was current.
 */
#include "browse/tallozform.h"

#include "browse/ordertablemodel.h"
#include "browse/registry.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/windowplacement.h"
#include "printing/statement.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kNavy(0, 0, 0x80);

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A check box that shows a value and cannot be changed.
QCheckBox* readOnlyCheck(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    // Mouse events pass through and focus is refused, so neither a click nor Space can toggle the
    // box; setChecked from code still works.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// A heading too long for its column ends in "…" rather than being cut off.
class ElidingHeader final : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // The margins on both sides of the text are taken off before eliding, so the "…" stays
        // inside the painted section.
        const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        option->text = fontMetrics().elidedText(option->text, Qt::ElideRight,
                                                sectionSize(logicalIndex) - margins);
    }
};

// The list's column widths for a list of the given width, filling it. The dates, the amount and
// "Nyomt." get what their heading and longest value need. The account number is whole where
// the names still get their design widths and headings; otherwise it narrows, down to the width
// of a 16-digit number, and longer numbers and its heading are elided. The names share the
// rest in the proportion of their design widths and elide long texts.
std::array<int, OrderTableModel::ColumnCount> columnWidths(const QTableView& grid, int available)
{
    using Fit = OrderTableModel::Fit;
    const QHeaderView& header = *grid.horizontalHeader();
    // The width a text needs in a cell or a heading, with the style's margins.
    auto cellWidth = [&grid](const QString& text) {
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        option.font = grid.font();
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = text;
        // The grid line takes a pixel of the cell, and one more keeps a text of a fractional
        // width from being elided.
        return grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, &grid).width() +
               (grid.showGrid() ? 1 : 0) + 1;
    };
    auto headingWidth = [&header](const char* text) {
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.text = QString::fromUtf8(text);
        // A heading is measured with the header's own style, which can differ from the cells'.
        return header.style()
            ->sizeFromContents(QStyle::CT_HeaderSection, &option, {}, &header)
            .width();
    };
    const auto& columns = OrderTableModel::columns();
    constexpr size_t kCount = OrderTableModel::ColumnCount;

    std::array<double, kCount> widths{};
    // Tracks the width still unassigned, in fractional pixels; nothing is rounded until the end.
    double rest = available;
    double namesFloor = 0;  // each name at the larger of its design width and its heading
    double namesDesign = 0;
    // Index of the Account column; the list has exactly one, Jogos_SzlaSz.
    size_t account = 0;
    for (size_t c = 0; c < kCount; ++c) {
        const OrderTableModel::Column& column = columns[c];
        // A column with design width 0 (the ID) takes no room.
        if (column.width == 0)
            continue;
        switch (column.fit) {
        case Fit::Whole:
            // A Whole column with an empty longest value, such as Nyomt., is sized by its heading
            // alone.
            widths[c] = std::max(headingWidth(column.heading),
                                 *column.longest ? cellWidth(QString::fromLatin1(column.longest))
                                                 : 0);
            rest -= widths[c];
            break;
        case Fit::Account:
            account = c;
            break;
        case Fit::Name:
            namesFloor += std::max(column.width, headingWidth(column.heading));
            namesDesign += column.width;
            break;
        }
    }
    const QString longestAccount = QString::fromLatin1(columns[account].longest);
    const double accountWhole =
        std::max(headingWidth(columns[account].heading), cellWidth(longestAccount));
    const double accountNarrowest = cellWidth(longestAccount.left(16));
    // The account gets what the names' floors leave, but never less than the 16-digit width nor
    // more than its whole width. With rest 500, floors 240, whole 200 and narrowest 140: 260
    // becomes 200. With rest 340 it would be 100, which is raised to 140, and the names then get
    // less than their floors.
    widths[account] = std::clamp(rest - namesFloor, accountNarrowest, accountWhole);
    rest -= widths[account];

    // The names: in proportion, but a name short of its heading takes it from the other name
    // where the other can spare it.
    for (size_t c = 0; c < kCount; ++c) {
        // Each name gets a share of the rest in the ratio of design widths, 100:130. E.g. 300 left
        // gives about 130 for the payer and 170 for the beneficiary, and neither falls below the
        // header's minimum section size.
        if (columns[c].fit == Fit::Name)
            widths[c] = std::max<double>(header.minimumSectionSize(),
                                         rest * columns[c].width / namesDesign);
    }
    for (size_t c = 0; c < kCount; ++c) {
        if (columns[c].fit != Fit::Name)
            continue;
        // A shortfall takes from the other name only down to that name's own heading width, so
        // fixing one heading never cuts the other's.
        const double shortOf = headingWidth(columns[c].heading) - widths[c];
        for (size_t other = 0; other < kCount && shortOf > 0; ++other) {
            if (other == c || columns[other].fit != Fit::Name)
                continue;
            const double spare = widths[other] - headingWidth(columns[other].heading);
            const double moved = std::min(shortOf, std::max(0.0, spare));
            widths[other] -= moved;
            widths[c] += moved;
        }
    }

    // Whole pixels; what the rounding leaves goes to the beneficiary's name.
    std::array<int, kCount> result{};
    int total = 0;
    // After the loop, payee is the last Name column, index 3 (Jogos_nev).
    size_t payee = 0;
    for (size_t c = 0; c < kCount; ++c) {
        result[c] = int(widths[c]);
        total += result[c];
        if (columns[c].fit == Fit::Name)
            payee = c;
    }
    // Only a surplus is added. When the columns need more than the list's width, the widths sum to
    // more than available.
    result[payee] += std::max(0, available - total);
    return result;
}

} // namespace

TTallozForm::TTallozForm(TDM& dm, Messages& messages, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_messages(messages), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TTallozForm"));
    setWindowTitle(QStringLiteral("Tallózás a tárolt adatok közt"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // Tight spacing: the design size holds the list and the whole detail page.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    buildTopRow(this, layout);

    m_PageControl1 = new QTabWidget(this);
    m_PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The model reads dm.MTable directly, so the list shows the table's own filter and sort
    // without copying rows.
    m_model = new OrderTableModel(dm.MTable, this);
    m_tsDBGrid1 = new QTableView(m_PageControl1);
    m_tsDBGrid1->setObjectName(QStringLiteral("tsDBGrid1"));
    m_tsDBGrid1->setModel(m_model);
    m_tsDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tsDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tsDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The scroll bar is always on, which keeps the viewport width that fitColumns divides the same
    // as the row count changes.
    m_tsDBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tsDBGrid1->setWordWrap(false);
    m_tsDBGrid1->setAlternatingRowColors(false);
    // Arrows move within the list; Tab leaves it for the next control, so it never moves the
    // chosen order.
    m_tsDBGrid1->setTabKeyNavigation(false);
    // setHorizontalHeader replaces the view's default header, so every setting below is made on
    // the eliding one.
    QHeaderView* heading = new ElidingHeader(Qt::Horizontal, m_tsDBGrid1);
    m_tsDBGrid1->setHorizontalHeader(heading);
    heading->setSectionsMovable(false);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setSectionsClickable(true);
    heading->setHighlightSections(false);
    heading->setFixedHeight(18);
    // Headings start at the left, as the cells do, so that a heading wider than its column
    // shows its beginning.
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setStretchLastSection(false);
    // Long names end in "…", in the cells and in the headings alike.
    m_tsDBGrid1->setTextElideMode(Qt::ElideRight);
    // Column 0 is the ID. columnWidths gives it no room, and fitColumns leaves hidden columns
    // alone.
    m_tsDBGrid1->setColumnHidden(0, true);
    QHeaderView* rows = m_tsDBGrid1->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is fixed at the font height plus 4 pixels.
    rows->setDefaultSectionSize(m_tsDBGrid1->fontMetrics().height() + 4);
    rows->hide();
    // The grid itself is watched for font changes and Delete, and its viewport for resizes; all of
    // these go to eventFilter.
    m_tsDBGrid1->installEventFilter(this);
    m_tsDBGrid1->viewport()->installEventFilter(this);
    connect(heading, &QHeaderView::sectionClicked, this, &TTallozForm::tsDBGrid1HeadingClick);
    connect(m_tsDBGrid1, &QTableView::doubleClicked, this, &TTallozForm::tsDBGrid1DblClick);
    // Every current-row change, whether from the user or from code, arrives here. gridRowSelected
    // drops those made while m_syncing is set.
    connect(m_tsDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowSelected(current.row()); });
    m_PageControl1->addTab(m_tsDBGrid1, QStringLiteral("Áttekintő nézet"));
    m_PageControl1->addTab(buildDetailPage(), QStringLiteral("Részletes nézet"));
    layout->addWidget(m_PageControl1, 1);

    auto* under = new QHBoxLayout;
    m_IDlabel = new QLabel(this);
    m_IDlabel->setObjectName(QStringLiteral("IDlabel"));
    under->addWidget(m_IDlabel);
    under->addStretch();
    QWidget* navigator = buildNavigator();
    under->addWidget(navigator);
    layout->addLayout(under);

    auto* buttons = new QHBoxLayout;
    // With autoDefault off, none of these becomes the dialog's default, so Enter in the search
    // field or in the list presses no button.
    auto button = [this, buttons](const char* name, const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* deleteButton =
        button("Button1", QStringLiteral("Törlés"), &TTallozForm::Button1Click);
    QPushButton* searchButton =
        button("Button4", QStringLiteral("Részletes keresés"), &TTallozForm::Button4Click);
    // Reprinting closes the window with the Retry code; done also removes the filter first.
    m_Button3 = button("Button3", QStringLiteral("Újranyomtat"), [this] { done(Retry); });
    m_NyomtKepBTN =
        button("NyomtKepBTN", QStringLiteral("Nyomtatási kép..."), &TTallozForm::NyomtKepBTNClick);
    // Stays hidden until setPreviewRunner gives it a runner.
    m_NyomtKepBTN->hide();
    m_KimutatasBTN =
        button("KimutatasBTN", QStringLiteral("Kimutatás"), &TTallozForm::KimutatasBTNClick);
    // Stays hidden until setStatementRunner gives it a runner.
    m_KimutatasBTN->hide();
    buttons->addStretch();
    QPushButton* closeButton = button("OK", QStringLiteral("Bezár"), &QDialog::accept);
    QPushButton* helpButton = button("Sugo", QStringLiteral("Súgó"), &TTallozForm::SugoClick);
    layout->addLayout(buttons);

    // Tab and Shift+Tab walk the controls top to bottom, left to right, as the window shows
    // them.
    QList<QWidget*> tabOrder = {m_ComboBox1, m_NemNyomtatottakCB, m_GyKerE, m_PageControl1,
                                m_tsDBGrid1};
    for (QToolButton* tool : navigator->findChildren<QToolButton*>())
        tabOrder.append(tool);
    tabOrder << deleteButton << searchButton << m_Button3 << m_KimutatasBTN << m_NyomtKepBTN
             << closeButton << helpButton;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    fixSizeAndCentre(*this, QSize(714, 506));
}

TTallozForm::~TTallozForm() = default;

void TTallozForm::setPreviewRunner(std::function<bool(const TOrderRecord&)> runner)
{
    m_previewRunner = std::move(runner);
    // The button shows only while a runner is set; passing an empty function hides it again.
    m_NyomtKepBTN->setVisible(bool(m_previewRunner));
}

void TTallozForm::NyomtKepBTNClick()
{
    // Nothing is previewed without a runner or when the list is empty.
    if (!m_previewRunner || m_dm.MTable.recordCount() <= 0)
        return;
    TOrderRecord order;
    m_dm.LoadCurrentOrder(order);
    // A true result closes the window with Retry, as the reprint button does.
    if (m_previewRunner(order))
        done(Retry);
}

void TTallozForm::setStatementRunner(std::function<void(const StatementScope&)> runner)
{
    m_statementRunner = std::move(runner);
    m_KimutatasBTN->setVisible(bool(m_statementRunner));
}

void TTallozForm::KimutatasBTNClick()
{
    if (!m_statementRunner)
        return;
    // Uses the period and collector tick as the window last showed them, with today from m_clock.
    const ListView view = lastListView();
    m_statementRunner(
        Registry::StatementScopeOf(view.period, view.collectorOnly, m_clock().date()));
}

TTallozForm::ListView TTallozForm::lastListView() const
{
    // Before the first opening there is no view yet, and the default ListView is returned.
    if (!m_opened)
        return {};
    // qBound keeps the combo's -1 (no item) or any out-of-range index inside Period; -1 becomes
    // All.
    return {Registry::Period(qBound(0, m_ComboBox1->currentIndex(), Registry::PeriodCount - 1)),
            m_NemNyomtatottakCB->isChecked()};
}

void TTallozForm::buildTopRow(QWidget* parent, QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* filterBox = new QGroupBox(parent);
    auto* filter = new QGridLayout(filterBox);
    filter->setContentsMargins(6, 4, 6, 4);
    filter->setVerticalSpacing(2);
    filter->addWidget(new QLabel(QStringLiteral("Szűrés a következő adatokra:"), filterBox), 0, 0);
    m_ComboBox1 = new QComboBox(filterBox);
    m_ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_ComboBox1->addItems(
        {QStringLiteral("<Minden adat megjelenítése>"), QStringLiteral("Mai nap adatai"),
         QStringLiteral("Aktuális hónap adatai"), QStringLiteral("Előző hónap adatai"),
         QStringLiteral("Aktuális év adatai"), QStringLiteral("Előző év adatai")});
    // activated fires only on the user's choice. FormActivate sets the index from code and calls
    // ComboBox1Change itself.
    connect(m_ComboBox1, &QComboBox::activated, this, &TTallozForm::ComboBox1Change);
    filter->addWidget(m_ComboBox1, 0, 1);
    m_NemNyomtatottakCB = new QCheckBox(
        QStringLiteral("A Gyűjtő tartalmának megjelenítése (a még nem nyomtatott átutalások)"),
        filterBox);
    m_NemNyomtatottakCB->setObjectName(QStringLiteral("NemNyomtatottakCB"));
    // clicked, unlike toggled, fires only on the user's click, and each click refilters with the
    // current period.
    connect(m_NemNyomtatottakCB, &QCheckBox::clicked, this, &TTallozForm::NemNyomtatottakCBClick);
    filter->addWidget(m_NemNyomtatottakCB, 1, 0, 1, 2);
    row->addWidget(filterBox, 1);

    auto* searchBox = new QGroupBox(parent);
    auto* search = new QVBoxLayout(searchBox);
    search->setContentsMargins(6, 4, 6, 4);
    search->setSpacing(2);
    searchBox->setMaximumWidth(230);
    auto* searchLabel = new QLabel(
        QStringLiteral("Gyorskeresés jogosult neve vagy számlaszáma szerint:"), searchBox);
    searchLabel->setWordWrap(true);
    search->addWidget(searchLabel);
    m_GyKerE = new QLineEdit(searchBox);
    m_GyKerE->setObjectName(QStringLiteral("GyKerE"));
    m_GyKerE->setMaxLength(16);
    // Every edit of the text runs a fresh search.
    connect(m_GyKerE, &QLineEdit::textChanged, this, &TTallozForm::GyKerEChange);
    search->addWidget(m_GyKerE);
    row->addWidget(searchBox);
    layout->addLayout(row);
}

QWidget* TTallozForm::buildDetailPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 4);
    grid->setVerticalSpacing(1);
    // Each value label is stored with its field name in m_detailTexts, which tsDBGrid1RowChanged
    // refills from the current row.
    auto value = [this, page](const char* field) {
        auto* label = new QLabel(page);
        label->setObjectName(QStringLiteral("DB") + QLatin1String(field));
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, kNavy);
        label->setPalette(p);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_detailTexts.emplace_back(label, QLatin1String(field));
        return label;
    };
    int r = 0;
    // r is captured by reference, so each line takes the next grid row.
    auto line = [&](QWidget* caption, const char* field) {
        grid->addWidget(caption, r, 0, Qt::AlignRight);
        grid->addWidget(value(field), r, 1);
        ++r;
    };
    auto text = [page](const QString& caption) { return new QLabel(caption, page); };

    line(text(QStringLiteral("A megbízás kelte:")), "MegbizKelt");
    m_detailID = new QLabel(page);
    m_detailID->setObjectName(QStringLiteral("DBID"));
    QPalette grey = m_detailID->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    m_detailID->setPalette(grey);
    // The ID sits in row 0, column 2, beside the date line just added.
    grid->addWidget(m_detailID, 0, 2, Qt::AlignRight);
    // A section heading takes a row of its own through r++.
    grid->addWidget(boldLabel(QStringLiteral("Fizető fél-"), page), r++, 0);
    line(text(QStringLiteral("-neve, székhelye:")), "Atut_Nev");
    line(text(QStringLiteral("-számlaszáma:")), "Atut_SzlaSz");
    line(text(QStringLiteral("-bankja:")), "Atut_Bankja");
    line(text(QStringLiteral("-Szem.szám:")), "Atut_SzemSzam");
    grid->addWidget(boldLabel(QStringLiteral("Kedvezményezett-"), page), r++, 0);
    line(text(QStringLiteral("-neve, székhelye:")), "Jogos_nev");
    line(text(QStringLiteral("-számlaszáma:")), "Jogos_SzlaSz");
    line(boldLabel(QStringLiteral("ÖSSZEG:"), page), "OSSZEG");
    line(text(QStringLiteral("Fiz. rendszer:")), "FizRendszer");
    line(text(QStringLiteral("Értéknap:")), "ErtekNap");
    line(text(QStringLiteral("Bizonylatszám:")), "BizonylatSz");
    auto* hivsz = readOnlyCheck(QStringLiteral("A közlemény hivatkozási számot tartalmaz"),
                                QStringLiteral("DBKozlHIVSZ"), page);
    // Check boxes go into m_detailChecks and are filled with asBoolean of their field.
    m_detailChecks.emplace_back(hivsz, QStringLiteral("KozlHIVSZ"));
    grid->addWidget(hivsz, r++, 1);
    line(text(QStringLiteral("Közlemény:")), "Kozlemeny");
    line(text(QStringLiteral("Közlemény 2. sora:")), "Kozl2");
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(1, 1);

    m_OrszKodPanel = new QGroupBox(page);
    m_OrszKodPanel->setObjectName(QStringLiteral("OrszKodPanel"));
    auto* panel = new QGridLayout(m_OrszKodPanel);
    panel->setVerticalSpacing(1);
    int pr = 0;
    auto panelLine = [&](const QString& caption, const char* field) {
        panel->addWidget(new QLabel(caption, m_OrszKodPanel), pr, 0, Qt::AlignRight);
        panel->addWidget(value(field), pr, 1);
        ++pr;
    };
    panelLine(QStringLiteral("-országkód:"), "AtutOrszK");
    panelLine(QStringLiteral("-országkód:"), "JogosOrszK");
    panelLine(QStringLiteral("Jogcímkód:"), "JogcKod");
    auto* viber = readOnlyCheck(QStringLiteral("Viber"), QStringLiteral("DBVIBER"), m_OrszKodPanel);
    m_detailChecks.emplace_back(viber, QStringLiteral("VIBER"));
    panel->addWidget(viber, pr, 1);
    // The panel spans rows 1 to 8 of column 2. tsDBGrid1RowChanged shows it only when AtutTipus is
    // 1 or 3.
    grid->addWidget(m_OrszKodPanel, 1, 2, 8, 1, Qt::AlignTop);
    return page;
}

QWidget* TTallozForm::buildNavigator()
{
    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    struct Button {
        const char* name;
        Qt::ArrowType arrow;
        bool (MemTable::*move)();
        const char* hint;
    };
    // Each entry pairs an arrow with a MemTable cursor move; the move's bool result is ignored.
    const Button list[] = {
        {"nbFirst", Qt::UpArrow, &MemTable::first, "Első megbízás"},
        {"nbPrior", Qt::LeftArrow, &MemTable::prior, "Előző megbízás"},
        {"nbNext", Qt::RightArrow, &MemTable::next, "Következő megbízás"},
        {"nbLast", Qt::DownArrow, &MemTable::last, "Utolsó megbízás"},
    };
    for (const Button& b : list) {
        auto* tool = new QToolButton(navigator);
        tool->setObjectName(QLatin1String(b.name));
        tool->setArrowType(b.arrow);
        tool->setToolTip(QString::fromUtf8(b.hint));
        tool->setFixedSize(30, 22);
        // The member pointer is copied out of b, because b refers into a local array that ends
        // with this function.
        const auto move = b.move;
        connect(tool, &QToolButton::clicked, this, [this, move] { moveCursor(move); });
        row->addWidget(tool);
    }
    return navigator;
}

void TTallozForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once the window is on the screen, so that the search dialog opens over it.
    QMetaObject::invokeMethod(this, &TTallozForm::FormActivate, Qt::QueuedConnection);
}

void TTallozForm::FormActivate()
{
    // From now on lastListView reports the filter row.
    m_opened = true;
    m_PageControl1->setCurrentIndex(0);
    // The window is drawn at once, before the filter runs and before any search dialog opens.
    repaint();
    m_GyKerE->clear();
    // Every opening starts on the current month, whatever was chosen before. setCurrentIndex does
    // not emit activated, so the change handler is called directly.
    m_ComboBox1->setCurrentIndex(int(Registry::Period::Month));
    ComboBox1Change();
    m_tsDBGrid1->setFocus();
    // When set, the search dialog opens over the freshly drawn list.
    if (OpenSearchOnActivate) {
        repaint();
        Button4Click();
    }
}

void TTallozForm::ComboBox1Change()
{
    const int item = m_ComboBox1->currentIndex();
    QFont f = m_ComboBox1->font();
    // Item 0 is All, and any other item is a date filter, which turns the box bold.
    f.setBold(item > 0);
    m_ComboBox1->setFont(f);
    // Bold marks a date filter in the closed box; the dropped-down list shows its items plainly,
    // and an item's own font is what the list takes over the box's.
    f.setBold(false);
    for (int i = 0; i < m_ComboBox1->count(); ++i)
        m_ComboBox1->setItemData(i, f, Qt::FontRole);
    // Both the period and the collector tick go in, so a change of either rebuilds the whole
    // expression.
    Registry::ApplyFilter(m_dm.MTable, Registry::Period(item), m_NemNyomtatottakCB->isChecked(),
                          m_clock().date());
    // showTable resets the model, then selects whatever row is now the table's current one.
    showTable();
}

void TTallozForm::NemNyomtatottakCBClick()
{
    ComboBox1Change();
}

void TTallozForm::GyKerEChange()
{
    const QString text = m_GyKerE->text();
    // Blank or spaces-only text runs no search and leaves the colour as it was.
    if (text.trimmed().isEmpty())
        return;
    const auto options =
        MemTable::LocateOptions(MemTable::LocatePartial) | MemTable::LocateCaseInsensitive;
    MemTable& t = m_dm.MTable;
    // The beneficiary name is tried first, and the account number only when the name finds
    // nothing; both lookups are partial and case-insensitive.
    const bool found = t.locate(QStringLiteral("Jogos_nev"), text, options) ||
                       t.locate(QStringLiteral("Jogos_SzlaSz"), text, options);
    QPalette p = m_GyKerE->palette();
    // Red text shows that neither field matched.
    p.setColor(QPalette::Text, found ? Qt::black : Qt::red);
    m_GyKerE->setPalette(p);
    if (found)
        showCursorRow();
}

void TTallozForm::tsDBGrid1RowChanged()
{
    const MemTable& t = m_dm.MTable;
    const int rows = std::max(0, t.recordCount());
    // recordCount may be negative, and hasCurrentRow is asked only for a non-empty list.
    const bool current = rows > 0 && t.hasCurrentRow();
    if (!current) {
        m_IDlabel->setText(QString::number(rows));
    } else {
        // Gives e.g. "120/ SUM:37" while filtered and "120/37" when not: the row count, then the
        // cursor's absolutePosition.
        m_IDlabel->setText(QString::number(rows) + QLatin1Char('/') +
                           (t.isFiltered() ? QStringLiteral(" SUM:") : QString()) +
                           QString::number(t.absolutePosition()));
    }
    // Without a current row the type is -1, which hides the country-code panel.
    const int type = current ? int(t.asInteger(QStringLiteral("AtutTipus"))) : -1;
    m_OrszKodPanel->setVisible(type == 1 || type == 3);
    // Reprint and preview need a current order.
    m_Button3->setEnabled(current);
    m_NyomtKepBTN->setEnabled(current);

    for (const auto& [label, field] : m_detailTexts)
        label->setText(current ? t.asText(field) : QString());
    for (const auto& [box, field] : m_detailChecks)
        box->setChecked(current && t.asBoolean(field));
    m_detailID->setText(current ? t.asText(QStringLiteral("ID")) : QString());
}

void TTallozForm::tsDBGrid1HeadingClick(int column)
{
    const QString field = m_model->fieldOf(column);
    // An out-of-range column, or a sort the table refuses, leaves the mark and the list as they
    // were.
    if (field.isEmpty() || !Registry::SortByHeading(m_dm.MTable, field))
        return;
    // The yellow moves to the clicked heading. showTable then re-reads the table in its new order
    // and reselects the current row.
    m_model->setMarkedColumn(column);
    showTable();
}

void TTallozForm::tsDBGrid1DblClick()
{
    m_PageControl1->setCurrentIndex(1);
}

void TTallozForm::tsDBGrid1KeyDown(int key)
{
    // Delete goes through the same confirmation as the Törlés button.
    if (key == Qt::Key_Delete)
        Button1Click();
}

void TTallozForm::fitColumns()
{
    QHeaderView* heading = m_tsDBGrid1->horizontalHeader();
    const std::array<int, OrderTableModel::ColumnCount> widths =
        columnWidths(*m_tsDBGrid1, m_tsDBGrid1->viewport()->width());
    for (int c = 0; c < OrderTableModel::ColumnCount; ++c) {
        if (!m_tsDBGrid1->isColumnHidden(c))
            heading->resizeSection(c, widths[size_t(c)]);
    }
}

bool TTallozForm::eventFilter(QObject* watched, QEvent* event)
{
    // The list is refitted on a viewport resize or a grid font change, and the event still passes
    // on.
    if ((watched == m_tsDBGrid1->viewport() && event->type() == QEvent::Resize) ||
        (watched == m_tsDBGrid1 && event->type() == QEvent::FontChange))
        fitColumns();
    if (watched == m_tsDBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        tsDBGrid1KeyDown(Qt::Key_Delete);
        // The event is consumed, so the view does not also act on Delete.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TTallozForm::Button1Click()
{
    MemTable& t = m_dm.MTable;
    // Nothing is deleted from an empty list or without a current row.
    if (t.recordCount() <= 0 || !t.hasCurrentRow())
        return;
    if (m_messages.show(QStringLiteral("Megbízás törlése"),
                        QStringLiteral("Véglegesen törölni kívánja a nyilvántartásból a "
                                       "kiválasztott megbízást?"),
                        Messages::Icon::Question,
                        Messages::Buttons(Messages::Ok) | Messages::Cancel) != Messages::Ok)
        return;
    // An order whose deletion cannot be saved stays, in the list as in the file.
    if (!m_dm.ChangeOrderTable([](MemTable& table) { return table.deleteRecord(); }))
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("A megbízás törlését nem sikerült a nyilvántartásba "
                                        "(MEGBIZAS.DB) menteni, a megbízás megmaradt.\r") +
                             m_dm.errorString());
    // The list is refreshed whether or not the save succeeded, so it shows the table as it now is.
    showTable();
}

void TTallozForm::Button4Click()
{
    // Without a runner, the click only reselects the current row.
    if (m_searchRunner)
        m_searchRunner();
    // The search dialog moved the table's cursor.
    showCursorRow();
}

void TTallozForm::FormClose()
{
    MemTable& t = m_dm.MTable;
    // The ID is read before the filter goes, because removing the filter renumbers the rows.
    const QVariant id = t.hasCurrentRow() ? t.value(QStringLiteral("ID")) : QVariant();
    Registry::RemoveFilter(t);
    // Puts the cursor back on the same order in the unfiltered table. With no current row, the
    // cursor stays wherever RemoveFilter left it.
    if (id.isValid())
        t.locate(QStringLiteral("ID"), id);
    showTable();
}

void TTallozForm::done(int result)
{
    // Bezár's accept, Retry and Escape's reject all pass through done, so each way out removes the
    // filter first.
    FormClose();
    QDialog::done(result);
}

void TTallozForm::SugoClick()
{
    m_desktop.showHelpTopic(QStringLiteral("tallozas.html"));
}

void TTallozForm::showTable()
{
    // The flag covers the model reset, whose current-row changes must not move the table's cursor.
    m_syncing = true;
    m_model->tableChanged();
    m_syncing = false;
    showCursorRow();
}

void TTallozForm::showCursorRow()
{
    const MemTable& t = m_dm.MTable;
    // recNo counts from 1, while list rows count from 0.
    const int row = t.hasCurrentRow() ? t.recNo() - 1 : -1;
    m_syncing = true;
    QItemSelectionModel* selection = m_tsDBGrid1->selectionModel();
    if (row >= 0) {
        // Column 1 is used because column 0 is hidden.
        const QModelIndex index = m_model->index(row, 1);
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_tsDBGrid1->scrollTo(index);
        // The search dialog stays open over the list while it finds orders: it moves off the
        // row it made current.
        const QWidget* list = m_tsDBGrid1->viewport();
        // The current row's rectangle in screen coordinates, across the whole viewport width.
        const QRect shown(list->mapToGlobal(QPoint(0, m_tsDBGrid1->visualRect(index).top())),
                          QSize(list->width(), m_tsDBGrid1->rowHeight(row)));
        // Only visible dialogs that are direct children of this window are moved.
        for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            if (dialog->isVisible())
                moveClearOf(*dialog, shown);
        }
    } else {
        selection->clear();
    }
    // The flag is cleared before the detail refresh, so later user clicks reach the table again.
    m_syncing = false;
    tsDBGrid1RowChanged();
}

void TTallozForm::gridRowSelected(int row)
{
    // Ignores rows set by showCursorRow or by a model reset, and the -1 of a cleared selection.
    if (m_syncing || row < 0)
        return;
    // Converts the 0-based list row to the table's 1-based record number.
    m_dm.MTable.setRecNo(row + 1);
    tsDBGrid1RowChanged();
}

void TTallozForm::moveCursor(bool (MemTable::*move)())
{
    (m_dm.MTable.*move)();
    // The list follows the cursor; a refused move still reselects the current row.
    showCursorRow();
}
