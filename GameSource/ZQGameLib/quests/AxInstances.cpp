/*
 * Counts down the time of the instance the player is in and drives the panel and effects of its
 * kind. The base clock gathers frame time into whole seconds and passes them through the virtual
 * SetTime and RefreshTime, so a kind can change where the number goes without its own clock. Panel
 * kinds bind their panel on the first Show that finds it. The wheel is set by ApplyWheelSync and
 * then moved by Update. Effects go through the replaceable AxInstanceWorld, panels through the
 * game interface.
 */
#include "GameSource/ZQGameLib/quests/AxInstances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

// Stands in while no world is installed, so GetInstanceWorld has an object to return and callers
// need no null check.
AxInstanceWorld g_defaultInstanceWorld;
AxInstanceWorld* g_instanceWorld = nullptr;

constexpr float kFirstStepInterval = 0.2f;
constexpr float kSlowdown = 1.05f;
constexpr int32_t kSlowSteps = 23;
constexpr float kTargetRepeat = 0.5f;
constexpr int32_t kMostSteps = 54;
constexpr int32_t kStepSpread = 5;
constexpr int32_t kQszBand = 7;

// Drops the reference after stopping, so a second call on the same pointer does nothing.
void StopEffect(NiPointer<NiRefObject>& instance) {
  if (instance) GetInstanceWorld().StopEffect(instance.Get());
  instance = nullptr;
}

// One draw of the Windows C runtime's generator seeded with the value: 0 to 32767.
int32_t FirstDraw(uint32_t seed) { return int32_t(((seed * 214013u + 2531011u) >> 16) & 0x7fff); }

}  // namespace

AxInstanceWorld& GetInstanceWorld() { return g_instanceWorld ? *g_instanceWorld : g_defaultInstanceWorld; }
// The pointer is kept, not owned: the caller must pass null before destroying its world, since
// effects are also stopped from destructors.
void SetInstanceWorld(AxInstanceWorld* world) { g_instanceWorld = world; }

// ---- the base

AxInstance::~AxInstance() = default;

void AxInstance::Update(float seconds) {
  tick += seconds;
  if (left > 0 && tick > 1.0f) {
    const float whole = std::floor(tick);
    // Taken before SetTime because an override may zero tick through ResetTick; the fraction is
    // put back afterwards so no time is lost. With left 10 and tick 2.3, left becomes 8 and tick
    // 0.3.
    const float fraction = tick - whole;
    SetTime(left - int32_t(whole));
    tick = fraction;
  }
}

void AxInstance::SetTime(int32_t seconds) {
  left = seconds;
  if (seconds < 1) {
    // Clamped before OnTimeOut, so the handler sees 0 and not a negative value.
    left = 0;
    OnTimeOut();
  }
  RefreshTime();
}

void AxInstance::ResetTick() {
  tick = 0.0f;
  if (left >= 0) RefreshTime();
}

void AxInstance::Show(bool show) {
  if (!KeepsTracePanel()) GetGameInterface().SwitchQuestTracePanel(!show);
}

// ---- the default kind

void AxInstanceDefault::Update(float seconds) {
  if (!adjusting) {
    AxInstance::Update(seconds);
    return;
  }
  // While adjusting, the normal count-down rests. At a rate of 60 a frame of 0.1 s moves left by
  // 6, and the direct write to left means OnTimeOut does not fire here.
  adjustDuration -= seconds;
  adjustTick += seconds * adjustRate;
  if (std::fabs(adjustTick) > 1.0f) {
    // Truncation works for both directions: -6.4 moves left by -6 and keeps -0.4 for the next
    // frame.
    const float whole = std::trunc(adjustTick);
    left = std::max<int32_t>(0, int32_t(int64_t(left) + int64_t(whole)));
    RefreshTime();
    adjustTick -= whole;
  }
  if (adjustDuration <= 0.0f) adjusting = false;
}

void AxInstanceDefault::SetTime(int32_t seconds) {
  AxInstance::SetTime(seconds);
  ResetTick();
}

void AxInstanceDefault::SetValue(int32_t value) {
  if (panel) GetGameInterface().SetInstancePanelValue(panel, kValueSlot, value);
}

void AxInstanceDefault::RefreshTime() {
  if (panel) GetGameInterface().SetInstancePanelTime(panel, left);
}

void AxInstanceDefault::Show(bool show) {
  AxInstance::Show(show);
  // A panel that was not there yet leaves panel at 0, so the next Show tries again.
  if (!panel) BindPanel();
  if (!panel) return;
  GetGameInterface().ShowInstancePanel(panel, show);
  WriteLog("Instance", 100, ("panel " + std::to_string(panel) + (show ? " shown" : " hidden")).c_str());
}

void AxInstanceDefault::BindPanel() {
  if (GetGameInterface().HasGamePanel(kInfoPanel)) panel = kInfoPanel;
}

