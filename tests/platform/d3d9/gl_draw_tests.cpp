// The drawing backend: small images drawn through the device and compared with colours computed
// here from Direct3D's formulas (per channel within 2/255, interior pixels only).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "D3D9Fixture.h"
#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3d9/gl/ProgramCache.h"
#include "platform/d3d9/gl/ProgramText.h"
#include "platform/d3dx9/d3dx9effect.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/d3dx9/d3dx9shader.h"

namespace {

using namespace d3d9test;

// Channels as fractions of 1. The values are not clamped here, so tests whose formula can leave
// 0..1 clamp before they compare.
struct Rgba {
  float r, g, b, a;
};

// Takes the bytes in A8R8G8B8 order: 0xFF336699 gives r = 51 / 255 = 0.2, g = 0.4, b = 0.6 and a =
// 1.
Rgba ColorOf(D3DCOLOR c) {
  return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
          float(c >> 24) / 255.0f};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Pre-transformed vertex with a colour and one texture coordinate set.
struct ScreenVertex {
  // The members follow the order Direct3D fixes for kScreenFvf: position with rhw, diffuse colour,
  // texture coordinates, 28 bytes in all. Reordering them would make the device read the wrong
  // bytes, as the draw passes sizeof as the stride.
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Matches kLitFvf: position, normal, one coordinate set, 32 bytes. There is no vertex colour, so a
// lit draw takes its colours from the material.
struct LitVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Matches kColorFvf. Having no normal, it is drawn with lighting off, so that the vertex colour
// goes through unchanged.
struct ColorVertex {
  float x, y, z;
  D3DCOLOR color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

}  // namespace

// Outside the unnamed namespace: the tests, and the program fixtures below, derive from it, and in the
// unity build this file is an included one.
class PlatformD3D9GlDraw : public D3D9Test {
 protected:
  // The switch concerns devices made after it, so it must be set before a test calls GlDevice.
  // Checking of GL errors is turned on for the tests of this fixture.
  void SetUp() override {
    D3D9Test::SetUp();
    pt::D3D9DrawNewDevices(1);
    pt::D3D9CheckGlErrors(true);
  }

  // A test passes only if the backend had nothing to say. A test that provokes a message on
  // purpose has to compare it and then call ClearD3D9BackendLog, or it fails here.
  void TearDown() override {
    EXPECT_EQ(Joined(pt::D3D9BackendLog()), "");
    D3D9Test::TearDown();
  }

  // A drawing device with a 64 x 64 back buffer and a D24S8 depth buffer.
  IDirect3DDevice9* GlDevice(UINT size = 64, D3DSWAPEFFECT swap = D3DSWAPEFFECT_DISCARD) {
    // Only the size and the swap effect differ from the fixture's usual parameters. The check that
    // the device really draws is not fatal, but it prints the backend's log, which says why a
    // device merely records.
    D3DPRESENT_PARAMETERS pp = Params(size, size);
    pp.SwapEffect = swap;
    IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
    EXPECT_TRUE(pt::D3D9Drawing(device)) << Joined(pt::D3D9BackendLog());
    return device;
  }

  // The pixels of a render target, as A8R8G8B8 values, rows top-down.
  std::vector<D3DCOLOR> Pixels(IDirect3DSurface9* target) {
    D3DSURFACE_DESC d;
    target->GetDesc(&d);
    // GetRenderTargetData needs a system memory surface of the same size and format as the target,
    // so one is made for each read from the target's own description.
    Com<IDirect3DSurface9> copy;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(device_->GetRenderTargetData(target, copy.get()), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<D3DCOLOR> pixels(size_t(d.Width) * d.Height);
    // Copied row by row because the surface's pitch may be larger than the width times four bytes.
    // The result has no padding, so pixel (x, y) is at y * width + x.
    for (UINT y = 0; y < d.Height; ++y)
      std::memcpy(&pixels[size_t(y) * d.Width], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, d.Width * 4);
    copy->UnlockRect();
    return pixels;
  }

  // Reads back buffer 0 whichever target is set at the moment. The surface reference is released
  // when the function returns.
  std::vector<D3DCOLOR> BackBufferPixels() {
    Com<IDirect3DSurface9> back;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    return Pixels(back.get());
  }

  // Compares colour channels (and alpha when asked) within 2/255; counts and describes mismatches.
  static bool Near(D3DCOLOR actual, Rgba expected, bool alpha, std::string* why = nullptr) {
    Rgba a = ColorOf(actual);
    // Two steps of an 8-bit channel cover rounding in the driver and in the float formulas. The
    // added 1e-4 keeps a difference of exactly two steps from failing through float error.
    const float tolerance = 2.0f / 255.0f + 1e-4f;
    bool ok = std::fabs(a.r - expected.r) <= tolerance && std::fabs(a.g - expected.g) <= tolerance &&
              std::fabs(a.b - expected.b) <= tolerance && (!alpha || std::fabs(a.a - expected.a) <= tolerance);
    if (!ok && why) {
      char text[160];
      std::snprintf(text, sizeof text, "got %08X, expected %.3f %.3f %.3f %.3f", actual, expected.r, expected.g,
                    expected.b, expected.a);
      *why = text;
    }
    return ok;
  }

  // Every pixel the predicate picks matches the expected colour; the first mismatch is reported.
  void ExpectImage(const std::vector<D3DCOLOR>& pixels, UINT width, const std::function<bool(int, int)>& inside,
                   const std::function<Rgba(int, int)>& expected, bool alpha = false) {
    // Finds x and y from the index, so the pixel list must be exactly width wide per row. All
    // mismatches are counted, but only the first is described, which keeps the output short when a
    // whole image is wrong.
    int checked = 0, wrong = 0;
    std::string first;
    for (size_t i = 0; i < pixels.size(); ++i) {
      int x = int(i % width), y = int(i / width);
      if (!inside(x, y)) continue;
      ++checked;
      std::string why;
      if (!Near(pixels[i], expected(x, y), alpha, &why)) {
        if (wrong++ == 0) first = "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + why;
      }
    }
    // Guards against a predicate that picks nothing, with which the comparison below would pass
    // without having looked at a pixel.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0) << first;
  }

  // Leaves out two pixels on each side, where coverage and rounding at the edges may differ
  // between drivers.
  static bool Interior(int x, int y, int size) { return x >= 2 && y >= 2 && x < size - 2 && y < size - 2; }

  // A screen quad covering [x0, x1) x [y0, y1) in pixels, texture coordinates 0..1.
  static void ScreenQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR left, D3DCOLOR right,
                         ScreenVertex out[4]) {
    // Direct3D 9 puts pixel centres on whole coordinates, so the corners move by half a pixel to
    // cover whole pixels. For 0 to 64 the edges lie at -0.5 and 63.5, and pixel x gets u = (x +
    // 0.5) / 64. The corner order, top-left, top-right, bottom-left, bottom-right, is the one a
    // strip of two triangles needs.
    out[0] = {x0 - 0.5f, y0 - 0.5f, z, 1.0f, left, 0, 0};
    out[1] = {x1 - 0.5f, y0 - 0.5f, z, 1.0f, right, 1, 0};
    out[2] = {x0 - 0.5f, y1 - 0.5f, z, 1.0f, left, 0, 1};
    out[3] = {x1 - 0.5f, y1 - 0.5f, z, 1.0f, right, 1, 1};
  }

  // Expects an open scene. It sets the vertex format itself, so a test that changed it need not
  // restore it; the vertices are passed from memory without a buffer.
  void DrawScreenQuad(const ScreenVertex quad[4]) {
    device_->SetFVF(kScreenFvf);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
  }

  // A managed A8R8G8B8 texture of width x height texels from a function of the texel.
  void MakeTexture(Com<IDirect3DTexture9>& texture, UINT width, UINT height,
                   const std::function<D3DCOLOR(UINT, UINT)>& texel) {
    // One level in the managed pool, which may be locked directly. Textures with other formats or
    // usages are created by hand in their tests.
    EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y)
      for (UINT x = 0; x < width; ++x) {
        D3DCOLOR c = texel(x, y);
        // The row starts at y times the pitch, not y times the width, as rows may be padded.
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch + x * 4, &c, 4);
      }
    texture->UnlockRect(0);
  }

  // Drops the device's references to textures, the vertex stream and the indices, so that a test's
  // local objects can go at the end of their scope without staying bound for later draws.
  void Unbind() {
    for (DWORD i = 0; i < 8; ++i) device_->SetTexture(i, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
  }
};

namespace {

// Clears the target, then a rectangle in it, and compares the front image after Present pixel by
// pixel. These colours are exact, without the tolerance of ExpectImage, because a clear involves
// no interpolation.
TEST_F(PlatformD3D9GlDraw, ClearAndPresentGiveTheFrontImage) {
  IDirect3DDevice9* device = GlDevice();
  const D3DCOLOR color = 0xFF336699;
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
  // A cleared rectangle inside the viewport.
  D3DRECT rect{8, 16, 24, 40};
  ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  Com<IDirect3DSurface9> front;
  // GetFrontBufferData fills a system memory surface in A8R8G8B8, whatever the format of the back
  // buffer is.
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr), D3D_OK);
  ASSERT_EQ(device->GetFrontBufferData(0, front.get()), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::vector<D3DCOLOR> pixels(64 * 64);
  for (int y = 0; y < 64; ++y)
    std::memcpy(&pixels[size_t(y) * 64], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, 64 * 4);
  front->UnlockRect();
  // The right and bottom edges of a D3DRECT are exclusive, so {8, 16, 24, 40} covers columns 8 to
  // 23 and rows 16 to 39.
  auto inRect = [](int x, int y) { return x >= 8 && x < 24 && y >= 16 && y < 40; };
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(pixels[size_t(y) * 64 + x] & 0xFFFFFF, (inRect(x, y) ? 0xFF0000u : color & 0xFFFFFF)) << x << "," << y;
  // The back buffer reads the same through GetRenderTargetData.
  std::vector<D3DCOLOR> back = BackBufferPixels();
  EXPECT_EQ(back[size_t(20) * 64 + 10] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(back[0] & 0xFFFFFF, color & 0xFFFFFF);
}

TEST_F(PlatformD3D9GlDraw, LitTexturedTriangleFollowsTheLightingFormula) {
  IDirect3DDevice9* device = GlDevice();
  const D3DCOLOR checker[2] = {0xFFFF8040, 0xFF2060C0};
  Com<IDirect3DTexture9> texture;
  // Neighbouring texels alternate, so a flipped or shifted image shows the wrong colour of the
  // two.
  MakeTexture(texture, 4, 4, [&](UINT x, UINT y) { return checker[(x + y) & 1]; });
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.5f, 0.75f, 1.0f, 1.0f};
  // A vector of length 1 (0.36 + 0.64). With the normal (0, 0, -1) the cosine to the light is 0.8,
  // the nDotL used below.
  light.Direction = {0.6f, 0.0f, 0.8f};
  ASSERT_EQ(device->SetLight(0, &light), D3D_OK);
  ASSERT_EQ(device->LightEnable(0, TRUE), D3D_OK);
  D3DMATERIAL9 material{};
  material.Diffuse = {1, 1, 1, 1};
  material.Ambient = {1, 1, 1, 1};
  ASSERT_EQ(device->SetMaterial(&material), D3D_OK);
  // The global ambient light, 0x20 / 255 = 0.125 per channel. It reaches the result through the
  // material's ambient colour, which is therefore set to 1.
  device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
  device->SetTexture(0, texture.get());
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetFVF(kLitFvf);
  // Identity transforms: clip space is the vertex space. Top-left half of the target, clockwise.
  const LitVertex triangle[3] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0}, {-1, -1, 0.5f, 0, 0, -1, 0, 1}};
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(LitVertex)), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  // Pixel x's centre is at u = x / 64 (Direct3D's centres sit on whole coordinates).
  const float nDotL = 0.8f, ambient = float(0x20) / 255.0f;
  // The texture's four texels span the target, so each is 16 pixels wide. The first and last
  // column and row of each are skipped, since the half-pixel offset decides there which texel is
  // read. The sum x + y keeps the test inside the triangle's diagonal.
  auto inside = [](int x, int y) {
    bool texelEdge = (x % 16) == 0 || (x % 16) == 15 || (y % 16) == 0 || (y % 16) == 15;
    return x >= 2 && y >= 2 && x + y <= 60 && !texelEdge;
  };
  ExpectImage(pixels, 64, inside, [&](int x, int y) {
    // Modulates the texel with the clamped light: red gets 0.125 + 0.5 * 0.8 = 0.525 of the
    // texel's red. The clamp comes before the multiplication, as the vertex colour saturates
    // before the texture stage.
    Rgba t = ColorOf(checker[((x / 16) + (y / 16)) & 1]);
    return Rgba{t.r * Clamp01(ambient + 0.5f * nDotL), t.g * Clamp01(ambient + 0.75f * nDotL),
                t.b * Clamp01(ambient + 1.0f * nDotL), 1.0f};
  });
  // Beyond the diagonal: the clear colour.
  EXPECT_EQ(pixels[size_t(60) * 64 + 60] & 0xFFFFFF, 0u);
}

TEST_F(PlatformD3D9GlDraw, AlphaBlendMixesSourceAndDestination) {
  IDirect3DDevice9* device = GlDevice();
  const D3DCOLOR destination = 0xFF2080F0, source = 0x80F04010;
  device->Clear(0, nullptr, D3DCLEAR_TARGET, destination, 1.0f, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Only the colour is cleared here, and a fresh depth surface holds zeros, so with the depth test
  // on the quad at 0.5 would be rejected. Other tests that clear just the target turn it off for
  // the same reason.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 64, 64, 0.5f, source, source, quad);
  device->BeginScene();
  DrawScreenQuad(quad);
  device->EndScene();
  Rgba s = ColorOf(source), d = ColorOf(destination);
  // Expected from the blend formula with alpha 0x80 / 255 = 0.502: red is 0.941 * 0.502 + 0.125 *
  // 0.498 = 0.535.
  ExpectImage(BackBufferPixels(), 64, [](int x, int y) { return Interior(x, y, 64); }, [&](int, int) {
    return Rgba{s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a), 1};
  });
}

// A measuring switch: only the draws whose kind holds the text are drawn, until it is cleared.
TEST_F(PlatformD3D9GlDraw, DrawOnlyDrawsTheDrawsOfOneKind) {
  IDirect3DDevice9* device = GlDevice();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ScreenVertex left[4], right[4];
  ScreenQuad(0, 0, 32, 64, 0.5f, 0xFFFF0000, 0xFFFF0000, left);
  ScreenQuad(32, 0, 64, 64, 0.5f, 0xFF00FF00, 0xFF00FF00, right);
  // One frame with two draws that differ in the blend state, left without blending and right with
  // it. Both colours are opaque, so blending changes the kind of the draw but not its pixels.
  auto frame = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    DrawScreenQuad(left);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawScreenQuad(right);
    device->EndScene();
    return BackBufferPixels();
  };
  struct Case {
    const char* only;
    D3DCOLOR left, right;
  };
  // "blend0" and "blend1" pick the draws by their blend state. A bar separates alternatives, and
  // the empty text lifts the restriction, which the last case shows by both halves being drawn.
  const Case cases[] = {{"blend1", 0xFF000000, 0xFF00FF00},
                        {"blend0", 0xFFFF0000, 0xFF000000},
                        {"no draw has this kind", 0xFF000000, 0xFF000000},
                        {"no such kind|blend1", 0xFF000000, 0xFF00FF00},  // either of the texts
                        {"blend0|blend1", 0xFFFF0000, 0xFF00FF00},
                        {"", 0xFFFF0000, 0xFF00FF00}};
  for (const Case& c : cases) {
    ASSERT_TRUE(pt::D3D9DrawOnly(device, c.only));
    std::vector<D3DCOLOR> pixels = frame();
    // The alpha bits are set on both sides, so only the colour is compared.
    EXPECT_EQ(pixels[size_t(32) * 64 + 10] | 0xFF000000, c.left) << c.only;
    EXPECT_EQ(pixels[size_t(32) * 64 + 50] | 0xFF000000, c.right) << c.only;
  }
  // Six cases of two draws each. The count includes the draws the switch held back.
  EXPECT_EQ(pt::D3D9DrawCount(device), 12u);  // every draw is accepted, drawn or not
}

TEST_F(PlatformD3D9GlDraw, AlphaTestGreaterKeepsTheGradientPastTheReference) {
  IDirect3DDevice9* device = GlDevice();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // The reference is a number from 0 to 255, compared with the fragment's alpha in the same scale.
  device->SetRenderState(D3DRS_ALPHAREF, 128);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Without a texture the stage is told to pass the diffuse colour and alpha through. The alpha
  // matters most, as it is what the test below compares.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  // Alpha 0 at the left edge to 255 at the right (edges at -0.5 and 63.5): alpha(x) = (x + 0.5) / 64.
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 64, 64, 0.5f, 0x00FFFFFF, 0xFFFFFFFF, quad);
  device->BeginScene();
  DrawScreenQuad(quad);
  device->EndScene();
  // The first passing column: round(255 * (x + 0.5) / 64) > 128.
  int edge = 0;
  while (std::lround(255.0 * (edge + 0.5) / 64.0) <= 128) ++edge;
  // The loop above stops at column 32: column 31 has alpha 126, column 32 has 129. That column and
  // its neighbours are left out, because a small difference in interpolation could decide them
  // either way.
  ExpectImage(BackBufferPixels(), 64, [&](int x, int y) { return Interior(x, y, 64) && std::abs(x - edge) > 1; },
              [&](int x, int) { return x > edge ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1}; });
}

TEST_F(PlatformD3D9GlDraw, LinearTableFogAtTwoDepths) {
  IDirect3DDevice9* device = GlDevice();
  // A perspective projection (left-handed, 90 degrees, near 1, far 100): eye depth is the fog distance.
  D3DMATRIX projection{};
  const float zn = 1.0f, zf = 100.0f;
  projection._11 = 1.0f;
  projection._22 = 1.0f;
  // Together with _43 this maps depth 1 to 0 and depth 100 to 1 after the division by w. As _34 is
  // 1, w is the eye depth itself.
  projection._33 = zf / (zf - zn);
  projection._34 = 1.0f;
  projection._43 = -zn * zf / (zf - zn);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  const float start = 10.0f, end = 50.0f;
  DWORD bits;
  // Float render states are passed as the bits of the float in a DWORD. A plain conversion would
  // hand over the integer 10, whose bits mean a tiny fraction.
  std::memcpy(&bits, &start, 4);
  device->SetRenderState(D3DRS_FOGSTART, bits);
  std::memcpy(&bits, &end, 4);
  device->SetRenderState(D3DRS_FOGEND, bits);
  const D3DCOLOR fog = 0xFF8080FF, surface = 0xFFFF2000;
  device->SetRenderState(D3DRS_FOGCOLOR, fog);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  // Left half at depth 20, right half at depth 40 (each quad spans its half of the screen).
  auto half = [&](float depth, float x0, float x1, ColorVertex out[4]) {
    // The corners are scaled by the depth, so that after division by w they land at x0, x1 and +1
    // or -1 at either distance. Both quads keep their half of the screen, and only the fog
    // differs.
    out[0] = {x0 * depth, depth, depth, surface};
    out[1] = {x1 * depth, depth, depth, surface};
    out[2] = {x0 * depth, -depth, depth, surface};
    out[3] = {x1 * depth, -depth, depth, surface};
  };
  ColorVertex nearQuad[4], farQuad[4];
  half(20.0f, -1.0f, 0.0f, nearQuad);
  half(40.0f, 0.0f, 1.0f, farQuad);
  device->SetFVF(kColorFvf);
  device->BeginScene();
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nearQuad, sizeof(ColorVertex)), D3D_OK);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, farQuad, sizeof(ColorVertex)), D3D_OK);
  device->EndScene();
  Rgba f = ColorOf(fog), c = ColorOf(surface);
  auto fogged = [&](float depth) {
    // The share of the surface colour: (50 - 20) / 40 = 0.75 at depth 20 and (50 - 40) / 40 = 0.25
    // at depth 40.
    float k = Clamp01((end - depth) / (end - start));
    return Rgba{c.r * k + f.r * (1 - k), c.g * k + f.g * (1 - k), c.b * k + f.b * (1 - k), 1};
  };
  ExpectImage(BackBufferPixels(), 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
              [&](int x, int) { return fogged(x < 32 ? 20.0f : 40.0f); });
}

// One stage-0 combiner: operation, arguments, the texel, the diffuse colour and TFACTOR.
struct CombinerCase {
  const char* name;
  // arg0 is the third operand, which of these operations only MULTIPLYADD and LERP read; the other
  // cases leave it 0.
  DWORD op, arg1, arg2, arg0;
  D3DCOLOR texel, diffuse, factor;
  std::function<Rgba(Rgba t, Rgba d, Rgba f)> expected;  // colour channels only
};

