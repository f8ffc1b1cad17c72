/*
 * Keeps the list of traced quests with the latest added in front and a collapsed flag for each.
 * Changes return 0 when done and 2 when refused. Quest data is looked up afresh through the active
 * instance manager, so without one no quest can be added.
 */
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"

namespace {
const AxQuestInstance* InstanceOf(int32_t questId) {
  const ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager();
  return manager ? manager->GetInstance(questId) : nullptr;
}
}  // namespace

int32_t AxQuestTraceManager::Find(int32_t questId) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].questId == questId) return int32_t(i);
  return -1;
}

int32_t AxQuestTraceManager::AddTrace(int32_t questId) {
  const AxQuestInstance* quest = InstanceOf(questId);
  if (!quest || !quest->IsValid() || !quest->IsInLog()) return 2;
  const int32_t at = Find(questId);
  if (at >= 0) {
    // A quest already among the first kSteadyPositions stays put; one further down moves to the
    // front and is expanded again.
    if (at < kSteadyPositions) return 2;
    m_entries.erase(m_entries.begin() + at);
  }
  // Comes after the erase, so moving a quest in a full list pushes no other out.
  if (m_entries.size() >= kMaxTraces) m_entries.pop_back();
  m_entries.insert(m_entries.begin(), Entry{questId, false});
  return 0;
}

int32_t AxQuestTraceManager::Remove(int32_t questId) {
  const int32_t at = Find(questId);
  if (at < 0) return 2;
  m_entries.erase(m_entries.begin() + at);
  return 0;
}

bool AxQuestTraceManager::IsShownInTrace(int32_t questId) const {
  const int32_t at = Find(questId);
  return at >= 0 && !m_entries[size_t(at)].collapsed;
}

int32_t AxQuestTraceManager::GetPosition(int32_t questId) const {
  const int32_t at = Find(questId);
  // Positions count from 1; an untraced quest gets the list's count instead.
  return at >= 0 ? at + 1 : GetCount();
}

void AxQuestTraceManager::GetTracedQuests(std::vector<int32_t>& out) const {
  out.clear();
  for (const Entry& e : m_entries) out.push_back(e.questId);
}

void AxQuestTraceManager::SetCollapsedByGroup(const std::string& groupTitle, bool collapsed) {
  for (Entry& e : m_entries) {
    const AxQuestInstance* quest = InstanceOf(e.questId);
    if (quest && quest->IsValid() && groupTitle == quest->GetGroupTitle()) e.collapsed = collapsed;
  }
}

void AxQuestTraceManager::OnSwitchRole() {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  // Without the hook or a manager, nothing is saved.
  if (ZQQuestUIManager* ui = hooks.uiManager ? hooks.uiManager() : nullptr) ui->SaveTraces();
}
