// Engine-module singleton pattern: one process-wide instance per module implementation,
// created by the first getter call with plain new, deleted by the destroyer.
// The instance pointer is touched only from the main thread.
#pragma once
#include <new>

template <class T>
class TSingleton {
public:
  virtual ~TSingleton() = default;

  // Returns the instance, creating it on the first call; null only when allocation fails.
  static T* Instance() {
    if (!s_instance) s_instance = new (std::nothrow) T();
    return s_instance;
  }
  // Returns the instance without creating it (shutdown paths must never create).
  static T* Peek() { return s_instance; }
  // Deletes the instance and clears the pointer; a second call does nothing.
  static void DestroyInstance() {
    T* p = s_instance;
    s_instance = nullptr;
    delete p;
  }

protected:
  TSingleton() = default;
  TSingleton(const TSingleton&) = delete;
  TSingleton& operator=(const TSingleton&) = delete;

private:
  static inline T* s_instance = nullptr;
};

// Game-layer singleton base: function-local statics, only a virtual destructor.
template <class T>
class Singleton {
public:
  virtual ~Singleton() = default;
  static T& Get() {
    static T instance;
    return instance;
  }
};
