#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with data so that, whatever happens meanwhile (a crash, a full
// disk, a killed process), the file holds either its old or its new content, never a mix.
// Returns false and sets errorText (the system's file error) when the file was not replaced.
bool writeFileSafely(const QString& path, const QByteArray& data, QString* errorText = nullptr);

// A write beyond the process's file-size limit then fails with the system's "File too large",
// reported like any other failed write, instead of ending the process without a word
// (SIGXFSZ). Called once at the start of each program.
void ignoreFileSizeSignal();
