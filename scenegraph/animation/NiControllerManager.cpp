/*
 * Holds a model's animation clips in numbered slots, finds them by name, and takes them through
 * updates, streaming and cloning. Place is the one way into the slot array, the count and the name
 * index, reached from AddSequence at run time and from LinkObject on load; RemoveSequence undoes
 * all three together. Loading must run in the order LoadBinary, LinkObject, PostLinkObject,
 * because clips can be bound only once links are resolved. Cloning also has two passes:
 * CopyMembers adds unbound copies and ProcessClone binds them. Transitions between clips are
 * carried out by the sequences themselves.
 */
#include "scenegraph/animation/NiControllerManager.h"

#include <cstring>
#include <windows.h>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"

NiImplementRTTI(NiControllerManager, NiTimeController);
NiImplementCreate(NiControllerManager)

namespace {

// GetSlotOfName replaces a null name in the same way, so storing and looking up agree on the key
// of an unnamed sequence.
const char* MgrIndexName(const NiInternedString& name) { return name.c_str() ? name.c_str() : ""; }

}  // namespace

NiControllerManager::NiControllerManager(NiAVObject* target, bool cumulative) : m_bCumulative(cumulative) {
  // The qualified call is needed: this class overrides SetTarget with an empty body, so a plain
  // call would leave the manager without a target.
  NiTimeController::SetTarget(target);
  m_spObjectPalette = new NiDefaultAVObjectPalette(target);
}

NiControllerManager::~NiControllerManager() {
  for (NiControllerSequencePtr& sequence : m_kSequences) {
    // A sequence can outlive the manager when another smart pointer holds it, and must not go on
    // naming a destroyed owner.
    if (sequence && sequence->GetOwner() == this) sequence->SetOwner(nullptr);
  }
}

// Fills the first hole before it appends: with slots {A, null, B} a new sequence goes to slot 1,
// with {A, B} to slot 2. Callers check the limit, the owner and duplicates beforehand.
void NiControllerManager::Place(NiControllerSequence* sequence) {
  size_t slot = m_kSequences.size();
  for (size_t i = 0; i < m_kSequences.size(); ++i) {
    if (!m_kSequences[i]) {
      slot = i;
      break;
    }
  }
  if (slot == m_kSequences.size()) m_kSequences.emplace_back();
  m_kSequences[slot] = sequence;
  ++m_usSequenceCount;
  m_kIndexMap.SetAt(MgrIndexName(sequence->GetName()), uint16_t(slot));
}

bool NiControllerManager::AddSequence(NiControllerSequence* sequence, const NiInternedString& name, bool bind) {
  if (!sequence || sequence->GetOwner()) return false;
  // Slots are counted in 16 bits.
  if (m_usSequenceCount >= INVALID_SLOT) return false;
  // Bind reads the palette, the cumulative flag and the target through the owner, so the owner is
  // set first; without it Bind would return with nothing bound.
  sequence->SetOwner(this);
  if (!sequence->GetAccumRootName().Exists() || sequence->GetAccumRootName().GetLength() == 0) {
    if (m_pkTarget) sequence->SetAccumRootName(m_pkTarget->GetName());
  }
  if (bind && !sequence->Bind(NiDynamicCast<NiAVObject>(m_pkTarget))) {
    sequence->SetOwner(nullptr);
    return false;
  }
  // Renaming has to come before Place, which takes the index key from the sequence's current name.
  // Without a new name the sequence keeps its own.
  if (name.Exists() && name.GetLength()) sequence->SetName(name);
  Place(sequence);
  OnSequencesChanged();
  return true;
}

