/*
 * Plays one clip: turns application time into key time and feeds it, with weights, to the blend
 * interpolators in which clips on the same target mix. Bind connects the blocks to those
 * interpolators through the owner's object palette, and has to come before activation, which
 * registers bound blocks only. Activation sets a state and the length of its window; the first
 * Update pins the window to the clock, and later ones advance the state and write the blend
 * inputs. A partner sequence can drive the clock through shared morph keys. Loading turns string
 * palettes and old layouts into tagged blocks before binding.
 */
#include "scenegraph/animation/NiControllerSequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/animation/NiControllerManager.h"
#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"

NiImplementRTTI(NiControllerSequence, NiObject);
NiImplementCreate(NiControllerSequence)

namespace {

// Marks a time that is not set. Update fills in such an offset or window start at its next run; as
// a hold time it means that no pose is held.
constexpr float kSeqInvalid = NI_INVALID_FLOAT;
constexpr uint32_t kSeqNoOffset = 0xFFFFFFFFu;
// Longest time-sync chain followed before it counts as looping.
constexpr int kSeqMaxSyncChain = 1024;

// Keys with this prefix are the sync marks that CanSyncWith and MapPartnerTime pair up by their
// whole text. The comparison is case-sensitive.
bool SeqIsMorphText(const NiInternedString& text) {
  const char* t = text.c_str();
  return t && std::strncmp(t, "morph:", 6) == 0;
}

// A null text equals an empty one here, so a block without a controller ID matches a controller
// that has no tag.
bool SeqSameText(const NiInternedString& text, const char* other) {
  const char* t = text.c_str();
  return std::strcmp(t ? t : "", other ? other : "") == 0;
}

// The index order is the order of the fields in the file and of the palette offsets, so reordering
// the array would break loading and saving. The index must be 0 to 4; it is not checked.
NiInternedString* SeqTagField(NiControllerSequence::BlockTag& tag, int i) {
  NiInternedString* fields[5] = {&tag.m_kAVObjectName, &tag.m_kPropertyType, &tag.m_kCtlrType, &tag.m_kCtlrID,
                                 &tag.m_kInterpolatorID};
  return fields[i];
}

uint32_t SeqFileVersion(const NiNifStream& stream) { return stream.GetFileVersion(); }
constexpr uint32_t SeqV(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return NiNifVersion(a, b, c, d); }

}  // namespace

NiControllerSequence::NiControllerSequence(const NiInternedString& name, uint32_t capacity, uint32_t growBy)
    : m_kName(name), m_uiArrayGrowBy(growBy), m_kBlocks(capacity), m_kTags(capacity) {}

NiControllerSequence::~NiControllerSequence() = default;

// ---- clock ----

float NiControllerSequence::ComputeScaledTime(float time, bool store) {
  // Adds the step since the last call to the stored sum, so a changed frequency affects only time
  // still to come. With frequency 2, a last time of 3 and a sum of 6, time 3.5 gives 2 * 0.5 + 6 =
  // 7.
  const float accumulated = m_fLastTime != kSeqInvalid ? m_fFrequency * (time - m_fLastTime) + m_fLastAccumTime
                                                    : m_fFrequency * time;
  float k = accumulated;
  if (m_uiCycleType == LOOP) {
    const float span = m_fEndKeyTime - m_fBeginKeyTime;
    // A loop without length stands at its start; the remainder by zero below would not be a
    // number.
    if (span == 0.0f) {
      k = m_fBeginKeyTime;
    } else if (accumulated != m_fEndKeyTime) {
      // With keys from 1 to 3, a sum of 7.5 gives fmod(6.5, 2) + 1 = 1.5. A sum of 0.5 gives
      // fmod(-0.5, 2) + 1 = 0.5, which lies before the start, and adding the span makes it 2.5.
      k = std::fmod(accumulated - m_fBeginKeyTime, span) + m_fBeginKeyTime;
      if (k < m_fBeginKeyTime) k += span;
    }
  }
  // Cycle types other than LOOP are not wrapped and simply stop at the ends of the range.
  if (k > m_fEndKeyTime) k = m_fEndKeyTime;
  if (k < m_fBeginKeyTime) k = m_fBeginKeyTime;
  // Without store the call is a mere query: TimeOfNextKey and MapPartnerTime use it to read a
  // clock without moving it. The sum is stored before wrapping and limiting, the key time after.
  if (store) {
    m_fLastAccumTime = accumulated;
    m_fLastTime = time;
    m_fLastScaledTime = k;
  }
  return k;
}

void NiControllerSequence::AttachToBlends(int8_t priority) {
  for (ControlledBlock& block : m_kBlocks) {
    if (!block.m_spInterpolator || !block.m_pkBlendInterp) continue;
    // The returned index is this clip's handle in the blend interpolator; SetBlendInputs and
    // DetachFromBlends use it later. Blocks that Bind left unconnected are skipped and stay
    // without effect.
    block.m_ucBlendIdx = block.m_pkBlendInterp->AddItem(block.m_spInterpolator, 0.0f, priority, 1.0f);
  }
}

void NiControllerSequence::DetachFromBlends() {
  for (ControlledBlock& block : m_kBlocks) {
    if (block.m_pkBlendInterp) block.m_pkBlendInterp->RemoveItem(block.m_ucBlendIdx);
  }
}

void NiControllerSequence::SetBlendInputs(float weight, float ease, float keyTime) {
  for (ControlledBlock& block : m_kBlocks) {
    NiBlendInterpolator* blend = block.m_pkBlendInterp;
    if (!blend) continue;
    const uint8_t s = block.m_ucBlendIdx;
    // When this clip is the sole entry, its weight and ease are left as they are and only the time
    // is written.
    const bool single = blend->GetInterpCount() == 1 && blend->GetSingleIdx() == s;
    if (!single) {
      blend->SetWeight(s, weight);
      blend->SetEaseSpinner(s, ease);
    }
    blend->SetTime(s, keyTime);
  }
}

void NiControllerSequence::Tell(AnimState state) {
  // A copy: an observer may remove itself.
  const std::vector<ActivationObserver*> observers = m_kObservers;
  for (ActivationObserver* observer : observers) observer->ActivationChanged(this, state);
}

void NiControllerSequence::AddActivationObserver(ActivationObserver* observer) {
  if (!observer) return;
  for (ActivationObserver* o : m_kObservers) {
    // A repeated registration is ignored, so an observer is told once per change and one removal
    // is enough. Observers are held by bare pointer and must remove themselves before they are
    // destroyed.
    if (o == observer) return;
  }
  m_kObservers.push_back(observer);
}

