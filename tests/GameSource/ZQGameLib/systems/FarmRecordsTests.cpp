// The farm requests byte for byte at their sizes, and the farm records read from their protocol
// records: each land state's fields, theft and feeding lists cut to their arrays while the counts
// keep the server's value, 64-bit outputs cut to their low 32 bits, log outputs chosen by the
// operation, both thefts, and bodies cut anywhere or full of 0xFF bytes read without a byte past
// their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxFarmRequests.h"
#include "net/NetMsgBody.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestMainPlayerId.h"

namespace farmrecords {

using Bytes = std::vector<uint8_t>;
namespace fw = farm_wire;
// The two ids share their upper half and differ in the lower one. Both halves are non-zero, so an
// id cut to 32 bits or a mix-up of player and friend changes the compared bytes.
constexpr uint64_t kMe = 0x0001000000000123ull, kFriend = 0x0001000000000456ull;

// Writes the low byte first, so Le(0xFFFF, 2) gives FF FF and Le(1, 4) gives 01 00 00 00. The
// width may not pass 8, because a shift by 64 bits or more is undefined.
Bytes Le(uint64_t v, int width) {
  Bytes b;
  for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The record as the server reads it: the unpacked bytes, trailing zeros past its size dropped.
Bytes Trimmed(const Bytes& body, size_t size) {
  // A non-zero byte past the size returns the whole body, so the comparison fails and prints the
  // stray byte instead of hiding it.
  for (size_t i = size; i < body.size(); ++i)
    if (body[i] != 0) return body;
  // std::min keeps the end iterator inside a body shorter than the record. The short result then
  // differs from the expected bytes.
  return Bytes(body.begin(), body.begin() + std::min(size, body.size()));
}

// Tests the sending side with a recorded network. The main player's id is shared state that the
// requests read for themselves: stealing takes the friend's id alone, yet its body starts with
// kMe. SetUp therefore sets the id and TearDown puts it back to 0.
class FarmRequests : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(net.ok());
    SetTestMainPlayerId(kMe);
  }
  void TearDown() override { SetTestMainPlayerId(0); }
  RecordingNetSystem net;
};

TEST_F(FarmRequests, EachRequestLeavesAtItsSizeWithItsFields) {
  const AxIdType me = AxIdType::FromValue(kMe), other = AxIdType::FromValue(kFriend);
  const Bytes name = Cat({Bytes{0xC5, 0xF3, 0xD3, 0xD1}, Bytes(28, 0)});  // "朋友", zero-padded to 32
  // Both forms of the data request are 44 bytes long. After the player's id comes a selector, 1
  // for an id or 2 for a name, and then a 32-byte area. An id fills 8 of those bytes and leaves 24
  // zero, and the name passed beside it does not appear. The crop harvest index of -1 leaves as
  // the 16 bits 0xFFFF.
  const struct {
    const char* call;
    // A plain function pointer takes lambdas without captures only, so the calls build their ids
    // from the constants and not from locals of the test.
    bool (*send)();
    int id;
    Bytes bytes;
  } cases[] = {
      {"data by id", [] { return RequestFarmData(AxIdType::FromValue(kFriend), "ignored"); }, 16601,
       Cat({Le(kMe, 8), Le(1, 4), Le(kFriend, 8), Bytes(24, 0)})},
      {"data by name", [] { return RequestFarmData(AxIdType(), "\xC5\xF3\xD3\xD1"); }, 16601,
       Cat({Le(kMe, 8), Le(2, 4), name})},
      {"plant", [] { return RequestFarmPlantOne(AxIdType::FromValue(kMe), 3, 9001); }, 16611,
       Cat({Le(kMe, 8), Le(3, 4), Le(9001, 4)})},
      {"harvest one", [] { return RequestFarmHarvestOne(AxIdType::FromValue(kMe), 36); }, 16615,
       Cat({Le(kMe, 8), Le(36, 4)})},
      {"harvest all", [] { return RequestFarmHarvestAll(AxIdType::FromValue(kMe)); }, 16617, Le(kMe, 8)},
      {"plough", [] { return RequestFarmPlowOne(AxIdType::FromValue(kMe), 2); }, 16613, Cat({Le(kMe, 8), Le(2, 4)})},
      {"feed", [] { return RequestFarmSpccropFeed(AxIdType::FromValue(kMe), AxIdType::FromValue(kFriend), 1); }, 16631,
       Cat({Le(kMe, 8), Le(kFriend, 8), Le(1, 2)})},
      {"crop harvest", [] { return RequestFarmSpccropHarvest(AxIdType::FromValue(kMe), -1); }, 16633,
       Cat({Le(kMe, 8), Le(0xFFFF, 2)})},
      {"log", [] { return RequestFarmLog(AxIdType::FromValue(kFriend)); }, 16641, Le(kFriend, 8)},
      {"steal all", [] { return RequestFarmStolenAll(AxIdType::FromValue(kFriend)); }, 16623,
       Cat({Le(kMe, 8), Le(kFriend, 8)})},
      {"steal one", [] { return RequestFarmStolenOne(AxIdType::FromValue(kFriend), 5); }, 16621,
       Cat({Le(kMe, 8), Le(kFriend, 8), Le(5, 4)})},
  };
  (void)me, (void)other;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Each case starts from an empty recording, so the count of one below belongs to this call
    // alone.
    net.Clear();
    EXPECT_TRUE(c.send());
    const auto sent = net.Sent();
    // Guards sent[0]. On a failure it ends the whole test, so the cases after it do not run.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.id);
    EXPECT_EQ(Trimmed(sent[0].body, c.bytes.size()), c.bytes);
  }
}

