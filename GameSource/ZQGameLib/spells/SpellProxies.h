// The spell proxies: a spell used by hand becomes a target for cast control, at once from the
// selection (SpellProxyNormal) or after the player placed an area on the ground (the regional
// proxies). Each is a process-wide object; the spell manager keeps the current one.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "base/GeTypes.h"

struct SpellTailBlock;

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

// Target kinds 4 (a ground point) and 8 (a point and the direction away from the player): the
// decal follows the cursor, every targetable character inside the area wears the
// "spell_select.cmt" mark, and a click on the ground or on a unit casts there.
class SpellProxyRegional : public SpellProxy {
public:
  static SpellProxyRegional& Instance();
  static constexpr const char* kMarkCinematic = "spell_select.cmt";
  // Whether the ground point lies in the spell's area around the centre, turned to the direction:
  // shape 0 a circle AreaWidth across (the edge is outside), shape 2 a rectangle AreaWidth wide
  // and AreaLength long along the direction; other shapes (1 too) and non-finite input: false.
  static bool IsInArea(const GePoint3& point, const GePoint3& centre, const GePoint3& direction, int32_t spellId);
  // The same test for an area already read.
  static bool IsInShape(const SpellTailBlock& area, const GePoint3& point, const GePoint3& centre, const GePoint3& direction);
  // Drops the decals the process-wide proxies hold (the world and its scene are going).
  static void ReleaseDecals();

  // A refused cast, no player, a dying or stalling player: true at once. Otherwise placing starts
  // (state 3) with the automatic attack suspended and pending casts dropped; false.
  bool Begin(int32_t spellId) override;
  bool PickPoint(const GePoint3& point) override;
  bool Dismiss(const GePoint3& point) override;
  void Update(float seconds) override;
  void Cancel() override;
  void ShowDecal(int32_t shown) override;
  bool PickUnit(uint64_t unitId) override;
  bool Cast() override;
  virtual void UpdateDecalDirection();
  virtual void UpdateDecalPosition();

  // The spell's area decal from its tail block, replacing the old one (none without a spell
  // manager or an effect kind for it).
  void CreateDecal();
  // Marks the targetable characters inside the area, unmarks those that left it; a character
  // that became untargetable keeps its mark.
  void UpdateAreaTargets(float x, float y, const GePoint3& direction, int32_t spellId);
  // Stops every mark through the cinematic manager (never through the character, which may be
  // gone) and forgets them.
  void ClearAreaTargets();

  GeEffect* GetDecal() const;
  // The decal's direction, a unit vector in the ground plane.
  const GePoint3& GetDecalDirection() const { return m_direction; }
  const GePoint3& GetChosenPoint() const { return m_point; }
  // Character id -> the id of its mark's cinematic instance.
  const std::unordered_map<uint64_t, uint64_t>& GetMarks() const { return m_marks; }

protected:
  bool BeginPlacing(int32_t spellId);
  // Turns the decal to the direction (normalised; a zero or non-finite one is ignored).
  void SetDecalDirection(float x, float y);
  void SetDecalPoint(const GePoint3& point);
  GePoint3 GetDecalPoint() const;

  GePoint3 m_point{0.0f, 0.0f, 0.0f};
  std::unique_ptr<SceneEffect> m_decal;
  GePoint3 m_direction{1.0f, 0.0f, 0.0f};
  std::unordered_map<uint64_t, uint64_t> m_marks;
  // The characters' ids of the last walk, kept for their storage.
  std::vector<uint64_t> m_areaIds;
};

// Target kind 9: a press fixes the point, dragging turns the area (drags shorter than 10 keep the
// direction), the release casts.
class SpellProxyRotateRegional : public SpellProxyRegional {
public:
  enum Turning : int32_t { kTurnIdle, kTurnPlacing, kTurnDragging, kTurnCasting };
  static constexpr float kDragMinimum = 10.0f;
  static SpellProxyRotateRegional& Instance();
  bool Begin(int32_t spellId) override;
  // Fixes the point; false: the proxy stays current while the player drags.
  bool PickPoint(const GePoint3& point) override;
  bool Confirm(const GePoint3& point) override;
  bool Dismiss(const GePoint3& point) override;
  bool Cast() override;
  void UpdateDecalDirection() override;
  void UpdateDecalPosition() override;
  int32_t GetTurning() const { return m_turning; }

private:
  int32_t m_turning = kTurnIdle;
  float m_pressX = 0.0f, m_pressY = 0.0f;
};
