// The mount functions as scripts reach them over the script test world: a mount bag with one
// mount, a horse depot store, handles, and the default record wherever no mount is found.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportMount.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLog.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_mount_test {

using namespace scriptworld;

// The log hook is a plain function and cannot reach the fixture, so the captured lines live in a
// function static. They outlast a test, which is why SetUp clears them.
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
void Capture(const char* channel, int32_t level, const char* text) {
  Lines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}

// Installs a log hook beside the script world, so tests can compare the exact lines the mount
// functions write. The bag is left out until LoadBag, which lets the first test run without one.
class ExportMount : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
    // The hook in place before is remembered, so that TearDown can put it back for other tests in
    // the same program.
    hook = GetLogHook();
    SetLogHook(&Capture);
    Lines().clear();
  }
  void TearDown() override {
    SetLogHook(hook);
    // The depot store is a local of a test body and is gone by now, so the global pointer to it
    // must not outlive the test.
    SetHorseDepotStoreData(nullptr);
    // Data storage is shared by the whole program, so a bag left under this key would be found by
    // the next test. A test that never called LoadBag has nothing to remove.
    if (bag) GetDataStorage()->GetCategory(6)->Remove(kSelf);
  }
  // The mount bag with "Swift", level 3, in its second slot (157).
  void LoadBag() {
    // The bag is handed to the data storage under category 6; the fixture keeps the pointer to
    // fill it and never deletes it.
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    MOUNT_GOODS_PRO m{};
    m.level = 3;
    m.state = 2;
    // The experience needs more than 32 bits: 0x123456789 is 4886718345, while its low half alone
    // would read 591751049.
    m.exp = 0x123456789ull;
    // Copies the five letters without a terminator; the zeroed struct supplies it.
    std::memcpy(m.name, "Swift", 5);
    ZQItem* item = items.Manager().AddItem(ItemProWriter().Guid(31).TypeId(7000).Mount(m).Record(), 1);
    // SetItem receives nothing but the item, so the slot has to be on it beforehand. Slot 157
    // answers to index 1, which puts index 0 at 156.
    item->SetSlot(157);
    bag->SetItem(item);
    swift = item->GetHandle();
    bag->Rebuild();
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }

  ScriptTestWorld world;
  itemtest::ItemWorld items;
  lua_State* L = nullptr;
  GeLogHook hook = nullptr;
  GeBagInfoData* bag = nullptr;
  uint32_t swift = 0;
};

// What kRead prints for an untouched record. IsMaxLevel is true here, so that flag alone does not
// tell that a mount was found.
constexpr const char* kDefault = "ok:[] [] 0 0 true false false 0";
constexpr const char* kRead =
    "local m = %s return '[' .. m.Name .. '] [' .. m.KindName .. '] ' .. m.Level .. ' ' .. m.BreedLimit .. ' ' .. "
    "tostring(m.IsMaxLevel) .. ' ' .. tostring(m.IsFighting) .. ' ' .. tostring(m.IsTransFormLevel) .. ' ' .. "
    "string.format('%.0f', m.Exp:ToDouble())";

// Replaces just the first "%s". The script also contains '%.0f' for Lua's own string.format, which
// a printf-style call here would take for a placeholder of its own.
std::string Read(const std::string& call) {
  std::string code = kRead;
  code.replace(code.find("%s"), 2, call);
  return code;
}

TEST_F(ExportMount, OutsideTheWorldEveryRecordIsTheDefaultAndIdsAreZeroWithTheirAssertLines) {
  EXPECT_EQ(Eval(Read("G.AxMountInfo()")), kDefault);
  EXPECT_EQ(Eval(Read("G.AxGetPlayerMountInfo(0)")), kDefault);
  EXPECT_EQ(Eval(Read("G.AxGetPlayerMountInfo(0, 1)")), kDefault) << "no depot panel";
  EXPECT_EQ(Eval(Read("G.AxGetMountInfoById(5)")), kDefault);
  EXPECT_EQ(Eval("return G.AxGetMountIDByIndex(0)"), "ok:0");
  // Comparing the whole list shows that only the id lookup logs; the record reads above fall back
  // to the default silently.
  EXPECT_EQ(Lines(), std::vector<std::string>{"Assert|300|..\\..\\GameSource\\AxGameScript\\AxExportMount(55)"});
}

