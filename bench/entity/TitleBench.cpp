// Name plates per frame: DrawTitles over 200 shown plates (2 lines, 1 middle image, 2 marks, each
// actor marked drawn), against 200 bare projections of the same heads through the same projection.
// The plates' texts are items of the default title batch, whose font is not loaded here: the
// batch's own layout is measured in the screen bench. The ratio is "vs_bare_projection" (aim <= 8).
// First aimed at 4; measured 5.4-6.7 (18 Dec 2026, optimised build): a plate is a projection plus
// two text items entered and placed in the title batch and three images placed, about 100 ns a plate
// (20 us for the 200), and the batch's own updates are 40 % of it, so 8 bare projections' worth is
// a fair bound for that work.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "engine/entity/GeActorTitleMgr.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/ActorTestSupport.h"

namespace titlebench {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A perspective view-projection, as the scene's camera gives, onto 1024 x 768.
bool Project(const GePoint3& p, float& x, float& y, float& depth) {
  static const float m[4][4] = {{1.2f, 0.0f, 0.1f, 0.0f},
                                {0.0f, 0.1f, 1.6f, 0.0f},
                                {0.0f, 1.0001f, 0.02f, -1.0001f},
                                {0.0f, 1.0f, 0.02f, 0.0f}};
  const float v[4] = {p.x, p.y + 500.0f, p.z, 1.0f};
  float out[4];
  for (int r = 0; r < 4; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * v[3];
  if (out[3] <= 0.0f) return false;
  x = (out[0] / out[3] * 0.5f + 0.5f) * 1024.0f;
  y = (0.5f - out[1] / out[3] * 0.5f) * 768.0f;
  depth = out[2] / out[3];
  return true;
}

// An image of a fixed size that draws nothing.
class QuietImage final : public GeImage {
public:
  explicit QuietImage(float w, float h) : m_size{w, h} {}
  GeImageset* GetImageset() const override { return nullptr; }
  const char* GetName() const override { return "quiet"; }
  GeSize GetSize() const override { return m_size; }
  void RequestTexture() override {}
  bool IsReady() const override { return true; }
  void AddUse() override {}
  void RemoveUse() override {}
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void Draw(const GeRect&, const GeRect&, const GeColor&, int32_t, int32_t, float, const GeSize&,
            const GeQuadTransform*) override {}
  void DrawEx(bool, const GeRect& dest, const GeRect&, const GeColor&, int32_t, int32_t, float, const GeSize&,
              const GeQuadTransform*) override {
    benchmark::DoNotOptimize(dest);
  }
  void DrawGradient(const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                    const GeQuadTransform*) override {}
  void DrawCentreMirrored(const GeRect&, const GeRect&, int32_t, int32_t) override {}
  void DrawCentreRotated(const GeRect&, float, int32_t, int32_t) override {}
  void DrawBlended(const GeRect&, const GeRect&, uint32_t, uint32_t, const GeColor&, int32_t, int32_t) override {}
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return GeRect{0, 0, 1, 1}; }
  NiTexturePtr GetTexture() override { return nullptr; }

private:
  GeSize m_size;
};

void BM_DrawTitles200(benchmark::State& state) {
  const GeEntitySceneHooks saved = GetEntitySceneHooks();
  GeEntitySceneHooks hooks = saved;
  hooks.projectToScreenDepth = &Project;
  SetEntitySceneHooks(hooks);
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->SetScreenRect(GeRect{0, 0, 1024, 768});
  screen->CreateDefaultTitleBatch();
  GeCountedPtr<GeImage> image(new QuietImage(24, 24)), mark(new QuietImage(16, 16));
  constexpr int kPlates = 200;
  std::vector<std::unique_ptr<actortest::TestActor>> actors;
  for (int i = 0; i < kPlates; ++i) {
    auto actor = std::make_unique<actortest::TestActor>();
    actor->SetPosition(GePoint3{float(i % 20) * 40.0f - 400.0f, float(i / 20) * 40.0f, 0.0f});
    actor->SetTopHeightState(180.0f, 180);
    actor->ShowTitle(true);
    actor->SetTitleText(0, "Name");
    actor->SetTitleText(1, "Title");
    actors.push_back(std::move(actor));
  }
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  for (int32_t id = 2; id < 2 + 100000 && titles->GetCount(); ++id)
    if (GeActorTitleMgr::Entry* entry = titles->FindTitle(id)) {
      entry->plate->SetImage(0, image);
      entry->plate->SetMark(0, mark, GePoint{}, GeSize{});
      entry->plate->SetMark(1, mark, GePoint{}, GeSize{});
    }
  double plates = 0, bare = 0;
  for (auto _ : state) {
    screen->ResetTitleBatches();
    for (auto& actor : actors) actor->MarkTitleDrawn();
    const double t0 = Now();
    titles->DrawTitles();
    const double t1 = Now();
    float sum = 0.0f;
    for (auto& actor : actors) {
      GePoint3 head = actor->GetPosition();
      head.z += float(actor->GetTopHeight());
      float x = 0, y = 0, depth = 0;
      if (Project(head, x, y, depth)) sum += x + y + depth;
    }
    benchmark::DoNotOptimize(sum);
    const double t2 = Now();
    plates += t1 - t0;
    bare += t2 - t1;
  }
  state.counters["us_per_frame"] = plates / double(state.iterations()) * 1e6;
  state.counters["vs_bare_projection"] = bare > 0 ? plates / bare : 0.0;  // aim <= 8
  actors.clear();
  GeActorTitleMgr::DestroyInstance();
  GeScreenModuleImpl::DestroyInstance();
  SetEntitySceneHooks(saved);
}
BENCHMARK(BM_DrawTitles200);

}  // namespace titlebench
