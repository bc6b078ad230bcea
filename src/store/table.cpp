/*
 * Implements MemTable, a cursor-driven in-memory table. Rows live in a RowStore by slot: per-field
 * cells and null flags, an update mark per row, and one text arena that cells point into. The
 * visible order is rows.order, or the filtered d.view while a filter is on. Edits go through a
 * buffer: append or edit fill it, setValue converts into it, and post stores it with storeValue
 * and placeRow; appendRow writes bulk rows straight into a new slot. Replaced texts and deleted
 * slots are counted as waste until maybeCompact rebuilds the store. Opens, closes, edits, deletes,
 * filters and sorts bump otherChanges, so that takeBackAppends can undo a run of appends by
 * truncation only when nothing of that kind happened in between.
 */
#include "store/table.h"

#include "store/filterexpr.h"
#include "store/table_p.h"
#include "store/tablesort.h"

#include "platform/dates.h"
#include "platform/largepages.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using namespace store_detail;
using Data = MemTable::Data;

namespace {

// Messages written to d.error; the caller then returns false, -1 or an empty value.
QString closedError()
{
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}
QString openError()
{
    return QStringLiteral("Cannot perform this operation on an open dataset");
}
QString emptyError()
{
    return QStringLiteral("Cannot perform this operation on an empty dataset");
}
QString notEditingError()
{
    return QStringLiteral("Dataset not in edit or insert mode");
}
// v.toString() is empty for variant types it cannot render, so the message then shows ''.
QString invalidValue(const QVariant& v, const FieldDef& f)
{
    return QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), f.name);
}

// A static default FieldDef, returned by field() for an out-of-range index, so that reference
// stays valid.
const FieldDef& noField()
{
    static const FieldDef none;
    return none;
}

// ---- Visible rows -------------------------------------------------------------------------

// Brings the visible rows up to date and keeps the cursor on the same row when it is still
// visible, else at the same position.
void rebuildView(Data& d)
{
    // The current slot is read before the view is cleared, because it is looked up through the old
    // view.
    const bool hadRow = d.cur >= 0 && d.cur < visibleCount(d);
    const quint32 curSlot = hadRow ? visibleSlot(d, d.cur) : 0;
    d.view.clear();
    // Without a filter the view stays empty; the visible rows are then rows.order itself, which
    // deleteRecord and placeRow index with d.cur directly.
    if (d.filtering()) {
        for (quint32 slot : d.rows.order) {
            if (passesFilter(d, slot))
                d.view.push_back(slot);
        }
    }
    const int n = visibleCount(d);
    if (hadRow) {
        for (int i = 0; i < n; ++i) {
            if (visibleSlot(d, i) == curSlot) {
                d.cur = i;
                return;
            }
        }
    }
    // A current row that left the view keeps its index, clamped: cursor 7 with 5 rows left visible
    // lands on 4. eof and bof are changed only when nothing is visible.
    d.cur = n == 0 ? -1 : std::clamp(d.cur, 0, n - 1);
    if (n == 0)
        d.eof = d.bof = true;
}

void resetCursor(Data& d)
{
    const int n = visibleCount(d);
    // The cursor goes to the first row with bof set; eof only when there are no rows.
    d.cur = n > 0 ? 0 : -1;
    d.bof = true;
    d.eof = n == 0;
}

// ---- Values -------------------------------------------------------------------------------

QVariant makeVariant(const FieldDef& f, ValueClass cls, quint64 raw, const QString& text)
{
    // raw holds the value's bits: a signed integer, 0 or 1, or a double's bits; text is used only
    // for Text. LargeInt gives a qlonglong, the other integer types an int.
    switch (cls) {
    case ValueClass::Text:
        return text;
    case ValueClass::Integer:
        if (f.type == FieldType::LargeInt)
            return QVariant(qlonglong(qint64(raw)));
        return QVariant(int(qint64(raw)));
    case ValueClass::Boolean:
        return QVariant(raw != 0);
    case ValueClass::Float:
        return QVariant(std::bit_cast<double>(raw));
    case ValueClass::None:
        break;
    }
    return {};
}

bool integerInRange(FieldType type, qint64 v)
{
    // SmallInt is signed 16-bit and Word 0 to 65535; Integer and AutoInc fall to the default,
    // signed 32-bit. A Word value of 70000 is refused, as is an AutoInc past 2147483647.
    switch (type) {
    case FieldType::SmallInt:
        return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    case FieldType::Word:
        return v >= 0 && v <= std::numeric_limits<quint16>::max();
    case FieldType::LargeInt:
        return true;
    default:
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    }
}

