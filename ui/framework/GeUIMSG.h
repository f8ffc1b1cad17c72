// The interface message record and the double-buffered queue that carries posted records to the
// next frame's delivery.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

struct GeUIMSG {
  uint32_t Msg = 0;
  uint32_t SrcWindowId = 0;
  uint32_t DestWindowId = 0;
  uint32_t MsgData = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  uint32_t SrcFormId = 0;
};

// Two record arrays: posts append to the write array, delivery drains the read array, then both
// move on to their next array. Arrays grow in steps of 64 records and never shrink.
template <class T>
class GePumpObject {
public:
  struct Array {
    int32_t count = 0;
    int32_t capacity = 0;
    T* records = nullptr;
    Array* next = nullptr;
  };
  static constexpr int32_t kStep = 64;

  GePumpObject() {
    m_kFirst.next = &m_kSecond;
    m_kSecond.next = &m_kFirst;
    Grow(m_kFirst);
    Grow(m_kSecond);
    m_pkWrite = &m_kFirst;
    m_pkRead = &m_kSecond;
  }
  ~GePumpObject() {
    std::free(m_kFirst.records);
    std::free(m_kSecond.records);
  }
  GePumpObject(const GePumpObject&) = delete;
  GePumpObject& operator=(const GePumpObject&) = delete;

  // False when the write array is full and cannot grow (the record is lost).
  bool Post(const T& record) {
    Array& a = *m_pkWrite;
    if (a.count >= a.capacity && !Grow(a)) return false;
    a.records[a.count++] = record;
    return true;
  }
  // Enlarges the array by 64 records; false leaves it as it was.
  static bool Grow(Array& a) {
    const int64_t capacity = int64_t(a.capacity) + kStep;
    if (capacity > INT32_MAX / int64_t(sizeof(T))) return false;
    T* block = static_cast<T*>(std::malloc(size_t(capacity) * sizeof(T)));
    if (!block) return false;
    if (a.count > 0) std::memcpy(block, a.records, size_t(a.count) * sizeof(T));
    std::free(a.records);
    a.records = block;
    a.capacity = int32_t(capacity);
    return true;
  }
  // After a drain: the read array is empty and both arrays move on.
  void Swap() {
    m_pkRead->count = 0;
    m_pkWrite = m_pkWrite->next;
    m_pkRead = m_pkRead->next;
  }

  Array& WriteArray() { return *m_pkWrite; }
  Array& ReadArray() { return *m_pkRead; }

private:
  Array m_kFirst;
  Array m_kSecond;
  Array* m_pkWrite = nullptr;
  Array* m_pkRead = nullptr;
};
