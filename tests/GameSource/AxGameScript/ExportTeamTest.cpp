// The team facade over the script test world: call -> result, bytes sent and text shown; the
// teammates by head frame; the teammate menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportTeam.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_team_test {

using namespace scriptworld;
using namespace bindingtest;

// The hook lambda in TeamWorld captures nothing and reaches the keys through this function. The
// list is static, so it outlives any one world and carries keys over until someone clears it.
std::vector<std::string>& ShownKeys() {
  static std::vector<std::string> keys;
  return keys;
}

// The world with the team's texts recorded by key.
struct TeamWorld : ScriptTestWorld {
  // The names handed to the base are script functions; the menu test later asks the recorder for
  // calls to one of them.
  TeamWorld() : ScriptTestWorld({"AxTeamShowTeamMenu", "AxUIShowGameInfo", "FireEvent"}) {
    // Reads the current hooks, replaces one and writes the set back. The base constructor has
    // already run by now, so hooks that are in place at this point survive; starting from an empty
    // set would drop them.
    TeamWorldHooks hooks = GetTeamWorldHooks();
    hooks.showTextByKey = [](const char* key, const char* const*, int32_t) { ShownKeys().push_back(key); };
    SetTeamWorldHooks(hooks);
    // Keys left by an earlier world in the same process would otherwise show up in this one's
    // first comparison.
    ShownKeys().clear();
  }
  // Call this after the setup and right before the request under test, so that the checks on bytes
  // and texts see that request alone.
  void Forget() {
    net.Clear();
    ShownKeys().clear();
  }
};