bool isNumberType(const QVariant& v)
{
    // Integral variant types only: Bool is handled apart by each caller, and floats by
    // isFloatType.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

// Declared in table_p.h: the locate and the search (tablesearch.cpp) use them too.
namespace store_detail {

QByteArrayView slotText(const Data& d, quint32 slot, int f)
{
    // Empty for a bad index, a non-text field or a null value. The view points into the arena, so
    // it holds only until the arena is next appended to or compacted.
    if (f < 0 || f >= int(d.fields.size()) || d.classes[size_t(f)] != ValueClass::Text ||
        d.rows.isNull(slot, f))
        return {};
    const quint64 cell = d.rows.cell(slot, f);
    return QByteArrayView(d.rows.textData(cell), qsizetype(textLength(cell)));
}

QVariant slotValue(const Data& d, quint32 slot, int f)
{
    // No bounds check on f: every caller has checked it against the field count.
    if (d.rows.isNull(slot, f))
        return {};
    const quint64 cell = d.rows.cell(slot, f);
    const ValueClass cls = d.classes[size_t(f)];
    return makeVariant(d.fields[size_t(f)], cls, cell,
                       cls == ValueClass::Text ? decodeText(d, cell) : QString());
}

bool convertValue(const FieldDef& f, ValueClass cls, const QVariant& v, Data::BufferValue& out,
                  QString* error)
{
    // out starts null, so a null or invalid variant leaves a null value, except a null QString,
    // which becomes an empty text.
    out = {};
    if (!v.isValid() || v.isNull()) {
        // A null QString is still text: an empty, non-null value.
        if (!(cls == ValueClass::Text && v.typeId() == QMetaType::QString))
            return true;
    }
    out.isNull = false;
    switch (cls) {
    case ValueClass::Text: {
        QString text;
        // Booleans become True or False and floats the shortest digits that read back the same
        // (0.1 gives "0.1"), as asText writes them; then the text is cut to the field's size.
        if (v.typeId() == QMetaType::Bool)
            text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (isFloatType(v))
            text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        else
            text = v.toString();
        out.text = f.cut(text);
        return true;
    }
    case ValueClass::Integer: {
        qint64 n = 0;
        bool ok = false;
        if (isNumberType(v)) {
            n = v.toLongLong(&ok);
            // An unsigned 64-bit value above the largest qint64 is refused even when toLongLong
            // converts it.
            if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)
                ok = ok && v.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
        } else if (isFloatType(v)) {
            const double x = v.toDouble();
            // Only finite whole numbers below 9.2e18 in magnitude, so that the cast to qint64 is
            // defined: 3.0 gives 3, 3.5 is refused.
            ok = std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 9.2e18;
            n = ok ? qint64(x) : 0;
        } else if (v.typeId() == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
            ok = true;
        } else {
            // Strings are trimmed and read as decimal integers: " 42 " gives 42, "4.2" fails.
            n = v.toString().trimmed().toLongLong(&ok);
        }
        // The range is that of the field's type, so 40000 into a SmallInt is refused here with the
        // value in the message.
        if (!ok || !integerInRange(f.type, n)) {
            if (error)
                *error = invalidValue(v, f);
            return false;
        }
        out.raw = quint64(n);
        return true;
    }
    case ValueClass::Boolean: {
        bool b = false;
        // Numbers count as true when nonzero; a string must be True or False in any case after
        // trimming, so "yes" and "" are refused.
        if (v.typeId() == QMetaType::Bool || isNumberType(v) || isFloatType(v)) {
            b = v.toBool();
        } else {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                b = true;
            } else if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0) {
                if (error)
                    *error = invalidValue(v, f);
                return false;
            }
        }
        out.raw = b ? 1 : 0;
        return true;
    }
    case ValueClass::Float: {
        double x = 0;
        bool ok = true;
        // Dates become day counts through Dates::dayCount, a QDate from the start of its day;
        // strings are read in the C locale, so "1.5" parses and "1,5" fails.
        if (v.typeId() == QMetaType::QDateTime)
            x = Dates::dayCount(v.toDateTime());
        else if (v.typeId() == QMetaType::QDate)
            x = Dates::dayCount(v.toDate().startOfDay());
        else if (isNumberType(v) || isFloatType(v) || v.typeId() == QMetaType::Bool)
            x = v.toDouble();
        else
            x = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (!ok) {
            if (error)
                *error = invalidValue(v, f);
            return false;
        }
        out.raw = std::bit_cast<quint64>(x);
        return true;
    }
    case ValueClass::None:
        break;
    }
    if (error)
        *error = invalidValue(v, f);
    return false;
}

} // namespace store_detail

