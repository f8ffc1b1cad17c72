// An ordered index from a key to a record the table holds (not owned): the map behind the tables
// whose own look-ups find records by a folded key. Each build says which record of a key wins.
#pragma once
#include <cstddef>
#include <map>

template <class Key, class Record>
class GeOrderedIndex {
public:
  // Keeps the first record of a key; false when the key was held already.
  bool InsertFirst(Key key, const Record* record) { return m_map.try_emplace(key, record).second; }
  // Keeps the last record of a key.
  void Set(Key key, const Record* record) { m_map[key] = record; }
  // The record of a key, or null.
  const Record* Find(Key key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second;
  }
  void Clear() { m_map.clear(); }
  size_t GetCount() const { return m_map.size(); }
  const std::map<Key, const Record*>& GetMap() const { return m_map; }

private:
  std::map<Key, const Record*> m_map;
};
