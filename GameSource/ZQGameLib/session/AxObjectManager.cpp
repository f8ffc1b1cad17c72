/*
 * Keeps logic objects under two keys: a handle given out in Create and a 64-bit id bound later by
 * SetObjectId. The id index holds plain pointers, so Remove clears its entry before the base class
 * drops the object.
 */
#include "GameSource/ZQGameLib/session/AxObjectManager.h"

AxObjectManager::~AxObjectManager() { m_byId.clear(); }

AxLogicObject* AxObjectManager::Create(int32_t type) {
  AxLogicObject* object = NewLogicObject(type);
  if (!object) return nullptr;
  const uint32_t handle = m_nextHandle++;
  object->SetHandle(handle);
  m_objects[handle] = object;
  return object;
}

bool AxObjectManager::SetObjectId(uint32_t handle, uint64_t id) {
  AxLogicObject* object = Find(handle);
  if (!object) return false;
  auto taken = m_byId.find(id);
  // An id held by another object is refused before anything changes; binding an object's own id
  // again succeeds.
  if (taken != m_byId.end() && taken->second != object) return false;
  auto old = m_byId.find(object->GetId());
  if (old != m_byId.end() && old->second == object) m_byId.erase(old);
  object->SetId(id);
  m_byId[id] = object;
  return true;
}

AxLogicObject* AxObjectManager::FindById(uint64_t id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

void AxObjectManager::Remove(uint32_t handle) {
  if (AxLogicObject* object = Find(handle)) {
    auto it = m_byId.find(object->GetId());
    // The entry under this id may belong to another object, so the pointer is compared before
    // erasing.
    if (it != m_byId.end() && it->second == object) m_byId.erase(it);
  }
  AxManager<AxLogicObject>::Remove(handle);
}
