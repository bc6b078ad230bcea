#include "store/orderrecord.h"

#include "store/tabledefs.h"

int TOrderRecord::capacity(const QString& fieldName)
{
    // The record's capacities are the order table's field sizes, so a row copied into the
    // record and back is unchanged.
    for (const FieldDef& f : orderTableFields()) {
        if (f.type == FieldType::String && f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.size;
    }
    return 0;
}
