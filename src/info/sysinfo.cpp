/*
 * Turns SystemFacts into the labelled lines of the system information window, and puts the order
 * table's figures and the version in front of them. Empty or absent facts are shown as
 * unknownValue. A zero processor count, memory size or screen width, and a negative free-memory
 * percentage, also count as unknown.
 */
#include "info/sysinfo.h"

#include "platform/dates.h"

QString unknownValue()
{
    return QStringLiteral("[Ismeretlen]");
}

QString colourDepthName(int bitsPerPixel)
{
    // A depth not listed here, such as 15 or 0, gets the plain "Ismeretlen" name rather than
    // unknownValue's bracketed text.
    switch (bitsPerPixel) {
    case 4:
        return QStringLiteral("16 szín");
    case 8:
        return QStringLiteral("256 szín");
    case 16:
        return QStringLiteral("65536 szín");
    case 24:
        return QStringLiteral("16M szín (HiColor)");
    case 32:
        return QStringLiteral("TRUE color");
    default:
        return QStringLiteral("Ismeretlen");
    }
}

TSysINFO::TSysINFO(const SystemFacts& f)
{
    auto known = [](const QString& value) { return value.isEmpty() ? unknownValue() : value; };

    QString system = QStringLiteral("Operációs rendszer: ") + known(f.systemName);
    // A zero major version is treated as no version, so only the name is shown; 10 and 0 give "
    // 10.0".
    if (f.majorVersion != 0)
        system += QStringLiteral("  %1.%2").arg(f.majorVersion).arg(f.minorVersion);
    m_lines << system;
    // The build falls back to unknownValue, but an empty service pack stays empty, so the line
    // then ends in " ; ".
    m_lines << QStringLiteral("                      -Build: ") + known(f.build) +
                   QStringLiteral(" ; ") + f.servicePack;
    m_lines << QStringLiteral("Pocesszor típusa:     ") + known(f.processorName) +
                   QStringLiteral("  -  ") +
                   (f.processorCount > 0 ? QString::number(f.processorCount) : unknownValue()) +
                   QStringLiteral(" processzor");
    QString memory = QStringLiteral("   Fizikai memória:     ");
    if (f.physicalMemory == 0) {
        memory += unknownValue();
    } else {
        // The memory figure is divided by 1024 and then by 1000 before it is printed. The free
        // percentage is printed only when it is not negative, so 0% is still shown.
        memory += QString::number(f.physicalMemory / 1024 / 1000) +
                  QStringLiteral("MByte  (Szabad:") +
                  (f.memoryFreePercent >= 0 ? QString::number(f.memoryFreePercent) + u'%'
                                            : unknownValue()) +
                  u')';
    }
    m_lines << memory;
    // The resolution counts as known only when the width is positive, and the height is then
    // printed as given.
    m_lines << (f.screenWidth > 0 ? QStringLiteral("Képfelbontás:           %1x%2 / %3 ")
                                        .arg(f.screenWidth)
                                        .arg(f.screenHeight)
                                        .arg(colourDepthName(f.colourDepth))
                                  : QStringLiteral("Képfelbontás:           ") + unknownValue());
    // These three facts are optionals: a value that is present is printed even when it is empty,
    // and only an absent one shows unknownValue.
    m_lines << QStringLiteral("Számitógép neve:     ") + f.computerName.value_or(unknownValue());
    m_lines << QStringLiteral("Aktuális felhasználó: ") + f.userName.value_or(unknownValue());
    m_lines << QStringLiteral("Gép IP címe:            ") + f.hostAddress.value_or(unknownValue());
    m_lines << QStringLiteral("Alkalmazás neve:     Zorbatin");
}

QStringList systemInformationText(int orderCount, const QDateTime& lastSave, const QString& version,
                                  const TSysINFO& collector)
{
    QStringList text;
    text << QStringLiteral("Összes rekord az adatbázisban: ") + QString::number(orderCount);
    text << QStringLiteral("Utolsó új megbízás mentése     : ") +
                (orderCount > 0 && lastSave.isValid() ? Dates::dateTimeText(lastSave)
                                                      : QStringLiteral("Nincs adat"));
    // The blank lines split the text into the table's figures, the version line and the computer's
    // lines.
    text << QString();
    text << QStringLiteral("Az Zorbatin ezen változatának száma:  ") + version;
    text << QString();
    text << collector.lines();
    return text;
}
