// The 37-bucket hash indexes of the keyed tables. Setting an existing key replaces its value
// and keeps the item's place; a new key goes to the head of its bucket's chain.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

template <class Key, class Traits>
class GeTableIndexT {
public:
  static constexpr uint32_t kBuckets = 37;

  GeTableIndexT() { m_heads.assign(kBuckets, kNone); }

  static uint32_t Bucket(Key key) { return Traits::Hash(key) % kBuckets; }

  void RemoveAll() {
    m_items.clear();
    m_heads.assign(kBuckets, kNone);
  }

  void SetAt(Key key, const void* value) {
    const uint32_t b = Bucket(key);
    for (uint32_t i = m_heads[b]; i != kNone; i = m_items[i].next) {
      if (Traits::Equal(m_items[i].key, key)) {
        m_items[i].value = value;
        return;
      }
    }
    m_items.push_back(Item{key, value, m_heads[b]});
    m_heads[b] = uint32_t(m_items.size() - 1);
  }

  // The value of the first item of the key's chain with an equal key, or null.
  const void* Lookup(Key key) const {
    for (uint32_t i = m_heads[Bucket(key)]; i != kNone; i = m_items[i].next)
      if (Traits::Equal(m_items[i].key, key)) return m_items[i].value;
    return nullptr;
  }

  uint32_t Count() const { return uint32_t(m_items.size()); }

private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Item {
    Key key;
    const void* value;
    uint32_t next;
  };
  std::vector<uint32_t> m_heads;
  std::vector<Item> m_items;
};

struct GeIntKeyTraits {
  static uint32_t Hash(int32_t key) { return uint32_t(key); }
  static bool Equal(int32_t a, int32_t b) { return a == b; }
};

// Keys are the callers' own texts (never copied): value × 33 + each byte as a signed 8-bit
// number, wrapping at 32 bits.
struct GeStrKeyTraits {
  static uint32_t Hash(const char* text) {
    uint32_t h = 0;
    for (const char* p = text; *p; ++p) h = h * 33u + uint32_t(int32_t(int8_t(*p)));
    return h;
  }
  static bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
};

using GeIntKeyIndex = GeTableIndexT<int32_t, GeIntKeyTraits>;
using GeStrKeyIndex = GeTableIndexT<const char*, GeStrKeyTraits>;
