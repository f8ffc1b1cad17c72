// The world translate table and the world and same-map route searches.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"
#include "engine/modules/GeLuaCall.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tools/map/WorldRouteWriter.h"

using namespace navitest;
using Rec = WorldRouteWriter::Record;

namespace {

// Every group and record of the table, as text.
std::string Dump(const WorldRouteTable& table) {
  // Tests take this text as a snapshot: dump the loaded table, search or insert, then compare. It
  // covers flags, indices and point order as well as records, so a mark left behind on a file
  // group shows up as a difference too.
  std::ostringstream out;
  for (const auto& [id, map] : table.Maps()) {
    // The suffix tells a map read from the file from one that only an insertion brought into the
    // table.
    out << "map " << id << (map.fromFile ? " file" : "") << "\n";
    for (const WorldTransferList* list : {&map.worldGroups, &map.localGroups}) {
      out << (list == &map.worldGroups ? " A\n" : " B\n");
      for (const auto& g : *list) {
        // The flags go through int so that they print as digits even where their type is a byte,
        // which a stream would write as a character.
        out << "  g " << int(g->flags) << ' ' << g->index << ' ' << g->walkKind << ' ' << g->x << ',' << g->y << "\n";
        for (const auto& r : g->records) {
          out << "   r " << int(r->flags) << ' ' << r->Type << ' ' << r->Cost << ' ' << r->Var1 << ' ' << r->Var2 << ' '
              << r->destMap << ' ' << r->destX << ',' << r->destY << " d";
          // Each distance follows the "d" with its own space, so a record without distances ends
          // in a bare "d".
          for (int32_t d : r->distances) out << ' ' << d;
          out << "\n";
        }
      }
    }
  }
  return out.str();
}

// ---- fakes of the game behind the route hooks
struct FakeGame {
  // The expected costs follow from this value: a change of map is priced at 20 x 450 = 9000, an
  // in-map transfer at 3 x 450 = 1350.
  float speed = 450.0f;
  bool hasPlayer = false;
  std::vector<TeleportItemEntry> items;
  // 0 stands for no such NPC in view; the camp relation then plays no part in the expected routes.
  uint64_t npcInView = 0;     // answered for template 501
  bool campBelow = false;     // the relation test's answer
  // The route cases show the meaning: 0 refuses the transfer, while 1 and -1 let it pass.
  int32_t conditions = -1;    // -1 no function manager
  // Written by the relation hook, so a test can check which relation code the search asked about.
  int32_t lastCampCode = 0;
};
// The hooks capture nothing and read this object when they are called. A test can therefore
// replace or change it after the hooks are installed, and the next search sees the new values.
FakeGame g_game;

// Installs hooks that answer from g_game. They stay in force until the fixture's TearDown puts
// default ones in their place.
void InstallFakeGame() {
  WorldRouteHooks hooks;
  hooks.playerMoveSpeed = [](float& speed) {
    speed = g_game.speed;
    return g_game.hasPlayer;
  };
  hooks.collectTeleportItems = [](std::vector<TeleportItemEntry>& out) { out = g_game.items; };
  // Only template 501 can be in view. In the world fixture that is the NPC of the paid transfer
  // from map 2 to map 3, so the NPC settings leave the first transfer, by NPC 500, open.
  hooks.findNpcInView = [](int32_t templateId) { return templateId == 501 ? g_game.npcInView : uint64_t{0}; };
  hooks.isCampRelationBelow = [](int32_t code, uint64_t) {
    g_game.lastCampCode = code;
    return g_game.campBelow;
  };
  // Function 78 belongs to the same paid transfer as NPC 501; other functions, such as 77 of the
  // first transfer, get -1.
  hooks.npcFunctionConditions = [](int32_t functionId) { return functionId == 78 ? g_game.conditions : -1; };
  SetWorldRouteHooks(hooks);
}

// A comparable copy of a route step. The fields stand in the order of the brace lists in the
// expected routes: kind, cost, two variables, target map and point, then the distance of this step
// alone, not a running total.
struct Seg {
  int32_t kind, cost, var1, var2, map, x, y, distance;
  bool operator==(const Seg&) const = default;
};
// gtest finds this operator beside the type and uses it to print readable steps when a comparison
// fails.
std::ostream& operator<<(std::ostream& o, const Seg& s) {
  return o << "{" << s.kind << ' ' << s.cost << ' ' << s.var1 << ' ' << s.var2 << ' ' << s.map << ' ' << s.x << ','
           << s.y << " d" << s.distance << "}";
}
// Converts a found route for comparison, keeping its order. On the way it checks that no step
// carries a flag or a list of walking distances: those serve the table and the search and must not
// reach the caller.
std::vector<Seg> Segs(const std::vector<WorldTransferRecord>& segments) {
  std::vector<Seg> out;
  for (const auto& s : segments) {
    EXPECT_EQ(s.flags, 0);
    EXPECT_TRUE(s.distances.empty());
    out.push_back({s.Type, s.Cost, s.Var1, s.Var2, s.destMap, s.destX, s.destY, s.distance});
  }
  return out;
}

class WorldRouteTest : public ::testing::Test {
protected:
  // g_game outlives a test, so it is reset here before the hooks can read what an earlier test
  // left in it.
  void SetUp() override {
    g_game = FakeGame();
    InstallFakeGame();
  }
  // The hooks are global as well; default ones replace them so that later tests do not reach the
  // fake game.
  void TearDown() override { SetWorldRouteHooks(WorldRouteHooks()); }
  tabletest::TableScope tables;
};

// ---- load

TEST_F(WorldRouteTest, LoadGroupsRecordsByPointInFileOrder) {
  // A Rec lists the transfer's point, type, cost, two variables, target map, target point and
  // distances. The first one, {10, 10, 1, 2, 3, 4, 8, 5, 6, {11, 12}}, comes back as the dump line
  // "r 0 1 2 3 4 8 5,6 d 11 12".
  const auto bytes = WorldRouteWriter()
                         .AddMap(7)
                         .World(Rec{10, 10, 1, 2, 3, 4, 8, 5, 6, {11, 12}})
                         .World(Rec{20, 20, 0, 0, 0, 0, 9, 1, 1})
                         .World(Rec{10, 10, 3, 0, 0, 0, 8, 7, 7, {13}})
                         .Local(Rec{30, 30, 3, 0, 0, 0, 7, 40, 40})
                         .AddMap(8)
                         .Build();
  WorldRouteTable table;
  ASSERT_TRUE(table.LoadBytes(bytes.data(), bytes.size()));
  // The third record joins the group at (10,10) although another point lies between them in the
  // file, so the first list has two groups for three records. Group indices count from 0 in each
  // list, and map 8 is kept although it has no records.
  EXPECT_EQ(Dump(table),
            "map 7 file\n A\n"
            "  g 1 0 4 10,10\n   r 0 1 2 3 4 8 5,6 d 11 12\n   r 0 3 0 0 0 8 7,7 d 13\n"
            "  g 1 1 4 20,20\n   r 0 0 0 0 0 9 1,1 d\n"
            " B\n  g 1 0 4 30,30\n   r 0 3 0 0 0 7 40,40 d\n"
            "map 8 file\n A\n B\n");
}

TEST_F(WorldRouteTest, LoadStopsAtOversizedCountsAndCuts) {
  tabletest::LogScope logs;
  WorldRouteWriter good;
  good.AddMap(1).World(Rec{1, 1, 0, 0, 0, 0, 2, 5, 5, {1, 2, 3}}).Local(Rec{2, 2, 3, 0, 0, 0, 1, 3, 3});
  good.AddMap(2).World(Rec{5, 5, 0, 0, 0, 0, 1, 1, 1});
  const auto full = good.Build();
  WorldRouteTable whole;
  ASSERT_TRUE(whole.LoadBytes(full.data(), full.size()));
  ASSERT_EQ(whole.Maps().size(), 2u);
  WorldRouteTable first;
  // The first map of the full file written alone. Its size gives the offset where that map ends in
  // the full file, and its dump gives what a cut inside the second map must leave.
  const auto oneMap = WorldRouteWriter().AddMap(1).World(Rec{1, 1, 0, 0, 0, 0, 2, 5, 5, {1, 2, 3}}).Local(Rec{2, 2, 3, 0, 0, 0, 1, 3, 3}).Build();
  ASSERT_TRUE(first.LoadBytes(oneMap.data(), oneMap.size()));

  // Every cut keeps exactly the maps read whole before it, and logs once.
  const size_t firstMapEnd = oneMap.size();
  // The loop stops short of the full size, which would load. At cut 0 the vector is empty, so
  // LoadBytes gets size 0 and a pointer that may be null.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    // Cleared for each cut; the count of one line below would otherwise add up over the loop.
    tabletest::LogLines().clear();
    const std::vector<uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    WorldRouteTable table;
    EXPECT_FALSE(table.LoadBytes(bytes.data(), bytes.size())) << cut;
    // A cut exactly at firstMapEnd already keeps map 1, since its last byte is there. One byte
    // less and the table stays empty: a map read in part is dropped whole.
    EXPECT_EQ(Dump(table), cut >= firstMapEnd ? Dump(first) : "") << cut;
    EXPECT_EQ(tabletest::LogLines().size(), 1u) << cut;
  }

