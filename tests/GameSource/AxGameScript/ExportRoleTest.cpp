// The scripts' role queries over the script test world: state -> result tables for the player's
// records, the tables the formulas read, the other systems' facts, and every missing value
// outside the world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportMail.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "net/NetMsgBody.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_role_test {

using namespace scriptworld;

// Turns a C string into one that compares by content. A null pointer becomes the word (null),
// since building a std::string from null is undefined, and so a null answer stays distinct from an
// empty text.
std::string Text(const char* text) { return text ? text : "(null)"; }
// Unwraps the 64-bit value, so answers compare with plain unsigned numbers. Experience and money
// come back in this type too, not just ids.
uint64_t V(AxIdType id) { return id.ToValue(); }

// Outside the world every function answers its missing value.
TEST(ExportRole, OutsideTheWorldEveryValueIsTheMissingOne) {
  // The function named here is the one counted further down, where the head icon must come back
  // empty without the scripts being asked.
  ScriptTestWorld world({"GetPlayerHeadIcon"});
  world.Leave();
  EXPECT_EQ(AxGetRoleName(), nullptr);
  EXPECT_EQ(V(AxGetRoleId()), 0u);
  EXPECT_FALSE(AxIsRole(AxIdType::FromValue(kSelf)));
  // The player's own name matches id 0 inside the world, as a row of the case table below shows.
  // Outside there is no role name to compare with, so the same call is false.
  EXPECT_FALSE(AxIsRole(AxIdType(), kSelfName.c_str()));
  // The role name is null here as well. Two nulls must not count as the same name.
  EXPECT_FALSE(AxIsRole(AxIdType(), nullptr));
  EXPECT_EQ(AxGetRoleJob(), -1);
  EXPECT_EQ(AxGetRoleJobName(), nullptr);
  EXPECT_EQ(AxGetRoleLevel(), 0);
  EXPECT_EQ(AxGetRoleGender(), 0);
  // A missing player counts as alive, so a caller can't take false to mean that there is no
  // player.
  EXPECT_TRUE(AxGetPlayerAlive());
  EXPECT_EQ(AxGetRoleHeadImageIndex(), 0);
  // Unlike the role name this is an empty text and not null: Text would give (null) for a null
  // pointer.
  EXPECT_EQ(Text(AxGetRoleHeadIcon()), "");
  EXPECT_EQ(world.scripts.Recorder().Count("GetPlayerHeadIcon"), 0u);
  EXPECT_EQ(AxCurMapIndex(), 0);
  EXPECT_EQ(AxGetPlayerMap(), 0);
  // This is -1 read as an unsigned 32-bit number. It is not zero, yet the next check shows that it
  // does not make the player a returning one.
  EXPECT_EQ(AxGetRoleLostType(), 4294967295u);
  EXPECT_FALSE(AxIsRoleLostPlayer());
  EXPECT_FALSE(AxRoleWithBuff(1));
  EXPECT_EQ(AxGetRoleCurTitle(), "");
  // The missing answer is true, the same as for a reward without a row, so true alone does not
  // prove that the player took the reward.
  EXPECT_TRUE(AxGetRoleOnceRewardAcquired(kRewardLow));
  // Hit points and mana use -1, which keeps a missing player apart from one with 0 points. The
  // stats structure read below gives 0 for the same state.
  EXPECT_EQ(AxGetHP(), -1);
  EXPECT_EQ(AxGetMaxHP(), -1);
  EXPECT_EQ(AxGetMP(), -1);
  EXPECT_EQ(AxGetMaxMP(), -1);
  EXPECT_EQ(AxGetRolePKValue(), 0);
  EXPECT_EQ(AxGetRolePKRule(), 0);
  EXPECT_EQ(AxGetRolePKNameColor(), 0);
  EXPECT_EQ(V(AxGetRoleExp()), 0u);
  EXPECT_EQ(V(AxGetRoleMaxExp()), 0u);
  EXPECT_FALSE(AxGetRoleCanLevelup());
  EXPECT_EQ(AxGetRolePhy(), 0);
  EXPECT_EQ(AxGetRoleFightExponentValue(), 0);
  EXPECT_EQ(V(AxGetMoney(0)), 0u);
  EXPECT_EQ(AxGetExpRate(), 0);
  EXPECT_EQ(AxGetLimitLevel(), 0);
  EXPECT_EQ(AxGetDaysToNextLimitLevel(), 0);
  const AxActorFightStats stats = AxGetActorFightStats();
  EXPECT_EQ(stats.MaxHP, 0);
  EXPECT_EQ(stats.CurHP, 0);
  const AxPlayerProfile profile = AxGetActorProfile();
  EXPECT_EQ(profile.Id.ToValue(), 0u);
  EXPECT_EQ(profile.Level, 0);
  // A player without a team counts as a team of one, in the world and outside it.
  EXPECT_EQ(AxGetRoleTeamNum(), 1);
  EXPECT_FALSE(AxIsRoleLeader());
  // Table functions without their tables.
  world.tables.Remove<AxCriticalAttackTable>();
  world.tables.Remove<AxOnceRewardTable>();
  // With the table in place 0.0125 finds key 12 and a rate of 0.12, so the 0 here comes from the
  // missing table and not from a missing key.
  EXPECT_EQ(AxGetCriticalAttackInfo(0.0125f).Rate, 0.0f);
  // The same reward answers 15 while its table is there; -1 marks the missing row.
  EXPECT_EQ(AxGetOnceRewardLevel(kRewardLow), -1);
  EXPECT_EQ(AxGetAttackResistDeltaEffect(3), 1.0f);
}

