/*
 * Finds mount items by bag index, store index or handle and turns them into the scripts' summary
 * records. Bag lookups go through PlayerBag and then MountInBag, so a missing bag and an empty
 * slot stay distinguishable. Nothing is kept between calls.
 */
#include "GameSource/AxGameScript/export/AxExportMount.h"

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLog.h"

namespace {

constexpr int32_t kMountBagKind = 4;
// The two texts tell the failures apart in the log: this one for missing bag data, the next for an
// empty slot or an index out of range.
constexpr const char* kNoBagAssert = "..\\..\\GameSource\\AxGameScript\\AxExportMount(55)";
constexpr const char* kNoItemAssert = "..\\..\\GameSource\\AxGameScript\\AxExportMount(63)";

const GeBagInfoData* PlayerBag() {
  if (!GetItemManager()) return nullptr;
  // The cast also gives null when the container data found is not a bag, so callers need a single
  // null test.
  return dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
}

// The item in the mount bag's slot at the index; indexes far outside the bag find nothing.
const ZQItem* MountInBag(const GeBagInfoData& bag, int index) {
  if (index < 0 || index >= GeBagInfoData::kSlotCount) return nullptr;
  return bag.GetItemAt(GeBagInfoData::ToSlot(kMountBagKind, index));
}

}  // namespace

uint32_t AxGetMountIDByIndex(int index) {
  const GeBagInfoData* bag = PlayerBag();
  if (!bag) {
    WriteLog("Assert", 300, kNoBagAssert);
    return 0;
  }
  const ZQItem* item = MountInBag(*bag, index);
  if (!item) {
    WriteLog("Assert", 300, kNoItemAssert);
    return 0;
  }
  return item->GetHandle();
}

AxMountInfo AxGetPlayerMountInfo(int index, int location) {
  if (location == AXE_MOUNT_LOCATION_TYPE_BAG) {
    const GeBagInfoData* bag = PlayerBag();
    return bag ? FillMountInfo(MountInBag(*bag, index)) : AxMountInfo();
  }
  // Any location other than bag or store falls through to the default record.
  if (location == AXE_MOUNT_LOCATION_TYPE_STORE) {
    const AxStoreInfoData* store = GetHorseDepotStoreData();
    return store ? FillMountInfo(store->GetItemAt(index)) : AxMountInfo();
  }
  return AxMountInfo();
}

AxMountInfo AxGetMountInfoById(uint32_t handle) {
  ZQItemManager* items = GetItemManager();
  return items ? FillMountInfo(items->Find(handle)) : AxMountInfo();
}
