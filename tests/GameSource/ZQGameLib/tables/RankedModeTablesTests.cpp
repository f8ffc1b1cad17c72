// Ranked points bands, tower layers and the instance tables, loaded from files and from images
// in memory; the instance information chosen by level and the local player's career.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"

using tabletest::LoadNumberedAs;
using tabletest::NumberedRows;
using tabletest::TableScope;

namespace {

// Held in a global because the career source is a plain function pointer and cannot carry the
// value itself.
std::optional<int32_t> g_playerCareer;

// An empty optional is reported as -1, which stands for no main player.
int32_t TestPlayerCareer() { return g_playerCareer.value_or(-1); }

// The main player for the scope, as the world reports it: none, or one of a career.
class PlayerScope {
public:
  // The career is stored before the source is registered, so the source never reports a value left
  // from an earlier scope.
  explicit PlayerScope(std::optional<int32_t> career) {
    g_playerCareer = career;
    SetMainPlayerCareerSource(&TestPlayerCareer);
  }
  // Unregisters before the value is dropped. Scopes must not overlap, because the end of one
  // removes the source for the other as well.
  ~PlayerScope() {
    SetMainPlayerCareerSource(nullptr);
    g_playerCareer.reset();
  }
};

template <class Table, class Record>
int32_t PositionIn(const Table& table, const Record* row) {
  // The subtraction is valid only for a row inside this table's own record array, so a row from
  // another table must not be passed.
  return row ? int32_t(row - table.GetRecords()) : -1;
}

// An instance record: id, threshold and career at bytes 0, 4 and 88.
std::vector<int32_t> Instance(int32_t id, int32_t threshold, int32_t career) {
  // 23 fields of 4 bytes make 92 bytes, and field 22 is the career at byte 88. Fields left unset
  // are 0.
  std::vector<int32_t> fields(23, 0);
  fields[0] = id;
  fields[1] = threshold;
  fields[22] = career;
  return fields;
}

}  // namespace

TEST(AxJYZPointTable, BandsIncludeBothBounds) {
  TableScope tables;
  // Each case runs once for a table read from a file and once for one read from memory, since both
  // ways must give the same lookups.
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxJYZPointTable points;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, points, {{0, 99, 0, 1}, {100, 199, 0, 0}, {150, 300, 0, 0}}, image));
    // The bands 100 to 199 and 150 to 300 overlap. 199 fits both and goes to the earlier record,
    // band 1, while 200 fits only band 2.
    const struct {
      int32_t points;
      int32_t band;
    } kCases[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {300, 2}, {301, -1}, {-1, -1}};
    for (const auto& c : kCases) EXPECT_EQ(PositionIn(points, points.FindByPoints(c.points)), c.band) << c.points;
  }
}

TEST(AxJYZPointTable, BandTitlesAreTexts) {
  TableScope tables;
  rbin::RbinTableWriter w(*FindTableRowById(AxJYZPointTable::kTableId));
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 10);
  w.PutI32(r, 4, 20);
  w.PutText(r, 8, "青铜");
  w.PutI32(r, 12, 1);
  std::vector<uint8_t> image = w.Build(true);
  AxJYZPointTable points;
  ASSERT_TRUE(points.LoadFromBuffer(image.data(), int32_t(image.size())));
  // 15 lies within the band from 10 to 20 written above. The text column is then read through the
  // record that was found.
  const tagEGR_POINT_CFG* band = points.FindByPoints(15);
  ASSERT_NE(band, nullptr);
  EXPECT_STREQ(band->title.Get(), "青铜");
  EXPECT_EQ(band->moneyRewardFlag, 1);
}

TEST(AxJYZMoneyTable, BandsExcludeTheLowerBound) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxJYZMoneyTable money;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, money, {{0, 50, 7}, {50, 100, 8}}, image));
    // A percent must be above the lower bound and may equal the upper one, so 50 belongs to the
    // band 0 to 50 and not to 50 to 100, and 0 belongs to none. NaN fails every comparison and
    // finds no band.
    const struct {
      float percent;
      int32_t band;
    } kCases[] = {{0.0f, -1},   {0.001f, 0}, {50.0f, 0},   {50.5f, 1}, {100.0f, 1},
                  {100.01f, -1}, {-1.0f, -1}, {std::numeric_limits<float>::quiet_NaN(), -1},
                  {std::numeric_limits<float>::infinity(), -1}};
    for (const auto& c : kCases) EXPECT_EQ(PositionIn(money, money.FindByPercent(c.percent)), c.band) << c.percent;
  }
}

