// A map environment holding its own sun-and-fog and weather objects (null until a test makes
// them), for the script proxies to reach.
#pragma once
#include <memory>

#include "engine/scene/GeSceneParts.h"
#include "engine/scene/GeSunLightFog.h"
#include "engine/scene/GeWeatherBoards.h"

class ProxyEnvironment : public GeMapEnvironment {
public:
  void UpdateSunFog(float, NiDirectionalLight*, NiAmbientLight*) override {}
  void UpdateSky(float) override {}
  void UpdateWeather(float) override {}
  void RenderWeather() override {}
  void RenderSky() override {}
  GePoint3 GetLightDirection() override { return {}; }
  GeSunLightFog* GetSunLightFog() override { return sunFog.get(); }
  GeWeatherBoards* GetWeatherBoards() override { return weather.get(); }
  std::unique_ptr<GeSunLightFog> sunFog;
  std::unique_ptr<GeWeatherBoards> weather;
};
