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

// A restore marks itself in the data folder (DB/VISSZAALL.JEL) once the safety set is made and
// before it replaces the first live file, and removes the mark after the last: a restore
// stopped in between (a kill, a power cut) left a mix of two sets, which the next start puts
// right. The mark names the chosen set and the safety set.
QString restoreMarkerFile(const Paths& paths);
bool markRestore(const Paths& paths, const DataFiles& chosen, const QString& safetyStem,
                 QString* errorText = nullptr);
bool unmarkRestore(const Paths& paths, QString* errorText = nullptr);

// Empty when no restore is under way in the program folder of paths; otherwise why a writer
// must not change its files now and how the restore is finished, in Hungarian.
QString restorePendingText(const Paths& paths);

// What the start found of a restore stopped half-way, and what it did.
struct InterruptedRestore {
    enum class Outcome {
        None,      // no restore was under way
        Completed, // the chosen set was copied again in full
        Returned,  // the chosen set could not be used; the safety set was copied back in full
        Failed,    // neither could be copied; the mark stays and nothing may be changed
    };
    Outcome outcome = Outcome::None;
    QString text; // Hungarian: what was found, what the live files now hold and where the rest is
};

// At start, before anything reads the live files: completes a restore stopped half-way from
// the chosen set when that set is still whole and usable, otherwise returns to the safety set.
InterruptedRestore finishInterruptedRestore(const Paths& paths);