  // Pairs a file whose declared counts need not match its contents with the number of maps that
  // must survive loading it.
  struct Case {
    const char* name;
    WorldRouteWriter writer;
    size_t maps;
  };
  std::vector<Case> cases;
  // The limit is 10000 inclusive. A count of 10001 is turned down before any map is read, so none
  // is kept; 10000 is accepted, and loading then ends when the bytes run out after the one map
  // present.
  cases.push_back({"map count 10001", WorldRouteWriter().AddMap(1).DeclareMapCount(10001), 0});
  cases.push_back({"map count 10000 with one map", WorldRouteWriter().AddMap(1).DeclareMapCount(10000), 1});
  // The bad count is on map 2, so map 1 stays. Map 3 is intact in the file but not read: the
  // loader does not look for a place to go on after a bad map.
  cases.push_back({"list count 10001 on the second map",
                   WorldRouteWriter().AddMap(1).AddMap(2).DeclareLocalCount(10001).AddMap(3), 1});
  // A hostile distance count is caught by the bytes left, nothing is allocated for it.
  cases.push_back({"distance count 0x40000000",
                   WorldRouteWriter().AddMap(1).AddMap(2).World(Rec{1, 1, 0, 0, 0, 0, 1, 1, 1, {}, 0x40000000}), 1});
  // 5000 is within the count limit, so here it is the end of the data that stops the loader.
  cases.push_back({"record count past the bytes", WorldRouteWriter().AddMap(1).AddMap(2).DeclareWorldCount(5000), 1});
  for (const Case& c : cases) {
    const auto bytes = c.writer.Build();
    WorldRouteTable table;
    // The result is left unchecked; these cases are about how many maps remain in the table.
    table.LoadBytes(bytes.data(), bytes.size());
    EXPECT_EQ(table.Maps().size(), c.maps) << c.name;
  }
}

TEST_F(WorldRouteTest, MapLogicLoadsTheConfigFileAtConstruction) {
  const auto bytes = WorldRouteWriter().AddMap(3).World(Rec{1, 2, 0, 0, 0, 0, 4, 5, 6}).Build();
  // The file must be in place before the map logic is constructed, as the constructor is what
  // reads it.
  tabletest::PutFile(std::string(tabletest::kConfigFolder) + "WorldTranslateInfo.bin", bytes);
  AxMapLogic logic;
  WorldRouteTable expected;
  expected.LoadBytes(bytes.data(), bytes.size());
  EXPECT_EQ(Dump(logic.GetRouteTable()), Dump(expected));
  // With the file gone, construction still succeeds and leaves an empty table.
  tabletest::MemFiles().clear();
  AxMapLogic without;
  EXPECT_TRUE(without.GetRouteTable().Maps().empty());
}

