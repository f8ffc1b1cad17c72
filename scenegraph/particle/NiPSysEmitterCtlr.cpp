/*
 * Turns a birth rate and an on/off state into particle births. Update resolves both interpolators,
 * settles the time to use and cuts the interval since the last emission into windows; EmitRun
 * finds the birth instants inside one window and passes their ages to the emitter. Keyed activity
 * goes through EmitKeyedRuns, while a posed state is handled in Update itself. Both paths continue
 * from m_fLastEmitTime, which Stop or a step back in time resets. The key data class carries the
 * keys of older files until LinkObject turns them into interpolators.
 */
#include "scenegraph/particle/NiPSysEmitterCtlr.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysEmitterCtlrData, NiObject);
NiImplementRTTI(NiPSysEmitterCtlr, NiPSysModifierCtlr);
NiImplementCreate(NiPSysEmitterCtlrData)
NiImplementCreate(NiPSysEmitterCtlr)

namespace {

// A copy of a channel's keys, in a new array of their kind (null without keys).
AnimKey* CopyChannelKeys(const NiKeyChannel& channel, uint32_t& count, AnimKey::KeyType& type) {
  uint8_t size = 0;
  const AnimKey* keys = channel.GetKeys(count, type, size);
  // The count may already be set when null comes back, so callers test the returned pointer and
  // not the count.
  if (!keys || count == 0) return nullptr;
  const NiKeyKind& kind = NiKeyKindTable::Get(channel.GetContent(), type);
  if (!kind.CreateKeyArray || !kind.CopyKey) return nullptr;
  AnimKey* copy = kind.CreateKeyArray(count);
  if (!copy) return nullptr;
  // Keys are stepped by the size the channel reports: key kinds differ in size, so plain indexing
  // of an AnimKey array would land inside a key.
  for (uint32_t i = 0; i < count; ++i) kind.CopyKey(NiKeyAt(copy, i, size), NiKeyAt(keys, i, size));
  return copy;
}

// The interpolator itself, or a blend's item of the highest weight (with the item's time).
template <class Source, class Blend>
Source* ResolveSource(NiInterpolator* interpolator, bool& blended, float& itemTime) {
  blended = false;
  // A direct source leaves itemTime untouched, so the caller's NI_INVALID_FLOAT stays in place.
  if (auto* source = NiDynamicCast<Source>(interpolator)) return source;
  auto* blend = NiDynamicCast<Blend>(interpolator);
  if (!blend) return nullptr;
  const uint8_t index = blend->HighestWeightedIndex();
  const NiBlendInterpolator::Item* item = blend->GetItem(index);
  if (!item) return nullptr;
  blended = true;
  itemTime = item->m_fUpdateTime;
  // The item may hold an interpolator of another type. The result is then null although blended is
  // already true, so callers must test the pointer first.
  return NiDynamicCast<Source>(item->m_spInterpolator.Get());
}

const char* KeyTypeName(AnimKey::KeyType type) {
  switch (type) {
    case AnimKey::LINKEY: return "LINKEY";
    case AnimKey::BEZKEY: return "BEZKEY";
    case AnimKey::TCBKEY: return "TCBKEY";
    // HOLDKEY and NOKEY also end up here.
    default: return "Unknown";
  }
}

}  // namespace

// ---- NiPSysEmitterCtlrData --------------------------------------------------------------------

NiPointer<NiFloatData> NiPSysEmitterCtlrData::TakeBirthRateKeys() {
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  AnimKey* keys = CopyChannelKeys(m_kBirthRate, count, type);
  // Release comes after the copy, because it frees the keys the copy is made from.
  m_kBirthRate.Release();
  NiPointer<NiFloatData> data = new NiFloatData;
  // The downcast relies on the content the constructor gave the channel, FLOATCONTENT here.
  // Without keys the data object is still returned, just empty, so the caller gets no null.
  if (keys) data->ReplaceKeys(static_cast<FloatKey*>(keys), count, type);
  return data;
}

