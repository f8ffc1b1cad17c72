// An observer that counts its notifications and its own destruction, and may run an action from
// OnChanged; and the engine memory that reference-counted objects are allocated from.
#pragma once
#include <functional>

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "tests/support/EngineMemory.h"

class CountingObserver : public AxIObserver {
public:
  explicit CountingObserver(int* destroyed = nullptr) : m_destroyed(destroyed) {}
  static void* operator new(size_t size) {
    StartEngineMemory();
    return AxIObserver::operator new(size);
  }
  // The pair of the operator new above (GCC matches them by class).
  static void operator delete(void* block, size_t size) { AxIObserver::operator delete(block, size); }
  ~CountingObserver() override {
    if (m_destroyed) ++*m_destroyed;
  }
  void OnChanged() override {
    ++calls;
    if (action) action();
  }
  int calls = 0;
  std::function<void()> action;

private:
  int* m_destroyed;
};
