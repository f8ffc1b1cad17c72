// The equipment workshop functions of "GameScript": the remould's requests and its held product
// (with the time span of its hold), the split's checks, products and request, and the client id
// of a server id.
#include <cstdint>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportWorkshop.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "engine/util/DateTime.h"

namespace {

AxEquipRemoldSupport& Remold() { return AxEquipRemoldSupport::Instance(); }
AxEquipSplitSupport& Split() { return AxEquipSplitSupport::Instance(); }

bool RequestEquipRemoldResult() { return Remold().RequestInit(); }
bool SubmitEquipRemold(uint32_t handle, int32_t mode) {
  return mode >= 0 && Remold().SubmitRemold(handle, uint32_t(mode));
}
bool SubmitEquipRemoldConfirm(uint32_t handle, bool accept) { return Remold().SubmitConfirm(handle, accept); }
uint32_t ItemIdByServerId(AxIdType id) { return GetItemIdByServerId(id.ToValue()); }

uint32_t GetRemoldSource() { return GetItemIdByServerId(Remold().GetProductSource()); }
uint32_t GetRemoldProduct() { return Remold().GetProductPreview(); }
TimeSpan GetRemoldProductHoldSpan() { return TimeSpan(Remold().GetProductHoldSeconds()); }

bool IsSplitableEquip(uint32_t handle) { return Split().IsSplitable(handle, true); }
bool IsAutoSplitEquip(uint32_t handle) { return Split().IsAutoSplit(handle); }
std::vector<uint32_t> GetAutoSplitEquips() { return Split().GetAutoSplitEquips(); }
std::vector<int> GetEquipSplitProducts(uint32_t handle) { return Split().GetSplitProducts(handle); }
bool SubmitEquipSplit(const std::vector<uint32_t>& handles) { return Split().SubmitSplit(handles); }

int32_t SpanDays(const TimeSpan* s) { return s->GetDays(); }
int32_t SpanHours(const TimeSpan* s) { return s->GetHours(); }
int32_t SpanMinutes(const TimeSpan* s) { return s->GetMinutes(); }
int32_t SpanSeconds(const TimeSpan* s) { return s->GetSeconds(); }
int32_t SpanTotalSeconds(const TimeSpan* s) { return s->GetTotalSeconds(); }

bool CanAttrUpgrade1(client_id_type equip) { return CheckEquipCanAttrUpgrade(equip, false); }

}  // namespace

