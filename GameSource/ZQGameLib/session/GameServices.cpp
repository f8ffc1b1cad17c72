/*
 * Keeps the world-entity event list and the operate mode as process-wide objects with explicit
 * teardown, and answers a check on the horse bag. Input events and scene clicks are turned into
 * script calls according to the current mode.
 */
#include "GameSource/ZQGameLib/session/GameServices.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/modules/GeAudioModule.h"

namespace {

std::unique_ptr<WorldEntityEventList> g_worldEntityEvents;
std::unique_ptr<AxGameOperateMode> g_operateMode;

}  // namespace

// Replaces an existing list, so pointers taken from Get before this call are no longer valid.
void WorldEntityEventList::Reset() { g_worldEntityEvents = std::make_unique<WorldEntityEventList>(); }
void WorldEntityEventList::Destroy() { g_worldEntityEvents.reset(); }
WorldEntityEventList* WorldEntityEventList::Get() { return g_worldEntityEvents.get(); }


AxGameOperateMode& AxGameOperateMode::Get() {
  if (!g_operateMode) {
    // The source looks at the global pointer on each call instead of holding the object, so it
    // still works after Destroy. A later Get starts again with mode 0.
    g_operateMode = std::make_unique<AxGameOperateMode>();
    // The item tooltips read the mode through this source (0 while no mode exists).
    SetOperateModeSource([] { return g_operateMode ? g_operateMode->GetMode() : 0; });
  }
  return *g_operateMode;
}
AxGameOperateMode* AxGameOperateMode::Peek() { return g_operateMode.get(); }
void AxGameOperateMode::Destroy() { g_operateMode.reset(); }
// Any mode other than 0 counts here, while OnSceneMouse needs one above 0. Actions other than
// press and release fire nothing.
void AxGameOperateMode::OnInputEvent(const GeInputEvent& event) {
  if (m_mode == 0 || event.kind != GE_INPUT_MOUSE_BUTTON) return;
  const int32_t action = event.body.button.action;
  const char* name = action == GE_ACTION_DOWN ? "GameOpModeLBDown" : action == GE_ACTION_UP ? "GameOpModeLBUp" : nullptr;
  if (name) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name, double(m_mode));
}
bool AxGameOperateMode::OnSceneMouse(int32_t action) {
  if (m_mode <= 0 || action != GE_ACTION_DOWN) return false;
  // m_mode is not changed here; it keeps its value until SetMode is called.
  GeLuaCall("AxSwitchGameOperateMode").CallInt(0);
  return true;
}

void ShowHintByKey(const char* key) {
  if (key && IsGameCallTraceOn()) TraceGameCall((std::string("ShowHintByKey(") + key + ")").c_str());
}

// Stops at the first empty place: with places 0 to 4 filled and 5 empty the answer is false. As
// false also stands for a missing bag, it does not prove that a place is free.
bool IsHorseBagFull() {
  GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  if (!bag) return false;
  constexpr int32_t kHorseBagPlaces = 6;
  for (int32_t index = 0; index < kHorseBagPlaces; ++index) {
    if (!bag->GetItemAt(GeBagInfoData::ToSlot(GeBagInfoData::kMounts, index))) return false;
  }
  return true;
}

