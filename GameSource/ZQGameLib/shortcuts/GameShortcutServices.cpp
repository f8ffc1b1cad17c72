/*
 * Answers the shortcut bar's questions about the local player and passes its actions on to the
 * game. Nearly every call looks up its manager, table or player data afresh and falls back to a
 * neutral answer when that is absent, so calls are possible before a stay in the world has begun
 * or after it has ended. Lookups by id return false and leave the caller's row alone when nothing
 * is found. The state kept here is the single shared instance and the auto spell id, whose changes
 * reach observers through the portrait data source.
 */
#include "GameSource/ZQGameLib/shortcuts/GameShortcutServices.h"

#include <cmath>
#include <windows.h>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLittleEndian.h"

namespace {

// Null while there is no main player id or no data is found for it, so each caller tests the
// result and picks its own fallback.
const GeBaseInfoData* MainBase() {
  const uint64_t id = GetMainPlayerId();
  return id ? FindBaseInfoData(id) : nullptr;
}

const GeInfoDataBase* MainBag() {
  const uint64_t id = GetMainPlayerId();
  return id ? FindContainerData(id) : nullptr;
}

// Lives as long as the process, not the stay in the world; 0 until SetAutoSpell first stores
// another id.
int32_t g_autoSpellId = 0;

}  // namespace

GameShortcutServices& GameShortcutServices::Instance() {
  static GameShortcutServices services;
  return services;
}

// The row is written only once the spell is found. Without a spell manager both costs read 0,
// which a caller can't tell from a spell that costs nothing.
bool GameShortcutServices::FindSpell(int32_t spellId, ShortcutSpellRow& row) const {
  const AxDataResSpellTable* table = FindStoredTable<AxDataResSpellTable>();
  const tagres_spell* spell = table ? table->FindRow(spellId) : nullptr;
  if (!spell) return false;
  row.group = spell->groupId;
  row.careerCode = spell->careerCode;
  row.icon = spell->icon.Get();
  const USpellManager* spells = GetCurrentSpellManager();
  row.hpCost = spells ? spells->GetHPCost(spellId) : 0;
  row.familyCost = spells ? spells->GetFamilyCost(spellId) : 0;
  return true;
}

// A table entry without its basic record counts as not found, because both the icon and the
// cool-down group are read from that record.
bool GameShortcutServices::FindGoods(int32_t goodsId, ShortcutGoodsRow& row) const {
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  const taggoods_info* entry = table ? table->FindRow(goodsId) : nullptr;
  if (!entry || !entry->basic) return false;
  row.icon = table->GetBasicText(*entry, kGoodsIconAt);  // held by the table
  row.group = GetLeI32(entry->basic, kGoodsCooldownGroupAt);
  row.shortcutAllowed = true;
  return true;
}

bool GameShortcutServices::FindLiveSkill(int32_t skillId, std::string& icon) const {
  const CraftSkillTable* table = FindStoredTable<CraftSkillTable>();
  const tagCRAFT_SKILL_RES* row = table ? table->FindSkill(skillId) : nullptr;
  if (!row) return false;
  icon = row->icon.Get();
  return true;
}
bool GameShortcutServices::HasItemManager() const { return GetItemManager() != nullptr; }
bool GameShortcutServices::HasSpellManager() const { return GetCurrentSpellManager() != nullptr; }
bool GameShortcutServices::HasDataSources() const { return ZQGmDSManager::GetInstance() != nullptr; }
bool GameShortcutServices::HasSpellTable() const {
  return GetDataStorage() && FindStoredTable<AxDataResSpellTable>() != nullptr;
}

bool GameShortcutServices::FindNewObtainFlag(int32_t spellId, int32_t& flag) const {
  const AxDataResSpellLearnTable* table = FindStoredTable<AxDataResSpellLearnTable>();
  const tagRES_SPELL_LEARN* row = table ? table->FindRow(spellId) : nullptr;
  if (!row) return false;
  flag = row->newObtain;
  return true;
}
bool GameShortcutServices::HasMainPlayer() const { return GetMainPlayer() != nullptr; }

// -1 rather than 0 marks missing player data, so that the result can't be mistaken for a career
// numbered 0.
int32_t GameShortcutServices::GetCareer() const {
  const GeBaseInfoData* base = MainBase();
  return base ? static_cast<int32_t>(base->GetCareer()) : -1;
}

int32_t GameShortcutServices::GetRoleLevel() const {
  const GeBaseInfoData* base = MainBase();
  return base ? base->GetLevel() : 0;
}

// Without a main player the answer is false and the cast services are not asked.
bool GameShortcutServices::IsActionBlocked() const {
  if (!GetMainPlayer()) return false;
  SpellCastServices& cast = GetSpellCastServices();
  return cast.IsStunned() || cast.IsSilenced();
}

