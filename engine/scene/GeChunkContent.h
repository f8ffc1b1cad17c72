// What a terrain chunk holds besides its box and its ground (GeChunkTerrain): water ("WTER"
// patches drawn with their water type's shader constants and flip-book layers), grass ("GRSS"
// meshes or "GRS1" blades) and model sets (GeChunkModelSet).
#pragma once
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeModelShading.h"
#include "engine/scene/GeChunkModelSet.h"
#include "engine/scene/WaterParam.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeChunkTerrain;
class GeFactory;
class GeMapRecordReader;
class NiFlipController;
class NiTexture;

// "WTER": the water patches of a chunk, children of "WaterTriShapeRoot".
class GeChunkWater {
public:
  // Map-wide quality level the far state forces.
  static constexpr int32_t kFarLevel = 2;

  explicit GeChunkWater(WaterParam* waterParam = nullptr, GeFactory* textures = nullptr);
  ~GeChunkWater();

  bool Read(GeMapRecordReader& in);
  void Update(float mapTime);
  void Render();
  void SetFar(bool far) { isFar = far ? 1 : 0; }
  // The shader of level and envWater on every patch (nothing when the effect library has none).
  void ApplyShader();

  // The type's layers and constants on the patch; nothing for a null type or patch.
  static void ApplyWaterType(const WaterType* type, NiGeometry* patch, GeFactory* textures);
  // The layer's first texture in the shader-map slot, and its flip-book over all its names.
  static void ApplyWaterLayer(NiGeometry* patch, const WaterLayer& layer, uint32_t slot, GeFactory* textures);
  // The flip-book of a layer of n >= 1 names (null when the interpolator cannot be made).
  static NiPointer<NiFlipController> MakeFlipBook(const WaterLayer& layer, GeFactory* textures);
  // Frame time of a flip-book: 1 / frameRate; a rate of 0, negative or not finite holds the first
  // frame (1 s per frame and a still controller).
  static float FrameTime(float frameRate);
  // The shader name for envWater, the lowest-quality setting and the level.
  static std::string ShaderName(int32_t envWater, bool lowest, int32_t level);
  // The quality level's shader-map slot of each of the five layers.
  static constexpr uint32_t kLayerSlots[5] = {0, 4, 3, 1, 2};

  NiNode* GetRoot() const { return root; }
  const std::string& GetShaderName() const { return m_shaderName; }

  NiPointer<NiNode> root;
  float unused = 0.0f;
  int32_t level = 0;
  int32_t envWater = 0;
  NiPointer<WaterParam> waterParam;
  int32_t isFar = 0;
  NiInternedString timeConstant{"SCWaterTime"};
  bool applied = false;

private:
  GeFactory* m_textures = nullptr;
  std::string m_shaderName;
  // Frames to wait before asking again for a water shader that was not found (each ask tries
  // the effect file on disk).
  uint32_t m_askAgainIn = 0;
};

// "GRSS" (meshes) or "GRS1" (blades): the chunk's grass under "GeChunkGrassRootNode".
class GeChunkGrass {
public:
  // Blade cells per chunk side, and the quad's edge at scale 1.
  static constexpr int32_t kCellsPerSide = 64;
  static constexpr float kBladeSize = 160.0f;
  static constexpr float kDefaultCell = 52.083332f;

  // chunkSize: the map's chunk edge (MPIF); the blade cell is a 64th of it.
  explicit GeChunkGrass(GeFactory* textures = nullptr, float chunkSize = 0.0f);
  ~GeChunkGrass();

  bool ReadMeshes(GeMapRecordReader& in);
  bool ReadBlades(GeMapRecordReader& in);
  void SetTerrainMap(NiTexture* texture, const float composeInfo[4]);
  void SetTerrainMap(GeChunkTerrain* terrain);
  void SetOrigin(float originX, float originY, float size);
  void Update(float dt, float mapTime);
  void Render();

  NiNode* GetRoot() const { return root; }
  const std::vector<NiPointer<NiGeometry>>& GetGeometry() const { return geometry; }
  GeModelFade& GetFade() { return *fade; }
  float GetCellSize() const { return m_cell; }

  NiPointer<NiNode> root;
  uint32_t unused = 0;
  std::unique_ptr<GeModelFade> fade;
  std::vector<NiPointer<NiGeometry>> geometry;
  NiInternedString interactiveConstant{"interactivePoint"};
  bool interactive = false;
  bool applied = false;

private:
  void AddMesh(NiGeometry* mesh, const std::string& texture);
  void FinishRoot();
  void MakeRoot();

  GeFactory* m_textures = nullptr;
  float m_cell = kDefaultCell;
};
