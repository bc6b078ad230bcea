// The browse window over a small order table: filters, heading sort, the position label, quick
// search, deletion, closing, the search dialog on opening, and the reprint through the main
// window.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "browse/keresform.h"
#include "browse/ordertablemodel.h"
#include "browse/tallozform.h"
#include "entry/adatbeform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/recordingprintsystem.h"
#include "printing/printorcollect.h"
#include "scriptedmessages.h"
#include "store/dm.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <ctime>
#include <optional>

namespace {

// One order for storeOrders. Only the date is required. Empty texts stand for fixed fallbacks
// filled in there, so the rows of a test differ only where the test gives a value.
struct Order {
    Order(const QString& date, const QString& beneficiary = {}, const QString& account = {},
          const QString& amount = {}, int printed = 1, int formType = 1)
        : date(date), beneficiary(beneficiary), account(account), amount(amount), printed(printed),
          formType(formType)
    {
    }
    QString date;
    QString beneficiary;
    QString account;
    QString amount;
    // Goes to NyomtPld. window() shows that 1 draws a ticked box, 7 a greyed one, and the filters'
    // collector lists only orders with 0; 2 is left out as well.
    int printed;
    // Goes to AtutTipus. Only types 1 and 3 also get country codes and a JogcKod in storeOrders.
    int formType;
};

// Stores the orders into the folder's order table. The tests number them 1, 2, ... in the
// order stored; their IDs are one less (the first order gets ID 0).
void storeOrders(TDM& dm, const QList<Order>& orders)
{
    // QVERIFY inside a void helper returns from the helper only. The failure is still recorded,
    // but the calling test carries on with whatever was stored.
    QVERIFY(dm.CreateOrderTable());
    QVERIFY(dm.OpenOrderTable());
    // Orders are appended in list order. The stored position, the ID and the tests' numbering
    // therefore all follow the list.
    for (const Order& o : orders) {
        TOrderRecord r;
        r.MegbizKelt = o.date;
        r.ErtekNap = o.date;
        r.Atut_Nev = QStringLiteral("Kovács és Társa Kft.");
        r.Atut_SzlaSz = QStringLiteral("1177300812345678");
        r.Atut_Bankja = QStringLiteral("OTP Bank Nyrt.");
        // An explicit "Nagy Bt." cannot be told apart from the fallback. quickSearch relies on
        // that name for orders 2 and 5.
        r.Jogos_nev = o.beneficiary.isEmpty() ? QStringLiteral("Nagy Bt.") : o.beneficiary;
        r.Jogos_SzlaSz = o.account.isEmpty() ? QStringLiteral("1040000012345678") : o.account;
        r.OSSZEG = o.amount.isEmpty() ? QStringLiteral("5490") : o.amount;
        r.NyomtPld = quint16(o.printed);
        r.AtutTipus = quint8(o.formType);
        // The same form types get country codes here. closingKeepsTheChosenOrder shows a type-3
        // order with "HU" and a type-2 order without them.
        if (o.formType == 1 || o.formType == 3) {
            r.AtutOrszK = QStringLiteral("HU");
            r.JogosOrszK = QStringLiteral("HU");
            r.JogcKod = QStringLiteral("110");
        }
        r.NyomtUtolso = 46000.5;
        // AppendCurrentOrder fills counter as an out parameter; its value is not checked here.
        int counter = 0;
        QVERIFY(dm.AppendCurrentOrder(r, counter));
    }
}

// Builds a local date-time, at noon by default. Under the TZ set in main, noon falls on the same
// date in local time and in UTC. Only the 00:30 row of filters_data crosses the date line.
QDateTime at(const QDate& date, const QTime& time = QTime(12, 0))
{
    // QDateTime(date, time) is local time. Which orders count as today, this month or this year is
    // therefore judged by the local date.
    return QDateTime(date, time);
}

// The browse window over an order table, opened as the main window opens it.
struct Browse {
    // The dm initialiser uses folder.paths(). This works because folder is declared before dm, and
    // members are built in declaration order. The default now, 2026-07-20 noon, makes "this month"
    // July 2026.
    explicit Browse(const QList<Order>& orders, const QDateTime& now = at(QDate(2026, 7, 20)))
        : dm(folder.paths())
    {
        // The orders are stored before the form exists, so the form opens over a full table.
        storeOrders(dm, orders);
        // form is the last member and so is destroyed first. That happens while the dm, messages
        // and desktop it was handed still exist.
        form = std::make_unique<TTallozForm>(dm, messages, desktop);
        // The lambda holds now by value. Every period choice of this window is measured against it
        // instead of the real clock.
        form->setClock([now] { return now; });
        // Activation is done as the main window does it. The tests then expect this month's orders
        // listed and the first listed order current, e.g. "3/ SUM:2" in positionLabel.
        form->FormActivate();
    }

    // Looks a child up by object name. Callers use the pointer without a null check, so the names
    // here must match the form's object names.
    template <typename T> T* child(const char* name) const
    {
        return form->findChild<T*>(QLatin1String(name));
    }
    QTableView* grid() const { return child<QTableView>("tsDBGrid1"); }
    // Texts seen in the tests: "3/ SUM:2" when filtered (three listed, order 2 current), "12/7"
    // unfiltered (order 7 of twelve), and "0" for an empty list.
    QString label() const { return child<QLabel>("IDlabel")->text(); }

    // Sets the check box, then the period, then calls ComboBox1Change directly, so the filter is
    // applied with both choices in place. The period indexes used by filters_data are: 0 all, 1
    // today, 2 this month, 3 previous month, 4 this year, 5 previous year.
    void choose(int period, bool collector)
    {
        child<QCheckBox>("NemNyomtatottakCB")->setChecked(collector);
        child<QComboBox>("ComboBox1")->setCurrentIndex(period);
        form->ComboBox1Change();
    }
    // The listed orders' values of one field, top to bottom.
    QStringList listed(const char* field = "ID") const
    {
        // The rows come from the view's model, so they are read in the displayed, possibly sorted,
        // order. The column is looked up by field name, so column numbering does not matter here.
        QAbstractItemModel* m = grid()->model();
        const int column = form->model().columnOf(QLatin1String(field));
        QStringList values;
        for (int r = 0; r < m->rowCount(); ++r)
            values.append(m->index(r, column).data().toString());
        return values;
    }
    // The number of the table's current order; 0 for none.
    int currentId() const
    {
        // For example, a current row with ID 2 gives 3. The +1 matches the numbering that ids()
        // turns back into IDs.
        return dm.MTable.hasCurrentRow() ? int(dm.MTable.asInteger(QStringLiteral("ID"))) + 1 : 0;
    }
    // The number of the order selected in the list; 0 for none.
    int selectedId() const
    {
        // Column 0 is the hidden ID column, which window() checks. Exactly one selected row is
        // needed; none or several give 0.
        const QModelIndexList rows = grid()->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows.first().data().toInt() + 1 : 0;
    }
    void clickHeading(int column)
    {
        // Clicks 5 pixels into the section at mid-height. The header only has geometry once the
        // form is shown, which is why headingSort shows it first.
        QHeaderView* h = grid()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

    // Declaration order matters here: folder before dm, because dm's initialiser reads folder's
    // paths. The form comes last so that it is torn down first.
    TempProgramFolder folder;
    TDM dm;
    ScriptedMessages messages;
    RecordingDesktop desktop;
    std::unique_ptr<TTallozForm> form;
};

// The IDs of the orders numbered so.
QStringList ids(std::initializer_list<int> list)
{
    // Turns the tests' numbering into ID texts. For example, ids({2, 3}) gives {"1", "2"}.
    QStringList out;
    for (int number : list)
        out.append(QString::number(number - 1));
    return out;
}

} // namespace

// Each X_data slot supplies the rows its X slot runs once per row. Every test builds its own
// temporary folder, so no test sees another's table.
class TestTallozForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void window();
    void columnsFillTheList_data();
    void columnsFillTheList();
    void tabWalksTheControls_data();
    void tabWalksTheControls();
    void filters_data();
    void filters();
    void filterListIsPlain();
    void headingSort_data();
    void headingSort();
    void positionLabel();
    void quickSearch_data();
    void quickSearch();
    void deletion_data();
    void deletion();
    void closingKeepsTheChosenOrder();
    void searchOnActivation();
    void searchHitsShownWhileTheDialogIsOpen();
    void searchHitStandsClearOfTheDialog_data();
    void searchHitStandsClearOfTheDialog();
    void reprint_data();
    void reprint();
    void emptyTableIsNotBrowsed();
    void statement_data();
    void statement();
};

