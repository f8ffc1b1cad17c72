#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fmod/FmodBank.h"
#include "platform/fmod/FmodMixer.h"
#include "platform/fmod/FmodProject.h"
#include "platform/fmod/FmodTest.h"
#include "platform/fmod/fmod_event.h"

namespace {

using platform::fmod::EventDef;
using platform::fmod::GroupDef;
using platform::fmod::ProjectDef;

constexpr size_t kMaxInstancesPerEvent = 64;
constexpr unsigned kReadChunk = 4096;

platform::test::FmodRecord g_record;
struct FailRule {
  FMOD_RESULT result;
  int countdown;  // 0: always
};
std::map<std::string, FailRule> g_failures;
FMOD_SPEAKERMODE g_driverSpeakerMode = FMOD_SPEAKERMODE_STEREO;

// An event started or stopped: recorded, and named on the debug output.
void NoteEvent(const std::string& line) {
  g_record.events.push_back(line);
  OutputDebugStringA(("FMOD: " + line + "\n").c_str());
}

// Records the call; a failure set for it answers instead of FMOD_OK.
FMOD_RESULT Enter(const char* call) {
  g_record.calls.emplace_back(call);
  auto it = g_failures.find(call);
  if (it == g_failures.end()) return FMOD_OK;
  FailRule& rule = it->second;
  if (rule.countdown == 0) return rule.result;
  if (--rule.countdown > 0) return FMOD_OK;
  const FMOD_RESULT r = rule.result;
  g_failures.erase(it);
  return r;
}

bool SameName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

class SystemImpl;
class EventSystemImpl;
EventSystemImpl* g_live = nullptr;

class SystemImpl final : public FMOD::System {
public:
  FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) override {
    if (FMOD_RESULT r = Enter("System::setOutput")) return r;
    g_record.output = output;
    m_output = output;
    return FMOD_OK;
  }
  FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK o, FMOD_FILE_CLOSECALLBACK c, FMOD_FILE_READCALLBACK r,
                            FMOD_FILE_SEEKCALLBACK s, int blockalign) override {
    if (FMOD_RESULT e = Enter("System::setFileSystem")) return e;
    open = o;
    close = c;
    read = r;
    seek = s;
    g_record.fileSystemSet = o != nullptr;
    g_record.blockAlign = blockalign;
    return FMOD_OK;
  }
  FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* minf, int* maxf, FMOD_SPEAKERMODE* mode) override {
    if (FMOD_RESULT r = Enter("System::getDriverCaps")) return r;
    if (id != 0) return FMOD_ERR_INVALID_PARAM;
    if (caps) *caps = 0;
    if (minf) *minf = 8000;
    if (maxf) *maxf = 48000;
    if (mode) *mode = g_driverSpeakerMode;
    return FMOD_OK;
  }
  FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode) override {
    if (FMOD_RESULT r = Enter("System::setSpeakerMode")) return r;
    g_record.speakerMode = mode;
    return FMOD_OK;
  }
  FMOD_RESULT update() override {
    ++g_record.systemUpdates;
    return FMOD_OK;
  }

  // Reads a whole file (through the callbacks when installed), at most limit bytes.
  FMOD_RESULT ReadFile(const std::string& name, size_t limit, std::vector<char>& out) {
    g_record.openedFiles.push_back(name);
    out.clear();
    if (!open) {
      FILE* f = std::fopen(name.c_str(), "rb");
      if (!f) return FMOD_ERR_FILE_NOTFOUND;
      char buffer[kReadChunk];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (out.size() + n > limit) {
          std::fclose(f);
          return FMOD_ERR_FILE_BAD;
        }
        out.insert(out.end(), buffer, buffer + n);
      }
      std::fclose(f);
      return FMOD_OK;
    }
    unsigned size = 0;
    void* handle = nullptr;
    void* user = nullptr;
    const FMOD_RESULT opened = open(name.c_str(), 0, &size, &handle, &user);
    if (opened != FMOD_OK) return opened;
    FMOD_RESULT result = FMOD_OK;
    if (size > limit) {
      result = FMOD_ERR_FILE_BAD;
    } else if (seek && seek(handle, 0, user) != FMOD_OK) {
      result = FMOD_ERR_FILE_BAD;
    } else {
      char buffer[kReadChunk];
      for (;;) {
        unsigned got = 0;
        const FMOD_RESULT r = read ? read(handle, buffer, kReadChunk, &got, user) : FMOD_ERR_FILE_BAD;
        if (got > kReadChunk || out.size() + got > limit) {
          result = FMOD_ERR_FILE_BAD;
          break;
        }
        out.insert(out.end(), buffer, buffer + got);
        if (r == FMOD_ERR_FILE_EOF) break;
        if (r != FMOD_OK) {
          result = r;
          break;
        }
        if (got == 0) break;
      }
    }
    if (close) close(handle, user);
    return result;
  }

  FMOD_FILE_OPENCALLBACK open = nullptr;
  FMOD_FILE_CLOSECALLBACK close = nullptr;
  FMOD_FILE_READCALLBACK read = nullptr;
  FMOD_FILE_SEEKCALLBACK seek = nullptr;
  FMOD_OUTPUTTYPE m_output = FMOD_OUTPUTTYPE_AUTODETECT;
};

