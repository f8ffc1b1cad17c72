/*
 * Manages an object's name, its extra data and its chain of time controllers. Extra data live in a
 * manually grown array of counted references, sorted by the address of the interned name;
 * insertion keeps that order and binary search relies on it. Loading reads link numbers first,
 * turns them into pointers in LinkObject and checks the result in PostLinkObject. Saving and
 * comparison skip entries that are not streamable, while cloning has its own test, IsCloneable.
 */
#include "scenegraph/core/object/NiObjectNET.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiObjectNET, NiObject);

namespace {

// Names order by the full-width address of their interned text.
uintptr_t Key(const NiExtraData* extra) { return reinterpret_cast<uintptr_t>(extra->GetName().c_str()); }

}  // namespace

NiObjectNET::~NiObjectNET() {
  // Controllers may outlive their target through another reference: none keeps pointing here.
  for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) c->ForgetTarget(this);
  // The array holds raw pointers with manually counted references, so they must be released here;
  // the controller chain is released afterwards by its smart pointer member.
  RemoveAllExtraData();
}

NiExtraData* NiObjectNET::GetExtraDataAt(uint32_t index) const {
  return index < m_usExtraDataSize ? m_ppkExtra[index] : nullptr;
}

// A refusal in this method leaves the entry's reference count alone, but one from InsertExtraData
// may delete the entry.
bool NiObjectNET::AddExtraData(const NiInternedString& name, NiExtraData* extra) {
  if (!name.c_str() || !*name.c_str() || !extra) return false;
  if (extra->GetName().c_str()) {
    if (extra->GetName() != name) return false;
  } else {
    extra->SetName(name);
  }
  return InsertExtraData(extra);
}

bool NiObjectNET::InsertExtraData(NiExtraData* extra) {
  if (!extra) return false;
  // The array's reference is taken up front and given back on every failure below. An entry that
  // nobody else holds goes from 0 to 1 and back to 0 and is deleted, so a caller that still needs
  // it after false must hold its own reference.
  extra->AddReference();
  if (m_usMaxSize == 0) {
    m_ppkExtra = static_cast<NiExtraData**>(NiMemAlloc(sizeof(NiExtraData*)));
    if (!m_ppkExtra) {
      extra->Release();
      return false;
    }
    m_ppkExtra[0] = extra;
    m_usMaxSize = 1;
    m_usExtraDataSize = 1;
    return true;
  }
  if (m_usExtraDataSize == m_usMaxSize) {
    // The 16-bit count refuses growth past its limit.
    if (m_usMaxSize >= MAX_EXTRA_DATA) {
      extra->Release();
      return false;
    }
    // Capacity grows 1, 3, 7, 15 and so on, reaching 65535 exactly. After a reserve of 40000 the
    // next step would be 80001, which is cut to 65535 to fit the 16-bit field.
    uint32_t capacity = uint32_t(m_usMaxSize) * 2 + 1;
    if (capacity > MAX_EXTRA_DATA) capacity = MAX_EXTRA_DATA;
    NiExtraData** grown = static_cast<NiExtraData**>(NiMemAlloc(sizeof(NiExtraData*) * capacity));
    if (!grown) {
      extra->Release();
      return false;
    }
    for (uint32_t i = 0; i < m_usExtraDataSize; ++i) grown[i] = m_ppkExtra[i];
    // Frees only the old array; the references move to the new one with the pointers.
    NiMemFree(m_ppkExtra);
    m_ppkExtra = grown;
    m_usMaxSize = uint16_t(capacity);
  }
  m_ppkExtra[m_usExtraDataSize++] = extra;
  for (uint32_t i = m_usExtraDataSize; i < m_usMaxSize; ++i) m_ppkExtra[i] = nullptr;
  // The new entry starts at the end and sinks to its place. With keys 10 and 30 held and 20 added,
  // it swaps with 30, then stops at 10. Since the rest is sorted, an equal key is met on the way
  // down, and at that moment index i is the new entry, so the older one stays.
  for (uint32_t i = m_usExtraDataSize - 1u; i >= 1; --i) {
    const uintptr_t before = Key(m_ppkExtra[i - 1]);
    const uintptr_t here = Key(m_ppkExtra[i]);
    if (before == here) {
      RemoveExtraDataAt(i);
      return false;
    }
    if (before < here) break;
    NiExtraData* swap = m_ppkExtra[i - 1];
    m_ppkExtra[i - 1] = m_ppkExtra[i];
    m_ppkExtra[i] = swap;
  }
  return true;
}

