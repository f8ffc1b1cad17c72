// How the main player stands toward another unit: hostile, neutral, friendly or, for camp
// NPCs, the player's prestige level with the camp. Combines the temporary camps, the party, the
// family and its friends, the war sides, the legion and the PK mode and rule of the base records,
// and decides whether the player may use a map entity.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"

class GeBaseInfoData;
class WarManager;

// PK modes, rules and name colours as the server synchronises them (script constants).
enum : int32_t {
  PVP_MODE_PEACE = 1,
  PVP_MODE_OPPOSE = 2,
  PVP_MODE_FREE = 3,
  PVP_MODE_TEAM = 4,
  PVP_MODE_FAMILY = 5,
  PVP_MODE_GANG = 6,
  PVP_MODE_CAPITAL = 7,
  PVP_MODE_LEGION = 8,
};
enum : int32_t { PVP_RULE_UNKNOWN = 0, PVP_RULE_DISABLE = 1 };
enum : int32_t {
  PVP_NAME_COLOR_INVALID = 0,
  PVP_NAME_COLOR_WHITE = 1,
  PVP_NAME_COLOR_ORANGE = 2,
  PVP_NAME_COLOR_GREY = 3,
  PVP_NAME_COLOR_RED = 4,
  PVP_NAME_COLOR_PURPLE_LV1 = 5,
  PVP_NAME_COLOR_PURPLE_LV2 = 6,
  PVP_NAME_COLOR_PURPLE_LV3 = 7,
};

// What the relation tests need of a unit and an entity of the world.
struct SkillTestUnit {
  int32_t actionState = 0;
  bool noTarget = false;
  uint32_t appearanceId = 0;
};
struct SkillTestEntity {
  int32_t sequence = 0;  // 600: the entity plays its finish
  bool busy = false;
  bool usable = false;  // the entity's own test
};

// The world's answers, installed by the world while it lives; each missing one answers "none".
struct SkillTestWorldHooks {
  bool (*findUnit)(uint64_t id, SkillTestUnit& out) = nullptr;
  // The main player's grey-name (marked) set.
  bool (*isMarked)(uint64_t id) = nullptr;
  bool (*findEntity)(uint64_t id, SkillTestEntity& out) = nullptr;
  bool (*scriptReady)() = nullptr;
  WarManager* (*warManager)() = nullptr;
};
void SetSkillTestWorldHooks(const SkillTestWorldHooks& hooks);
const SkillTestWorldHooks& GetSkillTestWorldHooks();
bool FindSkillTestUnit(uint64_t id, SkillTestUnit& out);

class GameSkillTest : public GameMemObj {
public:
  // Relation codes; a camp NPC answers the prestige level 0 to 8 (or -1).
  static constexpr int32_t kHostile = 1;
  static constexpr int32_t kNeutral = 2;  // IsEnemy's bound
  static constexpr int32_t kNeutralRelation = 3;
  static constexpr int32_t kFriendly = 4;

  // Publishes itself as the current test (GetCurrentSkillTest) and withdraws in the destructor.
  GameSkillTest();
  ~GameSkillTest() override;

  int32_t GetRelation(uint64_t id) const;
  int32_t GetCampRelation(uint64_t id) const;
  // Relation below 2 (script "IsEmnemy").
  virtual bool IsEnemy(uint64_t id) const { return GetRelation(id) < kNeutral; }
  // 1 when the main player may attack the unit, else 0 (an NPC only when it is an enemy).
  virtual int32_t CanAttack(uint64_t id) const;
  // Whether a spell of the relation kind (1 enemies only, 2 friends only, other any) may target
  // the unit.
  bool CanTarget(int32_t relationKind, uint64_t id) const;
  bool IsCampRelationBelow(int32_t code, uint64_t id) const { return GetCampRelation(id) < code; }
  bool IsCampRelationEqual(int32_t code, uint64_t id) const { return GetCampRelation(id) == code; }
  bool IsCampRelationAbove3(uint64_t id) const { return GetCampRelation(id) > 3; }
  // Self or camp-friendly: a camp relation above 3.
  bool IsCampFriendly(uint64_t id) const { return GetCampRelation(id) > 3; }
  // Hostility of the main player toward a player: 1 hostile, 0 not.
  int32_t GetPlayerRelation(uint64_t target, uint64_t familyId, int32_t nameColour, int32_t rule) const;
  // The player itself, no base record of the player, the same family, or a teammate.
  bool IsFriendlyPlayer(uint64_t id, uint64_t familyId) const;
  bool IsEntityUsable(uint64_t entityId) const;
  // The three conditions of use of an entity trigger row (table 18) all pass.
  bool CheckEntityConditions(int32_t rowId) const;
  static bool CompareByOp(int32_t op, int64_t x, int64_t y, int64_t z);
  // The second id is set (neither 0 nor all ones) and equals the first.
  static bool IsSameId(uint64_t a, uint64_t b) { return b != 0 && b != ~uint64_t(0) && a == b; }

  // Codes given for a unit answer before the computed ones (GetRelation and GetCampRelation).
  void SetRelation(uint64_t id, int32_t code) { m_relations[id] = code; }
  void SetCampRelation(uint64_t id, int32_t code) { m_campRelations[id] = code; }

private:
  // GetPlayerRelation with the records at hand.
  int32_t Hostility(uint64_t self, const GeBaseInfoData* me, const GeBaseInfoData* other, uint64_t target,
                    uint64_t familyId, int32_t nameColour, int32_t rule) const;

  std::unordered_map<uint64_t, int32_t> m_relations;
  std::unordered_map<uint64_t, int32_t> m_campRelations;
};

// The world's relation tests (not counted): the newest one made, or the one set.
GameSkillTest* GetCurrentSkillTest();
void SetCurrentSkillTest(GameSkillTest* test);

// RolePrestigeGreater, RolePrestigeLesser: CampSystem.h.
