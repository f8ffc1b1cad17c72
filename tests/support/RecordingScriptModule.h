// The process-wide script module with a boot script that carries LuaRecorder, for tests of native
// code that calls global script functions by name (GeLuaCall). Destroys the module and empties the
// in-memory files when it goes.
#pragma once
#include <string>

#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

class RecordingScriptModule {
public:
  // Defines each named global as a recording function without results.
  explicit RecordingScriptModule(std::initializer_list<const char*> recorded = {}) {
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Instance();
    module->Init(nullptr);
    m_recorder = new LuaRecorder(module->GetLuaState());
    for (const char* name : recorded) m_recorder->Define(name);
  }
  ~RecordingScriptModule() {
    delete m_recorder;
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  RecordingScriptModule(const RecordingScriptModule&) = delete;
  RecordingScriptModule& operator=(const RecordingScriptModule&) = delete;

  LuaRecorder& Recorder() { return *m_recorder; }
  // The recorded calls of "FireEvent" whose first argument is the event name.
  std::vector<LuaRecorder::Call> Events(const std::string& event) const {
    std::vector<LuaRecorder::Call> out;
    for (LuaRecorder::Call& c : m_recorder->Calls("FireEvent"))
      if (!c.args.empty() && c.args[0].text == event) out.push_back(std::move(c));
    return out;
  }

private:
  LuaRecorder* m_recorder = nullptr;
};
