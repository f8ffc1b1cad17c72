// The family system: one object for the session (its history outlives a session clear), the
// family requests (FamilyRequests.cpp), the queries of the main player's family record
// (FamilyQueries.cpp) and the family answers of the world server, which show their result texts
// (category 13) and fire their script events. Answers not yet worked are kept in least form
// (GetReceived).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/AxFamilyTotemEffect.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/TSingleton.h"
#include "net/NetMsgBody.h"

class FamilySystem;
FamilySystem* GetFamilySystem();

// A family's totem slots.
inline constexpr int32_t FAMILY_TOTEM_MAX = 2;
// The family's building kinds.
enum FamilyBuildingKind : int32_t {
  FAMILY_BUILDING_NONE = 0,
  FAMILY_BUILDING_HALL = 1,
  FAMILY_BUILDING_ODEUM = 2,
  FAMILY_BUILDING_HOSPITAL = 3,
  FAMILY_BUILDING_COLLEGE = 4,
  FAMILY_BUILDING_ARMORY = 5,
  FAMILY_BUILDING_MAX = 6,
};

// One family of a search page (SUMMARY_INFO, 156 bytes as received).
struct FamilySummaryRow {
  static constexpr size_t kSize = 156;
  uint8_t bytes[kSize] = {};
};

// A search row as the scripts read it (by value); a new one is all zeros and empty texts.
struct FAMILY_SEARCH_STRUCT {
  uint64_t ullFamily_rid = 0;
  std::string szFamily_name;
  int32_t iFamily_level = 0;
  int32_t iFamily_exp = 0;
  int32_t iCreate_time = 0;
  std::string szShaikh_name;
  int32_t iTotal_count = 0;
  int32_t iOnline_count = 0;
  int32_t iMember_aver_level = 0;
  int32_t iMember_min_level = 0;
  int32_t iFort_count = 0;
  std::string szPublic_notice;
};

// The search results and the join cooldown; the interface reads the list pCurList points at.
struct FamilySearchLists {
  std::vector<FamilySummaryRow> vecAllList;
  std::vector<FamilySummaryRow> vecRecommendList;
  std::vector<FamilySummaryRow>* pCurList = &vecAllList;
  uint8_t bCanTranslate = 0;
  int32_t iTranslateFuncId = 0;
  int32_t iLeaveTime = 0;

  FamilySearchLists() = default;
  FamilySearchLists(const FamilySearchLists&) = delete;
  FamilySearchLists& operator=(const FamilySearchLists&) = delete;
};

// One application to join the family (the wire row tagFAMILY_JOIN_ACTOR_INFO, 57 bytes as received).
struct FAMILY_JOIN_ACTOR_INFO {
  static constexpr size_t kSize = 57;
  uint8_t bytes[kSize] = {};
};

// The join applications it owns and their sorted views: by name, by level and by career (each
// greatest first).
struct FamilyJoinSort {
  std::vector<std::unique_ptr<FAMILY_JOIN_ACTOR_INFO>> all;
  std::vector<const FAMILY_JOIN_ACTOR_INFO*> views[3];
  virtual ~FamilyJoinSort() = default;
  void Clear() {
    for (auto& view : views) view.clear();
    all.clear();
  }
  bool Empty() const { return all.empty() && views[0].empty() && views[1].empty() && views[2].empty(); }
  // Takes the row and places it in each view.
  void Insert(std::unique_ptr<FAMILY_JOIN_ACTOR_INFO> row);
  // Takes from each view the first row with the row's actor_rid, then that row from the list of
  // all (destroying it); always true.
  virtual bool Remove(const FAMILY_JOIN_ACTOR_INFO* row);
  // The first row of the list of all with that actor_rid; null when none.
  virtual const FAMILY_JOIN_ACTOR_INFO* Find(uint64_t roleId) const;
  // The row at a position of view 0..2, counted from the end when ascending is false; null out of range.
  const FAMILY_JOIN_ACTOR_INFO* GetAt(int32_t position, int32_t view, bool ascending) const;
  // The name order: both names (at most 31 bytes) lower-cased, ASCII letters only, compared as
  // unsigned bytes; true when the first is greater.
  static bool NameGreater(const char* a, const char* b);
};

// A join application as the scripts read it (by value; a new one is all zeros).
struct FAMILY_JOIN_ACTOR_INFO_STRUCT {
  uint64_t ullActor_rid = 0;
  std::string szActor_name;
  int32_t iLevel = 0;
  int32_t iCareer = 0;
  int32_t iGender = 0;  // the row's signed byte
  int32_t iOnline = 0;
};

// A supporter of a family in creation as the scripts read it.
struct FAMILY_CREATE_RESPONSE_MEMBER_INFO {
  uint64_t ullActor_rid = 0;
  std::string szActor_name;
  int32_t iDuty = 0;
  int32_t iLevel = 0;
};

