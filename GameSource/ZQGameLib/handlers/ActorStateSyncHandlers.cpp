#include "GameSource/ZQGameLib/handlers/ActorStateSyncHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/PlayerStateHandlers.h"
#include "GameSource/ZQGameLib/handlers/RecordSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

static_assert(sizeof(SCENE_ACTOR_STATE_SYNC) == 8068 && sizeof(SELF_SYNC_INFO) == 8064, "the full state record");
static_assert(sizeof(BUFF_INFO) == 37 && sizeof(PRESTIGE_FULL_SYNC) == sizeof(SELF_SYNC_INFO::prestiges),
              "the state's lists");

namespace {

constexpr size_t kInfo = offsetof(SCENE_ACTOR_STATE_SYNC, actor_info);
constexpr size_t kPathAt = kInfo + offsetof(SELF_SYNC_INFO, path);
constexpr size_t kBuffsAt = kInfo + offsetof(SELF_SYNC_INFO, buff_info);
// Everything before the buff list must be present; the lists and the tail are taken as far as
// the body holds them.
constexpr size_t kLeastBody = kBuffsAt;
constexpr size_t kMaxPath = 20, kMaxBuffs = 128;
constexpr uint32_t kDisplayFlags = 257;
constexpr uint16_t kSubstituteStatusReq = 17101;
constexpr uint64_t kNoGreyId = ~uint64_t{0};
constexpr size_t kMaxMood = 99;

std::set<uint64_t>& GreyNames() {
  static std::set<uint64_t> ids;
  return ids;
}

std::string FixedText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// The mood is cut at 99 bytes on a character boundary (GBK lead bytes take two).
std::string CutMood(const char* field, size_t width) {
  const std::string text = FixedText(field, width);
  size_t end = 0;
  while (end < text.size()) {
    const size_t step = (static_cast<uint8_t>(text[end]) >= 0x81 && end + 1 < text.size()) ? 2 : 1;
    if (end + step > kMaxMood) break;
    end += step;
  }
  return text.substr(0, end);
}

Man* FindCharacter(uint64_t id) {
  if (id != 0 && id == GetMainPlayerId()) return GetMainPlayer();
  MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  return players ? players->GetMan(id) : nullptr;
}

void RefreshName(uint64_t id) {
  if (Man* man = FindCharacter(id)) man->UpdateNameFromInfo();
}

// The grey-name set of the main player; characters entering or leaving it refresh their names.
void ApplyGreyNames(const uint8_t* bytes, uint64_t mainId) {
  uint64_t list[5];
  std::memcpy(list, bytes, sizeof list);
  std::set<uint64_t> next;
  for (uint64_t id : list)
    if (id != mainId && id != kNoGreyId && id != 0) next.insert(id);
  std::set<uint64_t>& current = GreyNames();
  std::vector<uint64_t> changed;
  for (uint64_t id : current)
    if (!next.count(id)) changed.push_back(id);
  for (uint64_t id : next)
    if (!current.count(id)) changed.push_back(id);
  current = std::move(next);
  for (uint64_t id : changed) RefreshName(id);  // re-resolved each time: names may run scripts
}

}  // namespace

