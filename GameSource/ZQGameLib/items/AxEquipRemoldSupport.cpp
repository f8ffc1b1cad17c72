/*
 * Sends the remould requests and handles their two replies. OnProductSync stores the product
 * record, from which the getters derive source, time left and preview; these getters first drop a
 * product whose time has run out. SubmitConfirm takes a copy of the item before its request
 * leaves, and OnAckRsp compares the changed item with it. Both copies are real items in the item
 * manager, recorded with one shared m_owner, and must be removed while that manager is still the
 * current one.
 */
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"

#include <algorithm>
#include <climits>
#include <string>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace rw = remold_wire;

namespace {

const AxLocalEquip* FindEquip(ZQItemManager* items, uint32_t handle) {
  // Gives null for handle 0, a missing manager or an item of another class, so callers need one
  // test.
  return items && handle ? ZQItemCast<AxLocalEquip>(items->Find(handle)) : nullptr;
}

bool SendRemoldMessage(int id, const uint8_t* body, int length) {
  if (SendNetMessage(id, body, length)) return true;
  WriteLog("Assert", 300, ("AxEquipRemoldSupport: message " + std::to_string(id) + " not sent").c_str());
  return false;
}

}  // namespace

AxEquipRemoldSupport::~AxEquipRemoldSupport() { ReleaseItems(); }

bool AxEquipRemoldSupport::RequestInit() {
  const uint8_t body[rw::kInitReqSize] = {};
  return SendRemoldMessage(rw::kInitReq, body, int(sizeof body));
}

bool AxEquipRemoldSupport::SubmitRemold(uint32_t handle, uint32_t remoldType) {
  if (!GetNetSystem() || handle == 0 || remoldType > kMaxRemoldType) return false;
  const AxLocalEquip* item = FindEquip(GetItemManager(), handle);
  int32_t kind = 0;
  uint16_t position = 0;
  if (!item || !AxSplitItemBagSlot(*item, kind, position)) return false;
  // The quality comes from a script function as a double; 0 is sent when the call leaves it unset.
  double quality = 0;
  GeLuaCall("GetEquipQualityId").Invoke(GeLuaReadNumber, &quality, double(handle));
  uint8_t body[rw::kRemoldReqSize] = {};
  PutLeU64(body, 0, item->GetId());
  PutLeU32(body, 8, uint32_t(kind));
  // The 16-bit position is widened to four bytes, so the body is 8 + 4 + 4 + 1 + 1 = 18 bytes.
  PutLeU32(body, 12, uint32_t(position));
  body[16] = uint8_t(int32_t(quality));
  body[17] = uint8_t(remoldType);
  return SendRemoldMessage(rw::kRemoldReq, body, int(sizeof body));
}

bool AxEquipRemoldSupport::SubmitConfirm(uint32_t handle, bool accept) {
  ZQItemManager* items = GetItemManager();
  const AxLocalEquip* item = FindEquip(items, handle);
  if (!item || !dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()))) return false;
  // The old copy must go before m_owner changes, since FreeSnapshot compares m_owner with the
  // current manager. The new one is made before sending, while the item still has its old
  // attributes.
  FreeSnapshot();
  m_snapshot = AxCloneGoods(handle);
  m_owner = items;
  int32_t kind = 0;
  uint16_t position = 0;
  if (!AxSplitItemBagSlot(*item, kind, position)) return false;
  uint8_t body[rw::kAckReqSize] = {};
  PutLeU64(body, 0, item->GetId());
  PutLeU32(body, 8, uint32_t(kind));
  PutLeU32(body, 12, uint32_t(position));
  // The flag takes 16 bits here, filling bytes 16 and 17.
  PutLeU16(body, 16, accept ? 1u : 0u);
  return SendRemoldMessage(rw::kAckReq, body, int(sizeof body));
}

bool AxEquipRemoldSupport::HasProduct() const {
  // A record of all zeros stands for no product, which is why clearing the bytes is enough to drop
  // one.
  return std::any_of(std::begin(m_product), std::end(m_product), [](uint8_t b) { return b != 0; });
}

int32_t AxEquipRemoldSupport::GetProductHoldSeconds() {
  if (!HasProduct()) return 0;
  // Computed in 64 bits so that the sum cannot wrap and an expired product gives a negative
  // number. A stamp of 1000 read at 87000 leaves 1000 + 86400 - 87000 = 400 seconds; at 87400
  // nothing is left and the product is dropped.
  const int64_t left = int64_t(GetLeU32(m_product, rw::kTimeStamp)) + kHoldSeconds -
                       int64_t(DateTime::Now().GetTotalSeconds());
  // A stamp far ahead of the local clock could exceed the int32_t range, hence the cap.
  if (left > 0) return int32_t(std::min<int64_t>(left, INT32_MAX));
  DropProduct();
  return 0;
}

