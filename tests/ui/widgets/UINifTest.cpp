// Model windows over scenes written by the NIF writer into the "Effect" folder: the play clock in
// its four modes with the end message, timed events and "NifPlayFinish"; loading, reloading and
// the idle release on a tick clock near its wrap; the requests kept over reloads; images on quads;
// readiness; and the art fonts' digit writing and the pool's command queue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "tests/support/EffectSceneSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeUINifArtFont.h"

using namespace uitest;
using effecttest::EffectEngine;

namespace uiniftest {
namespace {

namespace pt = platform::test;

// Gives "?" when GetProperty returns false, so a property that exists but is empty reads as "" and
// can be told from one the window does not know.
std::string Prop(GeWindow* w, const char* name) {
  std::string text;
  return w->GetProperty(name, text) ? text : "?";
}

// A shape of n vertices along x (two triangles when n >= 4), with one coordinate set when asked.
NiPointer<NiTriShape> Shape(const char* name, uint16_t n, bool uvs) {
  // The three arrays come from NiAlloc because NiTriShapeData takes them over; nothing here frees
  // them, and stack or vector memory could not be passed instead.
  GePoint3* points = NiAlloc<GePoint3>(n);
  NiTexCoord* coords = uvs ? NiAlloc<NiTexCoord>(n) : nullptr;
  for (uint16_t i = 0; i < n; ++i) {
    points[i] = GePoint3{float(i), float(i % 2), 0.0f};
    // All coordinates start at (0.5, 0.5). The image and digit tests take that pair as the sign of
    // a vertex nobody has written, so changing it breaks their expectations.
    if (coords) coords[i] = NiTexCoord{0.5f, 0.5f};
  }
  // Three vertices give one triangle, more give two, however many there are: a shape of 12 still
  // lists only vertices 0 to 3, and the rest exist for their coordinates alone. With n = 3 the
  // loop below copies only 0, 1, 2, so the 0 put in the last place of the order is not used.
  const uint16_t triangles = n >= 4 ? 2 : 1;
  uint16_t* list = NiAlloc<uint16_t>(triangles * 3u);
  const uint16_t order[6] = {0, 1, 2, 2, 1, uint16_t(n >= 4 ? 3 : 0)};
  for (uint16_t i = 0; i < triangles * 3u; ++i) list[i] = order[i];
  NiPointer<NiTriShape> shape =
      new NiTriShape(new NiTriShapeData(n, points, nullptr, nullptr, coords, uvs ? 1 : 0, 0, triangles, list));
  shape->SetName(name);
  shape->AddProperty(new NiMaterialProperty());
  return shape;
}

// What varies between the test scenes. The default is a clamped motion ending at 2 s with one
// camera, which the expected times for "clamp2.nif" rest on.
struct Recipe {
  enum Motion { kNone, kClamp, kLoop } motion = kClamp;
  float end = 2.0f;
  std::vector<const char*> cameras{"Camera01 Camera"};
};

// Root "Scene Root": the cameras, a node "Panel" (moved by the controller) holding the quad "Face"
// (4 vertices, coordinates), "Tri" (3 vertices) and "Bare" (4 vertices, no coordinates); a node
// "Holder" holding a node "Twin" at x 2, then a second "Twin" at x 1 under the root.
std::string SceneBytes(const Recipe& r) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  for (const char* name : r.cameras) {
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetName(name);
    root->AttachChild(camera);
  }
  NiPointer<NiNode> panel = new NiNode;
  panel->SetName("Panel");
  // With kNone the scene gets no controller at all, and the recipe's end is not used.
  if (r.motion != Recipe::kNone)
    effecttest::MoveController(panel, r.end, 10.0f, 1.0f, 1.0f,
                               r.motion == Recipe::kLoop ? NiTimeController::LOOP : NiTimeController::CLAMP);
  panel->AttachChild(Shape("Face", 4, true));
  panel->AttachChild(Shape("Tri", 3, true));
  panel->AttachChild(Shape("Bare", 4, false));
  root->AttachChild(panel);
  // "Holder" is attached before the second "Twin", so a depth-first walk meets the deeper one at x
  // 2 first. The lookup test depends on this order.
  NiPointer<NiNode> holder = new NiNode;
  holder->SetName("Holder");
  NiPointer<NiNode> deep = new NiNode;
  deep->SetName("Twin");
  deep->SetTranslate(GePoint3{2, 0, 0});
  holder->AttachChild(deep);
  root->AttachChild(holder);
  NiPointer<NiNode> shallow = new NiNode;
  shallow->SetName("Twin");
  shallow->SetTranslate(GePoint3{1, 0, 0});
  root->AttachChild(shallow);
  root->Update(0.0f);
  return niftest::NifBytes(root);
}

void PutScene(const char* name, const Recipe& r) {
  // The name is stored under the folder the windows load from, so tests set "NifName" to the bare
  // file name. The cache is cleared after the bytes are stored, so that a file put under a name
  // used before is not hidden by what was cached for it.
  MemoryFileSource::Mounted()->Put(std::string("UI\\Effect\\") + name, SceneBytes(r));
  GeFileSystem::Instance()->ClearCache();
}

// A download state that reports what the test sets.
class ScriptedDownload : public GeFileStateMgrNdls {
public:
  // Keeps only the pointer and reads through it on each call, so a test changes the state by
  // assigning its own variable; the variable stays the test's.
  explicit ScriptedDownload(int32_t* status) : m_status(status) {}
  int32_t GetStatus() override { return *m_status; }

private:
  int32_t* m_status;
};

class UINifTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The start is 3001 ms before the 32-bit tick count returns to 0, so an idle wait of 10 s
    // crosses the wrap.
    pt::UseFakeClock(0, 0xFFFFFFFFu - 3000u);  // the tick count wraps during the tests
    PutScene("clamp2.nif", Recipe{});
    PutScene("loop.nif", Recipe{Recipe::kLoop, 2.0f, {"Camera01 Camera"}});
    PutScene("still.nif", Recipe{Recipe::kNone, 0.0f, {"Camera01 Camera"}});
    PutScene("cams.nif", Recipe{Recipe::kClamp, 1.0f, {"B Cam", "A Cam"}});
    // Defined before a test creates its model window, so that the script calls made when a clip
    // ends are recorded and Events() can read them.
    w.s->recorder->Define("FireEvent");
  }
  void TearDown() override { pt::UseRealClock(); }

  // Taking the messages right after creation drops those the creation itself caused; Events() then
  // reports only what the test does. The result is typed as the base window, and tests of the
  // derived kinds cast it down again.
  GeUINif* Make(const char* type = "GeUINif") {
    auto* nif = static_cast<GeUINif*>(w.s->Add("Nif", nullptr, GeRect{100, 100, 80, 60}, type));
    w.s->Take();
    return nif;
  }
  // 2400 as "end", 2401 as its value, "finish" for each "NifPlayFinish".
  std::vector<std::string> Events() {
    // Messages are gathered first and script calls after them, so the list does not show how the
    // two kinds interleave: "NifPlayFinish" stands last even where a timed event came later. Both
    // recorders are emptied, so each call returns only what happened since the one before.
    std::vector<std::string> out;
    for (const std::string& m : w.s->Take()) {
      if (m.rfind("2400:", 0) == 0) out.push_back("end");
      // The value is whatever follows the last colon of the message.
      if (m.rfind("2401:", 0) == 0) out.push_back(m.substr(m.rfind(':') + 1));
    }
    for (const LuaRecorder::Call& c : w.s->recorder->Calls("FireEvent")) out.push_back(c.args.at(0).text);
    w.s->recorder->Clear();
    return out;
  }

  // Declared before the widget fixture, so it is built first and destroyed last: windows and the
  // scenes they hold go while the engine still exists.
  EffectEngine engine;
  WidgetFixture w;
};