void AxInstanceDefault::ResetTimer(int32_t seconds) {
  frozen = true;
  adjusting = true;
  const int64_t diff = int64_t(seconds) - left;
  if (left != 0 && diff != 0) {
    adjustTick = 0.0f;
    adjustRate = std::copysign(std::fabs(adjustRate), float(diff));
    // The 1.0 allows for the real time that passes during the move. From 100 to 222 the difference
    // is 122 and the duration 122 / 61 = 2 s; at 60 per second left reaches about 220, which is
    // 222 less those 2 s. Downwards the rate is -60, so both signs cancel and the duration stays
    // positive.
    adjustDuration = float(double(diff) / (double(adjustRate) + 1.0));
    return;
  }
  // With nothing on the clock, or no difference, the value is taken at once.
  left = seconds;
  adjusting = false;
  RefreshTime();
}

// ---- the wheel

std::string AxInstanceHMG::OuterRingEffect(int32_t index) { return "OuterRingEffect" + std::to_string(index) + ".cmt"; }
std::string AxInstanceHMG::InnerRingEffect(int32_t index) { return "InnerRingEffect" + std::to_string(index) + ".cmt"; }

AxInstanceHMG::AxInstanceHMG() {
  for (int32_t i = 0; i < kOuterSlots; ++i) outerRingEffects.push_back(OuterRingEffect(i));
  for (int32_t i = 0; i < kInnerRooms; ++i) innerRingEffects.push_back(InnerRingEffect(i));
}

AxInstanceHMG::~AxInstanceHMG() {
  StopEffect(arrowInstance);
  ClearInnerRing();
  StopEffect(runeInstance);
}

void AxInstanceHMG::BindPanel() {
  GameInterface& ui = GetGameInterface();
  // Both panels must exist, yet only the point panel is bound and receives the time and value.
  if (ui.HasGamePanel(kInfoPanel) && ui.HasGamePanel(kPointPanel)) panel = kPointPanel;
}

bool AxInstanceHMG::ApplyWheelSync(const HMGSC_RANDWHEEL_SYNC& sync) {
  const uint32_t spinTime = sync.play_time;
  const int32_t innerCount = sync.room_result, target = sync.event_result;
  // A spin naming a room or slot the wheel does not have is refused whole.
  if (spinTime != 0 && (innerCount > kInnerRooms || target < 1 || target > kOuterSlots)) return false;
  // The new record replaces a running spin and its inner ring.
  ClearInnerRing();
  // Stored first because BuildInnerRing reads the entity from it; SetupSpin must also come before
  // the ring, as it sets innerLast. A play_time of 0 leaves the earlier step state and innerLast
  // in place.
  wheel = sync;
  spinLeft = float(spinTime);
  stepTick = 0.0f;
  if (spinTime != 0) SetupSpin(innerCount, target);
  if (wheel.in_hall) BuildInnerRing();
  return true;
}

void AxInstanceHMG::SetupSpin(int32_t innerCount, int32_t targetSlot) {
  // An index, not a count: 3 rooms give 2, and 0 rooms give -1, which builds nothing.
  innerLast = std::clamp(innerCount, 0, kInnerRooms) - 1;
  stepInterval = kFirstStepInterval;
  targetIndex = std::clamp(targetSlot, 1, kOuterSlots) - 1;
  const int32_t r = FirstDraw(uint32_t(innerCount + targetSlot));
  stepsLeft = kMostSteps - r % kStepSpread;
  // Starts far enough back that the last step lands on the target. For 3 rooms and slot 10 the
  // seed is 13, the draw 81 and stepsLeft 54 - 1 = 53; the start is 9 - 17 + 18 = 10, and (10 +
  // 53) % 18 is 9, the index of slot 10.
  currentIndex = targetIndex - stepsLeft % kOuterSlots;
  if (currentIndex < 0) currentIndex += kOuterSlots;
}

void AxInstanceHMG::PlayOuter(int32_t index) {
  if (index < 0 || index >= kOuterSlots) return;
  GetInstanceWorld().PlayOnEntity(wheel.rw_ett_rid, outerRingEffects[size_t(index)].c_str());
}

void AxInstanceHMG::SpinStep(float seconds) {
  AxInstanceWorld& world = GetInstanceWorld();
  stepTick += seconds;
  if (stepsLeft <= 0) {
    // After the stop, the target's effect is replayed roughly every half second.
    if (stepTick > kTargetRepeat) {
      PlayOuter(targetIndex);
      stepTick = 0.0f;
    }
    return;
  }
  // A non-positive interval (no spin set up) steps nothing.
  while (stepsLeft > 0 && stepInterval > 0.0f && stepTick > stepInterval) {
    currentIndex = (currentIndex + 1) % kOuterSlots;
    --stepsLeft;
    world.PlayOnEntity(wheel.rw_ett_rid, spinSound.c_str());
    PlayOuter(currentIndex);
    // Subtracted before the interval grows, so the step just made is charged its own length. The
    // loop catches up after a long frame. The wait rises from 0.2 s to about 0.61 s before the
    // last step.
    stepTick -= stepInterval;
    if (stepsLeft <= kSlowSteps) stepInterval *= kSlowdown;
    if (stepsLeft == 0) WriteLog("Instance", 100, ("the wheel stops on slot " + std::to_string(currentIndex + 1)).c_str());
  }
}

