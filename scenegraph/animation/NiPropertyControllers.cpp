/*
 * Plays interpolated values onto scene objects: alpha and colours of materials, dimmer and colours
 * of lights, texture transforms, flipbook textures and visibility. Three bases, one each for
 * float, bool and point values, sample the interpolator and build pose and blend interpolators;
 * the concrete controllers say which target they accept, how to read its present value and how to
 * write a new one. In each Update the base's ValueForUpdate runs first, and the target is touched
 * only when it succeeds. Streaming goes in two passes: LoadBinary reads plain fields and link
 * counts, then LinkObject takes up the links in the same order.
 */
#include "scenegraph/animation/NiPropertyControllers.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiAVObject.h"

// The second argument is the parent class and has to match the real C++ base, because
// NiDynamicCast and the class comparison in SameClassAnd work from this information.
NiImplementRTTI(NiFloatInterpController, NiSingleInterpController);
NiImplementRTTI(NiBoolInterpController, NiSingleInterpController);
NiImplementRTTI(NiPoint3InterpController, NiSingleInterpController);
NiImplementRTTI(NiAlphaController, NiFloatInterpController);
NiImplementRTTI(NiLightDimmerController, NiFloatInterpController);
NiImplementRTTI(NiTextureTransformController, NiFloatInterpController);
NiImplementRTTI(NiFlipController, NiFloatInterpController);
NiImplementRTTI(NiVisController, NiBoolInterpController);
NiImplementRTTI(NiMaterialColorController, NiPoint3InterpController);
NiImplementRTTI(NiLightColorController, NiPoint3InterpController);
// Only the seven concrete controllers get a create function here. The three value-typed bases have
// none.
NiImplementCreate(NiAlphaController)
NiImplementCreate(NiLightDimmerController)
NiImplementCreate(NiTextureTransformController)
NiImplementCreate(NiFlipController)
NiImplementCreate(NiVisController)
NiImplementCreate(NiMaterialColorController)
NiImplementCreate(NiLightColorController)

namespace {

// Limits a value to the range 0 to 1: 1.3 becomes 1, -0.2 becomes 0 and 0.4 stays. A NaN fails
// both tests and is returned as it came.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Used on the way to a material or light, since an interpolated point is not bound to the colour
// range: (1.2, 0.5, -0.1) becomes (1, 0.5, 0).
NiColor ClampedColor(const GePoint3& value) { return NiColor{Clamp01(value.x), Clamp01(value.y), Clamp01(value.z)}; }

// Used on the way from a target to a pose. It does no clamping, so the pose holds the very colour
// the target has.
GePoint3 PointOf(const NiColor& c) { return GePoint3{c.r, c.g, c.b}; }

// Guard for the IsEqual methods, which use static_cast on the other object once this has passed.
// The class information has to be identical, so an object of a derived class does not count as
// equal, and a null is refused before it is dereferenced.
template <class T>
bool SameClassAnd(NiObject* self, NiObject* other) {
  return other && other->GetClassInfo() == self->GetClassInfo() && NiDynamicCast<T>(other) != nullptr;
}

}  // namespace

// ---- value-typed bases ----

bool NiFloatInterpController::ValueForUpdate(float time, float& value) {
  // The order of the two operands matters: the interpolator is used, and m_fLastScaledTime read,
  // only after ReadyForUpdate has agreed. The raw time goes to ReadyForUpdate alone; sampling is
  // done at the scaled time.
  return ReadyForUpdate(time) && m_spInterpolator->FloatAt(m_fLastScaledTime, m_pkTarget, value);
}

// Makes an interpolator that holds the target's present value as a constant. The subclass supplies
// the value through ReadTargetValue; when that leaves it alone, as NiAlphaController does without
// a material, the pose is 0.
NiPointer<NiInterpolator> NiFloatInterpController::MakePoseInterpolator(uint16_t) {
  float value = 0.0f;
  ReadTargetValue(value);
  return new NiFloatInterpolator(value);
}

// Refreshes a pose made earlier with what the target shows now. An interpolator of another class
// is left untouched.
void NiFloatInterpController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiFloatInterpolator>(interpolator);
  if (!pose) return;
  float value = 0.0f;
  ReadTargetValue(value);
  pose->SetPoseValue(value);
}

// The index and the unnamed flag have no influence on a float blend. NiFlipController builds on
// this result and changes how it weighs its inputs.
NiPointer<NiBlendInterpolator> NiFloatInterpController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                             float weightThreshold, uint8_t arraySize) {
  return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

// Asks what kind of value the interpolator gives, not which class it is, so any interpolator that
// reports floats will do. A null is refused.
bool NiFloatInterpController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesFloat();
}

