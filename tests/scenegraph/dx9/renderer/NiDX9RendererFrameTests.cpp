// Frames, render-target groups, clears, the camera, screenshots and copies of a created renderer.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using dx9test::DX9Test;
namespace pt = platform::test;

// Fixture for these tests. CreateRenderer and the device come from DX9Test, and the one helper
// here builds small offscreen targets.
class FrameTest : public DX9Test {
protected:
  // A render-target texture's level-0 surface as a buffer, and its group without depth.
  NiRenderTargetGroupPtr TextureGroup(NiDX9Renderer& r, uint32_t size, D3DFORMAT format, Ni2DBufferPtr& buffer) {
    IDirect3DTexture9* texture = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. A failure is therefore reported here and passed on
    // as a null group, which callers must check before using it.
    EXPECT_EQ(r.GetD3DDevice()->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                              nullptr),
              D3D_OK);
    if (!texture) return nullptr;
    NiDX9TextureBufferData::Create(texture, buffer);
    texture->Release();  // the buffer data holds its own
    return buffer ? NiRenderTargetGroup::Create(buffer, &r) : nullptr;
  }
};

// The material cache is the drawing thread's: properties released on another thread (a loader
// task's leftovers) leave their records, the current one too, to the drawing thread's next frame.
TEST_F(FrameTest, MaterialsReleasedOnAnotherThreadAreFreedAtTheDrawingThreadsNextFrame) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  NiDX9MaterialCache& cache = r->GetRenderState()->GetMaterialCache();
  // Three cases are set up: a property with a record that is no longer current, one whose record
  // is current, and one that is never given to the cache.
  NiMaterialPropertyPtr earlier = new NiMaterialProperty, current = new NiMaterialProperty;
  NiMaterialPropertyPtr undrawn = new NiMaterialProperty;
  current->SetDiffuseColor(NiColor(0.25f, 0.5f, 0.75f));
  cache.SetMaterial(earlier);
  cache.SetMaterial(current);
  // Kept as a raw address, so that the later checks can tell whether the cache still points at the
  // very same record.
  const NiDX9MaterialCache::MaterialData* record = cache.GetCurrent();
  ASSERT_NE(record, nullptr);
  // The lambda clears the outer pointers by reference. Joining at once means the releases have
  // finished before the checks run, so nothing here depends on timing.
  std::thread([&] {
    earlier = nullptr;
    current = nullptr;
    undrawn = nullptr;
  }).join();
  EXPECT_EQ(cache.GetCurrent(), record) << "the other thread left the cache alone";
  // Sends the current record to the device although its property is already gone. The green value
  // 0.5 is exact in binary, so it can be compared without a tolerance.
  cache.UpdateToDevice(r->GetD3DDevice());
  EXPECT_EQ(pt::D3D9State(r->GetD3DDevice()).material.Diffuse.g, 0.5f) << "the record is still whole";
  // BeginFrame is the step that frees the records left behind by the other thread. Up to this call
  // the current record stays valid.
  ASSERT_TRUE(r->BeginFrame());
  EXPECT_EQ(cache.GetCurrent(), nullptr) << "freed by the drawing thread";
  ASSERT_TRUE(r->EndFrame());
  // Released on the drawing thread itself: at once.
  NiMaterialPropertyPtr here = new NiMaterialProperty;
  cache.SetMaterial(here);
  // Drops the last reference on the drawing thread, so the record goes without waiting for a
  // BeginFrame.
  here = nullptr;
  EXPECT_EQ(cache.GetCurrent(), nullptr);
}

