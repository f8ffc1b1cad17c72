// Oriented-box tree queries: two trees descended together with the moving-box separating-axis
// test, contacts handed to the objects' collide callbacks, and the ray query into a picker.
#include <cmath>

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiOBBTree.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/special/NiRayPicker.h"

namespace {

// Answers whether two moving trees meet, reports their contacts to callbacks, and collects ray
// hits. The tree entry points hand over to the top node, and each visited node first brings its
// world box up to date through Refresh, then drops out if the box test fails. Leaves override the
// descent: they hold their own side still while going down the other tree, and test triangles for
// contacts and rays. Velocity and interval are read through each box's tree, so they must be set
// on the trees before a query, and the revision must change whenever the geometry has moved.
NiBoxBV AsBoxBV(const NiOBBBox& box) {
  return NiBoxBV(GePoint3{box.extent[0], box.extent[1], box.extent[2]}, box.centre, box.axis[0], box.axis[1],
                 box.axis[2]);
}

// A box without a tree counts as standing still, and IntervalOf gives it an interval of zero
// length.
const GePoint3& VelocityOf(const NiOBBVolume& v) {
  static const GePoint3 none;
  return v.m_pkTree ? v.m_pkTree->GetVelocity() : none;
}

float IntervalOf(const NiOBBVolume& v) { return v.m_pkTree ? v.m_pkTree->GetIntervalEnd() : 0.0f; }

NiCollisionData* CollisionDataOf(NiAVObject* object) {
  return object ? NiDynamicCast<NiCollisionData>(object->GetCollisionObject()) : nullptr;
}

// The answer of one side's callback: the object's collision data, or the geometry object's when
// the object has none.
int32_t AnswerOf(NiAVObject* object, NiAVObject* geometry, NiCollisionContact& contact) {
  // Without an object there is no answer, even when a geometry object is present.
  if (!object) return 0;
  NiCollisionData* data = CollisionDataOf(object);
  // The geometry object is asked only when the object has no collision data at all. Data without a
  // callback does not fall back; it answers 0.
  if (!data) data = CollisionDataOf(geometry);
  if (!data || !data->GetCollideCallback()) return 0;
  return data->GetCollideCallback()(contact);
}

}  // namespace

// ---- boxes

bool NiOBBVolume::TestMoving(const NiOBBVolume& b) const {
  const NiBoxBV boxA = AsBoxBV(m_kWorld), boxB = AsBoxBV(b.m_kWorld);
  // Only the first box's tree supplies the interval; the other tree's interval end is not read.
  // The order of the two sides therefore matters when the trees hold different values.
  return NiBoxBoxTest(IntervalOf(*this), boxA, VelocityOf(*this), boxB, VelocityOf(b));
}

bool NiOBBVolume::FindFirstContact(const NiOBBVolume& b, float& time, GePoint3& point) const {
  const NiBoxBV boxA = AsBoxBV(m_kWorld), boxB = AsBoxBV(b.m_kWorld);
  return NiBoxBoxFirstContact(IntervalOf(*this), boxA, VelocityOf(*this), boxB, VelocityOf(b), time, point);
}

void NiOBBVolume::GetNormal(const GePoint3& point, GePoint3& normal) const {
  const NiOBBBox& box = m_kWorld;
  GePoint3 n{box.extent[0], box.extent[1], box.extent[2]};
  // Dividing by the length makes the flatness limit relative to the box size. Half-extents (3, 4,
  // 0) become (0.6, 0.8, 0), so the third axis is returned, with the same sign whichever side the
  // point lies on.
  n.Unitize();
  if (n.x <= 0.0001f) {
    normal = box.axis[0];
  } else if (n.y <= 0.0001f) {
    normal = box.axis[1];
  } else if (n.z <= 0.0001f) {
    normal = box.axis[2];
  } else {
    const GePoint3 d = point - box.centre;
    normal = GePoint3{};
    // This is the gradient direction of an ellipsoid with the box's half-extents as radii, so the
    // normal turns gradually between faces. With half-extents (1, 2, 2) and a point at (1, 1, 0)
    // from the centre, the weights are 1, 0.25 and 0, mostly the first axis.
    for (int i = 0; i < 3; ++i) normal += (d.Dot(box.axis[i]) / (box.extent[i] * box.extent[i])) * box.axis[i];
    normal.Unitize();
  }
}

