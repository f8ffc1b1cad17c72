#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"

#include <algorithm>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstanceViewManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/modules/GeUIModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/proto/UisetActorLayout.h"
#include "platform/win32/winuser.h"
#include "ui/widgets/GeUITTreeView.h"

namespace {

ZQQuestInstanceManager* UiInstances() { return GetActiveQuestInstanceManager(); }

bool IsTraceFinished(int32_t status) { return status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE; }

}  // namespace

ZQQuestUIManager::~ZQQuestUIManager() {
  AxQuestInstanceViewManager::DeleteQuestTree(m_descNodes);
  AxQuestInstanceViewManager::DeleteQuestTree(m_guideNodes);
}

bool ZQQuestUIManager::TraceQuest(int32_t questId) {
  if (AxQuestTraceManager::Instance().AddTrace(questId) != 0) return false;
  NiPointer<ZQQuestUIManager> self(this);
  RefreshDescList();
  if (GetGameInterface().GetQuestListSelection() == questId) SetTraceButton(questId);
  RefreshTraceText();
  m_traceDirty = true;
  return true;
}

bool ZQQuestUIManager::TraceQuestAuto(int32_t questId) {
  if (!TraceQuest(questId)) return false;
  if (ZQQuestInstanceManager* instances = UiInstances()) instances->GetInstance(questId)->SetAutoTrace(false);
  return true;
}

bool ZQQuestUIManager::UntraceQuest(int32_t questId) {
  if (AxQuestTraceManager::Instance().Remove(questId) != 0) return false;
  NiPointer<ZQQuestUIManager> self(this);
  RefreshDescList();
  SetTraceButton(questId);
  RefreshTraceText();
  m_traceDirty = true;
  AutoTrace();
  return true;
}

void ZQQuestUIManager::SetTraceButton(int32_t questId) {
  GetGameInterface().SetQuestTraceButton(!AxQuestTraceManager::Instance().IsTraced(questId));
}

void ZQQuestUIManager::RefreshTraceText() {
  const ZQQuestInstanceManager* instances = UiInstances();
  std::string finished, running;
  // A copy: building the texts asks the quests only, but the list may be changed by the panel.
  const std::vector<AxQuestTraceManager::Entry> entries = AxQuestTraceManager::Instance().GetEntries();
  for (const AxQuestTraceManager::Entry& e : entries) {
    if (e.collapsed || !instances) continue;
    const AxQuestInstance* quest = instances->GetInstance(e.questId);
    (IsTraceFinished(quest->GetStatus()) ? finished : running) += QuestMarkup::TraceText(quest);
  }
  std::string text = finished + running;
  static const std::string kBreak = "<br>";
  while (text.size() >= kBreak.size() && text.compare(text.size() - kBreak.size(), kBreak.size(), kBreak) == 0)
    text.resize(text.size() - kBreak.size());
  m_traceText = text;
  GetGameInterface().SetQuestTraceText(m_traceText);
}

void ZQQuestUIManager::AutoTrace() {
  ZQQuestInstanceManager* instances = UiInstances();
  if (!instances) return;
  NiPointer<ZQQuestInstanceManager> held(instances);
  for (int32_t n = AxQuestTraceManager::Instance().GetCount(); n < kAutoTraces; ++n) {
    const int32_t candidate = instances->FindAutoTraceCandidate();
    if (candidate <= 0 || !TraceQuestAuto(candidate)) break;
  }
}

bool ZQQuestUIManager::RestoreTraces() {
  ZQQuestInstanceManager* instances = UiInstances();
  const AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  // Both the saved ids and the log they name must be there: a restore over an empty log would
  // spend the once-only restore and let the next save overwrite the ids with zeros.
  if (m_tracesRestored || !instances || !config->IsSettingsReceived() || !instances->IsQuestInfoApplied()) return false;
  TraceGameCall("ZQQuestUIManager::RestoreTraces");
  NiPointer<ZQQuestUIManager> self(this);
  NiPointer<ZQQuestInstanceManager> held(instances);
  m_tracesRestored = true;
  int32_t saved[uiset_actor_layout::kTracedQuestCount];
  for (size_t i = 0; i < uiset_actor_layout::kTracedQuestCount; ++i)
    saved[i] = int32_t(GetLeU32(config->GetSettingsBlock(), uiset_actor_layout::kTracedQuests + 4 * i));
  for (size_t i = uiset_actor_layout::kTracedQuestCount; i-- > 0;)
    if (saved[i] > 0 && instances->GetInstance(saved[i])->IsValid()) TraceQuestAuto(saved[i]);
  AutoTrace();
  // The list as it was saved needs no upload.
  std::vector<int32_t> traced;
  AxQuestTraceManager::Instance().GetTracedQuests(traced);
  traced.resize(uiset_actor_layout::kTracedQuestCount, 0);
  if (std::equal(traced.begin(), traced.end(), saved)) m_traceDirty = false;
  return true;
}

