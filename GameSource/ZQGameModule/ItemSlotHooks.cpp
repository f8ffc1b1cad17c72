/*
 * Connects the item slot groups and the bag panel to the game through function pointers.
 * InstallItemSlotHooks registers the local functions, and from then on a slot group calls back
 * here to read an item, build its tooltip or show a cool-down; RemoveItemSlotHooks unregisters
 * them all. Nothing is stored here: the answers come from the item itself, the main player's
 * figure record and the export functions at the time of the call.
 */
#include "GameSource/ZQGameModule/ItemSlotHooks.h"

#include <algorithm>

#include "GameSource/AxGameScript/export/AxExportBag.h"
#include "GameSource/AxGameScript/export/AxExportItem.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "ui/framework/GeContainer.h"

namespace {

// The main player's worn sets give the level of a set; other characters' lists show none.
int32_t SetLevelOf(int32_t suitId) {
  // Suit ID 0 skips the player lookup, so it gives level 0, as do a missing main player and a
  // missing figure record.
  ManPlayer* player = suitId != 0 ? GetMainPlayer() : nullptr;
  const GeFigureInfoData* figure = player ? FindFigureInfoData(player->GetId()) : nullptr;
  if (!figure) return 0;
  // The slot shows levels 0 to 5: a computed level of 7 becomes 5, a negative one becomes 0.
  return std::clamp(figure->GetSummary().CalcSetBonus(suitId).level, 0, 5);
}

void ReadItem(const ZQItem& item, GeInfoDataBase* list, ZQItemSlotGroup::ItemView& out) {
  // The defaults run first because the steps below test localEquip, suitId and gem in the same
  // view and then override single fields.
  ZQItemSlotGroup::ReadItemDefaults(item, list, out);
  out.status2 = item.CheckUseEffect();
  out.status3 = item.HasTemplateFlagA();
  if (out.localEquip) out.setLevel = SetLevelOf(out.suitId);
  if (out.gem) {
    out.gemExp = AxGetGemsGoodsCurExp(item.GetHandle());
    out.gemNeed = AxGetGemsGoodsLevelupExp(item.GetHandle());
  }
}

std::string BuildTips(const ZQItem& item, int32_t kind) { return AxBuildItemTipText(&item, kind); }

bool ShowGoodsCooldown(GeContainer* container, int32_t cooldownKey) {
  AxContainerCooldownView view(container);
  return ShowItemCooldown(view, cooldownKey);
}

}  // namespace

void InstallItemSlotHooks() {
  ZQItemSlotGroup::SetItemReader(&ReadItem);
  ZQItemSlotGroup::SetTipBuilder(&BuildTips);
  ZQItemSlotGroup::SetGoodsCooldown(&ShowGoodsCooldown);
  ZQUIPanelGoods::SetWearHooks({&AxWearEquip, &AxWearSKGMGoods});
}

void RemoveItemSlotHooks() {
  ZQItemSlotGroup::SetItemReader(nullptr);
  ZQItemSlotGroup::SetTipBuilder(nullptr);
  ZQItemSlotGroup::SetGoodsCooldown(nullptr);
  // An empty hook set clears both wear functions at once.
  ZQUIPanelGoods::SetWearHooks({});
}