bool NiObjectNET::InsertExtraDataAutoName(NiExtraData* extra) {
  if (!extra) return false;
  if (!extra->GetName().c_str()) {
    const char* className = extra->GetClassInfo()->GetName();
    if (className && *className) {
      std::string prefix;
      // The prefix is the class name up to "ExtraData", or empty if that is absent. With three
      // entries held, an unnamed NiStringExtraData becomes "NiStringED003", and a plain
      // NiExtraData becomes "ED003".
      if (const char* at = std::strstr(className, "ExtraData")) prefix.assign(className, at);
      // The base class itself gives no prefix: its entries are plain "ED<nnn>".
      if (prefix == "Ni") prefix.clear();
      char number[16];
      std::snprintf(number, sizeof number, "ED%03u", unsigned(m_usExtraDataSize));
      number[5] = 0;
      extra->SetName(NiInternedString((prefix + number).c_str()));
    }
  }
  return InsertExtraData(extra);
}

// Compares addresses, not characters, so the name must be the interned pointer; equal text in
// another buffer is not found.
int32_t NiObjectNET::FindExtraData(const char* name) const {
  if (!name || !*name || m_usExtraDataSize == 0) return -1;
  const uintptr_t key = reinterpret_cast<uintptr_t>(name);
  int32_t low = 0;
  int32_t high = int32_t(m_usExtraDataSize) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const uintptr_t here = Key(m_ppkExtra[middle]);
    if (here == key) return middle;
    if (key < here) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

NiExtraData* NiObjectNET::GetExtraData(const NiInternedString& name) const {
  const int32_t index = FindExtraData(name.c_str());
  return index < 0 ? nullptr : m_ppkExtra[index];
}

bool NiObjectNET::RemoveExtraData(const NiInternedString& name) {
  const int32_t index = FindExtraData(name.c_str());
  if (index < 0) return false;
  RemoveExtraDataAt(uint32_t(index));
  return true;
}

void NiObjectNET::RemoveExtraDataAt(uint32_t index) {
  if (index >= m_usExtraDataSize) return;
  NiExtraData* gone = m_ppkExtra[index];
  for (uint32_t i = index + 1; i < m_usExtraDataSize; ++i) m_ppkExtra[i - 1] = m_ppkExtra[i];
  --m_usExtraDataSize;
  m_ppkExtra[m_usExtraDataSize] = nullptr;
  // Released last, once the array is closed up and the count lowered, because the release can
  // delete the entry and run its destructor.
  if (gone) gone->Release();
}

void NiObjectNET::RemoveAllExtraData() {
  while (m_usExtraDataSize > 0) RemoveExtraDataAt(m_usExtraDataSize - 1u);
  NiMemFree(m_ppkExtra);
  m_ppkExtra = nullptr;
  m_usMaxSize = 0;
}

void NiObjectNET::ReserveExtraData(uint32_t count) {
  if (count == 0) return;
  if (count > MAX_EXTRA_DATA) count = MAX_EXTRA_DATA;
  // Never drops entries, but can shrink the array: with 3 entries in 7 slots, a request for 2
  // leaves exactly 3 slots. If the allocation fails, the old array stays in use.
  if (count < m_usExtraDataSize) count = m_usExtraDataSize;
  if (count == m_usMaxSize) return;
  NiExtraData** grown = static_cast<NiExtraData**>(NiMemAlloc(sizeof(NiExtraData*) * count));
  if (!grown) return;
  for (uint32_t i = 0; i < count; ++i) grown[i] = i < m_usExtraDataSize ? m_ppkExtra[i] : nullptr;
  NiMemFree(m_ppkExtra);
  m_ppkExtra = grown;
  m_usMaxSize = uint16_t(count);
}

void NiObjectNET::PrependController(NiTimeController* controller) {
  if (!controller) return;
  NiPointer<NiTimeController> hold(controller);
  // Linked to the old chain before becoming the head; in the other order the old head could no
  // longer be reached from here. Any earlier successor of the controller is replaced.
  controller->SetNext(m_spControllers);
  m_spControllers = controller;
}

void NiObjectNET::RemoveController(NiTimeController* controller) {
  if (!controller) return;
  // Keeps the controller alive while the chain lets go of it, since its next pointer is still read
  // and cleared afterwards.
  NiPointer<NiTimeController> hold(controller);
  if (m_spControllers == controller) {
    m_spControllers = controller->GetNext();
    controller->SetNext(nullptr);
    return;
  }
  for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
    if (c->GetNext() == controller) {
      c->SetNext(controller->GetNext());
      controller->SetNext(nullptr);
      return;
    }
  }
}

