// Fixture of the shader program tests: a renderer over a stand-in device with its state cache,
// a shader factory whose error callback records every report, the built-in program creators
// and the program factory bound to the renderer, inside a fresh working folder.
#pragma once
#include <d3dx9.h>

#include <string>
#include <vector>

#include "DX9RendererFixture.h"
#include "platform/d3dx9/test/D3DXTest.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/dx9/renderer/NiD3DHLSLShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreatorHLSL.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"
#include "tests/support/PlatformTempDir.h"

namespace dx9test {

// Owns a copy of the text, so a report stays valid after the callback's pointer is gone. The
// defaulted comparison covers the text and both codes, which lets tests compare whole lists of
// reports.
struct ShaderReport {
  std::string text;
  uint32_t code1;
  uint32_t code2;
  bool operator==(const ShaderReport&) const = default;
};

// One list for the whole test program, because the callback is a plain function and has no fixture
// to write to. SetUp empties it, so reports don't carry over between tests.
inline std::vector<ShaderReport>& ShaderReports() {
  static std::vector<ShaderReport> reports;
  return reports;
}

// Null text is stored as an empty string, since building a std::string from null is undefined.
inline uint32_t RecordShaderReport(const char* text, uint32_t code1, uint32_t code2) {
  ShaderReports().push_back({text ? text : "", code1, code2});
  return 0;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShaderReport; failures then show the fields instead of raw bytes.
inline void PrintTo(const ShaderReport& r, std::ostream* os) { *os << "{\"" << r.text << "\", " << r.code1 << ", " << r.code2 << "}"; }

// Assembly and HLSL sources the stand-in D3DX accepts.
inline constexpr char kAsmVertex[] = "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\n";
inline constexpr char kAsmPixel[] = "ps_2_0\nmov oC0, c0\n";
// Declares column-major and row-major matrices, an array of 4x3 matrices, a vector, a bool and an
// int. Each one is used in main, because an HLSL compiler may drop unused globals from the
// constant table.
inline constexpr char kHlslVertex[] = R"(
float4x4 World;
row_major float4x4 RowWorld;
float4x3 BoneMatrix3[30];
float4 Tint;
bool UseFog;
int Count;
struct VSIn { float4 pos : POSITION; };
struct VSOut { float4 pos : POSITION; float4 color : COLOR0; };
VSOut main(VSIn In)
{
    VSOut Out;
    Out.pos = mul(In.pos, World) + mul(In.pos, RowWorld) + mul(In.pos, BoneMatrix3[Count]).xyzz;
    Out.color = Tint;
    if (UseFog) Out.color.a = 0;
    return Out;
}
)";
inline constexpr char kHlslPixel[] = R"(
float4 Colors[3];
float4x4 Mat;
struct PSIn { float2 uv : TEXCOORD0; };
float4 main(PSIn In) : COLOR0
{
    return Colors[0] + Colors[1] + Colors[2] + mul(float4(In.uv, 0, 1), Mat);
}
)";

class ShaderProgramTest : public DX9Test {
protected:
  // The order matters: old reports are cleared before the callback is installed, and the render
  // state is made before its constant store is fetched. A failed ASSERT here skips the test body,
  // but GoogleTest still runs TearDown.
  void SetUp() override {
    DX9Test::SetUp();
    platform::test::ResetD3DX();
    ShaderReports().clear();
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&RecordShaderReport);
    renderer_ = &RendererWithDevice();
    ASSERT_NE(renderer_->GetD3DDevice(), nullptr);
    ASSERT_NE(NiDX9RendererTestAccess::MakeRenderState(*renderer_, true), nullptr);
    store_ = renderer_->GetRenderState()->GetShaderConstantStore();
    ASSERT_NE(store_, nullptr);
    NiD3DShaderProgramFactory::RegisterBuiltInCreators();
    ASSERT_TRUE(NiD3DShaderProgramFactory::AttachRenderer(renderer_));
    // Taken last, so objects created by the set-up are already in the baseline.
    objectsBefore_ = NiRefObject::GetLiveObjectCount();
  }

  // Undoes the set-up before the base class does its own cleanup. Clearing factory_ drops a
  // reference, while store_ and renderer_ are raw pointers that are merely forgotten.
  void TearDown() override {
    NiD3DShaderProgramFactory::DetachRenderer();
    NiD3DShaderProgramFactory::RemoveBuiltInCreators();
    factory_ = nullptr;
    store_ = nullptr;
    renderer_ = nullptr;
    DX9Test::TearDown();
  }

  static NiD3DShaderProgramCreator* Creator(const char* extension) {
    return NiD3DShaderProgramFactory::GetProgramCreator(extension);
  }

  // A constant entry of one attribute type at a register.
  static NiShaderConstantMapEntryPtr Entry(const char* key, uint32_t type, int32_t reg, uint32_t count,
                                           const void* data = nullptr, uint32_t size = 0) {
    NiShaderConstantMapEntryPtr e = new NiShaderConstantMapEntry;
    e->SetKey(key);
    // The mapping kind sits in the top four bits and the attribute type below it, so a type must
    // stay under 2^28 to leave the kind intact.
    e->SetFlags((NiShaderConstantMapEntry::SCM_CONSTANT << 28) | type);
    e->SetShaderRegister(reg);
    e->SetRegisterCount(count);
    if (data) e->SetData(size, 0, data, true);
    return e;
  }

  // The float registers the device received at the last commit.
  std::vector<float> CommittedFloats(uint32_t kind, uint32_t first, uint32_t count) {
    store_->Commit();
    const platform::test::D3D9StateSnapshot s = platform::test::D3D9State(renderer_->GetD3DDevice());
    std::vector<float> out;
    // Counts single floats, four to a register: first 2 and count 1 cover floats 8 to 11.
    for (uint32_t i = first * 4; i < (first + count) * 4; ++i) {
      // Kind 0 reads the flat vertex list, where -999 marks a float beyond its end. Any other kind
      // reads the pixel registers by row and component, so float 9 is register 2, component 1.
      out.push_back(kind == 0 ? (i < s.vertexFloats.size() ? s.vertexFloats[i] : -999.0f) : s.pixelFloats[i / 4][i % 4]);
    }
    return out;
  }

  NiShaderFactoryPtr factory_;
  NiDX9Renderer* renderer_ = nullptr;
  NiDX9ShaderConstantStore* store_ = nullptr;
  uint32_t objectsBefore_ = 0;
  TempDir dir_;
};

}  // namespace dx9test
