#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class MemTable;

// The table stream: the file form of a MemTable (MEGBIZAS.DB, FELEK.DB, their backups and
// the version-3 MEGBIZAS.ADT). The writer always writes revision 251; the reader accepts
// revisions 100 to 251. Errors are the texts "Stream read error", "Invalid stream format",
// "Invalid property value", "Unknown field type (<name>)" and
// "Couldnt determine field count for load.", or the system's file error.
namespace TableStream {

constexpr int WriteRevision = 251;
constexpr int OldestRevision = 100;
// Far beyond any real registry (a million full orders take about 340 MB); a larger file, or one
// that is not a regular file, is not read and gives "Stream read error".
constexpr qint64 MaxFileSize = qint64(1) << 30;

// The whole table, every row whatever the filter, in its present order. The table must be
// open; otherwise false and the error text.
bool write(const MemTable& table, QByteArray* out, QString* errorText = nullptr);
// The same stream handed to write in pieces of about a mebibyte as it is made, so that a large
// table is never copied whole. Stops at the first piece write refuses (write sets errorText
// then) and returns false.
bool write(const MemTable& table, const std::function<bool(QByteArrayView)>& write,
           QString* errorText = nullptr);

// Replaces the table's rows (and its fields, when the stream defines any) by the stream's
// and opens it on its first row. The input is never trusted: damaged data gives one of the
// error texts above. On failure the table is closed and empty. revision receives the
// revision read.
bool read(MemTable& table, QByteArrayView bytes, QString* errorText = nullptr,
          int* revision = nullptr);

// Reads the file whole (at most MaxFileSize bytes) and then the stream. When the file exists
// but does not load, the table remembers it (MemTable::setLoadFailedPath) so that no later save
// overwrites it.
bool loadFile(MemTable& table, const QString& path, QString* errorText = nullptr,
              int* revision = nullptr);

// Writes the stream to a new file beside path and renames it over path, so the file is
// always either the old or the new table. Refused when path is the file that failed to load
// into this table.
bool saveFile(const MemTable& table, const QString& path, QString* errorText = nullptr);

} // namespace TableStream
