// The family record taking a block of 100 members and building its twelve member views, against
// copying the same block and making the 100 member structs without views.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/FamilyBlockBuilder.h"

namespace {

namespace fb = family_block;

// Builds the input block both benchmarks read. As 37 and 100 share no factor, mixed takes each
// value from 0 to 99 once over 100 members, in scattered order: i = 1, 2, 3 give 37, 74, 11.
// Names, join times and money therefore do not arrive sorted, while levels repeat, since mixed 5
// and 65 both give level 5.
std::vector<uint8_t> HundredMembers() {
  std::vector<familytest::Member> members;
  for (uint32_t i = 0; i < fb::kMaxMembers; ++i) {
    const uint32_t mixed = (i * 37) % 100;
    members.push_back({1000 + i, "member" + std::to_string(mixed), int32_t(mixed % 60), int32_t(i % 8), int32_t(i % 3),
                       int32_t(1600000000 - mixed * 3600), int32_t(mixed * 10), int32_t(mixed), int32_t(i % 6)});
  }
  return familytest::FamilyBlock(77, members, 1000);
}

void BM_FamilyBlockCopyBaseline(benchmark::State& state) {
  const std::vector<uint8_t> block = HundredMembers();
  std::vector<uint8_t> copy(fb::kSize);
  std::vector<std::unique_ptr<FAMILY_MEMBER_STRUCT>> members;
  for (auto _ : state) {
    std::memcpy(copy.data(), block.data(), fb::kSize);
    // Frees the previous pass's structs but keeps the vector's capacity, so a steady pass pays for
    // 100 frees and 100 allocations of members and no growth of the array.
    members.clear();
    for (uint32_t i = 0; i < fb::kMaxMembers; ++i) {
      const uint8_t* e = copy.data() + fb::kMembers + i * fb::kEntrySize;
      auto m = std::make_unique<FAMILY_MEMBER_STRUCT>();
      // The id is read as two little-endian halves. The upper one is widened before the shift,
      // because shifting a 32-bit value by 32 is undefined.
      m->ullActor_rid = GetLeU32(e, fb::kEntryId) | uint64_t(GetLeU32(e, fb::kEntryId + 4)) << 32;
      const char* name = reinterpret_cast<const char*>(e + fb::kEntryName);
      // Stops at the zero byte or one byte short of the field's width, so a name that fills its
      // field without a terminator is cut there and the read never runs into the next field.
      m->szActor_name.assign(name, strnlen(name, fb::kEntryNameWidth - 1));
      m->iOnline = int32_t(GetLeU32(e, fb::kEntryOnline));
      m->iLevel = int32_t(GetLeU32(e, fb::kEntryLevel));
      m->iDuty = int32_t(GetLeU32(e, fb::kEntryDuty));
      m->iEnter_time = int32_t(GetLeU32(e, fb::kEntryJoinTime));
      m->iSum_inc_money = int32_t(GetLeU32(e, fb::kEntryMoneyIn));
      // Integer division drops the remainder: a sum of 110 gives 36.
      m->iAvg_inc_money = m->iSum_inc_money / 3;
      members.push_back(std::move(m));
    }
    benchmark::DoNotOptimize(members.data());
    benchmark::ClobberMemory();
  }
}

void BM_FamilySetInfoWithViews(benchmark::State& state) {
  const std::vector<uint8_t> block = HundredMembers();
  // One record serves all passes, so after the first one SetInfo replaces 100 members already
  // held, much as the baseline clears and refills its vector.
  GeFamilyData family;
  for (auto _ : state) {
    family.SetInfo(block.data(), block.size());
    // Takes the first entry by name, so the timed work ends with a read through one of the views.
    benchmark::DoNotOptimize(family.GetMemberAt(0, FMST_NAME, true));
  }
}

}  // namespace

BENCHMARK(BM_FamilyBlockCopyBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FamilySetInfoWithViews)->Unit(benchmark::kMicrosecond);
