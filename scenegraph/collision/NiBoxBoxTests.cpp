// Two moving oriented boxes: separating-axis tests over the interval on the 15 axes of the two
// boxes (the faces of A, the faces of B, the nine edge pairs), the find's entry times per axis
// and the contact point of the winning axis.
#include <cmath>

#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/scene/NiMath.h"

using namespace NiPairTest;

namespace {

constexpr float kEntryEpsilon = 1.1920929e-07f;

// The other two indices in cyclic order: (1, 2), (2, 0), (0, 1).
constexpr int kNext[3] = {1, 2, 0};
constexpr int kAfter[3] = {2, 0, 1};

float Sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

// What every routine computes once: the centre difference at 0 and at the interval's end, the
// relative velocity, the axes' dot products and their absolute values.
struct BoxPair {
  const NiBoxBV& a;
  const NiBoxBV& b;
  GePoint3 d, w, d1;
  float c[3][3], ac[3][3];
  float ad[3], ad1[3], bd[3], bd1[3];

  BoxPair(float tmax, const NiBoxBV& boxA, const GePoint3& velocityA, const NiBoxBV& boxB,
          const GePoint3& velocityB)
      : a(boxA), b(boxB) {
    d = b.m_kCenter - a.m_kCenter;
    w = velocityB - velocityA;
    d1 = d + tmax * w;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        c[i][j] = a.m_akAxis[i].Dot(b.m_akAxis[j]);
        ac[i][j] = std::fabs(c[i][j]);
      }
      ad[i] = a.m_akAxis[i].Dot(d);
      ad1[i] = a.m_akAxis[i].Dot(d1);
      bd[i] = b.m_akAxis[i].Dot(d);
      bd1[i] = b.m_akAxis[i].Dot(d1);
    }
  }

  // Axis 1..15: the sum of the projected radii and the projected centre distances at 0 and at
  // the interval's end.
  [[gnu::always_inline]] void Axis(int number, float& r, float& p, float& p1) const {
    const float* ea = a.m_afExtent;
    const float* eb = b.m_afExtent;
    if (number <= 3) {
      const int i = number - 1;
      r = ea[i] + (eb[0] * ac[i][0] + eb[1] * ac[i][1] + eb[2] * ac[i][2]);
      p = ad[i];
      p1 = ad1[i];
    } else if (number <= 6) {
      const int j = number - 4;
      r = (ea[0] * ac[0][j] + ea[1] * ac[1][j] + ea[2] * ac[2][j]) + eb[j];
      p = bd[j];
      p1 = bd1[j];
    } else {
      const int i = (number - 7) / 3, j = (number - 7) % 3;
      const int i1 = kNext[i], i2 = kAfter[i], j1 = kNext[j], j2 = kAfter[j];
      r = (ea[i1] * ac[i2][j] + ea[i2] * ac[i1][j]) + (eb[j1] * ac[i][j2] + eb[j2] * ac[i][j1]);
      p = c[i1][j] * ad[i2] - c[i2][j] * ad[i1];
      p1 = c[i1][j] * ad1[i2] - c[i2][j] * ad1[i1];
    }
  }
};

// Separated on an axis over the whole interval: beyond the same side at both ends (touching
// meets). A NaN separates. Without short cuts, so that a run of axes needs no branch per axis.
[[gnu::always_inline]] inline bool Separated(float r, float p, float p1) {
  return !(((p <= r) | (p1 <= r)) & ((p >= -r) | (p1 >= -r)));
}

// Makes a normal unit as the find reports it: (1, 0, 0) for one too short to turn.
GePoint3 ReportedNormal(GePoint3 n) {
  const float length2 = n.SqrLength();
  if (std::fabs(length2 - 1.0f) > kEntryEpsilon) {
    if (length2 > kEntryEpsilon)
      n.Unitize();
    else
      n = GePoint3{1.0f, 0.0f, 0.0f};
  }
  return n;
}

}  // namespace

