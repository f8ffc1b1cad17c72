// The recipe records, the known-recipe, appraisal and energy requests and the live-skill recipe
// tree as scripts reach them through "GameScript": rows of table 193, bag stacks of item records,
// the player's skill, points and a tree-list window of the interface module.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCraft.h"
#include "GameSource/AxGameScript/export/AxExportLiveSkillTree.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeTreeList.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace craft_tree_test {
namespace {

using Bytes = std::vector<uint8_t>;

// One material entry in the order SetUp writes it: stuffType at offset 4 of the entry, item at 8
// and count at 12. {1, 600, 5} therefore asks for five of goods 600. A count of 0 or -1 is legal
// here and is used to probe how recipes with such entries are treated.
struct CraftMaterial {
  int32_t stuffType, item, count;
};
// Holds just the columns that differ between the test recipes. SetUp fills the rest with fixed
// values, such as the text "tip", product type 4, product id 9000 + id and product number 1, so
// recipe 10 yields product 9010.
struct CraftRecipeRow {
  int32_t id, skill, minLevel, minMastery, phyCost;
  const char* name;
  const char* first;
  const char* second;
  std::vector<CraftMaterial> materials;
  // Comes last and has a default so that rows without an energy level can leave it out. Recipe 16
  // sets 15, which lies inside the requested band 10 to 20 and outside 16 to 20; the two energy
  // cases of the request test rest on that difference.
  int32_t engLevel = 0;
};

// Skill 1 (physical) at level 3, mastery 40; skill 3 (energy) at level 1. Player points 100.
const std::vector<CraftRecipeRow> kCraftRows = {
    {10, 1, 1, 0, 10, "Knife", "Blade", "Short", {{1, 600, 5}}},
    {11, 1, 2, 0, 10, "Axe", "Blade", "", {{1, 601, 1}}},
    {12, 1, 5, 0, 10, "Sword", "Blade", "Long", {{1, 600, 1}}},
    {13, 1, 1, 50, 10, "Robe", "Cloth", "Plain", {{1, 603, 3}}},
    // No points needed and a material of count 0: limited by 603 alone.
    {14, 1, 2, 0, 0, "Cap", "Hat", "", {{1, 603, 2}, {1, 605, 0}}},
    {15, 3, 1, 0, 0, "Appraise", "", "", {{AXE_ENM_CRAFT_ITEM_APPRAISE, 606, 1}}},
    {16, 3, 1, 0, 0, "Essence", "", "", {{AXE_ENM_CRAFT_ITEM_ENG, 607, 2}}, 15},
    {17, 3, 1, 0, 0, "Broken", "", "", {{AXE_ENM_CRAFT_ITEM_ENG, 606, -1}}},
    // Skill 4 (physical, level 2): drawing 600, stone 603 x2, metal 606; 41 with element 607, 43
    // above the level; 44 and 45 take 31 and 32 of 620.
    {40, 4, 1, 0, 5, "Seal", "Stamp", "", {{1, 600, 1}, {2, 603, 2}, {4, 606, 1}}},
    {41, 4, 2, 0, 6, "Jade seal", "Stamp", "", {{1, 600, 1}, {2, 603, 2}, {4, 606, 1}, {3, 607, 1}}},
    {42, 4, 2, 0, 7, "Great seal", "Stamp", "", {{1, 600, 1}, {2, 603, 2}, {4, 606, 1}}},
    {43, 4, 3, 0, 8, "Royal seal", "Stamp", "", {{1, 600, 1}, {2, 603, 2}, {4, 606, 1}}},
    {44, 4, 1, 0, 0, "Heap", "", "", {{1, 620, 31}}},
    {45, 4, 1, 0, 0, "Bigger heap", "", "", {{1, 620, 32}}},
    {-3, 9, 1, 0, 0, "Minus", "", "", {}},
};

// Builds a complete small world for each test: a player with skills and points, a filled goods
// bag, the recipe table, a Lua state with the bindings loaded and a network that records packets.
// The expected counts, places and selections in the tests all follow from the stacks and rows set
// up here, so changing one stack or row changes results in several tests.
class GameScriptCraftTree : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  // The player id is set first, because the bag, the fight data and the skills are all stored
  // under kPlayer. The Lua part runs last, since the alias G needs the table that
  // luaopen_GameScript creates.
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    SetTestMainPlayerId(kPlayer);
    tabletest::LoadCraftSkills(tables, {{1, 2}, {3, 1}});
    tables.Store().Add(6, kPlayer, bag);
    // Goods places: 600 in stacks of 4 and 3, 603 x 7, 606 x 1, 607 x 2.
    for (auto [goods, count, place] : {std::tuple{600, 4, 2}, std::tuple{600, 3, 5}, std::tuple{603, 7, 6},
                                       std::tuple{606, 1, 7}, std::tuple{607, 2, 9}})
      Put(uint32_t(goods), uint8_t(count), place);
    // With 100 points the materials, not the points, limit the recipes that can be made: the knife
    // costs 10 points and would allow ten, but seven of goods 600 at five apiece allow one.
    GetOrCreateFightData(kPlayer)->SetAttribute(GeFightData::kPhy, 100);
    auto w = tabletest::StoredTables::Writer<CraftRecipeTable>();
    for (const CraftRecipeRow& r : kCraftRows) {
      // Columns are addressed by byte offset within the row, so these numbers must agree with the
      // layout of tagCRAFT_RECIPE_RES. A column written at a wrong offset would show up as a wrong
      // field in the record tests.
      const size_t row = w.AddRecord();
      w.PutI32(row, 0, r.id);
      w.PutText(row, 4, r.name);
      w.PutI32(row, 8, r.skill);
      w.PutText(row, 16, r.first);
      w.PutText(row, 20, r.second);
      w.PutText(row, 44, "tip");
      w.PutI32(row, 48, r.minLevel);
      w.PutI32(row, 52, r.minMastery);
      w.PutI32(row, 72, r.phyCost);
      // Type 4, id 9000 + id and number 1 make up the product. The record tests read them back as
      // 4, 9010 and 1 for recipe 10.
      w.PutI32(row, 80, 4);
      w.PutI32(row, 84, 9000 + r.id);
      w.PutI32(row, 88, 1);
      // Material entries start at offset 104 and are 20 bytes apart. The second entry (m = 1)
      // begins at 124, so its type, item and count go to 128, 132 and 136. A row has room for
      // eight entries, ending at 264, before the energy level at 268; entries not written here
      // read back with item id 0.
      for (size_t m = 0; m < r.materials.size(); ++m) {
        w.PutI32(row, uint32_t(104 + 20 * m + 4), r.materials[m].stuffType);
        w.PutI32(row, uint32_t(104 + 20 * m + 8), r.materials[m].item);
        w.PutI32(row, uint32_t(104 + 20 * m + 12), r.materials[m].count);
      }
      w.PutI32(row, 268, r.engLevel);
    }
    tables.Load<CraftRecipeTable>(w);
    // Each triple is skill id, level and mastery. Level 3 with mastery 40 leaves the sword (level
    // 5) and the robe (mastery 50) out of reach in skill 1, and level 2 in skill 4 shuts out
    // recipe 43. Skills 2, 5 and 9 are missing on purpose of the cases that ask for a skill
    // without recipes or one the player lacks.
    const auto record = tabletest::LiveSkillRecord({{1, 3, 40}, {3, 1, 0}, {4, 2, 0}});
    GetOrCreateLiveSpellData(kPlayer)->SetRecord(record.data(), record.size());
    GeScriptModuleLuaImpl::Instance();
    luaopen_GameScript(L());
    // The two strings returned by GetStringTableString become captions in the recipe tree:
    // 'Unlearned' heads the recipes above the player's level and 'Lv%d' is formatted with the
    // minimum level, giving "Lv5" for the sword. The chunk returns no value, hence "ok:nil".
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript\n"
                           "function GetStringTableString(key)\n"
                           "  if key == 'E_STRING_LIVE_SPELL_UNLEARNED' then return 'Unlearned' end\n"
                           "  if key == 'E_STRING_LIVE_SPELL_UNLEARNED_LEVEL' then return 'Lv%d' end\n"
                           "end"),
              "ok:nil");
    // Drops whatever was recorded during set-up, so that a test sees just the packets it causes
    // itself.
    net.Clear();
  }
  // The main player id is global state that outlives the fixture. Setting it back to 0, which
  // stands for no player, keeps it from leaking into the next test.
  void TearDown() override { SetTestMainPlayerId(0); }

  // Adds one stack to the goods bag. The place is counted from the start of the goods area, and it
  // is this place, not the absolute slot, that the request packets carry and the tests expect.
  void Put(uint32_t goods, uint8_t count, int32_t place) {
    // Static, so the ids run on across tests and two item records never share one within a run.
    static uint64_t guid = 0xA000;
    itemtest::ItemParams p;
    p.id = ++guid;
    p.goodsId = int32_t(goods);
    p.slot = GeBagInfoData::kGoodsFirst + place;
    p.stackCount = count;
    p.maxStack = 99;
    bag->SetItem(world.Add(p));
  }
  // The answer is prefixed with "ok:" or "err:", so a test can expect a Lua error in the same way
  // as a value.
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  // A global handle on a row of the recipe table, as the tables hand rows to scripts, and one on
  // its first material entry.
  void SetRow(const char* name, int32_t id, const char* entryName = nullptr) {
    // The cast is needed because the table hands out const rows while the script handle is bound
    // to the mutable record type.
    auto* row = const_cast<tagCRAFT_RECIPE_RES*>(FindStoredTable<CraftRecipeTable>()->FindRecipe(id));
    // A failed ASSERT in this helper leaves only the helper. The calling test goes on, with the
    // global left nil.
    ASSERT_NE(row, nullptr);
    Give(name, *row);
    if (entryName) Give(entryName, row->materials[0]);
  }
  // The golden 2195 body of a recipe and its (place, count) pairs of the goods bag.
  static Bytes CraftBody(int32_t recipe, const std::vector<uint32_t>& mats) {
    // The body is 400 bytes, zero wherever nothing is written: the recipe id at 8, the number of
    // entries at 12, then entries of 12 bytes from 16 on. For recipe 10 with {2, 4, 5, 1} the
    // number is 2, and the entries are (2, 2, 4) at 16 and (2, 5, 1) at 28. With 31 entries the
    // last one ends at 388, still inside the body.
    Bytes golden(400, 0);
    tabletest::PutLe32(golden, 8, uint32_t(recipe));
    tabletest::PutLe32(golden, 12, uint32_t(mats.size() / 2));
    // The order of the pairs matters, since the tests compare the bytes as a whole: the list has
    // to name the places in the order in which the request gathers them.
    for (size_t i = 0; i < mats.size() / 2; ++i) {
      tabletest::PutLe32(golden, 16 + 12 * i, 2);
      tabletest::PutLe32(golden, 20 + 12 * i, mats[2 * i]);
      tabletest::PutLe32(golden, 24 + 12 * i, mats[2 * i + 1]);
    }
    return golden;
  }

  static constexpr uint64_t kPlayer = 0x0326;
  RecordingNetSystem net;
  itemtest::ItemWorld world;
  tabletest::StoredTables tables;
  RecordingScriptModule scripts{{"FireEvent"}};
  // Shared by the record store, where SetUp registers it for the player, and by Put, which adds
  // stacks through this pointer after registration. That is how a single test can extend the bag
  // later.
  GeBagInfoData* bag = new GeBagInfoData();
};

