// Per-entity records of the data store, one class per category 1 to 12, each a GeData under its
// name: what the server says about units, NPCs, entities and the local player, filled by message
// handlers through setters that count changes, read by systems, panels and scripts. Values a
// player might edit in memory are held masked (GeMaskedValue.h). Server blocks are taken as
// (bytes, length): a short block copies what it holds and the rest reads as zero.
// The typed accessors reach the main procedure's store (GetDataStorage): without it finders
// answer null, removers false, and creators return a record they do not file.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeData.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeMaskedValue.h"

class ZQItem;

// The unsigned 32-bit id of an object on the client side.
using client_id_type = uint32_t;

// A 64-bit entity id as the scripts and the wire pass it: two 32-bit halves, low first.
struct AxIdType {
  uint32_t low = 0;
  uint32_t high = 0;

  AxIdType() = default;
  AxIdType(uint32_t lowHalf, uint32_t highHalf) : low(lowHalf), high(highHalf) {}
  static AxIdType FromValue(uint64_t id) { return AxIdType(uint32_t(id), uint32_t(id >> 32)); }
  uint64_t ToValue() const { return uint64_t(high) << 32 | low; }
  bool operator==(const AxIdType& o) const { return low == o.low && high == o.high; }
  bool operator!=(const AxIdType& o) const { return !(*this == o); }
};

// Marks the shared observable of an index changed. The observables install the marker while they
// exist; without one nothing is marked.
using GeObservableMarker = void (*)(int32_t index);
void SetObservableMarker(GeObservableMarker marker);
void MarkObservableChanged(int32_t index);

// Category 2: a character's worn equipment as others see it, and which slots are shown.
class GeFigureInfoData : public GeData {
public:
  // One slot from a 12-byte avatar record; slots outside 0..19 and short records change nothing.
  // Adds 1 for a filled slot.
  void SetSlot(int32_t slot, const uint8_t* record, size_t length);
  // Slots 0..n-1 from consecutive avatar records, n at most 20 and at most the records the bytes
  // hold; adds 1 per slot.
  void SetSlots(const uint8_t* records, int32_t count, size_t length);
  // All 20 slots from 20 consecutive 194-byte item records read as items of the item manager (a
  // record the bytes do not hold gives an empty slot; without the manager the slots stay); adds 1
  // once.
  void SetSlotsFromItems(const uint8_t* records, size_t length);
  // The slot's equipment type id; 0 outside 0..19.
  uint32_t GetSlotEquipmentId(int32_t slot) const { return m_summary.GetTypeId(slot); }
  void FillSetBonuses(EquipSetVisualState& state) const { m_summary.CalcActiveSets(state); }
  const EquipSlotSummary& GetSummary() const { return m_summary; }
  // The slot's visibility bit; false outside 0..19. Setting does not count as a change.
  bool IsSlotVisible(int32_t slot) const;
  void SetSlotVisible(int32_t slot, bool visible);
  // Empties a slot 0..19 and gives it the equipment id; adds 1 in every case.
  void SetSlotEquipmentId(int32_t slot, uint32_t equipmentId);
  // The whole visibility mask; adds 1.
  void SetVisibleMask(uint32_t mask);
  uint32_t GetVisibleMask() const { return m_visibleMask; }

private:
  EquipSlotSummary m_summary;
  uint32_t m_visibleMask = 0xFFFFFFFFu;
};

// Category 3: the quest information of a player, the server's ACTOR_QUEST_INFO kept whole.
class GeQuestInfoData : public GeData {
public:
  static constexpr size_t kSize = 18800;
  static constexpr size_t kCommittedAt = 13276;  // the 4096-byte handed-in bits
  uint8_t* Bytes() { return m_bytes; }
  const uint8_t* Bytes() const { return m_bytes; }

private:
  uint8_t m_bytes[kSize] = {};
};

