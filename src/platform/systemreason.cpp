/*
 * Maps system error reasons to Hungarian texts through one table keyed by errno value.
 * systemReasonText looks up a number directly and falls back to Qt's text for it.
 * hungarianSystemReason finds a table entry's system text inside a message and replaces it.
 * fileErrorReason applies that to a file device's error string.
 */
#include "platform/systemreason.h"

#include <QFileDevice>

#include <cerrno>
#include <iterator>

namespace {

struct Reason {
    int errnoValue;
    const char* text;
};

// EPERM and EACCES share a text: the user sees one cause, not the system's distinction.
const Reason reasons[] = {
    {ENOSPC, "Nincs több hely az eszközön."},
    {EROFS, "Az állományrendszer csak olvasható."},
    {EACCES, "Nincs jogosultság."},
    {EPERM, "Nincs jogosultság."},
    {ENOENT, "Nincs ilyen állomány vagy könyvtár."},
    {ENOTDIR, "Nem könyvtár."},
    {EISDIR, "Ez egy könyvtár."},
    {EFBIG, "A fájl túl nagy."},
#ifdef EDQUOT
    {EDQUOT, "Elfogyott a lemezkvóta."},
#endif
    {EIO, "Bemeneti/kimeneti hiba."},
};

} // namespace

QString systemReasonText(int errnoValue)
{
    for (const Reason& reason : reasons) {
        if (reason.errnoValue == errnoValue)
            return QString::fromUtf8(reason.text);
    }
    return qt_error_string(errnoValue);
}

QString hungarianSystemReason(const QString& systemText)
{
    // Entries are tried in table order and the first one whose system text occurs in the message
    // wins.
    for (const Reason& reason : reasons) {
        const QString english = qt_error_string(reason.errnoValue);
        if (english.isEmpty() || !systemText.contains(english))
            continue;
        if (systemText == english)
            return QString::fromUtf8(reason.text);
        // Inside a longer sentence the reason loses its own full stop.
        QString hungarian = QString::fromUtf8(reason.text);
        // The table text's final full stop is dropped before it is put in place of the system
        // text.
        hungarian.chop(1);
        QString text = systemText;
        return text.replace(english, hungarian);
    }
    // A message that contains no known reason is returned unchanged.
    return systemText;
}

QString fileErrorReason(const QFileDevice& file)
{
    return hungarianSystemReason(file.errorString());
}