// The window's rows in tree order: "text/state" with "-" for a hidden and "+" for a folded row.
std::string Rows(const GeTreeList& list, const std::vector<int32_t>& rows) {
  // Walks the tree depth first and puts the children of a row in parentheses after it.
  // "Short/0+(Knife(1)/1)" reads as a folded row "Short" of style 0 with one child whose text is
  // "Knife(1)" and whose style is 1; the inner "(1)" is part of the text.
  std::string out;
  for (int32_t n : rows) {
    const GeTreeListNode* node = list.GetNode(n);
    if (!out.empty()) out += ",";
    // The flags are the row's own. A row below a hidden or folded parent shows no mark unless it
    // is hidden or folded itself, so "Blade/0-+(Axe/1" means that Axe is out of sight only through
    // its parent.
    out += node->text + "/" + std::to_string(node->styleIndex) + (node->hidden ? "-" : "") + (node->folded ? "+" : "");
    if (!node->children.empty()) out += "(" + Rows(list, node->children) + ")";
  }
  return out;
}

TEST_F(GameScriptCraftTree, RecipeRecordsReadTheRowAndAreInvalidOutOfRange) {
  // Booleans and nil go through tostring because table.concat accepts just strings and numbers.
  // Indexes 0 to 7 exist: index 1 is an empty but valid entry with id 0, and index 8 is invalid.
  // For the unknown recipe 99 the record still reports eight materials, while its parts are
  // invalid, its name is nil and its product number is 0.
  EXPECT_EQ(Eval("local r = G.QueryCraftRecipeInfo(10) local k = r:GetKeyInfo() local p = r:GetProductInfo()\n"
                 "local m0, m1, m8 = r:GetMaterialAt(0), r:GetMaterialAt(1), r:GetMaterialAt(8)\n"
                 "local bad = G.QueryCraftRecipeInfo(99)\n"
                 "return table.concat({tostring(r:IsValid()), k.iRecipe_id, k:GetRecipeName(), k:GetRecipeTips(),"
                 " k:GetFirstType(), k:GetSecondType(), k.iSkill_min_level, k.iReq_phy_count, tostring(p:IsValid()),"
                 " p.iProductType, p.iProductTypeId, p.iProductNum, r:GetMaterialNum(), tostring(m0:IsValid()),"
                 " m0.iItem_id, m0.iItem_num, tostring(m1:IsValid()), m1.iItem_id, tostring(m8:IsValid()),"
                 " tostring(bad:IsValid()), bad:GetMaterialNum(), tostring(bad:GetMaterialAt(0):IsValid()),"
                 " tostring(bad:GetKeyInfo():GetRecipeName()), tostring(bad:GetProductInfo():IsValid()),"
                 " bad:GetProductInfo().iProductNum}, ',')"),
            "ok:true,10,Knife,tip,Blade,Short,1,10,true,4,9010,1,8,true,600,5,true,0,false,false,8,false,nil,false,0");
  // A group keeps the second entry of a type id; the lists take a group in ascending id.
  EXPECT_EQ(Eval("local g = G.AxCraftStuffGroup() g:Add(7, 1, 2, 3) g:Add(5, 4, 0, 0) g:Add(7, 9, 2, 3)\n"
                 "local p = G.AxCraftRecipePhy() p:AddStone(g) local e = G.AxCraftRecipeEng() e:AddElement(g) e:SetValid()\n"
                 "return table.concat({p:GetStoneSize(), p:GetStoneAt(0).m_uiItemTypeId,"
                 " p:GetStoneAt(1).m_uiItemNum, p:GetStoneAt(2).m_uiItemTypeId, tostring(p:IsValid()),"
                 " e:GetElementSize(), tostring(e:IsValid())}, ',')"),
            "ok:2,5,9,0,false,2,true");

  // Groups by first type in the skill's list order.
  const CraftRecipeGroupList groups = BuildCraftRecipeGroups(1);
  // Checked first because the loop below would pass over an empty list and leave a less telling
  // failure.
  ASSERT_TRUE(HasRecipeGroups(groups));
  std::vector<std::string> shape;
  for (const CraftRecipeGroup& g : groups) {
    std::string s = g.caption + ":";
    for (const tagCRAFT_RECIPE_RES* r : g.recipes) s += std::to_string(r->iRecipe_id) + " ";
    shape.push_back(s);
  }
  // Neither level nor mastery filters here: the sword (level 5) and the robe (mastery 50) are
  // listed although the player can't make them. Within a group the recipes keep file order, so 10
  // stands before 11, unlike in the tree, which sorts by level.
  EXPECT_EQ(shape, (std::vector<std::string>{"Blade:10 11 12 ", "Cloth:13 ", "Hat:14 "}));
  // No row belongs to skill 2, so its group list is empty.
  EXPECT_FALSE(HasRecipeGroups(BuildCraftRecipeGroups(2)));
}