void NiControllerSequence::RemoveActivationObserver(ActivationObserver* observer) {
  for (size_t i = 0; i < m_kObservers.size(); ++i) {
    if (m_kObservers[i] == observer) {
      m_kObservers.erase(m_kObservers.begin() + long(i));
      return;
    }
  }
}

// ---- activation ----

bool NiControllerSequence::Activate(int8_t priority, bool startOver, float weight, float easeIn,
                                    NiControllerSequence* timeSync, bool transition) {
  if (m_eState != Stopped) return false;
  m_pkPartnerSequence = nullptr;
  if (timeSync) {
    int steps = 0;
    // Refuses a partner whose own chain leads back to this clip, because Update follows partners
    // and would call itself without end. The step limit covers a loop that does not contain this
    // clip.
    for (NiControllerSequence* s = timeSync; s; s = s->m_pkPartnerSequence) {
      if (s == this || ++steps > kSeqMaxSyncChain) return false;
    }
    if (!CanSyncWith(timeSync)) return false;
    m_pkPartnerSequence = timeSync;
  }
  AttachToBlends(priority);
  m_fSeqWeight = weight;
  if (easeIn > 0.0f) {
    m_fStartTime = kSeqInvalid;
    // Until the first Update this is a length, not a time. With an ease-in of 0.5 and a first
    // update at 10, the window becomes 10 to 10.5, so a delay before that update does not shorten
    // the fade.
    m_fEndTime = easeIn;
    m_eState = transition ? BlendingIn : FadingIn;
  } else {
    m_eState = Playing;
  }
  // With the offset cleared, the next Update starts the clip's clock at zero; otherwise the clip
  // goes on with the offset it had.
  if (startOver) m_fOffset = kSeqInvalid;
  // Makes the next ComputeScaledTime work from the offset alone instead of adding a step to the
  // sum of the previous run.
  m_fLastTime = kSeqInvalid;
  Tell(m_eState);
  return true;
}

bool NiControllerSequence::Deactivate(float easeOut, bool transition) {
  // Besides saving a needless notice, this keeps a stopped clip from handing old indices to
  // RemoveItem, which may belong to another clip by now.
  if (m_eState == Stopped) return false;
  if (easeOut > 0.0f) {
    m_fStartTime = kSeqInvalid;
    m_fEndTime = easeOut;
    m_eState = transition ? BlendingOut : FadingOut;
  } else {
    // The clock carries on from where it stood, for an activation without starting over.
    if (m_fLastTime != kSeqInvalid && m_fOffset != kSeqInvalid) {
      // Chosen so that the clock still reads the same sum after the next Activate clears
      // m_fLastTime. With frequency 2, a sum of 6 and a last update at 10, the new offset is 6 / 2
      // - 10 = -7, and at time 10 the clock gives 2 * (10 - 7) = 6.
      m_fOffset = PerFrequency(m_fLastAccumTime) - m_fLastTime + m_fOffset;
    }
    m_eState = Stopped;
    m_fHoldTime = kSeqInvalid;
    m_pkPartnerSequence = nullptr;
    DetachFromBlends();
  }
  Tell(m_eState);
  return true;
}

// Blends between two still poses: this clip is held where it last stood and the destination at its
// start key, or at 0 without a matching key. The destination begins to move when its blend-in
// ends.
bool NiControllerSequence::StartBlend(NiControllerSequence* destination, float duration, const char* destStartKey,
                                      int8_t priority, float sourceWeight, float destWeight,
                                      NiControllerSequence* destTimeSync) {
  if (!destination || destination == this) return false;
  float destStart = 0.0f;
  if (destStartKey) {
    const float keyTime = destination->GetKeyTime(NiInternedString(destStartKey));
    if (keyTime != kSeqInvalid) destStart = keyTime;
  }
  Deactivate(0.0f, true);
  // A tiny duration stands in for none, so that the last Deactivate below starts a blend out. With
  // zero it would stop this clip at once and clear its held pose.
  if (duration <= 0.0f) duration = 0.0001f;
  // Has to follow Deactivate, which clears the hold time but leaves the last key time.
  // PerFrequency is applied because Update passes the hold time through ComputeScaledTime, which
  // multiplies by the frequency again.
  m_fHoldTime = m_fLastScaledTime != kSeqInvalid ? PerFrequency(m_fLastScaledTime) : kSeqInvalid;
  destination->m_fHoldTime = destination->PerFrequency(destStart);
  if (m_eState != Stopped) return false;
  m_pkPartnerSequence = nullptr;
  AttachToBlends(priority);
  m_fSeqWeight = sourceWeight;
  m_fLastTime = kSeqInvalid;
  // Enters Playing without a window of its own; the Deactivate below supplies the one for the
  // blend out.
  m_eState = Playing;
  Tell(m_eState);
  // The destination may keep an old offset here, since its hold time overrides the clock until the
  // blend-in ends and a new offset is worked out.
  if (!destination->Activate(priority, false, destWeight, duration, destTimeSync, true)) return false;
  Deactivate(duration, true);
  return true;
}

// Cross-blends two moving clips that stay in step. The destination is this clip's partner, so its
// clock drives both while this one blends out.
bool NiControllerSequence::StartMorph(NiControllerSequence* destination, float duration, int8_t priority,
                                      float sourceWeight, float destWeight) {
  if (!destination || destination == this) return false;
  Deactivate(0.0f, true);
  // Passing the destination as time sync makes Activate check the shared morph keys and record the
  // partner. The state it sets is replaced by MorphingOut at the end.
  if (!Activate(priority, false, sourceWeight, duration, destination, true)) return false;
  if (destination->m_eState != Stopped) return false;
  destination->m_pkPartnerSequence = nullptr;
  destination->AttachToBlends(priority);
  destination->m_fSeqWeight = destWeight;
  if (duration > 0.0f) {
    destination->m_fStartTime = kSeqInvalid;
    destination->m_fEndTime = duration;
    destination->m_eState = BlendingIn;
  } else {
    destination->m_eState = Playing;
  }
  // A provisional value: this clip's first update in MorphingOut sets the destination's offset
  // from the morph keys.
  destination->m_fOffset = kSeqInvalid;
  destination->m_fLastTime = kSeqInvalid;
  destination->Tell(destination->m_eState);
  // The blend out starts at the first update, also without a duration.
  m_fStartTime = kSeqInvalid;
  m_fEndTime = duration > 0.0f ? duration : 0.0f;
  m_eState = MorphingOut;
  return true;
}

