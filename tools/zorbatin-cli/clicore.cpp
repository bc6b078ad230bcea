// zorbatin-cli's dispatcher: the command registry, the lock around commands that change a file,
// and the helpers the commands share.

#include "cli.h"

#include "exchange/restore.h"
#include "legacy/v3takeover.h"
#include "platform/folderlock.h"
#include "platform/paths.h"
#include "platform/safefile.h"
#include "platform/systemreason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<CliCommand>& registry()
{
    static std::vector<CliCommand> commands;
    return commands;
}

struct ChangingCommand {
    const char* name;
    QString (*file)(const QStringList& args);
    CliChangesFile::Input input;
};

std::vector<ChangingCommand>& changingCommands()
{
    static std::vector<ChangingCommand> commands;
    return commands;
}

const ChangingCommand* changingCommand(const char* name)
{
    for (const ChangingCommand& c : changingCommands()) {
        if (qstrcmp(c.name, name) == 0)
            return &c;
    }
    return nullptr;
}

QString lockFailure(const FolderLock& lock, FolderLock::Result result, const QString& file)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (result == FolderLock::Result::CannotWrite)
        return QStringLiteral("A(z) %1 fájl nem módosítható: a(z) %2 könyvtárban nem hozható "
                              "létre a zárolófájl. %3 Semmi sem változott.")
            .arg(shown, lock.folder(), lock.cannotWriteReason());
    if (lock.heldBySameExecutable())
        return QStringLiteral("A(z) %1 fájl foglalt: egy másik zorbatin-cli parancs (folyamat: "
                              "%2) dolgozik a(z) %3 könyvtár adataival, és %4 másodperc alatt "
                              "sem végzett. Semmi sem változott; próbálja újra később.")
            .arg(shown)
            .arg(lock.holderPid())
            .arg(lock.folder())
            .arg(FolderLock::TurnWait.count() / 1000);
    return QStringLiteral("A Zorbatin program fut a(z) %1 könyvtárból (folyamat: %2), ezért a(z) "
                          "%3 fájl most nem módosítható. Semmi sem változott; lépjen ki a "
                          "programból, majd próbálja újra.")
        .arg(lock.folder())
        .arg(lock.holderPid())
        .arg(shown);
}

// Work stopped half-way in the folder the lock guards (a take-over of the previous version's
// data, a restore) is finished or undone before anything else changes its files; empty when
// there is none. convert-v3 is how a take-over is finished from here.
QString unfinishedWork(const FolderLock& lock, const char* command)
{
    const Paths folder = Paths::forProgramFolder(lock.folder());
    QString text = restorePendingText(folder);
    if (text.isEmpty() && qstrcmp(command, "convert-v3") != 0)
        text = V3TakeOver::pendingText(folder);
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

int runCommand(const CliCommand& command, const QStringList& args)
{
    const ChangingCommand* changing = changingCommand(command.name);
    const QString file = changing ? changing->file(args) : QString();
    if (file.isEmpty())
        return command.run(args);
    // Standard input is read before the lock is taken, so that a slow pipe never keeps it.
    if (changing->input == CliChangesFile::ReadsInput)
        cliReadStandardInput();
    FolderLock lock(Paths::lockFileOf(file));
    const FolderLock::Result result = lock.lock(FolderLock::TurnWait);
    if (result != FolderLock::Result::Locked)
        return cliFail(lockFailure(lock, result, file));
    const QString unfinished = unfinishedWork(lock, command.name);
    if (!unfinished.isEmpty())
        return cliFail(unfinished);
    // The folder is ours now: the copies a killed save left of its files are only litter.
    removeSaveLeftovers(Paths::forProgramFolder(lock.folder()).savedFiles()
                        << Paths::resolvedPath(file));
    return command.run(args);
}

// The system's reason of the first failed write to standard output; empty while none failed.
QString& outputFailure()
{
    static QString reason;
    return reason;
}

void noteOutputFailure(int error)
{
    if (outputFailure().isEmpty())
        outputFailure() = systemReasonText(error);
}

// Everything written must have reached standard output, the last buffered bytes included:
// otherwise a cut-off result would pass for a whole one.
int finishOutput(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteOutputFailure(errno);
    if (std::fclose(stdout) != 0)
        noteOutputFailure(errno);
    if (outputFailure().isEmpty())
        return status;
    cliFail(QStringLiteral("A parancs eredménye nem írható ki a szabványos kimenetre: %1\r"
                           "A kiírt eredmény hiányos vagy üres.")
                .arg(outputFailure()));
    return status == 0 ? 1 : status;
}

int usageOfAll()
{
    std::fputs("Használat: zorbatin-cli PARANCS [...]\n", stderr);
    for (const CliCommand& c : registry())
        std::fprintf(stderr, "  zorbatin-cli %s\n", c.usage);
    return 2;
}

} // namespace

CliRegistration::CliRegistration(CliCommand command)
{
    registry().push_back(std::move(command));
}

CliChangesFile::CliChangesFile(const char* commandName, QString (*file)(const QStringList& args),
                               Input input)
{
    changingCommands().push_back({commandName, file, input});
}

QString cliFileArgument(const QStringList& args)
{
    for (auto word = args.crbegin(); word != args.crend(); ++word) {
        if (!word->startsWith(QLatin1String("--")))
            return *word;
    }
    return {};
}

int cliFail(const QString& errorText)
{
    // Messages break their lines with CR, as a message box does; a terminal needs LF.
    QString shown = errorText;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray text = shown.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return 1;
}

int cliUsage(const char* usage)
{
    std::fprintf(stderr, "Használat: zorbatin-cli %s\n", usage);
    return 2;
}

void cliPrint(const QByteArray& utf8)
{
    // After the first failure the rest is not written: main() reports it at the end.
    if (!outputFailure().isEmpty())
        return;
    if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()))
        noteOutputFailure(errno);
}

QByteArray cliReadStandardInput()
{
    // Read once: the dispatcher may read it before the command does.
    static const QByteArray input = [] {
        QFile in;
        return in.open(stdin, QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    return input;
}

int cliDispatch()
{
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usageOfAll();
    const QString name = args.takeFirst();
    for (const CliCommand& c : registry()) {
        if (name == QLatin1String(c.name))
            return finishOutput(runCommand(c, args));
    }
    return usageOfAll();
}