TEST_F(FrameTest, TheDefaultGroupBoundTwicePresentsOnce) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  IDirect3DDevice9* device = r->GetD3DDevice();
  ASSERT_TRUE(r->BeginOnScreenFrame());
  EXPECT_TRUE(pt::D3D9InScene(device));
  // Binding and ending the same group twice in one frame must clear twice but queue the group for
  // a single present. CLEAR_ALL reaches the device as one Clear call per binding, hence the count
  // of 2 below.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_EQ(r->GetCurrentRenderTargetGroup(), r->GetDefaultRenderTargetGroup());
    ASSERT_TRUE(r->EndUsingRenderTargetGroup());
    EXPECT_EQ(r->GetCurrentRenderTargetGroup(), nullptr);
  }
  ASSERT_TRUE(r->EndOnScreenFrame());
  EXPECT_FALSE(pt::D3D9InScene(device));
  // Presenting happens here, after the scene has been closed, and not when the group is ended.
  ASSERT_TRUE(r->DisplayOnScreenFrame());
  EXPECT_EQ(pt::D3D9PresentCount(device), 1u);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::Clear"), 2u);

  // Queued but not presented: dropped at the next frame.
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->Do_BeginUsingRenderTargetGroup(r->GetDefaultRenderTargetGroup(), 0));
  ASSERT_TRUE(r->Do_EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndFrame());
  // This second frame binds nothing. Starting it discards the group queued by the frame before, so
  // DisplayFrame has nothing to present and the count stays at 1.
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->EndFrame());
  ASSERT_TRUE(r->DisplayFrame());
  EXPECT_EQ(pt::D3D9PresentCount(device), 1u);

  // An offscreen group is never presented.
  Ni2DBufferPtr buffer;
  NiRenderTargetGroupPtr group = TextureGroup(*r, 32, D3DFMT_X8R8G8B8, buffer);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(r->ValidateRenderTargetGroup(group));
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->Do_BeginUsingRenderTargetGroup(group, NiRenderer::CLEAR_BACKBUFFER));
  ASSERT_TRUE(r->Do_EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndFrame());
  ASSERT_TRUE(r->DisplayFrame());
  EXPECT_EQ(pt::D3D9PresentCount(device), 1u);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(FrameTest, ARefusedBindingFallsBackToTheDefaultGroup) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  Ni2DBufferPtr buffer;
  NiRenderTargetGroupPtr group = TextureGroup(*r, 32, D3DFMT_X8R8G8B8, buffer);
  ASSERT_NE(group, nullptr);
  // A buffer whose surface is gone cannot be bound.
  static_cast<NiDX92DBufferData*>(buffer->GetRendererData())->Shutdown();
  // The group object and its buffer still exist; validation fails only because the renderer data
  // has lost its surface.
  EXPECT_FALSE(r->ValidateRenderTargetGroup(group));
  ASSERT_TRUE(r->BeginFrame());
  // The call returns false and yet leaves a group bound, namely the default one. A caller cannot
  // read false as "nothing is bound".
  EXPECT_FALSE(r->Do_BeginUsingRenderTargetGroup(group, 0));
  EXPECT_EQ(r->GetCurrentRenderTargetGroup(), r->GetDefaultRenderTargetGroup());
  EXPECT_NE(pt::DebugOutput().find("NiDX9Renderer::BeginUsingRenderTargetGroup> Failed - Setting an output target "
                                   "failed. Resetting to default target."),
            std::string::npos);
  // The fallback binding has to be ended like a successful one before the frame can be closed.
  ASSERT_TRUE(r->Do_EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndFrame());
}

