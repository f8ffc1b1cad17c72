// Fuzzes the drawing backend's HLSL path: the front-end check (CheckProgramText) and, for text it
// accepts, the translator (glslang + SPIRV-Cross). A text the check accepts must never crash the
// translator. Not built by CMake and not run in CI; build and run by hand in the sanitizer tree:
//
//   B=build-asan
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -fexec-charset=GBK -I. -Iplatform/d3dx9 \
//     -Iplatform/d3d9 -Iplatform/win32 -isystem /usr/include/SDL2 \
//     tests/platform/d3d9/fuzz/HlslTranslateFuzz.cpp -o /tmp/hlslfuzz \
//     $B/platform/d3dx9/libplatform_d3dx9.a $B/platform/d3d9/libplatform_d3d9.a \
//     $B/platform/png/libplatform_png.a $B/base/libbase.a $B/platform/win32/libplatform_win32.so \
//     -lpng -ljpeg -lz -ldl -lpthread -Wl,-rpath,$B/platform/win32
//   /tmp/hlslfuzz $B/platform/d3d9/gl/hlsl/libplatform_d3d9_hlsl.so sweep OUT_DIR
//   /tmp/hlslfuzz $B/platform/d3d9/gl/hlsl/libplatform_d3d9_hlsl.so mutate OUT_DIR SECONDS [SEED]
//   /tmp/hlslfuzz $B/platform/d3d9/gl/hlsl/libplatform_d3d9_hlsl.so check OUT_DIR FILE...
//
// "sweep" calls every intrinsic with every argument shape of a list; "mutate" cuts, splices and
// retypes the seed programs at random. Each accepted text is translated in a child process; the
// texts that end it by a signal or a sanitizer report are written to OUT_DIR (and listed).
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/gl/hlsl/HlslToGlsl.h"
#include "platform/d3dx9/HlslCheck.h"

