#include "engine/modules/GeScriptModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeConsoleLog.h"
#include "engine/modules/PendingModules.h"
#include "engine/report/RkasReport.h"
#include "engine/util/GeLog.h"
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {


void* DefaultAlloc(void*, void* ptr, size_t, size_t nsize) {
  if (nsize == 0) {
    std::free(ptr);
    return nullptr;
  }
  return std::realloc(ptr, nsize);
}

// Lua resets the state before it calls this; returning would end the process at once, so
// the error is logged and thrown to the application instead.
int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  const std::string text = std::string("PANIC: unprotected error in call to Lua API (") + (msg ? msg : "?") + ")";
  lua_settop(L, 0);
  g_logAppInitialized.Write(GE_LOG_STARTUP, text.c_str());
  throw GeScriptPanic(text);
}

// Argument checks shared by "loadfile" and "reporterror": exactly one text argument.
// On failure the message is pushed and false returned.
bool CheckOneTextArg(lua_State* L, const char* func) {
  const int n = lua_gettop(L);
  if (n != 1) {
    lua_pushfstring(L, "Error in %s expected %d..%d args, got %d", func, 1, 1, n);
    return false;
  }
  const int t = lua_type(L, 1);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) {
    lua_pushfstring(L, "Error in %s (arg %d), expected '%s'", func, 1, "char const *");
    return false;
  }
  return true;
}

int LuaLoadFile(lua_State* L) {
  if (!CheckOneTextArg(L, "loadfile")) return 0;
  const std::string name = lua_tostring(L, 1);
  std::string bytes;
  if (!GeScriptModuleLuaImpl::ReadScriptFile(name.c_str(), bytes)) {
    lua_pushnil(L);
    lua_pushfstring(L, "cannot open %s: No such file or directory", name.c_str());
    return 2;
  }
  const int status = luaL_loadbuffer(L, bytes.data(), bytes.size(), name.c_str());
  if (status != 0) {
    const char* err = lua_tostring(L, -1);
    const std::string message = FormatLuaErrorPosition(err ? err : "", status == LUA_ERRSYNTAX);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    return 2;
  }
  return 1;
}

int LuaReportError(lua_State* L) {
  if (!CheckOneTextArg(L, "reporterror")) return 0;
  if (GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek()) m->ReportError(lua_tostring(L, 1));
  return 0;
}

// True for a name the game's file system may be asked for: relative, no drive or stream
// colon, never above the root.
bool IsGameFileName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  std::string n = name;
  return NormalizeSafeFileName(n);
}

// The searcher of "require": Lua source only, read through the game's file system along the
// templates of package.path (the package table is upvalue 1). Returns the chunk, or the
// "no file" lines of every name tried.
int LuaLoaderGameFile(lua_State* L) {
  std::string module = luaL_checkstring(L, 1);
  for (char& c : module) {
    if (c == '.') c = '/';  // '.' is never a trail byte
  }
  lua_getfield(L, lua_upvalueindex(1), "path");
  const char* pathText = lua_tostring(L, -1);
  const std::string path = pathText ? pathText : "";
  lua_pop(L, 1);
  std::string tried;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    for (size_t q = name.find('?'); q != std::string::npos; q = name.find('?', q + module.size()))
      name.replace(q, 1, module);
    std::string bytes;
    if (!IsGameFileName(name) || !GeScriptModuleLuaImpl::ReadScriptFile(name.c_str(), bytes)) {
      tried += "\n\tno file '" + name + "'";
      continue;
    }
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), name.c_str()) != 0) {
      return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), name.c_str(),
                        lua_tostring(L, -1));
    }
    return 1;
  }
  lua_pushlstring(L, tried.data(), tried.size());
  return 1;
}

// print, as the base library's, with the GBK text converted to UTF-8 for the terminal.
int LuaPrint(lua_State* L) {
  const int n = lua_gettop(L);
  lua_getglobal(L, "tostring");
  std::string line;
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, -1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    if (!s) return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
    if (i > 1) line += '\t';
    line.append(s, length);
    lua_pop(L, 1);
  }
  line += '\n';
  WriteConsoleGbk(line.c_str());
  return 0;
}

