/*
 * Gives the panels stateless helpers over a list view, a duration formatter, an item's tooltip
 * text and the god-equipment overlay of a container. They keep nothing between calls and tolerate
 * a null window, item or table, so callers need no checks of their own.
 */
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

#include "engine/util/GeFormat.h"
#include "engine/screen/GeImage.h"
#include "ui/hypertext/GuiListview.h"

void AxGuiListviewSetSelectLine(GuiListview* list, int32_t line) {
  // A line of -1, which AxGuiListviewGetSelectLine gives for no selection, ends here and leaves
  // the current selection standing instead of clearing it.
  if (!list || line < 0 || uint32_t(line) >= list->GetPage().GetCount()) return;
  list->GetPage().ClearSelected();
  list->GetPage().SetSelected(line);
  list->RefreshRows();
}

int32_t AxGuiListviewGetSelectLine(GuiListview* list) { return list ? list->GetPage().GetFirstSelected() : -1; }

void AxGuiListviewChangeData(GuiListview* list, int32_t line, int32_t column, const char* name, const char* value) {
  if (!list || !name || !value || line < 0 || column < 0 || uint32_t(line) >= list->GetPage().GetCount()) return;
  list->ChangeCell(uint32_t(line), uint32_t(column), name, value);
}

std::string AxFormatDurationText(int64_t seconds, bool showSeconds, bool alwaysHours) {
  if (seconds < 0) seconds = 0;
  // 90061 seconds split into 1 day and a rest of 3661, which gives 1 hour, 1 minute and 1 second.
  const int64_t days = seconds / 86400, rest = seconds % 86400;
  const int64_t hours = rest / 3600, minutes = rest % 3600 / 60, secs = rest % 60;
  std::string text;
  if (days > 0) text += GeFormat("%d天", int32_t(days));
  if (hours > 0 || alwaysHours) text += GeFormat("%d小时", int32_t(hours));
  // Only a text that would otherwise read as zero is rounded up: 45 seconds give "1分", while 3630
  // seconds give "1小时0分".
  const bool roundUp = !showSeconds && days == 0 && hours == 0 && minutes == 0;
  text += GeFormat("%d分", int32_t(roundUp ? 1 : minutes));
  if (showSeconds) text += GeFormat("%d秒", int32_t(secs));
  return text;
}

std::string AxBuildItemTipText(const ZQItem* item, int32_t tipsKind) {
  AxItemTipsRegistry* tips = item ? AxItemTipsRegistry::Instance() : nullptr;
  return tips ? tips->GetTipsText(item, tipsKind) : std::string();
}

const AxLocalEquip* AxContainerSetItemExImpl(const ZQItem* item, GeWindow* container) {
  const AxLocalEquip* equip = item ? ZQItemCast<AxLocalEquip>(item) : nullptr;
  // A null item and a non-equipment item both end with god id 0, so emptying a container also
  // stops an overlay left by its previous item.
  const int32_t godId = equip ? equip->GetGodId() : 0;
  if (godId > 0) {
    const AxGodAttrTable* gods = FindStoredTable<AxGodAttrTable>();
    AxShowNamedGoodsAni("EquipGod", container, true, "GodEquipAni", gods ? gods->GetGodLevel(godId) : 0);
  } else {
    AxShowNamedGoodsAni("EquipGod", container, false, "GodEquipAni", 0);
  }
  return equip;
}

