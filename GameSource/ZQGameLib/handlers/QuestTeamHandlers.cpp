/*
 * Handles quest sharing, team accepts, circle quest peeks and syncs, and the carriage's status and
 * position. Each handler wraps the raw bytes in a NetMsgBody, checks the size, and passes the
 * fields to the quest interface, the instance manager or Lua events. Both circle messages store
 * their data through TakeCircleInfo and then wake the circle observers through NotifyCircles. A
 * message that is too short, or that comes while a manager its handler requires is absent, is
 * dropped silently.
 */
#include "GameSource/ZQGameLib/handlers/QuestTeamHandlers.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// These checks tie the hand-written offsets to the protocol structs, so a changed struct stops the
// build instead of shifting the fields read at run time. The result list must be 20 * 167 = 3340
// bytes.
static_assert(offsetof(NOTIFY_TA_INFO, tq_type) == quest_team::kTaType && offsetof(NOTIFY_TA_INFO, tq_id) == quest_team::kTaId &&
              offsetof(NOTIFY_TA_INFO, rst_count) == quest_team::kTaCount &&
              offsetof(NOTIFY_TA_INFO, rst_array) == quest_team::kTaResults &&
              sizeof(NOTIFY_TA_INFO::rst_array) == quest_results::kListSize);

namespace {

using namespace quest_team;

static_assert(sizeof(REQ_SHARE_OPEN) == kShareOpenSize && offsetof(REQ_SHARE_OPEN, quest_id) == kShareOpenQuest);
static_assert(sizeof(RSP_SHARE_QUEST) == kShareSize && offsetof(RSP_SHARE_QUEST, ret) == 4);
static_assert(sizeof(RSP_SHARE_FEEDBACK) == kFeedbackSize && offsetof(RSP_SHARE_FEEDBACK, actor_name) == kFeedbackName &&
              sizeof(RSP_SHARE_FEEDBACK::actor_name) == kFeedbackNameSize && offsetof(RSP_SHARE_FEEDBACK, ret) == kFeedbackRet);
static_assert(sizeof(RSP_NOTIFY_TEAM_ACCEPT) == kNotifySize && offsetof(RSP_NOTIFY_TEAM_ACCEPT, teamleader_rid) == kNotifyLeader &&
              offsetof(RSP_NOTIFY_TEAM_ACCEPT, quest_type) == kNotifyType && offsetof(RSP_NOTIFY_TEAM_ACCEPT, id) == kNotifyId);
static_assert(sizeof(RSP_TEAMMATE_AGREE) == kAgreeSize && offsetof(RSP_TEAMMATE_AGREE, quest_type) == kAgreeType &&
              offsetof(RSP_TEAMMATE_AGREE, id) == kAgreeId && offsetof(RSP_TEAMMATE_AGREE, errcode) == kAgreeCode);
static_assert(sizeof(RSP_PEEK_QUEST) == kPeekSize && offsetof(RSP_PEEK_QUEST, ret) == kPeekRet &&
              offsetof(RSP_PEEK_QUEST, quest_id) == kPeekQuest && offsetof(RSP_PEEK_QUEST, circle_info) == kPeekCircle);
static_assert(sizeof(NOTIFY_COC_HORSE_STATUS) == kHorseSize && offsetof(NOTIFY_COC_HORSE_STATUS, team_rid) == 0);
static_assert(offsetof(NOTIFY_COC_HORSE_STATUS, req_count) == kHorseReq &&
              offsetof(NOTIFY_COC_HORSE_STATUS, curr_count) == kHorseCurr &&
              offsetof(NOTIFY_COC_HORSE_STATUS, reason) == kHorseReason &&
              offsetof(NOTIFY_COC_HORSE_STATUS, horse_cfg_id) == kHorseCfg &&
              offsetof(NOTIFY_COC_HORSE_STATUS, monster_ctx) == kHorseMonster &&
              offsetof(NOTIFY_COC_HORSE_STATUS, killed_monster_rid) == kHorseKilled &&
              offsetof(NOTIFY_COC_HORSE_STATUS, entity_ctx) == kHorseEntity);
static_assert(sizeof(COC_DATA_INFO_SYNC) == kCocSize && offsetof(COC_DATA_INFO_SYNC, type) == kCocType);
// The position fields sit in a struct nested in data, so each offset is the sum of both levels.
static_assert(offsetof(COC_DATA_INFO_SYNC, data) + offsetof(COC_ENTER_INFO, pos_x) == kCocX &&
              offsetof(COC_DATA_INFO_SYNC, data) + offsetof(COC_ENTER_INFO, pos_y) == kCocY &&
              offsetof(COC_DATA_INFO_SYNC, data) + offsetof(COC_ENTER_INFO, radius) == kCocRadius);

// Wakes whatever observes circle quests; call it once the circle record holds its final values, as
// observers may read it at once.
void NotifyCircles() {
  AxObservableProxy proxy(quest_results::kCircleObservable);
  proxy.Notify();
}

// The circle record of the info's id takes it; the shot shown stays when the new one is 0.
AxCircleQuestRecord* TakeCircleInfo(ZQQuestInstanceManager& instances, const NetMsgBody& body, size_t at) {
  uint8_t bytes[QuestCircleInfo::kSize];
  body.Copy(at, bytes, sizeof bytes);
  QuestCircleInfo info;
  // Info that can't be read ends here, before any circle record is looked up or changed.
  if (!info.Read(bytes, sizeof bytes)) return nullptr;
  AxCircleQuestRecord& state = instances.GetCircleRecord(int32_t(info.circle_id));
  // The info is replaced as a whole, even when its shot is 0; only currentRing can keep its
  // earlier value. With currentRing 4, an info with shot 0 leaves 4, and one with shot 5 makes it
  // 5.
  state.info = info;
  if (info.current_shot != 0) state.currentRing = info.current_shot;
  return &state;
}

}  // namespace

