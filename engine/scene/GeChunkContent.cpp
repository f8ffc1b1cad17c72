/*
 * Builds a chunk's water and grass from map records and draws them. Read, ReadMeshes and
 * ReadBlades check each count against the bytes left, copy the arrays into NiTriShape meshes and
 * hang these under one root node, which stays null for a record with no batches. Textures and
 * named float constants are attached during reading, while shaders are looked up by name and may
 * be missing. Update then feeds the map time to the meshes, and Render picks the shader for the
 * current display settings before submitting the root. A mesh with non-finite positions is still
 * read to its end, so the next one starts at the right byte.
 */
#include "engine/scene/GeChunkContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/GeFileName.h"
#include "engine/entity/GeEntity.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

namespace {

// Bytes a texture name takes in the record; it is also part of the smallest batch size the grass
// readers check against.
constexpr uint32_t kTextSize = 128;
// Caps vertices and triangles alike, since the mesh constructor is given both counts as 16-bit
// values and a larger one would wrap.
constexpr uint32_t kMaxVertices = 0xFFFF;
constexpr uint32_t kMaxTextureSets = 8;
constexpr uint16_t kWaterAlphaFlags = 0x00ED;
constexpr uint16_t kGrassAlphaFlags = 0x1AEC;
// The cut-out below writes alpha 0 or 255, which fall on either side of this reference.
constexpr uint8_t kGrassAlphaRef = 160;

// Counts are checked against the smallest entry before any loop runs.
bool CountFits(GeMapRecordReader& in, uint32_t count, uint64_t smallest) {
  // With smallest 12, a count of 100 needs 1200 bytes left. Without this check a damaged count
  // could drive a huge loop or allocation.
  return in.Fits(count, smallest) || in.Fail("count past the end of the record");
}

// The pointer returned is borrowed from hold, so it is valid only while the caller keeps hold.
// Hold is cleared first and therefore stays null on each failure path.
NiTexture* LoadTexture(GeFactory* factory, const std::string& name, NiPointer<NiTexture>& hold) {
  hold = nullptr;
  std::string safe = name;
  if (!factory || safe.empty() || !NormalizeSafeFileName(safe)) return nullptr;
  hold = factory->GetTexture(name.c_str(), false);
  return hold;
}

// A grass texture without alpha would pass the alpha test everywhere and draw its quads whole:
// its blades are cut out by brightness instead (a texel at least a quarter as bright as the
// brightest is a blade), kept under the file's name and said once. Formats of 16 to 32 bits a
// pixel are read by their masks; others (compressed, palettes) are left as they are.
NiPointer<NiTexture> GrassCutOut(GeFactory* factory, const std::string& name, NiTexture* texture) {
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  NiPixelData* pixels = source ? source->GetSourcePixelData() : nullptr;
  if (!factory || !pixels) return texture;
  const NiPixelFormatDesc& format = pixels->GetPixelFormat();
  const uint32_t bytes = pixels->GetPixelStride();
  // The loop below puts a pixel together from 2 to 4 whole bytes, so a format whose bits don't
  // fill its stride is returned unchanged as well.
  if (format.GetBits(NiPixelFormatDesc::COMP_ALPHA) != 0 || format.IsCompressed() || format.IsPalettized() ||
      bytes < 2 || bytes > 4 || format.GetBitsPerPixel() != 8 * bytes)
    return texture;
  // The suffix keeps the cut copy apart from the file's own texture in the factory's names; later
  // meshes with the same texture find the copy here and skip the work and the log line.
  const std::string key = name + "#cut";
  if (NiPointer<NiTexture> kept = factory->FindNamedTexture(key.c_str())) return kept;
  const uint32_t width = pixels->GetWidth(), height = pixels->GetHeight();
  const uint8_t* from = pixels->GetPixels(0, 0);
  // The buffer size is compared in 64 bits before any pixel is read, so the loops can't run past
  // the first mip level.
  if (!from || width == 0 || height == 0 || pixels->GetSizeInBytes(0) < uint64_t(width) * height * bytes) return texture;
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  uint8_t brightest = 0;
  // The threshold depends on the brightest channel of the whole picture, so colours are converted
  // in this first pass and alpha is set in a second one.
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    uint32_t value = 0;
    for (uint32_t b = 0; b < bytes; ++b) value |= uint32_t(from[i * bytes + b]) << (8 * b);
    for (int32_t c = NiPixelFormatDesc::COMP_RED; c <= NiPixelFormatDesc::COMP_BLUE; ++c) {
      const uint8_t bits = format.GetBits(c);
      // A shift by 32 is undefined in C++, hence the separate case for a full-width channel.
      const uint32_t most = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
      const uint32_t part = bits ? (value & format.GetMask(c)) >> format.GetShift(c) : 0;
      // Stretches a channel to 0..255: a 5-bit value of 31 gives 255 and 16 gives 131. The
      // component number doubles as the byte offset in the RGBA texel.
      rgba[i * 4 + size_t(c)] = bits ? uint8_t(uint64_t(part) * 255u / most) : 0;
      brightest = std::max(brightest, rgba[i * 4 + size_t(c)]);
    }
  }
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    const uint8_t own = std::max({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]});
    // Brightness is the largest of the three channels. With a brightest value of 200, a texel of
    // 50 becomes opaque and one of 49 transparent; an all-black picture becomes wholly
    // transparent.
    rgba[i * 4 + 3] = brightest > 0 && 4u * own >= brightest ? 255 : 0;
  }
  WriteLog("Scene", GE_LOG_ERROR, ("grass texture without alpha, its blades cut out by brightness: " + name).c_str());
  NiPointer<NiTexture> cut = factory->CreateNamedTextureFromPixels(key.c_str(), width, height, rgba.data(), 0);
  // If the copy can't be created, the mesh keeps the texture without alpha.
  return cut ? cut : NiPointer<NiTexture>(texture);
}

