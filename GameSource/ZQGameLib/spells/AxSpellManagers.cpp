#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include <cmath>
#include <cstring>

#include "net/NetSystem.h"
#include "zqproto.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

namespace {
USpellManager* g_currentSpells = nullptr;
}  // namespace

USpellManager* GetCurrentSpellManager() { return g_currentSpells; }
void SetCurrentSpellManager(USpellManager* manager) { g_currentSpells = manager; }

void CastSpellController::Reset() {
  TraceGameCall("CastSpellController::Reset");
  m_pending = m_current = 0;
  m_tracker = nullptr;
  m_repeat[0] = m_repeat[1] = false;
}

bool CastSpellController::SendCastRequest(const SpellTargetDesc& target, USpellInstance* instance) {
  if (!instance) return false;
  ++m_requests;
  uint8_t body[32] = {};
  const int32_t spellId = instance->GetSpellId();
  std::memcpy(body, &spellId, 4);
  std::memcpy(body + 4, &target.kind, 4);
  std::memcpy(body + 8, &target.id, 8);
  std::memcpy(body + 16, &target.point.x, 4);
  std::memcpy(body + 20, &target.point.y, 4);
  std::memcpy(body + 24, &target.point.z, 4);
  std::memcpy(body + 28, &target.value, 4);
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(REQ_SPELL_CAST, body, int(sizeof body));
}

void CastSpellController::TakeTracker(TargetTracker* tracker) {
  if (tracker) m_tracker = reinterpret_cast<NiRefObject*>(tracker);
}

TargetTracker* CastSpellController::GetTakenTracker() const {
  return reinterpret_cast<TargetTracker*>(m_tracker.Get());
}

CastSpellController* GetCastSpellController() {
  static CastSpellController controller;
  return &controller;
}


void SpellProxyRotateRegional::Update(float) { TraceGameCall("SpellProxyRotateRegional::Update"); }
