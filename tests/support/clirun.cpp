/*
 * Starts the program that ZORBATIN_CLI names, writes input to it, waits up to timeoutMs and
 * gathers its exit code and output into a CliRun, which keeps -1 and no output if it fails to
 * start or to end in time.
 */
#include "clirun.h"

#include <QProcess>

#include <csignal>

CliRun runCli(const QStringList& args, const QByteArray& input, const QString& outputFile,
              int timeoutMs)
{
    QProcess p;
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
#ifdef Q_OS_UNIX
    // This runs in the child before the program starts, and resets SIGXFSZ to its default so that
    // a test ignoring it does not pass that on.
    p.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
#endif
    p.start(qEnvironmentVariable("ZORBATIN_CLI"), args);
    CliRun r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
