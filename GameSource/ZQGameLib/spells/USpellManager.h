// The spell properties of "Spell.data" (its first section: a count, then entries of 32 items)
// and the manager's answers about a spell from its property and from its spell-table row
// (table 20): kinds, flags, ranges, costs, the area block and the per-model property variants
// of the "KFMPreMap" configuration document.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;
class UCinematicReader;
struct tagres_spell;

// The flying part of a spell (read by the fly controllers and callbacks).
struct FlyParams {
  float Speed = 0.0f;
  float HeightOffset = 0.0f;
  std::string boneName;  // kept, not read by the controllers
  int32_t SpreadCount = 0;
  int32_t FlyKind = 0;  // low four bits: 5 Bezier, 6 line to point, 7 transform; else by TargetMode
  float MinAmplitude = 0.0f;
  float MaxAmplitude = 0.0f;
  int32_t word = 0;  // kept, not read by the controllers
  int32_t TargetMode = 0;
  std::string ModelFile;
  std::string furtherText;  // kept
};

// The area of a regional spell as the spell proxies draw and test it.
struct SpellTailBlock {
  int32_t AreaShape = 0;
  int32_t unused = 0;
  std::string DecalTexture;
  std::string DecalTexture2;
  float AreaWidth = 0.0f;
  float AreaLength = 0.0f;
};

// One property entry of "Spell.data". Counted; the live ones are counted too.
class USpellProperty : public NiRefObject {
public:
  USpellProperty();
  ~USpellProperty() override;
  // Reads the 32 items in stored order; a failed read leaves the rest at their defaults.
  void Load(UCinematicReader& reader);
  static int32_t GetLiveCount();

  int32_t propertyKey = 0;
  int32_t spellType = -1;     // 0 to 5
  int32_t targetKind = -1;    // 0 to 9; 5 casts at a ground point
  int32_t relationKind = -1;  // for GameSkillTest::CanTarget
  int32_t integer = 0;
  float timeValue = 0.0f;
  FlyParams fly;
  bool flagA = true;
  bool lockAttack = false;
  bool autoAttackFollows = true;
  int32_t integerC = 0;
  bool flagD = true;
  float burstSoulTimeValue = 0.4f;
  int32_t ownerMode = 0;
  bool castAtOnce = false;
  bool flagE = false;
  SpellTailBlock tail;
};

// The units whose death a spell shows (least form: the ids entered and erased).
class SpellKillObjectManager {
public:
  static SpellKillObjectManager& Instance();
  void Add(uint64_t id) { m_ids.insert(id); }
  void Erase(uint64_t id) { m_ids.erase(id); }
  bool Contains(uint64_t id) const { return m_ids.count(id) != 0; }

private:
  std::set<uint64_t> m_ids;
};

class USpellManager : public NiRefObject {
public:
  USpellManager();
  // The percentage costs' base values: career and level from the player's base record.
  static constexpr int32_t kCostMp = 1, kCostMpPercent = 7, kCostMpCareer = 11;
  static constexpr int32_t kCostHp = 2, kCostHpPercent = 9, kCostHpCareer = 12;
  static constexpr int32_t kCostFamily = 10;

  // Reads the property section (the first entry of a key stays, later ones are dropped) and
  // leaves the reader where it ends, then takes the spell table. The first failed read ends the
  // section; false then.
  bool LoadSpellProperties(UBinaryReader& reader);
  // The model-name prefixes of the "KFMPreMap" document in the "Config" folder (upper case)
  // with their codes; a missing document leaves none.
  void LoadKFMPreMap();
  // The code of a prefix (upper case); false when the pre-map has none.
  bool FindKFMPrefix(const std::string& prefix, int32_t& code) const;

  // The property key of a spell: its spell row's key, else a non-zero key of the buff table,
  // else the trap row's key, else the id itself.
  int32_t GetPropertyKey(int32_t spellId) const;
  // The property of the spell's key; empty when none.
  NiPointer<USpellProperty> FindSpellProperty(int32_t spellId) const;
  // The spell's cinematic group number: its property's key (the spell id without a property).
  int32_t GetCinematicGroupId(int32_t spellId) const;
  // Files a property of the given key under a map key (replacing one there).
  void AddSpellProperty(int32_t mapKey, int32_t propertyKey);
  // The properties loaded.
  int32_t GetCount() const { return static_cast<int32_t>(m_properties.size()); }

  // Answers from the property; an unknown spell answers the value in brackets.
  int32_t GetSpellTargetKind(int32_t spellId) const;  // (-1)
  int32_t GetSpellType(int32_t spellId) const;        // (-1)
  int32_t GetRelationKind(int32_t spellId) const;     // (-1)
  bool IsAutoAttackFollow(int32_t spellId) const;     // (false)
  bool IsSpellLockAttack(int32_t spellId) const;      // (false)
  bool IsCastAtOnce(int32_t spellId) const;           // (false)
  // A copy of the area block (an empty one for an unknown spell).
  SpellTailBlock GetTailBlock(int32_t spellId) const;

