/*
 * Plays FMOD events by path and keeps each one under an integer id until FMOD reports it finished.
 * InitEventSystem has to succeed first, since the play calls return -1 while m_ready is false. A
 * play call finds the event, takes a free id and stores the event in m_2d, m_3d or m_panned; the
 * finish callback removes it and frees the id. Update drives FMOD, moves the listener and then
 * adjusts the events in m_panned. FMOD reads its files through static hooks, which request a
 * download for a file they cannot open.
 */
#include "engine/modules/SoundManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/GeGbkRule.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// The static file hooks reach the manager through this pointer. The last one constructed holds it,
// and a destructor clears it only when it still points to that object.
SoundManager* g_currentSound = nullptr;
FMOD_VECTOR g_previousListener;  // the listener's position at the last update

constexpr const char* kSoundRoot = "morvath_sound/";
constexpr const char* kParam = "param00";
constexpr const char* kPan = "3D PAN";
constexpr int kPriorityKnown = 13;
constexpr int kPriorityOther = 14;

bool Check(FMOD_RESULT r) {
  if (r == FMOD_OK) return true;
  std::printf("FMOD error! (%d) %s\n", static_cast<int>(r), FMOD_ErrorString(r));
  return false;
}

FMOD_VECTOR ToVector(const GePoint3& p) { return FMOD_VECTOR{p.x, p.y, p.z}; }

// A zero, infinite or NaN dt gives a zero vector, so no bad quotient reaches FMOD. Moving 2 units
// in 0.5 seconds gives 4 units per second.
FMOD_VECTOR Velocity(const FMOD_VECTOR& now, const FMOD_VECTOR& before, float dt) {
  if (!(dt != 0.0f) || !std::isfinite(dt)) return FMOD_VECTOR{};
  return FMOD_VECTOR{(now.x - before.x) / dt, (now.y - before.y) / dt, (now.z - before.z) / dt};
}

// Sets the parameter to value when value lies within its range.
void SetInRange(FMOD::Event* event, float value) {
  FMOD::EventParameter* p = nullptr;
  if (event->getParameter(kParam, &p) != FMOD_OK || !p) return;
  float lo = 0, hi = 0;
  if (p->getRange(&lo, &hi) != FMOD_OK) return;
  // A value outside the range is dropped, not clamped, so the parameter keeps what it had.
  if (value >= lo && value <= hi) p->setValue(value);
}

bool HasPan(FMOD::Event* event) {
  FMOD::EventParameter* p = nullptr;
  return event->getParameter(kPan, &p) == FMOD_OK && p;
}

}  // namespace

// ---- file hook: the event system reads its project and banks through the game's file system

FMOD_RESULT SoundManager::FileOpen(const char* name, int, unsigned int* size, void** handle, void**) {
  if (!name || !size || !handle) return FMOD_ERR_INVALID_PARAM;
  GeFileSystem* fs = GeFileSystem::Instance();
  const bool known = fs->Exists(name);
  if (known) {
    if (GeFile* file = fs->Open(name, 0)) {
      *size = file->GetSize();
      *handle = file;
      return FMOD_OK;
    }
  }
  // Reached when the file is absent or would not open. The request below does not rescue this
  // call, which still reports the file as not found.
  std::string normalized = name;
  NormalizeFileName(normalized);
  bool white = false;
  // white stays false unless the reader stores an answer. A file that exists but would not open,
  // or one the script accepts, is requested with kPriorityKnown.
  GeLuaCall("IsSoundInWhiteList").Invoke(&GeLuaReadBool, &white, normalized);
  if (SoundManager* sound = SoundManager::Current()) {
    sound->GetDownloads().RequestFile(normalized, GeFileStateMgrNdls::kFileAlone,
                                      known || white ? kPriorityKnown : kPriorityOther, true, true);
  }
  return FMOD_ERR_FILE_NOTFOUND;
}

FMOD_RESULT SoundManager::FileClose(void* handle, void*) {
  if (!handle) return FMOD_ERR_INVALID_PARAM;
  // The handle is the GeFile that FileOpen gave to FMOD; this delete ends its life.
  delete static_cast<GeFile*>(handle);
  return FMOD_OK;
}

