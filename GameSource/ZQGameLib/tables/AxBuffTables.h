// The buff table (table 16, "res_buff.rbin") and its seven sub-tables, one per further buff kind;
// the records of the eight kinds hold the fields the buff resources read (AxBuffRes.h).
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"

class AxBuffRes;

// A normal buff (200 bytes): six effect entries of 20 bytes from byte 80, each led by its code.
struct tagres_buff {
  int32_t id;  // 0
  int32_t groupId;  // 4
  GeRbinSkip<8> unread8;
  GeRbinText name;  // 16
  GeRbinSkip<4> unread20;
  int32_t kind;  // 24
  int32_t canRemove;  // 28
  int32_t canEliminate;  // 32
  GeRbinText desc;  // 36
  GeRbinText selfDesc;  // 40
  GeRbinSkip<8> unread44;
  int32_t hideTime;  // 52
  int32_t effectResId;  // 56
  GeRbinText icon;  // 60
  GeRbinText headIcon;  // 64
  int32_t priority;  // 68
  int32_t hintSpellGroupId;  // 72
  GeRbinSkip<4> unread76;
  int32_t effects[30];  // 80
  using Fields = GeRbinFields<&tagres_buff::id, &tagres_buff::groupId, &tagres_buff::unread8, &tagres_buff::name, &tagres_buff::unread20, &tagres_buff::kind, &tagres_buff::canRemove, &tagres_buff::canEliminate, &tagres_buff::desc, &tagres_buff::selfDesc, &tagres_buff::unread44, &tagres_buff::hideTime, &tagres_buff::effectResId, &tagres_buff::icon, &tagres_buff::headIcon, &tagres_buff::priority, &tagres_buff::hintSpellGroupId, &tagres_buff::unread76, &tagres_buff::effects>;
};

// A decorate buff (116 bytes).
struct tagres_decorate {
  int32_t id;  // 0
  int32_t groupId;  // 4
  GeRbinSkip<4> unread8;
  GeRbinText name;  // 12
  GeRbinSkip<4> unread16;
  int32_t kind;  // 20
  int32_t canRemove;  // 24
  int32_t canEliminate;  // 28
  GeRbinSkip<4> unread32;
  GeRbinText desc;  // 36
  GeRbinText selfDesc;  // 40
  GeRbinSkip<16> unread44;
  int32_t hideTime;  // 60
  GeRbinSkip<4> unread64;
  int32_t subType;  // 68
  GeRbinSkip<24> unread72;
  int32_t effectResId;  // 96
  GeRbinText icon;  // 100
  GeRbinText headIcon;  // 104
  int32_t priority;  // 108
  int32_t hintSpellGroupId;  // 112
  using Fields = GeRbinFields<&tagres_decorate::id, &tagres_decorate::groupId, &tagres_decorate::unread8, &tagres_decorate::name, &tagres_decorate::unread16, &tagres_decorate::kind, &tagres_decorate::canRemove, &tagres_decorate::canEliminate, &tagres_decorate::unread32, &tagres_decorate::desc, &tagres_decorate::selfDesc, &tagres_decorate::unread44, &tagres_decorate::hideTime, &tagres_decorate::unread64, &tagres_decorate::subType, &tagres_decorate::unread72, &tagres_decorate::effectResId, &tagres_decorate::icon, &tagres_decorate::headIcon, &tagres_decorate::priority, &tagres_decorate::hintSpellGroupId>;
};

// An effect-over-time buff (744 bytes).
struct tagres_eot {
  int32_t id;  // 0
  int32_t groupId;  // 4
  GeRbinSkip<4> unread8;
  GeRbinText name;  // 12
  GeRbinSkip<4> unread16;
  int32_t kind;  // 20
  int32_t canRemove;  // 24
  int32_t canEliminate;  // 28
  GeRbinSkip<8> unread32;
  int32_t hideTime;  // 40
  GeRbinText desc;  // 44
  GeRbinText selfDesc;  // 48
  int32_t effectResId;  // 52
  GeRbinText icon;  // 56
  GeRbinText headIcon;  // 60
  int32_t priority;  // 64
  int32_t hintSpellGroupId;  // 68
  GeRbinSkip<20> unread72;
  int32_t altKey;  // 92
  // The figures the soul-gem description shows, in this order after the second key.
  int32_t level;  // 96
  int32_t intervalMs;  // 100
  int32_t targets;  // 104
  int32_t minDamage;  // 108
  int32_t maxDamage;  // 112
  GeRbinSkip<628> unread116;
  using Fields = GeRbinFields<&tagres_eot::id, &tagres_eot::groupId, &tagres_eot::unread8, &tagres_eot::name, &tagres_eot::unread16, &tagres_eot::kind, &tagres_eot::canRemove, &tagres_eot::canEliminate, &tagres_eot::unread32, &tagres_eot::hideTime, &tagres_eot::desc, &tagres_eot::selfDesc, &tagres_eot::effectResId, &tagres_eot::icon, &tagres_eot::headIcon, &tagres_eot::priority, &tagres_eot::hintSpellGroupId, &tagres_eot::unread72, &tagres_eot::altKey, &tagres_eot::level, &tagres_eot::intervalMs, &tagres_eot::targets, &tagres_eot::minDamage, &tagres_eot::maxDamage, &tagres_eot::unread116>;
};

