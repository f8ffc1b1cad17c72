// What the interface shows about all forts and capitols of the server (process-wide,
// AxWarSystem::Instance): one record per fort and per capitol and which of them the local
// player's family holds; the family's war requests, and their answers and notices as game texts
// and script events. The scripts fill the fort list; the capitol synchronisation fills the other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zqproto.h"

class NetMsgBody;

// FORT_INFO: one fort as the war system takes it into a record. No message carries it; the
// scripts and the tests hand it in. Counts beyond the entries and texts without an end are
// read within their fields.
struct FORT_SIGN_UP_INFO {
  char family_name[16];
  uint64_t family_rid;
  int32_t money;
};
struct FORT_FAMILY_INFO {
  char family_name[16];
  uint64_t family_rid;
};
inline constexpr int32_t FORT_MAX_SIGN_UP_NUM = 5, FORT_MAX_ATTACK_NUM = 5;
struct FORT_INFO {
  int32_t fort_id;
  int32_t fort_level;
  char ocpd_family_name[16];
  uint64_t ocpd_family_rid;
  char ocpd_actor_name[32];
  uint64_t ocpd_actor_rid;
  int32_t ocpd_time;
  int32_t last_actived;
  int32_t state;
  int32_t sign_close_time;
  int32_t signed_count;
  FORT_SIGN_UP_INFO signed_list[FORT_MAX_SIGN_UP_NUM];
  int32_t attack_count;
  FORT_FAMILY_INFO attack_list[FORT_MAX_ATTACK_NUM];
  FORT_FAMILY_INFO assist_family;
};

// CAPITOL_SYNC_PRO (3155 bytes): the capitol, its occupier, then its state part from kState on;
// the state part's forms by these offsets.
namespace capitol_info {
inline constexpr size_t kCapitolTid = 0, kLevel = 4, kMapTid = 8, kOccTime = 12, kOccFamilyId = 16,
                        kOccFamilyName = 24, kOccActorName = 40, kOccActorId = 72, kState = 80, kStateRecord = 81,
                        kSize = 3155;
inline constexpr size_t kFamilyBytes = 24;  // family id 8, name 16
inline constexpr uint32_t kMaxYhFamilies = 2, kMaxWarFamilies = 64;
// CAPITOL_SIGNUP_INFO: capitol type id 4, count 1, then the bids (family id 8, name 16, price 8).
inline constexpr size_t kBidCount = 4, kBids = 5, kBidBytes = 32;
inline constexpr uint32_t kMaxBids = 4;  // ENM_CAPITOL_SIGNUP_FAMILY_MAX
enum CapitolType : int32_t { E_CAP_YH = 1, E_CAP_HS = 2 };
enum CapitolState : int32_t {
  ENM_CAPITOL_STATE_IDLE = 1,
  ENM_CAPITOL_STATE_SIGNING = 2,
  ENM_CAPITOL_STATE_SIGNED = 3,
  ENM_CAPITOL_STATE_WAR = 4,
};
}  // namespace capitol_info

// A fort as the scripts see it.
struct AxFortInfo {
  int32_t iFortId = 0, iFortLevel = 0;
  std::string sFortName;
  int32_t iMapId = 0;
  std::string sOccFamilyName;
  uint64_t ullOccFamilyId = 0;
  std::string ullOccActorName;
  uint64_t ullOccActorRID = 0;
  uint64_t ullAssitFamilyId = 0;
  std::string sAssitFamilyName;
  int32_t iOccTime = 0, iLastActiveTime = 0;
  int32_t iState = 0;  // FORT_IDLE 0, FORT_SIGNING_UP 1, FORT_SIGNING_END 2, FORT_INWAR 3
  uint32_t uiSignCloseTime = 0;
  std::string sFortIcon;
  // The sign-up lists have one length, the attack lists another.
  std::vector<uint32_t> vecSignFamilyMoney;
  std::vector<std::string> vecSignFamilyName;
  std::vector<uint64_t> vecSignFamilyId;
  std::vector<uint64_t> vecAttackFamilyId;
  std::vector<std::string> vecAttackFamilyName;

  // The scripts size their lists up to this many families; a larger count is refused.
  static constexpr int32_t kMaxScriptFamilies = 64;

  // Fills the record from a FORT_INFO record: name and icon only when given; the attackers, then
  // the sign-up entries sorted by money, larger first, appended to the lists.
  void SetValue(const FORT_INFO& record, int32_t mapId, const char* name, const char* icon);
  // One element of a sign family list, only inside that list.
  void SetSignupMoney(int32_t index, int32_t amount);
  void SetSignupName(int32_t index, const char* name);
  void SetSignupId(int32_t index, uint32_t low, uint32_t high);
  int32_t GetSignFamilyCount() const { return int32_t(vecSignFamilyId.size()); }
  std::string GetSignFamilyName(int32_t index) const;
  uint64_t GetSignFamilyId(int32_t index) const;
  uint32_t GetSignFamilyMoney(int32_t index) const;
  int32_t GetAttackFamilyCount() const { return int32_t(vecAttackFamilyId.size()); }
  std::string GetAttackFamilyName(int32_t index) const;
  uint64_t GetAttackFamilyId(int32_t index) const;
  // The scripts' own fill: the lists sized (a negative count empties them; one above
  // kMaxScriptFamilies is refused: false, the lists as they were), then their elements set
  // inside them.
  bool SetSignupGuildSize(int32_t count);
  bool SetAttackGuildSize(int32_t count);
  void SetAttackerId(int32_t index, uint32_t low, uint32_t high);
  void SetAttackerName(int32_t index, const char* name);
};

