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

static_assert(sizeof(LOGIN_WORLD_RSP) == AxPlayerServerConfig::kRoleListSize);

void OnLoginWorldAnswer(const void* body, int length) {
  if (!body || length < static_cast<int>(sizeof(LOGIN_WORLD_RSP))) {
    g_logZq.Write(GE_LOG_ERROR, ("LOGIN_MSGID_LOGIN_WORLD_RSP: short body " + std::to_string(length)).c_str());
    return;
  }
  LOGIN_WORLD_RSP answer;
  std::memcpy(&answer, body, sizeof answer);
  if (answer.ret != 0) {
    g_logZq.Write(GE_LOG_ERROR, ("LOGIN_MSGID_LOGIN_WORLD_RSP: ret " + std::to_string(answer.ret)).c_str());
    return;
  }
  ZQUIManager::DestroyLoadingBar();
  AxPlayerServerConfig::Instance()->SetRoleList(body, sizeof answer);
  ChangeProcedure(answer.actor_count > 0 ? 1 : 2);
}

void On_LOGIN_MSGID_ENTER_GAME_RSP(const void* body, int length) {
  if (!body || length < static_cast<int>(sizeof(ENTER_GAME_RSP))) {
    g_logZq.Write(GE_LOG_ERROR, "LOGIN_MSGID_ENTER_GAME_RSP: short body");
    return;
  }
  ENTER_GAME_RSP answer;
  std::memcpy(&answer, body, sizeof answer);
  if (answer.ret != 0) return;
  const uint64_t id = answer.actor_id;
  if (NetSystem* net = GetNetSystem()) net->SetSessionValues(uint32_t(id), uint32_t(id >> 32));
  GetEnterWorldValues().roleId = id;
}

void BindLoginAnswerHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, LOGIN_MSGID_LOGIN_WORLD_RSP, &OnLoginWorldAnswer);
  net.BindHandler(NetSystem::kLoginTable, LOGIN_MSGID_ENTER_GAME_RSP, &On_LOGIN_MSGID_ENTER_GAME_RSP);
}

void ShowFirstListedRole() {
  const uint8_t* role = AxPlayerServerConfig::Instance()->GetRoleEntry(0);
  CharacterSceneController* scene = GetCharacterSceneController();
  CharacterSceneGroups* groups = scene ? scene->GetGroups() : nullptr;
  if (!role || !groups) return;
  const int32_t career = int32_t(GetLeU32(role, AxPlayerServerConfig::kRoleCareerAt));
  const int32_t gender = int32_t(GetLeU32(role, AxPlayerServerConfig::kRoleGenderAt));
  // A career outside 0-4 has no group: nothing is shown.
  const int32_t key = SceneKeyOfCareer(career);
  if (key == 0) return;
  groups->ShowRole(key, gender, GetLeU64(role, AxPlayerServerConfig::kRoleIdAt));
}
