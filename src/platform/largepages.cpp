/*
 * Gives Linux memory hints for large table buffers: one marks the whole 2 MiB pages inside a
 * buffer for huge pages, the other asks for all of a buffer's pages up front for writing.
 */
#include "platform/largepages.h"

#include <QtGlobal>

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

void adviseLargePages(void* data, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    if (!data || bytes < 2 * largePage)
        return;
    // Only whole large pages inside the buffer can be backed by them.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // A 5 MiB buffer at 0x1F0000 gives begin 0x200000 and end 0x600000 (0x6F0000 rounded down),
    // two whole pages.
    const std::uintptr_t begin = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(largePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint only
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void prefaultPages(void* data, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t page = 4096;
    if (!data || bytes == 0)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounds outward to 4 KiB pages, so the partly covered first and last pages are included.
    const std::uintptr_t begin = start & ~(page - 1);
    const std::uintptr_t end = (start + bytes + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // a hint only
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
