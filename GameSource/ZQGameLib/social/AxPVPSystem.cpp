/*
 * Turns fight events into chat notices, counters and a script event, and asks the server for PK
 * mode changes. Whatever belongs to the world, such as who is a player, item names and screen
 * effects, goes through g_pvpHooks, where each hook is tested before its call. The current mode is
 * read from the main player's base record and never written here; a change is sent as a request.
 */
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

PVPWorldHooks g_pvpHooks;

// Id 0 and a missing hook both count as "not a player", so kill notices and the attack counter
// stay silent until the hook is installed.
bool PvpIsOtherPlayer(uint64_t id) { return id != 0 && g_pvpHooks.isOtherPlayer && g_pvpHooks.isOtherPlayer(id); }

// A unit without a base record gives an empty name; the notice is still shown.
std::string PvpNameOf(uint64_t id) {
  const GeBaseInfoData* info = FindBaseInfoData(id);
  return info ? info->GetName() : std::string();
}

void PvpNotice(const std::string& text) { GetGameInterface().AddChatText(text.c_str(), AxPVPSystem::kChatChannel); }

// The record keeps the mode in a byte, read signed.
int32_t PvpCurrentMode(const GeBaseInfoData& info) { return int8_t(info.GetPvpMode()); }

bool PvpChoosable(int32_t mode, bool gameplayOpen) {
  return mode == 1 || mode == 2 || mode == 3 || mode == 5 || (mode == 8 && gameplayOpen);
}

}  // namespace

// Replaces the whole set: a hook left null in the new struct is switched off, not kept from the
// old one.
void SetPVPWorldHooks(const PVPWorldHooks& hooks) { g_pvpHooks = hooks; }
const PVPWorldHooks& GetPVPWorldHooks() { return g_pvpHooks; }

void AxPVPSystem::OnKill(uint64_t victimId) {
  const uint64_t me = GetMainPlayerId();
  if (me == 0 || !PvpIsOtherPlayer(victimId)) return;
  // The counter needs both base records, the notice below does not.
  if (FindBaseInfoData(me) && FindBaseInfoData(victimId)) ++m_kills;
  PvpNotice(FormatStringTableText("E_STRING_PVP_KILL_OTHER", PvpNameOf(victimId).c_str()));
}

void AxPVPSystem::OnKilledBy(uint64_t killerId) {
  if (GetMainPlayerId() == 0 || !PvpIsOtherPlayer(killerId)) return;
  PvpNotice(FormatStringTableText("E_STRING_PVP_KILLED_BY_OTHER", PvpNameOf(killerId).c_str()));
}

void AxPVPSystem::OnPkResult(uint64_t killerId, const std::string&, uint64_t victimId, const std::string& victimName,
                             uint32_t gemTid, uint32_t itemTid) {
  const uint64_t me = GetMainPlayerId();
  // The zero test matters: without a main player, an id of 0 in the message would otherwise match.
  if (me == 0 || (killerId != me && victimId != me)) return;
  const std::string gem = g_pvpHooks.goodsName ? g_pvpHooks.goodsName(gemTid) : std::string();
  // If both ids are the main player's, the killer's text wins.
  if (killerId == me) {
    PvpNotice(FormatStringTableText("E_STRING_PVP_DESTROY_OTHER_GAM", victimName.c_str(), gem.c_str()));
  } else {
    const std::string item = g_pvpHooks.itemName ? g_pvpHooks.itemName(itemTid) : std::string();
    PvpNotice(FormatStringTableText("E_STRING_PVP_GAM_DESTROYED_BY_OTHER", item.c_str(), gem.c_str()));
  }
}

void AxPVPSystem::OnSoulTransfer(uint64_t dropId, uint64_t absorbId, uint32_t, uint32_t) {
  if (g_pvpHooks.soulFly) g_pvpHooks.soulFly(dropId, absorbId, 0.6f, 1.0f);
}

void AxPVPSystem::OnLegalDefence(uint64_t attackerId, uint64_t victimId) {
  const uint64_t me = GetMainPlayerId();
  if (me == 0 || victimId != me) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RoleLegalDefEvent",
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(attackerId), "struct AxIdType *"});
}

void AxPVPSystem::OnCombatWith(uint64_t casterId) {
  // Recorded for any caster, the main player and non-players included; the counter below takes
  // other players alone.
  m_lastCaster = casterId;
  if (casterId != GetMainPlayerId() && PvpIsOtherPlayer(casterId)) ++m_attackedByPlayer;
}

void AxPVPSystem::ToggleDeadEffect(bool on) {
  if (g_pvpHooks.setPostProcess) g_pvpHooks.setPostProcess(kDeadEffect, on ? 1.0f : 0.0f);
}

void AxPVPSystem::OnLeaveWorld() { ToggleDeadEffect(false); }

void AxPVPSystem::SetPVPMode(int32_t mode) {
  const uint64_t me = GetMainPlayerId();
  const GeBaseInfoData* info = FindBaseInfoData(me);
  if (!info || PvpCurrentMode(*info) == mode) return;
  // Layout: player id at 0, current mode at 8, wanted mode at 12, little-endian, 16 bytes in all.
  uint8_t record[kModeChangeSize] = {};
  PutLeU64(record, 0, me);
  PutLeU32(record, 8, uint32_t(PvpCurrentMode(*info)));
  PutLeU32(record, 12, uint32_t(mode));
  if (NetSystem* net = GetNetSystem()) net->SendMessage(SCENE_MSGID_PK_CHANGE_MODE_REQ, record, int(sizeof(record)));
}

// Walks the ring 0 to 9 and stops at the first choosable mode. Forward from 5 with the gameplay
// closed it passes 6, 7, 8, 9 and 0 and returns 1; with it open it returns 8. Backward from 1 it
// passes 0 and 9, then returns 8 if open, else 5. A mode of 12 goes to 0 forward and to 9
// backward.
int32_t AxPVPSystem::NextPVPMode(int32_t mode, bool forward, bool gameplayOpen) {
  int32_t n = mode;
  // A mode outside 0-9 steps on to the first mode it wraps to; ten more steps visit every mode.
  for (int step = 0; step < 11; ++step) {
    if (forward) n = n < 0 || n + 1 > 9 ? 0 : n + 1;
    else n = n > 9 || n - 1 < 0 ? 9 : n - 1;
    if (PvpChoosable(n, gameplayOpen)) return n;
  }
  return -1;
}

void AxPVPSystem::ChangePVPMode(bool forward) {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  if (!info) return;
  // Without the hook the gameplay counts as open, so mode 8 takes part in the cycle.
  const bool open = !g_pvpHooks.isGameplayOpen || g_pvpHooks.isGameplayOpen(2);
  const int32_t next = NextPVPMode(PvpCurrentMode(*info), forward, open);
  if (next >= 0) SetPVPMode(next);
}

void AxPVPSystem::RefreshPKModeDisplay() {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  if (info && g_pvpHooks.showPKMode) g_pvpHooks.showPKMode(PvpCurrentMode(*info));
}
