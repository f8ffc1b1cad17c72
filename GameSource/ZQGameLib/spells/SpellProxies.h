// The spell proxies: a spell used by hand becomes a target for cast control, at once from the
// selection (SpellProxyNormal) or after the player placed an area on the ground (the regional
// proxies). Each is a process-wide object; the spell manager keeps the current one.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "base/GeTypes.h"

// A true answer means the selection is over and the caller drops the proxy as its current one.
class SpellProxy {
public:
  enum State : int32_t { kIdle = 0, kTurning = 2, kPlacing = 3 };
  virtual ~SpellProxy() = default;
  virtual bool Begin(int32_t spellId) = 0;
  // A left press on the ground.
  virtual bool PickPoint(const GePoint3& point) = 0;
  // A right click.
  virtual bool Dismiss(const GePoint3& point) = 0;
  virtual void Update(float seconds) = 0;
  virtual void Cancel() {}
  // The cursor is over the scene (1) or the interface took the input (0).
  virtual void ShowDecal(int32_t shown) {}
  // A left release.
  virtual bool Confirm(const GePoint3& point) { return false; }
  // A left press on a unit.
  virtual bool PickUnit(uint64_t unitId) { return false; }
  virtual bool Cast();

  uint32_t GetSpellId() const { return m_spellId; }
  int32_t GetState() const { return m_state; }

protected:
  uint32_t m_spellId = 0;
  int32_t m_state = kIdle;
};

// Target kinds 0-3 and 5-7: the target comes from the selection and the cast goes at once.
class SpellProxyNormal : public SpellProxy {
public:
  static SpellProxyNormal& Instance();
  static constexpr float kAheadOfRange = 0.7f;
  // Casts; always true (the proxy never stays current).
  bool Begin(int32_t spellId) override;
  bool PickPoint(const GePoint3& point) override;
  bool Dismiss(const GePoint3& point) override { return true; }
  void Update(float) override {}
  bool PickUnit(uint64_t unitId) override;
  // The target by kind; false when a unit spell has nothing to aim at (failure 1 reported).
  bool Cast() override;
  // The target the cast would take (kind -1 when none), for the spell and the player as they are.
  static SpellTarget BuildTarget(int32_t spellId, bool& refused);

private:
  int32_t m_waiting = 0;
};

// Target kinds 4 and 8 (least form: the selection ends at once without a cast; the area test is
// in place).
class SpellProxyRegional : public SpellProxy {
public:
  static SpellProxyRegional& Instance();
  // Whether the ground point lies in the spell's area around the centre, turned to the direction:
  // shape 0 a circle AreaWidth across (the edge is outside), shape 2 a rectangle AreaWidth wide
  // and AreaLength long along the direction; other shapes (1 too) and non-finite input: false.
  static bool IsInArea(const GePoint3& point, const GePoint3& centre, const GePoint3& direction, int32_t spellId);
  bool Begin(int32_t spellId) override { return true; }
  bool PickPoint(const GePoint3&) override { return true; }
  bool Dismiss(const GePoint3&) override { return true; }
  void Update(float) override {}
};

// Target kind 9 (least form, as the regional one).
class SpellProxyRotateRegionalCast : public SpellProxyRegional {
public:
  static SpellProxyRotateRegionalCast& Instance();
};
