// Ordered indexes of the tables whose own look-ups find records by a folded key: GeOrderedMap
// keeps a value per key (an index entry the table builds), GeOrderedIndex a record the table
// holds (not owned). Each build says which value of a key wins.
#pragma once
#include <cstddef>
#include <map>
#include <utility>

template <class Key, class Value>
class GeOrderedMap {
public:
  using Map = std::map<Key, Value>;

  // Keeps the first value of a key; false when the key was held already.
  bool InsertFirst(Key key, Value value) { return m_map.try_emplace(key, std::move(value)).second; }
  // Keeps the last value of a key.
  void Set(Key key, Value value) { m_map.insert_or_assign(key, std::move(value)); }
  // The value of a key, or null.
  const Value* Find(Key key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
  }
  void Clear() { m_map.clear(); }
  size_t GetCount() const { return m_map.size(); }
  // Key order.
  const Map& GetMap() const { return m_map; }

private:
  Map m_map;
};

template <class Key, class Record>
class GeOrderedIndex : public GeOrderedMap<Key, const Record*> {
public:
  // The record of a key, or null.
  const Record* Find(Key key) const {
    const Record* const* found = GeOrderedMap<Key, const Record*>::Find(key);
    return found ? *found : nullptr;
  }
};