// Same order as for floats: ReadyForUpdate first, then a sample at the scaled time. A false return
// tells the caller to leave the target as it is.
bool NiBoolInterpController::ValueForUpdate(float time, bool& value) {
  return ReadyForUpdate(time) && m_spInterpolator->BoolAt(m_fLastScaledTime, m_pkTarget, value);
}

// Starts from false, so a target that cannot be read gives a false pose, which NiVisController
// takes to mean hidden.
NiPointer<NiInterpolator> NiBoolInterpController::MakePoseInterpolator(uint16_t) {
  bool value = false;
  ReadTargetValue(value);
  return new NiBoolInterpolator(value);
}

// The cast comes before the read, so nothing is asked of the target unless there is a bool pose to
// receive the answer.
void NiBoolInterpController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiBoolInterpolator>(interpolator);
  if (!pose) return;
  bool value = false;
  ReadTargetValue(value);
  pose->SetPoseValue(value);
}

NiPointer<NiBlendInterpolator> NiBoolInterpController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                            float weightThreshold, uint8_t arraySize) {
  return new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiBoolInterpController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesBool();
}

// Point version of the same rule. The three components are sampled together, and callers turn them
// into a colour only after a true return.
bool NiPoint3InterpController::ValueForUpdate(float time, GePoint3& value) {
  return ReadyForUpdate(time) && m_spInterpolator->Point3At(m_fLastScaledTime, m_pkTarget, value);
}

// The point is set to zero beforehand, because NiLightColorController leaves it alone when there
// is no light to read.
NiPointer<NiInterpolator> NiPoint3InterpController::MakePoseInterpolator(uint16_t) {
  GePoint3 value{0, 0, 0};
  ReadTargetValue(value);
  return new NiPoint3Interpolator(value);
}

void NiPoint3InterpController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiPoint3Interpolator>(interpolator);
  if (!pose) return;
  GePoint3 value{0, 0, 0};
  ReadTargetValue(value);
  pose->SetPoseValue(value);
}

NiPointer<NiBlendInterpolator> NiPoint3InterpController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                              float weightThreshold, uint8_t arraySize) {
  return new NiBlendPoint3Interpolator(managerControlled, weightThreshold, arraySize);
}

bool NiPoint3InterpController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesPoint3();
}

// ---- NiAlphaController ----

bool NiAlphaController::AcceptsTarget(NiObjectNET* target) const {
  return NiDynamicCast<NiMaterialProperty>(target) != nullptr;
}

// Leaves value alone when the target is no material, so the caller's starting value stands.
void NiAlphaController::ReadTargetValue(float& value) {
  if (auto* material = NiDynamicCast<NiMaterialProperty>(m_pkTarget)) value = material->GetAlpha();
}

// The sampled alpha is handed on as it is; clamping is applied only to the colour controllers'
// values.
void NiAlphaController::Update(float time) {
  float value = 0.0f;
  if (!ValueForUpdate(time, value)) return;
  // SetAlpha raises the material's revision.
  if (auto* material = NiDynamicCast<NiMaterialProperty>(m_pkTarget)) material->SetAlpha(value);
}

// The base part comes first in the stream, then the data link of old files. m_bReadsData is given
// to the old-data helpers both here and in LinkObject, so the two methods have to be changed
// together.
void NiAlphaController::LoadBinary(NiNifStream& stream) {
  NiFloatInterpController::LoadBinary(stream);
  NiReadOldDataLink(stream, m_bReadsData);
}
// The base takes up its own links first, which keeps the links in the order LoadBinary met them.
// The template arguments name the key data of old files and the interpolator that goes with it.
void NiAlphaController::LinkObject(NiNifStream& stream) {
  NiFloatInterpController::LinkObject(stream);
  NiLinkOldData<NiFloatData, NiFloatInterpolator>(stream, m_bReadsData, this);
}
bool NiAlphaController::RegisterStreamables(NiNifStream& stream) {
  return NiFloatInterpController::RegisterStreamables(stream);
}
void NiAlphaController::SaveBinary(NiNifStream& stream) { NiFloatInterpController::SaveBinary(stream); }
bool NiAlphaController::IsEqual(NiObject* other) { return NiFloatInterpController::IsEqual(other); }
void NiAlphaController::GetViewerStrings(NiViewerTextArray* strings) {
  NiFloatInterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiAlphaController"));
}
// Creates the exact class and lets CopyMembers fill it in. Each CopyMembers calls its parent's
// before adding its own fields, so a new field in a controller belongs in CopyMembers and not
// here.
NiObject* NiAlphaController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiAlphaController;
  CopyMembers(clone, process);
  return clone;
}
void NiAlphaController::CopyMembers(NiAlphaController* dest, NiCloningProcess& process) {
  NiFloatInterpController::CopyMembers(dest, process);
}