namespace {

// ---- Storing --------------------------------------------------------------------------------

void releaseText(Data& d, quint32 slot, int f)
{
    // The old text's bytes stay in the arena and are only counted as dead; maybeCompact reclaims
    // them.
    if (d.classes[size_t(f)] == ValueClass::Text && !d.rows.isNull(slot, f))
        d.rows.deadText += textLength(d.rows.cell(slot, f));
}

// Writes a buffer value into a slot; false when the text does not fit the arena.
bool storeValue(Data& d, quint32 slot, int f, const Data::BufferValue& v)
{
    // The old text is released before anything else, even when the new value is null or fails to
    // fit.
    releaseText(d, slot, f);
    if (v.isNull) {
        d.rows.setNull(slot, f, true);
        d.rows.cell(slot, f) = 0;
        return true;
    }
    if (d.classes[size_t(f)] == ValueClass::Text) {
        // Most texts are 7-bit: copied straight into the arena, without a UTF-8 copy of each.
        const auto* src = reinterpret_cast<const char16_t*>(v.text.constData());
        const qsizetype n = v.text.size();
        // For a text of ASCII only, the arena space is reserved and each UTF-16 unit is narrowed
        // to one byte in place.
        if (std::all_of(src, src + n, [](char16_t c) { return c < 0x80; })) {
            quint64 cell = 0;
            if (!d.rows.reserveText(quint64(n), &cell))
                return false;
            std::transform(src, src + n, d.rows.text.data() + textOffset(cell),
                           [](char16_t c) { return char(c); });
            d.rows.cell(slot, f) = cell;
            d.rows.setNull(slot, f, false);
            return true;
        }
        // Other texts are encoded first; the cell records that its bytes are not all ASCII.
        const QByteArray utf8 = v.text.toUtf8();
        quint64 cell = 0;
        if (!d.rows.appendText(utf8.constData(), quint64(utf8.size()),
                               !isAscii(utf8.constData(), utf8.size()), &cell))
            return false;
        d.rows.cell(slot, f) = cell;
    } else {
        d.rows.cell(slot, f) = v.raw;
    }
    d.rows.setNull(slot, f, false);
    return true;
}

bool sameValue(const Data& d, quint32 slot, int f, const Data::BufferValue& v)
{
    // Lets post skip unchanged fields, so their texts are not rewritten as waste and an untouched
    // sort field does not move the row.
    const bool stored = !d.rows.isNull(slot, f);
    if (stored != !v.isNull)
        return false;
    if (v.isNull)
        return true;
    const quint64 cell = d.rows.cell(slot, f);
    if (d.classes[size_t(f)] == ValueClass::Text)
        return decodeText(d, cell) == v.text;
    return cell == v.raw;
}

void loadBuffer(Data& d, quint32 slot)
{
    // Every field is copied, texts decoded, so changes made while editing reach the stored row
    // only at post.
    const int nf = int(d.fields.size());
    d.buffer.assign(size_t(nf), {});
    for (int f = 0; f < nf; ++f) {
        Data::BufferValue& b = d.buffer[size_t(f)];
        b.isNull = d.rows.isNull(slot, f);
        if (b.isNull)
            continue;
        const quint64 cell = d.rows.cell(slot, f);
        if (d.classes[size_t(f)] == ValueClass::Text)
            b.text = decodeText(d, cell);
        else
            b.raw = cell;
    }
}

// Rewrites the arena and the cell arrays without deleted rows and replaced texts, once the
// waste outweighs the live data.
void maybeCompact(Data& d)
{
    RowStore& r = d.rows;
    // Held between markAppends and its release, so that the slot counts and text offsets it
    // recorded stay valid.
    if (d.compactionHeld)
        return;
    const quint64 live = r.order.size();
    // Compacts on more than 1024 dead slots that also outnumber the live rows, or on more than 64
    // KiB of dead text that is also over half the arena: 2000 dead slots against 1500 live rows
    // qualify.
    const bool manyDeadSlots = r.deadSlots > 1024 && r.deadSlots > live;
    const bool muchDeadText =
        r.deadText > (quint64(1) << 16) && r.deadText > quint64(r.text.size()) / 2;
    if (!manyDeadSlots && !muchDeadText)
        return;
    RowStore fresh;
    fresh.fieldCount = r.fieldCount;
    fresh.cells.reserve(live * size_t(r.fieldCount));
    fresh.nulls.reserve(live * size_t(r.fieldCount));
    fresh.marks.reserve(live);
    fresh.text.reserve(r.text.size() - qsizetype(std::min<quint64>(r.deadText, r.text.size())));
    // Old slot to new: live rows get new slots in their order, so new slot i is order position i.
    std::vector<quint32> remap(r.slotCount(), 0);
    for (quint32 slot : r.order) {
        const quint32 ns = fresh.newSlot();
        remap[slot] = ns;
        fresh.marks[ns] = r.marks[slot];
        for (int f = 0; f < r.fieldCount; ++f) {
            const bool null = r.isNull(slot, f);
            fresh.setNull(ns, f, null);
            quint64 cell = r.cell(slot, f);
            if (!null && d.classes[size_t(f)] == ValueClass::Text) {
                const quint64 len = textLength(cell);
                const auto offset = quint64(fresh.text.size());
                fresh.text.append(r.textData(cell), qsizetype(len));
                // Texts are copied one after another into the fresh arena, each cell getting its
                // new offset and keeping its non-ASCII flag.
                cell = makeTextCell(offset, len, textNonAscii(cell));
            }
            fresh.cell(ns, f) = cell;
        }
        fresh.order.push_back(ns);
    }
    // The view holds slots too, so it is renumbered with the same map.
    for (quint32& slot : d.view)
        slot = remap[slot];
    r = std::move(fresh);
}

// Puts a stored row in its place in the order and the view, without going over all rows,
// so that appending many rows stays linear, and moves the cursor as a post does.
void placeRow(Data& d, quint32 slot, bool inserting, bool sortKeyChanged)
{
    RowStore& r = d.rows;
    const bool sorted = d.sortFieldIndex >= 0;
    // A sorted row whose key changed is taken out and put back at its new place; without a sort,
    // new rows go to the end.
    if (!inserting && sortKeyChanged)
        r.order.erase(std::find(r.order.begin(), r.order.end(), slot));
    if (inserting || sortKeyChanged) {
        const size_t place = sorted ? sortedPlace(d, r.order, slot) : r.order.size();
        r.order.insert(r.order.begin() + qsizetype(place), slot);
        // Without a filter the cursor moves to the row's place in the order.
        if (!d.filtering())
            d.cur = int(place);
    }
    if (d.filtering()) {
        std::vector<quint32>& view = d.view;
        const bool passes = passesFilter(d, slot);
        if (!inserting) {
            // The row being edited is the current one.
            int pos = d.cur;
            if (pos < 0 || pos >= int(view.size()) || view[size_t(pos)] != slot)
                pos = int(std::find(view.begin(), view.end(), slot) - view.begin());
            // It leaves the view when it no longer passes, or when its key changed and it is put
            // back below; otherwise the cursor goes to it.
            if (pos < int(view.size()) && (!passes || sortKeyChanged))
                view.erase(view.begin() + pos);
            else if (pos < int(view.size()))
                d.cur = pos;
        }
        if (passes && (inserting || sortKeyChanged)) {
            const size_t place = sorted ? sortedPlace(d, view, slot) : view.size();
            view.insert(view.begin() + qsizetype(place), slot);
            d.cur = int(place);
        }
        // A row that left the filter leaves the cursor on the row that followed it.
        const int n = int(view.size());
        d.cur = n == 0 ? -1 : std::clamp(d.cur, 0, n - 1);
    }
    // After a post both are false unless no row is visible.
    d.eof = visibleCount(d) == 0;
    d.bof = d.eof;
    maybeCompact(d);
}

// Gives back the slot of a new row that could not be stored whole.
void dropNewSlot(Data& d, quint32 slot)
{
    // The new slot is the last one and not yet in the order, so shrinking the arrays by one row
    // removes it; texts already written for it count as dead.
    RowStore& r = d.rows;
    for (int f = 0; f < r.fieldCount; ++f)
        releaseText(d, slot, f);
    r.cells.resize(r.cells.size() - size_t(r.fieldCount));
    r.nulls.resize(r.nulls.size() - size_t(r.fieldCount));
    r.marks.pop_back();
}

} // namespace

// ---- Data ---------------------------------------------------------------------------------

