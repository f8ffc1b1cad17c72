/*
 * Mount answers and events drive the breeding panel here: answers to the player's own requests
 * fill the own side, events fill the partner's side. Goods and mounts in the panel's stuff and
 * partner slots are shown through display items made in the item manager, whose handles go to the
 * panel. Each handler checks the record's size and branches on its type. Most steps do nothing
 * when the panel is absent.
 */
#include "GameSource/ZQGameLib/handlers/MountHandlers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace mount_msg;

constexpr int32_t kBreedPanelHide = 2;  // GUPSS_HIDE

// PutPartnerMount copies kMountInfoSize bytes straight into this record, so the sizes must agree.
static_assert(sizeof(MOUNT_GOODS_PRO) == kMountInfoSize);

void ShowDrawBabyNotice() {
  const std::string text = GetStringTableText("E_STRING_MOUNT_BREED_BABY_DRAWOUT_SUCCESS");
  GetGameInterface().ShowScreenNotice(text.c_str(), kDrawBabyNoticeKind);
}

// An inner result of an answer's record (at the union's start): negative ones are shown.
bool InnerFailed(const NetMsgBody& body) {
  // An answer can carry two results. The outer one is tested in On_MOUNT_MSGID_RSP before any case
  // runs, this one only by the cases that have it; 0 and above count as success.
  const int32_t inner = body.I32(kRspData);
  if (inner >= 0) return false;
  ShowGameErrorInfoNoArgs(kCategory, inner);
  return true;
}

// The display items of the breeding slots: ids counted up from 1 for the session.
uint64_t NextDisplayItemId() {
  static uint64_t counter = 0;
  // Counting up before returning makes the first id 1, so 0 is not given out.
  return ++counter;
}

// A display item for a breeding slot (its slot number in the item), or 0 outside the world.
uint32_t MakeDisplayItem(ITEM_PRO& record, int32_t slot, int32_t reason) {
  ZQItemManager* items = GetItemManager();
  if (!items) return 0;
  // Overwrites any guid in the record, so two items made from equal data still differ.
  record.item_guid = NextDisplayItemId();
  ZQItem* item = items->AddItem(record, reason);
  if (!item) return 0;
  item->SetSlot(slot);
  return item->GetHandle();
}

uint32_t MakeGoodsDisplayItem(int32_t typeId, int32_t count, int32_t slot, int32_t reason) {
  ITEM_PRO record{};
  record.item_type = uint8_t(NORMAL_GOODS_TYPE);
  record.item_type_id = uint32_t(typeId);
  // The stack count is a single byte: 300 is shown as 255 and -5 as 0. Without the clamp, 300
  // would wrap to 44.
  record.item_data.normal_goods.stack_count = uint8_t(std::clamp(count, 0, 255));
  return MakeDisplayItem(record, slot, reason);
}

void SetBreedSlot(int32_t slot, uint32_t handle) {
  if (HorseBreedViews* panel = GetGameInterface().GetHorseBreedPanel()) panel->SetBreedSlot(slot, handle);
}

// The player's bag item at a container type's position (kind given directly when type is 0).
ZQItem* PlayerBagItem(int32_t kind, int32_t pos) {
  // Gives null both when the player has no container data and when that data is not a bag.
  auto* bag = dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  const int32_t slot = GeBagInfoData::ToSlot(kind, pos);
  return bag && slot >= 0 ? bag->GetItemAt(slot) : nullptr;
}

void OpenBreeding() {
  GameInterface& ui = GetGameInterface();
  if (HorseBreedViews* panel = ui.GetHorseBreedPanel()) panel->OnBreedOpen();
  ui.SetGamePanelVisible(kBreedPanel, 1);
  ui.OpenPlayerPanelAt(kBreedPlayerPage, kBreedPlayerItem);
}

void PutOwnStuff(const NetMsgBody& body) {
  HorseBreedViews* panel = GetGameInterface().GetHorseBreedPanel();
  if (!panel) return;
  // The answer tells only where the item lies; how many stones were offered comes from the panel.
  const int32_t count = panel->GetOfferedStoneCount();
  const int32_t kind = GeBagInfoData::KindOfContainerType(body.I32(kRspData));
  ZQItem* stuff = kind > 0 ? PlayerBagItem(kind, body.I32(kRspData + 4)) : nullptr;
  // A missing item or a count of 0 empties the slot, so no earlier item stays on show.
  if (count > 0 && stuff)
    panel->SetBreedSlot(kOwnStuffSlot, MakeGoodsDisplayItem(stuff->GetTableId(), count, kOwnStuffSlot, kOwnStuffReason));
  else
    panel->SetBreedSlot(kOwnStuffSlot, 0);
}

