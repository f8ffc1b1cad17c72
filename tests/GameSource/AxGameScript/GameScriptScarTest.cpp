// Scars on name plates: the scripts' scar states, the records the server sends and the plate's
// scar line and icon by state number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSecondsCounter.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

namespace scartest {

// The recording hooks report a character for kScarred alone. kNoCharacter is given a base record
// in one test but still has no character behind it, which covers that half of the lookup.
constexpr uint64_t kScarred = 0x5CA2, kNoCharacter = 0x5CA3;
constexpr uint32_t kNow = 1700000000;
// Every plate hook appends one line here, in call order. The tests compare the whole vector, so an
// extra, missing or reordered call fails them, and it has to be cleared before each step that is
// checked.
std::vector<std::string> g_plate;
std::vector<std::string> g_logs;

// The cast drops the fraction, so expected offsets read as "5,1" and not as "5.000000,1.000000".
std::string Number(float v) { return std::to_string(int(v)); }

// The lambdas capture nothing and write to the globals above, so they stay valid after this
// function returns.
ScarWorldHooks RecordingHooks() {
  ScarWorldHooks h;
  h.hasCharacter = [](uint64_t id) { return id == kScarred; };
  // This style reaches a scar system only when its OnEnterWorld runs. A system that has not
  // entered the world draws with an empty font and effect 0.
  h.lineStyle = [](ScarLineStyle& out) {
    out.font = "scar_font";
    out.colour = GeColor{1.0f, 0.0f, 0.0f, 1.0f};
    out.effect = 2;
    return true;
  };
  h.setLineStyle = [](uint64_t, int32_t line, const ScarLineStyle& s) {
    g_plate.push_back("style " + std::to_string(line) + " " + s.font + " " + std::to_string(s.effect));
  };
  h.setLineText = [](uint64_t, int32_t line, const char* text) {
    g_plate.push_back("text " + std::to_string(line) + " '" + text + "'");
  };
  h.setLineOffset = [](uint64_t, int32_t line, float x, float y) {
    g_plate.push_back("textAt " + std::to_string(line) + " " + Number(x) + "," + Number(y));
  };
  h.setIconImage = [](uint64_t, int32_t slot, const char* image) {
    g_plate.push_back("icon " + std::to_string(slot) + " '" + image + "'");
  };
  h.setIconOffset = [](uint64_t, int32_t slot, float x, float y) {
    g_plate.push_back("iconAt " + std::to_string(slot) + " " + Number(x) + "," + Number(y));
  };
  h.setScarShown = [](uint64_t, bool shown) { g_plate.push_back(shown ? "shown" : "hidden"); };
  return h;
}

// 31 bytes: family 0x1122334455667788, "Wolves", flag "\xC0\xC7" (a GBK character), the time.
ACTOR_SCAR_INFO ScarBytes(uint32_t appear) {
  uint8_t raw[31] = {};
  // Lowest byte first: i = 0 gives 0x88 and i = 7 gives 0x88 - 0x77 = 0x11, which a little-endian
  // read turns into 0x1122334455667788.
  for (int i = 0; i < 8; ++i) raw[i] = uint8_t(0x88 - 0x11 * i);
  // The name has bytes 8 to 23 and the flag bytes 24 to 26. The zeroed buffer supplies the
  // terminator of both.
  std::memcpy(raw + 8, "Wolves", 6);
  std::memcpy(raw + 24, "\xC0\xC7", 2);
  // The time starts at byte 27, which is not aligned for a uint32_t, so it is copied and not
  // assigned through a pointer.
  std::memcpy(raw + 27, &appear, 4);
  ACTOR_SCAR_INFO info{};
  // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
  EXPECT_TRUE(AxScarSystem::ReadScarInfo(raw, sizeof raw, info));
  return info;
}

// Gives each test a fresh Lua module, a fixed clock, a one-record scar table and recording hooks.
// The clock, the hooks and the Lua module are global, so whatever SetUp installs there TearDown
// has to put back or destroy, or it would leak into later tests.
class ScarSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    AxScriptsManager::Instance();  // the binding type finder
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(m->Init(nullptr));
    luaopen_GameScript(m->GetLuaState());
    // Drops whatever opening the GameScript module left on the Lua stack, so the tests start with
    // an empty one.
    lua_settop(m->GetLuaState(), 0);
    savedSeconds = GetSecondsCounter();
    SetSecondsCounter(kNow);
    auto w = tabletest::StoredTables::Writer<AxFamilyScarTable>();
    w.PutI32(w.AddRecord(), 0, 60);  // a scar lasts an hour
    tables.Load<AxFamilyScarTable>(w);
    SetScarWorldHooks(RecordingHooks());
    savedLog = GetLogHook();
    SetLogHook([](const char* channel, int32_t, const char* text) { g_logs.push_back(std::string(channel) + ": " + text); });
    g_plate.clear(), g_logs.clear();
    scars.SetStates({});
  }
  void TearDown() override {
    SetLogHook(savedLog);
    SetScarWorldHooks(ScarWorldHooks());
    SetSecondsCounter(savedSeconds);
    GeScriptModuleLuaImpl::DestroyInstance();
  }
  bool Run(const char* code) { return GeScriptModuleLuaImpl::Peek()->DoString(code); }
  // Only the x offsets vary. The y values are fixed at 1 for the image and 2 for the text, which
  // is why expected positions read "5,1" and "6,2".
  static ScarInfo State(int32_t max, const char* image, float ix, float tx) {
    ScarInfo s;
    s.nMaxState = max, s.szImage = image, s.imagePos = {ix, 1.0f}, s.textPos = {tx, 2.0f};
    return s;
  }

  // Belongs to the fixture and is new for each test, unlike the shared system that GetScarSystem()
  // returns.
  AxScarSystem scars;
  tabletest::StoredTables tables;
  uint32_t savedSeconds = 0;
  GeLogHook savedLog = nullptr;
};

