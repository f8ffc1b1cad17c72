// Status effects of buffs on a character: the file the script's state chooses, the one visible
// effect of layers 1..3, stopping and state changes, buffs never shown, and the local player's
// cool-down sweep on the icon of the spell learned in the buff's hint group.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/BuffStatusVisuals.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "engine/fs/UBinaryReader.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// Plays every file as an instance with one layer, whose visibility the test reads.
class RecordingOwner : public BuffVisualOwner {
public:
  // The name is logged before the failure switch is tested, so a failed load still shows which
  // file was asked for.
  UCinematicDataInstance* PlayStatusEffect(const char* file) override {
    files.push_back(file);
    if (failing) return nullptr;
    auto* effect = new UCinematicDataInstance();
    // Visible reads layers[0], so an effect without this layer could not be inspected.
    effect->layers.push_back(new UCinematicLayerInstance(nullptr, effect));
    // Keeps a reference of its own, so a test can still read the stopped and visible flags after
    // the visuals have let the effect go.
    played.push_back(effect);
    return effect;
  }
  void RefreshIdleAnimation(bool force) override { ++idleRefreshes; }
  bool IsStatusOwnerLocalPlayer() const override { return local; }

  static bool Visible(const UCinematicDataInstance* e) { return e->layers[0]->visible; }

  std::vector<std::string> files;
  std::vector<NiPointer<UCinematicDataInstance>> played;
  int idleRefreshes = 0;
  bool failing = false;
  bool local = false;
};

// Connects one BuffStatusVisuals to the recording owner and makes a new spell manager the current
// one. Tests define what the script answers, add rows to the buff table, and then drive everything
// through OnBuffChange.
class StatusVisuals : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartEngineMemory(); }
  void SetUp() override {
    m_spells = new USpellManager;
    SetCurrentSpellManager(m_spells);
    m_visuals.SetOwner(&m_owner);
  }
  // The current manager is global, so it is cleared before m_spells gives up the fixture's
  // reference.
  void TearDown() override { SetCurrentSpellManager(nullptr); }

  // The third MakeBuff argument is fixed at 5000 because the tests on this fixture do not look at
  // it; the sweep test below checks its own value of 7000.
  AxBuffInfo Entry(int32_t id, uint64_t instance) {
    AxBuffInfo e;
    e.Fill(bufftest::MakeBuff(uint32_t(id), instance, 5000));
    return e;
  }

  RecordingScriptModule m_scripts;
  bufftest::BuffTableScope m_buffs;
  NiPointer<USpellManager> m_spells;
  RecordingOwner m_owner;
  BuffStatusVisuals m_visuals;
};


// State 1 gives the plain name, and another state is appended after an underscore: number 31 with
// state 2 becomes "status31_2.cmt". A script that raises or returns text counts as state 0, hence
// "status31_0.cmt". Each case removes its buff again, so the next one starts with layer 0 empty.
TEST_F(StatusVisuals, TheScriptsStateChoosesTheFile) {
  m_buffs.Add(300, 0, 0, 31);
  m_buffs.Add(301, 0, 0, 0);  // no effect number: the id itself
  const struct {
    const char* name;
    const char* answer;  // Lua expression; null: the function raises
    int32_t id;
    const char* file;
  } kCases[] = {{"state 1", "1", 300, "status31.cmt"},       {"state 2", "2", 300, "status31_2.cmt"},
                {"a failing script", nullptr, 300, "status31_0.cmt"}, {"a text", "'x'", 300, "status31_0.cmt"},
                {"the id as number", "1", 301, "status301.cmt"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.answer)
      m_scripts.Recorder().Define("AxGetBuffState", c.answer);
    else
      m_scripts.Recorder().Raise("AxGetBuffState", "'broken'");
    m_owner.files.clear();
    const AxBuffInfo e = Entry(c.id, 1);
    m_visuals.OnBuffChange(e, kBuffAdded, 0);
    EXPECT_EQ(m_owner.files, std::vector<std::string>{c.file});
    // Fatal on purpose, since the next two checks index element 0.
    ASSERT_EQ(m_visuals.GetLayer(0).size(), 1u);
    // This stored state is what a later kBuffStateChanged is measured against, as the next test
    // shows with states 1 and 3.
    EXPECT_EQ(m_visuals.GetLayer(0)[0].state, 1) << "the node's state is 1 whatever the script said";
    EXPECT_EQ(m_visuals.GetLayer(0)[0].effect->tag, BuffStatusVisuals::kEffectTag);
    m_visuals.OnBuffChange(e, kBuffRemoved, 0);
    EXPECT_TRUE(m_visuals.GetLayer(0).empty());
  }
  // Without a spell manager the number is 0; a failed load leaves no node.
  SetCurrentSpellManager(nullptr);
  m_scripts.Recorder().Define("AxGetBuffState", "1");
  m_owner.files.clear();
  m_owner.failing = true;
  // The row of buff 300 with its number 31 is still in the table, yet the file is "status0.cmt",
  // because the number is reached through the spell manager.
  m_visuals.OnBuffChange(Entry(300, 2), kBuffAddedByList, 0);
  EXPECT_EQ(m_owner.files, std::vector<std::string>{"status0.cmt"});
  EXPECT_TRUE(m_visuals.GetLayer(0).empty());
}

