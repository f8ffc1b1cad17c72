#include "scenegraph/collision/NiSqrDistance.h"

#include <cmath>

#include "scenegraph/core/scene/NiMath.h"

void NiEdgeTriangle::GetNormal(GePoint3& n) const {
  n = NiCross(m_kEdge0, m_kEdge1);
  n.Unitize();
}

namespace {

// NaN stays NaN.
float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Whether two edges span no area for single precision: |e0 × e1|² = a00·a11 − a01² at most a
// millionth of a00·a11 (the edges within about 0.06° of each other), or a null edge. The
// rounding of that difference is of this order, so its sign and size say nothing then.
bool SpansNoArea(float det, float a00, float a11) { return !(det > 1e-6f * a00 * a11); }

// ---- the two-segment quadratic

struct SegmentPair {
  float a, b, c, p, q, f;

  // f + 2·t0·p − 2·t1·q + t0²·a − 2·t0·t1·b + t1²·c
  float At(float t0, float t1) const {
    return f + 2.0f * t0 * p - 2.0f * t1 * q + t0 * t0 * a - 2.0f * t0 * t1 * b + t1 * t1 * c;
  }
  // The least on the edge t1 = k of the unit square, and on the edge t0 = k.
  float AlongT0(float k) const { return a > 0.0f ? Clamp01((k * b - p) / a) : 0.0f; }
  float AlongT1(float k) const { return c > 0.0f ? Clamp01((q + k * b) / c) : 0.0f; }
};

// Keeps (t0, t1) unless another pair is clearly lower.
void KeepLower(const SegmentPair& m, float& best, float& t0, float& t1, float u0, float u1) {
  const float v = std::fabs(m.At(u0, u1));
  if (v < best - 1e-5f * best) {
    best = v;
    t0 = u0;
    t1 = u1;
  }
}

}  // namespace

float NiSqrDistPointSegment(const GePoint3& p, const NiLineSegment& segment, float& t) {
  const GePoint3 w = p - segment.m_kOrigin;
  const float g = segment.m_kDirection.Dot(w);
  if (g <= 0.0f) {
    t = 0.0f;
    return w.Dot(w);
  }
  const float length = segment.m_kDirection.Dot(segment.m_kDirection);
  if (g >= length) {
    t = 1.0f;
    const GePoint3 d = w - segment.m_kDirection;
    return d.Dot(d);
  }
  t = g / length;
  const GePoint3 d = w - t * segment.m_kDirection;
  return d.Dot(d);
}

float NiSqrDistSegmentSegment(const NiLineSegment& segment0, const NiLineSegment& segment1, float& t0, float& t1) {
  const GePoint3& d0 = segment0.m_kDirection;
  const GePoint3& d1 = segment1.m_kDirection;
  const GePoint3 delta = segment0.m_kOrigin - segment1.m_kOrigin;
  SegmentPair m;
  m.a = d0.Dot(d0);
  m.b = d0.Dot(d1);
  m.c = d1.Dot(d1);
  m.p = delta.Dot(d0);
  m.q = delta.Dot(d1);
  m.f = delta.Dot(delta);
  const GePoint3 cross = NiCross(d0, d1);
  const float det = std::fabs(m.a * m.c - m.b * m.b);
  if (cross.Dot(cross) > 0.000001f && det > 0.0f) {
    const float s = m.b * m.q - m.c * m.p;
    const float u = m.a * m.q - m.b * m.p;
    const bool sLow = s < 0.0f, sHigh = s > det, uLow = u < 0.0f, uHigh = u > det;
    if (!sLow && !sHigh && !uLow && !uHigh) {
      const float inv = 1.0f / det;
      t0 = s * inv;
      t1 = u * inv;
      return std::fabs(m.At(t0, t1));
    }
    // The least lies on an edge that the free minimum is beyond: one edge for a side region,
    // the lower of two for a corner region.
    float best = 3.4028235e38f;
    bool first = true;
    auto tryPair = [&](float u0, float u1) {
      const float v = std::fabs(m.At(u0, u1));
      if (first || v < best) {
        best = v;
        t0 = u0;
        t1 = u1;
        first = false;
      }
    };
    if (sLow) tryPair(0.0f, m.AlongT1(0.0f));
    if (sHigh) tryPair(1.0f, m.AlongT1(1.0f));
    if (uLow) tryPair(m.AlongT0(0.0f), 0.0f);
    if (uHigh) tryPair(m.AlongT0(1.0f), 1.0f);
    return best;
  }
  // Parallel segments.
  if (m.b >= 0.0f) {
    if (m.a <= -m.p) {
      t0 = 1.0f;
      t1 = 0.0f;
    } else if (m.p < 0.0f) {
      t0 = -m.p / m.a;
      t1 = 0.0f;
    } else {
      t0 = 0.0f;
      t1 = m.b <= m.p ? 1.0f : m.p / m.b;
    }
  } else {
    if (m.p >= 0.0f) {
      t0 = 0.0f;
      t1 = 0.0f;
    } else if (-m.p <= m.a) {
      t0 = -m.p / m.a;
      t1 = 0.0f;
    } else {
      t0 = 1.0f;
      t1 = m.b >= m.p + m.a ? 1.0f : (m.p + m.a) / m.b;
    }
  }
  float best = std::fabs(m.At(t0, t1));
  // The choice above holds for true parallels of some length. A point segment (a = 0: the
  // choice divides 0 by 0 or keeps the first end of the other), or short segments that are not
  // parallel but count as such, have their least elsewhere on the square's edges.
  if (!(best >= 0.0f)) {
    t0 = 0.0f;
    t1 = 0.0f;
    best = std::fabs(m.At(0.0f, 0.0f));
  }
  KeepLower(m, best, t0, t1, 0.0f, m.AlongT1(0.0f));
  KeepLower(m, best, t0, t1, 1.0f, m.AlongT1(1.0f));
  KeepLower(m, best, t0, t1, m.AlongT0(0.0f), 0.0f);
  KeepLower(m, best, t0, t1, m.AlongT0(1.0f), 1.0f);
  return best;
}

