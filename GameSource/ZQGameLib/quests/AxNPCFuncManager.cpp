/*
 * Builds an NPC's function menu from the entry and tree tables and answers later questions about
 * it. BuildNpcMenu stores the NPC and entry ids, empties the cache and fills the page through
 * GetFunc, which makes each function and its subtree on demand. GetEntryFunc and
 * IsCurrentNpcFuncValid check against the stored entry id, so they refer to the menu built last.
 * AppendNpcFuncRows runs the build on a page of its own and turns the lines into dialogue rows.
 */
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "ui/hypertext/GuiLVData.h"

namespace {
const tagNPC_FUNC_TREE_CFG* ManagedFuncRecord(int32_t id) {
  const GeDataNPCFuncTreeTable* table = FindStoredTable<GeDataNPCFuncTreeTable>();
  return table ? table->FindRow(id) : nullptr;
}
}  // namespace

AxNPCFuncManager::AxNPCFuncManager() : m_executors(new AxNPCFuncExeManager) {}
AxNPCFuncManager::~AxNPCFuncManager() = default;

void AxNPCFuncManager::RegisterExecutors() {
  TraceGameCall("AxNPCFuncManager::RegisterExecutors");
  m_executors->RegisterExecutors();
}

AxNPCFunc* AxNPCFuncManager::GetFunc(int32_t funcId) { return MakeFunc(funcId, 0); }

// The cache owns every function made here, so the returned pointer is valid until the next
// BuildNpcMenu clears it. An id without a record yields null and is not cached.
AxNPCFunc* AxNPCFuncManager::MakeFunc(int32_t funcId, int32_t depth) {
  const auto cached = m_funcs.find(funcId);
  if (cached != m_funcs.end()) {
    // A cached function is given the current NPC again; an id of 0 leaves the function's NPC as it
    // was.
    if (m_npcId != 0) cached->second->SetNpc(m_npcId);
    return cached->second.get();
  }
  // A chain of distinct ids in the data ends here instead of exhausting the stack.
  if (depth >= kMaxTreeDepth) return nullptr;
  const tagNPC_FUNC_TREE_CFG* record = ManagedFuncRecord(funcId);
  if (!record) return nullptr;
  AxNPCFunc* made = nullptr;
  AxNPCFuncNode* node = nullptr;
  // One nonzero child makes the function a node; a record whose children are all 0 becomes a leaf
  // below.
  for (int32_t child : record->children) {
    if (child == 0) continue;
    if (!node) {
      node = new AxNPCFuncNode(funcId, GetConditionChecker());
      // The node enters the cache before its children are made, which ends cycles: with 5 -> 7 ->
      // 5, the inner request for 5 finds this node instead of recursing.
      m_funcs[funcId].reset(node);
      made = node;
    }
    node->AddChild(MakeFunc(child, depth + 1));
  }
  if (!made) {
    made = new AxNPCFuncLeaf(funcId, GetConditionChecker(), m_executors.get());
    m_funcs[funcId].reset(made);
  }
  if (m_npcId != 0) made->SetNpc(m_npcId);
  return made;
}

int32_t AxNPCFuncManager::BuildNpcMenu(int32_t entryId, uint64_t npcId, GuiLVDataPage& page) {
  m_npcId = npcId;
  m_entryId = entryId;
  const auto* entries = FindStoredTable<GeDataNPCFuncEntryTable>();
  if (!entries) return 0;
  // The current function belongs to the cache, so the pointer is dropped before the cache is
  // emptied.
  m_current = nullptr;
  m_funcs.clear();
  int32_t count = 0;
  AxNPCFuncStyles styles;
  const std::vector<int32_t> ids = entries->GetTreeIds(entryId);
  page.m_LineArray.reserve(page.m_LineArray.size() + ids.size());
  for (int32_t id : ids) {
    AxNPCFunc* func = GetFunc(id);
    if (!func || !func->IsVisible()) continue;
    func->BuildMenuItem(page, &styles);
    // Overwritten on each pass, so TryAutoFire looks at the last visible function of the menu.
    m_current = func;
    ++count;
  }
  return count;
}

