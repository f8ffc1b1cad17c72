// Compiling NSF shader sources against loading the .NSB files they make: one 200-line source
// against its .NSB (aim: ratio <= 20), and a folder run over ten sources against reading the
// ten written files (aim: ratio <= 15).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/nsfparser/NSFParser.h"

namespace nsfcompile_bench {

// Generates shader sources as text, writes them to a temporary folder, and times compiling them
// against loading the binary files that result. The first benchmark compiles and loads one file
// repeatedly; the second runs the parser over a folder of ten and reads back what it wrote. Each
// has its own fixture, which starts the engine and creates the folder, then removes both at the
// end. Times are summed over the iterations and reported as ratios.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Processor time of the whole process, over all its threads; time spent waiting for the disk does
// not count.
double Cpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Takes the factory's error messages and drops them, so that no output disturbs the timing.
uint32_t Quiet(const char*, uint32_t, uint32_t) { return 0; }

// A water shader of about 200 lines: attributes, objects, a packing definition, three
// implementations of two passes with states, stages, samplers and constant maps.
std::string Source(int n) {
  // The number changes only this comment and the shader's name, so ten sources define ten
  // different shaders of nearly equal length.
  std::string s = "// generated source " + std::to_string(n) + "\nNSFShader Water" + std::to_string(n) +
                  " {\n  \"A water surface with waves, foam and a reflection\"\n";
  s += "  Attributes {\n";
  // The constant maps below use only Tint0 of these twelve; the others give the parser more to
  // read.
  for (int i = 0; i < 12; ++i)
    s += "    Attrib_Point4 Tint" + std::to_string(i) + " Artist 0.25, 0.5, 0.75, 1.0 [(0.0, 0.0, 0.0, 0.0) (1.0, 1.0, 1.0, 1.0)]\n";
  s += "    Attrib_Float Speed Artist 0.5 [0.0 4.0]\n    Attrib_Texture Foam Artist 2 \"Textures/foam.dds\"\n  }\n";
  s += "  Objects {\n    Effect_PointLight 0 Light0\n    Effect_EnvironmentMap 0 Env\n  }\n";
  // Defined ahead of the implementations, which refer to it by name.
  s += "  PackingDef PosNormUV {\n    PDP_Position 0 PDT_Float3\n    PDP_Normal 1 PDT_Float3\n    PDP_TexCoord0 2 PDT_Float2\n  }\n";
  for (int i = 0; i < 3; ++i) {
    s += "  Implementation Impl" + std::to_string(i) + " {\n    \"implementation\"\n";
    // The pixel shader version falls from v3.0 to v1.0, so the most demanding implementation comes
    // first.
    s += "    Requirements {\n      VSVersion = v2.0\n      PSVersion = v" + std::to_string(3 - i) +
         ".0\n      Platform = DX9\n      UsesNiRenderState = true\n    }\n";
    s += "    PackingDef PosNormUV\n    RenderStates {\n      AlphaBlendEnable = true\n    }\n";
    // Three implementations of two passes give six pass blocks that differ only in name.
    for (int p = 0; p < 2; ++p) {
      s += "    Pass P" + std::to_string(p) + " {\n";
      s += "      VSProgram Shaders/Water.vsh main vs_2_0\n      PSProgram Shaders/Water.psh main ps_2_0\n";
      s += "      RenderStates {\n        CullMode = None\n        ZWriteEnable = false\n        SrcBlend = SrcAlpha\n      }\n";
      // The entries start at 0, 4, 5 and 6, which leaves four registers for the matrix.
      s += "      VS_ConstantMap {\n        CM_Defined WorldViewProj 0 0\n        CM_Attribute Tint0 4 1 0\n"
           "        CM_Object Light0 WorldPosition 5\n        CM_Constant Waves 6 1 1.0, 2.0, 3.0, 4.0\n      }\n";
      s += "      PS_ConstantMap {\n        CM_Attribute Speed 0 1 0\n      }\n";
      s += "      Stage 0 Base {\n        TSS_Texture = NTM_Base\n        TSS_ColorOp = TOP_Modulate\n"
           "        TSS_ColorArg1 = TA_Texture\n        TSS_ColorArg2 = TA_Diffuse\n      }\n";
      s += "      Sampler 0 Base {\n        TSAMP_AddressU = TADDR_Wrap\n        TSAMP_MinFilter = TEXF_Linear\n      }\n";
      s += "    }\n";
    }
    s += "  }\n";
  }
  s += "}\n";
  return s;
}

void Write(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A file that cannot be opened is skipped silently; the failure shows later, when the compile or
  // the count of written files is checked.
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Sets up in a fixed order: the hooks are installed before the start-up that runs them, and the
// factory is made after it. The destructor goes the other way.
struct Fixture {
  Fixture() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    factory = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&Quiet);
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/ge-nsfbench-XXXXXX";
    folder = mkdtemp(tmpl);
  }
  ~Fixture() {
    std::string command = "rm -rf '" + folder + "'";
    // The empty test uses the result of the call, which some compilers warn about when it is
    // ignored.
    if (std::system(command.c_str()) != 0) {}
    // Released by hand, because the member would otherwise be destroyed after this body, when the
    // engine is already shut down.
    factory = nullptr;
    NiEngineShutdown();
  }
  NiPointer<NiShaderFactory> factory;
  std::string folder;
};