// A family in creation as the scripts read it (by value; a new one is all zeros).
struct FAMILY_CREATE_RESPONSE_INFO {
  static constexpr int32_t RESPONSE_MEMBER_NUM = 100;
  uint64_t ullFamily_rid = 0;
  std::string szFamily_name;
  uint64_t ullShaikh_rid = 0;
  std::string szShaikh_name;
  std::string szNotic;
  int32_t iMember_count = 0;
  FAMILY_CREATE_RESPONSE_MEMBER_INFO astMember_list[RESPONSE_MEMBER_NUM];
  // Entry i of the backers; an empty one outside 0..iMember_count - 1 and 0..99.
  FAMILY_CREATE_RESPONSE_MEMBER_INFO GetMemberInfo(int32_t i) const {
    return i >= 0 && i < iMember_count && i < RESPONSE_MEMBER_NUM ? astMember_list[i] : FAMILY_CREATE_RESPONSE_MEMBER_INFO{};
  }
};

// A PZ group offered for binding (38 bytes as received): number, name length, 30-byte name.
struct PZGROUP_INFO {
  uint32_t pzgroup_uin = 0;
  int32_t pzgroup_name_len = 0;
  char pzgroup_name[30] = {};
};

// One pending invitation: type 0 into a family, 1 to respond to a family in creation.
struct FamilyInvite {
  int32_t iBubbleId = 0;
  int32_t iType = 0;
  std::string strFamilyName;
  std::string strInvitorName;
  std::string strQuestion;
  uint64_t ullFamilyId = 0;
  uint64_t ullInvitorId = 0;
};

// A gather or other family notice bubble (520 bytes, copied whole).
struct GatherBubble {
  int32_t iBubbleId = 0;
  int32_t iKind = 1;
  char szText[512] = {};
};

// One line of the family's event history: the 61-byte event as received and its text.
struct HistoryEntry {
  static constexpr size_t kEventSize = 61;
  uint8_t event[kEventSize] = {};
  std::string text;
};

struct FAMILY_SELF_CREATE_INFO {
  uint64_t ullCreate_family = 0;
  uint64_t ullResponse_family = 0;
};

// A family in creation shown on the respond form (916 bytes as received).
struct CREATE_FAMILY_INFO {
  static constexpr size_t kSize = 916;
  uint8_t bytes[kSize] = {};
};

// One place of a family's council gallery (nine per family: the leader, four elders, four ares).
struct ConcilMember {
  uint8_t bValid = 0;     // the place is taken
  uint8_t bNoFigure = 0;  // the member's looks were not sent
  int32_t iCareer = 0;
  int32_t iGender = 0;
  int32_t iFace = 0;
  char szName[32] = {};
  std::shared_ptr<GeFigureInfoData> figure = std::make_shared<GeFigureInfoData>();
  uint32_t uEquipShowBitmap = 0;
};

// A member of a legion family as the scripts read it.
struct LegionFamilyMember {
  uint64_t ullActor_rid = 0;
  std::string strActorName;
  int32_t bOnline = 0, iCareer = 0, iLevel = 0, iCont = 0, iSum_cont = 0, iMap_id = 0, iDuty = 0;
  int32_t iEnter_time = 0, iLast_logout_time = 0, iSum_inc_money = 0, iSum_dec_money = 0;
};

// The members of one family of the player's legion, as the legion answer (9589) sends them.
class LegionFamily {
public:
  static constexpr int32_t kMaxMembers = 100;
  // {family_rid, info_type, member_count, 100 x 84-byte FAMILY_MEMBER_INFO}: another family empties
  // the list; info type 1 refills it with at most 100 members the body holds.
  void SetLegionFamilyData(const NetMsgBody& record);
  int32_t GetCurInfoType() const { return iCurInfoType; }
  uint64_t GetCurFamilyId() const { return ullCurFamilyId; }
  // Message 9651 for the family and type.
  bool RequestLegionFamilyData(uint64_t familyId, int32_t infoType) const;
  const std::vector<LegionFamilyMember>& GetFamilyMemberList() const { return vecMembers; }

private:
  std::vector<LegionFamilyMember> vecMembers;
  uint64_t ullCurFamilyId = 0;
  int32_t iCurInfoType = 0;
};

// A script-visible relation row (friend or enemy family), returned by value.
struct FAMILY_FRIEND_STRUCT {
  uint64_t ullFamily_rid = 0;
  int32_t iFamily_level = 0;
  std::string szFamily_name;
  int32_t iFamily_total_member = 0;
  int32_t iFamily_online_member = 0;
  int32_t iLast_pay_time = 0;
  int32_t family_totem_map_id[2] = {};
  int32_t GetTotemMapId(int32_t index) const { return index >= 0 && index < 2 ? family_totem_map_id[index] : 0; }
};

// The client side of the family: the lists, applications, invitations, history, council, legion
// and permission mask under edit that the interface needs beyond the main player's family record
// (category 7, keyed by the main player's id), the family requests and the family answers.
class FamilySystem : public Singleton<FamilySystem>, public AxGameSystem {
public:
  static constexpr int32_t kTextCategory = 13;  // GAME_ERROR_FAMILY
  static constexpr uint32_t kMaxRelations = 20;
  static constexpr size_t kMaxHistory = 1000;
  static constexpr int32_t kChatChannel = 19;
  static constexpr size_t kPermissionBytes = 21;

  FamilySystem();
  ~FamilySystem() override;

  // ---- life cycle
  void OnLeaveWorld() override { OnLeave(); }
  // The session clear: the record, the invitations, bubbles, applications and join views go; the
  // history, council, legion, search lists, permission mask and creation state stay.
  void OnLeave();
  // "FamilyDataChange" once a tick when the record's change counter moved.
  void Update(float seconds) override;

