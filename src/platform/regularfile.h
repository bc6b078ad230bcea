#pragma once

#include <QString>

// True when path names a regular file, links followed. A folder, a named pipe, a device or a
// socket is none: opening or reading one may wait for ever or never end, so every file the
// user chooses to be read is checked with this before it is opened.
bool isRegularFile(const QString& path);
