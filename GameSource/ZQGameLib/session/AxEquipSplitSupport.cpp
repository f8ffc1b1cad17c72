/*
 * Decides which equipment may be split, previews what a split yields, sends the request and reacts
 * to the answer. GetAutoSplitEquips walks the bag and lets IsAutoSplit judge each item; the
 * resulting handles have the form SubmitSplit takes. GetSplitProducts works separately: it reloads
 * the conversion tables and reads their rows by byte offset through RowField. Nothing is removed
 * from the bag here; OnSplitRsp only raises the script event, plays a sound and reports the
 * teaching action.
 */
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// Ties the hand-written offsets and sizes to the protocol structs, so a changed message layout
// stops the build instead of sending misplaced bytes.
static_assert(sizeof(SCENE_ENHANCE_SPLIT_REQ) == split_wire::kSplitReqSize && offsetof(SCENE_ENHANCE_SPLIT_REQ, split_equip_num) == 0 &&
              offsetof(SCENE_ENHANCE_SPLIT_REQ, split_equip_arr) == split_wire::kEntries &&
              sizeof(SCENE_ENHANCE_ITEM_INFO) == AxEnhanceSlotInfo::kSize);

namespace {

// A 32-bit field of a table row by its byte offset; 0 past the row.
template <class R>
int32_t RowField(const R* row, size_t offset) {
  // A null row also reads as 0, so callers can pass a failed lookup straight in and let their
  // "greater than 0" tests reject it. The copy avoids any alignment demand on the offset.
  int32_t value = 0;
  if (row && offset + sizeof value <= sizeof(R)) std::memcpy(&value, reinterpret_cast<const uint8_t*>(row) + offset, sizeof value);
  return value;
}

// The dismantle flag of equipment's static record (byte 72 of the table-1 row).
bool MayBeSplit(const tagiteminfo_test* record) { return record && record->equipType != 0; }

void ShowNoticeByKey(const char* key) { GetGameInterface().ShowScreenNotice(GetStringTableText(key).c_str(), 3); }

// The grade of a item: its static record's colour grade.
int32_t GradeOf(const AxLocalEquip& e) { return e.GetTemplate() ? e.GetTemplate()->quality : 0; }

}  // namespace

// A nonzero minimum or maximum takes precedence over the fixed amount. At rate 10000, (fixed 5,
// range 0..0) gives 5, (5, 2..2) gives 2 and (5, 1..3) gives 0; at rate 9999 each of them gives 0.
int32_t SplitProductCount(int32_t fixed, int32_t rate, int32_t minimum, int32_t maximum) {
  if (rate < AxEquipSplitSupport::kCertainRate) return 0;
  if (minimum != 0) return minimum == maximum && minimum > 0 ? minimum : 0;
  if (maximum != 0) return 0;
  return fixed > 0 ? fixed : 0;
}

void AxFixEquipPart(std::vector<int32_t>& parts) {
  // Only a single-part list is completed, so calling this again on the resulting pair adds
  // nothing.
  if (parts.size() != 1) return;
  switch (parts[0]) {
    case 9: parts.push_back(10); break;
    case 10: parts.push_back(9); break;
    case 12: parts.push_back(13); break;
    case 13: parts.push_back(12); break;
    default: break;
  }
}

bool AxEquipSplitSupport::LoadTables() {
  // The pointers are borrowed from the data store and looked up afresh on each call; one that is
  // not found becomes null again.
  m_attr = FindStoredTable<AxDataEnhanceAttrConvert>();
  m_color = FindStoredTable<AxDataEnhanceColorConvert>();
  m_enchase = FindStoredTable<AxDataEnhanceEnchaseConvert>();
  m_level = FindStoredTable<AxDataEnhanceLevelConvert>();
  m_set = FindStoredTable<AxDataEnhanceSetConvert>();
  m_goods = FindStoredTable<GeGoodsBasicTable>();
  return m_attr && m_color && m_enchase && m_level && m_set && m_goods;
}

