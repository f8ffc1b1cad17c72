// Collision volumes (least form): the base with its kind code, spheres, oriented boxes and
// half-spaces, and the pair test of a half-space against a sphere or a box.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiBoundingVolume {
public:
  enum Kind : int32_t { BASE_BV = -1, SPHERE_BV = 0, BOX_BV = 1, HALFSPACE_BV = 5 };

  virtual ~NiBoundingVolume() = default;
  virtual int32_t Type() const { return BASE_BV; }
  // A new volume of the same kind with default members.
  virtual NiBoundingVolume* Create() const { return new NiBoundingVolume; }

  // Whether the two volumes meet at some moment of [0, time] while moving at their velocities.
  // Pairs without a test answer false.
  static bool TestPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                       const GePoint3& velocityB);
};

class NiSphereBV : public NiBoundingVolume {
public:
  NiSphereBV() = default;
  NiSphereBV(float radius, const GePoint3& centre) : m_kCenter(centre), m_fRadius(radius) {}
  int32_t Type() const override { return SPHERE_BV; }
  NiBoundingVolume* Create() const override { return new NiSphereBV; }

  GePoint3 m_kCenter;
  float m_fRadius = 1.0f;
};

class NiBoxBV : public NiBoundingVolume {
public:
  NiBoxBV() = default;
  NiBoxBV(const GePoint3& extents, const GePoint3& centre, const GePoint3& axis0, const GePoint3& axis1,
          const GePoint3& axis2)
      : m_kCenter(centre), m_akAxis{axis0, axis1, axis2}, m_afExtent{extents.x, extents.y, extents.z} {}
  int32_t Type() const override { return BOX_BV; }
  NiBoundingVolume* Create() const override { return new NiBoxBV; }

  GePoint3 m_kCenter;
  GePoint3 m_akAxis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float m_afExtent[3] = {1.0f, 1.0f, 1.0f};
};

// The points x with normal · x >= constant.
class NiHalfSpaceBV : public NiBoundingVolume {
public:
  NiHalfSpaceBV() = default;
  // The plane through the point with the normal.
  NiHalfSpaceBV(const GePoint3& centre, const GePoint3& normal);
  int32_t Type() const override { return HALFSPACE_BV; }
  NiBoundingVolume* Create() const override { return new NiHalfSpaceBV; }

  // Stores the plane with a unit normal (the constant divided by the normal's former length); a
  // zero normal gives the zero plane.
  void SetPlane(float nx, float ny, float nz, float constant);
  const GePoint3& GetNormal() const { return m_kNormal; }
  float GetConstant() const { return m_fConstant; }
  const GePoint3& GetCenter() const { return m_kCenter; }
  void SetCenter(const GePoint3& centre) { m_kCenter = centre; }

private:
  GePoint3 m_kNormal{0.0f, 1.0f, 0.0f};
  float m_fConstant = 0.0f;
  GePoint3 m_kCenter;
};
