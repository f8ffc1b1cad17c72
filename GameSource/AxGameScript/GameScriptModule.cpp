/*
 * Builds the declaration of the Lua module "GameScript" and opens it on a Lua state. A table of
 * function pointers names the binding parts; the first request for the declaration creates one
 * ScriptBindModuleDecl and passes it through the table in order, so each part adds to what the
 * earlier ones left. Later requests return that same object. luaopen_GameScript makes such a
 * request and hands the result to ScriptBindOpenModule with the state, so opening the module is
 * enough to trigger the build.
 */
#include "GameSource/AxGameScript/GameScriptModule.h"

#include "GameSource/AxGameScript/GameScriptConstants.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Each binding file adds its declarations through one function listed here.
using GameScriptPart = void (*)(ScriptBindModuleDecl&);
// A new binding file needs a row here as well as a declaration, or its functions stay out of the
// module unless another part calls it. DeclareGameScriptCraftRecords and
// DeclareGameScriptLiveSkillTreeBindings have no row because the header leaves them to the
// live-skill part; a row would run them a second time.
constexpr GameScriptPart kGameScriptParts[] = {
    DeclareGameScriptVariables,
    DeclareGameScriptValueBindings,
    DeclareGameScriptVectorBindings,
    DeclareGameScriptConstants,
    DeclareGameScriptNetClasses,
    DeclareGameScriptTipsBindings,
    DeclareGameScriptOptionBindings,
    DeclareGameScriptUIClasses,
    DeclareGameScriptReportBindings,
    DeclareGameScriptSessionBindings,
    DeclareGameScriptVoiceBindings,
    DeclareGameScriptWarBindings,
    DeclareGameScriptTowerBindings,
    DeclareGameScriptRankArenaBindings,
    DeclareGameScriptMallBindings,
    DeclareGameScriptMoveBindings,
    DeclareGameScriptAIBindings,
    DeclareGameScriptExchangeBindings,
    DeclareGameScriptAuctionBindings,
    DeclareGameScriptFarmBindings,
    DeclareGameScriptTitleBindings,
    DeclareGameScriptAchievementBindings,
    DeclareGameScriptQuestBindings,
    DeclareGameScriptWindowBindings,
    DeclareGameScriptPanelBindings,
    DeclareGameScriptSpellBindings,
    DeclareGameScriptSoundBindings,
    DeclareGameScriptWebBindings,
    DeclareGameScriptPVPBindings,
    DeclareGameScriptRelationBindings,
    DeclareGameScriptMailBindings,
    DeclareGameScriptOtherPlayerBindings,
    DeclareGameScriptOldFriendBindings,
    DeclareGameScriptWorldSystemBindings,
    DeclareGameScriptSoulGemBindings,
    DeclareGameScriptLiveSkillBindings,
    DeclareGameScriptActivityBindings,
    DeclareGameScriptToDoBindings,
    DeclareGameScriptPreloadBindings,
    DeclareGameScriptSceneResourceBindings,
    DeclareGameScriptDownloadPriorityBindings,
    DeclareGameScriptAppearanceBindings,
    DeclareGameScriptEquipWorkshopBindings,
    DeclareGameScriptDateTimeBindings,
    DeclareGameScriptChatInstanceBindings,
    DeclareGameScriptRoleBindings,
    DeclareGameScriptDebugBindings,
    DeclareGameScriptWatchBindings,
    DeclareGameScriptTeamBindings,
    DeclareGameScriptFamilyBindings,
    DeclareGameScriptComboBindings,
    DeclareGameScriptTextBindings,
    DeclareGameScriptActionBindings,
    DeclareGameScriptHelpTipBindings,
    DeclareGameScriptSteeringBindings,
    DeclareGameScriptActorExistBindings,
    DeclareGameScriptChatLinkBindings,
    DeclareGameScriptDecExpBindings,
    DeclareGameScriptNpcFuncBindings,
    DeclareGameScriptTargetBindings,
    DeclareGameScriptClientHelperBindings,
    DeclareGameScriptOverlayBindings,
    DeclareGameScriptInstanceBindings,
    DeclareGameScriptCameraBindings,
    DeclareGameScriptCinematicBindings,
    DeclareGameScriptHintFileBindings,
    DeclareGameScriptOtherPlayerQueryBindings,
    DeclareGameScriptInputTimeBindings,
    DeclareGameScriptRichTextBindings,
    DeclareGameScriptLoadingPanelBindings,
    DeclareGameScriptEffectBroadcastBindings,
    DeclareGameScriptWStringBindings,
    DeclareGameScriptContainerBindings,
    DeclareGameScriptWidgetBindings,
    DeclareGameScriptModelWindowBindings,
    DeclareGameScriptItemBindings,
    DeclareGameScriptFamilyInviteBindings,
    DeclareGameScriptFamilyManagementBindings,
    DeclareGameScriptWorldMapLegionBindings,
    DeclareGameScriptFamilyFortRecordBindings,
    DeclareGameScriptFamilyMiniInfoBindings,
    DeclareGameScriptFamilyMessageReaderBindings,
    DeclareGameScriptOnlineActivityBindings,
    DeclareGameScriptFamilyFacadeBindings,
    DeclareGameScriptMountBindings,
    DeclareGameScriptConfigBindings,
    DeclareGameScriptEnvironmentBindings,
    DeclareGameScriptDecorationBindings,
    DeclareGameScriptWorldQueryBindings,
    DeclareGameScriptInstanceDataBindings,
    DeclareGameScriptStallBoxBindings,
    DeclareGameScriptWeekendBindings,
    DeclareGameScriptSubstituteBindings,
};

}  // namespace

ScriptBindModuleDecl& GameScriptModuleDecl() {
  // Initialising a function-local static runs the lambda once, even when threads race for the
  // first call. A part must work on the module it is given: calling GameScriptModuleDecl from
  // inside a part would re-enter this unfinished initialisation, which C++ leaves undefined.
  static ScriptBindModuleDecl* decl = [] {
    // Created with new and never deleted, so references to it stay valid even while other statics
    // are destroyed at exit.
    auto* m = new ScriptBindModuleDecl("GameScript");
    for (GameScriptPart part : kGameScriptParts) {
      // A null row is skipped instead of called. Parts run one after another, which lets a part
      // address the class it has just added as the last in the list.
      if (part) part(*m);
    }
    return m;
  }();
  return *decl;
}

// Lua's require finds a C module by the symbol luaopen_ plus the module name, so the unmangled
// linkage and exact spelling matter. The returned int tells Lua how many results are on the stack.
extern "C" int luaopen_GameScript(lua_State* L) { return ScriptBindOpenModule(L, GameScriptModuleDecl()); }
