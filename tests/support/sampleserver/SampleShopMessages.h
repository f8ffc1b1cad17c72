// The ferryman's shop in the sample server: the goods it sells and its answers to the shop
// requests (14302).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"

namespace sampleshop {

// Nine goods (two pages of eight): the sample goods and the sample weapon, at the tax of 15%.
constexpr int kGoodsCount = 9;
constexpr int kTaxRate = 1500;
// The bag's last stack, sold and bought back: its place in the goods bag, guid and count.
constexpr int kSoldPlace = 3;

// The request's 25 bytes as hexadecimal text (zeros for a short request).
std::string RequestHex(const void* request, size_t size);
// The answers: the open request gets the goods, a buy is accepted, a sale of the bag's last stack
// empties its place and comes back as the sold item, its buy-back puts it back; others nothing.
std::vector<serverpkt::Message> ShopAnswers(const void* request, size_t size);

}  // namespace sampleshop
