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

// Runs zorbatin-cli, the program ZORBATIN_CLI names, with args and input on its standard input,
// as a shell starts it: every signal as the system sets it (a test that ignores SIGXFSZ for its
// own file-size limit does not pass that on), only the limit itself inherited. With outputFile
// its standard output goes into that file (or device) instead of out. A run that has not ended
// within timeoutMs counts as failed.
CliRun runCli(const QStringList& args, const QByteArray& input = {},
              const QString& outputFile = {}, int timeoutMs = 60000);
