#include "GameSource/ZQGameLib/session/GameServices.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "engine/modules/GeInputModule.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeAudioModule.h"

namespace {

std::unique_ptr<WorldEntityEventList> g_worldEntityEvents;
std::unique_ptr<AxGameOperateMode> g_operateMode;
bool g_brisanStarted = false;

}  // namespace

void WorldEntityEventList::Reset() { g_worldEntityEvents = std::make_unique<WorldEntityEventList>(); }
void WorldEntityEventList::Destroy() { g_worldEntityEvents.reset(); }
WorldEntityEventList* WorldEntityEventList::Get() { return g_worldEntityEvents.get(); }

AxSubstituteSystem& AxSubstituteSystem::Instance() {
  static AxSubstituteSystem system;
  return system;
}

void AxSubstituteSystem::LoadTable() { m_map.clear(); }

void AxSoundManager::PlayBgMusicEvent(const char* name) {
  if (!name) return;
  const std::string music = name;
  if (music == m_bgMusic || music == "script_ctrl") return;
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  if (audio && m_bgInstance >= 0) audio->StopEvent(m_bgInstance);
  m_bgInstance = audio ? audio->PlayEvent(music.c_str(), 0) : -1;
  m_bgMusic = music;
  ++m_plays;
}

int32_t AxSoundManager::PlayItemSound(int32_t kind, int32_t number, const GePoint3* position, int32_t parameter) {
  return PlayKeyed(kind, std::to_string(number), position, parameter);
}

int32_t AxSoundManager::PlayKeyed(int32_t kind, const std::string& name, const GePoint3*, int32_t parameter) {
  static const char* const kPrefixes[] = {"VNS_", "VNE_", "VMS_", "VMH_", "VME_",  "BGM_", "IP_",   "IT_",
                                          "IU_",  "ID_",  "EP_",  "ET_",  "EU_",   "ED_",  "VMAI_", "VNAI_",
                                          "FTM_", "VS_",  "MUP_", "MDOWN_", "IDM_", "MOM_"};
  if (kind < 0 || kind > 21) return -1;
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  const AxSoundEventTable* events = FindStoredTable<AxSoundEventTable>();
  if (!audio || !events) return -1;
  const bool music = kind == 5;
  const std::string key = kPrefixes[kind] + name;
  const tagAUDIO_CONFIG* record = events->FindRow(key.c_str());
  if (!record) {
    if (music) StopBgMusic();
    return -1;
  }
  if (!music) return audio->PlayEvent(record->sound.Get(), parameter);
  const int32_t plays = m_plays;
  PlayBgMusicEvent(record->sound.Get());
  return m_plays != plays ? 1 : 0;
}

int32_t AxSoundManager::PlayByKind(int32_t kind, const char* key) {
  if (!key || !*key) return -1;
  return PlayKeyed(kind, key, nullptr, 0);
}

void AxSoundManager::StopBgMusic() {
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  if (audio && m_bgInstance >= 0 && !audio->StopEvent(m_bgInstance)) audio->StopEvent3D(m_bgInstance);
  m_bgInstance = -1;
  m_bgMusic.clear();
}

void AxSoundManager::Reset() {
  m_bgMusic.clear();
  m_bgInstance = -1;
  m_plays = 0;
  m_lastSoundId = -1;
  m_soundsById = 0;
}

AxSoundManager* GetSoundManager() {
  static AxSoundManager manager;
  return &manager;
}

AxGameOperateMode& AxGameOperateMode::Get() {
  if (!g_operateMode) {
    g_operateMode = std::make_unique<AxGameOperateMode>();
    // The item tooltips read the mode through this source (0 while no mode exists).
    SetOperateModeSource([] { return g_operateMode ? g_operateMode->GetMode() : 0; });
  }
  return *g_operateMode;
}
AxGameOperateMode* AxGameOperateMode::Peek() { return g_operateMode.get(); }
void AxGameOperateMode::Destroy() { g_operateMode.reset(); }
void AxGameOperateMode::OnInputEvent(const GeInputEvent&) {}
bool AxGameOperateMode::ConsumePress(const GeInputEvent& event) {
  return m_mode != 0 && event.kind == GE_INPUT_MOUSE_BUTTON && event.body.button.action == GE_ACTION_DOWN;
}

void ShowHintByKey(const char* key) {
  if (key && IsGameCallTraceOn()) TraceGameCall((std::string("ShowHintByKey(") + key + ")").c_str());
}

bool IsHorseBagFull() { return false; }

void CBrisanSys::Start() { g_brisanStarted = true; }
void CBrisanSys::Shutdown() { g_brisanStarted = false; }
bool CBrisanSys::IsStarted() { return g_brisanStarted; }
void CBrisanSys::DrawOverlay() {}
void CBrisanSys::OnWorldEntered() { TraceGameCall("CBrisanSys::OnWorldEntered"); }
void CBrisanSys::OnWorldLeft() { TraceGameCall("CBrisanSys::OnWorldLeft"); }
void CBrisanSys::FrameStep() { TraceGameCall("CBrisanSys::FrameStep"); }
namespace {
int32_t g_teamVoiceChannelEnds = 0;
}  // namespace
void CBrisanSys::EndTeamVoiceChannel() {
  TraceGameCall("CBrisanSys::EndTeamVoiceChannel");
  ++g_teamVoiceChannelEnds;
}
int32_t CBrisanSys::GetTeamVoiceChannelEnds() { return g_teamVoiceChannelEnds; }
AxSubstituteSystem* GetSubstituteSystem() { return &AxSubstituteSystem::Instance(); }
