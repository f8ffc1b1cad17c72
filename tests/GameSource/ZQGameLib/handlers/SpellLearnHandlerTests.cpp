// The full list of learned spell groups (6131) fills the spell book, its count clamped to the
// record's 128 entries and to the bytes present.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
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

}  // namespace spelllearn
