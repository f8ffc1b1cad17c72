// Buffs added (6211), removed (6221) and updated (6231) on a character's base record, and the
// spell messages' buff part applied the same way; counts clamped to 16 and to the bytes present.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/BuffTestSupport.h"

namespace buffsync {

namespace {

constexpr uint64_t kTarget = 0x1234567890ull;

void PutLe(std::vector<uint8_t>& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// target, num, then the records (id, instance, expire, param count, five params).
std::vector<uint8_t> AddBody(uint8_t num, const std::vector<BUFF_INFO>& records) {
  std::vector<uint8_t> b;
  PutLe(b, kTarget, 8);
  b.push_back(num);
  for (const BUFF_INFO& r : records) {
    PutLe(b, r.BuffID, 4), PutLe(b, r.InstanceID, 8), PutLe(b, r.ExpireLength, 4), b.push_back(r.ParamCnt);
    for (uint32_t p : r.ParamLst) PutLe(b, p, 4);
  }
  return b;
}

std::vector<uint8_t> DelBody(uint8_t num, const std::vector<uint64_t>& instances) {
  std::vector<uint8_t> b;
  PutLe(b, kTarget, 8);
  b.push_back(num);
  for (uint64_t i : instances) PutLe(b, i, 8);
  return b;
}

void Deliver(void (*handler)(const void*, int), std::vector<uint8_t> body) {
  // Exactly the body's bytes, so that the sanitizer sees any read past them.
  std::vector<uint8_t> exact(body);
  handler(exact.empty() ? nullptr : exact.data(), int(exact.size()));
}

std::vector<uint64_t> Held() {
  std::vector<uint64_t> out;
  const GeBaseInfoData* base = FindBaseInfoData(kTarget);
  for (size_t i = 0; base && i < base->GetBuffCount(); ++i) out.push_back(base->GetBuffEntry(i).instanceId);
  return out;
}

}  // namespace

TEST(BuffSyncHandlers, AddRemoveAndUpdateFollowTheServer) {
  bufftest::BuffTableScope buffs;
  buffs.Add(7);
  buffs.Add(8);
  using bufftest::MakeBuff;
  // Without a base record nothing is made.
  Deliver(&On_SYNC_ADD_BUFF, AddBody(1, {MakeBuff(7, 1)}));
  EXPECT_EQ(FindBaseInfoData(kTarget), nullptr);
  GetOrCreateBaseInfoData(kTarget);

  Deliver(&On_SYNC_ADD_BUFF, AddBody(3, {MakeBuff(7, 1, 100), MakeBuff(8, 2), MakeBuff(7, 3, 0, {4, 5}, 2)}));
  EXPECT_EQ(Held(), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(FindBaseInfoData(kTarget)->FindBuffByInstance(3).GetParam(1), 5);
  Deliver(&On_SYNC_ADD_BUFF, AddBody(2, {MakeBuff(7, 4)}));  // num above the bytes: one read
  EXPECT_EQ(Held(), (std::vector<uint64_t>{1, 2, 3, 4}));
  std::vector<uint8_t> cut = AddBody(1, {MakeBuff(7, 5)});
  cut.resize(cut.size() - 1);  // a record cut short: none read
  Deliver(&On_SYNC_ADD_BUFF, cut);
  EXPECT_EQ(Held().size(), 4u);

  Deliver(&On_SYNC_BUFF_DATA, AddBody(2, {MakeBuff(8, 2, 900), MakeBuff(8, 99, 5)}));
  EXPECT_EQ(FindBaseInfoData(kTarget)->FindBuffByInstance(2).GetExpireLength(), 900);
  EXPECT_EQ(Held(), (std::vector<uint64_t>{1, 2, 3, 4}));

  Deliver(&On_SYNC_DEL_BUFF, DelBody(3, {1, 77, 3}));
  EXPECT_EQ(Held(), (std::vector<uint64_t>{4, 2}));
  Deliver(&On_SYNC_DEL_BUFF, DelBody(200, {4}));  // clamped to the bytes
  EXPECT_EQ(Held(), (std::vector<uint64_t>{2}));
  for (auto* handler : {&On_SYNC_ADD_BUFF, &On_SYNC_DEL_BUFF, &On_SYNC_BUFF_DATA}) {
    Deliver(handler, {});
    Deliver(handler, {1, 2, 3});
  }
  EXPECT_EQ(Held(), (std::vector<uint64_t>{2}));
}

}  // namespace buffsync
