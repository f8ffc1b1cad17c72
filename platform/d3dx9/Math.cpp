// Matrix and vector helpers. Products are computed in float, term by term, as written; the
// inverse uses cofactors in double and is refused when the determinant is zero or the result
// does not fit a float.
#include <cmath>
#include <cstring>

#include <d3dx9math.h>

// Builds and combines 4x4 float matrices for row vectors: a vector is multiplied from the left, so
// translation sits in the fourth row and the left matrix of a product acts first. The functions
// with an out parameter share no state and refuse null pointers with nullptr, except that the
// determinant of the inverse is optional. Product, transpose, inverse and vector transform work on
// local copies, so out may also be an input.
D3DXMATRIX::D3DXMATRIX(const FLOAT* f) { std::memcpy(&_11, f, sizeof(float) * 16); }

D3DXMATRIX::D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14, FLOAT f21, FLOAT f22, FLOAT f23, FLOAT f24,
                       FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34, FLOAT f41, FLOAT f42, FLOAT f43, FLOAT f44) {
  _11 = f11; _12 = f12; _13 = f13; _14 = f14;
  _21 = f21; _22 = f22; _23 = f23; _24 = f24;
  _31 = f31; _32 = f32; _33 = f33; _34 = f34;
  _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  if (!out) return nullptr;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  if (!out || !a || !b) return nullptr;
  float r[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = a->m[i][0] * b->m[0][j];
      sum += a->m[i][1] * b->m[1][j];
      sum += a->m[i][2] * b->m[2][j];
      sum += a->m[i][3] * b->m[3][j];
      r[i][j] = sum;
    }
  }
  std::memcpy(out->m, r, sizeof r);
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  if (!out || !m) return nullptr;
  float r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = m->m[j][i];
  std::memcpy(out->m, r, sizeof r);
  return out;
}

// Both outputs are written only after every check has passed, so a refused matrix leaves out and
// determinant as they were.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, FLOAT* determinant, const D3DXMATRIX* m) {
  if (!out || !m) return nullptr;
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m->m[i / 4][i % 4];
  // 2x2 minors of the lower two rows and of the upper two rows.
  double s0 = a[0] * a[5] - a[4] * a[1];
  double s1 = a[0] * a[6] - a[4] * a[2];
  double s2 = a[0] * a[7] - a[4] * a[3];
  double s3 = a[1] * a[6] - a[5] * a[2];
  double s4 = a[1] * a[7] - a[5] * a[3];
  double s5 = a[2] * a[7] - a[6] * a[3];
  double c5 = a[10] * a[15] - a[14] * a[11];
  double c4 = a[9] * a[15] - a[13] * a[11];
  double c3 = a[9] * a[14] - a[13] * a[10];
  double c2 = a[8] * a[15] - a[12] * a[11];
  double c1 = a[8] * a[14] - a[12] * a[10];
  double c0 = a[8] * a[13] - a[12] * a[9];
  // Expands the determinant over pairs of 2x2 minors. For a diagonal of 2, 4, 5, 1: s0 = 8 and c5
  // = 5, the other products vanish, det = 40, and the first entry of the inverse is 4 * 5 / 40 =
  // 0.5.
  double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // Only an exact zero counts as singular; a nearly singular matrix is still inverted if its
  // entries fit.
  if (det == 0.0 || !std::isfinite(det)) return nullptr;
  double inv = 1.0 / det;
  double r[16] = {
      (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv,   (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv,
      (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv, (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv,
      (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv,  (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv,
      (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv, (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv,
      (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv,   (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv,
      (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv, (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv,
      (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv,  (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv,
      (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv, (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv,
  };
  float f[16];
  for (int i = 0; i < 16; ++i) {
    f[i] = static_cast<float>(r[i]);
    // Tested after narrowing: a scale of 1e-39 has the inverse 1e39, fine in double but beyond
    // float.
    if (!std::isfinite(f[i])) return nullptr;
  }
  if (determinant) {
    // The determinant can overflow where the inverse does not: a diagonal of four 1e10 gives 1e40.
    // Such a matrix is refused only when the caller asks for the determinant.
    float d = static_cast<float>(det);
    if (!std::isfinite(d)) return nullptr;
    *determinant = d;
  }
  std::memcpy(out->m, f, sizeof f);
  return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  if (!out || !v || !m) return nullptr;
  float in[4] = {v->x, v->y, v->z, v->w};
  float r[4];
  for (int j = 0; j < 4; ++j) {
    float sum = in[0] * m->m[0][j];
    sum += in[1] * m->m[1][j];
    sum += in[2] * m->m[2][j];
    sum += in[3] * m->m[3][j];
    r[j] = sum;
  }
  out->x = r[0];
  out->y = r[1];
  out->z = r[2];
  out->w = r[3];
  return out;
}

namespace {

struct Vec3 {
  float x, y, z;
};

Vec3 Sub(const D3DVECTOR& a, const D3DVECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalized(const Vec3& v) {
  float length = std::sqrt(Dot(v, v));
  // A zero vector stays zero instead of turning into NaN through 0 / 0.
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  if (!out || !eye || !at || !up) return nullptr;
  // z points from the target back to the eye, so the view looks along -z. Eye (0,0,5), target at
  // the origin and up (0,1,0) give the identity axes and a last row of (0,0,-5,1).
  Vec3 z = Normalized(Sub(*eye, *at));
  Vec3 x = Normalized(Cross({up->x, up->y, up->z}, z));
  // Needs no normalizing, as z and x are perpendicular unit vectors. If eye equals at, x and y are
  // zero and the matrix has no inverse.
  Vec3 y = Cross(z, x);
  Vec3 e = {eye->x, eye->y, eye->z};
  *out = D3DXMATRIX(x.x, y.x, z.x, 0.0f,  //
                    x.y, y.y, z.y, 0.0f,  //
                    x.z, y.z, z.z, 0.0f,  //
                    -Dot(x, e), -Dot(y, e), -Dot(z, e), 1.0f);
  return out;
}

// Maps view z = -zn to depth 0 and z = -zf to 1. With zn = 1 and zf = 101 both z terms are -0.01,
// so z = -101 gives 1.01 - 0.01 = 1. Width, height and zn - zf are divisors and must not be zero.
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, FLOAT width, FLOAT height, FLOAT zn, FLOAT zf) {
  if (!out) return nullptr;
  *out = D3DXMATRIX(2.0f / width, 0.0f, 0.0f, 0.0f,  //
                    0.0f, 2.0f / height, 0.0f, 0.0f,  //
                    0.0f, 0.0f, 1.0f / (zn - zf), 0.0f,  //
                    0.0f, 0.0f, zn / (zn - zf), 1.0f);
  return out;
}
