// Runs of items: the bag, equipment, sets, gems, shops, stalls, trade, mail, warehouses, crafts and mounts.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// The sample set: the role wears the sample sword and bracer, the two pieces of the sample set
// sharing their first element, so the set is active (kind 0, level 3) and the scripts hang the set
// light "SetLight.nif" on the root of her right hand's model (the sword, its grip in the hand): a
// frame at the spawn point shows the light's jade around the hand's projection and nowhere else.
// When the server swaps the sword for its better copy (two appended attributes), the scripts log
// one "AttrChangeHint" a changed attribute, and the light stays.
TEST_F(ClientRunTest, TheSampleSetLightsTheRolesHandAndABetterSwordHintsItsAttributes) {
  const std::string world = "wait-gone LoadingProgressbar\nwait 6\nshot set\nwait 4\nshot better\n";
  pid_t pid = -1;
  // No companion: how far it trails the role depends on the frame rate, and it can stand between
  // the camera and her hand.
  const std::string options = HeldSteps() + " --no-companion";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), world.c_str()));
  ServerStep("buff-remove");  // the buff's tint would colour the light too
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool swapped = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!swapped && out.find("run script: shot set ") != std::string::npos) ServerStep("better-sword"), swapped = true;
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
           out.find("drawing backend unavailable") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // The better copy's two appended attributes at attribute level 1 (A 1, B 0): kind 4 growing 3
  // a level and the pair kind 8 growing 2, at indices 13 and 12; nothing else changes.
  const int attack = rbin::kSampleAppendAttackGrowth / 10000, pair = rbin::kSampleAppendPairGrowth / 10000;
  EXPECT_TRUE(InOrder(r.output, {"run script: shot set ", "AttrChangeHint 5 12 +" + std::to_string(pair),
                                 "AttrChangeHint 5 13 +" + std::to_string(attack + pair), "run script: shot better "}));
  EXPECT_EQ(CountOf(r.output, "AttrChangeHint 5 "), 2u) << r.output;

  const auto jade = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(kSetLightColour[c] * 255.0f))) > 12) return false;
    return true;
  };
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1], ground = mapgen::SampleWorldHeight(sx, sy);
  constexpr float kHand[3] = {-21.0f, 0.0f, 93.0f};  // "Bip01 R Hand" in the rest pose, the role unturned
  const ScreenPoint hand = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2]);
  const ScreenPoint above = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2] + kSetLightHalf);
  const int reach = std::max(12, 2 * (hand.y - above.y));
  for (const char* name : {"set", "better"}) {
    SCOPED_TRACE(name);
    const Picture frame = ReadPng(shots / (std::string(name) + ".png"));
    ASSERT_EQ(frame.width, 1024u);
    const double near = ShareOf(frame, hand.x - reach, hand.y - reach, hand.x + reach, hand.y + reach, jade);
    EXPECT_GT(near, 0.02) << "no set light around " << hand.x << "," << hand.y << " within " << reach;
    const double all = ShareOf(frame, 0, 0, 1023, 767, jade);
    EXPECT_LT(all * 1024 * 768, near * (2 * reach + 1) * (2 * reach + 1) * 1.05 + 4) << "the light's colour elsewhere";
  }
}

// K remoulds the worn bracer: the request (2259) names its guid, worn place and the scripts'
// quality and mode; the sample server's product (2258) is previewed and taken (2260, accepting);
// the bracer's new record with the sample attack attribute and the acknowledgement (2261) follow,
// and the attribute's hint comes before "EquipRemoldAck". K again splits the bracer (2066), the
// server answers with two split items.
TEST_F(ClientRunTest, TheWornBracerIsRemouldedAndItsNewAttributeHinted) {
  const std::string world = "wait-gone LoadingProgressbar\nwait 2\nkey 75\nwait 4\nkey 75\nwait 3\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", nullptr, world.c_str()));
  env_ = "GE_PACED_CLOCK=100 ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  // guid 0x5006, worn kind 1, place 3, then quality 1 and mode 1, or the accept flag 1.
  const std::string bracer = "0650000000000000" "01000000" "03000000";
  EXPECT_TRUE(InOrder(log, {"sample_server: workshop message 2259 bytes " + bracer + "0101\n",
                            "sample_server: workshop message 2260 bytes " + bracer + "0100\n",
                            "sample_server: the remoulded bracer is sent", "sample_server: split of 1 items asked"}))
      << log;
  const int attack = rbin::kSampleAppendAttackGrowth / 10000;
  // The sample has no remould or set rows: the one-argument form answers the zero record.
  EXPECT_TRUE(InOrder(r.output, {"EquipRemoldConfig exp=0 lucky=0 best=false stuffs=0", "SubmitEquipRemold true",
                                 "EquipRemoldProductSync source=true preview=true held=true",
                                 "SubmitEquipRemoldConfirm true", "AttrChangeHint 5 13 +" + std::to_string(attack),
                                 "EquipRemoldAck true", "SubmitEquipSplit true", "EquipSplitFinish 2"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "AttrChangeHint 5 "), 1u) << r.output;
}

// 9 enchases the sample material into the worn weapon's first hole: the request (2286) names no
// NPC, the weapon's worn place and guid, hole 0, the material's goods-bag index 4 and guid; the
// server sends the weapon with the gem and its success answer, and the scripts count one gem.
TEST_F(ClientRunTest, TheSampleGemIsEnchasedIntoTheWornWeapon) {
  const std::string world = "wait-gone LoadingProgressbar\nwait 2\nkey 57\nwait 3\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", nullptr, world.c_str()));
  env_ = "GE_PACED_CLOCK=100 ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  const std::string request = "0000000000000000" "01" "0100" "0050000000000000" "01000000" "00000000" "04000000"
                              "0550000000000000";
  EXPECT_TRUE(InOrder(log, {"sample_server: workshop message 2286 bytes " + request + "\n",
                            "sample_server: the enchased weapon is sent"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"AxSubmitEnchaseGem gems=0 valid=true", "NotifyEnchanseSuccess gems=1",
                                 "AxGetSkgmAttribDesc length="})) << r.output;
  EXPECT_EQ(r.output.find("AxGetSkgmAttribDesc length=-1"), std::string::npos) << r.output;
}

// The account's hot keys come with the login answer (154: three records the player stored): the
// scripts hear "AcceleratorNotifySync"; entering the world they save two of their own (155). In
// the world B opens the bag; the sample material (its
// fifth place) dragged onto an ordinary place is refused with its notice and nothing goes out;
// the first stack dragged onto the second goes to the server as the move 2057 with its 7 bytes
// (places 20 and 21, a swap or merge of the whole stack).
TEST_F(ClientRunTest, HotKeysComeWithTheLoginAndTheBagKeepsTheMaterialToItsOwnBag) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                "key 66\nwait-window GoodsForm\nwait 1\nshot bag-material\nhover Bag1\nwait 1\nlog-tooltip\n"
                "shot bag-tip\ndrag Bag5 -42 0\nwait 1\ndrag Bag1 42 0\nwait 2\nkey 66\n";
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    return served().find("sample_server: message 2057 bytes") != std::string::npos;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string log = served();
  EXPECT_TRUE(InOrder(log, {"sample_server: the account's hot keys are sent (154)", "sample_server: the role's bag is sent",
                            "sample_server: message 2057 bytes 14001500000000\n"}))
      << log;
  EXPECT_EQ(CountOf(log, "message 2057 received"), 1u) << "the refused move never left";
  EXPECT_TRUE(InOrder(r.output, {"AcceleratorNotifySync", "ProcedureChanged 3",
                                 U8(u8"notice(3): 器灵只能放入器灵背包"), "TakeupItem 1"}))
      << r.output;
  EXPECT_EQ(r.output.find("AcceleratorNotifyResetDefault"), std::string::npos);
  // At world entry the scripts save two hot keys of their own (the second key's Shift is 0x40):
  // the kept set becomes theirs, the server logs the whole record.
  EXPECT_TRUE(InOrder(r.output, {"AcceleratorNotifySync", "AxAcceleratorDesc committed 2, kept 2"})) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the account's hot keys are sent (154)",
                            "sample_server: hot keys saved (155) 408 bytes, count 2: 01/00/70/00 02/40/42/4e, set 1\n"}))
      << log;
  EXPECT_EQ(r.output.find("TakeupItem 2"), std::string::npos) << "the refused material is not taken up";
  // Hovering the first place shows its goods' tip beside the cursor: the name on the skin's
  // tooltip frame (its border along the tip's top), drawn in the next frame.
  const size_t tipAt = r.output.find("tooltip state ");
  ASSERT_NE(tipAt, std::string::npos) << r.output;
  const std::string tip = r.output.substr(tipAt, r.output.find('\n', tipAt) - tipAt);
  EXPECT_NE(tip.find(U8(u8"\"物品1\"")), std::string::npos) << tip;
  FormRect at;
  ASSERT_EQ(std::sscanf(tip.c_str(), "tooltip state 2 of Goods [%d %d %d %d]", &at.x, &at.y, &at.w, &at.h), 4) << tip;
  EXPECT_GT(at.w, 60) << tip;
  EXPECT_GT(at.h, 60) << tip;
  const Picture shot = ReadPng(root_ / "shots" / "bag-tip.png");
  ASSERT_EQ(shot.width, 1024u) << r.output;
  int border = 0;
  for (int x = at.x + 16; x < at.x + at.w - 16; ++x)
    border += NearColour(shot.At(x, at.y + 1), sampleframe::kTooltipBorder, 3) ? 1 : 0;
  EXPECT_EQ(border, at.w - 32) << "the tooltip frame's border along the tip's top at " << at.y;
}

