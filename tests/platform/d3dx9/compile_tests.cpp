/*
 * Runs the D3DX compiler, assembler, preprocessor and code readers on small programs held in
 * strings, and compares result codes, constant tables, semantics and error texts with exact
 * expectations. The compile tests go through Compile, which leaves its results in a Compiled;
 * ExpectTable then walks the table, and Semantics reads inputs or outputs back out of the code.
 * Fail switches, profile limits, the preprocessor budget and the call counts are shared state
 * behind free functions. The fixture resets it around each test, and a test that needs a clean
 * start halfway resets it again. The last test calls the check of program text directly, without a
 * device.
 */
#include <cstring>
#include <map>

#include "D3DXFixture.h"
#include "platform/d3dx9/HlslCheck.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using namespace d3dxtest;

// Two tests compile this text, and the tables they expect depend on the order and types of its
// globals. Unused is named by no function and OnlyInUnreached only by Unreached, which main does
// not call, so neither may reach the table. Scale counts as used because main calls Helper.
// Moving, adding or retyping a used global shifts the register numbers expected for those after
// it.
const char kVertexProgram[] = R"(
float4x4 WorldViewProj;
float4x3 Bones[3];
row_major float4x4 RowMat;
float3 LightDir = {0, 0, 1};
float Scale = 2.0;
float4 Lights[4];
bool UseFog;
int Count;
float4 Unused;
float4 OnlyInUnreached;

struct VSIn { float4 pos : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 color : COLOR0; };

float4 Helper(float4 v) { return v * Scale; }
float4 Unreached() { return OnlyInUnreached; }

VSOut main(VSIn In)
{
    VSOut Out;
    float4 p = mul(In.pos, WorldViewProj);
    p += mul(In.pos, Bones[0]).xyzz + mul(In.pos, RowMat);
    Out.pos = Helper(p);
    Out.uv = In.uv;
    Out.color = float4(LightDir, 1) + Lights[Count];
    if (UseFog) Out.color.a = 0;
    return Out;
}
)";

// One expected row of a constant table. index and count are in registers, while rows and columns
// describe one element and elements is 1 for a constant that is no array. A float4x3 array of 3
// held by columns needs 3 registers per element, so its count is 9; held by rows it needs 4 per
// element, so 12.
struct ExpectedConstant {
  const char* name;
  D3DXREGISTER_SET set;
  UINT index, count;
  D3DXPARAMETER_CLASS cls;
  D3DXPARAMETER_TYPE type;
  UINT rows, columns, elements;
};

// Checks the table against the rows by name and by position, so expected must follow the table's
// own order. The ASSERT macros need a function that returns void, and a failed one leaves only
// this helper: the calling test runs on. The what text tells apart several tables checked in one
// test.
void ExpectTable(ID3DXConstantTable* table, const std::vector<ExpectedConstant>& expected, const char* what) {
  ASSERT_NE(table, nullptr) << what;
  D3DXCONSTANTTABLE_DESC td{};
  ASSERT_EQ(table->GetDesc(&td), D3D_OK);
  // The loop below visits expected rows only, so this comparison is what reports a constant that
  // the table has in excess.
  EXPECT_EQ(td.Constants, expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    const ExpectedConstant& e = expected[i];
    D3DXHANDLE h = table->GetConstantByName(nullptr, e.name);
    ASSERT_NE(h, nullptr) << what << ": " << e.name;
    // The handle found by name must equal the handle found by index, which pins the order of the
    // table as well as its content.
    EXPECT_EQ(table->GetConstant(nullptr, static_cast<UINT>(i)), h) << what << ": " << e.name << " is constant " << i;
    D3DXCONSTANT_DESC d{};
    // The count goes in as the room for descriptions and comes out as the number written, so it
    // has to start at 1 for a single D3DXCONSTANT_DESC.
    UINT n = 1;
    ASSERT_EQ(table->GetConstantDesc(h, &d, &n), D3D_OK);
    EXPECT_EQ(n, 1u);
    EXPECT_STREQ(d.Name, e.name);
    EXPECT_EQ(d.RegisterSet, e.set) << what << ": " << e.name;
    EXPECT_EQ(d.RegisterIndex, e.index) << what << ": " << e.name;
    EXPECT_EQ(d.RegisterCount, e.count) << what << ": " << e.name;
    EXPECT_EQ(d.Class, e.cls) << what << ": " << e.name;
    EXPECT_EQ(d.Type, e.type) << what << ": " << e.name;
    EXPECT_EQ(d.Rows, e.rows) << what << ": " << e.name;
    EXPECT_EQ(d.Columns, e.columns) << what << ": " << e.name;
    EXPECT_EQ(d.Elements, e.elements) << what << ": " << e.name;
  }
}

// Returns (usage, usage index) pairs in the order the D3DX call lists them, so comparisons with a
// literal vector are sensitive to order. The check of hr is an EXPECT because an ASSERT cannot be
// used in a function that returns a value. The array has MAXD3DDECLLENGTH entries, the room D3DX
// expects callers to give.
std::vector<std::pair<UINT, UINT>> Semantics(const void* code, bool inputs) {
  D3DXSEMANTIC list[MAXD3DDECLLENGTH];
  UINT count = 0;
  const DWORD* f = static_cast<const DWORD*>(code);
  HRESULT hr = inputs ? D3DXGetShaderInputSemantics(f, list, &count) : D3DXGetShaderOutputSemantics(f, list, &count);
  EXPECT_EQ(hr, D3D_OK);
  std::vector<std::pair<UINT, UINT>> out;
  for (UINT i = 0; i < count; ++i) out.emplace_back(list[i].Usage, list[i].UsageIndex);
  return out;
}

// Adds nothing to D3DXTest and serves to give the tests their suite name. What it inherits
// matters: call counts start afresh in SetUp, and TearDown compares the number of live buffers, so
// a test has to let go of its buffers before its body ends.
class PlatformD3DXCompile : public D3DXTest {};

