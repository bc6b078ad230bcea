/*
 * Takes the previous version's data over into the current tables. Payers, beneficiaries and
 * remittance texts move from legacy settings sections into the party table, and old orders move
 * from the old order table into the order table. run executes the ordered list that steps builds:
 * backups are made and verified, a marker file records the writing phase, the tables are filled
 * and saved, and a tidying mark comes before the old sources are erased. A failure between the two
 * marks undoes the tables. recover reads the marker at the next start and either undoes the
 * writing phase or finishes tidying.
 */
#include "legacy/v3takeover.h"

#include "platform/safefile.h"
#include "platform/systemreason.h"
#include "settings/inifile.h"
#include "store/dm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <limits>
#include <optional>

namespace {

const QString kCaption = QStringLiteral("Adatok konvertálása");

// Phases named in the marker file.
const QString kWriting = QStringLiteral("writing");
const QString kTidying = QStringLiteral("tidying");

// Gives the names written as the marker's second line, which recover matches back. Everything
// falls through to the shared return.
const char* choiceName(V3TakeOver::Choice choice)
{
    switch (choice) {
    case V3TakeOver::Choice::Nothing:
        return "nothing";
    case V3TakeOver::Choice::PartiesOnly:
        return "parties";
    case V3TakeOver::Choice::Everything:
        break;
    }
    return "everything";
}

// Sets the message only when a target was given, and always returns false, so callers can write
// return fail(...).
bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The whole file; nullopt with the system's reason when it cannot be read.
std::optional<QByteArray> readWhole(const QString& path, QString* reason)
{
    // reason must point somewhere, because both failure branches write to it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = fileErrorReason(file);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // A read that raised an error returns nullopt rather than the bytes read so far.
    if (file.error() != QFileDevice::NoError) {
        *reason = fileErrorReason(file);
        return std::nullopt;
    }
    return bytes;
}

// Every key and value of the legacy sections, to see that a copy holds them all.
QStringList legacyContent(const IniFile& ini)
{
    // Key names are lowered, so copies that differ only in key case compare equal. The list is
    // compared as a whole, so the order ini.keys returns matters too.
    QStringList lines;
    for (const char* section : kV3Sections) {
        const QString name = QString::fromLatin1(section);
        for (const QString& key : ini.keys(name))
            lines << name + QLatin1Char('/') + key.toLower() + QLatin1Char('=') +
                         ini.value(name, key).value_or(QString());
    }
    return lines;
}

// The number a key begins with; 0 when it begins with no digit.
int leadingNumber(const QString& key)
{
    // Example: "12Nev" gives 12 and "Nev" gives 0.
    qint64 n = 0;
    for (QChar c : key) {
        // isDigit also accepts digits of other scripts, so the scan stops at anything beyond ASCII
        // as well.
        if (!c.isDigit() || c.unicode() > 0x7f)
            break;
        // A number no real file holds is only a bar's length: hold it within range.
        n = qMin<qint64>(n * 10 + c.digitValue(), std::numeric_limits<int>::max() / 4);
    }
    return int(n);
}

// The party records the base-data conversion makes: each section's numbered keys from 1 up to
// the first one missing, as convertBaseData reads them.
int partyRecordCount(const IniFile& ini)
{
    // Example: Atutalok keys 1Nev, 2Nev and 4Nev count 2, because the scan stops at the missing
    // 3Nev. The Kozlemenyek keys are bare numbers, since their suffix is empty.
    int count = 0;
    for (const auto& [section, suffix] :
         {std::pair{"Atutalok", "Nev"}, std::pair{"Jogosultak", "Nev"},
          std::pair{"Kozlemenyek", ""}}) {
        for (int n = 1;
             ini.contains(QString::fromLatin1(section), QString::number(n) + QLatin1String(suffix));
             ++n)
            ++count;
    }
    return count;
}

int lastKeyNumber(const IniFile& ini, const char* section)
{
    // Takes the leading number of the last key ini.keys lists, whatever that key's suffix. An
    // empty or absent section gives 0.
    const QStringList keys = ini.keys(QString::fromLatin1(section));
    return keys.isEmpty() ? 0 : leadingNumber(keys.last());
}

// The party record of one converted row: appended and posted.
bool appendParty(MemTable& table, int recTipus,
                 std::initializer_list<std::pair<const char*, QString>> texts)
{
    // Returns false on the first append, setValue or post that fails. The caller then reports the
    // table's errorString.
    if (!table.append() || !table.setValue(QStringLiteral("RecTipus"), recTipus))
        return false;
    for (const auto& [field, value] : texts) {
        if (!table.setValue(QString::fromLatin1(field), value))
            return false;
    }
    return table.post();
}

} // namespace

