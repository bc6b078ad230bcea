// Restoring a backup set: the whole set comes back, the files it replaces are kept in a safety
// set first, and a set that cannot be restored changes nothing.

#include "exchange/backup.h"
#include "exchange/backupflow.h"
#include "exchange/restore.h"
#include "platform/filedialogs.h"
#include "settings/settings.h"
#include "store/dm.h"

#include "scriptedmessages.h"
#include "tempprogramfolder.h"
#include "writelimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

// 15:30 in Budapest on a summer day, when the zone is two hours ahead of UTC.
const QDateTime kNow(QDate(2024, 7, 15), QTime(13, 30), QTimeZone::utc());
// The stem the safety set of kNow is expected to get: the backup folder plus a name made from the
// local date, hour and minute. It matches only when the zone set in main turns kNow into 15:30.
const QString kSafety = QStringLiteral("DB_MENTES/Visszaállítás_előtt_2024_07_15_1530");
const QString kSet = QStringLiteral("DB_MENTES/Mentés_2024_714");

// What the three files hold: orders to one payee, one payer, a font and the counter.
struct State {
    QString payee;
    int orders;
    QString party;
    QString font;
    // Stored as the settings' UtolsoBizSzam. restoreBringsBackTheWholeSet raises it in memory
    // only, to show that the safety set keeps the value the program holds, not the one on disk.
    int counter;
};
// kOld and kNew differ in every field, including the number of orders, so holds can tell which of
// the two the program has loaded.
const State kOld{QStringLiteral("Régi Kft."), 2, QStringLiteral("Régi Partner"),
                 QStringLiteral("Arial"), 10};
const State kNew{QStringLiteral("Új Bt."), 3, QStringLiteral("Új Partner"),
                 QStringLiteral("Courier New"), 20};

// Writes a State through the program's own table and settings code. It creates and opens both
// tables, then appends s.orders order rows, all with the same payee and with amounts 1000, 1001,
// and so on. It adds one party row of type 1, saves both tables, and last saves the settings.
// kNew, for example, gives three rows with OSSZEG 1000, 1001 and 1002. It returns false at the
// first step that fails and writes nothing after it.
bool writeState(const Paths& paths, const State& s)
{
    TDM dm(paths);
    if (!dm.CreateOrderTable() || !dm.OpenOrderTable() || !dm.CreatePartyTable() ||
        !dm.OpenPartyTable())
        return false;
    MemTable& orders = dm.MTable;
    for (int i = 0; i < s.orders; ++i) {
        if (!orders.append() || !orders.setText(QStringLiteral("Jogos_nev"), s.payee) ||
            !orders.setText(QStringLiteral("OSSZEG"), QString::number(1000 + i)) || !orders.post())
            return false;
    }
    MemTable& parties = dm.Felek_MTable;
    // Exactly one party row is written, which is the count holds demands.
    if (!parties.append() || !parties.setInteger(QStringLiteral("RecTipus"), 1) ||
        !parties.setText(QStringLiteral("Nev"), s.party) || !parties.post() ||
        !dm.SaveOrderTable() || !dm.SavePartyTable())
        return false;
    // A fresh Settings, so every field except the font and the counter keeps its default.
    Settings settings;
    settings.FontName = s.font;
    settings.UtolsoBizSzam = s.counter;
    return SaveSettings(settings, paths.SettingsFile);
}

// The set files of a stem relative to the program folder, or the live files.
QList<QByteArray> setBytes(const TempProgramFolder& folder, const QString& stem)
{
    // Read in the order .DB, .FDB, .INI, the same order as liveBytes: index 0 is orders, 1
    // parties, 2 settings. Comparing the two lists therefore compares file by file.
    QList<QByteArray> bytes;
    for (const char* extension : {".DB", ".FDB", ".INI"})
        bytes.append(folder.readFile(stem + QLatin1String(extension)));
    return bytes;
}
QList<QByteArray> liveBytes(const TempProgramFolder& folder)
{
    return {folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")),
            folder.readFile(QStringLiteral("DB/FELEK.DB")),
            folder.readFile(QStringLiteral("zorbatin.INI"))};
}