bool NiOBBVolume::TestRay(const GePoint3& origin, const GePoint3& direction) const {
  const NiOBBBox& box = m_kWorld;
  // Keeps the stretch of the line that is inside every slab so far, starting from the whole line.
  // A centre 5 ahead with half-extent 1 gives 4..6 for a unit direction.
  float tNear = -3.4028235e38f, tFar = 3.4028235e38f;
  const GePoint3 toCentre = box.centre - origin;
  for (int i = 0; i < 3; ++i) {
    // A negative scale in the placement would give a negative half-extent, so its size alone is
    // used.
    const float e = std::fabs(box.extent[i]);
    const float f = box.axis[i].Dot(direction);
    const float g = box.axis[i].Dot(toCentre);
    if (std::fabs(f) > 1e-7f) {
      float t1 = (g - e) / f, t2 = (g + e) / f;
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tNear) tNear = t1;
      if (t2 < tFar) tFar = t2;
      // An empty stretch means a miss, and a negative far end means the box lies behind the
      // origin. A negative near end is accepted, since it occurs when the origin is inside.
      if (tFar < tNear || tFar < 0.0f) return false;
    } else if (std::fabs(g) > e) {
      return false;
    }
  }
  return true;
}

// ---- tree

bool NiOBBTree::TestCollision(NiOBBTree* other, NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA,
                              int32_t depthB) {
  if (!other || other == this || !m_pkTop) return false;
  // The other top node may be null; the node's own check then answers false. Both trees' current
  // revisions go along so that nodes can tell whether their boxes are out of date.
  return m_pkTop->TestCollision(other->m_pkTop, geometryA, geometryB, depthA, depthB, m_iRevision,
                                other->m_iRevision);
}

int32_t NiOBBTree::FindCollisions(NiOBBTree* other, NiAVObject* objectA, NiAVObject* objectB, NiAVObject* geometryA,
                                  NiAVObject* geometryB, int32_t depthA, int32_t depthB, bool& collided) {
  if (!other || other == this || !m_pkTop) return 0;
  return m_pkTop->FindCollisions(other->m_pkTop, objectA, objectB, geometryA, geometryB, depthA, depthB, m_iRevision,
                                 other->m_iRevision, collided);
}

int32_t NiOBBTree::FindRayIntersections(const GePoint3& origin, const GePoint3& direction, NiRayPicker& picker,
                                        bool& hit, NiAVObject* geometry, int32_t revision) {
  // Cleared here once, because the leaves only ever set it. The revision comes from the caller,
  // not from the tree's own counter.
  hit = false;
  if (!m_pkTop) return 0;
  return m_pkTop->FindRayIntersections(origin, direction, picker, hit, geometry, revision);
}

// ---- inner nodes

void NiOBBTreeNode::Refresh(NiAVObject* geometry, int32_t revision) {
  // Boxes are placed only when visited, so an unchanged revision costs nothing. The geometry
  // object itself is not compared: a tree used with two objects needs a different revision for
  // each, or the second would meet boxes placed for the first. New nodes start at revision 0 with
  // the identity placement.
  if (revision == m_iRevision) return;
  static const GeTransform identity;
  // Placement starts from the model box each time, so rounding does not build up over many moves.
  m_kBox.Transform(geometry ? geometry->GetWorldTransform() : identity);
  m_iRevision = revision;
}

bool NiOBBTreeNode::TestCollision(NiOBBTreeNode* other, NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA,
                                  int32_t depthB, int32_t revisionA, int32_t revisionB) {
  if (!other) return false;
  Refresh(geometryA, revisionA);
  other->Refresh(geometryB, revisionB);
  if (!m_kBox.TestMoving(other->m_kBox)) return false;
  // When the descent of this side ends here, overlapping boxes are enough for a yes.
  if (depthA == 0 || depthB == 0 || !m_pkChild[0] || !m_pkChild[1]) return true;
  // A leaf cannot be opened further, so only this side goes down and the other side's budget stays
  // as it is.
  if (other->IsLeaf()) {
    if (m_pkChild[0]->TestCollision(other, geometryA, geometryB, depthA - 1, depthB, revisionA, revisionB))
      return true;
    return m_pkChild[1]->TestCollision(other, geometryA, geometryB, depthA - 1, depthB, revisionA, revisionB);
  }
  for (NiOBBTreeNode* mine : m_pkChild)
    for (NiOBBTreeNode* theirs : other->m_pkChild)
      if (mine->TestCollision(theirs, geometryA, geometryB, depthA - 1, depthB - 1, revisionA, revisionB))
        return true;
  return false;
}

