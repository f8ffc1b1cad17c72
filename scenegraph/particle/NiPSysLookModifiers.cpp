/*
 * Sets how particles look over their life: their rotation, size and colour. Rotation carries
 * state: Initialize gives one particle its axis, angle and speed, and Update then advances the
 * stored angle by the time since m_fLastUpdate. Size and colour are worked out afresh from age and
 * life span at each Update, so they ignore the time argument and do not build on earlier results.
 * Each modifier writes only into the arrays of NiPSysData and gives up when the ones it needs are
 * absent. The colour modifier also caches the first and last key times in SetColorData, and Update
 * relies on them.
 */
#include "scenegraph/particle/NiPSysLookModifiers.h"

#include <cmath>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysSourceObject.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysRotationModifier, NiPSysModifier);
NiImplementRTTI(NiPSysGrowFadeModifier, NiPSysModifier);
NiImplementRTTI(NiPSysColorModifier, NiPSysModifier);
NiImplementCreate(NiPSysRotationModifier)
NiImplementCreate(NiPSysGrowFadeModifier)
NiImplementCreate(NiPSysColorModifier)

namespace {

constexpr float kLookPi = 3.1415927f;
constexpr float kLookTwoPi = 6.2831855f;
// Ten half turns: an angle past it starts again at 0.
constexpr float kLookAngleLimit = 31.415928f;
// Lower bound for the size factor, which keeps it above zero.
constexpr float kLookMinSize = 0.0001f;

// Leaves the member as it was when the value is NaN or infinite.
void LookSetFinite(float& member, float v) {
  if (std::isfinite(v)) member = v;
}

// Straight colour keys at x, searched from the first key: the first key's colour at or before
// it, the last key's after the last.
GeColor LookLinearColor(float x, const ColorKey* keys, uint32_t n, uint8_t stride) {
  // The keys must not be null and n must be at least 1, since the first key is read without a
  // check; Update tests both before it calls.
  const ColorKey* k0 = keys;
  // Negated so that a NaN also ends here, at the first key.
  if (!(x > k0->m_fTime)) return k0->m_kValue;
  for (uint32_t i = 1; i < n; ++i) {
    // Keys lie stride bytes apart, which may be more than sizeof(ColorKey), so they are reached
    // through NiKeyAt and not by plain indexing.
    const ColorKey* k1 = NiKeyAt(keys, i, stride);
    // At this point k0 is at or before x. An x equal to a key's time moves on to that key, so of
    // several keys with the same time the last one counts.
    if (x < k1->m_fTime) {
      const float span = k1->m_fTime - k0->m_fTime;
      // With keys at 0.5 and 1.0, an x of 0.75 gives 0.25 / 0.5 = 0.5, halfway between the two
      // colours.
      const float u = span > 0.0f ? (x - k0->m_fTime) / span : 0.0f;
      const GeColor& a = k0->m_kValue;
      const GeColor& b = k1->m_kValue;
      return GeColor{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
    }
    k0 = k1;
  }
  return k0->m_kValue;
}

}  // namespace

// ---- rotation ---------------------------------------------------------------------------------

void NiPSysRotationModifier::SetInitialRotSpeed(float v) { LookSetFinite(m_fInitialRotSpeed, v); }
void NiPSysRotationModifier::SetInitialRotSpeedVar(float v) { LookSetFinite(m_fInitialRotSpeedVar, v); }
void NiPSysRotationModifier::SetInitialRotAngle(float v) { LookSetFinite(m_fInitialRotAngle, v); }
void NiPSysRotationModifier::SetInitialRotAngleVar(float v) { LookSetFinite(m_fInitialRotAngleVar, v); }

// Sets up a single particle. The index is checked against the full vertex count, not the active
// one, so a particle that is not yet counted as live can be prepared.
void NiPSysRotationModifier::Initialize(NiPSysData* data, uint16_t particle) {
  if (!data || particle >= data->GetVertexCount()) return;
  if (GePoint3* axes = data->GetRotationAxes()) {
    if (m_bRandomInitialAxis) {
      const float r1 = NiPSysUnitRandom();
      const float r2 = NiPSysUnitRandom();
      // The first draw sets the angle from the z axis, the second the turn around it. Draws of 0.5
      // and 0.25 give z = 0, s = 1 and a quarter turn, so the axis is about (0, 1, 0).
      const float z = std::cos(kLookPi * r1);
      // Rounding could bring 1 - z * z slightly below zero; the clamp keeps the root from becoming
      // NaN.
      const float s = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
      const float a = kLookTwoPi * r2;
      axes[particle] = GePoint3{std::cos(a) * s, s * std::sin(a), z};
    } else {
      // Taken as stored, without being brought to unit length here.
      axes[particle] = m_kInitialAxis;
    }
  }
  // Speeds are set only when there are angles to turn. The draws come in the order angle, speed,
  // sign.
  if (float* angles = data->GetRotationAngles()) {
    // An angle of 1 with a variation of 0.5 and a draw of -0.4 starts at 0.8.
    angles[particle] = m_fInitialRotAngle + m_fInitialRotAngleVar * NiPSysSymmetricRandom();
    float speed = m_fInitialRotSpeed + m_fInitialRotSpeedVar * NiPSysSymmetricRandom();
    // The sign draw happens only with the flag set, because the test stops at the first false
    // part. A draw of exactly 0.5 turns the speed round.
    if (m_bRandomRotSpeedSign && !(NiPSysUnitRandom() > 0.5f)) speed = -speed;
    if (float* speeds = data->GetRotationSpeeds()) speeds[particle] = speed;
  }
}

// Advances each live angle by speed times elapsed time. It needs the angles and the particle
// records; a missing speed array counts as speed 0.
bool NiPSysRotationModifier::Update(float time, NiPSysData* data) {
  float* angles = data ? data->GetRotationAngles() : nullptr;
  NiPSysParticleInfo* info = data ? data->GetParticleInfo() : nullptr;
  if (!angles || !info || data->GetActiveVertexCount() == 0) return false;
  const float* speeds = data->GetRotationSpeeds();
  const uint32_t live = data->GetActiveVertexCount();
  for (uint32_t i = 0; i < live; ++i) {
    float angle = angles[i] + (time - info[i].m_fLastUpdate) * (speeds ? speeds[i] : 0.0f);
    // This test comes before the loop and bounds it: a huge angle would need very many
    // subtractions, and an infinite one would never end.
    if (!std::isfinite(angle) || angle > kLookAngleLimit) {
      angle = 0.0f;
    } else {
      while (angle > kLookTwoPi) angle -= kLookTwoPi;
    }
    // An angle of 7 is stored as about 0.717, the same direction with less loss of precision as
    // time goes on.
    angles[i] = angle;
  }
  return true;
}

// Gives the live particles of older files their rotation speed. It runs after linking, when the
// system and its data can be reached.
void NiPSysRotationModifier::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  if (stream.GetFileVersion() > NiNifStream::GetVersion(20, 0, 0, 1)) return;
  NiParticleSystem* system = GetSystemPointer();
  NiPSysData* data = system ? system->GetPSysData() : nullptr;
  float* speeds = data ? data->GetRotationSpeeds() : nullptr;
  if (!speeds) return;
  // Each live particle gets the same speed, without variation or random sign.
  for (uint32_t i = 0; i < data->GetActiveVertexCount(); ++i) speeds[i] = m_fInitialRotSpeed;
}

