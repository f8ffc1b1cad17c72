/*
 * Maps names to scene objects through plain pointers and has those pointers dropped when an object
 * dies. A palette answers a name from its map or, failing that, searches its scene and remembers
 * the hit. The objects it points at are also entered in one table shared by all palettes, which
 * ForgetObject uses to find the palettes that must drop a dying object. New pointers therefore
 * have to go in through SetScene or SetAVObject, which keep that table in step. After loading,
 * PostLinkObject throws out whatever does not belong to the loaded scene.
 */
#include "scenegraph/core/scene/NiAVObjectPalette.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <windows.h>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiAVObjectPalette, NiObject);
NiImplementRTTI(NiDefaultAVObjectPalette, NiAVObjectPalette);
NiImplementCreate(NiDefaultAVObjectPalette)

namespace {

// Which palettes hold which scene objects.
struct PaletteHolders {
  std::mutex lock;
  // One entry for each pair of object and palette, however many names the palette has for the
  // object. The objects serve only as keys and are not kept alive.
  std::unordered_multimap<const NiAVObject*, NiDefaultAVObjectPalette*> holders;
};

PaletteHolders& Holders() {
  // Scene objects destroyed during program exit may still call ForgetObject, so the table is never
  // deleted.
  static PaletteHolders* holders = new PaletteHolders;  // outlives every static object
  return *holders;
}

// The objects of the subtrees below the stream's top-level scene objects.
std::unordered_set<const NiAVObject*> LoadedScene(NiNifStream& stream) {
  std::unordered_set<const NiAVObject*> scene;
  std::vector<NiAVObject*> pending;
  for (uint32_t i = 0; i < stream.GetObjectCount(); ++i) {
    if (NiAVObject* top = NiDynamicCast<NiAVObject>(stream.GetObjectAt(i))) pending.push_back(top);
  }
  while (!pending.empty()) {
    NiAVObject* object = pending.back();
    pending.pop_back();
    // A node reached a second time is not expanded again, so shared objects cost one visit and a
    // cycle cannot loop forever.
    if (!scene.insert(object).second) continue;
    if (NiNode* node = NiDynamicCast<NiNode>(object)) {
      for (uint32_t c = 0; c < node->GetArrayCount(); ++c) {
        if (NiAVObject* child = node->GetAt(c)) pending.push_back(child);
      }
    }
  }
  return scene;
}

}  // namespace

void NiAVObjectPalette::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiAVObjectPalette"));
}

NiDefaultAVObjectPalette::NiDefaultAVObjectPalette(NiAVObject* root) { SetScene(root); }

NiDefaultAVObjectPalette::~NiDefaultAVObjectPalette() {
  PaletteHolders& h = Holders();
  std::lock_guard<std::mutex> guard(h.lock);
  // Entries are keyed by object, so finding those of this palette takes a walk over the whole
  // table. Any entry left behind would make ForgetObject call a destroyed palette.
  for (auto it = h.holders.begin(); it != h.holders.end();) {
    it = it->second == this ? h.holders.erase(it) : std::next(it);
  }
}

void NiDefaultAVObjectPalette::Hold(NiAVObject* object) {
  if (!object) return;
  PaletteHolders& h = Holders();
  std::lock_guard<std::mutex> guard(h.lock);
  auto range = h.holders.equal_range(object);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == this) return;
  }
  h.holders.emplace(object, this);
  // Tells the object's destructor to call ForgetObject; without it the entry just added would
  // never be used.
  object->m_bHeldByPalette = true;
}

bool NiDefaultAVObjectPalette::Holds(const NiAVObject* object) const {
  if (!object) return false;
  if (m_pkScene == object) return true;
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* held = nullptr;
    m_kHash.GetNext(pos, name, held);
    if (held == object) return true;
  }
  return false;
}

void NiDefaultAVObjectPalette::Unhold(const NiAVObject* object) {
  // Must run after the palette's own pointers have changed, since Holds looks at their present
  // state. If A was both the root and the entry "x", replacing the root leaves A registered
  // because "x" still points at it.
  if (!object || Holds(object)) return;
  PaletteHolders& h = Holders();
  std::lock_guard<std::mutex> guard(h.lock);
  auto range = h.holders.equal_range(object);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == this) {
      h.holders.erase(it);
      return;
    }
  }
}

