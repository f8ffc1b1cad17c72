// A quest's node in the quest description tree: what the tree's lay-out shows of it, and a keep
// mark the list's rebuild sets on every node it still wants (unmarked nodes are deleted after).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/GeUITTreeView.h"

class ITVNode_DataQuestDesc : public ITVNode_Data {
public:
  // A group gets an id of its own below 0, so that a tree message names it.
  ITVNode_DataQuestDesc(int32_t questId, ITVNode_Data* parentNode) : questId(questId) {
    parent = parentNode;
    expanded = true;
    if (!parentNode) groupId = NextGroupId();
  }
  int32_t GetId() override { return parent ? questId : groupId; }
  static int32_t NextGroupId() {
    static int32_t next = 0;
    next = next <= -0x3FFFFFFF ? -1 : next - 1;
    return next;
  }

  int32_t questId = 0;
  int32_t groupId = 0;
  std::vector<ITVNode_DataQuestDesc*> children;
  std::string name;
  std::string levelText;
  bool finished = false;
  bool traced = false;
  std::string style;
  bool keep = false;
};