// The scripts are asked for a count, then for each state by an index from 0. With a count of 3,
// index 1 raises an error yet keeps its place as a default state, so index 2 still lands in
// states[2] with maximum (2 + 1) * 10 = 30.
TEST_F(ScarSystemTest, EnteringTheWorldTakesTheStyleAndTheScriptsStates) {
  ASSERT_TRUE(Run("function GetActorScarStateNum() return 3 end\n"
                  "function GetActorScarInfo(i)\n"
                  "  if i == 1 then error('no state') end\n"
                  "  local s = GameScript.ScarInfo()\n"
                  "  s.nMaxState = (i + 1) * 10; s.szImage = 'scar' .. i\n"
                  "  local p = GameScript.GePoint(); p.x = i; s.imagePos = p\n"
                  "  return s\n"
                  "end"));
  scars.OnEnterWorld();
  EXPECT_EQ(scars.GetLineStyle().font, "scar_font");
  EXPECT_EQ(scars.GetLineStyle().effect, 2);
  const std::vector<ScarInfo>& states = scars.GetStates();
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0].nMaxState, 10);
  EXPECT_EQ(states[0].szImage, "scar0");
  EXPECT_EQ(states[1].nMaxState, -1) << "a failed call adds a default state";
  EXPECT_EQ(states[1].szImage, "");
  EXPECT_EQ(states[2].nMaxState, 30);
  EXPECT_EQ(states[2].szImage, "scar2");
  EXPECT_EQ(states[2].imagePos.x, 2.0f);
  EXPECT_TRUE(g_logs.empty());

  // What is not a state object: a default state; the count's forms.
  struct Case {
    const char* count;
    const char* info;
    size_t states;
    // Compared only when at least one state is expected, so the 0 in the rows without states is a
    // filler.
    int32_t firstMax;
    bool logged;
  } cases[] = {
      {"return 2", "return 'scar'", 2, -1, false},
      {"return 2", "return GameScript.GePoint()", 2, -1, false},
      {"return -5", "return GameScript.ScarInfo()", 0, 0, false},
      {"return 'many'", "return GameScript.ScarInfo()", 0, 0, false},
      {"return 1e9", "return nil", size_t(AxScarSystem::kMaxStates), -1, true},
  };
  for (const Case& c : cases) {
    g_logs.clear();
    ASSERT_TRUE(Run((std::string("function GetActorScarStateNum() ") + c.count + " end\n" +
                     "function GetActorScarInfo(i) " + c.info + " end").c_str()));
    // Replaces the earlier list and does not add to it: the rows expecting 0 states follow rows
    // that left 2.
    scars.LoadStates();
    ASSERT_EQ(scars.GetStates().size(), c.states) << c.count << " / " << c.info;
    if (c.states) { EXPECT_EQ(scars.GetStates()[0].nMaxState, c.firstMax) << c.info; }
    EXPECT_EQ(g_logs.size(), c.logged ? 1u : 0u) << c.count;
  }
  // Reads the log left by the last row, since the loop clears it only at the start of a pass. The
  // row that logs must therefore stay last.
  ASSERT_FALSE(g_logs.empty());
  EXPECT_NE(g_logs[0].find("AxScarSystem: GetActorScarStateNum returned 1000000000"), std::string::npos) << g_logs[0];
}

