// zorbatin-cli settings INI [--save]: the settings as the program sees them.

#include "cli.h"

#include "settings/settings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <type_traits>
#include <variant>

namespace {

const char kUsage[] = "settings INI [--save]";

QByteArray jsonString(const QString& text)
{
    // QJsonObject would sort the keys; only the escaping is borrowed.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // A one-string compact array is ["..."]; cutting the first and last byte leaves the quoted,
    // escaped string. For example, a"b becomes ["a\"b"], then "a\"b".
    return array.mid(1, array.size() - 2);
}

QByteArray jsonValue(const Settings& settings, const SettingsKey& key)
{
    // key.member is a variant of member pointers; for each alternative, T is the member's type
    // with const and reference removed.
    return std::visit(
        [&](auto member) -> QByteArray {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            const T& value = settings.*member;
            if constexpr (std::is_same_v<T, QString>)
                return jsonString(value);
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "true" : "false";
            else
                return QByteArray::number(int(value));
        },
        key.member);
}

// {"PrinterSetting": {...}, "Main": {...}}, keys in the order the program writes them.
QByteArray settingsJson(const Settings& settings)
{
    QByteArray out = "{";
    const char* openSection = nullptr;
    bool firstKey = true;
    for (const SettingsKey& key : settingsKeys()) {
        // A section opens whenever the name changes, so settingsKeys must keep each section's keys
        // together or that section appears twice.
        if (!openSection || qstrcmp(openSection, key.section) != 0) {
            if (openSection)
                out += "}, ";
            out += jsonString(QLatin1String(key.section)) + ": {";
            openSection = key.section;
            firstKey = true;
        }
        if (!firstKey)
            out += ", ";
        out += jsonString(QLatin1String(key.key)) + ": " + jsonValue(settings, key);
        firstKey = false;
    }
    // With no keys at all, the output is "{}\n".
    if (openSection)
        out += "}";
    return out + "}\n";
}

int settingsCommand(const QStringList& args)
{
    QString file;
    bool save = false;
    for (const QString& arg : args) {
        // A repeated --save, a second file, an empty word or any other option is a usage error.
        if (arg == QLatin1String("--save") && !save)
            save = true;
        else if (file.isEmpty() && !arg.isEmpty() && !arg.startsWith(QLatin1String("--")))
            file = arg;
        else
            return cliUsage(kUsage);
    }
    if (file.isEmpty())
        return cliUsage(kUsage);

    Settings settings;
    QString error;
    if (!LoadSettings(settings, file, &error))
        return cliFail(error);
    // Printing comes before saving, so the loaded values are shown even if the save then fails;
    // --save writes back exactly what was loaded.
    cliPrint(settingsJson(settings));
    if (save) {
        if (!SaveSettings(settings, file, &error))
            return cliFail(error);
    }
    return 0;
}

const CliRegistration registration({"settings", kUsage, &settingsCommand});
const CliChangesFile changes("settings", [](const QStringList& args) {
    // Only --save takes the lock; the file is the last word that does not start with "--".
    return args.contains(QLatin1String("--save")) ? cliFileArgument(args) : QString();
});

} // namespace
