// The loaded world map: its global data (collision layer, water heights, area flags), the actors
// drawn in the world, residue effects, attached objects and the highlight table; per frame it is
// updated, its shadow casters drawn and the world drawn in batches A-G; it answers picking.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeMapHeightData.h"
#include "engine/scene/GeMapStaticLight.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/scene/WaterParam.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeSceneMapImpl;
class NiMaterial;
class NiDirectionalLight;
class NiAmbientLight;
class GeFile;
class GeMapRecordReader;
class MapDescriptionReader;
struct GeInputEvent;

struct MapPickResult {
  int32_t kind = 0;  // 0 nothing, 1 actor, 2 ground
  GeActor* actor = nullptr;
  GePoint3 point;
};

struct HighlightEntry {
  float colour[4] = {0, 0, 0, 0};
  uint8_t savedVisibility = 0;
  uint8_t oneShot = 0;
};

// An object updated and drawn with the map; it detaches itself when destroyed.
class GeSceneAttachable {
public:
  virtual ~GeSceneAttachable();
  virtual void Update(float dt) = 0;
  virtual void Draw() = 0;
};

class GeSceneActorList {
public:
  static constexpr float kNearViewSquared = 20250000.0f;  // 4500²
  static constexpr float kFarViewSquared = 49000000.0f;   // 7000²

  explicit GeSceneActorList(GeSceneMapImpl* owner) : m_owner(owner) {}
  void Update(float dt);
  void DrawOverlays();
  void Render();
  void RenderSecondPass();
  void RenderThirdPass();
  void RenderShadow();
  GeActor* PickActor(const GePoint3& origin, const GePoint3& direction) const;
  static GeActor* FindById(const std::vector<GeActor*>& actors, uint32_t id);

  void Add(GeActor* actor);
  void Remove(GeActor* actor);
  const std::vector<GeActor*>& GetAll() const { return m_all; }
  const std::vector<GeActor*>& GetVisible() const { return m_visible; }

  GeSceneMapImpl* m_owner;
  uint8_t m_enabled = 1;
  float m_viewDistanceSquared = kNearViewSquared;

private:
  std::vector<GeActor*> m_all;
  std::vector<GeActor*> m_visible;
  uint8_t m_walking = 0;
  uint8_t m_holes = 0;
};

class GeScene {
public:
  virtual ~GeScene() = default;
  virtual void AddActor(GeActor* actor) = 0;
  virtual void RemoveActor(GeActor* actor) = 0;
  virtual void EnableActorFarVisual(bool far) = 0;
  virtual void AttachObject(GeSceneAttachable* object) = 0;
  virtual uint32_t DetachObject(GeSceneAttachable* object) = 0;
  virtual void AddResidueEffect(GeEffect* effect) = 0;
  virtual MapPickResult PickAtScreen(int32_t x, int32_t y, bool includeActors) = 0;
  virtual bool PickGround(const GePoint3& origin, const GePoint3& direction, GePoint3& out) = 0;
  virtual bool RayHitsActor(int32_t x, int32_t y, GeActor* actor) = 0;
  virtual bool GetHeight(float x, float y, float& height) = 0;
  virtual bool GetGroundNormal(float x, float y, GePoint3& normal) = 0;
  virtual uint8_t GetAreaFlags(float x, float y) = 0;
  virtual bool GetChunkHeightVertices(GePoint3* vertices, int32_t column, int32_t row) = 0;
  virtual int32_t GetCollisionLayerSide() = 0;
  virtual const uint8_t* GetCollisionLayer() = 0;
  virtual float GetMapSize() = 0;
  virtual float GetChunkSize() = 0;
};

class GeSceneImpl : public GeScene {};

// The map generation counter (1 at start), read and changed under its lock.
int32_t GetMapGeneration();

class GeSceneMapImpl : public GeSceneImpl {
public:
  GeSceneMapImpl();
  ~GeSceneMapImpl() override;

