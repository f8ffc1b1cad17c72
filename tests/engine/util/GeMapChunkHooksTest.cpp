/*
 * Checks that the map chunk notifications are forwarded to the object that an installed getter
 * returns, and that a chunk's column and row pack into one 32-bit key. The getter is global state,
 * so the fixture clears it after each test.
 */
#include "engine/util/GeMapChunkHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each call as one line of text with its arguments, so a single comparison proves order and
// values. Create and remove carry no state and record 0.
class RecordingChunkEntities : public GeMapChunkEntities {
public:
  void CreateEntitiesInChunk(int32_t column, int32_t row) override { Record("create", column, row, 0); }
  void RemoveEntitiesInChunk(int32_t column, int32_t row) override { Record("remove", column, row, 0); }
  void UpdateEntitiesInChunk(int32_t column, int32_t row, int32_t state) override {
    Record("state", column, row, state);
  }
  std::vector<std::string> calls;

private:
  void Record(const char* what, int32_t column, int32_t row, int32_t state) {
    calls.push_back(std::string(what) + " " + std::to_string(column) + "," + std::to_string(row) + " " +
                    std::to_string(state));
  }
};

RecordingChunkEntities* g_recordingLogic = nullptr;
// Asked at each notification, so changing the pointer is enough to switch the target.
GeMapChunkEntities* RecordingLogic() { return g_recordingLogic; }

class MapChunkHooksTest : public ::testing::Test {
protected:
  // The recorder is a local of the test body and is already destroyed here, so neither the getter
  // nor the pointer may stay behind.
  void TearDown() override {
    SetCurrentMapLogicGetter(nullptr);
    g_recordingLogic = nullptr;
  }
};

TEST_F(MapChunkHooksTest, CallsReachTheCurrentMapLogicOnly) {
  // No getter, then a getter without a current logic: the calls are ignored.
  NotifyMapChunkLoaded(1, 2);
  SetCurrentMapLogicGetter(&RecordingLogic);
  NotifyMapChunkLoaded(1, 2);
  NotifyMapChunkReleased(1, 2);
  SetMapChunkEntitiesState(1, 2, 1);

  RecordingChunkEntities logic;
  g_recordingLogic = &logic;
  NotifyMapChunkLoaded(3, -4);
  SetMapChunkEntitiesState(3, -4, 1);
  // This chunk was never reported as loaded; the state is passed on all the same.
  SetMapChunkEntitiesState(7, 8, 0);
  NotifyMapChunkReleased(3, -4);
  EXPECT_EQ(logic.calls, (std::vector<std::string>{"create 3,-4 0", "state 3,-4 1", "state 7,8 0", "remove 3,-4 0"}));
}

TEST(MapChunkKey, ColumnHighRowLow) {
  const struct {
    int32_t column, row;
    uint32_t key;
  } cases[] = {
      {0, 0, 0u},
      {1, 2, 0x00010002u},
      {-1, -1, 0xFFFFFFFFu},
      {-2, 5, 0xFFFE0005u},
      {3, -1, 0x0003FFFFu},
      {0x12345, 0x54321, 0x23454321u},  // the column's high bits leave, the row keeps 16
      {INT32_MIN, INT32_MAX, 0x0000FFFFu},
  };
  // The key is the low 16 bits of the column, shifted up by 16, joined with the low 16 bits of the
  // row: -2 and 5 give FFFE and 0005. Columns 65536 apart therefore share a key.
  for (const auto& c : cases) EXPECT_EQ(MakeMapChunkKey(c.column, c.row), c.key) << c.column << "," << c.row;
}

}  // namespace