// The world's player as the getters read it, each row one state and its answer.
TEST(ExportRole, ThePlayersRecordsReadPlainly) {
  {
  // The getters take no world argument and read shared state. The inner block ends this world
  // before the loop below builds its own, so one world is alive at a time.
  ScriptTestWorld world({"GetPlayerHeadIcon"});
  EXPECT_EQ(Text(AxGetRoleName()), kSelfName);
  EXPECT_EQ(V(AxGetRoleId()), kSelf);
  EXPECT_EQ(Text(AxGetRoleJobName()), "战士");
  EXPECT_EQ(AxGetRoleLevel(), 1);
  EXPECT_EQ(AxGetHP(), 100);
  EXPECT_EQ(AxGetMaxHP(), 100);
  EXPECT_EQ(AxGetMP(), 50);
  EXPECT_EQ(AxCurMapIndex(), 3);
  // The map index and the map are different numbers, 3 and 1001 for the same place, and can't
  // stand in for each other.
  EXPECT_EQ(AxGetPlayerMap(), 1001);
  EXPECT_EQ(V(AxGetMoney(0)), 1200u);
  EXPECT_EQ(V(AxGetMoney(4)), 0u) << "kinds beyond 3";
  // A negative kind is out of range here, whereas -1 passed to AxGetRoleJobName stands for the
  // player's own career.
  EXPECT_EQ(V(AxGetMoney(-1)), 0u);
  }

  // One row: state changes a new world, read then asks the getter, and expected holds the answer
  // as text, so numbers, booleans (1 or 0) and null texts share one table. The getter must be
  // called inside read, after state has run; a value taken while the table is built would miss the
  // change.
  struct Case {
    const char* what;
    std::function<void(ScriptTestWorld&)> state;
    std::function<std::string()> read;
    std::string expected;
  } cases[] = {
      {"a stored maximum of 0 hit points reads 1", [](auto& w) { w.Base().SetMaxHp(0); },
       [] { return std::to_string(AxGetMaxHP()); }, "1"},
      {"a negative maximum of mana reads 1", [](auto& w) { w.Base().SetMaxMp(-5); },
       [] { return std::to_string(AxGetMaxMP()); }, "1"},
      {"career 5 has no name", [](auto&) {}, [] { return Text(AxGetRoleJobName(5)); }, "(null)"},
      {"career -1 is the player's", [](auto& w) { w.Base().SetCareer(3); }, [] { return Text(AxGetRoleJobName(-1)); },
       "法师"},
      {"career 4 by number", [](auto&) {}, [] { return Text(AxGetRoleJobName(4)); }, "药师"},
      {"id 0 compares names", [](auto&) {}, [] { return std::to_string(AxIsRole(AxIdType(), kSelfName.c_str())); }, "1"},
      {"id 0 with another name", [](auto&) {}, [] { return std::to_string(AxIsRole(AxIdType(), kMateName.c_str())); },
       "0"},
      {"a non-zero id ignores the name",
       [](auto&) {}, [] { return std::to_string(AxIsRole(AxIdType::FromValue(kOther), kSelfName.c_str())); }, "0"},
      {"the own id with any name",
       [](auto&) {}, [] { return std::to_string(AxIsRole(AxIdType::FromValue(kSelf), "nobody")); }, "1"},
      {"an NPC's job is -1 despite its base record", [](auto&) {},
       [] { return std::to_string(AxGetPlayerJob(AxIdType::FromValue(kNpc))); }, "-1"},
      {"another player's job", [](auto&) {}, [] { return std::to_string(AxGetPlayerJob(AxIdType::FromValue(kOther))); },
       "2"},
      {"an unknown id's job", [](auto&) {}, [] { return std::to_string(AxGetPlayerJob(AxIdType(5, 5))); }, "-1"},
      {"another player's gender", [](auto&) {},
       [] { return std::to_string(AxGetPlayerGender(AxIdType::FromValue(kOther))); }, "1"},
      {"a temporary camp", [](auto&) {},
       [] { return std::to_string(AxGetPlayerTempCamp(AxIdType::FromValue(kOther), 2)); }, "17"},
      {"a temporary camp index beyond 4", [](auto&) {},
       [] { return std::to_string(AxGetPlayerTempCamp(AxIdType::FromValue(kOther), 5)); }, "0"},
      {"a negative temporary camp index", [](auto&) {},
       [] { return std::to_string(AxGetPlayerTempCamp(AxIdType::FromValue(kOther), -1)); }, "0"},
      {"experience 2^32 reaches 2^32 - 1", [](auto& w) { w.Base().SetExp(1ull << 32, (1ull << 32) - 1, 0); },
       [] { return std::to_string(AxGetRoleCanLevelup()); }, "1"},
      {"experience 2^32 - 1 is short of 2^32", [](auto& w) { w.Base().SetExp((1ull << 32) - 1, 1ull << 32, 0); },
       [] { return std::to_string(AxGetRoleCanLevelup()); }, "0"},
      {"experience as a 64-bit id", [](auto& w) { w.Base().SetExp(0x100000005ull, 0, 0); },
       [] { return std::to_string(V(AxGetRoleExp())); }, std::to_string(0x100000005ull)},
      {"no title (0)", [](auto&) {}, [] { return AxGetRoleCurTitle(); }, ""},
      {"a title by its row", [](auto& w) { w.Base().SetTitleId(kTitleId); }, [] { return AxGetRoleCurTitle(); },
       "游侠"},
      {"the husband's marriage title",
       [](auto& w) {
         // The marriage title is put together from the spouse's name and an ending chosen by the
         // player's own gender. The gender is left as the world sets it, which gives the husband's
         // ending.
         w.Base().SetTitleId(kMarriageTitleId);
         w.Base().SetMarriage({kMate, "Ann", 0, 0});
       },
       [] { return AxGetRoleCurTitle(); }, "Ann的老公"},
      {"the wife's marriage title",
       [](auto& w) {
         w.Base().SetTitleId(kMarriageTitleId);
         // Gender 1 is what switches the ending to the wife's; the title id is the same as in the
         // row above.
         w.Base().SetGender(1);
         w.Base().SetMarriage({kMate, "Bo", 0, 0});
       },
       [] { return AxGetRoleCurTitle(); }, "Bo的老婆"},
      {"reward 63 acquired", [](auto& w) { w.Base().SetOnceRewardBits(1ull << 63); },
       [] { return std::to_string(AxGetRoleOnceRewardAcquired(kRewardTop)); }, "1"},
      {"reward 63 not acquired", [](auto& w) { w.Base().SetOnceRewardBits(~(1ull << 63)); },
       [] { return std::to_string(AxGetRoleOnceRewardAcquired(kRewardTop)); }, "0"},
      {"reward 64 with a row is never acquired", [](auto& w) { w.Base().SetOnceRewardBits(~0ull); },
       [] { return std::to_string(AxGetRoleOnceRewardAcquired(kRewardBeyond)); }, "0"},
      {"a reward without a row counts as acquired", [](auto&) {},
       [] { return std::to_string(AxGetRoleOnceRewardAcquired(kRewardNoRow)); }, "1"},
      {"a reward's level", [](auto&) {}, [] { return std::to_string(AxGetOnceRewardLevel(kRewardLow)); }, "15"},
      {"no returning player without a type", [](auto&) {}, [] { return std::to_string(AxIsRoleLostPlayer()); }, "0"},
      {"a returning player below the level", [](auto& w) { w.Base().SetLostType(2); },
       [] { return std::to_string(AxIsRoleLostPlayer()); }, "0"},
      {"a returning player at the level",
       [](auto& w) {
         // The type alone is not enough: the row above sets the same type at the world's starting
         // level 1 and reads 0. The level must be reached too.
         w.Base().SetLostType(2);
         // Exactly the required level, so the comparison has to include it.
         w.Base().SetLevel(kReturnLevel);
       },
       [] { return std::to_string(AxIsRoleLostPlayer()) + "," + std::to_string(AxGetRoleLostType()); }, "1,2"},
      {"the mage's shield by level", [](auto& w) { w.Base().SetCareer(3); },
       [] { return std::to_string(AxGetActorFightStats().ShildHp); }, std::to_string(kShieldValue)},
      {"no shield for a warrior", [](auto&) {}, [] { return std::to_string(AxGetActorFightStats().ShildHp); }, "0"},
      {"no shield without the level's row",
       [](auto& w) {
         w.Base().SetCareer(3);
         // The career still qualifies. Compared with the mage's row at level 1 just the level
         // changes, so the 0 comes from the missing row for level 2.
         w.Base().SetLevel(2);
       },
       [] { return std::to_string(AxGetActorFightStats().ShildHp); }, "0"},
      {"a dead player", [](auto& w) { w.Base().SetDeadFlag(1); }, [] { return std::to_string(AxGetPlayerAlive()); }, "0"},
      {"PK rule and colour are signed bytes", [](auto& w) { w.Base().SetPk(0, -40, 0xFE, 0x81); },
       [] {
         // The rule 0xFE is 254 as an unsigned byte and -2 as a signed one; the colour 0x81 is 129
         // or -127. The value -40 shows that the first number keeps its sign as well.
         return std::to_string(AxGetRolePKValue()) + "," + std::to_string(AxGetRolePKRule()) + "," +
                std::to_string(AxGetRolePKNameColor());
       },
       "-40,-2,-127"},
      {"the experience rate", [](auto& w) { w.Main().SetWeakProtectRate(1, 150); },
       [] { return std::to_string(AxGetExpRate()); }, "150"},
      {"the level limit and its days",
       [](auto& w) {
         // The limit 40 is set here, while the 6 days come from the separate call below, so both
         // calls are needed for the expected pair.
         w.Main().SetLevelSeal(40, 1);
         w.Main().SetLevelSealValue(6);
       },
       [] { return std::to_string(AxGetLimitLevel()) + "," + std::to_string(AxGetDaysToNextLimitLevel()); }, "40,6"},
  };
  for (const Case& c : cases) {
    // All rows share one check, so this trace is what names the failing row.
    SCOPED_TRACE(c.what);
    // Each row gets its own world. A career, level or title set by one row would otherwise change
    // the answers of the next.
    ScriptTestWorld fresh({"GetPlayerHeadIcon"});
    c.state(fresh);
    EXPECT_EQ(c.read(), c.expected);
  }
}

