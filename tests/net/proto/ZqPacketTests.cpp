// Golden packets of the login road, the heartbeat, the time synchronisation and the merged
// server packet, written out byte by byte; and what becomes of untrusted server bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "tests/net/proto/ProtoTestUtil.h"

namespace {

using namespace prototest;

// Each package in the body begins with a 2-byte selector, so one helper serves them all through
// the body's address. The id is stored in host order, and the codec turns it round when packing.
// Copying bytes needs neither the package's type nor an aligned address.
void SetSelector(void* packetBody, int16_t id) { std::memcpy(packetBody, &id, 2); }
// Works for both directions, though the body lies at offset 22 in a client packet and at offset 2
// in a server packet.
template <class T>
void* BodyOf(T& packet) {
  return reinterpret_cast<char*>(&packet) + offsetof(T, body);
}

// ---- client packets

TEST(ZqGolden, HeartbeatRequestIs25Bytes) {
  // 22 header bytes, 2 for the selector and 1 for Reserve make 25, or 0x19. That value leads the
  // packet although the test never sets tlen: the codec writes the total length while packing. The
  // header's id picks the package and the selector picks the record in it, so both have to be set,
  // here to the same id.
  auto cs = Zeroed<ZQPKG_CS>();
  cs->header.msgid = SYSTEM_MSGID_HEARTBEAT_REQ;
  cs->header.timestamp = 0x01020304;
  cs->header.actor_id = 0x1122334455667788ull;
  SetSelector(BodyOf(*cs), SYSTEM_MSGID_HEARTBEAT_REQ);
  cs->body.system_pkg.pkg.heartbeat_req.Reserve = 0x5a;
  const Packed p = Pack(ZqMeta("ZQPKG_CS"), *cs);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("00 00 00 19  1f 6a  00 00 00 00  01 02 03 04  11 22 33 44 55 66 77 88"
                                    "  1f 6a  5a")));
}

// The message has no content of its own, yet its zero byte still travels and counts in the length:
// 22 + 2 + 1 = 25.
TEST(ZqGolden, ActivityStatusRequestCarriesItsReservedByte) {
  auto cs = Zeroed<ZQPKG_CS>();
  cs->header.msgid = ACTIVITY_MSGID_STATUS_REQ;
  SetSelector(BodyOf(*cs), ACTIVITY_MSGID_STATUS_REQ);
  cs->body.activity_pkg.pkg.status_req.reserve = 0;
  const Packed p = Pack(ZqMeta("ZQPKG_CS"), *cs);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("00 00 00 19  37 16  00 00 00 00  00 00 00 00  00 00 00 00 00 00 00 00"
                                    "  37 16  00")));
}

// 22 + 2 + 5 * 4 = 44, or 0x2c. The wire follows the order of the schema and not that of the
// assignments: client_time, server_time, delay_time, ticks, time.
TEST(ZqGolden, TimeSyncRequestIs44Bytes) {
  auto cs = Zeroed<ZQPKG_CS>();
  cs->header.msgid = SYSTEM_MSGID_TIME_SYN_REQ;
  cs->header.timestamp = 0xabcd;
  SetSelector(BodyOf(*cs), SYSTEM_MSGID_TIME_SYN_REQ);
  // server_time is never assigned, so the braces make it the 00 00 00 00 after client_time. The -1
  // below goes out as ff ff ff ff.
  TIME_SYN t{};
  t.client_time = 0x1000;
  t.delay_time = -1;
  t.ticks = 0x12;
  t.time = 0x5f5e1000;
  cs->body.system_pkg.pkg.time_syn_req = t;
  const Packed p = Pack(ZqMeta("ZQPKG_CS"), *cs);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("00 00 00 2c  1f 4c  00 00 00 00  00 00 ab cd  00 00 00 00 00 00 00 00"
                                    "  1f 4c  00 00 10 00  00 00 00 00  ff ff ff ff  00 00 00 12  5f 5e 10 00")));
}

