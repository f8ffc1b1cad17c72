// The client logic of one map: the walk grid with its five clearance layers and their region
// maps (cached in "<map>\NaviQuad.dat"), the units that block cells, the search engines, the
// environment the map's logic files describe, and the entity groups that follow the terrain
// chunks.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AreaMusic.h"
#include "GameSource/ZQGameLib/navigation/CAStar.h"
#include "GameSource/ZQGameLib/navigation/CRegionMap.h"
#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/navigation/MapModelPath.h"
#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/util/GeMapChunkHooks.h"

class GeSceneSky;
class GeShadowBrightness;
class GeSunLightFog;
class GeWeatherBoards;

class NiAVObject;
class CNaviPath;
class GeSceneAttachable;
struct GeInputEvent;
struct MapPickResult;

// A world point in whole world units.
struct MapPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The scene map's walk grid: N x N bytes (bit 0 blocks walking, bit 1 blocks sight) and the
// map's unit size.
struct MapWalkGrid {
  const uint8_t* cells = nullptr;
  int32_t size = 0;
  float unitSize = 0.0f;
};

class AxMapLogic : public GeMapChunkEntities, public GeMapEnvironment {
public:
  static constexpr int32_t kCellSize = 104;
  static constexpr int32_t kLayerCount = 5;
  // Cell kinds (bits 6-7 of a layer byte).
  static constexpr int32_t kKindFree = 0;
  static constexpr int32_t kKindStatic = 1;
  static constexpr int32_t kKindUnit = 2;
  static constexpr int32_t kKindNearBlock = 3;
  static constexpr float kSweepSeconds = 5.0f;

  struct Blocker {
    uint64_t id = 0;
    int32_t side = 0;
    int32_t x = 0;
    int32_t y = 0;
  };

  AxMapLogic();
  AxMapLogic(const AxMapLogic&) = delete;
  AxMapLogic& operator=(const AxMapLogic&) = delete;
  ~AxMapLogic() override;

  // Takes the scene map's grid, rebuilds the layers and reads or builds "NaviQuad.dat" in the
  // current map's folder. False without grid bytes or when the file cannot be written (the
  // layers and region maps are built all the same).
  bool LoadOrBuildNaviQuad(const MapWalkGrid& grid);
  // Reads the designer and artist logic files of the map folder; replaces the environment.
  void LoadLogicFile(const char* mapFolderName);
  // Drops the environment objects of the map being left.
  void UnloadMap();
  // Runs the blocker sweep once 5 seconds have gathered.
  void Update(float seconds);

  // ---- cells
  int32_t GetGridWidth() const { return m_gridWidth; }
  int32_t GetGridHeight() const { return m_gridHeight; }
  int32_t GetCellWidth() const { return m_cellWidth; }
  int32_t GetCellHeight() const { return m_cellHeight; }
  int32_t GetWorldWidth() const { return m_worldWidth; }
  int32_t GetWorldHeight() const { return m_worldHeight; }
  // The layer's bytes (x + y * N), null for a layer outside 0-4 or before a map.
  uint8_t* GetLayer(int32_t layer);
  const uint8_t* GetLayer(int32_t layer) const;
  // The layer byte of a cell, 0 outside.
  uint8_t GetLayerCell(int32_t layer, int32_t x, int32_t y) const;
  const CRegionMap& GetRegionMap(int32_t layer) const { return m_regionMaps[ClampLayer(layer)]; }

  int32_t GetCurrentLayer() const { return m_currentLayer; }
  void SetCurrentLayer(int32_t layer) { m_currentLayer = layer; }
  int32_t GetPassMode() const { return m_passMode; }
  void SetPassMode(int32_t mode) { m_passMode = mode; }
  // The start cell of the running search (exempt in IsStraightPathClear); -1 for none.
  void SetSearchStartCell(int32_t x, int32_t y);

