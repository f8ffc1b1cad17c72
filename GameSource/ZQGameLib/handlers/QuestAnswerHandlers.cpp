/*
 * Carries the server's quest answers into three managers: one for triggers, one for quest
 * instances and the log, one for the quest interface. An accept or replacement builds the triggers
 * before the quest enters the log; a hand-in, cancel or skip removes them before it leaves.
 * Accepts and departures also carry a list of result entries, which one shared walker turns into
 * circle-quest state and team-accept notices. Interface calls, sounds, observers and script events
 * come after the quest's own state is settled. Nothing is done when a body is short or a manager
 * is missing.
 */
#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr size_t kResultsSize = quest_results::kListSize;
// Ten bytes of header, the result list, then the 4-byte ret. With ret at 3350 the list takes 3340
// bytes, and the shorter 5-byte header of the other answers puts theirs at 3345.
constexpr size_t kAcceptSize = 10 + kResultsSize + 4;  // ret at 3350
constexpr size_t kAnswerSize = 5 + kResultsSize + 4;   // ret at 3345
constexpr size_t kAcceptCountAt = 9, kAcceptResultsAt = 10;
constexpr size_t kAnswerCountAt = 4, kAnswerResultsAt = 5;
constexpr size_t kFailSize = 4;
constexpr size_t kReplaceSize = 20;
// The handlers read by these offsets and not through the structs, so the asserts are what keeps
// both in step when the protocol header changes.
static_assert(sizeof(RSP_ACCEPT_QUEST) == kAcceptSize && offsetof(RSP_ACCEPT_QUEST, result_array) == kAcceptResultsAt);
static_assert(sizeof(RSP_COMMIT_QUEST) == kAnswerSize && offsetof(RSP_COMMIT_QUEST, result_array) == kAnswerResultsAt &&
              offsetof(RSP_COMMIT_QUEST, result_count) == kAnswerCountAt && offsetof(RSP_COMMIT_QUEST, ret) == kAnswerSize - 4);
static_assert(sizeof(RSP_CANCEL_QUEST) == kAnswerSize && sizeof(RSP_SKIP_QUEST) == kAnswerSize);
static_assert(sizeof(RSP_QUEST_FAIL) == kFailSize);
static_assert(sizeof(RSP_REPLACE_QUEST) == kReplaceSize && offsetof(RSP_REPLACE_QUEST, ret) == 4 &&
              offsetof(RSP_REPLACE_QUEST, replaced_quest_id) == 8 && offsetof(RSP_REPLACE_QUEST, quest_id) == 12 &&
              offsetof(RSP_REPLACE_QUEST, circle_id) == 16);
constexpr int32_t kTeamAcceptKind = 6;   // a team-accept quest
constexpr int32_t kTeamRandKind = 4;     // its requester's counter grows on hand-in
constexpr int32_t kOwnRequest = 1;       // an accept of the player's own: no requester

// The three quest managers, held for the call; valid only when all are there.
struct QuestManagers {
  // Counted references, so a manager let go by a callback during the handler stays alive until the
  // handler returns.
  NiPointer<ZQQuestTrigManager> trig{GetQuestTrigManager()};
  NiPointer<ZQQuestInstanceManager> instances{GetQuestInstanceManager()};
  NiPointer<ZQQuestUIManager> ui{GetQuestUIManager()};
  explicit operator bool() const { return trig && instances && ui; }
};

// False (logged) for a body shorter than its record.
bool HasRecord(const NetMsgBody& body, size_t size, const char* name) {
  if (body.Has(0, size)) return true;
  WriteLog("Assert", 300, (std::string(name) + ": short body").c_str());
  return false;
}

void NotifyObservable(int32_t index) {
  AxObservableProxy proxy(index);
  proxy.Notify();
}

void FireQuestEvent(const char* name, int32_t questId) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name, questId); }

// Builds the triggers of a quest the server gave the player (counters all 0) and puts it in the
// log, reached already when its objectives are met. False when the quest has no record.
bool TakeQuest(QuestManagers& m, AxQuestInstance* quest) {
  const int32_t counters[ZQQuestTrigManager::kCounters] = {};
  // A result other than 0 leaves before the status or the log is touched, so a refused quest does
  // not appear as taken.
  if (m.trig->OnQuestAccepted(counters, quest) != 0) return false;
  quest->SetStatus(QUEST_STATUS_OPEN);
  bool extras = false;
  // CheckCompletion also fills extras, which chooses between the two finished states. Testing here
  // covers a quest whose objectives are already met, for which no later trigger may come.
  if (quest->CheckCompletion(extras)) quest->SetStatus(extras ? QUEST_STATUS_ALL_DONE : QUEST_STATUS_DONE);
  // Last, so the quest enters the log with its final status.
  m.instances->AddAcceptedQuest(quest->GetQuestId());
  return true;
}