// Gives the progress maximum for the base data: the last payer number plus the last beneficiary
// number plus 2, with remittances not counted. Example: last keys 5Nev and 3Nev give 10.
// ProgressWindow holds the bar at this maximum if more rows are stepped.
int v3BaseDataMaximum(const IniFile& ini)
{
    return lastKeyNumber(ini, "Atutalok") + lastKeyNumber(ini, "Jogosultak") + 2;
}

std::pair<QString, QString> splitV3Remittance(const QString& value)
{
    // Splits at the first '|' into the text before it and at most 27 characters after it. Example:
    // "Rent|March" gives "Rent" and "March". With no bar, the whole value comes back with an empty
    // second part.
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {value, QString(QLatin1String(""))};
    return {value.left(bar), value.mid(bar + 1, 27)};
}

V3TakeOver::V3TakeOver(const Paths& paths, TDM& dm, V3Progress* progress)
    : m_paths(paths), m_dm(dm), m_progress(progress)
{
}

QString V3TakeOver::unreadableText()
{
    return QStringLiteral("A régi (3-as verziójú) megbízás-állomány (MEGBIZAS.ADT) nem olvasható, "
                          "ezért a régi megbízások átvétele most nem lehetséges. Az állomány "
                          "változatlanul megmarad.");
}

QString V3TakeOver::markerFile(const Paths& paths)
{
    return paths.dataFolder() + QStringLiteral("/V3ATVETEL.JEL");
}

QString V3TakeOver::pendingText(const Paths& paths)
{
    // Returns empty when no marker exists. The message uses %1 twice, and both places take the
    // program folder.
    const QString marker = markerFile(paths);
    if (!QFileInfo::exists(marker))
        return {};
    return QStringLiteral("A régi (3-as verziójú) adatok átvétele félbemaradt a(z) %1 "
                          "könyvtárban (jelzőállomány: %2). Amíg be nem fejeződik vagy vissza "
                          "nem vonódik, a program adatai nem módosíthatók, mert az új adatok "
                          "összekeverednének a félbemaradt átvétellel. Semmi sem változott.\r"
                          "Az átvétel rendezéséhez indítsa el a Zorbatin programot ebből a "
                          "könyvtárból, vagy adja ki a zorbatin-cli convert-v3 %1 parancsot.")
        .arg(native(paths.ProgramFolder), native(marker));
}

QString V3TakeOver::settingsCopy() const
{
    return m_paths.BackupFolder + QLatin1Char('/') + kV3SettingsCopy;
}

QString V3TakeOver::ordersCopy() const
{
    return m_paths.BackupFolder + QLatin1Char('/') + kV3OrdersCopy;
}

bool V3TakeOver::isDue() const
{
    // The take-over is due only when both new tables are open and empty and the old order file is
    // present. Once it has filled either table or deleted the old file, this check no longer
    // offers it.
    return m_dm.MTable.isOpen() && m_dm.Felek_MTable.isOpen() && m_dm.MTable.totalRowCount() == 0 &&
           m_dm.Felek_MTable.totalRowCount() == 0 && QFileInfo::exists(m_paths.V3OrderFile);
}

