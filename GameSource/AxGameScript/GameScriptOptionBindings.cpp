// The display option record and functions of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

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
}