bool GameShortcutServices::HasLearned(int32_t spellId) const {
  const AxSpellBookData* book = GetSpellBookData();
  return book && book->HasLearned(spellId);
}

bool GameShortcutServices::HasLiveSkillData() const {
  const uint64_t id = GetMainPlayerId();
  return id && FindLiveSpellData(id);
}

bool GameShortcutServices::HasLearnedLiveSkill(int32_t skillId) const {
  const uint64_t id = GetMainPlayerId();
  const AxLiveSpellData* live = id ? FindLiveSpellData(id) : nullptr;
  return live && live->HasLearned(skillId);
}

// Gathers costs, target and range in one pass. Missing player data counts as 0 mana and 0 hp, so a
// spell with a cost above 0 fails those checks, while a missing spell manager lets both pass.
ShortcutSpellState GameShortcutServices::GetSpellState(int32_t spellId) const {
  ShortcutSpellState state;
  const USpellManager* spells = GetCurrentSpellManager();
  const GeBaseInfoData* base = MainBase();
  const int64_t mana = base ? base->GetMp() : 0;
  const int64_t hp = base ? base->GetHp() : 0;
  state.manaOk = !spells || mana >= spells->GetMPCost(spellId);
  state.hpOk = !spells || hp >= spells->GetHPCost(spellId);
  ManPlayer* player = GetMainPlayer();
  const uint64_t target = player ? GetMainPlayerTargetId() : 0;
  state.hasTarget = target != 0;
  // A target id is fetched only when the player exists, so a unit found here also means that
  // player is not null. If the id has no unit, hasTarget stays true and rangeValue keeps its
  // initial value.
  if (const Unit* unit = target ? FindAnyUnitById(target) : nullptr) {
    const GePoint3& a = player->GetPosition();
    const GePoint3& b = unit->GetPosition();
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    // The distance must be strictly below the reach: an offset of (3, 4, 0) is 5 away, which gives
    // 0 for a reach of 6 but 1 for a reach of exactly 5. Without a spell manager the reach is 0,
    // so the result is 1 even at the same spot.
    const float reach = spells ? float(spells->GetSpellRangeMax(spellId)) * float(GetSpellCastServices().GetMinRangeGrace()) : 0.0f;
    state.rangeValue = std::sqrt(dx * dx + dy * dy + dz * dz) < reach ? 0 : 1;
  }
  // The cast controller keeps no casting state yet.
  state.castingSpell = 0;
  return state;
}

// The result starts as false and stays so unless the reader stores an answer from the script.
bool GameShortcutServices::CallCanUseSpell() {
  bool result = false;
  GeLuaCall("CanUseSpell").Invoke(GeLuaReadBool, &result);
  return result;
}

bool GameShortcutServices::IsInFamily() const {
  const uint64_t id = GetMainPlayerId();
  return id && FindFamilyData(id);
}

int32_t GameShortcutServices::GetFamilyContribution() const {
  return static_cast<int32_t>(GetSpellCastServices().GetFamilyContribution());
}

int32_t GameShortcutServices::GetComboState() const {
  const uint64_t id = GetMainPlayerId();
  const AxComboBattleData* combo = id ? FindComboBattleData(id) : nullptr;
  return combo ? combo->GetState() : 0;
}

int32_t GameShortcutServices::GetAutoSpellId() const { return g_autoSpellId; }

// 0 is also the answer when there is no bag, so a 0 alone does not tell that a bag exists.
uint32_t GameShortcutServices::GetBagChangeCounter() const {
  const GeInfoDataBase* bag = MainBag();
  return bag ? bag->GetChangeCount() : 0;
}

// Builds a fresh copy in ascending slot order, both end slots included. Empty slots and items that
// are not local goods are left out, so an index in the result is not a slot number; use the
// stack's slot field.
std::vector<ShortcutBagStack> GameShortcutServices::GetBagStacks() const {
  std::vector<ShortcutBagStack> stacks;
  const GeInfoDataBase* bag = MainBag();
  if (!bag) return stacks;
  for (int32_t slot = kFirstBagSlot; slot <= kLastBagSlot; ++slot) {
    const auto* goods = ZQItemCast<AxLocalGoods>(bag->GetItemAt(slot));
    if (!goods) continue;
    ShortcutBagStack stack;
    stack.slot = slot;
    stack.goodsId = goods->GetTableId();
    stack.count = goods->GetCount();
    // Not all local goods need be goods data; for the others the use counter is 0, and isGoodsData
    // tells that apart from a real count of 0.
    const auto* data = ZQItemCast<GeGoodsData>(goods);
    stack.isGoodsData = data != nullptr;
    stack.useCounter = data ? data->GetUseCount() : 0;
    stack.bound = (goods->GetMaskedFlags() & ZQItem::kFlagBound) != 0;
    stack.usable = goods->CanBeUsed();
    stack.blocked = false;
    stack.icon = goods->GetIcon();
    stacks.push_back(std::move(stack));
  }
  return stacks;
}