// Example for PartiesOnly: backUpSettings, backUpOldOrders, markWriting, convertBaseData,
// markTidying, eraseLegacySections, deleteOldOrderFile, removeMarker. Nothing gets no writing
// mark, so its tables are never undone; only Everything adds convertOrders. Each lambda captures
// this, so the list must not outlive the object.
std::vector<V3TakeOver::Step> V3TakeOver::steps(Choice choice)
{
    const bool baseData = choice != Choice::Nothing;
    std::vector<Step> list;
    if (baseData)
        list.push_back({"backUpSettings", [this](QString* e) { return backUpSettings(e); }});
    list.push_back({"backUpOldOrders", [this](QString* e) { return backUpOldOrders(e); }});
    if (baseData) {
        list.push_back({"markWriting",
                        [this, choice](QString* e) { return writeMarker(kWriting, choice, e); }});
        list.push_back({"convertBaseData", [this](QString* e) { return convertBaseData(e); }});
    }
    if (choice == Choice::Everything)
        list.push_back({"convertOrders", [this](QString* e) { return convertOrders(e); }});
    list.push_back(
        {"markTidying", [this, choice](QString* e) { return writeMarker(kTidying, choice, e); }});
    if (baseData)
        list.push_back(
            {"eraseLegacySections", [this](QString* e) { return eraseLegacySections(e); }});
    list.push_back({"deleteOldOrderFile", [this](QString* e) { return deleteOldOrderFile(e); }});
    list.push_back({"removeMarker", [this](QString* e) { return removeMarker(e); }});
    return list;
}

bool V3TakeOver::run(Choice choice, QString* errorText)
{
    // These are reset so that a repeated run counts and undoes only its own saves.
    m_counts = {};
    m_savedOrders = m_savedParties = false;
    // Between the two marks the tables hold part of the old data: a failure there undoes it.
    bool writing = false;
    // Steps run in order and the first failure ends the run. Backup and tidying failures fall
    // outside the two marks, so they return their message without undoing anything.
    for (const Step& step : steps(choice)) {
        QString error;
        if (step.run(&error)) {
            // Steps are told apart by name, so the names here must match those given in steps.
            const QLatin1String name(step.name);
            if (name == QLatin1String("markWriting"))
                writing = true;
            else if (name == QLatin1String("markTidying"))
                writing = false;
            continue;
        }
        if (writing) {
            QString undoError;
            // undo is told which tables were actually saved, so a table whose save never happened
            // is only emptied in memory.
            if (undo(m_savedOrders, m_savedParties, &undoError)) {
                error += QStringLiteral("\rA régi adatok változatlanul megmaradtak; átvételüket "
                                        "a program a következő indításkor újra felajánlja.");
            } else {
                error += QStringLiteral("\r") + undoError +
                         QStringLiteral("\rA félbemaradt átvételt a program a következő "
                                        "indításkor visszavonja.");
            }
        }
        return fail(errorText, error);
    }
    return true;
}

