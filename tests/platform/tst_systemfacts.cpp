// The facts the system information window shows about the computer, read from the system
// itself.

#include "platform/systemfacts.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTest>

class TestSystemFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The program reads the host's address with the system's own calls; Qt Network, which
    // the program does not load, must find the same one: the name's first IPv4 address (or
    // its first address when it has no IPv4 one), and for a loopback address the first
    // IPv4 address of the computer's network interfaces.
    void hostAddressAsQtNetworkFindsIt()
    {
        const QString host = QHostInfo::localHostName();
        QVERIFY(!host.isEmpty());
        QCOMPARE(QSysInfo::machineHostName(), host);
        const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
        QHostAddress first = addresses.isEmpty() ? QHostAddress() : addresses.first();
        for (const QHostAddress& a : addresses) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                first = a;
                break;
            }
        }
        QString expected = first.isNull() ? QString() : first.toString();
        if (first.isLoopback()) {
            for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
                if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol) {
                    expected = a.toString();
                    break;
                }
            }
        }
        const SystemFacts facts = readSystemFacts();
        QVERIFY(facts.hostAddress.has_value());
        QCOMPARE(*facts.hostAddress, expected);
    }
};

QTEST_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"
