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
  using P = PathNavigatePoint;
  using I = int32_t;
  // The eight values in the constructor's order: the cost comes last.
  m.Class<P>("PathNavigatePoint", "_p_PathNavigatePoint", "PathNavigatePoint *")
      .Constructors({ScriptBindNew<P>("PathNavigatePoint()"),
                     ScriptBindNew<P, I, I, I, I, I, I, I, I>("PathNavigatePoint(int,int,int,int,int,int,int,int)")})
      .Attr<&P::Type>("Type", "int")
      .Attr<&P::SceneID>("SceneID", "int")
      .Attr<&P::x>("x", "int")
      .Attr<&P::y>("y", "int")
      .Attr<&P::Cost>("Cost", "int")
      .Attr<&P::Var1>("Var1", "int")
      .Attr<&P::Var2>("Var2", "int")
      .Attr<&P::Dist>("Dist", "int");
  using L = PathNavigatePoints;
  m.Class<L>("PathNavigatePoints", "_p_PathNavigatePoints", "PathNavigatePoints *")
      .Constructor<>("PathNavigatePoints()")
      .Method<&L::Add>("Add", "Add(PathNavigatePoints *,PathNavigatePoint const &)")
      .Method<&L::Remove>("Remove", "Remove(PathNavigatePoints *,int)")
      .Method<&L::Size>("Size", "Size(PathNavigatePoints const *)")
      .Method<&L::Clear>("Clear", "Clear(PathNavigatePoints *)")
      .Method<&L::At>("At", "At(PathNavigatePoints const *,int)")
      .Method<&L::Begin>("Begin", "Begin(PathNavigatePoints const *)")
      .Method<&L::End>("End", "End(PathNavigatePoints const *)");
}
