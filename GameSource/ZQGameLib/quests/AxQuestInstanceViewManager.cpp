/*
 * Keeps quest instances sorted by level and turns them into a two-level quest tree or a flat list
 * of dialogue entries. Two parallel vectors hold the quests and their levels, so they must grow
 * and clear together. The tree is refreshed by marking and sweeping: BuildQuestTree finds or makes
 * nodes and marks those still wanted, then SweepQuestTree deletes the unmarked ones and clears the
 * marks. A second sweep with no build in between would therefore delete the whole tree.
 */
#include "GameSource/ZQGameLib/quests/AxQuestInstanceViewManager.h"

#include <algorithm>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

void AxQuestInstanceViewManager::Insert(AxQuestInstance* instance) {
  if (!instance || !instance->IsValid()) return;
  // After every quest of a level up to its own; the levels inserted are kept (each costs two
  // table look-ups).
  const int32_t level = instance->GetLevel();
  const auto at = std::upper_bound(m_levels.begin(), m_levels.end(), level);
  // The quest goes in first because inserting into m_levels invalidates the iterator this index is
  // taken from. With levels 10, 20, 20, 30, a new 20 lands at index 3 in both vectors.
  m_quests.insert(m_quests.begin() + (at - m_levels.begin()), NiPointer<AxQuestInstance>(instance));
  m_levels.insert(at, level);
}

void AxQuestInstanceViewManager::InsertQuest(int32_t questId) {
  if (const ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager()) Insert(manager->GetInstance(questId));
}

void AxQuestInstanceViewManager::InsertQuests(const std::vector<int32_t>& questIds) {
  for (int32_t id : questIds) InsertQuest(id);
}

void AxQuestInstanceViewManager::BuildQuestTree(std::vector<ITVNode_DataQuestDesc*>& nodes, bool descriptionList) const {
  std::map<int32_t, std::vector<AxQuestInstance*>> groups;
  for (const NiPointer<AxQuestInstance>& q : m_quests) {
    const tagres_quest* record = q->GetRecord();
    if (!descriptionList) {
      const char* aux = q->GetAuxText();
      if (aux && *aux) continue;
    }
    // Quests without a record share group 0.
    groups[record ? record->groupKey : 0].push_back(q);
  }
  size_t position = 0;
  for (const auto& [key, quests] : groups) {
    const std::string title = quests.front()->GetGroupTitle();
    // Nodes are matched by title alone, so a group already in the list keeps its place, and two
    // keys with equal titles share one node.
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](ITVNode_DataQuestDesc* n) { return n->name == title; });
    ITVNode_DataQuestDesc* group = nullptr;
    if (it != nodes.end()) {
      group = *it;
    } else {
      group = new ITVNode_DataQuestDesc(0, nullptr);
      group->name = title;
      // The clamp keeps the insertion point inside the list when it holds fewer nodes than groups
      // passed so far.
      nodes.insert(nodes.begin() + std::ptrdiff_t(std::min(position, nodes.size())), group);
    }
    ++position;
    group->keep = true;
    size_t child = 0;
    for (AxQuestInstance* q : quests) {
      NiPointer<NiRefObject> view(q->CreateView());
      if (!view) continue;
      view->ReleaseToCaller();  // CreateView hands out one reference
      if (auto* v = dynamic_cast<AxQuestInstanceView*>(view.Get())) v->FillQuestDescNode(child++, group, &nodes);
    }
  }
}

void AxQuestInstanceViewManager::SweepQuestTree(std::vector<ITVNode_DataQuestDesc*>& nodes) {
  std::vector<ITVNode_DataQuestDesc*> kept;
  for (ITVNode_DataQuestDesc* group : nodes) {
    if (!group->keep) {
      for (ITVNode_DataQuestDesc* c : group->children) delete c;
      delete group;
      continue;
    }
    group->keep = false;
    std::vector<ITVNode_DataQuestDesc*> children;
    for (ITVNode_DataQuestDesc* c : group->children) {
      if (c->keep) {
        c->keep = false;
        children.push_back(c);
      } else {
        delete c;
      }
    }
    group->children = children;
    kept.push_back(group);
  }
  nodes = kept;
}

void AxQuestInstanceViewManager::DeleteQuestTree(std::vector<ITVNode_DataQuestDesc*>& nodes) {
  // With no mark left, the sweep frees each group with its children and leaves the list empty.
  for (ITVNode_DataQuestDesc* group : nodes) group->keep = false;
  SweepQuestTree(nodes);
}

void AxQuestInstanceViewManager::BuildNpcEntries(std::vector<NiPointer<NiRefObject>>& entries) const {
  // One pass per status keeps level order within each status; a quest with a status outside 1 to 6
  // gets no entry.
  for (int32_t status : {2, 6, 1, 4, 3, 5}) {
    for (const NiPointer<AxQuestInstance>& q : m_quests) {
      if (q->GetStatus() != status) continue;
      NiPointer<NiRefObject> view(q->CreateView());
      if (!view) continue;
      view->ReleaseToCaller();
      entries.push_back(view);
    }
  }
}
