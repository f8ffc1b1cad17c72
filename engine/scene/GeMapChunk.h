// Terrain chunks streamed around the viewer: the grid of cells, the chunk, the two load
// procedures that read a chunk record ("CBGN" … "CEND") and the map-load context they carry.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/loader/GeProcedure.h"
#include "engine/scene/GeChunkContent.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeChunkGroundPick.h"
#include "engine/scene/GeMapHeightData.h"
#include "engine/scene/GeMapStaticLight.h"
#include "engine/scene/WaterParam.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeActor;
class GeFactory;
class GeFile;
class GeSceneCameraImpl;
class GeSceneMapImpl;

namespace chunkfmt {
constexpr uint32_t Tag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t kBegin = Tag('C', 'B', 'G', 'N');
constexpr uint32_t kEnd = Tag('C', 'E', 'N', 'D');
constexpr uint32_t kBox = Tag('B', 'X', 'B', 'V');
constexpr uint32_t kTerrain = Tag('T', 'R', 'R', '4');
constexpr uint32_t kTerrainOld = Tag('T', 'R', 'R', '3');
constexpr uint32_t kWater = Tag('W', 'T', 'E', 'R');
constexpr uint32_t kMainModels = Tag('M', 'F', 'L', '2');
constexpr uint32_t kDetailModels = Tag('A', 'C', 'T', '2');
constexpr uint32_t kGrassMeshes = Tag('G', 'R', 'S', 'S');
constexpr uint32_t kGrassBlades = Tag('G', 'R', 'S', '1');
// Records of older editors: skipped with the old-map notice.
constexpr uint32_t kOldChunkTags[] = {Tag('T', 'R', 'R', 'N'), Tag('T', 'R', 'R', 'C'), Tag('T', 'R', 'R', '2'),
                                      Tag('M', 'F', 'L', 'R'), Tag('M', 'F', 'L', '1'), Tag('T', 'R', 'R', '3')};
constexpr uint32_t kOldModelTags[] = {Tag('A', 'C', 'T', 'R'), Tag('A', 'C', 'T', '1')};
}  // namespace chunkfmt

// "老版本地图数据不兼容，请用最新编辑器重导地图"
extern const char kOldMapNotice[];

// A chunk's base-map record ("CKMP"): the block it uses and how it is composed.
struct GeBaseMapRecord {
  uint32_t blockIndex = 0;
  float compose[4] = {0, 0, 0, 0};
};

// What the loader thread needs of the map being loaded, taken on the main thread.
class GeMapLoadContext : public NiRefObject {
public:
  std::string path;
  std::vector<uint32_t> offsets;
  int32_t perRow = 0;
  int32_t chunkSize = 0;
  float chunkLength = 0.0f;  // the chunk edge as the map gives it
  int32_t generation = 0;
  GeMapHeightDataPtr heightData;
  GeMapStaticLightPtr lights;
  WaterParamPtr water;
  // The map's name, the "Scene" folder and the scene texture cache (owned by the scene module,
  // which stops the loader before it goes).
  std::string name;
  std::string sceneFolder;
  GeFactory* textures = nullptr;
  // The folder of the path table's empty key: model records name their files under it.
  std::string rootFolder;
  // The base-map blocks (width, height, 8-bit block-compressed bytes) and the chunks' records.
  std::vector<std::pair<uint32_t, uint32_t>> baseMapSizes;
  std::vector<std::vector<uint8_t>> baseMapBlocks;
  std::vector<GeBaseMapRecord> baseMapRecords;
  int32_t baseMapPerRow = 0;
  // The terrain's options at the map load (a chunk compares them again at each draw).
  bool shadowReceive = false;
  bool terrainGs = false;
  // Main thread: the old-map notice was shown for this map.
  bool oldNoticeShown = false;

  // The chunk's record, or null (outside the table, offset past the file).
  GeFile* OpenChunkRecord(int32_t row, int32_t column) const;
  // Shows the old-map notice the first time it is asked for this map (main thread).
  void ShowOldNotice();
};
using GeMapLoadContextPtr = NiPointer<GeMapLoadContext>;

class GeMapChunk {
public:
  static constexpr float kFadeSeconds = 1.2f;
  enum FarWhich { kModels = 0, kTerrain = 1 };

  GeMapChunk(int32_t column, int32_t size, int32_t row);
  ~GeMapChunk();

  void Update(float dt, float gridTime, bool near);
  void StartFadeOut();
  void SkipFadeIn();
  // Takes both (either may be null).
  void AttachDetail(GeChunkGrass* grass, GeChunkModelSet* detail);
  void SetFar(int32_t which, bool far);
  void SetBox(const GePoint3& centre, const GePoint3& halfExtents);
  // Grows the box to contain [min, max]; an empty box (min above max) changes nothing.
  void WidenBox(const GePoint3& min, const GePoint3& max);
  // The centre and the radius around the box.
  GePoint3 BoxCentre() const { return m_boxCentre; }
  float BoxRadius() const;

  int32_t m_row, m_column;
  int32_t m_size;
  uint8_t m_visible = 0;
  float m_time = 0.0f;
  GePoint3 m_boxCentre;
  GePoint3 m_boxExtents;
  NiPointer<NiNode> m_pickNode;
  std::unique_ptr<GeChunkTerrain> m_terrain;
  std::unique_ptr<GeChunkGrass> m_grass;
  std::unique_ptr<GeChunkWater> m_water;
  std::unique_ptr<GeChunkGroundPick> m_groundPick;
  std::unique_ptr<GeChunkModelSet> m_detailModels;
  std::unique_ptr<GeChunkModelSet> m_mainModels;
  float m_fadeTime = 0.0f;
  uint8_t m_fading = 0;
  uint8_t m_faded = 0;
  uint8_t m_detailRequested = 0;
};

