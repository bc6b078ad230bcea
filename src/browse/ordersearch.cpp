#include "browse/ordersearch.h"

#include "store/casefold.h"
#include "store/table.h"

#include <algorithm>
#include <vector>

namespace OrderSearch {

namespace {

struct Box {
    Field field;
    const char* first;
    const char* second; // or nullptr
};

constexpr Box kBoxes[BoxCount] = {
    {Atut_Nev, "Atut_Nev", nullptr},         {Atut_SzlaSz, "Atut_SzlaSz", nullptr},
    {Atut_Bankja, "Atut_Bankja", nullptr},   {Jogos_nev, "Jogos_nev", nullptr},
    {Jogos_SzlaSz, "Jogos_SzlaSz", nullptr}, {OSSZEG, "OSSZEG", nullptr},
    {ErtekNap, "ErtekNap", nullptr},         {BizonylatSz, "BizonylatSz", nullptr},
    {Kozlemeny, "Kozlemeny", "Kozl2"},
};

} // namespace

Field boxField(int box)
{
    return kBoxes[box].field;
}

QStringList orderFields(Field field)
{
    for (const Box& box : kBoxes) {
        if (box.field == field) {
            QStringList names{QLatin1String(box.first)};
            if (box.second)
                names.append(QLatin1String(box.second));
            return names;
        }
    }
    return {};
}

Fields fieldByName(const QString& name)
{
    for (const Box& box : kBoxes) {
        if (name.compare(QLatin1String(box.first), Qt::CaseInsensitive) == 0)
            return box.field;
    }
    return {};
}

bool Matches(const QString& value, const QString& text)
{
    // Qt's case-insensitive comparison folds every letter, so "á" finds "Á" as "a" finds "A".
    return !text.isEmpty() && value.contains(text, Qt::CaseInsensitive);
}

bool Step(MemTable& table, const QString& text, Fields fields, Start start)
{
    // The table's columns of the ticked boxes, in the order they are tested.
    std::vector<int> columns;
    for (const Box& box : kBoxes) {
        if (!fields.testFlag(box.field))
            continue;
        for (const char* name : {box.first, box.second}) {
            const int column = name ? table.fieldIndex(QLatin1String(name)) : -1;
            if (column >= 0)
                columns.push_back(column);
        }
    }

    const int current = table.recNo() - 1; // -1 when there is no current row
    const int row = start == Start::Current ? std::max(current, 0) : current + 1;
    if (!text.isEmpty()) {
        // Text fields are searched in their stored bytes, without a new string per value.
        const int hit = table.findContaining(row, columns, CaseInsensitiveText(text));
        if (hit >= 0)
            return table.setRecNo(hit + 1);
    }
    table.last();
    return false;
}

} // namespace OrderSearch
