/*
 * Checks D3DX matrix and vector functions against values worked out by hand and against each
 * other, such as a matrix times its inverse giving the identity. The two constant matrices feed
 * the product, inverse and transform cases, so changing one of their entries changes expected
 * numbers in several tests. Vectors are rows, so a translation sits in the last row of a matrix.
 */
#include <gtest/gtest.h>

#include <d3dx9math.h>

#include <cmath>
#include <cstring>

namespace {

// EXPECT_NEAR does not stop at the first difference, so one call reports each element that is off.
// A tolerance of 0 demands equal elements.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

const D3DXMATRIX kA(1, 2, 3, 4,  //
                    5, 6, 7, 8,  //
                    9, 10, 11, 12,  //
                    13, 14, 15, 16);
// Lower triangular, so its determinant is the product of the diagonal, 2*3*4*1 = 24; the inverse
// cases need it to stay nonzero.
const D3DXMATRIX kB(2, 0, 0, 0,  //
                    1, 3, 0, 0,  //
                    0, 1, 4, 0,  //
                    5, 6, 7, 1);

TEST(PlatformD3DXMath, MultiplyAndTransposeAgainstHandValues) {
  D3DXMATRIX product;
  ASSERT_EQ(D3DXMatrixMultiply(&product, &kA, &kB), &product);
  // Row 0 of A times B: (1*2 + 2*1 + 4*5, 2*3 + 3*1 + 4*6, 3*4 + 4*7, 4).
  const D3DXMATRIX expected(24, 33, 40, 4,  //
                            56, 73, 84, 8,  //
                            88, 113, 128, 12,  //
                            120, 153, 172, 16);
  ExpectMatrixNear(product, expected, 0.0f, "A x B");
  // The output may be either input.
  D3DXMATRIX a = kA;
  D3DXMatrixMultiply(&a, &a, &kB);
  ExpectMatrixNear(a, expected, 0.0f, "in place, left");
  D3DXMATRIX b = kB;
  D3DXMatrixMultiply(&b, &kA, &b);
  ExpectMatrixNear(b, expected, 0.0f, "in place, right");

  D3DXMATRIX t = kA;
  D3DXMatrixTranspose(&t, &t);
  // After the in-place transpose _12 must hold the old _21, which is 5.
  EXPECT_EQ(t._12, 5.0f);
  EXPECT_EQ(t._41, 4.0f);
  EXPECT_EQ(t._34, 15.0f);
  EXPECT_EQ(D3DXMatrixMultiply(nullptr, &kA, &kB), nullptr);
}

TEST(PlatformD3DXMath, InverseGivesTheIdentityBackAndRefusesSingularMatrices) {
  const struct {
    const char* name;
    D3DXMATRIX m;
    // The last column of each case is (0, 0, 0, 1), so this is the determinant of the upper left
    // 3x3: for "general", 4*(18-5) - 7*(9-2) + 2*(15-12) = 9.
    float determinant;
  } cases[] = {
      {"triangular", kB, 24.0f},
      {"scaled rotation with translation",
       D3DXMATRIX(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, -20, 30, 1), 8.0f},
      {"general", D3DXMATRIX(4, 7, 2, 0, 3, 6, 1, 0, 2, 5, 3, 0, 1, 1, 1, 1), 9.0f},
  };
  for (const auto& c : cases) {
    D3DXMATRIX inverse, product, identity;
    float determinant = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &c.m), &inverse) << c.name;
    EXPECT_NEAR(determinant, c.determinant, 1e-4f) << c.name;
    D3DXMatrixMultiply(&product, &c.m, &inverse);
    ExpectMatrixNear(product, *D3DXMatrixIdentity(&identity), 1e-5f, c.name);
  }
  // Singular: null, and neither the output nor the determinant is touched.
  const D3DXMATRIX singular[] = {
      kA,  // rows in arithmetic progression
      D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.5f, 0.25f, 0, 1),  // a packed texture transform
      D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
  };
  // kA is singular because row 0 - 2 * row 1 + row 2 is zero (1 - 10 + 9 in the first column); the
  // other two have a row of zeros.
  for (const D3DXMATRIX& m : singular) {
    D3DXMATRIX out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    float determinant = -3.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &m), nullptr);
    EXPECT_EQ(determinant, -3.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ((&out._11)[i], 7.0f);
  }
  // In place.
  D3DXMATRIX m = kB, inverse;
  // A separate inverse of the same matrix is the reference, so an element overwritten before its
  // last read would show up. Neither call asks for the determinant.
  D3DXMatrixInverse(&inverse, nullptr, &kB);
  D3DXMatrixInverse(&m, nullptr, &m);
  ExpectMatrixNear(m, inverse, 0.0f, "in place");
}

