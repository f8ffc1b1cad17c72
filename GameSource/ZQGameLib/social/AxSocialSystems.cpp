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

void WarManager::Reset() { TraceGameCall("WarManager::Reset"); }

void WarInstance::ApplyFamilySync(const NetMsgBody& block) {
  m_familySync.assign(block.Size(), 0);
  block.Copy(0, m_familySync.data(), m_familySync.size());
}

WarInstance* WarManager::FindWar(WarInstance::Kind kind, int32_t warId) const {
  for (const NiPointer<WarInstance>& war : m_wars)
    if (war->GetKind() == kind && war->GetWarId() == warId) return war;
  return nullptr;
}

WarInstance* WarManager::UpdateFortWar(int32_t fortId, uint32_t mapId) {
  if (WarInstance* war = FindWar(WarInstance::kFort, fortId)) return war;
  if (m_wars.size() >= kMaxWars) return nullptr;
  m_wars.push_back(new WarInstance(WarInstance::kFort, fortId, mapId));
  return m_wars.back();
}

WarInstance* WarManager::UpdateCapitolWar(int32_t capitolTid, uint32_t mapId) {
  if (WarInstance* war = FindWar(WarInstance::kCapitol, capitolTid)) return war;
  if (m_wars.size() >= kMaxWars) return nullptr;
  m_wars.push_back(new WarInstance(WarInstance::kCapitol, capitolTid, mapId));
  return m_wars.back();
}

WarInstance* WarManager::GetCurrentMapWar() const {
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  if (!self) return nullptr;
  for (const NiPointer<WarInstance>& war : m_wars)
    if (war->GetMapId() == self->GetMapId()) return war;
  return nullptr;
}

void WarManager::RefreshWarState() {
  TraceGameCall("WarManager::RefreshWarState");
  ++m_refreshes;
}

void MailSystem::OnNotify(const NetMsgBody& body) {
  const int32_t type = body.I32(0);
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(kMailTextCategory, type, nullptr, 0);
  if (type != kNewMailNotice) return;
  m_newMail = true;
  GetListRes(0);
}

void MailSystem::GetListRes(uint64_t) { TraceGameCall("MailSystem::GetListRes"); }
void WarManager::Update(float) { TraceGameCall("WarManager::Update"); }

void MailSystem::ShowMailPanel() { GetGameInterface().SetGamePanelVisible(15, 0); }


