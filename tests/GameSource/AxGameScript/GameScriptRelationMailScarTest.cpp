// The relation, mail and scar facades as scripts reach them, over the script world with relation
// lists of mixed-case GBK names (five friends, two enemies, two temporary contacts, one muted and
// two near players), a team seen around the player, a mailbox of three mails and table 60 written
// in code: the lists by position in every order and direction, the overloads and their texts, the
// refusals of the requests by name, the scar record filled from the game's packed record, a
// profile's scar as a copy, and the local player's profile.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRelation.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/AxGameScript/ScriptWorldTest.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace relation_mail_scar_test {

using bindingtest::Bytes;
using bindingtest::LuaCase;
using scriptworld::kOther;
using scriptworld::kOtherName;
using scriptworld::kSelf;

// The names these Parts' bindings register, each with its prototypes (a dispatcher's in the order
// of its failure text).
const std::vector<std::vector<const char*>> kFunctions = {
    // the mail facade
    {"ZQMailSystem", "ZQMailSystem::ZQMailSystem()"},
    {"ZQMailSystem_ClearContainerList", "ZQMailSystem::ClearContainerList()"},
    {"ZQMailSystem_InitWriteBagGroup", "ZQMailSystem::InitWriteBagGroup()"},
    {"ZQMailSystem_InitAcceptBagGroup", "ZQMailSystem::InitAcceptBagGroup()"},
    {"ZQMailSystem_ClearSendAffix", "ZQMailSystem::ClearSendAffix()"},
    {"ZQMailSystem_ClearMail", "ZQMailSystem::ClearMail()"},
    {"ZQMailSystem_GetMailCount", "ZQMailSystem::GetMailCount()"},
    {"ZQMailSystem_GetListRes", "ZQMailSystem::GetListRes()"},
    {"ZQMailSystem_GetEmptyPos", "ZQMailSystem::GetEmptyPos()"},
    {"ZQMailSystem_JustReceiveNewMail", "ZQMailSystem::JustReceiveNewMail()"},
    {"ZQMailSystem_SetMailAffixMaxNum", "ZQMailSystem::SetMailAffixMaxNum(int)"},
    {"ZQMailSystem_LockWriteBagGroup", "ZQMailSystem::LockWriteBagGroup(bool)"},
    {"ZQMailSystem_LockAcceptBagGroup", "ZQMailSystem::LockAcceptBagGroup(bool)"},
    {"ZQMailSystem_AddContainer", "ZQMailSystem::AddContainer(int,unsigned int)"},
    {"ZQMailSystem_AddWriteAffix", "ZQMailSystem::AddWriteAffix(int,int,AxIdType)"},
    {"ZQMailSystem_ClearWriteAffix", "ZQMailSystem::ClearWriteAffix(int,int,AxIdType)"},
    {"ZQMailSystem_AddAcceptAffix", "ZQMailSystem::AddAcceptAffix(int,AxIdType)"},
    {"ZQMailSystem_AddSendAffix", "ZQMailSystem::AddSendAffix(AxIdType)"},
    {"ZQMailSystem_SendBackMail", "ZQMailSystem::SendBackMail(AxIdType)"},
    {"ZQMailSystem_ReadMail", "ZQMailSystem::ReadMail(AxIdType)"},
    {"ZQMailSystem_UpdateMail", "ZQMailSystem::UpdateMail(AxIdType,AxIdType,int,int)"},
    {"ZQMailSystem_WriteMail", "ZQMailSystem::WriteMail(int,char const *,char const *,char const *,AxIdType,AxIdType)"},
    {"ZQMailSystem_WriteTo", "ZQMailSystem::WriteTo(char const *)"},
    {"ZQMailSystem_DelMail", "DelMail(int)", "ZQMailSystem::DelMail(AxIdType)"},
    // the relation facade
    {"ZQRelationSystem", "ZQRelationSystem::ZQRelationSystem()"},
    {"ZQRelationSystem_GetNearPlayer", "ZQRelationSystem::GetNearPlayer()"},
    {"ZQRelationSystem_ClearNearPlayer", "ZQRelationSystem::ClearNearPlayer()"},
    {"ZQRelationSystem_RequestEnemyOnlineState", "ZQRelationSystem::RequestEnemyOnlineState()"},
    {"ZQRelationSystem_RequestEnemyDetailInfo", "ZQRelationSystem::RequestEnemyDetailInfo()"},
    {"ZQRelationSystem_RequestFriendDetailInfo", "ZQRelationSystem::RequestFriendDetailInfo()"},
    {"ZQRelationSystem_GetNearPlayerCount", "ZQRelationSystem::GetNearPlayerCount()"},
    {"ZQRelationSystem_GetNearTeamCount", "ZQRelationSystem::GetNearTeamCount()"},
    {"ZQRelationSystem_GetFriendCount", "ZQRelationSystem::GetFriendCount()"},
    {"ZQRelationSystem_GetInstableCount", "ZQRelationSystem::GetInstableCount()"},
    {"ZQRelationSystem_GetEnemyCount", "ZQRelationSystem::GetEnemyCount()"},
    {"ZQRelationSystem_GetMuteCount", "ZQRelationSystem::GetMuteCount()"},
    {"ZQRelationSystem_RequestAddMute", "ZQRelationSystem::RequestAddMute(char const *)"},
    {"ZQRelationSystem_RequestDelMute", "ZQRelationSystem::RequestDelMute(char const *)"},
    {"ZQRelationSystem_RequestAddFriend", "ZQRelationSystem::RequestAddFriend(char const *)"},
    {"ZQRelationSystem_RequestDelFriend", "ZQRelationSystem::RequestDelFriend(char const *)"},
    {"ZQRelationSystem_RequestDelEnemy", "ZQRelationSystem::RequestDelEnemy(char const *)"},
    {"ZQRelationSystem_DelInstable", "ZQRelationSystem::DelInstable(char const *)"},
    {"ZQRelationSystem_RequestLockEnemy", "ZQRelationSystem::RequestLockEnemy(char const *)"},
    {"ZQRelationSystem_RequestUnlockEnemy", "ZQRelationSystem::RequestUnlockEnemy(char const *)"},
    {"ZQRelationSystem_GetFriendGender", "ZQRelationSystem::GetFriendGender(char const *)"},
    {"ZQRelationSystem_GetFriendStartTime", "ZQRelationSystem::GetFriendStartTime(char const *)"},
    {"ZQRelationSystem_GetInstableCareer", "ZQRelationSystem::GetInstableCareer(char const *)"},
    {"ZQRelationSystem_GetInstableLv", "ZQRelationSystem::GetInstableLv(char const *)"},
    {"ZQRelationSystem_GetInstableGender", "ZQRelationSystem::GetInstableGender(char const *)"},
    {"ZQRelationSystem_GetEnemyCareer", "ZQRelationSystem::GetEnemyCareer(char const *)"},
    {"ZQRelationSystem_GetEnemyLv", "ZQRelationSystem::GetEnemyLv(char const *)"},
    {"ZQRelationSystem_GetEnemyGender", "ZQRelationSystem::GetEnemyGender(char const *)"},
    {"ZQRelationSystem_IsInMute", "ZQRelationSystem::IsInMute(char const *)"},
    {"ZQRelationSystem_GetFriendIsGetingInfo", "ZQRelationSystem::GetFriendIsGetingInfo(char const *)"},
    {"ZQRelationSystem_GetInstableGetInfo", "ZQRelationSystem::GetInstableGetInfo(char const *)"},
    {"ZQRelationSystem_GetInstableGetingInfo", "ZQRelationSystem::GetInstableGetingInfo(char const *)"},
    {"ZQRelationSystem_GetEnemyIsGetInfo", "ZQRelationSystem::GetEnemyIsGetInfo(char const *)"},
    {"ZQRelationSystem_GetEnemyIsGetingInfo", "ZQRelationSystem::GetEnemyIsGetingInfo(char const *)"},
    {"ZQRelationSystem_GetMuteIsGetInfo", "ZQRelationSystem::GetMuteIsGetInfo(char const *)"},
    {"ZQRelationSystem_GetMuteIsGetingInfo", "ZQRelationSystem::GetMuteIsGetingInfo(char const *)"},
    {"ZQRelationSystem_GetFriendFamilyName", "ZQRelationSystem::GetFriendFamilyName(char const *)"},
    {"ZQRelationSystem_GetInstableFamilyName", "ZQRelationSystem::GetInstableFamilyName(char const *)"},
    {"ZQRelationSystem_GetEnemyFamilyName", "ZQRelationSystem::GetEnemyFamilyName(char const *)"},
    {"ZQRelationSystem_TellAddFriendReq", "ZQRelationSystem::TellAddFriendReq(char const *,int)"},
    {"ZQRelationSystem_RequestWriteMood", "ZQRelationSystem::RequestWriteMood(char const *,int)"},
    {"ZQRelationSystem_SetFriendIsGetInfo", "ZQRelationSystem::SetFriendIsGetInfo(char const *,bool)"},
    {"ZQRelationSystem_AddInStable", "ZQRelationSystem::AddInStable(char const *,AxIdType,int)"},
    {"ZQRelationSystem_GetNearTeamLeaderName", "ZQRelationSystem::GetNearTeamLeaderName(int)"},
    {"ZQRelationSystem_GetNearTeamLeaderLv", "ZQRelationSystem::GetNearTeamLeaderLv(int)"},
    {"ZQRelationSystem_GetNearTeammateNum", "ZQRelationSystem::GetNearTeammateNum(int)"},
    {"ZQRelationSystem_GetNearPlayerName", "ZQRelationSystem::GetNearPlayerName(int,int,bool)"},
    {"ZQRelationSystem_GetFriendName", "ZQRelationSystem::GetFriendName(int,int,bool)"},
    {"ZQRelationSystem_GetInstableName", "ZQRelationSystem::GetInstableName(int,int,bool)"},
    {"ZQRelationSystem_GetEnemyName", "ZQRelationSystem::GetEnemyName(int,int,bool)"},
    {"ZQRelationSystem_GetMuteName", "ZQRelationSystem::GetMuteName(int,int,bool)"},
    {"ZQRelationSystem_GetNearPlayerId", "ZQRelationSystem::GetNearPlayerId(int,int,bool)"},
    {"ZQRelationSystem_GetFriendUid", "ZQRelationSystem::GetFriendUid(int,int,bool)"},
    {"ZQRelationSystem_GetInstableUid", "ZQRelationSystem::GetInstableUid(int,int,bool)"},
    {"ZQRelationSystem_GetEnemyUid", "ZQRelationSystem::GetEnemyUid(int,int,bool)"},
    {"ZQRelationSystem_GetMuteUid", "ZQRelationSystem::GetMuteUid(int,int,bool)"},
    {"ZQRelationSystem_GetNearPlayerCareer", "ZQRelationSystem::GetNearPlayerCareer(int,int,bool)"},
    {"ZQRelationSystem_GetNearPlayerLv", "ZQRelationSystem::GetNearPlayerLv(int,int,bool)"},
    {"ZQRelationSystem_GetInstableMakeType", "ZQRelationSystem::GetInstableMakeType(int,int,bool)"},
    {"ZQRelationSystem_GetEnemyKillCount", "ZQRelationSystem::GetEnemyKillCount(int,int,bool)"},
    {"ZQRelationSystem_GetEnemyOnline", "ZQRelationSystem::GetEnemyOnline(int,int,bool)"},
    {"ZQRelationSystem_GetEnemyWatchEndTime", "ZQRelationSystem::GetEnemyWatchEndTime(int,int,bool)"},
    {"ZQRelationSystem_GetEnemyIsLock", "ZQRelationSystem::GetEnemyIsLock(int,int,bool)"},
    {"ZQRelationSystem_AxApplyDeal", "ZQRelationSystem::AxApplyDeal(AxIdType)"},
    {"ZQRelationSystem_IsEnemyPlayer", "ZQRelationSystem::IsEnemyPlayer(AxIdType)"},
    {"ZQRelationSystem_GetEnemyDetailInfo", "ZQRelationSystem::GetEnemyDetailInfo(AxIdType)"},
    {"ZQRelationSystem_RequestWatchEnemy", "ZQRelationSystem::RequestWatchEnemy(AxIdType,int)"},
    {"ZQRelationSystem_ShowEnemyPos", "ZQRelationSystem::ShowEnemyPos(int,AxIdType)"},
    {"ZQRelationSystem_IsFriend", "IsFriend(char const *)", "ZQRelationSystem::IsFriend(AxIdType)"},
    {"ZQRelationSystem_GetFriendIsGetInfo", "GetFriendIsGetInfo(char const *)",
     "ZQRelationSystem::GetFriendIsGetInfo(int,int,bool)"},
    {"ZQRelationSystem_GetFriendIsOnline", "GetFriendIsOnline(char const *)",
     "ZQRelationSystem::GetFriendIsOnline(int,int,bool)"},
    {"ZQRelationSystem_GetFriendSpecialRlt", "GetFriendSpecialRlt(char const *)",
     "ZQRelationSystem::GetFriendSpecialRlt(int,int,bool)"},
    {"ZQRelationSystem_GetFriendCareer", "GetFriendCareer(char const *)", "ZQRelationSystem::GetFriendCareer(int,int,bool)"},
    {"ZQRelationSystem_GetFriendLv", "GetFriendLv(char const *)", "ZQRelationSystem::GetFriendLv(int,int,bool)"},
    {"ZQRelationSystem_GetFriendDegree", "GetFriendDegree(char const *)", "ZQRelationSystem::GetFriendDegree(int,int,bool)"},
    {"ZQRelationSystem_GetFriendMood", "GetFriendMood(char const *)", "ZQRelationSystem::GetFriendMood(int,int,bool)"},
    {"AxGetWatchEnemyPayType", "AxGetWatchEnemyPayType(int)"},
    {"AxGetWatchEnemyPayValue", "AxGetWatchEnemyPayValue(int)"},
    {"EnemyDetailInfo", "EnemyDetailInfo()"},
    // scars and the local profile
    {"FAMILY_SCAR_BASIC_INFO", "FAMILY_SCAR_BASIC_INFO()"},
    {"ZQScarSystem", "ZQScarSystem::ZQScarSystem()"},
    {"ZQScarSystem_GetScarBasicInfo", "ZQScarSystem::GetScarBasicInfo()"},
    {"AxScarInfo", "AxScarInfo()"},
    {"AxGetActorProfile", "AxGetActorProfile()"},
};

