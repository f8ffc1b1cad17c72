// The sample server's farm: a farm request (16601) by id, for the mate or for the role itself, is
// logged with its bytes and answered (16602) with that farm of three lands (idle, planted, ripe and
// stolen from twice), a growing tree and the role's 25 action points.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/sampleserver/SampleStallAuction.h"

namespace samplefarm {

using Bytes = serverpkt::Bytes;
constexpr int kFarmDataReq = 16601, kFarmDataRsp = 16602;
constexpr size_t kDataReqSize = 44, kDataRspSize = 3732, kCrops = 16, kLands = kCrops + 48, kLandSize = 92;

inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p, uint64_t mate, const char* mateName, uint64_t self,
                                  const char* selfName, uint32_t now) {
  if (p.msgid != kFarmDataReq) return {};
  using samplestall::Get;
  using samplestall::Put;
  std::printf("sample_server: farm request type=%u bytes ", unsigned(Get(p.body, 8, 4)));
  for (size_t i = 0; i < kDataReqSize && i < p.body.size(); ++i) std::printf("%02x", unsigned(p.body[i]));
  std::printf("\n");
  std::fflush(stdout);
  if (Get(p.body, 8, 4) != 1 || (Get(p.body, 12, 8) != mate && Get(p.body, 12, 8) != self)) return {};
  const uint64_t owner = Get(p.body, 12, 8);
  const char* ownerName = owner == mate ? mateName : selfName;
  Bytes b(kDataRspSize, 0);
  Put(b, 4, Get(p.body, 0, 8), 8);
  Put(b, 12, 25, 4);  // the requester's action points
  Put(b, kCrops, 7, 4);
  Put(b, kCrops + 4, owner, 8);
  std::memcpy(&b[kCrops + 12], ownerName, std::strlen(ownerName));
  Put(b, kCrops + 44, 3, 4);
  Put(b, kLands, 1, 4);  // idle
  const size_t planted = kLands + kLandSize, ripe = planted + kLandSize;
  Put(b, planted, 2, 4);
  Put(b, planted + 4, 4001, 4);
  Put(b, planted + 12, now - 300, 4);
  Put(b, planted + 36, 40, 4);  // all_output
  Put(b, ripe, 3, 4);
  Put(b, ripe + 4, 4002, 4);
  Put(b, ripe + 12, now - 60, 4);
  Put(b, ripe + 36, 80, 4);
  Put(b, ripe + 40, 2, 4);  // stolen twice
  for (size_t i = 0; i < 2; ++i) {
    Put(b, ripe + 44 + 12 * i, 0x0001000000000999ull + i, 8);
    Put(b, ripe + 52 + 12 * i, now - 30 + uint32_t(i), 4);
  }
  const size_t tree = kCrops + 3452;
  Put(b, tree, 5001, 4);
  Put(b, tree + 4, 2, 4);  // growing
  Put(b, tree + 12, now - 3600, 4);
  std::printf("sample_server: the farm of %llx is answered with 3 lands\n", static_cast<unsigned long long>(owner));
  std::fflush(stdout);
  return {serverpkt::Merged({{kFarmDataRsp, b}})};
}

}  // namespace samplefarm
