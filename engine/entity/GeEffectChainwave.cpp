/*
 * Draws a textured ribbon between two bound nodes, as a bowed curve or along paths taken from a
 * model. Load fetches the textures, then builds one mesh big enough for the longest beam; later
 * rebuilds only rewrite its arrays and active counts. Update follows both nodes and the camera and
 * rebuilds when one of them changed or the forced period ran out, and Draw submits the result. The
 * path variant replaces the build and rebuild steps but shares the edge, pair-writing and
 * finishing helpers. A beam starts hidden, and Update and Draw do nothing until SetVisible(true).
 */
#include "engine/entity/GeEffectChainwave.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/util/GeRandom.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace chainwave {

constexpr float kProgressEpsilon = 0.0001f;
// Positions, colours and texture coordinates changed.
constexpr uint16_t kRibbonChanged = 0x0001 | 0x0004 | 0x0008;

// Normalised; a length of 1e-6 or less gives the zero vector.
GePoint3 UnitOrZero(GePoint3 v) {
  v.Unitize();
  return v;
}

bool IsFiniteValue(float v) { return std::isfinite(v); }

bool SameBeamPoint(const GePoint3& a, const GePoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A target pointer that is not null does not show that the target still exists, so the binding's
// tag is also looked up as a handle in the module. Update and Draw ask this before they touch
// either node.
bool TargetRegistered(const GeEffectAttachBinding& binding) {
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  return module && binding.GetTarget() && module->HasHandle(uint32_t(binding.GetTag()));
}

NiAVObject* ResolveBindingNode(GeEffectAttachBinding& binding) {
  binding.Refresh();
  return binding.GetNode();
}

}  // namespace chainwave

using namespace chainwave;

// ---- curve beam

GeEffectChainwaveImpl::GeEffectChainwaveImpl() : GeEffectChainwaveImpl(TYPE_CHAINWAVE) {}

GeEffectChainwaveImpl::GeEffectChainwaveImpl(int32_t type) : GeEffectImpl(type) {
  // The sign picks the side the beam bows to, the size how far. Drawing it in the rebuild instead
  // would make the curve jump every time.
  m_bendFactor = RandomFloatInRange(-1.0f, 1.0f);
}

GeEffectChainwaveImpl::~GeEffectChainwaveImpl() {
  m_endBinding.Release();
  m_ribbon = nullptr;
  m_textures[0] = m_textures[1] = nullptr;
}

// Has to run before BuildGeometry, which sizes the coordinate array by m_textureSets. The count
// becomes 2 only once the second texture has been obtained; otherwise there is one set and Arrays
// returns a null set1.
void GeEffectChainwaveImpl::LoadTextures(const std::string& first, const std::string& second) {
  m_textureNames[0] = first;
  m_textureNames[1] = second;
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  if (!module) return;
  const std::string folder = EffectFolderPath("Effect");
  if (!first.empty()) m_textures[0] = module->GetTexture((folder + first).c_str());
  if (!second.empty()) {
    m_textures[1] = module->GetTexture((folder + second).c_str());
    if (m_textures[1]) m_textureSets = 2;
  }
}

bool GeEffectChainwaveImpl::Load(const Desc& desc, bool) {
  if (desc.GetKind() != TYPE_CHAINWAVE) return false;
  const auto& chain = static_cast<const ChainwaveDesc&>(desc);
  LoadTextures(chain.firstTexture, chain.secondTexture);
  BuildGeometry();
  return true;
}