// Drops a quest's triggers and takes it out of the log in the state given; the interface is told
// once it is out, so the automatic tracing cannot pick it again.
void DropQuest(QuestManagers& m, AxQuestInstance* quest, int32_t status) {
  // The triggers go first, so they cannot count for a quest that is already leaving. The status is
  // set before RemoveActive, and whatever that call sets off sees the final state.
  m.trig->OnQuestRemoved(quest);
  quest->SetStatus(status);
  m.instances->RemoveActive(quest->GetQuestId());
}

// A hand-in counts against the daily quests' counters, or a team-random group's.
void CountHandIn(ZQQuestInstanceManager& instances, const AxQuestInstance& quest) {
  const int32_t questId = quest.GetQuestId();
  // The daily test comes first, so a daily quest of the team-random kind is counted once, as a
  // daily one.
  if (instances.IsDailyQuest(questId)) instances.AddDailyCount(questId);
  else if (quest.GetRecordKind() == kTeamRandKind) instances.AddTeamRandCount(quest.GetGroupId());
}

enum class Left { kCommit, kCancel, kSkip };

// Hand-in, cancel and skip share their shape; the failed ones show their reason.
void OnQuestLeft(const void* bytes, int length, const char* name, Left kind) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  // The size is tested first, so a short body is logged even when a manager is missing; a missing
  // manager alone ends the call silently.
  if (!HasRecord(body, kAnswerSize, name) || !m) return;
  const int32_t questId = body.I32(0);
  // The ret is the last four bytes. On failure the quest stays as it was and the result entries
  // are not walked, unlike in a failed accept.
  if (const int32_t ret = body.I32(kAnswerSize - 4); ret != 0) {
    if (kind == Left::kCancel) m.ui->ShowCancelFailText(questId, ret);
    else m.ui->ShowCommitFailText(questId, ret);
    return;
  }
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
  if (!quest->IsValid()) return;
  // Read before the quest is dropped and used again afterwards, as the kind handed to the results.
  const int32_t category = quest->GetRecordKind();
  if (kind == Left::kCancel && category == kTeamAcceptKind)
    if (auto* daily = dynamic_cast<AxDailyExpQuestInstance*>(quest.Get())) daily->ForgetLevel();
  const bool finished = kind != Left::kCancel;
  // Hand-in and skip both count as finished. This is recorded before the quest leaves the log, so
  // anything reacting to the removal already finds it finished.
  if (finished) m.instances->MarkQuestFinished(questId);
  if (kind == Left::kCommit) CountHandIn(*m.instances, *quest);
  // A skipped quest is finished yet returns to the not-taken status; just a hand-in ends as
  // committed.
  DropQuest(m, quest, kind == Left::kCommit ? QUEST_STATUS_COMMITTED : QUEST_STATUS_NOT_TAKEN);
  WalkQuestResults(body.U8(kAnswerCountAt), body, kAnswerResultsAt, questId, category);
  if (kind == Left::kCancel) {
    m.ui->OnRspCancel(questId);
    AxSoundManager::Instance().PlaySoundById(quest_results::kCancelSound);
    // A cancel stops here, without the quest-list notification and the events of a finished quest.
    return;
  }
  m.ui->OnRspCommit(questId);
  AxSoundManager::Instance().PlaySoundById(quest_results::kCommitSound);
  if (kind == Left::kCommit) {
    if (ManPlayer* player = GetMainPlayer()) player->PlayQuestFinish();
    // Follows the removal of the quest's own triggers, so these no longer take part when the
    // hand-in is reported.
    m.trig->OnQuestCommitted(questId);
  }
  NotifyObservable(quest_results::kQuestListObservable);
  if (kind == Left::kCommit) FireQuestCommitSuccess(questId);
}

}  // namespace

