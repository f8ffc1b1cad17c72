// Instance records of the scripts: a player's damage in an instance and a choosable level. Each
// owns its texts; copies copy them.
#pragma once
#include <cstdint>
#include <string>

struct InstancePlayerHurtInfo {
  std::string szName;
  int32_t iHurtValue = 0;
};

struct AxInstanceChooseLevel {
  int32_t MapId = 0;
  int32_t Level = 0;
  int32_t TeamGs = 0;
  int32_t MemberLevelLimit = 0;
  std::string LevelTip;
};
