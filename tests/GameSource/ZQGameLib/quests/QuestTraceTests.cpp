// The traced quests: the list's order and bound, the trace text, the automatic tracing, the
// delayed save into the settings block and the restore after a new login.
#include <functional>

#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/util/GeLittleEndian.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/support/RecordingNetSystem.h"

namespace {

using Ids = std::vector<int32_t>;

// Quests 1 to 11 in the log (11 finished); 4 to 6 in the group "乙", the others in "甲".
class QuestTraces : public QuestWorld {
protected:
  void SetUp() override {
    QuestWorld::SetUp();
    std::vector<Quest> rows;
    // Quest 12 gets a table row but is not accepted below, which gives the tests a quest that is
    // known yet not in the log.
    for (int32_t id = 1; id <= 12; ++id)
      rows.push_back({.id = id, .objectives = {{2, 9, 5}}, .groupTitle = id >= 4 && id <= 6 ? "乙" : "甲"});
    m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>(rows));
    Enter();
    QuestInfoBuilder info(kPlayer, kNoon);
    for (int32_t id = 1; id <= 10; ++id) info.Accept(id, 1);
    info.Accept(11, 2);
    Sync(info);
  }
  void TearDown() override {
    // The settings belong to a singleton, so ids saved by one test would otherwise still be there
    // for the next.
    AxPlayerServerConfig::Instance()->ClearSettings();
    QuestWorld::TearDown();
  }
  ZQQuestUIManager& UI() { return *m_root->GetUIManager(); }
  static Ids Traced() {
    Ids ids;
    AxQuestTraceManager::Instance().GetTracedQuests(ids);
    return ids;
  }
  // Reads the ids straight from the settings block: little-endian 32-bit values one after another,
  // slot 3 being 12 bytes past the first. An unused slot reads as 0.
  static Ids Saved() {
    Ids ids;
    for (size_t i = 0; i < uiset_actor_layout::kTracedQuestCount; ++i)
      ids.push_back(int32_t(GetLeU32(AxPlayerServerConfig::Instance()->GetSettingsBlock(), uiset_actor_layout::kTracedQuests + 4 * i)));
    return ids;
  }
  // The trace text of the quests in order, without its closing breaks.
  std::string TextOf(const Ids& ids) {
    std::string text;
    // Built from the same TraceText the panel uses, so comparisons with it test which quests
    // appear and in what order, not their wording.
    for (int32_t id : ids) text += QuestMarkup::TraceText(M().GetInstance(id));
    while (text.size() >= 4 && text.compare(text.size() - 4, 4, "<br>") == 0) text.resize(text.size() - 4);
    return text;
  }
};

