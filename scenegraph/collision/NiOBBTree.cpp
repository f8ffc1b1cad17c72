// Construction of an oriented-box tree: area-weighted moments of the triangles, boxes along their
// principal axes, median-plane splits; back halves in a loop, front halves by recursion, with
// two triangle lists that swap roles at every level.
#include "scenegraph/collision/NiOBBTree.h"

#include <utility>

#include "scenegraph/core/scene/NiMath.h"

namespace {

// Builds the whole tree inside the NiOBBTree constructor, which works out areas and centroids once
// and then lets the top node fit a box to its triangles and split them further. Triangles are
// handled by number in inclusive ranges first..last of two shared lists, and a node touches only
// its own range, so the halves cannot disturb each other. Each box is fitted in model space and
// given an identity world placement, which the queries replace later. Leaves keep pointers into
// the caller's world vertices, so that array must outlive the tree.
constexpr float kThird = 0.33333334f;

void PlaceBox(const NiOBBBox& model, const GeTransform& t, NiOBBBox& world) {
  world.centre = t.translate + t.scale * t.rotation.Transform(model.centre);
  for (int i = 0; i < 3; ++i) {
    // Axes are turned but never scaled, so unit axes stay unit and projections onto them remain
    // distances. The scale goes into the half-extents instead: 3 at scale 2 becomes 6.
    world.axis[i] = t.rotation.Transform(model.axis[i]);
    world.extent[i] = t.scale * model.extent[i];
  }
}

const GeTransform& Identity() {
  static const GeTransform identity;
  return identity;
}

}  // namespace

void NiOBBVolume::Transform(const GeTransform& t) { PlaceBox(m_kModel, t, m_kWorld); }

// ---- tree

NiOBBTree::NiOBBTree(uint16_t triangleCount, const uint16_t* indices, const GePoint3* modelVertices,
                     GePoint3* worldVertices, int32_t splitThreshold) {
  m_kTransform.MakeIdentity();
  if (triangleCount == 0 || !indices || !modelVertices || !worldVertices) return;
  // A range of at most threshold triangles is not split: with 4, a node over four triangles stays
  // childless, while 1 or less splits down to single triangles.
  NiOBBBuildData build{this, indices, modelVertices, worldVertices, nullptr, nullptr, splitThreshold < 1 ? 1 : splitThreshold};
  if (triangleCount < 2) {
    m_pkTop = new NiOBBTreeLeaf(build, 0);
    return;
  }
  // The work arrays: areas, centroids and the two triangle lists.
  float* area = NiAlloc<float>(triangleCount);
  GePoint3* centroid = NiAlloc<GePoint3>(triangleCount);
  uint16_t* list = NiAlloc<uint16_t>(triangleCount);
  uint16_t* scratch = NiAlloc<uint16_t>(triangleCount);
  if (area && centroid && list && scratch) {
    for (uint32_t k = 0; k < triangleCount; ++k) {
      const GePoint3& v0 = modelVertices[indices[3 * k]];
      const GePoint3& v1 = modelVertices[indices[3 * k + 1]];
      const GePoint3& v2 = modelVertices[indices[3 * k + 2]];
      area[k] = 0.5f * NiCross(v1 - v0, v2 - v0).Length();
      centroid[k] = (v0 + v1 + v2) * kThird;
    }
    build.area = area;
    build.centroid = centroid;
    m_pkTop = new NiOBBTreeNode(build, list, scratch, triangleCount);
  }
  // Released whether or not the build ran. No node keeps a pointer into these arrays; they serve
  // only while the constructor runs.
  NiMemFree(area);
  NiMemFree(centroid);
  NiMemFree(list);
  NiMemFree(scratch);
}

NiOBBTree::~NiOBBTree() { delete m_pkTop; }

// ---- nodes

NiOBBTreeNode::NiOBBTreeNode(const NiOBBBuildData& build, uint16_t* list, uint16_t* scratch, uint16_t count) {
  // Both lists are indexed by position and hold triangle numbers, so the top range starts as 0, 1,
  // 2 and so on, with count - 1 as its inclusive end.
  for (uint16_t k = 0; k < count; ++k) list[k] = k;
  Build(build, 0, int32_t(count) - 1, list, scratch);
  m_iRevision = 0;
}

NiOBBTreeNode::~NiOBBTreeNode() {
  delete m_pkChild[0];
  delete m_pkChild[1];
}