void NiControllerSequence::Update(float time, bool updateBlends) {
  if (m_eState == Stopped) return;
  const float t = time;
  // Makes the clip's clock, time plus offset, read zero at this update.
  if (m_fOffset == kSeqInvalid) m_fOffset = -t;
  if (m_fStartTime == kSeqInvalid) {
    m_fStartTime = t;
    m_fEndTime = t + m_fEndTime;
  }
  // Two separate factors: the blending states scale the weight, the plain fades scale the ease. A
  // quarter into a blend-in w is 0.25 and e stays 1; a quarter into a fade-in it is the other way
  // round.
  float w = 1.0f;
  float e = 1.0f;
  const float window = m_fEndTime - m_fStartTime;
  switch (m_eState) {
    case FadingIn:
      if (t < m_fEndTime) {
        e = (t - m_fStartTime) / window;
      } else {
        m_eState = Playing;
      }
      break;
    case FadingOut:
      if (t < m_fEndTime) {
        e = (m_fEndTime - t) / window;
      } else {
        Deactivate(0.0f, false);
        // Returns at once, because Deactivate has taken the clip out of the blend interpolators
        // and its indices no longer hold.
        return;
      }
      break;
    case BlendingIn:
      if (t < m_fEndTime) {
        w = (t - m_fStartTime) / window;
      } else {
        // The held pose becomes the starting point of the clock, so the motion begins without a
        // jump. A hold time of 1.5 at time 20 gives an offset of -18.5, and the clock reads 1.5.
        if (m_fHoldTime != kSeqInvalid) {
          m_fOffset = m_fHoldTime - t;
          m_fHoldTime = kSeqInvalid;
        }
        m_eState = Playing;
      }
      break;
    case MorphingOut:
      // This state lasts for one update. It starts the partner at the key time that corresponds to
      // this clip's present one, then falls through so that the blend out begins in the same
      // update.
      if (NiControllerSequence* partner = m_pkPartnerSequence) {
        const float k = partner->MapPartnerTime(this, t + m_fOffset);
        partner->m_fOffset = partner->PerFrequency(k) - t;
      }
      m_eState = BlendingOut;
      [[fallthrough]];
    case BlendingOut:
      if (t < m_fEndTime) {
        w = (m_fEndTime - t) / window;
      } else {
        Deactivate(0.0f, true);
        return;
      }
      break;
    default:
      break;
  }
  // An update made on behalf of a synced clip ends here: the state and offset have moved on, while
  // the stored clock and the blend inputs wait for the clip's own update.
  if (!updateBlends) return;
  float u;
  // A held pose goes before a partner, and a partner before the clip's own clock.
  if (m_fHoldTime != kSeqInvalid) {
    u = m_fHoldTime;
  } else if (NiControllerSequence* partner = m_pkPartnerSequence) {
    // The partner's offset must be current before it is read. If the partner's clock does not
    // stand at this time yet, it is updated first, so the result does not depend on which clip
    // comes first in the manager.
    if (partner->m_fOffset == kSeqInvalid || t + partner->m_fOffset != partner->m_fLastTime) partner->Update(t, false);
    // MapPartnerTime returns a key time, but ComputeScaledTime expects clock time and multiplies
    // by the frequency, so the frequency is taken out here.
    u = PerFrequency(MapPartnerTime(partner, t + partner->m_fOffset));
  } else {
    u = t + m_fOffset;
  }
  const float k = ComputeScaledTime(u, true);
  SetBlendInputs(m_fSeqWeight * w, e, k);
}

// ---- text keys ----

float NiControllerSequence::FindKeyTime(NiTextKeyMatcher& matcher) const {
  if (!m_spTextKeys) return kSeqInvalid;
  for (const NiTextKey& key : m_spTextKeys->Keys()) {
    if (matcher.IsKeyMatch(key.m_kText)) return key.m_fTime;
  }
  return kSeqInvalid;
}

float NiControllerSequence::GetKeyTime(const NiInternedString& text) const {
  // StartBlend reads the invalid value as a start at 0.
  if (!text.Exists() || text.GetLength() == 0) return kSeqInvalid;
  NiPointer<NiActorManager::TextKeyMatcher> matcher = new NiActorManager::TextKeyMatcher(text);
  return FindKeyTime(*matcher);
}

// Gives the application time at which the clip reaches its next matching key. With frequency 2 and
// the clip at key time 1 when the time is 10, a key at 3 is reached at (3 - 1) / 2 + 10 = 11.
float NiControllerSequence::TimeOfNextKey(NiTextKeyMatcher& matcher, float time) {
  if (!m_spTextKeys) return kSeqInvalid;
  // A clock that starts over at the next update stands at its start.
  const float offset = m_fOffset != kSeqInvalid ? m_fOffset : -time;
  const float a = ComputeScaledTime(offset + time, false);
  bool any = false;
  float first = 0.0f;
  for (const NiTextKey& key : m_spTextKeys->Keys()) {
    if (!matcher.IsKeyMatch(key.m_kText)) continue;
    if (!any) first = key.m_fTime;
    any = true;
    // Stops at the first match not behind the clock, which is the nearest one because the keys are
    // taken to be in ascending time.
    if (key.m_fTime >= a) return PerFrequency(key.m_fTime - a) + time;
  }
  if (!any) return kSeqInvalid;
  // With no match left ahead, a loop meets the first one in its next round. In a loop from 0 to 4
  // with the match at 1, a clock at 3 gives e = 5, two units ahead.
  const float e = m_uiCycleType == LOOP ? (m_fEndKeyTime - m_fBeginKeyTime) + first : m_fBeginKeyTime;
  return PerFrequency(e - a) + time;
}

float NiControllerSequence::TimeOfNextKeyByText(const NiInternedString& text, float time) {
  NiPointer<NiActorManager::TextKeyMatcher> matcher = new NiActorManager::TextKeyMatcher(text);
  return TimeOfNextKey(*matcher, time);
}

// Compares the whole text, unlike the matcher-based searches. The result points into the key list
// and is good only as long as that list stays unchanged; MapPartnerTime relies on the same key
// giving the same address.
const NiTextKey* NiControllerSequence::FindKey(const NiInternedString& text) const {
  if (!m_spTextKeys) return nullptr;
  for (const NiTextKey& key : m_spTextKeys->Keys()) {
    if (key.m_kText == text) return &key;
  }
  return nullptr;
}

// Both clips must have the same set of morph texts, at least one; their times may differ. The
// check runs both ways, so "morph:a" alone does not match "morph:a" with "morph:b", whichever clip
// is asked.
bool NiControllerSequence::CanSyncWith(const NiControllerSequence* other) const {
  if (!other || !m_spTextKeys || !other->m_spTextKeys) return false;
  bool found = false;
  for (const NiTextKey& key : other->m_spTextKeys->Keys()) {
    if (!SeqIsMorphText(key.m_kText)) continue;
    if (!FindKey(key.m_kText)) return false;
    found = true;
  }
  if (!found) return false;
  for (const NiTextKey& key : m_spTextKeys->Keys()) {
    if (SeqIsMorphText(key.m_kText) && !other->FindKey(key.m_kText)) return false;
  }
  return true;
}

