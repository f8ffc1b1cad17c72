// The family record: the information block read through offsets, the member and relation views
// in their sort orders, the event log and forts within their capacity, and the counter rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

using familytest::FamilyBlock;
using familytest::Member;
using familytest::MemberEntry;
namespace fb = family_block;

namespace {

// The id needs more than 32 bits, so it has to pass through the block as a 64-bit value.
constexpr uint64_t kFamily = 0x1122334455ull;
// A fixed clock makes the join times, the rename time and the server day below exact.
constexpr uint32_t kFamilyNow = 1700000000;

// The values are id, name, level, duty and the online field, where 0 means online: ann and cid are
// online, bob is not.
std::vector<Member> ThreeMembers() {
  return {{1, "ann", 30, 7, 0}, {2, "bob", 50, 1, 1}, {3, "cid", 10, 5, 0}};
}

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class FamilyDataTest : public ::testing::Test {
protected:
  // The seconds counter is global, so its value is kept for TearDown to put back.
  void SetUp() override {
    savedSeconds = GetSecondsCounter();
    SetSecondsCounter(kFamilyNow);
  }
  // Both the clock and the local player's id outlive the fixture, so they are reset for the tests
  // that follow.
  void TearDown() override {
    SetSecondsCounter(savedSeconds);
    SetTestMainPlayerId(0);
  }
  // The block is gone when this returns while the tests go on asking the family, so SetInfo has to
  // copy what it needs.
  void SetInfo(const std::vector<Member>& members, uint64_t leader = 0) {
    const std::vector<uint8_t> block = FamilyBlock(kFamily, members, leader);
    family.SetInfo(block.data(), block.size());
  }
  // Names of a view in its order.
  std::string View(int view, bool ascending = true) const {
    std::string out;
    // The loop has no count of its own: it ends when GetMemberAt answers null for the first index
    // past the view's end.
    for (uint32_t i = 0; const FAMILY_MEMBER_STRUCT* m = family.GetMemberAt(i, view, ascending); ++i) {
      out += (out.empty() ? "" : " ") + m->szActor_name;
    }
    return out;
  }

  GeFamilyData family;
  uint32_t savedSeconds = 0;
};

TEST_F(FamilyDataTest, MemberViewsFollowTheirOrders) {
  SetInfo({{1, "Dan", 30, 7}, {2, "bob", 50, 1}, {3, "cid", 10, 5}, {4, "Al", 30, 3}});
  EXPECT_EQ(family.GetMemberCount(), 4u);
  // Level, descending: read from the back for the lowest, from the front for the highest.
  EXPECT_STREQ(family.GetMemberAt(0, FMST_LEVEL, false)->szActor_name.c_str(), "cid");
  EXPECT_STREQ(family.GetMemberAt(0, FMST_LEVEL, true)->szActor_name.c_str(), "bob");
  // Equal levels keep the order in which the members were inserted.
  EXPECT_EQ(View(FMST_LEVEL), "bob Dan Al cid");
  // Compared by plain bytes, the capitals would come first and give "Al Dan bob cid".
  EXPECT_EQ(View(FMST_NAME), "Al bob cid Dan");  // ASCII letters folded
  EXPECT_EQ(View(FMST_DUTY), "bob Al cid Dan");   // ascending
  // Index 4 is the first one past the four members, and FMST_COUNT is the first value that names
  // no view; both give null.
  EXPECT_EQ(family.GetMemberAt(4, FMST_LEVEL, true), nullptr);
  EXPECT_EQ(family.GetMemberAt(0, FMST_COUNT, true), nullptr);
}

TEST_F(FamilyDataTest, NameOrderNeverFoldsATrailByte) {
  // 0x81 0x61 and 0x81 0x41 are two characters; folding the trail byte would make them equal and
  // keep the insertion order instead.
  SetInfo({{1, "\x81\x61", 1}, {2, "\x81\x41", 1}});
  // The second member inserted comes first because its trail byte 0x41 is below 0x61.
  EXPECT_EQ(View(FMST_NAME), "\x81\x41 \x81\x61");
  EXPECT_NE(family.FindMemberByName("\x81\x61"), family.FindMemberByName("\x81\x41"));
}

TEST_F(FamilyDataTest, MemberQuestions) {
  // The five duties 7, 1, 6, 2 and 3 are chosen for the ordinary-member cases below: 1, 2 and 6
  // are not ordinary, 3 and 7 are.
  SetInfo({{1, "Ann", 30, 7}, {2, "Bob", 50, 1}, {3, "Cid", 10, 6}, {4, "Dee", 1, 2}, {5, "Eve", 1, 3}});
  EXPECT_TRUE(family.IsMember(3));
  EXPECT_FALSE(family.IsMember(9));
  EXPECT_TRUE(family.IsMemberByName("Ann"));
  EXPECT_FALSE(family.IsMemberByName("ann"));  // exact
  // Finding by name folds letters where the yes-or-no question above does not, so "ann" reaches
  // Ann's entry here.
  ASSERT_NE(family.FindMemberByName("ann"), nullptr);
  EXPECT_EQ(GetLeU32(family.FindMemberByName("ann"), fb::kEntryId), 1u);
  EXPECT_EQ(family.GetMemberDuty(2), 1u);
  EXPECT_EQ(family.GetMemberDuty(9), 0u);
  EXPECT_TRUE(family.HasMemberDuty(3, 6));
  // GetMemberDuty answers 0 for a stranger, but that 0 must not pass for a duty the stranger
  // holds.
  EXPECT_FALSE(family.HasMemberDuty(9, 0));
  struct Case {
    uint64_t id;
    // A stranger such as id 9 counts as ordinary, so a caller who needs a member has to ask
    // IsMember as well.
    bool ordinary;
  } cases[] = {{1, true}, {2, false}, {3, false}, {4, false}, {5, true}, {9, true}};
  for (const Case& c : cases) EXPECT_EQ(family.IsOrdinaryMember(c.id), c.ordinary) << c.id;
}

TEST_F(FamilyDataTest, AveragesUseWholeDaysSinceJoining) {
  // The first member joined three days and five seconds ago, which makes three whole days: 900 / 3
  // = 300 and 90 / 3 = 30. Ten seconds make zero whole days, and a join time in the future has no
  // past days; both are counted as one.
  SetInfo({{1, "old", 1, 7, 1, int32_t(kFamilyNow - 3 * 86400 - 5), 900, 90}, {2, "new", 1, 7, 1, int32_t(kFamilyNow - 10), 900, 90},
           {3, "odd", 1, 7, 1, int32_t(kFamilyNow + 500), 900, 90}});
  // The name order is new, odd, old, so this pointer holds the member called "new", and the one at
  // index 2 the member called "old".
  const FAMILY_MEMBER_STRUCT* old = family.GetMemberAt(0, FMST_NAME, true);
  const FAMILY_MEMBER_STRUCT* later = family.GetMemberAt(2, FMST_NAME, true);
  ASSERT_STREQ(later->szActor_name.c_str(), "old");
  EXPECT_EQ(later->iAvg_inc_money, 300);
  EXPECT_EQ(later->iAvg_dec_money, 30);
  EXPECT_STREQ(old->szActor_name.c_str(), "new");
  EXPECT_EQ(old->iAvg_inc_money, 900);  // at least one day
  EXPECT_EQ(family.GetMemberAt(1, FMST_NAME, true)->iAvg_inc_money, 900);  // joined "later" than now
  // The averages run from high to low; new and odd both have 900 and keep their insertion order,
  // and old follows with 300.
  EXPECT_EQ(View(FMST_AVG_INC_MONEY), "new odd old");
}

TEST_F(FamilyDataTest, OnlineCountFollowsTheMembers) {
  SetInfo(ThreeMembers());
  EXPECT_EQ(family.GetOnlineCount(), 2u);
  // The member is copied and changed, then sent as a whole entry, because UpdateMember takes
  // entries and not single fields.
  Member bob = ThreeMembers()[1];
  bob.online = 0;
  std::vector<uint8_t> entry = MemberEntry(bob);
  family.UpdateMember(entry.data(), entry.size());
  EXPECT_EQ(family.GetOnlineCount(), 3u);
  // Sending the same entry twice must not count bob twice; the count moves only when the online
  // field changes.
  family.UpdateMember(entry.data(), entry.size());  // unchanged online field
  EXPECT_EQ(family.GetOnlineCount(), 3u);
  bob.online = 1;
  // Going offline and a new level arrive in one entry, and both must take effect.
  bob.level = 99;
  entry = MemberEntry(bob);
  family.UpdateMember(entry.data(), entry.size());
  EXPECT_EQ(family.GetOnlineCount(), 2u);
  // The conditional keeps a missing member from being read through null; it then compares 0 with
  // 99 and fails plainly.
  EXPECT_EQ(family.FindMember(2) ? int32_t(GetLeU32(family.FindMember(2), fb::kEntryLevel)) : 0, 99);
  // The view takes the new values but keeps its place until it is sorted again.
  EXPECT_EQ(family.GetMemberAt(1, FMST_LEVEL, true)->iLevel, 30);
  // With 99 bob stays in the front, where his 50 had already put him.
  EXPECT_EQ(View(FMST_LEVEL), "bob ann cid");
}

TEST_F(FamilyDataTest, InsertAfterAnUnsortedUpdateUsesTheFrontScan) {
  // Levels 30, 20 and 10 start in proper descending order; the update below breaks that order on
  // purpose.
  SetInfo({{1, "ann", 30}, {2, "bob", 20}, {3, "cid", 10}});
  Member ann{1, "ann", 5};
  const std::vector<uint8_t> entry = MemberEntry(ann);
  family.UpdateMember(entry.data(), entry.size());  // levels now 5 20 10, in the view's order ann bob cid
  const std::vector<uint8_t> dee = MemberEntry({4, "dee", 15});
  // A scan from the back would stop behind bob (20) and give "ann bob dee cid", so the order
  // checked below tells the two scans apart.
  ASSERT_TRUE(family.AddMember(dee.data(), dee.size()));
  // The first element that 15 precedes (descending) is ann (5): dee goes in front of it.
  EXPECT_EQ(View(FMST_LEVEL), "dee ann bob cid");
}

TEST_F(FamilyDataTest, RemoveMemberShiftsAndZeroesTheLastEntry) {
  SetInfo(ThreeMembers());
  // The counter shows whether a call changed the family: the two ignored calls must leave it
  // alone, and the real removal adds exactly one.
  const uint32_t before = family.GetChangeCount();
  family.RemoveMember(kFamily + 1, 1);  // another family: ignored
  family.RemoveMember(kFamily, 9);      // not a member: ignored
  EXPECT_EQ(family.GetChangeCount(), before);
  family.RemoveMember(kFamily, 1);
  EXPECT_EQ(family.GetChangeCount(), before + 1);
  // With ann's slot 0 gone, bob moves to slot 0 and cid to slot 1, so there are no holes below the
  // member count.
  const uint8_t* b = family.GetBlock();
  EXPECT_EQ(GetLeU32(b, fb::kMemberCount), 2u);
  EXPECT_EQ(GetLeU32(b, fb::kMembers + fb::kEntryId), 2u);
  EXPECT_EQ(GetLeU32(b, fb::kMembers + fb::kEntrySize + fb::kEntryId), 3u);
  const std::vector<uint8_t> zero(fb::kEntrySize, 0);
  // Slot 2 still held cid before the shift; without zeroing, a stale copy would stay behind the
  // last member.
  EXPECT_EQ(std::memcmp(b + fb::kMembers + 2 * fb::kEntrySize, zero.data(), zero.size()), 0);
  EXPECT_EQ(family.GetOnlineCount(), 1u);  // ann was online
  EXPECT_EQ(View(FMST_NAME), "bob cid");
  EXPECT_FALSE(family.IsMember(1));
}

TEST_F(FamilyDataTest, AddMemberAppendsAndRefusesTheHundredAndFirst) {
  SetInfo(ThreeMembers());
  const std::vector<uint8_t> dee = MemberEntry({4, "dee", 40, 7, 0});
  const uint32_t before = family.GetChangeCount();
  ASSERT_TRUE(family.AddMember(dee.data(), dee.size()));
  EXPECT_EQ(family.GetChangeCount(), before + 1);
  EXPECT_EQ(GetLeU32(family.GetBlock(), fb::kMemberCount), 4u);
  // Two members were online and dee comes with online field 0, so the count is kept up without
  // reading the block again.
  EXPECT_EQ(family.GetOnlineCount(), 3u);
  EXPECT_EQ(View(FMST_LEVEL), "bob dee ann cid");

  std::vector<Member> full;
  // Exactly 100 members fill the block's member area, so the next one has no slot.
  for (uint64_t i = 1; i <= 100; ++i) full.push_back({i, "m" + std::to_string(i), int32_t(i)});
  SetInfo(full);
  const std::vector<uint8_t> extra = MemberEntry({101, "x", 1});
  // The whole block is copied, not just the members, because a 101st entry would land on the
  // fields that follow them.
  const std::vector<uint8_t> blockBefore(family.GetBlock(), family.GetBlock() + fb::kSize);
  const uint32_t counted = family.GetChangeCount();
  EXPECT_FALSE(family.AddMember(extra.data(), extra.size()));
  // A refused member must leave no trace, neither in the change count nor in the number of
  // members.
  EXPECT_EQ(family.GetChangeCount(), counted);
  EXPECT_EQ(family.GetMemberCount(), 100u);
  EXPECT_EQ(std::memcmp(blockBefore.data(), family.GetBlock(), fb::kSize), 0);  // the block after the members is kept
}

TEST_F(FamilyDataTest, MemberCountBeyondTheBlockIsClamped) {
  std::vector<Member> members;
  for (uint64_t i = 1; i <= 100; ++i) members.push_back({i, "m" + std::to_string(i), 1, 7, 0});
  // The last argument puts a member count of 5000 into a block that holds 100 entries.
  const std::vector<uint8_t> block = FamilyBlock(kFamily, members, 0, 5000);
  family.SetInfo(block.data(), block.size());
  EXPECT_EQ(family.GetMemberCount(), 100u);
  // Counting the online members walks the entries too, so it has to use the clamped count;
  // following 5000 would run past the block.
  EXPECT_EQ(family.GetOnlineCount(), 100u);
  EXPECT_FALSE(family.IsMember(101));
}

TEST_F(FamilyDataTest, TruncatedBlocksAreZeroFilled) {
  const std::vector<uint8_t> block = FamilyBlock(kFamily, ThreeMembers(), 2);
  // The cuts fall before, on and inside the fields: inside the family id, one byte before the
  // members, on entry borders, in the middle of the third entry and one byte short of the full
  // block.
  for (size_t cut : {size_t(0), size_t(1), size_t(8), fb::kMembers - 1, fb::kMembers, fb::kMembers + fb::kEntrySize - 1,
                     fb::kMembers + fb::kEntrySize, fb::kMembers + 2 * fb::kEntrySize + 41, fb::kSize - 1}) {
    // The same family is filled again and again, so whatever a cut leaves out must become zero and
    // not keep the value of an earlier round.
    family.SetInfo(block.data(), cut);
    // The count is read as soon as its four bytes are present, so it can be 3 while the entries
    // themselves are zeros.
    EXPECT_EQ(family.GetMemberCount(), cut >= fb::kMemberCount + 4 ? 3u : 0u) << cut;
    // Member 2 sits in the second entry and is found once the 8 bytes of its id are present, even
    // if the rest of the entry is cut off.
    EXPECT_EQ(family.IsMember(2), cut >= fb::kMembers + fb::kEntrySize + 8) << cut;
  }
  // A null pointer counts as no data, whatever size comes with it.
  family.SetInfo(nullptr, 100);
  EXPECT_EQ(family.GetMemberCount(), 0u);
}

TEST_F(FamilyDataTest, ChangeLeaderSwapsDutiesAndFiresOnce) {
  RecordingScriptModule scripts;
  // The recorder needs the function defined for the script call to land in it.
  scripts.Recorder().Define("FireEvent");
  // bob is the leader both by the block's leader id 2 and by his duty 1, so the change has to
  // update both places.
  SetInfo({{1, "ann", 30, 7}, {2, "bob", 50, 1}, {3, "cid", 10, 3}}, 2);
  const uint32_t before = family.GetChangeCount();
  family.ChangeLeader(1);
  EXPECT_EQ(family.GetMemberDuty(1), 1u);
  // The former leader does not take over the new leader's old duty 7; he gets duty 5.
  EXPECT_EQ(family.GetMemberDuty(2), 5u);
  EXPECT_EQ(family.GetLeaderId(), 1u);
  EXPECT_EQ(family.GetLeaderName(), "ann");
  // The duties are now 1, 3 and 5, so the duty view has been sorted again without a new
  // information block.
  EXPECT_EQ(View(FMST_DUTY), "ann cid bob");
  EXPECT_EQ(family.GetMemberAt(0, FMST_DUTY, true)->iDuty, 1);
  // Two duties and the leader id change, yet this counts as one change and fires one event.
  EXPECT_EQ(family.GetChangeCount(), before + 1);
  const std::vector<LuaRecorder::Call> calls = scripts.Recorder().Calls("FireEvent");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(0).text, "FamilyDutyChange");