// The names of the lists, GBK and mixed in case. Two friends differ only in a character whose
// trail bytes are 'A' and 'a': names fold ASCII letters, never a trail byte.
const std::string kTrailUpper = std::string("\x81\x41") + "Kit";  // level 60, career 4, online
const std::string kTrailLower = std::string("\x81\x61") + "kit";  // level 25, career 1
const std::string kBob = std::string("bob") + "\xC4\xAB";         // "bob墨", level 12, special 3, online
const std::string kFoe = std::string("Foe") + "\xC2\xB7";         // "Foe路", kill count 3, locked
const std::string kSelfName = std::string("Mo") + "\xC4\xAB";     // "Mo墨", the player

class GameScriptRelationMailScar : public bindingtest::ScriptWorldTest<> {
protected:
  void SetUp() override {
    OpenWorld({"FireEvent", "AxRelationUpdateList", "AxMailInfoWriteTo", "AxRelationUpdateNearInfo", "AxUpdateMailList"});
    world->Base().SetName(kSelfName);
    SocialWorldHooks hooks;
    const auto record = [](int32_t, const char* key, const char* const*, int32_t) { Shown().push_back(key); };
    hooks.showTextByKey = record;
    hooks.showHintByKey = record;
    SetSocialWorldHooks(hooks);
    Lists();
    Mailbox();
    Run("KIT_A, KIT_a, BOB, FOE, SELF = '" + kTrailUpper + "', '" + kTrailLower + "', '" + kBob + "', '" + kFoe + "', '" +
        kSelfName + "'");
    Forget();
  }
  void TearDown() override {
    Collect();
    GetRelationSystem()->OnLeave();
    GetMailSystem()->OnLeaveWorld();
    SetSocialWorldHooks({});
    units.reset();
    ZQRelationSystem::GetNearTeamCount();  // the facade's team list, now of no team
    ScriptWorldTest::TearDown();
  }
  static std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
  }
  void Forget() {
    ScriptWorldTest::Forget();
    Shown().clear();
  }
  static NetMsgBody Body(const Bytes& bytes) { return NetMsgBody(bytes.data(), int(bytes.size())); }
  // The server's lists as messages 4711, 4721, 4731, 4741 and 2140 bring them. The friends come
  // from the highest level and career down, so those views (which keep the sync's places) are in
  // their order too; "Foe路" is locked.
  void Lists() {
    RelationSystem& r = *GetRelationSystem();
    r.OnLeave();
    const Bytes friends = rlt::FriendList({{0x101, kTrailUpper, 1, 1, 4, 60},
                                           {0x102, "Ann", 1, 0, 3, 40},
                                           {0x103, "CAT", 0, 2, 2, 33},
                                           {0x104, kTrailLower, 0, 0, 1, 25},
                                           {0x105, kBob, 1, 3, 0, 12}});
    r.OnSyncFriendList(Body(friends));
    const Bytes contacts = rlt::InstableList({{0x501, "Tom", 2}, {0x502, "amy", 4}});
    r.OnSyncInstableFriendList(Body(contacts));
    Bytes enemies = rlt::EnemyList({{0x201, kFoe, 3}, {0x202, "rIVAL", 9}});
    rlt::Put32(enemies, 12 + 44, 1);  // the first enemy's lock word
    r.OnSyncEnemyPlayerList(Body(enemies));
    const Bytes mutes = rlt::MuteList({{0x301, "Pest"}});
    r.OnSyncMutePlayerList(Body(mutes));
    // The player's own entry in the near list is left out.
    const Bytes near = rlt::NearRes(0, {{0x401, "Wu", 1, 0, 2, 9}, {kSelf, kSelfName, 1, 0, 1, 1}, {0x402, "an", 1, 0, 4, 20}});
    r.OnMapGetActorRes(Body(near));
    // Another player's team is seen: he leads three.
    GeBaseInfoData& other = *GetOrCreateBaseInfoData(kOther);
    other.SetTeam(0x900, 3, 0);
    other.SetTeamLeaderName(kOtherName);
    other.SetLevel(17);
  }
  // Three mails: ids 0x7001..0x7003.
  void Mailbox() {
    MailSystem& mail = *GetMailSystem();
    mail.OnLeaveWorld();
    mail.Update(MailSystem::kFirstListSeconds);
    auto list = std::make_unique<MAIL_GETLIST_RES>();
    list->mail_num = 3;
    for (int i = 0; i < 3; ++i) list->mail[i].mail_id = 0x7001 + uint64_t(i);
    mail.OnGetlistRes(NetMsgBody(list.get(), int(sizeof *list)));
  }
};

