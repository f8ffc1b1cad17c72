// The gem-compose panel's material view and bookkeeping: the product, costs and eight material
// planes of the selected recipe, how often a recipe can be composed from the bag with bound,
// unbound or mixed materials, the stacks a compose request takes, the lock marks of the stacks of
// the outstanding request, and the recipe groups of the tree with their expanded state and the
// selection's neighbour.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeUITTreeView.h"
#include "zqproto.h"

class GeBagInfoData;
class GeFightData;
class GeInfoDataBase;

// UI string n, "(null)" past the table's end.
std::string StoneComposeUIString(int32_t n);

// Material modes of a compose.
enum ZQStoneComposeMode : int32_t {
  kStoneComposeBound = 0,
  kStoneComposeUnbound = 1,
  kStoneComposeMixed = 2,
};

// Results of building a request.
enum ZQStoneComposeBuildResult : int32_t {
  kStoneComposeBuilt = 0,
  kStoneComposeNoData = 1,
  kStoneComposeMaterialShort = 2,
  kStoneComposeTooManyStacks = 3,
  kStoneComposeEnergyShort = 4,
  kStoneComposePhysicalShort = 5,
};

// A node of the compose panel's recipe tree: a group (key 0, no parent) or a recipe of a group.
class ITVNodeStoneCompose : public ITVNode_Data {
public:
  explicit ITVNodeStoneCompose(std::string caption = std::string(), int32_t key = 0)
      : caption(std::move(caption)), key(key) {
    expanded = true;
  }
  ~ITVNodeStoneCompose() override;
  int32_t GetId() override { return key; }

  std::string caption;
  int32_t key;
};

// A recipe of the tree with how often it can be composed and its node.
struct ZQStoneComposeEntry {
  const tagCRAFT_RECIPE_RES* recipe = nullptr;
  int32_t count = 0;
  ITVNodeStoneCompose node;
};

class ZQStoneComposeMaterialView {
public:
  static constexpr int32_t kMaxStacks = 32;  // CRAFT_MAX_INPUT_ITEM
  static constexpr int32_t kPlanes = 8;

  explicit ZQStoneComposeMaterialView(const GeBagInfoData* bag = nullptr) : m_bag(bag) {}
  void SetBag(const GeBagInfoData* bag) { m_bag = bag; }

  // Looks the planes and the product's and costs' windows up in the layout.
  void Init();
  // Hides the planes and the product plane and lays the material area out again.
  void Clear();
  // Shows the entry's product, fee, costs and materials; fit sizes the material area to the
  // visible planes.
  void Fill(const GeFightData* fight, const ZQStoneComposeEntry& entry, bool fit);
  void FitArea();
  // The two compose texts of the product last shown (0 the start, 1 the success).
  const std::string& GetComposeText(int i) const { return m_texts[i == 1 ? 1 : 0]; }
  GeWindow* GetArea() const { return GeWindow::Resolve(m_area); }
  GeWindow* GetPlane(int i) const { return i >= 0 && i < kPlanes ? GeWindow::Resolve(m_planes[i].plane) : nullptr; }
  GeWindow* GetPlaneNum(int i) const { return i >= 0 && i < kPlanes ? GeWindow::Resolve(m_planes[i].num) : nullptr; }
  GeWindow* GetPlaneName(int i) const { return i >= 0 && i < kPlanes ? GeWindow::Resolve(m_planes[i].name) : nullptr; }
  GeWindow* GetTarget() const { return GeWindow::Resolve(m_target); }
  GeWindow* GetTargetName() const { return GeWindow::Resolve(m_targetName); }
  GeWindow* GetTargetPlane() const { return GeWindow::Resolve(m_targetPlane); }
  GeWindow* GetMoney() const { return GeWindow::Resolve(m_money); }
  // Cost pair 0 ("NeedEng") or 1 ("NeedPhy"): title and value windows.
  GeWindow* GetCostTitle(int i) const { return GeWindow::Resolve(m_costTitle[i == 1 ? 1 : 0]); }
  GeWindow* GetCostValue(int i) const { return GeWindow::Resolve(m_costValue[i == 1 ? 1 : 0]); }

