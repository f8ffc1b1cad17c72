// The built-in stage functions of the spell kinds: stage 1 at the start, 3 at the Effect event,
// 6 at Interrupt, 8 at Finish.
#include <cmath>

#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// "GetSpellEffectType" of the request serial (0 for any answer that is not a number).
int32_t EffectType(const USpellInstance& s) {
  // Starts at zero so that an answer the reader does not store still gives type 0.
  double out = 0.0;
  GeLuaCall("GetSpellEffectType").Invoke(GeLuaReadNumber, &out, s.GetRequestSerial());
  // The range is tested before the cast because converting a double that int32_t cannot hold is
  // undefined. An answer of 71.9 becomes 71, while NaN or 3e9 becomes 0.
  return std::isfinite(out) && std::fabs(out) < 2147483647.0 ? static_cast<int32_t>(out) : 0;
}

void PlayCast(USpellInstance& s) {
  s.PlayStage(1);
  s.PlayStage(8);
}

// Kinds 1, 2 and 5 start here, filling slots 0 and 1; their interrupt and finish functions all
// call StopCastCinematics.
void StartCastCinematics(USpellInstance& s) {
  s.SetCastCinematic(0, s.PlayStage(6));
  s.SetCastCinematic(1, s.PlayStage(10));
}

void Ended(USpellInstance& s) { s.SetState(USpellInstance::kEnded); }
void EndedStopped(USpellInstance& s) {
  s.SetState(USpellInstance::kEnded);
  s.StopCastCinematics();
}
void EndedFinished(USpellInstance& s) {
  EndedStopped(s);
  s.Finish();
}

void Kind0Start(USpellInstance& s) {
  s.SetState(USpellInstance::kStarted);
  // Type 71 stays in kStarted: no turn, no cast and no end mark from here.
  if (EffectType(s) == 71) return;
  s.TurnOwner();
  PlayCast(s);
  s.MarkEndNow();
}

void Kind1Start(USpellInstance& s) {
  s.SetState(USpellInstance::kReading);
  StartCastCinematics(s);
  s.TurnOwner();
}
void Kind1Effect(USpellInstance& s) {
  s.StopCastCinematics();
  PlayCast(s);
  s.MarkEndNow();
  s.TurnOwner();
}

void Kind2Start(USpellInstance& s) {
  s.SetState(USpellInstance::kChannel);
  StartCastCinematics(s);
  s.TurnOwner();
}
void Kind5Start(USpellInstance& s) {
  s.SetState(USpellInstance::kChannelMoving);
  StartCastCinematics(s);
  s.TurnOwner();
}
void Kind2Effect(USpellInstance& s) {
  // Type 72 leaves the instance as it was, without a cast or an end mark.
  if (EffectType(s) == 72) return;
  PlayCast(s);
  s.MarkEndNow();
  s.TurnOwner();
}
// Kind 5 ends through EndedFinished alone; only kind 2 adds stage 14, after Finish has run.
void Kind2Finish(USpellInstance& s) {
  EndedFinished(s);
  s.PlayStage(14);
}

void Kind3Effect(USpellInstance& s) {
  const USpellProperty* property = s.GetProperty();
  // A missing property does not block the cast; only a known TargetMode of 3 does.
  if (property && property->fly.TargetMode == 3) return;
  PlayCast(s);
  s.TurnOwner();
}
void Kind4Effect(USpellInstance& s) { PlayCast(s); }

}  // namespace

// Kind and stage share one key, so kind 2 at stage 8 is 40. Stages must stay within 0 to 15, or
// they run into the next kind's keys. Null means the pair has no built-in function, as with stage
// 1 of kinds 3 and 4.
SpellStageFunction DefaultSpellStage(int32_t kind, int32_t stage) {
  switch (kind * 16 + stage) {
    case 0 * 16 + 1: return Kind0Start;
    case 0 * 16 + 8: return Ended;
    case 1 * 16 + 1: return Kind1Start;
    case 1 * 16 + 3: return Kind1Effect;
    case 1 * 16 + 6:
    case 1 * 16 + 8: return EndedStopped;
    case 2 * 16 + 1: return Kind2Start;
    case 2 * 16 + 3: return Kind2Effect;
    case 2 * 16 + 6: return EndedStopped;
    case 2 * 16 + 8: return Kind2Finish;
    case 5 * 16 + 1: return Kind5Start;
    case 5 * 16 + 3: return Kind2Effect;
    case 5 * 16 + 6: return EndedStopped;
    case 5 * 16 + 8: return EndedFinished;
    case 3 * 16 + 3: return Kind3Effect;
    case 3 * 16 + 6:
    case 3 * 16 + 8: return Ended;
    case 4 * 16 + 3: return Kind4Effect;
    case 4 * 16 + 6:
    case 4 * 16 + 8: return Ended;
    default: return nullptr;
  }
}
