// The soul-gem information functions of "GameScript": the record of the worn soul gem, the
// record of a soul-gem item's row, whether the worn one may still grow, and the practice requests.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSKGM.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxSKGMGoodsMgr.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Gives scripts the soul-gem system in three ways: questions about the worn gem, questions about
// an item named by its handle, and requests that commit an upgrade, a realize or a practice. The
// thin wrappers fetch the manager in charge through its Instance call and forward to it, keeping
// no state. The declaring function binds the record classes and the functions, then calls a second
// one for the goods, so a single call from outside registers both halves.
AxSKGMInfoPovider& SoulGemProvider() { return AxSKGMInfoPovider::Instance(); }

// A plain yes or no that scripts can ask before they read the worn gem's record.
bool AxHasSKGM() { return SoulGemProvider().HasSKGM(); }
bool AxIsCurrentSKGMCanGetExp() { return SoulGemProvider().CanGetExp(); }
// Returns by value, so a script holds a snapshot. After the gem has grown or a practice was made,
// it has to call again to see the new numbers.
AxSKGMInfo AxSKGMGetInfo() { return SoulGemProvider().GetInfo(); }
// Returns nothing: the practice fields are read through the info record, not from this call.
void AxSKGMQueryTodayPracticeInfo() { SoulGemProvider().QueryTodayPracticeInfo(); }
void AxSKGMCommitPractice() { SoulGemProvider().CommitPractice(); }

// The table record of the item's soul gem, its state and practice fields 0; all zero for a
// handle that names no soul-gem equipment.
AxSKGMInfo AxSKGMEquipGetSKGMInfo(uint32_t handle) {
  // This record is returned untouched when the lookup fails, so the zeros scripts see then come
  // from its default construction. A field added to the struct needs a zero start value to keep
  // that true.
  AxSKGMInfo info;
  ZQItemManager* items = GetItemManager();
  // A missing item manager and an unknown handle both end as a null item, so the single test below
  // covers the two cases.
  const ZQItem* item = items ? items->FindItem(handle) : nullptr;
  // The kind test must come before the static_cast, which checks nothing itself: for a potion's
  // handle, GetPro would otherwise read memory that is not laid out as soul-gem equipment. The
  // provider receives just the gem's table id, not the item, so nothing about this particular
  // item's growth can get into the record.
  if (item && item->IsKindOf(AxShikigamiEquip::ms_RTTI))
    SoulGemProvider().FillInfo(info, static_cast<const AxShikigamiEquip*>(item)->GetPro().sk_id);
  return info;
}

// The answer is an int and not a bool, and it is passed on unchanged, so scripts can tell more
// than two results apart.
int AxSKGMUpgradeEquipTest(uint32_t handle) { return AxSKGMUpgradeSupport::Instance().UpgradeTest(handle); }
uint32_t AxSKGMUpgradeGetAutosetEquip() { return AxSKGMUpgradeSupport::Instance().GetAutosetEquip(); }
// Scripts pass the goods' id as an int; the item manager's handle is its 32 bits.
AxLatentProfile LatentProfileBySKGMGoods(int id) { return AxGetLatentProfileBySKGMGoods(uint32_t(id)); }
// Gives no result to the script. The test function above is the one that returns an answer for a
// handle.
void AxCommitSKGMUpgrade(uint32_t handle) { AxSKGMUpgradeSupport::Instance().CommitUpgrade(handle); }
// The slot is not used.
void AxCommitSKGMRealize(uint32_t gem, uint32_t material, int) {
  // The gem comes first and the material second, both as item handles. Since they have the same
  // type, the compiler would not notice if they were swapped.
  AxSKGMRealizeSupport::Instance().CommitRealize(gem, material);
}
// Needs a name of its own: a wrapper called AxSKGMGetEquipedId inside this namespace would find
// itself first and recurse. Scripts still see the exported name, which the binding text supplies.
uint32_t AxSKGMGetEquipedIdOfScript() { return AxSKGMGetEquipedId(); }
// The scripts' list is taken by reference and left as it is.
bool AxSKGMGoodsBagInit(std::vector<uint32_t>& windows) { return AxSKGMGoodsMgr::Instance().BagInit(windows); }

}  // namespace

// Declared ahead because the function below calls it, while its body comes after that function.
void DeclareGameScriptSoulGemGoodsBindings(ScriptBindModuleDecl& m);