  // Answers from the spell row.
  int32_t GetSpellRangeMin(int32_t spellId) const;  // (0)
  int32_t GetSpellRangeMax(int32_t spellId) const;  // (0)
  int32_t GetShapeKind(int32_t spellId) const;      // (1)
  const char* GetSpellIcon(int32_t spellId) const;  // ("")
  float GetCastingLength(int32_t spellId) const;    // (0)
  // Costs by the row's cost type, for the main player; percentages in 64 bits, saturated.
  int32_t GetMPCost(int32_t spellId) const;      // (0)
  int32_t GetHPCost(int32_t spellId) const;      // (0)
  int32_t GetFamilyCost(int32_t spellId) const;  // (0)
  // The time of one use that the battle totals count, for any spell.
  static float GetFixedSpellTime(int32_t spellId) { return 0.5f; }

  // The model variant of a broadcast spell event: for a spell of career field 3 the field
  // becomes the spell's property key, grown by the caster model's variant (below). A sum that
  // does not fit the field leaves it at the key.
  void ApplyModelVariant(uint32_t& spellId, uint64_t casterId) const;
  // The variant a model file name adds to a key (0 when none): the name after its last '\',
  // upper case, with its first and last digit two apart, a known prefix before them (code h),
  // the number n they start (not 0) and at most one character c after them:
  // ((c - 64, or 0) + n x 10 + h x 10000) x 1000.
  int64_t ModelVariantOf(const char* modelFile) const;

  // ---- casts (least form: fired spells and dropped requests are counted)
  // A new instance of the spell.
  NiPointer<USpellInstance> CreateInstance(int32_t spellId) const { return new USpellInstance(spellId); }
  // Drops the instance's pending request.
  void DropInstance(USpellInstance* instance);
  // Fires the spell at the unit through the cast queue.
  void FireSpell(int32_t spellId, uint64_t targetId);
  int32_t GetLastFiredSpell() const { return m_lastFired; }
  uint64_t GetLastFiredTarget() const { return m_lastFiredTarget; }
  int32_t GetFireCount() const { return m_fires; }
  int32_t GetDropCount() const { return m_drops; }
  // The per-spell repeat flag and the stop-on-cast property.
  void SetSpellCastFlags(int32_t spellId, bool repeat, bool stopsMove);
  bool IsRepeatSpell(int32_t spellId) const;
  bool StopsMoveOnCast(int32_t spellId) const;

  // ---- running instances (least form: the table by server instance id, the routing of the
  // event messages, the removal of finished instances)
  // Enters the instance under its server instance id (replacing one there); null is ignored.
  void AddInstance(USpellInstance* instance);
  USpellInstance* FindInstance(uint64_t serverInstanceId) const;
  size_t GetInstanceCount() const { return m_instances.size(); }
  // A message body of 6041 (own) or 6051: a count byte, then events of 52 bytes; the count is cut
  // to the events present. Each event goes to the instance of its id; events of unknown
  // instances are dropped. The number of events handed to an instance.
  int32_t ApplyEventMessage(const uint8_t* body, size_t length, bool own);
  // The kills of the local player's spells.
  void RecordKill(uint64_t targetId) { ++m_kills, m_lastKill = targetId; }
  int32_t GetKillCount() const { return m_kills; }
  uint64_t GetLastKill() const { return m_lastKill; }
  // The stage functions by spell kind and stage; the built-in ones are registered at creation.
  void SetStageFunction(int32_t kind, int32_t stage, SpellStageFunction function);
  SpellStageFunction GetStageFunction(int32_t kind, int32_t stage) const;
  // The hit mode of a spell (2: every result plays when the effect finishes); 0 when not set.
  void SetSpellHitMode(int32_t spellId, int32_t mode) { m_hitModes[spellId] = mode; }
  int32_t GetSpellHitMode(int32_t spellId) const;

  // Also advances the spell clock, updates the running instances and removes the finished,
  // stuck and expired ones.
  void Update(float seconds);
  // The spell clock: seconds of updates since the manager was made.
  float GetTime() const { return m_time; }
  void SetTime(float time) { m_time = time; }

private:
  const USpellProperty* Find(int32_t spellId) const;
  const tagres_spell* FindRow(int32_t spellId) const;
  int32_t Cost(int32_t spellId, bool hp) const;

  std::unordered_map<int32_t, NiPointer<USpellProperty>> m_properties;
  std::unordered_map<std::string, int32_t> m_kfmPreMap;
  bool m_tableTaken = false;
  float m_time = 0.0f;
  std::map<uint64_t, NiPointer<USpellInstance>> m_instances;
  std::map<int32_t, SpellStageFunction> m_stages;  // kind * 16 + stage
  std::unordered_map<int32_t, int32_t> m_hitModes;
  int32_t m_kills = 0;
  uint64_t m_lastKill = 0;
  std::unordered_map<int32_t, uint8_t> m_castFlags;  // bit 0 repeat, bit 1 stops the move
  int32_t m_lastFired = 0, m_fires = 0, m_drops = 0;
  uint64_t m_lastFiredTarget = 0;
};
