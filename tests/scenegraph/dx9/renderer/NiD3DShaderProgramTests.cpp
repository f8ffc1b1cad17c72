/*
 * Drives the shader program layer from source to uploaded constants: creators turn assembler text,
 * byte code or HLSL into program objects, the factory picks creators by extension and keeps
 * programs by name, and programs write constants into the renderer's store. Results are checked
 * against D3DX called directly, against live-object and call counts, and against the recorded
 * shader reports. Reports, debug output, the file access hook and the store's dirty ranges are
 * shared state, so a test clears, commits or restores them before the step whose effect it
 * measures. The last tests need only a started engine and cover path, text, dequantizing and
 * stream helpers.
 */
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "ShaderProgramFixture.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"

namespace {

using namespace dx9test;
namespace pt = platform::test;

// Assembles through D3DX directly, without a creator, so the result is an independent reference
// for the code a program holds. The checks are EXPECT because gtest's ASSERT macros cannot be used
// in a function that returns a value; a failure is recorded and an empty string comes back.
std::string AssembledBytes(const char* source) {
  ID3DXBuffer* code = nullptr;
  EXPECT_EQ(D3DXAssembleShader(source, UINT(std::strlen(source)), nullptr, nullptr, 0, &code, nullptr), D3D_OK);
  if (!code) return std::string();
  // The explicit size matters because byte code may contain zero bytes, and the copy must be made
  // before Release can free the buffer.
  std::string bytes(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
  code->Release();
  return bytes;
}

// A null program and a program without code both give an empty string, so two failures would
// compare equal. Callers assert that the program exists first.
std::string ProgramCodeBytes(const NiD3DShaderProgram* p) {
  return p && p->GetCode() ? std::string(static_cast<const char*>(p->GetCode()), p->GetCodeSize()) : std::string();
}

// Vertex and pixel shaders are counted together, since the interface names of both end in
// "Shader9". Other live D3D9 objects do not disturb the count.
size_t LiveShaderObjects() {
  size_t n = 0;
  for (const std::string& line : pt::D3D9LiveObjects()) {
    n += line.find("Shader9") != std::string::npos;
  }
  return n;
}

// ---- creation

TEST_F(ShaderProgramTest, ProgramsCarryTheirCodeNameFileAndArguments) {
  TempDir::Write("water.vsh", kAsmVertex);
  TempDir::Write("water.pso", AssembledBytes(kAsmPixel));
  TempDir::Write("skin.hlsl", kHlslVertex);
  // A made-up address that is only stored and compared. The test holds only as long as creation
  // never calls through the declaration.
  auto* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(0x1234);

  NiD3DVertexShaderPtr fromFile =
      Creator("vsh")->CreateVertexShaderFromFile("water.vsh", "Water", nullptr, nullptr, declaration, 7, true, true);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(ProgramCodeBytes(fromFile), AssembledBytes(kAsmVertex));
  EXPECT_STREQ(fromFile->GetName(), "Water");
  EXPECT_STREQ(fromFile->GetProgramFileName(), "water.vsh");
  EXPECT_EQ(fromFile->GetUsage(), 7u);
  EXPECT_EQ(fromFile->GetVertexDeclaration(), declaration);
  EXPECT_TRUE(fromFile->GetSoftwareVertexProcessing());
  EXPECT_NE(fromFile->GetShaderHandle(), nullptr);
  EXPECT_EQ(fromFile->GetCreator(), Creator("vsh"));
  EXPECT_STREQ(fromFile->GetClassInfo()->GetName(), "NiD3DVertexShader");

  // The size leaves out the literal's terminating zero, so the creator has to work from the length
  // it is given.
  NiD3DVertexShaderPtr fromBuffer = Creator("vsh")->CreateVertexShaderFromBuffer(
      kAsmVertex, sizeof kAsmVertex - 1, "Water2", nullptr, nullptr, nullptr, 0, false, true);
  ASSERT_NE(fromBuffer, nullptr);
  EXPECT_EQ(ProgramCodeBytes(fromBuffer), ProgramCodeBytes(fromFile));
  // A program made from memory has no file name, and that reads as null rather than as an empty
  // text.
  EXPECT_EQ(fromBuffer->GetProgramFileName(), nullptr);

  NiD3DPixelShaderPtr pso = Creator("pso")->CreatePixelShaderFromFile("water.pso", "WaterPS", nullptr, nullptr, true);
  ASSERT_NE(pso, nullptr);
  EXPECT_EQ(ProgramCodeBytes(pso), AssembledBytes(kAsmPixel));
  EXPECT_STREQ(pso->GetClassInfo()->GetName(), "NiD3DPixelShader");
  // Two steps up from the pixel shader class lies NiGPUProgram, so there is exactly one class in
  // between.
  EXPECT_STREQ(pso->GetClassInfo()->GetBaseClass()->GetBaseClass()->GetName(), "NiGPUProgram");

  // HLSL without entry point or target: "main" for the device's best vertex profile.
  NiD3DVertexShaderPtr hlsl =
      Creator("hlsl")->CreateVertexShaderFromFile("skin.hlsl", "Skin", nullptr, nullptr, nullptr, 0, false, true);
  ASSERT_NE(hlsl, nullptr) << (ShaderReports().empty() ? "" : ShaderReports().back().text);
  // The cast relies on the "hlsl" creator making the HLSL subclass. Entry point, target and
  // constant table are reached through that type.
  auto* h = static_cast<NiD3DHLSLVertexShader*>(hlsl.Get());
  EXPECT_STREQ(h->GetEntryPoint(), "main");
  EXPECT_STREQ(h->GetShaderTarget(), D3DXGetVertexShaderProfile(renderer_->GetD3DDevice()));
  ASSERT_NE(h->GetConstantTable(), nullptr);
  // Six variables mean valid indexes 0 to 5, so index 6 below is the first one past the end and
  // gives null.
  EXPECT_EQ(h->GetVariableCount(), 6u);
  EXPECT_STREQ(h->GetVariableName(0), "World");
  EXPECT_EQ(h->GetVariableName(6), nullptr);
  // An empty target clears the stored one, and the getter then returns null.
  h->SetShaderTarget("");
  EXPECT_EQ(h->GetShaderTarget(), nullptr);
  // None of the successful creations above may have left a report.
  EXPECT_EQ(ShaderReports(), std::vector<ShaderReport>{});
}

TEST_F(ShaderProgramTest, CreationFlagsReachD3DXMaskedForTheAssembler) {
  TempDir::Write("a.vsh", kAsmVertex);
  TempDir::Write("b.hlsl", kHlslVertex);
  // 6 is binary 110 and the assembler receives 2, binary 010: the bit of value 4 is masked off on
  // the way. The HLSL creator below passes its flags on unchanged.
  Creator("vsh")->SetShaderCreationFlags(6);
  NiD3DVertexShaderPtr a =
      Creator("vsh")->CreateVertexShaderFromFile("a.vsh", "A", nullptr, nullptr, nullptr, 0, false, true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pt::D3DXCallCounts().lastAssembleFlags, 2u);
  Creator("hlsl")->SetShaderCreationFlags(D3DXSHADER_PACKMATRIX_ROWMAJOR);
  NiD3DVertexShaderPtr b =
      Creator("hlsl")->CreateVertexShaderFromFile("b.hlsl", "B", nullptr, nullptr, nullptr, 0, false, true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pt::D3DXCallCounts().lastCompileFlags, uint32_t(D3DXSHADER_PACKMATRIX_ROWMAJOR));
}

TEST_F(ShaderProgramTest, FailuresReportTheirTextsAndLeaveNothingBehind) {
  TempDir::Write("bad.vsh", "mov r0, v0\n");
  TempDir::Write("bad.hlsl", "float4 main() : POSITION { return undefined_thing; ");
  TempDir::Write("good.vsh", kAsmVertex);
  const std::string whole = AssembledBytes(kAsmPixel);
  // Valid byte code without its last 8 bytes, so the start looks right and only the missing end
  // can give it away.
  TempDir::Write("short.pso", whole.substr(0, whole.size() - 8));
  TempDir::Write("tiny.pso", "ab");
  // The baseline is taken before any creation. Each failing case must bring the count back to it,
  // which shows that no half-built program survives.
  const uint32_t objects = NiRefObject::GetLiveObjectCount();
  // The hook is global to NiFile, so it is saved here and put back after each case.
  const NiFile::AccessFunction accessHook = NiFile::GetAccessHook();

  using R = std::vector<ShaderReport>;
  // One failing creation: which creator and file to use, what to set up just before the call, and
  // the exact list of reports in order. An empty arrange function means that no set-up is needed.
  struct Case {
    const char* what;
    const char* extension;
    const char* file;
    bool pixel;
    std::function<void()> arrange;
    R expected;  // "*" at the end of a text: prefix match
  };
  // The ghost row makes the hook claim that the file exists, so the search succeeds and the later
  // open fails; this separates "not found" from "invalid file". Rows in which the device call
  // fails expect two reports, first the error value and then the line with the program name P. The
  // same text for an empty name carries a different second code for the assembler and the byte
  // code creator, so both codes are compared.
  const Case cases[] = {
      {"empty asm name", "vsh", "", false, nullptr, {{"Invalid shader file name\n", 1, 0}}},
      {"empty obj name", "pso", "", true, nullptr, {{"Invalid shader file name\n", 1, 1}}},
      {"missing", "vsh", "nowhere.vsh", false, nullptr, {{"Failed to find shader program file nowhere.vsh\n", 1, 1}}},
      {"assembler error", "vsh", "bad.vsh", false, nullptr, {{"Failed to assemble shader bad.vsh\nError: *", 1, 1}}},
      {"compile error", "hlsl", "bad.hlsl", false, nullptr,
       {{"Failed to compile shader main in file bad.hlsl\nError: *", 1, 1}}},
      {"located but not opened", "pso", "ghost.pso", true,
       [] { NiFile::SetAccessHook([](const char* path, uint32_t) { return std::strstr(path, "ghost") != nullptr; }); },
       {{"Invalid shader file ghost.pso\n", 1, 1}}},
      {"truncated byte code", "pso", "short.pso", true, nullptr,
       {{"Failed to create pixel shader\nError 0x8876086c\n", 1, 0}, {"Failed CreatePixelShader call on P\n", 1, 1}}},
      {"two bytes of byte code", "pso", "tiny.pso", true, nullptr,
       {{"Failed to create pixel shader\nError 0x8876086c\n", 1, 0}, {"Failed CreatePixelShader call on P\n", 1, 1}}},
      {"device refuses", "vsh", "good.vsh", false,
       [] { pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexShader); },
       {{"Failed to create vertex shader\nError 0x8007000e\n", 1, 0}, {"Failed CreateVertexShader call on P\n", 1, 1}}},
  };
  for (const Case& c : cases) {
    ShaderReports().clear();
    if (c.arrange) c.arrange();
    // The cast gives both branches of the conditional one type; the vertex shader pointer then
    // converts to that base by itself. The smart pointer releases a program that was created
    // against expectation.
    NiD3DShaderProgramPtr p =
        c.pixel ? static_cast<NiD3DShaderProgram*>(Creator(c.extension)->CreatePixelShaderFromFile(c.file, "P", nullptr,
                                                                                                   nullptr, true))
                : Creator(c.extension)->CreateVertexShaderFromFile(c.file, "P", nullptr, nullptr, nullptr, 0, false, true);
    // Both switches are reset before any check, because the ASSERT below can leave the test and
    // would otherwise carry the refusal or the hook into later code. Resetting them is harmless
    // for rows that never set them.
    pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexShader, false);
    NiFile::SetAccessHook(accessHook);
    EXPECT_EQ(p, nullptr) << c.what;
    // The sizes must match before the loop indexes both lists with the same i.
    ASSERT_EQ(ShaderReports().size(), c.expected.size()) << c.what << ": " << (ShaderReports().empty() ? "" : ShaderReports()[0].text);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const std::string& want = c.expected[i].text;
      const std::string& got = ShaderReports()[i].text;
      // With a trailing '*' only the text before it is compared, because the rest is the wording
      // of the assembler or compiler.
      if (!want.empty() && want.back() == '*') {
        EXPECT_EQ(got.substr(0, want.size() - 1), want.substr(0, want.size() - 1)) << c.what;
        // The wanted text still includes its '*', so the report must run at least two characters
        // past the prefix.
        EXPECT_GT(got.size(), want.size()) << c.what << ": the tool's text follows";
      } else {
        EXPECT_EQ(got, want) << c.what;
      }
      EXPECT_EQ(ShaderReports()[i].code1, c.expected[i].code1) << c.what;
      EXPECT_EQ(ShaderReports()[i].code2, c.expected[i].code2) << c.what;
    }
    // p is null here and holds nothing, so any difference from the baseline is an object that the
    // failed creation left alive.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), objects) << c.what;
    EXPECT_EQ(LiveShaderObjects(), 0u) << c.what;
  }

  // Buffers: no buffer, and the assembler's and compiler's memory texts.
  ShaderReports().clear();
  // A null pointer with a length and a valid pointer with length 0 are both refused as invalid
  // buffers, the first by the assembler creator and the second by the byte code creator.
  EXPECT_EQ(Creator("vsh")->CreateVertexShaderFromBuffer(nullptr, 4, "P", nullptr, nullptr, nullptr, 0, false, true),
            nullptr);
  EXPECT_EQ(Creator("vso")->CreateVertexShaderFromBuffer("abcd", 0, "P", nullptr, nullptr, nullptr, 0, false, true),
            nullptr);
  // The first token is no known shader version, so the assembler itself refuses the text after the
  // buffer checks have passed.
  const char junk[] = "xs_1_1\nmov r0, v0\n";
  EXPECT_EQ(Creator("vsh")->CreateVertexShaderFromBuffer(junk, sizeof junk - 1, "P", nullptr, nullptr, nullptr, 0,
                                                         false, false),
            nullptr);
  const char broken[] = "float4 main() : POSITION {";
  // The requested entry point is mainPS although the source only has main. This lets the check
  // below show that the report names the requested entry point.
  EXPECT_EQ(Creator("hlsl")->CreatePixelShaderFromBuffer(broken, sizeof broken - 1, "P", "mainPS", "ps_2_0", false),
            nullptr);
  // Four refused calls give four reports in call order, so indexes 0 to 3 below stand for the
  // calls above.
  ASSERT_EQ(ShaderReports().size(), 4u);
  EXPECT_EQ(ShaderReports()[0], (ShaderReport{"Invalid shader buffer\n", 1, 0}));
  EXPECT_EQ(ShaderReports()[1], (ShaderReport{"Invalid shader buffer\n", 1, 0}));
  EXPECT_EQ(ShaderReports()[2].text.rfind("Failed to assemble shader from memory\nError: ", 0), 0u) << ShaderReports()[2].text;
  // The call passed false as its last argument and the second code is 0; the file case with the
  // same kind of error passed true and expects 1.
  EXPECT_EQ(ShaderReports()[2].code2, 0u);
  EXPECT_EQ(ShaderReports()[3].text.rfind("Failed to assemble shader mainPS from memory\nError: ", 0), 0u)
      << ShaderReports()[3].text;

  // Without a device there is no profile: D3DX refuses without any text.
  NiD3DShaderProgramCreator::SetRenderer(nullptr);
  ShaderReports().clear();
  // Entry point and target are both null. The report still says "main", so the default entry point
  // is filled in even when no profile can be found, and "NONE REPORTED" takes the place of the
  // missing compiler text.
  EXPECT_EQ(Creator("hlsl")->CreatePixelShaderFromBuffer(kHlslPixel, sizeof kHlslPixel - 1, "P", nullptr, nullptr,
                                                         true),
            nullptr);
  EXPECT_EQ(ShaderReports(),
            (std::vector<ShaderReport>{{"Failed to assemble shader main from memory\nError: NONE REPORTED\n", 1, 1}}));
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), objects);
}

