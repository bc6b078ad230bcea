/*
 * Builds the fixed field lists of the order table (23 fields) and the party table (7), in file
 * order. Each list is a function-local static built on the first call, so every caller gets a
 * reference to the same vector.
 */
#include "store/tabledefs.h"

namespace {

// A text field's size is the length that MemTable cuts longer text to when it is written.
FieldDef text(const char* name, int size)
{
    return FieldDef::create(QString::fromLatin1(name), FieldType::String, size);
}

// Non-text fields are created without a size argument.
FieldDef typed(const char* name, FieldType type)
{
    return FieldDef::create(QString::fromLatin1(name), type);
}

} // namespace

const std::vector<FieldDef>& orderTableFields()
{
    // ID comes first as the AutoInc field, which append() numbers from the ID high-water mark plus
    // 1.
    static const std::vector<FieldDef> fields = {
        typed("ID", FieldType::AutoInc),
        text("MegbizKelt", 10),
        text("Atut_Bankja", 30),
        text("Atut_Nev", 27),
        text("Atut_SzlaSz", 24),
        text("Atut_SzemSzam", 15),
        text("Jogos_nev", 32),
        text("Jogos_SzlaSz", 24),
        text("OSSZEG", 12),
        text("ErtekNap", 10),
        text("BizonylatSz", 8),
        typed("KozlHIVSZ", FieldType::Boolean),
        text("Kozlemeny", 25),
        text("Kozl2", 27),
        typed("NyomtPld", FieldType::Integer),
        typed("NyomtUtolso", FieldType::DateTime),
        typed("AtutTipus", FieldType::Integer),
        text("AtutOrszK", 2),
        text("JogosOrszK", 2),
        text("JogcKod", 3),
        typed("VIBER", FieldType::Boolean),
        text("FizRendszer", 5),
        typed("BankbaLeadva", FieldType::Boolean),
    };
    return fields;
}

const std::vector<FieldDef>& partyTableFields()
{
    static const std::vector<FieldDef> fields = {
        typed("ID", FieldType::AutoInc),
        typed("RecTipus", FieldType::Integer),
        text("Nev", 32),
        text("SzlaSzam", 24),
        text("Bankja", 40),
        text("Adoszam", 15),
        text("SzemSzam", 15),
    };
    return fields;
}
