// A terrain chunk's ground: the 17 x 17 mesh of a "TRR4" record with its layer weights, the layer,
// blend, two-tile, specular and base-map textures in their shader-map slots, the shader named from
// the chunk and the graphics options, and the drawing of the chunk, its lowest-configuration pass
// and its projected-texture decal. Also the light-map binder of static models.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeCamera;
class GeFactory;
class GeMapLoadContext;
class GeMapRecordReader;
class NiAVObject;
class NiPixelData;
class NiPropertyState;
class NiRenderTargetGroup;
class NiRenderedTexture;
class NiTexture;
class NiTriShape;

// The engine's low-detail terrain flag (set when the option start-up falls back to preset 1).
void SetTerrainLowDetail(bool on);
bool GetTerrainLowDetail();

class GeChunkTerrain {
public:
  static constexpr uint32_t kSide = 17;
  static constexpr uint32_t kVertexCount = 289;
  static constexpr uint32_t kTriangleCount = 512;
  static constexpr uint32_t kNameSize = 128;
  static constexpr uint32_t kMaxLayers = 5;
  static constexpr uint32_t kSpecularSide = 256;
  // Shader-map slots.
  static constexpr uint32_t kBlendSlot = 5, kTwoTileSlot = 6, kSpecularSlot = 8;
  // The ground composed once into a texture of the chunk's own (slot 7, this many texels a side),
  // where the effects offer "<name>Compose" to make it and "<name>Composed" to draw from it: one
  // texture read a pixel instead of the layers' and the blend map's. Made again when the layers or
  // the name change or the device was reset; until then the layers draw. At most one chunk
  // composes its ground a frame.
  static constexpr uint32_t kComposedSlot = 7, kComposedSide = 1024;

  // The options are copied from the display settings; the context (may be null) serves the map's
  // tables and the scene texture cache for the whole life of the terrain.
  explicit GeChunkTerrain(GeMapLoadContext* context = nullptr);
  ~GeChunkTerrain();
  GeChunkTerrain(const GeChunkTerrain&) = delete;
  GeChunkTerrain& operator=(const GeChunkTerrain&) = delete;

  // Version 5 ("TRR4"): geometry, then layers; any other version reads nothing and fails.
  bool Load(GeMapRecordReader& in, const GePoint3& boxCentre, const GePoint3& boxExtents, uint32_t version);
  bool ReadGeometry(GeMapRecordReader& in, const GePoint3& boxCentre, const GePoint3& boxExtents);
  bool ReadLayers(GeMapRecordReader& in);
  void ComposeMaterial();
  // True when the mesh went to the graphics module's visible set (main thread).
  bool Render();
  // Asks once for the textures still downloading.
  void Update(float dt, bool upgradeAllowed);
  void DrawProjectedDecal(NiPropertyState* decalState, GeCamera* projector);
  // The layer textures again (replacements by layer index first), slot 8 when given, recomposed.
  void ReloadTextures(const std::map<int32_t, NiPointer<NiTexture>>& replacements, NiTexture* specular);
  // Draws the layered ground into the composed texture (main thread, inside a frame); false when
  // the effects offer no composing pair or the target cannot be made or bound.
  bool ComposeGround();
  void SetFar(bool far) { m_farMarker = far ? 1u : 0u; }
  uint32_t GetFarMarker() const { return m_farMarker; }

  // Byte p of each texel of the 256 x 256 composite is the first byte of image p's texel; images
  // that are not 24 bits a texel or are smaller than 256 x 256 are left out. Empty without image.
  static std::vector<uint8_t> ComposeSpecularPixels(const std::map<int32_t, NiPointer<NiPixelData>>& images);
  // The cache key of a combined name: normalised, the "Scene" folder removed ("" for "").
  static std::string SpecularKey(const std::string& combinedName, const std::string& sceneFolder);
  // Main thread: the cached composite of that key, else a 256 x 256 8-bit block-compressed texture
  // made under the key and filled from the pixels. Null for an empty key or no pixels.
  static NiPointer<NiTexture> MakeSpecularTexture(GeFactory* factory, const std::string& key,
                                                  const std::vector<uint8_t>& pixels);
  // Both steps at once (main thread).
  static NiPointer<NiTexture> ComposeSpecularTexture(GeFactory* factory,
                                                     const std::map<int32_t, NiPointer<NiPixelData>>& images,
                                                     const std::string& combinedName, const std::string& sceneFolder);