void TestTallozForm::window()
{
    // The second order's printed value is 7. Neither 0 nor 1, it is drawn as a partially checked
    // box.
    Browse b({{QStringLiteral("2026.07.01")}, {QStringLiteral("2026.07.02"), {}, {}, {}, 7}});
    QCOMPARE(b.form->windowTitle(), QStringLiteral("Tallózás a tárolt adatok közt"));
    // The window keeps a fixed design size, and columnsFillTheList measures the columns at that
    // size.
    QCOMPARE(b.form->size(), QSize(714, 506));
    QVERIFY(b.form->isModal());
    const QHeaderView* h = b.grid()->horizontalHeader();
    QCOMPARE(h->height(), 18);
    // Column 0 holds the ID. It stays hidden, and the helpers read it through the selection.
    QVERIFY(b.grid()->isColumnHidden(0));
    // "Nyomt." is a check box without text: 1 ticked, any other value but 0 greyed.
    const QAbstractItemModel* m = b.grid()->model();
    // Row 0 is the first order (printed 1), so its check state is Checked, and the cell returns no
    // display text.
    const QModelIndex printed = m->index(0, OrderTableModel::PrintedColumn);
    QCOMPARE(printed.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!printed.data(Qt::DisplayRole).isValid());
    QCOMPARE(m->index(1, OrderTableModel::PrintedColumn).data(Qt::CheckStateRole).toInt(),
             int(Qt::PartiallyChecked));
    // The printed mark is neither editable nor user-checkable, so clicking the cell cannot change
    // the stored count.
    QVERIFY(!(m->flags(printed) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));

    // The recording desktop keeps the help topic it was asked to show instead of opening anything.
    b.form->SugoClick();
    QCOMPARE(b.desktop.helpTopics, QStringList{QStringLiteral("tallozas.html")});
}

void TestTallozForm::columnsFillTheList_data()
{
    // A point size of 0 leaves the form's font as the platform gives it. Any other value is set on
    // the form before it is shown.
    QTest::addColumn<int>("pointSize"); // 0: the platform's font
    QTest::newRow("platform font") << 0;
    QTest::newRow("large font") << 10;
}

// At the window's size the columns fill the list. Dates, amounts and the printed mark show
// whole with their headings; a 16-digit account number shows whole, and a longer one only
// where the names keep their design widths; headings and texts without room end in "…", and
// the tips of names, account numbers and headings give them whole.
void TestTallozForm::columnsFillTheList()
{
    QFETCH(int, pointSize);
    const QString longName =
        QStringLiteral("Magyar Államkincstár Központi Illetékbeszedési Osztálya");
    // A 24-digit account, longer than the 16 digits that must always show whole.
    const QString longAccount = QStringLiteral("104000001234567800000000");
    // The first order carries the long name, the long account and a 12-digit amount. The second is
    // unprinted and keeps the fallbacks, including the 16-digit account 1040000012345678.
    Browse b({{QStringLiteral("2026.07.01"), longName, longAccount, QStringLiteral("999999999999")},
              {QStringLiteral("2026.07.22"), {}, {}, {}, 0}});
    // The font is set before show(), so the first layout already uses it.
    if (pointSize > 0) {
        QFont f = b.form->font();
        f.setPointSize(pointSize);
        b.form->setFont(f);
    }
    // The column widths and the grabbed images are only meaningful once the window is exposed on
    // screen.
    b.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.form.get()));
    const QTableView* grid = b.grid();
    const QHeaderView* h = grid->horizontalHeader();
    const QFontMetrics headings(h->font());
    // The header margin is added on both sides. With a 60-pixel text and a margin metric of 4, a
    // heading needs 68 pixels to show whole.
    const int headingMargins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const auto& columns = OrderTableModel::columns();
    using Fit = OrderTableModel::Fit;
    // Whether the heading draws differently from the beginning of its whole text, as a text
    // elided with "…" does and a text merely cut off does not.
    auto drawnElided = [h](int column) {
        // The const_cast is needed because h is held as const, but the section must be resized for
        // the grab. Its width is put back before returning.
        auto* heading = const_cast<QHeaderView*>(h);
        const int width = h->sectionSize(column);
        const QRect section(h->sectionViewportPosition(column), 0, width, h->height());
        const QImage shown = heading->viewport()->grab(section).toImage();
        // At three times the width, the same rectangle shows the unelided start of the heading. If
        // that image differs from the narrow one, the narrow one was drawn with "…" and was not
        // merely clipped.
        heading->resizeSection(column, 3 * width);
        const QImage whole = heading->viewport()->grab(section).toImage();
        // Restoring the width keeps the later width sums and fits() checks on the window's own
        // layout.
        heading->resizeSection(column, width);
        return shown != whole;
    };
    // The content's size hint, plus one pixel for the grid line when the grid is drawn, must be
    // strictly narrower than the section.
    auto fits = [grid](int row, int column) {
        const QModelIndex index = grid->model()->index(row, column);
        return grid->sizeHintForIndex(index).width() + (grid->showGrid() ? 1 : 0) <
               grid->horizontalHeader()->sectionSize(column);
    };
    bool namesAtDesignWidth = true;
    int namesWidth = 0;
    int namesFloor = 0; // each name at the larger of its design width and its heading
    int total = 0;
    // Starts at 1 because column 0 is the hidden ID. total thus sums only the visible sections.
    for (int c = 1; c < OrderTableModel::ColumnCount; ++c) {
        const int width = h->sectionSize(c);
        total += width;
        const QString heading = h->model()->headerData(c, Qt::Horizontal).toString();
        // Every heading's tool tip is the heading text itself, so an elided heading can still be
        // read whole.
        QCOMPARE(h->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), heading);
        const int headingWidth = headings.horizontalAdvance(heading) + headingMargins;
        const bool headingWhole = width >= headingWidth;
        const Fit fit = columns[size_t(c)].fit;
        // Whole columns (dates, amounts, the printed mark) must show their heading and every row's
        // value in full. They take no part in the name checks, hence the continue.
        if (fit == Fit::Whole) {
            QVERIFY2(headingWhole, qPrintable(heading));
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                QVERIFY2(fits(r, c), qPrintable(heading + QString::number(r)));
            continue;
        }
        // For the other columns, a heading without room must end in "…", not be cut off.
        if (!headingWhole)
            QVERIFY2(drawnElided(c), qPrintable(heading));
        // For a name column with a design width of 120 and a heading needing 90, namesFloor grows
        // by 120 and namesWidth by its actual width.
        if (fit == Fit::Name) {
            namesAtDesignWidth = namesAtDesignWidth && width >= columns[size_t(c)].width;
            namesWidth += width;
            namesFloor += std::max(columns[size_t(c)].width, headingWidth);
        }
    }
    // The account column is found by field name, as in listed().
    const int account = b.form->model().columnOf(QStringLiteral("Jogos_SzlaSz"));
    // Row 1 is the second order, with the 16-digit fallback account.
    QVERIFY2(fits(1, account), "a 16-digit account number shows whole");
    // A long account number gives way only to names short of their design widths.
    if (!fits(0, account))
        QVERIFY2(namesWidth <= namesFloor + 1, qPrintable(QString::number(namesWidth)));
    // At the platform font the window leaves the names at least their design widths.
    if (pointSize == 0)
        QVERIFY(namesAtDesignWidth);
    // The long name is elided in its cell, and its tip holds it whole (as stored, cut to the
    // field's capacity).
    const int payee = b.form->model().columnOf(QStringLiteral("Jogos_nev"));
    // Row 0's long name must not fit its cell, or the elision and tip checks below would prove
    // nothing.
    QVERIFY(!fits(0, payee));
    // The display text is the stored value, already cut to the field's capacity. The tip must
    // equal the long name cut to that same length, while the 24-digit account's tip below is
    // compared whole.
    QCOMPARE(grid->model()->index(0, payee).data(Qt::ToolTipRole).toString(),
             longName.left(grid->model()->index(0, payee).data().toString().size()));
    QVERIFY(longName.startsWith(grid->model()->index(0, payee).data().toString()));
    QCOMPARE(grid->model()->index(0, account).data(Qt::ToolTipRole).toString(), longAccount);
    // The visible sections add up to exactly the viewport width, with no gap and no horizontal
    // overflow.
    QCOMPARE(total, grid->viewport()->width());
    QCOMPARE(grid->textElideMode(), Qt::ElideRight);
}