// Finds the two morph keys around the partner's key time and returns the time at the same fraction
// between this clip's keys of the same texts. If the partner's keys lie at 0 and 2 and the clip's
// own at 0 and 3, partner time 1 maps to 1.5.
float NiControllerSequence::MapPartnerTime(NiControllerSequence* partner, float partnerTime) {
  if (!partner) return ComputeScaledTime(partnerTime, false);
  const float a = partner->ComputeScaledTime(partnerTime, false);
  const NiTextKey* first = nullptr;
  const NiTextKey* last = nullptr;
  const NiTextKey* previous = nullptr;
  const NiTextKey* next = nullptr;
  if (partner->m_spTextKeys) {
    for (const NiTextKey& key : partner->m_spTextKeys->Keys()) {
      if (!SeqIsMorphText(key.m_kText)) continue;
      if (!first) first = &key;
      last = &key;
      // The last key before the time and the first key at or after it are kept, which again takes
      // the keys to be in ascending time.
      if (key.m_fTime < a) previous = &key;
      if (!next && key.m_fTime >= a) next = &key;
    }
  }
  // Without morph keys the partner's key time is taken as it is.
  if (!first) return a;
  const float partnerSpan = partner->m_fEndKeyTime - partner->m_fBeginKeyTime;
  float span;
  float elapsed;
  bool wrapped;
  if (next) {
    float previousTime;
    if (previous) {
      previousTime = previous->m_fTime;
    } else {
      // Ahead of the first morph key, the interval begins at the last one of the round before.
      // With keys at 1 and 3 and a span of 4, time 0.5 gives a previous time of -1, an interval of
      // 2 and 1.5 elapsed.
      previous = last;
      previousTime = last->m_fTime - partnerSpan;
    }
    span = next->m_fTime - previousTime;
    elapsed = a - previousTime;
    wrapped = false;
  } else {
    // Past the last morph key, the interval ends at the first one of the next round. With keys at
    // 1 and 3 and a span of 4, time 3.5 gives an interval of 5 - 3 = 2 and 0.5 elapsed. Here
    // previous is set, since no morph key lies at or after the time.
    span = (first->m_fTime + partnerSpan) - previous->m_fTime;
    elapsed = a - previous->m_fTime;
    next = first;
    wrapped = true;
  }
  const NiTextKey* from = FindKey(previous->m_kText);
  const NiTextKey* to = FindKey(next->m_kText);
  const float ownSpan = m_fEndKeyTime - m_fBeginKeyTime;
  float fromTime;
  float toTime;
  // With a single morph key both ends are the same key, so one end moves by a whole round. For an
  // own key at 1 and a span of 4, the interval is 1 to 5 after the key and -3 to 1 before it.
  if (from && from == to) {
    fromTime = toTime = from->m_fTime;
    if (wrapped) {
      toTime += ownSpan;
    } else {
      fromTime -= ownSpan;
    }
  } else {
    toTime = to ? to->m_fTime : 0.0f;
    fromTime = from ? from->m_fTime : 0.0f;
    // This clip's interval may run over its end. From 3 to 1 in a span of 4 it becomes 3 to 5, and
    // a result of 4.5 is brought back to 0.5 below.
    if (toTime < fromTime) toTime += ownSpan;
  }
  // A zero span stands at its start.
  float r = span != 0.0f ? fromTime + (toTime - fromTime) * (elapsed / span) : fromTime;
  if (r < m_fBeginKeyTime) {
    r += ownSpan;
  } else if (r > m_fEndKeyTime) {
    r -= ownSpan;
  }
  return r;
}

// ---- blocks and binding ----

int32_t NiControllerSequence::AddBlock(NiInterpolator* interpolator, const BlockTag& tag) {
  // A block without an interpolator counts as free. When none is free, both arrays grow by the
  // fixed step: 12 full blocks with a step of 12 become 24 and the new one takes slot 12. A step
  // of 0 means a fixed size, and the result is -1.
  size_t slot = m_kBlocks.size();
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    if (!m_kBlocks[i].m_spInterpolator) {
      slot = i;
      break;
    }
  }
  if (slot == m_kBlocks.size()) {
    if (m_uiArrayGrowBy == 0) return -1;
    m_kBlocks.resize(m_kBlocks.size() + m_uiArrayGrowBy);
    m_kTags.resize(m_kBlocks.size());
  }
  m_kBlocks[slot] = ControlledBlock();
  m_kBlocks[slot].m_spInterpolator = interpolator;
  m_kTags[slot] = tag;
  return int32_t(slot);
}

// Interpolators and tags stay, and they are what a later Bind needs to connect the clip again.
void NiControllerSequence::ReleaseBindings() {
  for (ControlledBlock& block : m_kBlocks) {
    block.m_spInterpCtlr = nullptr;
    block.m_pkBlendInterp = nullptr;
  }
}

namespace {

// Moves the controller to sit right behind the manager in the target's chain.
void SeqPlaceBehindManager(NiObjectNET* target, NiTimeController* manager, NiTimeController* controller) {
  if (!target || !manager || !controller || manager == controller) return;
  // Taking the controller off the chain may drop the last other reference to it, so one is held
  // until it is linked in again.
  NiPointer<NiTimeController> hold(controller);
  target->RemoveController(controller);
  // The controller takes over the rest of the chain before the manager points to it; the other way
  // round the rest would be lost. Manager to X becomes manager to controller to X.
  controller->SetNext(manager->GetNext());
  manager->SetNext(controller);
}

// The first controller in the chain with both the class name and the tag wins; controllers that
// are not interpolator controllers are passed over.
NiInterpController* SeqFindController(NiObjectNET* object, const NiInternedString& type, const NiInternedString& id) {
  for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext()) {
    auto* controller = NiDynamicCast<NiInterpController>(c);
    if (!controller || !SeqSameText(type, c->GetClassInfo()->GetName())) continue;
    if (SeqSameText(id, controller->ControllerTag())) return controller;
  }
  return nullptr;
}

}  // namespace

