// NiSkinPartition::MakePartitions: influence lists per vertex, bone limits per triangle and
// per vertex, bone sets, their merging, and the partitions built from them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinPartition.h"

namespace {

// In the vertex lists `bone` is a skin-data index; the rows in Fill reuse the type with a palette
// position in that field.
struct Influence {
  uint32_t bone;
  float weight;
};
using InfluenceList = std::vector<Influence>;
using BoneSet = std::vector<uint32_t>;  // ascending, distinct

// Bone indices stored in bytes address at most this many palette entries.
constexpr uint32_t kMaxIndexedPalette = 256;
// Also marks, in m_local, a mesh vertex that has no partition vertex yet.
constexpr int32_t kNoSet = -1;

// Scales the weights to sum 1; a sum of 0 (or one that is not finite) gives equal shares.
void Renormalise(InfluenceList& list) {
  if (list.empty()) return;
  float sum = 0.0f;
  for (const Influence& i : list) sum += i.weight;
  // Two weights of 0 become 0.5 each. Dividing by such a sum would spread infinities or NaNs into
  // the weight comparisons of later steps.
  if (sum == 0.0f || !std::isfinite(sum)) {
    const float share = 1.0f / float(list.size());
    for (Influence& i : list) i.weight = share;
    return;
  }
  const float inverse = 1.0f / sum;
  for (Influence& i : list) i.weight *= inverse;
}

// Compares place by place and ignores the weights. That suits lists still in the bone order of
// GatherInfluences, before LimitVertexBones sorts some of them by weight.
bool SameBones(const InfluenceList& a, const InfluenceList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].bone != b[i].bone) return false;
  }
  return true;
}

// Bone -> largest weight among a triangle's corners: 37 buckets keyed by bone modulo 37, new
// keys at the head of their bucket, so that ties between weakest bones resolve the same way
// every time.
class TriangleBoneMap {
public:
  void Build(const InfluenceList* corners[3]) {
    m_entries.clear();
    // -1 ends a chain. The heads hold nothing usable before the first Build, and resetting them
    // lets one map serve triangle after triangle.
    std::fill(std::begin(m_heads), std::end(m_heads), -1);
    for (int c = 0; c < 3; ++c) {
      for (const Influence& influence : *corners[c]) Insert(influence.bone, influence.weight);
    }
  }
  size_t Size() const { return m_entries.size(); }
  // The bone whose largest weight is smallest: buckets in order, each from its head, the
  // first minimum winning.
  uint32_t Weakest() const {
    int32_t found = -1;
    float smallest = NI_INFINITY;
    for (int32_t head : m_heads) {
      for (int32_t e = head; e >= 0; e = m_entries[e].next) {
        if (m_entries[e].weight < smallest) {
          smallest = m_entries[e].weight;
          found = e;
        }
      }
    }
    // No weight was below infinity, as with NaN weights. Some entry is still returned, so that the
    // caller has a bone to remove. The map must not be empty.
    if (found < 0) found = FirstEntry();
    return m_entries[found].bone;
  }

private:
  struct Entry {
    uint32_t bone;
    float weight;
    int32_t next;
  };
  void Insert(uint32_t bone, float weight) {
    int32_t& head = m_heads[bone % kBuckets];
    for (int32_t e = head; e >= 0; e = m_entries[e].next) {
      if (m_entries[e].bone == bone) {
        if (weight > m_entries[e].weight) m_entries[e].weight = weight;
        return;
      }
    }
    // The new entry takes the old head as its successor before the head is moved. Bones 5 and 42
    // share bucket 5; inserted in that order, the chain runs 42, then 5.
    m_entries.push_back({bone, weight, head});
    head = int32_t(m_entries.size() - 1);
  }
  int32_t FirstEntry() const {
    for (int32_t head : m_heads) {
      if (head >= 0) return head;
    }
    return 0;
  }

  static constexpr uint32_t kBuckets = 37;
  int32_t m_heads[kBuckets];
  std::vector<Entry> m_entries;
};

