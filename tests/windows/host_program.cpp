// A host as a Windows application would be written: it loads pxl.dll at run
// time, resolves the exports by their plain names, sets the optimisation-
// inhibit hook through its own import of pxlrt.dll (the one variable that
// pxl.dll reads), converts frames of every family and compares the
// checksums with a reference file written by another build of the library.
// Then it runs the same conversions on several threads at once.
//
//   pxl_host_program [REFERENCE-FILE]
//
// Without a reference file, the threads are compared with this program's
// own single-threaded results.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <pxl/pxlrt.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame_cases.h"
#include "hook_modes.h"

namespace {

int failures = 0;

void fail(const std::string& what) {
  ++failures;
  std::fprintf(stderr, "FAIL %s\n", what.c_str());
}

// "<mode> <case>" -> "<status> <checksum>"
std::map<std::string, std::string> parse(const std::string& text) {
  std::map<std::string, std::string> lines;
  std::istringstream in(text);
  std::string mode, name, status, checksum;
  while (in >> mode >> name >> status >> checksum) lines[mode + " " + name] = status + " " + checksum;
  return lines;
}

// Every result of `actualText` equals the reference, and every reference
// result of the modes that `actualText` covers is there.
void compare(const std::map<std::string, std::string>& expected, const std::string& actualText,
             const std::string& label) {
  const auto actual = parse(actualText);
  std::set<std::string> modes;
  for (const auto& [key, value] : actual) {
    modes.insert(key.substr(0, key.find(' ')));
    const auto it = expected.find(key);
    if (it == expected.end())
      fail(label + ": " + key + " is not in the reference");
    else if (it->second != value)
      fail(label + ": " + key + " gives " + value + ", the reference " + it->second);
  }
  for (const auto& [key, value] : expected)
    if (modes.count(key.substr(0, key.find(' '))) != 0 && actual.count(key) == 0)
      fail(label + ": " + key + " is missing");
}

// The names that a hook has been called with, from any thread.
SRWLOCK seenLock = SRWLOCK_INIT;
std::set<std::string> seenNames;
std::atomic<long> hookCalls{0};

std::int32_t recordAndVeto(const char* name) {
  AcquireSRWLockExclusive(&seenLock);
  seenNames.insert(name);
  ReleaseSRWLockExclusive(&seenLock);
  return 1;
}

std::int32_t countAndAllow(const char*) {
  hookCalls.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

struct ThreadWork {
  const pxlhost::Exports* exports;
  int rounds;
  std::vector<std::string> texts;
};

DWORD WINAPI convertOnThread(LPVOID parameter) {
  auto* work = static_cast<ThreadWork*>(parameter);
  for (int i = 0; i < work->rounds; ++i)
    work->texts.push_back(pxlhost::formatResults(pxlhost::runCases(*work->exports), "accelerated"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HMODULE pxl = LoadLibraryW(L"pxl.dll");
  if (pxl == nullptr) {
    std::fprintf(stderr, "FAIL LoadLibraryW(pxl.dll): error %lu\n", GetLastError());
    return 1;
  }
  pxlhost::Exports exports;
#define PXLHOST_RESOLVE(name)                                                             \
  exports.name = reinterpret_cast<decltype(exports.name)>(                                \
      reinterpret_cast<void (*)()>(GetProcAddress(pxl, "pxl_" #name)));                   \
  if (exports.name == nullptr) fail("GetProcAddress(pxl_" #name ")");
  PXLHOST_EXPORTS(PXLHOST_RESOLVE)
#undef PXLHOST_RESOLVE
  if (failures != 0) return 1;

  // The hook variable of the pxlrt.dll that pxl.dll uses is the one this
  // program imports.
  HMODULE pxlrt = GetModuleHandleW(L"pxlrt.dll");
  if (pxlrt == nullptr ||
      reinterpret_cast<void*>(GetProcAddress(pxlrt, "rt_optimizationInhibitedHook")) !=
          static_cast<void*>(&rt_optimizationInhibitedHook))
    fail("pxl.dll and this program see different rt_optimizationInhibitedHook variables");
  if (rt_optimizationInhibitedHook != nullptr) fail("the hook is set before the host sets it");

  // Single-threaded, once per hook mode.
  std::string own;
  for (const pxlhost::HookMode& mode : pxlhost::kHookModes) {
    rt_optimizationInhibitedHook = mode.hook;
    const auto results = pxlhost::runCases(exports);
    for (const auto& r : results)
      if (r.status != statusOk) fail(std::string(mode.name) + " " + r.name + ": not statusOk");
    own += pxlhost::formatResults(results, mode.name);
  }

  // A hook set by the host is what pxl.dll consults, with the typed names.
  rt_optimizationInhibitedHook = recordAndVeto;
  const std::string vetoed = pxlhost::formatResults(pxlhost::runCases(exports), "portable");
  if (vetoed != own.substr(own.find("portable ")))
    fail("a hook vetoing every export does not give the portable results");
  const std::set<std::string> typedNames = {
      "pxl_convertBayer8ToGreyscaleTyped", "pxl_convertBayer8ToRGBTyped",
      "pxl_convertBayer8ToPacked16Typed", "pxl_convertBayer8ToPacked32Typed",
      "pxl_convertBayer8ToWhiteBalancedRGBITyped",
      "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk"};
  if (seenNames != typedNames) fail("the hook did not see exactly the six typed export names");

  std::map<std::string, std::string> expected;
  if (argc > 1) {
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) fail(std::string("cannot read ") + argv[1]);
    expected = parse(text.str());
    if (expected.size() != parse(own).size())
      fail("the reference has " + std::to_string(expected.size()) + " results, this build " +
           std::to_string(parse(own).size()));
    compare(expected, own, "single thread");
  } else {
    expected = parse(own);
    std::printf("no reference file: threads are compared with this program's own results\n");
  }

  // Several threads at once, the hook set and allowing every call.
  rt_optimizationInhibitedHook = countAndAllow;
  constexpr int kThreads = 6;
  std::vector<ThreadWork> work(kThreads, ThreadWork{&exports, 3, {}});
  std::vector<HANDLE> threads;
  for (ThreadWork& w : work) {
    HANDLE t = CreateThread(nullptr, 0, convertOnThread, &w, 0, nullptr);
    if (t == nullptr) fail("CreateThread");
    else threads.push_back(t);
  }
  if (WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE,
                             INFINITE) != WAIT_OBJECT_0)
    fail("waiting for the threads");
  for (HANDLE t : threads) CloseHandle(t);
  for (std::size_t i = 0; i < work.size(); ++i)
    for (const std::string& text : work[i].texts)
      compare(expected, text, "thread " + std::to_string(i));
  if (hookCalls.load() == 0) fail("the hook was not consulted on the threads");
  rt_optimizationInhibitedHook = nullptr;

  if (!FreeLibrary(pxl)) fail("FreeLibrary(pxl.dll)");
  std::printf("%zu results per mode, %d threads: %s\n", parse(own).size() / 2, kThreads,
              failures == 0 ? "all equal" : "FAILED");
  return failures == 0 ? 0 : 1;
}