// Compiles one program for two profiles and compares the whole tables, because the same globals
// land in different registers depending on which register sets the profile has and on how matrices
// are packed.
TEST_F(PlatformD3DXCompile, UniformsTakeRegistersOfTheirKindAndDeadOnesAreDropped) {
  Compiled vs2;
  Compile(vs2, kVertexProgram, "main", "vs_2_0");
  ASSERT_EQ(vs2.hr, D3D_OK) << vs2.errors;
  EXPECT_EQ(vs2.errors, "");
  // Float constants are placed one after another in order of declaration: WorldViewProj takes c0
  // to c3, Bones 3 x 3 registers from c4, RowMat c13 to c16, then LightDir c17, Scale c18 and
  // Lights c19 to c22. UseFog and Count are numbered in the bool and int sets, so both start at 0
  // again.
  ExpectTable(vs2.table.get(),
              {{"WorldViewProj", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 1},
               {"Bones", D3DXRS_FLOAT4, 4, 9, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 3, 3},
               {"RowMat", D3DXRS_FLOAT4, 13, 4, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1},
               {"LightDir", D3DXRS_FLOAT4, 17, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1},
               {"Scale", D3DXRS_FLOAT4, 18, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1},
               {"Lights", D3DXRS_FLOAT4, 19, 4, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 4},
               {"UseFog", D3DXRS_BOOL, 0, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1},
               {"Count", D3DXRS_INT4, 0, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1}},
              "vs_2_0");
  // A dropped constant is not merely without registers, it cannot be found by name at all.
  EXPECT_EQ(vs2.table->GetConstantByName(nullptr, "Unused"), nullptr);
  EXPECT_EQ(vs2.table->GetConstantByName(nullptr, "OnlyInUnreached"), nullptr);

  // Initial values are the defaults, one 4-byte value per component.
  D3DXCONSTANT_DESC d{};
  UINT n = 1;
  ASSERT_EQ(vs2.table->GetConstantDesc(vs2.table->GetConstantByName(nullptr, "LightDir"), &d, &n), D3D_OK);
  // Has to be fatal, since the memcpy below reads three floats through this pointer.
  ASSERT_NE(d.DefaultValue, nullptr);
  float light[3];
  std::memcpy(light, d.DefaultValue, sizeof light);
  EXPECT_EQ(light[2], 1.0f);
  ASSERT_EQ(vs2.table->GetConstantDesc(vs2.table->GetConstantByName(nullptr, "Lights"), &d, &n), D3D_OK);
  // Lights has no initial value in the source, so its default is null and not a block of zeros.
  // Its size is still reported: 4 elements x 4 components x 4 bytes = 64.
  EXPECT_EQ(d.DefaultValue, nullptr);
  EXPECT_EQ(d.Bytes, 64u);

  using S = std::pair<UINT, UINT>;
  // The pairs come in the order of the members of VSIn and, below, of VSOut, not sorted by usage.
  EXPECT_EQ(Semantics(vs2.code->GetBufferPointer(), true),
            (std::vector<S>{{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_NORMAL, 0}, {D3DDECLUSAGE_TEXCOORD, 0}}));
  EXPECT_EQ(Semantics(vs2.code->GetBufferPointer(), false),
            (std::vector<S>{{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_TEXCOORD, 0}, {D3DDECLUSAGE_COLOR, 0}}));
  EXPECT_EQ(D3DXGetShaderVersion(static_cast<const DWORD*>(vs2.code->GetBufferPointer())), D3DVS_VERSION(2, 0));

  // Without bool and int registers (vs_1_1) both take c registers; a row-major packing flag turns
  // the column-major matrices.
  Compiled vs1;
  // With the row-major flag Bones grows from 9 to 12 registers, because each float4x3 now takes
  // its 4 rows. That moves RowMat from c13 to c16 and the later constants by the same 3. UseFog
  // and Count follow Lights as c26 and c27, while their types stay BOOL and INT. RowMat was
  // declared row_major, so its class does not change.
  Compile(vs1, kVertexProgram, "main", "vs_1_1", nullptr, nullptr, D3DXSHADER_PACKMATRIX_ROWMAJOR);
  ASSERT_EQ(vs1.hr, D3D_OK) << vs1.errors;
  ExpectTable(vs1.table.get(),
              {{"WorldViewProj", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1},
               {"Bones", D3DXRS_FLOAT4, 4, 12, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 3, 3},
               {"RowMat", D3DXRS_FLOAT4, 16, 4, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1},
               {"LightDir", D3DXRS_FLOAT4, 20, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1},
               {"Scale", D3DXRS_FLOAT4, 21, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1},
               {"Lights", D3DXRS_FLOAT4, 22, 4, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 4},
               {"UseFog", D3DXRS_FLOAT4, 26, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1},
               {"Count", D3DXRS_FLOAT4, 27, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1}},
              "vs_1_1 row-major");
  // Counts the two compiles since SetUp's reset; reading tables and semantics does not add to it.
  EXPECT_EQ(pt::D3DXCallCounts().compiles, 2u);
}

// Mixes globals bound by register() with unbound ones, to show that the unbound ones fill the
// lowest free registers and that the table keeps the order of declaration.
TEST_F(PlatformD3DXCompile, SamplersAndExplicitRegisters) {
  const char source[] = R"(
float4 Tint : register(c10);
float4 Fade;
sampler2D Detail : register(s3);
sampler2D Base;
samplerCUBE Env;
struct PSIn { float4 pos : POSITION; float2 uv : TEXCOORD0; float3 n : TEXCOORD1; };
float4 main(PSIn In) : COLOR0
{
    return tex2D(Base, In.uv) * tex2D(Detail, In.uv) * Tint + texCUBE(Env, In.n) * Fade;
}
)";
  Compiled ps;
  Compile(ps, source, "main", "ps_2_0");
  ASSERT_EQ(ps.hr, D3D_OK) << ps.errors;
  // Tint is bound to c10, yet Fade, declared after it, gets c0 and not c11. In the same way Detail
  // holds s3 while Base and Env take s0 and s1. Rows stay in order of declaration, so the register
  // index may fall from one row to the next.
  ExpectTable(ps.table.get(),
              {{"Tint", D3DXRS_FLOAT4, 10, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1},
               {"Fade", D3DXRS_FLOAT4, 0, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1},
               {"Detail", D3DXRS_SAMPLER, 3, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1},
               {"Base", D3DXRS_SAMPLER, 0, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1},
               {"Env", D3DXRS_SAMPLER, 1, 1, D3DXPC_OBJECT, D3DXPT_SAMPLERCUBE, 1, 1, 1}},
              "ps_2_0");
  EXPECT_EQ(ps.table->GetSamplerIndex(ps.table->GetConstantByName(nullptr, "Detail")), 3u);
  // A constant that is no sampler has no sampler index; the answer is -1 as an unsigned number,
  // not 0, which would be a valid sampler.
  EXPECT_EQ(ps.table->GetSamplerIndex(ps.table->GetConstantByName(nullptr, "Tint")), static_cast<UINT>(-1));
  // A pixel shader's POSITION input is not an interpolated value.
  using S = std::pair<UINT, UINT>;
  EXPECT_EQ(Semantics(ps.code->GetBufferPointer(), true),
            (std::vector<S>{{D3DDECLUSAGE_TEXCOORD, 0}, {D3DDECLUSAGE_TEXCOORD, 1}}));
  // Names work where handles do.
  D3DXCONSTANT_DESC d{};
  UINT n = 1;
  // A D3DXHANDLE is declared as a string pointer, so a plain name can be passed as one. An unknown
  // name gives an error code here, where GetConstantByName gives null.
  EXPECT_EQ(ps.table->GetConstantDesc("Fade", &d, &n), D3D_OK);
  EXPECT_EQ(ps.table->GetConstantDesc("Nope", &d, &n), D3DERR_INVALIDCALL);
  // The table has five constants, numbered 0 to 4, so 5 is the first index past the end.
  EXPECT_EQ(ps.table->GetConstant(nullptr, 5), nullptr);
}