// The length is 22 + 2 + 25 fixed bytes + 3 signature bytes + 8 for uid and connect_id = 60, or
// 0x3c. On the wire uid follows right behind the last signature byte, so its place there moves
// with signature_len, while in the host record it stays at a fixed offset.
TEST(ZqGolden, LoginWorldWithAThreeByteSignature) {
  auto cs = Zeroed<ZQPKG_CS>();
  cs->header.msgid = LOGIN_MSGID_LOGIN_WORLD;
  SetSelector(BodyOf(*cs), LOGIN_MSGID_LOGIN_WORLD);
  LOGIN_PKG& pkg = cs->body.login_pkg;
  pkg.pkg.login_world.user_id = 10001;
  pkg.pkg.login_world.client_ver = 0x00010203;
  pkg.pkg.login_world.key = 7;
  // The six address bytes fill the low end of a 64-bit number, hence the two zero bytes in front
  // of them on the wire.
  pkg.pkg.login_world.client_mac = 0xa1b2c3d4e5f6ull;
  pkg.pkg.login_world.client_is_micro = 1;
  // This count alone decides how many signature bytes are sent; the codec does not look for an end
  // in the array.
  pkg.pkg.login_world.signature_len = 3;
  pkg.pkg.login_world.signature[0] = 0xde;
  pkg.pkg.login_world.signature[1] = 0xad;
  pkg.pkg.login_world.signature[2] = 0xbe;
  pkg.pkg.login_world.signature[3] = 0xef;  // beyond the count: not sent
  pkg.uid = 10001;
  const Packed p = Pack(ZqMeta("ZQPKG_CS"), *cs);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("00 00 00 3c  00 28  00 00 00 00  00 00 00 00  00 00 00 00 00 00 00 00"
                                    "  00 28  00 00 27 11  00 01 02 03  00 00 00 07  00 00 a1 b2 c3 d4 e5 f6  01"
                                    "  00 00 00 03  de ad be"
                                    "  00 00 27 11  00 00 00 00")));
}

// ---- server packets

// Two roles: the first wears plain equipment and equipment of a set (both avatar members), the second
// is marked for deletion.
const std::string kRoleOne =
    "00 00 00 00 00 00 00 2a  00 00 00 05 d5 c5 c8 fd 00"                         // id 42, "张三"
    "  00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07"  // model
    "  00 00 00 02  00 00 00 1e  00 00 00 65  01"                                  // career, level, map, alive
    "  00 00 03 e9 00 00  00 00 03 ea 01 00 00 00 07 01 02 03 " +                  // plain, of a set
    Repeat("00 00 00 00 00 00", 18) +                                              // 18 empty slots
    "  5f 00 00 00  00 00 00 00 00 00 00 00  ff ff ff ff  00 00 00 01 00"          // last login .. old name ""
    "  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  5f 00 00 01";
// A string's length counts its terminator: 3 for "ab", 4 for "abc", and 1 for the empty old name
// of the first role. An empty avatar slot takes 6 bytes (type_id, extra_type and one byte of the
// plain member), while a slot with equipment of a set takes 12. The last three numbers are
// is_deleted, deleted_time and svr_cur_time.
const std::string kRoleTwo =
    "00 00 00 00 00 00 00 2b  00 00 00 03 61 62 00 " + Repeat("00 00 00 00", 7) +
    "  00 00 00 00  00 00 00 01  00 00 00 00  00 " + Repeat("00 00 00 00 00 00", 20) +
    "  00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00  00 00 00 04 61 62 63 00"
    "  00 00 00 00  00 00 00 00  00 00 00 01  5f 00 00 02  00 00 00 00";
// The two role strings must stand above this one, because strings at namespace scope are built in
// the order of the file. The role count is at byte 12, after msgid, selector and two 4-byte
// fields; a test further down overwrites it there. Only the counted roles travel, so flag comes
// right after the second one. The final 8 bytes are uid and connect_id of the enclosing package.
const std::string kLoginWorldRsp = "00 33  00 33  00 00 00 00  00 00 27 11  00 00 00 02 " + kRoleOne + " " + kRoleTwo +
                                   "  00 00 00 01  00 00 00 00 00 00 00 00 00 00 00 00  5f 00 00 00"
                                   "  00 00 27 11  00 00 00 09";

