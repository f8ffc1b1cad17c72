// Round trips and golden network forms of the KDX codec.
#include <cstring>

#include "kdx_deep.h"
#include "kdx_test_proto.h"
#include "tests/lib_src/kdx/KdxTestUtil.h"

namespace {

TEST(KdxCodec, AllSimpleTypesPackBigEndianAndRoundTrip) {
  ALL_SIMPLE s{};
  s.i8 = -2;
  s.u8 = 0xAB;
  s.i16 = -3;
  s.u16 = 0x1234;
  s.i32 = 0x01020304;
  s.u32 = 0xDEADBEEF;
  s.i64 = -2;
  s.u64 = 0x0102030405060708ull;
  s.f32 = 1.5f;
  s.f64 = -2.0;
  s.c = 'A';
  s.b = 0x7F;
  s.l = -1;
  s.ul = 7;
  s.dt = 0x1122334455667788ull;
  s.ipv4 = 0xC0A80001;
  s.wc = u'\x4e2d';
  s.m = 100;
  const PackOut p = PackRec(Meta("ALL_SIMPLE"), s);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("fe ab ff fd 12 34 01 02 03 04 de ad be ef ff ff ff ff ff ff ff fe "
                                    "01 02 03 04 05 06 07 08 3f c0 00 00 c0 00 00 00 00 00 00 00 41 7f "
                                    "ff ff ff ff 00 00 00 07 11 22 33 44 55 66 77 88 c0 a8 00 01 4e 2d "
                                    "00 00 00 64")));
  EXPECT_EQ(p.host, sizeof(ALL_SIMPLE));

  ALL_SIMPLE back{};
  const UnpackOut u = UnpackRec(Meta("ALL_SIMPLE"), p.net, back);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(u.used, p.net.size());
  EXPECT_EQ(RecBytes(back), RecBytes(s));
}

TEST(KdxCodec, StringsArraysAndRefersGolden) {
  TEXTS t{};
  std::strcpy(t.name, "abc");
  t.wname[0] = u'h';
  t.wname[1] = u'i';
  std::strcpy(t.lines[0], "x");
  std::strcpy(t.lines[2], "yz");
  t.item_cnt = 1;
  t.items[0].id = 7;
  t.items[0].num = -1;
  t.items[1].id = 99;  // beyond the refer: not sent
  t.blob_len = 3;
  t.blob[0] = 1;
  t.blob[1] = 2;
  t.blob[2] = 3;
  t.vals[0] = 1;
  t.vals[1] = 2;
  t.vals[2] = 3;
  const ByteVec golden = Hex(
      "00 00 00 04 61 62 63 00 | 00 00 00 06 68 00 69 00 00 00 |"
      "00 00 00 02 78 00 | 00 00 00 01 00 | 00 00 00 03 79 7a 00 |"
      "01 | 00 00 00 07 ff ff | 00 03 | 01 02 03 | 00 00 00 01 00 00 00 02 00 00 00 03");
  const PackOut p = PackRec(Meta("TEXTS"), t);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), ToHex(golden));

  // Unpacking touches only what the data covers: the rest of each element keeps its bytes.
  TEXTS back;
  std::memset(&back, 0xEE, sizeof back);
  const UnpackOut u = UnpackRec(Meta("TEXTS"), golden, back);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(u.used, golden.size());
  EXPECT_STREQ(back.name, "abc");
  EXPECT_EQ(static_cast<uint8_t>(back.name[4]), 0xEE);
  EXPECT_EQ(static_cast<uint8_t>(back.name[31]), 0xEE);
  EXPECT_EQ(back.wname[0], u'h');
  EXPECT_EQ(back.wname[2], u'\0');
  EXPECT_STREQ(back.lines[2], "yz");
  EXPECT_EQ(int(back.items[0].id), 7);
  EXPECT_EQ(int(back.items[0].num), -1);
  EXPECT_EQ(static_cast<uint32_t>(back.items[1].id), 0xEEEEEEEEu);
  EXPECT_EQ(int(back.blob[2]), 3);
  EXPECT_EQ(int(back.blob[3]), 0xEE);
  EXPECT_EQ(int(back.vals[2]), 3);
}

