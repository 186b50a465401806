// pxl.dll has no initialisation or teardown of its own: loading and freeing
// it, over and over and from several threads at once, works every time,
// leaves nothing behind (pxl.dll and the pxlrt.dll it brought in are
// unloaded when the last reference goes), and the library converts
// correctly after each load. This program imports neither DLL.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <pxl/pxl.h>
#include <pxl/pxlrt.h>

#include <atomic>
#include <cstdint>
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

DWORD WINAPI loadOnThread(LPVOID rounds) {
  const int n = static_cast<int>(reinterpret_cast<INT_PTR>(rounds));
  for (int i = 0; i < n; ++i)
    if (!loadConvertFree(i)) return 1;
  return 0;
}

}  // namespace

int main() {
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