TEST_F(FrameTest, ClearsAreClippedAndDepthNeedsADepthBuffer) {
  // The 64 by 32 back buffer fixes the row and column numbers used in the pixel checks below.
  NiDX9Renderer* r = CreateRenderer(64, 32, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                    NiDX9Renderer::FBMODE_LOCKABLE);
  ASSERT_NE(r, nullptr);
  Ni2DBufferPtr buffer;
  NiRenderTargetGroupPtr group = TextureGroup(*r, 32, D3DFMT_X8R8G8B8, buffer);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->Do_BeginUsingRenderTargetGroup(group, 0));
  // Depth only, no depth buffer: no clear, but the whole-target viewport.
  r->ClearBuffer(nullptr, NiRenderer::CLEAR_ZBUFFER);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::Clear"), 0u);
  D3DVIEWPORT9 port{};
  r->GetD3DDevice()->GetViewport(&port);
  EXPECT_EQ(port.Width, 32u);
  EXPECT_EQ(port.Height, 32u);
  // Flags 0: nothing at all.
  const uint64_t viewports = pt::D3D9CallCount("IDirect3DDevice9::SetViewport");
  r->ClearBuffer(nullptr, 0);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetViewport"), viewports);
  ASSERT_TRUE(r->Do_EndUsingRenderTargetGroup());

  // A rectangle reaching past the target is clipped to it: the top half of the back buffer.
  ASSERT_TRUE(r->Do_BeginUsingRenderTargetGroup(r->GetDefaultRenderTargetGroup(), 0));
  r->SetBackgroundColor(NiColorA{0.0f, 0.0f, 0.0f, 1.0f});
  // Paints the whole target black first, so that a pixel missed by the red clear reads 0 in its
  // red byte.
  r->ClearBuffer(nullptr, NiRenderer::CLEAR_BACKBUFFER);
  r->SetBackgroundColor(NiColorA{1.0f, 0.0f, 0.0f, 1.0f});
  // The order is left, right, top, bottom, in fractions of the target with y pointing up. Clipping
  // gives x from 0 to 1 and y from 1 down to 0.5, which on 64 by 32 is columns 0 to 63 and rows 0
  // to 15.
  NiRect<float> rect{-0.5f, 2.0f, 1.5f, 0.5f};
  r->ClearBuffer(&rect, NiRenderer::CLEAR_BACKBUFFER);
  NiPixelDataPtr shot = r->TakeScreenShot(nullptr, nullptr);
  ASSERT_NE(shot, nullptr);
  const uint32_t w = shot->GetWidth();
  const uint8_t* pixels = shot->GetPixels();
  EXPECT_EQ(pixels[2], 255);                                    // row 0: red
  // Pixels are four bytes in B, G, R, X order, so red is at offset 2. With w = 64 this is byte (15
  // * 64 + 63) * 4 + 2 = 4094, in the last pixel of the clipped rectangle.
  EXPECT_EQ(pixels[(size_t(15) * w + w - 1) * 4 + 2], 255);     // row 15, last column: red
  EXPECT_EQ(pixels[(size_t(16) * w) * 4 + 2], 0);               // row 16: untouched
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
  ASSERT_TRUE(r->Do_EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndFrame());
}

// Compares the matrix row by row, reading the 16 floats on from _11. Index 14, for example, is
// reported as element 4,3.
void ExpectMatrix(const D3DMATRIX& m, const float (&want)[16]) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR((&m._11)[i], want[i], 1e-6f) << "element " << i / 4 + 1 << "," << i % 4 + 1;
}

