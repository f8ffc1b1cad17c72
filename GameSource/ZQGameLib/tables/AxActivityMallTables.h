// Activity, mall and level-attribute tables with ordered indexes: activities by group (205),
// the mall's commodities (254) and multi-prices (255) by id, and the per-career, per-level
// attributes (201). The two mall tables are not in the data store: the mall system owns them and
// fills them from each mall package it downloads, emptying them first.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// An activity (table 205).
struct tagRES_ACTIVITY_CFG {
  int32_t id;  // the activity
  int32_t groupId;  // 0 or below: in no group
  GeRbinSkip<48> rest;
  using Fields = GeRbinFields<&tagRES_ACTIVITY_CFG::id, &tagRES_ACTIVITY_CFG::groupId, &tagRES_ACTIVITY_CFG::rest>;
};

// An online-time activity (table 231): its icon and activity periods as texts, its level range,
// three rewards (the online time that unlocks each and its id) and the affixed activity's kind.
struct tagRES_ONLINE_ACTIVITY {
  using T = tagRES_ONLINE_ACTIVITY;
  int32_t id;
  int32_t minLevel;
  int32_t maxLevel;
  GeRbinText iconStart, iconEnd, activityStart, activityEnd;
  int32_t rewardTimes[3];
  int32_t rewardIds[3];
  int32_t affixActivity;  // 1: the nine-grid lottery
  using Fields = GeRbinFields<&T::id, &T::minLevel, &T::maxLevel, &T::iconStart, &T::iconEnd, &T::activityStart,
                              &T::activityEnd, &T::rewardTimes, &T::rewardIds, &T::affixActivity>;
};

// A nine-grid lottery (table 232): the item it consumes and its sixteen prizes.
struct tagRES_ONLIE_ACTIVITY_JGG {
  using T = tagRES_ONLIE_ACTIVITY_JGG;
  struct Prize {
    int32_t itemId;
    int32_t count;
    using Fields = GeRbinFields<&Prize::itemId, &Prize::count>;
  };
  static constexpr int32_t kPrizes = 16;
  int32_t id;
  int32_t consumeItemId;
  Prize prizes[kPrizes];
  using Fields = GeRbinFields<&T::id, &T::consumeItemId, &T::prizes>;
};

// A mall category of a commodity: its name and state code.
struct tagRES_STORE_CATEGORY {
  GeRbinText name;
  uint8_t state;
  GeRbinSkip<3> gap;
  using Fields = GeRbinFields<&tagRES_STORE_CATEGORY::name, &tagRES_STORE_CATEGORY::state, &tagRES_STORE_CATEGORY::gap>;
};

// A level range of a commodity; unset when both ends are 0.
struct tagRES_STORE_LEVEL_RANGE {
  int32_t low;
  int32_t high;
  using Fields = GeRbinFields<&tagRES_STORE_LEVEL_RANGE::low, &tagRES_STORE_LEVEL_RANGE::high>;
};

// A mall commodity (table 254). Dates are yyyymmdd, times hhmm; a pair counts when both are > 0.
struct tagRES_STORE_COMMODITY {
  using T = tagRES_STORE_COMMODITY;
  int32_t id;
  int32_t sortOrder;
  GeRbinText name;
  int32_t itemId;  // a goods table id, or an equipment configuration id (table 26)
  int32_t onSale;
  int32_t originalPrice;
  int32_t priceType;
  int32_t multiPrice;
  int32_t presentable;
  int32_t minLevel;  // 0: none
  int32_t maxLevel;  // 0: none
  int32_t groupId;
  int32_t avatar;
  int32_t sellStartDate, sellStartTime;
  int32_t sellStopDate, sellStopTime;
  int32_t discountedPrice;
  int32_t discountStartDate, discountStartTime;
  int32_t discountExpireDate, discountExpireTime;
  tagRES_STORE_CATEGORY categories[5];
  tagRES_STORE_LEVEL_RANGE levelRanges[3];
  uint8_t limitSellType;  // 0 unlimited, 1 daily, 2 weekly, 3 monthly, 4 two-monthly
  GeRbinSkip<3> gap;
  int32_t limitSellAmount;
  GeRbinText keywords;  // comma-separated
  using Fields = GeRbinFields<&T::id, &T::sortOrder, &T::name, &T::itemId, &T::onSale, &T::originalPrice,
                              &T::priceType, &T::multiPrice, &T::presentable, &T::minLevel, &T::maxLevel,
                              &T::groupId, &T::avatar, &T::sellStartDate, &T::sellStartTime, &T::sellStopDate,
                              &T::sellStopTime, &T::discountedPrice, &T::discountStartDate, &T::discountStartTime,
                              &T::discountExpireDate, &T::discountExpireTime, &T::categories, &T::levelRanges,
                              &T::limitSellType, &T::gap, &T::limitSellAmount, &T::keywords>;
};

