/*
 * Connects the friend, title and mail messages of the game table to the systems that process them,
 * and gives those systems their way back into the world. Constant rows pair a message number with
 * a small forwarding function, which fetches its system when a message arrives and hands it the
 * body. The hooks run the other way: through them the social code shows texts, checks names, reads
 * the current map or the NPC being talked to, and reaches the quest managers. BindRelationHandlers
 * installs the hooks before it binds the three row tables, so a message delivered through these
 * rows finds them set.
 */
#include "GameSource/ZQGameLib/handlers/RelationHandlers.h"

#include <algorithm>
#include <array>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
// The accept kind of a quest asked for without a talk (the family's own quests).
constexpr int32_t kAcceptFamilyQuest = 1;
// The method is a template argument, so each use yields a plain function whose address can stand
// in a constant row. With auto the pointer's type comes from the method itself, and a result, if
// there is one, is dropped. A method that is overloaded or relies on default arguments can't be
// passed this way; a row can hold a captureless lambda that calls it directly instead. The system
// must exist when a message arrives, since the pointer is used at once.
template <auto Operation>
void ToRelation(const NetMsgBody& body) {
  (GetRelationSystem()->*Operation)(body);
}
// Spelling out the signature, unlike the auto of ToRelation, lets the compiler pick the right
// overload by its parameter and rejects a method of another shape.
template <void (TitleSystem::*Operation)(const NetMsgBody&)>
void ToTitle(const NetMsgBody& body) {
  (GetTitleSystem()->*Operation)(body);
}

// The size is written out and must change with the list: a row too many fails to compile, but a
// row too few compiles and leaves an empty entry at the end, which would then be bound too.
constexpr std::array<ForwardRow, 14> kRelationRows{{
    {NetSystem::kGameTable, 4711, &ToRelation<&RelationSystem::OnSyncFriendList>},
    {NetSystem::kGameTable, 4721, &ToRelation<&RelationSystem::OnSyncInstableFriendList>},
    {NetSystem::kGameTable, 4731, &ToRelation<&RelationSystem::OnSyncEnemyPlayerList>},
    {NetSystem::kGameTable, 4741, &ToRelation<&RelationSystem::OnSyncMutePlayerList>},
    {NetSystem::kGameTable, 4671, &ToRelation<&RelationSystem::OnShowPlayerInfomationRsp>},
    {NetSystem::kGameTable, 4811, &ToRelation<&RelationSystem::OnBroadcastMoodToFriend>},
    {NetSystem::kGameTable, 4851, &ToRelation<&RelationSystem::OnEnemyOnlineStateRsp>},
    {NetSystem::kGameTable, 2140, &ToRelation<&RelationSystem::OnMapGetActorRes>},
    {NetSystem::kGameTable, 4601, &ToRelation<&RelationSystem::OnAddFriendRsp>},
    {NetSystem::kGameTable, 4791, &ToRelation<&RelationSystem::OnTellRmFriend>},
    {NetSystem::kGameTable, 1102, &ToTitle<&TitleSystem::OnActorTitleData>},
    {NetSystem::kGameTable, 1100, &ToTitle<&TitleSystem::OnNotifyActorAcquireTitle>},
    {NetSystem::kGameTable, 1103, &ToTitle<&TitleSystem::OnNotifyActorDeleteTitle>},
    {NetSystem::kGameTable, 1104, &ToTitle<&TitleSystem::OnNotifyActorSelectTitle>},
}};

