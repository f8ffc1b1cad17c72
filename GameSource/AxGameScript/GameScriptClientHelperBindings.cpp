// The client helpers of "GameScript": scene and fort states, texts without mark-up, the window's
// flash and activity, spell drags, the secondary password and a few effects.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientHelpers.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
std::string PlainText(const char* text) {
  const char* plain = AxGetPlainText(text);
  return plain ? std::string(plain) : std::string();
}
std::string LinkToText(const std::string& text) {
  const char* converted = AxConvertLinkToText(text);
  return converted ? std::string(converted) : std::string();
}
void CancelDownloadAudio() { CancelAudioDownloads(); }
void SetAppFrontLoad(bool on) { AxSetAppFrontLoad(on); }
}  // namespace

void DeclareGameScriptClientHelperBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetCurSceneState>("AxGetCurSceneState()");
  m.Function<&CancelDownloadAudio>("AxCancelDownloadAudio()");
  m.Function<&AxReportTargetSceneDownloadTime>("AxReportTargetSceneDownloadTime(int,int)");
  m.Function<&SetAppFrontLoad>("AxSetAppFrontLoad(bool)");
  m.Function<&AxRefreshAllBagItem>("AxRefreshAllBagItem()");
  m.Function<&AxSetGoodsTileMargin>("AxSetGoodsTileMargin(int,GeRect)");
  m.Function<&PlainText>("AxGetPlainText(char const *)");
  m.Function<&AxRoleEnterFortState>("AxRoleEnterFortState()");
  m.Function<&AxRoleLeaveFortState>("AxRoleLeaveFortState()");
  m.Function<&AxGetRoleFortState>("AxGetRoleFortState()");
  m.Function<&AxRoleEnterLYZCState>("AxRoleEnterLYZCState()");
  m.Function<&AxRoleLeaveLYZCState>("AxRoleLeaveLYZCState()");
  m.Function<&AxValidRichText>("AxValidRichText(char const *)");
  m.Function<&AxFlashWindow>("AxFlashWindow()");
  m.Function<&AxGetAppActive>("AxGetAppActive()");
  m.Function<&AxDragSpellToNewObtainBar>("AxDragSpellToNewObtainBar(unsigned int)");
  m.Function<&LinkToText>("AxConvertLinkToText(std::string const &)");
  m.Function<&AxDoPassportQuery>("AxDoPassportQuery(int)");
  m.Function<&AxDoCancelDelPasswd>("AxDoCancelDelPasswd()");
  m.Function<&AxGetMailNpcPathLength>("AxGetMailNpcPathLength(int,int)");
  m.Function<&AxPlayPickGoodNifEndEffect>("AxPlayPickGoodNifEndEffect(std::string const)");
}
