// The equipment remould: sends the three requests, keeps the product the server holds for a day
// after a remould (EQUIP_REMOLD_PRODUCT_SYNC, 52 bytes), builds a preview copy of the item with
// the product's type and attributes, and tells the scripts the outcome with the item's attribute
// changes against the copy taken when the confirmation was sent.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/util/TSingleton.h"

class ZQItemManager;

namespace remold_wire {
inline constexpr int kInitReq = 2256, kProductSync = 2258, kRemoldReq = 2259, kAckReq = 2260, kAckRsp = 2261;
inline constexpr size_t kInitReqSize = 4, kRemoldReqSize = 18, kAckReqSize = 18, kProductSize = 52, kAckRspSize = 12;
// EQUIP_REMOLD_PRODUCT_SYNC
inline constexpr size_t kEquipGuid = 0, kTimeStamp = 8, kNewTid = 12, kAttrIds = 16, kAttrNum = 44, kErrorCode = 48;
inline constexpr int32_t kMaxAttrIds = 7;
// EQUIP_REMOLD_ACK_RSP
inline constexpr size_t kAckResult = 0, kAckGuid = 4;
}  // namespace remold_wire

class AxEquipRemoldSupport : public Singleton<AxEquipRemoldSupport> {
public:
  static constexpr int32_t kHoldSeconds = 86400;
  static constexpr uint32_t kMaxRemoldType = 3;

  static AxEquipRemoldSupport& Instance() { return Get(); }
  ~AxEquipRemoldSupport() override;

  // 2256 with its 4 zero bytes. Each request answers false when its send fails (logged under
  // "Assert"): the scripts read the answer.
  bool RequestInit();
  // 2259 for the item of the handle: false without a network, for handle 0, a type above 3 or
  // an item that is not equipment or not in the bag.
  bool SubmitRemold(uint32_t handle, uint32_t remoldType);
  // Copies the item as it is (the copy the acknowledgement compares with), then 2260 with the
  // accept flag; false when the item is not equipment or its bag slot does not split.
  bool SubmitConfirm(uint32_t handle, bool accept);
  // The server id of the held product's source item; 0 when none (an expired one is dropped).
  uint64_t GetProductSource();
  // A new preview copy of the source item with the product's attributes and type (the previous
  // copy removed); 0 when there is no product or no source item.
  uint32_t GetProductPreview();
  // Seconds left of the product's day; 0 (and the product dropped) when none are left.
  int32_t GetProductHoldSeconds();

  // The product's copy (2258), or its error text and "EquipRemoldProductFailed".
  void OnProductSync(const void* body, size_t length);
  // The outcome (2261): the item's attribute changes, the product dropped, "EquipRemoldAck".
  void OnAckRsp(const void* body, size_t length);

  // Leaving the world: frees the snapshot and preview copies into the item manager they were made
  // in, and drops the product (the next role is told its own).
  void OnLeaveWorld();

  const uint8_t* GetProduct() const { return m_product; }
  uint32_t GetSnapshotHandle() const { return m_snapshot; }
  uint32_t GetPreviewHandle() const { return m_preview; }

private:
  friend class Singleton<AxEquipRemoldSupport>;
  AxEquipRemoldSupport() = default;

  bool HasProduct() const;
  // False (and the product and preview dropped) when the product is absent or expired.
  bool CheckProduct();
  void DropProduct();
  void FreeSnapshot();
  void FreePreview();
  void ReleaseItems();

  uint8_t m_product[remold_wire::kProductSize] = {};
  uint32_t m_snapshot = 0;
  uint32_t m_preview = 0;
  const ZQItemManager* m_owner = nullptr;  // the manager the copies live in
};
