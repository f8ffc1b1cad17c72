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
  int32_t id;
  int32_t groupId;
  GeRbinSkip<16> unread8;
  int32_t kind;  // 24
  GeRbinSkip<28> unread28;
  int32_t effectResId;  // 56
  GeRbinSkip<4> unread60;
  GeRbinText headIcon;  // 64
  int32_t priority;     // 68
  int32_t hintSpellGroupId;
  GeRbinSkip<4> unread76;
  int32_t effects[30];  // 80: code, then four words, six times
  using Fields = GeRbinFields<&tagres_buff::id, &tagres_buff::groupId, &tagres_buff::unread8, &tagres_buff::kind,
                              &tagres_buff::unread28, &tagres_buff::effectResId, &tagres_buff::unread60,
                              &tagres_buff::headIcon, &tagres_buff::priority, &tagres_buff::hintSpellGroupId,
                              &tagres_buff::unread76, &tagres_buff::effects>;
};

struct tagres_decorate {  // 116 bytes
  int32_t id;
  int32_t groupId;
  GeRbinSkip<12> unread8;
  int32_t kind;  // 20
  GeRbinSkip<72> unread24;
  int32_t effectResId;  // 96
  GeRbinSkip<4> unread100;
  GeRbinText headIcon;  // 104
  int32_t priority;     // 108
  int32_t hintSpellGroupId;
  using Fields = GeRbinFields<&tagres_decorate::id, &tagres_decorate::groupId, &tagres_decorate::unread8,
                              &tagres_decorate::kind, &tagres_decorate::unread24, &tagres_decorate::effectResId,
                              &tagres_decorate::unread100, &tagres_decorate::headIcon, &tagres_decorate::priority,
                              &tagres_decorate::hintSpellGroupId>;
};

struct tagres_eot {  // 744 bytes
  int32_t id;
  int32_t groupId;
  GeRbinSkip<12> unread8;
  int32_t kind;  // 20
  GeRbinSkip<24> unread24;
  GeRbinText selfDesc;  // 48
  int32_t effectResId;  // 52
  GeRbinSkip<4> unread56;
  GeRbinText headIcon;  // 60
  int32_t priority;     // 64
  int32_t hintSpellGroupId;
  GeRbinSkip<20> unread72;
  int32_t altKey;  // 92
  GeRbinSkip<648> unread96;
  using Fields = GeRbinFields<&tagres_eot::id, &tagres_eot::groupId, &tagres_eot::unread8, &tagres_eot::kind,
                              &tagres_eot::unread24, &tagres_eot::selfDesc, &tagres_eot::effectResId,
                              &tagres_eot::unread56, &tagres_eot::headIcon, &tagres_eot::priority,
                              &tagres_eot::hintSpellGroupId, &tagres_eot::unread72, &tagres_eot::altKey,
                              &tagres_eot::unread96>;
};

struct tagres_trigger {  // 240 bytes
  int32_t id;
  int32_t groupId;
  GeRbinSkip<12> unread8;
  int32_t kind;  // 20
  GeRbinSkip<76> unread24;
  int32_t altKey;  // 100
  GeRbinSkip<8> unread104;
  int32_t effectResId;  // 112
  GeRbinSkip<4> unread116;
  GeRbinText headIcon;  // 120
  int32_t priority;     // 124
  int32_t hintSpellGroupId;
  GeRbinSkip<108> unread132;
  using Fields = GeRbinFields<&tagres_trigger::id, &tagres_trigger::groupId, &tagres_trigger::unread8,
                              &tagres_trigger::kind, &tagres_trigger::unread24, &tagres_trigger::altKey,
                              &tagres_trigger::unread104, &tagres_trigger::effectResId, &tagres_trigger::unread116,
                              &tagres_trigger::headIcon, &tagres_trigger::priority,
                              &tagres_trigger::hintSpellGroupId, &tagres_trigger::unread132>;
};

struct tagres_buff_relation {  // 116 bytes
  int32_t id;
  int32_t groupId;
  GeRbinSkip<20> unread8;
  int32_t kind;  // 28
  GeRbinSkip<16> unread32;
  GeRbinText headIcon;  // 48
  int32_t priority;     // 52
  GeRbinSkip<12> unread56;
  int32_t effectResId;  // 68
  int32_t hintSpellGroupId;
  GeRbinSkip<40> unread76;
  using Fields = GeRbinFields<&tagres_buff_relation::id, &tagres_buff_relation::groupId,
                              &tagres_buff_relation::unread8, &tagres_buff_relation::kind,
                              &tagres_buff_relation::unread32, &tagres_buff_relation::headIcon,
                              &tagres_buff_relation::priority, &tagres_buff_relation::unread56,
                              &tagres_buff_relation::effectResId, &tagres_buff_relation::hintSpellGroupId,
                              &tagres_buff_relation::unread76>;
};

struct tagres_status_buff {  // 88 bytes
  int32_t id;
  GeRbinSkip<16> unread4;
  int32_t kind;  // 20
  GeRbinSkip<44> unread24;
  int32_t effectResId;  // 68
  GeRbinSkip<4> unread72;
  GeRbinText headIcon;  // 76
  int32_t priority;     // 80
  GeRbinSkip<4> unread84;
  using Fields = GeRbinFields<&tagres_status_buff::id, &tagres_status_buff::unread4, &tagres_status_buff::kind,
                              &tagres_status_buff::unread24, &tagres_status_buff::effectResId,
                              &tagres_status_buff::unread72, &tagres_status_buff::headIcon,
                              &tagres_status_buff::priority, &tagres_status_buff::unread84>;
};

struct tagres_hlp_buff {  // 72 bytes
  int32_t id;
  GeRbinSkip<36> unread4;
  int32_t effectResId;  // 40
  GeRbinSkip<28> unread44;
  using Fields = GeRbinFields<&tagres_hlp_buff::id, &tagres_hlp_buff::unread4, &tagres_hlp_buff::effectResId,
                              &tagres_hlp_buff::unread44>;
};

struct tagres_buff_misc {  // 100 bytes
  int32_t id;
  int32_t groupId;
  GeRbinSkip<20> unread8;
  int32_t kind;  // 28
  GeRbinSkip<20> unread32;
  int32_t effectResId;  // 52
  GeRbinSkip<4> unread56;
  GeRbinText headIcon;  // 60
  int32_t priority;     // 64
  int32_t hintSpellGroupId;
  GeRbinSkip<8> unread72;
  int32_t params[5];  // 80
  using Fields = GeRbinFields<&tagres_buff_misc::id, &tagres_buff_misc::groupId, &tagres_buff_misc::unread8,
                              &tagres_buff_misc::kind, &tagres_buff_misc::unread32, &tagres_buff_misc::effectResId,
                              &tagres_buff_misc::unread56, &tagres_buff_misc::headIcon, &tagres_buff_misc::priority,
                              &tagres_buff_misc::hintSpellGroupId, &tagres_buff_misc::unread72,
                              &tagres_buff_misc::params>;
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