// Routes the clip's transform blocks through one multi-target controller on the root instead of
// one controller per object. Returns true only if that controller had to be made, which tells Bind
// to refresh the update flags.
bool NiControllerSequence::MergeTransformControllers(NiAVObject* root, NiAVObjectPalette* palette) {
  const bool cumulative = m_pkOwner && m_pkOwner->GetCumulative();
  bool changed = false;
  // A controller made for an earlier clip is found here and used again, so clips on the same
  // objects share their blend interpolators.
  auto* multi = NiDynamicCast<NiMultiTargetTransformController>(
      root->GetControllerOfKind(NiMultiTargetTransformController::ms_RTTI));
  if (!multi) {
    uint32_t count = 0;
    for (const BlockTag& tag : m_kTags) {
      if (tag.m_kCtlrType.EqualsTextNoCase("NiTransformController")) ++count;
    }
    if (count == 0) return false;
    multi = new NiMultiTargetTransformController(uint16_t(count > 0xFFFE ? 0xFFFE : count));
    multi->NiTimeController::SetTarget(root);
    multi->SetManagerControlled(true);
    if (m_pkOwner && m_pkOwner->GetTarget() == root) SeqPlaceBehindManager(root, m_pkOwner, multi);
    changed = true;
  }
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    const BlockTag& tag = m_kTags[i];
    if (!tag.m_kCtlrType.EqualsText("NiTransformController")) continue;
    NiAVObject* object = tag.m_kAVObjectName.Exists() ? palette->GetAVObject(tag.m_kAVObjectName) : nullptr;
    // The accumulation root of a cumulative manager is left to the loop in Bind, which makes its
    // blend interpolator with the accumulate flag on.
    if (!object || (cumulative && object == m_pkAccumRoot)) continue;
    uint16_t index = NiInterpController::INVALID_INDEX;
    for (uint16_t t = 0; t < multi->GetTargetCount(); ++t) {
      if (multi->GetTarget(t) == object) {
        index = t;
        break;
      }
    }
    if (index == NiInterpController::INVALID_INDEX) index = multi->AddTarget(object);
    // Without room for another target the block stays unbound here, and Bind still looks for a
    // controller on the object itself.
    if (index == NiInterpController::INVALID_INDEX) continue;
    // The multi-target controller drives this object from now on, so the object's own transform
    // controller is taken off its chain.
    if (NiTimeController* own = object->GetControllerOfKind(NiTransformController::ms_RTTI)) object->RemoveController(own);
    auto* blend = NiDynamicCast<NiBlendInterpolator>(multi->InterpolatorAt(index));
    if (blend) blend->SetManagerControlled(true);
    m_kBlocks[i].m_spInterpCtlr = multi;
    m_kBlocks[i].m_pkBlendInterp = blend;
  }
  return changed;
}

bool NiControllerSequence::Bind(NiAVObject* root) {
  NiAVObjectPalette* palette = m_pkOwner ? m_pkOwner->GetObjectPalette() : nullptr;
  // No root or no palette is not an error: the clip stays unbound and can be bound later.
  if (!root || !palette) return true;
  // Must come before the merge, which compares objects with the accumulation root.
  if (m_kAccumRootName.Exists() && m_kAccumRootName.GetLength()) m_pkAccumRoot = palette->GetAVObject(m_kAccumRootName);
  bool changed = MergeTransformControllers(root, palette);
  const bool cumulative = m_pkOwner->GetCumulative();
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    ControlledBlock& block = m_kBlocks[i];
    const BlockTag& tag = m_kTags[i];
    // Skips blocks already bound by the merge above or by an earlier Bind, so calling Bind again
    // only works on what is still open.
    if (!block.m_spInterpolator || block.m_pkBlendInterp) continue;
    if (!block.m_spInterpolator->BindDependencies(palette)) continue;
    NiAVObject* object = tag.m_kAVObjectName.Exists() ? palette->GetAVObject(tag.m_kAVObjectName) : nullptr;
    if (!object) continue;
    NiObjectNET* animated = object;
    // The tag can name a property of the object, whose controller chain is then searched. If the
    // object has no property of that class, its own chain is searched instead.
    if (tag.m_kPropertyType.Exists() && tag.m_kPropertyType.GetLength()) {
      NiTPointerList<NiPropertyPtr>& properties = object->GetPropertyList();
      for (NiTListIterator pos = properties.GetHeadPos(); pos; pos = properties.GetNextPos(pos)) {
        NiProperty* property = properties.Get(pos);
        if (property && SeqSameText(tag.m_kPropertyType, property->GetClassInfo()->GetName())) {
          animated = property;
          break;
        }
      }
    }
    NiInterpController* controller = SeqFindController(animated, tag.m_kCtlrType, tag.m_kCtlrID);
    // If the target has no controller of this type and tag, the one that came with the block is
    // moved onto it.
    if (!controller && block.m_spInterpCtlr) {
      controller = block.m_spInterpCtlr;
      controller->SetTarget(animated);
      if (animated == m_pkOwner->GetTarget()) SeqPlaceBehindManager(animated, m_pkOwner, controller);
      changed = true;
    }
    if (!controller) continue;
    const char* interpTag = tag.m_kInterpolatorID.c_str();
    const uint16_t index = controller->FindInterpolator(interpTag ? interpTag : "");
    if (index == NiInterpController::INVALID_INDEX) continue;
    NiBlendInterpolator* blend = NiDynamicCast<NiBlendInterpolator>(controller->InterpolatorAt(index));
    // The first clip to reach this place swaps the plain interpolator for a blend interpolator.
    // Later clips find that one and add themselves to it, which is how clips on one target come to
    // mix.
    if (!blend) {
      const bool accumulate = object == m_pkAccumRoot && cumulative;
      NiPointer<NiBlendInterpolator> made = controller->MakeBlendInterpolator(index, true, accumulate, 0.0f, 2);
      if (!made) continue;
      controller->ReplaceInterpolator(made, index);
      blend = NiDynamicCast<NiBlendInterpolator>(controller->InterpolatorAt(index));
      // The interpolator is read back to see whether the controller accepted it; if not, the block
      // stays unbound.
      if (blend != made) continue;
    }
    controller->SetManagerControlled(true);
    block.m_spInterpCtlr = controller;
    block.m_pkBlendInterp = blend;
  }
  // Controllers were added to the model, so the target works out again which kinds of update it
  // needs.
  if (changed) {
    if (auto* target = NiDynamicCast<NiAVObject>(m_pkOwner->GetTarget())) {
      bool selective = false;
      bool rigid = false;
      target->ComputeSelectiveUpdateFlags(selective, false, rigid);
    }
  }
  // Ordered by the address of the blend interpolator, unbound blocks first.
  std::vector<size_t> order(m_kBlocks.size());
  // Sorting a list of indices lets blocks and tags be moved alike, so that each tag stays with its
  // block. Block numbers from before this call, such as those AddBlock returned, may no longer
  // hold.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return reinterpret_cast<uintptr_t>(m_kBlocks[a].m_pkBlendInterp) <
           reinterpret_cast<uintptr_t>(m_kBlocks[b].m_pkBlendInterp);
  });
  std::vector<ControlledBlock> blocks;
  std::vector<BlockTag> tags;
  blocks.reserve(order.size());
  tags.reserve(order.size());
  for (size_t i : order) {
    blocks.push_back(std::move(m_kBlocks[i]));
    tags.push_back(std::move(m_kTags[i]));
  }
  m_kBlocks = std::move(blocks);
  m_kTags = std::move(tags);
  return true;
}

