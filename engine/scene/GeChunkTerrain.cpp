/*
 * Loads a chunk's ground from its map record and draws it with a shader chosen from the options,
 * the far marker and the layers. Load reads geometry before layers, because the layers bind their
 * textures to the mesh, and composes the material last. Render compares the current options with
 * the stored ones and composes again on a change, binds specular pixels prepared while loading,
 * and lets ComposeGround draw the layers once into a texture that replaces them. Update requests
 * missing texture files, and ReloadTextures puts new ones in. The names m_layeredName and
 * m_composedName decide between them whether the composed texture is current.
 */
#include "engine/scene/GeChunkTerrain.h"
#include "engine/entity/GeModelShading.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeChunkGroundPick.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeShadowMap.h"
#include "engine/scene/GeTerrainTextureProcedure.h"
#include "engine/util/GeFormat.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "scenegraph/core/geometry/NiAdditionalGeometryData.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

// Atomic because chunks may be constructed on the loader thread while the switch is set elsewhere.
std::atomic<bool> g_lowDetail{false};

constexpr float kChunkSide = 10000.0f / 3.0f;
// BoxOutside takes the absolute value, so around a centre at z 0 the box reaches from -10000 to
// 10000.
constexpr float kBoxDepth = -10000.0f;
// Raw texture kinds of the scene texture cache.
constexpr int32_t kRgba32 = 0, kBlock4 = 1, kBlock8 = 2;
constexpr uint16_t kCloneFlag = 0x40;

// Indexed by the top two bits of m_layerFlags: entry k is for layers k and k + 1.
const char* const kLowestNames[4] = {"LowestConfig01", "LowestConfig12", "LowestConfig23", "LowestConfig34"};

// A layer or specular name the file layer may open: no climbing above the root, no drive.
bool IsSafeName(const std::string& name) {
  if (name.empty()) return false;
  // The normalising call takes a string it may change, so it works on a copy and the caller's
  // spelling is kept.
  std::string copy = name;
  return NormalizeSafeFileName(copy);
}

// The name check comes first, so a refused name never reaches the file system.
bool FilePresent(const std::string& name) { return IsSafeName(name) && FileExists(name.c_str()); }

// Null stands both for a missing graphics module and for an unknown shader; callers treat the two
// alike.
NiShader* ShaderNamed(const std::string& name) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  return graphics ? graphics->GetEffectShader(name.c_str()) : nullptr;
}

void ApplyShader(NiGeometry* geometry, NiShader* shader) {
  geometry->ApplyMaterial(NiSingleShaderMaterial::GetOrCreate(shader, true));
  geometry->SetMaterialNeedsUpdate(true);
}

NiPointer<NiTriShape> CloneMesh(NiTriShape* mesh) {
  return NiPointer<NiTriShape>(NiDynamicCast<NiTriShape>(mesh->CloneDefault()));
}

void RefreshStates(NiAVObject* object) {
  object->Update(0.0f);
  object->UpdateProperties();
  object->UpdateEffects();
}

void SetFloats(NiObjectNET* object, const NiInternedString& name, const float* values, uint32_t count) {
  // Existing floats are overwritten in place when the count matches and replaced when it does not.
  // Extra data of another type under the same name is taken off first, so that the new floats can
  // have the name.
  NiExtraData* existing = object->GetExtraData(name);
  if (auto* floats = NiDynamicCast<NiFloatsExtraData>(existing)) {
    if (floats->GetSize() == count) {
      for (uint32_t i = 0; i < count; ++i) floats->SetValue(i, values[i]);
    } else {
      floats->SetArray(count, values);
    }
    return;
  }
  if (existing) object->RemoveExtraData(name);
  object->AddExtraData(name, new NiFloatsExtraData(count, values));
}

// Is this camera's frustum missing the box? The box test of each plane: the projected radius is
// the sum of |n . axis| x |half-extent|. The stored depth is negative; taken as it is, it would
// shrink the radius and cull the ground under a camera that looks down.
bool BoxOutside(const NiCullPlanes& planes, const GePoint3& centre, const GePoint3& extents) {
  for (uint32_t i = 0; i < NiCullPlanes::MAX_PLANES; ++i) {
    const NiCullPlane& plane = planes.GetPlane(i);
    const GePoint3& n = plane.m_kNormal;
    const float radius = std::fabs(n.x) * std::fabs(extents.x) + std::fabs(n.y) * std::fabs(extents.y) +
                         std::fabs(n.z) * std::fabs(extents.z);
    const float distance = n.x * centre.x + n.y * centre.y + n.z * centre.z - plane.m_fConstant;
    // With normal (0, 0, 1), constant 50, centre z 0 and extent z 10, the distance is -50 and the
    // radius 10, so the box is outside. A box that crosses or touches the plane is kept. One
    // beyond a corner of the frustum may pass every plane and be drawn needlessly, but a visible
    // box is not dropped.
    if (distance < -radius) return true;
  }
  return false;
}

}  // namespace

// No chunk is told of the change: each one compares the switch with its own copy in Render.
void SetTerrainLowDetail(bool on) { g_lowDetail = on; }
bool GetTerrainLowDetail() { return g_lowDetail; }

// ---- life

