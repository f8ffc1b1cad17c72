// The recipe tree of a live skill in a tree-list window: categories (first type), sub-categories
// (second type) and the recipes as leaves with how often the bag and the player's points allow
// them; recipes above the player's level gather under the unlearned category by level. Items keep
// their window by handle, so a closed window leaves them doing nothing.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxCraftTables.h"

class GeTreeList;
using LPCRAFT_RECIPE_RES = const tagCRAFT_RECIPE_RES*;

// Row states of a leaf.
enum : int32_t {
  AX_TREE_STATE_READY = 1,
  AX_TREE_STATE_MASTERY_SHORT = 4,
  AX_TREE_STATE_LEVEL_SHORT = 5,
};

class AxLiveSkillTreeBase {
public:
  AxLiveSkillTreeBase();
  virtual ~AxLiveSkillTreeBase();
  AxLiveSkillTreeBase(const AxLiveSkillTreeBase&) = delete;
  AxLiveSkillTreeBase& operator=(const AxLiveSkillTreeBase&) = delete;

  virtual void Toggle(bool showAll);
  virtual void Update() {}
  // The recipe id selected (-1 or 0: the first that can be); 0 when none.
  virtual int32_t Select(int32_t recipeId) { (void)recipeId; return 0; }

  void SetTreeList(GeTreeList* list);
  GeTreeList* GetTreeList() const;
  void SetTreeNode(int32_t row) { m_row = row; }
  int32_t GetTreeNode() const { return m_row; }
  // Filtered out or not shown.
  bool IsHide() const { return m_hidden || !m_shown; }
  bool IsShown() const { return m_shown; }
  bool IsVisible() const { return !m_hidden && m_shown; }
  void Hide(bool hide);

  // Whether an item a script holds is still alive.
  static bool IsLive(const AxLiveSkillTreeBase* item);

protected:
  void SetRowHidden(bool hidden) const;
  // The item's row is the window's top (-1) or a live row there.
  bool HasLiveRow(const GeTreeList& list) const;

  int32_t m_row = -1;
  bool m_hidden = false;
  bool m_shown = true;
  uint32_t m_listHandle = 0;
};

class AxLiveSkillTreeCache;
class AxLiveSkillTreeLeaf;

class AxLiveSkillTreeNode : public AxLiveSkillTreeBase {
public:
  AxLiveSkillTreeNode() = default;
  explicit AxLiveSkillTreeNode(std::string caption) : m_caption(std::move(caption)) {}
  ~AxLiveSkillTreeNode() override;

  void Toggle(bool showAll) override;
  void Update() override;
  int32_t Select(int32_t recipeId) override;

  const char* GetCaption() const { return m_caption.c_str(); }
  AxLiveSkillTreeNode* FindNode(const std::string& caption) const;
  AxLiveSkillTreeNode* AddNode(const std::string& caption);
  AxLiveSkillTreeLeaf* AddLeaf(LPCRAFT_RECIPE_RES row, AxLiveSkillTreeCache* cache);
  int32_t GetNodeCount() const { return int32_t(m_children.size()); }
  AxLiveSkillTreeNode* GetNodeAt(uint32_t index) const;
  AxLiveSkillTreeBase* GetChildAt(uint32_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
  void ClearAll();
  void Fold(bool fold);
  void FoldAll(bool fold);
  void Switch(const std::string& caption);

private:
  std::vector<AxLiveSkillTreeBase*> m_children;
  std::vector<AxLiveSkillTreeNode*> m_childNodes;  // the nodes among the children, in order
  std::string m_caption;
};

class AxLiveSkillTreeLeaf : public AxLiveSkillTreeBase {
public:
  explicit AxLiveSkillTreeLeaf(LPCRAFT_RECIPE_RES row);

  void Toggle(bool showAll) override;
  void Update() override;
  // Update with its window already looked up.
  void UpdateOn(GeTreeList& list);
  int32_t Select(int32_t recipeId) override;

  int32_t GetData() const { return m_row_res ? m_row_res->iRecipe_id : 0; }
  void SetTreeCache(AxLiveSkillTreeCache* cache) { m_cache = cache; }
  bool CanMake() const { return m_canMake; }
  int32_t GetRootType() const { return m_rootType; }
  // How often the cache's bag and points allow the recipe; a cost of 0 sets no limit.
  int32_t CraftableCount() const;

private:
  AxLiveSkillTreeCache* m_cache = nullptr;
  bool m_canMake = false;
  int32_t m_rootType = -1;
  LPCRAFT_RECIPE_RES m_row_res = nullptr;
};

class AxLiveSkillTreeCache {
public:
  // The player's bag totals by item type id and the physical and energy points.
  void Update();
  int32_t GetMaterialCount(int32_t itemTypeId) const;
  int32_t GetPhsicalCount() const { return m_physical; }
  int32_t GetEnergyCount() const { return m_energy; }

private:
  std::map<int32_t, int64_t> m_items;
  int32_t m_physical = 0;
  int32_t m_energy = 0;
};

class AxLiveSkillTreeView {
public:
  explicit AxLiveSkillTreeView(int32_t windowId);
  virtual ~AxLiveSkillTreeView() = default;
  AxLiveSkillTreeView(const AxLiveSkillTreeView&) = delete;
  AxLiveSkillTreeView& operator=(const AxLiveSkillTreeView&) = delete;

  // Rebuilds the tree of a skill (level limit 0: every recipe) and returns the recipe selected.
  int32_t UpdateData(int32_t skillId, int32_t selectedRecipeId, int32_t levelLimit);
  void Update();
  void FoldAll(bool fold);
  int32_t Toggle(bool showAll);
  int32_t ToggleAndSelectPre(bool showAll, int32_t previousRecipeId);
  int32_t Switch(const std::string& caption, int32_t recipeId);
  int32_t GetCategoryCount() const { return m_root.GetNodeCount(); }
  std::string GetCategoryName(uint32_t index) const;

  AxLiveSkillTreeNode& Root() { return m_root; }
  AxLiveSkillTreeCache& Cache() { return m_cache; }

private:
  void Refresh() const;

  AxLiveSkillTreeNode m_root;
  AxLiveSkillTreeCache m_cache;
};