// Category 4: an NPC's state block by kind and the function entries it offers.
// The server's monster kinds (the NPC record's kind) and their payload lengths.
enum E_MONSTER_TYPE : int32_t {
  E_MONSTER_TYPE_NORMAL = 0,
  E_MONSTER_TYPE_QUEST = 1,         // 56: owner id 0, owner name 8 (32), family id 40, quest 48, time 52
  E_MONSTER_TYPE_STATIC = 2,        // 71: family id 0, totem flag 28, shared-kill percentage 48
  E_MONSTER_TYPE_WARZONE = 3,       // 12
  E_MONSTER_TYPE_ENTITY = 4,        // 0
  E_MONSTER_TYPE_PLANT = 5,         // 68: owner name 52 (to the end)
  E_MONSTER_TYPE_COC_HORSE = 6,     // 40: owner id 0, owner name 8 (32)
  E_MONSTER_TYPE_TRIPOD = 7,        // 8: counter 0, maximum 4
  E_MONSTER_TYPE_FORT_ESCORT = 8,   // 21
  E_MONSTER_TYPE_FAMILY_GATHER = 9, // 12
  E_MONSTER_TYPE_FAMILY_FORT = 10,  // 0
  E_MONSTER_TYPE_QSZ_COUNTER = 11,  // 8: counter 0, maximum 4
  E_MONSTER_TYPE_FORT_NPC = 12,     // 0
  E_MONSTER_TYPE_SUMMON = 13,       // 8: summoner id 0
};

class GeNPCData : public GeData {
public:
  static constexpr size_t kStateSize = 71;
  static constexpr int32_t kMaxFunctionEntries = 64;

  // Stores the kind, zero-fills the block and copies the kind's length (1: 56, 2: 71, 3 and 9:
  // 12, 5: 68, 6: 40, 7, 11 and 13: 8, 8: 21), at most length bytes; adds 1. Any other kind
  // copies nothing and adds nothing.
  void SetState(int32_t kind, const uint8_t* block, size_t length);
  // The NPC state messages' two values.
  void SetStateValues(int32_t first, int32_t second) {
    m_stateValues[0] = first;
    m_stateValues[1] = second;
  }
  int32_t GetStateValue(int32_t i) const { return i >= 0 && i < 2 ? m_stateValues[i] : 0; }
  // Stores the second of the record's two values (1 at construction); adds 1.
  void SetValue(int32_t value);
  int32_t GetValue() const { return m_values[1]; }
  // Keeps up to 64 entries, no more than the values given; a count of 0 or less, or no values,
  // leaves none. Not counted as a change.
  void SetFunctionEntries(int32_t count, const int32_t* values, size_t available);
  bool HasFunctionEntry(int32_t id) const;
  int32_t GetFunctionEntryCount() const { return m_functionCount; }

  int32_t GetKind() const { return m_kind; }
  const uint8_t* GetState() const { return m_state; }
  // Little-endian words of the state block; 0 where the block does not hold them.
  uint64_t GetStateU64(size_t offset) const;
  uint32_t GetStateU32(size_t offset) const;
  // Where the kinds' records keep the fields the relation tests read.
  static constexpr size_t kQuestOwnerAt = 0;       // kind 1 owner_id
  static constexpr size_t kQuestFamilyAt = 8;      // kind 1 family_id
  static constexpr size_t kStaticFamilyAt = 0;     // kind 2 family_id
  static constexpr size_t kWarzoneAttackAt = 8;    // kind 3 can_be_attack
  static constexpr size_t kEscortOwnerAt = 0;      // kind 8 owner_rid
  static constexpr size_t kEscortFamilyAt = 8;     // kind 8 family_rid
  static constexpr size_t kSummonerAt = 0;         // kind 13 summoner_rid
  static constexpr size_t kQuestKeyAt = 24;        // kind 2, the quest interface's key
  static constexpr size_t kTotemFlagAt = 28;       // kind 2, nonzero: the family tracks its split state
  static constexpr size_t kNpcScarAt = 56;         // kind 2, 15 bytes to the end
  static constexpr size_t kSharedKillAt = 48;      // kind 2
  static constexpr size_t kOwnerNameAt = 8;        // kinds 1 and 6, 32 bytes
  static constexpr size_t kOwnerNameSize = 32;
  static constexpr size_t kPlantOwnerAt = 52;      // kind 5, to the end
  static constexpr size_t kCartOwnerAt = 0;        // kind 6
  // A zero-ended text of the payload within the bytes given (never past the payload).
  std::string GetStateText(size_t offset, size_t size) const;
  // The attackable flag, set when the NPC is created (0 before), and the NPC's camp. Not counted.
  void SetAttackable(bool attackable) { m_attackable = attackable; }
  bool IsAttackable() const { return m_attackable; }
  void SetCamp(int32_t camp) { m_camp = camp; }
  int32_t GetCamp() const { return m_camp; }
  // The NPC table id the character was made from.
  void SetTemplateId(int32_t id) { m_templateId = id; }
  int32_t GetTemplateId() const { return m_templateId; }
  // The attack type of the NPC's base state.
  void SetAttackType(uint8_t type) { m_attackType = type; }
  uint8_t GetAttackType() const { return m_attackType; }
  // The owner actor, its team and family (a monster's owners).
  void SetOwners(uint64_t actorId, uint64_t teamId, uint64_t familyId) {
    m_owners[0] = actorId, m_owners[1] = teamId, m_owners[2] = familyId;
  }
  uint64_t GetOwner(int32_t i) const { return i >= 0 && i < 3 ? m_owners[i] : 0; }

private:
  int32_t m_kind = 0;
  int32_t m_templateId = 0;
  uint8_t m_attackType = 0;
  uint64_t m_owners[3] = {0, 0, 0};
  bool m_attackable = false;
  int32_t m_camp = 0;
  uint8_t m_state[kStateSize] = {};
  int32_t m_stateValues[2] = {0, 0};
  int32_t m_values[2] = {0, 1};
  int32_t m_functionCount = 0;
  int32_t m_functionEntries[kMaxFunctionEntries] = {};
};