GeChunkTerrain::GeChunkTerrain(GeMapLoadContext* context) : m_context(context) {
  // On the loader thread the options come from the load context.
  if (context) {
    m_shadowReceive = context->shadowReceive;
    m_optionGs = context->terrainGs;
  } else {
    const GeSceneOptionSettings& options = GetDisplaySettings().scene;
    m_shadowReceive = options.shadowLevel != 0;
    m_optionGs = options.terrainSpecular;
  }
  m_lowDetail = g_lowDetail;
  GeChunkGroundPick::SharedIndices();  // the shared index list, built once per process
}

GeChunkTerrain::~GeChunkTerrain() = default;

// Null without a load context; the texture helpers then return null or leave their slots as null
// entries.
GeFactory* GeChunkTerrain::Factory() const { return m_context ? m_context->textures : nullptr; }

// ---- reading

bool GeChunkTerrain::Load(GeMapRecordReader& in, const GePoint3& boxCentre, const GePoint3& boxExtents,
                          uint32_t version) {
  if (version != 5) return in.Fail("terrain record of an old version");
  if (!ReadGeometry(in, boxCentre, boxExtents) || !ReadLayers(in)) return false;
  m_mesh->Update(0.0f, true);
  m_mesh->UpdateEffects();
  m_mesh->UpdateProperties();
  ComposeMaterial();
  return true;
}

bool GeChunkTerrain::ReadGeometry(GeMapRecordReader& in, const GePoint3& boxCentre, const GePoint3& boxExtents) {
  uint32_t vertices = 0;
  if (!in.ReadU32(m_column) || !in.ReadU32(m_row) || !in.ReadU32(m_thirdOffset) || !in.ReadU32(vertices))
    return false;
  if (vertices == 0) return in.Fail("no vertices");
  if (vertices != kVertexCount) return in.Fail("vertex count is not 289");
  if (!m_context) return in.Fail("no scene map");
  float heights[kVertexCount];
  if (!in.ReadF32s(heights, kVertexCount)) return false;

  // Derived from the grid place, not from the box passed in: column 2 gives a centre x of 2.5 *
  // 3333.33 = 8333.33. The passed box serves only the mesh's bound further down.
  m_boxCentre = {(float(m_column) + 0.5f) * kChunkSide, (float(m_row) + 0.5f) * kChunkSide, 0.0f};
  m_boxExtents = {kChunkSide / 2.0f, kChunkSide / 2.0f, kBoxDepth};
  m_frustumTest = true;

  // Read straight into the blocks the weight data takes over.
  constexpr uint32_t kWeightBytes = kVertexCount * 4;
  // NiMemFree is the deleter because the blocks come from NiAlloc; an early return then frees
  // whatever was read so far.
  std::unique_ptr<uint8_t, void (*)(void*)> weights[2] = {{nullptr, NiMemFree}, {nullptr, NiMemFree}};
  for (auto& block : weights) {
    block.reset(NiAlloc<uint8_t>(kWeightBytes));
    if (!in.ReadBytes(block.get(), kWeightBytes)) return false;
  }

  const std::vector<uint16_t>& shared = GeChunkGroundPick::SharedIndices();
  // A copy, since cutting holes in the shared table would cut them in every chunk.
  std::vector<uint16_t> indices(shared);
  uint32_t holeMarker = 0;
  if (!in.ReadU32(holeMarker)) return false;
  // A marker of 1 means that no hole list follows. With any other value a count and one byte per
  // hole cell come next.
  if (holeMarker != 1) {
    uint32_t holes = 0;
    if (!in.ReadU32(holes)) return false;
    if (!in.Fits(holes, 1)) return in.Fail("hole cells past the end of the record");
    std::vector<uint8_t> cells(holes);
    if (!in.ReadBytes(cells.data(), holes)) return false;
    for (uint8_t cell : cells) {
      // Cells are numbered 16 to a row while vertices run 17 to a row. Cell 35 is row 2, column 3,
      // so first is 17 * 2 + 3 = 37, and indices 210 to 215 all become 37. Its two triangles then
      // have no area and vanish, while the index count stays the same. The highest byte, 255, ends
      // at index 1535, the last one.
      const uint16_t first = uint16_t(kSide * (cell / 16u) + cell % 16u);
      for (uint32_t i = 0; i < 6; ++i) indices[size_t(cell) * 6 + i] = first;
    }
  }

  m_multiStream = true;
  GePoint3* positions = NiAlloc<GePoint3>(kVertexCount);
  // x and y are grid steps from 0 to 16, not world units. The column and row go to the shader as a
  // constant below, and the bound has to be set by hand because one computed from these positions
  // would be wrong.
  for (uint32_t r = 0; r < kSide; ++r)
    for (uint32_t c = 0; c < kSide; ++c) positions[r * kSide + c] = {float(c), float(r), heights[r * kSide + c]};
  uint16_t* list = NiAlloc<uint16_t>(indices.size());
  std::memcpy(list, indices.data(), indices.size() * sizeof(uint16_t));
  m_mesh = new NiTriShape(uint16_t(kVertexCount), positions, nullptr, nullptr, nullptr, 2, 0,
                          uint16_t(kTriangleCount), list);
  NiPointer<NiAdditionalGeometryData> weightData = new NiAdditionalGeometryData(uint16_t(kVertexCount), 2);
  for (uint32_t b = 0; b < 2; ++b) {
    // Ownership passes only when the call succeeds; otherwise the unique_ptr still frees the
    // block.
    if (weightData->SetDataBlock(b, weights[b].get(), kWeightBytes, false)) weights[b].release();
    // Adding 3 steps from the one-byte type to the four-byte one, matching the 4 bytes per vertex
    // of each block.
    weightData->SetDataStream(b, b, 0, NiAdditionalGeometryData::AGD_NITYPE_UBYTE1 + 3, uint16_t(kVertexCount), 4, 4);
  }
  NiGeometryData* data = m_mesh->GetModelData();
  data->SetAdditionalGeometryData(weightData);

  const float largest = std::fmax(boxExtents.x, std::fmax(boxExtents.y, boxExtents.z));
  // The radius is the largest extent times the square root of 2, so an extent of 100 gives about
  // 141.4.
  data->SetBound(NiBoundSphere(boxCentre, std::sqrt(2.0f) * largest));
  m_mesh->Update(0.0f);
  const float offset[3] = {float(m_column), float(m_row), float(m_thirdOffset)};
  SetConstant(m_offsetName, offset, 3);

  // The base map: the chunk's record in the map's chunk-map table, then its block.
  if (m_context->baseMapPerRow > 0 && m_column < uint32_t(m_context->baseMapPerRow)) {
    // With 8 records per row, column 3 of row 2 is record 19. The column was tested first because
    // one past the row's end would land on a record of the next row.
    const uint64_t index = uint64_t(m_context->baseMapPerRow) * m_row + m_column;
    if (index < m_context->baseMapRecords.size()) {
      const GeBaseMapRecord& record = m_context->baseMapRecords[size_t(index)];
      std::memcpy(m_bmCompose, record.compose, sizeof m_bmCompose);
      SetConstant(NiInternedString("_f4BMComposeInfo"), m_bmCompose, 4);
      const uint32_t block = record.blockIndex;
      GeFactory* factory = Factory();
      // A missing or short block is no error: m_baseMap stays null, and ComposeMaterial takes the
      // Lod1 way for the far chunk.
      if (factory && block < m_context->baseMapSizes.size() &&
          block < m_context->baseMapBlocks.size()) {
        const auto [w, h] = m_context->baseMapSizes[block];
        const std::vector<uint8_t>& bytes = m_context->baseMapBlocks[block];
        // This format takes one byte per pixel, so 128 x 128 needs 16384 bytes.
        if (w && h && uint64_t(w) * h <= bytes.size()) {
          const std::string name = m_context->name + std::to_string(m_column) + std::to_string(m_row);
          m_baseMap = factory->CreateNamedTextureFromPixels(name.c_str(), w, h, bytes.data(), kBlock8);
        }
      }
    }
  }
  m_vertexCount = kVertexCount;
  m_triangleCount = kTriangleCount;
  return true;
}