void TestTallozForm::tabWalksTheControls_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
}

// Tab and Shift+Tab go round the window's controls, from the list through every one of them
// back to the list, without moving the chosen order; the arrows move within the list.
void TestTallozForm::tabWalksTheControls()
{
    QFETCH(bool, backwards);
    Browse b({{QStringLiteral("2026.07.01")},
              {QStringLiteral("2026.07.02")},
              {QStringLiteral("2026.07.03")}});
    b.form->show();
    // Keyboard focus only arrives in an active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(b.form.get()));
    QCoreApplication::processEvents(); // the activation steps
    // QTRY_COMPARE polls because focus may reach the grid only after further events.
    QTRY_COMPARE(QApplication::focusWidget(), b.grid());
    // The Down arrow moves the table's current order from 1 to 2. The walk then checks that Tab
    // keeps it on 2.
    QTest::keyClick(b.grid(), Qt::Key_Down);
    QCOMPARE(b.currentId(), 2);

    // The tab widget passes its focus to its inner QTabBar, which has no object name. focusName
    // reports it as "PageControl1".
    auto* tabBar = b.child<QTabWidget>("PageControl1")->findChild<QTabBar*>();
    auto focusName = [tabBar] {
        QWidget* w = QApplication::focusWidget();
        return !w ? QString() : w == tabBar ? QStringLiteral("PageControl1") : w->objectName();
    };
    // The forward order from the grid. It ends on the grid, so the walk goes all the way round.
    QStringList expected = {QStringLiteral("nbFirst"),
                            QStringLiteral("nbPrior"),
                            QStringLiteral("nbNext"),
                            QStringLiteral("nbLast"),
                            QStringLiteral("Button1"),
                            QStringLiteral("Button4"),
                            QStringLiteral("Button3"),
                            QStringLiteral("OK"),
                            QStringLiteral("Sugo"),
                            QStringLiteral("ComboBox1"),
                            QStringLiteral("NemNyomtatottakCB"),
                            QStringLiteral("GyKerE"),
                            QStringLiteral("PageControl1"),
                            QStringLiteral("tsDBGrid1")};
    // Reversing gives [tsDBGrid1, PageControl1, …, nbFirst]. Dropping the first entry and
    // appending the grid gives [PageControl1, …, nbFirst, tsDBGrid1], the order that Shift+Tab
    // from the grid must follow.
    if (backwards) {
        std::reverse(expected.begin(), expected.end());
        expected.removeFirst();
        expected.append(QStringLiteral("tsDBGrid1"));
    }
    QStringList walked;
    // There is one key press per expected control, 14 in all. The current order is checked after
    // each press, so no control on the way may move it.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Backtab is sent with Shift, as a keyboard delivers Shift+Tab.
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        walked << focusName();
        QCOMPARE(b.currentId(), 2);
    }
    QCOMPARE(walked, expected);
    // After the round trip the grid still selects order 2, and Down then moves both the table
    // cursor and the selection to order 3.
    QCOMPARE(b.selectedId(), 2);
    QTest::keyClick(b.grid(), Qt::Key_Down);
    QCOMPARE(b.currentId(), 3);
    QCOMPARE(b.selectedId(), 3);
}

void TestTallozForm::filters_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("collector");
    QTest::addColumn<QStringList>("expected");

    // In January 2026, this month is January, the previous month is December 2025, and the
    // previous year is 2025.
    const QDateTime january = at(QDate(2026, 1, 15));
    // Half an hour after midnight in summer: still the day before in UTC.
    const QDateTime summer = at(QDate(2026, 7, 21), QTime(0, 30));
    // Only order 1 (2025.12.31) falls in December 2025.
    QTest::newRow("January, previous month is December") << january << 3 << false << ids({1});
    QTest::newRow("January, this month") << january << 2 << false << ids({2, 3});
    // Orders 1 (2025.12.31) and 4 (2025.01.10) are the 2025 ones.
    QTest::newRow("January, previous year") << january << 5 << false << ids({1, 4});
    QTest::newRow("summer, today") << summer << 1 << false << ids({8});
    QTest::newRow("summer, this month") << summer << 2 << false << ids({5, 6, 8});
    // Order 7 (2026.06.30) counts for this year but not for July. Orders 1 and 4 are from 2025.
    QTest::newRow("summer, this year") << summer << 4 << false << ids({2, 3, 5, 6, 7, 8});
    QTest::newRow("all") << summer << 0 << false << ids({1, 2, 3, 4, 5, 6, 7, 8});
    // Orders 2, 4 and 6 have 0 printed. Order 7, with 2 printed, stays out of the collector.
    QTest::newRow("collector, all dates") << summer << 0 << true << ids({2, 4, 6});
    // Of the unprinted orders, only order 6 (2026.07.01) is dated July.
    QTest::newRow("collector, this month") << summer << 2 << true << ids({6});
}

