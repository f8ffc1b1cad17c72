/*
 * Checks the scene camera in three stages: the glide itself, the binary camera file it gets its
 * viewpoints from, and the groups that join the two. Glide tests pair a camera with an owner that
 * logs its callbacks as text, then step time by hand and compare both the points reached and the
 * order of the calls. File tests write bytes with CameraAnimWriter and parse them back, intact or
 * damaged. Group tests put such a file into the mounted in-memory source before Load, so the
 * source must be mounted and the file stored first.
 */
#include "GameSource/ZQGameLib/session/CharacterSceneCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "tools/scene/CameraAnimWriter.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// Turns each callback into a short string in one list, so a single comparison checks which calls
// came, with what arguments and in what order.
class RecordingGlideOwner : public CharacterSceneGlideOwner {
public:
  // Hands out the address of the member, so a test sets the speed or share on the owner before it
  // starts the glide.
  const CameraGlideSettings* GetGlideSettings() const override { return &settings; }
  void PlaySelect(int32_t key, int32_t index) override { calls.push_back("select " + Pair(key, index)); }
  void PlayUnselect(int32_t key, int32_t index) override { calls.push_back("unselect " + Pair(key, index)); }
  void PlayGroupSelect(int32_t key) override { calls.push_back("group " + std::to_string(key)); }
  void OnCameraArrived() override { calls.push_back("arrived"); }

  // Speed first, then the acceleration share in percent. Speed 0 selects the default of 1000 units
  // per second, and 50 splits the track evenly between speeding up and slowing down.
  CameraGlideSettings settings{0, 50};
  std::vector<std::string> calls;

private:
  static std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }
};

void ExpectNearPoint(const GePoint3& got, const GePoint3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Where the groups file is looked for.
std::string ConfigPath(const char* name) {
  // Without a path manager or a Config folder the bare name is used. The name is appended with no
  // separator, so the folder text has to end in its own.
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  return std::string(folder ? folder : "") + name;
}

using CharacterSceneCameraTest = niftest::NifEngineTest;

TEST_F(CharacterSceneCameraTest, BothTracksTakeTheLookAtTimeAndEndOnTheTarget) {
  RecordingGlideOwner owner;  // speed 0: 1000 units per second
  NiCameraPtr engineCamera = new NiCamera;
  CharacterSceneCamera camera(engineCamera, &owner);
  EXPECT_FALSE(camera.IsMoving());
  camera.Update(1.0f);  // idle: nothing
  EXPECT_TRUE(owner.calls.empty());

  camera.Jump(GePoint3{0, 0, 0}, GePoint3{0, 10, 0});
  // The look-at point has 1000 units to go and the camera 500. The look-at distance sets the time
  // for both, so they arrive together although the camera moves at half the pace.
  camera.GlideTo(GePoint3{300, 400, 0}, GePoint3{1000, 10, 0}, 2, 1, false);
  camera.SetMoving(true);
  // Starting the glide reports the key being left, here the initial 0; the target's key 2 is
  // reported on arrival.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"group 0"}));
  // Speed rises from rest to 1000 and falls back to rest, so the average is 500 per second and
  // 1000 units take 2 seconds.
  EXPECT_EQ(camera.GetLookAtProfile().GetTotalTime(), 2000u);  // 2 x 1000 / 1000 per second
  EXPECT_EQ(camera.GetPositionProfile().GetTotalTime(), 2000u);

  camera.Update(1.0f);  // half the time, the turning point of both tracks: half the way
  EXPECT_TRUE(camera.IsMoving());
  ExpectNearPoint(camera.GetCurrentLookAt(), GePoint3{500, 10, 0});
  ExpectNearPoint(camera.GetCurrentPosition(), GePoint3{150, 200, 0});
  ExpectNearPoint(engineCamera->GetWorldLocation(), GePoint3{150, 200, 0});

  // 2.5 seconds have now been spent on a 2 second track. The end is compared exactly, because the
  // camera must stand on the target itself and not on a rounded sum of steps.
  camera.Update(1.5f);  // past the end: on the target
  EXPECT_FALSE(camera.IsMoving());
  EXPECT_EQ(camera.GetCurrentLookAt().x, 1000.0f);
  EXPECT_EQ(camera.GetCurrentPosition().x, 300.0f);
  EXPECT_EQ(camera.GetCurrentPosition().y, 400.0f);
  ExpectNearPoint(engineCamera->GetWorldLocation(), GePoint3{300, 400, 0});
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"group 0", "group 2", "arrived"}));

  // Leaving the previous target: it unselects first, then the selection runs for key 0.
  owner.calls.clear();
  camera.GlideTo(GePoint3{0, 0, 0}, GePoint3{0, 10, 0}, 0, 3, true);
  camera.SetMoving(true);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"unselect 2,1", "select 0,3"}));
  // The new glide starts where the last one ended, so no Jump is needed between them.
  EXPECT_EQ(camera.GetStartPosition().x, 300.0f);
  camera.Update(10.0f);
  // A glide to key 0 selects no group but still arrives.
  EXPECT_EQ(owner.calls.back(), "arrived");
  // Unselect, select and arrived: a group call for key 0 would make it four.
  EXPECT_EQ(owner.calls.size(), 3u);
}