NiPointer<NiBoolData> NiPSysEmitterCtlrData::TakeEmitterActiveKeys() {
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  AnimKey* keys = CopyChannelKeys(m_kEmitterActive, count, type);
  m_kEmitterActive.Release();
  NiPointer<NiBoolData> data = new NiBoolData;
  if (keys) data->ReplaceKeys(static_cast<BoolKey*>(keys), count, type);
  return data;
}

void NiPSysEmitterCtlrData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  m_kBirthRate.Load(stream);
  // Older files store no key type for the activity; the channel is then read with the HOLDKEY
  // passed below.
  const bool typed = stream.GetFileVersion() >= NiNifStream::GetVersion(10, 1, 0, 104);
  m_kEmitterActive.Load(stream, typed, AnimKey::HOLDKEY);
}
void NiPSysEmitterCtlrData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }
bool NiPSysEmitterCtlrData::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }
void NiPSysEmitterCtlrData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  m_kBirthRate.Save(stream);
  m_kEmitterActive.Save(stream);
}
bool NiPSysEmitterCtlrData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysEmitterCtlrData>(other);
  // The shapes are tested first, so keys are compared only between channels of the same shape.
  return o && m_kBirthRate.SameShape(o->m_kBirthRate) && m_kBirthRate.SameKeys(o->m_kBirthRate) &&
         m_kEmitterActive.SameShape(o->m_kEmitterActive) && m_kEmitterActive.SameKeys(o->m_kEmitterActive);
}
NiObject* NiPSysEmitterCtlrData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysEmitterCtlrData;
  CopyMembers(clone, process);
  return clone;
}
void NiPSysEmitterCtlrData::CopyMembers(NiPSysEmitterCtlrData* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  // The clone gets arrays of its own, so releasing the keys of one object leaves the other intact.
  // A channel without keys stays as the constructor made it.
  if (AnimKey* keys = CopyChannelKeys(m_kBirthRate, count, type)) dest->m_kBirthRate.Replace(keys, count, type);
  if (AnimKey* keys = CopyChannelKeys(m_kEmitterActive, count, type)) dest->m_kEmitterActive.Replace(keys, count, type);
}
void NiPSysEmitterCtlrData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysEmitterCtlrData"));
  strings->Add(NiGetViewerTextString("Birth Rate Key Type", KeyTypeName(m_kBirthRate.GetKeyType())));
  strings->Add(NiGetViewerUIntString("Num Birth Rate Keys", m_kBirthRate.GetNumKeys()));
  strings->Add(NiGetViewerUIntString("Num Emitter Active Keys", m_kEmitterActive.GetNumKeys()));
}

// ---- NiPSysEmitterCtlr: emission --------------------------------------------------------------