class ParameterImpl final : public FMOD::EventParameter {
public:
  ParameterImpl(float lo, float hi) : m_min(lo), m_max(hi), m_value(lo) {}
  FMOD_RESULT getRange(float* lo, float* hi) override {
    if (FMOD_RESULT r = Enter("EventParameter::getRange")) return r;
    if (lo) *lo = m_min;
    if (hi) *hi = m_max;
    return FMOD_OK;
  }
  FMOD_RESULT setValue(float value) override {
    if (FMOD_RESULT r = Enter("EventParameter::setValue")) return r;
    m_value = value < m_min ? m_min : (value > m_max ? m_max : value);
    return FMOD_OK;
  }
  FMOD_RESULT getValue(float* value) override {
    if (!value) return FMOD_ERR_INVALID_PARAM;
    *value = m_value;
    return FMOD_OK;
  }

private:
  float m_min, m_max, m_value;
};

// What the event system does for its events' sound (defined below the event system).
class EventImpl;
void StartSound(EventSystemImpl* owner, EventImpl& event);
void StopSound(EventSystemImpl* owner, EventImpl& event, int32_t fadeMs);

class EventImpl final : public FMOD::Event {
public:
  enum State { kIdle, kPlaying, kStopping };
  EventImpl(const EventDef& def, EventSystemImpl* owner, std::string path)
      : m_def(def), m_owner(owner), m_param(def.paramMin, def.paramMax), m_pan(def.panMin, def.panMax),
        m_path(std::move(path)) {}