// The third argument of Add decides the layer. Two effects compete on layer 2, one waits on layer
// 1, and one sits on layer 0, which takes no part in the contest. Removing the winners one by one
// shows who follows.
TEST_F(StatusVisuals, OnlyTheNewestOfTheHighestLayerIsVisible) {
  m_scripts.Recorder().Define("AxGetBuffState", "1");
  m_buffs.Add(21, 0, 2, 21);
  m_buffs.Add(22, 0, 2, 22);
  m_buffs.Add(11, 0, 1, 11);
  m_buffs.Add(1, 0, 0, 1);
  const AxBuffInfo first = Entry(21, 1), second = Entry(22, 2), low = Entry(11, 3), ground = Entry(1, 4);
  m_visuals.OnBuffChange(first, kBuffAdded, 0);
  m_visuals.OnBuffChange(second, kBuffAdded, 0);
  m_visuals.OnBuffChange(low, kBuffAdded, 0);
  m_visuals.OnBuffChange(ground, kBuffAdded, 0);
  // The indices into played used below follow the order of the four adds: 0 first, 1 second, 2
  // low, 3 ground. The replacement file played later becomes 4.
  ASSERT_EQ(m_owner.played.size(), 4u);
  // Reads the flags anew at each call, so the same lambda serves before and after a removal.
  const auto visible = [&] {
    std::vector<bool> v;
    for (const auto& e : m_owner.played) v.push_back(RecordingOwner::Visible(e));
    return v;
  };
  // On layer 2 the later add hides the earlier one, layer 1 stays hidden beneath them, and the
  // layer 0 effect is visible regardless.
  EXPECT_EQ(visible(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(m_visuals.GetShown(), m_owner.played[1]);

  m_visuals.OnBuffChange(second, kBuffRemovedByList, 0);
  EXPECT_TRUE(m_owner.played[1]->stopped);
  EXPECT_EQ(m_owner.idleRefreshes, 1);
  EXPECT_EQ(m_visuals.GetShown(), m_owner.played[0]) << "the earlier layer-2 effect shows";
  // Index 1 is still true: stopping an effect does not clear its layer's visible flag, so stopped
  // is what tells that it has ended.
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, true}));
  m_visuals.OnBuffChange(first, kBuffRemoved, 0);
  EXPECT_EQ(m_visuals.GetShown(), m_owner.played[2]) << "then layer 1";

  // A state change plays the other file in place, untagged and not refreshed; the same state: nothing.
  m_owner.files.clear();
  // low was stored with state 1, so this change brings nothing new and plays no file.
  m_visuals.OnBuffChange(low, kBuffStateChanged, 1);
  EXPECT_TRUE(m_owner.files.empty());
  m_visuals.OnBuffChange(low, kBuffStateChanged, 3);
  EXPECT_EQ(m_owner.files, std::vector<std::string>{"status11_3.cmt"});
  EXPECT_TRUE(m_owner.played[2]->stopped);
  // The old effect was the shown one. Its replacement sits in the layer, but no new choice is made
  // here, so nothing counts as shown.
  EXPECT_EQ(m_visuals.GetShown(), nullptr);
  EXPECT_EQ(m_visuals.GetLayer(1)[0].state, 3);
  EXPECT_EQ(m_visuals.GetLayer(1)[0].effect, m_owner.played[4]);

  m_visuals.Clear();
  for (int layer = 0; layer < BuffStatusVisuals::kLayers; ++layer) EXPECT_TRUE(m_visuals.GetLayer(layer).empty());
  // Only 3 and 4 were still held when Clear ran; 0, 1 and 2 had been stopped by the earlier steps.
  EXPECT_TRUE(m_owner.played[3]->stopped && m_owner.played[4]->stopped);
}