TEST_F(UINifTest, TheClockInEachModeAndWhatTheEndReports) {
  // One playback from a stopped window. The moving scenes end at 2 s: steps of 1.5 and 1.0 reach
  // 2.5, which mode 0 wraps to 0.5, while modes 1 and 3 stop at 0 and mode 2 stops at 2. Steps of
  // 2.5 and 2.0 pass the end twice, 2.5 to 0.5 and 2.5 to 0.5 again, hence two ends. "still.nif"
  // has no controller, so its end is 0 and any step finishes it.
  struct Row {
    const char* what;
    const char* scene;
    const char* mode;  // "PlayMode" text
    bool infinite;
    std::vector<float> steps;
    float time;
    bool stopped, finished;
    int ends;
  };
  const Row rows[] = {
      {"mode 0 wraps", "clamp2.nif", "0", false, {1.5f, 1.0f}, 0.5f, false, true, 1},
      {"mode 0 wraps at every end", "clamp2.nif", "0", false, {2.5f, 2.0f}, 0.5f, false, true, 2},
      {"mode 1 stops at 0", "clamp2.nif", "1", false, {1.5f, 1.0f}, 0.0f, true, true, 1},
      {"mode 3 stops at 0", "clamp2.nif", "3", false, {1.5f, 1.0f}, 0.0f, true, true, 1},
      {"mode 2 stops at the end", "clamp2.nif", "2", false, {1.5f, 1.0f}, 2.0f, true, true, 1},
      {"before the end", "clamp2.nif", "2", false, {1.5f}, 1.5f, false, false, 0},
      {"mode 0 without an end time", "still.nif", "0", false, {0.5f}, 0.0f, false, true, 1},
      {"EnableInfinite with a LOOP controller", "loop.nif", "0", true, {5.0f}, 5.0f, false, false, 0},
      {"EnableInfinite without one", "clamp2.nif", "2", true, {5.0f}, 2.0f, true, true, 1},
      {"PlayMode 7: mode 2 and infinite", "loop.nif", "7", false, {5.0f}, 5.0f, false, false, 0},
      {"PlayMode 7 with only clamped motion", "clamp2.nif", "7", false, {5.0f}, 2.0f, true, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GeUINif* nif = Make();
    // Set before "PlayMode", because mode 7 turns the infinite flag on; in the opposite order the
    // "false" of the two mode 7 rows would switch it off again.
    nif->SetProperty("EnableInfinite", r.infinite ? "true" : "false");
    nif->SetProperty("PlayMode", r.mode);
    nif->SetProperty("NifName", r.scene);
    ASSERT_NE(nif->player.GetScene(), nullptr);
    EXPECT_TRUE(nif->Play());
    EXPECT_FALSE(nif->Play()) << "already running";
    for (float s : r.steps) nif->Update(s);
    EXPECT_NEAR(nif->player.time, r.time, 1e-5f);
    EXPECT_EQ(nif->player.stopped != 0, r.stopped);
    // In mode 0 the flag stays set after the wrap, though the clock runs on; it tells that an end
    // was reached, not that playing is over.
    EXPECT_EQ(nif->player.finished, r.finished);
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), r.ends);
    EXPECT_EQ(std::count(events.begin(), events.end(), "NifPlayFinish"), r.ends);
    // Each row starts with a fresh window, so no clock, mode or flag carries over from the row
    // before.
    w.s->module->DestroyWindow(nif);
  }
  GeUINif* nif = Make();
  // 7 is accepted as input but not kept: it reads back as mode 2 together with "EnableInfinite".
  nif->SetProperty("PlayMode", "7");
  EXPECT_EQ(Prop(nif, "PlayMode"), "2");
  EXPECT_EQ(Prop(nif, "EnableInfinite"), "true");
  nif->SetProperty("EnableInfinite", "false");
  nif->SetProperty("PlayMode", "2");
  EXPECT_EQ(Prop(nif, "EnableInfinite"), "false") << "the same mode changes nothing";
}

