#pragma once

#include "store/orderrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <vector>

class MemTable;

// The netbank's batch file: an ISO 20022 customer credit transfer initiation
// (pain.001.001.03), UTF-8, for domestic forint transfers. One payment block per payer account
// and requested execution date; accounts as IBAN; the debtor's bank "NOTPROVIDED"; no SEPA
// service level.

// An order of the order table with its ID, which names it in the file and in the collector.
struct PainOrder {
    qint64 ID = 0;
    TOrderRecord order;
};

// The orders the file is made of, in the table's present order: the collector's (NyomtPld 0)
// or, with everyOrder, all of them. The table's filter is as before afterwards; a closed table
// gives none.
std::vector<PainOrder> painOrders(MemTable& orders, bool everyOrder);

// An order the user is told about: one left out of the file, or one written with an execution
// date other than its value date.
struct PainNote {
    TOrderRecord order;
    QString account; // the account the note is about: the faulty one, else the beneficiary's
    QString reason;
    bool leftOut = false;
};

struct PainDocument {
    QByteArray xml;        // empty when no order could be written
    QList<qint64> written; // the IDs of the orders in the file, in its order
    QList<PainNote> notes; // in the orders' order
    int count() const { return int(written.size()); }
};

// The document of the orders, created at the moment given (local time). An order is left out
// when the payer's or the beneficiary's account is not 16 or 24 digits or fails its check
// digits, or its amount is not a whole number of forints above zero: the bank would refuse the
// whole file for it, and an IBAN made of a mistyped number would send the money elsewhere.
PainDocument painDocument(const std::vector<PainOrder>& orders, const QDateTime& created);

// The requested execution date of an order: its value date when that is the creation's day or
// later, otherwise (empty, not a date, or a day gone by) the day after the file's creation.
QDate painExecutionDate(const TOrderRecord& order, const QDateTime& created);

// What the notes are about, in a sentence or two.
QString painNotesSummary(const QList<PainNote>& notes);

// The columns of the list of notes, and a note's row under them: document number ("(nincs)"
// when there is none), payer, beneficiary, account, amount, value date, reason. The list window
// and zorbatin-cli show these same rows; no text holds a line break or a tab.
QStringList painNoteHeadings();
QStringList painNoteRow(const PainNote& note);