TEST_F(GameScriptCraftTree, RequestsGatherTheBagOrSendNothing) {
  // Codes covered here: 0 when a packet goes out, 1 when the materials are missing or no item is
  // named, and 4 when no usable recipe is found. The longer calls are wrapped in a function that
  // is called at once, because the loop puts "return " in front and so needs an expression.
  const struct {
    const char* what;
    const char* call;
    int32_t result;
    // For five of goods 600 the stack of 4 at place 2 is used up and one more comes from place 5,
    // which gives {2, 4, 5, 1}.
    Bytes mats;  // (slot, count) pairs of the goods bag; empty: nothing sent
    // The recipe expected in the packet, which is found from the request's materials. The
    // appraisal carries ServerRecipeId 77, yet recipe 15 is sent, because that is the one that
    // takes goods 606.
    int32_t recipe;
  } cases[] = {
      {"known recipe: 5 of stacks 4 and 3", "G.AxSendCraftRecipeReq(10)", 0, {2, 4, 5, 1}, 10},
      {"known recipe short of 601", "G.AxSendCraftRecipeReq(11)", 1, {}, 0},
      {"unknown recipe", "G.AxSendCraftRecipeReq(99)", 4, {}, 0},
      {"a negative material count", "G.AxSendCraftRecipeReq(17)", 4, {}, 0},
      {"appraisal", "(function() local q = G.AxCraftEquipIdentifyReq() q.DrawingId = 606 q.DrawingNum = 1"
                    " q.ServerRecipeId = 77 return G.AxSendEquipIdentify(q) end)()", 0, {7, 1}, 15},
      {"appraisal without an item", "G.AxSendEquipIdentify(G.AxCraftEquipIdentifyReq())", 1, {}, 0},
      {"appraisal of an item without recipe", "(function() local q = G.AxCraftEquipIdentifyReq() q.DrawingId = 600"
                                              " q.DrawingNum = 1 return G.AxSendEquipIdentify(q) end)()", 4, {}, 0},
      // ElementId 0 drops ElementNum: the empty element entry matches, the stuff goes alone.
      {"energy with element 0", "(function() local q = G.AxCraftEngReq() q.LiveSkillId = 3 q.StuffId = 607 q.StuffNum = 2"
                                " q.ElementNum = 5 q.Product_Low_Lv = 10 q.Product_Hi_Lv = 20"
                                " assert(G.AxGetCraftEngCost(q).iRecipe_id == 16) return G.AxSendCraftEngReq(q) end)()",
       0, {9, 2}, 16},
      {"energy outside the level band", "(function() local q = G.AxCraftEngReq() q.LiveSkillId = 3 q.StuffId = 607"
                                        " q.StuffNum = 2 q.Product_Low_Lv = 16 q.Product_Hi_Lv = 20"
                                        " assert(not G.AxGetCraftEngCost(q):IsValid()) return G.AxSendCraftEngReq(q) end)()",
       4, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared per case, so that the size check below counts the packets of this call alone.
    net.Clear();
    // The asserts inside the energy snippets query the cost of the same request before sending it.
    // If one fails, the answer starts with "err:" and this comparison fails too.
    EXPECT_EQ(Eval(std::string("return ") + c.call), "ok:" + std::to_string(c.result));
    const auto sent = net.Sent();
    // An empty list stands for "nothing sent" here, so this table can't express a packet without
    // materials. The physical request test marks that by recipe 0 instead and does cover such a
    // packet.
    if (c.mats.empty()) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    // An ASSERT, because the lines below index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 2195);
    Bytes golden(400, 0);
    tabletest::PutLe32(golden, 8, uint32_t(c.recipe));
    tabletest::PutLe32(golden, 12, uint32_t(c.mats.size() / 2));
    for (size_t i = 0; i < c.mats.size() / 2; ++i) {
      tabletest::PutLe32(golden, 16 + 12 * i, 2);
      tabletest::PutLe32(golden, 20 + 12 * i, c.mats[2 * i]);
      tabletest::PutLe32(golden, 24 + 12 * i, c.mats[2 * i + 1]);
    }
    // The body may be longer than the 400 bytes compared. The check also keeps the iterator range
    // below within the body.
    ASSERT_GE(sent[0].body.size(), golden.size());
    EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + 400), golden);
  }
}

