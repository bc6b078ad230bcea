#include "platform/systemfacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSettings>
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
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

#ifdef Q_OS_UNIX
// The text of an IPv4 or IPv6 address; empty for any other family.
QString addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = nullptr;
    if (address->sa_family == AF_INET)
        bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    else if (address->sa_family == AF_INET6)
        bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (!bytes || !::inet_ntop(address->sa_family, bytes, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

bool isLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    return address->sa_family == AF_INET6 &&
           IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

// The system's own calls rather than Qt Network: that library alone added to every start of
// the program, which needs it only here.
std::optional<QString> readHostAddress()
{
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    if (host.isEmpty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM; // each address once, not once per socket type
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return QString();
    // The dotted form is an IPv4 address; a host known only by IPv6 shows that one.
    const addrinfo* first = found;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            first = a;
            break;
        }
    }
    const QString text = addressText(first->ai_addr);
    const bool loopback = isLoopback(first->ai_addr);
    ::freeaddrinfo(found);
    // Many Linux systems give their own name a loopback address (127.0.1.1), which tells a
    // helpdesk nothing: then the computer's first address on its network is shown.
    if (loopback) {
        ifaddrs* interfaces = nullptr;
        if (::getifaddrs(&interfaces) == 0) {
            QString network;
            for (const ifaddrs* i = interfaces; i && network.isEmpty(); i = i->ifa_next) {
                if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && !isLoopback(i->ifa_addr))
                    network = addressText(i->ifa_addr);
            }
            ::freeifaddrs(interfaces);
            if (!network.isEmpty())
                return network;
        }
    }
    return text;
}
#else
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
#endif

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