// ---- streaming ----

void NiControllerSequence::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  const uint32_t version = SeqFileVersion(stream);
  // Lets FinishLoad do its work once more for this load.
  m_bLoadFinished = false;
  m_kPaletteOffsets.clear();
  m_kOldControllers.clear();
  stream.LoadFixedString(m_kName);
  // The old layout has no tagged blocks, just a text and a controller link for each entry. The
  // texts wait in the object name field until ConvertOldClip splits them.
  if (version < SeqV(10, 1, 0, 104)) {
    m_bOldLayout = true;
    stream.LoadFixedString(m_kAccumRootName);
    // LinkObject resolves links in the order they are read here: the text keys, then the
    // controllers.
    stream.ReadLinkID();
    uint32_t capacity = 0;
    stream.ReadValue(capacity);
    // Each block holds at least a name length and a link.
    if (!stream.CheckAvailable(capacity, 8)) capacity = 0;
    m_uiArrayGrowBy = 12;
    m_kBlocks.assign(capacity, ControlledBlock());
    m_kTags.assign(capacity, BlockTag());
    for (uint32_t i = 0; i < capacity && !stream.IsCorrupt(); ++i) {
      stream.LoadFixedString(m_kTags[i].m_kAVObjectName);
      stream.ReadLinkID();
    }
    return;
  }
  m_bOldLayout = false;
  uint32_t capacity = 0;
  stream.ReadValue(capacity);
  stream.ReadValue(m_uiArrayGrowBy);
  // Each block holds at least its two references and five four-byte tag fields.
  if (!stream.CheckAvailable(capacity, 28)) capacity = 0;
  m_kBlocks.assign(capacity, ControlledBlock());
  m_kTags.assign(capacity, BlockTag());
  const bool palette = version >= SeqV(10, 1, 0, 113) && version <= SeqV(20, 1, 0, 0);
  // In these versions a tag is stored as five offsets into a string palette. The palette comes
  // after the blocks, so the offsets are kept for FinishLoad.
  if (palette) m_kPaletteOffsets.assign(size_t(capacity) * 5, kSeqNoOffset);
  for (uint32_t i = 0; i < capacity && !stream.IsCorrupt(); ++i) {
    ControlledBlock& block = m_kBlocks[i];
    block.m_spInterpolator = NiReadLinkedObject<NiInterpolator>(stream);
    block.m_spInterpCtlr = NiReadLinkedObject<NiInterpController>(stream);
    // Fields without a member here are still read, to keep the ones after them in step.
    if (version < SeqV(10, 1, 0, 111)) {
      stream.ReadObjectRef();
      uint16_t ignored = 0;
      stream.ReadValue(ignored);
    }
    if (palette) {
      // This per-block reference is read only to get past it; the palette read at the end is the
      // one used.
      NiReadLinkedObject<NiStringPalette>(stream);
      // Five offsets per block in one flat array: field 3 of block 2 is entry 13.
      for (int f = 0; f < 5; ++f) stream.ReadValue(m_kPaletteOffsets[size_t(i) * 5 + size_t(f)]);
    } else {
      for (int f = 0; f < 5; ++f) stream.LoadFixedString(*SeqTagField(m_kTags[i], f));
    }
  }
  stream.ReadValue(m_fSeqWeight);
  stream.ReadLinkID();
  stream.ReadValue(m_uiCycleType);
  stream.ReadValue(m_fFrequency);
  if (version < SeqV(10, 3, 0, 1)) {
    uint32_t ignored = 0;
    stream.ReadValue(ignored);
  }
  stream.ReadValue(m_fBeginKeyTime);
  stream.ReadValue(m_fEndKeyTime);
  if (version < SeqV(10, 1, 0, 107)) {
    uint8_t ignored = 0;
    stream.ReadValue(ignored);
  }
  stream.ReadLinkID();
  stream.LoadFixedString(m_kAccumRootName);
  if (version >= SeqV(20, 3, 0, 8)) stream.ReadValue(m_uiStoredWord);
  if (palette) m_spStringPalette = NiReadLinkedObject<NiStringPalette>(stream);
}

void NiControllerSequence::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  m_spTextKeys = NiResolveLinkedObject<NiTextKeyExtraData>(stream);
  if (m_bOldLayout) {
    m_kOldControllers.assign(m_kBlocks.size(), nullptr);
    for (auto& controller : m_kOldControllers) controller = NiResolveLinkedObject<NiTimeController>(stream);
    return;
  }
  // A manager that has taken the sequence already stays its owner.
  NiControllerManager* manager = NiResolveLinkedObject<NiControllerManager>(stream);
  if (!m_pkOwner) m_pkOwner = manager;
}

void NiControllerSequence::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  if (!FinishLoad(stream)) stream.SetCorrupt();
  // An owner named by the file that did not take the sequence is none.
  if (m_pkOwner) {
    bool held = false;
    for (uint16_t i = 0; i < m_pkOwner->GetSequenceSize() && !held; ++i) held = m_pkOwner->GetSequenceAt(i) == this;
    if (!held) m_pkOwner = nullptr;
  }
}

bool NiControllerSequence::FinishLoad(NiNifStream& stream) {
  // The manager's PostLinkObject and the sequence's own both come here; the first one does the
  // work and the second finds it done.
  if (m_bLoadFinished) return true;
  m_bLoadFinished = true;
  if (!m_kPaletteOffsets.empty()) {
    std::string text;
    for (size_t i = 0; i < m_kTags.size(); ++i) {
      for (int f = 0; f < 5; ++f) {
        const uint32_t offset = m_kPaletteOffsets[i * 5 + size_t(f)];
        // An offset of all ones means that the field has no text, so it stays as it is.
        if (offset == kSeqNoOffset) continue;
        if (!m_spStringPalette || !m_spStringPalette->GetText(offset, text)) return false;
        *SeqTagField(m_kTags[i], f) = text.c_str();
      }
    }
    m_kPaletteOffsets.clear();
  }
  // The tags now hold their own texts, so the palette is no longer needed.
  m_spStringPalette = nullptr;
  if (m_bOldLayout) {
    m_bOldLayout = false;
    return ConvertOldClip(stream);
  }
  return true;
}

