// NPC and monster records through the provider, the monster speed table by model name and the
// NPC dialogue menu's tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "platform/win32/wincrt.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

namespace {

// Fills small tables with known records and checks what the look-ups answer for them. PutNpc and
// LoadUnits write NPCs and one monster that share id 7, so only the kind passed to the provider
// decides which record answers. The provider's getters take just a kind and an id, so they depend
// on the store in place when they are called, and a test has to load its tables first. The speed
// table and the dialogue menu's tables are queried directly through the reference that Load
// returns.
struct NpcRow {
  int32_t id;
  const char* name;
  const char* talk[3];
};

// The byte offsets are the record layout the getters read back: 48 answers GetValueB, 52 GetValueA
// and 44 the 16-bit GetValueC. Text B lies before text A, at 24 and 28, and the three talk texts
// follow from 32 to 40. Distinct values make a getter that reads a neighbouring field fail.
void PutNpc(rbin::RbinWriter& w, const NpcRow& npc) {
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, npc.id);
  w.PutText(r, 4, npc.name);
  w.PutText(r, 8, "npc title");
  w.PutText(r, 12, "head title");
  w.PutI32(r, 16, 28001);
  w.PutI32(r, 20, 188001);
  w.PutText(r, 24, "text b");
  w.PutText(r, 28, "text a");
  for (int i = 0; i < 3; ++i) w.PutText(r, 32 + 4 * uint32_t(i), npc.talk[i]);
  w.PutI16(r, 44, -3);
  w.PutI32(r, 48, 11);
  w.PutI32(r, 52, 12);
  w.PutI32(r, 56, 350);
}

// NPC 7 has an empty talk text between two filled ones, NPC 8 only a third one and NPC 9 none,
// which covers the cases of the talk text search. All three go in before the table is loaded.
void LoadUnits(StoredTables& tables) {
  auto npcs = StoredTables::Writer<GeNPCInfoTable>();
  PutNpc(npcs, {7, "npc seven", {"hello", "", "bye"}});
  PutNpc(npcs, {8, "npc eight", {"", "", "only third"}});
  PutNpc(npcs, {9, "npc nine", {"", "", ""}});
  tables.Load<GeNPCInfoTable>(npcs);
  auto monsters = StoredTables::Writer<GeMonsterTypeData>();
  const size_t r = monsters.AddRecord();
  // Indexed by byte offset over 4: 4001 lands at byte 12 and answers GetAppearId, 21 at 16
  // GetValueC, 22 at 20 GetValueB, 4002 at 24 GetAppearanceDecoId and 23 at 28 GetValueA.
  const int32_t fields[] = {7, 0, 0, 4001, 21, 22, 4002, 23, 1, 5};
  // Fields 1 and 2 are the text columns at bytes 4 and 8, filled below; their zeros in the list
  // only keep the later indexes in step with the offsets.
  for (uint32_t i = 0; i < 10; ++i)
    if (i != 1 && i != 2) monsters.PutI32(r, 4 * i, fields[i]);
  monsters.PutText(r, 4, "monster seven");
  monsters.PutText(r, 8, "monster title");
  tables.Load<GeMonsterTypeData>(monsters);
}

}  // namespace

