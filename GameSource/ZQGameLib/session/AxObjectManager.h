// The logic objects of one context (the world, or the selection scene's anchor): owned by their
// 32-bit client handle (the AxManager base) and indexed a second time by their 64-bit id.
#pragma once
#include <cstdint>
#include <map>

#include "GameSource/ZQGameLib/session/AxManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

class AxObjectManager : public AxManager<AxLogicObject> {
public:
  AxObjectManager() = default;
  // Empties the id index; the base then destroys every object still held.
  ~AxObjectManager() override;

  // A new object of type id 0-14 under a new handle (id 0 until SetObjectId); null for a type
  // without a class.
  AxLogicObject* Create(int32_t type);
  // Gives a held object its id and indexes it by that id (an id already taken keeps its object).
  bool SetObjectId(uint32_t handle, uint64_t id);
  AxLogicObject* FindById(uint64_t id) const;
  // Erases the object's id from the id index, then destroys it; nothing for an unknown handle.
  void Remove(uint32_t handle) override;

private:
  std::map<uint64_t, AxLogicObject*> m_byId;
  uint32_t m_nextHandle = 1;
};
