// The quests a list shows, ascending by level (an instance goes after every entry of its level or
// lower); builds the quest trees' group and quest nodes and the NPC dialogue's entries.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"

class ITVNode_DataQuestDesc;

class AxQuestInstanceViewManager : public GameMemObj {
public:
  void Clear() {
    m_quests.clear();
    m_levels.clear();
  }
  // Valid instances only.
  void Insert(AxQuestInstance* instance);
  void InsertQuest(int32_t questId);
  void InsertQuests(const std::vector<int32_t>& questIds);
  const std::vector<NiPointer<AxQuestInstance>>& GetQuests() const { return m_quests; }

  // Groups the quests by their records' group key (ascending) under a top node per group title,
  // reusing the nodes of the list and marking every node it wants kept. The guide list (not a
  // description list) leaves out quests with an aux text.
  void BuildQuestTree(std::vector<ITVNode_DataQuestDesc*>& nodes, bool descriptionList) const;
  // Deletes the unmarked top nodes with their children and the unmarked children of the others,
  // and clears the marks.
  static void SweepQuestTree(std::vector<ITVNode_DataQuestDesc*>& nodes);
  static void DeleteQuestTree(std::vector<ITVNode_DataQuestDesc*>& nodes);

  // The views of the quests grouped by status in the order 2, 6, 1, 4, 3, 5, each in list order.
  void BuildNpcEntries(std::vector<NiPointer<NiRefObject>>& entries) const;

private:
  std::vector<NiPointer<AxQuestInstance>> m_quests;
  std::vector<int32_t> m_levels;  // each quest's level, taken as it was inserted
};