// Opens the libraries and installs the module's globals; run inside a protected call.
int SetUpState(lua_State* L) {
  luaL_openlibs(L);
  lua_register(L, "print", LuaPrint);
  // No script starts processes or loads native code.
  lua_getglobal(L, "os");
  lua_pushnil(L);
  lua_setfield(L, -2, "execute");
  lua_pop(L, 1);
  lua_getglobal(L, "io");
  lua_pushnil(L);
  lua_setfield(L, -2, "popen");
  lua_pop(L, 1);
  // "require" keeps the preloaded modules and reads Lua source through the game's files; the
  // C and all-in-one searchers are gone, so package.cpath leads nowhere.
  lua_getglobal(L, "package");
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushstring(L, "?.lua");
  lua_setfield(L, -2, "path");
  lua_pushstring(L, "");
  lua_setfield(L, -2, "cpath");
  lua_getfield(L, -1, "loaders");
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, LuaLoaderGameFile, 1);
  lua_rawseti(L, -2, 2);
  for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 2);
  lua_register(L, "loadfile", LuaLoadFile);
  lua_register(L, "reporterror", LuaReportError);
  return 0;
}

}  // namespace


bool GeScriptModuleLuaImpl::ReadScriptFile(const char* name, std::string& bytes) {
  bytes.clear();
  if (!name) return false;
  GeFile* f = GeFileSystem::OpenRead(name, 0);
  if (!f) return false;
  const uint32_t size = f->GetSize();
  bytes.assign(size, '\0');
  const bool ok = size == 0 || f->Read(bytes.data(), size) == size;
  delete f;
  if (!ok) bytes.clear();
  return ok;
}

GeScriptModuleLuaImpl::GeScriptModuleLuaImpl() = default;

GeScriptModuleLuaImpl::~GeScriptModuleLuaImpl() {
  if (m_state) lua_close(m_state);
  m_state = nullptr;
}

bool GeScriptModuleLuaImpl::Init(GeLuaAlloc alloc) {
  if (m_state) return false;
  lua_State* L = lua_newstate(alloc ? alloc : DefaultAlloc, nullptr);
  if (!L) return false;
  lua_atpanic(L, Panic);
  if (lua_cpcall(L, SetUpState, nullptr) != 0) {
    lua_close(L);
    return false;
  }
  m_state = L;
  static uint32_t s_serial = 0;
  m_serial = ++s_serial;
  const std::string boot = std::string(PathManager::Instance()->GetFolder("Script")) + "GameBooter.lua";
  return DoFile(boot.c_str());
}

bool GeScriptModuleLuaImpl::RunLoaded(int status, const char* what) {
  lua_State* L = m_state;
  const bool syntax = status == LUA_ERRSYNTAX;
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  if (status == 0) return true;
  const char* err = lua_tostring(L, -1);
  std::string line =
      std::string(what) + ": " + (err ? FormatLuaErrorPosition(err, syntax) : "(error object is not a string)");
  g_logAppScriptLib.Write(GE_LOG_ERROR, line.c_str());
  return false;
}

bool GeScriptModuleLuaImpl::DoFile(const char* name) {
  if (!name) return false;
  if (m_record) m_runList.emplace_back(name);
  if (!m_state) return false;
  std::string bytes;
  if (!ReadScriptFile(name, bytes)) return false;
  const int top = lua_gettop(m_state);
  const int status = luaL_loadbuffer(m_state, bytes.data(), bytes.size(), name);
  const bool ok = RunLoaded(status, name);
  lua_settop(m_state, top);
  return ok;
}

bool GeScriptModuleLuaImpl::DoString(const char* text) {
  if (!text || !m_state) return false;
  const int top = lua_gettop(m_state);
  const int status = luaL_loadbuffer(m_state, text, std::strlen(text), text);
  const bool ok = RunLoaded(status, "DoString");
  lua_settop(m_state, top);
  return ok;
}

