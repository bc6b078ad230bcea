#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class MemTable;

// The search dialog's walk through the browse window's list, without a window, so that
// zorbatin-cli finds exactly what the dialog finds. The list is the order table seen through
// its filter and sort; the walk moves the table's cursor and nothing else.
namespace OrderSearch {

// The dialog's field boxes, in the order in which the fields of an order are tested. The last
// box searches both remittance lines.
enum Field {
    Atut_Nev = 0x001,
    Atut_SzlaSz = 0x002,
    Atut_Bankja = 0x004,
    Jogos_nev = 0x008,
    Jogos_SzlaSz = 0x010,
    OSSZEG = 0x020,
    ErtekNap = 0x040,
    BizonylatSz = 0x080,
    Kozlemeny = 0x100,
};
Q_DECLARE_FLAGS(Fields, Field)
constexpr int BoxCount = 9;
constexpr Fields AllFields = Fields(0x1ff);

// The box at index 0..BoxCount-1.
Field boxField(int box);
// The order fields a box searches, in the order they are tested.
QStringList orderFields(Field field);
// The box named by its order field (Kozlemeny for the remittance box), case-insensitively as
// the table compares field names; 0 for any other name.
Fields fieldByName(const QString& name);

// The text occurs in the value, ignoring the case of every letter (accented ones too); the
// text counts as typed, blanks included, and an empty text occurs nowhere.
bool Matches(const QString& value, const QString& text);

enum class Start {
    Current,      // a fresh search: the current row is tested first
    AfterCurrent, // a continued search: the current row was the last hit
};

// One press of the search button: moves the cursor to the first listed row from start on in
// which a ticked field matches and returns true; when none does, the cursor is left on the last
// listed row and false is returned. With no current row the walk starts at the first listed
// row. A ticked field that the table does not have never matches.
bool Step(MemTable& table, const QString& text, Fields fields, Start start);

} // namespace OrderSearch

Q_DECLARE_OPERATORS_FOR_FLAGS(OrderSearch::Fields)