// The speed comes first in both layouts and the axis settings last; only the fields between them
// depend on the version.
void NiPSysRotationModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  NiPSysReadFinite(stream, m_fInitialRotSpeed, 0.0f);
  // For an older file these four members keep the values they had before loading, so the stream
  // stays in step with what was written.
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(20, 0, 0, 2)) {
    NiPSysReadFinite(stream, m_fInitialRotSpeedVar, 0.0f);
    NiPSysReadFinite(stream, m_fInitialRotAngle, 0.0f);
    NiPSysReadFinite(stream, m_fInitialRotAngleVar, 0.0f);
    stream.ReadBool(m_bRandomRotSpeedSign);
  }
  stream.ReadBool(m_bRandomInitialAxis);
  NiPSysReadFinite(stream, m_kInitialAxis, GePoint3{1.0f, 0.0f, 0.0f});
}

void NiPSysRotationModifier::LinkObject(NiNifStream& stream) { NiPSysModifier::LinkObject(stream); }
bool NiPSysRotationModifier::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifier::RegisterStreamables(stream);
}

void NiPSysRotationModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteValue(m_fInitialRotSpeed);
  stream.WriteValue(m_fInitialRotSpeedVar);
  stream.WriteValue(m_fInitialRotAngle);
  stream.WriteValue(m_fInitialRotAngleVar);
  stream.WriteBool(m_bRandomRotSpeedSign);
  stream.WriteBool(m_bRandomInitialAxis);
  NiPSysWritePoint(stream, m_kInitialAxis);
}