void PutPartnerMount(const NetMsgBody& body) {
  ITEM_PRO record{};
  record.item_type = uint8_t(MOUNT_GOODS_TYPE);
  record.item_type_id = body.U32(kEvtData);
  body.Copy(kEvtData + 4, &record.item_data.mount_goods, kMountInfoSize);
  // The panel is tested here although SetBreedSlot tests it too, because the display item is made
  // as an argument, before that call. Otherwise an item would be created that no slot shows.
  if (GetGameInterface().GetHorseBreedPanel())
    SetBreedSlot(kPartnerMountSlot, MakeDisplayItem(record, kPartnerMountSlot, kPartnerMountReason));
}

void SyncPartnerStuff(const NetMsgBody& body) {
  const int32_t num = body.I32(kEvtData + 4);
  // Tested before the display item is made, for the same reason as with the partner's mount.
  if (!GetGameInterface().GetHorseBreedPanel()) return;
  // A number of 0 means the partner offers nothing, and handle 0 empties the slot.
  SetBreedSlot(kPartnerStuffSlot,
               num != 0 ? MakeGoodsDisplayItem(body.I32(kEvtData), num, kPartnerStuffSlot, kPartnerStuffReason) : 0);
}

// The breeding's success: its two waits in the notice, the panel hidden, the partner a
// temporary friend.
void ShowBreedSuccess() {
  GameInterface& ui = GetGameInterface();
  const AxMountInfoTable* infos = FindStoredTable<AxMountInfoTable>();
  const AxMountConfigTable* config = FindStoredTable<AxMountConfigTable>();
  HorseBreedViews* panel = ui.GetHorseBreedPanel();
  // The row is looked up only with a panel present, so a non-null row also proves the panel, which
  // is used further down without another test.
  const tagRES_MOUNT_INFO* row = infos && panel ? infos->FindRow(panel->GetOwnHorseKind()) : nullptr;
  if (!row || !config) return;
  int32_t wait = 0;
  config->ReadFirst(AxMountConfigTable::kBreedWaitAt, wait);
  // The texts are held in locals because args keeps pointers into them until the notice is
  // formatted.
  const std::string first = BreedDurationText(row->breedMinutes), second = BreedDurationText(wait);
  const char* args[] = {first.c_str(), second.c_str()};
  std::string text;
  FormatGameErrorText(text, kCategory, "ZQERR_MOUNT_BREED_TIPS_CLIENT", args, 2);
  ui.ShowScreenNotice(text.c_str(), kBreedNoticeKind);
  panel->OnBreedEnded();
  ui.SetGamePanelVisible(kBreedPanel, kBreedPanelHide);
  TeamSystem* team = GetTeamSystem();
  RelationSystem* relations = GetRelationSystem();
  const TeamMemberEntry* mate = team ? team->FindMemberByHeadPos(0, kTeamSelectMembers) : nullptr;
  // By now the notice is shown and the panel hidden; without a team mate or the relation system
  // only the friend entry is left out.
  if (!mate || !relations) return;
  const GeBaseInfoData* base = GetDataStorage() ? GetOrCreateBaseInfoData(mate->id) : nullptr;
  // A partner whose base data is unavailable is still added, by id and with an empty name.
  relations->AddInStable(base ? base->GetName().c_str() : "", mate->id, kTempFriendList);
  relations->NotifyListChanged(kTempFriendList);
}

}  // namespace

// Whole hours from 60 on, the rest dropped: 59 gives "59分钟", while 60 and 119 both give "1小时".
std::string BreedDurationText(int32_t minutes) {
  char text[32];
  if (minutes > 59)
    std::snprintf(text, sizeof text, "%d小时", minutes / 60);
  else
    std::snprintf(text, sizeof text, "%d分钟", minutes);
  return text;
}

