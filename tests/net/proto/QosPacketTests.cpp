// Quality-of-service packets: a report inside its packet, written out; answers from the
// report server unpacked at the sender's version; defaults; untrusted answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib_src/kdx/KdxLayout.h"
#include "tests/net/proto/ProtoTestUtil.h"

namespace {

using namespace prototest;

// Packs filled packets and compares the bytes with hex written out by hand, then unpacks such
// bytes and checks the record that comes back. Most steps go through the shared Pack and Unpack
// helpers with a meta found by name. The codec is called directly where a packet must be written
// at version 10, since the packing helpers always use the meta's current version. Damaged copies
// of a good answer show which error each kind of damage gives.
std::unique_ptr<QOSCSPkg> ReportPacket() {
  auto pkg = Zeroed<QOSCSPkg>();
  pkg->Head.Magic = QOS_CS_MAGIC;
  pkg->Head.Cmd = QOS_REP;
  pkg->Head.ProtoVer = 11;
  pkg->Head.Seq = 42;
  QOSRep& rep = pkg->Body.QOSRep;
  rep.BusinessID = 117;
  rep.QosNum = 1;
  // The count decides how many list slots are packed, so the unused ones never reach the network
  // bytes.
  rep.QosList[0].QosID = 5001;
  // This flag selects the union member, so it has to agree with the Comm part filled in below.
  rep.QosList[0].AppendDescFlag = QOS_APPEND_DESC_COMM;
  QOSAppendDescComm& comm = rep.QosList[0].AppendDesc.Comm;
  comm.IntNum = 3;
  comm.IntList[0] = 13;
  comm.IntList[1] = -5;
  comm.IntList[2] = 10001;
  comm.StrNum = 1;
  std::strcpy(comm.StrList[0], "abc");
  return pkg;
}

// The head is 16 bytes (00 10) and the body 62 (00 3e). Numbers go out high byte first, so -5
// becomes ff ff ff fb and 10001 becomes 00 00 27 11.
const char* const kReport =
    "75 72  00 10  00 3e  00 05  00 00 00 0b  00 00 00 2a"  // head
    "  00 00 00 75  00 00 00 01 00  00 00 00 01 00  00 00 00 01"
    "  00 00 13 89  00 00 00 00  00 00 00 02"
    "  00 00 00 03  00 00 00 0d ff ff ff fb 00 00 27 11  00 00 00 01  00 00 00 04 61 62 63 00"
    "  00 00 00 00";  // Flag, from version 11

TEST(QosGolden, ReportInsideItsPacket) {
  auto pkg = ReportPacket();
  LPKDXMETA meta = QosMeta("QOSCSPkg");
  const Packed p = Pack(meta, *pkg);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex(kReport)));
  auto back = Zeroed<QOSCSPkg>();
  const Unpacked u = Unpack(meta, p.net, *back);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, p.net.size());
  pkg->Head.HeadLen = 16;  // lengths written by the codec
  pkg->Head.BodyLen = 0x3e;
  // Compares whole records, unused slots included, which works because both started out zeroed.
  EXPECT_EQ(HostBytes(*back), HostBytes(*pkg));
}

// An answer is unpacked first as a head to learn the sender's version, then whole at it:
// a version-10 report leaves the newer flag at its default.
TEST(QosGolden, OlderVersionLeavesTheNewerFieldAtItsDefault) {
  auto pkg = ReportPacket();
  // Set to a value other than the default, so a flag that slipped through would show up after
  // unpacking.
  pkg->Body.QOSRep.Flag = 1;
  LPKDXMETA meta = QosMeta("QOSCSPkg");
  // Despite its name this holds the packet at the current version, 11, because PackRaw passes the
  // meta's own version.
  const Packed at10 = PackRaw(meta, pkg.get(), sizeof(QOSCSPkg));
  ASSERT_EQ(at10.rc, 0);
  std::unique_ptr<uint8_t[]> buf(new uint8_t[102400]);
  KdxBuffer net{reinterpret_cast<char*>(buf.get()), 102400};
  KdxBuffer host{reinterpret_cast<char*>(pkg.get()), sizeof(QOSCSPkg)};
  ASSERT_EQ(KdxCodec::Pack(meta, &net, &host, 10), 0);
  const Bytes old(buf.get(), buf.get() + net.iBuff);
  EXPECT_EQ(old.size() + 4, at10.net.size()) << "no flag at version 10";
  // Bytes 4 and 5 are the body length: 0x3e less the 4 bytes of the flag is 0x3a.
  EXPECT_EQ(ToHex(Bytes(old.begin() + 4, old.begin() + 6)), "00 3a");

  auto head = Zeroed<QOSCSPkgHead>();
  ASSERT_EQ(Unpack(QosMeta("QOSCSPkgHead"), old, *head).rc, 0);
  auto back = Zeroed<QOSCSPkg>();
  // A leftover value proves that unpacking writes the default instead of leaving the field
  // untouched.
  back->Body.QOSRep.Flag = 0x77;
  // The version is given by hand, because ProtoVer in these bytes is still 11.
  const Unpacked u = Unpack(meta, old, *back, 10);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, old.size());
  EXPECT_EQ(Val(back->Body.QOSRep.Flag), 0);
  EXPECT_EQ(Val(back->Body.QOSRep.QosList[0].QosID), 5001);
}