// The mate's stall: O looks at it (the 348-byte peek, in the server's log); the server answers
// with two priced goods and the scripts log "PitchBuyOpen" with the mate's name and a line for
// each of the two places, and open the stall form; O again buys one of the first goods, and the
// purchase comes back as "PitchBuyItemChanged" of place 1, not emptied (5 in the stack); the form's
// close button closes it. The same key's auction search comes back with the server's two listings,
// logged with the rules of table 208; its boss page refresh (2191, both bosses) comes back with the
// field boss present at 80 %.
TEST_F(ClientRunTest, TheMatesStallOpensWithItsTwoGoodsAndOneIsBought) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 3\nkey 79\nwait-window SamplePitchBuyForm\nwait 1\nkey 79\nwait 2\n"
                "click SamplePitchBuyClose\nwait-gone SamplePitchBuyForm\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "SamplePitchBuy closed");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  // The peek's 348 bytes: its kind, the owner, zeros.
  const std::string peek = "sample_server: stall request type=2 owner=1000000000456 bytes ";
  const size_t peekAt = log.find(peek);
  ASSERT_NE(peekAt, std::string::npos) << log;
  const std::string bytes = log.substr(peekAt + peek.size(), log.find('\n', peekAt) - peekAt - peek.size());
  EXPECT_EQ(bytes, "025604000000000100" + std::string(2 * 339, '0'));
  EXPECT_NE(log.find("sample_server: stall request type=3 owner=1000000000456 bytes 03560400000000010000000100"),
            std::string::npos);
  EXPECT_NE(log.find("sample_server: stall purchase place=0 count=1 granted"), std::string::npos);
  EXPECT_NE(log.find("sample_server: auction search start=0 filters=0"), std::string::npos);
  EXPECT_TRUE(InOrder(r.output, {"RequestPitchData 0", U8(u8"PitchBuyOpen 同伴 [] places 2"), "PitchPlace 1 item ",
                                 "PitchPlace 2 item ", "BuyPitchGoods 1 0", "PitchBuyItemChanged 1 false",
                                 ": click SamplePitchBuyClose", "SamplePitchBuy closed"}))
      << r.output;
  EXPECT_NE(r.output.find(" price 120\n"), std::string::npos);
  EXPECT_NE(r.output.find(" price 3000\n"), std::string::npos);
  EXPECT_TRUE(InOrder(r.output, {"AxAuctionBrowseSearch true", "AuctionSearchDone 2 0 2",
                                 U8(u8"AuctionListing 844424930131969 同伴 bid 0 buyout 500 least 100 left 3600"),
                                 U8(u8"AuctionListing 844424930131970 路人 bid 80 buyout 0 least 84 left "),
                                 "AuctionRules hours 12 24 48 bail 50\n"}))
      << r.output;
  EXPECT_NE(log.find("sample_server: boss state query bosses=2 first=201 kind 1\n"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"AxRefreshBossInfoByPage true",
                                 U8(u8"BossStatusRefreshed 渡口首领 2: 201 kind 1 status 2 hp 80 time 0, "
                                       u8"202 kind 2 status 0 hp 0 time 0\n")}))
      << r.output;
}

// With the mate's stall the sample server sends a sale from the role's own stall (two of the
// material at 3000 to the mate, the tax's high bits set) and its close in 60 s: the scripts log the
// sale line with the buyer's link and the money texts of 6000 and of the tax's low 300, and the
// close notice counts down from 60 in the client's clock. The opened stall also asks for the
// mate's farm (the 44-byte request by id), whose three lands the scripts list.
TEST_F(ClientRunTest, TheOwnStallsSaleAndTheServersCloseReachThePlayer) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 3\nkey 79\nwait-window SamplePitchBuyForm\nwait 12\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "ServerCloseLeft 50");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: a sale notice and the server close in 60 s are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"PitchBuyOpen 同伴"), "PitchItemChanged 2 2 <style|value=V5_Bag_MoneyValue>[",
                                 U8(u8"]<superlink|type=0|text=同伴>花费"), U8(u8"从该摊位购买了2个"), "ServerClose 60",
                                 "ServerCloseLeft 60", "ServerCloseLeft 50"}))
      << r.output;
  // The mate's farm, asked for by his id when his stall opened: 44 bytes, type 1, his id, zeros.
  const std::string farm = "sample_server: farm request type=1 bytes ";
  const size_t farmAt = log.find(farm);
  ASSERT_NE(farmAt, std::string::npos) << log;
  const std::string farmBytes = log.substr(farmAt + farm.size(), log.find('\n', farmAt) - farmAt - farm.size());
  ASSERT_EQ(farmBytes.size(), 88u) << farmBytes;
  EXPECT_EQ(farmBytes.substr(16), "01000000" "5604000000000100" + std::string(48, '0'));
  EXPECT_TRUE(InOrder(r.output, {"RequestFarmData mate\n", U8(u8"FarmDataRsp 0 同伴 lands 3 power 25"),
                                 U8(u8"FarmLand 0 空地 seed 0"), U8(u8"FarmLand 1 生长中 seed 4001 output 40 stolen 0"),
                                 U8(u8"FarmLand 2 已成熟 seed 4002 output 80 stolen 2"), "FarmTree seed 5001 status 2"}))
      << r.output;
  const size_t line = r.output.find("PitchItemChanged 2 2 ");
  ASSERT_NE(line, std::string::npos);
  const std::string sale = r.output.substr(line, r.output.find('\n', line) - line);
  EXPECT_NE(sale.find(U8(u8"花费6,000<img|file=Bag_V50.Bag_Money_Silver>（含税300<img|file=Bag_V50.Bag_Money_Silver>）")),
            std::string::npos)
      << sale;
}

// The role's own farm (--mount): at the step word "farm" the sample map's notice 2 comes, the
// scripts ask for the role's farm by its id, and the answer's three lands (the ripe one stolen
// from twice) are logged with the tree and the first mount's name.
TEST_F(ClientRunTest, TheRolesOwnFarmIsAskedForAtTheServersCueAndListedWithTheFirstMount) {
  pid_t pid = -1;
  ServerStep("farm");
  const std::string options = "--no-companion --mount " + HeldSteps();
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 3\n"));
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("FarmMount ") != std::string::npos || out.find("run script: done") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the sample map's notice 2 (5118) is sent"), std::string::npos) << log;
  // 44 bytes: the requester, type 1, the role's own id and zeros. The script is told nothing.
  const std::string farm = "sample_server: farm request type=1 bytes ";
  const size_t farmAt = log.find(farm);
  ASSERT_NE(farmAt, std::string::npos) << log;
  EXPECT_EQ(log.substr(farmAt + farm.size(), log.find('\n', farmAt) - farmAt - farm.size()),
            "2301000000000100" "01000000" "2301000000000100" + std::string(48, '0'));
  EXPECT_TRUE(InOrder(r.output, {"RequestFarmData own\n", U8(u8"FarmDataRsp 0 墨客 lands 3 power 25"),
                                 U8(u8"FarmLand 0 空地 seed 0"), U8(u8"FarmLand 1 生长中 seed 4001 output 40 stolen 0"),
                                 U8(u8"FarmLand 2 已成熟 seed 4002 output 80 stolen 2"), "FarmTree seed 5001 status 2",
                                 U8(u8"FarmMount 踏雪")}))
      << r.output;
}

// Half a second after its system notice the sample server sends a loot roll for the sample goods
// with the role's choice and the outcome (the role's 120 and the mate's 30, halved as one is above
// 100), a material stack into the materials bag, a PK mode change refused by level and a PK result with the
// role's legal defence: the scripts hear the roll and roll for it (1002), the system chat shows the
// lines with "你" and "您", the bag's change fires its events, the refusal's notice shows once. B opens the bag before
// they come, its material tab shows the materials bag: the new stack's place is empty, and once the
// refusal's notice showed it draws the material's icon (the icon its goods row names).
TEST_F(ClientRunTest, TheServersLootRollNewStackAndPkAnswersReachThePlayer) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                "key 66\nwait-window GoodsForm\nclick MatsTab\nwait 1\nlog-windows\nshot mats-before\n"
                "wait-notice 当前等级不能改变pk模式\nwait 1\nshot mats-after\n";
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    return runOutput_->find("shot mats-after with") != std::string::npos;
  }, "PlayerStoreSync 0");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: a loot roll, a new bag stack and the PK answers are sent"), std::string::npos) << log;
  // The scripts roll for the item at once: 1002 carries the dropped entity and 0 (not given up).
  EXPECT_NE(log.find("sample_server: message 1002 bytes " "0100000000000600" "00\n"), std::string::npos) << log;
  // The mate rolls from the other zone: the sample server named both zones (2301) when the states
  // came, so his name reads with his zone's. The item bag has 40 places open, 35 of them free (its
  // first five hold the whole bag's stacks), the materials bag 20.
  EXPECT_NE(log.find("sample_server: server names asked for 1, 1 answered (2301)"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: server names asked for 2, 1 answered (2301)"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"RequestActorRoll 393216:1",
                                 U8(u8"RollMate 同伴@云梦 short @同伴 bag free 35 of 40 mats 20\n")}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "RollSyncNotify kind 2 quality ", " ends 1060 entity 393216:1",
                                 "RequestActorRoll 393216:1",
                                 U8(u8"AxChat_AddChatText 19 你选择了需求:"), U8(u8"AxChat_AddChatText 19 60点:"),
                                 U8(u8")<br>      15点:"), U8(u8"您赢得了:"), "FireEvent PutDownItem",
                                 "FireEvent BagItemsChange", "FireEvent ItemChange",
                                 U8(u8"notice(3): 当前等级不能改变pk模式"), "RoleLegalDefEvent"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, U8(u8"notice(3): 当前等级不能改变pk模式")), 1u) << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent BagItemsChange"), 1u) << r.output;
  // The round after: the acquired goods' hint, the repair line and notice, the split and the
  // warehouse (SampleItemMessages.h).
  EXPECT_NE(log.find("sample_server: acquired goods, a repair, a split and the warehouse are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"RoleLegalDefEvent", "FireEvent GetItem", "AxAddBattleHint 6 ",
                                 U8(u8"AxChat_AddChatText 19 装备修理成功！"), U8(u8"notice(5): 装备修理成功！"),
                                 "EquipSplitFinish 2 nil", "PlayerStoreSync 0 nil"}))
      << r.output;
  // The materials bag's places follow the item bag's 96 on the bag's windows (Bag1 the item bag's
  // first): the new stack's window, as the material page laid it out.
  const std::string slotName = "Bag" + std::to_string(97 + sampleitems::kNewStackPlace);
  const size_t listing = r.output.find(": log-windows\n");
  const size_t slotAt = r.output.find(" " + slotName + " \"", listing);
  ASSERT_TRUE(listing != std::string::npos && slotAt != std::string::npos) << r.output;
  FormRect slot;
  ASSERT_EQ(std::sscanf(r.output.c_str() + r.output.find('[', slotAt), "[%d %d %d %d]", &slot.x, &slot.y, &slot.w, &slot.h), 4);
  // The material's icon, as imagegen draws the icon the goods row names: its shape covers the
  // slot's middle in its colour.
  const sampleicons::Icon* icon = nullptr;
  for (const sampleicons::Icon& i : sampleicons::kIcons)
    if (std::string(i.name) == rbin::kSampleMaterialIcon) icon = &i;
  ASSERT_NE(icon, nullptr) << rbin::kSampleMaterialIcon;
  const auto middleShare = [&](const Picture& shot) {
    const int cx = slot.x + slot.w / 2, cy = slot.y + slot.h / 2;
    return ShareOf(shot, cx - 8, cy - 8, cx + 8, cy + 8, [&](uint32_t p) { return NearColour(p, icon->colour, 12); });
  };
  // The empty place was shot before the stack came.
  EXPECT_TRUE(InOrder(r.output, {"shot mats-before with", "FireEvent PutDownItem", "shot mats-after with"})) << r.output;
  const Picture before = ReadPng(root_ / "shots" / "mats-before.png");
  const Picture after = ReadPng(root_ / "shots" / "mats-after.png");
  ASSERT_TRUE(before.width > 0 && after.width > 0);
  EXPECT_EQ(middleShare(before), 0.0) << std::hex << before.At(slot.x + slot.w / 2, slot.y + slot.h / 2);
  EXPECT_GT(middleShare(after), 0.9) << std::hex << after.At(slot.x + slot.w / 2, slot.y + slot.h / 2);
  // GE_KEEP_STACK_SHOTS=<folder> keeps the two shots to look at.
  if (const char* keep = std::getenv("GE_KEEP_STACK_SHOTS"))
    for (const char* name : {"mats-before.png", "mats-after.png"})
      fs::copy_file(root_ / "shots" / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
}