void AxInstanceHMG::BuildInnerRing() {
  AxInstanceWorld& world = GetInstanceWorld();
  if (!world.HasEntity(wheel.rw_ett_rid)) return;
  // Continues from the effects already held, so a repeated call adds no duplicates.
  for (int32_t i = int32_t(innerInstances.size()); i <= innerLast && i < kInnerRooms; ++i)
    innerInstances.push_back(world.PlayOnEntity(wheel.rw_ett_rid, innerRingEffects[size_t(i)].c_str()));
  innerBuilt = true;
}

void AxInstanceHMG::ClearInnerRing() {
  for (NiPointer<NiRefObject>& instance : innerInstances) StopEffect(instance);
  innerInstances.clear();
  innerBuilt = false;
}

void AxInstanceHMG::Update(float seconds) {
  AxInstance::Update(seconds);
  AxInstanceWorld& world = GetInstanceWorld();
  if (!wheel.in_hall) {
    if (runeOn) StopEffect(runeInstance), runeOn = false;
    ClearInnerRing();
    return;
  }
  const uint64_t entity = wheel.rw_ett_rid;
  if (!runeOn) {
    runeInstance = world.PlayOnEntity(entity, "HMG_RandWheel_Rune.cmt");
    // Set only when the effect started, so a failed start is tried again on the next update.
    runeOn = runeInstance != nullptr;
  }
  const bool pointed = world.GetRelation(entity) == 1;
  if (pointed && !arrowOn) {
    arrowInstance = world.PlayOnEntity(entity, "HMG_RandWheel_Arrow.cmt");
    arrowOn = arrowInstance != nullptr;
  } else if (!pointed && arrowOn) {
    StopEffect(arrowInstance);
    arrowOn = false;
  }
  if (wheel.play_time != 0) {
    spinLeft -= seconds;
    SpinStep(seconds);
  }
  // Covers a record that arrived before the wheel entity existed.
  if (innerInstances.empty()) BuildInnerRing();
}

// ---- the crystal tower

void AxInstanceCrystalTower::Update(float seconds) {
  AxInstance::Update(seconds);
  shakeTick += seconds;
  AxInstanceWorld& world = GetInstanceWorld();
  // Without a main player the tick keeps growing, so an overdue shake plays on the first update
  // that has one.
  if (shakeTick > shakePeriod && world.HasMainPlayer()) {
    world.PlayOnMainPlayer("SJT_Boss_Shake.cmt");
    ++shakes;
    shakeTick = shakeSpare = 0.0f;
  }
}

// ---- the tower

void AxInstanceTTT::SetTime(int32_t endSeconds) {
  if (endSeconds > 0) {
    endTime = uint32_t(endSeconds);
    // The argument is an end time, not a duration: end 1000 with the counter at 940 leaves 60. The
    // 64-bit difference keeps a past end time from wrapping, and the clamp makes it 0.
    left = int32_t(std::clamp<int64_t>(int64_t(endTime) - int64_t(GetSecondsCounter()), 0, INT32_MAX));
  } else {
    endTime = 0;
    left = 0;
  }
  RefreshTime();
}

void AxInstanceTTT::Update(float seconds) {
  tick += seconds;
  if (left > 0 && tick > 1.0f) {
    // Recomputed from the counter instead of decremented, so slow frames cause no drift.
    left = int32_t(std::clamp<int64_t>(int64_t(endTime) - int64_t(GetSecondsCounter()), 0, INT32_MAX));
    RefreshTime();
    tick -= std::floor(tick);
  }
}

void AxInstanceTTT::RefreshTime() { GeLuaCall("UpdateTTTInfoTime").Invoke(nullptr, nullptr, left); }

void AxInstanceTTT::Show(bool show) {
  // Calls the base directly, so no main-layer panel is bound; a script panel is switched instead.
  AxInstance::Show(show);
  GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "AxTTTInfo", show ? 1 : 2);
}

// ---- QSZ

void AxInstanceQSZ::BindPanel() {
  if (GetGameInterface().HasGamePanel(kQszPanel)) panel = kQszPanel;
}

void AxInstanceQSZ::SetRewards(const QSZ_REWARD& list) {
  // Entries replace the old list, and a later entry with the same combo count overwrites the
  // earlier one.
  rewards.clear();
  for (const QSZ_COMBO_REWARD& entry : list.rewards)
    if (entry.combo_count != 0) rewards[entry.combo_count] = entry.exp;
}

int32_t AxInstanceQSZ::GetReward(uint32_t combo) const {
  // Combos 0 to 6 look up 7, and 7 to 13 look up 14. The 64-bit key keeps the top band from
  // wrapping to a small one; such a key yields 0.
  const uint64_t key = uint64_t(combo) / kQszBand * kQszBand + kQszBand;
  const auto found = rewards.find(uint32_t(key));
  return found == rewards.end() || key > UINT32_MAX ? 0 : int32_t(uint32_t(found->second));
}
