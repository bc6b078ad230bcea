#pragma once

#include "store/fielddef.h"

#include <QString>
#include <QtGlobal>

// The working order: carries one order between the new-order dialog, the print flow, the
// form layouts, batch printing and the order table. Text fields never hold more than their
// capacity (see setText), which equals the size of the order table's field of the same name.
struct TOrderRecord {
    QString MegbizKelt;    // 10
    QString Atut_Bankja;   // 30
    QString Atut_Nev;      // 27
    QString Atut_SzlaSz;   // 24
    QString Atut_SzemSzam; // 15
    QString Jogos_nev;     // 32
    QString Jogos_SzlaSz;  // 24
    QString OSSZEG;        // 12
    QString ErtekNap;      // 10
    QString BizonylatSz;   // 8
    bool KozlHIVSZ = false;
    QString Kozlemeny; // 25
    QString Kozl2;     // 27
    quint16 NyomtPld = 0;
    double NyomtUtolso = 0; // days since 1899-12-30, time of day as fraction
    quint8 AtutTipus = 0;
    QString AtutOrszK;  // 2
    QString JogosOrszK; // 2
    QString JogcKod;    // 3
    bool VIBER = false;
    QString FizRendszer; // 5

    // Capacities of the text fields, by field name.
    static int capacity(const QString& fieldName);
};
