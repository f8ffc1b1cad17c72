/*
 * Keeps the stall the player is looking at and sends the stall requests. A look answer replaces
 * the owner, the places and the log; a purchase answer then lowers or empties one place and adds a
 * log line. Both finish by giving the scripts the log and the player's money. The requests leave
 * the kept stall alone, which changes with the server's answers, but a purchase request reads the
 * owner and the display item's slot from it, so a look has to be answered first.
 */
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeMarkupText.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace pw = pitch_wire;

namespace {

std::string MoneyText(int64_t amount) { return AxFormatMoneyText(amount < 0 ? 0 : amount, 0, false, true, false); }

// price × count in 64 bits, held at the largest amount instead of wrapping.
int64_t PurchaseSum(int64_t price, uint32_t count) {
  if (price <= 0 || count == 0) return 0;
  // The division tests for overflow before multiplying, as signed overflow is undefined. For count
  // 2 the largest price still multiplied is 4611686018427387903; one more gives INT64_MAX.
  return price > INT64_MAX / int64_t(count) ? INT64_MAX : price * int64_t(count);
}

// The tax as the log shows it: its low 32 bits, signed.
int64_t LogTax(uint64_t tax) { return int64_t(int32_t(uint32_t(tax))); }

bool ReadRecordItem(const NetMsgBody& body, size_t at, ITEM_PRO& item) {
  uint8_t bytes[item_pro::kSize];
  body.Copy(at, bytes, sizeof bytes);
  return ReadItemPro(bytes, sizeof bytes, item);
}

int64_t PlayerMoney(const GeMainPlayerData& data) { return data.GetMoney(0); }

AxPitchOperation::AttentionHooks g_attention;

}  // namespace

std::string FormatPitchLogLine(uint32_t time, const std::string& buyer, int64_t money, int64_t tax, int32_t count,
                               const std::string& itemName) {
  const std::time_t at = std::time_t(time);
  std::tm local{};
  // A time that cannot be converted is shown as 00:00:00. Otherwise the hour is that of the
  // machine's own time zone.
  if (!localtime_r(&at, &local)) local = std::tm{};
  // The buyer's name stands inside a tag attribute, so it goes through GeMarkupAttributeValue
  // first; the item name below is plain text of the line.
  const std::string link = GeFormat("<superlink|type=%d|text=%s>", 0, GeMarkupAttributeValue(buyer));
  return GeFormat("<style|value=V5_Bag_MoneyValue>[%02d:%02d:%02d]%s花费%s（含税%s）从该摊位购买了%d个%s。", local.tm_hour,
                  local.tm_min, local.tm_sec, link, MoneyText(money), MoneyText(tax), count, itemName);
}

std::string FormatPitchSaleText(uint32_t time, const std::string& buyer, int64_t price, uint16_t count, int64_t taxPrice,
                                const std::string& itemName) {
  return FormatPitchLogLine(time, buyer, PurchaseSum(price, count), LogTax(uint64_t(taxPrice)), count, itemName);
}

AxPitchBuySupport& AxPitchBuySupport::Instance() {
  static AxPitchBuySupport support;
  return support;
}

// The display items belong to the item manager and are known here by handle, so they are removed
// before the handles are overwritten. Without a manager the places are just reset.
void AxPitchBuySupport::ClearPlaces() {
  ZQItemManager* items = GetItemManager();
  for (Place& place : m_places) {
    if (items && place.item) items->RemoveItem(place.item, kPitchPlaceItem);
    place = Place{};
  }
}

void AxPitchBuySupport::Reset() {
  ClearPlaces();
  m_purchaseLog.clear();
  m_ownerId = 0;
}