TEST_F(ShaderProgramTest, CompiledCodeObjectsBecomeProgramsWithTheirTable) {
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXCompileShader(kHlslPixel, sizeof kHlslPixel - 1, nullptr, nullptr, "main", "ps_2_0", 0, &code,
                              nullptr, &table),
            D3D_OK);
  // The test's own table is dropped at once. The table found in the program below must therefore
  // come from the code object alone.
  table->Release();
  // Creation from a code object is called on the HLSL creator's own type, hence the cast.
  auto* hlsl = static_cast<NiD3DShaderProgramCreatorHLSL*>(Creator("hlsl"));
  NiD3DPixelShaderPtr p = hlsl->CreatePixelShaderFromCode(code, code->GetBufferSize(), "Code", nullptr, nullptr, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetCodeSize(), code->GetBufferSize());
  EXPECT_NE(static_cast<NiD3DHLSLPixelShader*>(p.Get())->GetConstantTable(), nullptr);
  // Fewer bytes than the code declares: refused before the device sees them.
  EXPECT_EQ(hlsl->CreatePixelShaderFromCode(code, code->GetBufferSize() - 4, "Cut", nullptr, nullptr, true), nullptr);
  // Released only after both creations, which read from the same code object. The test keeps its
  // reference throughout, so the creator must not release it.
  code->Release();
}

