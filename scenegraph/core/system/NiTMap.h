// Chained hash maps with a fixed bucket count: insertion at the head of a chain, no
// rehashing. NiTMap and NiTStringMap take one node per entry from the engine allocator;
// NiTPointerMap and NiTStringPointerMap take them from the shared node pool.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/system/NiTPointerAllocator.h"

inline constexpr unsigned int NI_MAP_DEFAULT_BUCKETS = 37;

using NiTMapIterator = void*;

template <class TKEY, class TVAL>
struct NiTMapItem {
  NiTMapItem* m_pkNext = nullptr;
  TKEY m_key{};
  TVAL m_val{};
};

// h = h * 33 + c over the text's bytes taken as signed, wrapping in 32 bits.
inline uint32_t NiStringHash(const char* text) {
  uint32_t h = 0;
  if (!text) return 0;
  for (const char* p = text; *p; ++p) h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
  return h;
}

template <class TKEY>
struct NiTMapHashFunctor {
  static unsigned int KeyToHashIndex(TKEY key, unsigned int buckets) {
    if constexpr (std::is_pointer_v<TKEY>) {
      return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(key) % buckets);
    } else if constexpr (sizeof(TKEY) <= 4) {
      // Keys of up to 32 bits hash as a 32-bit unsigned value: -1 is 0xFFFFFFFF.
      return static_cast<unsigned int>(static_cast<uint32_t>(key) % buckets);
    } else {
      return static_cast<unsigned int>(static_cast<uint64_t>(key) % buckets);
    }
  }
};

template <class TKEY>
struct NiTMapEqualsFunctor {
  static bool IsKeysEqual(TKEY a, TKEY b) { return a == b; }
};

struct NiStringHashFunctor {
  static unsigned int KeyToHashIndex(const char* key, unsigned int buckets) { return NiStringHash(key) % buckets; }
};

struct NiStringEqualsFunctor {
  static bool IsKeysEqual(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
  }
};

template <class TALLOC, class TKEY, class TVAL, class THASH = NiTMapHashFunctor<TKEY>,
          class TEQUALS = NiTMapEqualsFunctor<TKEY>>
class NiTMapBase : public NiMemObject {
public:
  using Item = NiTMapItem<TKEY, TVAL>;

  explicit NiTMapBase(unsigned int buckets = NI_MAP_DEFAULT_BUCKETS) : m_hashSize(buckets == 0 ? 1 : buckets) {
    m_hashTable = static_cast<Item**>(NiMemAlloc(sizeof(Item*) * m_hashSize));
    if (m_hashTable) {
      for (unsigned int i = 0; i < m_hashSize; ++i) m_hashTable[i] = nullptr;
    } else {
      m_hashSize = 0;
    }
  }
  virtual ~NiTMapBase() {
    // Derived parts are gone here: entries are released by the derived destructors.
    NiMemFree(m_hashTable);
  }
  NiTMapBase(const NiTMapBase&) = delete;
  NiTMapBase& operator=(const NiTMapBase&) = delete;

  unsigned int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  unsigned int GetHashSize() const { return m_hashSize; }

  // Inserts, or replaces the value of an existing key (the old value is not released).
  // False only when no entry can be had.
  bool SetAt(TKEY key, TVAL val) {
    if (m_hashSize == 0) return false;
    const unsigned int b = THASH::KeyToHashIndex(key, m_hashSize);
    for (Item* e = m_hashTable[b]; e; e = e->m_pkNext) {
      if (TEQUALS::IsKeysEqual(key, e->m_key)) {
        e->m_val = val;
        return true;
      }
    }
    Item* e = CreateEntry();
    if (!e) return false;
    if (!StoreEntry(e, key, val)) {
      DestroyEntry(e);
      return false;
    }
    e->m_pkNext = m_hashTable[b];
    m_hashTable[b] = e;
    ++m_count;
    return true;
  }

  // Writes the value of the key and answers true; false leaves val untouched.
  bool GetAt(TKEY key, TVAL& val) const {
    if (m_hashSize == 0) return false;
    for (Item* e = m_hashTable[THASH::KeyToHashIndex(key, m_hashSize)]; e; e = e->m_pkNext) {
      if (TEQUALS::IsKeysEqual(key, e->m_key)) {
        val = e->m_val;
        return true;
      }
    }
    return false;
  }

  bool RemoveAt(TKEY key) {
    if (m_hashSize == 0) return false;
    Item** link = &m_hashTable[THASH::KeyToHashIndex(key, m_hashSize)];
    for (Item* e = *link; e; link = &e->m_pkNext, e = e->m_pkNext) {
      if (TEQUALS::IsKeysEqual(key, e->m_key)) {
        *link = e->m_pkNext;
        ReleaseEntryValue(e);
        DestroyEntry(e);
        --m_count;
        return true;
      }
    }
    return false;
  }

  void RemoveAll() {
    for (unsigned int i = 0; i < m_hashSize; ++i) {
      while (Item* e = m_hashTable[i]) {
        m_hashTable[i] = e->m_pkNext;
        ReleaseEntryValue(e);
        DestroyEntry(e);
      }
    }
    m_count = 0;
  }

