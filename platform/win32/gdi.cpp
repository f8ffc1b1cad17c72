#include "wingdi.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformTest.h"

namespace {

struct FontRegistry {
  std::mutex lock;
  std::map<std::string, int> counts;  // exact names
  std::vector<std::string> calls;
};

FontRegistry& Fonts() {
  static FontRegistry registry;
  return registry;
}

}  // namespace

int WINAPI AddFontResourceA(LPCSTR fileName) {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  const std::string name = fileName ? fileName : "";
  r.calls.push_back("AddFontResourceA(" + name + ")");
  if (name.empty()) return 0;
  ++r.counts[name];
  return 1;
}

BOOL WINAPI RemoveFontResourceA(LPCSTR fileName) {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  const std::string name = fileName ? fileName : "";
  r.calls.push_back("RemoveFontResourceA(" + name + ")");
  auto it = r.counts.find(name);
  if (it == r.counts.end()) return FALSE;
  if (--it->second == 0) r.counts.erase(it);
  return TRUE;
}

namespace platform::test {

std::vector<std::string> GdiFontResources() {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  std::vector<std::string> names;
  for (const auto& [name, count] : r.counts) names.push_back(name);
  return names;
}

std::vector<std::string> GdiFontCalls() {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.calls;
}

void ResetGdiFonts() {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  r.counts.clear();
  r.calls.clear();
}

}  // namespace platform::test
