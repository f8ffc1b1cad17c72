/*
 * Tidies a range of bag or warehouse slots by asking the server to do it; no item is moved
 * locally. Arrange collects the range, stops at a locked item, then sends either a plan that
 * merges partial stacks or, when nothing is left to merge, the sorted order of item ids. The order
 * comes from a decision tree loaded from file, whose nodes put questions about two items to a Lua
 * function. The bag and warehouse managers supply the container through Prepare, which must
 * precede Arrange, and the request records.
 */
#include "GameSource/ZQGameLib/panels/AxSortItemManager.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// The records are sent as raw memory, so their size has to stay that of the message; a changed
// layout stops the build here.
static_assert(sizeof(BAG_REQ_PKG) == 817, "bag request record");
static_assert(sizeof(CONT_REQ_PKG) == 1038, "warehouse request record");

namespace {

AxSortCompareTree::Asker g_asker = nullptr;

void Send(int id, const void* record, size_t size) {
  if (NetSystem* net = GetNetSystem()) net->SendMessage(id, record, static_cast<int>(size));
}

}  // namespace

// ---- the comparison tree

void AxSortCompareTree::SetAsker(Asker asker) { g_asker = asker; }

int32_t AxSortCompareTree::AskScript(int32_t key, uint32_t a, uint32_t b) {
  double answer = 0.0;
  GeLuaCall("CompareItem").Invoke(GeLuaReadNumber, &answer, key, a, b);
  // Converting a double outside the int32 range is undefined in C++, so such an answer, infinity
  // or NaN becomes 0, which follows child 0 in IsBefore.
  if (!std::isfinite(answer) || answer < -2147483648.0 || answer > 2147483647.0) return 0;
  return static_cast<int32_t>(answer);
}

void AxSortCompareTree::Clear() { m_nodes.clear(); }

bool AxSortCompareTree::Load(const char* path) {
  Clear();
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path ? path : ""));
  if (!file) return false;
  std::vector<uint8_t> bytes(file->GetSize());
  // A short read fails the load and leaves the tree empty, since Clear has already run.
  if (!bytes.empty() && file->Read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) return false;
  return LoadBytes(bytes.data(), bytes.size());
}

bool AxSortCompareTree::LoadBytes(const uint8_t* bytes, size_t size) {
  Clear();
  if (!bytes || size < 4) return false;
  const int32_t declared = GetLeI32(bytes, 0);
  if (declared < 1) return false;
  // The data is a 4-byte count followed by 16-byte records, and the smaller of declared and
  // present records is used. A count of 5 in 52 bytes gives (52 - 4) / 16 = 3 records. The size
  // check above keeps the subtraction from wrapping.
  const size_t count = std::min<size_t>(size_t(declared), (size - 4) / 16);
  if (count == 0) return false;
  struct Record {
    int32_t id, key, child[2];
  };
  std::vector<Record> records(count);
  std::unordered_map<int32_t, size_t> byId;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 4 + 16 * i;
    Record& r = records[i];
    r = {GetLeI32(bytes, at), GetLeI32(bytes, at + 4), {GetLeI32(bytes, at + 8), GetLeI32(bytes, at + 12)}};
    // Ids must be unique because children are named by id. One negative id or key, or one
    // duplicate, rejects the whole tree.
    if (r.id < 0 || r.key < 0 || !byId.emplace(r.id, i).second) return false;
  }
  // Sized once before linking: nodes point at each other inside this vector, so growing it later
  // would leave those pointers dangling.
  m_nodes.resize(count);
  for (size_t i = 0; i < count; ++i) m_nodes[i].key = records[i].key;
  // Depth first from the root: a node's answer-0 subtree, then its answer-1 child. A missing
  // answer-0 child ends the node; a record already linked counts as missing, so the walk ends.
  std::vector<uint8_t> linked(count, 0);
  // The first record is the root whatever its id, and marking it linked keeps any child from
  // leading back to it.
  linked[0] = 1;
  auto find = [&](int32_t id) -> int64_t {
    const auto it = byId.find(id);
    return it == byId.end() || linked[it->second] ? -1 : int64_t(it->second);
  };
  struct Frame {
    size_t node;
    bool zeroDone;
  };
  std::vector<Frame> stack{{0, false}};
  while (!stack.empty()) {
    // Copied out of the frame because the push_back calls below may move the stack's storage.
    const size_t node = stack.back().node;
    const Record& r = records[node];
    if (!stack.back().zeroDone) {
      stack.back().zeroDone = true;
      // Child id 0 means no child. Here the node goes straight on to its answer-1 child, unlike
      // with an id that cannot be found.
      if (r.child[0] != 0) {
        const int64_t c = find(r.child[0]);
        if (c < 0) {
          stack.pop_back();
          continue;
        }
        linked[size_t(c)] = 1;
        m_nodes[node].child[0] = &m_nodes[size_t(c)];
        stack.push_back({size_t(c), false});
        continue;
      }
    }
    // Popped before the answer-1 child is pushed, as nothing remains to be done for this node
    // after it.
    stack.pop_back();
    if (r.child[1] == 0) continue;
    const int64_t c = find(r.child[1]);
    if (c < 0) continue;
    linked[size_t(c)] = 1;
    m_nodes[node].child[1] = &m_nodes[size_t(c)];
    stack.push_back({size_t(c), false});
  }
  return true;
}