TEST(KdxCodec, StringOfCapacity32IntoZeroedElement) {
  TEXTS t{};
  std::strcpy(t.name, "abc");
  TEXTS back{};
  const PackOut p = PackRec(Meta("TEXTS"), t);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(ByteVec(p.net.begin(), p.net.begin() + 8)), "00 00 00 04 61 62 63 00");
  ASSERT_EQ(UnpackRec(Meta("TEXTS"), p.net, back).rc, 0);
  EXPECT_EQ(std::memcmp(back.name, "abc\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32), 0);
}

TEST(KdxCodec, LongByteRunsAndFullArrays) {
  TEXTS t{};
  t.blob_len = 200;
  for (int i = 0; i < 200; ++i) t.blob[i] = static_cast<uint8_t>(i * 7);
  t.item_cnt = 4;  // refer equal to count is accepted
  for (int i = 0; i < 4; ++i) t.items[i].id = 1000 + i;
  const PackOut p = PackRec(Meta("TEXTS"), t);
  ASSERT_EQ(p.rc, 0);
  TEXTS back{};
  ASSERT_EQ(UnpackRec(Meta("TEXTS"), p.net, back).rc, 0);
  EXPECT_EQ(RecBytes(back), RecBytes(t));
}

TEST(KdxCodec, PacketLengthFieldCountsTheWholePacket) {
  PKG pkg{};
  pkg.head.msgid = MSGID_HEART;
  pkg.head.seq = 5;
  pkg.body.heart = 0x0A0B0C0D;
  const PackOut p = PackRec(Meta("PKG"), pkg);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("00 00 00 0e 00 67 00 00 00 05 0a 0b 0c 0d")));
  EXPECT_EQ(int(pkg.head.tlen), 0);  // only the net form carries it

  // The length bounds the packet: trailing bytes of the next one are not consumed.
  ByteVec withTail = p.net;
  withTail.insert(withTail.end(), {0xde, 0xad, 0xbe, 0xef});
  PKG back{};
  const UnpackOut u = UnpackRec(Meta("PKG"), withTail, back);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(u.used, 14u);
  EXPECT_EQ(int(back.head.tlen), 14);
  EXPECT_EQ(int(back.body.heart), 0x0A0B0C0D);
}

TEST(KdxCodec, UnionMemberChoiceBySelector) {
  struct Case {
    int16_t msgid;
    size_t bodyBytes;  // net bytes of the chosen member
    const char* what;
  };
  const Case cases[] = {
      {MSGID_LOGIN, 4 + 6 + 4, "login: account \"hello\" and zone"},
      {MSGID_CHAT, 1 + 4 + 3, "chat: channel and text \"hi\""},
      {MSGID_HEART, 4, "heart"},
      {200, 2, "lower end of the range"},
      {299, 2, "upper end of the range"},
      {300, 4, "no member: the default one"},
      {-7, 4, "negative id: the default one"},
  };
  for (const Case& c : cases) {
    PKG pkg{};
    pkg.head.msgid = c.msgid;
    switch (c.msgid) {
      case MSGID_LOGIN:
        std::strcpy(pkg.body.login.account, "hello");
        pkg.body.login.zone = 3;
        break;
      case MSGID_CHAT:
        pkg.body.chat.channel = 2;
        std::strcpy(pkg.body.chat.text, "hi");
        break;
      default:
        pkg.body.other.raw = 0x11223344;
        break;
    }
    const PackOut p = PackRec(Meta("PKG"), pkg);
    ASSERT_EQ(p.rc, 0) << c.what;
    EXPECT_EQ(p.net.size(), 10 + c.bodyBytes) << c.what;
    PKG back{};
    ASSERT_EQ(UnpackRec(Meta("PKG"), p.net, back).rc, 0) << c.what;
    EXPECT_EQ(PackRec(Meta("PKG"), back).net, p.net) << c.what;
    if (c.msgid == MSGID_LOGIN) {
      EXPECT_STREQ(back.body.login.account, "hello");
      EXPECT_EQ(int(back.body.login.zone), 3);
    }
    if (c.msgid == 300) {
      EXPECT_EQ(int(back.body.other.raw), 0x11223344);
    }
  }
}