  bool IsCellPassable(int32_t layer, int32_t x, int32_t y) const;
  // The current scene map's pick at the screen point (all zero without a map); with pickObjects
  // and includePlayer, a point on the local player's model (the scene's focus actor) that the
  // map's pick missed becomes an object pick of that actor.
  MapPickResult PickAtCursor(int32_t x, int32_t y, bool pickObjects, bool includePlayer) const;
  bool IsCellPassableInMode(int32_t layer, int32_t x, int32_t y, int32_t mode) const;
  bool IsPointPassable(int32_t layer, int32_t worldX, int32_t worldY) const;
  bool IsCellInGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_gridWidth && y < m_gridHeight; }
  void CellToCentre(int32_t& x, int32_t& y) const;
  bool IsWorldPointInGrid(const MapPoint& point) const;
  // The cell of a world coordinate, rounding towards minus infinity (so negatives lie outside).
  static int32_t CellOfWorld(int32_t v);
  // Divide world coordinates by the cell size (when both sizes are not 0).
  void WorldToGrid(int32_t& x, int32_t& y) const;
  void ScaleToCells(float& x, float& y) const;
  // dx^2 + dy^2 < range^2 * 104^2.
  static bool IsWithinRange(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float range);

  // Kind 0 clears, 1 marks static, 2 marks a unit.
  void MarkCell(int32_t x, int32_t y, int32_t kind);
  void SetUnitBlocker(uint64_t unitId, int32_t side, int32_t cellX, int32_t cellY, bool remove);
  // One cell of a unit's rectangle: kept per (id, cell), so one unit may hold several.
  void SetUnitCellBlocker(uint64_t unitId, int32_t cellX, int32_t cellY, bool remove);
  void SweepBlockers();
  const std::list<Blocker>& GetBlockers() const { return m_blockers; }

  // Moves goal to the nearest passable cell's centre; false when none is found.
  bool FindNearestFreeCell(int32_t layer, const MapPoint& from, MapPoint& goal, int32_t radius);

  // Straight-line tests; true = clear.
  bool IsStraightWalkable(int32_t layer, int32_t passMode, const MapPoint& from, const MapPoint& to);
  bool CanWalkStraight(int32_t layer, const MapPoint& from, const MapPoint& to) {
    return IsStraightWalkable(layer, 1, from, to);
  }
  bool IsStraightPathClear(int32_t layer, const MapPoint& from, const MapPoint& to) const;
  bool IsLineOfSightClear(const MapPoint& from, const MapPoint& to) const;

  // ---- path search
  static constexpr int32_t kShortBudget = 200;
  static constexpr int32_t kCellBudget = 1000;
  static constexpr int32_t kRegionBudget = 1500;
  static constexpr int32_t kGoalMoveRadius = 10;
  // A region fallback without a region route still counts when the path ends this near the goal.
  static constexpr int32_t kNearGoalCells = 10;
  // Searches on the clearance layer in the pass mode (left as the current ones) from start to
  // goal, world units: 0 a path was written, 3 start and goal coincide (or the blocked goal moved
  // into the start cell), 4 no path (a missed search leaves the part it found). A short search
  // that misses falls back to the regions and plans the path in batches of portal legs.
  int32_t FindPath(int32_t layer, int32_t passMode, CNaviPath& path, const MapPoint& start, const MapPoint& goal,
                   int32_t shortSearch);
  // Layer 0, dynamic blockers ignored; keeps the running search's cells, so it may run inside
  // another search's callback.
  int32_t FindPathPoints(CNaviPath& path, const MapPoint& start, const MapPoint& goal, int32_t shortSearch);
  // Planar points truncated to whole units.
  virtual int32_t FindPathPlanar(CNaviPath& path, float startX, float startY, float goalX, float goalY,
                                 int32_t shortSearch);
  // A unit that blocks cells is not blocked by its own square at the start.
  int32_t FindPathForUnit(uint64_t unitId, int32_t layer, int32_t passMode, CNaviPath& path, const MapPoint& start,
                          const MapPoint& goal, int32_t shortSearch);
  // lastIndex: the last waypoint's index, -1 without waypoints.
  int32_t FindPathForUnitVec(uint64_t unitId, int32_t layer, int32_t passMode, CNaviPath& path, const GePoint3& start,
                             const GePoint3& goal, int32_t shortSearch, int32_t& lastIndex);
  // Plans the next batch of a region-level path into the path's waypoints; false when every
  // portal point has been planned.
  virtual bool ContinuePortalPath(CNaviPath& path);
  int32_t GetWaypointLimit() const { return m_waypointLimit; }

  // Sets this map logic and its route table as the ones the search callbacks read.
  void BindSearchContext();

  // ---- route searches over the world translate table
  // A route that may change maps, optionally starting with a teleport item of the bag (item use
  // 1: none; 2: only with one): 0 found, the segments from start to goal appended; 4 not found.
  int32_t FindWorldRoute(std::vector<WorldTransferRecord>* segments, int32_t startX, int32_t startY, int32_t startMap,
                         int32_t goalX, int32_t goalY, int32_t goalMap, int32_t itemUse, bool freeOnly);
  // A route on one map: walks measured by cell searches and the map's in-map transfers; at most
  // kLocalCellSearchBudget cell searches measure transfer groups, the walk to the goal is measured
  // beyond it.
  static constexpr int32_t kLocalCellSearchBudget = 48;
  int32_t FindLocalRoute(std::vector<WorldTransferRecord>* segments, int32_t startX, int32_t startY, int32_t startMap,
                         int32_t goalX, int32_t goalY, int32_t goalMap, bool freeOnly);
  // The cell searches the last same-map route search made.
  int32_t GetLastRouteCellSearches() const { return m_lastRouteCellSearches; }
  WorldRouteTable& GetRouteTable() { return *m_routeTable; }
  const WorldRouteTable& GetRouteTable() const { return *m_routeTable; }
  bool GetUseTeleportItems() const { return m_useTeleportItems; }
  void SetUseTeleportItems(bool on) { m_useTeleportItems = on; }
  // The local player's speed as the last route search read it (450 before one did).
  float GetRouteSpeed() const { return m_routeSpeed; }

  // ---- environment
  // The area music of the logic file; null before one with a sound chunk was read.
  AreaMusic* GetAreaMusic() const { return m_areaMusic.get(); }
  const ClientRegionData* GetClientRegions() const { return m_clientRegions.get(); }
  const UserRegionList* GetUserRegions() const { return m_userRegions.get(); }
  // The map models' paths of the artist file (finalised, stamped with the read's timeGetTime).
  const MapModelPathList& GetMapModelPaths() const { return m_modelPaths; }
  // The record a map model entity's id names (its index), or null.
  MapModelPath* FindMapModel(uint64_t id) const;
  GeSceneSky* GetSky() const { return m_sky.get(); }
  GeSunLightFog* GetSunFog() const { return m_sunFog.get(); }
  GeWeatherBoards* GetWeather() const { return m_weather.get(); }
  const GeShadowBrightness* GetBrightness() const { return m_brightness.get(); }
  const FullScreenBumpState& GetFullScreenBump() const { return m_fullScreenBump; }
  // The client region record with the id (CRGN), or null.
  const ClientRegionData::Record* FindRegion(int32_t id) const;
  // The first teleport region within 100 units of the point, 0 when none ("GetTeleportName").
  int32_t FindTeleportNear(float x, float y) const;
  // Whether an area shape of the key (UDRG) holds the point.
  bool IsInArea(float x, float y, int32_t key) const;
  // The highest priority of the regions holding the point (-1 when none, or without regions) in
  // *priority (may be null). Answers true: units may block anywhere.
  bool RegionPriorityAt(int32_t x, int32_t y, int32_t* priority) const;
  // Deletes the area shapes.
  void FreeAreaShapes();

  // ---- the environment the scene map drives (registered while a logic file's objects exist)
  void UpdateSunFog(float dt, NiDirectionalLight* sun, NiAmbientLight* ambient) override;
  void UpdateSky(float dt) override;
  void UpdateWeather(float dt) override;
  void RenderWeather() override;
  void RenderSky() override;
  GePoint3 GetLightDirection() override;
  GeSunLightFog* GetSunLightFog() override { return m_sunFog.get(); }
  GeWeatherBoards* GetWeatherBoards() override { return m_weather.get(); }
  // The sun direction; without a sun and fog object (-1, -1, 0.6) normalised.
  const float* GetSunDirection() const;
  // Development setter: direction, ambient and diffuse into the current setting, applied at once.
  void SetSunFogColours(const float colours[9]);
  void GetSunFogColours(float colours[9]) const;

  // ---- map model entities and terrain-chunk entity groups
  // The ROU1 reader: the records stamped with the current time; those of creation mode 2 or more
  // become entities at once (hidden until their first update), the others are filed under the
  // terrain chunk of their start. False without a scene module (nothing read then).
  bool LoadMapEntities(LogicChunkReader& in);
  // The entity of record `index` (its id the index sign-extended) through the world's units;
  // refused for a record with a non-finite place or a model name that leaves its folder, and for
  // an id the entity manager already holds. False when nothing was made.
  bool CreateMapModelEntity(MapModelPath& record, int32_t index);
  // Creates the chunk's records' entities and files their ids under the chunk's key; ids the
  // group or the entity manager already holds are not made again. Without records nothing.
  void CreateEntitiesInChunk(int32_t column, int32_t row) override;
  // Removes the group's entities from the entity manager and forgets the group.
  void RemoveEntitiesInChunk(int32_t column, int32_t row) override;
  // The group's entities that the entity manager still finds fade in (state 1) or out (0).
  void UpdateEntitiesInChunk(int32_t column, int32_t row, int32_t state) override;
  // The ids filed under the chunk (null when it has no group).
  const std::vector<int64_t>* GetChunkGroup(int32_t column, int32_t row) const;
  size_t GetChunkGroupCount() const { return m_chunkGroups.size(); }

  // ---- scene forwarders (nothing, or 0, without a scene module or scene map)
  bool ForwardSceneInput(GeInputEvent& event) const;
  // The object hangs in the current scene map.
  void AttachToSceneMap(GeSceneAttachable* object) const;
  void DrawSceneStatistics() const;
  // The scene map's ground height at the point: 1 and the height, or 0.
  uint8_t QuerySceneHeight(float x, float y, float& height) const;
  // The scene map's area flags at the point.
  int32_t QuerySceneArea(float x, float y) const;

