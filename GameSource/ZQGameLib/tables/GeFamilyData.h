// The local player's family record (category 7): the 9288-byte family information block as the
// server sends it, read through little-endian offset accessors, its member list with twelve
// sorted views, the allied and hostile families with three views each, forts, the event log,
// permissions, notices and totem.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeData.h"
#include "GameSource/ZQGameLib/tables/SortFunc.h"

// Layout of the family information block and its member entries.
namespace family_block {
constexpr size_t kSize = 9288;
constexpr size_t kId = 0;
constexpr size_t kName = 8;
constexpr size_t kNameWidth = 16;
constexpr size_t kMiniValue59 = 59;
constexpr size_t kMiniValue67 = 67;  // the family's glory (prosperity)
constexpr size_t kMoney = 71;
constexpr size_t kMiniValue75 = 75;
constexpr size_t kMiniValue79 = 79;
constexpr size_t kLeaderId = 83;
constexpr size_t kLeaderName = 91;
constexpr size_t kLeaderNameWidth = 32;
constexpr size_t kMemberCount = 123;
constexpr size_t kMembers = 131;
constexpr size_t kMiniBlock = 8535;  // 40 bytes; the member entries end before it
constexpr size_t kMiniBlockWidth = 40;
constexpr size_t kMiniValue8575 = 8575;
constexpr size_t kPublicNotice = 8583;
constexpr size_t kPublicNoticeWidth = 68;
constexpr size_t kPrivateNotice = 8651;
constexpr size_t kPrivateNoticeWidth = 200;
constexpr size_t kMiniValue8859 = 8859;
constexpr size_t kMonsterSpawnTime = 8947;
constexpr size_t kTotem = 8967;
constexpr size_t kTotemWidth = 96;
constexpr size_t kCraftSkills = 9167;
constexpr size_t kVoiceGroupId = 9244;
constexpr size_t kVoiceGroupIdWidth = 12;
constexpr size_t kRenameTime = 9280;
// The named values the family queries read.
constexpr size_t kFlagName = 24;
constexpr size_t kFlagNameWidth = 3;
constexpr size_t kLevel = kMiniValue59;
constexpr size_t kFortwarLevel = 63;
constexpr size_t kExp = kMiniValue67;
constexpr size_t kCreateTime = kMiniValue75;
constexpr size_t kMineral = kMiniValue79;
constexpr size_t kMemberMinLevel = 8531;
constexpr size_t kInstanceList = kMiniBlock;  // 2 x {rid u64, map_id u32, state i32, building_count i32}
constexpr size_t kInstanceSize = 20;
constexpr size_t kCurExp = kMiniValue8575;
constexpr size_t kFrozenExp = 8579;
constexpr size_t kKickoutCountToday = 8851;
constexpr size_t kLastKickoutTime = 8855;
constexpr size_t kBuilding = 8883;  // 16 levels
constexpr uint32_t kBuildingCount = 16;
constexpr size_t kTsActivity = kMonsterSpawnTime;  // 3 times
constexpr size_t kMonsterExp = 8959;
constexpr size_t kMonsterLevel = 8963;
constexpr size_t kIsDead = 9256;

constexpr size_t kEntrySize = 84;
constexpr uint32_t kMaxMembers = (kMiniBlock - kMembers) / kEntrySize;  // 100
// Offsets within a member entry.
constexpr size_t kEntryId = 0;
constexpr size_t kEntryName = 8;
constexpr size_t kEntryNameWidth = 32;
constexpr size_t kEntryOnline = 40;
constexpr size_t kEntryCareer = 44;
constexpr size_t kEntryLevel = 48;
constexpr size_t kEntryContribution = 52;
constexpr size_t kEntryTotalContribution = 56;
constexpr size_t kEntryMapId = 60;
constexpr size_t kEntryDuty = 64;
constexpr size_t kEntryJoinTime = 68;
constexpr size_t kEntryLogoutTime = 72;
constexpr size_t kEntryMoneyIn = 76;
constexpr size_t kEntryMoneyOut = 80;

constexpr uint32_t kMaxForts = 3;
constexpr size_t kFortSize = 28;
constexpr uint32_t kMaxRelations = 20;
constexpr size_t kRelationSize = 48;
constexpr uint32_t kMaxEvents = 200;
constexpr size_t kEventSize = 61;
constexpr size_t kNpcInfoSize = 260;
constexpr size_t kPermissionsSize = 21;  // one byte per duty 0 to 20

constexpr uint32_t kLeaderDuty = 1;
constexpr uint32_t kFormerLeaderDuty = 5;
}  // namespace family_block