// Builds the host form of kLoginWorldRsp; a value changed here must be changed in that text too.
// Members left alone stay zero, which the byte-wise comparison of whole records relies on. The
// record lives on the heap, as it is some 33 KB large.
std::unique_ptr<ZQPKG_SC> LoginWorldRspPacket() {
  auto sc = Zeroed<ZQPKG_SC>();
  sc->header.msgid = LOGIN_MSGID_LOGIN_WORLD_RSP;
  SetSelector(BodyOf(*sc), LOGIN_MSGID_LOGIN_WORLD_RSP);
  LOGIN_WORLD_RSP& r = sc->body.login_pkg.pkg.login_world_rsp;
  r.user_id = 10001;
  r.actor_count = 2;
  LOGIN_ACTOR_INFO& a = r.actor[0];
  a.actor_id = 42;
  std::strcpy(a.name, "张三");
  a.actor_model = ACTOR_MODEL{1, 2, 3, 4, 5, 6, 7};
  a.career = 2;
  a.level = 30;
  a.map = 101;
  a.alive = 1;
  a.avator[0].type_id = 1001;
  a.avator[1].type_id = 1002;
  // extra_type tells the codec which member of extra_data to pack. With 0 the slot would go out in
  // the 6-byte plain form, and set_id and the attributes would be lost.
  a.avator[1].extra_type = 1;
  a.avator[1].extra_data.avatar_set.set_id = 7;
  for (int i = 0; i < 3; ++i) a.avator[1].extra_data.avatar_set.element_attributes[i] = static_cast<uint8_t>(i + 1);
  a.lastlogin = 0x5f000000;
  a.show_equip_bitmap = 0xffffffffu;
  a.svr_cur_time = 0x5f000001;
  LOGIN_ACTOR_INFO& b = r.actor[1];
  b.actor_id = 43;
  std::strcpy(b.name, "ab");
  b.level = 1;
  std::strcpy(b.actor_old_name, "abc");
  b.is_deleted = 1;
  b.deleted_time = 0x5f000002;
  r.flag = 1;
  r.timestamp = 0x5f000000;
  sc->body.login_pkg.uid = 10001;
  sc->body.login_pkg.connect_id = 9;
  return sc;
}

// Checks both directions against the written text instead of only against each other, since a
// mistake made alike in packing and unpacking would cancel out in a round trip.
TEST(ZqGolden, LoginWorldAnswerWithTwoRoles) {
  // These two lines check the test's own ground first: the hex reader, and the character set in
  // which the compiler stores literals. In UTF-8 the two characters would take 6 bytes instead of
  // 4, and the golden comparison would fail for a reason hard to see.
  EXPECT_EQ(Hex("d5 c5 c8 fd"), Bytes({0xd5, 0xc5, 0xc8, 0xfd}));
  EXPECT_STREQ("张三", "\xd5\xc5\xc8\xfd") << "GBK in the program";
  auto sc = LoginWorldRspPacket();
  LPKDXMETA meta = ZqMeta("ZQPKG_SC");
  const Packed p = Pack(meta, *sc);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex(kLoginWorldRsp)));
  auto back = Zeroed<ZQPKG_SC>();
  const Unpacked u = Unpack(meta, Hex(kLoginWorldRsp), *back);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, p.net.size());
  // Compares the whole records, including the six roles that were not sent. It holds because both
  // records start zeroed.
  EXPECT_EQ(HostBytes(*back), HostBytes(*sc));
  const LOGIN_ACTOR_INFO role = back->body.login_pkg.pkg.login_world_rsp.actor[0];
  EXPECT_STREQ(role.name, "张三");
  const EQUIP_AVATAR_PRO set = role.avator[1];
  EXPECT_EQ(Val(set.extra_data.avatar_set.set_id), 7u);
  EXPECT_EQ(Val(back->body.login_pkg.connect_id), 9);
}

// The 0xcc fill marks the bytes the codec does not write. Only msgid and selector, the first 4
// host bytes, change, so unpacking does not clear the rest: a record used again keeps the values
// of the packet before.
TEST(ZqGolden, ShakeEarthIsMsgidAndSelectorOnly) {
  auto sc = Zeroed<ZQPKG_SC>();
  std::memset(static_cast<void*>(sc.get()), 0xcc, sizeof(ZQPKG_SC));
  const Unpacked u = Unpack(ZqMeta("ZQPKG_SC"), Hex("08 73 08 73"), *sc);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, 4u);
  EXPECT_EQ(Val(sc->header.msgid), SCENE_MSGID_SHAKE_EARTH);
  EXPECT_EQ(Val(sc->body.scene_pkg.selector), SCENE_MSGID_SHAKE_EARTH);
  const Bytes host = HostBytes(*sc);
  for (size_t i = 4; i < host.size(); ++i) ASSERT_EQ(host[i], 0xcc) << "host byte " << i << " untouched";
}

