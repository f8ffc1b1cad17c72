/*
 * Fills the main player's bag from server messages: one sets its capacities, the other replaces
 * its whole content. The full load copies the worn pieces, empties the bag, adds the received
 * items and then rebuilds and announces the result. The copies are compared with the new worn
 * pieces at the end, so they must be taken before the bag is emptied.
 */
#include "GameSource/ZQGameLib/handlers/BagHandlers.h"

#include <map>
#include <memory>

#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr int32_t kBagSlotReason = 27;

// Null when the player has no container or when it is of another type, so both handlers check it
// before use.
GeBagInfoData* MainBag() { return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

}  // namespace

void On_SCENE_MSGID_BAG_INFO(const void* body, int length) {
  GeBagInfoData* bag = MainBag();
  // The length must be positive before the cast to size_t, which would turn a negative one into a
  // huge size.
  if (!bag || !body || length <= 0) return;
  bag->SetSizes(body, size_t(length));
}

void On_SCENE_MSGID_ALLOBJECT_INFO(const void* body, int length) {
  using namespace actor_bag_pro;
  ZQItemManager* items = GetItemManager();
  GeBagInfoData* bag = MainBag();
  if (!items || !bag) return;
  const NetMsgBody in(body, length);
  const int32_t declared = in.I32(kItemNum);
  const size_t count = in.Count(declared < 0 ? 0 : uint64_t(declared), kMaxEntries, kEntries, kEntrySize);
  // A shortfall is only logged; the entries that were counted are still loaded.
  if (declared > 0 && count < size_t(declared)) WriteLog("Assert", 300, "SCENE_MSGID_ALLOBJECT_INFO: fewer entries than item_num");
  // The worn pieces as they were, to tell what a new copy of one changes.
  std::map<uint64_t, std::unique_ptr<ZQItem>> wornBefore;
  // Clones are needed because the items themselves are released below. They are keyed by id, not
  // slot, so a piece that moved to another worn slot is still matched.
  for (int32_t slot = 0; slot < GeBagInfoData::kWornCount; ++slot)
    if (const ZQItem* item = bag->GetItemAt(slot); item && item->IsEquip() && item->GetId() != 0)
      wornBefore[item->GetId()].reset(item->Clone());
  bag->BeginFullUpdate();
  bag->ReleaseAll();
  for (size_t i = 0; i < count; ++i) {
    // Entry 2, for example, starts at 4 + 2 * 196 = 396, with its bag kind at 396, its position at
    // 397 and its item record from 398.
    const size_t at = kEntries + i * kEntrySize;
    const int32_t kind = in.U8(at);
    const int32_t position = in.U8(at + 1);
    // A place outside its bag kind holds nothing.
    const int32_t slot = GeBagInfoData::ToSlot(kind, position);
    int32_t backKind = 0;
    uint16_t backIndex = 0;
    // The slot is converted back and must give the same kind and position. This rejects a position
    // that runs past its own kind and would otherwise land in a slot belonging to another.
    if (!GeBagInfoData::FromSlot(slot, backKind, backIndex) || backKind != kind || backIndex != position) continue;
    ITEM_PRO record{};
    uint8_t bytes[item_pro::kSize];
    in.Copy(at + 2, bytes, sizeof bytes);
    if (!ReadItemPro(bytes, sizeof bytes, record) || record.item_type == 0) continue;
    ZQItem* item = items->AddItem(record, kBagSlotReason);
    if (!item) continue;
    // SetItem receives no slot, so the item has to carry its place before it is handed to the bag.
    item->SetSlot(slot);
    bag->SetItem(item);
  }
  bag->EndFullUpdate();
  bag->Rebuild();
  bag->MarkChanged();
  bag->RefreshObservers();
  // This runs after the rebuild. A hint is fired for an id that was worn before and is worn now; a
  // newly worn piece has no earlier copy and gives none.
  for (int32_t slot = 0; slot < GeBagInfoData::kWornCount; ++slot) {
    const ZQItem* item = bag->GetItemAt(slot);
    auto was = item ? wornBefore.find(item->GetId()) : wornBefore.end();
    if (was != wornBefore.end()) FireAttrChangeHint(was->second.get(), item);
  }
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ItemChange");
}

void BindBagHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BAG_INFO, &On_SCENE_MSGID_BAG_INFO);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ALLOBJECT_INFO, &On_SCENE_MSGID_ALLOBJECT_INFO);
}