TEST_F(PlatformD3D9GlDraw, StageCombinersFollowTheirFormulas) {
  // Applies one formula per channel and clamps the result. The parameter is a plain function
  // pointer, so the formulas passed in must be lambdas without captures.
  auto each = [](Rgba a, Rgba b, float (*f)(float, float)) {
    return Rgba{Clamp01(f(a.r, b.r)), Clamp01(f(a.g, b.g)), Clamp01(f(a.b, b.b)), 1};
  };
  // Each row gives the stage's settings, three input colours and the formula they must follow.
  // Inputs that an operation does not use are left 0 or neutral.
  const CombinerCase cases[] = {
      {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF8040C0, 0xFF80FF40, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return a * b; }); }},
      {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF8040C0, 0xFF80FF40, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return 2 * a * b; }); }},
      {"MODULATE4X", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF402010, 0xFF80FF40, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return 4 * a * b; }); }},
      {"ADD", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF8040C0, 0xFF60A020, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return a + b; }); }},
      {"ADDSIGNED", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF8040C0, 0xFF60A020, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return a + b - 0.5f; }); }},
      {"SUBTRACT", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF8040C0, 0xFF60A020, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return a - b; }); }},
      {"ADDSMOOTH", D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0xFF8040C0, 0xFF60A020, 0,
       [&](Rgba t, Rgba d, Rgba) { return each(t, d, [](float a, float b) { return a + b - a * b; }); }},
      {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0x40FF8000, 0xFF0080FF, 0,
       [&](Rgba t, Rgba d, Rgba) {
         // The texel's own alpha, 0x40 / 255 = 0.251, weighs the texel against the diffuse colour,
         // so a quarter of the texel is mixed in.
         return Rgba{t.r * t.a + d.r * (1 - t.a), t.g * t.a + d.g * (1 - t.a), t.b * t.a + d.b * (1 - t.a), 1};
       }},
      {"BLENDDIFFUSEALPHA", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0, 0xFFFF8000, 0xC00080FF, 0xFF204060,
       [&](Rgba t, Rgba d, Rgba f) {
         // The weight comes from the diffuse colour's alpha although that colour itself is no
         // argument; the second argument is TFACTOR.
         return Rgba{t.r * d.a + f.r * (1 - d.a), t.g * d.a + f.g * (1 - d.a), t.b * d.a + f.b * (1 - d.a), 1};
       }},
      {"TFACTOR complement", D3DTOP_SELECTARG1, D3DTA_TFACTOR | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0, 0xFFFFFFFF,
       0xFF000000, 0xFF204060, [&](Rgba, Rgba, Rgba f) { return Rgba{1 - f.r, 1 - f.g, 1 - f.b, 1}; }},
      {"texture alpha replicated", D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0, 0x80FF0000,
       0xFF80FF40, 0, [&](Rgba t, Rgba d, Rgba) { return Rgba{t.a * d.r, t.a * d.g, t.a * d.b, 1}; }},
      {"DOTPRODUCT3", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_TFACTOR, 0, 0xFFC08080, 0xFFFFFFFF, 0xFFC0C080,
       [&](Rgba t, Rgba, Rgba f) {
         // Both arguments are taken as signed vectors, 0..1 stretched to -1..1, and the dot
         // product goes to all three channels. Here red is 0.506 * 0.506 = 0.256, green adds 0.002
         // and blue next to nothing, about 0.258 in all.
         float v = Clamp01((t.r - 0.5f) * 2 * (f.r - 0.5f) * 2 + (t.g - 0.5f) * 2 * (f.g - 0.5f) * 2 +
                           (t.b - 0.5f) * 2 * (f.b - 0.5f) * 2);
         return Rgba{v, v, v, 1};
       }},
      {"MULTIPLYADD", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0xFF808080, 0xFF408020, 0xFF202020,
       [&](Rgba t, Rgba d, Rgba f) { return Rgba{f.r + t.r * d.r, f.g + t.g * d.g, f.b + t.b * d.b, 1}; }},
      {"LERP", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0xFFFF0000, 0xFF0000FF, 0xFF406080,
       [&](Rgba t, Rgba d, Rgba f) {
         // arg0 is the weight per channel: where TFACTOR is 0.25 in red, a quarter of the texture
         // and three quarters of the diffuse colour are taken.
         return Rgba{f.r * t.r + (1 - f.r) * d.r, f.g * t.g + (1 - f.g) * d.g, f.b * t.b + (1 - f.b) * d.b, 1};
       }},
  };
  IDirect3DDevice9* device = GlDevice(16);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  for (const CombinerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Com<IDirect3DTexture9> texture;
  // All texels are alike, so filtering and coordinates cannot influence the result of the
  // combiner.
  MakeTexture(texture, 2, 2, [&](UINT, UINT) { return c.texel; });
    device->SetTexture(0, texture.get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ScreenVertex quad[4];
    ScreenQuad(0, 0, 16, 16, 0.5f, c.diffuse, c.diffuse, quad);
    device->BeginScene();
    DrawScreenQuad(quad);
    device->EndScene();
    Rgba want = c.expected(ColorOf(c.texel), ColorOf(c.diffuse), ColorOf(c.factor));
    // MULTIPLYADD and a few other formulas above do not clamp themselves, so the result is limited
    // here, as the target would do it.
    want = {Clamp01(want.r), Clamp01(want.g), Clamp01(want.b), 1};
    ExpectImage(BackBufferPixels(), 16, [](int x, int y) { return Interior(x, y, 16); }, [&](int, int) { return want; });
    // Unbinds the texture before its pointer goes out of scope at the end of the round, so the
    // next case starts with its own.
    device->SetTexture(0, nullptr);
  }
}

TEST_F(PlatformD3D9GlDraw, ScreenQuadFromMinusHalfMapsTexelsExactly) {
  IDirect3DDevice9* device = GlDevice();
  // Linear filtering: only a sample at a texel's centre gives the texel unmixed.
  auto texel = [](UINT x, UINT y) { return D3DCOLOR(0xFF000000 | (x * 0x40 + 0x20) << 16 | (y * 0x40 + 0x20) << 8 | 0x80); };
  Com<IDirect3DTexture9> texture;
  MakeTexture(texture, 4, 4, texel);
  device->SetTexture(0, texture.get());
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ScreenVertex quad[4];
  // Four texels on four pixels: with the half-pixel shift, pixel x samples at (x + 0.5) / 4, which
  // is the centre of texel x.
  ScreenQuad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, quad);
  device->BeginScene();
  DrawScreenQuad(quad);
  device->EndScene();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  // The whole quad is the point here: every pixel is its texel, and nothing spills past it.
  ExpectImage(pixels, 64, [](int x, int y) { return x < 4 && y < 4; },
              [&](int x, int y) { return ColorOf(texel(UINT(x), UINT(y))); });
  // The first pixel to the right of the quad and the first one below it still hold the clear
  // colour.
  EXPECT_EQ(pixels[4] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels[size_t(4) * 64] & 0xFFFFFF, 0u);
}

// An A8 texture samples as (0, 0, 0, a): its alpha blends a black texel colour (left) and the
// white diffuse colour (right) over the clear colour. Six texels a row, so rows are padded.
TEST_F(PlatformD3D9GlDraw, AlphaTexturesSampleBlackWithTheirAlpha) {
  IDirect3DDevice9* device = GlDevice();
  // Distinct for each texel and at most 5 * 40 + 3 * 12 + 5 = 241, so it fits a byte. Different
  // values make a wrong row pitch visible.
  auto alpha = [](UINT x, UINT y) { return uint8_t(x * 40 + y * 12 + 5); };
  Com<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(6, 4, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 6; ++x) static_cast<uint8_t*>(locked.pBits)[size_t(y) * locked.Pitch + x] = alpha(x, y);
  texture->UnlockRect(0);
  const D3DCOLOR clear = 0xFF4080C0;
  device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
  device->SetTexture(0, texture.get());
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ScreenVertex left[4], right[4];
  ScreenQuad(0, 0, 6, 4, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, left);
  ScreenQuad(8, 0, 14, 4, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, right);
  device->BeginScene();
  // Only the colour argument changes between the draws; the alpha comes from the texture both
  // times. The left quad shows the colour an A8 texel has, the right one its alpha on white.
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  DrawScreenQuad(left);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  DrawScreenQuad(right);
  device->EndScene();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  const Rgba d = ColorOf(clear);
  ExpectImage(pixels, 64, [](int x, int y) { return y < 4 && (x < 6 || (x >= 8 && x < 14)); }, [&](int x, int y) {
    // The right quad starts at column 8, so its texel is x - 8. For texel (2, 1) the alpha is 97 /
    // 255 = 0.38: the left quad gives 0.62 of the clear colour, the right one adds 0.38 to that.
    const float a = float(alpha(UINT(x < 6 ? x : x - 8), UINT(y))) / 255.0f;
    const float c = x < 6 ? 0.0f : a;
    return Rgba{c + d.r * (1 - a), c + d.g * (1 - a), c + d.b * (1 - a), 1};
  });
}

// A fresh texture of a converted format (one value throughout, uploaded from that one texel)
// samples as the same texture whose every texel was written with the same zero bytes through a lock
// (uploaded texel by texel).
TEST_F(PlatformD3D9GlDraw, AFreshConvertedTextureSamplesAsOneWrittenWithItsZeros) {
  IDirect3DDevice9* device = GlDevice();
  // Each format gets its own pair of textures: one that is never locked, and one whose lock writes
  // the zeros explicitly.
  for (D3DFORMAT format : {D3DFMT_R32F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_V16U16, D3DFMT_G16R16}) {
    SCOPED_TRACE("format " + std::to_string(unsigned(format)));
    Com<IDirect3DTexture9> fresh, written;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, &fresh, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, &written, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(written->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Clears whole rows including padding; the pitch is the length of a row and the texture has
    // four of them.
    std::memset(locked.pBits, 0, size_t(locked.Pitch) * 4);
    written->UnlockRect(0);
    const D3DCOLOR clear = 0xFF4080C0;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ScreenVertex left[4], right[4];
    ScreenQuad(0, 0, 32, 64, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, left);
    ScreenQuad(32, 0, 64, 64, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, right);
    device->BeginScene();
    device->SetTexture(0, fresh.get());
    DrawScreenQuad(left);
    device->SetTexture(0, written.get());
    DrawScreenQuad(right);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    Unbind();
    // The two halves would also agree if nothing had been drawn, so one pixel is first shown to
    // differ from the clear colour.
    EXPECT_NE(pixels[size_t(10) * 64 + 10], clear) << "the quads were drawn";
    // The image is its own reference: each pixel of the left half is compared with the one 32
    // columns further right. No assumption is made about which colour a zero texel of a format
    // gives.
    ExpectImage(pixels, 64, [](int x, int) { return x < 32; },
                [&](int x, int y) { return ColorOf(pixels[size_t(y) * 64 + size_t(x) + 32]); });
  }
}

TEST_F(PlatformD3D9GlDraw, RenderTargetTextureIsSampledAfterDrawing) {
  IDirect3DDevice9* device = GlDevice();
  Com<IDirect3DTexture9> target;
  ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  Com<IDirect3DSurface9> level, back;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
  // Remembers the device's own target, which has to be set again before the texture can be
  // sampled.
  ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(device->SetRenderTarget(0, level.get()), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
  // A green quad on the right half of the texture.
  ScreenVertex half[4];
  ScreenQuad(16, 0, 32, 32, 0.5f, 0xFF00FF00, 0xFF00FF00, half);
  // While the texture is the target it must not be read, so the stage passes the diffuse colour.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->BeginScene();
  DrawScreenQuad(half);
  device->EndScene();
  // From here on the texture is a source. Drawing with it while it is still the target would read
  // what is being written.
  ASSERT_EQ(device->SetRenderTarget(0, back.get()), D3D_OK);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTexture(0, target.get());
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, quad);
  device->BeginScene();
  DrawScreenQuad(quad);
  device->EndScene();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
              [](int x, int) { return ColorOf(x < 32 ? 0xFF123456 : 0xFF00FF00); });
  // The texture's own pixels read back into its memory.
  std::vector<D3DCOLOR> texels = Pixels(level.get());
  // Compared exactly: texel (4, 5) still holds the clear colour, texel (20, 5) lies in the green
  // quad.
  EXPECT_EQ(texels[size_t(5) * 32 + 4], 0xFF123456u);
  EXPECT_EQ(texels[size_t(5) * 32 + 20], 0xFF00FF00u);
}

// A target with D3DUSAGE_AUTOGENMIPMAP read by a one-pixel quad takes its smallest level: the
// average of what was drawn into it (a quarter of B over A), and again after it is drawn anew.
TEST_F(PlatformD3D9GlDraw, AutoMipmappedTargetsAreReadFromLevelsOfTheirLatestPixels) {
  IDirect3DDevice9* device = GlDevice();
  Com<IDirect3DTexture9> target;
  // Zero levels with automatic mipmaps: the device keeps the chain itself and reports one level,
  // which the next check expects.
  ASSERT_EQ(device->CreateTexture(32, 32, 0, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
                                  D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  EXPECT_EQ(target->GetLevelCount(), 1u);
  Com<IDirect3DSurface9> level, back;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
  ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  const D3DCOLOR a = 0xFF2040C0, b = 0xFFE0A000, c = 0xFF50A030;
  // The texture whole on one pixel, then on a 32 x 32 square (level 0 texel for texel).
  auto readBack = [&](std::vector<D3DCOLOR>& pixels) {
    // Ends the drawing into the texture, reads it through two quads, and makes it the target again
    // for the caller. The caller must set the stage's arguments again before it draws, as they are
    // left on the texture.
    ASSERT_EQ(device->SetRenderTarget(0, back.get()), D3D_OK);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTexture(0, target.get());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ScreenVertex dot[4], whole[4];
    // One pixel covers 32 x 32 texels, which selects the last level, a single texel with the
    // average of the whole image.
    ScreenQuad(0, 0, 1, 1, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, dot);
    ScreenQuad(32, 32, 64, 64, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, whole);
    device->BeginScene();
    DrawScreenQuad(dot);
    DrawScreenQuad(whole);
    device->EndScene();
    pixels = BackBufferPixels();
    // Unbound before the next line makes it the render target again, so it is never source and
    // target at once.
    device->SetTexture(0, nullptr);
    ASSERT_EQ(device->SetRenderTarget(0, level.get()), D3D_OK);
  };
  ASSERT_EQ(device->SetRenderTarget(0, level.get()), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, a, 1.0f, 0);
  ScreenVertex quarter[4];
  // Columns 24 to 31 of 32, which is the quarter that gets colour b.
  ScreenQuad(24, 0, 32, 32, 0.5f, b, b, quarter);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->BeginScene();
  DrawScreenQuad(quarter);
  device->EndScene();
  std::vector<D3DCOLOR> pixels;
  readBack(pixels);
  const Rgba ca = ColorOf(a), cb = ColorOf(b);
  std::string why;
  // Three quarters of a and one of b. A level built before the quad was drawn would give pure a.
  EXPECT_TRUE(Near(pixels[0], Rgba{0.75f * ca.r + 0.25f * cb.r, 0.75f * ca.g + 0.25f * cb.g, 0.75f * ca.b + 0.25f * cb.b, 1},
                   false, &why))
      << why;
  // The large quad starts at (32, 32), so pixel (40, 40) shows texel (8, 8) in a's part and pixel
  // (60, 40) texel (28, 8) in b's.
  EXPECT_TRUE(Near(pixels[size_t(40) * 64 + 40], ca, false, &why)) << why;
  EXPECT_TRUE(Near(pixels[size_t(40) * 64 + 60], cb, false, &why)) << why;
  // Cleared anew: the levels follow.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.0f, 0);
  // Clearing counts as new content just as drawing does: the smallest level must be c now, not the
  // old mixture.
  readBack(pixels);
  EXPECT_TRUE(Near(pixels[0], ColorOf(c), false, &why)) << why;
  ASSERT_EQ(device->SetRenderTarget(0, back.get()), D3D_OK);
  Unbind();
}

TEST_F(PlatformD3D9GlDraw, DepthAndStencilRejectFragments) {
  IDirect3DDevice9* device = GlDevice();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  // Red near (z 0.3) on the whole target, marking stencil 1 on the left half only.
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  // The test itself passes for each fragment; it is the REPLACE operation that writes the
  // reference value 1 where a fragment passes.
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
  device->SetRenderState(D3DRS_STENCILREF, 1);
  ScreenVertex left[4], whole[4], farther[4], blue[4];
  ScreenQuad(0, 0, 32, 64, 0.3f, 0xFFFF0000, 0xFFFF0000, left);
  // Despite its name this quad covers the right half. Together with left it paints the whole
  // target red.
  ScreenQuad(32, 0, 64, 64, 0.3f, 0xFFFF0000, 0xFFFF0000, whole);
  ScreenQuad(0, 0, 64, 64, 0.6f, 0xFF00FF00, 0xFF00FF00, farther);
  ScreenQuad(0, 0, 64, 64, 0.1f, 0xFF0000FF, 0xFF0000FF, blue);
  device->BeginScene();
  DrawScreenQuad(left);
  // From here on the stencil is left as it is, so the right half keeps the cleared 0 while its
  // colour and depth are written.
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  DrawScreenQuad(whole);
  // Green behind the red: rejected by depth everywhere.
  DrawScreenQuad(farther);
  // Blue in front, but only where the stencil holds 1.
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  // In front of everything at 0.1, so the depth test lets it through and only the stencil decides:
  // the left half holds 1 and turns blue, the right half stays red.
  DrawScreenQuad(blue);
  device->EndScene();
  ExpectImage(BackBufferPixels(), 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
              [](int x, int) { return ColorOf(x < 32 ? 0xFF0000FF : 0xFFFF0000); });
}

// A depth surface reaches the backend with what its memory holds without touching it: a fresh
// one all zeros (every fragment at depth 0.3 rejected), one cleared whole on the CPU side (null
// mode) to 0.5 passing 0.3 and rejecting 0.7.
TEST_F(PlatformD3D9GlDraw, DepthSurfacesReachTheBackendWithTheirValue) {
  IDirect3DDevice9* device = GlDevice();
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  Com<IDirect3DSurface9> automatic, fresh, cleared;
  // The automatic depth surface is kept so that it can be set again at the end, when the two local
  // ones are about to go.
  ASSERT_EQ(device->GetDepthStencilSurface(&automatic), D3D_OK);
  ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &fresh, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &cleared, nullptr),
            D3D_OK);
  // In null mode the clear is done on the CPU side only, so the value 0.5 has to reach the backend
  // later, with the first draw that uses the surface.
  pt::SetD3D9NullMode(true);
  device->SetDepthStencilSurface(cleared.get());
  device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.5f, 0);
  pt::SetD3D9NullMode(false);
  ScreenVertex nearer[4], farther[4];
  ScreenQuad(0, 0, 32, 64, 0.3f, 0xFFFF0000, 0xFFFF0000, nearer);
  ScreenQuad(32, 0, 64, 64, 0.7f, 0xFF00FF00, 0xFF00FF00, farther);
  for (IDirect3DSurface9* depth : {fresh.get(), cleared.get()}) {
    device->SetDepthStencilSurface(depth);
    // Clears the colour alone. Clearing depth here would overwrite the very value under test.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    DrawScreenQuad(nearer);
    DrawScreenQuad(farther);
    device->EndScene();
    const bool zeros = depth == fresh.get();
    // With zeros, both depths lie behind the stored value and nothing is drawn. With 0.5, the red
    // quad at 0.3 passes and the green one at 0.7 does not.
    ExpectImage(BackBufferPixels(), 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
                [zeros](int x, int) { return ColorOf(!zeros && x < 32 ? 0xFFFF0000 : 0xFF000000); });
  }
  device->SetDepthStencilSurface(automatic.get());
}

TEST_F(PlatformD3D9GlDraw, UntranslatableProgramsDrawFlatMagentaWithTheFixedTransforms) {
  IDirect3DDevice9* device = GlDevice();
  platform::d3d9::ShaderBlob blob;
  blob.version = platform::d3d9::ShaderVersionFromProfile("ps_2_0");
  blob.profile = "ps_2_0";
  blob.entry = "main";
  // A body that holds only an estimate and no program. The blob is well formed, so creating the
  // shader succeeds and the refusal comes when it is drawn with.
  blob.body = platform::d3d9::MakeShaderBody(platform::d3d9::ShaderCodeKind::kEstimate, 1, nullptr, 0);
  std::vector<uint8_t> code = platform::d3d9::WriteShaderBlob(blob);
  Com<IDirect3DPixelShader9> shader;
  ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(code.data()), &shader), D3D_OK);
  device->SetPixelShader(shader.get());
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 32, 64, 0.5f, 0xFF00FF00, 0xFF00FF00, quad);
  device->BeginScene();
  // Ten draws with one program, so that the log can show the message is not repeated for each.
  for (int i = 0; i < 10; ++i) DrawScreenQuad(quad);
  device->EndScene();
  device->SetPixelShader(nullptr);
  ExpectImage(BackBufferPixels(), 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
              [](int x, int) { return ColorOf(x < 32 ? 0xFFFF00FF : 0xFF000000); });
  // Code without a program (an estimate only) is said once for ten draws.
  EXPECT_EQ(Joined(pt::D3D9BackendLog()), "D3D9: program not translated: the code carries no program (an estimate only)\n");
  // The message was expected; left in the log it would fail the check in TearDown.
  pt::ClearD3D9BackendLog();
}

