// zorbatin-cli: inspection, repair and automation over the program's own files.

#include "cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<CliCommand>& registry()
{
    static std::vector<CliCommand> commands;
    return commands;
}

std::vector<const char*>& guiCommands()
{
    static std::vector<const char*> names;
    return names;
}

bool needsGui(int argc, char** argv)
{
    if (argc < 2)
        return false;
    for (const char* name : guiCommands()) {
        if (qstrcmp(argv[1], name) == 0)
            return true;
    }
    return false;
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

CliNeedsGui::CliNeedsGui(const char* commandName)
{
    guiCommands().push_back(commandName);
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
    std::unique_ptr<QCoreApplication> app;
    if (needsGui(argc, argv)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usageOfAll();
    const QString name = args.takeFirst();
    for (const CliCommand& c : registry()) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    return usageOfAll();
}