TEST(GameScriptRelationMailScarList, TheFacadesAndScarsAreRegisteredWithTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  const auto members = bindingtest::RegisteredMembers();
  ASSERT_EQ(members.count("AxScarInfo.SetInfo"), 1u);
  EXPECT_EQ(members.at("AxScarInfo.SetInfo")->proto, "SetInfo(AxScarInfo *,ACTOR_SCAR_INFO const *)");
  ASSERT_EQ(members.count("AxPlayerProfile.ScarInfo"), 1u);
  EXPECT_EQ(members.at("AxPlayerProfile.ScarInfo")->proto, "ScarInfo(AxPlayerProfile *,AxScarInfo const &)");
  for (const char* field : {"iWatchEndTime", "iOnline", "iMapId", "iPosX", "iPosY", "iMapIndex"})
    EXPECT_EQ(members.count(std::string("EnemyDetailInfo.") + field), 1u) << field;
}

// Each list by position: the order picks its view, false counts from the back; an order the list
// does not take, a negative position, one at the end or a number beyond int finds nothing (nil,
// an id of 0, -1 for the near players' career and level, else 0).
TEST_F(GameScriptRelationMailScar, ListsAnswerByPositionInEveryOrderAndDirection) {
  const std::string beyond[] = {"2147483648", "-2147483649", "1e300", "-1e300", "math.huge", "0/0"};
  std::vector<LuaCase> cases = {
      {"return G.ZQRelationSystem_GetFriendCount() .. G.ZQRelationSystem_GetEnemyCount() .. "
       "G.ZQRelationSystem_GetMuteCount() .. G.ZQRelationSystem_GetInstableCount() .. G.ZQRelationSystem_GetNearPlayerCount()",
       "ok:52122"},
      // Names descend: the trail byte 'a' (0x61) ranks before 'A', both before the ASCII names.
      {"return G.ZQRelationSystem_GetFriendName(0, G.fst_Name, true) == KIT_a", "ok:true"},
      {"return G.ZQRelationSystem_GetFriendName(1, G.fst_Name, true) == KIT_A", "ok:true"},
      {"return G.ZQRelationSystem_GetFriendName(2, G.fst_Name, true)", "ok:CAT"},
      {"return G.ZQRelationSystem_GetFriendName(0, G.fst_Name, false)", "ok:Ann"},
      {"return G.ZQRelationSystem_GetFriendName(1, G.fst_Name, false) == BOB", "ok:true"},
      {"return G.ZQRelationSystem_GetFriendName(4, G.fst_Name, false) == KIT_a", "ok:true"},
      {"return G.ZQRelationSystem_GetFriendUid(0, G.fst_Name, false):ToString()", "ok:258"},
      {"return G.ZQRelationSystem_GetFriendLv(0, G.fst_Lv, true) .. ' ' .. G.ZQRelationSystem_GetFriendLv(0, G.fst_Lv, false)",
       "ok:60 12"},
      {"return G.ZQRelationSystem_GetFriendCareer(1, G.fst_Career, true) .. ' ' .. "
       "G.ZQRelationSystem_GetFriendCareer(1, G.fst_Career, false)",
       "ok:3 1"},
      // Online before offline, each group as the list brought it.
      {"return G.ZQRelationSystem_GetFriendName(2, G.fst_Online, true) == BOB", "ok:true"},
      {"return tostring(G.ZQRelationSystem_GetFriendIsOnline(0, G.fst_Online, false))", "ok:false"},
      {"return G.ZQRelationSystem_GetFriendSpecialRlt(0, G.fst_Relation, true) .. ' ' .. "
       "G.ZQRelationSystem_GetFriendSpecialRlt(1, G.fst_Relation, true)",
       "ok:3 2"},
      {"return G.ZQRelationSystem_GetFriendDegree(0, G.fst_Degree, true)", "ok:0"},
      {"return G.ZQRelationSystem_GetFriendName(4, G.fst_Degree, true) == BOB", "ok:true"},
      {"return tostring(G.ZQRelationSystem_GetFriendName(0, G.fst_Count, true))", "ok:nil"},
      {"return tostring(G.ZQRelationSystem_GetFriendName(0, -1, true))", "ok:nil"},
      {"return tostring(G.ZQRelationSystem_GetFriendName(5, G.fst_Name, true))", "ok:nil"},
      {"return tostring(G.ZQRelationSystem_GetFriendName(5, G.fst_Name, false))", "ok:nil"},
      {"return tostring(G.ZQRelationSystem_GetFriendName(-1, G.fst_Name, false))", "ok:nil"},
      {"return tostring(G.ZQRelationSystem_GetFriendMood(5, G.fst_Name, true))", "ok:nil"},
      {"local id = G.ZQRelationSystem_GetFriendUid(5, G.fst_Name, true) return swig_type(id) .. ' ' .. id:ToString()",
       "ok:AxIdType * 0"},
      {"return G.ZQRelationSystem_GetFriendLv(0, 6, true) .. G.ZQRelationSystem_GetFriendCareer(9, 1, true) .. "
       "tostring(G.ZQRelationSystem_GetFriendIsGetInfo(0, 6, true))",
       "ok:00false"},
      // Enemies: names, kills (the larger first); the lock; past the end 0.
      {"return G.ZQRelationSystem_GetEnemyName(0, G.est_Name, true)", "ok:rIVAL"},
      {"return G.ZQRelationSystem_GetEnemyName(0, G.est_Name, false) == FOE", "ok:true"},
      {"return G.ZQRelationSystem_GetEnemyKillCount(0, G.est_KillCount, true) .. ' ' .. "
       "G.ZQRelationSystem_GetEnemyKillCount(0, G.est_KillCount, false)",
       "ok:9 3"},
      {"return tostring(G.ZQRelationSystem_GetEnemyIsLock(1, G.est_Name, true)) .. ' ' .. "
       "tostring(G.ZQRelationSystem_GetEnemyIsLock(0, G.est_Name, true))",
       "ok:true false"},
      {"return G.ZQRelationSystem_GetEnemyUid(0, G.est_Online, true):ToString()", "ok:513"},
      {"return G.ZQRelationSystem_GetEnemyKillCount(2, G.est_KillCount, true) .. "
       "G.ZQRelationSystem_GetEnemyKillCount(0, G.est_Count, true) .. G.ZQRelationSystem_GetEnemyOnline(2, 0, true) .. "
       "G.ZQRelationSystem_GetEnemyWatchEndTime(0, 4, true)",
       "ok:0000"},
      {"return tostring(G.ZQRelationSystem_GetEnemyName(0, G.est_Count, true)) .. ' ' .. "
       "tostring(G.ZQRelationSystem_GetEnemyIsLock(0, 4, true)) .. ' ' .. G.ZQRelationSystem_GetEnemyUid(2, 0, true):ToString()",
       "ok:nil false 0"},
      // The muted player: orders 0 and 1 only.
      {"return G.ZQRelationSystem_GetMuteName(0, G.msst_Name, true) .. G.ZQRelationSystem_GetMuteName(0, G.msst_Career, false)",
       "ok:PestPest"},
      {"return tostring(G.ZQRelationSystem_GetMuteName(0, G.msst_Count, true)) .. ' ' .. "
       "tostring(G.ZQRelationSystem_GetMuteName(1, 0, true)) .. ' ' .. G.ZQRelationSystem_GetMuteUid(0, 2, true):ToString() .. "
       "' ' .. G.ZQRelationSystem_GetMuteUid(0, 1, false):ToString()",
       "ok:nil nil 0 769"},
      // Temporary contacts: names, make types (the larger first); order 3 is none.
      {"return G.ZQRelationSystem_GetInstableName(0, G.ist_Name, true) .. G.ZQRelationSystem_GetInstableName(0, G.ist_MakeType, true)",
       "ok:Tomamy"},
      {"return G.ZQRelationSystem_GetInstableMakeType(0, G.ist_MakeType, false) .. "
       "G.ZQRelationSystem_GetInstableMakeType(2, G.ist_MakeType, true) .. "
       "tostring(G.ZQRelationSystem_GetInstableName(0, G.ist_Count, true)) .. G.ZQRelationSystem_GetInstableUid(0, 1, false):ToString()",
       "ok:20nil1282"},
      // Near players (the player left out): -1 for a career or level not found.
      {"return G.ZQRelationSystem_GetNearPlayerName(0, G.npt_Name, true) .. ' ' .. "
       "G.ZQRelationSystem_GetNearPlayerLv(0, G.npt_Lv, true) .. ' ' .. G.ZQRelationSystem_GetNearPlayerCareer(0, G.npt_Career, false)",
       "ok:Wu 20 2"},
      {"return G.ZQRelationSystem_GetNearPlayerCareer(99, G.npt_Career, true) .. ' ' .. "
       "G.ZQRelationSystem_GetNearPlayerLv(0, G.npt_Count, true) .. ' ' .. G.ZQRelationSystem_GetNearPlayerId(2, 0, true):ToString() "
       ".. ' ' .. tostring(G.ZQRelationSystem_GetNearPlayerName(0, 3, false))",
       "ok:-1 -1 0 nil"},
      // The team seen around the player (the other player leads three); none past it.
      {"return G.ZQRelationSystem_GetNearTeamCount() .. ' ' .. G.ZQRelationSystem_GetNearTeamLeaderName(0) .. ' ' .. "
       "G.ZQRelationSystem_GetNearTeamLeaderLv(0) .. ' ' .. G.ZQRelationSystem_GetNearTeammateNum(0)",
       "ok:1 " + kOtherName + " 17 3"},
      {"return tostring(G.ZQRelationSystem_GetNearTeamLeaderName(1)) .. ' ' .. G.ZQRelationSystem_GetNearTeamLeaderLv(-1) .. ' ' .. "
       "G.ZQRelationSystem_GetNearTeammateNum(1)",
       "ok:nil -1 -1"},
  };
  // Numbers beyond int as a position, an order or a team index.
  for (const std::string& n : beyond) {
    cases.push_back({"return tostring(G.ZQRelationSystem_GetFriendName(" + n + ", 1, true)) .. ' ' .. "
                     "tostring(G.ZQRelationSystem_GetFriendName(0, " + n + ", false)) .. ' ' .. "
                     "G.ZQRelationSystem_GetNearPlayerLv(" + n + ", 0, true) .. ' ' .. G.ZQRelationSystem_GetEnemyKillCount(0, " + n +
                     ", true) .. ' ' .. G.ZQRelationSystem_GetFriendUid(" + n + ", 1, true):ToString() .. ' ' .. "
                     "G.ZQRelationSystem_GetNearTeammateNum(" + n + ")",
                     "ok:nil nil -1 0 0 -1"});
  }
  Check(cases);
  EXPECT_TRUE(world->net.Sent().empty());
}

