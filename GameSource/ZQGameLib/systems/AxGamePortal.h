// The memory gate: up to ten stored places the player teleports to, with uses that a repair
// restores for a price. The portal mirrors the server's gate (2164), sends the store, rename,
// remove, repair and teleport requests (15102) and tells the scripts the answers (15101). One
// instance per stay; every operation does nothing (or gives none) while there is none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

// A stored place as the scripts see it.
struct AxPortalPos {
  uint32_t m_uiMapId = 0;
  int32_t x = 0;
  int32_t y = 0;
  std::string m_kName;
  const char* GetName() const { return m_kName.c_str(); }
};

// The gate's state as the scripts see it.
struct AxPortalInfo {
  uint32_t m_dwAvailable_time = 0;
  uint32_t m_dwMax_available_time = 0;
  uint32_t m_dwDone_repair_times = 0;
  int32_t m_iRepair_timestamp = 0;
  int32_t m_dwPos_num = 0;
  int32_t m_iRepair_cost = 0;
  int32_t m_iCost_type = 0;
};

namespace portal_wire {
// ACTOR_SYNC_ST_INFO
constexpr size_t kSyncSize = 492, kPosNum = 32, kPlaces = 36, kPlaceSize = 44, kAvailable = 476, kMaxAvailable = 480,
                 kDoneRepairs = 484, kRepairTime = 488;
// ACTOR_ST_POS
constexpr size_t kPlaceName = 0, kPlaceMap = 32, kPlaceX = 36, kPlaceY = 40, kNameField = 32;
// STORAGE_TRANS_REQ and STORAGE_TRANS_RSP
constexpr size_t kRequestSize = 40, kAnswerSize = 8;
// The longest place name sent, in bytes.
constexpr size_t kRenameBytes = 30;
}  // namespace portal_wire

enum AxPortalOp : int32_t { ST_REQ_TRANS = 1, ST_REQ_STORE = 2, ST_REQ_REPAIR = 3, ST_REQ_RENAME = 4, ST_REQ_REMOVE = 5 };

class AxGamePortal : public AxGameSystem {
public:
  static constexpr int32_t kPlaces = 10;

  AxGamePortal();
  ~AxGamePortal() override;
  static AxGamePortal* GetInstance();

  // The gate's sync: without table 191 nothing changes; else the state, the next repair's price
  // (of the ordinal after today's repairs, stepping down past negative costs) and all ten
  // places, then "AxGamePortal_Refresh". A short body reads as zero-filled.
  void OnInfoSync(const void* body, size_t length);
  // "AxGamePortal_OpRsp" with the answer's type and result.
  void OnOpRsp(const void* body, size_t length);

  // Place 0..9, null for other indexes.
  const AxPortalPos* GetPos(int32_t index) const;
  const AxPortalInfo& GetInfo() const { return m_info; }

  // What the item tooltips show as the gate's endurance: uses left and most uses.
  int32_t GetCurrentEndure() const { return int32_t(m_info.m_dwAvailable_time); }
  int32_t GetMaxEndure() const { return int32_t(m_info.m_dwMax_available_time); }

private:
  AxPortalPos m_places[kPlaces];
  AxPortalInfo m_info;
};

// The scripts' requests; each is whether the network took the message (false without a portal
// or network). A teleport to a stored place asks the transfer check ("Portal", its map) first.
bool SendPortalOp_Trans(int32_t index);
bool SendPortalOp_Store(int32_t index);
bool SendPortalOp_Repair();
// Nothing for a missing or empty name; the name cut to 30 bytes on a character boundary.
bool SendPortalOp_Rename(int32_t index, const char* name);
bool SendPortalOp_Remove(int32_t index);
const AxPortalPos* AxGetPortalPos(int32_t index);
// The gate's state; all zero without a portal.
const AxPortalInfo* AxGetPortalInfo();