TEST(KdxCodec, SelectorWithoutMemberOrDefaultContributesNothing) {
  PKG_NODEF r{};
  r.body.a = 0x01020304;
  r.tail = 0x0506;
  struct Case {
    int32_t sel;
    int version;
    const char* hex;
  };
  const Case cases[] = {
      {1, 0, "00 00 00 01 01 02 03 04 05 06"},
      {9, 0, "00 00 00 09 05 06"},        // no member, no default
      {3, 1, "00 00 00 03 05 06"},        // member newer than the cut-off
      {3, 2, "00 00 00 03 01 02 03 04 05 06"},
  };
  for (const Case& c : cases) {
    r.sel = c.sel;
    const PackOut p = PackRec(Meta("PKG_NODEF"), r, c.version);
    ASSERT_EQ(p.rc, 0) << c.sel;
    EXPECT_EQ(ToHex(p.net), c.hex) << c.sel;
    PKG_NODEF back;
    std::memset(&back, 0xEE, sizeof back);
    ASSERT_EQ(UnpackRec(Meta("PKG_NODEF"), p.net, back, c.version).rc, 0) << c.sel;
    EXPECT_EQ(int(back.tail), 0x0506);
    if (p.net.size() == 6) {
      EXPECT_EQ(static_cast<uint32_t>(back.body.a), 0xEEEEEEEEu) << "union left untouched";
    }
  }
}

TEST(KdxCodec, LargeUnionsUseBinarySearch) {
  struct Case {
    int32_t sel;
    int16_t sel2;
    size_t bytes;
  };
  // sel picks in BIG_BODY (18 single ids 10, 13, ... 61, a range 100..199, a default tinyint);
  // sel2 picks in BIG_NODEF (ids 1000..1019, no default).
  const Case cases[] = {
      {10, 1000, 4 + 4 + 2 + 2}, {61, 1019, 4 + 4 + 2 + 2}, {34, 1010, 4 + 4 + 2 + 2},
      {11, 999, 4 + 1 + 2},      {100, 1020, 4 + 2 + 2},     {199, -1, 4 + 2 + 2},
      {200, 1005, 4 + 1 + 2 + 2}, {-1000, 1001, 4 + 1 + 2 + 2},
  };
  for (const Case& c : cases) {
    BIG_PKG r{};
    r.sel = c.sel;
    r.sel2 = c.sel2;
    r.body.m0 = 0x01010101;
    r.body2.n0 = 0x0202;
    const PackOut p = PackRec(Meta("BIG_PKG"), r);
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.net.size(), c.bytes) << c.sel << " " << c.sel2;
    BIG_PKG back{};
    ASSERT_EQ(UnpackRec(Meta("BIG_PKG"), p.net, back).rc, 0);
    EXPECT_EQ(PackRec(Meta("BIG_PKG"), back).net, p.net) << c.sel;
  }
}

TEST(KdxCodec, ArrayOfUnionsSharesOneChoice) {
  UNION_ARRAY r{};
  r.kind = 2;
  r.n = 3;
  r.cells[0].b = 0x0102;
  r.cells[1].b = 0x0304;
  r.cells[2].b = 0x0506;
  const PackOut p = PackRec(Meta("UNION_ARRAY"), r);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), "00 00 00 02 03 01 02 03 04 05 06");
  UNION_ARRAY back{};
  ASSERT_EQ(UnpackRec(Meta("UNION_ARRAY"), p.net, back).rc, 0);
  EXPECT_EQ(RecBytes(back), RecBytes(r));
}

TEST(KdxCodec, LengthPrefixAndFieldsGolden) {
  LENGTHS r{};
  r.by_parent.x = 1;
  r.by_parent.y = 2;
  r.by_inner.a = 3;
  std::strcpy(r.by_inner.text, "hi");
  r.by_prefix[0].x = 4;
  r.by_prefix[0].y = 5;
  r.by_prefix[1].x = 6;
  r.by_prefix[1].y = 7;
  r.after = 0x55;
  const ByteVec golden = Hex(
      "00 08 | 00 00 00 01 00 00 00 02 | 00 00 00 03 0c 00 00 00 03 68 69 00 |"
      "00 00 00 08 00 00 00 04 00 00 00 05 | 00 00 00 08 00 00 00 06 00 00 00 07 | 00 00 00 55");
  const PackOut p = PackRec(Meta("LENGTHS"), r);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), ToHex(golden));
  LENGTHS back{};
  ASSERT_EQ(UnpackRec(Meta("LENGTHS"), golden, back).rc, 0);
  EXPECT_EQ(int(back.outer_len), 8);
  EXPECT_EQ(int(back.by_inner.size), 12);
  r.outer_len = 8;
  r.by_inner.size = 12;
  EXPECT_EQ(RecBytes(back), RecBytes(r));
}

