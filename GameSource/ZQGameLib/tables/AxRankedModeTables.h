// Ranked points mode, tower and instance tables: the point bands (180), money-reward bands (181)
// and level rates (182) of the ranked points mode, the tower layers (150), reward groups (151),
// races (152) and boxes (153), the instance information (31) chosen
// by level and the local player's career, the choosable level bands (32) and the instances with
// a talk reward (35). Look-ups answer the first match in file order.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// A point band (table 180): both bounds belong to the band.
struct tagEGR_POINT_CFG {
  int32_t lowestPoints;
  int32_t highestPoints;
  GeRbinText title;
  int32_t moneyRewardFlag;  // 0: the band has no money reward
  using Fields = GeRbinFields<&tagEGR_POINT_CFG::lowestPoints, &tagEGR_POINT_CFG::highestPoints,
                              &tagEGR_POINT_CFG::title, &tagEGR_POINT_CFG::moneyRewardFlag>;
};

// A money-reward band (table 181): shares above the lower bound up to the upper one, and its two
// rewards (money type 0 to 3 and amount).
struct tagEGR_MONEY_REWARD {
  int32_t lowerBound;
  int32_t upperBound;
  int32_t reward[4];  // type, amount, type, amount
  using Fields = GeRbinFields<&tagEGR_MONEY_REWARD::lowerBound, &tagEGR_MONEY_REWARD::upperBound,
                              &tagEGR_MONEY_REWARD::reward>;
};

// A level's reward rates (table 182): of the silver coins and of the bound silver tickets.
struct tagEGR_POINT_EXP_FIX {
  int32_t level;
  float coinRate;
  float ticketRate;
  GeRbinSkip<4> rest;
  using Fields = GeRbinFields<&tagEGR_POINT_EXP_FIX::level, &tagEGR_POINT_EXP_FIX::coinRate,
                              &tagEGR_POINT_EXP_FIX::ticketRate, &tagEGR_POINT_EXP_FIX::rest>;
};

// A tower layer (table 150): selectable when its flag is 0, open from its enter level.
// Its race, icon image, introduction, NPC and fight points, seven recommendation texts and two
// target NPCs with their counts.
struct tagRES_RACE_LAYER_TTT {
  int32_t layerId;
  int32_t selectFlag;
  int32_t enterLevel;
  int32_t mapId;
  int32_t raceId;
  GeRbinText icon;
  GeRbinText intro;
  int32_t npcId;
  int32_t fightPoints;
  GeRbinText recommend[7];
  GeRbinSkip<16> gap;
  int32_t targets[4];  // NPC id and count, twice
  using Fields = GeRbinFields<&tagRES_RACE_LAYER_TTT::layerId, &tagRES_RACE_LAYER_TTT::selectFlag,
                              &tagRES_RACE_LAYER_TTT::enterLevel, &tagRES_RACE_LAYER_TTT::mapId,
                              &tagRES_RACE_LAYER_TTT::raceId, &tagRES_RACE_LAYER_TTT::icon,
                              &tagRES_RACE_LAYER_TTT::intro, &tagRES_RACE_LAYER_TTT::npcId,
                              &tagRES_RACE_LAYER_TTT::fightPoints, &tagRES_RACE_LAYER_TTT::recommend,
                              &tagRES_RACE_LAYER_TTT::gap, &tagRES_RACE_LAYER_TTT::targets>;
};

// A tower reward group (table 151): the experience a race gives.
struct tagTTT_REWARD_GROUP {
  int32_t groupId;
  int32_t exp;
  using Fields = GeRbinFields<&tagTTT_REWARD_GROUP::groupId, &tagTTT_REWARD_GROUP::exp>;
};

