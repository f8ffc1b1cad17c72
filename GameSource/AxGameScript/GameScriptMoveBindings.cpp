// The movement functions and route lists of "GameScript": the local player's direction keys and
// correction switch, its destination, and the route describers' point lists.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCinematic.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Direction 0-3 (forward, backward, left, right); `stop` releases the key.
void AxSetMovingDirection(int direction, bool stop) {
  ManPlayer* player = GetMainPlayer();
  if (!player || direction < 0 || direction > 3) return;
  player->GetMoveController().SetMovingDirection(direction, stop ? 1 : 0);
}

void AxSetMovingEnableCompensate(bool on) {
  if (ManPlayer* player = GetMainPlayer()) player->GetMoveController().SetAcceptCorrections(on);
}

// The goal of the player's route; (-1, -1) without a player or a route.
GePoint AxGetRoleDestPos() {
  int32_t x = -1, y = -1;
  if (ManPlayer* player = GetMainPlayer()) player->GetMoveController().GetDestination(x, y);
  return GePoint{float(x), float(y)};
}

// A character's route from "x,y,x,y,..." as the server would give it; an odd or empty list, or a
// missing character, does nothing.
void ScriptSetUnitMovePath(AxIdType id, const char* path, bool flag) {
  SCENE_BC_MOVE move;
  if (!ParseScriptMovePath(path, id.ToValue(), move)) return;
  Man* man = dynamic_cast<Man*>(FindUnitById(id.ToValue()));
  if (!man) return;
  man->GetMoveController().SetMovePathFromServer(move, 0);
  man->GetMoveController().SetMovePathFlag(flag);
}

}  // namespace

void DeclareGameScriptMoveBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxSetMovingDirection>("AxSetMovingDirection(int,bool)");
  m.Function<&AxSetMovingEnableCompensate>("AxSetMovingEnableCompensate(bool)");
  m.Function<&AxGetRoleDestPos>("AxGetRoleDestPos()");
  m.Function<&ScriptSetUnitMovePath>("AxSetUnitMovePath(AxIdType,char const *,bool)");
  m.Function<&ForbitNPCRotate>("ForbitNPCRotate(float,AxIdType,unsigned int)");
  m.Class<PathNavigatePoint>("PathNavigatePoint", "_p_PathNavigatePoint", "PathNavigatePoint *")
      .Constructor<>("PathNavigatePoint()")
      .Attr<&PathNavigatePoint::Type>("Type", "int")
      .Attr<&PathNavigatePoint::SceneID>("SceneID", "int")
      .Attr<&PathNavigatePoint::x>("x", "int")
      .Attr<&PathNavigatePoint::y>("y", "int")
      .Attr<&PathNavigatePoint::Cost>("Cost", "int")
      .Attr<&PathNavigatePoint::Var1>("Var1", "int")
      .Attr<&PathNavigatePoint::Var2>("Var2", "int")
      .Attr<&PathNavigatePoint::Dist>("Dist", "int");
  m.Class<PathNavigatePoints>("PathNavigatePoints", "_p_PathNavigatePoints", "PathNavigatePoints *")
      .Constructor<>("PathNavigatePoints()")
      .Method<&PathNavigatePoints::Add>("Add", "PathNavigatePoints::Add(PathNavigatePoints *,PathNavigatePoint const &)")
      .Method<&PathNavigatePoints::Remove>("Remove", "PathNavigatePoints::Remove(PathNavigatePoints *,int)")
      .Method<&PathNavigatePoints::Clear>("Clear", "PathNavigatePoints::Clear(PathNavigatePoints *)")
      .Method<&PathNavigatePoints::Size>("Size", "PathNavigatePoints::Size(PathNavigatePoints const *)")
      .Method<&PathNavigatePoints::At>("At", "PathNavigatePoints::At(PathNavigatePoints const *,int)")
      .Method<&PathNavigatePoints::Begin>("Begin", "PathNavigatePoints::Begin(PathNavigatePoints const *)");
}
