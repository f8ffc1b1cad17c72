// Callbacks when downloads end: a GeFileSyncObj follows a set of files for one callback; the
// service marks the file in every sync object when its task ends (message 20587) and calls a
// sync object back once, when all its files are settled. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/fs/GeCountedObject.h"

class CFileState;
class GeFileSyncObj;

class ISyncFileCallback {
public:
  virtual ~ISyncFileCallback() = default;
  // Every file of the object is settled (arrived or failed).
  virtual void OnFileSynced(GeFileSyncObj* object) {}
};

class GeFileSyncObj : public GeCountedObject {
public:
  struct Entry {
    CFileState* state = nullptr;  // null once settled
    bool arrived = false;
  };

  // Joins the service's set at once.
  explicit GeFileSyncObj(ISyncFileCallback* callback);
  // Ends the follow-up of unsettled files; the service forgets the object at its next flush.
  ~GeFileSyncObj() override;

  // Follows a file (keyed by NormalizeFileNameBackslash); a present file is settled and arrived.
  void AddFile(const std::string& name);
  // The first name in order when that file arrived; else empty.
  std::string FirstArrivedName() const;
  ISyncFileCallback* GetCallback() const { return m_callback; }
  const std::map<std::string, Entry>& GetEntries() const { return m_entries; }

private:
  friend class GeFileSyncService;
  std::map<std::string, Entry> m_entries;
  ISyncFileCallback* m_callback;
};

// An owner's sync objects, all reporting to the owner; it owns them.
class GeFileSyncGroup {
public:
  explicit GeFileSyncGroup(ISyncFileCallback* callback) : m_callback(callback) {}
  GeFileSyncGroup(const GeFileSyncGroup&) = delete;
  GeFileSyncGroup& operator=(const GeFileSyncGroup&) = delete;
  ~GeFileSyncGroup();

  ISyncFileCallback* GetCallback() const { return m_callback; }
  const std::set<GeFileSyncObj*>& GetObjects() const { return m_objects; }

private:
  friend class GeFileSyncService;
  ISyncFileCallback* m_callback;
  std::set<GeFileSyncObj*> m_objects;
};

class GeFileSyncService {
public:
  // Created on first use; the objects still in its set at exit are forgotten, not deleted.
  static GeFileSyncService* Instance();

  // A task ended for a file (the library's spelling) with or without success.
  void OnFileArrived(const std::string& name, bool complete);
  // A new sync object of the group, following the file.
  GeFileSyncObj* Request(GeFileSyncGroup& group, const std::string& name);

  size_t GetLiveCount() const { return m_live.size(); }
  bool IsLive(const GeFileSyncObj* object) const;

private:
  friend class GeFileSyncObj;
  void Insert(GeFileSyncObj* object);
  void NoteRemoval(GeFileSyncObj* object);
  void Flush();

  std::set<GeFileSyncObj*> m_live;
  std::set<GeFileSyncObj*> m_removals;
};