private:
  static int32_t ClampLayer(int32_t layer) { return layer < 0 ? 0 : layer >= kLayerCount ? kLayerCount - 1 : layer; }
  bool ReadNaviQuad(const std::string& path);
  bool WriteNaviQuad(const std::string& path, const std::vector<uint8_t>& bytes);
  void ClearCoveredCell(uint64_t unitId, int32_t x, int32_t y);
  void DeleteEnvironment();
  // The sun and fog region cell: the scene map's water-height cell, else the walk grid's unit.
  float SunFogCellSize() const;
  bool ReadDesignerChunk(const char* tag, LogicChunkReader& in);
  bool ReadArtistChunk(const char* tag, LogicChunkReader& in);
  // Walks the chunks of data from pos; false when a reader failed.
  template <class Reader>
  bool WalkChunks(const std::vector<uint8_t>& data, size_t pos, Reader reader);

  enum class CellTest { kWalk, kSight };
  bool LineClear(const MapPoint& a, const MapPoint& b, int32_t layer, int32_t mode, CellTest test, int32_t exemptX,
                 int32_t exemptY) const;
  bool CellPasses(int32_t layer, int32_t mode, CellTest test, int32_t x, int32_t y) const;

  // Plugs the cell or region functions into the cell engine and points the search state at the
  // current layer's region map.
  void InstallCellSearch(int32_t budget);
  void InstallRegionSearch();
  // Points the search state at the cells of the two world points.
  void SetSearchCells(const MapPoint& start, const MapPoint& goal);
  // The region fallback of a short search that missed; true on success.
  bool SearchThroughRegions(CNaviPath& path, int32_t startX, int32_t startY, int32_t goalX, int32_t goalY);
  // Reads the player's speed (kept when there is none to read).
  void ReadRouteSpeed();
  // Runs the installed route functions from start to goal without stopping at the goal: 0 and
  // one segment per route node from the start appended, or 4.
  int32_t RunRouteSearch(std::vector<WorldTransferRecord>* segments, int32_t startX, int32_t startY, int32_t startMap,
                         int32_t goalX, int32_t goalY, int32_t goalMap);
  // Whether the path ends within ten cells of its goal (or holds nothing).
  bool EndsNearGoal(CNaviPath& path) const;

  int32_t m_gridWidth = 0;
  int32_t m_gridHeight = 0;
  int32_t m_cellWidth = kCellSize;
  int32_t m_cellHeight = kCellSize;
  int32_t m_worldWidth = 0;
  int32_t m_worldHeight = 0;
  const uint8_t* m_staticGrid = nullptr;
  float m_unitSize = 0.0f;
  std::vector<uint8_t> m_layers[kLayerCount];
  int32_t m_currentLayer = 0;
  int32_t m_passMode = 0;
  int32_t m_waypointLimit = 200;
  CAStar m_cellSearch;
  CAStar m_routeSearch;
  CRegionMap m_regionMaps[kLayerCount];
  std::unique_ptr<WorldRouteTable> m_routeTable;
  bool m_useTeleportItems = true;
  float m_routeSpeed = worldroute::kDefaultSpeed;
  int32_t m_lastRouteCellSearches = 0;
  std::list<Blocker> m_blockers;
  float m_sweepTime = 0.0f;

  MapModelPathList m_modelPaths;
  std::unique_ptr<AreaMusic> m_areaMusic;
  std::unique_ptr<ClientRegionData> m_clientRegions;
  std::unique_ptr<GeShadowBrightness> m_brightness;
  std::unique_ptr<GeSceneSky> m_sky;
  std::unique_ptr<GeWeatherBoards> m_weather;
  std::unique_ptr<GeSunLightFog> m_sunFog;
  float m_sunDirection[3] = {};
  std::unique_ptr<UserRegionList> m_userRegions;
  FullScreenBumpState m_fullScreenBump;

  std::map<uint32_t, std::vector<int64_t>> m_chunkGroups;
};

// Over the current map logic: false without one; the grid size is 512 without one.
bool MapLogicIsCellPassable(int32_t layer, int32_t x, int32_t y);
bool MapLogicIsCellInGrid(int32_t x, int32_t y);
int32_t MapLogicGridSize();
