#include "platform/regularfile.h"

#include <QFileInfo>

bool isRegularFile(const QString& path)
{
    // QFileInfo follows links and tells a regular file from a folder and from every other
    // kind of entry (pipe, device, socket) by what the system reports, without opening it.
    return !path.isEmpty() && QFileInfo(path).isFile();
}
