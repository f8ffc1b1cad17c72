/*
 * Finds when two moving volumes first touch, and where. Solve in the base class runs the search
 * and knows nothing about shapes: it calls the pair's Distance for a time, and ContactPoint once a
 * result is settled. Distance moves copies of the shapes, never the originals, and leaves the
 * closest-point parameters of its latest call in members. ContactPoint reads those members
 * together with the result kind and time, so the order of the Distance calls matters.
 */
#include "scenegraph/collision/NiContactTimeSolver.h"

#include <cmath>
#include <limits>

#include "scenegraph/collision/NiSqrDistance.h"
#include "scenegraph/core/scene/NiMath.h"

// The reciprocal is stored because every slope is divided by h. An h of 0 turns each slope into 0
// times infinity, a NaN, and then only contacts at time 0 are found.
NiContactTimeSolver::NiContactTimeSolver(float tmax, float h, float tolerance, int32_t iterations)
    : m_fTMax(tmax), m_fH(h), m_fInvH(1.0f / h), m_fTolerance(tolerance), m_iMaxIterations(iterations) {}

// Newton's method from time 0. For a radius sum of 1 and centres 3 apart closing at speed 1, the
// distance is (3 - t)² - 1: it starts at 8 with a slope near -6, and t runs through 1.33, 1.87 and
// 1.99 towards 2.
void NiContactTimeSolver::Solve(const GePoint3& velocityA, const GePoint3& velocityB) {
  auto miss = [this] {
    m_iResultKind = NO_CONTACT;
    m_fContactTime = NO_TIME;
  };
  auto contact = [&](int32_t kind, float t) {
    m_iResultKind = kind;
    m_fContactTime = t;
    // Runs after the kind and time are stored, because the overrides read both.
    ContactPoint(velocityA, velocityB);
  };
  const float f0 = Distance(velocityA, velocityB, 0.0f);
  if (std::isnan(f0)) return miss();
  // Tested before the contact case: a slight overlap, between -tolerance and 0, counts as a
  // contact at time 0 instead.
  if (f0 <= -m_fTolerance) return contact(OVERLAPPING, 0.0f);
  if (f0 <= 1.1920929e-7f) return contact(CONTACT, 0.0f);
  // Equal velocities keep the gap constant, so volumes apart now stay apart.
  if (velocityA == velocityB) return miss();
  // Slopes by backward differences; "not below 0" is also true of a NaN slope.
  const float g0 = (f0 - Distance(velocityA, velocityB, -m_fH)) * m_fInvH;
  // From here on f0 is positive and g0 negative, which makes the first step go forward in time.
  if (!(g0 < 0.0f)) return miss();
  // A positive value at the end that is no longer falling does not rule out a contact, since the
  // volumes may have met and parted within the interval; only the search can tell.
  const float f1 = Distance(velocityA, velocityB, m_fTMax);
  if (f1 > 0.0f) {
    // Apart at the end and still approaching: they have not met before it.
    const float g1 = (f1 - Distance(velocityA, velocityB, m_fTMax - m_fH)) * m_fInvH;
    if (g1 < 0.0f) return miss();
  }
  float t = 0.0f, f = f0, g = g0;
  for (int32_t i = 1; i <= m_iMaxIterations; ++i) {
    // For convex shapes in straight motion the squared distance is a convex function of time. The
    // backward slope is then at least as steep as the true one, so steps fall short of the first
    // contact instead of jumping over it.
    t = t - f / g;
    // Past the end of the interval the contact is too late to count; the negated test also ends
    // the search on a NaN.
    if (!(t <= m_fTMax)) return miss();
    f = Distance(velocityA, velocityB, t);
    // Leaves before the slope is taken, because that call would overwrite the closest-point
    // parameters of time t with those of t - h. The tolerance applies to the normalised square:
    // 0.01 at a radius sum of 1 is a gap of about 0.005.
    if (f <= m_fTolerance) break;
    g = (f - Distance(velocityA, velocityB, t - m_fH)) * m_fInvH;
    // The closest approach has been passed without touching.
    if (!(g < 0.0f)) return miss();
  }
  // A contact, also when the steps ran out.
  contact(CONTACT, t);
}

