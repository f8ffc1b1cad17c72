// Ordered indexes of the tables that build their own look-ups by a folded key. GeOrderedMap owns
// its values, with the two insertion rules the tables use (the first of a key stays, or the
// later replaces and frees it); GeOrderedIndex finds records the table holds (not owned), and
// GeOrderedRecordIndex is the record index behind the shared FindRecord of the ordered-map
// tables.
#pragma once
#include <cstddef>
#include <map>
#include <utility>

template <class K, class V>
class GeOrderedMap {
public:
  using Map = std::map<K, V>;

  // Files value under key unless the key holds one; true when it was filed.
  bool AddFirst(const K& key, V value) { return m_map.try_emplace(key, std::move(value)).second; }
  // Files value under key; a value the key held is freed.
  V& Set(const K& key, V value) { return m_map.insert_or_assign(key, std::move(value)).first->second; }
  // The value under key, made empty when the key had none.
  V& GetOrAdd(const K& key) { return m_map[key]; }

  const V* Find(const K& key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
  }
  V* Find(const K& key) {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
  }
  // Calls f(key, value) for every key in [low, high], ascending; nothing when low > high.
  template <class F>
  void ForRange(const K& low, const K& high, F&& f) const {
    if (high < low) return;
    for (auto it = m_map.lower_bound(low); it != m_map.end() && !(high < it->first); ++it) f(it->first, it->second);
  }

  // Frees the value under key; false when there is none.
  bool Remove(const K& key) { return m_map.erase(key) != 0; }
  void Clear() { m_map.clear(); }
  size_t GetCount() const { return m_map.size(); }
  bool IsEmpty() const { return m_map.empty(); }
  typename Map::const_iterator begin() const { return m_map.begin(); }
  typename Map::const_iterator end() const { return m_map.end(); }
  // Key order.
  const Map& GetMap() const { return m_map; }

private:
  Map m_map;
};

// Key -> a record the table holds.
template <class K, class Record>
class GeOrderedIndex : public GeOrderedMap<K, const Record*> {
public:
  // The record under key, or null.
  const Record* Find(const K& key) const {
    const Record* const* found = GeOrderedMap<K, const Record*>::Find(key);
    return found ? *found : nullptr;
  }
};

// The record index of an ordered-map table.
template <class T, class K = int>
class GeOrderedRecordIndex : public GeOrderedIndex<K, T> {
public:
  const T* FindRecord(const K& key) const { return this->Find(key); }
};
