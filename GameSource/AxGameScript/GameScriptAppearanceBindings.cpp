// The composed player look of "GameScript": AppearPlayerAvatar's career, gender, face, twenty
// equipment slots and their show bits, put on a unit or on a client-only character by id.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace appearance_bindings {

using A = AppearPlayerAvatar;

void ShowSlot(A* look, int32_t slot, bool show) { look->SetEquipShow(slot, show); }
// The two-argument script form, with the flag fixed to true. It needs a function of its own
// because a bound function has a fixed number of parameters.
void ShowSlotAlways(A* look, int32_t slot) { look->SetEquipShow(slot, true); }
// The cast keeps the bit pattern, so a negative script number is usable as a mask: -1 becomes
// 4294967295, with every bit set.
void ShowBits(A* look, int32_t bits) { look->SetEquipShowBits(static_cast<uint32_t>(bits)); }
// The id is flattened to its 64-bit number, and the look's own success flag goes back to the
// script.
bool OnUnit(A* look, AxIdType id) { return look->Apply2Unit(id.ToValue()); }
bool OnClientMan(A* look, AxIdType id) { return look->Apply2ClientMan(id.ToValue()); }

}  // namespace appearance_bindings

void DeclareGameScriptAppearanceBindings(ScriptBindModuleDecl& m) {
  using namespace appearance_bindings;
  // A script creates a look, fills it with the setters and then applies it. The SetEquipShow
  // candidates differ in argument count, so the flag may be left out.
  m.Class<A>("AppearPlayerAvatar", "_p_AppearPlayerAvatar", "AppearPlayerAvatar *")
      .Constructor<>("AppearPlayerAvatar()")
      .Method<&A::SetCareer>("SetCareer", "SetCareer(AppearPlayerAvatar *,int)")
      .Method<&A::SetGender>("SetGender", "SetGender(AppearPlayerAvatar *,int)")
      .Method<&A::SetFace>("SetFace", "SetFace(AppearPlayerAvatar *,int)")
      .Method<&A::SetEquip>("SetEquip", "SetEquip(AppearPlayerAvatar *,int,int)")
      .Overloads("SetEquipShow", {ScriptBindMember<&ShowSlot>("SetEquipShow(AppearPlayerAvatar *,int,bool)"),
                                  ScriptBindMember<&ShowSlotAlways>("SetEquipShow(AppearPlayerAvatar *,int)")})
      .Candidate("SetEquipShowBits", ScriptBindMember<&ShowBits>("SetEquipShowBits(AppearPlayerAvatar *,int)"))
      .Candidate("Apply2Unit", ScriptBindMember<&OnUnit>("Apply2Unit(AppearPlayerAvatar *,AxIdType)"))
      .Candidate("Apply2ClientMan", ScriptBindMember<&OnClientMan>("Apply2ClientMan(AppearPlayerAvatar *,AxIdType)"));
}