// The chosen state is the first whose maximum is strictly above the number. With maxima 10, 20 and
// 30, 9 picks a.png, 15 picks b.png, 29 picks the third, and 30 finds none and clears the plate.
TEST_F(ScarSystemTest, ThePlateShowsTheStateBelowWhoseMaximumTheNumberLies) {
  scars.SetStates({State(10, "a.png", 1, 4), State(20, "b.png", 5, 6), State(30, "", 7, 8)});
  // The base record must exist before SetScarRecord, which ignores an id without one.
  GeBaseInfoData* base = GetOrCreateBaseInfoData(kScarred);
  scars.SetScarRecord(kScarred, ScarBytes(kNow - 60));
  const std::vector<std::string> cleared0 = {"icon 0 ''", "text 0 ''", "hidden"};
  const std::vector<std::string> cleared1 = {"icon 1 ''", "text 0 ''", "hidden"};
  // Builds the full expected call sequence for a visible scar: style, icon, icon offset, text,
  // text offset, then shown.
  const auto shown = [](int slot, const char* image, const char* at, const char* textAt) {
    return std::vector<std::string>{"style 0 scar_font 2", std::string("icon ") + std::to_string(slot) + " '" + image + "'",
                                    std::string("iconAt ") + std::to_string(slot) + " " + at, "text 0 '\xC0\xC7'",
                                    std::string("textAt 0 ") + textAt, "shown"};
  };
  scars.OnEnterWorld();  // takes the style; no scripts: no states
  // Has to follow OnEnterWorld, which reloads the list from the scripts and would discard states
  // set earlier.
  scars.SetStates({State(10, "a.png", 1, 4), State(20, "b.png", 5, 6), State(30, "", 7, 8)});
  struct Case {
    int32_t number;
    std::vector<std::string> plate;
  } cases[] = {
      {15, shown(0, "b.png", "5,1", "6,2")},
      {9, shown(0, "a.png", "1,1", "4,2")},
      {-1, shown(1, "a.png", "1,1", "4,2")},  // -1 takes the other icon slot
      {29, shown(0, "", "7,1", "8,2")},       // an empty image clears the icon
      {30, cleared0},
      {1000, cleared0},
  };
  for (const Case& c : cases) {
    g_plate.clear();
    // One call both stores the number in the base record and redraws the plate, so both are
    // checked.
    scars.SetScarState(kScarred, c.number);
    EXPECT_EQ(base->GetScarState(), c.number);
    EXPECT_EQ(g_plate, c.plate) << c.number;
  }

  // A scar run out (or never set) shows nothing, whatever the number.
  SetSecondsCounter(kNow + 3600);
  g_plate.clear();
  // The scar began at kNow - 60 and the clock now stands at kNow + 3600, so its age is 3660
  // seconds, past the 3600 that the table allows.
  scars.SetScarState(kScarred, -1);
  EXPECT_EQ(g_plate, cleared1);
  g_plate.clear();
  scars.SetScarState(kScarred, 15);
  EXPECT_EQ(g_plate, cleared0);

  // Without the character or its record: nothing.
  g_plate.clear();
  // This id has a base record but no character, while 0xDEAD has neither.
  GetOrCreateBaseInfoData(kNoCharacter);
  scars.RefreshScar(kNoCharacter);
  scars.RefreshScar(0xDEAD);
  EXPECT_TRUE(g_plate.empty());
}

