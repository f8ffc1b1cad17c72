/*
 * Passes script calls on to the systems that hold the data: the mall, the item manager, the units
 * and their base data, the network and the panels. Targets are looked up afresh on each call and
 * nothing is remembered between calls; a target that is not found mostly ends in an early return
 * or a neutral value such as 0, -1 or an empty record. The equipment look functions work as a
 * pair: one lays an item's look and a larger scale on a character, the other rebuilds the look and
 * resets the scale.
 */
#include "GameSource/AxGameScript/export/AxExportMall.h"

#include <algorithm>
#include <set>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxMallRkasReporter.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "zqproto.h"

namespace {

constexpr int32_t kDisplayItemReason = 2;
constexpr int32_t kContainerTipKind = 10;
// Caps the count as well as the index check, so a loop from 0 to the count minus 1 stays within
// what GetPlayerBuffAt accepts.
constexpr int32_t kMaxBuffEntries = 128;
constexpr float kChangedLookScale = 1.5f;

AxMallSystem& Mall() { return *AxMallSystem::Instance(); }

// The local player or another player; null for NPCs and monsters.
Man* PlayerMan(AxIdType id) {
  Man* man = FindPlayerMan(id.ToValue());
  return man && (man->IsMainPlayer() || man->IsOtherPlayer()) ? man : nullptr;
}

// Null for handle 0, for an unknown window and for one of another class. The class test must come
// before the static_cast, which checks nothing itself.
GeContainer* ContainerWindow(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module && handle ? module->GetWindow(handle) : nullptr;
  return GeWindowIsOfType(&GeContainer::ms_kClass, w) ? static_cast<GeContainer*>(w) : nullptr;
}

}  // namespace

// ---- the mall

AxMallCommodity AxGetMallSingleCommodity(int32_t commodityId) { return Mall().GetSingleCommodity(commodityId); }

// Group ids 0, 7, 7, -1, 9 count as 4: the 0 and the -1 each stand alone, the second 7 is already
// in the set.
int32_t GetGroupedItemCount(const AxMallCommodityVec& list) {
  int32_t count = 0;
  std::set<int32_t> groups;
  for (const AxMallCommodity& c : list.items) {
    if (c.groupId <= 0) ++count;
    else if (groups.insert(c.groupId).second) ++count;
  }
  return count;
}

// The row supplies the item id the mall needs for the price, and its price type must match before
// the mall is asked.
int32_t AxMallGetCurrentPrice(int32_t commodityId, int32_t priceType) {
  AxMallSystem& mall = Mall();
  if (!mall.IsReady()) return -1;
  const AxMallRow* row = mall.GetCommodityTable().FindRecord(commodityId);
  if (!row || row->priceType != priceType) return -1;
  return mall.GetCurrentPrice(commodityId, row->itemId);
}

int32_t AxMallGetBuyLimited(int32_t commodityId, int32_t itemTypeId, int32_t field) {
  if (field < 1 || field > 4) return 0;
  return Mall().GetLimitedBoughtCount(commodityId, itemTypeId, field);
}

double AxMallBatchBuyMaxCount(client_id_type, double first, double second, int32_t kind) {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return 0;
  // The amounts as the 64-bit integers the mall keeps (clamped before the conversion).
  const auto whole = [](double v) -> int64_t {
    // NaN is the one value unequal to itself; it becomes 0. The limits sit just inside the 64-bit
    // range because converting a larger double is undefined. Fractions are cut off: 12.9 gives 12.
    if (!(v == v)) return 0;
    return v >= 9.2e18 ? INT64_MAX : v <= -9.2e18 ? INT64_MIN : int64_t(v);
  };
  const int64_t one = whole(first), two = whole(second);
  int64_t money = 0, divisor = 0;
  if (kind == 2) {
    divisor = one + two;
    // Money 3 counts only when the first amount is not above 0. With money 2 at 120 and money 3 at
    // 30, amounts 0 and 50 give 150 / 50 = 3, while 10 and 50 give 120 / 60 = 2.
    money = data->GetMoney(2) + (one > 0 ? 0 : data->GetMoney(3));
  } else if (kind == 3) {
    if (one > 0) return 0;
    divisor = two;
    money = data->GetMoney(3);
  } else {
    return 0;
  }
  // The quotient is not rounded: 125 over 50 returns 2.5, so a caller that needs whole purchases
  // has to round down.
  return divisor == 0 ? 0 : double(money) / double(divisor);
}

void AxMallBuyItem(int32_t commodityId, int32_t count, bool report) {
  Mall().Buy(commodityId, count);
  if (report) AxMallRkasReporter::Instance().ReportBuy(commodityId, count);
}

bool AxMallPresentGift(int32_t commodityId, int32_t count, const char* friendName) {
  return friendName && Mall().Present(commodityId, count, friendName);
}

void AxDelMallItem(client_id_type item) {
  if (ZQItemManager* items = GetItemManager()) items->RemoveItem(item, kDisplayItemReason);
}

