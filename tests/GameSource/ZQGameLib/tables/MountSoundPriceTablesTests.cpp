// Mount, sound, sale-price, bag-extension and pick-off tables: keys folded in 32-bit wrapping
// arithmetic with the collisions the callers rely on, and which record of a key answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"

using tabletest::LoadNumberedAs;
using tabletest::Messages;
using tabletest::TableScope;

// Checks how each table folds its fields into a key, then loads rows whose keys collide and
// compares the answers with record numbers, which shows which duplicate won. Mount, sound and
// price tables keep the later record, the bag-extension table the first. Several tests run the
// same rows through a file and through an image in memory, as both ways must build the same index.
// A table that was never loaded must answer a miss.
TEST(AxMountLevelupExpTable, KindAndLevelFoldIntoOneKey) {
  // The key is kind * 65536 + level, wrapped to 32 bits. Kind 2, level 3 gives 131072 + 3 =
  // 131075; kind 0x8000 wraps to INT32_MIN, and kind 0x10000 wraps to 0, leaving just the level 7.
  const struct {
    int32_t kind, level, key;
  } kKeys[] = {{2, 3, 131075}, {1, 65536, 131072}, {2, 0, 131072}, {0x8000, 0, INT32_MIN}, {-1, 0, -65536},
               {0xFFFF, 0xFFFF, -1}, {0x10000, 7, 7}};
  for (const auto& k : kKeys) EXPECT_EQ(AxMountLevelupExpTable::KeyOf(k.kind, k.level), k.key) << k.kind << " " << k.level;

  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxMountLevelupExpTable mounts;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, mounts, {{2, 3, 500}, {1, 65536, 111}, {2, 0, 222}, {3, 2, 333}}, image));
    EXPECT_EQ(mounts.Find(2, 3), mounts.GetRecord(0));
    // Kind and level must not be interchangeable: (3, 2) folds to 196610, not to the 131075 of (2,
    // 3).
    EXPECT_EQ(mounts.Find(3, 2), mounts.GetRecord(3));
    // Level 65536 of kind 1 is kind 2, level 0: the later record replaces the earlier.
    EXPECT_EQ(mounts.Find(2, 0), mounts.GetRecord(2));
    EXPECT_EQ(mounts.Find(1, 65536), mounts.GetRecord(2));
    EXPECT_EQ(mounts.Find(2, 4), nullptr);
  }
  EXPECT_EQ(AxMountLevelupExpTable().Find(2, 3), nullptr);
}

TEST(AxSoundEventTable, LaterNameReplacesAndKeysAreTheRecordsTexts) {
  TableScope tables;
  rbin::RbinTableWriter w(*FindTableRowById(AxSoundEventTable::kTableId));
  const char* const kEvents[][2] = {{"hit", "a.wav"}, {"骑乘", "mount.wav"}, {"hit", "b.wav"}};
  for (const auto& e : kEvents) {
    const size_t r = w.AddRecord();
    w.PutText(r, 0, e[0]);
    w.PutText(r, 4, e[1]);
  }
  // The table's keys and texts point into this buffer, so it has to outlive their use.
  std::vector<uint8_t> image = w.Build(true);
  AxSoundEventTable sounds;
  ASSERT_TRUE(sounds.LoadFromBuffer(image.data(), int32_t(image.size())));
  const tagAUDIO_CONFIG* hit = sounds.FindRow("hit");
  ASSERT_EQ(hit, sounds.GetRecord(2));
  EXPECT_STREQ(hit->sound.Get(), "b.wav");
  EXPECT_STREQ(sounds.FindRow("骑乘")->sound.Get(), "mount.wav");
  // Names are compared with case, so only the exact spelling matches.
  EXPECT_EQ(sounds.FindRow("Hit"), nullptr);
  EXPECT_EQ(sounds.FindRow(nullptr), nullptr);
  // The map's keys are the records' own texts, inside the image.
  const char* key = nullptr;
  const void* value = nullptr;
  NiTMapIterator pos = sounds.GetIndex().GetFirstPos();
  while (pos) {
    sounds.GetIndex().GetNext(pos, key, value);
    // Compares addresses, not text. For "hit" the value is record 2, so the key must be that
    // record's text too; keeping record 0's equal text as the key would fail here.
    EXPECT_EQ(key, static_cast<const tagAUDIO_CONFIG*>(value)->name.Get());
    EXPECT_GE(reinterpret_cast<const uint8_t*>(key), image.data());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(key), image.data() + image.size());
  }
  // Three records but two names, as the second "hit" replaced the first.
  EXPECT_EQ(sounds.GetIndex().GetCount(), 2u);
}

