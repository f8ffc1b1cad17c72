#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_RSP_SPELL_CAST_FAIL(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->OnSpellFail(body, length);
}

void On_RSP_SPELL_CAST_EVENT(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->ApplySpellEvents(body, length);
}

void On_BCMSG_SPELL_CAST_EVENT(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->ApplySpellMessage(body, length);
}

void BindSpellHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_FAIL, &On_RSP_SPELL_CAST_FAIL);
  net.BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_EVENT, &On_RSP_SPELL_CAST_EVENT);
  net.BindHandler(NetSystem::kGameTable, BCMSG_SPELL_CAST_EVENT, &On_BCMSG_SPELL_CAST_EVENT);
}
