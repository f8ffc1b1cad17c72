/*
 * Carries out the chat work that needs the client's own systems: sending and reporting messages,
 * putting text into chat and edit boxes, keeping chat settings, and answering clicks on links. A
 * click handler gets the link's data as text, reads numbers from it where needed, and looks up its
 * panel by id in the main layer; missing data or a missing panel ends the click quietly. Goods and
 * equip links build a temporary item, take its tips and remove it again. Settings are written and
 * saved by separate calls.
 */
#include "GameSource/AxGameScript/export/AxChatFunctions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "GameSource/AxGameScript/export/AxPanelFunctions.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLookEquip.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeWindow.h"
#include "ui/hypertext/GeUIRichEditbox.h"

namespace chatfn {

// Reading and writing both use this section, so renaming it would leave settings already stored
// under the old name unread.
constexpr const char* kChatSettingSection = "ChatSetting";
// The link handlers pass the same reason when they create the temporary item and when they remove
// it.
constexpr int32_t kEquipLinkReason = 34;
constexpr int32_t kGoodsLinkReason = 35;
constexpr int32_t kGoodsTipsKind = 1;
constexpr int32_t kEquipTipsKind = 14;
constexpr int32_t kAchievementLinkType = 5;

GeUIPanel* ChatPanelById(int32_t id) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? layer->GetPanel(id) : nullptr;
}

// Null both when the panel is missing and when the id belongs to a panel of another class, so
// callers need only one test.
template <class T>
T* ChatPanelAs(int32_t id) {
  return dynamic_cast<T*>(ChatPanelById(id));
}

// Up to count decimal numbers separated by blanks; missing ones read 0.
void ReadNumbers(const char* text, int32_t* out, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    out[i] = 0;
    // The loop goes on instead of stopping so that the remaining entries are set to 0 as well;
    // callers pass arrays they have not initialised.
    if (!p) continue;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    // No digits were found at this place. Reading ends for good, even if numbers follow: "12 x 7"
    // with a count of 3 gives 12, 0, 0.
    if (end == p) {
      p = nullptr;
      continue;
    }
    // Values beyond 32 bits are held at the limit instead of wrapping: 3000000000 becomes
    // 2147483647.
    out[i] = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    p = end;
  }
}

std::string MainPlayerName() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? std::string(base->GetName()) : std::string();
}

// The line is not sent from here; it is handed to the Lua function, which decides what happens to
// it.
void AutoSpeak(const std::string& line) { GeLuaCall("AxChat_AddAutoSpeak").CallString(line.c_str()); }

}  // namespace chatfn

using namespace chatfn;

// Reads the leading number and ignores what follows: "12,5" gives 12. Null or text without a
// leading number gives 0, which cannot be told apart from a real 0.
int32_t AxLinkNumber(const char* text) {
  int32_t n = 0;
  ReadNumbers(text, &n, 1);
  return n;
}

