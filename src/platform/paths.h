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
    QString LockFile;       // guards the folder against a second running copy

    QString dataFolder() const { return ProgramFolder + QStringLiteral("DB"); }

    // programName is the executable's base name without extension ("zorbatin").
    static Paths forProgramFolder(const QString& folder,
                                  const QString& programName = QStringLiteral("zorbatin"));
    // The folder and name of the running executable.
    static Paths forRunningProgram();

    // Creates DB and DB_MENTES when missing; false when either could not be made.
    bool ensureFolders() const;
};