// Null without a graphics module or without that effect; callers then leave the mesh's shader as
// it is.
NiShader* ShaderNamed(const char* name) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  return graphics ? graphics->GetEffectShader(name) : nullptr;
}

void AddFloat(NiObjectNET* object, const char* name, float value) {
  object->AddExtraData(NiInternedString(name), new NiFloatExtraData(value));
}

// v positions (3 floats each): false on a short record.
bool ReadPositions(GeMapRecordReader& in, uint32_t v, GePoint3* out, bool& finite) {
  // A non-finite value only clears the flag and reading goes on, so the caller can skip this mesh
  // and still find the next one.
  finite = true;
  for (uint32_t i = 0; i < v; ++i) {
    float p[3];
    if (!in.ReadF32s(p, 3)) return false;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) finite = false;
    out[i] = GePoint3{p[0], p[1], p[2]};
  }
  return true;
}

// t triangles of three little-endian 16-bit indices, each below v.
bool ReadTriangles(GeMapRecordReader& in, uint32_t t, uint32_t v, uint16_t* out) {
  for (uint64_t i = 0; i < uint64_t(t) * 3; ++i) {
    uint8_t b[2];
    if (!in.ReadBytes(b, 2)) return false;
    // Joined byte by byte, so the result doesn't depend on the host's byte order: 0x34, 0x12 gives
    // 0x1234.
    out[i] = uint16_t(b[0] | b[1] << 8);
    // With v = 0 every index fails, so an empty mesh passes only if it has no triangles either.
    if (out[i] >= v) return in.Fail("triangle index past the vertices");
  }
  return true;
}

// A vertex count for a 16-bit mesh whose entries fit the record.
bool ReadVertexCount(GeMapRecordReader& in, uint32_t& v, uint64_t size) {
  if (!in.ReadU32(v)) return false;
  if (v > kMaxVertices) return in.Fail("too many vertices for one mesh");
  return in.Fits(v, size) || in.Fail("vertices past the end of the record");
}

// A triangle takes 6 bytes, three 16-bit indices, so 10 triangles need 60 bytes left in the
// record.
bool ReadTriangleCount(GeMapRecordReader& in, uint32_t& t) {
  if (!in.ReadU32(t)) return false;
  if (t > kMaxVertices) return in.Fail("too many triangles for one mesh");
  return in.Fits(t, 6) || in.Fail("triangles past the end of the record");
}

// NiAlloc'd arrays that go to a mesh, or are freed.
template <class T>
struct Owned {
  // At least one element is allocated, so a count of 0 still yields a block that can be freed.
  explicit Owned(uint32_t n) : p(NiAlloc<T>(n ? n : 1)) {}
  ~Owned() { NiMemFree(p); }
  // Hands the array to the caller and clears p, so the destructor no longer frees what the mesh
  // now owns.
  T* Release() {
    T* out = p;
    p = nullptr;
    return out;
  }
  T* p;
};

}  // namespace