void TestTallozForm::filters()
{
    QFETCH(QDateTime, now);
    QFETCH(int, period);
    QFETCH(bool, collector);
    QFETCH(QStringList, expected);
    // The eight orders cover both years, both sides of the month edges and the day edge around
    // 20–21 July. The printed counts vary so the collector can be tested on them.
    Browse b({{QStringLiteral("2025.12.31")},
              {QStringLiteral("2026.01.15"), {}, {}, {}, 0},
              {QStringLiteral("2026.01.02")},
              {QStringLiteral("2025.01.10"), {}, {}, {}, 0},
              {QStringLiteral("2026.07.20")},
              {QStringLiteral("2026.07.01"), {}, {}, {}, 0},
              {QStringLiteral("2026.06.30"), {}, {}, {}, 2},
              {QStringLiteral("2026.07.21")}},
             now);
    b.choose(period, collector);
    QCOMPARE(b.listed(), expected);
    // The table is filtered only when a period other than "all" or the collector is chosen.
    QCOMPARE(b.dm.MTable.isFiltered(), period != 0 || collector);
    // The first listed order is current and selected.
    QCOMPARE(b.selectedId(), expected.first().toInt() + 1);
    QCOMPARE(b.currentId(), expected.first().toInt() + 1);
    // Bold in the closed box marks any date filter other than "all".
    QCOMPARE(b.child<QComboBox>("ComboBox1")->font().bold(), period != 0);
}

// A date filter is bold in the closed box only: the dropped-down list draws its items alike
// whichever item is chosen.
void TestTallozForm::filterListIsPlain()
{
    Browse b({{QStringLiteral("2026.07.01")}, {QStringLiteral("2026.07.02")}});
    b.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.form.get()));
    auto* combo = b.child<QComboBox>("ComboBox1");
    // The left part of the last item as the open list draws it; that item is never the chosen
    // one here, so it is not highlighted.
    auto lastItem = [combo] {
        // The popup must be open for the view to lay out its items. Only the left 100 pixels are
        // grabbed, enough for the item's text start.
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        const QRect item = view->visualRect(view->model()->index(combo->count() - 1, 0));
        const QImage image =
            view->viewport()->grab(QRect(item.topLeft(), QSize(100, item.height()))).toImage();
        combo->hidePopup();
        return image;
    };
    // With "all" chosen the box is plain, and its last item is grabbed as the reference. After
    // choosing this month the box turns bold, but the same item must look identical.
    b.choose(0, false);
    QVERIFY(!combo->font().bold());
    const QImage plain = lastItem();
    b.choose(2, false);
    QVERIFY(combo->font().bold());
    QCOMPARE(lastItem(), plain);
}

void TestTallozForm::headingSort_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    // Grid column numbers with the hidden ID at 0: 3 is the beneficiary's name and 5 the amount.
    const int amount = 5;
    const int name = 3;
    // Amounts are text, so 1000 comes before 200.
    QTest::newRow("amount ascending")
        << QList<int>{amount} << QStringLiteral("OSSZEG")
        << QStringList{QStringLiteral("1000"), QStringLiteral("200"), QStringLiteral("30")};
    // A second click on the same heading turns the order round. A third click returns it to
    // ascending.
    QTest::newRow("amount turned round")
        << QList<int>{amount, amount} << QStringLiteral("OSSZEG")
        << QStringList{QStringLiteral("30"), QStringLiteral("200"), QStringLiteral("1000")};
    QTest::newRow("amount three times")
        << QList<int>{amount, amount, amount} << QStringLiteral("OSSZEG")
        << QStringList{QStringLiteral("1000"), QStringLiteral("200"), QStringLiteral("30")};
    // A new column starts ascending, whatever the previous column's direction. "ábel" comes before
    // "Baróti", so the name order is not by code point, under which á (U+00E1) would come after Z.
    QTest::newRow("another column ascending")
        << QList<int>{amount, amount, name} << QStringLiteral("Jogos_nev")
        << QStringList{QStringLiteral("ábel Kft."), QStringLiteral("Baróti Bt."),
                       QStringLiteral("Zala Zrt.")};
    QTest::newRow("another column descending")
        << QList<int>{amount, name, name} << QStringLiteral("Jogos_nev")
        << QStringList{QStringLiteral("Zala Zrt."), QStringLiteral("Baróti Bt."),
                       QStringLiteral("ábel Kft.")};
}

void TestTallozForm::headingSort()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    // Three July orders, all listed at the default now, with names and amounts in different
    // orders.
    Browse b(
        {{QStringLiteral("2026.07.01"), QStringLiteral("Baróti Bt."), {}, QStringLiteral("200")},
         {QStringLiteral("2026.07.02"), QStringLiteral("Zala Zrt."), {}, QStringLiteral("1000")},
         {QStringLiteral("2026.07.03"), QStringLiteral("ábel Kft."), {}, QStringLiteral("30")}});
    b.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.form.get()));
    for (int column : clicks)
        b.clickHeading(column);
    // The field is read by name, so the check holds whichever grid column it sits in.
    QCOMPARE(b.listed(field.toLatin1().constData()), expected);
    // Only the sorted column's heading is yellow.
    const QAbstractItemModel* m = b.grid()->model();
    for (int c = 0; c < OrderTableModel::ColumnCount; ++c) {
        const QVariant colour = m->headerData(c, Qt::Horizontal, Qt::BackgroundRole);
        // Only the last clicked column's heading has a background role set, and that colour must
        // be yellow.
        QCOMPARE(colour.isValid(), c == clicks.last());
        if (colour.isValid())
            QCOMPARE(colour.value<QColor>(), QColor(Qt::yellow));
    }
    // The form was shown modeless here, so it is closed explicitly.
    b.form->done(QDialog::Accepted);
}

void TestTallozForm::positionLabel()
{
    // Twelve orders; this month lists the 2nd, 5th and 10th.
    QList<Order> orders;
    // Orders 2, 5 and 10 are dated 2026.07.02, .05 and .10. The other nine fall in May, so this
    // month lists three orders.
    for (int i = 1; i <= 12; ++i)
        orders.append(Order(i == 2 || i == 5 || i == 10
                                ? QStringLiteral("2026.07.%1").arg(i, 2, 10, QLatin1Char('0'))
                                : QStringLiteral("2026.05.01")));
    Browse b(orders);
    // Three are listed, and the current order is 2, the first listed.
    QCOMPARE(b.label(), QStringLiteral("3/ SUM:2"));
    // Row 2 of the list is the third listed order, number 10. Selecting it makes it the table's
    // current order.
    b.grid()->selectRow(2);
    QCOMPARE(b.currentId(), 10);
    QCOMPARE(b.label(), QStringLiteral("3/ SUM:10"));
    b.grid()->selectRow(1);
    QCOMPARE(b.label(), QStringLiteral("3/ SUM:5"));
    // The navigator moves the table's cursor and the selection follows.
    b.child<QToolButton>("nbLast")->click();
    QCOMPARE(b.selectedId(), 10);
    b.child<QToolButton>("nbFirst")->click();
    QCOMPARE(b.selectedId(), 2);
    b.child<QToolButton>("nbNext")->click();
    QCOMPARE(b.selectedId(), 5);
    QCOMPARE(b.label(), QStringLiteral("3/ SUM:5"));
    // Unfiltered, the position in the whole table follows the bar.
    b.choose(0, false);
    b.grid()->selectRow(6);
    QCOMPARE(b.label(), QStringLiteral("12/7"));
}