// With share 50 half the way is done at half time. With share 0 the track starts at 1000 per
// second and only brakes at 500 per second squared: 1000 - 250 = 750 after one second. With share
// 100 it only speeds up: 250. Shares outside 0 to 100 give the same result as 100.
TEST_F(CharacterSceneCameraTest, AccelerationShareShapesTheLookAtTrack) {
  // 1000 units at 1000 per second take 2000 ms; where the look-at point stands after 1000 ms.
  const struct {
    int32_t share;
    float halfway;
    bool decelerates;
  } cases[] = {
      {50, 500.0f, true}, {0, 750.0f, true}, {100, 250.0f, false}, {150, 250.0f, false}, {-5, 250.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    RecordingGlideOwner owner;
    owner.settings.accelPercent = c.share;
    CharacterSceneCamera camera(nullptr, &owner);  // no camera: the tracks still run
    camera.GlideTo(GePoint3{0, 0, 0}, GePoint3{1000, 0, 0}, 4, 0, false);
    camera.SetMoving(true);
    // A track that speeds up to the very end has no braking part, so its deceleration stays zero.
    EXPECT_EQ(camera.GetLookAtProfile().GetDeceleration() > 0.0f, c.decelerates);
    camera.Update(1.0f);
    EXPECT_NEAR(camera.GetCurrentLookAt().x, c.halfway, 1e-2f);
    camera.Update(1.0f);
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_EQ(camera.GetCurrentLookAt().x, 1000.0f);
    EXPECT_EQ(owner.calls.back(), "arrived");
  }
}

TEST_F(CharacterSceneCameraTest, StillLookAtEndsAtOnceWithTheCameraOnItsTarget) {
  RecordingGlideOwner owner;
  owner.settings.glideSpeed = 2000;
  NiCameraPtr engineCamera = new NiCamera;
  CharacterSceneCamera camera(engineCamera, &owner);
  camera.Jump(GePoint3{0, 0, 0}, GePoint3{0, 50, 0});
  // The camera has 50 units to go but the look-at point none. Since the time comes from the
  // look-at distance alone, the whole glide lasts 0 ms and the camera must be put on its target
  // directly.
  camera.GlideTo(GePoint3{0, -40, 30}, GePoint3{0, 50, 0}, 5, 2, false);
  camera.SetMoving(true);
  EXPECT_EQ(camera.GetPositionProfile().GetTotalTime(), 0u);
  camera.Update(0.0004f);  // under 1 ms: no time passes, yet a glide of no time ends
  EXPECT_FALSE(camera.IsMoving());
  ExpectNearPoint(camera.GetCurrentPosition(), GePoint3{0, -40, 30});
  ExpectNearPoint(engineCamera->GetWorldLocation(), GePoint3{0, -40, 30});
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"group 0", "group 5", "arrived"}));

  // Negative and huge frame times neither crash nor run backwards.
  camera.GlideTo(GePoint3{0, 0, 0}, GePoint3{0, 0, 0}, 1, 0, false);
  camera.SetMoving(true);
  // The look-at point has 50 units to go at 2000 per second, a track of 50 ms. The negative step
  // must not move time back, and 1e30 seconds is more milliseconds than an integer holds, so it
  // has to be bounded before it is converted.
  for (float seconds : {-1.0f, 1e30f}) camera.Update(seconds);
  EXPECT_FALSE(camera.IsMoving());
  ExpectNearPoint(camera.GetCurrentLookAt(), GePoint3{0, 0, 0});

  // Jump stops a running glide where it is placed.
  camera.GlideTo(GePoint3{100, 0, 0}, GePoint3{100, 50, 0}, 1, 0, false);
  camera.SetMoving(true);
  // Jump replaces the start points as well as the current ones, so a later glide sets out from
  // here and not from the abandoned track.
  camera.Jump(GePoint3{7, 8, 9}, GePoint3{1, 2, 3});
  EXPECT_FALSE(camera.IsMoving());
  ExpectNearPoint(camera.GetStartLookAt(), GePoint3{1, 2, 3});
  ExpectNearPoint(engineCamera->GetWorldLocation(), GePoint3{7, 8, 9});
}