TEST_F(FarmRequests, NothingLeavesWithoutATargetAndTwelveFriendsSendTenCountedAsTen) {
  // An empty id selects the lookup by name, so an empty or null name leaves nothing to ask for and
  // the call answers false.
  EXPECT_FALSE(RequestFarmData(AxIdType(), ""));
  EXPECT_FALSE(RequestFarmData(AxIdType(), nullptr));
  AxFarmStatusQueryer none;
  EXPECT_FALSE(RequestFarmFriendStatus(none));
  EXPECT_TRUE(net.Sent().empty());

  // A name of 40 bytes keeps 31 and its terminator.
  EXPECT_TRUE(RequestFarmData(AxIdType(), std::string(40, 'a').c_str()));
  ASSERT_EQ(net.Sent().size(), 1u);
  const Bytes named = net.Sent()[0].body;
  // The name starts at offset 12, after the 8-byte id and the 4-byte selector. Its 31 letters fill
  // offsets 12 to 42, and the terminator takes offset 43, the last of the 32 bytes.
  EXPECT_EQ(std::string(named.begin() + 12, named.begin() + 43), std::string(31, 'a'));
  EXPECT_EQ(named.at(43), 0);

  net.Clear();
  AxFarmStatusQueryer roles;
  // The constructor takes the low half first: AxIdType(1, 0x10000) is 0x0001000000000001, the
  // value that the expected bytes below build with the OR.
  for (uint32_t i = 1; i <= 12; ++i) roles.push(AxIdType(i, 0x10000));
  EXPECT_TRUE(RequestFarmFriendStatus(roles));
  // Ten of the twelve ids are sent and the other two are dropped with them. A caller with more
  // than ten friends can't send the same list again for the rest.
  EXPECT_EQ(roles.getSize(), 0u) << "the list is used up";
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 16651);
  // The count says how many ids follow: ten, not the twelve asked for.
  Bytes expected = Cat({Le(10, 4), Le(kMe, 8)});
  // The expected record grows to 4 + 8 + 10 * 8 = 92 bytes: the count, the player's id and ten ids
  // in the order they were pushed.
  for (uint32_t i = 1; i <= 10; ++i) expected = Cat({expected, Le(0x0001000000000000ull | i, 8)});
  EXPECT_EQ(Trimmed(sent[0].body, fw::kStatusReqSize), expected);

  // The log request has a valid target here, so the false result comes from the connection alone.
  net.SetConnected(false);
  EXPECT_FALSE(RequestFarmLog(AxIdType::FromValue(kMe)));
}

