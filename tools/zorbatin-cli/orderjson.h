#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "store/fielddef.h"

#include <vector>

class QVariant;

struct TOrderRecord;

// Reading an order from standard input as add-order and render take it.

// The input as one JSON object; false with "Invalid JSON: ..." otherwise.
bool parseJsonObject(const QByteArray& input, QJsonObject* object, QString* error);

// Fills order from a JSON object keyed by the order table's field names, as the new-order flow
// hands an order over: a missing (or null) text is empty, a missing number 0, a missing
// boolean false, and texts are cut to their field's capacity. ID and BankbaLeadva are left to
// the table. Another key fails with "Field '<key>' not found"; a value of the wrong kind, or a
// number that is not a whole number in its field's range, with "Invalid value for field '<key>'".
bool orderFromJson(const QJsonObject& json, TOrderRecord* order, QString* error);

// The input as a JSON array of at least one such object, each read as orderFromJson reads it;
// the first that fails gives "Order <n>: <its error>".
bool ordersFromJson(const QByteArray& input, std::vector<TOrderRecord>* orders, QString* error);

// Writing JSON as the commands print it.
void appendJsonString(QByteArray& out, const QString& text);
// A field's value: null, a string, a number or true/false by the field's kind.
void appendJsonValue(QByteArray& out, const QVariant& v, ValueClass cls);