void On_MOUNT_MSGID_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  // The full record is required once, so the cases read their fixed fields without further checks.
  if (!body.Has(0, kRspSize)) return;
  if (const int32_t result = body.I32(kRspResult); result < 0) {
    ShowGameErrorInfoNoArgs(kCategory, result);
    return;
  }
  GameInterface& ui = GetGameInterface();
  HorseBreedViews* panel = ui.GetHorseBreedPanel();
  switch (body.I32(kRspType)) {
    case kFoster: ui.ShowMountFosterResult(body.I32(kRspData), body.I32(kRspData + 4)); break;
    case kBreed:
      if (!InnerFailed(body)) OpenBreeding();
      break;
    case kBreedPutMount:
      // The answer gives a bag position, while the panel wants the item's id. If no item lies
      // there, the panel stays as it is.
      if (ZQItem* mount = PlayerBagItem(kOwnMountBag, body.I32(kRspData)); mount && panel)
        panel->SetOwnHorse(0, mount->GetId());
      break;
    case kBreedWithdrawMount:
      if (panel) panel->SetOwnHorse(0, 0);
      break;
    case kBreedPutStuff: PutOwnStuff(body); break;
    case kBreedWithdrawStuff: SetBreedSlot(kOwnStuffSlot, 0); break;
    case kBreedCommit:
      if (!InnerFailed(body) && panel) panel->SetOwnConfirmed();
      break;
    case kBreedCancel:
      if (!InnerFailed(body) && panel) panel->SetOwnUnconfirmed();
      break;
    case kDrawBaby: ShowDrawBabyNotice(); break;
    case kEnhance: {
      // The refine record, as far as the body holds it: slot, code, kind, then the value pairs.
      if (!body.Has(kRspData, kRefineValues)) break;
      MountRefineAnswer answer;
      answer.slot = body.I32(kRspData);
      answer.code = body.I32(kRspData + 4);
      answer.kind = body.I32(kRspData + 8);
      // A failed refinement shows its code and ends before any values are read.
      if (answer.code < 0) {
        ShowGameErrorInfoNoArgs(kCategory, answer.code);
        break;
      }
      // The three old values come first and the three new ones 12 bytes behind them. A pair counts
      // only when both halves are in the body: with 20 bytes of values, pair 0 ends at 16 and pair
      // 1 at 20, so valueCount is 2.
      for (int32_t k = 0; k < 3 && body.Has(kRspData + kRefineValues + 4 * size_t(k), 4) &&
                          body.Has(kRspData + kRefineValues + 12 + 4 * size_t(k), 4);
           ++k) {
        answer.before[k] = body.I32(kRspData + kRefineValues + 4 * size_t(k));
        answer.after[k] = body.I32(kRspData + kRefineValues + 12 + 4 * size_t(k));
        answer.valueCount = k + 1;
      }
      ui.ShowHorseRefineResult(answer);
      break;
    }
    default: break;  // the information, state, name and release answers
  }
}

void On_MOUNT_MSGID_EVENT(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, kEvtSize)) return;
  HorseBreedViews* panel = GetGameInterface().GetHorseBreedPanel();
  switch (body.I32(kEvtType)) {
    case kEvtLevelUp: {
      const uint64_t actor = body.U64(kEvtData);
      Unit* unit = FindUnitById(actor);
      // The unit may be absent, and the cast to Man holds only after IsMan. The script event below
      // is fired either way.
      if (unit && unit->IsMan()) static_cast<Man*>(unit)->PlayMountLevelUp();
      // AxIdType takes the low half of the id first, then the high half.
      const AxIdType id(uint32_t(actor), uint32_t(actor >> 32));
      GeLuaCall("FireEvent")
          .Invoke(nullptr, nullptr, "MountLevelUp", GeLuaCopy<AxIdType>{id, "struct AxIdType *"}, body.I32(kEvtData + 8));
      break;
    }
    case kEvtBreed: OpenBreeding(); break;
    case kEvtPutMount: PutPartnerMount(body); break;
    case kEvtWithdrawMount: SetBreedSlot(kPartnerMountSlot, 0); break;
    case kEvtSyncStuff: SyncPartnerStuff(body); break;
    case kEvtCommit:
      if (panel) panel->SetPartnerConfirmed();
      break;
    case kEvtCancel:
      if (panel) panel->SetPartnerUnconfirmed();
      break;
    case kEvtFail:
      // A failure from the server ends the breeding: the reason is shown, then the panel is ended
      // and hidden.
      ShowGameErrorInfoNoArgs(kCategory, body.I32(kEvtData));
      if (panel) panel->OnBreedEnded();
      GetGameInterface().SetGamePanelVisible(kBreedPanel, kBreedPanelHide);
      break;
    case kEvtSuccess: ShowBreedSuccess(); break;
    case kEvtDrawBaby: ShowDrawBabyNotice(); break;
    default: break;
  }
}

void BindMountHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, MOUNT_MSGID_RSP, &On_MOUNT_MSGID_RSP);
  net.BindHandler(NetSystem::kGameTable, MOUNT_MSGID_EVENT, &On_MOUNT_MSGID_EVENT);
}