void FillStateSyncBaseInfo(GeBaseInfoData& base, const SELF_SYNC_INFO& info, bool isMain) {
  base.ClearBuffs();
  base.SetId(info.actor_id);
  base.SetDeadFlag(info.alive);
  base.SetName(FixedText(info.actor_name, sizeof info.actor_name));
  base.SetServerId(info.server_id);
  if (info.server_id != 0) AxGameServerManager::Instance().GetServerName(info.server_id);  // asks when unknown
  base.SetCareer(static_cast<uint32_t>(info.career));
  const ACTOR_MODEL& model = info.actor_model;
  base.SetGender(static_cast<uint8_t>(model.body <= 0 ? model.gender : model.body == 1 ? 2 : 3));
  base.SetLook(static_cast<uint32_t>(model.head), static_cast<uint32_t>(model.face));
  base.SetHp(info.hp);
  base.SetGuardedValue(info.hp);
  base.SetMp(info.mp);
  base.SetMaxHp(info.max_hp);
  base.SetMaxMp(info.max_mp);
  base.SetLevel(static_cast<uint8_t>(std::clamp(int32_t{info.level}, 0, 255)));
  base.SetUnitValue(info.extern_flag);
  base.SetPk(info.pk_mode, info.pk_value, info.pk_rule, info.pk_name_color);
  GeBaseInfoData::MarriageRecord marriage;
  marriage.spouseId = info.marriage_info.mate_rid;
  marriage.spouseName = FixedText(info.marriage_info.mate_name, sizeof info.marriage_info.mate_name);
  marriage.time = info.marriage_info.last_change_ts;
  marriage.value = info.marriage_info.marrige_bespoke_ts;
  base.SetMarriage(marriage);
  int32_t activity[3];
  std::memcpy(activity, info.family_info.ts_activity, sizeof activity);
  base.SetFamilyInfo(info.family_info.family_rid,
                     FixedText(info.family_info.family_name, sizeof info.family_info.family_name), activity);
  base.SetLegionId(info.legion_rid);
  base.SetLostType(static_cast<int32_t>(info.friends_return.lost_type));
  base.SetReturnedDays(info.friends_return.returned_days);
  base.SetPosition(static_cast<float>(info.pos.X), static_cast<float>(info.pos.Y));
  base.SetMapInfo(LogicMapId(), GetEnterWorldValues().instanceUid, static_cast<uint16_t>(base.GetMapIndex()));
  base.SetTeam(info.team_id, info.team_member_num, info.team_follow_state);
  base.SetTeamLeaderName(FixedText(info.leader_name, sizeof info.leader_name));
  base.SetInvisible(info.unvisible != 0);
  std::array<GeBaseInfoData::PrestigeEntry, GeBaseInfoData::kCampCount> prestige{};
  if (GeBaseInfoData::ReadPrestigeEntries(reinterpret_cast<const uint8_t*>(info.prestiges), sizeof info.prestiges,
                                          prestige))
    base.SetPrestigeAll(prestige);
  base.SetPitch(info.isPitch, FixedText(info.pitch_name, sizeof info.pitch_name));
  base.SetTitleId(static_cast<uint8_t>(info.sel_title));
  base.SetMeditation(info.isMeditaion != 0);
  base.SetBlockFlag(info.block_flag);
  for (uint32_t i = 0; i < GeBaseInfoData::kTempCamps; ++i) base.SetTempCamp(i, info.temp_camp[i]);
  std::vector<uint8_t> gameplay(1 + sizeof info.gameplay_data);
  gameplay[0] = static_cast<uint8_t>(std::min<size_t>(info.gameplay_num, 8));
  std::memcpy(gameplay.data() + 1, info.gameplay_data, sizeof info.gameplay_data);
  base.SetGameplayValues(gameplay.data(), gameplay.size());
  ACTOR_SCAR_INFO scar{};
  if (AxScarSystem::ReadScarInfo(reinterpret_cast<const uint8_t*>(&info.scar), sizeof info.scar, scar))
    ApplyStateSyncScar(info.actor_id, scar);
  if (isMain) base.SetOnceRewardBits(info.actor_once_reward.reward_bitmask);
}

namespace {

void SendSubstituteStatusRequest() {
  NetSystem* net = GetNetSystem();
  const uint32_t zero = 0;
  if (net) net->SendMessage(kSubstituteStatusReq, &zero, sizeof zero);
}

}  // namespace

void ApplyStateSyncScar(uint64_t actorId, const ACTOR_SCAR_INFO& scar) {
  if (AxScarSystem* scars = GetScarSystem()) scars->SetScarRecord(actorId, scar);
  TraceGameCall("ApplyStateSyncScar");
}

