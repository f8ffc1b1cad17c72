/*
 * Works out what a god upgrade of an equipment item needs for a chosen soul, and sends the request
 * for it. AxCheckEquipWithSoul only reads tables and returns a GodItem; SubmitEquipGod repeats
 * that lookup itself, so no earlier call is needed. It then gathers soul stacks from the main
 * player's bag, writes the body at fixed offsets, sends it and takes the result snapshot. Each
 * return of false comes before the send.
 */
#include "GameSource/ZQGameLib/systems/AxEquipGodUpgrade.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace equip_god;

// The body is written by offset and not through the structs, so these checks stop the build when
// the two drift apart. The equipment entry spans bytes 8 to 23, which is 15 bytes, and four soul
// entries of 15 from byte 29 end at 89.
static_assert(sizeof(ENHANCE_GOD_UPGRADE_REQ) == kRequestSize && sizeof(ENHANCE_GOD_REPLACE_REQ) == kRequestSize);
static_assert(offsetof(ENHANCE_GOD_UPGRADE_REQ, target_equip) == kEquipAt &&
              offsetof(ENHANCE_GOD_UPGRADE_REQ, god_id) == kGodIdAt &&
              offsetof(ENHANCE_GOD_UPGRADE_REQ, soul_num) == kSoulCountAt &&
              offsetof(ENHANCE_GOD_UPGRADE_REQ, soul_arr) == kSoulsAt);

// Row fields: 0 god id, 7 soul goods id, 8 soul count, 9..16 the material pairs, 17 and 18 the cost.
constexpr int kRowGodId = 0, kRowSoul = 7;

GodItem FromRow(const tagRES_ENHANCE_GOD_CFG& row, bool reset) {
  GodItem god;
  god.bExist = true;
  god.bReset = reset;
  god.GodId = row.field[kRowGodId];
  // The order must follow the row: i = 0 reads field 7 into NeededSoulId, i = 11 reads field 18
  // into costAmount. Swapping two pointers would silently exchange their values.
  int32_t* fields[] = {&god.NeededSoulId,   &god.NeededSoulCount, &god.MaterialType1, &god.MaterialCount1,
                       &god.MaterialType2,  &god.MaterialCount2,  &god.MaterialType3, &god.MaterialCount3,
                       &god.MaterialType4,  &god.MaterialCount4,  &god.costType,      &god.costAmount};
  for (int i = 0; i < 12; ++i) *fields[i] = row.field[kRowSoul + i];
  return god;
}

const GeBagInfoData* MainBag() { return dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

// The item of a handle when the main player's bag holds it at its slot.
const ZQItem* InBag(const GeBagInfoData& bag, client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && handle ? items->Find(handle) : nullptr;
  // The pointer comparison rejects an item that the manager knows but that lies in another
  // container, even when its slot number also exists in the bag.
  return item && item->GetId() != 0 && bag.GetItemAt(item->GetSlot()) == item ? item : nullptr;
}

AxEnhanceSlotInfo EntryOf(const ZQItem& item, int32_t count) {
  AxEnhanceSlotInfo entry;
  int32_t kind = 0;
  GeBagInfoData::FromSlot(item.GetSlot(), kind, entry.bagPos);
  entry.bagType = uint8_t(kind);
  entry.itemGuid = item.GetId();
  entry.itemCount = count;
  return entry;
}

// The soul entries of the request; empty when the bag cannot cover the needed count in four.
std::vector<AxEnhanceSlotInfo> SoulEntries(const GeBagInfoData& bag, const ZQItem& soul, const GodItem& god) {
  std::vector<AxEnhanceSlotInfo> entries;
  const int32_t held = soul.GetCount();
  if (held >= god.NeededSoulCount) {
    entries.push_back(EntryOf(soul, god.NeededSoulCount));
    return entries;
  }
  entries.push_back(EntryOf(soul, held));
  // Needing 10 with 4 in the chosen stack leaves 6 missing; later stacks of 3 and 5 then give 3
  // and 3. The clamp keeps a negative count from raising the need.
  int32_t missing = god.NeededSoulCount - std::max(held, 0);
  const int32_t first = GeBagInfoData::kGoodsFirst, last = GeBagInfoData::ToSlot(GeBagInfoData::kMounts, 0);
  for (int32_t slot = first; slot < last && missing > 0; ++slot) {
    const ZQItem* stack = bag.GetItemAt(slot);
    // The chosen stack is already the first entry, so meeting it again in the walk must not count
    // it twice.
    if (!stack || stack == &soul || stack->GetId() == 0 || stack->GetTableId() != god.NeededSoulId) continue;
    const int32_t take = std::min(stack->GetCount(), missing);
    if (take <= 0) continue;
    // Checked before adding, so a fifth stack fails the whole request: needing 10 from stacks of 2
    // gives 8 in four entries and then an empty result. The caller can read empty as failure
    // because success holds at least one entry.
    if (int32_t(entries.size()) == kMaxSoulEntries) return {};
    entries.push_back(EntryOf(*stack, take));
    missing -= take;
  }
  if (missing > 0) return {};
  return entries;
}

uint64_t TalkNpc() {
  const AxNPCControl* npc = GetNPCControl();
  return npc ? npc->GetTalkNpcId() : 0;
}

}  // namespace