// Gives neighbouring fields different values counted up from the base, so a field read from the
// wrong offset shows. Base 100 gives lookAt 100 to 102, cameraPos 103 to 105, avatarPos 106 to
// 108, rotationA 110 to 118, rotationB 120 to 128 and unused 130 to 133.
CameraAnimWriter::Group MakeAnimGroup(int32_t key, float base) {
  CameraAnimWriter::Group g;
  g.key = key;
  g.lookAt = GePoint3{base, base + 1, base + 2};
  g.cameraPos = GePoint3{base + 3, base + 4, base + 5};
  g.avatarPos = GePoint3{base + 6, base + 7, base + 8};
  for (int i = 0; i < 9; ++i) {
    g.rotationA[i] = base + 10 + float(i);
    g.rotationB[i] = base + 20 + float(i);
  }
  for (int i = 0; i < 4; ++i) g.unused[i] = int32_t(base) + 30 + i;
  return g;
}

TEST(CameraAnimDataTest, RecordsAndTailReadBackIncludingAKeyZeroRecord) {
  CameraAnimWriter writer;
  writer.Add(MakeAnimGroup(0, 100)).Add(MakeAnimGroup(3, 200)).Settings(2500, 40, 1.25f, GePoint3{-1, -2, -3});
  const std::vector<uint8_t> bytes = writer.Bytes();
  // A 4-byte count, two records and the tail make 284 bytes. A record is the key (4), three points
  // (36), two 3x3 matrices (72) and four unused integers (16), 128 in all; the tail is speed,
  // share, scale and home point.
  ASSERT_EQ(bytes.size(), 4u + 2 * 128u + 24u);
  CameraAnimData data;
  ASSERT_TRUE(ParseCameraAnimData(bytes.data(), bytes.size(), data));
  ASSERT_EQ(data.groups.size(), 2u);
  for (size_t n = 0; n < 2; ++n) {
    const CameraAnimGroupRecord& g = data.groups[n];
    const float base = n == 0 ? 100.0f : 200.0f;
    EXPECT_EQ(g.key, n == 0 ? 0 : 3);
    EXPECT_EQ(g.lookAt.z, base + 2);
    EXPECT_EQ(g.cameraPos.x, base + 3);
    EXPECT_EQ(g.avatarPos.y, base + 7);
    EXPECT_EQ(g.rotationA[0], base + 10);
    EXPECT_EQ(g.rotationA[8], base + 18);
    EXPECT_EQ(g.rotationB[4], base + 24);
    EXPECT_EQ(g.unused[3], int32_t(base) + 33);
  }
  EXPECT_EQ(data.glideSpeed, 2500);
  EXPECT_EQ(data.accelPercent, 40);
  EXPECT_EQ(data.avatarScale, 1.25f);
  EXPECT_EQ(data.homePoint.z, -3.0f);
}