  // Iteration: bucket order, newest first within a bucket.
  NiTMapIterator GetFirstPos() const {
    for (unsigned int i = 0; i < m_hashSize; ++i) {
      if (m_hashTable[i]) return m_hashTable[i];
    }
    return nullptr;
  }
  void GetNext(NiTMapIterator& pos, TKEY& key, TVAL& val) const {
    Item* e = static_cast<Item*>(pos);
    if (!e) return;
    key = e->m_key;
    val = e->m_val;
    if (e->m_pkNext) {
      pos = e->m_pkNext;
      return;
    }
    for (unsigned int i = THASH::KeyToHashIndex(e->m_key, m_hashSize) + 1; i < m_hashSize; ++i) {
      if (m_hashTable[i]) {
        pos = m_hashTable[i];
        return;
      }
    }
    pos = nullptr;
  }

protected:
  // False when the entry cannot take the key (it is then destroyed unlinked).
  virtual bool StoreEntry(Item* e, TKEY key, TVAL val) {
    e->m_key = key;
    e->m_val = val;
    return true;
  }
  virtual void ReleaseEntryValue(Item* e) { e->m_val = TVAL(); }
  virtual Item* CreateEntry() { return TALLOC::template Allocate<Item>(); }
  virtual void DestroyEntry(Item* e) { TALLOC::Release(e); }

  unsigned int m_hashSize;
  Item** m_hashTable = nullptr;
  unsigned int m_count = 0;
};

template <class TKEY, class TVAL, class THASH = NiTMapHashFunctor<TKEY>, class TEQUALS = NiTMapEqualsFunctor<TKEY>>
class NiTMap : public NiTMapBase<DFALL, TKEY, TVAL, THASH, TEQUALS> {
public:
  explicit NiTMap(unsigned int buckets = NI_MAP_DEFAULT_BUCKETS) : NiTMapBase<DFALL, TKEY, TVAL, THASH, TEQUALS>(buckets) {}
  ~NiTMap() override { this->RemoveAll(); }
};

template <class TKEY, class TVAL, class THASH = NiTMapHashFunctor<TKEY>, class TEQUALS = NiTMapEqualsFunctor<TKEY>>
class NiTPointerMap : public NiTMapBase<NiTPointerAllocator, TKEY, TVAL, THASH, TEQUALS> {
public:
  explicit NiTPointerMap(unsigned int buckets = NI_MAP_DEFAULT_BUCKETS)
      : NiTMapBase<NiTPointerAllocator, TKEY, TVAL, THASH, TEQUALS>(buckets) {}
  ~NiTPointerMap() override { this->RemoveAll(); }
};

// Text-keyed maps; with owned keys each entry keeps its own copy of the key text.
template <class TALLOC, class TVAL>
class NiTStringTemplateMap : public NiTMapBase<TALLOC, const char*, TVAL, NiStringHashFunctor, NiStringEqualsFunctor> {
  using Base = NiTMapBase<TALLOC, const char*, TVAL, NiStringHashFunctor, NiStringEqualsFunctor>;

public:
  using Item = typename Base::Item;
  explicit NiTStringTemplateMap(unsigned int buckets = NI_MAP_DEFAULT_BUCKETS, bool copy = true)
      : Base(buckets), m_copy(copy) {}
  ~NiTStringTemplateMap() override { this->RemoveAll(); }
  bool OwnsKeys() const { return m_copy; }

protected:
  bool StoreEntry(Item* e, const char* key, TVAL val) override {
    if (m_copy && key) {
      const size_t n = std::strlen(key) + 1;
      char* copy = static_cast<char*>(NiMemAlloc(n));
      if (!copy) return false;
      std::memcpy(copy, key, n);
      e->m_key = copy;
    } else {
      e->m_key = key;
    }
    e->m_val = val;
    return true;
  }
  void ReleaseEntryValue(Item* e) override {
    if (m_copy) NiMemFree(const_cast<char*>(e->m_key));
    e->m_key = nullptr;
    e->m_val = TVAL();
  }

private:
  bool m_copy;
};

template <class TVAL>
class NiTStringMap : public NiTStringTemplateMap<DFALL, TVAL> {
public:
  explicit NiTStringMap(unsigned int buckets = NI_MAP_DEFAULT_BUCKETS, bool copy = true)
      : NiTStringTemplateMap<DFALL, TVAL>(buckets, copy) {}
};

template <class TVAL>
class NiTStringPointerMap : public NiTStringTemplateMap<NiTPointerAllocator, TVAL> {
public:
  explicit NiTStringPointerMap(unsigned int buckets = NI_MAP_DEFAULT_BUCKETS, bool copy = true)
      : NiTStringTemplateMap<NiTPointerAllocator, TVAL>(buckets, copy) {}
};

// Free forms of the map operations.
template <class TMAP, class TKEY, class TVAL>
bool NiTMapSetValue(TMAP& map, TKEY key, TVAL val) {
  return map.SetAt(key, val);
}
template <class TMAP, class TVAL>
bool NiTStringMapFind(const TMAP& map, const char* key, TVAL& val) {
  return map.GetAt(key, val);
}