TEST(AxNpcTableProvider, KindTwoReadsNpcsEveryOtherKindMonsters) {
  StoredTables tables;
  LoadUnits(tables);
  using P = AxNpcTableProvider;
  EXPECT_STREQ(P::GetName(2, 7), "npc seven");
  EXPECT_STREQ(P::GetTitle(2, 7), "npc title");
  EXPECT_STREQ(P::GetHeadTitle(2, 7), "head title");
  EXPECT_STREQ(P::GetTextA(2, 7), "text a");
  EXPECT_STREQ(P::GetTextB(2, 7), "text b");
  EXPECT_EQ(P::GetAppearId(2, 7), 28001);
  EXPECT_EQ(P::GetAppearanceDecoId(2, 7), 188001);
  EXPECT_EQ(P::GetValueC(2, 7), -3);  // 16 bits, sign-extended
  EXPECT_EQ(P::GetValueA(2, 7), 12);
  EXPECT_FLOAT_EQ(P::GetInteractDistance(2, 7), 350.0f);
  EXPECT_FALSE(P::IsCatchable(2, 7));
  // Values on both sides of 2 and a negative one show that the kind is not range-checked: whatever
  // is not 2 goes to the monster table.
  for (int32_t kind : {0, 1, 3, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_STREQ(P::GetName(kind, 7), "monster seven");
    EXPECT_STREQ(P::GetTitle(kind, 7), "monster title");
    EXPECT_EQ(P::GetAppearId(kind, 7), 4001);
    EXPECT_EQ(P::GetValueC(kind, 7), 21);
    EXPECT_EQ(P::GetAppearanceDecoId(kind, 7), 4002);
    EXPECT_EQ(P::GetValueA(kind, 7), 23);
    EXPECT_TRUE(P::GetFlagB(kind, 7));
    EXPECT_TRUE(P::IsCatchable(kind, 7));
    // What only NPCs have.
    EXPECT_STREQ(P::GetTextA(kind, 7), "");
    EXPECT_STREQ(P::GetTalkText(kind, 7), "");
    EXPECT_STREQ(P::GetHeadTitle(kind, 7), "");
    EXPECT_FLOAT_EQ(P::GetInteractDistance(kind, 7), 0.0f);
  }
  // Create hands over an accessor that the caller owns, hence the unique_ptr. GetValueB is checked
  // through it, with 11 from the NPC's byte 48 and 22 from the monster's byte 20.
  std::unique_ptr<P::AxBaseTable> npc(P::Create(2, 7)), monster(P::Create(4, 7));
  EXPECT_EQ(npc->GetValueB(), 11);
  EXPECT_EQ(monster->GetValueB(), 22);
}

TEST(AxNpcTableProvider, AbsentRecordsGiveTheBaseAnswers) {
  // Declared outside the inner scope so that the accessors made there outlive their tables. An
  // accessor for an absent id must therefore answer without touching the store it was created
  // under.
  std::vector<std::unique_ptr<AxNpcTableProvider::AxBaseTable>> accessors;
  {
    StoredTables tables;
    LoadUnits(tables);
    accessors.emplace_back(AxNpcTableProvider::Create(2, 404));
    accessors.emplace_back(AxNpcTableProvider::Create(0, 404));
  }
  // Without a store, or with a store without the tables.
  accessors.emplace_back(AxNpcTableProvider::Create(2, 7));
  accessors.emplace_back(AxNpcTableProvider::Create(0, 7));
  StoredTables empty;
  accessors.emplace_back(AxNpcTableProvider::Create(2, 7));
  for (const auto& a : accessors) {
    // The base answer here is -1, unlike the zeros and empty texts of the other getters, so a
    // caller can't test all of them for 0 alike.
    EXPECT_EQ(a->GetValueB(), -1);
    EXPECT_EQ(a->GetValueA(), 0);
    EXPECT_STREQ(a->GetName(), "");
    EXPECT_STREQ(a->GetTalkText(), "");
    EXPECT_EQ(a->GetAppearId(), 0);
    EXPECT_FALSE(a->GetFlagB());
    EXPECT_EQ(a->GetInteractDistance(), 0.0);
  }
}

TEST(AxNpcTableProvider, TalkTextsStartAtARandomOneAndSkipEmptyOnes) {
  StoredTables tables;
  LoadUnits(tables);
  // A fixed seed makes the draws repeatable, so the set collected below doesn't vary between runs
  // with the same C library.
  srand(1);
  std::set<std::string> seven;
  for (int i = 0; i < 200; ++i) {
    EXPECT_STREQ(AxNpcTableProvider::GetTalkText(2, 8), "only third");
    EXPECT_STREQ(AxNpcTableProvider::GetTalkText(2, 9), "");
    // Starting at text 0 gives "hello", while starts at 1 and 2 both give "bye". The set has to
    // hold both, which a search that began at the first text each time would fail.
    seven.insert(AxNpcTableProvider::GetTalkText(2, 7));
  }
  // Starting at the empty second text goes on to the third.
  EXPECT_EQ(seven, (std::set<std::string>{"hello", "bye"}));
}

TEST(AxDataMonsterSpeedTable, FindsModelNamesFoldedAndCut) {
  StoredTables tables;
  // 1022 letters and a two-byte character make 1024 bytes. A cut at 1023 would leave the lead byte
  // 0xC4 alone, so the key ends at 1022, and a query of 1022 'M' finds this record.
  const std::string longName = std::string(1022, 'm') + "\xC4\xAB";  // the character straddles byte 1023
  // Also 1024 bytes, but the cut at 1023 falls between two characters here and drops just the
  // final "1".
  const std::string cutName = std::string(1023, 'n') + "1";
  auto w = StoredTables::Writer<AxDataMonsterSpeedTable>();
  const char* names[] = {"Wolf.NIF", "wolf.nif", "\x81\x41gbk", longName.c_str(), cutName.c_str()};
  for (size_t i = 0; i < std::size(names); ++i) {
    const size_t r = w.AddRecord();
    w.PutText(r, 0, names[i]);
    // Record i gets speed i, so a speed in kCases names the record: 3.0 stands for longName, and
    // 0.0 for "Wolf.NIF" rather than its duplicate with 1.0. Byte 12 is read back as gait1[2].
    w.PutF32(r, 12, float(i));  // the first gait's speed tells records apart
  }
  auto& speeds = tables.Load<AxDataMonsterSpeedTable>(w);
  const struct {
    std::string name;
    float speed;  // -1: not found
  } kCases[] = {
      {"WOLF.nif", 0.0f},                           // the first record of a folded name stays
      {"\x81\x41GBK", 2.0f},                         // ASCII letters fold, the trail byte 0x41 stays
      {"\x81\x61gbk", -1.0f},                        // and is not a lower-case 'a'
      {std::string(1022, 'M'), 3.0f},                // cut before the straddling character
      {std::string(1023, 'n') + "2", 4.0f},          // only the first 1023 bytes count
      {"", -1.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name.substr(0, 16));
    const tagmonster_speed* row = speeds.FindByName(c.name.c_str());
    // Speed 0 belongs to a real record, so only a negative value can mark a name that must not be
    // found.
    if (c.speed < 0) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->gait1[2], c.speed);
    }
  }
  EXPECT_EQ(speeds.FindByName(nullptr), nullptr);
  // A reload holds the new records only.
  auto other = StoredTables::Writer<AxDataMonsterSpeedTable>();
  other.PutText(other.AddRecord(), 0, "bear.nif");
  // The reload fills the same table object, so the reference stays usable. The name index has to
  // be rebuilt with the records, or the old wolf name would still be found.
  ASSERT_TRUE(tables.Reload(speeds, other));
  EXPECT_EQ(speeds.FindByName("wolf.nif"), nullptr);
  EXPECT_NE(speeds.FindByName("BEAR.NIF"), nullptr);
}

