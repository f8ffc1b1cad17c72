#include "GameSource/ZQGameLib/social/AxSocialSystems.h"

#include <cstring>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"

AxPVPSystem* GetPVPSystem() {
  static AxPVPSystem system;
  return &system;
}
RelationSystem* GetRelationSystem() {
  static RelationSystem system;
  return &system;
}
TitleSystem* GetTitleSystem() {
  static TitleSystem system;
  return &system;
}
CampSystem* GetCampSystem() {
  static CampSystem system;
  return &system;
}
MailSystem* GetMailSystem() {
  static MailSystem system;
  return &system;
}
AxScarSystem* GetScarSystem() {
  static AxScarSystem system;
  return &system;
}

void MailSystem::OnNotify(const NetMsgBody& body) {
  const int32_t type = body.I32(0);
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(kMailTextCategory, type, nullptr, 0);
  if (type != kNewMailNotice) return;
  m_newMail = true;
  GetListRes(0);
}

void MailSystem::GetListRes(uint64_t) { TraceGameCall("MailSystem::GetListRes"); }

void AxPassportManager::OnEnterWorld() { TraceGameCall("AxPassportManager::OnEnterWorld"); }

namespace {
constexpr uint16_t kPassportQueryMessage = 14763;  // SEC_PASSWD_MSGID_QUERY_REQ
}  // namespace

bool AxPassportManager::ShowPassportPanel(int32_t callbackData) {
  uint8_t record[8] = {};
  PutLeU32(record, 0, uint32_t(callbackData));
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(kPassportQueryMessage, record, int(sizeof(record)));
}

void AxPassportManager::CancelDelPasswd() { TraceGameCall("AxPassportManager::CancelDelPasswd"); }

void AxPassportManager::OnQueryRsp(int32_t state, int32_t lockTime, int32_t delTime, int32_t callbackData) {
  m_state = state, m_lockTime = lockTime, m_delTime = delTime, m_callbackData = callbackData;
  TraceGameCall("AxPassportManager::OnQueryRsp");
}
void AxPassportManager::OnAddRsp(int32_t ret) {
  m_lastResult = ret;
  TraceGameCall("AxPassportManager::OnAddRsp");
}
void AxPassportManager::OnModifyRsp(int32_t ret) {
  m_lastResult = ret;
  TraceGameCall("AxPassportManager::OnModifyRsp");
}
void AxPassportManager::OnDelRsp(int32_t ret) {
  m_lastResult = ret;
  TraceGameCall("AxPassportManager::OnDelRsp");
}
void AxPassportManager::OnCnlDelRsp(int32_t ret) {
  m_lastResult = ret;
  TraceGameCall("AxPassportManager::OnCnlDelRsp");
}
void AxPassportManager::OnChkAsk() {
  m_checkAsked = true;
  TraceGameCall("AxPassportManager::OnChkAsk");
}
void AxPassportManager::OnChkRsp(int32_t ret) {
  m_lastResult = ret;
  m_checkAsked = false;
  TraceGameCall("AxPassportManager::OnChkRsp");
}

void MailSystem::ShowMailPanel() { GetGameInterface().SetGamePanelVisible(15, 0); }

AxPassportManager* GetPassportManager() {
  static AxPassportManager manager;
  return &manager;
}