bool NiBoxBoxTest(float time, const NiBoundingVolume& boxA, const GePoint3& velocityA, const NiBoundingVolume& boxB,
                  const GePoint3& velocityB) {
  const BoxPair q(time, AsBox(boxA), velocityA, AsBox(boxB), velocityB);
  // The faces of A, then of B, then the edge pairs: one branch per group.
  for (int first = 1; first <= 15; first += 3) {
    bool separated = false;
    for (int number = first; number < first + 3; ++number) {
      float r, p, p1;
      q.Axis(number, r, p, p1);
      separated |= Separated(r, p, p1);
    }
    if (separated) return false;
  }
  // Axes across the relative velocity, on which the centre distance does not change.
  const GePoint3 n = NiCross(q.w, q.d);
  const float* ea = q.a.m_afExtent;
  const float* eb = q.b.m_afExtent;
  float wa[3], wb[3];
  bool across = false;
  for (int i = 0; i < 3; ++i) {
    wa[i] = q.w.Dot(q.a.m_akAxis[i]);
    wb[i] = q.w.Dot(q.b.m_akAxis[i]);
  }
  for (int i = 0; i < 3; ++i) {
    const int k = kNext[i], l = kAfter[i];
    const float ra = ea[k] * std::fabs(wa[l]) + ea[l] * std::fabs(wa[k]);
    float rb = 0.0f;
    for (int j = 0; j < 3; ++j) rb += eb[j] * std::fabs(q.c[k][j] * wa[l] - q.c[l][j] * wa[k]);
    across |= !(ra + rb >= std::fabs(q.a.m_akAxis[i].Dot(n)));
  }
  for (int j = 0; j < 3; ++j) {
    const int k = kNext[j], l = kAfter[j];
    const float rb = eb[k] * std::fabs(wb[l]) + eb[l] * std::fabs(wb[k]);
    float ra = 0.0f;
    for (int i = 0; i < 3; ++i) ra += ea[i] * std::fabs(q.c[i][k] * wb[l] - q.c[i][l] * wb[k]);
    across |= !(ra + rb >= std::fabs(q.b.m_akAxis[j].Dot(n)));
  }
  return !across;
}

namespace {

// The entry times of the 15 axes (an entry replaces the current time when it is later by more
// than the epsilon), the winning axis and side, and the contact point and unnormalised normal of
// that axis at the time. False when an axis separates the boxes over the whole interval.
bool FirstContactOfAxes(float time, const NiBoxBV& a, const GePoint3& velocityA, const NiBoxBV& b,
                        const GePoint3& velocityB, float epsilon, float& contactTime, int& winner,
                        GePoint3& contactPoint, GePoint3& normal) {
  const BoxPair q(time, a, velocityA, b, velocityB);
  float t = 0.0f, side = 0.0f;
  winner = 0;
  contactTime = 0.0f;
  for (int number = 1; number <= 15; ++number) {
    float r, p, p1;
    q.Axis(number, r, p, p1);
    float entry = 0.0f, entrySide = 0.0f;
    if (p > r) {
      if (!(p1 <= r)) return false;
      entry = time * (r - p) / (p1 - p);
      entrySide = 1.0f;
    } else if (p < -r) {
      if (!(p1 >= -r)) return false;
      entry = -time * (p + r) / (p1 - p);
      entrySide = -1.0f;
    } else if (!(p <= r && p >= -r)) {
      return false;  // not a number
    } else {
      continue;  // overlapping on this axis at 0
    }
    // The latest entry wins; a tie within the epsilon keeps the earlier axis.
    if (entry > t + epsilon) {
      t = entry;
      side = entrySide;
      winner = number;
    }
  }
  contactTime = t;

  const float* ea = a.m_afExtent;
  const float* eb = b.m_afExtent;
  if (winner == 0) {
    contactPoint = (a.m_kCenter + b.m_kCenter) * 0.5f;
    normal = contactPoint - a.m_kCenter;
  } else if (winner <= 3) {
    // A face of A: the vertex of B nearest to it.
    const int i = winner - 1;
    contactPoint = b.m_kCenter + t * velocityB;
    for (int j = 0; j < 3; ++j) contactPoint += (-side * Sign(q.c[i][j]) * eb[j]) * b.m_akAxis[j];
    normal = side * a.m_akAxis[i];
  } else if (winner <= 6) {
    // A face of B: the vertex of A nearest to it.
    const int j = winner - 4;
    contactPoint = a.m_kCenter + t * velocityA;
    for (int i = 0; i < 3; ++i) contactPoint += (side * Sign(q.c[i][j]) * ea[i]) * a.m_akAxis[i];
    normal = side * b.m_akAxis[j];
  } else {
    // An edge of A parallel to Ai against an edge of B parallel to Bj.
    const int i = (winner - 7) / 3, j = (winner - 7) % 3;
    const int i1 = kNext[i], i2 = kAfter[i], j1 = kNext[j], j2 = kAfter[j];
    float wA[3] = {0.0f, 0.0f, 0.0f}, uB[3] = {0.0f, 0.0f, 0.0f};
    wA[i1] = side * Sign(-q.c[i2][j]) * ea[i1];
    wA[i2] = side * Sign(q.c[i1][j]) * ea[i2];
    uB[j1] = -side * Sign(q.c[i][j2]) * eb[j1];
    uB[j2] = -side * Sign(-q.c[i][j1]) * eb[j2];
    const GePoint3 dt = q.d + t * q.w;
    const float cij = q.c[i][j];
    const float den = 1.0f - cij * cij;
    float x = 0.0f;
    if (std::fabs(den) > 1e-6f) {
      const float alongB = uB[j1] * q.c[i][j1] + uB[j2] * q.c[i][j2];
      const float alongA = wA[i1] * q.c[i1][j] + wA[i2] * q.c[i2][j];
      x = (a.m_akAxis[i].Dot(dt) + alongB + cij * (alongA - b.m_akAxis[j].Dot(dt))) / den;
    }
    contactPoint = a.m_kCenter + t * velocityA + x * a.m_akAxis[i] + wA[i1] * a.m_akAxis[i1] +
                   wA[i2] * a.m_akAxis[i2];
    normal = side * NiCross(a.m_akAxis[i], b.m_akAxis[j]);
  }
  return true;
}

}  // namespace