// ---- point and triangle, point and parallelogram

namespace {

struct FaceQuadratic {
  float a00, a01, a11, b0, b1, c, det, s, t;

  FaceQuadratic(const GePoint3& p, const GePoint3& origin, const GePoint3& edge0, const GePoint3& edge1) {
    const GePoint3 diff = origin - p;
    a00 = edge0.Dot(edge0);
    a01 = edge0.Dot(edge1);
    a11 = edge1.Dot(edge1);
    b0 = diff.Dot(edge0);
    b1 = diff.Dot(edge1);
    c = diff.Dot(diff);
    det = std::fabs(a00 * a11 - a01 * a01);
    s = a01 * b1 - a11 * b0;
    t = a01 * b0 - a00 * b1;
  }
  float Interior(float u, float v) const {
    return u * (a00 * u + a01 * v + 2.0f * b0) + v * (a01 * u + a11 * v + 2.0f * b1) + c;
  }
};

// The edge t = 0 (v = 0 along edge0) and the edge s = 0 (along edge1).
float EdgeT0(const FaceQuadratic& q, float& s, float& t) {
  t = 0.0f;
  if (q.b0 >= 0.0f) {
    s = 0.0f;
    return q.c;
  }
  if (-q.b0 >= q.a00) {
    s = 1.0f;
    return q.a00 + 2.0f * q.b0 + q.c;
  }
  s = -q.b0 / q.a00;
  return q.b0 * s + q.c;
}

float EdgeS0(const FaceQuadratic& q, float& s, float& t) {
  s = 0.0f;
  if (q.b1 >= 0.0f) {
    t = 0.0f;
    return q.c;
  }
  if (-q.b1 >= q.a11) {
    t = 1.0f;
    return q.a11 + 2.0f * q.b1 + q.c;
  }
  t = -q.b1 / q.a11;
  return q.b1 * t + q.c;
}

// The triangle's third edge s + t = 1, from the vertex t = 1 (s = 0) to the vertex s = 1.
float EdgeDiagonal(const FaceQuadratic& q, float& s, float& t) {
  const float numerator = (q.a11 + q.b1) - (q.a01 + q.b0);
  if (numerator <= 0.0f) {
    s = 0.0f;
    t = 1.0f;
    return q.a11 + 2.0f * q.b1 + q.c;
  }
  const float denominator = q.a00 - 2.0f * q.a01 + q.a11;
  if (numerator >= denominator) {
    s = 1.0f;
    t = 0.0f;
    return q.a00 + 2.0f * q.b0 + q.c;
  }
  s = numerator / denominator;
  t = 1.0f - s;
  return (q.a11 + 2.0f * q.b1 + q.c) - numerator * s;
}

// A triangle without area: the least of its three edges.
float TriangleByEdges(const GePoint3& p, const NiEdgeTriangle& tri, float& s, float& t) {
  float u = 0.0f;
  float best = NiSqrDistPointSegment(p, NiLineSegment{tri.m_kOrigin, tri.m_kEdge0}, u);
  s = u;
  t = 0.0f;
  float d = NiSqrDistPointSegment(p, NiLineSegment{tri.m_kOrigin, tri.m_kEdge1}, u);
  if (d < best) {
    best = d;
    s = 0.0f;
    t = u;
  }
  d = NiSqrDistPointSegment(p, NiLineSegment{tri.m_kOrigin + tri.m_kEdge0, tri.m_kEdge1 - tri.m_kEdge0}, u);
  if (d < best) {
    best = d;
    s = 1.0f - u;
    t = u;
  }
  return best;
}

}  // namespace