TEST(GeDataNPCFuncTables, TextsIconsAndTreesOfAnEntry) {
  StoredTables tables;
  auto texts = StoredTables::Writer<GeDataNPCFuncTextTable>();
  // Record 1 gets an id but no text, so its answer is the same empty string as for the absent id
  // 3.
  texts.PutI32(texts.AddRecord(), 0, 1);
  const size_t t2 = texts.AddRecord();
  texts.PutI32(t2, 0, 2);
  texts.PutText(t2, 4, "买卖");
  auto& text = tables.Load<GeDataNPCFuncTextTable>(texts);
  EXPECT_EQ(text.GetText(2), "买卖");
  EXPECT_EQ(text.GetText(1), "");
  EXPECT_EQ(text.GetText(3), "");

  auto icons = StoredTables::Writer<GeDataNPCFuncIconTable>();
  const size_t i1 = icons.AddRecord();
  icons.PutI32(i1, 0, 5);
  icons.PutText(i1, 8, "icon_shop");
  auto& icon = tables.Load<GeDataNPCFuncIconTable>(icons);
  EXPECT_EQ(icon.GetIconName(5), "icon_shop");
  EXPECT_EQ(icon.GetIconName(6), "");

  auto entries = StoredTables::Writer<GeDataNPCFuncEntryTable>();
  const size_t e1 = entries.AddRecord();
  entries.PutI32(e1, 0, 100);
  // Ids of 0 and below are dropped wherever they stand and the rest keep their order, so a gap
  // doesn't end the list: 33 is still found after the 0 before it.
  const int32_t trees[] = {0, 31, -4, 32, 0, 33};
  for (uint32_t k = 0; k < std::size(trees); ++k) entries.PutI32(e1, 8 + 4 * k, trees[k]);
  entries.PutI32(entries.AddRecord(), 0, 101);  // every tree id 0
  auto& entry = tables.Load<GeDataNPCFuncEntryTable>(entries);
  EXPECT_EQ(entry.GetTreeIds(100), (std::vector<int32_t>{31, 32, 33}));
  EXPECT_TRUE(entry.GetTreeIds(101).empty());
  EXPECT_TRUE(entry.GetTreeIds(102).empty());
}

