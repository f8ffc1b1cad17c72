/*
 * Turns rows of a constant table into live panels: the table pairs panel ids with class names and
 * layout files, and a factory picks the class to build from a row's id. Rows are read through
 * GetGamePanelRows and go one at a time to MakeGamePanel, which gives back a fresh panel but
 * leaves the row's layout name unused. Table and factory are joined by the id alone, so a new
 * panel class needs both a row and a case. The chat setting panel's message handler is here too
 * and forwards its messages to a Lua function.
 */
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"

#include <cstring>

#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelCapitol.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelFort.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelShikigami.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelFieldBossInquiry.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQueryDoubleExp.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGMSeeBag.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLookEquip.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPassport.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelBuff.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/panels/ZQUIStoneCompose.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeamHead.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementComplete.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementMain.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "engine/modules/GeLuaCall.h"

#include <windows.h>

namespace {

// Position here is the creation order, not the id: row 0 holds id 13 and row 36 holds id 55.
// kTransferPanelAfterRow counts by position, so a row added or removed above the APGT_TTT_INSTNACE
// row shifts the place of the transfer panel unless that constant moves too. kGamePanelRowCount
// must change with the rows: one row too many does not compile, but one too few compiles and
// leaves a zeroed last row with id 0 and null names.
constexpr AxGamePanelRow kRows[kGamePanelRowCount] = {
    {AGPT_MY_FAMILY, "ZQUIPanelFamily", "winFamily.fcf"},
    {APGT_SHOP, "ZQUIPanelShop", "winShop.fcf"},
    {AGPT_QUEST, "ZQUIPanelQuest", "winQuest.fcf"},
    {AGPT_QUEST_LIST, "AxUIPanelQuestList", "winQuestList.fcf"},
    {AGPT_PLAYER, "ZQUIPanelPlayer", "winPlayer.fcf"},
    {AGPT_HEAD, "ZQUIPanelHead", "winHead.fcf"},
    {AGPT_MINMAP, "ZQUIPanelMinMap", "winMinmap.fcf"},
    {APGT_CHAT_SETTING, "AxUIPanelChatSetting", "winChatSetting.fcf"},
    {AGPT_WORLDMAP, "ZQUIPanelWorldMap", "winWorldMap.fcf"},
    {AGPT_SKILL, "ZQUIPanelSkill", "winSkillPanel.fcf"},
    {AGPT_CHAT, "ZQUIPanelChat", "winPrivateChat.fcf"},
    {AGPT_GOODS, "ZQUIPanelGoods", "winMainBag.fcf"},
    {AGPT_NPCLIST, "ZQUIPanelNpcList", "winNpcList.fcf"},
    {APGT_TEAM_MSG, "ZQUIPanelTeamMsg", "winTeamMsg.fcf"},
    {APGT_TEAM_HEAD, "ZQUIPanelTeamHead", "winTeammateHead.fcf"},
    {APGT_TEAM_LIST, "ZQUIPanelTeamList", "winTeam.fcf"},
    {APGT_BUFF, "ZQUIPanelBuff", "winBuff.fcf"},
    {APGT_INSTANCE_INFO, "AxUIPanelInstanceInfo", "winInstanceInfo.fcf"},
    {APGT_INSTANCE_POINT_INFO, "AxUIPanelInstancePoint", "winInstancePoint.fcf"},
    {APGT_INSTANCE_QSZ_INFO, "AxUIPanelInstanceQSZInfo", "winInstanceQSZInfo.fcf"},
    {APGT_DEAL, "AxUIPanelDeal", "winDeal.fcf"},
    {APGT_STORE, "AxUIPanelStore", "winStore.fcf"},
    {APGT_GM_SEEBAG, "ZQUIPanelGMSeeBag", "winGMSeeGoods.fcf"},
    {APGT_LOOK_EQUIP, "ZQUIPanelLookEquip", "winLookEquip.fcf"},
    {APGT_ACHIEVE_COMPLETE, "AxUIPanelAchievementComplete", "winAchievementComplete.fcf"},
    {APGT_ACHIEVE, "AxUIPanelAchievementMain", "winAchievementMain.fcf"},
    {APGT_CAPITOL, "AxUIPanelCapitol", "winCapitol.fcf"},
    {APGT_CAPITOL_INFO, "AxUIPanelCapitolInfo", "winCapitolInfo.fcf"},
    {APGT_FORT_INFO, "AxUIPanelFortInfo", "winFortInfo.fcf"},
    {APGT_SHIKIGAMI, "AxUIPanelShikigami", "winShikigami.fcf"},
    {APGT_HORSEDEPOT, "AxUIPanelHorseDepot", "winHorseDepot.fcf"},
    {APGT_HORSEREFINE, "AxUIPanelHorseRefine", "winHorsePowerup.fcf"},
    {APGT_HORSEBREED, "AxUIPanelHorseBreed", "winHorseBreed.fcf"},
    {APGT_FORT_NPC_HIRE, "AxUIPanelHireFortNpc", "winFortHireNpc.fcf"},
    {APGT_FORT_NPC_LIST, "AxUIPanelFortNpcList", "winFortHireNpcList.fcf"},
    {APGT_FORT_INCOME, "AxUIPanelFortIncome", "winFortIncome.fcf"},
    {APGT_TTT_INSTNACE, "AxUIPanelInstanceTTT", "winTower.fcf"},
    {APGT_PASSPORT, "ZQUIPanelPassport", "winPassport.fcf"},
    {APGT_QUERY_DOUBLE, "ZQUIPanelQueryDoubleExp", "windouble.fcf"},
    {APGT_FIELD_BOSS_INQUIRY, "AxUIPanelFieldBossInquiry", "winFieldBossInquiry.fcf"},
    {APGT_STONE_COMPOSE, "ZQUIStoneCompose", "winComposeMain.fcf"},
    {APGT_PVP_WARNING, "AxUIPanelPVPWarning", "winPVP.fcf"},
    {APGT_HELP_TIP, "ZQUIPanelHelpTip", "winHelpTip.fcf"},
};

}  // namespace