// An empty inner set is contained in every set, so a triangle whose corners carry no influences
// fits anywhere.
bool Contains(const BoneSet& outer, const BoneSet& inner) {
  if (inner.size() > outer.size()) return false;
  for (uint32_t bone : inner) {
    if (!std::binary_search(outer.begin(), outer.end(), bone)) return false;
  }
  return true;
}

// Both sets are ascending, so one parallel walk is enough: {1,3,5} and {3,5,8} give 2.
size_t IntersectionSize(const BoneSet& a, const BoneSet& b) {
  size_t n = 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++n;
      ++i;
      ++j;
    }
  }
  return n;
}

BoneSet Union(const BoneSet& a, const BoneSet& b) {
  BoneSet u;
  u.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
  return u;
}

// Runs the steps in the order Build calls them, each leaving its result in members for the next.
// m_lists is filled and then shrunk by the two limit steps; only then may CollectSets derive
// m_triangleSets and m_sets, or the sets would name bones already removed. MergeSets and
// AssignTriangles rework m_sets, and Fill turns each remaining set into a partition. m_sets is not
// cleared at the start, so a builder serves one Build.
class PartitionBuilder {
public:
  PartitionBuilder(const NiTriBasedGeomData& data, const NiSkinData& skin, uint32_t maxBones, uint32_t maxPerVertex)
      : m_data(data), m_skin(skin), m_maxBones(maxBones), m_maxPerVertex(maxPerVertex) {}

  bool Build(bool equalLimits, bool makeIndices, NiSkinPartition::Partition*& partitions, uint32_t& count) {
    GatherInfluences();
    ReadTriangles();
    if (!LimitTriangleBones()) return false;
    LimitVertexBones();
    CollectSets();
    MergeSets();
    if (!AssignTriangles()) return false;
    count = uint32_t(m_sets.size());
    partitions = count ? new NiSkinPartition::Partition[count] : nullptr;
    for (uint32_t p = 0; p < count; ++p) {
      // Fill can stop halfway; deleting the array also frees what finished and half-filled records
      // own.
      if (!Fill(p, equalLimits, makeIndices, partitions[p])) {
        delete[] partitions;
        partitions = nullptr;
        count = 0;
        return false;
      }
    }
    return true;
  }

private:
  // A degenerate triangle keeps its slot, so that m_triangles, m_triangleSets and m_assigned share
  // one index. The later steps skip it and it ends up in no partition.
  struct Triangle {
    uint16_t v[3];
    bool degenerate;
  };

  // Step 1: each vertex's (bone, weight) list in bone order, normalised.
  void GatherInfluences() {
    const uint32_t vertices = m_data.GetVertexCount();
    m_lists.assign(vertices, {});
    const NiSkinData::BoneData* bones = m_skin.GetBoneData();
    for (uint32_t b = 0; b < m_skin.GetBoneCount(); ++b) {
      const NiSkinData::BoneData& bone = bones[b];
      for (uint32_t i = 0; bone.m_pkBoneVertData && i < bone.m_usVerts; ++i) {
        const NiSkinData::BoneVertData& pair = bone.m_pkBoneVertData[i];
        // A weight naming no vertex of the mesh has nothing to move.
        if (pair.m_usVert >= vertices) continue;
        // The outer loop runs over the bones, so each list comes out ascending without a sort. A
        // vertex that no bone names keeps an empty list.
        m_lists[pair.m_usVert].push_back({b, pair.m_fWeight});
      }
    }
    for (InfluenceList& list : m_lists) Renormalise(list);
  }

  void ReadTriangles() {
    const uint32_t vertices = m_data.GetVertexCount();
    m_triangles.resize(m_data.GetTriangleCount());
    for (uint32_t t = 0; t < m_triangles.size(); ++t) {
      Triangle& tri = m_triangles[t];
      m_data.GetTriangleIndices(uint16_t(t), tri.v[0], tri.v[1], tri.v[2]);
      // Corners outside the mesh make the triangle as unusable as a collapsed one.
      tri.degenerate = tri.v[0] == tri.v[1] || tri.v[1] == tri.v[2] || tri.v[0] == tri.v[2] ||
                       tri.v[0] >= vertices || tri.v[1] >= vertices || tri.v[2] >= vertices;
    }
  }