bool NiBoxBoxFindIntersect(float time, const NiBoundingVolume& boxA, const GePoint3& velocityA,
                           const NiBoundingVolume& boxB, const GePoint3& velocityB, float& contactTime,
                           GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB) {
  const NiBoxBV& a = AsBox(boxA);
  const NiBoxBV& b = AsBox(boxB);
  int winner = 0;
  GePoint3 normal;
  if (!FirstContactOfAxes(time, a, velocityA, b, velocityB, kEntryEpsilon, contactTime, winner, contactPoint, normal))
    return false;
  const float t = contactTime;
  if (winner >= 1 && winner <= 3)
    NiBoxBoxClampContactPoint(time, b, velocityB, a, velocityA, t, contactPoint);
  else if (winner >= 4)
    NiBoxBoxClampContactPoint(time, a, velocityA, b, velocityB, t, contactPoint);
  if (computeNormals) {
    normalA = ReportedNormal(normal);
    normalB = -normalA;
  }
  return true;
}

bool NiBoxBoxFirstContact(float time, const NiBoxBV& a, const GePoint3& velocityA, const NiBoxBV& b,
                          const GePoint3& velocityB, float& contactTime, GePoint3& contactPoint) {
  int winner = 0;
  GePoint3 normal;
  return FirstContactOfAxes(time, a, velocityA, b, velocityB, 0.0f, contactTime, winner, contactPoint, normal);
}

void NiBoxBoxClampContactPoint(float tmax, const NiBoxBV& box1, const GePoint3& velocity1, const NiBoxBV& box2,
                               const GePoint3& velocity2, float time, GePoint3& point) {
  const NiSphereBV probe(0.01f, point);
  for (const auto& [box, velocity] : {std::pair<const NiBoxBV*, const GePoint3*>{&box1, &velocity1},
                                      std::pair<const NiBoxBV*, const GePoint3*>{&box2, &velocity2}}) {
    if (NiBoxSphereTest(tmax, *box, *velocity, probe, kNoMotion)) continue;
    // Onto the box where it stands at the time: a coordinate beyond 99% of the half-extent snaps
    // onto the face.
    const GePoint3 centre = box->m_kCenter + time * *velocity;
    const GePoint3 offset = point - centre;
    GePoint3 clamped = centre;
    for (int k = 0; k < 3; ++k) {
      const float e = box->m_afExtent[k];
      float along = offset.Dot(box->m_akAxis[k]);
      if (along > 0.99f * e)
        along = e;
      else if (along < -0.99f * e)
        along = -e;
      clamped += along * box->m_akAxis[k];
    }
    point = clamped;
  }
}