// ---- NiLightDimmerController ----

bool NiLightDimmerController::AcceptsTarget(NiObjectNET* target) const {
  return NiDynamicCast<NiLight>(target) != nullptr;
}

void NiLightDimmerController::ReadTargetValue(float& value) {
  if (auto* light = NiDynamicCast<NiLight>(m_pkTarget)) value = light->GetDimmer();
}

// Unlike the material setters, which raise the revision themselves, a light's change is followed
// here by an explicit IncRevisionID. A new write to the light needs the same.
void NiLightDimmerController::Update(float time) {
  float value = 0.0f;
  if (!ValueForUpdate(time, value)) return;
  auto* light = NiDynamicCast<NiLight>(m_pkTarget);
  if (!light) return;
  light->SetDimmer(value);
  light->IncRevisionID();
}

void NiLightDimmerController::LoadBinary(NiNifStream& stream) { NiFloatInterpController::LoadBinary(stream); }
void NiLightDimmerController::LinkObject(NiNifStream& stream) { NiFloatInterpController::LinkObject(stream); }
bool NiLightDimmerController::RegisterStreamables(NiNifStream& stream) {
  return NiFloatInterpController::RegisterStreamables(stream);
}
void NiLightDimmerController::SaveBinary(NiNifStream& stream) { NiFloatInterpController::SaveBinary(stream); }
bool NiLightDimmerController::IsEqual(NiObject* other) { return NiFloatInterpController::IsEqual(other); }
void NiLightDimmerController::GetViewerStrings(NiViewerTextArray* strings) {
  NiFloatInterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiLightDimmerController"));
}
NiObject* NiLightDimmerController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLightDimmerController;
  CopyMembers(clone, process);
  return clone;
}
void NiLightDimmerController::CopyMembers(NiLightDimmerController* dest, NiCloningProcess& process) {
  NiFloatInterpController::CopyMembers(dest, process);
}

// ---- NiTextureTransformController ----

bool NiTextureTransformController::AcceptsTarget(NiObjectNET* target) const {
  return NiDynamicCast<NiTexturingProperty>(target) != nullptr;
}

// m_pkMap belongs to the old property, so it is dropped when the target really changes. Setting
// the same target again keeps it.
void NiTextureTransformController::SetTarget(NiObjectNET* target) {
  if (target != m_pkTarget) m_pkMap = nullptr;
  NiFloatInterpController::SetTarget(target);
}

// Both cached values depend on these two fields: m_pkMap is the map they select and m_kTag spells
// them out. Without the clearing, ControllerTag would go on returning the text for the former map.
void NiTextureTransformController::SetAffectedMap(bool shaderMap, uint32_t index) {
  m_bShaderMap = shaderMap;
  m_uiMapIndex = index;
  m_pkMap = nullptr;
  m_kTag.clear();
}

NiTexturingProperty::Map* NiTextureTransformController::GetMap() {
  // Looked up by index each time: the property deletes a map record it replaces, so a kept
  // pointer could outlive its map.
  auto* property = NiDynamicCast<NiTexturingProperty>(m_pkTarget);
  if (!property) {
    m_pkMap = nullptr;
  } else if (m_bShaderMap) {
    // The shader index is checked against the array size before the lookup; an index beyond it
    // gives null, which the callers treat as nothing to animate.
    m_pkMap = m_uiMapIndex < property->GetShaderArraySize() ? property->GetShaderMap(m_uiMapIndex) : nullptr;
  } else {
    m_pkMap = property->GetMap(m_uiMapIndex);
  }
  return m_pkMap;
}

// Reads the one transform member this controller drives. Without a map the caller's value is kept.
void NiTextureTransformController::ReadTargetValue(float& value) {
  NiTexturingProperty::Map* map = GetMap();
  if (!map) return;
  const NiTextureTransform* transform = map->GetTextureTransform();
  if (!transform) {
    value = 0.0f;
    return;
  }
  switch (m_eMember) {
    case TT_TRANSLATE_U: value = transform->m_afTranslate[0]; break;
    case TT_TRANSLATE_V: value = transform->m_afTranslate[1]; break;
    case TT_ROTATE: value = transform->m_fRotate; break;
    case TT_SCALE_U: value = transform->m_afScale[0]; break;
    case TT_SCALE_V: value = transform->m_afScale[1]; break;
    default: break;
  }
}

