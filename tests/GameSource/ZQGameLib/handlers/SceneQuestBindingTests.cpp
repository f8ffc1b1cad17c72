// The scene texts', generic data's, mounts', companions' and quests' handlers are bound in the
// in-game table under their ids, each to its own function (the teammates' quest lists through
// the team's rows), and none in the login table.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/ListSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/MountHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestTeamHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"
#include "GameSource/ZQGameLib/handlers/SoulGemHandlers.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "net/NetSystem.h"
#include "tests/support/RecordingNetSystem.h"

namespace scenequestbinding {

// Lets the game's own binding function fill the tables of a recording network system, then walks a
// list of ids and compares the function stored under each id with the one the row names. No
// message is delivered, so the handlers never run here; a mix-up shows as a different address. A
// row without a function asks just for some handler under its id.
TEST(SceneQuestBindings, EveryIdReachesItsOwnHandlerInTheGameTable) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // Has to come before the look-ups, which read the tables it fills.
  BindGameHandlers(net.Net());
  // Ids that are missing from this list are not looked at, so a newly bound message needs a row of
  // its own to be covered.
  const struct {
    int id;
    // Null means that the row names no function to compare with, not that the id should be
    // unbound.
    NetMsgHandler handler;
  } rows[] = {
      {2037, &On_SCENE_MSGID_CHATMSG_DOWN},
      {2009, &On_SCENE_MSGID_TEXT_MESSAGE},
      {2032, &On_SCENE_MSGID_TRANSFER_REGION_NOTIFY},
      {2141, &On_SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY},
      {2142, &On_SCENE_MSGID_ACTOR_INSTANCE_DATA_SYNC},
      {2143, &On_SCENE_MSGID_ACTOR_ONE_INSTANCE_SYNC},
      {5114, &On_SC_MSGID_GENERIC_FULL_SYNC},
      {5115, &On_SC_MSGID_GENERIC_SPLIT_SYNC},
      {4915, &On_GM_MSGID_CMD_RSP},
      {14622, &On_MOUNT_MSGID_RSP},
      {14632, &On_MOUNT_MSGID_EVENT},
      {2151, &On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO},
      {2148, &On_SCENE_MSGID_SHIKIGAMI_NEW_SPELL},
      {2152, &On_SCENE_MSGID_MATRIX_DUR_SYNC},
      {2150, &On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP},
      {2262, &On_SCENE_MSGID_BLACKLIST},
      {2204, &On_SCENE_MSGID_PROTO_REFUSE},
      {2301, &On_SCENE_MSGID_SERVER_NAME_QUERY_RSP},
      {5061, &On_SC_MSGID_CIRCLE1_SYNC},
      {7381, &On_SCENE_MSGID_QUEST_INFO},
      {7071, &On_QMI_RSP_UPDATE},
      {7081, &On_QMI_RSP_FAIL},
      {7171, &On_QMI_RSP_SHARE},
      {7181, &On_QMI_REQ_SHARE_OPEN},
      {7211, &On_QMI_RSP_SHARE_FEEDBACK},
      {7231, nullptr},
      {7241, nullptr},
      {7251, nullptr},
      {7301, &On_QMI_RSP_NOTIFY_TEAM_ACCEPT},
      {7331, &On_QMI_RSP_TEAMMATE_AGREE},
      {7153, &On_QMI_RSP_REPLACE},
      {7351, &On_QMI_NOTIFY_COC_HORSE_STATUS},
      {7021, &On_QMI_RSP_ACCEPT},
      {7041, &On_QMI_RSP_COMMIT},
      {7061, &On_QMI_RSP_CANCEL},
      {7131, &On_QMI_RSP_SKIP},
      {7151, &On_QMI_RSP_PEEK},
      {7361, &On_QMI_NOTIFY_TA_INFO},
      {7382, &On_QMI_CIRCLEQUEST_SYNC},
      {5111, &On_SC_MSGID_COC_INFO},
  };
  // The checks inside don't stop the loop and print the id, so one run names every wrong row.
  for (const auto& row : rows) {
    // The look-up names its table, because the same id may be bound in one table and absent from
    // another.
    const NetMsgHandler bound = net.Net().GetTableHandler(NetSystem::kGameTable, row.id);
    // The teammates' quest lists go through the team's row table, each id a function of its own.
    if (row.handler) EXPECT_EQ(bound, row.handler) << row.id;
    else EXPECT_NE(bound, nullptr) << row.id;
    // Null is the expected answer: while the login table is in use, these in-game messages must
    // find no handler.
    EXPECT_EQ(net.Net().GetTableHandler(NetSystem::kLoginTable, row.id), nullptr) << row.id;
  }
}

}  // namespace scenequestbinding