bool AxEquipRemoldSupport::CheckProduct() { return GetProductHoldSeconds() > 0; }

uint64_t AxEquipRemoldSupport::GetProductSource() {
  return CheckProduct() ? GetLeU64(m_product, rw::kEquipGuid) : 0;
}

uint32_t AxEquipRemoldSupport::GetProductPreview() {
  if (!CheckProduct()) return 0;
  // The previous preview goes first, so a failure further down leaves m_preview at 0 and not at an
  // outdated copy.
  FreePreview();
  ZQItemManager* items = GetItemManager();
  const ZQItem* found = items ? items->FindById(GetLeU64(m_product, rw::kEquipGuid)) : nullptr;
  if (!ZQItemCast<AxLocalEquip>(found)) return 0;
  m_preview = AxCloneGoods(found->GetHandle());
  m_owner = items;
  if (auto* preview = ZQItemCast<AxLocalEquip>(items->Find(m_preview))) {
    // The count comes from the message and is held to the seven ids that fit between offsets 16
    // and 44: 9 reads seven ids, -1 reads none.
    const int32_t count = std::clamp(int32_t(GetLeU32(m_product, rw::kAttrNum)), 0, rw::kMaxAttrIds);
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) ids[size_t(i)] = int32_t(GetLeU32(m_product, rw::kAttrIds + 4 * size_t(i)));
    preview->SetAttributeIds(std::move(ids));
    const auto* equips = FindStoredTable<GeDataEquipTable>();
    // Without a row for the new type the copy keeps the template it was cloned with, but still has
    // the product's attributes.
    if (const auto* row = equips ? equips->FindRow(int32_t(GetLeU32(m_product, rw::kNewTid))) : nullptr)
      preview->SetTemplateRecord(row);
  }
  return m_preview;
}

void AxEquipRemoldSupport::OnProductSync(const void* body, size_t length) {
  if (!body) return;
  // Read into a local record first, so that an error reply leaves the held product untouched.
  uint8_t record[rw::kProductSize] = {};
  NetMsgBody(body, int(std::min<size_t>(length, INT32_MAX))).Copy(0, record, sizeof record);
  if (const int32_t error = int32_t(GetLeU32(record, rw::kErrorCode))) {
    ShowEquipWorkshopError(error);
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipRemoldProductFailed");
    return;
  }
  // A preview built from the earlier product stays until GetProductPreview next runs or the
  // product is dropped. A record of zeros also arrives here: it leaves no product, yet the event
  // still fires.
  std::memcpy(m_product, record, sizeof record);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipRemoldProductSync");
}

void AxEquipRemoldSupport::OnAckRsp(const void* body, size_t length) {
  if (!body) return;
  const NetMsgBody rsp(body, int(std::min<size_t>(length, INT32_MAX)));
  // On a refusal the product and the snapshot are both kept.
  if (const int32_t result = int32_t(rsp.U32(rw::kAckResult))) return ShowEquipWorkshopError(result);
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  const ZQItem* item = items->FindById(rsp.U64(rw::kAckGuid));
  if (!item) return;
  if (m_snapshot) {
    // The comparison needs both items in one manager; without a usable copy the hint is left out
    // and the rest still runs.
    if (const ZQItem* snapshot = m_owner == items ? items->Find(m_snapshot) : nullptr)
      FireAttrChangeHint(snapshot, item);
    FreeSnapshot();
  }
  // Dropped before the event, so scripts that react to it already find no product.
  DropProduct();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipRemoldAck", double(item->GetHandle()));
}

void AxEquipRemoldSupport::DropProduct() {
  std::memset(m_product, 0, sizeof m_product);
  FreePreview();
}

void AxEquipRemoldSupport::FreeSnapshot() {
  // The copy is removed just from the manager it was made in; the handle is forgotten regardless.
  if (m_snapshot && m_owner == GetItemManager()) AxDestroyItem(m_snapshot);
  m_snapshot = 0;
}

void AxEquipRemoldSupport::FreePreview() {
  if (m_preview && m_owner == GetItemManager()) AxDestroyItem(m_preview);
  m_preview = 0;
}

void AxEquipRemoldSupport::ReleaseItems() {
  // Both copies must go while m_owner is still set: cleared first, it would match no live manager
  // and the copies would stay behind.
  FreeSnapshot();
  FreePreview();
  m_owner = nullptr;
}

void AxEquipRemoldSupport::OnLeaveWorld() {
  ReleaseItems();
  // ReleaseItems has already freed the preview, so clearing the bytes is all that is left.
  std::memset(m_product, 0, sizeof m_product);
}
