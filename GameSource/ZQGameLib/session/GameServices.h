// Least forms of the game-wide objects the game module creates and tears down: the unit layer's
// world-entity event list, the substitute table, the game's sound manager, the operate mode and
// the platform shell host. Each keeps only what the game module's start-up, shutdown and input routing reach.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/GeTypes.h"
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"

struct GeInputEvent;

// The unit layer's queue of world-entity events (least: only its existence).
class WorldEntityEventList {
public:
  // Makes the list anew.
  static void Reset();
  static void Destroy();
  static WorldEntityEventList* Get();
};

class AxSubstituteSystem {
public:
  static AxSubstituteSystem& Instance();
  // Empties the map and fills it from data table 236 (least: the map stays empty until that
  // table's records exist).
  void LoadTable();
  size_t Size() const { return m_map.size(); }

private:
  std::map<int32_t, int32_t> m_map;
};
AxSubstituteSystem* GetSubstituteSystem();

// The game's sound manager: background music by name over the audio module.
class AxSoundManager {
public:
  // Plays the music unless it names the music already playing or is "script_ctrl"; remembers it.
  void PlayBgMusicEvent(const char* name);
  const std::string& GetBgMusic() const { return m_bgMusic; }
  int32_t GetBgMusicPlays() const { return m_plays; }
  void Reset();
  // Kinds 0-21 name their sound by a prefix and the number ("BGM_" for kind 5, the music), found
  // in the sound event table (154): music through PlayBgMusicEvent (1 when a new one plays, else
  // 0), other kinds as a 2D event (its id). -1 for another kind or a missing key; a missing music
  // key stops the music.
  int32_t PlayItemSound(int32_t kind, int32_t number, const GePoint3* position, int32_t parameter);
  // Stops the music and forgets it (the same name plays again when asked).
  void StopBgMusic();
  // The sound of a kind keyed by a text appended to the kind's prefix (the mount sounds 18 and 19
  // by mount id, the spell failure voices of kind 17); -1 for an empty key, else as PlayItemSound.
  int32_t PlayByKind(int32_t kind, const char* key);
  // Least form: a sound by its id is remembered and counted.
  void PlaySoundById(int32_t id) { m_lastSoundId = id, ++m_soundsById; }
  int32_t GetLastSoundId() const { return m_lastSoundId; }
  int32_t GetSoundsById() const { return m_soundsById; }

private:
  int32_t PlayKeyed(int32_t kind, const std::string& name, const GePoint3* position, int32_t parameter);
  std::string m_bgMusic;
  int32_t m_bgInstance = -1;
  int32_t m_plays = 0;
  int32_t m_lastSoundId = -1;
  int32_t m_soundsById = 0;
};
AxSoundManager* GetSoundManager();

// The modifier mode of a click: 2 for Ctrl without Shift, 1 for Shift without Ctrl, else 0.
inline int32_t GetClickModifierMode(bool ctrl, bool shift) { return ctrl && !shift ? 2 : shift && !ctrl ? 1 : 0; }

// Shows the hint text registered under the key (least form: the hint window comes with the
// message handlers; the key is named in the call-order trace).
void ShowHintByKey(const char* key);
// Whether every place of the main player's horse bag holds a horse (least form: false until the
// bag's ranges are kept).
bool IsHorseBagFull();

// The game's operate mode (created on first use with mode 0); sees every input event.
class AxGameOperateMode {
public:
  static AxGameOperateMode& Get();
  static AxGameOperateMode* Peek();
  static void Destroy();
  int32_t GetMode() const { return m_mode; }
  void SetMode(int32_t mode) { m_mode = mode; }
  void OnInputEvent(const GeInputEvent& event);
  // With a non-zero mode a mouse press is the mode's (true); otherwise false.
  bool ConsumePress(const GeInputEvent& event);

private:
  int32_t m_mode = 0;
};

// The platform shell host (least: started and shut down; its overlay draws nothing).
class CBrisanSys {
public:
  static void Start();
  static void Shutdown();
  static bool IsStarted();
  static void DrawOverlay();
  // The world was entered or left; the per-frame step in the world.
  static void OnWorldEntered();
  static void OnWorldLeft();
  static void FrameStep();
  // The team is gone: its voice channel ends (least: counted).
  static void EndTeamVoiceChannel();
  static int32_t GetTeamVoiceChannelEnds();
};