FMOD_RESULT SoundManager::FileRead(void* handle, void* buffer, unsigned int size, unsigned int* read, void*) {
  if (!handle) return FMOD_ERR_INVALID_PARAM;
  GeFile* file = static_cast<GeFile*>(handle);
  const uint32_t total = file->GetSize();
  const uint32_t at = file->Tell();
  const uint32_t left = at < total ? total - at : 0;
  const uint32_t want = size < left ? size : left;
  const uint32_t got = want && buffer ? file->Read(buffer, want) : 0;
  if (read) *read = got;
  // A short read still delivers its bytes: at offset 80 of 100, a request for 50 reads 20, reports
  // 20 in *read and returns FMOD_ERR_FILE_EOF.
  return got < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT SoundManager::FileSeek(void* handle, unsigned int position, void*) {
  if (!handle) return FMOD_ERR_INVALID_PARAM;
  static_cast<GeFile*>(handle)->Seek(0, static_cast<int32_t>(position));
  return FMOD_OK;
}

SoundManager::SoundManager() { g_currentSound = this; }

SoundManager::~SoundManager() {
  Release();
  if (g_currentSound == this) g_currentSound = nullptr;
}

SoundManager* SoundManager::Current() { return g_currentSound; }

void SoundManager::Release() {
  // The system object, project, categories and events all came from the event system and end with
  // it, so their pointers are only dropped afterwards.
  if (m_eventSystem) m_eventSystem->release();
  m_eventSystem = nullptr;
  m_system = nullptr;
  m_project = nullptr;
  for (auto& c : m_categories) c = nullptr;
  m_2d.clear();
  m_3d.clear();
  m_panned.clear();
  m_ready = false;
  m_downloads.Clear();
}

// A failed step before the categories returns with m_ready false, though m_eventSystem may already
// be set. The next call releases that leftover before it creates a new one.
void SoundManager::InitEventSystem(const char* mediaFolder, HWND window) {
  for (bool& b : m_inUse) b = false;
  if (m_eventSystem) Release();
  if (!Check(FMOD::EventSystem_Create(&m_eventSystem))) return;
  if (!Check(m_eventSystem->getSystemObject(&m_system))) return;
  if (m_system->setOutput(FMOD_OUTPUTTYPE_DSOUND) != FMOD_OK) return;
  // The hooks must be in place before load, so that the project is read through them; the speaker
  // mode must be chosen before init.
  m_system->setFileSystem(&FileOpen, &FileClose, &FileRead, &FileSeek, 0);
  FMOD_SPEAKERMODE speakers = FMOD_SPEAKERMODE_STEREO;
  if (!Check(m_system->getDriverCaps(0, nullptr, nullptr, nullptr, &speakers))) return;
  if (!Check(m_system->setSpeakerMode(speakers))) return;
  if (!Check(m_eventSystem->init(256, 26, window, FMOD_EVENT_INIT_NORMAL))) return;
  if (!Check(m_eventSystem->setMediaPath(mediaFolder ? mediaFolder : ""))) return;
  if (!Check(m_eventSystem->load("morvath.fev", nullptr, &m_project))) return;
  static const char* const kNames[kCategoryCount] = {"background music", "sound effect", "Ui", "master"};
  for (int i = 0; i < kCategoryCount; ++i) {
    // A category the project lacks does not stop start-up. Its slot stays null, and the volume and
    // mute setters refuse it.
    if (!Check(m_eventSystem->getCategory(kNames[i], &m_categories[i]))) m_categories[i] = nullptr;
  }
  m_ready = true;
}

// Turns a path into the group and event names FindEvent looks up. "Ui\Click" gives group
// "morvath_sound/ui" and event "click"; a bare "Click" gives group "morvath_sound".
bool SoundManager::SplitEventPath(const char* path, std::string& group, std::string& event) {
  if (!path) return false;
  std::string p = path;
  // ASCII folded and '\\' turned, stepping over GBK double-byte characters whole.
  for (size_t i = 0; i < p.size(); ++i) {
    // The second byte of a GBK character can have the value of a backslash or a capital letter,
    // and changing it would corrupt the character.
    if (GbkCharLength(p, i) == 2) {
      ++i;
      continue;
    }
    p[i] = p[i] == '\\' ? '/' : GeAsciiLower(p[i]);
  }
  // With the root in front every path has a group: a bare name is an event of the root.
  if (p.find(kSoundRoot) == std::string::npos) p = kSoundRoot + p;
  const size_t slash = p.rfind('/');
  group = p.substr(0, slash);
  event = p.substr(slash + 1);
  return true;
}

FMOD::Event* SoundManager::FindEvent(const char* path) {
  if (!m_project) return nullptr;
  std::string group, name;
  if (!SplitEventPath(path, group, name)) return nullptr;
  FMOD::EventGroup* g = nullptr;
  if (m_project->getGroup(group.c_str(), false, &g) != FMOD_OK || !g) return nullptr;
  FMOD::Event* e = nullptr;
  if (g->getEvent(name.c_str(), FMOD_EVENT_DEFAULT, &e) != FMOD_OK) return nullptr;
  return e;
}

// Searches first..last in a circle, starting just after the last id given out, so a freed id is
// not reused at once. With range 1..3 and cursor 2 it tries 3, 1, 2 and then returns -1. The
// cursor moves only on success.
int32_t SoundManager::TakeId(int32_t first, int32_t last, int32_t& cursor) {
  int32_t id = cursor;
  for (;;) {
    id = id >= last || id < first ? first : id + 1;
    if (!m_inUse[id]) {
      m_inUse[id] = true;
      cursor = id;
      return id;
    }
    if (id == cursor) return -1;
  }
}

int32_t SoundManager::PlayEvent(const char* path, int32_t parameter) {
  if (!m_ready) return -1;
  FMOD::Event* e = FindEvent(path);
  if (!e) return -1;
  // The half puts the value midway between two whole numbers: parameter 3 sets 3.5. Zero or a
  // negative parameter leaves the event's own value.
  if (parameter > 0) SetInRange(e, static_cast<float>(parameter) + 0.5f);
  const int32_t id = TakeId(kFirst2DId, kLast2DId, m_cursor2D);
  if (id < 0) {
    std::printf("2D Event Instance 分配失败！\n");
    return -1;
  }
  // Attached before start, with this as user data, because the finish callback is what gives the
  // id back.
  e->setCallback(&SoundManager::EventCallback, this);
  e->start();
  m_2d[id] = e;
  return id;
}

// Works as PlayEvent does, but with ids from the 3D range. An event that has the "3D PAN"
// parameter goes to m_panned, where UpdatePanning sets that parameter; the others go to m_3d.
int32_t SoundManager::PlayEvent3D(const char* path, const GePoint3& position, int32_t parameter) {
  if (!m_ready) return -1;
  FMOD::Event* e = FindEvent(path);
  if (!e) return -1;
  if (parameter > 0) SetInRange(e, static_cast<float>(parameter) + 0.5f);
  const int32_t id = TakeId(kFirst3DId, kLast3DId, m_cursor3D);
  if (id < 0) {
    std::printf("3D Event Instance 分配失败！\n");
    return -1;
  }
  const FMOD_VECTOR pos = ToVector(position);
  const FMOD_VECTOR still{};
  // The position is set before start so the sound does not begin somewhere else; it has no earlier
  // position, hence the zero velocity.
  e->set3DAttributes(&pos, &still);
  e->setCallback(&SoundManager::EventCallback, this);
  e->start();
  (HasPan(e) ? m_panned : m_3d)[id] = e;
  return id;
}

FMOD_RESULT SoundManager::EventCallback(FMOD_EVENT* event, FMOD_EVENT_CALLBACKTYPE type, void*, void*,
                                        void* userdata) {
  if (type == FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED && userdata)
    static_cast<SoundManager*>(userdata)->OnFinished(event);
  return FMOD_OK;
}

// FMOD reports only the event pointer, so the maps are searched by value. The return must follow
// the erase directly, because erasing invalidates the iterator.
void SoundManager::OnFinished(FMOD::Event* event) {
  for (auto* map : {&m_2d, &m_3d, &m_panned}) {
    for (auto it = map->begin(); it != map->end(); ++it) {
      if (it->second != event) continue;
      m_inUse[it->first] = false;
      map->erase(it);
      return;
    }
  }
}

// One id has to name one event across the three maps, which relies on the 2D and 3D id ranges not
// overlapping.
FMOD::Event* SoundManager::GetInstance(int32_t id) const {
  for (const auto* map : {&m_2d, &m_3d, &m_panned}) {
    auto it = map->find(id);
    if (it != map->end()) return it->second;
  }
  return nullptr;
}

bool SoundManager::StopEvent(int32_t id) {
  auto it = m_2d.find(id);
  if (it == m_2d.end()) return false;
  // False asks for a stop that is not immediate, so the event may fade out. The entry stays in the
  // map and the id stays taken until the finish callback arrives.
  it->second->stop(false);
  std::printf("Stop Event ID: %d\n", id);
  return true;
}

bool SoundManager::StopEvent3D(int32_t id) {
  auto it = m_3d.find(id);
  if (it == m_3d.end()) {
    it = m_panned.find(id);
    if (it == m_panned.end()) return false;
  }
  it->second->stop(false);
  return true;
}

bool SoundManager::SetEvent3DPosition(float dt, int32_t id, const GePoint3& position) {
  auto it = m_3d.find(id);
  if (it == m_3d.end()) return false;
  FMOD_VECTOR old, oldVelocity;
  // The old position is read back from FMOD before it is overwritten, as the velocity comes from
  // the difference.
  it->second->get3DAttributes(&old, &oldVelocity);
  const FMOD_VECTOR now = ToVector(position);
  const FMOD_VECTOR velocity = Velocity(now, old, dt);
  it->second->set3DAttributes(&now, &velocity);
  return true;
}

void SoundManager::SetEventParameter(int32_t id, float value) {
  auto it = m_2d.find(id);
  if (it != m_2d.end()) SetInRange(it->second, value);
}

bool SoundManager::SetEvent3DVolume(int32_t id, float volume) {
  auto it = m_3d.find(id);
  if (it == m_3d.end()) return false;
  it->second->setVolume(volume);
  return true;
}

// Asks the FMOD project first and falls back to the sound table when the event is not found, which
// includes the time before a project is loaded. A negative length means endless, and a table
// length of 0 counts as unknown. On false, the outputs are left unchanged.
bool SoundManager::GetEventLength(const char* path, int32_t& lengthMs, bool& endless) {
  if (FMOD::Event* e = FindEvent(path)) {
    FMOD_EVENT_WAVEBANKINFO bank;
    FMOD_EVENT_INFO info;
    // Tells FMOD that the wave bank array has room for one entry, the local bank.
    info.maxwavebanks = 1;
    info.wavebankinfo = &bank;
    // An event whose information cannot be read has no length; the table is not asked.
    if (e->getInfo(nullptr, nullptr, &info) != FMOD_OK) return false;
    lengthMs = info.lengthms;
    endless = info.lengthms < 0;
    return true;
  }
  std::string name = std::string("Morvath_Sound/") + (path ? path : "");
  NormalizeFileName(name);
  const GeSoundInfo* s = FindSoundInfo(name);
  if (!s || s->lengthMs == 0) return false;
  lengthMs = static_cast<int32_t>(s->lengthMs);
  endless = s->lengthMs < 0;
  return true;
}

// An unknown event or unreadable property is reported as FMOD_2D, so callers cannot tell failure
// from a real 2D event.
uint32_t SoundManager::GetEventMode(const char* path) {
  FMOD::Event* e = FindEvent(path);
  uint32_t mode = 0;
  if (!e || e->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode) != FMOD_OK) return FMOD_2D;
  return mode;
}

