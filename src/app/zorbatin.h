#pragma once

#include "platform/paths.h"
#include "settings/settings.h"
#include "store/dm.h"
#include "store/orderrecord.h"

#include <memory>

class QLockFile;

class Messages;
class Desktop;
class DialogRunner;
class PrintSystem;
class TFormPrinter;

// The program's state for one run, created by main() (or a test over a temporary program
// folder) and handed by reference to the windows that need it.
struct Zorbatin {
    Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
             PrintSystem& printSystem);
    ~Zorbatin();

    Paths paths;
    Settings settings;
    TDM dm;
    TOrderRecord CurrentOrder;

    Messages& messages;
    Desktop& desktop;
    DialogRunner& dialogs;
    PrintSystem& printSystem;
    std::unique_ptr<TFormPrinter> printer; // created once the settings are loaded
};

// Two copies over one program folder would each rewrite whole tables and lose each other's
// orders, so the folder is locked for the run. Returns null while another running copy holds
// the lock; a lock left behind by a copy that was killed is taken over.
std::unique_ptr<QLockFile> lockProgramFolder(const Paths& paths);
