// The item functions of "GameScript": one item's names, kind, binding, counts, equipment and gem
// values by client id, and the god upgrade's check and request; the scans of the player's bag and
// the item tables by type id, with the suit, hole, upgrade and attribute records they return;
// display items, the rose present and the equipment moves. Every one answers its missing value
// outside the world.
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportBag.h"
#include "GameSource/AxGameScript/export/AxExportItem.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/systems/AxEquipGodUpgrade.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

// An equipment part, as the scripts' part lists name it.
enum tagEQUIPMENT_USEID : int32_t {};

namespace {

// The short form fixes the filter at 0, so AxGetItemCount(id) and AxGetItemCount(id, 0) give the
// same count.
int32_t ItemCountOf(int32_t typeId) { return AxGetItemCount(typeId, 0); }
int32_t ItemCountFiltered(int32_t typeId, int32_t filter) { return AxGetItemCount(typeId, filter); }
// Goods made through the short form are created with the bound flag false; a script that wants
// bound goods has to use the two-argument form.
client_id_type CreateGoods(int32_t typeId) { return AxCreateGoods(typeId, false); }
client_id_type CreateGoodsBound(int32_t typeId, bool bound) { return AxCreateGoods(typeId, bound); }
// The short form passes false for the inclusive flag. This wrapper and the next one differ in
// nothing else.
bool ExpExceed(client_id_type id, int32_t exp) { return AxIsGemsGoodsExpExceed(id, exp, false); }
bool ExpExceedInclusive(client_id_type id, int32_t exp, bool inclusive) { return AxIsGemsGoodsExpExceed(id, exp, inclusive); }
// The texts scripts read as C strings: up to the native text's first zero byte. The copy lives
// until the next call on this thread, long after the wrapper pushed it.
template <std::string (*F)(client_id_type)>
ScriptBindBoundedText UpToZero(client_id_type id) {
  // A static inside a function template exists once for each F, and thread_local makes it once per
  // thread as well. Reading an item's name therefore does not overwrite the text kept for its
  // icon, but reading a second item's name does overwrite the first.
  static thread_local std::string kept;
  // F returns a temporary string that dies at the end of this statement, so its text has to be
  // stored before a pointer to it can be returned.
  kept = F(id);
  // The pointer is taken after the assignment, which may have moved the buffer. The size is the
  // full length and serves as a bound: for "ab\0cd" it is 5, and scripts get "ab".
  return {kept.c_str(), kept.size()};
}
// A window handle as scripts pass it: any int.
AxIdType ContainerGoodOf(int32_t window) { return GetContainerGoodId(uint32_t(window)); }
// Scripts get nothing back from the request.
void SendRoseTargetInfo(AxIdType target) { AxSendRoseTargetInfoReq(target); }
// The part list changed in place, as the wear move completes its own.
void FixEquipParts(std::vector<tagEQUIPMENT_USEID>& parts) {
  // The enum converts to int by itself, so the range constructor can copy the list directly. The
  // working copy is needed because AxFixEquipPart is given a list of ints, and a vector of enums
  // is an unrelated type.
  std::vector<int32_t> ints(parts.begin(), parts.end());
  AxFixEquipPart(ints);
  // Emptying the list first makes the result a replacement. Without it the corrected parts would
  // be added behind the old ones, and a list of 3 would end with 3 plus the new ones.
  parts.clear();
  // Going back from int needs an explicit cast. The enum has int32_t as its fixed underlying type,
  // so any int is a valid value although no enumerator is named. Pushing one by one also copes
  // with a list whose length has changed.
  for (int32_t part : ints) parts.push_back(tagEQUIPMENT_USEID(part));
}

// The suit, hole, upgrade and described-attribute records, their lists and the functions that
// return them. The records name their constructors "AxSuitAttr::AxSuitAttr".
void DeclareItemRecords(ScriptBindModuleDecl& m) {
  // Three ints, 12 bytes in the 32-bit build; the limit of EquipSetAttrVector below is worked out
  // from that.
  m.Class<AxSuitAttr>("AxSuitAttr", "_p_AxSuitAttr", "AxSuitAttr *")
      .Constructor<>("AxSuitAttr::AxSuitAttr()")
      .Attr<&AxSuitAttr::partCount>("partCount", "int")
      .Attr<&AxSuitAttr::attrType>("attrType", "int")
      .Attr<&AxSuitAttr::attrValue>("attrValue", "int");
  // No list type is declared for this record or for GodItem, unlike the other records in this
  // function.
  m.Class<AxEquipEnhanceLevelHoles>("AxEquipEnhanceLevelHoles", "_p_AxEquipEnhanceLevelHoles",
                                    "AxEquipEnhanceLevelHoles *")
      .Constructor<>("AxEquipEnhanceLevelHoles::AxEquipEnhanceLevelHoles()")
      .Attr<&AxEquipEnhanceLevelHoles::gems>("gems", "int")
      .Attr<&AxEquipEnhanceLevelHoles::elements>("elements", "int");
  // The constructor text is the short "GodItem()" here, an exception to the qualified form of the
  // neighbouring records. The four materials are separate numbered attributes, so a script has to
  // name each type and count pair and cannot loop over them by index.
  m.Class<GodItem>("GodItem", "_p_GodItem", "GodItem *")
      .Constructor<>("GodItem()")
      .Attr<&GodItem::bExist>("bExist", "bool")
      .Attr<&GodItem::bReset>("bReset", "bool")
      .Attr<&GodItem::GodId>("GodId", "int")
      .Attr<&GodItem::NeededSoulId>("NeededSoulId", "int")
      .Attr<&GodItem::NeededSoulCount>("NeededSoulCount", "int")
      .Attr<&GodItem::MaterialType1>("MaterialType1", "int")
      .Attr<&GodItem::MaterialCount1>("MaterialCount1", "int")
      .Attr<&GodItem::MaterialType2>("MaterialType2", "int")
      .Attr<&GodItem::MaterialCount2>("MaterialCount2", "int")
      .Attr<&GodItem::MaterialType3>("MaterialType3", "int")
      .Attr<&GodItem::MaterialCount3>("MaterialCount3", "int")
      .Attr<&GodItem::MaterialType4>("MaterialType4", "int")
      .Attr<&GodItem::MaterialCount4>("MaterialCount4", "int")
      .Attr<&GodItem::costType>("costType", "int")
      .Attr<&GodItem::costAmount>("costAmount", "int");
  using Enhance = AxTotalEnhanceUpgradeCondition;
  // The alias only shortens the member pointers. The strings keep the full class name, which is
  // what scripts see.
  m.Class<Enhance>("AxTotalEnhanceUpgradeCondition", "_p_AxTotalEnhanceUpgradeCondition",
                   "AxTotalEnhanceUpgradeCondition *")
      .Constructor<>("AxTotalEnhanceUpgradeCondition::AxTotalEnhanceUpgradeCondition()")
      .Attr<&Enhance::nId>("nId", "int")
      .Attr<&Enhance::nNextId>("nNextId", "int")
      .Attr<&Enhance::nEnhanceLevel>("nEnhanceLevel", "int")
      .Attr<&Enhance::nEquipLevel>("nEquipLevel", "int")
      .Attr<&Enhance::nEnhanceCount>("nEnhanceCount", "int")
      .Attr<&Enhance::nGroupId>("nGroupId", "int");
  using Color = AxTotalColorUpgradeCondition;
  // The four condition records share nId, nNextId and nGroupId but are unrelated types to the
  // binding, so an attribute added to one of them does not appear on the others.
  m.Class<Color>("AxTotalColorUpgradeCondition", "_p_AxTotalColorUpgradeCondition", "AxTotalColorUpgradeCondition *")
      .Constructor<>("AxTotalColorUpgradeCondition::AxTotalColorUpgradeCondition()")
      .Attr<&Color::nId>("nId", "int")
      .Attr<&Color::nNextId>("nNextId", "int")
      .Attr<&Color::nColor>("nColor", "int")
      .Attr<&Color::nEquipLevel>("nEquipLevel", "int")
      .Attr<&Color::nColorCount>("nColorCount", "int")
      .Attr<&Color::nGroupId>("nGroupId", "int");
  using Gem = AxTotalGemUpgradeCondition;
  // This condition has no equipment level attribute, unlike the enhance, colour and quality ones;
  // script code shared between the kinds cannot count on finding it.
  m.Class<Gem>("AxTotalGemUpgradeCondition", "_p_AxTotalGemUpgradeCondition", "AxTotalGemUpgradeCondition *")
      .Constructor<>("AxTotalGemUpgradeCondition::AxTotalGemUpgradeCondition()")
      .Attr<&Gem::nId>("nId", "int")
      .Attr<&Gem::nNextId>("nNextId", "int")
      .Attr<&Gem::nGemColor>("nGemColor", "int")
      .Attr<&Gem::nGemLevel>("nGemLevel", "int")
      .Attr<&Gem::nGemCount>("nGemCount", "int")
      .Attr<&Gem::nGroupId>("nGroupId", "int");
  using Quality = AxTotalQualityUpgradeCondition;
  // With seven ints this is the largest of the four conditions, which is why its list has a
  // smaller limit than the other three.
  m.Class<Quality>("AxTotalQualityUpgradeCondition", "_p_AxTotalQualityUpgradeCondition",
                   "AxTotalQualityUpgradeCondition *")
      .Constructor<>("AxTotalQualityUpgradeCondition::AxTotalQualityUpgradeCondition()")
      .Attr<&Quality::nId>("nId", "int")
      .Attr<&Quality::nNextId>("nNextId", "int")
      .Attr<&Quality::nEquipLevel>("nEquipLevel", "int")
      .Attr<&Quality::nEquipColor>("nEquipColor", "int")
      .Attr<&Quality::nEquipQuality>("nEquipQuality", "int")
      .Attr<&Quality::nEquipCount>("nEquipCount", "int")
      .Attr<&Quality::nGroupId>("nGroupId", "int");
  // This is the one attribute record declared next to the four kinds of condition; there is no
  // separate one for colour, gem or quality.
  m.Class<AxTotalEnhanceAttr>("AxTotalEnhanceAttr", "_p_AxTotalEnhanceAttr", "AxTotalEnhanceAttr *")
      .Constructor<>("AxTotalEnhanceAttr::AxTotalEnhanceAttr()")
      .Attr<&AxTotalEnhanceAttr::nAttribute_type>("nAttribute_type", "int")
      .Attr<&AxTotalEnhanceAttr::nArg>("nArg", "int")
      .Attr<&AxTotalEnhanceAttr::nLevelArg>("nLevelArg", "int");
  // The text attribute makes this record's size depend on the build's std::string, unlike the
  // records above that expose only numbers and flags.
  m.Class<AxEquipOneAttr>("AxEquipOneAttr", "_p_AxEquipOneAttr", "AxEquipOneAttr *")
      .Constructor<>("AxEquipOneAttr::AxEquipOneAttr()")
      .Attr<&AxEquipOneAttr::strAttrDesc>("strAttrDesc", "std::string const &")
      .Attr<&AxEquipOneAttr::nAttrValue>("nAttrValue", "int");

  // max_size of the 32-bit build: 4294967295 divided by the element's bytes there.
  ScriptBindDeclareVector<AxSuitAttr, 357913941u>(
      m, {"EquipSetAttrVector", "_p_std__vectorT_AxSuitAttr_t", "std::vector< AxSuitAttr > *",
          "std::vector< AxSuitAttr >", "std::vector<(AxSuitAttr)>", "AxSuitAttr"});
  // Six ints make 24 bytes, and 4294967295 / 24 rounds down to 178956970. The first string is the
  // list's script name, without the Ax prefix that the three lists after it have; the other five
  // spell out the element type and have to agree with one another.
  ScriptBindDeclareVector<Enhance, 178956970u>(
      m, {"TotalEnhanceUpgradeConditionVector", "_p_std__vectorT_AxTotalEnhanceUpgradeCondition_t",
          "std::vector< AxTotalEnhanceUpgradeCondition > *", "std::vector< AxTotalEnhanceUpgradeCondition >",
          "std::vector<(AxTotalEnhanceUpgradeCondition)>", "AxTotalEnhanceUpgradeCondition"});
  // The limit is the same as for the enhance list because this record also has six ints. It
  // follows the record's size, not its kind.
  ScriptBindDeclareVector<Color, 178956970u>(
      m, {"AxTotalColorUpgradeConditionVector", "_p_std__vectorT_AxTotalColorUpgradeCondition_t",
          "std::vector< AxTotalColorUpgradeCondition > *", "std::vector< AxTotalColorUpgradeCondition >",
          "std::vector<(AxTotalColorUpgradeCondition)>", "AxTotalColorUpgradeCondition"});
  ScriptBindDeclareVector<Gem, 178956970u>(
      m, {"AxTotalGemUpgradeConditionVector", "_p_std__vectorT_AxTotalGemUpgradeCondition_t",
          "std::vector< AxTotalGemUpgradeCondition > *", "std::vector< AxTotalGemUpgradeCondition >",
          "std::vector<(AxTotalGemUpgradeCondition)>", "AxTotalGemUpgradeCondition"});
  // Seven ints make 28 bytes, and 4294967295 / 28 rounds down to 153391689.
  ScriptBindDeclareVector<Quality, 153391689u>(
      m, {"AxTotalQualityUpgradeConditionVector", "_p_std__vectorT_AxTotalQualityUpgradeCondition_t",
          "std::vector< AxTotalQualityUpgradeCondition > *", "std::vector< AxTotalQualityUpgradeCondition >",
          "std::vector<(AxTotalQualityUpgradeCondition)>", "AxTotalQualityUpgradeCondition"});
  // Three ints again, so this is the same 357913941 as for the suit attributes: 4294967295 / 12,
  // rounded down.
  ScriptBindDeclareVector<AxTotalEnhanceAttr, 357913941u>(
      m, {"AxTotalEnhanceAttrVector", "_p_std__vectorT_AxTotalEnhanceAttr_t", "std::vector< AxTotalEnhanceAttr > *",
          "std::vector< AxTotalEnhanceAttr >", "std::vector<(AxTotalEnhanceAttr)>", "AxTotalEnhanceAttr"});
  // 134217727 is 4294967295 / 32 rounded down: 4 bytes for the int and 28 for the text in the
  // 32-bit build. The size in the current build may differ, so the figure should not be replaced
  // by one based on sizeof.
  ScriptBindDeclareVector<AxEquipOneAttr, 134217727u>(
      m, {"AxEquipOneAttrVector", "_p_std__vectorT_AxEquipOneAttr_t", "std::vector< AxEquipOneAttr > *",
          "std::vector< AxEquipOneAttr >", "std::vector<(AxEquipOneAttr)>", "AxEquipOneAttr"});

  // The functions follow the classes and lists, through which scripts read what they return.
  m.Function<&GetSuitAttr>("GetSuitAttr(int)");
  m.Function<&GetEquipEnhanceLevelHoles>("GetEquipEnhanceLevelHoles(int)");
  // The four condition functions take no argument and so cannot be narrowed to one group or level;
  // a script has to pick out the entries it wants through the list.
  m.Function<&GetTotalEnhanceUpgradeConditions>("GetTotalEnhanceUpgradeConditions()");
  m.Function<&GetTotalColorUpgradeConditions>("GetTotalColorUpgradeConditions()");
  m.Function<&GetTotalGemUpgradeConditions>("GetTotalGemUpgradeConditions()");
  m.Function<&GetTotalQualityUpgradeConditions>("GetTotalQualityUpgradeConditions()");
  // The attribute functions take two ints, in contrast to the condition functions above. The four
  // signatures are identical, so a call to the wrong kind is not caught by its arguments.
  m.Function<&GetTotalEnhanceUpgradeAttr>("GetTotalEnhanceUpgradeAttr(int,int)");
  m.Function<&GetTotalColorUpgradeAttr>("GetTotalColorUpgradeAttr(int,int)");
  m.Function<&GetTotalGemUpgradeAttr>("GetTotalGemUpgradeAttr(int,int)");
  m.Function<&GetTotalQualityUpgradeAttr>("GetTotalQualityUpgradeAttr(int,int)");
  // This is the only function in this group that asks about one particular item, by client id; the
  // others take plain ints or nothing.
  m.Function<&GetEquipExtraAttributes>("GetEquipExtraAttributes(client_id_type)");
}

}  // namespace