TEST_F(UINifTest, FreeTimeSpeedRateAndNonFiniteSteps) {
  GeUINif* nif = Make();
  nif->SetProperty("NifName", "clamp2.nif");
  nif->Play();
  // While free update is on, the clock takes the time it was given and the step of 1.0 is not
  // added.
  nif->SetFreeUpdate(true);
  nif->SetFreeTime(0.7f);
  nif->Update(1.0f);
  EXPECT_FLOAT_EQ(nif->player.time, 0.7f);
  nif->SetFreeUpdate(false);
  // Rate 0 turns the step into zero. The 20 s put on the tick clock are twice the idle limit, so
  // the scene would be released here if a zero step went through the whole update.
  nif->SetProperty("SpeedRate", "0");
  pt::AdvanceClock(20000);
  nif->Update(1.0f);
  EXPECT_FLOAT_EQ(nif->player.time, 0.7f) << "frozen";
  EXPECT_NE(nif->player.GetScene(), nullptr) << "a zero step skips the idle release too";
  nif->SetProperty("SpeedRate", "1");
  nif->Update(std::nanf(""));
  nif->Update(INFINITY);
  EXPECT_FLOAT_EQ(nif->player.time, 0.7f) << "non-finite steps count as none";
}

TEST_F(UINifTest, TimedEventsFromAtPropertiesInMilliseconds) {
  GeUINif* nif = Make();
  // The text after "@" is the time in milliseconds and the value is what the event reports. Of the
  // six, "@" and "@250" never show up in the lists below.
  nif->SetUserProperty("@500", "7");
  nif->SetUserProperty("@1000", "8");
  nif->SetUserProperty("@3000", "9");  // beyond the end
  nif->SetUserProperty("@x", "5");     // no number: at 0
  nif->SetUserProperty("@", "4");      // no key
  nif->SetUserProperty("@250", "");    // no value
  nif->SetProperty("PlayMode", "0");
  nif->SetProperty("NifName", "clamp2.nif");
  nif->Play();
  // An event is due only once the clock is past its time: at 0.5 s the one at 0 fires, and the one
  // at 500 ms waits for the next step.
  nif->Update(0.5f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"5"})) << "500 ms at exactly 0.5 s waits";
  nif->Update(0.25f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"7"}));
  // From 0.75 s the step reaches 2.25 s. The events still waiting, at 1 s and even at 3 s, are
  // sent before the end message; then the clock wraps to 0.25 s, where the event at 0 is due again
  // and the one at 500 ms is not.
  nif->Update(1.5f);  // 2.25: wraps to 0.25
  EXPECT_EQ(Events(), (std::vector<std::string>{"8", "9", "end", "5", "NifPlayFinish"}))
      << "the rest before the end, then the new cycle's due events";
  // With this flag the end fires a second script event after "NifPlayFinish". Mode 2 now stops the
  // clock at this end, so no event of a new cycle follows.
  nif->pickGoodFinish = true;
  nif->SetProperty("PlayMode", "2");
  nif->Update(2.0f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"7", "8", "9", "end", "NifPlayFinish", "NifPlayFinish_PickGood"}));
  nif->Replay(true);
  EXPECT_FALSE(nif->player.stopped != 0);
  EXPECT_EQ(nif->player.time, 0.0f);
  nif->Update(0.1f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"5"})) << "the cursor is back at the start";
  nif->SetProperty("NifName", "loop.nif");
  EXPECT_FALSE(nif->pickGoodFinish) << "a new name clears it";
}

