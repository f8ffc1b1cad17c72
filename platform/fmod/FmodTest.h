// Test seams of the sound event system stand-in. Client code never uses these.
#pragma once
#include <string>
#include <vector>

#include "platform/fmod/fmod_event.h"

namespace platform::test {

// What the system was told, in order and as last set.
struct FmodRecord {
  std::vector<std::string> calls;        // "EventSystem::init", "Event::start"...
  std::vector<std::string> events;       // "start group/event [param00=v]", "stop group/event"
  std::vector<std::string> openedFiles;  // names handed to the open callback (or read from disk)
  int32_t output = -1;
  int32_t speakerMode = -1;
  int32_t maxChannels = 0;
  uint32_t initFlags = 0;
  void* extraDriverData = nullptr;
  bool fileSystemSet = false;
  int32_t blockAlign = -1;
  std::string mediaPath;
  int32_t listenerSets = 0;
  FMOD_VECTOR listenerPosition, listenerVelocity, listenerForward, listenerUp;
  int32_t reverbSets = 0;
  FMOD_REVERB_PROPERTIES reverb;
  int32_t systemUpdates = 0;
  int32_t eventSystemUpdates = 0;
};
const FmodRecord& FmodRecorded();
// Forgets the records and the failures (the live system, if any, stays).
void FmodReset();

// The named call ("EventSystem::load", "EventGroup::getEvent", "Event::getParameter"...) answers
// result: always (nth 0) or on its nth call from now (once).
void FmodFailCall(const std::string& call, FMOD_RESULT result, int nth = 0);
void FmodClearFailures();

// The speaker mode driver 0 reports (stereo unless set).
void FmodSetDriverSpeakerMode(FMOD_SPEAKERMODE mode);

// The loaded project's events as "group/event" paths; empty without a project.
std::vector<std::string> FmodCatalogue();
// Instances started and not yet reported finished.
int FmodPlayingCount();
// Whether a live event system exists.
bool FmodSystemAlive();
// The gain an event of the live system sounds at (its volume, categories and 3D roll-off), and
// whether the mixer plays a wave for it (false without an audio output).
float FmodEventGain(FMOD::Event* event);
bool FmodEventSounding(FMOD::Event* event);

}  // namespace platform::test
