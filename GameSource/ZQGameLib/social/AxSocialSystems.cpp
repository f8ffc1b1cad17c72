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
FamilySystem* GetFamilySystem() {
  static FamilySystem system;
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

void FamilySystem::ShowSocialityPanel() { GetGameInterface().SetGamePanelVisible(HasFamily() ? 13 : 12, 0); }
void MailSystem::ShowMailPanel() { GetGameInterface().SetGamePanelVisible(15, 0); }

AxPassportManager* GetPassportManager() {
  static AxPassportManager manager;
  return &manager;
}

namespace {
bool (*g_enemyFamilySource)(uint64_t) = nullptr;
bool (*g_friendFamilySource)(uint64_t) = nullptr;
}  // namespace

bool FamilySystem::IsEnemyFamily(uint64_t familyId) { return g_enemyFamilySource && g_enemyFamilySource(familyId); }
void FamilySystem::SetEnemyFamilySource(bool (*source)(uint64_t)) { g_enemyFamilySource = source; }
bool FamilySystem::IsFriendFamily(uint64_t familyId) { return g_friendFamilySource && g_friendFamilySource(familyId); }
void FamilySystem::SetFriendFamilySource(bool (*source)(uint64_t)) { g_friendFamilySource = source; }

namespace {
FamilySystem::Queries g_familyQueries;
}  // namespace

void FamilySystem::SetQueries(const Queries& queries) { g_familyQueries = queries; }
int32_t FamilySystem::GetFamilyLevel() { return g_familyQueries.level ? g_familyQueries.level() : 0; }
int32_t FamilySystem::GetMemberDuty() { return g_familyQueries.duty ? g_familyQueries.duty() : 0; }
int64_t FamilySystem::IsFamilyCustomConValid(int32_t id) {
  return g_familyQueries.customValue ? g_familyQueries.customValue(id) : -1;
}
bool FamilySystem::IsInFamilyList(int32_t value) { return g_familyQueries.inList && g_familyQueries.inList(value); }
namespace {
AxFamilyTotemEffect* g_totemEffect = nullptr;
}
AxFamilyTotemEffect* GetFamilyTotemEffect() {
  if (!g_totemEffect) g_totemEffect = new AxFamilyTotemEffect();
  return g_totemEffect;
}
void DestroyFamilyTotemEffect() {
  delete g_totemEffect;
  g_totemEffect = nullptr;
}

std::string FamilySystem::GetFamilyName() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? base->GetFamilyName() : std::string();
}

namespace {
uint64_t g_pzGroupId = 0;
}
uint64_t FamilySystem::GetCurrentPZGroupId() { return g_pzGroupId; }
void FamilySystem::SetCurrentPZGroupId(uint64_t groupId) { g_pzGroupId = groupId; }

namespace {
constexpr uint16_t kFamilyMiniInfoMessage = 9610;  // FAMILY_MSGID_MINI_INFO_REQ
std::string g_miniInfoName;
}  // namespace

bool FamilySystem::RequestFamilyMiniInfo(const char* name, int32_t flag, int32_t value) {
  uint8_t record[24] = {};
  const std::string_view kept = GbkCut(name ? name : "", 15);
  std::memcpy(record, kept.data(), kept.size());
  PutLeU32(record, 16, uint32_t(flag));
  PutLeU32(record, 20, uint32_t(value));
  g_miniInfoName.assign(kept);
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(kFamilyMiniInfoMessage, record, int(sizeof(record)));
}

const std::string& FamilySystem::GetMiniInfoName() { return g_miniInfoName; }

int32_t FamilySystem::GetContribution() {
  const uint64_t id = GetMainPlayerId();
  const GeFamilyData* family = FindFamilyData(id);
  return family ? family->GetMemberContribution(id) : 0;
}
int32_t FamilySystem::GetFamilyGlory() {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? family->GetGlory() : 0;
}