void DeclareGameScriptEquipWorkshopBindings(ScriptBindModuleDecl& m) {
  m.Class<TimeSpan>("TimeSpan", "_p_TimeSpan", "TimeSpan *")
      .Constructor<>("TimeSpan::TimeSpan()")
      .Method<&SpanDays>("GetDays", "TimeSpan::GetDays(TimeSpan const *)")
      .Method<&SpanHours>("GetHours", "TimeSpan::GetHours(TimeSpan const *)")
      .Method<&SpanMinutes>("GetMinutes", "TimeSpan::GetMinutes(TimeSpan const *)")
      .Method<&SpanSeconds>("GetSeconds", "TimeSpan::GetSeconds(TimeSpan const *)")
      .Method<&SpanTotalSeconds>("GetTotalSeconds", "TimeSpan::GetTotalSeconds(TimeSpan const *)");
  m.Function<&ItemIdByServerId>("GetItemIdByServerId", "GetItemIdByServerId(AxIdType)");
  m.Function<&RequestEquipRemoldResult>("RequestEquipRemoldResult()");
  m.Function<&SubmitEquipRemold>("SubmitEquipRemold(client_id_type,int)");
  m.Function<&SubmitEquipRemoldConfirm>("SubmitEquipRemoldConfirm(client_id_type,bool)");
  m.Function<&GetRemoldSource>("GetRemoldSource()");
  m.Function<&GetRemoldProduct>("GetRemoldProduct()");
  m.Function<&GetRemoldProductHoldSpan>("GetRemoldProductHoldSpan()");
  m.Function<&IsSplitableEquip>("IsSplitableEquip(client_id_type)");
  m.Function<&IsAutoSplitEquip>("IsAutoSplitEquip(client_id_type)");
  m.Function<&GetAutoSplitEquips>("GetAutoSplitEquips()");
  m.Function<&GetEquipSplitProducts>("GetEquipSplitProducts(client_id_type)");
  m.Function<&SubmitEquipSplit>("SubmitEquipSplit(std::vector< client_id_type > const &)");
  // Gems, sets, souls and attribute upgrades.
  using AU = EquipAttrUpgradeInfo;
  m.Class<AU>("EquipAttrUpgradeInfo", "_p_EquipAttrUpgradeInfo", "EquipAttrUpgradeInfo *")
      .Constructor<>("EquipAttrUpgradeInfo::EquipAttrUpgradeInfo()")
      .Attr<&AU::stuffType>("stuffType", "client_id_type")
      .Attr<&AU::costType>("costType", "int")
      .Attr<&AU::costAmount>("costAmount", "int")
      .Attr<&AU::failedRate>("failedRate", "double")
      .Attr<&AU::downgradeRate>("downgradeRate", "double")
      .Attr<&AU::goldCostAmount>("goldCostAmount", "int")
      .Attr<&AU::goldSuccessRate>("goldSuccessRate", "double")
      .Attr<&AU::goldDowngradeRate>("goldDowngradeRate", "double")
      .Attr<&AU::protectItemId>("protectItemId", "int")
      .Attr<&AU::protectItemCount>("protectItemCount", "int")
      .Attr<&AU::protectGoldCost>("protectGoldCost", "int");
  using SS = EquipSetStuffInfo;
  m.Class<SS>("EquipSetStuffInfo", "_p_EquipSetStuffInfo", "EquipSetStuffInfo *")
      .Constructor<>("EquipSetStuffInfo::EquipSetStuffInfo()")
      .Attr<&SS::stuffType>("stuffType", "client_id_type")
      .Attr<&SS::costType>("costType", "int")
      .Attr<&SS::costAmount>("costAmount", "int")
      .Attr<&SS::minLevel>("minLevel", "int")
      .Attr<&SS::setId>("setId", "int");
  ScriptBindDeclareVector<SS, 214748364u>(
      m, {"EquipSetStuffVector", "_p_std__vectorT_EquipSetStuffInfo_t", "std::vector< EquipSetStuffInfo > *",
          "std::vector< EquipSetStuffInfo >", "std::vector<(EquipSetStuffInfo)>", "EquipSetStuffInfo"});
  m.Function<&AxSubmitEnchaseGem>("AxSubmitEnchaseGem(client_id_type,int,client_id_type)");
  m.Function<&AxSubmitPickOffGem>("AxSubmitPickOffGem(client_id_type,int)");
  m.Function<&AxGetPickoffCost>("AxGetPickoffCost(int)");
  m.Function<&AxCheckEnchaseMaterialValid>("AxCheckEnchaseMaterialValid(client_id_type,int,int,int)");
  m.Function<&AxCheckGemValid>("AxCheckGemValid(client_id_type,client_id_type)");
  m.Function<&AxGetEquipEnchasedGemCount>("AxGetEquipEnchasedGemCount(client_id_type)");
  m.Function<&CheckEquipCanSet>("CheckEquipCanSet(client_id_type)");
  m.Function<&SubmitEquipSet>("SubmitEquipSet(client_id_type,client_id_type)");
  m.Function<&GetEquipSetStuffInfos>("GetEquipSetStuffInfos(client_id_type)");
  m.Function<&AxSubmitSoulChange>("AxSubmitSoulChange(client_id_type,int,int,bool,int,int,bool,int)");
  m.Function<&SubmitSKGMGoodsMerge>("SubmitSKGMGoodsMerge(client_id_type,client_id_type,client_id_type)");
  m.Overloads("CheckEquipCanAttrUpgrade",
              {ScriptBindFn<&CheckEquipCanAttrUpgrade>("CheckEquipCanAttrUpgrade(client_id_type,bool)"),
               ScriptBindFn<&CanAttrUpgrade1>("CheckEquipCanAttrUpgrade(client_id_type)")});
  m.Function<&GetEquipAttrUpgradeStuffInfo>("GetEquipAttrUpgradeStuffInfo(client_id_type)");
  m.Function<&SubmitEquipSilverEnhance>(
      "SubmitEquipSilverEnhance(client_id_type,std::vector< client_id_type > const &,int)");
  m.Function<&SubmitEquipGoldEnhance>("SubmitEquipGoldEnhance(client_id_type,int,int)");
  using RC = EquipRemoldConfig;
  m.Class<RC>("EquipRemoldConfig", "_p_EquipRemoldConfig", "EquipRemoldConfig *")
      .Constructor<>("EquipRemoldConfig::EquipRemoldConfig()")
      .Attr<&RC::enteranceId>("enteranceId", "int")
      .Attr<&RC::minRemoldLevel>("minRemoldLevel", "int")
      .Attr<&RC::minUpgradeLevel>("minUpgradeLevel", "int")
      .Attr<&RC::remoldExp>("remoldExp", "int")
      .Attr<&RC::luckyCost>("luckyCost", "int")
      .Attr<&RC::bestQuality>("bestQuality", "bool");
  using RI = EquipRemoldItemCost;
  m.Class<RI>("EquipRemoldItemCost", "_p_EquipRemoldItemCost", "EquipRemoldItemCost *")
      .Constructor<>("EquipRemoldItemCost::EquipRemoldItemCost()")
      .Attr<&RI::type>("type", "int")
      .Attr<&RI::count>("count", "int");
  using RE = EquipRemoldExpInfo;
  m.Class<RE>("EquipRemoldExpInfo", "_p_EquipRemoldExpInfo", "EquipRemoldExpInfo *")
      .Constructor<>("EquipRemoldExpInfo::EquipRemoldExpInfo()")
      .Attr<&RE::currentLevel>("currentLevel", "int")
      .Attr<&RE::totalExp>("totalExp", "int")
      .Attr<&RE::currentExp>("currentExp", "int")
      .Attr<&RE::nextLevelExp>("nextLevelExp", "int")
      .Attr<&RE::dailyLimit>("dailyLimit", "int")
      .Attr<&RE::todayCount>("todayCount", "int")
      .Attr<&RE::icon>("icon", "std::string")
      .Attr<&RE::introText>("introText", "std::string")
      .Attr<&RE::tipText>("tipText", "std::string");
  using RA = EquipRemoldAdvanceConfig;
  m.Class<RA>("EquipRemoldAdvanceConfig", "_p_EquipRemoldAdvanceConfig", "EquipRemoldAdvanceConfig *")
      .Constructor<>("EquipRemoldAdvanceConfig::EquipRemoldAdvanceConfig()")
      .Attr<&RA::costType>("costType", "int")
      .Attr<&RA::costAmount>("costAmount", "int")
      .Attr<&RA::showLevel>("showLevel", "int")
      .Attr<&RA::openLevel>("openLevel", "int")
      .Attr<&RA::expFactor>("expFactor", "int")
      .Attr<&RA::typeName>("typeName", "std::string");
  m.Function<&GetEquipRemoldConfig>("GetEquipRemoldConfig(client_id_type,bool)");
  m.Function<&GetEquipRemoldItemCostConfig>("GetEquipRemoldItemCostConfig(client_id_type,int,int)");
  m.Function<&GetEquipRemoldExpInfo>("GetEquipRemoldExpInfo()");
  m.Function<&GetEquipRemoldMinLucky>("GetEquipRemoldMinLucky(int,int,int)");
  m.Function<&GetEquipRemoldAdvanceConfig>("GetEquipRemoldAdvanceConfig(int,int)");
}