namespace {

// Set once in main from the loaded library and called in the forked children of RunBatch. A text
// travels from Sweep, Mutate or main to Try, which queues it in g_batch. RunBatch then empties
// that queue and updates the globals below.
platform::d3d9::gl::TranslateHlslFunction g_translate = nullptr;
std::string g_out;
// Counted in the parent process: Try adds to g_tried and g_accepted, RunBatch to g_found. The
// total in g_found includes repeats of a known key, so it can exceed the number of files written.
int g_found = 0, g_accepted = 0, g_tried = 0;
int g_forms = 3;  // GE_FUZZ_FORMS: how the sweep uses a call's value (statement, cast, assignment)
// Keys already reported. Sweep's keys name the intrinsic, its shapes and the form, while Mutate
// passes the whole text as the key, so there repeats mean identical texts.
std::set<std::string> g_crashKeys;

// source is what the check was given and what gets saved after a crash; text is what the check
// returned and what the translator receives. The order of the members matters, since Try fills
// them by aggregate initialisation.
struct Candidate {
  std::string source, text, key;
  bool vertex;
};
std::vector<Candidate> g_batch;

// Translates the batch in child processes, one after the other in each child; a child that ends
// by a crash marks the text it was at, and the next child goes on after it.
void RunBatch() {
  // A shared anonymous mapping, because after fork an ordinary variable would be copied and the
  // child's progress would never reach the parent. It is volatile so that each index is really
  // stored before the translator runs, even if that call ends the process.
  auto* at = static_cast<volatile size_t*>(
      mmap(nullptr, sizeof(size_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  // First text the next child starts with. If a child dies at index 37 of 400, the parent records
  // 37 and the next child runs 38 to 399, so each death costs one extra fork and no text is
  // skipped.
  size_t next = 0;
  while (next < g_batch.size()) {
    *at = next;
    // The child inherits g_batch and the loaded translator as they stand, so nothing has to be
    // passed to it.
    pid_t pid = fork();
    if (pid == 0) {
      for (size_t i = next; i < g_batch.size(); ++i) {
        *at = i;
        // Output and error text are made fresh for each program and dropped. A refusal by the
        // translator is not a finding here, so its result is ignored.
        std::string glsl, error;
        g_translate(g_batch[i].text, "main", g_batch[i].vertex, glsl, error);
      }
      *at = g_batch.size();
      // _exit leaves without running exit handlers or flushing stdio buffers copied from the
      // parent, which would otherwise print pending lines twice.
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The batch is done when the child left normally with code 0 and had moved the index past the
    // last text. An exit code other than 0, as a sanitizer gives after a report, counts as a crash
    // just like a signal.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && *at == g_batch.size()) break;
    const Candidate& c = g_batch[*at];
    ++g_found;
    if (g_crashKeys.insert(c.key).second) {
      // The number is g_found at that moment, so file numbers can have gaps where a key repeated.
      // The .vs. or .ps. part is kept for the "check" mode, which picks the stage by looking for
      // .vs. in the file name.
      const std::string path = g_out + "/crash-" + std::to_string(g_found) + (c.vertex ? ".vs.hlsl" : ".ps.hlsl");
      std::ofstream(path) << c.source;
      std::printf("CRASH %s  [%s]\n", path.c_str(), c.key.c_str());
      std::fflush(stdout);
    }
    // Steps past the text that ended the child. Without it the next child would meet the same text
    // first and the loop would never end.
    next = *at + 1;
  }
  munmap(const_cast<size_t*>(at), sizeof(size_t));
  g_batch.clear();
}

// Runs the check in this process and queues accepted texts; the translation comes later, in
// RunBatch. A refused text is counted as tried and dropped with its reason. Whoever calls Try must
// call RunBatch at the end, as main does, or the last partial batch is not translated.
void Try(const std::string& source, bool vertex, const std::string& key) {
  ++g_tried;
  std::string text, error;
  if (!platform::d3dx9::CheckProgramText(source, "main", text, error)) return;
  ++g_accepted;
  g_batch.push_back({source, text, key, vertex});
  // Batches of 400 let one fork serve many texts, while a crash costs only one more fork for the
  // rest of the batch.
  if (g_batch.size() >= 400) RunBatch();
}

// The order matters: three-argument intrinsics use just the first eight entries, float to
// float3x3, so a shape moved past that point is no longer tried with them.
const char* const kShapes[] = {"float",    "float1",   "float2",   "float3",   "float4",   "float1x1", "float2x2",
                               "float3x3", "float4x4", "float4x3", "float3x4", "float2x4", "float1x4", "float4x1",
                               "int",      "int1",     "int3",     "bool",     "bool4",    "half2",    "uint4x4"};

// arity is the number of arguments Sweep generates. It also decides how far Sweep goes through
// kShapes.
struct Intrinsic {
  const char* name;
  int arity;
};
const Intrinsic kIntrinsics[] = {
    {"abs", 1},       {"acos", 1},     {"all", 1},       {"any", 1},        {"asfloat", 1},   {"asin", 1},
    {"asint", 1},     {"asuint", 1},   {"atan", 1},      {"atan2", 2},      {"ceil", 1},      {"clamp", 3},
    {"clip", 1},      {"cos", 1},      {"cosh", 1},      {"cross", 2},      {"D3DCOLORtoUBYTE4", 1},
    {"ddx", 1},       {"ddy", 1},      {"degrees", 1},   {"determinant", 1}, {"distance", 2}, {"dot", 2},
    {"exp", 1},       {"exp2", 1},     {"faceforward", 3}, {"floor", 1},    {"fmod", 2},      {"frac", 1},
    {"frexp", 2},     {"fwidth", 1},   {"isfinite", 1},  {"isinf", 1},      {"isnan", 1},     {"ldexp", 2},
    {"length", 1},    {"lerp", 3},     {"lit", 3},       {"log", 1},        {"log10", 1},     {"log2", 1},
    {"max", 2},       {"min", 2},      {"modf", 2},      {"mul", 2},        {"noise", 1},     {"normalize", 1},
    {"pow", 2},       {"radians", 1},  {"reflect", 2},   {"refract", 3},    {"round", 1},     {"rsqrt", 1},
    {"saturate", 1},  {"sign", 1},     {"sin", 1},       {"sincos", 3},     {"sinh", 1},      {"smoothstep", 3},
    {"sqrt", 1},      {"step", 2},     {"tan", 1},       {"tanh", 1},       {"transpose", 1}, {"trunc", 1}};

// Builds a vertex program that declares one uninitialised local per shape and makes a single call.
// For "mul" with float and float4x4 in form 1 it declares a0 and a1 and ends with "return
// (float4)mul(a0, a1);". Forms 0 and 2 use the call as a bare statement or assign it to a float4.
std::string CallProgram(const char* name, const std::vector<const char*>& shapes, int form) {
  std::string s = "float4 main(float4 p : POSITION) : POSITION {\n";
  for (size_t i = 0; i < shapes.size(); ++i) s += "  " + std::string(shapes[i]) + " a" + std::to_string(i) + ";\n";
  std::string call = std::string(name) + "(";
  for (size_t i = 0; i < shapes.size(); ++i) call += (i ? ", a" : "a") + std::to_string(i);
  call += ")";
  if (form == 0) s += "  " + call + ";\n  return p;\n}\n";
  if (form == 1) s += "  return (float4)" + call + ";\n}\n";
  if (form == 2) s += "  float4 r = " + call + ";\n  return r;\n}\n";
  return s;
}

void Sweep() {
  const size_t n = std::size(kShapes);
  for (const Intrinsic& f : kIntrinsics) {
    // Keeps the number of combinations bounded: with 21 shapes, two arguments give 441 tuples, and
    // three arguments give 8 * 8 * 8 = 512 instead of 9261. Each tuple is then tried in g_forms
    // forms.
    const size_t limit = f.arity == 3 ? 8 : n;  // three arguments: the first shapes only
    // One index into kShapes per argument, counted up like the digits of an odometer with the
    // first argument turning fastest.
    std::vector<size_t> at(static_cast<size_t>(f.arity), 0);
    for (;;) {
      std::vector<const char*> shapes;
      std::string key = f.name;
      for (size_t i : at) shapes.push_back(kShapes[i]), key += std::string(" ") + kShapes[i];
      for (int form = 0; form < g_forms; ++form) Try(CallProgram(f.name, shapes, form), true, key + " form" + std::to_string(form));
      // Adds one to the first digit; a digit that reaches its limit goes back to 0 and carries
      // into the next. For two arguments {20, 0} becomes {0, 1}. When the carry runs off the end,
      // all tuples have been tried.
      size_t k = 0;
      while (k < at.size() && ++at[k] == (f.arity == 3 ? limit : n)) at[k++] = 0;
      if (k == at.size()) break;
    }
  }
}

// ---- mutation

const char* const kSeeds[] = {
    R"(float4x4 WorldViewProj : register(c0);
float4 LightDir : register(c4);
float4 LightColor : register(c5);
float4 Diffuse : register(c6);
float4 Ambient : register(c7);
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
VS_OUT main(float3 pos : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD0) {
  VS_OUT o;
  o.pos = mul(float4(pos, 1), WorldViewProj);
  o.color = Ambient + Diffuse * LightColor * max(dot(n, -LightDir.xyz), 0);
  o.uv = uv;
  return o;
}
)",
    R"(sampler2D Checker : register(s0);
float4 Tint : register(c2);
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR {
  return tex2D(Checker, uv) * color * Tint;
}
)",
    R"(float4x4 Bones[20] : register(c10);
float3x4 Palette[4];
struct VS_IN { float4 pos : POSITION; float4 w : BLENDWEIGHT; float4 idx : BLENDINDICES; };
float4 main(VS_IN i) : POSITION {
  float4 p = 0;
  for (int k = 0; k < 4; k++) { p += mul(i.pos, Bones[(int)i.idx[k]]) * i.w[k]; }
  float3 q = mul(Palette[1], i.pos);
  p.xyz += q.zyx * (p.w > 0 ? 1 : -1);
  if (any(p < 0)) p = -p; else p = abs(p);
  return p;
}
)",
    R"(samplerCUBE Env : register(s1);
sampler2D Base : register(s0);
float4 Fog : register(c3);
float3x3 Rot;
float4 main(float4 c : COLOR0, float3 n : TEXCOORD1, float2 uv : TEXCOORD0) : COLOR0 {
  float3 r = reflect(normalize(n), float3(0, 0, 1));
  float4 e = texCUBE(Env, mul(Rot, r));
  float4 b = tex2Dlod(Base, float4(uv, 0, 0));
  float f = saturate(dot(r.xy, Fog.xy));
  clip(b.a - 0.5);
  return lerp(b * c, e, f) + float4(frac(uv.xyx), 1).wzyx;
}
)"};

// Words that Mutate inserts or puts in place of a token. Besides plain syntax they hold extreme
// literals, such as 1e39, which is beyond the range of a float, and intrinsics and shapes that the
// seeds do not use.
const char* const kWords[] = {"float",   "float1", "float2", "float3",  "float4",  "float2x2", "float3x3",
                              "float4x4", "int",   "bool",   "half",    "mul",     "dot",      "cross",
                              "tex2D",   "(",     ")",      ",",       ";",       "{",        "}",
                              "[",       "]",     ".x",     ".xyzw",   ".zz",     "0",        "1.5",
                              "-",       "*",     "=",      "+=",      "?",       ":",        "return",
                              "for",     "if",    "while",  "struct",  "static",  "const",    "[unroll]",
                              "sampler2D", "float4x3", "float3x4", "transpose", "determinant", "lerp", "sincos",
                              "modf",    "frexp", "1e39",   "-0",      "0x7fffffff", "a[0]", "(float4x4)",
                              "(float1)", "float1x1", "++",  "--",     "!",       "~",        "<<",
                              "%",       "&&",    "discard", "break", "inout",   "out",      "uniform"};

// Cuts a text into tokens so that joining them again gives the same text: blanks and punctuation
// are kept as tokens of their own. "a.x = 1.5;" becomes a, ., x, blank, =, blank, 1, ., 5 and ;,
// so a mutation can also split a number or an operator such as "+=".
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur), cur.clear();
  };
  for (char c : s) {
    if (c == ' ' || c == '\n' || c == '\t') {
      flush();
      out.push_back(std::string(1, c));
    } else if (std::strchr("(){}[];,.:=+-*/<>?!", c)) {
      flush();
      out.push_back(std::string(1, c));
    } else {
      cur += c;
    }
  }
  flush();
  return out;
}