// Gives text n times in a row, and an empty string for n of 0 or less. The nesting cases use it to
// build brackets thousands deep without writing them out.
std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// Runs sources that must fail and sources that must pass through the same compile. The second
// group matters as much as the first: a compiler that refused everything would satisfy the failure
// cases alone.
TEST_F(PlatformD3DXCompile, FailuresComeBackAsText) {
  const std::string pixelHead = "float4 main(float2 uv : TEXCOORD0) : COLOR0 { ";
  const struct {
    const char* what;
    std::string source;
    const char* entry;
    const char* profile;
    const char* text;
  } cases[] = {
      {"no entry", pixelHead + "return 1; }", "PSMain", "ps_2_0",
       "memory(1,1): error X3501: 'PSMain': entrypoint not found"},
      {"bad profile", pixelHead + "return 1; }", "main", "ps_9_9", "invalid target profile 'ps_9_9'"},
      {"open brace", pixelHead + "if (uv.x > 0) { return 1; ", "main", "ps_2_0", "'{' is never closed"},
      {"stray paren", pixelHead + "return (1)); }", "main", "ps_2_0", "syntax error: unexpected ')'"},
      {"unknown type", "flaot4 Tint;\n" + pixelHead + "return Tint; }", "main", "ps_2_0",
       "memory(1,1): error X3000: unrecognized identifier 'flaot4'"},
      {"comment", "/* never closed\n" + pixelHead + "return 1; }", "main", "ps_2_0",
       "unexpected end of file in a comment"},
      {"no semantic", "float4 main(float2 uv : TEXCOORD0) { return 1; }", "main", "ps_2_0", "is missing a semantic"},
      {"no position", "float4 main(float4 p : POSITION) : TEXCOORD0 { return p; }", "main", "vs_2_0",
       "vertex shader must output POSITION"},
      {"recursion", "float f(float x) { return g(x); }\nfloat g(float x) { return f(x); }\n" + pixelHead +
                        "return f(uv.x); }",
       "main", "ps_2_0", "recursive functions are not allowed"},
      {"#error", "#ifndef _DX9\n#error stop here\n#endif\n" + pixelHead + "return 1; }", "main", "ps_2_0",
       "memory(2,1): error X1503: #error: stop here"},
      {"include without handler", "#include \"common.fxh\"\n" + pixelHead + "return 1; }", "main", "ps_2_0",
       "failed to open source file: 'common.fxh' (no include handler)"},
      {"vertex samplers", "sampler2D S;\nfloat4 main(float4 p : POSITION) : POSITION { return tex2Dlod(S, p); }",
       "main", "vs_2_0", "'S': vs_2_0 has no samplers"},
      {"samplers", "sampler2D S0, S1, S2, S3, S4;\n" + pixelHead +
                       "return tex2D(S0, uv) + tex2D(S1, uv) + tex2D(S2, uv) + tex2D(S3, uv) + tex2D(S4, uv); }",
       "main", "ps_1_1", "too many s registers: 'S4' finds no room for 1 in ps_1_1"},
      {"float registers", "float4 Big[40];\n" + pixelHead + "return Big[uv.x]; }", "main", "ps_2_0",
       "'Big' needs 40 c registers; ps_2_0 has 32"},
      {"register overlap", "float4x4 M : register(c2);\nfloat4 C : register(c4);\n" + pixelHead +
                               "return mul(C, M); }",
       "main", "ps_2_0", "'C': register c4 is bound twice"},
      {"interpolators",
       "struct In { float4 t0 : TEXCOORD0; float4 t1 : TEXCOORD1; float4 t2 : TEXCOORD2; float4 t3 : TEXCOORD3;"
       " float4 t4 : TEXCOORD4; float4 t5 : TEXCOORD5; float4 t6 : TEXCOORD6; float4 t7 : TEXCOORD7;"
       " float4 t8 : TEXCOORD8; float4 c0 : COLOR0; float4 c1 : COLOR1; };\n"
       "float4 main(In i) : COLOR0 { return i.t0; }",
       "main", "ps_2_0", "too many interpolated values: 11; ps_2_0 allows 10"},
      {"instructions", pixelHead + "float4 c = 1;\n" + Repeat("c = c * c + uv.x;\n", 40) + "return c; }", "main",
       "ps_2_0", "instruction slots; ps_2_0 allows 96"},
      {"undeclared variable", "float4 main() : COLOR0 { return 0 ? 1 : Y; }", "main", "ps_2_0",
       "memory(1,41): error X3004: undeclared identifier 'Y'"},
      {"undeclared function", pixelHead + "float4 c = 1; return c * Lighting(uv.x); }", "main", "ps_2_0",
       "error X3004: undeclared identifier 'Lighting'"},
      {"local out of its scope", pixelHead + "{ float k = 1; } return k; }", "main", "ps_2_0",
       "error X3004: undeclared identifier 'k'"},
      {"brackets 4000 deep", pixelHead + "return " + Repeat("(", 4000) + "1" + Repeat(")", 4000) + "; }", "main",
       "ps_2_0", "nested too deeply"},
      {"#if brackets 50000 deep", "#if " + Repeat("(", 50000) + "1" + Repeat(")", 50000) + "\n#endif\n" + pixelHead +
                                       "return 1; }",
       "main", "ps_2_0", "error X1517: invalid #if expression"},
      {"initial value braces 50000 deep", "float4 V = " + Repeat("{", 50000) + "1" + Repeat("}", 50000) + ";\n" +
                                               pixelHead + "return V; }",
       "main", "ps_2_0", "initial value nested too deeply"},
  };
  for (const auto& c : cases) {
    Compiled out;
    Compile(out, c.source, c.entry, c.profile);
    // A source that does not compile gives E_FAIL, which keeps it apart from the
    // D3DERR_INVALIDCALL of bad arguments further down.
    EXPECT_EQ(out.hr, E_FAIL) << c.what;
    EXPECT_FALSE(out.code) << c.what;
    EXPECT_FALSE(out.table) << c.what;
    EXPECT_NE(out.errors.find(c.text), std::string::npos) << c.what << ":\n" << out.errors;
    // The first newline must also be the last character, so the text is exactly one line with its
    // line end. An empty text would pass this comparison, with npos on both sides, but not the
    // search before it.
    EXPECT_EQ(out.errors.find("\n"), out.errors.size() - 1) << c.what << ": one line\n" << out.errors;
  }
  // Bodies the reader takes: scopes, loops, switches, casts, attributes and a local named like a modifier.
  const std::string accepted[] = {
      pixelHead + "float4 c = 0; for (int i = 0; i < 2; ++i) { float k = i; c.x += k; } return c; }",
      pixelHead + "float4 sample = 1; sample.x = 0.5; return sample; }",
      pixelHead + "vector<float, 3> v = vector<float, 3>(uv, 1); matrix<float, 2, 2> m = 0; return float4(v, m[0].x); }",
      pixelHead + "int n = 2; float r = 0; switch (n) { case 1: r = 1; break; default: r = 2; } return r; }",
      pixelHead + "float3 v = (float3)0; [unroll] for (int i = 0; i < 2; i++) v += uv.xyx; do { v *= 0.5; } while (v.x > 1);"
                  " return float4(v, 1); }",
      "struct S { float a; };\nstatic const float W[2] = {0.5, 0.5};\n" + pixelHead +
          "S s = (S)0; s.a = W[1] * saturate(uv.x); return s.a > 0 ? s.a : -s.a; }",
      "void F(float a, float b, out float c) { c = a + b; }\n" + pixelHead + "float c; F(1, , c); return c; }",
  };
  // These are run for their result code alone; the source is printed on failure because the cases
  // carry no name. The last one leaves an argument of a call empty, which has to be accepted too.
  for (const std::string& source : accepted) {
    Compiled out;
    Compile(out, source, "main", "ps_2_0");
    EXPECT_EQ(out.hr, D3D_OK) << source << "\n" << out.errors;
  }
  // The same long program fits ps_2_a.
  Compiled longer;
  // The text is built exactly as in the instructions case above, so the profile is the sole
  // difference between failing and passing. Change both together.
  Compile(longer, pixelHead + "float4 c = 1;\n" + Repeat("c = c * c + uv.x;\n", 40) + "return c; }", "main", "ps_2_a");
  EXPECT_EQ(longer.hr, D3D_OK) << longer.errors;
  // Bad arguments are refused before anything is read.
  Com<ID3DXBuffer> code;
  // A null source with a length of 4, then a null entry name. Both calls also pass null for the
  // error buffer and the table, so those outputs are optional.
  EXPECT_EQ(D3DXCompileShader(nullptr, 4, nullptr, nullptr, "main", "ps_2_0", 0, &code, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCompileShader("x", 1, nullptr, nullptr, nullptr, "ps_2_0", 0, &code, nullptr, nullptr),
            D3DERR_INVALIDCALL);
}

// Shows what a fail switch is matched against: first the file name from #line, then the entry
// point. The same program is compiled without a switch beforehand, so the later failure can come
// only from the switch.
TEST_F(PlatformD3DXCompile, TestSwitchesFailByEntryProgramNameAndLimits) {
  const std::string program =
      "#line 2 \"d:\\game\\shaders\\StandardMaterial\\0A1B-P.hlsl\"\n"
      "float4 Tint;\nfloat4 Main(float2 uv : TEXCOORD0) : COLOR0 { return Tint * uv.x; }\n";
  Compiled plain;
  Compile(plain, program, "Main", "ps_2_0");
  ASSERT_EQ(plain.hr, D3D_OK) << plain.errors;

  // The text 0A1B-P stands only in the path of the #line directive; the entry point is Main. A
  // failure here therefore proves that the program's name is compared, and that a part of it is
  // enough.
  pt::FailD3DXCompileOf("0A1B-P");
  Compiled byName;
  Compile(byName, program, "Main", "ps_2_0");
  EXPECT_EQ(byName.hr, E_FAIL);
  EXPECT_NE(byName.errors.find("compilation of 'Main' failed (test switch)"), std::string::npos) << byName.errors;

  // Drops the switch set above. Without this the next compile could not show which of the two
  // switches acted.
  pt::ResetD3DX();
  pt::FailD3DXCompileOf("Main");
  Compiled byEntry;
  Compile(byEntry, "float4 Main() : COLOR0 { return 1; }\nfloat4 Other() : COLOR0 { return 0; }", "Main", "ps_2_0");
  EXPECT_EQ(byEntry.hr, E_FAIL);
  // Same source text as before, with the other entry point. The word Main still occurs in it, so
  // the switch is shown to look at the entry being compiled and not at the source.
  Compiled other;
  Compile(other, "float4 Main() : COLOR0 { return 1; }\nfloat4 Other() : COLOR0 { return 0; }", "Other", "ps_2_0");
  EXPECT_EQ(other.hr, D3D_OK) << other.errors;

  // A profile that allows fewer samplers makes the second sampler fail.
  pt::ResetD3DX();
  pt::D3DXProfileLimits limits;
  // Reads the current limits first, so that lowering samplers below leaves the other fields as
  // they were. It is fatal because the later steps need the filled structure.
  ASSERT_TRUE(pt::D3DXLimitsOf("ps_2_0", limits));
  EXPECT_EQ(limits.samplers, 16u);
  EXPECT_EQ(limits.instructions, 96u);
  limits.samplers = 1;
  ASSERT_TRUE(pt::SetD3DXProfileLimits("ps_2_0", limits));
  // A profile name that is not known is refused with false.
  EXPECT_FALSE(pt::SetD3DXProfileLimits("ps_5_0", limits));
  Compiled twoSamplers;
  Compile(twoSamplers, "sampler2D A, B;\nfloat4 main(float2 t : TEXCOORD0) : COLOR0 { return tex2D(A, t) + tex2D(B, t); }",
          "main", "ps_2_0");
  EXPECT_EQ(twoSamplers.hr, E_FAIL);
  // With one sampler allowed, A takes s0 and B is the one reported, as registers are given out in
  // order of declaration.
  EXPECT_NE(twoSamplers.errors.find("'B' finds no room for 1 in ps_2_0"), std::string::npos) << twoSamplers.errors;
  // Errors name the file and line of #line.
  Compiled named;
  Compile(named, "#line 7 \"gen\\Foo-V.hlsl\"\nfloat4 main() : POSITION { return (1)); }", "main", "vs_2_0");
  EXPECT_EQ(named.errors, "gen\\Foo-V.hlsl(7,38): error X3000: syntax error: unexpected ')'\n");
}

// An include handler over a map of texts that checks what it is handed back.
class MapInclude : public ID3DXInclude {
 public:
  // Texts by include name. The map owns the strings whose data Open hands out, and adding further
  // entries does not move the existing ones, so those pointers stay good as long as an entry is
  // not changed or removed.
  std::map<std::string, std::string> files;
  // Names in the order they were asked for. Open records a name before it looks it up, so failed
  // lookups are listed too.
  std::vector<std::string> opened;
  // Runs parallel to opened: the parent pointer received with the same request.
  std::vector<const void*> parents;
  // Opens that succeeded minus closes. Tests expect 0 after a compile, whether it passed or
  // failed.
  int open = 0;

  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, LPCVOID parent, LPCVOID* data, UINT* bytes) override {
    opened.push_back(name);
    parents.push_back(parent);
    auto it = files.find(name);
    // A name that is not in the map leaves the outputs and the open count untouched, so no Close
    // is due for it.
    if (it == files.end()) return E_FAIL;
    *data = it->second.data();
    *bytes = static_cast<UINT>(it->second.size());
    ++open;
    return S_OK;
  }
  // Has nothing to free, since the text belongs to the map; it only balances the count.
  HRESULT Close(LPCVOID) override {
    --open;
    return S_OK;
  }
};

