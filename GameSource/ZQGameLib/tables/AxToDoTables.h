// The daily to-do list's tables: counted things (219), activities (220), their time windows (221),
// show conditions (222) and show dates (223), the draws the activity value unlocks (224), their
// boxes (225) and the items the boxes generate (226).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeRecordFields.h"

// A counted thing (219): its kind picks how it counts; the limit type is 1 not counted, 2 no
// maximum, 3 up to the maximum.
struct tagRES_TODOLIST {
  int32_t id;
  int32_t kind;
  int32_t parameter;
  int32_t serverMax;
  int32_t limitType;
  int32_t spare[2];
  using Fields = GeRbinFields<&tagRES_TODOLIST::id, &tagRES_TODOLIST::kind, &tagRES_TODOLIST::parameter,
                              &tagRES_TODOLIST::serverMax, &tagRES_TODOLIST::limitType, &tagRES_TODOLIST::spare>;
};

// One reward line of an activity.
struct tagTODOLIST_REWARD {
  GeRbinText type;
  GeRbinText desc;
  int32_t spare;
  using Fields = GeRbinFields<&tagTODOLIST_REWARD::type, &tagTODOLIST_REWARD::desc, &tagTODOLIST_REWARD::spare>;
};

// An activity (220, 136 bytes).
struct tagRES_TODOLIST_DESC {
  static constexpr int32_t kWindows = 5, kRewards = 4;
  int32_t id;
  GeRbinText name;
  int32_t category;
  int32_t statisticId;
  int32_t lowestLevel;
  int32_t windows[kWindows];  // time-window ids (221)
  int32_t priority;
  GeRbinText numLimitDesc;
  int32_t teamType;
  int32_t teamMin;
  int32_t teamMax;
  int32_t checkFamily;  // 1: a family is needed
  int32_t spare;
  GeRbinText intro;
  GeRbinText desc;
  GeRbinText hintTips;
  GeRbinText image;
  GeRbinText icon;
  tagTODOLIST_REWARD rewards[kRewards];
  using Fields = GeRbinFields<&tagRES_TODOLIST_DESC::id, &tagRES_TODOLIST_DESC::name, &tagRES_TODOLIST_DESC::category,
                              &tagRES_TODOLIST_DESC::statisticId, &tagRES_TODOLIST_DESC::lowestLevel,
                              &tagRES_TODOLIST_DESC::windows, &tagRES_TODOLIST_DESC::priority,
                              &tagRES_TODOLIST_DESC::numLimitDesc, &tagRES_TODOLIST_DESC::teamType,
                              &tagRES_TODOLIST_DESC::teamMin, &tagRES_TODOLIST_DESC::teamMax,
                              &tagRES_TODOLIST_DESC::checkFamily, &tagRES_TODOLIST_DESC::spare,
                              &tagRES_TODOLIST_DESC::intro, &tagRES_TODOLIST_DESC::desc,
                              &tagRES_TODOLIST_DESC::hintTips, &tagRES_TODOLIST_DESC::image,
                              &tagRES_TODOLIST_DESC::icon, &tagRES_TODOLIST_DESC::rewards>;
};

// A time window (221): weekdays 1 Monday to 7 Sunday, 0 not set.
struct tagRES_TODOLIST_TIME_CONTROL {
  int32_t id;
  int32_t startWeekday;
  int32_t startHour;
  int32_t startMinute;
  int32_t endWeekday;
  int32_t endHour;
  int32_t endMinute;
  using Fields = GeRbinFields<&tagRES_TODOLIST_TIME_CONTROL::id, &tagRES_TODOLIST_TIME_CONTROL::startWeekday,
                              &tagRES_TODOLIST_TIME_CONTROL::startHour, &tagRES_TODOLIST_TIME_CONTROL::startMinute,
                              &tagRES_TODOLIST_TIME_CONTROL::endWeekday, &tagRES_TODOLIST_TIME_CONTROL::endHour,
                              &tagRES_TODOLIST_TIME_CONTROL::endMinute>;
};