  family.SetMemberDuty(3, 0);
  // Duty 0 sorts ahead of the leader's 1, and this single change fires the second event.
  EXPECT_EQ(View(FMST_DUTY), "cid ann bob");
  EXPECT_EQ(scripts.Recorder().Count("FireEvent"), 2u);
}

TEST_F(FamilyDataTest, EventLogKeepsTheLatestTwoHundred) {
  // One event more than the log holds: the first falls out, so index 0 holds 2 and index 199 holds
  // 201.
  for (int32_t i = 1; i <= 201; ++i) {
    // The remaining fourteen values are zero by aggregate initialisation.
    int32_t values[15] = {i};
    family.AddEvent(values, uint8_t(i));
  }
  EXPECT_EQ(family.GetEventCount(), 200u);
  EXPECT_EQ(family.GetEvent(0).values[0], 2);
  EXPECT_EQ(family.GetEvent(199).values[0], 201);
  // An index past the end gives an empty event, so callers get zeros and not a null pointer.
  EXPECT_EQ(family.GetEvent(200).values[0], 0);

  // A list: the count is clamped to the log and to the whole entries present.
  std::vector<uint8_t> list(3 * fb::kEventSize + 20, 0);
  for (size_t i = 0; i < 3; ++i) {
    PutLeU32(list.data(), i * fb::kEventSize, uint32_t(10 + i));
    // The flag follows the fifteen 4-byte values, at byte 15 * 4 = 60.
    list[i * fb::kEventSize + 60] = uint8_t(i + 1);
  }
  // The call claims 500 events, but the data holds three whole ones and 20 loose bytes, so three
  // are kept. They replace the 200 logged above.
  family.SetEvents(500, list.data(), list.size());
  EXPECT_EQ(family.GetEventCount(), 3u);
  EXPECT_EQ(family.GetEvent(2).values[0], 12);
  EXPECT_EQ(family.GetEvent(2).flag, 3);
}