int32_t NiOBBTreeNode::FindCollisions(NiOBBTreeNode* other, NiAVObject* objectA, NiAVObject* objectB,
                                      NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA, int32_t depthB,
                                      int32_t revisionA, int32_t revisionB, bool& collided) {
  if (!other) return 0;
  Refresh(geometryA, revisionA);
  other->Refresh(geometryB, revisionB);
  if (!m_kBox.TestMoving(other->m_kBox)) return 0;
  if (depthA == 0 || depthB == 0 || !m_pkChild[0] || !m_pkChild[1])
    return ReportBoxContact(other, objectA, objectB, geometryA, geometryB, collided);
  // Only this side goes down; the other node waits until a leaf is reached, whose override then
  // descends the other tree. An answer above 0 ends the whole search, while 0 lets it go on to
  // further contacts.
  for (NiOBBTreeNode* mine : m_pkChild) {
    const int32_t r = mine->FindCollisions(other, objectA, objectB, geometryA, geometryB, depthA - 1, depthB,
                                           revisionA, revisionB, collided);
    if (r > 0) return r;
  }
  return 0;
}

int32_t NiOBBTreeNode::FindRayIntersections(const GePoint3& origin, const GePoint3& direction, NiRayPicker& picker,
                                            bool& hit, NiAVObject* geometry, int32_t revision) {
  Refresh(geometry, revision);
  if (!m_kBox.TestRay(origin, direction)) return 0;
  // The leaf override answers 0 on a hit as well as on a miss, so the search continues and gathers
  // hits from both children.
  for (NiOBBTreeNode* child : m_pkChild) {
    if (!child) continue;
    const int32_t r = child->FindRayIntersections(origin, direction, picker, hit, geometry, revision);
    if (r >= 1) return r;
  }
  return 0;
}

int32_t NiOBBTreeNode::ReportBoxContact(NiOBBTreeNode* other, NiAVObject* objectA, NiAVObject* objectB,
                                        NiAVObject* geometryA, NiAVObject* geometryB, bool& collided) {
  NiCollisionContact contact;
  contact.objectA = objectA;
  contact.objectB = objectB;
  contact.geometryObjectA = geometryA;
  contact.geometryObjectB = geometryB;
  const GePoint3 still{0.0f, 0.0f, 0.0f};
  // With both sides at rest no contact time needs solving. FindCollisions has already found the
  // boxes overlapping, so time 0 and the midpoint of the centres are used: centres at x 0 and 2
  // give 1.
  if (VelocityOf(m_kBox) == still && VelocityOf(other->m_kBox) == still) {
    contact.time = 0.0f;
    contact.point = (m_kBox.m_kWorld.centre + other->m_kBox.m_kWorld.centre) * 0.5f;
  } else if (!m_kBox.FindFirstContact(other->m_kBox, contact.time, contact.point)) {
    return 0;
  }
  // Set before the callbacks are asked, so a contact is noted even if neither side has a callback
  // or both answer 0.
  collided = true;
  m_kBox.GetNormal(contact.point, contact.normalA);
  other->m_kBox.GetNormal(contact.point, contact.normalB);
  return CallCollisionCallbacks(contact);
}

int32_t NiOBBTreeNode::CallCollisionCallbacks(NiCollisionContact& contact) {
  const int32_t answerA = AnswerOf(contact.objectA, contact.geometryObjectA, contact);
  // Must be saved before the exchange, after which contact.objectB holds side A's object.
  NiAVObject* objectB = contact.objectB;
  std::swap(contact.objectA, contact.objectB);
  std::swap(contact.normalA, contact.normalB);
  const int32_t answerB = AnswerOf(objectB, contact.geometryObjectB, contact);
  // Both sides are asked whatever the first one answers. Answers 1 and 2 give 2, 0 and 1 give 1,
  // and only 0 and 0 let the search go on.
  if (answerA == 2 || answerB == 2) return 2;
  if (answerA == 0 && answerB == 0) return 0;
  return 1;
}

// ---- leaves

bool NiOBBTreeLeaf::TestCollision(NiOBBTreeNode* other, NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA,
                                  int32_t depthB, int32_t revisionA, int32_t revisionB) {
  if (!other) return false;
  Refresh(geometryA, revisionA);
  other->Refresh(geometryB, revisionB);
  if (!m_kBox.TestMoving(other->GetBox())) return false;
  // Two leaves whose boxes meet count as meeting here; their triangles are compared only in
  // FindCollisions.
  if (other->IsLeaf() || depthB == 0 || !other->HasChildren()) return true;
  // This leaf stays put, so its own budget is passed on unchanged and only the other side's is
  // used up.
  for (NiOBBTreeNode* theirs : {other->GetChild(0), other->GetChild(1)})
    if (theirs && TestCollision(theirs, geometryA, geometryB, depthA, depthB - 1, revisionA, revisionB)) return true;
  return false;
}