// The head icon asks the scripts with the gender as a number; the answer outlives the call.
TEST(ExportRole, TheHeadIconAsksTheScriptsWithTheGenderAsANumber) {
  ScriptTestWorld world;
  world.Base().SetGender(1);
  // The second argument is a Lua expression whose value the function answers. It yields 5 + 300 =
  // 305 characters, enough to show a cut by a short fixed buffer.
  ASSERT_TRUE(world.scripts.Recorder().Define("GetPlayerHeadIcon", "'Head_' .. string.rep('x', 300)"));
  const std::string icon = Text(AxGetRoleHeadIcon());
  EXPECT_EQ(icon, "Head_" + std::string(300, 'x'));
  const auto calls = world.scripts.Recorder().Calls("GetPlayerHeadIcon");
  // Stops the test unless there was exactly one call, because the lines below index into the list.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[0].number, 2);
  // The type is checked apart from the value, so a gender handed over as a boolean or a text fails
  // here.
  EXPECT_EQ(calls[0].args[1].type, LUA_TNUMBER);
  EXPECT_EQ(calls[0].args[1].number, 1);
  // An answer that is no text leaves the empty one.
  ASSERT_TRUE(world.scripts.Recorder().Define("GetPlayerHeadIcon", "{}"));
  // The long icon from the first call must not remain: a table as the answer gives an empty text,
  // not the previous one.
  EXPECT_EQ(Text(AxGetRoleHeadIcon()), "");
}