void AxPitchBuySupport::OnPeek(const NetMsgBody& peek) {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  m_ownerId = peek.U64(0);
  ClearPlaces();
  // The count sent by the server is passed with the limit, start and entry size, so that the loop
  // stays within 18 entries.
  const size_t goods = peek.Count(peek.U16(pw::kGoodsCount), pw::kPlaces, pw::kGoodsAt, pw::kGoodsSize);
  for (size_t i = 0; i < goods; ++i) {
    // The entry's place in the stall comes from its slot field, not from its index here. Entry 2
    // starts at 12312 + 204 × 2 = 12720, its item at 12722 and its price at 12916.
    const size_t at = pw::kGoodsAt + pw::kGoodsSize * i;
    const uint16_t slot = peek.U16(at + pw::kGoodsSlot);
    const int64_t price = int64_t(peek.U64(at + pw::kGoodsPrice));
    ITEM_PRO pro{};
    // Places above 17, empty records and goods without a price are passed over.
    if (slot >= pw::kPlaces || price < 0 || !ReadRecordItem(peek, at + pw::kGoodsItem, pro) || pro.item_type == 0)
      continue;
    ZQItem* item = items->AddOrUpdateItem(pro, kPitchPlaceItem, false);
    if (!item) continue;
    Place& place = m_places[slot];
    if (place.item) items->RemoveItem(place.item, kPitchPlaceItem);  // a second record for the place
    // BuyPitchGoods later reads this slot back from the item to tell the server which place is
    // meant.
    item->SetSlot(slot);
    place.item = item->GetHandle();
    place.price = price;
  }
  // The server's history replaces the log, including lines that OnBuy added for an earlier look.
  m_purchaseLog.clear();
  const size_t records = peek.Count(peek.U16(pw::kHistoryCount), pw::kHistoryMax, pw::kHistoryAt, pw::kRecordSize);
  for (size_t i = 0; i < records; ++i) {
    // Record 1 starts at 10 + 246 = 256 and its item at 308. Fifty records end at 12310, just
    // where the goods count begins.
    const size_t at = pw::kHistoryAt + pw::kRecordSize * i;
    ITEM_PRO pro{};
    ZQItem* item = nullptr;
    if (ReadRecordItem(peek, at + pw::kRecordItem, pro)) {
      // The item is made just to get its name for the line and is removed again below, so it does
      // not carry the guid of the sold item.
      pro.item_guid = 0;
      item = items->AddOrUpdateItem(pro, kPitchLogItem, false);
    }
    if (item) {
      // Normal goods have their stack count in the item data; an item of another type counts as
      // one. The money of a history record is used as it stands, whereas OnBuy multiplies a unit
      // price.
      const int32_t count = pro.item_type == NORMAL_GOODS_TYPE ? ItemDataBytes(pro)[item_pro::goods::kStackCount] : 1;
      m_purchaseLog += FormatPitchLogLine(peek.U32(at + pw::kRecordTime), peek.Text(at + pw::kRecordBuyer, 32),
                                          int64_t(peek.U64(at + pw::kRecordMoney)), LogTax(peek.U64(at + pw::kRecordTax)),
                                          count, item->GetName());
      items->RemoveItem(item->GetHandle(), kPitchLogItem);
    }
    // The break is added even when no item could be made, which leaves an empty line for that
    // record.
    m_purchaseLog += "<br>";
  }
  const GeMainPlayerData* main = FindMainPlayerData(GetMainPlayerId());
  const GeBaseInfoData* owner = FindBaseInfoData(m_ownerId);
  // The places and the log are already filled at this point; a missing record just means that the
  // scripts are not told.
  if (!main || !owner) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PitchBuyOpen", owner->GetName(), owner->GetPitchName(), m_purchaseLog,
                                MoneyText(PlayerMoney(*main)));
}

void AxPitchBuySupport::OnBuy(const NetMsgBody& buy) {
  ZQItemManager* items = GetItemManager();
  const GeBaseInfoData* player = FindBaseInfoData(GetMainPlayerId());
  const uint16_t pos = buy.U16(pw::kBuyPos);
  if (!items || !player || pos >= pw::kPlaces) return;
  Place& place = m_places[pos];
  // A place that is empty or whose display item is gone ends the call before the log is touched.
  ZQItem* item = place.item ? items->Find(place.item) : nullptr;
  if (!item) return;
  const uint16_t count = buy.U16(pw::kBuyCount);
  // The line has to be written before the item is lowered or removed, since it takes the name from
  // the item.
  m_purchaseLog += FormatPitchLogLine(buy.U32(pw::kBuyTime), player->GetName(),
                                      PurchaseSum(int64_t(buy.U64(pw::kBuyPrice)), count), LogTax(buy.U64(pw::kBuyTax)),
                                      count, item->GetName());
  m_purchaseLog += "<br>";
  bool emptied = true;
  // Of a stack of 10, buying 3 leaves 7 and the place stays; buying 10 empties it. An item that is
  // not GeGoodsData has no stack to lower, so its place is emptied by any purchase.
  if (auto* goods = dynamic_cast<GeGoodsData*>(item); goods && goods->GetCount() > int32_t(count)) {
    goods->SetStackCount(uint8_t(goods->GetCount() - count));
    emptied = false;
  } else {
    items->RemoveItem(place.item, kPitchPlaceItem);
    place = Place{};
  }
  const GeMainPlayerData* main = FindMainPlayerData(GetMainPlayerId());
  if (!main) return;
  // The scripts count places from 1, so place 0 is reported as 1.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PitchBuyItemChanged", int32_t(pos) + 1, emptied, m_purchaseLog,
                                MoneyText(PlayerMoney(*main)));
}

// ---- requests

