// The network classes of "GameScript" and the pushed message the server announces.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "GameSource/ZQGameLib/session/AxMessagePush.h"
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
  m.Class<MessagePushModel>("MessagePushModel", "_p_MessagePushModel", "MessagePushModel *")
      .Constructors({ScriptBindNew<MessagePushModel, int32_t>("MessagePushModel(int)"),
                     ScriptBindNew<MessagePushModel, const MessagePushModel&>("MessagePushModel(MessagePushModel const &)")})
      .Method<&MessagePushModel::GetId>("GetId", "MessagePushModel::GetId(MessagePushModel const *)")
      .Method<&MessagePushModel::GetContent>("GetContent", "MessagePushModel::GetContent(MessagePushModel const *)")
      .Method<&MessagePushModel::GetTitle>("GetTitle", "MessagePushModel::GetTitle(MessagePushModel const *)")
      .Method<&MessagePushModel::GetShowType>("GetShowType", "MessagePushModel::GetShowType(MessagePushModel const *)")
      .Method<&MessagePushModel::GetShowStyle>("GetShowStyle", "MessagePushModel::GetShowStyle(MessagePushModel const *)")
      .Method<&MessagePushModel::GetLeftTime>("GetLeftTime", "MessagePushModel::GetLeftTime(MessagePushModel const *)")
      .Method<&MessagePushModel::SetLeftTime>("SetLeftTime", "MessagePushModel::SetLeftTime(MessagePushModel *,unsigned int)")
      .Method<&MessagePushModel::Operate>("Operate", "MessagePushModel::Operate(MessagePushModel *,unsigned int)");
  // Records handed to script events as Lua-owned copies (AxIdType: GameScriptValueBindings.cpp).
  m.Class<AxChatPlayerBriefInfo>("AxChatPlayerBriefInfo", "_p_AxChatPlayerBriefInfo", "AxChatPlayerBriefInfo *")
      .Constructor<>("AxChatPlayerBriefInfo::AxChatPlayerBriefInfo()")
      .Attr<&AxChatPlayerBriefInfo::ullId>("ullId", "AxIdType const &")
      .Attr<&AxChatPlayerBriefInfo::sServerId>("sServerId", "short");
  m.Class<AxChatSenderSrcInfo>("AxChatSenderSrcInfo", "_p_AxChatSenderSrcInfo", "AxChatSenderSrcInfo *")
      .Constructor<>("AxChatSenderSrcInfo::AxChatSenderSrcInfo()");
}