TEST_F(QuestTraces, TheListKeepsEightNewestFirstAndSavesAMinuteApart) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // One action and the state expected right after it. The steps share one world, so each row
  // starts from the lists, timer and upload count the row before left behind; inserting or moving
  // a row changes what the later ones must expect.
  struct Step {
    const char* what;
    std::function<bool()> act;  // its answer, where it has one
    bool answer;
    Ids traced;
    bool dirty;
    Ids saved;
    size_t uploads;
  };
  const Ids none(8, 0);
  // TraceQuest stands left of the && so that a refused id does not keep the following ones from
  // being tried. The ids are captured by value because the returned function outlives the
  // parameter.
  auto trace = [this](std::vector<int32_t> ids) {
    return [this, ids] {
      bool all = true;
      for (int32_t id : ids) all = UI().TraceQuest(id) && all;
      return all;
    };
  };
  // Update has no answer to check, so the step reports true.
  auto frame = [this](float seconds) {
    return [this, seconds] {
      UI().Update(seconds);
      return true;
    };
  };
  // The first change is saved at the next frame, which starts a minute's wait. Two frames of 30
  // seconds use that minute up without saving, and the small frame after them writes the list.
  // Tracing a quest already among the first three leaves the order alone, while quest 4 at
  // position 6 moves to the front.
  const std::vector<Step> steps = {
      {"trace 1", trace({1}), true, {1}, true, none, 0},
      {"first frame saves", frame(0.016f), true, {1}, false, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"position 1 changes nothing", trace({1}), false, {1}, false, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"trace 2, 3", trace({2, 3}), true, {3, 2, 1}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"trace 1 at position 3", trace({1}), false, {3, 2, 1}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"not in the log", trace({12}), false, {3, 2, 1}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"unknown", trace({99}), false, {3, 2, 1}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"trace 4 to 8", trace({4, 5, 6, 7, 8}), true, {8, 7, 6, 5, 4, 3, 2, 1}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"a ninth drops the oldest", trace({9}), true, {9, 8, 7, 6, 5, 4, 3, 2}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"position 6 moves to the front", trace({4}), true, {4, 9, 8, 7, 6, 5, 3, 2}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"half a minute", frame(30.0f), true, {4, 9, 8, 7, 6, 5, 3, 2}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"the minute is over", frame(30.0f), true, {4, 9, 8, 7, 6, 5, 3, 2}, true, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"then it saves", frame(0.016f), true, {4, 9, 8, 7, 6, 5, 3, 2}, false, {4, 9, 8, 7, 6, 5, 3, 2}, 2},
      {"untrace", [this] { return UI().UntraceQuest(9); }, true, {4, 8, 7, 6, 5, 3, 2}, true, {4, 9, 8, 7, 6, 5, 3, 2}, 2},
      {"untrace again", [this] { return UI().UntraceQuest(9); }, false, {4, 8, 7, 6, 5, 3, 2}, true, {4, 9, 8, 7, 6, 5, 3, 2}, 2},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.act(), s.answer) << s.what;
    EXPECT_EQ(Traced(), s.traced) << s.what;
    EXPECT_EQ(UI().IsTraceDirty(), s.dirty) << s.what;
    EXPECT_EQ(Saved(), s.saved) << s.what;
    // Counts messages since the start of the test, so a frame that saves nothing must leave the
    // number as it was.
    EXPECT_EQ(net.SentIds().size(), s.uploads) << s.what;
    EXPECT_EQ(UI().GetTraceText(), TextOf(s.traced)) << s.what;
  }
  EXPECT_EQ(net.SentIds().back(), 153);
  // Positions count from one: in 4, 8, 7, 6, 5, 3, 2 quest 8 is second.
  EXPECT_EQ(AxQuestTraceManager::Instance().GetPosition(8), 2);
  EXPECT_EQ(AxQuestTraceManager::Instance().GetPosition(10), 7);  // absent: the count
}

TEST_F(QuestTraces, FinishedQuestsComeFirstAndFoldedGroupsLeaveTheTextButNotTheList) {
  for (int32_t id : {1, 11, 4, 5}) UI().TraceQuest(id);
  EXPECT_EQ(Traced(), (Ids{5, 4, 11, 1}));
  // The list itself stays newest first; the text alone pulls the finished quest 11 ahead and keeps
  // the others in list order.
  EXPECT_EQ(UI().GetTraceText(), TextOf({11, 5, 4, 1}));
  EXPECT_EQ(UI().GetTraceText().substr(UI().GetTraceText().size() - 4) == "<br>", false);

  // Quests 4 and 5 are in this group, so 11 and 1 remain in the text.
  AxQuestTraceManager::Instance().SetCollapsedByGroup("乙", true);
  UI().RefreshTraceText();
  EXPECT_EQ(UI().GetTraceText(), TextOf({11, 1}));
  EXPECT_FALSE(AxQuestTraceManager::Instance().IsShownInTrace(4));
  EXPECT_TRUE(AxQuestTraceManager::Instance().IsTraced(4));
  UI().Update(0.016f);
  // The save takes the whole list in list order, folded quests included, so folding a group does
  // not lose its traces.
  EXPECT_EQ(Saved(), (Ids{5, 4, 11, 1, 0, 0, 0, 0}));

  AxQuestTraceManager::Instance().SetCollapsedByGroup("乙", false);
  UI().RefreshTraceText();
  EXPECT_EQ(UI().GetTraceText(), TextOf({11, 5, 4, 1}));
}

