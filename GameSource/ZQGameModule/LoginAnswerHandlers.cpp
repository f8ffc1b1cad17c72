/*
 * Picks the character shown when the selection layer starts. It reads career, gender and role ID
 * from the first role entry of the player server config and passes them to the character scene's
 * groups, which must exist by then.
 */
#include "GameSource/ZQGameModule/LoginAnswerHandlers.h"

#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void ShowFirstListedRole() {
  const uint8_t* role = AxPlayerServerConfig::Instance()->GetRoleEntry(0);
  CharacterSceneController* scene = GetCharacterSceneController();
  CharacterSceneGroups* groups = scene ? scene->GetGroups() : nullptr;
  if (!role || !groups) return;
  // The entry is raw little-endian bytes, so the fields are read at their offsets, not through a
  // struct.
  const int32_t career = int32_t(GetLeU32(role, AxPlayerServerConfig::kRoleCareerAt));
  const int32_t gender = int32_t(GetLeU32(role, AxPlayerServerConfig::kRoleGenderAt));
  // A career outside 0-4 has no group: nothing is shown.
  const int32_t key = SceneKeyOfCareer(career);
  if (key == 0) return;
  groups->ShowRole(key, gender, GetLeU64(role, AxPlayerServerConfig::kRoleIdAt));
}
