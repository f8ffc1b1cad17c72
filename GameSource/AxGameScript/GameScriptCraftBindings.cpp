// The recipe records of "GameScript": a recipe row and its key, product and material records,
// the script-built material groups, the recipe of an id and the appraisal and known-recipe
// requests.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCraft.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void KeySet(AxCraftRecipeKey* k, const tagCRAFT_RECIPE_RES* row) {
  if (k && row) k->SetValue(*row);
}
void ResSet(AxCraftRecipeRes* r, const tagCRAFT_RECIPE_RES* row) {
  if (r) r->SetValue(row);
}
void ProductSet(AxCraftRecipeProduct* p, const tagCRAFT_RECIPE_RES* row) {
  if (p) p->SetValue(row);
}
void GroupAdd(AxCraftStuffGroup* g, unsigned int typeId, unsigned int number, unsigned int stuffType,
              unsigned int itemClass) {
  if (g) g->Add(typeId, number, stuffType, itemClass);
}
int GroupCount(const AxCraftStuffGroup* g) { return g ? int(g->m_CraftStuffs.size()) : 0; }

}  // namespace

void DeclareGameScriptCraftRecords(ScriptBindModuleDecl& m) {
  m.PointerType<tagCRAFT_RECIPE_RES>("_p_tagCRAFT_RECIPE_RES", "LPCRAFT_RECIPE_RES|tagCRAFT_RECIPE_RES *");

  using MR = AxCraftMaterialRes;
  m.Class<MR>("AxCraftMaterialRes", "_p_AxCraftMaterialRes", "AxCraftMaterialRes *")
      .Constructor<>("AxCraftMaterialRes::AxCraftMaterialRes()")
      .Method<&MR::IsValid>("IsValid", "AxCraftMaterialRes::IsValid(AxCraftMaterialRes const *)")
      .Attr<&MR::iItem_type>("iItem_type", "int")
      .Attr<&MR::iItem_stuff_type>("iItem_stuff_type", "int")
      .Attr<&MR::iItem_id>("iItem_id", "int")
      .Attr<&MR::iItem_num>("iItem_num", "int")
      .Attr<&MR::iFailure_opt>("iFailure_opt", "int");
  using K = AxCraftRecipeKey;
  m.Class<K>("AxCraftRecipeKey", "_p_AxCraftRecipeKey", "AxCraftRecipeKey *")
      .Constructor<>("AxCraftRecipeKey::AxCraftRecipeKey()")
      .Method<&KeySet>("SetValue", "AxCraftRecipeKey::SetValue(AxCraftRecipeKey *,LPCRAFT_RECIPE_RES)")
      .Method<&K::IsValid>("IsValid", "AxCraftRecipeKey::IsValid(AxCraftRecipeKey const *)")
      .Method<&K::GetRecipeName>("GetRecipeName", "AxCraftRecipeKey::GetRecipeName(AxCraftRecipeKey const *)")
      .Method<&K::GetRecipeTips>("GetRecipeTips", "AxCraftRecipeKey::GetRecipeTips(AxCraftRecipeKey const *)")
      .Method<&K::GetFirstType>("GetFirstType", "AxCraftRecipeKey::GetFirstType(AxCraftRecipeKey const *)")
      .Method<&K::GetSecondType>("GetSecondType", "AxCraftRecipeKey::GetSecondType(AxCraftRecipeKey const *)")
      .Attr<&K::iRecipe_id>("iRecipe_id", "int")
      .Attr<&K::iSkill_id>("iSkill_id", "int")
      .Attr<&K::iSkill_min_level>("iSkill_min_level", "int")
      .Attr<&K::iSkill_min_exp>("iSkill_min_exp", "int")
      .Attr<&K::iSuccess_ratio>("iSuccess_ratio", "int")
      .Attr<&K::iSucc_inc_exp>("iSucc_inc_exp", "int")
      .Attr<&K::iReq_money_type>("iReq_money_type", "int")
      .Attr<&K::iReq_money_count>("iReq_money_count", "int")
      .Attr<&K::iReq_phy_count>("iReq_phy_count", "int")
      .Attr<&K::iReq_eng_count>("iReq_eng_count", "int")
      .Attr<&K::iSpell_id>("iSpell_id", "int");
  using PR = AxCraftRecipeProduct;
  m.Class<PR>("AxCraftRecipeProduct", "_p_AxCraftRecipeProduct", "AxCraftRecipeProduct *")
      .Constructor<>("AxCraftRecipeProduct::AxCraftRecipeProduct()")
      .Method<&ProductSet>("SetValue", "AxCraftRecipeProduct::SetValue(AxCraftRecipeProduct *,LPCRAFT_RECIPE_RES)")
      .Method<&PR::IsValid>("IsValid", "AxCraftRecipeProduct::IsValid(AxCraftRecipeProduct const *)")
      .Attr<&PR::iProductType>("iProductType", "int")
      .Attr<&PR::iProductTypeId>("iProductTypeId", "int")
      .Attr<&PR::iProductNum>("iProductNum", "int")
      .Attr<&PR::iExtraProductType>("iExtraProductType", "int")
      .Attr<&PR::iExtraProductTypeId>("iExtraProductTypeId", "int")
      .Attr<&PR::iExtraProductNum>("iExtraProductNum", "int");
  using RR = AxCraftRecipeRes;
  m.Class<RR>("AxCraftRecipeRes", "_p_AxCraftRecipeRes", "AxCraftRecipeRes *")
      .Constructor<>("AxCraftRecipeRes::AxCraftRecipeRes()")
      .Method<&ResSet>("SetValue", "AxCraftRecipeRes::SetValue(AxCraftRecipeRes *,LPCRAFT_RECIPE_RES)")
      .Method<&RR::IsValid>("IsValid", "AxCraftRecipeRes::IsValid(AxCraftRecipeRes const *)")
      .Method<&RR::GetKeyInfo>("GetKeyInfo", "AxCraftRecipeRes::GetKeyInfo(AxCraftRecipeRes const *)")
      .Method<&RR::GetProductInfo>("GetProductInfo", "AxCraftRecipeRes::GetProductInfo(AxCraftRecipeRes const *)")
      .Method<&RR::GetMaterialNum>("GetMaterialNum", "AxCraftRecipeRes::GetMaterialNum(AxCraftRecipeRes const *)")
      .Method<&RR::GetMaterialAt>("GetMaterialAt", "AxCraftRecipeRes::GetMaterialAt(AxCraftRecipeRes const *,unsigned int)")
      .Method<&RR::GetRow>("GetRow", "AxCraftRecipeRes::GetRow(AxCraftRecipeRes const *)");
  using SG = AxCraftStuffGroup;
  // The map's copy has no class: scripts hold it only to give it to another group.
  m.PointerType<decltype(SG::m_CraftStuffs)>("_p_AxId2CraftSingleStuff", "AxId2CraftSingleStuff *");
  m.Class<SG>("AxCraftStuffGroup", "_p_AxCraftStuffGroup", "AxCraftStuffGroup *")
      .Constructor<>("AxCraftStuffGroup::AxCraftStuffGroup()")
      .Attr<&SG::m_CraftStuffs>("m_CraftStuffs", "AxId2CraftSingleStuff const &")
      .Method<&GroupAdd>("Add", "AxCraftStuffGroup::Add(AxCraftStuffGroup *,unsigned int,unsigned int,unsigned int,unsigned int)")
      .Method<&GroupCount>("GetSize", "AxCraftStuffGroup::GetSize(AxCraftStuffGroup const *)");
  using IR = AxCraftEquipIdentifyReq;
  m.Class<IR>("AxCraftEquipIdentifyReq", "_p_AxCraftEquipIdentifyReq", "AxCraftEquipIdentifyReq *")
      .Constructor<>("AxCraftEquipIdentifyReq::AxCraftEquipIdentifyReq()")
      .Attr<&IR::ServerRecipeId>("ServerRecipeId", "unsigned int")
      .Attr<&IR::DrawingId>("DrawingId", "unsigned int")
      .Attr<&IR::DrawingNum>("DrawingNum", "unsigned int");
  m.Function<&QueryCraftRecipeInfo>("QueryCraftRecipeInfo(unsigned int)");
  m.Function<&AxSendEquipIdentify>("AxSendEquipIdentify(AxCraftEquipIdentifyReq)");
  m.Function<&AxSendCraftRecipeReq>("AxSendCraftRecipeReq(int)");
}