QStringList safetySets(const TempProgramFolder& folder)
{
    // Every file of the safety sets counts as one entry, sorted by name, so one set gives three
    // entries and two sets give six.
    return QDir(folder.paths().BackupFolder)
        .entryList({QStringLiteral("Visszaállítás_előtt_*")}, QDir::AllEntries, QDir::Name);
}

// The three files of a state, made once for every test.
QList<QByteArray> stateBytes(const State& s)
{
    // The state is written in a throwaway folder and read back as bytes. An empty list on failure
    // is caught by the size checks in initTestCase.
    const TempProgramFolder scratch;
    return writeState(scratch.paths(), s) ? liveBytes(scratch) : QList<QByteArray>();
}

// A program folder whose set kSet holds the files old and whose live files hold current.
bool prepare(const TempProgramFolder& folder, const QList<QByteArray>& old,
             const QList<QByteArray>& current)
{
    // Entry i of live and of set is the same kind of file, so old.at(i) and current.at(i) must
    // both hold three entries in the liveBytes order.
    const QStringList live{"DB/MEGBIZAS.DB", "DB/FELEK.DB", "zorbatin.INI"};
    const QStringList set{kSet + ".DB", kSet + ".FDB", kSet + ".INI"};
    for (int i = 0; i < 3; ++i) {
        if (!folder.writeFile(set.at(i), old.at(i)) || !folder.writeFile(live.at(i), current.at(i)))
            return false;
    }
    return true;
}

// The program's state over the folder, with the restore command.
struct Run {
    // Members are built in declaration order: settings, dm, messages and files all exist before
    // flow is given them. The settings are loaded and the tables opened only after that.
    explicit Run(const TempProgramFolder& folder)
        : dm(folder.paths()), flow(folder.paths(), settings, dm, messages, files)
    {
        LoadSettings(settings, folder.paths().SettingsFile);
        dm.OpenOrderTable();
        dm.OpenPartyTable();
        // A fixed clock, so the safety set is always named after kNow and a second restore falls
        // in the same minute.
        flow.setClock([] { return kNow; });
    }

    // Chooses the file (empty: cancels the dialog) and answers the question.
    bool restore(const QString& chosen, Messages::Button answer = Messages::Yes)
    {
        // The question is expected only when a file is chosen. A cancelled dialog must not lead to
        // it, and expect matches it by its opening text.
        if (!chosen.isEmpty()) {
            files.answers.append(chosen);
            messages.expect(QStringLiteral("Valóban szeretné a biztonsági mentést"), answer);
        }
        return flow.restore();
    }

    // Compares the row counts first, then the payee of the first order row, the first party's name
    // and the two settings fields. One order row is enough because writeState gives every row the
    // same payee.
    bool holds(const State& s) const
    {
        if (dm.MTable.recordCount() != s.orders || dm.Felek_MTable.recordCount() != 1)
            return false;
        // first() moves the table cursor, which needs a non-const table; holds therefore leaves
        // both tables on their first row.
        MemTable& orders = const_cast<MemTable&>(dm.MTable);
        MemTable& parties = const_cast<MemTable&>(dm.Felek_MTable);
        orders.first();
        parties.first();
        return orders.asText(QStringLiteral("Jogos_nev")) == s.payee &&
               parties.asText(QStringLiteral("Nev")) == s.party && settings.FontName == s.font &&
               settings.UtolsoBizSzam == s.counter;
    }

    // The order of these members is the order they are built in, and flow is last because it is
    // given the four before it.
    Settings settings;
    TDM dm;
    ScriptedMessages messages;
    ScriptedFileDialogs files;
    BackupFlow flow;
};

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void restoreBringsBackTheWholeSet();
    void notRestored_data();
    void notRestored();
    void unusableSetIsRefused_data();
    void unusableSetIsRefused();
    void failedCopyIsReported();
    void noSafetySetNoRestore_data();
    void noSafetySetNoRestore();
    void stoppedRestoreIsSettledAtNextStart_data();
    void stoppedRestoreIsSettledAtNextStart();