// Covers the four situations of an insertion: onto a file group with extra records, onto a map the
// table lacks, onto a file group without records, and at a new point of a known map. The removals
// must undo each one, down to flags and indices.
TEST_F(WorldRouteTest, InsertAndRemoveRestoreFileGroups) {
  const auto bytes = WorldRouteWriter().AddMap(1).World(Rec{10, 10, 1, 0, 5, 6, 2, 0, 0}).Local(Rec{20, 20, 3, 0, 0, 0, 1, 1, 1}).Build();
  WorldRouteTable table;
  table.LoadBytes(bytes.data(), bytes.size());
  const std::string loaded = Dump(table);
  std::vector<std::unique_ptr<WorldTransferRecord>> extra;
  extra.push_back(std::make_unique<WorldTransferRecord>());
  // Marks the record as belonging to a search, which sets it apart from the file's own records at
  // the same point.
  extra.back()->flags = worldroute::kRecordForSearch;
  EXPECT_EQ(table.InsertWorldPoint(1, 10, 10, &extra), 1);
  // Map 9 is not in the file, so the insertion has to create it. The matching removal must drop
  // the map again, or the final dump would show an additional "map 9".
  EXPECT_EQ(table.InsertWorldPoint(9, 5, 5), 1);
  EXPECT_EQ(table.InsertLocalPoint(1, 20, 20), 1);
  EXPECT_EQ(table.InsertLocalPoint(1, 30, 30), 1);
  EXPECT_NE(Dump(table), loaded);
  EXPECT_EQ(table.RemoveWorldPoint(1, 10, 10), 1);
  EXPECT_EQ(table.RemoveWorldPoint(9, 5, 5), 1);
  EXPECT_EQ(table.RemoveLocalPoint(1, 20, 20), 1);
  EXPECT_EQ(table.RemoveLocalPoint(1, 30, 30), 1);
  // The file groups at (10,10) and (20,20) survive the removals with their own records; only what
  // was inserted goes.
  EXPECT_EQ(Dump(table), loaded);
  // Nothing marked is left to remove.
  EXPECT_EQ(table.RemoveWorldPoint(1, 10, 10), 0);
  // No group was ever at (99,99); an unknown point gives 0, like a point with nothing inserted.
  EXPECT_EQ(table.RemoveLocalPoint(1, 99, 99), 0);
}

// ---- world routes

// Map 1: an NPC transfer at (1000,1000) to map 2 (and a dead end to map 5), a free transfer at
// (9000,9000) to map 2's group at (8000,8000), which leads back to map 1 far away. Map 2: a paid
// NPC transfer at (2000,2000) to map 3, a transfer to the instance 30001, which leads to map 4.
std::vector<uint8_t> WorldFixture() {
  // The distances {150, 1800} belong to the groups of map 2 in file order: 150 from the arrival
  // point (2100,2100) to (2000,2000), 1800 to (3000,3000). The third group has no entry, so that
  // walk is taken as |dx| + |dy| = 5900 + 5900 = 11800. Reordering or adding transfers on map 2
  // shifts which group a distance belongs to.
  return WorldRouteWriter()
      .AddMap(1)
      .World(Rec{1000, 1000, 1, 0, 500, 77, 2, 2100, 2100, {150, 1800}})
      .World(Rec{1000, 1000, 3, 0, 0, 0, 5, 0, 0})
      .World(Rec{9000, 9000, 0, 0, 0, 0, 2, 8000, 8000})
      .AddMap(2)
      .World(Rec{2000, 2000, 1, 1, 501, 78, 3, 100, 100})
      .World(Rec{3000, 3000, 0, 0, 0, 0, 30001, 400, 400})
      .World(Rec{8000, 8000, 0, 0, 0, 0, 1, 2990000, 0})
      .AddMap(30001)
      .World(Rec{500, 500, 0, 0, 0, 0, 4, 0, 0})
      .AddMap(3)
      .AddMap(4)
      .Build();
}

