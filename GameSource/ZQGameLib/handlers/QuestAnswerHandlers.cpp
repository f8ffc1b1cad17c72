#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"

#include <string>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/util/GeLittleEndian.h"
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

const uint8_t* CheckedBody(const void* bytes, int length, size_t size, const char* name) {
  const auto* body = static_cast<const uint8_t*>(bytes);
  if (body && length >= 0 && size_t(length) >= size) return body;
  WriteLog("Assert", 300, (std::string(name) + ": short body").c_str());
  return nullptr;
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

// Drops a quest's triggers and takes it out of the log in the state given; the interface learns of
// it once it is out, so the automatic tracing cannot pick it again.
void DropQuest(QuestManagers& m, AxQuestInstance* quest, int32_t status) {
  const int32_t questId = quest->GetQuestId();
  m.trig->OnQuestRemoved(quest);
  quest->SetStatus(status);
  m.instances->RemoveAcceptedQuest(questId);
  m.ui->OnQuestRemoved(questId);
}

// Hand-in, cancel and skip share their shape; the failed ones change nothing.
void OnQuestLeft(const void* bytes, int length, const char* name, int32_t status, bool markFinished) {
  const uint8_t* body = CheckedBody(bytes, length, kAnswerSize, name);
  QuestManagers m;
  if (!body || !m) return;
  if (GetLeU32(body, kAnswerSize - 4) != 0) return;
  const int32_t questId = int32_t(GetLeU32(body, 0));
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(questId));
  if (!quest->IsValid()) return;
  if (markFinished) m.instances->MarkQuestFinished(questId);
  DropQuest(m, quest, status);
  if (markFinished) m.trig->OnQuestCommitted(questId);
}

}  // namespace

void On_QMI_RSP_ACCEPT(const void* bytes, int length) {
  const uint8_t* body = CheckedBody(bytes, length, kAcceptSize, "QMI_RSP_ACCEPT");
  QuestManagers m;
  if (!body || !m) return;
  if (GetLeU32(body, kAcceptSize - 4) != 0) return;
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(int32_t(GetLeU32(body, 5))));
  if (!quest->IsValid() || !TakeQuest(m, quest)) return;
  m.ui->OnRspAccept(quest->GetQuestId());
}

void On_QMI_RSP_COMMIT(const void* bytes, int length) {
  OnQuestLeft(bytes, length, "QMI_RSP_COMMIT", QUEST_STATUS_COMMITTED, true);
}

void On_QMI_RSP_CANCEL(const void* bytes, int length) {
  OnQuestLeft(bytes, length, "QMI_RSP_CANCEL", QUEST_STATUS_NOT_TAKEN, false);
}

void On_QMI_RSP_SKIP(const void* bytes, int length) {
  OnQuestLeft(bytes, length, "QMI_RSP_SKIP", QUEST_STATUS_NOT_TAKEN, true);
}

void On_QMI_RSP_FAIL(const void* bytes, int length) {
  const uint8_t* body = CheckedBody(bytes, length, kFailSize, "QMI_RSP_FAIL");
  QuestManagers m;
  if (!body || !m) return;
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(int32_t(GetLeU32(body, 0))));
  if (!quest->IsValid()) return;
  // A failed quest stays in the log (and traced) until the player gives it up.
  m.trig->OnQuestRemoved(quest);
  quest->SetStatus(QUEST_STATUS_FAILED);
  m.ui->RefreshTraceText();
  m.ui->RefreshDescList();
}

void On_QMI_RSP_REPLACE(const void* bytes, int length) {
  const uint8_t* body = CheckedBody(bytes, length, kReplaceSize, "QMI_RSP_REPLACE");
  QuestManagers m;
  if (!body || !m) return;
  if (GetLeU32(body, 4) != 0) return;
  NiPointer<AxQuestInstance> old(m.instances->GetInstance(int32_t(GetLeU32(body, 8))));
  if (old->IsValid()) DropQuest(m, old, QUEST_STATUS_NOT_TAKEN);
  NiPointer<AxQuestInstance> quest(m.instances->GetInstance(int32_t(GetLeU32(body, 12))));
  if (quest->IsValid() && TakeQuest(m, quest)) m.ui->OnRspAccept(quest->GetQuestId());
}

void BindQuestAnswerHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, kQuestAcceptAnswer, &On_QMI_RSP_ACCEPT);
  net.BindHandler(NetSystem::kGameTable, kQuestCommitAnswer, &On_QMI_RSP_COMMIT);
  net.BindHandler(NetSystem::kGameTable, kQuestCancelAnswer, &On_QMI_RSP_CANCEL);
  net.BindHandler(NetSystem::kGameTable, kQuestFailNotice, &On_QMI_RSP_FAIL);
  net.BindHandler(NetSystem::kGameTable, kQuestSkipAnswer, &On_QMI_RSP_SKIP);
  net.BindHandler(NetSystem::kGameTable, kQuestReplaceAnswer, &On_QMI_RSP_REPLACE);
}
