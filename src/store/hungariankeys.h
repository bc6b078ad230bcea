#pragma once

// Collation keys of texts in Hungarian order, case ignored, made without a call into the
// collation library per text: the weights of the letters, digits and signs of Hungarian and
// Western European texts (and of the double letters "cs", "dzs", "ggy" ...) are read from the
// same collation QCollator uses once, and a text of those characters is given a key by table
// look-ups. Two such keys compare (bytes, shorter first) as QCollator(QLocale::Hungarian) with
// Qt::CaseInsensitive compares their texts. A text with any other character has no key here;
// it is the caller's to order it with QCollator.

#include <QByteArrayView>
#include <QString>

#include <array>
#include <string>
#include <vector>

namespace store_detail {

class HungarianKeys {
public:
    // The one table of weights, made on first use.
    static const HungarianKeys& instance();

    // Appends the key of a UTF-8 text to out and returns true; returns false, leaving out as it
    // was, when the text has a character (or a byte that is no character) the table lacks.
    bool append(QByteArrayView utf8, std::vector<uchar>& out) const;

    // False when no text gets a key here: built without ICU, ICU offered no table, or the
    // table does not order as QCollator does (Qt collating without ICU, or with another one).
    bool usable() const { return !units_.empty(); }

private:
    HungarianKeys();
    void build();
    bool agreesWithQCollator() const;

    // A character or a run of characters weighed as one (a double letter): its primary and
    // secondary weights as small ranks (0 is none, so never stored).
    static constexpr int MaxWeights = 7;
    struct Unit {
        uchar primary[MaxWeights];
        uchar primaries = 0;
        uchar secondary[MaxWeights];
        uchar secondaries = 0;
    };
    // A run of characters weighed as one, by its first character.
    struct Contraction {
        std::u16string rest; // the characters after the first
        int unit = -1;
    };
    static constexpr char16_t Covered = 0x180; // characters below this may be in the table
    std::vector<Unit> units_;
    std::vector<QString> unitTexts_;
    std::vector<int> unitOf_;                         // by character: its unit, -1 if none
    std::vector<std::vector<Contraction>> contracts_; // by character: longest first
    // By character: the characters that can follow it in a run weighed as one, as bits.
    std::vector<std::array<quint64, Covered / 64>> continuedBy_;
};

} // namespace store_detail