// Category 5: a character's fight state (least form: the fighting strength and the 63 final
// attribute values others' details give).
class GeFightData : public GeData {
public:
  static constexpr int32_t kAttributeCount = 63;
  // Positions of the attribute values that panels and scripts name.
  enum Attribute : int32_t {
    kMaxHp = 0, kMaxMp = 1, kStrength = 2, kStamina = 3, kNimbus = 4, kSpirit = 5, kLuck = 6, kDodge = 7,
    kCriticalStrike = 9, kPhyDef = 10, kMagDef = 11, kMinPhyAttack = 12, kMaxPhyAttack = 13, kMinMagAttack = 14,
    kMaxMagAttack = 15, kMagHit = 18, kPhyHit = 19, kPhy = 20, kEng = 21, kFightExponent = 33, kPenetration = 36,
    kToughness = 37, kPhyAttackStrength = 38, kPhyAttackResist = 39, kMagAttackStrength = 40, kMagAttackResist = 41,
    kSkillDiscipline = 42, kFame = 43, kCharm = 45,
  };
  // These two add 1.
  void SetFightingStrength(int32_t value) {
    m_fightingStrength = value;
    AddChange();
  }
  // Indices outside 0..62 store nothing.
  void SetAttribute(int32_t index, int32_t value) {
    if (index >= 0 && index < kAttributeCount) m_attributes[index] = value;
    AddChange();
  }
  int32_t GetFightingStrength() const { return m_fightingStrength; }
  int32_t GetAttribute(int32_t index) const { return index >= 0 && index < kAttributeCount ? m_attributes[index] : 0; }

private:
  int32_t m_fightingStrength = 0;
  int32_t m_attributes[kAttributeCount] = {};
};

// Category 6: item containers (GeItemContainerData.h, GeBagInfoData.h), under their owner's id.

// The warehouse: 150 slots in three areas (main 0 to opened-1, extension 112 to 143, a third
// area from 144) and four masked values, the third of which is the main area's opened count.
// Owned by the warehouse panel.
class AxStoreInfoData : public GeInfoDataBase {
public:
  static constexpr int32_t kSlotCount = 150;
  static constexpr int32_t kExtensionFirst = 112;
  static constexpr int32_t kExtensionEnd = 144;
  static constexpr int32_t kThirdFirst = 144;
  // The values the warehouse messages set: the main area's capacity and the open extension slots.
  static constexpr int32_t kCapacityValue = 2;
  static constexpr int32_t kOpenExtraSlotsValue = 3;

  AxStoreInfoData() { AxStoreInfoData::Reset(); }
  void Reset() override { AppendEmptySlots(kSlotCount); }
  bool IsValidSlot(int32_t slot) const override { return uint32_t(slot) < uint32_t(kSlotCount); }