TEST(GeDataNPCFuncTreeTable, SearchesDownToItsDepth) {
  StoredTables tables;
  // 1 -> 2 -> 3 -> 4 (function 9); 1 -> 5 (absent); 6 is its own child (function 0); 7 has function 9.
  struct Node {
    int32_t id;
    int32_t function;
    std::vector<int32_t> children;
  };
  // Node 1 lists the absent 5 before 2, so a missing child must not stop the search among its
  // siblings. Node 6 names itself 20 times: a search that followed each child again would make
  // 20^6, or 64 million, visits at depth 6 alone.
  const Node nodes[] = {{1, 0, {5, 2}}, {2, 0, {3}}, {3, 0, {4}}, {4, 9, {}}, {6, 0, std::vector<int32_t>(20, 6)}, {7, 9, {}}};
  auto w = StoredTables::Writer<GeDataNPCFuncTreeTable>();
  for (const Node& n : nodes) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, n.id);
    w.PutText(r, 8, "node " + std::to_string(n.id));
    for (uint32_t k = 0; k < n.children.size(); ++k) w.PutI32(r, 16 + 4 * k, n.children[k]);
    w.PutI32(r, 112, n.function);
  }
  auto& tree = tables.Load<GeDataNPCFuncTreeTable>(w);
  // Depth counts the steps below the start node: 4 is three steps from 1, so depth 3 finds
  // function 9 and depth 2 doesn't. The start node itself is checked even at depth -5. An absent
  // node matches nothing, not even function 0, which the existing node 6 does match.
  const struct {
    int32_t node, function, depth;
    bool found;
  } kCases[] = {
      {7, 9, 0, true},  {7, 9, -5, true}, {4, 9, 0, true},   {1, 9, 3, true},  {1, 9, 2, false},
      {1, 9, 6, true},  {2, 9, 2, true},  {5, 0, 6, false},  {8, 9, 6, false}, {6, 9, 6, false},
      {6, 9, 2000000000, false},  // a loop ends however deep the search may go
      {6, 0, 0, true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(tree.ContainsFunction(c.node, c.function, c.depth), c.found) << c.node << " " << c.function << " " << c.depth;
  EXPECT_EQ(tree.GetText(3), "node 3");
  EXPECT_EQ(tree.GetText(5), "");
}