float NiSqrDistPointTriangle(const GePoint3& p, const NiEdgeTriangle& triangle, float& s, float& t) {
  const FaceQuadratic q(p, triangle.m_kOrigin, triangle.m_kEdge0, triangle.m_kEdge1);
  // Collinear or null edges: the regions below would divide by 0 (or by rounding noise).
  if (SpansNoArea(q.det, q.a00, q.a11)) return TriangleByEdges(p, triangle, s, t);
  float d;
  if (q.s + q.t <= q.det) {
    if (q.s < 0.0f) {
      if (q.t < 0.0f) {
        d = q.b0 < 0.0f ? EdgeT0(q, s, t) : EdgeS0(q, s, t);  // region 4
      } else {
        d = EdgeS0(q, s, t);  // region 3
      }
    } else if (q.t < 0.0f) {
      d = EdgeT0(q, s, t);  // region 5
    } else {
      const float inv = 1.0f / q.det;  // region 0
      s = q.s * inv;
      t = q.t * inv;
      d = q.Interior(s, t);
    }
  } else if (q.s < 0.0f) {
    // Region 2: the edge s + t = 1 when the slope along it points away from the vertex t = 1,
    // else the edge s = 0.
    if (q.a11 + q.b1 > q.a01 + q.b0) d = EdgeDiagonal(q, s, t);
    else d = EdgeS0(q, s, t);
  } else if (q.t < 0.0f) {
    // Region 6, the mirror of region 2 about the vertex s = 1.
    if (q.a00 + q.b0 > q.a01 + q.b1) d = EdgeDiagonal(q, s, t);
    else d = EdgeT0(q, s, t);
  } else {
    d = EdgeDiagonal(q, s, t);  // region 1
  }
  return std::fabs(d);
}

namespace {

// The parallelogram's edges t = 1 and s = 1.
float EdgeT1(const FaceQuadratic& q, float& s, float& t) {
  t = 1.0f;
  const float tmp = q.a01 + q.b0;
  if (tmp >= 0.0f) {
    s = 0.0f;
    return q.a11 + 2.0f * q.b1 + q.c;
  }
  if (q.a00 <= -tmp) {
    s = 1.0f;
    return q.a00 + q.a11 + 2.0f * (q.a01 + q.b0 + q.b1) + q.c;
  }
  s = -tmp / q.a00;
  return q.a11 + 2.0f * q.b1 + q.c + tmp * s;
}

float EdgeS1(const FaceQuadratic& q, float& s, float& t) {
  s = 1.0f;
  const float tmp = q.a01 + q.b1;
  if (tmp >= 0.0f) {
    t = 0.0f;
    return q.a00 + 2.0f * q.b0 + q.c;
  }
  if (q.a11 <= -tmp) {
    t = 1.0f;
    return q.a00 + q.a11 + 2.0f * (q.a01 + q.b0 + q.b1) + q.c;
  }
  t = -tmp / q.a11;
  return q.a00 + 2.0f * q.b0 + q.c + tmp * t;
}

}  // namespace