  // Value 0 to 3 (0 outside); setting compares and counts.
  int32_t GetValue(int32_t i) const { return i >= 0 && i < 4 ? m_values[i].Get() : 0; }
  void SetValue(int32_t i, int32_t value);
  // The main area's opened slots (value 2), within 0..112.
  int32_t GetOpenedCount() const;

  ZQItem* GetSlot(int32_t slot) const { return GetItemAt(slot); }
  ZQItem* GetExtraSlot(int32_t i) const { return i >= 0 ? GetItemAt(kExtensionFirst + i) : nullptr; }
  void ClearExtraSlot(int32_t i);
  void ClearThirdAreaSlot(int32_t i);
  // The money kept in the warehouse.
  int64_t GetMoney() const { return m_money.Get(); }
  void SetMoney(int64_t money) { m_money.Set(money); }

  // Occupied slots among the opened main area, and among 112 to 143.
  int32_t CountMainItems() const;
  int32_t CountExtensionItems() const;
  // The first empty slot in [from, to); -1 when there is none or the range is empty, reversed
  // or outside the warehouse.
  int32_t FindFreeSlot(int32_t from, int32_t to) const;
  // Where the item in the local player's bag slot should go within [from, to), or -1: a stack of
  // the same goods with room for the whole count and the same bound flag at once, else the first
  // free slot, else a stack with room but the other bound flag.
  int32_t FindSlotFor(int32_t bagSlot, int32_t from, int32_t to) const;
  int32_t FindSlotForMain(int32_t bagSlot) const { return FindSlotFor(bagSlot, 0, GetOpenedCount()); }
  int32_t FindSlotForExtension(int32_t bagSlot) const {
    return FindSlotFor(bagSlot, kExtensionFirst, kExtensionEnd);
  }

private:
  int32_t CountOccupied(int32_t from, int32_t to) const;

  GeMasked32<int32_t> m_values[4];
  GeMasked64 m_money;
};


// Category 8: the local player's money, level seal, protection value and equipment remould.
class GeMainPlayerData : public GeData {
public:
  static constexpr int32_t kMoneyKinds = 10;

  // The amount of kinds 0 to 3; 0 for any other kind.
  int64_t GetMoney(int32_t kind) const;
  // Stores the ten amounts; for each that differs fires "MoneyDetailChange"(reason, kind, related
  // id low, related id high, old, new). Adds 1 once; true when any amount changed.
  bool SetMoney(int32_t reason, AxIdType related, const int64_t (&amounts)[kMoneyKinds]);

  int32_t GetProtectionValue() const { return m_protectionValue.Get(); }
  void SetProtectionValue(int32_t value) {
    if (value == m_protectionValue.Get()) return;
    m_protectionValue.Set(value);
    AddChange();
  }

  // Stores a changed seal (adds 1); then, when the seal is above 0, playerLevel has reached it
  // and it is above the last announced seal, fires "LevelupLimited"(seal, 0) once for it.
  void SetLevelSeal(int32_t level, int32_t playerLevel);
  int32_t GetLevelSeal() const { return m_levelSeal; }
  void SetLevelSealValue(int32_t value) { SetCompared(m_levelSealValue, value < 0 ? 0 : value); }
  int32_t GetLevelSealValue() const { return m_levelSealValue; }

  // The remould record: time stamp, a further value, the experience, two further values. Adds 1,
  // fires "EquipRemoldLevelExpSync" and marks observable 27.
  void SetRemould(const uint32_t (&values)[5]);
  // The experience when its time stamp lies on the current server day (Beijing), else 0.
  uint32_t GetRemouldExp() const;
  uint32_t GetRemouldTime() const { return m_remouldTime.Get(); }
  uint32_t GetRemouldToday() const { return m_remouldValue; }
  // The total remould count and the upgrade count (the record's last two values).
  uint32_t GetRemouldTotal() const { return m_remould3.Get(); }
  uint32_t GetRemouldUpgrades() const { return m_remould4.Get(); }

