// The arena's records as the scripts read them: sign-up rows, past fights, the match offer, a
// running fight, the player's own result and the award of a level. Plain values; none refers
// back to the arena system.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum ArenaResultType : int32_t { E_ARENA_WIN = 1, E_ARENA_LOSE = 2, E_ARENA_DRAW = 3, E_ARENA_GIVEUP = 4 };
enum ArenaEnterState : int32_t { E_ARENA_ENTER_WAITING = 1, E_ARENA_ENTER_YES = 2, E_ARENA_ENTER_NO = 3 };

// One row of the sign-up page; the index is the row's 1-based place in the whole queue.
class ArenaSignedItem {
public:
  ArenaSignedItem() = default;
  ArenaSignedItem(uint32_t index, const char* name, uint32_t winTimes, uint32_t loseTimes, uint32_t score)
      : m_strName(name ? name : ""), m_uWinTimes(winTimes), m_uLoseTimes(loseTimes), m_nScore(int32_t(score)),
        m_uIndex(index) {}
  // The one empty row: no name, all four numbers 0.
  static const ArenaSignedItem& Default() {
    static const ArenaSignedItem item;
    return item;
  }
  uint32_t GetIndex() const { return m_uIndex; }
  const std::string& GetName() const { return m_strName; }
  uint32_t GetWinTimes() const { return m_uWinTimes; }
  uint32_t GetLoseTimes() const { return m_uLoseTimes; }
  int32_t GetScore() const { return m_nScore; }

private:
  std::string m_strName;
  uint32_t m_uWinTimes = 0;
  uint32_t m_uLoseTimes = 0;
  int32_t m_nScore = 0;
  uint32_t m_uIndex = 0;
};

// One finished fight of the level's list.
class ArenaResultItem {
public:
  ArenaResultItem() = default;
  ArenaResultItem(uint32_t finishTime, const char* ares1Name, ArenaResultType ares1Result, const char* ares2Name,
                  ArenaResultType ares2Result)
      : m_uFinishTime(finishTime), m_strAres1Name(ares1Name ? ares1Name : ""), m_eAres1Result(ares1Result),
        m_strAres2Name(ares2Name ? ares2Name : ""), m_eAres2Result(ares2Result) {}
  // The one empty row: finish time 0, no names, both results a draw (3).
  static const ArenaResultItem& Default() {
    static const ArenaResultItem item;
    return item;
  }
  uint32_t GetFinishTime() const { return m_uFinishTime; }
  const std::string& GetAres1Name() const { return m_strAres1Name; }
  ArenaResultType GetAres1Result() const { return m_eAres1Result; }
  const std::string& GetAres2Name() const { return m_strAres2Name; }
  ArenaResultType GetAres2Result() const { return m_eAres2Result; }

private:
  uint32_t m_uFinishTime = 0;
  std::string m_strAres1Name;
  ArenaResultType m_eAres1Result = E_ARENA_DRAW;
  std::string m_strAres2Name;
  ArenaResultType m_eAres2Result = E_ARENA_DRAW;
};