// The challenge between this family and another, as the server keeps it in the record.
struct FAMILY_CHALLENGE_INFO {
  struct Side {
    uint64_t family_rid = 0;
    uint32_t result_time = 0;
  };
  uint64_t dst_family_rid = 0;
  char dst_family_name[16] = {};
  uint32_t dst_refuse_time = 0, launch_time = 0, launch_cost = 0, refuse_time = 0;
  struct {
    uint64_t family_rid = 0;
    char family_name[16] = {};
    uint32_t launch_cost = 0, launch_time = 0;
  } history;
  Side success, failure;
  uint32_t kill_defend_npc_time = 0, dst_kill_defend_npc_time = 0;
};

// The family's rename state: the old name, when its leader chose a new one, when the server renamed it.
struct FAMILY_RENAME_INFO {
  char family_old_name[16] = {};
  uint32_t actor_change_name_time = 0;
  uint32_t system_change_name_time = 0;
};

struct tagFAMILY_MEMBER_INFO;

// The member view that the panel and the scripts read.
struct FAMILY_MEMBER_STRUCT {
  uint64_t ullActor_rid = 0;
  std::string szActor_name;
  int32_t iOnline = 0;  // 0 while the member is online
  int32_t iCareer = 0;
  int32_t iLevel = 0;
  int32_t iCont = 0;
  int32_t iSum_cont = 0;
  int32_t iCont_money = 0;
  int32_t iDuty = 0;
  int32_t iEnter_time = 0;
  int32_t iLast_logout_time = 0;
  int32_t iMap_id = 0;
  int32_t iSum_inc_money = 0;
  int32_t iSum_dec_money = 0;
  int32_t iAvg_inc_money = 0;
  int32_t iAvg_dec_money = 0;

  // Every field but iCont_money from an 84-byte member entry, the averages over the whole days
  // since joining by the client's seconds clock (at least one); a null entry changes nothing.
  void SetData(const tagFAMILY_MEMBER_INFO* entry);
};

// An allied or hostile family as the server sends it: its id, a value at offset 8, its name from
// offset 12 and a value at offset 32.
struct FAMILY_RELATION_STRUCT {
  static constexpr size_t kNameWidth = 20;
  uint64_t ullFamily_rid = 0;
  int32_t iValue8 = 0;
  char szFamily_name[kNameWidth] = {};
  int32_t iValue32 = 0;
  uint8_t bytes[family_block::kRelationSize] = {};  // the entry as received
};

enum FamilyMemberSortType {
  FMST_NAME = 0,       // ascending, case-insensitive
  FMST_DUTY,           // ascending
  FMST_LEVEL,          // the rest descending
  FMST_CAREER,
  FMST_CONT,
  FMST_SUM_CONT,
  FMST_ONLINE,
  FMST_ENTER_TIME,
  FMST_LAST_LOGOUT_TIME,
  FMST_MAP_ID,
  FMST_AVG_INC_MONEY,
  FMST_AVG_DEC_MONEY,
  FMST_COUNT
};

enum FamilyRelationSortType {
  FRST_NAME = 0,  // ascending, case-insensitive
  FRST_VALUE8,    // descending
  FRST_VALUE32,   // descending
  FRST_COUNT
};

class FamilyMemSort : public SortFunc<FAMILY_MEMBER_STRUCT, FamilyMemberSortType, FMST_COUNT> {
public:
  FamilyMemSort();
  ~FamilyMemSort() override;
  // Deletes the first element with the element's name.
  virtual void Remove(const FAMILY_MEMBER_STRUCT* element);
  virtual FAMILY_MEMBER_STRUCT* FindById(uint64_t id) const;
};