  // The last level whose experience was announced full (message 2104).
  int32_t GetLevelExpFull() const { return m_levelExpFull; }
  void SetLevelExpFull(int32_t level) { SetCompared(m_levelExpFull, level); }
  // The weak-protection reward rate, the experience rate the scripts show: the rate when there is
  // a reward, else 0. Held masked.
  void SetWeakProtectRate(int32_t hasReward, int32_t rate) {
    const int32_t value = hasReward > 0 ? rate : 0;
    if (value == m_weakProtectRate.Get()) return;
    m_weakProtectRate.Set(value);
    AddChange();
  }
  int32_t GetWeakProtectRate() const { return m_weakProtectRate.Get(); }

private:
  int32_t m_levelExpFull = 0;
  GeMasked32<int32_t> m_weakProtectRate;
  GeMasked64 m_money[kMoneyKinds];
  GeMasked32<int32_t> m_reservedValue;
  GeMasked32<int32_t> m_protectionValue;
  int32_t m_levelSeal = -1;
  int32_t m_levelSealValue = 0;
  int32_t m_reserved = 0;
  int32_t m_lastSealNotice = 0;
  uint32_t m_remouldValue = 0;
  GeMasked32<uint32_t> m_remouldTime;
  GeMasked32<uint32_t> m_remouldExp;
  GeMasked32<uint32_t> m_remould3;
  GeMasked32<uint32_t> m_remould4;
};

// Category 9: a scene entity's state block by kind and its extra block.
class AxEntityData : public GeData {
public:
  static constexpr size_t kStateSize = 208;
  static constexpr size_t kExtraSize = 401;

  // Stores the kind, zero-fills the block and copies 208 bytes for kind 1, 76 for kind 2, 36 for
  // kind 5 (at most length); adds 1. Other kinds leave the block zero and add nothing.
  void SetState(int32_t kind, const uint8_t* block, size_t length);
  // Copies the 401-byte extra block (at most length, the rest zero); not counted.
  void SetExtra(const uint8_t* block, size_t length);

  int32_t GetKind() const { return m_kind; }
  const uint8_t* GetState() const { return m_state; }
  const uint8_t* GetExtra() const { return m_extra; }
  // A trigger's (kind 5) row of the entity trigger table: the first word of its block; 0 for
  // other kinds.
  int32_t GetTriggerRowId() const {
    if (m_kind != 5) return 0;
    return int32_t(uint32_t(m_state[0]) | uint32_t(m_state[1]) << 8 | uint32_t(m_state[2]) << 16 |
                   uint32_t(m_state[3]) << 24);
  }

private:
  int32_t m_kind = 0;
  uint8_t m_state[kStateSize] = {};
  uint8_t m_extra[kExtraSize] = {};
  int32_t m_values[2] = {0, 0};
};

// One live skill as the scripts see it; a default value is invalid.
struct AxSingleLiveSkill {
  uint32_t m_uiSkillType = 0;
  uint32_t m_uiSkillLevel = 0;
  uint32_t m_uiSkillMaxLevel = 0;  // not synced: the level queries fill it
  uint32_t m_uiSkillExp = 0;       // the mastery
  bool bValid = false;
  void SetValid() { bValid = true; }
  bool IsValid() const { return bValid; }
  uint32_t GetSkillType() const { return m_uiSkillType; }
  uint32_t GetSkillLevel() const { return m_uiSkillLevel; }
  uint32_t GetSkillMaxLevel() const { return m_uiSkillMaxLevel; }
  uint32_t GetSkillExp() const { return m_uiSkillExp; }
};

// Category 10: the main player's live skills, as the last synchronisation sent them: the whole
// 312-byte ACTOR_CRAFT_SKILL record (basic counters, skill_num, 32 entries of 9 bytes) and an
// index by skill type. Levels compare signed.
class AxLiveSpellData : public GeData {
public:
  static constexpr size_t kRecordSize = 312;
  static constexpr size_t kSkillNumAt = 20, kSkillArrAt = 24, kSkillSize = 9;
  static constexpr uint32_t kMaxSkills = 32;

  // One entry of a record.
  struct Entry {
    uint32_t type = 0;
    int32_t level = 0;
    int32_t exp = 0;
  };
  // The first skill_num entries of a record (unsigned, at most 32 and what length holds).
  static std::vector<Entry> ReadEntries(const uint8_t* record, size_t length);

