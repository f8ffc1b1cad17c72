#include "GameSource/ZQGameModule/SceneEntryHandlers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The main player's base record from the answer: created when missing, then filled.
void FillMainPlayerBaseInfo(const ACTOR_INFO& info) {
  const ACTOR_BASE_INFO& base = info.base;
  GeBaseInfoData* record = GetOrCreateBaseInfoData(base.actor_id);
  if (!record) return;
  record->SetId(base.actor_id);
  record->SetName(std::string(base.actor_name, strnlen(base.actor_name, sizeof base.actor_name)));
  record->SetCareer(static_cast<uint32_t>(base.career));
  const int32_t body = base.actor_model.body;
  record->SetGender(static_cast<uint8_t>(body <= 0 ? base.actor_model.gender : body == 1 ? 2 : 3));
  record->SetHp(base.hp);
  record->SetGuardedValue(base.hp);
  record->SetMp(base.mp);
  record->SetMaxHp(info.fight.attr[0]);
  record->SetMaxMp(info.fight.attr[1]);
  record->SetLevel(static_cast<uint8_t>(std::clamp(base.level, 0, 255)));
  record->SetPosition(static_cast<float>(base.pos_x), static_cast<float>(base.pos_y));
}

}  // namespace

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
  values.mapGroupId = base.instance_grp;
  FillMainPlayerBaseInfo(answer.info);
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