TEST(CameraAnimDataTest, FilesWhoseCountDoesNotFitTheirSizeBuildNothing) {
  CameraAnimWriter two;
  two.Add(MakeAnimGroup(1, 0)).Add(MakeAnimGroup(2, 0));
  std::vector<uint8_t> good = two.Bytes();
  std::vector<uint8_t> shortByOne(good.begin(), good.end() - 1);
  std::vector<uint8_t> longByOne = good;
  longByOne.push_back(0);
  // The count must explain the file size exactly. Count 3 would need 412 bytes where 284 are
  // present. Count 0x02000002 times 128 is 0x100000100, which cut to 32 bits is 256, just the size
  // of the two real records, so the check has to be done in wider arithmetic or by division.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"count only", {0, 0, 0, 0}},
      {"short by one byte", shortByOne},
      {"one byte too many", longByOne},
      {"count above the records", CameraAnimWriter(two).DeclaredCount(3).Bytes()},
      {"count below the records", CameraAnimWriter(two).DeclaredCount(1).Bytes()},
      {"negative count", CameraAnimWriter(two).DeclaredCount(-1).Bytes()},
      {"huge count", CameraAnimWriter(two).DeclaredCount(0x7FFFFFFF).Bytes()},
      {"count wrapping 32 bits", CameraAnimWriter(two).DeclaredCount(0x02000002).Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraAnimData data;
    // Starts with a group in place, so the test proves that a failed parse empties the result and
    // does not merely leave it alone.
    data.groups.resize(1);
    EXPECT_FALSE(ParseCameraAnimData(c.bytes.data(), c.bytes.size(), data));
    EXPECT_TRUE(data.groups.empty());
  }
  CameraAnimData none;
  // 28 bytes are the count and the 24-byte tail. The temporary vector lives until the end of the
  // full expression, so its data pointer holds during the call.
  EXPECT_TRUE(ParseCameraAnimData(CameraAnimWriter().Bytes().data(), 28, none));  // no groups, only the tail
  EXPECT_TRUE(none.groups.empty());
}

TEST(CameraAnimDataTest, LoadTellsAMissingFileFromADamagedOne) {
  MemoryFileSource* files = MemoryFileSource::Mounted();
  const std::string path = ConfigPath(camera_anim::kFileName);
  // The mounted source is shared, so a file left there by another test would hide the missing
  // case.
  files->Remove(path);
  CameraAnimData data;
  EXPECT_EQ(LoadCameraAnimData(camera_anim::kFileName, data), CameraAnimLoad::kMissing);
  CameraAnimWriter writer;
  writer.Add(MakeAnimGroup(1, 5)).Settings(900, 60, 2.0f, GePoint3{1, 2, 3});
  std::vector<uint8_t> bytes = writer.Bytes();
  files->Put(path, bytes);
  ASSERT_EQ(LoadCameraAnimData(camera_anim::kFileName, data), CameraAnimLoad::kLoaded);
  ASSERT_EQ(data.groups.size(), 1u);
  EXPECT_EQ(data.glideSpeed, 900);
  // One byte less no longer fits the count. The same data object still holds the group loaded
  // before, and the failed load must clear it.
  bytes.pop_back();
  files->Put(path, bytes);
  EXPECT_EQ(LoadCameraAnimData(camera_anim::kFileName, data), CameraAnimLoad::kBad);
  EXPECT_TRUE(data.groups.empty());
  files->Remove(path);
}


TEST(CharacterSceneGroupsTest, KeysAndCareersMapBothWays) {
  // Indexed by scene key. Keys 2 and 3 stand for careers 2 and 1, so the mapping is not simply key
  // minus one.
  const int32_t careerOfKey[] = {-1, 0, 2, 1, 3, 4};
  for (int32_t key = 0; key <= 5; ++key) {
    EXPECT_EQ(CareerOfSceneKey(key), careerOfKey[key]);
    // Key 0 has no career, so its -1 is left to the loop below, where it maps back to 0.
    if (key) {
      EXPECT_EQ(SceneKeyOfCareer(careerOfKey[key]), key);
    }
  }
  for (int32_t bad : {-1, 6, 100}) {
    EXPECT_EQ(CareerOfSceneKey(bad), -1);
    EXPECT_EQ(SceneKeyOfCareer(bad), 0);
  }
}