// Indexed draws read the vertices their indices name, wherever the range they give starts: from
// the buffer's start, past a minimum index, past a base vertex.
TEST_F(PlatformD3D9GlDraw, IndexedDrawsFromBuffersAndVertexColours) {
  IDirect3DDevice9* device = GlDevice();
  // A green quad the draws never name, then the blue one they draw.
  ColorVertex vertices[8] = {{-1, 1, 0.5f, 0xFF00FF00}, {1, 1, 0.5f, 0xFF00FF00}, {1, -1, 0.5f, 0xFF00FF00},
                             {-1, -1, 0.5f, 0xFF00FF00}, {-1, 1, 0.5f, 0xFF0000FF}, {1, 1, 0.5f, 0xFF0000FF},
                             {1, -1, 0.5f, 0xFF0000FF}, {-1, -1, 0.5f, 0xFF0000FF}};
  struct Case {
    // firstVertex only tells the test where the blue quad has to lie in the buffer. The device
    // gets baseVertex, minIndex and the indices.
    const char* what;
    INT baseVertex;
    UINT minIndex, firstVertex;  // the quad's first vertex in the buffer
    uint16_t indices[6];
  };
  const Case cases[] = {
      {"from the buffer's start", 0, 0, 0, {0, 1, 2, 0, 2, 3}},
      {"past a minimum index", 0, 4, 4, {4, 5, 6, 4, 6, 7}},
      {"past a base vertex", 4, 0, 4, {0, 1, 2, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColorVertex drawn[8];
    std::memcpy(drawn, vertices, sizeof vertices);
    // Exchanges the two halves, so that the blue quad is first when the case reads from the
    // buffer's start. In the other cases it stays at vertices 4 to 7.
    if (c.firstVertex == 0) std::swap_ranges(drawn, drawn + 4, drawn + 4);  // the blue quad first
    Com<IDirect3DVertexBuffer9> vb;
    Com<IDirect3DIndexBuffer9> ib;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof drawn, 0, kColorFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof c.indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, drawn, sizeof drawn);
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, c.indices, sizeof c.indices);
    ib->Unlock();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(kColorFvf);
    device->SetStreamSource(0, vb.get(), 0, sizeof(ColorVertex));
    device->SetIndices(ib.get());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    // Four vertices in the range, two triangles from index 0. In the third case index 2 plus the
    // base vertex 4 reads vertex 6; if the base were ignored, the green quad would appear.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.baseVertex, c.minIndex, 4, 0, 2), D3D_OK);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    Unbind();
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); }, [](int, int) { return ColorOf(0xFF0000FF); });
  }
}

// A dynamic buffer written in parts as the screen layer writes it (a discard, appends without
// overwriting, a plain lock of its start): each draw reads the bytes of the latest locks.
TEST_F(PlatformD3D9GlDraw, PartlyLockedDynamicBuffersDrawTheirLatestBytes) {
  IDirect3DDevice9* device = GlDevice();
  Com<IDirect3DVertexBuffer9> vb;
  // One quad is 4 * 28 = 112 bytes; the buffer holds eight of them, and a quad's number gives both
  // its lock offset and its first vertex.
  const UINT quadBytes = 4 * sizeof(ScreenVertex);
  ASSERT_EQ(device->CreateVertexBuffer(8 * quadBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb,
                                       nullptr),
            D3D_OK);
  // Locks exactly one quad's range and fills it, leaving the rest of the buffer alone. The flags
  // tell the device what may happen to the other bytes.
  auto write = [&](UINT quad, float x0, D3DCOLOR color, DWORD flags) {
    ScreenVertex v[4];
    ScreenQuad(x0, 0, x0 + 32, 64, 0.5f, color, color, v);
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(quad * quadBytes, quadBytes, &p, flags), D3D_OK);
    std::memcpy(p, v, quadBytes);
    vb->Unlock();
  };
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kScreenFvf);
  device->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex));
  struct Step {
    // quad, x0, color and flags say what is written; left and right say which quads are then
    // drawn, which may include ones written in earlier steps.
    UINT quad;
    float x0;
    D3DCOLOR color;
    DWORD flags;
    UINT left, right;  // the quads drawn for each half
    D3DCOLOR leftColor, rightColor;
  } steps[] = {{0, 0, 0xFFFF0000, D3DLOCK_DISCARD, 0, 0, 0xFFFF0000, 0xFF000000},
               {1, 32, 0xFF00FF00, D3DLOCK_NOOVERWRITE, 0, 1, 0xFFFF0000, 0xFF00FF00},
               {5, 32, 0xFFFFFF00, D3DLOCK_NOOVERWRITE, 0, 5, 0xFFFF0000, 0xFFFFFF00},
               {0, 0, 0xFF0000FF, 0, 0, 1, 0xFF0000FF, 0xFF00FF00}};
  // The steps build on one another: the last one overwrites quad 0 by a plain lock and also draws
  // quad 1 from the second step. So it fails both if the new bytes are missing and if the old ones
  // were lost.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.quad);
    write(step.quad, step.x0, step.color, step.flags);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, step.left * 4, 2), D3D_OK);
    // Equal numbers mean that one quad is drawn and the right half must stay in the clear colour.
    if (step.right != step.left) {
      ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, step.right * 4, 2), D3D_OK);
    }
    device->EndScene();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && (x < 30 || x > 33); },
                [&](int x, int) { return ColorOf(x < 32 ? step.leftColor : step.rightColor); });
  }
  Unbind();
}

// Under DISCARD the back buffer's storage becomes the front image at Present, under COPY its
// pixels are copied: either way the front image is the presented frame while the next one is
// drawn, and under COPY the back buffer keeps what was presented.
TEST_F(PlatformD3D9GlDraw, TheFrontImageStaysThePresentedFrameWhileTheNextIsDrawn) {
  // A new device for each swap effect, as the effect is fixed when the device is created.
  for (D3DSWAPEFFECT swap : {D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_COPY}) {
    SCOPED_TRACE(swap == D3DSWAPEFFECT_COPY ? "copy" : "discard");
    const UINT size = 32;
    IDirect3DDevice9* device = GlDevice(size, swap);
    Com<IDirect3DSurface9> front;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(size, size, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr), D3D_OK);
    // Reads the front image into the same surface each time, so the pixels are copied out before
    // the next read overwrites them.
    const auto frontPixels = [&] {
      EXPECT_EQ(device->GetFrontBufferData(0, front.get()), D3D_OK);
      D3DLOCKED_RECT locked{};
      EXPECT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      std::vector<D3DCOLOR> pixels(size_t(size) * size);
      for (UINT y = 0; y < size; ++y)
        std::memcpy(&pixels[size_t(y) * size], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, size * 4);
      front->UnlockRect();
      return pixels;
    };
    const auto all = [](int, int) { return true; };
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // Four different colours in a row, so that an image left from an earlier frame is noticed,
    // also when buffers are used in turn.
    const D3DCOLOR frames[] = {0xFF336699, 0xFFCC2211, 0xFF10E040, 0xFF808080};
    for (size_t f = 0; f < 4; ++f) {
      const Rgba shown = ColorOf(frames[f]);
      ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, frames[f], 1.0f, 0), D3D_OK);
      ASSERT_EQ(device->BeginScene(), D3D_OK);
      ScreenVertex quad[4];
      ScreenQuad(4, 4, 12, 12, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, quad);
      DrawScreenQuad(quad);
      ASSERT_EQ(device->EndScene(), D3D_OK);
      ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      const auto inQuad = [](int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12; };
      const auto presented = [&](int x, int y) { return inQuad(x, y) ? Rgba{1, 1, 1, 1} : shown; };
      // Only COPY promises that the back buffer keeps its content after Present. Under DISCARD
      // nothing is assumed about it.
      if (swap == D3DSWAPEFFECT_COPY) ExpectImage(BackBufferPixels(), size, all, presented);
      // The next frame begins: a clear and a draw of its own.
      ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
      ASSERT_EQ(device->BeginScene(), D3D_OK);
      ScreenQuad(16, 16, 30, 30, 0.5f, 0xFFFFFF00, 0xFFFFFF00, quad);
      DrawScreenQuad(quad);
      ASSERT_EQ(device->EndScene(), D3D_OK);
      // Read after the next frame has already cleared and drawn. If the front image shared its
      // storage with the new back buffer, the black clear or the yellow quad would show here.
      ExpectImage(frontPixels(), size, all, presented);
      // The new frame itself: black outside the yellow quad, which begins at 16. None of the white
      // quad of the presented frame may be left at 4 to 11.
      ExpectImage(BackBufferPixels(), size, [](int x, int y) { return x < 14 || y < 14; },
                  [](int, int) { return Rgba{0, 0, 0, 1}; });
    }
    Unbind();
  }
}

// A recorded frame issued again draws what it drew, though another frame has drawn over its
// target since; a frame that makes an object in the context is not replayed.
TEST_F(PlatformD3D9GlDraw, ARecordedFrameReplaysItsDrawing) {
  const UINT size = 32;
  IDirect3DDevice9* device = GlDevice(size);
  // The calls return false as long as there is no finished recording, here and again while one is
  // being made.
  EXPECT_FALSE(pt::D3D9ReplayRecordedFrame(device));  // nothing recorded
  Com<IDirect3DTexture9> target;
  ASSERT_EQ(device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                  nullptr),
            D3D_OK);
  Com<IDirect3DSurface9> surface, back;
  ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Into the target: a clear, a quad of vertices from memory, a blended quad over half of it.
  auto frame = [&](D3DCOLOR clear, D3DCOLOR quadColor, bool blend) {
    // A frame runs from one Present to the next, so the whole drawing into the texture and the
    // return to the back buffer lie between two Presents.
    ASSERT_EQ(device->SetRenderTarget(0, surface.get()), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ScreenVertex quad[4];
    ScreenQuad(4, 4, 20, 20, 0.5f, quadColor, quadColor, quad);
    DrawScreenQuad(quad);
    if (blend) {
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      ScreenQuad(12, 12, 28, 28, 0.5f, 0x80FFFFFF, 0x80FFFFFF, quad);
      DrawScreenQuad(quad);
      // Restored at once, so that the first quad of the next frame is drawn without blending.
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, back.get()), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  };
  const Rgba clear = ColorOf(0xFF336699), red = ColorOf(0xFFE02010);
  // The blended quad is white with alpha 0x80, which is 0.502; counting it as one half stays
  // within the tolerance.
  const auto over = [](float below) { return Clamp01(0.5f * below + 0.5f * 1.0f); };
  const auto expected = [&](int x, int y) {
    const bool inQuad = x >= 4 && x < 20 && y >= 4 && y < 20, inBlend = x >= 12 && x < 28 && y >= 12 && y < 28;
    const Rgba below = inQuad ? red : clear;
    if (!inBlend) return below;
    return Rgba{over(below.r), over(below.g), over(below.b), 1};
  };
  const auto away = [](int x, int y) {
    // Leaves out the columns and rows on both sides of each quad's edges at 4, 12, 20 and 28.
    return !(x == 3 || x == 4 || x == 19 || x == 20 || x == 11 || x == 12 || x == 27 || x == 28 || y == 3 || y == 4 ||
             y == 19 || y == 20 || y == 11 || y == 12 || y == 27 || y == 28);
  };
  // Draws once so that what user-memory draws need already exists when the recording starts. Made
  // inside the recorded frame, it would keep that frame from being replayed.
  frame(0xFF000000, 0xFF00FF00, false);  // the user buffers made before the recording
  ASSERT_TRUE(pt::D3D9RecordNextFrame(device));
  EXPECT_FALSE(pt::D3D9ReplayRecordedFrame(device));  // still recording
  frame(0xFF336699, 0xFFE02010, true);
  ExpectImage(Pixels(surface.get()), size, away, expected);
  // Another frame over the target, then the replay (the device reads a target back only when a
  // frame of its own drew it after the last read: one is drawn before each replay).
  for (int replay = 0; replay < 2; ++replay) {
    // Paints something else over the target each time, so that a replay that does nothing would
    // leave a blue quad on black and fail the comparison.
    frame(0xFF000000, 0xFF0000FF, false);
    ASSERT_TRUE(pt::D3D9ReplayRecordedFrame(device));
    ExpectImage(Pixels(surface.get()), size, away, expected);
  }
  // The device draws on as before: what the replay left in the context is set again.
  frame(0xFF000000, 0xFF0000FF, false);
  ExpectImage(Pixels(surface.get()), size, away, [](int x, int y) {
    return x >= 4 && x < 20 && y >= 4 && y < 20 ? Rgba{0, 0, 1, 1} : Rgba{0, 0, 0, 1};
  });

  // A texture first drawn with in the recorded frame is made in it: that frame is not replayed.
  Com<IDirect3DTexture9> texture;
  MakeTexture(texture, 4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
  // Recording is requested before the texture is first used, so its creation in the context falls
  // into the recorded frame and the replay below must be refused.
  ASSERT_TRUE(pt::D3D9RecordNextFrame(device));
  device->SetTexture(0, texture.get());
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  frame(0xFF000000, 0xFF0000FF, false);
  // Pixel (8, 8) is inside the quad and white, though the quad's colour is blue: the new texture
  // was really used.
  EXPECT_EQ(Pixels(surface.get())[size_t(8) * size + 8] & 0xFFFFFF, 0xFFFFFFu);
  device->SetTexture(0, nullptr);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  EXPECT_FALSE(pt::D3D9ReplayRecordedFrame(device));
  frame(0xFF000000, 0xFF00FF00, false);
  // After the refused replay the device goes on drawing normally.
  EXPECT_EQ(Pixels(surface.get())[size_t(8) * size + 8] & 0xFFFFFF, 0x00FF00u);
  Unbind();
}

TEST_F(PlatformD3D9GlDraw, FramesAreWrittenAtTheChosenPresents) {
  // The process number in the name keeps test processes that run side by side out of each other's
  // folders.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ge_d3d9_frames_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  setenv("GE_SCREENSHOT_DIR", (folder / "run").c_str(), 1);
  setenv("GE_SCREENSHOT_FRAMES", "1,3", 1);
  // The variables are unset directly after the device is made, yet they still govern the presents
  // below: the device reads them when it is created.
  IDirect3DDevice9* device = GlDevice(16);
  unsetenv("GE_SCREENSHOT_DIR");
  unsetenv("GE_SCREENSHOT_FRAMES");
  for (int i = 0; i < 4; ++i) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "run")) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame_1.png", "frame_3.png"}));
  // A PNG of 16 x 16.
  std::FILE* file = std::fopen((folder / "run" / "frame_3.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // A PNG starts with 8 signature bytes, then the first chunk's length and type. Its width is in
  // bytes 16 to 19 and its height in 20 to 23, highest byte first, so 16 shows in bytes 19 and 23.
  uint8_t header[24] = {};
  EXPECT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
  std::fclose(file);
  EXPECT_EQ(std::memcmp(header, "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(header[19], 16);
  EXPECT_EQ(header[23], 16);
  std::filesystem::remove_all(folder);
}

TEST_F(PlatformD3D9GlDraw, AskedFramesAreWrittenOnceUnderTheirName) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ge_d3d9_asked_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  setenv("GE_SCREENSHOT_DIR", folder.c_str(), 1);
  setenv("GE_SCREENSHOT_FRAMES", "asked", 1);
  IDirect3DDevice9* device = GlDevice(16);
  unsetenv("GE_SCREENSHOT_DIR");
  unsetenv("GE_SCREENSHOT_FRAMES");
  // Present 2 asks for "notice"; present 4 for a name with a path in it, refused; 1 and 3 nothing.
  const char* asks[] = {nullptr, "notice", nullptr, "../up"};
  for (const char* ask : asks) {
    if (ask) setenv("GE_SCREENSHOT_ASK", ask, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Unset by the device after the frame, also when the name was refused. Otherwise the same
    // request would apply to the next frame too.
    EXPECT_EQ(std::getenv("GE_SCREENSHOT_ASK"), nullptr) << "cleared once served";
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"notice.png"}));
  // The refused name would have led one folder up; no file may have been written there.
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "up.png"));
  EXPECT_EQ(Joined(pt::D3D9BackendLog()), "D3D9: GE_SCREENSHOT_ASK \"../up\" is no frame name; no frame is written for it\n");
  pt::ClearD3D9BackendLog();
  std::filesystem::remove_all(folder);
}

// A frame both asked for and chosen by its number is kept under both names, the same image.
TEST_F(PlatformD3D9GlDraw, AnAskedFrameItsNumberChoseKeepsBothNames) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ge_d3d9_both_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  setenv("GE_SCREENSHOT_DIR", folder.c_str(), 1);
  // "every:2" chooses presents 2 and 4, so present 2 is chosen and asked for, present 3 is just
  // asked for.
  setenv("GE_SCREENSHOT_FRAMES", "every:2", 1);
  IDirect3DDevice9* device = GlDevice(16);
  unsetenv("GE_SCREENSHOT_DIR");
  unsetenv("GE_SCREENSHOT_FRAMES");
  // Present 2 (chosen) and 3 (not chosen) are asked for.
  const char* asks[] = {nullptr, "fade-1", "fade-2", nullptr};
  for (const char* ask : asks) {
    if (ask) setenv("GE_SCREENSHOT_ASK", ask, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fade-1.png", "fade-2.png", "frame_2.png", "frame_4.png"}));
  // Equal sizes stand for equal images here; the two files are not compared byte by byte.
  EXPECT_EQ(std::filesystem::file_size(folder / "fade-1.png"), std::filesystem::file_size(folder / "frame_2.png"));
  std::filesystem::remove_all(folder);
}

// The times file: a line a frame written, under each of its names, with the process's frame clock
// after the tick count while the process sets a whole number for it.
TEST_F(PlatformD3D9GlDraw, WrittenFramesLogTheirTimesWithTheProcessFrameClock) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ge_d3d9_times_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path times = folder / "times.txt";
  setenv("GE_SCREENSHOT_DIR", (folder / "frames").c_str(), 1);
  setenv("GE_SCREENSHOT_FRAMES", "every:1", 1);
  setenv("GE_SCREENSHOT_TIMES", times.c_str(), 1);
  IDirect3DDevice9* device = GlDevice(16);
  unsetenv("GE_SCREENSHOT_DIR");
  unsetenv("GE_SCREENSHOT_FRAMES");
  struct Present {
    // Both are handed over through the environment before the Present they belong to; a null clock
    // means that the variable is removed.
    const char* clock;  // GE_FRAME_CLOCK_MS, or unset
    const char* ask;
  };
  // "12x" starts with digits but is no whole number, so its line must carry no clock. The last
  // present has both a clock and a name and gives two lines.
  const Present presents[] = {{nullptr, nullptr}, {"1250", nullptr}, {"12x", nullptr}, {"4000", "shot"}};
  for (const Present& p : presents) {
    if (p.clock) setenv("GE_FRAME_CLOCK_MS", p.clock, 1);
    else unsetenv("GE_FRAME_CLOCK_MS");
    if (p.ask) setenv("GE_SCREENSHOT_ASK", p.ask, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  unsetenv("GE_FRAME_CLOCK_MS");
  // The times variable stays set until the presents are over, while the folder and the choice of
  // frames are unset right after the device is made.
  unsetenv("GE_SCREENSHOT_TIMES");
  std::ifstream in(times);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // The tick count varies: each line's name, then its words after the tick.
    std::istringstream words(line);
    std::string name, tick, rest;
    words >> name >> tick;
    // The rest of the line keeps its leading blank, so name + rest gives "frame_2 1250" with a
    // clock and just "frame_1" without one.
    std::getline(words, rest);
    EXPECT_FALSE(tick.empty() || tick.find_first_not_of("0123456789") != std::string::npos) << line;
    lines.push_back(name + rest);
  }
  // Not sorted: the order of the lines is part of the expectation, with the asked name before the
  // numbered one for the same frame.
  EXPECT_EQ(lines, (std::vector<std::string>{"frame_1", "frame_2 1250", "frame_3", "shot 4000", "frame_4 4000"}));
  std::filesystem::remove_all(folder);
}

// ---- more of the fixed-function pipeline

TEST_F(PlatformD3D9GlDraw, CullingFollowsDirect3DsWinding) {
  struct Case {
    DWORD cull;
    bool clockwise;
    bool drawn;
  };
  // D3DCULL_CCW removes counter-clockwise triangles and keeps clockwise ones, D3DCULL_CW the
  // reverse. A backend that flips the image must flip its winding as well, or all rows but the
  // last come out reversed.
  const Case cases[] = {{D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
                        {D3DCULL_CW, false, true}, {D3DCULL_NONE, false, true}};
  IDirect3DDevice9* device = GlDevice(16);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kColorFvf);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cull " << c.cull << (c.clockwise ? " clockwise" : " counter-clockwise"));
    device->SetRenderState(D3DRS_CULLMODE, c.cull);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Top-left, top-right, bottom-left on screen: clockwise; swapped: counter-clockwise.
    ColorVertex t[3] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}};
    // The same three corners in another order: the triangle covers the same pixels and only its
    // winding changes, so one probe at (3, 3) serves both.
    if (!c.clockwise) std::swap(t[1], t[2]);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, t, sizeof(ColorVertex));
    device->EndScene();
    EXPECT_EQ(BackBufferPixels()[size_t(3) * 16 + 3] & 0xFFFFFF, c.drawn ? 0xFFFFFFu : 0u);
  }
}