TEST_F(WorldRouteTest, WorldRoutes) {
  // World routes take their walks from the table's distances or from |dx| + |dy|, so the small
  // grid does not limit how far away the goals may lie.
  auto logic = BuildLogic(TestGrid(16));
  const auto bytes = WorldFixture();
  ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size()));
  const std::string loaded = Dump(logic->GetRouteTable());
  const int32_t v20 = 9000;  // 450 x 20

  // The first step is the start itself at distance 0. Then come the walk to the NPC (1000 + 1000),
  // the change to map 2, the stored walk of 150, the paid change to map 3 and the last walk from
  // (100,100) to (300,300), 200 + 200 = 400.
  const std::vector<Seg> toMap3 = {{0, 0, 0, 0, 1, 0, 0, 0},           {0, 0, 0, 0, 1, 1000, 1000, 2000},
                                   {1, 0, 500, 77, 2, 2100, 2100, v20}, {0, 0, 0, 0, 2, 2000, 2000, 150},
                                   {1, 1, 501, 78, 3, 100, 100, v20},   {0, 0, 0, 0, 3, 300, 300, 400}};
  // The item use is 0 to allow teleport items beside the transfers, 1 to ignore them, 2 to accept
  // nothing else. The code is 0 for a route and 4 for none; a case with code 4 keeps the empty
  // default for its segments.
  struct Case {
    const char* name;
    int32_t goalMap, goalX, goalY;
    int32_t itemUse = 1;
    bool freeOnly = false;
    std::function<void()> arrange = [] {};
    int32_t code = 0;
    std::vector<Seg> segments = {};
  };
  // An item entry lists slot, template, target map and target point. {40, 9, 3, 250, 250} gives
  // the step {2, 0, 40, 0, 3, 250, 250, 9000}: type 2, with the slot as its first variable. With
  // slots 25 and 30 both holding template 7, only slot 25 counts; it leads to map 5, so the route
  // to map 3 falls back on the transfers.
  const std::vector<Case> cases = {
      {"the direct walk beats two map changes", 1, 1800000, 0, 1, false, [] {}, 0,
       {{0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 1800000, 0, 1800000}}},
      // The goal is first reached by the long walk; the cheaper way's step replaces it.
      {"two map changes beat a longer walk", 1, 2990000, 100, 1, false, [] {}, 0,
       {{0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 1, 1000, 1000, 2000},
        {1, 0, 500, 77, 2, 2100, 2100, v20},
        {0, 0, 0, 0, 2, 8000, 8000, 11800},
        {0, 0, 0, 0, 1, 2990000, 0, v20},
        {0, 0, 0, 0, 1, 2990000, 100, 100}}},
      {"NPC transfers, a known walk and a walk by distance", 3, 300, 300, 1, false, [] {}, 0, toMap3},
      {"free only refuses the NPC transfer of cost 1", 3, 300, 300, 1, true, [] {}, 4},
      {"an NPC below camp relation 3 refuses", 3, 300, 300, 1, false, [] { g_game.npcInView = 9, g_game.campBelow = true; }, 4},
      {"an NPC in view at a friendly relation passes", 3, 300, 300, 1, false, [] { g_game.npcInView = 9; }, 0, toMap3},
      {"a failing function condition refuses", 3, 300, 300, 1, false, [] { g_game.conditions = 0; }, 4},
      {"holding function conditions pass", 3, 300, 300, 1, false, [] { g_game.conditions = 1; }, 0, toMap3},
      {"an instance map as goal is reached", 30001, 700, 700, 1, false, [] {}, 0,
       {{0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 1, 1000, 1000, 2000},
        {1, 0, 500, 77, 2, 2100, 2100, v20},
        {0, 0, 0, 0, 2, 3000, 3000, 1800},
        {0, 0, 0, 0, 30001, 400, 400, v20},
        {0, 0, 0, 0, 30001, 700, 700, 600}}},
      {"an instance map is never crossed", 4, 100, 100, 1, false, [] {}, 4},
      {"a map without transfers to it", 6, 0, 0, 1, false, [] {}, 4},
      {"item use 2 without a teleport item searches nothing", 1, 500, 0, 2, false, [] {}, 4},
      {"item use 2 with items outside slots 20-155", 1, 500, 0, 2, false,
       [] { g_game.items = {{19, 1, 3, 0, 0}, {156, 2, 3, 0, 0}}; }, 4},
      {"one teleport entry per template: the first slot's", 3, 300, 300, 0, false,
       [] { g_game.items = {{25, 7, 5, 0, 0}, {30, 7, 3, 300, 300}}; }, 0, toMap3},
      {"a teleport item starts the route", 3, 300, 300, 0, false,
       [] { g_game.items = {{25, 7, 5, 0, 0}, {40, 9, 3, 250, 250}}; }, 0,
       {{0, 0, 0, 0, 1, 0, 0, 0}, {2, 0, 40, 0, 3, 250, 250, v20}, {0, 0, 0, 0, 3, 300, 300, 100}}},
      {"item use 1 leaves the items", 3, 300, 300, 1, false, [] { g_game.items = {{40, 9, 3, 250, 250}}; }, 0, toMap3},
      {"the player's speed prices map changes", 3, 300, 300, 1, false,
       [] { g_game.hasPlayer = true, g_game.speed = 100.0f; }, 0,
       {{0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 1, 1000, 1000, 2000},
        {1, 0, 500, 77, 2, 2100, 2100, 2000},
        {0, 0, 0, 0, 2, 2000, 2000, 150},
        {1, 1, 501, 78, 3, 100, 100, 2000},
        {0, 0, 0, 0, 3, 300, 300, 400}}},
  };
  for (const Case& c : cases) {
    // Reset before arrange runs, so that a case changes the defaults and not the settings of the
    // case before it.
    g_game = FakeGame();
    c.arrange();
    std::vector<WorldTransferRecord> segments;
    EXPECT_EQ(logic->FindWorldRoute(&segments, 0, 0, 1, c.goalX, c.goalY, c.goalMap, c.itemUse, c.freeOnly), c.code)
        << c.name;
    EXPECT_EQ(Segs(segments), c.segments) << c.name;
    // A search puts points of its own into the table. They must be gone afterwards on success and
    // on code 4 alike, or the next case would search a changed table.
    EXPECT_EQ(Dump(logic->GetRouteTable()), loaded) << c.name;
    // The free-only switch lasts for one search. Left on, it would refuse the paid transfer to map
    // 3 in the cases that follow.
    EXPECT_FALSE(logic->GetRouteTable().IsFreeOnly()) << c.name;
    // The transfer must have asked about relation code 3 and no other value last.
    if (g_game.npcInView) { EXPECT_EQ(g_game.lastCampCode, 3) << c.name; }
  }
  // The teleport-items switch of the map logic; the speed read last stays without a player.
  EXPECT_EQ(logic->GetRouteSpeed(), 100.0f);
  // A player is needed here: without one the logic would keep pricing at 100, and the 9000 in
  // toMap3 would not match.
  g_game.hasPlayer = true, g_game.speed = 450.0f;
  g_game.items = {{40, 9, 3, 250, 250}};
  logic->SetUseTeleportItems(false);
  std::vector<WorldTransferRecord> segments;
  EXPECT_EQ(logic->FindWorldRoute(&segments, 0, 0, 1, 300, 300, 3, 0, false), 0);
  EXPECT_EQ(Segs(segments), toMap3);
  // With the switch off, item use 2 does not confine the search to items: the result is 0 and not
  // 4. The segments pointer may be null when only the answer matters.
  EXPECT_EQ(logic->FindWorldRoute(nullptr, 0, 0, 1, 300, 300, 3, 2, false), 0);
  EXPECT_EQ(Dump(logic->GetRouteTable()), loaded);
}

