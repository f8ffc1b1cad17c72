// Reading 200 binary shader (.NSB) files from a compressed VFS archive and parsing them, against
// inflating the same bytes with zlib and parsing them from memory (aim: ratio <= 2; against the
// inflating alone, a figure, the parse the read must make was left out of the baseline).
#include <benchmark/benchmark.h>
#include <time.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSourceArchive.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/shaderlib/NSBShader.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "tools/vfs/VfsPacker.h"

namespace nsbfile_bench {

// Builds 200 shaders in memory, keeps each one both as a zlib buffer and as an entry of a VFS
// archive, and times two loops over them in every benchmark iteration. The first loop opens, reads
// and parses the files from the archive; the second only inflates the zlib buffers into the same
// scratch buffer. Now() gives monotonic seconds, whose differences add up in three totals that
// become the counters once the iterations are done. The engine is started before the first shader
// is made.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A shader as the game's are: attributes, a packing definition, three implementations of two
// passes each with maps, states, programs and two stages.
std::vector<uint8_t> ShaderFile(int n) {
  NSBShaderPtr shader = new NSBShader;
  shader->SetName(("Shader" + std::to_string(n)).c_str());
  shader->SetDescription("A water surface with waves, foam and a reflection");
  // The last component is the file number, so the 200 files differ in content as well as in name:
  // file 7 holds {0.25, 0.5, 0.75, 7}.
  const float four[4] = {0.25f, 0.5f, 0.75f, float(n)}, high[4] = {1, 1, 1, 1};
  shader->GetAttributeTable()->AddPoint4("Tint", false, four, nullptr, high);
  shader->GetAttributeTable()->AddFloat("Speed", false, 0.5f, 0.0f, 4.0f);
  shader->GetAttributeTable()->AddTexture("Foam", false, 2, "Textures\\foam.dds");
  NSBPackingDef* packing = shader->GetPackingDef("PosNormUV", true);
  packing->AddPackingEntry(0, 0, 0, 2, 0, 14, 0);
  packing->AddPackingEntry(0, 1, 3, 2, 0, 14, 0);
  packing->AddPackingEntry(0, 2, 5, 1, 0, 14, 0);
  for (uint32_t i = 0; i < 3; ++i) {
    NSBImplementation* implementation = shader->GetImplementation(("Impl" + std::to_string(i)).c_str(), true, i);
    NSBRequirements* r = implementation->GetRequirements();
    r->m_uiVSVersion = NSBVertexVersion(2, 0);
    // The pixel version falls as the index rises: Impl0 gets 3.0, Impl1 2.0 and Impl2 1.0.
    r->m_uiPSVersion = NSBPixelVersion(3 - i, 0);
    implementation->SetPackingDef("PosNormUV");
    implementation->GetRenderStateGroup()->SetState(13, 1, false);
    for (uint32_t p = 0; p < 2; ++p) {
      NSBPass* pass = implementation->GetPass(p, true);
      pass->SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_DX9, "Water.vsh");
      pass->SetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_DX9, "Water.psh");
      pass->GetVertexConstantMap(0)->AddEntry("WorldViewProj", 2u << 28, 0, 0, 4, nullptr, 0, 0, nullptr, false);
      pass->GetPixelConstantMap(0)->AddEntry("Tint", (3u << 28) | 7, 0, 0, 1, nullptr, 16, 16, four, true);
      pass->GetRenderStateGroup()->SetState(6, 5, false);
      pass->GetStage(1, true)->SetTextureFlags(0x00300000u);
      // The result is used with no null test, so stage 0 has to exist by now, after stage 1 was
      // requested.
      pass->GetStage(0, false)->SetTextureFlags(0x00200000u);
      pass->GetStage(0, false)->GetSamplerStageGroup()->SetState(5, 2, false);
    }
  }
  NiMemoryStream stream;
  shader->SaveBinary(stream, false);
  const auto* data = static_cast<const uint8_t*>(stream.GetBuffer());
  // Copies the bytes while the stream still exists, so the result does not depend on the stream's
  // buffer.
  return std::vector<uint8_t>(data, data + stream.GetSize());
}