  // ---- the event history, in the family's file under "UserData" ("Family%llu.data")
  void SaveHistory();
  void LoadHistory();
  // Adds one 61-byte event as a line (its time text and the kind's sentence); the oldest goes
  // beyond kMaxHistory.
  void AddHistoryEvent(const uint8_t* event);
  // Adds those of count 61-byte events that no line holds yet; the number added.
  size_t AddNewHistoryEvents(const uint8_t* events, size_t count);
  bool HasHistoryEvent(const uint8_t* event) const;
  void ClearHistory();
  // A building's new level (event kind 5, building_levelup): "FamilyBuildingLevelupSuccess" with the building's name.
  void NotifyBuildingLevelup(int32_t kind, int32_t level);
  // The lines, newest first, each followed by "<br>".
  std::string GetFamilyEventText() const;
  // The sentence of one event's kind and its 56-byte record; empty for a kind without one.
  std::string FormatEvent(uint8_t kind, const uint8_t* unionBytes) const;
  const std::vector<HistoryEntry>& GetHistory() const { return vecHistory; }
  uint64_t GetHistoryFamilyId() const { return ullHistoryFamilyId; }
  // The file's name for a family, under the "UserData" folder.
  static std::string HistoryFileName(uint64_t familyId);

  // ---- search lists
  // The row of the current tab; an empty one out of range.
  FAMILY_SEARCH_STRUCT GetCurListFamilyInfo(int32_t index) const;
  int32_t GetCurListCount() const;
  void SetAllTabListAsCurList() { JoinSearch.pCurList = &JoinSearch.vecAllList; }
  void SetRecommendTabListAsCurList() { JoinSearch.pCurList = &JoinSearch.vecRecommendList; }
  // Seconds until the main player may join a family again (the in/out cooldown of its level).
  int32_t GetNextJoinFamilyTime() const;
  FamilySearchLists& GetSearchLists() { return JoinSearch; }

  // ---- invitations
  // Answers the invitation being answered (CurInvite: a creation invitation with 9613, a join
  // invitation with 9631, nothing for a family id 0 or all ones), empties it and opens the next
  // waiting invitation; what that opening answered.
  bool SendInviteRsp(bool accept);
  FamilyInvite& GetCurInvite() { return CurInvite; }
  std::vector<FamilyInvite>& GetInvites() { return vecInvites; }
  std::vector<GatherBubble>& GetGatherBubbles() { return vecGatherBubbles; }
  std::vector<FAMILY_JOIN_ACTOR_INFO>& GetApplications() { return vecApplications; }
  FamilyJoinSort& GetJoinSort() { return JoinSort; }
  int32_t GetNextBubbleId() const { return iNextBubbleId; }
  int32_t TakeBubbleId() { return iNextBubbleId++; }
  std::map<uint64_t, std::vector<ConcilMember>>& GetConcil() { return mapConcil; }
  FAMILY_SELF_CREATE_INFO& GetSelfCreateInfo() { return SelfCreateInfo; }
  int32_t GetPendingTotemIndex() const { return iPendingTotemIndex; }

  // ---- requests (true when the message was handed to the network)
  bool JoinFamily(const char* name);
  bool LeaveFamilyTimeReq();
  bool RequestLegionFamilyInfo(uint64_t familyId, int32_t infoType);
  bool WatchFriendRelation(uint64_t familyId);
  bool WatchEnemyRelation(uint64_t familyId);
  bool AddFamilyFriend(const char* name);
  bool AddFamilyEnemy(const char* name);
  bool DelFamilyRelation(const char* name);
  bool RequestFamilyData();
  bool RequestFamilyTotemData(int32_t slot);
  bool RequestFamilyNpcData();
  bool RequestFamilyPermissionData();
  bool RequestFamilyFriendData();
  bool RequestFamilyEnemyData();
  bool RequestFamilyFortData();
  bool RequestFamilyEventData();
  bool ChangeShaikh(uint64_t memberId);
  bool RequestJoinList();
  bool FamilyJoinRsp(uint64_t actorId, bool agree);
  bool CheckSName(const char* flagName);
  bool FamilyApplicationListReq(int32_t needSearch, int32_t career, int32_t minLevel, int32_t maxLevel, int32_t firstIndex);
  bool JoinFamilyApplicationReq();
  bool FamilyApplicationStateReq();
  bool KickOutMember(uint64_t memberId);
  bool ChangeMemberDuty(uint64_t memberId, int32_t duty);
  // index counts from 0 (the scripts' index minus one).
  bool FamilyReviveNpcReq(int32_t index);
  bool SendTotemActive(uint64_t npcId);
  bool SendFortQualifyingInfoReq(int32_t a, int32_t b);
  bool SendFortQualifyingSignReq(int32_t a, int32_t b);
  bool SendFortQualifyingExChangeReq(int32_t a);
  bool SendFortQualifyingEnterReq(int32_t mapId, int32_t value);
  bool RequestFamilyPermissionChange();
  bool RequestFamilyPermissionReset();
  bool RequestSelfCreateInfo();
  // page counts from 0 (the scripts' page minus one).
  bool RequestCreateList(int32_t page);
  bool RequestCreateFamilyInfo(uint64_t familyId);
  bool RequestResponseCreate(uint64_t familyId);
  bool RequestRefuseResponseCreate(uint64_t familyId);
  bool SendCreateInviteRsp(bool accept, uint64_t familyId);
  bool SendCreateInviteRsp(bool accept) { return SendCreateInviteRsp(accept, CurInvite.ullFamilyId); }
  // 9631 {is_agree, invitor_rid, family_rid}.
  bool SendDealInviteRsp(bool agree, uint64_t invitorId, uint64_t familyId);
  bool RequestFamilyChangeJoinLevel(int32_t level);
  bool RequestFamilyConcilInfo(uint64_t familyId);
  bool RequestFamilyConcilSave();
  bool RequestFamilyPZGroupList();
  bool RequestFamilyPZGroupBind(int32_t groupId);
  bool RequestFamilyPZGroupUnbind();
  bool OnActorStateSync();
  bool SendFamilyChallenge(uint64_t familyId);

