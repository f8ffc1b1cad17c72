// A moving oriented box against a moving triangle: separating-axis tests on 13 axes (the
// triangle normal, the three box axes and the nine products of a box axis with a triangle
// edge), all relative to the box centre so that the box projects to [-R, R].
#include <cmath>

#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/scene/NiMath.h"

using namespace NiPairTest;

namespace {

constexpr int kOtherFirst[3] = {1, 2, 0};
constexpr int kOtherSecond[3] = {2, 0, 1};

float SignOf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

// std::fmin and std::fmax (a NaN gives way to the other value), without the library calls the
// compiler makes for them.
float Lesser(float a, float b) { return a < b ? a : (b == b ? b : a); }
float Greater(float a, float b) { return a > b ? a : (b == b ? b : a); }

// The quantities of the 13 axes. Edge axis (i, j) is Ai × Ej, with E2 = E1 - E0 (its values the
// differences of those of E0 and E1).
struct BoxTriangle {
  GePoint3 e[3];
  GePoint3 n, d, w;
  float an[3];      // Ai·N
  float ae[3][3];   // Ai·Ej
  float ld[3][3];   // (Ai × Ej)·D
  float lw[3][3];   // (Ai × Ej)·W

  BoxTriangle(const NiBoxBV& box, const GePoint3& velocityBox, const GePoint3& v0, const GePoint3& v1,
              const GePoint3& v2, const GePoint3& velocityTriangle) {
    e[0] = v1 - v0;
    e[1] = v2 - v0;
    e[2] = e[1] - e[0];
    n = NiCross(e[0], e[1]);
    d = v0 - box.m_kCenter;
    w = velocityTriangle - velocityBox;
    const GePoint3 ed[2] = {NiCross(e[0], d), NiCross(e[1], d)};
    const GePoint3 ew[2] = {NiCross(e[0], w), NiCross(e[1], w)};
    for (int i = 0; i < 3; ++i) {
      const GePoint3& axis = box.m_akAxis[i];
      an[i] = axis.Dot(n);
      for (int j = 0; j < 2; ++j) {
        ae[i][j] = axis.Dot(e[j]);
        ld[i][j] = axis.Dot(ed[j]);
        lw[i][j] = axis.Dot(ew[j]);
      }
      ae[i][2] = ae[i][1] - ae[i][0];
      ld[i][2] = ld[i][1] - ld[i][0];
      lw[i][2] = lw[i][1] - lw[i][0];
    }
  }

  // Edge axis (i, j): the box radius, the base value and the offset of the opposite value.
  void EdgeAxis(const NiBoxBV& box, int i, int j, float& r, float& p, float& offset) const {
    const int k = kOtherFirst[i], m = kOtherSecond[i];
    r = box.m_afExtent[k] * std::fabs(ae[m][j]) + box.m_afExtent[m] * std::fabs(ae[k][j]);
    p = ld[i][j];
    offset = j == 0 ? an[i] : -an[i];
  }
};

}  // namespace

bool NiBoxTriTest(float time, const NiBoundingVolume& box, const GePoint3& velocityB, const GePoint3& p0,
                  const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT) {
  const NiBoxBV& b = AsBox(box);
  const BoxTriangle q(b, velocityB, p0, p1, p2, velocityT);
  // Separated when beyond one side at 0 and still beyond it at the interval's end (a NaN
  // separates). Without short cuts, so that a group of axes needs one branch.
  auto separates = [time](float r, float p, float lo, float hi, float rate) -> bool {
    const bool above = (p > r) & (lo > r) & !(lo + time * rate <= r);
    const bool below = (p < -r) & (hi < -r) & !(hi + time * rate >= -r);
    return above | below | !((p <= r) | (p >= -r));
  };
  const float* a = b.m_afExtent;
  const float rn = a[0] * std::fabs(q.an[0]) + a[1] * std::fabs(q.an[1]) + a[2] * std::fabs(q.an[2]);
  const float pn = q.n.Dot(q.d);
  if (separates(rn, pn, pn, pn, q.n.Dot(q.w))) return false;
  bool separated = false;
  for (int i = 0; i < 3; ++i) {
    const float p = b.m_akAxis[i].Dot(q.d);
    const float lo = p + Lesser(0.0f, Lesser(q.ae[i][0], q.ae[i][1]));
    const float hi = p + Greater(0.0f, Greater(q.ae[i][0], q.ae[i][1]));
    separated |= separates(a[i], p, lo, hi, b.m_akAxis[i].Dot(q.w));
  }
  if (separated) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float r, p, offset;
      q.EdgeAxis(b, i, j, r, p, offset);
      const float lo = p + Lesser(0.0f, offset), hi = p + Greater(0.0f, offset);
      separated |= separates(r, p, lo, hi, q.lw[i][j]);
    }
  }
  return !separated;
}