// A quad facing the camera at depth 0.5 with identity transforms, lit by one light placed on the
// axis through its centre: every corner sees the light alike, so the quad is one colour.
struct LightCase {
  const char* name;
  D3DLIGHT9 light;
  bool specular;
};

TEST_F(PlatformD3D9GlDraw, LightsFollowTheirFormulas) {
  // All lights share colours and place, and the arguments vary type, attenuation and cone. The
  // position is used by point and spot lights, the direction by directional and spot lights.
  auto make = [](D3DLIGHTTYPE type, float a0, float a1, float a2, float theta, float phi, float falloff) {
    D3DLIGHT9 l{};
    l.Type = type;
    l.Diffuse = {0.9f, 0.6f, 0.3f, 1};
    l.Specular = {0.5f, 0.5f, 0.5f, 1};
    l.Ambient = {0.1f, 0.2f, 0.3f, 1};
    l.Position = {0, 0, -1.5f};
    l.Direction = {0, 0, 1};
    l.Range = 100;
    l.Attenuation0 = a0, l.Attenuation1 = a1, l.Attenuation2 = a2;
    l.Theta = theta, l.Phi = phi, l.Falloff = falloff;
    return l;
  };
  // The two spot cases differ by their cones: the corners of the quad lie between inner and outer
  // cone in the first and outside the outer cone in the second.
  const LightCase cases[] = {
      {"directional", make(D3DLIGHT_DIRECTIONAL, 1, 0, 0, 0, 0, 1), false},
      {"point, attenuated", make(D3DLIGHT_POINT, 0.5f, 0.2f, 0.05f, 0, 0, 1), false},
      {"point with specular", make(D3DLIGHT_POINT, 1, 0, 0, 0, 0, 1), true},
      {"spot, in the penumbra", make(D3DLIGHT_SPOT, 1, 0, 0, 0.6f, 1.6f, 2.0f), false},
      {"spot, outside the cone", make(D3DLIGHT_SPOT, 1, 0, 0, 0.3f, 0.6f, 1.0f), false},
  };
  IDirect3DDevice9* device = GlDevice(16);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  D3DMATERIAL9 material{};
  material.Diffuse = {1, 1, 1, 1};
  material.Ambient = {0.5f, 0.5f, 0.5f, 1};
  material.Specular = {1, 1, 1, 1};
  material.Power = 8;
  // The material's diffuse and specular colours are 1, so the light's colours show directly;
  // ambient is halved and must appear as the factor 0.5 in the expected colour.
  device->SetMaterial(&material);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  struct NormalVertex {
    float x, y, z, nx, ny, nz;
  };
  const NormalVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.name);
    device->SetLight(0, &c.light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(NormalVertex));
    device->EndScene();
    // At the corner (1, 1, 0.5): direction to the light, attenuation, spot factor.
    const float p[3] = {1, 1, 0.5f};
    const D3DLIGHT9& l = c.light;
    // From the corner to the light: (-1, -1, -2), length 2.449. The other corners differ only in
    // the signs of x and y and give the same result, so one corner speaks for the whole quad.
    float d[3] = {l.Position.x - p[0], l.Position.y - p[1], l.Position.z - p[2]};
    float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float L[3] = {d[0] / dist, d[1] / dist, d[2] / dist};
    float att = 1;
    if (l.Type == D3DLIGHT_DIRECTIONAL) {
      // A directional light has no position; the vector to it is its direction reversed, and its
      // attenuation stays 1.
      L[0] = -l.Direction.x, L[1] = -l.Direction.y, L[2] = -l.Direction.z;
    } else {
      // For the attenuated point light: 1 / (0.5 + 0.2 * 2.449 + 0.05 * 6) = 0.775.
      att = 1 / (l.Attenuation0 + l.Attenuation1 * dist + l.Attenuation2 * dist * dist);
    }
    if (l.Type == D3DLIGHT_SPOT) {
      // The cosine between the light's axis and the ray to the corner, 2 / 2.449 = 0.816. The
      // angles theta and phi span the whole cone, hence their halves below.
      float rho = -(L[0] * l.Direction.x + L[1] * l.Direction.y + L[2] * l.Direction.z);
      float inner = std::cos(l.Theta / 2), outer = std::cos(l.Phi / 2);
      // Full light within the inner cone, none outside the outer one, a power curve between. In
      // the penumbra case inner is 0.955 and outer 0.697, giving ((0.816 - 0.697) / 0.259) squared
      // = 0.215. The other case has an outer cosine of 0.955 and gives 0.
      att *= rho > inner ? 1 : rho <= outer ? 0 : std::pow((rho - outer) / (inner - outer), l.Falloff);
    }
    float nDotL = std::max(-L[2], 0.0f);  // N = (0, 0, -1)
    float highlight = 0;
    if (c.specular && nDotL > 0) {
      float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      // The half vector: direction to the light plus direction to the viewer. With an identity
      // view the viewer is at the origin, so the latter is -p divided by its length.
      float h[3] = {L[0] - p[0] / len, L[1] - p[1] / len, L[2] - p[2] / len};
      float hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
      highlight = att * std::pow(std::max(-h[2] / hl, 0.0f), material.Power);
    }
    // Ambient and diffuse are attenuated here; highlight already includes the attenuation. There
    // is no global ambient light in this test, so nothing else is added.
    Rgba want{Clamp01(0.5f * att * l.Ambient.r + att * nDotL * l.Diffuse.r + highlight * l.Specular.r),
              Clamp01(0.5f * att * l.Ambient.g + att * nDotL * l.Diffuse.g + highlight * l.Specular.g),
              Clamp01(0.5f * att * l.Ambient.b + att * nDotL * l.Diffuse.b + highlight * l.Specular.b), 1};
    ExpectImage(BackBufferPixels(), 16, [](int x, int y) { return Interior(x, y, 16); }, [&](int, int) { return want; });
  }
}

TEST_F(PlatformD3D9GlDraw, VertexFogOnEyeDepth) {
  IDirect3DDevice9* device = GlDevice(16);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  // The table mode is left off, so the factor is computed per vertex. With identity transforms the
  // eye depth of the quad is its z, 0.5.
  device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
  const float density = 0.8f;
  DWORD bits;
  std::memcpy(&bits, &density, 4);
  device->SetRenderState(D3DRS_FOGDENSITY, bits);
  device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
  device->SetFVF(kColorFvf);
  const ColorVertex quad[4] = {{-1, 1, 0.5f, 0xFF204080}, {1, 1, 0.5f, 0xFF204080}, {-1, -1, 0.5f, 0xFF204080},
                               {1, -1, 0.5f, 0xFF204080}};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
  device->EndScene();
  // exp(-0.8 * 0.5) = 0.670 of the surface colour remains. The fog is white, so 1 - f is added to
  // each channel: red becomes 0.125 * 0.67 + 0.33 = 0.414.
  float f = std::exp(-density * 0.5f);
  Rgba c = ColorOf(0xFF204080);
  Rgba want{c.r * f + (1 - f), c.g * f + (1 - f), c.b * f + (1 - f), 1};
  ExpectImage(BackBufferPixels(), 16, [](int x, int y) { return Interior(x, y, 16); }, [&](int, int) { return want; });
}

TEST_F(PlatformD3D9GlDraw, VertexBlendMixesTwoWorldMatrices) {
  IDirect3DDevice9* device = GlDevice();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // One weight per vertex for two matrices: the second gets what is left to 1, here 0.75.
  device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
  D3DMATRIX w0{}, w1{};
  w0._11 = w0._22 = w0._33 = w0._44 = 1;
  w1 = w0;
  // With row vectors the translation is in the fourth row, so _41 moves x: world 0 by 0.4 to the
  // right, world 1 by 0.4 to the left.
  w0._41 = 0.4f;
  w1._41 = -0.4f;
  device->SetTransform(D3DTS_WORLDMATRIX(0), &w0);
  device->SetTransform(D3DTS_WORLDMATRIX(1), &w1);
  struct BlendVertex {
    // The weight directly follows the position, as D3DFVF_XYZB1 lays it out, and the colour comes
    // after it.
    float x, y, z, weight;
    D3DCOLOR color;
  };
  // Weight 0.25 on world 0: the quad [-0.5, 0.5] moves by 0.25 * 0.4 - 0.75 * 0.4 = -0.2.
  const BlendVertex quad[4] = {{-0.5f, 1, 0.5f, 0.25f, 0xFFFFFFFF}, {0.5f, 1, 0.5f, 0.25f, 0xFFFFFFFF},
                               {-0.5f, -1, 0.5f, 0.25f, 0xFFFFFFFF}, {0.5f, -1, 0.5f, 0.25f, 0xFFFFFFFF}};
  device->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BlendVertex)), D3D_OK);
  device->EndScene();
  // Blending is switched off again before anything else is drawn, as later vertices would have no
  // weights.
  device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
  // NDC -0.7 .. 0.3 covers pixel centres x = (ndc + 1) * 32: 9.6 .. 41.6.
  ExpectImage(BackBufferPixels(), 64, [](int x, int y) { return y >= 2 && y < 62 && (x < 8 || x > 11) && (x < 40 || x > 43); },
              [](int x, int) { return x >= 10 && x <= 41 ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1}; });
}

TEST_F(PlatformD3D9GlDraw, GeneratedCoordinatesThroughATextureTransform) {
  IDirect3DDevice9* device = GlDevice();
  const D3DCOLOR checker[2] = {0xFFE02040, 0xFF40C020};
  Com<IDirect3DTexture9> texture;
  // Two texels in each direction, so each colour fills a quarter of the target, and a wrong sign
  // in the transform shows as exchanged colours.
  MakeTexture(texture, 2, 2, [&](UINT x, UINT y) { return checker[(x + y) & 1]; });
  device->SetTexture(0, texture.get());
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Camera-space position to (u, v) = (x / 2 + 1/2, -y / 2 + 1/2), two counts.
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // A row-vector matrix for a position extended by 1, so the offsets are in the fourth row. x = -1
  // gives u = 0, x = 1 gives u = 1, and y = 1, the top, gives v = 0.
  D3DMATRIX m{};
  m._11 = 0.5f;
  m._22 = -0.5f;
  m._41 = 0.5f;
  m._42 = 0.5f;
  m._33 = m._44 = 1;
  device->SetTransform(D3DTS_TEXTURE0, &m);
  // The vertices carry no texture coordinates at all; what the stage reads can only come from the
  // generated position.
  device->SetFVF(kColorFvf);
  const ColorVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF},
                               {1, -1, 0.5f, 0xFFFFFFFF}};
  device->BeginScene();
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
  device->EndScene();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 1 && std::abs(y - 32) > 1; },
              [&](int x, int y) { return ColorOf(checker[((x / 32) + (y / 32)) & 1]); });
}

TEST_F(PlatformD3D9GlDraw, CubeTexturesSampleTheirFaces) {
  IDirect3DDevice9* device = GlDevice();
  // In the order of the D3DCUBEMAP_FACES values: +X, -X, +Y, -Y, +Z, -Z. The loop below and the
  // expected colour index the array by them.
  const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  Com<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  for (int f = 0; f < 6; ++f) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(f), 0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &faces[f], 4);
    cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
  }
  device->SetTexture(0, cube.get());
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Three coordinates per vertex instead of two, which the format has to state with
  // D3DFVF_TEXCOORDSIZE3.
  struct CubeVertex {
    float x, y, z, rhw, s, t, r;
  };
  // Left half looks along -X, right half along +Z.
  auto quad = [](float x0, float x1, float s, float t, float r, CubeVertex out[4]) {
    // All four corners get the same direction, so a whole quad reads one place of the cube.
    out[0] = {x0 - 0.5f, -0.5f, 0.5f, 1, s, t, r};
    out[1] = {x1 - 0.5f, -0.5f, 0.5f, 1, s, t, r};
    out[2] = {x0 - 0.5f, 63.5f, 0.5f, 1, s, t, r};
    out[3] = {x1 - 0.5f, 63.5f, 0.5f, 1, s, t, r};
  };
  CubeVertex left[4], right[4];
  // The component of largest size picks the face: (-1, 0.1, 0.2) is on -X and (0.1, 0.2, 1) on +Z.
  // The small parts keep the sample off the exact middle without leaving the face.
  quad(0, 32, -1, 0.1f, 0.2f, left);
  quad(32, 64, 0.1f, 0.2f, 1, right);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  device->BeginScene();
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, left, sizeof(CubeVertex));
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, right, sizeof(CubeVertex));
  device->EndScene();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
              [&](int x, int) { return ColorOf(faces[x < 32 ? D3DCUBEMAP_FACE_NEGATIVE_X : D3DCUBEMAP_FACE_POSITIVE_Z]); });
}

TEST_F(PlatformD3D9GlDraw, BumpMappingOffsetsTheNextStage) {
  IDirect3DDevice9* device = GlDevice();
  // Stage 0: a constant (du, dv) = (64 / 127, 0); stage 1: four columns of colour.
  Com<IDirect3DTexture9> bump;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(bump->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 2; ++y) {
    uint8_t* row = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
    // V8U8 stores signed bytes, u first, so 64 means 64 / 127 = 0.504. The four bytes are the two
    // texels of a row.
    const uint8_t texel[4] = {64, 0, 64, 0};  // u, v per texel
    std::memcpy(row, texel, 4);
  }
  bump->UnlockRect(0);
  const D3DCOLOR columns[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  Com<IDirect3DTexture9> colour;
  MakeTexture(colour, 4, 1, [&](UINT x, UINT) { return columns[x]; });
  device->SetTexture(0, bump.get());
  device->SetTexture(1, colour.get());
  // Stage 0 does not produce a colour to show: its texel, multiplied by the matrix below, is added
  // to the coordinates of stage 1.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  const float half = 0.5f, zero = 0.0f;
  DWORD h, z;
  std::memcpy(&h, &half, 4);
  std::memcpy(&z, &zero, 4);
  // Half on the diagonal and zero elsewhere: du moves u by half its value, and v is not touched.
  device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, h);
  device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, z);
  device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, z);
  device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, h);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // The vertices have one coordinate set, so stage 1 is told to use set 0 instead of its default,
  // set 1.
  device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, quad);
  device->BeginScene();
  DrawScreenQuad(quad);
  device->EndScene();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  Unbind();
  // u at pixel x is (x + 0.5) / 64, moved by 0.5 * 64 / 127 and wrapped.
  const float shift = 0.5f * 64.0f / 127.0f;
  // The place in the four columns as a number from 0 to 4. At x = 8, u is 0.133 + 0.252 = 0.385,
  // which gives 1.54 and so column 1, green; without the shift it would be column 0.
  auto column = [&](int x) {
    float u = (x + 0.5f) / 64.0f + shift;
    u -= std::floor(u);
    return u * 4;
  };
  ExpectImage(pixels, 64,
              [&](int x, int y) {
                float c = column(x);
                // Pixels within 0.15 of a column's border are skipped, as a small error in the
                // offset could move them into the next column.
                return Interior(x, y, 64) && std::fabs(c - std::round(c)) > 0.15f;
              },
              [&](int x, int) { return ColorOf(columns[int(column(x)) & 3]); });
}

TEST_F(PlatformD3D9GlDraw, StretchRectCopiesDrawnPixelsBetweenTargets) {
  IDirect3DDevice9* device = GlDevice();
  // Red on the left half over blue, so a copy that is mirrored or shifted shows.
  D3DRECT left{0, 0, 32, 64};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  Com<IDirect3DTexture9> small;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &small, nullptr),
            D3D_OK);
  Com<IDirect3DSurface9> level, back;
  small->GetSurfaceLevel(0, &level);
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    SCOPED_TRACE(filter);
    // Reduces 64 x 64 to 16 x 16, with both filters. Away from the middle the colour is constant,
    // so both must give the same halves; columns 7 to 9 are left out.
    ASSERT_EQ(device->StretchRect(back.get(), nullptr, level.get(), nullptr, filter), D3D_OK);
    ExpectImage(Pixels(level.get()), 16, [](int x, int) { return std::abs(x - 8) > 1; },
                [](int x, int) { return ColorOf(x < 8 ? 0xFFFF0000 : 0xFF0000FF); });
  }
  // And back up: the copy is sampled on the next draw.
  ASSERT_EQ(device->StretchRect(level.get(), nullptr, back.get(), nullptr, D3DTEXF_POINT), D3D_OK);
  // The back buffer still showed red here before, but this read follows a copy into it: the
  // enlarged image must have red on its left half.
  EXPECT_EQ(BackBufferPixels()[size_t(10) * 64 + 5] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PlatformD3D9GlDraw, CpuWritesToALockableBackBufferReachTheFrontImage) {
  D3DPRESENT_PARAMETERS pp = Params(16, 16);
  // Without this flag Direct3D does not allow a back buffer to be locked.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  ASSERT_TRUE(pt::D3D9Drawing(device));
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  Com<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DLOCKED_RECT locked{};
  RECT corner{0, 0, 4, 4};
  // Locks with flags 0, since the test both reads and writes. The surface must first receive what
  // the clear drew, and after the unlock the new pixels have to go back to the backend.
  ASSERT_EQ(back->LockRect(&locked, &corner, 0), D3D_OK);
  // The lock sees the cleared pixels, then writes four red ones.
  EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits) & 0xFFFFFF, 0x00FF00u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch))[x] = 0xFFFF0000;
  back->UnlockRect();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  Com<IDirect3DSurface9> front;
  device->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr);
  ASSERT_EQ(device->GetFrontBufferData(0, front.get()), D3D_OK);
  ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const uint32_t* row = static_cast<const uint32_t*>(locked.pBits);
  // Compared with alpha. Pixel 0 lies in the locked corner, pixel 8 outside it, so the write must
  // not have disturbed the rest of the row.
  EXPECT_EQ(row[0], 0xFFFF0000u);
  EXPECT_EQ(row[8], 0xFF00FF00u);
  front->UnlockRect();
}

TEST_F(PlatformD3D9GlDraw, AMultithreadedDeviceDrawsFromAnyThread) {
  D3DPRESENT_PARAMETERS pp = Params(16, 16);
  // D3DCREATE_MULTITHREADED allows calls from several threads. The parameters are those of the
  // fixture at 16 x 16.
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp);
  ASSERT_TRUE(pt::D3D9Drawing(device));
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  // The context stays with this thread for the frame; the frame's end hands it on.
  device->Present(nullptr, nullptr, nullptr, nullptr);
  std::vector<D3DCOLOR> pixels;
  // The second thread clears a corner and also reads back, so it needs the drawing context for
  // itself while the first one waits in join.
  std::thread other([&] {
    D3DRECT corner{0, 0, 8, 8};
    device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    pixels = BackBufferPixels();
  });
  other.join();
  // Asserted first, because the probes below index the list.
  ASSERT_EQ(pixels.size(), 256u);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels[15] & 0xFFFFFF, 0x00FF00u);
  // And back on this thread.
  EXPECT_EQ(BackBufferPixels()[0] & 0xFFFFFF, 0xFF0000u);
}

// ---- without the backend

class PlatformD3D9GlSwitch : public D3D9Test {};

TEST_F(PlatformD3D9GlSwitch, WithoutEglTheDeviceRecordsAndSaysWhyOnce) {
  // Must come before the device is made, as that is when the backend looks for the library.
  pt::D3D9HideEgl();
  pt::D3D9DrawNewDevices(1);
  IDirect3DDevice9* device = Device();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(pt::D3D9Drawing(device));
  std::vector<std::string> lines = pt::D3D9BackendLog();
  // One line, and its beginning gives the reason; the rest may hold the loader's own wording, so
  // only the start is compared.
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_EQ(lines[0].rfind("D3D9: drawing backend unavailable: cannot load libEGL-absent-for-tests.so.1", 0), 0u)
      << lines[0];
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  // The clear still succeeds and adds no second line: the reason is given once, not for each call.
  EXPECT_EQ(pt::D3D9BackendLog().size(), 1u);
}