TEST_F(SoulGemGoodsUseRunTest, TheWornGemTakesTheGoodsExperience) {
  const Use use = RightClickTheGoods("--no-companion --soul-gem");
  ASSERT_FALSE(HasFatalFailure());
  if (!use.drawn) GTEST_SKIP() << "no drawing backend";
  EXPECT_EQ(use.run.exitCode, 0) << use.run.output;
  ASSERT_NE(use.run.output.find("run script: done"), std::string::npos) << use.run.output;
  EXPECT_TRUE(InOrder(use.served, {"sample_server: the role's bag is sent", "sample_server: the soul gem's sync is sent (2151)",
                                   "sample_server: message 2054 bytes " + UseBytes(kGoodsSlot) + "\n",
                                   "sample_server: the soul gem's sync after the use is sent (2151)"}))
      << use.served;
  EXPECT_EQ(CountOf(use.served, "message 2054 received"), 1u) << use.served;
  // The scripts read the gem's record as the first sync left it (spirit 40) when the second's 50 come.
  const std::string gemLine = U8(u8"SoulGemExp 墨灵 level 1 spirit 40 gained 50\n");
  EXPECT_TRUE(InOrder(use.run.output, {"right-click Bag6", "FireEvent SKGMExpExchange", gemLine, "run script: done"}))
      << use.run.output;
  EXPECT_EQ(CountOf(use.run.output, "FireEvent SKGMExpExchange"), 1u) << "the first sync only sets the gem";
  EXPECT_EQ(CountOf(use.run.output, "SoulGemExp "), 1u) << use.run.output;
  EXPECT_EQ(use.run.output.find("notice(3): " + U8(u8"请先装备器灵")), std::string::npos) << use.run.output;
}

TEST_F(SoulGemGoodsUseRunTest, WithoutAWornGemTheUseIsRefusedAndNothingGoesOut) {
  const Use use = RightClickTheGoods("--no-companion --soul-gem-goods");
  ASSERT_FALSE(HasFatalFailure());
  if (!use.drawn) GTEST_SKIP() << "no drawing backend";
  EXPECT_EQ(use.run.exitCode, 0) << use.run.output;
  ASSERT_NE(use.run.output.find("run script: done"), std::string::npos) << use.run.output;
  EXPECT_TRUE(InOrder(use.run.output, {"right-click Bag6", "notice(3): " + U8(u8"请先装备器灵再使用此物品"),
                                       "run script: done"}))
      << use.run.output;
  EXPECT_EQ(use.served.find("message 2054 received"), std::string::npos) << use.served;
  EXPECT_EQ(use.run.output.find("FireEvent SKGMExpExchange"), std::string::npos) << use.run.output;
}

// The GM's look into a bag: at the step word "seebag" (once the welcome box is closed) the sample
// server answers 4915 with the role's own bag under its name; the client fills the GM bag view
// (panel 66, "winGMSeeGoods.fcf") and shows it: its goods form on the skin's panel, the worn
// weapon's icon in the equipment's second slot (bag place 1) and the goods stacks of the item
// bag's first four places in its first page's slots (the kind's first slot, 20, onwards), the
// material in the fifth. The memory
// gate's sync (with the first repair's price) and the drift bottle some seconds into the world
// reach the scripts too. F1 then sends the GM line for the role's warehouses; the server answers
// with the warehouse view.
TEST_F(ClientRunTest, TheGMsBagViewShowsTheAskedRolesBag) {
  namespace gl = gmseegoodslayout;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  // The share of a slot's upper left middle (clear of its count) in the icon's colour.
  const auto slotShare = [&](const Picture& p, int slot, const sampleicons::Icon& icon) {
    const layoutmanifest::Rect at = gl::BagSlotOnScreen(slot);
    return ShareOf(p, at.x + 8, at.y + 8, at.x + 17, at.y + 17, near(icon.colour & 0xFFFFFFu));
  };
  // The goods form's panel left of its centred title, above its tabs.
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, gl::kFormX + gl::kGoodsX + 12, gl::kFormY + 12, gl::kFormX + gl::kGoodsX + 100,
                   gl::kFormY + 34, ShowsPanel);
  };
  // Its left border column: the panel image's opaque rings, drawn as they stand at its edge.
  const auto borderRing = [&](const Picture& p) {
    int matched = 0, opaque = 0;
    for (int u = 0; u < 6; ++u) {
      const uint32_t texel = sampleframe::ImageTexel(sampleframe::kPanel, u, 16);
      if (texel >> 24 != 0xFF) continue;
      ++opaque;
      matched += near(texel & 0xFFFFFFu)(p.At(gl::kFormX + u, gl::kFormY + gl::kFormH / 2)) ? 1 : 0;
    }
    return opaque > 0 && matched == opaque;
  };
  const auto shows = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768 || panelShare(p) < 0.95 || !borderRing(p)) return false;
    if (slotShare(p, 1, sampleicons::kWeaponIcon) < 0.8 || slotShare(p, 24, sampleicons::kMaterial) < 0.8) return false;
    for (int slot = 20; slot < 24; ++slot)
      if (slotShare(p, slot, sampleicons::kGoods) < 0.8) return false;
    return true;
  };
  // The warehouse view in the goods form's place: the material in the role store's first slot,
  // the goods in the account store's first.
  const auto storeSlotShare = [&](const Picture& p, int y, const sampleicons::Icon& icon) {
    const int x = gl::kFormX + gl::kGoodsX + gl::kPageX;
    return ShareOf(p, x + 8, gl::kFormY + y + 8, x + 17, gl::kFormY + y + 17, near(icon.colour & 0xFFFFFFu));
  };
  const auto showsStore = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && storeSlotShare(p, gl::kPageY, sampleicons::kMaterial) >= 0.8 &&
           storeSlotShare(p, gl::kAccountY, sampleicons::kGoods) >= 0.8;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait-window winGMSeeGoodsForm\nwait 1\nlog-windows\n"
                "key 112\nwait-window GM.StoreForm\nwait 1\nlog-windows\n";
  const std::string asking = ": wait-window winGMSeeGoodsForm\n";
  const std::string replying = U8(u8"[Script] 100 GameDrifterReplying 同伴: 河上风大");
  bool asked = false, shownBefore = false;
  size_t scanned = 0;
  fs::path shown, store;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool waiting = runOutput_->find(asking) != std::string::npos;
    for (; scanned < world.size() && store.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (!asked) shownBefore = shownBefore || shows(p);
      else if (shown.empty() && shows(p)) shown = world[scanned];
      else if (!shown.empty() && showsStore(p)) store = world[scanned];
    }
    if (waiting && !asked) {
      asked = true;
      ServerStep("seebag");
    }
    return !store.empty() && runOutput_->find("run script: done") != std::string::npos &&
           runOutput_->find(replying) != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the GM's bag view (4915) is sent"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the memory gate (2164) and a drift bottle (17203) are sent"), std::string::npos) << log;
  if (const char* keep = std::getenv("GE_KEEP_GM_BAG_FRAME"); keep && !shown.empty())
    fs::copy_file(shown, keep, fs::copy_options::overwrite_existing, ec_);
  if (const char* keep = std::getenv("GE_KEEP_GM_STORE_FRAME"); keep && !store.empty())
    fs::copy_file(store, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_FALSE(shownBefore) << "the view before the server's answer";
  EXPECT_FALSE(shown.empty()) << "no frame shows the GM bag view with the role's goods";
  // The view names the role in its titles, its item bag's 40 open places on the first tab; the
  // breeding mare in the second mount place has her mark.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", asking, ": log-windows\n",
                                 "winGMSeeGoodsForm \"", U8(u8"GM.EquipmentTitle \"墨客的装备\""),
                                 U8(u8"GM.HorseBreedText2 \"繁殖\""),
                                 U8(u8"GM.GoodsTitle \"墨客的背包\""), U8(u8"GM.GoodsTab1 \"容量 40\""),
                                 U8(u8"GM.GoodsTab3 \"容量 0\""), ": key 112\n"}))
      << r.output;
  const size_t firstLog = r.output.find(": log-windows\n"), keyAt = r.output.find(": key 112\n");
  if (firstLog != std::string::npos && keyAt != std::string::npos) {
    const std::string bagView = r.output.substr(firstLog, keyAt - firstLog);
    for (const char* mark : {"GM.HorseBreedText1 ", "GM.HorseBreedText3 ", "GM.HorseBreedText6 "})
      EXPECT_EQ(bagView.find(mark), std::string::npos) << mark << bagView;
  }
  // F1 asks for the warehouses: the store form stands in the goods form's place with the role's
  // name, the three open place counts and the money 1234567 as 123 ding, 45 liang, 67 wen; the
  // role store's first slot holds the material, the account store's the goods.
  EXPECT_FALSE(store.empty()) << "no frame shows the GM warehouse view with the stored items";
  EXPECT_NE(log.find("sample_server: the GM's warehouse view (4915) is answered"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {": key 112\n", U8(u8"[Script] 100 AxCheckGMCommand /gm seestore 墨客"),
                                 ": wait-window GM.StoreForm\n", ": log-windows\n", "winGMSeeGoodsForm \"",
                                 "GM.StoreForm \"", U8(u8"GM.StorePanelName \"墨客的仓库\""),
                                 "GM.StoreSlotsText \"28\"", "GM.AccountStoreSlotsText \"32\"",
                                 "GM.MountStoreSlotsText \"15\"", "GM.StoreMoneyDingNum \"123\"",
                                 "GM.StoreMoneyLiangNum \"45\"", "GM.StoreMoneyWenNum \"67\""}))
      << r.output;
  if (keyAt != std::string::npos) {
    const std::string storeView = r.output.substr(keyAt);
    EXPECT_EQ(storeView.find("GM.GoodsForm \""), std::string::npos) << storeView;
    EXPECT_EQ(storeView.find("GM.PlayerEquipForm \""), std::string::npos) << storeView;
  }
  EXPECT_EQ(CountOf(r.output, replying), 1u) << r.output;
  // The gate's two stones, its uses and the first repair's price of the sample's table 191.
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxGamePortal_Refresh places 2 uses 3/5 repair 1000",
                                 U8(u8"[Script] 100 AxGamePortal place 0 渡口 map 1"),
                                 U8(u8"[Script] 100 AxGamePortal place 1 山门 map 1")}))
      << r.output;
}

