#include "app/zorbatin.h"

#include "printing/formprinter.h"

#include <QLockFile>

Zorbatin::Zorbatin(const Paths& paths, Messages& messages, Desktop& desktop, DialogRunner& dialogs,
                   PrintSystem& printSystem)
    : paths(paths), dm(paths), messages(messages), desktop(desktop), dialogs(dialogs),
      printSystem(printSystem)
{
}

Zorbatin::~Zorbatin() = default;

std::unique_ptr<QLockFile> lockProgramFolder(const Paths& paths)
{
    auto lock = std::make_unique<QLockFile>(paths.LockFile);
    lock->setStaleLockTime(0); // never stale by age; only when its process is gone
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