// ---- water

GeChunkWater::GeChunkWater(WaterParam* param, GeFactory* textures) : waterParam(param), m_textures(textures) {}

GeChunkWater::~GeChunkWater() = default;

// Zero is the signal for "no animation" that MakeFlipBook tests. The negated comparison also
// catches NaN, and a rate of 8 gives 0.125 s.
float GeChunkWater::FrameTime(float frameRate) {
  if (!(frameRate > 0.0f) || !std::isfinite(frameRate)) return 0.0f;
  return 1.0f / frameRate;
}

// The quality number is used only for environment water outside the lowest mode: env 1 at quality
// 2 gives "NormalEnviWater2", while env 0 gives "BumpWater" at any quality.
std::string GeChunkWater::ShaderName(int32_t env, bool lowest, int32_t quality) {
  if (env != 0) return lowest ? "LowestWater" : "NormalEnviWater" + std::to_string(quality);
  return lowest ? "LowestBumpWater" : "BumpWater";
}

NiPointer<NiFlipController> GeChunkWater::MakeFlipBook(const WaterLayer& layer, GeFactory* textures) {
  const uint32_t n = uint32_t(layer.textureNames.size());
  const float d = FrameTime(layer.frameRate);
  // Without a frame time the first frame stands still: no flip-book.
  if (n == 0 || d == 0.0f) return nullptr;
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::HOLDKEY);
  auto* keys = static_cast<FloatKey*>(kind.CreateKeyArray(n + 1));
  if (!keys) return nullptr;
  // One key more than there are frames: the last repeats the final frame so that it too lasts a
  // full frame time. Three frames at rate 10 give times 0, 0.1, 0.2, 0.3 with values 0, 1, 2, 2.
  for (uint32_t i = 0; i <= n; ++i) {
    FloatKey& key = *NiKeyAt(keys, i, kind.KeySize);
    key.m_fTime = d * float(i);
    key.m_fValue = float(i < n ? i : n - 1);
  }
  NiPointer<NiFloatData> data = new NiFloatData;
  data->ReplaceKeys(keys, n + 1, AnimKey::HOLDKEY);
  NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator(data);
  NiPointer<NiFlipController> flip = new NiFlipController;
  flip->SetFlags(uint16_t((flip->GetFlags() & ~0x0007) | NiTimeController::ACTIVE_MASK));
  flip->ReplaceInterpolator(interpolator, 0);
  NiPointer<NiTexture> first;
  for (uint32_t i = 0; i < n; ++i) {
    NiPointer<NiTexture> texture;
    LoadTexture(textures, layer.textureNames[i], texture);
    if (i == 0) first = texture;
    flip->SetTextureAt(texture ? texture.Get() : first.Get(), i);  // a missing frame shows the first
  }
  // Has to follow ReplaceInterpolator, since the range is worked out from the keys.
  flip->RecomputeKeyRange();
  return flip;
}

void GeChunkWater::ApplyWaterLayer(NiGeometry* patch, const WaterLayer& layer, uint32_t slot, GeFactory* textures) {
  if (!patch || layer.textureNames.empty()) return;
  NiPointer<NiTexture> texture;
  if (!LoadTexture(textures, layer.textureNames[0], texture)) return;
  SetShaderMapTexture(patch, slot, texture);
  NiPointer<NiFlipController> flip = MakeFlipBook(layer, textures);
  if (!flip) return;
  NiTexturingProperty* texturing = GeGetTexturingProperty(patch);
  flip->SetTarget(texturing);
  // The map driven by the flip-book is the one SetShaderMapTexture filled above, so that call must
  // come first.
  flip->SetAffectedMap(texturing->GetShaderMap(slot));
}

