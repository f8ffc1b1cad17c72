/*
 * Turns rows held in memory into two binary table images and packs them into one zip. The writer
 * functions copy struct fields to fixed byte positions of a record, Build(false) lays each image
 * out unscrambled, and ZipArchive passes the images through a temporary file, since minizip is
 * opened here by path. The sample archive sends hand-made rows along the same route.
 */
#include "tools/rbin/MallArchive.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"

namespace rbin {

RbinTableWriter MallCommodityWriter(const std::vector<MallCommodityRow>& rows) {
  RbinTableWriter w(*FindTableRowById(254));
  for (const MallCommodityRow& c : rows) {
    const size_t r = w.AddRecord();
    // An element's index is its position divided by four, so the order here is the file layout:
    // itemId at index 3 lands at byte 12, sellStart[0] at index 13 at byte 52. The 0 at index 2
    // only holds the place of the name.
    const int32_t numbers[] = {c.id, c.sortOrder, 0, c.itemId, c.onSale, c.originalPrice, c.priceType, c.multiPrice,
                               c.presentable, c.minLevel, c.maxLevel, c.groupId, c.avatar, c.sellStart[0],
                               c.sellStart[1], c.sellStop[0], c.sellStop[1], c.discountedPrice, c.discountStart[0],
                               c.discountStart[1], c.discountExpiry[0], c.discountExpiry[1]};
    for (uint32_t i = 0; i < std::size(numbers); ++i)
      if (i != 2) w.PutI32(r, 4 * i, numbers[i]);
    w.PutText(r, 8, c.name);
    // Each pair takes 8 bytes: a 4-byte text slot, one state byte and three bytes left zero. Five
    // pairs fill 88 to 127, right up to the ranges at 128.
    for (uint32_t i = 0; i < 5; ++i) {
      w.PutText(r, 88 + 8 * i, c.categories[i]);
      w.PutU8(r, 92 + 8 * i, c.states[i]);
    }
    for (uint32_t i = 0; i < 3; ++i) {
      w.PutI32(r, 128 + 8 * i, c.ranges[i][0]);
      w.PutI32(r, 132 + 8 * i, c.ranges[i][1]);
    }
    w.PutU8(r, 152, c.limitSellType);
    w.PutI32(r, 156, c.limitSellAmount);
    w.PutText(r, 160, c.keywords);
  }
  return w;
}

RbinTableWriter MallMultiPriceWriter(const std::vector<MallMultiPriceRow>& rows) {
  RbinTableWriter w(*FindTableRowById(255));
  for (const MallMultiPriceRow& p : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, p.id);
    // The prices occupy bytes 4 to 83; entries the caller left unset are written as 0.
    for (uint32_t i = 0; i < 20; ++i) w.PutI32(r, 4 + 4 * i, p.prices[i]);
  }
  return w;
}

std::vector<uint8_t> ZipArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members,
                                const std::string& comment) {
  char path[] = "/tmp/mallzipXXXXXX";
  // mkstemp fills in the X characters and creates the file, so the name is unique; the descriptor
  // is not needed because zipOpen opens the path itself.
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  std::vector<uint8_t> out;
  bool ok = false;
  if (zipFile z = zipOpen(path, APPEND_STATUS_CREATE)) {
    ok = true;
    for (const auto& [name, body] : members) {
      zip_fileinfo info{};
      // After the first failure ok short-circuits every later minizip call, so no member is
      // written after a broken one.
      ok = ok && zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_BEST_COMPRESSION) == ZIP_OK;
      ok = ok && zipWriteInFileInZip(z, body.data(), unsigned(body.size())) == ZIP_OK;
      ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    // zipClose stands left of && so that it runs even when a member failed; otherwise the handle
    // would leak.
    ok = zipClose(z, comment.empty() ? nullptr : comment.c_str()) == ZIP_OK && ok;
  }
  // Reading has to wait for zipClose, which writes the central directory at the end of the zip.
  if (ok) {
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(path);
  return out;
}

std::vector<uint8_t> MallArchive(const std::vector<MallCommodityRow>& commodities,
                                 const std::vector<MallMultiPriceRow>& prices) {
  return ZipArchive({{"res_store_commodity.rbin", MallCommodityWriter(commodities).Build(false)},
                     {"res_store_multi_price.rbin", MallMultiPriceWriter(prices).Build(false)}});
}

std::vector<uint8_t> SampleMallArchive() {
  std::vector<MallCommodityRow> rows(3);
  rows[0].id = 1;
  rows[0].name = "回春丹";
  rows[0].itemId = 1;
  rows[0].originalPrice = 20;
  rows[0].categories[0] = "热卖";
  rows[0].states[0] = 1;
  rows[0].keywords = "丹药,回春";
  rows[1].id = 2;
  rows[1].sortOrder = 1;
  rows[1].name = "坐骑礼包";
  rows[1].itemId = 2;
  rows[1].originalPrice = 300;
  // Price 300 drops to 240; the start time 1 means 00:01 as hhmm, and the expiry pair stays 0.
  rows[1].discountedPrice = 240;
  rows[1].discountStart[0] = 20260101;
  rows[1].discountStart[1] = 1;
  rows[1].categories[0] = "热卖";
  rows[1].states[0] = 2;
  rows[2].id = 3;
  rows[2].sortOrder = 2;
  rows[2].name = "限购宝箱";
  rows[2].itemId = 3;
  rows[2].originalPrice = 50;
  rows[2].multiPrice = 1;
  rows[2].limitSellType = 1;
  rows[2].limitSellAmount = 5;
  rows[2].categories[0] = "限购";
  rows[2].states[0] = 3;
  MallMultiPriceRow prices;
  // The same id as the third commodity, the one row with multiPrice set.
  prices.id = 3;
  prices.prices[0] = 60;
  prices.prices[1] = 80;
  return MallArchive(rows, {prices});
}

}  // namespace rbin