// Binds the gem record and its functions, then the equipment's records, and last the goods. In the
// signatures, client_id_type is the text used for item handles, which the wrappers here take as
// uint32_t.
void DeclareGameScriptSoulGemBindings(ScriptBindModuleDecl& m) {
  using I = AxSKGMInfo;
  // One record serves both the worn gem and an item's table row, so a script must know which call
  // filled it: from the item call, state and the practice fields are 0 whatever the item is.
  // spirit and iSpiritForLevelUp are 64-bit, the practice experience values are doubles, and the
  // texts are fixed char buffers inside the struct.
  m.Class<I>("AxSKGMInfo", "_p_AxSKGMInfo", "AxSKGMInfo *")
      .Constructor<>("AxSKGMInfo::AxSKGMInfo()")
      .Attr<&I::localTableId>("localTableId", "unsigned int")
      .Attr<&I::state>("state", "unsigned int")
      .Attr<&I::spirit>("spirit", "long long")
      .Attr<&I::soul>("soul", "unsigned int")
      .Attr<&I::szName>("szName", "char [C_RES_SHIKIGAMI_STRING_BUFF_SIZE]")
      .Attr<&I::szDesc>("szDesc", "char [C_RES_SHIKIGAMI_TEXT_BUFF_SIZE]")
      .Attr<&I::iLevel>("iLevel", "int")
      .Attr<&I::iSoul_capacity>("iSoul_capacity", "int")
      .Attr<&I::iSpiritForLevelUp>("iSpiritForLevelUp", "long long")
      .Attr<&I::iAffect_duration>("iAffect_duration", "int")
      .Attr<&I::fCooldownTime>("fCooldownTime", "float")
      .Attr<&I::iAppearance_id>("iAppearance_id", "int")
      .Attr<&I::szEotName>("szEotName", "char [C_RES_EOT_STRING_BUFF_SIZE]")
      .Attr<&I::eotInterval>("eotInterval", "float")
      .Attr<&I::targets>("targets", "int")
      .Attr<&I::eotLevel>("eotLevel", "int")
      .Attr<&I::nextEotSKGMLevel>("nextEotSKGMLevel", "int")
      .Attr<&I::minDamage>("minDamage", "int")
      .Attr<&I::maxDamage>("maxDamage", "int")
      .Attr<&I::cbeName>("cbeName", "char [C_RES_BUFF_RELAT_STRING_BUFF_SIZE]")
      .Attr<&I::cbeDesc>("cbeDesc", "char [C_RES_BUFF_RELAT_STRING_BUFF_SIZE]")
      .Attr<&I::cbeLevel>("cbeLevel", "int")
      .Attr<&I::nextCbeSKGMLevel>("nextCbeSKGMLevel", "int")
      .Attr<&I::practiceDailyMax>("practiceDailyMax", "int")
      .Attr<&I::practiceTodayTimes>("practiceTodayTimes", "int")
      .Attr<&I::practiceGotExp>("practiceGotExp", "double")
      .Attr<&I::practiceExpCost>("practiceExpCost", "double");
  m.Function<&AxHasSKGM>("AxHasSKGM()");
  m.Function<&AxIsCurrentSKGMCanGetExp>("AxIsCurrentSKGMCanGetExp()");
  // Takes no handle because it is about the worn gem; for an item in a bag, scripts use the
  // equipment variant with a handle.
  m.Function<&AxSKGMGetInfo>("AxSKGMGetInfo()");
  m.Function<&AxSKGMEquipGetSKGMInfo>("AxSKGMEquipGetSKGMInfo(client_id_type)");
  m.Function<&AxSKGMQueryTodayPracticeInfo>("AxSKGMQueryTodayPracticeInfo()");
  m.Function<&AxSKGMCommitPractice>("AxSKGMCommitPractice()");
  m.Function<&AxSKGMUpgradeEquipTest>("AxSKGMUpgradeEquipTest(client_id_type)");
  m.Function<&AxSKGMUpgradeGetAutosetEquip>("AxSKGMUpgradeGetAutosetEquip()");
  m.Function<&AxCommitSKGMUpgrade>("AxCommitSKGMUpgrade(client_id_type)");
  // The third argument stays in the signature so that script calls with three arguments still
  // match, although the wrapper ignores it.
  m.Function<&AxCommitSKGMRealize>("AxCommitSKGMRealize(client_id_type,client_id_type,int)");
  m.Function<&AxSKGMGetEquipedIdOfScript>("AxSKGMGetEquipedId()");
  // The parameter is a reference to a non-const vector, so a script has to pass a real vector
  // object.
  m.Function<&AxSKGMGoodsBagInit>("AxSKGMGoodsBagInit(std::vector< client_id_type > &)");
  // The soul-gem equipment's matrix, slots, attached goods and hints.
  m.Class<AxSKGMMatrixAttribInfo>("AxSKGMMatrixAttribInfo", "_p_AxSKGMMatrixAttribInfo", "AxSKGMMatrixAttribInfo *")
      .Constructor<>("AxSKGMMatrixAttribInfo::AxSKGMMatrixAttribInfo()")
      .Attr<&AxSKGMMatrixAttribInfo::iType>("iType", "int")
      .Attr<&AxSKGMMatrixAttribInfo::iValue>("iValue", "int");
  using SL = AxSKGMSkillSlotInfo;
  // color and realizeType are bytes with a range of 0 to 255, whereas the skill gem record further
  // down has fields of the same names as ints.
  m.Class<SL>("AxSKGMSkillSlotInfo", "_p_AxSKGMSkillSlotInfo", "AxSKGMSkillSlotInfo *")
      .Constructor<>("AxSKGMSkillSlotInfo::AxSKGMSkillSlotInfo()")
      .Attr<&SL::color>("color", "unsigned char")
      .Attr<&SL::realizeType>("realizeType", "unsigned char")
      .Attr<&SL::spellId>("spellId", "unsigned int");
  // The goods attached at one part, their bonuses, and the equipment's vocation.
  using GD = AxSKGMEquipAttachedGoodsData;
  // Holds numbers: a type, a latent and whether that latent is active. The Desc record further
  // down holds the texts a panel can show.
  m.Class<GD>("AxSKGMEquipAttachedGoodsData", "_p_AxSKGMEquipAttachedGoodsData", "AxSKGMEquipAttachedGoodsData *")
      .Constructor<>("AxSKGMEquipAttachedGoodsData()")
      .Attr<&GD::iType>("iType", "int")
      .Attr<&GD::iLatent>("iLatent", "int")
      .Attr<&GD::bLatentActivited>("bLatentActivited", "bool");
  using AG = AxSKGMEquipAttachedGoodsAttr;
  // The five attributes carry the same names as those of the goods profile, so script code can
  // treat the two alike field by field.
  m.Class<AG>("AxSKGMEquipAttachedGoodsAttr", "_p_AxSKGMEquipAttachedGoodsAttr", "AxSKGMEquipAttachedGoodsAttr *")
      .Constructor<>("AxSKGMEquipAttachedGoodsAttr()")
      .Attr<&AG::iStrength>("iStrength", "int")
      .Attr<&AG::iStamina>("iStamina", "int")
      .Attr<&AG::iNimbus>("iNimbus", "int")
      .Attr<&AG::iSpirit>("iSpirit", "int")
      .Attr<&AG::iLuck>("iLuck", "int");
  m.Function<&IsEquipVocationValid>("IsEquipVocationValid(int,int)");
  m.Function<&GetEquipVocationName>("GetEquipVocationName(int)");
  m.Function<&AxFireSkgmSpell>("AxFireSkgmSpell()");
  m.Function<&AxSKGMGetLevelByEquip>("AxSKGMGetLevelByEquip(client_id_type)");
  m.Function<&AxSetSKGMEquipType>("AxSetSKGMEquipType(client_id_type,int)");
  m.Function<&AxSKGMGetMatrixEndureByEquip>("AxSKGMGetMatrixEndureByEquip(client_id_type)");
  m.Function<&AxGetSKGMMatrixMaxEndure>("AxGetSKGMMatrixMaxEndure(client_id_type)");
  m.Function<&AxGetSKGMMatrixName>("AxGetSKGMMatrixName(client_id_type)");
  m.Function<&AxSKGMMatrixGetAttribCount>("AxSKGMMatrixGetAttribCount(client_id_type)");
  // Takes the equipment's handle and an index. The matching count function comes right before it,
  // and scripts should ask it first to know how far to go.
  m.Function<&AxSKGMMatrixGetAttribInfo>("AxSKGMMatrixGetAttribInfo(client_id_type,int)");
  m.Function<&AxSKGMOpenedSkillSlotGetCount>("AxSKGMOpenedSkillSlotGetCount(client_id_type)");
  // Works as a pair with the opened slot count: the count sets the bound and this call reads one
  // slot.
  m.Function<&AxSKGMSkillSlotGetInfo>("AxSKGMSkillSlotGetInfo(client_id_type,int)");
  m.Function<&AxGetSKGMAttachedGoodsAttr>("AxGetSKGMAttachedGoodsAttr(client_id_type)");
  // The list of handles is a const reference, so the call cannot change the script's list. The
  // first handle stands apart from the list and must not be mixed up with its entries.
  m.Function<&AxCommitSKGMMatrixEnhance>("AxCommitSKGMMatrixEnhance(client_id_type,std::vector< client_id_type > const &)");
  m.Function<&AxCommitSKGMMatrixClear>("AxCommitSKGMMatrixClear(client_id_type)");
  m.Function<&AxFireSKGMAttrChangeHint>("AxFireSKGMAttrChangeHint(client_id_type,client_id_type)");
  using SG = AxSKGMSkillGemInfo;
  // money is bound with the id type and not as an int like the other fields, so scripts have to
  // handle it as an AxIdType object.
  m.Class<SG>("AxSKGMSkillGemInfo", "_p_AxSKGMSkillGemInfo", "AxSKGMSkillGemInfo *")
      .Constructor<>("AxSKGMSkillGemInfo::AxSKGMSkillGemInfo()")
      .Attr<&SG::realizeType>("realizeType", "int")
      .Attr<&SG::spellId>("spellId", "int")
      .Attr<&SG::prob>("prob", "int")
      .Attr<&SG::money>("money", "AxIdType const &")
      .Attr<&SG::color>("color", "int")
      .Attr<&SG::skLevel>("skLevel", "int")
      .Attr<&SG::career>("career", "int");
  m.Function<&AxSKGMSkillGemGetInfo>("AxSKGMSkillGemGetInfo(client_id_type)");
  m.Function<&AxGetSKGMGoodsSlotOpenLevel>("AxGetSKGMGoodsSlotOpenLevel(client_id_type,int)");
  m.Function<&AxGetSKGMEquipSkillSlotOpenLevel>("AxGetSKGMEquipSkillSlotOpenLevel(client_id_type,int)");
  using AD = AxSKGMEquipAttachedGoodsDesc;
  // kName and kLatent are exposed as const string references; the numbers behind an attached goods
  // come from the Data record instead.
  m.Class<AD>("AxSKGMEquipAttachedGoodsDesc", "_p_AxSKGMEquipAttachedGoodsDesc", "AxSKGMEquipAttachedGoodsDesc *")
      .Constructor<>("AxSKGMEquipAttachedGoodsDesc()")
      .Attr<&AD::kName>("kName", "std::string const &")
      .Attr<&AD::iQuality>("iQuality", "int")
      .Attr<&AD::kLatent>("kLatent", "std::string const &")
      .Attr<&AD::bLatentActivited>("bLatentActivited", "bool");
  m.Function<&AxGetSKGMAttachedGoodsDesc>("AxGetSKGMAttachedGoodsDesc(client_id_type,int)");
  m.Function<&AxGetSkgmAttribDesc>("AxGetSkgmAttribDesc(client_id_type)");
  // Runs the goods half on the same module, so whoever calls the outer function needs no second
  // call.
  DeclareGameScriptSoulGemGoodsBindings(m);
}

