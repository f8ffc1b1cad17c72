// Record members the bindings call (path points, union messages) and the watch and scene
// environment functions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportWatch.h"
#include "GameSource/ZQGameLib/common/TimeReporter.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/navigation/AIActionData.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/quests/AxToDoRecords.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/AxGameScript/export/AxExportActivity.h"
#include "GameSource/ZQGameLib/systems/AxActivityRecords.h"
#include "GameSource/ZQGameLib/systems/AxArenaRecords.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_records_test {

TEST(ExportRecords, PathNavigatePointTakesCostLast) {
  const PathNavigatePoint p(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(p.Type, 1);
  EXPECT_EQ(p.SceneID, 2);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(p.Var1, 5);
  EXPECT_EQ(p.Var2, 6);
  EXPECT_EQ(p.Dist, 7);
  EXPECT_EQ(p.Cost, 8);
}

TEST(ExportRecords, UnionMessageReadsWithinItsLength) {
  const uint8_t three[] = {0xFF, 0x02, 0x03};
  auto msg = std::make_unique<UNION_INFO_MSG>(three, 3);
  EXPECT_EQ(msg->PopAsChar(), -1);
  EXPECT_EQ(msg->PopAsChar(), 2);
  EXPECT_EQ(msg->PopAsWord(), 0);  // one byte left: nothing read
  EXPECT_EQ(msg->ReadSize(), 2u);
  EXPECT_EQ(msg->PopAsInt(), 0);
  EXPECT_EQ(msg->PopAsString(2), nullptr);
  EXPECT_EQ(msg->PopAsChar(), 3);
  EXPECT_EQ(msg->PopAsChar(), 0);
  EXPECT_EQ(msg->ReadSize(), 3u);

  // Values are little-endian; a text stops at its zero byte or at its length, never past it.
  const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'a', 'b', 0, 'z', 'c', 'd', 'e', 'f'};
  auto m = std::make_unique<UNION_INFO_MSG>(bytes, int32_t(sizeof bytes));
  EXPECT_EQ(m->PopAsWord(), 0x1234);
  EXPECT_EQ(m->PopAsInt(), 0x12345678);
  EXPECT_EQ(std::string(m->PopAsString(4)), "ab");
  EXPECT_EQ(m->PopAsString(-1), nullptr);
  EXPECT_EQ(std::string(m->PopAsString(2)), "cd");  // no zero byte within the length
  EXPECT_EQ(std::string(m->PopAsString(2)), "ef");
  EXPECT_EQ(m->PopAsString(1), nullptr);
  EXPECT_EQ(std::string(m->PopAsString(0)), "");
  EXPECT_EQ(m->ReadSize(), m->Length()) << "a zero count moves nothing";

  // A copy from another message takes its used bytes and starts at the beginning.
  auto copy = std::make_unique<UNION_INFO_MSG>(m.get());
  EXPECT_EQ(copy->Length(), m->Length());
  EXPECT_EQ(copy->ReadSize(), 0u);
  EXPECT_EQ(copy->PopAsWord(), 0x1234);

  // Bad lengths and null sources: empty.
  const std::vector<uint8_t> big(UNION_INFO_MSG::kDataSize, 1);
  for (auto* bad : {new UNION_INFO_MSG(big.data(), int32_t(big.size())), new UNION_INFO_MSG(three, -5),
                    new UNION_INFO_MSG(nullptr, 3), new UNION_INFO_MSG(static_cast<const UNION_INFO_MSG*>(nullptr))}) {
    std::unique_ptr<UNION_INFO_MSG> owned(bad);
    EXPECT_EQ(owned->Length(), 0u);
    EXPECT_EQ(owned->PopAsChar(), 0);
    EXPECT_EQ(owned->ReadSize(), 0u);
  }
}

TEST(ExportRecords, WatchedActors) {
  scriptworld::ScriptTestWorld world;
  world.Team(scriptworld::kSelf);
  EXPECT_EQ(AxGetWatchActorId(AWT_PLAYER).ToValue(), scriptworld::kSelf);
  EXPECT_EQ(AxGetWatchActorId(AWT_TEAM1).ToValue(), scriptworld::kMate);
  EXPECT_EQ(AxGetWatchActorId(AWT_TEAM2).ToValue(), 0u);
  EXPECT_EQ(AxGetWatchActorId(AWT_TARGET).ToValue(), 0u);  // no player in the world: no target
  EXPECT_EQ(AxGetWatchActorId(ActorWatchType(6)).ToValue(), 0u);
  EXPECT_EQ(AxGetWatchActorId(ActorWatchType(-1)).ToValue(), 0u);
  EXPECT_EQ(std::string(AxGetCurrentSceneEnvFile()), "");  // outside the world
}

