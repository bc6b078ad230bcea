#include "platform/systemfacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <QSettings>
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace {

// The value of a "Key: value" line of a /proc file; empty when there is none.
QString procValue(const QString& file, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.read(1 << 20).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && QString::fromUtf8(line.left(colon)).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return {};
}

// A /proc/meminfo amount ("16314052 kB") in bytes; 0 when it is not there.
quint64 memInfoBytes(const QString& key)
{
    const QString value = procValue(QStringLiteral("/proc/meminfo"), key);
    return value.section(QLatin1Char(' '), 0, 0).toULongLong() * 1024;
}

void readVersion(SystemFacts& facts)
{
    // "6.18.44-fc" or "10.0.19045": the leading two numbers.
    static const QRegularExpression leading(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = leading.match(QSysInfo::kernelVersion());
    if (m.hasMatch()) {
        facts.majorVersion = m.captured(1).toInt();
        facts.minorVersion = m.captured(2).toInt();
    }
}

std::optional<QString> readUserName()
{
#ifdef Q_OS_UNIX
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::optional<QString> readHostAddress()
{
    const QString host = QHostInfo::localHostName();
    if (host.isEmpty())
        return std::nullopt;
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    // The dotted form is an IPv4 address; a host known only by IPv6 shows that one.
    QHostAddress first = addresses.isEmpty() ? QHostAddress() : addresses.first();
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            first = a;
            break;
        }
    }
    if (first.isNull())
        return QString();
    // Many Linux systems give their own name a loopback address (127.0.1.1), which tells a
    // helpdesk nothing: then the computer's first address on its network is shown.
    if (first.isLoopback()) {
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol)
                return a.toString();
        }
    }
    return first.toString();
}

} // namespace

SystemFacts readSystemFacts()
{
    SystemFacts facts;
    facts.systemName = QSysInfo::prettyProductName();
    readVersion(facts);
    facts.build = QSysInfo::kernelVersion();
#ifdef Q_OS_UNIX
    utsname names{};
    if (::uname(&names) == 0)
        facts.servicePack = QString::fromLocal8Bit(names.version);
#endif
    facts.processorCount = QThread::idealThreadCount();
#ifdef Q_OS_WIN
    facts.processorName =
        QSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\"
                                 "CentralProcessor\\0"),
                  QSettings::NativeFormat)
            .value(QStringLiteral("ProcessorNameString"))
            .toString()
            .trimmed();
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (::GlobalMemoryStatusEx(&status)) {
        facts.physicalMemory = status.ullTotalPhys;
        facts.memoryFreePercent = 100 - int(status.dwMemoryLoad);
    }
#else
    facts.processorName = procValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
    // Free is what can be had without swapping, as the system counts it.
    facts.physicalMemory = memInfoBytes(QStringLiteral("MemTotal"));
    const quint64 available = memInfoBytes(QStringLiteral("MemAvailable"));
    if (facts.physicalMemory > 0 && available <= facts.physicalMemory)
        facts.memoryFreePercent = int(available * 100 / facts.physicalMemory);
#endif

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.screenWidth = screen->geometry().width();
        facts.screenHeight = screen->geometry().height();
        facts.colourDepth = screen->depth();
    }
    const QString computer = QSysInfo::machineHostName();
    if (!computer.isEmpty())
        facts.computerName = computer;
    facts.userName = readUserName();
    facts.hostAddress = readHostAddress();
    return facts;
}