class FamilyFriendSort : public SortFunc<FAMILY_RELATION_STRUCT, FamilyRelationSortType, FRST_COUNT> {
public:
  FamilyFriendSort();
  ~FamilyFriendSort() override;
  // Deletes the first element with the element's family name.
  virtual void Remove(const FAMILY_RELATION_STRUCT* element);
  virtual FAMILY_RELATION_STRUCT* FindByName(const char* name) const;
  virtual FAMILY_RELATION_STRUCT* FindById(uint64_t id) const;
};

// One entry of the event log: fifteen values and a byte.
struct FamilyEvent {
  int32_t values[15] = {};
  uint8_t flag = 0;
};

// What the mini-information answer gives.
struct FamilyMiniInfo {
  std::string name;
  int32_t value59 = 0, value67 = 0, value75 = 0, value79 = 0;
  std::string leaderName;
  uint32_t memberCount = 0;
  uint8_t block[family_block::kMiniBlockWidth] = {};
  int32_t value8575 = 0, value8859 = 0;
  std::string publicNotice;
  uint32_t fortCount = 0;
  const uint8_t* forts = nullptr;  // fortCount entries of 28 bytes
  size_t fortBytes = 0;            // bytes present at forts
};

class GeFamilyData : public GeData {
public:
  GeFamilyData();
  ~GeFamilyData() override;

  // ---- members (the block's entries up to the member count)
  bool IsMember(uint64_t id) const;
  bool IsMemberByName(const char* name) const;  // exact
  // The entry's 84 bytes, or null.
  const uint8_t* FindMember(uint64_t id) const;
  const uint8_t* FindMemberByName(const char* name) const;  // ASCII letters folded
  uint32_t GetMemberDuty(uint64_t id) const;
  // The member's family contribution; 0 when he is not listed.
  int32_t GetMemberContribution(uint64_t id) const;
  bool HasMemberDuty(uint64_t id, uint32_t duty) const;
  bool IsOrdinaryMember(uint64_t id) const;
  uint32_t GetMemberCount() const;  // the number of member views
  FAMILY_MEMBER_STRUCT* GetMemberAt(uint32_t position, int view, bool ascending) const;

  // ---- relations
  uint32_t GetFriendFamilyCount() const;
  FAMILY_RELATION_STRUCT* GetFriendFamilyAt(uint32_t position, int view, bool ascending) const;
  bool IsFriendFamily(uint64_t id) const;
  bool IsFriendFamilyByName(const char* name) const;
  uint32_t GetEnemyFamilyCount() const;
  FAMILY_RELATION_STRUCT* GetEnemyFamilyAt(uint32_t position, int view, bool ascending) const;
  bool IsEnemyFamily(uint64_t id) const;
  bool IsEnemyFamilyByName(const char* name) const;

  // ---- block values
  uint64_t GetFamilyId() const;
  std::string GetFamilyName() const;
  uint64_t GetLeaderId() const;
  std::string GetLeaderName() const;
  int64_t GetFamilyMoney() const;
  int32_t GetGlory() const;
  std::string GetPublicNotice() const;
  std::string GetPrivateNotice() const;
  std::string GetVoiceGroupId() const;
  uint32_t GetRenameTime() const;
  // Duty 0 to 20, permission kind 1 to 5.
  bool HasPermission(uint32_t kind, uint32_t duty) const;
  // True when the last family-monster spawn lies on an earlier or later server day.
  bool CanSpawnFamilyMonster() const;
  uint32_t GetOnlineCount() const { return m_onlineCount; }
  uint32_t GetEventCount() const { return m_eventCount; }
  const FamilyEvent& GetEvent(uint32_t index) const;  // an empty event out of range
  const uint8_t* GetFort(uint32_t index) const;       // 28 bytes, null out of range
  const uint8_t* GetNpcInfo() const { return m_npcInfo.data(); }
  const uint8_t* GetBlock() const { return m_block.data(); }