  // Copies the record over the kept one (a short record reads zero past its end), adds 1 and
  // rebuilds the index from the entries the record holds; the first entry of a type stays.
  void SetRecord(const uint8_t* record, size_t length);
  const uint8_t* GetRecord() const { return m_record; }
  uint64_t GetTodayTotalExp() const;
  uint32_t GetTodayRecoverEng() const;
  uint32_t GetTodayRecoverPhg() const;
  uint32_t GetLastHourUpdateTs() const;

  // The skill of a type; invalid when the player lacks it.
  AxSingleLiveSkill GetLiveSkill(uint32_t type) const;
  int32_t GetLiveSkillLevel(int32_t type) const { return int32_t(GetLiveSkill(uint32_t(type)).m_uiSkillLevel); }
  int32_t GetLiveSkillMastery(int32_t type) const { return int32_t(GetLiveSkill(uint32_t(type)).m_uiSkillExp); }
  // In the index with a level other than 0.
  bool HasLearned(int32_t type) const;
  // The highest level (mastery) among the valid skills of a root type of the skill table (0: any);
  // skills without a row do not count; 0 when none does.
  int32_t GetBestLevel(int32_t rootType) const;
  int32_t GetBestMastery(int32_t rootType) const;
  const std::map<uint32_t, AxSingleLiveSkill>& GetSkills() const { return m_skills; }

private:
  template <class F>
  int32_t Best(int32_t rootType, F value) const;

  uint8_t m_record[kRecordSize] = {};
  std::map<uint32_t, AxSingleLiveSkill> m_skills;
};

// Category 11: a character's combo-battle (soul) state.
class AxComboBattleData : public GeData {
public:
  static constexpr size_t kRecordSize = 22;

  // The 22-byte server record (first value, second value, state, soul count, temporary soul
  // count, time left, combo timeout; packed); a short record reads zero past its end.
  // baseSoulCount = the soul count, stateElapsed = 0; adds 1.
  void Set(const uint8_t* record, size_t length);

  void SetFirstValue(uint32_t v) { SetCompared(m_first, v); }
  void SetSecondValue(uint32_t v) { SetCompared(m_second, v); }
  void SetSoulCount(uint32_t v) { SetCompared(m_soulCount, v); }
  void SetTempSoulCount(uint32_t v) { SetCompared(m_tempSoulCount, v); }
  void SetComboCount(uint32_t v) { SetCompared(m_comboCount, v); }
  // The state; comboCount = 0; adds 1.
  void SetState(uint8_t state);
  // The time left in seconds; stateElapsed = 0; adds 1 even when unchanged.
  void SetTimeLeft(uint32_t seconds);
  void SetComboExperience(uint32_t v) {
    m_comboExperience = v;
    AddChange();
  }
  // Stored without counting.
  void SetStateFlag(uint32_t v) { m_stateFlag = v; }
  void SetStateElapsed(float v) { m_stateElapsed = v; }
  void SetBaseSoulCount(uint32_t v) { m_baseSoulCount = v; }

  // One step of the combo-battle timer: while at least 0.01 s are left, the elapsed time grows;
  // in state 2 the flag tells whether at most 3 s are left, in states 4 and 5 the soul count
  // decays from baseSoulCount in proportion to the time left.
  void UpdateTimer(float seconds);
  // Applies a 15862 change list (a count byte, then 9-byte changes); only whole changes that the
  // bytes hold are applied. Returns the number applied.
  int32_t ApplyChanges(const uint8_t* body, size_t length);

  uint32_t GetFirstValue() const { return m_first; }
  uint32_t GetSecondValue() const { return m_second; }
  uint8_t GetState() const { return m_state; }
  uint32_t GetSoulCount() const { return m_soulCount; }
  uint32_t GetTempSoulCount() const { return m_tempSoulCount; }
  uint32_t GetTimeLeft() const { return m_timeLeft; }
  uint8_t GetComboTimeout() const { return m_comboTimeout; }
  uint32_t GetComboCount() const { return m_comboCount; }
  // stateFlag in state 2, else 0.
  uint32_t GetStateFlag() const { return m_state == 2 ? m_stateFlag : 0; }
  float GetStateElapsed() const { return m_stateElapsed; }
  uint32_t GetBaseSoulCount() const { return m_baseSoulCount; }
  uint32_t GetComboExperience() const { return m_comboExperience; }

private:
  // the server record
  uint32_t m_first = 0;
  uint32_t m_second = 0;
  uint8_t m_state = 0;
  uint32_t m_soulCount = 0;
  uint32_t m_tempSoulCount = 0;
  uint32_t m_timeLeft = 0;
  uint8_t m_comboTimeout = 0;