namespace AxPitchOperation {
namespace {

// The array reference fixes the size at compile time: a buffer of another length does not compile.
int32_t Send(const uint8_t (&record)[pw::kReqSize]) {
  return SendNetMessage(pw::kReq, record, int(sizeof record)) ? RESULT_OK : RESULT_NET_FAIL;
}

}  // namespace

int32_t StartPitch(const char* name, const std::vector<client_id_type>& handles, const std::vector<AxIdType>& prices) {
  ZQItemManager* items = GetItemManager();
  if (!items) return RESULT_FAIL;
  if (!GetNetSystem()) return RESULT_NET_FAIL;
  // The limit also protects the buffer: items start at 24 with 18 bytes each, and 24 + 18 × 18 =
  // 348 is exactly its size.
  if (!name || handles.size() > pw::kPlaces || prices.size() < handles.size()) return RESULT_FAIL;
  uint8_t b[pw::kReqSize] = {};
  b[0] = pw::kReqBegin;
  CopyStringTruncated(reinterpret_cast<char*>(b + 1), pw::kNameSize, name);
  for (size_t i = 0; i < handles.size(); ++i) {
    const ZQItem* item = items->Find(handles[i]);
    // One handle without an item refuses the whole request; nothing has been sent yet.
    if (!item) return RESULT_FAIL;
    uint8_t* entry = b + pw::kReqItemAt + pw::kReqItemSize * i;
    PutLeU16(entry, 0, uint16_t(item->GetSlot()));
    PutLeU64(entry, 2, item->GetId());
    PutLeU64(entry, 10, prices[i].ToValue());
  }
  // The name field covers bytes 1 to 21, so the item count at 22 follows it directly.
  PutLeU16(b, 22, uint16_t(handles.size()));
  return Send(b);
}

int32_t StopPitch() {
  uint8_t b[pw::kReqSize] = {};
  b[0] = pw::kReqEnd;
  return Send(b);
}

int32_t RequestPitchData(AxIdType owner) {
  uint8_t b[pw::kReqSize] = {};
  b[0] = pw::kReqPeek;
  PutLeU64(b, 1, owner.ToValue());
  return Send(b);
}

int32_t BuyPitchGoods(client_id_type handle, int32_t count) {
  ZQItemManager* items = GetItemManager();
  if (!items) return RESULT_FAIL;
  if (!GetNetSystem()) return RESULT_NET_FAIL;
  const ZQItem* item = items->Find(handle);
  // The upper limit is tested before the count is narrowed to 16 bits, where 65536 would become 0.
  if (!item || count <= 0 || count > UINT16_MAX) return RESULT_FAIL;
  uint8_t b[pw::kReqSize] = {};
  b[0] = pw::kReqBuy;
  PutLeU64(b, 1, AxPitchBuySupport::Instance().GetOwnerId());
  PutLeU16(b, 9, uint16_t(item->GetSlot()));
  PutLeU16(b, 11, uint16_t(count));
  PutLeU64(b, 13, item->GetId());
  return Send(b);
}

void AttentionPitch(bool on) {
  if (g_attention.set) g_attention.set(AxPitchBuySupport::Instance().GetOwnerId(), on);
}

bool GetPitchAttention() {
  bool on = false;
  // Two answers are needed: the hook found the character, and the flag it wrote is set. Without a
  // hook the result is false.
  return g_attention.get && g_attention.get(AxPitchBuySupport::Instance().GetOwnerId(), on) && on;
}

void MessagePitchPlayer() {
  const uint64_t owner = AxPitchBuySupport::Instance().GetOwnerId();
  const GeBaseInfoData* base = FindBaseInfoData(owner);
  if (!base) return;
  GeLuaCall("AxChat_StartupOneToOneChat")
      .Invoke(nullptr, nullptr, base->GetName(), GeLuaCopy<AxIdType>{AxIdType::FromValue(owner), "struct AxIdType *"});
}

// Empty places are kept as 0, so index i is the same place here and in GetAllPitchItemMoney.
std::vector<client_id_type> GetAllPitchItemId() {
  std::vector<client_id_type> out;
  for (const AxPitchBuySupport::Place& place : AxPitchBuySupport::Instance().GetPlaces()) out.push_back(place.item);
  return out;
}

std::vector<AxIdType> GetAllPitchItemMoney() {
  std::vector<AxIdType> out;
  for (const AxPitchBuySupport::Place& place : AxPitchBuySupport::Instance().GetPlaces())
    out.push_back(AxIdType::FromValue(uint64_t(place.price)));
  return out;
}

void SetAttentionHooks(const AttentionHooks& hooks) { g_attention = hooks; }

}  // namespace AxPitchOperation
