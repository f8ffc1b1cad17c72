// The recipe records of "GameScript": a recipe row and its key, product and material records,
// the script-built material groups, the material lists of physical and energy crafting, the recipe
// briefs and their lists, the recipe of an id and the appraisal and known-recipe requests. Row
// handles from scripts are read only while they name a row of the recipe table held now.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCraft.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void KeySet(AxCraftRecipeKey* k, const tagCRAFT_RECIPE_RES* row) {
  if (k) k->SetValue(FindLiveCraftRecipeRow(row));
}
void ProductSet(AxCraftRecipeProduct* p, const tagCRAFT_RECIPE_RES* row) {
  if (p) p->SetValue(FindLiveCraftRecipeRow(row));
}
void ResSet(AxCraftRecipeRes* r, const tagCRAFT_RECIPE_RES* row) {
  if (r) r->SetValue(FindLiveCraftRecipeRow(row));
}
void MaterialSet(AxCraftMaterialRes* m, const CRAFT_MATERIAL_RES* entry) {
  if (m) m->SetValue(entry);
}
void GroupAddNumbers(AxCraftStuffGroup* g, unsigned int typeId, unsigned int number, unsigned int stuffType,
                     unsigned int itemClass) {
  if (g) g->Add(typeId, number, stuffType, itemClass);
}
void GroupAddEntry(AxCraftStuffGroup* g, const CRAFT_MATERIAL_RES& entry) {
  if (g) g->Add(entry);
}
ScriptBindOwned<AxCraftRecipeBrief> BriefOfRow(const tagCRAFT_RECIPE_RES* row) {
  return ScriptBindOwned<AxCraftRecipeBrief>{new AxCraftRecipeBrief(MakeCraftRecipeBrief(FindLiveCraftRecipeRow(row)))};
}
// A row of a table since replaced adds nothing.
void BriefGroupAddRes(AxCraftRecipeBriefGroup* g, const tagCRAFT_RECIPE_RES& row) {
  if (const tagCRAFT_RECIPE_RES* live = FindLiveCraftRecipeRow(&row)) g->AddRes(live);
}

}  // namespace