// A tower race (table 152): whether its experience is given again, the reward box of each career
// (0 to 4) and its reward group.
struct tagRES_RACE_TTT {
  static constexpr int32_t kCareers = 5;
  int32_t raceId;
  int32_t repeatExpFlag;
  int32_t boxIds[kCareers];
  int32_t rewardGroup;
  using Fields = GeRbinFields<&tagRES_RACE_TTT::raceId, &tagRES_RACE_TTT::repeatExpFlag, &tagRES_RACE_TTT::boxIds,
                              &tagRES_RACE_TTT::rewardGroup>;
};

// A tower reward box (table 153): its name, its kind (0 equipment, 1 goods) and twelve item ids.
struct tagCHEST_EQUIP {
  static constexpr int32_t kItems = 12;
  static constexpr int32_t kEquipBox = 0, kGoodsBox = 1;
  int32_t boxId;
  GeRbinText name;
  int32_t boxKind;
  int32_t itemIds[kItems];
  using Fields = GeRbinFields<&tagCHEST_EQUIP::boxId, &tagCHEST_EQUIP::name, &tagCHEST_EQUIP::boxKind,
                              &tagCHEST_EQUIP::itemIds>;
};

// Instance information (table 31) for a level threshold and a career (-1: every career).
// The instance id is the instance's map id; its kind: 1 wheel, 2 crystal tower, 4 tower, 5 quest
// trace, 7 QSZ, anything else the default instance.
struct tagres_instance_info {
  int32_t instanceId;
  int32_t levelThreshold;
  GeRbinText name;
  int32_t kind;
  GeRbinText desc;
  GeRbinText goodsUseText;
  GeRbinText banner;
  int32_t rewards[12];  // six reward pairs (kind, value), pair 1 first
  GeRbinSkip<4> spare;
  GeRbinText successText;
  GeRbinText failText;
  int32_t career;
  using Fields = GeRbinFields<&tagres_instance_info::instanceId, &tagres_instance_info::levelThreshold,
                              &tagres_instance_info::name, &tagres_instance_info::kind, &tagres_instance_info::desc,
                              &tagres_instance_info::goodsUseText, &tagres_instance_info::banner,
                              &tagres_instance_info::rewards, &tagres_instance_info::spare,
                              &tagres_instance_info::successText,
                              &tagres_instance_info::failText, &tagres_instance_info::career>;
};

// An instance's configuration (table 33), keyed by the instance's map id: its name and the team
// sizes (a largest team above 1 makes a team instance), the entry limit and its period, the
// lowest level and the kind (5: the level is chosen).
struct tagINSTANCE_CONFIG {
  static constexpr int32_t kChooseLevelKind = 5;
  int32_t mapId;
  GeRbinText name;
  int32_t teamMin;
  int32_t teamMax;
  int32_t limitTimesType;
  int32_t dailyLimit;
  GeRbinSkip<4> spare;
  int32_t levelMin;
  int32_t kind;
  using Fields = GeRbinFields<&tagINSTANCE_CONFIG::mapId, &tagINSTANCE_CONFIG::name, &tagINSTANCE_CONFIG::teamMin,
                              &tagINSTANCE_CONFIG::teamMax, &tagINSTANCE_CONFIG::limitTimesType,
                              &tagINSTANCE_CONFIG::dailyLimit, &tagINSTANCE_CONFIG::spare,
                              &tagINSTANCE_CONFIG::levelMin, &tagINSTANCE_CONFIG::kind>;
};

// A custom instance reward (table 34): its icon and tip.
struct tagRES_INSTANCE_CUSTOM_REWARD_TIP {
  int32_t rewardId;
  GeRbinText icon;
  GeRbinText tip;
  using Fields = GeRbinFields<&tagRES_INSTANCE_CUSTOM_REWARD_TIP::rewardId, &tagRES_INSTANCE_CUSTOM_REWARD_TIP::icon,
                              &tagRES_INSTANCE_CUSTOM_REWARD_TIP::tip>;
};

