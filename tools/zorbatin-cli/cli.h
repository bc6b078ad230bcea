#pragma once

#include <QStringList>

#include <functional>

// A command of zorbatin-cli. run gets the words after the command's name and returns the
// exit status: 0 success, 1 failure (the program's error text on standard error), 2 wrong call.
struct CliCommand {
    const char* name;
    const char* usage;
    std::function<int(const QStringList& args)> run;
};

// Commands register themselves from their own source file:
//   static CliRegistration reg({"count", "count FILE", &countCommand});
struct CliRegistration {
    explicit CliRegistration(CliCommand command);
};

// A command that changes a file names it from its words (empty: this call changes nothing).
// The dispatcher then reads standard input first, if the command reads it, and holds the lock
// that guards the file while the command reads, changes and saves it, so that the program and
// other commands never overwrite each other's changes:
//   static CliChangesFile changes("add-order", &cliFileArgument, CliChangesFile::ReadsInput);
struct CliChangesFile {
    enum Input { NoInput, ReadsInput };
    CliChangesFile(const char* commandName, QString (*file)(const QStringList& args),
                   Input input = NoInput);
};

// Runs the command that the application's arguments name, or shows the usage of all; the
// application object exists. Returns the exit status.
int cliDispatch();

// Helpers shared by the commands.
QString cliFileArgument(const QStringList& args); // the last word that is not an --option
// Prints the text to standard error, its CR line breaks as LF, and returns 1.
int cliFail(const QString& errorText);
int cliUsage(const char* usage); // prints the usage to standard error, returns 2
// Writes to standard output as is; a failed write makes the command exit with 1 and a message.
void cliPrint(const QByteArray& utf8);
QByteArray cliReadStandardInput();
