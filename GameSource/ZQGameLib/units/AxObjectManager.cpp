/*
 * Creates logic objects by type id, owns them under handles and lets them be found by 64-bit id.
 * Create stores the object under a new handle, RegisterId then ties an id to that handle, and
 * lookups go from id to handle to object. The handle counter is shared by all managers of the
 * process, so two managers do not hand out the same handle while it counts up. Handle 0 stands for
 * an id that is not registered.
 */
#include "GameSource/ZQGameLib/units/AxObjectManager.h"

#include <new>
#include <string>

#include "engine/util/GeLog.h"

namespace {
uint32_t g_lastHandle = 0;
}

AxLogicObject* NewLogicObject(int32_t type) {
  switch (type) {
    case kObjMan: return new (std::nothrow) Man(kObjMan);
    case kObjManNPC: return new (std::nothrow) ManNPC();
    case kObjManOther: return new (std::nothrow) ManOther();
    case kObjManPlayer: return new (std::nothrow) ManPlayer();
    case kObjShikigami: return new (std::nothrow) Shikigami();
    case kObjLittleSprite: return new (std::nothrow) LittleSprite();
    case kObjMapModelEntity: return new (std::nothrow) AxMapModelEntity();
    case kObjTrapEntity: return new (std::nothrow) AxTrapEntity();
    case kObjTrophy: return new (std::nothrow) Trophy();
    case kObjTriggerEntity: return new (std::nothrow) AxTriggerEntity();
    case kObjMoneyTrophy: return new (std::nothrow) MoneyTrophy();
    case kObjCBESoulTrophy: return new (std::nothrow) CBESoulTrophy();
    case kObjSKExpTrophy: return new (std::nothrow) SKExpTrophy();
    case kObjClientMan: return new (std::nothrow) ClientMan();
    default: return nullptr;
  }
}

AxLogicObject* AxObjectManager::Create(int32_t type) {
  AxLogicObject* object = NewLogicObject(type);
  if (!object) return nullptr;
  // The handle is taken after the object exists, so a failed creation does not use one up.
  const uint32_t handle = ++g_lastHandle;
  object->SetHandle(handle);
  // A counter that has wrapped around can meet a handle still in use; the old object is removed
  // before its slot is overwritten.
  if (m_objects.count(handle)) AxManager<AxLogicObject>::Remove(handle);
  m_objects[handle] = object;
  return object;
}

bool AxObjectManager::RegisterId(uint64_t id, uint32_t handle) {
  auto it = m_idMap.find(id);
  if (it != m_idMap.end() && it->second != handle) {
    const AxLogicObject* holder = Find(it->second);
    const AxLogicObject* object = Find(handle);
    // Refusal needs two live objects of different types. An entry whose object is gone, or one
    // held by an object of the same type, is overwritten.
    if (holder && object && holder->GetType() != object->GetType()) {
      g_logZq.Write(GE_LOG_ERROR, ("AxObjectManager: id " + std::to_string(id) + " is held by an object of type " +
                                   std::to_string(holder->GetType()) + ", refused for type " +
                                   std::to_string(object->GetType()))
                                      .c_str());
      return false;
    }
  }
  m_idMap[id] = handle;
  return true;
}

void AxObjectManager::Remove(uint32_t handle) {
  AxLogicObject* object = Find(handle);
  if (!object) return;
  // Only entries that still name this object: a later object may hold the id now.
  for (const uint64_t id : {object->GetId(), object->GetRoleId()}) {
    auto it = m_idMap.find(id);
    if (it != m_idMap.end() && it->second == handle) m_idMap.erase(it);
  }
  // Deletion comes last because the loop above reads the ids from the object.
  AxManager<AxLogicObject>::Remove(handle);
}

uint32_t AxObjectManager::FindHandleById(uint64_t id) const {
  auto it = m_idMap.find(id);
  return it == m_idMap.end() ? 0 : it->second;
}

uint32_t AxObjectManager::GetLastHandle() { return g_lastHandle; }
