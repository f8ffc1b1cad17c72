// A map's area music and point sounds as the player moves, and the map models' paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AreaMusic.h"
#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/navigation/MapModelPath.h"
#include "platform/win32/wincrt.h"
#include "tools/map/LogicFileWriter.h"
#include "tests/support/RecordingAudioModule.h"

namespace {

using Calls = std::vector<std::string>;

Calls& MusicCalls() {
  static Calls calls;
  return calls;
}
GePoint3& PlayerAt() {
  static GePoint3 at;
  return at;
}
bool& HasPlayer() {
  static bool has = true;
  return has;
}

// The sound manager's side and the audio module, both recorded, for one test.
class SoundScope {
public:
  SoundScope() {
    MapSoundHooks hooks;
    hooks.playerPosition = [](GePoint3& out) {
      out = PlayerAt();
      return HasPlayer();
    };
    hooks.playBgMusic = [](const char* name) { MusicCalls().push_back(std::string("music ") + name); };
    hooks.playMapMusic = [] { MusicCalls().push_back("map music"); };
    hooks.stopBgMusic = [] { MusicCalls().push_back("stop music"); };
    SetMapSoundHooks(hooks);
    SetMapAudioModule(&audio);
    MusicCalls().clear();
    HasPlayer() = true;
  }
  ~SoundScope() {
    SetMapSoundHooks(MapSoundHooks());
    SetMapAudioModule(nullptr);
  }
  Calls Music() {
    Calls out;
    out.swap(MusicCalls());
    return out;
  }
  RecordingAudioModule audio;
};

void Read(AreaMusic& music, const SoundChunkWriter& writer, float cellSize, int32_t cellCount) {
  const LogicPayload payload = writer.Build();
  LogicChunkReader in(payload.Bytes().data(), payload.Bytes().size());
  ASSERT_TRUE(music.ReadSoundChunk(in, cellSize, cellCount));
}

GePoint3 At(float x, float y) { return GePoint3{x, y, 0.0f}; }

}  // namespace

TEST(AreaMusic, MusicZonesChooseTheEarlierAndFallBackToTheMapsMusicOnce) {
  SoundScope s;
  AreaMusic music;
  // Zone 0 a circle at (0, 0) radius 100; zone 1 a rectangle 200 x 100 around (100, 0); an
  // ambient circle that never chooses music.
  Read(music, SoundChunkWriter()
                  .Zone("amb", true, true, 0, 0, 1000)
                  .Zone("circle", true, false, 0, 0, 100)
                  .Zone("rect", false, false, 100, 0, 200, 100),
       100.0f, 10);
  const struct {
    const char* why;
    GePoint3 at;
    Calls music;
    int32_t zone;
  } kSteps[] = {
      {"inside both: the earlier", At(50, 0), {"music circle"}, 1},
      {"still inside: nothing new", At(60, 10), {}, 1},
      {"only the rectangle", At(150, 0), {"music rect"}, 2},
      {"on the rectangle's right edge: outside", At(200, 0), {"map music"}, -1},
      {"staying outside: no restart", At(500, 500), {}, -1},
      {"on the circle's rim: outside", At(0, 100), {}, -1},
      {"on the rectangle's top edge: outside", At(150, 50), {}, -1},
      {"back into the circle restarts it", At(0, 99), {"music circle"}, 1},
      {"leaving again", At(-300, 0), {"map music"}, -1},
  };
  for (const auto& step : kSteps) {
    music.Update(step.at);
    EXPECT_EQ(s.Music(), step.music) << step.why;
    EXPECT_EQ(music.GetCurrentMusicZone(), step.zone) << step.why;
  }
  // A fresh object outside every zone plays the map's music once (-2 is not -1).
  AreaMusic fresh;
  Read(fresh, SoundChunkWriter().Zone("circle", true, false, 0, 0, 100), 100.0f, 10);
  fresh.Update(At(1000, 0));
  fresh.Update(At(1000, 0));
  EXPECT_EQ(s.Music(), Calls{"map music"});
}

TEST(AreaMusic, AmbientZonesStartOnEntryAndStopOnExitEvenWhenUnknown) {
  SoundScope s;
  s.audio.unknown = {"ghost"};
  AreaMusic music;
  Read(music, SoundChunkWriter().Zone("wind", true, true, 0, 0, 100).Zone("ghost", false, true, 0, 0, 100, 100), 100.0f,
       10);
  music.Update(At(10, 10));
  EXPECT_EQ(s.audio.Take(), (Calls{"play wind", "play ghost"}));
  EXPECT_EQ(music.GetPlayingAmbient(), (std::map<int32_t, int32_t>{{0, 1}, {1, -1}}));
  music.Update(At(20, 10));
  EXPECT_EQ(s.audio.Take(), Calls{});
  // Out of the rectangle (half width 50), still in the circle: the unknown one is dropped unstopped.
  music.Update(At(60, 0));
  EXPECT_EQ(s.audio.Take(), Calls{});
  EXPECT_EQ(music.GetPlayingAmbient(), (std::map<int32_t, int32_t>{{0, 1}}));
  music.Update(At(0, 0));
  music.Clear();
  EXPECT_EQ(s.audio.Take(), (Calls{"play ghost", "stop 1"}));
  EXPECT_EQ(s.Music(), (Calls{"map music", "stop music"}));
  EXPECT_TRUE(music.Zones().empty());
  EXPECT_EQ(music.GetCurrentMusicZone(), -1) << "kept through Clear";
}

