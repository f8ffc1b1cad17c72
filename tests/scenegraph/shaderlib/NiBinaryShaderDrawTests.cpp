// Binary shaders drawn through the drawing backend: the implementation the card runs is chosen,
// its assembly programs loaded from a folder, its stage bound to the base map, and the frame
// holds texel x tint blended over the background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/d3d9/test/D3D9Test.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/material/NiMaterialLibrary.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/shaderlib/NSBShader.h"
#include "scenegraph/shaderlib/NSBShaderLibrary.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "tests/support/PlatformTempDir.h"

namespace binaryshaderdrawtest {

namespace pt = platform::test;

std::vector<std::string>& DrawReports() {
  static std::vector<std::string> reports;
  return reports;
}
uint32_t RecordDrawReport(const char* text, uint32_t, uint32_t) {
  DrawReports().push_back(text);
  return 0;
}

// The position times "WorldViewProj" (c0-c3, the rows of the row-vector matrix) and the texture
// coordinates through; texel x "Tint" (c0). The ps_3_0 program of the first implementation paints a flat colour the frame must not show.
void WriteTintPrograms(const std::string& dir) {
  TempDir::Write(dir + "/Tint.vsh",
                 "vs_2_0\ndcl_position v0\ndcl_texcoord v1\nmul r0, v0.x, c0\nmad r0, v0.y, c1, r0\nmad r0, v0.z, c2, r0\nmad oPos, v0.w, c3, r0\nmov oT0, v1\n");
  TempDir::Write(dir + "/Tint.psh", "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c0\nmov oC0, r0\n");
  TempDir::Write(dir + "/Flat.psh", "ps_3_0\ndef c1, 1, 0, 1, 1\nmov oC0, c1\n");
}

const std::vector<std::array<uint8_t, 3>> kTexels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
const float kTint[4] = {0.5f, 1.0f, 0.75f, 0.5f};
const float kBackground[3] = {0.25f, 0.5f, 0.75f};

// The library's number of a render state and of one of its value names.
uint32_t State(const char* name) { return LookupRenderStateName(name); }
uint32_t Value(const char* state, const char* name) {
  uint32_t value = 0;
  EXPECT_TRUE(LookupRenderStateValueName(State(state), name, value)) << state << " " << name;
  return value;
}

// "Tinted": implementation 0 needs ps_3_0, implementation 1 ps_2_0; both pack the position and
// texture set 0 ("PosUV") and draw one pass: the programs above, stage 0 on the base map with
// the map's filter, blending by the source alpha, no culling.
NSBShaderPtr BuildTintShader() {
  NSBShaderPtr shader = new NSBShader;
  shader->SetName("Tinted");
  NSBPackingDef* packing = shader->GetPackingDef("PosUV", true);
  EXPECT_TRUE(packing->AddPackingEntry(0, 0, NiShaderDeclaration::SHADERPARAM_NI_POSITION, 2, 0, 14, 0));
  EXPECT_TRUE(packing->AddPackingEntry(0, 1, NiShaderDeclaration::SHADERPARAM_NI_TEXCOORD0, 1, 0, 14, 0));
  const float white[4] = {1, 1, 1, 1};
  EXPECT_TRUE(shader->GetAttributeTable()->AddPoint4("Tint", false, white, nullptr, nullptr));

  const struct {
    const char* name;
    uint32_t pixelVersion;
    const char* pixelProgram;
  } implementations[] = {{"High", NSBPixelVersion(3, 0), "Flat.psh"}, {"Low", NSBPixelVersion(2, 0), "Tint.psh"}};
  for (uint32_t i = 0; i < 2; ++i) {
    NSBImplementation* implementation = shader->GetImplementation(implementations[i].name, true, i);
    NSBRequirements* requirements = implementation->GetRequirements();
    requirements->m_uiVSVersion = NSBVertexVersion(2, 0);
    requirements->m_uiPSVersion = implementations[i].pixelVersion;
    requirements->m_uiPlatformFlags = NSB_PLATFORM_DX9;
    shader->WidenRanges(*requirements, false);
    implementation->SetPackingDef("PosUV");
    NSBPass* pass = implementation->GetPass(0, true);
    pass->SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_DX9, "Tint.vsh");
    pass->SetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_DX9, implementations[i].pixelProgram);
    using Entry = NSBConstantMapEntry;
    EXPECT_TRUE(pass->GetVertexConstantMap(0)->AddEntry("WorldViewProj", Entry::SCM_DEFINED << 28, 0, 0, 4, nullptr,
                                                        0, 0, nullptr, false));
    EXPECT_TRUE(pass->GetPixelConstantMap(0)->AddEntry("Tint", (Entry::SCM_ATTRIBUTE << 28) | Entry::SCAT_POINT4, 0,
                                                       0, 1, nullptr, sizeof white, sizeof white, white, true));
    NSBStateGroup* states = pass->GetRenderStateGroup();
    states->SetState(State("ALPHABLENDENABLE"), 1, false);
    states->SetState(State("SRCBLEND"), Value("SRCBLEND", "SRCALPHA"), false);
    states->SetState(State("DESTBLEND"), Value("DESTBLEND", "INVSRCALPHA"), false);
    states->SetState(State("CULLMODE"), Value("CULLMODE", "NONE"), false);
    NSBTextureStage* stage = pass->GetStage(0, true);
    stage->SetTextureFlags(0x00200000u);
    stage->GetSamplerStageGroup()->SetState(NiDX9RenderStateCache::NISAMP_MINFILTER, 0, false, true);
    stage->GetSamplerStageGroup()->SetState(NiDX9RenderStateCache::NISAMP_MAGFILTER, 0, false, true);
  }
  shader->GetShaderDesc();  // as the library builds it on adding the shader
  return shader;
}

