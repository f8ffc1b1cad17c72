/*
 * Turns application time into controller time and keeps controllers linked in the chain of the
 * object they animate. A typical update asks SkipsUpdate, which calls ComputeScaledTime and
 * remembers the result so that an unchanged time costs nothing. m_fLastTime ties the playback
 * methods together: Start and Stop unset it, and the next ComputeScaledTime then restarts the
 * accumulated time. The chain owns its links through m_spNext, while m_pkTarget is a plain pointer
 * back to the object. Loading fills the fields first, then resolves links, and checks the target
 * last.
 */
#include "scenegraph/core/object/NiTimeController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <windows.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiTimeController, NiObject);

namespace {

// One hook for all controllers; null until installed, and SetTarget then goes without it.
void (*g_vertexTargetHook)(NiObjectNET*) = nullptr;

}  // namespace

void NiTimeController::SetVertexTargetHook(void (*hook)(NiObjectNET* target)) { g_vertexTargetHook = hook; }

// Unsetting m_fLastTime makes the next ComputeScaledTime begin a new run. The start time is
// recorded for APP_INIT alone.
void NiTimeController::Start(float time) {
  m_uFlags |= ACTIVE_MASK;
  m_fLastTime = TIME_UNSET_HIGH;
  if (GetAnimType() == APP_INIT) m_fStartTime = time;
}

void NiTimeController::Stop() {
  m_uFlags = uint16_t(m_uFlags & ~ACTIVE_MASK);
  m_fLastTime = TIME_UNSET_HIGH;
  if (GetAnimType() == APP_INIT) m_fStartTime = TIME_UNSET_HIGH;
}

void NiTimeController::Update(float) {}

// Moves the controller from the old target's chain to the new one's; null only detaches it. The
// old chain is left before m_pkTarget changes, because the removal goes through the old target.
void NiTimeController::SetTarget(NiObjectNET* target) {
  if (target == m_pkTarget) return;
  // Keeps this controller alive while it leaves the old chain.
  NiPointer<NiTimeController> hold(this);
  if (m_pkTarget && m_pkTarget->GetControllers()) m_pkTarget->RemoveController(this);
  m_pkTarget = target;
  if (target) {
    bool inChain = false;
    for (NiTimeController* c = target->GetControllers(); c; c = c->GetNext()) {
      if (c == this) {
        inChain = true;
        break;
      }
    }
    // A controller already in the chain keeps its place; linking it twice would spoil the chain.
    if (!inChain) target->PrependController(this);
    if (IsVertexController() && g_vertexTargetHook) g_vertexTargetHook(target);
  }
}

// Advances the stored clock as well as returning a time, so each call matters. Adding frequency
// times step, rather than multiplying the whole time, lets a frequency change affect only later
// steps: at frequency 2, a move from 10 to 10.5 adds 1.
float NiTimeController::ComputeScaledTime(float time) {
  if (m_fStartTime == TIME_UNSET_HIGH) m_fStartTime = time;
  float step;
  if (m_fLastTime == TIME_UNSET_HIGH) {
    m_fAccumulatedTime = 0.0f;
    // The first step of a run is 0 for APP_INIT, which counts from its first update, and the whole
    // application time for APP_TIME.
    step = GetAnimType() == APP_INIT ? 0.0f : time;
  } else {
    step = time - m_fLastTime;
  }
  m_fAccumulatedTime = m_fFrequency * step + m_fAccumulatedTime;
  m_fLastTime = time;
  float s = m_fAccumulatedTime + m_fPhase;
  const float lo = m_fLoKeyTime;
  const float hi = m_fHiKeyTime;
  // Wrapping needs both key times; their unset values are the extremes of float and give no usable
  // span.
  if (hi != TIME_UNSET_HIGH && lo != TIME_UNSET_LOW) {
    const float span = hi - lo;
    switch (GetCycleType()) {
      case LOOP:
        if (span == 0.0f) {
          s = lo;
        } else {
          // fmod keeps the sign of its first operand, so times before lo need one more span. With
          // keys 2 to 5, 9 gives 2 + 1 = 3, while 1 gives 2 - 1 = 1 and then 4.
          s = lo + std::fmod(s - lo, span);
          if (s < lo) s += span;
        }
        break;
      case REVERSE:
        if (span == 0.0f) {
          s = lo;
        } else {
          // One period runs forward and back, hence twice the span. With keys 0 to 3, 4 folds to 6
          // - 4 = 2, and -1 becomes 5 and then 1.
          const float twice = 2.0f * span;
          float v = std::fmod(s, twice);
          if (v < 0.0f) v += twice;
          s = lo + (v > span ? twice - v : v);
        }
        break;
      default:
        break;
    }
  }
  // This is all the work for CLAMP; for the other cycles it catches rounding past the ends.
  if (s > hi) {
    s = hi;
  } else if (s < lo) {
    s = lo;
  }
  // Mirrors the time within the key range: with keys 2 to 5, 3 becomes 4.
  if (GetPlayBackwards()) s = hi - (s - lo);
  return s;
}

