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

struct PainDocument {
    QByteArray xml;        // empty when no order could be written
    QList<qint64> written; // the IDs of the orders in the file, in its order
    // One line per order left out: its document number, beneficiary and amount, and why.
    QStringList leftOut;
    int count() const { return int(written.size()); }
};

// The document of the orders, created at the moment given (local time). An order is left out
// when the payer's or the beneficiary's account is not 16 or 24 digits, or its amount is not a
// whole number of forints above zero: the bank would refuse the whole file for it.
PainDocument painDocument(const std::vector<PainOrder>& orders, const QDateTime& created);

// The requested execution date of an order: its value date, or the day after the file's
// creation when the value date is empty or not a date.
QDate painExecutionDate(const TOrderRecord& order, const QDateTime& created);

// What the user is told about the orders left out ('\r' a line break).
QString painLeftOutText(const QStringList& leftOut);
