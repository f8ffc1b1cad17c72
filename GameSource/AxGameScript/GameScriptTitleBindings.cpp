// The head-title functions of "GameScript": cast bars over characters, the hit-point switch, the
// statue captions, a character's title rebuilt or its lines' forced colours, and the refresh of
// every title.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "base/GeTypes.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

constexpr int32_t kShowHPOption = 17;  // GOT_GAME_SHOWHP


AxUnitTitle* FindTitle(AxIdType id) {
  Man* man = FindManById(id.ToValue());
  return man ? man->GetTitle() : nullptr;
}

bool AxOpenUnitCastbar(AxIdType id) {
  AxUnitTitle* title = FindTitle(id);
  return title && title->OpenCastbar();
}

bool AxCloseUnitCastbar(AxIdType id) {
  AxUnitTitle* title = FindTitle(id);
  return title && title->CloseCastbar();
}

bool AxUpdateUnitCastbar(AxIdType id, float progress) {
  AxUnitTitle* title = FindTitle(id);
  return title && title->UpdateCastbar(progress);
}

// Option 17 takes the inverse of the switch and every group is saved; the switch follows the
// stored value also while the game's own item is not installed.
void AxSwitchHPTitle() {
  GeOptionSet* options = GetOptionStore();
  if (!options) return;
  GeOptionItem* item = options->GetOption(kShowHPOption);
  item->SetInt(IsShowHPTitle() ? 0 : 1);
  const bool on = item->GetBool();
  options->SaveAll();
  SetShowHPTitle(on);
}

// The character's head title becomes a statue title showing the text.
bool SetStatueCaption(AxIdType id, const char* text) {
  if (!text) return false;
  Man* man = FindManById(id.ToValue());
  if (!man) return false;
  auto* statue = new AxStatueTitle(man);
  man->SetTitle(statue);
  // The caption's settings come from scripts, which may replace the title again meanwhile.
  statue->SetCaption(id.ToValue(), text);
  return true;
}

bool AxSetManCustomFlagTitle(AxIdType id, const char* text) { return SetStatueCaption(id, text); }
bool AxSetUnitStatueTitle(AxIdType id, const char* text) { return SetStatueCaption(id, text); }

void AxRefreshUnitTitle() { AxUnitTitleMgr::Instance()->RefreshAll(); }

}  // namespace

void DeclareGameScriptTitleBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxOpenUnitCastbar>("AxOpenUnitCastbar(AxIdType)");
  m.Function<&AxCloseUnitCastbar>("AxCloseUnitCastbar(AxIdType)");
  m.Function<&AxUpdateUnitCastbar>("AxUpdateUnitCastbar(AxIdType,float)");
  m.Function<&AxSwitchHPTitle>("AxSwitchHPTitle()");
  m.Function<&AxSetManCustomFlagTitle>("AxSetManCustomFlagTitle(AxIdType,char const *)");
  m.Function<&AxSetUnitStatueTitle>("AxSetUnitStatueTitle(AxIdType,char const *)");
  m.Function<&AxRefreshUnitTitle>("AxRefreshUnitTitle()");
  m.Functions({
      ScriptBindFnAt(&AxUpdateUnitTitle, "AxUpdateUnitTitle(AxIdType)"),
      ScriptBindFnAt(&AxForceSetManTitleColorType, "AxForceSetManTitleColorType(AxIdType,int,int)"),
  });
}