// Follows one source through macros, conditionals and nested includes, then changes the macros so
// that another branch is taken, and ends with the errors of the preprocessor. One include handler
// serves the whole test, so its lists keep growing while its open count has to return to 0.
TEST_F(PlatformD3DXCompile, PreprocessorMacrosConditionalsAndIncludes) {
  MapInclude include;
  // lights.fxh pulls in consts.fxh before it uses LIGHTS. The macros of the inner file must
  // therefore be visible to the outer one and, after both, to the #if in the main source.
  include.files["lights.fxh"] = "#include \"consts.fxh\"\nfloat4 LightColor[LIGHTS];\n";
  include.files["consts.fxh"] = "#define LIGHTS 3\n#define SQUARE(x) ((x) * (x))\n";
  const std::string source = R"(
#include "lights.fxh"
#if defined(_DX9) && LIGHTS > 2
float4 Many;
#elif LIGHTS == 1
float4 One;
#else
float4 Few;
#endif
#ifdef NO_SUCH_MACRO
float4 Hidden;
#endif
#define TINT Tint
float4 TINT;
float4 main(float2 uv : TEXCOORD0) : COLOR0
{
    return SQUARE(LightColor[0]) + Many + TINT;
}
#undef TINT
)";
  // The list has no count; the entry with a null name ends it.
  D3DXMACRO macros[] = {{"_DX9", "1"}, {nullptr, nullptr}};
  Compiled out;
  Compile(out, source, "main", "ps_2_0", macros, &include);
  ASSERT_EQ(out.hr, D3D_OK) << out.errors;
  // LIGHTS is 3, so LightColor takes c0 to c2 and Many follows at c3. The constant is called Tint,
  // the expansion of TINT. One and Few, in the branches not taken, and Hidden leave no trace in
  // the table.
  ExpectTable(out.table.get(),
              {{"LightColor", D3DXRS_FLOAT4, 0, 3, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 3},
               {"Many", D3DXRS_FLOAT4, 3, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1},
               {"Tint", D3DXRS_FLOAT4, 4, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1}},
              "macros");
  EXPECT_EQ(include.opened, (std::vector<std::string>{"lights.fxh", "consts.fxh"}));
  // The top source has no parent. For the nested include the handler gets back the very pointer it
  // returned for lights.fxh, which is why the address is compared and not the text.
  EXPECT_EQ(include.parents[0], nullptr);
  EXPECT_EQ(include.parents[1], include.files["lights.fxh"].data());
  EXPECT_EQ(include.open, 0);
  EXPECT_EQ(pt::D3DXCallCounts().includeOpens, 2u);

  // Without _DX9 the other branch is taken: Few is declared, and main's Many is not.
  Compiled without;
  Compile(without, source, "main", "ps_2_0", nullptr, &include);
  EXPECT_EQ(without.hr, E_FAIL);
  EXPECT_EQ(without.errors, "memory(17,36): error X3004: undeclared identifier 'Many'\n");
  Compiled few;
  std::string fewSource = source;
  // The length 6 covers the text "+ Many". The search includes the plus sign so that it finds the
  // use in main and not the declaration of Many.
  fewSource.replace(fewSource.find("+ Many"), 6, "+ Few");
  Compile(few, fewSource, "main", "ps_2_0", nullptr, &include);
  ASSERT_EQ(few.hr, D3D_OK) << few.errors;
  ExpectTable(few.table.get(),
              {{"LightColor", D3DXRS_FLOAT4, 0, 3, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 3},
               {"Few", D3DXRS_FLOAT4, 3, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1},
               {"Tint", D3DXRS_FLOAT4, 4, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1}},
              "no _DX9");

  // A file that includes itself stops at the depth cap, with every file closed.
  include.files["loop.fxh"] = "#include \"loop.fxh\"\n";
  Compiled loop;
  Compile(loop, "#include \"loop.fxh\"\nfloat4 main() : COLOR0 { return 1; }", "main", "ps_2_0", nullptr, &include);
  EXPECT_EQ(loop.hr, E_FAIL);
  EXPECT_NE(loop.errors.find("#include nested deeper than 16 files"), std::string::npos) << loop.errors;
  // Failing at the cap must still unwind: the files opened on the way down are closed again.
  EXPECT_EQ(include.open, 0);

  // A missing include and unbalanced conditionals.
  const struct {
    std::string source;
    const char* text;
  } errors[] = {
      {"#include \"none.fxh\"\n", "failed to open source file: 'none.fxh'"},
      {"#if 1\nfloat4 x;\n", "#if without #endif"},
      {"#endif\n", "#endif without #if"},
      {"#if 1\n#else\n#else\n#endif\n", "#else after #else"},
      {"#if 1 / 0\n#endif\n", "division by zero in #if expression"},
      {"#if (1\n#endif\n", "invalid #if expression"},
      {"#define F(a, b) a\nfloat4 x = F(1);\n", "macro F takes 2 arguments, not 1"},
      {"#define G(a) a #a\n", "# and ## are not supported in macros"},
      {"#pragma pack_matrix(row_major)\n#frobnicate\n", "unknown preprocessor directive #frobnicate"},
  };
  // A correct main is appended to each text, so the compile has nothing to complain about except
  // the directive or macro in front of it.
  for (const auto& e : errors) {
    Compiled bad;
    Compile(bad, e.source + "float4 main() : COLOR0 { return 1; }", "main", "ps_2_0", nullptr, &include);
    EXPECT_EQ(bad.hr, E_FAIL) << e.source;
    EXPECT_NE(bad.errors.find(e.text), std::string::npos) << e.source << "\n" << bad.errors;
  }
  EXPECT_EQ(include.open, 0);
}

