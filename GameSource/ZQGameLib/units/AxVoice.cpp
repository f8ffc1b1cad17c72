/*
 * Plays positioned sound events for a unit, at most one running sound per voice and one voice per
 * slot. The constructors look the event name up once, from the appearance table or by NPC
 * template; a failed lookup leaves no usable name, and SetVoice then refuses the voice. PlayVoice
 * starts a slot's sound at the owner's position, and UpdateVoicePosition must run afterwards for
 * the sound to follow the owner.
 */
#include "GameSource/ZQGameLib/units/AxVoice.h"

#include <cmath>
#include <iterator>

#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/Unit.h"

AxVoice::~AxVoice() { Stop(); }

void AxVoice::Stop() {
  if (m_instance != -1) AxSoundManager::Instance().StopSound(m_instance);
  m_instance = -1;
}

int32_t AxVoice::Play(const GePoint3& position) {
  // Runs before the name check, so even a voice without an event name ends its previous sound.
  Stop();
  if (m_eventName.empty()) return -1;
  const int32_t instance = AxSoundManager::Instance().PlaySound(m_eventName.c_str(), &position, 0);
  // Every negative result becomes -1, the one value Stop and UpdateVoicePosition test for.
  m_instance = instance < 0 ? -1 : instance;
  return m_instance;
}

AxAppearanceVoice::AxAppearanceVoice(uint32_t appearanceId, int32_t kind) {
  // Guards the index into the row's voice array below.
  if (kind < 0 || kind >= tagnpc_appearance_config::kVoiceColumns) return;
  const AxNPCAppearConTable* table = FindStoredTable<AxNPCAppearConTable>();
  if (const tagnpc_appearance_config* row = table ? table->FindRow(int32_t(appearanceId)) : nullptr)
    m_eventName = row->voice[kind].Get();
}

int32_t AxSoundTableVoice::SoundKindOf(int32_t voiceKind) {
  static constexpr int32_t kKinds[] = {SOUND_EVENT_NPC_START,     SOUND_EVENT_NPC_END,
                                       SOUND_EVENT_MONSTER_START, SOUND_EVENT_MONSTER_END,
                                       SOUND_EVENT_NPC_AI_SOUND,  SOUND_EVENT_MONSTER_AI_SOUND};
  // Kind 4 gives SOUND_EVENT_NPC_AI_SOUND; 6 or -1 gives -1, which makes the constructor skip the
  // NPC lookup.
  return voiceKind >= 0 && voiceKind < int32_t(std::size(kKinds)) ? kKinds[voiceKind] : -1;
}

AxSoundTableVoice::AxSoundTableVoice(uint64_t unitId, int32_t kind) {
  const int32_t soundKind = SoundKindOf(kind);
  const GeNPCData* npc = soundKind < 0 ? nullptr : FindNPCData(unitId);
  if (npc) m_eventName = AxSoundManager::Instance().GetEventName(npc->GetTemplateId(), soundKind, 0);
}

AxPlayVoice::~AxPlayVoice() {
  for (auto& [slot, voice] : m_voices) voice.reset();
}

int32_t AxPlayVoice::PlayVoice(int32_t slot) {
  auto it = m_voices.find(slot);
  if (it == m_voices.end() || !m_owner) return -1;
  return it->second->Play(m_owner->GetPosition());
}

void AxPlayVoice::StopVoice(int32_t slot) {
  if (auto it = m_voices.find(slot); it != m_voices.end()) it->second->Stop();
}

void AxPlayVoice::UpdateVoicePosition(int32_t slot, float seconds) {
  auto it = m_voices.find(slot);
  if (it == m_voices.end() || !m_owner || it->second->GetInstance() == -1) return;
  const GePoint3 at = m_owner->GetPosition();
  // A position that is not finite moves nothing; the line is not taken for ended.
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return;
  if (!AxSoundManager::Instance().UpdateSoundPosition(seconds, it->second->GetInstance(), at)) it->second->Forget();
}

// Takes ownership in every case: a voice without an event name is deleted here and the slot keeps
// its old one.
void AxPlayVoice::SetVoice(int32_t slot, AxVoice* voice) {
  std::unique_ptr<AxVoice> owned(voice);
  if (!owned || owned->GetEventName().empty()) return;
  // Replacing a voice destroys the old one, whose destructor stops its sound.
  m_voices[slot] = std::move(owned);
}

const AxVoice* AxPlayVoice::GetVoice(int32_t slot) const {
  auto it = m_voices.find(slot);
  return it == m_voices.end() ? nullptr : it->second.get();
}