namespace {

// The unit vector from a to b; (0, 0, 1) when they coincide.
GePoint3 Towards(const GePoint3& a, const GePoint3& b) {
  // Coinciding points have no direction to normalise.
  if (a == b) return GePoint3{0.0f, 0.0f, 1.0f};
  GePoint3 n = b - a;
  n.Unitize();
  return n;
}

// Only the origin moves, so a parameter found on the moved segment is also valid on the original
// one. The ContactPoint methods rely on this: they evaluate the original and add time times
// velocity.
NiLineSegment Moved(const NiLineSegment& s, const GePoint3& velocity, float t) {
  return NiLineSegment{s.m_kOrigin + t * velocity, s.m_kDirection};
}

// With radius 2 this is 0.25, so a squared distance of 9 normalises to 1.25 and touching, at 4, to
// 0.
float InverseSquare(float r) { return 1.0f / (r * r); }

// The squared distance q measured in squared radii, less 1. Not a number for a radius of 0 (or
// one that is not finite), which the search answers with no contact.
float Normalised(float q, float inverseSquare) {
  if (!(std::fabs(inverseSquare) < NI_INFINITY)) return std::numeric_limits<float>::quiet_NaN();
  return q * inverseSquare - 1.0f;
}

}  // namespace

// ---- capsule and sphere

NiCapsuleSphereContactSolver::NiCapsuleSphereContactSolver(const NiCapsuleBV* capsule, const NiSphereBV* sphere,
                                                           float tmax, float h, float tolerance, int32_t iterations)
    : NiContactTimeSolver(tmax, h, tolerance, iterations),
      m_pkCapsule(capsule),
      m_pkSphere(sphere),
      m_fInvSqrRadiusSum(InverseSquare(capsule->GetRadius() + sphere->m_fRadius)) {}

// The sphere is treated as a point and its radius added to the capsule's, which leaves a
// point-to-segment distance.
float NiCapsuleSphereContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiLineSegment segment = Moved(m_pkCapsule->GetSegment(), velocityA, t);
  const GePoint3 centre = m_pkSphere->m_kCenter + t * velocityB;
  const float q = NiSqrDistPointSegment(centre, segment, m_fSegmentParameter);
  return Normalised(q, m_fInvSqrRadiusSum);
}

void NiCapsuleSphereContactSolver::ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) {
  GePoint3 p;
  m_pkCapsule->GetSegment().GetPoint(p, m_fSegmentParameter);
  GePoint3 c = m_pkSphere->m_kCenter;
  // At a contact the two points are about a radius sum apart, so n has a direction, from capsule
  // to sphere, and the point lies on the capsule's surface. In an overlap they may coincide, hence
  // Towards.
  if (m_iResultKind == CONTACT) {
    p += m_fContactTime * velocityA;
    c += m_fContactTime * velocityB;
    GePoint3 n = c - p;
    n.Unitize();
    m_kContactNormal = n;
    m_kContactPoint = p + m_pkCapsule->GetRadius() * n;
  } else {
    m_kContactPoint = (p + c) * 0.5f;
    m_kContactNormal = Towards(p, c);
  }
}

// ---- two capsules

NiCapsuleCapsuleContactSolver::NiCapsuleCapsuleContactSolver(const NiCapsuleBV* first, const NiCapsuleBV* second,
                                                             float tmax, float h, float tolerance, int32_t iterations)
    : NiContactTimeSolver(tmax, h, tolerance, iterations),
      m_pkFirst(first),
      m_pkSecond(second),
      m_fInvSqrRadiusSum(InverseSquare(first->GetRadius() + second->GetRadius())) {}

// Reduces the pair to its two core segments, and stores one parameter for each.
float NiCapsuleCapsuleContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiLineSegment a = Moved(m_pkFirst->GetSegment(), velocityA, t);
  const NiLineSegment b = Moved(m_pkSecond->GetSegment(), velocityB, t);
  const float q = NiSqrDistSegmentSegment(a, b, m_fFirstParameter, m_fSecondParameter);
  return Normalised(q, m_fInvSqrRadiusSum);
}

void NiCapsuleCapsuleContactSolver::ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) {
  GePoint3 p1, p2;
  m_pkFirst->GetSegment().GetPoint(p1, m_fFirstParameter);
  m_pkSecond->GetSegment().GetPoint(p2, m_fSecondParameter);
  // Same scheme as for capsule and sphere, with the normal running from the first capsule to the
  // second.
  if (m_iResultKind == CONTACT) {
    p1 += m_fContactTime * velocityA;
    p2 += m_fContactTime * velocityB;
    GePoint3 n = p2 - p1;
    n.Unitize();
    m_kContactNormal = n;
    m_kContactPoint = p1 + m_pkFirst->GetRadius() * n;
  } else {
    m_kContactPoint = (p1 + p2) * 0.5f;
    m_kContactNormal = Towards(p1, p2);
  }
}