// A quad at depth 5 in front of a camera seeing 10 x 10 there (the middle 40% across, from 10%
// to 70% of the upper half), its base map the 2 x 2 texels nearest-filtered, "Tint" on it;
// drawn once with the shader over the background, the frame taken.
NiPixelDataPtr DrawTintQuad(NiDX9Renderer* r, NiShader* shader) {
  auto* points = NiAlloc<GePoint3>(4);
  points[0] = GePoint3{-2, 0.5f, 5};
  points[1] = GePoint3{2, 0.5f, 5};
  points[2] = GePoint3{-2, 3.5f, 5};
  points[3] = GePoint3{2, 3.5f, 5};
  auto* uv = NiAlloc<NiTexCoord>(4);
  uv[0] = NiTexCoord{0, 1};
  uv[1] = NiTexCoord{1, 1};
  uv[2] = NiTexCoord{0, 0};
  uv[3] = NiTexCoord{1, 0};
  auto* triangles = NiAlloc<uint16_t>(6);
  const uint16_t list[] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i) triangles[i] = list[i];
  NiPointer<NiTriShape> quad =
      new NiTriShape(new NiTriShapeData(4, points, nullptr, nullptr, uv, 1, 0, 2, triangles));

  NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, NiPixelFormatDesc::BGRA8888);
  for (uint32_t i = 0; i < 4; ++i) {
    uint8_t* texel = pixels->GetPixels() + 4 * i;  // B, G, R, A
    texel[0] = kTexels[i][2], texel[1] = kTexels[i][1], texel[2] = kTexels[i][0], texel[3] = 255;
  }
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(NiSourceTexture::Create(pixels));
  map->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, map);
  quad->AddProperty(texturing);
  EXPECT_TRUE(quad->AddExtraData("Tint", new NiFloatsExtraData(4, kTint)));
  // Without a shader, the material of the name "Tinted" (the factory's libraries give it).
  EXPECT_TRUE(quad->ApplyMaterial(shader ? NiSingleShaderMaterial::GetOrCreate(shader, true)
                                         : NiSingleShaderMaterial::GetOrCreateByName("Tinted", false)));
  quad->UpdateProperties();
  quad->Update(0.0f);
  quad->SetWorldBound(NiBoundSphere(GePoint3{0, 2, 5}, 3));

  if (!r->BeginOnScreenFrame()) return nullptr;
  r->SetBackgroundColor(NiColorA{kBackground[0], kBackground[1], kBackground[2], 1.0f});
  EXPECT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  r->SetCameraData(GePoint3{0, 0, 0}, GePoint3{0, 0, 1}, GePoint3{0, 1, 0}, GePoint3{1, 0, 0},
                   NiFrustum(-1, 1, 1, -1, 1, 100, false), NiViewport());
  quad->RenderImmediate(r);
  EXPECT_TRUE(r->EndUsingRenderTargetGroup());
  EXPECT_TRUE(r->EndOnScreenFrame());
  EXPECT_TRUE(r->DisplayOnScreenFrame());
  return r->TakeScreenShot(nullptr, nullptr);
}

