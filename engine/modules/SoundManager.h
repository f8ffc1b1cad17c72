// The sound manager behind the audio module: the event system, its project and categories,
// instance ids, the listener and panning, and the file hook that reads banks through the game's
// file system and asks for a download when one is missing.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "base/GeTypes.h"
#include "platform/fmod/fmod_event.h"
#include "platform/win32/wintypes.h"

struct GeAudioListener;

class SoundManager {
public:
  static constexpr int32_t kFirst2DId = 1;
  static constexpr int32_t kLast2DId = 31;
  static constexpr int32_t kFirst3DId = 32;
  static constexpr int32_t kLast3DId = 255;
  enum Category : int32_t { kBackgroundMusic = 0, kSoundEffect = 1, kUi = 2, kMaster = 3, kCategoryCount = 4 };

  // Becomes the current sound manager the event and file callbacks use.
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;
  static SoundManager* Current();

  void InitEventSystem(const char* mediaFolder, HWND window);
  bool IsReady() const { return m_ready; }
  void Update(float dt, const GeAudioListener* listener);

  int32_t PlayEvent(const char* path, int32_t parameter);
  int32_t PlayEvent3D(const char* path, const GePoint3& position, int32_t parameter);
  bool StopEvent(int32_t id);
  bool StopEvent3D(int32_t id);
  bool SetEvent3DPosition(float dt, int32_t id, const GePoint3& position);
  void SetEventParameter(int32_t id, float value);
  bool SetEvent3DVolume(int32_t id, float volume);
  bool GetEventLength(const char* path, int32_t& lengthMs, bool& endless);
  uint32_t GetEventMode(const char* path);
  bool SetCategoryVolume(int32_t category, float volume);
  bool SetCategoryMute(int32_t category, bool mute);
  void SetReverbPreset(const char* name);
  void SetListenerMode(int32_t mode) { m_listenerMode = mode; }
  int32_t GetListenerMode() const { return m_listenerMode; }

  GeFileStateMgrNdls& GetDownloads() { return m_downloads; }
  bool IsIdInUse(int32_t id) const { return id >= 0 && id < 256 && m_inUse[id]; }
  size_t Get2DCount() const { return m_2d.size(); }
  // The event of an instance id (any map), null when none.
  FMOD::Event* GetInstance(int32_t id) const;
  size_t Get3DCount() const { return m_3d.size() + m_panned.size(); }

  // Lower case, "\\" becomes "/", "morvath_sound/" in front unless present, so a bare name is
  // an event of "morvath_sound"; false only for a null path.
  static bool SplitEventPath(const char* path, std::string& group, std::string& event);

  // The file hook the event system reads through.
  static FMOD_RESULT FileOpen(const char* name, int unicode, unsigned int* size, void** handle, void** user);
  static FMOD_RESULT FileClose(void* handle, void* user);
  static FMOD_RESULT FileRead(void* handle, void* buffer, unsigned int size, unsigned int* read, void* user);
  static FMOD_RESULT FileSeek(void* handle, unsigned int position, void* user);

  // The event system's finished callback.
  static FMOD_RESULT EventCallback(FMOD_EVENT* event, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2,
                                   void* userdata);

private:
  FMOD::Event* FindEvent(const char* path);
  int32_t TakeId(int32_t first, int32_t last, int32_t& cursor);
  void OnFinished(FMOD::Event* event);
  void UpdatePanning(const FMOD_VECTOR& listener);
  void Release();

  std::map<int32_t, FMOD::Event*> m_2d;
  std::map<int32_t, FMOD::Event*> m_3d;
  std::map<int32_t, FMOD::Event*> m_panned;
  FMOD::System* m_system = nullptr;
  FMOD::EventSystem* m_eventSystem = nullptr;
  FMOD::EventProject* m_project = nullptr;
  FMOD::EventCategory* m_categories[kCategoryCount] = {};
  bool m_ready = false;
  bool m_inUse[256] = {};
  int32_t m_cursor2D = 0;
  int32_t m_cursor3D = 32;
  int32_t m_listenerMode = 0;
  GeFileStateMgrNdls m_downloads;
};
