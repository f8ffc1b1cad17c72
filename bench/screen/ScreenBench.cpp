// Icons entering an atlas: 64 images of 64 x 64 RGBA resampled to 32 x 32 with the 3 x 3 filter,
// as a ratio to a nearest-neighbour copy of the same pixels in the same run; a frame of screen
// quads flushed and drawn on the Direct3D stand-in's null device, as a ratio to copying their
// vertex bytes; 2,000 nine-grids of one imageset, as a ratio to as many plain quads; 64 new icon
// names read from memory files into the cells of an atlas, as a ratio to resampling their pixels.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenObject.h"
#include "engine/screen/GeScreenQuads.h"
#include "engine/screen/GeTextureFormats.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/image/ImageWriters.h"

namespace {

constexpr uint32_t kIcons = 64;
constexpr uint32_t kSource = 64;
constexpr uint32_t kCell = 32;

// The thread's processor time: both sides of the ratio stay comparable on a busy machine.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Icons {
  Icons() : source(size_t(kIcons) * kSource * kSource * 4), dest(size_t(kIcons) * kCell * kCell * 4) {
    uint32_t seed = 7;
    for (uint8_t& b : source) {
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
  }
  const uint8_t* Icon(uint32_t i) const { return source.data() + size_t(i) * kSource * kSource * 4; }
  uint8_t* Cell(uint32_t i) { return dest.data() + size_t(i) * kCell * kCell * 4; }
  std::vector<uint8_t> source;
  std::vector<uint8_t> dest;
};

// Every second pixel of every second row.
double NearestSeconds(Icons& icons) {
  const int reps = 1000;
  const double start = Now();
  for (int r = 0; r < reps; ++r) {
    for (uint32_t i = 0; i < kIcons; ++i) {
      const uint8_t* s = icons.Icon(i);
      uint8_t* d = icons.Cell(i);
      for (uint32_t y = 0; y < kCell; ++y) {
        for (uint32_t x = 0; x < kCell; ++x) {
          std::memcpy(d + (y * kCell + x) * 4, s + ((y * 2) * kSource + x * 2) * 4, 4);
        }
      }
    }
    benchmark::DoNotOptimize(icons.dest.data());
    benchmark::ClobberMemory();
  }
  return (Now() - start) / reps;
}

void BM_ConvertIcons64To32(benchmark::State& state) {
  Icons icons;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    for (uint32_t i = 0; i < kIcons; ++i) {
      GeConvertPixels(icons.Cell(i), NiPixelFormatDesc::RGBA32, kCell, kCell, NiPixelFormatDesc::RGBA32, icons.Icon(i),
                      kSource, kSource, false);
    }
    seconds += Now() - start;
    ++runs;
    benchmark::DoNotOptimize(icons.dest.data());
  }
  state.counters["x_nearest"] = (seconds / double(runs)) / NearestSeconds(icons);
}
BENCHMARK(BM_ConvertIcons64To32)->Unit(benchmark::kMicrosecond);

LRESULT CALLBACK QuadBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// 20,000 quads over 50 objects: each object's flush, then the queue uploaded through the shared
// ring buffer and drawn.
void BM_FlushAndDraw20kQuads(benchmark::State& state) {
  namespace pt = platform::test;
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = QuadBenchProc;
  wc.lpszClassName = u"GEQUADBENCH";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"GEQUADBENCH", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) NiDX9SystemInfo::AddDisplayFormat(f);
  NiDX9Renderer::CreateDirect3D();
  NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;
  bool created;
  {
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    created = renderer->Initialize(16, 16, 0x60, window, window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                   D3DFMT_UNKNOWN, 0, 0, 0, 1, 0);
  }
  if (!created) {
    state.SkipWithError("no renderer");
    return;
  }
  GeCreateScreenQuadBuffers();
  constexpr uint32_t kObjects = 50, kQuadsEach = 400;
  {
    std::vector<GeScreenObject> objects(kObjects);
    const size_t bytes = size_t(kObjects) * kQuadsEach * GeScreenObject::QUAD_BYTES;
    std::vector<uint8_t> source(bytes, 1), target(bytes);
    pt::SetD3D9NullMode(true);
    double drawing = 0, copying = 0;
    for (auto _ : state) {
      for (GeScreenObject& o : objects) o.SetQuadCount(kQuadsEach);
      double start = Now();
      for (GeScreenObject& o : objects) o.FlushQuads();
      GeDrawScreenQuadQueue();
      drawing += Now() - start;
      start = Now();
      std::memcpy(target.data(), source.data(), bytes);
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
      copying += Now() - start;
    }
    state.counters["ratio_to_memcpy"] = drawing / copying;  // aim <= 8
    pt::SetD3D9NullMode(false);
  }
  GeReleaseScreenQuadResources();
  renderer = nullptr;
  NiDX9SystemInfo::Release();
  DestroyWindow(window);
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
BENCHMARK(BM_FlushAndDraw20kQuads)->Unit(benchmark::kMicrosecond)->Iterations(200);