// Shared entry points for the two script events, so callers elsewhere raise them under the same
// names.
void FireQuestAccessSuccess(int32_t questId) { FireQuestEvent("QuestAccessSuccess", questId); }
void FireQuestCommitSuccess(int32_t questId) { FireQuestEvent("QuestCommitSuccess", questId); }

void WalkQuestResults(int32_t count, const NetMsgBody& body, size_t offset, int32_t questId, int32_t kind) {
  if (count <= 0) return;
  // The count comes from the message, so it is capped at the number of entries the list can hold.
  // A count of 0 or less has already returned.
  const size_t n = std::min<size_t>(size_t(count), quest_results::kMaxEntries);
  NiPointer<ZQQuestInstanceManager> instances(GetQuestInstanceManager());
  NiPointer<ZQQuestUIManager> ui(GetQuestUIManager());
  for (size_t i = 0; i < n; ++i) {
    // Entries have a fixed size whatever their kind. In an accept answer, with the list at 10, the
    // second entry starts at 10 + kEntrySize and its union one byte later.
    const size_t at = offset + i * quest_results::kEntrySize;
    // Stops at the first entry the body does not hold completely, for a caller that passes an
    // offset or count of its own.
    if (!body.Has(at, quest_results::kEntrySize)) break;
    const size_t u = at + 1;  // the union
    switch (body.U8(at)) {
      case quest_results::kCircleSync: {
        QuestCircleInfo info;
        uint8_t bytes[QuestCircleInfo::kSize];
        body.Copy(u, bytes, sizeof bytes);
        // This break leaves the switch and not the loop: an unreadable entry is passed over and
        // the next one is still handled.
        if (!instances || !info.Read(bytes, sizeof bytes)) break;
        AxCircleQuestRecord& state = instances->GetCircleRecord(int32_t(info.circle_id));
        state.info = info;
        // The shot shown stays when the new one is 0.
        if (info.current_shot != 0) state.currentRing = info.current_shot;
        NotifyObservable(quest_results::kCircleObservable);
        break;
      }
      case quest_results::kCircleFinish: {
        // The record is fetched after FindCircleRecord has found it, so a finish for an unknown
        // circle changes no record. The script event and the notification go out in either case.
        const int32_t circleId = body.I32(u);
        if (instances && instances->FindCircleRecord(circleId))
          instances->GetCircleRecord(circleId).info.last_fin_ts = body.U32(u + 8);
        GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "CircleQuestFinish", circleId);
        NotifyObservable(quest_results::kCircleObservable);
        break;
      }
      case quest_results::kTeamAcceptFail:
        // The team-accept entries share one shape: a 64-bit value at the start of the union and,
        // for the kinds that carry it, a 32-bit value 8 bytes in.
        if (ui) ui->OnTeamAcceptFail(questId, kind, body.U64(u), body.I32(u + 8));
        break;
      case quest_results::kSummonStart:
        if (ui) ui->OnTeamAcceptSummonStart(questId, kind, body.U64(u));
        break;
      case quest_results::kSummonAgree:
        if (ui) ui->OnTeamAcceptSummonAgree(questId, kind, body.U64(u), body.I32(u + 8));
        break;
      case quest_results::kSummonReject:
        if (ui) ui->OnTeamAcceptSummonReject(questId, kind, body.U64(u));
        break;
      case quest_results::kSummonTimeout:
        if (ui) ui->OnTeamAcceptSummonTimeout(questId, kind);
        break;
      default: break;
    }
  }
}

