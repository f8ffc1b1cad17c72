// The web functions of "GameScript": HTTP requests, the HTTP cache, the launcher's values, and
// the generic channel and console script records with their requests.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportWeb.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

bool AxHttpDownloadToCache3(const char* url, const char* name, const char* check) {
  return AxHttpDownloadToCache(url, name, check, 0);
}
std::string AxGetTextFromCache1(const char* name) { return AxGetTextFromCache(name, false); }
bool AxIsHttpCacheValid1(const char*) { return false; }

void GenericReq(AxSC_GENERIC_CHANNEL_DATA record) { AxGenericReq(record); }
void ConsoleScriptReq(AxCONSOLE_SCRIPT_REQ request) { AxConsoleScriptReq(request); }

}  // namespace

void DeclareGameScriptWebBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetPZNum>("AxGetPZNum()");
  m.Function<&AxGetPZJumpSig>("AxGetPZJumpSig()");
  m.Function<&AxGetServerZoneId>("AxGetServerZoneId()");
  m.Function<&AxGetDynamicImage>("AxGetDynamicImage(char const *)");
  m.Overloads("AxHttpDownloadToCache",
              {ScriptBindFn<&AxHttpDownloadToCache>("AxHttpDownloadToCache(char const *,char const *,char const *,unsigned int)"),
               ScriptBindFn<&AxHttpDownloadToCache3>("AxHttpDownloadToCache(char const *,char const *,char const *)")});
  m.Function<&AxCheckWebIdentical>("AxCheckWebIdentical(char const *,char const *)");
  m.Function<&AxGetDynamicImageFromCache>("AxGetDynamicImageFromCache(char const *)");
  m.Overloads("AxGetTextFromCache", {ScriptBindFn<&AxGetTextFromCache>("AxGetTextFromCache(char const *,bool)"),
                                     ScriptBindFn<&AxGetTextFromCache1>("AxGetTextFromCache(char const *)")});
  m.Overloads("AxIsHttpCacheValid", {ScriptBindFn<&AxIsHttpCacheValid>("AxIsHttpCacheValid(char const *,char const *)"),
                                     ScriptBindFn<&AxIsHttpCacheValid1>("AxIsHttpCacheValid(char const *)")});
  m.Function<&AxRequestVqloginSKey>("AxRequestVqloginSKey(char const *,bool)");
  m.Function<&AxRequestMurmurAccessKey>("AxRequestMurmurAccessKey(char const *,char const *,bool)");
  m.Function<&AxSendMurmurText>("AxSendMurmurText(char const *,char const *,char const *)");
  m.Function<&AxSendMurmurText>("AxSendMurmurUrlPic", "AxSendMurmurUrlPic(char const *,char const *,char const *)");
  m.Function<&AxCheckMurmurIsFans>("AxCheckMurmurIsFans(char const *)");
  m.Function<&AxMurmurFollow>("AxMurmurFollow(char const *,char const *)");
  m.Function<&AxDynamicResCfgPullReq>("AxDynamicResCfgPullReq()");
  m.Function<&GenericReq>("AxGenericReq", "AxGenericReq(AxSC_GENERIC_CHANNEL_DATA)");
  m.Function<&ConsoleScriptReq>("AxConsoleScriptReq", "AxConsoleScriptReq(AxCONSOLE_SCRIPT_REQ)");

  using G = AxSC_GENERIC_CHANNEL_DATA;
  // The records GetData copies out have no members and no class: each copy lives in its userdata,
  // whose collector frees it.
  m.PointerType<tagSC_GENERIC_CHANNEL>("_p_tagSC_GENERIC_CHANNEL", "tagSC_GENERIC_CHANNEL *");
  m.PointerType<tagCONSOLE_SCRIPT_REQ>("_p_tagCONSOLE_SCRIPT_REQ", "tagCONSOLE_SCRIPT_REQ *");
  m.Class<G>("AxSC_GENERIC_CHANNEL_DATA", "_p_AxSC_GENERIC_CHANNEL_DATA", "AxSC_GENERIC_CHANNEL_DATA *")
      .Constructors({ScriptBindNew<G>("AxSC_GENERIC_CHANNEL_DATA()"),
                     ScriptBindNew<G, const tagSC_GENERIC_CHANNEL&>("AxSC_GENERIC_CHANNEL_DATA(tagSC_GENERIC_CHANNEL const &)")})
      .Method<&G::GetMsgLogicId>("GetMsgLogicId", "GetMsgLogicId(AxSC_GENERIC_CHANNEL_DATA *)")
      .Method<&G::SetMsgLogicId>("SetMsgLogicId", "SetMsgLogicId(AxSC_GENERIC_CHANNEL_DATA *,unsigned int)")
      .Method<&G::SelectServerChannel>("SelectServerChannel", "SelectServerChannel(AxSC_GENERIC_CHANNEL_DATA *,int)")
      .Method<&G::GetMsgType>("GetMsgType", "GetMsgType(AxSC_GENERIC_CHANNEL_DATA *)")
      .Method<&G::SetMsgType>("SetMsgType", "SetMsgType(AxSC_GENERIC_CHANNEL_DATA *,int)")
      .Method<&G::GetMsg32>("GetMsg32", "GetMsg32(AxSC_GENERIC_CHANNEL_DATA *,unsigned int)")
      .Method<&G::SetMsg32>("SetMsg32", "SetMsg32(AxSC_GENERIC_CHANNEL_DATA *,unsigned int,int)")
      .Method<&G::GetMsg32Length>("GetMsg32Length", "GetMsg32Length(AxSC_GENERIC_CHANNEL_DATA *)")
      .Method<&G::GetMsg64>("GetMsg64", "GetMsg64(AxSC_GENERIC_CHANNEL_DATA *,unsigned int)")
      .Method<&G::SetMsg64>("SetMsg64", "SetMsg64(AxSC_GENERIC_CHANNEL_DATA *,unsigned int,AxIdType)")
      .Method<&G::GetMsg64Length>("GetMsg64Length", "GetMsg64Length(AxSC_GENERIC_CHANNEL_DATA *)")
      .Method<&G::GetMsgChar>("GetMsgChar", "GetMsgChar(AxSC_GENERIC_CHANNEL_DATA *,unsigned int)")
      .Method<&G::GetMsgCharLength>("GetMsgCharLength", "GetMsgCharLength(AxSC_GENERIC_CHANNEL_DATA *)")
      .Method<&G::SetMsgChar>("SetMsgChar", "SetMsgChar(AxSC_GENERIC_CHANNEL_DATA *,unsigned int,char const *)")
      .Method<&G::GetData>("GetData", "GetData(AxSC_GENERIC_CHANNEL_DATA *)");
  using C = AxCONSOLE_SCRIPT_REQ;
  m.Class<C>("AxCONSOLE_SCRIPT_REQ", "_p_AxCONSOLE_SCRIPT_REQ", "AxCONSOLE_SCRIPT_REQ *")
      .Constructor<>("AxCONSOLE_SCRIPT_REQ()")
      .Method<&C::SetTarget>("SetTarget", "SetTarget(AxCONSOLE_SCRIPT_REQ *,int)")
      .Method<&C::SetOpType>("SetOpType", "SetOpType(AxCONSOLE_SCRIPT_REQ *,int)")
      .Method<&C::SetReqData>("SetReqData", "SetReqData(AxCONSOLE_SCRIPT_REQ *,char const *)")
      .Method<&C::GetData>("GetData", "GetData(AxCONSOLE_SCRIPT_REQ *)");
}