private:
    // Uses the kOld and kNew files made once in initTestCase as the set and the live files.
    bool prepare(const TempProgramFolder& folder) const { return ::prepare(folder, m_old, m_new); }

    QList<QByteArray> m_old;
    QList<QByteArray> m_new;
};

void TestRestore::initTestCase()
{
    // If the zone data is absent, kNow would not be 15:30 local time and no safety set name would
    // match kSafety.
    QVERIFY2(kNow.toLocalTime().time() == QTime(15, 30), "the zone's data (tzdata) is missing");
    m_old = stateBytes(kOld);
    m_new = stateBytes(kNew);
    QCOMPARE(m_old.size(), 3);
    QCOMPARE(m_new.size(), 3);
}

void TestRestore::restoreBringsBackTheWholeSet()
{
    TempProgramFolder folder;
    QVERIFY(prepare(folder));
    const QList<QByteArray> set = setBytes(folder, kSet);
    const QList<QByteArray> before = liveBytes(folder);
    Run run(folder);
    QVERIFY(run.holds(kNew));
    // Changed only in memory, while the live INI still says 20. The check on the safety set's INI
    // below expects 23.
    run.settings.UtolsoBizSzam = 23; // numbers handed out since the settings were written

    // Only the set's .DB file is chosen; the .FDB and .INI are found by its stem.
    QVERIFY(run.restore(folder.path(kSet + QStringLiteral(".DB"))));

    QCOMPARE(run.files.asked.size(), 1);
    const ScriptedFileDialogs::Asked& asked = run.files.asked.first();
    QVERIFY(!asked.save);
    QCOMPARE(asked.title, QStringLiteral("Adatvisszaállítás biztonsági mentésből"));
    QCOMPARE(asked.start, folder.paths().BackupFolder);
    QCOMPARE(asked.filter, QStringLiteral("Adatállományok (DB és INI file) (*.DB)"));
    // Two messages: the question and the final notice.
    QCOMPARE(run.messages.shown.size(), 2);
    const ScriptedMessages::Shown& question = run.messages.shown.first();
    QCOMPARE(question.caption, QStringLiteral("FIGYELEM"));
    QCOMPARE(question.text,
             QStringLiteral("FIGYELEM! Ön most a jelenlegi, aktuális adatbázis felülírására "
                            "készül egy biztonsági mentéssel! \rValóban szeretné a biztonsági "
                            "mentést visszaállítani?"));
    QCOMPARE(question.icon, Messages::Icon::Stop);
    QCOMPARE(question.buttons, Messages::Buttons(Messages::Yes) | Messages::No);
    QCOMPARE(question.defaultButton, Messages::No);

    // Orders, parties and settings are the set's, on disk and in the program.
    QCOMPARE(liveBytes(folder), set);
    // The program reloaded tables and settings in memory, not just the files on disk.
    QVERIFY(run.holds(kOld));

    // What was replaced is kept, the settings with the counter as it stood.
    QCOMPARE(safetySets(folder), (QStringList{"Visszaállítás_előtt_2024_07_15_1530.DB",
                                              "Visszaállítás_előtt_2024_07_15_1530.FDB",
                                              "Visszaállítás_előtt_2024_07_15_1530.INI"}));
    const QList<QByteArray> safety = setBytes(folder, kSafety);
    // The two tables of the safety set are byte for byte the live ones before the restore. The INI
    // is checked by content, since it carries the in-memory counter 23.
    QCOMPARE(safety.mid(0, 2), before.mid(0, 2));
    QVERIFY(safety.at(2).contains("UtolsoBizSzam=23"));
    QVERIFY(safety.at(2).contains("FontName=Courier New"));
    const ScriptedMessages::Shown& done = run.messages.shown.last();
    QCOMPARE(done.icon, Messages::Icon::Information);
    // The notice names the safety set by its .DB file, in the platform's separators.
    QVERIFY(done.text.contains(QDir::toNativeSeparators(folder.path(kSafety + ".DB"))));

    // A second restore in the same minute keeps the first safety set as it was.
    QVERIFY(run.restore(folder.path(kSet + QStringLiteral(".DB"))));
    QCOMPARE(setBytes(folder, kSafety), safety);
    QCOMPARE(setBytes(folder, kSafety + QStringLiteral("_2")), set);
    // Six entries: two safety sets of three files each.
    QCOMPARE(safetySets(folder).size(), 6);

    // The first safety set undoes the restore.
    QVERIFY(run.restore(folder.path(kSafety + QStringLiteral(".DB"))));
    // The kNew state comes back with the counter 23 that was saved in the first safety set.
    QVERIFY(run.holds({kNew.payee, kNew.orders, kNew.party, kNew.font, 23}));
}

