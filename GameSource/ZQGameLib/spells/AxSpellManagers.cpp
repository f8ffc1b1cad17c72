#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

namespace {
// The 32 items of a spell-property entry: 's' a string, any other a 32-bit word.
constexpr char kPropertyItems[] = "uuuuufffsuuffuubbbubssfubuusffsb";
static_assert(sizeof(kPropertyItems) == 33, "32 items");
}  // namespace

void USpellManager::LoadKFMPreMap() { TraceGameCall("USpellManager::LoadKFMPreMap"); }

bool USpellManager::LoadSpellProperties(UBinaryReader& binary) {
  TraceGameCall("USpellManager::LoadSpellProperties");
  UCinematicReader reader(binary);
  // An unsigned count, cut to what the bytes left hold: every entry takes at least 32 words.
  uint32_t count = 0;
  reader.Read(count);
  if (count > reader.BytesLeft() / (4 * 32)) count = reader.BytesLeft() / (4 * 32);
  m_count = 0;
  for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
    for (const char* item = kPropertyItems; *item; ++item) {
      if (*item == 's') {
        std::string text;
        reader.Read(text);
      } else {
        uint32_t word = 0;
        reader.Read(word);
      }
    }
    if (!reader.Failed()) ++m_count;
  }
  return !reader.Failed();
}

void USpellManager::Update(float seconds) {
  TraceGameCall("USpellManager::Update");
  if (std::isfinite(seconds) && seconds > 0.0f) m_time += seconds;
}

namespace {
USpellManager* g_currentSpells = nullptr;
GameSkillTest* g_currentSkillTest = nullptr;
}  // namespace

USpellManager* GetCurrentSpellManager() { return g_currentSpells; }
void SetCurrentSpellManager(USpellManager* manager) { g_currentSpells = manager; }
GameSkillTest* GetCurrentSkillTest() { return g_currentSkillTest; }
void SetCurrentSkillTest(GameSkillTest* test) { g_currentSkillTest = test; }

NiPointer<USpellProperty> USpellManager::FindSpellProperty(int32_t spellId) const {
  const auto it = m_properties.find(spellId);
  return it == m_properties.end() ? NiPointer<USpellProperty>() : it->second;
}

int32_t USpellManager::GetCinematicGroupId(int32_t spellId) const {
  const auto it = m_properties.find(spellId);
  return it == m_properties.end() ? spellId : it->second->cinematicGroup;
}

void USpellManager::AddSpellProperty(int32_t spellId, int32_t cinematicGroup) {
  m_properties[spellId] = new USpellProperty(spellId, cinematicGroup);
}

int32_t GameSkillTest::GetRelation(uint64_t id) const {
  const auto it = m_relations.find(id);
  return it == m_relations.end() ? kNeutral : it->second;
}

void CastSpellController::Reset() { TraceGameCall("CastSpellController::Reset"); }

CastSpellController* GetCastSpellController() {
  static CastSpellController controller;
  return &controller;
}

AxSpellBookData* GetSpellBookData() {
  static AxSpellBookData system;
  return &system;
}
AxPlayerXinfaData* GetPlayerXinfaData() {
  static AxPlayerXinfaData system;
  return &system;
}

void SpellProxyRotateRegional::Update(float) { TraceGameCall("SpellProxyRotateRegional::Update"); }
