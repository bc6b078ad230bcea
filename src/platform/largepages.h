#pragma once

#include <cstddef>

// A loaded or saved table of many orders lives in a few large buffers that are written page
// by page once. Where the system offers large pages for such memory (Linux transparent huge
// pages), backing the buffers with them saves most of the page faults, which otherwise cost
// more than the reading itself. Does nothing elsewhere or for small buffers.
void adviseLargePages(void* data, std::size_t bytes);

// Makes the pages of a buffer that is about to be written whole present in one call (Linux),
// instead of one page fault at a time as the writing reaches them: loading a large table
// otherwise takes a few thousand faults, each of which costs more than its page, the more so
// in a virtual machine. Does nothing elsewhere.
void prefaultPages(void* data, std::size_t bytes);