// Stores a file of five records before each test: key 1 twice with key 3 in between, a key 0
// record, and key 7, which has no career.
class CharacterSceneGroupsFileTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    // No actor kind: the groups build no characters.
    savedKinds = EntityKindRows();
    // The rows are shared by the whole process, so they are saved first and put back in TearDown.
    EntityKindRows().actors[1] = nullptr;
    scripts = std::make_unique<RecordingScriptModule>();
    CameraAnimWriter writer;
    // Base 900 marks the record that must lose: its avatarPos.x is 906, while the later record of
    // key 1 has 106.
    CameraAnimWriter::Group first1 = MakeAnimGroup(1, 900);
    CameraAnimWriter::Group key1 = MakeAnimGroup(1, 100);
    key1.cameraPos = GePoint3{0, -100, 50};
    key1.lookAt = GePoint3{0, 0, 0};
    CameraAnimWriter::Group key3 = MakeAnimGroup(3, 300);
    key3.cameraPos = GePoint3{1000, -100, 50};
    key3.lookAt = GePoint3{1000, 0, 0};
    writer.Add(MakeAnimGroup(0, 0)).Add(first1).Add(key3).Add(key1).Add(MakeAnimGroup(7, 700));
    writer.Settings(0, 50, 1.5f, GePoint3{4, 5, 6});
    MemoryFileSource::Mounted()->Put(ConfigPath(camera_anim::kFileName), writer.Bytes());
  }
  void TearDown() override {
    scripts.reset();  // empties the in-memory files too
    EntityKindRows() = savedKinds;
    niftest::NifEngineTest::TearDown();
  }
  std::unique_ptr<RecordingScriptModule> scripts;
  GeEntityKindRows savedKinds;
};

TEST_F(CharacterSceneGroupsFileTest, LoadBuildsAGroupPerKeyAndTheLaterRecordTakesAKey) {
  CharacterSceneGroups groups(nullptr);
  ASSERT_TRUE(groups.Load(camera_anim::kFileName));
  EXPECT_EQ(groups.GetGroups().size(), 4u);  // 0, 1, 3, 7
  const CharacterSceneGroup* overview = groups.Find(0);
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->career, -1);
  EXPECT_EQ(overview->lookAt.x, 0.0f);
  const CharacterSceneGroup* one = groups.Find(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->career, 0);
  EXPECT_EQ(one->avatarPos.x, 106.0f);  // the second record of key 1
  // No actor kind here: no characters, and no facing stored for them.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(one->Avatar(i), nullptr);
    EXPECT_EQ(one->facing[i][0], 0.0f);
  }
  EXPECT_EQ(groups.Find(3)->career, 1);
  // A key outside the career table still gets its group, just without a career.
  EXPECT_EQ(groups.Find(7)->career, -1);
  EXPECT_EQ(groups.Find(2), nullptr);
  EXPECT_EQ(groups.GetSettings().glideSpeed, 0);
  EXPECT_EQ(groups.GetAvatarScale(), 1.5f);
  // Load also sets the scale that the free function returns, for callers that have no groups
  // object.
  EXPECT_EQ(GetCharacterSceneAvatarScale(), 1.5f);
  EXPECT_EQ(groups.GetHomePoint().y, 5.0f);
  groups.Clear();
  EXPECT_TRUE(groups.GetGroups().empty());
  EXPECT_EQ(groups.Find(1), nullptr);
}