void NiPSysEmitterCtlr::EmitRun(float a, float b, float c, float d, float e, float r) {
  // Written as a negated test so that a NaN rate is refused too. The other tests drop a run of no
  // length, one starting at or after the window's end and one over by the window's start.
  if (!(r > 0.0f) || !std::isfinite(r) || e <= d || d >= b || e <= c) return;
  // A run whose bounds, length or birth count is not a finite float emits nothing.
  for (float bound : {a, b, c, d, e}) {
    if (!std::isfinite(bound)) return;
  }
  auto* emitter = NiDynamicCast<NiPSysEmitter>(GetModifier());
  auto* system = NiDynamicCast<NiParticleSystem>(m_pkTarget);
  NiPSysData* data = system ? system->GetPSysData() : nullptr;
  if (!emitter || !data) return;
  // Both times count from the run's start, so the birth grid belongs to the run and not to the
  // frame. A run that starts inside the window has tStart 0.
  const float tEnd = std::min(e, b) - d;
  const float tStart = d <= c ? c - d : 0.0f;
  const float birthsEnd = r * tEnd, birthsStart = r * tStart;
  if (!std::isfinite(birthsEnd) || !std::isfinite(birthsStart)) return;
  // Birth k lies at d + k / r, and the truncated products tell how many births fall up to each
  // edge. With r = 8, d = 0 and the window (0.25, 0.5], they are 2 and 4: births 3 and 4 are
  // emitted, with ages 0.125 and 0. The next window starts from the same 4, so no birth is
  // repeated or lost between them. The run's start itself, k = 0, is no birth.
  const double kStart = std::trunc(double(birthsStart));
  const double kEnd = std::trunc(double(birthsEnd));
  if (!(kEnd > kStart)) return;
  // More births than the data holds would wrap the count: the youngest of them are emitted.
  const double first = std::max(kStart, kEnd - double(data->GetVertexCount()));
  const uint32_t count = uint32_t(kEnd - first);
  if (count == 0) return;
  m_kAges.clear();
  if (m_kAges.capacity() < count) {
    // Capacity grows by doubling, for example from 0 to 8 for 5 births, so a slowly rising count
    // does not reallocate at each update.
    size_t capacity = std::max<size_t>(m_kAges.capacity(), 1);
    while (capacity < count) capacity *= 2;
    m_kAges.reserve(capacity);
  }
  const float step = 1.0f / r;
  // Ages fall from the oldest birth to the youngest. They count back from the earlier of run end
  // and window end, the point tEnd stands for.
  for (uint32_t i = 1; i <= count; ++i) m_kAges.push_back(tEnd - float(first + double(i)) * step);
  emitter->EmitParticles(a, uint16_t(count), m_kAges.data());
}

float NiPSysEmitterCtlr::RateAt(NiFloatInterpolator* rate, float time) {
  float value = 0.0f;
  // A missing or failed rate reads as 0, which EmitRun refuses in its first test.
  if (!rate || !rate->FloatAt(time, m_pkTarget, value)) return 0.0f;
  return value;
}

bool NiPSysEmitterCtlr::ActiveAt(NiBoolInterpolator* active, float time) {
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  const BoolKey* keys = active->GetKeys(count, type, stride);
  if (!keys || count == 0) return false;
  // The remembered index speeds up the key search but may come from another, longer key array
  // after a change of interpolator; it must lie inside this one.
  if (m_uiLastActiveIndex >= count) m_uiLastActiveIndex = 0;
  return EvaluateKeys(time, keys, type, count, m_uiLastActiveIndex, stride);
}

