// The trackers of the local player's targets in the world: an entity on the ground, an NPC (by
// id, table id or name), another player's stall, a fixed point and a spell target. Each walks the
// player there and acts on arrival through the player.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/TargetTracker.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"

class Unit;

// Loot or a trigger: picked up (or used) within 300, or within the trigger's own distance.
class EntityTargetTracker : public TargetTracker {
public:
  static const TrackerType kType;
  static constexpr float kRange = 300.0f;
  explicit EntityTargetTracker(uint64_t entityId) : m_entityId(entityId) { m_pathForm = 0; }
  // The auto-pick flag of the entity is set again when it still exists.
  ~EntityTargetTracker() override;
  const TrackerType& GetType() const override { return kType; }
  TargetTracker* Clone() const override;
  bool GetTargetPosition(GePoint3& out) override;
  bool IsSame(const TargetTracker* other) const override;
  void OnStart() override;
  uint64_t GetEntityId() const { return m_entityId; }

private:
  uint64_t m_entityId;
};

// An NPC: talked to within 300, within 1000 once the walk ended, or within the NPC's own talk
// distance when that exceeds 300.
class NPCTargetTracker : public TargetTracker {
public:
  static const TrackerType kType;
  static constexpr float kNearRange = 300.0f;
  static constexpr float kStandingRange = 1000.0f;
  NPCTargetTracker(uint64_t npcId, int32_t tableId, const std::string& name, const GePoint3& point, uint8_t flag);
  const TrackerType& GetType() const override { return kType; }
  TargetTracker* Clone() const override;
  bool GetTargetPosition(GePoint3& out) override;
  bool IsSame(const TargetTracker* other) const override;
  void OnStart() override;
  void OnExit() override;
  uint64_t GetNpcId() const { return m_npcId; }
  int32_t GetTableId() const { return m_tableId; }
  uint8_t GetFlag() const { return m_flag; }

private:
  bool InTalkRange(uint64_t npcId, float distance) const;
  uint64_t m_npcId;
  int32_t m_tableId;
  std::string m_name;
  uint8_t m_flag;
};

// Another player's stall: opened within 800 at the start, within 200 after.
class PitchTargetTracker : public TargetTracker {
public:
  static const TrackerType kType;
  static constexpr float kNearRange = 200.0f;
  static constexpr float kOpenRange = 800.0f;
  explicit PitchTargetTracker(uint64_t ownerId) : m_ownerId(ownerId) { m_pathForm = 0; }
  const TrackerType& GetType() const override { return kType; }
  TargetTracker* Clone() const override;
  bool GetTargetPosition(GePoint3& out) override;
  bool IsSame(const TargetTracker* other) const override;
  // Opens the stall at once when the unit stands within 800 of its owner.
  bool OpenIfNear(Unit* unit) const;
  uint64_t GetOwnerId() const { return m_ownerId; }

private:
  uint64_t m_ownerId;
};

// A fixed world point; the character goes idle at the end of the path.
class PosTargetTracker : public TargetTracker {
public:
  static const TrackerType kType;
  explicit PosTargetTracker(const GePoint3& point) { m_point = point; }
  const TrackerType& GetType() const override { return kType; }
  TargetTracker* Clone() const override;
  bool IsSame(const TargetTracker* other) const override;
  void OnStart() override { m_haltOnEnd = false; }
};

// A spell target: a unit (re-targeted every 20 client ticks) or a point. Not copied.
class SpellTargetTracker : public TargetTimerTracker {
public:
  static const TrackerType kType;
  static constexpr int32_t kRetargetTicks = 20;
  explicit SpellTargetTracker(const SpellTargetDesc& target) : m_target(target) { m_pathForm = 0; }
  const TrackerType& GetType() const override { return kType; }
  bool GetTargetPosition(GePoint3& out) override;
  bool IsSame(const TargetTracker* other) const override;
  void OnStart() override {
    m_timer = 0.0f;
    m_haltOnEnd = m_target.kind == SpellTargetDesc::kUnit;
  }
  const SpellTargetDesc& GetTarget() const { return m_target; }

private:
  SpellTargetDesc m_target;
};
