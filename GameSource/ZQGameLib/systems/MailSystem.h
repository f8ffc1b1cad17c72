// The player's mailbox: the list the server reports, each mail's full contents once read with
// its attachments as items, the requests that read, delete, refuse, take from and empty mails,
// and the writing of a mail with money and up to five bag items, sent once and confirmed or given
// up after 5 s. Texts are game texts of category 10.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "ui/framework/GeWindow.h"
#include "zqproto.h"

class GeContainer;
class GeInfoDataBase;
class GeOtherBagInfoData;
class NetMsgBody;

// One mail of the list: the read flag, the mail as the server last described it and the handles
// of the items made for its attachments (0 when none).
struct MailEntry {
  static constexpr int32_t kAcceCount = 5;
  uint8_t read = 0;
  MAIL_INFO info{};
  int32_t items[kAcceCount] = {};
  // Takes each attachment item out of the item manager (reason 51) and forgets its handle.
  void ReleaseItems();
};

// One mail as the scripts see it (a copy).
struct MailInfoStruct {
  static constexpr int32_t kAcceCount = 5;
  bool bReadyed = false;
  AxIdType ullMail_id;
  int32_t iMail_type = 0, iMail_subtype = 0, iMail_source = 0, iStatus = 0, iFlag = 0;
  int32_t iTime_send = 0, iTime_received = 0, iTime_expire = 0;
  AxIdType ullSender_id;
  std::string szSender_name;
  AxIdType ullReceiver_id;
  std::string szReceiver_name, szTitle, szContent;
  int32_t stMoneyType = 0;
  AxIdType ullMoneyNum;
  int32_t chAcce_num = 0;
  bool bValid = false;
  client_id_type astAcce[kAcceCount] = {};  // item handles of the attachments
  // Attachment index 0..4; 0 outside.
  client_id_type GetAcce(int32_t index) const { return index >= 0 && index < kAcceCount ? astAcce[index] : 0; }
  void setValid() { bValid = true; }
  bool isValid() const { return bValid; }
};

// The mail interface's two item slot groups, which the interface installs: the write panel's
// slots over the player's bag and the read panel's over the mail container.
class MailSlotGroups {
public:
  enum Group : int32_t { kWrite = 0, kAccept = 1 };
  virtual ~MailSlotGroups() = default;
  // The windows are container windows as registered; those gone since show nothing.
  virtual bool Bind(int32_t group, const std::vector<GeWindowRef>& windows, GeInfoDataBase* owner) = 0;
  virtual bool SetSlotItem(int32_t group, int32_t slot, uint64_t id) = 0;
  virtual uint64_t GetSlotItem(int32_t group, int32_t slot) const = 0;
  // Sets the lock mark of every item the group shows in its owner, telling the owner's observers.
  virtual void LockItems(int32_t group, bool lock) = 0;
  // Whether the group had changes; clears them.
  virtual bool CommitChanges(int32_t group) = 0;
};

class MailSystem : public AxGameSystem {
public:
  static constexpr int32_t kTextCategory = 10;
  static constexpr int32_t kMaxMails = 200, kNearlyFull = 195, kBatchMax = 50, kAcceCount = 5;
  static constexpr float kFirstListSeconds = 10.0f, kListSeconds = 5.0f, kSendSeconds = 5.0f;
  static constexpr float kFullWarningSeconds = 600.0f;
  static constexpr int32_t kItemReason = 51;
  static constexpr int32_t kResultDestGone = -49011;
  static constexpr int32_t kNoticeNewMail = 1;

  MailSystem();
  ~MailSystem() override;

  // ---- requests (false or 0 when nothing went out)
  // The list from the mail id on; before the countdown ends it only waits (true).
  bool GetListRes(uint64_t startMailId);
  bool ReadMail(uint64_t mailId);
  bool DelMailById(uint64_t mailId);
  int32_t DelMail(int32_t index);
  bool SendBackMail(uint64_t mailId);
  // Money, an attachment (index from 0) or both into the bag (bag index 0: any free place).
  bool UpdateMail(uint64_t mailId, uint64_t money, int32_t acceIndex, int32_t bagIndex);
  // The ids from start on, the count -1 for the rest, at most 50.
  int32_t EmptyMails(int32_t start, int32_t count);
  int32_t ClearMail() { return EmptyMails(0, -1); }
  // A mail of the type to the receiver with the chosen send items; answering a mail (id) gives the
  // receiver's id when that mail came from him.
  bool WriteMail(int32_t type, const char* receiver, const char* title, const char* content, uint64_t money,
                 uint64_t answeredId);