  uint32_t m_comboCount = 0;
  uint32_t m_stateFlag = 1;
  float m_stateElapsed = 0.0f;
  uint32_t m_baseSoulCount = 0;
  uint32_t m_comboExperience = 0;
};

// Category 12: the local player's daily missions by id. Operations on a missing mission do
// nothing and its getters answer 0; value indices outside 0..7 are ignored. Nothing here counts.
class GeDailyMissionData : public GeData {
public:
  static constexpr int32_t kValueCount = 8;
  static constexpr int32_t kTempValueCount = 16;

  void AddMission(uint32_t id) { m_missions.try_emplace(id); }
  bool HasMission(uint32_t id) const { return m_missions.count(id) != 0; }
  void SetState(uint32_t id, uint8_t state);
  uint8_t GetState(uint32_t id) const;
  void SetLastJoinTime(uint32_t id, uint32_t seconds);
  uint32_t GetLastJoinTime(uint32_t id) const;
  void SetValue(uint32_t id, int32_t index, int32_t value);
  int32_t GetValue(uint32_t id, int32_t index) const;
  void SetTempValue(uint32_t id, int32_t index, int32_t value);
  int32_t GetTempValue(uint32_t id, int32_t index) const;

private:
  struct Entry {
    uint8_t state = 0;
    uint32_t lastJoinTime = 0;
    int32_t values[kValueCount] = {};
    int32_t tempValues[kTempValueCount] = {};
  };
  Entry* Find(uint32_t id);
  const Entry* Find(uint32_t id) const;

  std::map<uint32_t, Entry> m_missions;
};

// The fixed key of the mail system's container in category 6.
inline constexpr uint64_t kOtherBagInfoKey = 9999;

GeBaseInfoData* FindBaseInfoData(uint64_t id);
GeBaseInfoData* GetOrCreateBaseInfoData(uint64_t id);
GeFigureInfoData* FindFigureInfoData(uint64_t id);
GeFigureInfoData* GetOrCreateFigureInfoData(uint64_t id);
GeQuestInfoData* FindQuestInfoData(uint64_t id);
GeQuestInfoData* GetOrCreateQuestInfoData(uint64_t id);
GeNPCData* FindNPCData(uint64_t id);
GeNPCData* GetOrCreateNPCData(uint64_t id);
GeFightData* FindFightData(uint64_t id);
GeFightData* GetOrCreateFightData(uint64_t id);
GeInfoDataBase* FindContainerData(uint64_t id);
GeFamilyData* FindFamilyData(uint64_t id);
GeFamilyData* GetOrCreateFamilyData(uint64_t id);
bool RemoveFamilyData(uint64_t id);
GeMainPlayerData* FindMainPlayerData(uint64_t id);
GeMainPlayerData* GetOrCreateMainPlayerData(uint64_t id);
bool RemoveMainPlayerData(uint64_t id);
AxEntityData* FindEntityData(uint64_t id);
AxEntityData* GetOrCreateEntityData(uint64_t id);
bool RemoveEntityData(uint64_t id);
AxLiveSpellData* FindLiveSpellData(uint64_t id);
AxLiveSpellData* GetOrCreateLiveSpellData(uint64_t id);
AxComboBattleData* FindComboBattleData(uint64_t id);
AxComboBattleData* GetOrCreateComboBattleData(uint64_t id);
bool RemoveComboBattleData(uint64_t id);
GeDailyMissionData* GetOrCreateDailyMissionData(uint64_t id);

// One step of the combo-battle timer on every record of category 11.
void UpdateComboBattleRecords(float seconds);

// Removes a unit's records from categories 1, 2, 4 and 5; false only without a store.
bool RemoveUnitData(uint64_t id);
