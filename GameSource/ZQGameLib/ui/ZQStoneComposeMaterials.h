// The gem-compose panel's bookkeeping without windows: how often a recipe can be composed from
// the bag with bound, unbound or mixed materials, the stacks a compose request takes, the lock
// marks of the stacks of the outstanding request, and the recipe groups of the tree with their
// expanded state and the selection's neighbour.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "zqproto.h"

class GeBagInfoData;
class GeFightData;
class GeInfoDataBase;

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

class ZQStoneComposeMaterialView {
public:
  static constexpr int32_t kMaxStacks = 32;  // CRAFT_MAX_INPUT_ITEM

  explicit ZQStoneComposeMaterialView(const GeBagInfoData* bag = nullptr) : m_bag(bag) {}
  void SetBag(const GeBagInfoData* bag) { m_bag = bag; }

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

  const GeBagInfoData* m_bag;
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

// A recipe of the tree with how often it can be composed.
struct ZQStoneComposeEntry {
  const tagCRAFT_RECIPE_RES* recipe = nullptr;
  int32_t count = 0;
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
  uint8_t expanded = 1;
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