TEST(KdxCodec, LengthSkipsDataOfNewerVersions) {
  // by_parent says 12 bytes: 4 bytes of a newer version follow its known entries.
  const ByteVec net = Hex(
      "00 0c | 00 00 00 01 00 00 00 02 aa bb cc dd | 00 00 00 03 0c 00 00 00 03 68 69 00 |"
      "00 00 00 0a 00 00 00 04 00 00 00 05 ee ee | 00 00 00 08 00 00 00 06 00 00 00 07 | 00 00 00 55");
  LENGTHS back{};
  const UnpackOut u = UnpackRec(Meta("LENGTHS"), net, back);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(u.used, net.size());
  EXPECT_EQ(int(back.by_prefix[1].x), 6);
  EXPECT_EQ(int(back.after), 0x55);
}

TEST(KdxCodec, TwoByteLengthOverflow) {
  auto holder = std::make_unique<BLOCK_HOLDER>();
  std::memset(holder.get(), 0, sizeof(BLOCK_HOLDER));
  holder->after = 1;
  holder->block.len = 65533;  // 2 + 65533 bytes after the prefix: the largest that fits
  PackOut p = PackRec(Meta("BLOCK_HOLDER"), *holder);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.net.size(), 2u + 2 + 65533 + 4);
  EXPECT_EQ(p.net[0], 0xff);
  EXPECT_EQ(p.net[1], 0xff);
  auto back = std::make_unique<BLOCK_HOLDER>();
  ASSERT_EQ(UnpackRec(Meta("BLOCK_HOLDER"), p.net, *back).rc, 0);
  EXPECT_EQ(int(back->after), 1);

  holder->block.len = 65534;
  p = PackRec(Meta("BLOCK_HOLDER"), *holder);
  EXPECT_EQ(p.rc, KDX_ERR_SIZEINFO_OVERFLOW);
  EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "sizeinfo numeric overflow"), nullptr);
}

TEST(KdxCodec, VersionCutOffPacksOnlyOlderEntries) {
  VERSIONED v{};
  v.a = 1;
  v.b = 2;
  std::strcpy(v.s, "s");
  v.w[0] = u'w';
  v.z[0] = 3;
  v.z[1] = 4;
  v.d = 0.5;
  v.payload.x = 5;
  v.payload.y = 6;
  v.skip = 7;
  struct Case {
    int version;
    const char* hex;
  };
  const Case cases[] = {
      {1, "00 00 00 01 | 00 00 00 05"},
      {2, "00 00 00 01 00 00 00 02 00 00 00 02 73 00 | 00 00 00 05 00 00 00 06"},
      {3, "00 00 00 01 00 00 00 02 00 00 00 02 73 00 00 00 00 04 77 00 00 00 00 03 00 04 "
          "3f e0 00 00 00 00 00 00 | 00 00 00 05 00 00 00 06"},
      {0, "00 00 00 01 00 00 00 02 00 00 00 02 73 00 00 00 00 04 77 00 00 00 00 03 00 04 "
          "3f e0 00 00 00 00 00 00 | 00 00 00 05 00 00 00 06"},
      {99, "00 00 00 01 00 00 00 02 00 00 00 02 73 00 00 00 00 04 77 00 00 00 00 03 00 04 "
           "3f e0 00 00 00 00 00 00 | 00 00 00 05 00 00 00 06"},
  };
  for (const Case& c : cases) {
    const PackOut p = PackRec(Meta("VERSIONED"), v, c.version);
    ASSERT_EQ(p.rc, 0) << c.version;
    EXPECT_EQ(ToHex(p.net), ToHex(Hex(c.hex))) << c.version;
  }
}

