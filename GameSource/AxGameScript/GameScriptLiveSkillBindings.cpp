// The live-skill and crafting functions of "GameScript": the player's levels and mastery, a live
// skill's row, the level caps, the product and next levels a skill level opens, the craft
// requests matched against the recipes, their costs, and the learn request. Every query answers
// 0, false, 99999 or an invalid record when its table or the player's data is missing.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCraft.h"
#include "GameSource/AxGameScript/export/AxExportLiveSkill.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/panels/ZQUIStoneCompose.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

#include <cstdint>
#include <vector>

// A live skill's row of table 192 as the scripts read it; invalid without a row.
struct AxBinLiveSkillRes {
  // The row is borrowed from the table and is not freed here. The null default makes a record
  // built by a script's plain constructor invalid until SetValue gives it a row.
  const tagCRAFT_SKILL_RES* row = nullptr;
  bool IsValid() const { return row != nullptr; }
};

// An actor level-up step of table 195, one of its three costs, and a family level-up step of
// table 194, as the scripts read them; each invalid without a row.
struct AxActorSkillLvUpCost {
  // Points into the costs array of an actor row when it comes from ActorCost, not at a copy, so it
  // is good for no longer than that row is.
  const CRAFT_SKILL_ACTOR_UPDATE_COST* cost = nullptr;
};
struct AxActorSkillLvUpRequir {
  // While this is null, ActorValid answers false, the field getters answer 0 and ActorCost hands
  // out a cost that is invalid too.
  const tagCRAFT_SKILL_ACTOR_UPDATE_CFG* row = nullptr;
};
struct AxFamilySkillLvUpRequir {
  // Family costs are plain numbers inside the row, read through FamilyCostAt, so this record needs
  // no separate cost type as the actor record does.
  const tagCRAFT_SKILL_FAMILY_UPDATE_CFG* row = nullptr;
};

