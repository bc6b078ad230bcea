#pragma once

#include "platform/systemfacts.h"

#include <QDateTime>
#include <QStringList>

// The nine lines about the computer that the system information window shows, in their
// order and with their labels, built from what the system told.
class TSysINFO {
public:
    explicit TSysINFO(const SystemFacts& facts);
    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The text shown where a value cannot be had.
QString unknownValue();

// The name of a colour depth in bits per pixel.
QString colourDepthName(int bitsPerPixel);

// The window's whole text: the order table's count and last save, the program's version and
// the nine lines. lastSave is the order file's last change; it is shown only when the table
// holds orders.
QStringList systemInformationText(int orderCount, const QDateTime& lastSave, const QString& version,
                                  const TSysINFO& collector);
