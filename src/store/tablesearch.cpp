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

using namespace store_detail;

int MemTable::findContaining(int row, std::span<const int> fields,
                             const CaseInsensitiveText& text) const
{
    if (!d->open)
        return -1;
    // Straight through the cells: the text bytes where they are stored, and the cell's mark of
    // 7-bit texts, which a text beyond 7 bits never occurs in.
    const RowStore& r = d->rows;
    const int nf = fieldCount();
    const int rows = visibleCount(*d);
    const bool sevenBitMayHold = text.foldsToSevenBit();
    for (row = std::max(row, 0); row < rows; ++row) {
        const quint32 slot = visibleSlot(*d, row);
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
                return row;
        }
    }
    return -1;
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

    const int n = visibleCount(*d);
    for (int i = 0; i < n; ++i) {
        const quint32 slot = visibleSlot(*d, i);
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
        if (match) {
            d->cur = i;
            d->eof = false;
            d->bof = false;
            return true;
        }
    }
    return false;
}