TEST(ZqGolden, IdOutsideEveryPackageHasNothingAfterTheHeader) {
  // An id that belongs to no package is not an error: the codec returns 0 and uses 2 bytes, so a
  // caller has to notice the unknown id itself. Not even a selector is read, and the host record
  // stays as it was from byte 2 on.
  for (int16_t id : {950, 1500, 12345}) {
    auto sc = Zeroed<ZQPKG_SC>();
    std::memset(static_cast<void*>(sc.get()), 0xcc, sizeof(ZQPKG_SC));
    // High byte first, as on the wire: 950 becomes 03 b6.
    const Bytes net = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
    const Unpacked u = Unpack(ZqMeta("ZQPKG_SC"), net, *sc);
    ASSERT_EQ(u.rc, 0) << id << ": " << KdxCodec::ErrorBuffer();
    EXPECT_EQ(u.used, 2u);
    EXPECT_EQ(Val(sc->header.msgid), id);
    const Bytes host = HostBytes(*sc);
    for (size_t i = 2; i < host.size(); ++i) ASSERT_EQ(host[i], 0xcc) << id << ": host byte " << i;
    // Packed from the same id, the packet is the header alone.
    auto out = Zeroed<ZQPKG_SC>();
    out->header.msgid = id;
    EXPECT_EQ(Pack(ZqMeta("ZQPKG_SC"), *out).net, net);
  }
}

// Three whole server packets of 5, 24 and 4 bytes. They serve alone in the truncation test and
// joined in the merged packet.
const char* const kHeartbeatAnswer = "1f 73 1f 73 00";
const char* const kTimeSyncAnswer = "1f 55 1f 55  11 11 11 11  22 22 22 22  00 00 00 33  00 00 00 44  55 55 55 55";
const char* const kShakeEarth = "08 73 08 73";
// Only the lengths in use travel: the count 3, then 5, 0x18 = 24 and 4, then the total 0x21 = 33,
// then the packets themselves. This puts total_len at byte 16 (4 + 3 * 4); with another count it
// would move.
const std::string kMergeOfThree = std::string("00 00 00 03  00 00 00 05 00 00 00 18 00 00 00 04  00 00 00 21  ") +
                                  kHeartbeatAnswer + "  " + kTimeSyncAnswer + "  " + kShakeEarth;

TEST(ZqGolden, MergeOfThreePacketsSplitsIntoItsPackets) {
  LPKDXMETA merge = ZqMeta("ZQPKG_SC_MERGE");
  auto m = Zeroed<ZQPKG_SC_MERGE>();
  m->pkg_cnt = 3;
  m->pkg_len[0] = 5;
  m->pkg_len[1] = 24;
  m->pkg_len[2] = 4;
  // pkg_buff holds packets already in wire form, and the codec copies them as plain bytes.
  // Splitting the buffer and unpacking each piece is the receiver's work, which the loop below
  // goes through.
  const Bytes inner = Hex(std::string(kHeartbeatAnswer) + kTimeSyncAnswer + kShakeEarth);
  // total_len sets how many bytes of pkg_buff are packed; left at 0, the packets would not be sent
  // at all.
  m->total_len = static_cast<int32_t>(inner.size());
  std::memcpy(m->pkg_buff, inner.data(), inner.size());
  const Packed p = Pack(merge, *m);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex(kMergeOfThree)));

  auto back = Zeroed<ZQPKG_SC_MERGE>();
  const Unpacked u = Unpack(merge, p.net, *back);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, p.net.size());
  ASSERT_EQ(Val(back->pkg_cnt), 3);
  const int16_t ids[3] = {SYSTEM_MSGID_HEARTBEAT_RSP, SYSTEM_MSGID_TIME_SYN_RESP, SCENE_MSGID_SHAKE_EARTH};
  // The start of the next packet in pkg_buff. It runs through 0, 5 and 29 and ends at 33, which
  // has to equal total_len.
  size_t at = 0;
  for (int i = 0; i < back->pkg_cnt; ++i) {
    const int32_t len = back->pkg_len[i];
    // Each piece is cut to its own length, so that a packet reading on into its neighbour would
    // fail, and the check of v.used shows that it leaves nothing over either.
    const Bytes one(back->pkg_buff + at, back->pkg_buff + at + len);
    at += static_cast<size_t>(len);
    auto sc = Zeroed<ZQPKG_SC>();
    const Unpacked v = Unpack(ZqMeta("ZQPKG_SC"), one, *sc);
    ASSERT_EQ(v.rc, 0) << i << ": " << KdxCodec::ErrorBuffer();
    EXPECT_EQ(v.used, one.size());
    EXPECT_EQ(Val(sc->header.msgid), ids[i]);
    if (i == 1) {
      const TIME_SYN t = sc->body.system_pkg.pkg.time_syn_resp;
      EXPECT_EQ(Val(t.client_time), 0x11111111u);
      EXPECT_EQ(Val(t.server_time), 0x22222222u);
      EXPECT_EQ(Val(t.delay_time), 0x33);
      EXPECT_EQ(Val(t.ticks), 0x44);
      EXPECT_EQ(Val(t.time), 0x55555555);
    }
  }
  EXPECT_EQ(at, static_cast<size_t>(Val(back->total_len)));
}

