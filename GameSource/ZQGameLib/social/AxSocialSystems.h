// The social systems of the world, most in least form: PvP, team (TeamSystem.h), relations
// (RelationSystem.h), titles (TitleSystem.h), family (FamilySystem.h), camp,
// mail and scars (process-wide systems of the system list) and the passport manager; the war
// manager is WarManager.h. Steps that later work fills name themselves in the call-order trace.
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
#include "GameSource/ZQGameLib/social/WarManager.h"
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

