// A tree of oriented boxes over the triangles of a mesh (two children per inner node, one
// triangle per leaf) for exact mesh collision: built by principal-axis fitting and median-plane
// splitting, queried against another tree while both move, or against a ray.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/memory/NiMemObject.h"

class NiAVObject;
class NiOBBTree;
class NiOBBTreeLeaf;
class NiRayPicker;

// What a collide callback receives: the objects named by the caller, the objects that own the two
// trees, the contact's time and world point, a normal per side and, for a triangle contact, the
// three world vertex pointers of each triangle (null for a box contact).
struct NiCollisionContact {
  NiAVObject* objectA = nullptr;
  NiAVObject* objectB = nullptr;
  NiAVObject* geometryObjectA = nullptr;
  NiAVObject* geometryObjectB = nullptr;
  float time = 0.0f;
  GePoint3 point;
  GePoint3 normalA;
  GePoint3 normalB;
  const GePoint3* const* triangleA = nullptr;
  const GePoint3* const* triangleB = nullptr;
};

// One box in centre-axes-half-extents form.
struct NiOBBBox {
  GePoint3 centre;
  GePoint3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float extent[3] = {0.0f, 0.0f, 0.0f};
};

// A node's box in model space and placed in world space; the queries read the owning tree's
// interval and velocity.
class NiOBBVolume {
public:
  // world = the model box placed by T (centre translated, scaled and turned; axes turned;
  // half-extents scaled).
  void Transform(const GeTransform& t);
  // Whether the world boxes, moving with their trees' velocities, meet during this tree's
  // interval (separating axes).
  bool TestMoving(const NiOBBVolume& b) const;
  // The first time the moving world boxes meet and a point there; false when they stay apart.
  bool FindFirstContact(const NiOBBVolume& b, float& time, GePoint3& point) const;
  // The outward direction of the world box at a point; a flat box gives its thin axis.
  void GetNormal(const GePoint3& point, GePoint3& normal) const;
  // Whether the half-line origin + t·direction (t ≥ 0) meets the world box.
  bool TestRay(const GePoint3& origin, const GePoint3& direction) const;

  NiOBBBox m_kModel;
  NiOBBBox m_kWorld;
  NiOBBTree* m_pkTree = nullptr;
};

// What the construction of one tree shares: the mesh and the per-triangle work arrays.
struct NiOBBBuildData {
  NiOBBTree* tree;
  const uint16_t* indices;
  const GePoint3* model;
  GePoint3* world;
  const float* area;
  const GePoint3* centroid;
  int32_t threshold;
};

class NiOBBTreeNode : public NiMemObject {
public:
  // The top node over all triangles of a mesh with at least 2.
  NiOBBTreeNode(const NiOBBBuildData& build, uint16_t* list, uint16_t* scratch, uint16_t count);
  NiOBBTreeNode() = default;
  virtual ~NiOBBTreeNode();
  NiOBBTreeNode(const NiOBBTreeNode&) = delete;
  NiOBBTreeNode& operator=(const NiOBBTreeNode&) = delete;

  virtual bool IsLeaf() const { return false; }
  // Whether this subtree and the other meet; a budget of 0 stops the descent of its tree, a
  // negative one never does.
  virtual bool TestCollision(NiOBBTreeNode* other, NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA,
                             int32_t depthB, int32_t revisionA, int32_t revisionB);
  // Reports contacts to the callbacks: 0 when every answer was 0, else the first other answer.
  virtual int32_t FindCollisions(NiOBBTreeNode* other, NiAVObject* objectA, NiAVObject* objectB,
                                 NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA, int32_t depthB,
                                 int32_t revisionA, int32_t revisionB, bool& collided);
  // Adds a record to the picker's results for every triangle below that the ray hits.
  virtual int32_t FindRayIntersections(const GePoint3& origin, const GePoint3& direction, NiRayPicker& picker,
                                       bool& hit, NiAVObject* geometry, int32_t revision);

  bool HasChildren() const { return m_pkChild[0] || m_pkChild[1]; }
  NiOBBTreeNode* GetChild(int i) const { return m_pkChild[i]; }
  const NiOBBVolume& GetBox() const { return m_kBox; }
  int32_t GetRevision() const { return m_iRevision; }

  // A box contact of the two nodes' boxes, given to the callbacks.
  int32_t ReportBoxContact(NiOBBTreeNode* other, NiAVObject* objectA, NiAVObject* objectB, NiAVObject* geometryA,
                           NiAVObject* geometryB, bool& collided);
  // Asks side A's and then side B's callback (B sees the record with the sides exchanged):
  // 2 when either answered 2, 0 when both answered 0, else 1.
  static int32_t CallCollisionCallbacks(NiCollisionContact& contact);

  // The world box placed anew by the geometry object's world transform when the revision differs
  // from the one it was placed for.
  void Refresh(NiAVObject* geometry, int32_t revision);

protected:

  void Build(const NiOBBBuildData& build, int32_t first, int32_t last, uint16_t* list, uint16_t* scratch);
  void FitBox(const NiOBBBuildData& build, int32_t first, int32_t last, const uint16_t* list);
  // The area-weighted mean of the centroids and the moment matrix about it.
  static void ComputeMoments(const NiOBBBuildData& build, int32_t first, int32_t last, const uint16_t* list,
                             GePoint3& mean, GeMatrix3& moments);
  // Parts the range by the plane through the box centre across axis 0, else 1, else 2, else by
  // count: the front half goes up from first in source order, the back half down from last.
  void SplitTriangles(const NiOBBBuildData& build, int32_t first, int32_t last, const uint16_t* source,
                      uint16_t* destination, int32_t& frontEnd, int32_t& backStart) const;