// Such entries have to be dropped before the script is asked, not merely before a file is played,
// which is why the recorded script calls are checked too.
TEST_F(StatusVisuals, PriorityFourAndEmptyEntriesShowNothing) {
  m_scripts.Recorder().Define("AxGetBuffState", "1");
  m_scripts.Recorder().Define("RunCDEffect");
  // With a local owner, a missing RunCDEffect call is due to the entry and not to the character
  // being someone else's.
  m_owner.local = true;
  m_buffs.Add(40, 0, 4, 40);
  m_visuals.OnBuffChange(Entry(40, 1), kBuffAdded, 0);
  m_visuals.OnBuffChange(AxBuffData::Empty(), kBuffAdded, 0);
  EXPECT_TRUE(m_owner.files.empty());
  EXPECT_TRUE(m_scripts.Recorder().Calls("AxGetBuffState").empty());
  EXPECT_TRUE(m_scripts.Recorder().Calls("RunCDEffect").empty());
  // SetOwner is never called on this one. A buff of priority 1 would otherwise play a file, so the
  // add has to cope with having no owner.
  BuffStatusVisuals ownerless;
  m_buffs.Add(41, 0, 1, 41);
  ownerless.OnBuffChange(Entry(41, 2), kBuffAdded, 0);
  EXPECT_TRUE(m_owner.files.empty());
}


// A spell table and a spell book: group 10 has spells 101 (level 1) and 102 (level 2, icon
// "Icon_102"); group 20's spell 201 has no icon; group 30 is never learned.
class LocalPlayerSweep : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartEngineMemory(); }
  // The spell and learn tables are loaded before Build, which makes the book from them, and the
  // learned levels are set only after that. The book comes from a global getter and is not owned
  // here, so OnLeaveWorld runs before the levels are set and again in TearDown.
  void SetUp() override {
    auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
    const struct {
      int32_t id, level, group;
      const char* icon;
    } kSpells[] = {{101, 1, 10, "Icon_101"}, {102, 2, 10, "Icon_102"}, {201, 1, 20, ""}, {301, 1, 30, "Icon_301"}};
    for (const auto& s : kSpells) {
      const size_t r = spells.AddRecord();
      // The second argument is the byte offset of the field within the record: id at 0, level at
      // 8, group at 16, icon text at 32.
      spells.PutI32(r, 0, s.id);
      spells.PutI32(r, 8, s.level);
      spells.PutI32(r, 16, s.group);
      spells.PutText(r, 32, s.icon);
    }
    m_tables.Load<AxDataResSpellTable>(spells);
    // Every spell in the book of career 0 (kind 1), where the book learns their groups' levels.
    auto learn = tabletest::StoredTables::Writer<AxDataResSpellLearnTable>();
    for (const auto& s : kSpells) {
      const size_t r = learn.AddRecord();
      learn.PutKey(r, s.id);
      learn.PutI32(r, 8, 1);
      learn.PutI32(r, 12, 0);
    }
    m_tables.Load<AxDataResSpellLearnTable>(learn);
    m_book = GetSpellBookData();
    m_book->Build();
    m_book->OnLeaveWorld();
    // Level 2 in group 10 points at spell 102, the row holding that group and level; level 1 in
    // group 20 points at 201.
    m_book->SetLearned(10, 2);
    m_book->SetLearned(20, 1);

    m_spells = new USpellManager;
    // The bytes have to be stored under this name before the reader opens the same name below
    // Data\Table.
    tabletest::PutTable("sweep.test", std::vector<uint8_t>(4, 0));  // no properties, the table taken
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    ASSERT_TRUE(reader->Open("Data\\Table\\sweep.test"));
    m_spells->LoadSpellProperties(*reader);
    SetCurrentSpellManager(m_spells);
    m_buffs = std::make_unique<bufftest::BuffTableScope>();
    m_scripts.Recorder().Define("AxGetBuffState", "1");
    m_scripts.Recorder().Define("RunCDEffect");
    m_scripts.Recorder().Define("StopCDEffect");
    m_visuals.SetOwner(&m_owner);
  }
  void TearDown() override {
    // Clearing comes first, while the buff table, the spell manager and the scripts are all still
    // there for whatever the visuals do when they stop.
    m_visuals.Clear();
    m_buffs.reset();
    SetCurrentSpellManager(nullptr);
    m_book->OnLeaveWorld();
  }

  tabletest::StoredTables m_tables;
  AxSpellBookData* m_book = nullptr;
  NiPointer<USpellManager> m_spells;
  std::unique_ptr<bufftest::BuffTableScope> m_buffs;
  RecordingScriptModule m_scripts;
  RecordingOwner m_owner;
  BuffStatusVisuals m_visuals;
};