float NiSqrDistPointParallelogram(const GePoint3& p, const NiEdgeParallelogram& parallelogram, float& s, float& t) {
  const FaceQuadratic q(p, parallelogram.m_kOrigin, parallelogram.m_kEdge0, parallelogram.m_kEdge1);
  if (q.det < 0.00001f || SpansNoArea(q.det, q.a00, q.a11)) {
    // Parallel or null edges: the longer edge as a segment.
    float u = 0.0f;
    float d;
    if (q.a11 <= q.a00) {
      d = NiSqrDistPointSegment(p, NiLineSegment{parallelogram.m_kOrigin, parallelogram.m_kEdge0}, u);
      s = u;
      t = 0.0f;
    } else {
      d = NiSqrDistPointSegment(p, NiLineSegment{parallelogram.m_kOrigin, parallelogram.m_kEdge1}, u);
      s = 0.0f;
      t = u;
    }
    return d;
  }
  const bool sLow = q.s < 0.0f, sHigh = q.s > q.det, tLow = q.t < 0.0f, tHigh = q.t > q.det;
  float d;
  if (!sLow && !sHigh) {
    if (tLow) {
      d = EdgeT0(q, s, t);
    } else if (tHigh) {
      d = EdgeT1(q, s, t);
    } else {
      const float inv = 1.0f / q.det;
      s = q.s * inv;
      t = q.t * inv;
      d = q.Interior(s, t);
    }
  } else if (!tLow && !tHigh) {
    d = sLow ? EdgeS0(q, s, t) : EdgeS1(q, s, t);
  } else if (sLow) {
    // Corners at s = 0: by the slope along s there.
    if (tLow) d = q.b0 < 0.0f ? EdgeT0(q, s, t) : EdgeS0(q, s, t);
    else d = q.a01 + q.b0 < 0.0f ? EdgeT1(q, s, t) : EdgeS0(q, s, t);
  } else {
    // Corners at s = 1.
    if (tLow) d = q.a00 + q.b0 > 0.0f ? EdgeT0(q, s, t) : EdgeS1(q, s, t);
    else d = q.a00 + q.a01 + q.b0 > 0.0f ? EdgeT1(q, s, t) : EdgeS1(q, s, t);
  }
  return std::fabs(d);
}

// ---- a segment and a face

namespace {

// The free minimum of |origin + t·d − (faceOrigin + s0·e0 + s1·e1)|² over (t, s0, s1) by
// Cramer's rule on the normal equations; false when their determinant is below 0.00001.
bool FreeMinimum(const NiLineSegment& segment, const GePoint3& faceOrigin, const GePoint3& e0, const GePoint3& e1,
                 float& t, float& s0, float& s1) {
  const GePoint3& d = segment.m_kDirection;
  const GePoint3 delta = segment.m_kOrigin - faceOrigin;
  const float m00 = d.Dot(d), m01 = -d.Dot(e0), m02 = -d.Dot(e1);
  const float m11 = e0.Dot(e0), m12 = e0.Dot(e1), m22 = e1.Dot(e1);
  const float r0 = -d.Dot(delta), r1 = e0.Dot(delta), r2 = e1.Dot(delta);
  // Symmetric: m10 = m01, m20 = m02, m21 = m12.
  const float c00 = m11 * m22 - m12 * m12;
  const float c01 = m12 * m02 - m01 * m22;
  const float c02 = m01 * m12 - m11 * m02;
  const float det = m00 * c00 + m01 * c01 + m02 * c02;
  if (!(std::fabs(det) >= 0.00001f)) return false;
  const float inv = 1.0f / det;
  t = (r0 * c00 + m01 * (m12 * r2 - r1 * m22) + m02 * (r1 * m12 - m11 * r2)) * inv;
  s0 = (m00 * (r1 * m22 - m12 * r2) + r0 * c01 + m02 * (m01 * r2 - r1 * m02)) * inv;
  s1 = (m00 * (m11 * r2 - r1 * m12) + m01 * (r1 * m02 - m01 * r2) + r0 * c02) * inv;
  return true;
}

float AtParameters(const NiLineSegment& segment, const GePoint3& faceOrigin, const GePoint3& e0, const GePoint3& e1,
                   float t, float s0, float s1) {
  const GePoint3 v = segment.m_kOrigin + t * segment.m_kDirection - (faceOrigin + s0 * e0 + s1 * e1);
  return v.Dot(v);
}

// Whether the segment runs parallel to the face's plane, or the face has no area.
bool ParallelToFace(const NiLineSegment& segment, const GePoint3& e0, const GePoint3& e1) {
  const GePoint3 n = NiCross(e0, e1);
  const float nn = n.Dot(n);
  if (SpansNoArea(nn, e0.Dot(e0), e1.Dot(e1))) return true;
  const GePoint3& d = segment.m_kDirection;
  return std::fabs(n.Dot(d)) <= 0.00001f * NiLength(d) * std::sqrt(nn);
}

// The least candidate so far; the first one wins a tie.
struct Least {
  float value = 0.0f;
  bool any = false;
  bool Take(float v) {
    if (any && !(v < value)) return false;
    value = v;
    any = true;
    return true;
  }
};

}  // namespace

