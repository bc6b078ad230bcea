#pragma once

#include "platform/paths.h"

#include <QString>

#include <functional>
#include <vector>

class IniFile;
class TDM;

// Taking over the data of the previous major version: the payers, beneficiaries and remittance
// texts from the legacy sections of the settings file, the orders from MEGBIZAS.ADT. The
// window and zorbatin-cli run this same code; nothing here shows anything.
//
// Nothing old is removed before the new is safely on disk. The run is a list of steps, each of
// which leaves the files whole, and a marker file in the DB folder says which side of the
// change a killed run stopped on: while the tables are being written, the next start empties
// them again (they were empty before) and the take-over is offered again; once both tables are
// saved, the next start finishes the tidying (legacy sections erased, MEGBIZAS.ADT deleted).
// The marker also records how many rows the take-over writes into each table: the undo empties
// a table only while it holds none or exactly those rows, never rows someone else added. While
// the marker is there, no other writer may change the folder's files (pendingText).

// Where a take-over reports its progress: the progress window, or nothing in zorbatin-cli.
class V3Progress {
public:
    virtual ~V3Progress() = default;
    // Shows the window with its caption, its upper text, the bar at 0 of maximum.
    virtual void start(const QString& caption, const QString& upperText, int maximum) = 0;
    // The bar at position (never beyond its maximum); the window repaints.
    virtual void setPosition(int position) = 0;
    // The pause that lets the user see the full bar; the screen stays alive meanwhile.
    virtual void pause(int ms) = 0;
    virtual void finish() = 0;
};

// The backup copies of the old files.
inline constexpr QLatin1String kV3SettingsCopy{"Zorbatin_Ver3.INI"};
inline constexpr QLatin1String kV3OrdersCopy{"Zorbatin_Ver3.ADT"};
// The three sections of the settings file the previous version kept its base data in.
inline constexpr const char* kV3Sections[] = {"Atutalok", "Jogosultak", "Kozlemenyek"};

// The bar's maximum of the base-data conversion: the number the last key of Atutalok begins
// with, the same of Jogosultak, plus 2 (a section without keys, or a last key that does not
// begin with a digit, counts 0).
int v3BaseDataMaximum(const IniFile& ini);

// The remittance text of the previous version, "first line|second line", as the two lines of
// a party record: the second is what follows the first "|", at most 27 characters.
std::pair<QString, QString> splitV3Remittance(const QString& value);

class V3TakeOver {
public:
    enum class Choice {
        Nothing,     // "Nem": nothing converted, the old order file still moved away
        PartiesOnly, // payers, beneficiaries and remittance texts; the order table stays empty
        Everything,
    };

    struct Counts {
        int payers = 0;
        int beneficiaries = 0;
        int remittances = 0;
        int orders = 0;
    };

    // The tables of dm must be open (as the first activation leaves them); progress may be null.
    V3TakeOver(const Paths& paths, TDM& dm, V3Progress* progress = nullptr);

    // The warning when MEGBIZAS.ADT is there but cannot be read: nothing is changed.
    static QString unreadableText();

    // The marker file of a take-over under way.
    static QString markerFile(const Paths& paths);

    // Empty when no take-over is under way in the program folder of paths; otherwise why a
    // writer must not change its files now and how the take-over is finished, in Hungarian.
    static QString pendingText(const Paths& paths);

    // At start, before the take-over is offered: finishes or undoes a take-over that was
    // stopped half-way. True when there was nothing to do or it is done; false with errorText
    // (Hungarian) when it could not be done, in which case the marker stays for the next start.
    bool recover(QString* errorText = nullptr);

    // True while a take-over stopped during the writing of the tables is not undone: the tables
    // may hold part of it, and the next start empties them again, with anything added since.
    bool undoPending() const;

    // The take-over is due when both tables are open and empty and the old order file exists.
    bool isDue() const;

    // Converts what choice says and tidies the old files. Call it with MTable_V3 open (the
    // orders are read from it) unless choice is Nothing. False with errorText (Hungarian) when
    // it stopped: then the old files are as they were, and the tables are empty again unless
    // the undo itself failed, which the next start's recover() finishes.
    bool run(Choice choice, QString* errorText = nullptr);

    // What the run converted.
    const Counts& counts() const { return m_counts; }

    // The run's steps, for tests that stop a run after any one of them (as a killed process
    // would) and start again over the same folder.
    struct Step {
        const char* name;
        std::function<bool(QString*)> run;
    };
    std::vector<Step> steps(Choice choice);

    // Waits of the progress display, zero in tests.
    void setPauseMs(int ms) { m_pauseMs = ms; }

private:
    bool backUpSettings(QString* errorText);
    bool backUpOldOrders(QString* errorText);
    bool writeMarker(const QString& phase, Choice choice, QString* errorText);
    bool convertBaseData(QString* errorText);
    bool convertOrders(QString* errorText);
    bool eraseLegacySections(QString* errorText);
    bool deleteOldOrderFile(QString* errorText);
    bool removeMarker(QString* errorText);
    // Empties both tables again, saves those that were saved since they were empty (after a
    // kill that is not known, so both), then removes the marker.
    bool undo(bool savedOrders, bool savedParties, QString* errorText);

    QString settingsCopy() const;
    QString ordersCopy() const;

    Paths m_paths;
    TDM& m_dm;
    V3Progress* m_progress;
    Counts m_counts;
    // The rows the writing phase puts into the party and the order table, as the marker says.
    int m_partyRows = 0;
    int m_orderRows = 0;
    bool m_savedOrders = false;
    bool m_savedParties = false;
    int m_pauseMs = 500;
};
