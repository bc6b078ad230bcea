#include "store/tablesort.h"

#include "store/hungariankeys.h"

#include <QByteArrayView>
#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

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

// The place of each live row's text in Hungarian order, by slot (-1 for null), and one past
// the largest place: equal texts (also those that differ only in case) have equal places.
// The rows are read in slot order, the order of the storage, not in the table's order, which
// after a sort would jump about in memory.
struct TextPlaces {
    std::vector<qint32> place;
    qint32 count = 0;
};

// A text's collation key (HungarianKeys) in the key arena, sorted by its first 8 bytes held
// inline (big-endian, so that comparing them as numbers compares the bytes) and only on a tie
// by the rest.
struct KeyRef {
    quint64 head;
    quint32 key;
};

// Puts the texts the table of weights lacks (by their slots) among the groups of equal keys
// (one slot of each, in order), ordered with the collator itself, and gives every group and
// every such text its place. Returns one past the largest place.
qint32 mergeOthers(const Data& d, int f, const std::vector<quint32>& groupSlot,
                   std::vector<qint32>& groupPlace, const std::vector<quint32>& otherSlot,
                   std::vector<qint32>& place)
{
    const QCollator& collator = textCollator();
    const size_t others = otherSlot.size();
    std::vector<QString> text(others);
    std::vector<QCollatorSortKey> key;
    key.reserve(others);
    for (size_t j = 0; j < others; ++j) {
        text[j] = decodeText(d, d.rows.cell(otherSlot[j], f));
        key.push_back(collator.sortKey(text[j]));
    }
    // QCollator puts the empty text (a lone byte order mark decodes to it) before all others,
    // also before those that weigh nothing, whose sort keys equal the empty text's.
    std::vector<quint32> order(others);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        if (text[a].isEmpty() != text[b].isEmpty())
            return text[a].isEmpty();
        return key[a].compare(key[b]) < 0;
    });
    // Where each falls among the groups: at the first group not before it. They come in order,
    // so each is looked for from the previous one's group on, in steps that double.
    const size_t groups = groupSlot.size();
    auto groupText = [&](size_t g) { return decodeText(d, d.rows.cell(groupSlot[g], f)); };
    std::vector<size_t> at(others);
    std::vector<bool> equal(others);
    size_t from = 0;
    for (size_t j = 0; j < others; ++j) {
        const QString& t = text[order[j]];
        auto before = [&](size_t g) { return collator.compare(groupText(g), t) < 0; };
        size_t lo = from;
        size_t hi = groups;
        for (size_t step = 1;; step *= 2) {
            const size_t probe = lo + step - 1;
            if (probe >= groups)
                break;
            if (!before(probe)) {
                hi = probe;
                break;
            }
            lo = probe + 1;
        }
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (before(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        at[j] = lo;
        equal[j] = lo < groups && collator.compare(groupText(lo), t) == 0;
        from = lo;
    }
    qint32 next = 0;
    size_t j = 0;
    for (size_t g = 0; g <= groups; ++g) {
        while (j < others && at[j] == g && !equal[j]) {
            const bool same = j > 0 && at[j - 1] == g && !equal[j - 1] &&
                              collator.compare(text[order[j - 1]], text[order[j]]) == 0;
            place[otherSlot[order[j]]] = same ? place[otherSlot[order[j - 1]]] : next++;
            ++j;
        }
        if (g == groups)
            break;
        groupPlace[g] = next++;
        for (; j < others && at[j] == g && equal[j]; ++j)
            place[otherSlot[order[j]]] = groupPlace[g];
    }
    return next;
}

TextPlaces textPlaces(const Data& d, int f)
{
    constexpr qint32 Dead = -2;
    constexpr size_t HeadBytes = 8;
    const RowStore& r = d.rows;
    TextPlaces out;
    out.place.assign(r.slotCount(), Dead);
    for (const quint32 slot : r.order)
        out.place[slot] = -1;
    auto bytesOf = [&](quint32 slot) {
        const quint64 cell = r.cell(slot, f);
        return QByteArrayView(r.textData(cell), qsizetype(textLength(cell)));
    };
    // Most texts get a key from the table of weights, all keys in one arena; the few with a
    // character the table lacks ("others") are ordered with the collator itself.
    const HungarianKeys& hungarian = HungarianKeys::instance();
    std::vector<uchar> arena;
    arena.reserve(r.order.size() * 48);
    std::vector<size_t> keyStart{0};
    keyStart.reserve(r.order.size() + 1);
    std::vector<quint32> keySlot;
    keySlot.reserve(r.order.size());
    std::vector<quint32> otherSlot;
    for (quint32 i = 0; i < r.slotCount(); ++i) {
        if (out.place[i] == Dead || r.isNull(i, f))
            continue;
        if (hungarian.append(bytesOf(i), arena)) {
            keySlot.push_back(i);
            keyStart.push_back(arena.size());
        } else {
            otherSlot.push_back(i);
        }
    }
    const size_t keys = keySlot.size();
    std::vector<KeyRef> sorted(keys);
    for (size_t k = 0; k < keys; ++k) {
        const size_t length = std::min(keyStart[k + 1] - keyStart[k], HeadBytes);
        quint64 head = 0;
        for (size_t b = 0; b < length; ++b)
            head |= quint64(arena[keyStart[k] + b]) << (8 * (HeadBytes - 1 - b));
        sorted[k] = {head, quint32(k)};
    }
    auto compareKeys = [&](const KeyRef& a, const KeyRef& b) {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        const size_t la = keyStart[a.key + 1] - keyStart[a.key];
        const size_t lb = keyStart[b.key + 1] - keyStart[b.key];
        if (la > HeadBytes && lb > HeadBytes) {
            const int c = std::memcmp(arena.data() + keyStart[a.key] + HeadBytes,
                                      arena.data() + keyStart[b.key] + HeadBytes,
                                      std::min(la, lb) - HeadBytes);
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
        return threeWay(la, lb);
    };
    std::sort(sorted.begin(), sorted.end(),
              [&](const KeyRef& a, const KeyRef& b) { return compareKeys(a, b) < 0; });
    // The distinct keys in order ("groups") and one slot of each.
    std::vector<qint32> groupOfKey(keys);
    std::vector<quint32> groupSlot;
    for (size_t s = 0; s < keys; ++s) {
        if (s == 0 || compareKeys(sorted[s - 1], sorted[s]) != 0)
            groupSlot.push_back(keySlot[sorted[s].key]);
        groupOfKey[sorted[s].key] = qint32(groupSlot.size() - 1);
    }
    const size_t groups = groupSlot.size();
    std::vector<qint32> groupPlace(groups);
    std::iota(groupPlace.begin(), groupPlace.end(), 0);
    out.count = qint32(groups);
    if (!otherSlot.empty())
        out.count = mergeOthers(d, f, groupSlot, groupPlace, otherSlot, out.place);
    for (size_t k = 0; k < keys; ++k)
        out.place[keySlot[k]] = groupPlace[size_t(groupOfKey[k])];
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
