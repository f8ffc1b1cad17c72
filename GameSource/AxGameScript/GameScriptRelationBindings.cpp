// The relation functions of "GameScript": the common event request in its seven forms and the
// relation facade ZQRelationSystem (its friend request).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRelation.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void Submit1(int t) { SubmitUpComment(t); }
void Submit2(int t, int p1) { SubmitUpComment(t, p1); }
void Submit3(int t, int p1, int p2) { SubmitUpComment(t, p1, p2); }
void Submit4(int t, int p1, int p2, int p3) { SubmitUpComment(t, p1, p2, p3); }
void Submit5(int t, int p1, int p2, int p3, int p4) { SubmitUpComment(t, p1, p2, p3, p4); }
void Submit6(int t, int p1, int p2, int p3, int p4, AxIdType big1) {
  SubmitUpComment(t, p1, p2, p3, p4, big1.ToValue());
}
void Submit7(int t, int p1, int p2, int p3, int p4, AxIdType big1, AxIdType big2) {
  SubmitUpComment(t, p1, p2, p3, p4, big1.ToValue(), big2.ToValue());
}

}  // namespace

void DeclareGameScriptRelationBindings(ScriptBindModuleDecl& m) {
  m.Overloads("SubmitUpComment",
              {ScriptBindFn<&Submit7>("SubmitUpComment(int,int,int,int,int,AxIdType,AxIdType)"),
               ScriptBindFn<&Submit6>("SubmitUpComment(int,int,int,int,int,AxIdType)"),
               ScriptBindFn<&Submit5>("SubmitUpComment(int,int,int,int,int)"),
               ScriptBindFn<&Submit4>("SubmitUpComment(int,int,int,int)"),
               ScriptBindFn<&Submit3>("SubmitUpComment(int,int,int)"),
               ScriptBindFn<&Submit2>("SubmitUpComment(int,int)"),
               ScriptBindFn<&Submit1>("SubmitUpComment(int)")});
  using R = ZQRelationSystem;
  m.Class<R>("ZQRelationSystem", "_p_ZQRelationSystem", "ZQRelationSystem *").Constructor<>("ZQRelationSystem::ZQRelationSystem()");
  // The binder hands "char *" a private copy of the script's bytes.
  m.Function<&R::RequestAddFriend>("ZQRelationSystem_RequestAddFriend", "ZQRelationSystem::RequestAddFriend(char *)");
}