TEST(KdxCodec, OlderDataGetsDefaultsOrZeros) {
  VERSIONED back;
  std::memset(&back, 0xEE, sizeof back);
  const UnpackOut u = UnpackRec(Meta("VERSIONED"), Hex("00 00 00 01 00 00 00 05"), back, 1);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(u.used, 8u);
  EXPECT_EQ(int(back.a), 1);
  EXPECT_EQ(int(back.b), -5);
  EXPECT_STREQ(back.s, "新");  // GBK bytes of the default text
  EXPECT_EQ(std::u16string(back.w), u"ok");
  EXPECT_EQ(int(back.z[0]), 0);
  EXPECT_EQ(int(back.z[1]), 0);
  EXPECT_EQ(double(back.d), 1.5);
  EXPECT_EQ(int(back.payload.x), 5);
  EXPECT_EQ(int(back.payload.y), 7);
  EXPECT_EQ(static_cast<uint32_t>(back.skip), 0xEEEEEEEEu) << "a left-out entry is not touched";
}

TEST(KdxCodec, VersionIndicatorWrittenByPackReadByUnpack) {
  VI_HOLDER h{};
  h.rec.a = 0x10;
  h.rec.b = 0x20;
  h.tail = 0x30;
  PackOut p = PackRec(Meta("VI_HOLDER"), h, 2);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(int(h.rec.ver), 2);
  EXPECT_EQ(ToHex(p.net), "00 02 00 00 00 10 00 00 00 30");

  // Unpacked at the current version, the record's own indicator says 2: b takes its default.
  VI_HOLDER back{};
  UnpackOut u = UnpackRec(Meta("VI_HOLDER"), p.net, back);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(int(back.rec.b), 9);
  EXPECT_EQ(int(back.tail), 0x30);

  // An indicator of 0 means the cut-off: b is expected in the data.
  const ByteVec zero = Hex("00 00 00 00 00 10 00 00 00 20 00 00 00 30");
  u = UnpackRec(Meta("VI_HOLDER"), zero, back);
  ASSERT_EQ(u.rc, 0);
  EXPECT_EQ(int(back.rec.b), 0x20);
}

TEST(KdxCodec, TopLevelVersionIndicator) {
  struct Case {
    const char* hex;
    int rc;
    int b;
  };
  const Case cases[] = {
      {"00 02 00 00 00 01", 0, 9},                               // version 2 data: b defaulted
      {"00 03 00 00 00 01 00 00 00 02", 0, 2},
      {"00 00 00 00 00 01 00 00 00 02", 0, 2},                   // 0: the cut-off
      {"00 04 00 00 00 01 00 00 00 02", KDX_ERR_VERSION_INDICATOR, -1},  // above current
      {"ff ff 00 00 00 01", KDX_ERR_VERSION_INDICATOR, -1},
  };
  for (const Case& c : cases) {
    VI_REC r{};
    r.b = -1;
    const UnpackOut u = UnpackRec(Meta("VI_REC"), Hex(c.hex), r);
    EXPECT_EQ(u.rc, c.rc) << c.hex;
    EXPECT_EQ(int(r.b), c.b) << c.hex;
    if (c.rc != 0) {
      EXPECT_EQ(u.used, 0u);
      EXPECT_EQ(u.host, 0u);
    }
  }
}

TEST(KdxCodec, CutOffBelowBaseOrIndicatorMinimumFails) {
  NEWER n{};
  PackOut p = PackRec(Meta("NEWER"), n, 1);
  EXPECT_EQ(p.rc, KDX_ERR_CUTOFF_VERSION);
  EXPECT_TRUE(p.net.empty());
  EXPECT_EQ(p.host, 0u);
  EXPECT_EQ(PackRec(Meta("NEWER"), n, 0).rc, 0);
  EXPECT_EQ(PackRec(Meta("NEWER"), n, 5).rc, 0);
  const UnpackOut u = UnpackRec(Meta("NEWER"), Hex("00 00 00 01"), n, 1);
  EXPECT_EQ(u.rc, KDX_ERR_CUTOFF_VERSION);
  EXPECT_EQ(u.used, 0u);

  VI_MIN m{};
  EXPECT_EQ(PackRec(Meta("VI_MIN"), m, 1).rc, KDX_ERR_CUTOFF_VERSION);
  EXPECT_EQ(PackRec(Meta("VI_MIN"), m, 2).rc, 0);
  VI_MIN_HOLDER mh{};
  EXPECT_EQ(PackRec(Meta("VI_MIN_HOLDER"), mh, 1).rc, KDX_ERR_CUTOFF_VERSION);
  EXPECT_EQ(UnpackRec(Meta("VI_MIN_HOLDER"), Hex("00 00 00 01 00 00 00 01"), mh).rc, KDX_ERR_CUTOFF_VERSION);
  EXPECT_EQ(UnpackRec(Meta("VI_MIN_HOLDER"), Hex("00 00 00 01 00 00 00 02"), mh).rc, 0);
}

