/*
 * Fills the family system's callback table with access to the ground, NPC characters, world map,
 * NPC functions, avatar canvases and rank list, then installs it in one call. The table starts
 * from defaults, so it replaces hooks set earlier. Characters and panels are looked up when a hook
 * runs, and a missing one makes the call do nothing or return false.
 */
#include "GameSource/ZQGameLib/ui/FamilyHookInstall.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"
#include "GameSource/ZQGameLib/units/Man.h"

void InstallFamilyWorldHooks() {
  FamilyWorldHooks hooks;
  hooks.groundHeight = [](float x, float y, float& height) { return GetGroundHeight(x, y, height); };
  hooks.hasNpcCharacter = [](uint64_t id) { return FindManById(id) != nullptr; };
  hooks.refreshNpcCharacter = [](uint64_t id) {
    if (Man* man = FindManById(id)) man->UpdateNameFromInfo();
  };
  hooks.openWorldMapAt = [](int32_t mapId) {
    if (ZQUIPanelWorldMap* map = ZQUIManager::GetWorldMapPanel()) map->OpenAtPosition(mapId, false);
  };
  // False means there is no function manager and leaves funcId untouched; true with funcId 0 means
  // no function is current.
  hooks.currentNpcFunction = [](int32_t& funcId) {
    AxNPCFuncManager* funcs = GetNpcFuncManager();
    if (!funcs) return false;
    const AxNPCFunc* current = funcs->GetCurrentFunc();
    funcId = current ? current->GetId() : 0;
    return true;
  };
  hooks.showConcilAvatar = [](const char* canvas, int32_t career, int32_t gender, int32_t face, GeFigureInfoData& figure) {
    AxAppearanceDesc desc = BuildEquippedAppearance(career, gender, face, &figure);
    // Cleared after the build, which would otherwise bring these two parts onto the canvas.
    desc.extraModule.clear();
    desc.back.clear();
    GetGameInterface().SetManAvatar(canvas, desc, figure);
  };
  hooks.requestFamilyRank = [](uint64_t familyId) { AxRankListSystem::Instance().RequestFamilyRank(familyId); };
  SetFamilyWorldHooks(hooks);
}
