#include "store/casefold.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace {

char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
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

// A 7-bit text, once folded, can only match 7-bit characters, and in UTF-8 each of those is
// one byte standing for itself, whatever surrounds it: such a text is looked for in the
// bytes. Not when a character beyond 7 bits folds into 7 bits (the long s and the Kelvin
// sign are the only ones), nor when a byte order mark starts the text (the decoder drops it).
bool searchableInBytes(QByteArrayView utf8)
{
    if (utf8.startsWith("\xef\xbb\xbf"))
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

} // namespace

CaseInsensitiveText::CaseInsensitiveText(const QString& text)
    : m_text(text), m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
    // Qt folds each character on its own (simple case folding), so the folded text has as
    // many UTF-16 units as the text; a surrogate never folds to a 7-bit character.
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

bool CaseInsensitiveText::isPrefixOf(QByteArrayView utf8) const
{
    if (m_foldsToAscii && searchableInBytes(utf8))
        return utf8.size() >= m_folded.size() && asciiEquals(utf8.data(), m_folded);
    if (!m_foldsToAscii && isAscii(utf8))
        return false;
    return decoded(utf8).startsWith(m_text, Qt::CaseInsensitive);
}

bool CaseInsensitiveText::equals(QByteArrayView utf8) const
{
    if (m_foldsToAscii && searchableInBytes(utf8))
        return utf8.size() == m_folded.size() && asciiEquals(utf8.data(), m_folded);
    if (!m_foldsToAscii && isAscii(utf8))
        return false;
    return decoded(utf8).compare(m_text, Qt::CaseInsensitive) == 0;
}

bool CaseInsensitiveText::isContainedIn(QByteArrayView utf8) const
{
    if (m_foldsToAscii && searchableInBytes(utf8)) {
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
    if (!m_foldsToAscii && isAscii(utf8))
        return false;
    return decoded(utf8).contains(m_text, Qt::CaseInsensitive);
}
