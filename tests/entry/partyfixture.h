/*
 * Puts one party record into a TDM's party table, so that fixtures can have stored payers,
 * beneficiaries and remittance texts. The ID is read right after append and before post.
 */
#pragma once

#include "store/dm.h"

#include <QString>
#include <QVariant>

// Appends one party record and posts it; returns its ID, or -1 when the table refused it.
inline int addParty(TDM& dm, int kind, const QString& nev, const QString& szlaSzam = QString(),
                    const QString& bankja = QString(), const QString& adoszam = QString(),
                    const QString& szemSzam = QString())
{
    MemTable& t = dm.Felek_MTable;
    if (!t.append())
        return -1;
    const int id = int(t.asInteger(QStringLiteral("ID")));
    t.setInteger(QStringLiteral("RecTipus"), kind);
    t.setText(QStringLiteral("Nev"), nev);
    // A null string skips the column and leaves it as append left it, but an empty non-null string
    // is still written.
    if (!szlaSzam.isNull())
        t.setText(QStringLiteral("SzlaSzam"), szlaSzam);
    if (!bankja.isNull())
        t.setText(QStringLiteral("Bankja"), bankja);
    if (!adoszam.isNull())
        t.setText(QStringLiteral("Adoszam"), adoszam);
    if (!szemSzam.isNull())
        t.setText(QStringLiteral("SzemSzam"), szemSzam);
    return t.post() ? id : -1;
}
