// The first contact of two volumes moving at constant velocities over [0, tmax]: a Newton
// search on a distance function of time that is 0 when the volumes touch, negative when they
// overlap and positive when apart; each pair supplies the distance and, once a contact is
// found, the contact point and normal. Built on the caller's stack and solved once.
// The distance is the squared distance of the shapes over the squared radius, minus 1; a
// volume of no (or no finite) radius has no such measure and is never met.
#pragma once
#include <cstdint>

#include "scenegraph/collision/NiBoundingVolume.h"

class NiContactTimeSolver {
public:
  enum Result : int32_t { NOT_RUN = 0, NO_CONTACT = 1, CONTACT = 2, OVERLAPPING = 3 };
  static constexpr float NO_TIME = 3.4028235e38f;

  // tmax: the interval's end; h: the finite-difference step of the slopes; tolerance: the
  // distance counted as touching; iterations: the Newton step limit.
  NiContactTimeSolver(float tmax, float h, float tolerance, int32_t iterations);
  virtual ~NiContactTimeSolver() = default;

  // Solve under another name.
  virtual void Find(const GePoint3& velocityA, const GePoint3& velocityB) { Solve(velocityA, velocityB); }
  // Result kind 3 (OVERLAPPING) when the volumes overlap by more than the tolerance at time 0,
  // 2 (CONTACT) at the contact time, else 1 (NO_CONTACT) with the time NO_TIME; the point and
  // normal are set for kinds 2 and 3 only. A distance that is not a number gives kind 1.
  virtual void Solve(const GePoint3& velocityA, const GePoint3& velocityB);

  int32_t GetResultKind() const { return m_iResultKind; }
  float GetContactTime() const { return m_fContactTime; }
  const GePoint3& GetContactPoint() const { return m_kContactPoint; }
  const GePoint3& GetContactNormal() const { return m_kContactNormal; }

protected:
  // The normalised squared distance of the pair moved to time t.
  virtual float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) = 0;
  // Sets the contact point and normal once the result kind and time are known.
  virtual void ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) = 0;

  float m_fTMax;
  float m_fH;
  float m_fInvH;
  float m_fTolerance;
  int32_t m_iMaxIterations;
  int32_t m_iResultKind = NOT_RUN;
  float m_fContactTime = NO_TIME;
  GePoint3 m_kContactPoint{NO_TIME, NO_TIME, NO_TIME};
  GePoint3 m_kContactNormal{NO_TIME, NO_TIME, NO_TIME};
};

// A capsule (first) and a sphere (second); neither is owned.
class NiCapsuleSphereContactSolver : public NiContactTimeSolver {
public:
  NiCapsuleSphereContactSolver(const NiCapsuleBV* capsule, const NiSphereBV* sphere, float tmax, float h,
                               float tolerance, int32_t iterations);

protected:
  float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) override;
  void ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) override;

private:
  const NiCapsuleBV* m_pkCapsule;
  const NiSphereBV* m_pkSphere;
  float m_fInvSqrRadiusSum;
  float m_fSegmentParameter = NO_TIME;
};

// Two capsules; neither is owned.
class NiCapsuleCapsuleContactSolver : public NiContactTimeSolver {
public:
  NiCapsuleCapsuleContactSolver(const NiCapsuleBV* first, const NiCapsuleBV* second, float tmax, float h,
                                float tolerance, int32_t iterations);

protected:
  float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) override;
  void ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) override;

private:
  const NiCapsuleBV* m_pkFirst;
  const NiCapsuleBV* m_pkSecond;
  float m_fInvSqrRadiusSum;
  float m_fFirstParameter = NO_TIME;
  float m_fSecondParameter = NO_TIME;
};

// The box pairs' common part: the box (first, not owned), the inverse squared radius of the other
// volume and the box coordinates of the closest box point of the last distance. The normal points
// out of the box.
class NiBoxContactSolver : public NiContactTimeSolver {
protected:
  NiBoxContactSolver(const NiBoxBV* box, float radius, float tmax, float h, float tolerance, int32_t iterations);

  const NiBoxBV* m_pkBox;
  float m_fInvSqrRadius;
  float m_afBoxParameter[3] = {NO_TIME, NO_TIME, NO_TIME};
};

// A box and a sphere (not owned).
class NiBoxSphereContactSolver : public NiBoxContactSolver {
public:
  NiBoxSphereContactSolver(const NiBoxBV* box, const NiSphereBV* sphere, float tmax, float h, float tolerance,
                           int32_t iterations);

protected:
  float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) override;
  void ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) override;

private:
  const NiSphereBV* m_pkSphere;
};

// A box and a capsule (not owned). The normal is a face's axis, or the unit sum of the faces' axes
// at an edge or corner.
class NiBoxCapsuleContactSolver : public NiBoxContactSolver {
public:
  NiBoxCapsuleContactSolver(const NiBoxBV* box, const NiCapsuleBV* capsule, float tmax, float h, float tolerance,
                            int32_t iterations);

protected:
  float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) override;
  void ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) override;

private:
  const NiCapsuleBV* m_pkCapsule;
};

// The triangle pairs' common part: the triangle v0, v1, v2 (second, copied), the inverse squared
// radius of the volume and the parameters (s, t) of the closest triangle point of the last
// distance. The point is that triangle point (at the contact time for a contact after 0), the
// normal the negated unit normal edge0 × edge1, whatever side the volume comes from.
class NiTriangleContactSolver : public NiContactTimeSolver {
protected:
  NiTriangleContactSolver(const GePoint3& v0, const GePoint3& v1, const GePoint3& v2, float radius, float tmax,
                          float h, float tolerance, int32_t iterations);
  void ContactPoint(const GePoint3& velocityA, const GePoint3& velocityB) override;

  NiEdgeTriangle m_kTriangle;
  float m_fInvSqrRadius;
  float m_fTriangleS = NO_TIME;
  float m_fTriangleT = NO_TIME;
};

// A sphere (first, not owned) and a triangle.
class NiSphereTriContactSolver : public NiTriangleContactSolver {
public:
  NiSphereTriContactSolver(const NiSphereBV* sphere, const GePoint3& v0, const GePoint3& v1, const GePoint3& v2,
                           float tmax, float h, float tolerance, int32_t iterations);

protected:
  float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) override;

private:
  const NiSphereBV* m_pkSphere;
};

// A capsule (first, not owned) and a triangle.
class NiCapsuleTriContactSolver : public NiTriangleContactSolver {
public:
  NiCapsuleTriContactSolver(const NiCapsuleBV* capsule, const GePoint3& v0, const GePoint3& v1, const GePoint3& v2,
                            float tmax, float h, float tolerance, int32_t iterations);

protected:
  float Distance(const GePoint3& velocityA, const GePoint3& velocityB, float t) override;

private:
  const NiCapsuleBV* m_pkCapsule;
};