void Mutate(int seconds, unsigned seed) {
  // The random sequence is fixed by the seed, but the loop ends by wall clock, so two runs with
  // one seed follow the same path and may stop at different points of it.
  std::mt19937 rng(seed);
  std::vector<std::vector<std::string>> pool;
  for (const char* s : kSeeds) pool.push_back(Split(s));
  const time_t end = time(nullptr) + seconds;
  while (time(nullptr) < end) {
    // A copy, so the edits leave the pool entry as it was.
    std::vector<std::string> t = pool[rng() % pool.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    std::string key;
    for (int e = 0; e < edits && !t.empty(); ++e) {
      const size_t at = rng() % t.size();
      switch (rng() % 5) {
        case 0: t.erase(t.begin() + static_cast<long>(at)); key += "d"; break;
        // Both insertions go to the same position, the blank second, so the blank ends up in front
        // of the word and keeps it from fusing with the token before it.
        case 1: t.insert(t.begin() + static_cast<long>(at), kWords[rng() % std::size(kWords)]), t.insert(t.begin() + static_cast<long>(at), " "); key += "i"; break;
        case 2: t[at] = kWords[rng() % std::size(kWords)]; key += "r"; break;
        case 3: {  // a run of tokens repeated elsewhere
          const size_t from = rng() % t.size(), len = 1 + rng() % 12;
          // The run is copied out first, because inserting a vector's own range into itself is not
          // allowed. The end is clamped to the token count, so a run near the end is shorter than
          // len.
          std::vector<std::string> run(t.begin() + static_cast<long>(from),
                                       t.begin() + static_cast<long>(std::min(t.size(), from + len)));
          t.insert(t.begin() + static_cast<long>(at), run.begin(), run.end());
          key += "s";
          break;
        }
        default: {  // cut a run
          const size_t len = 1 + rng() % 8;
          t.erase(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(std::min(t.size(), at + len)));
          key += "c";
        }
      }
    }
    std::string text;
    for (const std::string& w : t) text += w;
    std::string checked, error;
    // The stage is drawn at random, so a pixel seed may be translated as a vertex program and the
    // other way round.
    Try(text, (rng() & 1) != 0, text);
    // Texts the check accepts join the pool: later mutations go deeper from them.
    if (platform::d3dx9::CheckProgramText(text, "main", checked, error) && pool.size() < 4000) pool.push_back(t);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TRANSLATOR.so sweep|mutate OUT_DIR [SECONDS [SEED]]\n", argv[0]);
    return 2;
  }
  // RTLD_NOW resolves all symbols at load time, so a missing one is reported here and not in the
  // middle of a child's run. The library stays loaded until the process ends, as g_translate
  // points into it.
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library) return std::fprintf(stderr, "%s\n", dlerror()), 2;
  g_translate = reinterpret_cast<platform::d3d9::gl::TranslateHlslFunction>(
      dlsym(library, platform::d3d9::gl::kTranslateHlslName));
  if (!g_translate) return 2;
  g_out = argv[3];
  // The value is clamped to 1..3: "2" tries the statement and the cast, "9" gives 3, and a text
  // that is no number reads as 0 and gives 1.
  if (const char* forms = std::getenv("GE_FUZZ_FORMS")) g_forms = std::max(1, std::min(3, std::atoi(forms)));
  mkdir(g_out.c_str(), 0755);
  if (std::strcmp(argv[2], "sweep") == 0) {
    Sweep();
  } else if (std::strcmp(argv[2], "check") == 0) {  // the texts of files named after OUT_DIR again
    for (int i = 4; i < argc; ++i) {
      std::ifstream in(argv[i]);
      const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string text, error;
      const bool vertex = std::strstr(argv[i], ".vs.") != nullptr;
      // Try drops the reason of a refusal, so the check is made here first to print it. Accepted
      // texts go through Try, which checks them again and queues them; refused ones do not enter
      // the final counts.
      if (!platform::d3dx9::CheckProgramText(source, "main", text, error))
        std::printf("refused %s: %s\n", argv[i], error.c_str());
      else
        Try(source, vertex, argv[i]);
    }
  } else {
    // Reached for a mode word other than "sweep" and "check". The defaults are 60 seconds and seed
    // 1.
    Mutate(argc > 4 ? std::atoi(argv[4]) : 60, argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1u);
  }
  // Translates what is left below the batch size of 400. With an empty queue it forks nothing.
  RunBatch();
  std::printf("tried %d, accepted %d, crashed %d\n", g_tried, g_accepted, g_found);
  return 0;
}
