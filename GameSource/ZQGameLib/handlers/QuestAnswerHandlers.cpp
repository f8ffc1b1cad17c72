#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"

#include <string>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"

namespace {

constexpr size_t kResultsSize = 20 * 167;
constexpr size_t kAcceptSize = 10 + kResultsSize + 4;  // ret at 3350
constexpr size_t kAnswerSize = 5 + kResultsSize + 4;   // ret at 3345
constexpr size_t kFailSize = 4;
constexpr size_t kReplaceSize = 20;

// The three quest managers, held for the call; valid only when all are there.
struct QuestManagers {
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

// Builds the triggers of a quest the server gave the player (counters all 0) and puts it in the
// log, reached already when its objectives are met. False when the quest has no record.
bool TakeQuest(QuestManagers& m, AxQuestInstance* quest) {
  const int32_t counters[ZQQuestTrigManager::kCounters] = {};
  if (m.trig->OnQuestAccepted(counters, quest) != 0) return false;
  quest->SetStatus(QUEST_STATUS_OPEN);
  bool extras = false;
  if (quest->CheckCompletion(extras)) quest->SetStatus(extras ? QUEST_STATUS_ALL_DONE : QUEST_STATUS_DONE);
  m.instances->AddAcceptedQuest(quest->GetQuestId());
  return true;
}

// Drops a quest's triggers and takes it out of the log in the state given; the interface is told
// once it is out, so the automatic tracing cannot pick it again.
void DropQuest(QuestManagers& m, AxQuestInstance* quest, int32_t status) {
  m.trig->OnQuestRemoved(quest);
  quest->SetStatus(status);
  m.instances->RemoveAcceptedQuest(quest->GetQuestId());
}

enum class Left { kCommit, kCancel, kSkip };

// Hand-in, cancel and skip share their shape; the failed ones show their reason.
void OnQuestLeft(const void* bytes, int length, const char* name, Left kind) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  if (!HasRecord(body, kAnswerSize, name) || !m) return;
  const int32_t questId = body.I32(0);
  if (const int32_t ret = body.I32(kAnswerSize - 4); ret != 0) {
    if (kind == Left::kCancel) m.ui->ShowCancelFailure(questId, ret);
    else m.ui->ShowCommitFailure(questId, ret);
    return;
  }
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
  if (!quest->IsValid()) return;
  const bool finished = kind != Left::kCancel;
  if (finished) m.instances->MarkQuestFinished(questId);
  DropQuest(m, quest, kind == Left::kCommit ? QUEST_STATUS_COMMITTED : QUEST_STATUS_NOT_TAKEN);
  if (finished) m.trig->OnQuestCommitted(questId);
  if (kind == Left::kCancel) m.ui->OnRspCancel(questId);
  else m.ui->OnRspCommit(questId);
}

}  // namespace

void On_QMI_RSP_ACCEPT(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  if (!HasRecord(body, kAcceptSize, "QMI_RSP_ACCEPT") || !m) return;
  const int32_t requestId = body.I32(0);
  const int32_t requestType = body.U8(4);
  const int32_t questId = body.I32(5);
  if (const int32_t ret = body.I32(kAcceptSize - 4); ret != 0) {
    m.ui->ShowAcceptFailure(questId, requestId, requestType, ret);
    return;
  }
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
  if (!quest->IsValid() || !TakeQuest(m, quest)) return;
  m.ui->OnRspAccept(questId, requestType);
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
  m.trig->OnQuestRemoved(quest);
  quest->SetStatus(QUEST_STATUS_FAILED);
  m.ui->OnRspFail(quest->GetQuestId());
}

void On_QMI_RSP_REPLACE(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  QuestManagers m;
  if (!HasRecord(body, kReplaceSize, "QMI_RSP_REPLACE") || !m) return;
  const int32_t oldId = body.I32(8), questId = body.I32(12);
  if (const int32_t ret = body.I32(4); ret != 0) {
    m.ui->ShowReplaceFailure(questId, ret);
    return;
  }
  NiPointer<AxQuestInstance> old(m.instances->GetInstance(oldId));
  if (old->IsValid()) {
    // Out of the log before the new one comes, so the automatic tracing cannot pick the new one.
    DropQuest(m, old, QUEST_STATUS_NOT_TAKEN);
    m.ui->OnQuestRemoved(oldId);
  }
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
  if (quest->IsValid() && TakeQuest(m, quest)) m.ui->OnRspReplace(oldId, questId);
}

void BindQuestAnswerHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, kQuestAcceptAnswer, &On_QMI_RSP_ACCEPT);
  net.BindHandler(NetSystem::kGameTable, kQuestCommitAnswer, &On_QMI_RSP_COMMIT);
  net.BindHandler(NetSystem::kGameTable, kQuestCancelAnswer, &On_QMI_RSP_CANCEL);
  net.BindHandler(NetSystem::kGameTable, kQuestFailNotice, &On_QMI_RSP_FAIL);
  net.BindHandler(NetSystem::kGameTable, kQuestSkipAnswer, &On_QMI_RSP_SKIP);
  net.BindHandler(NetSystem::kGameTable, kQuestReplaceAnswer, &On_QMI_RSP_REPLACE);
}