void GeChunkWater::ApplyWaterType(const WaterType* type, NiGeometry* patch, GeFactory* textures) {
  if (!type || !patch) return;
  for (uint32_t i = 0; i < 5; ++i) ApplyWaterLayer(patch, type->layers[i], kLayerSlots[i], textures);
  // Smooth and maximum depth are passed as reciprocals, with 1 in place of a zero or NaN divisor.
  // A smooth of 4 gives 0.25, and a maxDepth of 5 gives 1 / 50 = 0.02.
  const float smooth = type->smooth != 0.0f && !std::isnan(type->smooth) ? 1.0f / type->smooth : 1.0f;
  const float maxDepth =
      type->maxDepth != 0.0f && !std::isnan(type->maxDepth) ? 1.0f / (type->maxDepth * 10.0f) : 1.0f;
  const std::pair<const char*, float> values[] = {
      {"SCWaterHeight", type->height},          {"SCWaterDir", type->dir},
      {"SCWaterSpeed", type->speed},            {"SCWaterScaleX", type->scaleX},
      {"SCWaterScaleY", type->scaleY},          {"SCWaterScale", type->scaleX},
      {"SCWaterSmooth", smooth},                {"SCWaterReflection", type->reflection},
      {"SCWaterColorRed", type->colorRed},      {"SCWaterColorBlue", type->colorBlue},
      {"SCWaterColorGreen", type->colorGreen},  {"SCWaterMinDepth", type->minDepth},
      {"SCWaterMaxDepth", maxDepth},            {"SCWaterMinOpcity", type->minOpacity},
      {"SCWaterMaxOpcity", type->maxOpacity},   {"SCWaterSpec", type->specular},
      {"SCWaterBaseScaleX", type->layers[0].scaleX}, {"SCWaterBaseScaleY", type->layers[0].scaleY},
      {"SCWaterNormalScaleX", type->layers[3].scaleX}, {"SCWaterNormalScaleY", type->layers[3].scaleY}};
  for (const auto& [name, value] : values) AddFloat(patch, name, value);
}

bool GeChunkWater::Read(GeMapRecordReader& in) {
  uint32_t patches = 0;
  // The smallest patch is 12 bytes: vertex count, triangle count and type id, 4 bytes each.
  if (!in.ReadU32(patches) || !CountFits(in, patches, 12)) return false;
  if (patches == 0) return true;
  root = new NiNode;
  root->SetName(NiInternedString("WaterTriShapeRoot"));
  for (uint32_t i = 0; i < patches; ++i) {
    uint32_t v = 0, t = 0;
    int32_t typeId = 0;
    bool finite = true;
    if (!ReadVertexCount(in, v, 12)) return false;
    Owned<GePoint3> positions(v);
    if (!ReadPositions(in, v, positions.p, finite) || !ReadTriangleCount(in, t)) return false;
    Owned<uint16_t> list(3 * t);
    if (!ReadTriangles(in, t, v, list.p) || !in.ReadI32(typeId)) return false;
    // Skipped only after the type id has been read, so the record position is right for the next
    // patch. The unreleased arrays are freed by Owned.
    if (!finite || v == 0 || t == 0) continue;  // nothing to draw: the patch is left out
    NiPointer<NiTriShape> patch = new NiTriShape(uint16_t(v), positions.Release(), nullptr, nullptr, nullptr, 0, 0,
                                                  uint16_t(t), list.Release());
    AddFloat(patch, "NDL_UpdateTime", 0.0f);
    AddFloat(patch, "SCWaterHeightAttr", 10.0f);
    const WaterType* type = waterParam ? waterParam->FindType(typeId) : nullptr;
    ApplyWaterType(type, patch, m_textures);
    // One value serves the whole chunk, so the last drawn patch with a known type decides which
    // shader family ApplyShader uses.
    if (type) envWater = type->envWater;
    root->AttachChild(patch);
    auto* alpha = new NiAlphaProperty;
    alpha->SetFlags(kWaterAlphaFlags);
    alpha->SetTestRef(0);
    patch->AddProperty(alpha);
  }
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  return true;
}

// At the far level or in the lowest mode the scene graph isn't updated, so the flip-books hold
// their frame, but the time constant still advances. A map time of 25 sends 2.5.
void GeChunkWater::Update(float mapTime) {
  if (!root) return;
  if (level != kFarLevel && !GetDisplaySettings().scene.lowestMode) root->Update(mapTime);
  const float time = mapTime / 10.0f;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    if (root->GetAt(i)) NiShaderFactory::UpdateGlobalConstant(timeConstant, 4, &time);
  }
}

