// The logic objects of one context (the world, or the selection scene's characters): created by
// type id under a handle from one process-wide counter, owned by handle (the AxManager base), and
// found by their 64-bit id through the id map (id -> handle).
#pragma once
#include <cstdint>
#include <map>

#include "GameSource/ZQGameLib/common/AxManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

class AxObjectManager : public AxManager<AxLogicObject> {
public:
  AxObjectManager() = default;

  // A new object of type id 0-14 under the next handle; null (no handle used) for id 6 and ids
  // outside the table.
  AxLogicObject* Create(int32_t type);
  // Erases the id map's entries that name the object (its id, its role id), then deletes it.
  void Remove(uint32_t handle) override;
  // Insert or overwrite; refused (false, with a log line) while another live object of another
  // type holds the id, so one id never answers two kinds of object.
  bool RegisterId(uint64_t id, uint32_t handle);
  // 0 when the id is not registered.
  uint32_t FindHandleById(uint64_t id) const;
  // The object registered under the id, or null.
  AxLogicObject* FindById(uint64_t id) const { return Find(FindHandleById(id)); }

  // The last handle handed out in this process.
  static uint32_t GetLastHandle();

private:
  std::map<uint64_t, uint32_t> m_idMap;
};

// A new object of the type id's class (not registered anywhere); null for id 6 and others.
AxLogicObject* NewLogicObject(int32_t type);