// ---- untrusted server bytes

TEST(ZqBadInput, EveryTruncationOfEachGoldenServerPacketFails) {
  // Each golden packet must first unpack whole, or the failures of its shorter forms would prove
  // nothing. Then every prefix is tried, from no bytes at all to one byte short, and each has to
  // give a negative result rather than a half-filled success.
  struct Golden {
    const char* meta;
    std::string hex;
  };
  const Golden goldens[] = {
      {"ZQPKG_SC", kLoginWorldRsp}, {"ZQPKG_SC", kShakeEarth},       {"ZQPKG_SC", "03 b6"},
      {"ZQPKG_SC", kHeartbeatAnswer}, {"ZQPKG_SC", kTimeSyncAnswer}, {"ZQPKG_SC_MERGE", kMergeOfThree},
  };
  // It is not cleared between the runs, which does no harm here, as only return codes are looked
  // at.
  auto merge = Zeroed<ZQPKG_SC_MERGE>();  // the larger host record serves both metas
  for (const Golden& g : goldens) {
    const Bytes full = Hex(g.hex);
    LPKDXMETA meta = ZqMeta(g.meta);
    ASSERT_EQ(UnpackRaw(meta, full, merge.get(), sizeof(ZQPKG_SC_MERGE)).rc, 0) << g.hex;
    for (size_t n = 0; n < full.size(); ++n) {
      // The copy holds exactly n bytes, so the codec is told the shortened length and the missing
      // bytes are not behind it in the buffer.
      const Unpacked u = UnpackRaw(meta, Bytes(full.begin(), full.begin() + n), merge.get(), sizeof(ZQPKG_SC_MERGE));
      EXPECT_LT(u.rc, 0) << g.meta << " cut to " << n << " of " << full.size();
    }
  }
}

// A copy of a golden packet with one 32-bit big-endian field replaced.
Bytes WithField(const std::string& hex, size_t at, uint32_t value) {
  Bytes b = Hex(hex);
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
  return b;
}

TEST(ZqBadInput, CountsBeyondTheirArraysFailToUnpack) {
  struct Case {
    const char* what;
    const char* meta;
    Bytes net;
  };
  // The positions follow from the fields in front: byte 12 is the role count, byte 0 the packet
  // count and byte 16 total_len. 0xffffffff reads as -1, so a check of the upper bound alone would
  // let it through.
  const Case cases[] = {
      {"9 roles", "ZQPKG_SC", WithField(kLoginWorldRsp, 12, 9)},
      {"a negative role count", "ZQPKG_SC", WithField(kLoginWorldRsp, 12, 0xffffffffu)},
      {"11 merged packets", "ZQPKG_SC_MERGE", WithField(kMergeOfThree, 0, 11)},
      {"33793 merged bytes", "ZQPKG_SC_MERGE", WithField(kMergeOfThree, 16, 33793)},
  };
  for (const Case& c : cases) {
    auto host = Zeroed<ZQPKG_SC_MERGE>();
    const Unpacked u = UnpackRaw(ZqMeta(c.meta), c.net, host.get(), sizeof(ZQPKG_SC_MERGE));
    // The exact code matters. These packets are also too short for what they announce, so any
    // error would come sooner or later; this one shows that the count itself was refused.
    EXPECT_EQ(u.rc, KDX_ERR_REFER) << c.what;
  }
  // At the bounds they pass: 8 roles, 10 packets, 33792 bytes.
  auto eight = LoginWorldRspPacket();
  // Roles three to eight are still zeroed, and empty roles pack like any others.
  eight->body.login_pkg.pkg.login_world_rsp.actor_count = ACTOR_MAX_PER_USER;
  const Packed p = Pack(ZqMeta("ZQPKG_SC"), *eight);
  ASSERT_EQ(p.rc, 0);
  auto back = Zeroed<ZQPKG_SC>();
  EXPECT_EQ(Unpack(ZqMeta("ZQPKG_SC"), p.net, *back).rc, 0);
  auto full = Zeroed<ZQPKG_SC_MERGE>();
  // All ten pkg_len stay 0 while total_len is 33792, and the packet still passes both ways. The
  // codec does not compare the lengths with the total, so code that splits the buffer must check
  // each length against the bytes left.
  full->pkg_cnt = ZQPKG_SC_COUNT;
  full->total_len = ZQPKG_SC_BUFF_LEN;
  const Packed q = Pack(ZqMeta("ZQPKG_SC_MERGE"), *full);
  ASSERT_EQ(q.rc, 0);
  EXPECT_EQ(q.net.size(), 4u + 40 + 4 + 33792);
  auto fullBack = Zeroed<ZQPKG_SC_MERGE>();
  EXPECT_EQ(Unpack(ZqMeta("ZQPKG_SC_MERGE"), q.net, *fullBack).rc, 0);
}

