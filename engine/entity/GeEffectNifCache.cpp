/*
 * Keeps models of ended effects for reuse, in one queue per kind and path. Take removes the oldest
 * model from its queue, so it has a single user until Give brings it back; a full queue or a
 * disabled cache lets the model go.
 */
#include "engine/entity/GeEffectNifCache.h"

GeEffectNifCache::GeEffectNifCache() { InitializeCriticalSectionAndSpinCount(&m_lock, 4000); }

GeEffectNifCache::~GeEffectNifCache() {
  m_entries.clear();
  DeleteCriticalSection(&m_lock);
}

NiPointer<NiNode> GeEffectNifCache::Take(int32_t kind, const std::string& path) {
  if (!m_enabled) return nullptr;
  auto found = m_entries.find(Key(kind, path));
  if (found == m_entries.end() || found->second.models.empty()) return nullptr;
  Entry& entry = found->second;
  // Only a successful Take resets the idle time; Give leaves it running.
  entry.idle = 0.0f;
  NiPointer<NiNode> model = std::move(entry.models.front());
  entry.models.pop_front();
  return model;
}

void GeEffectNifCache::Give(int32_t kind, const std::string& path, NiNode* model) {
  NiPointer<NiNode> held(model);  // released on return unless pooled
  if (!m_enabled || !model) return;
  Entry& entry = m_entries[Key(kind, path)];
  if (entry.models.size() >= m_poolLimit) return;
  entry.models.push_back(std::move(held));
}

void GeEffectNifCache::Sweep(float seconds) {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    it->second.idle += seconds;
    // Erasing the entry releases its pooled models too.
    if (it->second.idle > m_idleLimit) it = m_entries.erase(it);
    else ++it;
  }
}

const GeEffectNifCache::Entry* GeEffectNifCache::Find(int32_t kind, const std::string& path) const {
  auto found = m_entries.find(Key(kind, path));
  return found == m_entries.end() ? nullptr : &found->second;
}