// Map 2 holds 10,000 groups, the loader's limit, and every node there is looked up among them for
// each of its candidates. The transfer from map 1 arrives with walking distances to all of them:
// every walk refused (-1) except to group 5000, whose transfer leads on to map 3; the others lead
// to map 4.
TEST_F(WorldRouteTest, TenThousandGroupsAtTheLoadersLimit) {
  constexpr int32_t kGroups = 10000, kOpen = 5000;
  // Lays the groups out 100 to a row, 50 apart. Group 5000 is at column 0 of row 50, which is
  // (3000000, 3002500). All points differ, so the i-th record also becomes group i, the index its
  // distance is stored under.
  auto point = [](int32_t i) { return std::pair<int32_t, int32_t>{3000000 + (i % 100) * 50, 3000000 + (i / 100) * 50}; };
  // -1 refuses a walk, which is not the same as a missing entry: without an entry the walk would
  // be priced by |dx| + |dy| and all groups would be open.
  std::vector<int32_t> distances(kGroups, -1);
  distances[kOpen] = 300;
  WorldRouteWriter writer;
  writer.AddMap(1).World(Rec{1000, 1000, 0, 0, 0, 0, 2, 2100, 2100, distances});
  writer.AddMap(2);
  for (int32_t i = 0; i < kGroups; ++i) {
    const auto [x, y] = point(i);
    writer.World(i == kOpen ? Rec{x, y, 0, 0, 0, 0, 3, 100, 100} : Rec{x, y, 0, 0, 0, 0, 4, 0, 0});
  }
  const auto bytes = writer.Build();
  auto logic = BuildLogic(TestGrid(16));
  ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size()));
  // Shows that the limit is inclusive and that no two points fell into one group; the cases below
  // rest on both.
  ASSERT_EQ(logic->GetRouteTable().FindMap(2)->worldGroups.size(), static_cast<size_t>(kGroups));
  const std::string loaded = Dump(logic->GetRouteTable());
  const int32_t v20 = 9000;  // 450 x 20
  const auto [openX, openY] = point(kOpen);
  struct Case {
    const char* name;
    int32_t goalMap, goalX, goalY;
    std::vector<Seg> segments;
  } cases[] = {
      // (A goal on map 2 itself would offer all its groups once reached: the search runs out of
      // steps there by design, as it goes on past the goal for a cheaper way.)
      {"a walk on map 1, the transfers searched beside it", 1, 500, 0,
       {{0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 500, 0, 500}}},
      {"on map 3 through the one open group", 3, 150, 100,
       {{0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 1, 1000, 1000, 2000},
        {0, 0, 0, 0, 2, 2100, 2100, v20},
        {0, 0, 0, 0, 2, openX, openY, 300},
        {0, 0, 0, 0, 3, 100, 100, v20},
        {0, 0, 0, 0, 3, 150, 100, 50}}},
      {"on map 4: every way there refused", 4, 0, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<WorldTransferRecord> segments;
    // An empty segment list in the table stands for the expected code 4.
    EXPECT_EQ(logic->FindWorldRoute(&segments, 0, 0, 1, c.goalX, c.goalY, c.goalMap, 1, false), c.segments.empty() ? 4 : 0)
        << c.name;
    if (!c.segments.empty()) { EXPECT_EQ(Segs(segments), c.segments) << c.name; }
    EXPECT_EQ(Dump(logic->GetRouteTable()), loaded) << c.name;
  }
}

// Without any map in the table, a goal on the start's map is still reached by a direct walk of 300
// + 400 = 700, while one on another map is not. The map entry a search needs for its own points is
// gone again at the end.
TEST_F(WorldRouteTest, EmptyTableFindsOnlyTheSameMap) {
  auto logic = BuildLogic(TestGrid(16));
  std::vector<WorldTransferRecord> segments;
  EXPECT_EQ(logic->FindWorldRoute(&segments, 0, 0, 1, 300, 400, 1, 1, false), 0);
  EXPECT_EQ(Segs(segments), (std::vector<Seg>{{0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 300, 400, 700}}));
  EXPECT_EQ(logic->FindWorldRoute(&segments, 0, 0, 1, 300, 400, 2, 1, false), 4);
  EXPECT_TRUE(logic->GetRouteTable().Maps().empty());
}

// ---- same-map routes

// A 64-cell map split by a wall at column 30; an in-map transfer at cell (10,10) crosses it to
// cell (50,50), listed after a record that leads to another map.
class LocalRouteTest : public WorldRouteTest {
protected:
  // Blocks column 30 over all 64 rows, so no cell path leads from one side to the other and a
  // route across has to use the transfer.
  static TestGrid SplitGrid() {
    TestGrid grid(64);
    grid.Block(30, 0, 30, 63);
    return grid;
  }
  // Both records share one point and so form one group. The search has to pass over the first,
  // which leads to map 8, and take the second; its variables 11 and 12 identify it in the result.
  static std::vector<uint8_t> LocalFixture() {
    return WorldRouteWriter()
        .AddMap(7)
        .Local(Rec{C(10), C(10), 3, 0, 0, 0, 8, 0, 0})
        .Local(Rec{C(10), C(10), 3, 0, 11, 12, 7, C(50), C(50)})
        .Build();
  }
};

TEST_F(LocalRouteTest, WalksAgainstAnInMapTransfer) {
  auto logic = BuildLogic(SplitGrid());
  const auto bytes = LocalFixture();
  ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size()));
  const std::string loaded = Dump(logic->GetRouteTable());
  // The cell search works on shared state. The values 3 and 4 serve as markers: the route search
  // runs cell searches of its own and must put them back.
  PathSearchState before = GetPathSearchState();
  before.startX = 3, before.goalX = 4;
  GetPathSearchState() = before;

  std::vector<WorldTransferRecord> segments;
  ASSERT_EQ(logic->FindLocalRoute(&segments, C(5), C(5), 7, C(55), C(55), 7, false), 0);
  const auto s = Segs(segments);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (Seg{0, 0, 0, 0, 7, C(5), C(5), 0}));
  // The walks carry the measured path lengths.
  EXPECT_EQ(s[1].kind, 4);
  EXPECT_EQ((std::vector<int32_t>{s[1].map, s[1].x, s[1].y}), (std::vector<int32_t>{7, C(10), C(10)}));
  // From cell (5,5) to (10,10) is 5 cells across and 5 down, 10 cell sizes in all. The 2 units
  // below and the room up to 12 cells allow for rounding and for the exact course of the path.
  EXPECT_GE(s[1].distance, 10 * AxMapLogic::kCellSize - 2);
  EXPECT_LT(s[1].distance, 12 * AxMapLogic::kCellSize);
  // The in-map transfer costs 1350, which is 3 x 450, against 20 x 450 for a change of map.
  EXPECT_EQ(s[2], (Seg{3, 0, 11, 12, 7, C(50), C(50), 1350}));
  EXPECT_EQ(s[3].kind, 5);
  EXPECT_EQ((std::vector<int32_t>{s[3].map, s[3].x, s[3].y}), (std::vector<int32_t>{7, C(55), C(55)}));
  EXPECT_GE(s[3].distance, 10 * AxMapLogic::kCellSize - 2);
  EXPECT_LT(s[3].distance, 12 * AxMapLogic::kCellSize);

  // The cell searches inside left the outer state as it was.
  EXPECT_EQ(GetPathSearchState().startX, 3);
  EXPECT_EQ(GetPathSearchState().goalX, 4);
  EXPECT_EQ(GetSearchMapLogic(), logic.get());
  EXPECT_EQ(Dump(logic->GetRouteTable()), loaded);
}

