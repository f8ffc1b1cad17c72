// An ordered map from a 32-bit object handle to an owned object: the base of the item manager and
// of the logic-object manager. Deleting the manager deletes every object it still holds.
#pragma once
#include <cstdint>
#include <map>

template <class T>
class AxManager {
public:
  AxManager() = default;
  AxManager(const AxManager&) = delete;
  AxManager& operator=(const AxManager&) = delete;
  virtual ~AxManager() {
    std::map<uint32_t, T*> objects;
    objects.swap(m_objects);
    for (auto& entry : objects) delete entry.second;
  }

  // Deletes the object of the handle and erases its entry; nothing for an unknown handle.
  virtual void Remove(uint32_t handle) {
    auto it = m_objects.find(handle);
    if (it == m_objects.end()) return;
    T* object = it->second;
    m_objects.erase(it);
    delete object;
  }

  T* Find(uint32_t handle) const {
    auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
  }
  size_t GetCount() const { return m_objects.size(); }

protected:
  std::map<uint32_t, T*> m_objects;
};
