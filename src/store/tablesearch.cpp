// The table's two searches: locate, which moves the cursor to the first visible row holding a
// value, and findContaining, which finds the next row with a text in any of some fields. Both
// read the stored texts where they stand, without decoding each into a new string.

#include "store/casefold.h"
#include "store/table.h"
#include "store/table_p.h"

#include <QByteArrayView>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace store_detail;
using Data = MemTable::Data;

namespace {

// The first visible row from `from` on whose slot matches, or -1. The first few rows are tried
// in their shown order, so that a near hit is found at once. The rest are tried in the order of
// their slots, which is the order of their cells and texts in memory: a sorted table is read in
// sequence rather than at random, several times faster. Only the slots that match are then
// placed in the shown order.
template <class Matches> int firstVisibleMatch(const Data& d, int from, const Matches& matches)
{
    constexpr int triedInShownOrder = 64;
    const int rows = visibleCount(d);
    from = std::max(from, 0);
    const int inOrder = std::min(rows, from + triedInShownOrder);
    for (int row = from; row < inOrder; ++row) {
        if (matches(visibleSlot(d, row)))
            return row;
    }
    if (inOrder >= rows)
        return -1;
    // Slots of the rows left to try, and then of those among them that match.
    std::vector<bool> wanted(d.rows.slotCount(), false);
    for (int row = inOrder; row < rows; ++row)
        wanted[visibleSlot(d, row)] = true;
    bool any = false;
    for (quint32 slot = 0; slot < wanted.size(); ++slot) {
        if (wanted[slot]) {
            wanted[slot] = matches(slot);
            any = any || wanted[slot];
        }
    }
    for (int row = inOrder; any && row < rows; ++row) {
        if (wanted[visibleSlot(d, row)])
            return row;
    }
    return -1;
}

} // namespace

int MemTable::findContaining(int row, std::span<const int> fields,
                             const CaseInsensitiveText& text) const
{
    if (!d->open)
        return -1;
    // Straight through the cells: the text bytes where they are stored, and the cell's mark of
    // 7-bit texts, which a text beyond 7 bits never occurs in.
    const RowStore& r = d->rows;
    const int nf = fieldCount();
    const bool sevenBitMayHold = text.foldsToSevenBit();
    return firstVisibleMatch(*d, row, [&](quint32 slot) {
        for (const int f : fields) {
            if (f < 0 || f >= nf)
                continue;
            bool found = false;
            if (d->classes[size_t(f)] != ValueClass::Text) {
                found =
                    slotValue(*d, slot, f).toString().contains(text.text(), Qt::CaseInsensitive);
            } else if (r.isNull(slot, f)) {
                found = text.isContainedIn({}, true);
            } else if (const quint64 cell = r.cell(slot, f);
                       sevenBitMayHold || textNonAscii(cell)) {
                found = text.isContainedIn(
                    QByteArrayView(r.textData(cell), qsizetype(textLength(cell))),
                    !textNonAscii(cell));
            }
            if (found)
                return true;
        }
        return false;
    });
}

bool MemTable::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    const int f = browsingField(*this, *d, field);
    if (f < 0)
        return false;
    const ValueClass cls = d->classes[size_t(f)];
    const bool wantNull = !value.isValid() || (value.isNull() && cls != ValueClass::Text);
    const bool asText = cls == ValueClass::Text || options != LocateOptions();
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocatePartial);

    QString wantedText;
    Data::BufferValue wanted;
    if (asText) {
        wantedText = value.typeId() == QMetaType::Bool
                         ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                         : value.toString();
    } else if (!wantNull && !convertValue(d->fields[size_t(f)], cls, value, wanted, nullptr)) {
        return false; // a value the field cannot hold matches no row
    }
    const QByteArray wantedUtf8 = wantedText.toUtf8();
    const bool byteCompare = cls == ValueClass::Text && cs == Qt::CaseSensitive;
    // Stored texts are compared without decoding each into a new string.
    const bool foldedCompare = cls == ValueClass::Text && cs == Qt::CaseInsensitive;
    const CaseInsensitiveText folded(foldedCompare ? wantedText : QString());

    const int row = firstVisibleMatch(*d, 0, [&](quint32 slot) {
        const bool null = d->rows.isNull(slot, f);
        bool match = false;
        if (wantNull) {
            match = null;
        } else if (null) {
            match = false;
        } else if (byteCompare) {
            const quint64 cell = d->rows.cell(slot, f);
            const auto len = qsizetype(textLength(cell));
            const qsizetype want = wantedUtf8.size();
            match = (partial ? len >= want : len == want) &&
                    std::memcmp(d->rows.textData(cell), wantedUtf8.constData(), size_t(want)) == 0;
        } else if (foldedCompare) {
            const QByteArrayView have = slotText(*d, slot, f);
            match = partial ? folded.isPrefixOf(have) : folded.equals(have);
        } else if (asText) {
            // A number or boolean field looked for as text.
            const QVariant v = slotValue(*d, slot, f);
            const QString have =
                cls == ValueClass::Boolean
                    ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                : cls == ValueClass::Float
                    ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                    : v.toString();
            match = partial ? have.startsWith(wantedText, cs) : have.compare(wantedText, cs) == 0;
        } else {
            match = d->rows.cell(slot, f) == wanted.raw;
        }
        return match;
    });
    if (row < 0)
        return false;
    d->cur = row;
    d->eof = false;
    d->bof = false;
    return true;
}
