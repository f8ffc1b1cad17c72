// The team functions of "GameScript": the facade ZQTeamSystem (membership, follow state, the
// leader, teammates by head frame, the team requests) and the teammate menu.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportTeam.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Registers the team functions for scripts, nearly all of them straight from ZQTeamSystem without
// a wrapper. Each goes in as a free function with the class name as a prefix, so a script calls it
// without creating an object. Queries hand back a value, while the requests only start an action.
// The teammate menu is the exception: two wrappers give its short and long forms separate
// addresses, which the binder then joins under one script name.
void ShowTeammateMenu(AxIdType roleId) { AxShowTeammateMenu(roleId); }
void ShowTeammateMenuAt(AxIdType roleId, int32_t x, int32_t y) { AxShowTeammateMenu(roleId, x, y); }

}  // namespace

void DeclareGameScriptTeamBindings(ScriptBindModuleDecl& m) {
  using T = ZQTeamSystem;
  // The class is registered with its constructor alone and no methods. Its functions follow as
  // free ones, so an object a script creates here offers none of them.
  m.Class<T>("ZQTeamSystem", "_p_ZQTeamSystem", "ZQTeamSystem *").Constructor<>("ZQTeamSystem::ZQTeamSystem()");
  // The first text is the name scripts call, with an underscore; the second is the C++ signature
  // used in error messages. Both are plain text that the compiler can't check against the
  // function, so a rename or a changed parameter has to be repeated here by hand.
  m.Function<&T::IsInTeam>("ZQTeamSystem_IsInTeam", "ZQTeamSystem::IsInTeam()");
  m.Function<&T::IsTeamFollow>("ZQTeamSystem_IsTeamFollow", "ZQTeamSystem::IsTeamFollow()");
  m.Function<&T::IsSelfFollow>("ZQTeamSystem_IsSelfFollow", "ZQTeamSystem::IsSelfFollow()");
  m.Function<&T::RequestTeamLeave>("ZQTeamSystem_RequestTeamLeave", "ZQTeamSystem::RequestTeamLeave()");
  m.Function<&T::DismissTeam>("ZQTeamSystem_DismissTeam", "ZQTeamSystem::DismissTeam()");
  m.Function<&T::RequestTeamFollowStart>("ZQTeamSystem_RequestTeamFollowStart", "ZQTeamSystem::RequestTeamFollowStart()");
  m.Function<&T::RequestTeamFollowStop>("ZQTeamSystem_RequestTeamFollowStop", "ZQTeamSystem::RequestTeamFollowStop()");
  m.Function<&T::GetLeaderName>("ZQTeamSystem_GetLeaderName", "ZQTeamSystem::GetLeaderName()");
  // This and the requests that follow identify a player by name, whereas later ones take an int. A
  // script holding only a head frame position has to use the ByHeadPos functions instead.
  m.Function<&T::IsTeammateByName>("ZQTeamSystem_IsTeammateByName", "ZQTeamSystem::IsTeammateByName(char const *)");
  m.Function<&T::RequestTeamJoin>("ZQTeamSystem_RequestTeamJoin", "ZQTeamSystem::RequestTeamJoin(char const *)");
  m.Function<&T::RequestTeamInvite>("ZQTeamSystem_RequestTeamInvite", "ZQTeamSystem::RequestTeamInvite(char const *)");
  m.Function<&T::RequestLookOtherTeam>("ZQTeamSystem_RequestLookOtherTeam",
                                       "ZQTeamSystem::RequestLookOtherTeam(char const *)");
  // The binder hands "char *" a private copy of the script's bytes.
  m.Function<&T::RequestTeamUp>("ZQTeamSystem_RequestTeamUp", "ZQTeamSystem::RequestTeamUp(char *)");
  m.Function<&T::IsTeamLead>("ZQTeamSystem_IsTeamLead", "ZQTeamSystem::IsTeamLead(char const *)");
  // Promote and kick each exist twice, here with an int and below with a head frame position. Both
  // forms take a single int, so the binder can't notice a script passing one kind of number to the
  // other; only the function name tells them apart.
  m.Function<&T::RequestTeamPromote>("ZQTeamSystem_RequestTeamPromote", "ZQTeamSystem::RequestTeamPromote(int)");
  m.Function<&T::RequestTeamKick>("ZQTeamSystem_RequestTeamKick", "ZQTeamSystem::RequestTeamKick(int)");
  m.Function<&T::RequestTeamPromoteByHeadPos>("ZQTeamSystem_RequestTeamPromoteByHeadPos",
                                              "ZQTeamSystem::RequestTeamPromoteByHeadPos(int)");
  m.Function<&T::RequestTeamKickByHeadPos>("ZQTeamSystem_RequestTeamKickByHeadPos",
                                           "ZQTeamSystem::RequestTeamKickByHeadPos(int)");
  m.Function<&T::GetTeammateExistByHeadPos>("ZQTeamSystem_GetTeammateExistByHeadPos",
                                            "ZQTeamSystem::GetTeammateExistByHeadPos(int)");
  m.Function<&T::GetTeammateOnlineByHeadPos>("ZQTeamSystem_GetTeammateOnlineByHeadPos",
                                             "ZQTeamSystem::GetTeammateOnlineByHeadPos(int)");
  m.Function<&T::GetTeammateUidByHeadPos>("ZQTeamSystem_GetTeammateUidByHeadPos",
                                          "ZQTeamSystem::GetTeammateUidByHeadPos(int)");
  m.Function<&T::GetTeammateMapUidByHeadPos>("ZQTeamSystem_GetTeammateMapUidByHeadPos",
                                             "ZQTeamSystem::GetTeammateMapUidByHeadPos(int)");
  m.Function<&T::GetTeammatePosByHeadPos>("ZQTeamSystem_GetTeammatePosByHeadPos",
                                          "ZQTeamSystem::GetTeammatePosByHeadPos(int)");
  m.Function<&T::GetTeammateNameByHeadPos>("ZQTeamSystem_GetTeammateNameByHeadPos",
                                           "ZQTeamSystem::GetTeammateNameByHeadPos(int)");
  m.Function<&T::RequestTeamRollRule>("ZQTeamSystem_RequestTeamRollRule", "ZQTeamSystem::RequestTeamRollRule(int,int)");
  // The argument count separates the two forms: a call with just an id reaches ShowTeammateMenu,
  // while one with an id, 100 and 200 reaches ShowTeammateMenuAt with x = 100 and y = 200. Two
  // arguments match neither form.
  m.Overloads("AxShowTeammateMenu", {ScriptBindFn<&ShowTeammateMenu>("AxShowTeammateMenu(AxIdType)"),
                                     ScriptBindFn<&ShowTeammateMenuAt>("AxShowTeammateMenu(AxIdType,int,int)")});
}