namespace {

// "name" or "name\nmarker\nproperty": false when a part is too long.
bool SeqSplitOldName(const char* text, std::string parts[3], int& count) {
  // "Arm" gives one part and "Arm\nPROP\nX" gives three. Text after a third line break is ignored.
  count = 0;
  const std::string all = text ? text : "";
  size_t start = 0;
  while (count < 3) {
    const size_t end = all.find('\n', start);
    parts[count] = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (parts[count].size() > NiControllerSequence::MAX_OLD_NAME_PART) return false;
    ++count;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool NiControllerSequence::ConvertOldClip(NiNifStream&) {
  // The local list keeps the old controllers alive during the conversion; afterwards this clip
  // keeps only those its blocks refer to.
  std::vector<NiPointer<NiTimeController>> controllers = std::move(m_kOldControllers);
  m_kOldControllers.clear();
  // The limits start reversed, so the first controller replaces both. Controllers running 0 to 2
  // and 1 to 5 give a clip from 0 to 5; without controllers the clip runs 0 to 0.
  float low = 3.4028235e38f;
  float high = -3.4028235e38f;
  bool any = false;
  for (const auto& c : controllers) {
    if (!c) continue;
    any = true;
    if (c->GetBeginKeyTime() < low) low = c->GetBeginKeyTime();
    if (c->GetEndKeyTime() > high) high = c->GetEndKeyTime();
  }
  m_fBeginKeyTime = any ? low : 0.0f;
  m_fEndKeyTime = any ? high : 0.0f;
  // The texts are saved before the tags that hold them are reset. The blocks are emptied too, so
  // that AddBlock fills them from slot 0.
  std::vector<NiInternedString> texts(m_kTags.size());
  for (size_t i = 0; i < m_kTags.size(); ++i) texts[i] = m_kTags[i].m_kAVObjectName;
  for (size_t i = 0; i < m_kTags.size(); ++i) {
    m_kTags[i] = BlockTag();
    m_kBlocks[i] = ControlledBlock();
  }
  bool first = true;
  for (size_t i = 0; i < controllers.size(); ++i) {
    NiTimeController* former = controllers[i];
    if (!former) continue;
    // The first controller sets the cycle type and frequency of the whole clip, and the
    // interpolator controllers are then set to the same values. Anything but CLAMP becomes LOOP.
    if (first) {
      first = false;
      const uint32_t cycle = former->GetCycleType();
      m_uiCycleType = cycle == CLAMP ? CLAMP : LOOP;
      m_fFrequency = former->GetFrequency();
    }
    auto* controller = NiDynamicCast<NiInterpController>(former);
    if (!controller) continue;
    controller->SetCycleType(NiTimeController::CycleType(m_uiCycleType));
    controller->SetPlayBackwards(false);
    controller->SetFrequency(m_fFrequency);
    std::string parts[3];
    int count = 0;
    if (!SeqSplitOldName(texts[i].c_str(), parts, count)) return false;
    // A controller with several interpolators gives one block for each, so there can be more
    // blocks than links in the file; AddBlock then grows the arrays by the step of 12 set in
    // LoadBinary.
    for (uint16_t k = 0; k < controller->InterpolatorCount(); ++k) {
      NiInterpolator* interpolator = controller->InterpolatorAt(k);
      if (!interpolator) continue;
      BlockTag tag;
      tag.m_kAVObjectName = parts[0].c_str();
      // The third part names a property class only behind the "PROP" marker; otherwise the block
      // is meant for the object itself.
      if (count == 3 && parts[1] == "PROP") tag.m_kPropertyType = parts[2].c_str();
      tag.m_kCtlrType = controller->GetClassInfo()->GetName();
      const char* id = controller->ControllerTag();
      if (id && *id) tag.m_kCtlrID = id;
      const char* interpTag = controller->InterpolatorTag(k);
      if (interpTag && *interpTag) tag.m_kInterpolatorID = interpTag;
      const int32_t slot = AddBlock(interpolator, tag);
      if (slot < 0) break;
      m_kBlocks[size_t(slot)].m_spInterpCtlr = controller;
    }
  }
  return true;
}

bool NiControllerSequence::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  stream.RegisterFixedString(m_kAccumRootName);
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    if (m_kBlocks[i].m_spInterpolator) m_kBlocks[i].m_spInterpolator->RegisterStreamables(stream);
    if (m_kBlocks[i].m_spInterpCtlr) m_kBlocks[i].m_spInterpCtlr->RegisterStreamables(stream);
    for (int f = 0; f < 5; ++f) stream.RegisterFixedString(*SeqTagField(m_kTags[i], f));
  }
  if (m_spTextKeys) m_spTextKeys->RegisterStreamables(stream);
  return true;
}

void NiControllerSequence::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
  stream.WriteValue(uint32_t(m_kBlocks.size()));
  stream.WriteValue(m_uiArrayGrowBy);
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    stream.SaveLinkID(m_kBlocks[i].m_spInterpolator);
    stream.SaveLinkID(m_kBlocks[i].m_spInterpCtlr);
    for (int f = 0; f < 5; ++f) stream.SaveFixedString(*SeqTagField(m_kTags[i], f));
  }
  stream.WriteValue(m_fSeqWeight);
  stream.SaveLinkID(m_spTextKeys);
  stream.WriteValue(m_uiCycleType);
  stream.WriteValue(m_fFrequency);
  stream.WriteValue(m_fBeginKeyTime);
  stream.WriteValue(m_fEndKeyTime);
  stream.SaveLinkID(m_pkOwner);
  stream.SaveFixedString(m_kAccumRootName);
  stream.WriteValue(m_uiStoredWord);
}

namespace {

// Two nulls are equal and a null never equals an object; otherwise the objects compare their
// contents.
bool SeqSameObject(NiObject* a, NiObject* b) {
  if (!a || !b) return !a && !b;
  return a->IsEqual(b);
}

}  // namespace

