#pragma once

#include "platform/dates.h"
#include "platform/folderlock.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/systemfacts.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <functional>
#include <memory>

class Desktop;
class DialogRunner;
class FileDialogs;
class FontChooser;
class PrintSystem;
class TFormPrinter;

// The program's state for one run, created by main() (or a test over a temporary program
// folder) and handed by reference to the windows that need it.
struct Zorbatin {
    Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
             PrintSystem& printSystem);
    // The print system is made by makePrintSystem when it is first needed: making it asks
    // the print server for its printers, which the first window does not need.
    Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
             std::function<std::unique_ptr<PrintSystem>()> makePrintSystem);
    ~Zorbatin();

    PrintSystem& printSystem();

    Paths paths;
    Settings settings;
    TDM dm;
    TOrderRecord CurrentOrder;

    Messages& messages;
    Desktop& desktop;
    DialogRunner& dialogs;
    std::unique_ptr<TFormPrinter> printer; // created once the settings are loaded
    std::unique_ptr<FontChooser> fonts;    // the real font dialog; tests may put in another
    std::unique_ptr<FileDialogs> files;    // the real file dialogs; tests may put in others
    std::function<SystemFacts()> systemFacts = readSystemFacts; // tests give fixed facts
    Dates::Clock clock = Dates::systemNow;                      // tests give a fixed moment

private:
    std::function<std::unique_ptr<PrintSystem>()> m_makePrintSystem;
    std::unique_ptr<PrintSystem> m_ownPrintSystem; // made by m_makePrintSystem
    PrintSystem* m_printSystem = nullptr;
};

// The program's version, as the about box and the system information show it.
QString programVersion();

// Two copies over one program folder would each rewrite whole tables and lose each other's
// orders, so the folder is locked for the run (zorbatin-cli takes the same lock while it
// changes a file). Without the lock the program must not run, and message tells the user why.
// A zorbatin-cli command holds the lock only while it changes a file, so its turn is waited
// out for turnWait; a command still busy after that is named in a question whether to try
// again (retry set), as it will end.
struct ProgramFolderLock {
    std::unique_ptr<FolderLock> lock;
    QString message;
    Messages::Icon icon = Messages::Icon::None;
    bool retry = false;
};
ProgramFolderLock lockProgramFolder(const Paths& paths,
                                    std::chrono::milliseconds turnWait = FolderLock::TurnWait);
// The lock for the program's run: asks again while the user wants to wait for a busy command,
// shows why the start stops otherwise and then returns null.
std::unique_ptr<FolderLock>
takeProgramFolder(const Paths& paths, Messages& messages,
                  std::chrono::milliseconds turnWait = FolderLock::TurnWait);
