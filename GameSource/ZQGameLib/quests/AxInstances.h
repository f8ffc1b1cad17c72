// The behaviour of the instance the player is in, one class per instance kind of table 31: the
// count-down, the instance's panel (35, 36 or 76 of the main layer) and the kind's own effects (the
// wheel's spin, the crystal tower's shake, the QSZ rewards, the tower's end time).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "zqproto.h"

class UCinematicDataInstance;

// What the instances reach of the world, installed by the world; until then every answer is "none".
class AxInstanceWorld {
public:
  virtual ~AxInstanceWorld() = default;
  // The current logic map.
  virtual uint32_t GetCurrentMapId() { return 0; }
  virtual bool HasMainPlayer() { return false; }
  virtual bool HasEntity(uint64_t entityId) { return false; }
  // A cinematic started on the entity (or the main player) through its cinematic slot; null when
  // the unit is missing or the cinematic could not start.
  // (Defined beside the instances, where the cinematic's type is whole.)
  virtual NiPointer<UCinematicDataInstance> PlayOnEntity(uint64_t entityId, const char* file);
  virtual NiPointer<UCinematicDataInstance> PlayOnMainPlayer(const char* file);
  // Stops an instance the calls above started.
  virtual void StopEffect(UCinematicDataInstance* instance) {}
  // The spell system's relation test of the main player to the entity.
  virtual int32_t GetRelation(uint64_t entityId) { return 0; }
  // The soul flight from the source unit to the nearest non-player character of the type (any type
  // for 0 or less) around the main player; false when nothing flew.
  virtual bool PlaySoulFlight(uint64_t sourceId, int32_t npcTypeId, float speed) { return false; }
  // The quest trace list rebuilds its display (an instance ended).
  virtual void RefreshQuestTrace() {}
  // The observer follows shared observable 20 (the display mode applied) while attached.
  virtual void WatchDisplayMode(class AxInstanceResChangeObserver* observer, bool attach) {}
  // A text of the interface string table; null when the table does not hold it.
  virtual const char* GetUIString(int32_t index) { return nullptr; }
};
AxInstanceWorld& GetInstanceWorld();
// Null restores the default.
void SetInstanceWorld(AxInstanceWorld* world);

class AxInstance {
public:
  virtual ~AxInstance();
  // The base count-down.
  virtual void Update(float seconds);
  virtual void SetTime(int32_t seconds);
  virtual void SetValue(int32_t value) {}
  virtual void RefreshTime() {}
  virtual void ResetTick();
  virtual void OnTimeOut() {}
  virtual bool KeepsTracePanel() const { return false; }
  // The quest list's trace panel gives way to the instance (unless it keeps it).
  virtual void Show(bool show);
  virtual bool IsTimeFrozen() const { return frozen; }

  int32_t GetLeft() const { return left; }

protected:
  int32_t left = 0;
  float tick = 0.0f;
  bool frozen = false;
};

// Panel 35 with the count-down; a server reset re-times it smoothly.
class AxInstanceDefault : public AxInstance {
public:
  static constexpr int32_t kInfoPanel = 35;
  static constexpr int32_t kValueSlot = 13;

  void Update(float seconds) override;
  void SetTime(int32_t seconds) override;
  void SetValue(int32_t value) override;
  void RefreshTime() override;
  void Show(bool show) override;
  // The panel of the kind, when the main layer has it.
  virtual void BindPanel();
  // SC_RESET_TIMER: the count-down moves to the value at the adjusting rate.
  void ResetTimer(int32_t seconds);

  int32_t GetPanel() const { return panel; }
  bool IsAdjusting() const { return adjusting; }

protected:
  bool adjusting = false;
  float adjustDuration = 0.0f;
  float adjustRate = 60.0f;
  float adjustTick = 0.0f;
  int32_t panel = 0;  // the bound main-layer panel, 0 while none
};

class AxInstancePointDefault : public AxInstanceDefault {};

