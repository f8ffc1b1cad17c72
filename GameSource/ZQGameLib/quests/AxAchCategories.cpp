// The achievement category tree, its build from tables 49 and 51, and the achievement level.
#include <algorithm>

#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"

namespace {

constexpr int32_t kSerialKind = 43;

// Compares by pointer, so linking the same category twice does not make its points and counts
// enter the parent's sums twice.
template <class Children>
void AddUniqueChild(Children& children, AxIAchCategory* child) {
  if (!child) return;
  for (const auto& c : children)
    if (c.Get() == child) return;
  children.emplace_back(child);
}

// Depth-first search with no record of visited nodes. It ends because AddCategoryType refuses
// links that would close a loop.
template <class Children>
bool ChildrenReach(const Children& children, const AxIAchCategory* other) {
  for (const auto& c : children)
    if (c && c->Reaches(other)) return true;
  return false;
}

}  // namespace

// ---- AxAchModelsCategory

void AxAchModelsCategory::AddId(int64_t id) {
  // Keeps insertion order, which the serial category relies on as the order of its steps.
  if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) m_ids.push_back(id);
}

void AxAchModelsCategory::CollectModels(std::vector<int64_t>& ids) { ids.insert(ids.end(), m_ids.begin(), m_ids.end()); }

void AxAchModelsCategory::Refresh() {
  // Both totals start from zero, so repeated refreshes do not accumulate.
  m_finished = 0;
  m_points = 0;
  for (int64_t id : m_ids) {
    AxAchModelRef ref(id);
    if (!ref.IsCompleted()) continue;
    ++m_finished;
    m_points += ref.GetRecordPoints();
  }
}

// ---- AxAchSerialCategory

void AxAchSerialCategory::CollectModels(std::vector<int64_t>& ids) {
  // A series lists at most two steps: the last of the leading completed ones and the first open
  // one. For steps 10, 11, 12 with 10 and 11 done it gives 11 and 12; with none done, 10; with all
  // done, 12.
  int64_t lastDone = 0, firstOpen = 0;
  bool anyDone = false, anyOpen = false;
  for (int64_t id : m_ids) {
    if (AxAchModelRef(id).IsCompleted()) {
      lastDone = id, anyDone = true;
    } else {
      firstOpen = id, anyOpen = true;
      break;
    }
  }
  if (anyDone) ids.push_back(lastDone);
  if (anyOpen) ids.push_back(firstOpen);
}

// Puts the history of the series on its latest completed step. With 10 (5 points) and 11 (10
// points) done and 12 open, step 11 gets 15 points and one row for step 10, and m_seriesCount is 3
// because the open step is visited too. The base refresh counts every completed step, while this
// walk stops at the first open one.
void AxAchSerialCategory::Refresh() {
  AxAchModelsCategory::Refresh();
  std::vector<AxAchRequireState> rows;
  AxAchModelRef latest;
  int32_t sum = 0, visited = 0;
  for (int64_t id : m_ids) {
    ++visited;
    AxAchModelRef ref(id);
    if (!ref.IsCompleted()) break;
    AxAchRequireState row;
    row.done = true;
    row.current = int32_t(id);
    row.kind = kSerialKind;
    row.text = ref.GetDesc();
    rows.push_back(std::move(row));
    sum += ref.GetRecordPoints();
    latest = ref;
  }
  m_seriesCount = visited;
  if (rows.empty()) return;
  rows.pop_back();  // the latest completed step's own row
  latest.SetPoints(sum);
  // With a single completed step no earlier rows remain, and its require states are left
  // untouched.
  if (!rows.empty()) latest.SetRequireStates(std::move(rows));
}

// ---- AxAchCategoryNode

void AxAchCategoryNode::AddChild(AxIAchCategory* child) { AddUniqueChild(m_children, child); }

void AxAchCategoryNode::CollectModels(std::vector<int64_t>& ids) {
  for (auto& c : m_children)
    if (c) c->CollectModels(ids);
}
// Nothing is cached in a node: each call adds up the subtree anew from the figures its children
// report.
int32_t AxAchCategoryNode::GetPoints() {
  int32_t n = 0;
  for (auto& c : m_children)
    if (c) n += c->GetPoints();
  return n;
}
int32_t AxAchCategoryNode::GetCount() {
  int32_t n = 0;
  for (auto& c : m_children)
    if (c) n += c->GetCount();
  return n;
}
int32_t AxAchCategoryNode::GetFinishedCount() {
  int32_t n = 0;
  for (auto& c : m_children)
    if (c) n += c->GetFinishedCount();
  return n;
}
void AxAchCategoryNode::Refresh() {
  for (auto& c : m_children)
    if (c) c->Refresh();
}
// A category reaches itself, so a link from a category to itself is also caught by the loop check.
bool AxAchCategoryNode::Reaches(const AxIAchCategory* other) const {
  return other == this || ChildrenReach(m_children, other);
}