void TestRestore::notRestored_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the program folder; empty: cancelled
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message"); // the message after the question, if any

    // The refusal expected whenever the chosen file lies in the program's own folders.
    const QString own = QStringLiteral("Az Zorbatin program saját könyvtára nem lehet forrása a "
                                       "visszaállításnak! Ez nem egy biztonsági mentés állomány.");
    // NoButton because a cancelled dialog asks no question.
    QTest::newRow("cancelled") << QString() << int(Messages::NoButton) << QString();
    QTest::newRow("answered no") << kSet + ".DB" << int(Messages::No) << QString();
    QTest::newRow("the live order file") << "DB/MEGBIZAS.DB" << int(Messages::Yes) << own;
    // The same live file spelt in other letter case must be refused too.
    QTest::newRow("the live order file in other case")
        << "db/megbizas.db" << int(Messages::Yes) << own;
    // zorbatin.DB shares its stem with the live zorbatin.INI, so restoring it would copy onto the
    // live settings. It is written below as a copy of the set's order file, so only its place can
    // cause the refusal.
    QTest::newRow("a set onto the settings file") << "zorbatin.DB" << int(Messages::Yes) << own;
}

void TestRestore::notRestored()
{
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(QString, message);

    TempProgramFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.DB"), setBytes(folder, kSet).first()));
    const QList<QByteArray> before = liveBytes(folder);
    Run run(folder);

    QVERIFY(
        !run.restore(chosen.isEmpty() ? QString() : folder.path(chosen), Messages::Button(answer)));
    // No message when cancelled, only the question when the answer is no, and the question plus
    // the error otherwise.
    QCOMPARE(run.messages.shown.size(), chosen.isEmpty() ? 0 : message.isEmpty() ? 1 : 2);
    if (!message.isEmpty()) {
        QCOMPARE(run.messages.shown.last().caption, QStringLiteral("HIBA"));
        QCOMPARE(run.messages.shown.last().text, message);
    }
    QCOMPARE(liveBytes(folder), before);
    // No safety set is made when the restore does not go ahead.
    QCOMPARE(safetySets(folder), QStringList());
    QVERIFY(run.holds(kNew));
}

void TestRestore::unusableSetIsRefused_data()
{
    QTest::addColumn<QString>("extension"); // the file of the set that is spoilt
    QTest::addColumn<QString>("spoilt");    // how

    // Each row spoils one file of kSet in one way; the chosen file is always the .DB.
    QTest::newRow("order file damaged") << ".DB"
                                        << "damaged";
    QTest::newRow("order file cut short") << ".DB"
                                          << "cut";
    QTest::newRow("party file damaged") << ".FDB"
                                        << "damaged";
    QTest::newRow("party file cut short") << ".FDB"
                                          << "cut";
    QTest::newRow("party file missing") << ".FDB"
                                        << "missing";
    QTest::newRow("settings file missing") << ".INI"
                                           << "missing";
    QTest::newRow("settings file a folder") << ".INI"
                                            << "folder";
    QTest::newRow("a party table as the order file") << ".DB"
                                                     << "swapped";
    QTest::newRow("an order table as the party file") << ".FDB"
                                                      << "swapped";
}

