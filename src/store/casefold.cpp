#include "store/casefold.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// QChar::toCaseFolded() of every character of one or two UTF-8 bytes (7-bit, Latin, Greek,
// Cyrillic and more), made once, so that the stored characters of most texts are folded
// without a call each.
constexpr int kFoldTableSize = 0x800;
const char16_t* foldTable()
{
    static const std::array<char16_t, kFoldTableSize> table = [] {
        std::array<char16_t, kFoldTableSize> folded{};
        for (int unit = 0; unit < kFoldTableSize; ++unit)
            folded[size_t(unit)] = char16_t(QChar::toCaseFolded(char32_t(unit)));
        return folded;
    }();
    return table.data();
}

// QChar::toCaseFolded() of a UTF-16 unit that is not a surrogate.
char16_t foldedUnit(const char16_t* table, int unit)
{
    return unit < kFoldTableSize ? table[unit] : char16_t(QChar::toCaseFolded(char32_t(unit)));
}

// The 7-bit text equals folded (all 7-bit and lower case) when folded.
bool asciiEquals(const char* text, const QByteArray& folded)
{
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (asciiFolded(text[i]) != folded[i])
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

// The decoder drops a byte order mark that starts the text. Asked of every stored text, so
// without a call.
bool startsWithByteOrderMark(QByteArrayView utf8)
{
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    return utf8.size() >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf;
}

// A 7-bit text, once folded, can only match 7-bit characters, and in UTF-8 each of those is
// one byte standing for itself, whatever surrounds it: such a text is looked for in the
// bytes. Not when a character beyond 7 bits folds into 7 bits (the long s and the Kelvin
// sign are the only ones), nor when a byte order mark starts the text (the decoder drops it).
bool searchableInBytes(QByteArrayView utf8)
{
    if (startsWithByteOrderMark(utf8))
        return false;
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] == 0xc5 && p[i + 1] == 0xbf) // U+017F
            return false;
        if (p[i] == 0xe2 && p[i + 1] == 0x84 && i + 2 < n && p[i + 2] == 0xaa) // U+212A
            return false;
    }
    return true;
}

// The next UTF-16 unit of a valid UTF-8 character of one to three bytes at p, moving p past
// it; -1 for anything else (a longer character or damaged bytes), which needs the decoder.
int nextUnit(const uchar*& p, const uchar* end)
{
    const uchar b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    if (b >= 0xc2 && b <= 0xdf && end - p >= 2 && (p[1] & 0xc0) == 0x80) {
        const int u = ((b & 0x1f) << 6) | (p[1] & 0x3f);
        p += 2;
        return u;
    }
    if (b >= 0xe0 && b <= 0xef && end - p >= 3 && (p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80 &&
        (b != 0xe0 || p[1] >= 0xa0) && (b != 0xed || p[1] < 0xa0)) {
        const int u = ((b & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f);
        p += 3;
        return u;
    }
    return -1;
}

} // namespace

CaseInsensitiveText::CaseInsensitiveText(const QString& text)
    : m_text(text), m_fold(foldTable()),
      m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
    // Qt folds each character on its own (simple case folding), so the folded text has as
    // many UTF-16 units as the text; a surrogate never folds to a 7-bit character.
    m_foldedUnits.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSurrogate()) {
            m_foldedUnits.clear();
            m_unitsFolded = false;
            break;
        }
        m_foldedUnits.append(QChar(char16_t(QChar::toCaseFolded(c.unicode()))));
        m_unitsFolded = true;
    }
    m_foldsToAscii = true;
    m_folded.reserve(text.size());
    for (const QChar c : text) {
        const char32_t folded = c.isSurrogate() ? c.unicode() : QChar::toCaseFolded(c.unicode());
        if (folded >= 0x80) {
            m_foldsToAscii = false;
            break;
        }
        m_folded.append(char(folded));
    }
}

QStringView CaseInsensitiveText::decoded(QByteArrayView utf8) const
{
    // UTF-8 never has fewer bytes than the UTF-16 units it decodes to.
    if (m_buffer.size() < utf8.size())
        m_buffer.resize(utf8.size());
    QChar* begin = m_buffer.data();
    QChar* end = m_decoder.appendToBuffer(begin, utf8);
    return QStringView(begin, end - begin);
}

