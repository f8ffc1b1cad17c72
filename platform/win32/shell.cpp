#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "shellapi.h"

namespace {

std::mutex g_shellLock;
std::vector<platform::test::ShellExecuteRecord> g_shellCalls;

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    const char c = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *prefix) return false;
  }
  return true;
}

HINSTANCE Code(uintptr_t value) { return reinterpret_cast<HINSTANCE>(value); }

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT showCommand) {
  const std::string verb = operation ? operation : "";
  const std::string target = file ? file : "";
  {
    std::lock_guard<std::mutex> lock(g_shellLock);
    g_shellCalls.push_back({verb, target, showCommand});
  }
  if (!file) return Code(SE_ERR_FNF);
  if (!verb.empty() && verb != "open") return Code(SE_ERR_NOASSOC);
  // The default browser would take these; anything else has no handler here.
  if (StartsWithNoCase(file, "http://") || StartsWithNoCase(file, "https://")) return Code(42);
  return Code(SE_ERR_FNF);
}

namespace platform::test {

std::vector<ShellExecuteRecord> ShellExecutions() {
  std::lock_guard<std::mutex> lock(g_shellLock);
  return g_shellCalls;
}

void ClearShellExecutions() {
  std::lock_guard<std::mutex> lock(g_shellLock);
  g_shellCalls.clear();
}

}  // namespace platform::test