void GeScriptModuleLuaImpl::Enqueue(std::vector<Delayed>& queue, double due, const char* item) {
  if (!item) return;
  auto it = queue.begin();
  while (it != queue.end() && it->due <= due) ++it;
  queue.insert(it, Delayed{due, item});
}

void GeScriptModuleLuaImpl::DoFileDelayed(float delay, const char* name) {
  Enqueue(m_delayedFiles, m_clock + static_cast<double>(delay), name);
}

void GeScriptModuleLuaImpl::DoStringDelayed(float delay, const char* text) {
  Enqueue(m_delayedStrings, m_clock + static_cast<double>(delay), text);
}

void GeScriptModuleLuaImpl::Update(float dt) {
  m_clock += static_cast<double>(dt);
  if (!m_delayedFiles.empty()) {
    m_record = false;
    // A script run here may queue more entries: take the head afresh each time.
    while (!m_delayedFiles.empty() && m_delayedFiles.front().due <= m_clock) {
      std::string name = std::move(m_delayedFiles.front().item);
      m_delayedFiles.erase(m_delayedFiles.begin());
      DoFile(name.c_str());
    }
    m_record = true;
  }
  while (!m_delayedStrings.empty() && m_delayedStrings.front().due <= m_clock) {
    std::string text = std::move(m_delayedStrings.front().item);
    m_delayedStrings.erase(m_delayedStrings.begin());
    DoString(text.c_str());
  }
}

bool GeScriptModuleLuaImpl::RerunAll() {
  m_record = false;
  bool ok = true;
  const std::vector<std::string> names = m_runList;  // a rerun script may call DoFile
  for (const std::string& n : names) {
    if (!DoFile(n.c_str())) {
      ok = false;
      break;
    }
  }
  m_record = true;
  return ok;
}

void GeScriptModuleLuaImpl::ReportError(const char* text) {
  if (!text) return;
  // Script error report: the text in 127-byte chunks, as many as the report holds.
  RkasReport report;
  report.Begin(0);
  report.AddTwoValues(666666, m_reportValue);
  report.AddLongText(text);
  report.Send();
}

GeSlot* GeScriptModuleLuaImpl::CreateFuncSlot(const char* name) {
  return new GeScriptFuncSlot(m_state, name ? name : "");
}

GeScriptModule* GetScriptModule() { return GeScriptModuleLuaImpl::Instance(); }
GeScriptModuleLuaImpl* GetScriptModuleImpl() { return GeScriptModuleLuaImpl::Instance(); }

std::string FormatLuaErrorPosition(const std::string& message, bool syntax) {
  // The end of the line number when a ":<digits>:" starts at i, else npos.
  auto lineEnd = [&message](size_t i) -> size_t {
    if (i >= message.size() || message[i] != ':') return std::string::npos;
    size_t j = i + 1;
    while (j < message.size() && message[j] >= '0' && message[j] <= '9') ++j;
    return (j > i + 1 && j < message.size() && message[j] == ':') ? j : std::string::npos;
  };
  // The chunk name: `[string "..."]` for chunks named by the loader, else up to ":<line>:".
  size_t chunkEnd = std::string::npos;
  size_t numberEnd = std::string::npos;
  if (message.rfind("[string \"", 0) == 0) {
    for (size_t k = message.find("\"]"); k != std::string::npos; k = message.find("\"]", k + 1)) {
      numberEnd = lineEnd(k + 2);
      if (numberEnd != std::string::npos) {
        chunkEnd = k + 2;
        break;
      }
    }
  } else {
    for (size_t i = message.find(':'); i != std::string::npos; i = message.find(':', i + 1)) {
      numberEnd = lineEnd(i);
      if (numberEnd != std::string::npos) {
        chunkEnd = i;
        break;
      }
    }
  }
  if (chunkEnd == std::string::npos || chunkEnd == 0) return message;
  size_t text = numberEnd + 1;
  if (text < message.size() && message[text] == ' ') ++text;
  return message.substr(0, chunkEnd) + (syntax ? "\nLine " : "\n@Line ") +
         message.substr(chunkEnd + 1, numberEnd - chunkEnd - 1) + "\n" + message.substr(text);
}
