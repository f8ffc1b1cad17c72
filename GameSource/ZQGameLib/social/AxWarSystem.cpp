#include "GameSource/ZQGameLib/social/AxWarSystem.h"

#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"

namespace {
constexpr int32_t kGlobalCategory = -1;
constexpr int32_t kCapitolCategory = 39;
constexpr int32_t kFortSignUpEvent = 1;  // E_FORT_EVENT_SIGN_UP
constexpr size_t kFortNameBytes = 127;
constexpr size_t kEventTextBytes = 511;

void ShowByCode(int32_t category, int32_t code, const char* const* args, int32_t count) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(category, code, args, count);
}
void ShowByKey(int32_t category, const char* key, const char* const* args, int32_t count) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(category, key, args, count);
}
void ShowResult(int32_t category, int32_t result) {
  if (result != 0) ShowByCode(category, result, nullptr, 0);
  else ShowByKey(category, "FAMILY_SIGN_UP_OK", nullptr, 0);
}
}  // namespace

AxWarSystem* AxWarSystem::Instance() {
  static AxWarSystem system;
  return &system;
}

std::string AxWarSystem::FortMapName(int32_t fortId) {
  const AxDataFortConfigTable* forts = FindStoredTable<AxDataFortConfigTable>();
  const tagRES_FORT_CONFIG* fort = forts ? forts->FindRow(fortId) : nullptr;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  return fort && maps ? std::string(maps->GetMapName(fort->map_id)) : std::string();
}

void AxWarSystem::OnSignUpRsp(const NetMsgBody& body) { ShowResult(kGlobalCategory, body.I32(0)); }
void AxWarSystem::OnCapitolSignUpRsp(const NetMsgBody& body) { ShowResult(kCapitolCategory, body.I32(0)); }

void AxWarSystem::OnInviteRsp(const NetMsgBody& body) {
  const int32_t result = body.I32(0);
  const std::string family = body.Text(8, 16);
  const std::string map = FortMapName(body.I32(4));
  const char* args[2] = {family.c_str(), map.empty() ? nullptr : map.c_str()};
  if (result != 0) ShowByCode(kGlobalCategory, result, args, 2);
  else ShowByKey(kGlobalCategory, "FAMILY_INVITE_FORT_OK", args, 2);
}

void AxWarSystem::OnFortNotifyEvent(const NetMsgBody& body) {
  if (body.I32(4) != kFortSignUpEvent) return;
  std::string name = FortMapName(body.I32(0));
  name = name.empty() ? "未知据点" : std::string(GbkCut(name, kFortNameBytes));
  const char* args[1] = {name.c_str()};
  const auto format = GetSocialWorldHooks().formatTextByKey;
  std::string text = format ? format(kGlobalCategory, "FAMILY_FORT_EVENT_SIGN_UP_INFO", args, 1) : std::string();
  if (text.empty()) text = "血盟报名据点【" + name + "】成功！";
  text = std::string(GbkCut(text, kEventTextBytes));
  GeLuaCall("FireEvent").CallStringString("FortSignUpEvent", text.c_str());
}
