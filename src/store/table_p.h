#pragma once

// Storage of MemTable, shared with the table stream (not part of the public API).

#include "store/table.h"

#include <QByteArray>

#include <cstring>

#include <vector>

namespace store_detail {

// A text cell: bits 0-27 byte length, bit 28 set when the text is not pure 7-bit, bits 29-63
// the offset into the UTF-8 arena. Rows are kept as one 8-byte cell per field so that a table
// of 100,000 orders stays compact and loads and saves by plain copies.
constexpr int TextLengthBits = 28;
constexpr quint64 TextLengthMask = (quint64(1) << TextLengthBits) - 1;
constexpr quint64 NonAsciiBit = quint64(1) << TextLengthBits;
constexpr int TextOffsetShift = TextLengthBits + 1;
constexpr quint64 MaxTextOffset = (quint64(1) << (64 - TextOffsetShift)) - 1;

inline quint64 makeTextCell(quint64 offset, quint64 length, bool nonAscii)
{
    return (offset << TextOffsetShift) | (nonAscii ? NonAsciiBit : 0) | length;
}
inline quint64 textOffset(quint64 cell)
{
    return cell >> TextOffsetShift;
}
inline quint64 textLength(quint64 cell)
{
    return cell & TextLengthMask;
}
inline bool textNonAscii(quint64 cell)
{
    return (cell & NonAsciiBit) != 0;
}

// Inline: the loader asks it of every text it reads.
inline bool isAscii(const char* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i) {
        if (uchar(p[i]) & 0x80)
            return false;
    }
    return true;
}

// The rows of a table. A slot is a row's place in the cell arrays; order lists the live slots
// in the table's order (deleted slots are left behind until the next compaction).
struct RowStore {
    int fieldCount = 0;
    std::vector<quint64> cells; // slot * fieldCount + field
    std::vector<quint8> nulls;  // slot * fieldCount + field: 1 when null
    std::vector<qint32> marks;  // per slot: update mark
    std::vector<quint32> order; // live slots in table order
    // UTF-8 arena of every text cell. After a load it is the file's own bytes: cells point at
    // the texts where they stand in the file, so loading copies no text.
    QByteArray text;
    quint64 deadText = 0; // arena bytes no row refers to any more
    quint64 deadSlots = 0;

    quint32 slotCount() const { return quint32(marks.size()); }
    quint32 newSlot()
    {
        const auto slot = quint32(marks.size());
        cells.resize(cells.size() + size_t(fieldCount), 0);
        nulls.resize(nulls.size() + size_t(fieldCount), 1);
        marks.push_back(0);
        return slot;
    }
    quint64& cell(quint32 slot, int field) { return cells[size_t(slot) * fieldCount + field]; }
    quint64 cell(quint32 slot, int field) const { return cells[size_t(slot) * fieldCount + field]; }
    bool isNull(quint32 slot, int field) const
    {
        return nulls[size_t(slot) * fieldCount + field] != 0;
    }
    void setNull(quint32 slot, int field, bool null)
    {
        nulls[size_t(slot) * fieldCount + field] = null ? 1 : 0;
    }
    // Appends bytes to the arena; false when the text or the arena would be too large.
    bool appendText(const char* p, quint64 n, bool nonAscii, quint64* cellOut)
    {
        const auto offset = quint64(text.size());
        if (n > TextLengthMask || offset > MaxTextOffset)
            return false;
        text.append(p, qsizetype(n));
        *cellOut = makeTextCell(offset, n, nonAscii);
        return true;
    }
    // Makes room for n 7-bit bytes at the arena's end for the caller to fill; false as above.
    bool reserveText(quint64 n, quint64* cellOut)
    {
        const auto offset = quint64(text.size());
        if (n > TextLengthMask || offset > MaxTextOffset)
            return false;
        text.resize(qsizetype(offset + n));
        *cellOut = makeTextCell(offset, n, false);
        return true;
    }
    const char* textData(quint64 cell) const { return text.constData() + textOffset(cell); }
    void clear()
    {
        cells.clear();
        nulls.clear();
        marks.clear();
        order.clear();
        text.clear();
        deadText = 0;
        deadSlots = 0;
    }
};

} // namespace store_detail

struct MemTable::Data {
    struct FilterTerm {
        int field = -1;
        bool isText = false;
        qint64 number = 0;
        QByteArray text; // UTF-8
        bool prefix = false;
    };
    struct BufferValue {
        bool isNull = true;
        quint64 raw = 0; // integer, boolean or double bits
        QString text;
    };

    std::vector<FieldDef> fields;
    std::vector<ValueClass> classes;
    store_detail::RowStore rows;

    bool open = false;
    State state = State::Inactive;
    mutable QString error;
    QString loadFailedPath;
    qint64 highWater = -1;

    // Filter and the visible rows (slots) while it is in effect.
    QString filterText;
    std::vector<FilterTerm> filterTerms;
    bool filterOn = false;
    std::vector<quint32> view;

    // Cursor: index into the visible rows, -1 when there is none.
    int cur = -1;
    bool eof = true;
    bool bof = true;

    // The row being edited or appended.
    std::vector<BufferValue> buffer;
    quint32 editSlot = 0;
    int insertMark = 0; // update mark that the row being appended gets

    int sortFieldIndex = -1;
    bool sortDesc = false;

    // While appended rows may have to be taken back (MemTable::markAppends), slots keep their
    // numbers: no compaction. Every change other than an append counts in otherChanges.
    bool compactionHeld = false;
    quint64 otherChanges = 0;

    // Replaces fields and rows by loaded ones and opens the table on its first row.
    void adoptLoaded(std::vector<FieldDef>&& newFields, store_detail::RowStore&& newRows,
                     qint64 newHighWater);
    void setFieldsUnchecked(std::vector<FieldDef> newFields);
    bool filtering() const { return filterOn && !filterTerms.empty(); }
};

namespace store_detail {

inline QString decodeText(const MemTable::Data& d, quint64 cell)
{
    const char* p = d.rows.textData(cell);
    const auto n = qsizetype(textLength(cell));
    return textNonAscii(cell) ? QString::fromUtf8(p, n) : QString::fromLatin1(p, n);
}

inline QString fieldNotFound(const QString& name)
{
    return QStringLiteral("Field '%1' not found").arg(name);
}

// The rows the filter lets through, in the table's order: the cursor moves among these.
inline int visibleCount(const MemTable::Data& d)
{
    return d.filtering() ? int(d.view.size()) : int(d.rows.order.size());
}

inline quint32 visibleSlot(const MemTable::Data& d, int i)
{
    return d.filtering() ? d.view[size_t(i)] : d.rows.order[size_t(i)];
}

// The UTF-8 bytes of a text field; empty when null or not a text field.
QByteArrayView slotText(const MemTable::Data& d, quint32 slot, int f);
QVariant slotValue(const MemTable::Data& d, quint32 slot, int f);
// Converts a value given to a field into its stored form; false and the error when the field
// cannot hold it.
bool convertValue(const FieldDef& f, ValueClass cls, const QVariant& v,
                  MemTable::Data::BufferValue& out, QString* error);
// The index of the field a search or a sort goes by, once a pending edit is stored; -1, with
// the table's error, when the table is closed, has no such field or the edit is not stored.
int browsingField(MemTable& t, MemTable::Data& d, const QString& field);

} // namespace store_detail