void AxSetShopItemExtraInfo(client_id_type item, const char* text) {
  ZQItemManager* items = GetItemManager();
  ZQItem* found = items ? items->FindItem(item) : nullptr;
  // The shop part is optional, so it is tested before use; a null text is stored as an empty one.
  if (!found || !found->GetShopItem()) return;
  found->GetShopItem()->SetExtraInfo(text ? text : "");
}

void AxSetContainerInfo(uint32_t window, client_id_type item, int32_t) {
  ZQItemManager* items = GetItemManager();
  ZQItem* found = items ? items->FindItem(item) : nullptr;
  // The window is looked up only once the item is found, so one null test covers both failures.
  GeContainer* c = found ? ContainerWindow(window) : nullptr;
  if (!c) return;
  const std::string icon = found->GetIcon();
  c->SetGoods(found->GetId(), icon.c_str(), 0, 0);
  if (AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance())
    c->SetGoodsTooltipText(tips->GetTipsText(found, kContainerTipKind).c_str());
}

// ---- buffs

void RemovePlayerBuff(uint32_t buffId, AxIdType) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  // The body is 20 bytes, little-endian, with the buff id at offset 0 and a 1 at offset 12; the
  // rest stays zero.
  uint8_t body[20] = {};
  PutLeU32(body, 0, buffId);
  PutLeU32(body, 12, 1);
  net->SendMessage(REQ_BUFF_REMOVE, body, int(sizeof body));
}

void AxGameBuff_ChangeEquip(AxIdType character, int32_t equipId) {
  Man* man = PlayerMan(character);
  if (!man) return;
  // Starts from the look the character has now, so a second call adds its item on top of the first
  // until AxGameBuff_RestoreEquip runs.
  AxAppearanceDesc look = man->GetAppearance();
  ApplyItemToAppearance(look, equipId);
  man->ApplyAppearance(look);
  man->SetScale(kChangedLookScale);
}

void AxGameBuff_RestoreEquip(AxIdType character) {
  Man* man = PlayerMan(character);
  if (!man) return;
  // The main player's look has its own refresh; another player's is built from the character id.
  if (man->IsMainPlayer()) RefreshMainPlayerAppearance();
  else man->ApplyAppearance(BuildPlayerAppearance(character.ToValue()));
  man->SetScale(1.0f);
}

void AxGameBuff_SetHorse(AxIdType character, int32_t mountId, bool effect) {
  if (Man* man = FindPlayerMan(character.ToValue())) man->SetMount(mountId, effect);
}

void AxGameBuffSetHpMp(AxIdType character, int32_t hpChange, int32_t mpChange) {
  GeBaseInfoData* base = FindBaseInfoData(character.ToValue());
  if (!base) return;
  const auto add = [](int32_t value, int32_t change, int32_t max) {
    const int64_t sum = int64_t(value) + change;
    // The sum is 64-bit so that large changes cannot overflow, and the upper bound is raised to at
    // least 0 because clamp needs ordered bounds. With a maximum of 100, 90 + 30 gives 100 and 90
    // - 200 gives 0.
    return int32_t(std::clamp<int64_t>(sum, 0, std::max(0, max)));
  };
  base->SetHp(add(base->GetHp(), hpChange, base->GetMaxHp()));
  base->SetMp(add(base->GetMp(), mpChange, base->GetMaxMp()));
}

int32_t GetPlayerBuffCount(AxIdType character) {
  const GeBaseInfoData* base = FindBaseInfoData(character.ToValue());
  return base ? int32_t(std::min<size_t>(base->GetBuffCount(), kMaxBuffEntries)) : 0;
}

AxBuffInfo GetPlayerBuffAt(AxIdType character, int32_t index) {
  const GeBaseInfoData* base = FindBaseInfoData(character.ToValue());
  // Negative indexes must be refused before the cast to size_t, which would turn them into huge
  // values.
  if (!base || index < 0 || index >= kMaxBuffEntries || size_t(index) >= base->GetBuffCount()) return AxBuffData::Empty();
  return base->GetBuffEntry(size_t(index));
}

uint32_t GetSpellClientID(uint32_t spellId) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells ? spells->GetSpellClientID(spellId) : 0;
}

// ---- notice bubbles

void AxUseBubbleByTeam(int32_t number, int32_t kind) {
  if (auto* panel = MainLayerPanel<ZQUIPanelTeamMsg>(APGT_TEAM_MSG)) panel->ShowRequest(number, kind != 0);
}

void AxUseBubbleByCapitol(int32_t number, int32_t) {
  if (WarManager* war = WarManager::GetInstance()) war->UseBubbleByCapitol(number);
}

// Hands the click to the Lua function of this name; neither argument reaches it.
void AxUseBubbleBySystemNotify(int32_t, int32_t) { GeLuaCall("AxChat_OnSysNotifyBubbleClick").Call(); }