// Allocates once for the worst case: a rebuild needs at most 2 * 300 + 2 = 602 vertices and 600
// triangles, so a change of length never reallocates. The index list is fixed here, and the active
// triangle count decides how much of it is drawn. The NiAlloc arrays are handed to the geometry
// data and not freed here.
void GeEffectChainwaveImpl::BuildGeometry() {
  const uint32_t sets = m_textureSets;
  GePoint3* vertices = NiAlloc<GePoint3>(kVertices);
  NiColorA* colours = NiAlloc<NiColorA>(kVertices);
  NiTexCoord* uv = NiAlloc<NiTexCoord>(size_t(kVertices) * sets);
  for (uint32_t i = 0; i < kVertices; ++i) {
    vertices[i] = GePoint3{};
    colours[i] = NiColorA{0.0f, 0.0f, 0.0f, 0.0f};
  }
  for (uint32_t i = 0; i < kVertices * sets; ++i) uv[i] = NiTexCoord{};
  uint16_t* triangles = NiAlloc<uint16_t>(3u * kTriangles);
  for (uint32_t i = 0; i < 3u * kTriangles; ++i) triangles[i] = 0;
  uint16_t* t = triangles;
  // One quad per step, between the pairs (i - 3, i - 2) and (i - 1, i): i = 3 gives the triangles
  // 0 3 1 and 0 2 3. The last step, i = 601, closes the 300th segment; the entries behind it stay
  // zero.
  for (uint16_t i = 3; i <= 601; i += 2) {
    *t++ = uint16_t(i - 3), *t++ = i, *t++ = uint16_t(i - 2);
    *t++ = uint16_t(i - 3), *t++ = uint16_t(i - 1), *t++ = i;
  }
  auto* data = new NiTriShapeDynamicData(kVertices, vertices, nullptr, colours, uv, uint16_t(sets), 0, kTriangles,
                                         triangles, 0, 0);
  data->SetConsistency(NiGeometryData::VOLATILE);
  // Nothing is drawn before the first rebuild has written the arrays.
  data->SetActiveVertexCount(0);
  data->SetActiveTriangleCount(0);
  m_ribbon = new NiTriShape(data);

  if (m_textures[0]) {
    if (!m_texturing) m_texturing = new NiTexturingProperty;
    GeSetBaseTexture(m_texturing, m_textures[0]);
  }
  if (!m_texturing) m_texturing = new NiTexturingProperty;
  m_texturing->SetApplyMode(2);
  m_texturing->SetShaderMap(1, new NiTexturingProperty::ShaderMap(m_textures[1], 0));
  if (NiMaterial* material = NiSingleShaderMaterial::GetOrCreateByName("EffectChain", false))
    m_ribbon->ApplyMaterial(material);

  m_vertexColour = new NiVertexColorProperty;
  m_vertexColour->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
  m_vertexColour->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
  m_material = new NiMaterialProperty;
  m_material->SetAmbientColor(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetDiffuseColor(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetEmittance(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetAlpha(1.0f);
  m_alpha = new NiAlphaProperty;
  m_alpha->SetAlphaBlending(true);
  m_alpha->SetSrcBlendMode(uint32_t(m_srcBlend));
  m_alpha->SetDestBlendMode(uint32_t(m_destBlend));
  m_alpha->SetTestRef(0);
  // Tested but not written: nearer objects hide the beam, while the blended ribbon leaves no depth
  // that would cut off things drawn after it.
  m_zbuffer = new NiZBufferProperty;
  m_zbuffer->SetZBufferTest(true);
  m_zbuffer->SetZBufferWrite(false);
  m_stencil = new NiStencilProperty;
  m_stencil->SetStencilReference(0);
  m_stencil->SetStencilMask(0xFFFFFFFFu);
  m_stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);

  m_ribbon->AddProperty(m_texturing);
  m_ribbon->AddProperty(m_vertexColour);
  m_ribbon->AddProperty(m_material);
  m_ribbon->AddProperty(m_alpha);
  m_ribbon->AddProperty(m_zbuffer);
  m_ribbon->AddProperty(m_stencil);
  m_ribbon->Update(0.0f);
  m_ribbon->UpdateProperties();
  m_ribbon->UpdateEffects();
  m_ribbon->UpdateWorldBound();
  m_ribbon->SetAppCulled(m_active == 0);
}

void GeEffectChainwaveImpl::SetVisible(bool visible) {
  m_active = visible ? 1 : 0;
  if (m_ribbon) m_ribbon->SetAppCulled(!visible);
}

// Losing either target hides the beam until the next SetVisible(true), while a node that is not
// found just leaves the last shape in place. The ends and the camera rotation are cached so that a
// still scene needs no rebuild.
void GeEffectChainwaveImpl::Update(float dt) {
  if (!m_active) return;
  if (!TargetRegistered(m_binding) || !TargetRegistered(m_endBinding)) {
    SetVisible(false);
    return;
  }
  m_accumulator += dt;
  NiAVObject* startNode = ResolveBindingNode(m_binding);
  NiAVObject* endNode = ResolveBindingNode(m_endBinding);
  if (!startNode || !endNode) return;
  bool changed = false;
  if (!SameBeamPoint(startNode->GetWorldTranslate(), m_start)) {
    m_start = startNode->GetWorldTranslate();
    changed = true;
  }
  if (!SameBeamPoint(endNode->GetWorldTranslate(), m_end)) {
    m_end = endNode->GetWorldTranslate();
    changed = true;
  }
  const GeEntitySceneHooks& hooks = GetEntitySceneHooks();
  if (const NiCamera* camera = hooks.camera ? hooks.camera() : nullptr) {
    if (camera->GetWorldRotate() != m_cameraRotation) {
      m_cameraRotation = camera->GetWorldRotate();
      changed = true;
    }
  }
  // The rate is tested first because switching it off leaves the old period behind. A rate of 20
  // means a period of 0.05. The forced rebuild also covers any change found above, hence the
  // return.
  if (m_rebuildRate != 0.0f && std::fabs(m_accumulator - m_lastForcedRebuild) > m_rebuildPeriod) {
    m_lastForcedRebuild = m_accumulator;
    RebuildGeometry(dt);
    return;
  }
  if (changed) RebuildGeometry(dt);
}

void GeEffectChainwaveImpl::Draw() {
  if (!m_active) return;
  if (!TargetRegistered(m_binding) || !TargetRegistered(m_endBinding)) {
    SetVisible(false);
    return;
  }
  if (!m_ribbon || !m_binding.GetNode() || !m_endBinding.GetNode()) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && graphics->SubmitObject(m_ribbon)) ++VisibleEffectCount;
}

// The fraction is cut off: with the default segment length of 10, a length of 205 gives 20
// segments, 12 gives 3 and 5000 gives 300. Both limits are applied before the cast, so it cannot
// overflow.
uint16_t GeEffectChainwaveImpl::SegmentCount(float length) const {
  const float q = length / m_segmentLength;
  if (!(q >= 3.0f)) return 3;  // NaN included
  if (q >= float(kMaxSegments)) return kMaxSegments;
  return uint16_t(q);
}

// Crossing the camera's column 0 with the direction gives a vector across the beam and square to
// the view. It is scaled to 0.75 of m_width, so the default 200 puts each edge 150 from the centre
// line.
GePoint3 GeEffectChainwaveImpl::EdgeAcross(const GePoint3& direction) const {
  GePoint3 view;
  m_cameraRotation.GetCol(0, view);
  return InlineUnitCross(view, direction) * (1.5f * (m_width * 0.5f));
}

GeEffectChainwaveImpl::RibbonArrays GeEffectChainwaveImpl::Arrays() const {
  NiGeometryData* data = m_ribbon->GetModelData();
  return RibbonArrays{data->GetVertices(), data->GetTextureSet(0), m_textureSets > 1 ? data->GetTextureSet(1) : nullptr};
}

void GeEffectChainwaveImpl::RebuildGeometry(float) {
  if (!m_ribbon) BuildGeometry();
  const RibbonArrays arrays = Arrays();
  const GePoint3 S = m_start, T = m_end;
  const GePoint3 D = T - S;
  const float len = D.Length();
  const uint16_t n = SegmentCount(len);
  // How often the first texture repeats along the beam: length 500 and tile length 100 give 5, so
  // u grows by 0.1 a pair over 50 segments. Without tiling it is stretched once over the whole
  // length.
  const float tileSteps = m_tileByLength && m_tileLength > 0.0f && IsFiniteValue(m_tileLength) ? len / m_tileLength : 1.0f;
  const float uStep = tileSteps / float(n);
  const float seg = len / float(n);
  const GePoint3 dir = UnitOrZero(D);
  const GePoint3 sv = dir * seg;
  const GePoint3 dPrime = sv * float(n);
  const GePoint3 nv = InlineUnitCross(sv, GePoint3{0.0f, 0.0f, 1.0f}) * (m_bend * m_bendFactor);
  const GePoint3 e = EdgeAcross(sv);
  // Control points of a fourth-degree Bezier curve, weighted 1 4 6 4 1 in the loop. The curve does
  // not reach the offsets themselves: at t = 0.5 the sideways share is (4 * 0.5 + 6 * 1.2 + 4 *
  // 0.5) / 16 = 0.7 of nv, so a bend of 200 at factor 1 bows the middle by 140.
  const GePoint3 p0 = S, p1 = S + dPrime * 0.25f + nv * 0.5f, p2 = S + dPrime * 0.5f + nv * 1.2f,
                 p3 = S + dPrime * 0.75f + nv * 0.5f, p4 = T;

  WritePair(arrays, 0, S, e, 0.0f, 0.0f);
  float u = 0.0f, v = 0.0f;
  const float vStep = 1.0f / float(n);
  for (uint16_t i = 1; i < n; ++i) {
    u += uStep;
    v += vStep;
    const float t = float(i) / float(n), s = 1.0f - t;
    const GePoint3 c = p0 * (s * s * s * s) + p1 * (4.0f * s * s * s * t) + p2 * (6.0f * s * s * t * t) +
                       p3 * (4.0f * s * t * t * t) + p4 * (t * t * t * t);
    WritePair(arrays, i, c, e, u, v);
  }
  // Written apart from the loop so that the ribbon ends exactly on the target point, free of the
  // rounding in the summed u and v.
  WritePair(arrays, n, T, e, float(n) * uStep, 1.0f);

  NiColorA* colours = m_ribbon->GetModelData()->GetColors();
  // Both from one value in registers: copying the first colour to the second would read it back
  // from stores not yet retired.
  auto setPair = [colours](uint32_t pair, float alpha) {
    const NiColorA colour{1.0f, 1.0f, 1.0f, alpha};
    colours[2 * pair] = colour;
    colours[2 * pair + 1] = colour;
  };
  const float p = m_progress;
  // Growing: pairs before k are opaque and up to 20 more fade out ahead of them. With p = 0.5 and
  // n = 100, k is 50 and m is 70, so pair 60 gets 10 / 20 = 0.5. When k equals m, as at p = 1, the
  // middle branch is not reached, so there is no division by zero.
  if (p > kProgressEpsilon && p <= 1.0f) {
    const uint32_t k = uint32_t(p * float(n));
    const uint32_t m = uint32_t(std::fmin(p * float(n) + 20.0f, float(n)));
    for (uint32_t i = 0; i < n; ++i) {
      if (i < k) setPair(i, 1.0f);
      else if (i < m) setPair(i, float(m - i) / float(m - k));
      else setPair(i, 0.0f);
    }
  } else if (p > 1.0f) {
    // Retracting, with a fade of up to 10 pairs: p = 1.5 and n = 100 give k = 50 and m = 60, so
    // pair 50 gets 0 and pair 55 gets 0.5. Comparing before the cast keeps a large progress from
    // overflowing it.
    const float from = (p - 1.0f) * float(n);
    const uint32_t k = from >= float(n) ? n : uint32_t(from);
    const uint32_t m = uint32_t(std::fmin(from + 10.0f, float(n)));
    for (uint32_t i = 0; i < n; ++i) {
      if (i < k) setPair(i, 0.0f);
      else if (i < m) setPair(i, 1.0f - float(m - i) / float(m - k));
      else setPair(i, 1.0f);
    }
  }
  FinishRebuild(n);
}

// A ribbon of 20 segments has 21 pairs, so 40 triangles and 42 vertices become active. The cast
// relies on BuildGeometry having created the data as NiTriShapeDynamicData.
void GeEffectChainwaveImpl::FinishRebuild(uint16_t segments) {
  auto* data = static_cast<NiTriShapeDynamicData*>(m_ribbon->GetModelData());
  data->SetActiveTriangleCount(uint16_t(2 * segments));
  data->SetActiveVertexCount(uint16_t(2 * segments + 2));
  data->MarkAsChanged(kRibbonChanged);
  NiBoundSphere bound;
  // Only active vertices are measured; those behind them may still hold points of a longer beam
  // and would swell the bound.
  bound.ComputeFromData(uint32_t(2 * segments + 2), data->GetVertices());
  data->SetBound(bound);
  m_ribbon->Update(0.0f);
  m_ribbon->UpdateWorldBound();
}

// The progress shows only through the vertex colours, so it needs a rebuild. Passing 0 as dt keeps
// the path timer where it is.
void GeEffectChainwaveImpl::SetAlpha(float progress) {
  if (progress == m_progress) return;
  m_progress = progress;
  RebuildGeometry(0.0f);
}

// Small steps add up, because m_width changes only when a value is accepted: from 200, 200.005 is
// ignored but 200.02 is taken.
void GeEffectChainwaveImpl::SetWidth(const float* width) {
  if (!width || !IsFiniteValue(*width) || !(std::fabs(*width - m_width) > 0.01f)) return;
  m_width = *width;
  RebuildGeometry(0.0f);
}

// Does not rebuild: a new bend shows with the next rebuild.
void GeEffectChainwaveImpl::SetBend(const float* bend) {
  if (bend && IsFiniteValue(*bend) && *bend != m_bend) m_bend = *bend;
}

void GeEffectChainwaveImpl::SetRebuildRate(const float* rate) {
  if (!rate) return;
  const float f = IsFiniteValue(*rate) && *rate > 0.0f ? *rate : 0.0f;
  if (f == m_rebuildRate) return;
  m_rebuildRate = f;
  if (f != 0.0f) m_rebuildPeriod = 1.0f / f;
}

void GeEffectChainwaveImpl::SetTextureName(const std::string& name) {
  if (name == m_textureNames[0]) return;
  m_textureNames[0] = name;
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  m_textures[0] = module && !name.empty() ? module->GetTexture((EffectFolderPath("Effect") + name).c_str()) : nullptr;
  if (m_ribbon && m_textures[0] && m_texturing) GeSetBaseTexture(m_texturing, m_textures[0]);
}

float GeEffectChainwaveImpl::GetValue(int32_t which) const {
  switch (which) {
    case kWidthSlot: return m_width;
    case kBendSlot: return m_bend;
    case kRebuildRateSlot: return m_rebuildRate;
    case kTileLengthSlot: return m_tileLength;
    case kSegmentLengthSlot: return m_segmentLength;
    default: return 0.0f;
  }
}

void GeEffectChainwaveImpl::SetValue(int32_t which, float value) {
  switch (which) {
    case kWidthSlot: SetWidth(&value); break;
    case kBendSlot: SetBend(&value); break;
    case kRebuildRateSlot: SetRebuildRate(&value); break;
    // Lengths that are not positive and finite keep the old ones.
    case kTileLengthSlot:
      if (value > 0.0f && IsFiniteValue(value)) m_tileLength = value;
      break;
    case kSegmentLengthSlot:
      if (value > 0.0f && IsFiniteValue(value)) m_segmentLength = value;
      break;
    default: break;
  }
}

void GeEffectChainwaveImpl::SetDestBlend(int32_t mode) {
  if (mode == m_destBlend) return;
  m_destBlend = mode;
  if (m_alpha) m_alpha->SetDestBlendMode(uint32_t(mode));
}

void GeEffectChainwaveImpl::SetSrcBlend(int32_t mode) {
  if (mode == m_srcBlend) return;
  m_srcBlend = mode;
  if (m_alpha) m_alpha->SetSrcBlendMode(uint32_t(mode));
}

// The transform is created on first use with neutral values, so setting one part leaves the others
// without effect. Its centre makes rotation and scale work about the middle of the texture.
void GeEffectChainwaveImpl::ApplyTextureTransform(int32_t kind) {
  NiTexturingProperty::Map* base = m_texturing ? m_texturing->GetBaseMap() : nullptr;
  if (!base) return;
  NiTextureTransform* transform = base->GetTextureTransform();
  if (!transform) {
    transform = new NiTextureTransform;
    transform->SetTranslate(0.0f, 0.0f);
    transform->SetScale(1.0f, 1.0f);
    transform->SetRotate(0.0f);
    transform->SetCenter(0.5f, 0.5f);
    transform->SetMethod(NiTextureTransform::MAYA_TRANSFORM);
    base->SetTextureTransform(transform);
  }
  switch (kind) {
    case 0: transform->SetTranslate(m_textureTranslate[0], m_textureTranslate[1]); break;
    case 1: transform->SetRotate(m_textureRotation); break;
    case 2: transform->SetScale(m_textureScale[0], m_textureScale[1]); break;
    default: break;
  }
}

// ---- path beam

GeEffectNifChainwaveImpl::GeEffectNifChainwaveImpl() : GeEffectChainwaveImpl(TYPE_NIF_CHAINWAVE) {}
GeEffectNifChainwaveImpl::~GeEffectNifChainwaveImpl() = default;

bool GeEffectNifChainwaveImpl::Load(const Desc& desc, bool) {
  if (desc.GetKind() != TYPE_NIF_CHAINWAVE) return false;
  const auto& chain = static_cast<const NifChainwaveDesc&>(desc);
  LoadTextures(chain.firstTexture, chain.secondTexture);
  m_pathModelFile = chain.modelFile;
  if (chain.period == chain.period) m_pathPeriod = chain.period;  // NaN keeps the default
  m_randomPath = chain.random;
  BuildGeometry();
  return true;
}

void GeEffectNifChainwaveImpl::BuildGeometry() {
  GeEffectChainwaveImpl::BuildGeometry();
  LoadPaths();
}

// CollectPaths copies the points out of the model, so the temporary effect can be given up
// straight afterwards.
void GeEffectNifChainwaveImpl::LoadPaths() {
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  if (!module || m_pathModelFile.empty()) return;
  NifDesc desc;
  desc.modelFile = m_pathModelFile;
  GeEntityPtr model = module->CreateEffect(desc, 0);
  if (!model) return;
  CollectPaths(model->GetRoot());
  model->SetAlive(false);
}

void GeEffectNifChainwaveImpl::CollectPaths(NiAVObject* object) {
  if (!object) return;
  if (auto* lines = NiDynamicCast<NiLines>(object)) {
    NiGeometryData* data = lines->GetModelData();
    if (!data || !data->GetVertices()) return;
    const GePoint3* points = data->GetVertices();
    m_paths.emplace_back(points, points + data->GetVertexCount());
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectPaths(node->GetAt(i));
}

// Replaces m_current only when the chosen path is usable. Otherwise the previous points stay, but
// the index has moved on, so a run in order does not get stuck on a bad path.
void GeEffectNifChainwaveImpl::NextPath() {
  if (m_paths.empty()) return;
  const uint32_t count = uint32_t(m_paths.size());
  // The index is left one past the path just used and wrapped here: 3 paths run 0, 1, 2 and then 3
  // % 3 = 0.
  m_pathIndex = m_randomPath ? uint32_t(RandomInRange(0, int(count) - 1)) % count : m_pathIndex % count;
  const Path path = m_paths[m_pathIndex];
  ++m_pathIndex;
  if (path.size() <= 2) return;
  const GePoint3 D = m_end - m_start;
  const float len = D.Length();
  const float l = (path.front() - path.back()).Length();
  // A path whose ends coincide has no length to scale to the beam: it is passed over.
  if (!(l > 0.0f)) return;
  const float scale = len / l;
  const GePoint3 dn = UnitOrZero(D);
  const GePoint3 z{0.0f, 0.0f, 1.0f};
  // The z axis crossed with the beam direction; a beam along x gives a side along y, so paths
  // modelled along x need no turn. On a sloping beam z is not square to dn, which is why the
  // matrix is reorthogonalized.
  const GePoint3 side{z.y * dn.z - z.z * dn.y, z.z * dn.x - z.x * dn.z, z.x * dn.y - z.y * dn.x};
  GeMatrix3 rotation(dn, side, z);
  rotation.Reorthogonalize();
  m_current.clear();
  // These are world positions fixed at this moment: until the next switch the inner points do not
  // follow moving ends.
  for (const GePoint3& p : path) m_current.push_back(m_start + (rotation * p) * scale);
}

void GeEffectNifChainwaveImpl::RebuildGeometry(float dt) {
  if (!m_ribbon) GeEffectChainwaveImpl::BuildGeometry();
  // Only updates that rebuild add time: with a still scene and a rebuild rate of 0 the path does
  // not change.
  m_pathTimer += dt;
  if (m_pathTimer > m_pathPeriod) {
    m_pathTimer = 0.0f;
    NextPath();
  }
  if (m_current.size() < 6) return;
  const RibbonArrays arrays = Arrays();
  const GePoint3 S = m_start, T = m_end;
  const GePoint3 D = T - S;
  const float len = D.Length();
  // 21 points make 20 segments. Longer paths are cut at the 300 segments the index list covers,
  // and the last pair still goes to the end point.
  const uint16_t c = uint16_t(std::min<size_t>(m_current.size() - 1, kMaxSegments));
  const float tileSteps = m_tileByLength && m_tileLength > 0.0f && IsFiniteValue(m_tileLength) ? len / m_tileLength : 1.0f;
  const float uStep = tileSteps / float(c);
  NiColorA* colours = m_ribbon->GetModelData()->GetColors();
  GePoint3 e = EdgeAcross(UnitOrZero(D));
  WritePair(arrays, 0, S, e, 0.0f, 0.0f);
  for (uint16_t i = 1; i < c; ++i) {
    e = EdgeAcross(m_current[i] - m_current[i - 1u]);
    WritePair(arrays, i, m_current[i], e, float(i) * uStep, float(i) / float(c));
    // Only inner pairs are made opaque. Pair 0 keeps the zero alpha from BuildGeometry, so the
    // beam fades in over its first segment.
    colours[2 * i] = colours[2 * i + 1] = NiColorA{1.0f, 1.0f, 1.0f, 1.0f};
  }
  WritePair(arrays, c, T, e, float(c) * uStep, 1.0f);
  FinishRebuild(c);
}

GeEffect* CreateChainwaveEffect() { return new GeEffectChainwaveImpl; }
GeEffect* CreateNifChainwaveEffect() { return new GeEffectNifChainwaveImpl; }