void TestRestore::unusableSetIsRefused()
{
    QFETCH(QString, extension);
    QFETCH(QString, spoilt);

    TempProgramFolder folder;
    QVERIFY(prepare(folder));
    const QString file = folder.path(kSet + extension);
    const QByteArray bytes = folder.readFile(kSet + extension);
    // damaged replaces the file with bytes that are not a table; cut drops its last 20 bytes.
    if (spoilt == QLatin1String("damaged"))
        QVERIFY(folder.writeFile(kSet + extension, "TPF0 not a table at all"));
    else if (spoilt == QLatin1String("cut"))
        QVERIFY(folder.writeFile(kSet + extension, bytes.left(bytes.size() - 20)));
    else if (spoilt == QLatin1String("swapped"))
        QVERIFY(folder.writeFile(kSet + extension,
                                 folder.readFile(kSet + (extension == ".DB" ? ".FDB" : ".DB"))));
    else
        QVERIFY(QFile::remove(file));
    if (spoilt == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));
    const QList<QByteArray> before = liveBytes(folder);
    Run run(folder);

    // The .DB file is chosen even when another file is spoilt, so the whole set must be checked
    // before anything is copied.
    QVERIFY(!run.restore(folder.path(kSet + QStringLiteral(".DB"))));
    QCOMPARE(run.messages.shown.size(), 2);
    const ScriptedMessages::Shown& refusal = run.messages.shown.last();
    QCOMPARE(refusal.caption, QStringLiteral("HIBA"));
    QVERIFY(refusal.text.startsWith(
        QStringLiteral("Ez a biztonsági mentés nem állítható vissza, az adatok nem változtak.")));
    // The refusal names the spoilt file itself, not only the chosen one.
    QVERIFY2(refusal.text.contains(QDir::toNativeSeparators(file)), qPrintable(refusal.text));
    QCOMPARE(liveBytes(folder), before);
    // No safety set exists, so the check runs before the safety copies.
    QCOMPARE(safetySets(folder), QStringList());
    QVERIFY(run.holds(kNew));
}

void TestRestore::failedCopyIsReported()
{
    // The set's order file is larger than a file may grow: its copy fails, the other two
    // copies and the safety set (of the smaller live files) are made.
    TempProgramFolder folder;
    // Sixty orders make the set's order file larger than any other file involved.
    const QList<QByteArray> large =
        stateBytes({kOld.payee, 60, kOld.party, kOld.font, kOld.counter});
    QCOMPARE(large.size(), 3);
    QVERIFY(::prepare(folder, large, m_new));
    const QList<QByteArray> set = setBytes(folder, kSet);
    const QList<QByteArray> before = liveBytes(folder);
    // The limit is the largest live file, or the set's party or settings file, plus 1024 bytes.
    // Every copy fits except the set's order file: with a largest file of 5000 bytes, the limit is
    // 6024.
    qsizetype limit = 0;
    for (const QByteArray& b : before + set.mid(1))
        limit = qMax(limit, b.size() + 1024);
    QVERIFY(set.first().size() > limit);
    Run run(folder);

    bool restored = false;
    {
        // The limit holds only inside this block, so the checks after it can read the files.
        // isActive makes sure the row does not pass without a limit.
        const FileSizeLimit sizeLimit(limit);
        QVERIFY(sizeLimit.isActive());
        restored = run.restore(folder.path(kSet + QStringLiteral(".DB")));
    }
    // The restore still reports true when one copy failed after the safety set was made.
    QVERIFY(restored);
    // The question, the copy error and the final notice.
    QCOMPARE(run.messages.shown.size(), 3);
    const ScriptedMessages::Shown& copy = run.messages.shown.at(1);
    QCOMPARE(copy.caption, QStringLiteral("Hiba"));
    QCOMPARE(copy.text, QStringLiteral("Másolási hiba, a forrás nem elérhető vagy a célfile nem "
                                       "írható. A célfile: ") +
                            QDir::toNativeSeparators(folder.paths().OrderFile));
    // What the user now has, and where the data before the restore are.
    const ScriptedMessages::Shown& told = run.messages.shown.last();
    QVERIFY(told.text.startsWith(QStringLiteral("A visszaállítás nem sikerült teljesen")));
    QVERIFY(told.text.contains(QDir::toNativeSeparators(folder.path(kSafety + ".DB"))));
    // The live order file is unchanged; the party and settings files are the set's.
    QCOMPARE(liveBytes(folder), (QList<QByteArray>{before.at(0), set.at(1), set.at(2)}));
    QCOMPARE(setBytes(folder, kSafety).mid(0, 2), before.mid(0, 2));
    // The program works with what is on disk now.
    QCOMPARE(run.dm.MTable.recordCount(), kNew.orders);
    QCOMPARE(run.settings.FontName, kOld.font);
}

