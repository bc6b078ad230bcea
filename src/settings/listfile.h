#pragma once

#include <QString>
#include <QStringList>

// The small list files beside the program (BANKOK.LST, ORSZKODOK.LST, JOGCIMEK.LST): text in
// Windows-1250, one entry per line, lines ending in CR LF.

// Reads every line of the file into lines (a line break is CR LF, LF or a lone CR; the empty
// piece after the last line break is not an entry, blank lines in between are; a leading UTF-8
// byte-order mark makes the text UTF-8). Returns false, with lines
// empty, when the file is missing, cannot be read or is implausibly large; list files are
// optional, so callers show nothing then.
bool ReadListFile(const QString& path, QStringList* lines);

// Rewrites the file whole and safely: each entry followed by CR LF, an empty list giving an
// empty file. A line break inside an entry becomes a blank, so one entry stays one line.
bool WriteListFile(const QString& path, const QStringList& lines, QString* errorText = nullptr);

// One line of the legal-title list: the code is everything before the first "=", the
// description everything after it. A line without "=" is all code.
struct LegalTitleEntry {
    QString Code;
    QString Description;
};
LegalTitleEntry SplitLegalTitleLine(const QString& line);
QString JoinLegalTitleLine(const QString& code, const QString& description);
