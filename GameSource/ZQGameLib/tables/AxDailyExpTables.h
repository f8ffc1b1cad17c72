// Daily experience quests: configurations (155) list up to ten quest groups (156) of rising
// size, each a level band with up to sixteen sub-quests (158); at load every configuration lays
// its groups into one rotation so a day's quest changes little between bands. Reward factors
// (157) scale the reward.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// A configuration (table 155): its list key and groups, ended by the first id of 0 or below.
struct tagdaily_exp_cfg {
  int32_t id;
  int32_t listKey;
  int32_t groups[10];
  using Fields = GeRbinFields<&tagdaily_exp_cfg::id, &tagdaily_exp_cfg::listKey, &tagdaily_exp_cfg::groups>;
};

// A group (table 156): a level band (bounds inclusive) and its quests (0 or below: none).
struct tagdaily_exp_group {
  int32_t id;
  int32_t lowLevel;
  int32_t highLevel;
  int32_t quests[16];
  using Fields = GeRbinFields<&tagdaily_exp_group::id, &tagdaily_exp_group::lowLevel, &tagdaily_exp_group::highLevel,
                              &tagdaily_exp_group::quests>;
};

// A reward factor (table 157).
struct tagdaily_exp_reward_fix {
  int32_t key;
  float factor;
  using Fields = GeRbinFields<&tagdaily_exp_reward_fix::key, &tagdaily_exp_reward_fix::factor>;
};

class AxDailyExpGroupTable : public GeDataTable<tagdaily_exp_group, 156> {
public:
  ~AxDailyExpGroupTable() override;
  // Every record under its id; a later record replaces. Always true.
  bool BuildIndex() override;
  const tagdaily_exp_group* Find(int32_t id) const { return m_records.FindRecord(id); }

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagdaily_exp_group, int32_t> m_records;
};

class AxDailyExpCfgTable : public GeDataTable<tagdaily_exp_cfg, 155> {
public:
  // Per group id of a configuration: the rotation as it stood once that group was laid in.
  using RotationSet = GeOrderedMap<int32_t, std::vector<int32_t>>;
  static constexpr int32_t kMaxGroups = 10;
  // A rotation longer than this is refused (its configuration gets none).
  static constexpr int64_t kMaxRotation = 65536;

  ~AxDailyExpCfgTable() override;
  // The id map (a later record replaces), each configuration's rotation (from the group table
  // of the store) and the list-key lists. Always true.
  bool BuildIndex() override;
  // Lays the configuration's groups into one rotation and files it under its id. The
  // configuration gets none (and loses an older one) without the group table, when a group is
  // missing from it, when a group has no more quests than the one before, or when the rotation
  // would pass kMaxRotation entries (one log line each).
  void BuildRotation(const tagdaily_exp_cfg& config);
  const tagdaily_exp_cfg* Find(int32_t id) const { return m_records.FindRecord(id); }
  const RotationSet* FindRotation(int32_t id) const { return m_rotations.Find(id); }
  // The quest of the day for a player of that level: the rotation entry of the first band
  // holding the level, taken at the day modulo its length (unsigned); -1 when there is none.
  int32_t GetQuestOfDay(int32_t configId, int32_t level, int32_t day) const;
  // Appends the key's configuration ids in record order.
  void GetConfigsOfKey(int32_t listKey, std::vector<int32_t>& out) const;

  // Lays a group's quests into a rotation of length (R's length when it is not empty): windows
  // of n positions keep the quests that stand where the group still needs them and take the
  // group's other quests in order. Nothing when n is 0, does not divide length, or R has
  // another length.
  static void LayGroup(const std::vector<int32_t>& quests, size_t length, std::vector<int32_t>& rotation);

protected:
  void ClearIndex() override;

private:
  GeOrderedRecordIndex<tagdaily_exp_cfg, int32_t> m_records;
  GeQuestIdLists m_byListKey;
  GeOrderedMap<int32_t, RotationSet> m_rotations;
};

class AxDailyExpRewardFixTable : public GeDataTable<tagdaily_exp_reward_fix, 157> {
public:
  ~AxDailyExpRewardFixTable() override;
  // Every record under its key; a later record replaces. Always true.
  bool BuildIndex() override;
  // The factor of a key; 1.0 when absent.
  float GetFactor(int32_t key) const;

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagdaily_exp_reward_fix, int32_t> m_records;
};

class AxDailyExpSubQuestTable : public GeDataTable<tagres_quest, 158> {
public:
  ~AxDailyExpSubQuestTable() override;
  // Every record under its id; a later record replaces. Always true.
  bool BuildIndex() override;
  const tagres_quest* Find(int32_t id) const { return m_records.FindRecord(id); }
  // Appends the record of every id above 0, ascending.
  void CollectQuestRecords(std::vector<const tagres_quest*>& out) const;

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagres_quest, int32_t> m_records;
};