NiTimeController* NiObjectNET::GetControllerOfKind(const NiClassTypeInfo& info) const {
  for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
    if (IsKindOf(info, c)) return c;
  }
  return nullptr;
}

// ---- streaming ----------------------------------------------------------------------------

void NiObjectNET::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
  // Only records link numbers, as the linked blocks may not exist yet. LinkObject takes them back
  // in the same order: the extra data first, then the head controller.
  stream.ReadLinkCount();
  stream.ReadLinkID();
}

void NiObjectNET::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  ReserveExtraData(count);
  for (uint32_t i = 0; i < count; ++i) {
    NiObject* linked = stream.ResolveNextLink();
    // A null link is skipped without marking the file corrupt; only a block of the wrong kind does
    // that.
    if (!linked) continue;
    NiExtraData* extra = NiDynamicCast<NiExtraData>(linked);
    if (!extra) {
      stream.SetCorrupt();
      continue;
    }
    // A second entry of an existing name is dropped.
    InsertExtraDataAutoName(extra);
  }
  NiObject* head = stream.ResolveNextLink();
  NiTimeController* controller = NiDynamicCast<NiTimeController>(head);
  if (head && !controller) stream.SetCorrupt();
  m_spControllers = NiTimeController::ClaimChainLink(stream, controller);
}

void NiObjectNET::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  // Blocks linked head first can still form a chain past the limit: measure it once linked.
  uint32_t length = 0;
  for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
    // The limit also ends the walk if the chain loops back on itself.
    if (++length > NiTimeController::MAX_LOADED_CHAIN) {
      stream.SetCorrupt();
      break;
    }
  }
  for (uint32_t i = 0; i < m_usExtraDataSize;) {
    if (IsExactKindOf(NiVertWeightsExtraData::ms_RTTI, m_ppkExtra[i])) {
      RemoveExtraDataAt(i);
      // Removal shifts later entries down, so the scan must not step past the slot just filled; it
      // starts again from the front. Only the exact class is removed, not classes derived from it.
      i = 0;
    } else {
      ++i;
    }
  }
}

bool NiObjectNET::RegisterStreamables(NiNifStream& stream) {
  // Stopping at an object already registered keeps shared or circular references from being walked
  // again.
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  for (uint32_t i = 0; i < m_usExtraDataSize; ++i) {
    if (m_ppkExtra[i]->IsStreamable()) m_ppkExtra[i]->RegisterStreamables(stream);
  }
  if (m_spControllers) m_spControllers->RegisterStreamables(stream);
  return true;
}

void NiObjectNET::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
  // Counted beforehand because the count precedes the links in the file and must match the number
  // of links written below.
  uint32_t streamable = 0;
  for (uint32_t i = 0; i < m_usExtraDataSize; ++i) {
    if (m_ppkExtra[i]->IsStreamable()) ++streamable;
  }
  stream.WriteValue(streamable);
  for (uint32_t i = 0; i < m_usExtraDataSize; ++i) {
    if (m_ppkExtra[i]->IsStreamable()) stream.SaveLinkID(m_ppkExtra[i]);
  }
  // The link names the first streamable controller, so a chain headed by one that is not saved
  // still keeps its later members; null is written when none qualifies.
  NiTimeController* first = m_spControllers;
  while (first && !first->IsStreamable()) first = first->GetNext();
  stream.SaveLinkID(first);
}