// The name-or-position getters take a text or nil, or (number, number, boolean); IsFriend tries
// the id first; DelMail an id, then a number (a numeric text too). Anything else raises the text
// that lists both forms.
TEST_F(GameScriptRelationMailScar, OverloadsChooseTheirFormOrRaiseTheirTexts) {
  const auto wrong = [](const std::string& lua, const std::string& byName, const std::string& byPlace) {
    return "err:Wrong arguments for overloaded function '" + lua + "'\n  Possible C/C++ prototypes are:\n    " + byName +
           "\n    " + byPlace + "\n";
  };
  const std::string lv = wrong("ZQRelationSystem_GetFriendLv", "GetFriendLv(char const *)",
                               "ZQRelationSystem::GetFriendLv(int,int,bool)");
  const std::string del = wrong("ZQMailSystem_DelMail", "DelMail(int)", "ZQMailSystem::DelMail(AxIdType)");
  struct Case {
    std::string code;
    std::string expected;
    std::vector<int> sent;
  } cases[] = {
      {"return G.ZQRelationSystem_GetFriendLv('ANN')", "ok:40", {}},
      {"return G.ZQRelationSystem_GetFriendLv(KIT_a)", "ok:25", {}},
      {"return G.ZQRelationSystem_GetFriendLv(string.char(0x81, 0x61) .. 'KIT')", "ok:25", {}},
      {"return G.ZQRelationSystem_GetFriendLv(string.char(0x81, 0x41) .. 'kIT')", "ok:60", {}},
      {"return G.ZQRelationSystem_GetFriendLv(nil)", "ok:0", {}},
      {"return G.ZQRelationSystem_GetFriendLv(string.rep('x', 4000))", "ok:0", {}},
      {"return G.ZQRelationSystem_GetFriendLv(0, 3, true)", "ok:60", {}},
      {"return G.ZQRelationSystem_GetFriendLv(0, 3, 1)", lv, {}},
      {"return G.ZQRelationSystem_GetFriendLv(0, 3)", lv, {}},
      {"return G.ZQRelationSystem_GetFriendLv()", lv, {}},
      {"return G.ZQRelationSystem_GetFriendLv({})", lv, {}},
      {"return G.ZQRelationSystem_GetFriendMood(BOB) .. '|' .. tostring(G.ZQRelationSystem_GetFriendMood('nobody'))",
       "ok:|nil", {}},
      {"return tostring(G.ZQRelationSystem_GetFriendIsOnline('cat')) .. tostring(G.ZQRelationSystem_GetFriendIsOnline(0, 4, true))",
       "ok:falsetrue", {}},
      {"return G.ZQRelationSystem_GetFriendSpecialRlt(BOB) .. G.ZQRelationSystem_GetFriendCareer('kit') .. "
       "G.ZQRelationSystem_GetFriendDegree('Ann')",
       "ok:300", {}},
      {"return tostring(G.ZQRelationSystem_IsFriend(nil))", "ok:false", {}},
      {"return tostring(G.ZQRelationSystem_IsFriend('cAt'))", "ok:true", {}},
      {"return tostring(G.ZQRelationSystem_IsFriend(G.AxIdType(0, 0x104)))", "ok:true", {}},
      {"return tostring(G.ZQRelationSystem_IsFriend(G.AxIdType(1, 0x104)))", "ok:false", {}},
      {"return tostring(G.ZQRelationSystem_IsFriend(260))", "ok:false", {}},  // a number is a name
      {"return G.ZQRelationSystem_IsFriend(G.GePoint())",
       wrong("ZQRelationSystem_IsFriend", "IsFriend(char const *)", "ZQRelationSystem::IsFriend(AxIdType)"), {}},
      // Three mails: position 3 is none; "2" is the last; an id goes out as it is.
      {"return G.ZQMailSystem_DelMail(3)", "ok:0", {}},
      {"return G.ZQMailSystem_DelMail('3')", "ok:0", {}},
      {"return G.ZQMailSystem_DelMail(-1)", "ok:0", {}},
      {"return G.ZQMailSystem_DelMail('2')", "ok:1", {MAIL_MSGID_DELETE_REQ}},
      {"return G.ZQMailSystem_DelMail(G.AxIdType(0, 0x7777))", "ok:1", {MAIL_MSGID_DELETE_REQ}},
      {"return G.ZQMailSystem_DelMail()", del, {}},
      {"return G.ZQMailSystem_DelMail(1, 2)", del, {}},
      {"return G.ZQMailSystem_DelMail(nil)", del, {}},
      {"return G.ZQMailSystem_DelMail('third')", del, {}},
  };
  std::vector<Bytes> deleted;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Forget();
    EXPECT_EQ(Eval(c.code), c.expected);
    EXPECT_EQ(world->net.SentIds(), c.sent);
    for (const auto& m : world->net.Sent()) deleted.push_back(Bytes(m.body.begin(), m.body.begin() + 16));
  }
  // {mail id; own id}: the mail at position 2, then the id as given.
  EXPECT_EQ(deleted, (std::vector<Bytes>{bindingtest::Cat(bindingtest::Le64(0x7003), bindingtest::Le64(kSelf)),
                                         bindingtest::Cat(bindingtest::Le64(0x7777), bindingtest::Le64(kSelf))}));
  // The other six texts name their own functions.
  for (const char* name : {"GetFriendIsGetInfo", "GetFriendIsOnline", "GetFriendSpecialRlt", "GetFriendCareer",
                           "GetFriendDegree", "GetFriendMood"}) {
    const std::string n(name);
    EXPECT_EQ(Eval("return G.ZQRelationSystem_" + n + "(1, 2, 3)"),
              wrong("ZQRelationSystem_" + n, n + "(char const *)", "ZQRelationSystem::" + n + "(int,int,bool)"));
  }
}