TEST_F(UINifTest, LoadingNamesCamerasAndRequests) {
  GeUINif* nif = Make();
  GeUINifPlayer& p = nif->player;
  // The cameras were attached as "B Cam", then "A Cam", so the expected fallback shows that names
  // decide, not the order in the scene.
  nif->SetProperty("CameraName", "Nope");
  nif->SetProperty("NifName", "cams.nif");
  EXPECT_EQ(p.GetCameraName(), "A Cam") << "an unknown camera falls back to the first by name";
  EXPECT_EQ(Prop(nif, "CameraName"), "A Cam");
  ASSERT_NE(p.FindNode("Twin"), nullptr);
  EXPECT_EQ(p.FindNode("Twin")->GetTranslate().x, 2.0f) << "of two objects of one name the first met";

  nif->SetNodeVisible("Panel", false);
  // No object has this name, yet the request is kept like the one for "Panel", which makes the two
  // counted below.
  nif->SetNodeVisible("Later", false);
  EXPECT_TRUE(p.FindNode("Panel")->GetAppCulled());
  nif->SetProperty("NifName", "cams.nif");
  EXPECT_EQ(p.GetNodeVisibility().size(), 2u) << "the same name does nothing";
  nif->SetProperty("NifName", "clamp2.nif");
  EXPECT_TRUE(p.GetNodeVisibility().empty()) << "another name forgets every request";
  EXPECT_FALSE(p.FindNode("Panel")->GetAppCulled());

  // Failed loads clear the name and do not retry; names stay inside the effect folder.
  for (const char* bad : {"missing.nif", "..\\Effect2\\clamp2.nif", "..\\..\\UI\\Effect\\clamp2.nif"}) {
    // The second name leads to a sibling folder whose name merely begins like the effect folder's,
    // so a plain prefix comparison would let it through. The third climbs out and comes back to a
    // file that does exist, and is refused all the same.
    SCOPED_TRACE(bad);
    nif->SetProperty("NifName", bad);
    EXPECT_EQ(p.GetScene(), nullptr);
    EXPECT_EQ(p.GetNifName(), "");
    // A draw, a play and a step longer than the clip each get the chance to load again or to
    // report an end.
    nif->Draw();
    nif->Play();
    nif->Update(5.0f);
    EXPECT_EQ(p.GetScene(), nullptr);
    EXPECT_TRUE(Events().empty()) << "an empty window stays silent";
  }
}

TEST_F(UINifTest, IdleReleaseKeepsRequestsAndTheNextDrawReloads) {
  GeUINif* nif = Make();
  GeUINifPlayer& p = nif->player;
  nif->SetProperty("NifName", "clamp2.nif");
  nif->SetNodeVisible("Panel", false);
  NiAVObject* first = p.GetScene();
  ASSERT_NE(first, nullptr);
  const uint32_t loaded = p.GetLastUseTick();
  EXPECT_GE(loaded, 0xFFFFFFFFu - 3000u) << "before the wrap";
  // The sum overflows on purpose: from the starting tick it gives 5999. Only an unsigned
  // difference of the two ticks still yields 9000; comparing them as plain numbers would not.
  pt::SetTickCount(loaded + 9000u);  // across the wrap
  nif->Update(0.1f);
  EXPECT_EQ(p.GetScene(), first) << "9 s: kept";
  // Counted from the load, although an update ran at 9 s: updating is not a use, so a window that
  // is updated but not drawn still loses its scene.
  pt::SetTickCount(loaded + 10001u);
  nif->Update(0.1f);
  EXPECT_EQ(p.GetScene(), nullptr) << "more than 10 s undrawn";
  // 0 marks a player without a scene. The name and the requests outlive the release, since the
  // reload needs them.
  EXPECT_EQ(p.GetLastUseTick(), 0u);
  EXPECT_EQ(p.GetNifName(), "clamp2.nif");
  EXPECT_EQ(p.GetNodeVisibility().count("Panel"), 1u);
  nif->Draw();
  ASSERT_NE(p.GetScene(), nullptr) << "the next draw reloads";
  EXPECT_TRUE(p.FindNode("Panel")->GetAppCulled()) << "the waiting request is applied by the reload";
  EXPECT_EQ(p.GetLastUseTick(), GetTickCount());
  EXPECT_LT(p.GetLastUseTick(), 20000u) << "after the wrap";
}

