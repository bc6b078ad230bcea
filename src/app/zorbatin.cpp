/*
 * Builds the program's state for one run and takes the program folder's lock. One constructor uses
 * a print system that the caller keeps. The other stores a factory that printSystem() calls on
 * first use, and the object owns what that factory makes. lockProgramFolder turns the FolderLock
 * result into either the lock or a message with an icon and a retry flag, and takeProgramFolder
 * loops over it for as long as the user chooses to wait.
 */
#include "app/zorbatin.h"

#include "platform/filedialogs.h"
#include "platform/fontchooser.h"
#include "platform/printsystem.h"
#include "printing/formprinter.h"

#include <QDir>

// The caller's print system is used but not owned; the factory stays empty and is never called,
// because the pointer is already set.
Zorbatin::Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
                   PrintSystem& printSystem)
    : paths(paths), dm(paths), messages(messages), desktop(desktop), dialogs(dialogs),
      fonts(std::make_unique<QtFontChooser>()), files(std::make_unique<QtFileDialogs>()),
      m_printSystem(&printSystem)
{
}

Zorbatin::Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
                   std::function<std::unique_ptr<PrintSystem>()> makePrintSystem)
    : paths(paths), dm(paths), messages(messages), desktop(desktop), dialogs(dialogs),
      fonts(std::make_unique<QtFontChooser>()), files(std::make_unique<QtFileDialogs>()),
      m_makePrintSystem(std::move(makePrintSystem))
{
}

// The form printer refers to the print system, so it goes first.
Zorbatin::~Zorbatin()
{
    // Members are destroyed in reverse order of declaration, which would end m_ownPrintSystem
    // before printer without this reset.
    printer.reset();
}

PrintSystem& Zorbatin::printSystem()
{
    // Only the factory constructor leaves the pointer null, so the factory runs at most once.
    if (!m_printSystem) {
        m_ownPrintSystem = m_makePrintSystem();
        m_printSystem = m_ownPrintSystem.get();
    }
    return *m_printSystem;
}

QString programVersion()
{
    // ZORBATIN_VERSION must be a string-literal macro, or this line does not compile.
    return QStringLiteral(ZORBATIN_VERSION);
}

ProgramFolderLock lockProgramFolder(const Paths& paths, std::chrono::milliseconds turnWait)
{
    auto lock = std::make_unique<FolderLock>(paths.LockFile);
    // The first try does not wait.
    FolderLock::Result result = lock->lock();
    // Another copy of the program holds it for its whole run; a zorbatin-cli command only while
    // it changes a file, so its turn is waited out.
    const bool otherCopy = result == FolderLock::Result::Busy && lock->heldBySameExecutable();
    // Only a holder other than this program is waited for: another copy of the program never lets
    // go during its run.
    if (result == FolderLock::Result::Busy && !otherCopy)
        result = lock->lock(turnWait);

    const QString folder = QDir::toNativeSeparators(paths.ProgramFolder);
    switch (result) {
    case FolderLock::Result::Locked:
        return {std::move(lock), {}, Messages::Icon::None};
    case FolderLock::Result::Busy:
        // Still busy after the wait, and the holder is not this program: the question names its
        // process and command. The wait is shown in whole seconds and never less than 1, so 500 ms
        // shows 1 and 30000 ms shows 30.
        if (!otherCopy && !lock->heldBySameExecutable()) {
            const QString command = lock->holderCommand();
            return {nullptr,
                    QStringLiteral("A(z) %1 könyvtár adatain most egy zorbatin-cli parancs "
                                   "dolgozik (folyamat: %2):\r%3\r\rA parancs %4 másodperc "
                                   "alatt sem végzett, ezért a Zorbatin még nem indulhat el.\r\r"
                                   "Próbálja újra?")
                        .arg(folder, QString::number(lock->holderPid()),
                             command.isEmpty() ? QStringLiteral("zorbatin-cli") : command,
                             QString::number(qMax<qint64>(1, turnWait.count() / 1000))),
                    Messages::Icon::Question, true};
        }
        // Another copy of the program holds the folder: an information message with no retry.
        return {nullptr,
                QStringLiteral("A Zorbatin program már fut ebből a könyvtárból:\r%1\r\r"
                               "Egyszerre csak egy példány használhatja ugyanazokat az "
                               "adatokat. Kérem, váltson át a már futó programra.")
                    .arg(folder),
                Messages::Icon::Information};
    // CannotWrite falls through to the messages below, whose wording depends on whether the
    // program is installed.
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

std::unique_ptr<FolderLock> takeProgramFolder(const Paths& paths, Messages& messages,
                                              std::chrono::milliseconds turnWait)
{
    // Each round repeats the whole attempt, including the wait for a busy command.
    for (;;) {
        ProgramFolderLock taken = lockProgramFolder(paths, turnWait);
        if (taken.lock)
            return std::move(taken.lock);
        if (!taken.retry) {
            // A failure that cannot be retried is told once and ends the start.
            messages.show(QStringLiteral("Zorbatin"), taken.message, taken.icon);
            return nullptr;
        }
        // Yes tries again; No ends the start without a further message.
        if (!messages.askYesNo(QStringLiteral("Zorbatin"), taken.message))
            return nullptr;
    }
}
