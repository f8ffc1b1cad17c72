#include "GameSource/AxGameScript/AxScriptsManager.h"

#include <windows.h>

#include <mutex>
#include <string_view>
#include <unordered_map>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/report/RkasReport.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/GeFormat.h"
#include "base/GeGbk.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "scenegraph/core/memory/NiMemObject.h"

namespace {

AxConsolePanelLookup g_consolePanelLookup = nullptr;
// The hook installed before the manager's, which takes the lines once the scripts are gone.
GeLogHook g_hookBeforeScripts = nullptr;

ScriptBindType* FindBindingTypeOfInstance(const char* typeName) {
  return AxScriptsManager::Instance().FindBindingType(typeName);
}

int OpenGameScriptProtected(lua_State* L) {
  luaopen_GameScript(L);
  return 0;
}

// Error reports of one text at most once a minute. Texts are remembered with the time they were
// last sent and how often they came since; the table is bounded.
class ErrorReportThrottle {
public:
  static constexpr uint64_t kPeriodMs = 60000;
  static constexpr size_t kMaxTexts = 256;

  // True when text is to be sent now; *repeats is how often it was held back since it was last
  // sent.
  bool Admit(const std::string& text, uint64_t nowMs, uint32_t* repeats) {
    auto it = m_texts.find(text);
    if (it != m_texts.end()) {
      if (nowMs - it->second.sentMs < kPeriodMs) {
        ++it->second.held;
        return false;
      }
      *repeats = it->second.held;
      it->second = Entry{nowMs, 0};
      return true;
    }
    if (m_texts.size() >= kMaxTexts) Evict(nowMs);
    m_texts.emplace(text, Entry{nowMs, 0});
    *repeats = 0;
    return true;
  }

private:
  struct Entry {
    uint64_t sentMs;
    uint32_t held;
  };
  // Forgets the texts whose minute is over; when none is, the one sent longest ago.
  void Evict(uint64_t nowMs) {
    auto oldest = m_texts.end();
    for (auto it = m_texts.begin(); it != m_texts.end();) {
      if (nowMs - it->second.sentMs >= kPeriodMs) {
        it = m_texts.erase(it);
        continue;
      }
      if (oldest == m_texts.end() || it->second.sentMs < oldest->second.sentMs) oldest = it;
      ++it;
    }
    if (m_texts.size() >= kMaxTexts && oldest != m_texts.end()) m_texts.erase(oldest);
  }

  std::unordered_map<std::string, Entry> m_texts;
};

}  // namespace

AxScriptsManager::AxScriptsManager() = default;
AxScriptsManager::~AxScriptsManager() = default;

AxScriptsManager& AxScriptsManager::Instance() {
  static AxScriptsManager manager;
  static const bool hooked = [] {
    SetScriptBindTypeFinder(&FindBindingTypeOfInstance);
    SetLuaCallErrorReporter(&ReportLuaCallError);
    return true;
  }();
  (void)hooked;
  return manager;
}

bool AxScriptsManager::StartInstance() { return Instance().Initialize(); }

bool AxScriptsManager::Initialize() {
  // Once per script module: a later start of the client in the same process (the module destroyed
  // at the shutdown and made again) boots the new module's state.
  const GeScriptModuleLuaImpl* current = GeScriptModuleLuaImpl::Peek();
  if (m_initialized && current && current->GetStateSerial() == m_bootedSerial) return m_booted;
  bool booted = false;
  m_bootedSerial = 0;
  if (GeScriptModuleLuaImpl* module = GetScriptModuleImpl()) {
    booted = module->Init(&AxScriptsManager::LuaAlloc);
    m_bootedSerial = module->GetStateSerial();
    if (lua_State* L = module->GetLuaState()) {
      // The boot script ran without "GameScript"; "ReloadAll" finds it.
      const int top = lua_gettop(L);
      lua_cpcall(L, OpenGameScriptProtected, nullptr);
      lua_settop(L, top);
    } else {
      booted = false;
    }
  }
  GeLuaCall("ReloadAll").Call();
  m_initialized = true;
  m_booted = booted;
  // Lines logged until now went to the hook the process started with; a start-up that failed
  // keeps it, so that its failure stays visible.
  if (booted) {
    const GeLogHook before = GetLogHook();
    if (before != &AxScriptsManager::LogToScript) g_hookBeforeScripts = before;
    SetLogHook(&AxScriptsManager::LogToScript);
  }
  return booted;
}

void AxScriptsManager::Update(float seconds) {
  m_eventTime += seconds;
  if (static_cast<double>(m_eventTime) < static_cast<double>(kEventPeriod)) return;
  const float gathered = m_eventTime;
  m_eventTime = 0.0f;
  GeLuaCall("UpdateEventSystem").CallFloat(gathered);
}

// ---- script console

void AxScriptsManager::SetConsolePanelLookup(AxConsolePanelLookup lookup) { g_consolePanelLookup = lookup; }

AxConsolePanelAccess* AxScriptsManager::CurrentPanel() const {
  return g_consolePanelLookup ? g_consolePanelLookup() : nullptr;
}

