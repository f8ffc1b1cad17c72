// The script module "GameScript": the declarations of every bound function, class, variable and
// constant, and its Lua entry luaopen_GameScript.
#pragma once

struct lua_State;
class ScriptBindModuleDecl;

// The module's declarations, gathered from the binding files on first use.
ScriptBindModuleDecl& GameScriptModuleDecl();

// The module variables and the classes of their records.
void DeclareGameScriptVariables(ScriptBindModuleDecl& module);
// Ids, the custom datum and key records, text, points, sizes, rectangles, colours, matrices,
// transforms and their text forms.
void DeclareGameScriptValueBindings(ScriptBindModuleDecl& module);
// IntVector, DoubleVector, ClientIdVector, IdTypeVector and StringVector.
void DeclareGameScriptVectorBindings(ScriptBindModuleDecl& module);
// The network classes (the reconnectors' configuration record).
void DeclareGameScriptNetClasses(ScriptBindModuleDecl& module);
// The item tooltips' layout reload.
void DeclareGameScriptTipsBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptMoveBindings(ScriptBindModuleDecl& module);
// The AI action records, the AI functions and the scripts' client-only characters.
void DeclareGameScriptAIBindings(ScriptBindModuleDecl& module);
// The gold exchange's records, order form and functions; the mall's open-time report.
void DeclareGameScriptExchangeBindings(ScriptBindModuleDecl& module);
// The auction listings, rules and requests; the viewed stall's goods and prices (GameScriptAuctionBindings.cpp).
void DeclareGameScriptAuctionBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptFarmBindings(ScriptBindModuleDecl& module);
// The head titles' cast bars, captions, hit-point switch and refresh.
void DeclareGameScriptTitleBindings(ScriptBindModuleDecl& module);
// The achievement functions.
void DeclareGameScriptAchievementBindings(ScriptBindModuleDecl& module);
// The quest functions.
void DeclareGameScriptQuestBindings(ScriptBindModuleDecl& module);
// The display option record (GeOptionGraphic) and the option functions.
void DeclareGameScriptOptionBindings(ScriptBindModuleDecl& module);
// The interface's records: window and input events, key states, list-view pages, art-font layers.
void DeclareGameScriptUIClasses(ScriptBindModuleDecl& module);
// The scripts' quality-of-service reporter (GameScriptReportBindings.cpp).
void DeclareGameScriptReportBindings(ScriptBindModuleDecl& module);
// The mall's price, history and sign-in functions.
void DeclareGameScriptMallBindings(ScriptBindModuleDecl& module);
// The debug overlay's switches and the general states.
void DeclareGameScriptSessionBindings(ScriptBindModuleDecl& module);
// The voice rooms and voice chat invitations (GameScriptVoiceBindings.cpp).
void DeclareGameScriptVoiceBindings(ScriptBindModuleDecl& module);
// The fort and capitol records, requests and war times (GameScriptWarBindings.cpp).
void DeclareGameScriptWarBindings(ScriptBindModuleDecl& module);
// The tower challenge's record, layers and enter request (GameScriptTowerBindings.cpp).
void DeclareGameScriptTowerBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptRankArenaBindings(ScriptBindModuleDecl& module);
// The core window functions that find a window and read its text.
void DeclareGameScriptWindowBindings(ScriptBindModuleDecl& module);
// The interface message record and the script panel functions.
void DeclareGameScriptPanelBindings(ScriptBindModuleDecl& module);
// The spell cinematic function the spell instances' stages call through the scripts.
void DeclareGameScriptSpellBindings(ScriptBindModuleDecl& module);
// AxPlaySound, AxPlaySound3D, AxStopSound, AxPlayItemSound, AxPlayBgMusicEvent.
void DeclareGameScriptSoundBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptWebBindings(ScriptBindModuleDecl& module);
// The returning-friend functions and the thank list (GameScriptOldFriendBindings.cpp).
void DeclareGameScriptOldFriendBindings(ScriptBindModuleDecl& module);
// The memory gate, drift bottles and online reward (GameScriptWorldSystemBindings.cpp).
void DeclareGameScriptWorldSystemBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptSoulGemBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptLiveSkillBindings(ScriptBindModuleDecl& module);
// The recipe records and the live-skill recipe tree (called by the live-skill declarations).
void DeclareGameScriptCraftRecords(ScriptBindModuleDecl& module);
void DeclareGameScriptLiveSkillTreeBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptActivityBindings(ScriptBindModuleDecl& module);
// The online-time activities, their rewards and the nine-grid lottery.
void DeclareGameScriptOnlineActivityBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptMountBindings(ScriptBindModuleDecl& module);
// The to-do list's items, draws, status and table views (GameScriptToDoBindings.cpp).
void DeclareGameScriptToDoBindings(ScriptBindModuleDecl& module);
// The preload tasks, their snapshots and the download speed figures (GameScriptPreloadBindings.cpp).
void DeclareGameScriptPreloadBindings(ScriptBindModuleDecl& module);
// The players' scene resource states, their query and the ready report.
void DeclareGameScriptSceneResourceBindings(ScriptBindModuleDecl& module);
// The download priority and throttle tables (NdlsPriority).
void DeclareGameScriptDownloadPriorityBindings(ScriptBindModuleDecl& module);
// The composed player look (AppearPlayerAvatar).
void DeclareGameScriptAppearanceBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptEquipWorkshopBindings(ScriptBindModuleDecl& module);
// TimeSpan, DateTime and the server's time as dates (GameScriptDateTimeBindings.cpp).
void DeclareGameScriptDateTimeBindings(ScriptBindModuleDecl& module);
// The spam report, soul requests, adult flag and tower-race notice (GameScriptChatInstanceBindings.cpp).
void DeclareGameScriptChatInstanceBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptPVPBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptRelationBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptMailBindings(ScriptBindModuleDecl& module);
// The inspect functions: watching another player and reading what came back.
void DeclareGameScriptOtherPlayerBindings(ScriptBindModuleDecl& module);
// The role functions: the player's identity, values and relations, other characters by id and the
// hot relatives (GameScriptRoleBindings.cpp).
void DeclareGameScriptRoleBindings(ScriptBindModuleDecl& module);