  FMOD_RESULT start() override {
    if (FMOD_RESULT r = Enter("Event::start")) return r;
    std::string line = "start " + m_path;
    if (m_def.hasParam) {
      float value = 0.0f;
      m_param.getValue(&value);
      char text[32];
      std::snprintf(text, sizeof text, " param00=%g", value);
      line += text;
    }
    NoteEvent(line);
    m_state = kPlaying;
    m_started = GetTickCount();
    StartSound(m_owner, *this);
    return FMOD_OK;
  }
  FMOD_RESULT stop(bool immediate) override {
    if (FMOD_RESULT r = Enter("Event::stop")) return r;
    if (m_state == kIdle) return FMOD_OK;
    if (m_state == kPlaying) {
      NoteEvent("stop " + m_path);
      m_state = kStopping;
      m_stopAt = GetTickCount() + static_cast<DWORD>(immediate ? 0 : m_def.fadeMs);
      StopSound(m_owner, *this, immediate ? 0 : m_def.fadeMs);
    }
    return FMOD_OK;
  }
  FMOD_RESULT setCallback(FMOD_EVENT_CALLBACK callback, void* userdata) override {
    if (FMOD_RESULT r = Enter("Event::setCallback")) return r;
    m_callback = callback;
    m_user = userdata;
    return FMOD_OK;
  }
  FMOD_RESULT getParameter(const char* name, FMOD::EventParameter** parameter) override {
    if (FMOD_RESULT r = Enter("Event::getParameter")) return r;
    if (!name || !parameter) return FMOD_ERR_INVALID_PARAM;
    if (m_def.hasParam && std::strcmp(name, "param00") == 0) {
      *parameter = &m_param;
      return FMOD_OK;
    }
    if (m_def.hasPan && std::strcmp(name, "3D PAN") == 0) {
      *parameter = &m_pan;
      return FMOD_OK;
    }
    *parameter = nullptr;
    return FMOD_ERR_EVENT_NOTFOUND;
  }
  FMOD_RESULT set3DAttributes(const FMOD_VECTOR* p, const FMOD_VECTOR* v, const FMOD_VECTOR*) override {
    if (FMOD_RESULT r = Enter("Event::set3DAttributes")) return r;
    if (p) m_position = *p;
    if (v) m_velocity = *v;
    return FMOD_OK;
  }
  FMOD_RESULT get3DAttributes(FMOD_VECTOR* p, FMOD_VECTOR* v, FMOD_VECTOR*) override {
    if (FMOD_RESULT r = Enter("Event::get3DAttributes")) return r;
    if (p) *p = m_position;
    if (v) *v = m_velocity;
    return FMOD_OK;
  }
  FMOD_RESULT getPropertyByIndex(int index, void* value, bool) override {
    if (FMOD_RESULT r = Enter("Event::getPropertyByIndex")) return r;
    if (!value) return FMOD_ERR_INVALID_PARAM;
    switch (index) {
      case FMOD_EVENTPROPERTY_MODE: *static_cast<uint32_t*>(value) = m_def.mode; return FMOD_OK;
      case FMOD_EVENTPROPERTY_3D_MINDISTANCE: *static_cast<float*>(value) = m_def.minDistance; return FMOD_OK;
      case FMOD_EVENTPROPERTY_3D_MAXDISTANCE: *static_cast<float*>(value) = m_def.maxDistance; return FMOD_OK;
      default: return FMOD_ERR_INVALID_PARAM;
    }
  }
  FMOD_RESULT getInfo(int* index, char** name, FMOD_EVENT_INFO* info) override {
    if (FMOD_RESULT r = Enter("Event::getInfo")) return r;
    if (index) *index = 0;
    if (name) *name = const_cast<char*>(m_def.name.c_str());
    if (info) {
      info->lengthms = m_def.loop ? -1 : m_def.lengthMs;
      info->positionms = m_state == kIdle ? 0 : static_cast<int32_t>(GetTickCount() - m_started);
      const int banks = m_def.bank.empty() ? 0 : 1;
      if (info->wavebankinfo && info->maxwavebanks > 0 && banks) {
        std::snprintf(info->wavebankinfo[0].name, sizeof info->wavebankinfo[0].name, "%s", m_def.bank.c_str());
      }
      info->maxwavebanks = banks;
    }
    return FMOD_OK;
  }
  FMOD_RESULT setVolume(float volume) override {
    if (FMOD_RESULT r = Enter("Event::setVolume")) return r;
    if (volume < 0 || volume > 1) return FMOD_ERR_INVALID_PARAM;
    m_volume = volume;
    return FMOD_OK;
  }
  FMOD_RESULT getVolume(float* volume) override {
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = m_volume;
    return FMOD_OK;
  }

  // True when the event ends now: its length has passed or its stop fade is over.
  bool DueToFinish(DWORD now) const {
    if (m_state == kStopping) return static_cast<int32_t>(now - m_stopAt) >= 0;
    if (m_state != kPlaying || m_def.loop || m_def.lengthMs < 0) return false;
    return now - m_started >= static_cast<DWORD>(m_def.lengthMs);
  }
  void Finish() {
    m_state = kIdle;
    StopSound(m_owner, *this, 0);
    FMOD_EVENT_CALLBACK cb = m_callback;
    void* user = m_user;
    if (cb) cb(this, FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED, nullptr, nullptr, user);
  }
  State GetState() const { return m_state; }
  const EventDef& Def() const { return m_def; }
  const FMOD_VECTOR& Position() const { return m_position; }
  float Volume() const { return m_volume; }
  uint64_t m_voice = 0;  // the mixer's voice while the event sounds

private:
  const EventDef& m_def;
  EventSystemImpl* m_owner;
  State m_state = kIdle;
  DWORD m_started = 0;
  DWORD m_stopAt = 0;
  FMOD_EVENT_CALLBACK m_callback = nullptr;
  void* m_user = nullptr;
  ParameterImpl m_param;
  ParameterImpl m_pan;
  FMOD_VECTOR m_position, m_velocity;
  float m_volume = 1.0f;
  std::string m_path;  // "group/event"
};