float NiSqrDistSegmentParallelogram(const NiLineSegment& segment, const NiEdgeParallelogram& parallelogram, float& t,
                                    float& s0, float& s1) {
  const GePoint3& o = parallelogram.m_kOrigin;
  const GePoint3& e0 = parallelogram.m_kEdge0;
  const GePoint3& e1 = parallelogram.m_kEdge1;
  // Which faces of the parameter cube to try: all of them unless the free minimum names some.
  bool s1Low = true, s0Low = true, s1High = true, s0High = true, tLow = true, tHigh = true;
  float ft = 0.0f, f0 = 0.0f, f1 = 0.0f;
  if (!ParallelToFace(segment, e0, e1) && FreeMinimum(segment, o, e0, e1, ft, f0, f1)) {
    tLow = ft < 0.0f;
    tHigh = ft > 1.0f;
    s0Low = f0 < 0.0f;
    s0High = f0 > 1.0f;
    s1Low = f1 < 0.0f;
    s1High = f1 > 1.0f;
    if (!tLow && !tHigh && !s0Low && !s0High && !s1Low && !s1High) {
      t = ft;
      s0 = f0;
      s1 = f1;
      return AtParameters(segment, o, e0, e1, t, s0, s1);
    }
  }
  Least least;
  float a = 0.0f, u = 0.0f, p = 0.0f, q = 0.0f;
  if (s1Low && least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o, e0}, a, u))) {
    t = a;
    s0 = u;
    s1 = 0.0f;
  }
  if (s0Low && least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o, e1}, a, u))) {
    t = a;
    s0 = 0.0f;
    s1 = u;
  }
  if (s1High && least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o + e1, e0}, a, u))) {
    t = a;
    s0 = u;
    s1 = 1.0f;
  }
  if (s0High && least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o + e0, e1}, a, u))) {
    t = a;
    s0 = 1.0f;
    s1 = u;
  }
  if (tLow && least.Take(NiSqrDistPointParallelogram(segment.m_kOrigin, parallelogram, p, q))) {
    t = 0.0f;
    s0 = p;
    s1 = q;
  }
  if (tHigh &&
      least.Take(NiSqrDistPointParallelogram(segment.m_kOrigin + segment.m_kDirection, parallelogram, p, q))) {
    t = 1.0f;
    s0 = p;
    s1 = q;
  }
  return least.value;
}

float NiSqrDistSegmentTriangle(const NiLineSegment& segment, const NiEdgeTriangle& triangle, float& t, float& s0,
                               float& s1) {
  const GePoint3& o = triangle.m_kOrigin;
  const GePoint3& e0 = triangle.m_kEdge0;
  const GePoint3& e1 = triangle.m_kEdge1;
  float ft = 0.0f, f0 = 0.0f, f1 = 0.0f;
  if (!ParallelToFace(segment, e0, e1) && FreeMinimum(segment, o, e0, e1, ft, f0, f1) && ft >= 0.0f && ft <= 1.0f &&
      f0 >= 0.0f && f1 >= 0.0f && f0 + f1 <= 1.0f) {
    t = ft;
    s0 = f0;
    s1 = f1;
    return AtParameters(segment, o, e0, e1, t, s0, s1);
  }
  Least least;
  float a = 0.0f, u = 0.0f, p = 0.0f, q = 0.0f;
  if (least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o, e0}, a, u))) {
    t = a;
    s0 = u;
    s1 = 0.0f;
  }
  if (least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o, e1}, a, u))) {
    t = a;
    s0 = 0.0f;
    s1 = u;
  }
  if (least.Take(NiSqrDistSegmentSegment(segment, NiLineSegment{o + e0, e1 - e0}, a, u))) {
    t = a;
    s0 = 1.0f - u;
    s1 = u;
  }
  if (least.Take(NiSqrDistPointTriangle(segment.m_kOrigin, triangle, p, q))) {
    t = 0.0f;
    s0 = p;
    s1 = q;
  }
  if (least.Take(NiSqrDistPointTriangle(segment.m_kOrigin + segment.m_kDirection, triangle, p, q))) {
    t = 1.0f;
    s0 = p;
    s1 = q;
  }
  return least.value;
}

