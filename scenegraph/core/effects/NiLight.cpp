/*
 * Builds, streams, compares, clones and lists the light classes, and keeps their derived values up
 * to date. In the methods for loading, saving, comparing, copying and listing, a class first calls
 * its base and then handles its own fields, so the block layout follows the inheritance chain.
 * Loading and saving must therefore keep the same field order. World directions come from the
 * world rotation during the world update, and spot cosines from the angles whenever these are set
 * or loaded. World updates also raise m_uiRevID, which marks the light as changed.
 */
#include "scenegraph/core/effects/NiLight.h"

#include <cmath>
#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

// The second name is the parent in the type chain. A spot light hangs below the point light, so a
// run-time cast to NiPointLight accepts it too.
NiImplementRTTI(NiLight, NiDynamicEffect);
NiImplementRTTI(NiAmbientLight, NiLight);
NiImplementRTTI(NiPointLight, NiLight);
NiImplementRTTI(NiDirectionalLight, NiLight);
NiImplementRTTI(NiSpotLight, NiPointLight);
// NiLight has no entry here: its constructor is protected, and only the four concrete kinds can be
// created on their own.
NiImplementCreate(NiAmbientLight)
NiImplementCreate(NiPointLight)
NiImplementCreate(NiDirectionalLight)
NiImplementCreate(NiSpotLight)

namespace {

// Three values in the order r, g, b with no alpha; SaveColor writes the same order.
void LoadColor(NiNifStream& stream, NiColor& c) {
  stream.ReadValue(c.r);
  stream.ReadValue(c.g);
  stream.ReadValue(c.b);
}

void SaveColor(NiNifStream& stream, const NiColor& c) {
  stream.WriteValue(c.r);
  stream.WriteValue(c.g);
  stream.WriteValue(c.b);
}

// The label length plus 64 covers the whole text: the fixed punctuation takes 9 characters and
// each float printed with %g at most 12, which makes 45 beyond the label.
char* ColorString(const char* label, const NiColor& c) {
  return NiViewerFormat(std::strlen(label) + 64, "%s = (%g, %g, %g)", label, double(c.r), double(c.g), double(c.b));
}

// Degrees to the cosine: pi in single precision, the division in double.
float SpotCosine(float degrees) { return float(std::cos(double(degrees * NI_PI) / 180.0)); }

// Column 0 is where the rotation takes the model x axis. The identity gives (1, 0, 0), the same as
// the default world direction.
GePoint3 FirstColumn(const GeMatrix3& m) {
  GePoint3 d;
  m.GetCol(0, d);
  return d;
}

}  // namespace

// ---- NiLight ------------------------------------------------------------------------------

NiLight::NiLight() = default;

// Either hook may be unset and there may be no renderer; the purge is then skipped. The derived
// parts of the light are already destroyed here, so the hook can rely only on the NiLight part and
// its bases.
NiLight::~NiLight() {
  const NiSceneRendererHooks& hooks = NiGetSceneRendererHooks();
  NiRenderer* renderer = hooks.getRenderer ? hooks.getRenderer() : nullptr;
  if (renderer && hooks.purgeEffectData) hooks.purgeEffectData(renderer, this);
}

// The stream is read in sequence, so a field added or moved here needs the same change in
// SaveBinary, or all later values shift.
void NiLight::LoadBinary(NiNifStream& stream) {
  NiDynamicEffect::LoadBinary(stream);
  stream.ReadValue(m_fDimmer);
  LoadColor(stream, m_kAmb);
  LoadColor(stream, m_kDiff);
  LoadColor(stream, m_kSpec);
}

void NiLight::LinkObject(NiNifStream& stream) { NiDynamicEffect::LinkObject(stream); }

bool NiLight::RegisterStreamables(NiNifStream& stream) { return NiDynamicEffect::RegisterStreamables(stream); }

void NiLight::SaveBinary(NiNifStream& stream) {
  NiDynamicEffect::SaveBinary(stream);
  stream.WriteValue(m_fDimmer);
  SaveColor(stream, m_kAmb);
  SaveColor(stream, m_kDiff);
  SaveColor(stream, m_kSpec);
}

// The cast is unchecked and relies on the base comparison to turn away objects of another type.
// Floats are compared exactly, and the renderer data is left out because it is no part of the
// light's content.
bool NiLight::IsEqual(NiObject* other) {
  if (!NiDynamicEffect::IsEqual(other)) return false;
  auto* o = static_cast<NiLight*>(other);
  return m_fDimmer == o->m_fDimmer && m_kAmb == o->m_kAmb && m_kDiff == o->m_kDiff && m_kSpec == o->m_kSpec;
}

