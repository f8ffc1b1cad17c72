// The farm's seed and land tables: normal seeds (213) and their outputs by level (214), special
// seeds (215) and the lands a role level holds (217).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeRecordFields.h"

// A normal seed (213, 28 bytes, keyed by its id).
struct tagRES_FARM_NORMAL_SEED {
  int32_t id;
  GeRbinText name;
  int32_t level;
  uint32_t ripeTime;
  GeRbinSkip<8> unread16;
  GeRbinText image;
  using Fields = GeRbinFields<&tagRES_FARM_NORMAL_SEED::id, &tagRES_FARM_NORMAL_SEED::name, &tagRES_FARM_NORMAL_SEED::level,
                              &tagRES_FARM_NORMAL_SEED::ripeTime, &tagRES_FARM_NORMAL_SEED::unread16,
                              &tagRES_FARM_NORMAL_SEED::image>;
};

// A normal seed's output at one role level (214, 32 bytes).
struct tagRES_FARM_NORMAL_SEED_OUTPUT {
  int32_t seedId;
  int32_t level;
  int32_t outputType;
  GeRbinSkip<4> unread12;
  int32_t baseCount;
  int32_t familyCount;
  GeRbinSkip<8> unread24;
  using Fields = GeRbinFields<&tagRES_FARM_NORMAL_SEED_OUTPUT::seedId, &tagRES_FARM_NORMAL_SEED_OUTPUT::level,
                              &tagRES_FARM_NORMAL_SEED_OUTPUT::outputType, &tagRES_FARM_NORMAL_SEED_OUTPUT::unread12,
                              &tagRES_FARM_NORMAL_SEED_OUTPUT::baseCount, &tagRES_FARM_NORMAL_SEED_OUTPUT::familyCount,
                              &tagRES_FARM_NORMAL_SEED_OUTPUT::unread24>;
};

// A special seed, the tree or the chicken (215, 24 bytes, keyed by its id).
struct tagRES_FARM_SPECIAL_SEED {
  int32_t id;
  GeRbinText name;
  uint32_t feedCount;
  uint32_t matureTime;
  GeRbinText className;
  GeRbinSkip<4> unread20;
  using Fields = GeRbinFields<&tagRES_FARM_SPECIAL_SEED::id, &tagRES_FARM_SPECIAL_SEED::name,
                              &tagRES_FARM_SPECIAL_SEED::feedCount, &tagRES_FARM_SPECIAL_SEED::matureTime,
                              &tagRES_FARM_SPECIAL_SEED::className, &tagRES_FARM_SPECIAL_SEED::unread20>;
};

// The lands from a role level on (217).
struct tagRES_FARM_FARM_NUM {
  uint32_t level;
  uint32_t lands;
  using Fields = GeRbinFields<&tagRES_FARM_FARM_NUM::level, &tagRES_FARM_FARM_NUM::lands>;
};