// A text slot pointing outside the pool is refused, and no cut of a valid image loads.
TEST(AxSoundEventTable, BrokenImagesAreRefusedAndLeaveTheTableEmpty) {
  TableScope tables;
  rbin::RbinTableWriter w(*FindTableRowById(AxSoundEventTable::kTableId));
  const size_t r = w.AddRecord();
  w.PutText(r, 0, "hit");
  w.PutText(r, 4, "a.wav");
  const std::vector<uint8_t> valid = w.Build(false);
  // Records begin after the header and one 4-byte entry for each text field.
  const uint32_t body = rbin::kHeaderSize + 4 * rbin::LoadU32(valid.data() + rbin::kOffTextFieldCount);

  AxSoundEventTable sounds;
  std::vector<uint8_t> outside = valid;
  // Overwrites the first record's slot at offset 4, its sound text, with a position equal to the
  // size of the whole image.
  rbin::StoreU32(outside.data() + body + 4, uint32_t(valid.size()));
  EXPECT_FALSE(sounds.LoadFromBuffer(outside.data(), int32_t(outside.size())));
  EXPECT_EQ(sounds.FindRow("hit"), nullptr);
  // Tries each shorter length, from an empty buffer to one byte less than the whole. The same
  // table object is used throughout, so anything left by a refused load would show.
  for (size_t n = 0; n < valid.size(); ++n) {
    std::vector<uint8_t> cut(valid.begin(), valid.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(sounds.LoadFromBuffer(cut.data(), int32_t(cut.size()))) << n;
    EXPECT_EQ(sounds.GetCount(), 0);
    EXPECT_EQ(sounds.FindRow("hit"), nullptr);
  }
  // Each refusal reports one message: one for the bad text slot and one for each cut.
  EXPECT_EQ(Messages().size(), valid.size() + 1);
}

TEST(AxEquipSalePriceTable, GroupsThenFoldedInnerKeys) {
  // The inner key is a * 65536 + b * 256 + c in wrapping 32 bits. (2, 3, 5) gives 131072 + 768 + 5
  // and (2, 2, 261) gives 131072 + 512 + 261, both 131845.
  const struct {
    int32_t a, b, c, key;
  } kKeys[] = {{2, 3, 5, 131845}, {2, 2, 261, 131845}, {0x8000, 0, 0, INT32_MIN}, {-1, 0, 0, -65536}, {0, -1, 0, -256}};
  for (const auto& k : kKeys) EXPECT_EQ(AxEquipSalePriceTable::InnerKeyOf(k.a, k.b, k.c), k.key);

  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxEquipSalePriceTable prices;
    std::vector<uint8_t> image;
    // group, field 4 (c), field 8 (a), field 12 (b), price
    ASSERT_TRUE(LoadNumberedAs(fromFile, prices,
                               {{1, 5, 2, 3, 100}, {1, 5, 2, 4, 200}, {2, 5, 2, 3, 400}, {1, 261, 2, 2, 300}}, image));
    const struct {
      int32_t group, a, b, c, record;
    } kCases[] = {
        {1, 2, 4, 5, 1},    // differs from record 0 only in field 12: a key of its own
        {2, 2, 3, 5, 2},    // the same inner key in another group
        {1, 2, 3, 5, 3},    // field 4 of 261 folds onto field 12 + 1: the later record replaces
        {1, 2, 2, 261, 3},  //
        {1, 3, 2, 5, -1},   // a and b swapped
        {3, 2, 3, 5, -1},   // no such group
    };
    for (const auto& c : kCases) {
      const tagRES_EQUIP_PRICE* row = prices.Find(c.group, c.a, c.b, c.c);
      // A record of -1 stands for a miss. Find takes a, b, c, while the rows above store c first.
      EXPECT_EQ(row, c.record < 0 ? nullptr : prices.GetRecord(c.record)) << c.group << " " << c.a << " " << c.b << " " << c.c;
    }
    EXPECT_EQ(prices.Find(1, 2, 4, 5)->price, 200);
  }
  EXPECT_EQ(AxEquipSalePriceTable().Find(1, 2, 3, 5), nullptr);
}