// A trigger buff (240 bytes).
struct tagres_trigger {
  int32_t id;  // 0
  int32_t groupId;  // 4
  GeRbinSkip<4> unread8;
  GeRbinText name;  // 12
  GeRbinSkip<4> unread16;
  int32_t kind;  // 20
  int32_t canRemove;  // 24
  int32_t canEliminate;  // 28
  GeRbinSkip<4> unread32;
  GeRbinText desc;  // 36
  GeRbinText selfDesc;  // 40
  GeRbinSkip<16> unread44;
  int32_t hideTime;  // 60
  GeRbinSkip<36> unread64;
  int32_t altKey;  // 100
  GeRbinSkip<8> unread104;
  int32_t effectResId;  // 112
  GeRbinText icon;  // 116
  GeRbinText headIcon;  // 120
  int32_t priority;  // 124
  int32_t hintSpellGroupId;  // 128
  GeRbinSkip<108> unread132;
  using Fields = GeRbinFields<&tagres_trigger::id, &tagres_trigger::groupId, &tagres_trigger::unread8, &tagres_trigger::name, &tagres_trigger::unread16, &tagres_trigger::kind, &tagres_trigger::canRemove, &tagres_trigger::canEliminate, &tagres_trigger::unread32, &tagres_trigger::desc, &tagres_trigger::selfDesc, &tagres_trigger::unread44, &tagres_trigger::hideTime, &tagres_trigger::unread64, &tagres_trigger::altKey, &tagres_trigger::unread104, &tagres_trigger::effectResId, &tagres_trigger::icon, &tagres_trigger::headIcon, &tagres_trigger::priority, &tagres_trigger::hintSpellGroupId, &tagres_trigger::unread132>;
};

// A relation buff (116 bytes).
struct tagres_buff_relation {
  int32_t id;  // 0
  int32_t groupId;  // 4
  GeRbinSkip<4> unread8;
  GeRbinText name;  // 12
  GeRbinText desc;  // 16
  GeRbinText selfDesc;  // 20
  GeRbinSkip<4> unread24;
  int32_t kind;  // 28
  int32_t canRemove;  // 32
  int32_t canEliminate;  // 36
  GeRbinSkip<4> unread40;
  GeRbinText icon;  // 44
  GeRbinText headIcon;  // 48
  int32_t priority;  // 52
  GeRbinSkip<8> unread56;
  int32_t hideTime;  // 64
  int32_t effectResId;  // 68
  int32_t hintSpellGroupId;  // 72
  int32_t level;  // 76: the level the soul-gem description shows
  GeRbinSkip<36> unread80;
  using Fields = GeRbinFields<&tagres_buff_relation::id, &tagres_buff_relation::groupId, &tagres_buff_relation::unread8, &tagres_buff_relation::name, &tagres_buff_relation::desc, &tagres_buff_relation::selfDesc, &tagres_buff_relation::unread24, &tagres_buff_relation::kind, &tagres_buff_relation::canRemove, &tagres_buff_relation::canEliminate, &tagres_buff_relation::unread40, &tagres_buff_relation::icon, &tagres_buff_relation::headIcon, &tagres_buff_relation::priority, &tagres_buff_relation::unread56, &tagres_buff_relation::hideTime, &tagres_buff_relation::effectResId, &tagres_buff_relation::hintSpellGroupId, &tagres_buff_relation::level, &tagres_buff_relation::unread80>;
};

// A status buff (88 bytes): no group or hint group.
struct tagres_status_buff {
  int32_t id;  // 0
  GeRbinSkip<8> unread4;
  GeRbinText name;  // 12
  GeRbinSkip<4> unread16;
  int32_t kind;  // 20
  int32_t canRemove;  // 24
  int32_t canEliminate;  // 28
  GeRbinSkip<4> unread32;
  GeRbinText desc;  // 36
  GeRbinText selfDesc;  // 40
  GeRbinSkip<8> unread44;
  int32_t hideTime;  // 52
  GeRbinSkip<12> unread56;
  int32_t effectResId;  // 68
  GeRbinText icon;  // 72
  GeRbinText headIcon;  // 76
  int32_t priority;  // 80
  GeRbinSkip<4> unread84;
  using Fields = GeRbinFields<&tagres_status_buff::id, &tagres_status_buff::unread4, &tagres_status_buff::name, &tagres_status_buff::unread16, &tagres_status_buff::kind, &tagres_status_buff::canRemove, &tagres_status_buff::canEliminate, &tagres_status_buff::unread32, &tagres_status_buff::desc, &tagres_status_buff::selfDesc, &tagres_status_buff::unread44, &tagres_status_buff::hideTime, &tagres_status_buff::unread56, &tagres_status_buff::effectResId, &tagres_status_buff::icon, &tagres_status_buff::headIcon, &tagres_status_buff::priority, &tagres_status_buff::unread84>;
};

