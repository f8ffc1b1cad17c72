// Script host module: owns the process's one Lua state, boots "GameBooter.lua" of the
// "Script" folder, runs script files and strings at once or after a delay.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/util/TSingleton.h"

struct lua_State;
using GeLuaAlloc = void* (*)(void* ud, void* ptr, size_t osize, size_t nsize);

// An abstract callable slot.
class GeSlot {
public:
  virtual ~GeSlot() = default;
  virtual bool Invoke() = 0;
  virtual std::string GetName() const = 0;
};

// Names a Lua function on a state; invoking it does nothing.
class GeScriptFuncSlot : public GeSlot {
public:
  GeScriptFuncSlot(lua_State* state, std::string name) : m_state(state), m_name(std::move(name)) {}
  bool Invoke() override { return true; }
  std::string GetName() const override { return m_name; }
  lua_State* GetState() const { return m_state; }

private:
  lua_State* m_state;
  std::string m_name;
};

class GeScriptModule {
public:
  virtual ~GeScriptModule() = default;
  virtual lua_State* GetLuaState() = 0;
  virtual void Update(float dt) = 0;
  virtual bool DoFile(const char* name) = 0;
  virtual bool DoString(const char* text) = 0;
  virtual void DoFileDelayed(float delay, const char* name) = 0;
  virtual void DoStringDelayed(float delay, const char* text) = 0;
  virtual bool RerunAll() = 0;
  virtual void ReportError(const char* text) = 0;
  virtual GeSlot* CreateFuncSlot(const char* name) = 0;
  virtual void SetReportValue(int32_t value) = 0;
  // The login account value, kept for the script functions that ask for it.
  virtual void SetAccount(uint32_t account) = 0;
  virtual uint32_t GetAccount() const = 0;
};

class GeScriptModuleLuaImpl : public GeScriptModule, public TSingleton<GeScriptModuleLuaImpl> {
public:
  GeScriptModuleLuaImpl();
  ~GeScriptModuleLuaImpl() override;

  // Creates the state, opens the libraries, registers "loadfile" and "reporterror" and
  // runs the boot script. True when the state exists and the boot script ran. A module that
  // already has a state refuses (false) and keeps it.
  bool Init(GeLuaAlloc alloc);

  lua_State* GetLuaState() override { return m_state; }
  // Tells the states of the process apart: each state Init creates has a new serial (0: none).
  uint32_t GetStateSerial() const { return m_serial; }
  void Update(float dt) override;
  bool DoFile(const char* name) override;
  bool DoString(const char* text) override;
  void DoFileDelayed(float delay, const char* name) override;
  void DoStringDelayed(float delay, const char* text) override;
  bool RerunAll() override;
  void ReportError(const char* text) override;
  GeSlot* CreateFuncSlot(const char* name) override;
  void SetReportValue(int32_t value) override { m_reportValue = value; }
  void SetAccount(uint32_t account) override { m_account = account; }
  uint32_t GetAccount() const override { return m_account; }

  int32_t GetReportValue() const { return m_reportValue; }
  double GetScriptClock() const { return m_clock; }
  const std::vector<std::string>& GetRunList() const { return m_runList; }
  size_t GetDelayedFileCount() const { return m_delayedFiles.size(); }
  size_t GetDelayedStringCount() const { return m_delayedStrings.size(); }

  // Reads a whole script file through the program's file system; false when it cannot be opened.
  static bool ReadScriptFile(const char* name, std::string& bytes);

private:
  struct Delayed {
    double due;
    std::string item;
  };
  static void Enqueue(std::vector<Delayed>& queue, double due, const char* item);
  bool RunLoaded(int status, const char* what);

  lua_State* m_state = nullptr;
  uint32_t m_serial = 0;
  double m_clock = 0;  // seconds; double so long sessions keep their resolution
  std::vector<Delayed> m_delayedFiles;
  std::vector<Delayed> m_delayedStrings;
  std::vector<std::string> m_runList;
  bool m_record = true;
  int32_t m_reportValue = 0;
  uint32_t m_account = 0;
};

// Thrown by the state's panic handler after it logged the error on "App.Initialized": an
// error raised outside any protected call. The state is reset and stays usable; the
// application catches it and ends through its orderly shutdown.
class GeScriptPanic : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The script module, created on the first call.
GeScriptModule* GetScriptModule();
GeScriptModuleLuaImpl* GetScriptModuleImpl();

// The game's form of a Lua error position: "chunk:line: text" becomes "chunk\nLine line\ntext"
// for a syntax error and "chunk\n@Line line\ntext" for a run-time error. A message without a
// leading position is returned as it is.
std::string FormatLuaErrorPosition(const std::string& message, bool syntax);