// Hostile texts share one budget per compile: repeated expansions, #if lines and includes
// add up, and an argument the body never uses costs nothing.
TEST_F(PlatformD3DXCompile, PreprocessorSpendsOneBudgetPerCompile) {
  // A budget 32 times smaller than the built-in one, and texts scaled to it.
  pt::SetD3DXPreprocessorBudget(size_t{2} << 15, size_t{16} << 15);
  // Sets up a chain of doublings. A0 is "1+" and each later macro names the one before it twice,
  // so A1 gives two copies, A11 gives 2048 and A20 over a million. A 0 written after a use closes
  // the trailing plus and makes a valid expression.
  std::string macros = "#define A0 1+\n";
  for (int i = 1; i <= 20; ++i) {
    std::string a = std::to_string(i - 1);
    macros += "#define A" + std::to_string(i) + " A" + a + " A" + a + "\n";
  }
  // A single name that is 4000 characters long when expanded. The case below uses it 20 x 10
  // times, 800000 characters from very few tokens, so length has to be charged as well as the
  // number of tokens.
  macros += "#define L " + std::string(4000, 'x') + "\n";
  auto repeat = [](const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
  };
  MapInclude include;
  // Holds the same line as the case of one use, which passes alone. The 40 includes can therefore
  // fail only because their cost is added up over the compile.
  include.files["big.fxh"] = "A11 0;\n";
  // ok tells whether the text must stay within the budget. The unused arguments case names A20 a
  // thousand times, but the body of F is empty, so nothing is expanded. In the last case G drops
  // its first argument and expands A11 once, which is as cheap as the first case.
  const struct {
    const char* name;
    std::string body;
    bool ok;
  } cases[] = {
      {"one use under the budget", "A11 0;\n", true},
      {"uses that add up", repeat("A11 0;\n", 40), false},
      {"#if lines that add up", repeat("#if A11 0\n#endif\n", 40), false},
      {"includes that add up", repeat("#include \"big.fxh\"\n", 40), false},
      {"long names that add up", repeat("L L L L L L L L L L\n", 20), false},
      {"unused arguments", "#define F(x)\n" + repeat("F(A20) F(A20)\n", 500), true},
      {"an argument used once", "#define G(x, y) y\nG(A20, A11 0);\n", true},
  };
  for (const auto& c : cases) {
    Compiled out;
    // The body goes into a function that main does not call, which keeps the preprocessor's work
    // apart from what the compiled program needs. Macros come first so that the body can use them.
    Compile(out, macros + "float Unused() {\n" + c.body + "return 1; }\nfloat4 main() : COLOR0 { return 1; }\n", "main",
            "ps_2_0", nullptr, &include);
    if (c.ok) {
      // Expanded lines can be very long, so only the first 300 characters of the error text are
      // printed.
      EXPECT_EQ(out.hr, D3D_OK) << c.name << "\n" << out.errors.substr(0, 300);
    } else {
      EXPECT_EQ(out.hr, E_FAIL) << c.name;
      EXPECT_NE(out.errors.find("preprocessed text too large"), std::string::npos) << c.name << "\n"
                                                                                   << out.errors.substr(0, 300);
    }
  }
  // The budget can run out while big.fxh is open; it must be closed all the same.
  EXPECT_EQ(include.open, 0);
}

