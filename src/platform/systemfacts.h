#pragma once

#include <QString>

#include <optional>

// What the system information window tells about the computer, read from the running system.
// A value that cannot be had is left empty (nullopt, 0 or -1); the window then says so.
struct SystemFacts {
    QString systemName;   // "Debian GNU/Linux 12 (bookworm)", "Windows NT"
    int majorVersion = 0; // of the system (of the kernel on Linux); 0 when unknown
    int minorVersion = 0;
    QString build;              // the build number or the kernel release
    QString servicePack;        // the service-pack text, or the kernel's build text on Linux
    QString processorName;      // empty when unknown
    int processorCount = 0;     // 0 when unknown
    quint64 physicalMemory = 0; // bytes; 0 when unknown
    int memoryFreePercent = -1; // -1 when unknown
    int screenWidth = 0;        // pixels of the primary screen; 0 without a screen
    int screenHeight = 0;
    int colourDepth = 0; // bits per pixel
    std::optional<QString> computerName;
    std::optional<QString> userName;
    // The first address of the computer's own host name: nullopt when the host name cannot be
    // read, empty when the name does not resolve.
    std::optional<QString> hostAddress;
};

SystemFacts readSystemFacts();