  // ---- queries of the main player's family record (empty values without it)
  static bool IsFriendFamily(uint64_t familyId);
  static bool IsFriendFamilyByName(const char* name);
  static bool IsEnemyFamily(uint64_t familyId);
  static bool IsEnemyFamilyByName(const char* name);
  static int32_t GetFamilyFriendCount();
  static int32_t GetFamilyEnemyCount();
  static FAMILY_FRIEND_STRUCT GetFamilyFriend(int32_t position, int32_t view, bool ascending);
  static FAMILY_FRIEND_STRUCT GetFamilyEnemy(int32_t position, int32_t view, bool ascending);
  static bool GetFamilyFriendValid(int32_t position, int32_t view, bool ascending);
  static bool GetFamilyEnemyValid(int32_t position, int32_t view, bool ascending);
  static int32_t GetNpcReviveListNum();
  // index counts from 0 (the scripts' index minus one); "" or 0 out of range.
  static std::string GetNpcReviveName(int32_t index);
  static std::string GetNpcReviveTitle(int32_t index);
  static int32_t GetNpcReviveTime(int32_t index);
  static int32_t GetNpcReviveType(int32_t index);
  // true: the family this family challenged; false: the family that challenged it.
  static std::string GetChallengeFamilyName(bool challenged);
  static bool IsChallengeTargetNpcDead();
  static int32_t GetFamilyFortQualifyingLv();
  static int32_t GetFamilyKOFQualifyingLv();
  static int32_t GetFamilyFortQualifyingPoint();
  static bool IsFamilyCanRename();
  // Null without a record.
  static const char* GetFamilyOldName();
  static int32_t GetFamilyJoinLevel();
  static int32_t GetCurrentPZGroupId();
  // The member's 84-byte row, letter case ignored; null when none.
  static const uint8_t* FindMemberByName(const char* name);
  // item counts from 0; duty 1..5.
  static bool GetFamilyServerPermission(int32_t duty, int32_t item);
  void InitTempFamilyPermission();
  // item counts from 0; the bit is set only when on is exactly 1.
  void SetTempFamilyPermission(int32_t duty, int32_t item, int32_t on);
  const uint8_t* GetTempPermission() const { return TempPermission; }
  // Notifies the observers of observable 21.
  static void NotifyOcpdCapitol();

  // The main player's family values from the record. Look-ups installed here answer the level and
  // the custom values in its place (quest tests).
  struct Queries {
    int32_t (*level)() = nullptr;
    int64_t (*customValue)(int32_t id) = nullptr;
    bool (*inList)(int32_t value) = nullptr;
  };
  static void SetQueries(const Queries& queries);
  static int32_t GetFamilyLevel();
  // 1 leader .. 5 member; 0 outside a family.
  static int32_t GetMemberDuty();
  // The 64-bit custom value of a slot (table 250 over the custom entries); -1 when unavailable.
  static int64_t IsFamilyCustomConValid(int32_t id);
  // The value of a slot's row over the custom entries (72 bytes each); -1 when none.
  static int64_t CustomSlotValue(int32_t slot, const std::vector<std::array<uint8_t, 72>>& entries);
  // Whether the value is one of the three entries the family record lists.
  static bool IsInFamilyList(int32_t value);
  // The player's contribution to its family and the family's glory; 0 without a record.
  static int32_t GetContribution();
  static int32_t GetFamilyGlory();
  // The family id and name of the main player's family record; 0 and empty without one.
  static uint64_t GetFamilyId();
  static std::string GetFamilyName();
  const std::string& GetMiniInfoName() const { return strMiniInfoFamilyName; }
  // 1 when the main player's family record exists.
  static int32_t HasFamily();
  // The first waiting invitation when there is one, else "AxSocialitySwitchPanel"() inside a
  // family, else the script panel "FamilyIntroPanel" (FamilyLists.cpp).
  void ShowSocialityPanel();

  // ---- the family data (9524): the block into the main player's family record; true when the
  // script event is to be fired (false without a main player id or for an empty body).
  bool OnInfoRsp(const NetMsgBody& body);

  // ---- bubbles and texts (FamilyInvitations.cpp)
  // A gather bubble: its link tags converted, cut to 511 bytes, announced as "Family_Gather" with
  // the title; nothing for a null text.
  void AddFamilyBubble(const char* text, const char* title);
  // The game text of a non-zero ret (the record's first field): 9573 and 9535.
  void ShowResultText(const NetMsgBody& body);
  // The game text of a tournament result.
  void ShowTournamentError(int32_t result);
  // A family invitation with its question text (9567): refused at once under the player's option
  // "GOT_GAME_DENYFAMILY", else a "Family" bubble unless the same invitation waits or is open.
  void OnInviteNotify(const std::string& text, const NetMsgBody& invitation);
  // The gathering alarm (9538) with its text, as a bubble "血盟集结令".
  void OnBcGatherMonster(const std::string& text, const NetMsgBody& alarm);

