// The sample server's stall and auction answers: the mate's stall looked at (13002, kind 2)
// answers with two priced goods and one past sale (with a sale from the role's own stall and the
// server's close notice), a purchase from it (kind 3) is granted, and
// an auction search (16403) answers with two listings, and a boss page's state query (2191)
// answers its first boss as present at 80 %. Each request is logged.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"

namespace samplestall {

using Bytes = serverpkt::Bytes;
constexpr int kPitchRsp = 13001, kPitchReq = 13002, kAuctionQueryReq = 16403, kAuctionQueryRsp = 16404;
constexpr int kBossStateReq = 2191, kBossStateRsp = 2192;
constexpr uint32_t kBossHealth = 80;
constexpr size_t kPitchReqSize = 348;
constexpr int kCloseServerNotify = 251;
constexpr uint32_t kCloseSeconds = 60;
// The close is called off (251 with 0 seconds) this long after its notice: the sample server
// never closes.
constexpr double kCloseCallOff = 25.0;
// Set when the close notice has gone out with a stall answer.
inline std::atomic<bool> g_closeNoticed{false};
constexpr uint16_t kSaleCount = 2;
constexpr uint64_t kSaleTax = (uint64_t(1) << 32) + 300;
// A passer-by who bought from the stall: "路人".
constexpr char kBuyer[] = "\xC2\xB7\xC8\xCB";
struct StallGoods {
  uint16_t place;
  uint32_t typeId;
  uint64_t guid;
  uint8_t stack;
  int64_t price;
};

inline void Put(Bytes& b, size_t at, uint64_t v, int width) {
  for (int i = 0; i < width && at + size_t(i) < b.size(); ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline uint64_t Get(const Bytes& b, size_t at, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width && at + size_t(i) < b.size(); ++i) v |= uint64_t(b[at + size_t(i)]) << (8 * i);
  return v;
}
// A goods item record (194 bytes) into b at.
inline void PutGoods(Bytes& b, size_t at, uint32_t typeId, uint64_t guid, uint8_t stack) {
  b[at] = 2;
  Put(b, at + 2, typeId, 4);
  Put(b, at + 6, guid, 8);
  b[at + 50] = stack;
}

inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p, uint64_t owner, const char* ownerName,
                                  const StallGoods (&goods)[2], uint32_t now) {
  if (p.msgid == kPitchReq) {
    const uint8_t type = p.body.empty() ? 0xFF : p.body[0];
    // PITCH_REQ_PKG_DATA's 348 bytes as they arrived.
    std::printf("sample_server: stall request type=%u owner=%llx bytes ", unsigned(type),
                static_cast<unsigned long long>(Get(p.body, 1, 8)));
    for (size_t i = 0; i < kPitchReqSize && i < p.body.size(); ++i) std::printf("%02x", unsigned(p.body[i]));
    std::printf("\n");
    std::fflush(stdout);
    if (type == 2 && Get(p.body, 1, 8) == owner) {
      Bytes b(1 + 15984, 0);  // PITCH_RSP_PKG_DATA: kind 0, the look
      Put(b, 1, owner, 8);
      Put(b, 1 + 8, 1, 2);  // one past sale
      const size_t sale = 1 + 10;
      std::memcpy(&b[sale], kBuyer, sizeof kBuyer - 1);
      Put(b, sale + 32, now - 600, 4);
      Put(b, sale + 36, uint64_t(goods[0].price) * 2, 8);
      Put(b, sale + 44, uint64_t(goods[0].price) / 10, 8);
      PutGoods(b, sale + 52, goods[0].typeId, 0, 2);
      Put(b, 1 + 12310, 2, 2);
      for (size_t i = 0; i < 2; ++i) {
        const size_t at = 1 + 12312 + 204 * i;
        Put(b, at, goods[i].place, 2);
        PutGoods(b, at + 2, goods[i].typeId, goods[i].guid, goods[i].stack);
        Put(b, at + 196, uint64_t(goods[i].price), 8);
      }
      std::printf("sample_server: the stall of %llx is answered with 2 goods\n", static_cast<unsigned long long>(owner));
      // The role's own stall sold two of the material to the mate (kind 6; the tax's high bits are
      // beyond the 32 the notice shows), and the server is to close in 60 s (251).
      Bytes own(1 + 37, 0);
      own[0] = 6;
      Put(own, 1, owner, 8);
      own[1 + 8] = 2;
      Put(own, 1 + 9, goods[1].typeId, 4);
      Put(own, 1 + 13, goods[1].place, 2);
      Put(own, 1 + 15, kSaleCount, 2);
      Put(own, 1 + 17, uint64_t(goods[1].price), 8);
      Put(own, 1 + 25, now, 4);
      Put(own, 1 + 29, kSaleTax, 8);
      Bytes close(4, 0);
      Put(close, 0, kCloseSeconds, 4);
      std::printf("sample_server: a sale notice and the server close in %u s are sent\n", unsigned(kCloseSeconds));
      g_closeNoticed = true;
      std::fflush(stdout);
      return {serverpkt::Merged({{kPitchRsp, b}, {kPitchRsp, own}, {kCloseServerNotify, close}})};
    }
    if (type == 3 && Get(p.body, 1, 8) == owner) {
      const uint16_t place = uint16_t(Get(p.body, 9, 2)), count = uint16_t(Get(p.body, 11, 2));
      const StallGoods* sold = place == goods[0].place ? &goods[0] : place == goods[1].place ? &goods[1] : nullptr;
      if (!sold) return {};
      Bytes b(1 + 37, 0);  // kind 2, the purchase
      b[0] = 2;
      Put(b, 1, owner, 8);
      b[1 + 8] = 2;
      Put(b, 1 + 9, sold->typeId, 4);
      Put(b, 1 + 13, place, 2);
      Put(b, 1 + 15, count, 2);
      Put(b, 1 + 17, uint64_t(sold->price), 8);
      Put(b, 1 + 25, uint64_t(sold->price) * count / 20, 8);
      Put(b, 1 + 33, now, 4);
      std::printf("sample_server: stall purchase place=%u count=%u granted\n", unsigned(place), unsigned(count));
      std::fflush(stdout);
      return {serverpkt::Merged({{kPitchRsp, b}})};
    }
    return {};
  }
  if (p.msgid == kBossStateReq) {
    // boss_view_num, then (boss_view_type, boss_view_tid) of each boss.
    const uint32_t kind = uint32_t(Get(p.body, 1, 4)), monster = uint32_t(Get(p.body, 5, 4));
    std::printf("sample_server: boss state query bosses=%u first=%u kind %u\n", unsigned(p.body.empty() ? 0 : p.body[0]),
                unsigned(monster), unsigned(kind));
    std::fflush(stdout);
    if (p.body.empty() || p.body[0] == 0) return {};
    // STATE_OBSERVE_OBJ_VIEW: the kind, its view (a field boss: state 2 and the health at 10; a
    // fort boss: state 3 at 5 and the health at 6), the monster at 14.
    Bytes b(1 + 64 * 22, 0);
    b[0] = 1;
    b[1] = uint8_t(kind);
    if (kind == 1) {
      b[1 + 1] = 2;
      Put(b, 1 + 10, kBossHealth, 4);
    } else {
      b[1 + 5] = 3;
      Put(b, 1 + 6, kBossHealth, 4);
    }
    Put(b, 1 + 14, monster, 8);
    return {serverpkt::Merged({{kBossStateRsp, b}})};
  }
  if (p.msgid == kAuctionQueryReq) {
    std::printf("sample_server: auction search start=%u filters=%u\n", unsigned(Get(p.body, 8, 4)),
                unsigned(p.body.size() > 12 ? p.body[12] : 0));
    std::fflush(stdout);
    Bytes b(16 + 50 * 295, 0);  // AUCTION_QUERY_RSP
    Put(b, 4, 2, 4);
    Put(b, 8, Get(p.body, 8, 4), 4);
    Put(b, 12, 2, 4);
    const struct {
      uint64_t id;
      const char* owner;
      int64_t base, buyout, bid;
      const char* bidder;
      uint32_t typeId;
    } listings[2] = {{0x0003000000000001ull, ownerName, 100, 500, 0, "", goods[0].typeId},
                     {0x0003000000000002ull, kBuyer, 50, 0, 80, ownerName, goods[1].typeId}};
    for (size_t i = 0; i < 2; ++i) {
      const size_t at = 16 + 295 * i;
      Put(b, at, listings[i].id, 8);
      b[at + 8] = 1;
      std::memcpy(&b[at + 9], listings[i].owner, std::strlen(listings[i].owner));
      Put(b, at + 41, 3600, 4);
      Put(b, at + 45, uint64_t(listings[i].base), 8);
      Put(b, at + 53, uint64_t(listings[i].buyout), 8);
      Put(b, at + 61, uint64_t(listings[i].bid), 8);
      std::memcpy(&b[at + 69], listings[i].bidder, std::strlen(listings[i].bidder));
      PutGoods(b, at + 101, listings[i].typeId, 0x7000 + i, 1);
    }
    return {serverpkt::Merged({{kAuctionQueryRsp, b}})};
  }
  return {};
}

}  // namespace samplestall