// Leaves a hole instead of closing the gap, so the slot numbers in the name index stay valid.
// Removing B from {A, B, C} gives {A, null, C}, with a size of 3 and a count of 2.
NiControllerSequencePtr NiControllerManager::RemoveSequence(NiControllerSequence* sequence) {
  if (!sequence) return nullptr;
  for (size_t slot = 0; slot < m_kSequences.size(); ++slot) {
    if (m_kSequences[slot] != sequence) continue;
    // Keeps the sequence alive once its slot is cleared, for the calls below and for the caller.
    NiControllerSequencePtr removed = m_kSequences[slot];
    m_kSequences[slot] = nullptr;
    --m_usSequenceCount;
    if (slot + 1 == m_kSequences.size()) m_kSequences.pop_back();
    // The index entry that points at this slot.
    for (NiTMapIterator pos = m_kIndexMap.GetFirstPos(); pos;) {
      const char* key = nullptr;
      uint16_t value = 0;
      m_kIndexMap.GetNext(pos, key, value);
      // Searching by slot rather than by name still finds the entry if the sequence was renamed
      // after Place.
      if (value == slot) {
        m_kIndexMap.RemoveAt(key);
        break;
      }
    }
    // Bind passes over blocks that still have a blend interpolator, so the bindings are cleared to
    // let the sequence bind afresh under another manager.
    removed->ReleaseBindings();
    removed->SetOwner(nullptr);
    OnSequencesChanged();
    return removed;
  }
  return nullptr;
}

uint16_t NiControllerManager::GetSlotOfName(const char* name) const {
  uint16_t slot = INVALID_SLOT;
  if (!m_kIndexMap.GetAt(name ? name : "", slot)) return INVALID_SLOT;
  return slot;
}

NiControllerSequence* NiControllerManager::GetSequenceByName(const char* name) const {
  // An unknown name gives slot 65535. The limit on the count keeps the array at 65535 entries or
  // fewer, so that slot lies outside it and the result is null.
  return GetSequenceAt(GetSlotOfName(name));
}

bool NiControllerManager::FadeBetween(NiControllerSequence* source, NiControllerSequence* destination, float duration,
                                      int8_t priority, bool startOver, float destWeight,
                                      NiControllerSequence* destTimeSync) {
  if (!source || !destination || source == destination) return false;
  if (source->GetState() == NiControllerSequence::Stopped || destination->GetState() != NiControllerSequence::Stopped) {
    return false;
  }
  // Both clips get the same duration, so their factors add up to one when they are updated
  // together: a quarter of the way through, the source stands at 0.75 and the destination at 0.25,
  // each times its own sequence weight.
  source->Deactivate(duration, true);
  return destination->Activate(priority, startOver, destWeight, duration, destTimeSync, true);
}

bool NiControllerManager::BlendFromPose(NiControllerSequence* source, NiControllerSequence* destination,
                                        float duration, const char* destStartKey, int8_t priority, float sourceWeight,
                                        float destWeight, NiControllerSequence* destTimeSync) {
  if (!source) return false;
  // Unlike in FadeBetween, the source is held at its last pose during the blend and the
  // destination at its start key.
  return source->StartBlend(destination, duration, destStartKey, priority, sourceWeight, destWeight, destTimeSync);
}

bool NiControllerManager::Morph(NiControllerSequence* source, NiControllerSequence* destination, float duration,
                                int8_t priority, float sourceWeight, float destWeight) {
  if (!source) return false;
  // Fails unless both clips carry the same morph keys, since these tie the two clocks together.
  return source->StartMorph(destination, duration, priority, sourceWeight, destWeight);
}

void NiControllerManager::Update(float time) {
  if (!GetActive()) return;
  // By index: a sequence's update may not change the array, but stay safe if it does.
  for (size_t slot = 0; slot < m_kSequences.size(); ++slot) {
    // The smart pointer keeps the sequence alive through its own update, even if its slot is
    // emptied meanwhile.
    NiControllerSequencePtr sequence = m_kSequences[slot];
    if (sequence) sequence->Update(time, true);
  }
}

bool NiControllerManager::HasValidTarget() const { return NiDynamicCast<NiAVObject>(m_pkTarget) != nullptr; }