// The outcome of the player's own fight.
class ArenaResultInfo {
public:
  ArenaResultInfo() = default;
  ArenaResultInfo(int32_t timeout, int32_t allTimes, ArenaResultType result, const char* player1Name,
                  ArenaResultType player1Result, int32_t player1Damage, const char* player2Name,
                  ArenaResultType player2Result, int32_t player2Damage, int32_t gainScore, bool hasReward)
      : m_nTimeout(timeout), m_nAllTimes(allTimes), m_nGainScore(gainScore), m_bHasReward(hasReward),
        m_eResult(result), m_ePlayer1Result(player1Result), m_strPlayer1Name(player1Name ? player1Name : ""),
        m_nPlayer1Damage(player1Damage), m_ePlayer2Result(player2Result),
        m_strPlayer2Name(player2Name ? player2Name : ""), m_nPlayer2Damage(player2Damage) {}
  int32_t GetTimeout() const { return m_nTimeout; }
  int32_t GetAllTimes() const { return m_nAllTimes; }
  ArenaResultType GetResult() const { return m_eResult; }
  // The names end at their first zero byte.
  const char* GetPlayer1Name() const { return m_strPlayer1Name.c_str(); }
  ArenaResultType GetPlayer1Result() const { return m_ePlayer1Result; }
  int32_t GetPlayer1Damage() const { return m_nPlayer1Damage; }
  const char* GetPlayer2Name() const { return m_strPlayer2Name.c_str(); }
  ArenaResultType GetPlayer2Result() const { return m_ePlayer2Result; }
  int32_t GetPlayer2Damage() const { return m_nPlayer2Damage; }
  int32_t GetGainScore() const { return m_nGainScore; }
  bool GetHasReward() const { return m_bHasReward; }

private:
  int32_t m_nTimeout = 0;
  int32_t m_nAllTimes = 1800;
  int32_t m_nGainScore = 0;
  bool m_bHasReward = false;
  ArenaResultType m_eResult = E_ARENA_WIN;
  ArenaResultType m_ePlayer1Result = E_ARENA_WIN;
  std::string m_strPlayer1Name;
  int32_t m_nPlayer1Damage = 0;
  ArenaResultType m_ePlayer2Result = E_ARENA_LOSE;
  std::string m_strPlayer2Name;
  int32_t m_nPlayer2Damage = 0;
};

// The match offer: both sides' enter states and the seconds to answer.
struct ArenaEnterInfo {
  ArenaEnterState m_eSelfState = E_ARENA_ENTER_WAITING;
  ArenaEnterState m_eOtherState = E_ARENA_ENTER_WAITING;
  int32_t m_nTimeOut = 0;
};

// The running fight; its actor list keeps the length it was made with.
class ArenaInternalInfo {
public:
  struct Actor {
    std::string m_strName;
    int32_t m_nScore = 0;
  };
  // A negative number of actors gives none.
  ArenaInternalInfo(uint32_t leftTime, int32_t state, int32_t actorNum)
      : m_uLeftTime(leftTime), m_nState(state), m_nActorNum(actorNum > 0 ? actorNum : 0), m_vecActors(size_t(m_nActorNum)) {}
  uint32_t GetLeftTime() const { return m_uLeftTime; }
  int32_t GetState() const { return m_nState; }
  int32_t GetActorNum() const { return m_nActorNum; }
  const char* GetActorName(uint32_t index) const { return index < m_vecActors.size() ? m_vecActors[index].m_strName.c_str() : ""; }
  int32_t GetActorScore(uint32_t index) const { return index < m_vecActors.size() ? m_vecActors[index].m_nScore : 0; }
  void SetActorName(uint32_t index, const char* name) {
    if (index < m_vecActors.size()) m_vecActors[index].m_strName = name ? name : "";
  }
  void SetActorScore(uint32_t index, int32_t score) {
    if (index < m_vecActors.size()) m_vecActors[index].m_nScore = score;
  }

private:
  uint32_t m_uLeftTime = 0;
  int32_t m_nState = 0;
  int32_t m_nActorNum = 0;
  std::vector<Actor> m_vecActors;
};

struct ArenaRewardACCInfo {
  int32_t iType = 0;
  int32_t iId = 0;
  int32_t iNum = 0;
};

// The award of a level and kind: money and attachments in order.
class ArenaRewardInfo {
public:
  int32_t GetMoneyType() const { return m_nMoneyType; }
  void SetMoneyType(int32_t type) { m_nMoneyType = type; }
  int32_t GetMoneyNum() const { return m_nMoneyNum; }
  void SetMoneyNum(int32_t number) { m_nMoneyNum = number; }
  void AddAccInfo(const ArenaRewardACCInfo& info) { m_vecAccInfo.push_back(info); }
  // A default entry past the end.
  ArenaRewardACCInfo GetAccInfo(uint32_t index) const {
    return index < m_vecAccInfo.size() ? m_vecAccInfo[index] : ArenaRewardACCInfo{};
  }
  uint32_t GetAccInfoNum() const { return uint32_t(m_vecAccInfo.size()); }

private:
  int32_t m_nMoneyType = 0;
  int32_t m_nMoneyNum = 0;
  std::vector<ArenaRewardACCInfo> m_vecAccInfo;
};