TEST_F(LocalRouteTest, WithoutATableTheDirectWalk) {
  auto logic = BuildLogic(SplitGrid());
  std::vector<WorldTransferRecord> segments;
  ASSERT_EQ(logic->FindLocalRoute(&segments, C(5), C(5), 7, C(20), C(5), 7, false), 0);
  const auto s = Segs(segments);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].kind, 5);
  // Start and goal share a row on the same side of the wall, so the path is a straight 15 cells.
  EXPECT_NEAR(s[1].distance, 15 * AxMapLogic::kCellSize, 2);
  // Across the wall, and to another map, there is no route.
  EXPECT_EQ(logic->FindLocalRoute(&segments, C(5), C(5), 7, C(55), C(5), 7, false), 4);
  // The goal is within reach by its cells but on map 8; the same-map search does not leave its
  // map.
  EXPECT_EQ(logic->FindLocalRoute(&segments, C(5), C(5), 7, C(20), C(5), 8, false), 4);
  EXPECT_TRUE(logic->GetRouteTable().Maps().empty());
}

TEST_F(LocalRouteTest, EachSearchReadsItsOwnTable) {
  auto first = BuildLogic(SplitGrid());
  const auto bytes = LocalFixture();
  first->GetRouteTable().LoadBytes(bytes.data(), bytes.size());
  // A second map logic made later (the selection scene's) binds the callbacks to itself.
  auto second = BuildLogic(SplitGrid());
  // Makes sure that the second logic really holds the binding, since the searches below prove
  // something only if the first one starts without it.
  ASSERT_EQ(GetSearchMapLogic(), second.get());
  std::vector<WorldTransferRecord> segments;
  // The second table is empty. Four steps, with the transfer among them, are possible only if the
  // first logic reads its own table despite that binding.
  EXPECT_EQ(first->FindLocalRoute(&segments, C(5), C(5), 7, C(55), C(55), 7, false), 0);
  EXPECT_EQ(segments.size(), 4u);
  EXPECT_EQ(second->FindLocalRoute(nullptr, C(5), C(5), 7, C(55), C(55), 7, false), 4);
}

// 500 in-map transfer groups (20 KB of file) on an open map: every node offers every group, which
// unbounded is about 500 x 500 cell searches for one click. The groups' walks are measured up to
// the budget only, the walk to the goal always: the direct walk is found, within a bounded number
// of cell searches; a walled-off goal still answers 4 within the same bound.
TEST_F(LocalRouteTest, FiveHundredTransferGroupsStayWithinTheCellSearchBudget) {
  // The 500 points fill columns 2 to 26 and rows 2 to 21, each a group of its own. The transfers
  // arrive in columns 30 to 44, so none lands beyond the wall that the second case puts at column
  // 50.
  WorldRouteWriter writer;
  writer.AddMap(7);
  for (int32_t i = 0; i < 500; ++i)
    writer.Local(Rec{C(2 + i % 25), C(2 + i / 25), 3, 0, 11, 12, 7, C(30 + i % 15), C(40 + i / 25)});
  const auto bytes = writer.Build();
  // Depends on the budget alone and not on the number of groups, so adding transfers to a map must
  // not raise the count past it.
  const int32_t bound = 2 * AxMapLogic::kLocalCellSearchBudget + 2;
  struct Case {
    const char* name;
    bool walled;
    int32_t code;
  } cases[] = {{"open", false, 0}, {"goal walled off", true, 4}};
  for (const Case& c : cases) {
    TestGrid grid(64);
    if (c.walled) grid.Block(50, 0, 50, 63);
    auto logic = BuildLogic(grid);
    ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size())) << c.name;
    std::vector<WorldTransferRecord> segments;
    EXPECT_EQ(logic->FindLocalRoute(&segments, C(30), C(30), 7, C(60), C(30), 7, false), c.code) << c.name;
    // A count of 0 would satisfy the upper bound without showing anything, so some cell searches
    // must have been counted.
    EXPECT_GT(logic->GetLastRouteCellSearches(), 0) << c.name;
    EXPECT_LE(logic->GetLastRouteCellSearches(), bound) << c.name;
    if (c.code == 0) {
      ASSERT_FALSE(segments.empty());
      EXPECT_EQ(segments.back().destX, C(60));
    }
  }
}