void TestRestore::noSafetySetNoRestore_data()
{
    QTest::addColumn<bool>("folderIsFile"); // else: the live order file is too large to copy
    QTest::newRow("backup folder a regular file") << true;
    QTest::newRow("one file of the safety set fails") << false;
}

void TestRestore::noSafetySetNoRestore()
{
    QFETCH(bool, folderIsFile);

    TempProgramFolder folder;
    const QList<QByteArray> large =
        stateBytes({kNew.payee, 60, kNew.party, kNew.font, kNew.counter});
    QCOMPARE(large.size(), 3);
    // In the folder row the live files are plain kNew. In the other row the live order file is the
    // large one, so its safety copy exceeds the limit.
    QVERIFY(::prepare(folder, m_old, folderIsFile ? m_new : large));
    // The set is chosen from elsewhere.
    const QString chosen = folder.path(QStringLiteral("pendrive/Mentés.DB"));
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("pendrive"))));
    // An empty result from copyDataFiles is taken as every file copied.
    QVERIFY(copyDataFiles(backupSetFiles(folder.path(kSet)), backupSetFiles(backupSetStem(chosen)),
                          false)
                .isEmpty());
    qsizetype limit = 0;
    if (folderIsFile) {
        // The backup folder becomes a regular file, so no safety set can be created in it.
        QVERIFY(QDir(folder.paths().BackupFolder).removeRecursively());
        QVERIFY(folder.writeFile(QStringLiteral("DB_MENTES"), "a file, not a folder"));
    } else {
        // The limit admits every file except the large live order file. Only its copy into the
        // safety set fails.
        for (const QByteArray& b : m_old + large.mid(1))
            limit = qMax(limit, b.size() + 1024);
        QVERIFY(large.first().size() > limit);
    }
    const QList<QByteArray> before = liveBytes(folder);
    Run run(folder);

    bool restored = true;
    {
        // 1 << 40 bytes is a limit no file here reaches, so in that row only the blocked folder
        // matters.
        const FileSizeLimit sizeLimit(folderIsFile ? qint64(1) << 40 : limit);
        restored = run.restore(chosen);
    }
    QVERIFY(!restored);
    QCOMPARE(run.messages.shown.size(), 2);
    const ScriptedMessages::Shown& told = run.messages.shown.last();
    QCOMPARE(told.caption, QStringLiteral("HIBA"));
    QVERIFY2(told.text.startsWith(QStringLiteral("A jelenlegi adatokról nem készíthető mentés, "
                                                 "ezért a visszaállítás elmaradt")),
             qPrintable(told.text));
    // The message names the safety set that could not be made.
    QVERIFY(told.text.contains(QDir::toNativeSeparators(folder.path(kSafety + ".DB"))));
    QCOMPARE(liveBytes(folder).mid(0, 2), before.mid(0, 2));
    // No part of a safety set is left behind, even when two of its three copies could be made.
    QCOMPARE(safetySets(folder), QStringList());
    // The program keeps the live data: 60 orders in the size row.
    QCOMPARE(run.dm.MTable.recordCount(), folderIsFile ? kNew.orders : 60);
}