void NiDefaultAVObjectPalette::Drop(const NiAVObject* object) {
  if (m_pkScene == object) m_pkScene = nullptr;
  // Names are collected first, so that the map is not changed while it is being walked. One object
  // may be stored under several names.
  std::vector<const char*> names;
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* held = nullptr;
    m_kHash.GetNext(pos, name, held);
    if (held == object) names.push_back(name);
  }
  // The keys are the map's own copies: removal frees them, so each goes last.
  for (const char* name : names) m_kHash.RemoveAt(name);
}

void NiDefaultAVObjectPalette::ForgetObject(const NiAVObject* object) {
  std::vector<NiDefaultAVObjectPalette*> palettes;
  {
    PaletteHolders& h = Holders();
    std::lock_guard<std::mutex> guard(h.lock);
    auto range = h.holders.equal_range(object);
    for (auto it = range.first; it != range.second; ++it) palettes.push_back(it->second);
    // The entries go here, under the lock, so Drop has only the palette's own pointers to clear
    // and need not call Unhold.
    h.holders.erase(range.first, range.second);
  }
  for (NiDefaultAVObjectPalette* palette : palettes) palette->Drop(object);
}

void NiDefaultAVObjectPalette::SetScene(NiAVObject* root) {
  NiAVObject* old = m_pkScene;
  m_pkScene = root;
  // Hold does nothing for null, so SetScene(nullptr) simply lets go of the old root.
  Hold(root);
  if (old != root) Unhold(old);
}

NiAVObject* NiDefaultAVObjectPalette::GetAVObject(const char* name) {
  if (!name) return nullptr;
  NiAVObject* object = nullptr;
  // The map answers first; the scene is searched only for names it lacks. A failed search is not
  // remembered, so an object added to the scene later can still be found.
  if (m_kHash.GetAt(name, object)) return object;
  if (!m_pkScene) return nullptr;
  NiAVObject* found = nullptr;
  {
    const NiInternedString interned(name);
    found = m_pkScene->GetObjectByName(interned);
  }
  if (found) SetAVObject(name, found);
  return found;
}

void NiDefaultAVObjectPalette::SetAVObject(const char* name, NiAVObject* object) {
  if (!name) return;
  NiAVObject* old = nullptr;
  // The old object is fetched before the map changes, because afterwards nothing would say whom to
  // unhold. A null object means remove the name.
  const bool had = m_kHash.GetAt(name, old);
  if (object) {
    m_kHash.SetAt(name, object);
    Hold(object);
  } else {
    m_kHash.RemoveAt(name);
  }
  if (had && old != object) Unhold(old);
}

void NiDefaultAVObjectPalette::PostLinkObject(NiNifStream& stream) {
  NiAVObjectPalette::PostLinkObject(stream);
  if (!m_pkScene && m_kHash.GetCount() == 0) return;
  // Belonging is decided by walking child links, so it is tested here, once objects are linked,
  // and not in LoadBinary.
  const std::unordered_set<const NiAVObject*> scene = LoadedScene(stream);
  std::vector<std::string> outside;
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* held = nullptr;
    m_kHash.GetNext(pos, name, held);
    // Copied into strings because the keys belong to the map and are freed by the removals below.
    if (!scene.count(held)) outside.emplace_back(name);
  }
  uint32_t dropped = uint32_t(outside.size());
  for (const std::string& name : outside) SetAVObject(name.c_str(), nullptr);
  if (m_pkScene && !scene.count(m_pkScene)) {
    SetScene(nullptr);
    // The count is of names plus the root: two names and the root outside the scene give 3, even
    // if they all point at one object.
    ++dropped;
  }
  if (dropped) {
    char line[128];
    std::snprintf(line, sizeof line, "NiDefaultAVObjectPalette: %u objects outside the loaded scene dropped\n",
                  unsigned(dropped));
    OutputDebugStringA(line);
  }
}

