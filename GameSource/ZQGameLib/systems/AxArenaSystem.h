// The one-against-one arena: the player's arena record, the sign-up state, one page of the
// sign-up queue and the level's recent results, kept from the server's arena messages; the
// requests the scripts make, and "FireEvent" for each change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/systems/AxArenaRecords.h"
#include "engine/util/TSingleton.h"

class NetMsgBody;

// The sign state.
enum : int32_t { E_ARENA_UNSIGNED = 1, E_ARENA_SIGNED = 2 };
// The state of a running fight.
enum : int32_t { E_ACTOR_ARES_WAR_PREPARE = 1, E_ACTOR_ARES_WAR_RUNNING = 2, E_ACTOR_ARES_WAR_END = 3 };
// The events inside a fight.
enum : int32_t {
  E_AARES_EVENT_START_INFO = 1,
  E_AARES_EVENT_WAR_START = 2,
  E_AARES_EVENT_WAR_RESULT = 3,
  E_AARES_EVENT_START_TIME = 4,
};

class AxArenaSystem : public Singleton<AxArenaSystem>, public AxGameSystem {
  friend class Singleton<AxArenaSystem>;

public:
  static constexpr size_t kResultRows = 20;
  static constexpr size_t kSignedRows = 16;
  // The shared observable told of a new arena level.
  static constexpr int32_t kLevelObservable = 6;

  // Entering zeroes the record and the page position and leaves the sign-up; the lists stay.
  void OnEnterWorld() override;
  // Leaving empties the result list and the sign-up page.
  void OnLeaveWorld() override;

  // The requests (nothing without the network): sign up at the NPC talked to (15300), enter or
  // refuse the offered fight (15301, 15302), quit the fight (15321).
  void RequestArenaSignUp();
  void ConfirmEnterArena();
  void CancelEnterArena();
  void RequestExitArena();
  void ExitArena() {}
  // The own place on the level's arena board, the level's results (15303) and the queue's first
  // page (15304).
  void RefreshArenaAllInfo();
  // The next page (held offset plus the rows held) or the previous one (16 back, not below 0).
  void RequestArenaSignedInfo(bool next);

  int32_t GetArenaLevel() const { return m_level; }
  int32_t GetArenaScore() const { return m_score; }
  int32_t GetArenaTotalRwdCount() const { return m_totalRewardTimes; }
  int32_t GetArenaUsedRwdCount() const { return m_usedRewardTimes; }
  int32_t GetArenaSignState() const { return m_signState; }
  int32_t GetArenaLeftTime() const { return m_leftTimes; }
  uint32_t GetArenaResultItemCount() const { return uint32_t(m_results.size()); }
  // A default row past the end.
  ArenaResultItem GetArenaResultItem(uint32_t index) const;
  uint32_t GetArenaSignedItemCount() const { return uint32_t(m_signed.size()); }
  ArenaSignedItem GetArenaSignedItem(uint32_t index) const;
  // 1-based.
  uint32_t GetArenaSignedPageNum() const { return m_signedOffset / kSignedRows + 1; }
  uint32_t GetArenaSignedPageTotalNum() const { return uint32_t((uint64_t(m_signedTotal) + kSignedRows - 1) / kSignedRows); }
  // The award mail of the level's row for result kind 1..4; empty without it.
  ArenaRewardInfo GetResultAwardInfo(int32_t level, int32_t kind) const;

  // The server's arena messages by id.
  void OnActorInfoSync(const NetMsgBody& body);   // 15316
  void OnLevelInfo(const NetMsgBody& body);       // 15317
  void OnLevelSignInfo(const NetMsgBody& body);   // 15318
  void OnSignUpAnswer(const NetMsgBody& body);    // 15311
  void OnLeaveSign();                             // 15312, 15314 (after their text), 15322
  void OnArrange(const NetMsgBody& body);         // 15313
  void OnOpponentState(const NetMsgBody& body);   // 15319
  void OnEnterTimeout();                          // 15315
  void OnResign();                                // 15320
  void OnLevelChange(const NetMsgBody& body);     // 15305
  void OnSelfSignInfo(const NetMsgBody& body);    // 15306
  void OnFight(const NetMsgBody& body);           // 5112 by type

private:
  AxArenaSystem();
  void ResetRecord();
  void SetSigned(int32_t wait);
  void SendSignedPage(int32_t offset);

  int32_t m_totalRewardTimes = 0;
  int32_t m_usedRewardTimes = 0;
  int32_t m_level = 0;
  int32_t m_score = 0;
  int32_t m_leftTimes = 0;
  uint32_t m_signedOffset = 0;
  uint32_t m_signedTotal = 0;
  int32_t m_signState = E_ARENA_UNSIGNED;
  std::vector<ArenaResultItem> m_results;
  std::vector<ArenaSignedItem> m_signed;
};
AxArenaSystem* GetArenaSystem();