  // ---- friend and enemy families (9537): count entries of 48 bytes, at most kMaxRelations.
  void OnRelationListRsp(int32_t count, const NetMsgBody& list);
  void OnEnemyListRsp(int32_t count, const NetMsgBody& list);

  // ---- answers with a result field first: the success text for 0, else the code's text
  void OnJoinRsp(const NetMsgBody& body);                    // 9569, the family's name as placeholder
  void OnKickoutRsp(const NetMsgBody& body);                 // 9577, the text names the member
  void OnDonateRsp(const NetMsgBody& body);                  // 9529
  void OnChallengeLaunchRsp(const NetMsgBody& body);         // 9541
  void OnChallengeRefuseRsp(const NetMsgBody& body);         // 9542
  void OnChallengeCounterattackRsp(const NetMsgBody& body);  // 9543
  void OnReviveNpcRsp(const NetMsgBody& body);               // 9556

  // ---- permissions {ret, family_rid, 21-byte mask}: another family's answer shows
  // "FAMILY_PERMISSION_WRONG_FAMILY"; the player's stores the mask.
  void OnPermissionChangeRsp(const NetMsgBody& body);  // 9552
  void OnPermissionInfoRsp(const NetMsgBody& body);    // 9553
  void OnPermissionResetRsp(const NetMsgBody& body);   // 9554
  // The family quests of table 67 that the player's duty allows are asked for; the family's
  // quest triggers are re-tested first.
  static void ReacceptFamilyQuests();

  // ---- tournament standing of the player's family, into the record (nothing without it)
  void OnFortTournamentInfoSync(int32_t fortLevel, int32_t kofLevel, int32_t fortScore);

  // ---- the event history's answers (FamilyHistory.cpp)
  void OnEventListRsp(const NetMsgBody& body);     // 9539
  void OnEventListNotify(const NetMsgBody& body);  // 9540

  // ---- search and joining (FamilySearch.cpp)
  void OnSearchRsp(const NetMsgBody& body);               // 9522
  void OnJoinResult(const NetMsgBody& body);              // 9570
  void OnActorLeaveTsRsp(const NetMsgBody& body);         // 9555
  void OnJoinListRsp(const NetMsgBody& body);             // 9572
  void OnApplicationListInfoRsp(const NetMsgBody& body);  // 9582

  // ---- the record's answers (FamilyRecordAnswers.cpp)
  void OnLeaveRsp(const NetMsgBody& body);             // 9575
  void OnDismissRsp(const NetMsgBody& body);           // 9512
  void OnBcDismiss(const NetMsgBody& body);            // 9516
  void OnBcKickout(const NetMsgBody& body);            // 9578
  void OnBcChangeShaikh(const NetMsgBody& body);       // 9518
  void OnChangeMemberDutyRsp(const NetMsgBody& body);  // 9525
  void OnBcChangeRelation(const NetMsgBody& body);     // 9536
  void OnRelationWatchRsp(const NetMsgBody& body);     // 9557
  void OnCheckNameRsp(const NetMsgBody& body);         // 9502
  void OnTotemActivateRsp(const NetMsgBody& body);     // 9533
  void OnTotemPlaceRsp(const NetMsgBody& body);        // 9503
  void OnBuildRsp(const NetMsgBody& body);             // 9551
  void OnUpdatePztalkRsp(const NetMsgBody& body);      // 9558
  void OnFortInfoRsp(const NetMsgBody& body);          // 9579
  void OnCustomRsp(const NetMsgBody& body);            // 9587
  void OnCsGetListRsp(const NetMsgBody& body);         // 16801
  void OnCsUnbindRsp(const NetMsgBody& body);          // 16803, 16805
  void OnFlcscInfoSync(const NetMsgBody& body);        // 5021
  // The voice-chat system could not create the family's room.
  void OnCreateRoomFail();
  // The family NPC functions' panel steps; nothing without the family panel.
  void OpenCreateFamily();
  void OpenCreateFamilySName();
  void OpenDismissFamily();
  void OpenLeaveFamily();
  void OpenFamilyLevelup();
  const std::string& GetVoiceRoomName() const { return strVoiceRoomName; }
  const std::vector<std::array<uint8_t, 38>>& GetPZGroups() const { return vecPZGroups; }

