// The GPU program cache against the plain work it stands for: loading a file of 1,000 compiled
// programs against reading its bytes, and finding the programs of 10,000 pixel descriptors by
// their identifiers against formatting the identifiers alone; on the Direct3D stand-in's null
// device.
//
// Fair baseline for the load: each of the 1,000 entries becomes a program made from its code
// (a code buffer, the program object and its device shader, registered with the program
// factory), where reading the bytes makes nothing. The load is also timed against reading the
// bytes and making the same 1,000 programs from the same code through the same creator
// (ratio_to_read_and_make, aim <= 3: the load adds the entries' parsing, their names and
// uniforms interned and their records); ratio_to_read is a figure (46-74 at load 12-15).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <d3dx9.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "platform/win32/PathMap.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreatorHLSL.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"
#include "tests/support/GPUProgramCacheFileWriter.h"

namespace {

// Two benchmarks share a rig that owns a renderer, a temporary folder and one compiled vertex
// shader. The first writes a cache file of 1,000 entries by itself, then times loading it, reading
// its bytes, and reading it plus making the programs. The second fills a cache in memory and times
// building each identifier and finding its entry against formatting alone. Each way adds its own
// clocked seconds to a total, and the counters are worked out from those totals after the loop, so
// the time printed for an iteration covers all the ways together.
constexpr uint32_t kCacheBenchVersion = (16u << 16) + 1;

// Its three uniforms are the ones the load benchmark writes into each file entry, so a change here
// has to be made there too.
constexpr char kCacheBenchProgram[] = R"(
float4x4 World;
float4x4 ViewProj;
float4 MaterialDiffuse;
struct VSIn { float4 pos : POSITION; };
struct VSOut { float4 pos : POSITION; float4 color : COLOR0; };
VSOut Main(VSIn In)
{
    VSOut Out;
    Out.pos = mul(mul(In.pos, World), ViewProj);
    Out.color = MaterialDiffuse;
    return Out;
}
)";

// The identifier text of a descriptor's four words.
void FormatIdentifier(char (&out)[36], const uint32_t* words) {
  // Four groups of eight digits and three hyphens make 35 characters, which with the terminator
  // fill the 36 bytes exactly. Index 1 gives 9E3779B1-00000001-FFFFFFFE-00000080.
  std::snprintf(out, sizeof out, "%.8X-%.8X-%.8X-%.8X", words[0], words[1], words[2], words[3]);
}

// The second word is the index itself, so no two indexes give the same identifier, whatever the
// other words do.
void DescriptorWords(uint32_t i, uint32_t (&words)[4]) {
  // The product wraps modulo 2^32, as unsigned arithmetic does: index 2 gives 3C6EF362.
  words[0] = i * 2654435761u;
  words[1] = i;
  words[2] = ~i;
  words[3] = i << 7;
}

// A cache that takes ready entries, as generation stores them.
class BenchProgramCache : public NiDX9GPUProgramCache {
public:
  using NiDX9GPUProgramCache::NiDX9GPUProgramCache;
  using NiGPUProgramCache::StoreEntry;
};

// A renderer over a null-mode device, the program creators bound to it, a folder for the
// cache file and the code of one compiled program.
struct ProgramCacheBench : BenchDevice {
  NiPointer<NiDX9Renderer> renderer;
  // Stays empty when the folder could not be made; the load benchmark and the destructor both test
  // for that.
  std::string folder;
  // Compiled bytes, not text. It stays empty when the compile fails.
  std::string code;