// A land at offset at of b: status, then the member of that status.
void PutLand(HostRecordBuilder& b, size_t at, int32_t status, int32_t seed, uint32_t time, int32_t allOutput,
             int32_t thefts) {
  // The common part of a land: status at 0, seed at 4, a fixed 30 at 8 and the time at 12. The
  // reader decides by the status whether that time is a planting or a ripening time.
  b.Put<int32_t>(at, status).Put<int32_t>(at + 4, seed).Put<int32_t>(at + 8, 30).Put<uint32_t>(at + 12, time);
  // Five outputs, 10 to 14, fill offsets 16 to 35. Their values differ so that a field read from a
  // neighbour's place shows: familyAddOutput is expected as 12, the third of them.
  for (int i = 0; i < 5; ++i) b.Put<int32_t>(at + 16 + 4 * size_t(i), 10 + i);
  b.Put<int32_t>(at + 36, allOutput);
  // A theft list is written for a mature land only. The count may be larger than the entries
  // written, which is how the test claims 6 thefts with 4 stored.
  if (status == fw::kLandMature) {
    b.Put<int32_t>(at + 40, thefts);
    // An entry takes 12 bytes, an 8-byte id and a 4-byte time without padding. Entry 3 starts at
    // 44 + 36 = 80 and holds 503 and 73.
    for (size_t i = 0; i < fw::kStolenMax; ++i) b.Put<uint64_t>(at + 44 + 12 * i, 500 + i).Put<uint32_t>(at + 52 + 12 * i, 70 + uint32_t(i));
  }
}

TEST(FarmRecords, LandsAndCropsKeepTheirStatesMemberAndCutTheirLists) {
  HostRecordBuilder planted(fw::kLandSize), mature(fw::kLandSize), idle(fw::kLandSize), odd(fw::kLandSize);
  PutLand(planted, 0, fw::kLandPlanted, 4001, 1000, 99, 0);
  PutLand(mature, 0, fw::kLandMature, 4002, 2000, 77, 6);
  // An idle land has a single byte of its own at offset 4. The 5 at offset 8 is bait: it must not
  // turn up in roleLevel.
  idle.Put<int32_t>(0, fw::kLandIdle).Put<uint8_t>(4, 0xAB).Put<int32_t>(8, 5);
  odd.Put<int32_t>(0, 9).Put<int32_t>(4, 1234);
  const auto land = [](const HostRecordBuilder& b) {
    return AxFarmLand(NetMsgBody(b.Bytes().data(), int(b.Size())));
  };
  const AxFarmLand p = land(planted), m = land(mature), i = land(idle), o = land(odd);
  // Even the land with the unknown status 9 counts as valid, so bValid says that a record was read
  // and not that its status is known.
  EXPECT_TRUE(p.bValid && m.bValid && i.bValid && o.bValid);
  EXPECT_EQ(p.plantTime, 1000u);
  EXPECT_EQ(p.matrueTime, 0u);
  EXPECT_EQ(p.seedId, 4001);
  EXPECT_EQ(p.allOutput, 99);
  EXPECT_EQ(p.familyAddOutput, 12);
  EXPECT_EQ(m.plantTime, 0u);
  EXPECT_EQ(m.matrueTime, 2000u);
  EXPECT_EQ(m.stolenTimes, 6) << "the count keeps the server's value";
  EXPECT_EQ(m.getStoleInfo(3).actorId.ToValue(), 503u);
  EXPECT_EQ(m.getStoleInfo(3).optTime, 73u);
  // The index is checked against the array and not against stolenTimes: 5 is below the claimed 6,
  // yet the answer is an empty entry.
  EXPECT_EQ(m.getStoleInfo(5).actorId.ToValue(), 0u) << "past the four thefts";
  EXPECT_EQ(i.noneData, 0xAB);
  EXPECT_EQ(i.roleLevel, 0);
  EXPECT_EQ(o.status, 9u);
  EXPECT_EQ(o.seedId, 0) << "an unknown status copies nothing more";

  // A feeding crop with 12 feedings keeps 10; growing and mature crops keep their times only.
  HostRecordBuilder feed(fw::kCropSize), growing(fw::kCropSize);
  feed.Put<int32_t>(0, 7).Put<int32_t>(4, fw::kCropFeed).Put<int32_t>(8, 12);
  for (size_t k = 0; k < fw::kFeedMax; ++k) feed.Put<uint64_t>(12 + 12 * k, 900 + k);
  // A growing crop keeps its time at offset 12, where a feeding crop has its first feeder's id.
  // The 40 at offset 8 must not be taken for a feeding count, so feedTime is expected as 0.
  growing.Put<int32_t>(0, 8).Put<int32_t>(4, fw::kCropGrowing).Put<int32_t>(8, 40).Put<uint32_t>(12, 3333);
  AxSpecialCropData f(NetMsgBody(feed.Bytes().data(), int(feed.Size())));
  const AxSpecialCropData g(NetMsgBody(growing.Bytes().data(), int(growing.Size())));
  EXPECT_EQ(f.feedTime, 12);
  EXPECT_EQ(f.otherFeedInfo[9].actorId.ToValue(), 909u);
  // The pointer leads into the crop's own array, so it is good only as long as the crop object
  // lives. Index 10 gives null although the count says 12.
  EXPECT_EQ(f.GetOtherRoleOptInfo(9), &f.otherFeedInfo[9]);
  EXPECT_EQ(f.GetOtherRoleOptInfo(10), nullptr);
  EXPECT_EQ(g.startTime, 3333u);
  EXPECT_EQ(g.matureTime, 0u);
  EXPECT_EQ(g.feedTime, 0);
}