void TestTallozForm::quickSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("red");

    // The list holds orders 2–5, and the test starts on order 5. "nagy" finds order 2, not order
    // 5, so the search starts at the top of the list, not at the current row.
    QTest::newRow("name, small letters") << QStringLiteral("nagy") << 2 << false;
    // Small accented letters find "ÁRVÍZTŰRŐ", so the match ignores case for accented letters too.
    QTest::newRow("accented capitals by small letters") << QStringLiteral("árvíz") << 3 << false;
    // Only order 4's beneficiary account holds these digits. The sender account of every order
    // begins with them, yet order 4 is found, so that field is not searched.
    QTest::newRow("account digits") << QStringLiteral("11773") << 4 << false;
    // On a miss the current order stays where it was and the text turns red.
    QTest::newRow("no listed order") << QStringLiteral("9999") << 1 << true;
    // The first order is not listed this month.
    QTest::newRow("only the listed orders") << QStringLiteral("Zala") << 1 << true;
    // Blanks alone move nothing and do not count as a miss.
    QTest::newRow("blanks only") << QStringLiteral("  ") << 1 << false;
}

void TestTallozForm::quickSearch()
{
    QFETCH(QString, text);
    QFETCH(int, current);
    QFETCH(bool, red);
    Browse b({{QStringLiteral("2026.06.30"), QStringLiteral("Zala Zrt.")},
              {QStringLiteral("2026.07.01"), QStringLiteral("Nagy Bt.")},
              {QStringLiteral("2026.07.02"), QStringLiteral("ÁRVÍZTŰRŐ Kft.")},
              {QStringLiteral("2026.07.03"), QStringLiteral("Kiss Pál"),
               QStringLiteral("117730081111222233334444")},
              {QStringLiteral("2026.07.04"), QStringLiteral("Nagy Bt.")}});
    // After opening, order 2 is current, the first July order.
    QCOMPARE(b.currentId(), 2);
    b.grid()->selectRow(3);
    // Row 3 is order 5, the starting point that a miss must keep.
    const int before = b.currentId();
    auto* edit = b.child<QLineEdit>("GyKerE");
    // The quick search accepts at most 16 characters.
    QCOMPARE(edit->maxLength(), 16);
    edit->setText(text);
    // An expected value of 1 marks "no move" in the data rows, because order 1 is never listed. It
    // is replaced by the starting order.
    QCOMPARE(b.currentId(), current == 1 ? before : current);
    QCOMPARE(b.selectedId(), b.currentId());
    // The text colour signals a miss: red for one, black otherwise.
    QCOMPARE(edit->palette().color(QPalette::Text), red ? QColor(Qt::red) : QColor(Qt::black));
    // A match after a miss turns the text black again.
    edit->setText(QStringLiteral("Kiss"));
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(b.currentId(), 4);
}

void TestTallozForm::deletion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("saveFails");
    // Deleting order 2 leaves orders 1 and 3 in the file.
    QTest::newRow("OK") << int(Messages::Ok) << ids({1, 3}) << false;
    QTest::newRow("Cancel") << int(Messages::Cancel) << ids({1, 2, 3}) << false;
    // The order stays, in the list as in the file, and the user is told.
    QTest::newRow("OK, the save fails") << int(Messages::Ok) << ids({1, 2, 3}) << true;
}

void TestTallozForm::deletion()
{
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    QFETCH(bool, saveFails);
    // Only order 2 is unprinted, so the collector for this month lists it alone.
    Browse b({{QStringLiteral("2026.07.01")},
              {QStringLiteral("2026.07.02"), {}, {}, {}, 0},
              {QStringLiteral("2026.07.03")}});
    // ids({2}) is {"1"}, order 2's ID.
    b.choose(2, true); // the collector holds only the 2nd
    QCOMPARE(b.listed(), ids({2}));
    // The scripted box answers the question with the row's button.
    b.messages.expect(QStringLiteral("Véglegesen törölni kívánja a nyilvántartásból a "
                                     "kiválasztott megbízást?"),
                      Messages::Button(answer));
    {
        // The limit exists only inside this block. It is lifted before the file is read back
        // below.
        std::optional<FileSizeLimit> limit;
        if (saveFails)
            QVERIFY(limit.emplace(64).isActive()); // no order table fits
        // The Delete key on the grid starts the deletion, through the confirmation above.
        QTest::keyClick(b.grid(), Qt::Key_Delete);
    }
    // A failed save shows a second box, the error, after the question.
    QCOMPARE(b.messages.shown.size(), saveFails ? 2 : 1);
    if (saveFails) {
        QCOMPARE(b.messages.shown[1].caption, QStringLiteral("HIBA"));
        QVERIFY(b.messages.shown[1].text.startsWith(
            QStringLiteral("A megbízás törlését nem sikerült a nyilvántartásba (MEGBIZAS.DB) "
                           "menteni, a megbízás megmaradt.")));
    }
    const auto& box = b.messages.shown.first();
    QCOMPARE(box.caption, QStringLiteral("Megbízás törlése"));
    QCOMPARE(box.icon, Messages::Icon::Question);
    QCOMPARE(box.buttons, Messages::Buttons(Messages::Ok) | Messages::Cancel);

    // The order goes only when OK is answered and the save succeeds.
    const bool deleted = answer == Messages::Ok && !saveFails;
    QCOMPARE(b.listed().size(), deleted ? 0 : 1);
    // An empty list shows "0". Otherwise it shows the single listed order, number 2.
    QCOMPARE(b.label(), deleted ? QStringLiteral("0") : QStringLiteral("1/ SUM:2"));
    // Button3 is disabled once nothing is listed.
    QCOMPARE(b.child<QPushButton>("Button3")->isEnabled(), !deleted);
    // The file as the next start reads it.
    TDM saved(b.folder.paths());
    QVERIFY(saved.OpenOrderTable());
    QStringList inFile;
    for (int r = 0; r < saved.MTable.recordCount(); ++r)
        inFile.append(saved.MTable.valueAt(r, 0).toString());
    QCOMPARE(inFile, stored);
    // An empty list asks nothing.
    if (deleted) {
        // With the list empty, Button1Click must not show another question, so the count stays at
        // 1.
        b.form->Button1Click();
        QCOMPARE(b.messages.shown.size(), 1);
    }
}

