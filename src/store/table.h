#pragma once

#include "store/fielddef.h"

#include <QFlags>
#include <QString>
#include <QVariant>

#include <QByteArrayView>

#include <memory>
#include <span>
#include <vector>

class CaseInsensitiveText;

// The program's in-memory table: fields, rows with null values and an update mark, a cursor,
// a filter, locate and a sort. The order table, the party table and the table that reads
// version-3 data are each one MemTable; TableStream loads and saves them.
//
// Errors: operations that can fail return false (or -1, or an empty value) and leave the
// reason in errorString(); nothing is thrown and nothing is shown. Field names compare
// case-insensitively; a missing field name is an error ("Field 'X' not found").
//
// Rows are seen through the filter: recordCount(), the cursor and valueAt() only see rows
// that pass it. After a post or a delete the view is brought up to date at once: a row
// that no longer passes the filter leaves the view and the cursor stays at the same
// position, which is then the row that followed it. So, to change every row of a filtered
// view so that it leaves the filter, repeat "first(); edit(); set...; post();" while
// recordCount() > 0 (or keep the cursor where it is instead of calling next()).
class MemTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption {
        LocateCaseInsensitive = 0x1,
        LocatePartial = 0x2, // the value is a prefix of the field
    };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    MemTable();
    ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // ---- Structure; changes only while the table is closed.
    bool clearFields();
    bool addField(const FieldDef& def);
    bool addField(const QString& name, FieldType type, int size = 0);
    bool setFields(const std::vector<FieldDef>& defs);
    int fieldCount() const;
    const FieldDef& field(int index) const;
    const std::vector<FieldDef>& fields() const;
    // -1 when there is no such field (not an error here).
    int fieldIndex(const QString& name) const;

    // ---- Open and close.
    // Opens the table empty; the ID high-water mark becomes -1. Fails without fields.
    bool open();
    // Drops all rows, the filter and the sort; an edit in progress is cancelled.
    void close();
    bool isOpen() const;
    State state() const;

    // ---- Errors.
    QString errorString() const;

    // ---- A file that exists but failed to load into this table must not be overwritten by a
    // later save of the table: the loader marks it here and the savers check it.
    void setLoadFailedPath(const QString& path);
    QString loadFailedPath() const; // empty when the last load did not fail
    // True when saving to path would overwrite the file that failed to load.
    bool guardsAgainstSaveTo(const QString& path) const;

    // ---- Rows through the filter.
    // Number of rows that pass the filter; -1 (and an error) when the table is closed.
    int recordCount() const;
    // All rows, whatever the filter; -1 when closed.
    int totalRowCount() const;
    bool first();
    bool last();
    bool next(); // at the last row: stays there and sets eof()
    bool prior();
    bool eof() const; // after next() past the last row, or no row at all
    bool bof() const;
    bool hasCurrentRow() const;
    // 1-based position of the current row among the visible rows; 0 when there is none.
    int recNo() const;
    bool setRecNo(int recNo);
    // 1-based position of the current row among all rows in the present order, whatever the
    // filter; 0 when there is none.
    int absolutePosition() const;
    // Update mark of the current row: 0 never edited since appended, 1 edited.
    int updateMark() const;

    // ---- Field values of the current row, or of the row being edited or appended.
    // A null value is an invalid QVariant. Text: QString; Integer, SmallInt, Word, AutoInc:
    // int; LargeInt: qlonglong; Boolean: bool; DateTime and the other float types: double.
    QVariant value(const QString& field) const;
    QVariant value(int field) const;
    bool isNull(const QString& field) const;
    // Typed reads; a null value reads as empty text, 0 or false.
    QString asText(const QString& field) const;
    qint64 asInteger(const QString& field) const;
    bool asBoolean(const QString& field) const;
    double asDateTime(const QString& field) const;
    // A visible row by its 0-based position, for grids; does not move the cursor.
    QVariant valueAt(int row, int field) const;
    // Any row, whatever the filter, by its 0-based place among the totalRowCount() rows in the
    // table's order, for readers that go through a whole table; does not move the cursor. An
    // invalid QVariant when null or out of range.
    QVariant valueAtPosition(int position, int field) const;
    // The same for a text field, as the UTF-8 bytes it holds, without a copy: empty when null,
    // out of range or not a text field. The bytes last until the table changes.
    QByteArrayView textAtPosition(int position, int field) const;
    // The same for a visible row by its 0-based position, as valueAt() sees it.
    QByteArrayView textAt(int row, int field) const;

    // Writes need the Edit or Insert state. Text longer than a text field's size is cut to
    // it; an invalid QVariant makes the field null.
    bool setValue(const QString& field, const QVariant& value);
    bool setValue(int field, const QVariant& value);
    bool setText(const QString& field, const QString& value);
    bool setInteger(const QString& field, qint64 value);
    bool setBoolean(const QString& field, bool value);
    bool setDateTime(const QString& field, double dayCount);
    bool setNull(const QString& field);

    // ---- Changing rows.
    // A new row in Insert state; every field null except the AutoInc field, which gets the
    // ID high-water mark plus 1 at once.
    bool append();
    bool edit();
    // Stores the row being edited or appended. Posting raises the ID high-water mark to the
    // row's AutoInc value when larger; an edited row whose values changed gets mark 1. A new
    // row whose AutoInc value would lie past the 32 bits of the file is refused.
    bool post();
    void cancel();
    // Removes the current row; no copy of it remains.
    bool deleteRecord();
    // Removes every row; the ID high-water mark stays unless resetAutoInc() follows.
    bool emptyTable();
    void resetAutoInc();
    qint64 autoIncHighWater() const;
    // append() + setValue() of each value in field order + post(), then the row's update
    // mark is set to updateMark. Fewer values than fields leave the rest null.
    bool appendRecord(const QVariantList& values, int updateMark = 0);
    // A whole row written straight into storage, for loads of many rows: the given texts
    // (UTF-8, cut to their fields as setValue() cuts) and values, every other field null
    // except the AutoInc field, which is numbered as append() numbers it; update mark 0. The
    // row takes its place as a posted row does and becomes the current row; the ID high-water
    // mark rises to it. Nothing of the row stays when it is refused. A row being edited or
    // appended is posted first, as append() does.
    struct RowText {
        int field;
        QByteArrayView utf8;
    };
    struct RowValue {
        int field;
        QVariant value;
    };
    bool appendRow(std::span<const RowText> texts, std::span<const RowValue> values);
    // Makes room for rows more rows and textBytes more bytes of text at once, so that a
    // large append does not grow (copy and fault in) the storage again and again.
    void reserve(int rows, qsizetype textBytes);

    // ---- Filter. Forms understood: Name=123 with or without blanks and enclosing
    // parentheses; (Name = 'text') with a trailing * for "begins with"; parenthesised
    // comparisons joined by AND. Text compares case-sensitively. Anything else is refused.
    bool setFilter(const QString& expression);
    QString filter() const;
    bool setFiltered(bool on);
    bool isFiltered() const;

    // ---- Locate: moves to the first visible row whose field equals value; false (and the
    // cursor unchanged) when no row does.
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});

    // ---- Search: the first visible row from the 0-based row on in which one of the fields
    // (by index) holds text, case ignored as CaseInsensitiveText::isContainedIn() answers; -1
    // when none does. A field that holds no text is searched in its value's QString. The
    // cursor does not move.
    int findContaining(int row, std::span<const int> fields, const CaseInsensitiveText& text) const;

    // ---- Sort: stable, by one field, texts in Hungarian order and case-insensitively, nulls
    // first when ascending. It lasts until the table is closed: rows appended or changed afterwards
    // take their sorted place, and saving writes the rows in this order.
    bool sortBy(const QString& field, bool descending = false);
    QString sortField() const; // empty when not sorted
    bool sortDescending() const;

    // Internal storage; used by the table stream.
    struct Data;

    // ---- A copy of the table to go back to: its rows, ID high-water mark, filter, sort and
    // cursor as they are now. A change whose save fails is taken back with it, so that the
    // table holds what its file holds and trying again does not do the change twice. Taking
    // one copies the rows (as much memory again as the table).
    class Snapshot {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(Snapshot&&) noexcept;
        Snapshot& operator=(Snapshot&&) noexcept;

    private:
        friend class MemTable;
        std::unique_ptr<Data> d;
    };
    Snapshot snapshot() const;
    // Puts the table back as it was when the snapshot was taken; an edit in progress is
    // dropped. errorString() keeps the reason of the failure that led here.
    void restore(Snapshot&& snapshot);

    // ---- The same for a change that only appends rows, without copying the table: the row,
    // text and ID counts, the cursor and the filter's view are noted, and the rows are not
    // compacted until the mark is taken back or kept. takeBackAppends() removes every row
    // appended since; it fails (changing nothing) when the table was changed otherwise.
    struct AppendMark {
        bool valid = false;
        quint32 slots = 0;
        qsizetype text = 0;
        quint64 deadText = 0;
        quint64 deadSlots = 0;
        qint64 highWater = -1;
        std::vector<quint32> view;
        int cur = -1;
        bool eof = true;
        bool bof = true;
        quint64 otherChanges = 0;
    };
    // Invalid (and nothing held) unless the table is open and browsing.
    AppendMark markAppends();
    bool takeBackAppends(const AppendMark& mark);
    void keepAppends();

    Data& data() { return *d; }
    const Data& data() const { return *d; }

private:
    std::unique_ptr<Data> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MemTable::LocateOptions)