class GroupImpl final : public FMOD::EventGroup {
public:
  GroupImpl(const GroupDef& def, EventSystemImpl* owner) : m_def(def), m_owner(owner) {}
  FMOD_RESULT getEvent(const char* name, FMOD_EVENT_MODE mode, FMOD::Event** event) override;

  const GroupDef& Def() const { return m_def; }
  // Every instance of every event of the group.
  void Collect(std::vector<EventImpl*>& out) {
    for (auto& [index, pool] : m_pools)
      for (auto& e : pool) out.push_back(e.get());
  }

private:
  const GroupDef& m_def;
  EventSystemImpl* m_owner;
  std::map<size_t, std::vector<std::unique_ptr<EventImpl>>> m_pools;  // by event index
};

class ProjectImpl final : public FMOD::EventProject {
public:
  ProjectImpl(ProjectDef def, EventSystemImpl* owner) : m_def(std::move(def)) {
    for (const GroupDef& g : m_def.groups) m_groups.push_back(std::make_unique<GroupImpl>(g, owner));
  }
  FMOD_RESULT getGroup(const char* name, bool, FMOD::EventGroup** group) override {
    if (FMOD_RESULT r = Enter("EventProject::getGroup")) return r;
    if (!name || !group) return FMOD_ERR_INVALID_PARAM;
    for (auto& g : m_groups) {
      if (SameName(g->Def().path, name)) {
        *group = g.get();
        return FMOD_OK;
      }
    }
    *group = nullptr;
    return FMOD_ERR_EVENT_NOTFOUND;
  }
  const ProjectDef& Def() const { return m_def; }
  std::vector<std::unique_ptr<GroupImpl>>& Groups() { return m_groups; }

private:
  ProjectDef m_def;
  std::vector<std::unique_ptr<GroupImpl>> m_groups;
};

class CategoryImpl final : public FMOD::EventCategory {
public:
  FMOD_RESULT setVolume(float volume) override {
    if (FMOD_RESULT r = Enter("EventCategory::setVolume")) return r;
    if (volume < 0 || volume > 1) return FMOD_ERR_INVALID_PARAM;
    m_volume = volume;
    return FMOD_OK;
  }
  FMOD_RESULT getVolume(float* volume) override {
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = m_volume;
    return FMOD_OK;
  }
  FMOD_RESULT setMute(bool mute) override {
    if (FMOD_RESULT r = Enter("EventCategory::setMute")) return r;
    m_mute = mute;
    return FMOD_OK;
  }
  FMOD_RESULT getMute(bool* mute) override {
    if (!mute) return FMOD_ERR_INVALID_PARAM;
    *mute = m_mute;
    return FMOD_OK;
  }

private:
  float m_volume = 1.0f;
  bool m_mute = false;
};