// An inactive controller returns before the forced bit is cleared, so a forced update waits until
// it is active.
bool NiTimeController::SkipsUpdate(float time) {
  if (!GetActive()) return true;
  const bool forced = (m_uFlags & FORCEUPDATE_MASK) != 0;
  // Must come before ComputeScaledTime, which overwrites m_fLastTime.
  if (time == m_fLastTime && !forced) return true;
  if (m_uFlags & COMPUTESCALEDTIME_MASK) {
    const float scaled = ComputeScaledTime(time);
    // Catches a clamped controller resting at its end: with an end key of 5, times 6 and 7 both
    // scale to 5 and the second is skipped.
    if (scaled == m_fLastScaledTime && !forced) return true;
    m_fLastScaledTime = scaled;
  }
  m_uFlags = uint16_t(m_uFlags & ~FORCEUPDATE_MASK);
  return false;
}

// ---- streaming ----------------------------------------------------------------------------

void NiTimeController::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  // The next controller's link comes first and the target's last; LinkObject resolves them in that
  // order.
  stream.ReadLinkID();
  stream.ReadValue(m_uFlags);
  stream.ReadValue(m_fFrequency);
  stream.ReadValue(m_fPhase);
  stream.ReadValue(m_fLoKeyTime);
  stream.ReadValue(m_fHiKeyTime);
  stream.ReadLinkID();
  if (stream.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 109)) {
    m_uFlags = uint16_t(m_uFlags & ~FILE_FLAG_5);
  }
  // Scaled time is switched on and a saved forced update dropped, whatever the file holds: 0x0088
  // becomes 0x0048.
  m_uFlags = uint16_t((m_uFlags | COMPUTESCALEDTIME_MASK) & ~FORCEUPDATE_MASK);
}

NiTimeController::~NiTimeController() {
  // A long chain goes link by link here, never one nested destructor per controller.
  NiPointer<NiTimeController> next = std::move(m_spNext);
  // A count of 1 means only this local pointer holds the controller. Its own link is moved out
  // first, so its destructor finds no chain to follow. The loop stops at a controller held
  // elsewhere, which keeps its tail.
  while (next && next->GetRefCount() == 1) {
    NiPointer<NiTimeController> after = std::move(next->m_spNext);
    next = std::move(after);
  }
}

void NiTimeController::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  NiObject* next = stream.ResolveNextLink();
  NiTimeController* controller = NiDynamicCast<NiTimeController>(next);
  if (next && !controller) stream.SetCorrupt();
  // A chain that leads back here would never end; one past the length limit is refused too.
  uint32_t length = 1;
  for (NiTimeController* c = controller; c; c = c->GetNext()) {
    if (c == this || ++length > MAX_LOADED_CHAIN) {
      stream.SetCorrupt();
      controller = nullptr;
      break;
    }
  }
  // The claim comes after the loop check, so a refused link claims nothing.
  m_spNext = ClaimChainLink(stream, controller);
  NiObject* target = stream.ResolveNextLink();
  // Provisional: the target's chain may not be linked yet, so PostLinkObject decides whether it
  // stays.
  m_pkTarget = NiDynamicCast<NiObjectNET>(target);
  if (target && !m_pkTarget) stream.SetCorrupt();
}

// Returns the controller on its first claim. A repeated claim only loses the link and does not
// mark the stream corrupt.
NiTimeController* NiTimeController::ClaimChainLink(NiNifStream& stream, NiTimeController* controller) {
  if (!controller || stream.ClaimSingleLink(controller)) return controller;
  char line[160];
  std::snprintf(line, sizeof line, "NiTimeController: %s linked into a second chain, link dropped\n",
                controller->GetClassInfo()->GetName());
  OutputDebugStringA(line);
  return nullptr;
}

void NiTimeController::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  if (!m_pkTarget) return;
  for (NiTimeController* c = m_pkTarget->GetControllers(); c; c = c->GetNext()) {
    if (c == this) return;
  }
  // Nothing keeps such a target alive for this controller.
  m_pkTarget = nullptr;
}

// A false from the base ends the walk here; otherwise the rest of the chain registers itself link
// by link.
bool NiTimeController::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spNext) m_spNext->RegisterStreamables(stream);
  return true;
}

