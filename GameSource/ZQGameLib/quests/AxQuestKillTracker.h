// The consequences of a kill the server reports at once (experience, quest counters, hit points,
// QSZ combo counters) held back until the client shows the unit's death, or 10 s at most, so that
// numbers, hints and quest progress appear with the kill. One process-wide tracker, fed by the
// message handlers, drained by deaths and by the main procedure's frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the tracker and the escort carriage ask of the world above the quests (set by the game
// module; each may be null).
struct QuestCombatHooks {
  // The handle of the character of the id in view (0: none) and whether it is dying.
  uint32_t (*findUnit)(uint64_t id, bool& dying) = nullptr;
  // A battle hint of the experience form.
  void (*addExpHint)(uint64_t gain, uint64_t extra) = nullptr;
  void (*playSound)(int32_t id) = nullptr;
  // The game text of the key with "[var%d]" filled; "" without one.
  std::string (*formatText)(const char* key, const char* const* args, int32_t count) = nullptr;
  // The main player's place on the ground; false without the main player.
  bool (*playerPosition)(float& x, float& y) = nullptr;
  // The main player's scene arrow becomes the escort's, pointing at the entity.
  void (*setCarriageArrow)(uint64_t entity) = nullptr;
  // The name of the table-15 row of the entity in the scene; false without the entity or its row.
  bool (*entityRowName)(uint64_t entity, std::string& name) = nullptr;
  // The main player's name ("" without one).
  std::string (*playerName)() = nullptr;
  // The entity in the scene takes the name (its plate's first line too).
  void (*renameEntity)(uint64_t entity, const char* name) = nullptr;
};
void SetQuestCombatHooks(const QuestCombatHooks& hooks);
const QuestCombatHooks& GetQuestCombatHooks();

class AxQuestKillTracker {
public:
  // Reports wait at most this long (the hit points strictly longer).
  static constexpr float kTimeout = 10.0f;
  // "QSZKillMonsterEvent"'s numbers for the player's own id.
  static constexpr int32_t kComboRewardEvent = 100, kComboResetEvent = 200;

  struct Combo {
    uint64_t monsterId = 0;
    uint32_t secondLevel = 0;
    uint32_t firstLevel = 0;
    uint32_t total = 0;
    int32_t comboType = 0;
  };

  static AxQuestKillTracker& Instance();

  // Experience of a killed monster (2104, get type 1): held while the monster is in view and not
  // dying (the first notice of a monster is kept), else "GetExpEvent" and the hint at once.
  void OnGainExp(uint64_t unitId, uint64_t gain, uint64_t compensation, uint64_t extra);
  // The held experience of the unit: "GetExpEvent", the hint and the interface sound 12.
  void ApplyExpOnDeath(uint64_t unitId);
  // A kill objective's new count (7071): held like the experience, else the counter at once.
  void OnQuestUpdate(int32_t questId, int32_t counterIndex, int32_t counterValue, uint64_t monsterId);
  // Every held update of the monster, applied while its quest is valid and in status 1 or 2.
  void ApplyQuestUpdatesOnDeath(uint64_t unitId);

  // A spell's change of a unit's hit points, applied when the spell's hit on the unit shows.
  void AddPendingHp(int32_t spellKey, int32_t targetKey, uint64_t unitId, int32_t delta);
  void ApplyPendingHp(int32_t spellKey, int32_t targetKey, uint64_t unitId);
  // The server set the unit's hit points anew: its changes are dropped.
  void DropPendingHp(uint64_t unitId);
  void ClearPendingHp();

  // A QSZ combo counter (5073, combo data); mode 0 first announces a reset, both levels 0 reset.
  void OnQszInfoSync(uint64_t monsterId, uint32_t secondLevel, uint32_t firstLevel, uint32_t total, int32_t comboType,
                     int32_t mode);
  // A combo reward's notice (2104, get type 7), fired once the combo total reaches the threshold.
  void AddComboThreshold(int32_t silent, uint32_t threshold, int32_t value, int32_t spare);
  // The spell script reports the kill: the monster's first held combo is applied.
  void ApplyComboOnDeath(uint64_t monsterId);
  void ResetCombo(int32_t mode);
  void ApplyCombo(const Combo& combo);

  // Once per frame: reports time out, and those of units gone from view (or whose id another
  // unit took) are applied, their hit points dropped.
  void Tick(float seconds);
  // Everything forgotten (the world is left).
  void Clear();

  size_t GetPendingExpCount() const { return m_exp.size(); }
  size_t GetPendingQuestCount() const { return m_quests.size(); }
  size_t GetPendingHpCount() const { return m_hp.size(); }
  size_t GetPendingComboCount() const { return m_combos.size(); }
  size_t GetComboThresholdCount() const { return m_thresholds.size(); }
  const Combo& GetLastCombo() const { return m_lastCombo; }

private:
  struct PendingExp {
    uint64_t gain = 0, compensation = 0, extra = 0;
    uint32_t handle = 0;
    float elapsed = 0.0f;
  };
  struct PendingQuest {
    int32_t questId = 0, counterIndex = 0, counterValue = 0;
    uint64_t monsterId = 0;
    uint32_t handle = 0;
    float elapsed = 0.0f;
  };
  struct PendingHp {
    int32_t spellKey = 0, targetKey = 0;
    uint64_t unitId = 0;
    int32_t delta = 0;
    uint32_t handle = 0;
    float elapsed = 0.0f;
  };
  struct PendingCombo {
    Combo combo;
    uint32_t handle = 0;
    float elapsed = 0.0f;
  };
  struct Threshold {
    int32_t silent = 0;
    uint32_t threshold = 0;
    int32_t value = 0;
    int32_t spare = 0;
  };

  // The handle of the unit while its reports wait (in view, not dying); 0: apply now.
  static uint32_t HeldHandle(uint64_t unitId);
  // Whether the unit the handle was taken from is still the one of the id.
  static bool StillThere(uint64_t unitId, uint32_t handle);
  static void ShowExp(uint64_t gain, uint64_t compensation, uint64_t extra);
  static void ApplyQuestUpdate(const PendingQuest& update);
  static void ApplyHp(const PendingHp& change);
  static bool Newer(const Combo& a, const Combo& b);
  void FlushThresholds();

  std::map<uint64_t, PendingExp> m_exp;
  std::vector<PendingQuest> m_quests;
  std::vector<PendingHp> m_hp;
  std::vector<PendingCombo> m_combos;
  std::vector<Threshold> m_thresholds;
  Combo m_lastCombo;
};
