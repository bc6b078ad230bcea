#pragma once

// Five stored orders for the search tests and a way to press the search dialog's button
// until its end message, noting the orders it made current.

#include "browse/keresform.h"
#include "browse/ordersearch.h"
#include "scriptedmessages.h"
#include "store/table.h"
#include "store/tabledefs.h"

#include <QCheckBox>
#include <QDate>
#include <QList>
#include <QPushButton>

namespace searchfixture {

// The date the browse periods are counted from: July 2026.
inline QDate today()
{
    return QDate(2026, 7, 15);
}

// IDs 0 to 4 in this order. By beneficiary name the list sorts 1, 3, 4, 0, 2 (á with a).
// "ágnes" is in the beneficiary of 0 (capital Á) and 1 (small á), and only in the second
// remittance line of 2, which is June's; "július" is only in the second remittance line of 1.
inline bool fill(MemTable& table)
{
    struct Order {
        const char* date;
        const char* beneficiary;
        const char* amount;
        const char* remittance;
        const char* remittance2;
        int printed;
    };
    const Order orders[] = {
        {"2026.07.01", "Nagy Ágnes", "1000", "Számla 17", "", 1},
        {"2026.07.03", "ágnes virág bt.", "200", "Bérleti díj", "július hó", 0},
        {"2026.06.28", "Szabó Péter", "5490", "Tagdíj", "Nagy Ágnes részére", 1},
        {"2026.07.10", "Alfa  Zrt.", "12000", "Számla 18", "", 0},
        {"2026.07.14", "Béta Bt.", "350", "Előleg", "Számla 19", 1},
    };
    if (!table.setFields(orderTableFields()) || !table.open())
        return false;
    int id = 0;
    for (const Order& o : orders) {
        const auto text = [](const char* s) { return QString::fromUtf8(s); };
        // ID, MegbizKelt, Atut_Bankja, Atut_Nev, Atut_SzlaSz, Atut_SzemSzam, Jogos_nev,
        // Jogos_SzlaSz, OSSZEG, ErtekNap, BizonylatSz, KozlHIVSZ, Kozlemeny, Kozl2, NyomtPld
        const QVariantList values{id,
                                  text(o.date),
                                  text("OTP Bank"),
                                  text("Kovács Kft."),
                                  text("117730161111101800000000"),
                                  QString(),
                                  text(o.beneficiary),
                                  text("1040000112345678"),
                                  text(o.amount),
                                  text(o.date),
                                  QString::number(40 + id),
                                  false,
                                  text(o.remittance),
                                  text(o.remittance2),
                                  o.printed};
        if (!table.appendRecord(values))
            return false;
        ++id;
    }
    return table.first();
}

// The check boxes by the boxes' order.
inline const char* const kBoxNames[OrderSearch::BoxCount] = {
    "AtutNevCB", "AtutSzlszCB", "AtutBankCB", "JogNevCB", "JogSzlszCB",
    "OsszegCB",  "ErtnapCB",    "BizszCB",    "KozlCB"};

inline void tick(TKeresForm& form, OrderSearch::Fields fields)
{
    for (int i = 0; i < OrderSearch::BoxCount; ++i)
        form.findChild<QCheckBox*>(QLatin1String(kBoxNames[i]))
            ->setChecked(fields.testFlag(OrderSearch::boxField(i)));
}

// Presses the search button until a message is shown (at most a few more times than there
// are rows); the IDs of the orders each press made current.
inline QList<int> pressUntilEnd(TKeresForm& form, const MemTable& table, ScriptedMessages& messages)
{
    auto* button = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    const qsizetype before = messages.shown.size();
    QList<int> ids;
    for (int press = 0; press <= table.recordCount() + 1; ++press) {
        button->click();
        if (messages.shown.size() != before)
            break;
        ids.append(int(table.asInteger(QStringLiteral("ID"))));
    }
    return ids;
}

} // namespace searchfixture
