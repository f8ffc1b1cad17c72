// The video window and its Bink source: properties, play and pause against the tick clock, the
// frames copied into the dynamic texture, the quad in screen fractions, and refused files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/PathManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/screen/GeScreenModule.h"
#include "platform/bink/BinkFormat.h"
#include "platform/bink/BinkStandIn.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/VideoTestSupport.h"
#include "tools/bink/BinkWriter.h"
#include "ui/framework/GeForm.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "ui/widgets/GuiVideo.h"
#include "PlatformTest.h"

using namespace uitest;
using namespace widgettest;
namespace pt = platform::test;

namespace {

// Plays small generated clips through a video window on a fake clock, with an in-process Bink
// library. Make adds the window, sets its properties and loads it, which opens the clip. A test
// then calls Update, which decodes a due frame into the texture, and Draw, which submits the quad.
// Shown reads the frame back from the renderer's pixel store, and Draws counts and clears the
// recorded draw calls. The clock, library overrides and screen module are shared by the whole
// process, so SetUp and TearDown must stay paired.
class GuiVideoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock and the library are replaced before a clip is opened, so a frame falls due when a
    // test calls AdvanceClock and not as real time passes.
    pt::UseFakeClock(0, 1000);
    pt::UseInProcessBink();
    InstallVideoFolder();
    // The path is relative and relies on the dir member, which gtest constructs with the fixture
    // before it calls SetUp. A failure here is fatal, so the test body is not run without its
    // folder.
    ASSERT_EQ(mkdir("Video", 0755), 0);
    // The clip is 4 by 2 pixels with 3 frames, so the frame indices run 0, 1, 2 and then 0 again.
    // Both sides are powers of two, which lets it open with no renderer capability flags set.
    TempDir::Write("Video/clip.bik", Video(4, 2, 3));
    renderer = new VideoRenderer;
    // The 800 by 600 back buffer is in place before the screen rectangle is updated. The quad test
    // divides by the same two numbers.
    renderer->defaultGroup = NiRenderTargetGroup::Create(Ni2DBuffer::Create(800, 600), renderer);
    static_cast<GeScreenModuleImpl*>(GetGeScreenModule())->UpdateScreenRect();
    RegisterWidgetFactories(s.module->GetFactoryRegistry());
    form = s.AddForm("F", GeRect{0, 0, 400, 400});
  }
  void TearDown() override {
    // Teardown goes from the users to what they use: the windows, then the screen module, then the
    // renderer. The fakes are lifted last, when nothing is left that could still play through
    // them.
    s.ui.reset();
    GeScreenModuleImpl::DestroyInstance();  // its images hold engine objects
    renderer = nullptr;
    pt::UseRealClock();
    pt::ClearDllOverrides();
  }
  // Properties go in before OnLoaded because loading is what opens the file; a Filename set
  // earlier is just stored. The result may have no source when the file is refused, so callers
  // check GetSource.
  GuiVideo* Make(const char* file, bool autoPlay, GeRect rect = GeRect{100, 50, 200, 100}) {
    auto* v = static_cast<GuiVideo*>(s.Add("V", form, rect, "GuiVideo"));
    v->SetProperty("AutoPlay", autoPlay ? "true" : "false");
    v->SetProperty("Filename", file);
    v->OnLoaded();
    return v;
  }
  // The first pixel's frame index in the texture, -1 before any copy.
  static int Shown(GuiVideo* v) {
    // A refused file leaves no texture, and a texture nobody has locked holds no frame. Without
    // the lock test its zero bytes would read as frame 0. The index sits in the first byte of the
    // first pixel.
    auto* p = v->GetTexture() ? static_cast<VideoRenderer::Pixels*>(v->GetTexture()->GetRendererData()) : nullptr;
    if (!p || p->locks == 0) return -1;
    return p->bytes[0];
  }
  // Reading also resets: the whole call list is cleared, so two calls in a row give the count and
  // then 0. Tests call it once with the result dropped to discard what loading recorded.
  int Draws() {
    const int n = int(renderer->Count("RenderShape"));
    renderer->calls.clear();
    return n;
  }

  // Members are destroyed in reverse order of declaration, so the engine, declared first, outlives
  // the renderer pointer, the UI scope and the temporary folder.
  EngineOn engine;
  TempDir dir;
  UIInputScope s;
  NiPointer<VideoRenderer> renderer;
  GeForm* form = nullptr;
};