// ---- boxes

NiBoxContactSolver::NiBoxContactSolver(const NiBoxBV* box, float radius, float tmax, float h, float tolerance,
                                       int32_t iterations)
    : NiContactTimeSolver(tmax, h, tolerance, iterations), m_pkBox(box), m_fInvSqrRadius(InverseSquare(radius)) {}

// The box has no radius, so the sphere's alone sets the scale of the distance.
NiBoxSphereContactSolver::NiBoxSphereContactSolver(const NiBoxBV* box, const NiSphereBV* sphere, float tmax, float h,
                                                   float tolerance, int32_t iterations)
    : NiBoxContactSolver(box, sphere->m_fRadius, tmax, h, tolerance, iterations), m_pkSphere(sphere) {}

namespace {

// The box translated by t·velocity (axes and extents unchanged).
NiBoxBV MovedBox(const NiBoxBV& box, const GePoint3& velocity, float t) {
  NiBoxBV moved(box);
  moved.m_kCenter = box.m_kCenter + t * velocity;
  return moved;
}

// b holds signed lengths along the box axes from the centre: (1, 0, -2) is one unit along axis 0
// and two back along axis 2.
GePoint3 BoxPointAt(const NiBoxBV& box, const GePoint3& centre, const float b[3]) {
  return centre + b[0] * box.m_akAxis[0] + b[1] * box.m_akAxis[1] + b[2] * box.m_akAxis[2];
}

GePoint3 UnitOf(GePoint3 v) {
  v.Unitize();
  return v;
}

}  // namespace

float NiBoxSphereContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiBoxBV box = MovedBox(*m_pkBox, velocityA, t);
  const GePoint3 centre = m_pkSphere->m_kCenter + t * velocityB;
  float* b = m_afBoxParameter;
  return Normalised(NiSqrDistPointBox(centre, box, b[0], b[1], b[2]), m_fInvSqrRadius);
}

void NiBoxSphereContactSolver::ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) {
  const GePoint3& c = m_pkSphere->m_kCenter;
  const GePoint3& boxCentre = m_pkBox->m_kCenter;
  GePoint3 sphereAt = c;
  if (m_iResultKind == CONTACT) {
    m_kContactPoint = BoxPointAt(*m_pkBox, boxCentre + m_fContactTime * velocityA, m_afBoxParameter);
    sphereAt = c + m_fContactTime * velocityB;
  } else {
    // Overlapping at 0: the point depends on which of the two moves faster.
    const float k = velocityB.SqrLength() - velocityA.SqrLength();
    // The box is clearly faster, so its velocity is not zero and u exists. With the box at the
    // origin moving along +x and a unit sphere resting at (1, 0, 0), the aim point is (-2, 0, 0),
    // w is (-1, 0, 0), the contact point is the origin and the normal is +x.
    if (k < -0.00001f) {
      const GePoint3 u = UnitOf(velocityA);
      const GePoint3 w = UnitOf((boxCentre - (2.0f * m_pkSphere->m_fRadius) * u) - c);
      m_kContactPoint = c + m_pkSphere->m_fRadius * w;
      m_kContactNormal = -w;
      return;
    }
    if (k > 0.00001f)
      m_kContactPoint = BoxPointAt(*m_pkBox, boxCentre, m_afBoxParameter);
    else
      m_kContactPoint = (c + boxCentre) * 0.5f;
  }
  m_kContactNormal = UnitOf(sphereAt - m_kContactPoint);
}

// ---- box and capsule

NiBoxCapsuleContactSolver::NiBoxCapsuleContactSolver(const NiBoxBV* box, const NiCapsuleBV* capsule, float tmax,
                                                     float h, float tolerance, int32_t iterations)
    : NiBoxContactSolver(box, capsule->GetRadius(), tmax, h, tolerance, iterations), m_pkCapsule(capsule) {}

float NiBoxCapsuleContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiBoxBV box = MovedBox(*m_pkBox, velocityA, t);
  const NiLineSegment segment = Moved(m_pkCapsule->GetSegment(), velocityB, t);
  // The segment's own parameter is not kept, as the contact is described from the box side alone.
  float u = 0.0f;
  float* b = m_afBoxParameter;
  return Normalised(NiSqrDistSegmentBox(segment, box, u, b[0], b[1], b[2]), m_fInvSqrRadius);
}

