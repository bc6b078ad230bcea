/*
 * Implements the rules of transfer entry that need no widget: the form-type names, trimming,
 * number and date tests, the ordered OK check and its messages, and the per-key actions of the
 * three key rules. CheckOrderEntry stops at the first failing test, and OrderEntryCheckMessage
 * turns that single result into the text shown to the user. The key-action functions only decide
 * what a key does, and the dialog carries the action out.
 */
#include "entry/entryrules.h"

#include "platform/dates.h"

#include <QDate>
#include <QLocale>

QStringList FormTypeNames()
{
    return {QStringLiteral("PF.NY2  (Új 2010-es) Mátrix nyomtatóhoz"),
            QStringLiteral("PF.NY2  Mátrix nyomtatóhoz"),
            QStringLiteral("PF.NY2  (Új 2010-es) Tintás/Lézer nyomtatóhoz"),
            QStringLiteral("PF.NY2  Tintás/Lézer nyomtatóhoz")};
}

bool IsOldFormType(int type)
{
    // These are the two entries of FormTypeNames without "(Új 2010-es)".
    return type == 1 || type == 3;
}

QString BankListSeparator()
{
    return QString(34, QLatin1Char('_'));
}

QString TrimEntryText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only code points up to U+0020 are stripped, so a no-break space (U+00A0) at either end is
    // kept.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool IsWholeNumberText(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // A lone sign or an empty text has no digit and fails.
    if (i == text.size())
        return false;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < QLatin1Char('0') || text.at(k) > QLatin1Char('9'))
            return false;
    }
    // The digit scan already rejects blanks and letters; toInt then rejects values beyond 32 bits,
    // such as "2147483648".
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

QString OrderDateLabel()
{
    return QStringLiteral("A megbízás kelte:");
}

QString ValueDateLabel()
{
    return QStringLiteral("Értéknap:");
}

bool IsWholeDateOrEmpty(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Written back exactly: the parser would also take a month or day of one digit.
    const QDate date = QDate::fromString(text, Dates::format());
    return date.isValid() && Dates::toText(date) == text;
}

OrderEntryCheck CheckOrderEntry(const OrderEntryTexts& t, bool kotelezoTest)
{
    // Missing fields are reported only when required marks are on, and before any date or number
    // test, so an empty amount with a bad date reports the missing amount.
    if (kotelezoTest &&
        (t.MegbizKelt.isEmpty() || t.Atut_Nev.isEmpty() || t.Atut_SzlaSz.isEmpty() ||
         t.Jogos_nev.isEmpty() || t.Jogos_SzlaSz.isEmpty() || t.OSSZEG.isEmpty()))
        return OrderEntryCheck::MissingRequired;
    if (!IsWholeDateOrEmpty(t.MegbizKelt))
        return OrderEntryCheck::OrderDateNotWhole;
    if (!IsWholeDateOrEmpty(t.ErtekNap))
        return OrderEntryCheck::ValueDateNotWhole;
    // An empty amount passes this loop; a space or a separator, as in "1 000" or "1.000", does
    // not.
    for (const QChar c : t.OSSZEG) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return OrderEntryCheck::AmountNotNumber;
    }
    if (!t.BizonylatSz.isEmpty() && !IsWholeNumberText(t.BizonylatSz))
        return OrderEntryCheck::DocumentNumberNotNumber;
    return OrderEntryCheck::Ok;
}

QString OrderEntryCheckMessage(OrderEntryCheck check)
{
    // Both date messages share one text built from the field's label; "\r" separates the message's
    // lines, as in the other messages.
    const auto dateMessage = [](QString label) {
        label.chop(1); // the colon
        return QStringLiteral("Hibás dátum: ") + label +
               QStringLiteral("\rKérem, adja meg a teljes dátumot (éééé.hh.nn), vagy hagyja "
                              "üresen.");
    };
    switch (check) {
    case OrderEntryCheck::Ok:
        return QString();
    case OrderEntryCheck::MissingRequired:
        return QStringLiteral("Hiba történt az értékek megadásakor.\rA zöld csillaggal jelzett "
                              "(kötelezően magadandó) sorok valamelyike nem lett megadva...");
    case OrderEntryCheck::OrderDateNotWhole:
        return dateMessage(OrderDateLabel());
    case OrderEntryCheck::ValueDateNotWhole:
        return dateMessage(ValueDateLabel());
    case OrderEntryCheck::AmountNotNumber:
        return QStringLiteral("Hiba történt az összeg megadásakor.\rAz összeg csak szám lehet");
    case OrderEntryCheck::DocumentNumberNotNumber:
        return QStringLiteral("Hiba történt a bizonylatszám  megadásakor.\rA megadott érték "
                              "csak szám lehet");
    }
    // This is reached only for a value outside the enumerators listed above.
    return QString();
}

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool ctrlOnly(Qt::KeyboardModifiers modifiers)
{
    // The keypad flag says nothing about the chord itself.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    return m == Qt::ControlModifier;
}

} // namespace

EntryKeyAction BevitelKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Enter moves on whatever the modifiers; the modifiers and the key text are not consulted.
    return isEnter(key) ? EntryKeyAction::MoveOn : EntryKeyAction::Pass;
}

EntryKeyAction SzamBevitelKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (isEnter(key))
        return EntryKeyAction::MoveOn;
    // Among chords of Ctrl alone, only copy and paste pass; Ctrl+X, Ctrl+A and the others are
    // dropped.
    if (ctrlOnly(modifiers))
        return key == Qt::Key_C || key == Qt::Key_V ? EntryKeyAction::Pass
                                                    : EntryKeyAction::Swallow;
    // These keys are let through before the text test because they can carry a control character
    // as their text, which the digit loop would swallow.
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return EntryKeyAction::Pass;
    default:
        break;
    }
    // Navigation, function and modifier keys make no character; they never change the text.
    if (text.isEmpty())
        return EntryKeyAction::Pass;
    // A text of several characters, as from an input method, passes only when every character is a
    // digit; "12a" is dropped as a whole.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return EntryKeyAction::Swallow;
    }
    return EntryKeyAction::Pass;
}

EntryKeyAction OrszKodKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // The exact text "-", which both the main-row and keypad minus give, triggers the Hungarian
    // codes instead of reaching the field.
    if (text == QLatin1String("-"))
        return EntryKeyAction::SetHungary;
    return BevitelKeyAction(key, modifiers, text);
}

QString CountryCodeText(const QString& typed)
{
    // Upper-casing follows Hungarian locale rules instead of the default locale.
    return QLocale(QLocale::Hungarian).toUpper(typed);
}
