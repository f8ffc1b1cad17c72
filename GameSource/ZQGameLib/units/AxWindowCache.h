// Pools of spare interface windows (one per kind of name-plate element), taken last in, first
// out, and the registry that empties every pool when the interface clears its window tree and
// tells the listeners that hold such windows to forget them.
#pragma once
#include <cstddef>
#include <deque>
#include <vector>

class GeUIModuleImpl;
class GeWindow;

class AxWindowCache {
public:
  // Registers with the auto list.
  AxWindowCache();
  ~AxWindowCache();
  AxWindowCache(const AxWindowCache&) = delete;
  AxWindowCache& operator=(const AxWindowCache&) = delete;

  // Hides the window and keeps it; null is ignored.
  void Push(GeWindow* window);
  // The most recently pushed window, or null when empty; the caller sets it up again.
  GeWindow* Pop();
  // Forgets every window without touching it.
  void Flush() { m_windows.clear(); }
  size_t Size() const { return m_windows.size(); }

private:
  std::deque<GeWindow*> m_windows;
};

class AxWindowCacheAutoList {
public:
  static AxWindowCacheAutoList& Get();

  using ClearListener = void (*)();

  void Register(AxWindowCache* cache);
  void Unregister(AxWindowCache* cache);
  // Called after the caches are emptied; a listener is kept once.
  void AddClearListener(ClearListener listener);
  void RemoveClearListener(ClearListener listener);
  // Empties every registered cache, then calls the listeners.
  void FlushAll();
  // Hooks FlushAll to the interface module's clearing event.
  void Install();
  // Unhooks it and flushes.
  void Uninstall();

private:
  std::vector<AxWindowCache*> m_caches;
  std::vector<ClearListener> m_listeners;
  GeUIModuleImpl* m_hooked = nullptr;
};
