// Audio module interface (sound events through the event system).
#pragma once
#include "engine/util/TSingleton.h"

class GeAudioModule {
public:
  virtual ~GeAudioModule() = default;
  virtual bool Init(const char* projectName) = 0;
  virtual void Update(float dt) = 0;
};

class GeAudioModuleImpl : public GeAudioModule, public TSingleton<GeAudioModuleImpl> {
public:
  bool Init(const char* projectName) override;
  void Update(float dt) override;
};

GeAudioModule* GetAudioModule();
