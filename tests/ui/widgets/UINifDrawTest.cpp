// Model windows through the drawing backend: an emissive quad filling its camera's view fills
// the window's rectangle with its colour over the clear colour, at window alpha 0.5 the blend;
// the alpha pass leaves the materials as they were; the camera's look-at point projects to the
// rectangle's centre; the sample showcase scene shows its checker texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "engine/loader/GeFactoryModule.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "tests/support/NifTestObjects.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "tools/nif/EffectModels.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace uinifdraw {
namespace {

namespace pt = platform::test;

constexpr uint32_t kColour = 0xFF3080C0u;  // ARGB

// Root "Scene Root": an orthographic camera "Camera01 Camera" at the origin looking along +x
// over 100 x 75 units, and a quad "Face" 200 units ahead, wider than the view, emitting kColour.
std::string QuadSceneBytes() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetName("Camera01 Camera");
  camera->SetViewFrustum(NiFrustum(-50, 50, 37.5f, -37.5f, 1, 1000, true));
  root->AttachChild(camera);
  GePoint3* points = NiAlloc<GePoint3>(4);
  const GePoint3 corners[4] = {{200, 80, -80}, {200, -80, -80}, {200, 80, 80}, {200, -80, 80}};
  for (int i = 0; i < 4; ++i) points[i] = corners[i];
  uint16_t* list = NiAlloc<uint16_t>(12);
  const uint16_t order[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
  for (int i = 0; i < 12; ++i) list[i] = order[i];
  NiPointer<NiTriShape> face = new NiTriShape(new NiTriShapeData(4, points, nullptr, nullptr, nullptr, 0, 0, 4, list));
  face->SetName("Face");
  auto* vertexColour = new NiVertexColorProperty;
  vertexColour->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
  vertexColour->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
  face->AddProperty(vertexColour);
  auto* material = new NiMaterialProperty;
  material->SetEmittance(NiColor((kColour >> 16 & 0xFF) / 255.0f, (kColour >> 8 & 0xFF) / 255.0f,
                                 (kColour & 0xFF) / 255.0f));
  face->AddProperty(material);
  root->AttachChild(face);
  root->Update(0.0f);
  return niftest::NifBytes(root);
}

class UINifDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void SetUp() override {
    WidgetDrawFixture::SetUp();
    FcfDocument folders;
    static const char kFolders[] = "Effect = UI\\Effect\\\n";
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    GeFactoryModuleImpl::Instance();
  }
  void TearDown() override {
    GeFactoryModuleImpl::DestroyInstance();
    WidgetDrawFixture::TearDown();
  }
  // Every geometry of the window's scene draws through the fixed-function material.
  void FixedFunction(GeUINif* nif) {
    auto* dx9 = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
    NiMaterial* material = dx9 ? dx9->GetRendererDefaultMaterial() : nullptr;
    ASSERT_NE(material, nullptr);
    std::vector<NiAVObject*> stack{nif->player.GetScene()};
    while (!stack.empty()) {
      NiAVObject* o = stack.back();
      stack.pop_back();
      if (auto* g = NiDynamicCast<NiGeometry>(o)) g->ApplyMaterial(material);
      if (auto* n = NiDynamicCast<NiNode>(o))
        for (uint32_t i = 0; i < n->GetArrayCount(); ++i)
          if (n->GetAt(i)) stack.push_back(n->GetAt(i));
    }
  }
  // Every pixel 3 inside the rectangle is the colour; 4 outside it the clear colour stays.
  void ExpectFilled(const ScreenShot& shot, const GeRect& at, uint32_t colour) {
    const int x0 = int(at.x), y0 = int(at.y), x1 = int(at.x + at.w), y1 = int(at.y + at.h);
    for (int py = y0 + 3; py < y1 - 3; ++py)
      for (int px = x0 + 3; px < x1 - 3; ++px) {
        const uint8_t* p = shot.At(px, py);
        ASSERT_TRUE(widgetdraw::Near(p, colour))
            << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
    for (const auto& [px, py] : {std::pair{x0 - 4, y0 + 10}, std::pair{x1 + 3, y1 - 10}, std::pair{x0 + 10, y1 + 3}})
      EXPECT_TRUE(widgetdraw::Near(shot.At(px, py), 0xFF000000u)) << px << ", " << py;
  }
};

TEST_F(UINifDrawTest, AnEmissiveQuadFillsTheWindowAndFadesWithIt) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  MemoryFileSource::Mounted()->Put("UI\\Effect\\quad.nif", QuadSceneBytes());
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  GeWindow* holder = s.Add("Holder", nullptr, GeRect{0, 0, 640, 480});
  auto* nif = static_cast<GeUINif*>(s.Add("Nif", holder, GeRect{200, 100, 160, 120}, "GeUINif"));
  nif->SetProperty("NifName", "quad.nif");
  ASSERT_NE(nif->player.GetScene(), nullptr);
  FixedFunction(nif);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(holder, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  ExpectFilled(shot, nif->GetScreenRect(), kColour);

  // The camera's look-at point lands on the rectangle's centre.
  float x = 0, y = 0;
  const GeRect& r = nif->GetScreenRect();
  ASSERT_TRUE(nif->player.ProjectToRect(GePoint3{200, 0, 0}, false, x, y, r, false, GeRect{}));
  EXPECT_NEAR(x, r.x + r.w / 2, 0.5f);
  EXPECT_NEAR(y, r.y + r.h / 2, 0.5f);
  ASSERT_TRUE(nif->player.ProjectAroundPoint(GePoint3{200, 0, 0}, GePoint{50, 60}, true, x, y, r, false, GeRect{}));
  EXPECT_NEAR(x, 50, 0.5f);
  EXPECT_NEAR(y, 60, 0.5f);

  // At alpha 0.5 (the parent's) the colour is blended half over the clear colour.
  holder->SetAlpha(0.5f);
  ASSERT_TRUE(Shoot(holder, shot));
  const auto half = [](uint32_t c, int shift) { return uint32_t(std::lround((c >> shift & 0xFF) * 0.5)) << shift; };
  ExpectFilled(shot, nif->GetScreenRect(), 0xFF000000u | half(kColour, 16) | half(kColour, 8) | half(kColour, 0));
  auto* face = NiDynamicCast<NiGeometry>(nif->player.GetScene()->GetObjectByName(NiInternedString("Face")));
  auto* material = NiDynamicCast<NiMaterialProperty>(face->GetProperty(NiProperty::MATERIAL));
  EXPECT_EQ(material->GetAlpha(), 1.0f) << "restored after the draw";
  auto* blend = NiDynamicCast<NiAlphaProperty>(face->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(blend, nullptr) << "made for the fade";
  EXPECT_TRUE(blend->GetAlphaBlending());
  auto* recorded = NiDynamicCast<NiBooleanExtraData>(blend->GetExtraData(NiInternedString("AlphaBlending")));
  ASSERT_NE(recorded, nullptr);
  EXPECT_FALSE(recorded->GetValue()) << "the flag as first found";
  ASSERT_TRUE(Shoot(holder, shot));
  EXPECT_FALSE(recorded->GetValue()) << "recorded once";

  // Below 0.001 nothing is drawn.
  holder->SetAlpha(1.0f);
  nif->SetAlpha(0.0005f);
  ASSERT_TRUE(Shoot(holder, shot));
  EXPECT_TRUE(widgetdraw::Near(shot.At(int(r.x + r.w / 2), int(r.y + r.h / 2)), 0xFF000000u));
}

TEST_F(UINifDrawTest, TheSampleShowcaseSceneShowsItsSeal) {
  // Written as nifgen does, before any renderer exists (a renderer takes the pixels at once).
  MemoryFileSource::Mounted()->Put("UI\\Effect\\Showcase.nif", niftest::NifBytes(BuildShowcaseModel()));
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  auto* nif = static_cast<GeUINif*>(s.Add("Spinner", nullptr, GeRect{240, 180, 160, 120}, "GeUINif"));
  nif->SetProperty("PlayMode", "0");
  nif->SetProperty("EnableInfinite", "true");
  nif->SetProperty("AutoPlay", "true");
  nif->SetProperty("NifName", "Showcase.nif");
  ASSERT_NE(nif->player.GetScene(), nullptr);
  EXPECT_TRUE(nif->player.HasLoopingController());
  EXPECT_EQ(nif->player.GetCameraName(), "Camera01 Camera");
  FixedFunction(nif);
  ScreenShot shot;
  ASSERT_TRUE(Shoot(nif, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // Unturned, the quad covers 100 of the view's 160 x 120 units at its distance, the texture's
  // top left at its top left: left of the seal's first stroke its vermilion shows, inside its
  // third stroke its paper.
  const GeRect& r = nif->GetScreenRect();
  const float left = r.x + r.w * (0.5f - 50.0f / 160.0f), top = r.y + r.h * (0.5f - 50.0f / 120.0f);
  const float texel = 100.0f / float(kShowcaseTextureSide);
  const auto at = [&](float tx, float ty) {
    return std::pair<int, int>{int(left + r.w * tx * texel / 160.0f), int(top + r.h * ty * texel / 120.0f)};
  };
  const auto argb = [](const uint8_t (&c)[3]) { return 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]; };
  const auto [vx, vy] = at(6.0f, 12.0f);
  const auto [sx, sy] = at(22.0f, 12.0f);
  ASSERT_FALSE(ShowcasePaperAt(5, 12) || ShowcasePaperAt(6, 12) || !ShowcasePaperAt(21, 12) || !ShowcasePaperAt(22, 12));
  const auto rgb = [&](int x, int y) {
    return std::to_string(shot.At(x, y)[2]) + "," + std::to_string(shot.At(x, y)[1]) + "," + std::to_string(shot.At(x, y)[0]);
  };
  EXPECT_TRUE(widgetdraw::Near(shot.At(vx, vy), argb(kShowcaseVermilion))) << rgb(vx, vy);
  EXPECT_TRUE(widgetdraw::Near(shot.At(sx, sy), argb(kShowcasePaper))) << rgb(sx, sy);
  EXPECT_TRUE(widgetdraw::Near(shot.At(int(r.x + 3), int(r.y + 3)), 0xFF000000u)) << "beyond the quad";
  if (const char* dir = std::getenv("GE_TEST_FRAME_DIR")) {
    std::ofstream out(std::string(dir) + "/showcase.bgra", std::ios::binary);
    out.write(reinterpret_cast<const char*>(shot.bgra.data()), std::streamsize(shot.bgra.size()));
  }
  // A second later the quad has turned a quarter.
  nif->Update(1.0f);
  EXPECT_NEAR(nif->player.time, 1.0f, 1e-6f);
  ASSERT_TRUE(Shoot(nif, shot));
  EXPECT_FALSE(widgetdraw::Near(shot.At(sx, sy), argb(kShowcasePaper))) << "the stroke has moved away";
}

}  // namespace
}  // namespace uinifdraw
