// Factory module: creates asset factories and runs load procedures through the loader queue.
// Made fifth in the start-up order; its constructor reads the texture map and starts the worker.
#pragma once
#include <cstdint>

#include "engine/loader/GeLoaderQueue.h"
#include "engine/util/TSingleton.h"

class GeAssetFactory;
class GeProcedure;

class GeFactoryModule {
public:
  virtual ~GeFactoryModule() = default;
  // A new asset factory that the caller owns; DestroyAssetFactory deletes it (null ignored).
  virtual GeAssetFactory* CreateAssetFactory(const char* name) = 0;
  virtual void DestroyAssetFactory(GeAssetFactory* factory) = 0;
  // Destroys the loader queue as at shutdown and starts a fresh one.
  virtual GeLoaderQueue* ResetLoader() = 0;
  // Per frame: waiting tasks, completions, dispatch.
  virtual void Update(float dt) = 0;
  virtual void AddProcedure(GeProcedure* procedure, bool asyncLoad) = 0;
  // Tasks of priority 0 or 1 in flight; -1 for another priority or without a loader queue.
  virtual int32_t GetLoadingCount(uint8_t priority) = 0;
  virtual void AddTerrainProcedure(GeProcedure* procedure, bool asyncLoad) = 0;
  virtual int32_t GetTerrainLoadingCount() = 0;
  virtual void ShutdownLoader() = 0;
  // Shutdown step before the modules are destroyed: stops the loader, finishing what it completed.
  virtual void ReleaseAssetFactory() = 0;
};

class GeFactoryModuleImpl : public GeFactoryModule, public TSingleton<GeFactoryModuleImpl> {
public:
  GeFactoryModuleImpl();
  ~GeFactoryModuleImpl() override;

  GeAssetFactory* CreateAssetFactory(const char* name) override;
  void DestroyAssetFactory(GeAssetFactory* factory) override;
  GeLoaderQueue* ResetLoader() override;
  void Update(float dt) override;
  void AddProcedure(GeProcedure* procedure, bool asyncLoad) override;
  int32_t GetLoadingCount(uint8_t priority) override;
  void AddTerrainProcedure(GeProcedure* procedure, bool asyncLoad) override;
  int32_t GetTerrainLoadingCount() override;
  void ShutdownLoader() override;
  void ReleaseAssetFactory() override { ShutdownLoader(); }

  GeLoaderQueue* GetLoaderQueue() { return m_queue; }

private:
  GeLoaderQueue* m_queue = nullptr;
};

GeFactoryModule* GetGeFactoryModule();