// A capitol as the scripts see it.
struct AxCapitolInfo {
  int32_t iSignState = 0;
  uint32_t uiSignCloseTime = 0;
  int32_t iCapitolId = 0, iCapitolLevel = 0;
  std::string sCapitolName;
  int32_t iMapId = 0, iState = 0, iOccTime = 0;
  uint64_t ullOccFamilyId = 0;
  std::string sOccFamilyName, ullOccActorName;
  uint64_t ullOccActorRID = 0;
  std::string sDefeatFamilyName, sCapitolIcon;
  std::vector<uint64_t> vecAttackFamilyId;
  std::vector<std::string> vecAttackFamilyName;
  std::vector<int64_t> vecSignFamilyMoney;
  std::vector<uint64_t> vecSignFamilyId;
  std::vector<std::string> vecSignFamilyName;

  // Fills the record from a CAPITOL_SYNC_PRO record (iState is not touched); the families are
  // appended to the lists.
  void SetValue(const CAPITOL_SYNC_PRO& record, const char* name, const char* icon);
  int32_t GetAttackFamilyCount() const { return int32_t(vecAttackFamilyId.size()); }
  std::string GetAttackFamilyName(int32_t index) const;
  uint64_t GetAttackFamilyId(int32_t index) const;
  int32_t GetSignFamilyCount() const { return int32_t(vecSignFamilyId.size()); }
  uint64_t GetSignFamilyId(int32_t index) const;
  std::string GetSignFamilyName(int32_t index) const;
  int64_t GetSignFamilyMoney(int32_t index) const;

private:
  void StoreBids(const NetMsgBody& bids, bool alsoAttackers);
};

class AxWarSystem {
public:
  static AxWarSystem* Instance();

  // ---- requests (false when nothing was sent)
  bool RequestAllFortInfo();
  bool RequestAllCapitolInfo();
  bool SignUpFortReq(int32_t fortId, int32_t amount);
  // The invited family's name, at most 15 bytes on a character boundary; nothing for null.
  bool InviteFortReq(int32_t fortId, const char* familyName);
  bool SignUpCapitolReq(int32_t capitolTid, uint32_t priceLow, uint32_t priceHigh);
  // Refused locally with "CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP" on the fort's own map.
  bool RequestEnterFort(int32_t fortId);
  bool RequestEnterCapitol(int32_t capitolTid);

  // ---- the lists
  // The scripts fill the fort list from the fort table; no server record counts forts, and 256
  // is far past a world's forts (the capitol list holds at most 6).
  static constexpr int32_t kMaxFortCount = 256;
  // Counts below 0 empty the list; a count past kMaxFortCount is refused (false, list unchanged).
  bool SetFortCount(int32_t count);
  void SetFortInfo(int32_t index, const AxFortInfo& info);
  void SetFortOwnerInfo(int32_t index, const char* familyName, uint32_t low, uint32_t high);
  void SetFortAssistantInfo(int32_t index, const char* familyName, uint32_t low, uint32_t high);
  void SetFortSignInfo(int32_t fortIndex, int32_t signIndex, uint32_t low, uint32_t high, const char* familyName,
                       int32_t amount);
  // The record at i; the shared default record outside the list.
  const AxFortInfo& GetFortInfo(int32_t index) const;
  const AxCapitolInfo& GetCapitolInfo(int32_t index) const;
  const AxFortInfo& GetMyFortInfo() const { return GetFortInfo(m_myFort); }
  const AxCapitolInfo& GetMyCapitolInfo() const { return GetCapitolInfo(m_myCapitol); }
  int32_t GetFortCount() const { return int32_t(m_forts.size()); }
  int32_t GetCapitolCount() const { return int32_t(m_capitols.size()); }
  int32_t GetMyFortIndex() const { return m_myFort; }
  int32_t GetMyCapitolIndex() const { return m_myCapitol; }

  // ---- answers and notices
  // FORT_SIGN_UP_RSP (13174: result, fort id): the result's text of category -1, or
  // "FAMILY_SIGN_UP_OK".
  void OnSignUpRsp(const NetMsgBody& body);
  // CAPITOL_SIGN_UP_RSP (14011: result): the same with category 39.
  void OnCapitolSignUpRsp(const NetMsgBody& body);
  // FORT_INVITE_RSP (13179: result, fort id, family name 16): the result's text, or
  // "FAMILY_INVITE_FORT_OK", with the family's name and the fort's map name.
  void OnInviteRsp(const NetMsgBody& body);
  // FORT_NOTIFY_EVENT (13185: fort id, event type, time): a sign-up (type 1) fires
  // "FortSignUpEvent" with the text "FAMILY_FORT_EVENT_SIGN_UP_INFO" of the fort's map name (its
  // fallback when the text is missing); other types do nothing.
  void OnFortNotifyEvent(const NetMsgBody& body);
  // FORT_OWNER_CHANGE_SYNC (13191) and CAPITOL_OWNER_SYNC_INFO (14006): the new owner and lord
  // of the fort (capitol), and my index following the player's family.
  void OnOwnerSync(const NetMsgBody& body);
  void OnOwnerSyncInfo(const NetMsgBody& body);
  // CAPITOL_SYNC_ALL (14065: count 1, then up to 6 CAPITOL_SYNC_PRO): the capitol list rebuilt,
  // then "CapitolInfoUpdate" with the count.
  void OnSyncAll(const NetMsgBody& body);
  // Back to no forts and no capitols.
  void Reset();

  // The name of the map a fort stands on (table 118, then the map table); "" when either is
  // missing.
  static std::string FortMapName(int32_t fortId);

private:
  std::vector<AxFortInfo> m_forts;
  std::vector<AxCapitolInfo> m_capitols;
  int32_t m_myFort = -1;
  int32_t m_myCapitol = -1;
};
