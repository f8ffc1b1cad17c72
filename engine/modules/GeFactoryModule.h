// Factory module interface: load procedures, the loader thread and the asset factory.
#pragma once
#include "engine/util/TSingleton.h"

class GeFactoryModule {
public:
  virtual ~GeFactoryModule() = default;
  // Per frame: hands finished load tasks back to the main thread.
  virtual void Update(float dt) = 0;
  // Releases the asset factory and its caches (shutdown).
  virtual void ReleaseAssetFactory() = 0;
};

class GeFactoryModuleImpl : public GeFactoryModule, public TSingleton<GeFactoryModuleImpl> {
public:
  void Update(float dt) override;
  void ReleaseAssetFactory() override;
};

GeFactoryModule* GetGeFactoryModule();