int32_t AxLinkCellToWorld(int32_t cell, int32_t size) {
  // Gives the middle of the cell, not its edge: cell 10 at size 32 is 320 + 16 = 336. The product
  // is formed in 64 bits so that a huge cell number from a link is clamped below and does not
  // overflow.
  const int64_t v = int64_t(cell) * size + size / 2;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// ---- sending and checking

void AxDoSendChatMessage(const char* text, int32_t chatType, AxIdType target, const char* targetName,
                         int32_t subtype) {
  SendChatRequest(text, chatType, target.low, target.high, targetName, subtype);
}

bool AxCheckGMCommand(const char* text) { return text && AxCheckGMCommandImpl(text); }

void AxChatReportSpam(AxIdType role, int32_t channel, const char* text) {
  // A zero id stands for no role, so there would be nobody to report.
  if (!text || role.ToValue() == 0) return;
  SendChatReportRequest(role.low, role.high, channel, text);
}

// ---- showing and editing

void AxAddChatSystemInfo(const char* text, int32_t) {
  // The second argument is ignored; the text goes to the system channel whatever the script
  // passes.
  if (text) ZQUIManager::AddChatText(text, kChatSystemChannel);
}

void AxInsertChatContent(uint32_t window, const char* text) {
  // The cast gives null for an unknown handle and for a window that is not a rich edit box, so the
  // call then does nothing.
  auto* box = text ? dynamic_cast<GeUIRichEditbox*>(GetUIWindowByHandle(window)) : nullptr;
  if (!box) return;
  // Link tags have to become markup before insertion; if the conversion yields nothing, the box is
  // left untouched.
  const std::string markup = AxConvertLinkTags(text);
  if (!markup.empty()) box->InsertMarkup(markup.c_str());
}

void AxPrintToConsole(const char* text) {
  if (!text) return;
  std::fputs(text, stdout);
  // No line break is added to the text, so the flush is what makes an unfinished line show at
  // once.
  std::fflush(stdout);
}

std::string AxGetAchvLinkStr(AxIdType role, const char* shown, const char* a, const char* b) {
  if (!shown || !a || !b) return std::string();
  return AxGetAchvLinkStrImpl(static_cast<int64_t>(role.ToValue()), shown, a, b);
}

// ---- chat settings

void AxSetPlayerConfig(const char* key, const char* value) {
  // An empty value is refused, so this call cannot clear a setting; the old value stays.
  if (!key || !value || !*value) return;
  // SetValue refuses keys and values with line breaks; '=' would split the key when read back.
  if (std::string_view(key).find('=') != std::string_view::npos) return;
  AxPlayerServerConfig::Instance()->GetPlayerConfig().SetValue(kChatSettingSection, key, value);
}

const char* AxGetPlayerConfig(const char* key) {
  if (!key) return nullptr;
  return AxPlayerServerConfig::Instance()->GetPlayerConfig().GetValue(kChatSettingSection, key);
}

// AxSetPlayerConfig does not call this, so a script that wants its changes written out calls it
// after setting them.
bool AxSavePlayerConfig() { return AxPlayerServerConfig::Instance()->SavePlayerConfig(); }

// ---- superlink clicks

void AxOnChatSuperLinkClick_Goods(const char* data) {
  auto* panel = ChatPanelAs<ZQUIPanelLookEquip>(APGT_LOOK_EQUIP);
  ZQItemManager* items = GetItemManager();
  // Everything needed is checked before the item is made, so from its creation on no return can
  // skip the removal at the end.
  if (!data || !panel || !items) return;
  ZQItem* item = CreateItemFromLink(ZQItem::kLinkTypeGoods, data, kGoodsLinkReason);
  if (!item) return;
  const uint32_t handle = item->GetHandle();
  const std::string tips = AxItemTipsRegistry::Instance()->GetTipsText(item, kGoodsTipsKind);
  if (const auto* gem = dynamic_cast<const AxSKGMGoods*>(item)) {
    // Worn from slot 166 on, one slot a position (-1 without a record).
    panel->ShowItemLink(tips, ZQUIPanelLookEquip::kSoulGemSlotBase + gem->GetPart());
  } else {
    // Goods tips are shown from after the first bar: "a|b|c" shows "b|c", and text without a bar
    // is shown whole.
    const size_t bar = tips.find('|');
    panel->ShowGoodsLink(bar == std::string::npos ? tips : tips.substr(bar + 1));
  }
  // Comes last because item, and gem with it, is read until here. The handle was taken beforehand
  // and is all the removal needs.
  items->RemoveItem(handle, kGoodsLinkReason);
}

void AxOnChatSuperLinkClick_Equip(const char* data) {
  auto* panel = ChatPanelAs<ZQUIPanelLookEquip>(APGT_LOOK_EQUIP);
  ZQItemManager* items = GetItemManager();
  if (!data || !panel || !items) return;
  ZQItem* item = CreateItemFromLink(ZQItem::kLinkTypeEquip, data, kEquipLinkReason);
  if (!item) return;
  const uint32_t handle = item->GetHandle();
  if (const auto* equip = dynamic_cast<const AxLocalEquip*>(item)) {
    const tagiteminfo_test* t = equip->GetTemplate();
    const std::string tips = AxItemTipsRegistry::Instance()->GetTipsText(item, kEquipTipsKind);
    // Without a template the slot falls back to 0.
    panel->ShowItemLink(tips, t ? t->part : 0);
  }
  // Stands outside the cast's branch so that an item of another class, for which nothing is shown,
  // is removed too.
  items->RemoveItem(handle, kEquipLinkReason);
}

void AxOnChatSuperLinkClick_Achvemnt(const char* data) {
  auto* panel = ChatPanelAs<ZQUIPanelLookEquip>(APGT_LOOK_EQUIP);
  if (!data || !panel) return;
  // An empty result means there is nothing to show, and the panel stays as it is.
  if (const std::optional<std::string> text = AxOnAchievementLinkClick(data)) panel->ShowAchievementLink(*text);
}

void AxOnChatSuperLinkClick_PKRule(const char*) {
  if (auto* panel = ChatPanelAs<ZQUIPanelLookEquip>(APGT_LOOK_EQUIP)) panel->ShowPKRule();
}

void AxOnChatSuperLinkClick_FamilyMiniInfo(const char* data) {
  if (data) GetFamilySystem()->RequestFamilyMiniInfo(data, 0);
}

void AxOnChatSuperLinkClick_NpcListIndex(const char* data) {
  if (!data) return;
  if (auto* list = ChatPanelAs<ZQUIPanelNpcList>(AGPT_NPCLIST)) list->TrackNpc(AxLinkNumber(data));
}

void AxOnChatSuperLinkClick_NpcTypeId(const char* data) {
  auto* list = data ? ChatPanelAs<ZQUIPanelNpcList>(AGPT_NPCLIST) : nullptr;
  if (!list) return;
  int32_t n[5];
  ReadNumbers(data, n, 5);
  // The second number is read only to get past it. Data "7 1 2 300 400" calls TrackPosition(7,
  // 300, 400, 2).
  list->TrackPosition(n[0], n[3], n[4], n[2]);
}

void AxOnChatSuperLinkClick_MapPosition(const char* data) {
  auto* list = data ? ChatPanelAs<ZQUIPanelNpcList>(AGPT_NPCLIST) : nullptr;
  if (!list) return;
  int32_t n[3];
  ReadNumbers(data, n, 3);
  int32_t x = n[1], y = n[2];
  // The link gives cells, while TrackPosition gets world units when a map is loaded: with cells 32
  // wide and 16 high, "3 10 20" leads to x 336 and y 328. Without a current map the numbers go on
  // unchanged.
  if (const AxMapLogic* map = GetCurrentMapLogic()) {
    x = AxLinkCellToWorld(x, map->GetCellWidth());
    y = AxLinkCellToWorld(y, map->GetCellHeight());
  }
  list->TrackPosition(n[0], x, y, 0);
}

void AxOnChatSuperLinkClick_OpenWorldMap(const char* data) {
  if (!data) return;
  const int32_t map = AxLinkNumber(data);
  // 0 is also what data without a number reads as, so such a link opens nothing.
  if (map == 0 || map == -1) return;
  AxShowMapPage(map, false);
}

void AxOnChatSuperLinkClick_LocalTitle(const char*) {
  auto* panel = ChatPanelAs<ZQUIPanelPlayer>(AGPT_PLAYER);
  if (!panel) return;
  // The page and tab are chosen before the panel is made visible.
  panel->OpenAtPage(ZQUIPanelPlayer::kPageTitle, ZQUIPanelPlayer::kTabTitle);
  AxSetGamePanelVisible(AGPT_PLAYER, GUPSS_SHOW);
}

void AxOnChatSuperLinkClick_SelRoad(const char*) {}

void AxOnChatSuperLinkClick_LocalEquip(const char* data) {
  if (!data) return;
  // For a player named Foo, "12" gives "/gm addequip Foo,12,0,0,0". The line goes out as chat text
  // through AutoSpeak and no item is made here.
  AutoSpeak(GeFormat("/gm addequip %s,%d,0,0,0", MainPlayerName(), AxLinkNumber(data)));
}

void AxOnChatSuperLinkClick_LocalGoods(const char* data) {
  if (!data) return;
  const char* comma = std::strchr(data, ',');
  // Without a comma the count is 1, so "1001" buys one and "1001,5" buys five. A comma with no
  // number after it gives 0. The goods number itself stops at the comma, so data need not be
  // split.
  const int32_t count = comma ? AxLinkNumber(comma + 1) : 1;
  AutoSpeak(GeFormat("/gm buygoods %s,%d,%d", MainPlayerName(), AxLinkNumber(data), count));
}

void AxOnChatSuperLinkClick_LocalMapId(const char* data) {
  if (data) GetSceneResourceSupport()->PromptSceneResource("GmCmd", AxLinkNumber(data));
}