namespace live_skill_bindings {

// Looks the main player's data up anew at every call and keeps nothing, so a change of player
// needs no reset here. The result can be null, and callers must test it.
const AxLiveSpellData* PlayerSkills() { return FindLiveSpellData(GetMainPlayerId()); }
// Returns a mutable table because QueryCraftUnLearnedRecipes calls through a non-const pointer;
// the other callers take it as const. It is null while the table is not stored, so test it before
// use.
CraftRecipeTable* Recipes() { return FindStoredTable<CraftRecipeTable>(); }

// The compose panel prepared for the recipe's skill, then shown.
void OpenLiveSkillCommonPanel(unsigned int recipeId) {
  ZQUIStoneCompose* panel = ZQUIManager::GetStoneComposePanel();
  // Without the panel the request is dropped, and the visibility call below is not made either.
  if (!panel) return;
  // The recipe goes in before the panel is shown, so that the panel does not appear with the
  // contents of an earlier recipe.
  panel->OpenLiveSkillCommonPanel(int32_t(recipeId));
  AxSetGamePanelVisible(ZQUIStoneCompose::kPanelId, GUPSS_SHOW);
}

// A compose answer the scripts routed to the compose panel.
void CallLiveSkillCommonRecv(int code) {
  // An answer that arrives while there is no panel is dropped; it is not kept for a panel created
  // later.
  if (ZQUIStoneCompose* panel = ZQUIManager::GetStoneComposePanel()) panel->CallLiveSkillCommonRecv(code);
}

// A 0 also stands for missing player data, so a script cannot tell that case from a level that is
// really 0.
int AxGetLiveSkillLevel(unsigned int type) {
  const AxLiveSpellData* data = PlayerSkills();
  return data ? data->GetLiveSkillLevel(int32_t(type)) : 0;
}
// Reads the same player data as AxGetLiveSkillLevel and has the same double meaning of 0. The two
// are separate lookups, so a script that needs both makes two calls.
int AxGetLiveSkillMastery(unsigned int type) {
  const AxLiveSpellData* data = PlayerSkills();
  return data ? data->GetLiveSkillMastery(int32_t(type)) : 0;
}

AxBinLiveSkillRes AxQueryLiveSkillBin(unsigned int skillId) {
  const CraftSkillTable* table = FindStoredTable<CraftSkillTable>();
  // The id is widened to 64 bits rather than cast to int32_t, so a large unsigned id such as
  // 3000000000 stays positive in the search. A null from the search passes straight into the
  // record and makes it invalid.
  return AxBinLiveSkillRes{table ? table->FindSkill(int64_t(skillId)) : nullptr};
}

// The skill's cap from the family rows; the cap instead when it is not 0 and the rows reach it.
int AxGetLiveSkillMaxLevel(unsigned int type, int cap) {
  const CraftSkillFamilyUpdateCfgTable* table = FindStoredTable<CraftSkillFamilyUpdateCfgTable>();
  // The missing table wins over the cap: the answer is 0 even when the caller passes a cap of 50.
  if (!table) return 0;
  const int32_t top = table->GetSkillMaxLevel(int32_t(type));
  // With rows that reach 60, a cap of 50 gives 50, a cap of 80 gives 60 because the rows stop
  // earlier, and a cap of 0 means no cap and gives 60.
  return cap != 0 && top >= cap ? cap : top;
}

// The table does the work; this adds the null test and the casts from the scripts' unsigned
// arguments to the table's signed ones. The player's own level is not read, so a script may ask
// about a level the player does not have.
int AxQueryPhyCreateProductLevel(unsigned int skill, unsigned int level) {
  const CraftRecipeTable* t = Recipes();
  return t ? t->QueryPhyCreateProductLevel(int32_t(skill), int32_t(level)) : 0;
}
// The counterpart of AxQueryPhyCreateProductLevel for the other kind of recipe, with the same
// arguments and the same 0 without a table.
int AxQueryEngCreateProductLevel(unsigned int skill, unsigned int level) {
  const CraftRecipeTable* t = Recipes();
  return t ? t->QueryEngCreateProductLevel(int32_t(skill), int32_t(level)) : 0;
}
// One function serves two script names, AxQueryPhyNextLevelNeedPoint and
// AxQueryEngNextLevelNeedPoint, so a change here alters both.
int AxQueryNextLevelNeedPoint(unsigned int skill, unsigned int level) {
  const CraftRecipeTable* t = Recipes();
  // The fallback differs from the 0 of the product level queries, because a 0 here could be read
  // as a level that needs no points.
  return t ? t->QueryNextLevelNeedPoint(int32_t(skill), int32_t(level)) : AXE_INVALID_SKILL_LEVEL;
}

// The request is taken by value, so the change to StuffNum below stays in this copy and the
// script's own request keeps its numbers.
AxCraftRecipeKey AxGetCraftPhyCost(AxCraftPhyReq q) {
  AxCraftRecipeKey key;
  const CraftRecipeTable* t = Recipes();
  int32_t level = 0, mastery = 0;
  // An empty stuff slot must count as no stuff before the recipe is matched: a request with
  // StuffId 0 and a leftover StuffNum of 5 is matched with 0.
  if (q.StuffId == 0) q.StuffNum = 0;
  // The order of the tests matters. The table is checked before it is used, and GetPlayerLiveSkill
  // must fill level and mastery before MatchPhyRecipe reads them. If one test fails, the later
  // ones do not run.
  if (t && GetPlayerLiveSkill(q.LiveSkillId, level, mastery) && t->MatchPhyRecipe(q, level, mastery))
    key.SetValue(t->FindRecipe(q.ServerRecipeId));
  // When a test above fails, SetValue is not called and the key goes back as it was constructed.
  return key;
}
// Works as AxGetCraftPhyCost does, on a copy of the request, but the slot that may be empty here
// is the element and not the stuff.
AxCraftRecipeKey AxGetCraftEngCost(AxCraftEngReq q) {
  AxCraftRecipeKey key;
  const CraftRecipeTable* t = Recipes();
  int32_t level = 0, mastery = 0;
  // An ElementId of 0 with an ElementNum of 3 is matched as 0 elements. StuffNum is passed on as
  // given, whatever StuffId holds.
  if (q.ElementId == 0) q.ElementNum = 0;
  // The recipe is found by the ServerRecipeId in the request, and just after the match has
  // accepted the request at the player's level and mastery.
  if (t && GetPlayerLiveSkill(q.LiveSkillId, level, mastery) && t->MatchEngRecipe(q, level, mastery))
    key.SetValue(t->FindRecipe(q.ServerRecipeId));
  return key;
}
// The first appraisal recipe of an item; invalid when none is.
AxCraftRecipeKey QueryEquipIdentify(unsigned int itemId) {
  AxCraftRecipeKey key;
  const CraftRecipeTable* t = Recipes();
  // The result of the search goes to SetValue without a test. The player's level and mastery play
  // no part here, unlike in the two cost queries.
  if (t) key.SetValue(t->FindAppraisalRecipe(int32_t(itemId)));
  return key;
}
bool IsCraftRecipeGoods(unsigned int itemId) {
  const CraftRecipeTable* t = Recipes();
  // A missing table gives false, so to a script it looks the same as an item that is not recipe
  // goods.
  return t && t->IsRecipeGoods(int32_t(itemId));
}
// Hands the request on as given. The zeroing of StuffNum in AxGetCraftPhyCost was done on that
// call's own copy and does not carry over to this request.
int SendPhy(AxCraftPhyReq q) { return AxSendCraftPhyReq(q); }
// Likewise passes the request unchanged, with ElementNum as the script set it, and returns the
// result of the send function to the script.
int SendEng(AxCraftEngReq q) { return AxSendCraftEngReq(q); }
void SendLearn(unsigned int skill, unsigned int requestType, unsigned int source, bool forget, AxIdType npc,
               unsigned int function) {
  // Scripts pass the npc as an AxIdType, while the request takes its plain value, hence ToValue.
  // Nothing is returned, so a script learns no outcome from this call.
  AxSendLearnLiveSkill(skill, requestType, source, forget, npc.ToValue(), function);
}

AxActorSkillLvUpRequir AxQueryActorSkillLvUpRequir(unsigned int type, unsigned int level, int position) {
  const CraftSkillActorUpdateCfgTable* t = FindStoredTable<CraftSkillActorUpdateCfgTable>();
  // The step is chosen by type, level and position together. A search without a match gives a null
  // row, which the script sees through IsValid.
  return AxActorSkillLvUpRequir{t ? t->FindRequirement(int32_t(type), int32_t(level), position) : nullptr};
}
// Family steps are found by type and level alone; there is no position as there is for actor
// steps.
AxFamilySkillLvUpRequir AxQueryFamilySkillLvUpRequir(unsigned int type, unsigned int level) {
  const CraftSkillFamilyUpdateCfgTable* t = FindStoredTable<CraftSkillFamilyUpdateCfgTable>();
  return AxFamilySkillLvUpRequir{t ? t->FindRequirement(int32_t(type), int32_t(level)) : nullptr};
}

// The recipe sets at the player's level and mastery of the skill; as constructed without them.
AxCraftRecipePhy QueryCraftPhy(unsigned int drawingId, unsigned int skill) {
  const CraftRecipeTable* t = Recipes();
  int32_t level = 0, mastery = 0;
  // Both tests come before the query, since it needs the level and mastery that GetPlayerLiveSkill
  // fills in. A script gets the empty set whether the table or the player's skill is missing.
  if (!t || !GetPlayerLiveSkill(skill, level, mastery)) return AxCraftRecipePhy{};
  return t->QueryCraftPhy(drawingId, int32_t(skill), level, mastery);
}
AxCraftRecipeEng QueryCraftEng(unsigned int band, unsigned int skill) {
  const CraftRecipeTable* t = Recipes();
  int32_t level = 0, mastery = 0;
  // Returning here also keeps the two Lua calls below from running when there is nothing to query.
  if (!t || !GetPlayerLiveSkill(skill, level, mastery)) return AxCraftRecipeEng{};
  // The meaning of a band lives in the scripts: two Lua functions turn it into the lowest and
  // highest product level. They must exist under these exact names, and both run again at every
  // query.
  const int32_t low = GeLuaCall("AxGetEngProductLevel_Low").CallInt_u(band);
  const int32_t high = GeLuaCall("AxGetEngProductLevel_Hi").CallInt_u(band);
  return t->QueryCraftEng(low, high, int32_t(skill), level, mastery);
}

// Calls AddRes once for each row in list order, so the group follows the order of the query. An
// empty list gives a group with no rows added.
AxCraftRecipeBriefGroup Briefs(const CraftRecipeTable::RecipeList& rows) {
  AxCraftRecipeBriefGroup group;
  // Room for the whole list is set aside first, so the group need not grow while the rows are
  // added.
  group.Reserve(rows.size());
  for (const tagCRAFT_RECIPE_RES* row : rows) group.AddRes(row);
  return group;
}
AxCraftRecipeBriefGroup QueryCraftUnLearnedRecipes(unsigned int skill, unsigned int level) {
  CraftRecipeTable* t = Recipes();
  // The list returned by the query lives until Briefs has returned, and the group comes back by
  // value, so nothing refers to the list afterwards.
  return t ? Briefs(t->QueryUnlearnedRecipes(int32_t(skill), int32_t(level))) : AxCraftRecipeBriefGroup{};
}
AxCraftRecipeBriefGroup QueryCraftLearnedRecipes(unsigned int skill, unsigned int lower, unsigned int upper) {
  const CraftRecipeTable* t = Recipes();
  // Takes a lower and an upper bound where the unlearned query takes a single level. Keep the
  // bounds in this order, as both are plain numbers and a swap would still compile.
  return t ? Briefs(t->QueryLearnedRecipes(int32_t(skill), int32_t(lower), int32_t(upper))) : AxCraftRecipeBriefGroup{};
}

// ---- level-up step getters (0 while invalid; the cost index is taken as unsigned)
template <int32_t tagCRAFT_SKILL_ACTOR_UPDATE_CFG::*F>
int ActorOf(const AxActorSkillLvUpRequir* r) {
  // The field is a template argument, so ActorOf<&AR::skillType> and ActorOf<&AR::currentLevel>
  // are two functions with one body. Both the record pointer and its row are tested, in that
  // order.
  return r && r->row ? r->row->*F : 0;
}
// Scripts need this test because a getter's 0 may be a real value or the sign of a missing row.
bool ActorValid(const AxActorSkillLvUpRequir* r) { return r && r->row; }
// The count is fixed and ignores the row, so a loop over an invalid record still runs three times
// and gets three invalid costs. It must agree with the index limit of 2 in ActorCost.
int ActorCostNum(const AxActorSkillLvUpRequir*) { return 3; }
// Also fixed at 3 without a look at the row; for an invalid record FamilyCostAt then answers 0 for
// indexes 0 to 2.
int FamilyCostNum(const AxFamilySkillLvUpRequir*) { return 3; }
AxActorSkillLvUpCost ActorCost(const AxActorSkillLvUpRequir* r, int index) {
  // The cast lets one comparison reject both ends: 2 passes, 3 fails, and -1 becomes 4294967295
  // and fails too. The result points into the row itself, so no cost is copied.
  return AxActorSkillLvUpCost{r && r->row && uint32_t(index) <= 2 ? &r->row->costs[index] : nullptr};
}
template <int32_t CRAFT_SKILL_ACTOR_UPDATE_COST::*F>
int CostOf(const AxActorSkillLvUpCost* c) {
  // The same pattern as ActorOf, applied to a cost. It gives 0 for a cost that ActorCost returned
  // for an index out of range.
  return c && c->cost ? c->cost->*F : 0;
}
bool CostValid(const AxActorSkillLvUpCost* c) { return c && c->cost; }
template <int32_t tagCRAFT_SKILL_FAMILY_UPDATE_CFG::*F>
int FamilyOf(const AxFamilySkillLvUpRequir* r) {
  return r && r->row ? r->row->*F : 0;
}
bool FamilyValid(const AxFamilySkillLvUpRequir* r) { return r && r->row; }
int FamilyCostAt(const AxFamilySkillLvUpRequir* r, int index) {
  // Has the same index check as ActorCost but returns the number itself. A bad index therefore
  // reads as a cost of 0, with no invalid record to show the difference.
  return r && r->row && uint32_t(index) <= 2 ? r->row->costs[index] : 0;
}

// ---- AxBinLiveSkillRes getters (0 or nil while invalid)
template <int32_t tagCRAFT_SKILL_RES::*F>
int IntOf(const AxBinLiveSkillRes* r) {
  return r && r->row ? r->row->*F : 0;
}
template <GeRbinText tagCRAFT_SKILL_RES::*F>
const char* TextOf(const AxBinLiveSkillRes* r) {
  // The parentheses are needed because a member call binds tighter than ->*. The null for a
  // missing row reaches scripts as nil, so they must check it before joining it to other text.
  return r && r->row ? (r->row->*F).Get() : nullptr;
}
// A free function rather than the member itself, so that a null record can be tested before
// IsValid is called on it.
bool BinValid(const AxBinLiveSkillRes* r) { return r && r->IsValid(); }

// ---- SetValue of the row references: the handle is held as given
void BinSet(AxBinLiveSkillRes* r, const tagCRAFT_SKILL_RES* row) {
  // Replaces the pointer and frees nothing. Setting a null row makes the record invalid again.
  if (r) r->row = row;
}
void ActorSet(AxActorSkillLvUpRequir* r, const tagCRAFT_SKILL_ACTOR_UPDATE_CFG* row) {
  if (r) r->row = row;
}
void CostSet(AxActorSkillLvUpCost* c, const CRAFT_SKILL_ACTOR_UPDATE_COST* cost) {
  // A cost can be set on its own, without an actor record, so it need not belong to a row the
  // script has looked up.
  if (c) c->cost = cost;
}
void FamilySet(AxFamilySkillLvUpRequir* r, const tagCRAFT_SKILL_FAMILY_UPDATE_CFG* row) {
  if (r) r->row = row;
}

}  // namespace live_skill_bindings