// A choosable level of an instance (table 32): the level, the team's gear score, the members'
// level limit, and the level's tip.
struct tagRES_INSTANCE_CHOOSE_LEVEL {
  int32_t instanceId;
  int32_t band[3];
  GeRbinText tip;
  using Fields = GeRbinFields<&tagRES_INSTANCE_CHOOSE_LEVEL::instanceId, &tagRES_INSTANCE_CHOOSE_LEVEL::band,
                              &tagRES_INSTANCE_CHOOSE_LEVEL::tip>;
};

// An instance with a talk reward (table 35).
struct tagRES_PZTALK_REWARD_CFG {
  int32_t instanceId;
  GeRbinSkip<8> rest;
  using Fields = GeRbinFields<&tagRES_PZTALK_REWARD_CFG::instanceId, &tagRES_PZTALK_REWARD_CFG::rest>;
};

class AxJYZPointTable : public GeDataTable<tagEGR_POINT_CFG, 180> {
public:
  ~AxJYZPointTable() override;
  // The first band with lowest <= points <= highest, or null.
  virtual const tagEGR_POINT_CFG* FindByPoints(int32_t points) const;
};

class AxJYZMoneyTable : public GeDataTable<tagEGR_MONEY_REWARD, 181> {
public:
  ~AxJYZMoneyTable() override;
  // The first band with lower < percent <= upper, or null (NaN is in no band).
  virtual const tagEGR_MONEY_REWARD* FindByPercent(float percent) const;
};

class AxJYZRateTable : public GeIntKeyTable<tagEGR_POINT_EXP_FIX, 182> {
public:
  ~AxJYZRateTable() override;
};

class AxTTTRaceLayerInfoTable : public GeIntKeyTable<tagRES_RACE_LAYER_TTT, 150> {
public:
  ~AxTTTRaceLayerInfoTable() override;
  // The layer id of the first record on that map; 0 when none is.
  int32_t GetLayerByMapId(int32_t mapId) const;
};

class AxTTTRaceRewardTable : public GeIntKeyTable<tagTTT_REWARD_GROUP, 151> {
public:
  ~AxTTTRaceRewardTable() override;
};

class AxTTTRaceInfoTable : public GeIntKeyTable<tagRES_RACE_TTT, 152> {
public:
  ~AxTTTRaceInfoTable() override;
};

class AxTTTBoxTable : public GeIntKeyTable<tagCHEST_EQUIP, 153> {
public:
  ~AxTTTBoxTable() override;
};

class AxInstanceInfoTable : public GeDataTable<tagres_instance_info, 31> {
public:
  ~AxInstanceInfoTable() override;
  // Groups the records by instance id, in file order.
  bool BuildIndex() override;
  // Walks the instance's records in file order: with a nonzero level, once a record is held,
  // records above the level are skipped; a record for another career than the local player's
  // is skipped (without a local player, GetMainPlayerCareer -1, careers are not tested); a
  // record replaces the one held
  // only when its threshold is higher. Level 0: the highest threshold (the first of equals).
  const tagres_instance_info* FindInstanceRow(int32_t instanceId, int32_t level) const;
  // The first record of the instance in file order, or null.
  const tagres_instance_info* FindFirst(int32_t instanceId) const;

protected:
  void ClearIndex() override { m_byInstance.Clear(); }

private:
  GeOrderedMap<int32_t, std::vector<const tagres_instance_info*>> m_byInstance;
};

class AxInstanceChooseLevelTable : public GeDataTable<tagRES_INSTANCE_CHOOSE_LEVEL, 32> {
public:
  ~AxInstanceChooseLevelTable() override;
  // Replaces out with every record of the instance, in file order.
  void CollectByInstance(std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*>& out, int32_t instanceId) const;
};

class AxInstanceHWRewardTable : public GeDataTable<tagRES_PZTALK_REWARD_CFG, 35> {
public:
  ~AxInstanceHWRewardTable() override;
  // The first record of the instance, or null.
  const tagRES_PZTALK_REWARD_CFG* FindByInstance(int32_t instanceId) const;
};