TEST_F(FrameTest, CameraMatricesAndViewportAgainstHandValues) {
  NiDX9Renderer* r = CreateRenderer(64, 32);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->BeginOnScreenFrame());
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(0));

  // Position, direction, up and right. The view matrix holds right, up and direction as its
  // columns, and its fourth row is the negated dot product of the position with each: -3, -2, -1.
  const GePoint3 L{1, 2, 3}, D{1, 0, 0}, U{0, 1, 0}, R{0, 0, 1};
  // Left, right, top, bottom as fractions with y up. On a 64 by 32 target X is 0.25 * 64 = 16, the
  // width is 0.5 * 64 = 32, Y is (1 - 1) * 32 = 0 and the height is 0.5 * 32 = 16.
  const NiViewport port{0.25f, 0.75f, 1.0f, 0.5f};
  // The frustum is left 0, right 2, top 1, bottom -1, near 1, far 5. The depth terms are then 5 /
  // (5 - 1) = 1.25 and -1 * 1.25 = -1.25, and the depth range is 4.
  r->SetCameraData(L, D, U, R, NiFrustum(0.0f, 2.0f, 1.0f, -1.0f, 1.0f, 5.0f, false), port);
  ExpectMatrix(r->GetD3DView(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -3, -2, -1, 1});
  // Perspective: x offset -(r + l)/(r - l) = -1 in row 3.
  ExpectMatrix(r->GetD3DProj(), {1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1.25f, 1, 0, 0, -1.25f, 0});
  EXPECT_EQ(r->GetD3DViewport().X, 16u);
  EXPECT_EQ(r->GetD3DViewport().Y, 0u);
  EXPECT_EQ(r->GetD3DViewport().Width, 32u);
  EXPECT_EQ(r->GetD3DViewport().Height, 16u);
  EXPECT_FLOAT_EQ(r->GetNearDepth(), 1.0f);
  EXPECT_FLOAT_EQ(r->GetDepthRange(), 4.0f);

  // Orthographic with the cull flip: (1,1) negative and the x offset turned, in row 4.
  r->SetLeftRightSwap(true);
  // The same frustum as a parallel projection: depth scales by 1 / (5 - 1) = 0.25 and shifts by -1
  // / 4 = -0.25. The swap turns the x scale from 1 to -1 and the x offset from -1 to 1.
  r->SetCameraData(L, D, U, R, NiFrustum(0.0f, 2.0f, 1.0f, -1.0f, 1.0f, 5.0f, true), port);
  ExpectMatrix(r->GetD3DProj(), {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 0, 1, 0, -0.25f, 1});
  // The swap is renderer state and would carry over into the projections checked below.
  r->SetLeftRightSwap(false);

  // A frustum without width keeps the previous projection.
  const D3DMATRIX before = r->GetD3DProj();
  // Left equals right, so the projection would divide by zero.
  r->SetCameraData(L, D, U, R, NiFrustum(1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 5.0f, false), port);
  EXPECT_EQ(std::memcmp(&before, &r->GetD3DProj(), sizeof before), 0);

  GePoint3 l2, d2, u2, r2;
  NiFrustum f2;
  NiViewport p2;
  // The left edge of 1 read back below comes from the frustum without width. The camera data is
  // recorded even when the projection is not rebuilt from it.
  r->GetCameraData(l2, d2, u2, r2, f2, p2);
  EXPECT_EQ(l2.x, 1.0f);
  EXPECT_EQ(l2.z, 3.0f);
  EXPECT_EQ(d2.x, 1.0f);
  EXPECT_EQ(r2.z, 1.0f);
  EXPECT_EQ(f2.m_fLeft, 1.0f);
  EXPECT_EQ(p2.m_left, 0.25f);

  // Screen space: fractions of the target, y down.
  r->SetScreenSpaceCameraData(nullptr);
  // The camera sits at (0.5, 0.5, -1) looking along +z with up at -y, so the unit square fills the
  // target and y grows downwards.
  ExpectMatrix(r->GetD3DView(), {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -0.5f, 0.5f, 1, 1});
  // Near 1 and far 10000 give the 1/9999 terms. The offsets -1/64 and 1/32 are half a pixel in
  // clip space, where 64 columns and 32 rows each span 2 units; Direct3D 9 needs this shift to
  // line texels up with pixels.
  ExpectMatrix(r->GetD3DProj(),
               {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.0f / 9999.0f, 0, -1.0f / 64.0f, 1.0f / 32.0f, -1.0f / 9999.0f, 1});
  EXPECT_EQ(r->GetD3DViewport().Width, 64u);
  EXPECT_EQ(r->GetD3DViewport().Height, 32u);
  r->GetCameraData(l2, d2, u2, r2, f2, p2);
  // The same half pixel seen in the frustum: 0.5 / 64 = 1/128 is added to the left edge at -0.5,
  // and 0.5 / 32 = 1/64 is taken from the bottom edge at -0.5.
  EXPECT_FLOAT_EQ(f2.m_fLeft, 1.0f / 128.0f - 0.5f);
  EXPECT_FLOAT_EQ(f2.m_fBottom, -0.5f - 1.0f / 64.0f);
  EXPECT_TRUE(f2.m_bOrtho);
  EXPECT_EQ(l2.x, 0.5f);
  EXPECT_EQ(u2.y, -1.0f);

  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndOnScreenFrame());
}

