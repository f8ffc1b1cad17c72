/*
 * Checks that compiled vertex and pixel programs, their uniforms and the names of failed programs
 * survive a trip through a cache file and come back in a second cache object. A test either lets a
 * cache write its own file, by saving, appending or auto-saving, or builds the bytes with a file
 * writer and puts them at the cache's path, which allows stale, foreign and damaged contents.
 * Loading is then judged by its return value, the counts, the lookups and often the bytes left on
 * disk, since a load may rewrite its file. Tests that place a file themselves create the cache's
 * directory first, and paths are mapped to host paths before they reach the host's file calls.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ShaderProgramFixture.h"
#include "platform/win32/PathMap.h"
#include "scenegraph/core/stream/NiPath.h"
#include "platform/d3d9/ShaderBlob.h"
#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"
#include "tests/support/GPUProgramCacheFileWriter.h"

namespace {

using namespace dx9test;

// Equals 0x00100001. Caches from Make and the current records of handwritten files share this
// value; a record carrying one more or one less is dropped as stale while the load still succeeds.
constexpr uint32_t kCacheVersion = (16u << 16) + 1;

// Reads World and Tint but never Unused, so the compiled constant table lacks Unused and
// GenerateProgram has something to remove from the uniform list.
constexpr char kCacheVertexHlsl[] = R"(
float4x4 World;
float4 Tint;
float4 Unused;
struct VSIn { float4 pos : POSITION; };
struct VSOut { float4 pos : POSITION; float4 color : COLOR0; };
VSOut Main(VSIn In)
{
    VSOut Out;
    Out.pos = mul(In.pos, World);
    Out.color = Tint;
    return Out;
}
)";

// The least program, for files read many times over.
constexpr char kCacheTinyHlsl[] = R"(
float4 T;
struct VSOut { float4 pos : POSITION; };
VSOut Main()
{
    VSOut Out;
    Out.pos = T;
    return Out;
}
)";

// Spare plays the part of the unread constant here: only Colour is left among the uniforms after
// generation.
constexpr char kCachePixelHlsl[] = R"(
float4 Colour;
float4 Spare;
struct PSIn { float2 uv : TEXCOORD0; };
float4 Main(PSIn In) : COLOR0
{
    return Colour * In.uv.x;
}
)";

// Binary mode keeps the bytes exact for comparison with a writer's output. A file that cannot be
// opened yields an empty string, not a test failure of its own.
std::string CacheFileBytes(const char* path) {
  std::ifstream in(platform::MapPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream creates no folders, so the cache's directory has to exist
// before this is called.
void WriteCacheFile(const char* path, const std::string& bytes) {
  std::ofstream out(platform::MapPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// True for folders as well as files, which lets tests also ask whether a material's source folder
// was created.
bool CacheDiskEntryExists(const std::string& path) {
  struct stat st;
  return stat(platform::MapPath(path).c_str(), &st) == 0;
}

// Compiles the entry point Main without flags and copies the result into a string, so the D3DX
// objects can be released here. A failed compile records a test failure and returns an empty
// string.
std::string CompiledCode(const char* source, const char* target) {
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* table = nullptr;
  EXPECT_EQ(D3DXCompileShader(source, UINT(std::strlen(source)), nullptr, nullptr, "Main", target, 0, &code, nullptr,
                              &table),
            D3D_OK);
  // Released ahead of the early return below, which would otherwise leave the table behind.
  if (table) table->Release();
  if (!code) return std::string();
  // Pointer and size are both passed because shader code is binary and may contain zero bytes; the
  // copy has to be made before the buffer is released.
  std::string bytes(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
  code->Release();
  return bytes;
}

// The one name serves as both semantic and variable, and the type is float4 even for a matrix.
// GenerateProgram still keeps World declared this way, because the shader reads it.
NiMaterialResource* CacheUniform(const char* variable, uint32_t source = 2, uint32_t index = 0) {
  NiMaterialResource* r = new NiMaterialResource;
  r->SetType("float4");
  r->SetSemantic(variable);
  r->SetVariable(variable);
  r->SetSource(source);
  r->SetIndex(index);
  return r;
}

// Null slots are skipped, so the result lists the resources present in their order and can be
// shorter than GetSize.
std::vector<std::string> UniformVariables(const NiMaterialResourceArray& list) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list.GetAt(i)) names.emplace_back(list.GetAt(i)->GetVariable().c_str());
  }
  return names;
}

// Shortens the making and questioning of caches. Each Make gives a separate object, so two caches
// with equal options have the file path in common, and a saved file is how one passes its contents
// to the other.
class ProgramCacheTest : public ShaderProgramTest {
protected:
  struct Options {
    // 0 makes a vertex cache and 1 a pixel cache.
    uint32_t type = 0;
    // Null lets Make choose by type: vs_2_0 for type 0, ps_2_0 otherwise.
    const char* profile = nullptr;
    bool autoSave = false, writeSource = false, locked = false, loadNow = false;
    uint32_t version = kCacheVersion;
    const char* directory = "progs";
    // Part of the file name, together with the profile: TestMaterial and ps_2_0 give
    // TestMaterial_ps_2_0_DX9.cache. A test that needs a second, untouched file just changes the
    // material.
    const char* material = "TestMaterial";
  };

  static NiPointer<NiDX9GPUProgramCache> Make(const Options& o) {
    const char* profile = o.profile ? o.profile : (o.type == 0 ? "vs_2_0" : "ps_2_0");
    return new NiDX9GPUProgramCache(o.version, o.directory, o.type, NiInternedString(profile),
                                    NiInternedString(o.material), o.autoSave, o.writeSource, o.locked, o.loadNow);
  }
  static NiPointer<NiDX9GPUProgramCache> Vertex() { return Make(Options{}); }

  // The uniform list is local, so a caller sees only the program. Tests that check how generation
  // changes the list call GenerateProgram themselves.
  static NiGPUProgram* Generate(NiGPUProgramCache& cache, const char* name, std::vector<const char*> variables,
                                const char* hlsl = kCacheVertexHlsl) {
    NiMaterialResourceArray uniforms;
    for (const char* v : variables) uniforms.Add(CacheUniform(v));
    return cache.GenerateProgram(NiInternedString(name), hlsl, uniforms);
  }

  // What FindProgram answers: the program, its uniforms' variables and the failed flag.
  struct Found {
    NiGPUProgram* program;
    std::vector<std::string> uniforms;
    uint8_t failed;
  };
  static Found Find(NiGPUProgramCache& cache, const char* name) {
    NiMaterialResourceArray uniforms;
    // Neither 0 nor 1, so a FindProgram that never sets the flag fails a comparison with either.
    uint8_t failed = 7;
    NiGPUProgram* p = cache.FindProgram(NiInternedString(name), uniforms, failed);
    return {p, UniformVariables(uniforms), failed};
  }

  // A file of two programs and a failed name as a writer makes it, with the offset at which
  // each record ends and the byte ranges of the programs' code.
  struct WrittenCacheFile {
    std::string bytes;
    // Also the offset of the first record. A file cut here has no entries but is still well
    // formed.
    size_t header = 0;
    // Entry i is the offset just past record i, so a file cut at ends[i] holds i + 1 whole
    // records.
    std::vector<size_t> ends;
    // Half-open ranges: first is the first code byte, second the offset after the last one.
    std::vector<std::pair<size_t, size_t>> code;
  };
  WrittenCacheFile WrittenFile() {
    WrittenCacheFile f;
    const std::string code = CompiledCode(kCacheTinyHlsl, "vs_2_0");
    GPUProgramCacheFileWriter w;
    w.Header("vs_2_0");
    f.header = w.size();
    // Two uniforms, some of their texts empty, so that cuts also fall inside uniform data; program
    // B further down has none.
    w.Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code,
              {{"float4x4", "WorldViewProj", "Local", "World", "", 4, 2, 1, 0}, {"float4", "T", "", "T", "1"}});
    f.ends.push_back(w.size());
    w.Failed(kCacheVersion, "F");
    f.ends.push_back(w.size());
    w.Program(kCacheVersion, "B", "NiD3DHLSLVertexShader", code);
    f.ends.push_back(w.size());
    f.bytes = w.bytes();
    // The code is searched for in the finished bytes instead of being computed from the record
    // layout. Each search resumes past the previous match, so ranges cannot overlap, and the test
    // using them asserts that exactly two were found.
    for (size_t at = f.bytes.find(code); at != std::string::npos; at = f.bytes.find(code, at + code.size())) {
      f.code.emplace_back(at, at + code.size());
    }
    return f;
  }
};

// ---- saving and loading

TEST_F(ProgramCacheTest, SavedProgramsUniformsAndFailuresLoadBack) {
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  NiMaterialResourceArray uniforms;
  // Source 2, index 3, count 4 and object type 9 all differ, so a field that is lost or swapped
  // between saving and loading fails one of the comparisons below.
  NiMaterialResource* world = CacheUniform("World", 2, 3);
  world->SetLabel("Local");
  world->SetDefaultValue("0,0,0,1");
  world->SetCount(4);
  world->SetObjectType(9);
  uniforms.Add(world);
  // Placed between the two constants that are read, so the check after generation also covers the
  // order of those that remain.
  uniforms.Add(CacheUniform("Unused"));
  uniforms.Add(CacheUniform("Tint", 1));
  NiGPUProgram* a = cache->GenerateProgram(NiInternedString("A"), kCacheVertexHlsl, uniforms);
  ASSERT_NE(a, nullptr) << (ShaderReports().empty() ? "" : ShaderReports().back().text);
  // Only the constants the compiled code reads stay.
  EXPECT_EQ(UniformVariables(uniforms), (std::vector<std::string>{"World", "Tint"}));
  ASSERT_NE(Generate(*cache, "B", {"Tint"}), nullptr);
  cache->MarkFailed(NiInternedString("F"));
  EXPECT_EQ(Find(*cache, "A").program, a);
  ASSERT_TRUE(cache->Save());

  NiPointer<NiDX9GPUProgramCache> loaded = Vertex();
  ASSERT_TRUE(loaded->Load());
  EXPECT_TRUE(loaded->GetLoaded());
  const Found foundA = Find(*loaded, "A");
  ASSERT_NE(foundA.program, nullptr);
  EXPECT_EQ(foundA.uniforms, (std::vector<std::string>{"World", "Tint"}));
  EXPECT_EQ(foundA.failed, 0);
  // The program is shared through the program factory under its name.
  EXPECT_EQ(NiD3DShaderProgramFactory::FindVertexShader("A"), foundA.program);
  auto* d3d = static_cast<NiD3DHLSLVertexShader*>(foundA.program);
  // Compared as bytes over the full size: the loaded program is built from the file, so it is the
  // code that has to agree with the generated one.
  EXPECT_EQ(std::string(static_cast<const char*>(d3d->GetCode()), d3d->GetCodeSize()),
            std::string(static_cast<const char*>(static_cast<NiD3DShaderProgram*>(a)->GetCode()),
                        static_cast<NiD3DShaderProgram*>(a)->GetCodeSize()));
  EXPECT_STREQ(d3d->GetEntryPoint(), "Main");
  EXPECT_STREQ(d3d->GetShaderTarget(), "vs_2_0");

  // Find keeps only the variable names, so the list is fetched directly here to look at the other
  // fields of the first uniform.
  NiMaterialResourceArray back;
  uint8_t failed = 0;
  loaded->FindProgram(NiInternedString("A"), back, failed);
  const NiMaterialResource* w = back.GetAt(0);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->GetType(), "float4");
  EXPECT_STREQ(w->GetSemantic(), "World");
  EXPECT_STREQ(w->GetLabel(), "Local");
  EXPECT_STREQ(w->GetVariable(), "World");
  EXPECT_STREQ(w->GetDefaultValue(), "0,0,0,1");
  EXPECT_EQ(w->GetCount(), 4u);
  EXPECT_EQ(w->GetSource(), 2u);
  EXPECT_EQ(w->GetIndex(), 3u);
  EXPECT_EQ(w->GetObjectType(), 9u);

  EXPECT_EQ(Find(*loaded, "B").uniforms, (std::vector<std::string>{"Tint"}));
  const Found f = Find(*loaded, "F");
  EXPECT_EQ(f.program, nullptr);
  EXPECT_EQ(f.failed, 1);
  const Found none = Find(*loaded, "Unknown");
  EXPECT_EQ(none.program, nullptr);
  EXPECT_EQ(none.failed, 0);
  // Loaded once per load: a second call reads nothing; Clear forgets and allows a new load.
  EXPECT_TRUE(loaded->Load());
  EXPECT_TRUE(loaded->Clear());
  EXPECT_FALSE(loaded->GetLoaded());
  EXPECT_EQ(Find(*loaded, "A").program, nullptr);
  EXPECT_TRUE(loaded->Load());
  EXPECT_NE(Find(*loaded, "A").program, nullptr);
  // No temporary file stays behind.
  EXPECT_FALSE(CacheDiskEntryExists(std::string(loaded->GetPath().c_str()) + ".tmp"));
}

TEST_F(ProgramCacheTest, PixelCachesKeepPixelPrograms) {
  Options o;
  o.type = 1;
  NiPointer<NiDX9GPUProgramCache> cache = Make(o);
  EXPECT_STREQ(cache->GetFileName(), "TestMaterial_ps_2_0_DX9.cache");
  NiGPUProgram* p = Generate(*cache, "P", {"Colour", "Spare"}, kCachePixelHlsl);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetProgramType(), NiGPUProgram::PROGRAM_PIXEL);
  EXPECT_EQ(Find(*cache, "P").uniforms, (std::vector<std::string>{"Colour"}));
  ASSERT_TRUE(cache->Save());
  NiPointer<NiDX9GPUProgramCache> loaded = Make(o);
  ASSERT_TRUE(loaded->Load());
  const Found found = Find(*loaded, "P");
  ASSERT_NE(found.program, nullptr);
  EXPECT_STREQ(found.program->GetClassInfo()->GetName(), "NiD3DHLSLPixelShader");
  EXPECT_EQ(NiD3DShaderProgramFactory::FindPixelShader("P"), found.program);
  // The same file read by a vertex cache of that profile is damage, not a program.
  Options wrong = o;
  // With the profile left at ps_2_0 the file name and header still match. The load therefore gets
  // as far as the record, whose pixel class a vertex cache refuses.
  wrong.type = 0;
  wrong.profile = "ps_2_0";
  NiPointer<NiDX9GPUProgramCache> vertex = Make(wrong);
  EXPECT_FALSE(vertex->Load());
  EXPECT_EQ(vertex->GetProgramCount(), 0u);
}

TEST_F(ProgramCacheTest, AutoSaveAppendsAndAMissingFileStartsWithEverything) {
  // Without auto-save nothing reaches the disk until an append or a save.
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  ASSERT_NE(Generate(*cache, "A", {"World"}), nullptr);
  ASSERT_NE(Generate(*cache, "B", {"Tint"}), nullptr);
  EXPECT_FALSE(CacheDiskEntryExists(cache->GetPath().c_str()));
  // The first append to a missing file writes the header and every entry, then its record.
  ASSERT_TRUE(cache->AppendEntry(nullptr, NiInternedString("F")));
  // A null program makes the appended record a failed name. A and B were never appended on their
  // own, yet they must be in the file beside F.
  NiPointer<NiDX9GPUProgramCache> loaded = Vertex();
  ASSERT_TRUE(loaded->Load());
  EXPECT_EQ(loaded->GetProgramCount(), 2u);
  EXPECT_EQ(Find(*loaded, "F").failed, 1);

  // With auto-save every new program and failure is appended as it comes.
  Options o;
  o.autoSave = true;
  o.material = "Other";
  NiPointer<NiDX9GPUProgramCache> saving = Make(o);
  ASSERT_NE(Generate(*saving, "A", {"World"}), nullptr);
  saving->MarkFailed(NiInternedString("F"));
  ASSERT_NE(Generate(*saving, "B", {"Tint"}), nullptr);
  // Taken before the next cache loads, so a rewrite during that load would show as a difference.
  const std::string bytes = CacheFileBytes(saving->GetPath());
  NiPointer<NiDX9GPUProgramCache> again = Make(o);
  ASSERT_TRUE(again->Load());
  EXPECT_EQ(again->GetProgramCount(), 2u);
  EXPECT_EQ(again->GetFailedCount(), 1u);
  // Nothing was stale or doubled, so the load rewrote nothing.
  EXPECT_EQ(CacheFileBytes(again->GetPath()), bytes);
  // A 32-bit length of 2, low byte first, which counts the closing zero, then F and that zero. The
  // explicit 6 is needed because the text contains zeros.
  const std::string failedName("\x02\0\0\0F\0", 6);
  EXPECT_EQ(bytes.find(failedName), bytes.rfind(failedName)) << "the failed name is written once";
}

// The code with the first format's header word and body (the estimate alone).
std::string FirstFormat(const std::string& code) {
  platform::d3d9::ShaderBlob blob;
  EXPECT_EQ(platform::d3d9::ReadShaderBlob(code.data(), code.size(), blob), platform::d3d9::ShaderBlobStatus::kOk);
  // Four bytes take the place of the whole body: the 32-bit value 3 with its low byte first.
  blob.body = {3, 0, 0, 0};
  std::vector<uint8_t> bytes = platform::d3d9::WriteShaderBlob(blob);
  // Patched in the finished bytes, since the blob's body is all that was changed before writing.
  bytes[12] = 1;
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(ProgramCacheTest, StaleAndOldFilesAreRewritten) {
  const std::string code = CompiledCode(kCacheVertexHlsl, "vs_2_0");
  // A header with no records is what a rewrite must leave when nothing in the old file could be
  // kept.
  const std::string emptyFile = GPUProgramCacheFileWriter().Header("vs_2_0").bytes();
  struct Case {
    const char* what;
    std::string file;
    // What Load must return. Dropping stale or repeated records is still a success; of these cases
    // only the older file version answers false, although its file is rewritten too.
    bool result;
    uint32_t programs;
  };
  const Case cases[] = {
      {"other program version",
       GPUProgramCacheFileWriter()
           .Header("vs_2_0")
           .Program(kCacheVersion + 1, "A", "NiD3DHLSLVertexShader", code, {{"float4", "Tint", "", "Tint", ""}})
           .Failed(kCacheVersion - 1, "F")
           .bytes(),
       true, 0},
      {"code of the first shader format",
       GPUProgramCacheFileWriter()
           .Header("vs_2_0")
           .Program(kCacheVersion, "B", "NiD3DHLSLVertexShader", FirstFormat(code))
           .Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code)
           .bytes(),
       true, 1},
      {"file version 5", GPUProgramCacheFileWriter().Header("vs_2_0", 5).Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code).bytes(),
       false, 0},
      {"a name twice",
       GPUProgramCacheFileWriter()
           .Header("vs_2_0")
           .Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code)
           .Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code)
           .bytes(),
       true, 1},
  };
  for (const Case& c : cases) {
    // A new object for each case starts without entries, even though the cases take turns at the
    // same path.
    NiPointer<NiDX9GPUProgramCache> cache = Vertex();
    ASSERT_TRUE(NiFile::CreateDirectoryRecursive(cache->GetDirectory()));
    WriteCacheFile(cache->GetPath(), c.file);
    EXPECT_EQ(cache->Load(), c.result) << c.what;
    EXPECT_EQ(cache->GetProgramCount(), c.programs) << c.what;
    EXPECT_EQ(cache->GetFailedCount(), 0u) << c.what;
    // The file now holds the current contents.
    std::string expected = emptyFile;
    // One expected file serves both cases that keep a program. The repeated name is written once,
    // and where B is dropped for its old code the A after it is kept.
    if (c.programs) expected = GPUProgramCacheFileWriter().Header("vs_2_0").Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code).bytes();
    EXPECT_EQ(CacheFileBytes(cache->GetPath()), expected) << c.what;
  }
}

TEST_F(ProgramCacheTest, ForeignFilesAreRefusedAndLeftAlone) {
  const std::string code = CompiledCode(kCacheVertexHlsl, "vs_2_0");
  // Takes the writer by value and adds a current, whole record. Any refusal must therefore come
  // from the header, since the same record is accepted in the last case.
  auto file = [&](GPUProgramCacheFileWriter w) {
    return w.Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code).bytes();
  };
  struct Case {
    const char* what;
    std::string file;
    bool result;
  };
  const Case cases[] = {
      {"other signature", file(GPUProgramCacheFileWriter().Header("vs_2_0", 6, "DX9", "hlsl", "NiGPUProgram Cache Fila")), false},
      {"other platform", file(GPUProgramCacheFileWriter().Header("vs_2_0", 6, "D3D10")), false},
      {"other language", file(GPUProgramCacheFileWriter().Header("vs_2_0", 6, "DX9", "Cg")), false},
      {"other profile", file(GPUProgramCacheFileWriter().Header("vs_3_0")), false},
      {"null profile", file(GPUProgramCacheFileWriter().Header("")), false},
      {"profile of 600 bytes", file(GPUProgramCacheFileWriter().Header(std::string(600, 'v'))), false},
      {"text case differs", file(GPUProgramCacheFileWriter().Header("VS_2_0", 6, "dx9", "HLSL", "nigpuprogram cache FILE")), true},
  };
  for (const Case& c : cases) {
    NiPointer<NiDX9GPUProgramCache> cache = Vertex();
    ASSERT_TRUE(NiFile::CreateDirectoryRecursive(cache->GetDirectory()));
    WriteCacheFile(cache->GetPath(), c.file);
    EXPECT_EQ(cache->Load(), c.result) << c.what;
    // Refusal is complete: the good record behind a foreign header is not taken over.
    EXPECT_EQ(cache->GetProgramCount(), c.result ? 1u : 0u) << c.what;
    // Unlike a stale or damaged file, a foreign one is not rewritten. The accepted file with
    // differing letter case also keeps its own spelling.
    EXPECT_EQ(CacheFileBytes(cache->GetPath()), c.file) << c.what;
  }
}

// ---- damage

TEST_F(ProgramCacheTest, EveryCutKeepsTheWholeEntriesBeforeIt) {
  const WrittenCacheFile file = WrittenFile();
  ASSERT_EQ(file.code.size(), 2u);
  // Starts with an empty file and stops one byte short of the whole one.
  for (size_t cut = 0; cut < file.bytes.size(); ++cut) {
    // Inside the opaque code bytes one cut stands for the others: the first, second and last.
    bool inner = false;
    // For code at offsets 100 to 199 the cuts 102 to 198 are skipped, leaving 100, 101 and 199
    // inside the range, and 200, its end.
    for (const auto& [from, to] : file.code) inner = inner || (cut > from + 1 && cut + 1 < to);
    if (inner) continue;
    // Counts the records that end at or before the cut. With ends at 100, 120 and 200, a cut at
    // 120 or 150 keeps two.
    size_t whole = 0;
    while (whole < file.ends.size() && file.ends[whole] <= cut) ++whole;
    // A cut right after the header or a record looks like a shorter valid file, so Load succeeds;
    // at other offsets it reports damage but keeps the entries before it.
    const bool atBoundary =
        cut == file.header || std::find(file.ends.begin(), file.ends.end(), cut) != file.ends.end();
    {
      NiPointer<NiDX9GPUProgramCache> cache = Vertex();
      ASSERT_TRUE(NiFile::CreateDirectoryRecursive(cache->GetDirectory()));
      WriteCacheFile(cache->GetPath(), file.bytes.substr(0, cut));
      EXPECT_EQ(cache->Load(), atBoundary) << "cut at " << cut;
      // Failed names are entries too, so both counts are needed to match the number of whole
      // records.
      EXPECT_EQ(cache->GetProgramCount() + cache->GetFailedCount(), whole) << "cut at " << cut;
    }
    // The file was rewritten with what was kept: it loads whole.
    NiPointer<NiDX9GPUProgramCache> again = Vertex();
    EXPECT_TRUE(again->Load()) << "cut at " << cut;
    EXPECT_EQ(again->GetProgramCount() + again->GetFailedCount(), whole) << "cut at " << cut;
  }
}

// Far more programs and failed names than the maps start with buckets: each is still found
// under its own name, with its own uniform, and all of them are saved and load back.
TEST_F(ProgramCacheTest, HundredsOfProgramsAndFailuresAreAllFoundAndSaved) {
  // One compiled code serves all 400 records, which are written by hand so the shader is compiled
  // only once. The names and uniforms are what tell the records apart.
  const std::string code = CompiledCode(kCacheTinyHlsl, "vs_2_0");
  constexpr int kPrograms = 400, kFailures = 200;
  GPUProgramCacheFileWriter w;
  w.Header("vs_2_0");
  for (int i = 0; i < kPrograms; ++i) {
    const std::string name = "P" + std::to_string(i), uniform = "U" + std::to_string(i);
    w.Program(kCacheVersion, name.c_str(), "NiD3DHLSLVertexShader", code, {{"float4", uniform, "", uniform, ""}});
  }
  for (int i = 0; i < kFailures; ++i) w.Failed(kCacheVersion, ("F" + std::to_string(i)).c_str());
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  ASSERT_TRUE(NiFile::CreateDirectoryRecursive(cache->GetDirectory()));
  WriteCacheFile(cache->GetPath(), w.bytes());
  ASSERT_TRUE(cache->Load());
  // Returns the number of wrong answers instead of asserting each one, so a broken map gives a
  // single failure and not hundreds.
  const auto allFound = [](NiGPUProgramCache& c) {
    int wrong = 0;
    for (int i = 0; i < kPrograms; ++i) {
      const Found found = Find(c, ("P" + std::to_string(i)).c_str());
      wrong += found.program == nullptr || found.uniforms != std::vector<std::string>{"U" + std::to_string(i)};
    }
    for (int i = 0; i < kFailures; ++i) wrong += Find(c, ("F" + std::to_string(i)).c_str()).failed != 1;
    // P400 and F200 are one past the last names written, so a lookup that answers with a neighbour
    // from the same bucket is noticed.
    wrong += Find(c, "P400").program != nullptr || Find(c, "F200").failed != 0;
    return wrong;
  };
  EXPECT_EQ(cache->GetProgramCount(), uint32_t(kPrograms));
  EXPECT_EQ(cache->GetFailedCount(), uint32_t(kFailures));
  EXPECT_EQ(allFound(*cache), 0);
  ASSERT_TRUE(cache->Save());
  // Lets go of the first cache, so the second has to fill itself from the saved file.
  cache = nullptr;
  NiPointer<NiDX9GPUProgramCache> loaded = Vertex();
  ASSERT_TRUE(loaded->Load());
  EXPECT_EQ(loaded->GetProgramCount(), uint32_t(kPrograms));
  EXPECT_EQ(loaded->GetFailedCount(), uint32_t(kFailures));
  EXPECT_EQ(allFound(*loaded), 0);
  EXPECT_TRUE(loaded->Clear());
  EXPECT_EQ(loaded->GetProgramCount() + loaded->GetFailedCount(), 0u);
}

TEST_F(ProgramCacheTest, DamagedRecordsKeepWhatCameBeforeAndLaterAppendsSurvive) {
  const std::string code = CompiledCode(kCacheVertexHlsl, "vs_2_0");
  const std::string pixelCode = CompiledCode(kCachePixelHlsl, "ps_2_0");
  // Every case begins with the valid program A, so there is something that must outlast the bad
  // record after it.
  auto good = [&] {
    GPUProgramCacheFileWriter w;
    w.Header("vs_2_0").Program(kCacheVersion, "A", "NiD3DHLSLVertexShader", code);
    return w;
  };
  // Begins a program record by hand with version, name and a zero byte. The caller adds class,
  // code and uniform count, one of which can then be wrong, and gets the same writer back for
  // chaining.
  auto record = [&](GPUProgramCacheFileWriter& w, const std::string& name) -> GPUProgramCacheFileWriter& {
    return w.U32(kCacheVersion).String(name).Byte(0);
  };
  struct Case {
    const char* what;
    std::string file;
    // True where Load must return false. The entries before the bad record are kept either way.
    bool damaged;
  };
  std::vector<Case> cases;
  {
    GPUProgramCacheFileWriter w = good();
    // Claims almost 4 GB while one byte follows. Adding such a length to a 32-bit position would
    // wrap, so it has to be compared with the bytes that remain.
    w.U32(kCacheVersion).U32(0xFFFFFFF0u).Bytes("X");
    cases.push_back({"name longer than the file", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    // All 2000 characters are really there, so it is the limit on name length that has to stop the
    // load, not the end of the file.
    w.U32(kCacheVersion).String(std::string(2000, 'N')).Byte(1);
    cases.push_back({"name longer than its buffer", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    record(w, "B").String(std::string(300, 'C')).U32(uint32_t(code.size())).Bytes(code).U32(0);
    cases.push_back({"class longer than its buffer", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    // The rest of the record is well formed; the class name alone makes it unusable.
    record(w, "B").String("NiD3DShaderProgram").U32(uint32_t(code.size())).Bytes(code).U32(0);
    cases.push_back({"unknown class", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    w.Program(kCacheVersion, "B", "NiD3DHLSLPixelShader", pixelCode);
    cases.push_back({"pixel program in a vertex cache", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    // The code itself is intact, but its size field asks for 4294967295 bytes.
    record(w, "B").String("NiD3DHLSLVertexShader").U32(0xFFFFFFFFu).Bytes(code);
    cases.push_back({"code larger than the file", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    // The largest positive signed 32-bit number, which a test for negative counts would let
    // through.
    record(w, "B").String("NiD3DHLSLVertexShader").U32(uint32_t(code.size())).Bytes(code).U32(0x7FFFFFFFu);
    cases.push_back({"uniform count larger than the file", w.bytes(), true});
  }
  {
    GPUProgramCacheFileWriter w = good();
    // One uniform is announced and its first text claims 0xFFFFFF00 bytes, of which only 64
    // follow.
    record(w, "B").String("NiD3DHLSLVertexShader").U32(uint32_t(code.size())).Bytes(code).U32(1).U32(0xFFFFFF00u);
    w.Bytes(std::string(64, 'u'));
    cases.push_back({"uniform text longer than the file", w.bytes(), true});
  }
  {
    // Code the blob checks refuse: the record is whole, so only its program is missing.
    GPUProgramCacheFileWriter w = good();
    // The lengths are right, so the load can step over the record and still return true; only B
    // stays absent.
    w.Program(kCacheVersion, "B", "NiD3DHLSLVertexShader", std::string(40, '\x7F'), {{"float4", "Tint", "", "Tint", ""}});
    cases.push_back({"code that makes no program", w.bytes(), false});
  }
  for (const Case& c : cases) {
    Options o;
    // Needed for Generate to append C to the file further down.
    o.autoSave = true;
    {
      NiPointer<NiDX9GPUProgramCache> cache = Make(o);
      ASSERT_TRUE(NiFile::CreateDirectoryRecursive(cache->GetDirectory()));
      WriteCacheFile(cache->GetPath(), c.file);
      EXPECT_EQ(cache->Load(), !c.damaged) << c.what;
      EXPECT_NE(Find(*cache, "A").program, nullptr) << c.what;
      EXPECT_EQ(Find(*cache, "B").program, nullptr) << c.what;
      // A program made after the damage is appended where the next run reads it.
      ASSERT_NE(Generate(*cache, "C", {"Tint"}), nullptr) << c.what;
    }
    // The first cache is gone by now, so this one depends on the disk. Finding C shows that the
    // load had already removed the bad tail; appended behind it, C would be out of reach.
    NiPointer<NiDX9GPUProgramCache> next = Vertex();
    EXPECT_TRUE(next->Load()) << c.what;
    EXPECT_NE(Find(*next, "A").program, nullptr) << c.what;
    EXPECT_NE(Find(*next, "C").program, nullptr) << c.what;
  }
}

TEST_F(ProgramCacheTest, AProgramTheFactoryHoldsUnderTheNameIsKept) {
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  ASSERT_TRUE(NiFile::CreateDirectoryRecursive(cache->GetDirectory()));
  WriteCacheFile(cache->GetPath(), WrittenFile().bytes);
  // Compiled from source before the load, so the factory already holds a program named A. The size
  // leaves out the closing zero of the array.
  NiD3DVertexShaderPtr held = NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
      kCacheVertexHlsl, sizeof kCacheVertexHlsl - 1, "hlsl", "A", "Main", "vs_2_0", nullptr, 0, false, true);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(cache->Load());
  // The load takes the held program in place of making one from the file's code; B, which nobody
  // holds, does come from the file.
  EXPECT_EQ(Find(*cache, "A").program, held.Get());
  EXPECT_EQ(NiD3DShaderProgramFactory::FindVertexShader("A"), held.Get());
  EXPECT_NE(Find(*cache, "B").program, nullptr);
}

// ---- generating

TEST_F(ProgramCacheTest, GeneratedTextStartsWithTheLineOfItsFile) {
  Options o;
  o.writeSource = true;
  o.material = "Mat";
  NiPointer<NiDX9GPUProgramCache> cache = Make(o);
  NiGPUProgram* p = Generate(*cache, "ID1", {"World"});
  ASSERT_NE(p, nullptr);
  // Directory, material folder, then the program name with -V for vertex programs. The same text
  // is the program's name.
  const std::string path = std::string(cache->GetDirectory().c_str()) + "\\Mat\\ID1-V.hlsl";
  EXPECT_STREQ(static_cast<NiD3DShaderProgram*>(p)->GetName(), path.c_str());
  EXPECT_EQ(CacheFileBytes(path.c_str()), "#line 2 \"" + path + "\"\n" + kCacheVertexHlsl);

  // Pixel programs are "-P" files; a compile failure still leaves its text to read.
  o.type = 1;
  NiPointer<NiDX9GPUProgramCache> pixel = Make(o);
  NiMaterialResourceArray uniforms;
  uniforms.Add(CacheUniform("Colour"));
  // The closing brace is missing, which makes the compile fail.
  EXPECT_EQ(pixel->GenerateProgram(NiInternedString("BAD"), "float4 Main() : COLOR0 { return 0; ", uniforms),
            nullptr);
  // A failed compile empties the caller's list, whereas a locked cache leaves it as it was.
  EXPECT_EQ(uniforms.GetEffectiveSize(), 0u);
  EXPECT_EQ(pixel->GetProgramCount(), 0u);
  EXPECT_TRUE(CacheDiskEntryExists(std::string(pixel->GetDirectory().c_str()) + "\\Mat\\BAD-P.hlsl"));
}

TEST_F(ProgramCacheTest, NoSourceUnlessAskedAndNothingWhenLocked) {
  Options quiet;
  quiet.material = "Quiet";
  NiPointer<NiDX9GPUProgramCache> cache = Make(quiet);
  ASSERT_NE(Generate(*cache, "ID1", {"World"}), nullptr);
  // Not even the material's folder is created when source writing is off.
  EXPECT_FALSE(CacheDiskEntryExists(std::string(cache->GetDirectory().c_str()) + "\\Quiet"));

  Options locked;
  // Source writing and auto-save are both asked for, so this shows that the lock overrides them.
  locked.locked = locked.writeSource = locked.autoSave = true;
  locked.material = "Locked";
  NiPointer<NiDX9GPUProgramCache> frozen = Make(locked);
  NiMaterialResourceArray uniforms;
  uniforms.Add(CacheUniform("World"));
  EXPECT_EQ(frozen->GenerateProgram(NiInternedString("ID1"), kCacheVertexHlsl, uniforms), nullptr);
  EXPECT_EQ(uniforms.GetEffectiveSize(), 1u);
  EXPECT_EQ(frozen->GetProgramCount(), 0u);
  EXPECT_FALSE(CacheDiskEntryExists(std::string(frozen->GetDirectory().c_str()) + "\\Locked"));
  EXPECT_FALSE(CacheDiskEntryExists(frozen->GetPath().c_str()));
}

TEST_F(ProgramCacheTest, LongMaterialAndProgramNamesFitThePathAndText) {
  Options o;
  o.autoSave = true;
  // Has to outlive the calls to Make, because the options hold only a pointer to its characters.
  const std::string material(200, 'M');
  o.material = material.c_str();
  NiPointer<NiDX9GPUProgramCache> cache = Make(o);
  // With source writing off, the resulting file name of 407 characters is only text inside the
  // program and no such file is created.
  const std::string name(400, 'N');
  NiGPUProgram* p = Generate(*cache, name.c_str(), {"World"});
  ASSERT_NE(p, nullptr);
  const std::string path = std::string(cache->GetDirectory().c_str()) + "\\" + material + "\\" + name + "-V.hlsl";
  // Two separators, 200 and 400 characters and the 7 of -V.hlsl already make 609 before the
  // directory is counted.
  EXPECT_GT(path.size(), 520u);
  EXPECT_STREQ(static_cast<NiD3DShaderProgram*>(p)->GetName(), path.c_str());
  NiPointer<NiDX9GPUProgramCache> loaded = Make(o);
  ASSERT_TRUE(loaded->Load());
  EXPECT_NE(Find(*loaded, name.c_str()).program, nullptr);
}

// ---- files, folders and names

TEST_F(ProgramCacheTest, SaveReplacesTheFileOnlyWhenTheNewOneIsWhole) {
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  ASSERT_NE(Generate(*cache, "A", {"World"}), nullptr);
  ASSERT_TRUE(cache->Save());
  const std::string saved = CacheFileBytes(cache->GetPath());
  // The temporary name taken by a folder: the save fails and the file stays as it was.
  const std::string temporary = std::string(cache->GetPath().c_str()) + ".tmp";
  // A folder cannot be opened as a file for writing, so the save has to fail before the old cache
  // file is touched.
  ASSERT_EQ(mkdir(platform::MapPath(temporary).c_str(), 0700), 0);
  ASSERT_NE(Generate(*cache, "B", {"World"}), nullptr);
  EXPECT_FALSE(cache->Save());
  EXPECT_EQ(CacheFileBytes(cache->GetPath()), saved);
  // Frees the temporary name, without which the next save would fail in the same way.
  rmdir(platform::MapPath(temporary).c_str());
  EXPECT_TRUE(cache->Save());
  EXPECT_NE(CacheFileBytes(cache->GetPath()), saved);
}

TEST_F(ProgramCacheTest, DirectoriesAreAbsoluteAndANewPathForgetsThePrograms) {
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  char cwd[1024];
  ASSERT_TRUE(NiPath::GetCurrentDirectory(cwd, sizeof cwd));
  // The relative name given at construction was completed with the current directory.
  EXPECT_EQ(std::string(cache->GetDirectory().c_str()), std::string(cwd) + "\\progs");
  EXPECT_EQ(std::string(cache->GetPath().c_str()), std::string(cwd) + "\\progs\\TestMaterial_vs_2_0_DX9.cache");
  ASSERT_NE(Generate(*cache, "A", {"World"}), nullptr);
  // The same path again is not a change, so the program stays; another path below drops it, as its
  // entries belong to a different file.
  EXPECT_TRUE(cache->SetDirectory(cache->GetDirectory()));
  EXPECT_EQ(cache->GetProgramCount(), 1u);
  EXPECT_TRUE(cache->SetDirectory("elsewhere"));
  EXPECT_EQ(cache->GetProgramCount(), 0u);
  // Without a directory there is no file to load, save or append to.
  EXPECT_TRUE(cache->SetDirectory(nullptr));
  EXPECT_STREQ(cache->GetPath(), nullptr);
  EXPECT_FALSE(cache->Load());
  EXPECT_FALSE(cache->Save());
  EXPECT_FALSE(cache->AppendEntry(nullptr, NiInternedString("F")));
}

TEST_F(ProgramCacheTest, ShaderTargetsFollowTheProfile) {
  struct Case {
    uint32_t type;
    const char* profile;
    // Expected from the profile itself down to the lowest. A profile of the other stage or an
    // unknown one such as ps_4_0 gives an empty list, and PS_1_2 comes back in lower case.
    std::vector<std::string> targets;
  };
  const Case cases[] = {
      {1, "ps_3_0", {"ps_3_0", "ps_2_a", "ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
      {1, "ps_2_b", {"ps_2_b", "ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
      {1, "PS_1_2", {"ps_1_2", "ps_1_1"}},
      {0, "vs_3_0", {"vs_3_0", "vs_2_a", "vs_2_0", "vs_1_1"}},
      {0, "vs_1_1", {"vs_1_1"}},
      {0, "ps_2_0", {}},
      {1, "vs_2_0", {}},
      {1, "ps_4_0", {}},
  };
  for (const Case& c : cases) {
    Options o;
    o.type = c.type;
    o.profile = c.profile;
    NiPointer<NiDX9GPUProgramCache> cache = Make(o);
    std::vector<std::string> got;
    for (const NiInternedString& t : cache->GetShaderTargets()) got.emplace_back(t.c_str());
    EXPECT_EQ(got, c.targets) << c.profile;
  }
}

TEST_F(ProgramCacheTest, SemanticNamesAndOrder) {
  NiPointer<NiDX9GPUProgramCache> cache = Vertex();
  struct Case {
    const char* semantic;
    const char* name;
    uint32_t order;
  };
  // Letter case matters: TexCoord has order 5, but texcoord gets the fallback TEXCOORD with order
  // 6, as Unknown and null do. Tangent has order 6 as well, so the number alone does not reveal
  // the fallback.
  const Case cases[] = {
      {"Position", "POSITION", 0}, {"BlendIndices", "BLENDINDICES", 2}, {"TexCoord", "TEXCOORD", 5},
      {"Tangent", "TANGENT", 6},   {"PositionT", "POSITIONT", 9},       {"Sample", "SAMPLE", 13},
      {"texcoord", "TEXCOORD", 6}, {"Unknown", "TEXCOORD", 6},          {nullptr, "TEXCOORD", 6},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(cache->GetSemanticName(c.semantic), c.name) << (c.semantic ? c.semantic : "null");
    EXPECT_EQ(cache->GetSemanticOrder(c.semantic), c.order) << (c.semantic ? c.semantic : "null");
  }
  EXPECT_STREQ(cache->GetPlatform(), "DX9");
  EXPECT_STREQ(cache->GetLanguage(), "hlsl");
  // The DX9 cache reports the class name of its base.
  EXPECT_STREQ(cache->GetClassInfo()->GetName(), "NiGPUProgramCache");
}

}  // namespace
