// The rows of the six rank-list kinds as the scripts read them: a default row holds zeros and
// empty texts; SetValue fills one from its kind's member of a board row and its position.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "zqproto.h"

class AxTTTRankData {
public:
  void SetValue(const RANKING_BOARD_DATA& data, int32_t position);

  AxIdType ullPlayerId;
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
  void SetValue(const RANKING_BOARD_DATA& data, int32_t position);

  AxIdType ullPlayerId;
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
  void SetValue(const RANKING_BOARD_DATA& data, int32_t position);

  AxIdType ullGuildId;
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
  void SetValue(const RANKING_BOARD_DATA& data, int32_t position);

  AxIdType ullGuildId;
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
  void SetValue(const RANKING_BOARD_DATA& data, int32_t position);

  AxIdType ullGuildId;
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
  void SetValue(const RANKING_BOARD_DATA& data, int32_t position);

  AxIdType ullGuildId;
  int32_t iNo = 0;
  std::string sGuildName;
  std::string sMasterName;
  int32_t iGuildLevel = 0;
  int32_t iKOFScore = 0;
  int32_t iWin = 0;
  int32_t iLose = 0;
};
