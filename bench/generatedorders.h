/*
 * Produces repeatable benchmark data from an integer index. generatedOrder seeds a small xorshift
 * state from the index and draws every field from it in a fixed order, so the same index always
 * gives the same row. makeOrderTable fills a MemTable with the rows for indexes 0 to rows-1.
 * generatedName maps an index to a surname, given name and company form, chosen from separate
 * slices of one hashed value.
 */
#pragma once

// Generated orders of realistic, varied values for the benchmarks that grow with the data.

#include "store/table.h"
#include "store/tabledefs.h"

#include <QString>
#include <QVariantList>

#include <iterator>

// The values of one generated order, in the order table's field order.
inline QVariantList generatedOrder(int i)
{
    static const char* const payers[] = {"Kovács és Társa Kft.", "Nagy Építőipari Zrt.",
                                         "Szabó János e.v.",     "Tóth Ügyvédi Iroda",
                                         "Horváth Bt.",          "Kiss Pál"};
    static const char* const payees[] = {"Magyar Telekom Nyrt.",   "ELMŰ Nyrt.",
                                         "Fővárosi Vízművek Zrt.", "NAV",
                                         "Önkormányzat Budaörs",   "Molnár Fűtéstechnika Bt.",
                                         "Varga Műszaki Kft."};
    static const char* const banks[] = {"OTP Bank Nyrt.", "K&H Bank Zrt.", "Erste Bank Hungary",
                                        "CIB Bank Zrt.", "Takarékbank Zrt."};
    quint32 x = quint32(i) * 2654435761u + 12345u;
    // Each call advances the shared state and returns a value in 0..n-1. Because every draw
    // changes x, adding, removing or moving a call shifts all the values drawn after it.
    auto next = [&x](quint32 n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x % n;
    };
    // The day stops at 28 so every year and month gives a real date. For example, draws of 2, 2
    // and 6 give 2011, month 3 and day 7.
    const int year = 2009 + int(next(4));
    const int month = 1 + int(next(12));
    const int day = 1 + int(next(28));
    const QString date = QStringLiteral("%1.%2.%3")
                             .arg(year)
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
    // Each digit is a separate draw, so digits(24) advances the state 24 times.
    auto digits = [&](int n) {
        QString s;
        for (int k = 0; k < n; ++k)
            s += QChar(u'0' + char16_t(next(10)));
        return s;
    };
    // Drawn once, before the list, so the three layout fields below all agree on one choice.
    const bool oldLayout = next(2) == 1;
    // The elements of a braced list are evaluated left to right, which fixes the order of the
    // draws. The fraction field grows by one every 100 rows and adds a part below one: i = 250
    // gives 40002 plus that part.
    return {i,
            date,
            QString::fromUtf8(banks[next(5)]),
            QString::fromUtf8(payers[next(6)]),
            digits(next(2) ? 24 : 16),
            next(4) == 0 ? digits(10) : QString(),
            QString::fromUtf8(payees[next(7)]),
            digits(16),
            QString::number(1000 + next(900000)),
            date,
            QString::number(i % 100000),
            next(5) == 0,
            QStringLiteral("Számla %1/%2").arg(year).arg(next(9999)),
            next(3) == 0 ? QStringLiteral("%1. havi díj").arg(month) : QString(),
            int(next(10) != 0),
            40000.0 + i / 100 + next(86400) / 86400.0,
            int(next(4)),
            oldLayout ? QStringLiteral("HU") : QString(),
            oldLayout ? QStringLiteral("HU") : QString(),
            oldLayout ? QStringLiteral("110") : QString(),
            false,
            next(3) == 0 ? QStringLiteral("BKR") : QString(),
            true};
}

// Returns false at the first failing step; rows appended before a failure stay in the table.
inline bool makeOrderTable(MemTable& t, int rows)
{
    t.close();
    if (!t.setFields(orderTableFields()) || !t.open())
        return false;
    for (int i = 0; i < rows; ++i) {
        if (!t.appendRecord(generatedOrder(i)))
            return false;
    }
    return true;
}

// A beneficiary name of many: surnames and given names with accents and Hungarian double
// letters, and company forms, about 30,000 different names in all.
inline QString generatedName(int i)
{
    static const char* const surnames[] = {
        "Kovács", "Nagy",    "Szabó",   "Tóth",    "Horváth",   "Varga",   "Kiss",    "Molnár",
        "Németh", "Farkas",  "Balogh",  "Papp",    "Takács",    "Juhász",  "Lakatos", "Mészáros",
        "Oláh",   "Simon",   "Rácz",    "Fekete",  "Szilágyi",  "Török",   "Fehér",   "Balázs",
        "Gál",    "Szűcs",   "Kocsis",  "Pintér",  "Fodor",     "Szalai",  "Sipos",   "Magyar",
        "Lukács", "Gulyás",  "Bíró",    "Király",  "Katona",    "László",  "Jakab",   "Sándor",
        "Boros",  "Fazekas", "Kelemen", "Antal",   "Orosz",     "Somogyi", "Fülöp",   "Veres",
        "Budai",  "Vincze",  "Hegedűs", "Deák",    "Bálint",    "Illés",   "Pál",     "Vass",
        "Szőke",  "Fábián",  "Vörös",   "Lengyel", "Bognár",    "Bodnár",  "Hajdu",   "Halász",
        "Jónás",  "Kozma",   "Máté",    "Székely", "Gáspár",    "Pásztor", "Bakos",   "Dudás",
        "Major",  "Orbán",   "Virág",   "Barna",   "Novák",     "Soós",    "Tamás",   "Nemes",
        "Pataki", "Balla",   "Faragó",  "Kerekes", "Borbély",   "Barta",   "Péter",   "Szekeres",
        "Csonka", "Mezei",   "Márton",  "Czakó",   "Csizmadia", "Ördög",   "Ábrahám", "Öreg",
        "Úri",    "Élő",     "Győri",   "Zsigmond"};
    static const char* const given[] = {
        "László", "István", "József",    "János",  "Zoltán",  "Sándor",   "Gábor",   "Ferenc",
        "Attila", "Péter",  "Tamás",     "Zsolt",  "Mária",   "Erzsébet", "Katalin", "Éva",
        "Ilona",  "Anna",   "Zsuzsanna", "Margit", "Judit",   "Ágnes",    "Andrea",  "Erika",
        "Csaba",  "Ödön",   "Ábel",      "Gyula",  "Szilvia", "Üdvöske"};
    static const char* const forms[] = {"",      " Kft.",  " Bt.",  " e.v.",   " és Társa Kft.",
                                        " Zrt.", " Nyrt.", " Kkt.", " ügyvéd", " Építőipari Kft."};
    // The right shift folds high bits into the low ones that the modulo picks use. Each pick reads
    // its own slice: x = 12345 gives surname 45, given name (12345 / 101) % 30 = 2 and form (12345
    // / 3001) % 10 = 4, which is an empty suffix only when the form index is 0.
    quint32 x = quint32(i) * 2246822519u + 3266489917u;
    x ^= x >> 15;
    const size_t s = x % std::size(surnames);
    const size_t g = (x / 101) % std::size(given);
    const size_t f = (x / 3001) % std::size(forms);
    QString name = QString::fromUtf8(surnames[s]) + QLatin1Char(' ') + QString::fromUtf8(given[g]) +
                   QString::fromUtf8(forms[f]);
    // The capitals some users type.
    return x % 7 == 0 ? name.toUpper() : name;
}
