// Screen fonts over WenQuanYi Micro Hei: outlined Chinese text turned into glyph quads, as a ratio
// to adding as many bare quads (aim <= 2); the first use of 3,500 ideographs at 14 px, as a
// ratio to FreeType loading and rendering them alone (aim <= 1.5); and the first use of the 3,500
// most common ideographs at 14 px through a GDI face, as a ratio to the FreeType face of that
// file and size (aim <= 2); and 300 titles of 12 characters with shadow and stroke moving every
// frame, one batch update a frame, as a ratio to copying the vertex bytes it rewrites (aim <= 3).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <time.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/graphics/NiEngineLibraries.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeFontFreeTypePiece.h"
#include "engine/screen/GeFontPixelFace.h"
#include "engine/screen/GeFreeTypeFace.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "engine/util/GeCodePage.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NullRendererScope.h"

namespace fontbench {

constexpr char kWqyFolder[] = "/usr/share/fonts/truetype/wqy/";
constexpr char kWqyFile[] = "wqy-microhei.ttc";

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A renderer on the stand-in device (null mode) and the "Font" folder on the installed package.
// The font's bytes are served from memory under the interface's font folder: the folder table
// keeps the first value of a key for the whole program, and once a memory source is mounted or the
// engine's file hooks are in, files are opened through the file system, which reads no absolute
// paths.
constexpr char kFontFolder[] = "UI\\Font\\";

class FontBenchScope : public NullRendererScope {
public:
  FontBenchScope() {
    GeNiFile::InstallHooks();
    const std::string folders = std::string("Font = ") + kFontFolder + "\n";
    FcfDocument doc;
    if (doc.ParseText(folders.c_str(), folders.size())) PathManager::Instance()->AddFolders(doc);
    std::ifstream wqy(std::string(kWqyFolder) + kWqyFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << wqy.rdbuf();
    if (!bytes.str().empty()) MemoryFileSource::Mounted()->Put(std::string(kFontFolder) + kWqyFile, bytes.str());
  }
  ~FontBenchScope() { MemoryFileSource::Mounted()->Clear(); }
};

const char16_t kCommon[] = u"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可也你说年";

void BM_OutlinedChineseAgainstBareQuads(benchmark::State& state) {
  FontBenchScope scope;
  if (!scope.ok) return state.SkipWithError("no renderer");
  GeFontFreeTypeImpl font(nullptr, kWqyFile, "Default", 12, 0.0f);
  if (!font.Load()) return state.SkipWithError("wqy-microhei is not installed");
  constexpr int kStrings = 500, kChars = 20, kPasses = 9;
  std::vector<std::string> texts;
  for (int s = 0; s < kStrings; ++s) {
    std::u16string wide;
    for (int c = 0; c < kChars; ++c) wide += kCommon[(s + c) % (sizeof kCommon / 2 - 1)];
    texts.push_back(ToNarrow(wide, GE_CP_GBK));
  }
  for (const std::string& t : texts) font.GetTextWidth(t.c_str(), 0);  // cached before timing
  GeScreenObject bare;
  const GeRect clip{0, 0, 4096, 4096};
  const GeColor white{1, 1, 1, 1}, black{0, 0, 0, 1};
  const float z = 0;
  double drawing = 0, adding = 0;
  for (auto _ : state) {
    font.EmptyQuads();
    double start = Seconds();
    for (int s = 0; s < kStrings; ++s)
      font.DrawText(texts[size_t(s)].c_str(), {0, float(s % 200) * 16, 400, 16}, clip, &white, 0, 0, 2, &black, &z,
                    0, 0, 1.0f, nullptr);
    drawing += Seconds() - start;
    bare.EmptyQuads();
    start = Seconds();
    for (int q = 0; q < kStrings * kChars * kPasses; ++q)
      bare.AddPackedColourQuad({float(q % 400), float(q % 300), 12, 12}, clip, {0, 0, 12, 12}, 0xFFFFFFFFu,
                               0xFFFFFFFFu, z, nullptr);
    adding += Seconds() - start;
    benchmark::DoNotOptimize(bare.GetQuadData());
  }
  state.counters["ratio_to_bare_quads"] = drawing / adding;  // aim <= 2
}
BENCHMARK(BM_OutlinedChineseAgainstBareQuads)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FirstUseOf3500Ideographs(benchmark::State& state) {
  FontBenchScope scope;
  if (!scope.ok) return state.SkipWithError("no renderer");
  GeFontFreeTypeImpl font(nullptr, kWqyFile, "Default", 14, 0.0f);
  if (!font.Load()) return state.SkipWithError("wqy-microhei is not installed");
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  const std::string path = std::string(kWqyFolder) + kWqyFile;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0)
    return state.SkipWithError("FreeType cannot open the font");
  FT_Set_Pixel_Sizes(face, 0, 14);
  constexpr char16_t kFirst = 0x4E00;
  constexpr int kCount = 3500;
  double making = 0, bare = 0;
  for (auto _ : state) {
    state.PauseTiming();
    font.Unload();
    font.Load();
    font.EmptyQuads();
    state.ResumeTiming();
    double start = Seconds();
    for (int i = 0; i < kCount; ++i) {
      const char16_t one[2] = {char16_t(kFirst + i), 0};
      font.GetTextWidthW(one, 0);
    }
    making += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < kCount; ++i) {
      if (FT_Load_Char(face, kFirst + i, FT_LOAD_FORCE_AUTOHINT) == 0)
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    }
    bare += Seconds() - start;
    font.ClearPendingRegions();
  }
  state.counters["ratio_to_freetype"] = making / bare;  // aim <= 1.5
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FirstUseOf3500Ideographs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 3,500 characters of GB2312's first level (the common ones, rows 0xB0-0xD7).
std::u16string CommonIdeographs() {
  std::string gbk;
  for (int row = 0xB0; row <= 0xD7; ++row)
    for (int column = 0xA1; column <= 0xFE; ++column) gbk += {char(row), char(column)};
  std::u16string wide = ToWide(gbk, GE_CP_GBK);
  wide.erase(std::remove(wide.begin(), wide.end(), u'?'), wide.end());
  wide.resize(std::min<size_t>(wide.size(), 3500));
  return wide;
}

// Metrics and image of every character once, as the glyph texture takes them.
void FirstUse(IFontFace& face, const std::u16string& codes, std::vector<uint8_t>& image) {
  for (char16_t code : codes) {
    GeGlyphMetrics m;
    if (!face.GetGlyphMetrics(code, m)) continue;
    image.resize(size_t(m.width) * m.height);
    face.GetGlyphBitmap(code, GeGlyphBitmapRequest{m.width, m.height, 1, image.data()});
  }
  benchmark::DoNotOptimize(image.data());
}

void BM_GdiFaceFirstUseOf3500Ideographs(benchmark::State& state) {
  FontBenchScope scope;
  if (!scope.ok) return state.SkipWithError("no renderer");
  const std::string path = std::string(kWqyFolder) + kWqyFile;
  if (AddFontResourceA(path.c_str()) == 0) return state.SkipWithError("wqy-microhei is not installed");
  {
    // The face GDI gives that name must be the file's, not the substitute.
    HFONT probe = CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "WenQuanYi Micro Hei");
    platform::test::GdiFontInfo info;
    const bool found = platform::test::GdiFontFace(probe, info) && info.path == path;
    DeleteObject(probe);
    if (!found) return state.SkipWithError("GDI does not find WenQuanYi Micro Hei");
  }
  const std::u16string codes = CommonIdeographs();
  if (codes.size() != 3500) return state.SkipWithError("no 3,500 common ideographs");
  std::vector<uint8_t> image;
  double gdi = 0, freetype = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* pixel = new GeFontPixelFace("WenQuanYi Micro Hei", "", 14, 0.0f);
    GeFreeTypeVectorFace* vector = GeFreeTypeFaceCache::Instance()->GetFace(std::string(kFontFolder) + kWqyFile, 14);
    state.ResumeTiming();
    if (!vector) {
      delete pixel;
      return state.SkipWithError("FreeType cannot open the font");
    }
    double start = Seconds();
    FirstUse(*pixel, codes, image);
    gdi += Seconds() - start;
    start = Seconds();
    FirstUse(*vector, codes, image);
    freetype += Seconds() - start;
    state.PauseTiming();
    delete pixel;
    GeFreeTypeFaceCache::Instance()->ReleaseFace(vector);
    state.ResumeTiming();
  }
  state.counters["ratio_to_freetype_face"] = gdi / freetype;  // aim <= 2
  RemoveFontResourceA(path.c_str());
}
BENCHMARK(BM_GdiFaceFirstUseOf3500Ideographs)->Unit(benchmark::kMillisecond)->Iterations(3);