class EventSystemImpl final : public FMOD::EventSystem {
public:
  FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extra, FMOD_EVENT_INITFLAGS) override {
    if (FMOD_RESULT r = Enter("EventSystem::init")) return r;
    if (m_initialised) return FMOD_ERR_INITIALIZED;
    if (maxchannels <= 0) return FMOD_ERR_INVALID_PARAM;
    g_record.maxChannels = maxchannels;
    g_record.initFlags = flags;
    g_record.extraDriverData = extra;
    m_initialised = true;
    if (m_system.m_output != FMOD_OUTPUTTYPE_NOSOUND) {
      std::string reason;
      m_mixer = platform::fmod::Mixer::OpenOutput(reason);
      if (m_mixer)
        OutputDebugStringA(("FMOD: sound " + reason + "\n").c_str());
      else if (reason != "headless")
        OutputDebugStringA(("FMOD: silent: " + reason + "\n").c_str());
    }
    return FMOD_OK;
  }
  FMOD_RESULT release() override {
    Enter("EventSystem::release");
    if (g_live == this) g_live = nullptr;
    m_mixer.reset();  // the output stops before the events go
    delete this;
    return FMOD_OK;
  }
  FMOD_RESULT update() override {
    ++g_record.eventSystemUpdates;
    if (!m_project) return FMOD_OK;
    const DWORD now = GetTickCount();
    std::vector<EventImpl*> all;
    for (auto& g : m_project->Groups()) g->Collect(all);
    std::vector<EventImpl*> due;
    for (EventImpl* e : all)
      if (e->DueToFinish(now)) due.push_back(e);
    for (EventImpl* e : due) e->Finish();
    if (m_mixer)
      for (EventImpl* e : all)
        if (e->m_voice) m_mixer->SetGain(e->m_voice, Gain(*e));
    return FMOD_OK;
  }
  FMOD_RESULT getSystemObject(FMOD::System** system) override {
    if (FMOD_RESULT r = Enter("EventSystem::getSystemObject")) return r;
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = &m_system;
    return FMOD_OK;
  }
  FMOD_RESULT setMediaPath(const char* path) override {
    if (FMOD_RESULT r = Enter("EventSystem::setMediaPath")) return r;
    m_mediaPath = path ? path : "";
    g_record.mediaPath = m_mediaPath;
    return FMOD_OK;
  }
  FMOD_RESULT load(const char* name, FMOD_EVENT_LOADINFO*, FMOD::EventProject** project) override {
    if (FMOD_RESULT r = Enter("EventSystem::load")) return r;
    if (!m_initialised) return FMOD_ERR_UNINITIALIZED;
    if (!name || !project) return FMOD_ERR_INVALID_PARAM;
    std::vector<char> bytes;
    if (FMOD_RESULT r = m_system.ReadFile(m_mediaPath + name, platform::fmod::kMaxProjectBytes, bytes)) return r;
    ProjectDef def;
    if (!platform::fmod::ParseProject(bytes.data(), bytes.size(), def, nullptr)) return FMOD_ERR_FILE_BAD;
    m_project = std::make_unique<ProjectImpl>(std::move(def), this);
    m_categories.clear();
    for (const std::string& c : m_project->Def().categories) m_categories[c] = std::make_unique<CategoryImpl>();
    m_loadedBanks.clear();
    *project = m_project.get();
    return FMOD_OK;
  }
  FMOD_RESULT getCategory(const char* name, FMOD::EventCategory** category) override {
    if (FMOD_RESULT r = Enter("EventSystem::getCategory")) return r;
    if (!name || !category) return FMOD_ERR_INVALID_PARAM;
    auto it = m_categories.find(name);
    if (it == m_categories.end()) return FMOD_ERR_EVENT_NOTFOUND;
    *category = it->second.get();
    return FMOD_OK;
  }
  FMOD_RESULT getReverbPreset(const char* name, FMOD_REVERB_PROPERTIES* prop, int* index) override {
    if (FMOD_RESULT r = Enter("EventSystem::getReverbPreset")) return r;
    if (!name || !prop) return FMOD_ERR_INVALID_PARAM;
    if (!m_project) return FMOD_ERR_EVENT_NOTFOUND;
    const auto& reverbs = m_project->Def().reverbs;
    for (size_t i = 0; i < reverbs.size(); ++i) {
      if (!SameName(reverbs[i].name, name)) continue;
      *prop = FMOD_REVERB_PROPERTIES{};
      prop->Environment = reverbs[i].environment;
      prop->DecayTime = reverbs[i].decay;
      if (index) *index = static_cast<int>(i);
      return FMOD_OK;
    }
    return FMOD_ERR_EVENT_NOTFOUND;
  }
  FMOD_RESULT setReverbProperties(const FMOD_REVERB_PROPERTIES* prop) override {
    if (FMOD_RESULT r = Enter("EventSystem::setReverbProperties")) return r;
    if (!prop) return FMOD_ERR_INVALID_PARAM;
    g_record.reverb = *prop;
    ++g_record.reverbSets;
    return FMOD_OK;
  }
  FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                      const FMOD_VECTOR* forward, const FMOD_VECTOR* up) override {
    if (FMOD_RESULT r = Enter("EventSystem::set3DListenerAttributes")) return r;
    if (listener != 0) return FMOD_ERR_INVALID_PARAM;
    if (pos) g_record.listenerPosition = *pos, m_listener = *pos;
    if (vel) g_record.listenerVelocity = *vel;
    if (forward) g_record.listenerForward = *forward;
    if (up) g_record.listenerUp = *up;
    ++g_record.listenerSets;
    return FMOD_OK;
  }

  // Loads an event's bank through the file callbacks once. A bank that holds no waves of ours
  // (or a broken one, with one line) leaves its events silent.
  FMOD_RESULT LoadBank(const std::string& bank) {
    if (bank.empty() || m_loadedBanks.count(bank)) return FMOD_OK;
    std::vector<char> bytes;
    if (FMOD_RESULT r = m_system.ReadFile(m_mediaPath + bank + ".fsb", 64u << 20, bytes)) return r;
    platform::fmod::WaveMap waves;
    std::string error;
    if (!platform::fmod::ReadBank(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), waves, error) &&
        error != "no wave bank")
      OutputDebugStringA(("FMOD: bank " + bank + ": " + error + "; its events are silent\n").c_str());
    m_loadedBanks[bank] = std::move(waves);
    return FMOD_OK;
  }
  ProjectImpl* Project() { return m_project.get(); }
  platform::fmod::Mixer* GetMixer() { return m_mixer.get(); }

  // The wave an event plays: its bank's wave of its wave name (its own name by default).
  std::shared_ptr<const platform::fmod::Wave> WaveOf(const EventDef& def) const {
    auto bank = m_loadedBanks.find(def.bank);
    if (bank == m_loadedBanks.end()) return nullptr;
    std::string name = def.wave.empty() ? def.name : def.wave;
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    auto wave = bank->second.find(name);
    return wave == bank->second.end() ? nullptr : wave->second;
  }

  // The event's volume, its category's and the master category's (a muted one silences), and for
  // a 3D event the inverse distance roll-off from the listener: 1 within the minimum distance,
  // minimum / distance beyond it, held from the maximum distance on.
  float Gain(const EventImpl& e) const {
    float gain = e.Volume();
    for (const std::string* name : {&e.Def().category, &kMaster}) {
      auto it = m_categories.find(*name);
      if (it == m_categories.end()) continue;
      float volume = 1.0f;
      bool mute = false;
      it->second->getVolume(&volume);
      it->second->getMute(&mute);
      gain *= mute ? 0.0f : volume;
    }
    if (e.Def().mode == FMOD_3D) {
      const FMOD_VECTOR& p = e.Position();
      const float dx = p.x - m_listener.x, dy = p.y - m_listener.y, dz = p.z - m_listener.z;
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      const float nearest = e.Def().minDistance, farthest = std::max(e.Def().maxDistance, nearest);
      if (nearest > 0.0f && d > nearest) gain *= nearest / std::min(d, farthest);
    }
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  }