// Writes one member of the map's transform. A map without a transform gets one here, and only once
// there is a value to apply, so a controller that is not ready adds nothing to the map.
void NiTextureTransformController::Update(float time) {
  float value = 0.0f;
  if (!ValueForUpdate(time, value)) return;
  NiTexturingProperty::Map* map = GetMap();
  if (!map) return;
  NiTextureTransform* transform = map->GetTextureTransform();
  if (!transform) {
    // Translation 0, rotation 0, scale 1, centre 0.5, the Maya method.
    transform = new NiTextureTransform;
    map->SetTextureTransform(transform);
  }
  // Translation and scale are set as pairs, so the other axis is passed back unchanged. With a
  // translation of (0, 0.5) and a U value of 0.25 the result is (0.25, 0.5), which lets separate
  // controllers drive U and V of one map.
  switch (m_eMember) {
    case TT_TRANSLATE_U: transform->SetTranslate(value, transform->m_afTranslate[1]); break;
    case TT_TRANSLATE_V: transform->SetTranslate(transform->m_afTranslate[0], value); break;
    case TT_ROTATE: transform->SetRotate(value); break;
    case TT_SCALE_U: transform->SetScale(value, transform->m_afScale[1]); break;
    case TT_SCALE_V: transform->SetScale(transform->m_afScale[0], value); break;
    default: break;
  }
}

// Names the map and member driven, as in "0-2-TT_ROTATE" for rotation of ordinary map 2. The text
// is built on the first call and kept in m_kTag, so the returned pointer is good only until the
// tag is cleared or the controller goes.
const char* NiTextureTransformController::ControllerTag() const {
  if (m_kTag.empty()) {
    static const char* const kMembers[] = {"TT_TRANSLATE_U", "TT_TRANSLATE_V", "TT_ROTATE", "TT_SCALE_U", "TT_SCALE_V"};
    // Keeps a member number read from a stream from indexing past kMembers. The table has to stay
    // in the order of the enum.
    if (m_eMember > TT_SCALE_V) return "";
    char buffer[50];
    // The longest text is 28 characters, with an eleven-character index and TT_TRANSLATE_U, so the
    // buffer always holds it.
    std::snprintf(buffer, sizeof buffer, "%d-%d-%s", int(m_bShaderMap ? 1 : 0), int(m_uiMapIndex), kMembers[m_eMember]);
    m_kTag = buffer;
  }
  return m_kTag.c_str();
}

void NiTextureTransformController::LoadBinary(NiNifStream& stream) {
  NiFloatInterpController::LoadBinary(stream);
  uint8_t shaderMap = 0;
  stream.ReadValue(shaderMap);
  m_bShaderMap = shaderMap != 0;
  stream.ReadValue(m_uiMapIndex);
  // Before 20.2.0.5 the slots went from Bump (5) straight to Decal (8).
  if (m_uiMapIndex >= NiTexturingProperty::NORMAL_INDEX &&
      stream.GetFileVersion() < NiNifStream::GetVersion(20, 2, 0, 5) && m_uiMapIndex <= UINT32_MAX - 2) {
    // An old index of 6 meant the first decal slot and becomes 8, and 7 becomes 9; 0 to 5 stay.
    // The upper limit in the condition keeps the addition from wrapping round to a small,
    // valid-looking index.
    m_uiMapIndex += 2;
  }
  stream.ReadValue(m_eMember);
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiTextureTransformController::LinkObject(NiNifStream& stream) {
  NiFloatInterpController::LinkObject(stream);
  NiLinkOldData<NiFloatData, NiFloatInterpolator>(stream, m_bReadsData, this);
}
bool NiTextureTransformController::RegisterStreamables(NiNifStream& stream) {
  return NiFloatInterpController::RegisterStreamables(stream);
}
// Fields go out in the order LoadBinary reads them: flag as one byte, index, member. The index is
// written as held in memory, after any shift made on loading.
void NiTextureTransformController::SaveBinary(NiNifStream& stream) {
  NiFloatInterpController::SaveBinary(stream);
  stream.WriteValue(uint8_t(m_bShaderMap ? 1 : 0));
  stream.WriteValue(m_uiMapIndex);
  stream.WriteValue(m_eMember);
}
// m_pkMap and m_kTag are left out because both are worked out from the fields compared here.
bool NiTextureTransformController::IsEqual(NiObject* other) {
  if (!NiFloatInterpController::IsEqual(other) || !SameClassAnd<NiTextureTransformController>(this, other)) return false;
  const auto* o = static_cast<NiTextureTransformController*>(other);
  return m_bShaderMap == o->m_bShaderMap && m_uiMapIndex == o->m_uiMapIndex && m_eMember == o->m_eMember;
}
void NiTextureTransformController::GetViewerStrings(NiViewerTextArray* strings) {
  NiFloatInterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiTextureTransformController"));
}
NiObject* NiTextureTransformController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTextureTransformController;
  CopyMembers(clone, process);
  return clone;
}
// The looked-up map and the tag are not copied; the clone works out its own when first asked, from
// its own target and fields.
void NiTextureTransformController::CopyMembers(NiTextureTransformController* dest, NiCloningProcess& process) {
  NiFloatInterpController::CopyMembers(dest, process);
  dest->m_bShaderMap = m_bShaderMap;
  dest->m_uiMapIndex = m_uiMapIndex;
  dest->m_eMember = m_eMember;
}