TEST_F(ScarSystemTest, ARecordFromTheServerIsKeptAndCountsOneChange) {
  GeBaseInfoData* base = GetOrCreateBaseInfoData(kScarred);
  // Taken after the record is created, so only the change made by SetScarRecord is counted.
  const uint32_t before = base->GetChangeCount();
  const ACTOR_SCAR_INFO info = ScarBytes(kNow - 10);
  EXPECT_EQ(info.family_rid, 0x1122334455667788ull);
  EXPECT_STREQ(info.family_name, "Wolves");
  EXPECT_EQ(info.appear_time, kNow - 10);
  scars.SetScarRecord(kScarred, info);
  EXPECT_EQ(base->GetChangeCount(), before + 1);
  const GeBaseInfoData::ScarRecord& kept = base->GetScarRecord();
  // The first 24 bytes are the 8-byte family id and the 16-byte name, kept as one raw block. The
  // flag and time are stored apart.
  EXPECT_EQ(std::memcmp(kept.data, &info, 24), 0);
  EXPECT_STREQ(kept.text, "\xC0\xC7");
  EXPECT_EQ(kept.startTime, kNow - 10);
  EXPECT_EQ(base->GetScarText(), "\xC0\xC7");

  // A flag of three bytes with no end is cut to two; a short body is refused.
  ACTOR_SCAR_INFO full = info;
  std::memcpy(full.family_flag, "ABC", 3);
  scars.SetScarRecord(kScarred, full);
  EXPECT_EQ(base->GetScarText(), "AB");
  // One byte less than the 31 a record needs.
  uint8_t shortBody[30] = {};
  // Filled beforehand, so that the last check can show a refused read leaves the output's family
  // id alone.
  ACTOR_SCAR_INFO untouched = info;
  EXPECT_FALSE(AxScarSystem::ReadScarInfo(shortBody, sizeof shortBody, untouched));
  EXPECT_FALSE(AxScarSystem::ReadScarInfo(nullptr, 31, untouched));
  EXPECT_EQ(untouched.family_rid, info.family_rid);

  // A record for an id without a base record changes nothing and does not fail.
  scars.SetScarRecord(0xDEAD, info);
  // FindBaseInfoData does not create a record, so null here shows that SetScarRecord did not
  // create one either.
  EXPECT_EQ(FindBaseInfoData(0xDEAD), nullptr);
}

// The tower's state sync of a character carries its scar state number to the world's scar system.
TEST_F(ScarSystemTest, TheTowerStateSyncSetsTheScarState) {
  GeBaseInfoData* base = GetOrCreateBaseInfoData(kScarred);
  AxScarSystem* world = GetScarSystem();
  world->SetStates({State(20, "w.png", 3, 4)});
  world->SetScarRecord(kScarred, ScarBytes(kNow - 60));
  // The style line has an empty font and effect 0 because this system does not enter the world
  // here. With a single state of maximum 20, layer 15 shows it and layer 20 already clears the
  // plate.
  const struct {
    int16_t layer;
    std::vector<std::string> plate;
  } cases[] = {
      {15, {"style 0  0", "icon 0 'w.png'", "iconAt 0 3,1", "text 0 '\xC0\xC7'", "textAt 0 4,2", "shown"}},
      {20, {"icon 0 ''", "text 0 ''", "hidden"}},
  };
  for (const auto& c : cases) {
    g_plate.clear();
    GetTTTSystem()->OnActorStateSync(kScarred, c.layer);
    EXPECT_EQ(base->GetScarState(), c.layer);
    EXPECT_EQ(GetTTTSystem()->GetLastLayer(), c.layer);
    EXPECT_EQ(g_plate, c.plate) << c.layer;
  }
  // The shared system outlives the fixture, and TearDown does not touch its states, so they are
  // emptied by hand.
  world->SetStates({});
}

}  // namespace scartest
