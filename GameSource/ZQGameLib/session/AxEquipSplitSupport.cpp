#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"

#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "engine/modules/GeLuaCall.h"
#include "zqproto.h"

void AxEquipSplitSupport::OnSplitRsp(const SCENE_ENHANCE_SPLIT_RSP* rsp) {
  if (!rsp) return;
  const int32_t count = rsp->split_item_num;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipSplitFinish", count);
  if (count <= 0) return AxSoundManager::Instance().PlaySoundById(kNothingSplitSound);
  AxSoundManager::Instance().PlaySoundById(kSplitSound);
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->ReportTeachAction(kSplitTeachAction, -1);
}
