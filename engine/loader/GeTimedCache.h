// Name-keyed cache of reference-counted assets: a recency list, eviction of the oldest entry when
// full (its object released at the next sweep, not inside the insert) and sweeps that free, at
// most so many at a time, the entries nobody else holds once the sweep interval has passed.
// Every operation takes the cache's own lock; loading happens outside it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/fs/VrkCriticalSection.h"
#include "scenegraph/core/object/NiRefObject.h"

template <class T>
class GeTimedCache {
public:
  static constexpr uint32_t kUnlimited = 0xFFFFFFFFu;
  static constexpr uint32_t kSweepLimit = 8;

  // A new entry is made while the cache holds at most `limit` entries.
  GeTimedCache(uint32_t intervalMs, size_t limit) : m_interval(intervalMs), m_limit(limit) {}
  ~GeTimedCache() {
    std::lock_guard<GeCriticalSection> lock(m_lock);
    for (Entry* e = m_oldest; e;) {
      Entry* next = e->newer;
      delete e;
      e = next;
    }
    m_index.clear();
    m_deferred.clear();
  }
  GeTimedCache(const GeTimedCache&) = delete;
  GeTimedCache& operator=(const GeTimedCache&) = delete;

  // A new reference to the cached object, which becomes the newest; null on a miss.
  NiPointer<T> Find(const std::string& key) {
    std::lock_guard<GeCriticalSection> lock(m_lock);
    auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    Touch(it->second);
    return it->second->object;
  }

  // Caches the object under the key and returns what the cache holds for it: when the key is
  // cached already (two loads of one asset), the cached object stays, the newcomer is released
  // at the next sweep and the cached one is returned. Null objects are ignored.
  NiPointer<T> Insert(const std::string& key, T* object) {
    NiPointer<T> incoming(object);
    if (!object) return nullptr;
    std::lock_guard<GeCriticalSection> lock(m_lock);
    auto found = m_index.find(key);
    if (found != m_index.end()) {
      if (found->second->object != object) m_deferred.push_back(incoming);
      Touch(found->second);
      return found->second->object;
    }
    Entry* entry;
    if (m_index.size() <= m_limit) {
      entry = new Entry();
    } else {
      entry = m_oldest;
      m_index.erase(entry->key);
      Unlink(entry);
      m_deferred.push_back(entry->object);
    }
    entry->key = key;
    entry->object = incoming;
    LinkNewest(entry);
    m_index[key] = entry;
    return incoming;
  }

  // Releases the deferred objects; when the interval has passed (or limit is kUnlimited) frees,
  // oldest first, up to limit entries that only the cache holds.
  void Sweep(uint32_t limit) {
    std::lock_guard<GeCriticalSection> lock(m_lock);
    m_deferred.clear();
    const uint32_t now = GetTickCount();
    // Unsigned difference: correct across the tick count's wrap.
    if (limit != kUnlimited && now - m_lastSweep < m_interval) return;
    m_lastSweep = now;
    uint32_t removed = 0;
    for (Entry* e = m_oldest; e && removed < limit;) {
      Entry* next = e->newer;
      if (e->object && e->object->GetRefCount() == 1) {
        m_index.erase(e->key);
        Unlink(e);
        delete e;
        ++removed;
      }
      e = next;
    }
  }
  void Purge() { Sweep(kUnlimited); }

  size_t GetCount() {
    std::lock_guard<GeCriticalSection> lock(m_lock);
    return m_index.size();
  }
  size_t GetDeferredCount() {
    std::lock_guard<GeCriticalSection> lock(m_lock);
    return m_deferred.size();
  }
  // Keys from the oldest to the newest.
  std::vector<std::string> GetKeys() {
    std::lock_guard<GeCriticalSection> lock(m_lock);
    std::vector<std::string> keys;
    for (Entry* e = m_oldest; e; e = e->newer) keys.push_back(e->key);
    return keys;
  }

private:
  struct Entry {
    NiPointer<T> object;
    std::string key;
    Entry* older = nullptr;
    Entry* newer = nullptr;
  };

  void Unlink(Entry* e) {
    (e->older ? e->older->newer : m_oldest) = e->newer;
    (e->newer ? e->newer->older : m_newest) = e->older;
    e->older = e->newer = nullptr;
  }
  void LinkNewest(Entry* e) {
    e->older = m_newest;
    e->newer = nullptr;
    (m_newest ? m_newest->newer : m_oldest) = e;
    m_newest = e;
  }
  void Touch(Entry* e) {
    if (e == m_newest) return;
    Unlink(e);
    LinkNewest(e);
  }

  Entry* m_oldest = nullptr;
  Entry* m_newest = nullptr;
  uint32_t m_interval;
  uint32_t m_lastSweep = 0;
  size_t m_limit;
  std::map<std::string, Entry*> m_index;
  GeCriticalSection m_lock;
  std::vector<NiPointer<T>> m_deferred;
};