void DeclareGameScriptCraftRecords(ScriptBindModuleDecl& m) {
  m.PointerType<tagCRAFT_RECIPE_RES>("_p_tagCRAFT_RECIPE_RES", "LPCRAFT_RECIPE_RES|tagCRAFT_RECIPE_RES *");
  m.PointerType<CRAFT_MATERIAL_RES>("_p_CRAFT_MATERIAL_RES", "LPCRAFT_MATERIAL_RES|CRAFT_MATERIAL_RES *");

  using MR = AxCraftMaterialRes;
  m.Class<MR>("AxCraftMaterialRes", "_p_AxCraftMaterialRes", "AxCraftMaterialRes *")
      .Constructor<>("AxCraftMaterialRes()")
      .Method<&MaterialSet>("SetValue", "SetValue(AxCraftMaterialRes *,LPCRAFT_MATERIAL_RES)")
      .Method<&MR::IsValid>("IsValid", "IsValid(AxCraftMaterialRes const *)")
      .Method<&MR::GetStuffType>("GetStuffType", "GetStuffType(AxCraftMaterialRes const *)")
      .Attr<&MR::iItem_type>("iItem_type", "int")
      .Attr<&MR::iItem_stuff_type>("iItem_stuff_type", "int")
      .Attr<&MR::iItem_id>("iItem_id", "int")
      .Attr<&MR::iItem_num>("iItem_num", "int")
      .Attr<&MR::iFailure_opt>("iFailure_opt", "int");
  using K = AxCraftRecipeKey;
  m.Class<K>("AxCraftRecipeKey", "_p_AxCraftRecipeKey", "AxCraftRecipeKey *")
      .Constructor<>("AxCraftRecipeKey()")
      .Method<&KeySet>("SetValue", "SetValue(AxCraftRecipeKey *,LPCRAFT_RECIPE_RES &)")
      .Method<&K::IsValid>("IsValid", "IsValid(AxCraftRecipeKey const *)")
      .Method<&K::GetRecipeTips>("GetRecipeTips", "GetRecipeTips(AxCraftRecipeKey const *)")
      .Method<&K::GetRecipeName>("GetRecipeName", "GetRecipeName(AxCraftRecipeKey const *)")
      .Method<&K::GetFirstType>("GetFirstType", "GetFirstType(AxCraftRecipeKey const *)")
      .Method<&K::GetSecondType>("GetSecondType", "GetSecondType(AxCraftRecipeKey const *)")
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
      .Constructor<>("AxCraftRecipeProduct()")
      .Method<&ProductSet>("SetValue", "SetValue(AxCraftRecipeProduct *,LPCRAFT_RECIPE_RES &)")
      .Method<&PR::IsValid>("IsValid", "IsValid(AxCraftRecipeProduct const *)")
      .Attr<&PR::iProductType>("iProductType", "int")
      .Attr<&PR::iProductTypeId>("iProductTypeId", "int")
      .Attr<&PR::iProductNum>("iProductNum", "int")
      .Attr<&PR::iExtraProductType>("iExtraProductType", "int")
      .Attr<&PR::iExtraProductTypeId>("iExtraProductTypeId", "int")
      .Attr<&PR::iExtraProductNum>("iExtraProductNum", "int");
  using RR = AxCraftRecipeRes;
  m.Class<RR>("AxCraftRecipeRes", "_p_AxCraftRecipeRes", "AxCraftRecipeRes *")
      .Constructor<>("AxCraftRecipeRes()")
      .Method<&ResSet>("SetValue", "SetValue(AxCraftRecipeRes *,LPCRAFT_RECIPE_RES)")
      .Method<&RR::GetKeyInfo>("GetKeyInfo", "GetKeyInfo(AxCraftRecipeRes const *)")
      .Method<&RR::GetProductInfo>("GetProductInfo", "GetProductInfo(AxCraftRecipeRes const *)")
      .Method<&RR::GetMaterialNum>("GetMaterialNum", "GetMaterialNum(AxCraftRecipeRes const *)")
      .Method<&RR::GetMaterialAt>("GetMaterialAt", "GetMaterialAt(AxCraftRecipeRes const *,int)")
      .Method<&RR::IsValid>("IsValid", "IsValid(AxCraftRecipeRes const *)");
  using SS = AxCraftSingleStuff;
  m.Class<SS>("AxCraftSingleStuff", "_p_AxCraftSingleStuff", "AxCraftSingleStuff *")
      .Constructor<>("AxCraftSingleStuff()")
      .Attr<&SS::m_uiItemTypeId>("m_uiItemTypeId", "unsigned int")
      .Attr<&SS::m_uiItemNum>("m_uiItemNum", "unsigned int")
      .Attr<&SS::m_uiItemClass>("m_uiItemClass", "unsigned int")
      .Attr<&SS::m_uiItemStuffType>("m_uiItemStuffType", "unsigned int");
  using SG = AxCraftStuffGroup;
  // The map's copy has no class: scripts hold it only to give it to another group.
  m.PointerType<AxId2CraftSingleStuff>("_p_AxId2CraftSingleStuff", "AxId2CraftSingleStuff *");
  m.Class<SG>("AxCraftStuffGroup", "_p_AxCraftStuffGroup", "AxCraftStuffGroup *")
      .Constructor<>("AxCraftStuffGroup::AxCraftStuffGroup()")
      .Attr<&SG::m_CraftStuffs>("m_CraftStuffs", "AxId2CraftSingleStuff const &")
      .Overloads("Add",
                 {ScriptBindMember<&GroupAddNumbers>(
                      "Add(AxCraftStuffGroup *,unsigned int,unsigned int,unsigned int,unsigned int)"),
                  ScriptBindMember<&GroupAddEntry>("Add(AxCraftStuffGroup *,CRAFT_MATERIAL_RES const &)")});
  using RP = AxCraftRecipePhy;
  m.Class<RP>("AxCraftRecipePhy", "_p_AxCraftRecipePhy", "AxCraftRecipePhy *")
      .Constructor<>("AxCraftRecipePhy()")
      .Attr<&RP::m_CraftRecipeRes>("m_CraftRecipeRes", "AxCraftRecipeRes const &")
      .Method<&RP::GetElementSize>("GetElementSize", "GetElementSize(AxCraftRecipePhy const *)")
      .Method<&RP::GetStoneSize>("GetStoneSize", "GetStoneSize(AxCraftRecipePhy const *)")
      .Method<&RP::GetMetalSize>("GetMetalSize", "GetMetalSize(AxCraftRecipePhy const *)")
      .Method<&RP::GetElementAt>("GetElementAt", "GetElementAt(AxCraftRecipePhy const *,int)")
      .Method<&RP::GetStoneAt>("GetStoneAt", "GetStoneAt(AxCraftRecipePhy const *,int)")
      .Method<&RP::GetMetalAt>("GetMetalAt", "GetMetalAt(AxCraftRecipePhy const *,int)")
      .Method<&RP::AddMetal>("AddMetal", "AddMetal(AxCraftRecipePhy *,AxCraftStuffGroup const &)")
      .Method<&RP::AddElement>("AddElement", "AddElement(AxCraftRecipePhy *,AxCraftStuffGroup const &)")
      .Method<&RP::AddStone>("AddStone", "AddStone(AxCraftRecipePhy *,AxCraftStuffGroup const &)")
      .Method<&RP::IsValid>("IsValid", "IsValid(AxCraftRecipePhy const *)")
      .Method<&RP::GetErrorCode>("GetErrorCode", "GetErrorCode(AxCraftRecipePhy const *)")
      .Method<&RP::SetErrorCode>("SetErrorCode", "SetErrorCode(AxCraftRecipePhy *,AxCraftRecipePhyErrorCode)");
  using RE = AxCraftRecipeEng;
  m.Class<RE>("AxCraftRecipeEng", "_p_AxCraftRecipeEng", "AxCraftRecipeEng *")
      .Constructor<>("AxCraftRecipeEng()")
      .Attr<&RE::m_CraftRecipeRes>("m_CraftRecipeRes", "AxCraftRecipeRes const &")
      .Method<&RE::GetStuffSize>("GetStuffSize", "GetStuffSize(AxCraftRecipeEng const *)")
      .Method<&RE::GetElementSize>("GetElementSize", "GetElementSize(AxCraftRecipeEng const *)")
      .Method<&RE::AddStuff>("AddStuff", "AddStuff(AxCraftRecipeEng *,AxCraftStuffGroup const &)")
      .Method<&RE::AddElement>("AddElement", "AddElement(AxCraftRecipeEng *,AxCraftStuffGroup const &)")
      .Method<&RE::GetStuffAt>("GetStuffAt", "GetStuffAt(AxCraftRecipeEng const *,int)")
      .Method<&RE::GetElementAt>("GetElementAt", "GetElementAt(AxCraftRecipeEng const *,int)")
      .Method<&RE::IsValid>("IsValid", "IsValid(AxCraftRecipeEng const *)")
      .Method<&RE::SetValid>("SetValid", "SetValid(AxCraftRecipeEng *)");
  using RB = AxCraftRecipeBrief;
  m.Class<RB>("AxCraftRecipeBrief", "_p_AxCraftRecipeBrief", "AxCraftRecipeBrief *")
      .Constructors({ScriptBindNew<RB>("AxCraftRecipeBrief()"),
                     ScriptBindFn<&BriefOfRow>("AxCraftRecipeBrief(LPCRAFT_RECIPE_RES)")})
      .Method<&RB::GetRecipeId>("GetRecipeId", "GetRecipeId(AxCraftRecipeBrief const *)")
      .Method<&RB::GetRecipeMinLevel>("GetRecipeMinLevel", "GetRecipeMinLevel(AxCraftRecipeBrief const *)")
      .Method<&RB::GetRecipeName>("GetRecipeName", "GetRecipeName(AxCraftRecipeBrief const *)")
      .Method<&RB::GetProductIcon>("GetProductIcon", "GetProductIcon(AxCraftRecipeBrief const *)")
      .Method<&RB::GetProductColor>("GetProductColor", "GetProductColor(AxCraftRecipeBrief const *)")
      .Method<&RB::IsValid>("IsValid", "IsValid(AxCraftRecipeBrief const *)");
  using BG = AxCraftRecipeBriefGroup;
  m.Class<BG>("AxCraftRecipeBriefGroup", "_p_AxCraftRecipeBriefGroup", "AxCraftRecipeBriefGroup *")
      .Constructor<>("AxCraftRecipeBriefGroup::AxCraftRecipeBriefGroup()")
      .Method<&BG::GetSize>("GetSize", "GetSize(AxCraftRecipeBriefGroup const *)")
      .Method<&BG::GetAt>("GetAt", "GetAt(AxCraftRecipeBriefGroup const *,int)")
      .Method<&BriefGroupAddRes>("AddRes", "AddRes(AxCraftRecipeBriefGroup *,LPCRAFT_RECIPE_RES)")
      .Method<&BG::Push>("Push", "Push(AxCraftRecipeBriefGroup *,AxCraftRecipeBrief const &)");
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
