#pragma once

#include "exchange/backup.h"

#include <QDateTime>
#include <QString>

// Restoring a backup set replaces all three live files. Before anything is replaced the set
// is checked and the live files are kept in a safety set, so that a restore can always be
// undone by restoring the safety set.

// The set a file chosen for a restore belongs to: the chosen file as the order table, and the
// .FDB and .INI of the same stem beside it.
DataFiles chosenBackupSet(const QString& chosen);

// True when the set can replace the live files: all three files are there, the order file
// loads as an order table, the party file as a party table, and the settings file reads.
// Otherwise false, with errorText in Hungarian naming the file and what is wrong with it.
bool checkBackupSet(const DataFiles& set, QString* errorText = nullptr);

// The stem of the safety set made before a restore: BackupFolder/Visszaállítás_előtt_ and the
// local time as yyyy_MM_dd_HHmm. When a file of that set exists already (a second restore in
// the same minute), _2, _3, ... is added: an earlier safety set is never replaced.
QString safetySetStem(const Paths& paths, const QDateTime& now);