// Each case adds one buff and removes it at once, then compares the start and stop calls. The
// first case traces the lookup: hint group 10, learned level 2, spell 102, icon "Icon_102".
TEST_F(LocalPlayerSweep, TheLearnedSpellOfTheHintGroupSweepsWhileTheBuffLasts) {
  const struct {
    const char* name;
    bool local;
    int32_t hintGroup;
    bool failingEffect;
    int32_t spell;  // 0: no sweep
    const char* icon;
  } kCases[] = {
      {"the learned level's spell", true, 10, false, 102, "Icon_102"},
      {"the effect fails to load: the sweep still runs", true, 10, true, 102, "Icon_102"},
      {"another character", false, 10, false, 0, nullptr},
      {"a spell without an icon", true, 20, false, 0, nullptr},
      {"a group not learned", true, 30, false, 0, nullptr},
      {"no hint group", true, 0, false, 0, nullptr},
  };
  int32_t id = 500;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Drops the calls of the previous case; the functions defined in SetUp have to survive this,
    // since later cases still count on them.
    m_scripts.Recorder().Clear();
    m_owner.local = c.local;
    m_owner.failing = c.failingEffect;
    // A fresh id per case, 501 to 506, keeps each row apart from those the earlier cases added.
    ++id;
    // Add returns the row itself, so the hint group is in place before the buff arrives.
    m_buffs->Add(id, 0, 1, id).hintGroup = c.hintGroup;
    AxBuffInfo e;
    e.Fill(bufftest::MakeBuff(uint32_t(id), uint64_t(id), 7000));
    m_visuals.OnBuffChange(e, kBuffAdded, 0);
    m_visuals.OnBuffChange(e, kBuffRemoved, 0);
    const auto runs = m_scripts.Recorder().Calls("RunCDEffect");
    const auto stops = m_scripts.Recorder().Calls("StopCDEffect");
    // Without a started sweep the removal must not send a stop either, so both lists have to be
    // empty.
    if (c.spell == 0) {
      EXPECT_TRUE(runs.empty());
      EXPECT_TRUE(stops.empty());
      continue;
    }
    // RunCDEffect(icon, spell, duration, buff id), then StopCDEffect(spell).
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].args.size(), 4u);
    EXPECT_EQ(runs[0].args[0].text, c.icon);
    EXPECT_EQ(runs[0].args[1].number, c.spell);
    EXPECT_EQ(runs[0].args[2].number, 7000);
    EXPECT_EQ(runs[0].args[3].number, id);
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_EQ(stops[0].args.size(), 1u);
    EXPECT_EQ(stops[0].args[0].number, c.spell);
  }
}
}  // namespace
