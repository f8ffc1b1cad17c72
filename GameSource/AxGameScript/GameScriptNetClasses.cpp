// The network classes of "GameScript": the pushed message the server announces, the reconnectors'
// retry settings and the ICMP echo probe.
#include <cstdint>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "GameSource/ZQGameLib/session/AxMessagePush.h"
#include "net/AxReconnector.h"

namespace {

// These three wrappers give the probe one fixed signature per argument count, since a function
// pointer carries no default arguments. Each takes the pinger as its first parameter, which lets a
// free function be bound as a method, and leaves the values it lacks to Ping itself.
uint32_t PingOnce(GePinger* pinger, const std::string& host) { return pinger->Ping(host); }
uint32_t PingWithin(GePinger* pinger, const std::string& host, DWORD timeout) { return pinger->Ping(host, timeout); }
// Arguments match by position, so a script that wants to set the count has to give a timeout too.
uint32_t PingAveraged(GePinger* pinger, const std::string& host, DWORD timeout, int32_t count) {
  return pinger->Ping(host, timeout, count);
}

}  // namespace

// Each class is declared in its own chain, and none of the three needs another to come first. The
// signature strings are plain text that the compiler does not compare with the bound members, so a
// change to a member's type or parameters has to be repeated in the string beside it.
void DeclareGameScriptNetClasses(ScriptBindModuleDecl& m) {
  // Scripts create the record without arguments and then set its fields one by one. StartTimes and
  // GameTimes are declared unsigned while PingRepeatTime is a signed int, so a negative number is
  // representable in the last but not in the other two.
  m.Class<AxReconnectorConfig>("AxReconnectorConfig", "_p_AxReconnectorConfig", "AxReconnectorConfig *")
      .Constructor<>("AxReconnectorConfig()")
      .Attr<&AxReconnectorConfig::StartInterval>("StartInterval", "float")
      .Attr<&AxReconnectorConfig::StartTimes>("StartTimes", "unsigned int")
      .Attr<&AxReconnectorConfig::GameInterval>("GameInterval", "float")
      .Attr<&AxReconnectorConfig::GameTimes>("GameTimes", "unsigned int")
      .Attr<&AxReconnectorConfig::PingTimeOut>("PingTimeOut", "DWORD")
      .Attr<&AxReconnectorConfig::PingRepeatTime>("PingRepeatTime", "int");
  // One argument: a model is copied, a number looked up (objects are tried first).
  m.Class<MessagePushModel>("MessagePushModel", "_p_MessagePushModel", "MessagePushModel *")
      .Constructors({ScriptBindNew<MessagePushModel, int32_t>("MessagePushModel(int)"),
                     ScriptBindNew<MessagePushModel, const MessagePushModel&>("MessagePushModel(MessagePushModel const &)")})
      .Method<&MessagePushModel::GetId>("GetId", "GetId(MessagePushModel const *)")
      .Method<&MessagePushModel::GetContent>("GetContent", "GetContent(MessagePushModel const *)")
      .Method<&MessagePushModel::GetTitle>("GetTitle", "GetTitle(MessagePushModel const *)")
      .Method<&MessagePushModel::GetShowType>("GetShowType", "GetShowType(MessagePushModel const *)")
      .Method<&MessagePushModel::GetShowStyle>("GetShowStyle", "GetShowStyle(MessagePushModel const *)")
      .Method<&MessagePushModel::GetLeftTime>("GetLeftTime", "GetLeftTime(MessagePushModel const *)")
      .Method<&MessagePushModel::SetLeftTime>("SetLeftTime", "SetLeftTime(MessagePushModel *,unsigned int)")
      .Method<&MessagePushModel::Operate>("Operate", "Operate(MessagePushModel *,unsigned int)");
  // The timeout's sign is checked once the probe and the address are converted.
  m.Class<GePinger>("GePinger", "_p_GePinger", "GePinger *")
      .Constructor<>("GePinger()")
      .Overloads("Ping", {ScriptBindMemberAt(&PingOnce, "Ping(GePinger *,std::string const &)"),
                          ScriptBindMemberAt(&PingWithin, "Ping(GePinger *,std::string const &,DWORD)"),
                          ScriptBindMemberAt(&PingAveraged, "Ping(GePinger *,std::string const &,DWORD,int)")});
}
