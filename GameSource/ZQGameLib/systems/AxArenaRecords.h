// An arena match's result as the scripts read it.
#pragma once
#include <cstdint>
#include <string>

struct ArenaResultItem {
  int32_t finishTime = 0;
  std::string firstName;
  std::string secondName;
  int32_t firstResult = 3;
  int32_t secondResult = 3;
};

struct ArenaResultInfo {
  static constexpr int32_t kTimes = 4;
  int32_t timeout = 0;
  int32_t times[kTimes] = {1800, 1800, 1800, 1800};
  int32_t gainScore = 0;
  bool hasReward = false;
  int32_t result = 1;
  int32_t firstResult = 1;
  std::string firstName;
  int32_t firstDamage = 0;
  int32_t secondResult = 2;
  std::string secondName;
  int32_t secondDamage = 0;
};