TEST_F(FrameTest, FramesWhileLostDoNothing) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  IDirect3DDevice9* device = r->GetD3DDevice();
  // From here the frame calls keep reporting success, so a caller's loop runs on, but none of them
  // reaches the device. The screenshot and the copy do report failure.
  pt::D3D9LoseDevice(device);
  const uint64_t scenes = pt::D3D9CallCount("IDirect3DDevice9::BeginScene");
  // Runs twice, so that the state left by one skipped frame is shown not to upset the next.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(r->BeginFrame());
    EXPECT_TRUE(r->Do_BeginUsingRenderTargetGroup(r->GetDefaultRenderTargetGroup(), NiRenderer::CLEAR_ALL));
    EXPECT_TRUE(r->Do_EndUsingRenderTargetGroup());
    EXPECT_TRUE(r->EndFrame());
    EXPECT_TRUE(r->DisplayFrame());
  }
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::BeginScene"), scenes);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::Clear"), 0u);
  EXPECT_EQ(pt::D3D9PresentCount(device), 0u);
  EXPECT_EQ(r->TakeScreenShot(nullptr, nullptr), nullptr);
  EXPECT_FALSE(r->FastCopy(r->GetDefaultBackBuffer(), r->GetDefaultBackBuffer(), nullptr, 0, 0));
  pt::D3D9RestoreDevice(device);
  // No separate recovery call is needed: the first BeginFrame after the device is back opens a
  // scene again.
  EXPECT_TRUE(r->BeginFrame());
  EXPECT_TRUE(pt::D3D9InScene(device));
  EXPECT_TRUE(r->EndFrame());
}

TEST_F(FrameTest, ScreenshotRectangles) {
  NiDX9Renderer* r = CreateRenderer(64, 32, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                    NiDX9Renderer::FBMODE_LOCKABLE);
  ASSERT_NE(r, nullptr);
  r->SetBackgroundColor(NiColorA{1.0f, 0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(r->BeginOnScreenFrame());
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_BACKBUFFER));
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  // The frame is ended but not displayed. The shots below read the back buffer, which still holds
  // the red clear.
  ASSERT_TRUE(r->EndOnScreenFrame());

  struct Case {
    // In pixels, ordered left, right, top, bottom, with right and bottom exclusive and y pointing
    // down.
    NiRect<uint32_t> rect;
    bool whole;
    uint32_t width, height;  // 0: null
  };
  const Case cases[] = {
      {{0, 64, 0, 32}, false, 64, 32},  // the whole screen given as a rectangle
      {{}, true, 64, 32},               // no rectangle
      {{10, 100, 4, 8}, false, 54, 4},  // right past the width: clipped
      {{0, 64, 32, 40}, false, 0, 0},   // top at the height
      {{64, 70, 0, 4}, false, 0, 0},    // left at the width
      {{20, 10, 0, 4}, false, 0, 0},    // right before left
      {{0, 4, 9, 9}, false, 0, 0},      // empty
  };
  // Right and bottom are clipped to the screen, while a start at or past the edge or an empty span
  // gives null. For {10, 100, 4, 8} the width is 64 - 10 = 54 and the height is 8 - 4 = 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.m_left << "," << c.rect.m_right << "," << c.rect.m_top << ","
                                    << c.rect.m_bottom);
    NiPixelDataPtr shot = r->TakeScreenShot(c.whole ? nullptr : &c.rect, nullptr);
    if (c.width == 0) {
      EXPECT_EQ(shot, nullptr);
      continue;
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), c.width);
    EXPECT_EQ(shot->GetHeight(), c.height);
    // X8R8G8B8 red: bytes B, G, R, X.
    const uint8_t* last = shot->GetPixels() + (size_t(c.width) * c.height - 1) * 4;
    EXPECT_EQ(last[2], 255);
    EXPECT_EQ(last[1], 0);
  }
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(FrameTest, SaveScreenShotWritesIntoAFolderItMakes) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  TempDir dir;  // the process works inside it
  struct stat st {};
  // An unknown format fails before the folder is made.
  EXPECT_FALSE(r->SaveScreenShot("shots/a/b.png", 3));
  // A nonzero result from stat means the folder does not exist, so the refused call left nothing
  // behind.
  EXPECT_NE(stat("shots", &st), 0);
  EXPECT_NE(pt::DebugOutput().find("NiDX9Renderer::SaveScreenShot> Unsupported image format 3"), std::string::npos);
  // Names above the root are refused.
  EXPECT_FALSE(r->SaveScreenShot("../escape.png", 1));
  // Goes down one folder and up two, ending above the root. The check has to follow the whole
  // path, with backslashes as separators too, and not just look at how the name starts.
  EXPECT_FALSE(r->SaveScreenShot("shots\\..\\..\\escape.png", 1));
  // Both missing folders are made, and the backslashes become real folder levels: the file is
  // found again under forward slashes.
  EXPECT_TRUE(r->SaveScreenShot("shots\\day\\first.png", 1));
  EXPECT_EQ(stat("shots/day/first.png", &st), 0);
  EXPECT_GT(st.st_size, 8);
  EXPECT_TRUE(r->SaveScreenShot("second.jpg", 2));
  EXPECT_EQ(stat("second.jpg", &st), 0);
}

