#pragma once

#include "platform/paths.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// A backup set is a copy of the order file, the party file and the settings file under one
// stem: <stem>.DB, <stem>.FDB and <stem>.INI.

// The automatic set of the month, <BackupFolder>/<year>_<month> (month without a leading
// zero). Each file is copied only when its copy does not exist yet, so the first start of a
// month keeps the data as they were before it. The backup folder is made when missing. Every
// failure is ignored and the remaining copies are still attempted; nothing is reported.
void MonthlyDataCopy(const Paths& paths, const QDate& today);

// The file name the manual backup suggests: "Mentés_" + year + "_" + month + day, month and
// day without leading zeros (15 May 2010: "Mentés_2010_515").
QString suggestedBackupName(const QDate& date);

// The stem of the set a chosen backup file name stands for: the name without its extension,
// in the chosen folder ("/x/Mentés.ADT" and "/x/Mentés" both give "/x/Mentés").
QString backupSetStem(const QString& chosen);

// True when the chosen name is the live order file, or its set's .DB copy would be (letter
// case ignored): such a backup would overwrite the data it is meant to keep.
bool isLiveOrderFile(const QString& chosen, const Paths& paths);

// True when path is one of the program's own data files (the order, party or settings file),
// by whatever spelling: an export, copy or backup there would destroy the data.
bool isLiveDataFile(const QString& path, const Paths& paths);

// True when path, by whatever spelling, is the order, party or settings file of any program
// folder, not only of this one: MEGBIZAS.DB or FELEK.DB in a folder named DB, or a settings
// file (*.INI) in a folder that shows it is a program folder (it holds DB/MEGBIZAS.DB,
// DB/FELEK.DB or the program's lock, or an executable of the settings file's name). For
// zorbatin-cli, which has no program folder of its own and must not write over any.
bool isAnyProgramsDataFile(const QString& path);

// True when any file of the set named by chosen would land on a live data file (the order,
// party or settings file), letter case ignored.
bool backupOverwritesLiveFile(const QString& chosen, const Paths& paths);

// True when a and b name the same file: by name without regard to letter case (as on the
// systems the program's data come from), or by its real location (links, differing
// spellings).
bool sameFile(const QString& a, const QString& b);

// Copies source to target byte for byte. Without overwrite an existing target is kept and the
// copy fails. The target is written safely: after a crash it is either complete or absent
// (or, when overwriting, its old self). On failure errorText says why, in Hungarian, with the
// system's reason.
bool copyDataFile(const QString& source, const QString& target, bool overwrite,
                  QString* errorText = nullptr);

// The three files of a set, in the order they are copied.
struct DataFiles {
    QString orders;   // the order table
    QString parties;  // the party table
    QString settings; // the settings file
};
// The live files of the program folder.
DataFiles liveDataFiles(const Paths& paths);
// The files of the set with this stem: <stem>.DB, <stem>.FDB, <stem>.INI.
DataFiles backupSetFiles(const QString& stem);

struct CopyFailure {
    QString target;
    QString reason; // Hungarian, as copyDataFile gives it
};
// Copies each file of from onto its counterpart in to. Every copy is attempted, whatever
// became of the others; the result lists those that failed. afterEach, when given, is called
// after each copy whatever its outcome; false stops there (tests stop a restore as a kill
// would).
QList<CopyFailure> copyDataFiles(const DataFiles& from, const DataFiles& to, bool overwrite,
                                 const std::function<bool()>& afterEach = {});
