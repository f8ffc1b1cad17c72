#include "GameSource/ZQGameLib/spells/USpellInstance.h"

namespace {
SpellCastCheck g_castCheck = nullptr;
void (*g_failureDisplay)(int32_t, const char*) = nullptr;
}  // namespace

void SpellInstanceFinish(USpellInstance* instance) {
  if (instance) instance->SetFinished(true);
}

int32_t SpellCDMgr::GetDisplayResets(int32_t spellId) const {
  auto it = m_displayResets.find(spellId);
  return it == m_displayResets.end() ? 0 : it->second;
}

void SetSpellCastCheck(SpellCastCheck check) { g_castCheck = check; }

int32_t SpellCanCastInstance(int32_t spellId, const SpellTargetDesc& target, int32_t extra) {
  return g_castCheck ? g_castCheck(spellId, target, extra) : kSpellFailNone;
}

const char* SpellFailureKey(int32_t code) {
  switch (code) {
    case kSpellFailInCast: return "INCAST";
    case kSpellFailTooNear: return "TOONEAR";
    default: return "";
  }
}

void ShowSpellFailure(int32_t code) {
  if (g_failureDisplay && code != kSpellFailNone) g_failureDisplay(code, SpellFailureKey(code));
}

void SetSpellFailureDisplay(void (*display)(int32_t, const char*)) { g_failureDisplay = display; }