// True means nothing was fired; false means the current function has just fired.
bool AxNPCFuncManager::TryAutoFire() {
  if (!m_current || !m_current->HasAutoFire()) return true;
  m_current->Fire();
  return false;
}

// GetFunc would make a function for any id with a record, so the id must first be listed directly
// under the current entry. Nested children are refused, as are functions not visible now.
AxNPCFunc* AxNPCFuncManager::GetEntryFunc(int32_t funcId) {
  const auto* entries = FindStoredTable<GeDataNPCFuncEntryTable>();
  if (!entries) return nullptr;
  bool listed = false;
  for (int32_t id : entries->GetTreeIds(m_entryId)) listed = listed || id == funcId;
  if (!listed) return nullptr;
  AxNPCFunc* func = GetFunc(funcId);
  return func && func->IsVisible() ? func : nullptr;
}

bool AxNPCFuncManager::HasKind(int32_t funcId, int32_t kind, int32_t depth, std::map<int32_t, int32_t>& searched) const {
  // A function already searched from a level as high finds nothing new (cycles, shared subtrees).
  const auto seen = searched.find(funcId);
  // An id seen at depth 3 is searched again from depth 1, where more levels remain below it, but
  // not from depth 3 or 4.
  if (seen != searched.end() && seen->second <= depth) return false;
  searched[funcId] = depth;
  const tagNPC_FUNC_TREE_CFG* record = ManagedFuncRecord(funcId);
  if (!record) return false;
  if (record->functionId == kind) return true;
  // A function at the depth limit is still compared with the kind above; its children are not.
  if (depth >= kValidSearchDepth) return false;
  for (int32_t child : record->children)
    if (child != 0 && HasKind(child, kind, depth + 1, searched)) return true;
  return false;
}

bool AxNPCFuncManager::IsCurrentNpcFuncValid(int32_t kind) {
  const auto* entries = FindStoredTable<GeDataNPCFuncEntryTable>();
  if (!entries || !FindStoredTable<GeDataNPCFuncTreeTable>()) return false;
  // One map serves all roots of the entry, so a subtree shared by two roots is not walked twice
  // from the same depth.
  std::map<int32_t, int32_t> searched;
  for (int32_t id : entries->GetTreeIds(m_entryId))
    if (HasKind(id, kind, 0, searched)) return true;
  return false;
}

void AxNPCFuncManager::OnNpcFuncRsp(int32_t funcId) {
  // Any id may come: only a leaf of the tree answers.
  if (auto* leaf = dynamic_cast<AxNPCFuncLeaf*>(GetFunc(funcId))) leaf->OnNpcFuncRsp();
}

bool AxNPCFuncManager::CheckFuncConditions(int32_t funcId) {
  const tagNPC_FUNC_TREE_CFG* record = ManagedFuncRecord(funcId);
  if (!record) return false;
  // All positive ids must pass; ids of 0 or below are skipped, so a record without conditions
  // passes.
  for (int32_t id : record->showConditions)
    if (id > 0 && !GetConditionChecker()->Check(0, id)) return false;
  return true;
}

int32_t AppendNpcFuncRows(AxNPCFuncManager& functions, int32_t entryId, uint64_t npcId, std::vector<NpcDialogRow>& rows) {
  GuiLVDataPage page;
  const int32_t count = functions.BuildNpcMenu(entryId, npcId, page);
  for (const GuiLVDataLine& line : page.m_LineArray) {
    const auto& cells = line.Cells();
    // Cells 0, 1 and 3 are read below. A shorter line gives no row, yet the returned count still
    // includes its function.
    if (cells.size() < 4) continue;
    auto prop = [&](size_t cell, const char* name) {
      const auto it = cells[cell].m_PropMap.find(name);
      return it == cells[cell].m_PropMap.end() ? std::string() : it->second;
    };
    NpcDialogRow row;
    row.kind = int32_t(line.WParam);
    row.funcId = int32_t(line.LParam);
    row.name = cells[1].m_Text;
    row.image = prop(0, "Image");
    row.style = prop(1, "Style");
    row.flash = prop(3, "LoopPlay") == "true";
    rows.push_back(std::move(row));
  }
  return count;
}
