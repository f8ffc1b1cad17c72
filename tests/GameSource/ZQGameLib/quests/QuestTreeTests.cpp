// The quest list panel's two trees: quests grouped under titled nodes that survive a rebuild,
// the sweep of what left, the guide list's last forty and the box of a missing tree window.
#include <algorithm>
#include <set>

#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "PlatformTest.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"

namespace {

std::vector<std::string> Titles(const std::vector<ITVNode_DataQuestDesc*>& nodes) {
  std::vector<std::string> out;
  for (const ITVNode_DataQuestDesc* n : nodes) out.push_back(n->name);
  return out;
}
std::vector<int32_t> Children(const ITVNode_DataQuestDesc* group) {
  std::vector<int32_t> out;
  for (const ITVNode_DataQuestDesc* n : group->children) out.push_back(n->questId);
  return out;
}

TEST_F(QuestWorld, TheLogTreeMergesEqualTitlesKeepsItsNodesAndDropsWhatLeft) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({
      {.id = 1, .groupTitle = "甲", .groupKey = 1, .level = 10},
      {.id = 2, .groupTitle = "甲", .groupKey = 2, .level = 1},  // another key, the same title
      {.id = 3, .groupTitle = "乙", .groupKey = 3, .level = 1},
      {.id = 4, .groupTitle = "甲", .groupKey = 1, .level = 5},
  }));
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  for (int32_t id = 1; id <= 4; ++id) info.Accept(id, 1);
  Sync(info);
  platform::test::ClearMessageBoxes();
  ZQQuestUIManager& ui = *m_root->GetUIManager();
  ui.SetHighlightQuest(3);

  ui.RefreshQuestDescList();
  const auto& nodes = ui.GetDescNodes();
  ASSERT_EQ(Titles(nodes), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(Children(nodes[0]), (std::vector<int32_t>{2, 4, 1}));
  EXPECT_EQ(Children(nodes[1]), (std::vector<int32_t>{3}));
  EXPECT_EQ(ui.GetHighlightQuest(), 0);
  ITVNode_DataQuestDesc* group = nodes[0];
  ITVNode_DataQuestDesc* first = ZQQuestUIManager::FindQuestNode(nodes, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent, group);
  group->expanded = true;

  // Quest 3 leaves: its node and its group go; the others keep their objects and state.
  M().RemoveActive(3);
  ui.RefreshQuestDescList();
  EXPECT_EQ(Titles(ui.GetDescNodes()), (std::vector<std::string>{"甲"}));
  EXPECT_EQ(ui.GetDescNodes()[0], group);
  EXPECT_TRUE(group->expanded);
  EXPECT_EQ(ZQQuestUIManager::FindQuestNode(ui.GetDescNodes(), 1), first);
  EXPECT_EQ(ZQQuestUIManager::FindQuestNode(ui.GetDescNodes(), 3), nullptr);
  EXPECT_EQ(Children(group).size(), 3u);

  // Without the tree window the box shows once, not at every refresh.
  const auto boxes = platform::test::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "QuestDescList");
}

TEST_F(QuestWorld, TheGuideTreeShowsTheLastFortyAcceptableQuestsWithoutAuxTexts) {
  auto w = StoredTables::Writer<AxQuestTable>();
  for (int32_t id = 1; id <= 46; ++id) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutI32(r, 12, 7);
    w.PutI32(r, 20, 30);
    if (id == 46) w.PutText(r, 24, "另");  // an aux text: left out of the guide list
    w.PutText(r, 32, id % 2 ? "单" : "双");
    w.PutI32(r, 36, id % 2);
    w.PutI32(r, 88, 2);   // accepted from an NPC
    w.PutI32(r, 92, 5);
    w.PutI16(r, 116, 30);  // level window
    w.PutI16(r, 118, 100);
  }
  m_tables.Load<AxQuestTable>(w);
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  Sync(info);
  std::vector<int32_t> acceptable;
  M().CollectAcceptableQuests(acceptable);
  ASSERT_EQ(acceptable.size(), 46u);

  ZQQuestUIManager& ui = *m_root->GetUIManager();
  ui.RefreshGuideList();
  std::set<int32_t> shown;
  for (const ITVNode_DataQuestDesc* g : ui.GetGuideNodes())
    for (int32_t id : Children(g)) shown.insert(id);
  std::set<int32_t> expected(acceptable.end() - 40, acceptable.end());
  expected.erase(46);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Titles(ui.GetGuideNodes()), (std::vector<std::string>{"双", "单"}));  // by group key
}

}  // namespace