TEST(KdxCodec, StringTakingTheRestOfTheHostArea) {
  unsigned char area[sizeof(TAIL_TEXT) + 15] = {};
  TAIL_TEXT* t = reinterpret_cast<TAIL_TEXT*>(area);
  t->n = 2;
  std::memcpy(area + 4, "hello", 6);
  const PackOut p = PackRaw(Meta("TAIL_TEXT"), area, sizeof area);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), "00 00 00 02 00 00 00 06 68 65 6c 6c 6f 00");
  unsigned char back[sizeof area] = {};
  ASSERT_EQ(UnpackRaw(Meta("TAIL_TEXT"), p.net, back, sizeof back).rc, 0);
  EXPECT_STREQ(reinterpret_cast<char*>(back + 4), "hello");
  // Longer than the area left: refused.
  unsigned char small[4 + 5] = {};
  EXPECT_EQ(UnpackRaw(Meta("TAIL_TEXT"), p.net, small, sizeof small).rc, KDX_ERR_STRING_LENGTH);
}

TEST(KdxCodec, StringLengthPrefixLimit) {
  // A 1-byte prefix holds at most 255: 254 characters and the terminator.
  struct Case {
    size_t chars;
    int rc;
  };
  const Case cases[] = {{2, 0}, {254, 0}, {255, KDX_ERR_SIZEINFO_OVERFLOW}, {299, KDX_ERR_SIZEINFO_OVERFLOW}};
  for (const Case& c : cases) {
    SHORT_PREFIX r{};
    std::memset(r.s, 'a', c.chars);
    const PackOut p = PackRec(Meta("SHORT_PREFIX"), r);
    EXPECT_EQ(p.rc, c.rc) << c.chars;
    if (c.rc != 0) {
      EXPECT_TRUE(p.net.empty()) << c.chars;
      EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "sizeinfo numeric overflow: real_value<"), nullptr);
      EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "; entry<s> of meta<SHORT_PREFIX>"), nullptr);
      continue;
    }
    ASSERT_EQ(p.net.size(), 1 + c.chars + 1) << c.chars;
    EXPECT_EQ(p.net[0], c.chars + 1) << c.chars;
    SHORT_PREFIX back{};
    ASSERT_EQ(UnpackRec(Meta("SHORT_PREFIX"), p.net, back).rc, 0) << c.chars;
    EXPECT_EQ(RecBytes(back), RecBytes(r)) << c.chars;
  }
}

TEST(KdxCodec, DefaultOfAStringTakingTheRestOfTheHostArea) {
  // Data of version 1 lacks the string: its default fills the rest of the area, if it fits.
  const ByteVec net = Hex("00 00 00 02");
  struct Case {
    size_t area;
    int rc;
  };
  const Case cases[] = {{4 + 6, 0}, {4 + 20, 0}, {4 + 5, KDX_ERR_HOST_BUFF}, {4, KDX_ERR_HOST_BUFF}};
  for (const Case& c : cases) {
    std::vector<unsigned char> back(c.area, 0xEE);
    const UnpackOut u = UnpackRaw(Meta("TAIL_DEFAULT"), net, back.data(), back.size(), 1);
    EXPECT_EQ(u.rc, c.rc) << c.area;
    EXPECT_EQ(u.used, 4u) << c.area;
    if (c.rc == 0) {
      EXPECT_STREQ(reinterpret_cast<const char*>(back.data() + 4), "hello") << c.area;
      if (c.area > 10) {
        EXPECT_EQ(back[10], 0xEE) << "bytes after the default are left alone";
      }
    }
  }
}