// The records as scripts build and read them: one snippet, one answer.
TEST_F(GameScriptCraftTree, RecordsAnswerAsTheirRowsGiveThemAndCopyWhatTheyHold) {
  // The three globals are handles shared by the snippets: a normal row, its first material entry
  // (five of goods 600) and a row with a negative id, which makes a brief that keeps the id -3 but
  // is invalid.
  SetRow("knife", 10, "entry");
  SetRow("minus", -3);
  // The second argument is Lua source, hence the inner quotes. The brief gets its icon through
  // this function, so the text "knife-icon" in the expected answer shows that the call was made.
  ASSERT_TRUE(scripts.Recorder().Define("GetGoodsDynamicIcon", "'knife-icon'"));
  const std::string addText =
      "err:Wrong arguments for overloaded function 'AxCraftStuffGroup_Add'\n  Possible C/C++ prototypes are:\n"
      "    Add(AxCraftStuffGroup *,unsigned int,unsigned int,unsigned int,unsigned int)\n"
      "    Add(AxCraftStuffGroup *,CRAFT_MATERIAL_RES const &)\n";
  // Shared by two cases, a string argument and two rows. Neither fits one of the two constructor
  // forms, so both give the same overload error.
  const std::string briefText =
      "err:Wrong arguments for overloaded function 'new_AxCraftRecipeBrief'\n  Possible C/C++ prototypes are:\n"
      "    AxCraftRecipeBrief()\n    AxCraftRecipeBrief(LPCRAFT_RECIPE_RES)\n";
  // Several answers prove copying. In "ok:12" the map c was taken while g held one id, so h has
  // one metal although g later has two stones. In the chosen recipe case, setting r to the knife
  // leaves p's own recipe invalid; after r is assigned to p, clearing r leaves p at recipe 10. The
  // leading "1false" and "0true" show that validity follows the error code, which starts at 1 and
  // becomes 0 through CRPEC_OK.
  const struct {
    const char* what;
    const char* code;
    // A std::string rather than a plain literal, so that the shared error texts can stand beside
    // the literals.
    std::string expected;
  } cases[] = {
      {"eight entries, an empty one valid with id 0",
       "local r = G.QueryCraftRecipeInfo(10) local m = r:GetMaterialAt(1) return r:GetMaterialNum() .. ' ' .. "
       "tostring(m:IsValid()) .. ' ' .. m.iItem_id .. ' ' .. tostring(r:GetMaterialAt(-1):IsValid())",
       "ok:8 true 0 false"},
      {"a null row after a valid one",
       "local r = G.QueryCraftRecipeInfo(10) r:SetValue(nil) return tostring(r:IsValid()) .. ' ' .. "
       "tostring(r:GetKeyInfo():GetRecipeName()) .. ' ' .. tostring(r:GetMaterialAt(0):IsValid())",
       "ok:false nil false"},
      {"a row set from its handle",
       "local r = G.AxCraftRecipeRes() local a = tostring(r:IsValid()) r:SetValue(knife) "
       "return a .. ' ' .. tostring(r:IsValid()) .. ' ' .. r:GetKeyInfo():GetRecipeName()",
       "ok:false true Knife"},
      {"the key's texts nil until set; a null row changes nothing",
       "local k = G.AxCraftRecipeKey() local a = tostring(k:GetRecipeTips()) .. tostring(k:GetFirstType()) "
       "k:SetValue(nil) local b = tostring(k:IsValid()) k:SetValue(knife) "
       "return a .. ' ' .. b .. ' ' .. k:GetRecipeTips() .. k:GetFirstType() .. k:GetSecondType() .. k.iReq_phy_count",
       "ok:nilnil false tipBladeShort10"},
      {"the product from a row, unchanged by a null one",
       "local p = G.AxCraftRecipeProduct() p:SetValue(nil) local a = tostring(p:IsValid()) p:SetValue(knife) "
       "return a .. ' ' .. tostring(p:IsValid()) .. ' ' .. p.iProductType .. ' ' .. p.iProductTypeId .. ' ' .. p.iProductNum",
       "ok:false true 4 9010 1"},
      {"a material from its entry",
       "local m = G.AxCraftMaterialRes() local a = tostring(m:IsValid()) m:SetValue(entry) "
       "return a .. ' ' .. tostring(m:IsValid()) .. ' ' .. m.iItem_id .. ' ' .. m:GetStuffType() .. ' ' .. m.iItem_num",
       "ok:false true 600 1 5"},
      {"briefs: from a row with the product's icon, empty, and of a negative id",
       "local b, z, m = G.AxCraftRecipeBrief(knife), G.AxCraftRecipeBrief(), G.AxCraftRecipeBrief(minus) "
       "return table.concat({tostring(b:IsValid()), b:GetRecipeId(), b:GetRecipeMinLevel(), b:GetRecipeName(), "
       "'[' .. b:GetProductColor() .. ']', b:GetProductIcon(), tostring(z:IsValid()), z:GetRecipeId(), "
       "tostring(z:GetRecipeName()), tostring(z:GetProductColor()), tostring(z:GetProductIcon()), "
       "tostring(m:IsValid()), m:GetRecipeId(), tostring(G.AxCraftRecipeBrief(nil):IsValid())}, ',')",
       "ok:true,10,1,Knife,[],knife-icon,false,0,nil,nil,nil,false,-3,false"},
      {"the brief's forms", "G.AxCraftRecipeBrief('x')", briefText},
      {"the brief's forms, two values", "G.AxCraftRecipeBrief(knife, knife)", briefText},
      {"a list past its end",
       "local g = G.AxCraftRecipeBriefGroup() g:AddRes(knife) return g:GetSize() .. ' ' .. g:GetAt(1):GetRecipeId() .. "
       "g:GetAt(-1):GetRecipeId() .. ' ' .. tostring(g:GetAt(5):GetRecipeName()) .. ' ' .. g:GetAt(0):GetRecipeName()",
       "ok:1 00 nil Knife"},
      {"a second Add of an id replaces the first",
       "local g = G.AxCraftStuffGroup() g:Add(7, 1, 2, 3) g:Add(7, 9, 4, 5) local p = G.AxCraftRecipePhy() p:AddMetal(g) "
       "local s = p:GetMetalAt(0) return p:GetMetalSize() .. ' ' .. s.m_uiItemNum .. s.m_uiItemStuffType .. s.m_uiItemClass",
       "ok:1 945"},
      {"the map's copy is the script's own",
       "local g = G.AxCraftStuffGroup() g:Add(1, 1, 0, 0) local c = g.m_CraftStuffs g:Add(2, 1, 0, 0) "
       "local h = G.AxCraftStuffGroup() h.m_CraftStuffs = c local p = G.AxCraftRecipePhy() p:AddMetal(h) p:AddStone(g) "
       "return p:GetMetalSize() .. p:GetStoneSize()",
       "ok:12"},
      {"the entry form of Add",
       "local g = G.AxCraftStuffGroup() g:Add(entry) local p = G.AxCraftRecipePhy() p:AddStone(g) local s = p:GetStoneAt(0) "
       "return s.m_uiItemTypeId .. ' ' .. s.m_uiItemNum .. ' ' .. s.m_uiItemStuffType .. ' ' .. s.m_uiItemClass",
       "ok:600 5 1 0"},
      {"Add with three numbers", "G.AxCraftStuffGroup():Add(1, 2, 3)", addText},
      {"Add with another record", "G.AxCraftStuffGroup():Add(G.AxIdType())", addText},
      {"Add with a negative number", "G.AxCraftStuffGroup():Add(-1, 1, 1, 1)", "err:number must not be negative"},
      {"lists append in ascending id and keep duplicates",
       "local g = G.AxCraftStuffGroup() g:Add(9, 1, 0, 0) g:Add(3, 1, 0, 0) local e = G.AxCraftRecipeEng() "
       "e:AddStuff(g) e:AddStuff(g) local t = {} for i = 0, e:GetStuffSize() - 1 do t[#t + 1] = "
       "e:GetStuffAt(i).m_uiItemTypeId end return table.concat(t, ' ') .. ' ' .. e:GetStuffAt(-1).m_uiItemTypeId .. "
       "e:GetStuffAt(4).m_uiItemTypeId .. e:GetElementAt(0).m_uiItemNum",
       "ok:3 9 3 9 000"},
      {"the chosen recipe is a copy both ways; the error code is set",
       "local p = G.AxCraftRecipePhy() local a = p:GetErrorCode() .. tostring(p:IsValid()) p:SetErrorCode(G.CRPEC_OK) "
       "local r = p.m_CraftRecipeRes r:SetValue(knife) local b = tostring(p.m_CraftRecipeRes:IsValid()) "
       "p.m_CraftRecipeRes = r r:SetValue(nil) return a .. ' ' .. p:GetErrorCode() .. tostring(p:IsValid()) .. ' ' .. b .. "
       "' ' .. p.m_CraftRecipeRes:GetKeyInfo().iRecipe_id .. ' ' .. p:GetElementAt(-1).m_uiItemTypeId .. "
       "p:GetStoneAt(0).m_uiItemNum .. p:GetMetalSize()",
       "ok:1false 0true false 10 000"},
      {"energy's valid flag and recipe",
       "local e = G.AxCraftRecipeEng() local a = tostring(e:IsValid()) e:SetValid() "
       "return a .. tostring(e:IsValid()) .. tostring(e.m_CraftRecipeRes:IsValid())",
       "ok:falsetruefalse"},
      {"the chosen recipe is set from a record only",
       "G.AxCraftRecipePhy().m_CraftRecipeRes = nil",
       "err:Error in m_CraftRecipeRes (arg 2), expected 'AxCraftRecipeRes const &' got 'nil'"},
      // Constructors and methods report the names they were declared with.
      {"key constructor", "G.AxCraftRecipeKey(1)", "err:Error in AxCraftRecipeKey expected 0..0 args, got 1"},
      {"product constructor", "G.AxCraftRecipeProduct(1)", "err:Error in AxCraftRecipeProduct expected 0..0 args, got 1"},
      {"material constructor", "G.AxCraftMaterialRes(1)", "err:Error in AxCraftMaterialRes expected 0..0 args, got 1"},
      {"stuff constructor", "G.AxCraftSingleStuff(1)", "err:Error in AxCraftSingleStuff expected 0..0 args, got 1"},
      {"row constructor", "G.AxCraftRecipeRes(1)", "err:Error in AxCraftRecipeRes expected 0..0 args, got 1"},
      {"physical constructor", "G.AxCraftRecipePhy(1)", "err:Error in AxCraftRecipePhy expected 0..0 args, got 1"},
      {"energy constructor", "G.AxCraftRecipeEng(1)", "err:Error in AxCraftRecipeEng expected 0..0 args, got 1"},
      {"group constructor", "G.AxCraftStuffGroup(1)",
       "err:Error in AxCraftStuffGroup::AxCraftStuffGroup expected 0..0 args, got 1"},
      {"list constructor", "G.AxCraftRecipeBriefGroup(1)",
       "err:Error in AxCraftRecipeBriefGroup::AxCraftRecipeBriefGroup expected 0..0 args, got 1"},
      {"a method's count", "G.AxCraftRecipeKey().SetValue()", "err:Error in SetValue expected 2..2 args, got 0"},
      {"an index's count", "G.AxCraftRecipeRes():GetMaterialAt()", "err:Error in GetMaterialAt expected 2..2 args, got 1"},
      {"a material entry's kind", "G.AxCraftMaterialRes():SetValue(knife)",
       "err:Error in AxCraftMaterialRes_SetValue (arg 2), expected 'LPCRAFT_MATERIAL_RES|CRAFT_MATERIAL_RES *' got "
       "'LPCRAFT_RECIPE_RES|tagCRAFT_RECIPE_RES *'"},
  };
  // The snippets run in one Lua state. They keep their values in locals, so nothing but the shared
  // handles carries over from case to case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Eval(c.code), c.expected);
  }
  // Outside the world no display item is made: the brief has no icon.
  SetItemManager(nullptr);
  // The constructor still succeeds without an item manager; only the icon is nil. The manager is
  // put back right after, as the fixture's world goes on using it.
  EXPECT_EQ(Eval("return tostring(G.AxCraftRecipeBrief(knife):GetProductIcon())"), "ok:nil");
  SetItemManager(&world.Manager());
  // Clears the globals and collects at once, so that the handles are gone while the table rows
  // they refer to still exist.
  EXPECT_EQ(Eval("knife, minus, entry = nil, nil, nil collectgarbage() return true"), "ok:true");
}