void On_QMI_RSP_SHARE(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  if (!ui || !body.Has(0, kShareSize)) return;
  const int32_t ret = body.I32(4);
  // The interface hears of failures as well as successes; only the sound depends on a ret of 0.
  ui->OnRspShare(body.I32(0), ret);
  if (ret == 0) AxSoundManager::Instance().PlaySoundById(quest_results::kShareSound);
}

void On_QMI_REQ_SHARE_OPEN(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  if (!ui || !body.Has(0, kShareOpenSize)) return;
  // Only the quest id is passed on; the sender's id in the first 8 bytes is not used.
  ui->OnReqShareOpen(body.I32(kShareOpenQuest));
}

void On_QMI_RSP_SHARE_FEEDBACK(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  if (!ui || !body.Has(0, kFeedbackSize)) return;
  // The name is a fixed 32-byte field, taken into a local string whose pointer is good only until
  // this handler returns.
  const std::string name = body.Text(kFeedbackName, kFeedbackNameSize);
  ui->OnRspShareFeedback(body.I32(0), name.c_str(), body.I32(kFeedbackRet));
}

void On_QMI_RSP_NOTIFY_TEAM_ACCEPT(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  NiPointer<ZQQuestInstanceManager> instances(GetQuestInstanceManager());
  if (!ui || !instances || !body.Has(0, kNotifySize)) return;
  ui->OnNotifyTeamAccept(body.I32(kNotifyType), body.I32(kNotifyId));
  // The leader's id is stored after the interface call, so during that call the manager has not
  // yet been given this notice's leader.
  instances->SetTeamAcceptLeaderId(body.U64(kNotifyLeader));
}

void On_QMI_RSP_TEAMMATE_AGREE(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  if (!ui || !body.Has(0, kAgreeSize)) return;
  // The id goes before the type here, the reverse of both the message layout and the
  // OnNotifyTeamAccept call above.
  ui->OnRspTeammateAgree(body.I32(kAgreeId), body.I32(kAgreeType), body.I32(kAgreeCode));
}

