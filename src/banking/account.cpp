/*
 * Checks and formats Hungarian account numbers. allDigits and the weighted group sum underlie
 * validation, and groupsJoined underlies both display forms. accountIban is built on
 * accountCheckDigitsValid, so only a number that passes both group checks gets an IBAN.
 */
#include "banking/account.h"

namespace {

bool allDigits(const QString& text)
{
    // An empty text counts as all digits.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool hasAccountLength(const QString& digits)
{
    return isAccountLength(digits.size()) && allDigits(digits);
}

bool groupSumDivisibleByTen(QStringView group)
{
    static constexpr int weights[] = {9, 7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < group.size(); ++i)
        sum += (group[i].unicode() - '0') * weights[i % 4];
    return sum % 10 == 0;
}

QString groupsJoined(const QString& text, qsizetype width, QChar separator)
{
    QString joined;
    // The last group may be shorter: 10 characters in groups of 4 give 4-4-2.
    for (qsizetype start = 0; start < text.size(); start += width) {
        if (start > 0)
            joined += separator;
        joined += QStringView(text).mid(start, width);
    }
    return joined;
}

} // namespace

QString accountWithoutSeparators(const QString& text)
{
    QString kept = text;
    kept.remove(QLatin1Char('-'));
    kept.remove(QLatin1Char(' '));
    return kept;
}

QString accountDigits(const QString& text)
{
    const QString kept = accountWithoutSeparators(text);
    return allDigits(kept) ? kept : QString();
}

bool isAccountLength(qsizetype length)
{
    return length == 16 || length == 24;
}

bool accountCheckDigitsValid(const QString& digits)
{
    if (!hasAccountLength(digits))
        return false;
    const QStringView view(digits);
    // The second group is 8 or 16 digits long; the weights restart at its first digit.
    return groupSumDivisibleByTen(view.left(8)) && groupSumDivisibleByTen(view.mid(8));
}

QString accountDisplay(const QString& digits)
{
    return groupsJoined(digits, 8, QLatin1Char('-'));
}

QString FormatAccountNumber(const QString& account)
{
    const qsizetype n = account.size();
    QString result;
    result.reserve(n + 27);
    // Built from the right: position 1 is the last character.
    for (qsizetype pos = 1; pos <= n; ++pos) {
        result.prepend(account.at(n - pos));
        // A hyphen goes in only when more characters follow, so 8 characters get no leading hyphen
        // and 12 come out as 4-8.
        if ((pos == 8 && n > 8) || (pos == 16 && n > 16))
            result.prepend(QLatin1Char('-'));
    }
    if (n < 24)
        result.prepend(QString(25 - n, QLatin1Char(' ')));
    return result;
}

QString accountIban(const QString& digits)
{
    if (!accountCheckDigitsValid(digits))
        return {};
    // A 16-digit number gets its eight zeros on the right.
    const QString bban = digits.leftJustified(24, QLatin1Char('0'));
    // Mod 97 of the BBAN followed by "HU00" with the letters as numbers (H = 17, U = 30),
    // taken one digit at a time so that no big number is needed.
    int rest = 0;
    // Each step keeps rest below 97, so the int never grows however long the text is.
    for (const QChar c : bban + QStringLiteral("173000"))
        rest = (rest * 10 + (c.unicode() - '0')) % 97;
    // 98 - rest gives 2 to 98, padded to two digits: a rest of 96 gives "HU02".
    return QStringLiteral("HU%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + bban;
}

QString ibanDisplay(const QString& iban)
{
    return groupsJoined(iban, 4, QLatin1Char(' '));
}