TEST(AreaMusic, PointSoundsPlayInTheNearCellsClampedAtTheBorder) {
  SoundScope s;
  s.audio.unknown = {"lost"};
  AreaMusic music;
  // Cells of 100 units, 4 a side: sounds at the corners and one unknown event in cell (1, 1).
  Read(music,
       SoundChunkWriter().Point("low", 50, 50, 7).Point("high", 350, 350).Point("lost", 150, 150).Point("far", 250, 50),
       100.0f, 4);
  ASSERT_EQ(music.PointSounds().size(), 4u);
  EXPECT_EQ(music.PointSounds()[1]->cellX, 3);
  music.UpdatePointSounds(At(10, 10));  // cell (0, 0): near block (0..1, 0..1)
  EXPECT_EQ(s.audio.Take(), (Calls{"play3d low 0.5 0.5 0", "play3d lost 1.5 1.5 0"}));
  music.UpdatePointSounds(At(20, 20));  // same cell: nothing
  EXPECT_EQ(s.audio.Take(), Calls{});
  music.UpdatePointSounds(At(110, 10));  // cell (1, 0): the unknown one is tried again, "far" joins
  EXPECT_EQ(s.audio.Take(), (Calls{"play3d lost 1.5 1.5 0", "play3d far 2.5 0.5 0"}));
  // In the last cell the block ends at cell 3.
  music.UpdatePointSounds(At(350, 350));
  EXPECT_EQ(s.audio.Take(), (Calls{"stop3d 1", "play3d high 3.5 3.5 0", "stop3d 2"}));
  // Beyond the map the clamped block is empty: everything stops.
  music.UpdatePointSounds(At(900, 900));
  EXPECT_EQ(s.audio.Take(), Calls{"stop3d 3"});
  music.UpdatePointSounds(At(350, 250));
  music.Clear();
  EXPECT_EQ(s.audio.Take(), (Calls{"play3d high 3.5 3.5 0", "stop3d 4"}));
  EXPECT_TRUE(music.PointSounds().empty());

  // Cells of coordinates far past the int range saturate; so does the player's (NaN: cell 0).
  AreaMusic tiny;
  Read(tiny, SoundChunkWriter().Point("edge", 2147483647, -2147483647 - 1), 0.001f, 4);
  EXPECT_EQ(tiny.PointSounds()[0]->cellX, 2147483647);
  EXPECT_EQ(tiny.PointSounds()[0]->cellY, -2147483647 - 1);
  tiny.UpdatePointSounds(At(3e38f, -3e38f));
  tiny.UpdatePointSounds(At(std::nanf(""), 0.0f));
  EXPECT_EQ(s.audio.Take(), Calls{});

  // No grid without a positive cell size.
  AreaMusic noGrid;
  Read(noGrid, SoundChunkWriter().Point("low", 50, 50), 0.0f, 4);
  noGrid.UpdatePointSounds(At(10, 10));
  EXPECT_EQ(s.audio.Take(), Calls{});
}

TEST(AreaMusic, TickTestsPointSoundsEveryFrameAndZonesEveryTwentieth) {
  SoundScope s;
  AreaMusic music;
  Read(music, SoundChunkWriter().Point("p", 50, 50).Zone("z", true, false, 0, 0, 100), 100.0f, 4);
  HasPlayer() = false;
  for (int i = 0; i < 40; ++i) music.Tick();
  EXPECT_EQ(s.audio.Take(), Calls{});
  EXPECT_EQ(s.Music(), Calls{});
  HasPlayer() = true;
  PlayerAt() = At(10, 10);
  for (int i = 0; i < 19; ++i) music.Tick();
  EXPECT_EQ(s.audio.Take(), Calls{"play3d p 0.5 0.5 0"});
  EXPECT_EQ(s.Music(), Calls{});
  music.Tick();
  EXPECT_EQ(s.Music(), Calls{"music z"});
}

// ---- map model paths

namespace {

constexpr float kPathIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

MapModelPathList ReadPaths(const PathListWriter& writer, uint32_t startTime) {
  const LogicPayload payload = writer.Build();
  LogicChunkReader in(payload.Bytes().data(), payload.Bytes().size());
  MapModelPathList paths;
  EXPECT_TRUE(ReadMapModelPaths(in, startTime, paths));
  return paths;
}

float Yaw(const MapModelPath& path) {
  float yaw = 0.0f;
  path.GetTransform(yaw);
  return yaw;
}

}  // namespace