  // ---- updates
  // Copies the block (a shorter one is zero-filled) and rebuilds the member views.
  void SetInfo(const uint8_t* block, size_t length);
  void SetMiniInfo(const FamilyMiniInfo& info);
  // An 84-byte entry (a shorter one is zero-filled); false when the list is full.
  bool AddMember(const uint8_t* entry, size_t length);
  void UpdateMember(const uint8_t* entry, size_t length);
  void RemoveMember(uint64_t familyId, uint64_t memberId);
  void SetMemberDuty(uint64_t id, uint32_t duty);
  void ChangeLeader(uint64_t newLeaderId);
  void SetContribution(int32_t contribution, int32_t totalContribution);
  void SetForts(uint32_t count, const uint8_t* entries, size_t length);
  void SetEvents(uint32_t count, const uint8_t* entries, size_t length);
  void AddEvent(const int32_t (&values)[15], uint8_t flag);
  void SetNpcInfo(const uint8_t* info, size_t length);
  void SetTotemInfo(const uint8_t* info, size_t length);
  // 21 bytes (five 32-bit values and a byte); null gives zeros.
  void SetPermissions(const uint8_t* permissions, size_t length);
  void SetFriendFamilies(uint32_t count, const uint8_t* entries, size_t length);
  void SetEnemyFamilies(uint32_t count, const uint8_t* entries, size_t length);
  void SetPublicNotice(const char* text);
  void SetPrivateNotice(const char* text);
  void SetVoiceGroupId(const char* text);
  bool Rename(const char* name);

  // ---- values the family's answers keep beside the block
  int32_t GetFortTournamentLevel() const { return m_fortTournamentLevel; }
  int32_t GetFortTournamentScore() const { return m_fortTournamentScore; }
  int32_t GetKofTournamentLevel() const { return m_kofTournamentLevel; }
  void SetTournament(int32_t kofLevel, int32_t fortLevel, int32_t fortScore);
  int32_t GetMemberMinLevel() const { return m_memberMinLevel; }
  void SetMemberMinLevel(int32_t level) { SetCompared(m_memberMinLevel, level); }
  int32_t GetPZGroupId() const { return m_pzGroupId; }
  void SetPZGroupId(int32_t id) { SetCompared(m_pzGroupId, id); }
  const FAMILY_CHALLENGE_INFO& GetChallenge() const { return m_challenge; }
  void SetChallenge(const FAMILY_CHALLENGE_INFO& challenge) { m_challenge = challenge, AddChange(); }
  const FAMILY_RENAME_INFO& GetRenameInfo() const { return m_rename; }
  void SetRenameInfo(const FAMILY_RENAME_INFO& rename) { m_rename = rename, AddChange(); }
  // The 21-byte permission mask, one byte per permission item.
  const uint8_t* GetPermissions() const { return m_permissions.data(); }

private:
  uint32_t StoredMemberCount() const;  // the block's count, at most kMaxMembers
  uint8_t* EntryAt(uint32_t index) { return m_block.data() + family_block::kMembers + index * family_block::kEntrySize; }
  const uint8_t* EntryAt(uint32_t index) const {
    return m_block.data() + family_block::kMembers + index * family_block::kEntrySize;
  }
  int FindMemberIndex(uint64_t id) const;
  void SetRelations(FamilyFriendSort& sort, std::array<uint8_t, family_block::kMaxRelations * family_block::kRelationSize>& store,
                    uint32_t count, const uint8_t* entries, size_t length);
  void SetBlockText(size_t at, size_t width, const char* text);
  void FireDutyChange();

  std::array<uint8_t, family_block::kSize> m_block{};
  std::array<uint8_t, family_block::kMaxForts * family_block::kFortSize> m_forts{};
  std::array<uint8_t, family_block::kMaxRelations * family_block::kRelationSize> m_friendFamilies{};
  std::array<uint8_t, family_block::kMaxRelations * family_block::kRelationSize> m_enemyFamilies{};
  std::array<FamilyEvent, family_block::kMaxEvents> m_events{};
  std::array<uint8_t, family_block::kNpcInfoSize> m_npcInfo{};
  uint32_t m_eventCount = 0;
  FamilyMemSort m_memberSort;
  FamilyFriendSort m_friendSort;
  FamilyFriendSort m_enemySort;
  std::array<uint8_t, family_block::kPermissionsSize> m_permissions{};
  uint32_t m_onlineCount = 0;
  int32_t m_fortTournamentLevel = 0, m_fortTournamentScore = 0, m_kofTournamentLevel = 0;
  int32_t m_memberMinLevel = 0;
  int32_t m_pzGroupId = 0;
  FAMILY_CHALLENGE_INFO m_challenge;
  FAMILY_RENAME_INFO m_rename;
};