TEST_F(FrameTest, ScreenShotsOfADrawnFrameHoldTheClearColour) {
  // The device draws through its OpenGL backend: the shots read real pixels.
  pt::D3D9DrawNewDevices(1);
  // The renderer must be created after the switch above, which applies to new devices only.
  NiDX9Renderer* r = CreateRenderer(64, 32, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                    NiDX9Renderer::FBMODE_LOCKABLE);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(pt::D3D9Drawing(r->GetD3DDevice()));
  ASSERT_TRUE(r->BeginOnScreenFrame());
  r->SetBackgroundColor(NiColorA{0.25f, 0.5f, 0.75f, 1.0f});
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndOnScreenFrame());
  ASSERT_TRUE(r->DisplayOnScreenFrame());
  // Allows two steps of 255 for rounding. An expected 0.25 is 63.75, so 62 to 65 pass.
  auto near = [](int actual, float expected) { return std::abs(actual - expected * 255.0f) <= 2.0f; };
  NiPixelDataPtr shot = r->TakeScreenShot(nullptr, nullptr);
  ASSERT_NE(shot, nullptr);
  const uint8_t* pixels = shot->GetPixels();
  for (uint32_t i = 0; i < shot->GetWidth() * shot->GetHeight(); ++i) {
    const uint8_t* p = pixels + size_t(i) * 4;  // B, G, R, X
    // ASSERT stops at the first wrong pixel instead of reporting up to 2048 of them.
    ASSERT_TRUE(near(p[0], 0.75f) && near(p[1], 0.5f) && near(p[2], 0.25f)) << "pixel " << i;
  }
  // The saved PNG decodes to the same colour.
  TempDir dir;
  ASSERT_TRUE(r->SaveScreenShot("shot.png", 1));
  std::FILE* file = std::fopen("shot.png", "rb");
  ASSERT_NE(file, nullptr);
  // Room for 65536 bytes, against 64 * 32 * 4 = 8192 bytes of raw pixels. The resize then trims
  // the vector to what was actually read, because its size is passed to the decoder.
  std::vector<uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  IDirect3DSurface9* loaded = nullptr;
  // A system memory surface can be locked for reading. It has the size of the shot, so the load
  // needs no scaling and can use D3DX_FILTER_NONE.
  ASSERT_EQ(r->GetD3DDevice()->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &loaded, nullptr),
            D3D_OK);
  EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(loaded, nullptr, nullptr, bytes.data(), UINT(bytes.size()), nullptr,
                                            D3DX_FILTER_NONE, 0, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(loaded->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Row 16, column 32. The row step uses Pitch, because a locked surface may pad its rows.
  const uint8_t* middle = static_cast<const uint8_t*>(locked.pBits) + 16 * locked.Pitch + 32 * 4;
  EXPECT_TRUE(near(middle[0], 0.75f) && near(middle[1], 0.5f) && near(middle[2], 0.25f));
  loaded->UnlockRect();
  loaded->Release();
  EXPECT_TRUE(pt::D3D9BackendLog().empty());
}

TEST_F(FrameTest, CopiesCheckTheirBuffers) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  Ni2DBufferPtr a, b, c;
  NiRenderTargetGroupPtr ga = TextureGroup(*r, 32, D3DFMT_X8R8G8B8, a);
  NiRenderTargetGroupPtr gb = TextureGroup(*r, 32, D3DFMT_X8R8G8B8, b);
  NiRenderTargetGroupPtr gc = TextureGroup(*r, 32, D3DFMT_R5G6B5, c);
  ASSERT_TRUE(ga && gb && gc);
  // A buffer that was never given renderer data, unlike the three made from textures.
  Ni2DBufferPtr bare = Ni2DBuffer::Create(32, 32);
  NiRect<uint32_t> part{0, 16, 0, 8};

  EXPECT_TRUE(r->FastCopy(a, b, nullptr, 0, 0));
  // The 16 by 8 part placed at (16, 24) ends exactly at (32, 32), the corner of the target, so it
  // is the furthest position that still fits.
  EXPECT_TRUE(r->FastCopy(a, b, &part, 16, 24));
  // Copy accepts differing pixel formats; FastCopy refuses the same pair in the table below.
  EXPECT_TRUE(r->Copy(a, c, nullptr, nullptr, Ni2DBuffer::COPY_FILTER_LINEAR));
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::StretchRect"), 3u);

  struct Refusal {
    bool fast;
    // Borrowed pointers: the smart pointers above keep the buffers alive while the table is used.
    Ni2DBuffer* from;
    Ni2DBuffer* to;
    const char* text;
  };
  const Refusal refusals[] = {
      {true, bare, b, "NiDX9Renderer::FastCopy> Failed - No RendererData found"},
      {true, a, c, "NiDX9Renderer::FastCopy> Failed - Pixel formats do not match"},
      {false, a, bare, "NiDX9Renderer::Copy> Failed - No RendererData found"},
  };
  for (const Refusal& f : refusals) {
    // Emptied before each case, so a message from an earlier refusal cannot satisfy the search.
    pt::ClearDebugOutput();
    EXPECT_FALSE(f.fast ? r->FastCopy(f.from, f.to, nullptr, 0, 0) : r->Copy(f.from, f.to, nullptr, nullptr, 0));
    EXPECT_NE(pt::DebugOutput().find(f.text), std::string::npos) << f.text;
  }
  // Takes away the surface but leaves the renderer data in place, which is why Copy now reports a
  // missing surface and not missing data.
  static_cast<NiDX92DBufferData*>(b->GetRendererData())->Shutdown();
  EXPECT_FALSE(r->FastCopy(a, b, nullptr, 0, 0));
  pt::ClearDebugOutput();
  EXPECT_FALSE(r->Copy(a, b, nullptr, nullptr, 0));
  EXPECT_NE(pt::DebugOutput().find("NiDX9Renderer::Copy> Failed - NULL Surface found"), std::string::npos);
  // Still the three successful copies: the refusals are decided before StretchRect is called.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::StretchRect"), 3u);
}

}  // namespace
