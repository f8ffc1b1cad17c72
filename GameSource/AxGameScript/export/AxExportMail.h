// The scripts' mail facade: static functions over the single MailSystem (requests, the list's
// mails, the attachment windows, slot groups and send list, writing).
#pragma once
#include <cstdint>

#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"

class ZQMailSystem {
public:
  // "ZQMailSystem_GetMailCount": AxGetMailCount.
  static int32_t GetMailCount() { return AxGetMailCount(); }
  // The bag panel's first empty place from 20 to 155; -1 when full or without the panel.
  static int32_t GetEmptyPos() {
    const ZQUIPanelGoods* goods = MainLayerPanel<ZQUIPanelGoods>(AGPT_GOODS);
    return goods ? goods->GetEmptyPos() : -1;
  }
  static int32_t GetListRes() { return GetMailSystem()->GetListRes(0) ? 1 : 0; }
  static bool JustReceiveNewMail() { return GetMailSystem()->JustReceiveNewMail(); }
  static MailInfoStruct GetMail(AxIdType mail) { return GetMailSystem()->GetMail(mail.ToValue()); }
  static MailInfoStruct GetMail(int32_t index) { return GetMailSystem()->GetMailAt(index); }
  static int32_t ReadMail(AxIdType mail) { return GetMailSystem()->ReadMail(mail.ToValue()) ? 1 : 0; }
  // The money and the attachment (index from 0, -1 the money alone) into the bag place (0 any); 0
  // for an attachment index outside the mail's five, which sends nothing.
  static int32_t UpdateMail(AxIdType mail, AxIdType money, int32_t acceIndex, int32_t bagIndex) {
    if (acceIndex < -1 || acceIndex >= MailSystem::kAcceCount) return 0;
    GetMailSystem()->UpdateMail(mail.ToValue(), money.ToValue(), acceIndex, bagIndex);
    return 1;
  }
  static int32_t SendBackMail(AxIdType mail) {
    GetMailSystem()->SendBackMail(mail.ToValue());
    return 1;
  }
  static int32_t DelMail(int32_t index) { return GetMailSystem()->DelMail(index); }
  static int32_t DelMail(AxIdType mail) {
    GetMailSystem()->DelMailById(mail.ToValue());
    return 1;
  }
  static int32_t ClearMail() { return GetMailSystem()->ClearMail(); }
  static int32_t WriteMail(int32_t type, const char* receiver, const char* title, const char* content, AxIdType money,
                           AxIdType answered) {
    return GetMailSystem()->WriteMail(type, receiver, title, content, money.ToValue(), answered.ToValue()) ? 1 : 0;
  }
  static int32_t WriteTo(const char* name) { return GetMailSystem()->WriteTo(name); }
  static void SetMailAffixMaxNum(int32_t count) { GetMailSystem()->SetMailAffixMaxNum(count); }
  static void ClearContainerList() { GetMailSystem()->ClearContainerList(); }
  static void AddContainer(int32_t slotIndex, uint32_t window) { GetMailSystem()->AddContainer(slotIndex, window); }
  static void InitWriteBagGroup() { GetMailSystem()->InitWriteBagGroup(); }
  static void InitAcceptBagGroup() { GetMailSystem()->InitAcceptBagGroup(); }
  static void LockWriteBagGroup(bool lock) { GetMailSystem()->LockWriteBagGroup(lock); }
  static void LockAcceptBagGroup(bool lock) { GetMailSystem()->LockAcceptBagGroup(lock); }
  static void AddWriteAffix(int32_t a, int32_t b, AxIdType item) { GetMailSystem()->AddWriteAffix(a, b, item.ToValue()); }
  static void ClearWriteAffix(int32_t a, int32_t b, AxIdType item) { GetMailSystem()->ClearWriteAffix(a, b, item.ToValue()); }
  // The item by its client id (the handle the mail's record names).
  static void AddAcceptAffix(int32_t slot, AxIdType item) { GetMailSystem()->AddAcceptAffix(slot, item.low); }
  static void AddSendAffix(AxIdType item) { GetMailSystem()->AddSendAffix(item.ToValue()); }
  static void ClearSendAffix() { GetMailSystem()->ClearSendAffix(); }
};