// The ferryman keeps a warehouse: his dialogue open, F9 takes its row (function 5, kind 18) and
// the warehouse opens (7902 open, 7911, the content asked and answered with 7941) with the bag
// beside it. A right click puts the bag's stack of 7 into the warehouse's first free place (its
// third: 7902 put from 20 to 2 of 7) and the keeper's update shows the goods' icon there; Shift on
// the stack of 9 opens the split, 4 typed over its 1 and the confirm send the split of 4 into the
// place the stack of 7 left (2057 bytes: 22, 20, a split, 4).
TEST_F(ClientRunTest, TheFerrymansWarehouseTakesARightClickedStackAndTheBagSplitsOne) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 120\n"
      "wait-window StoreForm\nwait 1\nright-click Bag1\nwait 1\nshift-click Bag3\nwait-window GoodsSplitForm\nwait 0.5\n"
      "click GoodsSplitNum\nkey 8\ntype 4\nwait 0.5\nclick SplitQueding\nwait 2\nshot warehouse-split\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: warehouse action 5", "sample_server: account warehouse action 3",
                            "sample_server: warehouse action 0", "sample_server: account warehouse action 0",
                            "sample_server: warehouse action 3 from 20 to 2 count 7\n",
                            "sample_server: message 2057 bytes 16001400010400\n"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 5"})) << r.output;
  // The warehouse's third place and the bag's first show the goods' icon.
  const Picture shot = ReadPng(shots / "warehouse-split.png");
  ASSERT_EQ(shot.width, 1024);
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const uint32_t goods = sampleicons::kGoods.colour & 0xFFFFFFu;
  const int x = storelayout::kFirstSlotX + 2 * storelayout::kRow, y = storelayout::kFirstSlotY;
  EXPECT_GE(ShareOf(shot, x + 8, y + 8, x + 17, y + 17, near(goods)), 0.8) << "the stack put into the warehouse";
}