void MemTable::Data::setFieldsUnchecked(std::vector<FieldDef> newFields)
{
    // classes is kept parallel to fields; the row store is emptied and takes the new field count.
    // The open-table and type checks of setFields are skipped.
    fields = std::move(newFields);
    classes.clear();
    for (const FieldDef& f : fields)
        classes.push_back(f.valueClass());
    rows.clear();
    rows.fieldCount = int(fields.size());
}

void MemTable::Data::adoptLoaded(std::vector<FieldDef>&& newFields, RowStore&& newRows,
                                 qint64 newHighWater)
{
    // A loaded table replaces everything, so a pending append mark can no longer take anything
    // back.
    ++otherChanges;
    setFieldsUnchecked(std::move(newFields));
    rows = std::move(newRows);
    highWater = newHighWater;
    open = true;
    state = State::Browse;
    filterText.clear();
    filterTerms.clear();
    filterOn = false;
    view.clear();
    sortFieldIndex = -1;
    sortDesc = false;
    buffer.clear();
    error.clear();
    loadFailedPath.clear();
    // The table opens in Browse on its first row, with filter, sort and edit buffer cleared.
    resetCursor(*this);
}

// ---- MemTable -----------------------------------------------------------------------------

MemTable::MemTable() : d(std::make_unique<Data>())
{
}

MemTable::~MemTable() = default;

MemTable::Snapshot::Snapshot() = default;
MemTable::Snapshot::~Snapshot() = default;
MemTable::Snapshot::Snapshot(Snapshot&&) noexcept = default;
MemTable::Snapshot& MemTable::Snapshot::operator=(Snapshot&&) noexcept = default;

MemTable::AppendMark MemTable::markAppends()
{
    AppendMark m;
    // An invalid mark is returned on a closed table or during an edit, and takeBackAppends refuses
    // it.
    if (!d->open || d->state != State::Browse)
        return m;
    const store_detail::RowStore& r = d->rows;
    m.valid = true;
    m.slots = r.slotCount();
    m.text = r.text.size();
    m.deadText = r.deadText;
    m.deadSlots = r.deadSlots;
    m.highWater = d->highWater;
    m.view = d->view;
    m.cur = d->cur;
    m.eof = d->eof;
    m.bof = d->bof;
    m.otherChanges = d->otherChanges;
    // Compaction stays held until takeBackAppends or keepAppends, so one of them must follow each
    // mark.
    d->compactionHeld = true;
    return m;
}

bool MemTable::takeBackAppends(const AppendMark& m)
{
    // The hold is released first, whether or not the appends can be taken back.
    d->compactionHeld = false;
    // Refused when anything other than an append happened since the mark, or when there are fewer
    // slots than it recorded.
    if (!m.valid || !d->open || m.otherChanges != d->otherChanges || d->rows.slotCount() < m.slots)
        return false;
    cancel();
    store_detail::RowStore& r = d->rows;
    // Slots at or past the mark were appended after it: with a mark at 100 slots and 30 rows
    // appended, slots 100 to 129 leave the order and the arrays shrink back to 100 rows.
    std::erase_if(r.order, [&](quint32 slot) { return slot >= m.slots; });
    r.cells.resize(size_t(m.slots) * size_t(r.fieldCount));
    r.nulls.resize(size_t(m.slots) * size_t(r.fieldCount));
    r.marks.resize(m.slots);
    r.text.truncate(m.text);
    r.deadText = m.deadText;
    r.deadSlots = m.deadSlots;
    d->highWater = m.highWater;
    d->view = m.view;
    d->cur = m.cur;
    d->eof = m.eof;
    d->bof = m.bof;
    return true;
}

void MemTable::keepAppends()
{
    d->compactionHeld = false;
    // Compacts now if the waste gathered while held calls for it.
    maybeCompact(*d);
}

MemTable::Snapshot MemTable::snapshot() const
{
    Snapshot s;
    // A copy of all table data: fields, rows, arena, filter, sort, cursor and edit state.
    s.d = std::make_unique<Data>(*d);
    return s;
}

void MemTable::restore(Snapshot&& snapshot)
{
    // A default or moved-from snapshot has no data and changes nothing.
    if (!snapshot.d)
        return;
    // The current error message stays across the restore.
    QString error = std::move(d->error);
    d = std::move(snapshot.d);
    d->error = std::move(error);
}

bool MemTable::clearFields()
{
    return setFields({});
}

bool MemTable::addField(const FieldDef& def)
{
    // The whole list goes through setFields, so fields can be added only while the table is
    // closed.
    std::vector<FieldDef> all = d->fields;
    all.push_back(def);
    return setFields(all);
}

bool MemTable::addField(const QString& name, FieldType type, int size)
{
    return addField(FieldDef::create(name, type, size));
}

bool MemTable::setFields(const std::vector<FieldDef>& defs)
{
    if (d->open) {
        d->error = openError();
        return false;
    }
    // One unsupported type refuses the whole list, leaving the old fields in place.
    for (const FieldDef& f : defs) {
        if (!isSupportedFieldType(f.type)) {
            d->error = QStringLiteral("Unknown field type (%1)").arg(fieldTypeName(f.type));
            return false;
        }
    }
    d->setFieldsUnchecked(defs);
    return true;
}

int MemTable::fieldCount() const
{
    return int(d->fields.size());
}

const FieldDef& MemTable::field(int index) const
{
    return index >= 0 && index < fieldCount() ? d->fields[size_t(index)] : noField();
}

const std::vector<FieldDef>& MemTable::fields() const
{
    return d->fields;
}