bool GeChunkTerrain::ReadLayers(GeMapRecordReader& in) {
  uint32_t layers = 0;
  if (!in.ReadU32(layers)) return false;
  if (layers > kMaxLayers) return in.Fail("more than five layers");
  if (!in.Fits(layers, kNameSize)) return in.Fail("layer names past the end of the record");
  m_layerNames.clear();
  m_specularNames.clear();
  for (uint32_t i = 0; i < layers; ++i) {
    std::string name;
    if (!in.ReadText(name, kNameSize)) return false;
    name = GbkToLowerAscii(name);
    // Drops the last four characters, the extension with its dot: "grass.dds" leads to
    // "grass_s.tga". The specular name is formed whether or not such a file exists.
    const std::string stem = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
    m_layerNames[int32_t(i)] = name;
    m_specularNames[int32_t(i)] = stem + "_s.tga";
  }
  m_layerCount = layers;
  uint32_t ignored = 0;
  // The low six bits flag layers with a specular image, and the top two choose the layer pair of
  // the lowest detail.
  if (!in.ReadBytes(&m_layerFlags, 1) || !in.ReadU32(ignored) || !in.ReadU32(ignored)) return false;
  if (!m_mesh) return in.Fail("layers before the geometry");

  // Must precede the next two calls, which set it to false when a file is missing; Update acts on
  // that.
  m_allPresent = true;
  LoadLayerTextures(nullptr);
  BuildSpecularMap();

  GeFactory* factory = Factory();
  uint32_t w = 0, h = 0;
  if (!in.ReadU32(w) || !in.ReadU32(h)) return false;
  if (w == 0 || h == 0) return in.Fail("empty blend map");
  const uint64_t blendBytes = uint64_t(w) * h * 4;
  if (!in.Fits(blendBytes, 1)) return in.Fail("blend map past the end of the record");
  std::unique_ptr<uint8_t[]> blend(new uint8_t[static_cast<size_t>(blendBytes)]);
  if (!in.ReadBytes(blend.get(), blendBytes)) return false;
  NiPointer<NiTexture> blendMap = factory ? factory->CreateTexture(w, h, blend.get(), kRgba32) : nullptr;
  // A missing factory ends here as well, which is why the two-tile map below can use the factory
  // without a test.
  if (!blendMap) return in.Fail("blend map not made");
  SetShaderMapTexture(m_mesh, kBlendSlot, blendMap);

  if (!in.ReadU32(m_blendMode)) return false;

  uint32_t tw = 0, th = 0;
  if (!in.ReadU32(tw) || !in.ReadU32(th)) return false;
  if (tw == 0 || th == 0) return in.Fail("empty two-tile map");
  const uint64_t tileBytes = uint64_t(tw) * th / 2;
  if (!in.Fits(tileBytes, 1)) return in.Fail("two-tile map past the end of the record");
  // The blocks of a size that is not a multiple of 4 take more than W x H / 2 bytes: the rest
  // stays zero rather than being read from beyond the record.
  const uint64_t blockBytes = uint64_t((tw + 3) / 4) * ((th + 3) / 4) * 8;
  // A 6 x 6 map has 18 bytes in the record but covers 2 x 2 blocks of 8 bytes, so 32 are
  // allocated.
  const uint64_t room = std::max(tileBytes, blockBytes);
  std::unique_ptr<uint8_t[]> tile(new uint8_t[static_cast<size_t>(room)]);
  if (!in.ReadBytes(tile.get(), tileBytes)) return false;
  // The array is created uninitialised, so the tail has to be cleared explicitly.
  std::memset(tile.get() + tileBytes, 0, static_cast<size_t>(room - tileBytes));
  m_twoTileMap = factory->CreateTexture(tw, th, tile.get(), kBlock4);
  if (!m_twoTileMap) return in.Fail("two-tile map not made");
  SetShaderMapTexture(m_mesh, kTwoTileSlot, m_twoTileMap);

  const float fw = float(tw), fh = float(th);
  // The map holds two square tiles side by side, each as wide as the map is high. Both rectangles
  // are start x, start y, width and height, drawn in by one texel so that filtering does not reach
  // the other tile. For 128 x 64 this one starts at 0.5 + 1/128 = 0.508 and is 62/128 = 0.484
  // wide; the other starts at 1/128 in the left half.
  m_pmCompose[0] = 0.5f + 1.0f / fw;
  m_pmCompose[1] = 1.0f / fh;
  m_pmCompose[2] = (fh - 2.0f) / fw;
  m_pmCompose[3] = (fh - 2.0f) / fh;
  m_smCompose[0] = 1.0f / fw;
  m_smCompose[1] = 1.0f / fh;
  m_smCompose[2] = (fh - 2.0f) / fw;
  m_smCompose[3] = (fh - 2.0f) / fh;
  SetConstant(NiInternedString("_f4PMComposeInfo"), m_pmCompose, 4);
  SetConstant(NiInternedString("_f4SMComposeInfo"), m_smCompose, 4);
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // Without a scene or a shadow map the chunk loads all the same.
  if (GeShadowMap* shadow = scene ? scene->GetShadowMap() : nullptr) shadow->AttachToReceiver(m_mesh);
  return true;
}

