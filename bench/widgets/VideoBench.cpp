// One due 512 x 512 video frame copied into a locked dynamic texture by BinkVideoTexture::Advance,
// against copying the frame's bytes alone (the aim: at most twice the copy).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/bink/BinkWriter.h"
#include "ui/widgets/BinkVideoTexture.h"
#include "platform/bink/BinkStandIn.h"

namespace {

// A small video file is written to /tmp, opened through the in-process Bink and advanced frame by
// frame into a texture whose pixels are plain memory, so no graphics device takes part. The
// baseline copies the same 512 x 512 x 4 = 1,048,576 bytes per pass with memcpy. Both report bytes
// processed, so their rates compare directly.
constexpr uint32_t kSide = 512;

class MemoryRenderer : public niftest::RecordingRenderer {
public:
  struct Pixels : NiTexture::RendererData {
    Pixels(uint32_t w, uint32_t h) : RendererData(w, h), bytes(size_t(w) * h * 4) {}
    std::vector<uint8_t> bytes;
  };
  bool CreateDynamicTextureData(NiDynamicTexture* texture) override {
    texture->SetRendererData(new Pixels(texture->GetWidth(), texture->GetHeight()));
    return true;
  }
  void* LockDynamicTexture(const NiTexture::RendererData* data, int32_t& pitch) override {
    // The pitch is fixed at 2,048 bytes, while the buffer follows the texture's own size, so this
    // renderer fits only textures kSide wide.
    pitch = int32_t(kSide * 4);
    // The cast down holds because CreateDynamicTextureData gives each dynamic texture a Pixels.
    return const_cast<Pixels*>(static_cast<const Pixels*>(data))->bytes.data();
  }
  bool UnLockDynamicTexture(const NiTexture::RendererData*) override { return true; }
};

std::string WriteVideo() {
  binkwriter::Video v;
  v.width = v.height = kSide;
  // Each of the four frames gets its own colour; the product wraps in 32 bits, so i = 1 gives
  // 0xFE204060.
  for (uint32_t i = 0; i < 4; ++i) v.frames.push_back(binkwriter::PatternFrame(kSide, kSide, 0xFF102030u * (i + 1), i));
  // The process id keeps two runs at the same time from writing one file.
  const std::string path = "/tmp/ge-videobench-" + std::to_string(getpid()) + ".bik";
  binkwriter::WriteFile(v, path);
  return path;
}

void BM_AdvanceIntoTexture(benchmark::State& state) {
  NiMainInstallStartupHooks();
  NiEngineStartup(nullptr);
  {
    platform::test::UseFakeClock(0, 1000);
    platform::test::UseInProcessBink();
    const std::string path = WriteVideo();
    NiPointer<MemoryRenderer> renderer = new MemoryRenderer;
    BinkVideoTexturePtr video = BinkVideoTexture::Create(renderer, 1, 0, path.c_str(), true);
    NiDynamicTexturePtr texture = video->CreateTexture(NiTexture::FormatPrefs());
    for (auto _ : state) {
      // The fake clock moves only here; without this step no new frame would come due and Advance
      // would have nothing to copy.
      platform::test::AdvanceClock(100);
      benchmark::DoNotOptimize(video->Advance(0.1f, texture));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    std::remove(path.c_str());
    // The clock and the DLL overrides are process-wide, so they are put back for the benchmarks
    // that run after this one.
    platform::test::UseRealClock();
    platform::test::ClearDllOverrides();
  }
  NiEngineShutdown();
}
BENCHMARK(BM_AdvanceIntoTexture);

void BM_CopyFrameBytes(benchmark::State& state) {
  // Four frames of source, as in the video, filled beforehand so that first-touch page faults stay
  // out of the loop.
  std::vector<uint8_t> from(size_t(kSide) * kSide * 4 * 4, 1), to(size_t(kSide) * kSide * 4);
  size_t frame = 0;
  for (auto _ : state) {
    std::memcpy(to.data(), from.data() + frame * to.size(), to.size());
    frame = (frame + 1) % 4;
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_CopyFrameBytes);

}  // namespace
