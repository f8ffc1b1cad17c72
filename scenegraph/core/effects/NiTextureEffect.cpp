/*
 * Projects a texture through a model-space matrix, translation and clipping plane, and derives
 * their world forms from the object's world transform. UpdateWorldData runs the base update and
 * then ComputeWorldProjection, so a changed model value reaches the world forms only at the next
 * such pass. Streaming has two steps: LoadBinary reads the plain values and queues the texture's
 * link, and LinkObject turns that link into a pointer. The type names sit in one static table
 * shared by all effects, which is empty until InitTypeNames runs.
 */
#include "scenegraph/core/effects/NiTextureEffect.h"

#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiTextureEffect, NiDynamicEffect);
NiImplementCreate(NiTextureEffect)

NiInternedString NiTextureEffect::ms_akTypeNames[TEXTURE_TYPE_COUNT];

namespace {

constexpr uint32_t V_LEGACY_VALUES = NiNifVersion(10, 3, 0, 4);

// Entries are looked up by the texture type's number, so their order must follow TextureType and
// there must be TEXTURE_TYPE_COUNT of them.
const char* const kTypeNames[] = {"ProjectedLight", "ProjectedShadow", "EnvironmentMap", "FogMap"};
const char* const kModeTexts[] = {"%s = PROJECTED_LIGHT", "%s = PROJECTED_SHADOW", "%s = ENVIRONMENT_MAP",
                                  "%s = FOG_MAP"};
const char* const kFilterTexts[] = {"%s = FILTER_NEAREST",          "%s = FILTER_BILERP",
                                    "%s = FILTER_TRILERP",          "%s = FILTER_NEAREST_MIPNEAREST",
                                    "%s = FILTER_NEAREST_MIPLERP",  "%s = FILTER_BILERP_MIPNEAREST"};
const char* const kClampTexts[] = {"%s = CLAMP_S_CLAMP_T", "%s = CLAMP_S_WRAP_T", "%s = WRAP_S_CLAMP_T",
                                   "%s = WRAP_S_WRAP_T"};
const char* const kCoordTexts[] = {"%s = WORLD_PARALLEL", "%s = WORLD_PERSPECTIVE", "%s = SPHERE_MAP",
                                   "%s = SPECULAR_CUBE_MAP", "%s = DIFFUSE_CUBE_MAP"};

// One of the enumeration texts, "UNKNOWN!!!" past the table.
template <size_t N>
char* EnumString(const char* label, const char* const (&texts)[N], uint64_t value) {
  // The 40 extra characters must cover the longest text after the label: " =
  // FILTER_NEAREST_MIPNEAREST" takes 28, plus the terminator. A longer enumeration name may need
  // more.
  const char* format = value < N ? texts[value] : "%s = UNKNOWN!!!";
  // The formats are this file's own literals.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return NiViewerFormat(std::strlen(label) + 40, format, label);
#pragma GCC diagnostic pop
}

// For a pure rotation the transpose is also the inverse, which is how ComputeWorldProjection gets
// from world to model directions.
GeMatrix3 Transposed(const GeMatrix3& m) {
  GeMatrix3 t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t.m_afElement[r][c] = m.m_afElement[c][r];
  }
  return t;
}

}  // namespace

NiTextureEffect::NiTextureEffect(TextureType type) : m_eTextureMode(type) { m_ucEffectType = TEXTURE_EFFECT; }

NiTextureEffect::~NiTextureEffect() {
  const NiSceneRendererHooks& hooks = NiGetSceneRendererHooks();
  // Either hook may be unset, and there may be no renderer; the purge is then skipped. It runs
  // while the texture pointer is still held.
  NiRenderer* renderer = hooks.getRenderer ? hooks.getRenderer() : nullptr;
  if (renderer && hooks.purgeEffectData) hooks.purgeEffectData(renderer, this);
  m_spTexture = nullptr;
}

// ---- world data -----------------------------------------------------------------------------

void NiTextureEffect::UpdateWorldData() {
  // Must come first, because the projection is built from m_kWorld.
  NiAVObject::UpdateWorldData();
  ComputeWorldProjection();
}