TEST_F(PlatformD3D9GlSwitch, DrawingLeavesTheRecordsAsRecordingDoes) {
  // The same calls on a recording device and a drawing one: the same call log and draw records.
  auto run = [&](int mode) {
    // Starts each run from the same state, so the second log cannot contain calls of the first.
    pt::ResetD3D9();
    pt::D3D9DrawNewDevices(mode);
    pt::D3D9LogCalls(true);
    IDirect3DDevice9* device = Device();
    EXPECT_EQ(pt::D3D9Drawing(device), mode > 0);
    const ColorVertex triangle[3] = {{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFF00FF00}, {-1, -1, 0.5f, 0xFF0000FF}};
    device->SetFVF(kColorFvf);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColorVertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(device);
    std::string text = Joined(pt::D3D9CallLog());
    // Turns the records into text, so one string comparison covers call log, draw parameters and
    // render states, and a failure prints the difference.
    for (const auto& d : draws) {
      text += std::to_string(d.primitiveType) + " " + std::to_string(d.numVertices) + " " + std::to_string(d.primitiveCount) +
              " " + std::to_string(d.fvf) + " " + std::to_string(d.frame) + "\n";
      for (DWORD v : d.renderStates) text += std::to_string(v) + ",";
      text += "\n";
    }
    // Device and Direct3D object are released before the next run resets everything. The text has
    // been gathered by then.
    device_.Reset();
    d3d_.Reset();
    return text;
  };
  std::string recorded = run(-1);
  std::string drawn = run(1);
  EXPECT_EQ(drawn, recorded);
  // Two empty logs would be equal as well, so the draw must really appear in one of them.
  EXPECT_NE(recorded.find("DrawPrimitiveUP"), std::string::npos);
}

}  // namespace

// ---- vertex and pixel programs

namespace {

// Matches kProgramFvf. The vertex programs of these tests find position, normal and coordinates by
// their usages, so the layout serves assembly and HLSL alike.
struct ProgramVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
constexpr DWORD kProgramFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Code of an HLSL entry or an assembly text; fails the test with the compiler's errors.
std::vector<DWORD> CompiledCode(const std::string& source, const char* entry, const char* profile) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  // Without an entry name the source is taken as assembly, whose first line states its version, so
  // the profile is not used then. Callers pass null for both in that case.
  HRESULT hr = entry ? D3DXCompileShader(source.data(), UINT(source.size()), nullptr, nullptr, entry, profile, 0, &code,
                                         &errors, nullptr)
                     : D3DXAssembleShader(source.data(), UINT(source.size()), nullptr, nullptr, 0, &code, &errors);
  // The errors are copied into a string before the buffer is released, as they are needed for the
  // message two lines below.
  std::string messages = errors ? std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize()) : "";
  if (errors) errors->Release();
  EXPECT_EQ(hr, D3D_OK) << messages;
  // An empty list tells the caller that there is no code; UseVertexProgram and UsePixelProgram
  // stop on it.
  if (FAILED(hr) || !code) return {};
  std::vector<DWORD> words(code->GetBufferSize() / 4);
  std::memcpy(words.data(), code->GetBufferPointer(), words.size() * 4);
  code->Release();
  return words;
}

// Direct3D's row-vector matrix as the four column registers mul(v, M) reads.
void ColumnRegisters(const float m[4][4], float out[16]) {
  // A transposition: register c holds column c of the matrix, so each output component is one dot
  // product. A translation in the fourth row ends up in the w parts: with -0.5 in m[3][0] and 0.5
  // in m[0][0], register 0 is (0.5, 0, 0, -0.5).
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = m[r][c];
}

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class PlatformD3D9GlProgram : public PlatformD3D9GlDraw {
 protected:
  // The quad of the program tests: the whole clip square, facing -z, texture coordinates 0..1.
  void DrawProgramQuad() {
    // Given in clip coordinates, so a program that passes the position through fills the target.
    // Pixel x has u = x / 64 here, without the half pixel that ScreenQuad adds.
    const ProgramVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                   {1, 1, 0.5f, 0, 0, -1, 1, 0},
                                   {-1, -1, 0.5f, 0, 0, -1, 0, 1},
                                   {1, -1, 0.5f, 0, 0, -1, 1, 1}};
    device_->SetFVF(kProgramFvf);
    // Only the colour is cleared below, so depth testing is off. Culling is off too, so the
    // outcome does not depend on how a program turns the quad.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ProgramVertex)), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
  }

  // Creates the program and binds it.
  void UseVertexProgram(const std::vector<DWORD>& code, Com<IDirect3DVertexShader9>& shader) {
    // The caller owns the shader through the pointer it passes and must unbind it before that goes
    // out of scope. A failed assertion leaves only this helper, so the test goes on without the
    // program.
    ASSERT_FALSE(code.empty());
    ASSERT_EQ(device_->CreateVertexShader(code.data(), &shader), D3D_OK);
    device_->SetVertexShader(shader.get());
  }
  void UsePixelProgram(const std::vector<DWORD>& code, Com<IDirect3DPixelShader9>& shader) {
    ASSERT_FALSE(code.empty());
    ASSERT_EQ(device_->CreatePixelShader(code.data(), &shader), D3D_OK);
    device_->SetPixelShader(shader.get());
  }

  // The lit quad's registers: c0-c3 squeeze x into the left half, c4 light direction, c5 light
  // colour, c6 material diffuse, c7 ambient.
  void SetLightingRegisters() {
    // Maps x to 0.5 * x - 0.5, so the clip range -1..1 becomes -1..0. The empty right half shows
    // that the matrix was used, and a transposed one would not give this image.
    const float m[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-0.5f, 0, 0, 1}};
    float columns[16];
    ColumnRegisters(m, columns);
    device_->SetVertexShaderConstantF(0, columns, 4);
    // Four registers in one call, c4 to c7. Together they give an N.L of 0.8 and an ambient part
    // of 0.125.
    const float rest[4][4] = {{0.6f, 0, 0.8f, 0}, {0.5f, 0.75f, 1, 1}, {1, 1, 1, 1}, {0.125f, 0.125f, 0.125f, 0}};
    device_->SetVertexShaderConstantF(4, &rest[0][0], 4);
    // The same light split in three for the looping program.
    const float lights[6][4] = {{0.6f, 0, 0.8f, 0}, {0.6f, 0, 0.8f, 0}, {0.6f, 0, 0.8f, 0},
                                {0.25f, 0.25f, 0.5f, 1}, {0.25f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}};
    // Writes c10 to c15: three equal directions, then three colours that sum to (0.5, 0.75, 1),
    // the colour in c5. So the looping program must reach the same result as the others, and a
    // skipped or repeated turn changes it.
    device_->SetVertexShaderConstantF(10, &lights[0][0], 6);
  }

  // Lit colour of the quad: ambient + diffuse * light * N.L (0.8).
  static Rgba LitColor() { return {0.125f + 0.5f * 0.8f, 0.125f + 0.75f * 0.8f, 0.125f + 0.8f, 1}; }
};

// The registers are fixed by hand to the numbers SetLightingRegisters writes, so the assembly
// versions can use the same constants.
const char kLitVertexHlsl[] = R"(
float4x4 WorldViewProj : register(c0);
float4 LightDir : register(c4);
float4 LightColor : register(c5);
float4 Diffuse : register(c6);
float4 Ambient : register(c7);
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
VS_OUT main(float3 pos : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD0) {
  VS_OUT o;
  o.pos = mul(float4(pos, 1), WorldViewProj);
  o.color = Ambient + Diffuse * LightColor * max(dot(n, -LightDir.xyz), 0);
  o.uv = uv;
  return o;
}
)";

// The tint is in c2, which the assembly version also reads. The test sets its green to 0.5, so a
// program that ignores the register is noticed.
const char kCheckerPixelHlsl[] = R"(
sampler2D Checker : register(s0);
float4 Tint : register(c2);
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR {
  return tex2D(Checker, uv) * color * Tint;
}
)";

// The same computation by hand: m4x4 makes the position, dp3 and max the clamped cosine, mad adds
// the ambient colour. c8 is defined in the program as zero, the lower limit for max.
const char kLitVertexAsm11[] = R"(vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
def c8, 0, 0, 0, 0
m4x4 oPos, v0, c0
dp3 r0.x, v1, -c4
max r0.x, r0.x, c8.x
mul r1, c5, c6
mad oD0, r1, r0.x, c7
mov oT0, v2
)";

// Three lights at c10-c12 (directions) and c13-c15 (colours) through rep and a0, the matrix through
// a relative palette index.
const char kLitVertexAsm30[] = R"(vs_3_0
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
dcl_position o0
dcl_color o1
dcl_texcoord0 o2
defi i0, 3, 0, 0, 0
def c20, 0, 1, 0, 0
mova a0.x, c20.x
m4x4 o0, v0, c[a0.x]
mov r2, c7
mov r4.x, c20.x
rep i0
  mova a0.x, r4.x
  dp3 r0.x, v1, -c[a0.x + 10]
  max r0.x, r0.x, c20.x
  mul r1, c[a0.x + 13], c6
  mad r2, r1, r0.x, r2
  add r4.x, r4.x, c20.y
endrep
mov o1, r2
mov o2, v2
)";

// In ps_1_1, tex replaces t0 by the texel at its own coordinates, so the following instruction
// multiplies a colour, not a coordinate.
const char kCheckerPixelAsm11[] = R"(ps_1_1
tex t0
mul r0, t0, v0
mul r0, r0, c2
)";

struct ProgramPair {
  // The profile is null for assembly. Tests use that to decide whether to pass "main" as the
  // entry, which in turn makes CompiledCode compile or assemble.
  const char* what;
  const char* vertex;
  const char* vertexProfile;  // null: assembly
  const char* pixel;
  const char* pixelProfile;
};

TEST_F(PlatformD3D9GlProgram, ProgramsTransformLightAndSampleAlike) {
  GlDevice();
  const D3DCOLOR checker[2] = {0xFFFF8040, 0xFF2060C0};
  Com<IDirect3DTexture9> texture;
  MakeTexture(texture, 4, 4, [&](UINT x, UINT y) { return checker[(x + y) & 1]; });
  // Mixes languages and models: each vertex program must hand its colour and coordinates to a
  // pixel program that may be written in another way, and all pairs must give one image.
  const ProgramPair pairs[] = {
      {"HLSL both", kLitVertexHlsl, "vs_2_0", kCheckerPixelHlsl, "ps_2_0"},
      {"vs_1_1 and ps_1_1", kLitVertexAsm11, nullptr, kCheckerPixelAsm11, nullptr},
      {"vs_3_0 and HLSL", kLitVertexAsm30, nullptr, kCheckerPixelHlsl, "ps_3_0"},
      {"HLSL and ps_1_1", kLitVertexHlsl, "vs_2_0", kCheckerPixelAsm11, nullptr},
  };
  for (const ProgramPair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    device_->SetTexture(0, texture.get());
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    // Each round creates its shaders anew and unbinds them before the pointers go at its end.
    UseVertexProgram(CompiledCode(pair.vertex, pair.vertexProfile ? "main" : nullptr, pair.vertexProfile), vs);
    UsePixelProgram(CompiledCode(pair.pixel, pair.pixelProfile ? "main" : nullptr, pair.pixelProfile), ps);
    SetLightingRegisters();
    const float tint[4] = {1, 0.5f, 1, 1};
    device_->SetPixelShaderConstantF(2, tint, 1);
    DrawProgramQuad();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    Unbind();
    // The left half: pixel x's centre at u = x / 32.
    auto inside = [](int x, int y) {
      // The quad is 32 pixels wide and 64 high, so a texel covers 8 columns and 16 rows. The
      // border pixels of each texel are skipped.
      return Interior(x, y, 64) && x < 30 && x % 8 != 0 && x % 8 != 7 && y % 16 != 0 && y % 16 != 15;
    };
    Rgba lit = LitColor();
    ExpectImage(pixels, 64, inside, [&](int x, int y) {
      // Texel times lit colour (0.525, 0.725, 0.925) times tint, which halves green. None of the
      // factors exceeds 1, so no clamp is needed.
      Rgba t = ColorOf(checker[((x / 8) + (y / 16)) & 1]);
      return Rgba{t.r * lit.r, t.g * lit.g * 0.5f, t.b * lit.b, 1};
    });
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && x > 33; },
                [](int, int) { return Rgba{0, 0, 0, 1}; });
  }
}

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class PlatformD3D9GlPixelProgram : public PlatformD3D9GlProgram {
 protected:
  // Draws the full-target screen quad (u = (x + 0.5) / 64) through an assembled pixel program.
  std::vector<D3DCOLOR> DrawThrough(const char* assembly, const ScreenVertex* quad = nullptr) {
    // The vertices stay with the fixed pipeline, which passes the colour as v0 and the coordinates
    // as t0. The shader is local, so it is unbound before the function returns.
    Com<IDirect3DPixelShader9> ps;
    UsePixelProgram(CompiledCode(assembly, nullptr, nullptr), ps);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ScreenVertex full[4];
    ScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF, 0xFFFFFFFF, full);
    device_->BeginScene();
    // A caller may pass its own quad, as the texkill test does to shift the coordinates; otherwise
    // white with coordinates 0..1 is drawn.
    DrawScreenQuad(quad ? quad : full);
    device_->EndScene();
    device_->SetPixelShader(nullptr);
    return BackBufferPixels();
  }

  // A 1 x 1 texture of one texel.
  void Constant(Com<IDirect3DTexture9>& texture, D3DCOLOR c) { MakeTexture(texture, 1, 1, [&](UINT, UINT) { return c; }); }
};

// Source and result modifiers on constants: every pixel gets the same colour.
TEST_F(PlatformD3D9GlPixelProgram, ModifiersFollowTheirFormulas) {
  GlDevice();
  // The constants are defined in the program text, so no device register takes part. They are
  // chosen so that each modifier changes at least one channel by more than the tolerance.
  const std::string defs = "def c0, 0.25, 0.5, 0.75, 1.0\ndef c1, 0.8, 0.2, 0.6, 0.5\n"
                           "def c2, -0.5, 0.0, 0.5, 0.0\ndef c3, 1.0, 1.0, 1.0, 1.0\n";
  struct Case {
    const char* what;
    const char* version;
    const char* code;
    // Worked from the constants: c0_bx2 + c1 in red is (0.25 - 0.5) * 2 + 0.8 = 0.3, and lrp gives
    // 0.25 * 0.8 + 0.75 * 1 = 0.95. In the co-issue case alpha must take the old blue, 0.75, not
    // the 0.6 written beside it. The fourth value is not compared.
    Rgba expected;
  } cases[] = {
      {"_bx2", "ps_1_1", "add r0, c0_bx2, c1", {0.3f, 0.2f, 1.0f, 0}},
      {"_bias", "ps_1_1", "add r0, c1_bias, c0", {0.55f, 0.2f, 0.85f, 0}},
      {"1-x", "ps_1_1", "mul r0, 1-c0, c1", {0.6f, 0.1f, 0.15f, 0}},
      {"_x4 clamps to the 1.1 range", "ps_1_1", "mul_x4 r0, c0, c1", {0.8f, 0.4f, 1.0f, 0}},
      {"_d2", "ps_1_1", "add_d2 r0, c0, c1", {0.525f, 0.35f, 0.675f, 0}},
      {"_sat", "ps_1_1", "sub_sat r0, c0, c1", {0, 0.3f, 0.15f, 0}},
      {"cnd on r0.a is strictly above one half", "ps_1_1", "mov r0, c1\ncnd r0, r0.a, c1, c0", {0.25f, 0.5f, 0.75f, 0}},
      {"cmp picks the second source from zero up", "ps_1_4", "cmp r0, c2, c0, c1", {0.8f, 0.5f, 0.75f, 0}},
      {"lrp", "ps_1_1", "lrp r0, c0, c1, c3", {0.95f, 0.6f, 0.7f, 0}},
      {"a co-issued pair reads before it writes", "ps_1_1",
       "mov r0, c0\nmov r0.rgb, c1\n+mov r0.a, r0.b\nmov r0.rgb, r0.a", {0.75f, 0.75f, 0.75f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The version has to be the first line of the program, with the definitions before the
    // instructions.
    std::string program = std::string(c.version) + "\n" + defs + c.code + "\n";
    ExpectImage(DrawThrough(program.c_str()), 64, [](int x, int y) { return Interior(x, y, 64); },
                [&](int, int) { return c.expected; });
  }
}

// ps 1.x texture instructions: what each reads, from which textures and coordinates.
TEST_F(PlatformD3D9GlPixelProgram, TextureInstructionsReadTheirTexels) {
  GlDevice();
  const D3DCOLOR checker[2] = {0xFFFF8040, 0xFF2060C0};
  Com<IDirect3DTexture9> checkers, lookup, bump, pairs, normal, columns;
  MakeTexture(checkers, 4, 4, [&](UINT x, UINT y) { return checker[(x + y) & 1]; });
  // Texel (x, y) of the look-up: red 60x, green 60y.
  auto lookupColor = [](int x, int y) { return D3DCOLOR(0xFF000000u | (uint32_t(x) * 60) << 16 | (uint32_t(y) * 60) << 8); };
  MakeTexture(lookup, 4, 4, [&](UINT x, UINT y) { return lookupColor(int(x), int(y)); });
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(bump->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // V8U8 is signed and stores u first, so this is a shift in u of about one half before the matrix
  // is applied.
  static_cast<uint8_t*>(locked.pBits)[0] = 64;  // du = 64 / 127
  static_cast<uint8_t*>(locked.pBits)[1] = 0;
  bump->UnlockRect(0);
  // As coordinates in the 4 x 4 look-up these select texels: alpha 0.878 * 4 gives column 3 and
  // red 0.376 * 4 row 1, while green gives column 0 and blue row 1.
  Constant(pairs, 0xE0602040);   // a 0.878, r 0.376, g 0.125, b 0.251
  Constant(normal, 0xFF804000);  // (0.502, 0.251, 0)
  const D3DCOLOR stripes[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  MakeTexture(columns, 4, 1, [&](UINT x, UINT) { return stripes[x]; });
  for (DWORD i = 0; i < 3; ++i) {
    device_->SetSamplerState(i, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(i, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device_->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, 0);  // every stage reads the quad's one set
  }
  const float half = 0.5f, zero = 0.0f;
  DWORD h, z;
  std::memcpy(&h, &half, 4);
  std::memcpy(&z, &zero, 4);
  // texbem uses the matrix of the stage it writes, t1, not that of the stage the offsets come
  // from.
  device_->SetTextureStageState(1, D3DTSS_BUMPENVMAT00, h);
  device_->SetTextureStageState(1, D3DTSS_BUMPENVMAT01, z);
  device_->SetTextureStageState(1, D3DTSS_BUMPENVMAT10, z);
  device_->SetTextureStageState(1, D3DTSS_BUMPENVMAT11, h);
  auto u = [](int x) { return (float(x) + 0.5f) / 64.0f; };
  // Tells whether a coordinate is at least a tenth of a cell away from the border between two
  // texels, where the choice of texel could go either way.
  auto awayFromEdges = [](float t, int cells) {
    float c = t * float(cells);
    return std::fabs(c - std::round(c)) > 0.1f;
  };
  struct Case {
    const char* what;
    IDirect3DTexture9* stage0;
    IDirect3DTexture9* stage1;
    const char* code;
    std::function<bool(int, int)> inside;
    std::function<Rgba(int, int)> expected;
  } cases[] = {
      {"tex", checkers.get(), nullptr, "ps_1_1\ntex t0\nmov r0, t0\n",
       [&](int x, int y) { return awayFromEdges(u(x), 4) && awayFromEdges(u(y), 4); },
       [&](int x, int y) { return ColorOf(checker[((x / 16) + (y / 16)) & 1]); }},
      {"texcoord", nullptr, nullptr, "ps_1_1\ntexcoord t0\nmov r0, t0\n", [](int, int) { return true; },
       [&](int x, int y) { return Rgba{u(x), u(y), 0, 1}; }},
      {"texbem with stage 1's matrix", bump.get(), columns.get(), "ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n",
       [&](int x, int) {
         // The offset is 0.5 * 64 / 127 = 0.252, about one of the four columns. The coordinate
         // wraps, so the whole part is removed before the column is found.
         float s = u(x) + 0.5f * 64.0f / 127.0f;
         return awayFromEdges(s - std::floor(s), 4);
       },
       [&](int x, int) {
         float s = u(x) + 0.5f * 64.0f / 127.0f;
         return ColorOf(stripes[int((s - std::floor(s)) * 4) & 3]);
       }},
      {"texreg2ar", pairs.get(), lookup.get(), "ps_1_1\ntex t0\ntexreg2ar t1, t0\nmov r0, t1\n",
       [](int, int) { return true; }, [&](int, int) { return ColorOf(lookupColor(3, 1)); }},
      {"texreg2gb", pairs.get(), lookup.get(), "ps_1_1\ntex t0\ntexreg2gb t1, t0\nmov r0, t1\n",
       [](int, int) { return true; }, [&](int, int) { return ColorOf(lookupColor(0, 1)); }},
      {"texdp3", normal.get(), nullptr, "ps_1_2\ntex t0\ntexdp3 t1, t0\nmov r0, t1\n", [](int, int) { return true; },
       [&](int x, int y) {
         // The dot product of the texel's colour with the coordinates (u, v, 0). The texel is used
         // as it is, without being stretched to -1..1.
         float d = (128.0f / 255.0f) * u(x) + (64.0f / 255.0f) * u(y);
         return Rgba{d, d, d, 1};
       }},
      {"texm3x2pad and texm3x2tex", normal.get(), lookup.get(),
       "ps_1_1\ntex t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0\nmov r0, t2\n",
       [&](int x, int y) { return awayFromEdges((128.0f / 255.0f) * u(x) + (64.0f / 255.0f) * u(y), 4); },
       [&](int x, int y) {
         // Both rows of the 3x2 product use the same coordinate set and so give the same number,
         // which selects a texel on the diagonal of the look-up.
         int k = int(((128.0f / 255.0f) * u(x) + (64.0f / 255.0f) * u(y)) * 4);
         return ColorOf(lookupColor(k, k));
       }},
      {"ps_1_4 texld and texcrd", checkers.get(), nullptr, "ps_1_4\ntexld r0, t0\ntexcrd r1.rgb, t0\nmul r0, r0, r1\n",
       [&](int x, int y) { return awayFromEdges(u(x), 4) && awayFromEdges(u(y), 4); },
       [&](int x, int y) {
         // The coordinates serve as a colour here: red is scaled by u, green by v, and blue by the
         // absent third coordinate, which reads as 0.
         Rgba t = ColorOf(checker[((x / 16) + (y / 16)) & 1]);
         return Rgba{t.r * u(x), t.g * u(y), 0, 1};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_->SetTexture(0, c.stage0);
    device_->SetTexture(1, c.stage1);
    // Stage 2 gets the same texture as stage 1, because texm3x2tex writes t2 and therefore samples
    // stage 2.
    device_->SetTexture(2, c.stage1);
    std::vector<D3DCOLOR> pixels = DrawThrough(c.code);
    ExpectImage(pixels, 64, [&](int x, int y) { return Interior(x, y, 64) && c.inside(x, y); }, c.expected);
  }
  Unbind();
  device_->SetTexture(2, nullptr);
}

TEST_F(PlatformD3D9GlPixelProgram, TexkillLeavesTheClearColour) {
  GlDevice();
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 64, 64, 0.5f, 0xFF40C080, 0xFF40C080, quad);
  // Shifts the coordinates so that u runs from -0.5 to 0.5. texkill drops a pixel with a negative
  // coordinate, which happens on the left half; v stays positive throughout.
  for (ScreenVertex& v : quad) v.u -= 0.5f;  // u < 0 on the left half
  std::vector<D3DCOLOR> pixels = DrawThrough("ps_1_1\ntexkill t0\nmov r0, v0\n", quad);
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 1; },
              [](int x, int) { return ColorOf(x < 32 ? 0xFF000000 : 0xFF40C080); });
}

// Hands position and coordinates on unchanged. It is used where the pixel program is of model 3,
// which needs a model 3 vertex program beside it.
const char kPassVertexAsm30[] = R"(vs_3_0
dcl_position v0
dcl_texcoord0 v1
dcl_position o0
dcl_texcoord0 o1
mov o0, v0
mov o1, v1
)";

// c10, b3, i2 and s5 as the device sets them, read by HLSL and by assembly.
TEST_F(PlatformD3D9GlProgram, RegistersSetThroughTheDeviceReachBothKinds) {
  GlDevice();
  // Each kind of register is used once at a number other than 0, so a program that always reads
  // the first one of a kind would fail. [loop] asks for a real loop with the count from i2.
  const char hlsl[] = R"(
float4 K : register(c10);
bool Flag : register(b3);
int Count : register(i2);
sampler2D S : register(s5);
float4 main(float2 uv : TEXCOORD0) : COLOR {
  float4 r = Flag ? tex2D(S, uv) * K : float4(0, 0, 0, 1);
  [loop] for (int k = 0; k < Count; ++k) r.b += 0.25;
  return r;
}
)";
  // The same in assembly: b3 chooses between the texture's product and black, then rep adds 0.25
  // to blue as often as i2 says.
  const char assembly[] = R"(ps_3_0
dcl_texcoord0 v0.xy
dcl_2d s5
def c0, 0, 0, 0, 1
def c1, 0.25, 0, 0, 0
texld r1, v0, s5
mul r1, r1, c10
if b3
  mov r0, r1
else
  mov r0, c0
endif
rep i2
  add r0.z, r0.z, c1.x
endrep
mov oC0, r0
)";
  Com<IDirect3DTexture9> grey;
  MakeTexture(grey, 1, 1, [](UINT, UINT) { return D3DCOLOR(0xFF808080); });
  const float k[4] = {1, 0.5f, 0.2f, 1};
  // For rep and the HLSL counter the first component is the number of turns, two here.
  const int count[4] = {2, 0, 0, 0};
  struct Case {
    const char* what;
    const char* source;
    const char* profile;
    BOOL flag;
    // With the flag on: grey 0.502 times (1, 0.5, 0.2), and blue gets 0.1 + 2 * 0.25 = 0.6. With
    // it off only the loop's 0.5 in blue is left.
    Rgba expected;
  } cases[] = {
      {"HLSL", hlsl, "ps_3_0", TRUE, {0.502f, 0.251f, 0.6f, 1}},
      {"assembly", assembly, nullptr, TRUE, {0.502f, 0.251f, 0.6f, 1}},
      {"HLSL, flag off", hlsl, "ps_3_0", FALSE, {0, 0, 0.5f, 1}},
      {"assembly, flag off", assembly, nullptr, FALSE, {0, 0, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The registers are set before the programs are bound: they belong to the device and not to a
    // shader, and must still be there at the draw.
    device_->SetTexture(5, grey.get());
    device_->SetPixelShaderConstantF(10, k, 1);
    device_->SetPixelShaderConstantB(3, &c.flag, 1);
    device_->SetPixelShaderConstantI(2, count, 1);
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    UseVertexProgram(CompiledCode(kPassVertexAsm30, nullptr, nullptr), vs);
    UsePixelProgram(CompiledCode(c.source, c.profile ? "main" : nullptr, c.profile), ps);
    DrawProgramQuad();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetTexture(5, nullptr);
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); }, [&](int, int) { return c.expected; });
  }
}