  // ---- the family's answers and notices (FamilyAnswers.cpp); ret first where the record has one
  void OnCreateIncResponseRsp(const NetMsgBody& body);    // 9504
  void OnCreateDecResponseRsp(const NetMsgBody& body);    // 9505
  void OnCreateActorInfoRsp(const NetMsgBody& body);      // 9509
  void OnChangeShaikhRsp(const NetMsgBody& body);         // 9517
  void OnBcChangeMemberDuty(const NetMsgBody& body);      // 9526
  void OnLevelupRsp(const NetMsgBody& body);              // 9528
  void OnAttributeUpdate(const NetMsgBody& body);         // 9531
  void OnAvailableFlagNameRsp(const NetMsgBody& body);    // 9548
  void OnCreateFlagNameRsp(const NetMsgBody& body);       // 9549
  void OnNpcListRsp(const NetMsgBody& body);              // 9550
  void OnRenameRsp(const NetMsgBody& body);               // 9561
  void OnBcRename(const NetMsgBody& body);                // 9562
  void OnMonsterSpawnRsp(const NetMsgBody& body);         // 9564
  void OnJoinNotify(const NetMsgBody& body);              // 9571
  void OnBcMember(const NetMsgBody& body);                // 9574
  void OnBcLeave(const NetMsgBody& body);                 // 9576
  void OnApplicationListJoinRsp(const NetMsgBody& body);  // 9581
  void OnApplicationStateRsp(const NetMsgBody& body);     // 9583
  void OnMemberMinLevelRsp(const NetMsgBody& body);       // 9584
  void OnLegionInfoRsp(const NetMsgBody& body);           // 9589
  // "OpenJoinSpecified" to the scripts.
  void OpenJoinSpecified();
  // The family record passed again to the family data answer (9524) after a rename.
  static void SetInfoStub(void (*stub)(const NetMsgBody& body));
  // The duty's name in texts: "未知" for 0 and anything above 5.
  static const char* DutyName(int32_t duty);
  const LegionFamily& GetLegionInfo() const { return LegionInfo; }
  int32_t GetLastDataVersion() const { return iLastDataVersion; }

  // ---- queries of the main player's family record (FamilyQueries.cpp); 0, false or empty without it
  static int32_t GetDataVersion();
  static const char* GetFamilySName();  // null without a record
  static int32_t GetFamilyFrozenGlory();
  static int64_t GetFamilyMoney();
  static int32_t GetMineralNum();
  static bool HaveFamilyLigeance();
  static uint64_t IsInSelfFamilyInstance();
  static uint32_t GetFamilyInstanceID();
  static bool IsFamilyInstanceOpened(uint32_t instance);
  // Today's kick-outs: the count when the last kick-out fell on the current server day (UTC+8).
  static int32_t GetFamilyKickCount();
  static bool IsFamilyDead();
  static uint64_t GetShaikhId();
  static std::string GetShaikhName();
  // index 0..15; 0 otherwise.
  static int32_t GetBuildingLevel(int32_t index);
  static std::string GetFamilyPublicNotice();
  static std::string GetFamilyPrivateNotice();
  static int32_t GetOnlineMemberCount();
  static int32_t GetFamilyFortAttLv();
  static int32_t GetFamilyMonsterAllExp();
  // True when the last spawn and now fall on different server days (UTC+8).
  static bool CanSpawnFamilyMonster();
  struct FortRow {
    int32_t fort_id = 0, map_id = 0, occupied_time = 0, next_war_time = 0, war_lasting = 0, income = 0, coalman_count = 0;
  };
  static FortRow GetFort(int32_t index);
  static bool HasFort(int32_t fortId);
  static int32_t GetNpcScarRemainTimes(int32_t start);
  static int32_t GetOcpdCapitolNum();
  static bool CheckSelfDuty(int32_t duty);
  static bool CheckMemberDuty(uint64_t roleId, int32_t duty);
  static bool IsNormalMember();
  static bool IsNormalMemberById(uint64_t roleId);
  static bool IsFamilyMember(uint64_t roleId);
  static bool IsFamilyMemberByName(const char* name);
  static int32_t GetFamilyMemCount();
  static bool GetMemberValid(int32_t position, int32_t sortKey, bool ascending);
  // A copy of the row at that position of the view (from the end when ascending is false).
  static FAMILY_MEMBER_STRUCT GetMemberAt(int32_t position, int32_t sortKey, bool ascending);
  static FAMILY_MEMBER_STRUCT GetMemberById(uint64_t roleId);
  static int32_t GetSumContribution();
  // The permission table (72); duty 1..5.
  static int32_t GetFamilyPermissionNum();
  static std::string GetFamilyPermissionName(int32_t op);
  static const char* GetFamilyPermissionType(int32_t op);  // null when missing
  static bool GetFamilyPermissionDefault(int32_t duty, int32_t op);
  static bool GetFamilyPermissionEnable(int32_t duty, int32_t op);

  // ---- family and flag names (FamilyNames.cpp)
  // Message 9602 with the first 15 bytes, or the box of the name rule; nothing for an empty name.
  bool CheckName(const char* name);
  // Eight random characters of "hanzi.data" (sent as 9619 and returned); empty without the file.
  const char* RandomSName();
  // NPC function 89 with the two-byte flag, or the flag's box.
  bool CreateFamilySName(const char* flag);
  // Forgets the loaded characters and the last choice (tests and a new run).
  static void ResetFlagCandidates();