bool SoundManager::SetCategoryVolume(int32_t category, float volume) {
  // Written as a negated range test so that NaN is refused as well.
  if (!m_ready || !(volume >= 0.0f && volume <= 1.0f)) return false;
  if (category < 0 || category > kUi || !m_categories[category]) return false;
  m_categories[category]->setVolume(volume);
  return true;
}

// Accepts every category index, while SetCategoryVolume stops at kUi.
bool SoundManager::SetCategoryMute(int32_t category, bool mute) {
  if (!m_ready || category < 0 || category >= kCategoryCount || !m_categories[category]) return false;
  m_categories[category]->setMute(mute);
  return true;
}

void SoundManager::SetReverbPreset(const char* name) {
  if (!m_eventSystem) return;
  FMOD_REVERB_PROPERTIES props;
  // When the preset cannot be read, the reverb in effect stays.
  if (!Check(m_eventSystem->getReverbPreset(name ? name : "", &props))) return;
  Check(m_eventSystem->setReverbProperties(&props));
}

void SoundManager::Update(float dt, const GeAudioListener* listener) {
  if (!m_eventSystem) return;
  if (m_system) m_system->update();
  m_eventSystem->update();
  if (!listener) return;
  const FMOD_VECTOR pos = ToVector(listener->position);
  // Needs the position of the previous update, so g_previousListener may be replaced only after
  // this.
  const FMOD_VECTOR velocity = Velocity(pos, g_previousListener, dt);
  const FMOD_VECTOR forward = ToVector(listener->forward);
  const FMOD_VECTOR up = ToVector(listener->up);
  m_eventSystem->set3DListenerAttributes(0, &pos, &velocity, &forward, &up);
  g_previousListener = pos;
  UpdatePanning(pos);
}

