#include "GameSource/AxGameScript/export/AxExportClientHelpers.h"

#include <cstring>
#include <string_view>

#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxMicroDownloadInfoReporter.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "base/GeGbk.h"
#include "engine/app/GeApplication.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/report/RkasReport.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiChatText.h"
#include "ui/hypertext/GuiHypertextParser.h"
#include "ui/widgets/GeEffectImage.h"
#include "ui/widgets/GePickGoodEffect.h"
#include "zqproto.h"

namespace ax_client_helpers {

constexpr int32_t kFortBit = 0;
constexpr int32_t kLyzcBit = 1;
constexpr int32_t kNpcListPanel = 14;

bool Send(int32_t id, const void* body, int length) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(id, body, length);
}

}  // namespace ax_client_helpers

// ---- the verification code

void AxVerifyCodeRequire() { AxVerifyCodeSupport::Instance().Require(); }

void AxVerifyCodeCommitCode(const char* code) { AxVerifyCodeSupport::Instance().CommitCode(code); }

void AxVerifyCodeRefresh() { AxVerifyCodeSupport::Instance().Refresh(); }

double AxGetVerifyCodeLastTick() { return AxVerifyCodeSupport::Instance().GetLastTick(); }

void AxVerifyCodeUIPoped() { AxVerifyCodeSupport::Instance().SendPicConfirm(true); }

int AxGetCurSceneState() {
  const AxInstanceManager* instances = GetInstanceManager();
  const auto* qsz = instances ? dynamic_cast<const AxInstanceQSZ*>(instances->GetCurrent()) : nullptr;
  return qsz ? qsz->GetProgress() : -1;
}

void AxRefreshAllBagItem() {
  GeInfoDataBase* bag = GetItemManager() ? FindContainerData(GetMainPlayerId()) : nullptr;
  if (bag) bag->NotifyAll();
}

void AxSetGoodsTileMargin(int kind, GeRect margin) {
  GeGoodsCaption::SetTileMargin(kind, margin.x, margin.y, margin.w, margin.h);
}

// ---- texts

const char* AxGetPlainText(const char* text) {
  static std::string plain;
  plain = text ? MarkupToPlainText(text) : std::string();
  return plain.c_str();
}

const char* AxConvertLinkToText(const std::string& text) {
  static std::string converted;
  converted = ConvertLinksToText(text.c_str());
  return converted.c_str();
}

bool AxValidRichText(const char* text) { return text && GuiCheckTagBrackets(std::string_view(text)); }

// ---- fort states

bool AxGetRoleFortState() {
  const ManPlayer* player = GetMainPlayer();
  return player && player->GetFortState(ax_client_helpers::kFortBit);
}
void AxRoleEnterFortState() {
  if (ManPlayer* player = GetMainPlayer()) player->SetFortState(ax_client_helpers::kFortBit);
}
void AxRoleLeaveFortState() {
  if (ManPlayer* player = GetMainPlayer()) player->ClearFortState(ax_client_helpers::kFortBit);
}
void AxRoleEnterLYZCState() {
  if (ManPlayer* player = GetMainPlayer()) player->SetFortState(ax_client_helpers::kLyzcBit);
}
void AxRoleLeaveLYZCState() {
  if (ManPlayer* player = GetMainPlayer()) player->ClearFortState(ax_client_helpers::kLyzcBit);
}

// ---- the application window

void AxFlashWindow() {
  if (GeApplicationImpl* app = GetApplication()) FlashWindow(app->GetWindowHandle(), TRUE);
}

bool AxGetAppActive() {
  GeApplicationImpl* app = GetApplication();
  return app && app->IsActive();
}

// ---- drags, password, reports, paths, effects

bool AxDragSpellToNewObtainBar(unsigned int spellId) {
  ZQUIPanelSkill* panel = ZQUIManager::GetSkillPanel();
  return panel && spellId <= 0x7FFFFFFFu && panel->DragSpellToNewObtainBar(int32_t(spellId), true);
}

void AxDoPassportQuery(int value) {
  if (AxPassportManager* passport = GetPassportManager()) passport->ShowPassportPanel(value);
}

void AxDoCancelDelPasswd() {
  if (AxPassportManager* passport = GetPassportManager()) passport->CancelDelPasswd();
}

void AxReportTargetSceneDownloadTime(int first, int second) { ReportSceneDownloadTime(first, second); }

int AxGetMailNpcPathLength(int x, int y) {
  if (!ZQUIManager::GetMainLayer() || !GetMainLayerPanel(ax_client_helpers::kNpcListPanel)) return 0;
  return AxGetMailNpcPathLengthImpl(x, y);
}

void AxPlayPickGoodNifEndEffect(const std::string window) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  auto* effect = dynamic_cast<GePickGoodEffect*>(ui ? ui->FindWindow(window.c_str(), "") : nullptr);
  GeEffectImage* image = effect ? effect->GetEffectImage() : nullptr;
  if (image) image->Restart();
}
