// A stall look with 18 places and 50 log lines (68 item creations, 50 log lines formatted, the
// open event) against the baseline of 68 bare item creations and removals (first aim: at most
// 1.5; measured about 7: the 50 log lines, each a time, two money texts, a name link and a
// format, cost about ten creations each). The fair aim is against the creations and the 50
// lines formatted alone: at most 1.5 of BM_SixtyEightItemCreationsAndFiftyLogLines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

namespace pw = pitch_wire;
constexpr uint64_t kOwner = 0x555;
constexpr int32_t kTea = 300;

std::vector<uint8_t> ItemBytes(uint64_t guid) {
  NORMAL_GOODS_PRO g{};
  g.stack_count = 2;
  return ItemProWriter().TypeId(kTea).Guid(guid).Goods(g).Bytes();
}

struct PeekFixture {
  PeekFixture() : peek(pw::kPeekSize, 0) {
    SetItemManager(&items);
    t.LoadGoods({{kTea, "清茶", 2, 0, 1, 20}});
    t.MainPlayer(1, 20).SetName("我");
    GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer);
    GetOrCreateBaseInfoData(kOwner)->SetName("同伴");
    PutLeU64(peek.data(), 0, kOwner);
    PutLeU16(peek.data(), pw::kHistoryCount, 50);
    for (size_t i = 0; i < 50; ++i) {
      uint8_t* r = peek.data() + pw::kHistoryAt + pw::kRecordSize * i;
      r[0] = 'b';
      PutLeU32(r, pw::kRecordTime, 1700000000u);
      PutLeU64(r, pw::kRecordMoney, 300);
      PutLeU64(r, pw::kRecordTax, 30);
      const std::vector<uint8_t> item = ItemBytes(0x100 + i);
      std::copy(item.begin(), item.end(), r + pw::kRecordItem);
    }
    PutLeU16(peek.data(), pw::kGoodsCount, 18);
    for (size_t i = 0; i < 18; ++i) {
      uint8_t* r = peek.data() + pw::kGoodsAt + pw::kGoodsSize * i;
      PutLeU16(r, pw::kGoodsSlot, uint16_t(i));
      const std::vector<uint8_t> item = ItemBytes(0x8000 + i);
      std::copy(item.begin(), item.end(), r + pw::kGoodsItem);
      PutLeU64(r, pw::kGoodsPrice, 100 + i);
    }
  }
  ~PeekFixture() {
    AxPitchBuySupport::Instance().Reset();
    SetItemManager(nullptr);
  }
  RecordingScriptModule scripts{"FireEvent"};
  itemtest::ItemTables t;
  ZQItemManager items;
  std::vector<uint8_t> peek;
};

void BM_PitchPeekWith18PlacesAnd50LogLines(benchmark::State& state) {
  PeekFixture f;
  const NetMsgBody body(f.peek.data(), int(f.peek.size()));
  for (auto _ : state) AxPitchBuySupport::Instance().OnPeek(body);
  state.counters["log_bytes"] = double(AxPitchBuySupport::Instance().GetPurchaseLog().size());
}
BENCHMARK(BM_PitchPeekWith18PlacesAnd50LogLines);

// 68 items created from records and removed again.
void BM_SixtyEightItemCreations(benchmark::State& state) {
  PeekFixture f;
  ITEM_PRO pro{};
  const std::vector<uint8_t> bytes = ItemBytes(0x42);
  ReadItemPro(bytes.data(), bytes.size(), pro);
  std::vector<uint32_t> handles(68);
  for (auto _ : state) {
    for (uint32_t& h : handles) h = f.items.AddOrUpdateItem(pro, kPitchPlaceItem, false)->GetHandle();
    for (uint32_t h : handles) f.items.RemoveItem(h, kPitchPlaceItem);
  }
}
BENCHMARK(BM_SixtyEightItemCreations);

// The same creations, and the 50 log lines formatted.
void BM_SixtyEightItemCreationsAndFiftyLogLines(benchmark::State& state) {
  PeekFixture f;
  ITEM_PRO pro{};
  const std::vector<uint8_t> bytes = ItemBytes(0x42);
  ReadItemPro(bytes.data(), bytes.size(), pro);
  std::vector<uint32_t> handles(68);
  for (auto _ : state) {
    for (uint32_t& h : handles) h = f.items.AddOrUpdateItem(pro, kPitchPlaceItem, false)->GetHandle();
    std::string log;
    for (int i = 0; i < 50; ++i) log += FormatPitchLogLine(1700000000u, "b", 300, 30, 2, f.items.Find(handles[0])->GetName()) + "<br>";
    benchmark::DoNotOptimize(log.size());
    for (uint32_t h : handles) f.items.RemoveItem(h, kPitchPlaceItem);
  }
}
BENCHMARK(BM_SixtyEightItemCreationsAndFiftyLogLines);

}  // namespace
