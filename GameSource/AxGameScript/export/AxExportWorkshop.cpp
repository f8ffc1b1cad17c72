/*
 * Checks and sends the workshop requests for equipment (gems, sets, soul change, attribute
 * upgrades, goods merging) and looks up the costs and odds shown for them. A submit function
 * resolves client handles to items, requires them to lie in the main player's bag, writes a zeroed
 * byte body at fixed offsets and sends it. Most bodies begin with the talk NPC's id and the
 * equipment's slot entry. The query functions read the stored tables and return default values
 * when an item, table or row is missing.
 */
#include "GameSource/AxGameScript/export/AxExportWorkshop.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace workshop_wire;
// Size of one slot entry in a body. The offsets below follow from it: an entry at 8 ends at 23, so
// an entry takes 15 bytes, and three of them end at 53.
constexpr size_t kEntry = AxEnhanceSlotInfo::kSize;
constexpr int32_t kSetMoneyRow = 6, kAttrMoneyRow = 2;
// The bodies are filled by byte offset and not through these structs, so a change of a struct's
// size or field position has to stop the build here. Otherwise the server would read shifted
// fields.
static_assert(sizeof(ENHANCE_ENCHASE_REQ) == kEnchaseSize && sizeof(ENHANCE_PICKOFF_REQ) == kPickOffSize &&
              sizeof(ENHANCE_SET_REQ) == kSetSize && sizeof(ENHANCE_SET_ELEMENT_REQ) == kSoulChangeSize &&
              sizeof(ENHANCE_ATTRUP_GOLD_REQ) == kAttrGoldSize && sizeof(ENHANCE_ATTRUP_SILVER_REQ) == kAttrSilverSize &&
              sizeof(SCENE_SKGM_GOODS_MERGE_REQ) == kGoodsMergeSize);
static_assert(offsetof(ENHANCE_ENCHASE_REQ, gem_bag_idx) == 27 && offsetof(ENHANCE_SET_ELEMENT_REQ, fix_idx) == 53 &&
              offsetof(ENHANCE_ATTRUP_SILVER_REQ, material_arr) == 27 && offsetof(ENHANCE_ATTRUP_GOLD_REQ, gold_value) == 24);

void Notice(const char* key) { ZQUIManager::ShowScreenNoticeByKey(key); }

// Handle 0 stands for no item and is not looked up; a missing item manager gives null too.
const ZQItem* FindItem(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  return items && handle ? items->Find(handle) : nullptr;
}
const AxLocalEquip* FindEquip(client_id_type handle) { return ZQItemCast<AxLocalEquip>(FindItem(handle)); }

const GeBagInfoData* MainBag() { return dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

// The item when the main player's bag holds it at its own slot.
const ZQItem* InBag(const GeBagInfoData* bag, client_id_type handle) {
  // The item manager can find an item that the bag does not hold, so the bag's slot must lead back
  // to the very same object. A null bag, an unknown handle or an item with id 0 gives null, which
  // leaves callers one result to test.
  const ZQItem* item = FindItem(handle);
  return bag && item && item->GetId() != 0 && bag->GetItemAt(item->GetSlot()) == item ? item : nullptr;
}

// Describes a single piece: the count is fixed at 1, and the item's slot number is split into the
// bag type and the position within it.
AxEnhanceSlotInfo EntryOf(const ZQItem& item) {
  AxEnhanceSlotInfo entry;
  int32_t kind = 0;
  GeBagInfoData::FromSlot(item.GetSlot(), kind, entry.bagPos);
  entry.bagType = uint8_t(kind);
  entry.itemGuid = item.GetId();
  entry.itemCount = 1;
  return entry;
}

uint64_t TalkNpc() {
  const AxNPCControl* npc = GetNPCControl();
  return npc ? npc->GetTalkNpcId() : 0;
}

// A failed send is logged; the request counts as made.
void SendWorkshopRequest(int message, const uint8_t* body, size_t size, const char* what) {
  if (!SendNetMessage(message, body, int(size))) WriteLog("Assert", 300, what);
}

// Falls back to money type 1 when the table or the row is missing, so a cost always has a type.
int32_t MoneyType(int32_t row) {
  const AxUsedMoneyTypeTable* table = FindStoredTable<AxUsedMoneyTypeTable>();
  const tagRES_MONEY_CONFIG* found = table ? table->FindRow(row) : nullptr;
  return found ? item_tables::RecordI32(found, 4) : 1;
}

// The level the attribute upgrades have reached (0..15), as the server keeps it in the record.
int32_t UpgradedAttrLevel(const AxLocalEquip& equip) {
  // Two equipment classes keep the level in their own record. Other equipment counts as level 0,
  // that is, not upgraded.
  if (const GeEquipData* plain = ZQItemCast<GeEquipData>(&equip)) return plain->GetPro().attribute_level;
  if (const AxShikigamiEquip* gem = ZQItemCast<AxShikigamiEquip>(&equip)) return gem->GetPro().attribute_level;
  return 0;
}

int32_t GemKind(int32_t gemType) {
  const AxEnchaseEntry* entry = item_tables::FindEnchase(gemType);
  return entry && entry->row ? entry->row->field[1] : 0;
}

}  // namespace

