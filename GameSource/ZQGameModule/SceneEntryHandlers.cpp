#include "GameSource/ZQGameModule/SceneEntryHandlers.h"

#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_SCENE_MSGID_ENTER_RSP(const void* body, int length) {
  if (!body || length < static_cast<int>(sizeof(SCENE_ENTER_RSP))) {
    g_logZq.Write(GE_LOG_ERROR, "SCENE_MSGID_ENTER_RSP: short body");
    return;
  }
  SCENE_ENTER_RSP answer;
  std::memcpy(&answer, body, sizeof answer);
  if (answer.ret != 0) {
    g_logZq.Write(GE_LOG_ERROR, ("SCENE_MSGID_ENTER_RSP: ret " + std::to_string(answer.ret)).c_str());
    return;
  }
  const ACTOR_BASE_INFO& base = answer.info.base;
  AxEnterWorldValues& values = GetEnterWorldValues();
  values.roleName.assign(base.actor_name, strnlen(base.actor_name, sizeof base.actor_name));
  values.position = GePoint3{static_cast<float>(base.pos_x), static_cast<float>(base.pos_y), 0.0f};
  EnterSceneRulesMap(static_cast<uint32_t>(base.map));
  MainProcedure* main = MainProcedure::Instance();
  if (!main) return;
  if (GetCurProcedure() == main) {
    main->InitMap();
  } else {
    SwitchProcedure(main);
  }
}

void BindSceneEntryHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, SCENE_MSGID_ENTER_RSP, &On_SCENE_MSGID_ENTER_RSP);
}
