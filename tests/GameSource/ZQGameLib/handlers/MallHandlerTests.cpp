// The mall's answers through the codec and the bound handlers: the archive loads from its pull
// answer (14953) and is announced again by its digest (14951); a pull answer whose size passes
// the bytes an answer carries is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/util/SignedData.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tools/rbin/MallArchive.h"

TEST(MallHandlers, ThePullAnswerLoadsTheArchiveAndItsDigestIsKnownAfter) {
  TempDir dir;
  RecordingScriptModule scripts{"FireEvent"};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  rbin::MallCommodityRow row;
  row.id = 4;
  row.name = "pill";
  row.itemId = 9;
  const std::vector<uint8_t> archive = rbin::MallArchive({row}, {});
  ASSERT_FALSE(archive.empty());

  auto pull = std::make_unique<STORE_RES_PULL_RSP>();
  std::memset(pull.get(), 0, sizeof *pull);
  ASSERT_TRUE(Md5Digest(archive.data(), archive.size(), pull->md5_sum));
  std::memcpy(pull->res_file, archive.data(), archive.size());
  AxMallSystem* mall = AxMallSystem::Instance();

  pull->file_size = int32_t(sizeof pull->res_file) + 1;  // more than an answer carries
  net.Receive(serverpkt::Merged({{SCENE_STORE_MSGID_RES_PULL_RSP, serverpkt::BodyOf(*pull)}}));
  EXPECT_FALSE(mall->IsLoaded());

  pull->file_size = int32_t(archive.size());
  net.Receive(serverpkt::Merged({{SCENE_STORE_MSGID_RES_PULL_RSP, serverpkt::BodyOf(*pull)}}));
  ASSERT_TRUE(mall->IsLoaded());
  EXPECT_NE(mall->GetCommodityTable().FindRecord(4), nullptr);
  EXPECT_EQ(scripts.Events("MallConfigReady").size(), 1u);

  STORE_RES_VERSION_RSP version{};
  std::memcpy(version.md5_sum, pull->md5_sum, sizeof version.md5_sum);
  net.Receive(serverpkt::Merged({{SCENE_STORE_MSGID_RES_VERSION_RSP, serverpkt::BodyOf(version)}}));
  EXPECT_TRUE(mall->IsLoaded());
  version.md5_sum[0] ^= 1;  // a digest neither loaded nor cached
  net.Receive(serverpkt::Merged({{SCENE_STORE_MSGID_RES_VERSION_RSP, serverpkt::BodyOf(version)}}));
  EXPECT_FALSE(mall->IsLoaded());
  EXPECT_EQ(scripts.Events("MallConfigReady").size(), 1u);
}