void TestTallozForm::closingKeepsTheChosenOrder()
{
    // The July orders are 2 (type 1), 3 (type 3) and 4 (type 2), so row 1 of the list is order 3.
    Browse b({{QStringLiteral("2026.06.01")},
              {QStringLiteral("2026.07.01")},
              {QStringLiteral("2026.07.02"), {}, {}, {}, 1, 3},
              {QStringLiteral("2026.07.03"), {}, {}, {}, 1, 2}});
    b.grid()->selectRow(1);
    QCOMPARE(b.currentId(), 3);
    // The detail page shows the current order; the country codes only on the old layouts.
    b.form->tsDBGrid1DblClick();
    QCOMPARE(b.child<QTabWidget>("PageControl1")->currentIndex(), 1);
    QCOMPARE(b.child<QLabel>("DBMegbizKelt")->text(), QStringLiteral("2026.07.02"));
    QCOMPARE(b.child<QLabel>("DBAtutOrszK")->text(), QStringLiteral("HU"));
    // Order 3, of type 3, shows its country codes. Row 2 selects order 4, of type 2, and the panel
    // hides.
    QVERIFY(!b.child<QWidget>("OrszKodPanel")->isHidden());
    b.grid()->selectRow(2);
    QVERIFY(b.child<QWidget>("OrszKodPanel")->isHidden());
    // Back on order 3 before closing, so that is the order that must remain current.
    b.grid()->selectRow(1);

    // OK accepts the dialog, lifts the filter so all four records are back, and leaves the cursor
    // on order 3.
    b.child<QPushButton>("OK")->click();
    QCOMPARE(b.form->result(), int(QDialog::Accepted));
    QVERIFY(!b.dm.MTable.isFiltered());
    QVERIFY(b.dm.MTable.filter().isEmpty());
    QCOMPARE(b.dm.MTable.recordCount(), 4);
    QCOMPARE(b.currentId(), 3);

    // The next opening starts on the list page with this month and an empty quick search.
    b.child<QLineEdit>("GyKerE")->setText(QStringLiteral("x"));
    b.form->FormActivate();
    QCOMPARE(b.child<QTabWidget>("PageControl1")->currentIndex(), 0);
    QVERIFY(b.child<QLineEdit>("GyKerE")->text().isEmpty());
    QCOMPARE(b.listed(), ids({2, 3, 4}));
    // Button3 closes with Retry. The table's cursor stays on the current order, here order 2, the
    // first listed after the reopening.
    b.child<QPushButton>("Button3")->click();
    QCOMPARE(b.form->result(), int(TTallozForm::Retry));
    QCOMPARE(b.currentId(), 2);
    QVERIFY(!b.dm.MTable.isFiltered());
}

void TestTallozForm::searchOnActivation()
{
    Browse b({{QStringLiteral("2026.07.01")},
              {QStringLiteral("2026.07.02")},
              {QStringLiteral("2026.07.03")}});
    int runs = 0;
    bool visible = false;
    // The runner stands in for the search dialog. It counts the runs and records whether the
    // window was already visible.
    b.form->setSearchRunner([&] {
        ++runs;
        visible = b.form->isVisible();
        // The search dialog moves the table's cursor.
        b.dm.MTable.locate(QStringLiteral("ID"), 2);
    });
    // The flag must be set before show(), because the search runs as part of the activation.
    b.form->OpenSearchOnActivate = true;
    b.form->show();
    // The run happens after show() returns, through the event loop, so the count is polled.
    QTRY_COMPARE(runs, 1);
    QVERIFY(visible);
    QCOMPARE(b.selectedId(), 3);
    // The label follows the cursor the search moved: three listed, order 3 current.
    QCOMPARE(b.label(), QStringLiteral("3/ SUM:3"));
    b.form->done(QDialog::Accepted);

    // Without the flag the window opens without the search dialog; the button opens it.
    b.form->OpenSearchOnActivate = false;
    b.form->show();
    // A short wait lets any queued activation happen. The count must stay at 1.
    QTest::qWait(20);
    QCOMPARE(runs, 1);
    // The cursor goes back to order 1, so the button's run visibly moves the selection to order 3
    // again.
    b.dm.MTable.first();
    b.child<QPushButton>("Button4")->click();
    QCOMPARE(runs, 2);
    QCOMPARE(b.selectedId(), 3);
    b.form->done(QDialog::Accepted);
}

// Through the main window's search command: every hit is the highlighted row of the list while
// the search dialog is still open, and the end of the list highlights the last listed order.
void TestTallozForm::searchHitsShownWhileTheDialogIsOpen()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"
                             "[Main]\r\nNapTippje=0\r\n"));
    // Orders dated today are listed by this month's default filter, whenever the test runs; this
    // window's clock is left as it is here.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    {
        TDM dm(folder.paths());
        // "ábel" matches orders 1 (ID 0) and 3 (ID 2), whatever their case and accents.
        storeOrders(dm, {{today, QStringLiteral("Ábel Anna")},
                         {today, QStringLiteral("Nagy Béla")},
                         {today, QStringLiteral("ÁBEL Kft.")},
                         {today, QStringLiteral("Szabó Éva")}});
    }
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app(folder.paths(), messages, desktop, dialogs, printSystem);
    TMainForm main(app);
    main.FormActivate();

    QList<int> highlighted; // the list's selected ID after each press
    // Gives the raw ID, not the tests' numbering, and -1 when no single row is selected.
    auto selectedId = [&main] {
        auto* grid = main.browseWindow().findChild<QTableView*>(QStringLiteral("tsDBGrid1"));
        const QModelIndexList rows = grid->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows.first().data().toInt() : -1;
    };
    // The scripted dialog handler replaces running the browse window. Calling FormActivate by hand
    // starts the search as a real activation would.
    dialogs.on(QStringLiteral("TTallozForm"), [](QDialog& d) {
        static_cast<TTallozForm&>(d).FormActivate(); // opens the search dialog
        return int(QDialog::Accepted);
    });
    // Three presses: the hit with ID 0, the hit with ID 2, then the end of the list, which selects
    // the last listed order, ID 3, and shows the end message.
    dialogs.on(QStringLiteral("TKeresForm"), [&](QDialog& d) {
        auto& k = static_cast<TKeresForm&>(d);
        k.FormActivate();
        k.findChild<QLineEdit*>(QStringLiteral("KeresendoCB"))->setText(QStringLiteral("ábel"));
        for (int press = 0; press < 3; ++press) {
            k.Button1Click();
            highlighted << selectedId();
        }
        return int(QDialog::Rejected);
    });
    main.Keress1Click();

    QVERIFY2(dialogs.unhandled.isEmpty(), qPrintable(dialogs.unhandled.join(u',')));
    // ID 3 is the last listed order, highlighted when the search runs out.
    QCOMPARE(highlighted, QList<int>({0, 2, 3}));
    // The only message is the end of the search.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().text, QStringLiteral("A keresés végetért!"));
}

void TestTallozForm::searchHitStandsClearOfTheDialog_data()
{
    QTest::addColumn<bool>("lowest");
    QTest::newRow("highest order under the dialog") << false;
    QTest::newRow("lowest order under the dialog") << true;
}

// The search dialog opens over the middle of the list; an order it finds there is moved clear of
// it on the screen, so the user sees the whole row.
void TestTallozForm::searchHitStandsClearOfTheDialog()
{
    QFETCH(bool, lowest);
    QList<Order> orders;
    // Forty orders, two a day: i = 1 and 2 fall on 07.01, i = 39 and 40 on 07.20. All are listed
    // at the default now, in stored order, under the unique names Ügyfél 01 to 40.
    for (int i = 1; i <= 40; ++i)
        orders.append(Order(QStringLiteral("2026.07.%1").arg((i + 1) / 2, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Ügyfél %1").arg(i, 2, 10, QLatin1Char('0'))));
    Browse b(orders);
    b.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.form.get()));
    // The dialog is parented to the browse window. The connection lets each found row be brought
    // into view by showCursorRow.
    TKeresForm search(b.dm.MTable, b.messages, b.desktop, b.form.get());
    connect(&search, &TKeresForm::cursorMoved, b.form.get(), &TTallozForm::showCursorRow);
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    const QSize size = search.size();

    QTableView* grid = b.grid();
    // A row's strip on screen, across the whole viewport width, so a partly hidden row still
    // counts as covered.
    auto rowOnScreen = [grid](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        return QRect(grid->viewport()->mapToGlobal(QPoint(0, cell.top())),
                     QSize(grid->viewport()->width(), cell.height()));
    };
    QList<int> covered;
    // The rows the dialog's frame covers right after opening. The test needs at least one.
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (rowOnScreen(r).intersects(search.frameGeometry()))
            covered.append(r);
    }
    QVERIFY(!covered.isEmpty());
    const int target = lowest ? covered.last() : covered.first();
    // Column 3 holds the name, so the search text matches exactly one order.
    const QString name = grid->model()->index(target, 3).data().toString();
    search.findChild<QLineEdit*>(QStringLiteral("KeresendoCB"))->setText(name);
    search.Button1Click();

    // Unsorted and fully listed, row r holds ID r, so the hit on row target is order target + 1.
    QCOMPARE(b.selectedId(), target + 1);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(target, 1))));
    // The row must lie inside the viewport and clear of the dialog's frame. The dialog's size must
    // not change to achieve this.
    QVERIFY2(!rowOnScreen(target).intersects(search.frameGeometry()), qPrintable(name));
    QCOMPARE(search.size(), size);
}