// A potion buff (72 bytes).
struct tagres_hlp_buff {
  int32_t id;  // 0
  GeRbinSkip<8> unread4;
  GeRbinText name;  // 12
  GeRbinSkip<12> unread16;
  int32_t hideTime;  // 28
  GeRbinText desc;  // 32
  GeRbinText selfDesc;  // 36
  int32_t effectResId;  // 40
  GeRbinText icon;  // 44
  GeRbinSkip<24> unread48;
  using Fields = GeRbinFields<&tagres_hlp_buff::id, &tagres_hlp_buff::unread4, &tagres_hlp_buff::name, &tagres_hlp_buff::unread16, &tagres_hlp_buff::hideTime, &tagres_hlp_buff::desc, &tagres_hlp_buff::selfDesc, &tagres_hlp_buff::effectResId, &tagres_hlp_buff::icon, &tagres_hlp_buff::unread48>;
};

// A misc buff (100 bytes): its params are the record's.
struct tagres_buff_misc {
  int32_t id;  // 0
  int32_t groupId;  // 4
  GeRbinSkip<4> unread8;
  GeRbinText name;  // 12
  GeRbinText desc;  // 16
  GeRbinText selfDesc;  // 20
  GeRbinSkip<4> unread24;
  int32_t kind;  // 28
  int32_t canRemove;  // 32
  int32_t canEliminate;  // 36
  GeRbinSkip<8> unread40;
  int32_t hideTime;  // 48
  int32_t effectResId;  // 52
  GeRbinText icon;  // 56
  GeRbinText headIcon;  // 60
  int32_t priority;  // 64
  int32_t hintSpellGroupId;  // 68
  GeRbinSkip<4> unread72;
  int32_t subTypeCode;  // 76
  int32_t params[5];  // 80
  using Fields = GeRbinFields<&tagres_buff_misc::id, &tagres_buff_misc::groupId, &tagres_buff_misc::unread8, &tagres_buff_misc::name, &tagres_buff_misc::desc, &tagres_buff_misc::selfDesc, &tagres_buff_misc::unread24, &tagres_buff_misc::kind, &tagres_buff_misc::canRemove, &tagres_buff_misc::canEliminate, &tagres_buff_misc::unread40, &tagres_buff_misc::hideTime, &tagres_buff_misc::effectResId, &tagres_buff_misc::icon, &tagres_buff_misc::headIcon, &tagres_buff_misc::priority, &tagres_buff_misc::hintSpellGroupId, &tagres_buff_misc::unread72, &tagres_buff_misc::subTypeCode, &tagres_buff_misc::params>;
};

// Buffs of every kind by id. Loading "res_buff.rbin" builds a resource on each of its records,
// then loads the seven sub-tables (decorate, effect over time, trigger, relation, status, potion,
// misc) and builds one on each of theirs; the first resource of an id wins. A sub-table that
// fails to load (its box shown) costs only its kind.
class AxDataBuffTable : public GeDataTable<tagres_buff, 16> {
public:
  AxDataBuffTable();
  ~AxDataBuffTable() override;

  // Builds and registers every resource, starting from empty; true.
  bool BuildIndex() override;
  // Takes a resource: dropped when its id is held already; else filed by id, and by its second
  // key when that is at least 1 (the later of a second key wins). Null is ignored.
  void Register(std::unique_ptr<AxBuffRes> res);
  // The resource of a buff id, or null.
  const AxBuffRes* FindRow(int32_t buffId) const;
  // The linked value of the resource filed under a second key; 0 when none is.
  int32_t GetLinkedValueByIndexKey(int32_t key) const;
  // The record of an effect-over-time (relation) buff; null for an absent id or another kind.
  const tagres_eot* GetEotRecord(int32_t buffId) const;
  const tagres_buff_relation* GetRelationRecord(int32_t buffId) const;
  // The sub-table of kind 0 (decorate) to 6 (misc), or null before a build.
  const GeDataTableBase* GetSubTable(int kind) const;

protected:
  void ClearIndex() override;

private:
  template <class Table, class Res>
  void LoadKind(int kind, const char* className);

  static constexpr int kSubKinds = 7;
  std::unordered_map<int32_t, std::unique_ptr<AxBuffRes>> m_byId;
  std::unordered_map<int32_t, const AxBuffRes*> m_byAltKey;
  std::unique_ptr<GeDataTableBase> m_subTables[kSubKinds];
};