void BM_CompileSourceAgainstLoadingItsNsb(benchmark::State& state) {
  Fixture fixture;
  std::string source = Source(0);
  std::string nsf = fixture.folder + "/water.nsf", nsb = fixture.folder + "/water.nsb";
  Write(nsf, source);
  // The first compile makes the binary file that the loop loads. The order matters: the shader at
  // index 0 exists only if the compile returned 0.
  if (NSFParser::CompileFile(nsf.c_str()) != 0 ||
      !NSFParser::GetCompiledShaders().GetAt(0)->GetShader()->SaveToFile(nsb.c_str())) {
    state.SkipWithError("the source did not compile");
    return;
  }
  double compileTime = 0, loadTime = 0;
  for (auto _ : state) {
    double start = Now();
    benchmark::DoNotOptimize(NSFParser::CompileFile(nsf.c_str()));
    compileTime += Now() - start;
    start = Now();
    {
      // The block ends the shader's life before the clock is read, so releasing it counts as part
      // of loading.
      NSBShaderPtr shader = new NSBShader;
      benchmark::DoNotOptimize(shader->LoadFromFile(nsb.c_str()));
    }
    loadTime += Now() - start;
  }
  // The compiled shaders and the scanner go before the fixture's destructor shuts the engine down.
  NSFParser::GetCompiledShaders().Empty();
  NSFParser::ReleaseScanner();
  int lines = 0;
  for (char c : source) lines += c == '\n';
  state.counters["source_lines"] = lines;
  // Both sums cover the same number of iterations, so their ratio is that of the averages.
  state.counters["ratio_to_loading"] = compileTime / loadTime;  // aim <= 20
}
BENCHMARK(BM_CompileSourceAgainstLoadingItsNsb)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FolderRunAgainstReadingTheWrittenFiles(benchmark::State& state) {
  Fixture fixture;
  for (int n = 0; n < 10; ++n) Write(fixture.folder + "/source" + std::to_string(n) + ".nsf", Source(n));
  double runTime = 0, readTime = 0, runCpu = 0, readCpu = 0;
  for (auto _ : state) {
    double start = Now(), cpu = Cpu();
    uint32_t written = RunShaderParser(fixture.folder.c_str(), false);
    runTime += Now() - start;
    runCpu += Cpu() - cpu;
    // Any other count would set the run against reading a different number of files.
    if (written != 10) {
      state.SkipWithError("the run did not write ten files");
      break;
    }
    // Both clocks are restarted, so the check above falls into neither measurement.
    start = Now();
    cpu = Cpu();
    for (int n = 0; n < 10; ++n) {
      NSBShaderPtr shader = new NSBShader;
      benchmark::DoNotOptimize(shader->LoadFromFile((fixture.folder + "/Water" + std::to_string(n) + ".NSB").c_str()));
    }
    readTime += Now() - start;
    readCpu += Cpu() - cpu;
    // Truncating a file that holds data costs the file system milliseconds: each run writes anew.
    for (int n = 0; n < 10; ++n) unlink((fixture.folder + "/water" + std::to_string(n) + ".nsb").c_str());
  }
  // Wall time includes creating ten files; the processor time is the run's own.
  state.counters["ratio_to_reading"] = runTime / readTime;  // aim <= 15
  // Uses processor time for both sides, which leaves out waiting for the file system.
  state.counters["cpu_ratio_to_reading"] = runCpu / readCpu;
}
BENCHMARK(BM_FolderRunAgainstReadingTheWrittenFiles)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace nsfcompile_bench
