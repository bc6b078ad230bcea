// Zorbatin: fills in Hungarian bank transfer orders, prints them onto the banks' pre-printed
// forms and keeps a registry of every order.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "platform/programicon.h"
#include "platform/qtdesktop.h"
#include "platform/qtprintsystem.h"
#include "platform/safefile.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    ignoreFileSizeSignal();
    QApplication application(argc, argv);
    // The name also names the data folder of an installed program (~/.local/share/Zorbatin).
    QApplication::setApplicationName(QStringLiteral("Zorbatin"));
    QApplication::setDesktopFileName(QStringLiteral("hu.zorbatin.zorbatin"));
    QApplication::setApplicationVersion(programVersion());
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));

    // Qt's own buttons and dialogs speak Hungarian too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const Paths paths = Paths::forRunningProgram();
    QtMessages messages;

    const std::unique_ptr<FolderLock> folderLock = takeProgramFolder(paths, messages);
    if (!folderLock)
        return 1;

    QtDesktop desktop(paths.HelpFolder);
    DialogRunner dialogs;
    Zorbatin app(paths, messages, desktop, dialogs,
                 [] { return std::make_unique<QtPrintSystem>(); });
    TMainForm mainForm(app, TMainForm::ShowAtOnce::Yes);
    // Once the window is on the screen: the icon's first image loads Qt's image readers.
    QApplication::setWindowIcon(programIcon());
    return QApplication::exec();
}