// ---- NiFlipController ----

bool NiFlipController::AcceptsTarget(NiObjectNET* target) const {
  return NiDynamicCast<NiTexturingProperty>(target) != nullptr;
}

// The pose of a flipbook is the index last chosen by Update. It is not searched for from the
// texture the map shows.
void NiFlipController::ReadTargetValue(float& value) { value = float(m_uiIndex); }

void NiFlipController::Update(float time) {
  float value = 0.0f;
  if (!ValueForUpdate(time, value)) return;
  // No index from a NaN and nothing to show from an empty list.
  if (std::isnan(value) || m_kTextures.empty()) return;
  // The list is known not to be empty by now, so there is an entry for the index to refer to. The
  // index is stored even when no map is found below, and ReadTargetValue will report it.
  m_uiIndex = IndexForValue(value, uint32_t(m_kTextures.size()));
  auto* property = NiDynamicCast<NiTexturingProperty>(m_pkTarget);
  if (!property) return;
  // One number covers both kinds of map. The ordinary maps are tried first; only when that finds
  // none and the number is at least SHADER_MAP_BASE is the remainder used as a shader map index.
  NiTexturingProperty::Map* map = property->GetMap(m_uiAffectedMap);
  if (!map && m_uiAffectedMap >= SHADER_MAP_BASE) map = property->GetShaderMap(m_uiAffectedMap - SHADER_MAP_BASE);
  // Most frames show the texture already there: no reference traffic then.
  NiTexture* texture = m_kTextures[m_uiIndex];
  if (map && map->GetTexture() != texture) map->SetTexture(texture);
}

// An average of indices would name an unrelated frame: textures 2 and 6 at equal weight would give
// 4.
NiPointer<NiBlendInterpolator> NiFlipController::MakeBlendInterpolator(uint16_t index, bool managerControlled,
                                                                      bool accumulate, float weightThreshold,
                                                                      uint8_t arraySize) {
  NiPointer<NiBlendInterpolator> blend =
      NiFloatInterpController::MakeBlendInterpolator(index, managerControlled, accumulate, weightThreshold, arraySize);
  // Texture indices do not mix: the strongest clip shows its texture.
  blend->SetOnlyUseHighestWeight(true);
  return blend;
}

// Grows the list as needed; setting index 4 in an empty list gives five entries, with 0 to 3 null.
// The index is widened before 1 is added so that the largest 32-bit index does not wrap to 0 where
// size_t is 64 bits.
void NiFlipController::SetTextureAt(NiTexture* texture, uint32_t index) {
  if (index >= m_kTextures.size()) m_kTextures.resize(size_t(index) + 1);
  m_kTextures[index] = texture;
}

// Turns a map pointer into the number Update understands, by searching the target's ordinary maps
// and then its shader maps. The target has to be set beforehand. A map that is not found returns
// false and leaves the former choice in place.
bool NiFlipController::SetAffectedMap(NiTexturingProperty::Map* map) {
  auto* property = NiDynamicCast<NiTexturingProperty>(m_pkTarget);
  if (!property || !map) return false;
  for (uint32_t i = 0; i < property->GetMapArraySize(); ++i) {
    if (property->GetMap(i) != map) continue;
    SetAffectedMapIndex(i);
    return true;
  }
  for (uint32_t i = 0; i < property->GetShaderArraySize(); ++i) {
    if (property->GetShaderMap(i) != map) continue;
    // The offset keeps shader maps apart from ordinary ones: shader map 2 is stored as
    // SHADER_MAP_BASE + 2, and Update subtracts the base again.
    SetAffectedMapIndex(SHADER_MAP_BASE + i);
    return true;
  }
  return false;
}

// The tag is the affected map's number in decimal, built once and kept. An int takes at most
// eleven characters, so the buffer is large enough.
const char* NiFlipController::ControllerTag() const {
  if (m_kTag.empty()) {
    char buffer[15];
    std::snprintf(buffer, sizeof buffer, "%d", int(m_uiAffectedMap));
    m_kTag = buffer;
  }
  return m_kTag.c_str();
}

