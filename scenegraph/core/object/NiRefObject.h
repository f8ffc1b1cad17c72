// Intrusive reference counting for engine objects, and the smart pointer that holds them.
#pragma once
#include <atomic>
#include <cstdint>

#include "scenegraph/core/memory/NiMemObject.h"

class NiRefObject : public NiMemObject {
public:
  NiRefObject() { ms_uiObjects.fetch_add(1); }
  // A copy is a new object: count 0.
  NiRefObject(const NiRefObject&) : NiRefObject() {}
  NiRefObject& operator=(const NiRefObject&) { return *this; }
  virtual ~NiRefObject() { ms_uiObjects.fetch_sub(1); }
  virtual void DeleteThis() { delete this; }

  void AddReference() { m_uiRefCount.fetch_add(1); }
  // The release that brings the count to 0 deletes the object.
  void Release() {
    if (m_uiRefCount.fetch_sub(1) == 1) DeleteThis();
  }
  uint32_t GetRefCount() const { return m_uiRefCount.load(); }
  // Drops a reference without deleting at 0: a loader whose container lets go of an object
  // hands it to its caller unreferenced, as a new object is.
  void ReleaseToCaller() { m_uiRefCount.fetch_sub(1); }

  // Live NiRefObject instances in the process.
  static uint32_t GetLiveObjectCount() { return ms_uiObjects.load(); }

private:
  std::atomic<uint32_t> m_uiRefCount{0};
  static inline std::atomic<uint32_t> ms_uiObjects{0};
};

template <class T>
class NiPointer {
public:
  NiPointer(T* object = nullptr) : m_pObject(object) {
    if (m_pObject) m_pObject->AddReference();
  }
  NiPointer(const NiPointer& other) : NiPointer(other.m_pObject) {}
  template <class U>
  NiPointer(const NiPointer<U>& other) : NiPointer(other.Get()) {}
  NiPointer(NiPointer&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
  ~NiPointer() {
    if (m_pObject) m_pObject->Release();
  }

  NiPointer& operator=(T* object) {
    if (m_pObject != object) {
      // The new reference is taken before the old one goes: the new object may be kept
      // alive only by the old one.
      if (object) object->AddReference();
      T* old = m_pObject;
      m_pObject = object;
      if (old) old->Release();
    }
    return *this;
  }
  NiPointer& operator=(const NiPointer& other) { return *this = other.m_pObject; }
  template <class U>
  NiPointer& operator=(const NiPointer<U>& other) {
    return *this = static_cast<T*>(other.Get());
  }
  NiPointer& operator=(NiPointer&& other) noexcept {
    if (this != &other) {
      T* old = m_pObject;
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  T* Get() const { return m_pObject; }
  T* operator->() const { return m_pObject; }
  T& operator*() const { return *m_pObject; }
  operator T*() const { return m_pObject; }
  explicit operator bool() const { return m_pObject != nullptr; }

private:
  T* m_pObject;
};