private:
  ~EventSystemImpl() override = default;

  SystemImpl m_system;
  bool m_initialised = false;
  std::string m_mediaPath;
  std::unique_ptr<ProjectImpl> m_project;
  std::map<std::string, std::unique_ptr<CategoryImpl>> m_categories;
  std::map<std::string, platform::fmod::WaveMap> m_loadedBanks;
  std::unique_ptr<platform::fmod::Mixer> m_mixer;
  FMOD_VECTOR m_listener;
  static const std::string kMaster;
};

const std::string EventSystemImpl::kMaster = "master";

void StartSound(EventSystemImpl* owner, EventImpl& event) {
  platform::fmod::Mixer* mixer = owner ? owner->GetMixer() : nullptr;
  if (!mixer) return;
  if (event.m_voice) mixer->Stop(event.m_voice, 0);
  event.m_voice = mixer->Start(owner->WaveOf(event.Def()), event.Def().loop, owner->Gain(event));
}

void StopSound(EventSystemImpl* owner, EventImpl& event, int32_t fadeMs) {
  platform::fmod::Mixer* mixer = owner ? owner->GetMixer() : nullptr;
  if (mixer && event.m_voice) mixer->Stop(event.m_voice, fadeMs);
  if (fadeMs <= 0) event.m_voice = 0;
}

