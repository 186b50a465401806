/*
 * Reserves, opens, closes and releases whole pages, with one set of functions for Windows and
 * another for systems with mmap. A range comes from allocatePages or reservePages, may have its
 * access changed many times, and ends in releasePages. Access changes round out to whole pages, so
 * two ranges that share a page also share its access. A failed mapping gives null, while a failed
 * access change aborts the program.
 */
#include "page_memory.h"

#include <cstdlib>

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace pxltest {

#if defined(_WIN32)

std::size_t pageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

std::uint8_t* allocatePages(std::size_t size) {
  return static_cast<std::uint8_t*>(
      VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

std::uint8_t* reservePages(std::size_t size) {
  return static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
}

void setPagesAccessible(void* address, std::size_t size, bool accessible) {
  // An empty range must stop here: with 4096-byte pages, size 0 at 0x1234 would round to 0x1000 up
  // to 0x2000 and change a whole page.
  if (size == 0) return;
  const std::size_t page = pageSize();
  const auto first = reinterpret_cast<std::uintptr_t>(address) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(address) + size + page - 1) / page * page;
  if (accessible) {
    // Committing pages that are committed already keeps their contents.
    if (VirtualAlloc(reinterpret_cast<void*>(first), end - first, MEM_COMMIT, PAGE_READWRITE) ==
        nullptr)
      std::abort();
    // Pages committed earlier may since have been closed or made read-only, so their protection is
    // set explicitly. VirtualProtect fails without a place for the old value.
    DWORD old = 0;
    if (!VirtualProtect(reinterpret_cast<void*>(first), end - first, PAGE_READWRITE, &old))
      std::abort();
    return;
  }
  // Pages never committed are inaccessible already; VirtualProtect only
  // takes committed ones, so the range is walked region by region.
  for (std::uintptr_t at = first; at < end;) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) == 0) std::abort();
    const auto regionEnd = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    // A region of uniform state can run past the requested range; clipping it keeps the pages
    // beyond unchanged.
    const std::uintptr_t stop = regionEnd < end ? regionEnd : end;
    if (region.State == MEM_COMMIT) {
      DWORD old = 0;
      if (!VirtualProtect(reinterpret_cast<void*>(at), stop - at, PAGE_NOACCESS, &old))
        std::abort();
    }
    at = stop;
  }
}

void setPagesReadOnly(void* address, std::size_t size) {
  if (size == 0) return;
  const std::size_t page = pageSize();
  const auto first = reinterpret_cast<std::uintptr_t>(address) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(address) + size + page - 1) / page * page;
  DWORD old = 0;
  if (!VirtualProtect(reinterpret_cast<void*>(first), end - first, PAGE_READONLY, &old))
    std::abort();
}

void releasePages(void* address, std::size_t /*size*/) {
  // MEM_RELEASE frees the whole reservation and requires size 0 and the base address that
  // VirtualAlloc returned.
  if (address != nullptr) VirtualFree(address, 0, MEM_RELEASE);
}

#else

std::size_t pageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

namespace {
std::uint8_t* map(std::size_t size, int protection) {
  void* p = mmap(nullptr, size, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // mmap signals failure with MAP_FAILED, not null, so it is translated for callers that test for
  // null.
  return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}
}  // namespace

std::uint8_t* allocatePages(std::size_t size) { return map(size, PROT_READ | PROT_WRITE); }

std::uint8_t* reservePages(std::size_t size) { return map(size, PROT_NONE); }

void setPagesAccessible(void* address, std::size_t size, bool accessible) {
  if (size == 0) return;
  const std::size_t page = pageSize();
  const auto first = reinterpret_cast<std::uintptr_t>(address) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(address) + size + page - 1) / page * page;
  // No commit step is needed here: anonymous pages get zeroed memory on first touch, and PROT_NONE
  // keeps their contents.
  if (mprotect(reinterpret_cast<void*>(first), end - first,
               accessible ? PROT_READ | PROT_WRITE : PROT_NONE) != 0)
    std::abort();
}

void setPagesReadOnly(void* address, std::size_t size) {
  if (size == 0) return;
  const std::size_t page = pageSize();
  const auto first = reinterpret_cast<std::uintptr_t>(address) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(address) + size + page - 1) / page * page;
  if (mprotect(reinterpret_cast<void*>(first), end - first, PROT_READ) != 0) std::abort();
}

void releasePages(void* address, std::size_t size) {
  // Unlike VirtualFree, munmap needs the length, so a smaller size would leave the tail mapped.
  if (address != nullptr) munmap(address, size);
}

#endif

}  // namespace pxltest
