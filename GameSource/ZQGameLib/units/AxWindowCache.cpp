/*
 * Keeps spare interface windows hidden in last-in, first-out stacks and empties the stacks when
 * the interface module clears its windows. A cache enters the shared list in its constructor and
 * leaves it in its destructor, so FlushAll never walks a destroyed cache. Install ties FlushAll to
 * the module's clearing event and Uninstall unties it. The stored window pointers are not owned
 * here: a flush forgets them and deletes nothing.
 */
#include "GameSource/ZQGameLib/units/AxWindowCache.h"

#include <algorithm>

#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

AxWindowCache::AxWindowCache() { AxWindowCacheAutoList::Get().Register(this); }

AxWindowCache::~AxWindowCache() { AxWindowCacheAutoList::Get().Unregister(this); }

void AxWindowCache::Push(GeWindow* window) {
  if (!window) return;
  m_windows.push_back(window);
  window->SetVisible(false);
}

GeWindow* AxWindowCache::Pop() {
  if (m_windows.empty()) return nullptr;
  GeWindow* window = m_windows.back();
  m_windows.pop_back();
  return window;
}

AxWindowCacheAutoList& AxWindowCacheAutoList::Get() {
  static AxWindowCacheAutoList list;
  return list;
}

void AxWindowCacheAutoList::Register(AxWindowCache* cache) {
  if (cache && std::find(m_caches.begin(), m_caches.end(), cache) == m_caches.end()) m_caches.push_back(cache);
}

void AxWindowCacheAutoList::Unregister(AxWindowCache* cache) {
  auto it = std::find(m_caches.begin(), m_caches.end(), cache);
  if (it != m_caches.end()) m_caches.erase(it);
}

void AxWindowCacheAutoList::AddClearListener(ClearListener listener) {
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void AxWindowCacheAutoList::RemoveClearListener(ClearListener listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void AxWindowCacheAutoList::FlushAll() {
  for (AxWindowCache* cache : m_caches) cache->Flush();
  // The loop runs over a copy, so a listener that adds or removes listeners while being called
  // does not invalidate the iteration.
  const std::vector<ClearListener> listeners = m_listeners;
  for (ClearListener listener : listeners) listener();
}

void AxWindowCacheAutoList::Install() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Repeating the call for the same module does nothing. For a different module, Uninstall runs
  // first and also flushes the windows pooled under the former one.
  if (!ui || m_hooked == ui) return;
  Uninstall();
  ui->WindowsClearingEvent().Add(this, &AxWindowCacheAutoList::FlushAll);
  m_hooked = ui;
}

void AxWindowCacheAutoList::Uninstall() {
  // The module the delegate went to may be gone already; its event went with it.
  if (m_hooked && GeUIModuleImpl::Peek() == m_hooked) m_hooked->WindowsClearingEvent().Remove(this, &AxWindowCacheAutoList::FlushAll);
  m_hooked = nullptr;
  FlushAll();
}