// Compares the settings, not the angles and speeds of particles, which live in NiPSysData.
bool NiPSysRotationModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysRotationModifier>(other);
  return o && m_fInitialRotSpeed == o->m_fInitialRotSpeed && m_fInitialRotSpeedVar == o->m_fInitialRotSpeedVar &&
         m_bRandomRotSpeedSign == o->m_bRandomRotSpeedSign && m_fInitialRotAngle == o->m_fInitialRotAngle &&
         m_fInitialRotAngleVar == o->m_fInitialRotAngleVar && m_bRandomInitialAxis == o->m_bRandomInitialAxis &&
         m_kInitialAxis == o->m_kInitialAxis;
}

// The modifier holds no pointers of its own, so CopyMembers is all that the settings need.
NiObject* NiPSysRotationModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysRotationModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysRotationModifier::CopyMembers(NiPSysRotationModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_fInitialRotSpeed = m_fInitialRotSpeed;
  dest->m_fInitialRotSpeedVar = m_fInitialRotSpeedVar;
  dest->m_fInitialRotAngle = m_fInitialRotAngle;
  dest->m_fInitialRotAngleVar = m_fInitialRotAngleVar;
  dest->m_kInitialAxis = m_kInitialAxis;
  dest->m_bRandomInitialAxis = m_bRandomInitialAxis;
  dest->m_bRandomRotSpeedSign = m_bRandomRotSpeedSign;
}

void NiPSysRotationModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysRotationModifier"));
  strings->Add(NiGetViewerValueString("Initial Rotation Speed", m_fInitialRotSpeed));
  strings->Add(NiGetViewerValueString("Initial Rotation Speed Variation", m_fInitialRotSpeedVar));
  strings->Add(NiGetViewerValueString("Initial Rotation Angle", m_fInitialRotAngle));
  strings->Add(NiGetViewerValueString("Initial Rotation Angle Variation", m_fInitialRotAngleVar));
  strings->Add(NiPSysViewerPointString("Initial Axis", m_kInitialAxis));
  strings->Add(NiGetViewerBoolString("Random Initial Axis", m_bRandomInitialAxis));
  strings->Add(NiGetViewerBoolString("Random Rot Speed Sign", m_bRandomRotSpeedSign));
}

// ---- grow/fade --------------------------------------------------------------------------------

