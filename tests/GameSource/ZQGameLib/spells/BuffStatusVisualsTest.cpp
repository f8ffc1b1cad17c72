// Status effects of buffs on a character: the file the script's state chooses, the one visible
// effect of layers 1..3, stopping and state changes, and buffs never shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/BuffStatusVisuals.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// Plays every file as an instance with one layer, whose visibility the test reads.
class RecordingOwner : public BuffVisualOwner {
public:
  UCinematicDataInstance* PlayStatusEffect(const char* file) override {
    files.push_back(file);
    if (failing) return nullptr;
    auto* effect = new UCinematicDataInstance();
    effect->layers.push_back(new UCinematicLayerInstance(nullptr, effect));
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

class StatusVisuals : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartEngineMemory(); }
  void SetUp() override {
    m_spells = new USpellManager;
    SetCurrentSpellManager(m_spells);
    m_visuals.SetOwner(&m_owner);
  }
  void TearDown() override { SetCurrentSpellManager(nullptr); }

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

}  // namespace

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
    ASSERT_EQ(m_visuals.GetLayer(0).size(), 1u);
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
  m_visuals.OnBuffChange(Entry(300, 2), kBuffAddedByList, 0);
  EXPECT_EQ(m_owner.files, std::vector<std::string>{"status0.cmt"});
  EXPECT_TRUE(m_visuals.GetLayer(0).empty());
}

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
  ASSERT_EQ(m_owner.played.size(), 4u);
  const auto visible = [&] {
    std::vector<bool> v;
    for (const auto& e : m_owner.played) v.push_back(RecordingOwner::Visible(e));
    return v;
  };
  EXPECT_EQ(visible(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(m_visuals.GetShown(), m_owner.played[1]);

  m_visuals.OnBuffChange(second, kBuffRemovedByList, 0);
  EXPECT_TRUE(m_owner.played[1]->stopped);
  EXPECT_EQ(m_owner.idleRefreshes, 1);
  EXPECT_EQ(m_visuals.GetShown(), m_owner.played[0]) << "the earlier layer-2 effect shows";
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, true}));
  m_visuals.OnBuffChange(first, kBuffRemoved, 0);
  EXPECT_EQ(m_visuals.GetShown(), m_owner.played[2]) << "then layer 1";

  // A state change plays the other file in place, untagged and not refreshed; the same state: nothing.
  m_owner.files.clear();
  m_visuals.OnBuffChange(low, kBuffStateChanged, 1);
  EXPECT_TRUE(m_owner.files.empty());
  m_visuals.OnBuffChange(low, kBuffStateChanged, 3);
  EXPECT_EQ(m_owner.files, std::vector<std::string>{"status11_3.cmt"});
  EXPECT_TRUE(m_owner.played[2]->stopped);
  EXPECT_EQ(m_visuals.GetShown(), nullptr);
  EXPECT_EQ(m_visuals.GetLayer(1)[0].state, 3);
  EXPECT_EQ(m_visuals.GetLayer(1)[0].effect, m_owner.played[4]);

  m_visuals.Clear();
  for (int layer = 0; layer < BuffStatusVisuals::kLayers; ++layer) EXPECT_TRUE(m_visuals.GetLayer(layer).empty());
  EXPECT_TRUE(m_owner.played[3]->stopped && m_owner.played[4]->stopped);
}

TEST_F(StatusVisuals, PriorityFourAndEmptyEntriesShowNothing) {
  m_scripts.Recorder().Define("AxGetBuffState", "1");
  m_scripts.Recorder().Define("RunCDEffect");
  m_owner.local = true;
  m_buffs.Add(40, 0, 4, 40);
  m_visuals.OnBuffChange(Entry(40, 1), kBuffAdded, 0);
  m_visuals.OnBuffChange(AxBuffData::Empty(), kBuffAdded, 0);
  EXPECT_TRUE(m_owner.files.empty());
  EXPECT_TRUE(m_scripts.Recorder().Calls("AxGetBuffState").empty());
  EXPECT_TRUE(m_scripts.Recorder().Calls("RunCDEffect").empty());
  BuffStatusVisuals ownerless;
  m_buffs.Add(41, 0, 1, 41);
  ownerless.OnBuffChange(Entry(41, 2), kBuffAdded, 0);
  EXPECT_TRUE(m_owner.files.empty());
}
