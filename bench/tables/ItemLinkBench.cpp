// 1,000 equipment links built (data, tag, bracket check) and their data parsed back into item
// records, against formatting the same tag texts with the checked formatter alone. Aim: ratio
// of the two at most 3.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "engine/util/GeFormat.h"
#include "tests/support/ItemProWriter.h"

namespace {

// Times two passes over the same 1,000 made-up equipment items. One builds each item's chat link,
// cuts the data field out of it and parses that field back; the other joins name, data and style
// texts, fetched before timing starts, into the tag. Both make their items outside the timed loop
// and count 1,000 links per pass, so their rates can be divided directly.
constexpr int kItems = 1000;

std::vector<std::unique_ptr<GeEquipData>> MakeEquipment() {
  std::vector<std::unique_ptr<GeEquipData>> items;
  for (int i = 0; i < kItems; ++i) {
    NORMAL_EQUIP_PRO e{};
    e.set_id = uint32_t(i % 40);
    e.durability = uint32_t(1000 + i);
    e.enhance_level = uint8_t(i % 16);
    e.prefix_id = uint16_t(i);
    for (uint32_t g = 0; g < 4; ++g) e.gems[g] = {uint32_t(50000 + i + g), uint32_t(i * g)};
    // The count runs from 0 to 7 while all seven ids are filled, so link data is made for every
    // count. Item 8 has count 0 beside ids 100056 to 100062.
    e.attribute_num = uint8_t(i % 8);
    for (uint32_t a = 0; a < 7; ++a) e.attribute_ids[a] = uint32_t(100000 + i * 7 + a);
    e.extra_attribute_ids[0] = uint32_t(i);
    e.element_attributes[0] = uint8_t(i % 6);
    e.god_id = uint16_t(i % 30);
    const ITEM_PRO record = ItemProWriter()
                                .Equip(e)
                                .Creator(i % 2 ? "铸剑师" : "Smith")
                                .TypeId(uint32_t(20000 + i))
                                .Guid(0x1000000000ull + uint64_t(i))
                                .Expire(uint32_t(i))
                                .Record();
    items.emplace_back(new GeEquipData(record));
  }
  return items;
}

void BM_EquipLinksBuiltAndParsed(benchmark::State& state) {
  const auto items = MakeEquipment();
  ITEM_PRO record;
  uint8_t extension[item_pro::kLinkExtensionSize];
  size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& item : items) {
      const std::string link = item->BuildChatLink(1);
      // The receiver's data field, as its mark-up parser hands it over.
      const size_t from = link.find("|data=") + 6;
      // The search for the style mark starts at the data field, so the difference is that field's
      // own length: with the field at 40 and the mark at 100, 60 characters are taken.
      const std::string data = link.substr(from, link.find("|style=", from) - from);
      benchmark::DoNotOptimize(ParseEquipLinkData(data.c_str(), record, extension));
      bytes += link.size();
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_EquipLinksBuiltAndParsed);

void BM_EquipLinkTagsFormattedOnly(benchmark::State& state) {
  const auto items = MakeEquipment();
  struct Parts {
    std::string name, data, style;
  };
  std::vector<Parts> parts;
  // The three texts are copied out here so that the cost of making them stays outside the timed
  // loop, which then measures the formatter and its result string.
  for (const auto& item : items)
    parts.push_back({item->GetName(), item->GetLinkData(), AxGetItemQualityStyleImpl(item.get())});
  size_t bytes = 0;
  for (auto _ : state) {
    for (const Parts& p : parts) {
      const std::string link =
          GeFormat("<superlink|type=%d|text=[%s]|data=%s|style=%s>", ZQItem::kLinkTypeEquip, p.name, p.data, p.style);
      bytes += link.size();
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_EquipLinkTagsFormattedOnly);

}  // namespace