// Compiles from disk with no include handler. In this case common.fxh is found beside the file,
// whereas a compile from memory without a handler reports an error for an #include.
TEST_F(PlatformD3DXCompile, FromFileReadsIncludesBesideTheFile) {
  TempDir dir;
  ASSERT_EQ(mkdir("shaders", 0755), 0);
  TempDir::Write("shaders/common.fxh", "float4 Tint;\n");
  TempDir::Write("shaders/water.hlsl", "#include \"common.fxh\"\nfloat4 main() : COLOR0 { return Tint; }\n");
  Com<ID3DXBuffer> code, errors;
  Com<ID3DXConstantTable> table;
  // The path has backslashes and other capitals than the file written above as shaders/water.hlsl,
  // and has to be found regardless.
  ASSERT_EQ(D3DXCompileShaderFromFileA("Shaders\\Water.HLSL", nullptr, nullptr, "main", "ps_2_0", 0, &code, &errors,
                                       &table),
            D3D_OK)
      << TextOf(errors.get());
  EXPECT_NE(table->GetConstantByName(nullptr, "Tint"), nullptr);
  // A file that cannot be opened gives D3DERR_INVALIDCALL, not the E_FAIL of a failed compile, but
  // it still supplies an error text. The call reuses the holders filled by the first compile, so
  // the checks below show that no earlier code or table is left in them.
  EXPECT_EQ(D3DXCompileShaderFromFileA("shaders\\missing.hlsl", nullptr, nullptr, "main", "ps_2_0", 0, &code, &errors,
                                       &table),
            D3DERR_INVALIDCALL);
  EXPECT_NE(TextOf(errors.get()).find("failed to open source file"), std::string::npos);
  EXPECT_FALSE(table);
  EXPECT_FALSE(code);
}

// Treats compiled code as plain bytes: the table must be recoverable from a copy, and a copy cut
// short at any length must be refused by the functions that read it.
TEST_F(PlatformD3DXCompile, CodeRebuildsItsTableAndEveryTruncationIsRefused) {
  Compiled vs;
  Compile(vs, kVertexProgram, "main", "vs_2_0");
  ASSERT_EQ(vs.hr, D3D_OK) << vs.errors;
  std::vector<uint8_t> bytes = BytesOf(vs.code.get());
  // The size is read from the code itself and must match the buffer, since code outside a D3DX
  // buffer has no other length to go by.
  EXPECT_EQ(D3DXGetShaderSize(static_cast<const DWORD*>(vs.code->GetBufferPointer())), bytes.size());

  // From the bytes alone, as a cache file gives them back.
  Com<ID3DXBuffer> copy;
  ASSERT_EQ(D3DXCreateBuffer(static_cast<DWORD>(bytes.size()), &copy), D3D_OK);
  std::memcpy(copy->GetBufferPointer(), bytes.data(), bytes.size());
  Com<ID3DXConstantTable> rebuilt;
  ASSERT_EQ(D3DXGetShaderConstantTable(static_cast<const DWORD*>(copy->GetBufferPointer()), &rebuilt), D3D_OK);
  D3DXCONSTANTTABLE_DESC a{}, b{};
  vs.table->GetDesc(&a);
  rebuilt->GetDesc(&b);
  EXPECT_EQ(a.Constants, b.Constants);
  EXPECT_EQ(a.Version, b.Version);
  // Both tables are walked by index, so the rebuilt one must keep the order too. The count n stays
  // 1 from call to call, as one description is asked for and one is given.
  for (UINT i = 0; i < a.Constants; ++i) {
    D3DXCONSTANT_DESC x{}, y{};
    UINT n = 1;
    vs.table->GetConstantDesc(vs.table->GetConstant(nullptr, i), &x, &n);
    rebuilt->GetConstantDesc(rebuilt->GetConstant(nullptr, i), &y, &n);
    EXPECT_STREQ(x.Name, y.Name);
    EXPECT_EQ(x.RegisterIndex, y.RegisterIndex);
    EXPECT_EQ(x.RegisterCount, y.RegisterCount);
    EXPECT_EQ(x.Class, y.Class);
  }
  // The constant table is a buffer as well, and its size is that of the whole code, not of the
  // constants alone.
  EXPECT_EQ(rebuilt->GetBufferSize(), bytes.size());
  // Code outside D3DX buffers is read within the size its header declares.
  Com<ID3DXConstantTable> fromVector;
  // Rounds up to whole words, so 10 bytes would need 3. A vector of 32-bit words also gives the
  // alignment that reading through a DWORD pointer needs.
  std::vector<uint32_t> words((bytes.size() + 3) / 4);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  EXPECT_EQ(D3DXGetShaderConstantTable(words.data(), &fromVector), D3D_OK);

  // Every cut of the code inside a buffer of that size is refused, never read past.
  for (size_t n = 0; n < bytes.size(); ++n) {
    Com<ID3DXBuffer> cut;
    ASSERT_EQ(D3DXCreateBuffer(static_cast<DWORD>(n), &cut), D3D_OK);
    std::memcpy(cut->GetBufferPointer(), bytes.data(), n);
    const DWORD* f = static_cast<const DWORD*>(cut->GetBufferPointer());
    Com<ID3DXConstantTable> table;
    // The functions refuse in different ways: the table call with D3DXERR_INVALIDDATA, the
    // semantics call with D3DERR_INVALIDCALL, and the size call by returning 0.
    EXPECT_EQ(D3DXGetShaderConstantTable(f, &table), D3DXERR_INVALIDDATA) << n;
    EXPECT_FALSE(table);
    UINT count = 0;
    EXPECT_EQ(D3DXGetShaderInputSemantics(f, nullptr, &count), D3DERR_INVALIDCALL) << n;
    EXPECT_EQ(D3DXGetShaderSize(f), 0u) << n;
    // The version is expected to be 0 only while the header itself is incomplete. For longer cuts
    // the test makes no demand on it.
    if (n < platform::d3d9::kShaderBlobHeaderBytes) {
      EXPECT_EQ(D3DXGetShaderVersion(f), 0u) << n;
    }
  }
  // Code of the original compiler (a bare token stream) is foreign.
  const DWORD foreign[] = {D3DVS_VERSION(2, 0), 0x0200001F, 0x80000000, 0x900F0000, 0x0000FFFF};
  Com<ID3DXConstantTable> none;
  // The array starts with a valid vs_2_0 version token and still has to be refused, so the token
  // alone does not make code acceptable. It is also no D3DX buffer, so the refusal has to come
  // from its content.
  EXPECT_EQ(D3DXGetShaderConstantTable(foreign, &none), D3DXERR_INVALIDDATA);
  EXPECT_EQ(D3DXGetShaderVersion(foreign), 0u);

  // The device takes the code the compiler gives.
  IDirect3DDevice9* device = Device();
  Com<IDirect3DVertexShader9> shader;
  EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(vs.code->GetBufferPointer()), &shader), D3D_OK);
}

