/*
 * Checks the D3DX 9 effect calls against one shared effect text: parsing, value conversion, error
 * text, technique validation, and what a pass sends. Tests that only read or set values use the
 * effect compiler, which takes no device; those that validate or run techniques build a full
 * effect on the fixture's device. An in-memory include handler feeds the compile. In most pass
 * tests a recording state manager takes the effect's calls in place of the device and turns each
 * into a line of text, so that a whole pass compares as a list of strings. A pass is driven as
 * SetTechnique, Begin, BeginPass, CommitChanges, EndPass, End.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "D3DXFixture.h"

namespace {

using namespace d3dxtest;

// Many expectations below are tied to this text: parameter and annotation order, default values,
// register contents and the order of states within a pass. Adding or moving a declaration shifts
// the indices and counts that the tests check. It is an array and not a pointer, so sizeof kEffect
// - 1 is the length of the text without its terminating zero.
const char kEffect[] = R"(
#include "common.fxh"
float4x4 WorldViewProj : WORLDVIEWPROJECTION < string VarType = "PREDEFINED"; >;
float4 Diffuse : MaterialDiffuse < string UIName = "diffuse"; float4 uimin = {0, 0, 0, 0}; > = {1, 0.5, 0.25, 1};
float Gloss < float min = 0; float max = 10; > = 4.5;
int Count = 3;
bool Flag = true;
float3 Arr[2] = {1, 2, 3, 4, 5, 6};
string Desc = "a text";
float3x3 Basis;
texture BaseMap < string NTM = "base"; >;
sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Point; AddressU = Clamp; };
float4 UnusedByAll;
#ifdef _DX9
float4 OnlyDX9;
#endif

struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VSOut VS(float4 p : POSITION, float2 uv : TEXCOORD0) { VSOut o; o.pos = mul(p, WorldViewProj); o.uv = uv; return o; }
float4 PS(VSOut i) : COLOR0 { return tex2D(BaseSampler, i.uv) * Diffuse * Gloss * COMMON_SCALE; }
VSOut VS3(float4 p : POSITION, float2 uv : TEXCOORD0) { VSOut o; o.pos = p; o.uv = uv; return o; }
float4 PS3(VSOut i) : COLOR0 { return Diffuse; }

technique Simple < string shadername = "Water"; int implementation = 1; bool softwarevprequired = false; >
{
    pass P0 < string note = "first"; >
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        FogStart = 2.5;
        ColorOp[1] = Disable;
        MinFilter[2] = Anisotropic;
    }
    pass P1
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = NULL;
        Texture[3] = <BaseMap>;
        ZWriteEnable = false;
    }
}

technique Model3
{
    pass { VertexShader = compile vs_3_0 VS3(); PixelShader = compile ps_3_0 PS3(); }
}
)";

// Serves #include from memory. The pointers handed out by Open point into the strings of the map,
// so this object must outlive the compile that uses it and the map must not change meanwhile.
class TextInclude : public ID3DXInclude {
 public:
  // kEffect multiplies by COMMON_SCALE in its pixel shader, so it does not compile without this
  // entry.
  std::map<std::string, std::string> files{{"common.fxh", "#define COMMON_SCALE 2.0\n"}};
  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, LPCVOID, LPCVOID* data, UINT* bytes) override {
    auto it = files.find(name);
    // An unknown name fails the compile, which the missing.fxh case among the bad descriptions
    // relies on.
    if (it == files.end()) return E_FAIL;
    *data = it->second.data();
    *bytes = static_cast<UINT>(it->second.size());
    return S_OK;
  }
  // Nothing to free, since the map still owns the text that Open returned.
  HRESULT Close(LPCVOID) override { return S_OK; }
};

// The list ends at the pair of null pointers, as D3DX macro lists do. _DX9 switches on the OnlyDX9
// parameter of kEffect, which makes 12 parameters instead of 11.
const D3DXMACRO kDx9Macros[] = {{"_DX9", "1"}, {"ENGINE_USE_D3DX_FALLBACKS", "1"}, {nullptr, nullptr}};

// A state manager that writes down every call.
class RecordingStateManager : public ID3DXEffectStateManager {
 public:
  // Calls in the order they came, one line of text each, until Take empties the list.
  std::vector<std::string> calls;
  // Starts at 1 for the test that owns the object on its stack. The tests read it to see whether
  // an effect holds a reference.
  ULONG refs = 1;

  // Follows the COM rule: a granted interface carries a new reference, a refused one sets the
  // pointer to null.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_ID3DXEffectStateManager) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Does not delete at zero, because the managers here are local variables and end with their
  // scope.
  ULONG Release() override { return --refs; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return Note("Transform"); }
  HRESULT SetMaterial(const D3DMATERIAL9*) override { return Note("Material"); }
  HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return Note("Light"); }
  HRESULT LightEnable(DWORD, BOOL) override { return Note("LightEnable"); }
  // State and value are written as plain numbers, so CullMode = None (state 22, value 1) reads "RS
  // 22 1".
  HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override {
    return Note("RS " + std::to_string(s) + " " + std::to_string(v));
  }
  // A pointer differs from run to run, so the line tells just whether a texture was given. Two
  // different textures therefore give the same line.
  HRESULT SetTexture(DWORD stage, LPDIRECT3DBASETEXTURE9 t) override {
    return Note("TEX " + std::to_string(stage) + (t ? " set" : " null"));
  }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s, DWORD v) override {
    return Note("TSS " + std::to_string(stage) + " " + std::to_string(s) + " " + std::to_string(v));
  }
  HRESULT SetSamplerState(DWORD stage, D3DSAMPLERSTATETYPE s, DWORD v) override {
    return Note("SS " + std::to_string(stage) + " " + std::to_string(s) + " " + std::to_string(v));
  }
  HRESULT SetNPatchMode(FLOAT) override { return Note("NPatch"); }
  HRESULT SetFVF(DWORD) override { return Note("FVF"); }
  // As with textures, the shader pointer is reduced to set or null.
  HRESULT SetVertexShader(LPDIRECT3DVERTEXSHADER9 s) override { return Note(s ? "VS set" : "VS null"); }
  HRESULT SetPixelShader(LPDIRECT3DPIXELSHADER9 s) override { return Note(s ? "PS set" : "PS null"); }
  // The data is copied into text during the call, so the line does not depend on the caller's
  // array afterwards.
  HRESULT SetVertexShaderConstantF(UINT start, const FLOAT* data, UINT count) override {
    return Floats("VSF", start, data, count);
  }
  HRESULT SetPixelShaderConstantF(UINT start, const FLOAT* data, UINT count) override {
    return Floats("PSF", start, data, count);
  }
  // For int and bool registers the line holds the first register and the count but not the values,
  // so a test cannot check those values here.
  HRESULT SetVertexShaderConstantI(UINT start, const INT*, UINT count) override {
    return Note("VSI " + std::to_string(start) + " " + std::to_string(count));
  }
  HRESULT SetPixelShaderConstantI(UINT start, const INT*, UINT count) override {
    return Note("PSI " + std::to_string(start) + " " + std::to_string(count));
  }
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL*, UINT count) override {
    return Note("VSB " + std::to_string(start) + " " + std::to_string(count));
  }
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL*, UINT count) override {
    return Note("PSB " + std::to_string(start) + " " + std::to_string(count));
  }

  // Swapping with an empty list hands over the lines and clears the log in one step, so each check
  // sees just the calls made since the previous Take.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

 private:
  // Answers S_OK for every recorded call, so the effect sees each state as accepted.
  HRESULT Note(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }
  // count is in registers of four floats, so count * 4 numbers are written. With %g a whole number
  // has no decimals: start 1 and the data 4.5, 0, 0, 0 give "PSF 1: 4.5 0 0 0".
  HRESULT Floats(const char* what, UINT start, const FLOAT* data, UINT count) {
    std::string line = std::string(what) + " " + std::to_string(start) + ":";
    for (UINT i = 0; i < count * 4; ++i) {
      char number[32];
      std::snprintf(number, sizeof number, " %g", data[i]);
      line += number;
    }
    return Note(line);
  }
};

DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

class PlatformD3DXEffect : public D3DXTest {
 protected:
  // The effect of kEffect on the fixture's device.
  void MakeEffect(Com<ID3DXEffect>& effect) {
    // The handler lives just for this call, which is enough because the include is read while the
    // text compiles.
    TextInclude include;
    Com<ID3DXBuffer> errors;
    // Uses the device the test already made, with its own creation flags, and makes a default one
    // if there is none.
    HRESULT hr = D3DXCreateEffect(device_ ? device_.get() : Device(), kEffect, sizeof kEffect - 1, kDx9Macros,
                                  &include, 0, nullptr, &effect, &errors);
    // A failed EXPECT in a helper does not stop the calling test, so most callers follow with
    // ASSERT_TRUE(effect) before they use the result.
    EXPECT_EQ(hr, D3D_OK) << TextOf(errors.get());
  }
};

// Reads back everything kEffect declares. No device is needed, as the compiler object offers the
// same reading calls as an effect.
TEST_F(PlatformD3DXEffect, CompilerReadsParametersAnnotationsTechniquesAndPasses) {
  TextInclude include;
  Com<ID3DXEffectCompiler> compiler;
  Com<ID3DXBuffer> errors;
  ASSERT_EQ(D3DXCreateEffectCompiler(kEffect, sizeof kEffect - 1, kDx9Macros, &include, 0, &compiler, &errors), D3D_OK)
      << TextOf(errors.get());
  void* object = nullptr;
  // The compiler object is a base effect but not a full effect, so it refuses the one interface
  // and grants the other.
  EXPECT_EQ(compiler->QueryInterface(IID_ID3DXEffect, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(compiler->QueryInterface(IID_ID3DXBaseEffect, &object), S_OK);
  // Gives back the reference that the successful QueryInterface added.
  static_cast<IUnknown*>(object)->Release();

  D3DXEFFECT_DESC desc{};
  ASSERT_EQ(compiler->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Parameters, 12u);
  EXPECT_EQ(desc.Techniques, 2u);
  // VS, PS, VS3 and PS3.
  EXPECT_EQ(desc.Functions, 4u);

  // The rows must stay in the order of declaration in kEffect, because the loop compares row i
  // with the parameter at index i. elements is 0 for a parameter that is no array; Arr is a row
  // vector of 3 columns with 2 elements. Strings, textures and samplers have no rows or columns.
  const struct {
    const char* name;
    const char* semantic;
    D3DXPARAMETER_CLASS cls;
    D3DXPARAMETER_TYPE type;
    UINT rows, columns, elements, annotations;
  } parameters[] = {
      {"WorldViewProj", "WORLDVIEWPROJECTION", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 0, 1},
      {"Diffuse", "MaterialDiffuse", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 0, 2},
      {"Gloss", nullptr, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, 2},
      {"Count", nullptr, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 0, 0},
      {"Flag", nullptr, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 0, 0},
      {"Arr", nullptr, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 2, 0},
      {"Desc", nullptr, D3DXPC_OBJECT, D3DXPT_STRING, 0, 0, 0, 0},
      {"Basis", nullptr, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 3, 3, 0, 0},
      {"BaseMap", nullptr, D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0, 1},
      {"BaseSampler", nullptr, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0, 0, 0, 0},
      {"UnusedByAll", nullptr, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 0, 0},
      {"OnlyDX9", nullptr, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 0, 0},
  };
  for (UINT i = 0; i < desc.Parameters; ++i) {
    const auto& e = parameters[i];
    D3DXHANDLE h = compiler->GetParameter(nullptr, i);
    ASSERT_NE(h, nullptr);
    // Index and name must lead to the same handle, not merely to equal descriptions.
    EXPECT_EQ(compiler->GetParameterByName(nullptr, e.name), h) << e.name;
    D3DXPARAMETER_DESC d{};
    ASSERT_EQ(compiler->GetParameterDesc(h, &d), D3D_OK);
    EXPECT_STREQ(d.Name, e.name);
    if (e.semantic) {
      EXPECT_STREQ(d.Semantic, e.semantic);
    } else {
      // A parameter without a semantic reports a null pointer and not an empty string.
      EXPECT_EQ(d.Semantic, nullptr) << e.name;
    }
    EXPECT_EQ(d.Class, e.cls) << e.name;
    EXPECT_EQ(d.Type, e.type) << e.name;
    EXPECT_EQ(d.Rows, e.rows) << e.name;
    EXPECT_EQ(d.Columns, e.columns) << e.name;
    EXPECT_EQ(d.Elements, e.elements) << e.name;
    EXPECT_EQ(d.Annotations, e.annotations) << e.name;
    EXPECT_EQ(d.Flags, 0u) << e.name;
  }
  // One past the last index gives a null handle instead of an error code.
  EXPECT_EQ(compiler->GetParameter(nullptr, desc.Parameters), nullptr);
  // The effect writes MaterialDiffuse, so this finds it just if semantics are compared without
  // case.
  EXPECT_EQ(compiler->GetParameterBySemantic(nullptr, "MATERIALDIFFUSE"), compiler->GetParameterByName(nullptr, "Diffuse"));

  // Values, by handle or by name.
  D3DXVECTOR4 v;
  ASSERT_EQ(compiler->GetVector("Diffuse", &v), D3D_OK);
  EXPECT_EQ(v.y, 0.5f);
  EXPECT_EQ(v.z, 0.25f);
  float gloss = 0;
  EXPECT_EQ(compiler->GetFloat("Gloss", &gloss), D3D_OK);
  EXPECT_EQ(gloss, 4.5f);
  INT count = 0;
  EXPECT_EQ(compiler->GetInt("Count", &count), D3D_OK);
  EXPECT_EQ(count, 3);
  BOOL flag = FALSE;
  EXPECT_EQ(compiler->GetBool("Flag", &flag), D3D_OK);
  EXPECT_TRUE(flag);
  D3DXVECTOR4 arr[2];
  // Each float3 element fills x, y and z of its vector and w reads as 0. From {1, 2, 3, 4, 5, 6}
  // the second element is (4, 5, 6, 0).
  ASSERT_EQ(compiler->GetVectorArray("Arr", arr, 2), D3D_OK);
  EXPECT_EQ(arr[1].x, 4.0f);
  EXPECT_EQ(arr[1].z, 6.0f);
  EXPECT_EQ(arr[1].w, 0.0f);
  // As floats the same array is 2 * 3 values in a row with no padding, so index 5 holds the last
  // one.
  float flat[6];
  ASSERT_EQ(compiler->GetFloatArray("Arr", flat, 6), D3D_OK);
  EXPECT_EQ(flat[5], 6.0f);
  LPCSTR text = nullptr;
  ASSERT_EQ(compiler->GetString("Desc", &text), D3D_OK);
  EXPECT_STREQ(text, "a text");
  // Starts as a non-null value, so that the null check below proves the call wrote to it.
  LPDIRECT3DBASETEXTURE9 texture = reinterpret_cast<LPDIRECT3DBASETEXTURE9>(1);
  EXPECT_EQ(compiler->GetTexture("BaseMap", &texture), D3D_OK);
  EXPECT_EQ(texture, nullptr);

  // Annotations: by index or by name (without case), read with the parameter calls.
  D3DXHANDLE varType = compiler->GetAnnotationByName("WorldViewProj", "vartype");
  ASSERT_NE(varType, nullptr);
  ASSERT_EQ(compiler->GetString(varType, &text), D3D_OK);
  EXPECT_STREQ(text, "PREDEFINED");
  D3DXPARAMETER_DESC ad{};
  ASSERT_EQ(compiler->GetParameterDesc(varType, &ad), D3D_OK);
  EXPECT_EQ(ad.Flags, static_cast<DWORD>(D3DX_PARAMETER_ANNOTATION));
  EXPECT_EQ(ad.Type, D3DXPT_STRING);
  // Index 1 is the second annotation, after UIName.
  D3DXHANDLE uimin = compiler->GetAnnotation("Diffuse", 1);
  ASSERT_EQ(compiler->GetParameterDesc(uimin, &ad), D3D_OK);
  EXPECT_STREQ(ad.Name, "uimin");
  EXPECT_EQ(ad.Columns, 4u);
  float max = 0;
  EXPECT_EQ(compiler->GetFloat(compiler->GetAnnotationByName("Gloss", "MAX"), &max), D3D_OK);
  EXPECT_EQ(max, 10.0f);
  // Annotations are read-only: a set is refused although the handle is valid and the type fits.
  EXPECT_EQ(compiler->SetFloat(compiler->GetAnnotationByName("Gloss", "max"), 3.0f), D3DERR_INVALIDCALL);

  // Techniques and passes with their annotations and programs.
  D3DXHANDLE simple = compiler->GetTechniqueByName("Simple");
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(compiler->GetTechnique(0), simple);
  D3DXTECHNIQUE_DESC td{};
  ASSERT_EQ(compiler->GetTechniqueDesc(simple, &td), D3D_OK);
  EXPECT_STREQ(td.Name, "Simple");
  EXPECT_EQ(td.Passes, 2u);
  EXPECT_EQ(td.Annotations, 3u);
  INT implementation = 0;
  EXPECT_EQ(compiler->GetInt(compiler->GetAnnotationByName(simple, "implementation"), &implementation), D3D_OK);
  EXPECT_EQ(implementation, 1);
  ASSERT_EQ(compiler->GetString(compiler->GetAnnotation(simple, 0), &text), D3D_OK);
  EXPECT_STREQ(text, "Water");
  // Handles for techniques and passes go through the same annotation calls as those for
  // parameters.
  D3DXHANDLE p0 = compiler->GetPass(simple, 0);
  EXPECT_EQ(compiler->GetPassByName(simple, "P0"), p0);
  D3DXPASS_DESC pd{};
  ASSERT_EQ(compiler->GetPassDesc(p0, &pd), D3D_OK);
  EXPECT_STREQ(pd.Name, "P0");
  EXPECT_EQ(pd.Annotations, 1u);
  // The pass description points at compiled shader code, from which the version can be read:
  // compile vs_2_0 must give 2.0.
  EXPECT_EQ(D3DXGetShaderVersion(pd.pVertexShaderFunction), D3DVS_VERSION(2, 0));
  EXPECT_EQ(D3DXGetShaderVersion(pd.pPixelShaderFunction), D3DPS_VERSION(2, 0));
  // Sized for the largest vertex declaration, because the call takes no capacity for the array.
  D3DXSEMANTIC semantics[MAXD3DDECLLENGTH];
  UINT n = 0;
  ASSERT_EQ(D3DXGetShaderInputSemantics(pd.pVertexShaderFunction, semantics, &n), D3D_OK);
  // The inputs of VS are POSITION and TEXCOORD0, in that order.
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(semantics[1].Usage, static_cast<UINT>(D3DDECLUSAGE_TEXCOORD));
  ASSERT_EQ(compiler->GetString(compiler->GetAnnotationByName(p0, "note"), &text), D3D_OK);
  EXPECT_STREQ(text, "first");
  ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass(simple, 1), &pd), D3D_OK);
  // P1 sets PixelShader = NULL, which shows as a null function pointer while the call itself still
  // succeeds.
  EXPECT_EQ(pd.pPixelShaderFunction, nullptr);
  EXPECT_EQ(compiler->GetPass(simple, 2), nullptr);
  // A technique may be given by name where a handle is expected.
  ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass("Model3", 0), &pd), D3D_OK);
  // The pass of Model3 is written without a name.
  EXPECT_EQ(pd.Name, nullptr);
  EXPECT_EQ(D3DXGetShaderVersion(pd.pVertexShaderFunction), D3DVS_VERSION(3, 0));
  EXPECT_EQ(compiler->GetPassDesc(simple, &pd), D3DERR_INVALIDCALL);  // a technique is no pass

  // Without the macro the #ifdef part is left out.
  Com<ID3DXEffectCompiler> plain;
  ASSERT_EQ(D3DXCreateEffectCompiler(kEffect, sizeof kEffect - 1, nullptr, &include, 0, &plain, nullptr), D3D_OK);
  ASSERT_EQ(plain->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Parameters, 11u);
  EXPECT_EQ(plain->GetParameterByName(nullptr, "OnlyDX9"), nullptr);
  // Both compiler objects made in this test are counted as effects.
  EXPECT_EQ(pt::D3DXCallCounts().effects, 2u);
}

// Setting and reading need not use the same type or matrix layout, so the checks cross them: a
// value is set with one call and read with another.
TEST_F(PlatformD3DXEffect, ValuesConvertAndMatricesTranspose) {
  TextInclude include;
  Com<ID3DXEffectCompiler> e;
  ASSERT_EQ(D3DXCreateEffectCompiler(kEffect, sizeof kEffect - 1, kDx9Macros, &include, 0, &e, nullptr), D3D_OK);
  // Counting from 1 to 16 gives each cell its own value, so a swapped row and column shows at
  // once: _12 is 2 and _21 is 5.
  const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  D3DXMATRIX out;
  ASSERT_EQ(e->SetMatrix("WorldViewProj", &m), D3D_OK);
  // Read transposed, _12 comes from m._21, which is 5, and _41 from m._14, which is 4.
  ASSERT_EQ(e->GetMatrixTranspose("WorldViewProj", &out), D3D_OK);
  EXPECT_EQ(out._12, 5.0f);
  EXPECT_EQ(out._41, 4.0f);
  // Set transposed and read plainly, _21 holds m._12, which is 2.
  ASSERT_EQ(e->SetMatrixTranspose("WorldViewProj", &m), D3D_OK);
  ASSERT_EQ(e->GetMatrix("WorldViewProj", &out), D3D_OK);
  EXPECT_EQ(out._21, 2.0f);
  // The array forms: one matrix here, and no more than the parameter holds.
  const D3DXMATRIX two[2] = {m, m};
  ASSERT_EQ(e->SetMatrixTransposeArray("WorldViewProj", two, 1), D3D_OK);
  ASSERT_EQ(e->GetMatrix("WorldViewProj", &out), D3D_OK);
  EXPECT_EQ(out._41, 4.0f);
  // WorldViewProj is a single matrix, so a count of 2 is refused as a whole; the read that follows
  // still finds the value set before.
  EXPECT_EQ(e->SetMatrixTransposeArray("WorldViewProj", two, 2), D3DERR_INVALIDCALL);
  // Transposed on the way in and again on the way out gives m back, so _41 is 13.
  ASSERT_EQ(e->GetMatrixTransposeArray("WorldViewProj", &out, 1), D3D_OK);
  EXPECT_EQ(out._41, 13.0f);
  // A 3x3 matrix keeps its corner; the rest reads as zero.
  ASSERT_EQ(e->SetMatrix("Basis", &m), D3D_OK);
  ASSERT_EQ(e->GetMatrix("Basis", &out), D3D_OK);
  // _33 is 11 as in m, whereas _14 was 4 and _44 was 16 in m; they lie outside the 3x3 corner and
  // are dropped.
  EXPECT_EQ(out._33, 11.0f);
  EXPECT_EQ(out._14, 0.0f);
  EXPECT_EQ(out._44, 0.0f);
  // Numbers convert between the parameter's type and the call's.
  float f = 0;
  ASSERT_EQ(e->SetInt("Gloss", 7), D3D_OK);
  ASSERT_EQ(e->GetFloat("Gloss", &f), D3D_OK);
  EXPECT_EQ(f, 7.0f);
  // A float going into an int parameter loses its fraction and is not rounded: 2.75 reads back as
  // 2.
  ASSERT_EQ(e->SetFloat("Count", 2.75f), D3D_OK);
  INT i = 0;
  ASSERT_EQ(e->GetInt("Count", &i), D3D_OK);
  EXPECT_EQ(i, 2);
  ASSERT_EQ(e->SetFloat("Flag", 0.0f), D3D_OK);
  BOOL b = TRUE;
  ASSERT_EQ(e->GetBool("Flag", &b), D3D_OK);
  EXPECT_FALSE(b);
  const float raw[6] = {9, 8, 7, 6, 5, 4};
  // The size is in bytes: six floats are 24, exactly two float3 elements. The first element
  // becomes (9, 8, 7), so z is 7.
  ASSERT_EQ(e->SetValue("Arr", raw, sizeof raw), D3D_OK);
  D3DXVECTOR4 v;
  ASSERT_EQ(e->GetVector("Arr", &v), D3D_OK);
  EXPECT_EQ(v.z, 7.0f);
  // Calls that do not fit the parameter are refused.
  D3DXVECTOR4 three[3];
  // Arr holds 2 elements, so 3 vectors do not fit.
  EXPECT_EQ(e->SetVectorArray("Arr", three, 3), D3DERR_INVALIDCALL);
  // 28 bytes are more than the 24 that Arr holds. raw itself has just 24, so the refusal has to
  // come before any copying.
  EXPECT_EQ(e->SetValue("Arr", raw, sizeof raw + 4), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetFloatArray("Gloss", raw, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetMatrix("Diffuse", &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetVector("WorldViewProj", &v), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetString("Gloss", "x"), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetTexture("Gloss", nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->GetFloat("Desc", &f), D3DERR_INVALIDCALL);
  // A string that names no parameter and a null handle fail in the same way as a wrong type.
  EXPECT_EQ(e->GetFloat("NoSuchParameter", &f), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->GetFloat(nullptr, &f), D3DERR_INVALIDCALL);
  ASSERT_EQ(e->SetString("Desc", "another"), D3D_OK);
  LPCSTR text = nullptr;
  ASSERT_EQ(e->GetString("Desc", &text), D3D_OK);
  EXPECT_STREQ(text, "another");
}

// Bad text and bad arguments fail differently: text that does not compile gives E_FAIL and a
// message, while a missing source, a missing device or a pool gives D3DERR_INVALIDCALL.
TEST_F(PlatformD3DXEffect, BadDescriptionsGiveErrorText) {
  const struct {
    std::string source;
    const char* text;
  } cases[] = {
      {"technique T { pass { Frob = 1; } }", "unknown state 'Frob'"},
      {"technique T { pass { CullMode = Sideways; } }", "'Sideways' is no value of state 'CullMode'"},
      {"technique T { pass { CullMode[1] = None; } }", "state 'CullMode' takes no index"},
      {"float4 X;\ntechnique T { pass { Texture[0] = <X>; } }", "Texture must name a texture parameter"},
      {"sampler S = sampler_state { Texture = <Missing>; };", "'S': Texture must name a texture parameter in < >"},
      {"sampler S = sampler_state { CullMode = None; };", "'CullMode' is not a sampler state"},
      {"technique T { pass { VertexShader = compile vs_2_0 Nope(); } }",
       "memory(1,22): error X3501: 'Nope': entrypoint not found"},
      {"float4 P() : COLOR0 { return 1; }\ntechnique T { pass { PixelShader = compile vs_2_0 P(); } }",
       "a pixel shader needs a ps_ profile, not 'vs_2_0'"},
      {"technique T { pass { CullMode = None; }", "syntax error: unexpected end of file, '}' expected"},
      {"struct S { float a; };\nS value;", "structure and void parameters are not supported"},
      {"technique T { pass { VertexShader = asm { vs_1_1 }; } }", "assembly blocks are not supported"},
      {"float x < string a = 1; >;", "annotation 'a' has a value of another type"},
      {"float x = Gloss;", "'Gloss': initial values must be constants"},
      {"technique T { pass { AlphaRef = 0.5; } }", "state 'AlphaRef' takes a whole number"},
      {"#include \"missing.fxh\"\n", "failed to open source file: 'missing.fxh'"},
  };
  // Holds just common.fxh, so missing.fxh cannot be opened.
  TextInclude include;
  for (const auto& c : cases) {
    Com<ID3DXEffectCompiler> compiler;
    Com<ID3DXBuffer> errors;
    EXPECT_EQ(D3DXCreateEffectCompiler(c.source.data(), static_cast<UINT>(c.source.size()), nullptr, &include, 0,
                                       &compiler, &errors),
              E_FAIL)
        << c.source;
    // On failure the output pointer stays empty, and the error buffer is filled instead.
    EXPECT_FALSE(compiler);
    EXPECT_NE(TextOf(errors.get()).find(c.text), std::string::npos) << c.source << "\n" << TextOf(errors.get());
  }
  Com<ID3DXEffect> effect;
  IDirect3DDevice9* device = Device();
  EXPECT_EQ(D3DXCreateEffect(device, nullptr, 10, nullptr, nullptr, 0, nullptr, &effect, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateEffect(nullptr, kEffect, sizeof kEffect, nullptr, nullptr, 0, nullptr, &effect, nullptr),
            D3DERR_INVALIDCALL);
  // The object behind this pointer is no pool. The call has to refuse a non-null pool without
  // using it.
  auto* pool = reinterpret_cast<ID3DXEffectPool*>(&include);
  EXPECT_EQ(D3DXCreateEffect(device, kEffect, sizeof kEffect, nullptr, &include, 0, pool, &effect, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_FALSE(effect);
}

// Goes through four setups in turn: the default device, answers forced by the test, a shader model
// 2 card, and a device with mixed vertex processing.
TEST_F(PlatformD3DXEffect, ValidationFollowsCapsSwitchesAndTheVertexProcessingMode) {
  Com<ID3DXEffect> effect;
  MakeEffect(effect);
  ASSERT_TRUE(effect);
  D3DXHANDLE simple = effect->GetTechniqueByName("Simple");
  D3DXHANDLE model3 = effect->GetTechniqueByName("Model3");
  EXPECT_EQ(effect->ValidateTechnique(simple), D3D_OK);
  EXPECT_EQ(effect->ValidateTechnique(model3), D3D_OK);
  EXPECT_EQ(effect->ValidateTechnique("Model3"), D3D_OK);
  EXPECT_EQ(effect->ValidateTechnique("Nope"), D3DERR_INVALIDCALL);

  // Which parameters each technique reads: programs, samplers with their textures, pass states.
  const struct {
    const char* parameter;
    BOOL simple, model3;
  } used[] = {{"WorldViewProj", TRUE, FALSE}, {"Diffuse", TRUE, TRUE},    {"Gloss", TRUE, FALSE},
              {"BaseSampler", TRUE, FALSE},   {"BaseMap", TRUE, FALSE},    {"Count", FALSE, FALSE},
              {"UnusedByAll", FALSE, FALSE},  {"OnlyDX9", FALSE, FALSE}};
  for (const auto& u : used) {
    // One check passes a name and the other a handle, so both forms are covered.
    EXPECT_EQ(effect->IsParameterUsed(u.parameter, simple), u.simple) << u.parameter;
    EXPECT_EQ(effect->IsParameterUsed(effect->GetParameterByName(nullptr, u.parameter), model3), u.model3)
        << u.parameter;
  }
  EXPECT_FALSE(effect->IsParameterUsed("Diffuse", nullptr));

  // Answers set by a test.
  pt::SetD3DXTechniqueValidation("Simple", E_FAIL);
  EXPECT_EQ(effect->ValidateTechnique(simple), E_FAIL);
  D3DXHANDLE next = nullptr;
  // Null starts the search at the first technique. Simple is now invalid, so the search skips it
  // and returns Model3.
  EXPECT_EQ(effect->FindNextValidTechnique(nullptr, &next), D3D_OK);
  EXPECT_EQ(next, model3);
  // After the last valid technique the answer is S_FALSE, which SUCCEEDED counts as success, so
  // the null handle is the clearer sign of the end.
  EXPECT_EQ(effect->FindNextValidTechnique(model3, &next), S_FALSE);
  EXPECT_EQ(next, nullptr);
  // The sections below expect Simple to validate again, so the forced answer has to go first.
  pt::ResetD3DX();

  // A shader model 2 card refuses the 3.0 technique.
  effect.Reset();
  device_.Reset();
  d3d_.Reset();
  D3D("sm2");
  // device_ is empty here, so the helper makes a new device from the sm2 object.
  MakeEffect(effect);
  EXPECT_EQ(effect->ValidateTechnique("Simple"), D3D_OK);
  EXPECT_EQ(effect->ValidateTechnique("Model3"), E_FAIL);

  // "Needs software vertex processing" passes only while a mixed device processes in software.
  effect.Reset();
  device_.Reset();
  d3d_.Reset();
  D3D("sm3");
  // MakeEffect picks up this device because it prefers the fixture's existing one. A mixed device
  // can switch between hardware and software vertex processing while it runs.
  IDirect3DDevice9* mixed = Device(D3DCREATE_MIXED_VERTEXPROCESSING);
  MakeEffect(effect);
  pt::MarkD3DXTechniqueNeedsSoftwareVertexProcessing("Simple");
  EXPECT_EQ(effect->ValidateTechnique("Simple"), E_FAIL);
  ASSERT_EQ(mixed->SetSoftwareVertexProcessing(TRUE), D3D_OK);
  EXPECT_EQ(effect->ValidateTechnique("Simple"), D3D_OK);
  ASSERT_EQ(mixed->SetSoftwareVertexProcessing(FALSE), D3D_OK);
  // Switching back makes the technique fail again, so the answer follows the current mode and is
  // not kept from an earlier call.
  EXPECT_EQ(effect->ValidateTechnique("Simple"), E_FAIL);
}

// Compares complete call lists, so an extra, missing or reordered call fails as well as a wrong
// value.
TEST_F(PlatformD3DXEffect, PassesRunThroughTheStateManager) {
  IDirect3DDevice9* device = Device();
  Com<ID3DXEffect> effect;
  MakeEffect(effect);
  ASSERT_TRUE(effect);
  RecordingStateManager manager;
  ASSERT_EQ(effect->SetStateManager(&manager), D3D_OK);
  // One reference for the test and one that the effect took in SetStateManager.
  EXPECT_EQ(manager.refs, 2u);
  Com<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  ASSERT_EQ(effect->SetTexture("BaseMap", texture.get()), D3D_OK);
  const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  ASSERT_EQ(effect->SetMatrix("WorldViewProj", &m), D3D_OK);
  ASSERT_EQ(effect->SetTechnique("Simple"), D3D_OK);
  // Remembered to show later that the effect's render states went to the manager and not also to
  // the device.
  uint64_t deviceStatesBefore = pt::D3D9CallCount("IDirect3DDevice9::SetRenderState");

  UINT passes = 0;
  // The three flags turn off saving of states, shaders and samplers, so that no save or restore
  // calls mix with those of the pass.
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE | D3DXFX_DONOTSAVESAMPLERSTATE),
            D3D_OK);
  EXPECT_EQ(passes, 2u);
  EXPECT_EQ(manager.Take(), std::vector<std::string>{});  // saving nothing reads and writes nothing
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  // States in the order written, then the programs, then the constants: the matrix column by column
  // (column-major), the pixel constants in their registers, the sampler's texture and states at its
  // stage.
  std::vector<std::string> expected = {
      "RS 27 1", "RS 19 5", "RS 20 6", "RS 22 1", "RS 36 " + std::to_string(FloatBits(2.5f)), "TSS 1 1 1", "SS 2 6 3",
      "VS set", "PS set",
      "VSF 0: 1 5 9 13 2 6 10 14 3 7 11 15 4 8 12 16",
      "PSF 0: 1 0.5 0.25 1", "PSF 1: 4.5 0 0 0",
      "TEX 0 set", "SS 0 6 2", "SS 0 5 1", "SS 0 1 3"};
  // The numbers are the Direct3D enum values of what P0 writes: SrcBlend = SrcAlpha is state 19
  // with value 5, and MinFilter[2] = Anisotropic is sampler 2, state 6, value 3. Gloss is a single
  // float, so its register is filled up with zeros.
  EXPECT_EQ(manager.Take(), expected);
  // CommitChanges sends the values as they are now.
  ASSERT_EQ(effect->SetFloat("Gloss", 7.0f), D3D_OK);
  ASSERT_EQ(effect->CommitChanges(), D3D_OK);
  std::vector<std::string> committed = manager.Take();
  // Looks for just the changed register; the next test checks that nothing else is sent.
  EXPECT_NE(std::find(committed.begin(), committed.end(), "PSF 1: 7 0 0 0"), committed.end());
  EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL);  // pass 0 still open
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->BeginPass(1), D3D_OK);
  // Here the texture comes before the render state because P1 writes it first. Without a pixel
  // shader there are no PSF lines, and BaseSampler sends nothing.
  expected = {"TEX 3 set", "RS 14 0", "VS set", "PS null", "VSF 0: 1 5 9 13 2 6 10 14 3 7 11 15 4 8 12 16"};
  EXPECT_EQ(manager.Take(), expected);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  EXPECT_EQ(manager.Take(), std::vector<std::string>{});
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetRenderState"), deviceStatesBefore);
  // Begin and End go in pairs, so a second End is refused.
  EXPECT_EQ(effect->End(), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetTechnique("Nope"), D3DERR_INVALIDCALL);

  ASSERT_EQ(effect->OnLostDevice(), D3D_OK);
  ASSERT_EQ(effect->OnResetDevice(), D3D_OK);
  ASSERT_EQ(effect->OnLostDevice(), D3D_OK);
  pt::D3DXDeviceEvents events = pt::D3DXEffectDeviceEvents(effect.get());
  // Lost was reported twice and reset once; the two are counted apart and need not alternate
  // evenly.
  EXPECT_EQ(events.lost, 2u);
  EXPECT_EQ(events.reset, 1u);
  LPD3DXEFFECTSTATEMANAGER held = nullptr;
  ASSERT_EQ(effect->GetStateManager(&held), D3D_OK);
  EXPECT_EQ(held, &manager);
  // GetStateManager returned an added reference. Without this Release the final count would be 2.
  held->Release();
  // The manager is declared after the effect and would be destroyed first, so the effect is
  // released by hand while the manager still exists. That also brings the count back to the test's
  // own 1.
  effect.Reset();
  EXPECT_EQ(manager.refs, 1u);
}

// A pass's start sends every constant (the registers are the device's, so anyone may have written
// them); a commit sends only those whose parameter was set since they were last sent.
TEST_F(PlatformD3DXEffect, CommitsSendOnlyWhatChangedAndPassesSendAll) {
  IDirect3DDevice9* device = Device();
  Com<ID3DXEffect> effect;
  MakeEffect(effect);
  ASSERT_TRUE(effect);
  RecordingStateManager manager;
  ASSERT_EQ(effect->SetStateManager(&manager), D3D_OK);
  Com<IDirect3DTexture9> first, second;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &first, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &second, nullptr), D3D_OK);
  ASSERT_EQ(effect->SetTexture("BaseMap", first.get()), D3D_OK);
  const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  ASSERT_EQ(effect->SetMatrix("WorldViewProj", &m), D3D_OK);
  ASSERT_EQ(effect->SetTechnique("Simple"), D3D_OK);
  const DWORD noSaving = D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE | D3DXFX_DONOTSAVESAMPLERSTATE;
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, noSaving), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  // Throws away the calls of the pass's start, so that the first step sees just its own commit.
  manager.Take();
  // A changed texture sends the whole sampler again, its states included, and not just the
  // texture.
  const std::vector<std::string> sampler = {"TEX 0 set", "SS 0 6 2", "SS 0 5 1", "SS 0 1 3"};
  const D3DXVECTOR4 red(1, 0, 0, 1);
  const D3DXMATRIX twice(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
  // The steps run in order inside one open pass, and each set stays in force for the next. Setting
  // Gloss to 7 a second time is sent again, so it is the set that counts and not a changed value.
  // A refused set marks nothing, and neither does a parameter that no shader of the pass reads.
  struct Step {
    const char* what;
    std::function<void()> set;
    std::vector<std::string> sent;
  } steps[] = {
      {"nothing set", [] {}, {}},
      {"a float", [&] { effect->SetFloat("Gloss", 7.0f); }, {"PSF 1: 7 0 0 0"}},
      {"the same float again", [&] { effect->SetFloat("Gloss", 7.0f); }, {"PSF 1: 7 0 0 0"}},
      {"a vector", [&] { effect->SetVector("Diffuse", &red); }, {"PSF 0: 1 0 0 1"}},
      {"a matrix", [&] { effect->SetMatrix("WorldViewProj", &twice); }, {"VSF 0: 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 2"}},
      {"the sampler's texture", [&] { effect->SetTexture("BaseMap", second.get()); }, sampler},
      {"a parameter no program reads", [&] { effect->SetVector("UnusedByAll", &red); }, {}},
      {"a refused set", [&] { effect->SetFloat("Nope", 1.0f); }, {}},
  };
  for (const Step& step : steps) {
    step.set();
    ASSERT_EQ(effect->CommitChanges(), D3D_OK) << step.what;
    EXPECT_EQ(manager.Take(), step.sent) << step.what;
  }
  // The steps' commits have used up their changes, so a further commit has nothing to send.
  ASSERT_EQ(effect->CommitChanges(), D3D_OK);
  EXPECT_EQ(manager.Take(), std::vector<std::string>{});
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  // The pass again: every constant, as last set.
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  std::vector<std::string> calls = manager.Take();
  // The end of the list is 3 constant lines and 4 sampler lines; the states and shaders before
  // them are left out of the comparison.
  std::vector<std::string> constants(calls.end() - 7, calls.end());
  std::vector<std::string> expected = {"VSF 0: 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 2", "PSF 0: 1 0 0 1", "PSF 1: 7 0 0 0"};
  expected.insert(expected.end(), sampler.begin(), sampler.end());
  EXPECT_EQ(constants, expected);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  // As in the test before, the effect must let go of the manager before the manager goes out of
  // scope.
  effect.Reset();
}

// Each shape of parameter fills its registers as its class lays it out: a column-major matrix a
// column a register, a row-major one a row, a vector its words and zeros; an int its int register.
TEST_F(PlatformD3DXEffect, ConstantsTakeTheirParametersWordsInTheirShape) {
  static const char kShapes[] = R"(
float4x3 Palette[2];
row_major float4x3 Rows[2];
float3 Tint;
int Count;
float4 VS(float4 p : POSITION) : POSITION {
    return float4(mul(p, Palette[0]) + mul(p, Palette[1]) + mul(p, Rows[0]) + mul(p, Rows[1]) + Tint * Count, 1);
}
technique T { pass P { VertexShader = compile vs_3_0 VS(); } }
)";
  IDirect3DDevice9* device = Device();
  TextInclude include;
  Com<ID3DXEffect> effect;
  Com<ID3DXBuffer> errors;
  ASSERT_EQ(D3DXCreateEffect(device, kShapes, sizeof kShapes - 1, nullptr, &include, 0, nullptr, &effect, &errors),
            D3D_OK)
      << TextOf(errors.get());
  RecordingStateManager manager;
  ASSERT_EQ(effect->SetStateManager(&manager), D3D_OK);
  // 24 floats are 2 matrices of 4 rows and 3 columns, row after row.
  float palette[24], rows[24];
  // Palette holds 1 to 24 and Rows 101 to 124, so any number in a recorded line shows which
  // parameter and cell it came from.
  for (int i = 0; i < 24; ++i) palette[i] = float(i + 1), rows[i] = float(101 + i);
  ASSERT_EQ(effect->SetFloatArray("Palette", palette, 24), D3D_OK);
  ASSERT_EQ(effect->SetFloatArray("Rows", rows, 24), D3D_OK);
  const float tint[3] = {0.5f, 0.25f, 2.0f};
  ASSERT_EQ(effect->SetFloatArray("Tint", tint, 3), D3D_OK);
  ASSERT_EQ(effect->SetInt("Count", 7), D3D_OK);
  ASSERT_EQ(effect->SetTechnique("T"), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  // Clears anything Begin may have sent, since this Begin turns off just the saving of states.
  manager.Take();
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  const std::vector<std::string> calls = manager.Take();
  // The registers as the rules give them, from the words as set (each element 4 rows of 3).
  auto line = [](const char* what, UINT start, const std::vector<float>& values) {
    std::string text = std::string(what) + " " + std::to_string(start) + ":";
    for (float v : values) {
      char number[32];
      std::snprintf(number, sizeof number, " %g", v);
      text += number;
    }
    return text;
  };
  // For the first Palette matrix the registers are 1 4 7 10, then 2 5 8 11, then 3 6 9 12: three
  // per matrix, six in all. The first Rows matrix gives 101 102 103 0, then 104 105 106 0 and so
  // on: four per matrix, eight in all, with a zero filling each register.
  std::vector<float> columns, byRows;
  for (int e = 0; e < 2; ++e) {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 4; ++r) columns.push_back(palette[e * 12 + r * 3 + c]);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 3; ++c) byRows.push_back(rows[e * 12 + r * 3 + c]);
      byRows.push_back(0);
    }
  }
  // The compiler chooses the registers, so they are read from the constant table of the compiled
  // shader instead of being written into the test.
  Com<ID3DXConstantTable> table;
  D3DXHANDLE pass = effect->GetPass(effect->GetTechniqueByName("T"), 0);
  D3DXPASS_DESC desc{};
  ASSERT_EQ(effect->GetPassDesc(pass, &desc), D3D_OK);
  ASSERT_EQ(D3DXGetShaderConstantTable(desc.pVertexShaderFunction, &table), D3D_OK);
  auto registerOf = [&](const char* name) {
    D3DXCONSTANT_DESC c{};
    // Goes in as the room for descriptions, here one, and comes back as the number found.
    UINT count = 1;
    EXPECT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, name), &c, &count), D3D_OK) << name;
    return c.RegisterIndex;
  };
  const std::vector<std::string> expected = {
      line("VSF", registerOf("Palette"), columns), line("VSF", registerOf("Rows"), byRows),
      line("VSF", registerOf("Tint"), {0.5f, 0.25f, 2.0f, 0}), "VSI " + std::to_string(registerOf("Count")) + " 1"};
  // Each line must appear somewhere; the order of the constants among themselves is not checked.
  for (const std::string& e : expected)
    EXPECT_NE(std::find(calls.begin(), calls.end(), e), calls.end()) << e << "\n" << ::testing::PrintToString(calls);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
}

// With no manager set, the effect works on the device itself, so the results are read back from
// the device.
TEST_F(PlatformD3DXEffect, WithoutAManagerBeginSavesAndEndRestores) {
  IDirect3DDevice9* device = Device();
  Com<ID3DXEffect> effect;
  MakeEffect(effect);
  ASSERT_TRUE(effect);
  // Both values differ from what P0 sets (None and SrcAlpha), so a missing restore cannot go
  // unnoticed.
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE), D3D_OK);
  UINT passes = 0;
  // Flags of 0 ask for everything to be saved, and End then puts it back.
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  DWORD cull = 0;
  ASSERT_EQ(device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
  Com<IDirect3DVertexShader9> shader;
  ASSERT_EQ(device->GetVertexShader(&shader), D3D_OK);
  EXPECT_TRUE(shader);
  // Drops the reference that GetVertexShader added before the variable is filled a second time.
  shader.Reset();
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  ASSERT_EQ(device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
  DWORD blend = 0;
  ASSERT_EQ(device->GetRenderState(D3DRS_SRCBLEND, &blend), D3D_OK);
  EXPECT_EQ(blend, static_cast<DWORD>(D3DBLEND_ONE));
  ASSERT_EQ(device->GetVertexShader(&shader), D3D_OK);
  // No shader was bound before Begin, so restoring means null again.
  EXPECT_FALSE(shader);

  // Flag 1 saves nothing: the pass's states stay.
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  ASSERT_EQ(device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
  // With nothing restored, the shaders of P0 are still bound and the device keeps them alive. They
  // are unbound here, together with the two texture stages that the effect names.
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetTexture(3, nullptr);
}

// A device made with D3DCREATE_PUREDEVICE does not support reading render states back. Begin with
// flags 0 would normally save them, so it has to leave those reads out and still succeed.
TEST_F(PlatformD3DXEffect, APureDeviceIsNeverAskedForItsStates) {
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
  Com<ID3DXEffect> effect;
  MakeEffect(effect);
  ASSERT_TRUE(effect);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  // Passes can be started in any order; P1 runs here without P0 before it.
  ASSERT_EQ(effect->BeginPass(1), D3D_OK);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::GetRenderState"), 0u);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
}

// Any cut of an effect's text reads as an effect or gives error text; nothing is read past it.
TEST_F(PlatformD3DXEffect, EveryCutOfTheTextEndsInAnEffectOrErrorText) {
  TextInclude include;
  // Takes the text up to its terminating zero, so size() is the length without it.
  const std::string text = kEffect;
  size_t effects = 0;
  // Runs from one character to one short of the full text.
  for (size_t n = 1; n < text.size(); ++n) {
    // A buffer of exactly n bytes has no terminating zero and no spare room, so a parser that
    // relies on either reads outside the allocation, where a memory checker can see it.
    std::vector<char> cut(text.begin(), text.begin() + long(n));  // exactly n bytes
    Com<ID3DXEffectCompiler> compiler;
    Com<ID3DXBuffer> errors;
    HRESULT hr = D3DXCreateEffectCompiler(cut.data(), UINT(n), kDx9Macros, &include, 0, &compiler, &errors);
    // A cut may fall after a complete declaration, so both outcomes are allowed, but not a
    // mixture: success comes with no error buffer, and failure with a numbered error.
    if (SUCCEEDED(hr)) {
      ++effects;
      EXPECT_FALSE(errors);
    } else {
      EXPECT_EQ(hr, E_FAIL) << n;
      EXPECT_NE(TextOf(errors.get()).find(": error X"), std::string::npos) << n;
    }
  }
  // Without this the test would also pass if every single cut were refused.
  EXPECT_GT(effects, 0u);
}

}  // namespace