void DeclareGameScriptLiveSkillBindings(ScriptBindModuleDecl& m) {
  namespace ls = live_skill_bindings;
  using S = tagCRAFT_SKILL_RES;
  // The rows the references hold: handles without members.
  m.PointerType<tagCRAFT_SKILL_RES>("_p_tagCRAFT_SKILL_RES", "LPCRAFT_SKILL_RES|tagCRAFT_SKILL_RES *");
  // The bar separates two spellings of the same pointer type. The SetValue signatures further down
  // use the LP form.
  m.PointerType<tagCRAFT_SKILL_ACTOR_UPDATE_CFG>("_p_tagCRAFT_SKILL_ACTOR_UPDATE_CFG",
                                                 "LPCRAFT_SKILL_ACTOR_UPDATE_CFG|tagCRAFT_SKILL_ACTOR_UPDATE_CFG *");
  m.PointerType<CRAFT_SKILL_ACTOR_UPDATE_COST>("_p_CRAFT_SKILL_ACTOR_UPDATE_COST",
                                               "LPCRAFT_SKILL_ACTOR_UPDATE_COST|CRAFT_SKILL_ACTOR_UPDATE_COST *");
  m.PointerType<tagCRAFT_SKILL_FAMILY_UPDATE_CFG>("_p_tagCRAFT_SKILL_FAMILY_UPDATE_CFG",
                                                  "LPCRAFT_SKILL_FAMILY_UPDATE_CFG|tagCRAFT_SKILL_FAMILY_UPDATE_CFG *");
  using B = AxBinLiveSkillRes;
  // GetIsActorDefaultLearned and GetIsFamilyDefaultLearned go through IntOf and give scripts a
  // number, not a bool. In Lua 0 counts as true, so scripts must compare the result with 0.
  m.Class<B>("AxBinLiveSkillRes", "_p_AxBinLiveSkillRes", "AxBinLiveSkillRes *")
      .Constructor<>("AxBinLiveSkillRes()")
      .Method<&ls::BinSet>("SetValue", "SetValue(AxBinLiveSkillRes *,LPCRAFT_SKILL_RES)")
      .Method<&ls::BinValid>("IsValid", "IsValid(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::skillId>>("GetSkillId", "GetSkillId(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::name>>("GetSkillName", "GetSkillName(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::rootType>>("GetSkillRootType", "GetSkillRootType(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::icon>>("GetSkillIcon", "GetSkillIcon(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::desc>>("GetSkillDesc", "GetSkillDesc(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::researchDesc>>("GetSkillResearchDesc",
                                             "GetSkillResearchDesc(AxBinLiveSkillRes const *)")
      .Method<&ls::TextOf<&S::productDesc>>("GetProductDesc", "GetProductDesc(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::sort>>("GetSkillSort", "GetSkillSort(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::npcId>>("GetNpcId", "GetNpcId(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::actorDefaultLearned>>("GetIsActorDefaultLearned",
                                                   "GetIsActorDefaultLearned(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::actorDefaultLevel>>("GetActorDefaultLearnLvl",
                                                 "GetActorDefaultLearnLvl(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::familyDefaultLearned>>("GetIsFamilyDefaultLearned",
                                                    "GetIsFamilyDefaultLearned(AxBinLiveSkillRes const *)")
      .Method<&ls::IntOf<&S::familyDefaultLevel>>("GetFamilyDefaultLearnLvl",
                                                  "GetFamilyDefaultLearnLvl(AxBinLiveSkillRes const *)");
  using L = AxSingleLiveSkill;
  // The validity flag can be reached both as the field bValid and through SetValid and IsValid, so
  // renaming the field would break scripts that use it directly.
  m.Class<L>("AxSingleLiveSkill", "_p_AxSingleLiveSkill", "AxSingleLiveSkill *")
      .Constructor<>("AxSingleLiveSkill()")
      .Attr<&L::m_uiSkillType>("m_uiSkillType", "unsigned int")
      .Attr<&L::m_uiSkillLevel>("m_uiSkillLevel", "unsigned int")
      .Attr<&L::m_uiSkillMaxLevel>("m_uiSkillMaxLevel", "unsigned int")
      .Attr<&L::m_uiSkillExp>("m_uiSkillExp", "unsigned int")
      .Attr<&L::bValid>("bValid", "bool")
      .Method<&L::SetValid>("SetValid", "SetValid(AxSingleLiveSkill *)")
      .Method<&L::IsValid>("IsValid", "IsValid(AxSingleLiveSkill const *)")
      .Method<&L::GetSkillType>("GetSkillType", "GetSkillType(AxSingleLiveSkill const *)")
      .Method<&L::GetSkillLevel>("GetSkillLevel", "GetSkillLevel(AxSingleLiveSkill const *)")
      .Method<&L::GetSkillMaxLevel>("GetSkillMaxLevel", "GetSkillMaxLevel(AxSingleLiveSkill const *)")
      .Method<&L::GetSkillExp>("GetSkillExp", "GetSkillExp(AxSingleLiveSkill const *)");
  using AL = AxAllLiveSkill;
  // CalcActorMaxLevel and CalcFamilyMaxLevel are declared on a mutable list, unlike GetAt,
  // GetCount and IsExists, so a script should expect them to change the list.
  m.Class<AL>("AxAllLiveSkill", "_p_AxAllLiveSkill", "AxAllLiveSkill *")
      .Constructor<>("AxAllLiveSkill()")
      .Method<&AL::Add>("Add", "Add(AxAllLiveSkill *,AxSingleLiveSkill const &)")
      .Method<&AL::GetAt>("GetAt", "GetAt(AxAllLiveSkill const *,unsigned int)")
      .Method<&AL::GetCount>("GetCount", "GetCount(AxAllLiveSkill const *)")
      .Method<&AL::SetValid>("SetValid", "SetValid(AxAllLiveSkill *)")
      .Method<&AL::IsValid>("IsValid", "IsValid(AxAllLiveSkill const *)")
      .Method<&AL::IsExists>("IsExists", "IsExists(AxAllLiveSkill const *,unsigned int)")
      .Method<&AL::CalcActorMaxLevel>("CalcActorMaxLevel", "CalcActorMaxLevel(AxAllLiveSkill *,int,int)")
      .Method<&AL::CalcFamilyMaxLevel>("CalcFamilyMaxLevel", "CalcFamilyMaxLevel(AxAllLiveSkill *,int)");
  using RI = AxRoleLiveSkillInfo;
  // Two constructors share one script name, and the arguments decide between them: none at all, or
  // four unsigned numbers and a text.
  m.Class<RI>("AxRoleLiveSkillInfo", "_p_AxRoleLiveSkillInfo", "AxRoleLiveSkillInfo *")
      .Constructors({ScriptBindNew<RI>("AxRoleLiveSkillInfo()"),
                     ScriptBindNew<RI, unsigned int, unsigned int, unsigned int, unsigned int, const char*>(
                         "AxRoleLiveSkillInfo(unsigned int,unsigned int,unsigned int,unsigned int,char const *)")})
      .Method<&RI::get_name>("get_name", "get_name(AxRoleLiveSkillInfo const *)")
      .Method<&RI::get_level>("get_level", "get_level(AxRoleLiveSkillInfo const *)")
      .Method<&RI::get_max_level>("get_max_level", "get_max_level(AxRoleLiveSkillInfo const *)")
      .Method<&RI::get_mastery>("get_mastery", "get_mastery(AxRoleLiveSkillInfo const *)")
      .Method<&RI::get_skill_type_id>("get_skill_type_id",
                                      "get_skill_type_id(AxRoleLiveSkillInfo const *)")
      .Method<&RI::set_valid>("set_valid", "set_valid(AxRoleLiveSkillInfo *)")
      .Method<&RI::is_valid>("is_valid", "is_valid(AxRoleLiveSkillInfo const *)");
  using RL = AxRoleLiveSkillList;
  // Here get_at takes a signed index, while GetAt of AxAllLiveSkill takes an unsigned one, and the
  // method names are in lower case.
  m.Class<RL>("AxRoleLiveSkillList", "_p_AxRoleLiveSkillList", "AxRoleLiveSkillList *")
      .Constructor<>("AxRoleLiveSkillList()")
      .Attr<&RL::bValid>("bValid", "bool")
      .Method<&RL::get_size>("get_size", "get_size(AxRoleLiveSkillList const *)")
      .Method<&RL::get_at>("get_at", "get_at(AxRoleLiveSkillList const *,int)")
      .Method<&RL::set_valid>("set_valid", "set_valid(AxRoleLiveSkillList *)")
      .Method<&RL::is_valid>("is_valid", "is_valid(AxRoleLiveSkillList const *)")
      .Method<&RL::add>("add", "add(AxRoleLiveSkillList *,AxRoleLiveSkillInfo const &)");
  using P = AxCraftPhyReq;
  // A script fills these fields one by one, then passes the same request to AxGetCraftPhyCost and
  // AxSendCraftPhyReq. ServerRecipeId picks the recipe whose key the cost query returns.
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
  // Filled and used like AxCraftPhyReq. The cost query in this unit does not set Product_Low_Lv or
  // Product_Hi_Lv, so the values come from the script.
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
  DeclareGameScriptCraftRecords(m);
  DeclareGameScriptLiveSkillTreeBindings(m);
  using AR = tagCRAFT_SKILL_ACTOR_UPDATE_CFG;
  // To read the costs, a script calls GetCost with 0 to GetCostNum() - 1 and gets a separate
  // AxActorSkillLvUpCost for each index.
  m.Class<AxActorSkillLvUpRequir>("AxActorSkillLvUpRequir", "_p_AxActorSkillLvUpRequir", "AxActorSkillLvUpRequir *")
      .Constructor<>("AxActorSkillLvUpRequir()")
      .Method<&ls::ActorSet>("SetValue", "SetValue(AxActorSkillLvUpRequir *,LPCRAFT_SKILL_ACTOR_UPDATE_CFG)")
      .Method<&ls::ActorValid>("IsValid", "IsValid(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorCost>("GetCost", "GetCost(AxActorSkillLvUpRequir *,int)")
      .Method<&ls::ActorCostNum>("GetCostNum", "GetCostNum(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorOf<&AR::skillType>>("GetSkillType", "GetSkillType(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorOf<&AR::learnPosition>>("GetLearnPosition",
                                                "GetLearnPosition(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorOf<&AR::currentLevel>>("GetCurrentLevel",
                                               "GetCurrentLevel(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorOf<&AR::familySkillMinLevel>>(
          "GetFamilySkillMinLvl", "GetFamilySkillMinLvl(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorOf<&AR::liveSkillMinExp>>("GetLiveSkillMinExp",
                                                  "GetLiveSkillMinExp(AxActorSkillLvUpRequir const *)")
      .Method<&ls::ActorOf<&AR::actorMinLevel>>("GetActorMinLevel",
                                                "GetActorMinLevel(AxActorSkillLvUpRequir const *)");
  using AC = CRAFT_SKILL_ACTOR_UPDATE_COST;
  m.Class<AxActorSkillLvUpCost>("AxActorSkillLvUpCost", "_p_AxActorSkillLvUpCost", "AxActorSkillLvUpCost *")
      .Constructor<>("AxActorSkillLvUpCost()")
      .Method<&ls::CostSet>("SetValue", "SetValue(AxActorSkillLvUpCost *,LPCRAFT_SKILL_ACTOR_UPDATE_COST)")
      .Method<&ls::CostValid>("IsValid", "IsValid(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::moneyType>>("GetMoneyType", "GetMoneyType(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::moneyNumber>>("GetMoneyNum", "GetMoneyNum(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::actorExp>>("GetActorExp", "GetActorExp(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::actorContribution>>("GetActorCont",
                                                   "GetActorCont(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::neededItemType>>("GetNeedItemType",
                                                "GetNeedItemType(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::neededItemCount>>("GetNeedItemCount",
                                                 "GetNeedItemCount(AxActorSkillLvUpCost const *)")
      .Method<&ls::CostOf<&AC::neededFamilyMoney>>(
          "GetNeedFamilyMoneyCount", "GetNeedFamilyMoneyCount(AxActorSkillLvUpCost const *)");
  using FR = tagCRAFT_SKILL_FAMILY_UPDATE_CFG;
  // Some names differ from the actor record: GetCurrLevel against GetCurrentLevel, and GetCostAt,
  // which gives a number, against GetCost, which gives a record. Script code for one does not fit
  // the other.
  m.Class<AxFamilySkillLvUpRequir>("AxFamilySkillLvUpRequir", "_p_AxFamilySkillLvUpRequir", "AxFamilySkillLvUpRequir *")
      .Constructor<>("AxFamilySkillLvUpRequir()")
      .Method<&ls::FamilySet>("SetValue", "SetValue(AxFamilySkillLvUpRequir *,LPCRAFT_SKILL_FAMILY_UPDATE_CFG)")
      .Method<&ls::FamilyValid>("IsValid", "IsValid(AxFamilySkillLvUpRequir const *)")
      .Method<&ls::FamilyOf<&FR::skillType>>("GetSkillType", "GetSkillType(AxFamilySkillLvUpRequir const *)")
      .Method<&ls::FamilyOf<&FR::currentLevel>>("GetCurrLevel",
                                                "GetCurrLevel(AxFamilySkillLvUpRequir const *)")
      .Method<&ls::FamilyOf<&FR::familyMinLevel>>("GetFamilyMinLevel",
                                                  "GetFamilyMinLevel(AxFamilySkillLvUpRequir const *)")
      .Method<&ls::FamilyOf<&FR::familyMinExp>>("GetFamilyMinExp",
                                                "GetFamilyMinExp(AxFamilySkillLvUpRequir const *)")
      .Method<&ls::FamilyCostNum>("GetCostNum", "GetCostNum(AxFamilySkillLvUpRequir const *)")
      .Method<&ls::FamilyCostAt>("GetCostAt", "GetCostAt(AxFamilySkillLvUpRequir const *,int)");
  m.Function<&ls::AxQueryActorSkillLvUpRequir>("AxQueryActorSkillLvUpRequir(unsigned int,unsigned int,int)");
  m.Function<&ls::AxQueryFamilySkillLvUpRequir>("AxQueryFamilySkillLvUpRequir(unsigned int,unsigned int)");
  // The recipe lists, recipe sets and live-skill lists scripts read by value.
  m.Functions({
      ScriptBindFnAt(&ls::QueryCraftLearnedRecipes, "QueryCraftLearnedRecipes(unsigned int,unsigned int,unsigned int)"),
      ScriptBindFnAt(&ls::QueryCraftUnLearnedRecipes, "QueryCraftUnLearnedRecipes(unsigned int,unsigned int)"),
      ScriptBindFnAt(&ls::QueryCraftPhy, "QueryCraftPhy(unsigned int,unsigned int)"),
      ScriptBindFnAt(&ls::QueryCraftEng, "QueryCraftEng(unsigned int,unsigned int)"),
      ScriptBindFnAt(&AxQueryFamilyAllLiveSkill, "AxQueryFamilyAllLiveSkill(int)"),
      ScriptBindFnAt(&AxQueryActorAllLiveSkill, "AxQueryActorAllLiveSkill(int,int)"),
      ScriptBindFnAt(&AxQueryRoleLiveSkill, "AxQueryRoleLiveSkill(bool,int)"),
  });
  m.Function<&ls::AxGetLiveSkillLevel>("AxGetLiveSkillLevel(unsigned int)");
  m.Function<&ls::OpenLiveSkillCommonPanel>("OpenLiveSkillCommonPanel(unsigned int)");
  m.Function<&ls::CallLiveSkillCommonRecv>("CallLiveSkillCommonRecv(int)");
  m.Function<&ls::AxGetLiveSkillMastery>("AxGetLiveSkillMastery(unsigned int)");
  m.Function<&ls::AxQueryLiveSkillBin>("AxQueryLiveSkillBin(unsigned int)");
  m.Function<&ls::AxGetLiveSkillMaxLevel>("AxGetLiveSkillMaxLevel(unsigned int,int)");
  m.Function<&ls::AxQueryPhyCreateProductLevel>("AxQueryPhyCreateProductLevel(unsigned int,unsigned int)");
  m.Function<&ls::AxQueryEngCreateProductLevel>("AxQueryEngCreateProductLevel(unsigned int,unsigned int)");
  // This and the next entry bind the same function, so both names give equal answers for equal
  // arguments.
  m.Function<&ls::AxQueryNextLevelNeedPoint>("AxQueryPhyNextLevelNeedPoint", "AxQueryPhyNextLevelNeedPoint(unsigned int,unsigned int)");
  m.Function<&ls::AxQueryNextLevelNeedPoint>("AxQueryEngNextLevelNeedPoint", "AxQueryEngNextLevelNeedPoint(unsigned int,unsigned int)");
  m.Function<&ls::AxGetCraftPhyCost>("AxGetCraftPhyCost(AxCraftPhyReq)");
  m.Function<&ls::AxGetCraftEngCost>("AxGetCraftEngCost(AxCraftEngReq)");
  m.Function<&ls::QueryEquipIdentify>("QueryEquipIdentify(unsigned int)");
  m.Function<&ls::IsCraftRecipeGoods>("IsCraftRecipeGoods(unsigned int)");
  // The script name is given apart from the C++ one because the wrapper is called SendPhy. Under
  // the name AxSendCraftPhyReq its inner call would clash with the wrapper itself.
  m.Function<&ls::SendPhy>("AxSendCraftPhyReq", "AxSendCraftPhyReq(AxCraftPhyReq)");
  m.Function<&ls::SendEng>("AxSendCraftEngReq", "AxSendCraftEngReq(AxCraftEngReq)");
  m.Function<&ls::SendLearn>("AxSendLearnLiveSkill",
                             "AxSendLearnLiveSkill(unsigned int,unsigned int,unsigned int,bool,AxIdType,unsigned int)");
}