// The wheel: 18 outer slots stepping to the server's target, up to 5 inner rooms, the rune and the
// arrow on the wheel entity.
class AxInstanceHMG : public AxInstancePointDefault {
public:
  static constexpr int32_t kPointPanel = 76;
  static constexpr int32_t kOuterSlots = 18;
  static constexpr int32_t kInnerRooms = 5;

  AxInstanceHMG();
  ~AxInstanceHMG() override;
  void Update(float seconds) override;
  void BindPanel() override;
  // The 25 bytes after the type word of 5051 type 1. A record naming no room beyond 5 and no slot
  // outside 1..18 is taken; others keep the wheel as it is (false).
  bool ApplyWheelSync(const HMGSC_RANDWHEEL_SYNC& sync);
  void SetupSpin(int32_t innerCount, int32_t targetSlot);
  void BuildInnerRing();

  int32_t GetCurrentIndex() const { return currentIndex; }
  int32_t GetTargetIndex() const { return targetIndex; }
  int32_t GetStepsLeft() const { return stepsLeft; }
  float GetStepInterval() const { return stepInterval; }
  size_t GetInnerCount() const { return innerInstances.size(); }
  bool IsArrowOn() const { return arrowOn; }
  bool IsRuneOn() const { return runeOn; }
  static std::string OuterRingEffect(int32_t index);
  static std::string InnerRingEffect(int32_t index);

private:
  void SpinStep(float seconds);
  void ClearInnerRing();
  void PlayOuter(int32_t index);

  HMGSC_RANDWHEEL_SYNC wheel{};
  float spinLeft = 0.0f;
  float stepInterval = -1.0f;
  float stepTick = 0.0f;
  std::vector<std::string> outerRingEffects;
  std::string spinSound = "OuterRingSound.cmt";
  int32_t targetIndex = -1;
  int32_t currentIndex = 0;
  int32_t stepsLeft = 0;
  std::vector<std::string> innerRingEffects;
  std::vector<NiPointer<UCinematicDataInstance>> innerInstances;
  int32_t innerLast = -1;
  NiPointer<UCinematicDataInstance> arrowInstance;
  NiPointer<UCinematicDataInstance> runeInstance;
  bool arrowOn = false;
  bool innerBuilt = false;
  bool runeOn = false;
};

// The crystal tower: the boss shakes the main player every period.
class AxInstanceCrystalTower : public AxInstanceDefault {
public:
  explicit AxInstanceCrystalTower(float period) : shakePeriod(period) {}
  void Update(float seconds) override;
  int32_t GetShakes() const { return shakes; }

private:
  float shakePeriod;
  float shakeTick = 0.0f;
  float shakeSpare = 0.0f;
  int32_t shakes = 0;
};

// The tower: the count-down is the end time on the server's seconds minus now.
class AxInstanceTTT : public AxInstanceDefault {
public:
  void Update(float seconds) override;
  void SetTime(int32_t endSeconds) override;
  void RefreshTime() override;
  void Show(bool show) override;
  uint32_t GetEndTime() const { return endTime; }

private:
  uint32_t endTime = 0;
};

// A quest-trace instance: no count-down, the trace panel stays.
class AxInstanceQuestTrace : public AxInstance {
public:
  void Update(float) override {}
  bool KeepsTracePanel() const override { return true; }
};

// QSZ: panel 36, its state and its combo rewards.
class AxInstanceQSZ : public AxInstanceDefault {
public:
  static constexpr int32_t kQszPanel = 36;
  void BindPanel() override;
  void SetProgress(int32_t state) { progress = state; }
  int32_t GetProgress() const { return progress; }
  // The map emptied, then each entry with a combo count kept under it.
  void SetRewards(const QSZ_REWARD& rewards);
  // The experience of the band the combo count reaches (key c / 7 * 7 + 7), low 32 bits; 0 when absent.
  int32_t GetReward(uint32_t combo) const;

private:
  int32_t progress = 0;
  std::map<uint32_t, uint64_t> rewards;
};