void TestTallozForm::reprint_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK, into the collector") << true;
    QTest::newRow("Cancel") << false;
}

void TestTallozForm::reprint()
{
    QFETCH(bool, ok);
    TempProgramFolder folder;
    // NyomtTipus=1 is added here, as in statement; the other main-window tests write the same file
    // without it.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=Recording\r\nNyomtTipus=1\r\n"
                             "[Main]\r\nNapTippje=0\r\n"));
    {
        TDM dm(folder.paths());
        // One May order of type 2, printed once, with amount 12500.
        storeOrders(dm, {{QStringLiteral("2026.05.01"),
                          QStringLiteral("Baróti Bt."),
                          {},
                          QStringLiteral("12500"),
                          1,
                          2}});
        // A 2010-layout order with country codes left over from an older version.
        QVERIFY(dm.MTable.first() && dm.MTable.edit());
        // A country code on a type-2 order, which storeOrders does not write for that type.
        dm.MTable.setText(QStringLiteral("AtutOrszK"), QStringLiteral("HU"));
        dm.MTable.setText(QStringLiteral("Kozl2"), QStringLiteral("második sor"));
        // Posting, then saving, puts both texts into the file the main window reads.
        QVERIFY(dm.MTable.post() && dm.SaveOrderTable());
    }
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app(folder.paths(), messages, desktop, dialogs, printSystem);
    TMainForm main(app);
    main.FormActivate();

    // Lists all dates and presses Button3. closingKeepsTheChosenOrder showed this gives Retry, the
    // result this handler passes on.
    dialogs.on(QStringLiteral("TTallozForm"), [](QDialog& d) {
        auto& t = static_cast<TTallozForm&>(d);
        t.FormActivate();
        t.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        t.ComboBox1Change();
        t.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        return t.result();
    });
    int formType = -1;
    QString country;
    QString beneficiary;
    // Records what the entry form opens with. When ok is set it confirms the form, otherwise it
    // cancels.
    dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        auto& f = static_cast<TAdatBeForm&>(d);
        f.FormActivate();
        formType = f.formType();
        country = f.findChild<QComboBox*>(QStringLiteral("AtutOrszKCB"))->currentText();
        beneficiary = f.findChild<QComboBox*>(QStringLiteral("Jogos_nevCB"))->currentText();
        if (!ok)
            return int(QDialog::Rejected);
        f.OKClick();
        return f.result();
    });
    // The print choice is answered with Collect, so the copy goes to the collector unprinted.
    dialogs.on(QStringLiteral("TPrnUzenetForm"),
               [](QDialog&) { return int(TPrnUzenetForm::Collect); });

    // LabelL2Click starts the whole chain: browse, entry form, print choice.
    main.LabelL2Click();

    QVERIFY2(dialogs.unhandled.isEmpty(), qPrintable(dialogs.unhandled.join(u',')));
    // The copy keeps type 2 and the name but not the leftover country code.
    QCOMPARE(formType, 2);
    QVERIFY(country.isEmpty());
    QCOMPARE(beneficiary, QStringLiteral("Baróti Bt."));
    // The status panel counts the new record only when the copy was confirmed.
    QCOMPARE(main.statusPanelText(0),
             ok ? QStringLiteral("Össz.rekord:2") : QStringLiteral("Össz.rekord:1"));
    TDM saved(folder.paths());
    QVERIFY(saved.OpenOrderTable());
    QCOMPARE(saved.MTable.recordCount(), ok ? 2 : 1);
    TOrderRecord first;
    saved.MTable.first();
    saved.LoadCurrentOrder(first);
    QCOMPARE(first.MegbizKelt, QStringLiteral("2026.05.01"));
    // The original keeps its stored code and its printed count of 1.
    QCOMPARE(first.AtutOrszK, QStringLiteral("HU"));
    QCOMPARE(first.NyomtPld, quint16(1));
    if (ok) {
        TOrderRecord second;
        saved.MTable.last();
        saved.LoadCurrentOrder(second);
        // The copy is appended with ID 1. It takes the name, amount, Kozl2 and type, drops the
        // country code, and is unprinted because of the collector.
        QCOMPARE(saved.MTable.asInteger(QStringLiteral("ID")), 1);
        QCOMPARE(second.Jogos_nev, QStringLiteral("Baróti Bt."));
        QCOMPARE(second.OSSZEG, QStringLiteral("12500"));
        QCOMPARE(second.Kozl2, QStringLiteral("második sor"));
        QCOMPARE(second.AtutTipus, quint8(2));
        QVERIFY(second.AtutOrszK.isEmpty());
        QCOMPARE(second.NyomtPld, quint16(0));
    }
}