// The answers to the player's own relation requests and the notices of friends and enemies.
constexpr std::array<ForwardRow, 18> kRelationAnswerRows{{
    {NetSystem::kGameTable, RLT_MSGID_RESPONSE_ADD_FRIEND_RSP, &ToRelation<&RelationSystem::OnResponseAddFriendRsp>},
    {NetSystem::kGameTable, RLT_MSGID_RM_FRIEND_RSP, &ToRelation<&RelationSystem::OnRmFriendRsp>},
    {NetSystem::kGameTable, RLT_MSGID_RM_INSTABLE_FRIEND_RSP, [](const NetMsgBody& b) { GetRelationSystem()->OnRsp4631(b); }},
    {NetSystem::kGameTable, RLT_MSGID_RM_ENEMY_PLAYER_RSP, &ToRelation<&RelationSystem::OnRmEnemyPlayerRsp>},
    {NetSystem::kGameTable, RLT_MSGID_ADD_MUTE_PLAYER_RSP, &ToRelation<&RelationSystem::OnAddMutePlayerRsp>},
    {NetSystem::kGameTable, RLT_MSGID_RM_MUTE_PLAYER_RSP, &ToRelation<&RelationSystem::OnRmMutePlayerRsp>},
    {NetSystem::kGameTable, RLT_MSGID_LOCK_ENEMY_PLAYER_RSP, &ToRelation<&RelationSystem::OnLockEnemyPlayerRsp>},
    {NetSystem::kGameTable, RLT_MSGID_UNLOCK_ENEMY_PLAYER_RSP, &ToRelation<&RelationSystem::OnUnlockEnemyPlayerRsp>},
    {NetSystem::kGameTable, RLT_MSGID_WRITE_MOOD_RSP, &ToRelation<&RelationSystem::OnWriteMoodRsp>},
    {NetSystem::kGameTable, RLT_MSGID_SYNC_FRIEND_ONLINE_STATE, &ToRelation<&RelationSystem::OnSyncFriendOnlineState>},
    {NetSystem::kGameTable, RLT_MSGID_SYNC_MOOD, [](const NetMsgBody& b) { GetRelationSystem()->OnSyncMood(b); }},
    {NetSystem::kGameTable, RLT_MSGID_TELL_ADD_FRIEND_REQ, &ToRelation<&RelationSystem::OnTellAddFriendReq>},
    {NetSystem::kGameTable, RLT_MSGID_TELL_ADD_FRIEND_RSP, &ToRelation<&RelationSystem::OnTellAddFriendRsp>},
    {NetSystem::kGameTable, RLT_MSGID_UPDATE_INSTABLE_FRIEND_LIST_RSP, &ToRelation<&RelationSystem::OnUpdateInstableFriendListRsp>},
    {NetSystem::kGameTable, RLT_MSGID_ACTOR_LEVELUP_TO_FRIEND, &ToRelation<&RelationSystem::OnActorLevelupToFriend>},
    {NetSystem::kGameTable, RLT_MSGID_WATCH_ENEMY_RSP, &ToRelation<&RelationSystem::OnWatchEnemyRsp>},
    {NetSystem::kGameTable, RLT_MSGID_GET_ENEMY_DETAIL_INFO_RSP, &ToRelation<&RelationSystem::OnGetEnemyDetailInfoRsp>},
    {NetSystem::kGameTable, RLT_MSGID_GET_FRIENDS_DETAIL_INFO_RSP, &ToRelation<&RelationSystem::OnGetFriendsDetailInfoRsp>},
}};

// The mail system is looked up for each message and not kept, so the rows below are constant data
// that can exist before the system does.
template <void (MailSystem::*Operation)(const NetMsgBody&)>
void ToMail(const NetMsgBody& body) {
  (GetMailSystem()->*Operation)(body);
}

constexpr std::array<ForwardRow, 8> kMailRows{{
    {NetSystem::kGameTable, MAIL_MSGID_WRITE_RES, &ToMail<&MailSystem::OnWriteRes>},
    {NetSystem::kGameTable, MAIL_MSGID_READ_RES, &ToMail<&MailSystem::OnReadRes>},
    {NetSystem::kGameTable, MAIL_MSGID_UPDATE_RES, &ToMail<&MailSystem::OnUpdateRes>},
    {NetSystem::kGameTable, MAIL_MSGID_DELETE_RES, &ToMail<&MailSystem::OnDeleteRes>},
    {NetSystem::kGameTable, MAIL_MSGID_GETLIST_RES, &ToMail<&MailSystem::OnGetlistRes>},
    {NetSystem::kGameTable, MAIL_MSGID_REFUSE_RES, &ToMail<&MailSystem::OnRefuseRes>},
    {NetSystem::kGameTable, MAIL_MSGID_NOTIFY, &ToMail<&MailSystem::OnNotify>},
    {NetSystem::kGameTable, MAIL_MSGID_EMPTY_RES, &ToMail<&MailSystem::OnEmptyRes>},
}};
}  // namespace

