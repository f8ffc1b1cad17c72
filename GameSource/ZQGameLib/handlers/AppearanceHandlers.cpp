/*
 * Shows the game text of a refused change to the equipment-show settings; BindAppearanceHandlers
 * must run first, or the answer never reaches this handler.
 */
#include "GameSource/ZQGameLib/handlers/AppearanceHandlers.h"

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"

void On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(const void* body, int length) {
  // The code takes four bytes, so a shorter body is dropped before the read.
  if (!body || length < 4) return;
  const int32_t code = GetLeI32(static_cast<const uint8_t*>(body), 0);
  if (code != 0) ShowGameErrorInfoNoArgs(kGameErrorGlobe, code);
}

void BindAppearanceHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, kChangeEquipShowConfigAnswer, &On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP);
}