void NiOBBTreeNode::Build(const NiOBBBuildData& build, int32_t first, int32_t last, uint16_t* list,
                          uint16_t* scratch) {
  FitBox(build, first, last, list);
  if (last - first < build.threshold) return;
  NiOBBTreeNode* node = this;
  for (;;) {
    int32_t frontEnd = 0, backStart = 0;
    node->SplitTriangles(build, first, last, list, scratch, frontEnd, backStart);
    // A half holding one triangle becomes a leaf, a larger one an inner node. With first 0, last 4
    // and frontEnd 1, the front node covers 0..1 and the back covers 2..4.
    if (frontEnd > first) {
      node->m_pkChild[0] = new NiOBBTreeNode;
      // The split wrote its result to scratch, so the lists are passed exchanged. The recursion
      // overwrites both lists only within first..frontEnd, leaving the back half in scratch intact
      // for the steps below.
      node->m_pkChild[0]->Build(build, first, frontEnd, scratch, list);
    } else {
      node->m_pkChild[0] = new NiOBBTreeLeaf(build, scratch[first]);
    }
    if (backStart == last) {
      node->m_pkChild[1] = new NiOBBTreeLeaf(build, scratch[last]);
      return;
    }
    NiOBBTreeNode* back = new NiOBBTreeNode;
    node->m_pkChild[1] = back;
    back->FitBox(build, backStart, last, scratch);
    if (last - backStart < build.threshold) return;
    node = back;
    first = backStart;
    // The back half's current order is in scratch, so that list must be the source of the next
    // split.
    std::swap(list, scratch);
  }
}

void NiOBBTreeNode::ComputeMoments(const NiOBBBuildData& build, int32_t first, int32_t last, const uint16_t* list,
                                   GePoint3& mean, GeMatrix3& moments) {
  // Triangles without area weigh nothing; a range without any area weighs its centroids alike.
  bool anyArea = false;
  // With at least one positive area, or else a weight of 1 for each triangle, the total is above
  // zero and can be divided by.
  for (int32_t j = first; j <= last && !anyArea; ++j) anyArea = build.area[list[j]] > 0.0f;
  float total = 0.0f;
  GePoint3 sum;
  float s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (int32_t j = first; j <= last; ++j) {
    const uint16_t k = list[j];
    const float w = anyArea ? build.area[k] : 1.0f;
    const GePoint3& c = build.centroid[k];
    const GePoint3& v0 = build.model[build.indices[3 * k]];
    const GePoint3& v1 = build.model[build.indices[3 * k + 1]];
    const GePoint3& v2 = build.model[build.indices[3 * k + 2]];
    total += w;
    sum += w * c;
    const float pc[3] = {c.x, c.y, c.z}, p0[3] = {v0.x, v0.y, v0.z}, p1[3] = {v1.x, v1.y, v1.z},
                p2[3] = {v2.x, v2.y, v2.z};
    for (int p = 0; p < 3; ++p)
      for (int q = p; q < 3; ++q) s[p][q] += w * (pc[p] * pc[q] + p0[p] * p0[q] + p1[p] * p1[q] + p2[p] * p2[q]);
  }
  const float inverse = 1.0f / total;
  mean = sum * inverse;
  const float m[3] = {mean.x, mean.y, mean.z};
  for (int p = 0; p < 3; ++p)
    for (int q = p; q < 3; ++q) {
      // Each triangle counts as four equal points, its centroid and three corners, hence the 0.25.
      // Their mean is the centroid, so subtracting the product of means gives a covariance.
      // Corners at 0, 0 and 3 on one axis have centroid 1 and give 10 / 4 - 1 = 1.5.
      const float value = s[p][q] * inverse * 0.25f - m[p] * m[q];
      moments.Set(p, q, value);
      moments.Set(q, p, value);
    }
}