// The chunk pass and the model pass over one chunk record; oldSeen is set by an old-version record.
// The context (may be null: no terrain can then be read) carries the map's tables.
bool ReadChunkRecord(GeFile* file, GeMapChunk& chunk, GeMapLoadContext* context, bool& oldSeen);
bool ReadChunkModelRecord(GeFile* file, std::unique_ptr<GeChunkGrass>& grass,
                          std::unique_ptr<GeChunkModelSet>& detail, bool& oldSeen,
                          GeMapLoadContext* context = nullptr);

class GeMapChunkGrid;

class GeCreateChunkProcedure : public GeProcedure {
public:
  GeCreateChunkProcedure(GeSceneMapImpl* map, int32_t row, int32_t column);
  ~GeCreateChunkProcedure() override;
  bool IsValid() override;
  void Run() override;
  void Finish() override;
  void Submit() override;

  bool ReadChunkFile(GeFile* file, GeMapChunk& chunk) {
    return ReadChunkRecord(file, chunk, m_context, m_oldSeen);
  }

private:
  GeMapLoadContextPtr m_context;
  int32_t m_row, m_column;
  std::unique_ptr<GeMapChunk> m_chunk;
  bool m_ran = false;
  bool m_oldSeen = false;
};

class GeCreateChunkModelProc : public GeProcedure {
public:
  GeCreateChunkModelProc(GeSceneMapImpl* map, int32_t row, int32_t column);
  ~GeCreateChunkModelProc() override;
  bool IsValid() override;
  void Run() override;
  void Finish() override;
  void Submit() override;

  bool ReadChunkFile(GeFile* file) { return ReadChunkModelRecord(file, m_grass, m_detail, m_oldSeen, m_context); }

private:
  GeMapLoadContextPtr m_context;
  int32_t m_row, m_column;
  std::unique_ptr<GeChunkModelSet> m_detail;
  std::unique_ptr<GeChunkGrass> m_grass;
  bool m_ran = false;
  bool m_oldSeen = false;
};

class GeMapChunkGrid {
public:
  enum CellState : uint8_t { kEmpty = 0, kRequested = 1, kLoaded = 2, kFailed = 3 };

  explicit GeMapChunkGrid(GeSceneMapImpl* map);
  ~GeMapChunkGrid();

  void Update(float dt);
  // 0: load what is missing at once; 1: queue it for the loader, along the facing first.
  void RequestChunks(int32_t mode);
  void UnloadFar();
  void UpdateVisibility(GeSceneCameraImpl* camera);

  void SubmitTerrain(int32_t radius);
  void SubmitMainModels(int32_t radius);
  void SubmitWater(int32_t radius);
  void SubmitGrass(int32_t radius);
  void SubmitDetailModels(int32_t radius, bool shadowMode);
  void SubmitDetailModelsFixed(int32_t radius);
  void SubmitShadowCasters() {}
  void DrawProjectedDecal(uint32_t a, uint32_t b);
  // The visible chunks' terrain within the normal count drawn again with the decal's state.
  void DrawTerrainDecal(NiPropertyState* state, GeCamera* projector);
  // The hit nearest the origin over the normal window.
  bool PickGround(const GePoint3& origin, const GePoint3& direction, GePoint3& out) const;
  bool GetHeight(float x, float y, float& height) const;
  bool GetGroundNormal(float x, float y, GePoint3& normal) const;

  // The window of radius r around the centre: first and last row and column.
  struct Window {
    int32_t row0, row1, column0, column1;
    bool Contains(int32_t row, int32_t column) const {
      return row >= row0 && row <= row1 && column >= column0 && column <= column1;
    }
  };
  Window WindowOf(int32_t radius) const;

  int32_t GetRows() const { return m_rows; }
  int32_t GetColumns() const { return m_columns; }
  int32_t GetCentreRow() const { return m_centreRow; }
  int32_t GetCentreColumn() const { return m_centreColumn; }
  void SetCentre(int32_t row, int32_t column) {
    m_centreRow = row;
    m_centreColumn = column;
  }
  CellState GetState(int32_t row, int32_t column) const;
  GeMapChunk* GetChunk(int32_t row, int32_t column) const;
  bool IsUnloadPending() const { return m_unloadPending != 0; }
  float GetTime() const { return m_time; }

  // The procedures' main-thread ends.
  bool HoldsChunk(int32_t row, int32_t column) const { return GetChunk(row, column) != nullptr; }
  bool IsCellWanted(int32_t row, int32_t column) const;
  void StoreChunk(std::unique_ptr<GeMapChunk> chunk);
  void MarkFailed(int32_t row, int32_t column);

private:
  struct Cell {
    CellState state = kEmpty;
    std::unique_ptr<GeMapChunk> chunk;
  };
  Cell* At(int32_t row, int32_t column);
  const Cell* At(int32_t row, int32_t column) const;
  template <typename F>
  void ForLoaded(int32_t radius, F&& f) const;
  // The same chunks, ring by ring from the centre chunk outwards (nearest first).
  template <typename F>
  void ForLoadedNearFirst(int32_t radius, F&& f) const;

  GeSceneMapImpl* m_map;
  int32_t m_rows = 0, m_columns = 0;
  std::vector<Cell> m_cells;
  int32_t m_centreRow = -1, m_centreColumn = -1;
  float m_time = 0.0f;
  uint8_t m_unloadPending = 0;
};
