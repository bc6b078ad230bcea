/*
 * Serves the browse list's eight columns straight from the order table. One static list gives each
 * column its heading, field name, design width and fit. tableChanged turns each field name into a
 * table column index once, and data reads each cell from the table at paint time by row and that
 * index. The printed column answers only as a check state, while name and account cells also
 * answer as a tooltip. The marked column's heading is painted yellow, and the header repaints when
 * the mark moves.
 */
#include "browse/ordertablemodel.h"

#include "store/table.h"

#include <QColor>

const std::array<OrderTableModel::Column, OrderTableModel::ColumnCount>& OrderTableModel::columns()
{
    // A static local is built on the first call, so every caller gets the same array. Its order is
    // the model's column order and must agree with PrintedColumn, which is index 7.
    static const std::array<Column, ColumnCount> list = {{
        {"Sorszám", "ID", 0, Fit::Whole, ""},
        {"Dátum", "MegbizKelt", 68, Fit::Whole, "0000.00.00"},
        {"Fizető fél neve", "Atut_Nev", 100, Fit::Name, ""},
        {"Kedvezményezett", "Jogos_nev", 130, Fit::Name, ""},
        {"Kedvezményezett számlaszám", "Jogos_SzlaSz", 174, Fit::Account,
         "000000000000000000000000"},
        {"ÖSSZEG", "OSSZEG", 83, Fit::Whole, "000000000000"},
        {"Értéknap", "ErtekNap", 73, Fit::Whole, "0000.00.00"},
        {"Nyomt.", "NyomtPld", 40, Fit::Whole, ""},
    }};
    return list;
}

OrderTableModel::OrderTableModel(MemTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
    // Resolves the field indexes before any view asks for data; until then m_fieldIndex holds only
    // zeros.
    tableChanged();
}

int OrderTableModel::rowCount(const QModelIndex& parent) const
{
    // A negative record count gives zero rows rather than a negative row count.
    return parent.isValid() ? 0 : std::max(0, m_table.recordCount());
}

int OrderTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OrderTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (column == PrintedColumn) {
        if (role != Qt::CheckStateRole)
            return {};
        const QVariant v = m_table.valueAt(index.row(), m_fieldIndex[size_t(column)]);
        // A missing value counts as not printed. 1 checks the box, and any other number, such as
        // 2, shows it partly checked.
        const int printed = v.isValid() ? v.toInt() : 0;
        return printed == 0 ? Qt::Unchecked : printed == 1 ? Qt::Checked : Qt::PartiallyChecked;
    }
    // A name or an account number may be elided in its cell; its tip shows it whole.
    if (role == Qt::DisplayRole ||
        (role == Qt::ToolTipRole && columns()[size_t(column)].fit != Fit::Whole))
        return m_table.valueAt(index.row(), m_fieldIndex[size_t(column)]);
    return {};
}

QVariant OrderTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has headings, and a section outside 0..7 gets an empty value.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromUtf8(columns()[size_t(section)].heading);
    if (role == Qt::BackgroundRole && section == m_marked)
        return QColor(Qt::yellow);
    return {};
}

Qt::ItemFlags OrderTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable flag is given, so no cell can be edited whatever the view's triggers are.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void OrderTableModel::tableChanged()
{
    // The reset tells every view that rows and columns may all have changed, so a filter or sort
    // that renumbers rows never leaves a view on stale indexes.
    beginResetModel();
    for (int c = 0; c < ColumnCount; ++c)
        m_fieldIndex[size_t(c)] =
            m_table.fieldIndex(QString::fromLatin1(columns()[size_t(c)].field));
    endResetModel();
}

QString OrderTableModel::fieldOf(int column) const
{
    if (column < 0 || column >= ColumnCount)
        return {};
    return QString::fromLatin1(columns()[size_t(column)].field);
}

int OrderTableModel::columnOf(const QString& field) const
{
    for (int c = 0; c < ColumnCount; ++c) {
        // The comparison is case-insensitive, so "osszeg" finds the ÖSSZEG column, whose field is
        // OSSZEG.
        if (field.compare(QLatin1String(columns()[size_t(c)].field), Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void OrderTableModel::setMarkedColumn(int column)
{
    // An unchanged mark skips the repaint.
    if (column == m_marked)
        return;
    m_marked = column;
    // Both the old and the new marked heading need repainting, so the whole header range is
    // reported.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}
