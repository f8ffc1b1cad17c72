// The spell side of the world in least form (the cinematics are UCinematicManager.h and
// UCinematicInstance.h): the spell properties, relation tests, the cast controller,
// the spell book and inner-power data, and the region-spell placement.
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;

// A spell's properties (least form: its id and cinematic group number). Counted.
class USpellProperty : public NiRefObject {
public:
  USpellProperty(int32_t spellId, int32_t cinematicGroup) : spellId(spellId), cinematicGroup(cinematicGroup) {}
  int32_t spellId;
  int32_t cinematicGroup;
};

class USpellManager : public NiRefObject {
public:
  // The spell's properties; empty when no spell of that id is known.
  NiPointer<USpellProperty> FindSpellProperty(int32_t spellId) const;
  // The spell's cinematic group number (least form: its property's, else the id itself).
  int32_t GetCinematicGroupId(int32_t spellId) const;
  // Files a spell's properties (replacing a spell of the same id).
  void AddSpellProperty(int32_t spellId, int32_t cinematicGroup);

  void LoadKFMPreMap();
  // Reads the spell-property section of "Spell.data" entry by entry (32 items each) and leaves
  // the reader after it (least form: nothing is kept). A failed read ends the section; false then.
  bool LoadSpellProperties(UBinaryReader& reader);
  // Also advances the spell clock.
  void Update(float seconds);
  // The entries read.
  int32_t GetCount() const { return m_count; }
  // The spell clock: seconds of updates since the manager was made.
  float GetTime() const { return m_time; }
  void SetTime(float time) { m_time = time; }

private:
  int32_t m_count = 0;
  float m_time = 0.0f;
  std::map<int32_t, NiPointer<USpellProperty>> m_properties;
};

// The main player's relation tests against other entities (least form: relation codes filed by
// id; an id without one is neutral).
class GameSkillTest : public NiRefObject {
public:
  static constexpr int32_t kNeutral = 2;
  // Relation code below 2.
  virtual bool IsEnemy(uint64_t id) const { return GetRelation(id) < kNeutral; }
  // 1 when the local player may attack the unit.
  virtual int32_t CanAttack(uint64_t id) const { return 0; }
  int32_t GetRelation(uint64_t id) const;
  void SetRelation(uint64_t id, int32_t code) { m_relations[id] = code; }
  // Camp relations (least form: known per unit id once set; an unknown unit counts as neutral, 3).
  static constexpr int32_t kNeutralRelation = 3;
  void SetCampRelation(uint64_t id, int32_t relation) { m_campRelations[id] = relation; }
  int32_t GetCampRelation(uint64_t id) const {
    const auto it = m_campRelations.find(id);
    return it == m_campRelations.end() ? kNeutralRelation : it->second;
  }
  // Whether the main player's camp relation with the unit is below the level.
  bool IsCampRelationBelow(int32_t level, uint64_t id) const { return GetCampRelation(id) < level; }

private:
  std::map<uint64_t, int32_t> m_relations;
  std::map<uint64_t, int32_t> m_campRelations;
};

// The world's spell manager and relation tests (not counted): set by their owner while they live.
USpellManager* GetCurrentSpellManager();
void SetCurrentSpellManager(USpellManager* manager);
GameSkillTest* GetCurrentSkillTest();
void SetCurrentSkillTest(GameSkillTest* test);

class AxBuffRes;
// A character's buff effects (least form: counts the changes it is told of).
class AxBuffEffectSet {
public:
  explicit AxBuffEffectSet(void* owner) : m_owner(owner) {}
  void OnBuffChanged(const AxBuffRes* buff, int32_t kind, int32_t value) { ++m_changes; }
  int32_t GetChangeCount() const { return m_changes; }
  void* GetOwner() const { return m_owner; }

private:
  void* m_owner;
  int32_t m_changes = 0;
};

class CastSpellController {
public:
  void Reset();
};
CastSpellController* GetCastSpellController();

class AxSpellBookData : public AxGameSystem {};
AxSpellBookData* GetSpellBookData();
class AxPlayerXinfaData : public AxGameSystem {};
AxPlayerXinfaData* GetPlayerXinfaData();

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