  // ---- totems (FamilyTotems.cpp)
  // 9508: both rows into the record (made when missing), then the pending world-map jump.
  void OnTotemInfoRsp(const NetMsgBody& body);
  // 9559 {current_idx, 2 rows}: nothing without a record; "FamilyInsertTotemSuccess" for slot 0 or 1.
  void OnBcTotemInfo(const NetMsgBody& body);
  // An NPC's static data became a totem (16031): its character refreshed, "FamilyTotemAddEvent"
  // and "FamilyTotemActiveChangeEvent" from the NPC's record.
  void OnBcSplitNpcState(uint64_t npcId);
  // The totem's static data changed from the previous 71 bytes (zeros for a new totem) to the
  // record's: activation or kill share events, only while its character exists.
  void OnTotemChange(uint64_t npcId, const uint8_t* previous, size_t length);
  // 9563: "FamilyTotemKillChangeEvent"(npc, 100), then the shares (at most 100) as
  // "FamilyTotem_ExpDistributeEvent".
  void OnTotemExpDistribute(const NetMsgBody& body);
  // Slot 0 or 1 of the main player's family record; zeros otherwise.
  static LUA_FAMILY_TOTEM_INFO GetFamilyTotem(int32_t slot);
  // The shares of a 9563 body: its count, at most 100 entries copied.
  static FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT TotemExpShares(const NetMsgBody& body);

  // ---- management requests and answers (FamilyManagement.cpp); true when the message was sent
  bool CreateFamily(const char* name, const char* notice);
  bool SendDisMissFamily();
  bool SendFamilyLeave();
  bool FamilyLevelUp();
  bool SendDenoteMoneyMsg(int32_t count);
  bool SendDenoteGoodsMsg(int32_t count);
  bool FamilyBuildingLevelUp();
  bool FamilyMonsterSpawnReq(int32_t value);
  bool RequestUnFreezeFamily();
  // The invitation into the family (script FamilyInvite).
  bool SendFamilyInvite(const char* playerName);
  bool InvitePlayerResponse(const char* playerName);
  bool RequestFamilyRename(const char* newName);
  bool ChangeFamilyNotice(const char* publicNotice, const char* privateNotice);
  void OnUpdateNoticeRsp(const NetMsgBody& body);   // 9527
  void OnContributionInfo(const NetMsgBody& body);  // 9560
  void OnConcilInfoRsp(const NetMsgBody& body);     // 9585
  void OnConcilSaveRsp(const NetMsgBody& body);     // 9586
  // The NPC functions' hooks: the building level-up panel, the unfreeze event.
  void OpenBuildingLevelUp(int32_t buildingKind);
  void NotifyUnFreeze();

  // ---- council and legion (FamilyCouncil.cpp)
  // {ret, family_rid, 9 x 321-byte FAMILY_CONCIL_INFO}: the family's nine places, refilled.
  void SetConcilInfo(const NetMsgBody& record);
  bool InitFamilyConcilAvatar(const char* canvas, uint64_t familyId, int32_t place);
  std::string GetFamilyConcilName(uint64_t familyId, int32_t place) const;
  int32_t GetFamilyConcilSex(uint64_t familyId, int32_t place) const;
  int32_t GetFamilyConcilJob(uint64_t familyId, int32_t place) const;
  LegionFamily& GetLegionFamily() { return LegionInfo; }

  // ---- mini info (FamilyMiniInfo.cpp)
  // Message 9610 {name (at most 15 bytes on a character boundary), cbdata}; the name is kept.
  bool RequestFamilyMiniInfo(const char* name, uint64_t cbdata);
  void OnMiniInfoRsp(const NetMsgBody& body);  // 9523
  // The scripts' record of a 767-byte FAMILY_MINI_INFO.
  static LUA_FAMILY_MINI_INFO MiniInfoRecord(const NetMsgBody& info);

  // ---- challenge timers (FamilyChallenge.cpp): server seconds against table 198's first row
  static uint64_t GetChallengeFamilyRid();
  static uint64_t GetChallengedFamilyRid();
  static int32_t GetChallengedRefuseRemainTimes(uint32_t start);
  static int32_t GetChallengeLaunchRemainTime(bool ours);
  static int32_t GetChallengePortalRemainTime(bool ours);
  bool SendFamilyRefuseChallenge(int32_t funcId);
  bool SendCounterAttackChallenge(int32_t funcId);
  void NotifyRefuseChallenge(int32_t value);
  void NotifyCounterAttackChallenge(int32_t value);

  const AxReceivedMessages& GetReceived() const { return m_received; }
  // What the least forms of the answers kept.
  void ClearSession();

  // ---- invitations, founding answers and gather bubbles (FamilyInvitations.cpp)
  void OnCreateInviteNotify(const NetMsgBody& body);     // 9514
  void OnInviteRsp(const NetMsgBody& body);              // 9565
  void OnInviteResult(const NetMsgBody& body);           // 9566
  void OnDealInviteRsp(const NetMsgBody& body);          // 9568
  void OnCreateInviteRsp(const NetMsgBody& body);        // 9513
  void OnCreateInviteResultRsp(const NetMsgBody& body);  // 9515
  void OnPrecreateRsp(const NetMsgBody& body);           // 9511
  void OnCreateRsp(const NetMsgBody& body);              // 9507
  // The founding list's page into the respondents, then "ShowFamilyRespondForm"(true, page, pages).
  void OnCreateListRsp(const NetMsgBody& body);          // 9506
  // One family in creation: appended when unknown, else replaced (removed for a non-zero ret) and
  // "ShowFamilyRespondForm"(false).
  void OnCreateInfoRsp(const NetMsgBody& body);          // 9510

