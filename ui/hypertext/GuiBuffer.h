// A growable array owned by one object.
#pragma once
#include <algorithm>
#include <cstddef>

#include "engine/fs/GeCountedObject.h"

// Holds one heap block whose capacity is also its element count; growing replaces the block, which
// invalidates pointers taken from Data, and the index operators check no bounds.
template <class T>
class GuiBuffer : public GeCountedObject {
public:
  GuiBuffer() = default;
  GuiBuffer(const GuiBuffer&) = delete;
  GuiBuffer& operator=(const GuiBuffer&) = delete;
  ~GuiBuffer() override { delete[] m_data; }

  // Grows to n elements (value-initialised); keep copies the old elements over.
  void Reserve(size_t n, bool keep = true) {
    // A block that is large enough stays untouched, old elements included, even with keep false.
    if (m_capacity >= n) return;
    // Exactly n, without headroom: asking for 10 and then 11 allocates twice.
    T* data = new T[n]();
    if (keep && m_data) std::copy(m_data, m_data + m_capacity, data);
    delete[] m_data;
    m_data = data;
    m_capacity = n;
  }
  void Fill(const T& value) { std::fill(m_data, m_data + m_capacity, value); }

  T* Data() { return m_data; }
  const T* Data() const { return m_data; }
  size_t Capacity() const { return m_capacity; }
  T& operator[](size_t i) { return m_data[i]; }
  const T& operator[](size_t i) const { return m_data[i]; }

private:
  T* m_data = nullptr;
  size_t m_capacity = 0;
};
