#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1250, the 8-bit code page of Hungarian Windows, in which the settings file, the
// list files, the import and export files and old table texts are written. Qt has no codec
// for it without ICU, so the program carries its own table.
QString decodeWindows1250(QByteArrayView bytes);
// The same text as UTF-8, written to out, which holds 3 bytes for each byte given; returns
// the number of bytes written.
qsizetype windows1250ToUtf8(QByteArrayView bytes, char* out);
// Each character the code page cannot hold becomes one '?'.
QByteArray encodeWindows1250(QStringView text);