TEST(AxTTTRaceLayerInfoTable, LayerOfAMapIsTheFirstInFileOrder) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxTTTRaceLayerInfoTable layers;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, layers, {{4, 0, 0, 1001}, {2, 0, 0, 1002}, {3, 0, 0, 1001}}, image));
    // Map 1001 is in the first and the third record, and layer 4 of the first answers. An unknown
    // map gives 0, not an error.
    EXPECT_EQ(layers.GetLayerByMapId(1001), 4);
    EXPECT_EQ(layers.GetLayerByMapId(1002), 2);
    EXPECT_EQ(layers.GetLayerByMapId(999), 0);
    // FindRow goes by layer id, so 3 finds the third record although GetLayerByMapId never returns
    // that layer for map 1001.
    EXPECT_EQ(layers.FindRow(3), layers.GetRecord(2));
    EXPECT_EQ(layers.FindRow(1001), nullptr);  // the key is the layer id, not the map
  }
}

// Records of instance 7 (with a record of instance 8 between them, which never answers for 7):
// the threshold and career of each, the level asked, the local player's career (none: no
// player) and the record expected (its position among instance 7's records, -1 for none).
TEST(AxInstanceInfoTable, FindInfoWalksTheInstanceRecordsInFileOrder) {
  TableScope tables;
  struct Rec {
    int32_t threshold;
    int32_t career;
  };
  // The first record whose career fits is taken whatever its threshold. A later fitting one
  // replaces it only with a higher threshold that is not above the level; level 0 lifts that
  // limit. With 10, 20, 30 at 25, 20 replaces 10 and 30 is too high. With 30 first, neither 10 nor
  // 20 is higher, so 30 stays. At level -5, -6 replaces -10 and -4 is too high. Career -1 fits
  // everyone, and without a player every career fits.
  const struct {
    const char* name;
    std::vector<Rec> records;
    int32_t level;
    std::optional<int32_t> player;
    int32_t expected;
  } kCases[] = {
      {"30, 10, 20 at 25: the first is never replaced", {{30, -1}, {10, -1}, {20, -1}}, 25, std::nullopt, 0},
      {"10, 20, 30 at 25", {{10, -1}, {20, -1}, {30, -1}}, 25, std::nullopt, 1},
      {"10, 20, 30 at 0: the highest", {{10, -1}, {20, -1}, {30, -1}}, 0, std::nullopt, 2},
      {"10, 20, 30 at 5: the first whatever its threshold", {{10, -1}, {20, -1}, {30, -1}}, 5, std::nullopt, 0},
      {"equal thresholds at 0: the first", {{20, -1}, {20, -1}}, 0, std::nullopt, 0},
      {"career 2 against a player of career 1", {{10, -1}, {20, 2}}, 25, 1, 0},
      {"career 2 before the player exists", {{10, -1}, {20, 2}}, 25, std::nullopt, 1},
      {"career 2 for a player of career 2", {{10, -1}, {20, 2}}, 25, 2, 1},
      {"only another career's record", {{20, 2}}, 25, 1, -1},
      {"a skipped career does not hold the first place", {{30, 2}, {10, 1}, {20, 1}}, 15, 1, 1},
      {"negative threshold at level -5", {{-10, -1}, {-6, -1}, {-4, -1}}, -5, std::nullopt, 1},
  };
  for (bool fromFile : {true, false}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (fromFile ? " (file)" : " (image)"));
      NumberedRows rows;
      // Translates a place among instance 7's records into a place in the table. The record of
      // instance 8 goes in after the first one, so places 0, 1, 2 become 0, 2, 3.
      std::vector<int32_t> position;  // of instance 7's records among all records
      for (size_t i = 0; i < c.records.size(); ++i) {
        position.push_back(int32_t(rows.size()));
        rows.push_back(Instance(7, c.records[i].threshold, c.records[i].career));
        if (i == 0) rows.push_back(Instance(8, 26, -1));
      }
      AxInstanceInfoTable info;
      std::vector<uint8_t> image;
      ASSERT_TRUE(LoadNumberedAs(fromFile, info, rows, image));
      // The career is set only after the table has loaded, so FindInstanceRow has to ask for it at
      // lookup time.
      PlayerScope player(c.player);
      EXPECT_EQ(PositionIn(info, info.FindInstanceRow(7, c.level)),
                c.expected < 0 ? -1 : position[size_t(c.expected)]);
      EXPECT_EQ(info.FindInstanceRow(9, c.level), nullptr);
      // Instance 8 has one record, with threshold 26, and it answers at every level asked, because
      // the first fitting record needs no threshold.
      EXPECT_EQ(PositionIn(info, info.FindInstanceRow(8, c.level)), 1);
    }
  }
}

