// Writer of the mall archive the server hands out: a zip (minizip) of the commodity table (254,
// "res_store_commodity.rbin") and the multi-price table (255, "res_store_multi_price.rbin"),
// and the sample archive of the sample server.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/rbin/RbinTableWriter.h"

namespace rbin {

// One commodity row; dates are yyyymmdd, times hhmm.
struct MallCommodityRow {
  int32_t id = 0;
  int32_t sortOrder = 0;
  std::string name;
  int32_t itemId = 0;
  int32_t onSale = 1;
  int32_t originalPrice = 0;
  int32_t priceType = 2;
  int32_t multiPrice = 0;
  int32_t presentable = 0;
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  int32_t groupId = 0;
  int32_t avatar = 0;
  int32_t sellStart[2] = {};  // date, time
  int32_t sellStop[2] = {};
  int32_t discountedPrice = 0;
  int32_t discountStart[2] = {};
  int32_t discountExpiry[2] = {};
  std::string categories[5];
  uint8_t states[5] = {};
  int32_t ranges[3][2] = {};  // {low, high}
  uint8_t limitSellType = 0;
  int32_t limitSellAmount = 0;
  std::string keywords;
};

struct MallMultiPriceRow {
  int32_t id = 0;
  int32_t prices[20] = {};
};

RbinTableWriter MallCommodityWriter(const std::vector<MallCommodityRow>& rows);
RbinTableWriter MallMultiPriceWriter(const std::vector<MallMultiPriceRow>& rows);

// A zip archive of the members (deflated, no time stamps) with the archive comment; empty when
// minizip fails.
std::vector<uint8_t> ZipArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members,
                                const std::string& comment = std::string());
// The two tables zipped under their member names.
std::vector<uint8_t> MallArchive(const std::vector<MallCommodityRow>& commodities,
                                 const std::vector<MallMultiPriceRow>& prices);
// The sample server's archive: three commodities and the multi-prices of one.
std::vector<uint8_t> SampleMallArchive();

}  // namespace rbin
