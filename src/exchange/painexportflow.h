#pragma once

#include "exchange/painexport.h"
#include "platform/dates.h"
#include "platform/paths.h"

#include <QString>

class DialogRunner;
class FileDialogs;
class Messages;
class QWidget;
class TDM;

// The menu command that hands the collector to the netbank: its orders written into a
// pain.001 batch file where the user chooses, then, if the user says they were uploaded, the
// written orders leave the collector (NyomtPld 1) and the order table is saved. The orders left
// out of the file or given another execution date are listed in a window before the question.
class PainExportFlow {
public:
    PainExportFlow(const Paths& paths, TDM& dm, Messages& messages, FileDialogs& files,
                   DialogRunner& dialogs, QWidget* parent = nullptr);

    // The menu item's caption, which is also the save dialog's title.
    static QString caption();

    // Where the file's creation time and its execution dates come from.
    void setClock(Dates::Clock clock) { m_clock = std::move(clock); }

    void run();

private:
    bool markUploaded(const QList<qint64>& written, QString* error);
    void showNotes(const QString& heading, const QList<PainNote>& notes);

    const Paths& m_paths;
    TDM& m_dm;
    Messages& m_messages;
    FileDialogs& m_files;
    DialogRunner& m_dialogs;
    QWidget* m_parent;
    Dates::Clock m_clock = Dates::systemNow;
};