// The fight record's values in the stats and the profile, and what stays empty there.
TEST(ExportRole, FightStatsAndProfileCopyTheFightRecord) {
  ScriptTestWorld world;
  GeFightData& f = world.Fight();
  // Each attribute holds 1000 plus its own index, so an expected value names its slot: Dodge at
  // 1007 is attribute 7. Two swapped fields would show at once.
  for (int32_t i = 0; i < GeFightData::kAttributeCount; ++i) f.SetAttribute(i, 1000 + i);
  // Current hit points come from the base record and the maximum from the fight record, hence 77
  // beside 1000 below.
  world.Base().SetHp(77);
  GeBaseInfoData::ScarRecord scar;
  // The first eight bytes are the family id with the lowest byte first: 0x11 in byte 0 and 0x22 in
  // byte 7 read as 0x2200000000000011. The family name follows from byte 8, and the flag comes
  // from the separate text field.
  scar.data[0] = 0x11, scar.data[7] = 0x22;
  std::memcpy(scar.data + 8, "Clan", 4);
  std::memcpy(scar.text, "C", 1);
  scar.startTime = 99;
  world.Base().SetScar(scar);
  const AxActorFightStats s = AxGetActorFightStats();
  EXPECT_EQ(s.MaxHP, 1000);
  EXPECT_EQ(s.MaxMP, 1001);
  EXPECT_EQ(s.Dodge, 1007);
  EXPECT_EQ(s.CriticalStrikeRate, 1009);
  EXPECT_EQ(s.MinPhyAttack, 1012);
  EXPECT_EQ(s.MaxMagAttack, 1015);
  EXPECT_EQ(s.MagHit, 1018);
  EXPECT_EQ(s.PhyHit, 1019);
  EXPECT_EQ(s.CurHP, 77);
  EXPECT_EQ(s.CurMP, 50);
  const AxPlayerProfile p = AxGetActorProfile();
  EXPECT_EQ(p.Id.ToValue(), kSelf);
  EXPECT_EQ(p.Strength, 1002);
  EXPECT_EQ(p.Luck, 1006);
  EXPECT_EQ(p.Phy, 1020);
  EXPECT_EQ(p.Eng, 1021);
  // Attribute 33, the same slot that AxGetRoleFightExponentValue reads below.
  EXPECT_EQ(p.GS, 1033);
  EXPECT_EQ(p.MagAttackResist, 1041);
  EXPECT_EQ(p.SkillDiscipline, 1042);
  EXPECT_EQ(p.Charm, 1045);
  EXPECT_EQ(p.FameValue, 0) << "fame stays empty";
  EXPECT_EQ(p.Career, 0);
  EXPECT_EQ(p.Level, 1);
  EXPECT_EQ(p.Name, "");
  EXPECT_EQ(p.ScarInfo.ullFamily_rid.ToValue(), 0x2200000000000011u);
  EXPECT_EQ(p.ScarInfo.szFamily_name, "Clan");
  EXPECT_EQ(p.ScarInfo.szFamily_flag, "C");
  EXPECT_EQ(p.ScarInfo.dwAppear_time, 99u);
  EXPECT_EQ(AxGetRoleFightExponentValue(), 1033);
  EXPECT_EQ(AxGetRoleCharm(), 1045);
  // Without the fight record: no id, no fight values; career and level still.
  RemoveUnitData(kSelf);
  // Changing the level after the fight record is gone proves that the second profile reads the
  // base record afresh: 9, not the earlier 1. The reference f belongs to the removed record and is
  // not used from here on.
  world.Base().SetLevel(9);
  const AxPlayerProfile q = AxGetActorProfile();
  EXPECT_EQ(q.Id.ToValue(), 0u);
  EXPECT_EQ(q.MaxHP, 0);
  EXPECT_EQ(q.Level, 9);
}