// The debug and graphics commands and the game-state, notification and download commands
// (GameScriptDebugBindings.cpp).
void DeclareGameScriptDebugBindings(ScriptBindModuleDecl& module);
// AxGetWatchActorId, AxSetUpdateCurrFogLight, AxGetCurrentSceneEnvFile.
void DeclareGameScriptWatchBindings(ScriptBindModuleDecl& module);
// The team facade ZQTeamSystem and the teammate menu (GameScriptTeamBindings.cpp).
void DeclareGameScriptTeamBindings(ScriptBindModuleDecl& module);
// The family facade ZQFamilySystem and the family records (GameScriptFamilyBindings.cpp).
void DeclareGameScriptFamilyBindings(ScriptBindModuleDecl& module);
// The battle-soul gauge functions (GameScriptComboBindings.cpp).
void DeclareGameScriptComboBindings(ScriptBindModuleDecl& module);

// Bubbles, broadcasts, notices, game texts, names and links (GameScriptTextBindings.cpp).
void DeclareGameScriptTextBindings(ScriptBindModuleDecl& module);
// The player's actions, its position, distances, the game's values and direction conversions
// (GameScriptActionBindings.cpp).
void DeclareGameScriptActionBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptHelpTipBindings(ScriptBindModuleDecl& module);
// AxPickNpcById, AxGetPlayerDistance, AxSwitchAllUIVisible, AxSwitchHideOtherPlayer.
void DeclareGameScriptSteeringBindings(ScriptBindModuleDecl& module);
// The interface functions by body: the actor test, chat, the decrease of experience, NPC functions,
// the target, client helpers, overlays, other-player queries, the clock and the mouse wheel.
void DeclareGameScriptActorExistBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptChatLinkBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptDecExpBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptNpcFuncBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptTargetBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptClientHelperBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptOverlayBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptInstanceBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptCameraBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptCinematicBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptHintFileBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptOtherPlayerQueryBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptInputTimeBindings(ScriptBindModuleDecl& module);
// The rich texts and list views, the loading panels, the effect broadcast text, wide lengths.
void DeclareGameScriptRichTextBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptLoadingPanelBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptEffectBroadcastBindings(ScriptBindModuleDecl& module);
void DeclareGameScriptWStringBindings(ScriptBindModuleDecl& module);
// The item slot functions (GameScriptContainerBindings.cpp).
void DeclareGameScriptContainerBindings(ScriptBindModuleDecl& module);
// The widget functions (GameScriptWidgetBindings.cpp).
void DeclareGameScriptWidgetBindings(ScriptBindModuleDecl& module);
// The model window, image, tween and art font functions (GameScriptModelWindowBindings.cpp).
void DeclareGameScriptModelWindowBindings(ScriptBindModuleDecl& module);
// The item queries, bag scans, item tables and equipment moves.
void DeclareGameScriptItemBindings(ScriptBindModuleDecl& module);
// The family bubbles, lists and voice room (GameScriptFamilyInviteBindings.cpp).
void DeclareGameScriptFamilyInviteBindings(ScriptBindModuleDecl& module);
// The family's management, totems, council, legion, mini info and challenge timers
// (GameScriptFamilyManagementBindings.cpp).
void DeclareGameScriptFamilyManagementBindings(ScriptBindModuleDecl& module);
// The world map's marks and the legion's families (GameScriptWorldMapLegionBindings.cpp).
void DeclareGameScriptWorldMapLegionBindings(ScriptBindModuleDecl& module);
// The family's defence answer and its instance, fort and capitol records
// (GameScriptFamilyFortRecordBindings.cpp).
void DeclareGameScriptFamilyFortRecordBindings(ScriptBindModuleDecl& module);
// The family summary with its totem and skill records (GameScriptFamilyMiniInfoBindings.cpp).
void DeclareGameScriptFamilyMiniInfoBindings(ScriptBindModuleDecl& module);
// The family message reader (GameScriptFamilyMessageReaderBindings.cpp).
void DeclareGameScriptFamilyMessageReaderBindings(ScriptBindModuleDecl& module);
// The family facade's record, member, totem, permission and legion reads (export/AxExportFamilyBindings.cpp).
void DeclareGameScriptFamilyFacadeBindings(ScriptBindModuleDecl& module);
// Table field getters and the map panels' routes and icons.
void DeclareGameScriptConfigBindings(ScriptBindModuleDecl& module);
// Environment presets and handles, spell and xinfa views, the stopwatch.
void DeclareGameScriptEnvironmentBindings(ScriptBindModuleDecl& module);