bool AxEquipSplitSupport::IsSplitable(uint32_t handle, bool report) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && handle ? items->Find(handle) : nullptr;
  // A zero or unknown handle fails without a notice, even when report is set.
  if (!item) return false;
  if (const auto* equip = ZQItemCast<GeEquipData>(item)) {
    if (MayBeSplit(equip->GetTemplate())) return true;
    if (report) ShowNoticeByKey("ELE_ERROR_Cannt_Dismantle");
    return false;
  }
  if (report) ShowNoticeByKey("ELE_ERROR_Dismantle_Not_Equip");
  return false;
}

bool AxEquipSplitSupport::IsAutoSplit(uint32_t handle) {
  ZQItemManager* items = GetItemManager();
  const auto* equip = items && handle ? ZQItemCast<GeEquipData>(items->Find(handle)) : nullptr;
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!equip || !MayBeSplit(equip->GetTemplate()) || !base) return false;
  // Items of grade 7 and up or quality 2 and up are kept whatever their score or career.
  if (GradeOf(*equip) >= 7 || equip->GetQuality() >= 2) return false;
  // Equipment the player's career cannot use needs no comparison with worn items.
  if (!IsEquipVocationValid(int32_t(base->GetCareer()), equip->GetTemplate()->profession)) return true;
  std::vector<int32_t> parts{equip->GetTemplate()->part};
  AxFixEquipPart(parts);
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  // Without bag data there is nothing to compare with, and the item counts as a candidate.
  if (!bag) return true;
  for (int32_t part : parts) {
    const auto* worn = ZQItemCast<AxLocalEquip>(bag->GetItemAt(part));
    // One empty slot or one weaker worn item is enough to keep this item. With a score of 500
    // against 600 in slot 9 and 450 in slot 10 the answer is false, since it would improve slot
    // 10. Equal scores do not keep it.
    if (!worn || worn->GetBaseScore() < equip->GetBaseScore()) return false;
  }
  return true;
}

std::vector<uint32_t> AxEquipSplitSupport::GetAutoSplitEquips() {
  std::vector<uint32_t> handles;
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  if (!bag) return handles;
  for (int32_t slot = kAutoFirstSlot; slot <= kAutoLastSlot; ++slot) {
    const ZQItem* item = bag->GetItemAt(slot);
    // Each handle is resolved again inside IsAutoSplit, so the rules for a single item and for the
    // whole bag cannot drift apart.
    if (item && IsAutoSplit(item->GetHandle())) handles.push_back(item->GetHandle());
  }
  return handles;
}

