#include "GameSource/ZQGameLib/session/GameServices.h"

#include <memory>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "engine/modules/GeAudioModule.h"

namespace {

std::unique_ptr<WorldEntityEventList> g_worldEntityEvents;
std::unique_ptr<AxGameOperateMode> g_operateMode;
bool g_tipsBuilt = false;
bool g_brisanStarted = false;

}  // namespace

void WorldEntityEventList::Reset() { g_worldEntityEvents = std::make_unique<WorldEntityEventList>(); }
void WorldEntityEventList::Destroy() { g_worldEntityEvents.reset(); }
WorldEntityEventList* WorldEntityEventList::Get() { return g_worldEntityEvents.get(); }

NifAttachRegistry& NifAttachRegistry::Instance() {
  static NifAttachRegistry registry;
  return registry;
}

void AxTipsComponentRegistry::Build() { g_tipsBuilt = true; }
void AxTipsComponentRegistry::Clear() { g_tipsBuilt = false; }
bool AxTipsComponentRegistry::IsBuilt() { return g_tipsBuilt; }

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

void AxSoundManager::Reset() {
  m_bgMusic.clear();
  m_bgInstance = -1;
  m_plays = 0;
}

AxSoundManager* GetSoundManager() {
  static AxSoundManager manager;
  return &manager;
}

AxGameOperateMode& AxGameOperateMode::Get() {
  if (!g_operateMode) g_operateMode = std::make_unique<AxGameOperateMode>();
  return *g_operateMode;
}
AxGameOperateMode* AxGameOperateMode::Peek() { return g_operateMode.get(); }
void AxGameOperateMode::Destroy() { g_operateMode.reset(); }
void AxGameOperateMode::OnInputEvent(const GeInputEvent&) {}

void CBrisanSys::Start() { g_brisanStarted = true; }
void CBrisanSys::Shutdown() { g_brisanStarted = false; }
bool CBrisanSys::IsStarted() { return g_brisanStarted; }
void CBrisanSys::DrawOverlay() {}
void CBrisanSys::OnWorldEntered() { TraceGameCall("CBrisanSys::OnWorldEntered"); }
void CBrisanSys::OnWorldLeft() { TraceGameCall("CBrisanSys::OnWorldLeft"); }
void CBrisanSys::FrameStep() { TraceGameCall("CBrisanSys::FrameStep"); }
AxSubstituteSystem* GetSubstituteSystem() { return &AxSubstituteSystem::Instance(); }
