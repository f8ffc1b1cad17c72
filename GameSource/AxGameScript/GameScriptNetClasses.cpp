// The network classes of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "net/AxReconnector.h"

void DeclareGameScriptNetClasses(ScriptBindModuleDecl& m) {
  m.Class<AxReconnectorConfig>("AxReconnectorConfig", "_p_AxReconnectorConfig", "AxReconnectorConfig *")
      .Constructor<>("AxReconnectorConfig::AxReconnectorConfig()")
      .Attr<&AxReconnectorConfig::StartInterval>("StartInterval", "float")
      .Attr<&AxReconnectorConfig::StartTimes>("StartTimes", "unsigned int")
      .Attr<&AxReconnectorConfig::GameInterval>("GameInterval", "float")
      .Attr<&AxReconnectorConfig::GameTimes>("GameTimes", "unsigned int")
      .Attr<&AxReconnectorConfig::PingTimeOut>("PingTimeOut", "DWORD")
      .Attr<&AxReconnectorConfig::PingRepeatTime>("PingRepeatTime", "int");
  // Records handed to script events as Lua-owned copies (AxIdType: GameScriptValueBindings.cpp).
  m.Class<AxChatPlayerBriefInfo>("AxChatPlayerBriefInfo", "_p_AxChatPlayerBriefInfo", "AxChatPlayerBriefInfo *")
      .Constructor<>("AxChatPlayerBriefInfo::AxChatPlayerBriefInfo()")
      .Attr<&AxChatPlayerBriefInfo::server>("server", "unsigned short");
  m.Class<AxChatSenderSrcInfo>("AxChatSenderSrcInfo", "_p_AxChatSenderSrcInfo", "AxChatSenderSrcInfo *")
      .Constructor<>("AxChatSenderSrcInfo::AxChatSenderSrcInfo()");
  m.Class<UNION_INFO_MSG>("UNION_INFO_MSG", "_p_UNION_INFO_MSG", "UNION_INFO_MSG *")
      .Attr<&UNION_INFO_MSG::kind>("kind", "unsigned int")
      .Attr<&UNION_INFO_MSG::used>("used", "unsigned int");
}
