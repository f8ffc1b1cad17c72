// The controller targets of the world: flights aim at characters found by id, at their chest
// point or their position raised by the height offset.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/spells/UCinematicController.h"

class Unit;

// One character as a flight target; it holds the id and finds the character on every question.
class CZQCtrlTarget : public CCMTControllerTargetIntf {
public:
  explicit CZQCtrlTarget(uint64_t id) : m_id(id) {}
  // The actor's "P_Chest" node, else the character's position with the offset added to z; false
  // when the character is gone.
  bool GetPosition(GePoint3& out, float heightOffset) override;
  // The character's facing (zero when it is gone).
  GePoint3 GetFacing() override;

private:
  uint64_t m_id;
};

// Characters, other players and NPCs by id (FindUnitById).
class CZQCtrlTargetManager : public CCMTControllerTargetManager {
public:
  NiPointer<CCMTControllerTargetIntf> FindTarget(uint64_t id) override;
};