// The attach strings and the decorations of characters (GameScriptDecorationBindings.cpp).
void DeclareGameScriptDecorationBindings(ScriptBindModuleDecl& module);
// Shields, servers, the loot roll, map regions, path-list entries and the random delay
// (GameScriptWorldQueryBindings.cpp).
void DeclareGameScriptWorldQueryBindings(ScriptBindModuleDecl& module);
// The scripted instance's and the daily missions' data and requests
// (GameScriptInstanceDataBindings.cpp).
void DeclareGameScriptInstanceDataBindings(ScriptBindModuleDecl& module);
// The QSZ entry information, the stall requests and the reward box (GameScriptStallBoxBindings.cpp).
void DeclareGameScriptStallBoxBindings(ScriptBindModuleDecl& module);
// The weekend activity rows, the claimed-box mask and the weekend requests (GameScriptWeekendBindings.cpp).
void DeclareGameScriptWeekendBindings(ScriptBindModuleDecl& module);
// The substitutes' records, numbers, availability and requests (GameScriptSubstituteBindings.cpp).
void DeclareGameScriptSubstituteBindings(ScriptBindModuleDecl& module);

// Opens "GameScript" on the state (globals "GameScript", "swig_type", "swig_equals"); returns 1.
extern "C" __attribute__((visibility("default"))) int luaopen_GameScript(lua_State* L);