void NiFlipController::LoadBinary(NiNifStream& stream) {
  NiFloatInterpController::LoadBinary(stream);
  stream.ReadValue(m_uiAffectedMap);
  // Files with interpolators hold no timing here: only the texture link count is left to read, and
  // LinkObject picks it up again through NextLinkCount.
  if (!NiBeforeInterpolators(stream)) {
    stream.ReadLinkCount();
    return;
  }
  // Old files: a start time and a time per frame, made into step keys over the textures.
  float start = 0.0f;
  float frame = 0.0f;
  stream.ReadValue(start);
  stream.ReadValue(frame);
  const uint32_t count = stream.ReadLinkCount();
  NiPointer<NiFloatData> data = new NiFloatData;
  // An empty list gets no keys. The final key's count - 1 would otherwise wrap to the largest
  // 32-bit number.
  if (count > 0) {
    // One key per texture and one more to close the last frame. With start 1, frame 0.5 and three
    // textures the keys are 1.0 to 0, 1.5 to 1, 2.0 to 2 and 2.5 to 2, so the third texture also
    // lasts half a second.
    FloatKey* keys = static_cast<FloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::HOLDKEY).CreateKeyArray(count + 1));
    // Keys are reached through NiKeyAt with the size of this key kind; plain indexing would step
    // by the size of FloatKey instead.
    const uint8_t stride = NiKeyKindTable::KeySize(AnimKey::FLOATCONTENT, AnimKey::HOLDKEY);
    float time = start;
    for (uint32_t i = 0; i < count; ++i) {
      FloatKey* key = NiKeyAt(keys, i, stride);
      key->m_fTime = time;
      key->m_fValue = float(i);
      time += frame;
    }
    FloatKey* last = NiKeyAt(keys, count, stride);
    // Worked out from start and count rather than from the running sum, so the end time does not
    // carry the rounding of the repeated additions.
    last->m_fTime = start + float(count) * frame;
    last->m_fValue = float(count - 1);
    data->ReplaceKeys(keys, count + 1, AnimKey::HOLDKEY);
    // The controller's key range runs from the first frame's start to the last frame's end, 1.0 to
    // 2.5 in the example above.
    m_fLoKeyTime = start;
    m_fHiKeyTime = last->m_fTime;
  }
  m_spInterpolator = new NiFloatInterpolator(data);
  m_spInterpolator->FoldConstantKeys();
}
// The base's links come first, then one per texture. The list is set to its full size before
// filling, because a texture's position is its frame number: a link that gives null must keep its
// slot.
void NiFlipController::LinkObject(NiNifStream& stream) {
  NiFloatInterpController::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  m_kTextures.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) m_kTextures[i] = NiResolveLinkedObject<NiTexture>(stream);
}
// The textures are registered only when the base returns true. Empty slots are passed over here,
// though SaveBinary still writes a link for them.
bool NiFlipController::RegisterStreamables(NiNifStream& stream) {
  if (!NiFloatInterpController::RegisterStreamables(stream)) return false;
  for (const auto& texture : m_kTextures) {
    if (texture) texture->RegisterStreamables(stream);
  }
  return true;
}
void NiFlipController::SaveBinary(NiNifStream& stream) {
  NiFloatInterpController::SaveBinary(stream);
  stream.WriteValue(m_uiAffectedMap);
  // The count includes null entries and has to equal the number of links that follow, since
  // LinkObject resolves exactly that many.
  stream.WriteValue(uint32_t(m_kTextures.size()));
  for (const auto& texture : m_kTextures) stream.SaveLinkID(texture);
}
bool NiFlipController::IsEqual(NiObject* other) {
  if (!NiFloatInterpController::IsEqual(other) || !SameClassAnd<NiFlipController>(this, other)) return false;
  return m_uiAffectedMap == static_cast<NiFlipController*>(other)->m_uiAffectedMap;
}
void NiFlipController::GetViewerStrings(NiViewerTextArray* strings) { NiFloatInterpController::GetViewerStrings(strings); }
NiObject* NiFlipController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFlipController;
  CopyMembers(clone, process);
  return clone;
}
// The clone gets the same texture pointers, not clones of the textures. The current index is not
// copied; the clone chooses its own in its first successful Update.
void NiFlipController::CopyMembers(NiFlipController* dest, NiCloningProcess& process) {
  NiFloatInterpController::CopyMembers(dest, process);
  dest->m_uiAffectedMap = m_uiAffectedMap;
  dest->m_kTextures = m_kTextures;
}

// ---- NiVisController ----

