// Plain (not interlocked) reference counting for objects used on the main thread only.
#pragma once
#include <cstdint>
#include <utility>

class GeCountedObject {
public:
  GeCountedObject() = default;
  GeCountedObject(const GeCountedObject&) : m_refCount(0) {}
  GeCountedObject& operator=(const GeCountedObject&) { return *this; }
  virtual ~GeCountedObject() = default;

  void AddRef() { ++m_refCount; }
  // The release that takes the count from 1 to 0 deletes the object.
  void Release() {
    if (--m_refCount == 0) delete this;
  }
  int32_t GetRefCount() const { return m_refCount; }

private:
  int32_t m_refCount = 0;
};

// Holder of one reference to a counted object.
template <class T>
class GeCountedPtr {
public:
  GeCountedPtr() = default;
  GeCountedPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
  GeCountedPtr(const GeCountedPtr& o) : GeCountedPtr(o.m_p) {}
  GeCountedPtr(GeCountedPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  ~GeCountedPtr() { if (m_p) m_p->Release(); }
  GeCountedPtr& operator=(GeCountedPtr o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }
  // Drops the held reference (the object is deleted when it was the last) and holds nothing.
  void Release() {
    if (T* p = std::exchange(m_p, nullptr)) p->Release();
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

private:
  T* m_p = nullptr;
};
