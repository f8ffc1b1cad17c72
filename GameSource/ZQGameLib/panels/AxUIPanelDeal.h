// The face-to-face trade (main-layer panel 21, "winDeal.fcf"): the invitation sent or answered
// (lapsing after 15 s), up to 15 items and an amount of silver on each side, both sides' locks,
// the confirm and cancel buttons. Every action is a request (7702); the panel changes only when
// the server's result (7711) or event (7721) arrives, but for the own money box's bookkeeping.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

class GeBagInfoData;
class GeContainer;
struct tagREQ_DEAL_ACTION;

// The partner's 15 item slots: items made from the partner's records, removed with reason 54.
class AxDealOppItemInfo : public GeInfoDataBase {
public:
  static constexpr int32_t kSlotCount = 15;
  static constexpr int32_t kItemReason = 54;
  AxDealOppItemInfo() { AxDealOppItemInfo::Reset(); }
  void Reset() override;
  void ClearSlot(int32_t index) override;
  bool IsValidSlot(int32_t index) const override { return uint32_t(index) < uint32_t(kSlotCount); }
};

class AxUIPanelDeal : public GeUIPanel, public DealPanelViews {
public:
  static constexpr int32_t kPanelId = 21;
  static constexpr int32_t kSlots = 15;
  static constexpr float kInviteSeconds = 15.0f;
  static constexpr float kMaxDistance = 3000.0f;
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  enum Control : int32_t {
    kCloseButton, kPartnerName, kOwnName, kPartnerLevel, kOwnLevel, kPartnerFamily, kOwnFamily, kPartnerLock,
    kOwnLock, kPartnerMask, kOwnMask, kOwnMaskCover, kConfirmButton, kCancelButton, kPartnerMoney, kOwnMoney,
    kControlCount
  };
  static const char* const kControlNames[kControlCount];

  // What the panel reads of the world; replaceable for tests (null members: the game's).
  struct Env {
    // A character's place by role id (the main player's too); false when it is not in view.
    bool (*position)(uint64_t roleId, float out[3]) = nullptr;
  };
  static void SetEnv(const Env& env);

  AxUIPanelDeal();
  ~AxUIPanelDeal() override;

  void Update(float elapsed) override;
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // ---- requests
  // The invitation to a role; true when it was sent.
  bool ApplyDeal(uint64_t roleId);
  // The trade bubble clicked: asks whether to trade with the partner.
  void UseBubbleByDeal();
  // A bag item offered by its global bag slot, into the first free position.
  void PutItem(int32_t bagSlot);

  // ---- what the results and events tell
  void OnOwnItemPut(int32_t bagSlot, int32_t position) override;
  void OnOwnItemTaken(int32_t position) override;
  void SetConfirmedMoney(uint64_t count) override { m_confirmedMoney = count; }
  void RaiseDealSerial(uint32_t serial) override;
  void OnDealStateChange(bool locked) override;
  void UpdateLockState(bool locked) override;
  void SetPartner(uint64_t roleId) override { m_partner = roleId; }
  uint64_t GetPartner() const override { return m_partner; }
  void SetInvited(bool invited) override;
  bool OnPartnerItemPut(int32_t position, const uint8_t* record, size_t size) override;
  void OnPartnerItemTaken(int32_t position) override;
  void SetPartnerMoney(uint64_t count) override;
  void SetClosed() override { m_closed = true; }
  void Reset();

  // The own money box read as an unsigned decimal: its leading digits, saturating (0 for none).
  uint64_t GetOwnMoneyInput() const;
  void SetOwnMoneyText(uint64_t amount);
  static uint64_t ParseMoneyText(const std::string& text);

  GeWindow* GetControl(int32_t index) const;
  GeContainer* GetOwnSlot(int32_t position) const;
  GeContainer* GetPartnerSlot(int32_t position) const;
  ZQItemSlotGroup& GetOwnGroup() { return m_ownGroup; }
  ZQItemSlotGroup& GetPartnerGroup() { return m_partnerGroup; }
  AxDealOppItemInfo& GetPartnerItems() { return m_partnerItems; }
  uint32_t GetSerial() const { return m_serial; }
  uint64_t GetSentMoney() const { return m_sentMoney; }
  uint64_t GetConfirmedMoney() const { return m_confirmedMoney; }
  uint64_t GetMoneyLimit() const { return m_moneyLimit; }
  bool IsInvited() const { return m_invited; }
  bool IsClosed() const { return m_closed; }
  bool IsOccupied(int32_t position) const { return position >= 0 && position < kSlots && m_occupied[position]; }
  uint32_t GetInviteBox() const { return m_inviteBox; }

private:
  GeBagInfoData* Bag() const;
  bool Send(const tagREQ_DEAL_ACTION& request) const;
  bool SendCode(uint8_t code) const;
  void SetControlText(int32_t index, const std::string& text);
  void ShowControl(int32_t index, bool shown);
  void SetOwnItemLock(uint64_t itemId, bool locked);
  void FillPlayerTexts(uint64_t roleId, int32_t name, int32_t level, int32_t family);
  void OnOwnMoneyChanged();
  void Hide();

  uint32_t m_controls[kControlCount] = {};
  std::map<uint32_t, int32_t> m_controlIndex;
  GeWindowRef m_ownSlots[kSlots] = {}, m_partnerSlots[kSlots] = {};
  AxDealOppItemInfo m_partnerItems;
  ZQItemSlotGroup m_partnerGroup;
  ZQItemSlotGroup m_ownGroup;
  uint8_t m_occupied[kSlots] = {};
  uint64_t m_moneyLimit = UINT64_MAX;
  uint64_t m_sentMoney = 0, m_confirmedMoney = 0;
  bool m_serialSeen = false;
  float m_inviteTimer = 0.0f;
  bool m_invited = false;
  bool m_closed = false;
  uint64_t m_partner = 0;
  uint32_t m_serial = 0;
  uint32_t m_inviteBox = 0;
};
