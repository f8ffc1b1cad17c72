#include "platform/fmod/FmodMixer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/win32/RealWindow.h"
#include "platform/win32/SdlLibrary.h"

namespace platform::fmod {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputFrames = 1024;  // per callback: about 23 ms

// ALSA (beneath SDL) writes its own lines to stderr while it looks for a device; the one line of
// the stand-in says what came of it.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  auto set = alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
  if (set) set(&QuietAlsa);
}

}  // namespace

Mixer::~Mixer() {
  if (!device_) return;
  std::string reason;
  const platform::sdl::Api* sdl = platform::sdl::Load(reason);
  sdl->CloseAudioDevice(device_);  // waits for a callback in progress
  sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<Mixer> Mixer::OpenOutput(std::string& reason) {
  const char* setting = std::getenv("GE_AUDIO");
  if (setting && std::strcmp(setting, "none") == 0) {
    reason = "GE_AUDIO=none";
    return nullptr;
  }
  const bool forced = setting && std::strcmp(setting, "sdl") == 0;
  if (!forced && !platform::window::DisplayInUse()) {
    reason = "headless";
    return nullptr;
  }
  const platform::sdl::Api* sdl = platform::sdl::Load(reason);
  if (!sdl) return nullptr;
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SilenceAlsa();
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = std::string("no audio (") + sdl->GetError() + ")";
    return nullptr;
  }
  auto mixer = std::make_unique<Mixer>(kOutputRate);
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kOutputFrames;
  want.callback = &Mixer::Callback;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  const SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    reason = std::string("no audio device (") + sdl->GetError() + ")";
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mixer->device_ = device;
  sdl->PauseAudioDevice(device, 0);
  reason = std::string("through ") + (sdl->GetCurrentAudioDriver() ? sdl->GetCurrentAudioDriver() : "?");
  return mixer;
}

void Mixer::Callback(void* user, uint8_t* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream), size_t(bytes > 0 ? bytes : 0) / 4);
}

uint64_t Mixer::Start(std::shared_ptr<const Wave> wave, bool loop, float gain) {
  if (!wave || wave->Frames() == 0) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t id = nextId_++;
  voices_.push_back(Voice{id, std::move(wave), 0.0, loop, gain, gain});
  return id;
}

void Mixer::SetGain(uint64_t voice, float gain) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    if (v.id == voice) v.target = gain;
}

void Mixer::Stop(uint64_t voice, int32_t fadeMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    if (it->id != voice) continue;
    if (fadeMs <= 0) {
      voices_.erase(it);
    } else if (it->fadeLeft < 0) {
      it->fadeTotal = std::max<int64_t>(1, int64_t(fadeMs) * rate_ / 1000);
      it->fadeLeft = it->fadeTotal;
    }
    return;
  }
}

bool Mixer::Playing(uint64_t voice) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Voice& v : voices_)
    if (v.id == voice) return true;
  return false;
}

size_t Mixer::VoiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

void Mixer::Mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  sum_.assign(frames * 2, 0.0f);
  for (Voice& v : voices_) {
    const Wave& w = *v.wave;
    const size_t length = w.Frames();
    const double step = double(w.rate) / double(rate_);
    bool done = false;
    for (size_t f = 0; f < frames && !done; ++f) {
      // The gain glides to its new value over the buffer, so a change makes no click.
      float g = v.gain + (v.target - v.gain) * float(f + 1) / float(frames);
      if (v.fadeLeft >= 0) {
        g *= float(v.fadeLeft) / float(v.fadeTotal);
        if (--v.fadeLeft <= 0) done = true;
      }
      const size_t i0 = size_t(v.position);
      const double frac = v.position - double(i0);
      size_t i1 = i0 + 1;
      if (i1 >= length) i1 = v.loop ? 0 : i0;
      const int16_t* a = &w.samples[i0 * w.channels];
      const int16_t* b = &w.samples[i1 * w.channels];
      const float left = float(a[0] + (b[0] - a[0]) * frac);
      const float right = w.channels == 2 ? float(a[1] + (b[1] - a[1]) * frac) : left;
      sum_[f * 2] += left * g;
      sum_[f * 2 + 1] += right * g;
      v.position += step;
      if (v.position >= double(length)) {
        if (v.loop)
          v.position = std::fmod(v.position, double(length));
        else
          done = true;
      }
    }
    v.gain = v.target;
    if (done) v.fadeLeft = 0;  // marks the voice for removal below
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fadeLeft == 0; }),
                voices_.end());
  for (size_t i = 0; i < frames * 2; ++i)
    out[i] = int16_t(std::lround(std::clamp(sum_[i], -32768.0f, 32767.0f)));
}

}  // namespace platform::fmod