// Fields go out in the order LoadBinary reads them.
void NiTimeController::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  // Controllers that are not streamable are stepped over: in A, B, C with B not streamable, A is
  // saved with a link to C.
  NiTimeController* next = m_spNext;
  while (next && !next->IsStreamable()) next = next->GetNext();
  stream.SaveLinkID(next);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(m_fFrequency);
  stream.WriteValue(m_fPhase);
  stream.WriteValue(m_fLoKeyTime);
  stream.WriteValue(m_fHiKeyTime);
  stream.SaveLinkID(m_pkTarget);
}

// Compares settings, not playback state or the rest of the chain. Targets need only be both
// present or both absent. The cast relies on the base check having refused other types.
bool NiTimeController::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  NiTimeController* o = static_cast<NiTimeController*>(other);
  return m_uFlags == o->m_uFlags && m_fFrequency == o->m_fFrequency && m_fPhase == o->m_fPhase &&
         m_fLoKeyTime == o->m_fLoKeyTime && m_fHiKeyTime == o->m_fHiKeyTime &&
         (m_pkTarget == nullptr) == (o->m_pkTarget == nullptr);
}

// ---- cloning and debug texts ----------------------------------------------------------------

void NiTimeController::CopyMembers(NiTimeController* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
  dest->m_fFrequency = m_fFrequency;
  dest->m_fPhase = m_fPhase;
  dest->m_fLoKeyTime = m_fLoKeyTime;
  dest->m_fHiKeyTime = m_fHiKeyTime;
  // Playback times are copied so the clone carries on from the same point. m_fLastScaledTime keeps
  // its unset value in the clone.
  dest->m_fStartTime = m_fStartTime;
  dest->m_fLastTime = m_fLastTime;
  dest->m_fAccumulatedTime = m_fAccumulatedTime;
  dest->m_pkTarget = nullptr;
  if (m_pkTarget) {
    NiObject* clone = process.GetClone(m_pkTarget);
    // The exact class match is what makes the static_cast valid; without a matching clone the
    // target stays null.
    if (clone && clone->GetClassInfo() == m_pkTarget->GetClassInfo()) dest->m_pkTarget = static_cast<NiObjectNET*>(clone);
  }
  // Each link clones the next, so the whole chain is copied by recursion.
  if (m_spNext) dest->m_spNext = NiDynamicCast<NiTimeController>(m_spNext->CreateClone(process));
}

void NiTimeController::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  if (m_spNext) m_spNext->ProcessClone(process);
}

void NiTimeController::GetViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTimeController"));
  strings->Add(NiGetViewerValueString("m_fFrequency", m_fFrequency));
  strings->Add(NiGetViewerValueString("m_fPhase", m_fPhase));
  strings->Add(NiGetViewerValueString("m_fLoKeyTime", m_fLoKeyTime));
  strings->Add(NiGetViewerValueString("m_fHiKeyTime", m_fHiKeyTime));
  strings->Add(NiGetViewerValueString("m_fStartTime", m_fStartTime));
  strings->Add(NiGetViewerValueString("m_fLastTime", m_fLastTime));
  strings->Add(NiGetViewerPointerString("m_pkTarget", m_pkTarget));
  strings->Add(NiGetViewerTextString("anim type", GetAnimType() == APP_INIT ? "APP_INIT" : "APP_TIME"));
  // The cycle field has two bits, so a flag word can hold 3, which no CycleType names.
  const char* cycle = "UNKNOWN!!!";
  switch (GetCycleType()) {
    case LOOP: cycle = "LOOP"; break;
    case REVERSE: cycle = "REVERSE"; break;
    case CLAMP: cycle = "CLAMP"; break;
    default: break;
  }
  // The cycle text lives in a buffer of label + 11 bytes: "UNKNOWN!!!" is cut to fit.
  static const char kLabel[] = "cycle type = ";
  const size_t size = std::strlen("cycle type") + 11;
  if (char* text = static_cast<char*>(NiMemAlloc(size))) {
    const size_t head = sizeof kLabel - 1;
    // With 21 bytes and a 13-character label, 7 characters remain: "REVERSE" just fits and
    // "UNKNOWN!!!" becomes "UNKNOWN".
    const size_t tail = std::min(std::strlen(cycle), size - 1 - head);
    std::memcpy(text, kLabel, head);
    std::memcpy(text + head, cycle, tail);
    text[head + tail] = 0;
    strings->Add(text);
  }
  strings->Add(NiGetViewerBoolString("Active", GetActive()));
  strings->Add(NiGetViewerBoolString("Play Backwards", GetPlayBackwards()));
}