void TestRestore::stoppedRestoreIsSettledAtNextStart_data()
{
    using Outcome = InterruptedRestore::Outcome;
    QTest::addColumn<int>("stopAfter"); // 0: the mark written; 1 to 3: live files replaced
    QTest::addColumn<int>("removed");   // the sets that lost a file meanwhile: 0, 1 chosen, 2 both
    QTest::addColumn<Outcome>("outcome");
    // Steps 0 to 3 each with the chosen set whole, giving Completed, and with the set's .FDB
    // removed, giving Returned.
    for (int step = 0; step <= 3; ++step) {
        QTest::addRow("after step %d, chosen set whole", step) << step << 0 << Outcome::Completed;
        QTest::addRow("after step %d, chosen set broken", step) << step << 1 << Outcome::Returned;
    }
    // Only after step 1 are both sets broken, and then nothing can be settled.
    QTest::newRow("after step 1, both sets broken") << 1 << 2 << Outcome::Failed;
}

// A restore killed between its copies: the next start completes it from the chosen set, or,
// when that set cannot be used any more, returns to the safety set, and says which.
void TestRestore::stoppedRestoreIsSettledAtNextStart()
{
    using Outcome = InterruptedRestore::Outcome;
    QFETCH(int, stopAfter);
    QFETCH(int, removed);
    QFETCH(Outcome, outcome);
    TempProgramFolder folder;
    QVERIFY(prepare(folder));
    const QList<QByteArray> set = setBytes(folder, kSet);
    {
        // The Run and its flow are gone before finishInterruptedRestore runs, as at a new start of
        // the program.
        Run run(folder);
        // The callback stops the restore after step stopAfter, and restore still returns true.
        run.flow.setStopAfter([stopAfter](int step) { return step == stopAfter; });
        QVERIFY(run.restore(folder.path(kSet + QStringLiteral(".DB"))));
    }
    const QString marker = restoreMarkerFile(folder.paths());
    // The mark of the unfinished restore and its pending text must both be there after the stop.
    QVERIFY(QFile::exists(marker));
    QVERIFY(!restorePendingText(folder.paths()).isEmpty());
    const QList<QByteArray> safety = setBytes(folder, kSafety);
    const QList<QByteArray> mixed = liveBytes(folder);
    // Removing the .FDB makes a set unusable; 2 also breaks the safety set.
    if (removed >= 1)
        QVERIFY(QFile::remove(folder.path(kSet + QStringLiteral(".FDB"))));
    if (removed >= 2)
        QVERIFY(QFile::remove(folder.path(kSafety + QStringLiteral(".FDB"))));

    // Called with the paths alone, as the program does at start.
    const InterruptedRestore found = finishInterruptedRestore(folder.paths());
    QCOMPARE(found.outcome, outcome);
    const QString chosenName = QDir::toNativeSeparators(folder.path(kSet + ".DB"));
    const QString safetyName = QDir::toNativeSeparators(folder.path(kSafety + ".DB"));
    // Every outcome names the safety set.
    QVERIFY2(found.text.contains(safetyName), qPrintable(found.text));
    switch (outcome) {
    case Outcome::Completed:
        QCOMPARE(liveBytes(folder), set);
        QVERIFY2(found.text.contains(QStringLiteral("befejezte")) &&
                     found.text.contains(chosenName),
                 qPrintable(found.text));
        break;
    case Outcome::Returned:
        QCOMPARE(liveBytes(folder), safety);
        QVERIFY2(found.text.contains(QStringLiteral("visszahozta a visszaállítás előtti adatokat")),
                 qPrintable(found.text));
        break;
    // Failed: the live files stay as the stop left them, and the mark stays.
    default:
        QCOMPARE(liveBytes(folder), mixed);
        QVERIFY(QFile::exists(marker));
        return;
    }
    // After Completed or Returned the mark and its text are gone, and a further call finds nothing
    // to do.
    QVERIFY(!QFile::exists(marker));
    QVERIFY(restorePendingText(folder.paths()).isEmpty());
    QCOMPARE(finishInterruptedRestore(folder.paths()).outcome, Outcome::None);
}

int main(int argc, char** argv)
{
    // The safety set is named after the local time; summer time puts it two hours after UTC.
    qputenv("TZ", "Europe/Budapest");
    // tzset makes the C library read the TZ just set.
    tzset();
    QCoreApplication app(argc, argv);
    TestRestore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_restore.moc"