// The mark is cleared on the request itself, whether or not a spell manager was there to take it
// or the cast succeeds.
void GameShortcutServices::FireSpell(int32_t spellId) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->FireSpell(spellId);
  // A cast request ends the spell's new mark.
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->UpdateSpellState(spellId, false);
}

void GameShortcutServices::PreloadSpell(int32_t spellId) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->PreloadSpellEffects(spellId);
}

// Setting the same id again returns early, so observers are not told about a change that did not
// happen. The id is stored even without data sources; then nobody is notified.
void GameShortcutServices::SetAutoSpell(int32_t spellId) {
  if (g_autoSpellId == spellId) return;
  g_autoSpellId = spellId;
  // Only sets a bit; observers hear of it at the source's next delivery, and several changes
  // before that merge into one call. They must read the current id then, as the bit does not carry
  // it.
  if (ZQGmDSManager* sources = ZQGmDSManager::GetInstance()) sources->GetPlayerAppear().MarkDirty(ZQPlayerAppearData::kStateBit);
}

void GameShortcutServices::UseBagSlot(int32_t) { TraceGameCall("ZQUIPanelGoods::UseItemAt"); }

void GameShortcutServices::OpenLiveCraft(int32_t id) {
  TraceGameCall("ZQUILayer_Main::ShowPanel(5)");
  GeLuaCall("AxOpenLiveCraftUI").CallInt(id);
}

void GameShortcutServices::ShowNotice(const std::string& text, int32_t kind) { GetGameInterface().ShowScreenNotice(text.c_str(), kind); }

std::string GameShortcutServices::GetGameText(const char* key) const { return FormatStringTableText(key); }

// Blocks the calling thread until the box is closed; it has no owner window and takes the text in
// the ANSI code page.
void GameShortcutServices::ShowMessageBox(const std::string& text, const std::string& caption) {
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

std::string GameShortcutServices::GetGoodsTips(int32_t goodsId) const {
  AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance();
  return tips ? tips->GetTipsTextById(static_cast<uint32_t>(goodsId), AxItemTipsRegistry::kByGoodsTable, 0) : std::string();
}

// Reads the slot again instead of relying on the copied stack, so the text describes the item
// lying there now. An empty slot falls back to the table text for the stack's goods id.
std::string GameShortcutServices::GetStackTips(const ShortcutBagStack& stack, bool, int32_t, int32_t) const {
  const GeInfoDataBase* bag = MainBag();
  const ZQItem* item = bag ? bag->GetItemAt(stack.slot) : nullptr;
  AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance();
  return item && tips ? tips->GetTipsText(item, 0) : GetGoodsTips(stack.goodsId);
}

// Sources hold plain pointers, so an observer must be detached before it is destroyed. Entering
// the world drops every observer of the spell cool-down source, so attaching has to come after
// that; adding one twice has no effect.
void GameShortcutServices::ObserveSpellSources(IZQDataObserver* observer, bool attach) {
  ZQGmDSManager* sources = ZQGmDSManager::GetInstance();
  if (!sources) return;
  // One observer can serve both sources because their bits don't overlap: cool-downs report 8, a
  // value the portrait bits skip between 4 and 16.
  for (ZQDataSourceImpl* source : {static_cast<ZQDataSourceImpl*>(&sources->GetSpellCD()),
                                   static_cast<ZQDataSourceImpl*>(&sources->GetPlayerAppear())}) {
    if (attach)
      source->AddObserver(observer);
    else
      source->RemoveObserver(observer);
  }
}

// Any non-zero answer counts, whether from the own or the public list, but an entry found with 0
// seconds left is not running.
bool GameShortcutServices::IsSpellCooldownRunning(int32_t spellId) const {
  ZQGmDSManager* sources = ZQGmDSManager::GetInstance();
  if (!sources) return false;
  CooldownQuery query;
  query.id = spellId;
  return sources->GetSpellCD().QuerySpell(query) != 0 && query.remaining > 0.0f;
}

// Flag 2 asks for the own cool-down only; the public one shared by a career's spells, flag 1, is
// not started here.
void GameShortcutServices::StartSpellCooldownGroup(int32_t spellId) {
  if (ZQGmDSManager* sources = ZQGmDSManager::GetInstance()) sources->GetSpellCD().StartSpell(spellId, 2);
}

void GameShortcutServices::CarrySpellCooldown(int32_t fromSpellId, int32_t toSpellId) { CopySpellCooldown(fromSpellId, toSpellId); }