size_t AxSortCompareTree::CountLinked() const {
  size_t n = 0;
  std::vector<const Node*> todo;
  if (const Node* root = GetRoot()) todo.push_back(root);
  while (!todo.empty()) {
    const Node* node = todo.back();
    todo.pop_back();
    // No visited marks are needed, since LoadBytes links each record at most once. The result can
    // be below the record count when some records were never reached.
    ++n;
    for (const Node* c : node->child)
      if (c) todo.push_back(c);
  }
  return n;
}

bool AxSortCompareTree::IsBefore(const Node* node, const ZQItem* a, const ZQItem* b) const {
  if (!a || !b) return false;
  const Asker ask = g_asker ? g_asker : &AskScript;
  while (node) {
    const int32_t answer = ask(node->key, a->GetHandle(), b->GetHandle());
    // Answer 2 settles that a comes before b, 0 and 1 lead to that child with its next question,
    // and anything else means not before. Running off the tree also means not before, which Sort
    // treats as a tie.
    if (answer == 2) return true;
    if (answer != 0 && answer != 1) return false;
    node = node->child[answer];
  }
  return false;
}

void AxSortCompareTree::Sort(std::vector<ZQItem*>& items) const {
  // A bottom-up merge sort: every step reads and writes inside the two halves whatever the tree
  // answers, so answers that are no strict order only give some order.
  const size_t n = items.size();
  std::vector<ZQItem*> buffer(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping covers lengths that are no power of two. With 5 items and width 2, the run at 4
      // has mid and hi both 5, so its right half is empty and the item is just copied. The right
      // item is taken only when it is strictly before the left one, so ties keep their slot order.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buffer[k++] = IsBefore(items[j], items[i]) ? items[j++] : items[i++];
      while (i < mid) buffer[k++] = items[i++];
      while (j < hi) buffer[k++] = items[j++];
    }
    // Each pass fills the whole buffer, so after the swap items holds the newest result however
    // many passes were needed.
    items.swap(buffer);
  }
}

// ---- the common steps

AxSortItemManager::AxSortItemManager() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  for (int32_t kind = 0; kind < 4; ++kind)
    m_trees[kind].Load((std::string(folder ? folder : "") + kTreeFiles[kind]).c_str());
}

bool AxSortItemManager::Arrange(int32_t firstSlot, int32_t lastSlot, int32_t sortKind) {
  m_firstSlot = firstSlot;
  m_lastSlot = lastSlot;
  m_sortKind = sortKind;
  return ArrangeRange();
}

std::vector<ZQItem*> AxSortItemManager::CollectRange() const {
  std::vector<ZQItem*> items;
  if (!m_container) return items;
  // Both ends are included. Empty slots are skipped, so the list is in slot order without gaps.
  for (int32_t slot = m_firstSlot; slot <= m_lastSlot; ++slot)
    if (ZQItem* item = m_container->GetItemAt(slot)) items.push_back(item);
  return items;
}

bool AxSortItemManager::IsLocked(ZQItem& item) const {
  if (item.GetFlags() & ZQItem::kFlagLocked) return true;
  const GeInfoDataBase::IndexEntry* entry = m_container ? m_container->FindEntryByItemId(item.GetId()) : nullptr;
  // An item counts as locked through its own flag or through a nonzero mark on its container
  // entry.
  return entry && entry->mark != 0;
}