// A mall multi-price (table 255): price k applies after k purchases in the limit period.
struct tagRES_MULTI_PRICE {
  int32_t id;
  int32_t prices[20];
  using Fields = GeRbinFields<&tagRES_MULTI_PRICE::id, &tagRES_MULTI_PRICE::prices>;
};

// The attributes of a career at a level (table 201).
struct taglevelup_actor_job {
  int32_t career;
  int32_t level;
  GeRbinSkip<20> gap;
  int32_t value28;  // the base values spell properties scale by a percentage
  int32_t value32;
  GeRbinSkip<24> rest;
  using Fields = GeRbinFields<&taglevelup_actor_job::career, &taglevelup_actor_job::level, &taglevelup_actor_job::gap,
                              &taglevelup_actor_job::value28, &taglevelup_actor_job::value32,
                              &taglevelup_actor_job::rest>;
};

class AxActivityConfigTable : public GeDataTable<tagRES_ACTIVITY_CFG, 205> {
public:
  using Group = std::vector<const tagRES_ACTIVITY_CFG*>;

  ~AxActivityConfigTable() override;
  // Lists the records of every group above 0, in file order.
  bool BuildIndex() override;
  // The records of a group; an empty list the table owns when it has none.
  const Group& GetGroup(int32_t groupId) const;

protected:
  void ClearIndex() override { m_groups.Clear(); }

private:
  GeOrderedMap<int32_t, Group> m_groups;
};

// What the two mall tables share: the id index (the first record of an id stays) and the find
// by id. Reload, as for every table, empties them and loads their file again; the mall tables
// have none, so it only empties them before the next package's LoadFromBuffer.
template <class T, int Id>
class AxMallTable : public GeDataTable<T, Id> {
public:
  bool BuildIndex() override {
    m_records.Clear();
    for (const T& row : *this) m_records.AddFirst(row.id, &row);
    return true;
  }
  // The record of an id, or null.
  virtual const T* FindRecord(int32_t id) const { return m_records.FindRecord(id); }

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<T, int32_t> m_records;
};

class AxMallCommodityTable : public AxMallTable<tagRES_STORE_COMMODITY, 254> {
public:
  ~AxMallCommodityTable() override;
};

class AxMallMultiPriceTable : public AxMallTable<tagRES_MULTI_PRICE, 255> {
public:
  ~AxMallMultiPriceTable() override;
};

class AxActorAttributeTable : public GeDataTable<taglevelup_actor_job, 201> {
public:
  ~AxActorAttributeTable() override;
  // career x 2^32 + level (sign-extended).
  static int64_t KeyOf(int32_t career, int32_t level) {
    return static_cast<int64_t>((uint64_t(uint32_t(career)) << 32) + uint64_t(int64_t(level)));
  }
  // Maps every record under its key; the first record of a pair stays.
  bool BuildIndex() override;
  virtual const taglevelup_actor_job* Find(int32_t career, int32_t level) const;
  // The values at bytes 28 and 32 of the pair's record; 0 when absent.
  int32_t GetValueAt28(int32_t career, int32_t level) const;
  int32_t GetValueAt32(int32_t career, int32_t level) const;

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedIndex<int64_t, taglevelup_actor_job> m_index;
};
