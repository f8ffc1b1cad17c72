// Writer of the arrange order's decision trees ("NormalBagSort.bin", "StuffBagSort.bin",
// "StoreSort.bin" in the Config folder): an int32 node count, then per node its id, the key
// handed to "CompareItem" and the ids of the nodes followed on the answers 0 and 1 (0: none),
// all little-endian int32, the root first. Values go as given, so malformed files (negative or
// repeated ids, missing children, cycles, a count beyond the records) are made on request.
#pragma once
#include <cstdint>
#include <vector>

namespace rbin {

class SortTreeWriter {
public:
  struct Node {
    int32_t id, key, child0, child1;
  };
  SortTreeWriter& Add(int32_t id, int32_t key, int32_t child0 = 0, int32_t child1 = 0) {
    m_nodes.push_back({id, key, child0, child1});
    return *this;
  }
  // The count written instead of the number of nodes.
  SortTreeWriter& DeclareCount(int32_t count) {
    m_count = count;
    m_declared = true;
    return *this;
  }
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out;
    Put(out, m_declared ? m_count : int32_t(m_nodes.size()));
    for (const Node& n : m_nodes)
      for (int32_t v : {n.id, n.key, n.child0, n.child1}) Put(out, v);
    return out;
  }

  // The sample trees: a chain of the criteria keys 1, 2 and 3 ("CompareItem" answers 0 when a
  // criterion does not decide, so the next one is asked).
  static SortTreeWriter SampleTree() {
    SortTreeWriter w;
    w.Add(1, 1, 2).Add(2, 2, 3).Add(3, 3);
    return w;
  }

private:
  static void Put(std::vector<uint8_t>& out, int32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  }
  std::vector<Node> m_nodes;
  int32_t m_count = 0;
  bool m_declared = false;
};

}  // namespace rbin
