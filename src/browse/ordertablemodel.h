#pragma once

#include <QAbstractTableModel>

#include <array>

class MemTable;

// The browse list's columns over the order table itself: a row of the model is a visible row
// of the table (through its filter and sort), and each cell is read from the table when it is
// painted, so a registry of any size opens at once and nothing is copied.
class OrderTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderTableModel)
public:
    // How a column meets a list too narrow for every text.
    enum class Fit {
        Whole,   // always shows its heading and its longest value whole
        Account, // whole where the names keep their room; otherwise as wide as a 16-digit number
        Name,    // takes the room the others leave; long names end in "…"
    };
    struct Column {
        const char* heading;
        const char* field;
        int width;           // design width in pixels; 0: hidden
        Fit fit;
        const char* longest; // the widest value the column can hold (Whole and Account)
    };
    static constexpr int ColumnCount = 8;
    static const std::array<Column, ColumnCount>& columns();
    // The "Nyomt." column, a check box.
    static constexpr int PrintedColumn = 7;

    explicit OrderTableModel(MemTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table's filter, sort or rows changed: the views read it afresh.
    void tableChanged();

    QString fieldOf(int column) const;
    // -1 when no column shows the field.
    int columnOf(const QString& field) const;
    // The heading painted yellow (the sorted column); -1 for none.
    void setMarkedColumn(int column);
    int markedColumn() const { return m_marked; }

private:
    MemTable& m_table;
    std::array<int, ColumnCount> m_fieldIndex{}; // table field of each column
    int m_marked = -1;
};