void SoundManager::UpdatePanning(const FMOD_VECTOR& listener) {
  for (auto& [id, e] : m_panned) {
    FMOD::EventParameter* pan = nullptr;
    float lo = 0, hi = 0, near = 0, far = 0;
    FMOD_VECTOR at, velocity;
    if (e->getParameter(kPan, &pan) != FMOD_OK || !pan || pan->getRange(&lo, &hi) != FMOD_OK) return;
    if (e->getPropertyByIndex(FMOD_EVENTPROPERTY_3D_MINDISTANCE, &near, true) != FMOD_OK ||
        e->getPropertyByIndex(FMOD_EVENTPROPERTY_3D_MAXDISTANCE, &far, true) != FMOD_OK)
      return;
    if (e->get3DAttributes(&at, &velocity) != FMOD_OK) return;
    const float dx = at.x - listener.x, dy = at.y - listener.y, dz = at.z - listener.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    float value;
    if (far <= near || d >= far) {
      value = hi;  // an empty distance band has no middle: treated as beyond it
    } else if (d <= near) {
      value = lo;
    } else {
      // Linear between the two distances: with near 10, far 50 and range 0 to 1, a distance of 20
      // gives 0.25.
      value = lo + (d - near) / (far - near) * (hi - lo);
    }
    pan->setValue(value);
  }
}
