// The full list of learned spell groups (6131) fills the spell book, its count clamped to the
// record's 128 entries and to the bytes present.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutEntries.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace spelllearn {

namespace {
// The record's bytes up to the entries given (group 10 + i at level i + 1).
std::vector<uint8_t> Body(int32_t count, int32_t entries) {
  // The whole record is built first and only its front part copied. SkillCount is set apart from
  // the entries, so a body can claim more or fewer than it carries.
  SPELL_LEARN_ALL_SYNC sync{};
  sync.ActorID = 7;
  sync.SkillCount = count;
  for (int32_t i = 0; i < entries && i < 128; ++i) {
    sync.SkillInfo[i].SkillGroupId = 10 + i;
    sync.SkillInfo[i].SkillLevel = i + 1;
  }
  // The length ends right after the last entry given. The copy reads from one record, so entries
  // must not exceed the 128 it has room for.
  std::vector<uint8_t> bytes(offsetof(SPELL_LEARN_ALL_SYNC, SkillInfo) + size_t(entries) * sizeof(SPELL_LEARN_INFO));
  std::memcpy(bytes.data(), &sync, bytes.size());
  return bytes;
}
}  // namespace

TEST(SpellLearnHandler, CountsAreClampedToTheRecordAndTheBytes) {
  // The expected number is the smallest of the count, the entries present and 128, and never below
  // 0: a count of 5 with 2 entries gives 2, and a count of -4 gives 0.
  const struct {
    const char* why;
    int32_t count, entries, learned;
  } kCases[] = {
      {"all present", 3, 3, 3}, {"fewer bytes than the count", 5, 2, 2}, {"negative", -4, 3, 0},
      {"beyond 128", 1000, 128, 128}, {"none", 0, 0, 0},
  };
  tabletest::StoredTables tables;
  auto learn = tabletest::StoredTables::Writer<AxDataResSpellLearnTable>();
  tables.Load<AxDataResSpellLearnTable>(learn);
  AxSpellBookData* book = GetSpellBookData();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    // The book is shared, so it is emptied before each case and groups learned in the case before
    // are not counted.
    book->OnLeaveWorld();
    const std::vector<uint8_t> body = Body(c.count, c.entries);
    On_SYNC_SPELL_LEARN_ALL(body.data(), int(body.size()));
    int32_t learned = 0;
    // Looks at 200 groups although 128 entries end at group 137, so anything taken from beyond the
    // record could show up as well.
    for (int32_t g = 10; g < 10 + 200; ++g) learned += book->IsGroupLearned(g) ? 1 : 0;
    EXPECT_EQ(learned, c.learned);
    if (c.learned > 1) { EXPECT_EQ(book->GetLearnedLevel(11), 2); }
  }
  On_SYNC_SPELL_LEARN_ALL(nullptr, 0);
  book->OnLeaveWorld();
}

// The first list after entering the world announces nothing; later lists announce each spell the
// book did not hold ("学会%s技能%d级" on channel 19), only while a spell manager exists. Without
// the spell-level table the list is ignored.
TEST(SpellLearnHandler, OnlyLaterListsAnnounceNewSpells) {
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  tabletest::StoredTables tables;
  // Sends just the bytes of the entries given, each as group, level and spell id.
  const auto send = [](std::vector<std::tuple<int32_t, int32_t, int32_t>> entries) {
    SPELL_LEARN_ALL_SYNC sync{};
    sync.SkillCount = int32_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      std::tie(sync.SkillInfo[i].SkillGroupId, sync.SkillInfo[i].SkillLevel, sync.SkillInfo[i].SkillID) = entries[i];
    On_SYNC_SPELL_LEARN_ALL(&sync, int(offsetof(SPELL_LEARN_ALL_SYNC, SkillInfo) + entries.size() * sizeof(SPELL_LEARN_INFO)));
  };
  AxSpellBookData* book = GetSpellBookData();
  book->OnLeaveWorld();
  send({{10, 1, 101}});
  EXPECT_FALSE(book->IsGroupLearned(10)) << "no spell-level table";

  // Group 10 ranks 101 (level 1) and 102 (level 2), group 40 spell 401; every career's spells.
  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  for (const auto& [id, group, level] : {std::tuple{101, 10, 1}, std::tuple{102, 10, 2}, std::tuple{401, 40, 1}}) {
    const size_t r = spells.AddRecord();
    spells.PutI32(r, 0, id);
    spells.PutText(r, 4, group == 10 ? "火球" : "冰墙");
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
  book->Build();
  // Forgets the world after the tables are built, so that the next list counts as the first one
  // again and stays silent.
  book->OnLeaveWorld();
  USpellManager manager;
  SetCurrentSpellManager(&manager);
  // Returns the texts since the last call and clears the recorder, so each check sees one list's
  // announcements. A call without a channel counts as 0 and fails the comparison with 19.
  const auto announced = [&] {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("AxUIShowGameInfo")) {
      out.push_back(c.args.empty() ? "" : c.args[0].text);
      EXPECT_EQ(c.args.size() > 1 ? c.args[1].number : 0, 19);
    }
    scripts.Recorder().Clear();
    return out;
  };

  send({{10, 1, 101}, {40, 1, 401}});
  EXPECT_TRUE(announced().empty()) << "the first list";
  EXPECT_EQ(book->GetLearnedLevel(10), 1);
  send({{10, 2, 102}, {40, 1, 401}});
  // Spell 102 is new to the book and is announced with its level. Spell 401 was in the list before
  // and stays silent.
  EXPECT_EQ(announced(), std::vector<std::string>{"学会火球技能2级"}) << "only the raised rank";
  EXPECT_EQ(book->GetLearnedLevel(10), 2);
  send({{10, 2, 102}, {40, 1, 401}});
  EXPECT_TRUE(announced().empty()) << "nothing new";

  // The manager is a local object, so the shared pointer to it is taken back before the test ends.
  SetCurrentSpellManager(nullptr);
  send({{10, 1, 101}});
  EXPECT_TRUE(announced().empty()) << "no spell manager";
  EXPECT_EQ(book->GetLearnedLevel(10), 1) << "the book still takes the list";
  book->OnLeaveWorld();
}

}  // namespace spelllearn
