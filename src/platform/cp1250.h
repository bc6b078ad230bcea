#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1250, the 8-bit code page of Hungarian Windows, in which the settings file, the
// list files, the import and export files and old table texts are written. Qt has no codec
// for it without ICU, so the program carries its own table.
QString decodeWindows1250(QByteArrayView bytes);
// Each character the code page cannot hold becomes one '?'.
QByteArray encodeWindows1250(QStringView text);
