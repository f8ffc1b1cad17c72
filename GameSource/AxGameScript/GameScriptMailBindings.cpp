// The mail functions of "GameScript": the facade ZQMailSystem and the mail record MailInfoStruct.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportMail.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
MailInfoStruct MailById(AxIdType mail) { return ZQMailSystem::GetMail(mail); }
MailInfoStruct MailByIndex(int index) { return ZQMailSystem::GetMail(int32_t(index)); }
int DelById(AxIdType mail) { return ZQMailSystem::DelMail(mail); }
int DelByIndex(int index) { return ZQMailSystem::DelMail(int32_t(index)); }
}  // namespace

void DeclareGameScriptMailBindings(ScriptBindModuleDecl& m) {
  // The script type of client_id_type *: the attachments' view.
  m.PointerType<client_id_type>("_p_unsigned_int",
                                "spell_id_type *|spellscript_id_type *|client_id_type *|UINT32 *|DWORD32 *|spell_type *|"
                                "GeUInt32 *|UINT *|unsigned int *|UINT_PTR *|ULONG32 *");
  using M = MailInfoStruct;
  m.Class<M>("MailInfoStruct", "_p_MailInfoStruct", "MailInfoStruct *")
      .Constructor<>("MailInfoStruct()")
      .Attr<&M::bReadyed>("bReadyed", "bool")
      .Attr<&M::ullMail_id>("ullMail_id", "AxIdType const &")
      .Attr<&M::iMail_type>("iMail_type", "int")
      .Attr<&M::iMail_subtype>("iMail_subtype", "int")
      .Attr<&M::iMail_source>("iMail_source", "int")
      .Attr<&M::iStatus>("iStatus", "int")
      .Attr<&M::iFlag>("iFlag", "int")
      .Attr<&M::iTime_send>("iTime_send", "int")
      .Attr<&M::iTime_received>("iTime_received", "int")
      .Attr<&M::iTime_expire>("iTime_expire", "int")
      .Attr<&M::ullSender_id>("ullSender_id", "AxIdType const &")
      .Attr<&M::szSender_name>("szSender_name", "std::string const &")
      .Attr<&M::ullReceiver_id>("ullReceiver_id", "AxIdType const &")
      .Attr<&M::szReceiver_name>("szReceiver_name", "std::string const &")
      .Attr<&M::szTitle>("szTitle", "std::string const &")
      .Attr<&M::szContent>("szContent", "std::string const &")
      .Attr<&M::stMoneyType>("stMoneyType", "int")
      .Attr<&M::ullMoneyNum>("ullMoneyNum", "AxIdType const &")
      .Attr<&M::chAcce_num>("chAcce_num", "int")
      .Attr<&M::bValid>("bValid", "bool")
      .Attr<&M::astAcce>("astAcce", "client_id_type [5]")
      .Method<&M::GetAcce>("GetAcce", "GetAcce(MailInfoStruct const *,int)")
      .Method<&M::setValid>("setValid", "setValid(MailInfoStruct *)")
      .Method<&M::isValid>("isValid", "isValid(MailInfoStruct const *)");

  using Z = ZQMailSystem;
  m.Class<Z>("ZQMailSystem", "_p_ZQMailSystem", "ZQMailSystem *").Constructor<>("ZQMailSystem::ZQMailSystem()");
  m.Function<&Z::ClearContainerList>("ZQMailSystem_ClearContainerList", "ZQMailSystem::ClearContainerList()");
  m.Function<&Z::InitWriteBagGroup>("ZQMailSystem_InitWriteBagGroup", "ZQMailSystem::InitWriteBagGroup()");
  m.Function<&Z::InitAcceptBagGroup>("ZQMailSystem_InitAcceptBagGroup", "ZQMailSystem::InitAcceptBagGroup()");
  m.Function<&Z::ClearSendAffix>("ZQMailSystem_ClearSendAffix", "ZQMailSystem::ClearSendAffix()");
  m.Function<&Z::ClearMail>("ZQMailSystem_ClearMail", "ZQMailSystem::ClearMail()");
  m.Function<&Z::GetMailCount>("ZQMailSystem_GetMailCount", "ZQMailSystem::GetMailCount()");
  m.Function<&Z::GetEmptyPos>("ZQMailSystem_GetEmptyPos", "ZQMailSystem::GetEmptyPos()");
  m.Function<&Z::GetListRes>("ZQMailSystem_GetListRes", "ZQMailSystem::GetListRes()");
  m.Function<&Z::JustReceiveNewMail>("ZQMailSystem_JustReceiveNewMail", "ZQMailSystem::JustReceiveNewMail()");
  m.Function<&Z::SetMailAffixMaxNum>("ZQMailSystem_SetMailAffixMaxNum", "ZQMailSystem::SetMailAffixMaxNum(int)");
  m.Function<&Z::LockWriteBagGroup>("ZQMailSystem_LockWriteBagGroup", "ZQMailSystem::LockWriteBagGroup(bool)");
  m.Function<&Z::LockAcceptBagGroup>("ZQMailSystem_LockAcceptBagGroup", "ZQMailSystem::LockAcceptBagGroup(bool)");
  m.Function<&Z::AddContainer>("ZQMailSystem_AddContainer", "ZQMailSystem::AddContainer(int,unsigned int)");
  m.Function<&Z::AddWriteAffix>("ZQMailSystem_AddWriteAffix", "ZQMailSystem::AddWriteAffix(int,int,AxIdType)");
  m.Function<&Z::ClearWriteAffix>("ZQMailSystem_ClearWriteAffix", "ZQMailSystem::ClearWriteAffix(int,int,AxIdType)");
  m.Function<&Z::AddAcceptAffix>("ZQMailSystem_AddAcceptAffix", "ZQMailSystem::AddAcceptAffix(int,AxIdType)");
  m.Function<&Z::AddSendAffix>("ZQMailSystem_AddSendAffix", "ZQMailSystem::AddSendAffix(AxIdType)");
  m.Function<&Z::SendBackMail>("ZQMailSystem_SendBackMail", "ZQMailSystem::SendBackMail(AxIdType)");
  m.Function<&Z::ReadMail>("ZQMailSystem_ReadMail", "ZQMailSystem::ReadMail(AxIdType)");
  m.Function<&Z::UpdateMail>("ZQMailSystem_UpdateMail", "ZQMailSystem::UpdateMail(AxIdType,AxIdType,int,int)");
  m.Function<&Z::WriteMail>("ZQMailSystem_WriteMail",
                            "ZQMailSystem::WriteMail(int,char const *,char const *,char const *,AxIdType,AxIdType)");
  m.Function<&Z::WriteTo>("ZQMailSystem_WriteTo", "ZQMailSystem::WriteTo(char const *)");
  // The failure text lists the position first; the id form is still tried first.
  m.Overloads("ZQMailSystem_DelMail", {ScriptBindFn<&DelByIndex>("DelMail(int)"),
                                       ScriptBindFn<&DelById>("ZQMailSystem::DelMail(AxIdType)")});
  m.Overloads("ZQMailSystem_GetMail",
              {ScriptBindNamed(ScriptBindFn<&MailById>("GetMail(AxIdType)"), "ZQMailSystem::GetMail"),
               ScriptBindFn<&MailByIndex>("ZQMailSystem::GetMail(int)")});
}