float NiSqrDistTriangleParallelogram(const NiEdgeTriangle& triangle, const NiEdgeParallelogram& parallelogram,
                                     float& triS, float& triT, float& pgS, float& pgT) {
  const GePoint3& to = triangle.m_kOrigin;
  const GePoint3& te0 = triangle.m_kEdge0;
  const GePoint3& te1 = triangle.m_kEdge1;
  const GePoint3& po = parallelogram.m_kOrigin;
  const GePoint3& pe0 = parallelogram.m_kEdge0;
  const GePoint3& pe1 = parallelogram.m_kEdge1;
  Least least;
  float u = 0.0f, a = 0.0f, b = 0.0f;
  // The triangle's edges against the parallelogram.
  if (least.Take(NiSqrDistSegmentParallelogram(NiLineSegment{to, te0}, parallelogram, u, a, b))) {
    triS = u;
    triT = 0.0f;
    pgS = a;
    pgT = b;
  }
  if (least.Take(NiSqrDistSegmentParallelogram(NiLineSegment{to, te1}, parallelogram, u, a, b))) {
    triS = 0.0f;
    triT = u;
    pgS = a;
    pgT = b;
  }
  if (least.Take(NiSqrDistSegmentParallelogram(NiLineSegment{to + te0, te1 - te0}, parallelogram, u, a, b))) {
    triS = 1.0f - u;
    triT = u;
    pgS = a;
    pgT = b;
  }
  // The parallelogram's edges against the triangle.
  if (least.Take(NiSqrDistSegmentTriangle(NiLineSegment{po, pe0}, triangle, u, a, b))) {
    triS = a;
    triT = b;
    pgS = u;
    pgT = 0.0f;
  }
  if (least.Take(NiSqrDistSegmentTriangle(NiLineSegment{po, pe1}, triangle, u, a, b))) {
    triS = a;
    triT = b;
    pgS = 0.0f;
    pgT = u;
  }
  if (least.Take(NiSqrDistSegmentTriangle(NiLineSegment{po + pe1, pe0}, triangle, u, a, b))) {
    triS = a;
    triT = b;
    pgS = u;
    pgT = 1.0f;
  }
  if (least.Take(NiSqrDistSegmentTriangle(NiLineSegment{po + pe0, pe1}, triangle, u, a, b))) {
    triS = a;
    triT = b;
    pgS = 1.0f;
    pgT = u;
  }
  return least.value;
}

// ---- boxes

float NiSqrDistPointBox(const GePoint3& p, const NiBoxBV& box, float& b0, float& b1, float& b2) {
  const GePoint3 diff = p - box.m_kCenter;
  float closest[3];
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = diff.Dot(box.m_akAxis[i]);
    const float e = box.m_afExtent[i];
    // Selections rather than branches; written so that a NaN coordinate or extent makes the sum
    // NaN (a miss), not 0.
    const bool below = !(d >= -e), above = !(d <= e);
    const float excess = below ? d + e : (above ? d - e : 0.0f);
    sum += excess * excess;
    closest[i] = below ? -e : (above ? e : d);
  }
  b0 = closest[0];
  b1 = closest[1];
  b2 = closest[2];
  return sum;
}

namespace {

// The line in box coordinates, reflected into the first octant: the point moves to the closest
// box point, the sum gathers the squared distance and t the line parameter.
struct LineInBox {
  float p[3];
  float d[3];
  float e[3];
  float sum = 0.0f;
  float t = 0.0f;