void GeChunkTerrain::SetConstant(const NiInternedString& name, const float* values, uint32_t count) {
  if (m_mesh) SetFloats(m_mesh, name, values, count);
}

// ---- textures

NiPointer<NiTexture> GeChunkTerrain::EmptyLayerTexture() {
  GeFactory* factory = Factory();
  if (!factory) return nullptr;
  // Eight bytes are one 4 x 4 block at half a byte per pixel, so this is the whole image.
  static const uint8_t kZeros[8] = {};
  return factory->CreateNamedTextureFromPixels("Empty_Terrain_Layer_Map", 4, 4, kZeros, kBlock4);
}

NiPointer<NiTexture> GeChunkTerrain::EmptySpecularTexture() {
  GeFactory* factory = Factory();
  if (!factory) return nullptr;
  static const uint8_t kOnes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return factory->CreateNamedTextureFromPixels("Empty_Specular_Map", 4, 4, kOnes, kBlock4);
}

void GeChunkTerrain::LoadLayerTextures(const std::map<int32_t, NiPointer<NiTexture>>* replacements) {
  // Rebuilt from nothing on each call, so m_missingLayers afterwards lists just the files that are
  // missing now. For each layer a replacement is preferred to the file, and the file to its
  // reduced copy.
  m_layerTextures.clear();
  m_missingLayers.clear();
  GeFactory* factory = Factory();
  for (uint32_t i = 0; i < m_layerCount; ++i) {
    const std::string& name = m_layerNames[int32_t(i)];
    NiPointer<NiTexture> texture;
    if (GbkEqualNoCase(name, "defalut.dds")) {
      // Layer 0 has been pushed by the time a later layer refers to it, since every pass adds one
      // entry.
      texture = i == 0 ? EmptyLayerTexture() : m_layerTextures[0];
    } else if (replacements && replacements->count(int32_t(i)) && replacements->at(int32_t(i))) {
      texture = replacements->at(int32_t(i));
    } else if (FilePresent(name)) {
      if (factory) texture = factory->GetTexture(name.c_str(), false);
    } else if (IsSafeName(name)) {
      // Lets Update request the full file; until that arrives the reduced copy is used.
      m_allPresent = false;
      m_missingLayers[int32_t(i)] = name;
      std::string low = name;
      // "data\terrain\a.dds" becomes "data\mipmap\terrain\a.dds". A name without that folder is
      // looked up unchanged.
      const size_t at = GbkFind(low, "data\\");
      if (at != std::string::npos) low.replace(at, 5, "data\\mipmap\\");
      if (factory) texture = factory->GetTexture(low.c_str(), false);
    }
    // Pushed even when null, so that the index in the list remains the layer number and the shader
    // slot.
    m_layerTextures.push_back(texture);
  }
}

