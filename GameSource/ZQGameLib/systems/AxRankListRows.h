// The rows of the six rank-list kinds as the scripts read them: a default row holds zeros and
// empty texts; SetValue fills one from its server record and its rank.
#pragma once
#include <cstdint>
#include <string>

#include "zqproto.h"

class AxTTTRankData {
public:
  void SetValue(const TTT_RANKING_DATA& data, int32_t rank);

  uint64_t ullPlayerId = 0;
  int32_t iNo = 0;
  std::string sName;
  int32_t iLevel = 0;
  int32_t iJob = 0;
  std::string sGuildName;
  int32_t iPassLevel = 0;
  int32_t iChange = 0;
};

class AxMarsRankData {
public:
  void SetValue(const ACTOR_ARES_RANKING_DATA& data, int32_t rank);

  uint64_t ullPlayerId = 0;
  int32_t iNo = 0;
  std::string sName;
  int32_t iLevel = 0;
  int32_t iJob = 0;
  std::string sGuildName;
  int32_t iScore = 0;
  int32_t iWin = 0;
  int32_t iLose = 0;
  int32_t iChange = 0;
};

class AxGuildRankData {
public:
  void SetValue(const FAMILY_EXP_RANKING_DATA& data, int32_t rank);

  uint64_t ullGuildId = 0;
  int32_t iNo = 0;
  std::string sGuildName;
  std::string sMasterName;
  int32_t iGuildLevel = 0;
  int32_t iGuildPlayerNums = 0;
  int32_t iGuildScore = 0;
  int32_t iChange = 0;
};

// The family arena boards and the stronghold match share their fields.
class AxMarsGuildRankData {
public:
  void SetValue(const FAMILY_ARES_RANKING_DATA& data, int32_t rank);

  uint64_t ullGuildId = 0;
  int32_t iNo = 0;
  std::string sGuildName;
  std::string sMasterName;
  int32_t iGuildLevel = 0;
  int32_t iGuildScore = 0;
  int32_t iWin = 0;
  int32_t iLose = 0;
  int32_t iChange = 0;
};

class AxStrongHoldMatchRankData {
public:
  void SetValue(const FFT_RANKING_DATA& data, int32_t rank);

  uint64_t ullGuildId = 0;
  int32_t iNo = 0;
  std::string sGuildName;
  std::string sMasterName;
  int32_t iGuildLevel = 0;
  int32_t iGuildScore = 0;
  int32_t iWin = 0;
  int32_t iLose = 0;
  int32_t iChange = 0;
};

class AxKOFRankData {
public:
  void SetValue(const FAMILY_KOF_RANKING_DATA& data, int32_t rank);

  uint64_t ullGuildId = 0;
  int32_t iNo = 0;
  std::string sGuildName;
  std::string sMasterName;
  int32_t iGuildLevel = 0;
  int32_t iKOFScore = 0;
  int32_t iWin = 0;
  int32_t iLose = 0;
};