FMOD_RESULT GroupImpl::getEvent(const char* name, FMOD_EVENT_MODE, FMOD::Event** event) {
  if (FMOD_RESULT r = Enter("EventGroup::getEvent")) return r;
  if (!name || !event) return FMOD_ERR_INVALID_PARAM;
  *event = nullptr;
  for (size_t i = 0; i < m_def.events.size(); ++i) {
    const EventDef& def = m_def.events[i];
    if (!SameName(def.name, name)) continue;
    if (FMOD_RESULT r = m_owner->LoadBank(def.bank)) return r;
    auto& pool = m_pools[i];
    for (auto& e : pool) {
      if (e->GetState() == EventImpl::kIdle) {
        *event = e.get();
        return FMOD_OK;
      }
    }
    if (pool.size() >= kMaxInstancesPerEvent) return FMOD_ERR_EVENT_FAILED;
    pool.push_back(std::make_unique<EventImpl>(def, m_owner, m_def.path + "/" + def.name));
    *event = pool.back().get();
    return FMOD_OK;
  }
  return FMOD_ERR_EVENT_NOTFOUND;
}

}  // namespace

const char* FMOD_ErrorString(FMOD_RESULT result) {
  switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_EVENT_FAILED: return "An Event failed to be retrieved, most likely due to 'just fail' being specified as the max playbacks behavior.";
    case FMOD_ERR_EVENT_NOTFOUND: return "The requested event, event group, event category or event property could not be found.";
    case FMOD_ERR_FILE_BAD: return "Error loading file.";
    case FMOD_ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
    case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
    case FMOD_ERR_INITIALIZED: return "Cannot call this command after System::init.";
    case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case FMOD_ERR_OUTPUT_INIT: return "Error initializing output device.";
    case FMOD_ERR_UNINITIALIZED: return "This command failed because System::init or System::setDriver was not called.";
  }
  return "Unknown error.";
}

namespace FMOD {

FMOD_RESULT EventSystem_Create(EventSystem** eventsystem) {
  if (FMOD_RESULT r = Enter("EventSystem_Create")) return r;
  if (!eventsystem) return FMOD_ERR_INVALID_PARAM;
  if (g_live) return FMOD_ERR_INITIALIZED;
  g_live = new EventSystemImpl;
  *eventsystem = g_live;
  return FMOD_OK;
}

}  // namespace FMOD

namespace platform::test {

const FmodRecord& FmodRecorded() { return g_record; }
void FmodReset() {
  g_record = FmodRecord{};
  g_failures.clear();
  g_driverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
}
void FmodFailCall(const std::string& call, FMOD_RESULT result, int nth) {
  g_failures[call] = FailRule{result, nth < 0 ? 0 : nth};
}
void FmodClearFailures() { g_failures.clear(); }
void FmodSetDriverSpeakerMode(FMOD_SPEAKERMODE mode) { g_driverSpeakerMode = mode; }

std::vector<std::string> FmodCatalogue() {
  std::vector<std::string> out;
  if (!g_live || !g_live->Project()) return out;
  for (const GroupDef& g : g_live->Project()->Def().groups)
    for (const EventDef& e : g.events) out.push_back(g.path + "/" + e.name);
  return out;
}
int FmodPlayingCount() {
  if (!g_live || !g_live->Project()) return 0;
  std::vector<EventImpl*> all;
  for (auto& g : g_live->Project()->Groups()) g->Collect(all);
  int n = 0;
  for (EventImpl* e : all) n += e->GetState() != EventImpl::kIdle;
  return n;
}
bool FmodSystemAlive() { return g_live != nullptr; }
float FmodEventGain(FMOD::Event* event) {
  return g_live && event ? g_live->Gain(*static_cast<EventImpl*>(event)) : 0.0f;
}
bool FmodEventSounding(FMOD::Event* event) {
  auto* e = static_cast<EventImpl*>(event);
  return g_live && e && e->m_voice && g_live->GetMixer() && g_live->GetMixer()->Playing(e->m_voice);
}

}  // namespace platform::test