void GeChunkTerrain::BuildSpecularMap() {
  const uint8_t flagged = m_layerFlags & 0x3F;
  GeFactory* factory = Factory();
  // One missing file among the flagged layers is enough to give up the composite for now, and the
  // empty map is bound instead.
  bool complete = flagged != 0;
  std::map<int32_t, NiPointer<NiPixelData>> images;
  std::string combined;
  for (int32_t p = 0; p < 4 && flagged; ++p) {
    // Only layers 0 to 3 are looked at, one for each byte of a composite pixel. A flag for a layer
    // the chunk does not have is passed over and does not make the set incomplete.
    if (!(flagged & (1u << p)) || uint32_t(p) >= m_layerCount) continue;
    const std::string& name = m_specularNames[p];
    if (FilePresent(name)) {
      images[p] = factory ? factory->GetPixelData(name.c_str()) : nullptr;
      combined += name;
    } else {
      m_allPresent = false;
      complete = false;
    }
  }
  m_pendingSpecularKey.clear();
  m_pendingSpecular.clear();
  NiPointer<NiTexture> specular;
  if (complete) {
    // Built from the file names in layer order, so chunks that use the same images share one
    // texture.
    const std::string key = SpecularKey(combined, m_context ? m_context->sceneFolder : std::string());
    if (!key.empty()) {
      specular = factory ? factory->FindNamedTexture(key.c_str()) : nullptr;
      if (!specular) {
        // Made on the main thread at the next draw.
        std::vector<uint8_t> pixels = ComposeSpecularPixels(images);
        if (!pixels.empty()) {
          m_pendingSpecularKey = key;
          m_pendingSpecular = std::move(pixels);
        }
      }
    }
  }
  // Also covers the time until BindPendingSpecular has made the real map, so the slot is filled
  // meanwhile.
  if (!specular) specular = EmptySpecularTexture();
  SetShaderMapTexture(m_mesh, kSpecularSlot, specular);
}

void GeChunkTerrain::BindPendingSpecular() {
  if (m_pendingSpecularKey.empty()) return;
  NiPointer<NiTexture> specular = MakeSpecularTexture(Factory(), m_pendingSpecularKey, m_pendingSpecular);
  // Cleared whether or not the texture was made: a failure is not tried again on each draw, and
  // the map bound before stays.
  m_pendingSpecularKey.clear();
  m_pendingSpecular.clear();
  if (specular) SetShaderMapTexture(m_mesh, kSpecularSlot, specular);
}

std::vector<uint8_t> GeChunkTerrain::ComposeSpecularPixels(const std::map<int32_t, NiPointer<NiPixelData>>& images) {
  std::vector<uint8_t> out;
  // Packs up to four images into one: layer p supplies byte p of every 4-byte pixel. An empty
  // result means that no image was usable.
  for (const auto& [p, image] : images) {
    if (p < 0 || p > 3 || !image) continue;
    // Smaller images and those not of 24 bits are left out. Of a larger one only the top left
    // kSpecularSide square is taken.
    if (image->GetPixelFormat().GetBitsPerPixel() != 24 || image->GetWidth(0) < kSpecularSide ||
        image->GetHeight(0) < kSpecularSide)
      continue;
    const uint8_t* source = image->GetPixels(0, 0);
    const uint64_t stride = uint64_t(image->GetWidth(0)) * 3;
    // Makes sure that the row reads below stay within the image's data.
    if (!source || image->GetSizeInBytes(0) < stride * image->GetHeight(0)) continue;
    // Allocated at the first usable image, with zeros, so the bytes of absent layers stay 0.
    if (out.empty()) out.assign(size_t(kSpecularSide) * kSpecularSide * 4, 0);
    for (uint32_t r = 0; r < kSpecularSide; ++r) {
      const uint8_t* row = source + r * stride;
      uint8_t* target = out.data() + size_t(r) * kSpecularSide * 4 + size_t(p);
      // Only the first of the three source bytes is used. For p = 2 and c = 5 in row 0, source
      // byte 15 goes to target byte 22.
      for (uint32_t c = 0; c < kSpecularSide; ++c) target[size_t(c) * 4] = row[size_t(c) * 3];
    }
  }
  return out;
}

std::string GeChunkTerrain::SpecularKey(const std::string& combinedName, const std::string& sceneFolder) {
  if (combinedName.empty()) return std::string();
  std::string name = combinedName, folder = sceneFolder;
  NormalizeFileName(name);
  NormalizeFileName(folder);
  if (!folder.empty()) {
    // Removes each occurrence, because the combined name is several full paths run together: with
    // the folder "map\", "map\a_s.tgamap\b_s.tga" becomes "a_s.tgab_s.tga". The search resumes at
    // the point of removal, where the following text has moved up.
    for (size_t at = GbkFind(name, folder); at != std::string::npos; at = GbkFind(name, folder, at))
      name.erase(at, folder.size());
  }
  return name;
}