// Tree items scripts make themselves, and the names their entries answer under.
TEST_F(GameScriptCraftTree, TreeItemsAreMadeByScriptsAndNamedByTheirOwnClass) {
  SetRow("knife", 10);
  // The calls with a dot pass self explicitly, which is why nil can be given for it and why
  // "expected 2..2 args" counts self as well. A leaf returns its recipe id as data, here 10. The
  // view made with handle -1 has no window, so its calls answer 0 and its category name is empty.
  // The Toggle and Select errors name the leaf or node class itself, not the base class.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"local b = G.AxLiveSkillTreeBase() local h = tostring(b:IsHide()) b:Toggle(false) "
       "return h .. ' ' .. tostring(b:IsHide()) .. ' ' .. b:Select(0)",
       "ok:false true 0"},
      {"local l = G.AxLiveSkillTreeLeaf(knife) return l:GetData() .. ' ' .. tostring(l:IsHide()) .. ' ' .. l:Select(0)",
       "ok:10 false 0"},
      {"local v = G.AxLiveSkillTreeView(-1) return v:UpdateData(1, 0, 0) .. v:GetCategoryCount() .. v:Toggle(true) .. "
       "v:Switch('', 0) .. '[' .. v:GetCategoryName(0) .. ']'",
       "ok:0000[]"},
      {"G.AxLiveSkillTreeBase(1)", "err:Error in AxLiveSkillTreeBase expected 0..0 args, got 1"},
      {"G.AxLiveSkillTreeLeaf()", "err:Error in AxLiveSkillTreeLeaf expected 1..1 args, got 0"},
      {"G.AxLiveSkillTreeLeaf(nil)", "err:Error in AxLiveSkillTreeLeaf (arg 1), expected 'LPCRAFT_RECIPE_RES' got 'nil'"},
      {"G.AxLiveSkillTreeLeaf(G.AxIdType())",
       "err:Error in new_AxLiveSkillTreeLeaf (arg 1), expected 'LPCRAFT_RECIPE_RES|tagCRAFT_RECIPE_RES *' got "
       "'AxIdType *'"},
      {"G.AxLiveSkillTreeLeaf(knife).Toggle(nil, true)",
       "err:Error in AxLiveSkillTreeLeaf_Toggle (arg 1), expected 'AxLiveSkillTreeLeaf *' got 'nil'"},
      {"G.AxLiveSkillTreeNode().Select(nil, 1)",
       "err:Error in AxLiveSkillTreeNode_Select (arg 1), expected 'AxLiveSkillTreeNode *' got 'nil'"},
      {"G.AxLiveSkillTreeCache(1)", "err:Error in AxLiveSkillTreeCache expected 0..0 args, got 1"},
      {"G.AxLiveSkillTreeView()", "err:Error in AxLiveSkillTreeView expected 1..1 args, got 0"},
      {"G.AxLiveSkillTreeCache().GetMaterialCount()", "err:Error in GetMaterialCount expected 2..2 args, got 0"},
      {"G.AxLiveSkillTreeView(0).UpdateData()", "err:Error in UpdateData expected 4..4 args, got 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Eval(c.code), c.expected);
  }
  // Releases the row handle while the recipe table still exists.
  EXPECT_EQ(Eval("knife = nil collectgarbage() return true"), "ok:true");
}

