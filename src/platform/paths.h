#pragma once

#include <QString>
#include <QStringList>

// Every file the program uses, built once from the program folder. A portable program keeps
// its data beside itself; one installed from a package cannot write there, so it keeps the same
// files in the user's data folder and reads its help and default lists from the package's
// shared folder. This is the one place that tells the two apart.
struct Paths {
    QString ProgramFolder;  // ends with '/'; installed: the user's data folder
    QString OrderFile;      // DB/MEGBIZAS.DB
    QString PartyFile;      // DB/FELEK.DB
    QString V3OrderFile;    // MEGBIZAS.ADT beside the program
    QString BankList;       // BANKOK.LST
    QString CountryList;    // ORSZKODOK.LST
    QString LegalTitleList; // JOGCIMEK.LST
    QString BackupFolder;   // DB_MENTES, without a trailing separator
    QString SettingsFile;   // the program's name with ".INI"
    QString HelpFolder;     // help/, the Hungarian help pages
    QString DefaultLists;   // installed only: the shipped list files, copied in when missing
    QString LockFile;       // one writer at a time over the folder's data (FolderLock)

    static constexpr QLatin1String DataFolderName{"DB"}; // the tables' folder
    QString dataFolder() const { return ProgramFolder + DataFolderName; }
    bool installed() const { return !DefaultLists.isEmpty(); }

    // The package puts this file beside the executable. Its first line is the package's shared
    // folder (help/ and lists/) relative to the executable's folder; empty means that folder.
    static constexpr QLatin1String InstalledMarker{"zorbatin.installed"};

    // programName is the executable's base name without extension ("zorbatin").
    static Paths forProgramFolder(const QString& folder,
                                  const QString& programName = QStringLiteral("zorbatin"));
    // The paths of a program in folder: portable ones, or with the marker beside it those of an
    // installed program, whose data folder is the user's QStandardPaths::AppDataLocation.
    // Installed, the data folder is made the user's only (0700), and every file and folder the
    // process creates from then on is too (0600, 0700).
    static Paths forExecutable(const QString& folder, const QString& programName);
    // The folder and name of the running executable.
    static Paths forRunningProgram();

    // The lock file that guards a data file: the lock of the program folder the file belongs
    // to, found from the file's resolved path. The tables are in DB/ under the program folder and
    // the settings and lists in the folder itself, so a file in a folder named DB is guarded by the
    // lock of the folder above it and any other file by the lock of its own folder. A folder that
    // does not exist yet is guarded by the nearest existing one above it, so that two writers
    // creating it still take turns.
    static QString lockFileOf(const QString& dataFile);

    // Where a write to file lands: symbolic links resolved, the file's own too (a link to a
    // file not made yet is followed as a save writes through it), "." and ".." removed. A
    // file not made yet keeps its name in its folder's resolved path. Every spelling of a
    // file gives the same path, so a rule keyed on it cannot be walked around.
    static QString resolvedPath(const QString& file);

    // The files the program replaces by safe saves (writeFileSafely): the tables, the settings
    // file and the lists.
    QStringList savedFiles() const
    {
        return {OrderFile, PartyFile, SettingsFile, BankList, CountryList, LegalTitleList};
    }

    // Creates DB and DB_MENTES when missing and, installed, copies each default list file the
    // data folder lacks (one the user has is never overwritten); false when any of it failed.
    // Installed, the folders and the copied lists are the user's only (0700, 0600).
    bool ensureFolders() const;
};