// 2,000 nine-grid draws (nine quads each) of one imageset, against 2,000 plain AddQuad calls. The
// imageset's file is present but unreadable, so the draws go ahead without a texture and without
// reading it again.
void BM_NineGrids2000(benchmark::State& state) {
  NiEngineStartup(nullptr);
  MemoryFileSource::Mounted()->Put("bench\\grid.tga", std::string("unreadable"));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  auto* set = new GeImagesetImpl(screen, "Bench", "bench\\grid.tga", 64, 32);
  set->Setup();
  set->AddImage(new GeStaticImageImpl(set, "Button", GeRect{0, 0, 64, 32}, 8, 8, 4, 4));
  screen->RegisterImageset(set);
  GeCountedPtr<GeImage> button = set->GetImage("Button");
  const GeRect clip{0, 0, 1024, 768};
  const GeColor white{1, 1, 1, 1};
  constexpr int kDraws = 2000;
  button->Draw(GeRect{0, 0, 100, 50}, clip, white, 3, 3, 0.0f, GeSize{}, nullptr);
  GeScreenObject plain;
  double grids = 0, quads = 0;
  for (auto _ : state) {
    set->EmptyQuads();
    plain.EmptyQuads();
    double start = Now();
    for (int i = 0; i < kDraws; ++i) {
      button->Draw(GeRect{float(i % 900), float(i % 700), 100, 50}, clip, white, 3, 3, 0.0f, GeSize{}, nullptr);
    }
    grids += Now() - start;
    start = Now();
    for (int i = 0; i < kDraws; ++i) {
      plain.AddQuad(GeRect{float(i % 900), float(i % 700), 100, 50}, clip, GeRect{0, 0, 64, 32}, white, white, 0.0f,
                    nullptr);
    }
    quads += Now() - start;
    benchmark::DoNotOptimize(plain.GetQuadData());
  }
  state.counters["ratio_to_add_quad"] = grids / quads;  // aim <= 12
  button = nullptr;
  GeScreenModuleImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
  NiEngineShutdown();
}
BENCHMARK(BM_NineGrids2000)->Unit(benchmark::kMicrosecond)->Iterations(200);

// 64 icon files of 32 x 32 (Targa in memory) asked for by new names: each is found missing from the
// cells, read, resampled into a free cell and queued for upload. The other side resamples the same
// decoded pixels alone. The grid is rebuilt between runs, outside the timing.
void BM_AtlasNewIcons64(benchmark::State& state) {
  NiEngineStartup(nullptr);
  GeNiFile::InstallHooks();
  static const char kFolders[] = "Imageset = UI\\Imageset\\\nIcons = Icons\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  std::vector<std::string> names;
  std::vector<NiPixelDataPtr> decoded;
  uint32_t seed = 11;
  for (uint32_t i = 0; i < kIcons; ++i) {
    imagewriter::TgaFile f;
    f.width = f.height = kCell;
    f.pixelDepth = 32;
    f.topDown = true;
    f.descriptorOther = 8;
    for (uint32_t p = 0; p < kCell * kCell * 4; ++p) {
      seed = seed * 1103515245u + 12345u;
      f.pixels.push_back(uint8_t(seed >> 16));
    }
    names.push_back("icon" + std::to_string(i) + ".tga");
    MemoryFileSource::Mounted()->Put("UI\\Imageset\\Icons\\" + names.back(), imagewriter::WriteTga(f));
  }
  auto atlas = std::make_unique<GeAtlasesImageset>("Icons");
  GeAtlasLayout layout;
  layout.textureWidth = layout.textureHeight = 512;
  layout.cellWidth = layout.cellHeight = kCell;
  layout.format = NiPixelFormatDesc::RGBA32;
  for (const std::string& name : names) {
    decoded.push_back(GeAtlasesImageset::LoadAtlasImageFile(("UI\\Imageset\\Icons\\" + name).c_str()));
    if (!decoded.back()) {
      state.SkipWithError("icon unreadable");
      break;
    }
  }
  std::vector<uint8_t> cells(size_t(kIcons) * kCell * kCell * 4);
  double loading = 0, converting = 0;
  for (auto _ : state) {
    atlas->Setup(layout, "");
    atlas->ClearPendingRegions();
    double start = Now();
    for (const std::string& name : names) benchmark::DoNotOptimize(atlas->GetImage(name.c_str()).Get());
    loading += Now() - start;
    start = Now();
    for (uint32_t i = 0; i < kIcons; ++i) {
      const NiPixelData* p = decoded[i];
      GeConvertPixels(cells.data() + size_t(i) * kCell * kCell * 4, NiPixelFormatDesc::RGBA32, kCell, kCell,
                      p->GetPixelFormat(), p->GetPixels(0), p->GetWidth(0), p->GetHeight(0), false);
    }
    converting += Now() - start;
    benchmark::DoNotOptimize(cells.data());
  }
  state.counters["ratio_to_convert"] = loading / converting;  // aim <= 2
  decoded.clear();
  atlas.reset();
  MemoryFileSource::Mounted()->Clear();
  NiEngineShutdown();
}
BENCHMARK(BM_AtlasNewIcons64)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