bool NiVisController::AcceptsTarget(NiObjectNET* target) const { return NiDynamicCast<NiAVObject>(target) != nullptr; }

// The controller's value means visible while the object stores culled, hence the negation here and
// again in Update. A culled object reads as false.
void NiVisController::ReadTargetValue(bool& value) {
  if (auto* object = NiDynamicCast<NiAVObject>(m_pkTarget)) value = !object->GetAppCulled();
}

void NiVisController::Update(float time) {
  bool value = false;
  if (!ValueForUpdate(time, value)) return;
  if (auto* object = NiDynamicCast<NiAVObject>(m_pkTarget)) object->SetAppCulled(!value);
}

void NiVisController::LoadBinary(NiNifStream& stream) {
  NiBoolInterpController::LoadBinary(stream);
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiVisController::LinkObject(NiNifStream& stream) {
  NiBoolInterpController::LinkObject(stream);
  NiLinkOldData<NiBoolData, NiBoolInterpolator>(stream, m_bReadsData, this);
}
bool NiVisController::RegisterStreamables(NiNifStream& stream) { return NiBoolInterpController::RegisterStreamables(stream); }
void NiVisController::SaveBinary(NiNifStream& stream) { NiBoolInterpController::SaveBinary(stream); }
bool NiVisController::IsEqual(NiObject* other) { return NiBoolInterpController::IsEqual(other); }
void NiVisController::GetViewerStrings(NiViewerTextArray* strings) {
  NiBoolInterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiVisController"));
}
NiObject* NiVisController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiVisController;
  CopyMembers(clone, process);
  return clone;
}
void NiVisController::CopyMembers(NiVisController* dest, NiCloningProcess& process) {
  NiBoolInterpController::CopyMembers(dest, process);
}

// ---- NiMaterialColorController ----

bool NiMaterialColorController::AcceptsTarget(NiObjectNET* target) const {
  return NiDynamicCast<NiMaterialProperty>(target) != nullptr;
}

// Unlike the other controllers' versions this one clears the value first, so a missing material or
// a set NO_COLOR_MASK gives black whatever the caller passed in.
void NiMaterialColorController::ReadTargetValue(GePoint3& value) {
  value = GePoint3{0, 0, 0};
  auto* material = NiDynamicCast<NiMaterialProperty>(m_pkTarget);
  if (!material || (m_usTargetColor & NO_COLOR_MASK)) return;
  // The low two bits pick the colour. The same mask and cases are used in Update, and the table in
  // ControllerTag is indexed the same way, so all three have to change together.
  switch (m_usTargetColor & 3) {
    case AMBIENT: value = PointOf(material->GetAmbientColor()); break;
    case DIFFUSE: value = PointOf(material->GetDiffuseColor()); break;
    case SPECULAR: value = PointOf(material->GetSpecularColor()); break;
    default: value = PointOf(material->GetEmittance()); break;
  }
}

void NiMaterialColorController::Update(float time) {
  GePoint3 value{0, 0, 0};
  if (!ValueForUpdate(time, value)) return;
  auto* material = NiDynamicCast<NiMaterialProperty>(m_pkTarget);
  if (!material || (m_usTargetColor & NO_COLOR_MASK)) return;
  // Each setter raises the material's revision once.
  const NiColor color = ClampedColor(value);
  switch (m_usTargetColor & 3) {
    case AMBIENT: material->SetAmbientColor(color); break;
    case DIFFUSE: material->SetDiffuseColor(color); break;
    case SPECULAR: material->SetSpecularColor(color); break;
    default: material->SetEmittance(color); break;
  }
}

// The returned text lives as long as the program, since it comes from literals and a static
// string, and the caller need not copy it.
const char* NiMaterialColorController::ControllerTag() const {
  if (m_usTargetColor & NO_COLOR_MASK) return "";
  // The colours' names as sequence files store them; the specular colour's is the first four
  // letters of its name.
  static const std::string kSpecular("SPECULAR", 4);
  // kSpecular is static and set up before this table, so the pointer taken from it stays valid.
  // The entry reads "SPEC"; index 3 gives "SELF_ILLUM", matching the emittance in the default
  // cases above.
  static const char* const kTags[] = {"AMB", "DIFF", kSpecular.c_str(), "SELF_ILLUM"};
  return kTags[m_usTargetColor & 3];
}