// The quad spans columns 19.2 to 44.8 and rows 9.6 to 28.8 (row 0 at the top), each texel a
// quarter of it: texel x tint blended by the tint's alpha over the background inside, the
// background well outside. The pixels checked.
uint32_t CheckTintFrame(const NiPixelData& shot) {
  EXPECT_EQ(shot.GetWidth(), 64u);
  EXPECT_EQ(shot.GetHeight(), 64u);
  if (shot.GetWidth() != 64u || shot.GetHeight() != 64u) return 0;
  const float alpha = kTint[3];
  uint32_t checked = 0;
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      const bool out = x < 17 || x > 46 || y < 7 || y > 31;
      const bool in = x >= 21 && x <= 42 && y >= 11 && y <= 27 && (x < 30 || x > 33) && (y < 18 || y > 20);
      if (!in && !out) continue;
      float want[3] = {kBackground[0], kBackground[1], kBackground[2]};
      if (in) {
        const uint32_t texel = (y > 20 ? 2 : 0) + (x > 33 ? 1 : 0);
        for (int c = 0; c < 3; ++c) {
          want[c] = kTexels[texel][c] / 255.0f * kTint[c] * alpha + kBackground[c] * (1 - alpha);
        }
      }
      const uint8_t* p = shot.GetPixels() + (size_t(y) * 64 + x) * 4;  // B, G, R, X
      for (int c = 0; c < 3; ++c) {
        if (std::abs(int(p[2 - c]) - want[c] * 255.0f) > 2.0f) {
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << (in ? " inside" : " outside") << ": "
                        << int(p[2 - c]) << ", expected " << want[c] * 255.0f;
          return checked;
        }
      }
      ++checked;
    }
  }
  return checked;
}

class BinaryShaderDrawTest : public dx9test::DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    NiD3DShaderSystem::Startup();
    NiShaderFactory::SetErrorCallback(&RecordDrawReport);
    DrawReports().clear();
  }
  void TearDown() override {
    renderer_ = nullptr;
    NiD3DShaderSystem::Shutdown();
    pt::UseD3D9Profile("sm3");
    DX9Test::TearDown();
  }

  // A lockable 64 x 64 renderer drawing through the backend on the profile's card; null (the
  // test skipped) without a backend.
  NiDX9Renderer* DrawingRenderer(const char* profile) {
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    pt::D3D9DrawNewDevices(1);
    NiDX9Renderer* r =
        CreateRenderer(64, 64, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0, NiDX9Renderer::FBMODE_LOCKABLE);
    pt::D3D9DrawNewDevices(0);
    return r;
  }
};

