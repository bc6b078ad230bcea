/*
 * Maps field types and kinds to and from the names held in the table stream's field definitions,
 * sorts each type by how its values are encoded, and gives default display widths. It also cuts
 * texts to a capacity counted in UTF-16 units, both for a QString and for UTF-8 bytes, without
 * splitting a surrogate pair. FieldDef::create fills the display width from the type and size.
 */
#include "store/fielddef.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by type code; the names are those the table stream's field definitions hold.
constexpr std::array<const char*, FieldTypeCount> TypeNames = {
    "Unknown",     "String",       "SmallInt",   "Integer",    "Word",     "Boolean",    "Float",
    "Currency",    "BCD",          "Date",       "Time",       "DateTime", "Bytes",      "VarBytes",
    "AutoInc",     "Blob",         "Memo",       "Graphic",    "FmtMemo",  "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor",       "FixedChar",  "WideString", "LargeInt", "ADT",        "Array",
    "Reference",   "DataSet",      "HugeBlob",   "HugeClob",   "Variant",  "Interface",  "Dispatch",
    "Guid",        "SQLTimeStamp", "FMTBcdField"};

// Indexed by FieldKind code, the same way TypeNames is indexed by type code.
constexpr std::array<const char*, FieldKindCount> KindNames = {"Data", "Calculated", "Lookup",
                                                               "InternalCalc", "Aggregate"};

} // namespace

QString fieldTypeName(FieldType type)
{
    const auto code = size_t(type);
    // A code outside the table gives an empty string rather than reading past its end.
    return code < TypeNames.size() ? QString::fromLatin1(TypeNames[code]) : QString();
}

bool fieldTypeFromName(const QString& name, FieldType* type)
{
    // Names are matched exactly, case included; on no match *type is left as it was and false is
    // returned.
    for (size_t i = 0; i < TypeNames.size(); ++i) {
        if (name == QLatin1String(TypeNames[i])) {
            *type = FieldType(i);
            return true;
        }
    }
    return false;
}

ValueClass valueClassOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Guid:
        return ValueClass::Text;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return ValueClass::Integer;
    case FieldType::Boolean:
        return ValueClass::Boolean;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
    case FieldType::FMTBcd:
        return ValueClass::Float;
    default:
        // Binary and object types: the stream gives no encoding for their values.
        return ValueClass::None;
    }
}

int defaultDisplayWidth(FieldType type, int size)
{
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Guid:
        // Text types show as many characters as they hold; every other width is fixed.
        return size;
    case FieldType::Boolean:
        return 5; // the longer of "True" and "False"
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
        return 18;
    case FieldType::SmallInt:
        return 6;
    case FieldType::Word:
        return 5;
    case FieldType::LargeInt:
        return 15;
    default:
        return 10;
    }
}

QString fieldKindName(FieldKind kind)
{
    const auto code = size_t(kind);
    return code < KindNames.size() ? QString::fromLatin1(KindNames[code]) : QString();
}

FieldKind fieldKindFromName(const QString& name)
{
    for (size_t i = 0; i < KindNames.size(); ++i) {
        if (name == QLatin1String(KindNames[i]))
            return FieldKind(i);
    }
    // An unknown or empty name is read as a data field.
    return FieldKind::Data;
}

FieldDef FieldDef::create(const QString& name, FieldType type, int size)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.displayWidth = defaultDisplayWidth(type, size);
    return def;
}

QString cutTo(const QString& text, int capacity)
{
    if (text.size() <= capacity)
        return text;
    // A negative capacity cuts to an empty text.
    qsizetype n = std::max(capacity, 0);
    // When the last kept unit is a high surrogate its pair would be split, so it goes too.
    // Example: capacity 3 on "ab" followed by one character beyond 16 bits (4 units in all) keeps
    // "ab".
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

qsizetype utf8CutTo(QByteArrayView utf8, int capacity)
{
    if (utf8.size() <= capacity) // every unit takes at least one byte
        return utf8.size();
    // Capacity counts UTF-16 units: a lead byte of a four-byte character counts two, any other
    // lead byte one, continuation bytes none. The result is the byte count ending before the first
    // character that would overflow. Example: capacity 2 on "a" and a four-byte character returns
    // 1.
    qsizetype units = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte
        units += b >= 0xF0 ? 2 : 1;
        if (units > capacity)
            return i;
    }
    // Reached when the units fit though the bytes did not, as with capacity 2 on a two-byte letter
    // then "a": 3 bytes, 2 units, all kept.
    return utf8.size();
}

bool FieldDef::limitsLength() const
{
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Guid:
        // Only text-like types with a positive size carry a length limit; a size of 0 or below
        // limits nothing.
        return size > 0;
    default:
        return false;
    }
}
