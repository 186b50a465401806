// Whole pages of memory with access control, behind one interface for POSIX
// (mmap, mprotect) and Windows (VirtualAlloc, VirtualProtect). Tests use
// them for guard pages around rows and for images spread over far more
// address space than they touch.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxltest {

// The size of one page of this process's virtual memory.
std::size_t pageSize();

// `size` bytes (whole pages) of readable and writable memory, committed
// lazily where the system allows it. Null when the address space or the
// commit limit does not allow it.
std::uint8_t* allocatePages(std::size_t size);

// `size` bytes (whole pages) of address space in which nothing is
// accessible until opened with setPagesAccessible. Null on failure.
std::uint8_t* reservePages(std::size_t size);

// Makes the pages under [address, address + size) readable and writable,
// or inaccessible. Contents are kept while pages are closed and reopened;
// pages opened for the first time read as zero. Aborts on failure.
void setPagesAccessible(void* address, std::size_t size, bool accessible);

// Makes the pages under [address, address + size), all opened before,
// readable only. Aborts on failure.
void setPagesReadOnly(void* address, std::size_t size);

// Returns what allocatePages or reservePages gave, with the same size.
void releasePages(void* address, std::size_t size);

}  // namespace pxltest