// An integer vertex input reads the attribute's value as a number (bone indices in UBYTE4 pick a
// register of an array), as Direct3D's float input registers give it.
TEST_F(PlatformD3D9GlProgram, IntegerVertexInputsIndexRegisterArrays) {
  GlDevice();
  const char vertex[] = R"(
float4 Colours[4] : register(c0);
struct VS_OUT { float4 pos : POSITION; float4 colour : COLOR0; };
VS_OUT main(float3 pos : POSITION, int4 bones : BLENDINDICES) {
  VS_OUT o;
  o.pos = float4(pos, 1);
  o.colour = Colours[bones.y];
  return o;
}
)";
  const char pixel[] = "float4 main(float4 colour : COLOR0) : COLOR { return colour; }\n";
  // The four bytes follow at offset 12, which the declaration below names. The stride is 16.
  struct IndexedVertex {
    float x, y, z;
    uint8_t bones[4];
  };
  // Only the second index differs from 0, and the program reads .y, so a wrong order of the bytes
  // would pick another register.
  const IndexedVertex quad[4] = {{-1, 1, 0.5f, {0, 2, 0, 0}},
                                 {1, 1, 0.5f, {0, 2, 0, 0}},
                                 {-1, -1, 0.5f, {0, 2, 0, 0}},
                                 {1, -1, 0.5f, {0, 2, 0, 0}}};
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0},
      D3DDECL_END()};
  Com<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  // Register 2 is the one to be chosen. If the bytes were scaled to 0..1, 2 / 255 would become
  // index 0 and the quad would be red.
  const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.25f, 0.5f, 1, 1}, {1, 1, 1, 1}};
  device_->SetVertexShaderConstantF(0, &colours[0][0], 4);
  Com<IDirect3DVertexShader9> vs;
  Com<IDirect3DPixelShader9> ps;
  UseVertexProgram(CompiledCode(vertex, "main", "vs_3_0"), vs);
  UsePixelProgram(CompiledCode(pixel, "main", "ps_3_0"), ps);
  // A declaration is needed instead of a vertex format code, so DrawProgramQuad, which sets one,
  // cannot be used here and the draw is written out.
  device_->SetVertexDeclaration(declaration.get());
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(IndexedVertex)), D3D_OK);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  device_->SetVertexDeclaration(nullptr);
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); }, [](int, int) { return Rgba{0.25f, 0.5f, 1, 1}; });
}

// A translated pixel program follows the alpha test as the render states set it, on and off and
// back, draw after draw (its tested and untested forms).
TEST_F(PlatformD3D9GlProgram, PixelProgramsFollowTheAlphaTestDrawByDraw) {
  IDirect3DDevice9* device = GlDevice();
  Com<IDirect3DPixelShader9> ps;
  UsePixelProgram(CompiledCode("float4 main(float4 c : COLOR0) : COLOR { return c; }", "main", "ps_2_0"), ps);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ALPHAREF, 128);
  // Alpha 0 at the left edge to 255 at the right: alpha(x) = (x + 0.5) / 64.
  ScreenVertex quad[4];
  ScreenQuad(0, 0, 64, 64, 0.5f, 0x00FFFFFF, 0xFFFFFFFF, quad);
  // Column 32, as in AlphaTestGreaterKeepsTheGradientPastTheReference, which uses the same
  // gradient and reference.
  int edge = 0;  // the first column past the reference
  while (std::lround(255.0 * (edge + 0.5) / 64.0) <= 128) ++edge;
  const struct {
    BOOL enabled;
    D3DCMPFUNC func;
    // The rows switch the test off, on, to the opposite comparison and back, with one shader
    // object throughout. A form of the program kept from the draw before would show in the next
    // row.
    int drawn;  // 1: columns past the reference, -1: those up to it, 0: all
  } cases[] = {{TRUE, D3DCMP_GREATER, 1}, {FALSE, D3DCMP_GREATER, 0}, {TRUE, D3DCMP_LESSEQUAL, -1},
               {TRUE, D3DCMP_ALWAYS, 0}, {TRUE, D3DCMP_GREATER, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << " " << c.func);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, c.enabled);
    device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    DrawScreenQuad(quad);
    device->EndScene();
    ExpectImage(BackBufferPixels(), 64, [&](int x, int y) { return Interior(x, y, 64) && std::abs(x - edge) > 1; },
                [&](int x, int) {
                  // For 1 and -1 the pixel must be drawn exactly when it is on the wanted side of
                  // the edge; 0 draws it in any case.
                  const bool drawn = c.drawn == 0 || (c.drawn > 0) == (x > edge);
                  const float a = float(x + 0.5) / 64.0f;
                  return drawn ? Rgba{1, 1, 1, a} : Rgba{0, 0, 0, 1};
                });
  }
  device->SetPixelShader(nullptr);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

// Programs are translated once per distinct code, also across shader objects; one that cannot be
// says so once and draws the fallback.
TEST_F(PlatformD3D9GlProgram, TranslationsAreCachedByCode) {
  GlDevice();
  std::vector<DWORD> code = CompiledCode(kCheckerPixelHlsl, "main", "ps_2_0");
  std::vector<DWORD> vertexCode = CompiledCode(kLitVertexHlsl, "main", "vs_2_0");
  // The counters keep running over the whole process, so the test takes their values first and
  // compares differences.
  uint64_t translations = pt::D3D9ProgramTranslations(), links = pt::D3D9ProgramLinks();
  // The second round creates new shader objects from the same code. Four draws in two rounds must
  // need two translations, one per stage, and one link.
  for (int i = 0; i < 2; ++i) {
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    UseVertexProgram(vertexCode, vs);
    UsePixelProgram(code, ps);
    SetLightingRegisters();
    DrawProgramQuad();
    DrawProgramQuad();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
  }
  EXPECT_EQ(pt::D3D9ProgramTranslations() - translations, 2u);
  EXPECT_EQ(pt::D3D9ProgramLinks() - links, 1u);

  // HLSL the backend's compiler refuses (a semantic it has no varying for) and a token stream
  // cut short: magenta, one line each for ten draws.
  const char refused[] = "float4 main(float4 c : TEXCOORD15, float4 d : COLOR3) : COLOR { return c.x > 2 ? d : c; }";
  // The D3DX compiler accepts this text, so the program exists as an object. The refusal is the
  // backend's, at the first draw, and its outcome is kept for the later ones.
  std::vector<DWORD> bad = CompiledCode(refused, "main", "ps_3_0");
  ASSERT_FALSE(bad.empty());
  Com<IDirect3DVertexShader9> vs;
  Com<IDirect3DPixelShader9> ps;
  UseVertexProgram(CompiledCode(kPassVertexAsm30, nullptr, nullptr), vs);
  UsePixelProgram(bad, ps);
  for (int i = 0; i < 10; ++i) DrawProgramQuad();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); }, [](int, int) { return ColorOf(0xFFFF00FF); });
  std::vector<std::string> log = pt::D3D9BackendLog();
  ASSERT_EQ(log.size(), 1u) << Joined(log);
  // Only the fixed start of the line is compared; the reason after it comes from the compiler.
  EXPECT_EQ(log[0].rfind("D3D9: program not translated: ", 0), 0u) << log[0];
  pt::ClearD3D9BackendLog();
}