// ---- the factory

TEST_F(ShaderProgramTest, FactoryFindsCreatorsByExtension) {
  // The creator lives on the stack and is registered by address. It has to be taken out of the
  // factory before this test ends, or the factory would keep a dangling pointer.
  NiD3DShaderProgramCreatorAsm extra;
  // Extensions are compared without case and without a leading dot, so "FXX" and ".fxx" are the
  // same key and the second registration is refused as a duplicate. A null extension and one of
  // 256 characters are refused as well.
  EXPECT_TRUE(NiD3DShaderProgramFactory::RegisterProgramCreator("FXX", &extra));
  EXPECT_FALSE(NiD3DShaderProgramFactory::RegisterProgramCreator(".fxx", &extra));
  EXPECT_FALSE(NiD3DShaderProgramFactory::RegisterProgramCreator(nullptr, &extra));
  EXPECT_FALSE(NiD3DShaderProgramFactory::RegisterProgramCreator(std::string(256, 'x').c_str(), &extra));
  // A name without a dot is taken as the extension itself, which is why "fxx" and "hlsl" find a
  // creator while "noext" does not. A name that ends in a dot has an empty extension and finds
  // none.
  const struct {
    const char* name;
    NiD3DShaderProgramCreator* creator;
  } cases[] = {
      {"shader.fxx", &extra},        {"dir\\Shader.FXX", &extra}, {"fxx", &extra},
      {"water.VSH", Creator("vsh")}, {"hlsl", Creator("hlsl")},   {"shader.hlsl", Creator("hlsl")},
      {"shader.", nullptr},          {"", nullptr},               {"noext", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(NiD3DShaderProgramFactory::GetProgramCreator(c.name), c.creator) << c.name;
  // Two missing creators would also compare equal, so the next check means something only after
  // this one.
  EXPECT_NE(Creator("vsh"), nullptr);
  EXPECT_EQ(Creator("vsh"), Creator("psh"));
  EXPECT_EQ(Creator("vso"), Creator("pso"));
  // Removes entries by creator rather than by extension, which ends the factory's use of the local
  // object.
  NiD3DShaderProgramFactory::RemoveAllCreators(&extra);
  EXPECT_EQ(NiD3DShaderProgramFactory::GetProgramCreator("shader.fxx"), nullptr);
}

TEST_F(ShaderProgramTest, ANameIsCreatedOnceAndLeavesItsMapWithItsProgram) {
  TempDir::Write("a.vsh", kAsmVertex);
  TempDir::Write("b.vsh", kAsmVertex);
  NiD3DVertexShaderPtr first = NiD3DShaderProgramFactory::CreateVertexShaderFromFile("a.vsh", "Prog", nullptr, nullptr,
                                                                                     nullptr, 0, false, true);
  ASSERT_NE(first, nullptr);
  // The count is taken after the first creation, so an unchanged value later proves that no second
  // assembly took place.
  const uint64_t assemblies = pt::D3DXCallCounts().assemblies;
  // The name alone decides: "b.vsh" is another file, yet the program already known as "Prog" comes
  // back. The result stays a raw pointer on purpose, since a smart pointer would hold a reference
  // and keep the program alive past the release of first.
  NiD3DVertexShader* again = NiD3DShaderProgramFactory::CreateVertexShaderFromFile("b.vsh", "Prog", nullptr, nullptr,
                                                                                   nullptr, 0, false, true);
  EXPECT_EQ(again, first.Get());
  EXPECT_EQ(pt::D3DXCallCounts().assemblies, assemblies);
  // The buffer variant shares the same names. Its third argument picks the creator and may be a
  // bare extension, as here, or a file name such as "x.psh" below.
  NiD3DVertexShader* fromBuffer = NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
      kAsmVertex, sizeof kAsmVertex - 1, "vsh", "Prog", nullptr, nullptr, nullptr, 0, false, true);
  EXPECT_EQ(fromBuffer, first.Get());

  // The map keeps its own key: renaming the program does not leave a dangling key.
  first->SetName("Renamed");
  EXPECT_EQ(NiD3DShaderProgramFactory::FindVertexShader("Prog"), first.Get());
  // This drops the last reference and destroys the program, so the map itself holds none. The
  // entry must go under the old key "Prog", although the program's own name is "Renamed" by now.
  first = nullptr;
  EXPECT_EQ(NiD3DShaderProgramFactory::FindVertexShader("Prog"), nullptr);
  // Renaming never adds a key, so the new name was not findable at any time.
  EXPECT_EQ(NiD3DShaderProgramFactory::FindVertexShader("Renamed"), nullptr);

  // Removing a program removes only its own name.
  NiD3DPixelShaderPtr one = NiD3DShaderProgramFactory::CreatePixelShaderFromBuffer(
      kAsmPixel, sizeof kAsmPixel - 1, "x.psh", "Same", nullptr, nullptr, true);
  ASSERT_NE(one, nullptr);
  // Made by the creator directly, so it has the name "Same" but never enters the factory's map.
  // When it is destroyed, the map has to compare the program and not just the name, or it would
  // drop the entry of one.
  NiD3DPixelShaderPtr other =
      Creator("psh")->CreatePixelShaderFromBuffer(kAsmPixel, sizeof kAsmPixel - 1, "Same", nullptr, nullptr, true);
  ASSERT_NE(other, nullptr);
  other = nullptr;
  EXPECT_EQ(NiD3DShaderProgramFactory::FindPixelShader("Same"), one.Get());
  // The arguments are checked before the name is looked up: "Same" is in the map, yet an empty
  // file name or a null buffer still gives null.
  EXPECT_EQ(NiD3DShaderProgramFactory::CreatePixelShaderFromFile("", "Same", nullptr, nullptr, true), nullptr);
  EXPECT_EQ(NiD3DShaderProgramFactory::CreatePixelShaderFromBuffer(nullptr, 4, "psh", "Same", nullptr, nullptr, true),
            nullptr);
}

TEST_F(ShaderProgramTest, ProgramDirectoriesAreSearchedLastAddedFirst) {
  mkdir("a", 0755);
  mkdir("b", 0755);
  TempDir::Write("a/both.vsh", kAsmVertex);
  TempDir::Write("b/both.vsh", kAsmVertex);
  TempDir::Write("a/onlya.vsh", kAsmVertex);
  TempDir::Write("here.vsh", kAsmVertex);
  NiD3DShaderProgramFactory::AddProgramDirectory("a");
  // Case and the kind of slash do not count when directories are compared, so "B\" below repeats
  // "b/" and is not added. The stored form has the slash turned into a backslash, while "a" stays
  // without one. The name of 260 characters leaves no room for a terminator in MAX_PATH and is
  // left out too.
  NiD3DShaderProgramFactory::AddProgramDirectory("b/");
  NiD3DShaderProgramFactory::AddProgramDirectory("B\\");
  NiD3DShaderProgramFactory::AddProgramDirectory(std::string(260, 'd').c_str());
  // The position carries the walk from one directory to the next; asking for the first directory
  // starts it again.
  NiD3DShaderProgramFactory::DirectoryPosition pos;
  EXPECT_STREQ(NiD3DShaderProgramFactory::GetFirstProgramDirectory(pos), "b\\");
  EXPECT_STREQ(NiD3DShaderProgramFactory::GetNextProgramDirectory(pos), "a");
  EXPECT_EQ(NiD3DShaderProgramFactory::GetNextProgramDirectory(pos), nullptr);

  char path[MAX_PATH];
  // The name is tried as passed first, so "here.vsh" is found with no report. After that each
  // directory that fails adds one report: "onlya.vsh" misses in b and is found in a, which makes
  // 1, and "none.vsh" misses in both, which makes 2. The folder part of "shaders\both.vsh" is
  // dropped for the search. "b\both.vsh" has 10 characters and needs 11 bytes with its terminator;
  // with 10 bytes neither directory's path fits, so both are reported.
  const struct {
    const char* name;
    uint32_t size;
    const char* found;
    size_t reports;
  } cases[] = {
      {"both.vsh", MAX_PATH, "b\\both.vsh", 0},
      {"shaders\\both.vsh", MAX_PATH, "b\\both.vsh", 0},
      {"onlya.vsh", MAX_PATH, "a\\onlya.vsh", 1},
      {"here.vsh", MAX_PATH, "here.vsh", 0},
      {"none.vsh", MAX_PATH, nullptr, 2},
      {"both.vsh", 10, nullptr, 2},  // "b\both.vsh" needs 11
      {"both.vsh", 11, "b\\both.vsh", 0},
  };
  for (const auto& c : cases) {
    ShaderReports().clear();
    // Overwrites the previous row's path and its terminator, so an old result cannot pass for a
    // new one.
    std::memset(path, 'z', sizeof path);
    const bool found = NiD3DShaderProgramFactory::FindProgramFile(c.name, path, c.size);
    EXPECT_EQ(found, c.found != nullptr) << c.name;
    if (c.found) {
      EXPECT_STREQ(path, c.found) << c.name;
    }
    EXPECT_EQ(ShaderReports().size(), c.reports) << c.name;
  }
  ShaderReports().clear();
  // In spite of its name this file was never written, so both directories miss. The first report
  // is about b, the directory added last.
  EXPECT_FALSE(NiD3DShaderProgramFactory::FindProgramFile("onlyb.vsh", path, MAX_PATH));
  ASSERT_EQ(ShaderReports().size(), 2u);
  EXPECT_EQ(ShaderReports()[0], (ShaderReport{"Shader program file not found onlyb.vsh in directory b\\\n", 1, 1}));

  // Removal matches by the same rules as adding, so "B/" removes the stored "b\".
  NiD3DShaderProgramFactory::RemoveProgramDirectory("B/");
  EXPECT_STREQ(NiD3DShaderProgramFactory::GetFirstProgramDirectory(pos), "a");
  NiD3DShaderProgramFactory::RemoveAllProgramDirectories();
  EXPECT_EQ(NiD3DShaderProgramFactory::GetFirstProgramDirectory(pos), nullptr);

  // Without a factory only the name as passed is tried.
  NiD3DShaderProgramFactory::DestroyInstance();
  ShaderReports().clear();
  EXPECT_TRUE(NiD3DShaderProgramFactory::FindProgramFile("here.vsh", path, MAX_PATH));
  // The directories went with the factory, so "both.vsh" cannot be found any more. The single
  // report below also shows that the successful call before this one reported nothing.
  EXPECT_FALSE(NiD3DShaderProgramFactory::FindProgramFile("both.vsh", path, MAX_PATH));
  EXPECT_EQ(ShaderReports(), (std::vector<ShaderReport>{{"No valid shader program factory\n", 1, 0}}));
  // Creation needs the factory even though the file itself can be found.
  EXPECT_EQ(NiD3DShaderProgramFactory::CreateVertexShaderFromFile("here.vsh", "X", nullptr, nullptr, nullptr, 0,
                                                                  false, true),
            nullptr);
}

// ---- device loss

TEST_F(ShaderProgramTest, DeviceLossDropsShadersAndTablesAndRecreationRebuildsThem) {
  TempDir::Write("v.hlsl", kHlslVertex);
  NiD3DVertexShaderPtr asmProgram = NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
      kAsmVertex, sizeof kAsmVertex - 1, "vsh", "AsmV", nullptr, nullptr, nullptr, 0, false, true);
  NiD3DVertexShaderPtr hlslProgram = NiD3DShaderProgramFactory::CreateVertexShaderFromFile(
      "v.hlsl", "HlslV", nullptr, nullptr, nullptr, 0, false, true);
  NiD3DPixelShaderPtr pixel = NiD3DShaderProgramFactory::CreatePixelShaderFromBuffer(
      kHlslPixel, sizeof kHlslPixel - 1, "hlsl", "HlslP", nullptr, nullptr, true);
  ASSERT_TRUE(asmProgram && hlslProgram && pixel);
  auto* hv = static_cast<NiD3DHLSLVertexShader*>(hlslProgram.Get());
  auto* hp = static_cast<NiD3DHLSLPixelShader*>(pixel.Get());
  NiDX9RenderStateCache* cache = renderer_->GetRenderState();
  // Both handles are put into the render state cache first. Dropping the programs' shaders then
  // has to clear them there too, or the cache would point at released objects.
  cache->SetVertexShader(hlslProgram->GetShaderHandle());
  cache->SetPixelShader(pixel->GetShaderHandle());
  EXPECT_EQ(LiveShaderObjects(), 3u);

  asmProgram->DestroyRendererData();
  hlslProgram->DestroyRendererData();
  pixel->DestroyRendererData();
  // Dropping the renderer data releases the handle and, for HLSL programs, the constant table. The
  // program objects themselves stay and can be rebuilt.
  EXPECT_EQ(hlslProgram->GetShaderHandle(), nullptr);
  EXPECT_EQ(hv->GetConstantTable(), nullptr);
  EXPECT_EQ(hp->GetConstantTable(), nullptr);
  EXPECT_EQ(cache->GetVertexShader(), nullptr);
  EXPECT_EQ(cache->GetPixelShader(), nullptr);
  EXPECT_EQ(LiveShaderObjects(), 0u);
  // The variable count comes from the constant table, so it falls to 0 with it and returns to 6
  // after the re-creation.
  EXPECT_EQ(hv->GetVariableCount(), 0u);
  asmProgram->DestroyRendererData();  // nothing left to drop

  EXPECT_TRUE(asmProgram->RecreateRendererData());
  EXPECT_TRUE(hlslProgram->RecreateRendererData());
  EXPECT_TRUE(pixel->RecreateRendererData());
  EXPECT_TRUE(pixel->RecreateRendererData());  // still holds it
  EXPECT_NE(asmProgram->GetShaderHandle(), nullptr);
  EXPECT_NE(hv->GetConstantTable(), nullptr);
  EXPECT_NE(hp->GetConstantTable(), nullptr);
  EXPECT_EQ(hv->GetVariableCount(), 6u);
  // Three and not four: the second call on pixel found its shader in place and made no new one.
  EXPECT_EQ(LiveShaderObjects(), 3u);

  // A refused re-creation leaves the program without a shader.
  hlslProgram->DestroyRendererData();
  // Only the next vertex shader creation is refused, so the program must hold no shader before the
  // call that is meant to fail.
  pt::D3D9FailNth(pt::D3D9Fail::CreateVertexShader, 1);
  EXPECT_FALSE(hlslProgram->RecreateRendererData());
  EXPECT_EQ(hlslProgram->GetShaderHandle(), nullptr);
  // Without a creator nothing can rebuild the program, and the factory answers false.
  hlslProgram->SetCreator(nullptr);
  EXPECT_FALSE(NiD3DShaderProgramFactory::RecreateVertexShader(hlslProgram));
}

