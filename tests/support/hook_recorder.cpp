/*
 * Installs a static function as the library's hook; having no object, it works on the file-scope
 * names and vetoes below, so only one recorder may live at a time.
 */
#include "hook_recorder.h"

#include <utility>

namespace pxltest {

namespace {
std::vector<std::string> recorded;
std::set<std::string> vetoes;
}  // namespace

HookRecorder::HookRecorder(std::set<std::string> vetoed) {
  recorded.clear();
  vetoes = std::move(vetoed);
  rt_optimizationInhibitedHook = &HookRecorder::hook;
}

HookRecorder::~HookRecorder() {
  rt_optimizationInhibitedHook = nullptr;
  recorded.clear();
  vetoes.clear();
}

const std::vector<std::string>& HookRecorder::names() const { return recorded; }
void HookRecorder::clear() { recorded.clear(); }

int32_t HookRecorder::hook(const char* name) {
  // Vetoed names are recorded too.
  recorded.emplace_back(name);
  return vetoes.count(name) != 0 ? 1 : 0;
}

}  // namespace pxltest