void NiPSysEmitterCtlr::Update(float time) {
  // Time that runs backwards leaves no usable interval, so the last emission is forgotten. A loop
  // of the scaled time is a different case, seen further down as t smaller than the last emit
  // time.
  if (time < m_fLastTime) m_fLastEmitTime = NEVER_UPDATED;
  auto* system = NiDynamicCast<NiParticleSystem>(m_pkTarget);
  if (!system || !NiDynamicCast<NiPSysEmitter>(GetModifier())) return;
  if (IsManagerControlled()) {
    // Under a manager the controller has no scaled time of its own; a usable t then comes from the
    // blend item of the birth rate.
    m_fLastScaledTime = NI_INVALID_FLOAT;
  } else if (SkipsUpdate(time)) {
    return;
  }
  if (!m_spInterpolator || !m_spEmitterActiveInterpolator) return;
  bool activeBlended = false, rateBlended = false;
  float activeTime = NI_INVALID_FLOAT, rateTime = NI_INVALID_FLOAT;
  auto* active = ResolveSource<NiBoolInterpolator, NiBlendBoolInterpolator>(m_spEmitterActiveInterpolator,
                                                                            activeBlended, activeTime);
  auto* rate = ResolveSource<NiFloatInterpolator, NiBlendFloatInterpolator>(m_spInterpolator, rateBlended, rateTime);
  if (!active || !rate) return;
  float t = m_fLastScaledTime;
  // The rate's item time drives both channels. If only the activity is blended there is no such
  // time and t is invalid.
  if (activeBlended || rateBlended) t = rateBlended ? rateTime : NI_INVALID_FLOAT;
  if (IsManagerControlled() && rate != m_pkLastBirthRateInterpolator) {
    // A new sequence starts without a burst.
    m_fLastEmitTime = t;
    bool on = false;
    // The state is recorded together with the time, because EmitKeyedRuns needs to know at its
    // next call whether a run was already under way.
    m_bLastActive = active->IsChannelPosed(0) ? (active->BoolAt(t, m_pkTarget, on) && on) : ActiveAt(active, t);
    m_pkLastBirthRateInterpolator = rate;
    return;
  }
  m_pkLastBirthRateInterpolator = rate;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  active->GetKeys(count, type, stride);
  const bool activePosed = active->IsChannelPosed(0);
  // Neither keys nor a pose means the state is unknown, and nothing is emitted.
  if (count == 0 && !activePosed) return;
  // A system not stepped yet has no time of its own: births are placed at the controller's.
  const float systemTime = system->GetLastTime();
  m_bSystemUnstepped = systemTime == NiParticleSystem::NEVER_UPDATED;
  if (!activePosed) {
    EmitKeyedRuns(active, rate, t, systemTime);
    return;
  }
  bool on = false;
  if (!active->BoolAt(t, m_pkTarget, on) || !on) return;
  float from = m_fLastEmitTime;
  m_fLastEmitTime = t;
  // Without a previous update (no interval to add) the births since 0 come at the system's time.
  const bool first = from == NEVER_UPDATED;
  const float now = systemTime;
  // A rate without keys is constant, and its births are counted on a grid that starts at time 0.
  if (rate->ChannelKeyCount(0) == 0) {
    float interval = t - from;
    // The time has looped: the part before the loop point is dropped and counting restarts at 0.
    if (t < from) {
      from = 0.0f;
      interval = t;
    }
    EmitRun(first ? EmitTime(now, 0.0f, t) : EmitTime(now, interval, t), t, from, 0.0f, t, RateAt(rate, t));
    return;
  }
  const float f0 = rate->KeyAt(0, 0)->m_fTime;
  const float fn = rate->KeyAt(rate->ChannelKeyCount(0) - 1, 0)->m_fTime;
  float shift = 0.0f;
  float start = from;
  // A loop splits the interval in two. With rate keys from 0 to 2, a last emission at 1.75 and t =
  // 0.25, the tail (1.75, 2] is emitted 0.25 after the system's time and the head (0, 0.25] 0.5
  // after it. Each part takes the rate at its own middle, here 1.875 and 0.125.
  if (t < from) {
    shift = fn - from;
    EmitRun(EmitTime(now, shift, t), fn, from, f0, fn, RateAt(rate, from + (fn - from) * 0.5f));
    start = f0;
  }
  EmitRun(first ? EmitTime(now, 0.0f, t) : EmitTime(now, (t - start) + shift, t), t, start, f0, t,
          RateAt(rate, start + (t - start) * 0.5f));
}

float NiPSysEmitterCtlr::EmitTime(float systemTime, float interval, float t) const {
  // The time of an unstepped system is a marker, so adding an interval to it would give no real
  // time.
  return m_bSystemUnstepped ? t : systemTime + interval;
}

