// The owner of the script side: has the script module boot the scripts, opens "GameScript", ticks
// the scripts' event system, hands every log line to "Log_Log", keeps the script console's lines and
// finds binding types by native type name. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "engine/fs/VrkCriticalSection.h"

struct ScriptBindType;

// Answers the current layer's console panel, null while there is no layer or no panel. The
// interface installs it once its layers exist; until then lines are buffered.
using AxConsolePanelLookup = AxConsolePanelAccess* (*)();

class AxScriptsManager {
public:
  // The newest console lines kept while no panel takes them.
  static constexpr size_t kMaxBufferedLines = 2000;
  // Seconds of frame time gathered before "UpdateEventSystem" is called.
  static constexpr float kEventPeriod = 0.03f;

  AxScriptsManager();
  AxScriptsManager(const AxScriptsManager&) = delete;
  AxScriptsManager& operator=(const AxScriptsManager&) = delete;
  ~AxScriptsManager();

  // The process's manager; its creation installs the type finder of the engine's by-name pushes
  // and the reporter of failed script calls.
  static AxScriptsManager& Instance();
  // The application's start-up step: Initialize of the process's manager.
  static bool StartInstance();

  // Once per script module: the script module creates the Lua state with LuaAlloc and runs
  // "GameBooter.lua", then "GameScript" is opened, "ReloadAll" called and the log hook installed;
  // after the module was destroyed and made again, the next call boots the new one. True when the state
  // exists and the boot script ran; otherwise the log hook is left as it was.
  bool Initialize();
  bool IsInitialized() const { return m_initialized; }
  // Gathers frame time; at 0.03 s or more calls "UpdateEventSystem" with the whole sum and
  // starts again from 0, whatever the call did.
  void Update(float seconds);
  float GetEventTime() const { return m_eventTime; }

  // ---- script console
  void PrintToConsole(const char* line);
  void ClearConsole();
  void SetConsoleEnable(bool enable);
  void ToggleConsole();
  void FlushConsoleLines();
  bool IsConsoleEnabled() const { return m_consoleEnabled; }
  bool IsConsoleShown() const { return m_consoleShown; }
  size_t GetBufferedLineCount() const { return m_consoleLines.size(); }
  static void SetConsolePanelLookup(AxConsolePanelLookup lookup);

  // ---- binding types by native type name ("struct GeMouseArgs *"); found types are cached
  // under the name as given.
  ScriptBindType* FindBindingType(const char* typeName);
  size_t GetTypeCacheSize() const { return m_typeCache.size(); }
  // Removes everything up to and including the first blank; a name without one is unchanged.
  static void StripTypePrefix(std::string& name);

  // The Lua state's memory function, over the engine allocator.
  static void* LuaAlloc(void* userData, void* block, size_t oldSize, size_t newSize);
  // The log hook: calls "Log_Log" (category, level, text). A line logged while "Log_Log" runs
  // goes to the debug output only; once the script module has no state, lines go to the hook
  // installed before the manager's.
  static void LogToScript(const char* category, int32_t level, const char* text);

private:
  AxConsolePanelAccess* CurrentPanel() const;

  float m_eventTime = 0.0f;
  std::map<std::string, ScriptBindType*, std::less<>> m_typeCache;
  std::deque<std::string> m_consoleLines;
  bool m_consoleShown = false;
  bool m_initialized = false;
  bool m_booted = false;
  uint32_t m_bootedSerial = 0;  // the serial of the state Initialize booted
  bool m_consoleEnabled = false;
  GeCriticalSection m_lock;
};

// Reports a failed native call of a script function: "Call lua function(%s) error:%s" goes to the
// script module's error report. Null texts report nothing; one text is sent at most once a minute,
// the next report of it telling how often it repeated in between (the line then cut so that the
// count fits the report).
void ReportLuaCallError(const char* function, const char* error);