// The loader's limit: 10,000 groups in one list, found again by point for every candidate of every
// node. The in-map transfer comes first (its walk is measured within the cell-search budget); the
// other groups spread over the start's side of the wall and lead to map 8. Searches one after the
// other insert and remove their goals, so each also shows the point index kept with the list.
TEST_F(LocalRouteTest, TenThousandGroupsAtTheLoadersLimit) {
  WorldRouteWriter writer;
  writer.AddMap(7).Local(Rec{C(10), C(10), 3, 0, 11, 12, 7, C(50), C(50)});
  constexpr int32_t kGroups = 10000;
  // Spreads 100 columns over 28 cells. The last one starts from cell 1 and stays below cell 29,
  // clear of the wall at column 30. The division rounds down, which only draws the points closer
  // together.
  const int32_t step = 28 * AxMapLogic::kCellSize / 100;
  // Starts at 1 because the in-map transfer above is already group 0; together they make 10000.
  for (int32_t i = 1; i < kGroups; ++i)
    writer.Local(Rec{C(1) + (i % 100) * step, C(1) + (i / 100) * step, 3, 0, 0, 0, 8, 0, 0});
  const auto bytes = writer.Build();
  auto logic = BuildLogic(SplitGrid());
  ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size()));
  ASSERT_EQ(logic->GetRouteTable().FindMap(7)->localGroups.size(), static_cast<size_t>(kGroups));
  const std::string loaded = Dump(logic->GetRouteTable());

  // The point of record i = 42 x 100 + 57 = 4257. The goal thus falls on a file group, which must
  // still be there after the search has removed its goal.
  const MapPoint onAGroup{C(1) + 57 * step, C(1) + 42 * step};
  struct Case {
    const char* name;
    MapPoint goal;
    std::vector<MapPoint> through;  // the points of the route after the start
  } cases[] = {
      {"across the wall by the in-map transfer", Centre(55, 55), {Centre(10, 10), Centre(50, 50), Centre(55, 55)}},
      {"on the start's side the direct walk", Centre(20, 5), {Centre(20, 5)}},
      {"a goal on a group's point", onAGroup, {onAGroup}},
      {"across the wall again", Centre(40, 60), {Centre(10, 10), Centre(50, 50), Centre(40, 60)}},
  };
  for (const Case& c : cases) {
    std::vector<WorldTransferRecord> segments;
    ASSERT_EQ(logic->FindLocalRoute(&segments, C(5), C(5), 7, c.goal.x, c.goal.y, 7, false), 0) << c.name;
    // One more than the listed points, for the start as the first step.
    ASSERT_EQ(segments.size(), c.through.size() + 1) << c.name;
    EXPECT_EQ(segments[0].destX, C(5)) << c.name;
    for (size_t k = 0; k < c.through.size(); ++k) {
      EXPECT_EQ(segments[k + 1].destMap, 7) << c.name << " step " << k;
      EXPECT_EQ(segments[k + 1].destX, c.through[k].x) << c.name << " step " << k;
      EXPECT_EQ(segments[k + 1].destY, c.through[k].y) << c.name << " step " << k;
    }
    // In a route of three further points, index 2 is the arrival at (50,50), which must come from
    // the transfer and not from a walk.
    if (c.through.size() == 3) { EXPECT_EQ(segments[2].Type, 3) << c.name; }
    EXPECT_EQ(Dump(logic->GetRouteTable()), loaded) << c.name;
  }
}

}  // namespace

// ---- route describers

namespace {

// Globals, because the sources and the error reporter set in the fixture are lambdas without
// captures.
AxMapLogic* g_describedLogic = nullptr;
uint64_t g_describedPlayer = 0;
std::vector<std::pair<std::string, std::string>> g_luaErrors;

// Counts the searches of a world describer.
class CountingWorldNavigator : public WorldNavigator {
public:
  // Notes each request before passing it on, so the list shows how many searches ran and which of
  // them asked for the alternative.
  bool Compute(RouteSegments& segments, bool alternative) override {
    flags.push_back(alternative);
    return WorldNavigator::Compute(segments, alternative);
  }
  std::vector<bool> flags;
};

// A describer with scripted answers: a paid first route and a free alternative.
class ScriptedNavigator : public PathNavigator {
public:
  // The first route costs 5, which makes Recompute ask for the alternative as well. The segments
  // are filled even when the answer is false, so a test can tell that the result decides and not
  // the contents.
  bool Compute(RouteSegments& segments, bool alternative) override {
    WorldTransferRecord r;
    r.flags = 0;
    r.Cost = alternative ? 0 : 5;
    r.destX = alternative ? 104 : 208;
    segments = {r};
    return !alternative || freeFound;
  }
  bool freeFound = true;
};

class PathNavigatorTest : public WorldRouteTest {
protected:
  // The base SetUp comes first, so the hooks are in place before any search. The sources set here
  // are asked again on each search, which lets a test change the player's id between two of them.
  void SetUp() override {
    WorldRouteTest::SetUp();
    logic = BuildLogic(TestGrid(16));
    const auto bytes = WorldFixture();
    ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size()));
    g_describedLogic = logic.get();
    g_describedPlayer = 7;
    SetCurrentMapLogicSource([] { return g_describedLogic; });
    SetMainPlayerIdSource([] { return g_describedPlayer; });
    g_luaErrors.clear();
    SetLuaCallErrorReporter([](const char* function, const char* error) { g_luaErrors.emplace_back(function, error); });
  }
  // The sources are removed while the logic still exists; it is destroyed later, with the fixture,
  // and nothing may hand out its pointer by then.
  void TearDown() override {
    SetLuaCallErrorReporter(nullptr);
    SetMainPlayerIdSource(nullptr);
    SetCurrentMapLogicSource(nullptr);
    g_describedLogic = nullptr;
    WorldRouteTest::TearDown();
  }
  std::unique_ptr<AxMapLogic> logic;
};

const RouteEnd kStart{0, 0, 1};

