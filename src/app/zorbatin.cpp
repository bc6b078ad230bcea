#include "app/zorbatin.h"

#include "platform/filedialogs.h"
#include "platform/fontchooser.h"
#include "printing/formprinter.h"

#include <QDir>

Zorbatin::Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
                   PrintSystem& printSystem)
    : paths(paths), dm(paths), messages(messages), desktop(desktop), dialogs(dialogs),
      printSystem(printSystem), fonts(std::make_unique<QtFontChooser>()),
      files(std::make_unique<QtFileDialogs>())
{
}

Zorbatin::~Zorbatin() = default;

QString programVersion()
{
    return QStringLiteral(ZORBATIN_VERSION);
}

ProgramFolderLock lockProgramFolder(const Paths& paths)
{
    auto lock = std::make_unique<FolderLock>(paths.LockFile);
    FolderLock::Result result = lock->lock();
    // Another copy of the program holds it for its whole run; a zorbatin-cli command only while
    // it changes a file, so its turn is waited out.
    if (result == FolderLock::Result::Busy && !lock->heldBySameExecutable())
        result = lock->lock(FolderLock::TurnWait);

    const QString folder = QDir::toNativeSeparators(paths.ProgramFolder);
    switch (result) {
    case FolderLock::Result::Locked:
        return {std::move(lock), {}, Messages::Icon::None};
    case FolderLock::Result::Busy:
        return {nullptr,
                QStringLiteral("A Zorbatin program már fut ebből a könyvtárból:\r%1\r\r"
                               "Egyszerre csak egy példány használhatja ugyanazokat az "
                               "adatokat. Kérem, váltson át a már futó programra.")
                    .arg(folder),
                Messages::Icon::Information};
    case FolderLock::Result::CannotWrite:
        break;
    }
    if (paths.installed())
        return {nullptr,
                QStringLiteral("A Zorbatin nem tud írni az adatkönyvtárába:\r%1\r\r%2")
                    .arg(folder, lock->cannotWriteReason()),
                Messages::Icon::Error};
    return {nullptr,
            QStringLiteral("A Zorbatin nem tud írni a program könyvtárába:\r%1\r\r%2\r\r"
                           "A program ebben a könyvtárban tartja az adatait, ezért csak onnan "
                           "indítható, ahová írni tud.")
                .arg(folder, lock->cannotWriteReason()),
            Messages::Icon::Error};
}