NiPointer<NiTexture> GeChunkTerrain::MakeSpecularTexture(GeFactory* factory, const std::string& key,
                                                         const std::vector<uint8_t>& pixels) {
  if (!factory || key.empty()) return nullptr;
  // Another chunk with the same key may have made the texture since BuildSpecularMap looked for
  // it.
  if (NiPointer<NiTexture> cached = factory->FindNamedTexture(key.c_str())) return cached;
  // Refuses an empty composition too, before a texture is registered under the key.
  if (pixels.size() != size_t(kSpecularSide) * kSpecularSide * 4) return nullptr;
  // Created without pixels because the composition is plain 32-bit data while the texture is block
  // compressed; D3DX converts it while loading the surface below.
  NiPointer<NiTexture> texture =
      factory->CreateNamedTextureFromPixels(key.c_str(), kSpecularSide, kSpecularSide, nullptr, kBlock8);
  if (!texture) return nullptr;
  auto* data = dynamic_cast<NiDX9TextureData*>(texture->GetRendererData());
  auto* d3d = data ? static_cast<IDirect3DTexture9*>(data->GetD3DTexture()) : nullptr;
  IDirect3DSurface9* surface = nullptr;
  if (d3d && d3d->GetType() == D3DRTYPE_TEXTURE && SUCCEEDED(d3d->GetSurfaceLevel(0, &surface)) && surface) {
    const RECT source{0, 0, LONG(kSpecularSide), LONG(kSpecularSide)};
    // In A8R8G8B8 the bytes in memory are blue, green, red, alpha, so layers 0 to 3 end up in
    // those channels in that order.
    D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, pixels.data(), D3DFMT_A8R8G8B8, kSpecularSide * 4, nullptr,
                              &source, D3DX_DEFAULT, 0);
    // GetSurfaceLevel added a reference; without this release the surface would keep the texture
    // alive.
    surface->Release();
  }
  return texture;
}

NiPointer<NiTexture> GeChunkTerrain::ComposeSpecularTexture(GeFactory* factory,
                                                            const std::map<int32_t, NiPointer<NiPixelData>>& images,
                                                            const std::string& combinedName,
                                                            const std::string& sceneFolder) {
  // The same key as in BuildSpecularMap, so a texture made through either way is found by the
  // other.
  const std::string key = SpecularKey(combinedName, sceneFolder);
  if (key.empty()) return nullptr;
  return MakeSpecularTexture(factory, key, ComposeSpecularPixels(images));
}

void GeChunkTerrain::ReloadTextures(const std::map<int32_t, NiPointer<NiTexture>>& replacements,
                                    NiTexture* specular) {
  if (!m_mesh) return;
  // May set m_allPresent to false again when a layer is still missing, and Update can then send
  // another request.
  LoadLayerTextures(&replacements);
  m_composedName.clear();  // composed from the old layers
  if (specular) {
    // Otherwise the next Render would bind the older pending composite over this texture.
    m_pendingSpecularKey.clear();
    m_pendingSpecular.clear();
    SetShaderMapTexture(m_mesh, kSpecularSlot, specular);
  }
  // With m_composedName cleared, this selects the layered shader until Render has the ground
  // composed afresh.
  ComposeMaterial();
}

// ---- material

void GeChunkTerrain::ComposeMaterial() {
  if (!m_mesh) return;
  ++m_compositions;
  m_lastFarMarker = m_farMarker;
  // The pieces must add up to an effect's name exactly, spelling and order included. Multi-stream
  // with specular, blend mode 2 and shadows gives "MSTerrianGsPsSm".
  std::string name = "Terrian";
  bool lowest = false, baseInSlot0 = false;
  if (m_multiStream) {
    name = "MSTerrian";
    // The low detail switch takes precedence over the far marker, even when a base map is there.
    if (m_lowDetail) {
      name += "Lod1";
      lowest = true;
    } else if (m_farMarker != 0) {
      if (m_baseMap) {
        name += "Lod2";
        baseInSlot0 = true;
      } else {
        name += "Lod1";
        lowest = true;
      }
    }
  }
  if (!lowest && !baseInSlot0) {
    if (m_optionGs) name += "Gs";
    if (m_blendMode == 1) name += "Sa";
    else if (m_blendMode == 2) name += "Ps";
    if (m_shadowReceive) name += "Sm";
  }
  // The base map takes slot 0 from the first layer; the loop below gives the slot back when the
  // chunk returns to the layered shader.
  if (baseInSlot0) {
    SetShaderMapTexture(m_mesh, 0, m_baseMap);
  } else if (!lowest) {
    for (size_t i = 0; i < m_layerTextures.size(); ++i) SetShaderMapTexture(m_mesh, uint32_t(i), m_layerTextures[i]);
  }
  // Empty for the Lod shaders, which keeps Render from composing a ground texture for them.
  m_layeredName = lowest || baseInSlot0 ? std::string() : name;
  m_groundComposed = false;
  // A shader that is missing keeps the previous material.
  NiShader* shader = ShaderNamed(name);
  if (!shader) return;
  NiShader* composed = nullptr;
  // The texture is used only if it was made under this very name, since a changed option needs
  // another composition.
  if (m_composed && !m_layeredName.empty() && m_composedName == m_layeredName)
    composed = ShaderNamed(m_layeredName + "Composed");
  if (composed) {
    SetShaderMapTexture(m_mesh, kComposedSlot, m_composed);
    ApplyShader(m_mesh, composed);
    m_groundComposed = true;
  } else {
    ApplyShader(m_mesh, shader);
  }
  m_shaderName = name;
  if (!lowest) return;

  // A pair naming a layer the chunk lacks draws with the layers present (layer k, or the last
  // one), without the second pass.
  const uint32_t k = m_layerFlags >> 6;
  // With 3 layers, k = 1 pairs layers 1 and 2, while k = 2 lacks its partner and draws layer 2
  // alone; k = 3 falls back to layer 2 as well.
  if (k + 1 >= m_layerTextures.size()) {
    if (!m_layerTextures.empty())
      SetShaderMapTexture(m_mesh, 0, m_layerTextures[std::min<size_t>(k, m_layerTextures.size() - 1)]);
    return;
  }
  // Cloned once and kept; later compositions only renew its shader and textures.
  if (!m_lowestMesh) m_lowestMesh = CloneMesh(m_mesh);
  if (!m_lowestMesh) return;
  const std::string lowestName = std::string(m_multiStream ? "MS" : "") + kLowestNames[k];
  NiShader* lowestShader = ShaderNamed(lowestName);
  m_lowestMesh->SetFlags(uint16_t(m_lowestMesh->GetFlags() | kCloneFlag));
  if (lowestShader) ApplyShader(m_lowestMesh, lowestShader);
  RefreshStates(m_lowestMesh);
  // The first pass carries layer k in slot 0 and the second carries layer k + 1 in slot 1. For k =
  // 1 the second pass uses "MSLowestConfig12".
  SetShaderMapTexture(m_mesh, 0, m_layerTextures[k]);
  SetShaderMapTexture(m_lowestMesh, 1, m_layerTextures[k + 1]);
}

