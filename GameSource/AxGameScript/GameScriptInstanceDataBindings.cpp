// The scripted-instance and daily-mission functions of "GameScript": the instance block's numbers,
// 64-bit values and custom entries, the instance request (5117, logic type 1), the daily-mission
// blocks by logic id, the player's own mission values and last join time, and the mission request
// (5117, logic type 2).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "GameSource/AxGameScript/export/AxExportWorldQuery.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace instance_data_bindings {

int DataInt(int index) { return GetInstanceData_Int(index); }
// Both halves all ones outside 0..31.
AxIdType DataU64(int index) {
  // The pair comes back low half first, and AxIdType takes its halves in the same order. Swapping
  // the names here would silently build a different id.
  const auto [low, high] = GetInstanceData_U64(index);
  return AxIdType(low, high);
}
// The entry is returned by value, so the wrapper hands on a record of its own and no reference
// into the block.
CustomData DataCustom(int index) { return GetInstanceData_Custom(index); }

// Five wrappers stand for one native name because a function pointer carries no default arguments;
// each call leaves it to the compiler to complete the shorter forms.
void InstanceReq5(int r, int p1, int p2, AxIdType b1, AxIdType b2) { SendInstanceReq(r, p1, p2, b1, b2); }
void InstanceReq4(int r, int p1, int p2, AxIdType b1) { SendInstanceReq(r, p1, p2, b1); }
// Arguments can be left out only from the right. To send an id, a script must give both ints in
// front of it, as in SendInstanceReq(7, 0, 0, id).
void InstanceReq3(int r, int p1, int p2) { SendInstanceReq(r, p1, p2); }
void InstanceReq2(int r, int p1) { SendInstanceReq(r, p1); }
void InstanceReq1(int r) { SendInstanceReq(r); }

int MissionInt(int logicId, int index) { return AxGetDailyMissionData_Int(logicId, index); }
AxIdType MissionU64(int logicId, int index) {
  // The low half comes first here too, as in DataU64; the difference is the extra logic id that
  // selects the block.
  const auto [low, high] = AxGetDailyMissionData_U64(logicId, index);
  return AxIdType(low, high);
}
CustomData MissionCustom(int logicId, int index) { return AxGetDailyMissionData_Custom(logicId, index); }

// The mission forms match the instance forms with one more int in front, so they run from two to
// six arguments. A call with three ints is valid under both names but its first int means
// something different.
void MissionReq6(int l, int r, int p1, int p2, AxIdType b1, AxIdType b2) { SendDailyMissionReq(l, r, p1, p2, b1, b2); }
void MissionReq5(int l, int r, int p1, int p2, AxIdType b1) { SendDailyMissionReq(l, r, p1, p2, b1); }
void MissionReq4(int l, int r, int p1, int p2) { SendDailyMissionReq(l, r, p1, p2); }
void MissionReq3(int l, int r, int p1) { SendDailyMissionReq(l, r, p1); }
// The shortest form still needs two ints: unlike the instance request, there is no form with one
// argument.
void MissionReq2(int l, int r) { SendDailyMissionReq(l, r); }

}  // namespace instance_data_bindings

void DeclareGameScriptInstanceDataBindings(ScriptBindModuleDecl& m) {
  namespace db = instance_data_bindings;
  // The block has three separate sequences, each with its own count, so an index is meaningful
  // only together with the getter of the same kind.
  m.Function<&GetInstanceData_IntCount>("GetInstanceData_IntCount()");
  m.Function<&db::DataInt>("GetInstanceData_Int", "GetInstanceData_Int(int)");
  m.Function<&GetInstanceData_U64Count>("GetInstanceData_U64Count()");
  m.Function<&db::DataU64>("GetInstanceData_U64", "GetInstanceData_U64(int)");
  m.Function<&GetInstanceData_CustomCount>("GetInstanceData_CustomCount()");
  m.Function<&db::DataCustom>("GetInstanceData_Custom", "GetInstanceData_Custom(int)");
  // Each text must list exactly the parameters of the wrapper beside it; pairing a text with its
  // neighbour's wrapper would still compile.
  m.Overloads("SendInstanceReq", {ScriptBindFn<&db::InstanceReq5>("SendInstanceReq(int,int,int,AxIdType,AxIdType)"),
                                  ScriptBindFn<&db::InstanceReq4>("SendInstanceReq(int,int,int,AxIdType)"),
                                  ScriptBindFn<&db::InstanceReq3>("SendInstanceReq(int,int,int)"),
                                  ScriptBindFn<&db::InstanceReq2>("SendInstanceReq(int,int)"),
                                  ScriptBindFn<&db::InstanceReq1>("SendInstanceReq(int)")});
  m.Function<&db::MissionInt>("AxGetDailyMissionData_Int", "AxGetDailyMissionData_Int(int,int)");
  m.Function<&db::MissionU64>("AxGetDailyMissionData_U64", "AxGetDailyMissionData_U64(int,int)");
  m.Function<&db::MissionCustom>("AxGetDailyMissionData_Custom", "AxGetDailyMissionData_Custom(int,int)");
  // The player's own values need no wrapper and are bound directly, unlike the three block getters
  // above.
  m.Function<&AxGetActorDailyMissionData_Int>("AxGetActorDailyMissionData_Int(int,int)");
  m.Function<&AxGetActorDailyMissionData_Temp>("AxGetActorDailyMissionData_Temp(int,int)");
  m.Overloads("SendDailyMissionReq",
              {ScriptBindFn<&db::MissionReq6>("SendDailyMissionReq(int,int,int,int,AxIdType,AxIdType)"),
               ScriptBindFn<&db::MissionReq5>("SendDailyMissionReq(int,int,int,int,AxIdType)"),
               ScriptBindFn<&db::MissionReq4>("SendDailyMissionReq(int,int,int,int)"),
               ScriptBindFn<&db::MissionReq3>("SendDailyMissionReq(int,int,int)"),
               ScriptBindFn<&db::MissionReq2>("SendDailyMissionReq(int,int)")});
  // The last join time is asked for with a single int, without the index that the value getters
  // take.
  m.Function<&GetDailyMissionLastJoinTime>("GetDailyMissionLastJoinTime(int)");
}