  // The vertex and every vertex at its position with the same bones in the same order.
  void CollectTwins(uint16_t v, std::vector<uint16_t>& out) const {
    out.clear();
    out.push_back(v);
    const GePoint3* positions = m_data.GetVertices();
    if (!positions || !m_order) return;
    const uint32_t n = m_data.GetVertexCount();
    const uint32_t place = m_place[v];
    // m_order holds equal positions side by side and m_place gives the slot of a vertex in it, so
    // the search walks outwards until the position changes. The test comes before the decrement:
    // from place 2 the loop visits slots 1 and 0 and stops without wrapping.
    for (uint32_t k = place; k-- > 0;) {
      const uint16_t w = m_order[k];
      if (!(positions[w] == positions[v])) break;
      if (SameBones(m_lists[w], m_lists[v])) out.push_back(w);
    }
    for (uint32_t k = place + 1; k < n; ++k) {
      const uint16_t w = m_order[k];
      if (!(positions[w] == positions[v])) break;
      if (SameBones(m_lists[w], m_lists[v])) out.push_back(w);
    }
  }

  // Step 2b: the weakest bones of a triangle over the limit go from its corners and their
  // twins, so split vertices keep equal influences.
  bool LimitTriangleBones() {
    uint16_t* order = nullptr;
    uint16_t* place = nullptr;
    m_data.SortVertices(order, place, 1);
    m_order = order;
    m_place = place;
    bool ok = true;
    TriangleBoneMap map;
    std::vector<uint16_t> twins;
    for (const Triangle& tri : m_triangles) {
      if (tri.degenerate) continue;
      // These point into m_lists, whose elements change in place but do not move here, so a
      // rebuilt map sees the shortened lists.
      const InfluenceList* corners[3] = {&m_lists[tri.v[0]], &m_lists[tri.v[1]], &m_lists[tri.v[2]]};
      map.Build(corners);
      // With a limit of 4, corners using {1,2}, {2,3} and {4,5} hold five bones, so one round is
      // needed. The weakest bone comes from one of the corners, so each round removes at least one
      // influence and the loop ends, at the latest when a list runs empty.
      while (ok && map.Size() > m_maxBones) {
        const uint32_t weakest = map.Weakest();
        for (int c = 0; c < 3 && ok; ++c) {
          // Collected before anything is erased for this corner: once its own list has lost the
          // bone, SameBones would no longer match its twins.
          CollectTwins(tri.v[c], twins);
          for (uint16_t v : twins) {
            InfluenceList& list = m_lists[v];
            auto it = std::find_if(list.begin(), list.end(), [&](const Influence& i) { return i.bone == weakest; });
            if (it == list.end()) continue;
            list.erase(it);
            if (list.empty()) {
              ok = false;
              break;
            }
            Renormalise(list);
          }
        }
        map.Build(corners);
      }
      if (!ok) break;
    }
    // Failure passes here too, since the loops only break. The two sort arrays are released by
    // this method, and the cleared pointers keep CollectTwins from reading them afterwards.
    NiMemFree(order);
    NiMemFree(place);
    m_order = m_place = nullptr;
    return ok;
  }