int32_t NiOBBTreeLeaf::FindCollisions(NiOBBTreeNode* other, NiAVObject* objectA, NiAVObject* objectB,
                                      NiAVObject* geometryA, NiAVObject* geometryB, int32_t depthA, int32_t depthB,
                                      int32_t revisionA, int32_t revisionB, bool& collided) {
  if (!other) return 0;
  Refresh(geometryA, revisionA);
  other->Refresh(geometryB, revisionB);
  if (!m_kBox.TestMoving(other->GetBox())) return 0;
  if (other->IsLeaf()) {
    // A limited budget stops at 0 and never turns negative, so triangles are compared only when
    // both sides began unlimited. Starting at 5, two levels down leaves 3 and gives a box contact;
    // starting at -1 leaves -3 and goes to the triangles.
    if (depthA < 0 && depthB < 0)
      return ReportTriTriContact(static_cast<NiOBBTreeLeaf*>(other), objectA, objectB, geometryA, geometryB, collided);
    return ReportBoxContact(other, objectA, objectB, geometryA, geometryB, collided);
  }
  if (depthB != 0 && other->HasChildren()) {
    for (NiOBBTreeNode* theirs : {other->GetChild(0), other->GetChild(1)}) {
      if (!theirs) continue;
      const int32_t r = FindCollisions(theirs, objectA, objectB, geometryA, geometryB, depthA, depthB - 1, revisionA,
                                       revisionB, collided);
      if (r > 0) return r;
    }
    return 0;
  }
  return ReportBoxContact(other, objectA, objectB, geometryA, geometryB, collided);
}

int32_t NiOBBTreeLeaf::FindRayIntersections(const GePoint3& origin, const GePoint3& direction, NiRayPicker& picker,
                                            bool& hit, NiAVObject* geometry, int32_t revision) {
  Refresh(geometry, revision);
  GePoint3 point;
  float t = 0.0f, u = 0.0f, v = 0.0f;
  // The leaf's own box is not tested; the triangle is read straight from the world vertices, so
  // the ray must be in world space too.
  if (!NiRayTriangleIntersect(origin, direction, *m_apkVertex[0], *m_apkVertex[1], *m_apkVertex[2],
                              picker.GetFrontOnly(), point, t, u, v))
    return 0;
  // Any leaf's hit sets the flag; a later miss does not clear it.
  hit = true;
  NiRayPickRecord* record = picker.GetResults().Add(geometry);
  record->intersection = point;
  record->distance = t;
  if (picker.GetReturnNormal()) {
    // The direction follows the index order of the vertices, so exchanging two of them would flip
    // it.
    record->normal = NiCross(*m_apkVertex[1] - *m_apkVertex[0], *m_apkVertex[2] - *m_apkVertex[0]);
    record->normal.Unitize();
  }
  return 0;
}

int32_t NiOBBTreeLeaf::ReportTriTriContact(NiOBBTreeLeaf* other, NiAVObject* objectA, NiAVObject* objectB,
                                           NiAVObject* geometryA, NiAVObject* geometryB, bool& collided) {
  NiCollisionContact contact;
  contact.objectA = objectA;
  contact.objectB = objectB;
  contact.geometryObjectA = geometryA;
  contact.geometryObjectB = geometryB;
  if (!FindTriTriContact(*other, contact.time, contact.point)) return 0;
  collided = true;
  // These point at the leaves' own pointer arrays, so they hold only as long as both trees exist.
  contact.triangleA = m_apkVertex;
  contact.triangleB = other->m_apkVertex;
  m_kBox.GetNormal(contact.point, contact.normalA);
  other->m_kBox.GetNormal(contact.point, contact.normalB);
  return CallCollisionCallbacks(contact);
}

bool NiOBBTreeLeaf::FindTriTriContact(const NiOBBTreeLeaf& other, float& time, GePoint3& point) const {
  const GePoint3& vA = VelocityOf(m_kBox);
  const GePoint3& vB = VelocityOf(other.m_kBox);
  const float T = IntervalOf(m_kBox);
  float tA = 3.4028235e38f, tB = 3.4028235e38f;
  GePoint3 pA, pB;
  // Each call tests only the first triangle's edges against the second triangle, so the pair is
  // run both ways to catch an edge of either side. The mover takes the relative velocity while the
  // other is treated as resting.
  const bool a = NiTriTriFirstContact(m_apkVertex, other.m_apkVertex, vA - vB, T, tA, pA);
  const bool b = NiTriTriFirstContact(other.m_apkVertex, m_apkVertex, vB - vA, T, tB, pB);
  if (a && (!b || tB >= tA)) {
    time = tA;
    // The point was found with B held still, so B's travel is added back. With vA (3,0,0), vB
    // (1,0,0), time 0.5 and pA (4,0,0), the world point is (4.5,0,0). On equal times this side's
    // result is taken.
    point = pA + tA * vB;
  } else if (b) {
    time = tB;
    point = pB + tB * vA;
  } else {
    return false;
  }
  return true;
}
