#pragma once

// The sort of a MemTable: stable, by one field, texts in Hungarian order and
// case-insensitively, nulls first when ascending.

#include "store/table_p.h"

#include <vector>

namespace store_detail {

// Puts the table's rows (d.rows.order) in the order of d.sortFieldIndex and d.sortDesc.
void sortRows(MemTable::Data& d);

// Where a row belongs in a list of rows sorted that way: after every row that sorts before or
// equal to it, as a stable sort would put it.
size_t sortedPlace(const MemTable::Data& d, const std::vector<quint32>& rows, quint32 slot);

} // namespace store_detail
