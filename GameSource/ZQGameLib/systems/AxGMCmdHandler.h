// The answers to a game master's commands (4915): another player's bags or warehouses become
// items in a container of the handler's own, shown by the GM bag view. One per stay.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeGMSeeBagInfoData.h"
#include "scenegraph/core/object/NiRefObject.h"

enum : int32_t { ENM_GMCMD_RSP_SEE_BAG = 1, ENM_GMCMD_RSP_SEE_WAREHOUSE = 2 };

namespace gm_wire {
// ZQGM_CMD_RSP: ret, reserve, type, then the answer of the type.
constexpr size_t kRet = 0, kType = 8, kData = 12;
// ZQ_GMCMD_RSP_BAG from the record's start.
constexpr size_t kName = 8, kNameField = 32, kItemNum = 44, kSlots = 48, kSlotSize = 196, kMaxSlots = 169,
                 kCurCap = kSlots + kMaxSlots * kSlotSize, kMaxCap = kCurCap + 32, kBagSize = kMaxCap + 32;
// ZQ_GMCMD_RSP_WAREHOUSE from the record's start.
constexpr size_t kItemPro = 194, kAccSlotCount = 40, kAccSlots = 42, kAccCount = 32,
                 kRoleMoney = kAccSlots + kAccCount * kItemPro, kRoleSlotCount = kRoleMoney + 8, kRoleSlots = kRoleSlotCount + 2,
                 kRoleCount = 112, kExtSlotCount = kRoleSlots + kRoleCount * kItemPro, kExtSlots = kExtSlotCount + 2,
                 kExtCount = 6, kMountSlotCount = kExtSlots + kExtCount * kItemPro, kMountSlots = kMountSlotCount + 2,
                 kMountCount = 15, kWarehouseSize = kMountSlots + kMountCount * kItemPro;
}  // namespace gm_wire

class AxGMCmdHandler : public NiRefObject {
public:
  // The item manager's add reasons of the inspected items.
  static constexpr int32_t kBagReason = 6, kRoleWarehouseReason = 7, kAccountWarehouseReason = 8,
                           kMountWarehouseReason = 9;

  AxGMCmdHandler() = default;
  ~AxGMCmdHandler() override { m_items.ReleaseItems(); }

  // The whole answer: a non-zero ret is shown as "GM查询玩家信息错误，错误码: %d" (notice kind 3)
  // and the view stays; type 1 goes to OnCmdRsp, 2 to OnSeeWarehouseRsp, others are ignored.
  void OnAnswer(const void* body, size_t length);
  // A bag answer (from ZQ_GMCMD_RSP_BAG on): nothing without the view; else the items of the
  // first item_num slot records (at most 169) at their kind's first slot plus index (kinds
  // outside 1..7 and indexes past a kind's range skipped), the owner's name and capacities, and
  // the mount slots' marks; the view is then shown.
  void OnCmdRsp(const void* record, size_t length);
  // A warehouse answer: role slots 0-111, account 112-143, mounts 144-158.
  void OnSeeWarehouseRsp(const void* record, size_t length);

  // "GM查询玩家信息错误，错误码: %d" with the code on the notice board (kind 3).
  static void ShowError(int32_t ret);

  GeGMSeeBagInfoData& GetItems() { return m_items; }

private:
  GeGMSeeBagInfoData m_items;
};