// ---- streaming ----

void NiControllerManager::LoadBinary(NiNifStream& stream) {
  // The calls in this method follow the field order of the file; SaveBinary writes the same order.
  NiTimeController::LoadBinary(stream);
  stream.ReadBool(m_bCumulative);
  m_uiLinkedSequences = stream.ReadLinkCount();
  if (stream.GetFileVersion() >= NiNifVersion(10, 1, 0, 104)) {
    m_spObjectPalette = NiReadLinkedObject<NiDefaultAVObjectPalette>(stream);
  }
}

// Does for a loaded file what AddSequence does at run time, but leaves binding to PostLinkObject.
void NiControllerManager::LinkObject(NiNifStream& stream) {
  NiTimeController::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  for (uint32_t i = 0; i < count; ++i) {
    NiObject* object = stream.ResolveNextLink();
    // A null link is skipped.
    if (!object) continue;
    auto* sequence = NiDynamicCast<NiControllerSequence>(object);
    if (!sequence) {
      stream.SetCorrupt();
      continue;
    }
    // A sequence whose own link named this manager first is taken as well.
    if (sequence->GetOwner() && sequence->GetOwner() != this) continue;
    bool held = false;
    // A sequence linked twice takes one slot; a second Place would count it again.
    for (const auto& s : m_kSequences) held = held || s == sequence;
    if (held) continue;
    if (m_usSequenceCount >= INVALID_SLOT) {
      stream.SetCorrupt();
      break;
    }
    sequence->SetOwner(this);
    if ((!sequence->GetAccumRootName().Exists() || sequence->GetAccumRootName().GetLength() == 0) && m_pkTarget) {
      sequence->SetAccumRootName(m_pkTarget->GetName());
    }
    Place(sequence);
  }
}

void NiControllerManager::PostLinkObject(NiNifStream& stream) {
  NiTimeController::PostLinkObject(stream);
  auto* target = NiDynamicCast<NiAVObject>(m_pkTarget);
  // Older files carry no palette: one is made over the target.
  if (!m_spObjectPalette && target) m_spObjectPalette = new NiDefaultAVObjectPalette(target);
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    if (!sequence) continue;
    // FinishLoad must precede Bind, because it fills in the tags by which Bind looks up objects.
    // It does its work once per load, so it does not matter whether the manager or the sequence
    // gets there first.
    if (!sequence->FinishLoad(stream)) {
      stream.SetCorrupt();
      return;
    }
    sequence->Bind(target);
  }
  // Comes after the binding loop, since Bind can assign controllers to blocks and relink chains.
  DropLinksBackToManager();
}

void NiControllerManager::DropLinksBackToManager() {
  // A sequence's controller whose chain leads back here would keep this manager, its sequences
  // and that controller alive for ever: the link to the manager is dropped.
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    if (!sequence) continue;
    for (uint32_t i = 0; i < sequence->GetArraySize(); ++i) {
      NiTimeController* c = sequence->GetBlock(i)->m_spInterpCtlr;
      // The step limit ends the walk on a chain that loops without passing through this manager.
      for (uint32_t n = 0; c && n < MAX_LOADED_CHAIN; ++n, c = c->GetNext()) {
        if (c->GetNext() != this) continue;
        c->SetNext(nullptr);
        OutputDebugStringA("NiControllerManager: a sequence's controller chain leads back to its manager, link dropped\n");
        break;
      }
    }
  }
}

bool NiControllerManager::RegisterStreamables(NiNifStream& stream) {
  if (!NiTimeController::RegisterStreamables(stream)) return false;
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    if (sequence) sequence->RegisterStreamables(stream);
  }
  if (m_spObjectPalette) m_spObjectPalette->RegisterStreamables(stream);
  return true;
}

