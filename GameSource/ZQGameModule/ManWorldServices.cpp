/*
 * Connects the characters, scars, camps, quests and other lower systems to the running game by
 * filling tables of callbacks and handing them over. InstallManWorldHooks is the way in: it fills
 * the characters' own table, runs the installers for camps, quest combat, scars, name plates and
 * the war world, then registers single callbacks for buffs, record changes, mounts, cinematics and
 * the turn clock. None of the lambdas captures anything; they find the player, unit, manager or
 * layer anew when called, so a changed world needs no new installation. RemoveManWorldHooks puts
 * empty tables and null callbacks back.
 */
#include "GameSource/ZQGameModule/ManWorldServices.h"

#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/EquipSetVisual.h"
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManParts.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "GameSource/ZQGameModule/QuestCombatHooks.h"
#include "GameSource/ZQGameModule/WarWorldHooks.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GePitchCaption.h"

namespace {

// Null while there is no main layer, so both moving and removing a sign must test the result.
GePitchCaption* StallSigns() {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? layer->GetPitchCaption() : nullptr;
}

// The sign stands at the character's projected ground point; hidden off the ground or off
// the screen.
void MoveStallSign(uint64_t id, const char* name, const GePoint3& at, bool ground, const float colour[4]) {
  GePitchCaption* signs = StallSigns();
  if (!signs) return;
  GePoint screen;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // The projection runs only for a grounded character with a scene present. When any part fails
  // the sign is still set, with shown false, so it stays registered but hidden; only
  // removeStallCaption takes it away.
  const bool shown = ground && scene && scene->ProjectToScreen(at, screen.x, screen.y);
  GeColor tint;
  tint.r = colour[0], tint.g = colour[1], tint.b = colour[2], tint.a = colour[3];
  signs->SetSign(id, name ? name : "", screen, shown, tint);
}

// Null both when the quest hook is unset and when the hook has no manager to give; callers treat
// the two alike.
ZQQuestTrigManager* QuestTriggers() {
  const QuestWorldHooks& quests = GetQuestWorldHooks();
  return quests.trigManager ? quests.trigManager() : nullptr;
}

// The main player's buffs after a change: the quest triggers take the whole list.
void ReportMainPlayerBuffs(uint64_t id) {
  // Zero is turned away first, because it would otherwise match a main player id that is itself
  // zero.
  if (id == 0 || id != GetMainPlayerId()) return;
  ZQQuestTrigManager* triggers = QuestTriggers();
  const GeBaseInfoData* base = FindBaseInfoData(id);
  if (!triggers || !base) return;
  std::vector<int32_t> ids;
  // Entries not marked valid are skipped: entries with ids 11, 12 and 13 whose second is invalid
  // give the list 11, 13. An empty list is still sent, which is how the triggers learn that the
  // last buff has gone.
  for (size_t i = 0; i < base->GetBuffCount(); ++i)
    if (base->GetBuffEntry(i).valid) ids.push_back(base->GetBuffEntry(i).buffId);
  // Holds a reference through the call, so the manager outlives it even if handling the list drops
  // the other references.
  NiPointer<ZQQuestTrigManager> held(triggers);
  triggers->OnBuffList(ids);
}

// Listener for record changes of any character; only the main player's level rise and family
// change go on, other kinds fall through. The notice carries no level, so the new one is read at
// that moment.
void OnMainRecordChange(uint64_t id, int32_t change) {
  if (id == 0 || id != GetMainPlayerId()) return;
  ZQQuestTrigManager* triggers = QuestTriggers();
  if (!triggers) return;
  NiPointer<ZQQuestTrigManager> held(triggers);
  if (change == GeBaseInfoData::kLevelRose) triggers->OnLevelUp(GetMainPlayerLevelForQuests());
  else if (change == GeBaseInfoData::kFamilyChanged) triggers->OnFamilyChanged();
}

// A unit that is gone or has no title is passed over, which lets the loop over all characters hand
// in ids without checking them.
void RefreshPlate(uint64_t id) {
  const Unit* unit = FindUnitById(id);
  if (AxUnitTitle* title = unit ? unit->GetTitle() : nullptr) title->Refresh();
}

// Every character's plate: a prestige change may turn their camp relation.
void RefreshAllPlates() {
  const MainWorldState* world = MainWorldState::Instance();
  if (!world) return;
  // Managers may be missing one by one; the others are still walked.
  for (const ManMng* men : {world->GetPlayerManager(), world->GetNpcManager(), world->GetClientManManager()})
    if (men)
      for (uint64_t id : men->GetIdList()) RefreshPlate(id);
}

void CampBattleHint(int32_t kind, const char* camp, int32_t value, const char* text) {
  AxBattleHint hint;
  // The kind decides which argument counts: 15 and 16 pass the value and ignore the text, while
  // any other kind passes the text as a rank and ignores the value.
  if (kind == 15) hint.SetReputationSwitch(camp, value);
  else if (kind == 16) hint.SetReputationChange(camp, value);
  else hint.SetReputationRank(camp, text);
  AddBattleHint(hint);
}

// The static cast is valid only because IsMan is tested first; other units come back as null, like
// unknown ids.
Man* FindScarMan(uint64_t id) {
  Unit* unit = FindUnitById(id);
  return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr;
}

}  // namespace