  // A NaN coordinate or extent makes the sum NaN.
  void ClampAxis(int i) {
    if (!(p[i] >= -e[i])) {
      const float excess = p[i] + e[i];
      sum += excess * excess;
      p[i] = -e[i];
    } else if (!(p[i] <= e[i])) {
      const float excess = p[i] - e[i];
      sum += excess * excess;
      p[i] = e[i];
    }
  }
};

// The line passes the face x[i0] = e[i0] beside its edge x[b] = -e[b]: its closest box point
// lies on that edge (along axis a) or at the edge's end x[a] = e[a]. With `onlyAhead` the edge
// is taken only when the line's closest approach is not before its start x[a] = -e[a] (false
// then, nothing changed). q is the point relative to the positive corner, r to the negative
// one (on a and b).
bool BesideEdge(LineInBox& l, int i0, int a, int b, const float q[3], const float r[3], bool onlyAhead) {
  const float* d = l.d;
  const float* e = l.e;
  float* p = l.p;
  float lengthSqr = d[i0] * d[i0] + d[b] * d[b];
  const float tmp = lengthSqr * r[a] - d[a] * (d[i0] * q[i0] + d[b] * r[b]);
  if (onlyAhead && tmp < 0.0f) return false;
  if (tmp <= 2.0f * lengthSqr * e[a]) {
    const float along = tmp / lengthSqr;
    lengthSqr += d[a] * d[a];
    const float rest = r[a] - along;
    const float delta = d[i0] * q[i0] + d[a] * rest + d[b] * r[b];
    const float param = -delta / lengthSqr;
    l.sum += q[i0] * q[i0] + rest * rest + r[b] * r[b] + delta * param;
    l.t = param;
    p[a] = along - e[a];
  } else {
    lengthSqr += d[a] * d[a];
    const float delta = d[i0] * q[i0] + d[a] * q[a] + d[b] * r[b];
    const float param = -delta / lengthSqr;
    l.sum += q[i0] * q[i0] + q[a] * q[a] + r[b] * r[b] + delta * param;
    l.t = param;
    p[a] = e[a];
  }
  p[i0] = e[i0];
  p[b] = -e[b];
  return true;
}

// The line meets the face x[i0] = e[i0] (distance 0 there) or passes beside one or two of its
// edges; q is the point relative to the positive corner.
void NiLineBoxFace(LineInBox& l, int i0, int i1, int i2, const float q[3]) {
  const float* d = l.d;
  const float* e = l.e;
  float* p = l.p;
  float r[3] = {0.0f, 0.0f, 0.0f};
  r[i1] = p[i1] + e[i1];
  r[i2] = p[i2] + e[i2];
  const bool within1 = d[i0] * r[i1] >= d[i1] * q[i0];
  const bool within2 = d[i0] * r[i2] >= d[i2] * q[i0];
  if (within1 && within2) {
    p[i0] = e[i0];
    p[i1] -= d[i1] * q[i0] / d[i0];
    p[i2] -= d[i2] * q[i0] / d[i0];
    l.t = -q[i0] / d[i0];
  } else if (within1) {
    BesideEdge(l, i0, i1, i2, q, r, false);
  } else if (within2) {
    BesideEdge(l, i0, i2, i1, q, r, false);
  } else if (!BesideEdge(l, i0, i1, i2, q, r, true) && !BesideEdge(l, i0, i2, i1, q, r, true)) {
    // The corner of the two edges.
    const float lengthSqr = d[i0] * d[i0] + d[i1] * d[i1] + d[i2] * d[i2];
    const float delta = d[i0] * q[i0] + d[i1] * r[i1] + d[i2] * r[i2];
    const float param = -delta / lengthSqr;
    l.sum += q[i0] * q[i0] + r[i1] * r[i1] + r[i2] * r[i2] + delta * param;
    l.t = param;
    p[i0] = e[i0];
    p[i1] = -e[i1];
    p[i2] = -e[i2];
  }
}

void NiLineBoxNoZeros(LineInBox& l) {
  const float q[3] = {l.p[0] - l.e[0], l.p[1] - l.e[1], l.p[2] - l.e[2]};
  const int c = l.d[0] * q[1] > l.d[1] * q[0] ? 1 : 0;
  const int face = l.d[c] * q[2] > q[c] * l.d[2] ? 2 : c;
  if (face == 0) NiLineBoxFace(l, 0, 1, 2, q);
  else if (face == 1) NiLineBoxFace(l, 1, 2, 0, q);
  else NiLineBoxFace(l, 2, 0, 1, q);
}

// One zero direction component (axis z); a < b are the others.
void NiLineBoxOneZero(LineInBox& l, int a, int b, int z) {
  float* p = l.p;
  const float* d = l.d;
  const float* e = l.e;
  const float qa = p[a] - e[a];
  const float qb = p[b] - e[b];
  const float prodA = d[b] * qa;
  const float prodB = d[a] * qb;
  if (prodB <= prodA) {
    p[a] = e[a];
    const float r = p[b] + e[b];
    const float delta = prodA - d[a] * r;
    if (delta >= 0.0f) {
      const float inv = 1.0f / (d[a] * d[a] + d[b] * d[b]);
      l.sum += delta * delta * inv;
      p[b] = -e[b];
      l.t = -(d[a] * qa + d[b] * r) * inv;
    } else {
      p[b] = p[b] - prodA / d[a];
      l.t = -qa / d[a];
    }
  } else {
    p[b] = e[b];
    const float r = p[a] + e[a];
    const float delta = prodB - d[b] * r;
    if (delta >= 0.0f) {
      const float inv = 1.0f / (d[a] * d[a] + d[b] * d[b]);
      l.sum += delta * delta * inv;
      p[a] = -e[a];
      l.t = -(d[a] * r + d[b] * qb) * inv;
    } else {
      p[a] = p[a] - prodB / d[b];
      l.t = -qb / d[b];
    }
  }
  l.ClampAxis(z);
}

// Two zero direction components: n is the other axis.
void NiLineBoxTwoZeros(LineInBox& l, int n) {
  l.t = (l.e[n] - l.p[n]) / l.d[n];
  l.p[n] = l.e[n];
  for (int i = 0; i < 3; ++i)
    if (i != n) l.ClampAxis(i);
}

void NiLineBoxThreeZeros(LineInBox& l) {
  for (int i = 0; i < 3; ++i) l.ClampAxis(i);
}

}  // namespace