// Checks the choice of profile twice: through real devices on three adapters, then by filling
// D3DCAPS9 by hand to reach combinations that those adapters do not show.
TEST_F(PlatformD3DXCompile, ProfilesOfDevicesAndCapabilities) {
  const struct {
    const char* adapter;
    const char* vertex;
    const char* pixel;
  } devices[] = {{"sm3", "vs_3_0", "ps_3_0"}, {"sm2", "vs_2_0", "ps_2_0"}, {"sm1", "vs_1_1", "ps_1_4"}};
  for (const auto& d : devices) {
    // The device is let go before the Direct3D object it came from, and both before the next
    // adapter is asked for, so that Device() below does not give back the one of the previous
    // round.
    device_.Reset();
    d3d_.Reset();
    D3D(d.adapter);
    IDirect3DDevice9* device = Device();
    ASSERT_NE(device, nullptr) << d.adapter;
    EXPECT_STREQ(D3DXGetVertexShaderProfile(device), d.vertex) << d.adapter;
    EXPECT_STREQ(D3DXGetPixelShaderProfile(device), d.pixel) << d.adapter;
  }
  EXPECT_EQ(D3DXGetVertexShaderProfile(nullptr), nullptr);

  D3DCAPS9 caps{};
  // Both versions stay at 2.0 for the next three steps, so any change of profile comes from
  // VS20Caps and PS20Caps. Their fields are the flags, the dynamic flow depth, the temporary
  // registers and the static flow depth; the pixel side adds the instruction slots.
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  caps.VS20Caps = {D3DVS20CAPS_PREDICATION, 24, 13, 4};
  caps.PS20Caps = {0x1F, 24, 22, 4, 512};
  EXPECT_STREQ(pt::D3DXVertexProfileOfCaps(caps), "vs_2_a");
  EXPECT_STREQ(pt::D3DXPixelProfileOfCaps(caps), "ps_2_a");
  // No flags, but 32 temporaries and 512 slots: this selects ps_2_b where the richer set above
  // selected ps_2_a.
  caps.PS20Caps = {0, 0, 32, 0, 512};
  EXPECT_STREQ(pt::D3DXPixelProfileOfCaps(caps), "ps_2_b");
  // With 12 temporaries, and 96 slots on the pixel side, neither extended profile is met and the
  // plain 2_0 names come back.
  caps.PS20Caps = {0, 0, 12, 0, 96};
  caps.VS20Caps = {0, 0, 12, 1};
  EXPECT_STREQ(pt::D3DXVertexProfileOfCaps(caps), "vs_2_0");
  EXPECT_STREQ(pt::D3DXPixelProfileOfCaps(caps), "ps_2_0");
  caps.PixelShaderVersion = D3DPS_VERSION(1, 3);
  EXPECT_STREQ(pt::D3DXPixelProfileOfCaps(caps), "ps_1_3");
  // A version of 0 means no shader support, and the answer is null, not the name of a lowest
  // profile.
  caps.PixelShaderVersion = 0;
  caps.VertexShaderVersion = 0;
  EXPECT_EQ(pt::D3DXPixelProfileOfCaps(caps), nullptr);
  EXPECT_EQ(pt::D3DXVertexProfileOfCaps(caps), nullptr);
}

TEST_F(PlatformD3DXCompile, AssemblerNeedsItsVersionToken) {
  using S = std::vector<std::pair<UINT, UINT>>;
  // version and inputs count for rows with D3D_OK, text for the others. The ps_2_0 row declares t0
  // with a bare dcl, and its list of inputs is empty. The ps_1_1 row has 13 mov lines, one more
  // than the 12 allowed.
  const struct {
    const char* source;
    HRESULT hr;
    DWORD version;
    S inputs;
    const char* text;
  } cases[] = {
      {"vs_1_1\ndcl_position v0\ndcl_texcoord1 v1\nm4x4 oPos, v0, c0\nmov oT0, v1\n", D3D_OK, D3DVS_VERSION(1, 1),
       {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_TEXCOORD, 1}}, ""},
      {"// made by hand\nvs.2.0 ; the old spelling\ndcl_normal v3\nmov oPos, v3\n", D3D_OK, D3DVS_VERSION(2, 0),
       {{D3DDECLUSAGE_NORMAL, 0}}, ""},
      {"ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n", D3D_OK, D3DPS_VERSION(2, 0), {}, ""},
      {"mov r0, v0\n", E_FAIL, 0, {}, "must start with vs_x_y or ps_x_y, not 'mov'"},
      {"xs_1_1\nmov r0, v0\n", E_FAIL, 0, {}, "not 'xs_1_1'"},
      {"ps_1_1\n" "mov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\n"
       "mov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\nmov r0, v0\n",
       E_FAIL, 0, {}, "13 instructions; ps_1_1 allows 12"},
      {"vs_2_0\ndcl_position v0\ndcl_position v0\n", E_FAIL, 0, {}, "declared twice"},
  };
  for (const auto& c : cases) {
    Com<ID3DXBuffer> code, errors;
    HRESULT hr = D3DXAssembleShader(c.source, static_cast<UINT>(std::strlen(c.source)), nullptr, nullptr,
                                    D3DXSHADER_DEBUG | D3DXSHADER_SKIPVALIDATION, &code, &errors);
    EXPECT_EQ(hr, c.hr) << c.source << TextOf(errors.get());
    if (SUCCEEDED(hr)) {
      const DWORD* f = static_cast<const DWORD*>(code->GetBufferPointer());
      EXPECT_EQ(D3DXGetShaderVersion(f), c.version) << c.source;
      EXPECT_EQ(Semantics(f, true), c.inputs) << c.source;
    } else {
      EXPECT_NE(TextOf(errors.get()).find(c.text), std::string::npos) << c.source << "\n" << TextOf(errors.get());
    }
  }
  Com<ID3DXBuffer> code;
  EXPECT_EQ(D3DXAssembleShader("", 0, nullptr, nullptr, 0, &code, nullptr), D3DERR_INVALIDCALL);
  // Equals the seven rows above; the call with an empty source is refused before it counts as an
  // assembly.
  EXPECT_EQ(pt::D3DXCallCounts().assemblies, 7u);
}