  // ---- queries
  int32_t GetMailCount() const { return int32_t(m_mails.size()); }
  MailInfoStruct GetMail(uint64_t mailId) const;
  MailInfoStruct GetMailAt(int32_t index) const;
  const MailEntry* FindEntry(uint64_t mailId) const;
  bool JustReceiveNewMail();
  bool IsListFull() const { return m_listFull; }
  bool IsListNearlyFull() const { return m_listNearlyFull; }
  bool IsSending() const { return m_sending; }
  const std::string& GetLastReceiver() const { return m_lastReceiver; }
  // The mail container in the data store (category 6, key 9999), made there when missing; null
  // without a store. The store owns it.
  GeOtherBagInfoData* GetMailContainer();

  // ---- the interface
  void ShowMailPanel();
  void SetNearNpc(int32_t value);
  int32_t WriteTo(const char* name);
  // A window already in the list keeps its place and takes the new slot index.
  void AddContainer(int32_t slotIndex, uint32_t windowHandle);
  void ClearContainerList() { m_windows.clear(); }
  const std::vector<GeWindowRef>& GetContainers() const { return m_windows; }
  void InitWriteBagGroup();
  void InitAcceptBagGroup();
  void LockWriteBagGroup(bool lock);
  void LockAcceptBagGroup(bool lock);
  void AddWriteAffix(int32_t slotA, int32_t slotB, uint64_t itemId);
  void ClearWriteAffix(int32_t slotA, int32_t slotB, uint64_t itemId);
  void AddAcceptAffix(int32_t slot, uint32_t itemHandle);
  void AddSendAffix(uint64_t itemId);
  void ClearSendAffix();
  const std::vector<int32_t>& GetSendPositions() const { return m_sendPositions; }
  void SetMailAffixMaxNum(int32_t count);
  bool AddGoodsToMailAffix(uint64_t itemId, int32_t slot);
  bool ClearGoodsToWritePacketContainer(int32_t slot);
  bool IsWriteAffixPanelShow();
  // The interface's slot groups (null: none); the mail system does not own them.
  static void SetSlotGroups(MailSlotGroups* groups);

  // ---- answers
  void OnGetlistRes(const NetMsgBody& body);  // 5261
  void OnReadRes(const NetMsgBody& body);     // 5231
  void OnDeleteRes(const NetMsgBody& body);   // 5251
  void OnRefuseRes(const NetMsgBody& body);   // 5271
  void OnUpdateRes(const NetMsgBody& body);   // 5241
  void OnEmptyRes(const NetMsgBody& body);    // 5311
  void OnNotify(const NetMsgBody& body);      // 5301
  void OnWriteRes(const NetMsgBody& body);    // 5221

  void Update(float dt) override;
  // The session's end: every mail freed, the list waits 10 s again.
  void OnLeaveWorld() override;
  void RemoveMail(uint64_t mailId);
  void ClearMails();

private:
  void SetFullness();
  // The answers that remove one mail (delete, refuse).
  void OnRemoved(const NetMsgBody& body, const char* okKey);

  std::vector<std::unique_ptr<MailEntry>> m_mails;
  float m_listCountdown = kFirstListSeconds;
  bool m_listPending = true;
  uint32_t m_sendingBox = 0;
  bool m_sending = false;
  float m_sendWait = 0.0f;
  float m_sendCooldown = 0.0f;
  bool m_newMail = true;
  bool m_listFull = false;
  bool m_listNearlyFull = false;
  float m_fullWarning = 0.0f;
  std::string m_lastReceiver;
  std::vector<GeWindowRef> m_windows;  // held by reference: scripts may destroy them
  std::vector<int32_t> m_sendPositions;
  std::vector<uint64_t> m_sendIds;
};
MailSystem* GetMailSystem();
