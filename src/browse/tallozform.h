#pragma once

#include "browse/registry.h"
#include "platform/dates.h"

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class Desktop;
class Messages;
class OrderTableModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class MemTable;
struct StatementScope;
class TDM;
struct TOrderRecord;

// "Tallózás a tárolt adatok közt": the registry of stored orders. The list is the order table
// itself seen through its filter and sort, and the list's current row is the table's current
// row, so the search dialog and the reprint work on what the user chose here. Created once by
// the main window and reused; the filter lives only while the window is open, the sort stays
// on the table.
class TTallozForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTallozForm)
public:
    // "Újranyomtat" closes the window with this result; "Bezár" with Accepted.
    enum { Retry = 4 };

    TTallozForm(TDM& dm, Messages& messages, Desktop& desktop, QWidget* parent = nullptr);
    ~TTallozForm() override;

    // Set by the caller before opening: the search dialog opens once the window is up.
    bool OpenSearchOnActivate = false;
    // Shows the search dialog modally; it moves the order table's cursor.
    void setSearchRunner(std::function<void()> runner) { m_searchRunner = std::move(runner); }
    // "Nyomtatási kép...": shows the preview of the chosen order; printing from it is
    // "Újranyomtat". Without a runner the button is hidden.
    void setPreviewRunner(std::function<bool(const TOrderRecord&)> runner);
    // "Kimutatás": the statement of the list as it is shown now (the order table through its
    // filter and sort). Without a runner the button is hidden.
    void setStatementRunner(std::function<void(const StatementScope&)> runner);
    // The list the window showed when it was last open: its filter item and collector box.
    // Never opened: all orders.
    struct ListView {
        Registry::Period period = Registry::Period::All;
        bool collectorOnly = false;
    };
    ListView lastListView() const;
    // Where "today" of the date filters comes from; tests give a fixed one.
    void setClock(Dates::Clock clock) { m_clock = std::move(clock); }

    OrderTableModel& model() { return *m_model; }

    // ---- Events; public so that tests run them as the user would.
    void FormActivate();
    void ComboBox1Change();
    void NemNyomtatottakCBClick();
    void GyKerEChange();
    void tsDBGrid1RowChanged();
    void tsDBGrid1HeadingClick(int column);
    void tsDBGrid1DblClick();
    void tsDBGrid1KeyDown(int key);
    void Button1Click();
    void Button4Click();
    void FormClose();
    void SugoClick();
    void NyomtKepBTNClick();
    void KimutatasBTNClick();

    void done(int result) override;

    // Selects and shows the table's current row in the list: called whenever something else
    // (the search dialog) moved the table's cursor.
    void showCursorRow();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopRow(QWidget* parent, class QVBoxLayout* layout);
    QWidget* buildDetailPage();
    QWidget* buildNavigator();
    // The table changed its rows, filter or cursor: the list shows it and the row-change steps
    // run.
    void showTable();
    void gridRowSelected(int row);
    void moveCursor(bool (MemTable::*move)());
    // Shares the list's width out among its columns.
    void fitColumns();

    TDM& m_dm;
    Messages& m_messages;
    Desktop& m_desktop;
    Dates::Clock m_clock = Dates::systemNow;
    std::function<void()> m_searchRunner;
    std::function<bool(const TOrderRecord&)> m_previewRunner;
    std::function<void(const StatementScope&)> m_statementRunner;
    bool m_opened = false; // FormActivate has run once
    OrderTableModel* m_model = nullptr;
    bool m_syncing = false;

    QComboBox* m_ComboBox1 = nullptr;
    QCheckBox* m_NemNyomtatottakCB = nullptr;
    QLineEdit* m_GyKerE = nullptr;
    QTabWidget* m_PageControl1 = nullptr;
    QTableView* m_tsDBGrid1 = nullptr;
    QLabel* m_IDlabel = nullptr;
    QWidget* m_OrszKodPanel = nullptr;
    QLabel* m_detailID = nullptr;
    QPushButton* m_Button3 = nullptr;
    QPushButton* m_NyomtKepBTN = nullptr;
    QPushButton* m_KimutatasBTN = nullptr;
    // The detail page's read-only values and the field each shows.
    std::vector<std::pair<QLabel*, QString>> m_detailTexts;
    std::vector<std::pair<QCheckBox*, QString>> m_detailChecks;
};
