// The scene's helpers in least form until they are built whole: the effect-cache
// sweep, the chunk grid and the map environment the game registers (the distance
// level-of-detail record lives with the particle systems that ask it).
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/ResidueEffect.h"
#include "engine/scene/GeFootprintManager.h"
#include "engine/scene/GeShadowMap.h"
#include "engine/util/TSingleton.h"
#include "engine/scene/GeRenderStateSwaper.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/particle/GeDistanceLOD.h"

class GeActor;
class NiAVObject;
class NiMaterial;
class NiGeometry;
class NiDirectionalLight;
class NiAmbientLight;
class NiCamera;
class GeSunLightFog;
class GeWeatherBoards;

// The current map's environment (sun and fog, sky, weather, its light), registered by the game's
// map logic; absent, those steps are skipped.
class GeMapEnvironment {
public:
  virtual ~GeMapEnvironment() = default;
  virtual void UpdateSunFog(float dt, NiDirectionalLight* sun, NiAmbientLight* ambient) = 0;
  virtual void UpdateSky(float dt) = 0;
  virtual void UpdateWeather(float dt) = 0;
  virtual void RenderWeather() = 0;
  virtual void RenderSky() = 0;
  virtual GePoint3 GetLightDirection() = 0;
  // The live sun-and-fog and weather objects script proxies write; null when the map has none.
  virtual GeSunLightFog* GetSunLightFog() { return nullptr; }
  virtual GeWeatherBoards* GetWeatherBoards() { return nullptr; }
};
void SetCurrentMapEnvironment(GeMapEnvironment* environment);
GeMapEnvironment* GetCurrentMapEnvironment();

// The six view radii in chunks.
struct GeViewRadii {
  int32_t nearCount = 2;
  int32_t normalCount = 2;
  int32_t farCount = 2;
  int32_t grassCount = 2;
  int32_t modelLodCount = 2;
  int32_t terrainLodCount = 2;
};
GeViewRadii& ViewRadii();
