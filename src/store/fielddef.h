#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Field types of the in-memory table. The numeric values are the codes that the table
// stream's type list holds, and fieldTypeName() gives the names its field definitions hold.
enum class FieldType : quint8 {
    Unknown = 0,
    String = 1,
    SmallInt = 2,
    Integer = 3,
    Word = 4,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    BCD = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Bytes = 12,
    VarBytes = 13,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FmtMemo = 18,
    ParadoxOle = 19,
    DBaseOle = 20,
    TypedBinary = 21,
    Cursor = 22,
    FixedChar = 23,
    WideString = 24,
    LargeInt = 25,
    ADT = 26,
    Array = 27,
    Reference = 28,
    DataSet = 29,
    HugeBlob = 30,
    HugeClob = 31,
    Variant = 32,
    Interface = 33,
    Dispatch = 34,
    Guid = 35,
    SQLTimeStamp = 36,
    FMTBcd = 37,
};
constexpr int FieldTypeCount = 38;

// How a value of a field type is held in memory.
enum class ValueClass : quint8 {
    None,    // the table cannot hold values of this type
    Text,    // UTF-8 text
    Integer, // signed 64-bit (Integer and AutoInc keep to 32 bits)
    Boolean,
    Float, // double; DateTime is a day count since 1899-12-30, the time as fraction
};

enum class FieldKind : quint8 { Data = 0, Calculated, Lookup, InternalCalc, Aggregate };
constexpr int FieldKindCount = 5;

// "String", "Integer", ... as the table stream names the type.
QString fieldTypeName(FieldType type);
// Exact, case-sensitive look-up of a type name; false when the name is not a type name.
bool fieldTypeFromName(const QString& name, FieldType* type);
ValueClass valueClassOf(FieldType type);
// True for the types a table can hold values of.
inline bool isSupportedFieldType(FieldType type)
{
    return valueClassOf(type) != ValueClass::None;
}
// Display width that a freshly created field of this type gets (a text field: its size).
int defaultDisplayWidth(FieldType type, int size);

QString fieldKindName(FieldKind kind);
// A name that is not a kind name counts as Data.
FieldKind fieldKindFromName(const QString& name);

// Keeps at most capacity leading UTF-16 units of text. A character made of two units (an
// emoji, for one) that the cut would split is left out whole rather than halved.
QString cutTo(const QString& text, int capacity);
// The same for UTF-8 text: how many leading bytes hold at most capacity UTF-16 units.
qsizetype utf8CutTo(QByteArrayView utf8, int capacity);

// One field of a table: everything the table stream stores about it.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;         // text fields: the most characters a value holds; 0 for the others
    QString displayLabel; // empty: the field's name is its label
    QString editMask;
    int displayWidth = 0;
    bool required = false;
    bool readOnly = false;
    FieldKind kind = FieldKind::Data;
    QString defaultExpression;

    // A field as the program creates it: display width from its type and size.
    static FieldDef create(const QString& name, FieldType type, int size = 0);
    // Text types that hold at most size characters (size 0: no limit).
    bool limitsLength() const;
    // text as this field holds it: cut to its size when it limits the length (see cutTo).
    QString cut(const QString& text) const { return limitsLength() ? cutTo(text, size) : text; }
    // How many leading bytes of UTF-8 text this field holds (see utf8CutTo).
    qsizetype cutUtf8(QByteArrayView utf8) const
    {
        return limitsLength() ? utf8CutTo(utf8, size) : utf8.size();
    }
    ValueClass valueClass() const { return valueClassOf(type); }
    bool operator==(const FieldDef&) const = default;
};
