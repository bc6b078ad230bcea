#pragma once

#include "exchange/importreader.h"

#include <QString>

#include <vector>

class TDM;

// How each line of an import set stands against what is stored: compared after exactly the
// cleaning and cutting to field width the import applies, so that it sees what the import would
// store. Transfers compare the payer's name and account, the beneficiary's name and account, the
// amount, the value date, the document number and both remittance lines; payers and
// beneficiaries the name and the account, against party rows of their own RecTipus only. A
// stored null text equals an empty one.
class ImportDuplicates {
public:
    // Lines whose equal is stored or came earlier in the file.
    int count() const { return m_count; }
    int lineCount() const { return int(m_marks.size()); }
    // An equal record of the same kind is stored in the table.
    bool stored(int line) const { return mark(line) == kStored; }
    // The 0-based earlier line of the file this line repeats; -1 when none (or when stored).
    int repeats(int line) const { return mark(line) >= 0 ? mark(line) : -1; }
    bool isDuplicate(int line) const { return mark(line) != kNew; }

private:
    friend ImportDuplicates findImportDuplicates(const TDM&, const ImpDSet&, ImportPacket);
    static constexpr int kNew = -1;
    static constexpr int kStored = -2;
    int mark(int line) const
    {
        return line >= 0 && line < lineCount() ? m_marks[size_t(line)] : kNew;
    }
    std::vector<int> m_marks; // per line: kNew, kStored or the earlier line it repeats
    int m_count = 0;
};

// The duplicates of an open set of the packet type against the table the packet goes to, read
// whatever its filter: one hash of the stored records built once and the lines added to it as
// they come, so the time grows with the table plus the file, not with their product. Every line
// counts as new when the set is not open.
ImportDuplicates findImportDuplicates(const TDM& dm, const ImpDSet& set, ImportPacket packet);

// Appends every record of an open import set to the table of its packet type and saves that
// table: transfers to the order table, payers and beneficiaries to the party table. Each line
// becomes a new row (unless skip leaves it out); nothing is merged. Texts longer than their
// field are cut to it.
//
// Transfers get NyomtPld 1 when printed (otherwise 0: they go into the collector),
// NyomtUtolso 1899-01-01 and AtutTipus 4. A KozlHIVSZ value that is no beginning of False or
// True stops the import before anything is appended, and the error names the value and the
// field: half a file in the table would be appended again with the corrected file.
//
// With skip, the lines it marks as duplicates are left out (and their KozlHIVSZ is not
// checked); skip must have been found for this set and packet.
//
// Returns the number of lines appended, or -1 with the reason in errorText: a set that is
// not open, a bad KozlHIVSZ value, a file that changed or could not be read again since the
// set was opened, a row the table refused or a failed save. After a failure
// nothing stays appended: the table is as its file holds it.
int importRecords(TDM& dm, const ImpDSet& set, ImportPacket packet, bool printed,
                  QString* errorText, const ImportDuplicates* skip = nullptr);

// The message of an import that appended nothing because the table could not take the rows or
// could not be saved; reason is the table's or the system's.
QString importNotSavedText(const QString& reason);

// The KozlHIVSZ column as a boolean: empty is null (an invalid QVariant), any beginning of
// False is false, otherwise any beginning of True is true, letter case ignored. ok is false
// for any other value.
QVariant importBoolean(const QString& value, bool* ok);
