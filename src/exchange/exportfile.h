#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class MemTable;
struct Paths;

// The export file, for spreadsheets and other processing: one line per order, no header. A
// line holds 14 fields, each written as a double quote, the value, a double quote and a TAB,
// and ends with CR LF. Values are written as stored, without escaping (a quote or a TAB inside
// stays as it is), cut to the widths of the order fields, in Windows-1250. Column 10 is
// "TRUE" or "FALSE" (a null KozlHIVSZ is false); column 13 repeats the document number. An
// empty table gives an empty file.

// Writes the orders the table shows, in its present order, to target and replaces the file
// safely: when the write fails (or the table is closed or lacks an exported field) errorText
// says why, nothing is left half-written and an existing target stays as it was.
// The file is written as its lines are made, never held whole in memory.
bool writeExportFile(const MemTable& orders, const QString& target, QString* errorText = nullptr);

// The same lines handed to write in pieces of at most a mebibyte, as they are made. Stops
// and returns false when write does (write sets errorText then) or the table cannot be
// exported (errorText says why).
bool writeExportLines(const MemTable& orders, const std::function<bool(QByteArrayView)>& write,
                      QString* errorText = nullptr);

// What the user is told, '\r' being a line break: the export file could not be written (the
// target and the reason), or the chosen target is a data file that the export would destroy.
QString exportFailedText(const QString& target, const QString& reason);
QString exportOverDataFileText(const QString& target);