void GeChunkWater::ApplyShader() {
  if (!root) return;
  const std::string name = ShaderName(envWater, GetDisplaySettings().scene.lowestMode, level);
  NiShader* shader = ShaderNamed(name.c_str());
  if (!shader) return;  // the shader it has, if any, stays
  // Recorded only after a shader was found, because Render reads an empty name as "never had a
  // water shader".
  m_shaderName = name;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    if (auto* patch = NiDynamicCast<NiGeometry>(root->GetAt(i))) patch->ApplyShaderAsMaterial(shader);
  }
}

void GeChunkWater::Render() {
  if (!root) return;
  const int32_t wanted = isFar == 1 ? kFarLevel : GetDisplaySettings().scene.water;
  // The first Render gets in through the unapplied branch even if the wanted level equals the
  // initial 0. After a failed lookup the counter runs down from 40 before this branch opens again.
  if (wanted != level || (!applied && m_askAgainIn == 0)) {
    level = wanted;
    ApplyShader();
    // Never given a water shader, the water is not drawn (the fixed pipeline would draw the bare
    // patch over the scene); the lookup is tried again about once a second, or at once when the
    // wanted level changes.
    applied = !m_shaderName.empty();
    m_askAgainIn = applied ? 0 : 40;
  } else if (m_askAgainIn > 0) {
    --m_askAgainIn;
  }
  if (!applied) return;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SubmitObject(root);
}

// ---- grass

GeChunkGrass::GeChunkGrass(GeFactory* textures, float chunkSize)
    : fade(std::make_unique<GeModelFade>()), m_textures(textures) {
  InitFade(*fade, 1);
  // An edge of 6400 gives cells of 100; a zero, negative or non-finite size keeps the default
  // cell.
  if (std::isfinite(chunkSize) && chunkSize > 0.0f) m_cell = chunkSize / float(kCellsPerSide);
}

GeChunkGrass::~GeChunkGrass() = default;

void GeChunkGrass::MakeRoot() {
  root = new NiNode;
  root->SetName(NiInternedString("GeChunkGrassRootNode"));
}

// Needs the root from MakeRoot. The mesh is attached even without its texture or shader, and is
// held twice: in root for drawing, and in geometry for fading and the terrain constants.
void GeChunkGrass::AddMesh(NiGeometry* mesh, const std::string& textureName) {
  NiPointer<NiTexture> texture;
  if (LoadTexture(m_textures, textureName, texture))
    GeSetObjectBaseTexture(mesh, GrassCutOut(m_textures, textureName, texture));
  AddFloat(mesh, "NDL_UpdateTime", 0.0f);
  if (NiShader* shader = ShaderNamed("Grass")) mesh->ApplyShaderAsMaterial(shader);
  root->AttachChild(mesh);
  geometry.push_back(mesh);
}

// The alpha property sits on the root, and UpdateProperties passes it down to the meshes, so this
// must run after the last AddMesh.
void GeChunkGrass::FinishRoot() {
  auto* alpha = new NiAlphaProperty;
  alpha->SetFlags(kGrassAlphaFlags);
  alpha->SetTestRef(kGrassAlphaRef);
  root->AddProperty(alpha);
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
}

bool GeChunkGrass::ReadMeshes(GeMapRecordReader& in) {
  uint32_t batches = 0;
  // A batch holds at least three 4-byte counts and the texture name, so 140 bytes.
  if (!in.ReadU32(batches) || !CountFits(in, batches, 12 + kTextSize)) return false;
  if (batches == 0) return true;
  MakeRoot();
  for (uint32_t i = 0; i < batches; ++i) {
    uint32_t v = 0, sets = 0, t = 0;
    bool finite = true;
    std::string texture;
    if (!ReadVertexCount(in, v, 12)) return false;
    Owned<GePoint3> positions(v);
    if (!ReadPositions(in, v, positions.p, finite) || !in.ReadU32(sets)) return false;
    // Bounding the sets first keeps the 32-bit products below small: at most 65535 * 8 = 524280
    // coordinates.
    if (sets > kMaxTextureSets) return in.Fail("too many texture-coordinate sets");
    if (!in.Fits(uint64_t(v) * sets, 8)) return in.Fail("texture coordinates past the end of the record");
    // Set by set, as the mesh keeps them.
    Owned<NiTexCoord> uv(v * sets);
    // Set s of vertex i lands at s * v + i; with 100 vertices, vertex 5 of set 1 is entry 105.
    for (uint32_t k = 0; k < v * sets; ++k) {
      float c[2];
      if (!in.ReadF32s(c, 2)) return false;
      uv.p[k] = NiTexCoord{c[0], c[1]};
    }
    if (!ReadTriangleCount(in, t)) return false;
    Owned<uint16_t> list(3 * t);
    if (!ReadTriangles(in, t, v, list.p) || !in.ReadText(texture, kTextSize)) return false;
    if (!finite || v == 0 || t == 0) continue;
    NiPointer<NiTriShape> mesh = new NiTriShape(uint16_t(v), positions.Release(), nullptr, nullptr,
                                                 sets ? uv.Release() : nullptr, uint16_t(sets), 0, uint16_t(t),
                                                 list.Release());
    AddMesh(mesh, texture);
  }
  FinishRoot();
  return true;
}