// The backend's check of program text follows the shapes of values far enough to refuse the
// intrinsic calls its compiler crashes on (mul with a one-component side whose inner sizes differ,
// frexp with an exponent of another type or of a float1, isfinite of a matrix, noise, an increment
// or assignment of a value that is no variable), and passes the shapes Direct3D converts and that
// compiler takes.
TEST(PlatformHlslCheck, IntrinsicArgumentShapesTheBackendCannotTake) {
  // Declarations shared by the cases. Lone returns a float and S.one is a float1: the two look
  // alike, but mul accepts the scalar with a matrix and refuses the one-component vector. Scratch
  // is static and so may be assigned, unlike the uniforms M, N and Row.
  const std::string head =
      "float4x4 M;\nfloat3x4 N[2];\nfloat1x4 Row;\nstruct S { float4 v; float1 one; float4x4 m; };\n"
      "static float4 Scratch;\nfloat4 Make(float4 a) { return a; }\nfloat Lone(float4 a) { return a.x; }\n";
  // Puts a body into a complete program in which c is a float4 and s an S, both assignable inputs.
  // The body stands before "return c", so it has to be whole statements.
  auto main = [&](const std::string& body) {
    return head + "float4 main(float4 c : TEXCOORD0, S s : TEXCOORD1) : COLOR {\n" + body + "\n return c; }";
  };
  // A refusal is a part of the message. The sizes it names are the columns of the left side and
  // the rows of the right: a float1 by M gives 1 and 4, Row by a float2 gives 4 and 2. Components
  // written _m00 count from 0 and those written _11 from 1, so _m04 lies outside a 4x4 matrix
  // while _44 is its last component.
  struct Case {
    const char* what;
    std::string body;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"float1 by float4x4", "float1 f = c.x; c = mul(f, M);", "'mul': the inner sizes 1 and 4 do not agree"},
      {"float4x4 by float1", "float1 f = c.x; c = mul(M, f);", "'mul': the inner sizes 4 and 1 do not agree"},
      {"a cast to float1", "c = mul((float1)c.x, M);", "inner sizes 1 and 4"},
      {"a structure's float1 member", "c = mul(s.one, s.m);", "inner sizes 1 and 4"},
      {"a one-row matrix by a float2", "c.xy = mul(Row, c.xy);", "inner sizes 4 and 2"},
      {"a float1 constructor", "c = mul(float1(2), M);", "inner sizes 1 and 4"},
      {"an inner scope's float1 hides a float4", "float4 v = c; { float1 v = 1; c = mul(v, M); }", "inner sizes 1 and 4"},
      {"frexp with an int exponent", "int e; c.x = frexp(c.x, e);", "'frexp': the exponent's type"},
      {"frexp with a float1 exponent", "float1 e; c.x = frexp(c.x, e);", "'frexp'"},
      {"frexp of a float1", "float1 v = c.x; float1 e; v = frexp(v, e);", "'frexp': a one-component vector"},
      {"isfinite of a matrix", "bool4x4 b = isfinite(M);", "'isfinite': a matrix argument"},
      {"noise, as a value", "c = noise(c.xyz);", "'noise': only texture shaders take it"},
      {"an increment of a call's value as an argument", "c.x = max(dot(c, c) ++, 0);", "X3025: l-value required by '++'"},
      {"an assignment to a call's value", "normalize(c) = c;", "l-value required by '='"},
      {"a decrement of a sum", "--(c + c);", "l-value required by '--'"},
      {"a decrement of a uniform", "c = c * M[0]--;", "l-value required by '--'"},
      {"an increment of a structure", "c = s ++.v;", "l-value required by '++'"},
      {"a member of a matrix", "float2x2 o; o.pos = c;", "X3018: invalid subscript 'pos'"},
      {"a matrix component outside it", "c.x = M._m04;", "invalid subscript '_m04'"},
      {"a vector component outside it", "float2 t = c.xy; c.x = t.z;", "invalid subscript 'z'"},
      {"a structure's missing member", "c = s.w;", "invalid subscript 'w'"},
      {"a matrix against a scalar in a conditional", "c.xyz *= (c ? 1 : (float4x4)1);", "X3020: the two values of '?:'"},
      {"an index of a scalar", "int k = 1; c = mul(c, N[(int)c.x[k]--]);", "X3121: an array, matrix or vector expected"},
      {"an assignment to a uniform's element", "N[1]._m00 = 1;", "l-value required by '='"},
      {"mul of a name it cannot follow", "c = mul(vector<float, 4>(c), M);", "'mul': the argument shapes are not known"},
      {"mul with one argument", "c = mul(c);", "'mul': two arguments expected"},
      // Shapes the compiler takes: agreeing sizes, scalars, and the truncations of full vectors and
      // matrices that Direct3D makes too.
      {"float4 by float4x4", "c = mul(c, M);", nullptr},
      {"float4x4 by float4", "c = mul(M, c);", nullptr},
      {"a float3 truncating the matrix", "c = mul(c.xyz, M);", nullptr},
      {"an array's matrix by a swizzle", "c.xyz = mul(N[1], c.wzyx);", nullptr},
      {"a matrix's row", "c = mul(M[2], M);", nullptr},
      {"a user function's result and a nested intrinsic", "c = mul(Make(normalize(c)), transpose(M));", nullptr},
      {"a scalar function's result", "c = mul(Lone(c), M);", nullptr},
      {"a float1 by a float1", "float1 f = c.x; c.x = mul(f, f);", nullptr},
      {"a conditional's value", "c = mul(c.x > 0 ? c : -c, M);", nullptr},
      {"arithmetic of vectors", "c = mul(c * 2 + s.v, M);", nullptr},
      {"a cast to float4", "c = mul((float4)c.x, M);", nullptr},
      {"the float1 out of scope again", "{ float1 v = 1; } float4 v = c; c = mul(v, M);", nullptr},
      {"frexp with the value's type", "float4 e; c = frexp(c, e);", nullptr},
      {"isfinite of a vector", "bool4 b = isfinite(c);", nullptr},
      {"increments and assignments of variables, members, elements and components",
       "float4 a[2]; a[1] = c; a[1].x += 1; c.x++; ++c.y; (c).z--; s.v.xy *= 2; s.m[1][2] = 0; a[0] = a[1]++;"
       " Scratch.y = 1; Scratch++; c.x = M._m00 + M._44 + M._m33_m01.y + c.rgba.a + c.x.xxx.z + s.one.x;",
       nullptr},
  };
  // Each case is a program of its own, so a name declared in one body cannot affect the next.
  for (const Case& k : cases) {
    std::string text, error;
    const bool ok = platform::d3dx9::CheckProgramText(main(k.body), "main", text, error);
    // Accepted cases end here, and their error text is printed only if the check refused them. The
    // rest must be refused, and for the reason given, since a refusal on other grounds would not
    // prove that the shape was followed.
    if (!k.refusal) {
      EXPECT_TRUE(ok) << k.what << ": " << error;
      continue;
    }
    EXPECT_FALSE(ok) << k.what;
    EXPECT_NE(error.find(k.refusal), std::string::npos) << k.what << ": " << error;
  }
}

}  // namespace