TEST(MapModelPath, ModesMapTheClockOntoTheKeys) {
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  // Keys at 0, 1000 and 3000 ms: 100 units east at 100 a second, then 200 north at 100 a second.
  const std::vector<PathListWriter::Key> keys = {{100.0f, 0.0f, 0.0f, 100, 2.0f}, {100.0f, 200.0f, 0.0f, 100, 3.0f}};
  MapModelPathList paths = ReadPaths(
      PathListWriter().Path("once", 1, origin, kPathIdentity, 0, keys).Path("loop", 1, origin, kPathIdentity, 1, keys).Path("swing", 1, origin, kPathIdentity, 2, keys).Path("odd", 1, origin, kPathIdentity, 7, keys),
      500);
  ASSERT_EQ(paths.size(), 4u);
  MapModelPath& once = *paths[0];
  ASSERT_EQ(once.keys.size(), 3u);
  EXPECT_EQ(once.keys[1].time, 1000u);
  EXPECT_EQ(once.Duration(), 3000u);
  const struct {
    const char* why;
    size_t path;
    uint32_t now;
    GePoint3 at;
    float yaw;  // the heading: east 0, north 90, south 270
    float value;
  } kCases[] = {
      {"once, on the first leg", 0, 500 + 500, {50.0f, 0.0f, 0.0f}, 0.0f, 2.0f},
      {"once, after the end: the last key", 0, 500 + 9000, {100.0f, 200.0f, 0.0f}, 90.0f, 3.0f},
      {"loop wraps", 1, 500 + 3500, {50.0f, 0.0f, 0.0f}, 0.0f, 2.0f},
      {"swing at 4000: 2000 going back", 2, 500 + 4000, {100.0f, 100.0f, 0.0f}, 270.0f, 3.0f},
      {"swing at 7000: 1000 going forward", 2, 500 + 7000, {100.0f, 0.0f, 0.0f}, 90.0f, 3.0f},
  };
  for (const auto& c : kCases) {
    MapModelPath& path = *paths[c.path];
    path.Evaluate(c.now);
    const GePoint3& t = path.GetTransform().translate;
    EXPECT_NEAR(t.x, c.at.x, 1e-3) << c.why;
    EXPECT_NEAR(t.y, c.at.y, 1e-3) << c.why;
    EXPECT_NEAR(std::remainder(Yaw(path) - c.yaw, 360.0f), 0.0f, 0.1) << c.why;
    EXPECT_FLOAT_EQ(path.currentValue, c.value) << c.why;
  }
  // Another mode is not evaluated: the transform stays what it was.
  paths[3]->Evaluate(500 + 1500);
  EXPECT_EQ(paths[3]->GetTransform().translate, GePoint3{});
  EXPECT_FLOAT_EQ(paths[3]->currentValue, 1.0f);
}

TEST(MapModelPath, KeysWithoutFileKeysOrSpeed) {
  const float start[3] = {5.0f, 6.0f, 7.0f};
  const float turned[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  MapModelPathList paths = ReadPaths(PathListWriter()
                                         .Path("still", 1, start, turned, 1, {})
                                         .Path("one", 1, start, kPathIdentity, 0, {{5.0f, 16.0f, 7.0f, 10}})
                                         .Path("stuck", 1, start, kPathIdentity, 0, {{5.0f, 16.0f, 7.0f, 10}, {50.0f, 16.0f, 7.0f, 0}}),
                                     0);
  MapModelPath& still = *paths[0];
  ASSERT_EQ(still.keys.size(), 1u);
  EXPECT_EQ(still.Duration(), 0u);
  still.Evaluate(12345);
  EXPECT_EQ(still.GetTransform().translate, (GePoint3{5.0f, 6.0f, 7.0f}));
  EXPECT_FLOAT_EQ(still.GetTransform().rotation.m_afElement[0][1], -1.0f);
  EXPECT_FLOAT_EQ(Yaw(still), 0.0f);  // atan2(-1, 0) + 90
  // One file key: the start key and that key, so it moves.
  MapModelPath& one = *paths[1];
  ASSERT_EQ(one.keys.size(), 2u);
  EXPECT_EQ(one.Duration(), 1000u);
  one.Evaluate(500);
  EXPECT_NEAR(one.GetTransform().translate.y, 11.0f, 1e-4);
  // A key without speed takes the previous key's time.
  EXPECT_EQ(paths[2]->keys[2].time, paths[2]->keys[1].time);
  paths[2]->Evaluate(5000);
  EXPECT_NEAR(paths[2]->GetTransform().translate.x, 50.0f, 1e-4);
  ClearMapModelPaths(paths);
  EXPECT_TRUE(paths.empty());
}

TEST(MapModelPath, ActionsArePickedByWeight) {
  MapModelPath path;
  EXPECT_EQ(path.PickAction(), -1);
  path.currentActions = {{1, 10}, {0, 20}, {3, 30}};
  srand(7);
  int counts[3] = {};
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i) {
    const int32_t v = path.PickAction();
    ASSERT_TRUE(v == 10 || v == 30) << v;
    ++counts[v / 10 - 1];
  }
  EXPECT_NEAR(counts[0], kDraws / 4, kDraws / 20);
  EXPECT_NEAR(counts[2], kDraws * 3 / 4, kDraws / 20);
  // Weights that add up to 0: nothing to pick.
  path.currentActions = {{0, 1}};
  EXPECT_EQ(path.PickAction(), -1);
}
