// The equipment workshop functions of "GameScript": gems, souls and splits; attribute upgrades
// and equipment sets; remoulds with their records, requests and held product (with the time span
// of its hold); the workshop's lists; the client id of a server id. Rows of one signature share
// its wrapper.
#include <cstdint>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSKGM.h"
#include "GameSource/AxGameScript/export/AxExportWorkshop.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "engine/util/DateTime.h"

namespace {

// The remould functions below reach their state through this one instance. Scripts hold no object
// for it, so a request made by one script and a read made by another concern the same remould.
AxEquipRemoldSupport& Remold() { return AxEquipRemoldSupport::Instance(); }
AxEquipSplitSupport& Split() { return AxEquipSplitSupport::Instance(); }

bool RequestEquipRemoldResult() { return Remold().RequestInit(); }
// A negative mode returns false before the support object is asked, since the && stops at its left
// side. Mode 0 passes. Without the test, -1 would be cast to 4294967295 and submitted as a mode.
bool SubmitEquipRemold(uint32_t handle, int32_t mode) {
  return mode >= 0 && Remold().SubmitRemold(handle, uint32_t(mode));
}
// One function serves both answers to a remould: accept is passed on as true or false, so
// declining is also a submission and not merely the absence of a call.
bool SubmitEquipRemoldConfirm(uint32_t handle, bool accept) { return Remold().SubmitConfirm(handle, accept); }
// Scripts carry a server id as an AxIdType object; ToValue unwraps it to the plain value the
// native lookup takes.
uint32_t ItemIdByServerId(AxIdType id) { return GetItemIdByServerId(id.ToValue()); }

// The support object keeps the source as a server id, while scripts address items by client id, so
// the id is translated on every call. GetRemoldProduct below needs no such step and returns the
// preview's value as it is.
uint32_t GetRemoldSource() { return GetItemIdByServerId(Remold().GetProductSource()); }
uint32_t GetRemoldProduct() { return Remold().GetProductPreview(); }
// The held seconds are wrapped in a TimeSpan so that scripts get a span object and not a bare
// number. It is made anew by each call; a script showing a countdown must ask again instead of
// keeping the first result.
TimeSpan GetRemoldProductHoldSpan() { return TimeSpan(Remold().GetProductHoldSeconds()); }

// The second argument of IsSplitable is fixed at true, and scripts have no way to choose it.
// IsAutoSplit below takes the handle alone.
bool IsSplitableEquip(uint32_t handle) { return Split().IsSplitable(handle, true); }
bool IsAutoSplitEquip(uint32_t handle) { return Split().IsAutoSplit(handle); }
// This list holds unsigned item handles, the same element type SubmitEquipSplit takes, so a script
// can pass the result on. The products list below holds plain ints and is a different vector type
// for the binding.
std::vector<uint32_t> GetAutoSplitEquips() { return Split().GetAutoSplitEquips(); }
std::vector<int> GetEquipSplitProducts(uint32_t handle) { return Split().GetSplitProducts(handle); }
// The lists are taken by value: scripts pass a ClientIdVector, which stays theirs.
bool SubmitEquipSplit(std::vector<uint32_t> handles) { return Split().SubmitSplit(handles); }
// As with SubmitEquipSplit, the materials arrive as a copy, so nothing done during the call
// reaches the script's vector. Scripts see this function under the native's name,
// SubmitEquipSilverEnhance.
bool SilverEnhance(client_id_type equip, std::vector<client_id_type> materials, int32_t flag) {
  return SubmitEquipSilverEnhance(equip, materials, flag);
}

// A function pointer carries no default arguments, so the one-argument script form needs a
// function of its own. It is the same as passing false as the second argument.
bool CanAttrUpgrade1(client_id_type equip) { return CheckEquipCanAttrUpgrade(equip, false); }
EquipRemoldConfig RemoldConfig1(client_id_type equip) { return GetEquipRemoldConfig(equip, false); }
// The enchase material shop of the old interface: its three numbers are taken and nothing done.
void AxBuyValidEnchaseMaterial(int32_t, int32_t, int32_t) {}

}  // namespace

