#pragma once

#include <QString>

// Every file the program uses, built once from the program folder.
struct Paths {
    QString ProgramFolder;  // ends with '/'
    QString OrderFile;      // DB/MEGBIZAS.DB
    QString PartyFile;      // DB/FELEK.DB
    QString V3OrderFile;    // MEGBIZAS.ADT beside the program
    QString BankList;       // BANKOK.LST
    QString CountryList;    // ORSZKODOK.LST
    QString LegalTitleList; // JOGCIMEK.LST
    QString BackupFolder;   // DB_MENTES, without a trailing separator
    QString SettingsFile;   // the program's name with ".INI"
    QString HelpFolder;     // help/, the Hungarian help pages
    QString LockFile;       // one writer at a time over the folder's data (FolderLock)

    static constexpr QLatin1String DataFolderName{"DB"}; // the tables' folder
    QString dataFolder() const { return ProgramFolder + DataFolderName; }

    // programName is the executable's base name without extension ("zorbatin").
    static Paths forProgramFolder(const QString& folder,
                                  const QString& programName = QStringLiteral("zorbatin"));
    // The folder and name of the running executable.
    static Paths forRunningProgram();

    // The lock file that guards a data file: the lock of the program folder the file belongs
    // to. The tables are in DB/ under the program folder and the settings and lists in the
    // folder itself, so a file in a folder named DB is guarded by the lock of the folder above
    // it and any other file by the lock of its own folder. A folder that does not exist yet is
    // guarded by the nearest existing one above it, so that two writers creating it still take
    // turns.
    static QString lockFileOf(const QString& dataFile);

    // Creates DB and DB_MENTES when missing; false when either could not be made.
    bool ensureFolders() const;
};
