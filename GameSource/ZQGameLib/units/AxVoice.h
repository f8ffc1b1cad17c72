// A unit's voice lines: one event name each, taken from the NPC appearance table (table 28's five
// voice texts) or from the sound event table (the NPC's template id under an NPC or monster kind),
// and the per-unit component that holds them by slot and plays them at the unit.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class Unit;

// One voice line: its event and the instance playing (-1 when none). Deleting it stops the line.
class AxVoice {
public:
  virtual ~AxVoice();
  AxVoice(const AxVoice&) = delete;
  AxVoice& operator=(const AxVoice&) = delete;
  // Stops its own instance, then plays the event at the position (parameter 0); the new
  // instance id, -1 for an empty name or a failed play.
  int32_t Play(const GePoint3& position);
  void Stop();
  const std::string& GetEventName() const { return m_eventName; }
  int32_t GetInstance() const { return m_instance; }
  // The playing instance has ended on its own.
  void Forget() { m_instance = -1; }

protected:
  AxVoice() = default;
  std::string m_eventName;
  int32_t m_instance = -1;
};

// Kinds 0-4: the first to fifth voice text of the appearance row; another kind or no row: silent.
class AxAppearanceVoice : public AxVoice {
public:
  AxAppearanceVoice(uint32_t appearanceId, int32_t kind);
};

// Kinds 0-5 name the sound kinds NPC start, NPC end, monster start, monster end, NPC AI and
// monster AI sound; the key's number is the template id of the unit's NPC record. Another kind,
// no record or no table: silent.
class AxSoundTableVoice : public AxVoice {
public:
  AxSoundTableVoice(uint64_t unitId, int32_t kind);
  // The sound kind of a voice kind, -1 outside 0-5.
  static int32_t SoundKindOf(int32_t voiceKind);
};

// The voices of one unit by slot.
class AxPlayVoice : public NiRefObject {
public:
  // An NPC's slots: its greeting, its standing line and its moving line.
  static constexpr int32_t kGreetingSlot = 0;
  static constexpr int32_t kStandSlot = 3;
  static constexpr int32_t kMoveSlot = 6;

  explicit AxPlayVoice(Unit* owner) : m_owner(owner) {}
  ~AxPlayVoice() override;
  // Restarts the slot's line at the owner; -1 without a voice or an owner.
  int32_t PlayVoice(int32_t slot);
  void StopVoice(int32_t slot);
  // A playing line follows the owner; one the audio module reports ended is forgotten.
  void UpdateVoicePosition(int32_t slot, float seconds);
  // Takes the voice. Null is ignored; a silent voice is deleted and the slot keeps its own;
  // otherwise it replaces (and stops) the slot's voice.
  void SetVoice(int32_t slot, AxVoice* voice);
  const AxVoice* GetVoice(int32_t slot) const;
  void ForgetOwner() { m_owner = nullptr; }

private:
  Unit* m_owner;
  std::map<int32_t, std::unique_ptr<AxVoice>> m_voices;
};