float NiSqrDistSegmentBox(const NiLineSegment& segment, const NiBoxBV& box, float& t, float& b0, float& b1,
                          float& b2) {
  LineInBox l;
  const GePoint3 diff = segment.m_kOrigin - box.m_kCenter;
  // The reflection as a factor of -1 or 1 (a selection, not a branch on the random signs).
  float sign[3];
  for (int i = 0; i < 3; ++i) {
    const float d = segment.m_kDirection.Dot(box.m_akAxis[i]);
    sign[i] = d < 0.0f ? -1.0f : 1.0f;
    l.p[i] = sign[i] * diff.Dot(box.m_akAxis[i]);
    l.d[i] = sign[i] * d;
    l.e[i] = box.m_afExtent[i];
  }
  const bool x = l.d[0] > 0.0f, y = l.d[1] > 0.0f, z = l.d[2] > 0.0f;
  if (x && y && z) NiLineBoxNoZeros(l);
  else if (x && y) NiLineBoxOneZero(l, 0, 1, 2);
  else if (x && z) NiLineBoxOneZero(l, 0, 2, 1);
  else if (y && z) NiLineBoxOneZero(l, 1, 2, 0);
  else if (x) NiLineBoxTwoZeros(l, 0);
  else if (y) NiLineBoxTwoZeros(l, 1);
  else if (z) NiLineBoxTwoZeros(l, 2);
  else NiLineBoxThreeZeros(l);

  if (l.t >= 0.0f && l.t <= 1.0f) {
    b0 = sign[0] * l.p[0];
    b1 = sign[1] * l.p[1];
    b2 = sign[2] * l.p[2];
    t = l.t;
    return l.sum;
  }
  if (l.t > 1.0f) {
    t = 1.0f;
    return NiSqrDistPointBox(segment.m_kOrigin + segment.m_kDirection, box, b0, b1, b2);
  }
  // Before the start, or a NaN parameter: the origin.
  t = 0.0f;
  return NiSqrDistPointBox(segment.m_kOrigin, box, b0, b1, b2);
}

// ---- barycentric weights

void NiTriangleBarycentric(const GePoint3& v0, const GePoint3& v1, const GePoint3& v2, const GePoint3& p,
                           float weights[3]) {
  const GePoint3 e0 = v0 - v2;
  const GePoint3 e1 = v1 - v2;
  const GePoint3 q = p - v2;
  const float a = e1.Dot(e1);
  const float b = e0.Dot(e0);
  const float h = e0.Dot(e1);
  const float g = e0.Dot(q);
  const float c = e1.Dot(q);
  const float inv = 1.0f / (a * b - h * h);
  weights[0] = (a * g - h * c) * inv;
  weights[1] = (b * c - h * g) * inv;
  weights[2] = 1.0f - weights[0] - weights[1];
}
