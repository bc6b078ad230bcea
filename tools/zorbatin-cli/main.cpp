// zorbatin-cli: inspection, repair and automation over the program's own files.

#include "cli.h"
#include "guicommands.h"

#include "platform/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>

namespace {

// Loads the module beside the program and runs the command in it. The core application that
// found the module is gone before the module makes its GUI application.
int runInGuiModule(std::unique_ptr<QCoreApplication> app, int argc, char** argv)
{
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                    QLatin1String(kCliGuiModule));
    const auto entry = reinterpret_cast<CliGuiEntry>(module.resolve(kCliGuiEntry));
    if (!entry)
        return cliFail(QStringLiteral("A(z) %1 parancs nem futtatható: a hozzá tartozó %2 modul "
                                      "nem tölthető be (%3). Semmi sem változott.")
                           .arg(QString::fromLocal8Bit(argv[1]),
                                QDir::toNativeSeparators(module.fileName()), module.errorString()));
    app.reset();
    return entry(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    ignoreFileSizeSignal();
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    if (argc >= 2 && cliRunsInGuiModule(argv[1]))
        return runInGuiModule(std::move(app), argc, argv);
    return cliDispatch();
}
