#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"

#include <unordered_set>

GeDataNPCFuncEntryTable::~GeDataNPCFuncEntryTable() = default;
GeDataNPCFuncIconTable::~GeDataNPCFuncIconTable() = default;
GeDataNPCFuncTextTable::~GeDataNPCFuncTextTable() = default;
GeDataNPCFuncTreeTable::~GeDataNPCFuncTreeTable() = default;

std::vector<int32_t> GeDataNPCFuncEntryTable::GetTreeIds(int32_t entryId) const {
  std::vector<int32_t> ids;
  if (const tagNPC_FUNC_ENTRY* row = FindRow(entryId))
    for (int32_t tree : row->treeIds)
      if (tree > 0) ids.push_back(tree);
  return ids;
}

std::string GeDataNPCFuncIconTable::GetIconName(int32_t id) const {
  const tagNPC_FUNC_ICON* row = FindRow(id);
  return row ? row->iconName.Get() : "";
}

std::string GeDataNPCFuncTextTable::GetText(int32_t id) const {
  const tagNPC_FUNC_TEXT* row = FindRow(id);
  return row ? row->text.Get() : "";
}

std::string GeDataNPCFuncTreeTable::GetText(int32_t nodeId) const {
  const tagNPC_FUNC_TREE_CFG* row = FindRow(nodeId);
  return row ? row->text.Get() : "";
}

// Breadth first: a node is reached first at its shortest distance, where the most depth is left
// below it, so a node met again (a shared child, a loop) adds nothing.
bool GeDataNPCFuncTreeTable::ContainsFunction(int32_t nodeId, int32_t functionId, int32_t depth) const {
  std::vector<const tagNPC_FUNC_TREE_CFG*> level;
  std::unordered_set<const tagNPC_FUNC_TREE_CFG*> seen;
  if (const tagNPC_FUNC_TREE_CFG* root = FindRow(nodeId)) {
    level.push_back(root);
    seen.insert(root);
  }
  for (int32_t below = 0; !level.empty(); ++below) {
    std::vector<const tagNPC_FUNC_TREE_CFG*> next;
    for (const tagNPC_FUNC_TREE_CFG* row : level) {
      if (row->functionId == functionId) return true;
      if (below >= depth) continue;
      for (int32_t child : row->children) {
        const tagNPC_FUNC_TREE_CFG* childRow = FindRow(child);
        if (childRow && seen.insert(childRow).second) next.push_back(childRow);
      }
    }
    level.swap(next);
  }
  return false;
}
