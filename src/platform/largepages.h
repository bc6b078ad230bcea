#pragma once

#include <cstddef>

// A loaded or saved table of many orders lives in a few large buffers that are written page
// by page once. Where the system offers large pages for such memory (Linux transparent huge
// pages), backing the buffers with them saves most of the page faults, which otherwise cost
// more than the reading itself. Does nothing elsewhere or for small buffers.
void adviseLargePages(void* data, std::size_t bytes);
