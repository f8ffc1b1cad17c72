// Image files to managed textures with their mip chains: a 1024 x 1024 DXT5 DDS (its own
// chain) and a 1024 x 1024 RGB24 TGA (converted, chain generated), each against a memcpy of the
// file's bytes in the same run. The files sit in a temporary folder, read from the page cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <windows.h>

#include <d3d9.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tools/image/ImageWriters.h"

namespace {

namespace pt = platform::test;

// The monotonic clock is not moved by changes to the system time, so a difference of two readings
// is a true duration.
double SourceBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK SourceBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

std::vector<uint8_t> SourceBenchDds() {
  imagewriter::DdsFile dds = imagewriter::DdsWithCode(MAKEFOURCC('D', 'X', 'T', '5'), 1024, 1024, 11);
  uint32_t seed = 1;
  // The edge halves down to 1, which takes 11 levels from 1024 and matches the count given to the
  // header. A DXT5 block holds 4 x 4 pixels in 16 bytes, so the first level is 1,048,576 bytes.
  for (uint32_t level = 0, edge = 1024; level < 11; ++level, edge = edge > 1 ? edge / 2 : 1) {
    const uint32_t bytes = imagewriter::DxtLevelBytes(16, edge, edge);
    // The generator wraps at 32 bits and its low bits repeat quickly, so bits 16 to 23 are taken.
    // The seed runs on from level to level, and its fixed start gives the same file on each call.
    for (uint32_t i = 0; i < bytes; ++i) dds.data.push_back(uint8_t((seed = seed * 1103515245u + 12345u) >> 16));
  }
  return imagewriter::WriteDds(dds);
}

std::vector<uint8_t> SourceBenchTga() {
  imagewriter::TgaFile tga;
  tga.width = 1024;
  tga.height = 1024;
  tga.topDown = true;
  tga.pixels.resize(size_t(1024) * 1024 * 3);
  // Seven is odd, so 256 neighbouring bytes take on 256 different values. The shifted term moves
  // the pattern on by one every 4096 bytes: i = 0 gives 0 and i = 4096 gives 1.
  for (size_t i = 0; i < tga.pixels.size(); ++i) tga.pixels[i] = uint8_t(i * 7 + (i >> 12));
  return imagewriter::WriteTga(tga);
}

// Arg 0: the DDS through D3DX (direct load); 1: the DDS through the image reader; 2: the TGA
// through the image reader.
void BM_SourceTextureFromFile(benchmark::State& state) {
  const int kind = int(state.range(0));
  char folder[] = "/tmp/ge-texbench-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
  // array and not a literal.
  if (!mkdtemp(folder)) {
    state.SkipWithError("no folder");
    return;
  }
  const std::vector<uint8_t> file = kind == 2 ? SourceBenchTga() : SourceBenchDds();
  const std::string path = std::string(folder) + (kind == 2 ? "/bench.tga" : "/bench.dds");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }

  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = SourceBenchProc;
  wc.lpszClassName = u"GESOURCEBENCH";
  RegisterClassExW(&wc);
  HWND window =
      CreateWindowExW(0, u"GESOURCEBENCH", u"", 0x02CB0000, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(f);
  }
  // Holds a reference to the installed reader while another takes its place, so it can be put back
  // at the end.
  NiImageFileReaderPtr savedReader = NiImageFileReader::GetInstance();
  NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
  NiDX9Renderer::CreateDirect3D();
  NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;
  bool created;
  {
    // The creation lock is held just for Initialize; the inner scope lets go of it before any
    // texture is loaded.
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    created = renderer->Initialize(64, 64, 0x60, window, window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                   D3DFMT_UNKNOWN, 0, 0, 0, 1, 0);
  }
  if (created) {
    NiSourceTexture::SetUsePreloading(false);
    // Null mode is switched on only once the renderer exists, so creation itself runs against the
    // normal device.
    pt::SetD3D9NullMode(true);
    NiTexture::FormatPrefs prefs;
    prefs.m_eMipMapped = NiTexture::MIP_YES;
    // The vector is zero-filled here, so its memory has been touched before the first timed copy.
    std::vector<uint8_t> copy(file.size());
    double load = 0.0;
    double memcpyTime = 0.0;
    uint32_t levels = 0;
    for (auto _ : state) {
      double start = SourceBenchSeconds();
      NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile(path.c_str(), prefs, kind == 0);
      renderer->CreateSourceTextureData(texture);
      // The time covers both making the texture object from the file and creating its renderer
      // data. Reading the level count and dropping the texture fall outside it.
      load += SourceBenchSeconds() - start;
      auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
      // Reports 0 levels when the texture ended up without renderer data or without a Direct3D
      // texture.
      levels = data && data->GetD3DTexture() ? data->GetD3DTexture()->GetLevelCount() : 0;
      texture = nullptr;

      start = SourceBenchSeconds();
      std::memcpy(copy.data(), file.data(), file.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
      memcpyTime += SourceBenchSeconds() - start;
    }
    state.counters["levels"] = levels;
    // The baseline is the size of the file and not of the texture: about 3 MB for the TGA,
    // although its converted texture and chain may take a different amount.
    state.counters["ratio_to_memcpy"] = memcpyTime > 0.0 ? load / memcpyTime : 0.0;
    pt::SetD3D9NullMode(false);
    NiSourceTexture::SetUsePreloading(true);
  } else {
    state.SkipWithError("no renderer");
  }
  // The renderer goes first, while the Direct3D layer and the engine it was built on are still up.
  renderer = nullptr;
  NiImageFileReader::SetInstance(savedReader);
  savedReader = nullptr;
  NiDX9SystemInfo::Release();
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
  // rmdir removes only an empty folder, so the file has to go before it.
  unlink(path.c_str());
  rmdir(folder);
}
BENCHMARK(BM_SourceTextureFromFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
