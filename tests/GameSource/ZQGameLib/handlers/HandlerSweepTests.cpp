// Every bound handler of both tables takes an empty, an all-zero and an all-0xFF body of the
// receive record's size without reading outside it (run under the sanitizers).
#include <gtest/gtest.h>

#include <vector>

#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "net/GeAPISocket.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

struct TableRow {
  int table;
  int id;
};

const std::vector<TableRow>& AllRows() {
  static const std::vector<TableRow> rows = {
#define NET_LOGIN_ROW(id) {NetSystem::kLoginTable, id},
#define NET_GAME_ROW(id) {NetSystem::kGameTable, id},
#define NET_IGNORED_ROW(id) {NetSystem::kGameTable, id},
#include "net/NetHandlerRows.inc"
#undef NET_LOGIN_ROW
#undef NET_GAME_ROW
#undef NET_IGNORED_ROW
  };
  return rows;
}

}  // namespace

TEST(HandlerSweep, EveryBoundHandlerTakesEmptyZeroAndFullBodies) {
  RecordingScriptModule scripts;
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  // The body the codec leaves: the receive record less the bytes in front of it. Each body is
  // its own heap block of exactly that size, so a read past it is caught.
  const size_t size = size_t(kPacketHostRecordSize - 4);
  const std::vector<uint8_t> zeros(size, 0);
  const std::vector<uint8_t> ones(size, 0xFF);
  size_t called = 0;
  for (const TableRow& row : AllRows()) {
    NetMsgHandler handler = net.Net().GetTableHandler(row.table, row.id);
    if (!handler) continue;
    SCOPED_TRACE(row.id);
    const std::vector<uint8_t> empty(1, 0);
    handler(empty.data(), 0);
    handler(zeros.data(), int(zeros.size()));
    handler(ones.data(), int(ones.size()));
    ++called;
  }
  EXPECT_GE(called, AllRows().size() - 1);
}