  // How often the recipe can be composed with the mode's materials and the fight record's
  // energy and physical strength; 0 without the record, the recipe or the bag.
  int32_t GetMaxComposeCount(const GeFightData* fight, const tagCRAFT_RECIPE_RES* recipe, int32_t mode) const;
  // Appends the stacks that cover the material in the mode (mixed: bound first); false when the
  // bag does not hold enough.
  bool CollectMaterialStacks(const CRAFT_MATERIAL_RES& material, int32_t mode, std::vector<CRAFT_MATS>& out) const;
  // Fills the request for one compose; a ZQStoneComposeBuildResult.
  int32_t BuildCraftRequest(const GeFightData* fight, CRAFT_REQ& req, const tagCRAFT_RECIPE_RES* recipe,
                            int32_t mode) const;

  // The recipe's materials in order, up to the first without an id or a count.
  static int32_t MaterialCount(const tagCRAFT_RECIPE_RES& recipe);

private:
  bool CollectSingle(const CRAFT_MATERIAL_RES& material, bool bound, std::vector<CRAFT_MATS>& out) const;
  void ShowProduct(const tagCRAFT_RECIPE_RES& recipe, std::string& name);
  void ShowCost(int pair, int32_t cost, int32_t current, const std::string& title);
  void ShowMaterial(int k, const CRAFT_MATERIAL_RES& material, const char* goodsName, const char* icon);

  const GeBagInfoData* m_bag;
  struct Plane {
    GeWindowRef plane, container, num, name;
  };
  Plane m_planes[kPlanes];
  GeWindowRef m_area, m_target, m_targetName, m_money, m_targetPlane;
  GeWindowRef m_costTitle[2], m_costValue[2];
  std::string m_engTitle, m_phyTitle;
  std::string m_texts[2];
};

// The bag items the outstanding request uses, each with its lock mark from before.
class ZQStoneComposeLockList {
public:
  // Marks the item at the bag type's position as locked and remembers its old mark; false when
  // the slot holds no indexed item.
  bool Lock(GeInfoDataBase& bag, int32_t bagType, int32_t position);
  // Gives every remembered item still in the bag its old mark back; the list is emptied.
  void UnlockAll(GeInfoDataBase* bag);
  bool IsEmpty() const { return m_items.empty(); }
  size_t Size() const { return m_items.size(); }

private:
  struct Locked {
    uint64_t itemId;
    uint8_t mark;
  };
  std::vector<Locked> m_items;
};

// The recipes of a craft skill in their table order, optionally only one.
class ZQStoneComposeRecipeList {
public:
  // The skill's recipes from the table (all when key is 0, else the one with that id).
  void Build(const CraftRecipeTable* table, int32_t skillId, int32_t key);
  std::vector<ZQStoneComposeEntry>& Entries() { return m_entries; }
  const std::vector<ZQStoneComposeEntry>& Entries() const { return m_entries; }

private:
  std::vector<ZQStoneComposeEntry> m_entries;
};

struct ZQStoneComposeGroup {
  int32_t skillId = 0;
  std::string className;
  std::vector<ZQStoneComposeEntry> recipes;
  ITVNodeStoneCompose node;  // key 0, expanded when made
};

// The recipe groups by class, in the order of each class's first recipe.
class ZQStoneComposeGroups {
public:
  // Whether the craft skill table has a row for a skill id.
  using SkillKnown = bool (*)(int32_t skillId);

  // Counts every entry with all materials, then groups those the filters keep: the valid-only
  // flag drops entries that cannot be composed, a class filter keeps its class ignoring case.
  void Rebuild(std::vector<ZQStoneComposeEntry>& list, const ZQStoneComposeMaterialView& view,
               const GeFightData* fight, bool validOnly, const std::string& classFilter, SkillKnown known);
  void SaveExpanded();
  // A group whose class was saved expanded is expanded; any other collapsed.
  void RestoreExpanded();
  // The recipe after the one with the id (in its group, else the next group's first), else the
  // one before; 0 when the id is absent or it stands alone.
  int32_t FindNeighbourKey(int32_t id) const;
  bool ContainsKey(int32_t id) const;
  // A recipe's tree caption: its name, with "(n)" when it can be composed.
  static std::string Caption(const ZQStoneComposeEntry& entry);

  std::vector<ZQStoneComposeGroup>& List() { return m_groups; }
  const std::vector<ZQStoneComposeGroup>& List() const { return m_groups; }

private:
  std::vector<ZQStoneComposeGroup> m_groups;
  std::map<std::string, uint8_t> m_expanded;
};