// A free route is searched once; a paid one again with free transfers only (here refused, so
// only the first route is described); a route to an NPC ends in kind 3 with its table id.
TEST_F(PathNavigatorTest, WorldDescribersSearchAgainForFreeRoutesAndMarkTheNpc) {
  CountingWorldNavigator free;
  free.SetRoute(kStart, RouteEnd{2000, 2000, 2}, -1);
  free.Recompute();
  // The way to map 2 uses the NPC transfer of cost 0, so the first route is already free and a
  // second search would bring nothing.
  EXPECT_EQ(free.flags, std::vector<bool>{false});
  EXPECT_TRUE(free.IsFound());
  EXPECT_FALSE(free.IsAlternativeUsed());

  CountingWorldNavigator paid;
  paid.SetRoute(kStart, RouteEnd{300, 300, 3}, 42);
  paid.Recompute();
  // Map 3 is reached through the transfer of cost 1, so a second search with free transfers
  // follows. It fails, and IsFound reports that later result while IsFirstFound keeps the first.
  EXPECT_EQ(paid.flags, (std::vector<bool>{false, true}));
  EXPECT_TRUE(paid.IsFirstFound());
  EXPECT_FALSE(paid.IsFound()) << "the free search failed";
  ASSERT_FALSE(paid.GetFirst().empty());
  // The goal step changes from a walk to type 3 and carries the NPC's table id 42, which was given
  // to SetRoute.
  EXPECT_EQ(paid.GetFirst().back().Type, 3);
  EXPECT_EQ(paid.GetFirst().back().Var1, 42);
  const PathNavigatePoints points = PathNavigator::ToScriptPoints(paid.GetFirst());
  EXPECT_EQ(points.points.back().Type, 3);
  EXPECT_EQ(points.points.back().Var1, 42);

  RecordingScriptModule scripts;
  ASSERT_TRUE(scripts.Recorder().Define("FormatWorldPathDesc", "'by way of the ferry'"));
  EXPECT_EQ(paid.Describe(1), "by way of the ferry");
  EXPECT_EQ(paid.Describe(2), "") << "no found route";
  EXPECT_EQ(paid.Describe(0), "");
  // One call for three descriptions: slots 2 and 0 give an empty text without asking the script.
  EXPECT_EQ(scripts.Recorder().Count("FormatWorldPathDesc"), 1u);

  // A script error must not escape from Describe. It yields an empty text and reaches the reporter
  // once, with the function's name and the message.
  ASSERT_TRUE(scripts.Recorder().Raise("FormatWorldPathDesc", "'no such text'"));
  EXPECT_EQ(paid.Describe(1), "");
  ASSERT_EQ(g_luaErrors.size(), 1u);
  EXPECT_EQ(g_luaErrors[0].first, "FormatWorldPathDesc");
  EXPECT_NE(g_luaErrors[0].second.find("no such text"), std::string::npos);

  // Id 0 means that there is no main player. Recompute then finds nothing and also discards the
  // first route it held, so no outdated description remains.
  g_describedPlayer = 0;
  paid.Recompute();
  EXPECT_FALSE(paid.IsFirstFound());
  EXPECT_EQ(paid.Describe(1), "");
  LocalNavigator local;
  local.SetRoute(kStart, RouteEnd{500, 500, 1}, -1);
  local.Recompute();
  EXPECT_FALSE(local.IsFirstFound());
}

// Kinds map to the scripts' types; positions arrive in cells; preference 2 shows the free
// alternative when it was found; the pair switches preferences and asks the script for the text.
TEST_F(PathNavigatorTest, ScriptPointsPreferencesAndThePair) {
  RouteSegments segments;
  // One step for each known kind, and 9 as an unknown one, which has to turn into script type 0.
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 9}) {
    WorldTransferRecord r;
    r.Type = kind;
    r.destX = 1040, r.destY = 2080, r.destMap = 3, r.Cost = 2, r.Var1 = 4, r.Var2 = 5, r.distance = 77;
    segments.push_back(r);
  }
  const PathNavigatePoints points = PathNavigator::ToScriptPoints(segments);
  // Indexed like the kinds above: 0 becomes 4, 1 becomes 5, 2 becomes 6, 3 stays 3, 4 becomes 2
  // and 5 becomes 1. The positions shrink from 1040 and 2080 to cells 10 and 20, while the
  // distance stays 77.
  const int32_t types[] = {4, 5, 6, 3, 2, 1, 0};
  ASSERT_EQ(points.Count(), 7);
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(points.points[size_t(i)].Type, types[i]);
    EXPECT_EQ(points.points[size_t(i)].x, 10);
    EXPECT_EQ(points.points[size_t(i)].y, 20);
    EXPECT_EQ(points.points[size_t(i)].Dist, 77);
  }
  // An index past the end gives an empty point instead of reading outside the list.
  EXPECT_EQ(points.Get(7).Type, 0);

  ScriptedNavigator scripted;
  scripted.Recompute();
  EXPECT_TRUE(scripted.IsAlternativeUsed());
  EXPECT_EQ(scripted.GetAlternative().at(0).Cost, 0);
  // The alternative still returns segments but reports failure, and so must not be used.
  scripted.freeFound = false;
  scripted.Recompute();
  EXPECT_FALSE(scripted.IsAlternativeUsed());

  PathNavigatorPair pair;
  // Slot 1 holds the same-map describer and slot 2 the world one; 0 is no slot.
  ASSERT_NE(dynamic_cast<LocalNavigator*>(pair.GetNavigator(1)), nullptr);
  ASSERT_NE(dynamic_cast<WorldNavigator*>(pair.GetNavigator(2)), nullptr);
  EXPECT_EQ(pair.GetNavigator(0), nullptr);
  RecordingScriptModule scripts;
  ASSERT_TRUE(scripts.Recorder().Define("FormatWorldPathDesc", "'world'"));
  ASSERT_TRUE(scripts.Recorder().Define("GetSwitchPreferDesc", "'switch'"));
  pair.SetRoute(kStart, RouteEnd{2000, 2000, 2}, -1);
  EXPECT_FALSE(pair.GetNavigator(2)->IsFound()) << "no current slot: nothing searched";
  // Setting a route searches in the current slot, so the slot has to be chosen before SetRoute is
  // called again.
  pair.SetCurrentSlot(2);
  pair.SetPreference(2);
  pair.SetRoute(kStart, RouteEnd{2000, 2000, 2}, -1);
  EXPECT_TRUE(pair.GetNavigator(2)->IsFound());
  // Preference 2 asks for the free alternative. The route was free from the start and has none, so
  // the first route is described instead.
  EXPECT_EQ(pair.Describe(), "world");
  EXPECT_FALSE(pair.HasAlternative());
  EXPECT_EQ(pair.SwitchedPreference(), 1);
  EXPECT_EQ(pair.SwitchDescription(), "switch");
  const auto calls = scripts.Recorder().Calls("GetSwitchPreferDesc");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 1u);
  // The script gets the preference a switch would lead to, here 1, and not the current 2.
  EXPECT_EQ(calls[0].args[0].number, 1.0);
  // Preference 0 has no counterpart to switch to and describes nothing.
  pair.SetPreference(0);
  EXPECT_EQ(pair.SwitchedPreference(), 0);
  EXPECT_EQ(pair.Describe(), "");
}

}  // namespace
