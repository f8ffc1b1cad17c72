// D3DX helpers against plain baselines measured in the same run: 4x4 multiply and inverse against
// a plain-loop product, a 50 KB compile against a scan of its bytes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <d3dx9.h>

#include <string>

namespace {

// <chrono> is avoided: its unit suffixes do not convert to the GBK execution character set.
double Now() {
  // CLOCK_MONOTONIC is not moved when the wall clock is set, so the difference of two readings is
  // a true elapsed time; a single reading means nothing by itself.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kMatrices = 1000;

// The baseline: the textbook triple loop.
void PlainProduct(const float a[4][4], const float b[4][4], float out[4][4]) {
  // Each element is stored while later ones still read a and b, so out must not be either input.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
      out[i][j] = sum;
    }
}

std::vector<D3DXMATRIX> Matrices() {
  std::vector<D3DXMATRIX> m(kMatrices);
  for (int i = 0; i < kMatrices; ++i) {
    float f = float(i) * 0.001f;
    // The last column is 0, 0, 0, 1 and the last row is a translation. The determinant is (1 +
    // f)(1.925 - 2f) + 0.5, which runs from 2.425 at f = 0 to about 0.35 at f = 0.999 and does not
    // reach zero between, so every matrix can be inverted.
    m[i] = D3DXMATRIX(1 + f, 0.5f, 0, 0, -0.5f, 1 - f, 0.25f, 0, 0, 0.3f, 2, 0, f, 2 * f, 3 * f, 1);
  }
  return m;
}

double PlainLoopSeconds(const std::vector<D3DXMATRIX>& m, std::vector<D3DXMATRIX>& out) {
  double t0 = Now();
  // The index wraps, so the last matrix (999) is multiplied by matrix 0 and no read passes the
  // end.
  for (int i = 0; i < kMatrices; ++i) PlainProduct(m[i].m, m[(i + 1) % kMatrices].m, out[i].m);
  // Makes the compiler treat the products as observed before the clock is read; without it the
  // stores could be moved or dropped.
  benchmark::ClobberMemory();
  return Now() - t0;
}

void BM_MatrixMultiply(benchmark::State& state) {
  std::vector<D3DXMATRIX> m = Matrices(), out(kMatrices);
  double spent = 0, baseline = 0;
  for (auto _ : state) {
    double t0 = Now();
    // Uses the same pairs as PlainLoopSeconds, so both sides of the ratio do the same products.
    for (int i = 0; i < kMatrices; ++i) D3DXMatrixMultiply(&out[i], &m[i], &m[(i + 1) % kMatrices]);
    benchmark::ClobberMemory();
    spent += Now() - t0;
    // The baseline runs inside the benchmark loop, right after the measured work, so both meet the
    // same machine conditions. The framework's own time therefore covers both; only the counter
    // below separates them.
    baseline += PlainLoopSeconds(m, out);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMatrices);
  state.counters["ratio_to_plain_loop"] = baseline > 0 ? spent / baseline : 0.0;
}

void BM_MatrixInverse(benchmark::State& state) {
  std::vector<D3DXMATRIX> m = Matrices(), out(kMatrices);
  float determinant = 0;
  double spent = 0, baseline = 0;
  for (auto _ : state) {
    double t0 = Now();
    // The determinant is overwritten on every call and not read; it is requested so that its cost
    // is part of the measurement.
    for (int i = 0; i < kMatrices; ++i) D3DXMatrixInverse(&out[i], &determinant, &m[i]);
    benchmark::ClobberMemory();
    spent += Now() - t0;
    baseline += PlainLoopSeconds(m, out);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMatrices);
  state.counters["ratio_to_plain_loop"] = baseline > 0 ? spent / baseline : 0.0;
}

// A generated program of about 50 KB: uniforms, structures, many helper functions (a few reached).
std::string FiftyKilobyteProgram() {
  std::string s = "/*\nShader description:\nbenchmark\n*/\n";
  for (int i = 0; i < 120; ++i) s += "float4 Constant" + std::to_string(i) + ";\n";
  s += "float4x4 WorldViewProj;\nfloat4x3 Bones[20];\nsampler2D Base;\n";
  int helper = 0;
  // Whole helpers are added until the text reaches 49152 bytes; the structures and Main then take
  // it a little further.
  while (s.size() < 48 * 1024) {
    std::string n = std::to_string(helper++);
    s += "\nvoid Helper" + n + "(float4 a, float4 b,\n    out float4 result)\n{\n";
    // helper was already incremented above, so Helper0 reads Constant1 and Helper119 wraps to
    // Constant0. The modulo keeps the index within the 120 declared constants.
    s += "    float4 t = a * Constant" + std::to_string(helper % 120) + " + b;\n";
    s += "    t = normalize(t) * dot(a, b);\n    result = lerp(a, t, 0.5);\n}\n";
  }
  s += "struct Input\n{\n    float4 Position : POSITION0;\n    float2 UV : TEXCOORD0;\n};\n\n";
  s += "struct Output\n{\n    float4 Position : POSITION0;\n    float2 UV : TEXCOORD0;\n    float4 Color : COLOR0;\n};\n\n";
  s += "Output Main(Input In)\n{\n    Output Out;\n    float4 c = In.Position;\n";
  // Calls Helper0, Helper7 and so on up to Helper77, all of which the size loop has generated. c
  // is both input and result, so each call depends on the one before, and Out.Color uses the last
  // value, which keeps the whole chain live.
  for (int i = 0; i < 12; ++i) s += "    Helper" + std::to_string(i * 7) + "(c, Constant" + std::to_string(i) + ", c);\n";
  s += "    Out.Position = mul(In.Position, WorldViewProj);\n    Out.UV = In.UV;\n    Out.Color = c;\n    return Out;\n}\n";
  return s;
}

void BM_Compile50KB(benchmark::State& state) {
  const std::string source = FiftyKilobyteProgram();
  double spent = 0, baseline = 0;
  for (auto _ : state) {
    double t0 = Now();
    LPD3DXBUFFER code = nullptr, errors = nullptr;
    LPD3DXCONSTANTTABLE table = nullptr;
    HRESULT hr = D3DXCompileShader(source.data(), UINT(source.size()), nullptr, nullptr, "Main", "vs_3_0", 0, &code,
                                   &errors, &table);
    if (FAILED(hr)) {
      // The message pointer lies inside the errors buffer, so it is handed over before the buffer
      // is released.
      state.SkipWithError(errors ? static_cast<const char*>(errors->GetBufferPointer()) : "compile failed");
      if (errors) errors->Release();
      break;
    }
    // Releasing the results counts as part of the compile time.
    code->Release();
    table->Release();
    spent += Now() - t0;
    // The baseline: one pass over the bytes.
    t0 = Now();
    size_t statements = 0;
    // Counting semicolons gives the scan a result that depends on every byte; DoNotOptimize then
    // keeps the loop from being removed.
    for (char c : source) statements += c == ';';
    benchmark::DoNotOptimize(statements);
    baseline += Now() - t0;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
  state.counters["source_bytes"] = double(source.size());
  state.counters["ratio_to_byte_scan"] = baseline > 0 ? spent / baseline : 0.0;
}

BENCHMARK(BM_MatrixMultiply);
BENCHMARK(BM_MatrixInverse);
BENCHMARK(BM_Compile50KB)->Unit(benchmark::kMillisecond);

}  // namespace
