// The equipment workshop functions of "GameScript": the remould's requests and its held product
// (with the time span of its hold), the split's checks, products and request, and the client id
// of a server id.
#include <cstdint>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/DateTime.h"

namespace {

AxEquipRemoldSupport& Remold() { return AxEquipRemoldSupport::Instance(); }
AxEquipSplitSupport& Split() { return AxEquipSplitSupport::Instance(); }

bool RequestEquipRemoldResult() { return Remold().RequestInit(); }
bool SubmitEquipRemold(uint32_t handle, int32_t mode) {
  return mode >= 0 && Remold().SubmitRemold(handle, uint32_t(mode));
}
bool SubmitEquipRemoldConfirm(uint32_t handle, bool accept) { return Remold().SubmitConfirm(handle, accept); }
uint32_t ItemIdByServerId(AxIdType id) { return GetItemIdByServerId(id.ToValue()); }

uint32_t GetRemoldSource() { return GetItemIdByServerId(Remold().GetProductSource()); }
uint32_t GetRemoldProduct() { return Remold().GetProductPreview(); }
TimeSpan GetRemoldProductHoldSpan() { return TimeSpan(Remold().GetProductHoldSeconds()); }

bool IsSplitableEquip(uint32_t handle) { return Split().IsSplitable(handle, true); }
bool IsAutoSplitEquip(uint32_t handle) { return Split().IsAutoSplit(handle); }
std::vector<uint32_t> GetAutoSplitEquips() { return Split().GetAutoSplitEquips(); }
std::vector<int> GetEquipSplitProducts(uint32_t handle) { return Split().GetSplitProducts(handle); }
bool SubmitEquipSplit(const std::vector<uint32_t>& handles) { return Split().SubmitSplit(handles); }

int32_t SpanDays(const TimeSpan* s) { return s->GetDays(); }
int32_t SpanHours(const TimeSpan* s) { return s->GetHours(); }
int32_t SpanMinutes(const TimeSpan* s) { return s->GetMinutes(); }
int32_t SpanSeconds(const TimeSpan* s) { return s->GetSeconds(); }
int32_t SpanTotalSeconds(const TimeSpan* s) { return s->GetTotalSeconds(); }

}  // namespace

void DeclareGameScriptEquipWorkshopBindings(ScriptBindModuleDecl& m) {
  m.Class<TimeSpan>("TimeSpan", "_p_TimeSpan", "TimeSpan *")
      .Constructor<>("TimeSpan::TimeSpan()")
      .Method<&SpanDays>("GetDays", "TimeSpan::GetDays(TimeSpan const *)")
      .Method<&SpanHours>("GetHours", "TimeSpan::GetHours(TimeSpan const *)")
      .Method<&SpanMinutes>("GetMinutes", "TimeSpan::GetMinutes(TimeSpan const *)")
      .Method<&SpanSeconds>("GetSeconds", "TimeSpan::GetSeconds(TimeSpan const *)")
      .Method<&SpanTotalSeconds>("GetTotalSeconds", "TimeSpan::GetTotalSeconds(TimeSpan const *)");
  m.Function<&ItemIdByServerId>("GetItemIdByServerId", "GetItemIdByServerId(AxIdType)");
  m.Function<&RequestEquipRemoldResult>("RequestEquipRemoldResult()");
  m.Function<&SubmitEquipRemold>("SubmitEquipRemold(client_id_type,int)");
  m.Function<&SubmitEquipRemoldConfirm>("SubmitEquipRemoldConfirm(client_id_type,bool)");
  m.Function<&GetRemoldSource>("GetRemoldSource()");
  m.Function<&GetRemoldProduct>("GetRemoldProduct()");
  m.Function<&GetRemoldProductHoldSpan>("GetRemoldProductHoldSpan()");
  m.Function<&IsSplitableEquip>("IsSplitableEquip(client_id_type)");
  m.Function<&IsAutoSplitEquip>("IsAutoSplitEquip(client_id_type)");
  m.Function<&GetAutoSplitEquips>("GetAutoSplitEquips()");
  m.Function<&GetEquipSplitProducts>("GetEquipSplitProducts(client_id_type)");
  m.Function<&SubmitEquipSplit>("SubmitEquipSplit(std::vector< client_id_type > const &)");
}