// The physical requests of skill 4 and the known-recipe and appraisal requests: what is sent (the
// request's id and 2195 body) or the result code, and the cost of the same request.
TEST_F(GameScriptCraftTree, CraftRequestsMatchTheRecipeAndSendWhatTheBagHolds) {
  // 620 in 32 stacks of one, at places 10 to 41.
  for (int32_t place = 10; place < 42; ++place) Put(620, 1, place);
  // A prefix for several snippets, ending in a space so that more Lua can follow. ServerRecipeId
  // 99 names no row: the recipe is found from the skill and materials, and the first case shows
  // that the field still holds 99 afterwards.
  const std::string seal =
      "local q = G.AxCraftPhyReq() q.LiveSkillId = 4 q.DrawingId = 600 q.DrawingNum = 1 q.StoneId = 603 q.StoneNum = 2 "
      "q.MetalId = 606 q.MetalNum = 1 q.ServerRecipeId = 99 ";
  std::vector<uint32_t> heap;
  // Recipe 44 takes 31 of goods 620, one from each of the places 10 to 40, so the stack at place
  // 41 stays untouched. Recipe 45 needs all 32 stacks, and that many places gives code 3 with
  // nothing sent.
  for (uint32_t place = 10; place < 41; ++place) heap.insert(heap.end(), {place, 1});
  // In the first case 40 and 42 both fit the materials, and 42 wins by its higher level; 43 fits
  // too but needs level 3, and 41 needs the element. The expected places 2, 7 and 6 are drawing,
  // metal and stone: the request gathers in that order although the rows list stone before metal.
  // The element at place 9 comes last.
  const struct {
    const char* what;
    std::string code;
    std::string result;
    int32_t recipe;             // 0: nothing sent
    std::vector<uint32_t> mats;  // (place, count) of the goods bag
  } cases[] = {
      {"element 0 with a count: the highest open recipe without element",
       seal + "q.StuffNum = 5 local k = G.AxGetCraftPhyCost(q) "
              "return k.iRecipe_id .. ' ' .. k:GetRecipeName() .. ' ' .. k.iReq_phy_count .. ' ' .. G.AxSendCraftPhyReq(q) "
              ".. ' ' .. q.ServerRecipeId .. ' ' .. q.StuffNum",
       "ok:42 Great seal 7 0 99 5", 42, {2, 1, 7, 1, 6, 2}},
      {"with its element", seal + "q.StuffId = 607 q.StuffNum = 1 return G.AxGetCraftPhyCost(q).iRecipe_id .. ' ' .. "
                                  "G.AxSendCraftPhyReq(q)",
       "ok:41 0", 41, {2, 1, 7, 1, 6, 2, 9, 1}},
      {"a count no recipe takes",
       seal + "q.StoneNum = 3 return tostring(G.AxGetCraftPhyCost(q):IsValid()) .. ' ' .. G.AxSendCraftPhyReq(q)",
       "ok:false 4", 0, {}},
      {"a skill not the player's", seal + "q.LiveSkillId = 5 return G.AxSendCraftPhyReq(q)", "ok:4", 0, {}},
      {"materials in 31 places", "return G.AxSendCraftRecipeReq(44)", "ok:0", 44, heap},
      {"materials in 32 places", "return G.AxSendCraftRecipeReq(45)", "ok:3", 0, {}},
      {"an appraisal of no item", "local q = G.AxCraftEquipIdentifyReq() q.DrawingNum = 4 q.ServerRecipeId = 15 "
                                  "return G.AxSendEquipIdentify(q)",
       "ok:1", 0, {}},
      {"an appraisal of none of the item", "local q = G.AxCraftEquipIdentifyReq() q.DrawingId = 606 "
                                           "return G.AxSendEquipIdentify(q)",
       "ok:0", 15, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    net.Clear();
    EXPECT_EQ(Eval(c.code), c.result);
    const auto sent = net.Sent();
    // Recipe 0 marks "nothing sent", which leaves an empty list free to mean a packet without
    // materials. The appraisal with item 606 and count 0 is such a case: recipe 15 goes out with
    // zero entries, whereas an appraisal without any item answers 1.
    if (c.recipe == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 2195);
    ASSERT_GE(sent[0].body.size(), 400u);
    // Comparing the full 400 bytes also proves that nothing is written after the last entry.
    EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + 400), CraftBody(c.recipe, c.mats));
  }

  // The learn request from Lua: the NPC's id in its two halves, the numbers cut to their bytes.
  net.Clear();
  EXPECT_EQ(Eval("local id = G.AxIdType(0x01020304, 0x05060708) "
                 "return G.AxSendLearnLiveSkill(0x103, 2, 0x201, true, id, 77)"),
            "ok:nil");
  const auto learnt = net.Sent();
  ASSERT_EQ(learnt.size(), 1u);
  EXPECT_EQ(learnt[0].id, 2202);
  // The id is sent with its low half first, each half in little-endian order, so 0x01020304 and
  // 0x05060708 become 8, 7, 6, 5, 4, 3, 2, 1. The last argument, 77, follows as four bytes.
  const Bytes learn = {8, 7, 6, 5, 4, 3, 2, 1, 77, 0, 0, 0, 3, 1, 2, 1, 0, 0, 0};
  ASSERT_GE(learnt[0].body.size(), learn.size());
  EXPECT_EQ(Bytes(learnt[0].body.begin(), learnt[0].body.begin() + 19), learn);
  // A nil id is refused with an error that names argument 5, instead of being taken as an empty
  // id.
  EXPECT_EQ(Eval("G.AxSendLearnLiveSkill(1, 1, 1, false, nil, 3)"),
            "err:Error in AxSendLearnLiveSkill (arg 5), expected 'AxIdType' got 'nil'");

  // Not handed over: the network refuses it, or there is none.
  const std::string sends = "return table.concat({G.AxSendCraftRecipeReq(10), G.AxSendCraftPhyReq(q), "
                            "G.AxSendCraftEngReq(e), G.AxSendEquipIdentify(a)}, ' ')";
  // The requests are kept in the globals Q, E and A, because the locals of one chunk are gone when
  // the next one runs. The same three requests are then sent under different conditions.
  ASSERT_EQ(Eval(seal + "Q = q local e = G.AxCraftEngReq() e.LiveSkillId = 3 e.StuffId = 607 e.StuffNum = 2 "
                        "e.Product_Low_Lv = 10 e.Product_Hi_Lv = 20 E = e local a = G.AxCraftEquipIdentifyReq() "
                        "a.DrawingId = 606 a.DrawingNum = 1 A = a"),
            "ok:nil");
  const std::string call = "local q, e, a = Q, E, A " + sends;
  // The baseline: all four requests succeed while connected, so the 2s that follow can come from
  // nothing but the changed conditions.
  EXPECT_EQ(Eval(call), "ok:0 0 0 0");
  net.SetConnected(false);
  // The baseline packets are still recorded and have to go before the check that nothing was sent.
  net.Clear();
  EXPECT_EQ(Eval(call), "ok:2 2 2 2");
  EXPECT_TRUE(net.Sent().empty());
  net.SetConnected(true);
  // Outside the world: no player, no skills, no bag; the costs are invalid.
  SetTestMainPlayerId(0);
  net.Clear();
  // The extra text continues the return expression that ends the call string, so codes and cost
  // checks come back as one answer. Without a player the code is 2, not the 4 of an unmatched
  // recipe.
  EXPECT_EQ(Eval(call + " .. ' ' .. tostring(G.AxGetCraftPhyCost(q):IsValid()) .. tostring(G.AxGetCraftEngCost(e):IsValid())"),
            "ok:2 2 2 2 falsefalse");
  EXPECT_TRUE(net.Sent().empty());
  SetTestMainPlayerId(kPlayer);
}

