#pragma once

// The filter of a MemTable: the expressions the program builds, parsed into terms, and the
// test of a row against them.

#include "store/table_p.h"

#include <QString>

#include <vector>

namespace store_detail {

// Parses a filter expression against the table's fields. Forms understood: Name=123 with or
// without blanks and enclosing parentheses; (Name = 'text') with a trailing * for "begins
// with"; parenthesised comparisons joined by AND. An empty expression gives no terms. False,
// with the reason in *error, for anything else.
bool parseFilter(const MemTable::Data& d, const QString& expression,
                 std::vector<MemTable::Data::FilterTerm>* terms, QString* error);

// True when the row in slot passes every term: a null value passes none, texts compare
// byte for byte (so case-sensitively).
bool passesFilter(const MemTable::Data& d, quint32 slot);

} // namespace store_detail