// Every way into the browse window, over an empty order table. One main window serves them
// all: each costs a second under the sanitizers.
void TestTallozForm::emptyTableIsNotBrowsed()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"
                             "[Main]\r\nNapTippje=0\r\n"));
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app(folder.paths(), messages, desktop, dialogs, printSystem);
    TMainForm main(app);
    main.FormActivate();

    struct Entry {
        QString item; // a menu item's caption or a link's object name
        bool search;
        QKeySequence shortcut;
    };
    // Six ways in: two menu items with their shortcuts and four links on the main window. The
    // second field says whether the way opens the search.
    const Entry entries[] = {
        {QStringLiteral("Tallózás a tárolt adatok közt..."), false, QKeySequence(Qt::Key_F6)},
        {QStringLiteral("Keresés..."), true, QKeySequence(Qt::CTRL | Qt::Key_K)},
        {QStringLiteral("LabelL2"), false, {}},
        {QStringLiteral("Image5"), false, {}},
        {QStringLiteral("LabelL4"), true, {}},
        {QStringLiteral("Image1"), true, {}},
    };
    for (const Entry& e : entries) {
        messages.shown.clear();
        // The flag is preset to the opposite of what the way must leave, so the last check proves
        // each way set it.
        main.browseWindow().OpenSearchOnActivate = !e.search;
        QAction* action = nullptr;
        // No action has a link's object name as its text. For the links, action stays null and the
        // widget is found by name instead.
        for (QAction* a : main.findChildren<QAction*>()) {
            if (a->text() == e.item)
                action = a;
        }
        if (action) {
            QVERIFY(action->isEnabled());
            QCOMPARE(action->shortcut(), e.shortcut);
            action->trigger();
        } else {
            auto* link = main.findChild<QWidget*>(e.item);
            QVERIFY2(link && link->isEnabled(), qPrintable(e.item));
            // A point just inside the link's corner.
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, 4));
        }
        // Each way gives exactly one plain error box, with only an OK button, and nothing else.
        QVERIFY2(messages.shown.size() == 1, qPrintable(e.item));
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Hiba"));
        QCOMPARE(messages.shown.first().text, QStringLiteral("Nincs megjelenítendő adat!"));
        QCOMPARE(messages.shown.first().icon, Messages::Icon::None);
        QCOMPARE(messages.shown.first().buttons, Messages::Buttons(Messages::Ok));
        QCOMPARE(main.browseWindow().OpenSearchOnActivate, e.search);
    }
    // No dialog was run at all: the empty table stops every way before the browse window opens.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestTallozForm::statement_data()
{
    QTest::addColumn<QString>("way"); // "button": in the browse window; "menu": the main menu
    QTest::addColumn<bool>("browsedBefore"); // the browse window was used before the menu
    QTest::addColumn<bool>("toPdf");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("orders");

    // At 2026-12-17, December lists orders 1 and 2.
    QTest::newRow("button, this month") << "button" << false << true << "2026. december" << 2;
    QTest::newRow("button, to the printer") << "button" << false << false << QString() << 2;
    // Without an earlier list, the menu takes all four orders.
    QTest::newRow("menu, browse never opened") << "menu" << false << true << "Minden adat" << 4;
    QTest::newRow("menu, to the printer") << "menu" << false << false << QString() << 4;
    // Collector plus this year: orders 1 (12.01) and 3 (03.02) have 0 printed in 2026. Order 4 is
    // from 2025.
    QTest::newRow("menu, the last list") << "menu" << true << true << "2026. év – Gyűjtő" << 2;
}

void TestTallozForm::statement()
{
    QFETCH(QString, way);
    QFETCH(bool, browsedBefore);
    QFETCH(bool, toPdf);
    QFETCH(QString, heading);
    QFETCH(int, orders);

    TempProgramFolder folder;
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=Recording\r\nNyomtTipus=1\r\n"
                             "[Main]\r\nNapTippje=0\r\n"));
    {
        TDM dm(folder.paths());
        storeOrders(dm, {{QStringLiteral("2026.12.01"), {}, {}, QStringLiteral("1000"), 0},
                         {QStringLiteral("2026.12.17"), {}, {}, QStringLiteral("250"), 1},
                         {QStringLiteral("2026.03.02"), {}, {}, QStringLiteral("40"), 0},
                         {QStringLiteral("2025.12.31"), {}, {}, QStringLiteral("7"), 0}});
    }
    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    Zorbatin app(folder.paths(), messages, desktop, dialogs, printSystem);
    // app.files takes ownership through reset. The raw pointer is kept only to script the answers.
    auto* files = new ScriptedFileDialogs;
    app.files.reset(files);
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0));
    // The statement's heading and print time come from this clock.
    app.clock = [now] { return now; };
    TMainForm main(app);
    main.FormActivate();
    // The browse window is given the same clock, so its periods agree with the statement's
    // heading.
    main.browseWindow().setClock(app.clock);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kimutatas.pdf"));
    // The save dialog answers with this path.
    files->answers = {pdf};
    // The count in the question must match the row's expected orders. Choice 1 leads to the PDF, 0
    // to the printer, as the checks below show.
    messages.expectChoosing(
        QStringLiteral("Elkészüljön a kimutatás a listázott %1 megbízásról?").arg(orders),
        Messages::Yes, toPdf ? 1 : 0);

    if (way == QLatin1String("button")) {
        dialogs.on(QStringLiteral("TTallozForm"), [](QDialog& d) {
            auto& t = static_cast<TTallozForm&>(d);
            t.FormActivate();
            // If the statement button is missing or hidden, the handler rejects. The unanswered
            // question then fails the test.
            auto* button = t.findChild<QPushButton*>(QStringLiteral("KimutatasBTN"));
            if (!button || button->isHidden())
                return int(QDialog::Rejected);
            button->click();
            // The dialog is closed before returning, as exec would leave it.
            t.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        main.LabelL2Click();
    } else {
        if (browsedBefore) {
            dialogs.on(QStringLiteral("TTallozForm"), [](QDialog& d) {
                auto& t = static_cast<TTallozForm&>(d);
                t.FormActivate();
                // Collector and this year are left as the last list for the menu to take up.
                t.findChild<QCheckBox*>(QStringLiteral("NemNyomtatottakCB"))->setChecked(true);
                t.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(4);
                t.ComboBox1Change();
                t.done(QDialog::Accepted);
                return int(QDialog::Accepted);
            });
            main.LabelL2Click();
        }
        QAction* item = nullptr;
        for (QAction* a : main.findChildren<QAction*>()) {
            if (a->text() == QStringLiteral("Kimutatás..."))
                item = a;
        }
        QVERIFY(item && item->isEnabled());
        item->trigger();
    }
    QVERIFY2(dialogs.unhandled.isEmpty(), qPrintable(dialogs.unhandled.join(u',')));
    // Every scripted question was asked and answered.
    QCOMPARE(messages.unansweredScripts(), 0);
    // The order table is whole again afterwards.
    QCOMPARE(app.dm.MTable.recordCount(), 4);

    // The printer path writes no PDF. It opens and closes exactly one print job with the
    // statement's title.
    if (!toPdf) {
        QVERIFY(!QFileInfo::exists(pdf));
        const auto begins = printSystem.callsOf(RecordingPrintSystem::Op::Begin);
        QCOMPARE(begins.size(), 1);
        QVERIFY(begins.first().text.startsWith(QStringLiteral("Átutalási megbízások kimutatása")));
        QCOMPARE(printSystem.callsOf(RecordingPrintSystem::Op::End).size(), 1);
        // A4 for the statement, then the fanfold paper of the matrix forms again.
        const auto papers = printSystem.callsOf(RecordingPrintSystem::Op::Paper);
        // Two paper calls at least: the last two are A4, then the fanfold that the matrix forms
        // use again.
        QVERIFY(papers.size() >= 2);
        QCOMPARE(papers.at(papers.size() - 2).number, int(PaperSize::A4));
        QCOMPARE(papers.last().number, int(PaperSize::FanfoldGerman));
        return;
    }
    QProcess text;
    // pdftotext -layout writes the text to standard output. simplified() collapses the layout's
    // spacing, so the phrases match on single blanks.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000) && text.exitCode() == 0);
    const QString content = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY2(content.contains(heading), qPrintable(content.left(300)));
    QVERIFY2(content.contains(QStringLiteral("Megbízások száma: %1").arg(orders)),
             qPrintable(content));
    // The print time is the fixed clock's 2026-12-17 12:00.
    QVERIFY(content.contains(QStringLiteral("Nyomtatva: 2026.12.17 12:00:00")));
}

int main(int argc, char** argv)
{
    // Today's orders are counted by the local date; summer time puts it a day after UTC's.
    qputenv("TZ", "Europe/Budapest");
    // tzset makes the C library pick up the new TZ before QApplication starts and any date is
    // read.
    tzset();
    // A full QApplication, because the tests show windows, grab images and send keys.
    QApplication app(argc, argv);
    TestTallozForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tallozform.moc"