  // ---- lists for the interface (FamilyLists.cpp)
  // A join application of view 0..2 (from the end when ascending is false); empty when none.
  FAMILY_JOIN_ACTOR_INFO_STRUCT GetJoinMember(int32_t position, int32_t view, bool ascending) const;
  FAMILY_JOIN_ACTOR_INFO_STRUCT GetApplicationListMember(int32_t index) const;
  int32_t GetRespondListNum() const { return int32_t(vecCreateRespondents.size()); }
  FAMILY_CREATE_RESPONSE_INFO GetRespondMember(int32_t index) const;
  CREATE_FAMILY_INFO* FindRespondent(uint64_t familyId);
  // A copy of the own creation state, cleared first once the player has a family.
  FAMILY_SELF_CREATE_INFO GetSelfCreateInfoCopy();
  // Opens an invitation (kind 0) or a gather or income notice (1, 2); key -1 the first. False when
  // nothing opened.
  bool UseBubbleByFamily(int32_t key, int32_t kind);
  void CloseGatherMsg() { itCurGather = vecGatherBubbles.size(); }
  void DelGatherMsg();
  const GatherBubble* GetCurGather() const { return itCurGather < vecGatherBubbles.size() ? &vecGatherBubbles[itCurGather] : nullptr; }

  // ---- the family's voice room and PZ groups (FamilyVoiceRooms.cpp)
  // What the voice shell does for the family; installed by the voice chat system.
  struct VoiceShell {
    void (*enterRoom)(const char* roomId) = nullptr;
    void (*createRoom)(const char* name) = nullptr;
    void (*checkRoom)(const char* roomId) = nullptr;
    void (*getSelfRoom)() = nullptr;
  };
  static void SetVoiceShell(const VoiceShell& shell);
  // The room id, "无" without a family record or a room id of at most one byte.
  std::string GetFamilyHWRoom() const;
  void EnterRoom();
  void CreateRoom(const char* name);
  void OnRoomCreated(const char* roomId);
  bool SendRoomUpdate(const char* roomId);
  void CheckRoom(const char* roomId, const char* purpose);
  void JoinRoom(const char* roomId) { CheckRoom(roomId, kCheckWhenSet); }
  void OnRoomChecked(bool valid);
  void GetSelfRoom();
  void OnSelfRooms(const std::vector<std::string>& rooms);
  // Ends a check whose answer did not come within kRoomCheckSeconds (or on leaving the world).
  void EndRoomCheck();
  int32_t GetPZGroupListSize() const { return int32_t(vecPZGroups.size()); }
  // Row index; the zero row outside the list.
  PZGROUP_INFO GetPZGroup(int32_t index) const;
  const std::string& GetCheckingRoomId() const { return strCheckingRoomId; }
  const std::string& GetCheckPurpose() const { return strCheckPurpose; }
  static constexpr const char* kCheckWhenSet = "CHECK_WHEN_SET";
  static constexpr float kRoomCheckSeconds = 30.0f;

private:
  void InstallEventFormatters();
  // The record goes, "DestroyFamily" is raised and the history, now without a record, empties.
  void RemoveFamily();
  void ResultOrSuccess(const char* operation, const NetMsgBody& body, const char* successKey);
  bool PermissionAnswer(const char* operation, const NetMsgBody& body);
  void CreateResponseAnswer(const NetMsgBody& body, const char* event);

  // The fields in order.
  int32_t iLastDataVersion = -1;
  uint64_t ullHistoryFamilyId = 0;
  int32_t iPendingTotemIndex = -1;
  std::string strVoiceRoomName;
  std::string strCheckingRoomId;
  std::string strCheckPurpose;
  FamilySearchLists JoinSearch;
  FamilyJoinSort JoinSort;
  std::vector<FAMILY_JOIN_ACTOR_INFO> vecApplications;
  std::vector<FamilyInvite> vecInvites;
  int32_t iNextBubbleId = 0;
  FamilyInvite CurInvite;
  std::vector<GatherBubble> vecGatherBubbles;
  size_t itCurGather = 0;  // an index into vecGatherBubbles; its size means the end
  std::map<uint8_t, std::string (*)(const uint8_t* unionBytes)> mapEventFormatters;
  std::vector<HistoryEntry> vecHistory;
  // How often each held event's 61 bytes stand in vecHistory (found by a view of the bytes).
  struct EventBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
  };
  std::unordered_map<std::string, uint32_t, EventBytesHash, std::equal_to<>> m_historyIndex;
  uint8_t TempPermission[kPermissionBytes] = {};
  std::string strMiniInfoFamilyName;
  FAMILY_SELF_CREATE_INFO SelfCreateInfo;
  std::vector<CREATE_FAMILY_INFO> vecCreateRespondents;
  std::map<uint64_t, std::vector<ConcilMember>> mapConcil;
  LegionFamily LegionInfo;
  std::vector<std::array<uint8_t, 38>> vecPZGroups;
  std::vector<std::array<uint8_t, 72>> vecCustomData;
  static inline void (*s_infoStub)(const NetMsgBody& body) = nullptr;

public:
  std::vector<CREATE_FAMILY_INFO>& GetCreateRespondents() { return vecCreateRespondents; }
  std::vector<std::array<uint8_t, 72>>& GetCustomData() { return vecCustomData; }

private:

  // What the least forms of the answers keep.
  AxReceivedMessages m_received;
  float m_roomCheckSeconds = 0;  // how long the running room check has waited
};