TEST(FarmRecords, WholeFarmsHarvestsThefsLogsAndStatesFromTheirAnswers) {
  // The farm: 3 lands claimed, the name without its terminator, both crops whatever the count.
  HostRecordBuilder data(fw::kDataRspSize);
  data.Put<int32_t>(0, -3).Put<int32_t>(12, 88);
  const size_t crop = fw::kCropDataAt;
  // The 32 letters fill offsets 12 to 43 of the crop data, right up to the land count at 44. A
  // reader that looked for a terminator would run on into that count.
  data.Put<uint32_t>(crop, 55).Put<uint64_t>(crop + 4, kFriend).Text(crop + 12, std::string(32, 'n'), 32);
  data.Put<int32_t>(crop + 44, 3);
  // Four lands are written but three are claimed, so the fourth holds real data that must stay
  // unread.
  for (size_t i = 0; i < 4; ++i) PutLand(data, crop + fw::kAllCropLands + fw::kLandSize * i, fw::kLandPlanted, 100 + int(i), 1, 1, 0);
  // Fills the second crop only, status at 4 and time at 12 within it. Its matureTime shows that
  // the reader steps by kCropSize.
  data.Put<int32_t>(crop + fw::kAllCropSpecial + fw::kCropSize + 4, fw::kCropMature).Put<uint32_t>(crop + fw::kAllCropSpecial + fw::kCropSize + 12, 4444);
  const NetMsgBody body(data.Bytes().data(), int(data.Size()));
  // The farm is read from two places of one answer: the crop data first, then the part from offset
  // 4, which supplies the power put at offset 12.
  const AxFarmData farm(body.From(crop), body.From(4));
  EXPECT_EQ(farm.userId, 55u);
  EXPECT_EQ(farm.actorId.ToValue(), kFriend);
  EXPECT_EQ(farm.power, 88u);
  EXPECT_EQ(farm.famerName, std::string(32, 'n')) << "a name without terminator fills its field";
  EXPECT_EQ(farm.getLandData(2).seedId, 102);
  EXPECT_FALSE(farm.getLandData(3).bValid) << "past landNum";
  EXPECT_FALSE(farm.landData[3].bValid);
  EXPECT_EQ(farm.getSpecialCropData(1).matureTime, 4444u);
  EXPECT_FALSE(farm.getSpecialCropData(2).bValid);

  // Harvest of all: 5 000 000 000 of a kind shows its low 32 bits; 40 lands claimed keep 37.
  HostRecordBuilder all(fw::kHarvestAllSize);
  all.Put<uint64_t>(4, kMe).Put<int32_t>(12, 40);
  for (size_t i = 0; i < fw::kLands; ++i)
    all.Put<int16_t>(fw::kHarvestAllOutputs + 10 * i, 5).Put<int64_t>(fw::kHarvestAllOutputs + 10 * i + 2, 5000000000ll);
  const AxFarmHarvestAll harvest(NetMsgBody(all.Bytes().data(), int(all.Size())));
  EXPECT_EQ(harvest.landNum, 40);
  // 5 000 000 000 - 4 294 967 296 = 705 032 704. Index 36 is the last of the 37 lands, so the step
  // of 10 bytes per output is checked over the whole list.
  EXPECT_EQ(harvest.getLandOutput(36).count, 705032704u);
  EXPECT_TRUE(harvest.getLandOutput(36).bValid);
  EXPECT_FALSE(harvest.getLandOutput(37).bValid);

  // Thefts: one land names its index with lists of one; all lands -1 with the pairs the record holds.
  HostRecordBuilder one(fw::kStolenOneSize), many(fw::kStolenAllSize);
  one.Put<uint64_t>(4, kMe).Put<uint64_t>(12, kFriend).Put<int32_t>(20, 9).Put<int32_t>(24, 2).Put<int32_t>(28, 6);
  PutLand(one, fw::kStolenOneLand, fw::kLandMature, 3, 3, 3, 1);
  many.Put<int32_t>(28, 2).Put<int32_t>(32, 2);
  // The two theft answers differ in layout, so the caller names the one it has with a tag. Offset
  // 28 is the land's index in the first, while the 2 there in the second gives no index and
  // iLandIdx stays -1.
  const AxFarmStolenAllData a(NetMsgBody(one.Bytes().data(), int(one.Size())), AxFarmStolenAllData::OneLand{});
  const AxFarmStolenAllData b(NetMsgBody(many.Bytes().data(), int(many.Size())), AxFarmStolenAllData::AllLands{});
  EXPECT_EQ(a.iLandIdx, 6);
  EXPECT_EQ(a.iStolen_land_num, 1);
  EXPECT_EQ(a.iPower_cost, 2);
  ASSERT_EQ(a.m_FarmLands.size(), 1u);
  EXPECT_EQ(a.m_FarmLands[0].stolenTimes, 1);
  EXPECT_EQ(a.m_LandOutputs.size(), 1u);
  EXPECT_EQ(b.iLandIdx, -1);
  EXPECT_EQ(b.m_FarmLands.size(), 2u);
  EXPECT_EQ(b.m_LandOutputs.size(), 2u);

  // The log: an entry of operation 9 carries one zero, not-valid output per announced output.
  HostRecordBuilder log(fw::kLogRspSize);
  log.Put<uint64_t>(4, kFriend).Put<int16_t>(12, 2);
  // The operation sits at 44 and the number of outputs at 46 within an entry. Five outputs are
  // announced here, nOutput_num keeps the 5 and the list stops at 3.
  log.Put<int16_t>(fw::kLogData + 44, 9).Put<int16_t>(fw::kLogData + 46, 5);
  const size_t second = fw::kLogData + fw::kLogDataSize;
  log.Text(second + 8, "thief", 32).Put<int16_t>(second + 44, 12).Put<int16_t>(second + 46, 1);
  // The output is packed without padding: two bytes at 48, the 64-bit count at 50 and the item id
  // at 58. An aligned struct laid over it would read the wrong bytes.
  log.Put<int16_t>(second + 48, 6).Put<int64_t>(second + 50, 40).Put<int32_t>(second + 58, 321);
  const AxFarmLogDataSet logs(NetMsgBody(log.Bytes().data(), int(log.Size())));
  ASSERT_EQ(logs.m_LogDataVector.size(), 2u);
  EXPECT_EQ(logs.m_LogDataVector[0].nOutput_num, 5);
  ASSERT_EQ(logs.m_LogDataVector[0].Outputs.size(), 3u);
  EXPECT_FALSE(logs.m_LogDataVector[0].Outputs[2].bValid);
  EXPECT_EQ(logs.m_LogDataVector[1].szActor_name, "thief");
  ASSERT_EQ(logs.m_LogDataVector[1].Outputs.size(), 1u);
  EXPECT_EQ(logs.m_LogDataVector[1].Outputs[0].itemId, 321) << "a crop operation reads the crop output";
  EXPECT_EQ(logs.m_LogDataVector[1].Outputs[0].count, 40u);

  // Friends' states: a negative count holds none, 11 hold 10.
  HostRecordBuilder states(fw::kStatusRspSize);
  states.Put<int32_t>(12, 11).Put<int32_t>(16, 4).Put<int32_t>(fw::kStatusList, 1).Put<uint64_t>(fw::kStatusList + 4, kFriend);
  const AxFarmStatusList list(NetMsgBody(states.Bytes().data(), int(states.Size())));
  EXPECT_EQ(list.iRole_num, 11);
  EXPECT_EQ(list.StatusList.size(), 10u);
  EXPECT_EQ(list.StatusList[0].actorId.ToValue(), kFriend);
  // Put overwrites the earlier count in the same record, so the entry for the friend is still
  // there and the negative count alone empties the list.
  states.Put<int32_t>(12, -1);
  EXPECT_TRUE(AxFarmStatusList(NetMsgBody(states.Bytes().data(), int(states.Size()))).StatusList.empty());
}