TEST_F(GameScriptCraftTree, TheTreeGroupsRecipesCountsWhatCanBeMadeAndFiltersCategories) {
  uitest::UIModuleScope ui;
  ui.module->CreateRootWindow();
  // Make looks the widget up by its class name, so the factories have to be registered before the
  // list is created.
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  auto* list = ui.Make<GeTreeList>("CraftTree", "GeTreeList");
  ASSERT_NE(list, nullptr);
  // A leftover row, put in before the view exists. The count of 0 further down shows that making a
  // view on the list empties it.
  list->AddNode("stale", 0, -1, nullptr, "", true, 0);
  // The view finds its window by handle. V is a global because the later chunks go on working with
  // the same view and its state.
  const std::string view = "V = G.AxLiveSkillTreeView(" + std::to_string(list->GetHandle()) + ")\n";
  ASSERT_EQ(Eval(view + "return V:GetCategoryCount()"), "ok:0");
  EXPECT_EQ(list->GetNodeCount(), 0);

  // Learned recipes first by minimum level descending (ties in file order), the unlearned sword
  // under its level; the first visible recipe is selected.
  EXPECT_EQ(Eval("return V:UpdateData(1, 0, 0) .. ' ' .. V:GetCategoryCount() .. ' ' .. V:GetCategoryName(0) .. ' '"
                 " .. V:GetCategoryName(3) .. ' [' .. V:GetCategoryName(4) .. ']'"),
            "ok:11 4 Blade Unlearned []");
  // The number after a name is how many can be made. The cap gives 7 / 2 = 3, its entry with count
  // 0 setting no limit. The axe has none for want of goods 601, and the robe gets none because its
  // mastery is too high, although seven of 603 would do for two. The axe has no second type and
  // hangs directly under Blade. Only the category holding the selected axe is unfolded.
  EXPECT_EQ(Rows(*list, list->GetRoots()),
            "Blade/0(Axe/1,Short/0+(Knife(1)/1)),Hat/0+(Cap(3)/1),Cloth/0+(Plain/0+(Robe/4)),"
            "Unlearned/0+(Lv5/0+(Sword/5))");
  EXPECT_EQ(list->GetNode(list->GetSelectedNode())->text, "Axe");

  // The steps build on each other: they run in this order on one view, and each expected tree
  // includes the folds and flags left by the step before.
  const struct {
    // Toggle(false) hides the axe, robe and sword, and with them each category left without a
    // visible recipe; Blade stays for the knife, which is selected as 10. Switch hides categories
    // only at the top level. It returns the recipe it selects, so an unknown category gives 0, and
    // the rows below keep their folds.
    const char* call;
    const char* result;
    const char* rows;
  } steps[] = {
      // Only what can be made: Cloth and Unlearned go, the rows unfold.
      {"V:Toggle(false)", "ok:10",
       "Blade/0(Axe/1-,Short/0(Knife(1)/1)),Hat/0(Cap(3)/1),Cloth/0-(Plain/0-(Robe/4-)),"
       "Unlearned/0-(Lv5/0-(Sword/5-))"},
      {"V:ToggleAndSelectPre(true, 14)", "ok:14",
       "Blade/0+(Axe/1,Short/0+(Knife(1)/1)),Hat/0(Cap(3)/1),Cloth/0+(Plain/0+(Robe/4)),"
       "Unlearned/0+(Lv5/0+(Sword/5))"},
      // One category; the knife is hidden with Blade, so the first visible recipe is taken.
      {"V:Switch('Cloth', 10)", "ok:13",
       "Blade/0-+(Axe/1,Short/0+(Knife(1)/1)),Hat/0-(Cap(3)/1),Cloth/0(Plain/0(Robe/4)),"
       "Unlearned/0-+(Lv5/0+(Sword/5))"},
      {"V:Switch('Nope', 10)", "ok:0",
       "Blade/0-+(Axe/1,Short/0+(Knife(1)/1)),Hat/0-(Cap(3)/1),Cloth/0-(Plain/0(Robe/4)),"
       "Unlearned/0-+(Lv5/0+(Sword/5))"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.call);
    EXPECT_EQ(Eval(std::string("return ") + s.call), s.result);
    // Compared after each call, so a fault in the tree is reported at the step that caused it.
    EXPECT_EQ(Rows(*list, list->GetRoots()), s.rows);
  }
  // Every category back, folded with its sub-categories; the sword is selectable again.
  EXPECT_EQ(Eval("return V:Switch('', 12)"), "ok:12");
  // Only the path to the selected sword is unfolded. The empty name stands for all categories, and
  // recipe 12 can be selected although its level is out of reach.
  EXPECT_EQ(Rows(*list, list->GetRoots()),
            "Blade/0+(Axe/1,Short/0+(Knife(1)/1)),Hat/0+(Cap(3)/1),Cloth/0+(Plain/0+(Robe/4)),"
            "Unlearned/0(Lv5/0(Sword/5))");

  // A level limit keeps the recipes up to it; the cache adds the two stacks of 600.
  EXPECT_EQ(Eval("local c = G.AxLiveSkillTreeCache() c:Update()\n"
                 "return V:UpdateData(1, 13, 1) .. ' ' .. V:GetCategoryCount() .. ' ' .. c:GetMaterialCount(600) .. ' '"
                 " .. c:GetMaterialCount(601) .. ' ' .. c:GetPhsicalCount()"),
            "ok:13 2 7 0 100");
  // With the limit 1 only the knife and the robe remain, so two categories are left and the
  // requested recipe 13 is selected. The earlier update with limit 0 kept even the sword of level
  // 5, so 0 means no limit. The cache counts 4 + 3 = 7 of goods 600 over both stacks and 0 for
  // 601, which the bag doesn't hold.
  EXPECT_EQ(Rows(*list, list->GetRoots()), "Blade/0+(Short/0+(Knife(1)/1)),Cloth/0(Plain/0(Robe/4))");

  // A node of the script's own has no window: it takes no child.
  EXPECT_EQ(Eval("local r = G.AxLiveSkillTreeNode('x')\n"
                 "return tostring(r:AddNode('y')) .. ' ' .. r:GetNodeCount() .. ' ' .. r:GetCaption()"),
            "ok:nil 0 x");
}

}  // namespace
}  // namespace craft_tree_test