// ---- per frame

bool GeChunkTerrain::Render() {
  if (!m_mesh || m_mesh->GetAppCulled()) return false;
  BindPendingSpecular();
  const GeSceneOptionSettings& options = GetDisplaySettings().scene;
  // Read once, so that the comparisons below and the stored copies work with the same values even
  // if a setting changes meanwhile.
  const bool shadow = options.shadowLevel != 0, gs = options.terrainSpecular, low = g_lowDetail;
  bool changed = false;
  if (shadow != m_shadowReceive) changed = true, m_shadowReceive = shadow;
  if (gs != m_optionGs) changed = true, m_optionGs = gs;
  if (m_farMarker != m_lastFarMarker) changed = true;
  if (low != m_lowDetail) changed = true, m_lowDetail = low;
  if (changed || !m_materialBuilt) {
    m_materialBuilt = true;
    ComposeMaterial();
  }
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  if (!camera) return false;
  // A scene camera without an NiCamera skips the culling, and the chunk is drawn. The test comes
  // after the material update, so chunks out of view take on changed options too.
  if (NiCamera* ni = camera->GetNiCamera()) {
    NiCullPlanes planes;
    planes.SetFromCamera(*ni);
    if (m_frustumTest && BoxOutside(planes, m_boxCentre, m_boxExtents)) return false;
  }
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  // The composed ground is made again after a reset, which loses the target's contents.
  if (m_composed) {
    auto* dx9 = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
    if (dx9 && dx9->GetResetCounter() != m_composedResets) m_composedName.clear();
  }
  if (graphics && !m_layeredName.empty() && !m_targetRefused && m_composeRefusedFor != m_layeredName &&
      m_composedName != m_layeredName) {
    // Shared by all chunks: at most one ground is composed per frame, which spreads the work when
    // many chunks need it. A failed attempt does not use up the frame's turn.
    static uint32_t s_composeFrame = ~0u;
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (renderer && renderer->GetFrameID() != s_composeFrame && ComposeGround()) {
      s_composeFrame = renderer->GetFrameID();
      // m_composedName now matches, so this call changes over to the composed shader.
      ComposeMaterial();
    } else if (m_groundComposed) {
      ComposeMaterial();  // the layers draw until it is made again
    }
  }
  if (!graphics || !graphics->SubmitObject(m_mesh)) return false;
  if (m_lowDetail && m_lowestMesh) graphics->SubmitObject(m_lowestMesh);
  return true;
}

NiTexture* GeChunkTerrain::GetComposedTexture() const { return m_composed; }

