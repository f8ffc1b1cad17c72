/*
 * Gives the quest combat code its view of units, entities, the main player, hints, sounds and
 * texts through one table of callbacks, and shows the results of a kill. ShowKillReports serves as
 * the characters' killed hook and passes the unit's id to the kill tracker, while the table's
 * entries look up their targets on each call.
 */
#include "GameSource/ZQGameModule/QuestCombatHooks.h"

#include <string>

#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/SceneTargets.h"
#include "engine/util/GeLog.h"

void ShowKillReports(uint64_t unitId) {
  WriteLog("Quest", 100, ("the death of unit " + std::to_string(unitId) + " is shown").c_str());
  AxQuestKillTracker& kills = AxQuestKillTracker::Instance();
  // Experience is applied first, then quest updates, then the combo, all for the same unit id.
  kills.ApplyExpOnDeath(unitId);
  kills.ApplyQuestUpdatesOnDeath(unitId);
  kills.ApplyComboOnDeath(unitId);
}

void InstallQuestCombatHooks() {
  QuestCombatHooks hooks;
  hooks.findUnit = [](uint64_t id, bool& dying) -> uint32_t {
    const Unit* unit = FindUnitById(id);
    // The flag is written whether or not the unit exists; a returned handle of zero means it was
    // not found.
    dying = Unit::IsDying(unit);
    return unit ? unit->GetHandle() : 0;
  };
  hooks.addExpHint = [](uint64_t gain, uint64_t extra) {
    AxBattleHint hint;
    // Each 64-bit amount is split into low and high halves: a gain of 4294967301 becomes low 5 and
    // high 1.
    hint.SetExp(uint32_t(gain), uint32_t(gain >> 32), uint32_t(extra), uint32_t(extra >> 32));
    AddBattleHint(hint);
  };
  hooks.playSound = [](int32_t id) { AxSoundManager::Instance().PlaySoundById(id); };
  hooks.formatText = [](const char* key, const char* const* args, int32_t count) {
    std::string text;
    FormatGameErrorText(text, -1, key, args, count);
    return text;
  };
  hooks.playerPosition = [](float& x, float& y) {
    const ManPlayer* player = GetMainPlayer();
    if (!player) return false;
    const GePoint3 at = player->GetPosition();
    x = at.x, y = at.y;
    return true;
  };
  hooks.setCarriageArrow = [](uint64_t entity) {
    // The target is created only when there is a player to take it, and no pointer is kept here.
    if (ManPlayer* player = GetMainPlayer()) player->SetSceneTarget(new COCQuestTarget(entity));
  };
  hooks.entityRowName = [](uint64_t id, std::string& name) {
    // Entities of another class fail the cast and give false, leaving the name untouched. A row
    // without text still gives true, with an empty name.
    const auto* entity = dynamic_cast<const AxEntity*>(FindEntityById(id));
    const tagentity_common* row = entity ? entity->GetEntityCommonRow() : nullptr;
    if (!row) return false;
    const char* text = row->name.Get();
    name = text ? text : "";
    return true;
  };
  hooks.playerName = [] {
    const ManPlayer* player = GetMainPlayer();
    return player ? player->GetName() : std::string();
  };
  hooks.renameEntity = [](uint64_t id, const char* name) {
    auto* entity = dynamic_cast<AxEntity*>(FindEntityById(id));
    if (!entity) return;
    // The name and the first title line are set separately, so both must change together.
    entity->SetName(name);
    entity->SetTitleLine0(name);
    WriteLog("Quest", 100, (std::string("the escort carriage is called ") + name).c_str());
  };
  SetQuestCombatHooks(hooks);
}

void RemoveQuestCombatHooks() { SetQuestCombatHooks(QuestCombatHooks()); }