void ZQQuestUIManager::SaveTraces() {
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  std::vector<int32_t> ids;
  AxQuestTraceManager::Instance().GetTracedQuests(ids);
  for (size_t i = 0; i < uiset_actor_layout::kTracedQuestCount; ++i)
    PutLeU32(config->GetSettingsBlock(), uiset_actor_layout::kTracedQuests + 4 * i, uint32_t(i < ids.size() ? ids[i] : 0));
  config->Upload();
}

void ZQQuestUIManager::Update(float seconds) {
  TraceGameCall("ZQQuestUIManager::Update");
  if (m_traceSaveTimer > 0.0f) {
    m_traceSaveTimer -= seconds;
  } else if (m_traceDirty) {
    SaveTraces();
    m_traceDirty = false;
    m_traceSaveTimer = kTraceSaveDelay;
  }
}

void ZQQuestUIManager::OnRspAccept(int32_t questId) {
  NiPointer<ZQQuestUIManager> self(this);
  TraceQuestAuto(questId);
  RefreshDescList();
  RefreshGuideList();
}

void ZQQuestUIManager::OnQuestRemoved(int32_t questId) {
  NiPointer<ZQQuestUIManager> self(this);
  // Untracing refreshes the text and the log tree and traces a replacement.
  if (!UntraceQuest(questId)) {
    RefreshTraceText();
    RefreshDescList();
  }
  RefreshGuideList();
}

void ZQQuestUIManager::OnCounterChanged(int32_t questId, int32_t index) {
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQQuestUIManager::OnCounterChanged(" + std::to_string(questId) + "," + std::to_string(index) + ")").c_str());
}

void ZQQuestUIManager::OnLevelChanged() {
  NiPointer<ZQQuestUIManager> self(this);
  RefreshGuideList();
  RefreshDescList();
  TraceGameCall("ZQQuestUIManager::RefreshNpcMarks");
}

void ZQQuestUIManager::OnNpcTalk(uint64_t npcId) {
  TraceGameCall("ZQQuestUIManager::OnNpcTalk");
  m_talkNpc = npcId;
}

void ZQQuestUIManager::RefreshTree(const char* window, std::vector<ITVNode_DataQuestDesc*>& nodes,
                                   const std::vector<int32_t>& quests, bool descriptionList, bool& missingShown) {
  GeUIModule* ui = PeekGeUIModule();
  auto* tree = dynamic_cast<GeUITTreeView*>(ui ? ui->FindWindow(window, "") : nullptr);
  if (!tree && !missingShown) {
    missingShown = true;  // once per window: the box would come back at every refresh
    MessageBoxA(nullptr, "载入数据失败，游戏数据文件不完整。", window, MB_OK);
  }
  AxQuestInstanceViewManager sorted;
  sorted.InsertQuests(quests);
  sorted.BuildQuestTree(nodes, descriptionList);
  AxQuestInstanceViewManager::SweepQuestTree(nodes);
  if (!tree) return;
  tree->Clear();
  for (ITVNode_DataQuestDesc* group : nodes) {
    tree->AddNode(group);
    for (ITVNode_DataQuestDesc* child : group->children) tree->AddNode(child);
  }
  tree->Build(true);
}

void ZQQuestUIManager::RefreshDescList() {
  TraceGameCall("ZQQuestUIManager::RefreshDescList");
  ZQQuestInstanceManager* instances = UiInstances();
  if (!instances) return;
  NiPointer<ZQQuestUIManager> self(this);
  std::vector<int32_t> quests;
  instances->GetAcceptedQuests(quests);
  RefreshTree("QuestDescList", m_descNodes, quests, true, m_descMissingShown);
  m_highlightQuest = 0;
  GetGameInterface().RefreshQuestListPanel();
}

void ZQQuestUIManager::RefreshGuideList() {
  TraceGameCall("ZQQuestUIManager::RefreshGuideList");
  ZQQuestInstanceManager* instances = UiInstances();
  if (!instances) return;
  NiPointer<ZQQuestUIManager> self(this);
  std::vector<int32_t> quests;
  instances->CollectAcceptableQuests(quests);
  if (quests.size() > kGuideListQuests) quests.erase(quests.begin(), quests.end() - std::ptrdiff_t(kGuideListQuests));
  RefreshTree("QuestGuideList", m_guideNodes, quests, false, m_guideMissingShown);
}

ITVNode_DataQuestDesc* ZQQuestUIManager::FindQuestNode(const std::vector<ITVNode_DataQuestDesc*>& nodes, int32_t questId) {
  for (ITVNode_DataQuestDesc* group : nodes) {
    if (!group) continue;
    for (ITVNode_DataQuestDesc* child : group->children)
      if (child && child->questId == questId) return child;
  }
  return nullptr;
}