void NiBoxCapsuleContactSolver::ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) {
  // An overlap has time 0, so one expression covers both result kinds.
  m_kContactPoint = BoxPointAt(*m_pkBox, m_pkBox->m_kCenter + m_fContactTime * velocityA, m_afBoxParameter);
  int32_t flags[3];
  for (int k = 0; k < 3; ++k) {
    const float b = m_afBoxParameter[k], e = m_pkBox->m_afExtent[k];
    // The exact comparison depends on clamped coordinates being set to the extent itself. With
    // extents (1, 2, 3), the coordinates (1, 0.5, -3) give flags 1, 0, -1: an edge between two
    // faces.
    flags[k] = b == -e ? -1 : (b == e ? 1 : 0);
  }
  m_kContactNormal = m_pkBox->GetContactNormal(flags[0], flags[1], flags[2], velocityB - velocityA);
}

// ---- triangles

namespace {

NiEdgeTriangle MovedTriangle(const NiEdgeTriangle& triangle, const GePoint3& velocity, float t) {
  return NiEdgeTriangle{triangle.m_kOrigin + t * velocity, triangle.m_kEdge0, triangle.m_kEdge1};
}

}  // namespace

// The triangle is stored as a corner and two edges so that s and t apply directly. For (0,0,0),
// (4,0,0), (0,4,0), the parameters s = 0.25 and t = 0.5 mean the point (1, 2, 0).
NiTriangleContactSolver::NiTriangleContactSolver(const GePoint3& v0, const GePoint3& v1, const GePoint3& v2,
                                                 float radius, float tmax, float h, float tolerance,
                                                 int32_t iterations)
    : NiContactTimeSolver(tmax, h, tolerance, iterations),
      m_kTriangle{v0, v1 - v0, v2 - v0},
      m_fInvSqrRadius(InverseSquare(radius)) {}

void NiTriangleContactSolver::ContactPoint(const GePoint3&, const GePoint3& velocityB) {
  m_kContactPoint = m_kTriangle.m_kOrigin + m_fTriangleS * m_kTriangle.m_kEdge0 + m_fTriangleT * m_kTriangle.m_kEdge1;
  GePoint3 n;
  m_kTriangle.GetNormal(n);
  m_kContactNormal = -n;
  // The triangle is the second volume and moves with velocityB; its stored copy stays at time 0.
  if (m_iResultKind == CONTACT) m_kContactPoint += m_fContactTime * velocityB;
}

NiSphereTriContactSolver::NiSphereTriContactSolver(const NiSphereBV* sphere, const GePoint3& v0, const GePoint3& v1,
                                                   const GePoint3& v2, float tmax, float h, float tolerance,
                                                   int32_t iterations)
    : NiTriangleContactSolver(v0, v1, v2, sphere->m_fRadius, tmax, h, tolerance, iterations), m_pkSphere(sphere) {}

// Here velocityA belongs to the sphere, whereas in the box pairs the first velocity moves the box.
float NiSphereTriContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const GePoint3 centre = m_pkSphere->m_kCenter + t * velocityA;
  const NiEdgeTriangle triangle = MovedTriangle(m_kTriangle, velocityB, t);
  return Normalised(NiSqrDistPointTriangle(centre, triangle, m_fTriangleS, m_fTriangleT), m_fInvSqrRadius);
}

NiCapsuleTriContactSolver::NiCapsuleTriContactSolver(const NiCapsuleBV* capsule, const GePoint3& v0,
                                                     const GePoint3& v1, const GePoint3& v2, float tmax, float h,
                                                     float tolerance, int32_t iterations)
    : NiTriangleContactSolver(v0, v1, v2, capsule->GetRadius(), tmax, h, tolerance, iterations),
      m_pkCapsule(capsule) {}

float NiCapsuleTriContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiLineSegment segment = Moved(m_pkCapsule->GetSegment(), velocityA, t);
  const NiEdgeTriangle triangle = MovedTriangle(m_kTriangle, velocityB, t);
  // Discarded, since the contact point is taken on the triangle.
  float u = 0.0f;
  return Normalised(NiSqrDistSegmentTriangle(segment, triangle, u, m_fTriangleS, m_fTriangleT), m_fInvSqrRadius);
}
