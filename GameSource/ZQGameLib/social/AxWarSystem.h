// The fort and capitol war information the interface shows (process-wide, AxWarSystem::Instance):
// the answers to the family's war requests and the fort notices as game texts and script events.
// The fort and capitol lists themselves, the owner syncs and the capitol synchronisation are in
// least form (kept in GetReceived).
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"

class NetMsgBody;

class AxWarSystem {
public:
  static AxWarSystem* Instance();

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
  // Least forms: the fort's and the capitol's new owner and the capitol list.
  void OnOwnerSync(const NetMsgBody& body) { m_received.Take("AxWarSystem::OnOwnerSync", body); }          // 13191
  void OnOwnerSyncInfo(const NetMsgBody& body) { m_received.Take("AxWarSystem::OnOwnerSyncInfo", body); }  // 14006
  void OnSyncAll(const NetMsgBody& body) { m_received.Take("AxWarSystem::OnSyncAll", body); }              // 14065
  const AxReceivedMessages& GetReceived() const { return m_received; }
  void ClearReceived() { m_received.Clear(); }

  // The name of the map a fort stands on (table 118, then the map table); "" when either is
  // missing.
  static std::string FortMapName(int32_t fortId);

private:
  AxReceivedMessages m_received;
};