TEST(KdxCodec, NestingLimitOf32Levels) {
  LPKDXMETA lv32 = KdxCodec::FindMeta(KdxLib_kdx_deep(), "LV32");
  LPKDXMETA lv33 = KdxCodec::FindMeta(KdxLib_kdx_deep(), "LV33");
  ASSERT_NE(lv32, nullptr);
  ASSERT_NE(lv33, nullptr);
  LV33 deep{};
  PackOut p = PackRaw(lv32, &deep, sizeof(LV32));
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.net.size(), 31u + 4);
  LV32 back{};
  EXPECT_EQ(UnpackRec(lv32, p.net, back).rc, 0);

  p = PackRec(lv33, deep);
  EXPECT_EQ(p.rc, KDX_ERR_TOO_DEEP);
  const ByteVec net(32 + 4, 0);
  EXPECT_EQ(UnpackRec(lv33, net, deep).rc, KDX_ERR_TOO_DEEP);
}

}  // namespace

namespace {

// Small deterministic generator for the random round trips.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

void RandomText(Lcg& g, char* dst, size_t capacity) {
  const size_t len = g.Below(static_cast<uint32_t>(capacity));
  for (size_t i = 0; i < len; ++i) dst[i] = static_cast<char>(1 + g.Below(255));
  dst[len] = '\0';
}

// Pack, unpack into a fresh record, pack again: both network forms must agree, and the
// unpacked record must hold what the first one sent.
template <class T>
void CheckRoundTrip(const char* meta, T& rec, int seed) {
  const PackOut first = PackRec(Meta(meta), rec);
  ASSERT_EQ(first.rc, 0) << meta << " seed " << seed;
  auto back = std::make_unique<T>();
  std::memset(back.get(), 0, sizeof(T));
  const UnpackOut u = UnpackRec(Meta(meta), first.net, *back);
  ASSERT_EQ(u.rc, 0) << meta << " seed " << seed;
  EXPECT_EQ(u.used, first.net.size());
  const PackOut second = PackRec(Meta(meta), *back);
  ASSERT_EQ(second.rc, 0);
  EXPECT_EQ(second.net, first.net) << meta << " seed " << seed;
}

TEST(KdxCodec, RandomRecordsRoundTrip) {
  for (int seed = 1; seed <= 300; ++seed) {
    Lcg g{static_cast<uint32_t>(seed)};
    TEXTS t{};
    RandomText(g, t.name, sizeof t.name);
    const uint32_t wlen = g.Below(8);
    for (uint32_t i = 0; i < wlen; ++i) t.wname[i] = static_cast<char16_t>(1 + g.Below(0xFFFE));
    for (auto& line : t.lines) RandomText(g, line, sizeof line);
    t.item_cnt = static_cast<uint8_t>(g.Below(5));
    for (auto& it : t.items) {
      it.id = static_cast<int32_t>(g.Next());
      it.num = static_cast<int16_t>(g.Next());
    }
    t.blob_len = static_cast<uint16_t>(g.Below(201));
    for (auto& b : t.blob) b = static_cast<uint8_t>(g.Next());
    CheckRoundTrip("TEXTS", t, seed);

    LENGTHS l{};
    l.by_parent.x = static_cast<int32_t>(g.Next());
    l.by_inner.a = static_cast<int32_t>(g.Next());
    RandomText(g, l.by_inner.text, sizeof l.by_inner.text);
    l.after = static_cast<int32_t>(g.Next());
    CheckRoundTrip("LENGTHS", l, seed);

    BIG_PKG b{};
    b.sel = static_cast<int32_t>(g.Below(260)) - 20;
    b.sel2 = static_cast<int16_t>(990 + g.Below(40));
    b.body.m0 = static_cast<int32_t>(g.Next());
    b.body2.n0 = static_cast<int16_t>(g.Next());
    CheckRoundTrip("BIG_PKG", b, seed);

    UNION_ARRAY a{};
    a.kind = static_cast<int32_t>(g.Below(5));
    a.n = static_cast<uint8_t>(g.Below(4));
    for (auto& c : a.cells) c.a = static_cast<int32_t>(g.Next());
    CheckRoundTrip("UNION_ARRAY", a, seed);
  }
}

}  // namespace