void NiPSysEmitterCtlr::EmitKeyedRuns(NiBoolInterpolator* active, NiFloatInterpolator* rate, float t,
                                      float systemTime) {
  uint32_t n = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  const BoolKey* keys = active->GetKeys(n, type, stride);
  if (!keys || n == 0) return;
  const auto key = [&](uint32_t i) { return NiKeyAt(keys, i, stride); };
  const bool now = ActiveAt(active, t);
  if (m_fLastEmitTime == NEVER_UPDATED) {
    // The first update only records the state.
    m_fLastEmitTime = t;
    m_bLastActive = now;
    return;
  }
  // The old state and time are taken out before the members move on to t; the early returns below
  // therefore leave the members up to date.
  bool wasActive = m_bLastActive;
  float q = m_fLastEmitTime;
  m_bLastActive = now;
  m_fLastEmitTime = t;
  const float v = t;
  const float firstTime = key(0)->m_fTime, lastTime = key(n - 1)->m_fTime;
  // Each piece ends at a run's end or at t: never more pieces than keys (and a wrap).
  for (uint32_t piece = 0; piece <= n + 1; ++piece) {
    const float a = q;
    const bool wrapped = v < a;
    uint32_t start = UINT32_MAX;
    if (wasActive) {
      start = 0;
      for (uint32_t i = 0; i < n; ++i) {
        // The run under way began at the key after the last off key at or before a, or at key 0 if
        // there is none.
        if (key(i)->m_fTime <= a && !key(i)->m_bValue) start = i + 1;
      }
      // If that off key is the last key, the index would pass the array's end. Clamped, the run
      // has no length and EmitRun emits nothing.
      if (start >= n) start = n - 1;
    } else {
      for (uint32_t i = 0; i < n && start == UINT32_MAX; ++i) {
        const BoolKey* k = key(i);
        // While off, the next on key opens the run. In a wrapped interval the keys after a all
        // qualify, since t lies beyond the loop point.
        if (k->m_fTime > a && k->m_bValue && (wrapped || k->m_fTime <= v)) start = i;
      }
      if (start == UINT32_MAX) {
        if (!wrapped) return;
        // Nothing switches on before the loop point, so the search continues from the first key up
        // to t.
        for (uint32_t i = 0; i < n && start == UINT32_MAX; ++i) {
          if (key(i)->m_fTime < v && key(i)->m_bValue) start = i;
        }
        if (start == UINT32_MAX) return;
      }
    }
    // A run that is not switched off again ends at the last key.
    uint32_t end = n - 1;
    for (uint32_t i = start + 1; i < n; ++i) {
      if (!key(i)->m_bValue) {
        end = i;
        break;
      }
    }
    const float runStart = key(start)->m_fTime;
    const float endTime = key(end)->m_fTime;
    float windowEnd, windowStart, runEnd, r;
    // The run reaches past a, so this piece belongs to the stretch before the loop point and its
    // window closes at the last key.
    if (wrapped && endTime > a) {
      windowEnd = lastTime;
      windowStart = a;
      runEnd = endTime;
      r = RateAt(rate, runStart + (runEnd - runStart) * 0.5f);
    } else if (wrapped) {
      // The run lies after the loop point. With keys on at 0, off at 1, off at 4, a last emission
      // at 3 and t = 0.5, the window is (0, 0.5], the run is cut at 0.5 and the rate is taken at
      // 0.25.
      windowEnd = v;
      windowStart = firstTime;
      runEnd = std::min(v, endTime);
      r = RateAt(rate, runStart + (runEnd - runStart) * 0.5f);
    } else if (v > endTime) {
      windowEnd = endTime;
      windowStart = a;
      runEnd = endTime;
      // A finished run uses the rate at the middle of the whole run, not of the window.
      r = RateAt(rate, runStart + (runEnd - runStart) * 0.5f);
    } else {
      windowEnd = v;
      windowStart = a;
      runEnd = endTime;
      // The run is still going at t, so the current rate applies.
      r = RateAt(rate, v);
    }
    // After a loop t - q is negative, and the key span makes it the time really passed: from 3 to
    // 0.5 over keys 0 to 4 gives -2.5 + 4 = 1.5.
    const float emitTime = EmitTime(systemTime, t - q + (wrapped ? m_fHiKeyTime - m_fLoKeyTime : 0.0f), t);
    EmitRun(emitTime, windowEnd, windowStart, runStart, runEnd, r);
    if (!(t > endTime)) return;
    q = windowEnd;
    wasActive = ActiveAt(active, q);
  }
}

void NiPSysEmitterCtlr::Stop() {
  // The next update then has no earlier emission to count from; with keyed activity it only
  // records the state.
  m_fLastEmitTime = NEVER_UPDATED;
  NiPSysModifierCtlr::Stop();
}