TEST(ZqBadInput, StringsOverTheirCapacity) {
  // A rename answer whose name carries 33 bytes with its terminator: one over the capacity.
  const std::string head = "01 14 01 14  00 00 00 00  00 00 00 00 00 00 00 07 ";
  // The package's uid and connect_id, which follow the name.
  const std::string tail = " 00 00 00 00  00 00 00 00";
  auto host = Zeroed<ZQPKG_SC>();
  // 0x21 announces 32 letters and the terminator. One letter fewer, 0x20 = 32 bytes in all, fills
  // the array exactly and passes.
  const Bytes over = Hex(head + "00 00 00 21 " + Repeat("61", 32) + " 00" + tail);
  EXPECT_EQ(Unpack(ZqMeta("ZQPKG_SC"), over, *host).rc, KDX_ERR_STRING_LENGTH);
  const Bytes fits = Hex(head + "00 00 00 20 " + Repeat("61", 31) + " 00" + tail);
  ASSERT_EQ(Unpack(ZqMeta("ZQPKG_SC"), fits, *host).rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(std::strlen(host->body.login_pkg.pkg.rename_actor_rsp.actor_name), 31u);
  // Four bytes would fit easily, but the last one announced is a letter and not zero. The codec
  // refuses that, so a string that was unpacked with success can be given to strlen.
  const Bytes unterminated = Hex(head + "00 00 00 04 61 62 63 64" + tail);
  EXPECT_EQ(Unpack(ZqMeta("ZQPKG_SC"), unterminated, *host).rc, KDX_ERR_STRING_LENGTH);

  // A 32-byte role name without its terminator cannot be packed; 31 bytes can.
  auto cs = Zeroed<ZQPKG_CS>();
  cs->header.msgid = LOGIN_MSGID_CREATE_ACTOR;
  SetSelector(BodyOf(*cs), LOGIN_MSGID_CREATE_ACTOR);
  // Fills the array to its last byte, so no terminator is left within it. Putting one in the last
  // place below leaves 31 letters.
  std::memset(cs->body.login_pkg.pkg.create_actor.name, 'a', ACTOR_NAME_LEN);
  EXPECT_EQ(Pack(ZqMeta("ZQPKG_CS"), *cs).rc, KDX_ERR_STRING_LENGTH);
  cs->body.login_pkg.pkg.create_actor.name[ACTOR_NAME_LEN - 1] = '\0';
  EXPECT_EQ(Pack(ZqMeta("ZQPKG_CS"), *cs).rc, 0);
}

// The schema wants the selector to repeat the id; the codec chooses the message by the
// selector, so a packet whose selector differs carries another record than its id names.
// The socket skips such packets.
TEST(ZqBadInput, SelectorOtherThanTheIdCarriesAnotherRecord) {
  // The id says heartbeat answer, whose record is one byte long, but the selector says time
  // synchronisation. The codec reports success and uses all 24 bytes (2 + 2 + 20). A reader that
  // went by the id alone would take the first byte of client_time for heartbeat data, so id and
  // selector must be compared before the record is read.
  const Bytes net = Hex("1f 73  1f 55  00 00 00 01  00 00 00 02  00 00 00 03  00 00 00 04  00 00 00 05");
  auto sc = Zeroed<ZQPKG_SC>();
  const Unpacked u = Unpack(ZqMeta("ZQPKG_SC"), net, *sc);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, net.size());
  EXPECT_EQ(Val(sc->header.msgid), SYSTEM_MSGID_HEARTBEAT_RSP);
  EXPECT_EQ(Val(sc->body.system_pkg.selector), SYSTEM_MSGID_TIME_SYN_RESP);
  const TIME_SYN t = sc->body.system_pkg.pkg.time_syn_resp;
  EXPECT_EQ(Val(t.time), 5) << "a time-sync record behind a heartbeat id";
}

}  // namespace
