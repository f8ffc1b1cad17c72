// The social systems of the world, most in least form: PvP, team (TeamSystem.h), relations
// (RelationSystem.h), titles (TitleSystem.h), family (FamilySystem.h), camp,
// mail and scars (process-wide systems of the system list), the war manager and the passport
// manager. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/social/AxPassportManager.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "scenegraph/core/object/NiRefObject.h"

RelationSystem* GetRelationSystem();
TitleSystem* GetTitleSystem();
CampSystem* GetCampSystem();
// One mail as the mail list hands it out (least form: its id and type; type 2 carries
// attachments).
struct MailInfoStruct {
  static constexpr int32_t kAcceCount = 5;
  uint64_t ullMail_id = 0;
  int32_t iMail_type = 0;
  int32_t astAcce[kAcceCount] = {};  // the attachments
  // Attachment index 0..4; 0 outside.
  int32_t GetAcce(int32_t index) const { return index >= 0 && index < kAcceCount ? astAcce[index] : 0; }
};
// The mail list (least form: the mail messages are not kept yet, so it holds none).
class MailSystem : public AxGameSystem {
public:
  static constexpr int32_t kMailTextCategory = 10;
  static constexpr int32_t kNewMailNotice = 1;
  int32_t GetMailCount() const { return int32_t(m_mails.size()); }
  // A mailbox notice (5301, MAIL_NOTIFY): the text of category 10 whose code is the notice's
  // type; a new mail (type 1) raises the new-mail flag and asks for the list from its start.
  void OnNotify(const NetMsgBody& body);
  bool HasNewMail() const { return m_newMail; }
  // Asks for the mail list from the mail id on (least form: traced).
  void GetListRes(uint64_t mailId);
  // The other answers in least form (kept in GetReceived until the mailbox's work is built).
  void OnWriteRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnWriteRes", body); }      // 5221
  void OnReadRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnReadRes", body); }        // 5231
  void OnUpdateRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnUpdateRes", body); }    // 5241
  void OnDeleteRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnDeleteRes", body); }    // 5251
  void OnGetlistRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnGetlistRes", body); }  // 5261
  void OnRefuseRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnRefuseRes", body); }    // 5271
  void OnEmptyRes(const NetMsgBody& body) { m_received.Take("MailSystem::OnEmptyRes", body); }      // 5311
  const AxReceivedMessages& GetReceived() const { return m_received; }
  void ClearSession() {
    m_received.Clear();
    m_newMail = false;
  }
  // Toggles the main layer's mail panel (15).
  void ShowMailPanel();
  // A copy of the mail at the index; an empty one outside the list.
  MailInfoStruct GetMailAt(int32_t index) const {
    return index >= 0 && size_t(index) < m_mails.size() ? m_mails[size_t(index)] : MailInfoStruct();
  }

private:
  std::vector<MailInfoStruct> m_mails;
  AxReceivedMessages m_received;
  bool m_newMail = false;
};
MailSystem* GetMailSystem();

// A capitol war in least form: its state and the side (1 or 2) each family fights on.
class WarInstance : public NiRefObject {
public:
  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  // 0 for a family outside the war.
  int32_t GetFamilySide(uint64_t familyId) const {
    const auto it = m_sides.find(familyId);
    return it == m_sides.end() ? 0 : it->second;
  }
  void SetFamilySide(uint64_t familyId, int32_t side) { m_sides[familyId] = side; }

