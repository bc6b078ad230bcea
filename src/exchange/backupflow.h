#pragma once

#include "platform/dates.h"
#include "platform/paths.h"

#include <QString>

#include <functional>

class FileDialogs;
class Messages;
class QWidget;
class TDM;
struct Settings;

// The two commands of the "Biztonsági mentések" menu: a backup set made where the user
// chooses, and the restore of a set. Questions and messages go through Messages, file
// dialogs through FileDialogs.
class BackupFlow {
public:
    BackupFlow(const Paths& paths, Settings& settings, TDM& dm, Messages& messages,
               FileDialogs& files, QWidget* parent = nullptr);

    // The menu items' captions, which are also the dialogs' titles.
    static QString backupCaption();
    static QString restoreCaption();

    // Where "now" comes from: the suggested backup name and the safety set's name.
    void setClock(Dates::Clock clock) { m_clock = std::move(clock); }

    // Tests stop a restore as a killed process would: after the mark is written (step 0) and
    // after each live file is replaced (1 to 3); true stops the restore there, untidied.
    void setStopAfter(std::function<bool(int step)> stop) { m_stopAfter = std::move(stop); }

    // The manual backup: the three files copied under a name the user chooses. A copy that
    // fails is reported; the others are still made.
    void makeBackup();

    // The restore: the chosen set is checked, the live files are kept in a safety set, then
    // replaced by the set's, and the settings and both tables are loaded again. True when the
    // live files may have changed, so that the caller applies the reloaded settings and
    // refreshes what it shows.
    bool restore();

private:
    bool saveSettings();
    void reload();

    const Paths& m_paths;
    Settings& m_settings;
    TDM& m_dm;
    Messages& m_messages;
    FileDialogs& m_files;
    QWidget* m_parent;
    Dates::Clock m_clock = Dates::systemNow;
    std::function<bool(int step)> m_stopAfter;
};