// Update gets 0.1 seconds at every step, yet the frame moves on only if clock time has passed. In
// the first case kPlay shows frame 0, the following kNone stays on 0, and kTick brings 1.
TEST_F(GuiVideoTest, PlaysPausesAndResumesAgainstTheClock) {
  // Each step: an action, then one update and one draw; the frame in the texture and whether
  // the quad was drawn.
  enum Act { kNone, kTick, kPlay, kRewind, kPause, kHide, kShow };
  const struct {
    bool autoPlay;
    // In the second case the clip pauses on frame 1, and a tick passes without effect. Play then
    // shows 2 at once, and the next tick wraps to 0. In the last case two ticks pass while hidden,
    // yet showing the window gives frame 1: missed frames are not skipped over.
    std::vector<std::pair<Act, int>> steps;  // (action, expected frame shown after update)
    // Runs parallel to steps and is read with the same index, so both lists need the same length.
    // A paused window still counts 1, a hidden or unstarted one 0.
    std::vector<int> drawn;
  } cases[] = {
      // AutoPlay off: nothing until played, then from frame 1.
      {false, {{kNone, -1}, {kTick, -1}, {kPlay, 0}, {kNone, 0}, {kTick, 1}}, {0, 0, 1, 1, 1}},
      // Pause keeps the last frame drawn; play without rewind resumes at the next frame.
      {true, {{kNone, 0}, {kTick, 1}, {kPause, 1}, {kTick, 1}, {kPlay, 2}, {kTick, 0}}, {1, 1, 1, 1, 1, 1}},
      // Play with rewind restarts at frame 1 at once.
      {true, {{kNone, 0}, {kTick, 1}, {kRewind, 0}, {kTick, 1}}, {1, 1, 1, 1}},
      // Hidden: no decode, no draw; shown again it goes on where it stopped.
      {true, {{kNone, 0}, {kHide, 0}, {kTick, 0}, {kTick, 0}, {kShow, 1}, {kTick, 2}}, {1, 0, 0, 0, 1, 1}},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(index++);
    GuiVideo* v = Make("clip.bik", c.autoPlay);
    ASSERT_NE(v->GetSource(), nullptr);
    EXPECT_EQ(v->GetState(), c.autoPlay ? GuiVideo::kPlaying : GuiVideo::kNotStarted);
    Draws();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      switch (c.steps[i].first) {
        case kTick: pt::AdvanceClock(100); break;
        case kPlay: AxPlayVideo(v->GetHandle(), false); break;
        // The second argument chooses the rewind: true starts again at the first frame, false
        // continues from where playback stopped.
        case kRewind: AxPlayVideo(v->GetHandle(), true); break;
        case kPause: AxPauseVideo(v->GetHandle()); break;
        case kHide: v->SetVisible(false); break;
        case kShow: v->SetVisible(true); break;
        case kNone: break;
      }
      v->Update(0.1f);
      v->Draw();
      EXPECT_EQ(Shown(v), c.steps[i].second) << "step " << i;
      EXPECT_EQ(Draws(), c.drawn[i]) << "step " << i;
    }
    // The next case adds a window with the same name to the same form, so this one is removed
    // first.
    s.module->DestroyWindow(v);
  }
}

TEST_F(GuiVideoTest, FramesArriveAsThirtyTwoBitRowsAtThePitch) {
  GuiVideo* v = Make("clip.bik", true);
  v->Update(0.0f);
  auto* p = static_cast<VideoRenderer::Pixels*>(v->GetTexture()->GetRendererData());
  ASSERT_EQ(p->bytes.size(), size_t(p->pitch) * 2);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 4; ++x) {
      uint32_t word;
      std::memcpy(&word, p->bytes.data() + row * p->pitch + x * 4, 4);
      // Frame 0 has 0 in the low byte of its first pixel, the byte Shown reads. The other seven
      // pixels hold the frame's plain colour, so a copy with a wrong row offset would show up
      // here.
      EXPECT_EQ(word, row == 0 && x == 0 ? 0xFF112200u : kColours[0]) << row << "," << x;
    }
    // The padding past the row stays untouched.
    EXPECT_EQ(p->bytes[size_t(row * p->pitch + 16)], 0);
  }
  // A failed lock skips the copy but the video still moves on.
  renderer->failLock = true;
  pt::AdvanceClock(100);
  v->Update(0.1f);
  EXPECT_EQ(v->GetSource()->GetFramesShown(), 2u);
  // FrameNum counts from 1 and already stands on the frame to decode next, so two frames shown
  // leave it at 3.
  EXPECT_EQ(v->GetSource()->GetHandle()->FrameNum, 3u);
  // The quad: z-buffer off, texture replacing, clamped and bilinear.
  NiScreenElements* quad = v->GetQuad();
  auto* z = static_cast<NiZBufferProperty*>(quad->GetProperty(NiProperty::ZBUFFER));
  auto* t = static_cast<NiTexturingProperty*>(quad->GetProperty(NiProperty::TEXTURING));
  // The casts above are unchecked and GetProperty may find nothing, so this fatal check stands
  // before the pointers are used.
  ASSERT_TRUE(z && t && t->GetBaseMap());
  EXPECT_FALSE(z->GetZBufferTest());
  EXPECT_FALSE(z->GetZBufferWrite());
  EXPECT_EQ(t->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_REPLACE));
  EXPECT_EQ(t->GetBaseMap()->GetClampMode(), 0u);
  EXPECT_EQ(t->GetBaseMap()->GetFilterMode(), 1u);
  EXPECT_EQ(t->GetBaseMap()->GetTexture(), v->GetTexture());
}