TEST_F(FamilyDataTest, FortsFillAtMostThree) {
  std::vector<uint8_t> forts(5 * fb::kFortSize);
  // All bytes of a fort carry its number from 1 to 5, so a single byte shows which fort was copied
  // where.
  for (size_t i = 0; i < forts.size(); ++i) forts[i] = uint8_t(1 + i / fb::kFortSize);
  FamilyMiniInfo mini;
  mini.name = "clan-with-a-long-name";
  mini.fortCount = 5;
  mini.forts = forts.data();
  mini.fortBytes = forts.size();
  mini.memberCount = 2;
  const uint32_t before = family.GetChangeCount();
  family.SetMiniInfo(mini);
  EXPECT_EQ(family.GetChangeCount(), before);  // the mini information does not count
  // Byte 27 of the third fort still reads 3, so that fort was copied in its own place; forts 4 and
  // 5 are dropped.
  EXPECT_EQ(family.GetFort(2)[27], 3);
  EXPECT_EQ(family.GetFort(3), nullptr);
  EXPECT_EQ(family.GetFamilyName(), "clan-with-a-lon");  // 15 bytes
  // The mini information sets the member count although it brings no member entries.
  EXPECT_EQ(GetLeU32(family.GetBlock(), fb::kMemberCount), 2u);

  family.SetForts(2, forts.data(), fb::kFortSize + 5);  // one whole entry present
  // The second fort held 2 after the mini information. The call names two forts but brings one, so
  // the other is zeroed and not left as it was.
  EXPECT_EQ(family.GetFort(0)[0], 1);
  EXPECT_EQ(family.GetFort(1)[0], 0);
  EXPECT_EQ(family.GetChangeCount(), before + 1);
}