// ---- interpolators ----------------------------------------------------------------------------

const char* NiPSysEmitterCtlr::InterpolatorTag(uint16_t index) const {
  if (index == BIRTH_RATE_INDEX) return "BirthRate";
  if (index == EMITTER_ACTIVE_INDEX) return "EmitterActive";
  return nullptr;
}

uint16_t NiPSysEmitterCtlr::FindInterpolator(const char* tag) const {
  if (!tag) return INVALID_INDEX;
  if (strcasecmp(tag, "BirthRate") == 0) return BIRTH_RATE_INDEX;
  if (strcasecmp(tag, "EmitterActive") == 0) return EMITTER_ACTIVE_INDEX;
  return INVALID_INDEX;
}

NiInterpolator* NiPSysEmitterCtlr::InterpolatorAt(uint16_t index) const {
  if (index == BIRTH_RATE_INDEX) return m_spInterpolator;
  if (index == EMITTER_ACTIVE_INDEX) return m_spEmitterActiveInterpolator;
  return nullptr;
}

void NiPSysEmitterCtlr::ReplaceInterpolator(NiInterpolator* interpolator, uint16_t index) {
  // The type is not checked here; AcceptsInterpolator is the test for that. Other indices are
  // ignored.
  if (index == BIRTH_RATE_INDEX) m_spInterpolator = interpolator;
  if (index == EMITTER_ACTIVE_INDEX) m_spEmitterActiveInterpolator = interpolator;
}

void NiPSysEmitterCtlr::RecomputeKeyRange() {
  // Under a manager the range is left as it is. Otherwise it spans the keys of both interpolators,
  // and EmitKeyedRuns uses its length as the loop length.
  if (IsManagerControlled()) return;
  NiKeySpan span;
  for (const NiInterpolator* interpolator : {m_spInterpolator.Get(), m_spEmitterActiveInterpolator.Get()}) {
    if (!interpolator) continue;
    float begin = 0.0f, end = 0.0f;
    interpolator->KeyTimeSpan(begin, end);
    span.Add(begin, end);
  }
  span.Report(m_fLoKeyTime, m_fHiKeyTime);
}

void NiPSysEmitterCtlr::EnsureKeysAtSpan(float begin, float end) {
  if (m_spInterpolator) m_spInterpolator->EnsureKeysAtSpan(begin, end);
  if (m_spEmitterActiveInterpolator) m_spEmitterActiveInterpolator->EnsureKeysAtSpan(begin, end);
}

NiPointer<NiInterpolator> NiPSysEmitterCtlr::MakePoseInterpolator(uint16_t index) {
  // A new rate pose of 0 emits nothing until a value is set.
  if (index == BIRTH_RATE_INDEX) return new NiFloatInterpolator(0.0f);
  if (index == EMITTER_ACTIVE_INDEX) return new NiBoolInterpolator;
  return nullptr;
}

NiPointer<NiBlendInterpolator> NiPSysEmitterCtlr::MakeBlendInterpolator(uint16_t index, bool managerControlled, bool,
                                                                       float weightThreshold, uint8_t arraySize) {
  // The unnamed flag, accumulate in the declaration, has no effect on either blend.
  if (index == BIRTH_RATE_INDEX) return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
  if (index == EMITTER_ACTIVE_INDEX) return new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize);
  return nullptr;
}

bool NiPSysEmitterCtlr::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const {
  if (index == BIRTH_RATE_INDEX) {
    // Blends are accepted because Update can look inside them through ResolveSource; with another
    // type it would find no source and return.
    return NiDynamicCast<NiFloatInterpolator>(interpolator) || NiDynamicCast<NiBlendFloatInterpolator>(interpolator);
  }
  if (index == EMITTER_ACTIVE_INDEX) {
    return NiDynamicCast<NiBoolInterpolator>(interpolator) || NiDynamicCast<NiBlendBoolInterpolator>(interpolator);
  }
  return false;
}