// The first failed check decides the notice: slot, then gem, then equipment, then whether both lie
// in the bag. Body: NPC id at 0, equipment entry at 8, slot at 23, the gem's bag position at 27
// and its id at 31.
void AxSubmitEnchaseGem(client_id_type equip, int32_t slot, client_id_type gem) {
  if (slot < 0) return Notice("ELE_ERROR_Need_Enchase_Slot");
  if (!FindItem(gem)) return Notice("ELE_ERROR_Need_Stuff");
  if (!FindEquip(equip)) return Notice("ELE_ERROR_Need_Equip");
  const GeBagInfoData* bag = MainBag();
  const ZQItem* target = InBag(bag, equip);
  const ZQItem* stone = InBag(bag, gem);
  // Either may have left the bag since the window checked it.
  if (!target) return Notice("ELE_ERROR_Need_Equip");
  if (!stone) return Notice("ELE_ERROR_Need_Stuff");
  if (!GetNetSystem()) return;
  uint8_t body[kEnchaseSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + 8, EntryOf(*target), 1);
  PutLeU32(body, 23, uint32_t(slot));
  const AxEnhanceSlotInfo gemAt = EntryOf(*stone);
  // The position goes through 16 signed bits before it is widened: 5 stays 5, while 65535 becomes
  // -1 and is written as four FF bytes.
  PutLeU32(body, 27, uint32_t(int32_t(int16_t(gemAt.bagPos))));
  PutLeU64(body, 31, stone->GetId());
  SendWorkshopRequest(kEnchase, body, sizeof body, "AxSubmitEnchaseGem: ENHANCE_ENCHASE_REQ not sent");
  // Reached only when the request has been made; the early returns above leave the earlier
  // snapshot in place. A failed send is merely logged and still gets here.
  AxEnhanceSnapshot::Take(kSnapshotEnchase, equip);
}

// The first 27 bytes are laid out as in AxSubmitEnchaseGem; the slot alone names the gem to
// remove, so no gem data follows.
void AxSubmitPickOffGem(client_id_type equip, int32_t slot) {
  if (slot < 0) return Notice("ELE_ERROR_Need_Enchase_Slot");
  if (!FindEquip(equip)) return Notice("ELE_ERROR_Need_Equip");
  const ZQItem* target = InBag(MainBag(), equip);
  if (!target) return Notice("ELE_ERROR_Need_Equip");
  if (!GetNetSystem()) return;
  uint8_t body[kPickOffSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + 8, EntryOf(*target), 1);
  PutLeU32(body, 23, uint32_t(slot));
  SendWorkshopRequest(kPickOff, body, sizeof body, "AxSubmitPickOffGem: ENHANCE_PICKOFF_REQ not sent");
  AxEnhanceSnapshot::Take(kSnapshotPickOff, equip);
}

int32_t AxGetPickoffCost(int32_t key) {
  const AxEnhanceEnchasePickoffTable* table = FindStoredTable<AxEnhanceEnchasePickoffTable>();
  // -1 marks a missing table, which keeps it apart from a cost of 0.
  return table ? table->GetCost(key) : -1;
}

bool AxCheckEnchaseMaterialValid(client_id_type handle, int32_t level, int32_t profession, int32_t part) {
  const ZQItem* item = FindItem(handle);
  const AxDataEnhanceEnchase* table = item_tables::GetEnhanceEnchaseTable();
  return item && table && table->IsMaterialValid(item->GetTableId(), level, profession, part);
}