TEST_F(ExportMount, TheBagTheDepotAndHandlesFindTheirMount) {
  LoadBag();
  const std::string filled = "ok:[Swift] [] 3 0 false true false " + std::to_string(0x123456789ull);
  const std::string handle = std::to_string(swift);
  // Index 1 holds the mount, so location 5 giving the default shows that an unknown location does
  // not fall back to the bag. The indexes -200 and 2147483647 lie far outside it on both sides. In
  // the copy case AxIdType(1, 2) reads as 1 * 4294967296 + 2 = 4294967298.
  const struct {
    std::string code;
    std::string result;
  } cases[] = {
      {"return G.AxGetMountIDByIndex(1)", "ok:" + handle},
      {Read("G.AxGetPlayerMountInfo(1)"), filled},
      {Read("G.AxGetPlayerMountInfo(1, G.AXE_MOUNT_LOCATION_TYPE_BAG)"), filled},
      {Read("G.AxGetMountInfoById(" + handle + ")"), filled},
      {Read("G.AxGetMountInfoById(G.AxGetMountIDByIndex(1))"), filled},
      {Read("G.AxGetPlayerMountInfo(0)"), kDefault},
      {Read("G.AxGetPlayerMountInfo(0, 2)"), kDefault},
      {Read("G.AxGetPlayerMountInfo(1, 5)"), kDefault},
      {Read("G.AxGetPlayerMountInfo(-200)"), kDefault},
      {Read("G.AxGetPlayerMountInfo(2147483647)"), kDefault},
      {Read("G.AxGetMountInfoById(" + handle + " + 1000)"), kDefault},
      // A copy: changing it changes nothing native.
      {"local m = G.AxGetPlayerMountInfo(1) m.Name = 'x' m.Exp = G.AxIdType(1, 2) "
       "return m.Name .. m.Exp:ToDouble() .. ' ' .. G.AxGetPlayerMountInfo(1).Name",
       "ok:x4294967298 Swift"},
      {"G.AxGetPlayerMountInfo('a', {})",
       "err:Wrong arguments for overloaded function 'AxGetPlayerMountInfo'\n  Possible C/C++ prototypes are:\n"
       "    AxGetPlayerMountInfo(int,int)\n    AxGetPlayerMountInfo(int)\n"},
      {"G.AxGetMountInfoById(-1)", "err:number must not be negative"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.code;
  // Must come before the next lookups, which do log: up to here even the failed record reads have
  // written nothing.
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  // With a bag present, an index without a mount still gives id 0, but the assert line ends in 63
  // instead of the 55 logged without a bag; three lookups log three lines.
  EXPECT_EQ(Eval("return G.AxGetMountIDByIndex(0) .. G.AxGetMountIDByIndex(-1) .. G.AxGetMountIDByIndex(6)"), "ok:000");
  EXPECT_EQ(Lines(), std::vector<std::string>(3, "Assert|300|..\\..\\GameSource\\AxGameScript\\AxExportMount(63)"));

  // The depot's store: the mount at its own index.
  AxStoreInfoData store;
  // The same item is moved to slot 4. The depot uses the index as the slot, without the bag's
  // offset of 156, so index 4 finds it and 3 does not.
  ZQItem* item = items.Manager().Find(swift);
  item->SetSlot(4);
  store.SetItem(item);
  SetHorseDepotStoreData(&store);
  EXPECT_EQ(Eval(Read("G.AxGetPlayerMountInfo(4, 1)")), filled);
  EXPECT_EQ(Eval(Read("G.AxGetPlayerMountInfo(3, 1)")), kDefault);
}

// The experience fields reach scripts as owned id objects: the next level's need, a signed
// 32-bit column, widened with its sign; the setters take an AxIdType and nothing else. Foster
// entries without a row count nowhere.
TEST_F(ExportMount, ExperienceFieldsAreIdCopiesAndTheNeedKeepsItsSign) {
  auto exp = tabletest::StoredTables::Writer<AxMountLevelupExpTable>();
  const size_t r = exp.AddRecord();
  exp.PutI32(r, 0, 0);  // the sample record's species
  exp.PutI32(r, 4, 3);
  // Widened with its sign, -5 becomes 2^64 - 5 = 18446744073709551611; widened as unsigned it
  // would read 4294967291. The row's level 3 matches "Swift".
  exp.PutI32(r, 8, -5);
  world.tables.Load<AxMountLevelupExpTable>(exp);
  auto fosters = tabletest::StoredTables::Writer<AxMountFosterTable>();
  // Only foster id 1 gets a row, which decides which of the entries below count.
  fosters.PutI32(fosters.AddRecord(), 0, 1);
  world.tables.Load<AxMountFosterTable>(fosters);
  LoadBag();
  // A second mount in slot 158 whose foster entries name id 0, id 9 without a row and id 1, all
  // done: only the last counts.
  MOUNT_GOODS_PRO m{};
  m.foster_value[0] = {0, 1};
  m.foster_value[1] = {9, 1};
  m.foster_value[2] = {1, 1};
  ZQItem* fostered = items.Manager().AddItem(ItemProWriter().Guid(32).TypeId(7000).Mount(m).Record(), 1);
  // Slot 158 is index 2 for the scripts.
  fostered->SetSlot(158);
  bag->SetItem(fostered);
  bag->Rebuild();
  // "11 0" is FosterMax 1 next to FosterVal 1, then a need of 0, since this mount's level is 0 and
  // the only experience row is for level 3.
  const struct {
    std::string code;
    std::string result;
  } cases[] = {
      {"local m = G.AxGetPlayerMountInfo(1) return m.MaxExp:ToString() .. ' ' .. m.Exp:ToString()",
       "ok:18446744073709551611 " + std::to_string(0x123456789ull)},
      {"local m = G.AxGetPlayerMountInfo(2) return m.FosterMax .. m.FosterVal .. ' ' .. m.MaxExp:ToString()", "ok:11 0"},
      {"local m = G.AxMountInfo() return m.Exp:ToString() .. m.MaxExp:ToString()", "ok:00"},
      // Each read is a new object: changing one leaves the record.
      {"local m = G.AxGetPlayerMountInfo(1) local e = m.Exp e:Plus(1) return m.Exp:ToString()",
       "ok:" + std::to_string(0x123456789ull)},
      {"local m = G.AxMountInfo() m.MaxExp = G.AxIdType(0, 9) return m.MaxExp:ToString()", "ok:9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.code;
  // A number, nil and a string must all be refused. rfind from position 0 matches only at the
  // start, so it tests for the "err:" prefix, and the message has to name the expected type.
  for (const char* value : {"5", "nil", "'x'"}) {
    const std::string refused = Eval(std::string("local m = G.AxMountInfo() m.Exp = ") + value);
    EXPECT_EQ(refused.rfind("err:", 0), 0u) << value << ": " << refused;
    EXPECT_NE(refused.find("AxIdType"), std::string::npos) << value << ": " << refused;
  }
}

}  // namespace export_mount_test
