// "Arrange" of a container range: partial stacks of the same goods are merged first (one request),
// then, once the server confirmed the merge or when there was nothing to merge, the range's items
// are ordered by a decision tree read from the Config folder and the order is sent. The tree's
// nodes ask the script's "CompareItem"(key, handle a, handle b): 2 puts a first, 0 and 1 name the
// next node, anything else keeps b first. The bag (2040) and the warehouse (2043) supply the
// container and the two request records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GeInfoDataBase;
class ZQItem;

class AxSortCompareTree {
public:
  struct Node {
    int32_t key = 0;
    Node* child[2] = {nullptr, nullptr};  // followed on the answers 0 and 1
  };
  // What "CompareItem" answers; replaceable for tests and benchmarks (null: the script's).
  using Asker = int32_t (*)(int32_t key, uint32_t a, uint32_t b);
  static void SetAsker(Asker asker);
  // The script's answer: a Lua error, a missing function or a non-number counts as 0.
  static int32_t AskScript(int32_t key, uint32_t a, uint32_t b);

  AxSortCompareTree() = default;
  AxSortCompareTree(const AxSortCompareTree&) = delete;
  AxSortCompareTree& operator=(const AxSortCompareTree&) = delete;

  // Reads the file (an empty tree when it cannot be read or is malformed); true when a tree was read.
  bool Load(const char* path);
  // The file's bytes: an int32 count N, then N records of id, key, answer-0 child, answer-1 child
  // (child 0: none). N is cut to the records the bytes hold; a negative id or key or a repeated id
  // empties the tree. Children are linked from the root, each record at most once.
  bool LoadBytes(const uint8_t* bytes, size_t size);
  void Clear();
  const Node* GetRoot() const { return m_nodes.empty() ? nullptr : &m_nodes.front(); }
  // Nodes reachable from the root.
  size_t CountLinked() const;

  // Whether a goes before b, walking from the node (a null node or item: false).
  bool IsBefore(const Node* node, const ZQItem* a, const ZQItem* b) const;
  bool IsBefore(const ZQItem* a, const ZQItem* b) const { return IsBefore(GetRoot(), a, b); }
  // Orders the items by IsBefore; any answers keep the sort inside the list.
  void Sort(std::vector<ZQItem*>& items) const;

private:
  std::vector<Node> m_nodes;  // the root first
};

class AxSortItemManager {
public:
  // A stack's final count: the low byte of its slot number, the count.
  struct MergePair {
    uint8_t slot = 0;
    uint8_t count = 0;
    bool operator==(const MergePair& o) const { return slot == o.slot && count == o.count; }
  };
  static constexpr const char* kLockedNotice = "背包中有锁定物品，请先解锁再整理";
  static constexpr const char* kTreeFiles[4] = {"NormalBagSort.bin", "StuffBagSort.bin", "StoreSort.bin",
                                                "StoreSort.bin"};

  // Loads the four trees from the Config folder.
  AxSortItemManager();
  AxSortItemManager(const AxSortItemManager&) = delete;
  AxSortItemManager& operator=(const AxSortItemManager&) = delete;

  virtual bool Prepare() = 0;
  virtual void SendMerge(const std::vector<MergePair>& pairs) = 0;
  virtual void SendOrder(const std::vector<ZQItem*>& items) = 0;

  // Stores the range and kind and runs ArrangeRange; true when a request was sent.
  bool Arrange(int32_t firstSlot, int32_t lastSlot, int32_t sortKind);
  // The merge step, falling through to SendSortedOrder when nothing merges.
  bool ArrangeRange();
  // The order step with the stored range and kind.
  bool SendSortedOrder();

  // The merge pairs of a range's items (slot order); empty when nothing merges.
  static std::vector<MergePair> PlanMerge(const std::vector<ZQItem*>& items);

  GeInfoDataBase* GetContainer() const { return m_container; }
  // For tests: a container other than the one Prepare finds.
  void SetContainer(GeInfoDataBase* container) { m_container = container; }
  AxSortCompareTree& GetTree(int32_t kind) { return m_trees[kind & 3]; }
  int32_t GetFirstSlot() const { return m_firstSlot; }
  int32_t GetLastSlot() const { return m_lastSlot; }
  int32_t GetSortKind() const { return m_sortKind; }

protected:
  ~AxSortItemManager() = default;
  // The items of the stored range in slot order.
  std::vector<ZQItem*> CollectRange() const;
  bool IsLocked(ZQItem& item) const;

  int32_t m_firstSlot = 0;
  int32_t m_lastSlot = -1;
  int32_t m_sortKind = 0;
  GeInfoDataBase* m_container = nullptr;
  AxSortCompareTree m_trees[4];
};

// The bag's sorter: the main player's bag, requests 2040.
class AxSortBagManager final : public AxSortItemManager {
public:
  static constexpr int kRequestMessage = 2040;  // SCENE_MSGID_BAG_REQ
  static constexpr size_t kMaxOrder = 100;
  bool Prepare() override;
  void SendMerge(const std::vector<MergePair>& pairs) override;
  void SendOrder(const std::vector<ZQItem*>& items) override;
};

// The warehouse's sorter: the store panel's warehouse, requests 2043; the account warehouse's
// slots (from 112) go less 112.
class AxSortStoreManager final : public AxSortItemManager {
public:
  static constexpr int kRequestMessage = 2043;  // SCENE_MSGID_CONT_REQ
  static constexpr size_t kMax = 128;
  static constexpr int32_t kAccountFirstSlot = 112;
  bool Prepare() override;
  void SendMerge(const std::vector<MergePair>& pairs) override;
  void SendOrder(const std::vector<ZQItem*>& items) override;

private:
  bool Usable() const;
  int32_t ToSent(int32_t slot) const { return m_sortKind == 3 ? slot - kAccountFirstSlot : slot; }
};