// The formula tables: by row, by level ratio (key = level x 1000 cut), by key; bad input gives
// the defaults.
TEST(ExportRole, FormulaTablesByRowLevelAndKey) {
  ScriptTestWorld world;
  const float inf = std::numeric_limits<float>::infinity();
  // A key is looked up exactly within the table but held to the last row beyond it: key 20 lies
  // below the largest key, 40, and finds nothing, while 7.5 gives key 7500 and takes the row of
  // key 40. Infinity, NaN and 1e12 need handling before the conversion, since a float outside the
  // integer's range has no defined result there.
  struct Case {
    float level;
    float rate, extra;
  } critical[] = {
      {0.0125f, 0.12f, 1.2f},  // key 12
      {0.02f, 0, 0},           // key 20: no row
      {0.04f, 0.4f, 4.0f},     // the largest key
      {7.5f, 0.4f, 4.0f},      // beyond it: the top row
      {inf, 0.4f, 4.0f},
      {1e12f, 0.4f, 4.0f},     // saturates to the top row
      {-inf, 0, 0},
      {std::nanf(""), 0, 0},
  };
  for (const Case& c : critical) {
    SCOPED_TRACE(c.level);
    const AxCriticalAttackInfo info = AxGetCriticalAttackInfo(c.level);
    EXPECT_FLOAT_EQ(info.Rate, c.rate);
    EXPECT_FLOAT_EQ(info.ExtraDamage, c.extra);
  }
  const AxAttrTransferFactors f = AxGetAttrTransferFactors(0);
  EXPECT_FLOAT_EQ(f.StrToPhyAttack, 0.5f);
  EXPECT_FLOAT_EQ(f.IntToMagAck, 2.5f);
  EXPECT_FLOAT_EQ(f.LuckToCriticalStrike, 6.0f);
  // One past the row read above, a negative row and a huge one. For 2^30 even four bytes a row
  // would put the offset at 2^32, so the range must be checked before any 32-bit offset is
  // computed.
  for (int32_t row : {1, -1, 1 << 30}) EXPECT_EQ(AxGetAttrTransferFactors(row).IntToMagAck, 0.0f) << row;
  EXPECT_EQ(AxGetLevelupDisciplineRequirement(10), 333);
  EXPECT_EQ(AxGetLevelupDisciplineRequirement(11), 0);
  // The value has a high half of 2 and a low half of 5, which makes 8589934597. Code that kept
  // just 32 bits would answer 5.
  EXPECT_EQ(V(AxGetDecExpByLevel(10)), (2ull << 32) | 5);
  EXPECT_EQ(V(AxGetDecExpByLevel(-10)), 0u);
}