// Can run before the managers exist, because the lambdas capture nothing and look their managers
// up when they are called. Running it again sets the same hooks.
void InstallSocialWorldHooks() {
  // Starts from the current set and not from an empty one, so hooks that are not assigned below
  // keep their values.
  SocialWorldHooks hooks = GetSocialWorldHooks();
  hooks.showTextByKey = &ShowGameErrorInfoByKey;
  hooks.showTextByCode = &ShowGameErrorInfo;
  // The hooks take the category first and the hint functions take it last; both may be int32_t, so
  // a swap with the count would compile unnoticed.
  hooks.showHintByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
    ShowHintByKey(key, args, count, category);
  };
  hooks.checkName = &AxCheckNameValidImpl;
  hooks.showHintByCode = [](int32_t category, int32_t code) { ShowHintById(code, nullptr, 0, category); };
  hooks.showHintByCodeWithArgs = [](int32_t category, int32_t code, const char* const* args, int32_t count) {
    ShowHintById(code, args, count, category);
  };
  // The text is returned by value, so the caller owns it; it stays empty when the formatter writes
  // nothing.
  hooks.formatTextByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
    std::string text;
    FormatGameErrorText(text, category, key, args, count);
    return text;
  };
  hooks.formatTextByCode = [](int32_t category, int32_t code, const char* const* args, int32_t count) {
    std::string text;
    FormatGameErrorTextTo(text, category, code, args, count);
    return text;
  };
  hooks.accountNumber = &CurrentAccountNumber;
  // The IsMan test is what makes the cast to Man valid. An id without a unit, or with a unit of
  // another kind, is ignored.
  hooks.updateCharacterName = [](uint64_t id) {
    Unit* unit = FindUnitById(id);
    if (unit && unit->IsMan()) static_cast<Man*>(unit)->UpdateNameFromInfo();
  };
  hooks.convertLinkTags = [](const char* text) { return AxConvertLinkTags(text); };
  hooks.talkNpcId = [] { return GetNPCControl()->GetTalkNpcId(); };
  hooks.currentMapId = &LogicMapId;
  hooks.notifyObservable = [](int32_t index) { AxObservableProxy(index).Notify(); };
  // An instance counts as openable when it is configured, its map type is the instance type and
  // its config name is null or empty; one with a name is refused even if its type fits. The
  // configuration test comes first, so name and type are read only for configured ids.
  hooks.isOpenableInstance = [](uint32_t instance) {
    const AxInstanceManager* instances = GetInstanceManager();
    if (!instances || !instances->HasInstanceConfig(int32_t(instance))) return false;
    const char* second = instances->GetConfigName(int32_t(instance));
    return instances->GetConfigMapType(int32_t(instance)) == AxInstanceManager::kMapTypeInstance && (!second || !*second);
  };
  hooks.retestFamilyQuestTriggers = [] {
    if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->OnFamilyValuesChanged();
  };
  // The result tells whether there was a quest manager to ask, not whether the quest was accepted.
  // With quests 5 and 9 held, asking for 9 sends nothing and returns true, while 12 sends a
  // request and also returns true.
  hooks.acceptFamilyQuest = [](int32_t questId) {
    ZQQuestInstanceManager* quests = GetQuestInstanceManager();
    if (!quests) return false;
    std::vector<int32_t> held;
    quests->GetAcceptedQuests(held);
    if (std::find(held.begin(), held.end(), questId) == held.end()) quests->RequestAccept(questId, kAcceptFamilyQuest);
    return true;
  };
  // The changes above were made on a copy and take effect only with this call.
  SetSocialWorldHooks(hooks);
}

void BindRelationHandlers(NetSystem& net) {
  InstallSocialWorldHooks();
  BindRows<kRelationRows, RunForwardRow>(net);
  BindRows<kRelationAnswerRows, RunForwardRow>(net);
  BindRows<kMailRows, RunForwardRow>(net);
}
