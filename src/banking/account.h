#pragma once

#include <QString>

// Hungarian account numbers: 16 or 24 digits, shown in groups of eight, with a check digit
// closing the first group and another closing the rest.

// An account number as typed or pasted, blanks and hyphens dropped; any other character stays.
QString accountWithoutSeparators(const QString& text);

// The digits of an account number as typed, blanks and hyphens dropped. Any other character
// means the text is not an account number, and the result is empty.
QString accountDigits(const QString& text);

// 16 and 24 are the two lengths of an account number.
bool isAccountLength(qsizetype length);

// 16 or 24 digits whose two groups (digits 1-8, and digits 9 to the end) each have a weighted
// sum divisible by 10, the weights 9, 7, 3, 1 repeating from the group's first digit. Any other
// length, or anything but digits, is not valid.
bool accountCheckDigitsValid(const QString& digits);

// Groups of eight from the left joined by hyphens: "11773016-11111018".
QString accountDisplay(const QString& digits);

// The display form under an entry field: groups of eight counted from the right end (at most
// three groups) joined by hyphens, and 25 - n blanks in front when n, the length, is below 24.
// So 16 digits show as 8-8 after nine blanks, 12 as 4-8, 24 as 8-8-8. Any character is kept.
QString FormatAccountNumber(const QString& account);

// The IBAN in its electronic form, without blanks: "HU", two ISO 7064 mod 97-10 check digits and
// the 24 digits (a 16-digit number gets eight zeros). Empty unless the number is valid (see
// accountCheckDigitsValid): the IBAN's own check digits would make a mistyped number look
// right, and the bank's check could no longer catch it.
QString accountIban(const QString& digits);

// An IBAN in groups of four joined by blanks: "HU42 1177 3016 1111 1018 0000 0000".
QString ibanDisplay(const QString& iban);
