#pragma once

#include <QString>
#include <QStringList>

class MemTable;

// The five texts of one party record that the new-order dialog uses.
struct TPartyData {
    QString SzlaSzam;
    QString Nev;
    QString Bankja;
    QString SzemSzam;
    QString Adoszam;
};

// Reads the party record with the given ID from the party table. No such record is not an
// error: party is then all empty and the result true. False only when the table reports an
// error (for example because it is closed). The table is left unfiltered.
bool GetPartyByID(MemTable& parties, int id, TPartyData* party);

// The stored payers, beneficiaries and remittance texts in table order, each list with the
// IDs of its records (as decimal text) at the same positions.
struct TPartyLists {
    QStringList PayerNames, PayerAccounts, PayerIDs;                   // RecTipus 1
    QStringList BeneficiaryNames, BeneficiaryAccounts, BeneficiaryIDs; // RecTipus 2
    QStringList RemittanceLines1, RemittanceLines2, RemittanceIDs;     // RecTipus 3
};

// Reads every record of the party table, whatever its filter; the filter is off afterwards.
// False when the table reports an error; the lists then hold what was read before it.
bool ReadPartyLists(MemTable& parties, TPartyLists* lists);