GodItem AxCheckEquipWithSoul(client_id_type equipId, client_id_type soulId) {
  const AxGodAttrTable* attrs = FindStoredTable<AxGodAttrTable>();
  const AxGodUpgradeTable* upgrades = FindStoredTable<AxGodUpgradeTable>();
  const AxGodReplaceTable* replaces = FindStoredTable<AxGodReplaceTable>();
  ZQItemManager* items = GetItemManager();
  if (!attrs || !upgrades || !replaces || !items || !equipId || !soulId) return GodItem();
  const ZQItem* item = items->Find(equipId);
  const GeEquipData* equip = item && item->IsKindOf(GeEquipData::ms_RTTI) ? static_cast<const GeEquipData*>(item) : nullptr;
  const ZQItem* soul = items->Find(soulId);
  const tagiteminfo_test* record = equip ? equip->GetTemplate() : nullptr;
  if (!record || !soul) return GodItem();
  // Only the low 16 bits key the attribute table: 0x20005 looks up 5.
  const int32_t godId = equip->GetGodId() & 0xFFFF;
  const int32_t godType = attrs->GetSecondValue(godId), godLevel = attrs->GetGodLevel(godId);
  const auto find = [&](const auto& table) {
    return table.FindRecord(godType, godLevel, record->attributeLevel, record->quality, record->profession,
                            record->part, soul->GetTableId());
  };
  // An upgrade row wins over a replacement row with the same key.
  if (const tagRES_ENHANCE_GOD_CFG* row = find(*upgrades)) return FromRow(*row, false);
  if (const tagRES_ENHANCE_GOD_CFG* row = find(*replaces)) return FromRow(*row, true);
  return GodItem();
}

bool SubmitEquipGod(client_id_type equipId, client_id_type soulId) {
  const GeBagInfoData* bag = MainBag();
  if (!GetNetSystem() || !bag) return false;
  const ZQItem* equip = InBag(*bag, equipId);
  const ZQItem* soul = InBag(*bag, soulId);
  if (!equip || !soul) return false;
  const GodItem god = AxCheckEquipWithSoul(equipId, soulId);
  if (!god.bExist) return false;
  const std::vector<AxEnhanceSlotInfo> souls = SoulEntries(*bag, *soul, god);
  if (souls.empty()) return false;

  // Zeroed so that unused soul entries go out as zeros.
  uint8_t body[kRequestSize] = {};
  PutLeU64(body, 0, TalkNpc());
  AxFillGemSubmitSlot(body + kEquipAt, EntryOf(*equip, 1), 1);
  PutLeU16(body, kGodIdAt, uint16_t(god.GodId));
  // This is the number of entries, not of souls: 3 for a need of 10 split as 4, 3 and 3.
  PutLeU32(body, kSoulCountAt, uint32_t(souls.size()));
  for (size_t i = 0; i < souls.size(); ++i)
    AxFillGemSubmitSlot(body + kSoulsAt + i * AxEnhanceSlotInfo::kSize, souls[i], souls[i].itemCount);
  const int message = god.bReset ? SCENE_MSGID_ENHANCE_GOD_REPLACE_REQ : SCENE_MSGID_ENHANCE_GOD_UPGRADE_REQ;
  if (!SendNetMessage(message, body, int(kRequestSize)))
    WriteLog("Assert", 300, god.bReset ? "SubmitEquipGod: ENHANCE_GOD_REPLACE_REQ not sent"
                                       : "SubmitEquipGod: ENHANCE_GOD_UPGRADE_REQ not sent");
  AxEnhanceSnapshot::Take(god.bReset ? kSnapshotReplace : kSnapshotUpgrade, equipId);
  return true;
}