void NiOBBTreeNode::FitBox(const NiOBBBuildData& build, int32_t first, int32_t last, const uint16_t* list) {
  GePoint3 mean;
  GeMatrix3 moments;
  ComputeMoments(build, first, last, list, mean, moments);
  float values[3];
  GeMatrix3 vectors;
  NiOBBBox& box = m_kBox.m_kModel;
  if (GeMatrix3::EigenSolveSymmetric(moments, values, vectors)) {
    for (int i = 0; i < 3; ++i) box.axis[i] = GePoint3{vectors.Get(i, 0), vectors.Get(i, 1), vectors.Get(i, 2)};
  } else {
    box.axis[0] = {1, 0, 0};
    box.axis[1] = {0, 1, 0};
    box.axis[2] = {0, 0, 1};
  }
  // Zero is a valid start because distances are measured from the mean, which lies among the
  // corners, so lo cannot end above it nor hi below it.
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int32_t j = first; j <= last; ++j) {
    const uint16_t k = list[j];
    for (int corner = 0; corner < 3; ++corner) {
      const GePoint3 d = build.model[build.indices[3 * k + corner]] - mean;
      for (int i = 0; i < 3; ++i) {
        const float along = box.axis[i].Dot(d);
        if (along < lo[i]) lo[i] = along;
        if (along > hi[i]) hi[i] = along;
      }
    }
  }
  box.centre = mean;
  for (int i = 0; i < 3; ++i) {
    box.extent[i] = (hi[i] - lo[i]) * 0.5f;
    // Moves the centre from the mean to the middle of the spread: -1 to 3 along an axis gives
    // half-extent 2 and a shift of 1. SplitTriangles cuts through this centre, not the mean.
    box.centre += ((hi[i] + lo[i]) * 0.5f) * box.axis[i];
  }
  m_kBox.Transform(Identity());
  m_kBox.m_pkTree = build.tree;
}

void NiOBBTreeNode::SplitTriangles(const NiOBBBuildData& build, int32_t first, int32_t last, const uint16_t* source,
                                   uint16_t* destination, int32_t& frontEnd, int32_t& backStart) const {
  const int32_t mid = (first + last) / 2;
  const NiOBBBox& box = m_kBox.m_kModel;
  for (int i = 0; i < 3; ++i) {
    frontEnd = first - 1;
    backStart = last + 1;
    for (int32_t j = first; j <= last; ++j) {
      const uint16_t k = source[j];
      const float a = box.axis[i].Dot(build.centroid[k] - box.centre);
      // Centroids exactly on the plane are parted by position, so coincident triangles still
      // separate: four of them at 0..3 have mid 1 and go two to each side.
      if (a > 0.0f || (!(a < 0.0f) && j <= mid))
        destination[++frontEnd] = k;
      else
        destination[--backStart] = k;
    }
    if (frontEnd >= first && backStart <= last) return;
  }
  // Every axis left one side empty. Halving by count keeps both sides filled for two or more
  // triangles, so the build always ends: 4..8 becomes 4..6 and 7..8.
  frontEnd = mid;
  backStart = mid + 1;
  for (int32_t j = first; j <= last; ++j) destination[j] = source[j];
}

// ---- leaves

NiOBBTreeLeaf::NiOBBTreeLeaf(const NiOBBBuildData& build, uint16_t triangle) {
  const uint16_t* i = build.indices + 3 * triangle;
  const GePoint3& v0 = build.model[i[0]];
  const GePoint3& v1 = build.model[i[1]];
  const GePoint3& v2 = build.model[i[2]];
  const GePoint3 c = (v0 + v1 + v2) * kThird;
  NiOBBBox& box = m_kBox.m_kModel;
  box.axis[0] = v1 - v0;
  box.axis[0].Unitize();
  const GePoint3 e2 = v2 - v0;
  // Removes the part of the second edge that runs along axis 0. Edges (2,0,0) and (1,3,0) give
  // axes (1,0,0) and (0,1,0), with the normal (0,0,1).
  box.axis[1] = e2 - box.axis[0].Dot(e2) * box.axis[0];
  box.axis[1].Unitize();
  box.axis[2] = NiCross(box.axis[0], box.axis[1]);
  const GePoint3 d[3] = {v0 - c, v1 - c, v2 - c};
  float lo[3], hi[3];
  for (int a = 0; a < 3; ++a) lo[a] = hi[a] = box.axis[a].Dot(d[0]);
  for (int p = 1; p < 3; ++p)
    for (int a = 0; a < 3; ++a) {
      const float along = box.axis[a].Dot(d[p]);
      if (along < lo[a]) lo[a] = along;
      if (along > hi[a]) hi[a] = along;
    }
  box.centre = c;
  for (int a = 0; a < 3; ++a) {
    box.extent[a] = (hi[a] - lo[a]) * 0.5f;
    box.centre += ((hi[a] + lo[a]) * 0.5f) * box.axis[a];
  }
  // The corners share one plane, so any thickness would be rounding. An exact zero lets GetNormal
  // recognise the flat box and answer with axis 2.
  box.extent[2] = 0.0f;
  m_kBox.Transform(Identity());
  m_kBox.m_pkTree = build.tree;
  // Refresh moves only boxes; the triangle tests read these world positions directly, so the
  // caller must keep the array in the same pose as the geometry's transform.
  for (int k = 0; k < 3; ++k) m_apkVertex[k] = build.world + i[k];
}