// Every prefix of a full answer and a body of 0xFF bytes: read within their bytes (the sanitizer
// sees each as an exact heap block), lists within their arrays.
TEST(FarmRecords, CutAndWildBodiesReadOnlyTheirBytes) {
  const size_t sizes[] = {fw::kDataRspSize, fw::kHarvestAllSize, fw::kStolenOneSize, fw::kStolenAllSize,
                          fw::kLogRspSize, fw::kStatusRspSize, fw::kFeedRspSize};
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    // Walks byte by byte through the first and last 200 bytes and in steps of 97 between. The
    // large step is taken only with at least 200 bytes left, so the loop can't jump over the full
    // size.
    for (size_t cut = 0; cut <= size; cut += (cut < 200 || size - cut < 200) ? 1 : 97) {
      // Zeros make the counts 0, and 0xFF bytes make them -1 or the largest unsigned value, the
      // two ends that a list reader has to cope with.
      for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
        std::vector<uint8_t> exact(cut, fill);
        // An empty body is passed as null with length 0, so the readers are tried without a
        // pointer as well.
        const NetMsgBody b(exact.empty() ? nullptr : exact.data(), int(exact.size()));
        // Each body goes through all the readers, whatever record its size came from. For short
        // cuts the offset lies past the end, so From is tried there too.
        const AxFarmData farm(b.From(fw::kCropDataAt), b.From(4));
        const AxFarmHarvestAll harvest(b);
        const AxFarmStolenAllData all(b, AxFarmStolenAllData::AllLands{});
        const AxFarmStolenAllData one(b, AxFarmStolenAllData::OneLand{});
        const AxFarmLogDataSet logs(b);
        const AxFarmStatusList states(b);
        const AxSpecialCropData crop(b.From(fw::kFeedCrop));
        EXPECT_LE(all.m_FarmLands.size(), fw::kLands);
        EXPECT_LE(logs.m_LogDataVector.size(), fw::kLogMax);
        EXPECT_LE(states.StatusList.size(), fw::kRolesMax);
        for (const AxFarmLogData& entry : logs.m_LogDataVector) EXPECT_LE(entry.Outputs.size(), fw::kLogOutputs);
        EXPECT_LE(farm.famerName.size(), fw::kNameSize);
        (void)harvest, (void)one, (void)crop;
      }
    }
  }
}

}  // namespace farmrecords
