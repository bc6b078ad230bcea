#pragma once

#include <QString>
#include <QStringList>

// The rules of the base-data editors that need no widget. The account number's clean-up,
// display form, check digits and IBAN are those of the new-order dialog (banking/account.h).

// A stored remittance text keeps at most these many characters of its two lines, the widths
// of the remittance lines of an order.
inline constexpr int RemittanceFirstLineLength = 25;
inline constexpr int RemittanceSecondLineLength = 27;

// "Ok" of the party editor is enabled when the name and the account number both hold more
// than blanks.
bool PartyEntryComplete(const QString& name, const QString& account);

// The messages the party editor's "Ok" shows, in the order shown; empty when the entry passes.
// An empty account number stops the checks after the first message; an 8-digit number passes.
QStringList PartyEntryErrors(const QString& name, const QString& account);

// The order of the base-data lists' "Rendezés": Hungarian collation, case-sensitive.
bool HungarianLess(const QString& a, const QString& b);
