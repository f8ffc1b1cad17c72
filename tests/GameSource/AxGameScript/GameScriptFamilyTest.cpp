// The family as scripts see it: the ZQFamilySystem_ functions with the scripts' 1-based items and
// indexes, the mask under edit they change, a request's result (false outside a family), and the
// element setters of the family records that refuse an index outside their arrays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

// Tries a request with no family, then puts a family and its mask into native storage and runs a
// list of Lua snippets that read and edit them. The player id, base info, storage and family
// system are reached through global getters, so what is set here is put back at the end.
TEST(GameScriptFamily, ThePermissionMaskAndTheRequestsThroughTheScripts) {
  constexpr uint64_t self = 0x7201;
  std::unique_ptr<GeDataStorage> store;
  // The comma puts both calls under the one condition: a storage made here is also installed,
  // while one already present is left alone. store then stays null, which tells the last line
  // whether to uninstall it before it is destroyed.
  if (!GetDataStorage()) store = std::make_unique<GeDataStorage>(), SetDataStorage(store.get());
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  SetTestMainPlayerId(self);
  RecordingScriptModule scripts;
  lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
  ASSERT_NE(L, nullptr);
  luaopen_GameScript(L);
  lua_settop(L, 0);
  FamilySystem& family = *GetFamilySystem();
  family.OnLeave();

  // Outside a family: the event list is not asked for.
  EXPECT_EQ(LuaEvalOn(L, "return select('#', GameScript.ZQFamilySystem_RequestFamilyEventData())"), "ok:0");
  EXPECT_TRUE(net.Sent().empty());

  GeBaseInfoData* base = GetOrCreateBaseInfoData(self);
  base->SetId(self);
  base->SetFamily(0x5A11, "clan");
  // The one member has the player's own id, the name 'Self' and a last value of 2, which the duty
  // row below must return.
  const std::vector<uint8_t> block = familytest::FamilyBlock(0x5A11, {{self, "Self", 10, 2}});
  GeFamilyData* record = GetOrCreateFamilyData(self);
  record->SetInfo(block.data(), block.size());
  uint8_t mask[family_block::kPermissionsSize] = {};
  // An item picks the byte (item - 1) and a duty picks the bit (1 << duty). So 0x06 in byte 0
  // gives item 1 to duties 1 and 2, and 0x02 in byte 20 gives item 21 to duty 1.
  mask[0] = 0x06;
  mask[20] = 0x02;
  record->SetPermissions(mask, sizeof mask);

  // The rows run in order in one Lua state. The request returns no value here, just as outside the
  // family, so its effect shows in the message counted below. The edit row tries duty 6 on item 1,
  // which would add bit 0x40 to byte 0 if it were taken. In the last row index 15 keeps its 7 and
  // index 16 reads 0 despite the 9 written, hence '70'.
  const struct {
    const char* code;
    const char* result;
  } steps[] = {
      {"return select('#', GameScript.ZQFamilySystem_RequestFamilyEventData())", "ok:0"},
      {"return GameScript.ZQFamilySystem_GetFamilyServerPermission(1, 21)", "ok:true"},
      {"return GameScript.ZQFamilySystem_GetFamilyServerPermission(1, 22)", "ok:false"},
      {"return GameScript.ZQFamilySystem_GetMemberDuty('self')", "ok:2"},
      {"return GameScript.ZQFamilySystem_GetNpcReviveName(1)", "ok:"},
      {"GameScript.ZQFamilySystem_InitTempFamilyPermission() "
       "GameScript.ZQFamilySystem_SetTempFamilyPermission(6, 1, true) "
       "GameScript.ZQFamilySystem_SetTempFamilyPermission(1, 22, true) "
       "GameScript.ZQFamilySystem_SetTempFamilyPermission(2, 1, false) return 1",
       "ok:1"},
      {"GameScript.ZQFamilySystem_SetCanTranslate(true, 41) "
       "return tostring(GameScript.ZQFamilySystem_CanTranslate()) .. GameScript.ZQFamilySystem_GetTranslateFuncId()",
       "ok:true41"},
      {"local info = GameScript.LUA_FAMILY_MINI_INFO() info:SetBuildingLv(15, 7) info:SetBuildingLv(16, 9) "
       "return info:GetBuildingLv(15) .. info:GetBuildingLv(16)",
       "ok:70"},
  };
  for (const auto& s : steps) EXPECT_EQ(LuaEvalOn(L, s.code), s.result) << s.code;
  // Duty 6 and item 22 changed nothing; duty 2 turned off cleared bit 0x04 of the first byte.
  EXPECT_EQ(family.GetTempPermission()[0], 0x02);
  // No accepted edit touched byte 20, so its 0x02 shows that InitTempFamilyPermission took over
  // the server's mask.
  EXPECT_EQ(family.GetTempPermission()[20], 0x02);
  const auto sent = net.Sent();
  // The single message comes from the first row; editing the temporary mask sends nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9628);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 4), (std::vector<uint8_t>{200, 0, 0, 0}));

  family.OnLeave();
  base->SetFamily(0, "");
  // The translate row left true and 41 in the shared family system, so both fields are zeroed by
  // hand.
  family.GetSearchLists().bCanTranslate = 0;
  family.GetSearchLists().iTranslateFuncId = 0;
  SetTestMainPlayerId(0);
  if (store) SetDataStorage(nullptr);
}