bool GeChunkGrass::ReadBlades(GeMapRecordReader& in) {
  float originX = 0, originY = 0;
  uint32_t batches = 0;
  if (!in.ReadF32(originX) || !in.ReadF32(originY) || !in.ReadU32(batches) ||
      !CountFits(in, batches, 4 + kTextSize))
    return false;
  if (batches == 0) return true;
  MakeRoot();
  // An upright quad of unit size, centred on the blade's foot in x and rising from z 0 to 1. The
  // texture's v runs the other way, with 1 at the foot.
  static constexpr float kCorner[4][3] = {{-0.5f, 0, 0}, {-0.5f, 0, 1}, {0.5f, 0, 1}, {0.5f, 0, 0}};
  static constexpr float kUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  // 65536 / 4 - 1 = 16383 blades give 65532 vertices, which still fit the 16-bit count; one more
  // blade would give 65536 and wrap to 0.
  constexpr uint32_t kMaxBlades = (kMaxVertices + 1) / 4 - 1;
  for (uint32_t i = 0; i < batches; ++i) {
    uint32_t b = 0;
    std::string texture;
    if (!in.ReadU32(b)) return false;
    if (b > kMaxBlades) return in.Fail("too many blades for one mesh");
    if (!in.Fits(b, 16)) return in.Fail("blades past the end of the record");
    // Four floats a blade: turning angle, packed cell, height and scale.
    std::vector<float> blades(size_t(b) * 4);
    if (!in.ReadF32s(blades.data(), blades.size()) || !in.ReadText(texture, kTextSize)) return false;
    // The blades that stand on a cell of this chunk.
    std::vector<uint32_t> kept;
    for (uint32_t j = 0; j < b; ++j) {
      const float* f = &blades[size_t(j) * 4];
      if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2]) || !std::isfinite(f[3])) continue;
      // The whole part is the row and the first two decimals the column: 12.34 means row 12,
      // column about 34. Fractions that give 64 or more name no cell and drop the blade.
      const float row = std::floor(f[1]), column = (f[1] - row) * 100.0f;
      if (row < 0.0f || row >= float(kCellsPerSide) || column >= float(kCellsPerSide)) continue;
      kept.push_back(j);
    }
    // The texture name has been read by now, so leaving out the batch doesn't shift the next one.
    if (kept.empty()) continue;
    const uint32_t n = uint32_t(kept.size());
    Owned<GePoint3> positions(4 * n);
    // Two sets of 4n entries each, which is why the second set starts at 4 * n below.
    Owned<NiTexCoord> uv(8 * n);
    Owned<uint16_t> list(6 * n);
    for (uint32_t q = 0; q < n; ++q) {
      const float* f = &blades[size_t(kept[q]) * 4];
      const float a = f[0], p = f[1], h = f[2], s = f[3];
      const float row = std::floor(p), column = (p - row) * 100.0f;
      // Columns run along x and rows along y; with the default cell, row 12 and column 34 lie
      // about 1770.8 and 625 from the origin.
      const float x = originX + column * m_cell, y = originY + row * m_cell;
      const float c = std::cos(a), sn = std::sin(a), edge = kBladeSize * s;
      for (uint32_t k = 0; k < 4; ++k) {
        const float* corner = kCorner[k];
        // Turns the quad about its foot. At angle 0 and scale 1 the edge is 160, so the quad spans
        // 80 to each side in x and reaches from h to h + 160.
        positions.p[4 * q + k] = GePoint3{x + edge * (c * corner[0] + sn * corner[1]),
                                          y + edge * (c * corner[1] - sn * corner[0]), h + edge * corner[2]};
        uv.p[4 * q + k] = NiTexCoord{kUv[k][0], kUv[k][1]};
        // The second set carries blade data, not picture coordinates: the edge length at the two
        // top corners, 0 at the foot, and the angle at all four.
        uv.p[4 * n + 4 * q + k] = NiTexCoord{(k == 1 || k == 2) ? edge : 0.0f, a};
      }
      const uint16_t base = uint16_t(4 * q);
      uint16_t* tri = list.p + 6 * q;
      // Two triangles share the diagonal; the second blade gets 4, 5, 6 and 6, 7, 4.
      tri[0] = base, tri[1] = uint16_t(base + 1), tri[2] = uint16_t(base + 2);
      tri[3] = uint16_t(base + 2), tri[4] = uint16_t(base + 3), tri[5] = base;
    }
    NiPointer<NiTriShape> mesh = new NiTriShape(uint16_t(4 * n), positions.Release(), nullptr, nullptr, uv.Release(),
                                                 2, 0, uint16_t(2 * n), list.Release());
    AddMesh(mesh, texture);
  }
  FinishRoot();
  return true;
}

