// The module of zorbatin-cli's commands that draw text (see guicommands.h).

#include "cli.h"
#include "guicommands.h"

#include <QApplication>

extern "C" Q_DECL_EXPORT int zorbatinCliGuiMain(int argc, char** argv)
{
    // Fonts need a GUI application; it never shows a window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A widget application: charts are graphics-scene widgets.
    QApplication app(argc, argv);
    return cliDispatch();
}