bool NiPSysGrowFadeModifier::Update(float, NiPSysData* data) {
  // Without sizes or records there is nothing to scale. With no live particles the loop does not
  // run and the result is still true.
  float* sizes = data ? data->GetSizes() : nullptr;
  NiPSysParticleInfo* info = data ? data->GetParticleInfo() : nullptr;
  if (!sizes || !info) return false;
  const uint32_t live = data->GetActiveVertexCount();
  // In locals: each size stored could otherwise overwrite them, so each particle read them again.
  const uint16_t growGeneration = m_usGrowGeneration, fadeGeneration = m_usFadeGeneration;
  const float growTime = m_fGrowTime, fadeTime = m_fFadeTime;
  for (uint32_t i = 0; i < live; ++i) {
    const NiPSysParticleInfo& p = info[i];
    float grow = 1.0f;
    // Only particles of the chosen generation grow; others start at full size. With a grow time of
    // 2 and an age of 0.5 the factor is 0.25. A grow time of 0 switches growing off and avoids the
    // division.
    if (p.m_usGeneration == growGeneration && p.m_fAge < growTime && growTime != 0.0f) grow = p.m_fAge / growTime;
    // Fading counts back from the end of life, so it needs the life span as well as the age.
    const float remaining = p.m_fLifeSpan - p.m_fAge;
    float fade = 1.0f;
    // With a life span of 10, an age of 9 and a fade time of 4, the remaining 1 gives a factor of
    // 0.25.
    if (p.m_usGeneration == fadeGeneration && remaining < fadeTime && fadeTime != 0.0f) fade = remaining / fadeTime;
    // The smaller factor wins, so when growing and fading overlap in a short life they are not
    // multiplied: 0.8 and 0.5 give 0.5.
    float size = fade < grow ? fade : grow;
    // Also a size that is no number.
    if (!(size >= kLookMinSize)) size = kLookMinSize;
    // Overwrites the stored size, so a value set earlier in the same array is lost.
    sizes[i] = size;
  }
  return true;
}

// Each time is followed by its generation; SaveBinary keeps the same pairs.
void NiPSysGrowFadeModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  NiPSysReadFinite(stream, m_fGrowTime, 0.0f);
  stream.ReadValue(m_usGrowGeneration);
  NiPSysReadFinite(stream, m_fFadeTime, 0.0f);
  stream.ReadValue(m_usFadeGeneration);
}

void NiPSysGrowFadeModifier::LinkObject(NiNifStream& stream) { NiPSysModifier::LinkObject(stream); }
bool NiPSysGrowFadeModifier::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifier::RegisterStreamables(stream);
}

void NiPSysGrowFadeModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteValue(m_fGrowTime);
  stream.WriteValue(m_usGrowGeneration);
  stream.WriteValue(m_fFadeTime);
  stream.WriteValue(m_usFadeGeneration);
}

// The generations belong to the comparison too, since they decide which particles the times apply
// to.
bool NiPSysGrowFadeModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysGrowFadeModifier>(other);
  return o && m_fGrowTime == o->m_fGrowTime && m_usGrowGeneration == o->m_usGrowGeneration &&
         m_fFadeTime == o->m_fFadeTime && m_usFadeGeneration == o->m_usFadeGeneration;
}

NiObject* NiPSysGrowFadeModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysGrowFadeModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysGrowFadeModifier::CopyMembers(NiPSysGrowFadeModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_fGrowTime = m_fGrowTime;
  dest->m_usGrowGeneration = m_usGrowGeneration;
  dest->m_fFadeTime = m_fFadeTime;
  dest->m_usFadeGeneration = m_usFadeGeneration;
}

void NiPSysGrowFadeModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysGrowFadeModifier"));
  strings->Add(NiGetViewerValueString("Grow Time", m_fGrowTime));
  strings->Add(NiGetViewerUShortString("Grow Generation", m_usGrowGeneration));
  strings->Add(NiGetViewerValueString("Fade Time", m_fFadeTime));
  strings->Add(NiGetViewerUShortString("Fade Generation", m_usFadeGeneration));
}

// ---- colour -----------------------------------------------------------------------------------

