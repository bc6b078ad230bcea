#pragma once

#include <QByteArray>
#include <QStringList>

// What zorbatin-cli did: its exit code (-1 when it did not start, did not end within the time
// allowed (then it is killed) or crashed) and what it wrote.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs zorbatin-cli, the program ZORBATIN_CLI names, with args and input on its standard input.
CliRun runCli(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 60000);