  void AddActor(GeActor* actor) override;
  void RemoveActor(GeActor* actor) override;
  void EnableActorFarVisual(bool far) override;
  void AttachObject(GeSceneAttachable* object) override;
  uint32_t DetachObject(GeSceneAttachable* object) override;
  void AddResidueEffect(GeEffect* effect) override;
  // Takes an effect added with AddResidueEffect out of the scene again.
  void RemoveResidueEffect(const GeEffect* effect);
  MapPickResult PickAtScreen(int32_t x, int32_t y, bool includeActors) override;
  bool PickGround(const GePoint3& origin, const GePoint3& direction, GePoint3& out) override;
  bool RayHitsActor(int32_t x, int32_t y, GeActor* actor) override;
  bool GetHeight(float x, float y, float& height) override;
  bool GetGroundNormal(float x, float y, GePoint3& normal) override;
  uint8_t GetAreaFlags(float x, float y) override;
  bool GetChunkHeightVertices(GePoint3* vertices, int32_t column, int32_t row) override;
  int32_t GetCollisionLayerSide() override { return m_collisionSide; }
  const uint8_t* GetCollisionLayer() override { return m_collision.empty() ? nullptr : m_collision.data(); }
  float GetMapSize() override { return m_mapSize; }
  float GetChunkSize() override { return m_chunkSize; }

  virtual bool Load(const char* name);
  virtual void Update(float dt);
  virtual void RenderShadowCasters(int32_t level);
  virtual void Render();
  virtual void DrawStatistics();
  virtual bool OnInput(const GeInputEvent& event) { return false; }
  virtual void DrawProjectedDecal(uint32_t a, uint32_t b);
  // The terrain chunks around the current one drawn again with the state, culled by the camera.
  void DrawTerrainDecal(NiPropertyState* state, NiCamera* camera);
  virtual void SetHighlight(GeActor* actor, float r, float g, float b, float a, bool oneShot);
  virtual void RemoveHighlight(GeActor* actor);

  bool IsDeepUnderWater(const GePoint3& point, float& waterHeight) const;
  // The object range (least form: the setting is kept; the near range is the only one drawn).
  void SetLongRange(bool longRange) { m_longRange = longRange; }
  bool IsLongRange() const { return m_longRange; }

  // Reads the ".gmcf" header into the reader: magic "GMCF", version 1, body offset, n chunk
  // offsets; the body must follow the offsets. False leaves what was read in the reader.
  static bool ReadConfigFile(const std::string& path, MapDescriptionReader& reader);
  // The records from "MBGN" to "MEND" of an open body; false when one fails.
  bool ReadRecords(GeFile& file);
  // The ".cwl" layer: i32 (superseded), i32 N, N × N bytes.
  bool ReadCollisionLayer(GeFile& file);

  // Sizes that do not match the data are refused.
  bool SetCollisionLayer(int32_t side, std::vector<uint8_t> cells);
  bool SetWaterHeights(int32_t columns, int32_t rows, std::vector<float> heights);
  bool SetAreaFlags(int32_t columns, int32_t rows, std::vector<uint8_t> flags);
  void SetSizes(float mapSize, float chunkSize, float waterCellSize);

  GeMapHeightData* GetHeightData() const { return m_heightData; }
  GeMapStaticLight* GetStaticLights() const { return m_staticLights; }
  WaterParam* GetWaterParam() const { return m_waterParam; }
  float GetWaterCellSize() const { return m_waterCellSize; }
  int32_t GetWaterColumns() const { return m_waterColumns; }
  int32_t GetWaterRows() const { return m_waterRows; }
  const std::vector<float>& GetWaterHeights() const { return m_waterHeights; }
  int32_t GetAreaColumns() const { return m_areaColumns; }
  int32_t GetAreaRows() const { return m_areaRows; }
  // Held by the load context once the map is loaded.
  const std::vector<std::pair<uint32_t, uint32_t>>& GetBaseMapSizes() const {
    return m_loadContext ? m_loadContext->baseMapSizes : m_baseMapSizes;
  }
  const std::vector<std::vector<uint8_t>>& GetBaseMapBlocks() const {
    return m_loadContext ? m_loadContext->baseMapBlocks : m_baseMapBlocks;
  }
  const std::vector<GeBaseMapRecord>& GetBaseMapRecords() const {
    return m_loadContext ? m_loadContext->baseMapRecords : m_baseMapRecords;
  }
  int32_t GetBaseMapRecordsPerRow() const { return m_baseMapRecordsPerRow; }