// The list is flat, two numbers per product: {goods, count, goods, count}. The same goods id can
// appear more than once, because the sources are appended without merging.
std::vector<int32_t> AxEquipSplitSupport::GetSplitProducts(uint32_t handle) {
  std::vector<int32_t> out;
  ZQItemManager* items = GetItemManager();
  if (!LoadTables() || !items) return out;
  const auto* equip = handle ? ZQItemCast<GeEquipData>(items->Find(handle)) : nullptr;
  if (!equip) return out;
  auto add = [&out](int32_t goods, int32_t count) {
    out.push_back(goods);
    out.push_back(count);
  };
  const tagiteminfo_test* record = equip->GetTemplate();
  // Level conversion: table 81 by the record's level, part and vocation.
  const auto* level = m_level->Find(record ? record->attributeLevel : 0, record ? record->part : 0,
                                    record ? record->profession : 0);
  // Only the goods id is tested here, so a product whose amount is not certain is still listed,
  // with count 0.
  if (RowField(level, 12) > 0)
    add(RowField(level, 12), SplitProductCount(RowField(level, 16), RowField(level, 20), RowField(level, 24),
                                               RowField(level, 28)));
  // Grade conversion: table 74.
  const auto* grade = m_attr->FindRow(GradeOf(*equip));
  // Minimum and maximum must both be positive, so the count comes from that range and not from the
  // fixed amount at offset 8.
  if (RowField(grade, 4) != 0 && RowField(grade, 12) > 0 && RowField(grade, 16) > 0 && RowField(grade, 20) > 0)
    add(RowField(grade, 4), SplitProductCount(RowField(grade, 8), RowField(grade, 12), RowField(grade, 16),
                                              RowField(grade, 20)));
  // Set conversion: table 85.
  if (const int32_t set = equip->GetSuitId()) {
    const auto* row = m_set->FindRow(set);
    const int32_t rate = RowField(row, 12), fixed = RowField(row, 8);
    // A rate of zero drops the product; a rate between 1 and 9999 lists it with count 0.
    if (rate > 0 && RowField(row, 4) > 0) add(RowField(row, 4), rate >= kCertainRate && fixed > 0 ? fixed : 0);
  }
  // Quality conversion: table 75 by quality and level, four entries.
  if (const int32_t quality = equip->GetQuality(); quality > 0) {
    const auto* row = m_color->Find(quality, record ? record->attributeLevel : 0);
    const int32_t rate = RowField(row, 56);
    if (rate > 0) {
      // Four triples of goods, minimum and maximum lie 12 bytes apart, and all share the rate at
      // offset 56. The first has its goods at 8, minimum at 12 and maximum at 16.
      for (size_t at : {size_t(8), size_t(20), size_t(32), size_t(44)}) {
        const int32_t goods = RowField(row, at), minimum = RowField(row, at + 4), maximum = RowField(row, at + 8);
        if (goods > 0 && minimum > 0 && maximum > 0)
          add(goods, rate >= kCertainRate && minimum == maximum ? minimum : 0);
      }
    }
  }
  // Gems: table 79 by each gem's goods id.
  for (int32_t gem : equip->GetGemIds()) {
    // Ids of zero or below are passed over before the table is searched.
    if (gem <= 0) continue;
    const auto* row = m_enchase->FindRow(gem);
    const int32_t rate = RowField(row, 12), fixed = RowField(row, 8);
    if (RowField(row, 4) > 0 && rate > 0) add(RowField(row, 4), rate >= kCertainRate && fixed > 0 ? fixed : 0);
  }
  return out;
}

bool AxEquipSplitSupport::SubmitSplit(const std::vector<uint32_t>& handles) {
  if (handles.empty()) return false;
  uint8_t body[split_wire::kSplitReqSize] = {};
  uint8_t count = 0;
  // The cap applies before unreadable entries are skipped: of 30 handles with two unreadable among
  // the first 24, 22 are sent and the last six are not tried.
  const size_t taken = std::min(handles.size(), split_wire::kMaxItems);
  for (size_t i = 0; i < taken; ++i) {
    const AxEnhanceSlotInfo slot = AxGetItemSlotInfo(handles[i]);
    if (slot.itemGuid == 0) continue;
    // Indexed by count and not by i, so skipped handles leave no gaps between the entries.
    AxFillGemSubmitSlot(body + split_wire::kEntries + AxEnhanceSlotInfo::kSize * count, slot, 1);
    ++count;
  }
  // The count byte precedes the entries and is known only after the loop. The whole fixed-size
  // body is sent, with unused entries left zero.
  body[0] = count;
  if (SendNetMessage(split_wire::kSplitReq, body, int(sizeof body))) return true;
  WriteLog("Assert", 300, "AxEquipSplitSupport: message 2066 not sent");
  return false;
}

void AxEquipSplitSupport::OnSplitRsp(const SCENE_ENHANCE_SPLIT_RSP* rsp) {
  if (!rsp) return;
  // Capped at the most items one request can carry, whatever number the answer holds.
  const int32_t count = std::min<int32_t>(rsp->split_item_num, int32_t(split_wire::kMaxItems));
  // The event fires for an empty result too, before the branch, so scripts learn that the request
  // has finished.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipSplitFinish", count);
  if (count <= 0) return AxSoundManager::Instance().PlaySoundById(kNothingSplitSound);
  AxSoundManager::Instance().PlaySoundById(kSplitSound);
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->ReportTeachAction(kSplitTeachAction, -1);
}