// The requests by name check the lists first (letter case aside, GBK trail bytes exact): a refusal
// shows its text and sends nothing; an accepted one sends its record.
TEST_F(GameScriptRelationMailScar, RequestsByNameSendOrShowTheirRefusals) {
  const Bytes self = bindingtest::Le64(kSelf);
  const auto entry = [&](uint64_t id, const std::string& name) {
    return bindingtest::Cat({self, bindingtest::Le64(id), bindingtest::NameField(name)});
  };
  struct Case {
    std::string code;
    std::string expected;
    int sent;  // 0: nothing
    Bytes leading;
    std::vector<std::string> shown;
  } cases[] = {
      {"G.ZQRelationSystem_RequestAddFriend('aNN')", "ok:0", 0, {}, {"ADD_FRIEND_EXIST"}},
      {"G.ZQRelationSystem_RequestAddFriend(string.upper(SELF))", "ok:0", 0, {}, {"ADD_FRIEND_SELF"}},
      {"G.ZQRelationSystem_RequestAddFriend(nil)", "ok:0", 0, {}, {}},
      {"G.ZQRelationSystem_RequestAddFriend('Zed')", "ok:1", RLT_MSGID_ADD_FRIEND_REQ,
       bindingtest::Cat(self, bindingtest::NameField("Zed")), {"ADD_FRIEND_REQ"}},
      {"G.ZQRelationSystem_RequestAddFriend(12)", "ok:1", RLT_MSGID_ADD_FRIEND_REQ,
       bindingtest::Cat(self, bindingtest::NameField("12")), {"ADD_FRIEND_REQ"}},
      {"G.ZQRelationSystem_RequestDelFriend('nobody')", "ok:0", 0, {}, {"DEL_FRIEND_NO_EXIST"}},
      {"G.ZQRelationSystem_RequestDelFriend('cat')", "ok:1", RLT_MSGID_RM_FRIEND_REQ, entry(0x103, "cat"), {}},
      // The trail byte 'a' names another character than 'A': the second of the two friends.
      {"G.ZQRelationSystem_RequestDelFriend(string.char(0x81, 0x61) .. 'KIT')", "ok:1", RLT_MSGID_RM_FRIEND_REQ,
       entry(0x104, "\x81\x61KIT"), {}},
      {"G.ZQRelationSystem_RequestAddMute('PEST')", "ok:0", 0, {}, {"ADD_MUTE_EXIST"}},
      {"G.ZQRelationSystem_RequestAddMute(string.lower(SELF))", "ok:0", 0, {}, {"ADD_MUTE_SELF"}},
      {"G.ZQRelationSystem_RequestDelMute('Ann')", "ok:0", 0, {}, {"DEL_MUTE_NO_EXIST"}},
      {"G.ZQRelationSystem_RequestDelMute('pEST')", "ok:1", RLT_MSGID_RM_MUTE_PLAYER_REQ, entry(0x301, "pEST"), {}},
      {"G.ZQRelationSystem_RequestDelEnemy('Ann')", "ok:0", 0, {}, {"DEL_ENEMY_NO_EXIST"}},
      {"G.ZQRelationSystem_RequestLockEnemy(FOE)", "ok:0", 0, {}, {"LOCK_ENEMY_EXIST"}},
      {"G.ZQRelationSystem_RequestLockEnemy('Ann')", "ok:0", 0, {}, {"LOCK_ENEMY_NO_EXIST"}},
      {"G.ZQRelationSystem_RequestLockEnemy('rival')", "ok:1", RLT_MSGID_LOCK_ENEMY_PLAYER_REQ, entry(0x202, "rival"), {}},
      {"G.ZQRelationSystem_RequestUnlockEnemy('Rival')", "ok:0", 0, {}, {"UNLOCK_ENEMY_EXIST"}},
      {"G.ZQRelationSystem_RequestUnlockEnemy(nil)", "ok:0", 0, {}, {}},
      {"G.ZQRelationSystem_RequestUnlockEnemy('x')", "ok:0", 0, {}, {"UNLOCK_ENEMY_NO_EXIST"}},
      {"G.ZQRelationSystem_RequestUnlockEnemy(string.upper(FOE))", "ok:1", RLT_MSGID_UNLOCK_ENEMY_PLAYER_REQ,
       entry(0x201, "FOE\xC2\xB7"), {}},
      {"G.ZQRelationSystem_DelInstable('Ann')", "ok:0", 0, {}, {"DEL_INSTABLE_NO_EXIST"}},
      {"G.ZQRelationSystem_RequestAddFriend({})", "err:Error in ZQRelationSystem::RequestAddFriend (arg 1), expected 'char const *' got 'table'",
       0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Forget();
    EXPECT_EQ(Eval("return " + c.code), c.expected);
    bindingtest::ExpectSent(world->net, c.sent, c.leading);
    EXPECT_EQ(Shown(), c.shown);
  }
}

// A temporary contact is refused for a friend's or the player's own name (any letter case), taken
// without a record for a muted player, replaces an older entry of its name and pushes the oldest
// out of a full list of 30; every attempt announces the temporary list.
TEST_F(GameScriptRelationMailScar, TemporaryContactsKeepThirtyAndRefuseOwnAndFriendsNames) {
  Run("function Has(name) for i = 0, G.ZQRelationSystem_GetInstableCount() - 1 do "
      "if G.ZQRelationSystem_GetInstableName(i, G.ist_Name, true) == name then return true end end return false end");
  Check({
      {"return tostring(G.ZQRelationSystem_AddInStable(string.lower(SELF), G.AxIdType(0, 1), 0))", "ok:false"},
      {"return tostring(G.ZQRelationSystem_AddInStable(string.upper(KIT_a), G.AxIdType(0, 1), 0))", "ok:false"},
      {"return tostring(G.ZQRelationSystem_AddInStable('', G.AxIdType(0, 1), 0))", "ok:false"},
      {"return tostring(G.ZQRelationSystem_AddInStable(nil, G.AxIdType(0, 1), 0))", "ok:false"},
      {"return tostring(G.ZQRelationSystem_AddInStable('pest', G.AxIdType(0, 1), 0)) .. G.ZQRelationSystem_GetInstableCount()",
       "ok:true2"},
      {"return tostring(G.ZQRelationSystem_AddInStable('TOM', G.AxIdType(0, 0x5FF), G.iat_Chat)) .. "
       "G.ZQRelationSystem_GetInstableCount() .. G.ZQRelationSystem_GetInstableMakeType(0, G.ist_MakeType, true) .. "
       "G.ZQRelationSystem_GetInstableName(0, G.ist_Name, true)",
       "ok:true24TOM"},
  });
  const auto announced = world->scripts.Recorder().Calls("AxRelationUpdateList");
  ASSERT_EQ(announced.size(), 6u);
  for (const auto& call : announced) EXPECT_EQ(call.args.at(0).number, 3);
  EXPECT_EQ(world->scripts.Recorder().Calls("FireEvent").size(), 6u);
  EXPECT_EQ(world->net.SentIds(), (std::vector<int>{RLT_MSGID_UPDATE_INSTABLE_FRIEND_LIST_REQ}));
  // 28 more fill the list; the next pushes out the oldest ("amy": "TOM" replaced "Tom" after it).
  Run("for i = 1, 28 do G.ZQRelationSystem_AddInStable('p' .. i, G.AxIdType(0, 0x600 + i), G.iat_Team) end");
  Check({{"return G.ZQRelationSystem_GetInstableCount() .. tostring(Has('amy'))", "ok:30true"},
         {"return tostring(G.ZQRelationSystem_AddInStable('late', G.AxIdType(0, 0x700), 1)) .. "
          "G.ZQRelationSystem_GetInstableCount() .. tostring(Has('amy')) .. tostring(Has('late')) .. tostring(Has('TOM'))",
          "ok:true30falsetruetrue"}});
}

// The enemy detail record: zeros when new or for an id outside the list, the enemy's whereabouts
// after 4857; the watch prices of table 253, 0 for an index of 3 or more and without the table.
TEST_F(GameScriptRelationMailScar, EnemyDetailsAndWatchPricesAnswerZeroOutsideTheirData) {
  const std::string fields = "local d = %s return table.concat({d.iWatchEndTime, d.iOnline, d.iMapId, d.iPosX, d.iPosY, "
                             "d.iMapIndex}, ' ')";
  const auto of = [&](const std::string& make) {
    std::string code = fields;
    code.replace(code.find("%s"), 2, make);
    return code;
  };
  const auto prices = "return table.concat({G.AxGetWatchEnemyPayType(0), G.AxGetWatchEnemyPayValue(0), "
                      "G.AxGetWatchEnemyPayType(2), G.AxGetWatchEnemyPayValue(2), G.AxGetWatchEnemyPayType(3), "
                      "G.AxGetWatchEnemyPayValue(3), G.AxGetWatchEnemyPayValue(-1), G.AxGetWatchEnemyPayType(2147483648)}, ' ')";
  Check({{of("G.EnemyDetailInfo()"), "ok:0 0 0 0 0 0"},
         {"return G.EnemyDetailInfo(1)", "err:Error in EnemyDetailInfo expected 0..0 args, got 1"},
         {of("G.ZQRelationSystem_GetEnemyDetailInfo(G.AxIdType(0, 0x299))"), "ok:0 0 0 0 0 0"},
         {prices, "ok:0 0 0 0 0 0 0 0"}});
  const Bytes detail = rlt::EnemyDetail(0x202, 1800, 1, 1001, 2, 300, 400);
  GetRelationSystem()->OnGetEnemyDetailInfoRsp(Body(detail));
  Check({{of("G.ZQRelationSystem_GetEnemyDetailInfo(G.AxIdType(0, 0x202))"), "ok:1800 1 1001 300 400 2"},
         {"local d = G.ZQRelationSystem_GetEnemyDetailInfo(G.AxIdType(0, 0x202)) d.iPosX = 5 "
          "return G.ZQRelationSystem_GetEnemyDetailInfo(G.AxIdType(0, 0x202)).iPosX",
          "ok:300"}});
  // One row: an id, then per entry the payment kind and the amount.
  auto pay = tabletest::StoredTables::Writer<AxWatchEnemyPayTable>();
  const size_t row = pay.AddRecord();
  pay.PutI32(row, 0, 1);
  for (int32_t i = 0; i < 3; ++i) {
    pay.PutI32(row, 4 + size_t(i) * 16, 10 + i);
    pay.PutI32(row, 8 + size_t(i) * 16, 1000 * (i + 1));
  }
  world->tables.Load<AxWatchEnemyPayTable>(pay);
  Check({{prices, "ok:10 1000 12 3000 0 0 0 0"}});
  world->tables.Remove<AxWatchEnemyPayTable>();
}

// The mail facade's own rules: the window id is unsigned, the write takes exactly six arguments
// with nil texts passed on as empty ones, the attachment limit stays 5, and a nil receiver is an
// empty name to the scripts.
TEST_F(GameScriptRelationMailScar, TheMailFacadeChecksItsArgumentsAsDeclared) {
  Check({
      {"return G.ZQMailSystem_GetMailCount()", "ok:3"},
      {"G.ZQMailSystem_AddContainer(0, -1)", "err:number must not be negative"},
      {"G.ZQMailSystem_AddContainer(0, 4294967296) return 1", "ok:1"},
      {"return G.ZQMailSystem_WriteMail(1, 'a', 'b', 'c', G.AxIdType(0, 0))",
       "err:Error in ZQMailSystem::WriteMail expected 6..6 args, got 5"},
      {"return G.ZQMailSystem_LockWriteBagGroup(1)",
       "err:Error in ZQMailSystem::LockWriteBagGroup (arg 1), expected 'bool' got 'number'"},
      {"G.ZQMailSystem_SetMailAffixMaxNum(2) return 1", "ok:1"},
      {"return G.ZQMailSystem_WriteTo(nil) .. G.ZQMailSystem_WriteTo(KIT_a)", "ok:00"},
      {"return G.ZQMailSystem_ReadMail(nil)", "err:Error in ZQMailSystem::ReadMail (arg 1), expected 'AxIdType' got 'nil'"},
      {"return swig_type(G.ZQMailSystem())", "ok:ZQMailSystem *"},
      {"return G.ZQMailSystem(1)", "err:Error in ZQMailSystem::ZQMailSystem expected 0..0 args, got 1"},
  });
  EXPECT_EQ(GetMailSystem()->GetMailContainer()->GetSlotCountSetting(), MailSystem::kAcceCount);
  const auto told = world->scripts.Recorder().Calls("AxMailInfoWriteTo");
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].args.at(0).type, LUA_TSTRING);
  EXPECT_EQ(told[0].args.at(0).text, "");
  EXPECT_EQ(told[1].args.at(0).text, kTrailLower);
  // Null texts go out as empty fields.
  Forget();
  EXPECT_EQ(Eval("return G.ZQMailSystem_WriteMail(1, nil, nil, nil, G.AxIdType(0, 0), G.AxIdType(0, 0))"), "ok:1");
  const auto sent = world->net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_GE(sent[0].body.size(), sizeof(MAIL_WRITE_REQ));
  auto w = std::make_unique<MAIL_WRITE_REQ>();
  std::memcpy(w.get(), sent[0].body.data(), sizeof *w);
  EXPECT_EQ(w->mail_info.receiver_name[0], 0);
  EXPECT_EQ(w->mail_info.title[0], 0);
}

