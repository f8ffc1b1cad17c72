// The interface functions of "GameScript" as one committed list, grouped by the body they reach:
// every name registered once in the module's function table, and the window dispatchers' forms in
// the order of their failure message.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"

namespace {

// Each inner row is one group, and the number after its heading is the size of that row. The
// headings add up to 359, the total which the first test fixes, so a name added to a row means
// raising the heading's number and both 359s below. The names are kept exactly as scripts write
// them, odd spellings such as AxGetTipsPopPostion and AxGuiListviewColunmEqualizeWidth included:
// the test looks them up letter by letter, and a corrected spelling here would count as a name
// that is not registered.
const std::vector<std::vector<const char*>> kInterfaceGroups = {
    // windows (44)
    {"AxGetWindow", "AxGetWindowName", "AxGetWindowClassName", "AxCloneWindow", "AxCloneWindowEx",
     "AxSetWindowProperty", "AxGetWindowProperty", "AxSetWindowUserProperty", "AxGetWindowUserProperty",
     "AxSetWindowVisible", "AxGetWindowVisible", "AxSetWindowEnable", "AxGetWindowEnable",
     "AxSetWindowMsgHandle", "AxGetWindowMsgHandle", "AxSetWindowRect", "AxGetWindowRect",
     "AxSetWindowPosition", "AxSetWindowSize", "AxSetWindowText", "AxGetWindowText",
     "AxSetWindowAcceleratorTooltip", "AxAutoSizeWindow", "AxGetWindowAlpha", "AxSetWindowAlpha",
     "AxCreateWindow", "AxGetWindowScreenRect", "AxGetFocusWindow", "AxSetFocusWindow", "AxGetWindowForm",
     "AxGetWindowParent", "AxGetWindowChildCount", "AxGetWindowChildAt", "AxGetWindowVisibleChildCount",
     "AxGetWindowChildByName", "AxSendUIMessage", "AxPostUIMessage", "AxAddChildWindow", "AxGetRootWindow",
     "AxRemoveAllChildWindow", "AxDestroyWindow", "AxDetachWindowProxy", "AxSetWindowForceInvisible",
     "AxSetWindowForceDisable"},
    // loading panels (2)
    {"ShowTransCountPanel", "AxIsShowLoading"},
    // order, layout and cursor (18)
    {"AxSetWindowMouseMoved", "AxSetTopLocatorMax", "AxRestoreLocatorSize", "AxGetMousePosition",
     "AxGetTipsPopPostion", "AxRealignWindow", "AxReAnchorWindow", "AxGetStyleTextWidth", "AxDbgReloadStyle",
     "AxGetScreenSize", "AxSetCursor", "AxLockCursor", "AxUnlockCursor", "AxUICloseMenu", "AxBringFormToTop",
     "AxBringWindowToTop", "AxBringWindowToBottom", "AxClearMouseImage"},
    // rich texts and line lists (22)
    {"AxGetSuperLinkData", "AxGetSuperLinkType", "AxGetSuperLinkContent", "AxGetRichEditboxContent",
     "AxGetListViewLineHeight", "AxRichTextStrKeyLeft", "AxRichTextStrKeyRight", "AxGetRichEditboxLinkCount",
     "AxGetRichEditboxMoodCount", "AxRichEditboxFireChar", "AxRichEditboxGetCursorPos",
     "AxRichEditboxReplaceContent", "AxRichEditboxSetText", "AxGetRichTextLineNum", "AxAttachLayoutToNode",
     "AxLvRefresh", "AxLvClear", "AxLvGetLineCount", "AxLvRemoveLine", "AxLvScrollBottom", "AxLvScrollToItem",
     "AxLvAutoScrollToItem"},
    // NIF, video, web, animation controls and slots (27)
    {"AxResetNifWnd", "AxIsNifPlaying", "AxSetContainerSetDragEnable", "AxSetContainerTipsEnable",
     "AxSetContainerPicked", "AxClearContainerHighlight", "AxContainerIsInCD", "AxGetRdButtonCheckWindow",
     "AxSetProgressValue2", "AxPauseVideo", "AxPlayVideo", "AxSetGoodsButtonHover", "SetContainerAnimation",
     "AxGetBuffGegionTypeId", "AxAttachAnimationControl", "AxSetAnimationPlayMode", "AxDetachAnimationControl",
     "AxPlayAnimationControl", "AxPauseAnimationControl", "AxStopAnimationControl",
     "AxSetAnimationControlSpeed", "AxSetAnimationControlGlobeSpeed", "AxSetWebBrowserAddress",
     "AxGetWebBrowserAddress", "AxNavigateWeb", "AxSetAniCtlFreeTime", "AxSetAniCtlUseFreeTime"},
    // effect broadcast (1)
    {"ModifyEffectBroadcastText"},
    // wide strings (1)
    {"AxGetWStringLength"},
    // no body of their own (2)
    {"AxTimeGetTime", "AxGetMouseWheelData"},
    // units (1)
    {"AxIsActorExist"},
    // chat, links and player config (28)
    {"AxOnChatSuperLinkClick_LocalTitle", "AxOnChatSuperLinkClick_NpcListIndex",
     "AxOnChatSuperLinkClick_NpcTypeId", "AxOnChatSuperLinkClick_Achvemnt",
     "AxOnChatSuperLinkClick_MapPosition", "AxOnChatSuperLinkClick_OpenWorldMap",
     "AxOnChatSuperLinkClick_FamilyMiniInfo", "AxOnChatSuperLinkClick_Goods", "AxOnChatSuperLinkClick_Equip",
     "AxOnChatSuperLinkClick_LocalEquip", "AxOnChatSuperLinkClick_LocalGoods",
     "AxOnChatSuperLinkClick_LocalMapId", "AxOnChatSuperLinkClick_SelRoad", "AxOnChatSuperLinkClick_PKRule",
     "AxGetAchvLinkStr", "AxSetPlayerConfig", "AxGetPlayerConfig", "AxSavePlayerConfig", "AxInsertChatContent",
     "AxDoSendChatMessage", "AxChatReportSpam", "AxAddChatSystemInfo", "AxPopActionMenu",
     "AxCheckActionMessage", "AxCheckGMCommand", "AxPrintToConsole", "CheckActionKeyword", "AxSendPlayerAction"},
    // item slots (24)
    {"AxContainerSetItem", "AxContainerSetItemEx", "AxContainerSetItemById", "AxContainerSetEquipById",
     "AxContainerSetNum", "AxClearContainerNum", "AxContainerSetBuff", "AxContainerGetBagId",
     "AxContainerClear", "AxContainerSetNullItem", "AxContainerSetColorByQuality", "AxContainerSetBind",
     "AxIsContainerNullItem", "AxContainerSetSpell", "AxContainerSetState", "AxSetContainerSelect",
     "AxContainerStartCD", "AxSetContainerId", "AxGetContainerId", "AxSetContainerSelected",
     "AxSetGoodsButtonState", "AxClearGoodsButtonState", "AxSetItemRedState", "AxSetItemQuestRequiredState"},
    // widgets (62)
    {"AxSetWindowTooltipText", "AxGetWindowTooltipText", "AxGetWindowVisibleChildAt", "AxHideToolTip",
     "AxGetRichTextLineHeight", "AxIsRichTextPageFull", "AxGetRichTextIsPullBottom", "AxScrollRichText",
     "AxScrollRichTextPage", "AxModifyRichText", "AxPopUIMenu", "AxGetRichTextContentHeight",
     "AxGetRichTextContentWidth", "AxSetRichTextAutoWrap", "AxSetFadeRichStaticText", "AxGetFadeProgress",
     "AxSetCheckBoxChecked", "AxSetUICheckBoxChecked", "AxSetRadioButtonChecked", "AxGetRadioButtonChecked",
     "AxGetCheckBoxChecked", "AxGetUICheckBoxChecked", "AxGetListViewCurSel", "AxListViewClearItem",
     "AxListViewSetCurSel", "AxListViewSetCurSelNoSendMsg", "AxListViewAddEnd", "AxListViewItemVectorClear",
     "AxListViewItemVectorAdd", "AxListViewTipClear", "AxListViewTipAdd", "AxListViewAddItem",
     "AxComboxSetItems", "AxComboxClearItems", "AxComboxAddItem", "AxComboxGetIndex", "AxComboxSetIndex",
     "AxSetProgressValue", "AxGuiListviewSetData", "AxGuiListviewChangeData", "AxGuiListviewGetSelectLine",
     "AxGuiListviewClear", "AxGuiListviewSetSelectLine", "AxGuiListviewScrollTo",
     "AxGuiListviewColunmEqualizeWidth", "AxStaticTextGetWidth", "AxStaticTextSetTrimText", "AxSetScrollRange",
     "AxSetScrollValue", "AxGetPanelPriority", "AxIsPanelExclusive", "AxSetButtonPushState",
     "AxRichEditboxGetRangeText", "AxSetBuffGegion", "AxGetBuffGegionInsId", "AxAddMouseImage",
     "AxGetListviewLinePerPage", "AxShowCursor", "AxRefreshDynamicTooltip", "AxLvAddNewLine", "AxLvGetLineAt",
     "AxIsImageExist"},
    // images, NIF scenes and art fonts (37)
    {"AxGetTextWidth", "AxSetNifCanvasContent", "AxSetFullScreenNifContent", "AxPlayEffectImage",
     "AxStopEffectImage", "AxGetEffectImageLoopPlay", "AxSetEffectImageLoopPlay", "AxPlayAniImage",
     "AxStopAniImage", "AxRotateImage", "AxGetImageSize", "AxSetNifNodeVisible", "AxSetNifBaseMap",
     "AxSetNifBaseMapByImage", "AxGetNifPlayPosition", "AxSetNifPlayPosition", "AxResetTween", "AxIsPlayTween",
     "AxInitArtFontResource", "AxPlayArtFontEffect", "AxResetArtFontEffect", "AxGetArtFontEffectState",
     "AxGetArtFontEffectTime", "AxInitGroupArtFontResource", "AxAddGroupArtFontResource",
     "AxPlayGroupArtFontEffect", "AxModifyGroupArtFontEffect", "AxModifyGroupArtFontTextureEffect",
     "AxPlayGroupArtFontEffectDirectly", "AxClearGroupArtFontEffect", "AxMoveArtFontOffset",
     "AxCreateScreenAnimation", "AxSetFreeUpdateNifWnd", "AxSetFreeTimeNifWnd", "AxPlayNifWnd", "AxPauseNifWnd",
     "AxSetNifImage"},
    // experience (1)
    {"AxGetDecExpByLevel"},
    // NPC functions and help tips (10)
    {"AxGetTalkNPCId", "AxGetNPCFuncTitle", "AxGetNPCFuncParam", "AxFireNPCEntryFunc",
     "AxGetCurrentNpcFuncValid", "HelpTipPopupAndPointAtUIWindow", "HelpTipPopupAndPointAtLink",
     "HelpTipPopupAndPointAtItem", "HelpTipPopupAndPointAtUnit", "HelpTipCloseTip"},
    // targets (5)
    {"AxSetTargetId", "AxPickNpcById", "AxSetSceneTargetById", "AxSetSceneTargetByPos", "AxClearSceneTarget"},
    // client helpers (22)
    {"AxGetCurSceneState", "AxCancelDownloadAudio", "AxReportTargetSceneDownloadTime", "AxSetAppFrontLoad",
     "AxRefreshAllBagItem", "AxSetGoodsTileMargin", "AxGetPlainText", "AxRoleEnterFortState",
     "AxRoleLeaveFortState", "AxGetRoleFortState", "AxRoleEnterLYZCState", "AxRoleLeaveLYZCState",
     "AxValidRichText", "AxFlashWindow", "AxGetAppActive", "AxDragSpellToShortcut", "AxDragSpellToNewObtainBar",
     "AxConvertLinkToText", "AxDoPassportQuery", "AxDoCancelDelPasswd", "AxGetMailNpcPathLength",
     "AxPlayPickGoodNifEndEffect"},
    // sound, combat and head icons (20)
    {"AxPlayBgMusicEvent", "AxPlaySound", "AxPlaySound3D", "AxStopSound", "AxPlayItemSound",
     "AxGetAttackedByPlayerCount", "AxGetKillValidPlayerCount", "AxToggleDeadEffect", "AxPlaySoulEffect",
     "AxGetPlayerTotalHurt", "AxGetPlayerDpsValue", "AxGetPlayerDistance", "AxSetActorHeadIcon",
     "AxRemoveActorHeadIcon", "AxClearActorHeadIcon", "AxSetPlayerIcon", "AxOpenUnitCastbar",
     "AxCloseUnitCastbar", "AxUpdateUnitCastbar", "AxUseItem"},
    // other players (18)
    {"AxGetPKValue", "AxGetPkNameColor", "AxIsTeammate", "AxOtherPlayerQuitShielded", "AxSetOtherPlayerScale",
     "AxOtherPlayerResetWhiteList", "AxOtherPlayerAddWhiteList", "AxGetActorUid", "AxIsActorExistByName",
     "AxIsInTeam", "AxIsInTeamByName", "AxGetActorTeamLeader", "AxGetActorTeamLeaderByName", "AxIsInFamily",
     "AxGetActorFamilyName", "AxGetActorFamilyId", "AxGetActorForceId", "AxGetActorTeamId"},
    // other players by id and their count (6)
    {"AxGetPlayerName", "AxGetPlayerGS", "AxGetPlayerLevel", "AxIsTeamLeader", "AxGetPlayerHeadIcon", "AxGetPlayerNum"},
    // movement, view and camera keys (8)
    {"AxSetMovingDirection", "AxSetMovingEnableCompensate", "AxPickNearestTarget", "AxSwitchHideOtherPlayer",
     "AxSwitchAllUIVisible", "AxSwitchHPTitle", "AxSetCameraMoveState", "AxSetCameraYawState"},
};

// The check runs from the list to the module. A listed name has to be registered once, while a
// function that the module registers beyond the list passes unnoticed here.
TEST(GameScriptInterfaceNames, EveryNameIsRegisteredExactlyOnce) {
  // Keyed by std::string, so that equal names from different rows meet in one entry; with const
  // char* keys the map would compare addresses instead of text.
  std::map<std::string, int> listed;
  size_t total = 0;
  // Counts the names in two ways: total takes the rows as they stand, listed merges repeats.
  for (const auto& group : kInterfaceGroups) {
    total += group.size();
    for (const char* name : group) ++listed[name];
  }
  // The two sizes fail differently. A name put into a second row gives total 360 with 359 distinct
  // names; a name that overwrites another one by mistake leaves total at 359 but gives 358
  // distinct names.
  EXPECT_EQ(total, 359u);
  EXPECT_EQ(listed.size(), 359u);
  // Says which name is repeated, which the two sums above cannot tell.
  for (const auto& [name, count] : listed) EXPECT_EQ(count, 1) << name << " listed twice";

  // Counts registrations per name instead of collecting a set, because a set would hide a name
  // that was registered twice.
  std::map<std::string, int> registered;
  // Functions() is walked as a sequence of pairs of name and entry, so two registrations under one
  // name would both be seen and would raise the count to 2.
  for (const auto& [name, entry] : GameScriptModuleDecl().Functions()) {
    // A null entry ends the test at once, before the counts are compared; the message gives the
    // name it was registered under.
    ASSERT_NE(entry, nullptr) << name;
    ++registered[name];
  }
  // The index operator puts a missing name into the map with count 0. An unregistered function is
  // therefore reported as 0 against 1, a double registration as 2 against 1, and the loop goes on
  // to the next name in both cases.
  for (const auto& [name, count] : listed) EXPECT_EQ(registered[name], 1) << name;
  // No class of the module hides a name of the list.
  for (const auto& c : GameScriptModuleDecl().Classes()) EXPECT_EQ(listed.count(c.luaName), 0u) << c.luaName;
}

// The window dispatchers, each form a prototype line in message order.
const std::vector<std::vector<const char*>> kWindowDispatchers = {
    {"AxGetWindow", "AxGetWindow(char const *,char const *)", "AxGetWindow(char const *)"},
    {"AxGetWindowAlpha", "AxGetWindowAlpha(unsigned int,bool)", "AxGetWindowAlpha(unsigned int)"},
    {"AxSendUIMessage", "AxSendUIMessage(unsigned int,unsigned int,unsigned int,unsigned int,unsigned int)",
     "AxSendUIMessage(unsigned int,unsigned int,unsigned int,unsigned int)",
     "AxSendUIMessage(unsigned int,unsigned int,unsigned int)", "AxSendUIMessage(unsigned int,unsigned int)",
     "AxSendUIMessage(unsigned int)"},
    {"AxPostUIMessage", "AxPostUIMessage(unsigned int,unsigned int,unsigned int,unsigned int,unsigned int)",
     "AxPostUIMessage(unsigned int,unsigned int,unsigned int,unsigned int)",
     "AxPostUIMessage(unsigned int,unsigned int,unsigned int)", "AxPostUIMessage(unsigned int,unsigned int)",
     "AxPostUIMessage(unsigned int)"},
    {"AxBringFormToTop", "AxBringFormToTop(unsigned int,bool,bool)", "AxBringFormToTop(unsigned int,bool)",
     "AxBringFormToTop(unsigned int)"},
};

// A dispatcher is one Lua name with several C++ forms, chosen by the arguments. The test first
// compares the registered prototypes with the rows, then makes calls that fit no form and compares
// the text scripts get to see.
TEST(GameScriptInterfaceNames, WindowDispatchersListTheirFormsInOrder) {
  const auto registered = bindingtest::Registered();
  // In a row the first element is the Lua name and the rest are its prototypes. Their order
  // matters: the forms run from the most arguments to the fewest, and the failure message below is
  // built from the same rows.
  bindingtest::ExpectListed(kWindowDispatchers, registered);
  // The prototypes alone do not show how the name is bound, so the kind of the entry is checked on
  // its own.
  for (const auto& row : kWindowDispatchers)
    EXPECT_EQ(registered.at(row[0])->kind, ScriptBindEntryKind::Dispatcher) << row[0];

  // No form fits six numbers: the message names all five, nothing is sent.
  LuaEvalState s;
  // Opening the module in this fresh state makes the table GameScript, through which the chunks
  // below call it.
  luaopen_GameScript(s.L());
  // These two names have the longest rows, with forms for one to five numbers, so a sixth number
  // is the shortest plain-number call that is too long for each of their forms.
  for (const char* name : {"AxSendUIMessage", "AxPostUIMessage"}) {
    // Builds the whole message, since it is compared for equality: a header line with the
    // function's name, a fixed second line, then the prototypes. The leading "err:" is the mark
    // LuaEvalOn gives a chunk that failed, not part of the module's text.
    std::string expected = std::string("err:Wrong arguments for overloaded function '") + name +
                           "'\n  Possible C/C++ prototypes are:\n";
    // Finds the row by its name and starts at index 1 to skip that name. For AxSendUIMessage this
    // adds five lines, each indented by four spaces and ended by a newline, from the five-number
    // form down to "AxSendUIMessage(unsigned int)". The last line keeps its newline too.
    for (const auto& row : kWindowDispatchers)
      if (std::string(row[0]) == name)
        for (size_t i = 1; i < row.size(); ++i) expected += std::string("    ") + row[i] + "\n";
    // The chunk calls the function through the dispatcher, as a script would. Numbers fit the type
    // of each parameter, so it is the count of six alone that rules the forms out.
    EXPECT_EQ(LuaEvalOn(s.L(), std::string("return GameScript.") + name + "(1, 2, 3, 4, 5, 6)"), expected);
  }
  // Here the count fits and the type does not: the longer form wants a bool second and gets the
  // number 1, and the shorter form takes a single argument. A number is thus not accepted as a
  // truth value when a form is chosen. The test searches for the header only, as the prototypes of
  // this name were compared above.
  EXPECT_NE(LuaEvalOn(s.L(), "return GameScript.AxGetWindowAlpha(1, 1)").find("err:Wrong arguments for overloaded function 'AxGetWindowAlpha'"),
            std::string::npos);
}

}  // namespace