TEST_F(CharacterSceneGroupsFileTest, ShowGroupCameraShiftsOnlyKeyOneAndFallsBackForUnknownKeys) {
  NiCameraPtr camera = new NiCamera;
  CharacterSceneGroups groups(camera);
  ASSERT_TRUE(groups.Load(camera_anim::kFileName));
  LuaRecorder& lua = scripts->Recorder();
  ASSERT_TRUE(lua.Define("GetCameraDelaPosX", "10"));
  ASSERT_TRUE(lua.Define("GetCameraDelaPosY", "'x'"));  // not a number: 0
  ASSERT_TRUE(lua.Define("GetCameraDelaPosZ", "-5"));
  for (int pass = 0; pass < 2; ++pass) {  // the same shift each time, never summed up
    groups.ShowGroupCamera(1);
    // The script's answers are added to the file's position: 0 + 10, -100 + 0 and 50 - 5. They
    // reach the engine camera alone; the glide keeps the unshifted point, and that is why a second
    // pass gives the same result.
    ExpectNearPoint(camera->GetWorldLocation(), GePoint3{10, -100, 45});
    ExpectNearPoint(groups.GetCamera().GetCurrentPosition(), GePoint3{0, -100, 50});
    ExpectNearPoint(groups.GetCamera().GetStartPosition(), GePoint3{0, -100, 50});
  }
  // Asked once per call and not remembered, so a changed script answer takes effect the next time.
  EXPECT_EQ(lua.Count("GetCameraDelaPosZ"), 2u);
  groups.ShowGroupCamera(3);
  ExpectNearPoint(camera->GetWorldLocation(), GePoint3{1000, -100, 50});
  EXPECT_EQ(lua.Count("GetCameraDelaPosX"), 2u);  // other keys ask nothing
  // No group: the fixed viewpoint, the glide's stored one unchanged.
  groups.ShowGroupCamera(2);
  ExpectNearPoint(camera->GetWorldLocation(), CharacterSceneGroups::kFallbackPosition, 0.01f);
  ExpectNearPoint(groups.GetCamera().GetCurrentPosition(), GePoint3{1000, -100, 50});
  // Answers without a value: no shift.
  ASSERT_TRUE(lua.Define("GetCameraDelaPosX"));
  ASSERT_TRUE(lua.Define("GetCameraDelaPosZ"));
  groups.ShowGroupCamera(1);
  ExpectNearPoint(camera->GetWorldLocation(), GePoint3{0, -100, 50});

  // A missing file: no groups, every key falls back.
  MemoryFileSource::Mounted()->Remove(ConfigPath(camera_anim::kFileName));
  CharacterSceneGroups empty(camera);
  EXPECT_FALSE(empty.Load(camera_anim::kFileName));
  EXPECT_TRUE(empty.GetGroups().empty());
  // With no key 0 group to return to, Reset falls back to the fixed viewpoint.
  empty.Reset();
  EXPECT_EQ(empty.GetCurrentKey(), -1);
  ExpectNearPoint(camera->GetWorldLocation(), CharacterSceneGroups::kFallbackPosition, 0.01f);
}

TEST_F(CharacterSceneGroupsFileTest, ShowGroupGlidesToTheGroupAndTellsOfTheArrival) {
  NiCameraPtr camera = new NiCamera;
  CharacterSceneGroups groups(camera);
  ASSERT_TRUE(groups.Load(camera_anim::kFileName));
  // The arrival reaches the creation panel through the scene controller.
  struct Panel : CharacterSceneListener {
    void ShowCareerAttrib() override { ++arrivals; }
    int arrivals = 0;
  } panel;
  CharacterSceneController scene;
  scene.SetListener(&panel);
  int& arrivals = panel.arrivals;
  // Places the start of the later glide: position 0, -100, 50 looking at the origin.
  groups.ShowGroupCamera(1);
  groups.ShowGroup(2, 0, false);  // no such group: only the current key
  EXPECT_EQ(groups.GetCurrentKey(), 2);
  EXPECT_FALSE(groups.GetCamera().IsMoving());
  // The request for key 2 moved nothing, so this glide still sets out from group 1's viewpoint.
  groups.ShowGroup(3, 1, false);
  EXPECT_EQ(groups.GetCurrentKey(), 3);
  EXPECT_TRUE(groups.GetCamera().IsMoving());
  // 1000 units at the default 1000 per second: 2 seconds.
  groups.Update(1.0f);
  ExpectNearPoint(camera->GetWorldLocation(), GePoint3{500, -100, 50});
  EXPECT_EQ(arrivals, 0);
  groups.Update(1.0f);
  ExpectNearPoint(camera->GetWorldLocation(), GePoint3{1000, -100, 50});
  EXPECT_EQ(arrivals, 1);
  // The glide is over, so more time must not report the arrival again.
  groups.Update(1.0f);
  EXPECT_EQ(arrivals, 1);
  groups.Reset();
  EXPECT_EQ(groups.GetCurrentKey(), -1);
  ExpectNearPoint(camera->GetWorldLocation(), GePoint3{3, 4, 5});  // the overview's camera
}

}  // namespace
