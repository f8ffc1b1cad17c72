/*
 * Passes the audio calls on to a SoundManager and keeps a static table of sound lengths and banks,
 * keyed by normalised name. The module's constructor creates the manager and then loads the table;
 * the forwarding methods rely on that manager and do not test for it. The table functions work
 * without the module and share the one table.
 */
#include "engine/modules/GeAudioModule.h"

#include <map>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/SoundManager.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSaturate.h"

namespace {

// Being local to the function, the table is built on first use and does not depend on the order in
// which static objects are initialised.
std::map<std::string, GeSoundInfo>& SoundTable() {
  static std::map<std::string, GeSoundInfo> table;
  return table;
}

}  // namespace

void LoadSoundTable() {
  // Clearing comes before the load, so a reload replaces the table, and a failed one leaves no old
  // entries behind.
  ClearSoundTable();
  const char* folder = PathManager::Instance()->GetFolder("Config");
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load((std::string(folder ? folder : "") + "SoundInfo.fcf").c_str());
  if (!doc) return;
  for (size_t i = 0; i < doc->GetChildCount(); ++i) {
    const FcfNode* node = doc->GetChildAt(i);
    if (!node || !node->FindChild("SoundName")) continue;
    std::string name = node->GetText("SoundName", "");
    NormalizeFileName(name);
    // "SoundName" may be present but blank; an entry under an empty key could be found by a lookup
    // with a null or empty name.
    if (name.empty()) continue;
    GeSoundInfo info;
    if (const FcfAttribute* length = node->FindChild("Length")) {
      // Lengths are handed out as 32-bit milliseconds: one that cannot be is not kept.
      const float ms = length->ToFloat();
      // A refused length costs only the length: the entry is still added with its bank and a
      // lengthMs of 0.
      if (FitsInt32(ms)) {
        info.lengthMs = ms;
      } else {
        WriteLog("Audio", GE_LOG_ERROR,
                 GeFormat("SoundInfo.fcf: length \"%s\" of %s refused", length->GetValue(), name.c_str()).c_str());
      }
    }
    info.bank = node->GetText("BankName", "");
    SoundTable().emplace(name, std::move(info));  // the first entry of a name stays
  }
}

void ClearSoundTable() { SoundTable().clear(); }

// Expects a name that is already normalised; "Ui/Click" would miss the key "ui/click". The pointer
// leads into the table and is valid until the next ClearSoundTable or LoadSoundTable.
const GeSoundInfo* FindSoundInfo(const std::string& name) {
  auto it = SoundTable().find(name);
  return it == SoundTable().end() ? nullptr : &it->second;
}

// Normalises the name itself, so callers may pass it as written, and returns a copy that outlives
// a reload.
std::string GetSoundBankName(const char* soundName) {
  std::string name = soundName ? soundName : "";
  NormalizeFileName(name);
  const GeSoundInfo* info = FindSoundInfo(name);
  return info ? info->bank : std::string();
}

// Does nothing when there is no module or no manager.
void CancelAudioDownloads() {
  if (GeAudioModuleImpl* audio = GeAudioModuleImpl::Peek())
    if (SoundManager* sound = audio->GetSoundManager()) sound->GetDownloads().Clear();
}

GeAudioModuleImpl::GeAudioModuleImpl() : m_sound(std::make_unique<SoundManager>()) { LoadSoundTable(); }

GeAudioModuleImpl::~GeAudioModuleImpl() {
  // The manager goes first, so a table lookup made while it shuts down would still find its entry.
  m_sound.reset();
  ClearSoundTable();
}

// The text is ignored and success reported: the setup is done by the constructor and
// InitEventSystem.
bool GeAudioModuleImpl::Init(const char*) { return true; }
void GeAudioModuleImpl::Update(float dt, const GeAudioListener* listener) { m_sound->Update(dt, listener); }
void GeAudioModuleImpl::InitEventSystem(const char* mediaFolder, HWND window) {
  m_sound->InitEventSystem(mediaFolder, window);
}
int32_t GeAudioModuleImpl::PlayEvent(const char* path, int32_t parameter) { return m_sound->PlayEvent(path, parameter); }
int32_t GeAudioModuleImpl::PlayEvent3D(const char* path, const GePoint3& position, int32_t parameter) {
  return m_sound->PlayEvent3D(path, position, parameter);
}
bool GeAudioModuleImpl::StopEvent(int32_t id) { return m_sound->StopEvent(id); }
bool GeAudioModuleImpl::StopEvent3D(int32_t id) { return m_sound->StopEvent3D(id); }
bool GeAudioModuleImpl::SetEvent3DPosition(float dt, int32_t id, const GePoint3& position) {
  return m_sound->SetEvent3DPosition(dt, id, position);
}
void GeAudioModuleImpl::SetEventParameter(int32_t id, float value) { m_sound->SetEventParameter(id, value); }
bool GeAudioModuleImpl::GetEventLength(const char* path, int32_t& lengthMs, bool& endless) {
  return m_sound->GetEventLength(path, lengthMs, endless);
}
uint32_t GeAudioModuleImpl::GetEventMode(const char* path) { return m_sound->GetEventMode(path); }
bool GeAudioModuleImpl::SetCategoryVolume(int32_t category, float volume) {
  return m_sound->SetCategoryVolume(category, volume);
}
bool GeAudioModuleImpl::SetCategoryMute(int32_t category, bool mute) { return m_sound->SetCategoryMute(category, mute); }
void GeAudioModuleImpl::SetReverbPreset(const char* name) { m_sound->SetReverbPreset(name); }
void GeAudioModuleImpl::SetListenerMode(int32_t mode) { m_sound->SetListenerMode(mode); }
int32_t GeAudioModuleImpl::GetListenerMode() { return m_sound->GetListenerMode(); }
bool GeAudioModuleImpl::SetEvent3DVolume(int32_t id, float volume) { return m_sound->SetEvent3DVolume(id, volume); }

GeAudioModule* GetAudioModule() { return GeAudioModuleImpl::Instance(); }