void NiTextureEffect::ComputeWorldProjection() {
  const GeMatrix3& r = m_kWorld.rotation;
  const auto& e = r.m_afElement;
  if (m_eCoordMode == SPHERE_MAP) {
    // Maps a unit direction from -1..1 to 0..1, ignoring model projection and scale. A direction
    // along the rotation's third column gives u = 0.5 * 1 + 0.5 = 1, the opposite one 0; v uses
    // the second column, negated.
    m_kWorldProjTrans = GePoint3{0.5f, 0.5f, 0.0f};
    auto& w = m_kWorldProjMat.m_afElement;
    w[0][0] = 0.5f * e[0][2];
    w[0][1] = 0.5f * e[1][2];
    w[0][2] = 0.5f * e[2][2];
    w[1][0] = -0.5f * e[0][1];
    w[1][1] = -0.5f * e[1][1];
    w[1][2] = -0.5f * e[2][1];
    w[2][0] = 0.0f;
    w[2][1] = 0.0f;
    w[2][2] = 0.0f;
  } else if (m_eCoordMode == SPECULAR_CUBE_MAP || m_eCoordMode == DIFFUSE_CUBE_MAP) {
    // A cube map is looked up by direction alone, so translation and scale play no part.
    m_kWorldProjTrans = GePoint3{0.0f, 0.0f, 0.0f};
    m_kWorldProjMat = m_kModelProjMat * Transposed(r);
  } else {
    // Undoes the world transform before the model projection is applied, so the world scale must
    // not be 0. With identity matrices, scale 2 and translation (4,0,0), the matrix is 0.5 and the
    // offset -2: world x = 6 gives 3 - 2 = 1, the model x.
    m_kWorldProjMat = (m_kModelProjMat * Transposed(r)) * (1.0f / m_kWorld.scale);
    const GePoint3 moved = m_kWorldProjMat.Transform(m_kWorld.translate);
    m_kWorldProjTrans = GePoint3{m_kModelProjTrans.x - moved.x, m_kModelProjTrans.y - moved.y,
                                 m_kModelProjTrans.z - moved.z};
  }
  m_kWorldPlane.m_kNormal = r.Transform(m_kModelPlane.m_kNormal);
  // Keeps the plane in the form normal · point = constant. Normal (1,0,0), constant 3, scale 2 and
  // translation (10,0,0) give 10 + 2 * 3 = 16, where the model point x = 3 lands.
  m_kWorldPlane.m_fConstant =
      NiDot(m_kWorldPlane.m_kNormal, m_kWorld.translate) + m_kWorld.scale * m_kModelPlane.m_fConstant;
  // Goes up on each recompute, even if the results are unchanged.
  ++m_uiRevID;
}

// ---- type names ---------------------------------------------------------------------------

void NiTextureEffect::InitTypeNames() {
  for (int32_t i = 0; i < TEXTURE_TYPE_COUNT; ++i) ms_akTypeNames[i] = kTypeNames[i];
}

void NiTextureEffect::ShutdownTypeNames() {
  for (NiInternedString& name : ms_akTypeNames) name = NiInternedString();
}

const NiInternedString& NiTextureEffect::GetTypeName(int32_t type) {
  // Static, so that a bad index can still return a valid reference.
  static const NiInternedString none;
  return type >= 0 && type < TEXTURE_TYPE_COUNT ? ms_akTypeNames[type] : none;
}

bool NiTextureEffect::GetTypeFromName(const NiInternedString& name, int32_t& type) {
  for (int32_t i = 0; i < TEXTURE_TYPE_COUNT; ++i) {
    const NiInternedString& entry = ms_akTypeNames[i];
    // Skips unfilled entries, so that an empty name cannot match one of them.
    if (!entry.Exists()) continue;
    // The handle comparison comes first; the text comparison catches other spellings, so "FOGMAP"
    // gives 3. On failure the caller's type is left untouched.
    if (entry == name || (name.Exists() && entry.EqualsTextNoCase(name.c_str()))) {
      type = i;
      return true;
    }
  }
  return false;
}

// ---- cloning --------------------------------------------------------------------------------

NiObject* NiTextureEffect::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTextureEffect;
  CopyMembers(clone, process);
  return clone;
}

void NiTextureEffect::CopyMembers(NiTextureEffect* dest, NiCloningProcess& process) {
  NiDynamicEffect::CopyMembers(dest, process);
  // The clone shares the texture instead of cloning it. The world projection is not copied; the
  // clone's own world update computes it.
  dest->m_spTexture = m_spTexture;
  dest->m_kModelProjMat = m_kModelProjMat;
  dest->m_kModelProjTrans = m_kModelProjTrans;
  dest->m_eFilter = m_eFilter;
  dest->m_eClamp = m_eClamp;
  dest->m_eTextureMode = m_eTextureMode;
  dest->m_eCoordMode = m_eCoordMode;
  dest->m_bPlaneEnable = m_bPlaneEnable;
  dest->m_kModelPlane = m_kModelPlane;
  dest->m_kWorldPlane = m_kWorldPlane;
}