// The ferryman keeps a shop: his dialogue open, F5 takes its row (function 6, kind 1, shop 31) and
// the shop opens (14302 open) with the bag beside it: nine goods at 15% tax, two pages. The next
// page shows "2/2"; the first goods is bought from the batch form (a buy of one), the bag's last
// stack is sold by a right click and bought back from the latest-sold slot, then "RepairAll".
TEST_F(ClientRunTest, TheFerrymansShopSellsBuysBackAndRepairs) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 116\n"
      "wait-window NPCShopForm\nwait 1\nshot shop\nclick MedicineListNextPage\nwait 0.5\nlog-windows\n"
      "click MedicineListPrePage\nwait 0.5\nright-click Medicine0\nwait-window BatchBuyForm\nwait 0.5\n"
      "click BatchBuyQueding\nwait 1\nright-click Bag4\nwait 1.5\nclick BuyBackTab\nwait 0.5\nshot shop-sold\n"
      "right-click BuyBackItem_1\nwait 1.5\nclick RepairAll\nwait 1\nshot shop-end\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each request's 25 bytes: the ferryman's id, the shop, the goods (type 2, id 1, one), the bag's
  // fourth goods place (type 2, position 3) and the buy-back of the one sold (position 0).
  const std::string npc = "7707000000000200";  // 0x0002000000000777
  const std::string zeros(2 * 24, '0');
  EXPECT_TRUE(InOrder(log, {"sample_server: shop request 01" + npc + "1f000000" + zeros.substr(24) + "\n",
                            "sample_server: shop request 02" + npc + "1f000000" + "02000000" "01000000" "01000000\n",
                            "sample_server: shop request 03" + npc + "02000000" "03000000" + zeros.substr(32) + "\n",
                            "sample_server: shop request 04" + npc + "00000000" + zeros.substr(24) + "\n"}))
      << log;
  // The sample role's equipment is whole: "RepairAll" only says so.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 6", "ShopPageNumText \"2/2\"",
                                 U8(u8"notice(5): 装备耐久已满，不用修理")}))
      << r.output;
  EXPECT_EQ(log.find("sample_server: repair request"), std::string::npos) << log;
  // GE_KEEP_SHOP_FRAMES=<folder> keeps the frames and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_SHOP_FRAMES")) {
    for (const char* name : {"shop.png", "shop-sold.png", "shop-end.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // The first goods' slot shows the sample goods' icon.
  const Picture shot = ReadPng(shots / "shop.png");
  ASSERT_EQ(shot.width, 1024);
  const int x = shoplayout::kFirstSlotX, y = shoplayout::kFirstSlotY;
  EXPECT_GE(ShareOf(shot, x + 12, y + 12, x + 21, y + 21,
                    [](uint32_t p) { return NearColour(p, sampleicons::kGoods.colour, 12); }),
            0.8)
      << "the first goods' icon";
}

// The compose panel: after the live-skill sync and the server's timed bag changes F4 opens it
// through the sample scripts' "OpenLiveSkillCommonPanel" on the spirit stone (its two classes in
// the tree). "+" asks for two (a click first brings the form up; a bag change would select the
// recipe again and show 1, so the submit follows soon), and the submit sends two 400-byte requests
// one after the other, each answered by the server taking the three materials used and success.
// The product slot shows the material's icon; with one material left the count box ends at "0".
TEST_F(ClientRunTest, TheComposePanelComposesTwoSpiritStones) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 10\nkey 115\n"
      "wait-window StoneComposeForm\nwait 1\nshot compose\nclick StoneCompose_Title\nclick StoneCompose_Add\nwait 0.3\n"
      "log-windows\nclick StoneCompose_Submit\nwait 3\nlog-windows\nshot compose-end\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Three of the sample material a compose: the goods bag's (2) fifth place, then the materials
  // bag's (3) second, each stack whole or in part; no third request.
  EXPECT_TRUE(InOrder(log, {"sample_server: craft request of 400 bytes: recipe 11, 1 stacks, the first 2/4 x3\n",
                            "sample_server: craft request of 400 bytes: recipe 11, 1 stacks, the first 3/1 x3\n"}))
      << log;
  size_t requests = 0;
  for (size_t at = log.find("craft request"); at != std::string::npos; at = log.find("craft request", at + 1)) ++requests;
  EXPECT_EQ(requests, 2u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 OpenLiveSkillCommonPanel 11",
                                 "StoneCompose_Number \"2\"", "[Script] 100 AxNetCraftRsp 11 0",
                                 "[Script] 100 AxNetCraftRsp 11 0", "StoneCompose_Number \"0\""}))
      << r.output;
  if (const char* keep = std::getenv("GE_KEEP_COMPOSE_FRAMES")) {
    for (const char* name : {"compose.png", "compose-end.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // The product slot shows the sample material's icon.
  const Picture shot = ReadPng(shots / "compose.png");
  ASSERT_EQ(shot.width, 1024);
  const int x = composelayout::kTargetSlotX, y = composelayout::kTargetSlotY;
  EXPECT_GE(ShareOf(shot, x + 14, y + 14, x + 25, y + 25,
                    [](uint32_t p) { return NearColour(p, sampleicons::kMaterial.colour, 12); }),
            0.6)
      << "the product's icon";
}

// The bind dialog: with a bound stack of the sample material beside the unbound ones, a submit
// asks which materials to use; the dialog shows on its frame, and its bound choice composes from
// the bound stack alone (the goods bag's seventh place).
TEST_F(ClientRunTest, TheComposeBindDialogComposesFromTheBoundStack) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion --bound-material",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 10\nkey 115\n"
      "wait-window StoneComposeForm\nwait 1\nshot compose\nclick StoneCompose_Submit\nwait-window ComposeBindForm\n"
      "wait 1\nlog-windows\nshot compose-bind\nclick ComposeBind_Bind\nwait 3\nlog-windows\nshot compose-bound\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string bound = "the first 2/" + std::to_string(sampleitems::kBoundMaterialPlace) + " x3\n";
  EXPECT_TRUE(InOrder(log, {"sample_server: craft request of 400 bytes: recipe 11, 1 stacks, " + bound})) << log;
  size_t requests = 0;
  for (size_t at = log.find("craft request"); at != std::string::npos; at = log.find("craft request", at + 1)) ++requests;
  EXPECT_EQ(requests, 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 OpenLiveSkillCommonPanel 11", "ComposeBindForm", "[Script] 100 AxNetCraftRsp 11 0"}))
      << r.output;
  if (const char* keep = std::getenv("GE_KEEP_COMPOSE_FRAMES")) {
    for (const char* name : {"compose.png", "compose-bind.png", "compose-bound.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // The dialog on the sample panel frame: its left border's opaque rings and its panel beside the
  // buttons; neither before the submit nor after the choice.
  FormRect d{};
  ASSERT_TRUE(LoggedWindowRect(r.output, r.output.find(": wait-window ComposeBindForm\n"), "ComposeBindForm", d)) << r.output;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {0, 8, 16})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const auto borderRing = [&](const Picture& p) {
    int matched = 0, opaque = 0;
    for (int u = 0; u < 6; ++u) {
      const uint32_t texel = sampleframe::ImageTexel(sampleframe::kPanel, u, 16);
      if (texel >> 24 != 0xFF) continue;
      ++opaque;
      matched += near(texel & 0xFFFFFFu)(p.At(d.x + u, d.y + d.h / 2)) ? 1 : 0;
    }
    return opaque > 0 && matched == opaque;
  };
  const Picture before = ReadPng(shots / "compose.png"), asked = ReadPng(shots / "compose-bind.png"),
                after = ReadPng(shots / "compose-bound.png");
  ASSERT_EQ(asked.width, 1024);
  EXPECT_TRUE(borderRing(asked)) << "the dialog's border";
  EXPECT_GE(ShareOf(asked, d.x + 8, d.y + 40, d.x + 16, d.y + d.h - 12, ShowsPanel), 0.95) << "the dialog's panel";
  EXPECT_FALSE(borderRing(before)) << "a border before the submit";
  EXPECT_FALSE(borderRing(after)) << "a border after the choice";
}

// The craft form: with the live skill synced (level 3), the server's word "craft-tree" (the sample
// map's notice 3) has the sample scripts open it, log the role's learned skills (engraving, level
// 3 of 6) and fill its tree with the engraving recipes
// (the seal and the stone stamp under their type, the jade seal under the unlearned category by its
// level), the stone stamp selected; a click on the seal picks it (its info line counts the bag's
// 25 items of its first material), one on the stamp picks the stamp again, and the make button
// logs the stamp's cost and sends its one material (2195, 400 bytes: the goods bag's fifth place, one item), the
// server takes it and answers success, and the stamp's count drops from 3 to 2. The frame shows
// the form on the skin's panel, the rows in their styles and the fold marks.
TEST_F(ClientRunTest, TheCraftFormListsTheRecipesAndMakesAStamp) {
  pid_t pid = -1;
  ServerStep("craft-sync");
  const std::string options = "--no-companion " + HeldSteps();
  // The rows (the sample font's line each, the first two pixels down the list): a click on the
  // seal's text picks it, one on the stamp's picks the stamp again.
  namespace ct = crafttreelayout;
  constexpr int kFirstRowTop = 2, kRowHeight = 15;
  const int rowX = ct::kFormRect.x + ct::kListRect.x + 60, rowY = ct::kFormRect.y + ct::kListRect.y + kFirstRowTop + kRowHeight / 2;
  const auto clickRow = [&](int row) {
    return "click-at " + std::to_string(rowX) + " " + std::to_string(rowY + row * kRowHeight) + "\nwait 0.5\n";
  };
  const std::string script =
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait-window CraftTreeForm\nwait 1\n"
      "shot craft-tree\nlog-windows\n" + clickRow(1) + "log-windows\n" + clickRow(2) +
      "click CraftTreeMake\nwait 2\nshot craft-made\nlog-windows\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), script.c_str()));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool cued = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!cued && out.find("[Script] 100 AxNetPlayerCraftSkillSync level 3") != std::string::npos) {
      ServerStep("craft-tree");
      cued = true;
    }
    return out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (const char* keep = std::getenv("GE_KEEP_CRAFT_FRAMES")) {
    for (const char* name : {"craft-tree.png", "craft-made.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  const std::string stamp = std::to_string(rbin::kSampleStampRecipe);
  const std::string categories = U8(u8" categories 2 印|未学配方 material ");
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxNetPlayerCraftSkillSync level 3 mastery 40",
                                 "[Script] 100 AxLuaLoadForm CraftTree.fcf ",
                                 "[Script] 100 AxQueryRoleLiveSkill " + U8(u8"雕刻") + " 3/6\n",
                                 "[Script] 100 CraftTree UpdateData selected " + stamp + categories + "3\n",
                                 "[Script] 100 CraftTree Select selected 1" + categories + "25\n",
                                 "[Script] 100 CraftTree Select selected " + stamp + categories + "3\n",
                                 ": click CraftTreeMake\n",
                                 "[Script] 100 AxGetCraftPhyCost " + U8(u8"石章") + " phy 0 eng 0 chosen " + stamp + " true\n",
                                 "[Script] 100 AxSendCraftPhyReq " + stamp + " 0\n",
                                 "[Script] 100 AxNetCraftRsp " + stamp + " 0\n",
                                 "[Script] 100 CraftTree Update selected " + stamp + categories + "2\n"}))
      << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the sample map's notice 3 (5118) is sent\n",
                            "sample_server: craft request of 400 bytes: recipe " + stamp + ", 1 stacks, the first 2/4 x1\n"}))
      << log;
  EXPECT_EQ(CountOf(log, "craft request"), 1u) << log;
  // The tree's rows as each listing shows them (their tops kept apart), and the info line.
  struct Row {
    std::string text;
    int top;
  };
  const auto rowsAt = [&](size_t at) {
    std::vector<Row> rows;
    const size_t end = r.output.find("run script: line ", at);
    for (size_t line = r.output.find("tree row ", at); line < end; line = r.output.find("tree row ", line + 1)) {
      const std::string text = r.output.substr(line, r.output.find('\n', line) - line);
      const size_t top = text.find(" top ");
      rows.push_back({text.substr(0, top) + (text.find(" selected") != std::string::npos ? " selected" : ""),
                      top == std::string::npos ? -1 : std::atoi(text.c_str() + top + 5)});
    }
    return rows;
  };
  const size_t first = r.output.find(": log-windows\n"), picked = r.output.find(": log-windows\n", first + 1),
               second = r.output.find(": log-windows\n", picked + 1);
  ASSERT_NE(second, std::string::npos) << r.output;
  const std::vector<Row> before = rowsAt(first), after = rowsAt(second);
  const auto rowsWith = [](const char8_t* count, bool sealPicked = false) {
    const std::string seal = sealPicked ? " selected" : "", stamp = sealPicked ? "" : " selected";
    return std::vector<std::string>{U8(u8"tree row \"印\" style 0 depth 0"), U8(u8"tree row \"石印(1)\" style 1 depth 1") + seal,
                                    U8(u8"tree row \"石章(") + U8(count) + ")\" style 1 depth 1" + stamp,
                                    U8(u8"tree row \"未学配方\" style 0 depth 0"), U8(u8"tree row \"5级\" style 0 depth 1"),
                                    U8(u8"tree row \"玉印\" style 5 depth 2")};
  };
  const auto texts = [](const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) out.push_back(row.text);
    return out;
  };
  EXPECT_EQ(texts(before), rowsWith(u8"3")) << r.output.substr(first, 3000);
  EXPECT_EQ(texts(rowsAt(picked)), rowsWith(u8"3", true)) << r.output.substr(picked, 3000);
  EXPECT_EQ(texts(after), rowsWith(u8"2")) << r.output.substr(second, 3000);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].top, kFirstRowTop + kRowHeight * int(i)) << before[i].text;
  EXPECT_NE(r.output.find(U8(u8"CraftTreeInfo \"石章：材料 3/1\""), first), std::string::npos);
  EXPECT_NE(r.output.find(U8(u8"CraftTreeInfo \"石印：材料 25/1\""), picked), std::string::npos);
  EXPECT_NE(r.output.find(U8(u8"CraftTreeInfo \"石章：材料 2/1\""), second), std::string::npos);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(before.size(), 6u);
  // The frame: the form's panel beside the make button; the open fold mark left of each node
  // (none at a leaf), the selected line under the stamp alone, the jade seal in the grey of a
  // level too low where the seal shows light.
  const Picture shot = ReadPng(shots / "craft-tree.png");
  ASSERT_EQ(shot.width, 1024u) << r.output;
  const int fx = ct::kFormRect.x, fy = ct::kFormRect.y, lx = fx + ct::kListRect.x, ly = fy + ct::kListRect.y;
  EXPECT_GE(ShareOf(shot, fx + 12, fy + ct::kMakeRect.y + 2, fx + ct::kMakeRect.x - 10, fy + ct::kMakeRect.y + 24, ShowsPanel), 0.95)
      << "the form's panel";
  const int lineHeight = before[1].top - before[0].top;
  ASSERT_GT(lineHeight, 10);
  const auto count = [&](int left, int top, int right, int bottom, auto test) {
    return size_t(ShareOf(shot, left, top, right, bottom, test) * double((right - left + 1) * (bottom - top + 1)) + 0.5);
  };
  const auto gold = [](uint32_t p) { return NearColour(p, sampleframe::kMarkGold & 0xFFFFFFu, 40); };
  for (size_t i : {0u, 3u, 4u}) {
    const int depth = before[i].text.back() - '0', x = lx + lineHeight * depth, y = ly + before[i].top;
    EXPECT_GE(count(x, y, x + lineHeight - 2, y + lineHeight - 2, gold), 6u) << before[i].text;
  }
  const int leafMark = lx + lineHeight, leafTop = ly + before[1].top;
  EXPECT_EQ(count(leafMark, leafTop, leafMark + lineHeight - 2, leafTop + lineHeight - 2, gold), 0u) << before[1].text;
  const auto selectLine = [](uint32_t p) { return InImageColumn(sampleframe::kLineSelect, p, 12); };
  const int lineLeft = lx + ct::kListRect.w - 80, lineRight = lx + ct::kListRect.w - 8;
  for (size_t i : {1u, 2u}) {
    const int y = ly + before[i].top;
    const double share = ShareOf(shot, lineLeft, y + 3, lineRight, y + lineHeight - 4, selectLine);
    if (i == 2) EXPECT_GE(share, 0.9) << "the selected line";
    else EXPECT_LE(share, 0.1) << "a line under the seal";
  }
  const auto light = [](uint32_t p) { return (p >> 16 & 0xFF) > 0xC8 && (p >> 8 & 0xFF) > 0xC8 && (p & 0xFF) > 0xC8; };
  const auto grey = [](uint32_t p) { return NearColour(p, 0x909090u, 24); };
  const int sealY = ly + before[1].top, jadeY = ly + before[5].top, textX = lx + lineHeight * 2;
  EXPECT_GE(count(textX, sealY, textX + 60, sealY + lineHeight - 1, light), 5u) << "the seal's text";
  EXPECT_EQ(count(textX + lineHeight, jadeY, textX + lineHeight + 60, jadeY + lineHeight - 1, light), 0u) << "the jade seal's text";
  EXPECT_GE(count(textX + lineHeight, jadeY, textX + lineHeight + 60, jadeY + lineHeight - 1, grey), 5u) << "the jade seal's text";
}

