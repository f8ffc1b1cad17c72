// The spell side of the world in least form (the cinematics are UCinematicManager.h and
// UCinematicInstance.h, the spell properties USpellManager.h, the relation tests GameSkillTest.h):
// the cast controller,
// the spell book and inner-power data, and the region-spell placement.
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/CastSpellController.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;

// The world's spell manager and relation tests (not counted): set by their owner while they live.
USpellManager* GetCurrentSpellManager();
void SetCurrentSpellManager(USpellManager* manager);

// A region spell's placement in progress (a ground area and a direction) of kind 1 or 2. The point
// and id operations answer true when the placement is finished.
class SpellProxyRotateRegional {
public:
  explicit SpellProxyRotateRegional(int32_t kind = 1) : m_kind(kind) {}
  virtual ~SpellProxyRotateRegional() = default;
  int32_t GetKind() const { return m_kind; }
  virtual bool OnGround(const GePoint3& point) { return false; }
  virtual bool OnRightRelease(const GePoint3& point) { return false; }
  // Whether the cursor is over the scene.
  virtual void OnInScene(bool inScene) {}
  virtual bool OnLeftRelease(const GePoint3& point) { return false; }
  virtual bool OnUnit(uint64_t id) { return false; }
  virtual void Update(float seconds);

private:
  int32_t m_kind;
};