namespace {

namespace pdgl = platform::d3d9::gl;

// A fresh folder under the test's temporary folder, removed again at the end.
struct TempFolder {
  // Made empty even if an earlier process with the same number left something behind. The
  // destructor removes it also when an assertion ends the test early.
  std::filesystem::path path;
  explicit TempFolder(const char* name) {
    path = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

// Sets a variable for the scope of a test and puts the old value back.
struct ScopedVariable {
  // The old value is copied before setenv, because the pointer from getenv may become invalid with
  // the change. had tells an unset variable from an empty one, so that the destructor can unset
  // it.
  std::string name, old;
  bool had;
  ScopedVariable(const char* n, const std::string& value) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    if (had) old = v;
    setenv(n, value.c_str(), 1);
  }
  ~ScopedVariable() { had ? (void)setenv(name.c_str(), old.c_str(), 1) : (void)unsetenv(name.c_str()); }
};

// A file that cannot be opened reads as empty, so callers that depend on the content check its
// size.
std::string ReadFile(const std::filesystem::path& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// Replaces the whole content. An existing file keeps its permissions, which the tests of private
// files rely on setting themselves.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Sorted, so that two listings of one folder can be compared directly.
std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// A kept entry is used only when it is whole, unchanged and written for the same driver: every
// damage is refused (and counted), never handed to the compiler.
TEST(PlatformD3D9ProgramCache, EntriesAreCheckedBeforeUse) {
  TempFolder folder("ge-program-cache");
  const std::vector<uint8_t> code = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::string glsl = "#version 450\nvoid main() { gl_Position = vec4(0.0); }\n";
  std::string entryPath;
  {
    // The second argument is the identity of the driver; it is part of what an entry is checked
    // against. The block ends before the file is damaged, so the later lookups use new cache
    // objects.
    pdgl::ProgramCache cache(folder.path.string(), "driver A");
    ASSERT_TRUE(cache.On());
    cache.Store(code, true, glsl);
    std::string found;
    ASSERT_TRUE(cache.Find(code, true, found));
    EXPECT_EQ(found, glsl);
    // The same code as the other stage, or other code, is another entry.
    EXPECT_FALSE(cache.Find(code, false, found));
    EXPECT_FALSE(cache.Find({1, 2, 3}, true, found));
    entryPath = cache.EntryPath(code, true);
  }
  // The undamaged bytes, from which each case below starts. The file must be longer than its text,
  // as a header precedes it.
  const std::string good = ReadFile(entryPath);
  ASSERT_GT(good.size(), glsl.size());
  // Written through a temporary name: the entry alone is left.
  EXPECT_EQ(Entries(folder.path), std::vector<std::filesystem::path>{entryPath});

  struct Damage {
    const char* what;
    std::function<std::string(std::string)> apply;
  };
  // Each case breaks one field. The lambdas use fixed places in the header: byte 0 begins the
  // magic, 4 the format, 8 the kind, 12 the identity's length. The identity "driver A" takes 8
  // bytes from 16 on, so the text's length is at 24 and its last byte at 27. The hash ends just
  // before the text.
  const Damage damages[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"cut in the header", [](std::string b) { return b.substr(0, 10); }},
      {"cut in the text", [](std::string b) { return b.substr(0, b.size() - 5); }},
      {"a byte more", [](std::string b) { return b + "x"; }},
      {"a text byte changed", [](std::string b) { b[b.size() - 3] ^= 0x20; return b; }},
      {"the hash changed", [&](std::string b) { b[b.size() - glsl.size() - 1] ^= 1; return b; }},
      {"another magic", [](std::string b) { b[0] = 'X'; return b; }},
      {"another format", [](std::string b) { b[4] = 9; return b; }},
      {"another kind", [](std::string b) { b[8] = 2; return b; }},
      {"a text length past the end", [](std::string b) { b[16 + 8 + 3] = char(0x7F); return b; }},
      {"an identity length past the end", [](std::string b) { b[12] = char(0xFF), b[15] = char(0x7F); return b; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    WriteFile(entryPath, d.apply(good));
    pdgl::ProgramCache cache(folder.path.string(), "driver A");
    std::string found = "untouched";
    // A refused entry must leave the output alone, and it counts in refused, which starts at 0 for
    // each new object. A missing entry is not counted as refused.
    EXPECT_FALSE(cache.Find(code, true, found));
    EXPECT_EQ(found, "untouched");
    EXPECT_EQ(cache.refused, 1u);
  }
  // A good entry of another driver lies under another key; copied under this one it is refused.
  WriteFile(entryPath, good);
  pdgl::ProgramCache other(folder.path.string(), "driver B");
  std::string found;
  EXPECT_FALSE(other.Find(code, true, found));
  // The entry is written by driver B under its own path and then copied over A's path. It is whole
  // and its hash is right, so only the identity inside can give it away.
  other.Store(code, true, glsl);
  const std::string otherPath = other.EntryPath(code, true);
  EXPECT_NE(otherPath, entryPath);
  WriteFile(entryPath, ReadFile(otherPath));
  pdgl::ProgramCache again(folder.path.string(), "driver A");
  EXPECT_FALSE(again.Find(code, true, found));
  EXPECT_EQ(again.refused, 1u);
  // A good entry of another program, copied under this program's name, is refused too.
  const std::vector<uint8_t> otherCode = {9, 9, 9};
  // The same with another program: the file name says one code and the content belongs to another,
  // so the entry has to carry something of its code as well.
  again.Store(otherCode, true, "#version 450\nvoid main() { gl_Position = vec4(1.0); }\n");
  WriteFile(entryPath, ReadFile(again.EntryPath(otherCode, true)));
  pdgl::ProgramCache swapped(folder.path.string(), "driver A");
  EXPECT_FALSE(swapped.Find(code, true, found));
  EXPECT_EQ(swapped.refused, 1u);
  // Rebuilt: stored again, the entry is found.
  swapped.Store(code, true, glsl);
  // The slot is not spoilt by the refusal: storing again replaces the foreign file, and it can be
  // read.
  EXPECT_TRUE(swapped.Find(code, true, found));
  EXPECT_EQ(found, glsl);
}

// Entries and folders others could have written are not used: an entry that is no regular file
// (a named pipe is refused without waiting for a writer), a link or writable by others is
// refused; a folder others can write turns the cache off. New folders and entries are private.
TEST(PlatformD3D9ProgramCache, OnlyPrivateFilesAreUsed) {
  TempFolder folder("ge-program-cache-modes");
  // Two levels that do not exist yet, so the test sees that the cache makes both and gives each of
  // them mode 0700.
  const std::string programs = (folder.path / "a" / "programs").string();
  const std::vector<uint8_t> code = {4, 3, 2, 1};
  const std::string glsl = "#version 450\nvoid main() {}\n";
  pdgl::ProgramCache cache(programs, "driver");
  ASSERT_TRUE(cache.On());
  cache.Store(code, false, glsl);
  const std::string entry = cache.EntryPath(code, false);
  struct stat st {};
  ASSERT_EQ(::stat(programs.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder.path / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(entry.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string good = ReadFile(entry);

  struct Planted {
    const char* what;
    // Puts something at the entry's path that must not be used. It runs after the path has been
    // emptied.
    std::function<void()> plant;
  };
  const Planted planted[] = {
      {"writable by the group", [&] { WriteFile(entry, good), ::chmod(entry.c_str(), 0620); }},
      {"writable by all", [&] { WriteFile(entry, good), ::chmod(entry.c_str(), 0666); }},
      {"a named pipe", [&] { ::unlink(entry.c_str()), ::mkfifo(entry.c_str(), 0600); }},
      {"a link to a good copy", [&] {
         // The link's target is a good, private copy of the entry, so the refusal can only be due
         // to its being a link.
         WriteFile(entry + ".copy", good);
         ::chmod((entry + ".copy").c_str(), 0600);
         ::unlink(entry.c_str());
         ::symlink((entry + ".copy").c_str(), entry.c_str());
       }},
      {"a folder", [&] { ::unlink(entry.c_str()), ::mkdir(entry.c_str(), 0700); }},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    // Removes what the previous case left, whether file, pipe, link or folder.
    std::filesystem::remove_all(entry);
    p.plant();
    pdgl::ProgramCache again(programs, "driver");
    std::string found;
    EXPECT_FALSE(again.Find(code, false, found));
    EXPECT_EQ(again.refused, 1u);
    // The folder case ends here; the others go on to show that a new entry can take the place of
    // what was planted.
    if (std::filesystem::is_directory(entry)) continue;
    // Rebuilt in its place as a private regular file.
    again.Store(code, false, glsl);
    // lstat looks at the path itself. With stat, a link that was still there would pass as the
    // regular file it points to.
    ASSERT_EQ(::lstat(entry.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(again.Find(code, false, found));
  }
  std::filesystem::remove_all(entry);
  std::filesystem::remove(entry + ".copy");

  // A folder others can write is not used, whatever it holds.
  for (mode_t mode : {mode_t(0777), mode_t(0770), mode_t(0722)}) {
    SCOPED_TRACE(mode);
    ::chmod(programs.c_str(), mode);
    // Emptied for each mode, so that exactly one line can be expected from the next object.
    pt::ClearD3D9BackendLog();
    pdgl::ProgramCache open(programs, "driver");
    EXPECT_FALSE(open.On());
    const std::vector<std::string> log = pt::D3D9BackendLog();
    ASSERT_EQ(log.size(), 1u) << Joined(log);
    EXPECT_EQ(log[0], "D3D9: program cache off: others can write " + programs);
  }
  ::chmod(programs.c_str(), 0700);
  pt::ClearD3D9BackendLog();
}

// A folder that cannot be made or written turns the cache off with one line; nothing else fails.
TEST(PlatformD3D9ProgramCache, AnUnwritableFolderTurnsTheCacheOff) {
  TempFolder folder("ge-program-cache-off");
  // A plain file where a folder is needed: nothing can be made below it, whoever runs the test.
  WriteFile(folder.path / "file", "not a folder");
  pt::ClearD3D9BackendLog();
  pdgl::ProgramCache cache((folder.path / "file" / "programs").string(), "driver");
  EXPECT_FALSE(cache.On());
  // With the cache off, storing does nothing and looking up finds nothing, and neither adds a line
  // to the log.
  cache.Store({1, 2}, true, "text");
  std::string found;
  EXPECT_FALSE(cache.Find({1, 2}, true, found));
  const std::vector<std::string> log = pt::D3D9BackendLog();
  ASSERT_EQ(log.size(), 1u) << Joined(log);
  EXPECT_EQ(log[0].rfind("D3D9: program cache off: cannot make ", 0), 0u) << log[0];
  pt::ClearD3D9BackendLog();
  // No folder known at all: off without a word.
  pdgl::ProgramCache none("", "driver");
  EXPECT_FALSE(none.On());
  EXPECT_TRUE(pt::D3D9BackendLog().empty());
}

// A second device (a second run) takes its programs from the cache and draws the same: the
// translations, and the linked program as the driver's binary where the driver offers a format
// (then it compiles nothing). Damaged entries are translated or linked again and replaced.
TEST_F(PlatformD3D9GlProgram, TranslationsAreKeptOnDisk) {
  TempFolder folder("ge-program-cache-gl");
  // Set before the first device, as the folder is taken from the environment when a device is
  // made. It is declared after the folder, so it is put back before the folder is removed.
  ScopedVariable cacheFolder("GE_D3D9_PROGRAM_CACHE", folder.path.string());
  const std::vector<DWORD> pixelCode = CompiledCode(kCheckerPixelHlsl, "main", "ps_2_0");
  const std::vector<DWORD> vertexCode = CompiledCode(kLitVertexHlsl, "main", "vs_2_0");
  auto run = [&](uint64_t& translations) {
    // The previous device goes first; the new one has nothing in memory and must look in the
    // folder.
    device_.Reset();
    GlDevice();
    const uint64_t before = pt::D3D9ProgramTranslations();
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    UseVertexProgram(vertexCode, vs);
    UsePixelProgram(pixelCode, ps);
    SetLightingRegisters();
    DrawProgramQuad();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    // The number of translations this run needed: 2 when both stages are new, 0 when both come
    // from the folder.
    translations = pt::D3D9ProgramTranslations() - before;
    return pixels;
  };
  auto ending = [&] {
    // The summary line is written when the device ends, so it is released first. If there is no
    // such line the whole log is returned, which makes the comparison fail with a useful text.
    device_.Reset();
    std::vector<std::string> log = pt::D3D9BackendLog();
    pt::ClearD3D9BackendLog();
    for (const std::string& line : log)
      if (line.rfind("D3D9: program cache: ", 0) == 0) return line;
    return Joined(log);
  };
  auto entries = [&](const char* extension) {
    std::vector<std::filesystem::path> kept;
    for (const auto& e : Entries(folder.path))
      if (e.extension() == extension) kept.push_back(e);
    return kept;
  };
  uint64_t translations = 0;
  pt::ClearD3D9BackendLog();
  const std::vector<D3DCOLOR> first = run(translations);
  EXPECT_EQ(translations, 2u);
  const std::vector<std::filesystem::path> texts = entries(".glsl");
  ASSERT_EQ(texts.size(), 2u);
  const std::vector<std::filesystem::path> binaries = entries(".bin");
  // Whether a linked binary is kept depends on the driver, so none or one is accepted, and the
  // expectations below take either branch.
  ASSERT_LE(binaries.size(), 1u);
  const bool binary = binaries.size() == 1;  // the driver offers a binary format
  EXPECT_EQ(Entries(folder.path).size(), texts.size() + binaries.size());
  EXPECT_EQ(ending(), "D3D9: program cache: 2 translated, 0 from the cache, 0 entries refused; 1 linked, 0 from kept "
                      "binaries, 0 binaries refused");
  // Compared exactly with the first image, not within a tolerance: the same program must give the
  // same pixels.
  EXPECT_EQ(run(translations), first);
  EXPECT_EQ(translations, 0u);
  // The device's end says what the cache did.
  EXPECT_EQ(ending(), binary ? "D3D9: program cache: 0 translated, 2 from the cache, 0 entries refused; 0 linked, 1 "
                               "from kept binaries, 0 binaries refused"
                             : "D3D9: program cache: 0 translated, 2 from the cache, 0 entries refused; 1 linked, 0 "
                               "from kept binaries, 0 binaries refused");

  // One text entry changed, the other cut: both translated again, drawn the same, rewritten.
  std::string text = ReadFile(texts[0]);
  // Two kinds of damage at once: a changed byte near the end of the one entry, and the other cut
  // to 40 bytes. Both must be noticed when the files are read.
  text[text.size() - 2] ^= 0x01;
  WriteFile(texts[0], text);
  WriteFile(texts[1], ReadFile(texts[1]).substr(0, 40));
  EXPECT_EQ(run(translations), first);
  EXPECT_EQ(translations, 2u);
  ending();
  // The run before has rewritten the entries, so this one needs no translation again, and the
  // files still have their old names.
  EXPECT_EQ(run(translations), first);
  EXPECT_EQ(translations, 0u);
  EXPECT_EQ(entries(".glsl"), texts);
  ending();
  if (!binary) return;
  // The binary changed: refused, linked from the texts again and replaced.
  std::string bytes = ReadFile(binaries[0]);
  // A byte in the middle of the file. The texts are intact, so nothing is translated again; only
  // the link has to be repeated.
  bytes[bytes.size() / 2] ^= 0x10;
  WriteFile(binaries[0], bytes);
  EXPECT_EQ(run(translations), first);
  EXPECT_EQ(ending(), "D3D9: program cache: 0 translated, 2 from the cache, 0 entries refused; 1 linked, 0 from kept "
                      "binaries, 1 binaries refused");
  // The binary was replaced in the run before and is used again.
  EXPECT_EQ(run(translations), first);
  EXPECT_EQ(ending(), "D3D9: program cache: 0 translated, 2 from the cache, 0 entries refused; 0 linked, 1 from kept "
                      "binaries, 0 binaries refused");
}

// Token streams cut, flipped and stretched: a translation or a reason, never a fault.
TEST(PlatformD3D9ProgramTokens, DamagedStreamsAreRefusedSafely) {
  std::vector<DWORD> sources[] = {
      CompiledCode(kLitVertexAsm30, nullptr, nullptr),
      CompiledCode(kLitVertexAsm11, nullptr, nullptr),
      CompiledCode("ps_1_1\ntex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3spec t3, t0, c0\nmov r0, t3\n", nullptr, nullptr),
      CompiledCode("ps_3_0\ndcl_texcoord0 v0\ndcl_2d s0\ndefi i0, 4, 0, 1, 0\nloop aL, i0\nif_lt v0.x, c[aL].x\nbreak\nendif\n"
                   "texld r0, v0, s0\nendloop\nmov oC0, r0\n", nullptr, nullptr),
  };
  // A small generator with a fixed start, so each run damages the streams in the same way. The low
  // eight bits are dropped, as they repeat quickly in generators of this kind.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int translated = 0, refused = 0;
  for (const std::vector<DWORD>& code : sources) {
    ASSERT_FALSE(code.empty());
    platform::d3d9::ShaderBlob blob;
    // Takes the token stream out of its two wrappings, so that the damage hits the tokens and is
    // not caught by the checks of the container.
    ASSERT_EQ(platform::d3d9::ReadShaderBlob(code.data(), code.size() * 4, blob), platform::d3d9::ShaderBlobStatus::kOk);
    platform::d3d9::ShaderBody body;
    ASSERT_TRUE(platform::d3d9::ReadShaderBody(blob.body, body));
    ASSERT_EQ(body.kind, platform::d3d9::ShaderCodeKind::kTokens);
    std::vector<uint32_t> tokens(body.payload.size() / 4);
    std::memcpy(tokens.data(), body.payload.data(), tokens.size() * 4);
    std::string glsl, error;
    bool vertex = blob.IsVertexShader();
    // The undamaged stream must translate; otherwise the refusals below would say nothing about
    // the damage.
    ASSERT_TRUE(platform::d3d9::gl::TranslateTokens(tokens.data(), tokens.size(), vertex, glsl, error)) << error;
    for (int round = 0; round < 400; ++round) {
      std::vector<uint32_t> damaged = tokens;
      int edits = 1 + int(next() % 3);
      for (int e = 0; e < edits; ++e) {
        // Position 0, the version token, is never touched, so the translator always starts reading
        // the instructions.
        size_t at = 1 + next() % (damaged.size() - 1);
        switch (next() % 4) {
          case 0: damaged[at] ^= 1u << (next() % 32); break;
          case 1: damaged[at] = next() | (next() << 24); break;
          // Cuts the stream at a random place, at least behind the version token.
          case 2: damaged.resize(at); break;
          default: damaged.insert(damaged.begin() + long(at), next() % 2 ? 0x80000000u | next() : next() % 100); break;
        }
        // Keeps two tokens at the least, so that the next edit has a position to choose from: the
        // remainder above is taken by size - 1, which must not be 0.
        if (damaged.size() < 2) damaged.push_back(0);
      }
      glsl.clear();
      error.clear();
      if (platform::d3d9::gl::TranslateTokens(damaged.data(), damaged.size(), vertex, glsl, error)) {
        ++translated;
      } else {
        // A refusal has to come with a reason. Whether a damaged stream is refused at all is left
        // open, as some changes give another valid program.
        EXPECT_FALSE(error.empty());
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0);
  // Four streams with 400 rounds each make 1600, so this fails if the loops were cut short.
  EXPECT_GT(translated + refused, 1000);
}

// Programs Direct3D 9 would refuse, from cache files, archives or the compiler, each drawn once:
// one "program not translated" line with the reason and flat magenta, never a fault or a stall.
// The near misses beside them translate and draw green.
TEST_F(PlatformD3D9GlProgram, HostileProgramsAreRefusedWithTheirReason) {
  GlDevice();
  // Assembly and Hlsl go through the D3DX functions. Tokens and HlslText are packed into a blob
  // directly, which brings programs to the backend that the compiler would have stopped.
  enum class Kind { Assembly, Tokens, HlslText, Hlsl };
  struct Case {
    const char* what;
    bool vertex;
    Kind kind;
    std::string source;    // assembly or HLSL text; Tokens: unused
    const char* refusal;   // part of the reason; null: the program translates
    std::vector<DWORD> tokens = {};
  };
  auto repeat = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  // rep blocks n deep around a write of o0 (vs_3_0), the last one holding body.
  auto reps = [&](int n, const std::string& body) {
    // For n = 2 and a body B the result is: rep i0, rep i0, B, endrep, endrep, after a first write
    // of o0. The limit of four levels is tested from both sides this way.
    return "vs_3_0\ndcl_position v0\ndcl_position o0\ndefi i0, 2, 0, 0, 0\nmov o0, v0\n" + repeat("rep i0\n", n) + body +
           repeat("endrep\n", n);
  };
  auto nested = [&](int n) { return repeat("(", n) + "1" + repeat(")", n); };
  const std::string green = "float4 main() : COLOR { return float4(0, ";
  // Macros doubling a long name forty times over: 2^40 copies of 2,000 bytes asked of 3 KB.
  std::string bomb = "#define M0 " + std::string(2000, 'x') + "\n";
  // Each macro names the one before it twice, so the text doubles 40 times when M40 is expanded.
  // The refusal must come from a budget, long before that much memory or time is used.
  for (int i = 1; i <= 40; ++i)
    bomb += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "+M" + std::to_string(i - 1) + "\n";
  bomb += green + "M40, 0, 1); }";
  // Builds a source operand by its bit fields: the register type in bits 28 to 30, register number
  // 1, and the swizzle that changes nothing. An assembler would not write this operand, so it is
  // put together by hand.
  const DWORD kOFog = 0x80000000u | (D3DSPR_RASTOUT << 28) | 1 | 0xE40000u;  // oFog as a source
  Case cases[] = {
      {"an output read as a matrix (m4x4 r0, v0, oFog)", true, Kind::Tokens, "", "read as a source",
       {0xFFFE0200u, 0x0200001Fu, 0x80000000u, 0x900F0000u, 0x03000014u, 0x800F0000u, 0x90E40000u, kOFog,
        0x02000001u, 0xC00F0000u, 0x90E40000u, 0x0000FFFFu}},
      {"a matrix past the constant file", true, Kind::Assembly,
       "vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c253\n", "outside its file"},
      {"near miss: a matrix at the end of the constant file", true, Kind::Assembly,
       "vs_2_0\ndcl_position v0\nm4x4 r0, v0, c252\nmov oPos, v0\n", nullptr},
      {"a temporary past vs_2_0's twelve", true, Kind::Assembly, "vs_2_0\ndcl_position v0\nmov r12, v0\nmov oPos, r12\n",
       "outside its file"},
      {"an input past ps_3_0's ten", false, Kind::Assembly, "ps_3_0\nmov oC0, v10\n", "outside its file"},
      {"a temporary past ps_1_1's two", false, Kind::Assembly, "ps_1_1\nmov r2, v0\nmov r0, r2\n", "outside its file"},
      {"rep six deep", true, Kind::Assembly, reps(6, ""), "nested deeper than 4"},
      {"near miss: rep four deep", true, Kind::Assembly, reps(4, "mov o0, v0\n"), nullptr},
      {"rep three deep around a call to two more", true, Kind::Assembly,
       reps(3, "call l0\n") + "ret\nlabel l0\nrep i0\nrep i0\nendrep\nendrep\nret\n", "nested deeper than 4"},
      {"near miss: rep two deep around a call to two more", true, Kind::Assembly,
       reps(2, "call l0\n") + "ret\nlabel l0\nrep i0\nrep i0\nendrep\nendrep\nret\n", nullptr},
      {"calls five deep", true, Kind::Assembly,
       reps(0, "call l0\n") + "ret\nlabel l0\ncall l1\nret\nlabel l1\ncall l2\nret\nlabel l2\ncall l3\nret\n"
                              "label l3\ncall l4\nret\nlabel l4\nret\n",
       "calls nested deeper than 4"},
      {"a call to itself", true, Kind::Assembly, reps(0, "call l0\n") + "ret\nlabel l0\ncall l0\nret\n",
       "returns to label 0"},
      {"HLSL text 4000 brackets deep", false, Kind::HlslText, green + nested(4000) + ", 0, 1); }", "nested too deeply"},
      {"HLSL text: 20000 operators in a row", false, Kind::HlslText, green + "0" + repeat("+0", 20000) + ", 0, 1); }",
       "nested too deeply"},
      {"HLSL text: 4000 else-ifs", false, Kind::HlslText,
       "float4 main(float4 c : TEXCOORD0) : COLOR { " + repeat("if (c.x > 2) c.y = 0; else ", 4000) + "c.z = 1; return c; }",
       "nested too deeply"},
      {"near miss: HLSL text 40 brackets and 200 operators deep", false, Kind::HlslText,
       green + nested(40) + repeat("+0", 200) + ", 0, 1); }", nullptr},
      {"HLSL text: a macro past the budget", false, Kind::HlslText, bomb, "X1510"},
      {"HLSL text: an undeclared name", false, Kind::HlslText, "float4 main() : COLOR { return 1 ? 0 : Y; }",
       "X3004: undeclared identifier 'Y'"},
      {"HLSL text: a sampler and a float of one name", false, Kind::HlslText,
       "sampler S;float S", "X3003"},
      {"HLSL text: an empty structure's array", false, Kind::HlslText, "struct I{}I[", "X3000"},
      {"HLSL text: a parameter of an unclosed array", false, Kind::HlslText,
       "struct I{}; float4 main(I[i) : COLOR { return 0; }", "X3000"},
      {"HLSL text: an empty argument", false, Kind::HlslText,
       "float F(float a, float b) { return b; }\nfloat4 main() : COLOR { return float4(0, F(, 1), 0, 1); }",
       "unexpected token ','"},
      {"HLSL text: no such entry", false, Kind::HlslText, "float4 other() : COLOR { return 0; }",
       "entry point 'main' is not defined"},
      // Shapes the backend's compiler crashes on, as text and compiled by the D3DX stand-in (which
      // takes them, as Direct3D does).
      {"HLSL text: mul of a float1 by a float4x4", false, Kind::HlslText,
       "float4x4 M;\nfloat4 main(float4 c : TEXCOORD0) : COLOR { float1 f = c.x; return mul(f, M); }",
       "'mul': the inner sizes 1 and 4 do not agree"},
      {"compiled HLSL: mul of a float4x4 by a float1", true, Kind::Hlsl,
       "float4x4 M;\nfloat4 main(float4 p : POSITION) : POSITION { float1 f = p.x; return mul(M, f); }",
       "'mul': the inner sizes 4 and 1 do not agree"},
      {"compiled HLSL: frexp with an int exponent", false, Kind::Hlsl,
       "float4 main(float4 c : TEXCOORD0) : COLOR { int e; c.x = frexp(c.x, e); return c; }", "'frexp'"},
      {"HLSL text: isfinite of a matrix", false, Kind::HlslText,
       "float4x4 M;\nfloat4 main() : COLOR { bool4x4 b = isfinite(M); return float4(0, 1, 0, 1); }",
       "'isfinite': a matrix argument"},
      {"HLSL text: an increment of a call's value as an argument", false, Kind::HlslText,
       "float4 main(float4 c : TEXCOORD0) : COLOR { c.x = max(dot(c, c) ++, 0); return c; }",
       "l-value required by '++'"},
      {"near miss: mul truncating a float4x4 to a float3's rows, frexp and isfinite of vectors", false, Kind::Hlsl,
       "float4x4 M;\nfloat4 main(float4 c : TEXCOORD0) : COLOR {\n"
       "  float4 e;\n  float4 m = frexp(c, e);\n  bool4 f = isfinite(c);\n"
       "  float4 v = mul(c.xyz, M) + mul(M, c);\n  return float4(0, 1, 0, 1) + v * 0 + m * 0;\n}\n",
       nullptr},
      {"near miss: compiled HLSL with a point size, a bool and an int register", true, Kind::Hlsl,
       "bool Big;\nint Count;\n"
       "struct VOut { float4 pos : POSITION; float size : PSIZE; float2 uv : TEXCOORD0; };\n"
       "VOut main(float3 p : POSITION, float2 uv : TEXCOORD0) {\n"
       "  VOut o;\n"
       "  o.pos = float4(p, 1);\n"
       "  o.size = Big ? 2 : 1;\n"
       "  for (int k = 0; k < Count; ++k) o.size += 1;\n"
       "  o.uv = uv;\n"
       "  return o;\n"
       "}\n",
       nullptr},
      {"near miss: compiled HLSL with locals, loops, casts and a structure", false, Kind::Hlsl,
       "struct Pair { float a; float2 b; };\n"
       "static const float Weights[3] = {0.25, 0.5, 0.25};\n"
       "float Sum(Pair p) { return p.a + p.b.x + p.b.y; }\n"
       "float4 main() : COLOR {\n"
       "  Pair p = (Pair)0;\n"
       "  float g = 0;\n"
       "  [unroll] for (int i = 0; i < 3; ++i) { g += Weights[i]; }\n"
       "  p.b = float2(g, 0);\n"
       "  float3 v = (float3)0;\n"
       "  v.y = Sum(p) > 0.5 ? saturate(Sum(p)) : 0;\n"
       "  return float4(v, 1);\n"
       "}\n",
       nullptr},
  };
  const std::vector<DWORD> passVertex[2] = {
      CompiledCode("vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\nmov oPos, v0\nmov oT0, v1\n", nullptr, nullptr),
      CompiledCode(kPassVertexAsm30, nullptr, nullptr)};
  // Model 3 programs pair with model 3 programs only.
  const std::vector<DWORD> greenPixel[2] = {CompiledCode("ps_2_0\ndef c0, 0, 1, 0, 1\nmov oC0, c0\n", nullptr, nullptr),
                                            CompiledCode("ps_3_0\ndef c0, 0, 1, 0, 1\nmov oC0, c0\n", nullptr, nullptr)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DWORD> code;
    // Used for HLSL, as text and compiled. The tokens case is of model 2 and names its own profile
    // further down.
    const char* profile = c.vertex ? "vs_3_0" : "ps_3_0";
    switch (c.kind) {
      case Kind::Assembly: code = CompiledCode(c.source, nullptr, nullptr); break;
      case Kind::Hlsl: code = CompiledCode(c.source, "main", profile); break;
      case Kind::Tokens: case Kind::HlslText: {
        platform::d3d9::ShaderBlob blob;
        blob.profile = c.kind == Kind::Tokens ? (c.vertex ? "vs_2_0" : "ps_2_0") : profile;
        blob.version = platform::d3d9::ShaderVersionFromProfile(blob.profile);
        blob.entry = "main";
        bool tokens = c.kind == Kind::Tokens;
        // The payload is either the tokens, counted in bytes, or the text without a terminating
        // zero.
        blob.body = platform::d3d9::MakeShaderBody(
            tokens ? platform::d3d9::ShaderCodeKind::kTokens : platform::d3d9::ShaderCodeKind::kHlsl, 1,
            tokens ? static_cast<const void*>(c.tokens.data()) : c.source.data(),
            tokens ? c.tokens.size() * 4 : c.source.size());
        std::vector<uint8_t> bytes = platform::d3d9::WriteShaderBlob(blob);
        // Rounded up to whole words, since the device takes its code as DWORDs. The bytes added at
        // the end are zero.
        code.resize((bytes.size() + 3) / 4);
        std::memcpy(code.data(), bytes.data(), bytes.size());
        break;
      }
    }
    ASSERT_FALSE(code.empty());
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    // Found from the kind or from the version the assembly starts with. It selects the partner of
    // the other stage, as both must be of model 3 or both below it.
    bool model3 = c.kind == Kind::Hlsl || c.kind == Kind::HlslText || c.source.rfind(c.vertex ? "vs_3_0" : "ps_3_0", 0) == 0;
    // The program under test takes one stage and a plain partner the other, so magenta or a log
    // line can only be due to the tested one.
    UseVertexProgram(c.vertex ? code : passVertex[model3], vs);
    UsePixelProgram(c.vertex ? greenPixel[model3] : code, ps);
    DrawProgramQuad();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    // Read and cleared in each round, so that a line is charged to the case that caused it and
    // TearDown finds the log empty.
    std::vector<std::string> log = pt::D3D9BackendLog();
    pt::ClearD3D9BackendLog();
    if (!c.refusal) {
      // The near misses must draw green and leave the log empty, which shows that the limits do
      // not refuse programs just inside them.
      EXPECT_EQ(Joined(log), "");
      ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); }, [](int, int) { return ColorOf(0xFF00FF00); });
      continue;
    }
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); }, [](int, int) { return ColorOf(0xFFFF00FF); });
    ASSERT_EQ(log.size(), 1u) << Joined(log);
    EXPECT_EQ(log[0].rfind("D3D9: program not translated: ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find(c.refusal), std::string::npos) << log[0];
  }
}

// An effect's pass sets its programs and their registers through the device; the draw runs them.
TEST_F(PlatformD3D9GlProgram, EffectPassesDrawThroughTheirPrograms) {
  GlDevice();
  // Neither parameter has a register written down; the compiler assigns them and the effect has to
  // send each value to the right one. The tint comes from its initial value in the text.
  const char effect[] = R"(
float4x4 WorldViewProj;
float4 Tint = {1, 0.5, 0.25, 1};
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VS_OUT VS(float3 pos : POSITION, float2 uv : TEXCOORD0) {
  VS_OUT o;
  o.pos = mul(float4(pos, 1), WorldViewProj);
  o.uv = uv;
  return o;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR { return Tint * float4(uv.x, 1, 1, 1); }
technique T {
  pass P {
    VertexShader = compile vs_2_0 VS();
    PixelShader = compile ps_2_0 PS();
  }
}
)";
  ID3DXEffect* fx = nullptr;
  ID3DXBuffer* errors = nullptr;
  // The length is given without the terminating zero of the array.
  ASSERT_EQ(D3DXCreateEffect(device_.get(), effect, sizeof effect - 1, nullptr, nullptr, 0, nullptr, &fx, &errors), D3D_OK)
      << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  if (errors) errors->Release();
  const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  fx->SetMatrix("WorldViewProj", &identity);
  UINT passes = 0;
  // The order is fixed: Begin, BeginPass, which sets programs and registers on the device, then
  // the draw, then EndPass and End. Parameters set before BeginPass, like the matrix above, are
  // sent with it.
  ASSERT_EQ(fx->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(passes, 1u);
  ASSERT_EQ(fx->BeginPass(0), D3D_OK);
  DrawProgramQuad();
  fx->EndPass();
  fx->End();
  std::vector<D3DCOLOR> pixels = BackBufferPixels();
  // The effect is released below, so the device must not keep its programs bound.
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  fx->Release();
  // u = x / 64 at pixel centres of the full quad.
  ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); },
              [](int x, int) { return Rgba{float(x) / 64.0f, 0.5f, 0.25f, 1}; });
}

namespace {

// The perspective of the fog tests (left-handed, near 1, far 100): eye depth is the fog distance.
D3DMATRIX FogProjection() {
  // A function of its own because the matrix is used twice: as the projection transform for fixed
  // vertices, and in registers for the vertex programs.
  D3DMATRIX p{};
  const float zn = 1.0f, zf = 100.0f;
  p._11 = 1.0f;
  p._22 = 1.0f;
  p._33 = zf / (zf - zn);
  p._34 = 1.0f;
  p._43 = -zn * zf / (zf - zn);
  return p;
}

// Passes the bits of the float, as float render states require; a plain conversion would round it
// to an integer.
void SetFloatState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, float value) {
  DWORD bits;
  std::memcpy(&bits, &value, 4);
  device->SetRenderState(state, bits);
}

// Writes the fog factor from c9 to oFog for each vertex. The test sets c9.x to 0.25, the value
// expected at both depths when no table mode is set.
const char kFogVertexAsm11[] = R"(vs_1_1
dcl_position v0
dcl_color v1
m4x4 oPos, v0, c0
mov oD0, v1
mov oFog, c9.x
)";

// Writes no fog output, so with a table mode the factor has to come from the depth of the pixel.
const char kFogVertexHlsl[] = R"(
float4x4 Projection : register(c0);
struct O { float4 pos : POSITION; float4 color : COLOR0; };
O main(float4 pos : POSITION, float4 color : COLOR0) {
  O o;
  o.pos = mul(pos, Projection);
  o.color = color;
  return o;
}
)";

}  // namespace

// Fog after pixel programs below 3.0 as the render states say: a table mode on the pixel's eye
// depth, or the factor a vertex program writes; 3.0 programs fog themselves.
TEST_F(PlatformD3D9GlProgram, FogFollowsTheStatesAfterPixelProgramsBelowThree) {
  IDirect3DDevice9* device = GlDevice();
  const D3DMATRIX projection = FogProjection();
  const D3DCOLOR fog = 0xFF8080FF, surface = 0xFFFF2000;
  const char colorHlsl[] = "float4 main(float4 c : COLOR0) : COLOR { return c; }";
  const float start = 10.0f, end = 50.0f, density = 0.02f;
  // 0.75 at depth 20 and 0.25 at depth 40. The exponential cases use the density 0.02 instead:
  // 0.67 and 0.449 for exp, 0.852 and 0.527 for exp2.
  auto linear = [&](float d) { return Clamp01((end - d) / (end - start)); };
  struct Case {
    const char* what;
    const char* pixel;
    const char* profile;  // null: assembly
    const char* vertex;   // null: fixed-function vertices
    const char* vertexProfile;
    BOOL enable;
    DWORD table;
    // The share of the surface colour that remains; 1 means no fog. The case after "fog off" uses
    // the same program again, so it also shows that a form without fog is not kept once the fog is
    // back.
    float nearFactor, farFactor;  // at eye depths 20 and 40
  } cases[] = {
      {"ps_1_1, linear table", "ps_1_1\nmov r0, v0\n", nullptr, nullptr, nullptr, TRUE, D3DFOG_LINEAR, linear(20),
       linear(40)},
      {"ps_2_0, linear table", colorHlsl, "ps_2_0", nullptr, nullptr, TRUE, D3DFOG_LINEAR, linear(20), linear(40)},
      {"ps_2_0 after a vertex program, linear table", colorHlsl, "ps_2_0", kFogVertexHlsl, "vs_2_0", TRUE, D3DFOG_LINEAR,
       linear(20), linear(40)},
      {"ps_2_0, exp table", colorHlsl, "ps_2_0", nullptr, nullptr, TRUE, D3DFOG_EXP, std::exp(-density * 20),
       std::exp(-density * 40)},
      {"ps_2_0, exp2 table", colorHlsl, "ps_2_0", nullptr, nullptr, TRUE, D3DFOG_EXP2,
       std::exp(-(density * 20) * (density * 20)), std::exp(-(density * 40) * (density * 40))},
      {"ps_1_1 after a vertex program's fog output", "ps_1_1\nmov r0, v0\n", nullptr, kFogVertexAsm11, nullptr, TRUE,
       D3DFOG_NONE, 0.25f, 0.25f},
      {"ps_2_0, fog off", colorHlsl, "ps_2_0", nullptr, nullptr, FALSE, D3DFOG_LINEAR, 1, 1},
      {"the same ps_2_0 with the fog on again", colorHlsl, "ps_2_0", nullptr, nullptr, TRUE, D3DFOG_LINEAR,
       linear(20), linear(40)},
      {"ps_3_0 is not fogged", colorHlsl, "ps_3_0", kFogVertexHlsl, "vs_3_0", TRUE, D3DFOG_LINEAR, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, c.enable);
    device->SetRenderState(D3DRS_FOGTABLEMODE, c.table);
    // Vertex fog is off in all cases, so a factor can only come from the table or from a program's
    // fog output.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    SetFloatState(device, D3DRS_FOGSTART, start);
    SetFloatState(device, D3DRS_FOGEND, end);
    SetFloatState(device, D3DRS_FOGDENSITY, density);
    device->SetRenderState(D3DRS_FOGCOLOR, fog);
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    if (c.vertex) {
      UseVertexProgram(CompiledCode(c.vertex, c.vertexProfile ? "main" : nullptr, c.vertexProfile), vs);
      float columns[16];
      // The programs do not see the device's transforms, so the projection goes to c0 to c3 by
      // columns.
      ColumnRegisters(projection.m, columns);
      device->SetVertexShaderConstantF(0, columns, 4);
      const float factor[4] = {0.25f, 0, 0, 0};
      device->SetVertexShaderConstantF(9, factor, 1);
    }
    UsePixelProgram(CompiledCode(c.pixel, c.profile ? "main" : nullptr, c.profile), ps);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Left half at eye depth 20, right half at 40.
    auto half = [&](float depth, float x0, float x1, ColorVertex out[4]) {
      // Scaled by the depth to cancel the division by w, so that both quads fill their halves of
      // the screen.
      out[0] = {x0 * depth, depth, depth, surface};
      out[1] = {x1 * depth, depth, depth, surface};
      out[2] = {x0 * depth, -depth, depth, surface};
      out[3] = {x1 * depth, -depth, depth, surface};
    };
    ColorVertex nearQuad[4], farQuad[4];
    half(20.0f, -1.0f, 0.0f, nearQuad);
    half(40.0f, 0.0f, 1.0f, farQuad);
    device->SetFVF(kColorFvf);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nearQuad, sizeof(ColorVertex)), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, farQuad, sizeof(ColorVertex)), D3D_OK);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    Rgba f = ColorOf(fog), s = ColorOf(surface);
    // Mixes surface and fog by the factor given in the case. The fog colour is used without its
    // alpha.
    auto fogged = [&](float k) {
      return Rgba{s.r * k + f.r * (1 - k), s.g * k + f.g * (1 - k), s.b * k + f.b * (1 - k), 1};
    };
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64) && std::abs(x - 32) > 2; },
                [&](int x, int) { return fogged(x < 32 ? c.nearFactor : c.farFactor); });
  }
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

