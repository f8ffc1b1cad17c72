// The first contact of two moving triangles: each edge of one, swept by the relative motion, is
// cut with the plane of the other, and the part of the cut inside that triangle gives the
// earliest meeting.
#include <utility>

#include "scenegraph/collision/NiOBBTree.h"
#include "scenegraph/collision/NiSqrDistance.h"
#include "scenegraph/core/scene/NiMath.h"

bool NiSweptEdgePlane(float T, const GePoint3& n, float c, const GePoint3& v, const GePoint3& e0, const GePoint3& e1,
                      float& time0, GePoint3& point0, float& time1, GePoint3& point1) {
  const GePoint3 moved = T * v;
  const float d00 = n.Dot(e0 + 0.0f * v) - c;
  const float d10 = n.Dot(e1 + 0.0f * v) - c;
  const float d0T = n.Dot(e0 + moved) - c;
  const float d1T = n.Dot(e1 + moved) - c;
  // The four sides of the swept parallelogram: the time-0 edge, the paths of E0 and E1, the
  // time-T edge.
  struct Side {
    float da, db;
  };
  const Side sides[4] = {{d00, d10}, {d00, d0T}, {d10, d1T}, {d0T, d1T}};
  int found = 0;
  for (int s = 0; s < 4; ++s) {
    const float da = sides[s].da, db = sides[s].db;
    if (da == 0.0f && db == 0.0f) {
      // The side lies in the plane: its two ends.
      switch (s) {
        case 0: time0 = 0.0f; point0 = e0; time1 = 0.0f; point1 = e1; break;
        case 1: time0 = 0.0f; point0 = e0; time1 = T; point1 = e0 + moved; break;
        case 2: time0 = 0.0f; point0 = e1; time1 = T; point1 = e1 + moved; break;
        default: time0 = T; point0 = e0 + moved; time1 = T; point1 = e1 + moved; break;
      }
      return true;
    }
    if (!(da * db <= 0.0f)) continue;
    float time;
    GePoint3 point;
    if (s == 0) {
      const float r = da / (da - db);
      time = 0.0f;
      point = e0 * (1.0f - r) + e1 * r;
    } else if (s == 1) {
      time = T * da / (da - db);
      point = e0 + time * v;
    } else if (s == 2) {
      time = T * da / (da - db);
      point = e1 + time * v;
    } else {
      const float r = da / (da - db);
      time = T;
      point = e0 * (1.0f - r) + e1 * r + moved;
    }
    if (found == 0) {
      time0 = time;
      point0 = point;
      found = 1;
    } else {
      time1 = time;
      point1 = point;
      if (time1 < time0) {
        std::swap(time0, time1);
        std::swap(point0, point1);
      }
      return true;
    }
  }
  if (found == 0) return false;
  time1 = time0;
  point1 = point0;
  return true;
}

bool NiEdgeTriangleFirstContact(const GePoint3& e0, const GePoint3& e1, const GePoint3* const* q, const GePoint3& n,
                                float c, const GePoint3& v, float T, float& earliest, GePoint3& point) {
  float time0, time1;
  GePoint3 point0, point1;
  if (!NiSweptEdgePlane(T, n, c, v, e0, e1, time0, point0, time1, point1)) return false;
  float w0[3], w1[3];
  NiTriangleBarycentric(*q[0], *q[1], *q[2], point0, w0);
  NiTriangleBarycentric(*q[0], *q[1], *q[2], point1, w1);
  if (w0[0] >= 0.0f && w0[1] >= 0.0f && w0[2] >= 0.0f) {
    if (time0 < earliest) {
      earliest = time0;
      point = point0;
    }
    return true;
  }
  int k = 0;
  while (k < 3 && !(w0[k] < 0.0f)) ++k;
  if (k == 3 || !(w1[k] >= 0.0f)) return false;
  // Where weight k becomes 0 along the meeting segment; the other two must not be negative there.
  const float lambda = w0[k] / (w0[k] - w1[k]);
  for (int o = 0; o < 3; ++o) {
    if (o == k) continue;
    if (!((1.0f - lambda) * w0[o] + lambda * w1[o] >= 0.0f)) return false;
  }
  const float time = (1.0f - lambda) * time0 + lambda * time1;
  if (time < earliest) {
    earliest = time;
    point = (1.0f - lambda) * point0 + lambda * point1;
  }
  return true;
}

bool NiTriTriFirstContact(const GePoint3* const* p, const GePoint3* const* q, const GePoint3& v, float T,
                          float& earliest, GePoint3& point) {
  const GePoint3 n = NiCross(*q[1] - *q[0], *q[2] - *q[0]);
  // A triangle without area has no plane: every distance would be 0 and every edge would seem to
  // lie in it.
  if (!(n.SqrLength() > 0.0f)) return false;
  const float c = n.Dot(*q[0]);
  bool any = false;
  any |= NiEdgeTriangleFirstContact(*p[0], *p[1], q, n, c, v, T, earliest, point);
  any |= NiEdgeTriangleFirstContact(*p[0], *p[2], q, n, c, v, T, earliest, point);
  any |= NiEdgeTriangleFirstContact(*p[1], *p[2], q, n, c, v, T, earliest, point);
  return any;
}