bool NiPSysEmitterCtlr::AcceptsModifier(const NiPSysModifier* modifier) const {
  // The const is dropped only for the cast; the modifier is not changed. EmitRun repeats this cast
  // and emits nothing if it fails.
  return NiDynamicCast<NiPSysEmitter>(const_cast<NiPSysModifier*>(modifier)) != nullptr;
}

// ---- streaming, comparison, cloning, texts ----------------------------------------------------

void NiPSysEmitterCtlr::LoadBinary(NiNifStream& stream) {
  NiPSysModifierCtlr::LoadBinary(stream);
  // The block holds one link in either format, so the flag must be kept until LinkObject to tell
  // what the link points to.
  m_bReadsData = NiBeforeInterpolators(stream);
  stream.ReadLinkID();
}

void NiPSysEmitterCtlr::LinkObject(NiNifStream& stream) {
  // The base resolves its links first, in the order LoadBinary read them; swapping the calls would
  // hand this class a link of the base.
  NiPSysModifierCtlr::LinkObject(stream);
  if (!m_bReadsData) {
    m_spEmitterActiveInterpolator = NiResolveLinkedObject<NiInterpolator>(stream);
    return;
  }
  m_bReadsData = false;
  NiPSysEmitterCtlrData* data = NiResolveLinkedObject<NiPSysEmitterCtlrData>(stream);
  if (!data) return;
  // Both Take calls empty the data object, whose keys live on in the new interpolators. Without a
  // data object the interpolators stay as they were.
  m_spInterpolator = new NiFloatInterpolator(data->TakeBirthRateKeys());
  m_spEmitterActiveInterpolator = new NiBoolInterpolator(data->TakeEmitterActiveKeys());
}

bool NiPSysEmitterCtlr::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysModifierCtlr::RegisterStreamables(stream)) return false;
  if (m_spEmitterActiveInterpolator) m_spEmitterActiveInterpolator->RegisterStreamables(stream);
  return true;
}

void NiPSysEmitterCtlr::SaveBinary(NiNifStream& stream) {
  NiPSysModifierCtlr::SaveBinary(stream);
  stream.SaveLinkID(m_spEmitterActiveInterpolator);
}

bool NiPSysEmitterCtlr::IsEqual(NiObject* other) {
  if (!NiPSysModifierCtlr::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysEmitterCtlr>(other);
  if (!o) return false;
  NiInterpolator* mine = m_spEmitterActiveInterpolator;
  NiInterpolator* theirs = o->m_spEmitterActiveInterpolator;
  // Two missing interpolators count as equal, a single missing one as a difference.
  if (!mine || !theirs) return !mine && !theirs;
  return mine->IsEqual(theirs);
}

NiObject* NiPSysEmitterCtlr::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysEmitterCtlr;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysEmitterCtlr::CopyMembers(NiPSysEmitterCtlr* dest, NiCloningProcess& process) {
  NiPSysModifierCtlr::CopyMembers(dest, process);
  // Cloning through the process lets an interpolator shared by several owners keep a single clone.
  // The emission state is not copied: the clone starts with NEVER_UPDATED and an empty ages array.
  dest->m_spEmitterActiveInterpolator =
      m_spEmitterActiveInterpolator
          ? NiDynamicCast<NiInterpolator>(m_spEmitterActiveInterpolator->FindOrCreateClone(process))
          : nullptr;
}

void NiPSysEmitterCtlr::ProcessClone(NiCloningProcess& process) {
  NiPSysModifierCtlr::ProcessClone(process);
  // A shared interpolator may have been reached through another owner already; the test keeps it
  // from being processed twice.
  if (m_spEmitterActiveInterpolator && !process.IsProcessed(m_spEmitterActiveInterpolator)) {
    m_spEmitterActiveInterpolator->ProcessClone(process);
  }
}

void NiPSysEmitterCtlr::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifierCtlr::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysEmitterCtlr"));
  if (m_spEmitterActiveInterpolator) m_spEmitterActiveInterpolator->GetViewerStrings(strings);
}
