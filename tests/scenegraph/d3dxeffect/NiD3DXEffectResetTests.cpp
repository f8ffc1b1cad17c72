// Effect shaders across a device reset: a quad drawn through an effect before and after the
// renderer is recreated at other sizes, read back through the drawing backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/d3dx9/test/D3DXTest.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderFactory.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/scenegraph/d3dxeffect/EffectTestSupport.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

namespace effect_reset_test {

namespace pt = platform::test;
using effecttest::Reports;

class EffectResetTest : public dx9test::DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    pt::ResetD3DX();
    NiShaderFactory::SetErrorCallback(&effecttest::RecordReport);
    Reports().clear();
    char pattern[] = "/tmp/geeffectresetXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    EffectShaderLibraryStart();
  }

  void TearDown() override {
    library_ = nullptr;
    EffectShaderLibraryStop();
    std::filesystem::remove_all(dir_);
    pt::ResetD3DX();
    DX9Test::TearDown();
  }

  std::string dir_;
  NiPointer<NiD3DXEffectShaderLibrary> library_;
};

// The quad at depth 5 spans x in [-2, 2] and y in [0.5, 3.5] before a camera seeing 10 x 10 there:
// columns 30% to 70% and rows 15% to 45% of any frame. Its colour is its base map's texel times the
// effect's tint plus a global constant; the rest keeps the clear colour. The renderer is recreated at other sizes (the
// resolution change) between the frames, and each frame is drawn twice after its reset. Before the
// quad, a texture of another draw stands at stage 0 in the renderer's state cache.
TEST_F(EffectResetTest, AnEffectKeepsDrawingAfterTheDeviceIsReset) {
  NiD3DShaderSystem::Startup();
  struct Stop {
    NiPointer<NiDX9Renderer>& renderer;
    NiPointer<NiD3DXEffectShaderLibrary>& library;
    ~Stop() {
      library = nullptr;
      renderer = nullptr;
      NiD3DShaderSystem::Shutdown();
      NiShaderFactory::ReleaseGlobalConstant("Boost");
    }
  } stop{renderer_, library_};
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  NiShaderFactory::SetErrorCallback(&effecttest::RecordReport);
  pt::D3D9DrawNewDevices(1);
  NiDX9Renderer* r = CreateRenderer(64, 64, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                    NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  ASSERT_NE(r, nullptr);
  if (!pt::D3D9Drawing(r->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";

  const float boost[] = {0.25f, 0.5f, 0.125f, 0.0f};
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("Boost", 7, sizeof boost, boost));
  const std::string path = dir_ + "/tint.fx";
  std::ofstream(path, std::ios::binary)
      << "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float4 Tint = {0, 0, 0, 1};\n"
         "float4 Boost : GLOBAL;\n"
         "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D Base = sampler_state { Texture = <BaseMap>; MinFilter = Point; MagFilter = Point; };\n"
         "float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }\n"
         "float4 PS() : COLOR0 { return tex2D(Base, float2(0.5, 0.5)) * Tint + Boost; }\n"
         "technique Tinted < string shadername = \"Tinted\"; >\n"
         "{ pass { CullMode = NONE; VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
  library_ = new GeD3DXEffectShaderLibrary;
  NiD3DXEffectFile* file = NiD3DXEffectLoader::LoadEffectFile(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(library_->AddEffectFile(file));
  library_->SetRenderer(r);
  factory->InsertLibrary(library_);

  auto* points = NiAlloc<GePoint3>(4);
  points[0] = GePoint3{-2, 0.5f, 5};
  points[1] = GePoint3{2, 0.5f, 5};
  points[2] = GePoint3{-2, 3.5f, 5};
  points[3] = GePoint3{2, 3.5f, 5};
  auto* triangles = NiAlloc<uint16_t>(6);
  const uint16_t list[] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i) triangles[i] = list[i];
  NiPointer<NiTriShape> quad =
      new NiTriShape(new NiTriShapeData(4, points, nullptr, nullptr, nullptr, 0, 0, 2, triangles));
  quad->SetPropertyState(new NiPropertyState);
  // The base map: 4 x 4 texels of one colour.
  const uint8_t texel[4] = {50, 100, 200, 255};  // B, G, R, A
  NiPixelDataPtr pixels = new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888, 1);
  for (uint32_t i = 0; i < 16; ++i) std::memcpy(pixels->GetPixels() + 4 * i, texel, 4);
  NiSourceTexturePtr texture = NiSourceTexture::Create(pixels, NiTexture::FormatPrefs{});
  ASSERT_TRUE(r->CreateSourceTextureData(texture));
  // Another texture, that an earlier draw of the frame leaves at stage 0 through the state cache.
  const uint8_t otherTexel[4] = {255, 0, 255, 255};
  NiPixelDataPtr otherPixels = new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888, 1);
  for (uint32_t i = 0; i < 16; ++i) std::memcpy(otherPixels->GetPixels() + 4 * i, otherTexel, 4);
  NiSourceTexturePtr other = NiSourceTexture::Create(otherPixels, NiTexture::FormatPrefs{});
  ASSERT_TRUE(r->CreateSourceTextureData(other));
  auto* otherData = static_cast<NiDX9TextureData*>(other->GetRendererData());
  ASSERT_NE(otherData, nullptr);
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
  quad->GetPropertyState()->SetProperty(texturing);
  const float tint[] = {0.5f, 0.25f, 0.125f, 1.0f};
  ASSERT_TRUE(quad->AddExtraData("Tint", new NiFloatsExtraData(4, tint)));
  ASSERT_TRUE(quad->ApplyMaterial(NiSingleShaderMaterial::GetOrCreateByName("Tinted", false)));
  quad->Update(0.0f);
  quad->SetWorldBound(NiBoundSphere(GePoint3{0, 2, 5}, 3));

  float inside[3];
  for (int c = 0; c < 3; ++c) inside[c] = texel[2 - c] / 255.0f * tint[c] + boost[c];
  const float clear[] = {0.25f, 0.5f, 0.75f};
  // Draws one frame and compares it with the computed colours (2 pixels off the quad's edges).
  auto frame = [&](uint32_t w, uint32_t h) {
    pt::ClearD3D9Draws(r->GetD3DDevice());
    ASSERT_TRUE(r->BeginOnScreenFrame());
    r->SetBackgroundColor(NiColorA{clear[0], clear[1], clear[2], 1.0f});
    ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    r->SetCameraData(GePoint3{0, 0, 0}, GePoint3{0, 0, 1}, GePoint3{0, 1, 0}, GePoint3{1, 0, 0},
                     NiFrustum(-1, 1, 1, -1, 1, 100, false), NiViewport());
    r->GetRenderState()->SetTexture(0, otherData->GetD3DTexture());
    quad->RenderImmediate(r);
    ASSERT_TRUE(r->EndUsingRenderTargetGroup());
    ASSERT_TRUE(r->EndOnScreenFrame());
    ASSERT_TRUE(r->DisplayOnScreenFrame());
    EXPECT_EQ(pt::D3D9Draws(r->GetD3DDevice()).size(), 1u) << "the quad's one pass";
    NiPixelDataPtr shot = r->TakeScreenShot(nullptr, nullptr);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->GetWidth(), w);
    ASSERT_EQ(shot->GetHeight(), h);
    const float x0 = 0.3f * w, x1 = 0.7f * w, y0 = 0.15f * h, y1 = 0.45f * h;
    uint32_t in = 0, out = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const bool isIn = cx > x0 + 2 && cx < x1 - 2 && cy > y0 + 2 && cy < y1 - 2;
        const bool isOut = cx < x0 - 2 || cx > x1 + 2 || cy < y0 - 2 || cy > y1 + 2;
        if (!isIn && !isOut) continue;
        const float* want = isIn ? inside : clear;
        const uint8_t* p = shot->GetPixels() + (size_t(y) * w + x) * 4;  // B, G, R, X
        for (int c = 0; c < 3; ++c) {
          ASSERT_LE(std::abs(int(p[2 - c]) - want[c] * 255.0f), 2.0f)
              << "pixel " << x << "," << y << " channel " << c << (isIn ? " inside" : " outside") << " of " << w
              << " x " << h;
        }
        ++(isIn ? in : out);
      }
    }
    EXPECT_GT(in, w * h / 20) << w << " x " << h;
    EXPECT_GT(out, w * h / 2) << w << " x " << h;
  };

  ASSERT_NO_FATAL_FAILURE(frame(64, 64));
  const struct {
    uint32_t w, h;
  } sizes[] = {{96, 48}, {64, 80}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << "after the reset to " << size.w << " x " << size.h);
    ASSERT_EQ(r->Recreate(size.w, size.h, 0x60, nullptr, NiDX9Renderer::FBFMT_UNKNOWN, D3DFMT_UNKNOWN,
                          NiDX9Renderer::PRESENT_INTERVAL_IMMEDIATE, NiDX9Renderer::SWAPEFFECT_DEFAULT,
                          NiDX9Renderer::FBMODE_LOCKABLE, 1, 0),
              NiDX9Renderer::RECREATESTATUS_OK);
    ASSERT_NO_FATAL_FAILURE(frame(size.w, size.h));
    ASSERT_NO_FATAL_FAILURE(frame(size.w, size.h));
  }
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
  // No resource went while the device still had it bound (a reset with one bound fails).
  for (const std::string& line : pt::D3D9ValidationLog()) EXPECT_EQ(line.find("while bound"), std::string::npos) << line;
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
}

}  // namespace effect_reset_test