// The scar record fills from the game's packed record (31 bytes): each text ends at its first
// zero or at its field's end, so a 16-byte name and a 3-byte flag without a zero stay whole and
// the time after them is never read into a text; nil changes nothing.
TEST_F(GameScriptRelationMailScar, ScarRecordsFillFromTheGamesRecordAndTravelAsCopies) {
  static_assert(sizeof(ACTOR_SCAR_INFO) == 31, "the scar record is packed");
  ACTOR_SCAR_INFO full{};
  full.family_rid = 0x0102030405060708ull;
  std::memcpy(full.family_name, "Wolves\xC0\xC7" "ABCDEFGH", 16);  // no zero in the field
  std::memcpy(full.family_flag, "ABC", 3);
  full.appear_time = 0x44434241;  // "ABCD" after the flag
  ACTOR_SCAR_INFO shortTexts{};
  std::memcpy(shortTexts.family_name, "Reed", 4);
  std::memcpy(shortTexts.family_flag, "\xC0\xC7", 2);
  shortTexts.appear_time = 7;
  Give("FULL", full);
  Give("SHORT", shortTexts);
  Run("function Scar(s) return table.concat({s.ullFamily_rid:ToString(), #s.szFamily_name, s.szFamily_name, "
      "#s.szFamily_flag, s.szFamily_flag, s.dwAppear_time}, '|') end");
  const std::string fullText = "ok:72623859790382856|16|Wolves\xC0\xC7" "ABCDEFGH|3|ABC|1145258561";
  Check({
      {"local s = G.AxScarInfo() s:SetInfo(FULL) return Scar(s)", fullText},
      {"local s = G.AxScarInfo() s:SetInfo(SHORT) return Scar(s)", "ok:0|4|Reed|2|\xC0\xC7|7"},
      {"local s = G.AxScarInfo() s:SetInfo(nil) return Scar(s)", "ok:0|0||0||0"},
      {"local s = G.AxScarInfo() s:SetInfo(FULL) s:SetInfo(nil) return Scar(s)", fullText},
      {"local s = G.AxScarInfo() s:SetInfo(G.GePoint())",
       "err:Error in AxScarInfo_SetInfo (arg 2), expected 'ACTOR_SCAR_INFO *|tagACTOR_SCAR_INFO *' got 'GePoint *'"},
      {"local s = G.AxScarInfo() s.SetInfo()", "err:Error in SetInfo expected 2..2 args, got 0"},
      {"local s = G.AxScarInfo() s:SetInfo(5)", "err:Error in SetInfo (arg 2), expected 'ACTOR_SCAR_INFO const *' got 'number'"},
  });
  // The player's scar as the base record keeps it (24 bytes of family, the flag, the time).
  GeBaseInfoData::ScarRecord kept;
  std::memcpy(kept.data, &full, sizeof kept.data);
  std::memcpy(kept.text, full.family_flag, sizeof kept.text);
  kept.startTime = full.appear_time;
  world->Base().SetScar(kept);
  Check({
      {"P = G.AxGetActorProfile() return Scar(P.ScarInfo)", fullText},
      // A copy changed leaves the profile; assigned, it changes it; nil is refused.
      {"local c = P.ScarInfo c.dwAppear_time = 5 c.szFamily_flag = 'x' local before = P.ScarInfo.dwAppear_time "
       "P.ScarInfo = c c.dwAppear_time = 6 return before .. ' ' .. P.ScarInfo.dwAppear_time .. ' ' .. P.ScarInfo.szFamily_flag",
       "ok:1145258561 5 x"},
      {"P.ScarInfo = nil", "err:Error in ScarInfo (arg 2), expected 'AxScarInfo const &' got 'nil'"},
      {"P.ScarInfo = FULL", "err:Error in AxPlayerProfile_ScarInfo_set (arg 2), expected 'AxScarInfo *' got "
                            "'ACTOR_SCAR_INFO *|tagACTOR_SCAR_INFO *'"},
      {"return Scar(G.AxGetActorProfile().ScarInfo)", fullText},
  });
}

