// A terrain chunk's static models: the "MFL2" (main) or "ACT2" (detail) record turned into
// GeModels, kept in a fading list (kinds 0 and 2) and a fixed list (kinds 1, 3 and 4), ticked,
// drawn, faded in and out around the viewer and given the projected decals.
#pragma once
#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/scene/GeModel.h"

class GeCamera;
class GeFactory;
class GeMapRecordReader;
class GeMapStaticLight;
class NiTexture;

class GeChunkModelSet {
public:
  static constexpr uint32_t kTextSize = 128;
  static constexpr float kFadeSeconds = 1.2f;

  // The loads go through the factory (null: the scene module's); record paths are taken under
  // the root folder.
  explicit GeChunkModelSet(GeMapStaticLight* lights = nullptr, GeFactory* factory = nullptr,
                           std::string rootFolder = std::string());
  ~GeChunkModelSet();
  GeChunkModelSet(const GeChunkModelSet&) = delete;
  GeChunkModelSet& operator=(const GeChunkModelSet&) = delete;

  // u32 model count, u32 texture count, the textures (key, width, height, width × height / 2
  // bytes), then the model records. False on a record that does not fit.
  bool Read(GeMapRecordReader& in);
  // Kinds 0 and 2 fade, 1, 3 and 4 stay; other kinds and null are dropped.
  void Add(int32_t kind, GeModel* model);
  void Tick(float dt, bool allowLoad);
  void RenderFadeList();
  void RenderFixedList();
  // Detail models within range of the camera fade in (drawn from the next frame) and fade out
  // when they leave; forceShow draws those within range at once without touching their state.
  void RenderFaded(float range, bool forceShow);
  void DrawProjectedDecals(const GeDecalParameters* parameters, GeCamera* projector);
  void FadeOutAll();
  void EndFades();
  // The chunk's far switch for models: light level 1 while far.
  void SetFar(bool far) { lightLevel = far ? 1 : 0; }

  const std::vector<GeModelPtr>& GetFadeList() const { return fadeList; }
  const std::vector<GeModelPtr>& GetFixedList() const { return fixedList; }
  int32_t GetLightLevel() const { return lightLevel; }

  // Empty (min above max): nothing grows it, so the chunk's bound merge ignores it.
  GePoint3 m_boundsMin{FLT_MAX, FLT_MAX, FLT_MAX};
  GePoint3 m_boundsMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};

private:
  bool ReadModel(GeMapRecordReader& in);

  std::vector<GeModelPtr> fadeList;
  std::vector<GeModelPtr> fixedList;
  NiPointer<GeMapStaticLight> staticLights;
  int32_t lightLevel = 0;
  // Only while a record is read.
  std::map<uint32_t, NiPointer<NiTexture>> textures;
  GeFactory* factory;
  std::string rootFolder;
};