// Works on the meshes present now, so it belongs after reading. A null texture or null composeInfo
// leaves that part as it was, and a repeated call overwrites the existing constant instead of
// adding another under the same name.
void GeChunkGrass::SetTerrainMap(NiTexture* texture, const float composeInfo[4]) {
  const NiInternedString kCompose("_f4SMComposeInfo");
  for (NiGeometry* mesh : geometry) {
    if (texture) SetShaderMapTexture(mesh, 0, texture);
    if (!composeInfo) continue;
    if (auto* existing = NiDynamicCast<NiFloatsExtraData>(mesh->GetExtraData(kCompose))) {
      existing->SetArray(4, composeInfo);
    } else {
      mesh->AddExtraData(kCompose, new NiFloatsExtraData(4, composeInfo));
    }
  }
}

void GeChunkGrass::SetTerrainMap(GeChunkTerrain* terrain) {
  if (terrain) SetTerrainMap(terrain->GetTwoTileMap(), terrain->GetSMComposeInfo());
}

// Like SetTerrainMap, this reaches only meshes that have been read already.
void GeChunkGrass::SetOrigin(float originX, float originY, float size) {
  for (NiGeometry* mesh : geometry) {
    AddFloat(mesh, "OriginX", originX);
    AddFloat(mesh, "OriginY", originY);
    AddFloat(mesh, "Size", size);
  }
}

void GeChunkGrass::Update(float dt, float mapTime) {
  if (!root) return;
  std::vector<NiGeometry*> meshes;
  meshes.reserve(geometry.size());
  for (const auto& mesh : geometry) meshes.push_back(mesh);
  UpdateFade(*fade, dt, meshes);
  const NiInternedString kTime("NDL_UpdateTime");
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    // Finds the entry AddMesh attached under the same name; a child without it is passed over.
    if (auto* time = child ? NiDynamicCast<NiFloatExtraData>(child->GetExtraData(kTime)) : nullptr)
      time->SetValue(mapTime);
  }
}

void GeChunkGrass::Render() {
  if (!root) return;
  const bool on = GetDisplaySettings().scene.grassInteraction;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // The constant is sent only with the setting on and an actor in focus; otherwise the last point
  // sent stays.
  if (GeActor* actor = on && scene ? scene->GetFocusActor() : nullptr) {
    const GePoint3 at = actor->GetPosition();
    const float point[3] = {at.x, at.y, at.z};
    NiShaderFactory::UpdateGlobalConstant(interactiveConstant, sizeof(point), point);
  }
  if (on != interactive || !applied) {
    // Set before the lookup, so a missing shader isn't asked for every frame but only when the
    // setting next changes. Unlike water, the grass is submitted either way.
    applied = true;
    interactive = on;
    if (NiShader* shader = ShaderNamed(on ? "GrassPs" : "Grass")) {
      for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
        if (auto* mesh = NiDynamicCast<NiGeometry>(root->GetAt(i))) mesh->ApplyShaderAsMaterial(shader);
      }
    }
  }
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SubmitObject(root);
}