// The local player's profile: its id, fight values, career and level inside the world; outside it
// id 0, zeros and empty texts, never nil. The scar intervals: 0 for a table without a record, the
// first record's otherwise; the facade's and the record's constructors by their names.
TEST_F(GameScriptRelationMailScar, TheLocalProfileAndTheScarIntervalsComeFromTheGamesData) {
  world->Base().SetCareer(3);
  world->Base().SetLevel(42);
  const std::string profile =
      "local p = G.AxGetActorProfile() return table.concat({swig_type(p), p.Id:ToString(), p.Career, p.Level, p.MaxHP, "
      "p.MaxMP, '[' .. p.Name .. p.TitleName .. p.FamilyName .. p.FlagName .. p.MarriageText .. ']', p.Title, p.PK, "
      "p.TodayExpLeft:ToString(), p.ScarInfo.szFamily_name}, ' ')";
  const std::string intervals = "local b = G.ZQScarSystem_GetScarBasicInfo() return swig_type(b) .. ' ' .. "
                                "b.iActor_scar_interval .. ' ' .. b.iFamily_scar_interval";
  auto empty = tabletest::StoredTables::Writer<AxFamilyScarTable>();
  world->tables.Load<AxFamilyScarTable>(empty);
  Check({
      {profile, "ok:AxPlayerProfile * " + std::to_string(kSelf) + " 3 42 100 50 [] 0 0 0 "},
      {"return G.AxGetActorProfile(1)", "err:Error in AxGetActorProfile expected 0..0 args, got 1"},
      {intervals, "ok:FAMILY_SCAR_BASIC_INFO * 0 0"},
      {"return G.FAMILY_SCAR_BASIC_INFO(1)", "err:Error in FAMILY_SCAR_BASIC_INFO expected 0..0 args, got 1"},
      {"return swig_type(G.ZQScarSystem())", "ok:ZQScarSystem *"},
      {"return G.ZQScarSystem(1)", "err:Error in ZQScarSystem::ZQScarSystem expected 0..0 args, got 1"},
  });
  auto scars = tabletest::StoredTables::Writer<AxFamilyScarTable>();
  const size_t row = scars.AddRecord();
  scars.PutI32(row, 0, 60);
  scars.PutI32(row, 4, 1440);
  scars.PutI32(scars.AddRecord(), 0, 5);
  world->tables.Load<AxFamilyScarTable>(scars);
  Check({{intervals, "ok:FAMILY_SCAR_BASIC_INFO * 60 1440"}});
  world->tables.Remove<AxFamilyScarTable>();
  world->Leave();
  Check({{profile, "ok:AxPlayerProfile * 0 0 0 0 0 [] 0 0 0 "}});
  world->Enter();
}

}  // namespace relation_mail_scar_test