void On_QMI_NOTIFY_TA_INFO(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  // Only the 17-byte head is required at this point. The count is one unsigned byte, and
  // WalkQuestResults caps it, so a count of 200 walks at most 20 entries.
  if (!body.Has(0, kTaResults)) return;
  WalkQuestResults(body.U8(kTaCount), body, kTaResults, body.I32(kTaId), body.I32(kTaType));
}

void On_QMI_NOTIFY_COC_HORSE_STATUS(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestInstanceManager> instances(GetQuestInstanceManager());
  if (!instances || !body.Has(0, kHorseSize)) return;
  ZQQuestInstanceManager::CarriageStatus status;
  status.team_rid = body.U64(0);
  status.req_count = body.I32(kHorseReq);
  status.curr_count = body.I32(kHorseCurr);
  status.reason = body.I32(kHorseReason);
  status.horse_cfg_id = body.I32(kHorseCfg);
  status.monster_ctx = body.U64(kHorseMonster);
  status.killed_monster_rid = body.U64(kHorseKilled);
  status.entity_ctx = body.U64(kHorseEntity);
  // The manager gets the address of a local that ends with this handler.
  instances->SetTrackTarget(&status);
  const int32_t required = status.req_count, current = status.curr_count;
  // The event is fired only when a killed monster is named, and its argument wraps at 7: a count
  // of 9 gives 2, a count of 7 gives 0.
  if (body.U64(kHorseKilled) != 0)
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "HorseStateChange", current % kHorseStates);
  // A required count of 0 never counts as finished, although 0 == 0 would match. One message can
  // fire both events, for example when a kill brings the count to 5 of 5.
  if (required != 0 && required == current) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "COCCountFinish");
}

void On_QMI_RSP_PEEK(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  NiPointer<ZQQuestInstanceManager> instances(GetQuestInstanceManager());
  if (!ui || !instances || !body.Has(0, kPeekSize)) return;
  const int32_t questId = body.I32(kPeekQuest);
  const int32_t circleId = body.I32(kPeekCircle);
  NiPointer<AxQuestInstance> quest(instances->GetInstance(questId));
  // The group id is set before the result is checked, so a refused peek sets it too.
  if (quest->IsValid()) quest->SetGroupId(circleId);
  // A peek without a circle is treated as a failure even when ret is 0.
  if (const int32_t ret = body.I32(kPeekRet); ret != 0 || circleId == 0) {
    ui->ShowPeekFailText(circleId, ret);
    return;
  }
  AxCircleQuestRecord* state = TakeCircleInfo(*instances, body, kPeekCircle);
  if (!state) return;
  // The dialog shows the ring about to be taken: the next shot, and a new circle's accept counted.
  const int32_t shot = state->info.current_shot;
  // These two values are a preview that lasts only for the OnRspPeek call. With shot 0 and 2
  // accepts today the dialog sees ring 1 and 3 accepts; with shot 3 and 2 accepts it sees ring 4
  // and still 2, since that circle is already under way.
  state->currentRing = shot + 1;
  state->shownAccepts = state->info.today_circle_acc_num + (shot == 0 ? 1 : 0);
  if (quest->IsValid()) ui->OnRspPeek(questId);
  // The preview is undone before NotifyCircles, so observers see the server's shot and not the
  // ring ahead. This step also runs when the quest is not valid and no dialog was opened.
  state->currentRing = shot;
  state->shownAccepts = -1;
  NotifyCircles();
}

void On_QMI_CIRCLEQUEST_SYNC(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  NiPointer<ZQQuestInstanceManager> instances(GetQuestInstanceManager());
  // The whole body is one circle info starting at offset 0, without the head that a peek answer
  // has.
  if (!instances || !body.Has(0, QuestCircleInfo::kSize)) return;
  if (!TakeCircleInfo(*instances, body, 0)) return;
  // Observers are notified even if there is no quest interface to refresh.
  NotifyCircles();
  if (NiPointer<ZQQuestUIManager> ui = GetQuestUIManager()) ui->RefreshCircleQuests();
}