// A refused file still yields a usable window. It has no source or texture, a play call leaves it
// at kNotStarted, and Update and Draw pass without drawing.
TEST_F(GuiVideoTest, RefusedFilesAndSizesDrawNothing) {
  // The height 4 is a power of two but the width 6 is not, so this one file is refused or opened
  // depending on the renderer's flag.
  TempDir::Write("Video/odd.bik", Video(6, 4, 2));
  const struct {
    const char* file;
    uint32_t rendererFlags;
    bool opened;
  } cases[] = {
      {"clip.bik", 0, true},
      {"CLIP.BIK", 0, true},  // names are matched as the file layer does
      {"missing.bik", 0, false},
      {"", 0, false},
      {"odd.bik", 0, false},  // 6 x 4 without non-power-of-two support
      {"odd.bik", NiRenderer::CAPS_NONPOW2_TEXT, true},
      {"../Video/clip.bik", 0, false},  // climbs above the folder
      {"/etc/passwd", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The flags must be set before Make, since the size is judged while the file is being opened.
    renderer->flags = c.rendererFlags;
    GuiVideo* v = Make(c.file, true);
    EXPECT_EQ(v->GetSource() != nullptr, c.opened);
    EXPECT_EQ(v->GetTexture() != nullptr, c.opened);
    AxPlayVideo(v->GetHandle(), true);
    EXPECT_EQ(v->GetState(), c.opened ? GuiVideo::kPlaying : GuiVideo::kNotStarted);
    Draws();
    v->Update(0.0f);
    v->Draw();
    EXPECT_EQ(Draws(), c.opened ? 1 : 0);
    s.module->DestroyWindow(v);
  }
}

TEST_F(GuiVideoTest, FilenameBeforeLoadIsStoredAndAfterLoadReopens) {
  auto* v = static_cast<GuiVideo*>(s.Add("V", form, GeRect{0, 0, 10, 10}, "GuiVideo"));
  v->SetProperty("Filename", "clip.bik");
  EXPECT_EQ(v->GetSource(), nullptr);
  std::string text;
  ASSERT_TRUE(v->GetProperty("AutoPlay", text));
  // AutoPlay was not set on this window, so this reads the default.
  EXPECT_EQ(text, "true");
  v->OnLoaded();
  ASSERT_NE(v->GetSource(), nullptr);
  // Five frames against the three of clip.bik let the frame count tell which file is open after
  // the change.
  TempDir::Write("Video/other.bik", Video(2, 2, 5));
  v->SetProperty("Filename", "other.bik");
  ASSERT_NE(v->GetSource(), nullptr);
  EXPECT_EQ(v->GetSource()->GetFrameCount(), 5u);
  ASSERT_TRUE(v->GetProperty("Filename", text));
  EXPECT_EQ(text, "other.bik");
  // Another window type is left alone by the script calls.
  GeWindow* other = s.Add("W", form, GeRect{0, 0, 10, 10});
  AxPauseVideo(other->GetHandle());
  // This handle was not obtained from a window. The state check that follows shows that neither
  // script call reached the video window.
  AxPlayVideo(0xFFFFu, true);
  EXPECT_EQ(v->GetState(), GuiVideo::kPlaying);
}

TEST_F(GuiVideoTest, TheQuadFollowsTheScreenRectangleInFractions) {
  GuiVideo* v = Make("clip.bik", true, GeRect{100, 50, 200, 100});
  // The vertices are fetched anew on each call, so the same lambda sees the quad before and after
  // the move. Corner 0 is the top left and corner 2 the bottom right; a left edge at 100 pixels
  // becomes 100 / 800 = 0.125.
  auto corner = [&](int i) {
    const GePoint3 p = v->GetQuad()->GetElementsData()->GetVertices()[i];
    return std::make_pair(p.x, p.y);
  };
  const GeRect r0 = v->GetScreenRect();
  EXPECT_EQ(corner(0), std::make_pair(r0.x / 800.0f, r0.y / 600.0f));
  EXPECT_EQ(corner(2), std::make_pair((r0.x + r0.w) / 800.0f, (r0.y + r0.h) / 600.0f));
  v->SetPosition(GePoint{20, 30});
  v->SetSize(GeSize{400, 300});
  s.root->RecalcLayoutTree();
  const GeRect r1 = v->GetScreenRect();
  // If the layout pass had changed nothing, the comparisons below would also pass for a quad that
  // never moved.
  ASSERT_NE(r0, r1);
  EXPECT_EQ(corner(0), std::make_pair(r1.x / 800.0f, r1.y / 600.0f));
  EXPECT_EQ(corner(2), std::make_pair((r1.x + r1.w) / 800.0f, (r1.y + r1.h) / 600.0f));
}

TEST_F(GuiVideoTest, WithoutTheVideoLibraryNothingPlaysAndOneLineIsLogged) {
  // The library file missing, or present without one of the seven calls.
  const std::vector<std::pair<std::string, pt::DllOverride>> libraries = {
      {"missing", pt::DllOverride{true, {}}},
      {"no exports", pt::DllOverride{}},
  };
  pt::CaptureDebugOutput(true);
  for (const auto& [what, library] : libraries) {
    SCOPED_TRACE(what);
    // Replaces the in-process library chosen in SetUp, and must come before Make because opening
    // the clip is what needs the library.
    pt::OverrideDll(kBinkDllName, library);
    pt::ClearDebugOutput();
    GuiVideo* v = Make("clip.bik", true);
    EXPECT_EQ(v->GetSource(), nullptr);
    EXPECT_EQ(v->GetTexture(), nullptr);
    AxPlayVideo(v->GetHandle(), true);
    EXPECT_EQ(v->GetState(), GuiVideo::kNotStarted);
    Draws();
    v->Update(0.1f);
    v->Draw();
    EXPECT_EQ(Draws(), 0);
    const std::string out = pt::DebugOutput();
    // The comparison is exact, so a second line from the later play, update or draw calls would
    // fail it. The output is cleared per case for the same reason.
    EXPECT_EQ(out, "BinkVideoTexture: binkw32.dll not loaded, no video\n");
    s.module->DestroyWindow(v);
  }
  // Create returns an object even when opening fails, so callers look at the status. This runs
  // under the last override of the loop, and Advance and Rewind must cope with having no clip.
  BinkVideoTexturePtr bare = BinkVideoTexture::Create(nullptr, 1, 0, "Video/clip.bik", true);
  EXPECT_EQ(bare->GetStatus(), BinkVideoTexture::kStatusOpenFailed);
  EXPECT_FALSE(bare->Advance(0.1f, nullptr));
  bare->Rewind();
  pt::CaptureDebugOutput(false);
}

TEST_F(GuiVideoTest, TheBuiltLibraryBesideTheProgramPlays) {
  const char* bin = std::getenv("GE_BINARY_DIR");
  if (!bin) GTEST_SKIP() << "GE_BINARY_DIR not set";
  // Drops the in-process library from SetUp so that the one on disk, located through the
  // executable path, gets loaded.
  pt::ClearDllOverrides();
  pt::SetExecutablePath(std::string(bin) + "/bin/client");
  GuiVideo* v = Make("clip.bik", true);
  pt::SetExecutablePath("");
  ASSERT_NE(v->GetSource(), nullptr);
  v->Update(0.1f);
  EXPECT_EQ(Shown(v), 0);
  pt::AdvanceClock(100);
  v->Update(0.1f);
  EXPECT_EQ(Shown(v), 1);
  s.module->DestroyWindow(v);
}

// Runs without the fixture, so it installs the clock and the library itself and puts them back at
// the end. The clip has two frames: without the flag the counter runs on through the loops to 5,
// with it the counter falls to 0 whenever the second frame is shown.
TEST(BinkVideoTextureTest, TheRestartFlagResetsTheFrameCounterAtTheEnd) {
  EngineOn engine;
  TempDir dir;
  pt::UseFakeClock(0, 5000);
  pt::UseInProcessBink();
  TempDir::Write("v.bik", Video(2, 2, 2));
  for (uint32_t flags : {0u, BinkVideoTexture::kRestartAtEnd}) {
    BinkVideoTexturePtr v = BinkVideoTexture::Create(nullptr, 1, flags, "v.bik", false);
    ASSERT_NE(v->GetHandle(), nullptr);
    std::vector<uint32_t> counts;
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(v->Advance(0.5f, nullptr));
      // Half a second is passed in again, but the clock has not moved, so no frame is due. The
      // return value tells whether one was shown.
      EXPECT_FALSE(v->Advance(0.5f, nullptr));  // the next one is not due yet
      counts.push_back(v->GetFramesShown());
      pt::AdvanceClock(100);
    }
    EXPECT_EQ(v->GetState(), 2);
    EXPECT_EQ(counts, flags ? (std::vector<uint32_t>{1, 0, 1, 0, 1}) : (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  }
  BinkVideoTexturePtr missing = BinkVideoTexture::Create(nullptr, 1, 0, "none.bik", true);
  EXPECT_EQ(missing->GetHandle(), nullptr);
  EXPECT_EQ(missing->GetStatus(), 0x80000002u);
  EXPECT_EQ(missing->CreateTexture(NiTexture::FormatPrefs()), nullptr);
  pt::UseRealClock();
  pt::ClearDllOverrides();
}

// Damages one header field at a time and also cuts the file at every length. Opening must return
// null for each of them, so a caller has a single failure to check.
TEST(BinkStandInTest, BadFilesAreRefusedAtOpen) {
  using namespace platform::bink;
  TempDir dir;
  const std::string good = Video(2, 2, 2);
  // Returns a copy of the good file with four bytes replaced, lowest byte first: 0x12345678 is
  // stored as 78 56 34 12. The offset must leave room for four bytes.
  auto with = [&](size_t offset, uint32_t value) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[offset + i] = char(value >> (8 * i));
    return b;
  };
  // The file really holds two frames of two rows, so a count of 3 in either field claims more data
  // than there is.
  std::vector<std::pair<std::string, std::string>> files = {
      {"bad magic", with(0, 0x12345678u)},   {"zero width", with(4, 0)},
      {"huge width", with(4, 0x40000000u)},  {"zero frames", with(12, 0)},
      {"frames past the bytes", with(12, 3)}, {"zero rate", with(16, 0)},
      {"zero divisor", with(20, 0)},         {"height past the bytes", with(8, 3)},
  };
  // Starts at the empty file and stops one byte short of the full length, which is the valid file
  // itself.
  for (size_t n = 0; n < good.size(); ++n) files.push_back({"truncated " + std::to_string(n), good.substr(0, n)});
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    TempDir::Write("bad.bik", bytes);
    for (uint32_t flags : {0x80000u, 0x82000u}) EXPECT_EQ(BinkOpen("bad.bik", flags), nullptr);
  }
  TempDir::Write("good.bik", good);
  HBINK b = BinkOpen("good.bik", 0x82000u);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width, 2u);
  EXPECT_EQ(b->Frames, 2u);
  ASSERT_EQ(BinkDoFrame(b), 0);
  uint32_t out[4] = {};
  // The pitch must cover a row; rows past the destination height are not written.
  EXPECT_NE(BinkCopyToBuffer(b, out, 7, 2, 0, 0, 0x80000003u), 0);
  // A row needs 2 pixels times 4 bytes = 8, so the pitch of 7 above is one too small. Here the
  // pitch fits and the surface flags alone cause the refusal.
  EXPECT_NE(BinkCopyToBuffer(b, out, 8, 2, 0, 0, 0x80000001u), 0);
  EXPECT_EQ(BinkCopyToBuffer(b, out, 8, 1, 0, 0, 0x80000003u), 0);
  EXPECT_EQ(out[1], kColours[0]);
  // With a height of 1 the copy fills out[0] and out[1]; out[2] starts the second row and keeps
  // its initial zero.
  EXPECT_EQ(out[2], 0u);
  BinkClose(b);
}

}  // namespace
