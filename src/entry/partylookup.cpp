/*
 * Reads party records from a MemTable in two ways: one record by ID through a temporary filter, or
 * every record sorted by RecTipus into parallel lists. Both check first that the fields they read
 * exist, and both switch filtering off once they reach the table's records.
 */
#include "entry/partylookup.h"

#include "store/table.h"

bool GetPartyByID(MemTable& parties, int id, TPartyData* party)
{
    *party = TPartyData();
    // A missing field is a table error, not an empty value.
    for (const char* name : {"ID", "SzlaSzam", "Nev", "Bankja", "SzemSzam", "Adoszam"}) {
        if (parties.fieldIndex(QLatin1String(name)) < 0)
            return false;
    }
    // The ID filter narrows the table to that record. A count of 0 means there is no such record
    // and still counts as success, with party left empty; only a negative count, the table's error
    // signal, makes the result false.
    if (!parties.setFilter(QStringLiteral("ID=%1").arg(id)) || !parties.setFiltered(true))
        return false;
    const int count = parties.recordCount();
    if (count > 0 && parties.first()) {
        party->SzlaSzam = parties.asText(QStringLiteral("SzlaSzam"));
        party->Nev = parties.asText(QStringLiteral("Nev"));
        party->Bankja = parties.asText(QStringLiteral("Bankja"));
        party->SzemSzam = parties.asText(QStringLiteral("SzemSzam"));
        party->Adoszam = parties.asText(QStringLiteral("Adoszam"));
    }
    // Switched off whether or not a record was found, so later readers of the table see every
    // record again.
    parties.setFiltered(false);
    return count >= 0;
}

bool ReadPartyLists(MemTable& parties, TPartyLists* lists)
{
    *lists = TPartyLists();
    if (!parties.setFiltered(false) || parties.recordCount() < 0)
        return false;
    for (const char* name : {"ID", "RecTipus", "Nev", "SzlaSzam", "Bankja"}) {
        if (parties.fieldIndex(QLatin1String(name)) < 0)
            return false;
    }
    // An empty table is a success with all nine lists empty; first() is only asked of a table that
    // has records.
    if (parties.recordCount() == 0)
        return true;
    if (!parties.first())
        return false;
    while (!parties.eof()) {
        const QString id = QString::number(parties.asInteger(QStringLiteral("ID")));
        const QString nev = parties.asText(QStringLiteral("Nev"));
        switch (parties.asInteger(QStringLiteral("RecTipus"))) {
        case 1:
            lists->PayerNames.append(nev);
            lists->PayerAccounts.append(parties.asText(QStringLiteral("SzlaSzam")));
            lists->PayerIDs.append(id);
            break;
        case 2:
            lists->BeneficiaryNames.append(nev);
            lists->BeneficiaryAccounts.append(parties.asText(QStringLiteral("SzlaSzam")));
            lists->BeneficiaryIDs.append(id);
            break;
        // Remittance texts reuse the party record layout: the first line is stored in Nev and the
        // second in Bankja.
        case 3:
            lists->RemittanceLines1.append(nev);
            lists->RemittanceLines2.append(parties.asText(QStringLiteral("Bankja")));
            lists->RemittanceIDs.append(id);
            break;
        default:
            break; // records of other kinds are kept in the table but never shown
        }
        parties.next();
    }
    return true;
}
