#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"

#include <algorithm>
#include <string>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {
constexpr int32_t kRepairedSlotsEnd = 156;  // worn 0..19, goods 20..115, materials 116..155
constexpr int32_t kSilverKind = 1;
constexpr const char* kRepairAllButton = "RepairAll";
}  // namespace

void ZQUIPanelShop::UpdateRepairPrice() {
  uint64_t sum = 0;
  if (const GeInfoDataBase* bag = FindContainerData(GetMainPlayerId()))
    for (int32_t slot = 0; slot < kRepairedSlotsEnd; ++slot)
      if (const auto* equip = dynamic_cast<const GeEquipData*>(bag->GetItemAt(slot)))
        sum += uint64_t(std::max(0, equip->CalcRepairPrice()));
  m_repairPrice = sum;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (GeWindow* button = ui ? ui->FindWindow(kRepairAllButton, "") : nullptr) {
    // The money text is an argument of the tooltip, never its format.
    const std::string money = AxFormatMoneyText(int64_t(sum), kSilverKind, true, true, false);
    const std::string tip = "修理全部当前装备<br><color|value=FFFFFF00>修理价格<cursor|value=80,-1>        " + money + "<reset>";
    button->SetTooltipText(tip.c_str());
  }
  bool low = false;
  if (GeLuaCall("HasLowEndureEquip").Invoke(&GeLuaReadBool, &low) && low) GetGameInterface().FlashForm(kRepairAllButton, true);
}
