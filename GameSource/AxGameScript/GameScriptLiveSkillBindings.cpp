// The live-skill and crafting functions of "GameScript": the player's levels and mastery, a live
// skill's row, the level caps, the product and next levels a skill level opens, the craft
// requests matched against the recipes, their costs, and the learn request. Every query answers
// 0, false, 99999 or an invalid record when its table or the player's data is missing.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// A live skill's row of table 192 as the scripts read it; invalid without a row.
struct AxBinLiveSkillRes {
  const tagCRAFT_SKILL_RES* row = nullptr;
  bool IsValid() const { return row != nullptr; }
};

// The recipe a craft request would use; invalid when none matches.
struct AxCraftRecipeKey {
  bool valid = false;
  int32_t iRecipe_id = 0, iSkill_id = 0, iSkill_min_level = 0, iSkill_min_exp = 0, iSuccess_ratio = 0,
          iSucc_inc_exp = 0, iReq_money_type = 0, iReq_money_count = 0, iReq_phy_count = 0, iReq_eng_count = 0,
          iSpell_id = 0;
  const tagCRAFT_RECIPE_RES* row = nullptr;
  void SetValue(const tagCRAFT_RECIPE_RES& r) {
    valid = true, row = &r;
    iRecipe_id = r.iRecipe_id, iSkill_id = r.iSkill_id, iSpell_id = r.iSpell_id;
    iSkill_min_level = r.iSkill_min_level, iSkill_min_exp = r.iSkill_min_exp, iSucc_inc_exp = r.iSucc_inc_exp;
    iSuccess_ratio = r.iSuccess_ratio, iReq_money_type = r.iReq_money_type, iReq_money_count = r.iReq_money_count;
    iReq_phy_count = r.iReq_phy_count, iReq_eng_count = r.iReq_eng_count;
  }
  bool IsValid() const { return valid; }
};

namespace live_skill_bindings {

const AxLiveSpellData* PlayerSkills() { return FindLiveSpellData(GetMainPlayerId()); }
CraftRecipeTable* Recipes() { return FindStoredTable<CraftRecipeTable>(); }

int AxGetLiveSkillLevel(unsigned int type) {
  const AxLiveSpellData* data = PlayerSkills();
  return data ? data->GetLiveSkillLevel(int32_t(type)) : 0;
}
int AxGetLiveSkillMastery(unsigned int type) {
  const AxLiveSpellData* data = PlayerSkills();
  return data ? data->GetLiveSkillMastery(int32_t(type)) : 0;
}

AxBinLiveSkillRes AxQueryLiveSkillBin(unsigned int skillId) {
  const CraftSkillTable* table = FindStoredTable<CraftSkillTable>();
  return AxBinLiveSkillRes{table ? table->FindSkill(int64_t(skillId)) : nullptr};
}

// The skill's cap from the family rows, lowered to cap when that is not 0 and smaller.
int AxGetLiveSkillMaxLevel(unsigned int type, unsigned int cap) {
  const CraftSkillFamilyUpdateCfgTable* table = FindStoredTable<CraftSkillFamilyUpdateCfgTable>();
  if (!table) return 0;
  const int32_t top = table->GetSkillMaxLevel(int32_t(type));
  return cap != 0 && int64_t(cap) < top ? int32_t(cap) : top;
}

int AxQueryPhyCreateProductLevel(unsigned int skill, unsigned int level) {
  const CraftRecipeTable* t = Recipes();
  return t ? t->QueryPhyCreateProductLevel(int32_t(skill), int32_t(level)) : 0;
}
int AxQueryEngCreateProductLevel(unsigned int skill, unsigned int level) {
  const CraftRecipeTable* t = Recipes();
  return t ? t->QueryEngCreateProductLevel(int32_t(skill), int32_t(level)) : 0;
}
int AxQueryNextLevelNeedPoint(unsigned int skill, unsigned int level) {
  const CraftRecipeTable* t = Recipes();
  return t ? t->QueryNextLevelNeedPoint(int32_t(skill), int32_t(level)) : AXE_INVALID_SKILL_LEVEL;
}

AxCraftRecipeKey AxGetCraftPhyCost(AxCraftPhyReq q) {
  AxCraftRecipeKey key;
  const CraftRecipeTable* t = Recipes();
  int32_t level = 0, mastery = 0;
  if (q.StuffId == 0) q.StuffNum = 0;
  if (t && GetPlayerLiveSkill(q.LiveSkillId, level, mastery) && t->MatchPhyRecipe(q, level, mastery))
    if (const tagCRAFT_RECIPE_RES* row = t->FindRecipe(q.ServerRecipeId)) key.SetValue(*row);
  return key;
}
AxCraftRecipeKey AxGetCraftEngCost(AxCraftEngReq q) {
  AxCraftRecipeKey key;
  const CraftRecipeTable* t = Recipes();
  int32_t level = 0, mastery = 0;
  if (q.ElementId == 0) q.ElementNum = 0;
  if (t && GetPlayerLiveSkill(q.LiveSkillId, level, mastery) && t->MatchEngRecipe(q, level, mastery))
    if (const tagCRAFT_RECIPE_RES* row = t->FindRecipe(q.ServerRecipeId)) key.SetValue(*row);
  return key;
}
// The first appraisal recipe of an item; invalid when none is.
AxCraftRecipeKey QueryEquipIdentify(unsigned int itemId) {
  AxCraftRecipeKey key;
  const CraftRecipeTable* t = Recipes();
  if (const tagCRAFT_RECIPE_RES* row = t ? t->FindAppraisalRecipe(int32_t(itemId)) : nullptr) key.SetValue(*row);
  return key;
}
bool IsCraftRecipeGoods(unsigned int itemId) {
  const CraftRecipeTable* t = Recipes();
  return t && t->IsRecipeGoods(int32_t(itemId));
}
int SendPhy(AxCraftPhyReq q) { return AxSendCraftPhyReq(q); }
int SendEng(AxCraftEngReq q) { return AxSendCraftEngReq(q); }
void SendLearn(unsigned int skill, unsigned int requestType, unsigned int source, bool forget, AxIdType npc,
               unsigned int function) {
  AxSendLearnLiveSkill(skill, requestType, source, forget, npc.ToValue(), function);
}

// ---- AxBinLiveSkillRes getters (0 or "" while invalid)
template <int32_t tagCRAFT_SKILL_RES::*F>
int IntOf(const AxBinLiveSkillRes* r) {
  return r && r->row ? r->row->*F : 0;
}
template <GeRbinText tagCRAFT_SKILL_RES::*F>
const char* TextOf(const AxBinLiveSkillRes* r) {
  return r && r->row ? (r->row->*F).Get() : "";
}
bool BinValid(const AxBinLiveSkillRes* r) { return r && r->IsValid(); }
bool KeyValid(const AxCraftRecipeKey* k) { return k && k->IsValid(); }
const char* KeyName(const AxCraftRecipeKey* k) { return k && k->row ? k->row->name.Get() : ""; }
const char* KeyTips(const AxCraftRecipeKey* k) { return k && k->row ? k->row->tips.Get() : ""; }

}  // namespace live_skill_bindings

