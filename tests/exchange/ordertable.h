#pragma once

// Small order tables for the export tests, row by row.

#include "store/table.h"
#include "store/tabledefs.h"

#include <QList>
#include <QVariantMap>

#include <vector>

using Row = QVariantMap; // field name to value; fields not named stay null

// Appends each row to an open table.
inline bool appendRows(MemTable& table, const QList<Row>& rows)
{
    for (const Row& row : rows) {
        if (!table.append())
            return false;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (!table.setValue(it.key(), it.value()))
                return false;
        }
        if (!table.post())
            return false;
    }
    return true;
}

inline bool makeOrderTable(MemTable& table, const QList<Row>& rows,
                           const std::vector<FieldDef>& fields = orderTableFields())
{
    return table.setFields(fields) && table.open() && appendRows(table, rows);
}
