// The mounts of "GameScript": the summary record of a mount item (a copy: changing it changes
// nothing native) and the three functions that find one in the mount bag, the horse depot or by
// its handle.
#include <cstdint>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportMount.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace mount_bindings {

// The record keeps its experience as 64-bit numbers; scripts see AxIdType copies.
template <int64_t AxMountInfo::*M>
AxIdType ExpGet(AxMountInfo* self) {
  // M is fixed at compile time, so each field gets its own getter. The cast keeps the bit pattern:
  // a stored -1 is passed on as 18446744073709551615, and the cast in ExpSet turns that number
  // back into -1.
  return AxIdType::FromValue(uint64_t(self->*M));
}
template <int64_t AxMountInfo::*M>
void ExpSet(AxMountInfo* self, const AxIdType& value) {
  // A null record makes the assignment do nothing.
  if (self) self->*M = int64_t(value.ToValue());
}
// Adds one 64-bit field to the class declared last, so it must run after that class and before any
// other is added. The name serves as attribute name and as the start of both signatures: "Exp"
// gives "Exp(AxMountInfo *)" for reading and "Exp(AxMountInfo *,AxIdType const &)" for writing.
template <int64_t AxMountInfo::*M>
void DeclareExp(ScriptBindModuleDecl& m, const char* name) {
  // The class is addressed by position: with 40 classes declared, the index is 39. At least one
  // class must exist, since an empty list has no last position.
  m.AddAttribute(m.Classes().size() - 1, name,
                 ScriptBindMake<&ExpGet<M>, kScriptBindSelf>(std::string(name) + "(AxMountInfo *)"),
                 ScriptBindMake<&ExpSet<M>>(std::string(name) + "(AxMountInfo *,AxIdType const &)"));
}

// A function pointer has one fixed signature, so each argument count gets its own wrapper; the
// shorter one leaves the location to AxGetPlayerMountInfo.
AxMountInfo PlayerMountInfo2(int index, int location) { return AxGetPlayerMountInfo(index, location); }
AxMountInfo PlayerMountInfo1(int index) { return AxGetPlayerMountInfo(index); }

}  // namespace mount_bindings

void DeclareGameScriptMountBindings(ScriptBindModuleDecl& m) {
  namespace mb = mount_bindings;
  using MI = AxMountInfo;
  m.Class<MI>("AxMountInfo", "_p_AxMountInfo", "AxMountInfo *")
      .Constructor<>("AxMountInfo()")
      .Attr<&MI::Name>("Name", "std::string const &")
      .Attr<&MI::KindName>("KindName", "std::string const &")
      .Attr<&MI::Gender>("Gender", "int")
      .Attr<&MI::Level>("Level", "int")
      .Attr<&MI::Color>("Color", "int")
      .Attr<&MI::Bravery>("Bravery", "int")
      .Attr<&MI::Speed>("Speed", "int")
      .Attr<&MI::DropDownRate>("DropDownRate", "int")
      .Attr<&MI::RefineCount>("RefineCount", "int")
      .Attr<&MI::RefineLimit>("RefineLimit", "int")
      .Attr<&MI::FosterMax>("FosterMax", "int")
      .Attr<&MI::FosterVal>("FosterVal", "int")
      .Attr<&MI::IsMaxLevel>("IsMaxLevel", "bool")
      .Attr<&MI::IsTransFormLevel>("IsTransFormLevel", "bool")
      .Attr<&MI::BreedCount>("BreedCount", "int")
      .Attr<&MI::BreedLimit>("BreedLimit", "int")
      .Attr<&MI::ReqLevel>("ReqLevel", "int")
      .Attr<&MI::ApperanceId>("ApperanceId", "int")
      .Attr<&MI::IsFighting>("IsFighting", "bool");
  // Exp and MaxExp go through DeclareExp instead of the Attr chain because scripts receive them as
  // AxIdType. Declaring another class between the chain and these calls would attach them to that
  // class.
  mb::DeclareExp<&MI::Exp>(m, "Exp");
  mb::DeclareExp<&MI::MaxExp>(m, "MaxExp");

  // Both wrappers share one script name and differ just in whether the location is passed.
  m.Overloads("AxGetPlayerMountInfo", {ScriptBindFn<&mb::PlayerMountInfo2>("AxGetPlayerMountInfo(int,int)"),
                                       ScriptBindFn<&mb::PlayerMountInfo1>("AxGetPlayerMountInfo(int)")});
  m.Function<&AxGetMountIDByIndex>("AxGetMountIDByIndex(int)");
  m.Function<&AxGetMountInfoById>("AxGetMountInfoById(client_id_type)");
}