// A search the scripts put together: the record holds the counts of what was added but only the
// first 8 filters and 2 sort types; a name is cut to 15 bytes; Reset empties it again. The map
// name getter answers nil for an unknown map.
TEST(GameScriptFamily, TheScriptsSearchRequestSendsItsRecordAndMapNamesAreLookedUp) {
  tabletest::StoredTables tables;
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const size_t m = maps.AddRecord();
  maps.PutI32(m, 0, 1003);
  maps.PutText(m, 24, "墨川");
  tables.Load<AxMapInfoTable>(maps);
  ASSERT_NE(FindStoredTable<AxMapInfoTable>(), nullptr);
  EXPECT_STREQ(FindStoredTable<AxMapInfoTable>()->GetMapName(1003), "墨川");
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  RecordingScriptModule scripts;
  lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
  ASSERT_NE(L, nullptr);
  luaopen_GameScript(L);
  lua_settop(L, 0);
  EXPECT_EQ(LuaEvalOn(L, "return GameScript.AxGetMapName(1003)"), "ok:墨川");
  EXPECT_EQ(LuaEvalOn(L, "return tostring(GameScript.AxGetMapName(1004))"), "ok:nil");

  // search is a Lua global, so the same object lives on through the separate chunks below. This
  // first request goes out with nothing added and must be 184 zero bytes.
  EXPECT_EQ(LuaEvalOn(L, "search = GameScript.AxFamilySearchRequest() return search:RequestSearch()"), "ok:nil");
  // Ten filters are added: name, full, admin, dead, level 30, then levels 1 to 5. Eight fit, so
  // the last one kept is level 3. Of the sort types 4, 5 and 6 the first two are kept.
  EXPECT_EQ(LuaEvalOn(L,
                      "search:SetPageIndex(3) search:AddFilterName('abcdefghijklmnopqrst') search:AddFilterFull() "
                      "search:AddFilterAdmin() search:AddFilterDead() search:AddFilterLevel(30) "
                      "for i = 1, 5 do search:AddFilterLevel(i) end "
                      "search:AddSortType(4) search:AddSortType(5) search:AddSortType(6) search:SetIsAsc(2) "
                      "search:RequestSearch() return 1"),
            "ok:1");
  const std::string refused = LuaEvalOn(L, "search:SetIsAsc(true)");
  EXPECT_EQ(LuaEvalOn(L, "return 1"), "ok:1");
  EXPECT_NE(refused.find("Error in SetIsAsc (arg 2), expected 'int' got 'boolean'"), std::string::npos) << refused;
  EXPECT_EQ(LuaEvalOn(L, "search:Reset() search:RequestSearch() search = nil collectgarbage() return 1"), "ok:1");

  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& s : sent) {
    EXPECT_EQ(s.id, 9614);
    ASSERT_GE(s.body.size(), 184u);
  }
  const std::vector<uint8_t> zeros(184, 0);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 184), zeros);
  EXPECT_EQ(std::vector<uint8_t>(sent[2].body.begin(), sent[2].body.begin() + 184), zeros);
  // The record holds little-endian 32-bit values: page index at 0, filter count at 4, eight
  // filters of 20 bytes from 8 (a kind, then 16 bytes of value), sort count at 168, sort types at
  // 172 and 176, and the SetIsAsc value at 180.
  const uint8_t* r = sent[1].body.data();
  EXPECT_EQ(GetLeU32(r, 0), 3u);
  EXPECT_EQ(GetLeU32(r, 4), 10u);
  const uint32_t kinds[8] = {0, 1, 2, 3, 4, 4, 4, 4};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(GetLeU32(r, 8 + 20 * i), kinds[i]) << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 12), 16), std::string("abcdefghijklmno") + '\0');
  EXPECT_EQ(GetLeU32(r, 8 + 20 * 4 + 4), 30u);
  EXPECT_EQ(GetLeU32(r, 8 + 20 * 7 + 4), 3u);  // the eighth filter: level 3; levels 4 and 5 are not sent
  EXPECT_EQ(GetLeU32(r, 168), 3u);
  EXPECT_EQ(GetLeU32(r, 172), 4u);
  EXPECT_EQ(GetLeU32(r, 176), 5u);
  EXPECT_EQ(GetLeU32(r, 180), 2u);
}