int CaseInsensitiveText::comparePrefix(QByteArrayView utf8, bool whole) const
{
    // Qt folds each UTF-16 unit that is not a surrogate on its own, so the first units of
    // the stored text can be decoded and compared one by one, stopping at the first that
    // differs: a decoded valid prefix is what the whole decoding starts with.
    if (!m_unitsFolded || startsWithByteOrderMark(utf8))
        return Undecided;
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* end = p + utf8.size();
    for (const QChar want : m_foldedUnits) {
        if (p == end)
            return No;
        const int unit = nextUnit(p, end);
        if (unit < 0)
            return Undecided;
        if (foldedUnit(m_fold, unit) != want.unicode())
            return No;
    }
    return !whole || p == end ? Yes : No;
}

bool CaseInsensitiveText::isPrefixOf(QByteArrayView utf8) const
{
    if (m_foldsToAscii && searchableInBytes(utf8))
        return utf8.size() >= m_folded.size() && asciiEquals(utf8.data(), m_folded);
    if (!m_foldsToAscii && isAscii(utf8))
        return false;
    if (const int answer = comparePrefix(utf8, false); answer != Undecided)
        return answer == Yes;
    return decoded(utf8).startsWith(m_text, Qt::CaseInsensitive);
}

bool CaseInsensitiveText::equals(QByteArrayView utf8) const
{
    if (m_foldsToAscii && searchableInBytes(utf8))
        return utf8.size() == m_folded.size() && asciiEquals(utf8.data(), m_folded);
    if (!m_foldsToAscii && isAscii(utf8))
        return false;
    if (const int answer = comparePrefix(utf8, true); answer != Undecided)
        return answer == Yes;
    return decoded(utf8).compare(m_text, Qt::CaseInsensitive) == 0;
}

bool CaseInsensitiveText::isContainedIn(QByteArrayView utf8, bool sevenBit) const
{
    if (m_foldsToAscii && (sevenBit || searchableInBytes(utf8))) {
        if (m_folded.isEmpty())
            return true;
        const char first = m_folded[0];
        const qsizetype last = utf8.size() - m_folded.size();
        for (qsizetype i = 0; i <= last; ++i) {
            if (asciiFolded(utf8[i]) == first && asciiEquals(utf8.data() + i, m_folded))
                return true;
        }
        return false;
    }
    if (!m_foldsToAscii && (sevenBit || isAscii(utf8)))
        return false;
    if (m_unitsFolded && !startsWithByteOrderMark(utf8)) {
        if (const int answer = containedInUnits(utf8); answer != Undecided)
            return answer == Yes;
    }
    return decoded(utf8).contains(m_text, Qt::CaseInsensitive);
}

int CaseInsensitiveText::containedInUnits(QByteArrayView utf8) const
{
    // Qt folds each UTF-16 unit that is not a surrogate on its own, so the folded text occurs
    // where the stored units, folded one by one, spell it. Each place where the first folded
    // unit is met is tried, reading on unit by unit; no buffer and no string. A "no" needs
    // every stored character read; damaged bytes or a character beyond 16 bits on the way
    // leave the answer to the decoder.
    const auto* want = reinterpret_cast<const char16_t*>(m_foldedUnits.constData());
    const qsizetype wantCount = m_foldedUnits.size();
    const char16_t first = want[0];
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* const end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            if (m_fold[*p++] != first)
                continue;
        } else {
            const int unit = nextUnit(p, end);
            if (unit < 0)
                return Undecided;
            if (foldedUnit(m_fold, unit) != first)
                continue;
        }
        const uchar* q = p;
        qsizetype k = 1;
        for (; k < wantCount; ++k) {
            if (q == end)
                return No; // every later place has still fewer units left
            const int unit = nextUnit(q, end);
            if (unit < 0)
                return Undecided;
            if (foldedUnit(m_fold, unit) != want[k])
                break;
        }
        if (k == wantCount)
            return Yes;
    }
    return No;
}
