/*
 * Supplies an eight-row table and two ways to list its row IDs. fill() redefines the fields and
 * appends Rows in order. visibleIds() walks the cursor from first(). savedIds() writes the table
 * with TableStream, reads the bytes into a fresh table and walks that copy. Failures come back as
 * the one-element lists {-1} or {-2}, so a QCOMPARE against expected IDs fails.
 */
#pragma once

// A small table of eight rows for the table's tests, and the IDs of its rows as the cursor and
// a saved copy see them.

#include "store/table.h"
#include "store/tablestream.h"

#include <QList>
#include <QTest>

namespace {

struct Row {
    int recTipus;
    int nyomtPld;
    const char* kelt;
    const char* nev;
};

// ID 0..7 in this order.
const Row Rows[] = {
    {1, 0, "2010.05.15", "Kovács Kft."}, // 0
    {2, 1, "2010.05.01", "kovács bt."},  // 1
    {1, 1, "2010.04.30", "Nagy Zrt."},   // 2
    {3, 0, "2010.05.31", "árvíz"},       // 3
    {2, 0, "2009.05.15", "Árvíz"},       // 4
    {1, 1, "2010.05", "B"},              // 5
    {2, 0, "2010.06.01", "a"},           // 6
    {1, 0, "2010.05.*1", "A"},           // 7
};

inline void fill(MemTable& t)
{
    t.close();
    // QVERIFY returns only from fill() itself, so a failure here leaves the caller running unless
    // it checks QTest::currentTestFailed().
    QVERIFY(t.setFields({FieldDef::create(QStringLiteral("ID"), FieldType::AutoInc),
                         FieldDef::create(QStringLiteral("RecTipus"), FieldType::Integer),
                         FieldDef::create(QStringLiteral("NyomtPld"), FieldType::Integer),
                         FieldDef::create(QStringLiteral("MegbizKelt"), FieldType::String, 10),
                         FieldDef::create(QStringLiteral("Nev"), FieldType::String, 32),
                         FieldDef::create(QStringLiteral("Jelzo"), FieldType::Boolean)}));
    QVERIFY(t.open());
    for (const Row& r : Rows) {
        // Jelzo is never set, so every row keeps whatever value append() gives it.
        QVERIFY(t.append());
        QVERIFY(t.setInteger(QStringLiteral("RecTipus"), r.recTipus));
        QVERIFY(t.setInteger(QStringLiteral("NyomtPld"), r.nyomtPld));
        QVERIFY(t.setText(QStringLiteral("MegbizKelt"), QString::fromUtf8(r.kelt)));
        QVERIFY(t.setText(QStringLiteral("Nev"), QString::fromUtf8(r.nev)));
        QVERIFY(t.post());
    }
}

// IDs of the visible rows, walking the cursor.
inline QList<int> visibleIds(MemTable& t)
{
    QList<int> ids;
    // An empty table gives {-1} instead of an empty list, which distinguishes it from a table that
    // has rows.
    if (!t.first())
        return {-1};
    while (!t.eof()) {
        ids << int(t.asInteger(QStringLiteral("ID")));
        t.next();
    }
    return ids;
}

inline QList<int> savedIds(const MemTable& t)
{
    QByteArray bytes;
    if (!TableStream::write(t, &bytes))
        return {-1};
    MemTable back;
    // {-2} separates a read failure from a write failure, which gives {-1}.
    if (!TableStream::read(back, bytes))
        return {-2};
    return visibleIds(back);
}

} // namespace
