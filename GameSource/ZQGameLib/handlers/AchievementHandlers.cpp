#include "GameSource/ZQGameLib/handlers/AchievementHandlers.h"

#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_AMI_RSP_INIT_ACHV(const void* body, int length) { GetAchManager()->OnInitAchv(body, length); }
void On_AMI_RSP_COMPLETE(const void* body, int length) { GetAchManager()->OnCompleteRsp(body, length); }
void On_AMI_ACHV_COMPLETE_NOTICE(const void* body, int length) { GetAchManager()->OnCompleteNotice(body, length); }
void On_STT_RSP_INIT(const void* body, int length) { GetAchManager()->GetStatistics().OnInit(body, length); }
void On_STT_RSP_CHANGE(const void* body, int length) {
  if (body) GetAchManager()->GetStatistics().OnChange(body, length);
}

void BindAchievementHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, AMI_RSP_INIT_ACHV, &On_AMI_RSP_INIT_ACHV);
  net.BindHandler(NetSystem::kGameTable, AMI_RSP_COMPLETE, &On_AMI_RSP_COMPLETE);
  net.BindHandler(NetSystem::kGameTable, AMI_ACHV_COMPLETE_NOTICE, &On_AMI_ACHV_COMPLETE_NOTICE);
  net.BindHandler(NetSystem::kGameTable, STT_RSP_INIT, &On_STT_RSP_INIT);
  net.BindHandler(NetSystem::kGameTable, STT_RSP_CHANGE, &On_STT_RSP_CHANGE);
}