TEST(PlatformD3DXMath, RowVectorTransformLookAtAndOrthographic) {
  D3DXVECTOR4 v(1, 2, 3, 1), out;
  D3DXVec4Transform(&out, &v, &kB);
  // (1*2 + 2*1 + 1*5, 2*3 + 3*1 + 6, 3*4 + 7, 1)
  EXPECT_EQ(out.x, 9.0f);
  EXPECT_EQ(out.y, 15.0f);
  EXPECT_EQ(out.z, 19.0f);
  EXPECT_EQ(out.w, 1.0f);
  D3DXVec4Transform(&v, &v, &kB);
  EXPECT_EQ(v.y, 15.0f);

  // A camera 200 above p looking down at it: p maps to (0, 0, -200), the eye to the origin.
  D3DXVECTOR3 p(10, 20, 5), eye(10, 20, 205), up(0, 1, 0);
  D3DXMATRIX view;
  // The axis from p to the eye is +z, so this view is a plain shift by -eye: z becomes 5 - 205 =
  // -200.
  D3DXMatrixLookAtRH(&view, &eye, &p, &up);
  D3DXVECTOR4 at(p.x, p.y, p.z, 1), e(eye.x, eye.y, eye.z, 1), r;
  D3DXVec4Transform(&r, &at, &view);
  EXPECT_NEAR(r.x, 0.0f, 1e-4f);
  EXPECT_NEAR(r.y, 0.0f, 1e-4f);
  EXPECT_NEAR(r.z, -200.0f, 1e-3f);
  D3DXVec4Transform(&r, &e, &view);
  EXPECT_NEAR(r.x, 0.0f, 1e-4f);
  EXPECT_NEAR(r.y, 0.0f, 1e-4f);
  EXPECT_NEAR(r.z, 0.0f, 1e-3f);
  // World +x stays +x to the right, +y up.
  D3DXVECTOR4 right(11, 20, 5, 1);
  D3DXVec4Transform(&r, &right, &view);
  EXPECT_NEAR(r.x, 1.0f, 1e-4f);

  D3DXMATRIX ortho;
  // Width 8 gives 2/8 = 0.25, height 4 gives 2/4 = 0.5, and the depths 1 and 11 give 1/(1 - 11) =
  // -0.1.
  D3DXMatrixOrthoRH(&ortho, 8.0f, 4.0f, 1.0f, 11.0f);
  const D3DXMATRIX expected(0.25f, 0, 0, 0,  //
                            0, 0.5f, 0, 0,  //
                            0, 0, -0.1f, 0,  //
                            0, 0, -0.1f, 1);
  ExpectMatrixNear(ortho, expected, 1e-7f, "OrthoRH");
  // z = -zn maps to 0 and z = -zf to 1.
  D3DXVECTOR4 nearPoint(0, 0, -1, 1), farPoint(0, 0, -11, 1);
  D3DXVec4Transform(&r, &nearPoint, &ortho);
  EXPECT_NEAR(r.z, 0.0f, 1e-6f);
  D3DXVec4Transform(&r, &farPoint, &ortho);
  EXPECT_NEAR(r.z, 1.0f, 1e-6f);
}

}  // namespace