bool GeChunkTerrain::ComposeGround() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!graphics || graphics->IsDeviceLost() || !renderer || !m_mesh || m_layeredName.empty() || m_targetRefused)
    return false;
  NiShader* shader = ShaderNamed(m_layeredName + "Compose");
  // Both shaders are required, one to draw the layers into the texture and one to draw the mesh
  // with it; without the second the work would be wasted.
  if (!shader || !ShaderNamed(m_layeredName + "Composed")) {
    m_composeRefusedFor = m_layeredName;  // the layers draw, with no look-up again for this name
    return false;
  }
  if (!m_composed) {
    NiTexture::FormatPrefs prefs;
    prefs.m_ePixelLayout = 2;
    prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
    prefs.m_eMipMapped = NiTexture::MIP_NO;
    m_composed = NiRenderedTexture::Create(kComposedSide, kComposedSide, renderer, prefs, 256);
    m_composedTarget = m_composed ? NiRenderTargetGroup::Create(m_composed->GetBuffer(), renderer, false, false) : nullptr;
    // The refusal is remembered in m_targetRefused, so Render does not ask for a target again on
    // every frame.
    if (!m_composedTarget) {
      m_composed = nullptr;
      m_targetRefused = true;
      return false;
    }
  }
  // A clone of this moment's mesh carries the layers and the blend map in their slots.
  NiPointer<NiTriShape> mesh = CloneMesh(m_mesh);
  if (!mesh) return false;
  mesh->SetFlags(uint16_t(mesh->GetFlags() | kCloneFlag));
  // The compose shader goes on the clone only; m_mesh keeps the material it is being drawn with.
  ApplyShader(mesh, shader);
  RefreshStates(mesh);

  const bool wasActive = renderer->IsRenderTargetGroupActive();
  auto* saved = wasActive ? const_cast<NiRenderTargetGroup*>(renderer->GetCurrentRenderTargetGroup()) : nullptr;
  // Only one render target group can be in use at a time, so the active one is ended here and
  // resumed afterwards.
  if (wasActive) renderer->EndUsingRenderTargetGroup();
  const bool bound = renderer->BeginUsingRenderTargetGroup(m_composedTarget, NiRenderer::CLEAR_BACKBUFFER);
  if (bound) {
    mesh->RenderImmediate(renderer);
    renderer->EndUsingRenderTargetGroup();
  }
  // Resumed with no clear flags, so what was already drawn into it is kept.
  if (saved) renderer->BeginUsingRenderTargetGroup(saved, 0);
  if (GeCamera* camera = graphics->GetCamera()) camera->Apply();
  if (!bound) return false;
  auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer);
  // Render compares this count with the renderer's current one to notice that a device reset has
  // emptied the texture.
  m_composedResets = dx9 ? dx9->GetResetCounter() : 0;
  // Set only after a completed draw, because a matching name marks the texture as usable.
  m_composedName = m_layeredName;
  return true;
}

void GeChunkTerrain::Update(float, bool upgradeAllowed) {
  if (m_allPresent || !upgradeAllowed) return;
  // Set before the request so that it goes out once and not on every update; LoadLayerTextures
  // sets it back if files are still missing.
  m_allPresent = true;
  // Only the flagged layers' specular images make the composite.
  std::map<int32_t, std::string> specular;
  for (const auto& [p, name] : m_specularNames)
    if (p < 4 && (m_layerFlags & 0x3F & (1u << p))) specular[p] = name;
  auto* procedure = new GeTerrainTextureProcedure(GetMapGeneration(), int32_t(m_row), int32_t(m_column),
                                                  m_missingLayers, specular, m_context);
  procedure->m_priority = 1;
  procedure->Submit();
}

void GeChunkTerrain::DrawProjectedDecal(NiPropertyState* decalState, GeCamera* projector) {
  if (!m_mesh || m_decalRefused || !decalState) return;
  if (!m_decalMesh) {
    NiShader* shader = ShaderNamed(m_multiStream ? "MSProjectTextureDecal" : "ProjectTextureDecal");
    if (!shader) {
      // A missing shader ends decals for this chunk for good, whereas a failed clone is tried
      // again on the next call.
      m_decalRefused = true;
      return;
    }
    m_decalMesh = CloneMesh(m_mesh);
    if (!m_decalMesh) return;
    m_decalMesh->SetFlags(uint16_t(m_decalMesh->GetFlags() | kCloneFlag));
    ApplyShader(m_decalMesh, shader);
    RefreshStates(m_decalMesh);
  }
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  // One clone serves all decals, so the state is exchanged on every call.
  m_decalMesh->SetPropertyState(decalState);
  GeCamera* previous = graphics->GetCamera();
  // The projector is the camera for this one submission only; the previous camera is put back for
  // whatever is submitted next.
  graphics->SetCamera(projector);
  graphics->SubmitObject(m_decalMesh);
  graphics->SetCamera(previous);
}

// ---- light maps

namespace {

void BindLightMap(NiAVObject* object, NiTexture* lightMap, const float* compose, const float* atlas) {
  // Empty child slots of a node arrive here as null.
  if (!object) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiGeometryData* data = geometry->GetModelData();
    // Only geometry with exactly two texture sets takes a light map; anything else keeps its
    // shading.
    if (!data || data->GetTextureSets() != 2) return;
    SetShaderMapTexture(geometry, GeChunkTerrain::kSpecularSlot, lightMap);
    SetFloats(geometry, NiInternedString("_f3PMComposeInfo"), compose, 4);
    SetFloats(geometry, NiInternedString("_f3SMComposeInfo"), atlas, 4);
    return;
  }
  auto* node = NiDynamicCast<NiNode>(object);
  if (!node) return;
  const char* name = node->GetName().c_str();
  // Returning here leaves out the whole subtree, not just this node.
  if (IsEffectPartName(name)) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) BindLightMap(node->GetAt(i), lightMap, compose, atlas);
}

}  // namespace

void ApplyModelLightMap(NiAVObject* node, NiTexture* lightMap, const float compose[4], const float atlas[4]) {
  // A null light map changes nothing; it does not take off one that was bound earlier.
  if (!node || !lightMap || !compose || !atlas) return;
  BindLightMap(node, lightMap, compose, atlas);
}
