// The full list of learned spell groups (6131) fills the spell book, its count clamped to the
// record's 128 entries and to the bytes present.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutEntries.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "zqproto.h"

namespace spelllearn {

namespace {
// The record's bytes up to the entries given (group 10 + i at level i + 1).
std::vector<uint8_t> Body(int32_t count, int32_t entries) {
  SPELL_LEARN_ALL_SYNC sync{};
  sync.ActorID = 7;
  sync.SkillCount = count;
  for (int32_t i = 0; i < entries && i < 128; ++i) {
    sync.SkillInfo[i].SkillGroupId = 10 + i;
    sync.SkillInfo[i].SkillLevel = i + 1;
  }
  std::vector<uint8_t> bytes(offsetof(SPELL_LEARN_ALL_SYNC, SkillInfo) + size_t(entries) * sizeof(SPELL_LEARN_INFO));
  std::memcpy(bytes.data(), &sync, bytes.size());
  return bytes;
}
}  // namespace

TEST(SpellLearnHandler, CountsAreClampedToTheRecordAndTheBytes) {
  const struct {
    const char* why;
    int32_t count, entries, learned;
  } kCases[] = {
      {"all present", 3, 3, 3}, {"fewer bytes than the count", 5, 2, 2}, {"negative", -4, 3, 0},
      {"beyond 128", 1000, 128, 128}, {"none", 0, 0, 0},
  };
  AxSpellBookData* book = GetSpellBookData();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    book->OnLeaveWorld();
    const std::vector<uint8_t> body = Body(c.count, c.entries);
    On_SYNC_SPELL_LEARN_ALL(body.data(), int(body.size()));
    int32_t learned = 0;
    for (int32_t g = 10; g < 10 + 200; ++g) learned += book->IsGroupLearned(g) ? 1 : 0;
    EXPECT_EQ(learned, c.learned);
    if (c.learned > 1) EXPECT_EQ(book->GetLearnedLevel(11), 2);
  }
  On_SYNC_SPELL_LEARN_ALL(nullptr, 0);
  book->OnLeaveWorld();
}

// Spells learned after the role's first list are marked new on the skill bar: the rank the list
// raises a group to (its entry on the bar too), never the ranks of the first list or of groups
// the later list leaves as they were.
TEST(SpellLearnHandler, OnlySpellsLearnedAfterTheFirstListAreMarkedNewOnTheBar) {
  tabletest::StoredTables tables;
  // Group 10 ranks 101 (level 1) and 102 (level 2), group 40 spell 401; every career's spells.
  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  for (const auto& [id, group, level] : {std::tuple{101, 10, 1}, std::tuple{102, 10, 2}, std::tuple{401, 40, 1}}) {
    const size_t r = spells.AddRecord();
    spells.PutI32(r, 0, id);
    spells.PutI32(r, 8, level);
    spells.PutI32(r, 16, group);
  }
  tables.Load<AxDataResSpellTable>(spells);
  auto learn = tabletest::StoredTables::Writer<AxDataResSpellLearnTable>();
  for (int32_t id : {101, 102, 401}) {
    const size_t r = learn.AddRecord();
    learn.PutKey(r, id);
    learn.PutI32(r, 8, 3);
    learn.PutI32(r, 12, -1);
  }
  tables.Load<AxDataResSpellLearnTable>(learn);
  AxSpellBookData* book = GetSpellBookData();
  book->Build();
  book->OnLeaveWorld();

  ShortcutBarFixture bar;
  bar.bar.DragNewSpell(102, 0);
  bar.bar.DragNewSpell(401, 1);
  ASSERT_NE(bar.bar.GetEntry(0), nullptr);
  SetSkillPanelShortcut(&bar.bar);
  const auto send = [](std::vector<std::pair<int32_t, int32_t>> groups) {
    SPELL_LEARN_ALL_SYNC sync{};
    sync.SkillCount = int32_t(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
      sync.SkillInfo[i].SkillGroupId = groups[i].first, sync.SkillInfo[i].SkillLevel = groups[i].second;
    On_SYNC_SPELL_LEARN_ALL(&sync, int(offsetof(SPELL_LEARN_ALL_SYNC, SkillInfo) + groups.size() * sizeof(SPELL_LEARN_INFO)));
  };
  const auto marked = [&](int32_t slot) { return static_cast<ZQShortcut_Spell*>(bar.bar.GetEntry(slot))->GetNewMark(); };

  send({{10, 1}, {40, 1}});
  for (int32_t id : {101, 102, 401}) EXPECT_FALSE(bar.bar.IsNewSpell(id)) << "first list: " << id;
  EXPECT_FALSE(marked(0));

  send({{10, 2}, {40, 1}});
  EXPECT_TRUE(bar.bar.IsNewSpell(102));
  EXPECT_TRUE(marked(0)) << "the raised rank's entry";
  EXPECT_FALSE(bar.bar.IsNewSpell(101));
  EXPECT_FALSE(bar.bar.IsNewSpell(401)) << "a group the list leaves at its level";
  EXPECT_FALSE(marked(1));

  SetSkillPanelShortcut(nullptr);
  book->OnLeaveWorld();
}

}  // namespace spelllearn
