// zorbatin-cli: inspection, repair and automation over the program's own files.

#include "cli.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

std::vector<CliCommand>& registry()
{
    static std::vector<CliCommand> commands;
    return commands;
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

int cliFail(const QString& errorText)
{
    const QByteArray text = errorText.toUtf8() + '\n';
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
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
}

QByteArray cliReadStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageOfAll();
    const QString name = args.takeFirst();
    for (const CliCommand& c : registry()) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    return usageOfAll();
}
