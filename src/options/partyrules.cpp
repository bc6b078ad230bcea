/*
 * Checks the party editor's name and account number, and orders list texts by Hungarian collation;
 * blanks are trimmed with the entry rules' TrimEntryText.
 */
#include "options/partyrules.h"

#include "entry/entryrules.h"

#include <QCollator>
#include <QLocale>

bool PartyEntryComplete(const QString& name, const QString& account)
{
    return !TrimEntryText(name).isEmpty() && !TrimEntryText(account).isEmpty();
}

QStringList PartyEntryErrors(const QString& name, const QString& account)
{
    QStringList errors;
    const QString trimmedAccount = TrimEntryText(account);
    // Example: an empty name with the account "12345678" gives this one message, and the account
    // then passes both of its checks.
    if (TrimEntryText(name).isEmpty() || trimmedAccount.isEmpty()) {
        errors.append(QStringLiteral("Minden kötelező adatsort ki kell tölteni!"));
        if (trimmedAccount.isEmpty())
            return errors;
    }
    // The digit and length checks use the account as given, not trimmed, so a surrounding blank
    // counts as a non-digit and adds to the length.
    for (const QChar c : account) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            errors.append(QStringLiteral(
                "A számlaszám érvénytelen, nem csak számokat tartalmaz!\rKérem javítsa."));
            break;
        }
    }
    const qsizetype n = account.size();
    // Example: a 10-digit account passes the digit check and gets only this message.
    if (n != 8 && n != 16 && n != 24)
        errors.append(
            QStringLiteral("A számlaszám valószínűleg hibás, mert túl rövid!\rKérem javítsa."));
    return errors;
}

bool HungarianLess(const QString& a, const QString& b)
{
    // QCollator is reentrant, not thread-safe: one per thread.
    thread_local const QCollator collator = [] {
        // The collator is case-sensitive, so texts that differ only in case do not compare as
        // equal.
        QCollator c{QLocale(QLocale::Hungarian)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}
