// What the characters' name plates read of the running game: the interface's name-plate styles,
// the team and family relations to the local player, the forced title colours and the two
// character managers whose plates a change of the local player refreshes.
#include "GameSource/ZQGameModule/ManWorldServices.h"

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManNames.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"

namespace {

bool IsChallengeFamilyOfMain(uint64_t familyId) {
  const GeFamilyData* own = FindFamilyData(GetMainPlayerId());
  if (!own || familyId == 0) return false;
  const FAMILY_CHALLENGE_INFO& challenge = own->GetChallenge();
  return familyId == challenge.dst_family_rid || familyId == challenge.history.family_rid;
}

bool IsTeammateOfMain(uint64_t id) {
  const TeamSystem* team = GetTeamSystem();
  return team && team->IsTeammate(id);
}

int32_t ForcedTitleColorType(uint64_t id, int32_t line) {
  const MainWorldState* world = MainWorldState::Instance();
  const ManMng* players = world ? world->GetPlayerManager() : nullptr;
  return players ? players->GetTitleColorType(id, line) : -1;
}

void ForEachWorldMan(void (*function)(Man* man)) {
  const MainWorldState* world = MainWorldState::Instance();
  if (!world || !function) return;
  for (const ManMng* men : {world->GetPlayerManager(), world->GetNpcManager()})
    if (men)
      for (uint64_t id : men->GetIdList())
        if (Man* man = FindManById(id)) function(man);
}

// The group's style as the font configuration gives it; a group the configuration leaves out
// keeps the plate's default (white, outlined black).
bool InterfacePlateStyle(int32_t group, NamePlateStyle& out) {
  const ZQFontStyle* font = ZQUIManager::GetFontStyle(group);
  if (!font || font->font.empty()) return false;
  out.font = font->font;
  out.colour = font->color;
  out.effect = font->effect;
  out.outline = font->effectColor;
  return true;
}

}  // namespace

void InstallManNameHooks() {
  ManNameHooks hooks = GetManNameHooks();
  hooks.friendFamily = [](uint64_t familyId) { return familyId != 0 && FamilySystem::IsFriendFamily(familyId); };
  hooks.enemyFamily = [](uint64_t familyId) { return familyId != 0 && FamilySystem::IsEnemyFamily(familyId); };
  hooks.challengeFamily = &IsChallengeFamilyOfMain;
  hooks.teammate = &IsTeammateOfMain;
  hooks.titleColorType = &ForcedTitleColorType;
  hooks.forEachMan = &ForEachWorldMan;
  hooks.plateStyle = &InterfacePlateStyle;
  SetManNameHooks(hooks);
}

void RemoveManNameHooks() {
  ManNameHooks hooks = GetManNameHooks();
  hooks.friendFamily = hooks.enemyFamily = hooks.challengeFamily = hooks.teammate = nullptr;
  hooks.titleColorType = nullptr;
  hooks.forEachMan = nullptr;
  hooks.plateStyle = nullptr;
  SetManNameHooks(hooks);
}
