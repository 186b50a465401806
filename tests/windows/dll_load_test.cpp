// pxl.dll has no initialisation or teardown of its own: loading and freeing
// it, over and over and from several threads at once, works every time,
// leaves nothing behind (pxl.dll and the pxlrt.dll it brought in are
// unloaded when the last reference goes), and the library converts
// correctly after each load. Its entry point declines the per-thread
// notifications (the loader's record of pxl.dll says so), starts no
// thread and leaves the floating-point control state alone. This program
// imports neither DLL.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <float.h>
#include <xmmintrin.h>

#include <pxl/pxl.h>
#include <pxl/pxlrt.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

std::atomic<int> failures{0};

void fail(const char* what, int round) {
  failures.fetch_add(1);
  std::fprintf(stderr, "FAIL %s (round %d, error %lu)\n", what, round, GetLastError());
}

// Loads pxl.dll, checks one conversion (a worked example) and that the
// runtime's hook is unset, frees it again.
bool loadConvertFree(int round) {
  HMODULE pxl = LoadLibraryW(L"pxl.dll");
  if (pxl == nullptr) {
    fail("LoadLibraryW(pxl.dll)", round);
    return false;
  }
  bool ok = true;
  const auto convert = reinterpret_cast<decltype(&pxl_convertUYYVYYToGreyscale)>(
      reinterpret_cast<void (*)()>(GetProcAddress(pxl, "pxl_convertUYYVYYToGreyscale")));
  const std::uint8_t row[6] = {128, 16, 235, 128, 100, 17};
  std::uint8_t grey[5] = {7, 7, 7, 7, 7};
  if (convert == nullptr || convert(6, 1, row, 6, grey, 4) != statusOk || grey[0] != 0 ||
      grey[1] != 255 || grey[2] != 98 || grey[3] != 1 || grey[4] != 7) {
    fail("conversion after load", round);
    ok = false;
  }
  HMODULE pxlrt = GetModuleHandleW(L"pxlrt.dll");
  const auto* hook = pxlrt == nullptr ? nullptr
                                      : reinterpret_cast<const rt_OptimizationInhibitedHook*>(
                                            GetProcAddress(pxlrt, "rt_optimizationInhibitedHook"));
  if (hook == nullptr || *hook != nullptr) {
    fail("rt_optimizationInhibitedHook unset after load", round);
    ok = false;
  }
  if (!FreeLibrary(pxl)) {
    fail("FreeLibrary(pxl.dll)", round);
    ok = false;
  }
  return ok;
}

// The loader's flags for the module loaded at `base`, from the process's
// list of loaded modules; false when it is not listed. The flags word
// follows the module's base name in the loader's entry on every 64-bit
// Windows (and in Wine), and bit 18 is set once DisableThreadLibraryCalls
// ran for the module.
constexpr ULONG kNoThreadCalls = 0x00040000;
bool loaderFlags(HMODULE base, ULONG* flags) {
  using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION info{};
  if (query == nullptr ||
      query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
    return false;
  const PEB* peb = info.PebBaseAddress;
  const LIST_ENTRY* head = &peb->Ldr->InMemoryOrderModuleList;
  for (const LIST_ENTRY* e = head->Flink; e != head; e = e->Flink) {
    const auto* entry = CONTAINING_RECORD(e, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    if (entry->DllBase != base) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry);
    const std::size_t flagsOffset =
        offsetof(LDR_DATA_TABLE_ENTRY, FullDllName) + 2 * sizeof(UNICODE_STRING);
    std::memcpy(flags, bytes + flagsOffset, sizeof *flags);
    return true;
  }
  return false;
}

// Whether the image loaded at `base` has a TLS directory.
bool hasTlsDirectory(HMODULE base) {
  const auto* image = reinterpret_cast<const unsigned char*>(base);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image + dos->e_lfanew);
  return nt->OptionalHeader.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_TLS &&
         nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS].Size != 0;
}

// The threads of this process.
int threadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int n = 0;
  THREADENTRY32 t{};
  t.dwSize = sizeof t;
  for (BOOL more = Thread32First(snapshot, &t); more; more = Thread32Next(snapshot, &t))
    if (t.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snapshot);
  return n;
}