int MemTable::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < d->fields.size(); ++i) {
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool MemTable::open()
{
    // Bumped even when the table is already open, which returns true and keeps its rows.
    ++d->otherChanges;
    if (d->open)
        return true;
    if (d->fields.empty()) {
        d->error = QStringLiteral("No fields defined");
        return false;
    }
    d->rows.clear();
    d->rows.fieldCount = fieldCount();
    // With the high-water mark at -1, the first AutoInc value handed out is 0.
    d->highWater = -1;
    d->open = true;
    d->state = State::Browse;
    d->view.clear();
    resetCursor(*d);
    return true;
}

void MemTable::close()
{
    // Every row goes, and the filter and sort are reset; the fields are kept for the next open.
    ++d->otherChanges;
    d->open = false;
    d->state = State::Inactive;
    d->rows.clear();
    d->rows.fieldCount = fieldCount();
    d->view.clear();
    d->view.shrink_to_fit();
    d->buffer.clear();
    d->filterText.clear();
    d->filterTerms.clear();
    d->filterOn = false;
    d->sortFieldIndex = -1;
    d->sortDesc = false;
    d->cur = -1;
    d->eof = d->bof = true;
}

bool MemTable::isOpen() const
{
    return d->open;
}

MemTable::State MemTable::state() const
{
    return d->state;
}

QString MemTable::errorString() const
{
    return d->error;
}

// ---- Load-failure guard -------------------------------------------------------------------

namespace {

QString pathKey(const QString& path)
{
    // Absolute, so relative and absolute spellings of one file compare equal.
    return QFileInfo(path).absoluteFilePath();
}

// The cursor moves and structure changes store a pending edit first, as a grid would.
bool checkBrowse(MemTable& t, Data& d)
{
    // When the pending edit fails to post, the move or change is refused with post's error.
    if (d.state == MemTable::State::Edit || d.state == MemTable::State::Insert)
        return t.post();
    return true;
}

bool checkOpen(const Data& d)
{
    if (!d.open) {
        // error is written even through a const Data.
        d.error = closedError();
        return false;
    }
    return true;
}

} // namespace

namespace store_detail {

// -1 with the error set when the table is closed, the field is unknown or a pending edit fails to
// post.
int browsingField(MemTable& t, Data& d, const QString& field)
{
    if (!checkOpen(d))
        return -1;
    const int f = t.fieldIndex(field);
    if (f < 0) {
        d.error = fieldNotFound(field);
        return -1;
    }
    return checkBrowse(t, d) ? f : -1;
}

} // namespace store_detail

void MemTable::setLoadFailedPath(const QString& path)
{
    d->loadFailedPath = path.isEmpty() ? QString() : pathKey(path);
}

QString MemTable::loadFailedPath() const
{
    return d->loadFailedPath;
}

bool MemTable::guardsAgainstSaveTo(const QString& path) const
{
    // True only for the absolute path of the load that failed, so a save there can be refused.
    return !d->loadFailedPath.isEmpty() && pathKey(path) == d->loadFailedPath;
}

// ---- Rows and cursor ----------------------------------------------------------------------

int MemTable::recordCount() const
{
    if (!checkOpen(*d))
        return -1;
    // The rows that pass the filter while it is on; totalRowCount counts every row.
    return visibleCount(*d);
}

int MemTable::totalRowCount() const
{
    if (!checkOpen(*d))
        return -1;
    return int(d->rows.order.size());
}

bool MemTable::first()
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    resetCursor(*d);
    return true;
}

bool MemTable::last()
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    const int n = visibleCount(*d);
    // The cursor goes on the last row with eof set at once; an empty table gives cursor -1 with
    // both flags set.
    d->cur = n - 1;
    d->eof = true;
    d->bof = n == 0;
    return true;
}

bool MemTable::next()
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    const int n = visibleCount(*d);
    d->bof = false;
    // At the last row the cursor stays and eof is set.
    if (d->cur + 1 < n)
        ++d->cur;
    else
        d->eof = true;
    return true;
}

bool MemTable::prior()
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    d->eof = false;
    // At the first row the cursor stays and bof is set; eof stays set only when nothing is
    // visible.
    if (d->cur > 0)
        --d->cur;
    else
        d->bof = true;
    if (visibleCount(*d) == 0)
        d->eof = true;
    return true;
}

bool MemTable::eof() const
{
    return !d->open || d->eof;
}

bool MemTable::bof() const
{
    return !d->open || d->bof;
}

bool MemTable::hasCurrentRow() const
{
    return d->open && d->cur >= 0 && d->cur < visibleCount(*d);
}

int MemTable::recNo() const
{
    // 1-based position among the visible rows; 0 while inserting or with no current row.
    if (d->state == State::Insert)
        return 0;
    return hasCurrentRow() ? d->cur + 1 : 0;
}

bool MemTable::setRecNo(int recNo)
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    const int n = visibleCount(*d);
    if (recNo < 1 || recNo > n) {
        d->error = QStringLiteral("Record not found");
        return false;
    }
    // Takes 1 to the visible count and clears both flags.
    d->cur = recNo - 1;
    d->eof = false;
    d->bof = false;
    return true;
}

int MemTable::absolutePosition() const
{
    if (!hasCurrentRow())
        return 0;
    // 1-based position in the whole order, ignoring the filter; found by a linear search while
    // filtering.
    if (!d->filtering())
        return d->cur + 1;
    const quint32 slot = visibleSlot(*d, d->cur);
    const auto it = std::find(d->rows.order.begin(), d->rows.order.end(), slot);
    return int(it - d->rows.order.begin()) + 1;
}

int MemTable::updateMark() const
{
    if (d->state == State::Insert || !hasCurrentRow())
        return 0;
    // post sets the mark: 1 for an edit that changed a field, and the mark appendRecord gave for
    // an insert.
    return d->rows.marks[visibleSlot(*d, d->cur)];
}

// ---- Reading values -----------------------------------------------------------------------

QVariant MemTable::value(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0) {
        d->error = fieldNotFound(field);
        return {};
    }
    return value(f);
}

QVariant MemTable::value(int f) const
{
    if (!checkOpen(*d))
        return {};
    if (f < 0 || f >= fieldCount()) {
        d->error = QStringLiteral("Field index out of range");
        return {};
    }
    // While editing or inserting, the buffer is read, so values set but not yet posted are seen.
    if (d->state == State::Edit || d->state == State::Insert) {
        const Data::BufferValue& b = d->buffer[size_t(f)];
        if (b.isNull)
            return {};
        return makeVariant(d->fields[size_t(f)], d->classes[size_t(f)], b.raw, b.text);
    }
    if (!hasCurrentRow())
        return {};
    return slotValue(*d, visibleSlot(*d, d->cur), f);
}