  NiOBBVolume m_kBox;
  NiOBBTreeNode* m_pkChild[2] = {nullptr, nullptr};
  int32_t m_iRevision = 0;
};

class NiOBBTreeLeaf : public NiOBBTreeNode {
public:
  // A flat box over one triangle: axis 0 along its first edge, axis 2 its unit normal.
  NiOBBTreeLeaf(const NiOBBBuildData& build, uint16_t triangle);

  bool IsLeaf() const override { return true; }
  bool TestCollision(NiOBBTreeNode* other, NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA,
                     int32_t depthB, int32_t revisionA, int32_t revisionB) override;
  int32_t FindCollisions(NiOBBTreeNode* other, NiAVObject* objectA, NiAVObject* objectB, NiAVObject* geometryA,
                         NiAVObject* geometryB, int32_t depthA, int32_t depthB, int32_t revisionA, int32_t revisionB,
                         bool& collided) override;
  int32_t FindRayIntersections(const GePoint3& origin, const GePoint3& direction, NiRayPicker& picker, bool& hit,
                               NiAVObject* geometry, int32_t revision) override;

  // The first contact of the two leaves' triangles moving with their trees.
  bool FindTriTriContact(const NiOBBTreeLeaf& other, float& time, GePoint3& point) const;
  int32_t ReportTriTriContact(NiOBBTreeLeaf* other, NiAVObject* objectA, NiAVObject* objectB, NiAVObject* geometryA,
                              NiAVObject* geometryB, bool& collided);

  // The triangle's vertices in the world vertex array, in index order.
  const GePoint3* const* GetTriangle() const { return m_apkVertex; }

private:
  const GePoint3* m_apkVertex[3] = {nullptr, nullptr, nullptr};
};

class NiOBBTree : public NiMemObject {
public:
  // Over count triangles of the index list (three per triangle); the leaves point into the world
  // vertices. No triangles, or work arrays that cannot be had, give no top node.
  NiOBBTree(uint16_t triangleCount, const uint16_t* indices, const GePoint3* modelVertices, GePoint3* worldVertices,
            int32_t splitThreshold);
  virtual ~NiOBBTree();
  NiOBBTree(const NiOBBTree&) = delete;
  NiOBBTree& operator=(const NiOBBTree&) = delete;

  // False for the tree itself; else whether the two meshes meet.
  virtual bool TestCollision(NiOBBTree* other, NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA,
                             int32_t depthB);
  // 0 for the tree itself; else the contacts go to the callbacks (see NiOBBTreeNode). The
  // collided flag is set once a contact is found and never cleared.
  virtual int32_t FindCollisions(NiOBBTree* other, NiAVObject* objectA, NiAVObject* objectB, NiAVObject* geometryA,
                                 NiAVObject* geometryB, int32_t depthA, int32_t depthB, bool& collided);
  // Every triangle the world-space ray hits goes into the picker's results; the hit flag tells
  // whether any did.
  virtual int32_t FindRayIntersections(const GePoint3& origin, const GePoint3& direction, NiRayPicker& picker,
                                       bool& hit, NiAVObject* geometry, int32_t revision);

  NiOBBTreeNode* GetTop() const { return m_pkTop; }
  float GetIntervalEnd() const { return m_fIntervalEnd; }
  void SetIntervalEnd(float t) { m_fIntervalEnd = t; }
  const GePoint3& GetVelocity() const { return m_kVelocity; }
  void SetVelocity(const GePoint3& v) { m_kVelocity = v; }
  const GeTransform& GetTransform() const { return m_kTransform; }
  void SetTransform(const GeTransform& t) { m_kTransform = t; }
  int32_t GetRevision() const { return m_iRevision; }
  void SetRevision(int32_t revision) { m_iRevision = revision; }

private:
  float m_fIntervalEnd = 0.0f;
  NiOBBTreeNode* m_pkTop = nullptr;
  GePoint3 m_kVelocity;
  GeTransform m_kTransform;
  int32_t m_iRevision = 0;
};

// ---- triangle first contacts (the first triangle moving with v against the second at rest)

// Where the edge E0E1 moving with v over [0, T] meets the plane n·X = c: up to two (time, point)
// pairs, the earlier first; an edge side lying in the plane gives its two ends.
bool NiSweptEdgePlane(float T, const GePoint3& n, float c, const GePoint3& v, const GePoint3& e0, const GePoint3& e1,
                      float& time0, GePoint3& point0, float& time1, GePoint3& point1);
// Lowers the earliest time (and sets the point) when the swept edge meets the triangle earlier.
bool NiEdgeTriangleFirstContact(const GePoint3& e0, const GePoint3& e1, const GePoint3* const* q, const GePoint3& n,
                                float c, const GePoint3& v, float T, float& earliest, GePoint3& point);
// The three edges of P against Q; a Q without area is skipped.
bool NiTriTriFirstContact(const GePoint3* const* p, const GePoint3* const* q, const GePoint3& v, float T,
                          float& earliest, GePoint3& point);