  // ---- state, read by the chunk grid and the tests
  NiTriShape* GetMesh() const { return m_mesh; }
  NiTriShape* GetLowestConfigMesh() const { return m_lowestMesh; }
  NiTriShape* GetDecalMesh() const { return m_decalMesh; }
  uint32_t GetLayerCount() const { return m_layerCount; }
  uint8_t GetLayerFlags() const { return m_layerFlags; }
  uint32_t GetColumn() const { return m_column; }
  uint32_t GetRow() const { return m_row; }
  uint32_t GetBlendMode() const { return m_blendMode; }
  const std::vector<NiPointer<NiTexture>>& GetLayerTextures() const { return m_layerTextures; }
  NiTexture* GetBaseMap() const { return m_baseMap; }
  NiTexture* GetTwoTileMap() const { return m_twoTileMap; }
  // The two-tile map's compose rectangle ("_f4SMComposeInfo" of the chunk's grass).
  const float* GetSMComposeInfo() const { return m_smCompose; }
  const std::map<int32_t, std::string>& GetLayerNames() const { return m_layerNames; }
  const std::map<int32_t, std::string>& GetMissingLayers() const { return m_missingLayers; }
  const std::map<int32_t, std::string>& GetSpecularNames() const { return m_specularNames; }
  bool AllTexturesPresent() const { return m_allPresent; }
  bool IsMaterialBuilt() const { return m_materialBuilt; }
  bool IsFrustumTested() const { return m_frustumTest; }
  void GetCullingBox(GePoint3& centre, GePoint3& halfExtents) const {
    centre = m_boxCentre;
    halfExtents = m_boxExtents;
  }
  // The name of the last shader applied ("" before one was found).
  const std::string& GetShaderName() const { return m_shaderName; }
  uint32_t GetCompositions() const { return m_compositions; }
  // True while the ground draws from its composed texture.
  bool IsGroundComposed() const { return m_groundComposed; }
  NiTexture* GetComposedTexture() const;

private:
  void LoadLayerTextures(const std::map<int32_t, NiPointer<NiTexture>>* replacements);
  void BuildSpecularMap();
  void BindPendingSpecular();
  NiPointer<NiTexture> EmptyLayerTexture();
  NiPointer<NiTexture> EmptySpecularTexture();
  void SetConstant(const NiInternedString& name, const float* values, uint32_t count);
  GeFactory* Factory() const;

  NiPointer<NiTriShape> m_mesh;
  NiPointer<NiTriShape> m_lowestMesh;
  uint32_t m_layerCount = 0;
  NiPointer<NiTexture> m_twoTileMap;
  bool m_shadowReceive = false;
  bool m_optionGs = false;
  uint8_t m_layerFlags = 0;
  std::vector<NiPointer<NiTexture>> m_layerTextures;
  NiPointer<NiTexture> m_baseMap;
  bool m_lowDetail = false;
  NiPointer<NiTriShape> m_decalMesh;
  uint32_t m_farMarker = 0;
  uint32_t m_lastFarMarker = 0;
  bool m_multiStream = false;
  uint32_t m_row = 0;
  uint32_t m_column = 0;
  uint32_t m_blendMode = 0;
  NiInternedString m_offsetName{"g_fOffset"};
  float m_pmCompose[4] = {0, 0, 1, 1};
  float m_smCompose[4] = {0, 0, 1, 1};
  float m_bmCompose[4] = {0, 0, 0, 0};
  uint32_t m_vertexCount = 0;
  uint32_t m_triangleCount = 0;
  uint32_t m_thirdOffset = 0;
  GePoint3 m_boxCentre{0, 0, 0};
  GePoint3 m_boxExtents{1, 1, 1};
  bool m_materialBuilt = false;
  bool m_frustumTest = false;
  std::map<int32_t, std::string> m_layerNames;
  std::map<int32_t, std::string> m_missingLayers;
  std::map<int32_t, std::string> m_specularNames;
  bool m_allPresent = false;

  NiPointer<GeMapLoadContext> m_context;
  // A composite made on the loader thread waits here for the main thread's texture.
  std::string m_pendingSpecularKey;
  std::vector<uint8_t> m_pendingSpecular;
  bool m_decalRefused = false;
  std::string m_shaderName;
  uint32_t m_compositions = 0;

  // The composed ground: the layered name it was made for ("" while the ground is not layered).
  std::string m_layeredName;
  std::string m_composedName;
  NiPointer<NiRenderedTexture> m_composed;
  NiPointer<NiRenderTargetGroup> m_composedTarget;
  uint32_t m_composedResets = 0;
  std::string m_composeRefusedFor;  // a name whose effects offer no composing pair
  bool m_targetRefused = false;
  bool m_groundComposed = false;
};

// Puts the light map into slot 8 of every two-UV geometry under the node, with the compose and
// atlas rectangles as "_f3PMComposeInfo" and "_f3SMComposeInfo"; "effect_" nodes are skipped.
void ApplyModelLightMap(NiAVObject* node, NiTexture* lightMap, const float compose[4], const float atlas[4]);