// Starts from a fresh table, so an entry not assigned here ends up at its default. The setters
// quietly do nothing for a missing character; hasCharacter is the entry that tells the caller
// whether one is there.
void InstallScarWorldHooks() {
  ScarWorldHooks scars;
  scars.hasCharacter = [](uint64_t id) { return FindScarMan(id) != nullptr; };
  scars.lineStyle = [](ScarLineStyle& out) {
    // When the style is missing, false is returned and the caller's output is left untouched.
    const ZQFontStyle* style = ZQUIManager::GetFontStyle(13);
    if (!style) return false;
    out.font = style->font, out.colour = style->color, out.effect = style->effect, out.effectColour = style->effectColor;
    return true;
  };
  scars.setLineStyle = [](uint64_t id, int32_t line, const ScarLineStyle& style) {
    if (Man* man = FindScarMan(id))
      man->SetPlateLineStyle(line, style.font.c_str(), style.colour, style.effect, style.effectColour);
  };
  scars.setLineText = [](uint64_t id, int32_t line, const char* text) {
    if (Man* man = FindScarMan(id)) man->SetPlateLineText(line, text);
  };
  scars.setLineOffset = [](uint64_t id, int32_t line, float x, float y) {
    if (Man* man = FindScarMan(id)) man->SetPlateLineOffset(line, x, y);
  };
  scars.setIconImage = [](uint64_t id, int32_t slot, const char* image) {
    if (Man* man = FindScarMan(id)) man->SetPlateIcon(slot, image);
  };
  scars.setIconOffset = [](uint64_t id, int32_t slot, float x, float y) {
    if (Man* man = FindScarMan(id)) man->SetPlateIconOffset(slot, x, y);
  };
  scars.setScarShown = [](uint64_t id, bool shown) {
    if (Man* man = FindScarMan(id)) man->SetScarShown(shown);
  };
  SetScarWorldHooks(scars);
}

void InstallCampWorldHooks() {
  CampWorldHooks camps;
  camps.refreshViews = &RefreshAllPlates;
  camps.refreshPlate = &RefreshPlate;
  // Announcements are allowed only while a current skill test exists.
  camps.canAnnounce = [] { return GetCurrentSkillTest() != nullptr; };
  camps.battleHint = &CampBattleHint;
  camps.playMainEffect = [](const char* file) {
    ManPlayer* player = GetMainPlayer();
    // A missing player and a cinematic that fails to start both count as not played. The caller is
    // not told; only the log line differs.
    const bool played = player && player->PlayCinematic(file, 0);
    WriteLog("CampSystem", 100, (std::string(played ? "plays " : "cannot play ") + file).c_str());
  };
  camps.playSound = [](int32_t id) {
    WriteLog("CampSystem", 100, ("sound " + std::to_string(id)).c_str());
    AxSoundManager::Instance().PlaySoundById(id);
  };
  SetCampWorldHooks(camps);
}