// m_pvRendererData is deliberately absent: it belongs to the renderer and to this one light, so a
// clone starts with null.
void NiLight::CopyMembers(NiLight* dest, NiCloningProcess& process) {
  NiDynamicEffect::CopyMembers(dest, process);
  dest->m_fDimmer = m_fDimmer;
  dest->m_kAmb = m_kAmb;
  dest->m_kDiff = m_kDiff;
  dest->m_kSpec = m_kSpec;
}

void NiLight::GetViewerStrings(NiViewerTextArray* strings) {
  NiDynamicEffect::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiLight"));
  strings->Add(NiGetViewerValueString("m_fDimmer", m_fDimmer));
  strings->Add(ColorString("m_kAmb", m_kAmb));
  strings->Add(ColorString("m_kDiff", m_kDiff));
  strings->Add(ColorString("m_kSpec", m_kSpec));
}

// ---- NiAmbientLight -----------------------------------------------------------------------

NiAmbientLight::NiAmbientLight() { m_ucEffectType = AMBIENT_LIGHT; }

// The constructor has already set the effect type. CopyMembers is not virtual; the call picks this
// class's version, which works down the base chain.
NiObject* NiAmbientLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiAmbientLight;
  CopyMembers(clone, process);
  return clone;
}

void NiAmbientLight::CopyMembers(NiAmbientLight* dest, NiCloningProcess& process) { NiLight::CopyMembers(dest, process); }

void NiAmbientLight::GetViewerStrings(NiViewerTextArray* strings) {
  NiLight::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiAmbientLight"));
}

// ---- NiPointLight -------------------------------------------------------------------------

NiPointLight::NiPointLight() { m_ucEffectType = POINT_LIGHT; }

// The number goes up on every update, even if the transform came out the same.
void NiPointLight::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  ++m_uiRevID;
}

// The order is constant, linear, quadratic, after the whole NiLight part.
void NiPointLight::LoadBinary(NiNifStream& stream) {
  NiLight::LoadBinary(stream);
  stream.ReadValue(m_fAtten0);
  stream.ReadValue(m_fAtten1);
  stream.ReadValue(m_fAtten2);
}

void NiPointLight::LinkObject(NiNifStream& stream) { NiLight::LinkObject(stream); }

bool NiPointLight::RegisterStreamables(NiNifStream& stream) { return NiLight::RegisterStreamables(stream); }

void NiPointLight::SaveBinary(NiNifStream& stream) {
  NiLight::SaveBinary(stream);
  stream.WriteValue(m_fAtten0);
  stream.WriteValue(m_fAtten1);
  stream.WriteValue(m_fAtten2);
}

bool NiPointLight::IsEqual(NiObject* other) {
  if (!NiLight::IsEqual(other)) return false;
  auto* o = static_cast<NiPointLight*>(other);
  return m_fAtten0 == o->m_fAtten0 && m_fAtten1 == o->m_fAtten1 && m_fAtten2 == o->m_fAtten2;
}

NiObject* NiPointLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPointLight;
  CopyMembers(clone, process);
  return clone;
}

void NiPointLight::CopyMembers(NiPointLight* dest, NiCloningProcess& process) {
  NiLight::CopyMembers(dest, process);
  dest->m_fAtten0 = m_fAtten0;
  dest->m_fAtten1 = m_fAtten1;
  dest->m_fAtten2 = m_fAtten2;
}

void NiPointLight::GetViewerStrings(NiViewerTextArray* strings) {
  NiLight::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPointLight"));
  strings->Add(NiGetViewerValueString("m_fAtten0", m_fAtten0));
  strings->Add(NiGetViewerValueString("m_fAtten1", m_fAtten1));
  strings->Add(NiGetViewerValueString("m_fAtten2", m_fAtten2));
}

// ---- NiDirectionalLight -------------------------------------------------------------------

NiDirectionalLight::NiDirectionalLight() { m_ucEffectType = DIR_LIGHT; }

// The base call must come first, because it refreshes m_kWorld and the direction is read from its
// rotation. In the other order the direction would lag one update behind.
void NiDirectionalLight::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  m_kWorldDir = FirstColumn(m_kWorld.rotation);
  ++m_uiRevID;
}

NiObject* NiDirectionalLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiDirectionalLight;
  CopyMembers(clone, process);
  return clone;
}

