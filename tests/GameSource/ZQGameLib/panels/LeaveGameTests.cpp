// Leaving the game for the role list: the traced quests are saved into the settings block and
// uploaded before the role select is asked for and the application quits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/util/GeLittleEndian.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/support/RecordingNetSystem.h"

namespace {

// Runs the way out of the game against a recording net: SetUp loads four quests and installs hooks
// that write into Trace(), a test calls ZQUIManager::RefreshMainLayer, and the checks then read
// the settings block, the sent ids and the trace. The role select hook notes how many messages had
// gone out when it ran, so one string proves that the upload came first. The hooks capture nothing
// and reach the net through the static s_net, which TearDown clears only after the hooks are gone.
class LeaveGame : public QuestWorld {
protected:
  void SetUp() override {
    QuestWorld::SetUp();
    std::vector<Quest> rows;
    for (int32_t id = 1; id <= 4; ++id) rows.push_back({.id = id, .objectives = {{2, 9, 5}}});
    m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>(rows));
    s_net = &m_net;
    ZQUIManager::Hooks hooks;
    hooks.switchToRoleSelect = [](int flag) {
      Trace().push_back("role select " + std::to_string(flag) + " after " + std::to_string(s_net->SentIds().size()) + " sent");
    };
    hooks.quit = [] { Trace().push_back("quit"); };
    ZQUIManager::SetHooks(hooks);
  }
  void TearDown() override {
    ZQUIManager::SetHooks(ZQUIManager::Hooks());
    s_net = nullptr;
    // The settings block belongs to a singleton, so traced ids left in it would reach the next
    // test, where eight zeros are expected.
    AxPlayerServerConfig::Instance()->ClearSettings();
    QuestWorld::TearDown();
  }
  static std::vector<int32_t> Saved() {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < uiset_actor_layout::kTracedQuestCount; ++i)
      ids.push_back(int32_t(GetLeU32(AxPlayerServerConfig::Instance()->GetSettingsBlock(), uiset_actor_layout::kTracedQuests + 4 * i)));
    return ids;
  }
  // The manager's own steps, without the quest world's.
  static std::vector<std::string> Steps() {
    std::vector<std::string> steps;
    for (const std::string& s : Trace())
      if (s.rfind("ZQQuest", 0) != 0) steps.push_back(s);
    return steps;
  }

  static inline RecordingNetSystem* s_net = nullptr;
  RecordingNetSystem m_net;
};

TEST_F(LeaveGame, TracedQuestsAreSavedAndUploadedBeforeTheRoleSelect) {
  ASSERT_TRUE(m_net.ok());
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  for (int32_t id = 1; id <= 4; ++id) info.Accept(id, 1);
  Sync(info);
  for (int32_t id : {2, 4, 1}) ASSERT_TRUE(m_root->GetUIManager()->TraceQuest(id));
  m_net.Clear();
  Trace().clear();

  ZQUIManager::RefreshMainLayer();
  // Traced in the order 2, 4, 1 and saved as 1, 4, 2: the latest trace comes first, and the unused
  // ones of the eight slots hold 0.
  EXPECT_EQ(Saved(), (std::vector<int32_t>{1, 4, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m_net.SentIds(), std::vector<int>{153});
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ZQUIPanelSkill::SaveForSwitch", "role select 1 after 1 sent", "quit"}));
}

TEST_F(LeaveGame, WithoutTheQuestManagerNothingIsSavedButTheGameStillLeaves) {
  ASSERT_TRUE(m_net.ok());
  ZQUIManager::RefreshMainLayer();
  EXPECT_EQ(Saved(), std::vector<int32_t>(8, 0));
  EXPECT_TRUE(m_net.SentIds().empty());
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ZQUIPanelSkill::SaveForSwitch", "role select 1 after 0 sent", "quit"}));
}

}  // namespace