TEST(ExportTeam, RequestsSendTheirBytesAndTexts) {
  // Both long names probe the 31-byte limit. Here a plain cut keeps 31 letters. In the next name
  // the bytes 0xB0 0xA1 sit at offsets 30 and 31, so a plain cut would keep half a character; the
  // expected field therefore holds just the 30 letters before it.
  const std::string longName(300, 'n');
  // A two-byte character across byte 31 is left out whole.
  const std::string split = std::string(30, 'a') + "\xB0\xA1" + "zz";
  // The invitation and the team-up: one record, 40 bytes.
  const Bytes invite = {0x23, 0x01, 0, 0, 0, 0, 0x01, 0, 0xCD, 0xAC, 0xB0, 0xE9, 0, 0, 0, 0, 0, 0, 0, 0,
                        0,    0,    0, 0, 0, 0, 0,    0, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0};
  // The same four bytes stand at offset 8 of the record above, followed by 28 zeros up to its end
  // at 40. Both requests can thus share one expected record and differ only in the text shown.
  char upName[] = "\xCD\xAC\xB0\xE9";
  // The calls are stored and run later, once the row's world exists. Those that capture by
  // reference use the names above, which outlive the table.
  struct Case {
    const char* what;
    // kSelf makes the player the leader, kMate makes the player a plain member; several requests
    // send a different message, or none, depending on this.
    uint64_t leader;  // 0: no team
    std::function<int32_t()> call;
    int32_t result;
    // Independent of the result: a member starting to follow gets 1 although nothing is sent,
    // while a null name gets 0 and also sends nothing.
    int id;  // 0: nothing sent
    // Numbers are expected low byte first. In the roll rule row 2 becomes 02 00 00 00 and -3
    // becomes FD FF FF FF, after the eight bytes of the team id.
    Bytes bytes;
    // Compared as a whole, so an extra text fails the row as much as a missing one.
    std::vector<std::string> texts;
  } cases[] = {
      {"invite", 0, [] { return ZQTeamSystem::RequestTeamInvite(kMateName.c_str()); }, 1, 9083, invite,
       {"TEAM_INVITE_SEND"}},
      {"team up: the same record", 0, [&] { return ZQTeamSystem::RequestTeamUp(upName); }, 1, 9083, invite,
       {"TEAM_UP_SEND"}},
      {"invite: a null name", 0, [] { return ZQTeamSystem::RequestTeamInvite(nullptr); }, 0, 0, {}, {}},
      {"team up: a null name", 0, [] { return ZQTeamSystem::RequestTeamUp(nullptr); }, 0, 0, {}, {}},
      {"join: 300 bytes keep 31", 0, [&] { return ZQTeamSystem::RequestTeamJoin(longName.c_str()); }, 1, 9273,
       Cat(Le64(kSelf), NameField(longName.substr(0, 31))), {"TEAM_JOIN_SEND"}},
      {"join: a null name", 0, [] { return ZQTeamSystem::RequestTeamJoin(nullptr); }, 0, 0, {}, {}},
      {"look at a team: cut on a character", 0, [&] { return ZQTeamSystem::RequestLookOtherTeam(split.c_str()); }, 1,
       9271, Cat(Le64(kSelf), NameField(std::string(30, 'a'))), {}},
      {"look at a team: a null name", 0, [] { return ZQTeamSystem::RequestLookOtherTeam(nullptr); }, 0, 0, {}, {}},
      {"follow stop as leader", kSelf, [] { return ZQTeamSystem::RequestTeamFollowStop(); }, 1, 9352,
       Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"follow stop as a member", kMate, [] { return ZQTeamSystem::RequestTeamFollowStop(); }, 1, 9412,
       Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"follow start as leader", kSelf, [] { return ZQTeamSystem::RequestTeamFollowStart(); }, 1, 9332,
       Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"follow start as a member: nothing due", kMate, [] { return ZQTeamSystem::RequestTeamFollowStart(); }, 1, 0, {},
       {}},
      {"roll rule as leader", kSelf, [] { return ZQTeamSystem::RequestTeamRollRule(2, -3); }, 1, 9494,
       Cat(Le64(kTeam), {2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}), {}},
      {"roll rule as a member: nothing due", kMate, [] { return ZQTeamSystem::RequestTeamRollRule(1, 1); }, 1, 0, {},
       {}},
      {"kick the mate by head frame 0", kSelf, [] { return ZQTeamSystem::RequestTeamKickByHeadPos(0); }, 1, 9163,
       Cat(Cat(Le64(kSelf), Le64(kTeam)), Le64(kMate)), {}},
      {"kick an empty head frame", kSelf, [] { return ZQTeamSystem::RequestTeamKickByHeadPos(3); }, 0, 0, {}, {}},
      {"promote by head frame -1 (the player's own)", kSelf, [] { return ZQTeamSystem::RequestTeamPromoteByHeadPos(-1); },
       0, 0, {}, {}},
      {"promote by an unknown index", kSelf, [] { return ZQTeamSystem::RequestTeamPromote(1 << 30); }, 0, 0, {}, {}},
      {"promote the mate by head frame", kSelf, [] { return ZQTeamSystem::RequestTeamPromoteByHeadPos(0); }, 1, 9053,
       Cat(Cat(Le64(kSelf), Le64(kTeam)), Le64(kMate)), {}},
      {"leave", kMate, [] { return ZQTeamSystem::RequestTeamLeave(); }, 1, 9193, Cat(Le64(kTeam), Le64(kSelf)), {}},
      {"dismiss", kSelf, [] { return ZQTeamSystem::DismissTeam(); }, 1, 9023, Cat(Le64(kSelf), Le64(kTeam)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world per row keeps a dismissed team or a changed leader from reaching the next row.
    TeamWorld world;
    ASSERT_TRUE(world.net.ok());
    if (c.leader) world.Team(c.leader);
    // Has to follow the team setup, whose own traffic or texts would otherwise be counted as the
    // request's.
    world.Forget();
    // Runs before the two checks below, which read what the call left behind.
    EXPECT_EQ(c.call(), c.result);
    ExpectSent(world.net, c.id, c.bytes);
    EXPECT_EQ(ShownKeys(), c.texts);
  }
}

// A request that is not handed over answers 0; a leader-only one with nothing due still 1.
TEST(ExportTeam, RequestsNotHandedOverAnswerZero) {
  TeamWorld world;
  // With the player as leader, the follow and roll rule requests are due, so the lost connection
  // alone accounts for their 0.
  world.Team(kSelf);
  world.net.SetConnected(false);
  world.Forget();
  EXPECT_EQ(ZQTeamSystem::RequestTeamInvite("x"), 0);
  EXPECT_EQ(ZQTeamSystem::RequestTeamFollowStart(), 0);
  EXPECT_EQ(ZQTeamSystem::RequestTeamFollowStop(), 0);
  EXPECT_EQ(ZQTeamSystem::RequestTeamRollRule(1, 1), 0);
  EXPECT_EQ(ZQTeamSystem::DismissTeam(), 0);
  EXPECT_TRUE(ShownKeys().empty()) << "no sent text for what did not leave";
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST(ExportTeam, MembershipLeaderAndNames) {
  TeamWorld world;
  EXPECT_EQ(ZQTeamSystem::IsInTeam(), 0);
  // Without a team the name must be an empty string and not null, since building a std::string
  // from null is undefined.
  EXPECT_EQ(std::string(ZQTeamSystem::GetLeaderName()), "");
  EXPECT_FALSE(ZQTeamSystem::IsTeamLead(kSelfName.c_str()));
  world.Team(kMate);
  // Plain letters are needed for the rows that vary the case. The name is set after the team is
  // formed, and the leader's name must still follow it.
  GetOrCreateBaseInfoData(kMate)->SetName("Mate");
  // Teammate lookup ignores case and leader lookup does not: "mATE" gives 1 for the first and 0
  // for the second. "Matey" shows that a matching beginning is not enough.
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    int32_t result;
  } cases[] = {
      {"in a team", [] { return ZQTeamSystem::IsInTeam(); }, 1},
      {"a mate's name in other case", [] { return ZQTeamSystem::IsTeammateByName("mATE"); }, 1},
      {"the player's own name", [] { return ZQTeamSystem::IsTeammateByName(kSelfName.c_str()); }, 1},
      {"a stranger", [] { return ZQTeamSystem::IsTeammateByName("Matey"); }, 0},
      {"a null name", [] { return ZQTeamSystem::IsTeammateByName(nullptr); }, 0},
      {"the leader exactly", [] { return int32_t(ZQTeamSystem::IsTeamLead("Mate")); }, 1},
      {"the leader in other case", [] { return int32_t(ZQTeamSystem::IsTeamLead("mATE")); }, 0},
      {"the leader: a null name", [] { return int32_t(ZQTeamSystem::IsTeamLead(nullptr)); }, 0},
      {"not following", [] { return ZQTeamSystem::IsSelfFollow() + ZQTeamSystem::IsTeamFollow(); }, 0},
  };
  // The rows only ask questions, so they can share one world.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.what;
  EXPECT_EQ(std::string(ZQTeamSystem::GetLeaderName()), "Mate");
}

TEST(ExportTeam, TeammatesByHeadFrame) {
  TeamWorld world;
  // The flag is the mate's online state: the frame stays occupied and keeps its id, map and name
  // while the mate is offline.
  world.Team(kSelf, false);
  EXPECT_TRUE(ZQTeamSystem::GetTeammateExistByHeadPos(0));
  EXPECT_FALSE(ZQTeamSystem::GetTeammateOnlineByHeadPos(0));
  EXPECT_EQ(ZQTeamSystem::GetTeammateUidByHeadPos(0).ToValue(), kMate);
  EXPECT_EQ(ZQTeamSystem::GetTeammateMapUidByHeadPos(0).ToValue(), kMapInstance);
  EXPECT_EQ(std::string(ZQTeamSystem::GetTeammateNameByHeadPos(0)), kMateName);
  // Out of view: the position the server reported last.
  const GePoint at = ZQTeamSystem::GetTeammatePosByHeadPos(0);
  EXPECT_FLOAT_EQ(at.x, 3328.0f - 208.0f);
  EXPECT_FLOAT_EQ(at.y, 3328.0f);
  // Covers vacant frames (1 and 3), the player's own position (-1) and indexes far outside, which
  // must be rejected before they are used for a lookup.
  for (int32_t empty : {1, 3, -1, -2, 4, 1 << 30}) {
    SCOPED_TRACE(empty);
    EXPECT_FALSE(ZQTeamSystem::GetTeammateExistByHeadPos(empty));
    EXPECT_FALSE(ZQTeamSystem::GetTeammateOnlineByHeadPos(empty));
    EXPECT_EQ(ZQTeamSystem::GetTeammateUidByHeadPos(empty).ToValue(), 0u);
    EXPECT_EQ(ZQTeamSystem::GetTeammateMapUidByHeadPos(empty).ToValue(), 0u);
    EXPECT_EQ(std::string(ZQTeamSystem::GetTeammateNameByHeadPos(empty)), "");
    const GePoint none = ZQTeamSystem::GetTeammatePosByHeadPos(empty);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
  }
  world.Team(kSelf, true);
  EXPECT_TRUE(ZQTeamSystem::GetTeammateOnlineByHeadPos(0));
}

// The teammate menu: a teammate's through its head frame, another player's, both through the
// scripts; nothing for the player, an NPC, an unknown id or no target; no main layer: nothing at all.
TEST(ExportTeam, TheTeammateMenu) {
  // The team window's platform tab keeps its level observer in the engine allocator.
  static NiStandardAllocator allocator;
  // Another test in the process may have started the manager already. The allocator is static
  // because the manager goes on using it after this test returns.
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  TeamWorld world;
  world.Team(kSelf);
  // Static so that the hook below can read it without a capture, and the test can change the
  // target between calls.
  static uint64_t target = 0;
  TeamWorldHooks hooks = GetTeamWorldHooks();
  hooks.currentTargetId = [] { return target; };
  SetTeamWorldHooks(hooks);
  ZQUIPanelTeamList panel;
  LuaRecorder& lua = world.scripts.Recorder();
  panel.ShowTeammateMenu(kMate, 40, 50);
  target = kOther;
  // Id 0 falls back to the current target, here kOther.
  panel.ShowTeammateMenu(0, 7, 8);
  const auto calls = lua.Calls("AxTeamShowTeamMenu");
  // Stops the test here if a call is missing, because the loop below indexes both entries.
  ASSERT_EQ(calls.size(), 2u);
  struct Expected {
    double kind, position;
    std::string name;
    double x, y;
  };
  // A teammate comes as kind 0 with its head frame; another player as kind 1 with position -1. The
  // argument at index 2 is not compared.
  const Expected expected[] = {{0, 0, kMateName, 40, 50}, {1, -1, kOtherName, 7, 8}};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(calls[i].args.size(), 6u);
    EXPECT_EQ(calls[i].args[0].number, expected[i].kind);
    EXPECT_EQ(calls[i].args[1].number, expected[i].position);
    EXPECT_EQ(calls[i].args[3].text, expected[i].name);
    EXPECT_EQ(calls[i].args[4].number, expected[i].x);
    EXPECT_EQ(calls[i].args[5].number, expected[i].y);
  }
  // Drops the two calls above, so the zero counts below concern later calls only.
  lua.Clear();
  // With the target gone, id 0 in the next line has nothing to fall back on.
  target = 0;
  for (uint64_t id : {uint64_t(0), kSelf, kNpc, uint64_t(999)}) panel.ShowTeammateMenu(id, 1, 1);
  EXPECT_EQ(lua.Count("AxTeamShowTeamMenu"), 0u);
  // kOther did get a menu through the panel, so the id is not what holds these two calls back.
  // They cover the form without a position and the one with it.
  AxShowTeammateMenu(AxIdType::FromValue(kOther));
  AxShowTeammateMenu(AxIdType::FromValue(kOther), 3, 4);
  EXPECT_EQ(lua.Count("AxTeamShowTeamMenu"), 0u) << "no main layer";
}

}  // namespace export_team_test