// Copying the derived direction lets the clone answer GetWorldDirection before its own first world
// update.
void NiDirectionalLight::CopyMembers(NiDirectionalLight* dest, NiCloningProcess& process) {
  NiLight::CopyMembers(dest, process);
  dest->m_kWorldDir = m_kWorldDir;
}

void NiDirectionalLight::GetViewerStrings(NiViewerTextArray* strings) {
  NiLight::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiDirectionalLight"));
}

// ---- NiSpotLight --------------------------------------------------------------------------

NiSpotLight::NiSpotLight() { m_ucEffectType = SPOT_LIGHT; }

// Angle and cosine must change together. 60 degrees gives about 0.5, and 0 degrees gives 1, which
// matches the defaults of both fields.
void NiSpotLight::SetOuterSpotAngle(float degrees) {
  m_fOuterSpotAngle = degrees;
  m_fCosOuterSpotAngle = SpotCosine(degrees);
}

void NiSpotLight::SetInnerSpotAngle(float degrees) {
  m_fInnerSpotAngle = degrees;
  m_fCosInnerSpotAngle = SpotCosine(degrees);
}

// NiPointLight's update has already raised m_uiRevID once, so a spot light's number grows by two
// per update. The direction is taken after that call, when the world rotation is current.
void NiSpotLight::UpdateWorldData() {
  NiPointLight::UpdateWorldData();
  m_kWorldDir = FirstColumn(m_kWorld.rotation);
  ++m_uiRevID;
}

void NiSpotLight::LoadBinary(NiNifStream& stream) {
  NiPointLight::LoadBinary(stream);
  stream.ReadValue(m_fOuterSpotAngle);
  // Older files hold no inner angle. Reading one anyway would swallow the exponent and shift
  // everything after it. A newly created light then keeps inner angle 0 and so cosine 1.
  if (stream.GetFileVersion() >= NiNifVersion(20, 2, 0, 5)) stream.ReadValue(m_fInnerSpotAngle);
  stream.ReadValue(m_fSpotExponent);
  // The cosines are not in the file. The fields were filled without the setters, so both are
  // worked out here.
  m_fCosOuterSpotAngle = SpotCosine(m_fOuterSpotAngle);
  m_fCosInnerSpotAngle = SpotCosine(m_fInnerSpotAngle);
  m_uiRevID += 2;
}

void NiSpotLight::LinkObject(NiNifStream& stream) { NiPointLight::LinkObject(stream); }

bool NiSpotLight::RegisterStreamables(NiNifStream& stream) { return NiPointLight::RegisterStreamables(stream); }

void NiSpotLight::SaveBinary(NiNifStream& stream) {
  NiPointLight::SaveBinary(stream);
  stream.WriteValue(m_fOuterSpotAngle);
  stream.WriteValue(m_fInnerSpotAngle);
  stream.WriteValue(m_fSpotExponent);
}

// Cosines and world direction are left out: the cosines follow from the angles and the direction
// from the world transform.
bool NiSpotLight::IsEqual(NiObject* other) {
  if (!NiPointLight::IsEqual(other)) return false;
  auto* o = static_cast<NiSpotLight*>(other);
  return m_fOuterSpotAngle == o->m_fOuterSpotAngle && m_fSpotExponent == o->m_fSpotExponent &&
         m_fInnerSpotAngle == o->m_fInnerSpotAngle;
}

NiObject* NiSpotLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSpotLight;
  CopyMembers(clone, process);
  return clone;
}

// The fields are copied without the setters, so the cosines have to travel along with their
// angles.
void NiSpotLight::CopyMembers(NiSpotLight* dest, NiCloningProcess& process) {
  NiPointLight::CopyMembers(dest, process);
  dest->m_kWorldDir = m_kWorldDir;
  dest->m_fOuterSpotAngle = m_fOuterSpotAngle;
  dest->m_fInnerSpotAngle = m_fInnerSpotAngle;
  dest->m_fSpotExponent = m_fSpotExponent;
  dest->m_fCosOuterSpotAngle = m_fCosOuterSpotAngle;
  dest->m_fCosInnerSpotAngle = m_fCosInnerSpotAngle;
}

void NiSpotLight::GetViewerStrings(NiViewerTextArray* strings) {
  NiPointLight::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiSpotLight"));
  strings->Add(GeGetViewerPointString("m_kWorldDir", m_kWorldDir));
  strings->Add(NiGetViewerValueString("m_fOuterSpotAngle", m_fOuterSpotAngle));
  strings->Add(NiGetViewerValueString("m_fInnerSpotAngle", m_fInnerSpotAngle));
  strings->Add(NiGetViewerValueString("m_fSpotExponent", m_fSpotExponent));
}
