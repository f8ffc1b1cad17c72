// The plain shapes of the distance routines: a segment, a triangle and a parallelogram given
// by an origin and edge vectors, all in one common space. No virtual functions; each is its
// floats in declaration order.
#pragma once

#include "base/GeTypes.h"

// The points origin + t·direction, t in [0, 1]; the direction is not normalised.
struct NiLineSegment {
  GePoint3 m_kOrigin;
  GePoint3 m_kDirection;

  void GetPoint(GePoint3& p, float t) const { p = m_kOrigin + t * m_kDirection; }
  bool operator==(const NiLineSegment& o) const { return m_kOrigin == o.m_kOrigin && m_kDirection == o.m_kDirection; }
  bool operator!=(const NiLineSegment& o) const { return !(*this == o); }
};

// The points origin + s·edge0 + t·edge1 with s, t >= 0 and s + t <= 1: origin is vertex 0,
// edge0 = vertex 1 - vertex 0, edge1 = vertex 2 - vertex 0.
struct NiEdgeTriangle {
  GePoint3 m_kOrigin;
  GePoint3 m_kEdge0;
  GePoint3 m_kEdge1;

  // The unit normal edge0 × edge1; the zero vector when the product's length is 1e-6 or less.
  void GetNormal(GePoint3& n) const;
};

// The points origin + s·edge0 + t·edge1 with s and t each in [0, 1].
struct NiEdgeParallelogram {
  GePoint3 m_kOrigin;
  GePoint3 m_kEdge0;
  GePoint3 m_kEdge1;
};
