// The inspect functions as scripts call them: the watch request, the profile, the item lists
// and badge icons of the answer, and an item shown in a container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TeamRecordBuilders.h"

// Follows one inspection of another player from the script's request to the values scripts read.
// The request goes out as a recorded message, a built answer for the same id and name is handed to
// the provider, and the script getters then read the profile, equipment, mounts and badge icons
// from that provider. The provider and the item manager are global, so the provider is reset at
// both ends and the manager is unset before the local one dies.
TEST(GameScriptOtherPlayer, TheWatchAndItsAnswerAsScriptsSeeThem) {
  AxScriptsManager::Instance();
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  p.Reset();
  ZQItemManager items;
  SetItemManager(&items);
  tabletest::StoredTables tables;
  // Badge 40, which the answer below lists, needs this row: the text at 4 comes back as b[0], and
  // the text at 76 is the stem of the icon name in b[2].
  auto badges = tabletest::StoredTables::Writer<AxBadgeTable>();
  const size_t r = badges.AddRecord();
  badges.PutI32(r, 0, 40);
  badges.PutText(r, 4, "Brave");
  badges.PutText(r, 76, "Badge.Brave");
  tables.Load<AxBadgeTable>(badges);
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());

  EXPECT_EQ(s.Eval("GameScript.AxWatchOtherPlayer('Bob', GameScript.AxIdType(0, 20)); return 1"), "ok:1");
  ASSERT_EQ(net.SentIds(), (std::vector<int>{2088}));
  EXPECT_EQ(s.Eval("GameScript.AxWatchOtherPlayer(nil, GameScript.AxIdType(0, 20)); return 1"), "ok:1");
  EXPECT_EQ(net.SentIds().size(), 1u) << "no name, no request";

  // The first of the 63 attributes is the one that scripts see as MaxHP, hence the 900 in the
  // profile text.
  std::vector<int32_t> attrs(63, 0);
  attrs[0] = 900;
  teamrec::WatchActorInfoRspBuilder rsp(20, "Bob");
  rsp.Equipment(3, 4321).Basic(1, 2, 5, 6, 2, 45).Attr(1, 2, 3, attrs).Scar(7, "Clan", "C", 99).Badges(1, {40});
  p.OnWatchActorInfoRsp(rsp.bytes.data(), rsp.bytes.size());
  ASSERT_FALSE(p.IsPending());
  EXPECT_EQ(s.Eval("local f = GameScript.AxGetOtherPlayerInfos(); "
                   "return f.Level .. ',' .. f.Career .. ',' .. f.MaxHP .. ',' .. f.ScarInfo.szFamily_name .. ',' .. "
                   "f.ScarInfo.dwAppear_time .. ',' .. f.MarriageText .. '.'"),
            "ok:45,2,900,Clan,99,.");
  // The list has 20 places whatever is worn. Place 3 is compared with the provider's own value,
  // because the list holds the provider's item ids and not the 4321 of the answer.
  EXPECT_EQ(s.Eval("local e = GameScript.AxGetOtherPlayerEquips(); return e:size() .. ',' .. e[3]"),
            "ok:20," + std::to_string(p.GetEquipItems()[3]));
  EXPECT_EQ(s.Eval("return GameScript.AxGetOtherPlayerMounts():size()"), "ok:0");
  EXPECT_EQ(s.Eval("local b = GameScript.AxGetOtherPlayerBadgeIcons(); return b:size() .. ',' .. b[0] .. ',' .. b[2]"),
            "ok:3,Brave,Badge.Brave_1");
  // No such window: nothing happens.
  EXPECT_EQ(s.Eval("GameScript.AxSetOtherPlayerEquipContainer(12345, 0); "
                   "GameScript.AxSetOtherPlayerEquipContainer(12345, 77); return 1"),
            "ok:1");

  p.Reset();
  SetItemManager(nullptr);
}