// Refuses a gem whose kind is already set in the equipment: with a gem of kind 3 in place, a
// second of kind 3 fails and one of kind 4 passes. Equipment without a valid hole returns true
// before the gem is looked up.
bool AxCheckGemValid(client_id_type equip, client_id_type gem) {
  const AxLocalEquip* target = FindEquip(equip);
  if (!target) return false;
  if (target->GetValidHole() <= 0) return true;
  const ZQItem* stone = FindItem(gem);
  if (!stone) return false;
  const int32_t kind = GemKind(stone->GetTableId());
  // A gem unknown to the enchase table has no kind that could clash. GemKind gives 0 for it, so it
  // must leave before the comparison; the loop skips unknown set gems for the same reason.
  if (!item_tables::FindEnchase(stone->GetTableId())) return true;
  for (int32_t id : target->GetGemIds())
    if (id > 0 && item_tables::FindEnchase(id) && GemKind(id) == kind) return false;
  return true;
}

// -1 means the equipment was not found, 0 that it holds no gem. Ids of 0 or less are not gems:
// 101, 0, 205 counts as 2.
int32_t AxGetEquipEnchasedGemCount(client_id_type equip) {
  const AxLocalEquip* target = FindEquip(equip);
  if (!target) return -1;
  const std::vector<int32_t>& gems = target->GetGemIds();
  return int32_t(std::count_if(gems.begin(), gems.end(), [](int32_t id) { return id > 0; }));
}

bool CheckEquipCanSet(client_id_type item) {
  if (FindEquip(item)) return true;
  Notice("ELE_ERROR_Need_Equip");
  return false;
}

// Unlike the gem functions it shows no notice; the caller learns of a missing item from false.
// True means the request was made, even if sending failed and was logged.
bool SubmitEquipSet(client_id_type equip, client_id_type material) {
  const GeBagInfoData* bag = MainBag();
  const ZQItem* target = InBag(bag, equip);
  const ZQItem* stuff = InBag(bag, material);
  if (!target || !stuff || !GetNetSystem()) return false;
  uint8_t body[kSetSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + 8, EntryOf(*target), 1);
  // The material's entry follows the equipment's directly, at offset 23.
  AxFillGemSubmitSlot(body + 8 + kEntry, EntryOf(*stuff), 1);
  SendWorkshopRequest(kSet, body, sizeof body, "SubmitEquipSet: ENHANCE_SET_REQ not sent");
  AxEnhanceSnapshot::Take(kSnapshotSet, equip);
  return true;
}

// Lists the materials that can turn this equipment into a set piece, one for each table entry
// matching the template's level, quality and part. An empty list can mean missing equipment, which
// also shows a notice, or a missing table or template, or no match.
std::vector<EquipSetStuffInfo> GetEquipSetStuffInfos(client_id_type equip) {
  std::vector<EquipSetStuffInfo> infos;
  const AxLocalEquip* target = FindEquip(equip);
  if (!target) {
    Notice("ELE_ERROR_Need_Equip");
    return infos;
  }
  const AxDataEnhanceSet* table = FindStoredTable<AxDataEnhanceSet>();
  const tagiteminfo_test* record = target->GetTemplate();
  if (!table || !record) return infos;
  const int32_t costType = MoneyType(kSetMoneyRow);
  // Row fields: 0 stuff, 1 level limit, 2 set group (the equipment's quality), 3 part limit,
  // 4 cost, 5 minimum level, 6 set id.
  for (const AxEnhanceSetEntry* entry : table->FindEntries(record->attributeLevel, record->quality, record->part)) {
    EquipSetStuffInfo info;
    info.stuffType = client_id_type(entry->row->field[0]);
    info.costType = costType;
    info.costAmount = entry->row->field[4];
    info.minLevel = entry->row->field[5];
    info.setId = entry->row->field[6];
    infos.push_back(info);
  }
  // Highest minimum level first; the stable sort keeps the table's order among equals. Levels 40,
  // 60a, 60b become 60a, 60b, 40.
  std::stable_sort(infos.begin(), infos.end(),
                   [](const EquipSetStuffInfo& a, const EquipSetStuffInfo& b) { return a.minLevel > b.minLevel; });
  return infos;
}