bool MemTable::isNull(const QString& field) const
{
    // Also true for an unknown field, a closed table or no current row, since value then gives an
    // invalid variant.
    return !value(field).isValid();
}

QString MemTable::asText(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0) {
        d->error = fieldNotFound(field);
        return {};
    }
    const QVariant v = value(f);
    if (!v.isValid())
        return {};
    // Booleans and floats become text as convertValue writes them into a Text field, so the text
    // stores back unchanged.
    switch (d->classes[size_t(f)]) {
    case ValueClass::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueClass::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

qint64 MemTable::asInteger(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0) {
        d->error = fieldNotFound(field);
        return 0;
    }
    const QVariant v = value(f);
    if (!v.isValid())
        return 0;
    switch (d->classes[size_t(f)]) {
    case ValueClass::Integer:
    case ValueClass::Boolean:
        return v.toLongLong();
    case ValueClass::Float: {
        const double x = v.toDouble();
        // Floats are cut toward zero; a value that is not finite or not below 9.2e18 in magnitude
        // gives 0.
        return std::isfinite(x) && std::fabs(x) < 9.2e18 ? qint64(x) : 0;
    }
    default: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            d->error = QStringLiteral("'%1' is not a valid integer value").arg(v.toString());
        return ok ? n : 0;
    }
    }
}

bool MemTable::asBoolean(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0) {
        d->error = fieldNotFound(field);
        return false;
    }
    const QVariant v = value(f);
    if (!v.isValid())
        return false;
    if (d->classes[size_t(f)] == ValueClass::Text)
        return v.toString().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

double MemTable::asDateTime(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0) {
        d->error = fieldNotFound(field);
        return 0;
    }
    const QVariant v = value(f);
    if (!v.isValid())
        return 0;
    if (d->classes[size_t(f)] == ValueClass::Text)
        return QLocale::c().toDouble(v.toString().trimmed());
    return v.toDouble();
}

QVariant MemTable::valueAt(int row, int f) const
{
    // By visible row, ignoring the cursor and the edit buffer; valueAtPosition goes by place in
    // the whole order.
    if (!d->open || row < 0 || row >= visibleCount(*d) || f < 0 || f >= fieldCount())
        return {};
    return slotValue(*d, visibleSlot(*d, row), f);
}

QVariant MemTable::valueAtPosition(int position, int f) const
{
    if (!d->open || position < 0 || size_t(position) >= d->rows.order.size() || f < 0 ||
        f >= fieldCount())
        return {};
    return slotValue(*d, d->rows.order[size_t(position)], f);
}

QByteArrayView MemTable::textAtPosition(int position, int f) const
{
    if (!d->open || position < 0 || size_t(position) >= d->rows.order.size())
        return {};
    // The raw UTF-8 bytes in the arena, without decoding; see slotText for how long the view
    // holds.
    return slotText(*d, d->rows.order[size_t(position)], f);
}

QByteArrayView MemTable::textAt(int row, int f) const
{
    if (!d->open || row < 0 || row >= visibleCount(*d))
        return {};
    return slotText(*d, visibleSlot(*d, row), f);
}

// ---- Writing values -----------------------------------------------------------------------

bool MemTable::setValue(const QString& field, const QVariant& value)
{
    const int f = fieldIndex(field);
    if (f < 0) {
        d->error = fieldNotFound(field);
        return false;
    }
    return setValue(f, value);
}

bool MemTable::setValue(int f, const QVariant& value)
{
    if (!checkOpen(*d))
        return false;
    if (d->state != State::Edit && d->state != State::Insert) {
        d->error = notEditingError();
        return false;
    }
    if (f < 0 || f >= fieldCount()) {
        d->error = QStringLiteral("Field index out of range");
        return false;
    }
    Data::BufferValue converted;
    // The value is converted before the buffer changes, so a refused value leaves the field as it
    // was.
    if (!convertValue(d->fields[size_t(f)], d->classes[size_t(f)], value, converted, &d->error))
        return false;
    d->buffer[size_t(f)] = std::move(converted);
    return true;
}

bool MemTable::setText(const QString& field, const QString& value)
{
    // A null QString is still an empty text, not a null field.
    return setValue(field, QVariant(value.isNull() ? QString(QLatin1String("")) : value));
}

bool MemTable::setInteger(const QString& field, qint64 value)
{
    return setValue(field, QVariant(qlonglong(value)));
}

bool MemTable::setBoolean(const QString& field, bool value)
{
    return setValue(field, QVariant(value));
}

bool MemTable::setDateTime(const QString& field, double dayCount)
{
    // The day count is stored as a Float; in a Text field it becomes its shortest digits.
    return setValue(field, QVariant(dayCount));
}

bool MemTable::setNull(const QString& field)
{
    return setValue(field, QVariant());
}

// ---- Changing rows ------------------------------------------------------------------------

bool MemTable::append()
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    // Every field starts null except AutoInc fields, which get the next number; the high-water
    // mark rises only when the row is posted.
    d->buffer.assign(d->fields.size(), {});
    for (size_t f = 0; f < d->fields.size(); ++f) {
        if (d->fields[f].type == FieldType::AutoInc) {
            d->buffer[f].isNull = false;
            d->buffer[f].raw = quint64(d->highWater + 1);
        }
    }
    d->state = State::Insert;
    return true;
}

bool MemTable::edit()
{
    if (!checkOpen(*d))
        return false;
    // Already editing or inserting: the buffer is kept, not reloaded.
    if (d->state == State::Edit || d->state == State::Insert)
        return true;
    if (!hasCurrentRow()) {
        d->error = emptyError();
        return false;
    }
    d->editSlot = visibleSlot(*d, d->cur);
    loadBuffer(*d, d->editSlot);
    d->state = State::Edit;
    return true;
}