TEST_F(BinaryShaderDrawTest, OnAShaderModel2CardTheSecondImplementationDrawsTexelTimesTintBlended) {
  TempDir programs;
  WriteTintPrograms(programs.path());
  NiD3DShaderProgramFactory::AddProgramDirectory(programs.path().c_str());
  struct DirectoryBack {
    std::string path;
    ~DirectoryBack() { NiD3DShaderProgramFactory::RemoveProgramDirectory(path.c_str()); }
  } directoryBack{programs.path()};

  NiDX9Renderer* r = DrawingRenderer("sm2");
  ASSERT_NE(r, nullptr);
  if (!pt::D3D9Drawing(r->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";

  NSBShaderPtr source = BuildTintShader();
  // The ps_3_0 implementation is out of this card's reach: the second one is the best.
  NiBinaryShaderPtr shader = source->GetD3DShader(r, NSBShader::BEST_IMPLEMENTATION);
  ASSERT_NE(shader, nullptr) << (DrawReports().empty() ? std::string() : DrawReports()[0]);
  EXPECT_EQ(source->GetBestImplementation(r), source->GetImplementation(1u));
  EXPECT_TRUE(shader->GetImplementationFlag());

  NiPixelDataPtr shot = DrawTintQuad(r, shader);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(pt::D3D9DrawCount(r->GetD3DDevice()), 1u) << pt::DebugOutput();
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(r->GetD3DDevice());
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
  EXPECT_GT(CheckTintFrame(*shot), 2000u);
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
  EXPECT_TRUE(DrawReports().empty()) << DrawReports()[0];
}

// The same shader saved to a .NSB file, read back into the engine's library registered with the
// shader factory, and fetched by name by the geometry's material: the same pixels.
TEST_F(BinaryShaderDrawTest, AShaderReadFromItsFileThroughTheLibraryDrawsTheSamePixels) {
  TempDir programs;
  WriteTintPrograms(programs.path());
  NiD3DShaderProgramFactory::AddProgramDirectory(programs.path().c_str());
  struct DirectoryBack {
    std::string path;
    ~DirectoryBack() { NiD3DShaderProgramFactory::RemoveProgramDirectory(path.c_str()); }
  } directoryBack{programs.path()};
  const std::string file = programs.path() + "/Tinted.nsb";
  ASSERT_TRUE(BuildTintShader()->SaveToFile(file.c_str()));

  NiDX9Renderer* r = DrawingRenderer("sm2");
  ASSERT_NE(r, nullptr);
  if (!pt::D3D9Drawing(r->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";

  NSBShaderPtr read = new NSBShader;
  ASSERT_TRUE(read->LoadFromFile(file.c_str()));
  NiPointer<GeNSBShaderLibrary> library = new GeNSBShaderLibrary;
  library->SetRenderer(r);
  ASSERT_TRUE(library->AddShader(read));
  NiShaderFactory::GetInstance()->InsertLibrary(library);

  NiPointer<NiShader> fetched = library->GetShader(r, "Tinted", NSBShader::BEST_IMPLEMENTATION);
  ASSERT_NE(fetched, nullptr);
  NiPixelDataPtr shot = DrawTintQuad(r, nullptr);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(pt::D3D9DrawCount(r->GetD3DDevice()), 1u) << pt::DebugOutput();
  EXPECT_GT(CheckTintFrame(*shot), 2000u);
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
  EXPECT_TRUE(DrawReports().empty()) << DrawReports()[0];
}

// The sample data's "SampleTint", compiled from its NSF source as the client's start-up does:
// a fixed-function pass, the base map times the texture factor 0xFF80C040.
TEST_F(BinaryShaderDrawTest, TheSampleTintSourceDrawsTheBaseMapTimesItsConstantColour) {
  const std::string source = std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2S/SampleShaders.nsf";
  testing::internal::CaptureStdout();
  const int errors = NSFParser::CompileFile(source.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(errors, 0) << out;
  NSBShaderPtr tint;
  for (uint32_t i = 0; i < NSFParser::GetCompiledShaders().GetCount(); ++i) {
    NSBShader* shader = NSFParser::GetCompiledShaders().GetAt(i)->GetShader();
    if (shader && std::string(shader->GetName()) == "SampleTint") tint = shader;
  }
  NSFParser::GetCompiledShaders().Empty();
  NSFParser::ReleaseScanner();
  ASSERT_NE(tint, nullptr);

  NiDX9Renderer* r = DrawingRenderer("sm3");
  ASSERT_NE(r, nullptr);
  if (!pt::D3D9Drawing(r->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  NiBinaryShaderPtr shader = tint->GetD3DShader(r, NSBShader::BEST_IMPLEMENTATION);
  ASSERT_NE(shader, nullptr) << (DrawReports().empty() ? std::string() : DrawReports()[0]);
  NiPixelDataPtr shot = DrawTintQuad(r, shader);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->GetWidth(), 64u);
  const float factor[3] = {0x80 / 255.0f, 0xC0 / 255.0f, 0x40 / 255.0f};
  uint32_t checked = 0;
  for (uint32_t y = 11; y <= 27; ++y) {
    for (uint32_t x = 21; x <= 42; ++x) {
      if ((x >= 30 && x <= 33) || (y >= 18 && y <= 20)) continue;  // texel edges
      const uint32_t texel = (y > 20 ? 2 : 0) + (x > 33 ? 1 : 0);
      const uint8_t* p = shot->GetPixels() + (size_t(y) * 64 + x) * 4;  // B, G, R, X
      for (int c = 0; c < 3; ++c) {
        const float want = kTexels[texel][c] * factor[c];
        ASSERT_LE(std::abs(int(p[2 - c]) - want), 3.0f) << x << "," << y << " channel " << c;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 200u);
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
}

}  // namespace binaryshaderdrawtest

namespace binaryshaderdrawtest {

// A model file names its shader as a material: every shader of a registered binary library is
// offered by the single-shader material library, so the name resolves to that library's shader.
TEST_F(BinaryShaderDrawTest, ALibraryShaderNamedByAModelFileBecomesItsMaterial) {
  const std::string source = std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2S/SampleShaders.nsf";
  testing::internal::CaptureStdout();
  const int errors = NSFParser::CompileFile(source.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(errors, 0) << out;
  NiPointer<NSBShaderLibrary> library = new NSBShaderLibrary;
  for (uint32_t i = 0; i < NSFParser::GetCompiledShaders().GetCount(); ++i)
    library->AddShader(NSFParser::GetCompiledShaders().GetAt(i)->GetShader());
  NSFParser::GetCompiledShaders().Empty();
  NSFParser::ReleaseScanner();

  NiDX9Renderer* r = DrawingRenderer("sm3");
  ASSERT_NE(r, nullptr);
  library->SetRenderer(r);
  NiShaderFactory::GetInstance()->InsertLibrary(library);
  for (const char* name : {"SampleTint", "SamplePlain"}) {
    NiMaterialPtr material = NiMaterialLibraryBase::CreateMaterial(NiInternedString(name));
    ASSERT_NE(material, nullptr) << name;
    ASSERT_TRUE(material->IsKindOf(NiSingleShaderMaterial::ms_RTTI)) << name;
    NiShader* shader = static_cast<NiSingleShaderMaterial*>(material.Get())
                           ->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
    ASSERT_NE(shader, nullptr) << name;
    EXPECT_STREQ(shader->GetName(), name);
  }
  EXPECT_EQ(NiMaterialLibraryBase::CreateMaterial(NiInternedString("SampleMissing")), nullptr);
}

}  // namespace binaryshaderdrawtest
