// The start-up of the binary shader library over the sample's S folder (the NSF sources compiled
// to .NSB files, the folder listed through the game's file system, each file loaded and added)
// against loading the same .NSB files directly (aim: ratio <= 3; bench/README.md says why it is missed).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/shaderlib/NSBShaderLibrary.h"

namespace shaderlibrary_bench {

// Compares two ways of getting shaders ready in a temporary folder: parsing the NSF source there
// and filling a library from the folder, against loading two named NSB files directly. The second
// half reads files that the first half's parser run has written, so their order within a pass
// matters. Each half is measured in wall time and in processor time, with a quotient reported for
// both.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Processor time of all threads in the process; time spent waiting, as on a disk, shows up in Now
// alone.
double Cpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

uint32_t Quiet(const char*, uint32_t, uint32_t) { return 0; }

void BM_ShaderFolderStartUpAgainstLoadingTheNsbFiles(benchmark::State& state) {
  std::ifstream in(std::string(GE_BENCH_SOURCE_DIR) + "/data/sample/Shader/Shader2S/SampleShaders.nsf");
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty too. The engine has not started yet, so this
  // return has nothing to undo.
  if (source.empty()) {
    state.SkipWithError("no sample source");
    return;
  }
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  NiPointer<NiShaderFactory> factory = new NiShaderFactory;
  NiShaderFactory::SetErrorCallback(&Quiet);
  char cwd[4096];
  const std::string back = getcwd(cwd, sizeof cwd) ? cwd : "/";
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/ge-shaderlib-bench-XXXXXX";
  const std::string folder = mkdtemp(tmpl);
  if (chdir(folder.c_str()) != 0) return;
  // The temporary stream closes at the end of this statement, so the source is written out before
  // the parser runs.
  std::ofstream(folder + "/SampleShaders.nsf") << source;
  GeFileSystem::Instance()->AddDirectory();
  const char* names[] = {"sampleplain.nsb", "sampletint.nsb"};
  double startTime = 0, loadTime = 0, startCpu = 0, loadCpu = 0;
  uint32_t shaders = 0;
  for (auto _ : state) {
    double start = Now(), cpu = Cpu();
    {
      RunShaderParser(".", false);
      // Let go at the closing brace, before the clock is read, so releasing the library counts as
      // start-up time.
      NiPointer<GeNSBShaderLibrary> library = new GeNSBShaderLibrary;
      GeGraphicsModuleImpl::LoadNSBFolder(".", library, false);
      shaders = library->GetShaderCount();
    }
    startTime += Now() - start;
    startCpu += Cpu() - cpu;
    start = Now();
    cpu = Cpu();
    for (const char* name : names) {
      NSBShaderPtr shader = new NSBShader;
      benchmark::DoNotOptimize(shader->LoadFromFile(name));
    }
    loadTime += Now() - start;
    loadCpu += Cpu() - cpu;
  }
  state.counters["shaders"] = shaders;
  state.counters["ratio_to_loading"] = startTime / loadTime;  // aim <= 3
  state.counters["cpu_ratio_to_loading"] = startCpu / loadCpu;
  // Back to the old directory first, so the process does not stand in the folder being removed.
  if (chdir(back.c_str()) != 0) {}
  const std::string command = "rm -rf '" + folder + "'";
  if (std::system(command.c_str()) != 0) {}
  // Left to the end of the function, this pointer would let go of the factory after
  // NiEngineShutdown.
  factory = nullptr;
  NiEngineShutdown();
}
BENCHMARK(BM_ShaderFolderStartUpAgainstLoadingTheNsbFiles)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace shaderlibrary_bench
