// The NPC dialogue menu's tables: entries per NPC (126), icons (127), texts (128) and the
// function tree (129), each found by id through its integer index.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"

// An NPC's menu entry (table 126): up to twenty trees, 0 or below an empty place.
struct tagNPC_FUNC_ENTRY {
  int32_t id;
  GeRbinSkip<4> gap;
  int32_t treeIds[20];
  using Fields = GeRbinFields<&tagNPC_FUNC_ENTRY::id, &tagNPC_FUNC_ENTRY::gap, &tagNPC_FUNC_ENTRY::treeIds>;
};

// A menu icon (table 127).
struct tagNPC_FUNC_ICON {
  int32_t id;
  GeRbinSkip<4> gap;
  GeRbinText iconName;
  using Fields = GeRbinFields<&tagNPC_FUNC_ICON::id, &tagNPC_FUNC_ICON::gap, &tagNPC_FUNC_ICON::iconName>;
};

// A menu text (table 128).
struct tagNPC_FUNC_TEXT {
  int32_t id;
  GeRbinText text;
  using Fields = GeRbinFields<&tagNPC_FUNC_TEXT::id, &tagNPC_FUNC_TEXT::text>;
};

// A node of the function tree (table 129): its name, description, twenty children, the row's
// look and its function.
struct tagNPC_FUNC_TREE_CFG {
  int32_t id;
  GeRbinSkip<4> gap;
  GeRbinText text;           // may start with a colour prefix such as <RED>
  int32_t descId;            // table 128
  int32_t children[20];      // any non-zero child makes an inner node
  int32_t iconId;            // table 127
  int32_t autoFire;          // non-zero: fired when it is the only choice
  int32_t mode;              // 2: the description stays in the dialogue
  GeRbinText sound;          // played on a click; empty: interface sound 1
  int32_t functionId;        // the executor kind, sent as the function type
  int32_t params[4];
  int32_t eventGroupId;      // table 130; > 0: the server answers the function
  int32_t showConditions[5];   // table 124, 0 none
  int32_t flashConditions[5];  // table 125, 0 none
  using Fields = GeRbinFields<&tagNPC_FUNC_TREE_CFG::id, &tagNPC_FUNC_TREE_CFG::gap, &tagNPC_FUNC_TREE_CFG::text,
                              &tagNPC_FUNC_TREE_CFG::descId, &tagNPC_FUNC_TREE_CFG::children,
                              &tagNPC_FUNC_TREE_CFG::iconId, &tagNPC_FUNC_TREE_CFG::autoFire,
                              &tagNPC_FUNC_TREE_CFG::mode, &tagNPC_FUNC_TREE_CFG::sound,
                              &tagNPC_FUNC_TREE_CFG::functionId, &tagNPC_FUNC_TREE_CFG::params,
                              &tagNPC_FUNC_TREE_CFG::eventGroupId, &tagNPC_FUNC_TREE_CFG::showConditions,
                              &tagNPC_FUNC_TREE_CFG::flashConditions>;
};

// A show (124) or flash (125) condition: five values the script tests.
struct tagNPC_FUNC_CONDITION {
  int32_t id;
  int32_t values[5];
  using Fields = GeRbinFields<&tagNPC_FUNC_CONDITION::id, &tagNPC_FUNC_CONDITION::values>;
};

// An event group entry (table 130): a type and its text parameter.
struct tagNPC_FUNC_EVENT {
  int32_t type;
  GeRbinText param;
  GeRbinSkip<12> gap;
  using Fields = GeRbinFields<&tagNPC_FUNC_EVENT::type, &tagNPC_FUNC_EVENT::param, &tagNPC_FUNC_EVENT::gap>;
};

// An event group (table 130): five entries.
struct tagNPC_FUNC_EVENT_GROUP {
  int32_t id;
  tagNPC_FUNC_EVENT events[5];
  using Fields = GeRbinFields<&tagNPC_FUNC_EVENT_GROUP::id, &tagNPC_FUNC_EVENT_GROUP::events>;
};

class GeDataNPCFuncEntryTable : public GeIntKeyTable<tagNPC_FUNC_ENTRY, 126> {
public:
  ~GeDataNPCFuncEntryTable() override;
  // The entry's tree ids above 0, in record order; empty for an absent entry.
  std::vector<int32_t> GetTreeIds(int32_t entryId) const;
};

class GeDataNPCFuncIconTable : public GeIntKeyTable<tagNPC_FUNC_ICON, 127> {
public:
  ~GeDataNPCFuncIconTable() override;
  // The icon name of an id; empty when absent.
  std::string GetIconName(int32_t id) const;
};

class GeDataNPCFuncTextTable : public GeIntKeyTable<tagNPC_FUNC_TEXT, 128> {
public:
  ~GeDataNPCFuncTextTable() override;
  // The text of an id; empty when absent.
  std::string GetText(int32_t id) const;
};

class GeDataNPCFuncTreeTable : public GeIntKeyTable<tagNPC_FUNC_TREE_CFG, 129> {
public:
  ~GeDataNPCFuncTreeTable() override;
  // The text of a node; empty when absent.
  std::string GetText(int32_t nodeId) const;
  // Whether the node or a descendant down to depth levels below it has the function; children
  // without a record answer false, and the search ends at its depth whatever the children name.
  bool ContainsFunction(int32_t nodeId, int32_t functionId, int32_t depth) const;
};