TEST_F(ClientRunTest, AChatEquipmentLinkOpensTheLinkedSwordBesideTheWornOne) {
  const worldlayouts::Layout& chat = worldlayouts::kShown[2];
  const worldlayouts::ChildRect& content = worldlayouts::kChatContent;
  // The link begins the line: a point on its first characters.
  const int linkX = chat.x + content.x + 12, linkY = chat.y + content.y + 7;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait-window ChatContent\nwait 1\nlog-windows\nclick-at " +
                std::to_string(linkX) + " " + std::to_string(linkY) +
                "\nwait-window LookEquip_Form\nwait 1\nlog-windows\nwait 1\nclick LookEquip_Close\n"
                "wait-gone LookEquip_Form\nwait 0.5\n";
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n", opened = "run script: LookEquip_Form shown at ";
  bool asked = false;
  FormRect worn, linked;
  size_t scanned = 0;
  fs::path shown;
  const auto framed = [&](const Picture& p, const FormRect& r) {
    return ShareOf(p, r.x + 2, r.y + 2, r.x + r.w - 3, r.y + r.h - 3, ShowsTooltipFrame) >= 0.5;
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!asked && runOutput_->find(closed) != std::string::npos) {
      asked = true;
      ServerStep("equip-link");
    }
    // The listing after the click's form shows.
    const size_t at = runOutput_->find("[Script] 100 ChatLinkClick 2 ");
    if (at == std::string::npos || runOutput_->find(opened, at) == std::string::npos) return false;
    if (worn.w == 0 && !(LoggedWindowRect(*runOutput_, at, "LookEquip_WearMain", worn) &&
                         LoggedWindowRect(*runOutput_, at, "LookEquip_Target", linked)))
      return false;
    for (; scanned < world.size() && shown.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width == 1024 && p.height == 768 && framed(p, worn) && framed(p, linked)) shown = world[scanned];
    }
    return runOutput_->find("run script: done") != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the mate's chat line links his sword (4912)"), std::string::npos) << log;
  // The form closes on its button: the script ends.
  EXPECT_TRUE(InOrder(r.output, {closed, "[Script] 100 ChatContent 1 lines", "[Script] 100 ChatLinkClick 2 ", opened,
                                 ": click LookEquip_Close\n", ": wait-gone LookEquip_Form\n", "run script: done"}))
      << r.output;
  // The worn sword left of the linked one, the pair centred on the 1024 x 768 screen.
  EXPECT_GT(worn.w, 0) << r.output;
  EXPECT_GT(linked.w, 0) << r.output;
  EXPECT_EQ(worn.x + worn.w, linked.x) << r.output;
  EXPECT_EQ(worn.y, linked.y);
  const int width = worn.w + linked.w, height = std::max(worn.h, linked.h);
  EXPECT_NEAR(worn.x, (1024 - width) / 2, 1) << r.output;
  EXPECT_NEAR(worn.y, (768 - height) / 2, 1) << r.output;
  EXPECT_FALSE(shown.empty()) << "no frame shows both tips on the tooltip frame";
}

// The mailbox: on the step word "mail" the sample server's new-mail notice comes and the client
// asks for the list (5262) once its first 10 s in the world are over; 0 opens the sample's mailbox
// panel "MailInbox.fcf" on the skin's panel (its caption's gold on the title strip), which reads the
// mail from "同伴" (5232, answered with the 2251-byte mail and the sample goods attached), and Q
// takes the goods (5242, attachment 1 into any bag place): the bag, opened by B before, shows the
// goods' icon in its place 8, empty until then. E answers the mate with a mail (5222, his id as
// the receiver's, the goods attached, answered 5221) and the scripts log the friends by level; the
// panel's close button closes it again. M then opens the world map on the player's map, his marker shown.
TEST_F(ClientRunTest, TheMailboxListsReadsAndTakesTheMatesGoodsIntoTheBag) {
  const layoutmanifest::Rect form = mailinboxlayout::kFormRect, title = mailinboxlayout::kTitleRect;
  const auto gold = [](uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 0xD8 && g >= 0xB0 && g <= 0xE8 && b >= 0x50 && b <= 0xA8;
  };
  const auto captionShare = [&](const Picture& p) {
    return ShareOf(p, form.x + title.x, form.y + title.y, form.x + title.x + title.w - 1, form.y + title.y + title.h - 1, gold);
  };
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const uint32_t goods = sampleicons::kGoods.colour & 0xFFFFFFu;
  // The bag's 40 open places (5 rows): place 8 is the second row's first.
  const int bagTop = baglayout::kFormY + baglayout::kFormH - (5 * baglayout::kRowHeight + baglayout::kExtraHeight);
  const int placeX = baglayout::kFormX + baglayout::kPageX, placeY = bagTop + baglayout::kPageY + baglayout::kRowHeight;
  const auto placeShare = [&](const Picture& p) {
    return ShareOf(p, placeX + 6, placeY + 6, placeX + baglayout::kSlotSize - 12, placeY + baglayout::kSlotSize - 12, near(goods));
  };
  const std::string listed = U8(u8"[Script] 100 AxUpdateMailList 1 同伴：渡口的物品 read false acce 0 first 0 valid true");
  // Once read, the first attachment's client id, then the flag.
  const std::string read = U8(u8"[Script] 100 AxUpdateMailList 1 同伴：渡口的物品 read true acce 1 first ");
  const std::string taken = U8(u8"AxUIShowGameInfo 1 附件已领取");
  const std::string worldMap = "[Script] 100 WorldMap shown true marker true X:";
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nkey 66\nwait-window GoodsForm\nwait 12\nkey 48\nwait-window MailInboxForm\n"
                "wait 2\nkey 81\nwait 3\nkey 69\nwait 2\nclick MailInboxClose\nwait-gone MailInboxForm\nwait 1\nkey 77\n"
                "wait-window WorldMapForm\nwait 1\n" +
                WorldMapSteps();
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n";
  bool noticed = false, bagSeenEmpty = false;
  size_t scanned = 0;
  fs::path panel, bag;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!noticed && runOutput_->find(closed) != std::string::npos) noticed = true, ServerStep("mail");
    const bool took = runOutput_->find(taken) != std::string::npos;
    for (; scanned < world.size() && bag.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024) continue;
      if (panel.empty() && captionShare(p) > 0.007 && runOutput_->find("AxInBoxSwitchPanel open") != std::string::npos)
        panel = world[scanned];
      const bool bagOpen = runOutput_->find(": key 66\n") != std::string::npos;
      if (bagOpen && !took && placeShare(p) < 0.1) bagSeenEmpty = true;
      if (took && bagOpen && placeShare(p) >= 0.8) bag = world[scanned];
    }
    const bool closedAgain = runOutput_->find("AxInBoxSwitchPanel closed") != std::string::npos;
    const bool mapShown = runOutput_->find(worldMap) != std::string::npos;
    const bool walked = runOutput_->find(": shot worldmap-walked") != std::string::npos;
    return (!bag.empty() && closedAgain && mapShown && walked) ||
           (runOutput_->find("run script: done") != std::string::npos && scanned >= world.size());
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char requests[3][96];
  std::snprintf(requests[0], sizeof requests[0], "sample_server: mail list 5262 actor=%llx start=0\n",
                (unsigned long long)sampleworld::kRoleId);
  std::snprintf(requests[1], sizeof requests[1], "sample_server: mail read 5232 mail=%llx actor=%llx\n",
                (unsigned long long)samplemail::kMailId, (unsigned long long)sampleworld::kRoleId);
  std::snprintf(requests[2], sizeof requests[2], "sample_server: mail take 5242 mail=%llx money=0 acce=1 bag=0\n",
                (unsigned long long)samplemail::kMailId);
  EXPECT_TRUE(InOrder(log, {"sample_server: a new mail's notice (5301) is sent", requests[0], requests[1],
                            "sample_server: the mail (5231, 2251 bytes of mail) is sent", requests[2]}))
      << log;
  EXPECT_EQ(CountOf(log, "mail take 5242"), 1u) << log;
  // E answers the mate: one mail of 2259 bytes to "同伴" (his id, the mail answered being his)
  // with the taken goods attached.
  char written[128];
  std::snprintf(written, sizeof written, "sample_server: mail write 5222 (2259 bytes) type=1 to=cdacb0e9 receiver=%llx acce=1\n",
                (unsigned long long)sampleworld::kMateId);
  EXPECT_NE(log.find(written), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "mail write 5222"), 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", U8(u8"AxUIShowGameInfo 1 邮件列表已更新"), listed,
                                 "AxInBoxSwitchPanel open", U8(u8"AxUIShowGameInfo 1 邮件已读取"), read, "MailTake 1", taken,
                                 "MailWrite 1", U8(u8"[Script] 100 FriendsByLevel 1 同伴 1"),
                                 U8(u8"AxUIShowGameInfo 1 邮件已发出"), "AxHideWritePanel",
                                 "AxInBoxSwitchPanel closed", worldMap}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm MailInbox.fcf 0"), std::string::npos) << r.output;
  const size_t readAt = r.output.find(read);
  ASSERT_NE(readAt, std::string::npos) << r.output;
  char* end = nullptr;
  const unsigned long firstItem = std::strtoul(r.output.c_str() + readAt + read.size(), &end, 10);
  EXPECT_NE(firstItem, 0ul) << r.output.substr(readAt, 160);
  EXPECT_EQ(std::string(end, std::min<size_t>(11, std::strlen(end))), " valid true") << r.output.substr(readAt, 160);
  ExpectTheWorldMapsRoad(root_ / "shots", r.output, log);
  EXPECT_FALSE(panel.empty()) << "no frame shows the mailbox panel's caption";
  EXPECT_TRUE(bagSeenEmpty) << "the bag's place 8 before the take";
  ASSERT_FALSE(bag.empty()) << "no frame shows the goods in the bag's place 8";
  // GE_KEEP_MAIL_FRAMES=<dir> keeps the panel's and the bag's frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_MAIL_FRAMES")) {
    fs::copy_file(panel, fs::path(keep) / "mail-panel.png", fs::copy_options::overwrite_existing, ec_);
    fs::copy_file(bag, fs::path(keep) / "mail-bag.png", fs::copy_options::overwrite_existing, ec_);
    for (const char* shot : {"worldmap-map", "worldmap-world", "worldmap-area", "worldmap-walked"})
      fs::copy_file(root_ / "shots" / (std::string(shot) + ".png"), fs::path(keep) / (std::string(shot) + ".png"),
                    fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "mail-run.log") << r.output << "\n----\n" << log;
  }
}

