// LoadLibrary over dlopen: the test override registry first, then the built-in modules, else the
// file: relative names are taken from the executable's folder (never a search path), and full
// names must lie inside that folder too.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

#include "ModuleRegistry.h"
#include "PathMap.h"
#include "TextConv.h"
#include "base/GeGbkRule.h"
#include "internal.h"

using namespace platform::detail;

namespace {

struct Module {
  void* dl = nullptr;
  std::string path;  // disk path
  bool fake = false;
  std::map<std::string, FARPROC> exports;
  int refs = 0;
};

std::mutex g_lock;
std::map<uintptr_t, Module> g_modules;
std::map<std::string, platform::test::DllOverride> g_overrides;
// Built-in modules register from static initialisers of other files: constructed on first use.
std::map<std::string, std::map<std::string, FARPROC>>& Builtins() {
  static std::map<std::string, std::map<std::string, FARPROC>> builtins;
  return builtins;
}
std::vector<std::string> g_allowedDirs;  // test seam: folders besides the executable's

bool Inside(const std::string& path, std::string dir) {
  if (dir.empty()) return false;
  if (dir.back() != '/') dir.push_back('/');
  return path.compare(0, dir.size(), dir) == 0;
}

bool LoadableFrom(const std::string& path) {
  if (Inside(path, platform::ExecutableDir())) return true;
  for (const auto& d : g_allowedDirs)
    if (Inside(path, d)) return true;
  return false;
}
uintptr_t g_nextModule = 0x10010000;
const uintptr_t kExeModule = 0x00400000;

std::string OverrideKey(const std::string& name) {
  std::string k = name;
  for (char& c : k) {
    if (c == '\\') c = '/';
    c = GeAsciiLower(c);
  }
  return k;
}

bool IsRooted(const char* name) {
  return name[0] == '\\' || name[0] == '/' ||
         (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':');
}

HMODULE AddModule(Module m) {
  for (auto& [token, existing] : g_modules) {
    if (!m.fake && !existing.fake && existing.dl == m.dl) {
      ++existing.refs;
      return reinterpret_cast<HMODULE>(token);
    }
  }
  uintptr_t token = g_nextModule;
  g_nextModule += 0x10000;
  m.refs = 1;
  g_modules.emplace(token, std::move(m));
  return reinterpret_cast<HMODULE>(token);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (ShouldFail(platform::test::Fail::LoadLibrary)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  auto ov = g_overrides.find(OverrideKey(fileName));
  if (ov != g_overrides.end()) {
    if (ov->second.missing) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    Module m;
    m.fake = true;
    m.path = fileName;
    m.exports = ov->second.exports;
    return AddModule(std::move(m));
  }
  auto builtin = Builtins().find(OverrideKey(fileName));
  if (builtin != Builtins().end()) {
    Module m;
    m.fake = true;
    m.path = fileName;
    m.exports = builtin->second;
    return AddModule(std::move(m));
  }
  std::string path;
  if (IsRooted(fileName)) {
    path = platform::MapPath(fileName);
  } else {
    std::string dir = platform::ExecutableDir();
    path = platform::MapPath(platform::Utf8ToGbk(dir) + "/" + fileName);
  }
  struct stat st;
  if (!LoadableFrom(path)) {
    OutputDebugStringA(("LoadLibrary: outside the program's folder: " + platform::Utf8ToGbk(path) + "\n").c_str());
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Kept loaded for the process: a library's threads may still run after FreeLibrary.
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!dl) {
    const char* err = dlerror();
    std::string text = std::string("LoadLibrary: ") + (err ? err : path.c_str()) + "\n";
    OutputDebugStringA(platform::Utf8ToGbk(text).c_str());
    SetLastError(193);  // ERROR_BAD_EXE_FORMAT
    return nullptr;
  }
  Module m;
  m.dl = dl;
  m.path = path;
  SetLastError(ERROR_SUCCESS);
  return AddModule(std::move(m));
}

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE, DWORD) { return LoadLibraryA(fileName); }

HMODULE LoadLibraryW(LPCWSTR fileName) {
  return LoadLibraryA(fileName ? platform::Utf16ToGbk(fileName).c_str() : nullptr);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!procName || IS_INTRESOURCE(procName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_modules.find(reinterpret_cast<uintptr_t>(module));
  if (it == g_modules.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (it->second.fake) {
    auto e = it->second.exports.find(procName);
    if (e == it->second.exports.end() || !e->second) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    return e->second;
  }
  void* sym = dlsym(it->second.dl, procName);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_modules.find(reinterpret_cast<uintptr_t>(module));
  if (it == g_modules.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second.refs <= 0) {
    if (it->second.dl) dlclose(it->second.dl);
    g_modules.erase(it);
  }
  return TRUE;
}

BOOL SetDllDirectoryA(LPCSTR) { return TRUE; }

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return reinterpret_cast<HMODULE>(kExeModule);
  std::lock_guard<std::mutex> lock(g_lock);
  std::string want = OverrideKey(moduleName);
  for (auto& [token, m] : g_modules) {
    std::string key = OverrideKey(m.fake ? m.path : platform::detail::ToWindowsName(m.path));
    if (key == want || (key.size() > want.size() && key.compare(key.size() - want.size(), want.size(), want) == 0 &&
                        key[key.size() - want.size() - 1] == '/'))
      return reinterpret_cast<HMODULE>(token);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  return GetModuleHandleA(moduleName ? platform::Utf16ToGbk(moduleName).c_str() : nullptr);
}

namespace platform::detail {
std::string ModulePath(HMODULE module) {
  if (!module || reinterpret_cast<uintptr_t>(module) == kExeModule) return ExecutablePath();
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_modules.find(reinterpret_cast<uintptr_t>(module));
  return it == g_modules.end() ? std::string() : it->second.path;
}
}  // namespace platform::detail

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::string path = ModulePath(module);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return CopyOutName(ToWindowsName(path), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::string path = ModulePath(module);
  if (path.empty() || !buffer || size == 0) {
    SetLastError(path.empty() ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string w = platform::GbkToUtf16(ToWindowsName(path));
  if (w.size() >= size) {
    std::memcpy(buffer, w.data(), (size - 1) * sizeof(char16_t));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, w.c_str(), (w.size() + 1) * sizeof(char16_t));
  return static_cast<DWORD>(w.size());
}

namespace platform {
void RegisterBuiltinModule(const std::string& name, std::map<std::string, FARPROC> exports) {
  std::lock_guard<std::mutex> lock(g_lock);
  Builtins()[OverrideKey(name)] = std::move(exports);
}
}  // namespace platform

namespace platform::test {
void OverrideDll(const std::string& name, DllOverride entry) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_overrides[OverrideKey(name)] = std::move(entry);
}
void AllowDllFolder(const std::string& diskPath) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_allowedDirs.push_back(diskPath);
}
void ClearDllOverrides() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_overrides.clear();
}
}  // namespace platform::test