bool V3TakeOver::recover(QString* errorText)
{
    const QString marker = markerFile(m_paths);
    if (!QFileInfo::exists(marker))
        return true;
    QString reason;
    const std::optional<QByteArray> bytes = readWhole(marker, &reason);
    const QStringList words =
        bytes ? QString::fromLatin1(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
              : QStringList();
    // Stays Everything unless the second line names another known choice. An unrecognised name
    // clears known.
    Choice choice = Choice::Everything;
    // The phase, the choice and, from this version on, the rows the writing phase puts in.
    bool known = words.size() == 2 || words.size() == 4;
    int partyRows = 0;
    int orderRows = 0;
    // Example: the lines "writing", "parties", "parties=7" and "orders=0" give partyRows 7 and
    // orderRows 0. A third line that does not start with "parties=" makes the marker unknown.
    if (words.size() == 4) {
        bool partiesOk = false;
        bool ordersOk = false;
        partyRows = words[2].trimmed().section(QLatin1Char('='), 1).toInt(&partiesOk);
        orderRows = words[3].trimmed().section(QLatin1Char('='), 1).toInt(&ordersOk);
        known = partiesOk && ordersOk && words[2].startsWith(QLatin1String("parties=")) &&
                words[3].startsWith(QLatin1String("orders="));
    }
    if (known) {
        const QString name = words[1].trimmed();
        if (name == QLatin1String(choiceName(Choice::Nothing)))
            choice = Choice::Nothing;
        else if (name == QLatin1String(choiceName(Choice::PartiesOnly)))
            choice = Choice::PartiesOnly;
        else
            known = name == QLatin1String(choiceName(Choice::Everything));
    }
    // An unreadable or malformed marker leaves phase empty. It then falls through to the final
    // failure, touching neither tables nor files.
    const QString phase = known ? words[0].trimmed() : QString();
    if (phase == kWriting) {
        // Only what the take-over wrote is undone: each table holds none of its rows (the save
        // did not happen) or all of them. Anything else was added by someone else.
        const int parties = m_dm.Felek_MTable.totalRowCount();
        const int orders = m_dm.MTable.totalRowCount();
        // Example: with partyRows 7, a party table of 0 or 7 rows is undone, while one of 8 rows
        // is refused.
        if ((parties != 0 && parties != partyRows) || (orders != 0 && orders != orderRows))
            return fail(errorText,
                        QStringLiteral("A régi adatok átvétele félbemaradt, de a táblák olyan "
                                       "sorokat is tartalmaznak, amelyeket nem az átvétel írt "
                                       "(MEGBIZAS.DB: %1 sor, az átvétel %2 sort ír; FELEK.DB: "
                                       "%3 sor, az átvétel %4 sort ír). Ezért a program nem "
                                       "vonja vissza az átvételt, és a táblákhoz nem nyúlt.\r"
                                       "Ha a táblák tartalma így megfelelő, törölje a "
                                       "jelzőállományt (%5), és indítsa újra a programot.")
                            .arg(orders)
                            .arg(orderRows)
                            .arg(parties)
                            .arg(partyRows)
                            .arg(native(marker)));
        // Both tables count as saved, so each emptied table is also written back empty to its
        // file.
        return undo(true, true, errorText);
    }
    if (phase == kTidying) {
        // Repeats the remaining tidying steps in order. Each step treats work already done as
        // success, so a repeat after a partial tidy completes.
        return (choice == Choice::Nothing || eraseLegacySections(errorText)) &&
               deleteOldOrderFile(errorText) && removeMarker(errorText);
    }
    return fail(errorText,
                QStringLiteral("A régi adatok félbemaradt átvételének jelzőállománya (%1) nem "
                               "értelmezhető, ezért a program nem nyúlt hozzá.")
                    .arg(native(marker)));
}

bool V3TakeOver::undoPending() const
{
    QString reason;
    const std::optional<QByteArray> bytes = readWhole(markerFile(m_paths), &reason);
    // True whenever the first line is the writing phase, whatever the other lines hold. A failed
    // undo leaves the marker in place, so this stays true until an undo succeeds.
    return bytes &&
           QString::fromLatin1(*bytes).section(QLatin1Char('\n'), 0, 0).trimmed() == kWriting;
}

bool V3TakeOver::backUpSettings(QString* errorText)
{
    const QString copy = settingsCopy();
    auto failed = [&](const QString& reason) {
        return fail(errorText, QStringLiteral("A régi beállítások biztonsági másolata (%1) nem "
                                              "készíthető el: %2\rA régi adatok átvétele most "
                                              "nem lehetséges; az adatok változatlanul "
                                              "megmaradtak.")
                                   .arg(native(copy), reason));
    };
    // The live file must load, because its legacy keys are what the copy is checked against.
    IniFile live;
    QString reason;
    if (!live.load(m_paths.SettingsFile, &reason))
        return failed(reason);
    // An existing copy is never rewritten. Whether made now or earlier, it is reloaded and
    // compared below.
    if (!QFileInfo::exists(copy)) {
        QDir().mkpath(m_paths.BackupFolder);
        const std::optional<QByteArray> bytes = readWhole(m_paths.SettingsFile, &reason);
        // A settings file that does not exist yields an empty copy, while one that exists but
        // cannot be read fails.
        if (!bytes && QFileInfo::exists(m_paths.SettingsFile))
            return failed(reason);
        if (!writeFileSafely(copy, bytes.value_or(QByteArray()), &reason))
            return failed(reason);
    }
    // A copy made earlier counts only when it holds every legacy key that is about to go.
    IniFile saved;
    if (!saved.load(copy, &reason))
        return failed(reason);
    if (legacyContent(saved) != legacyContent(live))
        return failed(
            QStringLiteral("a már meglévő másolat nem a mostani régi adatokat tartalmazza"));
    return true;
}

bool V3TakeOver::backUpOldOrders(QString* errorText)
{
    const QString copy = ordersCopy();
    auto failed = [&](const QString& reason) {
        return fail(errorText, QStringLiteral("A régi megbízások biztonsági másolata (%1) nem "
                                              "készíthető el: %2\rA régi adatok átvétele most "
                                              "nem lehetséges; az adatok változatlanul "
                                              "megmaradtak.")
                                   .arg(native(copy), reason));
    };
    QString reason;
    // The old order file must be readable, since its bytes are both what is copied and what the
    // copy is compared with.
    const std::optional<QByteArray> bytes = readWhole(m_paths.V3OrderFile, &reason);
    if (!bytes)
        return failed(reason);
    // An existing copy is kept as it is and only compared byte by byte.
    if (!QFileInfo::exists(copy)) {
        QDir().mkpath(m_paths.BackupFolder);
        if (!writeFileSafely(copy, *bytes, &reason))
            return failed(reason);
    }
    // Read back: the old file goes only when a copy with the same bytes is on disk.
    const std::optional<QByteArray> saved = readWhole(copy, &reason);
    if (!saved)
        return failed(reason);
    if (*saved != *bytes)
        return failed(QStringLiteral("a másolat nem egyezik a régi állománnyal"));
    return true;
}

bool V3TakeOver::writeMarker(const QString& phase, Choice choice, QString* errorText)
{
    if (phase == kWriting) {
        // Counted before anything is written, so that a kill at any point leaves the numbers.
        IniFile ini;
        ini.load(m_paths.SettingsFile);
        m_partyRows = choice == Choice::Nothing ? 0 : partyRecordCount(ini);
        m_orderRows = choice == Choice::Everything && m_dm.MTable_V3.isOpen()
                          ? m_dm.MTable_V3.recordCount()
                          : 0;
    }
    // Example: writing, Everything, 12 party rows and 40 orders give
    // "writing\neverything\nparties=12\norders=40\n". The tidying mark writes the counts last set
    // by a writing mark on this object.
    const QByteArray text = phase.toLatin1() + '\n' + choiceName(choice) +
                            "\nparties=" + QByteArray::number(m_partyRows) +
                            "\norders=" + QByteArray::number(m_orderRows) + '\n';
    QString reason;
    if (writeFileSafely(markerFile(m_paths), text, &reason))
        return true;
    return fail(errorText, QStringLiteral("A régi adatok átvétele nem kezdhető meg, mert a "
                                          "jelzőállomány (%1) nem írható: %2")
                               .arg(native(markerFile(m_paths)), reason));
}

// Appends rows to the party table in memory with record type 1 for payers, 2 for beneficiaries and
// 3 for remittances, then saves once. A failure before the save leaves m_savedParties false, so
// undo only empties the table in memory.
bool V3TakeOver::convertBaseData(QString* errorText)
{
    IniFile ini;
    QString reason;
    if (!ini.load(m_paths.SettingsFile, &reason))
        return fail(errorText, reason);

    V3Progress* progress = m_progress;
    const int maximum = v3BaseDataMaximum(ini);
    int position = 0;
    if (progress)
        progress->start(kCaption,
                        QStringLiteral("Most a régi törzsadadtok kerülnek át az új rendszerbe..."),
                        maximum);
    // The guard hides the progress window on every return, failures included.
    const auto hide = qScopeGuard([progress] {
        if (progress)
            progress->finish();
    });
    auto step = [&] {
        if (progress)
            progress->setPosition(++position);
    };

    MemTable& parties = m_dm.Felek_MTable;
    auto value = [&ini](const char* section, const QString& key) {
        return ini.value(QString::fromLatin1(section), key).value_or(QString(QLatin1String("")));
    };
    auto stored = [&]() { return fail(errorText, parties.errorString()); };
    // Numbering starts at 1 and stops at the first gap, as in partyRecordCount, so the writing
    // mark's party count equals the rows appended here.
    for (int n = 1;; ++n) {
        const QString k = QString::number(n);
        if (!ini.contains(QStringLiteral("Atutalok"), k + QStringLiteral("Nev")))
            break;
        step();
        if (!appendParty(parties, 1,
                         {{"Nev", value("Atutalok", k + QStringLiteral("Nev"))},
                          {"Bankja", value("Atutalok", k + QStringLiteral("Bank"))},
                          {"SzlaSzam", value("Atutalok", k + QStringLiteral("Szlsz"))},
                          {"Adoszam", value("Atutalok", k + QStringLiteral("Adosz"))},
                          {"SzemSzam", QString(QLatin1String(""))}}))
            return stored();
        ++m_counts.payers;
    }
    for (int n = 1;; ++n) {
        const QString k = QString::number(n);
        if (!ini.contains(QStringLiteral("Jogosultak"), k + QStringLiteral("Nev")))
            break;
        step();
        if (!appendParty(parties, 2,
                         {{"Nev", value("Jogosultak", k + QStringLiteral("Nev"))},
                          {"SzlaSzam", value("Jogosultak", k + QStringLiteral("Szlsz"))}}))
            return stored();
        ++m_counts.beneficiaries;
    }
    for (int n = 1;; ++n) {
        const QString k = QString::number(n);
        if (!ini.contains(QStringLiteral("Kozlemenyek"), k))
            break;
        step();
        const auto [first, second] = splitV3Remittance(value("Kozlemenyek", k));
        if (!appendParty(parties, 3, {{"Nev", first}, {"Bankja", second}}))
            return stored();
        ++m_counts.remittances;
    }
    // Old data that none of the rules above reads is not taken for no data: erasing it
    // afterwards would leave the user with nothing.
    if (m_counts.payers + m_counts.beneficiaries + m_counts.remittances == 0 &&
        !legacyContent(ini).isEmpty())
        return fail(errorText,
                    QStringLiteral("A beállítás-állomány régi törzsadat-részeiben (Atutalok, "
                                   "Jogosultak, Kozlemenyek) van adat, de egyetlen átvehető "
                                   "tétel sincs köztük (az első tételnek 1-es sorszámmal kell "
                                   "kezdődnie), ezért a program semmit sem vett át."));
    // Fills the bar before saving, since the maximum from v3BaseDataMaximum need not equal the
    // number of rows stepped.
    if (progress) {
        progress->setPosition(maximum);
        progress->pause(m_pauseMs);
    }
    if (!m_dm.SavePartyTable())
        return fail(errorText,
                    QStringLiteral("A FELEK.DB állomány nem menthető: %1").arg(m_dm.errorString()));
    m_savedParties = true;
    return true;
}

bool V3TakeOver::convertOrders(QString* errorText)
{
    // Copies each old record in the order that first and next give, appending one row per record.
    // The order table is saved once, after the last row.
    MemTable& old = m_dm.MTable_V3;
    MemTable& orders = m_dm.MTable;
    if (!old.isOpen())
        return fail(errorText, old.errorString());
    const int count = old.recordCount();
    V3Progress* progress = m_progress;
    if (progress)
        progress->start(kCaption,
                        QStringLiteral("Most a régi megbízások kerülnek át az új rendszerbe..."),
                        count);
    const auto hide = qScopeGuard([progress] {
        if (progress)
            progress->finish();
    });

    enum Kind { Text, Flag, Number, Moment };
    // Text fields are copied as text. Flag, Number and Moment fields become bool, int and
    // date-time, or are left null when the old field is null or missing.
    static const std::pair<const char*, Kind> copied[] = {
        {"MegbizKelt", Text},  {"Atut_Bankja", Text}, {"Atut_Nev", Text},
        {"Atut_SzlaSz", Text}, {"Jogos_nev", Text},   {"Jogos_SzlaSz", Text},
        {"OSSZEG", Text},      {"ErtekNap", Text},    {"BizonylatSz", Text},
        {"Kozlemeny", Text},   {"Kozl2", Text},       {"KozlHIVSZ", Flag},
        {"NyomtPld", Number},  {"AtutTipus", Number}, {"NyomtUtolso", Moment},
    };
    static const char* const emptyTexts[] = {"Atut_SzemSzam", "FizRendszer", "AtutOrszK",
                                             "JogosOrszK", "JogcKod"};
    // A field the old file lacks stays empty: text empty, anything else null.
    struct Source {
        QString name;
        Kind kind;
        int index;
    };
    std::vector<Source> sources;
    // fieldIndex is looked up once per field; a negative index marks a field the old file lacks.
    for (const auto& [name, kind] : copied) {
        const QString field = QString::fromLatin1(name);
        sources.push_back({field, kind, old.fieldIndex(field)});
    }

    old.first();
    for (int row = 0; row < count; ++row, old.next()) {
        if (progress)
            progress->setPosition(row + 1);
        if (!orders.append())
            return fail(errorText, orders.errorString());
        bool ok = true;
        for (const Source& s : sources) {
            QVariant v;
            if (s.kind == Text)
                v = s.index < 0 ? QString(QLatin1String("")) : old.asText(s.name);
            else if (s.index >= 0 && !old.isNull(s.name))
                v = s.kind == Flag     ? QVariant(old.asBoolean(s.name))
                    : s.kind == Number ? QVariant(int(old.asInteger(s.name)))
                                       : QVariant(old.asDateTime(s.name));
            ok = ok && orders.setValue(s.name, v);
        }
        // Fields the old version lacked get empty text. Every converted order also gets VIBER
        // false and BankbaLeadva true.
        for (const char* name : emptyTexts)
            ok = ok && orders.setValue(QString::fromLatin1(name), QString(QLatin1String("")));
        ok = ok && orders.setValue(QStringLiteral("VIBER"), false) &&
             orders.setValue(QStringLiteral("BankbaLeadva"), true) && orders.post();
        // The error text is taken before the half-set row is cancelled, so only fully posted rows
        // stay in the table.
        if (!ok) {
            const QString error = orders.errorString();
            orders.cancel();
            return fail(errorText, error);
        }
        ++m_counts.orders;
    }
    if (!m_dm.SaveOrderTable())
        return fail(
            errorText,
            QStringLiteral("A MEGBIZAS.DB állomány nem menthető: %1").arg(m_dm.errorString()));
    m_savedOrders = true;
    if (progress) {
        progress->setPosition(count);
        progress->pause(m_pauseMs);
    }
    return true;
}

// Erases the three legacy sections only when the backup copy holds exactly their keys and values.
// With no legacy content, the copy is not needed.
bool V3TakeOver::eraseLegacySections(QString* errorText)
{
    auto failed = [&](const QString& reason) {
        return fail(errorText,
                    QStringLiteral("A régi törzsadatok (Atutalok, Jogosultak, Kozlemenyek) nem "
                                   "törölhetők a beállítás-állományból: %1\rAz átvett adatok "
                                   "megmaradtak; a törlést a program a következő indításkor "
                                   "újra megkísérli.")
                        .arg(reason));
    };
    IniFile ini;
    QString reason;
    if (!ini.load(m_paths.SettingsFile, &reason))
        return failed(reason);
    // Only what the backup copy holds is erased.
    const QStringList content = legacyContent(ini);
    IniFile saved;
    if (!content.isEmpty() &&
        (!saved.load(settingsCopy(), &reason) || legacyContent(saved) != content))
        return failed(QStringLiteral("a biztonsági másolat (%1) nem tartalmazza őket")
                          .arg(native(settingsCopy())));
    bool removed = false;
    for (const char* section : kV3Sections)
        removed = ini.removeSection(QString::fromLatin1(section)) || removed;
    if (removed && !ini.save(m_paths.SettingsFile, &reason))
        return failed(reason);
    return true;
}

// An absent old file counts as done, so a repeat after recovery succeeds. Otherwise it is deleted
// only when the backup copy has identical bytes.
bool V3TakeOver::deleteOldOrderFile(QString* errorText)
{
    if (!QFileInfo::exists(m_paths.V3OrderFile))
        return true;
    auto failed = [&](const QString& reason) {
        return fail(errorText, QStringLiteral("A régi megbízás-állomány (MEGBIZAS.ADT) nem "
                                              "törölhető: %1\rA törlést a program a következő "
                                              "indításkor újra megkísérli.")
                                   .arg(reason));
    };
    QString reason;
    const std::optional<QByteArray> bytes = readWhole(m_paths.V3OrderFile, &reason);
    const std::optional<QByteArray> saved = readWhole(ordersCopy(), &reason);
    if (!bytes || !saved || *bytes != *saved)
        return failed(
            QStringLiteral("nincs róla egyező biztonsági másolat (%1)").arg(native(ordersCopy())));
    QFile file(m_paths.V3OrderFile);
    if (!file.remove())
        return failed(fileErrorReason(file));
    return true;
}

bool V3TakeOver::removeMarker(QString* errorText)
{
    QFile marker(markerFile(m_paths));
    // A marker that does not exist counts as removed.
    if (!marker.exists() || marker.remove())
        return true;
    return fail(errorText, QStringLiteral("A jelzőállomány (%1) nem törölhető: %2")
                               .arg(native(marker.fileName()), fileErrorReason(marker)));
}

// Empties the order table and then the party table, resetting their auto-increment and saving
// those that had been saved before. The first failing table stops the undo. The marker is then
// left in place, so undoPending stays true.
bool V3TakeOver::undo(bool savedOrders, bool savedParties, QString* errorText)
{
    // Counts are cleared because the undone rows are no longer in the tables.
    m_counts = {};
    struct Table {
        MemTable& table;
        bool saved;
        bool (TDM::*save)();
        const char* file;
    };
    const Table tables[] = {{m_dm.MTable, savedOrders, &TDM::SaveOrderTable, "MEGBIZAS.DB"},
                            {m_dm.Felek_MTable, savedParties, &TDM::SavePartyTable, "FELEK.DB"}};
    for (const Table& t : tables) {
        // Both were empty when the take-over began; a table whose save failed still has its
        // empty file.
        QString reason;
        if (!t.table.emptyTable())
            reason = t.table.errorString();
        t.table.resetAutoInc();
        if (reason.isEmpty() && t.saved && !(m_dm.*t.save)())
            reason = m_dm.errorString();
        if (!reason.isEmpty())
            return fail(errorText,
                        QStringLiteral("A félbemaradt átvétel nem vonható vissza, mert a(z) %1 "
                                       "állomány nem menthető: %2")
                            .arg(QLatin1String(t.file), reason));
    }
    return removeMarker(errorText);
}