// A second into the world the scripts log the bag's first goods with its quality and count, read
// by client id, and the worn weapon's set bonuses from its bound list; F11 takes the worn weapon off: the move 2057 from equipment place 1 to the bag's
// first free place (25).
TEST_F(ClientRunTest, TheScriptsReadTheBagsFirstGoodsAndStripTheWeapon) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 2\n"
                "key 122\nwait 2\n";
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    return served().find("sample_server: message 2057 bytes") != std::string::npos;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", U8(u8"SampleBag first 物品1 quality 0 count 7 held 25 style Q0"),
                                 U8(u8"SampleBag suit 墨川 bonuses 1 first needs 2"), "TakeupItem 1",
                                 "SampleBag strip true"}))
      << r.output;
  const std::string log = served();
  EXPECT_TRUE(InOrder(log, {"sample_server: the role's bag is sent", "sample_server: message 2057 bytes 01001900000000\n"}))
      << log;
  EXPECT_EQ(CountOf(log, "message 2057 received"), 1u) << log;
}

// The trade with the mate: on the step word "deal" (once the welcome box is closed) the mate in
// view invites the role (7721); F3 uses the trade bubble and the run script accepts in its box.
// The server opens the trade (7721) with the sample material in the mate's first position and 500
// silver on his side; the run script right-clicks the bag's first goods into the trade, locks and
// confirms, and the server finishes the trade (7721). The partner's first slot shows the
// material's icon on the skin's panel and his money text names 500; the server's log holds the
// trade's requests in order, each with its 41 bytes.
TEST_F(ClientRunTest, TheMateTradesHisMaterialAndSilverForTheBagsFirstGoods) {
  namespace dl = deallayout;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  const auto slotShare = [&](const Picture& p, bool partner, const sampleicons::Icon& icon) {
    const int x = dl::kFormX + dl::SlotX(0), y = dl::kFormY + dl::SlotY(partner, 0);
    return ShareOf(p, x + 14, y + 14, x + 25, y + 25, near(icon.colour & 0xFFFFFFu));
  };
  // The form's panel between the two halves, right of the grids.
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, dl::kFormX + dl::kGridW + 30, dl::kFormY + 200, dl::kFormX + dl::kFormW - 12, dl::kFormY + 230,
                   ShowsPanel);
  };
  const auto shows = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && panelShare(p) > 0.9 && slotShare(p, true, sampleicons::kMaterial) > 0.8 &&
           slotShare(p, false, sampleicons::kGoods) > 0.8;
  };
  // Both sides locked (the mate's lock answers the role's): each side's cover dims its icon.
  const auto dimmedShare = [&](const Picture& p, bool partner, const sampleicons::Icon& icon) {
    const int x = dl::kFormX + dl::SlotX(0), y = dl::kFormY + dl::SlotY(partner, 0);
    return ShareOf(p, x + 14, y + 14, x + 25, y + 25, near(sampleframe::Over(sampleframe::kCoverVeil, icon.colour & 0xFFFFFFu)));
  };
  const auto dimmed = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && panelShare(p) > 0.9 && dimmedShare(p, true, sampleicons::kMaterial) > 0.8 &&
           dimmedShare(p, false, sampleicons::kGoods) > 0.8;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nkey 66\nwait-window GoodsForm\nwait 4\nkey 114\n"
                "wait-window MessageBox_BN_OK_02\nclick MessageBox_BN_OK_02\nwait-window DealForm\nwait 1\n"
                "right-click Bag1\nwait 1\nclick OwnSideLock\nwait 1\nlog-windows\nwait 1\nclick OwnSideCheckDeal\n"
                "wait-gone DealForm\nwait 1\n";
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n";
  bool said = false;
  size_t scanned = 0;
  fs::path shown, locked;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!said && runOutput_->find(closed) != std::string::npos) said = true, ServerStep(sampletrade::kStepWord);
    for (; scanned < world.size() && (shown.empty() || locked.empty()); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (shown.empty() && shows(p)) shown = world[scanned];
      if (!shown.empty() && locked.empty() && dimmed(p)) locked = world[scanned];
    }
    return runOutput_->find("run script: done") != std::string::npos &&
           ((!shown.empty() && !locked.empty()) || scanned >= world.size());
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto request = [](const std::string& bytes) {
    return "sample_server: trade request 7702 bytes " + bytes + std::string(82 - bytes.size(), '0') + "\n";
  };
  // Accept, the bag's place 20 into position 0, lock, and the commit with the serial of the put (3).
  EXPECT_TRUE(InOrder(log, {"sample_server: the mate invites the role to trade (7721)", request("02"),
                            "sample_server: the trade opens with the mate's material and 500 silver (7721)",
                            request("03" "1400" "0000"), request("06"), request("08" "03000000"),
                            "sample_server: the trade is finished (7721) at serial 3"}))
      << log;
  EXPECT_EQ(CountOf(log, "trade request 7702"), 4u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxAddBubble Deal", "SampleDeal bubble used", ": log-windows\n",
                                 U8(u8"OppositeSideLock \"已锁定\""), "OppositeSideSetMoneyNum \"", U8(u8"交易完成！")}))
      << r.output;
  const size_t money = r.output.find("OppositeSideSetMoneyNum \"");
  ASSERT_NE(money, std::string::npos);
  EXPECT_NE(r.output.substr(money, r.output.find('\n', money) - money).find("500"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_DEAL_FRAME"); keep && !shown.empty()) {
    fs::copy_file(shown, keep, fs::copy_options::overwrite_existing, ec_);
    if (!locked.empty()) fs::copy_file(locked, std::string(keep) + ".locked.png", fs::copy_options::overwrite_existing, ec_);
  }
  EXPECT_FALSE(shown.empty()) << "no frame shows the trade with the mate's material and the role's goods";
  EXPECT_FALSE(locked.empty()) << "no later frame shows both sides' items dimmed by their covers";
}