TEST_F(QuestTraces, UntracingBelowThreeTracesTheLastFlaggedQuestOfTheLog) {
  for (int32_t id : {1, 2, 3}) UI().TraceQuest(id);
  M().GetInstance(7)->SetAutoTrace(true);
  M().GetInstance(9)->SetAutoTrace(true);
  M().GetInstance(2)->SetAutoTrace(true);  // traced: a candidate only once untraced
  // Both 7 and 9 qualify, and the later one in the log wins.
  EXPECT_EQ(M().FindAutoTraceCandidate(), 9);
  // This leaves 2 and 1, fewer than three, so quest 9 is traced at the front. Its flag is used up
  // by that, which keeps it from being picked a second time.
  UI().UntraceQuest(3);
  EXPECT_EQ(Traced(), (Ids{9, 2, 1}));
  EXPECT_FALSE(M().GetInstance(9)->GetAutoTrace());
  UI().UntraceQuest(1);
  EXPECT_EQ(Traced(), (Ids{7, 9, 2}));
  // Once out of the list, quest 2 is itself the remaining flagged candidate and comes straight
  // back at the front.
  UI().UntraceQuest(2);
  EXPECT_EQ(Traced(), (Ids{2, 7, 9}));  // its flag still set
  UI().UntraceQuest(7);
  EXPECT_EQ(Traced(), (Ids{2, 9}));  // no candidate left
  EXPECT_EQ(M().FindAutoTraceCandidate(), -1);
}

TEST_F(QuestTraces, RestoringWaitsForTheBlockAndTheLogAndRunsOnce) {
  std::vector<uint8_t> block(AxPlayerServerConfig::kSettingsSize, 0);
  const Ids saved = {5, 99, 3, 12, 0, 0, 0, 1};  // 99 unknown, 12 not in the log
  // Writes the ids in the layout the saved list uses, so the block looks like one stored in an
  // earlier stay.
  for (size_t i = 0; i < saved.size(); ++i) PutLeU32(block.data(), uiset_actor_layout::kTracedQuests + 4 * i, uint32_t(saved[i]));

  // A new stay: the block arrives before the quest information.
  Enter();
  EXPECT_TRUE(Traced().empty());
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block.data(), block.size()));
  // The block is there but the quest log is not, so restoring has to refuse and stay possible for
  // later.
  EXPECT_FALSE(UI().RestoreTraces());
  UI().Update(0.016f);
  EXPECT_EQ(Saved(), saved);  // nothing was saved over the ids

  QuestInfoBuilder info(kPlayer, kNoon);
  for (int32_t id = 1; id <= 10; ++id) info.Accept(id, 1);
  Sync(info);
  M().GetInstance(8)->SetAutoTrace(true);
  // Unknown or unaccepted ids and zeros are skipped without ending the read, so the 1 in the last
  // slot is still found and the saved order is kept.
  EXPECT_TRUE(UI().RestoreTraces());
  EXPECT_EQ(Traced(), (Ids{5, 3, 1}));  // already three: no automatic trace
  EXPECT_FALSE(UI().RestoreTraces());
  EXPECT_TRUE(UI().IsTraceDirty());  // 99 and 12 went: the list differs from the saved one
  // Two quests are left after this, and now the flag set on quest 8 takes effect.
  UI().UntraceQuest(3);
  EXPECT_EQ(Traced(), (Ids{8, 5, 1}));
}

TEST_F(QuestTraces, ARestoredListEqualToTheSavedOneIsNotUploadedAgain) {
  std::vector<uint8_t> block(AxPlayerServerConfig::kSettingsSize, 0);
  // Each of these ids is accepted below and the zeros stand at the end, so the restored list
  // matches the block slot for slot and leaves nothing to save.
  const Ids saved = {4, 2, 1, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < saved.size(); ++i) PutLeU32(block.data(), uiset_actor_layout::kTracedQuests + 4 * i, uint32_t(saved[i]));
  Enter();
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block.data(), block.size()));
  QuestInfoBuilder info(kPlayer, kNoon);
  for (int32_t id = 1; id <= 4; ++id) info.Accept(id, 1);
  Sync(info);
  EXPECT_TRUE(UI().RestoreTraces());
  EXPECT_EQ(Traced(), (Ids{4, 2, 1}));
  EXPECT_FALSE(UI().IsTraceDirty());
}

}  // namespace
