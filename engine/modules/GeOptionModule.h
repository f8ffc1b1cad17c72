// Option module interface: graphics options and quality presets.
#pragma once
#include "engine/util/TSingleton.h"

class GeOptionModule {
public:
  virtual ~GeOptionModule() = default;
  // Applies the preset chosen for the graphics level at start-up.
  virtual void ApplyStartupPreset() = 0;
};

class GeOptionModuleImpl : public GeOptionModule, public TSingleton<GeOptionModuleImpl> {
public:
  void ApplyStartupPreset() override;
};

GeOptionModule* GetOptionModule();
