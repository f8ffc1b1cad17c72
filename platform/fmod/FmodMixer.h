// The stand-in's mixer: the waves of playing events summed into 16-bit stereo at the output's
// rate (linear resampling), each at a gain the event system sets, fading out when stopped with a
// fade. SDL's audio thread pulls frames through Mix; without an output device nothing pulls.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fmod/FmodBank.h"

namespace platform::fmod {

class Mixer {
 public:
  explicit Mixer(uint32_t outputRate) : rate_(outputRate ? outputRate : 44100) {}
  ~Mixer();

  // SDL's audio output when GE_AUDIO allows it (GE_AUDIO=sdl, or a display in use unless
  // GE_AUDIO=none); null with the reason when there is none (silent).
  static std::unique_ptr<Mixer> OpenOutput(std::string& reason);

  // A new voice playing the wave from its start at the gain; 0 when the wave is empty.
  uint64_t Start(std::shared_ptr<const Wave> wave, bool loop, float gain);
  void SetGain(uint64_t voice, float gain);
  // Ends the voice at once (fadeMs <= 0) or after a linear fade.
  void Stop(uint64_t voice, int32_t fadeMs);
  bool Playing(uint64_t voice) const;
  size_t VoiceCount() const;
  uint32_t Rate() const { return rate_; }

  // Writes frames of interleaved stereo samples (the output's callback; tests call it directly).
  void Mix(int16_t* out, size_t frames);

 private:
  struct Voice {
    uint64_t id;
    std::shared_ptr<const Wave> wave;
    double position;  // in the wave's frames
    bool loop;
    float gain, target;
    int64_t fadeLeft = -1;  // frames of the stop fade left; -1 while not stopping
    int64_t fadeTotal = 0;
  };
  static void Callback(void* user, uint8_t* stream, int bytes);

  uint32_t rate_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  uint64_t nextId_ = 1;
  std::vector<float> sum_;
  uint32_t device_ = 0;  // SDL's device id; 0 without output
};

}  // namespace platform::fmod
