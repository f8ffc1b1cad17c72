// The world layer's panel table: the script's panel ids, which panel class lives under which id
// and layout file, in creation order, and the panels of the table that have no behaviour of their
// own yet (a panel of the class's name over its layout).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class AxAchModelRef;

// The script's panel ids (both prefixes and the spellings are the script's own).
enum AxGmPanelType : int32_t {
  AGPT_SCRIPT = 0, AGPT_PLAYER = 1, AGPT_OTHER_PLAYER = 2, AGPT_HEAD = 3, AGPT_MINMAP = 4, AGPT_GOODS = 5,
  AGPT_QUEST = 6, AGPT_QUEST_LIST = 7, AGPT_QUEST_BGINTRO = 8, AGPT_CHAT = 9, AGPT_WORLDMAP = 10,
  AGPT_SKILL = 11, AGPT_FAMILY = 12, AGPT_MY_FAMILY = 13, AGPT_NPCLIST = 14, AGPT_MAIL = 15,
  AGPT_MAIL_INFO = 16, APGT_SHOP = 17, APGT_TEAM_MSG = 18, APGT_TEAM_HEAD = 19, APGT_TEAM_LIST = 20,
  APGT_DEAL = 21, APGT_RELATION = 22, APGT_PLAYER_HELP = 23, APGT_BUFF = 24, APGT_PITCH = 25,
  APGT_PITCHBUY = 26, APGT_STORE = 27, APGT_ACHIEVE = 28, APGT_ACHIEVE_COMPLETE = 29, APGT_SPELL_BOOK = 30,
  APGT_EQUIP_ENDURE = 31, APGT_GAME_MENU = 32, APGT_LOOK_EQUIP = 33, APGT_INSTANCE_AWARD = 34,
  APGT_INSTANCE_INFO = 35, APGT_INSTANCE_QSZ_INFO = 36, APGT_INSTANCE_SWITCH = 37, APGT_GANG = 38,
  APGT_GANGQUERY = 39, APGT_SHIKIGAMI = 40, APGT_HORSEDEPOT = 41, APGT_HORSEBREED = 42,
  APGT_HORSEREFINE = 43, APGT_MATRIX_ENHANCE = 44, APGT_SHIKIGAMI_UPGRADE = 45,
  APGT_EQUIP_ENHANCE_ENCHASE = 46, APGT_EQUIP_ENHANCE_COMPOSE = 47, APGT_FORT_NPC_HIRE = 48,
  APGT_FORT_NPC_LIST = 49, APGT_FORT_INCOME = 50, APGT_FORT_LOOKUP = 51, APGT_CAPITOL = 52,
  APGT_CAPITOL_INFO = 53, APGT_FORT_INFO = 54, APGT_TTT_INSTNACE = 55, APGT_TTT_RANKING = 56,
  APGT_TTT_GUIDE = 57, APGT_TTT_INFO = 58, APGT_TTT_NEW_MAIN = 59, APGT_QMA_INFO = 60,
  APGT_YHTD_COUNTER = 61, APGT_YHTD_STONE = 62, APGT_FAMILY_SHOP = 63, APGT_QUERY_DOUBLE = 64,
  APGT_FIELD_BOSS_INQUIRY = 65, APGT_GM_SEEBAG = 66, APGT_NOTIFY_SEVER_CLOSE = 67, APGT_STONE_COMPOSE = 68,
  APGT_CHAT2 = 69, APGT_MOOD_SELECT = 70, APGT_CHAT_SETTING = 71, APGT_PVP_WARNING = 72,
  APGT_HELP_TIP = 73, APGT_MALL = 74, APGT_PASSPORT = 75, APGT_INSTANCE_POINT_INFO = 76,
  APGT_PANEL_COUNT = 77,
  // Older names the game's systems use.
  AXGM_PANEL_HEAD = AGPT_HEAD,
  AXGM_PANEL_TEAM_MESSAGES = APGT_TEAM_MSG,
  AXGM_PANEL_TEAMMATE_HEADS = APGT_TEAM_HEAD,
  AXGM_PANEL_TEAM_LIST = APGT_TEAM_LIST,
};

// One row of the table.
struct AxGamePanelRow {
  int32_t id;
  const char* className;
  const char* layout;
};
constexpr int kGamePanelRowCount = 43;
// The rows in creation order.
const AxGamePanelRow* GetGamePanelRows();
// The transfer panel is created between these two rows (0-based: after row 36, before row 37).
constexpr int kTransferPanelAfterRow = 36;
// A new panel of the row's class with its update period (the layout not yet given).
GeUIPanel* MakeGamePanel(const AxGamePanelRow& row);

// A table panel whose class has no behaviour of its own yet: the class's name over its layout.
class AxNamedPanel : public GeUIPanel {
public:
  explicit AxNamedPanel(const char* className, float updatePeriod = 0.1f)
      : GeUIPanel(updatePeriod), m_className(className ? className : "") {}
  const std::string& GetClassName() const { return m_className; }

private:
  std::string m_className;
};

// A panel's layout windows: AxFindLayoutWindow, and AxShowLayoutWindowMissing for a window a panel
// looks for and does not find (common/LayoutWindowLookup.h, which the floors below use too).

// The chat setting panel (id 71): its messages go to the scripts' "AxChatSetting_RecvUIMsg" and
// pass on whatever it answers.
class AxUIPanelChatSetting : public AxNamedPanel {
public:
  AxUIPanelChatSetting() : AxNamedPanel("AxUIPanelChatSetting") {}
  int32_t OnMessage(const GeUIMSG& msg) override;
};

// The PVP warning panel (id 72): its content and behaviour come from its layout and scripts.
class AxUIPanelPVPWarning : public AxNamedPanel {
public:
  AxUIPanelPVPWarning() : AxNamedPanel("AxUIPanelPVPWarning") {}
  ~AxUIPanelPVPWarning() override = default;
};
