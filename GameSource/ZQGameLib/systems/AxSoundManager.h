// The game's front to the audio module: interface and world sounds by event name, sound id
// (table 113) or sound kind and key (table 154), the background music, footsteps and the
// mount's standing and moving loops. Positions are game units; the audio module gets them / 100.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

enum SoundEventKind : int32_t {
  SOUND_EVENT_NPC_START = 0,
  SOUND_EVENT_NPC_END,
  SOUND_EVENT_MONSTER_START,
  SOUND_EVENT_MONSTER_HALF,
  SOUND_EVENT_MONSTER_END,
  SOUND_EVENT_BACKGROUND_MUSIC,
  SOUND_EVENT_GOODS_PICK,
  SOUND_EVENT_GOODS_DROP,
  SOUND_EVENT_GOODS_USE,
  SOUND_EVENT_GOODS_PUTDOWN,
  SOUND_EVENT_EQUIP_PICK,
  SOUND_EVENT_EQUIP_DROP,
  SOUND_EVENT_EQUIP_USE,
  SOUND_EVENT_EQUIP_PUTDOWN,
  SOUND_EVENT_MONSTER_AI_SOUND,
  SOUND_EVENT_NPC_AI_SOUND,
  SOUND_EVENT_MOUNT_FOOT,
  SOUND_EVENT_SYSTEM_HINT,
  SOUND_EVENT_SYSTEM_MOUNT_UP,
  SOUND_EVENT_SYSTEM_MOUNT_DOWN,
  SOUND_EVENT_SYSTEM_MOUNT_IDLE,
  SOUND_EVENT_SYSTEM_MOUNT_MOVE,
  SOUND_EVENT_COUNT
};

// The key prefix of a kind ("VNS_" ... "MOM_"), null outside 0-21.
const char* SoundEventPrefix(int32_t kind);

// What the sound manager reads of the units (registered by the world).
struct SoundUnitHooks {
  // The local player's unit id, 0 without one.
  uint64_t (*localPlayerId)() = nullptr;
  // A unit's position and movement state (1 standing, 2 moving, 0 other); false without it.
  bool (*findUnit)(uint64_t id, GePoint3& at, int32_t& moveState) = nullptr;
  // The current map id (0 without a map).
  uint32_t (*mapId)() = nullptr;
};
void SetSoundUnitHooks(const SoundUnitHooks& hooks);

class GeAudioModule;
// The audio module the sounds play through: the engine's when it exists, unless one is set here.
void SetSoundAudioModule(GeAudioModule* audio);

// Plays the event without position (parameter 0); nothing for an empty name.
void AxPlaySoundImpl(const char* name);
// Plays the event at the position, parameter 0.
void PlaySoundAtPosition(const char* name, float x, float y, float z);

class AxSoundManager {
public:
  static AxSoundManager& Instance();

  void PlaySoundById(int32_t soundId);
  // Instance id, -1 on failure. Without a position a 2D play, else 3D at the position / 100.
  int32_t PlaySound(const char* name, const GePoint3* position, int32_t parameter);
  bool StopSound(int32_t instance);
  bool UpdateSoundPosition(float dt, int32_t instance, const GePoint3& position);
  // The event of the key prefix(kind) + number (or "number_second" when second >= 1).
  std::string GetEventName(int32_t number, int32_t kind, int32_t second) const;
  // Music: 1 when music plays, 0 otherwise; sounds: the instance id; -1 when nothing was played.
  int32_t PlayByKey(const char* key, bool music, const GePoint3* position, int32_t parameter);
  int32_t PlayItemSound(int32_t kind, int32_t number, const GePoint3* position, int32_t parameter);
  int32_t PlayByKind(int32_t kind, const char* text, const GePoint3* position, int32_t parameter);
  bool PlayBgMusicEvent(const char* name);
  bool IsMapMusicManaged() const;
  bool StopBackgroundMusic();
  bool PlayFootstep(int32_t groundBits, int32_t mountId);

  const std::string& GetBgMusic() const { return m_bgMusicName; }
  int32_t GetBgMusicInstance() const { return m_bgMusic; }
  // Forgets the music, the footstep cache and the setting last handed over (tests, new sessions).
  void Reset();

private:
  int32_t m_bgMusic = -1;
  std::string m_bgMusicName;
  int32_t m_footstepMount = 0;
  std::string m_footstepEvent;
};

// The mount's standing and moving loops at its rider, cross-fading over one second.
class AxMountSoundPlayer {
public:
  void Init();
  void SetOwner(uint64_t id) { m_owner = id; }
  void Start(int32_t mountId);
  void Update(float dt);
  void Stop();

  int32_t GetIdleInstance() const { return m_idle; }
  int32_t GetMoveInstance() const { return m_move; }
  float GetIdleVolume() const { return m_idleVolume; }
  float GetMoveVolume() const { return m_moveVolume; }

private:
  uint64_t m_owner = 0;
  int32_t m_idle = -1;
  float m_idleVolume = 0.0f;
  int32_t m_move = -1;
  float m_moveVolume = 0.0f;
};