bool NiObjectNET::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  // The cast relies on the base comparison having found the same class name.
  NiObjectNET* net = static_cast<NiObjectNET*>(other);
  if (net->m_kName != m_kName) return false;
  uint32_t i = 0;
  uint32_t j = 0;
  // Pairs entries by position. That works because equal names share one interned address, so two
  // objects with the same names hold them in the same order within a run.
  for (;;) {
    while (i < m_usExtraDataSize && !m_ppkExtra[i]->IsStreamable()) ++i;
    while (j < net->m_usExtraDataSize && !net->m_ppkExtra[j]->IsStreamable()) ++j;
    const bool endA = i >= m_usExtraDataSize;
    const bool endB = j >= net->m_usExtraDataSize;
    if (endA || endB) {
      if (endA != endB) return false;
      break;
    }
    if (!m_ppkExtra[i]->IsEqual(net->m_ppkExtra[j])) return false;
    ++i;
    ++j;
  }
  // Like the extra data, only the controllers that are saved take part: an object equals
  // its saved and reloaded copy.
  auto nextStreamable = [](NiTimeController* c) {
    while (c && !c->IsStreamable()) c = c->GetNext();
    return c;
  };
  NiTimeController* a = nextStreamable(m_spControllers);
  NiTimeController* b = nextStreamable(net->m_spControllers);
  for (; a && b; a = nextStreamable(a->GetNext()), b = nextStreamable(b->GetNext())) {
    if (!a->IsEqual(b)) return false;
  }
  // Both chains must end together; a leftover streamable controller on either side means unequal.
  return a == nullptr && b == nullptr;
}

// ---- cloning and debug texts -----------------------------------------------------------------

void NiObjectNET::CopyMembers(NiObjectNET* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  // With COPY_UNIQUE and '$' as the append character, "Box" becomes "Box$"; an unnamed source
  // stays unnamed. Other copy types leave the destination's name untouched.
  switch (process.m_eCopyType) {
    case NiCloningProcess::COPY_EXACT:
      dest->m_kName = m_kName;
      break;
    case NiCloningProcess::COPY_UNIQUE:
      if (m_kName.c_str()) {
        std::string text = m_kName.c_str();
        text += process.m_cAppendChar;
        dest->m_kName = NiInternedString(text.c_str());
      }
      break;
    default:
      break;
  }
  for (uint32_t i = 0; i < m_usExtraDataSize; ++i) {
    NiExtraData* extra = m_ppkExtra[i];
    if (!extra->IsCloneable()) continue;
    NiExtraData* clone = NiDynamicCast<NiExtraData>(extra->CreateClone(process));
    if (!clone) continue;
    // Keeps the clone alive during insertion; if it is refused and nothing else refers to it, it
    // is freed at the end of this pass.
    NiPointer<NiExtraData> hold(clone);
    dest->InsertExtraDataAutoName(clone);
  }
  if (m_spControllers) {
    // Only the head is cloned from here; further controllers are left to the head's own
    // CreateClone.
    dest->m_spControllers = NiDynamicCast<NiTimeController>(m_spControllers->CreateClone(process));
  }
}

void NiObjectNET::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  for (uint32_t i = 0; i < m_usExtraDataSize; ++i) m_ppkExtra[i]->ProcessClone(process);
  if (m_spControllers) m_spControllers->ProcessClone(process);
}

void NiObjectNET::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiObjectNET"));
  strings->Add(NiGetViewerTextString("m_kName", m_kName.c_str()));
  for (uint32_t i = 0; i < m_usExtraDataSize; ++i) m_ppkExtra[i]->GetViewerStrings(strings);
  for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) c->GetViewerStrings(strings);
}