TEST_F(FamilyDataTest, PermissionsByDutyAndKind) {
  uint8_t permissions[fb::kPermissionsSize] = {};
  permissions[0] = 0x02 | 0x20;  // kinds 1 and 5
  // There is one byte per duty and one bit per kind: 0x3E sets bits 1 to 5 for duty 20, so kind 3
  // is allowed there.
  permissions[20] = 0x3E;
  family.SetPermissions(permissions, sizeof permissions);
  // Kinds 0 and 6 have no bit set for duty 0, duty 1 has an empty byte, and duty 21 lies past the
  // last duty, which must be refused and not read.
  struct Case {
    uint32_t kind, duty;
    bool allowed;
  } cases[] = {{1, 0, true}, {5, 0, true}, {2, 0, false}, {6, 0, false}, {0, 0, false},
               {3, 20, true}, {3, 21, false}, {1, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(family.HasPermission(c.kind, c.duty), c.allowed) << c.kind << "/" << c.duty;
  // Empty data takes the earlier permissions away; keeping the old bits would leave kind 1
  // allowed.
  family.SetPermissions(nullptr, 0);
  EXPECT_FALSE(family.HasPermission(1, 0));
}

TEST_F(FamilyDataTest, RelationListsAndTheirViews) {
  auto entry = [](uint64_t id, int32_t v8, const std::string& name, int32_t v32) {
    std::vector<uint8_t> e(fb::kRelationSize, 0);
    familytest::PutU64(e.data(), 0, id);
    PutLeU32(e.data(), 8, uint32_t(v8));
    // At most 20 bytes are copied, so a long name can't run into the value at byte 32. A name of
    // exactly 20 bytes has no terminator.
    std::memcpy(e.data() + 12, name.data(), std::min<size_t>(name.size(), 20));
    PutLeU32(e.data(), 32, uint32_t(v32));
    return e;
  };
  std::vector<uint8_t> list;
  for (const auto& e : {entry(7, 5, "beta", 1), entry(8, 9, "Alpha", 3), entry(9, 5, "gamma", 2),
                        entry(10, 1, std::string(20, 'z'), 0)}) {
    list.insert(list.end(), e.begin(), e.end());
  }
  // The count says 25 and the data has four entries, so four are taken.
  family.SetFriendFamilies(25, list.data(), list.size());
  EXPECT_EQ(family.GetFriendFamilyCount(), 4u);
  EXPECT_STREQ(family.GetFriendFamilyAt(0, FRST_NAME, true)->szFamily_name, "Alpha");
  // The first values are 5, 9, 5 and 1 and the view runs from high to low: 8 comes first, then 7
  // before 9.
  EXPECT_EQ(family.GetFriendFamilyAt(1, FRST_VALUE8, true)->ullFamily_rid, 7u);  // equal values: insertion order
  EXPECT_EQ(family.GetFriendFamilyAt(0, FRST_VALUE32, true)->ullFamily_rid, 8u);
  // The field's 20 letters leave no room for a terminator, so the last one is given up for it.
  EXPECT_EQ(std::string(family.GetFriendFamilyAt(3, FRST_NAME, true)->szFamily_name), std::string(19, 'z'));
  EXPECT_TRUE(family.IsFriendFamily(9));
  EXPECT_TRUE(family.IsFriendFamilyByName("gamma"));
  // Friends and enemies are separate lists: 9 is a friend and must not turn up among the enemies.
  EXPECT_FALSE(family.IsEnemyFamily(9));

  // 47 bytes follow the first entry, less than a whole one, so the claimed count of 3 comes down
  // to 1.
  family.SetEnemyFamilies(3, list.data(), fb::kRelationSize + 47);  // one whole entry
  EXPECT_EQ(family.GetEnemyFamilyCount(), 1u);
  EXPECT_TRUE(family.IsEnemyFamilyByName("beta"));
  family.SetFriendFamilies(0, nullptr, 0);
  EXPECT_EQ(family.GetFriendFamilyCount(), 0u);
}

TEST_F(FamilyDataTest, TextsAreBoundedByTheirFields) {
  const uint32_t before = family.GetChangeCount();
  // Each text is longer than its field, and what is left is the most it holds: 67, 199 and 11
  // bytes.
  family.SetPublicNotice(std::string(100, 'n').c_str());
  family.SetPrivateNotice(std::string(300, 'p').c_str());
  family.SetVoiceGroupId("0123456789abcdef");
  // Notices and the voice group do not raise the change count; of the calls in this test, the
  // successful rename does.
  EXPECT_EQ(family.GetChangeCount(), before);
  EXPECT_EQ(family.GetPublicNotice(), std::string(67, 'n'));
  EXPECT_EQ(family.GetPrivateNotice(), std::string(199, 'p'));
  EXPECT_EQ(family.GetVoiceGroupId(), "0123456789a");
  // A cut never splits a double-byte character: 14 ASCII bytes and one character leave 14.
  EXPECT_TRUE(family.Rename("abcdefghijklmn\xD6\xD0"));
  // The name holds 15 bytes, so a plain cut would keep the lead byte 0xD6 without its trail byte.
  EXPECT_EQ(family.GetFamilyName(), "abcdefghijklmn");
  // The rename time comes from the seconds counter that SetUp fixed.
  EXPECT_EQ(family.GetRenameTime(), kFamilyNow);
  EXPECT_FALSE(family.Rename(nullptr));
  EXPECT_EQ(family.GetChangeCount(), before + 1);
}

TEST_F(FamilyDataTest, ContributionGoesToTheLocalPlayersEntry) {
  SetInfo(ThreeMembers());
  // SetContribution takes no member id; it finds its entry through the local player's id, here
  // cid's.
  SetTestMainPlayerId(3);
  family.SetContribution(70, 700);
  EXPECT_EQ(GetLeU32(family.FindMember(3), fb::kEntryContribution), 70u);
  EXPECT_EQ(GetLeU32(family.FindMember(3), fb::kEntryTotalContribution), 700u);
  // Another member's entry stays untouched.
  EXPECT_EQ(GetLeU32(family.FindMember(1), fb::kEntryContribution), 0u);
}

TEST_F(FamilyDataTest, FamilyMonsterOncePerServerDay) {
  // Server days start at 16:00 UTC.
  const uint32_t dayStart = (kFamilyNow + 28800) / 86400 * 86400 - 28800;
  std::vector<uint8_t> block = FamilyBlock(kFamily, {});
  // For the fixed clock dayStart is 1699977600, and now is 22400 seconds later. A spawn at the
  // very start of the day already counts as today's, one a second earlier as yesterday's, and 0 as
  // never.
  struct Case {
    uint32_t lastSpawn;
    bool can;
  } cases[] = {{dayStart, false}, {kFamilyNow, false}, {dayStart - 1, true}, {0, true}};
  for (const Case& c : cases) {
    // The same block is patched and loaded again, so the spawn time is the one thing that differs
    // between the cases.
    PutLeU32(block.data(), fb::kMonsterSpawnTime, c.lastSpawn);
    family.SetInfo(block.data(), block.size());
    EXPECT_EQ(family.CanSpawnFamilyMonster(), c.can) << c.lastSpawn;
  }
}