  // Drops every reference to an actor being destroyed.
  void ForgetActor(GeActor* actor);

  const std::string& GetFolder() const { return m_folder; }
  GeSceneActorList* GetActorList() const { return m_actors.get(); }
  GeMapChunkGrid* GetChunkGrid() const { return m_chunks.get(); }
  // What the chunk loads of this map carry; null before a load.
  GeMapLoadContext* GetLoadContext() const { return m_loadContext; }
  const std::vector<GeEntityPtr>* GetResidueEffects() const { return m_residues.get(); }
  const std::map<GeActor*, HighlightEntry>& GetHighlights() const { return m_highlights; }
  const std::set<GeSceneAttachable*>& GetAttached() const;
  NiDirectionalLight* GetSunLight() const { return m_sun; }
  NiAmbientLight* GetAmbientLight() const { return m_ambient; }
  // The seconds gathered towards the next effect-cache sweep.
  static float GetEffectCacheClock();
  static void SetEffectCacheClock(float seconds);

private:
  bool m_longRange = true;
  // The batch frame: flags, collect mode and an empty visible set; then drawn with the camera.
  void BeginBatch(bool backToFront);
  void DrawBatch();
  void PrepareHighlights();
  void DrawHighlightStencil();
  void DrawHighlightColour();
  bool HighlightOn() const;
  bool IsLive(GeActor* actor) const;

  // The record handlers.
  bool ReadMapInfo(GeMapRecordReader& in);
  bool ReadHeights(GeMapRecordReader& in);
  bool ReadWaterHeights(GeMapRecordReader& in);
  bool ReadAreaFlags(GeMapRecordReader& in);
  bool ReadStaticLights(GeMapRecordReader& in, bool withGrid);
  bool ReadBaseMaps(GeMapRecordReader& in);
  bool ReadWaterTypes(GeMapRecordReader& in, bool withGrid);

  std::string m_folder;
  GeMapStaticLightPtr m_staticLights;
  int32_t m_generation = 0;
  GeMapLoadContextPtr m_loadContext;
  std::unique_ptr<GeMapChunkGrid> m_chunks;
  int32_t m_collisionSide = 0;
  std::vector<uint8_t> m_collision;
  int32_t m_waterColumns = 0, m_waterRows = 0;
  std::vector<float> m_waterHeights;
  int32_t m_areaColumns = 0, m_areaRows = 0;
  std::vector<uint8_t> m_areaFlags;
  GeMapHeightDataPtr m_heightData;
  WaterParamPtr m_waterParam;
  float m_mapSize = 0.0f, m_chunkSize = 0.0f, m_waterCellSize = 0.0f;
  std::unique_ptr<GeSceneActorList> m_actors;
  std::unique_ptr<std::vector<GeEntityPtr>> m_residues;
  NiPointer<NiMaterial> m_transparentMaterials[2];
  NiPointer<NiDirectionalLight> m_sun;
  NiPointer<NiAmbientLight> m_ambient;
  std::map<GeActor*, HighlightEntry> m_highlights;
  NiPointer<NiMaterial> m_highlightMaterials[2];
  NiInternedString m_lerpShadowName{"g_fLerpShadow"};
  NiInternedString m_highlightColourName{"HighLighColor"};
  std::vector<std::pair<uint32_t, uint32_t>> m_baseMapSizes;
  std::vector<std::vector<uint8_t>> m_baseMapBlocks;
  std::vector<GeBaseMapRecord> m_baseMapRecords;
  int32_t m_baseMapRecordsPerRow = 0;
};