// One show condition: kind 1 career, 2 level, 4 prestige, 5 date; A, B, C per kind.
struct tagTODOLIST_SHOW_ENTRY {
  int32_t kind;
  int32_t a;
  int32_t b;
  int32_t c;
  using Fields = GeRbinFields<&tagTODOLIST_SHOW_ENTRY::kind, &tagTODOLIST_SHOW_ENTRY::a, &tagTODOLIST_SHOW_ENTRY::b,
                              &tagTODOLIST_SHOW_ENTRY::c>;
};

// An activity's show conditions (222), keyed by the activity id.
struct tagRES_TODOLIST_SHOW_CONDITION {
  static constexpr int32_t kEntries = 4;
  int32_t id;
  tagTODOLIST_SHOW_ENTRY entries[kEntries];
  using Fields = GeRbinFields<&tagRES_TODOLIST_SHOW_CONDITION::id, &tagRES_TODOLIST_SHOW_CONDITION::entries>;
};

// A show date range (223), both ends included.
struct tagRES_TODOLIST_SHOW_DATE {
  int32_t id;
  int32_t startYear;
  int32_t startMonth;
  int32_t startDay;
  int32_t endYear;
  int32_t endMonth;
  int32_t endDay;
  using Fields = GeRbinFields<&tagRES_TODOLIST_SHOW_DATE::id, &tagRES_TODOLIST_SHOW_DATE::startYear,
                              &tagRES_TODOLIST_SHOW_DATE::startMonth, &tagRES_TODOLIST_SHOW_DATE::startDay,
                              &tagRES_TODOLIST_SHOW_DATE::endYear, &tagRES_TODOLIST_SHOW_DATE::endMonth,
                              &tagRES_TODOLIST_SHOW_DATE::endDay>;
};

// A draw (224): the activity value it needs, and whether undrawn days accumulate (from the start
// level, up to the most days).
struct tagRES_TODOLIST_LOTTERY {
  int32_t id;
  int32_t type;
  int32_t accumulateLevel;
  int32_t maxAccumulateDays;
  int32_t requiredValue;
  int32_t accumulate;  // 1: accumulates
  using Fields = GeRbinFields<&tagRES_TODOLIST_LOTTERY::id, &tagRES_TODOLIST_LOTTERY::type,
                              &tagRES_TODOLIST_LOTTERY::accumulateLevel, &tagRES_TODOLIST_LOTTERY::maxAccumulateDays,
                              &tagRES_TODOLIST_LOTTERY::requiredValue, &tagRES_TODOLIST_LOTTERY::accumulate>;
};

// A draw's box (225, 48 bytes): the draw it belongs to, its condition and the eight items it may
// generate, the first for no accumulated day and one for each of days 1..7.
struct tagRES_TODOLIST_LOTTERY_BOX {
  static constexpr int32_t kItemGens = 8;
  int32_t id;
  int32_t drawId;
  int32_t conditionType;
  int32_t conditionParam;
  int32_t itemGenIds[kItemGens];
  using Fields = GeRbinFields<&tagRES_TODOLIST_LOTTERY_BOX::id, &tagRES_TODOLIST_LOTTERY_BOX::drawId,
                              &tagRES_TODOLIST_LOTTERY_BOX::conditionType, &tagRES_TODOLIST_LOTTERY_BOX::conditionParam,
                              &tagRES_TODOLIST_LOTTERY_BOX::itemGenIds>;
};

struct tagRES_TODOLIST_GENITEM_COND {
  int32_t type;
  int32_t argument;
  using Fields = GeRbinFields<&tagRES_TODOLIST_GENITEM_COND::type, &tagRES_TODOLIST_GENITEM_COND::argument>;
};

// An item a box generates (226).
struct tagRES_TODOLIST_LOTTERY_GENITEM {
  int32_t id;
  GeRbinText icon;
  tagRES_TODOLIST_GENITEM_COND conditions[2];
  GeRbinText desc;
  int32_t spare;
  using Fields = GeRbinFields<&tagRES_TODOLIST_LOTTERY_GENITEM::id, &tagRES_TODOLIST_LOTTERY_GENITEM::icon,
                              &tagRES_TODOLIST_LOTTERY_GENITEM::conditions, &tagRES_TODOLIST_LOTTERY_GENITEM::desc,
                              &tagRES_TODOLIST_LOTTERY_GENITEM::spare>;
};