// Choice 0 uses the first material only; 1 to 3 need the second as well. No snapshot is taken
// here, unlike in the gem and set requests.
void AxSubmitSoulChange(client_id_type equip, int32_t choice, int32_t count1, bool bound1, int32_t type1,
                        int32_t count2, bool bound2, int32_t type2) {
  if (!FindEquip(equip)) return Notice("ELE_ERROR_Need_Equip");
  // An unknown choice is treated as 0, so 7 is sent like 0 and the second material is ignored.
  if (choice < 0 || choice > 3) choice = 0;
  const GeBagInfoData* bag = MainBag();
  const ZQItem* target = InBag(bag, equip);
  if (!target) return Notice("ELE_ERROR_Need_Equip");
  // The first stack found of a material the bag holds enough of.
  const auto material = [&](int32_t type, int32_t count, bool bound, AxEnhanceSlotInfo& entry) {
    GeStackRequest request;
    request.goodsId = type;
    // A count of 0 or less still asks for one piece, and the cast never sees a negative number.
    request.needed = uint32_t(std::max(count, 1));
    // bag needs no null test here: target was found through InBag, which gives null without a bag.
    if (type <= 0 || !bag->CollectStacks(request, bound ? 1 : 2, 0) || request.picks.empty()) return false;
    const ZQItem* stack = bag->GetItemAt(GeBagInfoData::ToSlot(request.picks[0].kind, request.picks[0].index));
    if (!stack) return false;
    entry = EntryOf(*stack);
    return true;
  };
  AxEnhanceSlotInfo first, second;
  // With choice 0 the second material is not looked up, so its type and count may hold anything.
  if (!material(type1, count1, bound1, first) || (choice > 0 && !material(type2, count2, bound2, second)))
    return Notice("ELE_ERROR_Need_Stuff");
  if (!GetNetSystem()) return;
  uint8_t body[kSoulChangeSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + 8, EntryOf(*target), 1);
  AxFillGemSubmitSlot(body + 8 + kEntry, first, first.itemCount);
  // Without a second material, bytes 38 to 52 stay zero.
  if (choice > 0) AxFillGemSubmitSlot(body + 8 + 2 * kEntry, second, second.itemCount);
  // Sent zero-based: choice 3 becomes 2, and choice 0 becomes -1, written as four FF bytes.
  PutLeU32(body, 53, uint32_t(choice - 1));
  SendWorkshopRequest(kSoulChange, body, sizeof body, "AxSubmitSoulChange: ENHANCE_SET_ELEMENT_REQ not sent");
}

// Merges two or three items. Unlike the other submit functions, it returns the result of the send
// itself.
bool SubmitSKGMGoodsMerge(client_id_type first, client_id_type second, client_id_type third) {
  const GeBagInfoData* bag = MainBag();
  const ZQItem* a = InBag(bag, first);
  const ZQItem* b = InBag(bag, second);
  if (!GetNetSystem() || !a || !b) return false;
  const ZQItem* c = third ? InBag(bag, third) : nullptr;
  // Handle 0 means a merge of two. A third handle that was given but is not in the bag stops the
  // request, instead of quietly merging only two.
  if (third && !c) return false;
  const AxEnhanceSlotInfo at = EntryOf(*a);
  // One byte each: the first item's bag type, the first and second positions, a flag for the third
  // item, and its position or 0.
  uint8_t body[kGoodsMergeSize] = {at.bagType, uint8_t(at.bagPos), uint8_t(EntryOf(*b).bagPos), uint8_t(c ? 1 : 0),
                                   uint8_t(c ? EntryOf(*c).bagPos : 0)};
  return SendNetMessage(kGoodsMerge, body, int(sizeof body));
}

// Both refusals return false; only the notice tells missing equipment from a level already at the
// top. quiet leaves the notice out, for callers that just want the answer.
bool CheckEquipCanAttrUpgrade(client_id_type equip, bool quiet) {
  const AxLocalEquip* target = FindEquip(equip);
  if (target && UpgradedAttrLevel(*target) < kTopAttrLevel) return true;
  if (!quiet) Notice(target ? "ELE_ERROR_AttrLevel_Top" : "ELE_ERROR_Need_Equip");
  return false;
}