TEST(AxEquipSalePriceTable, AReloadReplacesTheInnerMaps) {
  TableScope tables;
  AxEquipSalePriceTable prices;
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(LoadNumberedAs(false, prices, {{1, 5, 2, 3, 100}, {7, 0, 0, 0, 1}}, first));
  // Loads into the same table, so neither the old key in group 1 nor the whole of group 7 may
  // remain.
  ASSERT_TRUE(LoadNumberedAs(false, prices, {{1, 6, 2, 3, 100}}, second));
  EXPECT_EQ(prices.Find(1, 2, 3, 5), nullptr);
  EXPECT_EQ(prices.Find(7, 0, 0, 0), nullptr);
  EXPECT_EQ(prices.Find(1, 2, 3, 6), prices.GetRecord(0));
  EXPECT_FALSE(prices.Reload());
  // A failed reload leaves the table empty instead of keeping the rows it had.
  EXPECT_EQ(prices.Find(1, 2, 3, 6), nullptr);
}

TEST(AxBagExtTable, KindAndExtensionFirstRecordWins) {
  // kind * 256 wraps to 32 bits, but the extension is added in 64 bits. Kind 0x800000 wraps to
  // INT32_MIN, and extension -1 then goes one below it, which a 32-bit sum could not hold. Kind -1
  // with extension 256 lands on 0.
  const struct {
    int32_t kind, extension;
    int64_t key;
  } kKeys[] = {{2, 1, 513}, {1, 2, 258}, {-1, 0, -256}, {0x800000, 0, int64_t(INT32_MIN)},
               {0x800000, -1, int64_t(INT32_MIN) - 1}, {-1, 256, 0}, {0x7FFFFF, INT32_MAX, 0x7FFFFF00LL + INT32_MAX}};
  for (const auto& k : kKeys) EXPECT_EQ(AxBagExtTable::KeyOf(k.kind, k.extension), k.key) << k.kind << " " << k.extension;

  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxBagExtTable bags;
    std::vector<uint8_t> image;
    // opening level, bag kind, extension number
    ASSERT_TRUE(LoadNumberedAs(fromFile, bags, {{30, 2, 1}, {40, 1, 2}, {50, 2, 1}}, image));
    EXPECT_EQ(bags.Find(2, 1), bags.GetRecord(0));
    // Records 0 and 2 share kind 2 and extension 1; level 30 shows that the first was kept, not
    // the 50 of the later one.
    EXPECT_EQ(bags.Find(2, 1)->openLevel, 30);
    EXPECT_EQ(bags.Find(1, 2), bags.GetRecord(1));
    EXPECT_EQ(bags.Find(1, 1), nullptr);
  }
  EXPECT_EQ(AxBagExtTable().Find(2, 1), nullptr);
}

TEST(AxEnhanceEnchasePickoffTable, CostOfAKeyOrMinusOne) {
  TableScope tables;
  AxEnhanceEnchasePickoffTable pickoff;
  std::vector<uint8_t> image;
  ASSERT_TRUE(LoadNumberedAs(true, pickoff, {{1, 7}, {2, 0}}, image));
  EXPECT_EQ(pickoff.GetCost(1), 7);
  // A cost of 0 is a real entry, so callers must tell it apart from the -1 of a missing key.
  EXPECT_EQ(pickoff.GetCost(2), 0);
  EXPECT_EQ(pickoff.GetCost(3), -1);
  EXPECT_EQ(AxEnhanceEnchasePickoffTable().GetCost(1), -1);

  AxMountConfigTable config;
  ASSERT_TRUE(LoadNumberedAs(false, config, {{1}, {2}}, image));
  EXPECT_EQ(config.GetCount(), 2);
}
