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

class TargetTracker;
// The local player's cast queue (least form): the pending cast, the cast request, the walk to
// resume after a cast, the two repeat flags of the automatic attack and the current spell.
class CastSpellController {
public:
  void Reset();
  void Update(float seconds) { ++m_updates; }
  void ClearPending() { m_pending = 0, ++m_pendingClears; }
  void SetPending(int32_t spellId) { m_pending = spellId; }
  int32_t GetPending() const { return m_pending; }
  int32_t GetPendingClears() const { return m_pendingClears; }
  // Sends the cast request (6012): the spell id, the target kind, the target id and point.
  bool SendCastRequest(const SpellTargetDesc& target, USpellInstance* instance);
  int32_t GetRequestCount() const { return m_requests; }
  // Keeps the walk to take up after the cast; null (a kind that cannot be copied) is ignored.
  void TakeTracker(TargetTracker* tracker);
  TargetTracker* GetTakenTracker() const;
  void SetRepeatFlags(bool first, bool second) { m_repeat[0] = first, m_repeat[1] = second; }
  bool GetRepeatFlag(int index) const { return index >= 0 && index < 2 && m_repeat[index]; }
  void SetAutomatic(bool on) { m_automatic = on; }
  bool IsAutomatic() const { return m_automatic; }
  void SetCurrentSpell(int32_t spellId) { m_current = spellId; }
  int32_t GetCurrentSpell() const { return m_current; }
  int32_t GetUpdateCount() const { return m_updates; }

private:
  int32_t m_pending = 0, m_pendingClears = 0, m_requests = 0, m_current = 0, m_updates = 0;
  NiPointer<NiRefObject> m_tracker;
  bool m_repeat[2] = {false, false};
  bool m_automatic = false;
};
CastSpellController* GetCastSpellController();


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
