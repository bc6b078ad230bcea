#pragma once

#include "exchange/importreader.h"

#include <QString>

class TDM;

// Appends every record of an open import set to the table of its packet type and saves that
// table: transfers to the order table, payers and beneficiaries to the party table. Each line
// becomes a new row; nothing is merged or checked for duplicates. Texts longer than their
// field are cut to it.
//
// Transfers get NyomtPld 1 when printed (otherwise 0: they go into the collector),
// NyomtUtolso 1899-01-01 and AtutTipus 4. A KozlHIVSZ value that is no beginning of False or
// True stops the import before anything is appended, and the error names the value and the
// field: half a file in the table would be appended again with the corrected file.
//
// Returns the number of lines appended, or -1 with the reason in errorText: a set that is
// not open, a bad KozlHIVSZ value, a row the table refused or a failed save. After a failure
// nothing stays appended: the table is as its file holds it.
int importRecords(TDM& dm, const ImpDSet& set, ImportPacket packet, bool printed,
                  QString* errorText);

// The message of an import that appended nothing because the table could not take the rows or
// could not be saved; reason is the table's or the system's.
QString importNotSavedText(const QString& reason);

// The KozlHIVSZ column as a boolean: empty is null (an invalid QVariant), any beginning of
// False is false, otherwise any beginning of True is true, letter case ignored. ok is false
// for any other value.
QVariant importBoolean(const QString& value, bool* ok);