// Each row pairs a C++ function with a signature written as text. The compiler does not compare
// the two, so whoever changes a parameter must edit the string as well.
void DeclareGameScriptEquipWorkshopBindings(ScriptBindModuleDecl& m) {
  // The script name is given apart from the signature because the wrapper has a different C++
  // name, ItemIdByServerId. The rows with a single string carry the script name inside the
  // signature.
  m.Function<&ItemIdByServerId>("GetItemIdByServerId", "GetItemIdByServerId(AxIdType)");
  m.Function<&GetEquipRemoldExpInfo>("GetEquipRemoldExpInfo()");
  m.Function<&GetEquipRemoldAdvanceConfig>("GetEquipRemoldAdvanceConfig(int,int)");

  // Gems, souls and splits.
  m.Functions({
      ScriptBindFnAt(&AxSubmitEnchaseGem, "AxSubmitEnchaseGem(client_id_type,int,client_id_type)"),
      ScriptBindFnAt(&AxSubmitPickOffGem, "AxSubmitPickOffGem(client_id_type,int)"),
      ScriptBindFnAt(&AxBuyValidEnchaseMaterial, "AxBuyValidEnchaseMaterial(int,int,int)"),
      ScriptBindFnAt(&AxCheckEnchaseMaterialValid, "AxCheckEnchaseMaterialValid(client_id_type,int,int,int)"),
      ScriptBindFnAt(&AxCheckGemValid, "AxCheckGemValid(client_id_type,client_id_type)"),
      ScriptBindFnAt(&AxGetEquipEnchasedGemCount, "AxGetEquipEnchasedGemCount(client_id_type)"),
      ScriptBindFnAt(&AxGetPickoffCost, "AxGetPickoffCost(int)"),
      // Arguments in the native's order: count, bound-first flag, type, for each material.
      ScriptBindFnAt(&AxSubmitSoulChange, "AxSubmitSoulChange(client_id_type,int,int,bool,int,int,bool,int)"),
      ScriptBindFnAt(&IsSplitableEquip, "IsSplitableEquip(client_id_type)"),
      ScriptBindFnAt(&IsAutoSplitEquip, "IsAutoSplitEquip(client_id_type)"),
      ScriptBindFnAt(&SubmitSKGMGoodsMerge, "SubmitSKGMGoodsMerge(client_id_type,client_id_type,client_id_type)"),
  });

  // Attribute upgrades and equipment sets.
  using AU = EquipAttrUpgradeInfo;
  // Every field is bound by member pointer and by a script name of its own. Renaming a C++ member
  // is harmless to scripts as long as the string stays. The rates are doubles, the costs and
  // counts ints.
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
  // The vector type follows its element class, and the strings in the braces repeat that class's
  // name in several spellings. They have to be changed together if the class is renamed.
  ScriptBindDeclareVector<SS, 214748364u>(
      m, {"EquipSetStuffVector", "_p_std__vectorT_EquipSetStuffInfo_t", "std::vector< EquipSetStuffInfo > *",
          "std::vector< EquipSetStuffInfo >", "std::vector<(EquipSetStuffInfo)>", "EquipSetStuffInfo"});
  // Both rows share one script name and are told apart by the number of arguments: two reach the
  // native directly, one goes through CanAttrUpgrade1, which supplies false.
  m.Overloads("CheckEquipCanAttrUpgrade",
              {ScriptBindFnAt(&CheckEquipCanAttrUpgrade, "CheckEquipCanAttrUpgrade(client_id_type,bool)"),
               ScriptBindFnAt(&CanAttrUpgrade1, "CheckEquipCanAttrUpgrade(client_id_type)")});
  // ScriptBindFnAt receives the function as an argument and not as a template parameter, which is
  // what lets rows of equal signature share one wrapper. The template form, Function<&f>, names a
  // single function.
  m.Functions({
      ScriptBindFnAt(&GetEquipAttrUpgradeStuffInfo, "GetEquipAttrUpgradeStuffInfo(client_id_type)"),
      ScriptBindFnAt(&SubmitEquipGoldEnhance, "SubmitEquipGoldEnhance(client_id_type,int,int)"),
      ScriptBindFnAt(&CheckEquipCanSet, "CheckEquipCanSet(client_id_type)"),
      ScriptBindFnAt(&SubmitEquipSet, "SubmitEquipSet(client_id_type,client_id_type)"),
  });

  // Remoulds.
  using AR = EquipAttrRemoldInfo;
  // The script names keep the n and str prefixes of the members. The two text fields are declared
  // as references to std::string, the remaining fields as int.
  m.Class<AR>("EquipAttrRemoldInfo", "_p_EquipAttrRemoldInfo", "EquipAttrRemoldInfo *")
      .Constructor<>("EquipAttrRemoldInfo::EquipAttrRemoldInfo()")
      .Attr<&AR::nRemoldID>("nRemoldID", "int")
      .Attr<&AR::strRemoldStyle>("strRemoldStyle", "std::string const &")
      .Attr<&AR::strShowInfo>("strShowInfo", "std::string const &")
      .Attr<&AR::nCostMoneyType>("nCostMoneyType", "int")
      .Attr<&AR::nCostMoneyAmount>("nCostMoneyAmount", "int")
      .Attr<&AR::nMaterialTypeId>("nMaterialTypeId", "int")
      .Attr<&AR::nMaterialTypeCount>("nMaterialTypeCount", "int")
      .Attr<&AR::nLockAttrMoneyBaseAmount>("nLockAttrMoneyBaseAmount", "int")
      .Attr<&AR::nLockAttrMoneyMultiple>("nLockAttrMoneyMultiple", "int")
      .Attr<&AR::nLockAttrValueMoneyMultiple>("nLockAttrValueMoneyMultiple", "int");
  ScriptBindDeclareVector<AR, 48806446u>(
      m, {"AxEquipAttrRemoldInfoVector", "_p_std__vectorT_EquipAttrRemoldInfo_t", "std::vector< EquipAttrRemoldInfo > *",
          "std::vector< EquipAttrRemoldInfo >", "std::vector<(EquipAttrRemoldInfo)>", "EquipAttrRemoldInfo"});
  using RC = EquipRemoldConfig;
  // This record is what both forms of GetEquipRemoldConfig answer with. The field enteranceId is
  // spelled this way in the script name too, and scripts must use that spelling.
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
      .Attr<&RE::icon>("icon", "std::string const &")
      .Attr<&RE::introText>("introText", "std::string const &")
      .Attr<&RE::tipText>("tipText", "std::string const &");
  using RA = EquipRemoldAdvanceConfig;
  m.Class<RA>("EquipRemoldAdvanceConfig", "_p_EquipRemoldAdvanceConfig", "EquipRemoldAdvanceConfig *")
      .Constructor<>("EquipRemoldAdvanceConfig::EquipRemoldAdvanceConfig()")
      .Attr<&RA::costType>("costType", "int")
      .Attr<&RA::costAmount>("costAmount", "int")
      .Attr<&RA::showLevel>("showLevel", "int")
      .Attr<&RA::openLevel>("openLevel", "int")
      .Attr<&RA::expFactor>("expFactor", "int")
      .Attr<&RA::typeName>("typeName", "std::string const &");
  // The pair works like CheckEquipCanAttrUpgrade above: with one argument, RemoldConfig1 calls the
  // native with false.
  m.Overloads("GetEquipRemoldConfig",
              {ScriptBindFnAt(&GetEquipRemoldConfig, "GetEquipRemoldConfig(client_id_type,bool)"),
               ScriptBindFnAt(&RemoldConfig1, "GetEquipRemoldConfig(client_id_type)")});
  // The first two rows call their natives directly and take their inputs as arguments. The other
  // five go through Remold(), so their results depend on the state of that shared object.
  // GetRemoldProductHoldSpan, registered in the last list, reads the same object.
  m.Functions({
      ScriptBindFnAt(&GetEquipRemoldItemCostConfig, "GetEquipRemoldItemCostConfig(client_id_type,int,int)"),
      ScriptBindFnAt(&GetEquipRemoldMinLucky, "GetEquipRemoldMinLucky(int,int,int)"),
      ScriptBindFnAt(&RequestEquipRemoldResult, "RequestEquipRemoldResult()"),
      ScriptBindFnAt(&SubmitEquipRemold, "SubmitEquipRemold(client_id_type,int)"),
      ScriptBindFnAt(&SubmitEquipRemoldConfirm, "SubmitEquipRemoldConfirm(client_id_type,bool)"),
      ScriptBindFnAt(&GetRemoldSource, "GetRemoldSource()"),
      ScriptBindFnAt(&GetRemoldProduct, "GetRemoldProduct()"),
  });

  // The workshop's lists and the soul-gem equipment's attachment record.
  m.Class<AxSKGMEquipAttachedExtData>("AxSKGMEquipAttachedExtData", "_p_AxSKGMEquipAttachedExtData",
                                      "AxSKGMEquipAttachedExtData *")
      .Constructor<>("AxSKGMEquipAttachedExtData::AxSKGMEquipAttachedExtData()")
      // Written only from another record's three parts: the view read here carries its count.
      .Attr<&AxSKGMEquipAttachedExtData::m_kAttachedGoods>("m_kAttachedGoods",
                                                            "AxSKGMEquipAttachedGoodsData [SKGM_GOODS_PART_COUNT]")
      .Attr<&AxSKGMEquipAttachedExtData::m_kAttachedGoodsAttr>("m_kAttachedGoodsAttr",
                                                               "AxSKGMEquipAttachedGoodsAttr const &");
  // These rows mostly exchange vectors. The two submit functions declare theirs by value in the
  // signature string, matching the wrappers' parameters; turning either side into a reference
  // would make the two disagree.
  m.Functions({
      ScriptBindFnAt(&GetAutoSplitEquips, "GetAutoSplitEquips()"),
      ScriptBindFnAt(&GetEquipSplitProducts, "GetEquipSplitProducts(client_id_type)"),
      ScriptBindFnAt(&SubmitEquipSplit, "SubmitEquipSplit(std::vector< client_id_type >)"),
      ScriptBindFnAt(&SilverEnhance, "SubmitEquipSilverEnhance(client_id_type,std::vector< client_id_type >,int)"),
      ScriptBindFnAt(&GetEquipSetStuffInfos, "GetEquipSetStuffInfos(client_id_type)"),
      ScriptBindFnAt(&GetRemoldProductHoldSpan, "GetRemoldProductHoldSpan()"),
  });
}