// The bare pointer carries no length, so callers must stop at kGamePanelRowCount; valid indexes
// are 0 to 42. The rows live as long as the program and are not to be freed.
const AxGamePanelRow* GetGamePanelRows() { return kRows; }

// Each call allocates a new panel, even for a row already used, and keeps no pointer to it, so the
// caller has to hold on to the result.
GeUIPanel* MakeGamePanel(const AxGamePanelRow& row) {
  // The id alone decides; className is read just in the default branch. A row with id 11 gives a
  // ZQUIPanelSkill whatever its name says, so the name in the table and the class here have to be
  // kept in step by hand.
  switch (row.id) {
    // This class and AxUIPanelPVPWarning are named panels too, but their constructors supply the
    // name themselves instead of taking it from the row.
    case APGT_CHAT_SETTING: return new AxUIPanelChatSetting;
    case AGPT_CHAT: return new ZQUIPanelChat;
    case APGT_DEAL: return new AxUIPanelDeal;
    case APGT_SHOP: return new ZQUIPanelShop;
    case APGT_STONE_COMPOSE: return new ZQUIStoneCompose;
    case APGT_STORE: return new AxUIPanelStore;
    case APGT_HORSEDEPOT: return new AxUIPanelHorseDepot;
    case APGT_HORSEBREED: return new AxUIPanelHorseBreed;
    case APGT_HORSEREFINE: return new AxUIPanelHorseRefine;
    case AGPT_SKILL: return new ZQUIPanelSkill;
    case AGPT_GOODS: return new ZQUIPanelGoods;
    case AGPT_QUEST: return new ZQUIPanelQuest;
    case AGPT_NPCLIST: return new ZQUIPanelNpcList;
    case AGPT_MINMAP: return new ZQUIPanelMinMap;
    case AGPT_WORLDMAP: return new ZQUIPanelWorldMap;
    case APGT_LOOK_EQUIP: return new ZQUIPanelLookEquip;
    case AGPT_PLAYER: return new ZQUIPanelPlayer;
    case AGPT_HEAD: return new ZQUIPanelHead;
    case APGT_BUFF: return new ZQUIPanelBuff;
    case AGPT_QUEST_LIST: return new AxUIPanelQuestList;
    case APGT_PVP_WARNING: return new AxUIPanelPVPWarning;
    case APGT_ACHIEVE: return new AxUIPanelAchievementMain;
    case APGT_ACHIEVE_COMPLETE: return new AxUIPanelAchievementComplete;
    case APGT_QUERY_DOUBLE: return new ZQUIPanelQueryDoubleExp;
    case APGT_TEAM_HEAD: return new ZQUIPanelTeamHead;
    case APGT_CAPITOL: return new AxUIPanelCapitol;
    case APGT_CAPITOL_INFO: return new AxUIPanelCapitolInfo;
    case APGT_FORT_INCOME: return new AxUIPanelFortIncome;
    case APGT_FORT_INFO: return new AxUIPanelFortInfo;
    // Ids 49 and 48 are easy to mix up, as are their class names. Swapping the two classes would
    // still compile, since both convert to GeUIPanel*, and would pair each panel with the other's
    // row.
    case APGT_FORT_NPC_LIST: return new AxUIPanelFortNpcList;
    case APGT_FORT_NPC_HIRE: return new AxUIPanelHireFortNpc;
    case APGT_INSTANCE_INFO: return new AxUIPanelInstanceInfo;
    case APGT_INSTANCE_POINT_INFO: return new AxUIPanelInstancePoint;
    case APGT_INSTANCE_QSZ_INFO: return new AxUIPanelInstanceQSZInfo;
    case APGT_TTT_INSTNACE: return new AxUIPanelInstanceTTT;
    case APGT_TEAM_MSG: return new ZQUIPanelTeamMsg;
    case APGT_TEAM_LIST: return new ZQUIPanelTeamList;
    case APGT_HELP_TIP: return new ZQUIPanelHelpTip;
    case APGT_PASSPORT: return new ZQUIPanelPassport;
    case APGT_GM_SEEBAG: return new ZQUIPanelGMSeeBag;
    case APGT_SHIKIGAMI: return new AxUIPanelShikigami;
    case AGPT_MY_FAMILY: return new ZQUIPanelFamily;
    case APGT_FIELD_BOSS_INQUIRY: return new AxUIPanelFieldBossInquiry;
    // An id without a case still yields a panel, never null: one that carries the row's name and
    // the default update period of 0.1. The name is copied into the panel, and a null name, as in
    // a zeroed row, becomes an empty one.
    default: return new AxNamedPanel(row.className);
  }
}

// Hands the message's fields to the Lua function one by one rather than as a structure.
int32_t AxUIPanelChatSetting::OnMessage(const GeUIMSG& msg) {
  // The script finds the function by this exact name and takes its arguments by position, so
  // renaming it or reordering the fields has to be matched in the script.
  GeLuaCall("AxChatSetting_RecvUIMsg")
      .Invoke(nullptr, nullptr, msg.Msg, msg.SrcWindowId, msg.DestWindowId, msg.MsgData, msg.wParam, msg.lParam,
              msg.SrcFormId);
  // The result is fixed: nothing from the Lua call is looked at, so the script cannot change it.
  return UMR_PASS;
}