void NiMaterialColorController::LoadBinary(NiNifStream& stream) {
  NiPoint3InterpController::LoadBinary(stream);
  stream.ReadValue(m_usTargetColor);
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiMaterialColorController::LinkObject(NiNifStream& stream) {
  NiPoint3InterpController::LinkObject(stream);
  NiLinkOldData<NiPosData, NiPoint3Interpolator>(stream, m_bReadsData, this);
}
bool NiMaterialColorController::RegisterStreamables(NiNifStream& stream) {
  return NiPoint3InterpController::RegisterStreamables(stream);
}
void NiMaterialColorController::SaveBinary(NiNifStream& stream) {
  NiPoint3InterpController::SaveBinary(stream);
  stream.WriteValue(m_usTargetColor);
}
// Only the low three bits count, so two controllers whose other bits differ still compare equal.
// SaveBinary and CopyMembers keep the whole field.
bool NiMaterialColorController::IsEqual(NiObject* other) {
  if (!NiPoint3InterpController::IsEqual(other) || !SameClassAnd<NiMaterialColorController>(this, other)) return false;
  return (m_usTargetColor & 7) == (static_cast<NiMaterialColorController*>(other)->m_usTargetColor & 7);
}
void NiMaterialColorController::GetViewerStrings(NiViewerTextArray* strings) {
  NiPoint3InterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiMaterialColorController"));
}
NiObject* NiMaterialColorController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiMaterialColorController;
  CopyMembers(clone, process);
  return clone;
}
void NiMaterialColorController::CopyMembers(NiMaterialColorController* dest, NiCloningProcess& process) {
  NiPoint3InterpController::CopyMembers(dest, process);
  dest->m_usTargetColor = m_usTargetColor;
}

// ---- NiLightColorController ----

bool NiLightColorController::AcceptsTarget(NiObjectNET* target) const { return NiDynamicCast<NiLight>(target) != nullptr; }

// Outside ambient mode the diffuse colour stands for the pose, though Update writes the same value
// to specular as well.
void NiLightColorController::ReadTargetValue(GePoint3& value) {
  auto* light = NiDynamicCast<NiLight>(m_pkTarget);
  if (!light) return;
  value = PointOf(GetAmbient() ? light->GetAmbientColor() : light->GetDiffuseColor());
}

// Writes all three colours of the light each time. In ambient mode the value goes to ambient, and
// diffuse and specular turn black; otherwise diffuse and specular share the value and ambient
// turns black.
void NiLightColorController::Update(float time) {
  GePoint3 value{0, 0, 0};
  if (!ValueForUpdate(time, value)) return;
  auto* light = NiDynamicCast<NiLight>(m_pkTarget);
  if (!light) return;
  const NiColor color = ClampedColor(value);
  const NiColor black{0, 0, 0};
  light->SetAmbientColor(GetAmbient() ? color : black);
  // The revision is raised after each colour, so one update moves it on by three steps.
  light->IncRevisionID();
  light->SetDiffuseColor(GetAmbient() ? black : color);
  light->IncRevisionID();
  light->SetSpecularColor(GetAmbient() ? black : color);
  light->IncRevisionID();
}

const char* NiLightColorController::ControllerTag() const { return GetAmbient() ? "Ambient" : "Diffuse"; }

// The colour choice sits between the base part and the old data link, and SaveBinary writes it in
// the same place after the base.
void NiLightColorController::LoadBinary(NiNifStream& stream) {
  NiPoint3InterpController::LoadBinary(stream);
  stream.ReadValue(m_usLightColor);
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiLightColorController::LinkObject(NiNifStream& stream) {
  NiPoint3InterpController::LinkObject(stream);
  NiLinkOldData<NiPosData, NiPoint3Interpolator>(stream, m_bReadsData, this);
}
bool NiLightColorController::RegisterStreamables(NiNifStream& stream) {
  return NiPoint3InterpController::RegisterStreamables(stream);
}
void NiLightColorController::SaveBinary(NiNifStream& stream) {
  NiPoint3InterpController::SaveBinary(stream);
  stream.WriteValue(m_usLightColor);
}
// Compares the mode and not the stored number, so different values of m_usLightColor that mean the
// same mode are equal.
bool NiLightColorController::IsEqual(NiObject* other) {
  if (!NiPoint3InterpController::IsEqual(other) || !SameClassAnd<NiLightColorController>(this, other)) return false;
  return GetAmbient() == static_cast<NiLightColorController*>(other)->GetAmbient();
}
void NiLightColorController::GetViewerStrings(NiViewerTextArray* strings) {
  NiPoint3InterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiLightColorController"));
}
NiObject* NiLightColorController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLightColorController;
  CopyMembers(clone, process);
  return clone;
}
void NiLightColorController::CopyMembers(NiLightColorController* dest, NiCloningProcess& process) {
  NiPoint3InterpController::CopyMembers(dest, process);
  dest->m_usLightColor = m_usLightColor;
}