// ---- AxAchCategoryLeaf

void AxAchCategoryLeaf::AddChild(AxIAchCategory* child) { AddUniqueChild(m_children, child); }

// Sorts the whole vector, including ids the caller had put in before, so a node collecting several
// leaves has the earlier leaves' ids reordered with the later ones.
void AxAchCategoryLeaf::CollectModels(std::vector<int64_t>& ids) {
  m_own.CollectModels(ids);
  for (auto& c : m_children)
    if (c) c->CollectModels(ids);
  // The refs are made once and stay at their original positions while only indexes are sorted. For
  // ids 7, 8, 9 an order of 2, 0, 1 gives 9, 7, 8.
  std::vector<AxAchModelRef> refs;
  refs.reserve(ids.size());
  for (int64_t id : ids) refs.emplace_back(id);
  std::vector<size_t> order(ids.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Equal elements keep their order: only a strict "comes before" moves one.
    return refs[a].Precedes(refs[b]) && !refs[b].Precedes(refs[a]);
  });
  std::vector<int64_t> sorted;
  sorted.reserve(ids.size());
  for (size_t i : order) sorted.push_back(ids[i]);
  ids = std::move(sorted);
}
int32_t AxAchCategoryLeaf::GetPoints() {
  int32_t n = m_own.GetPoints();
  for (auto& c : m_children)
    if (c) n += c->GetPoints();
  return n;
}
int32_t AxAchCategoryLeaf::GetCount() {
  int32_t n = m_own.GetCount();
  for (auto& c : m_children)
    if (c) n += c->GetCount();
  return n;
}
int32_t AxAchCategoryLeaf::GetFinishedCount() {
  int32_t n = m_own.GetFinishedCount();
  for (auto& c : m_children)
    if (c) n += c->GetFinishedCount();
  return n;
}
void AxAchCategoryLeaf::Refresh() {
  m_own.Refresh();
  for (auto& c : m_children)
    if (c) c->Refresh();
}
bool AxAchCategoryLeaf::Reaches(const AxIAchCategory* other) const {
  return other == this || ChildrenReach(m_children, other);
}

// ---- AxAchHideCategory

void AxAchHideCategory::CollectModels(std::vector<int64_t>& ids) {
  // A separate vector confines the filter and the leaf's sort to this category's own ids; what the
  // caller already collected stays in place.
  std::vector<int64_t> all;
  AxAchCategoryLeaf::CollectModels(all);
  for (int64_t id : all)
    if (AxAchModelRef(id).IsCompleted()) ids.push_back(id);
}

// ---- AxAchCategoryLastest

void AxAchCategoryLastest::Push(int64_t id) {
  // Shifts from the oldest slot on, so no id is overwritten before it is copied. Pushing 4 onto
  // {1, 2, 3} leaves {2, 3, 4}, which CollectModels lists as 4, 3, 2. An id of 0 marks an empty
  // slot.
  m_ids[0] = m_ids[1];
  m_ids[1] = m_ids[2];
  m_ids[2] = id;
}

void AxAchCategoryLastest::CollectModels(std::vector<int64_t>& ids) {
  for (int i = 2; i >= 0; --i)
    if (m_ids[i] != 0) ids.push_back(m_ids[i]);
}

// ---- AxAchCategoryProxy

AxAchCategoryProxy::AxAchCategoryProxy(int32_t id) : m_category(GetAchManager()->FindCategory(id)) {}

// The category is looked up once, in the constructor. If none was registered under the id by then,
// the proxy stays empty and reports zeros.
void AxAchCategoryProxy::CollectModels(std::vector<int64_t>& ids) {
  if (m_category) m_category->CollectModels(ids);
}
int32_t AxAchCategoryProxy::GetPoints() { return m_category ? m_category->GetPoints() : 0; }
int32_t AxAchCategoryProxy::GetCount() { return m_category ? m_category->GetCount() : 0; }
int32_t AxAchCategoryProxy::GetFinishedCount() { return m_category ? m_category->GetFinishedCount() : 0; }
void AxAchCategoryProxy::Refresh() {
  if (m_category) m_category->Refresh();
}

// ---- building