void InstallManWorldHooks() {
  ManWorldHooks hooks;
  hooks.moveStallCaption = &MoveStallSign;
  hooks.removeStallCaption = [](uint64_t id) {
    if (GePitchCaption* signs = StallSigns()) signs->RemoveSign(id);
  };
  hooks.playSoundByKind = [](int32_t kind, const char* key) { AxSoundManager::Instance().PlayByKind(kind, key, nullptr, 0); };
  hooks.playSoundById = [](int32_t id) { AxSoundManager::Instance().PlaySoundById(id); };
  hooks.stopSound = [](int32_t handle) {
    if (GeAudioModule* audio = GeAudioModuleImpl::Peek()) audio->StopEvent(handle);
  };
  hooks.switchScriptPanel = &CallLuaSwitchScriptPanel;
  hooks.showTextByKey = &ShowGameTextByKey;
  hooks.isCasting = [] {
    const ManPlayer* player = GetMainPlayer();
    return player && player->IsCasting();
  };
  hooks.isSelectedUnit = [](const Unit* unit) {
    const MainProcedure* main = MainProcedure::Instance();
    return main && main->IsSelectedUnit(unit);
  };
  hooks.selectUnit = [](Unit* unit) {
    if (MainProcedure* main = MainProcedure::Instance()) main->SelectUnit(unit);
  };
  hooks.clearSelectedUnits = [] {
    if (MainProcedure* main = MainProcedure::Instance()) main->ClearSelectedUnits();
  };
  // Without a world or a companion manager the removal is skipped.
  hooks.removeShikigami = [](uint64_t ownerId) {
    MainWorldState* world = MainWorldState::Instance();
    if (ShikigamiMng* companions = world ? world->GetShikigamiManager() : nullptr) companions->Remove(ownerId);
  };
  hooks.requestDismount = [] {
    if (ManPlayer* player = GetMainPlayer()) player->RequestDismount();
  };
  hooks.recheckQuestTriggers = [] {
    if (ZQQuestTrigManager* triggers = QuestTriggers()) triggers->OnRideChanged();
  };
  hooks.killed = &ShowKillReports;
  hooks.died = [](uint64_t id) {
    if (AxEntityMng* entities = GetEntityMng()) entities->ReleaseDrops(id);
  };
  hooks.refreshScar = [](uint64_t id) {
    if (AxScarSystem* scars = GetScarSystem()) scars->RefreshScar(id);
  };
  hooks.forgetActor = [](GeActor* actor) { NifAttachRegistry::Instance().RemoveActor(actor); };
  hooks.setActionLock = [] {
    if (MainProcedure* main = MainProcedure::Instance()) main->SetActionLock();
  };
  hooks.refreshActionLock = [] {
    if (MainProcedure* main = MainProcedure::Instance()) main->RefreshActionLock();
  };
  hooks.viewedStallOwner = [] { return AxPitchBuySupport::Instance().GetOwnerId(); };
  // This table belongs to the stall operations and is installed separately from the characters'
  // table. Both entries return whether the owner's character was found, so on false the caller
  // must not rely on the flag: get leaves it unchanged.
  AxPitchOperation::AttentionHooks attention;
  attention.set = [](uint64_t owner, bool on) {
    Man* man = FindManById(owner);
    if (man) man->LockStallColor(on);
    return man != nullptr;
  };
  attention.get = [](uint64_t owner, bool& on) {
    const Man* man = FindManById(owner);
    if (man) on = man->IsStallColorLocked();
    return man != nullptr;
  };
  AxPitchOperation::SetAttentionHooks(attention);
  // On false the three outputs keep what the caller put in them; on true all three come from the
  // same cart state.
  hooks.questCart = [](uint64_t& cartId, int32_t& collected, int32_t& required) {
    const QuestWorldHooks& quests = GetQuestWorldHooks();
    const ZQQuestInstanceManager* manager = quests.instanceManager ? quests.instanceManager() : nullptr;
    if (!manager) return false;
    const ZQQuestInstanceManager::CartState& cart = manager->GetCart();
    cartId = cart.cartId, collected = cart.collected, required = cart.required;
    return true;
  };
  // The characters' table is handed over only once it is complete, so a new entry must be assigned
  // above this call.
  SetManWorldHooks(hooks);
  InstallCampWorldHooks();
  InstallQuestCombatHooks();
  InstallScarWorldHooks();
  InstallManNameHooks();
  InstallWarWorldHooks();
  // Buff changes reach the owner's character, looked up for each change.
  SetBuffOwnerNotice([](uint64_t id, const AxBuffInfo& entry, int32_t kind) {
    // The cast gives null for a missing unit as well as for one that is not a character, so one
    // test covers both.
    if (Man* man = dynamic_cast<Man*>(FindUnitById(id))) man->OnBuffChange(entry, kind, 0);
    // Runs even when no character was found, since the buff list is read from the base info record
    // and not from the unit. The comparison relies on the order of the kinds: those numbered above
    // kBuffRemoved do not resend the list.
    if (kind <= kBuffRemoved) ReportMainPlayerBuffs(id);
  });
  // The main player's level, family and mount reach the quest triggers.
  GeBaseInfoData::SetRecordListener(&OnMainRecordChange);
  QuestPlayerQueries queries;
  // Zero stands for no player here.
  queries.mountValue = [] {
    const ManPlayer* player = GetMainPlayer();
    return player ? player->GetMountId() : 0;
  };
  SetQuestPlayerQueries(queries);
  // A set's cinematic plays on the character of the id when it is in view.
  EquipSetVisual::SetCinematicPlayer([](uint64_t id, const char* file) {
    if (Unit* unit = FindUnitById(id)) unit->PlayCinematic(file, 0);
  });
  // The NPCs' turn lock runs on the spell clock.
  ManNPC::SetTurnClock([] {
    // Without a spell manager the clock reads zero, so times taken from it are comparable only
    // while one manager stays in place.
    const USpellManager* spells = GetCurrentSpellManager();
    return spells ? spells->GetTime() : 0.0f;
  });
}

// Default-built tables overwrite the installed ones whole, which also clears entries set by anyone
// else.
void RemoveManWorldHooks() {
  SetManWorldHooks(ManWorldHooks());
  SetCampWorldHooks(CampWorldHooks());
  RemoveQuestCombatHooks();
  SetScarWorldHooks(ScarWorldHooks());
  // The name hooks have their own removal because it edits the current table, clearing just the
  // entries installed with it and keeping the rest.
  RemoveManNameHooks();
  SetBuffOwnerNotice(nullptr);
  GeBaseInfoData::SetRecordListener(nullptr);
  SetQuestPlayerQueries(QuestPlayerQueries());
  EquipSetVisual::SetCinematicPlayer(nullptr);
  ManNPC::SetTurnClock(nullptr);
}
