#include "store/tablesort.h"

#include <QByteArrayView>
#include <QCollator>
#include <QHash>
#include <QLocale>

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

// The place of each row's text in Hungarian order, -1 for null: equal texts (also those that
// differ only in case) have equal ranks. A registry repeats its names, so each distinct text
// is decoded and given its sort key once, and only the distinct keys are compared.
std::vector<qint32> textRanks(const Data& d, int f, const std::vector<quint32>& rows)
{
    std::vector<qint32> rank(rows.size(), -1);
    QHash<QByteArrayView, qint32> distinctOf;
    std::vector<QCollatorSortKey> keys;
    const QCollator& collator = textCollator();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (d.rows.isNull(rows[i], f))
            continue;
        const quint64 cell = d.rows.cell(rows[i], f);
        const QByteArrayView bytes(d.rows.textData(cell), qsizetype(textLength(cell)));
        auto it = distinctOf.constFind(bytes);
        if (it == distinctOf.cend()) {
            it = distinctOf.insert(bytes, qint32(keys.size()));
            keys.push_back(collator.sortKey(decodeText(d, cell)));
        }
        rank[i] = *it;
    }
    std::vector<qint32> byKey(keys.size());
    for (size_t k = 0; k < byKey.size(); ++k)
        byKey[k] = qint32(k);
    std::sort(byKey.begin(), byKey.end(),
              [&](qint32 a, qint32 b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<qint32> place(keys.size());
    for (size_t k = 0; k < byKey.size(); ++k) {
        const bool same = k > 0 && keys[size_t(byKey[k])].compare(keys[size_t(byKey[k - 1])]) == 0;
        place[size_t(byKey[k])] = same ? place[size_t(byKey[k - 1])] : qint32(k);
    }
    for (qint32& r : rank) {
        if (r >= 0)
            r = place[size_t(r)];
    }
    return rank;
}

} // namespace

void store_detail::sortRows(Data& d)
{
    const int f = d.sortFieldIndex;
    std::vector<quint32>& order = d.rows.order;
    const size_t n = order.size();
    std::vector<quint32> pos(n);
    for (size_t i = 0; i < n; ++i)
        pos[i] = quint32(i);
    const bool desc = d.sortDesc;
    if (d.classes[size_t(f)] == ValueClass::Text) {
        const std::vector<qint32> rank = textRanks(d, f, order);
        std::stable_sort(pos.begin(), pos.end(), [&](quint32 x, quint32 y) {
            return desc ? rank[y] < rank[x] : rank[x] < rank[y];
        });
    } else {
        std::stable_sort(pos.begin(), pos.end(), [&](quint32 x, quint32 y) {
            return desc ? compareSlots(d, f, order[y], order[x]) < 0
                        : compareSlots(d, f, order[x], order[y]) < 0;
        });
    }
    std::vector<quint32> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = order[pos[i]];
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