std::vector<AxSortItemManager::MergePair> AxSortItemManager::PlanMerge(const std::vector<ZQItem*>& items) {
  // Bound and unbound stacks of the same goods are kept apart and never merged together. The map
  // also puts the pairs in order of goods id.
  std::map<int32_t, std::vector<ZQItem*>[2]> groups;  // goods id -> unbound, bound
  for (ZQItem* item : items)
    if (item && item->IsKindOf(AxLocalGoods::ms_RTTI) && item->GetMaxAddNum() > 1)
      groups[item->GetTableId()][item->IsBound() ? 1 : 0].push_back(item);
  std::vector<MergePair> pairs;
  for (auto& [goodsId, lists] : groups) {
    for (const std::vector<ZQItem*>& list : lists) {
      if (list.size() < 2) continue;
      const int64_t most = list.front()->GetMaxAddNum();
      int64_t total = 0;
      // Summed in 64 bits so that many large stacks cannot overflow; a negative count adds
      // nothing.
      for (const ZQItem* item : list) total += std::max(item->GetCount(), 0);
      std::vector<MergePair> planned;
      bool fits = true;
      for (const ZQItem* item : list) {
        // Refills the stacks from the front. Counts 30, 50 and 40 with a limit of 99 total 120 and
        // become 99, 21 and 0, where 0 stands for an emptied slot. Stacks of 99 and 21 come out
        // unchanged and plan nothing, which lets ArrangeRange go on to sorting.
        const int64_t count = total > most ? most : total;
        total -= count;
        // A final count beyond a byte cannot be sent: these goods stay as they are.
        if (count > 255) fits = false;
        if (count != item->GetCount()) planned.push_back({uint8_t(item->GetSlot()), uint8_t(count)});
      }
      // One oversized stack drops the whole group, because sending part of it would change the
      // total. With a limit of 999, a total of 300 is dropped while 200 is kept.
      if (fits) pairs.insert(pairs.end(), planned.begin(), planned.end());
    }
  }
  return pairs;
}

bool AxSortItemManager::ArrangeRange() {
  const std::vector<ZQItem*> items = CollectRange();
  for (ZQItem* item : items) {
    if (IsLocked(*item)) {
      // Checked before anything is sent, so one locked item leaves the entire range untouched.
      GetGameInterface().ShowScreenNotice(kLockedNotice, 3);
      return false;
    }
  }
  const std::vector<MergePair> pairs = PlanMerge(items);
  if (!pairs.empty()) {
    // A merge changes counts and can empty slots, so no order is computed from the present
    // contents in the same call.
    SendMerge(pairs);
    return true;
  }
  return SendSortedOrder();
}

bool AxSortItemManager::SendSortedOrder() {
  if (m_sortKind < 0 || m_sortKind > 3) return false;
  // Collected afresh, so the order reflects what the slots hold now.
  std::vector<ZQItem*> items = CollectRange();
  if (items.empty()) return false;
  if (items.size() == 1) {
    // A lone item needs no comparison. It is worth a request only when it is not already in the
    // first slot.
    if (items.front()->GetSlot() == m_firstSlot) return false;
  } else {
    m_trees[m_sortKind].Sort(items);
  }
  SendOrder(items);
  return true;
}

// ---- the bag

bool AxSortBagManager::Prepare() {
  // Looked up anew on each call. If it is null, CollectRange finds nothing and Arrange returns
  // false.
  m_container = dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  return m_container != nullptr;
}

