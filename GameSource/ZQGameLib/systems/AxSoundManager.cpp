/*
 * Turns sound kinds, keys and ids into event names and plays them through the module that Audio()
 * picks. Kind-based calls build a key for PlayByKey, which finds the table row, hands over its
 * reverb setting and passes the event to PlaySound or PlayBgMusicEvent. The manager keeps the one
 * music instance and the last mount footstep event, while unit positions and the map id come
 * through the registered hooks. AxMountSoundPlayer holds two loops of its own; it needs an owner
 * before Start, then an Update per frame to move and fade them.
 */
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Indexed by SoundEventKind, so the order must follow the enum: kind 5 gives "BGM_", kind 20
// "IDM_". A kind inserted in the enum needs its prefix at the same place here.
constexpr const char* kPrefixes[SOUND_EVENT_COUNT] = {
    "VNS_", "VNE_", "VMS_", "VMH_", "VME_", "BGM_", "IP_",  "IT_",  "IU_",   "ID_",    "EP_",
    "ET_",  "EU_",  "ED_",  "VMAI_", "VNAI_", "FTM_", "VS_", "MUP_", "MDOWN_", "IDM_", "MOM_"};
constexpr char kScriptControlled[] = "script_ctrl";
constexpr char kSoundFolder[] = "morvath_sound/";
constexpr char kPeopleStep[] = "footstep/peoplestep";

SoundUnitHooks g_unitHooks;
// The third text of table 154 handed to the audio module last.
std::string g_lastSetting;

GeAudioModule* g_audio = nullptr;

// Asked anew on every use, so setting the override back to null returns to the engine's module at
// once.
GeAudioModule* Audio() { return g_audio ? g_audio : GeAudioModuleImpl::Peek(); }

