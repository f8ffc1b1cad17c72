// The display option record and functions of "GameScript", and the option store's functions:
// ids without an item address the shared blank item, group numbers outside 0..3 are ignored.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOptions.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Gives scripts the graphic option record and the functions of the option store. No wrapper stands
// in between, so each call goes straight to the native function, and any check of ids or text
// happens there.
void DeclareGameScriptOptionBindings(ScriptBindModuleDecl& m) {
  // A script may construct a record and set its fields one by one. Field names have to be written
  // as they stand here, ModelLodRang and TerrianLodRang included.
  m.Class<GeOptionGraphic>("GeOptionGraphic", "_p_GeOptionGraphic", "GeOptionGraphic *")
      .Constructor<>("GeOptionGraphic()")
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
  // The new value travels as text, even for a numeric option; AxSetOptionIndex below takes a whole
  // number instead.
  m.Function<&AxSetOptionValue>("AxSetOptionValue(int,char const *)");
  m.Function<&AxGetOptionEnable>("AxGetOptionEnable(int)");
  m.Function<&AxSetOptionDefault>("AxSetOptionDefault(int,char const *)");
  m.Function<&AxSetOptionIndex>("AxSetOptionIndex(int,int)");
  m.Function<&AxResumeOptions>("AxResumeOptions()");
  m.Function<&AxCancelOptions>("AxCancelOptions()");
  m.Function<&AxSaveOptions>("AxSaveOptions()");
  // Both arguments are plain int, so nothing in the binding catches a swapped pair.
  m.Function<&AxBindOptionGroup>("AxBindOptionGroup(int,int)");
}