// ---- streaming ----------------------------------------------------------------------------

void NiTextureEffect::LoadBinary(NiNifStream& stream) {
  NiDynamicEffect::LoadBinary(stream);
  GeLoadMatrix(stream, m_kModelProjMat);
  GeLoadPoint(stream, m_kModelProjTrans);
  stream.ReadValue(m_eFilter);
  stream.ReadValue(m_eClamp);
  stream.ReadValue(m_eTextureMode);
  stream.ReadValue(m_eCoordMode);
  // Only queues the link; LinkObject must resolve exactly one in return.
  stream.ReadLinkID();
  uint8_t planeEnable = 0;
  stream.ReadValue(planeEnable);
  m_bPlaneEnable = planeEnable != 0;
  m_kModelPlane.LoadBinary(stream);
  if (stream.GetFileVersion() < V_LEGACY_VALUES) {
    // These 4 bytes must be consumed, or the next read would start too early.
    uint16_t legacy[2];
    stream.ReadValues(legacy, 2);
  }
}

void NiTextureEffect::LinkObject(NiNifStream& stream) {
  // Links resolve in the order they were read, so the base takes its own first.
  NiDynamicEffect::LinkObject(stream);
  NiObject* linked = stream.ResolveNextLink();
  NiTexture* texture = NiDynamicCast<NiTexture>(linked);
  // A null link is valid and means no texture; an object of another class marks the stream corrupt
  // and leaves the texture null.
  if (linked && !texture) stream.SetCorrupt();
  m_spTexture = texture;
}

bool NiTextureEffect::RegisterStreamables(NiNifStream& stream) {
  if (!NiDynamicEffect::RegisterStreamables(stream)) return false;
  if (m_spTexture) m_spTexture->RegisterStreamables(stream);
  return true;
}

void NiTextureEffect::SaveBinary(NiNifStream& stream) {
  NiDynamicEffect::SaveBinary(stream);
  // The write order from here on must match the read order in LoadBinary.
  for (const auto& row : m_kModelProjMat.m_afElement) stream.WriteValues(row, 3);
  GeSavePoint(stream, m_kModelProjTrans);
  stream.WriteValue(m_eFilter);
  stream.WriteValue(m_eClamp);
  stream.WriteValue(m_eTextureMode);
  stream.WriteValue(m_eCoordMode);
  stream.SaveLinkID(m_spTexture);
  stream.WriteValue(uint8_t(m_bPlaneEnable ? 1 : 0));
  m_kModelPlane.SaveBinary(stream);
}

bool NiTextureEffect::IsEqual(NiObject* other) {
  // The cast below relies on the base having refused null and other classes. The texture and the
  // derived world values are not compared.
  if (!NiDynamicEffect::IsEqual(other)) return false;
  auto* o = static_cast<NiTextureEffect*>(other);
  return m_kModelProjMat == o->m_kModelProjMat && m_kModelProjTrans == o->m_kModelProjTrans &&
         m_eFilter == o->m_eFilter && m_eClamp == o->m_eClamp && m_eTextureMode == o->m_eTextureMode &&
         m_eCoordMode == o->m_eCoordMode && m_bPlaneEnable == o->m_bPlaneEnable && m_kModelPlane == o->m_kModelPlane;
}

// ---- debug texts --------------------------------------------------------------------------

void NiTextureEffect::GetViewerStrings(NiViewerTextArray* strings) {
  NiDynamicEffect::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTextureEffect"));
  strings->Add(GeGetViewerMatrixString("m_kModelProjMat", m_kModelProjMat));
  strings->Add(GeGetViewerPointString("m_kModelProjTrans", m_kModelProjTrans));
  // A negative type turns into a large unsigned number, -1 into 4294967295, and so prints as
  // unknown instead of indexing before the table.
  strings->Add(EnumString("m_eTextureMode", kModeTexts, uint32_t(m_eTextureMode)));
  strings->Add(EnumString("m_eFilter", kFilterTexts, m_eFilter));
  strings->Add(EnumString("m_eClamp", kClampTexts, m_eClamp));
  strings->Add(EnumString("m_eCoordMode", kCoordTexts, m_eCoordMode));
  strings->Add(NiGetViewerBoolString("m_bPlaneEnable", m_bPlaneEnable));
  strings->Add(NiGetViewerPlaneString("m_kModelPlane", m_kModelPlane));
}
