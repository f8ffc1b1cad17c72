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

bool PvpIsOtherPlayer(uint64_t id) { return id != 0 && g_pvpHooks.isOtherPlayer && g_pvpHooks.isOtherPlayer(id); }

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

void SetPVPWorldHooks(const PVPWorldHooks& hooks) { g_pvpHooks = hooks; }
const PVPWorldHooks& GetPVPWorldHooks() { return g_pvpHooks; }

void AxPVPSystem::OnKill(uint64_t killerId, uint64_t victimId) {
  const uint64_t me = GetMainPlayerId();
  if (me == 0) return;
  if (killerId == me && PvpIsOtherPlayer(victimId)) {
    if (FindBaseInfoData(me) && FindBaseInfoData(victimId)) ++m_kills;
    PvpNotice(FormatStringTableText("E_STRING_PVP_KILL_OTHER", PvpNameOf(victimId).c_str()));
  } else if (victimId == me && PvpIsOtherPlayer(killerId)) {
    PvpNotice(FormatStringTableText("E_STRING_PVP_KILLED_BY_OTHER", PvpNameOf(killerId).c_str()));
  }
}

void AxPVPSystem::OnGemDestroyed(uint64_t killer, const std::string& victimName, uint32_t itemTid, uint32_t gemTid) {
  const uint64_t me = GetMainPlayerId();
  const std::string gem = g_pvpHooks.goodsName ? g_pvpHooks.goodsName(gemTid) : std::string();
  if (killer == me) {
    PvpNotice(FormatStringTableText("E_STRING_PVP_DESTROY_OTHER_GAM", victimName.c_str(), gem.c_str()));
  } else {
    const std::string item = g_pvpHooks.itemName ? g_pvpHooks.itemName(itemTid) : std::string();
    PvpNotice(FormatStringTableText("E_STRING_PVP_GAM_DESTROYED_BY_OTHER", item.c_str(), gem.c_str()));
  }
}

void AxPVPSystem::OnPkResult(const void* data, size_t size) {
  const NetMsgBody body(data, int(size > 0x7fffffff ? 0x7fffffff : size));
  const uint64_t me = GetMainPlayerId();
  const uint64_t killer = body.U64(0), victim = body.U64(40);
  const std::string victimName = body.Text(48, 32);
  const size_t count = body.Count(body.U32(80), kResultNodes, kResultListAt, kResultNodeSize);
  for (size_t i = 0; i < count; ++i) {
    const NetMsgBody node = body.From(kResultListAt + i * kResultNodeSize);
    switch (node.U8(0)) {
      case 1:  // a drop; type 2 is a destroyed gem
        if (node.U8(21) == 2 && me != 0 && (killer == me || victim == me))
          OnGemDestroyed(killer, victimName, node.U32(13), node.U32(26));
        break;
      case 2:  // a soul flies from the one who dropped it to the one who took it
        if (g_pvpHooks.soulFly) g_pvpHooks.soulFly(node.U64(13), node.U64(1), 0.6f, 1.0f);
        break;
      case 3:
        if (me != 0 && node.U64(9) == me)
          GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RoleLegalDefEvent",
                                        GeLuaCopy<AxIdType>{AxIdType::FromValue(node.U64(1)), "struct AxIdType *"});
        break;
      default:
        break;
    }
  }
}

void AxPVPSystem::OnCombatWith(uint64_t casterId) {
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
  uint8_t record[kModeChangeSize] = {};
  PutLeU64(record, 0, me);
  PutLeU32(record, 8, uint32_t(PvpCurrentMode(*info)));
  PutLeU32(record, 12, uint32_t(mode));
  if (NetSystem* net = GetNetSystem()) net->SendMessage(SCENE_MSGID_PK_CHANGE_MODE_REQ, record, int(sizeof(record)));
}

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
  const bool open = !g_pvpHooks.isGameplayOpen || g_pvpHooks.isGameplayOpen(2);
  const int32_t next = NextPVPMode(PvpCurrentMode(*info), forward, open);
  if (next >= 0) SetPVPMode(next);
}

void AxPVPSystem::RefreshPKModeDisplay() {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  if (info && g_pvpHooks.showPKMode) g_pvpHooks.showPKMode(PvpCurrentMode(*info));
}
