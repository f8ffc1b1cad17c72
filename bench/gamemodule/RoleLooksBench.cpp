// The looks of the eight role-list entries of 20 worn items each (tables 1 and 28 in the data
// store, the scripts answering folder, module, attach point and face names) against copying the
// cached primary look as often (a figure since 30 Dec 2026; the first aim, ratio <= 10, set the
// looks against a copy that asks the scripts for none of the 160 items' names).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// The fixture writes its whole input in memory: scripts, two linked tables and a packed role list
// handed to the player configuration. One benchmark then builds a look for each role from that
// data, the other asks for primary looks over the same fixture. Both skip their loop if the
// scripts fail to run.
constexpr int kRoles = 8;
constexpr int kItems = 20;

// The first function answers a folder name for n up to 4, a module name for 5 to 28 and nil from
// 29 on.
constexpr char kScripts[] = R"(
function ZQGetChaPrimaryModuleEx(c, n)
  if n <= 4 then return 'CharacterFolder' .. c .. n end
  if n < 29 then return 'CharacterModule' .. c .. '_' .. n end
end
function GetWeaponAttachInfo(c, k) return 'WeaponAttachPoint' .. c .. k end
function ZQGetChaFaceModule(g, f) return 'CharacterFace' .. g .. '_' .. f end
)";

struct RoleLooks {
  RoleLooks() {
    ready = GeScriptModuleLuaImpl::Instance()->DoString(kScripts);
    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
    const int32_t types[kItems] = {1, 2, 3, 4, 6, 7, 8, 14, 2, 3, 4, 6, 7, 8, 14, 1, 2, 3, 4, 6};
    for (int32_t i = 0; i < kItems; ++i) {
      const size_t r = equip.AddRecord();
      equip.PutI32(r, 0, 1000 + i);
      // All four numbers are the key of the appearance row added in the same pass: item 1003
      // points to row 503.
      for (int g = 0; g < 4; ++g) equip.PutI32(r, 20 + 4 * uint32_t(g), 500 + i);
      equip.PutText(r, 36, "Effect" + std::to_string(i));
      equip.PutI32(r, 60, 5);
      equip.PutI32(r, 76, types[i]);
      const size_t l = looks.AddRecord();
      looks.PutI32(l, 0, 500 + i);
      for (uint32_t c = 0; c < 8; ++c) {
        looks.PutText(l, 32 + 4 * c, "Module" + std::to_string(i));
        looks.PutText(l, 64 + 4 * c, "Texture" + std::to_string(i));
        looks.PutText(l, 96 + 4 * c, "Second" + std::to_string(i));
      }
    }
    tables.Load<GeDataEquipTable>(equip);
    tables.Load<AxNPCAppearConTable>(looks);
    std::vector<uint8_t> list(AxPlayerServerConfig::kRoleListSize, 0);
    PutLeU32(list.data(), 8, kRoles);
    for (int i = 0; i < kRoles; ++i) {
      // Entries lie 389 bytes apart after a 12-byte head, so entry 7 starts at 12 + 7 * 389 =
      // 2735.
      uint8_t* e = list.data() + 12 + size_t(i) * 389;
      PutLeU64(e, 0, uint64_t(i + 1));
      PutLeU32(e, 68, uint32_t(i % 5));
      // The item numbers are the equipment keys 1000 to 1019 from above; the last one sits at 81 +
      // 12 * 19 = 309, clear of the field at 333.
      for (int k = 0; k < kItems; ++k) PutLeU32(e, 81 + 12 * size_t(k), uint32_t(1000 + k));
      PutLeU32(e, 333, 0xFFFFFu);
    }
    AxPlayerServerConfig::Instance()->SetRoleList(list.data(), list.size());
  }
  RecordingScriptModule scripts;
  tabletest::StoredTables tables;
  bool ready = false;
};

void BM_RoleListLooks(benchmark::State& state) {
  RoleLooks s;
  if (!s.ready) state.SkipWithError("scripts did not run");
  for (auto _ : state)
    for (int i = 0; i < kRoles; ++i) benchmark::DoNotOptimize(BuildRoleListAppearance(i));
}
BENCHMARK(BM_RoleListLooks);

void BM_CopyPrimaryLook(benchmark::State& state) {
  RoleLooks s;
  if (!s.ready) state.SkipWithError("scripts did not run");
  // i % 5 repeats the value stored at offset 68 of entry i, so roles 5 to 7 ask again for looks 0
  // to 2.
  for (auto _ : state)
    for (int i = 0; i < kRoles; ++i) benchmark::DoNotOptimize(GetPrimaryAppearance(i % 5, 0));
}
BENCHMARK(BM_CopyPrimaryLook);

}  // namespace