void On_QMI_RSP_ACCEPT(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  if (!HasRecord(body, kAcceptSize, "QMI_RSP_ACCEPT") || !m) return;
  // The fields are packed: request id at 0, its type in the byte at 4, quest id at 5, count at 9.
  // They are unaligned, hence the reads through the body.
  const int32_t requestId = body.I32(0);
  const int32_t requestType = body.U8(4);
  const int32_t questId = body.I32(5);
  const int32_t count = body.U8(kAcceptCountAt);
  if (const int32_t ret = body.I32(kAcceptSize - 4); ret != 0) {
    // Team-accept results come with failures too.
    WalkQuestResults(count, body, kAcceptResultsAt, questId, requestType);
    m.ui->ShowAcceptFailText(questId, requestId, requestType, ret);
    return;
  }
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
  if (!quest->IsValid()) return;
  // A request of type 1 stores group 0; type 6 with request id 812 stores group 812. This has to
  // precede UpdateTeamAccept, which files its data under the group.
  quest->SetGroupId(requestType == kOwnRequest ? 0 : requestId);
  // A team-accept quest (its daily-experience instance) keeps the level and day of its accept
  // under its request's group.
  if (quest->GetRecordKind() == kTeamAcceptKind)
    if (auto* daily = dynamic_cast<AxDailyExpQuestInstance*>(quest.Get())) daily->UpdateTeamAccept();
  // A quest without its record is not live: no log entry and no notice, but the results, the
  // sound and the event still come.
  const bool live = TakeQuest(m, quest);
  // A negative time limit means no accept time is set; a limit of 0 still sets one.
  if (live && quest->GetTimeLimit() >= 0) quest->SetAcceptTime(GetSecondsCounter());
  // Here the kind is the request's type, whereas a quest that leaves passes its own record kind.
  // The quest is already in the log when its results are handled.
  WalkQuestResults(count, body, kAcceptResultsAt, questId, requestType);
  if (live) m.ui->OnRspAccept(questId, requestType);
  AxSoundManager::Instance().PlaySoundById(quest_results::kAcceptSound);
  FireQuestAccessSuccess(questId);
}

void On_QMI_RSP_COMMIT(const void* bytes, int length) { OnQuestLeft(bytes, length, "QMI_RSP_COMMIT", Left::kCommit); }

void On_QMI_RSP_CANCEL(const void* bytes, int length) { OnQuestLeft(bytes, length, "QMI_RSP_CANCEL", Left::kCancel); }

void On_QMI_RSP_SKIP(const void* bytes, int length) { OnQuestLeft(bytes, length, "QMI_RSP_SKIP", Left::kSkip); }

void On_QMI_RSP_FAIL(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  if (!HasRecord(body, kFailSize, "QMI_RSP_FAIL") || !m) return;
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(body.I32(0)));
  if (!quest->IsValid()) return;
  // A failed quest loses its triggers but is not taken out of the log here, so it remains there
  // with the failed status.
  m.trig->OnQuestRemoved(quest);
  quest->SetStatus(QUEST_STATUS_FAILED);
  m.ui->OnRspFail(quest->GetQuestId());
}

void On_QMI_RSP_REPLACE(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  if (!HasRecord(body, kReplaceSize, "QMI_RSP_REPLACE") || !m) return;
  // Two quest ids arrive: the one replaced at 8 and its successor at 12. The circle id at 16
  // becomes the successor's group.
  const int32_t oldId = body.I32(8), questId = body.I32(12), circleId = body.I32(16);
  if (const int32_t ret = body.I32(4); ret != 0) {
    m.ui->ShowReplaceFailText(questId, ret);
  } else {
    NiPointer<AxQuestInstance> old(m.instances->GetInstance(oldId));
    // An old quest that is not valid does not stop the exchange; the new one is still taken.
    if (old->IsValid()) {
      // Out of the log before the new one comes, so the automatic tracing cannot pick the new one.
      DropQuest(m, old, QUEST_STATUS_NOT_TAKEN);
      m.ui->OnQuestRemoved(oldId);
    }
    NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
    if (quest->IsValid()) {
      quest->SetGroupId(circleId);
      TakeQuest(m, quest);
    }
    // Told with both ids whether or not either quest was valid.
    m.ui->OnRspReplace(oldId, questId);
  }
  // Outside both branches, so scripts hear of a refused replacement as well as a successful one.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "COCReplace");
}

// Hand-in, cancel and skip get separate handlers that lead to OnQuestLeft with their own kind, so
// a change there affects all three messages.
void BindQuestAnswerHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, kQuestAcceptAnswer, &On_QMI_RSP_ACCEPT);
  net.BindHandler(NetSystem::kGameTable, kQuestCommitAnswer, &On_QMI_RSP_COMMIT);
  net.BindHandler(NetSystem::kGameTable, kQuestCancelAnswer, &On_QMI_RSP_CANCEL);
  net.BindHandler(NetSystem::kGameTable, kQuestFailNotice, &On_QMI_RSP_FAIL);
  net.BindHandler(NetSystem::kGameTable, kQuestSkipAnswer, &On_QMI_RSP_SKIP);
  net.BindHandler(NetSystem::kGameTable, kQuestReplaceAnswer, &On_QMI_RSP_REPLACE);
}
