// A script module for the scope whose boot script installs the LuaRecorder, so that native code
// calling script functions by name ("FireEvent", look-ups) reaches recording globals.
#pragma once
#include <memory>

#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

class LuaRecorderScope {
public:
  LuaRecorderScope() {
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    m_ok = GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    if (m_ok) m_recorder = std::make_unique<LuaRecorder>(GeScriptModuleLuaImpl::Peek()->GetLuaState());
  }
  ~LuaRecorderScope() {
    m_recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Remove("GameBooter.lua");
  }
  LuaRecorderScope(const LuaRecorderScope&) = delete;
  LuaRecorderScope& operator=(const LuaRecorderScope&) = delete;

  bool ok() const { return m_ok; }
  LuaRecorder& Recorder() { return *m_recorder; }

private:
  bool m_ok = false;
  std::unique_ptr<LuaRecorder> m_recorder;
};
