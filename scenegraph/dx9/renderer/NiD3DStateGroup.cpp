/*
 * Holds a pass's render states in two doubly linked lists and pushes them into the current
 * render-state cache. SetState finds or takes an entry and keeps it in exactly one list.
 * ApplyStates walks both lists, while RestoreStates walks only the saved one and relies on
 * ApplyStates having filled the cache's saved values first. Groups and entries are drawn from the
 * two pools below while these run, and from the heap otherwise.
 */
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"

#include "scenegraph/dx9/renderer/NiD3DObjectPool.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"

namespace {

NiD3DObjectPool<NiD3DStateGroup>* g_pkGroupPool = nullptr;
NiD3DObjectPool<NiD3DStateGroup::StateEntry>* g_pkEntryPool = nullptr;

}  // namespace

void NiD3DStateGroup::InitializeGroupPools() {
  if (!g_pkGroupPool) g_pkGroupPool = new NiD3DObjectPool<NiD3DStateGroup>(8);
  if (!g_pkEntryPool) g_pkEntryPool = new NiD3DObjectPool<StateEntry>(16);
}

void NiD3DStateGroup::ShutdownGroupPools() {
  delete g_pkGroupPool;
  g_pkGroupPool = nullptr;
  delete g_pkEntryPool;
  g_pkEntryPool = nullptr;
}

uint32_t NiD3DStateGroup::GetFreeGroupCount() { return g_pkGroupPool ? g_pkGroupPool->GetFreeCount() : 0; }
uint32_t NiD3DStateGroup::GetFreeEntryCount() { return g_pkEntryPool ? g_pkEntryPool->GetFreeCount() : 0; }

NiD3DStateGroup::~NiD3DStateGroup() { ReturnEntries(); }

NiD3DStateGroup* NiD3DStateGroup::GetFreeGroup() {
  if (!g_pkGroupPool) return new NiD3DStateGroup;
  NiD3DStateGroup* group = g_pkGroupPool->Take();
  group->m_bPooled = true;
  return group;
}

void NiD3DStateGroup::ReleaseGroup(NiD3DStateGroup* group) {
  if (!group) return;
  if (group->m_bPooled && g_pkGroupPool) {
    // Entries go back first, so the group waits in its pool with empty lists and zero counts. On
    // the other branch the destructor does the same.
    group->ReturnEntries();
    g_pkGroupPool->Give(group);
  } else {
    delete group;
  }
}

// A recycled entry may still carry its last state and links, so it is overwritten with defaults
// before anyone sees it.
NiD3DStateGroup::StateEntry* NiD3DStateGroup::TakeEntry() {
  StateEntry* entry = g_pkEntryPool ? g_pkEntryPool->Take() : new StateEntry;
  *entry = StateEntry();
  return entry;
}

// Entries of a pool that is gone cannot be told from heap ones: the pools stop after the last
// group is released.
void NiD3DStateGroup::GiveEntry(StateEntry* entry) {
  if (g_pkEntryPool) {
    g_pkEntryPool->Give(entry);
  } else {
    delete entry;
  }
}

void NiD3DStateGroup::ReturnEntries() {
  for (StateEntry* list : {m_pkPlain, m_pkSaved}) {
    while (list) {
      // The link is read before the entry is given away, since after that it may be freed or
      // reused.
      StateEntry* next = list->m_pkNext;
      GiveEntry(list);
      list = next;
    }
  }
  m_pkPlain = m_pkSaved = nullptr;
  m_uiPlainCount = m_uiSavedCount = 0;
}

NiD3DStateGroup::StateEntry* NiD3DStateGroup::Find(uint32_t state, bool& saved) const {
  for (StateEntry* e = m_pkPlain; e; e = e->m_pkNext) {
    if (e->m_uiState == state) {
      saved = false;
      return e;
    }
  }
  for (StateEntry* e = m_pkSaved; e; e = e->m_pkNext) {
    if (e->m_uiState == state) {
      saved = true;
      return e;
    }
  }
  return nullptr;
}

void NiD3DStateGroup::Unlink(StateEntry* entry, bool saved) {
  // A reference to the list's own head pointer, so that removing the first entry moves the head
  // itself.
  StateEntry*& head = saved ? m_pkSaved : m_pkPlain;
  if (entry->m_pkPrev) {
    entry->m_pkPrev->m_pkNext = entry->m_pkNext;
  } else {
    head = entry->m_pkNext;
  }
  if (entry->m_pkNext) entry->m_pkNext->m_pkPrev = entry->m_pkPrev;
  entry->m_pkNext = entry->m_pkPrev = nullptr;
  --(saved ? m_uiSavedCount : m_uiPlainCount);
}

void NiD3DStateGroup::LinkHead(StateEntry* entry, bool saved) {
  StateEntry*& head = saved ? m_pkSaved : m_pkPlain;
  entry->m_pkPrev = nullptr;
  entry->m_pkNext = head;
  if (head) head->m_pkPrev = entry;
  head = entry;
  ++(saved ? m_uiSavedCount : m_uiPlainCount);
}

// Example: after SetState(7, 1, false), a call SetState(7, 0, true) finds the plain entry, writes
// 0 into it and relinks it at the head of the saved list. The counts go from 1 plain and 0 saved
// to 0 and 1, and no second entry is taken.
bool NiD3DStateGroup::SetState(uint32_t state, uint32_t value, bool save) {
  if (state >= MAX_RENDER_STATES) return false;
  bool inSaved = false;
  if (StateEntry* entry = Find(state, inSaved)) {
    entry->m_uiValue = value;
    if (inSaved != save) {
      Unlink(entry, inSaved);
      LinkHead(entry, save);
    }
    return true;
  }
  StateEntry* entry = TakeEntry();
  entry->m_uiState = state;
  entry->m_uiValue = value;
  LinkHead(entry, save);
  return true;
}

// On false, value and save keep what the caller had in them.
bool NiD3DStateGroup::GetState(uint32_t state, uint32_t& value, bool& save) const {
  bool inSaved = false;
  const StateEntry* entry = Find(state, inSaved);
  if (!entry) return false;
  value = entry->m_uiValue;
  save = inSaved;
  return true;
}

void NiD3DStateGroup::RemoveState(uint32_t state) {
  bool inSaved = false;
  StateEntry* entry = Find(state, inSaved);
  if (!entry) return;
  Unlink(entry, inSaved);
  GiveEntry(entry);
}

void NiD3DStateGroup::ApplyStates() {
  NiDX9RenderStateCache* cache = NiDX9RenderStateCache::GetCurrent();
  if (!cache) return;
  for (const StateEntry* e = m_pkPlain; e; e = e->m_pkNext) cache->SetRenderState(e->m_uiState, e->m_uiValue);
  for (const StateEntry* e = m_pkSaved; e; e = e->m_pkNext) {
    // The save must come before the set: the other way round, the cache would save the group's own
    // value and RestoreStates would put that back.
    cache->SaveRenderState(e->m_uiState);
    cache->SetRenderState(e->m_uiState, e->m_uiValue);
  }
}

// Plain states stay as the pass left them.
void NiD3DStateGroup::RestoreStates() {
  NiDX9RenderStateCache* cache = NiDX9RenderStateCache::GetCurrent();
  if (!cache) return;
  for (const StateEntry* e = m_pkSaved; e; e = e->m_pkNext) {
    cache->SetRenderState(e->m_uiState, cache->GetSavedRenderState(e->m_uiState));
  }
}