// Each failure returns the default info, but only missing equipment shows a notice.
EquipAttrUpgradeInfo GetEquipAttrUpgradeStuffInfo(client_id_type equip) {
  EquipAttrUpgradeInfo info;
  const AxLocalEquip* target = FindEquip(equip);
  if (!target) {
    Notice("ELE_ERROR_Need_Equip");
    return info;
  }
  const AxDataEnhanceAttr* table = FindStoredTable<AxDataEnhanceAttr>();
  const tagiteminfo_test* record = target->GetTemplate();
  if (!table || !record) return info;
  // Keyed by the attribute level reached (field 4) and the quality (field 5), within the limits
  // of the template's level, part and profession.
  const auto found = table->FindEntries(record->attributeLevel, record->profession, record->part,
                                        UpgradedAttrLevel(*target), record->quality);
  if (found.empty()) return info;
  // Only the first matching entry is used.
  const int32_t* f = found.front()->row->field;
  info.stuffType = client_id_type(f[0]);
  info.costType = MoneyType(kAttrMoneyRow);
  info.costAmount = f[8];
  // Rates are stored in ten-thousandths. Field 6 is a chance of success turned into one of
  // failure: 7500 gives 0.25. The gold success rate below is kept as it is: 9000 gives 0.9.
  info.failedRate = 1.0 - f[6] / 10000.0;
  info.downgradeRate = f[7] / 10000.0;
  info.goldCostAmount = f[9];
  info.goldSuccessRate = f[10] / 10000.0;
  info.goldDowngradeRate = f[11] / 10000.0;
  info.protectItemId = f[12];
  info.protectItemCount = f[13];
  info.protectGoldCost = f[14];
  return info;
}

// Needs between 1 and kMaxSilverMaterials materials. That limit keeps the loop's writes inside the
// fixed body, so it has to be tested before the loop.
bool SubmitEquipSilverEnhance(client_id_type equip, const std::vector<client_id_type>& materials, int32_t flag) {
  const GeBagInfoData* bag = MainBag();
  if (!GetNetSystem() || materials.empty() || materials.size() > kMaxSilverMaterials || !bag || !GetItemManager())
    return false;
  const ZQItem* target = InBag(bag, equip);
  if (!target) return false;
  uint8_t body[kAttrSilverSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + 8, EntryOf(*target), 1);
  // The count tells how many entries of the fixed array are filled; the rest stay zero.
  PutLeU32(body, 23, uint32_t(materials.size()));
  for (size_t i = 0; i < materials.size(); ++i) {
    const ZQItem* stuff = InBag(bag, materials[i]);
    // One missing material cancels the whole request; nothing has been sent at this point.
    if (!stuff) return false;
    // Entries follow one another from offset 27: the third one, i = 2, starts at 27 + 2 * 15 = 57.
    AxFillGemSubmitSlot(body + 27 + i * kEntry, EntryOf(*stuff), 1);
  }
  body[kAttrSilverSize - 1] = uint8_t(flag);
  SendWorkshopRequest(kAttrSilver, body, sizeof body, "SubmitEquipSilverEnhance: ENHANCE_ATTRUP_SILVER_REQ not sent");
  return true;
}

bool SubmitEquipGoldEnhance(client_id_type equip, int32_t second, int32_t third) {
  const ZQItem* target = InBag(MainBag(), equip);
  if (!GetNetSystem() || !target) return false;
  uint8_t body[kAttrGoldSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + 8, EntryOf(*target), 1);
  // Only the low 8 bits of second are sent, and third follows unaligned at offset 24.
  body[23] = uint8_t(second);
  PutLeU32(body, 24, uint32_t(third));
  SendWorkshopRequest(kAttrGold, body, sizeof body, "SubmitEquipGoldEnhance: ENHANCE_ATTRUP_GOLD_REQ not sent");
  return true;
}

namespace {

// Upper limit of the levels that GetEquipRemoldExpInfo walks through, even if the table has more
// rows.
constexpr int32_t kRemouldLevels = 20;

// Finds the remould row for the equipment's present quality level, or for the one above it with
// next. The level comes from the script function GetEquipQualityId, so scripts must be loaded; at
// level 3, next asks for 4. Null when the equipment, table, template or row is missing.
const tagres_equip_remold* RemouldRow(client_id_type equip, bool next) {
  const AxLocalEquip* target = FindEquip(equip);
  const AxEquipRemoldTable* table = FindStoredTable<AxEquipRemoldTable>();
  const tagiteminfo_test* record = target ? target->GetTemplate() : nullptr;
  if (!table || !record) return nullptr;
  double quality = 0;
  GeLuaCall("GetEquipQualityId").Invoke(GeLuaReadNumber, &quality, double(equip));
  // Fields 0, 1, 2: template level, quality, quality level.
  return table->Find(record->quality, record->attributeLevel, int32_t(quality) + (next ? 1 : 0));
}

}  // namespace