bool MemTable::post()
{
    if (!checkOpen(*d))
        return false;
    if (d->state != State::Edit && d->state != State::Insert) {
        d->error = notEditingError();
        return false;
    }
    // Inserts leave otherChanges alone, so rows appended through append and post can still be
    // taken back.
    if (d->state == State::Edit)
        ++d->otherChanges;
    RowStore& r = d->rows;
    const int nf = fieldCount();
    // The file holds an ID in 32 bits: a new row numbered past the largest is refused here
    // rather than written into a file that cannot be read back.
    for (int f = 0; f < nf; ++f) {
        const Data::BufferValue& b = d->buffer[size_t(f)];
        const FieldDef& def = d->fields[size_t(f)];
        if (def.type == FieldType::AutoInc && !b.isNull &&
            !integerInRange(def.type, qint64(b.raw))) {
            d->error = QStringLiteral("Field '%1' has run out of numbers: no row can follow %2")
                           .arg(def.name)
                           .arg(std::numeric_limits<qint32>::max());
            return false;
        }
    }
    const bool inserting = d->state == State::Insert;
    // A new slot is taken only now; a text that does not fit gives it back before returning.
    const quint32 slot = inserting ? r.newSlot() : d->editSlot;
    bool changed = false;
    bool sortKeyChanged = false;
    for (int f = 0; f < nf; ++f) {
        const Data::BufferValue& b = d->buffer[size_t(f)];
        // Unchanged fields of an edited row are skipped; see sameValue.
        if (!inserting && sameValue(*d, slot, f, b))
            continue;
        if (!storeValue(*d, slot, f, b)) {
            d->error =
                QStringLiteral("Text too long for field '%1'").arg(d->fields[size_t(f)].name);
            if (inserting)
                dropNewSlot(*d, slot);
            return false;
        }
        changed = true;
        if (f == d->sortFieldIndex)
            sortKeyChanged = true;
        // The high-water mark follows the largest AutoInc posted: a value of 50 set by hand makes
        // the next append get 51.
        if (d->fields[size_t(f)].type == FieldType::AutoInc && !b.isNull &&
            qint64(b.raw) > d->highWater)
            d->highWater = qint64(b.raw);
    }
    d->state = State::Browse;
    d->buffer.clear();

    // A new row takes the mark appendRecord set, which is then reset; an edit that changed nothing
    // keeps its mark.
    if (inserting) {
        r.marks[slot] = d->insertMark;
        d->insertMark = 0;
    } else if (changed) {
        r.marks[slot] = 1;
    }

    placeRow(*d, slot, inserting, sortKeyChanged);
    return true;
}

void MemTable::cancel()
{
    // Only the buffer goes; the stored row is untouched, and an insert took no slot yet.
    d->insertMark = 0;
    if (d->state == State::Edit || d->state == State::Insert) {
        d->state = State::Browse;
        d->buffer.clear();
    }
}

bool MemTable::deleteRecord()
{
    // Not an append: appended rows can no longer be taken back by truncation.
    ++d->otherChanges;
    if (!checkOpen(*d))
        return false;
    // Deleting while inserting just drops the new row.
    if (d->state == State::Insert) {
        cancel();
        return true;
    }
    cancel();
    if (!hasCurrentRow()) {
        d->error = emptyError();
        return false;
    }
    RowStore& r = d->rows;
    const quint32 slot = visibleSlot(*d, d->cur);
    // While filtering, the row goes from the view at the cursor and from the order by search.
    if (d->filtering()) {
        d->view.erase(d->view.begin() + d->cur);
        r.order.erase(std::find(r.order.begin(), r.order.end(), slot));
    } else {
        r.order.erase(r.order.begin() + d->cur);
    }
    // The slot itself stays until compaction; its texts and the slot are counted as waste.
    for (int f = 0; f < fieldCount(); ++f)
        releaseText(*d, slot, f);
    ++r.deadSlots;
    const int n = visibleCount(*d);
    // The cursor keeps its index, now on the following row, or on the last one when the deleted
    // row was last.
    d->cur = n == 0 ? -1 : std::min(d->cur, n - 1);
    d->eof = n == 0;
    d->bof = n == 0;
    maybeCompact(*d);
    return true;
}

bool MemTable::emptyTable()
{
    ++d->otherChanges;
    if (!checkOpen(*d))
        return false;
    cancel();
    // The fields and the AutoInc high-water mark are kept.
    d->rows.clear();
    d->view.clear();
    resetCursor(*d);
    return true;
}

void MemTable::resetAutoInc()
{
    ++d->otherChanges;
    // The next AutoInc value handed out is 0.
    d->highWater = -1;
}

qint64 MemTable::autoIncHighWater() const
{
    return d->highWater;
}

void MemTable::reserve(int rows, qsizetype textBytes)
{
    RowStore& r = d->rows;
    // Negative counts count as 0; the added room is for the rows to come on top of the present
    // ones.
    const size_t slots = size_t(r.slotCount()) + size_t(std::max(rows, 0));
    r.cells.reserve(slots * size_t(r.fieldCount));
    r.nulls.reserve(slots * size_t(r.fieldCount));
    r.marks.reserve(slots);
    r.order.reserve(r.order.size() + size_t(std::max(rows, 0)));
    if (d->filtering())
        d->view.reserve(d->view.size() + size_t(std::max(rows, 0)));
    r.text.reserve(r.text.size() + std::max(textBytes, qsizetype(0)));
    // The grown buffers are passed to adviseLargePages.
    adviseLargePages(r.cells.data(), r.cells.capacity() * sizeof(quint64));
    adviseLargePages(r.nulls.data(), r.nulls.capacity());
    adviseLargePages(r.text.data(), size_t(r.text.capacity()));
}