void BM_ReadNsbFilesFromArchiveAgainstInflating(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  {
    constexpr int kFiles = 200;
    vfs::VfsPacker packer;
    std::vector<std::vector<uint8_t>> compressed;
    std::vector<uLongf> sizes;
    for (int n = 0; n < kFiles; ++n) {
      std::vector<uint8_t> file = ShaderFile(n);
      // Goes in as the capacity of packed, the worst case for this input, and comes back from
      // compress2 as the length really written, to which packed is then cut.
      uLongf bound = compressBound(uLong(file.size()));
      std::vector<uint8_t> packed(bound);
      compress2(packed.data(), &bound, file.data(), uLong(file.size()), Z_BEST_COMPRESSION);
      packed.resize(bound);
      compressed.push_back(std::move(packed));
      sizes.push_back(uLongf(file.size()));
      // Moves the plain bytes away, so it has to come after the compression and the size above,
      // which still read them.
      packer.Add("Shaders/Shader" + std::to_string(n) + ".nsb", std::move(file), true);
    }
    const std::vector<uint8_t> archive = packer.Build();
    // The name is the first part of the paths opened below: the entry Shaders/Shader7.nsb is
    // opened as m/Shaders/Shader7.nsb. The archive bytes are declared earlier and so outlive the
    // source, which gets a bare pointer to them.
    GeFileSourceArchive source("m");
    if (!source.OpenArchiveMemory(archive.data(), archive.size(), "shaders")) {
      state.SkipWithError("archive did not mount");
      NiEngineShutdown();
      return;
    }
    std::vector<uint8_t> buffer(1 << 16);
    double readTime = 0, inflateTime = 0, parseTime = 0;
    size_t bytes = 0;
    for (auto _ : state) {
      double start = Now();
      for (int n = 0; n < kFiles; ++n) {
        std::unique_ptr<GeFile> file(source.Open(("m/Shaders/Shader" + std::to_string(n) + ".nsb").c_str(), 0));
        if (!file) {
          state.SkipWithError("a file is missing");
          break;
        }
        const uint32_t size = file->GetSize();
        if (buffer.size() < size) buffer.resize(size);
        file->Read(buffer.data(), size);
        // Closing the file before the parse clock starts counts the closing as reading.
        file.reset();
        const double parseStart = Now();
        {
          // The stream and the shader end with this block, before the clock is read again, so
          // releasing them counts as parsing.
          NiMemoryStream stream(buffer.data(), size);
          NSBShaderPtr shader = new NSBShader;
          if (!shader->LoadBinary(stream)) state.SkipWithError("a file did not read");
        }
        parseTime += Now() - parseStart;
        bytes += size;
      }
      readTime += Now() - start;
      start = Now();
      for (int n = 0; n < kFiles; ++n) {
        // Capacity on the way in, inflated length on the way out, so it is set anew for each file.
        // The read loop has already grown the buffer to the largest file it read.
        uLongf size = uLongf(buffer.size());
        uncompress(buffer.data(), &size, compressed[n].data(), uLong(compressed[n].size()));
        benchmark::DoNotOptimize(buffer.data());
      }
      inflateTime += Now() - start;
    }
    // Counts plain bytes of the archive loop only, while the benchmark's own time also covers the
    // inflating loop, so the reported rate is below that of reading alone.
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["ms_per_200_files"] = readTime * 1e3 / double(state.iterations());
    state.counters["parse_share"] = parseTime / readTime;
    // A figure: the read also parses each file (LoadBinary, about three quarters of it), which
    // inflating alone does not.
    state.counters["ratio_to_inflate"] = readTime / inflateTime;
    // aim <= 2: against inflating the same files and parsing them from memory
    state.counters["ratio_to_inflate_and_parse"] = readTime / (inflateTime + parseTime);
  }
  NiEngineShutdown();
}
BENCHMARK(BM_ReadNsbFilesFromArchiveAgainstInflating)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace nsbfile_bench
