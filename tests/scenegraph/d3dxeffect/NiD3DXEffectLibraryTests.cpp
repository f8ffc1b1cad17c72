/*
 * Takes effects written as text from a temporary directory through the loader and the library to
 * shaders, passes and drawn pixels. The early tests look at names, numbers, loading and failure;
 * the later ones run passes by hand and compare render states; the drawing tests render a frame,
 * read it back and compare colours with values worked out here. Errors go through the shader
 * factory's callback into one shared list, which tests compare or expect to be empty. A library
 * owns the files added to it and has to go before the loader and the factory, an order the fixture
 * keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderFactory.h"
#include "scenegraph/dx9/renderer/NiTimeSyncController.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/scenegraph/d3dxeffect/EffectTestSupport.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "tools/nif/ModelEffectWriter.h"

namespace effect_library_test {

namespace pt = platform::test;
using effecttest::Reports;

// Two techniques of the shader Water (implementations 0 and 2); the first reads POSITION0 in its
// first pass and POSITION0 + TEXCOORD0 in its second. Spare is used by no technique.
const char* const kWater =
    "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
    "float4 Tint = {1, 1, 1, 1};\n"
    "float Spare = 0.5;\n"
    "struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
    "float4 VS0(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }\n"
    "VSOut VS1(float4 p : POSITION, float2 uv : TEXCOORD0) { VSOut o; o.pos = p; o.uv = uv; return o; }\n"
    "float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return Tint; }\n"
    "technique WaterHigh < string shadername = \"Water\"; int implementation = 0; >\n"
    "{\n"
    "  pass P0 { VertexShader = compile vs_2_0 VS0(); }\n"
    "  pass P1 { VertexShader = compile vs_2_0 VS1(); PixelShader = compile ps_2_0 PS(); }\n"
    "}\n"
    "technique WaterLow < string shadername = \"Water\"; int implementation = 2; >\n"
    "{ pass { VertexShader = compile vs_2_0 VS0(); } }\n";

// Gives each test a directory, a shader factory that records its reports and a running effect
// loader. Tests put what they make into library_ and loose_, so that it is let go in the right
// order even when an assertion ends them early.
class EffectLibraryTest : public dx9test::DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    // Tests change how D3DX treats a technique by its name, with a forced validation result or a
    // need for software processing, and do not undo it. The reset here and in TearDown keeps that
    // from the next test.
    pt::ResetD3DX();
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&effecttest::RecordReport);
    Reports().clear();
    // mkdtemp writes the chosen name over the last six characters, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/geeffectXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    EffectShaderLibraryStart();
  }

  // The library goes first, since it deletes its files while the loader still runs. Files in
  // loose_ belong to no library and are deleted by hand; a file that a library has taken must not
  // be listed there, or it would be deleted twice. The factory follows after the loader has
  // stopped.
  void TearDown() override {
    library_ = nullptr;
    for (NiD3DXEffectFile* file : loose_) delete file;
    loose_.clear();
    EffectShaderLibraryStop();
    factory_ = nullptr;
    std::filesystem::remove_all(dir_);
    pt::ResetD3DX();
    DX9Test::TearDown();
  }

  // Binary mode keeps the text byte for byte. The stream is a temporary and closes at the end of
  // its statement, so the file is complete when the path is returned. A folder in the name must
  // already exist.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Brings the fixture's renderer as far as effects need it: a device of the given behaviour, its
  // caps and a render state to cache through. The pointer is borrowed from the fixture.
  NiDX9Renderer* DeviceRenderer(DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    NiDX9Renderer* r = &RendererWithDevice(behavior);
    EXPECT_TRUE(r->InitDeviceCaps());
    NiDX9RendererTestAccess::MakeRenderState(*r, true);
    return r;
  }

  // A library over the renderer holding the files of these paths, loaded before the renderer
  // unless asked.
  NiD3DXEffectShaderLibrary* Library(NiDX9Renderer* renderer, const std::vector<std::string>& paths,
                                     bool rendererFirst = false) {
    // Takes the place of a library made by an earlier call. The pointer returned is borrowed from
    // library_.
    library_ = new GeD3DXEffectShaderLibrary;
    if (rendererFirst) library_->SetRenderer(renderer);
    for (const std::string& path : paths) {
      NiD3DXEffectFile* file = NiD3DXEffectLoader::LoadEffectFile(path.c_str());
      EXPECT_NE(file, nullptr) << path;
      // A null file has already failed the expectation above; the check just keeps it out of the
      // library.
      if (file) {
        EXPECT_TRUE(library_->AddEffectFile(file));
      }
    }
    // Reached in both orders. When the renderer was set first this sets the same one again, which
    // releases no effects, as a later test checks.
    library_->SetRenderer(renderer);
    return library_;
  }

  // The shader system as the game starts it (its Direct3D 9 factory the current one) and a 64 x 64
  // renderer drawing through the backend; null when it cannot be made.
  NiDX9Renderer* StartDrawing() {
    // The fixture's factory has to go first, or the shader system's Direct3D 9 factory would not
    // become the current one. The callback is then set again so that reports still reach the list.
    factory_ = nullptr;
    NiD3DShaderSystem::Startup();
    NiShaderFactory::SetErrorCallback(&effecttest::RecordReport);
    // Applies to devices made while it is on, so it is switched on for this one renderer and off
    // again straight after.
    pt::D3D9DrawNewDevices(1);
    NiDX9Renderer* r =
        CreateRenderer(64, 64, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0, NiDX9Renderer::FBMODE_LOCKABLE);
    pt::D3D9DrawNewDevices(0);
    return r;
  }

  // A miss stays null through the cast, so callers can compare the result with nullptr.
  NiD3DXEffectShader* Shader(const char* name, uint32_t implementation) {
    return static_cast<NiD3DXEffectShader*>(library_->GetShader(&Renderer(), name, implementation));
  }

  std::string dir_;
  NiPointer<NiShaderFactory> factory_;
  NiPointer<NiD3DXEffectShaderLibrary> library_;
  std::vector<NiD3DXEffectFile*> loose_;  // loaded but in no library
};

TEST_F(EffectLibraryTest, LoaderAcceptsTheExtensionsInAnyCaseAndKeysByTheNameAsWritten) {
  const std::string path = Write("Water.FX", kWater);
  NiD3DXEffectFile* first = NiD3DXEffectLoader::LoadEffectFile(path.c_str());
  ASSERT_NE(first, nullptr);
  loose_.push_back(first);
  // The same string gives the same file object. The path with "/./" leads to the same file on disk
  // but is another string, so it is loaded again as a second object, and both go into loose_.
  EXPECT_EQ(NiD3DXEffectLoader::LoadEffectFile(path.c_str()), first);
  const std::string other = dir_ + "/./Water.FX";
  NiD3DXEffectFile* second = NiD3DXEffectLoader::LoadEffectFile(other.c_str());
  ASSERT_NE(second, nullptr);
  loose_.push_back(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(first->GetName(), path);
  EXPECT_TRUE(Reports().empty());

  // The first file exists and is refused for its extension alone. The second has a good extension
  // but is not there, which gives two reports, compared in this order.
  const struct {
    std::string name;
    std::vector<std::string> reports;
  } refused[] = {
      {Write("water.hlsl", kWater), {"Invalid D3D Effect file " + dir_ + "/water.hlsl\n"}},
      {dir_ + "/missing.fx",
       {"Invalid or no D3D Effect directory\n", "Failed to find D3D Effect file " + dir_ + "/missing.fx\n"}},
  };
  for (const auto& c : refused) {
    Reports().clear();
    EXPECT_EQ(NiD3DXEffectLoader::LoadEffectFile(c.name.c_str()), nullptr) << c.name;
    EXPECT_EQ(Reports(), c.reports) << c.name;
  }
}

TEST_F(EffectLibraryTest, CompiledBeforeTheRendererAndMadeOnTheDeviceAtTheFirstRequest) {
  const std::string path = Write("water.fx", kWater);
  NiD3DXEffectFile* file = NiD3DXEffectLoader::LoadEffectFile(path.c_str());
  ASSERT_NE(file, nullptr);
  // There is no renderer yet: the techniques have been read from the compiled source, but no
  // effect exists on a device.
  EXPECT_EQ(file->GetEffect(), nullptr);
  EXPECT_TRUE(file->IsParsed());
  ASSERT_NE(file->GetTechniqueSet("Water"), nullptr);
  // Two techniques but a count of 3: their numbers 0 and 2 span the places 0 to 2, and place 1 is
  // empty.
  EXPECT_EQ(file->GetTechniqueSet("Water")->GetTechniqueCount(), 3u);

  NiDX9Renderer* r = DeviceRenderer();
  library_ = new GeD3DXEffectShaderLibrary;
  ASSERT_TRUE(library_->AddEffectFile(file));
  // The second offer is refused, so the file has one entry and one owner.
  EXPECT_FALSE(library_->AddEffectFile(file));
  // The library was never given a renderer; it comes with this request, and the device effect is
  // made on the way.
  NiD3DXEffectShader* shader = static_cast<NiD3DXEffectShader*>(library_->GetShader(r, "Water", 0));
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(file->GetEffect(), nullptr);
  EXPECT_TRUE(file->IsReady());
  EXPECT_TRUE(shader->Initialize());
  EXPECT_EQ(shader->GetImplementation(), 0u);
}

TEST_F(EffectLibraryTest, TechniqueSetsServeTheirNumberOrTheBest) {
  NiDX9Renderer* r = DeviceRenderer();
  Library(r, {Write("water.fx", kWater)});
  NiD3DXEffectShader* two = Shader("Water", 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->GetTechnique()->GetName(), "WaterLow");
  EXPECT_EQ(two->GetImplementation(), 2u);
  // No technique carries the number 1, so the best one that runs is served. Its shader reports
  // 0xFFFFFFFF and neither 0 nor 1, which marks it as chosen and not asked for by number.
  NiD3DXEffectShader* best = Shader("Water", 1);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetTechnique()->GetName(), "WaterHigh");
  EXPECT_EQ(best->GetImplementation(), 0xFFFFFFFFu);
  EXPECT_EQ(Shader("Missing", 0), nullptr);
  EXPECT_EQ(NiD3DXEffectShaderLibrary::GetInstance(), nullptr);
  // A request without a renderer finds nothing, and it does not take the library's renderer away
  // either.
  EXPECT_EQ(library_->GetShader(nullptr, "Water", 0), nullptr);
  EXPECT_EQ(library_->GetRenderer(), r);
  // Release wants the number of a technique that has a shader: 5 lies beyond the set, and place 1
  // is empty although a request for 1 was served.
  EXPECT_FALSE(library_->ReleaseShader("Water", 5));
  EXPECT_FALSE(library_->ReleaseShader("Water", 1));
  NiD3DXEffectShaderPtr held = two;  // as the shader factory's cache would hold it
  EXPECT_TRUE(library_->ReleaseShader("Water", 2));
  EXPECT_FALSE(library_->ReleaseShader("Water", 2));
  // held keeps the released shader alive, and with it its address. Without that the new shader
  // could be put at the same address, and the comparison would mean nothing.
  EXPECT_NE(Shader("Water", 2), held);
  library_ = nullptr;  // the techniques go; the held shader draws nothing
  // A shader may outlive its library, so it must not reach for techniques that are gone: the
  // pointer is null, the pass count is 0, and remaking it fails.
  EXPECT_EQ(held->GetTechnique(), nullptr);
  EXPECT_EQ(held->FirstPass(), 0u);
  held->DestroyRendererData();
  EXPECT_FALSE(held->RecreateRendererData());
}

TEST_F(EffectLibraryTest, SameShaderNameWithoutNumberAndAcrossFiles) {
  NiDX9Renderer* r = DeviceRenderer();
  const std::string twice =
      "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
      "technique First < string shadername = \"Water\"; > { pass { VertexShader = compile vs_2_0 VS(); } }\n"
      "technique Second < string shadername = \"Water\"; > { pass { VertexShader = compile vs_2_0 VS(); } }\n";
  // Neither technique in sea.fx gives a number, so both claim the place 0 that WaterHigh holds in
  // water.fx. The later claim wins, within a file and between files in the order they were added.
  Library(r, {Write("water.fx", kWater), Write("sea.fx", twice)});
  NiD3DXEffectShader* shader = Shader("Water", 0);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetTechnique()->GetName(), "Second");  // second file, second technique
  EXPECT_NE(library_->FindEffectFile("SEA"), nullptr);
  // Files are found by their bare name: case, folder and extension do not count, so "SEA" and a
  // path ending in "\sea.fxo" both lead to the file loaded from sea.fx.
  EXPECT_EQ(library_->FindEffectFile("SEA"), library_->FindEffectFile((dir_ + "\\sea.fxo").c_str()));
  EXPECT_EQ(library_->FindEffectFile("ocean"), nullptr);
}

TEST_F(EffectLibraryTest, VertexProcessingModesDecideWhetherATechniqueRuns) {
  const std::string source =
      "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
      "technique Needs < string shadername = \"Soft\"; bool softwarevprequired = true; >\n"
      "{ pass { VertexShader = compile vs_2_0 VS(); } }\n"
      "technique Falls < string shadername = \"Fall\"; bool softwarevpfallback = true; >\n"
      "{ pass { VertexShader = compile vs_2_0 VS(); } }\n";
  // Makes the technique Falls fail as long as vertices are processed in hardware, so that its
  // fallback annotation comes into play.
  pt::MarkD3DXTechniqueNeedsSoftwareVertexProcessing("Falls");
  const std::string path = Write("modes.fx", source);
  // A hardware device cannot change to software processing, so neither technique runs there. On a
  // mixed device Soft runs because it may demand that mode, and Fall because it may change to it.
  const struct {
    DWORD behavior;
    bool soft;
    bool fall;
  } cases[] = {
      {D3DCREATE_HARDWARE_VERTEXPROCESSING, false, false},
      {D3DCREATE_MIXED_VERTEXPROCESSING, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behavior);
    NiDX9Renderer* r = DeviceRenderer(c.behavior);
    Library(r, {path});
    EXPECT_EQ(Shader("Soft", 0) != nullptr, c.soft);
    NiD3DXEffectShader* fall = Shader("Fall", 0);
    EXPECT_EQ(fall != nullptr, c.fall);
    if (fall) {
      EXPECT_TRUE(fall->GetSoftwareVertexProcessing());
    }
    // The mode is put back after validation.
    EXPECT_FALSE(r->GetRenderState()->GetSoftwareVertexProcessing());
    // The next round needs a device of another behaviour, so everything tied to this one is let go
    // here, users before what they use: library, loader, renderer.
    library_ = nullptr;
    NiD3DXEffectLoader::Shutdown();
    renderer_ = nullptr;
  }
}

TEST_F(EffectLibraryTest, UnusedParametersAreNoBindingsButStayAttributes) {
  NiDX9Renderer* r = DeviceRenderer();
  Library(r, {Write("water.fx", kWater)}, true);
  NiD3DXEffectFile* file = library_->FindEffectFile("water");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> bound;
  // Spare is read by no shader and is missing from this list; the two that are used come in the
  // order the source declares them.
  for (auto* b = file->GetFirstParameter(); b; b = file->GetNextParameter()) bound.push_back(static_cast<const char*>(b->GetName()));
  EXPECT_EQ(bound, (std::vector<std::string>{"WorldViewProj", "Tint"}));
  NiShaderInfo* info = file->GetShaderDescription("Water");
  ASSERT_NE(info, nullptr);
  // The description offers what an artist could set, so Spare is found here although nothing is
  // bound to it. The implementations again count the empty place: 0 to 2 make 3.
  EXPECT_NE(info->FindAttributeInfo("Spare"), nullptr);
  EXPECT_NE(info->FindAttributeInfo("Tint"), nullptr);
  EXPECT_EQ(info->GetNumImplementations(), 3u);
}

TEST_F(EffectLibraryTest, ReleasedEffectsComeBackWithNewHandlesAndLossesReachEachEffectOnce) {
  NiDX9Renderer* r = DeviceRenderer();
  Library(r, {Write("water.fx", kWater)});
  NiD3DXEffectShader* high = Shader("Water", 0);
  NiD3DXEffectShader* low = Shader("Water", 2);
  ASSERT_TRUE(high && low);
  ASSERT_TRUE(high->Initialize() && low->Initialize());
  NiD3DXEffectFile* file = high->GetTechnique()->GetFile();
  ID3DXEffect* effect = high->GetEffect();
  // Both shaders sit on one ID3DXEffect and both pass the loss on. The effect must hear of it
  // once, and once of the reset, however many shaders share it.
  high->OnDeviceLost();
  low->OnDeviceLost();
  EXPECT_EQ(pt::D3DXEffectDeviceEvents(effect).lost, 1u);
  high->OnDeviceReset();
  low->OnDeviceReset();
  EXPECT_EQ(pt::D3DXEffectDeviceEvents(effect).reset, 1u);

  library_->SetRenderer(r);  // the same renderer again releases nothing
  EXPECT_EQ(file->GetEffect(), static_cast<ID3DXBaseEffect*>(effect));

  // Releasing the effect at the file is felt by what hangs from it: the shader has no effect and
  // the technique no handle.
  file->ReleaseEffect();
  EXPECT_EQ(file->GetEffect(), nullptr);
  EXPECT_EQ(high->GetEffect(), nullptr);
  EXPECT_EQ(high->GetTechnique()->GetHandle(), nullptr);
  EXPECT_TRUE(high->RecreateRendererData());
  ASSERT_NE(file->GetEffect(), nullptr);
  EXPECT_EQ(static_cast<ID3DXBaseEffect*>(high->GetEffect()), file->GetEffect());
  EXPECT_NE(high->GetTechniqueHandle(), nullptr);
  // A D3DX handle belongs to the effect it came from. After the remake the shader must therefore
  // hold the technique's new handle and not the one it kept from before.
  EXPECT_EQ(high->GetTechniqueHandle(), high->GetTechnique()->GetHandle());
  EXPECT_EQ(high->GetTechnique()->GetPassCount(), 2u);
  // The shader object itself went through the release and remake and is still the one handed out.
  EXPECT_EQ(Shader("Water", 0), high);
}

TEST_F(EffectLibraryTest, IncludesComeFromTheEffectFolderAndStayInIt) {
  Write("common.fxh", "float4 VS(float4 p : POSITION) : POSITION { return p; }\n");
  const std::string technique = "technique T { pass { VertexShader = compile vs_2_0 VS(); } }\n";
  NiD3DXEffectFile* good =
      NiD3DXEffectLoader::LoadEffectFile(Write("good.fx", "#include \"common.fxh\"\n" + technique).c_str());
  ASSERT_NE(good, nullptr);
  loose_.push_back(good);
  EXPECT_NE(good->GetTechniqueSet("T"), nullptr);
  std::filesystem::create_directory(dir_ + "/sub");
  // A step up to the parent folder, an absolute path and a name with a drive are refused. The
  // first names a file that was really written above, so the failure is due to the path and not to
  // a missing file.
  for (const char* include : {"../common.fxh", "/etc/passwd", "C:common.fxh"}) {
    Reports().clear();
    const std::string name = Write(std::string("sub/bad") + std::to_string(Reports().size()) + ".fx",
                                   std::string("#include \"") + include + "\"\n" + technique);
    EXPECT_EQ(NiD3DXEffectLoader::LoadEffectFile(name.c_str()), nullptr) << include;
    ASSERT_EQ(Reports().size(), 1u) << include;
    // rfind from position 0 compares the start of the text; what follows it is the compiler's own
    // message.
    EXPECT_EQ(Reports()[0].rfind("Failed to compile D3D Effect using Temp Device:\n ", 0), 0u) << Reports()[0];
  }
}

TEST_F(EffectLibraryTest, PassesRunThroughTheEffectAndTheStateCache) {
  NiDX9Renderer* r = DeviceRenderer();
  Library(r, {Write("water.fx", kWater)});
  NiD3DXEffectShader* shader = Shader("Water", 0);
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->Initialize());

  // The declaration: POSITION0 from both passes once, then TEXCOORD0.
  NiD3DShaderDeclaration* declaration = shader->GetShaderDecl();
  ASSERT_NE(declaration, nullptr);
  ASSERT_EQ(declaration->GetEntryCount(0), 2u);
  EXPECT_EQ(declaration->GetEntry(0, 0)->m_kSemantic, NiShaderDeclaration::GetSemanticName(0));
  EXPECT_EQ(declaration->GetEntry(0, 1)->m_kSemantic, NiShaderDeclaration::GetSemanticName(5));
  EXPECT_EQ(declaration->GetEntry(0, 1)->m_uiUsageIndex, 0u);

  // Stages 1 and 2 a previous draw left are cleared; the effect sets none.
  NiDX9RenderStateCache* state = r->GetRenderState();
  const uint32_t stages = NiDX9RenderStateCache::GetNumTextureStages();
  const uint32_t samplers = NiDX9RenderStateCache::GetNumSamplers();
  NiDX9RenderStateCache::SetStageCounts(8, 16);  // as device creation leaves them
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(r->GetD3DDevice()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  for (uint32_t stage = 0; stage < 3; ++stage) state->SetTexture(stage, texture);
  GeTransform world;
  NiBoundSphere bound;
  // The order of a draw: PreProcessPipeline, then FirstPass, which begins the effect and gives the
  // number of passes, then SetupShaderPrograms and PostRender for each pass with NextPass between
  // them. NextPass gives the passes still to come, here 1 and then 0, and the 0 ends the effect.
  // These steps need no geometry, hence the nulls.
  shader->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  ASSERT_EQ(shader->FirstPass(), 2u);
  shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  for (uint32_t stage = 0; stage < 3; ++stage) EXPECT_EQ(state->GetTexture(stage), nullptr) << stage;
  shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(shader->NextPass(), 1u);
  shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(shader->NextPass(), 0u);
  texture->Release();
  NiDX9RenderStateCache::SetStageCounts(stages, samplers);

  // A repeated render state reaches the device once.
  NiD3DXEffectStateCache* cache = NiD3DXEffectStateCache::GetInstance(r);
  ASSERT_NE(cache, nullptr);
  const uint64_t before = pt::D3D9CallCount("IDirect3DDevice9::SetRenderState");
  // The value is flipped, so this first call cannot be a repeat and must reach the device. The
  // next one reads back what was just set and sets it again, which the cache has to swallow.
  cache->SetRenderState(D3DRS_FOGENABLE, state->GetRenderState(D3DRS_FOGENABLE) ? FALSE : TRUE);
  cache->SetRenderState(D3DRS_FOGENABLE, state->GetRenderState(D3DRS_FOGENABLE));
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetRenderState") - before, 1u);
  void* out = nullptr;
  EXPECT_EQ(cache->QueryInterface(IID_ID3DXEffect, &out), E_NOINTERFACE);
}

// Effects begin without saving state: the states their passes set hold through every pass, and
// when the effect ends the states from before it are back in the cache and on the device, so a
// later draw that sets none of them draws as it would have without the effect.
TEST_F(EffectLibraryTest, APassesStatesLastUntilTheEffectEnds) {
  NiDX9Renderer* r = DeviceRenderer();
  const char* const source =
      "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
      "texture Ripples;\n"
      "sampler2D RippleSampler = sampler_state { Texture = <Ripples>; AddressU = Clamp; MinFilter = Linear; };\n"
      "float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(RippleSampler, uv); }\n"
      "technique Pond {\n"
      "  pass Surface { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS();\n"
      "    ZWriteEnable = false; AlphaBlendEnable = true; CullMode = None; ColorOp[1] = Add; }\n"
      "  pass Glint { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS();\n"
      "    AlphaBlendEnable = false; SrcBlend = One; FogEnable = false; }\n"
      "}\n";
  Library(r, {Write("pond.fx", source)});
  NiD3DXEffectShader* shader = Shader("Pond", 0);
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->Initialize());
  NiDX9RenderStateCache* state = r->GetRenderState();
  const uint32_t stages = NiDX9RenderStateCache::GetNumTextureStages();
  const uint32_t samplers = NiDX9RenderStateCache::GetNumSamplers();
  // The defaults are restored under the full counts so that they reach the 8 stages and 16
  // samplers, and then the counts found are put back.
  NiDX9RenderStateCache::SetStageCounts(8, 16);  // as device creation leaves them
  state->RestoreDefaults();
  NiDX9RenderStateCache::SetStageCounts(stages, samplers);
  // What the draws before left: depth writes on, no blending, culling, fog off, wrapping.
  state->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  // What has to be back after the effect. Three of these were set just above; blending and fog are
  // as the defaults left them.
  const uint32_t before[][2] = {{D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHABLENDENABLE, FALSE},
                                {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                {D3DRS_FOGENABLE, FALSE}};
  const uint32_t addressU = state->GetSamplerState(0, NiDX9RenderStateCache::NISAMP_ADDRESSU);
  const uint32_t colourOp = state->GetTextureStageState(1, D3DTSS_COLOROP);
  // These must differ from the Clamp and Add that the effect sets, or the checks at the end would
  // pass with nothing put back.
  ASSERT_EQ(addressU, uint32_t(D3DTADDRESS_WRAP));
  ASSERT_EQ(colourOp, uint32_t(D3DTOP_DISABLE));

  GeTransform world;
  NiBoundSphere bound;
  shader->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  ASSERT_EQ(shader->FirstPass(), 2u);
  // The first pass is set up. Its render, sampler and stage states are all looked for in the
  // renderer's cache, since the effect is meant to set them through it and not behind its back.
  shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZWRITEENABLE), uint32_t(FALSE));
  EXPECT_EQ(state->GetRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
  EXPECT_EQ(state->GetSamplerState(0, NiDX9RenderStateCache::NISAMP_ADDRESSU), uint32_t(D3DTADDRESS_CLAMP));
  EXPECT_EQ(state->GetTextureStageState(1, D3DTSS_COLOROP), uint32_t(D3DTOP_ADD));
  shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  ASSERT_EQ(shader->NextPass(), 1u);
  shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  // The second pass draws with the first one's states it does not set itself.
  EXPECT_EQ(state->GetRenderState(D3DRS_ZWRITEENABLE), uint32_t(FALSE));
  EXPECT_EQ(state->GetRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
  EXPECT_EQ(state->GetRenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_ONE));
  shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  // Taken after the last pass, so that just the calls made by ending the effect are counted.
  // ZWriteEnable, CullMode and SrcBlend differ from before. AlphaBlendEnable went to true in
  // Surface and back to false in Glint, and FogEnable was false throughout, which leaves 3 calls.
  const uint64_t sent = pt::D3D9CallCount("IDirect3DDevice9::SetRenderState");
  ASSERT_EQ(shader->NextPass(), 0u);

  // The effect's end: the four render states it changed come back (the fog it set as it was,
  // and the blending its second pass gave back, reach the device no more); so do the sampler and
  // the stage state.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetRenderState") - sent, 3u);
  // The cache and the device are compared each on their own. If one were put back without the
  // other, the cache would later drop a call that the device needs.
  const pt::D3D9StateSnapshot device = pt::D3D9State(r->GetD3DDevice());
  for (const auto& [which, value] : before) {
    EXPECT_EQ(state->GetRenderState(which), value) << "render state " << which;
    EXPECT_EQ(device.renderStates[which], value) << "render state " << which << " on the device";
  }
  EXPECT_EQ(state->GetSamplerState(0, NiDX9RenderStateCache::NISAMP_ADDRESSU), addressU);
  EXPECT_EQ(device.samplerStates[0][D3DSAMP_ADDRESSU], addressU);
  EXPECT_EQ(state->GetTextureStageState(1, D3DTSS_COLOROP), colourOp);
  EXPECT_EQ(device.stageStates[1][D3DTSS_COLOROP], colourOp);

  // Drawn again, it sets its states again and gives them back again.
  ASSERT_EQ(shader->FirstPass(), 2u);
  shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(state->GetRenderState(D3DRS_ZWRITEENABLE), uint32_t(FALSE));
  shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  ASSERT_EQ(shader->NextPass(), 1u);
  shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  ASSERT_EQ(shader->NextPass(), 0u);
  for (const auto& [which, value] : before) EXPECT_EQ(state->GetRenderState(which), value) << "render state " << which;
}

TEST_F(EffectLibraryTest, BeginWithoutPassesEndsAtOnce) {
  NiDX9Renderer* r = DeviceRenderer();
  // A technique without passes is still a valid one: it gets a shader, and the shader can be
  // initialised.
  Library(r, {Write("empty.fx", "technique Empty { }\n")});
  NiD3DXEffectShader* shader = Shader("Empty", 0);
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->Initialize());
  EXPECT_EQ(shader->FirstPass(), 0u);
  // End came with the zero count: a new Begin succeeds.
  EXPECT_EQ(shader->FirstPass(), 0u);
}

}  // namespace effect_library_test

namespace effect_library_test {

TEST_F(EffectLibraryTest, ABestTechniqueThatCanNoLongerRunIsSearchedAgain) {
  NiDX9Renderer* r = DeviceRenderer();
  Library(r, {Write("water.fx", kWater)}, true);
  NiD3DXEffectShader* best = Shader("Water", 1);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetTechnique()->GetName(), "WaterHigh");
  // The request for 1 was answered by the technique numbered 0, so that is the number to release.
  // Once its shader is gone the next request has to choose again, and by then WaterHigh fails
  // validation.
  ASSERT_TRUE(library_->ReleaseShader("Water", 0));
  pt::SetD3DXTechniqueValidation("WaterHigh", E_FAIL);
  best = Shader("Water", 1);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetTechnique()->GetName(), "WaterLow");
  // Still marked as a choice, although the technique found has the number 2.
  EXPECT_EQ(best->GetImplementation(), 0xFFFFFFFFu);
  EXPECT_EQ(Shader("Water", 0), nullptr);  // that number asks for that technique only
}

TEST_F(EffectLibraryTest, GlobalConstantsAreReleasedWithTheirFile) {
  NiDX9Renderer* r = DeviceRenderer();
  const std::string source =
      "float4 Wind : GLOBAL = {1, 2, 3, 4};\n"
      "float4 VS(float4 p : POSITION) : POSITION { return p + Wind; }\n"
      "technique Sway { pass { VertexShader = compile vs_2_0 VS(); } }\n";
  Library(r, {Write("sway.fx", source)}, true);
  // Global constants live in the shader factory and not in the library. Dropping the library
  // deletes its file, and the file has to take its constant out again.
  EXPECT_NE(NiShaderFactory::FindGlobalConstant("Wind"), nullptr);
  library_ = nullptr;
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("Wind"), nullptr);
}

}  // namespace effect_library_test

namespace effect_library_test {

TEST_F(EffectLibraryTest, TimeEffectsMarkTheGeometryAndItsAncestorsForSelectiveUpdate) {
  NiDX9Renderer* r = DeviceRenderer();
  const std::string source =
      "float Wave : SIN_TIME;\n"
      "float4 VS(float4 p : POSITION) : POSITION { return p * Wave; }\n"
      "technique Ripple { pass { VertexShader = compile vs_2_0 VS(); } }\n";
  Library(r, {Write("ripple.fx", source)}, true);
  NiD3DXEffectShader* shader = Shader("Ripple", 0);
  ASSERT_NE(shader, nullptr);
  // The SIN_TIME parameter marks the technique as depending on time, and that is what makes
  // SetupGeometry act on the scene below.
  ASSERT_TRUE(shader->GetTechnique()->GetTimeParameterPresent());
  NiPointer<NiNode> root = new NiNode;
  NiNode* child = new NiNode;
  root->AttachChild(child);
  NiTriShape* shape = new NiTriShape;
  child->AttachChild(shape);
  // Cleared on the root, so that finding it set there later shows that SetupGeometry went up from
  // the shape through its parents.
  root->SetFlags(uint16_t(root->GetFlags() & ~NiAVObject::SELECTIVE_UPDATE));
  // Two calls, as for a shape that is set up more than once: the second must find the controller
  // of the first and not add another.
  for (int call = 0; call < 2; ++call) EXPECT_TRUE(shader->SetupGeometry(shape));
  for (NiAVObject* object : {static_cast<NiAVObject*>(shape), static_cast<NiAVObject*>(child), static_cast<NiAVObject*>(root)}) {
    EXPECT_NE(object->GetFlags() & NiAVObject::SELECTIVE_UPDATE, 0);
  }
  EXPECT_FALSE(shader->SetupGeometry(nullptr));

  // One time controller for both calls, keeping the geometry's update time.
  uint32_t controllers = 0;
  for (NiTimeController* c = shape->GetControllers(); c; c = c->GetNext()) ++controllers;
  EXPECT_EQ(controllers, 1u);
  auto* sync = NiDynamicCast<NiTimeSyncController>(shape->GetControllers());
  ASSERT_NE(sync, nullptr);
  auto* time = NiDynamicCast<NiFloatExtraData>(shape->GetExtraData(NiInternedString("NDL_UpdateTime")));
  ASSERT_NE(time, nullptr);
  // The controller and the shape share one extra data object, so a time given to the controller
  // can be read from the geometry by name.
  EXPECT_EQ(sync->GetUpdateTime(), time);
  sync->Update(2.5f);
  EXPECT_EQ(time->GetValue(), 2.5f);
  sync->Update(2.5f);  // unchanged time: skipped
  EXPECT_EQ(time->GetValue(), 2.5f);
  sync->Update(3.0f);
  EXPECT_EQ(time->GetValue(), 3.0f);
}

// What a drawing test started, stopped in order: the renderer (and with it the factory's shaders and
// libraries) before the shader system, then the global constants the test registered.
struct StopDrawing {
  // A reference to the fixture's own pointer. Setting a copy to null would leave the renderer
  // alive while the shader system shuts down.
  NiPointer<NiDX9Renderer>& renderer;
  std::vector<const char*> globals;
  ~StopDrawing() {
    renderer = nullptr;
    NiD3DShaderSystem::Shutdown();
    for (const char* name : globals) NiShaderFactory::ReleaseGlobalConstant(name);
  }
};

// Two passes drawn by the OpenGL backend: the first writes the geometry's Tint attribute, the
// second adds the global Boost over it; the clear colour stays around the quad. The shader comes
// the way the game gets it: by name from the Direct3D 9 factory holding the library.
TEST_F(EffectLibraryTest, AnEffectDrawsItsPassesIntoTheFrame) {
  // Declared first and so destroyed last, after the shapes and pixel data below. It also runs when
  // a failed assertion or the skip returns early.
  StopDrawing stop{renderer_, {"Boost"}};
  NiDX9Renderer* r = StartDrawing();
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory, NiDX9ShaderFactory::Get());
  ASSERT_NE(r, nullptr);
  if (!pt::D3D9Drawing(r->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";

  // The alpha of 0 adds nothing to the target's alpha, and the three colours are chosen to keep
  // the sums below 1.
  const float boost[] = {0.25f, 0.5f, 0.125f, 0.0f};
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("Boost", 7, sizeof boost, boost));
  const char* const source =
      "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
      "float4 Tint = {0, 0, 0, 1};\n"
      "float4 Boost : GLOBAL;\n"
      "float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }\n"
      "float4 PSTint() : COLOR0 { return Tint; }\n"
      "float4 PSBoost() : COLOR0 { return Boost; }\n"
      "technique Glow < string shadername = \"Glow\"; >\n"
      "{\n"
      "  pass Base { CullMode = NONE; AlphaBlendEnable = false;\n"
      "    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSTint(); }\n"
      "  pass Add { CullMode = NONE; AlphaBlendEnable = true; SrcBlend = ONE; DestBlend = ONE;\n"
      "    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSBoost(); }\n"
      "}\n";
  // The library is held by the fixture and by the factory, and the factory is where the material
  // finds the name Glow.
  factory->InsertLibrary(Library(r, {Write("glow.fx", source)}));

  // A quad at depth 5 in front of a camera seeing 10 x 10 there: the middle 40% across, and
  // from 10% to 70% of the upper half.
  auto* points = NiAlloc<GePoint3>(4);
  // With 10 units on 64 pixels a unit is 6.4 pixels. x from -2 to 2 gives columns 32 - 12.8 = 19.2
  // to 44.8, and y from 0.5 to 3.5 gives rows 32 - 3.2 = 28.8 up to 32 - 22.4 = 9.6.
  points[0] = GePoint3{-2, 0.5f, 5};
  points[1] = GePoint3{2, 0.5f, 5};
  points[2] = GePoint3{-2, 3.5f, 5};
  points[3] = GePoint3{2, 3.5f, 5};
  auto* triangles = NiAlloc<uint16_t>(6);
  // Two triangles over the shared edge from 1 to 2, wound the same way.
  const uint16_t list[] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i) triangles[i] = list[i];
  NiPointer<NiTriShape> quad =
      new NiTriShape(new NiTriShapeData(4, points, nullptr, nullptr, nullptr, 0, 0, 2, triangles));
  quad->SetPropertyState(new NiPropertyState);
  const float tint[] = {0.5f, 0.25f, 0.125f, 1.0f};
  // Extra data with the name of an effect parameter takes the place of its default, so the first
  // pass writes this colour and not the {0, 0, 0, 1} in the source.
  ASSERT_TRUE(quad->AddExtraData("Tint", new NiFloatsExtraData(4, tint)));
  ASSERT_TRUE(quad->ApplyMaterial(NiSingleShaderMaterial::GetOrCreateByName("Glow", false)));
  quad->Update(0.0f);
  // Given by hand after Update. The corners lie 2.5 from the centre (half sides of 2 and 1.5),
  // inside the radius of 3.
  quad->SetWorldBound(NiBoundSphere(GePoint3{0, 2, 5}, 3));

  ASSERT_TRUE(r->BeginOnScreenFrame());
  // Set before the target group begins, since beginning it with CLEAR_ALL is what uses the colour.
  r->SetBackgroundColor(NiColorA{0.25f, 0.5f, 0.75f, 1.0f});
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  r->SetCameraData(GePoint3{0, 0, 0}, GePoint3{0, 0, 1}, GePoint3{0, 1, 0}, GePoint3{1, 0, 0},
                   NiFrustum(-1, 1, 1, -1, 1, 100, false), NiViewport());
  quad->RenderImmediate(r);
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndOnScreenFrame());
  ASSERT_TRUE(r->DisplayOnScreenFrame());
  EXPECT_EQ(pt::D3D9DrawCount(r->GetD3DDevice()), 2u) << pt::DebugOutput();
  // Shows that the draws came from the effect library's shader and not from some other one the
  // material ended up with.
  EXPECT_NE(dynamic_cast<NiD3DXEffectShader*>(quad->GetMaterialInstance(0).m_spCachedShader.Get()), nullptr);
  // Each pass with its own pixel program; only the second blends.
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(r->GetD3DDevice());
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_NE(draws[0].pixelShader, draws[1].pixelShader);
  EXPECT_EQ(draws[0].RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
  EXPECT_EQ(draws[1].RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));

  NiPixelDataPtr shot = r->TakeScreenShot(nullptr, nullptr);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->GetWidth(), 64u);
  ASSERT_EQ(shot->GetHeight(), 64u);
  // The quad spans columns 19.2 to 44.8 and rows 9.6 to 28.8 (row 0 at the top).
  const float inside[] = {tint[0] + boost[0], tint[1] + boost[1], tint[2] + boost[2]};
  const float clear[] = {0.25f, 0.5f, 0.75f};
  uint32_t checked = 0;
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      // Pixels close to the edge are in neither set. The left edge is at 19.2, so inside starts at
      // 21 and outside stops at 16, and the result does not hang on how the backend fills edge
      // pixels.
      const bool in = x >= 21 && x <= 42 && y >= 11 && y <= 27;
      const bool out = x < 17 || x > 46 || y < 7 || y > 31;
      if (!in && !out) continue;
      const float* want = in ? inside : clear;
      const uint8_t* p = shot->GetPixels() + (size_t(y) * 64 + x) * 4;  // B, G, R, X
      for (int c = 0; c < 3; ++c) {
        // Blue is stored first, so channel c, with red as 0, is at 2 - c. The tolerance of 2
        // leaves room for rounding in two passes. A fatal assertion ends the test at the first
        // wrong pixel, where thousands could follow.
        ASSERT_LE(std::abs(int(p[2 - c]) - want[c] * 255.0f), 2.0f)
            << "pixel " << x << "," << y << " channel " << c << (in ? " inside" : " outside");
      }
      ++checked;
    }
  }
  // Inside are 22 x 17 = 374 pixels and outside 4096 - 30 x 25 = 3346, together 3720. The bound
  // catches ranges that would skip most of the picture.
  EXPECT_GT(checked, 3000u);
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
}

}  // namespace effect_library_test

namespace effect_library_test {

// The seen-through pass for the focus actor ("TransparentActor", as the sample's effect writer writes it)
// drawn by the OpenGL backend after the world and the actor's own nearer parts: a wall 200 units
// before the actor's body and an arm 30 units before it, both opaque and writing depth. The body's
// pass shows it faintly (its lit texture at the pass's opacity over the wall) where the wall hides
// it, and nowhere else: not through its own arm, which stands nearer to it than the pass's depth
// offset, and not where nothing hides it.
TEST_F(EffectLibraryTest, TheSeenThroughPassShowsTheActorBehindTheWorldButNotBehindItsOwnArm) {
  // As in the test before, declared first so that the shapes go before the renderer. The three sun
  // constants are named here because nothing else would take them out again.
  StopDrawing stop{renderer_, {"SunLightDir", "SunColor", "SunAmbient"}};
  NiDX9Renderer* r = StartDrawing();
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  ASSERT_NE(r, nullptr);
  if (!pt::D3D9Drawing(r->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";

  // The sun travels away from the camera, so a face turned to the camera is fully lit:
  // ambient + sun, each channel at most 1.
  const float sunDirection[] = {0, 0, 1, 0}, sunColor[] = {0.5f, 0.25f, 0.5f, 0}, sunAmbient[] = {0.25f, 0.25f, 0.125f, 0};
  // 12 bytes: the first three floats of each array, without the fourth.
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("SunLightDir", 7, 12, sunDirection));
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("SunColor", 7, 12, sunColor));
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("SunAmbient", 7, 12, sunAmbient));
  const char* const plain =
      "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
      "float4 Tint = {0, 0, 0, 1};\n"
      "float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }\n"
      "float4 PS() : COLOR0 { return Tint; }\n"
      "technique Plain { pass P0 { CullMode = NONE; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true;\n"
      "  ZFunc = LessEqual; VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
  const modelfx::ActorEffect seen = modelfx::kSeenThroughEffects[0];
  // The quads below carry no bone weights, so the effect picked by position has to be one without
  // skinning, and the seen-through kind at that.
  ASSERT_TRUE(seen.seenThrough && !seen.skinned);
  factory->InsertLibrary(Library(r, {Write("plain.fx", plain), Write("seen.fx", modelfx::ActorEffectSource(seen))}));

  // A quad facing the camera at depth z over [x0, x1] x [y0, y1].
  const auto quad = [](float x0, float x1, float y0, float y1, float z) {
    auto* points = NiAlloc<GePoint3>(4);
    points[0] = GePoint3{x0, y0, z};
    points[1] = GePoint3{x1, y0, z};
    points[2] = GePoint3{x0, y1, z};
    points[3] = GePoint3{x1, y1, z};
    // The normals point along -z, back at the camera and straight against the sun's direction,
    // which gives the full sun colour with no falloff.
    auto* normals = NiAlloc<GePoint3>(4);
    auto* uv = NiAlloc<NiTexCoord>(4);
    for (int i = 0; i < 4; ++i) normals[i] = GePoint3{0, 0, -1}, uv[i] = NiTexCoord{float(i % 2), float(i / 2)};
    auto* triangles = NiAlloc<uint16_t>(6);
    const uint16_t list[] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) triangles[i] = list[i];
    NiPointer<NiTriShape> shape = new NiTriShape(new NiTriShapeData(4, points, normals, nullptr, uv, 1, 0, 2, triangles));
    // Width plus height is more than half the diagonal, so the sphere holds the whole quad.
    shape->SetWorldBound(NiBoundSphere(GePoint3{(x0 + x1) / 2, (y0 + y1) / 2, z}, std::fabs(x1 - x0) + std::fabs(y1 - y0)));
    return shape;
  };
  // The wall and the arm share the Plain effect and differ in shape and in this tint.
  const auto tinted = [](NiTriShape* shape, const float* tint) {
    EXPECT_TRUE(shape->AddExtraData("Tint", new NiFloatsExtraData(4, tint)));
    EXPECT_TRUE(shape->ApplyMaterial(NiSingleShaderMaterial::GetOrCreateByName("Plain", false)));
    shape->UpdateProperties();
    shape->Update(0.0f);
  };
  // The camera at the origin looks along +z with a 90-degree view: at depth z the screen spans
  // x and y from -z to z, 64 pixels across.
  const float wallTint[] = {0.25f, 0.5f, 0.25f, 1}, armTint[] = {0.75f, 0.25f, 0.25f, 1};
  // Column = 32 + 32 x / z, and rows likewise. The wall's left edge at x = 0 falls on column 32,
  // its right edge at 400 / 300 is beyond the screen, and so are its top and bottom. The depths of
  // 300, 470 and 500 put the wall 200 and the arm 30 units before the body.
  NiPointer<NiTriShape> wall = quad(0, 400, -400, 400, 300);  // the right half of the screen
  NiPointer<NiTriShape> arm = quad(-250, -125, -40, 40, 470);  // columns 15 to 23, rows 29 to 35
  NiPointer<NiTriShape> body = quad(-300, 300, -150, 150, 500);  // columns 13 to 51, rows 22 to 42
  tinted(wall, wallTint);
  tinted(arm, armTint);
  const uint8_t texel[] = {0x40, 0xC0, 0xF0};  // R, G, B of the body's texture
  NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, NiPixelFormatDesc::BGRA8888);
  // The four texels are alike, so neither filtering nor the texture coordinates affect the colour.
  // The format stores blue first while texel lists red first, hence the crossed indices.
  for (uint32_t i = 0; i < 4; ++i) {
    uint8_t* t = pixels->GetPixels() + 4 * i;
    t[0] = texel[2], t[1] = texel[1], t[2] = texel[0], t[3] = 255;
  }
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(NiSourceTexture::Create(pixels));
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, map);
  body->AddProperty(texturing);
  ASSERT_TRUE(body->ApplyMaterial(NiSingleShaderMaterial::GetOrCreateByName(seen.name, false)));
  body->UpdateProperties();
  body->Update(0.0f);

  ASSERT_TRUE(r->BeginOnScreenFrame());
  r->SetBackgroundColor(NiColorA{0, 0, 0, 1});
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  r->SetCameraData(GePoint3{0, 0, 0}, GePoint3{0, 0, 1}, GePoint3{0, 1, 0}, GePoint3{1, 0, 0},
                   NiFrustum(-1, 1, 1, -1, 1, 10000, false), NiViewport());
  // The order is part of the case: the wall and the arm have to lay down their depth before the
  // body's pass compares with it. Drawn first, the body would find nothing in front of it.
  wall->RenderImmediate(r);
  arm->RenderImmediate(r);
  body->RenderImmediate(r);
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndOnScreenFrame());
  ASSERT_TRUE(r->DisplayOnScreenFrame());
  // One draw for each shape, since each technique used here runs a single pass.
  EXPECT_EQ(pt::D3D9DrawCount(r->GetD3DDevice()), 3u) << pt::DebugOutput();
  NiPixelDataPtr shot = r->TakeScreenShot(nullptr, nullptr);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->GetWidth(), 64u);

  const float a = modelfx::kSeenThroughAlpha;
  float lit[3], throughWall[3];
  for (int c = 0; c < 3; ++c) {
    // The light is cut at 1 before it meets the texture. Here it is 0.75, 0.5 and 0.625, and with
    // texels of 64, 192 and 240 the lit body comes to 48, 96 and 150 out of 255. The next line
    // mixes that over the wall by the pass's opacity.
    lit[c] = std::min(1.0f, sunAmbient[c] + sunColor[c]) * texel[c] / 255.0f;
    throughWall[c] = lit[c] * a + wallTint[c] * (1 - a);
  }
  const float black[] = {0, 0, 0};
  const float* wallOnly = wallTint;
  // Pixels well inside each area: the wall over the body, the wall alone, the arm, the body seen
  // by nothing before it, and the clear colour.
  struct Area {
    const char* what;
    int x0, x1, y0, y1;
    const float* want;
  };
  // Both ends of a range are included, and each area stays clear of its neighbours. Behind the
  // wall runs from 34, as the wall starts at 32, to 49, as the body ends at 51. The uncovered body
  // is taken from rows 24 to 27, above the arm that starts at 29, and has to be black: the pass
  // draws nothing where nothing hides the body.
  const Area areas[] = {{"the body behind the wall", 34, 49, 24, 40, throughWall},
                        {"the wall alone", 34, 62, 2, 20, wallOnly},
                        {"the arm before the body", 17, 22, 30, 34, armTint},
                        {"the body hidden by nothing", 15, 30, 24, 27, black},
                        {"the clear colour", 2, 10, 2, 60, black}};
  for (const Area& area : areas) {
    SCOPED_TRACE(area.what);
    int wrong = 0;
    for (int y = area.y0; y <= area.y1; ++y)
      for (int x = area.x0; x <= area.x1; ++x) {
        const uint8_t* p = shot->GetPixels() + (size_t(y) * 64 + size_t(x)) * 4;  // B, G, R, X
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(p[2 - c]) - area.want[c] * 255.0f) > 3.0f) {
            // Prints the first three wrong pixels of an area and goes on counting the rest. The
            // break below counts a pixel once even when several of its channels are off.
            if (++wrong <= 3)
              ADD_FAILURE() << x << "," << y << ": " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
            break;
          }
      }
    EXPECT_EQ(wrong, 0);
  }
  // Compared with an empty list and not just tested for size, so that a failure prints the
  // backend's messages.
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
  EXPECT_TRUE(Reports().empty()) << Reports()[0];
}

}  // namespace effect_library_test