// The soul-gem goods: profiles and ceilings, merge tier and cost, the goods bag, latents.
void DeclareGameScriptSoulGemGoodsBindings(ScriptBindModuleDecl& m) {
  using MC = AxSKGMGoodsMergeConfig;
  // Three plain ints with no methods. The query that goes with it takes a second int besides the
  // goods' handle.
  m.Class<MC>("AxSKGMGoodsMergeConfig", "_p_AxSKGMGoodsMergeConfig", "AxSKGMGoodsMergeConfig *")
      .Constructor<>("AxSKGMGoodsMergeConfig::AxSKGMGoodsMergeConfig()")
      .Attr<&MC::iAttrDelta>("iAttrDelta", "int")
      .Attr<&MC::iResultDelta>("iResultDelta", "int")
      .Attr<&MC::iUIArrowNum>("iUIArrowNum", "int");
  using CC = AxSKGMGoodsMergeCostConfig;
  // Keeps the kind of money apart from its amount, so a script has to read both before it shows or
  // compares a price.
  m.Class<CC>("AxSKGMGoodsMergeCostConfig", "_p_AxSKGMGoodsMergeCostConfig", "AxSKGMGoodsMergeCostConfig *")
      .Constructor<>("AxSKGMGoodsMergeCostConfig::AxSKGMGoodsMergeCostConfig()")
      .Attr<&CC::iMat>("iMat", "int")
      .Attr<&CC::iMoneyType>("iMoneyType", "int")
      .Attr<&CC::iMoneyAmount>("iMoneyAmount", "int");
  using GP = AxSKGMGoodsProfile;
  // szQualityLevel is a std::string in spite of its prefix, unlike the char buffers of the gem
  // record. The latent is held as an id, not as a nested record.
  m.Class<GP>("AxSKGMGoodsProfile", "_p_AxSKGMGoodsProfile", "AxSKGMGoodsProfile *")
      .Constructor<>("AxSKGMGoodsProfile::AxSKGMGoodsProfile()")
      .Attr<&GP::iPart>("iPart", "int")
      .Attr<&GP::iMinSKGMLevel>("iMinSKGMLevel", "int")
      .Attr<&GP::szQualityLevel>("szQualityLevel", "std::string const &")
      .Attr<&GP::iStrength>("iStrength", "int")
      .Attr<&GP::iStamina>("iStamina", "int")
      .Attr<&GP::iNimbus>("iNimbus", "int")
      .Attr<&GP::iSpirit>("iSpirit", "int")
      .Attr<&GP::iLuck>("iLuck", "int")
      .Attr<&GP::iLatentId>("iLatentId", "int");
  using LC = AxLatentAwakeCondition;
  // The form with two ints has no argument for bAchieved, which scripts read or set as an
  // attribute afterwards.
  m.Class<LC>("AxLatentAwakeCondition", "_p_AxLatentAwakeCondition", "AxLatentAwakeCondition *")
      .Constructors({ScriptBindNew<LC>("AxLatentAwakeCondition()"),
                     ScriptBindNew<LC, int, int>("AxLatentAwakeCondition(int,int)")})
      .Attr<&LC::iType>("iType", "int")
      .Attr<&LC::iValue>("iValue", "int")
      .Attr<&LC::bAchieved>("bAchieved", "bool");
  using LP = AxLatentProfile;
  // The conditions are not bound as an attribute. Scripts add them one at a time through
  // AddCondition and read them back with the count and an index.
  m.Class<LP>("AxLatentProfile", "_p_AxLatentProfile", "AxLatentProfile *")
      .Constructor<>("AxLatentProfile()")
      .Attr<&LP::iType>("iType", "int")
      .Attr<&LP::kName>("kName", "std::string const &")
      .Attr<&LP::kDesc>("kDesc", "std::string const &")
      .Attr<&LP::kIcon>("kIcon", "std::string const &")
      .Attr<&LP::iGroup>("iGroup", "int")
      .Attr<&LP::iLevel>("iLevel", "int")
      .Attr<&LP::bActivited>("bActivited", "bool")
      .Method<&LP::AddCondition>("AddCondition", "AddCondition(AxLatentProfile *,AxLatentAwakeCondition const &)")
      .Method<&LP::GetConditionAt>("GetConditionAt", "GetConditionAt(AxLatentProfile const *,int)")
      .Method<&LP::GetConditionCount>("GetConditionCount", "GetConditionCount(AxLatentProfile const *)");
  // Declares the pointer type alone, with no constructor, fields or methods. A script can hold
  // such a pointer and hand it on, but cannot look inside it through this declaration.
  m.PointerType<AxSKGMGoods>("_p_AxSKGMGoods", "AxSKGMGoods *");
  m.Function<&AxGetSKGMGoodsMergeAttrConfig>("AxGetSKGMGoodsMergeAttrConfig(client_id_type,int)");
  m.Function<&AxGetSKGMGoodsMergeCost>("AxGetSKGMGoodsMergeCost(client_id_type)");
  m.Function<&AxGetSKGMGoodsProfile>("AxGetSKGMGoodsProfile(client_id_type)");
  m.Function<&AxGetSKGMGoodsAttrCeilProfile>("AxGetSKGMGoodsAttrCeilProfile(client_id_type)");
  // The profile comes in by const reference, so the script's own object is not changed by the
  // call.
  m.Function<&AxSetSKGMGoodsProfile>("AxSetSKGMGoodsProfile(client_id_type,AxSKGMGoodsProfile const &)");
  m.Function<&AxIsSKGMGoods>("AxIsSKGMGoods(client_id_type)");
  m.Function<&GetSKGMGoods>("GetSKGMGoods(client_id_type)");
  // The second entry binds the wrapper under the exported name. Its int becomes the 32-bit handle
  // bit for bit, so -1294967296 from a script stands for handle 3000000000.
  m.Functions({
      ScriptBindFnAt(&AxGetLatentProfileByLatentType, "AxGetLatentProfileByLatentType(int)"),
      ScriptBindFnAt(&LatentProfileBySKGMGoods, "AxGetLatentProfileBySKGMGoods(int)"),
  });
}