// ---- constants

TEST_F(ShaderProgramTest, AssemblyConstantsGoAsStoredWithinTheValueAndTheStore) {
  NiD3DVertexShaderPtr v = Creator("vsh")->CreateVertexShaderFromBuffer(kAsmVertex, sizeof kAsmVertex - 1, "V",
                                                                        nullptr, nullptr, nullptr, 0, false, true);
  NiD3DPixelShaderPtr p =
      Creator("psh")->CreatePixelShaderFromBuffer(kAsmPixel, sizeof kAsmPixel - 1, "P", nullptr, nullptr, true);
  ASSERT_TRUE(v && p);
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = float(i + 1);

  // The arguments after the type are register, register count, data and data size in bytes. An
  // assembly program uploads the matrix in its stored order, where the HLSL programs further down
  // transpose it.
  auto matrix = Entry("M", NiShaderConstantMapEntry::SCAT_MATRIX4, 4, 4, m, sizeof m);
  EXPECT_TRUE(v->SetShaderConstant(matrix));
  EXPECT_EQ(CommittedFloats(0, 4, 4), std::vector<float>(m, m + 16));

  // A count from the file past the value stops at the value: a vector takes one register.
  const float vec[4] = {9, 8, 7, 6};
  auto vector = Entry("V", NiShaderConstantMapEntry::SCAT_POINT4, 10, 1);
  // The value passed here is used in place of entry data. The call asks for 5 registers, but a
  // point fills only one.
  EXPECT_TRUE(v->SetShaderConstant(vector, vec, 5));
  // The first argument of the store's calls is 0 for vertex and 1 for pixel constants. The high
  // mark is one past the last written register: 10 + 1 = 11.
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), 11u);
  EXPECT_EQ(CommittedFloats(0, 10, 1), std::vector<float>(vec, vec + 4));
  // Entry data of one float fills one register, the rest zero.
  const float one = 5.0f;
  // The entry asks for 3 registers but owns only 4 bytes. One register is written and padded with
  // zeros, so nothing is read past the data.
  auto scalar = Entry("S", NiShaderConstantMapEntry::SCAT_FLOAT, 12, 3, &one, sizeof one);
  EXPECT_TRUE(v->SetShaderConstant(scalar));
  EXPECT_EQ(CommittedFloats(0, 12, 1), (std::vector<float>{5, 0, 0, 0}));

  const BOOL flags[2] = {TRUE, FALSE};
  auto boolean = Entry("B", NiShaderConstantMapEntry::SCAT_BOOL, 3, 2, flags, sizeof flags);
  EXPECT_TRUE(p->SetShaderConstant(boolean));
  // Two flags from register 3 give the half-open range 3 to 5.
  EXPECT_EQ(store_->GetDirtyLow(1, NiDX9ShaderConstantStore::BOOL_REGISTERS), 3u);
  EXPECT_EQ(store_->GetDirtyHigh(1, NiDX9ShaderConstantStore::BOOL_REGISTERS), 5u);

  // At the edges of the store: refusals, never a write past it.
  const uint32_t vcap = store_->GetCapacity(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS);
  const uint32_t pcap = store_->GetCapacity(1, NiDX9ShaderConstantStore::FLOAT_REGISTERS);
  // Four registers from vcap - 2 would end at vcap + 2, so the whole constant is refused and not
  // cut short. From vcap - 4 they end exactly at vcap, and the next call succeeds.
  EXPECT_FALSE(v->SetShaderConstant(Entry("E", NiShaderConstantMapEntry::SCAT_MATRIX4, int32_t(vcap) - 2, 4, m,
                                          sizeof m)));
  EXPECT_TRUE(v->SetShaderConstant(Entry("E", NiShaderConstantMapEntry::SCAT_MATRIX4, int32_t(vcap) - 4, 4, m,
                                         sizeof m)));
  EXPECT_FALSE(p->SetShaderConstant(Entry("E", NiShaderConstantMapEntry::SCAT_POINT4, -1, 1, vec, sizeof vec)));
  // Registers run from 0 to pcap - 1, so pcap is the first invalid one, just as -1 is on the other
  // side.
  EXPECT_FALSE(p->SetShaderConstant(Entry("E", NiShaderConstantMapEntry::SCAT_POINT4, int32_t(pcap), 1, vec,
                                          sizeof vec)));
  EXPECT_FALSE(p->SetShaderConstant(Entry("E", NiShaderConstantMapEntry::SCAT_POINT4, 0, 1)));  // no data
}

