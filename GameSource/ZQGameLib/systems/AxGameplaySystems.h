// The gameplay systems of the world in least form: the combo-battle system of a stay, the sign-up systems (the arena: AxArenaSystem.h), the count-limit and GM-command managers, activities and the
// gameplay switches. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeInfoDataBase;

// Steps the combo-battle records of the world by the frame time and gives the cool-down sweep
// colour of a spell; the live instance is reachable while it exists.
class AxCbeSystem : public AxGameSystem {
public:
  AxCbeSystem();
  ~AxCbeSystem() override;
  static AxCbeSystem* GetInstance();

  // The combo-battle states of the records.
  enum : uint8_t {
    E_CBE_STATE_NOR = 1,
    E_CBE_STATE_COMBO = 2,
    E_CBE_STATE_FULL = 3,
    E_CBE_STATE_BURST = 4,
    E_CBE_STATE_LOSS = 5,
    E_CBE_STATE_INVALID = 6,
  };
  // The records' timers advance once this much frame time gathered.
  static constexpr float kStepSeconds = 0.05f;

  // The two cool-down colours from "AxGetCooldownAttrib" ("NormalColor", "BurstSoulColor"), as
  // hexadecimal ARGB texts; a missing answer keeps the colour.
  void OnEnterWorld() override;
  // Gathers the frame time; once it exceeds 0.05 s the records advance by all of it.
  void Update(float seconds) override;
  // Every combo-battle record of the store: the time in its state grows; a combo warns in its
  // last 3 s; burst and decay drain the souls linearly; records without a duration stay.
  static void AdvanceTimers(float seconds);
  // The burst-soul colour while the local player's combo state is 4 and the spell's record
  // names a combo-battle spell of table 202; the normal colour otherwise.
  GeColor GetCooldownColor(int32_t spellId, uint8_t localComboState) const;
  // The same with the main player's own record (the normal colour without one).
  GeColor GetCooldownColor(int32_t spellId) const;
  const GeColor& GetNormalColor() const { return m_normal; }
  const GeColor& GetBurstSoulColor() const { return m_burstSoul; }

private:
  GeColor m_normal{0.0f, 0.0f, 0.0f, 0.7f};
  GeColor m_burstSoul{0.0f, 1.0f, 0.0f, 0.7f};
};

class AxArenaSystem;  // AxArenaSystem.h
AxArenaSystem* GetArenaSystem();


// A count limit as the scripts see it; without a record: type 4, nothing used, not valid.
struct AxCountLimitInfo {
  int32_t type = 4;
  int32_t usedCount = 0;
  int32_t maxCount = 0;
  bool valid = false;
};

// The used counts of the count limits by limit id, as the server last reported them.
class AxCountLimitManager : public NiRefObject {
public:
  static constexpr size_t kRecords = 512;
  // 0 for an id outside 1 to the last full sync's size.
  int32_t GetCount(int32_t limitId) const;
  // Table 252's most uses of the limit; 0 without the table or the row.
  int32_t GetMaxCount(int32_t limitId) const;
  // The row's type and maximum with the used count; the empty info without the row.
  AxCountLimitInfo GetLimitInfo(int32_t limitId) const;
  // The counts of a COUNT_LIMIT_CLIENT_INFO body: record_num (at most 512 and the counts the
  // bytes hold) 16-bit counts, index i holding record i.
  void OnCountLimitFullSync(const void* body, size_t size);
  // Stores the count for a known id only; the array never grows here.
  void OnCountLimitChangeSync(int32_t limitId, int32_t count);

private:
  std::vector<int32_t> m_counts;
};

// The activities' open states as the server reported them; they count only once the whole
// status has arrived (the known flag).
class AxActivityManager {
public:
  // At the main procedure's entry: the same as the login answer's OnLoginWorldRsp.
  void RequestActivityStatus();
  // Nothing while the status is known (false); else the states are forgotten and asked for with
  // ACTIVITY_MSGID_STATUS_REQ (true).
  bool OnLoginWorldRsp();
  // Forgets the states and the known flag (the main procedure is left).
  void Clear();
  // Stores the open flag (1 open, 0 closed); once the status is known, "ActivityStatusChange"(id,
  // flag) follows.
  void SetActivityOpen(int32_t id, uint8_t open);
  // The last status page arrived.
  void MarkKnown() { m_known = true; }
  bool IsKnown() const { return m_known; }
  // 0 before the status is known and for an id without a state, else the stored status.
  uint8_t IsActivityOpened(int32_t id) const;
  // False before the status is known, for a group of 0 or less or one without activities of
  // table 205; else whether one activity of the group is open.
  bool IsActivityGroupOpened(int32_t groupId) const;

private:
  bool m_known = false;
  std::map<int32_t, uint8_t> m_states;
};
AxActivityManager* GetActivityManager();


// Gameplay switches by id: 1 open, 0 closed; an id never set is open.
class AxGameplayManager {
public:
  static constexpr size_t kBlacklistIds = 11;
  bool IsGameplayOpen(int32_t id) const;
  // Ids 1 to 10 open.
  void Reset();
  // The server's closed list: Reset, the listed ids of 1 to 10 closed, then every id's state
  // told to the scripts in ascending order.
  void OnBlacklist(const int32_t* ids, size_t count);
  void SetGameplayStatus(int32_t id, uint8_t state);

private:
  void FireStatus(int32_t id, uint8_t state) const;
  std::map<int32_t, uint8_t> m_states;
};
AxGameplayManager* GetGameplayManager();