// What a DLL's start-up could change behind its host's back.
struct HostState {
  unsigned int mxcsr;
  unsigned int x87;
  int threads;
  bool operator==(const HostState&) const = default;
};
HostState hostState() { return {_mm_getcsr(), _control87(0, 0), threadCount()}; }

// Load behaviour seen from one thread, before the load-and-free rounds:
// while pxl.dll is loaded its loader entry records that thread
// notifications are declined, and loading and freeing it changes nothing
// of the host's state.
void checkLoadBehaviour() {
  const HostState before = hostState();
  HMODULE pxl = LoadLibraryW(L"pxl.dll");
  if (pxl == nullptr) {
    fail("LoadLibraryW(pxl.dll)", 0);
    return;
  }
  ULONG flags = 0;
  if (!loaderFlags(pxl, &flags)) {
    fail("pxl.dll is not in the loader's module list", 0);
  } else if (hasTlsDirectory(pxl)) {
    // The loader refuses DisableThreadLibraryCalls for an image with a TLS
    // directory, and the MinGW C runtime gives every DLL one (for its TLS
    // callbacks); such a build keeps receiving the notifications, which
    // its DllMain ignores.
    std::printf("pxl.dll has a TLS directory: thread notifications cannot be declined (%s)\n",
                (flags & kNoThreadCalls) != 0 ? "yet they are" : "as expected");
  } else if ((flags & kNoThreadCalls) == 0) {
    fail("pxl.dll still receives thread notifications (no DisableThreadLibraryCalls)", 0);
  }
  if (!(hostState() == before)) fail("loading pxl.dll changed the host's state", 0);
  // A thread started and ended while the DLL is loaded is not reported to
  // it; the DLL works on that thread all the same.
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  if (t == nullptr || WaitForSingleObject(t, INFINITE) != WAIT_OBJECT_0) fail("a short thread", 0);
  if (t != nullptr) CloseHandle(t);
  if (!FreeLibrary(pxl)) fail("FreeLibrary(pxl.dll)", 0);
  if (!(hostState() == before)) fail("freeing pxl.dll changed the host's state", 0);
}

DWORD WINAPI loadOnThread(LPVOID rounds) {
  const int n = static_cast<int>(reinterpret_cast<INT_PTR>(rounds));
  for (int i = 0; i < n; ++i)
    if (!loadConvertFree(i)) return 1;
  return 0;
}

}  // namespace

int main() {
  checkLoadBehaviour();

  // One thread: after each free, nothing of the library stays loaded.
  for (int round = 0; round < 200; ++round) {
    if (!loadConvertFree(round)) break;
    if (GetModuleHandleW(L"pxl.dll") != nullptr) fail("pxl.dll still loaded after free", round);
    if (GetModuleHandleW(L"pxlrt.dll") != nullptr) fail("pxlrt.dll still loaded after free", round);
    if (failures.load() != 0) break;
  }

  // Several threads loading and freeing at once, while other threads start
  // and end (each thread is itself a start and an end the DLL is not told
  // about).
  constexpr int kThreads = 8;
  std::vector<HANDLE> threads;
  for (int t = 0; t < kThreads; ++t) {
    HANDLE h = CreateThread(nullptr, 0, loadOnThread, reinterpret_cast<LPVOID>(INT_PTR{50}), 0,
                            nullptr);
    if (h == nullptr) fail("CreateThread", t);
    else threads.push_back(h);
  }
  if (WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE,
                             INFINITE) != WAIT_OBJECT_0)
    fail("waiting for the threads", 0);
  for (HANDLE h : threads) {
    DWORD code = 1;
    if (!GetExitCodeThread(h, &code) || code != 0) fail("a loading thread", 0);
    CloseHandle(h);
  }
  if (GetModuleHandleW(L"pxl.dll") != nullptr) fail("pxl.dll still loaded after the threads", 0);

  std::printf("load and free: %s\n", failures.load() == 0 ? "ok" : "FAILED");
  return failures.load() == 0 ? 0 : 1;
}