// Indexed getters: the entry in range, the neutral value outside.
TEST(ExportRecords, IndexedGettersGiveNeutralValuesOutsideTheirRanges) {
  EXPECT_EQ(ToDoDrawBoxInfo{}.GetItemGenId(true, 3), -1);  // a view without a row
  EXPECT_STREQ(ToDoReward{}.GetDesc(), "");
  EXPECT_STREQ(ToDoDrawItemGenInfo{}.GetIcon(), "");

  MailInfoStruct mail;
  for (int i = 0; i < 5; ++i) mail.astAcce[i] = 7 + i;
  EXPECT_EQ(mail.GetAcce(0), 7);
  EXPECT_EQ(mail.GetAcce(4), 11);
  EXPECT_EQ(mail.GetAcce(5), 0);
  EXPECT_EQ(mail.GetAcce(-1), 0);

  FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT totem;
  totem.nCount = 2;
  totem.iActor_exp_list[0] = 5, totem.iActor_exp_list[1] = 6, totem.iActor_exp_list[2] = 9;
  EXPECT_EQ(totem.GetActorExp(1), 6);
  EXPECT_EQ(totem.GetActorExp(2), 0);  // beyond the count
  EXPECT_EQ(totem.GetActorExp(-1), 0);

  LUA_FAMILY_MINI_INFO family;
  family.SetBuildingLv(15, 4);
  LUA_FAMILY_FORT_INFO fort;
  fort.dwFort_id = 3;
  family.SetFortInfo(9, fort);
  EXPECT_EQ(family.GetBuildingLv(15), 4);
  EXPECT_EQ(family.GetBuildingLv(-1), 0);
  EXPECT_EQ(family.GetBuildingLv(16), 0);
  EXPECT_EQ(family.GetFortInfo(9).dwFort_id, 3);
  EXPECT_EQ(family.GetFortInfo(10).dwFort_id, 0);
  EXPECT_EQ(family.GetSkillInfo(8).dwSkill_type, 0u);

  AxActivityConfigItem activity;
  activity.reward_obj[2].id = 44;
  EXPECT_EQ(activity.get_reward_item(2).id, 44);
  EXPECT_EQ(activity.get_reward_item(3).id, 0);
  // Without a row (the rows of table 249 are read in the weekend binding tests).
  EXPECT_EQ(AxWeekendActivity{}.GetParam(0), -1);
  EXPECT_EQ(AxWeekendActivity{}.GetParamCount(), 5);
  EXPECT_STREQ(AxWeekendActivity{}.GetName(), "");
}

TEST(ExportRecords, ConstructorsSetTheirDefaults) {
  const ArenaResultInfo arena;
  EXPECT_EQ(arena.GetAllTimes(), 1800);
  EXPECT_EQ(arena.GetPlayer2Result(), E_ARENA_LOSE);
  EXPECT_EQ(ArenaResultItem().GetAres1Result(), E_ARENA_DRAW);
  const AIMoveData move(GePoint3{1.0f, 2.0f, 3.0f}, 4.0f, true, 5, 6);
  EXPECT_EQ(move.m_kType, AI_ACTION_MOVE);
  EXPECT_EQ(move.m_iIdleAnimation, 6);
  EXPECT_EQ(AIPosData(GePoint3{}, 1.0f, false, 0, 0).m_kType, AI_ACTION_POS);
  const AICMTData cmt(0.5f, 1.5f, nullptr);
  EXPECT_EQ(cmt.m_kType, AI_ACTION_CMT);
  EXPECT_EQ(cmt.m_sCMTName, "");
  TimeReporter timer;
  EXPECT_GE(timer.Stop(), 0.0);
}

// Texts into fixed slots are cut on a character boundary and stay terminated.
TEST(ExportRecords, ChannelAndConsoleTextsAreCutOnACharacter) {
  auto channel = std::make_unique<AxSC_GENERIC_CHANNEL_DATA>();
  const std::string split = std::string(30, 'a') + "\xB0\xA1" + "zz";  // a two-byte character across byte 31
  channel->SetMsgChar(0, split.c_str());
  EXPECT_EQ(std::string(channel->GetMsgChar(0)), std::string(30, 'a'));
  channel->SetMsgChar(63, "last");
  EXPECT_STREQ(channel->GetMsgChar(63), "last");
  channel->SetMsgChar(64, "beyond");
  channel->SetMsgChar(1, nullptr);
  EXPECT_STREQ(channel->GetMsgChar(1), "");
  EXPECT_STREQ(channel->GetMsgChar(64), "");
  // A slot the server filled without a zero byte ends at its 32 bytes.
  std::memset(channel->data.msg_data.str_data[2].str, 'q', 32);
  EXPECT_EQ(std::string(channel->GetMsgChar(2)), std::string(32, 'q'));
  channel->data.msg_data.int_data[63] = 9;
  EXPECT_EQ(channel->GetMsg32(63), 9);
  EXPECT_EQ(channel->GetMsg32(64), 0);

  auto request = std::make_unique<AxCONSOLE_SCRIPT_REQ>();
  const std::string longText = std::string(1022, 'b') + "\xB0\xA1";
  request->SetReqData(longText.c_str());
  EXPECT_EQ(std::string(request->data.op_data.exec), std::string(1022, 'b'));
  request->SetReqData(nullptr);
  EXPECT_EQ(std::string(request->data.op_data.exec), std::string(1022, 'b'));
  request->SetReqData("print(1)");
  EXPECT_STREQ(request->data.op_data.exec, "print(1)");
}

}  // namespace export_records_test