TEST_F(ShaderProgramTest, AssemblyArraysFollowTheIndexListAndSkipWhatDoesNotFit) {
  NiD3DVertexShaderPtr v = Creator("vsh")->CreateVertexShaderFromBuffer(kAsmVertex, sizeof kAsmVertex - 1, "V",
                                                                        nullptr, nullptr, nullptr, 0, false, true);
  ASSERT_NE(v, nullptr);
  // Each element is 8 floats, which is two registers. The value e * 100 + i shows where a float
  // came from: 205 is float 5 of element 2.
  float data[3][8];
  for (int e = 0; e < 3; ++e) {
    for (int i = 0; i < 8; ++i) data[e][i] = float(e * 100 + i);
  }
  auto array = Entry("A", NiShaderConstantMapEntry::SCAT_ARRAY, 20, 6);
  // Slot k receives element order[k]: registers 20 and 21 get 200 to 207, 22 and 23 get 0 to 7, 24
  // and 25 get 100 to 107.
  const uint16_t order[3] = {2, 0, 1};
  NiShaderIndexList list{order, 3};
  EXPECT_TRUE(v->SetShaderConstantArray(array, data, 3, 2, &list));
  std::vector<float> expected;
  for (int e : {2, 0, 1}) expected.insert(expected.end(), data[e], data[e] + 8);
  EXPECT_EQ(CommittedFloats(0, 20, 6), expected);

  // An index past the value's elements is refused.
  const uint16_t bad[2] = {0, 3};
  // The second field is the number of elements that the indexes may address, not the length of the
  // list. The call's count of 2 says how many entries are read; the second entry, 3, is not below
  // 3 and the upload is refused.
  NiShaderIndexList badList{bad, 3};
  EXPECT_FALSE(v->SetShaderConstantArray(array, data, 2, 2, &badList));
  // Zero registers per element is refused even without a list.
  EXPECT_FALSE(v->SetShaderConstantArray(array, data, 2, 0, nullptr));

  // Register -1 and the store's end: the elements that do not fit are skipped.
  const uint32_t cap = store_->GetCapacity(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS);
  // Committing empties the dirty range, so the marks below belong to the next upload alone.
  store_->Commit();
  auto negative = Entry("N", NiShaderConstantMapEntry::SCAT_ARRAY, -1, 6);
  // Element 0 would take registers -1 and 0 and is skipped whole, so register 0 stays untouched.
  // Elements 1 and 2 take 1 to 4, which gives the dirty range 1 to 5.
  EXPECT_TRUE(v->SetShaderConstantArray(negative, data, 3, 2, nullptr));
  EXPECT_EQ(store_->GetDirtyLow(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), 1u);
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), 5u);
  store_->Commit();
  // Element 0 takes cap - 3 and cap - 2. Element 1 would need cap - 1 and cap, so it is skipped
  // although its first register exists, and the range ends at cap - 1.
  auto edge = Entry("Edge", NiShaderConstantMapEntry::SCAT_ARRAY, int32_t(cap) - 3, 6);
  EXPECT_TRUE(v->SetShaderConstantArray(edge, data, 3, 2, nullptr));
  EXPECT_EQ(store_->GetDirtyLow(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), cap - 3);
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), cap - 1);

  // Entry data of two elements uploads two, whatever the count asks.
  store_->Commit();
  // One element is 8 floats or 32 bytes, so the entry owns two of them. They take four registers,
  // and 40 + 4 gives the 44 expected below.
  auto owned = Entry("O", NiShaderConstantMapEntry::SCAT_ARRAY, 40, 6, data, 2 * 32);
  EXPECT_TRUE(v->SetShaderConstantArray(owned, nullptr, 3, 2, nullptr));
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), 44u);
}