  // What the syncs of forts (13141) and capitols (14091) and the war's events (5113) bring; the
  // instance keeps them (least form) for the war display built later.
  enum Kind : int32_t { kFort = 0, kCapitol = 1 };
  WarInstance(Kind kind, int32_t warId, uint32_t mapId) : m_kind(kind), m_warId(warId), m_mapId(mapId) {}
  WarInstance() = default;
  Kind GetKind() const { return m_kind; }
  int32_t GetWarId() const { return m_warId; }
  uint32_t GetMapId() const { return m_mapId; }
  uint64_t GetOwner() const { return m_owner; }
  void SetOwner(uint64_t familyId) { m_owner = familyId; }
  int32_t GetTotemHp() const { return m_totemHp; }
  void SetTotemHp(int32_t hp) { m_totemHp = hp; }
  uint32_t GetTotemInvincibleTime() const { return m_invincibleTime; }
  void SetTotemInvincibleTime(uint32_t time) { m_invincibleTime = time; }
  // The family sync's block (1100 bytes) and the time sync (state, end time).
  void ApplyFamilySync(const NetMsgBody& block);
  const std::vector<uint8_t>& GetFamilySync() const { return m_familySync; }
  void ApplyTimeSync(int32_t state, uint32_t endTime) { m_state = state, m_endTime = endTime; }
  uint32_t GetEndTime() const { return m_endTime; }
  // The current event: the low halves of the event's first three parameters.
  void SetCurrentEvent(uint32_t a, uint32_t b, uint32_t c) { m_event[0] = a, m_event[1] = b, m_event[2] = c; }
  const uint32_t* GetCurrentEvent() const { return m_event; }

private:
  int32_t m_state = -1;
  std::map<uint64_t, int32_t> m_sides;
  Kind m_kind = kCapitol;
  int32_t m_warId = 0;
  uint32_t m_mapId = 0;
  uint64_t m_owner = 0;
  int32_t m_totemHp = 0;
  uint32_t m_invincibleTime = 0;
  uint32_t m_endTime = 0;
  uint32_t m_event[3] = {};
  std::vector<uint8_t> m_familySync;
};

// Fort and capitol wars.
class WarManager : public NiRefObject {
public:
  void Reset();
  void Update(float seconds);
  // The capitol war of the map the main player stands on (least form: the one given); null
  // when none.
  WarInstance* GetPlayerWarInstance() const { return m_playerWar; }
  void SetPlayerWarInstance(WarInstance* instance) { m_playerWar = instance; }
  // The player's capitol war exists and runs (state 1 or 2).
  bool IsInCapitolWar() const {
    return m_playerWar && (m_playerWar->GetState() == 1 || m_playerWar->GetState() == 2);
  }

  // The war instance of a fort or capitol, made on the first sync (at most kMaxWars of them; null
  // past that); null for none.
  static constexpr size_t kMaxWars = 64;
  WarInstance* FindWar(WarInstance::Kind kind, int32_t warId) const;
  WarInstance* UpdateFortWar(int32_t fortId, uint32_t mapId);
  WarInstance* UpdateCapitolWar(int32_t capitolTid, uint32_t mapId);
  // The fort (capitol) war sync's instance: found, or made for the war and its map.
  WarInstance* OnSyncWarInfo(int32_t fortId, uint32_t mapId) { return UpdateFortWar(fortId, mapId); }
  WarInstance* OnWarSyncInfo(int32_t capitolTid, uint32_t mapId) { return UpdateCapitolWar(capitolTid, mapId); }
  // The war of the map the main player stands on (its base record's map); null for none.
  WarInstance* GetCurrentMapWar() const;
  // After a sync: the wars' states shown again (least form: traced, counted).
  void RefreshWarState();
  int32_t GetRefreshCount() const { return m_refreshes; }

  // The answers the war panels and the capitol's instruments take, in least form (kept in
  // GetReceived): fort income (13101), hire points (13121), the fort look-up (13151), the
  // capitol's instrument list (14021; accepted when it holds anything), its participants
  // (14031) and an instrument raised (14052).
  void OnIncomeRsp(const NetMsgBody& body) { m_received.Take("WarManager::OnIncomeRsp", body); }
  void OnEmployeePointList(const NetMsgBody& body) { m_received.Take("WarManager::OnEmployeePointList", body); }
  void OnFortLookup(const NetMsgBody& body) { m_received.Take("WarManager::OnFortLookup", body); }
  bool OnInstListRsp(const NetMsgBody& body) {
    m_received.Take("WarManager::OnInstListRsp", body);
    return body.Size() > 0;
  }
  void OnPartiListRsp(const NetMsgBody& body) { m_received.Take("WarManager::OnPartiListRsp", body); }
  void OnLevelupInstReq(const NetMsgBody& body) { m_received.Take("WarManager::OnLevelupInstReq", body); }
  // A capitol defence invitation with its text: asks the player (least form: the text is kept).
  void OnInviteRsp(const std::string& text, const NetMsgBody& invitation) {
    m_inviteText = text;
    m_received.Take("WarManager::OnInviteRsp", invitation);
  }
  const std::string& GetInviteText() const { return m_inviteText; }
  const AxReceivedMessages& GetReceived() const { return m_received; }

private:
  NiPointer<WarInstance> m_playerWar;
  std::vector<NiPointer<WarInstance>> m_wars;
  int32_t m_refreshes = 0;
  std::string m_inviteText;
  AxReceivedMessages m_received;
};

