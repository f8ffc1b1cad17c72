/*
 * Follows sets of files and calls an owner back once a whole set has settled. A sync object
 * registers itself with the service on construction, and AddFile either marks a file as arrived or
 * keeps a CFileState for it. OnFileArrived settles the matching entries and makes the callbacks.
 * Removal takes two steps: addresses are collected in m_removals and leave m_live at the next
 * Flush, so objects can disappear during a callback.
 */
#include "engine/fs/ndls/GeFileSyncService.h"

#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"

// ---- GeFileSyncObj

GeFileSyncObj::GeFileSyncObj(ISyncFileCallback* callback) : m_callback(callback) {
  GeFileSyncService::Instance()->Insert(this);
}

GeFileSyncObj::~GeFileSyncObj() {
  for (auto& [name, entry] : m_entries) {
    if (entry.state) entry.state->Destroy();
  }
  m_entries.clear();
  GeFileSyncService::Instance()->NoteRemoval(this);
}

void GeFileSyncObj::AddFile(const std::string& name) {
  const std::string key = NormalizeFileNameBackslash(name);
  // Adding a file twice keeps the first entry and creates no second CFileState.
  if (key.empty() || m_entries.count(key)) return;
  CFileState* state = GeFileMgrNdls::Instance()->NewFileState();
  if (!state) return;
  Entry entry;
  if (state->Request(name, NdlsPriority::GetPriority(1))) {
    state->Destroy();
    entry.arrived = true;
  } else {
    entry.state = state;
  }
  m_entries[key] = entry;
}

// Looks at the first key alone: with "a" pending and "b" arrived, the result is empty.
std::string GeFileSyncObj::FirstArrivedName() const {
  if (m_entries.empty() || !m_entries.begin()->second.arrived) return {};
  return m_entries.begin()->first;
}

// ---- GeFileSyncGroup

GeFileSyncGroup::~GeFileSyncGroup() {
  // Release gives back the reference taken in GeFileSyncService::Request. The set is swapped out
  // first, so m_objects is empty while the objects go.
  std::set<GeFileSyncObj*> objects;
  objects.swap(m_objects);
  for (GeFileSyncObj* object : objects) object->Release();
}

// ---- GeFileSyncService

GeFileSyncService* GeFileSyncService::Instance() {
  // Never deleted, so a sync object destroyed late during exit can still reach the service.
  static GeFileSyncService* service = new GeFileSyncService;
  return service;
}

bool GeFileSyncService::IsLive(const GeFileSyncObj* object) const {
  return m_live.count(const_cast<GeFileSyncObj*>(object)) && !m_removals.count(const_cast<GeFileSyncObj*>(object));
}

void GeFileSyncService::Insert(GeFileSyncObj* object) {
  // A new object at the address of one still waiting for removal takes its place.
  m_removals.erase(object);
  m_live.insert(object);
}

void GeFileSyncService::NoteRemoval(GeFileSyncObj* object) { m_removals.insert(object); }

void GeFileSyncService::Flush() {
  for (GeFileSyncObj* object : m_removals) m_live.erase(object);
  m_removals.clear();
}

void GeFileSyncService::OnFileArrived(const std::string& name, bool complete) {
  Flush();
  if (m_live.empty()) return;
  // The library's spelling in the form of the keys.
  const std::string key = NormalizeFileNameBackslash(name);
  // Callbacks may create and destroy sync objects: visit a snapshot and skip the removed.
  const std::vector<GeFileSyncObj*> snapshot(m_live.begin(), m_live.end());
  for (GeFileSyncObj* object : snapshot) {
    // Tested before the pointer is used, because an earlier callback in this loop may have deleted
    // the object.
    if (m_removals.count(object) || !m_live.count(object)) continue;
    auto it = object->m_entries.find(key);
    if (it != object->m_entries.end()) {
      if (it->second.state) {
        it->second.state->Destroy();
        it->second.state = nullptr;
      }
      // A failed download settles the entry too, but leaves `arrived` false.
      it->second.arrived = complete;
    }
    // This test runs for objects that do not contain the file as well. An object whose files were
    // all present when added is thus called back at the next arrival of any file.
    bool settled = true;
    for (const auto& [file, entry] : object->m_entries) {
      if (entry.state) {
        settled = false;
        break;
      }
    }
    if (!settled) continue;
    if (ISyncFileCallback* callback = object->m_callback) callback->OnFileSynced(object);
    NoteRemoval(object);  // the object may be gone already: only its address is kept
  }
  Flush();
}

// The reference taken here belongs to the group, whose destructor releases it. No callback is made
// from this call, even when the file is already present.
GeFileSyncObj* GeFileSyncService::Request(GeFileSyncGroup& group, const std::string& name) {
  auto* object = new GeFileSyncObj(group.m_callback);
  object->AddFile(name);
  object->AddRef();
  group.m_objects.insert(object);
  return object;
}