// 300 titles of 12 ideographs (half shadowed, half stroked: more than 100 titles draw strokes as
// shadows) laid out once into piece fonts of WenQuanYi Micro Hei at 12 px, all moving a pixel
// every frame: the queued moves and one batch update against copying the vertex bytes the moves
// rewrite (every quad of every title).
void BM_MovingTitles300(benchmark::State& state) {
  FontBenchScope scope;
  if (!scope.ok) return state.SkipWithError("no renderer");
  static const char kFolders[] = "ConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("UI\\Config\\Font\\BenchHead.fcf",
                                   std::string("Type = PieceType\nFilename = ") + kWqyFile + "\nSize = 12\n");
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->SetScreenRect(GeRect{0, 0, 1024, 768});
  GeBatchScreenObject* batch = screen->GetTitleTextBatch("BenchHead");
  if (!batch || !batch->GetDrawer().GetPieceFont(1)) {
    GeScreenModuleImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    return state.SkipWithError("wqy-microhei is not installed");
  }
  constexpr int kTitles = 300, kChars = 12;
  const GeColor white{1, 1, 1, 1}, black{0, 0, 0, 1};
  std::vector<int32_t> ids;
  for (int t = 0; t < kTitles; ++t) {
    std::u16string wide;
    for (int c = 0; c < kChars; ++c) wide += kCommon[(t + c) % (sizeof kCommon / 2 - 1)];
    ids.push_back(batch->AddText(ToNarrow(wide, GE_CP_GBK).c_str(), t % 2 ? 2 : 1, white, white, black));
  }
  batch->Update();  // laid out once
  GeResetScreenDrawQueue();
  size_t quads = 0;
  for (int32_t id : ids) quads += batch->FindEntry(id)->refs.size();
  std::vector<uint8_t> from(quads * GeScreenObject::QUAD_BYTES, 1), to(from.size());
  double moving = 0, copying = 0;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    double start = Seconds();
    for (int t = 0; t < kTitles; ++t)
      batch->AddEntry(ids[size_t(t)], GePoint{float(t % 40 * 24 + frame % 2), float(t / 40 * 40 + 60)}, 5000.0f);
    batch->Update();
    moving += Seconds() - start;
    start = Seconds();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    copying += Seconds() - start;
    GeResetScreenDrawQueue();
  }
  state.counters["quads"] = double(quads);
  state.counters["ratio_to_memcpy"] = moving / copying;  // aim <= 3
  GeScreenModuleImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
}
BENCHMARK(BM_MovingTitles300)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace fontbench