void DeclareGameScriptLiveSkillBindings(ScriptBindModuleDecl& m) {
  namespace ls = live_skill_bindings;
  using S = tagCRAFT_SKILL_RES;
  using B = AxBinLiveSkillRes;
  m.Class<B>("AxBinLiveSkillRes", "_p_AxBinLiveSkillRes", "AxBinLiveSkillRes *")
      .Constructor<>("AxBinLiveSkillRes::AxBinLiveSkillRes()")
      .Method<&ls::BinValid>("IsValid", "AxBinLiveSkillRes::IsValid(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::skillId>>("GetSkillId", "AxBinLiveSkillRes::GetSkillId(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::name>>("GetSkillName", "AxBinLiveSkillRes::GetSkillName(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::rootType>>("GetSkillRootType", "AxBinLiveSkillRes::GetSkillRootType(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::icon>>("GetSkillIcon", "AxBinLiveSkillRes::GetSkillIcon(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::desc>>("GetSkillDesc", "AxBinLiveSkillRes::GetSkillDesc(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::researchDesc>>("GetSkillResearchDesc",
                                             "AxBinLiveSkillRes::GetSkillResearchDesc(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::productDesc>>("GetProductDesc", "AxBinLiveSkillRes::GetProductDesc(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::sort>>("GetSkillSort", "AxBinLiveSkillRes::GetSkillSort(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::npcId>>("GetNpcId", "AxBinLiveSkillRes::GetNpcId(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::actorDefaultLearned>>("GetIsActorDefaultLearned",
                                                   "AxBinLiveSkillRes::GetIsActorDefaultLearned(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::actorDefaultLevel>>("GetActorDefaultLearnLvl",
                                                 "AxBinLiveSkillRes::GetActorDefaultLearnLvl(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::familyDefaultLearned>>("GetIsFamilyDefaultLearned",
                                                    "AxBinLiveSkillRes::GetIsFamilyDefaultLearned(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::familyDefaultLevel>>("GetFamilyDefaultLearnLvl",
                                                  "AxBinLiveSkillRes::GetFamilyDefaultLearnLvl(AxBinLiveSkillRes const *)");
  using L = AxSingleLiveSkill;
  m.Class<L>("AxSingleLiveSkill", "_p_AxSingleLiveSkill", "AxSingleLiveSkill *")
      .Constructor<>("AxSingleLiveSkill::AxSingleLiveSkill()")
      .Attr<&L::m_uiSkillType>("m_uiSkillType", "unsigned int")
      .Attr<&L::m_uiSkillLevel>("m_uiSkillLevel", "unsigned int")
      .Attr<&L::m_uiSkillMaxLevel>("m_uiSkillMaxLevel", "unsigned int")
      .Attr<&L::m_uiSkillExp>("m_uiSkillExp", "unsigned int")
      .Attr<&L::bValid>("bValid", "bool");
  using P = AxCraftPhyReq;
  m.Class<P>("AxCraftPhyReq", "_p_AxCraftPhyReq", "AxCraftPhyReq *")
      .Constructor<>("AxCraftPhyReq::AxCraftPhyReq()")
      .Attr<&P::LiveSkillId>("LiveSkillId", "unsigned int")
      .Attr<&P::ServerRecipeId>("ServerRecipeId", "unsigned int")
      .Attr<&P::DrawingId>("DrawingId", "unsigned int")
      .Attr<&P::DrawingNum>("DrawingNum", "unsigned int")
      .Attr<&P::StuffId>("StuffId", "unsigned int")
      .Attr<&P::StuffNum>("StuffNum", "unsigned int")
      .Attr<&P::MetalId>("MetalId", "unsigned int")
      .Attr<&P::MetalNum>("MetalNum", "unsigned int")
      .Attr<&P::StoneId>("StoneId", "unsigned int")
      .Attr<&P::StoneNum>("StoneNum", "unsigned int");
  using E = AxCraftEngReq;
  m.Class<E>("AxCraftEngReq", "_p_AxCraftEngReq", "AxCraftEngReq *")
      .Constructor<>("AxCraftEngReq::AxCraftEngReq()")
      .Attr<&E::LiveSkillId>("LiveSkillId", "unsigned int")
      .Attr<&E::ServerRecipeId>("ServerRecipeId", "unsigned int")
      .Attr<&E::StuffId>("StuffId", "unsigned int")
      .Attr<&E::StuffNum>("StuffNum", "unsigned int")
      .Attr<&E::ElementId>("ElementId", "unsigned int")
      .Attr<&E::ElementNum>("ElementNum", "unsigned int")
      .Attr<&E::Product_Low_Lv>("Product_Low_Lv", "unsigned int")
      .Attr<&E::Product_Hi_Lv>("Product_Hi_Lv", "unsigned int");
  using K = AxCraftRecipeKey;
  m.Class<K>("AxCraftRecipeKey", "_p_AxCraftRecipeKey", "AxCraftRecipeKey *")
      .Constructor<>("AxCraftRecipeKey::AxCraftRecipeKey()")
      .Method<&ls::KeyValid>("IsValid", "AxCraftRecipeKey::IsValid(AxCraftRecipeKey const *)")
      .Method<&ls::KeyName>("GetRecipeName", "AxCraftRecipeKey::GetRecipeName(AxCraftRecipeKey const *)")
      .Method<&ls::KeyTips>("GetRecipeTips", "AxCraftRecipeKey::GetRecipeTips(AxCraftRecipeKey const *)")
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
  m.Function<&ls::AxGetLiveSkillLevel>("AxGetLiveSkillLevel(unsigned int)");
  m.Function<&ls::AxGetLiveSkillMastery>("AxGetLiveSkillMastery(unsigned int)");
  m.Function<&ls::AxQueryLiveSkillBin>("AxQueryLiveSkillBin(unsigned int)");
  m.Function<&ls::AxGetLiveSkillMaxLevel>("AxGetLiveSkillMaxLevel(unsigned int,unsigned int)");
  m.Function<&ls::AxQueryPhyCreateProductLevel>("AxQueryPhyCreateProductLevel(unsigned int,unsigned int)");
  m.Function<&ls::AxQueryEngCreateProductLevel>("AxQueryEngCreateProductLevel(unsigned int,unsigned int)");
  m.Function<&ls::AxQueryNextLevelNeedPoint>("AxQueryPhyNextLevelNeedPoint", "AxQueryPhyNextLevelNeedPoint(unsigned int,unsigned int)");
  m.Function<&ls::AxQueryNextLevelNeedPoint>("AxQueryEngNextLevelNeedPoint", "AxQueryEngNextLevelNeedPoint(unsigned int,unsigned int)");
  m.Function<&ls::AxGetCraftPhyCost>("AxGetCraftPhyCost(AxCraftPhyReq)");
  m.Function<&ls::AxGetCraftEngCost>("AxGetCraftEngCost(AxCraftEngReq)");
  m.Function<&ls::QueryEquipIdentify>("QueryEquipIdentify(unsigned int)");
  m.Function<&ls::IsCraftRecipeGoods>("IsCraftRecipeGoods(unsigned int)");
  m.Function<&ls::SendPhy>("AxSendCraftPhyReq", "AxSendCraftPhyReq(AxCraftPhyReq)");
  m.Function<&ls::SendEng>("AxSendCraftEngReq", "AxSendCraftEngReq(AxCraftEngReq)");
  m.Function<&ls::SendLearn>("AxSendLearnLiveSkill",
                             "AxSendLearnLiveSkill(unsigned int,unsigned int,unsigned int,bool,AxIdType,unsigned int)");
}