bool NiBoxTriFindIntersect(float time, const NiBoundingVolume& box, const GePoint3& velocityB, const GePoint3& p0,
                           const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                           GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT) {
  const NiBoxBV& b = AsBox(box);
  const BoxTriangle q(b, velocityB, p0, p1, p2, velocityT);
  const float* a = b.m_afExtent;
  float t = 0.0f, side = 0.0f;
  int winner = 0, feature = 0;
  contactTime = 0.0f;

  // An axis the triangle lies beyond at 0: false when it stays beyond, else the entry time.
  // extreme is the triangle's value nearest the box on that side.
  auto enter = [&](int number, float r, float p, float extreme, float rate, int which) -> bool {
    float entry = 0.0f, entrySide = 0.0f;
    if (p > r) {
      if (extreme <= r) return true;
      if (!(extreme + time * rate <= r)) return false;
      entry = (r - extreme) / rate;
      entrySide = 1.0f;
    } else if (p < -r) {
      if (extreme >= -r) return true;
      if (!(extreme + time * rate >= -r)) return false;
      entry = -(extreme + r) / rate;
      entrySide = -1.0f;
    } else {
      return p <= r && p >= -r;  // a NaN separates
    }
    if (entry > t) {
      t = entry;
      side = entrySide;
      winner = number;
      feature = which;
    }
    return true;
  };

  const float rn = a[0] * std::fabs(q.an[0]) + a[1] * std::fabs(q.an[1]) + a[2] * std::fabs(q.an[2]);
  const float pn = q.n.Dot(q.d);
  if (!enter(1, rn, pn, pn, q.n.Dot(q.w), 0)) return false;

  for (int i = 0; i < 3; ++i) {
    const float p = b.m_akAxis[i].Dot(q.d);
    const float e0 = q.ae[i][0], e1 = q.ae[i][1];
    const float values[3] = {p, p + e0, p + e1};
    int e = 0;
    if (p > a[i]) {
      // The lowest vertex (ties to the rules' choice).
      if (e0 > 0.0f)
        e = e1 >= 0.0f ? 0 : 2;
      else
        e = e0 >= e1 ? 2 : 1;
    } else if (p < -a[i]) {
      // The highest vertex.
      if (e0 <= 0.0f)
        e = e1 <= 0.0f ? 0 : 2;
      else
        e = e0 <= e1 ? 2 : 1;
    }
    if (!enter(2 + i, a[i], p, values[e], b.m_akAxis[i].Dot(q.w), e)) return false;
  }

  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float r, p, offset;
      q.EdgeAxis(b, i, j, r, p, offset);
      int f = 0;
      float extreme = p;
      if ((p > r && offset < 0.0f) || (p < -r && offset > 0.0f)) {
        f = 1;
        extreme = p + offset;
      }
      if (!enter(5 + 3 * i + j, r, p, extreme, q.lw[i][j], f)) return false;
    }
  }
  contactTime = t;

  const GePoint3* vertex[3] = {&p0, &p1, &p2};
  if (winner == 0) {
    contactPoint = ((p0 + p1 + p2) * 0.33333334f + b.m_kCenter) * 0.5f;
  } else if (winner == 1) {
    // The box vertex nearest the triangle's plane.
    contactPoint = b.m_kCenter + t * velocityB;
    for (int k = 0; k < 3; ++k) contactPoint += (side * SignOf(q.an[k]) * a[k]) * b.m_akAxis[k];
  } else if (winner <= 4) {
    // A box face: the triangle's extreme vertex.
    contactPoint = *vertex[feature] + t * velocityT;
  } else {
    // The box edge parallel to Ai crossing the line through the triangle's extreme feature along
    // the edge Ej.
    const int i = (winner - 5) / 3, j = (winner - 5) % 3;
    const int k = kOtherFirst[i], m = kOtherSecond[i];
    const GePoint3 axis = NiCross(b.m_akAxis[i], q.e[j]);
    // Ak·L = -Am·Ej and Am·L = Ak·Ej (k, m following i in turn).
    GePoint3 q0 = b.m_kCenter + t * velocityB;
    q0 += (side * SignOf(-q.ae[m][j]) * a[k]) * b.m_akAxis[k];
    q0 += (side * SignOf(q.ae[k][j]) * a[m]) * b.m_akAxis[m];
    // The base vertex is V0 for every edge; the opposite one V2 for E0, V1 for E1 and E2.
    const GePoint3& base = feature == 0 ? p0 : (j == 0 ? p2 : p1);
    const GePoint3 f = base + t * velocityT;
    const float x = axis.Dot(NiCross(f - q0, q.e[j])) / axis.Dot(axis);
    contactPoint = q0 + x * b.m_akAxis[i];
  }
  if (computeNormals) {
    normalT = q.n;
    normalT.Unitize();
    normalV = -normalT;
  }
  return true;
}
