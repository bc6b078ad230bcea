#include "store/hungariankeys.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <compare>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <string>

#ifdef ZORBATIN_HAVE_ICU
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#endif

using namespace store_detail;

#ifdef ZORBATIN_HAVE_ICU
namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
struct SetCloser {
    void operator()(USet* s) const { uset_close(s); }
};
struct ElementsCloser {
    void operator()(UCollationElements* e) const { ucol_closeElements(e); }
};

// The collator QCollator(QLocale::Hungarian) makes with Qt::CaseInsensitive: normalisation on,
// secondary strength (accents count, case does not), digits one by one, punctuation and
// spaces weighed like letters.
std::unique_ptr<UCollator, CollatorCloser> openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> c(ucol_open("hu", &status));
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(c.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(c.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(c.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(c.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(c.get(), UCOL_CASE_FIRST, UCOL_OFF, &status);
    // The keys made here weigh secondaries front to back and have no case level.
    if (U_FAILURE(status) ||
        ucol_getAttribute(c.get(), UCOL_FRENCH_COLLATION, &status) != UCOL_OFF ||
        ucol_getAttribute(c.get(), UCOL_CASE_LEVEL, &status) != UCOL_OFF || U_FAILURE(status))
        return nullptr;
    return c;
}

// The runs of characters the collator weighs as one (with or without the rules that depend
// on the character before).
std::set<std::u16string> contractionsOf(const UCollator* c, bool withPrefixes)
{
    std::set<std::u16string> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USet, SetCloser> set(uset_openEmpty());
    ucol_getContractionsAndExpansions(c, set.get(), nullptr, withPrefixes, &status);
    if (U_FAILURE(status))
        return out;
    const int32_t items = uset_getItemCount(set.get());
    for (int32_t i = 0; i < items; ++i) {
        UChar buffer[64];
        UChar32 start = 0;
        UChar32 end = 0;
        status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(set.get(), i, &start, &end, buffer, 64, &status);
        if (U_SUCCESS(status) && length > 0)
            out.emplace(reinterpret_cast<const char16_t*>(buffer), size_t(length));
    }
    return out;
}

// One collation element: 32-bit primary and 16-bit secondary weight.
struct Element {
    quint32 primary = 0;
    quint32 secondary = 0;
};

// The collation elements of a text as the collator makes them. The iterator hands each
// element out in 32-bit halves (primary 16 bits, secondary and tertiary 8 bits each); a
// second half, marked by its low bits, carries the rest of the weights.
bool elementsOf(const UCollator* c, const std::u16string& text, std::vector<Element>& out)
{
    out.clear();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollationElements, ElementsCloser> it(ucol_openElements(
        c, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status));
    if (U_FAILURE(status))
        return false;
    for (;;) {
        const int32_t half = ucol_next(it.get(), &status);
        if (U_FAILURE(status))
            return false;
        if (half == UCOL_NULLORDER)
            return true;
        const auto bits = quint32(half);
        if ((bits & 0xc0) == 0xc0) { // the second half of the element before
            if (out.empty())
                return false;
            out.back().primary |= bits >> 16;
            out.back().secondary |= (bits >> 8) & 0xff;
        } else {
            out.push_back({bits & 0xffff0000u, bits & 0xff00u});
        }
    }
}

} // namespace
#endif

const HungarianKeys& HungarianKeys::instance()
{
    static const HungarianKeys keys;
    return keys;
}

HungarianKeys::HungarianKeys()
{
#ifdef ZORBATIN_HAVE_ICU
    build();
#endif
    // Used only when it orders as QCollator does: a Qt that collates without ICU, or with
    // another ICU than the one linked here, orders otherwise.
    if (!units_.empty() && !agreesWithQCollator())
        units_.clear();
}

#ifdef ZORBATIN_HAVE_ICU
void HungarianKeys::build()
{
    const auto collator = openCollator();
    if (!collator)
        return;
    // The characters weighed here: printable ASCII, Latin-1 (less the soft hyphen, which
    // weighs nothing) and Hungarian ő, ű. None is a combining mark, so no text of them changes
    // under normalisation.
    std::vector<bool> covered(Covered, false);
    for (char16_t ch = 0x20; ch < 0x7f; ++ch)
        covered[ch] = true;
    for (char16_t ch = 0xa0; ch <= 0xff; ++ch)
        covered[ch] = ch != 0xad;
    for (const char16_t ch : {u'\u0150', u'\u0151', u'\u0170', u'\u0171'})
        covered[ch] = true;
    // A character whose weight depends on the one before (the Catalan middle dot after l) is
    // left to the collator.
    const std::set<std::u16string> contractions = contractionsOf(collator.get(), false);
    for (const std::u16string& s : contractionsOf(collator.get(), true)) {
        if (!contractions.count(s) && s.back() < Covered)
            covered[s.back()] = false;
    }
    auto allCovered = [&](const std::u16string& s) {
        return std::all_of(s.begin(), s.end(),
                           [&](char16_t ch) { return ch < Covered && covered[ch]; });
    };
    // Every covered character (and run) must weigh something, so that only the empty text has
    // the empty key (QCollator puts the empty text before all others).
    std::vector<std::u16string> texts;
    std::vector<std::vector<Element>> elements;
    std::vector<Element> found;
    auto weighs = [&](const std::vector<Element>& e) {
        return std::any_of(e.begin(), e.end(), [](const Element& x) { return x.primary != 0; });
    };
    for (char16_t ch = 0; ch < Covered; ++ch) {
        if (!covered[ch])
            continue;
        if (!elementsOf(collator.get(), std::u16string(1, ch), found))
            return;
        covered[ch] = weighs(found);
        if (covered[ch]) {
            texts.emplace_back(1, ch);
            elements.push_back(found);
        }
    }
    for (const std::u16string& s : contractions) {
        if (s.size() < 2 || !allCovered(s))
            continue;
        if (!elementsOf(collator.get(), s, found) || !weighs(found))
            return;
        texts.push_back(s);
        elements.push_back(found);
    }
    // The weights of every unit as ranks: one byte each, 0 kept for "none".
    std::vector<quint32> primaries;
    std::vector<quint32> secondaries;
    for (const auto& list : elements) {
        for (const Element& e : list) {
            if (e.primary)
                primaries.push_back(e.primary);
            if (e.secondary)
                secondaries.push_back(e.secondary);
        }
    }
    for (auto* weights : {&primaries, &secondaries}) {
        std::sort(weights->begin(), weights->end());
        weights->erase(std::unique(weights->begin(), weights->end()), weights->end());
        if (weights->size() > 255)
            return;
    }
    auto rank = [](const std::vector<quint32>& weights, quint32 w) {
        return w ? uchar(std::lower_bound(weights.begin(), weights.end(), w) - weights.begin() + 1)
                 : uchar(0);
    };
    std::vector<Unit> units(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        Unit& u = units[i];
        for (const Element& e : elements[i]) {
            if (u.primaries == MaxWeights || u.secondaries == MaxWeights)
                return;
            if (e.primary)
                u.primary[u.primaries++] = rank(primaries, e.primary);
            if (e.secondary)
                u.secondary[u.secondaries++] = rank(secondaries, e.secondary);
        }
    }
    unitOf_.assign(Covered, -1);
    contracts_.assign(Covered, {});
    continuedBy_.assign(Covered, {});
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::u16string& s = texts[i];
        if (s.size() == 1) {
            unitOf_[s[0]] = int(i);
        } else {
            contracts_[s[0]].push_back({s.substr(1), int(i)});
            continuedBy_[s[0]][s[1] / 64] |= quint64(1) << (s[1] % 64);
        }
    }
    for (auto& list : contracts_) {
        std::stable_sort(list.begin(), list.end(), [](const Contraction& a, const Contraction& b) {
            return a.rest.size() > b.rest.size();
        });
    }
    units_ = std::move(units);
    for (const std::u16string& s : texts)
        unitTexts_.push_back(QString::fromUtf16(s.data(), qsizetype(s.size())));
}
#endif

// Each character and run of the table alone, and between others, ordered by their keys: each
// next to the one after it as QCollator orders them. Orderly neighbours all through make the
// whole row orderly.
bool HungarianKeys::agreesWithQCollator() const
{
    QCollator collator{QLocale(QLocale::Hungarian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> probes;
    for (const QString& unit : unitTexts_) {
        for (const QString& text : {unit, unit + QLatin1Char('a'), unit + QChar(0xe1),
                                    QChar(0xc1) + unit + QLatin1Char('b')})
            probes.push_back(text);
    }
    std::vector<uchar> arena;
    std::vector<size_t> start{0};
    for (const QString& probe : probes) {
        if (!append(probe.toUtf8(), arena))
            return false;
        start.push_back(arena.size());
    }
    auto compareKeys = [&](size_t a, size_t b) {
        const auto c = std::lexicographical_compare_three_way(
            arena.begin() + qsizetype(start[a]), arena.begin() + qsizetype(start[a + 1]),
            arena.begin() + qsizetype(start[b]), arena.begin() + qsizetype(start[b + 1]));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    std::vector<size_t> order(probes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return compareKeys(a, b) < 0; });
    for (size_t i = 1; i < order.size(); ++i) {
        const int c = collator.compare(probes[order[i - 1]], probes[order[i]]);
        if ((c < 0 ? -1 : (c > 0 ? 1 : 0)) != compareKeys(order[i - 1], order[i]))
            return false;
    }
    return true;
}

// The key: the primary ranks of the text's collation elements, a 0, then their secondary
// ranks. Compared byte by byte (a shorter key first when it is the start of a longer one),
// this is the collator's comparison at secondary strength: primaries first, accents only
// where the letters are the same.
bool HungarianKeys::append(QByteArrayView utf8, std::vector<uchar>& out) const
{
    if (units_.empty())
        return false;
    // The text as characters; the accents' ranks gathered apart, to follow the letters'.
    thread_local std::u16string text;
    thread_local std::vector<uchar> accents;
    const auto size = size_t(utf8.size());
    text.resize(size);
    size_t n = 0;
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* end = p + size;
    while (p < end) {
        char16_t ch = *p;
        if (ch < 0x80) {
            ++p;
        } else if (ch >= 0xc2 && ch <= 0xc5 && end - p >= 2 && (p[1] & 0xc0) == 0x80) {
            ch = char16_t(((ch & 0x1f) << 6) | (p[1] & 0x3f));
            p += 2;
        } else {
            return false;
        }
        if (ch >= Covered || unitOf_[ch] < 0)
            return false;
        text[n++] = ch;
    }
    // Every character (or run) writes at most MaxWeights ranks of each kind.
    const size_t start = out.size();
    out.resize(start + n * MaxWeights + 1);
    if (accents.size() < n * MaxWeights)
        accents.resize(n * MaxWeights);
    uchar* primary = out.data() + start;
    uchar* secondary = accents.data();
    for (size_t i = 0; i < n;) {
        const char16_t ch = text[i];
        int unit = unitOf_[ch];
        size_t length = 1;
        if (i + 1 < n && (continuedBy_[ch][text[i + 1] / 64] >> (text[i + 1] % 64) & 1)) {
            for (const Contraction& c : contracts_[ch]) {
                if (c.rest.size() < n - i &&
                    std::equal(c.rest.begin(), c.rest.end(), text.begin() + qsizetype(i) + 1)) {
                    unit = c.unit;
                    length += c.rest.size();
                    break;
                }
            }
        }
        const Unit& u = units_[size_t(unit)];
        std::memcpy(primary, u.primary, MaxWeights);
        primary += u.primaries;
        std::memcpy(secondary, u.secondary, MaxWeights);
        secondary += u.secondaries;
        i += length;
    }
    *primary++ = 0;
    const auto letters = size_t(primary - out.data());
    const auto accentCount = size_t(secondary - accents.data());
    out.resize(letters + accentCount);
    std::memcpy(out.data() + letters, accents.data(), accentCount);
    return true;
}
