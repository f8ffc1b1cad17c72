/*
 * Forwards each call on the family panel to one script function by name and keeps no state here.
 * Timer ticks, form switches, messages and results take the same path: FamilyScript builds a
 * GeLuaCall from the name and passes the arguments in their given order. The mini info is the
 * exception, as it goes through a call made for that structure.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"

#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "engine/modules/GeLuaCall.h"

namespace {

template <class... A>
void FamilyScript(const char* function, const A&... args) {
  // The first two arguments are the reader and the target for a result; both are null, so nothing
  // the script returns is read.
  GeLuaCall(function).Invoke(nullptr, nullptr, args...);
}

}  // namespace

void ZQUIPanelFamily::Update(float elapsed) { FamilyScript("AxFamilyOther_Update", elapsed); }

int32_t ZQUIPanelFamily::OnMessage(const GeUIMSG& msg) {
  FamilyScript("AxFamilyOther_RecvUIMessage", msg.Msg, msg.SrcWindowId, msg.DestWindowId, msg.MsgData, msg.wParam,
               msg.lParam, msg.SrcFormId);
  return UMR_PASS;
}

void ZQUIPanelFamily::OnSwitch(uint32_t form, bool shown) { FamilyScript("AxFamilyOther_OnPanelSwitch", form, shown); }

void ZQUIPanelFamily::OpenCreateFamilyPanel() { FamilyScript("OpenCreateFamilyPanel"); }
void ZQUIPanelFamily::OnCreateFamilyFail() { FamilyScript("CreateFamilyFail"); }
void ZQUIPanelFamily::OnCreateFamilyOK() { FamilyScript("CreateFamilyOK"); }
void ZQUIPanelFamily::OpenCreateFamilySNamePanel() { FamilyScript("OpenCreateFamilySNamePanel"); }
void ZQUIPanelFamily::OnCreateFamilySNameFail() { FamilyScript("CreateFamilySNameFail"); }
void ZQUIPanelFamily::OpenFamilyLevelupPanel() { FamilyScript("OpenFamilyLevelupPanel"); }
// The script name has a capital M in the middle; Lua names are case-sensitive, so it must stay as
// spelled.
void ZQUIPanelFamily::OpenDismissFamily() { FamilyScript("DisMissFamily"); }
void ZQUIPanelFamily::OpenFamilyLeave() { FamilyScript("FamilyLeave"); }
void ZQUIPanelFamily::OnCheckNameRsp(uint32_t result) { FamilyScript("AxFamilyCheckNameRsp", result); }
void ZQUIPanelFamily::OnCheckSNameRsp(int32_t count, const char* names) {
  // A null pointer becomes an empty string, so the script gets a string in either case.
  FamilyScript("AxFamilyCheckSNameRsp", count, names ? names : "");
}
void ZQUIPanelFamily::OnInstanceBuilding(int32_t first, int32_t second) {
  FamilyScript("FamilyInstanceBuilding", first, second);
}
void ZQUIPanelFamily::ShowInviteFamilyPanel(const char* invitation) {
  FamilyScript("ShowInviteFamilyPanel", invitation ? invitation : "");
}
void ZQUIPanelFamily::ShowFamilyGatherPanel(const char* order) {
  FamilyScript("ShowFamilyGatherPanel", order ? order : "");
}
void ZQUIPanelFamily::OpenFamilyBuildingLvUpPanel(int32_t building) {
  FamilyScript("OpenFamilyBuildingLvUpPanel", building);
}
void ZQUIPanelFamily::OnFamilyMiniInfoRsp(const LUA_FAMILY_MINI_INFO& info) {
  GeLuaCall("FamilyMiniInfoRsp").CallFamilyMiniInfo(info);
}
