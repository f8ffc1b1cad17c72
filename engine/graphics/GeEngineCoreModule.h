// Engine-core module: starts the scene-graph engine when it is created and stops it when
// it is destroyed. Created among the application's base modules through
// GetGeEngineCoreModule(), deleted near the end of the shutdown through
// GeEngineCoreModuleImpl::DestroyInstance().
#pragma once
#include "engine/util/TSingleton.h"

class NiAllocator;

class GeEngineCoreModule {
public:
  virtual ~GeEngineCoreModule() = default;
  // Per-turn hooks of the main loop: the "MemTrack" switch and a "DumpMem" request.
  // Both do nothing in this module.
  virtual void SetMemTrack(bool on) = 0;
  virtual void DumpMem() = 0;
  // Memory held by the engine's small-block pools in KB; 0 when the engine runs on
  // its own default allocator.
  virtual unsigned GetPooledMemoryKB() = 0;
};

class GeEngineCoreModuleImpl : public GeEngineCoreModule, public TSingleton<GeEngineCoreModuleImpl> {
public:
  GeEngineCoreModuleImpl();
  ~GeEngineCoreModuleImpl() override;

  void SetMemTrack(bool) override {}
  void DumpMem() override {}
  unsigned GetPooledMemoryKB() override;

  // Reader of the "WriteLog" value of the "GeGraphicsConfig" document (false when the
  // document or the value is missing). Replaceable so tests can choose the start-up path.
  using WriteLogReader = bool (*)();
  static void SetWriteLogReader(WriteLogReader reader);

  // The allocator this module created for the engine; null when the engine owns its own.
  NiAllocator* GetAllocator() const { return m_allocator; }
  // Whether construction started the engine.
  bool IsStarted() const { return m_started; }

private:
  NiAllocator* m_allocator = nullptr;
  bool m_started = false;
};

// The engine-core module, created on the first call (which starts the engine); null when
// creation fails or the engine cannot start (the module is then not kept).
GeEngineCoreModule* GetGeEngineCoreModule();
