#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// A typed text looked for in stored UTF-8 texts, ignoring case exactly as QString's
// Qt::CaseInsensitive comparisons do (every letter folded, accented ones too), without a new
// QString per stored text: a text that folds into 7 bits is looked for in the stored bytes,
// any other is compared character by character with the stored UTF-8 (and never matches a
// 7-bit stored text); only damaged bytes and characters beyond 16 bits are decoded, into one
// buffer that is used again. Not thread-safe: one per search.
class CaseInsensitiveText {
public:
    explicit CaseInsensitiveText(const QString& text);

    const QString& text() const { return m_text; }
    // False when a folded character of the text lies beyond 7 bits: then no 7-bit stored text
    // holds it, which a caller that knows the stored text to be 7-bit can tell without a call.
    bool foldsToSevenBit() const { return m_foldsToAscii; }
    // The stored text starts with this text (QString::startsWith).
    bool isPrefixOf(QByteArrayView utf8) const;
    // The stored text equals this text (QString::compare() == 0).
    bool equals(QByteArrayView utf8) const;
    // This text occurs in the stored text (QString::contains). sevenBit tells that the caller
    // knows every stored byte to be 7-bit (a table cell says so), which spares a look at them.
    bool isContainedIn(QByteArrayView utf8, bool sevenBit = false) const;

private:
    enum { No, Yes, Undecided };
    // Whether the stored text starts with (whole: equals) this text, decoding no more of it
    // than needed; Undecided when the decoder has to decide.
    int comparePrefix(QByteArrayView utf8, bool whole) const;
    // The stored text as QString::fromUtf8 gives it, in m_buffer.
    QStringView decoded(QByteArrayView utf8) const;
    // isContainedIn() for a text whose folded units are known, reading the stored text
    // character by character; Undecided when the decoder has to decide.
    int containedInUnits(QByteArrayView utf8) const;

    QString m_text;
    // The text case-folded, when every folded character is 7-bit.
    QByteArray m_folded;
    bool m_foldsToAscii = false;
    // Every UTF-16 unit of the text folded, when none is a surrogate.
    QString m_foldedUnits;
    bool m_unitsFolded = false;
    const char16_t* m_fold; // folded units of the characters below U+0800
    mutable QString m_buffer;
    mutable QStringDecoder m_decoder;
};