// The sample role's mount (--mount): C opens the sheet, its mount tab shows the deployed mount in
// slot 156 at refine level 2 of 4 (the stars 04..07 empty, 04 and 05 filled); "power up" opens
// the refine panel with the mount's values and stars, B the bag, the two stones go in by right click and the
// refine goes out (14621, type 141, 24 bytes: the mount's slot, the main stone's, one accessory);
// the server's success (14622) opens the result box with speed 150 to 160. Both model views show
// the mount's violet model.
TEST_F(ClientRunTest, TheSampleMountIsRefinedWithTwoStonesAndTheResultShowsBeforeAndAfter) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion --mount",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 67\nwait-window PlayerMainForm\n"
      "wait 1\nclick HorseView\nwait 1.5\nshot mount-page\nclick HorsePowerupButton\nwait-window HorsePowerupForm\n"
      "wait 1\nkey 66\nwait-window GoodsForm\nwait 1\nright-click Bag7\nwait 0.5\nright-click Bag8\nwait 0.5\n"
      "wait 2\nshot mount-stones\nclick MountPowerupPowerButton\nwait-window MountPowerupSuccessBox\nwait 1\nlog-windows\n"
      "shot mount-refined\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) { return out.find("run script: done") != std::string::npos; });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // GE_KEEP_MOUNT_FRAMES=<folder> keeps the frames and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_MOUNT_FRAMES")) {
    for (const char* name : {"mount-page.png", "mount-stones.png", "mount-refined.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // Type 141, the mount's slot 156, the main stone's bag slot 26, one accessory at 27.
  EXPECT_TRUE(InOrder(log, {"sample_server: mount request 24 bytes 8d0000009c0000001a00000001000000" "1b000000" "00000000\n",
                            "sample_server: the refine is answered (14622) as a success\n"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"MountPowerupSucessStartText1 \"150\"", "MountPowerupSucessEndText1 \"160\""})) << r.output;
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  // The page's fourth star filled, its eighth not there (maximum 4: 04..07).
  const Picture page = ReadPng(shots / "mount-page.png");
  ASSERT_EQ(page.width, 1024);
  const int starY = playerlayout::kFormY + playerlayout::kPageY + playerlayout::kStarY;
  const auto starX = [](int i) { return playerlayout::kFormX + playerlayout::kStarX + i * playerlayout::kStarStep; };
  const uint32_t gold = sampleframe::kStarGold & 0xFFFFFFu;
  EXPECT_GE(ShareOf(page, starX(4) + 4, starY + 4, starX(4) + 7, starY + 7, near(gold)), 0.8) << "Mount_Star04 filled";
  EXPECT_LT(ShareOf(page, starX(8) + 4, starY + 4, starX(8) + 7, starY + 7, near(gold)), 0.2) << "no eighth star";
  // The refine panel draws the same stars (its fourth filled, its sixth empty).
  const Picture refined = ReadPng(shots / "mount-stones.png");
  ASSERT_EQ(refined.width, 1024);
  const int refineY = horsepoweruplayout::kFormY + horsepoweruplayout::kStarY;
  const auto refineX = [](int i) { return horsepoweruplayout::kFormX + horsepoweruplayout::kStarX + i * horsepoweruplayout::kStarStep; };
  EXPECT_GE(ShareOf(refined, refineX(4) + 4, refineY + 4, refineX(4) + 7, refineY + 7, near(gold)), 0.8) << "MountPower_Star04";
  EXPECT_LT(ShareOf(refined, refineX(6) + 4, refineY + 4, refineX(6) + 7, refineY + 7, near(gold)), 0.2) << "MountPower_Star06 empty";
  // The mount's model in both views.
  const auto modelPixels = MountModelPixels;
  EXPECT_GE(modelPixels(page, playerlayout::kFormX + playerlayout::kAvatarX, playerlayout::kFormY + playerlayout::kPageY + 10,
                        200, 200),
            200)
      << "the mount's model in HorseAvatar";
  EXPECT_GE(modelPixels(refined, horsepoweruplayout::kFormX + horsepoweruplayout::kAvatarX,
                        horsepoweruplayout::kFormY + horsepoweruplayout::kAvatarY, horsepoweruplayout::kAvatarW,
                        horsepoweruplayout::kAvatarH),
            200)
      << "the mount's model in MountPowerupAvatar";
}

// The ferryman's stable (--mount): his dialogue open, 8 takes his stable row (function 41, kind
// 55) and the stable opens (7982 open, 7981, the content asked and answered with 7991: eight
// places, "1/2"). The sheet's mount page: a right click on the mount puts it into the stable's
// first place (7982 put from 156 to 0, 9 bytes), the server answers with it there; a click selects
// it (its details and refine stars 2 of 4); a right click takes it back (7982 take from 0 to 156).
TEST_F(ClientRunTest, TheFerrymansStableKeepsTheMountAndGivesItBack) {
  pid_t pid = -1;
  // The breeding's end waits for its step word (and the mate stays in the team meanwhile).
  const std::string options = "--no-companion --mount " + HeldSteps();
  namespace hs = horsestablelayouts;
  // The breeding opens over the sheet: a click on the sheet's bottom below it raises the sheet, one
  // on the breeding right of the sheet raises the breeding again.
  const std::string raiseSheet = std::to_string(playerlayout::kFormX + playerlayout::kFormW / 2) + " " +
                                 std::to_string((hs::kBreedY + hs::kBreedH + playerlayout::kFormY + playerlayout::kFormH) / 2);
  const std::string raiseBreed = std::to_string((playerlayout::kFormX + playerlayout::kFormW + hs::kBreedX + hs::kBreedW) / 2) +
                                 " " + std::to_string(hs::kBreedY + hs::kBreedH - 15);
  const std::string steps =
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 56\n"
      "wait-window HorseDepotForm\nwait 1\nkey 67\nwait-window PlayerMainForm\nwait 1\nclick HorseView\nwait 1\n"
      "right-click Horse1\nwait 2\nclick HorseDepot1\nwait 1.5\nlog-windows\nshot stable\nright-click HorseDepot1\n"
      "wait 2\nwait-window HorseBreedForm\nwait 1\nclick-at " + raiseSheet + "\nwait 1\nright-click Horse1\nwait 2\nclick-at " +
      raiseBreed + "\nwait 1\nlog-windows\nshot breed\n"
      "key 66\nwait-window GoodsForm\nwait 1\ndrag Bag7 MountBreedStone1\nwait 2\nlog-windows\nclick MountBreedOkButton1\nwait 2\n"
      "log-windows\nshot breed-confirmed\nwait-gone HorseBreedForm\nwait-notice 繁殖成功，幼崽2小时后出生，30分钟后可再次繁殖\nwait 1\n"
      "shot breed-end\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), steps.c_str()));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  bool endAsked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!endAsked && out.find(": shot breed-confirmed") != std::string::npos) {
      ServerStep("breed-end");
      endAsked = true;
    }
    return out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // GE_KEEP_STABLE_FRAMES=<folder> keeps the frame and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_STABLE_FRAMES")) {
    fs::copy_file(shots / "stable.png", fs::path(keep) / "stable.png", fs::copy_options::overwrite_existing, ec_);
    for (const char* shot : {"breed.png", "breed-confirmed.png", "breed-end.png"})
      fs::copy_file(shots / shot, fs::path(keep) / shot, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  // 9 bytes: the action, the source and target places, four unused bytes.
  EXPECT_TRUE(InOrder(log, {"sample_server: mount warehouse request 9 bytes 03",
                            "sample_server: mount warehouse request 9 bytes 000000000000000000\n",
                            "sample_server: mount warehouse request 9 bytes 019c00000000000000\n",
                            "sample_server: the mount is stabled (7991: stable slot 1)",
                            "sample_server: mount warehouse request 9 bytes 0200009c0000000000\n",
                            "sample_server: the mount is taken back (7991)",
                            "sample_server: the mount is put in (14622) and the mate puts his and confirms (14632)",
                            // Type 81: the stone's slot (the item bag's seventh place, 26) and the count.
                            "sample_server: mount request 24 bytes 510000001a00000002000000",
                            "sample_server: 2 stones are put in (14622) and the mate puts one (14632)",
                            "sample_server: mount request 24 bytes 65000000", "sample_server: the commit is answered (14622)",
                            "sample_server: the breeding succeeds (14632)"}))
      << log;
  // The server ended the breeding: hiding the form sends no quit (type 121).
  EXPECT_EQ(log.find("sample_server: mount request 24 bytes 79"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 41",
                                 "HorseDepotBreedProgressText \"1/5\"", U8(u8"HorseDepotNameText \"踏雪\""),
                                 U8(u8"HorseDepotLevelText \"3级\""), U8(u8"HorseDepotSpeciesText \"骏马\""),
                                 "HorseDepotPageText \"1/2\""}))
      << r.output;
  // The mate's breeding (14632 type 3) opens the form; the mount put in, his mount and his
  // confirmation (14632 types 4 and 7) show beside hers.
  EXPECT_TRUE(InOrder(r.output, {"HorseBreedForm shown at", U8(u8"MountBreedName1 \"踏雪\""),
                                 U8(u8"MountBreedName2 \"乌云\""), U8(u8"MountBreedOkButton2 \"已确认\"")}))
      << r.output;
  // Her two stones of 30 in 100 (1 - 0.7^2), his one; her commit turns her button to the cancel;
  // the success's notice names the breeding's two hours and the half hour's wait.
  EXPECT_TRUE(InOrder(r.output, {": drag Bag7 MountBreedStone1", "[Script] 100 ShowSplitter AxHorseBreedPutStuff 2",
                                 U8(u8"MountBreedBaby1 \"可得幼崽：骏马\""), U8(u8"MountBreedRatio1 \"成功率：51%\""),
                                 U8(u8"MountBreedRatio2 \"成功率：30%\""), ": click MountBreedOkButton1",
                                 U8(u8"MountBreedOkButton1 \"取消\""), ": shot breed-confirmed", ": wait-gone HorseBreedForm",
                                 U8(u8"繁殖成功，幼崽2小时后出生，30分钟后可再次繁殖")}))
      << r.output;
  // Panels open together stand side by side: the stable beside the sheet, the bag beside the
  // sheet and the breeding (their rectangles as the windows' logs give them, stable shot first).
  const auto loggedRect = [&](const char* form, size_t from) {
    FormRect f;
    const size_t at = r.output.find(std::string("run script:   ") + form + " \"\" [", from);
    if (at == std::string::npos || std::sscanf(r.output.c_str() + r.output.find('[', at), "[%d %d %d %d]", &f.x, &f.y, &f.w, &f.h) != 4)
      ADD_FAILURE() << form << " not logged after " << from;
    return f;
  };
  const auto apart = [](const FormRect& a, const FormRect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  const size_t stableLog = r.output.find(": log-windows\n", r.output.find(": click HorseDepot1\n"));
  const size_t bagLog = r.output.find(": log-windows\n", r.output.find(": drag Bag7 MountBreedStone1"));
  ASSERT_NE(stableLog, std::string::npos);
  ASSERT_NE(bagLog, std::string::npos);
  const FormRect depot = loggedRect(hs::kDepotForm, stableLog), sheet = loggedRect(playerlayout::kForm, stableLog);
  EXPECT_TRUE(apart(depot, sheet)) << "the stable " << depot << "over the sheet " << sheet;
  const FormRect bag = loggedRect("GoodsForm", bagLog), breedForm = loggedRect(hs::kBreedForm, bagLog);
  EXPECT_TRUE(apart(bag, loggedRect(playerlayout::kForm, bagLog))) << "the bag over the sheet";
  EXPECT_TRUE(apart(bag, breedForm)) << "the bag " << bag << "over the breeding " << breedForm;
  const Picture stable = ReadPng(shots / "stable.png");
  ASSERT_EQ(stable.width, 1024);
  // The first of the six places shows the mount's icon (the sample goods'), the other five none.
  for (int i = 0; i < 6; ++i) {
    const int x = hs::kDepotX + hs::kDepotSlotX + i * hs::kDepotSlotStep, y = hs::kDepotY + hs::kDepotSlotY;
    const double share = ShareOf(stable, x + 12, y + 12, x + 29, y + 29,
                                 [](uint32_t p) { return NearColour(p, sampleicons::kGoods.colour, 12); });
    if (i == 0)
      EXPECT_GE(share, 0.8) << "the stabled mount's icon";
    else
      EXPECT_LT(share, 0.2) << "place " << i + 1 << " is empty";
  }
  // Refine 2 of 4: stars 04 and 05 filled on the skin's gold, 06 and 07 empty.
  const auto starX = [](int star) { return hs::kDepotX + hs::kStarX + star * hs::kStarStep; };
  const int starY = hs::kDepotY + hs::kStarY;
  const auto gold = [](uint32_t p) { return NearColour(p, sampleframe::kStarGold, 12); };
  EXPECT_GE(ShareOf(stable, starX(4) + 4, starY + 4, starX(4) + 7, starY + 7, gold), 0.8) << "star 04 filled";
  EXPECT_GE(ShareOf(stable, starX(5) + 4, starY + 4, starX(5) + 7, starY + 7, gold), 0.8) << "star 05 filled";
  EXPECT_LT(ShareOf(stable, starX(6) + 4, starY + 4, starX(6) + 7, starY + 7, gold), 0.2) << "star 06 empty";
  // The mount's model in the stable's view and in both breeding views.
  EXPECT_GE(MountModelPixels(stable, hs::kDepotX + hs::kDepotAvatarX, hs::kDepotY + hs::kDepotAvatarY, hs::kDepotAvatarW,
                             hs::kDepotAvatarH),
            200)
      << "the mount's model in HorseDepotAvatar";
  const Picture confirmed = ReadPng(shots / "breed-confirmed.png");
  ASSERT_EQ(confirmed.width, 1024);
  for (int k = 0; k < 2; ++k)
    EXPECT_GE(MountModelPixels(confirmed, hs::kBreedX + k * hs::kBreedSideW + hs::kBreedAvatarX, hs::kBreedY + hs::kBreedAvatarY,
                               hs::kBreedAvatarSide, hs::kBreedAvatarSide),
              200)
        << "the mount's model in MountBreedAvatar" << k + 1;
  const auto count = [](const Picture& shot, int left, int top, int w, int h, auto test) {
    int n = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) n += test(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  // The skin's buttons draw their captions: hers ("确定") white, his ("已确认", disabled) grey
  // under the confirmation's veil (its rows inside the bevel's lines).
  const Picture breed = ReadPng(shots / "breed.png");
  ASSERT_EQ(breed.width, 1024);
  const auto white = [](uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200; };
  const uint32_t veil = sampleframe::kCoverVeil, alpha = veil >> 24, grey = 0x90;
  const auto veiledGrey = [&](uint32_t p) {
    for (int c = 0; c < 3; ++c) {
      const int under = int((veil >> (16 - 8 * c) & 0xFF) * alpha + grey * (255 - alpha)) / 255;
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - under) > 4) return false;
    }
    return true;
  };
  const int okX = hs::kBreedX + hs::kBreedOkX, okY = hs::kBreedY + hs::kBreedOkY;
  EXPECT_GE(count(breed, okX, okY, hs::kBreedOkW, 22, white), 20) << "MountBreedOkButton1's caption";
  EXPECT_GE(count(breed, okX + hs::kBreedSideW + 2, okY + 3, hs::kBreedOkW - 4, 17, veiledGrey), 20)
      << "MountBreedOkButton2's caption";
}

}  // namespace clientrun
