// Growable arrays with 16-bit capacity, used size and non-empty count. Empty slots hold
// the element type's null value; null is never stored. Growth past 65535 slots is refused.
#pragma once
#include <cstdint>
#include <new>

#include "scenegraph/core/memory/NiMemObject.h"

inline constexpr unsigned int NI_ARRAY_INVALID_INDEX = 0xFFFFFFFFu;
inline constexpr unsigned int NI_ARRAY_MAX_SIZE = 0xFFFFu;

// T is a pointer, an integer or a smart pointer (NiTObjectArray): anything whose value
// T() is null and that tests false when null. Smart pointers adjust their reference
// counts on every store and removal by themselves.
template <class T>
class NiTArray : public NiMemObject {
public:
  explicit NiTArray(unsigned int maxSize = 0, unsigned int growBy = 1) {
    m_growBy = static_cast<uint16_t>(growBy > NI_ARRAY_MAX_SIZE ? NI_ARRAY_MAX_SIZE : growBy);
    if (maxSize > 0) SetSize(maxSize);
  }
  virtual ~NiTArray() { FreeStorage(m_base, m_maxSize); }
  NiTArray(const NiTArray&) = delete;
  NiTArray& operator=(const NiTArray&) = delete;

  // Capacity, used size (one past the highest slot filled since the last clear),
  // non-empty count and growth step.
  unsigned int GetAllocatedSize() const { return m_maxSize; }
  unsigned int GetSize() const { return m_size; }
  unsigned int GetEffectiveSize() const { return m_esize; }
  unsigned int GetGrowBy() const { return m_growBy; }
  void SetGrowBy(unsigned int growBy) {
    m_growBy = static_cast<uint16_t>(growBy > NI_ARRAY_MAX_SIZE ? NI_ARRAY_MAX_SIZE : growBy);
  }

  // The element at i; null for an index outside the used slots.
  T GetAt(unsigned int i) const { return i < m_size ? m_base[i] : T(); }
  const T* GetBase() const { return m_base; }

  // Changes the capacity; slots at or beyond n are emptied first. False (nothing
  // changes) for more than 65535 slots or when storage cannot be had.
  bool SetSize(unsigned int n) {
    if (n > NI_ARRAY_MAX_SIZE) return false;
    if (n == m_maxSize) return true;
    T* fresh = nullptr;
    if (n > 0) {
      fresh = AllocStorage(n);
      if (!fresh) return false;
    }
    if (n < m_size) {
      for (unsigned int i = n; i < m_size; ++i) {
        if (m_base[i]) {
          m_base[i] = T();
          --m_esize;
        }
      }
      m_size = static_cast<uint16_t>(n);
    }
    for (unsigned int i = 0; i < m_size; ++i) fresh[i] = static_cast<T&&>(m_base[i]);
    FreeStorage(m_base, m_maxSize);
    m_base = fresh;
    m_maxSize = static_cast<uint16_t>(n);
    return true;
  }

  // Stores at i (below the capacity; the array never grows here). False when i is out
  // of range.
  bool SetAt(unsigned int i, const T& element) {
    if (i >= m_maxSize) return false;
    if (i >= m_size) {
      m_size = static_cast<uint16_t>(i + 1);
      if (element) ++m_esize;
    } else if (element) {
      if (!m_base[i]) ++m_esize;
    } else if (m_base[i]) {
      --m_esize;
    }
    m_base[i] = element;
    return true;
  }

  // Stores at the first empty slot, growing by the growth step when full. Returns the
  // index, or NI_ARRAY_INVALID_INDEX for a null element or when the array cannot grow.
  unsigned int AddFirstEmpty(const T& element) {
    if (!element) return NI_ARRAY_INVALID_INDEX;
    for (unsigned int i = 0; i < m_size; ++i) {
      if (!m_base[i]) {
        m_base[i] = element;
        ++m_esize;
        return i;
      }
    }
    if (!GrowIfFull()) return NI_ARRAY_INVALID_INDEX;
    const unsigned int i = m_size;
    m_base[i] = element;
    ++m_size;
    ++m_esize;
    return i;
  }

  // Appends at the used size, growing when full.
  unsigned int Add(const T& element) {
    if (!GrowIfFull()) return NI_ARRAY_INVALID_INDEX;
    const unsigned int i = m_size;
    SetAt(i, element);
    return i;
  }

  // Empties slot i and returns what it held (null when out of range).
  T RemoveAt(unsigned int i) {
    if (i >= m_size) return T();
    T old = m_base[i];
    if (old) --m_esize;
    m_base[i] = T();
    return old;
  }

  // Empties every used slot; capacity and storage stay.
  void RemoveAll() {
    for (unsigned int i = 0; i < m_size; ++i) m_base[i] = T();
    m_size = 0;
    m_esize = 0;
  }

private:
  bool GrowIfFull() {
    if (m_size < m_maxSize) return true;
    unsigned int step = m_growBy == 0 ? 1 : m_growBy;
    unsigned int n = static_cast<unsigned int>(m_maxSize) + step;
    if (n > NI_ARRAY_MAX_SIZE) n = NI_ARRAY_MAX_SIZE;
    if (n <= m_maxSize) return false;
    return SetSize(n);
  }

  static T* AllocStorage(unsigned int n) {
    T* p = static_cast<T*>(NiMemAlloc(static_cast<size_t>(n) * sizeof(T)));
    if (!p) return nullptr;
    for (unsigned int i = 0; i < n; ++i) new (&p[i]) T();
    return p;
  }
  static void FreeStorage(T* p, unsigned int n) {
    if (!p) return;
    for (unsigned int i = 0; i < n; ++i) p[i].~T();
    NiMemFree(p);
  }

  T* m_base = nullptr;
  uint16_t m_maxSize = 0;
  uint16_t m_size = 0;
  uint16_t m_esize = 0;
  uint16_t m_growBy = 1;
};

// Arrays of plain elements (pointers the owner keeps, integers).
template <class T>
class NiTPrimitiveArray : public NiTArray<T> {
public:
  explicit NiTPrimitiveArray(unsigned int maxSize = 0, unsigned int growBy = 1) : NiTArray<T>(maxSize, growBy) {}
};

// Arrays of reference-counting smart pointers: stores and removals adjust the counts.
template <class T>
class NiTObjectArray : public NiTArray<T> {
public:
  explicit NiTObjectArray(unsigned int maxSize = 0, unsigned int growBy = 1) : NiTArray<T>(maxSize, growBy) {}
};