void On_SCENE_MSGID_ACTOR_STATE_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, kLeastBody)) {
    g_logZq.Write(GE_LOG_ERROR, "SCENE_MSGID_ACTOR_STATE_SYNC: short body");
    return;
  }
  // The record as far as it came; what is missing reads as zero.
  auto sync = std::make_unique<SCENE_ACTOR_STATE_SYNC>();
  std::memset(sync.get(), 0, sizeof *sync);
  std::memcpy(sync.get(), body, std::min<size_t>(size_t(length), sizeof *sync));
  const SELF_SYNC_INFO& info = sync->actor_info;
  const uint64_t id = info.actor_id;
  // 1.
  TraceGameCall("EntityView.OnStateSync");
  AxObjectManager* objects = GetUnitObjectManager();
  if (!objects || id == 0) return;
  const bool isMain = id == GetMainPlayerId();
  // 2.
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  if (!base) return;
  FillStateSyncBaseInfo(*base, info, isMain);
  if (isMain) {
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UpdataOnceRewardEvent");
    ApplyGreyNames(reinterpret_cast<const uint8_t*>(info.grey_name_list), id);
    ApplyStateSyncPvpRule(id, info.pk_rule);
  }
  // 3.
  if (GeFigureInfoData* figure = GetOrCreateFigureInfoData(id)) figure->SetVisibleMask(info.equip_show_bitmap);
  // The main player's show flags are the look's options.
  if (isMain) GeOptionSet::Instance()->LoadGroup(GOG_AVATAR);
  if (AxComboBattleData* combo = GetOrCreateComboBattleData(id))
    combo->Set(reinterpret_cast<const uint8_t*>(&info.cbe_data), sizeof info.cbe_data);
  // 4. The character: refreshed, or made as another player.
  Man* man = FindCharacter(id);
  if (man) {
    man->ResetFromInfo();
  } else if (!isMain) {
    MainWorldState* world = MainWorldState::Instance();
    ManMng* players = world ? world->GetPlayerManager() : nullptr;
    man = players ? dynamic_cast<ManOther*>(objects->Create(kObjManOther)) : nullptr;
    if (!man) return;
    man->SetId(id);
    man->StartModelLoad(true);
    if (!players->Add(man)) return;
    man->ResetFromInfo();
  }
  if (!man) return;
  // 5.
  if (info.alive == 1) TraceGameCall("StateSync.Corpse");
  man->SetName(base->GetName().c_str());
  man->SetVisibleBit(base->GetBlockFlag() == 0, 0);  // other values kept the stored flag
  // 6. Main player only.
  if (isMain) {
    const std::string mood = CutMood(info.mood, sizeof info.mood);
    if (RelationSystem* relations = GetRelationSystem()) relations->OnSyncMood(mood.c_str());
    if (FamilySystem* family = GetFamilySystem()) {
      family->RequestFamilyData();
      family->OnActorStateSync();
      GetFamilyTotemEffect()->OnActorStateSync();
    }
    SendSubstituteStatusRequest();
  }
  // Script calls may remove units: the character is looked up again after each.
  man = FindCharacter(id);
  if (!man) return;
  // 7. Placement, speed, stall and seat; other players follow their server path.
  man->PlaceOnGround(static_cast<float>(info.pos.X), static_cast<float>(info.pos.Y));
  man->SetMoveSpeedFromServer(info.speed, static_cast<int32_t>(sync->timestamp));
  man->SetPitchState(info.isPitch != 0);
  man->SetMeditating(info.isMeditaion != 0);
  if (!isMain) {
    const size_t points = in.Count(info.path_num, kMaxPath, kPathAt, sizeof(MOVE_POINT));
    if (points > 0) {
      tagSCENE_BC_MOVE move{};
      move.target_id = id;
      move.num = static_cast<uint8_t>(points);
      std::memcpy(move.movepath, info.path, points * sizeof(MOVE_POINT));
      move.timestamp = info.start_time;
      man->GetMoveController().SetMovePathFromServer(move, sync->timestamp);
    }
  }
  // 8. Buffs, as many as the list and the body hold.
  base->UpdateBuffs(in.Count(info.buff_num, kMaxBuffs, kBuffsAt, sizeof(BUFF_INFO)), info.buff_info);
  // 9. Another player's companion follows the record.
  if (!isMain) {
    MainWorldState* world = MainWorldState::Instance();
    if (ShikigamiMng* companions = world ? world->GetShikigamiManager() : nullptr)
      companions->Sync(id, info.sk_id, info.sk_state);
  }
  // 10-11. The scripts; the count limits.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PitchStateChanged", int32_t(info.isPitch));
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnOnlineRewardUpdate", int32_t{info.daily_online_reward.reward_seq},
                                static_cast<int32_t>(info.daily_online_reward.total_ts));
  const FRIENDS_RETURN_ACTIVITY_CLIENT_DATA& fr = info.friends_return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UpdateOldFriendDataEvent", static_cast<int32_t>(fr.lost_type),
                                static_cast<int32_t>(fr.returned_days), int32_t{fr.exp_buff_left_ts},
                                int32_t(fr.is_exp_buff_acquired), int32_t(fr.is_box_acquired),
                                int32_t(fr.is_inv_rwd_acquired), int32_t(fr.is_acc_act_val_rwd_acquired),
                                int32_t(fr.is_acc_gold_coin_val_rwd_acquired));
  if (AxCountLimitManager* limits = GetCountLimitManager())
    limits->OnCountLimitFullSync(&info.count_limit, sizeof info.count_limit);
}

void BindActorStateSyncHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ACTOR_STATE_SYNC, &On_SCENE_MSGID_ACTOR_STATE_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ACTOR_MONEY_SYNC, &On_SCENE_MSGID_ACTOR_MONEY_SYNC_Msg);
  BindPlayerStateHandlers(net);
  BindActivityRewardHandlers(net);
}
