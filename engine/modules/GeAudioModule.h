// Audio module: every sound of the game plays through it as an event of the sound event system,
// 2D instances under ids 1-31 and 3D instances under ids 32-255. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/GeTypes.h"
#include "engine/util/TSingleton.h"
#include "platform/win32/wintypes.h"

class SoundManager;

// The listener as the game places it: position, forward and up, in world units / 100.
struct GeAudioListener {
  GePoint3 position;
  GePoint3 forward;
  GePoint3 up;
};

class GeAudioModule {
public:
  virtual ~GeAudioModule() = default;
  virtual bool Init(const char* text) = 0;
  virtual void Update(float dt, const GeAudioListener* listener = nullptr) = 0;
  virtual void InitEventSystem(const char* mediaFolder, HWND window) = 0;
  // Instance id, or -1.
  virtual int32_t PlayEvent(const char* path, int32_t parameter) = 0;
  virtual int32_t PlayEvent3D(const char* path, const GePoint3& position, int32_t parameter) = 0;
  virtual bool StopEvent(int32_t id) = 0;
  virtual bool StopEvent3D(int32_t id) = 0;
  virtual bool SetEvent3DPosition(float dt, int32_t id, const GePoint3& position) = 0;
  virtual void SetEventParameter(int32_t id, float value) = 0;
  virtual bool GetEventLength(const char* path, int32_t& lengthMs, bool& endless) = 0;
  // The event's mode bits (16: 3D), 8 when the event does not exist.
  virtual uint32_t GetEventMode(const char* path) = 0;
  // Categories: 0 background music, 1 sound effect, 2 "Ui", 3 master (mute only).
  virtual bool SetCategoryVolume(int32_t category, float volume) = 0;
  virtual bool SetCategoryMute(int32_t category, bool mute) = 0;
  virtual void SetReverbPreset(const char* name) = 0;
  virtual void SetListenerMode(int32_t mode) = 0;
  virtual int32_t GetListenerMode() = 0;
  virtual bool SetEvent3DVolume(int32_t id, float volume) = 0;
};

class GeAudioModuleImpl : public GeAudioModule, public TSingleton<GeAudioModuleImpl> {
public:
  // Creates the sound manager and reads "SoundInfo.fcf" into the sound table.
  GeAudioModuleImpl();
  ~GeAudioModuleImpl() override;

  bool Init(const char* text) override;
  void Update(float dt, const GeAudioListener* listener = nullptr) override;
  void InitEventSystem(const char* mediaFolder, HWND window) override;
  int32_t PlayEvent(const char* path, int32_t parameter) override;
  int32_t PlayEvent3D(const char* path, const GePoint3& position, int32_t parameter) override;
  bool StopEvent(int32_t id) override;
  bool StopEvent3D(int32_t id) override;
  bool SetEvent3DPosition(float dt, int32_t id, const GePoint3& position) override;
  void SetEventParameter(int32_t id, float value) override;
  bool GetEventLength(const char* path, int32_t& lengthMs, bool& endless) override;
  uint32_t GetEventMode(const char* path) override;
  bool SetCategoryVolume(int32_t category, float volume) override;
  bool SetCategoryMute(int32_t category, bool mute) override;
  void SetReverbPreset(const char* name) override;
  void SetListenerMode(int32_t mode) override;
  int32_t GetListenerMode() override;
  bool SetEvent3DVolume(int32_t id, float volume) override;

  SoundManager* GetSoundManager() { return m_sound.get(); }

private:
  std::unique_ptr<SoundManager> m_sound;
};

GeAudioModule* GetAudioModule();

// The sound table read from "SoundInfo.fcf": names normalised (lower case, '/').
struct GeSoundInfo {
  float lengthMs = 0;  // negative: endless
  std::string bank;
};
// Reads the table from the "Config" folder; a missing document leaves it empty. Nodes without
// "SoundName" are skipped; the first entry of a name stays.
void LoadSoundTable();
void ClearSoundTable();
const GeSoundInfo* FindSoundInfo(const std::string& name);
// The bank of a sound, empty for a name not in the table.
std::string GetSoundBankName(const char* soundName);
// Drops every pending download request of the sound manager ("AxCancelDownloadAudio").
void CancelAudioDownloads();