  // Step 2c: at most maxPerVertex influences, the heaviest.
  void LimitVertexBones() {
    for (InfluenceList& list : m_lists) {
      if (list.size() <= m_maxPerVertex) continue;
      // The stable sort keeps the existing order among equal weights: with a limit of 2, weights
      // 0.4, 0.2 and 0.4 keep the first and third, which become 0.5 each. Shorter lists stay in
      // bone order.
      std::stable_sort(list.begin(), list.end(),
                       [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
      list.resize(m_maxPerVertex);
      Renormalise(list);
    }
  }

  BoneSet TriangleSet(const Triangle& tri) const {
    BoneSet set;
    for (int c = 0; c < 3; ++c) {
      for (const Influence& i : m_lists[tri.v[c]]) set.push_back(i.bone);
    }
    // The corners repeat bones, and a cut list may be ordered by weight, so the order and
    // uniqueness that BoneSet promises are made here.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
  }

  // Removes set k: the last set moves into its place. `tracked` follows the set it names.
  void RemoveSet(size_t k, size_t* tracked = nullptr) {
    const size_t last = m_sets.size() - 1;
    if (k != last) {
      m_sets[k] = std::move(m_sets[last]);
      if (tracked && *tracked == last) *tracked = k;
    }
    m_sets.pop_back();
  }

  // Step 3: the triangles' bone sets, none contained in another.
  void CollectSets() {
    m_triangleSets.assign(m_triangles.size(), {});
    for (size_t t = 0; t < m_triangles.size(); ++t) {
      if (m_triangles[t].degenerate) continue;
      BoneSet set = TriangleSet(m_triangles[t]);
      m_triangleSets[t] = set;
      bool covered = false;
      for (const BoneSet& s : m_sets) {
        if (Contains(s, set)) {
          covered = true;
          break;
        }
      }
      // With {1,2} stored, {1,2,3} is not covered and replaces it below; a later {2,3} is covered
      // and adds nothing.
      if (covered) continue;
      for (size_t k = 0; k < m_sets.size();) {
        // After a removal k stays, because another set may have moved into that place and has yet
        // to be tested.
        if (Contains(set, m_sets[k])) {
          RemoveSet(k);
        } else {
          ++k;
        }
      }
      m_sets.push_back(std::move(set));
    }
  }

  // Step 4: merges the pair with the largest overlap whose union fits, until none fits.
  void MergeSets() {
    for (;;) {
      size_t bestI = 0;
      size_t bestJ = 0;
      // Starting below 0 lets sets without a common bone merge too: with a limit of 4, {1,2} and
      // {5,6} become one.
      int64_t bestOverlap = -1;
      for (size_t i = 0; i < m_sets.size(); ++i) {
        for (size_t j = i + 1; j < m_sets.size(); ++j) {
          const size_t overlap = IntersectionSize(m_sets[i], m_sets[j]);
          // The size of the union is worked out without building it: {1,2,3} and {2,3,4} share 2
          // bones, and 3 + 3 - 2 = 4 fits a limit of 4.
          if (m_sets[i].size() + m_sets[j].size() - overlap > m_maxBones) continue;
          if (int64_t(overlap) > bestOverlap) {
            bestOverlap = int64_t(overlap);
            bestI = i;
            bestJ = j;
          }
        }
      }
      if (bestOverlap < 0) return;
      m_sets[bestI] = Union(m_sets[bestI], m_sets[bestJ]);
      size_t merged = bestI;
      RemoveSet(bestJ, &merged);
      // The union can cover sets that neither part covered, as {1,2,3,4} from {1,2,3} and {2,3,4}
      // covers {1,4}. `merged` must be tracked, since a removal may move the union itself. Each
      // round of the outer loop drops at least one set, so merging ends.
      for (size_t k = 0; k < m_sets.size();) {
        if (k != merged && Contains(m_sets[merged], m_sets[k])) {
          RemoveSet(k, &merged);
        } else {
          ++k;
        }
      }
    }
  }

  // Step 5: each triangle to the first claimed set that covers it, else the first unclaimed
  // one; unclaimed sets are dropped.
  bool AssignTriangles() {
    std::vector<bool> claimed(m_sets.size(), false);
    m_assigned.assign(m_triangles.size(), kNoSet);
    for (size_t t = 0; t < m_triangles.size(); ++t) {
      if (m_triangles[t].degenerate) continue;
      const BoneSet& set = m_triangleSets[t];
      int32_t found = kNoSet;
      for (size_t k = 0; k < m_sets.size() && found == kNoSet; ++k) {
        if (claimed[k] && Contains(m_sets[k], set)) found = int32_t(k);
      }
      for (size_t k = 0; k < m_sets.size() && found == kNoSet; ++k) {
        if (!claimed[k] && Contains(m_sets[k], set)) {
          found = int32_t(k);
          claimed[k] = true;
        }
      }
      // CollectSets leaves each usable triangle's bones inside some set, and merging drops a set
      // only when another covers it, so a miss is not expected here.
      if (found == kNoSet) return false;
      m_assigned[t] = found;
    }
    for (size_t k = 0; k < m_sets.size();) {
      if (claimed[k]) {
        ++k;
        continue;
      }
      const size_t last = m_sets.size() - 1;
      if (k != last) {
        m_sets[k] = std::move(m_sets[last]);
        claimed[k] = claimed[last];
        // Triangles follow the moved set: if set 1 of four is unclaimed, set 3 takes its place and
        // assignments of 3 become 1. k does not advance, so the moved set is checked next.
        for (int32_t& a : m_assigned) {
          if (a == int32_t(last)) a = int32_t(k);
        }
      }
      m_sets.pop_back();
      claimed.pop_back();
    }
    return true;
  }

  // Step 6: one partition from set p and its triangles.
  bool Fill(uint32_t p, bool equalLimits, bool makeIndices, NiSkinPartition::Partition& out) {
    const BoneSet& set = m_sets[p];
    std::vector<uint32_t> triangles;
    for (size_t t = 0; t < m_assigned.size(); ++t) {
      if (m_assigned[t] == int32_t(p)) triangles.push_back(uint32_t(t));
    }
    // With equal limits a set cannot exceed the common limit, so the palette has exactly that many
    // entries: limits of 4 and the set {2,7} give the palette 2, 7, 0, 0.
    const uint32_t paletteSize = std::max<uint32_t>(uint32_t(set.size()), m_maxPerVertex);
    if (triangles.size() > 0xFFFF || paletteSize > 0xFFFF) return false;
    out.m_usTriangles = uint16_t(triangles.size());
    out.m_usStrips = 0;
    out.m_usBones = uint16_t(paletteSize);
    out.m_pusBones = NiAlloc<uint16_t>(paletteSize ? paletteSize : 1);
    if (!out.m_pusBones) return false;
    for (uint32_t k = 0; k < paletteSize; ++k) out.m_pusBones[k] = k < set.size() ? uint16_t(set[k]) : 0;

    // Partition vertices in order of first appearance.
    std::vector<uint16_t> map;
    // Only the first partition fills this table. Later ones rely on the reset after the loop,
    // which touches just the vertices used instead of the whole mesh.
    m_local.resize(m_lists.size(), kNoSet);
    out.m_pusTriList = NiAlloc<uint16_t>(triangles.empty() ? 1 : 3 * triangles.size());
    if (!out.m_pusTriList) return false;
    uint32_t next = 0;
    for (uint32_t t : triangles) {
      for (int c = 0; c < 3; ++c) {
        const uint16_t v = m_triangles[t].v[c];
        if (m_local[v] == kNoSet) {
          m_local[v] = int32_t(map.size());
          map.push_back(v);
        }
        // Triangles (10,11,12) and (12,11,15) give the map 10, 11, 12, 15 and the list 0, 1, 2, 2,
        // 1, 3.
        out.m_pusTriList[next++] = uint16_t(m_local[v]);
      }
    }
    for (uint16_t v : map) m_local[v] = kNoSet;
    out.m_usVertices = uint16_t(map.size());
    out.m_pusVertexMap = NiAlloc<uint16_t>(map.empty() ? 1 : map.size());
    if (!out.m_pusVertexMap) return false;
    std::copy(map.begin(), map.end(), out.m_pusVertexMap);

    // With equal limits column k of a row belongs to palette entry k, so the weights can do
    // without indices: for the set {2,7}, a vertex wholly on bone 7 gets 0, 1, 0, 0. Otherwise a
    // row holds m_maxPerVertex weights, each paired with an index.
    const uint32_t perVertex = equalLimits ? paletteSize : m_maxPerVertex;
    out.m_usBonesPerVertex = uint16_t(perVertex);
    const size_t entries = map.size() * size_t(perVertex);
    out.m_pfWeights = NiAlloc<float>(entries ? entries : 1);
    if (!out.m_pfWeights) return false;
    if (!equalLimits || makeIndices) {
      out.m_pucBonePalette = NiAlloc<uint8_t>(entries ? entries : 1);
      if (!out.m_pucBonePalette) return false;
    }
    std::vector<Influence> row;
    for (size_t r = 0; r < map.size(); ++r) {
      const InfluenceList& list = m_lists[map[r]];
      float* weights = out.m_pfWeights + r * perVertex;
      uint8_t* indices = out.m_pucBonePalette ? out.m_pucBonePalette + r * perVertex : nullptr;
      if (equalLimits) {
        for (uint32_t k = 0; k < perVertex; ++k) {
          weights[k] = 0.0f;
          if (k < set.size()) {
            for (const Influence& i : list) {
              if (i.bone == set[k]) weights[k] = i.weight;
            }
          }
          if (indices) indices[k] = uint8_t(k);
        }
        continue;
      }
      // (weight, palette position) pairs, padded, heaviest first (the first of equals first).
      row.clear();
      for (const Influence& i : list) {
        // The set covers the bones of each triangle assigned to it, hence of each vertex mapped
        // here, so the search lands on the bone itself.
        const auto at = std::lower_bound(set.begin(), set.end(), i.bone);
        row.push_back({uint32_t(at - set.begin()), i.weight});
      }
      // Padding has weight 0 and palette position 0, which still names an existing palette entry.
      row.resize(perVertex, Influence{0, 0.0f});
      for (uint32_t k = 0; k < perVertex; ++k) {
        size_t best = k;
        for (size_t j = k + 1; j < row.size(); ++j) {
          if (row[j].weight > row[best].weight) best = j;
        }
        // Rotating brings the heaviest entry to place k and shifts the skipped ones back by one in
        // their old order; a plain swap could reorder equal weights.
        std::rotate(row.begin() + k, row.begin() + best, row.begin() + best + 1);
        weights[k] = row[k].weight;
        indices[k] = uint8_t(row[k].bone);
      }
    }
    return true;
  }

  // Held by reference, so the mesh data and the skin data must outlive the builder.
  const NiTriBasedGeomData& m_data;
  const NiSkinData& m_skin;
  uint32_t m_maxBones;
  uint32_t m_maxPerVertex;
  std::vector<InfluenceList> m_lists;
  std::vector<Triangle> m_triangles;
  std::vector<BoneSet> m_triangleSets;
  std::vector<BoneSet> m_sets;
  std::vector<int32_t> m_assigned;
  std::vector<int32_t> m_local;
  const uint16_t* m_order = nullptr;
  const uint16_t* m_place = nullptr;
};

}  // namespace

bool NiSkinPartition::MakePartitions(const NiTriBasedGeomData* data, const NiSkinData* skin, uint32_t maxBones,
                                     uint32_t maxPerVertex, bool makeBoneIndices) {
  // Done before the checks, so a call that fails leaves no partitions rather than the earlier
  // ones.
  FreePartitions();
  if (!data || !skin || skin->GetBoneCount() == 0 || maxBones == 0 || maxPerVertex == 0) return false;
  const bool equalLimits = maxBones == maxPerVertex;
  // Palette positions are bytes: a palette they address stays within 256 entries.
  if (equalLimits && makeBoneIndices && maxPerVertex > kMaxIndexedPalette) return false;
  // Unequal limits always store byte indices, so 300 bones are cut to 256 and the highest position
  // is 255. equalLimits was decided before this: limits of 300 and 256 keep the unequal layout
  // although both are now 256.
  if (!equalLimits) maxBones = std::min(maxBones, kMaxIndexedPalette);
  PartitionBuilder builder(*data, *skin, maxBones, maxPerVertex);
  Partition* partitions = nullptr;
  uint32_t count = 0;
  if (!builder.Build(equalLimits, makeBoneIndices, partitions, count)) return false;
  // Ownership of the array passes to this object. A mesh without usable triangles succeeds with a
  // null array and a count of 0.
  m_pkPartitions = partitions;
  m_uiPartitions = count;
  return true;
}