void On_SC_MSGID_COC_INFO(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  // Other types of this message are ignored, as the position fields are read only for type 1.
  if (!body.Has(0, kCocSize) || body.I32(kCocType) != kCocEnter) return;
  const int32_t x = body.I32(kCocX), y = body.I32(kCocY);
  const std::string mapName = CurrentMapName();
  const std::string mapId = std::to_string(LogicMapId());
  // Integer division turns map units into cells of 104: an x of 1050 gives cell 10.
  const std::string cellX = std::to_string(x / kCellUnits), cellY = std::to_string(y / kCellUnits);
  // The array only points into the four strings above, so they must live until the text is
  // formatted.
  const char* args[] = {mapName.c_str(), mapId.c_str(), cellX.c_str(), cellY.c_str()};
  std::string text;
  FormatGameErrorText(text, kGameErrorGlobe, "COC_HORSE_NOTIFY", args, 4);
  // Without a formatted text a built-in one is used. Its POS tag carries the map id and cell, and
  // AxConvertLinkTags below must still turn it into a link before the bubble is shown.
  if (text.empty())
    text = "您的马车所在的位置为：<POS,[" + cellX + " " + cellY + "]," + mapId + " " + cellX + " " + cellY + ">";
  const std::string linked = AxConvertLinkTags(text.c_str());
  GeLuaCall("AddCocBubble").CallString(linked.c_str());
  WorldMapMark mark;
  // The mark takes the raw map units, not the cells used in the text.
  mark.x = float(x);
  mark.y = float(y);
  mark.kind = kCocMarkKind;
  mark.order = kCocMarkIcon;
  const std::string label = UIStringOf(kCocLabel);
  // snprintf cuts a long label to the size of mark.text and still ends it with a zero.
  std::snprintf(mark.text, sizeof mark.text, "%s", label.empty() ? "(null)" : label.c_str());
  GetGameInterface().SetWorldMapMarks({mark}, int32_t(LogicMapId()), kCocMarkKind);
  // The bubble and the map mark do not depend on the manager; only the stored target, which alone
  // carries the radius, is skipped without it.
  if (NiPointer<ZQQuestInstanceManager> instances = GetQuestInstanceManager()) {
    ZQQuestInstanceManager::CarriagePoint point;
    point.type = kCocEnter;
    point.pos_x = x;
    point.pos_y = y;
    point.radius = body.I32(kCocRadius);
    instances->SetCocTarget(&point);
  }
}

void BindQuestTeamHandlers(NetSystem& net) {
  // All ten handlers go into the in-game table.
  const int b = NetSystem::kGameTable;
  net.BindHandler(b, QMI_RSP_SHARE, &On_QMI_RSP_SHARE);
  net.BindHandler(b, QMI_REQ_SHARE_OPEN, &On_QMI_REQ_SHARE_OPEN);
  net.BindHandler(b, QMI_RSP_SHARE_FEEDBACK, &On_QMI_RSP_SHARE_FEEDBACK);
  net.BindHandler(b, QMI_RSP_NOTIFY_TEAM_ACCEPT, &On_QMI_RSP_NOTIFY_TEAM_ACCEPT);
  net.BindHandler(b, QMI_RSP_TEAMMATE_AGREE, &On_QMI_RSP_TEAMMATE_AGREE);
  net.BindHandler(b, QMI_NOTIFY_TA_INFO, &On_QMI_NOTIFY_TA_INFO);
  net.BindHandler(b, QMI_NOTIFY_COC_HORSE_STATUS, &On_QMI_NOTIFY_COC_HORSE_STATUS);
  net.BindHandler(b, QMI_RSP_PEEK, &On_QMI_RSP_PEEK);
  net.BindHandler(b, QMI_CIRCLEQUEST_SYNC, &On_QMI_CIRCLEQUEST_SYNC);
  net.BindHandler(b, SC_MSGID_COC_INFO, &On_SC_MSGID_COC_INFO);
}