void AxScriptsManager::PrintToConsole(const char* line) {
  if (!line) return;
  std::lock_guard<GeCriticalSection> lock(m_lock);
  if (!m_consoleEnabled) return;
  if (AxConsolePanelAccess* panel = m_initialized ? CurrentPanel() : nullptr) {
    FlushConsoleLines();
    panel->PrintLines(line);
    return;
  }
  m_consoleLines.emplace_back(line);
  if (m_consoleLines.size() > kMaxBufferedLines) m_consoleLines.pop_front();
}

void AxScriptsManager::FlushConsoleLines() {
  AxConsolePanelAccess* panel = CurrentPanel();
  if (!panel || m_consoleLines.empty()) return;
  // The panel may print again while it takes these lines: hand over a detached batch.
  std::deque<std::string> lines;
  lines.swap(m_consoleLines);
  for (const std::string& l : lines) panel->PrintLines(l.c_str());
}

void AxScriptsManager::ClearConsole() {
  std::lock_guard<GeCriticalSection> lock(m_lock);
  if (!m_consoleEnabled || !m_initialized) return;
  m_consoleLines.clear();
  if (AxConsolePanelAccess* panel = CurrentPanel()) panel->Clear();
}

void AxScriptsManager::SetConsoleEnable(bool enable) {
  std::lock_guard<GeCriticalSection> lock(m_lock);
  m_consoleEnabled = enable;
  if (enable || !m_initialized) return;
  m_consoleLines.clear();
  if (AxConsolePanelAccess* panel = CurrentPanel()) {
    panel->Clear();
    panel->Hide();
    m_consoleShown = false;
  }
}

void AxScriptsManager::ToggleConsole() {
  std::lock_guard<GeCriticalSection> lock(m_lock);
  if (!m_consoleEnabled || !m_initialized) return;
  AxConsolePanelAccess* panel = CurrentPanel();
  if (!panel) return;
  if (!m_consoleShown) {
    panel->Show();
    m_consoleShown = true;
    FlushConsoleLines();
  } else {
    panel->Hide();
    m_consoleShown = false;
  }
}

// ---- binding types by name

void AxScriptsManager::StripTypePrefix(std::string& name) {
  const size_t blank = name.find(' ');
  if (blank != std::string::npos) name.erase(0, blank + 1);
}

ScriptBindType* AxScriptsManager::FindBindingType(const char* typeName) {
  if (!typeName) return nullptr;
  auto it = m_typeCache.find(std::string_view(typeName));
  if (it != m_typeCache.end()) return it->second;
  std::string stripped = typeName;
  StripTypePrefix(stripped);
  ScriptBindModule* module = GameScriptModuleDecl().Module();
  ScriptBindType* type = ScriptBindTypeQuery(stripped.c_str(), module, module);
  if (type) m_typeCache.emplace(typeName, type);
  return type;
}

// ---- memory, log, errors

void* AxScriptsManager::LuaAlloc(void*, void* block, size_t, size_t newSize) {
  if (newSize == 0) {
    NiMemFree(block);
    return nullptr;
  }
  return NiMemRealloc(block, newSize);
}

void AxScriptsManager::LogToScript(const char* category, int32_t level, const char* text) {
  static bool inLogLog = false;
  if (inLogLog) {
    // "Log_Log" logged, itself or through native code: calling it again would never end.
    OutputDebugStringA(GeFormat("[%s] %d %s\n", category ? category : "", level, text ? text : "").c_str());
    return;
  }
  if (!GeLuaCall::GetState()) {
    // The script module is gone (late in the shutdown): the process's own hook takes the line.
    if (g_hookBeforeScripts) g_hookBeforeScripts(category, level, text);
    return;
  }
  struct Guard {
    Guard() { inLogLog = true; }
    ~Guard() { inLogLog = false; }
  } guard;
  GeLuaCall("Log_Log").CallStringIntString(category ? category : "", level, text ? text : "");
}

void ReportLuaCallError(const char* function, const char* error) {
  if (!function || !error) return;
  // One report line of at most 4095 bytes, cut between characters.
  char line[4096];
  const GeFormatArg args[] = {GeFormatArg::From(function), GeFormatArg::From(error)};
  GeFormatToBuffer(line, sizeof line, "Call lua function(%s) error:%s", args, 2);
  static ErrorReportThrottle throttle;
  uint32_t repeats = 0;
  if (!throttle.Admit(line, GetTickCount64(), &repeats)) return;
  GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Peek();
  if (!module) return;
  if (repeats == 0) {
    module->ReportError(line);
    return;
  }
  // The error report holds ten pieces of at most 127 bytes: the count goes inside them.
  const std::string suffix = GeFormat(" (repeated %u times)", repeats);
  constexpr size_t kReportBytes = rkas_record::kMaxTexts * (rkas_record::kMaxTextBytes - 1);
  module->ReportError((std::string(GbkCut(line, kReportBytes - suffix.size())) + suffix).c_str());
}
