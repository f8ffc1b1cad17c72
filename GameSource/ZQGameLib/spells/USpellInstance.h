// A cast in progress (least form): the spell instance with its phase, the target description it
// aims at, the cooldown manager's pending marks, the cast condition check and the failure texts.
#pragma once
#include <cstdint>
#include <map>
#include <set>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

// Where a spell goes: kind -1 none, 0 the caster itself, 1 a unit, 3 and 5 a point, 6 a point
// with a direction. The other values are the spell system's, copied as they are.
struct SpellTargetDesc {
  static constexpr int32_t kNone = -1, kSelf = 0, kUnit = 1, kPoint = 5, kPointDir = 6;
  int32_t kind = kNone;
  int32_t value = 0;
  uint64_t id = 0;          // kind 1
  int32_t pointValue = 0;   // kinds 5 and 6
  GePoint3 point{0.0f, 0.0f, 0.0f};
  int32_t extra[4] = {0, 0, 0, 0};
};

// Failure codes of the cast conditions (-1: none).
enum SpellFailure : int32_t { kSpellFailNone = -1, kSpellFailInCast = 5, kSpellFailTooNear = 9 };

class USpellInstance : public NiRefObject {
public:
  // 0 not started, 1 request sent, 2 and 3 winding up, 4 casting while moving.
  enum Phase : int32_t { kNotStarted, kRequested, kWindUp, kWindUpLate, kMoving };

  explicit USpellInstance(int32_t spellId) : m_spellId(spellId) {}
  int32_t GetSpellId() const { return m_spellId; }
  int32_t GetPhase() const { return m_phase; }
  void SetPhase(int32_t phase) { m_phase = phase; }
  uint64_t GetCasterId() const { return m_casterId; }
  void SetCasterId(uint64_t id) { m_casterId = id; }
  void SetTarget(const SpellTargetDesc& target) { m_target = target; }
  const SpellTargetDesc& GetTarget() const { return m_target; }
  // The start time on the caster's clock.
  void Start(double time) { m_startTime = time, m_started = true; }
  bool IsStarted() const { return m_started; }
  double GetStartTime() const { return m_startTime; }
  // The spell system's report that the cast is over.
  bool HasEnded() const { return m_ended; }
  void SetEnded(bool ended) { m_ended = ended; }
  // Set once the instance is finished (by SpellInstanceFinish or the server's answer).
  bool IsFinished() const { return m_finished; }
  void SetFinished(bool finished) { m_finished = finished; }
  bool IsDropped() const { return m_dropped; }
  void SetDropped() { m_dropped = true; }

private:
  int32_t m_spellId;
  int32_t m_phase = kNotStarted;
  uint64_t m_casterId = 0;
  SpellTargetDesc m_target;
  double m_startTime = 0.0;
  bool m_started = false, m_ended = false, m_finished = false, m_dropped = false;
};

// Finishes the instance (null: nothing).
void SpellInstanceFinish(USpellInstance* instance);

// The spell cooldowns of the local player (least form: the pending marks and the display
// resets).
class SpellCDMgr : public NiRefObject {
public:
  void Reset() { m_pending.clear(), ++m_resets; }
  void MarkPending(int32_t spellId) { m_pending.insert(spellId); }
  void ClearPending(int32_t spellId) { m_pending.erase(spellId); }
  bool IsPending(int32_t spellId) const { return m_pending.count(spellId) != 0; }
  void ResetDisplay(int32_t spellId) { ++m_displayResets[spellId]; }
  int32_t GetDisplayResets(int32_t spellId) const;
  int32_t GetResetCount() const { return m_resets; }

private:
  std::set<int32_t> m_pending;
  std::map<int32_t, int32_t> m_displayResets;
  int32_t m_resets = 0;
};

// The cast condition check of a spell against a target: -1 when the spell may be cast, else the
// failure code. The spell system installs its check; none installed answers -1.
using SpellCastCheck = int32_t (*)(int32_t spellId, const SpellTargetDesc& target, int32_t extra);
void SetSpellCastCheck(SpellCastCheck check);
int32_t SpellCanCastInstance(int32_t spellId, const SpellTargetDesc& target, int32_t extra);

// The game text key of a failure code ("" for codes without one).
const char* SpellFailureKey(int32_t code);
// Shows a failure through the installed display (none: nothing).
void ShowSpellFailure(int32_t code);
void SetSpellFailureDisplay(void (*display)(int32_t code, const char* key));