bool NiControllerSequence::IsEqual(NiObject* other) {
  if (!other || other->GetClassInfo() != GetClassInfo() || !NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiControllerSequence*>(other);
  if (m_kName != o->m_kName || m_kBlocks.size() != o->m_kBlocks.size() || m_uiArrayGrowBy != o->m_uiArrayGrowBy) {
    return false;
  }
  // Blocks are compared position by position, so the same blocks in another order make the clips
  // unequal.
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    if (!SeqSameObject(m_kBlocks[i].m_spInterpolator, o->m_kBlocks[i].m_spInterpolator)) return false;
    if (!SeqSameObject(m_kBlocks[i].m_spInterpCtlr, o->m_kBlocks[i].m_spInterpCtlr)) return false;
    for (int f = 0; f < 5; ++f) {
      if (*SeqTagField(m_kTags[i], f) != *SeqTagField(o->m_kTags[i], f)) return false;
    }
  }
  return m_fSeqWeight == o->m_fSeqWeight && SeqSameObject(m_spTextKeys, o->m_spTextKeys) &&
         m_uiCycleType == o->m_uiCycleType && m_fFrequency == o->m_fFrequency &&
         m_fBeginKeyTime == o->m_fBeginKeyTime && m_fEndKeyTime == o->m_fEndKeyTime &&
         (m_pkOwner != nullptr) == (o->m_pkOwner != nullptr) && m_kAccumRootName == o->m_kAccumRootName &&
         m_uiStoredWord == o->m_uiStoredWord;
}

void NiControllerSequence::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiControllerSequence"));
  strings->Add(NiGetViewerTextString("m_kName", m_kName.c_str() ? m_kName.c_str() : ""));
  strings->Add(NiGetViewerUIntString("m_uiArraySize", GetArraySize()));
  strings->Add(NiGetViewerValueString("m_fSeqWeight", m_fSeqWeight));
  strings->Add(NiGetViewerUIntString("m_eCycleType", m_uiCycleType));
  strings->Add(NiGetViewerValueString("m_fFrequency", m_fFrequency));
  strings->Add(NiGetViewerValueString("m_fBeginKeyTime", m_fBeginKeyTime));
  strings->Add(NiGetViewerValueString("m_fEndKeyTime", m_fEndKeyTime));
  strings->Add(NiGetViewerUIntString("m_eState", m_eState));
  strings->Add(NiGetViewerTextString("m_kAccumRootName", m_kAccumRootName.c_str() ? m_kAccumRootName.c_str() : ""));
}

// ---- cloning ----

NiObject* NiControllerSequence::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiControllerSequence;
  CopyMembers(clone, process);
  return clone;
}

// State, clock and observers are not copied, so the clone does not carry on the playback.
void NiControllerSequence::CopyMembers(NiControllerSequence* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_kName = m_kName;
  dest->m_uiArrayGrowBy = m_uiArrayGrowBy;
  dest->m_kTags = m_kTags;
  dest->m_kBlocks.assign(m_kBlocks.size(), ControlledBlock());
  dest->m_fSeqWeight = m_fSeqWeight;
  // The text keys are shared with the clone, so a change to them shows in both clips.
  dest->m_spTextKeys = m_spTextKeys;
  dest->m_uiCycleType = m_uiCycleType;
  dest->m_fFrequency = m_fFrequency;
  dest->m_fBeginKeyTime = m_fBeginKeyTime;
  dest->m_fEndKeyTime = m_fEndKeyTime;
  dest->m_kAccumRootName = m_kAccumRootName;
  dest->m_uiStoredWord = m_uiStoredWord;
  for (size_t i = 0; i < m_kBlocks.size(); ++i) {
    const ControlledBlock& from = m_kBlocks[i];
    ControlledBlock& to = dest->m_kBlocks[i];
    if (from.m_spInterpolator) to.m_spInterpolator = NiDynamicCast<NiInterpolator>(from.m_spInterpolator->FindOrCreateClone(process));
    // A clip with an owner leaves its controllers to ProcessClone and Bind, which can reach those
    // of the cloned model. One without an owner clones its controllers along with itself.
    if (m_pkOwner) {
      to.m_ucBlendIdx = from.m_ucBlendIdx;
    } else if (from.m_spInterpCtlr) {
      to.m_spInterpCtlr = NiDynamicCast<NiInterpController>(from.m_spInterpCtlr->FindOrCreateClone(process));
    }
  }
}

void NiControllerSequence::ProcessClone(NiCloningProcess& process) {
  if (process.IsProcessed(this)) return;
  NiObject::ProcessClone(process);
  auto* clone = NiDynamicCast<NiControllerSequence>(process.GetClone(this));
  if (!clone || clone == this) return;
  // Gives the clone of an object, or the object itself if it was not cloned, so references to
  // things outside the cloned part stay as they are.
  auto mapped = [&process](NiObject* object) -> NiObject* {
    NiObject* c = object ? process.GetClone(object) : nullptr;
    return c ? c : object;
  };
  const bool ownerCloned = m_pkOwner && process.GetClone(m_pkOwner);
  for (size_t i = 0; i < m_kBlocks.size() && i < clone->m_kBlocks.size(); ++i) {
    const ControlledBlock& from = m_kBlocks[i];
    ControlledBlock& to = clone->m_kBlocks[i];
    if (m_pkOwner) {
      // Bindings follow the model only when the manager was cloned with it; a clip cloned
      // alone binds again wherever it is added.
      if (ownerCloned) {
        to.m_spInterpCtlr = NiDynamicCast<NiInterpController>(mapped(from.m_spInterpCtlr));
        to.m_pkBlendInterp = NiDynamicCast<NiBlendInterpolator>(mapped(from.m_pkBlendInterp));
      }
      if (m_eState != Stopped) {
        to.m_spInterpolator = NiDynamicCast<NiInterpolator>(mapped(from.m_spInterpolator));
      } else if (from.m_spInterpolator && !process.IsProcessed(from.m_spInterpolator)) {
        from.m_spInterpolator->ProcessClone(process);
      }
    } else {
      if (from.m_spInterpolator && !process.IsProcessed(from.m_spInterpolator)) from.m_spInterpolator->ProcessClone(process);
      if (from.m_spInterpCtlr && !process.IsProcessed(from.m_spInterpCtlr)) from.m_spInterpCtlr->ProcessClone(process);
    }
  }
  // The owner is the manager that took the clone, never the source's own.
  if (m_pkOwner && !clone->m_pkOwner) {
    clone->m_pkOwner = NiDynamicCast<NiControllerManager>(process.GetClone(m_pkOwner));
  }
  clone->m_pkPartnerSequence = NiDynamicCast<NiControllerSequence>(mapped(m_pkPartnerSequence));
  clone->m_pkAccumRoot = NiDynamicCast<NiAVObject>(mapped(m_pkAccumRoot));
}

// An index past the end and an object of another class both give null, so the caller cannot tell
// the two apart.
NiControllerSequencePtr GetStreamSequence(NiNifStream& stream, uint32_t index) {
  if (index >= stream.GetObjectCount()) return nullptr;
  return NiDynamicCast<NiControllerSequence>(stream.GetObjectAt(index));
}