TEST_F(ShaderProgramTest, HlslConstantsResolveByNameAndTransposeMatrices) {
  NiD3DVertexShaderPtr v = Creator("hlsl")->CreateVertexShaderFromBuffer(kHlslVertex, sizeof kHlslVertex - 1, "HV",
                                                                         nullptr, "vs_2_0", nullptr, 0, false, true);
  ASSERT_NE(v, nullptr) << (ShaderReports().empty() ? "" : ShaderReports().back().text);
  // The expected registers are read from the program's own table, because the compiler assigns
  // them and the test must not assume their numbers.
  auto* table = static_cast<NiD3DHLSLVertexShader*>(v.Get())->GetConstantTable();
  D3DXCONSTANT_DESC world{};
  // In D3DX this count is read as well as written: it must hold the room for descriptions before
  // the call.
  UINT n = 1;
  ASSERT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, "World"), &world, &n), D3D_OK);
  D3DXCONSTANT_DESC rowWorld{};
  ASSERT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, "RowWorld"), &rowWorld, &n), D3D_OK);

  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = float(i + 1);
  // With m running from 1 to 16, the first transposed row is 1, 5, 9, 13.
  std::vector<float> transposed(16);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) transposed[r * 4 + c] = m[c * 4 + r];
  }

  // The key names the variable when the entry has none; register and count come from the table.
  auto matrix = Entry("World", NiShaderConstantMapEntry::SCAT_MATRIX4, 99, 0, m, sizeof m);
  EXPECT_TRUE(v->SetShaderConstant(matrix, nullptr, 1));
  EXPECT_TRUE(matrix->IsRegisterResolved());
  EXPECT_EQ(matrix->GetShaderRegister(), int32_t(world.RegisterIndex));
  EXPECT_EQ(matrix->GetRegisterCount(), 4u);
  EXPECT_STREQ(matrix->GetVariableName().c_str(), "World");
  EXPECT_EQ(CommittedFloats(0, world.RegisterIndex, 4), transposed);

  // A count of 3 from the table: three rows of the transposed matrix.
  auto three = Entry("RowWorld", NiShaderConstantMapEntry::SCAT_MATRIX4, 0, 0, m, sizeof m);
  // Marking the entry as resolved and giving it the register by hand skips the look-up, so the
  // count of 3 is kept for the upload.
  three->SetRegisterCount(3);
  three->SetRegisterResolved(true);
  three->SetShaderRegister(int32_t(rowWorld.RegisterIndex));
  store_->Commit();
  EXPECT_TRUE(v->SetShaderConstant(three));
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), rowWorld.RegisterIndex + 3);
  // Twelve floats are the first three rows of the transposed matrix, that is, three registers.
  EXPECT_EQ(CommittedFloats(0, rowWorld.RegisterIndex, 3), std::vector<float>(transposed.begin(), transposed.begin() + 12));

  // A missing variable: the debug line, false, and a new look-up next time.
  pt::ClearDebugOutput();
  auto missing = Entry("NoSuch", NiShaderConstantMapEntry::SCAT_POINT4, 0, 1, m, 16);
  EXPECT_FALSE(v->SetShaderConstant(missing));
  // A failed look-up must not mark the entry as resolved. The second call therefore searches again
  // and prints the same line again, which is why the debug output below holds it twice.
  EXPECT_FALSE(missing->IsRegisterResolved());
  EXPECT_FALSE(v->SetShaderConstant(missing));
  const std::string line = "NiD3DHLSLVertexShader::SetShaderConstant - HV - variable NoSuch not found\n";
  EXPECT_EQ(pt::DebugOutput(), line + line);

  // Bool and int variables reach their own files; other types are refused.
  const BOOL yes = TRUE;
  // Register and count are given as 0 here, since both come from the table by the name "UseFog".
  EXPECT_TRUE(v->SetShaderConstant(Entry("UseFog", NiShaderConstantMapEntry::SCAT_BOOL, 0, 0, &yes, sizeof yes)));
  const int32_t count[4] = {3, 0, 0, 0};
  EXPECT_TRUE(v->SetShaderConstant(Entry("Count", NiShaderConstantMapEntry::SCAT_UNSIGNEDINT, 0, 0, count,
                                         sizeof count)));
  EXPECT_FALSE(v->SetShaderConstant(Entry("Tint", NiShaderConstantMapEntry::SCAT_TEXTURE, 0, 0, m, 16)));
  EXPECT_FALSE(v->SetShaderConstant(nullptr));
}