void DeclareGameScriptItemBindings(ScriptBindModuleDecl& m) {
  // The records go in first so that their classes and lists stand ahead of the functions below.
  DeclareItemRecords(m);
  // This check and the next take a GeUInt32, not the client_id_type used by most single-item
  // functions, and their texts must keep that difference.
  m.Function<&AxCheckItem_LocalHdbz>("AxCheckItem_LocalHdbz(GeUInt32)");
  m.Function<&AxCheckItem_PositionHdbz>("AxCheckItem_PositionHdbz(GeUInt32)");
  // The script name is given separately because the native function has a different one. Scripts
  // know it only as AxCloneGoods.
  m.Function<&AxCloneGoodsForScripts>("AxCloneGoods", "AxCloneGoods(client_id_type)");
  m.Function<&AxCreateItem>("AxCreateItem(int,int)");
  m.Function<&AxDealHorseItem>("AxDealHorseItem(client_id_type)");
  m.Function<&AxHorseBreedPutStuff>("AxHorseBreedPutStuff(client_id_type,int,int)");
  m.Function<&AxUseBubbleByDeal>("AxUseBubbleByDeal(int,int)");
  // As with cloning, the native function behind AxDestroyItem is a variant with its own name, so
  // the short name in the text is not the C++ function that runs.
  m.Function<&AxDestroyItemForScripts>("AxDestroyItem", "AxDestroyItem(client_id_type)");
  m.Function<&AxFormatItemLinkString>("AxFormatItemLinkString(client_id_type,unsigned int)");
  m.Function<&AxGetChatItemCount>("AxGetChatItemCount(int)");
  m.Function<&AxGetChatItemCountByParam1>("AxGetChatItemCountByParam1(int,int)");
  m.Function<&AxGetEnchaseMaterialMoney>("AxGetEnchaseMaterialMoney(client_id_type)");
  // The three tip functions share one signature, with a TipsContainerType as the second argument,
  // and differ only in the part of the tip they are named for.
  m.Function<&AxGetEquipBaseAppendTips>("AxGetEquipBaseAppendTips(client_id_type,TipsContainerType)");
  m.Function<&AxGetEquipBaseAttrTips>("AxGetEquipBaseAttrTips(client_id_type,TipsContainerType)");
  m.Function<&AxGetEquipBaseSuitTips>("AxGetEquipBaseSuitTips(client_id_type,TipsContainerType)");
  // Count and Num functions by type id exist side by side for both equipment and items. Each is
  // bound to a native function of its own, so none of them may be treated as an alias of another.
  m.Function<&AxGetEquipCountByTypeId>("AxGetEquipCountByTypeId(int)");
  m.Function<&AxGetEquipElementAttribute>("AxGetEquipElementAttribute(client_id_type,int)");
  m.Function<&AxGetEquipElementAttributeNum>("AxGetEquipElementAttributeNum(client_id_type)");
  m.Function<&AxGetEquipEndure>("AxGetEquipEndure(client_id_type)");
  m.Function<&AxGetEquipEndureMax>("AxGetEquipEndureMax(client_id_type)");
  m.Function<&AxGetEquipGem>("AxGetEquipGem(client_id_type,int)");
  m.Function<&AxGetEquipGemExp>("AxGetEquipGemExp(client_id_type,int)");
  m.Function<&AxGetEquipGodId>("AxGetEquipGodId(client_id_type)");
  m.Function<&AxGetEquipGodLevel>("AxGetEquipGodLevel(client_id_type)");
  m.Function<&AxGetEquipGodTime>("AxGetEquipGodTime(client_id_type)");
  m.Function<&AxGetEquipGodType>("AxGetEquipGodType(client_id_type)");
  // The check and the request below take the same two client ids in the same form, so a script can
  // pass one pair to both. The check stands alone and sends nothing on the script's behalf.
  m.Function<&AxCheckEquipWithSoul>("AxCheckEquipWithSoul(client_id_type,client_id_type)");
  m.Function<&SubmitEquipGod>("SubmitEquipGod(client_id_type,client_id_type)");
  m.Function<&AxGetEquipIdByIndex>("AxGetEquipIdByIndex(int)");
  m.Function<&AxGetEquipMaxHole>("AxGetEquipMaxHole(client_id_type)");
  m.Function<&AxGetEquipNumByTypeId>("AxGetEquipNumByTypeId(int)");
  m.Function<&AxGetEquipSuitId>("AxGetEquipSuitId(client_id_type)");
  m.Function<&AxGetEquipSuitName>("AxGetEquipSuitName(client_id_type)");
  m.Function<&AxGetEquipValidHole>("AxGetEquipValidHole(client_id_type)");
  // These two are not about a single gem: one takes an int and the other nothing, while the gem
  // functions that follow take a client id.
  m.Function<&AxGetGemsAttrModifyValueByType>("AxGetGemsAttrModifyValueByType(int)");
  m.Function<&AxGetGemsAttrModifyValueSum>("AxGetGemsAttrModifyValueSum()");
  m.Function<&AxGetGemsAttrType>("AxGetGemsAttrType(client_id_type)");
  m.Function<&AxGetGemsAttrValue>("AxGetGemsAttrValue(client_id_type)");
  m.Function<&AxGetGemsGoodsCoverLevel>("AxGetGemsGoodsCoverLevel(client_id_type)");
  m.Function<&AxGetGemsGoodsCurExp>("AxGetGemsGoodsCurExp(client_id_type)");
  m.Function<&AxGetGemsGoodsLevel>("AxGetGemsGoodsLevel(client_id_type)");
  m.Function<&AxGetGemsGoodsLevelupExp>("AxGetGemsGoodsLevelupExp(client_id_type)");
  m.Function<&AxGetGemsGoodsMatGrp>("AxGetGemsGoodsMatGrp(client_id_type)");
  m.Function<&AxGetGemsGoodsTopLevelExp>("AxGetGemsGoodsTopLevelExp(client_id_type)");
  m.Function<&AxGetGoldGemPrice>("AxGetGoldGemPrice()");
  m.Function<&AxGetGoldGemTypeId>("AxGetGoldGemTypeId()");
  m.Function<&AxGetGoodsBagFirstEmptySlotId>("AxGetGoodsBagFirstEmptySlotId()");
  // The binding mode and the box id are asked for with an int, between neighbours that take a
  // client id.
  m.Function<&AxGetGoodsBindMode>("AxGetGoodsBindMode(int)");
  m.Function<&AxGetGoodsBoxId>("AxGetGoodsBoxId(int)");
  m.Function<&AxGetGoodsCount>("AxGetGoodsCount(client_id_type)");
  // Bound through UpToZero, so the script's text ends at the first zero byte. Each use of the
  // template with another function is a separate wrapper with its own kept string.
  m.Function<&UpToZero<&AxGetGoodsDesc>>("AxGetGoodsDesc", "AxGetGoodsDesc(client_id_type)");
  m.Function<&AxGetGoodsMaxHoldNum>("AxGetGoodsMaxHoldNum(client_id_type)");
  // The goods name takes an int, whereas AxGetItemName below takes a client id; the two are not
  // interchangeable although both answer a name.
  m.Function<&AxGetGoodsName>("AxGetGoodsName(int)");
  m.Function<&UpToZero<&AxGetGoodsRemark>>("AxGetGoodsRemark", "AxGetGoodsRemark(client_id_type)");
  m.Function<&AxGetHighLevelEquipQuality>("AxGetHighLevelEquipQuality(int,int,int)");
  m.Function<&UpToZero<&AxGetItemBgDesc>>("AxGetItemBgDesc", "AxGetItemBgDesc(client_id_type)");
  m.Function<&AxGetItemCountByTypeId>("AxGetItemCountByTypeId(int)");
  // Here the argument is the client id of an item, not a type id as in the count function just
  // above.
  m.Function<&AxGetItemCountInBag>("AxGetItemCountInBag(client_id_type)");
  m.Function<&AxGetItemEffectNifName>("AxGetItemEffectNifName(int)");
  m.Function<&UpToZero<&AxGetItemIcon>>("AxGetItemIcon", "AxGetItemIcon(client_id_type)");
  // The link string is bound directly and does not pass through UpToZero, unlike the icon before
  // it and the name after it.
  m.Function<&AxGetItemLinkString>("AxGetItemLinkString(client_id_type)");
  m.Function<&AxGetItemMaxAddNum>("AxGetItemMaxAddNum(client_id_type)");
  // The name and the primal name below go through two instances of UpToZero, so a script's call
  // for one leaves the text kept for the other intact.
  m.Function<&UpToZero<&AxGetItemName>>("AxGetItemName", "AxGetItemName(client_id_type)");
  m.Function<&AxGetItemNumByTypeId>("AxGetItemNumByTypeId(int)");
  m.Function<&UpToZero<&AxGetItemPrimalName>>("AxGetItemPrimalName", "AxGetItemPrimalName(client_id_type)");
  m.Function<&AxGetItemQualityStyle>("AxGetItemQualityStyle(client_id_type)");
  m.Function<&AxGetItemSellableCount>("AxGetItemSellableCount(client_id_type)");
  m.Function<&AxGetItemTimeLimit>("AxGetItemTimeLimit(client_id_type)");
  m.Function<&AxGetItemTips>("AxGetItemTips(client_id_type)");
  m.Function<&AxGetItemUseLevel>("AxGetItemUseLevel(client_id_type)");
  m.Function<&AxGetLimitConfigId>("AxGetLimitConfigId(client_id_type)");
  m.Function<&AxGetLowLevelEquipQuality>("AxGetLowLevelEquipQuality(int,int)");
  m.Function<&AxGetRoseItemNum>("AxGetRoseItemNum()");
  // The fix and reset functions come in pairs, a number and a type id, each taking one int. The
  // spelling differs within a pair, and scripts have to use it as declared.
  m.Function<&AxGetSetElementFixMateriaNum>("AxGetSetElementFixMateriaNum(int)");
  m.Function<&AxGetSetElementFixMaterialTypeId>("AxGetSetElementFixMaterialTypeId(int)");
  m.Function<&AxGetSetElementMoneyNum>("AxGetSetElementMoneyNum(int)");
  m.Function<&AxGetSetElementMoneyType>("AxGetSetElementMoneyType(int)");
  m.Function<&AxGetSetElementResetMateriaNum>("AxGetSetElementResetMateriaNum(int)");
  m.Function<&AxGetSetElementResetMaterialTypeId>("AxGetSetElementResetMaterialTypeId(int)");
  m.Function<&AxGetSpecialGoodsNum>("AxGetSpecialGoodsNum(int)");
  m.Function<&AxIsBodyEquip>("AxIsBodyEquip(client_id_type)");
  // Another check that takes a GeUInt32 among neighbours that take a client id.
  m.Function<&AxIsFamilyGatherGoods>("AxIsFamilyGatherGoods(GeUInt32)");
  m.Function<&AxIsGoodsData>("AxIsGoodsData(client_id_type)");
  m.Function<&AxIsItemBuyBind>("AxIsItemBuyBind(client_id_type)");
  m.Function<&AxIsItemPickBind>("AxIsItemPickBind(client_id_type)");
  m.Function<&AxIsItemUseBind>("AxIsItemUseBind(client_id_type)");
  m.Function<&AxIsMatsItem>("AxIsMatsItem(client_id_type)");
  m.Function<&AxIsShopItem>("AxIsShopItem(client_id_type)");
  m.Function<&AxQueryGemsGoodsLevelByExp>("AxQueryGemsGoodsLevelByExp(client_id_type,int)");
  m.Function<&AxResGetRoseTypeId>("AxResGetRoseTypeId()");
  m.Function<&AxRoleWithEquip>("AxRoleWithEquip(int)");
  m.Function<&AxRoleWithMount>("AxRoleWithMount(int)");
  m.Function<&AxRoleWithSKGM>("AxRoleWithSKGM(int)");
  // The target is an AxIdType, the 64-bit id, and not the client id that names an item elsewhere
  // in this list.
  m.Function<&AxRoseDonate>("AxRoseDonate(AxIdType,int)");
  // Bound through the void wrapper, so a script cannot tell from the call whether the request went
  // out.
  m.Function<&SendRoseTargetInfo>("AxSendRoseTargetInfoReq", "AxSendRoseTargetInfoReq(AxIdType)");
  // The setters from here to AxSetItemBind take the client id first and then the new values.
  // AxSetItemBind has no value argument, so it offers scripts no way to clear the binding.
  m.Function<&AxSetEquipGem>("AxSetEquipGem(client_id_type,int,int)");
  m.Function<&AxSetEquipGodId>("AxSetEquipGodId(client_id_type,int)");
  m.Function<&AxSetGemsGoodsCurExp>("AxSetGemsGoodsCurExp(client_id_type,int)");
  m.Function<&AxSetGoodsCount>("AxSetGoodsCount(client_id_type,int)");
  m.Function<&AxSetItemBind>("AxSetItemBind(client_id_type)");
  // AxStripEquip and AxStripOffEquip are bound to two different native functions with the same
  // signature; replacing one by the other would change which of them runs.
  m.Function<&AxStripEquip>("AxStripEquip(client_id_type)");
  m.Function<&AxStripOffEquip>("AxStripOffEquip(client_id_type)");
  m.Function<&AxStripSKGMGoods>("AxStripSKGMGoods(client_id_type)");
  m.Function<&AxUpdateGoodsPanelTab>("AxUpdateGoodsPanelTab()");
  m.Function<&AxWearEquip>("AxWearEquip(client_id_type)");
  m.Function<&AxWearSKGMGoods>("AxWearSKGMGoods(client_id_type)");
  // Lua names are case-sensitive, so the lower-case g is part of the name that scripts must write.
  m.Function<&AxgetGemAttrValueByLevel>("AxgetGemAttrValueByLevel(int,int,int)");
  m.Function<&GetAllBagGoods>("GetAllBagGoods()");
  m.Function<&GetAllBodyEquips>("GetAllBodyEquips()");
  // This turns a bag position into a client id, and GetItemBagPos below goes the other way.
  m.Function<&GetClientIdByBagPos>("GetClientIdByBagPos(int)");
  m.Function<&GetEquipBaseGS>("GetEquipBaseGS(client_id_type)");
  m.Function<&GetEquipEnhanceGS>("GetEquipEnhanceGS(client_id_type)");
  m.Function<&GetEquipGodGs>("GetEquipGodGs(client_id_type)");
  m.Function<&GetEquipmentEndureInfos>("GetEquipmentEndureInfos()");
  m.Function<&GetGoodsBagEmptySlots>("GetGoodsBagEmptySlots()");
  m.Function<&GetGoodsBagSize>("GetGoodsBagSize()");
  m.Function<&GetGoodsOpTypeFlag>("GetGoodsOpTypeFlag(GeUInt32)");
  m.Function<&GetItemAttributeLevel>("GetItemAttributeLevel(client_id_type)");
  m.Function<&GetItemAttributeNum>("GetItemAttributeNum(client_id_type)");
  m.Function<&GetItemBagPos>("GetItemBagPos(client_id_type)");
  m.Function<&GetItemCDLeftTime>("GetItemCDLeftTime(client_id_type)");
  m.Function<&GetItemCanBeUsed>("GetItemCanBeUsed(client_id_type)");
  m.Function<&GetItemCount>("GetItemCount(client_id_type)");
  // The last of the texts bound through UpToZero; it keeps its string apart from the others as
  // they do.
  m.Function<&UpToZero<&GetItemCreaterName>>("GetItemCreaterName", "GetItemCreaterName(client_id_type)");
  m.Function<&GetItemEnhanceLevel>("GetItemEnhanceLevel(client_id_type)");
  m.Function<&GetItemEquipDropLevel>("GetItemEquipDropLevel(client_id_type)");
  m.Function<&GetItemEquipPart>("GetItemEquipPart(client_id_type)");
  m.Function<&GetItemMapId>("GetItemMapId(client_id_type)");
  m.Function<&GetItemQuality>("GetItemQuality(client_id_type)");
  m.Function<&GetItemQualityColor>("GetItemQualityColor(client_id_type)");
  m.Function<&GetItemSalePrice>("GetItemSalePrice(client_id_type)");
  m.Function<&GetItemServerId>("GetItemServerId(client_id_type)");
  m.Function<&GetItemSortType>("GetItemSortType(client_id_type)");
  m.Function<&GetItemSuitlevel>("GetItemSuitlevel(client_id_type)");
  m.Function<&GetItemSuitquality>("GetItemSuitquality(client_id_type)");
  m.Function<&GetItemType>("GetItemType(client_id_type)");
  // This leads from one item's client id to the type id that the scans by type id expect.
  // FindItemIdByTypeId near the end goes from a type id to an item.
  m.Function<&GetItemTypeId>("GetItemTypeId(client_id_type)");
  m.Function<&GetItemUsetype>("GetItemUsetype(client_id_type)");
  m.Function<&GetItemVocation>("GetItemVocation(client_id_type)");
  m.Function<&GetMatBagGoods>("GetMatBagGoods()");
  m.Function<&GetMatsBagSize>("GetMatsBagSize()");
  // It takes a GeUInt32 like GetGoodsOpTypeFlag above. The end of the name is spelled differently
  // from that function's, and scripts have to follow it.
  m.Function<&GetPositionGoodsOpTypeFalg>("GetPositionGoodsOpTypeFalg(GeUInt32)");
  m.Function<&GetSuitMaxElements>("GetSuitMaxElements(int)");
  m.Function<&GetSuitName>("GetSuitName(int)");
  m.Function<&IsFightingHorse>("IsFightingHorse(client_id_type)");
  m.Function<&IsItemBind>("IsItemBind(client_id_type)");
  m.Function<&IsItemEquip>("IsItemEquip(client_id_type)");
  m.Function<&IsItemGem>("IsItemGem(client_id_type)");
  m.Function<&IsItemGoods>("IsItemGoods(client_id_type)");
  m.Function<&IsItemMyVocation>("IsItemMyVocation(client_id_type)");
  m.Function<&IsItemPotion>("IsItemPotion(client_id_type)");
  m.Function<&IsItemSKGMEquip>("IsItemSKGMEquip(client_id_type)");
  m.Function<&IsItemSKGMGem>("IsItemSKGMGem(client_id_type)");
  m.Function<&IsItemSKGMSkillGem>("IsItemSKGMSkillGem(client_id_type)");
  m.Function<&IsItemSuit>("IsItemSuit(client_id_type)");
  // The cast picks one overload of IsItemVocationValid, since the bare name would be ambiguous as
  // a template argument. The text has to match the overload chosen: the int first, then the client
  // id.
  m.Function<static_cast<bool (*)(int32_t, client_id_type)>(&IsItemVocationValid)>("IsItemVocationValid(int,client_id_type)");
  m.Function<&SetItemEnhanceLevel>("SetItemEnhanceLevel(client_id_type,int)");
  // The two forms reach the same native function, and the short one differs only in the filter it
  // fills in.
  m.Overloads("AxGetItemCount", {ScriptBindFn<&ItemCountFiltered>("AxGetItemCount(int,int)"),
                                 ScriptBindFn<&ItemCountOf>("AxGetItemCount(int)")});
  m.Overloads("AxCreateGoods", {ScriptBindFn<&CreateGoodsBound>("AxCreateGoods(int,bool)"),
                                ScriptBindFn<&CreateGoods>("AxCreateGoods(int)")});
  // The texts are paired with wrappers of matching length: three parameters for ExpExceedInclusive
  // and two for ExpExceed.
  m.Overloads("AxIsGemsGoodsExpExceed",
              {ScriptBindFn<&ExpExceedInclusive>("AxIsGemsGoodsExpExceed(client_id_type,int,bool)"),
               ScriptBindFn<&ExpExceed>("AxIsGemsGoodsExpExceed(client_id_type,int)")});
  // A type without a class: scripts get such a list from no constructor or function, only a native
  // caller makes one.
  m.PointerType<std::vector<tagEQUIPMENT_USEID>>("_p_std__vectorT_tagEQUIPMENT_USEID_t",
                                                 "std::vector< tagEQUIPMENT_USEID > *");
  // The list is taken by non-const reference and rewritten, so the caller finds the result in the
  // list it passed and not in a return value.
  m.Function<&FixEquipParts>("AxFixEquipPart", "AxFixEquipPart(std::vector< tagEQUIPMENT_USEID > &)");
  m.Function<&FindItemIdByTypeId>("FindItemIdByTypeId(int,bool)");
  m.Function<&GetDraggingGood>("GetDraggingGood()");
  // The handle is declared as int and converted to unsigned inside the wrapper. A negative number
  // keeps its bits: -1 becomes 4294967295.
  m.Function<&ContainerGoodOf>("GetContainerGoodId", "GetContainerGoodId(int)");
  // Both lists are const references, so the call cannot change the script's lists through them;
  // the remaining ints and the client id go by value.
  m.Function<&AxLickupGem>(
      "AxLickupGem(std::vector< client_id_type > const &,std::vector< int > const &,int,client_id_type,int)");
  m.Function<&SetNetReceiverCapacity>("SetNetReceiverCapacity(unsigned int)");
  m.Function<&AxGetStoreSize>("AxGetStoreSize(int)");
  // The store comes first as an int and the position second as an unsigned int, where
  // AxGetStoreSize takes the store alone.
  m.Function<&AxGetStoreItem>("AxGetStoreItem(int,unsigned int)");
}