// Facts of the other systems: team size and leadership, family, mail, titles, xinfa, prestige.
TEST(ExportRole, OtherSystemsAnswerForThePlayer) {
  ScriptTestWorld world;
  EXPECT_EQ(AxGetRoleTeamNum(), 1);
  EXPECT_FALSE(AxIsRoleLeader());
  // The argument is the leader's id. The team has two members, the player and the mate, whoever
  // leads it.
  world.Team(kSelf);
  EXPECT_EQ(AxGetRoleTeamNum(), 2);
  EXPECT_TRUE(AxIsRoleLeader());
  world.Team(kMate);
  EXPECT_FALSE(AxIsRoleLeader());
  EXPECT_FALSE(AxRoleWithFamily());
  EXPECT_EQ(AxGetMailCount(), 0);
  EXPECT_EQ(ZQMailSystem::GetMailCount(), 0);
  EXPECT_EQ(AxGetMailAttachCount(), 0);
  // Titles: 256 bits, of which 200 owned.
  std::vector<uint8_t> data(1057, 0);
  // The bits start after the first byte: title 200 is bit 0 of byte 1 + 25 = 26.
  data[1 + 200 / 8] = uint8_t(1u << (200 % 8));
  // The title checks below read what this message delivers, so it has to be handled before them.
  GetTitleSystem()->OnActorTitleData(NetMsgBody(data.data(), int(data.size())));
  EXPECT_TRUE(AxGetRoleHasTitle(200));
  EXPECT_FALSE(AxGetRoleHasTitle(201));
  // An id of 0 or less asks whether the player owns any title at all, not for a bit of its own.
  EXPECT_TRUE(AxGetRoleHasTitle(0)) << "any title";
  EXPECT_TRUE(AxGetRoleHasTitle(-3));
  EXPECT_TRUE(AxGetRoleHasTitle(256 + 200)) << "titles past the set wrap modulo 256";
  // 457 wraps to 201, which is not owned. The wrapped id is really looked up and not simply
  // accepted.
  EXPECT_FALSE(AxGetRoleHasTitle(256 + 201));
  std::fill(data.begin(), data.end(), 0);
  // The new message replaces the whole set: title 200 is gone, and with no bit left the question
  // for any title turns false.
  GetTitleSystem()->OnActorTitleData(NetMsgBody(data.data(), int(data.size())));
  EXPECT_FALSE(AxGetRoleHasTitle(0));
  GetPlayerXinfaData()->SetLevel(31, 4);
  EXPECT_EQ(AxGetRoleXinfaBaseLevel(31), 4);
  EXPECT_EQ(AxGetRoleXinfaBaseLevel(32), 0);
  GetPlayerXinfaData()->OnLeaveWorld();
  // Prestige compares (value, camp): without camp data the level is the camp system's default.
  const int32_t level = AxGetRolePrestigeLv(3);
  // The checks work from the level just read, so they hold whatever the default is. Both
  // comparisons are strict: a level equal to the player's is neither greater nor lesser.
  EXPECT_TRUE(AxRolePrestigeGreater(level - 1, 3));
  EXPECT_FALSE(AxRolePrestigeGreater(level, 3));
  EXPECT_TRUE(AxRolePrestigeLesser(level + 1, 3));
  EXPECT_FALSE(AxRolePrestigeLesser(level, 3));
}

// Marriage of any id: the record's state, spouse and times; -1 without a record.
TEST(ExportRole, MarriageInfoOfAnId) {
  ScriptTestWorld world;
  // The record belongs to another player, so the lookup must go by the id and not fall back to the
  // player's own marriage. The last two numbers are the time of the last change and the time of
  // the duel registration, in that order.
  GetOrCreateBaseInfoData(kOther)->SetMarriage({kMate, kMateName, 1234, 56});
  const AxMarriageInfo m = AxGetPlayerMarriageInfo(AxIdType::FromValue(kOther));
  EXPECT_EQ(m.MarriageType, 1);
  EXPECT_EQ(m.MateName, kMateName);
  EXPECT_EQ(m.LastMarriageChangeTime, 1234u);
  EXPECT_EQ(m.LastMarriageDuelRegisterTime, 56u);
  const AxMarriageInfo none = AxGetPlayerMarriageInfo(AxIdType(9, 9));
  // The type is the field that tells a missing record; the name is just an empty text.
  EXPECT_EQ(none.MarriageType, -1);
  EXPECT_EQ(none.MateName, "");
}

}  // namespace export_role_test