void NiPSysColorModifier::SetColorData(NiColorData* data) {
  // Stores the data and caches its time range. Keys changed later inside the same data are not
  // noticed until this is called again.
  m_spColorData = data;
  // Reset first, so that null or empty data does not keep the range of the data before it.
  m_fLoKeyTime = m_fHiKeyTime = 0.0f;
  if (!data) return;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t size = 0;
  const ColorKey* keys = data->GetKeys(count, type, size);
  if (!keys || count == 0 || size == 0) return;
  m_fLoKeyTime = keys->m_fTime;
  // Takes the last key as the latest, so the keys must be in order of time.
  m_fHiKeyTime = NiKeyAt(keys, count - 1, size)->m_fTime;
}

// Looks up a colour for each live particle by the share of its life that has passed; false means
// that data, colours or records are absent.
bool NiPSysColorModifier::Update(float, NiPSysData* data) {
  NiColorA* colors = data ? data->GetColors() : nullptr;
  NiPSysParticleInfo* info = data ? data->GetParticleInfo() : nullptr;
  if (!m_spColorData || !colors || !info) return false;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t size = 0;
  // Fetched anew at each call, while the time range comes from the cache of SetColorData.
  const ColorKey* keys = m_spColorData->GetKeys(count, type, size);
  // Straight keys are the common ramp: evaluated here without the kind table.
  const bool linear = type == AnimKey::LINKEY && keys && count != 0 && size >= sizeof(ColorKey);
  const uint32_t live = data->GetActiveVertexCount();
  // In locals: each colour stored could otherwise overwrite them.
  const float loKeyTime = m_fLoKeyTime, hiKeyTime = m_fHiKeyTime;
  for (uint32_t i = 0; i < live; ++i) {
    const float age = info[i].m_fAge, life = info[i].m_fLifeSpan;
    // A life span of 0: the last key once the particle has any age, else the first.
    float x = life > 0.0f ? age / life : (age > 0.0f ? hiKeyTime : loKeyTime);
    // Clamps to the range of the keys; the negated test also sends a NaN to the first key. An age
    // of 1 in a life of 4 gives 0.25, which stays as it is with keys from 0 to 1.
    if (!(x > loKeyTime)) x = loKeyTime;
    if (x > hiKeyTime) x = hiKeyTime;
    // Starts at 0 for each particle, so no search position carries over from a particle of another
    // age.
    uint32_t last = 0;
    const GeColor c = linear ? LookLinearColor(x, keys, count, size) : EvaluateKeys(x, keys, type, count, last, size);
    colors[i] = NiColorA{c.r, c.g, c.b, c.a};
  }
  return true;
}

void NiPSysColorModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadLinkID();
}

// Goes through SetColorData and not straight to the member, so that the key times are cached along
// with the data.
void NiPSysColorModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  // A link to another class leaves the modifier without data.
  SetColorData(NiDynamicCast<NiColorData>(stream.ResolveNextLink()));
}

bool NiPSysColorModifier::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  // The data is an object of its own to which SaveBinary writes only a link, so it has to be
  // registered as well.
  if (m_spColorData) m_spColorData->RegisterStreamables(stream);
  return true;
}

void NiPSysColorModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_spColorData);
}

bool NiPSysColorModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysColorModifier>(other);
  if (!o) return false;
  // Two modifiers without data are equal; one with and one without are not.
  if (!m_spColorData || !o->m_spColorData) return !m_spColorData && !o->m_spColorData;
  // Compares the contents, so separate but equal colour data also match.
  return m_spColorData->IsEqual(o->m_spColorData);
}

NiObject* NiPSysColorModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysColorModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysColorModifier::CopyMembers(NiPSysColorModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  // The copy gets the same data object, and the setter fills its cached key times too.
  dest->SetColorData(m_spColorData);
}

void NiPSysColorModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysColorModifier"));
  if (m_spColorData) {
    // The data adds its own lines to the same list.
    m_spColorData->GetViewerStrings(strings);
  } else {
    strings->Add(NiGetViewerTextString("Color Data", "None"));
  }
}
