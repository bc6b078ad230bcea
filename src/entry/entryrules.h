#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// The rules of the transfer entry that need no widget. The new-order dialog binds them to its
// controls; tests call them directly.

// The four form types, in the order of the form-type list; the index is the form type.
QStringList FormTypeNames();
// Types 1 and 3 are the old layout, which has country codes, legal-title code and VIBER.
bool IsOldFormType(int type);

// The separator appended to the bank list when BANKOK.LST could be read: 34 underscores.
QString BankListSeparator();

// Leading and trailing blanks and control characters removed (characters up to U+0020).
QString TrimEntryText(const QString& text);

// The labels of the two date fields.
QString OrderDateLabel();
QString ValueDateLabel();

// A date field holds a whole, valid date in the date form, or nothing. A date typed in part
// ("2024..", "2024.1.5" as the field's mask gives them) or an impossible one ("2024.13.99",
// "2023.02.29") is neither.
bool IsWholeDateOrEmpty(const QString& text);

// The field texts the OK check looks at, already trimmed as the dialog writes them back.
struct OrderEntryTexts {
    QString MegbizKelt; // empty: no date entered
    QString Atut_Nev;
    QString Atut_SzlaSz;
    QString Jogos_nev;
    QString Jogos_SzlaSz;
    QString OSSZEG;
    QString BizonylatSz;
    QString ErtekNap;
};

enum class OrderEntryCheck {
    Ok,
    MissingRequired,
    OrderDateNotWhole,
    ValueDateNotWhole,
    AmountNotNumber,
    DocumentNumberNotNumber
};

// In this order: KotelezoTest on, the six starred fields must be filled; each date must be
// whole or empty (the order date first); the amount may hold only the digits 0 to 9; the
// document number, when given, must convert to a whole number ("007" does).
OrderEntryCheck CheckOrderEntry(const OrderEntryTexts& texts, bool kotelezoTest);
// The message for a failed check (caption "Hiba"); empty for Ok.
QString OrderEntryCheckMessage(OrderEntryCheck check);

// True when text converts to a 32-bit whole number: an optional sign and decimal digits.
bool IsWholeNumberText(const QString& text);

// What a key does in a field of the new-order dialog.
enum class EntryKeyAction {
    Pass,       // the field gets the key
    Swallow,    // the key is dropped
    MoveOn,     // focus to the next control, as Tab
    SetHungary, // country fields: both become "HU", then the focus moves on
};

// Enter moves on; everything else reaches the field.
EntryKeyAction BevitelKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString& text);
// The digit filter of the account, amount and document-number fields: digits, backspace, tab,
// Ctrl+C and Ctrl+V reach the field; keys that make no character (arrows, Home, Delete, ...)
// do too; any other character is swallowed.
EntryKeyAction SzamBevitelKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString& text);
// The country fields: "-" sets both to HU and moves on; other keys as BevitelKeyAction.
EntryKeyAction OrszKodKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// A country code as typed into a country field: letters in capitals (Hungarian rules).
QString CountryCodeText(const QString& typed);