void NiControllerManager::SaveBinary(NiNifStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.WriteBool(m_bCumulative);
  // Held sequences are counted, not slots, to match the links written below. {A, null, B} is saved
  // as two links and loads into slots 0 and 1.
  stream.WriteValue(uint32_t(m_usSequenceCount));
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    if (sequence) stream.SaveLinkID(sequence);
  }
  stream.SaveLinkID(m_spObjectPalette);
}

bool NiControllerManager::IsEqual(NiObject* other) {
  if (!other || other->GetClassInfo() != GetClassInfo() || !NiTimeController::IsEqual(other)) return false;
  auto* o = static_cast<NiControllerManager*>(other);
  // Layout is part of equality: the same clips in different slots compare unequal. With equal
  // entry counts, finding each of our names over there is enough to match the two indexes.
  if (m_kSequences.size() != o->m_kSequences.size() || m_kIndexMap.GetCount() != o->m_kIndexMap.GetCount()) return false;
  for (NiTMapIterator pos = m_kIndexMap.GetFirstPos(); pos;) {
    const char* key = nullptr;
    uint16_t slot = 0;
    m_kIndexMap.GetNext(pos, key, slot);
    uint16_t theirs = 0;
    if (!o->m_kIndexMap.GetAt(key, theirs) || theirs != slot) return false;
  }
  for (size_t i = 0; i < m_kSequences.size(); ++i) {
    NiControllerSequence* a = m_kSequences[i];
    NiControllerSequence* b = o->m_kSequences[i];
    if (!a || !b) {
      if (a || b) return false;
      continue;
    }
    if (!a->IsEqual(b)) return false;
  }
  return true;
}

void NiControllerManager::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiControllerManager"));
  strings->Add(NiGetViewerBoolString("m_bCumulative", m_bCumulative));
  strings->Add(NiGetViewerUShortString("m_uiSequenceCount", m_usSequenceCount));
}

// ---- cloning ----

NiObject* NiControllerManager::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiControllerManager;
  CopyMembers(clone, process);
  return clone;
}

void NiControllerManager::CopyMembers(NiControllerManager* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
  dest->m_bCumulative = m_bCumulative;
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    if (!sequence) continue;
    auto* copy = NiDynamicCast<NiControllerSequence>(sequence->CreateClone(process));
    // Added unbound, because the cloned model is not complete in this pass. Holes are not copied,
    // so slot numbers can shift: {A, null, B} becomes {A, B}.
    if (copy) dest->AddSequence(copy, NiInternedString(), false);
  }
  if (m_spObjectPalette) {
    dest->m_spObjectPalette = NiDynamicCast<NiDefaultAVObjectPalette>(m_spObjectPalette->CreateClone(process));
  }
}

void NiControllerManager::ProcessClone(NiCloningProcess& process) {
  if (process.IsProcessed(this)) return;
  NiTimeController::ProcessClone(process);
  auto* clone = NiDynamicCast<NiControllerManager>(process.GetClone(this));
  // The palette first: the clones bind through it.
  if (m_spObjectPalette) m_spObjectPalette->ProcessClone(process);
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    if (!sequence) continue;
    sequence->ProcessClone(process);
    auto* copy = NiDynamicCast<NiControllerSequence>(process.GetClone(sequence));
    // The sequence's ProcessClone has already mapped its bindings to the clones; Bind then looks
    // for the blocks still unbound. The owner test leaves out copies that the cloned manager did
    // not take.
    if (copy && clone && copy->GetOwner() == clone) copy->Bind(NiDynamicCast<NiAVObject>(clone->m_pkTarget));
  }
  if (!clone || clone == this) return;
  for (const NiControllerSequencePtr& carried : m_kCarried) {
    NiObject* copy = carried ? process.GetClone(carried) : nullptr;
    // A carried sequence that was not cloned is shared between both managers.
    clone->m_kCarried.emplace_back(copy ? NiDynamicCast<NiControllerSequence>(copy) : carried.Get());
  }
}