TEST(AxInstanceInfoTable, RecordsCarryTheirGoodsTextAndBanner) {
  TableScope tables;
  rbin::RbinTableWriter w(*FindTableRowById(AxInstanceInfoTable::kTableId));
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 7);
  w.PutI32(r, 4, 10);
  w.PutText(r, 20, "副本令牌");
  w.PutText(r, 24, "镜湖");
  // Career -1 lets the record answer whether or not a main player is known.
  w.PutI32(r, 88, -1);
  std::vector<uint8_t> image = w.Build(false);
  AxInstanceInfoTable info;
  ASSERT_TRUE(info.LoadFromBuffer(image.data(), int32_t(image.size())));
  const tagres_instance_info* row = info.FindInstanceRow(7, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->goodsUseText.Get(), "副本令牌");
  EXPECT_STREQ(row->banner.Get(), "镜湖");

  // A reload from a package without the instance forgets it.
  std::vector<uint8_t> other;
  // Loads into the same object, so instance 7 must vanish from the lookup and not linger beside
  // the new records.
  ASSERT_TRUE(tabletest::LoadNumberedFromBuffer(info, {Instance(8, 1, -1)}, other));
  EXPECT_EQ(info.FindInstanceRow(7, 0), nullptr);
  EXPECT_NE(info.FindInstanceRow(8, 0), nullptr);
}

TEST(AxInstanceChooseLevelTable, CollectsEveryRecordOfTheInstanceInOrder) {
  TableScope tables;
  AxInstanceChooseLevelTable choose;
  std::vector<uint8_t> image;
  ASSERT_TRUE(LoadNumberedAs(false, choose, {{5, 10, 19}, {6, 20, 29}, {5, 30, 39}, {5, 10, 19}}, image));
  // The vector starts with a foreign record to show that CollectByInstance empties it first, also
  // when nothing matches.
  std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*> out = {choose.GetRecord(1)};
  choose.CollectByInstance(out, 5);
  // Records 0 and 3 have equal contents and both are listed, as equal records are not merged.
  EXPECT_EQ(out, (std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*>{choose.GetRecord(0), choose.GetRecord(2),
                                                                   choose.GetRecord(3)}));
  EXPECT_EQ(out[1]->band[0], 30);
  choose.CollectByInstance(out, 9);
  EXPECT_TRUE(out.empty());
}

TEST(AxInstanceHWRewardTable, FindsTheFirstRecordOfAnInstance) {
  TableScope tables;
  AxInstanceHWRewardTable reward;
  std::vector<uint8_t> image;
  ASSERT_TRUE(LoadNumberedAs(true, reward, {{3, 1}, {4, 2}, {3, 3}}, image));
  // Instance 3 has records 0 and 2, and the earlier one answers.
  EXPECT_EQ(reward.FindByInstance(3), reward.GetRecord(0));
  EXPECT_EQ(reward.FindByInstance(4), reward.GetRecord(1));
  EXPECT_EQ(reward.FindByInstance(5), nullptr);
}

TEST(AxInstanceInfoTable, UnloadedAndRefusedTablesMiss) {
  TableScope tables;
  PlayerScope player(1);
  AxJYZPointTable points;
  AxJYZMoneyTable money;
  AxTTTRaceLayerInfoTable layers;
  AxInstanceInfoTable info;
  AxInstanceChooseLevelTable choose;
  AxInstanceHWRewardTable reward;
  // These lookups ask for 0, the value that blank records would match, so a miss shows that an
  // unloaded table offers no records at all.
  EXPECT_EQ(points.FindByPoints(0), nullptr);
  EXPECT_EQ(money.FindByPercent(1.0f), nullptr);
  EXPECT_EQ(layers.GetLayerByMapId(0), 0);
  EXPECT_EQ(info.FindInstanceRow(0, 0), nullptr);
  // Two null entries go in, so the empty result shows that the list is cleared even when the table
  // was never loaded.
  std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*> out(2, nullptr);
  choose.CollectByInstance(out, 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(reward.FindByInstance(0), nullptr);

  // A loaded table whose next load is refused misses as well.
  std::vector<uint8_t> image;
  ASSERT_TRUE(LoadNumberedAs(false, info, {Instance(7, 10, -1)}, image));
  // One byte short of a valid image, which is enough for the load to be refused.
  std::vector<uint8_t> cut(image.begin(), image.end() - 1);
  EXPECT_FALSE(info.LoadFromBuffer(cut.data(), int32_t(cut.size())));
  // A refused load does not fall back to the rows held before: instance 7 was loaded a moment ago
  // and is gone.
  EXPECT_EQ(info.FindInstanceRow(7, 0), nullptr);
  // The whole test leaves a single message, however many lookups missed above.
  EXPECT_EQ(tabletest::Messages().size(), 1u);
}