// Default values carried in the metadata.
TEST(QosSchema, DefaultsOfTheHeadsReportsAndMasks) {
  struct Default {
    LPKDXLIB (*lib)();
    const char* record;
    const char* entry;
    // The bytes as stored in the image, low byte first: the magic is 72 75 here but 75 72 in a
    // packet.
    std::string bytes;
  };
  const Default defaults[] = {
      {KdxLib_qos_cs, "QOSCSPkgHead", "Magic", "72 75"},
      {KdxLib_qos_ss, "QOSSSPkgHead", "Magic", "73 75"},
      {KdxLib_qos_cs, "QOSCSQosRep", "AppendDescFlag", "02 00 00 00"},
      {KdxLib_qos_cs, "QOSRep", "Flag", "00 00 00 00"},
      {KdxLib_qos_cs, "QosCSGameSvrList", "Mask", "30 2e 30 2e 30 2e 30 00"},
  };
  for (const Default& d : defaults) {
    LPKDXMETA m = KdxCodec::FindMeta(d.lib(), d.record);
    ASSERT_NE(m, nullptr) << d.record;
    const unsigned char* entry = nullptr;
    for (int i = 0; i < KdxCodec::GetEntryCount(m); ++i)
      if (std::strcmp(KdxCodec::GetEntryName(KdxCodec::GetEntryAt(m, i)), d.entry) == 0)
        entry = reinterpret_cast<const unsigned char*>(KdxCodec::GetEntryAt(m, i));
    ASSERT_NE(entry, nullptr) << d.entry;
    const unsigned char* meta = reinterpret_cast<const unsigned char*>(m);
    // Default offsets count from the start of the data area. A meta knows its own offset, so
    // subtracting it from the meta's address gives that start.
    const unsigned char* data = meta - kdx::ReadI32(meta + kdx::meta::SelfOffset);
    const int32_t size = kdx::ReadI32(entry + kdx::ent::DefaultSize);
    const int32_t at = kdx::ReadI32(entry + kdx::ent::DefaultOffset);
    ASSERT_GT(size, 0) << d.entry;
    EXPECT_EQ(ToHex(Bytes(data + at, data + at + size)), ToHex(Hex(d.bytes))) << d.record << "." << d.entry;
  }
}

// The body is 70 bytes (00 46). The port 00 00 1f 40 is 8000, and the length 9 before each address
// counts its closing NUL.
const char* const kQualityAnswer =
    "75 72  00 10  00 46  00 04  00 00 00 0b  00 00 00 2a"
    "  00 50  00 01  00 02  00 18  00 00 00 01 00 00 00 02 00 00 00 03"
    "  00 00 00 01  00 00 00 09 31 30 2e 30 2e 30 2e 31 00  00 00 1f 40"
    "  00 00 00 08 30 2e 30 2e 30 2e 30 00  00 00 00 01  00 00 00 09 31 30 2e 30 2e 30 2e 32 00";

TEST(QosBadInput, AnswersFromTheReportServer) {
  LPKDXMETA meta = QosMeta("QOSCSPkg");
  const Bytes full = Hex(kQualityAnswer);
  auto pkg = Zeroed<QOSCSPkg>();
  ASSERT_EQ(Unpack(meta, full, *pkg).rc, 0) << KdxCodec::ErrorBuffer();
  const QOSGetRes res = pkg->Body.QOSGetRes;
  EXPECT_EQ(Val(res.Score), 0x50);
  EXPECT_STREQ(res.ConndIPPortList[0].ConndIP, "10.0.0.1");
  EXPECT_EQ(Val(res.ConndIPPortList[0].ConndPort), 8000u);
  EXPECT_STREQ(res.GameSvrList.Mask, "0.0.0.0");
  EXPECT_STREQ(res.GameSvrList.GameSvrIPList[0], "10.0.0.2");
  // Tries each shorter prefix, from nothing up to one byte missing. The helper copies it to a
  // buffer of just that size, so a read past the cut is visible to the sanitizers.
  for (size_t n = 0; n < full.size(); ++n) {
    EXPECT_LT(Unpack(meta, Bytes(full.begin(), full.begin() + n), *pkg).rc, 0) << "cut to " << n;
  }
  Bytes tooMany = full;
  tooMany[18] = 0;
  tooMany[19] = 33;  // QosNum above 32
  EXPECT_EQ(Unpack(meta, tooMany, *pkg).rc, KDX_ERR_REFER);
  Bytes longBody = full;
  longBody[5] = 0x47;  // the body claims a byte more than arrived
  // The claimed length of 71 exceeds the 70 bytes present, which is reported as a short buffer and
  // not as a bad count.
  EXPECT_EQ(Unpack(meta, longBody, *pkg).rc, KDX_ERR_NET_BUFF);
}

// The server-side packet gained its relayed message in version 11.
TEST(QosSchema, ServerSidePacketCarriesItsMessageFromVersion11) {
  auto ss = Zeroed<QOSSSPkg>();
  ss->Head.Magic = QOS_SS_MAGIC;
  ss->Head.Cmd = 3;
  ss->Head.Len = 3;
  std::memcpy(ss->Head.Buff, "xyz", 3);
  LPKDXMETA meta = KdxCodec::FindMeta(KdxLib_qos_ss(), "QOSSSPkg");
  const Packed p = Pack(meta, *ss);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("75 73  00 0f  00 00  00 03  00 00 00 03  78 79 7a")));
  std::unique_ptr<uint8_t[]> buf(new uint8_t[1024]);
  KdxBuffer net{reinterpret_cast<char*>(buf.get()), 1024};
  KdxBuffer host{reinterpret_cast<char*>(ss.get()), sizeof(QOSSSPkg)};
  ASSERT_EQ(KdxCodec::Pack(meta, &net, &host, 10), 0);
  // Without the 4-byte length and the 3 bytes of text, the head length drops from 15 to 8.
  EXPECT_EQ(ToHex(Bytes(buf.get(), buf.get() + net.iBuff)), "75 73 00 08 00 00 00 03");
}

}  // namespace