bool MemTable::appendRow(std::span<const RowText> texts, std::span<const RowValue> values)
{
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    const int nf = fieldCount();
    auto badField = [&](int f) {
        if (f >= 0 && f < nf)
            return false;
        d->error = QStringLiteral("Field index out of range");
        return true;
    };
    // Every text's field is checked first, so a bad one leaves nothing.
    for (const RowText& t : texts) {
        if (badField(t.field))
            return false;
        if (d->classes[size_t(t.field)] != ValueClass::Text) {
            d->error =
                QStringLiteral("Field '%1' holds no text").arg(d->fields[size_t(t.field)].name);
            return false;
        }
    }
    // Values are converted before the row takes a slot, so that a refused one leaves nothing.
    std::vector<std::pair<int, Data::BufferValue>> converted(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const int f = values[i].field;
        if (badField(f) || !convertValue(d->fields[size_t(f)], d->classes[size_t(f)],
                                         values[i].value, converted[i].second, &d->error))
            return false;
        converted[i].first = f;
    }
    int autoInc = -1;
    // Only the first AutoInc field gets a number here; its next value must still fit 32 bits.
    for (int f = 0; f < nf && autoInc < 0; ++f)
        autoInc = d->fields[size_t(f)].type == FieldType::AutoInc ? f : -1;
    if (autoInc >= 0 && !integerInRange(FieldType::AutoInc, d->highWater + 1)) {
        d->error = QStringLiteral("Field '%1' has run out of numbers: no row can follow %2")
                       .arg(d->fields[size_t(autoInc)].name)
                       .arg(std::numeric_limits<qint32>::max());
        return false;
    }

    RowStore& r = d->rows;
    const quint32 slot = r.newSlot();
    if (autoInc >= 0) {
        r.cell(slot, autoInc) = quint64(d->highWater + 1);
        r.setNull(slot, autoInc, false);
    }
    for (const RowText& t : texts) {
        const FieldDef& def = d->fields[size_t(t.field)];
        // The UTF-8 is stored as given, cut to the field's size by cutUtf8 and flagged when not
        // all ASCII.
        const qsizetype n = def.cutUtf8(t.utf8);
        quint64 cell = 0;
        if (!r.appendText(t.utf8.data(), quint64(n), !isAscii(t.utf8.data(), n), &cell)) {
            d->error = QStringLiteral("Text too long for field '%1'").arg(def.name);
            dropNewSlot(*d, slot);
            return false;
        }
        releaseText(*d, slot, t.field); // a field given twice keeps its last text
        r.cell(slot, t.field) = cell;
        r.setNull(slot, t.field, false);
    }
    // Values are stored after the texts, so a field given both keeps the value, and a value for
    // the AutoInc field replaces the number given above.
    for (const auto& [f, value] : converted) {
        if (!storeValue(*d, slot, f, value)) {
            d->error =
                QStringLiteral("Text too long for field '%1'").arg(d->fields[size_t(f)].name);
            dropNewSlot(*d, slot);
            return false;
        }
    }
    // The high-water mark rises to the stored AutoInc value, never falls.
    if (autoInc >= 0 && !r.isNull(slot, autoInc))
        d->highWater = std::max(d->highWater, qint64(r.cell(slot, autoInc)));
    placeRow(*d, slot, true, false);
    return true;
}

bool MemTable::appendRecord(const QVariantList& values, int updateMark)
{
    // Values go to fields by index from 0; fields past the list keep their start, null or the next
    // AutoInc number.
    if (values.size() > fieldCount()) {
        d->error = QStringLiteral("Too many values for the table's %1 fields").arg(fieldCount());
        return false;
    }
    if (!append())
        return false;
    // Becomes the new row's update mark at post; cancel resets it when the row is refused.
    d->insertMark = updateMark;
    for (int f = 0; f < values.size(); ++f) {
        if (!setValue(f, values.at(f))) {
            const QString error = d->error;
            cancel();
            d->error = error;
            return false;
        }
    }
    if (!post()) {
        const QString error = d->error;
        cancel();
        d->error = error;
        return false;
    }
    return true;
}

// ---- Filter -------------------------------------------------------------------------------

bool MemTable::setFilter(const QString& expression)
{
    ++d->otherChanges;
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    std::vector<Data::FilterTerm> terms;
    // A refused expression leaves the old filter and its terms in place.
    if (!parseFilter(*d, expression, &terms, &d->error))
        return false;
    d->filterText = expression;
    // Text and terms are kept even while filtering is off; the view fills only when it is on.
    d->filterTerms = std::move(terms);
    rebuildView(*d);
    resetCursor(*d);
    return true;
}

QString MemTable::filter() const
{
    return d->filterText;
}

bool MemTable::setFiltered(bool on)
{
    ++d->otherChanges;
    if (!checkOpen(*d) || !checkBrowse(*this, *d))
        return false;
    // The view is rebuilt only on a change, but the cursor always goes to the first row.
    if (d->filterOn != on) {
        d->filterOn = on;
        rebuildView(*d);
    }
    resetCursor(*d);
    return true;
}

bool MemTable::isFiltered() const
{
    return d->filterOn;
}

// ---- Sort ---------------------------------------------------------------------------------

bool MemTable::sortBy(const QString& field, bool descending)
{
    ++d->otherChanges;
    const int f = browsingField(*this, *d, field);
    if (f < 0)
        return false;
    const bool hadRow = hasCurrentRow();
    // The slot is taken before sortRows reorders the rows, since rebuildView looks the current row
    // up only after that.
    const quint32 slot = hadRow ? visibleSlot(*d, d->cur) : 0;
    d->sortFieldIndex = f;
    d->sortDesc = descending;
    sortRows(*d);
    rebuildView(*d);
    // The current row stays current, at its new place.
    const int n = visibleCount(*d);
    for (int i = 0; hadRow && i < n; ++i) {
        if (visibleSlot(*d, i) == slot) {
            d->cur = i;
            break;
        }
    }
    return true;
}

QString MemTable::sortField() const
{
    // Empty when no sort is set.
    return d->sortFieldIndex >= 0 ? d->fields[size_t(d->sortFieldIndex)].name : QString();
}

bool MemTable::sortDescending() const
{
    return d->sortDesc;
}