// ---- streaming --------------------------------------------------------------------------

void NiDefaultAVObjectPalette::LoadBinary(NiNifStream& stream) {
  NiAVObjectPalette::LoadBinary(stream);
  NiObject* root = stream.ReadObjectRef();
  SetScene(NiDynamicCast<NiAVObject>(root));
  // A null root reference is accepted; one that resolves to something other than a scene object is
  // not.
  if (root && !m_pkScene) stream.SetCorrupt();
  uint32_t count = 0;
  stream.ReadValue(count);
  // Each entry takes at least a length and a reference.
  if (!stream.CheckAvailable(count, 8)) return;
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) {
    char* name = nullptr;
    stream.ReadCString(name);
    NiObject* linked = stream.ReadObjectRef();
    NiAVObject* object = NiDynamicCast<NiAVObject>(linked);
    if (linked && !object) stream.SetCorrupt();
    // Entries without a name or an object are skipped. The name is freed only after this call, as
    // the map makes its own copy.
    if (name && object) SetAVObject(name, object);
    NiMemFree(name);
  }
}

// Nothing to resolve here: LoadBinary has already turned its references into pointers.
void NiDefaultAVObjectPalette::LinkObject(NiNifStream& stream) { NiAVObjectPalette::LinkObject(stream); }

bool NiDefaultAVObjectPalette::RegisterStreamables(NiNifStream& stream) {
  return NiAVObjectPalette::RegisterStreamables(stream);
}

void NiDefaultAVObjectPalette::SaveBinary(NiNifStream& stream) {
  NiAVObjectPalette::SaveBinary(stream);
  // Root, count, then name and link pairs: the order LoadBinary expects.
  stream.SaveLinkID(m_pkScene);
  stream.WriteValue(uint32_t(m_kHash.GetCount()));
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* object = nullptr;
    m_kHash.GetNext(pos, name, object);
    stream.WriteCString(name);
    stream.SaveLinkID(object);
  }
}

bool NiDefaultAVObjectPalette::IsEqual(NiObject* other) {
  if (!NiAVObjectPalette::IsEqual(other)) return false;
  NiDefaultAVObjectPalette* o = static_cast<NiDefaultAVObjectPalette*>(other);
  if (m_kHash.GetCount() != o->m_kHash.GetCount()) return false;
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* object = nullptr;
    m_kHash.GetNext(pos, name, object);
    // Equality goes by name: each name must resolve in the other palette, through its map or its
    // scene. Which object it gives is not compared.
    if (!o->GetAVObject(name)) return false;
  }
  return true;
}

// ---- cloning and debug texts ------------------------------------------------------------

NiObject* NiDefaultAVObjectPalette::CreateClone(NiCloningProcess& process) {
  NiDefaultAVObjectPalette* clone = new NiDefaultAVObjectPalette;
  // Copies neither root nor names, because the clones they should point at may not exist yet.
  // ProcessClone fills them in.
  CopyMembers(clone, process);
  return clone;
}

void NiDefaultAVObjectPalette::CopyMembers(NiDefaultAVObjectPalette* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
}

void NiDefaultAVObjectPalette::ProcessClone(NiCloningProcess& process) {
  NiAVObjectPalette::ProcessClone(process);
  NiDefaultAVObjectPalette* clone = NiDynamicCast<NiDefaultAVObjectPalette>(process.GetClone(this));
  if (!clone) return;
  // The clone must point into the cloned scene, not the original one. A root without a clone
  // becomes null, and names whose objects have no clone are left out below.
  clone->SetScene(m_pkScene ? NiDynamicCast<NiAVObject>(process.GetClone(m_pkScene)) : nullptr);
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* object = nullptr;
    m_kHash.GetNext(pos, name, object);
    if (NiAVObject* objectClone = NiDynamicCast<NiAVObject>(process.GetClone(object))) {
      clone->SetAVObject(name, objectClone);
    }
  }
}

void NiDefaultAVObjectPalette::GetViewerStrings(NiViewerTextArray* strings) {
  NiAVObjectPalette::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiDefaultAVObjectPalette"));
}