namespace {

// Turns the two inputs into a colour: red alternates between columns, green rises with the row,
// and blue is 0.75 for face +1 and 0.25 for -1.
const char kPositionFaceHlsl[] = R"(
float4 main(float2 vpos : VPOS, float face : VFACE) : COLOR {
  return float4(frac(vpos.x * 0.5), vpos.y / 64, face * 0.25 + 0.5, 1);
}
)";

// The same by hand: 0.015625 is 1 / 64, and the mad uses c0.x, 0.5, as the offset for the face.
const char kPositionFaceAsm30[] = R"(ps_3_0
def c0, 0.5, 0.015625, 0.25, 1
dcl vPos.xy
dcl vFace
mul r0.x, vPos.x, c0.x
frc r0.x, r0.x
mul r0.y, vPos.y, c0.y
mad r0.z, vFace, c0.z, c0.x
mov r0.w, c0.w
mov oC0, r0
)";

}  // namespace

// VPOS is the pixel's top-left corner, rows top-down; VFACE is +1 on clockwise (front) triangles
// and -1 on the others, culling off.
TEST_F(PlatformD3D9GlProgram, PixelPositionAndFaceReadDirect3DsValues) {
  GlDevice();
  const ProgramPair pairs[] = {
      {"HLSL", kPassVertexAsm30, nullptr, kPositionFaceHlsl, "ps_3_0"},
      {"assembly", kPassVertexAsm30, nullptr, kPositionFaceAsm30, nullptr},
  };
  // The left triangle is clockwise on the screen, the right one counter-clockwise.
  const ProgramVertex triangles[6] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {0, 1, 0.5f, 0, 0, -1, 0, 0},
                                      {-1, -1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 0, 0},
                                      {0, 1, 0.5f, 0, 0, -1, 0, 0},   {1, -1, 0.5f, 0, 0, -1, 0, 0}};
  // Both programs get the same two triangles in one draw, so front and back facing pixels appear
  // in one image.
  for (const ProgramPair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    UseVertexProgram(CompiledCode(pair.vertex, nullptr, nullptr), vs);
    UsePixelProgram(CompiledCode(pair.pixel, pair.pixelProfile ? "main" : nullptr, pair.pixelProfile), ps);
    device_->SetFVF(kProgramFvf);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(ProgramVertex)), D3D_OK);
    device_->EndScene();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    // The slanted edge of the left triangle runs from (32, 0) to (0, 64), so at row y it is at 32
    // - y / 2. The two pixels in between keep clear of the edge; back mirrors this for the right
    // triangle.
    auto front = [](int x, int y) { return x + 2 < 32 - y / 2; };
    auto back = [](int x, int y) { return x - 2 > 32 + y / 2; };
    ExpectImage(pixels, 64, [&](int x, int y) { return Interior(x, y, 64) && (front(x, y) || back(x, y)); },
                [&](int x, int y) {
                  // Column 5 gives the fraction of 2.5, which is 0.5, column 4 gives 0. If the
                  // position were that of the centre, 5.5, the fraction would be 0.75 and all
                  // columns would miss.
                  return Rgba{x % 2 ? 0.5f : 0.0f, float(y) / 64, front(x, y) ? 0.75f : 0.25f, 1};
                });
  }
}

namespace {

// Constants the program defines win over the device's wherever they are read: through aL in a
// loop whose count is a defi, through a0, and in a defb condition.
const char kDefinedLoopAsm30[] = R"(vs_3_0
dcl_position v0
dcl_texcoord0 v1
dcl_position o0
dcl_color o1
defi i0, 3, 0, 1, 0
defb b0, true
def c1, 0, 0.25, 0, 0
def c10, 0, 0, 0, 0
mov o0, v0
mov r0, c10
loop aL, i0
  add r0, r0, c[aL]
endloop
if b0
  add r0.w, r0.w, c3.w
endif
mov o1, r0
)";

// Reads c5 as c[a0.x + 4] with a0.x = 1 taken from c11. Both registers are defined in the program,
// so the index and the value have to come from there.
const char kDefinedIndexAsm20[] = R"(vs_2_0
dcl_position v0
def c11, 1, 0, 0, 0
def c5, 0.25, 0.25, 0.5, 1
mova a0.x, c11.x
mov oPos, v0
mov oD0, c[a0.x + 4]
)";

// The same for model 1, where the address register is loaded by mov instead of mova.
const char kDefinedIndexAsm11[] = R"(vs_1_1
dcl_position v0
def c11, 1, 0, 0, 0
def c5, 0.25, 0.25, 0.5, 1
mov a0.x, c11.x
mov oPos, v0
mov oD0, c[a0.x + 4]
)";

// HLSL's form: a static table read with the loop counter.
const char kDefinedTableHlsl[] = R"(
static const float4 Table[3] = {{0.25, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 0.5, 1}};
struct O { float4 pos : POSITION; float4 color : COLOR0; };
O main(float4 pos : POSITION) {
  O o;
  o.pos = pos;
  float4 c = 0;
  [loop] for (int k = 0; k < 3; ++k) c += Table[k];
  o.color = c;
  return o;
}
)";

// Pass the interpolated colour through, one for each side of the model 3 border, so that the
// target shows what the vertex program computed.
const char kColorPixelAsm30[] = "ps_3_0\ndcl_color v0\nmov oC0, v0\n";
const char kColorPixelAsm20[] = "ps_2_0\ndcl v0\nmov oC0, v0\n";

}  // namespace

TEST_F(PlatformD3D9GlProgram, DefinedConstantsWinOverTheDevicesThroughRelativeReads) {
  GlDevice();
  // What the device holds: the defined registers differ, so a read of the device shows.
  const float floats[6][4] = {{0.25f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0},
                              {0, 0, 0, 1},     {0, 0, 0, 0}, {1, 1, 1, 1}};
  // The device's loop register asks for one turn and its bool is off. The program defines three
  // turns and true, so with the device's values green, blue and alpha would be missing.
  const int loops[4] = {1, 0, 1, 0};
  const BOOL off = FALSE;
  const ProgramPair pairs[] = {
      {"vs_3_0: defi loop over c[aL], defb", kDefinedLoopAsm30, nullptr, kColorPixelAsm30, nullptr},
      {"vs_2_0: c[a0.x + 4]", kDefinedIndexAsm20, nullptr, kColorPixelAsm20, nullptr},
      {"vs_1_1: c[a0.x + 4]", kDefinedIndexAsm11, nullptr, kColorPixelAsm20, nullptr},
      {"HLSL: a static table in a loop", kDefinedTableHlsl, "vs_3_0", kColorPixelAsm30, nullptr},
  };
  for (const ProgramPair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    // Set again for each pair, before its programs are bound. c1 is green 1 and c5 white here,
    // while the programs define other values for them.
    device_->SetVertexShaderConstantF(0, &floats[0][0], 6);
    device_->SetVertexShaderConstantI(0, loops, 1);
    device_->SetVertexShaderConstantB(0, &off, 1);
    Com<IDirect3DVertexShader9> vs;
    Com<IDirect3DPixelShader9> ps;
    UseVertexProgram(CompiledCode(pair.vertex, pair.vertexProfile ? "main" : nullptr, pair.vertexProfile), vs);
    UsePixelProgram(CompiledCode(pair.pixel, nullptr, nullptr), ps);
    // The loop program adds c0 (0.25 red, from the device), c1 (0.25 green, defined) and c2 (0.5
    // blue, from the device), then c3.w as alpha. Alpha is compared too, as it alone shows that
    // the defined bool was used.
    DrawProgramQuad();
    std::vector<D3DCOLOR> pixels = BackBufferPixels();
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    // c0 + c1 (defined) + c2 with b0 adding c3.w; or the defined c5.
    ExpectImage(pixels, 64, [](int x, int y) { return Interior(x, y, 64); },
                [](int, int) { return Rgba{0.25f, 0.25f, 0.5f, 1}; }, true);
  }
}