void AxSortBagManager::SendMerge(const std::vector<MergePair>& pairs) {
  if (!dynamic_cast<GeBagInfoData*>(m_container) || pairs.empty()) return;
  int32_t kind = 0;
  uint16_t index = 0;
  if (!GeBagInfoData::FromSlot(m_firstSlot, kind, index)) return;
  // Zeroed because the full fixed-size record is sent: entries past result_num go out as zeros,
  // not as stack contents.
  BAG_REQ_PKG pkg{};
  pkg.req_type = E_BAG_ACTION_MERGE;
  BAG_REQ_MERGE& merge = pkg.req_data.merge;
  merge.bag_type = uint32_t(kind);
  // The record has a fixed array, so pairs beyond its capacity are left out of this request.
  const size_t n = std::min<size_t>(pairs.size(), BAG_MERGE_RESULT_MAX);
  for (size_t i = 0; i < n; ++i) {
    int32_t pairKind = 0;
    uint16_t position = 0;
    // The request names positions within a bag, not container slots. A slot belonging to no bag
    // abandons the whole request.
    if (!GeBagInfoData::FromSlot(pairs[i].slot, pairKind, position)) return;
    merge.result_arr[i].bag_slot = uint8_t(position);
    merge.result_arr[i].item_num = pairs[i].count;
  }
  merge.result_num = uint32_t(n);
  Send(kRequestMessage, &pkg, sizeof pkg);
}

void AxSortBagManager::SendOrder(const std::vector<ZQItem*>& items) {
  if (!dynamic_cast<GeBagInfoData*>(m_container) || items.empty()) return;
  int32_t firstKind = 0, lastKind = 0;
  uint16_t first = 0, last = 0;
  if (!GeBagInfoData::FromSlot(m_firstSlot, firstKind, first) || !GeBagInfoData::FromSlot(m_lastSlot, lastKind, last) ||
      firstKind != lastKind)
    return;
  BAG_REQ_PKG pkg{};
  pkg.req_type = E_BAG_ACTION_SORT;
  BAG_REQ_SORT& sort = pkg.req_data.sort;
  sort.bag_type = uint32_t(firstKind);
  sort.begin_slot = first;
  sort.end_slot = last;
  const size_t n = std::min(items.size(), kMaxOrder);
  // The sequence of ids is the wanted order. Requests carry item ids, whereas the comparison
  // script is given handles.
  for (size_t i = 0; i < n; ++i) sort.item_guids[i] = items[i]->GetId();
  sort.item_count = uint32_t(n);
  Send(kRequestMessage, &pkg, sizeof pkg);
}

// ---- the warehouse

bool AxSortStoreManager::Prepare() {
  m_container = GetStorePanelStoreData();
  return m_container != nullptr;
}

bool AxSortStoreManager::Usable() const {
  // Only sort kinds 2 and 3 have a warehouse type. The senders check this first, so their choice
  // between the role's warehouse for 2 and the account's otherwise is complete.
  return dynamic_cast<AxStoreInfoData*>(m_container) && (m_sortKind == 2 || m_sortKind == 3);
}

void AxSortStoreManager::SendMerge(const std::vector<MergePair>& pairs) {
  if (!Usable() || pairs.empty()) return;
  CONT_REQ_PKG pkg{};
  pkg.req_type = E_CONT_ACT_MERGE;
  CONT_PKG_MERGE& merge = pkg.req_data.merge;
  merge.cont_type = m_sortKind == 2 ? E_CONT_ROLE_WH : E_CONT_ACC_WH;
  const size_t n = std::min(pairs.size(), kMax);
  for (size_t i = 0; i < n; ++i) {
    // Warehouse slots pass through ToSent here as well as in SendOrder, so both requests use the
    // same numbering.
    merge.result_arr[i].cont_slot = uint8_t(ToSent(pairs[i].slot));
    merge.result_arr[i].item_num = pairs[i].count;
  }
  merge.result_num = uint32_t(n);
  Send(kRequestMessage, &pkg, sizeof pkg);
}

void AxSortStoreManager::SendOrder(const std::vector<ZQItem*>& items) {
  if (!Usable() || items.empty()) return;
  CONT_REQ_PKG pkg{};
  pkg.req_type = E_CONT_ACT_SORT;
  CONT_PKG_SORT& sort = pkg.req_data.sort;
  sort.cont_type = m_sortKind == 2 ? E_CONT_ROLE_WH : E_CONT_ACC_WH;
  sort.begin_slot = uint32_t(ToSent(m_firstSlot));
  sort.end_slot = uint32_t(ToSent(m_lastSlot));
  // Keeps the copy inside the record's id array; the count sent is the shortened one.
  const size_t n = std::min(items.size(), kMax);
  for (size_t i = 0; i < n; ++i) sort.item_guids[i] = items[i]->GetId();
  sort.item_count = uint32_t(n);
  Send(kRequestMessage, &pkg, sizeof pkg);
}