bool FinitePoint(const GePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
GePoint3 ToAudio(const GePoint3& p) { return GePoint3{p.x / 100.0f, p.y / 100.0f, p.z / 100.0f}; }

const tagAUDIO_CONFIG* FindKey(const std::string& key) {
  const AxSoundEventTable* table = FindStoredTable<AxSoundEventTable>();
  return table ? table->FindRow(key.c_str()) : nullptr;
}

// The state is zeroed first, so it is defined even when no hook is set. The position may already
// be written when the answer is false; callers must use it only after true.
bool FindUnit(uint64_t id, GePoint3& at, int32_t& state) {
  state = 0;
  return id != 0 && g_unitHooks.findUnit && g_unitHooks.findUnit(id, at, state) && FinitePoint(at);
}

// A bank name is a plain file name: no folders, no parent steps.
bool IsPlainFileName(const std::string& name) {
  // An empty name is refused too, as it would make the path "data/musics/.fsb".
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

const char* SoundEventPrefix(int32_t kind) { return kind >= 0 && kind < SOUND_EVENT_COUNT ? kPrefixes[kind] : nullptr; }

void SetSoundUnitHooks(const SoundUnitHooks& hooks) { g_unitHooks = hooks; }
void SetSoundAudioModule(GeAudioModule* audio) { g_audio = audio; }

void AxPlaySoundImpl(const char* name) {
  if (name && *name) AxSoundManager::Instance().PlaySound(name, nullptr, 0);
}

void PlaySoundAtPosition(const char* name, float x, float y, float z) {
  if (!name || !*name) return;
  const GePoint3 at{x, y, z};
  AxSoundManager::Instance().PlaySound(name, &at, 0);
}

AxSoundManager& AxSoundManager::Instance() {
  static AxSoundManager manager;
  return manager;
}

// Nothing is stopped here: music still playing runs on, and its id is lost to this class.
void AxSoundManager::Reset() {
  m_bgMusic = -1;
  m_bgMusicName.clear();
  m_footstepMount = 0;
  m_footstepEvent.clear();
  g_lastSetting.clear();
}

void AxSoundManager::PlaySoundById(int32_t soundId) {
  const AxDataSoundTable* table = FindStoredTable<AxDataSoundTable>();
  const tagres_Sound* record = table ? table->FindRow(soundId) : nullptr;
  if (!record || !Audio()) return;
  // The instance id is dropped, so the caller has no handle to stop or move this sound.
  PlaySound(record->event.Get(), nullptr, 0);
}

int32_t AxSoundManager::PlaySound(const char* name, const GePoint3* position, int32_t parameter) {
  GeAudioModule* audio = Audio();
  if (!audio || !name || !*name) return -1;
  if (!position) return audio->PlayEvent(name, parameter);
  // A position that is not finite plays nothing.
  if (!FinitePoint(*position)) return -1;
  return audio->PlayEvent3D(name, ToAudio(*position), parameter);
}

bool AxSoundManager::StopSound(int32_t instance) {
  GeAudioModule* audio = Audio();
  if (!audio || instance < 0) return false;
  // The id does not tell whether it came from a 2D or a 3D play, so the 3D stop is tried when the
  // 2D one fails.
  return audio->StopEvent(instance) || audio->StopEvent3D(instance);
}

bool AxSoundManager::UpdateSoundPosition(float dt, int32_t instance, const GePoint3& position) {
  GeAudioModule* audio = Audio();
  if (!audio || instance == -1 || !FinitePoint(position)) return false;
  return audio->SetEvent3DPosition(std::isfinite(dt) ? dt : 0.0f, instance, ToAudio(position));
}

std::string AxSoundManager::GetEventName(int32_t number, int32_t kind, int32_t second) const {
  const char* prefix = SoundEventPrefix(kind);
  if (!prefix) return std::string();
  char key[64];
  // Number 12 of kind 20 gives "IDM_12", with second 3 "IDM_12_3". The longest possible key has 28
  // characters, well within the buffer.
  if (second < 1)
    std::snprintf(key, sizeof key, "%s%d", prefix, number);
  else
    std::snprintf(key, sizeof key, "%s%d_%d", prefix, number, second);
  const tagAUDIO_CONFIG* record = FindKey(key);
  return record ? std::string(record->sound.Get()) : std::string();
}

int32_t AxSoundManager::PlayByKey(const char* key, bool music, const GePoint3* position, int32_t parameter) {
  GeAudioModule* audio = Audio();
  // The table is tested apart from the row: without the table the running music is left alone,
  // while a missing row for a music key stops it below.
  if (!audio || !key || !FindStoredTable<AxSoundEventTable>()) return -1;
  const tagAUDIO_CONFIG* record = FindKey(key);
  if (!record) {
    if (music && m_bgMusic != -1) {
      StopSound(m_bgMusic);
      m_bgMusic = -1;
    }
    return -1;
  }
  const std::string setting = record->setting.Get();
  // The preset is handed over only when it differs from the last one, and before the event starts.
  if (setting != g_lastSetting) {
    audio->SetReverbPreset(setting.c_str());
    g_lastSetting = setting;
  }
  if (music) return PlayBgMusicEvent(record->sound.Get()) ? 1 : 0;
  return PlaySound(record->sound.Get(), position, parameter);
}

int32_t AxSoundManager::PlayItemSound(int32_t kind, int32_t number, const GePoint3* position, int32_t parameter) {
  const char* prefix = SoundEventPrefix(kind);
  if (!prefix) return -1;
  return PlayByKey((prefix + std::to_string(number)).c_str(), kind == SOUND_EVENT_BACKGROUND_MUSIC, position, parameter);
}

int32_t AxSoundManager::PlayByKind(int32_t kind, const char* text, const GePoint3* position, int32_t parameter) {
  const char* prefix = SoundEventPrefix(kind);
  if (!prefix) return -1;
  return PlayByKey((std::string(prefix) + (text ? text : "")).c_str(), kind == SOUND_EVENT_BACKGROUND_MUSIC, position,
                   parameter);
}

bool AxSoundManager::PlayBgMusicEvent(const char* name) {
  const std::string requested = name ? name : "";
  // False here means nothing changed: this music already has an instance, or the name leaves the
  // music to the scripts.
  if ((m_bgMusic != -1 && requested == m_bgMusicName) || requested == kScriptControlled) return false;
  GeAudioModule* audio = Audio();
  if (!audio) return false;
  std::string event = GbkToLowerAscii(requested);
  // The lowered, prefixed name serves only to find the bank; the event is played under the name as
  // requested.
  if (event.find(kSoundFolder) == std::string::npos) event = kSoundFolder + event;
  const std::string bank = GetSoundBankName(event.c_str());
  const std::string file = "data/musics/" + bank + ".fsb";
  if (IsPlainFileName(bank) && FileExists(file.c_str())) {
    m_bgMusicName = requested;
  } else {
    // The bank is not here (yet): the scripts name the music to play instead.
    GbkToLowerAsciiInPlace(m_bgMusicName);
    // The script is given the previous music's name, not the requested one, and its answer becomes
    // the current name. An empty answer leaves silence.
    m_bgMusicName = GeLuaCall("GetDefaultBGMusicName").ReturnStringOfString(m_bgMusicName.c_str());
  }
  // The old instance must be stopped before its id is overwritten, or nothing could stop it any
  // more.
  if (m_bgMusic != -1) StopSound(m_bgMusic);
  m_bgMusic = m_bgMusicName.empty() ? -1 : audio->PlayEvent(m_bgMusicName.c_str(), 0);
  return m_bgMusic != -1;
}

bool AxSoundManager::IsMapMusicManaged() const {
  const uint32_t mapId = g_unitHooks.mapId ? g_unitHooks.mapId() : 0;
  const tagAUDIO_CONFIG* record = FindKey("BGM_" + std::to_string(mapId));
  // Without a row for the map, or without the table, the music counts as managed here.
  return !record || std::string(record->sound.Get()) != kScriptControlled;
}

bool AxSoundManager::StopBackgroundMusic() {
  if (!IsMapMusicManaged()) return false;
  const bool stopped = StopSound(m_bgMusic);
  // The name stays, but with the id at -1 the same music can be started again.
  m_bgMusic = -1;
  return stopped;
}

bool AxSoundManager::PlayFootstep(int32_t groundBits, int32_t mountId) {
  if (groundBits <= 0) return false;
  int32_t n = 0;
  // Finds the place of the highest set bit: 8 gives 3, and so does 12, as lower bits are ignored.
  for (int32_t a = groundBits; a > 1; a >>= 1) ++n;
  const char* event = "";
  if (mountId < 1) {
    event = kPeopleStep;
  } else if (mountId == m_footstepMount) {
    event = m_footstepEvent.c_str();
  } else if (const tagAUDIO_CONFIG* record = FindKey("FTM_" + std::to_string(mountId))) {
    // Only a found row is cached; a mount without one is looked up again at the next step and
    // stays silent.
    m_footstepMount = mountId;
    m_footstepEvent = record->sound.Get();
    event = m_footstepEvent.c_str();
  }
  GePoint3 at;
  int32_t state = 0;
  const uint64_t me = g_unitHooks.localPlayerId ? g_unitHooks.localPlayerId() : 0;
  // FindUnit answers finite positions only.
  if (!FindUnit(me, at, state)) return false;
  // The audio module sets the event's parameter to n + 0.5 for n above 0.
  GeAudioModule* audio = Audio();
  if (audio && *event) audio->PlayEvent3D(event, ToAudio(at), n);
  // True means the player was found, even when no step sounded.
  return true;
}

// ---- the mount's loops

void AxMountSoundPlayer::Init() {
  // Forgets the loops without stopping them, so call Stop first if they may be playing.
  m_owner = 0;
  m_idle = m_move = -1;
  m_idleVolume = m_moveVolume = 0.0f;
}

void AxMountSoundPlayer::Start(int32_t mountId) {
  GePoint3 at;
  int32_t state = 0;
  if (!FindUnit(m_owner, at, state)) return;
  // Runs after the owner check, so loops already playing go on when the owner is not found. It
  // also sets both volumes to 0, so the new loops start silent and Update fades one in.
  Stop();
  AxSoundManager& sounds = AxSoundManager::Instance();
  const std::string idle = sounds.GetEventName(mountId, SOUND_EVENT_SYSTEM_MOUNT_IDLE, 0);
  const std::string move = sounds.GetEventName(mountId, SOUND_EVENT_SYSTEM_MOUNT_MOVE, 0);
  m_idle = sounds.PlaySound(idle.c_str(), &at, 0);
  m_move = sounds.PlaySound(move.c_str(), &at, 0);
  if (GeAudioModule* audio = Audio()) {
    if (m_idle != -1) audio->SetEvent3DVolume(m_idle, m_idleVolume);
    if (m_move != -1) audio->SetEvent3DVolume(m_move, m_moveVolume);
  }
}

void AxMountSoundPlayer::Update(float dt) {
  if (m_idle == -1 && m_move == -1) return;
  GePoint3 at;
  int32_t state = 0;
  if (!FindUnit(m_owner, at, state)) return;
  if (!std::isfinite(dt)) dt = 0.0f;
  AxSoundManager& sounds = AxSoundManager::Instance();
  sounds.UpdateSoundPosition(dt, m_idle, at);
  sounds.UpdateSoundPosition(dt, m_move, at);
  // With dt 0.25 while standing, volumes of 0.5 and 0.5 become 0.75 and 0.25. In any other state
  // than 1 or 2 both volumes hold.
  if (state == 1) {
    m_idleVolume += dt, m_moveVolume -= dt;
  } else if (state == 2) {
    m_moveVolume += dt, m_idleVolume -= dt;
  }
  m_idleVolume = std::clamp(m_idleVolume, 0.0f, 1.0f);
  m_moveVolume = std::clamp(m_moveVolume, 0.0f, 1.0f);
  if (GeAudioModule* audio = Audio()) {
    if (m_idle != -1) audio->SetEvent3DVolume(m_idle, m_idleVolume);
    if (m_move != -1) audio->SetEvent3DVolume(m_move, m_moveVolume);
  }
}

void AxMountSoundPlayer::Stop() {
  AxSoundManager& sounds = AxSoundManager::Instance();
  if (m_idle != -1) sounds.StopSound(m_idle);
  if (m_move != -1) sounds.StopSound(m_move);
  m_idle = m_move = -1;
  m_idleVolume = m_moveVolume = 0.0f;
}
