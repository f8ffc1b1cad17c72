// The display option record and functions of "GameScript", and the option store's functions:
// ids without an item address the shared blank item, group numbers outside 0..3 are ignored.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

GeOptionItem* OptionOf(int id) { return GeOptionSet::Instance()->GetOption(id); }

std::string AxGetOptionValue(int id) { return OptionOf(id)->GetValue(); }
void AxSetOptionValue(int id, const char* text) { OptionOf(id)->SetValue(text); }
bool AxGetOptionEnable(int id) { return OptionOf(id)->IsEnabled(); }
void AxSetOptionDefault(int id, const char* text) { OptionOf(id)->SetDefault(text); }
void AxSetOptionIndex(int id, int index) { OptionOf(id)->SetIndex(index); }
void AxResumeOptions() { GeOptionSet::Instance()->Resume(); }
void AxCancelOptions() { GeOptionSet::Instance()->Cancel(); }
void AxSaveOptions() { GeOptionSet::Instance()->SaveAll(); }
void AxBindOptionGroup(int id, int group) { GeOptionSet::Instance()->BindGroup(id, group); }

}  // namespace

void DeclareGameScriptOptionBindings(ScriptBindModuleDecl& m) {
  m.Class<GeOptionGraphic>("GeOptionGraphic", "_p_GeOptionGraphic", "GeOptionGraphic *")
      .Constructor<>("GeOptionGraphic::GeOptionGraphic()")
      .Attr<&GeOptionGraphic::AlphaFade>("AlphaFade", "bool")
      .Attr<&GeOptionGraphic::NearVisual>("NearVisual", "int")
      .Attr<&GeOptionGraphic::NormalVisual>("NormalVisual", "int")
      .Attr<&GeOptionGraphic::FarVisual>("FarVisual", "int")
      .Attr<&GeOptionGraphic::GrassVisual>("GrassVisual", "int")
      .Attr<&GeOptionGraphic::ModelLodRang>("ModelLodRang", "int")
      .Attr<&GeOptionGraphic::TerrianLodRang>("TerrianLodRang", "int");
  m.Function<&SetGraphicLevel>("SetGraphicLevel(int)");
  m.Function<&SetDynamicModify>("SetDynamicModify(bool)");
  m.Function<&SetPLODLevelRange>("SetPLODLevelRange(UINT,float,float)");
  m.Function<&AxGetOptionValue>("AxGetOptionValue(int)");
  m.Function<&AxSetOptionValue>("AxSetOptionValue(int,char const *)");
  m.Function<&AxGetOptionEnable>("AxGetOptionEnable(int)");
  m.Function<&AxSetOptionDefault>("AxSetOptionDefault(int,char const *)");
  m.Function<&AxSetOptionIndex>("AxSetOptionIndex(int,int)");
  m.Function<&AxResumeOptions>("AxResumeOptions()");
  m.Function<&AxCancelOptions>("AxCancelOptions()");
  m.Function<&AxSaveOptions>("AxSaveOptions()");
  m.Function<&AxBindOptionGroup>("AxBindOptionGroup(int,int)");
}