// A missing row, for example no next quality level, returns the default config.
EquipRemoldConfig GetEquipRemoldConfig(client_id_type equip, bool next) {
  EquipRemoldConfig config;
  const tagres_equip_remold* row = RemouldRow(equip, next);
  if (!row) return config;
  config.enteranceId = row->field[3];
  config.minRemoldLevel = row->field[4];
  config.minUpgradeLevel = row->field[5];
  config.remoldExp = row->field[6];
  config.luckyCost = row->field[11];
  config.bestQuality = row->field[8] <= 0;
  return config;
}

// Each of the four costs takes four fields from 12 on: two types, then the two matching counts.
// Cost 2 with variant 1 reads the type from field 21 and the count from field 23. The range test
// keeps the indexes within 12 to 27.
EquipRemoldItemCost GetEquipRemoldItemCostConfig(client_id_type equip, int32_t cost, int32_t variant) {
  EquipRemoldItemCost item;
  if (cost < 0 || cost > 3 || variant < 0 || variant > 1) return item;
  const tagres_equip_remold* row = RemouldRow(equip, false);
  if (!row) return item;
  item.type = row->field[12 + 4 * cost + variant];
  item.count = row->field[14 + 4 * cost + variant];
  return item;
}

// Turns the total experience into a level and the progress within it. With thresholds 100, 300 and
// 600 and a total of 350, levels 1 and 2 are passed: currentLevel is 3, currentExp 50 and
// nextLevelExp 300.
EquipRemoldExpInfo GetEquipRemoldExpInfo() {
  EquipRemoldExpInfo info;
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return info;
  info.totalExp = int32_t(data->GetRemouldExp());
  info.todayCount = int32_t(data->GetRemouldToday());
  const AxEquipRemoldExpTable* table = FindStoredTable<AxEquipRemoldExpTable>();
  const int32_t levels = table ? std::min(table->GetCount(), kRemouldLevels) : 0;
  int32_t passed = 0;
  const tagres_equip_remold_exp* shown = nullptr;
  for (int32_t level = 1; level <= levels; ++level) {
    const tagres_equip_remold_exp* row = table->FindRow(level);
    const int32_t threshold = row ? row->expThreshold : 0;
    // A total equal to the threshold has passed the level. A missing row or a threshold of 0
    // cannot be passed, so the walk ends there with nextLevelExp 0.
    if (threshold > 0 && threshold <= info.totalExp) {
      passed = threshold;
      continue;
    }
    info.currentLevel = level;
    info.nextLevelExp = threshold > 0 ? threshold - passed : 0;
    shown = row;
    break;
  }
  info.currentExp = info.totalExp - passed;
  // currentLevel is still 0 when every level was passed; the texts and the daily limit then come
  // from the last row. levels > 0 also proves that table is not null.
  if (info.currentLevel == 0 && levels > 0) shown = table->FindRow(levels);
  if (shown) {
    info.dailyLimit = shown->dailyLimit;
    info.icon = shown->icon.Get();
    info.introText = shown->introText.Get();
    info.tipText = shown->tipText.Get();
  }
  return info;
}

int32_t GetEquipRemoldMinLucky(int32_t key, int32_t level, int32_t index) {
  const AxEquipRemoldExpTable* levels = FindStoredTable<AxEquipRemoldExpTable>();
  const AxEquipRemoldMinLuckyValueTable* luck = FindStoredTable<AxEquipRemoldMinLuckyValueTable>();
  // A level without a row in the experience table has no lucky value and gives 0.
  if (!levels || !luck || !levels->FindRow(level)) return 0;
  return luck->GetLuckValue(key, level, index);
}

// The default config is returned when the table or the row for key and index is missing.
EquipRemoldAdvanceConfig GetEquipRemoldAdvanceConfig(int32_t key, int32_t index) {
  EquipRemoldAdvanceConfig config;
  const AxEquipRemoldAdvanceTable* table = FindStoredTable<AxEquipRemoldAdvanceTable>();
  const tagres_equip_remold_advance* row = table ? table->Find(key, index) : nullptr;
  if (!row) return config;
  config.costType = row->values[0];
  config.costAmount = row->values[1];
  config.showLevel = row->values[2];
  config.openLevel = row->values[3];
  config.expFactor = row->values[4];
  config.typeName = row->typeName.Get();
  return config;
}