TEST_F(UINifTest, WhatKeepsADrawFromLoading) {
  // Each row sets up one draw of a scene that is named but not yet loaded, and tells whether that
  // draw loads it.
  struct Row {
    const char* what;
    float alpha;
    int32_t mode;
    bool running;
    GeRect clip;
    bool clipped;
    bool loads;
  };
  // Covers x from 10 to 90, so the clip rectangle beginning at 89.5 leaves half a pixel of width.
  const GeRect rect{10, 10, 80, 60};
  const Row rows[] = {
      {"a plain draw loads", 1.0f, 2, false, GeRect{}, false, true},
      {"alpha below 0.001", 0.0009f, 2, false, GeRect{}, false, false},
      {"NaN alpha", std::nanf(""), 2, false, GeRect{}, false, false},
      {"mode 3 stopped", 1.0f, 3, false, GeRect{}, false, false},
      {"mode 3 running", 1.0f, 3, true, GeRect{}, false, true},
      {"clipped out", 1.0f, 2, false, GeRect{200, 200, 50, 50}, true, false},
      {"clipped to under a pixel", 1.0f, 2, false, GeRect{89.5f, 10, 50, 50}, true, false},
      {"clip rectangle ignored when floating", 1.0f, 2, false, GeRect{200, 200, 50, 50}, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GeUINifPlayer p;
    // Called with these arguments the player only notes the name; the rows expecting no scene rely
    // on that, as the load is left to Render.
    p.SetNif("clamp2.nif", false, true);
    p.alpha = r.alpha;
    p.playMode = r.mode;
    p.stopped = r.running ? 0 : 1;
    // Render stands first so that it runs in every row. A draw that is skipped must still return
    // true; where the scene loads, the result is not judged.
    EXPECT_TRUE(p.Render(rect, r.clipped, r.clip, 0.0f) || r.loads);
    EXPECT_EQ(p.GetScene() != nullptr, r.loads);
  }
}

TEST_F(UINifTest, ImagesOnQuadsWriteFourCornersOnlyWhereTheyFit) {
  FakeImage* image = w.s->images->Add("Portrait");
  // Left 0.25, top 0.5, width 0.125, height 0.25. The corners expected below run top left, bottom
  // left, top right, bottom right, so right is 0.375 and bottom 0.75.
  image->uv = GeRect{0.25f, 0.5f, 0.125f, 0.25f};
  image->texture = NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32));
  w.s->images->Add("Blank");  // no texture
  GeUINif* nif = Make();
  nif->SetProperty("NifName", "clamp2.nif");
  GeUINifPlayer& p = nif->player;
  // Looks the geometry up in the current scene on each call. The release and reload below replace
  // the scene, so a coordinate pointer taken earlier must not be used after them.
  auto uvs = [&](const char* name) {
    auto* g = NiDynamicCast<NiGeometry>(p.GetScene()->GetObjectByName(NiInternedString(name)));
    return g->GetModelData()->GetTextureSet(0);
  };
  EXPECT_TRUE(nif->SetImage("Face", "Btn.Portrait"));
  const NiTexCoord* c = uvs("Face");
  const NiTexCoord want[4] = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.375f, 0.5f}, {0.375f, 0.75f}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], want[i]) << i;
  EXPECT_EQ(image->uses, 1);
  EXPECT_EQ(image->requests, 1);
  EXPECT_FALSE(nif->SetImage("Tri", "Btn.Portrait")) << "three vertices";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(uvs("Tri")[i], (NiTexCoord{0.5f, 0.5f}));
  EXPECT_FALSE(nif->SetImage("Bare", "Btn.Portrait")) << "no coordinates";
  EXPECT_FALSE(nif->SetImage("Face", "Btn.Blank"));
  EXPECT_FALSE(nif->SetImage("Face", "Btn.Nothing"));
  EXPECT_FALSE(nif->SetImage("Nowhere", "Btn.Portrait"));
  // Six calls named four geometries, including one the scene does not have. The reload below
  // expects the portrait's corners on "Face" again, so the two later requests that failed there
  // must not displace it.
  EXPECT_EQ(p.GetImages().size(), 4u) << "every request is recorded";

  // The idle release drops the uses; the reload adds them again.
  const int before = image->uses;
  pt::AdvanceClock(10001);
  nif->Update(0.1f);
  ASSERT_EQ(p.GetScene(), nullptr);
  EXPECT_EQ(image->uses, before - 3) << "one per request naming it";
  nif->Draw();
  ASSERT_NE(p.GetScene(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(uvs("Face")[i], want[i]) << i;
}

TEST_F(UINifTest, ReadinessFollowsTheDownloadState) {
  GeWindow* holder = w.s->Add("Holder", nullptr, GeRect{0, 0, 200, 200});
  // Set on the parent before the child is created; under it the child does not load when it is
  // named, but waits for RequestResource.
  holder->SetFlag(GeWindowFlag::UseLoadUI, true);
  auto* nif = static_cast<GeUINif*>(w.s->Add("Nif", holder, GeRect{0, 0, 80, 60}, "GeUINif"));
  // The test plays three states: 1 for a download still to come, 2 for a failed one, 0 for one
  // that is done.
  int32_t status = 1;
  nif->player.SetDownloadState(std::make_unique<ScriptedDownload>(&status));
  EXPECT_TRUE(nif->IsResourceReady()) << "no name";
  nif->SetProperty("NifName", "clamp2.nif");
  EXPECT_EQ(nif->player.GetScene(), nullptr) << "a loading window loads later";
  EXPECT_FALSE(nif->IsResourceReady());
  nif->RequestResource();
  EXPECT_TRUE(nif->player.downloadRequested);
  EXPECT_EQ(nif->player.GetScene(), nullptr);
  status = 2;
  nif->RequestResource();
  EXPECT_FALSE(nif->IsResourceReady()) << "a failed download";
  EXPECT_EQ(nif->player.GetScene(), nullptr);
  status = 0;
  // Ready goes by the download state alone: it is already true here while the scene is still
  // missing, and a further request does the loading.
  EXPECT_TRUE(nif->IsResourceReady());
  nif->RequestResource();
  EXPECT_NE(nif->player.GetScene(), nullptr);
  EXPECT_TRUE(nif->player.downloadDone);
}

TEST_F(UINifTest, ArtTipStaysStillAndTheFactoriesAreRegistered) {
  for (const char* type : {"GeUINif", "GeUINifArtFont", "GeUINifArtFontPool", "GeUINifArtTip"}) {
    GeWindow* made = w.s->module->CreateAndRegisterWindow(type, type, "");
    ASSERT_NE(made, nullptr) << type;
    EXPECT_TRUE(GeWindowIsOfType(&GeUINif::ms_kClass, made)) << type;
    // The name is empty at this point; anything but "?" proves that the type knows the property.
    EXPECT_NE(Prop(made, "NifName"), "?");
    w.s->module->DestroyWindow(made);
  }
  auto* tip = static_cast<GeUINifArtTip*>(Make("GeUINifArtTip"));
  // The tip keeps mode 3 whatever is written, and in that mode a stopped clip is not drawn.
  tip->SetProperty("PlayMode", "0");
  EXPECT_EQ(tip->player.playMode, 3);
  tip->SetProperty("AutoPlay", "true");
  EXPECT_NE(tip->player.stopped, 0) << "an art tip never plays by itself";
  tip->SetProperty("NifName", "clamp2.nif");
  EXPECT_NE(tip->player.stopped, 0);
  // Starting at -1 shows that a failed projection still writes both results, as 0.
  float x = -1, y = -1;
  EXPECT_FALSE(tip->ProjectToWindow(GePoint3{}, false, x, y)) << "no renderer here";
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

// ---- art fonts

// A root "Digits" holding geometry "L0" with 12 vertices (three slots), "L1" and "L2" likewise.
struct DigitScene {
  // Also describes the digits for the font window tests, which put the window's own node into root
  // so that the readers below look at that one.
  DigitScene() {
    root = new NiNode;
    root->SetName("Digits");
    for (const char* name : {"L0", "L1", "L2"}) root->AttachChild(Shape(name, 12, true));
    for (int d = 0; d < 10; ++d) {
      // Digit d at (16 d, 32), 16 x 32 texels; the second table 64 texels lower.
      for (int v : {16 * d, 32, 16, 32}) group.AddUv1Map(v);
      for (int v : {16 * d, 96, 16, 32}) group.AddUv2Map(v);
    }
    group.SetRootName("Digits");
  }
  CArtFontLayer Layer(const char* name, int32_t index, int vertices) {
    CArtFontLayer l;
    l.SetLayerName(name);
    l.SetLayerIndex(index);
    // Vertex numbers in a layer count from 1, so number 7 is coordinate 6. Each four numbers form
    // one slot, and twelve make three.
    for (int i = 1; i <= vertices; ++i) l.AddIndex(i);
    return l;
  }
  const NiTexCoord* UV(const char* name) {
    auto* g = NiDynamicCast<NiGeometry>(root->GetObjectByName(NiInternedString(name)));
    return g->GetModelData()->GetTextureSet(0);
  }
  void Write(int32_t value) {
    // The slot lists are rebuilt from the group on each write, so layers and alignment can be
    // changed up to this call.
    set.Build(group);
    GeArtFontWriteNumber(set, root, &group.uv1Map, &group.uv2Map, value, group.textureSize, group.alignRight);
  }
  // "b" blank, "u" untouched (0.5, 0.5), a digit its glyph from the first table.
  std::string Slots(const char* name) {
    // Only the first and fourth vertex of a slot are looked at. Digit 7 starts at u 112 / 256 =
    // 0.4375, which reads back as 7; digit 0 has u 0 but v 0.25, so it is not taken for a blank.
    // This holds for the first table only: in the second, digit 8 begins at exactly (0.5, 0.5).
    const NiTexCoord* c = UV(name);
    std::string out;
    for (int s = 0; s < 3; ++s) {
      const NiTexCoord& first = c[s * 4];
      if (first == NiTexCoord{0, 0} && c[s * 4 + 3] == NiTexCoord{0, 0}) {
        out += 'b';
      } else if (first == NiTexCoord{0.5f, 0.5f}) {
        out += 'u';
      } else {
        // (u, v') first: u = 16 d / 256.
        out += char('0' + int(std::lround(first.u * 256.0f / 16.0f)));
        // The first vertex is at the glyph's lower edge, so the fourth lies one glyph width to the
        // right and one height up. "!" marks a slot where it does not.
        if (c[s * 4 + 3] != NiTexCoord{first.u + 16.0f / 256.0f, first.v - 32.0f / 256.0f}) out += '!';
      }
    }
    return out;
  }
  NiPointer<NiNode> root;
  CArtFontLayerGroup group;
  GeArtFontLayerSet set;
};

class ArtFontTest : public ::testing::Test {
protected:
  EffectEngine engine;
};

TEST_F(ArtFontTest, DigitsFillTheirSlotsByAlignment) {
  // Unused slots go blank on the side away from the alignment. A minus sign ends the writing: -5
  // to the right blanks the one slot before the sign and leaves the rest, while to the left the
  // sign comes first and nothing is written.
  struct Row {
    int32_t value;
    bool right;
    const char* slots;
  };
  const Row rows[] = {
      {7, true, "bb7"}, {7, false, "7bb"}, {105, true, "105"}, {-5, true, "buu"},
      {-5, false, "uuu"}, {1234, true, "uuu"},  // longer than the slots: unchanged
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    // A new scene for each row, since coordinates written for one value would still be there for
    // the next.
    DigitScene scene;
    scene.group.AddLayer(scene.Layer("L0", 0, 12));
    scene.group.SetAlignRight(r.right);
    scene.Write(r.value);
    EXPECT_EQ(scene.Slots("L0"), r.slots);
  }
  // A second-table layer takes its glyphs 64 texels lower.
  DigitScene scene;
  scene.group.AddLayer(scene.Layer("L1", 1, 12));
  scene.Write(3);
  // Coordinate 8 is the first vertex of the third slot, where a single digit lands. Layer index 1
  // selects the second table: 3 gives u 48 / 256, and v is the glyph's top at 96 plus its height
  // of 32.
  EXPECT_FLOAT_EQ(scene.UV("L1")[8].v, (96.0f + 32.0f) / 256.0f);
  EXPECT_FLOAT_EQ(scene.UV("L1")[8].u, 48.0f / 256.0f);
}

TEST_F(ArtFontTest, LayerMinusOneRecordsThenRestoresAndWritesBlanksOnly) {
  DigitScene scene;
  scene.group.AddLayer(scene.Layer("L0", -1, 12));
  scene.Write(7);
  EXPECT_EQ(scene.Slots("L0"), "bbu") << "digit slots stay";
  auto* g = NiDynamicCast<NiGeometry>(scene.root->GetObjectByName(NiInternedString("L0")));
  auto* saved = NiDynamicCast<NiFloatsExtraData>(g->GetExtraData(NiInternedString("RestoreUVKey")));
  ASSERT_NE(saved, nullptr);
  // Twelve vertices with two values each.
  EXPECT_EQ(saved->GetSize(), 24u);
  EXPECT_EQ(saved->GetValue(0), 0.5f) << "recorded before the blanks were written";
  // The third slot, blank for no reason of its own, would stay as it is without the restore; with
  // it, the two slots blanked for 7 go back to (0.5, 0.5), and 12 then needs only the first one
  // blank.
  scene.Write(12);
  EXPECT_EQ(scene.Slots("L0"), "buu") << "restored, then the one blank slot written";
}

TEST_F(ArtFontTest, BadTablesAndShortRecordsWriteNothingOutOfBounds) {
  {
    DigitScene scene;
    scene.group.AddLayer(scene.Layer("L0", 0, 12));
    // A table holds four values for each of ten digits. The layer uses the first table, yet the
    // short second one is enough to refuse the whole write.
    scene.group.uv2Map.resize(39);
    scene.Write(7);
    EXPECT_EQ(scene.Slots("L0"), "uuu") << "a table shorter than 40 values";
  }
  {
    // An empty second layer: its record has no slots, the third lies beyond the entries.
    DigitScene scene;
    scene.group.AddLayer(scene.Layer("L0", 0, 12));
    scene.group.AddLayer(scene.Layer("L1", 0, 0));
    scene.group.AddLayer(scene.Layer("L2", 0, 12));
    scene.Write(7);
    EXPECT_EQ(scene.Slots("L0"), "bb7");
    EXPECT_EQ(scene.Slots("L2"), "uuu") << "the walk stops";
  }
  {
    // Vertex numbers beyond the geometry end the writing; values past the last four are dropped.
    DigitScene scene;
    CArtFontLayer l = scene.Layer("L0", 0, 0);
    // The 14 numbers give three full slots and two left over. For 7 the first slot is blanked,
    // then vertices 5, 6 and 7 of the second; 99 stops everything, so the digit in the third slot
    // is not written either.
    for (int v : {1, 2, 3, 4, 5, 6, 7, 99, 9, 10, 11, 12, 13, 14}) l.AddIndex(v);
    scene.group.AddLayer(l);
    scene.Write(7);
    EXPECT_EQ(scene.set.slotIndices.at(0).size(), 12u);
    const NiTexCoord* c = scene.UV("L0");
    EXPECT_EQ(c[6], (NiTexCoord{0, 0})) << "vertex 7 is written";
    EXPECT_EQ(c[7], (NiTexCoord{0.5f, 0.5f})) << "the writing ends at vertex 99";
    EXPECT_EQ(c[11], (NiTexCoord{0.5f, 0.5f}));
  }
  {
    // Saved coordinates of any length: as many as both hold.
    DigitScene scene;
    auto* g = NiDynamicCast<NiGeometry>(scene.root->GetObjectByName(NiInternedString("L0")));
    // Three values hold one full pair. The first vertex takes it, and the odd 0.125 is not used.
    const float shortArray[3] = {0.25f, 0.75f, 0.125f};
    g->AddExtraData(NiInternedString("RestoreUVKey"), new NiFloatsExtraData(3, shortArray));
    GeArtFontRestoreUVKey(g);
    EXPECT_EQ(scene.UV("L0")[0], (NiTexCoord{0.25f, 0.75f}));
    EXPECT_EQ(scene.UV("L0")[1], (NiTexCoord{0.5f, 0.5f}));
    std::vector<float> longArray(100, 0.125f);
    // Removed first, so that the key leads to the long record. Of its 100 values the geometry can
    // take 24.
    g->RemoveExtraData(NiInternedString("RestoreUVKey"));
    g->AddExtraData(NiInternedString("RestoreUVKey"), new NiFloatsExtraData(100, longArray.data()));
    GeArtFontRestoreUVKey(g);
    EXPECT_EQ(scene.UV("L0")[11], (NiTexCoord{0.125f, 0.125f}));
  }
}

// An art-font scene: root "Scene Root" with a node "Digits" holding "L0" (three slots) and a
// node "Offset"; a clamped controller of one second.
std::string ArtFontSceneBytes() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetName("Camera01 Camera");
  root->AttachChild(camera);
  NiPointer<NiNode> digits = new NiNode;
  digits->SetName("Digits");
  // The controller sits on "Digits" itself and ends at 1 s, which sets the length of one play in
  // the font and pool tests.
  effecttest::MoveController(digits, 1.0f, 0.0f, 1.0f, 1.0f, NiTimeController::CLAMP);
  digits->AttachChild(Shape("L0", 12, true));
  NiPointer<NiNode> offset = new NiNode;
  offset->SetName("Offset");
  digits->AttachChild(offset);
  root->AttachChild(digits);
  root->Update(0.0f);
  return niftest::NifBytes(root);
}

TEST_F(UINifTest, ArtFontPlaysItsNumberAndRepeatsItAfterAReload) {
  MemoryFileSource::Mounted()->Put("UI\\Effect\\font.nif", ArtFontSceneBytes());
  GeFileSystem::Instance()->ClearCache();
  auto* font = static_cast<GeUINifArtFont*>(Make("GeUINifArtFont"));
  font->SetProperty("NifName", "font.nif");
  DigitScene desc;
  desc.group.AddLayer(desc.Layer("L0", 0, 12));
  // The group reaches the window only through InitResource, so a number played before that is
  // dropped, not kept for later.
  font->PlayEffect(5);
  EXPECT_FALSE(font->effectPending) << "nothing until initialised";
  font->InitResource(desc.group);
  EXPECT_EQ(font->player.playMode, 3);
  EXPECT_TRUE(font->resourceReady);
  EXPECT_FALSE(font->MoveOffset("Nowhere", 1, 2, 3));
  EXPECT_TRUE(font->MoveOffset("Offset", 1, 2, 3));
  font->PlayEffect(42);
  EXPECT_EQ(font->player.stopped, 0);
  auto slots = [&] {
    // Searched anew on each call, because the reload builds new nodes; the one found earlier would
    // show the old scene's digits.
    desc.root = font->player.FindNode("Digits");
    return desc.Slots("L0");
  };
  EXPECT_EQ(slots(), "b42");
  font->Update(1.5f);
  EXPECT_NE(font->player.stopped, 0) << "mode 3 plays once";
  // Idle release and reload: the offset and the number come back.
  pt::AdvanceClock(10001);
  font->Update(0.1f);
  ASSERT_EQ(font->player.GetScene(), nullptr);
  font->player.stopped = 0;  // mode 3 draws only while running
  font->Draw();
  ASSERT_NE(font->player.GetScene(), nullptr);
  EXPECT_EQ(slots(), "b42");
  EXPECT_EQ(font->player.FindNode("Offset")->GetTranslate().y, 2.0f);
  w.s->module->DestroyWindow(font);  // the player's unload reaches no listener
}

TEST_F(UINifTest, PoolWorksOffItsCommandsWheneverItStops) {
  MemoryFileSource::Mounted()->Put("UI\\Effect\\font.nif", ArtFontSceneBytes());
  GeFileSystem::Instance()->ClearCache();
  auto* pool = static_cast<GeUINifArtFontPool*>(Make("GeUINifArtFontPool"));
  pool->SetProperty("NifName", "font.nif");
  DigitScene desc;
  desc.group.AddLayer(desc.Layer("L0", 0, 12));
  pool->InitResource();
  EXPECT_FALSE(pool->resourceReady) << "no group yet";
  pool->AddGroup(desc.group);
  pool->InitResource();
  ASSERT_TRUE(pool->resourceReady);
  // The digits are read from the pool's own scene, not from the one that served to describe the
  // group.
  auto slots = [&] {
    desc.root = pool->player.FindNode("Digits");
    return desc.Slots("L0");
  };
  pool->PlayGroup(1, 5);  // beyond the groups: nothing
  EXPECT_NE(pool->player.stopped, 0);
  pool->PlayGroup(0, 9);
  EXPECT_EQ(slots(), "bb9");
  EXPECT_EQ(pool->player.stopped, 0);
  // Queued while running.
  pool->QueueNumber(0, 12);
  pool->QueueNumber(7, 1);  // outside the groups: skipped
  pool->QueuePlay();
  pool->QueueNumber(0, 345);
  pool->Update(0.5f);
  EXPECT_EQ(slots(), "bb9") << "running: the queue waits";
  EXPECT_EQ(pool->commands.size(), 4u);
  // The clock reaches 1.1 s, past the end at 1 s. 12 is written, the number for group 7 is
  // dropped, the play restarts the clock, and 345 stays queued.
  pool->Update(0.6f);  // ends and stops: worked off up to the play
  EXPECT_EQ(slots(), "b12");
  EXPECT_EQ(pool->player.stopped, 0) << "the play restarted the clock";
  EXPECT_EQ(pool->commands.size(), 1u);
  // The restarted play ends in turn. 345 is written with no play after it, so the queue runs empty
  // and the pool stays stopped, which the last check of this test needs.
  pool->Update(1.1f);
  EXPECT_EQ(slots(), "345");
  EXPECT_TRUE(pool->commands.empty());
  pool->ClearGroups();
  EXPECT_TRUE(pool->groups.empty());
  pool->PlayGroup(0, 1);
  EXPECT_NE(pool->player.stopped, 0) << "no group: nothing plays";
}

}  // namespace
}  // namespace uiniftest
