#include "store/tablesort.h"

#include <QByteArrayView>
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <bit>

using namespace store_detail;
using Data = MemTable::Data;

namespace {

// Texts sort as a Hungarian reader expects them (Á with A, Ö after O, "Cs" after "Cz"),
// whatever their case. One collator per thread: QCollator is reentrant, not thread-safe.
const QCollator& textCollator()
{
    thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Hungarian)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int compareTexts(const Data& d, quint64 a, quint64 b)
{
    const int c = textCollator().compare(decodeText(d, a), decodeText(d, b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareSlots(const Data& d, int f, quint32 a, quint32 b)
{
    const bool na = d.rows.isNull(a, f);
    const bool nb = d.rows.isNull(b, f);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const quint64 ca = d.rows.cell(a, f);
    const quint64 cb = d.rows.cell(b, f);
    switch (d.classes[size_t(f)]) {
    case ValueClass::Text:
        return compareTexts(d, ca, cb);
    case ValueClass::Integer:
    case ValueClass::Boolean:
        return threeWay(qint64(ca), qint64(cb));
    case ValueClass::Float:
        return threeWay(std::bit_cast<double>(ca), std::bit_cast<double>(cb));
    case ValueClass::None:
        break;
    }
    return 0;
}

// Decodes UTF-8 into text, reusing its storage, as QString::fromUtf8 decodes it. Characters of
// one to three bytes are decoded here, which is quicker for a short text than the general
// decoder; anything else (longer characters, damaged bytes, a byte order mark first) goes to
// the general decoder.
void decodeInto(QString& text, QByteArrayView bytes, QStringDecoder& decoder)
{
    text.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = p + bytes.size();
    bool plain = !bytes.startsWith("\xef\xbb\xbf");
    char16_t* o = out;
    while (plain && p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
        } else if (b >= 0xc2 && b <= 0xdf && end - p >= 2 && (p[1] & 0xc0) == 0x80) {
            *o++ = char16_t(((b & 0x1f) << 6) | (p[1] & 0x3f));
            p += 2;
        } else if (b >= 0xe0 && b <= 0xef && end - p >= 3 && (p[1] & 0xc0) == 0x80 &&
                   (p[2] & 0xc0) == 0x80 && (b != 0xe0 || p[1] >= 0xa0) &&
                   (b != 0xed || p[1] < 0xa0)) {
            *o++ = char16_t(((b & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
            p += 3;
        } else {
            plain = false;
        }
    }
    if (plain) {
        text.truncate(o - out);
        return;
    }
    text.truncate(decoder.appendToBuffer(text.data(), bytes) - text.constData());
}

// The place of each live row's text in Hungarian order, by slot (-1 for null), and one past
// the largest place: equal texts (also those that differ only in case) have equal places.
// Each distinct text is decoded and given its collation key once (a registry repeats its
// names), and only the distinct keys are sorted. The rows are read in slot order, the order
// of the storage, not in the table's order, which after a sort would jump about in memory.
struct TextPlaces {
    std::vector<qint32> place;
    qint32 count = 0;
};

TextPlaces textPlaces(const Data& d, int f)
{
    constexpr qint32 Dead = -2;
    const RowStore& r = d.rows;
    TextPlaces out;
    out.place.assign(r.slotCount(), Dead);
    for (const quint32 slot : r.order)
        out.place[slot] = -1;
    // The distinct texts by their bytes: open addressing over each text's hash (high half)
    // and the index of its first row (low half), so that finding a repeated text allocates
    // nothing and a text is only compared with others of the same hash.
    size_t buckets = 16;
    while (buckets < r.order.size() * 2)
        buckets *= 2;
    std::vector<quint64> firstRow(buckets, 0);
    // QCollatorSortKey copies (it has no non-throwing move), so the keys stay where they are
    // made and are sorted by their indices.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(r.order.size());
    const QCollator& collator = textCollator();
    // Each text is decoded into the same buffer, as QString::fromUtf8 would decode it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text;
    auto bytesOf = [&](quint32 slot) {
        const quint64 cell = r.cell(slot, f);
        return QByteArrayView(r.textData(cell), qsizetype(textLength(cell)));
    };
    for (quint32 i = 0; i < r.slotCount(); ++i) {
        if (out.place[i] == Dead || r.isNull(i, f))
            continue;
        const QByteArrayView bytes = bytesOf(i);
        const size_t hash = qHash(bytes);
        const quint64 tag = quint64(quint32(hash >> 32) | 1u) << 32; // never 0: 0 is empty
        size_t b = hash & (buckets - 1);
        while (firstRow[b] != 0 && ((firstRow[b] & ~quint64(0xffffffffu)) != tag ||
                                    bytesOf(quint32(firstRow[b])) != bytes))
            b = (b + 1) & (buckets - 1);
        if (firstRow[b] == 0) {
            firstRow[b] = tag | quint32(i);
            out.place[i] = qint32(keys.size());
            decodeInto(text, bytes, decoder);
            keys.push_back(collator.sortKey(text));
        } else {
            out.place[i] = out.place[quint32(firstRow[b])];
        }
    }
    std::vector<quint32> byKey(keys.size());
    for (size_t k = 0; k < byKey.size(); ++k)
        byKey[k] = quint32(k);
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<qint32> placeOfDistinct(keys.size());
    qint32 place = -1;
    for (size_t k = 0; k < byKey.size(); ++k) {
        if (k == 0 || keys[byKey[k]].compare(keys[byKey[k - 1]]) != 0)
            place = qint32(k);
        placeOfDistinct[byKey[k]] = place;
    }
    for (qint32& p : out.place) {
        if (p >= 0)
            p = placeOfDistinct[size_t(p)];
    }
    out.count = qint32(keys.size());
    return out;
}

} // namespace

void store_detail::sortRows(Data& d)
{
    const int f = d.sortFieldIndex;
    std::vector<quint32>& order = d.rows.order;
    const size_t n = order.size();
    const bool desc = d.sortDesc;
    std::vector<quint32> sorted(n);
    if (d.classes[size_t(f)] == ValueClass::Text) {
        // The places are small numbers: a counting sort puts the rows in order at once and
        // keeps rows of equal place in their table order, in both directions. Nulls (place -1)
        // come first ascending and last descending.
        const TextPlaces places = textPlaces(d, f);
        const qint32 m = places.count;
        auto bucketOf = [&](qint32 p) { return size_t(desc ? m - p : p + 1); };
        std::vector<quint32> start(size_t(m) + 3, 0);
        for (const qint32 p : places.place) {
            if (p >= -1)
                ++start[bucketOf(p) + 1];
        }
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        for (size_t i = 0; i < n; ++i)
            sorted[start[bucketOf(places.place[order[i]])]++] = order[i];
    } else {
        std::vector<quint32> pos(n);
        for (size_t i = 0; i < n; ++i)
            pos[i] = quint32(i);
        std::stable_sort(pos.begin(), pos.end(), [&](quint32 x, quint32 y) {
            return desc ? compareSlots(d, f, order[y], order[x]) < 0
                        : compareSlots(d, f, order[x], order[y]) < 0;
        });
        for (size_t i = 0; i < n; ++i)
            sorted[i] = order[pos[i]];
    }
    order.swap(sorted);
}

// Where a row belongs in a sorted list of rows: after every row that sorts before or equal to
// it, as a stable sort would put it.
size_t store_detail::sortedPlace(const Data& d, const std::vector<quint32>& rows, quint32 slot)
{
    const int f = d.sortFieldIndex;
    auto it = std::upper_bound(rows.begin(), rows.end(), slot, [&](quint32 s, quint32 other) {
        const int c = compareSlots(d, f, s, other);
        return d.sortDesc ? c > 0 : c < 0;
    });
    return size_t(it - rows.begin());
}
