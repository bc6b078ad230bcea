#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

Paths Paths::forProgramFolder(const QString& folder, const QString& programName)
{
    Paths p;
    p.ProgramFolder = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    p.OrderFile = p.ProgramFolder + QStringLiteral("DB/MEGBIZAS.DB");
    p.PartyFile = p.ProgramFolder + QStringLiteral("DB/FELEK.DB");
    p.V3OrderFile = p.ProgramFolder + QStringLiteral("MEGBIZAS.ADT");
    p.BankList = p.ProgramFolder + QStringLiteral("BANKOK.LST");
    p.CountryList = p.ProgramFolder + QStringLiteral("ORSZKODOK.LST");
    p.LegalTitleList = p.ProgramFolder + QStringLiteral("JOGCIMEK.LST");
    p.BackupFolder = p.ProgramFolder + QStringLiteral("DB_MENTES");
    p.SettingsFile = p.ProgramFolder + programName + QStringLiteral(".INI");
    p.HelpFolder = p.ProgramFolder + QStringLiteral("help");
    p.LockFile = p.ProgramFolder + programName + QStringLiteral(".lock");
    return p;
}

Paths Paths::forRunningProgram()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return forProgramFolder(exe.absolutePath(), exe.completeBaseName());
}

bool Paths::ensureFolders() const
{
    QDir root(ProgramFolder);
    const bool db = root.mkpath(QStringLiteral("DB"));
    const bool backup = root.mkpath(QStringLiteral("DB_MENTES"));
    return db && backup;
}