  ProgramCacheBench() {
    renderer = new NiDX9Renderer;
    NiDX9RendererTestAccess::UseDevice(*renderer, device, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    NiD3DShaderProgramFactory::RegisterBuiltInCreators();
    NiD3DShaderProgramFactory::AttachRenderer(renderer);
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/ge-cache-bench-XXXXXX";
    if (mkdtemp(name)) folder = name;
    ID3DXBuffer* compiled = nullptr;
    if (SUCCEEDED(D3DXCompileShader(kCacheBenchProgram, sizeof kCacheBenchProgram - 1, nullptr, nullptr, "Main",
                                    "vs_2_0", 0, &compiled, nullptr, nullptr)) &&
        compiled) {
      // The length is passed because compiled code can hold zero bytes, at which a plain string
      // copy would stop.
      code.assign(static_cast<const char*>(compiled->GetBufferPointer()), compiled->GetBufferSize());
      compiled->Release();
    }
    pt::SetD3D9NullMode(true);
  }

  ~ProgramCacheBench() {
    pt::SetD3D9NullMode(false);
    // Teardown runs backwards through the constructor: the factory lets go of the renderer before
    // the rig drops its pointer, and the base's device outlives both.
    NiD3DShaderProgramFactory::DetachRenderer();
    NiD3DShaderProgramFactory::RemoveBuiltInCreators();
    renderer = nullptr;
    // rmdir takes only an empty folder, so the file goes first. If the arguments in Cache() change
    // the file's name, the name here must follow.
    if (!folder.empty()) {
      std::remove((folder + "/bench_vs_2_0_dx9.cache").c_str());
      rmdir(folder.c_str());
    }
  }

  // Each call makes a new cache object over the same folder, version and names, so all of them
  // share one file path while no load reuses an earlier round's object.
  NiPointer<BenchProgramCache> Cache() {
    return new BenchProgramCache(kCacheBenchVersion, folder.c_str(), 0, NiInternedString("vs_2_0"),
                                 NiInternedString("Bench"), false, false, false, false);
  }
};

void BM_LoadAgainstReadingTheBytes(benchmark::State& state) {
  ProgramCacheBench bench;
  if (bench.folder.empty() || bench.code.empty()) {
    state.SkipWithError("no folder or no code");
    return;
  }
  GPUProgramCacheFileWriter writer;
  writer.Header("vs_2_0");
  for (uint32_t i = 0; i < 1000; ++i) {
    uint32_t words[4];
    char identifier[36];
    DescriptorWords(i, words);
    FormatIdentifier(identifier, words);
    // The entries share one piece of code and differ by identifier. Their version is the constant
    // Cache() passes, so file and cache agree.
    writer.Program(kCacheBenchVersion, identifier, "NiD3DHLSLVertexShader", bench.code,
                   {{"float4x4", "World", "", "World", "", 1, 2, 0, 0},
                    {"float4x4", "ViewProj", "", "ViewProj", "", 1, 2, 0, 0},
                    {"float4", "MaterialDiffuse", "", "MaterialDiffuse", "", 1, 1, 0, 0}});
  }
  // Made only to ask where the file belongs; the path is copied into a std::string before the
  // probe is dropped.
  NiPointer<BenchProgramCache> probe = bench.Cache();
  const std::string path = probe->GetPath().c_str();
  probe = nullptr;
  {
    // The stream lives in its own block so that it is closed, and its bytes written out, before
    // the first load opens the file.
    std::ofstream out(platform::MapPath(path), std::ios::binary | std::ios::trunc);
    out.write(writer.bytes().data(), std::streamsize(writer.size()));
  }
  std::vector<char> bytes(writer.size());
  std::vector<std::string> names;
  // The names are formatted ahead of time so that the make loop pays for creating programs and not
  // for printing identifiers.
  for (uint32_t i = 0; i < 1000; ++i) {
    uint32_t words[4];
    char identifier[36];
    DescriptorWords(i, words);
    FormatIdentifier(identifier, words);
    names.emplace_back(identifier);
  }
  auto* creator = dynamic_cast<NiD3DShaderProgramCreatorHLSL*>(NiD3DShaderProgramFactory::GetProgramCreator("hlsl"));
  if (!creator) {
    state.SkipWithError("no program creator");
    return;
  }
  const int rounds = 20;
  double loadTime = 0;
  double readTime = 0;
  double makeTime = 0;
  uint32_t loaded = 0;
  size_t made = 0;
  for (auto _ : state) {
    // The cache is built before the clock starts and destroyed after it stops, so only Load() is
    // timed.
    for (int i = 0; i < rounds; ++i) {
      NiPointer<BenchProgramCache> cache = bench.Cache();
      const double start = Seconds();
      cache->Load();
      loadTime += Seconds() - start;
      loaded = cache->GetProgramCount();
    }
    // Opening and closing the file count as part of the read, as the make loop below counts them
    // too.
    for (int i = 0; i < rounds; ++i) {
      const double start = Seconds();
      NiFile* file = NiFile::Create(path.c_str(), NiFile::READ_ONLY, NiGPUProgramCache::FILE_BUFFER_SIZE);
      if (file && file->IsGood()) file->Read(bytes.data(), uint32_t(bytes.size()));
      delete file;
      benchmark::DoNotOptimize(bytes.data());
      readTime += Seconds() - start;
    }
    for (int i = 0; i < rounds; ++i) {
      // Holds every program until the round ends, so that destroying them falls outside the timed
      // part.
      std::vector<NiD3DVertexShaderPtr> programs;
      programs.reserve(names.size());
      const double start = Seconds();
      NiFile* file = NiFile::Create(path.c_str(), NiFile::READ_ONLY, NiGPUProgramCache::FILE_BUFFER_SIZE);
      if (file && file->IsGood()) file->Read(bytes.data(), uint32_t(bytes.size()));
      delete file;
      const uint32_t size = uint32_t(bench.code.size());
      for (const std::string& name : names) {
        ID3DXBuffer* code = nullptr;
        // A failed buffer ends the round early; the short count then shows up in the check of made
        // after the loop.
        if (FAILED(D3DXCreateBuffer(size, &code)) || !code) break;
        std::memcpy(code->GetBufferPointer(), bench.code.data(), size);
        NiD3DVertexShader* program =
            creator->CreateVertexShaderFromCode(code, size, name.c_str(), "Main", "vs_2_0", nullptr, 0, false, true);
        NiD3DShaderProgramFactory::AddVertexShader(program);
        programs.push_back(program);
        code->Release();
      }
      makeTime += Seconds() - start;
      made = programs.size();
    }
  }
  // Only the last round's count is kept, so this checks that round alone.
  if (loaded != 1000) state.SkipWithError("the file did not load whole");
  if (made != 1000) state.SkipWithError("the programs were not all made");
  state.counters["file_bytes"] = double(writer.size());
  // Seconds to microseconds over 20 rounds times 3 iterations: 0.12 s in total would be 2000 us a
  // load.
  state.counters["load_us"] = loadTime * 1e6 / double(rounds * state.iterations());
  state.counters["ratio_to_read"] = loadTime / readTime;
  state.counters["ratio_to_read_and_make"] = loadTime / makeTime;  // aim <= 3
}
BENCHMARK(BM_LoadAgainstReadingTheBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IdentifierAndFindProgramAgainstFormatting(benchmark::State& state) {
  ProgramCacheBench bench;
  NiPointer<BenchProgramCache> cache = bench.Cache();
  // All 10,000 entries share this one program, so filling the cache costs a single compile.
  NiD3DVertexShaderPtr program = NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
      kCacheBenchProgram, sizeof kCacheBenchProgram - 1, "hlsl", "Bench", "Main", "vs_2_0", nullptr, 0, false, false);
  if (!program) {
    state.SkipWithError("no program");
    return;
  }
  constexpr uint32_t kDescriptors = 10000;
  std::vector<NiStandardPixelProgramDescriptor> descriptors(kDescriptors);
  for (uint32_t i = 0; i < kDescriptors; ++i) {
    uint32_t words[4];
    DescriptorWords(i, words);
    for (uint32_t w = 0; w < NiDescriptorRecord::WORD_COUNT; ++w) descriptors[i].SetWord(w, words[w]);
    char identifier[36];
    // The key comes from the same GetIdentifier call as in the timed loop, so each lookup asks for
    // a key that was stored.
    descriptors[i].GetIdentifier(identifier, sizeof identifier);
    NiGPUProgramCacheEntryPtr entry = new NiGPUProgramCacheEntry(program);
    NiMaterialResource* uniform = new NiMaterialResource;
    uniform->SetVariable("World");
    entry->AddUniform(uniform);
    cache->StoreEntry(NiInternedString(identifier), entry);
  }
  const int rounds = 10;
  double findTime = 0;
  double formatTime = 0;
  uint32_t hits = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int r = 0; r < rounds; ++r) {
      for (const NiStandardPixelProgramDescriptor& d : descriptors) {
        char identifier[36];
        d.GetIdentifier(identifier, sizeof identifier);
        // A fresh array and flag for each lookup; making and destroying them is part of the
        // measured cost, as is interning the identifier.
        NiMaterialResourceArray uniforms;
        uint8_t failed = 0;
        // The comparison adds 0 or 1, which also keeps the result of the lookup in use.
        hits += cache->FindProgram(NiInternedString(identifier), uniforms, failed) != nullptr;
      }
    }
    findTime += Seconds() - start;
    start = Seconds();
    for (int r = 0; r < rounds; ++r) {
      for (const NiStandardPixelProgramDescriptor& d : descriptors) {
        const uint32_t words[4] = {d.GetWord(0), d.GetWord(1), d.GetWord(2), d.GetWord(3)};
        char identifier[36];
        FormatIdentifier(identifier, words);
        benchmark::DoNotOptimize(identifier);
      }
    }
    formatTime += Seconds() - start;
  }
  // Each lookup must hit: 10,000 descriptors, 10 rounds and 3 iterations make 300,000. A miss
  // would time a different path, so it marks the run as failed.
  if (hits != kDescriptors * rounds * state.iterations()) state.SkipWithError("a lookup missed");
  state.counters["identifier_and_find_ns"] = findTime * 1e9 / double(kDescriptors * rounds * state.iterations());
  state.counters["ratio_to_format"] = findTime / formatTime;  // aim <= 3
}
BENCHMARK(BM_IdentifierAndFindProgramAgainstFormatting)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
