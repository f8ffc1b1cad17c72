// Record members the bindings call (path points, union messages) and the watch and scene
// environment functions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportWatch.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_records_test {

TEST(ExportRecords, PathNavigatePointTakesCostLast) {
  const PathNavigatePoint p(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(p.Type, 1);
  EXPECT_EQ(p.SceneID, 2);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(p.Var1, 5);
  EXPECT_EQ(p.Var2, 6);
  EXPECT_EQ(p.Dist, 7);
  EXPECT_EQ(p.Cost, 8);
}

TEST(ExportRecords, UnionMessageReadsWithinItsLength) {
  const uint8_t three[] = {0xFF, 0x02, 0x03};
  auto msg = std::make_unique<UNION_INFO_MSG>(three, 3);
  EXPECT_EQ(msg->PopAsChar(), -1);
  EXPECT_EQ(msg->PopAsChar(), 2);
  EXPECT_EQ(msg->PopAsWord(), 0);  // one byte left: nothing read
  EXPECT_EQ(msg->cursor, 2u);
  EXPECT_EQ(msg->PopAsInt(), 0);
  EXPECT_EQ(msg->PopAsString(2), nullptr);
  EXPECT_EQ(msg->PopAsChar(), 3);
  EXPECT_EQ(msg->PopAsChar(), 0);
  EXPECT_EQ(msg->cursor, 3u);

  // Values are little-endian; a text stops at its zero byte or at its length, never past it.
  const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'a', 'b', 0, 'z', 'c', 'd', 'e', 'f'};
  auto m = std::make_unique<UNION_INFO_MSG>(bytes, int32_t(sizeof bytes));
  EXPECT_EQ(m->PopAsWord(), 0x1234);
  EXPECT_EQ(m->PopAsInt(), 0x12345678);
  EXPECT_EQ(std::string(m->PopAsString(4)), "ab");
  EXPECT_EQ(m->PopAsString(-1), nullptr);
  EXPECT_EQ(std::string(m->PopAsString(2)), "cd");  // no zero byte within the length
  EXPECT_EQ(std::string(m->PopAsString(2)), "ef");
  EXPECT_EQ(m->PopAsString(1), nullptr);
  EXPECT_EQ(std::string(m->PopAsString(0)), "");

  // A copy from another message takes its used bytes and starts at the beginning.
  auto copy = std::make_unique<UNION_INFO_MSG>(m.get());
  EXPECT_EQ(copy->used, m->used);
  EXPECT_EQ(copy->cursor, 0u);
  EXPECT_EQ(copy->PopAsWord(), 0x1234);

  // Bad lengths and null sources: empty.
  const std::vector<uint8_t> big(UNION_INFO_MSG::kDataSize, 1);
  for (auto* bad : {new UNION_INFO_MSG(big.data(), int32_t(big.size())), new UNION_INFO_MSG(three, -5),
                    new UNION_INFO_MSG(nullptr, 3), new UNION_INFO_MSG(static_cast<const UNION_INFO_MSG*>(nullptr))}) {
    std::unique_ptr<UNION_INFO_MSG> owned(bad);
    EXPECT_EQ(owned->used, 0u);
    EXPECT_EQ(owned->PopAsChar(), 0);
    EXPECT_EQ(owned->cursor, 0u);
  }
}

TEST(ExportRecords, WatchedActors) {
  scriptworld::ScriptTestWorld world;
  world.Team(scriptworld::kSelf);
  EXPECT_EQ(AxGetWatchActorId(AWT_PLAYER).ToValue(), scriptworld::kSelf);
  EXPECT_EQ(AxGetWatchActorId(AWT_TEAM1).ToValue(), scriptworld::kMate);
  EXPECT_EQ(AxGetWatchActorId(AWT_TEAM2).ToValue(), 0u);
  EXPECT_EQ(AxGetWatchActorId(AWT_TARGET).ToValue(), 0u);  // no player in the world: no target
  EXPECT_EQ(AxGetWatchActorId(ActorWatchType(6)).ToValue(), 0u);
  EXPECT_EQ(AxGetWatchActorId(ActorWatchType(-1)).ToValue(), 0u);
  EXPECT_EQ(std::string(AxGetCurrentSceneEnvFile()), "");  // outside the world
}

}  // namespace export_records_test
