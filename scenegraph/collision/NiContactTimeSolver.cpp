#include "scenegraph/collision/NiContactTimeSolver.h"

#include <cmath>

#include "scenegraph/collision/NiSqrDistance.h"

NiContactTimeSolver::NiContactTimeSolver(float tmax, float h, float tolerance, int32_t iterations)
    : m_fTMax(tmax), m_fH(h), m_fInvH(1.0f / h), m_fTolerance(tolerance), m_iMaxIterations(iterations) {}

void NiContactTimeSolver::Solve(const GePoint3& velocityA, const GePoint3& velocityB) {
  auto miss = [this] {
    m_iResultKind = NO_CONTACT;
    m_fContactTime = NO_TIME;
  };
  auto contact = [&](int32_t kind, float t) {
    m_iResultKind = kind;
    m_fContactTime = t;
    ContactPoint(velocityA, velocityB);
  };
  const float f0 = Distance(velocityA, velocityB, 0.0f);
  if (std::isnan(f0)) return miss();
  if (f0 <= -m_fTolerance) return contact(OVERLAPPING, 0.0f);
  if (f0 <= 1.1920929e-7f) return contact(CONTACT, 0.0f);
  if (velocityA == velocityB) return miss();
  // Slopes by backward differences; "not below 0" is also true of a NaN slope.
  const float g0 = (f0 - Distance(velocityA, velocityB, -m_fH)) * m_fInvH;
  if (!(g0 < 0.0f)) return miss();
  const float f1 = Distance(velocityA, velocityB, m_fTMax);
  if (f1 > 0.0f) {
    // Apart at the end and still approaching: they have not met before it.
    const float g1 = (f1 - Distance(velocityA, velocityB, m_fTMax - m_fH)) * m_fInvH;
    if (g1 < 0.0f) return miss();
  }
  float t = 0.0f, f = f0, g = g0;
  for (int32_t i = 1; i <= m_iMaxIterations; ++i) {
    t = t - f / g;
    if (!(t <= m_fTMax)) return miss();
    f = Distance(velocityA, velocityB, t);
    if (f <= m_fTolerance) break;
    g = (f - Distance(velocityA, velocityB, t - m_fH)) * m_fInvH;
    if (!(g < 0.0f)) return miss();
  }
  // A contact, also when the steps ran out.
  contact(CONTACT, t);
}

namespace {

// The unit vector from a to b; (0, 0, 1) when they coincide.
GePoint3 Towards(const GePoint3& a, const GePoint3& b) {
  if (a == b) return GePoint3{0.0f, 0.0f, 1.0f};
  GePoint3 n = b - a;
  n.Unitize();
  return n;
}

NiLineSegment Moved(const NiLineSegment& s, const GePoint3& velocity, float t) {
  return NiLineSegment{s.m_kOrigin + t * velocity, s.m_kDirection};
}

float InverseSquare(float r) { return 1.0f / (r * r); }

}  // namespace

// ---- capsule and sphere

NiCapsuleSphereContactSolver::NiCapsuleSphereContactSolver(const NiCapsuleBV* capsule, const NiSphereBV* sphere,
                                                           float tmax, float h, float tolerance, int32_t iterations)
    : NiContactTimeSolver(tmax, h, tolerance, iterations),
      m_pkCapsule(capsule),
      m_pkSphere(sphere),
      m_fInvSqrRadiusSum(InverseSquare(capsule->GetRadius() + sphere->m_fRadius)) {}

float NiCapsuleSphereContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiLineSegment segment = Moved(m_pkCapsule->GetSegment(), velocityA, t);
  const GePoint3 centre = m_pkSphere->m_kCenter + t * velocityB;
  const float q = NiSqrDistPointSegment(centre, segment, m_fSegmentParameter);
  return q * m_fInvSqrRadiusSum - 1.0f;
}

void NiCapsuleSphereContactSolver::ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) {
  GePoint3 p;
  m_pkCapsule->GetSegment().GetPoint(p, m_fSegmentParameter);
  GePoint3 c = m_pkSphere->m_kCenter;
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

float NiCapsuleCapsuleContactSolver::Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) {
  const NiLineSegment a = Moved(m_pkFirst->GetSegment(), velocityA, t);
  const NiLineSegment b = Moved(m_pkSecond->GetSegment(), velocityB, t);
  const float q = NiSqrDistSegmentSegment(a, b, m_fFirstParameter, m_fSecondParameter);
  return q * m_fInvSqrRadiusSum - 1.0f;
}

void NiCapsuleCapsuleContactSolver::ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) {
  GePoint3 p1, p2;
  m_pkFirst->GetSegment().GetPoint(p1, m_fFirstParameter);
  m_pkSecond->GetSegment().GetPoint(p2, m_fSecondParameter);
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