void AxAchManager::BuildModels() {
  // These two categories are registered before the table is checked, so they exist even without
  // it. This must run before BuildCategoryTypes: a category first made there is a plain node,
  // which the cast to a leaf below rejects.
  m_latest = new AxAchCategoryLastest;
  SetCategory(kLatestCategory, m_latest);
  SetCategory(kHiddenCategory, new AxAchHideCategory);
  const AxAchTable* table = FindStoredTable<AxAchTable>();
  if (!table) return;
  // A negative count would become a huge size_t, so it is raised to 0 first.
  const size_t maxSteps = size_t(std::max(table->GetCount(), 0));
  for (const tagres_achievement& row : *table) {
    // Series members get their models through the chain of their first step, not from their own
    // row here.
    if (HasModel(row.id) || row.seriesMember != 0) continue;
    NiPointer<AxAchModel> model = new AxAchModel(&row);
    AddModel(model);
    NiPointer<AxAchSerialCategory> series;
    // A row 10 leading to 11 and then 12 gives one series {10, 11, 12}. A missing row ends the
    // chain with the steps found so far, and AddId ignores ids that a loop brings round again.
    if (row.nextId >= 1) {
      series = new AxAchSerialCategory;
      series->AddId(row.id);
      // A chain that loops stops after as many steps as the table has rows.
      size_t steps = 0;
      for (int32_t next = row.nextId; next >= 1 && steps < maxSteps; ++steps) {
        const tagres_achievement* step = table->FindRow(next);
        if (!step) break;
        NiPointer<AxAchModel> member = new AxAchModel(step);
        AddModel(member);
        series->AddId(step->id);
        next = step->nextId;
      }
    }
    AxAchCategoryLeaf* leaf = nullptr;
    // The first row's category takes the whole series; the later steps' own category ids are not
    // read. If the category exists but is not a leaf, the models are kept and just have no place
    // in the tree.
    if (NiPointer<AxIAchCategory> found = FindCategory(row.categoryId)) {
      leaf = dynamic_cast<AxAchCategoryLeaf*>(found.Get());
    } else {
      leaf = new AxAchCategoryLeaf;
      SetCategory(row.categoryId, leaf);
    }
    if (!leaf) continue;
    if (series)
      leaf->AddChild(series);
    else
      leaf->AddId(row.id);
  }
}

void AxAchManager::BuildCategoryTypes() {
  const AxAchTypeTable* table = FindStoredTable<AxAchTypeTable>();
  if (!table) return;
  for (const tagres_achv_type& row : *table) AddCategoryType(row.id);
}

void AxAchManager::AddCategoryType(int32_t id) {
  const AxAchTypeTable* table = FindStoredTable<AxAchTypeTable>();
  const tagres_achv_type* row = id > 0 && table ? table->FindRow(id) : nullptr;
  if (!row) return;
  AxAchCategoryNode* parent = nullptr;
  // A parent may be named before its own row is read. It is created here as a node, and its own
  // row later finds that node and links it upward.
  if (NiPointer<AxIAchCategory> found = FindCategory(row->parentId)) {
    parent = dynamic_cast<AxAchCategoryNode*>(found.Get());
  } else {
    parent = new AxAchCategoryNode;
    SetCategory(row->parentId, parent);
  }
  // If row 3 names parent 5 and row 5 names parent 3, the first link puts 3 under 5; for the
  // second, 5 already reaches 3, so it is skipped.
  NiPointer<AxIAchCategory> self = FindCategory(id);
  if (!self) {
    self = new AxAchCategoryNode;
    SetCategory(id, self);
  }
  // A link that would make a category its own ancestor is left out.
  if (parent && !self->Reaches(parent)) parent->AddChild(self);
}

// ---- AxAchLevelInfo

AxAchLevelInfo::AxAchLevelInfo(int32_t points) : m_points(points) {
  // Needs rows in ascending threshold order, since the scan stops at the first one above the
  // points. With thresholds 10, 50 and 100, 60 points choose the row of 50 and 5 points the row of
  // 10. m_row points into the stored table, so the table must outlive this object.
  const AxAchLevelTable* table = FindStoredTable<AxAchLevelTable>();
  if (!table || table->GetCount() <= 0) return;
  const tagres_achv_level* last = nullptr;
  for (const tagres_achv_level& row : *table) {
    if (row.threshold > points) break;
    last = &row;
  }
  // Below the first threshold: the first row; at or above the last: the last row.
  m_row = last ? last : table->GetRecord(0);
}

int32_t AxAchLevelInfo::GetLevel() const { return m_row ? m_row->level : 0; }
const char* AxAchLevelInfo::GetBadgeName() const { return m_row ? m_row->badge.Get() : ""; }

// Searches by level number rather than by row position. At the highest level no next row exists,
// so the current row's own threshold is returned.
int32_t AxAchLevelInfo::GetNextThreshold() const {
  if (!m_row) return 0;
  if (const AxAchLevelTable* table = FindStoredTable<AxAchLevelTable>())
    for (const tagres_achv_level& row : *table)
      if (row.level == m_row->level + 1) return row.threshold;
  return m_row->threshold;
}

std::string AxAchLevelInfo::GetBadgeDesc() const {
  if (!m_row) return std::string();
  return FormatStringTableText("E_STRING_ACHV_BADGE_DESC", GetBadgeName(), GetLevel(), m_points, GetNextThreshold());
}