TEST_F(ShaderProgramTest, HlslArraysOfBonesAndPixelArraysStayWithinTheirBounds) {
  NiD3DVertexShaderPtr v = Creator("hlsl")->CreateVertexShaderFromBuffer(kHlslVertex, sizeof kHlslVertex - 1, "HV",
                                                                         nullptr, "vs_3_0", nullptr, 0, false, true);
  NiD3DPixelShaderPtr p = Creator("hlsl")->CreatePixelShaderFromBuffer(kHlslPixel, sizeof kHlslPixel - 1, "HP",
                                                                       nullptr, "ps_3_0", true);
  ASSERT_TRUE(v && p) << (ShaderReports().empty() ? "" : ShaderReports().back().text);

  // 30 bones of three registers, column-major in the program, uploaded as computed.
  std::vector<float> bones(30 * 12);
  for (size_t i = 0; i < bones.size(); ++i) bones[i] = float(i);
  auto entry = Entry("BoneMatrix3", NiShaderConstantMapEntry::SCAT_ARRAY, 0, 0);
  // With this id the elements go out as stored; further down the same entry with 0 is transposed.
  entry->SetInternal(33);
  std::vector<uint16_t> order(30);
  // The order is reversed: slot 0 takes bone 29, so the first three registers must hold the floats
  // 348 to 359.
  for (uint16_t i = 0; i < 30; ++i) order[i] = uint16_t(29 - i);
  NiShaderIndexList list{order.data(), 30};
  ASSERT_TRUE(v->SetShaderConstantArray(entry, bones.data(), 30, 3, &list));
  // The entry learns its register in the upload above, so base can be read only after that call.
  const uint32_t base = uint32_t(entry->GetShaderRegister());
  EXPECT_EQ(entry->GetRegisterCount(), 90u);
  std::vector<float> first = CommittedFloats(0, base, 3);
  EXPECT_EQ(first, std::vector<float>(bones.begin() + 29 * 12, bones.begin() + 30 * 12));
  // Without the bone id the column-major element is transposed.
  entry->SetInternal(0);
  ASSERT_TRUE(v->SetShaderConstantArray(entry, bones.data(), 1, 3, nullptr));
  // Element 0 holds the floats 0 to 11 as three rows of four. The first transposed register takes
  // the first column, 0, 4, 8, and a zero for the fourth row that is not there.
  EXPECT_EQ(CommittedFloats(0, base, 1), (std::vector<float>{0, 4, 8, 0}));
  // Without a list the data bounds the upload.
  entry->SetInternal(34);
  store_->Commit();
  // Two elements of three registers end at base + 6, although the variable itself spans 90
  // registers.
  ASSERT_TRUE(v->SetShaderConstantArray(entry, bones.data(), 2, 3, nullptr));
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), base + 6);
  // The first entry of the list is already 29 and not below the bound of 29. The dirty range must
  // stay empty, so the refusal may not leave a partial upload behind.
  NiShaderIndexList past{order.data(), 29};  // index 29 is past 29 elements
  store_->Commit();
  EXPECT_FALSE(v->SetShaderConstantArray(entry, bones.data(), 30, 3, &past));
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), 0u) << "a refused list wrote";
  // Nor when the registers do not fit the store.
  entry->SetShaderRegister(int32_t(store_->GetCapacity(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS)) - 2);
  EXPECT_FALSE(v->SetShaderConstantArray(entry, bones.data(), 30, 3, &list));
  EXPECT_EQ(store_->GetDirtyHigh(0, NiDX9ShaderConstantStore::FLOAT_REGISTERS), 0u);
  entry->SetShaderRegister(int32_t(base));

  // Pixel arrays: at most the variable's registers over registers per element.
  float colors[5][4] = {};
  for (int e = 0; e < 5; ++e) colors[e][0] = float(e + 1);
  auto pixelArray = Entry("Colors", NiShaderConstantMapEntry::SCAT_ARRAY, 0, 0);
  store_->Commit();
  // Five elements are offered but only three registers are written, as far as the variable goes.
  // The call still succeeds.
  ASSERT_TRUE(p->SetShaderConstantArray(pixelArray, colors, 5, 1, nullptr));
  const uint32_t pbase = uint32_t(pixelArray->GetShaderRegister());
  EXPECT_EQ(store_->GetDirtyHigh(1, NiDX9ShaderConstantStore::FLOAT_REGISTERS), pbase + 3);
  EXPECT_EQ(CommittedFloats(1, pbase, 3), (std::vector<float>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
  // Zero registers per element must be refused before it can serve as a divisor for that limit.
  EXPECT_FALSE(p->SetShaderConstantArray(pixelArray, colors, 5, 0, nullptr));
  // Transposed pixel matrix constant by name.
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = float(i);
  auto mat = Entry("Mat", NiShaderConstantMapEntry::SCAT_MATRIX4, 0, 0, m, sizeof m);
  EXPECT_TRUE(p->SetShaderConstant(mat));
  // The first register holds the first column of m: 0, 4, 8, 12.
  EXPECT_EQ(CommittedFloats(1, uint32_t(mat->GetShaderRegister()), 1), (std::vector<float>{0, 4, 8, 12}));
  pt::ClearDebugOutput();
  EXPECT_FALSE(p->SetShaderConstant(Entry("Gone", NiShaderConstantMapEntry::SCAT_POINT4, 0, 0, m, 16)));
  EXPECT_EQ(pt::DebugOutput(), "NiD3DHLSLPixelShader::SetShaderConstant - HP - variable Gone not found\n");
}

TEST_F(ShaderProgramTest, ProgramTextsAndCode) {
  NiD3DVertexShaderPtr v = new NiD3DVertexShader(renderer_);
  v->SetName("long name of a program");
  // The second name is shorter than the first, so nothing of the longer text may remain behind it.
  v->SetName("short");
  EXPECT_STREQ(v->GetName(), "short");
  v->SetName("");
  EXPECT_EQ(v->GetName(), nullptr);
  v->SetProgramFileName("f.vsh");
  v->SetProgramFileName(nullptr);
  EXPECT_EQ(v->GetProgramFileName(), nullptr);
  // The program keeps this very pointer and not a copy, and the test never frees it. The block
  // therefore has to come from the engine's allocator.
  void* code = NiMemAlloc(8);
  v->SetCode(8, code);
  EXPECT_EQ(v->GetCode(), code);
  // A plain vertex shader has no constant table, so it reports no variables and index 0 is already
  // out of range.
  EXPECT_EQ(v->GetVariableCount(), 0u);
  EXPECT_EQ(v->GetVariableName(0), nullptr);
  // Without renderer the program has no device and no store.
  NiD3DPixelShaderPtr loose = new NiD3DPixelShader(nullptr);
  EXPECT_EQ(loose->GetD3DDevice(), nullptr);
  // The entry's data is the code block that v still holds, so the data itself is present; the
  // refusal comes from the missing store.
  EXPECT_FALSE(loose->SetShaderConstant(Entry("X", NiShaderConstantMapEntry::SCAT_POINT4, 0, 1, code, 8)));
}

// ---- helpers

class ShaderFileHelpers : public ::testing::Test {
protected:
  void SetUp() override { NiEngineStartup(nullptr); }
  void TearDown() override { NiEngineShutdown(); }
};

TEST_F(ShaderFileHelpers, PathsOwnedTextsAndDequantizing) {
  char buffer[256];
  // The extension comes back with its dot. A path without one still succeeds and gives an empty
  // text.
  EXPECT_TRUE(NiPathGetExtension("shaders\\dx9\\water.vsh", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, ".vsh");
  EXPECT_TRUE(NiPathGetExtension("shaders\\water", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // ".vsh" needs 5 bytes with its terminator, so a buffer of 4 is refused.
  EXPECT_FALSE(NiPathGetExtension("water.vsh", buffer, 4));
  EXPECT_TRUE(NiPathGetFileName("shaders/dx9/water.vsh", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "water");
  // A known text shows that a refused call leaves the caller's buffer untouched: "water" needs 6
  // bytes and only 5 are offered.
  std::strcpy(buffer, "keep");
  EXPECT_FALSE(NiPathGetFileName("shaders/dx9/water.vsh", buffer, 5));
  EXPECT_STREQ(buffer, "keep");
  // NiPathSplit is given no sizes, so the buffers must be as large as the limits it works with. A
  // name of 300 characters is refused below instead of being cut.
  char drive[3], dir[260], name[256], ext[256];
  EXPECT_TRUE(NiPathSplit("C:\\a\\b.c", drive, dir, name, ext));
  EXPECT_STREQ(drive, "C:");
  EXPECT_STREQ(dir, "\\a\\");
  EXPECT_FALSE(NiPathSplit(("x\\" + std::string(300, 'n')).c_str(), drive, dir, name, ext));
  EXPECT_FALSE(NiPathGetExtension(("a." + std::string(300, 'e')).c_str(), buffer, sizeof buffer));

  char* text = nullptr;
  // The return value is the new capacity, terminator included: three characters give 4. The caller
  // must pass it to the next call together with the pointer.
  uint32_t capacity = NiSetOwnedText(text, 0, "abc");
  EXPECT_EQ(capacity, 4u);
  capacity = NiSetOwnedText(text, 8, "1234567");  // 8 bytes do not fit under 8
  EXPECT_EQ(capacity, 8u);
  char* kept = text;
  // "xyz" needs 4 bytes, which is under 8, so the block is reused: the pointer and the capacity
  // stay as they are.
  EXPECT_EQ(NiSetOwnedText(text, capacity, "xyz"), 8u);
  EXPECT_EQ(text, kept);
  EXPECT_STREQ(text, "xyz");
  // An empty text frees the block and clears the pointer, so the test has nothing left to free.
  EXPECT_EQ(NiSetOwnedText(text, capacity, ""), 0u);
  EXPECT_EQ(text, nullptr);

  const int16_t values[5] = {32767, -32767, 0, 32767, -32767};
  float out[5];
  // The result is offset plus scale times value / 32767. With offset 1 and scale 2, 32767 gives 3,
  // -32767 gives -1 and 0 gives 1.
  NiDequantizeShorts(values, 1.0f, 2.0f, out, 5);
  for (int i = 0; i < 5; ++i) {
    const float want = values[i] > 0 ? 3.0f : values[i] < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(out[i], want, 1e-5f) << i;
  }
  NiSetShaderGlobalText("global");
  EXPECT_STREQ(NiGetShaderGlobalText(), "global");
  NiSetShaderGlobalText(nullptr);
  EXPECT_EQ(NiGetShaderGlobalText(), nullptr);
  NiShaderDebugPrint("%s %d", "dropped", 1);
}

TEST_F(ShaderFileHelpers, StreamTextsAndBuffersRoundTripAndRefuseShortStreams) {
  NiMemoryStream out;
  // A null text is saved as its 4-byte length alone.
  EXPECT_TRUE(NiStreamSaveText(out, nullptr));
  EXPECT_EQ(out.GetSize(), 4u);
  EXPECT_TRUE(NiStreamSaveText(out, "water"));
  EXPECT_TRUE(NiStreamSaveBuffer(out, "\x01\x02\x03", 3));
  EXPECT_TRUE(NiStreamSaveBuffer(out, nullptr, 0));
  const std::string bytes(static_cast<const char*>(out.GetBuffer()), out.GetSize());
  // The records follow each other without padding: the null text, 4 + 5 bytes for "water" without
  // a terminator, 4 + 3 for the buffer, and 4 for the empty buffer. The offsets 4 and 13 used
  // below come from this layout.
  ASSERT_EQ(bytes.size(), 4u + 9u + 7u + 4u);

  {
    NiMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    // The target starts with an old text from the engine's allocator, since loading the null
    // record has to free it and clear the pointer.
    char* text = static_cast<char*>(NiMemAlloc(4));
    std::strcpy(text, "old");
    uint32_t capacity = 4;
    EXPECT_TRUE(NiStreamLoadText(in, text, capacity));
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(NiStreamLoadText(in, text, capacity));
    EXPECT_STREQ(text, "water");
    // Five characters plus the terminator, which loading adds because the stream does not hold
    // one.
    EXPECT_EQ(capacity, 6u);
    void* buffer = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(NiStreamLoadBuffer(in, buffer, count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::memcmp(buffer, "\x01\x02\x03", 3), 0);
    // Loading the empty record into the same variable must release the three bytes and clear the
    // pointer, so only text is left to free at the end.
    EXPECT_TRUE(NiStreamLoadBuffer(in, buffer, count));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, 0u);
    NiMemFree(text);
  }
  // Every cut of the text record and of the buffer record fails without a partial value.
  for (size_t cut = 0; cut < 9; ++cut) {
    // Offset 4 skips the null record. The text record is 9 bytes long, so the cuts 0 to 8 cover a
    // broken length as well as missing characters.
    NiMemoryStream in(bytes.data() + 4, uint32_t(cut));
    char* text = nullptr;
    uint32_t capacity = 0;
    EXPECT_EQ(NiStreamLoadText(in, text, capacity), false) << cut;
    EXPECT_EQ(text, nullptr) << cut;
  }
  for (size_t cut = 0; cut < 7; ++cut) {
    // Offset 13 is where the buffer record of 7 bytes starts, after 4 + 9 bytes.
    NiMemoryStream in(bytes.data() + 13, uint32_t(cut));
    void* buffer = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(NiStreamLoadBuffer(in, buffer, count)) << cut;
    EXPECT_EQ(buffer, nullptr) << cut;
  }
  // A length far past the stream is refused before any allocation.
  const unsigned char huge[8] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd'};
  NiMemoryStream in(huge, sizeof huge);
  char* text = nullptr;
  uint32_t capacity = 0;
  EXPECT_FALSE(NiStreamLoadText(in, text, capacity));
  EXPECT_EQ(text, nullptr);
}

}  // namespace
