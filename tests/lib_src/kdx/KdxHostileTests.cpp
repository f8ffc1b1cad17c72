// Bad input for the KDX codec: truncations, out-of-range counts and lengths, malformed
// strings, short buffers, bad parameters, and the diagnostics they leave.
#include <climits>
#include <cstring>
#include <functional>

#include "kdx_test_proto.h"
#include "tests/lib_src/kdx/KdxTestUtil.h"

namespace {

struct Sample {
  const char* meta;
  size_t hostSize;
  ByteVec net;
};

// Valid packets of several records, packed by the codec.
std::vector<Sample> Samples() {
  std::vector<Sample> out;
  {
    TEXTS t{};
    std::strcpy(t.name, "abc");
    t.wname[0] = u'w';
    std::strcpy(t.lines[1], "line");
    t.item_cnt = 2;
    t.items[1].id = 5;
    t.blob_len = 3;
    out.push_back({"TEXTS", sizeof t, PackRec(Meta("TEXTS"), t).net});
  }
  {
    PKG p{};
    p.head.msgid = MSGID_LOGIN;
    std::strcpy(p.body.login.account, "player");
    out.push_back({"PKG", sizeof p, PackRec(Meta("PKG"), p).net});
  }
  {
    LENGTHS l{};
    std::strcpy(l.by_inner.text, "in");
    out.push_back({"LENGTHS", sizeof l, PackRec(Meta("LENGTHS"), l).net});
  }
  {
    VERSIONED v{};
    std::strcpy(v.s, "abc");
    out.push_back({"VERSIONED", sizeof v, PackRec(Meta("VERSIONED"), v).net});
  }
  {
    BIG_PKG b{};
    b.sel = 46;
    b.sel2 = 1003;
    out.push_back({"BIG_PKG", sizeof b, PackRec(Meta("BIG_PKG"), b).net});
  }
  {
    VI_HOLDER h{};
    out.push_back({"VI_HOLDER", sizeof h, PackRec(Meta("VI_HOLDER"), h, 3).net});
  }
  {
    UNION_ARRAY u{};
    u.kind = 1;
    u.n = 2;
    out.push_back({"UNION_ARRAY", sizeof u, PackRec(Meta("UNION_ARRAY"), u).net});
  }
  {
    ALL_SIMPLE a{};
    out.push_back({"ALL_SIMPLE", sizeof a, PackRec(Meta("ALL_SIMPLE"), a).net});
  }
  return out;
}

TEST(KdxHostile, EveryTruncationFailsWithNetBufferError) {
  for (const Sample& s : Samples()) {
    ASSERT_FALSE(s.net.empty()) << s.meta;
    std::vector<uint8_t> host(s.hostSize);
    ASSERT_EQ(UnpackRaw(Meta(s.meta), s.net, host.data(), host.size()).rc, 0) << s.meta;
    for (size_t n = 1; n < s.net.size(); ++n) {
      const ByteVec cut(s.net.begin(), s.net.begin() + n);
      const UnpackOut u = UnpackRaw(Meta(s.meta), cut, host.data(), host.size());
      EXPECT_EQ(u.rc, KDX_ERR_NET_BUFF) << s.meta << " cut at " << n;
      EXPECT_LE(u.used, n);
    }
    EXPECT_EQ(UnpackRaw(Meta(s.meta), ByteVec{}, host.data(), host.size()).rc, KDX_ERR_INVALID_PARAM);
  }
}

TEST(KdxHostile, PackIntoEveryShortCapacityFails) {
  for (const Sample& s : Samples()) {
    std::vector<uint8_t> host(s.hostSize);
    ASSERT_EQ(UnpackRaw(Meta(s.meta), s.net, host.data(), host.size()).rc, 0);
    for (size_t cap = 1; cap < s.net.size(); ++cap) {
      const PackOut p = PackRaw(Meta(s.meta), host.data(), host.size(), 0, cap);
      EXPECT_EQ(p.rc, KDX_ERR_NET_BUFF) << s.meta << " capacity " << cap;
    }
    const PackOut exact = PackRaw(Meta(s.meta), host.data(), host.size(), 0, s.net.size());
    EXPECT_EQ(exact.rc, 0) << s.meta;
    EXPECT_EQ(exact.net, s.net) << s.meta;
  }
}

TEST(KdxHostile, HostAreaShorterThanTheRecordFails) {
  for (const Sample& s : Samples()) {
    std::vector<uint8_t> full(s.hostSize);
    ASSERT_EQ(UnpackRaw(Meta(s.meta), s.net, full.data(), full.size()).rc, 0);
    for (size_t n = 1; n < s.hostSize; n += (n < 64 ? 1 : 37)) {
      std::unique_ptr<uint8_t[]> area(new uint8_t[n]);
      std::memcpy(area.get(), full.data(), n);
      const PackOut p = PackRaw(Meta(s.meta), area.get(), n);
      const UnpackOut u = UnpackRaw(Meta(s.meta), s.net, area.get(), n);
      // The variable tail of a record may lie past the area when its count is small.
      if (p.rc != 0) {
        EXPECT_EQ(p.rc, KDX_ERR_HOST_BUFF) << s.meta << " host " << n;
        EXPECT_LE(p.host, n);
      }
      if (u.rc != 0) {
        EXPECT_EQ(u.rc, KDX_ERR_HOST_BUFF) << s.meta << " host " << n;
        EXPECT_LE(u.host, n);
      }
      EXPECT_EQ(p.rc == 0, u.rc == 0) << s.meta << " host " << n;
    }
  }
}

TEST(KdxHostile, ReferValuesOutOfRange) {
  struct Case {
    int16_t n2;
    int32_t n4;
    int64_t n8;
    int rc;
  };
  const Case cases[] = {
      {5, 5, 5, 0},                          // equal to count: accepted
      {0, 0, 0, 0},
      {-1, 0, 0, KDX_ERR_REFER},             // 2-byte refer read unsigned: 65535
      {6, 0, 0, KDX_ERR_REFER},
      {0, -1, 0, KDX_ERR_REFER},
      {0, 6, 0, KDX_ERR_REFER},
      {0, INT32_MIN, 0, KDX_ERR_REFER},
      {0, 0, 0x100000002ll, 0},              // 8-byte refer: its low 32 bits
      {0, 0, -1, KDX_ERR_REFER},
      {0, 0, 0x00000001FFFFFFFFll, KDX_ERR_REFER},
  };
  for (const Case& c : cases) {
    REFERS r{};
    r.n2 = c.n2;
    r.n4 = c.n4;
    r.n8 = c.n8;
    const PackOut p = PackRec(Meta("REFERS"), r);
    EXPECT_EQ(p.rc, c.rc) << c.n2 << " " << c.n4 << " " << c.n8;
    if (c.rc == KDX_ERR_REFER) {
      EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "invalid refer value"), nullptr);
    }
    // The same counts arriving from the network.
    ByteVec net = Hex("00 00 | 00 00 00 00 | 00 00 00 00 00 00 00 00");
    const uint16_t u2 = static_cast<uint16_t>(c.n2);
    const uint32_t u4 = static_cast<uint32_t>(c.n4);
    const uint64_t u8 = static_cast<uint64_t>(c.n8);
    net[0] = static_cast<uint8_t>(u2 >> 8);
    net[1] = static_cast<uint8_t>(u2);
    for (int i = 0; i < 4; ++i) net[2 + i] = static_cast<uint8_t>(u4 >> (24 - 8 * i));
    for (int i = 0; i < 8; ++i) net[6 + i] = static_cast<uint8_t>(u8 >> (56 - 8 * i));
    net.resize(net.size() + 2 * 5 + 4 * 5 + 5, 0);
    REFERS back{};
    const UnpackOut u = UnpackRec(Meta("REFERS"), net, back);
    if (c.rc == 0) {
      EXPECT_EQ(u.rc, 0);
    } else {
      EXPECT_EQ(u.rc, KDX_ERR_REFER) << c.n2 << " " << c.n4 << " " << c.n8;
    }
  }
}

TEST(KdxHostile, MalformedIncomingStrings) {
  // TEXTS begins with name (string, capacity 32) and wname (wstring, 8 units).
  const std::string name = "00 00 00 02 41 00 |";
  struct Case {
    std::string hex;
    int rc;
    const char* what;
  };
  const Case cases[] = {
      {"00 00 00 00 00 00", KDX_ERR_NET_BUFF, "length 0"},
      {"00 00 00 03 61 62 63 00 00", KDX_ERR_STRING_LENGTH, "last byte not NUL"},
      {"00 00 00 21" + std::string(33 * 3 - 3, ' ') + "", KDX_ERR_STRING_LENGTH, "placeholder"},
      {"ff ff ff ff 61 00", KDX_ERR_NET_BUFF, "length past the input"},
      {"00 00 00 05 61 00", KDX_ERR_NET_BUFF, "body cut short"},
      {"00 00 00", KDX_ERR_NET_BUFF, "prefix cut short"},
      {"00 00 00 01", KDX_ERR_NET_BUFF, "nothing after the prefix"},
      {name + "00 00 00 00 00 00", KDX_ERR_NET_BUFF, "wstring length 0"},
      {name + "00 00 00 01 00 00", KDX_ERR_NET_BUFF, "wstring length 1"},
      {name + "00 00 00 03 41 00 00 00", KDX_ERR_STRING_LENGTH, "wstring odd length"},
      {name + "00 00 00 04 41 00 42 00", KDX_ERR_STRING_LENGTH, "wstring not terminated"},
      {name + "00 00 00 12 41 00 41 00 41 00 41 00 41 00 41 00 41 00 41 00 00 00", KDX_ERR_STRING_LENGTH,
       "wstring over capacity"},
  };
  for (const Case& c : cases) {
    ByteVec net = Hex(c.hex.c_str());
    if (std::strcmp(c.what, "placeholder") == 0) {
      // 33 bytes (terminator included) into a 32-byte element.
      net = Hex("00 00 00 21");
      net.insert(net.end(), 32, 'a');
      net.push_back(0);
    }
    net.resize(net.size() + 8, 0);  // more input after the string does not help
    if (std::strstr(c.what, "cut short") != nullptr || std::strstr(c.what, "nothing after") != nullptr ||
        std::strstr(c.what, "past the input") != nullptr) {
      net = Hex(c.hex.c_str());
    }
    TEXTS back{};
    const UnpackOut u = UnpackRec(Meta("TEXTS"), net, back);
    EXPECT_EQ(u.rc, c.rc) << c.what;
  }
}

TEST(KdxHostile, OutgoingStringsWithoutTerminator) {
  TEXTS t{};
  std::memset(t.name, 'x', sizeof t.name);
  PackOut p = PackRec(Meta("TEXTS"), t);
  EXPECT_EQ(p.rc, KDX_ERR_STRING_LENGTH);
  EXPECT_TRUE(p.net.empty());
  EXPECT_EQ(p.host, 0u) << "stopped at the first entry";
  EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "has NO sapce for string's null"), nullptr);
  EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "; entry<name> of meta<TEXTS> lib_src\\kdx\\kdx_net:"), nullptr);

  TEXTS w{};
  for (auto& c : w.wname) c = u'w';
  p = PackRec(Meta("TEXTS"), w);
  EXPECT_EQ(p.rc, KDX_ERR_STRING_LENGTH);
  EXPECT_EQ(p.net.size(), 5u) << "the name before it was written";
  EXPECT_EQ(p.host, 32u);
}

TEST(KdxHostile, FailureReportsHostOffsetInsideNestedRecords) {
  PKG p{};
  p.head.msgid = MSGID_LOGIN;
  std::memset(p.body.login.account, 'x', sizeof p.body.login.account);
  const PackOut out = PackRec(Meta("PKG"), p);
  EXPECT_EQ(out.rc, KDX_ERR_STRING_LENGTH);
  EXPECT_EQ(out.net.size(), 10u) << "the header went out";
  EXPECT_EQ(out.host, 10u) << "offset of body.login.account";
}

TEST(KdxHostile, PointerEntriesAreRefused) {
  // A library whose ITEM.id is flagged as a pointer: the codec refuses to follow it.
  std::vector<unsigned char> copy(g_szMetalib_kdx_test, g_szMetalib_kdx_test + KdxLibSize_kdx_test);
  LPKDXMETA item = KdxCodec::FindMeta(reinterpret_cast<LPKDXLIB>(copy.data()), "ITEM");
  ASSERT_NE(item, nullptr);
  unsigned char* entry = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(KdxCodec::GetEntryAt(item, 0)));
  entry[68] |= 0x04;
  ITEM rec{};
  EXPECT_EQ(PackRec(item, rec).rc, KDX_ERR_UNSUPPORTED_TYPE);
  EXPECT_EQ(UnpackRec(item, Hex("00 00 00 01 00 02"), rec).rc, KDX_ERR_UNSUPPORTED_TYPE);
  // Flag 0x02 leaves the entry out of the network form.
  entry[68] = static_cast<unsigned char>((entry[68] & ~0x04) | 0x02);
  rec.id = 5;
  rec.num = 6;
  const PackOut p = PackRec(item, rec);
  EXPECT_EQ(p.rc, 0);
  EXPECT_EQ(ToHex(p.net), "00 06");
}

TEST(KdxHostile, LengthFieldsOutOfRange) {
  struct Case {
    const char* meta;
    const char* hex;
    int rc;
  };
  const Case cases[] = {
      // by_parent's length past the input, below what its entries used.
      {"LENGTHS", "ff ff 00 00 00 01 00 00 00 02 00 00 00 03 0c 00 00 00 03 68 69 00", KDX_ERR_NET_BUFF},
      {"LENGTHS", "00 04 00 00 00 01 00 00 00 02 00 00 00 03 0c 00 00 00 03 68 69 00", KDX_ERR_NET_BUFF},
      // by_inner's own field past the input.
      {"LENGTHS", "00 08 00 00 00 01 00 00 00 02 00 00 00 03 ff 00 00 00 03 68 69 00", KDX_ERR_NET_BUFF},
      // a prefix of by_prefix past the input.
      {"LENGTHS", "00 08 00 00 00 01 00 00 00 02 00 00 00 03 0c 00 00 00 03 68 69 00 7f ff ff ff 00 00 00 00 00 00 00 00",
       KDX_ERR_NET_BUFF},
      // packet lengths: too large, too small, negative.
      {"PKG", "7f ff ff ff 00 67 00 00 00 05 0a 0b 0c 0d", KDX_ERR_NET_BUFF},
      {"PKG", "00 00 00 03 00 67 00 00 00 05 0a 0b 0c 0d", KDX_ERR_NET_BUFF},
      {"PKG", "ff ff ff f0 00 67 00 00 00 05 0a 0b 0c 0d", KDX_ERR_NET_BUFF},
      {"BLOCK_HOLDER", "ff ff 00 02 01 02 00 00 00 01", KDX_ERR_NET_BUFF},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> host(KdxCodec::GetMetaHostSize(Meta(c.meta)));
    const ByteVec net = Hex(c.hex);
    const UnpackOut u = UnpackRaw(Meta(c.meta), net, host.data(), host.size());
    EXPECT_EQ(u.rc, c.rc) << c.meta << ": " << c.hex;
    EXPECT_LE(u.used, net.size());
  }
}

// Every byte of valid packets replaced by a few telling values: the codec either succeeds
// within the input or reports one of its codes (the sanitizers watch the accesses).
TEST(KdxHostile, MutatedPacketsStayInBounds) {
  const int allowed[] = {0, KDX_ERR_NET_BUFF, KDX_ERR_REFER, KDX_ERR_STRING_LENGTH, KDX_ERR_HOST_BUFF,
                         KDX_ERR_CUTOFF_VERSION, KDX_ERR_VERSION_INDICATOR};
  const uint8_t values[] = {0x00, 0x01, 0x02, 0x7f, 0x80, 0xfe, 0xff};
  for (const Sample& s : Samples()) {
    for (size_t i = 0; i < s.net.size(); ++i) {
      for (uint8_t v : values) {
        ByteVec net = s.net;
        net[i] = v;
        std::vector<uint8_t> host(s.hostSize);
        const UnpackOut u = UnpackRaw(Meta(s.meta), net, host.data(), host.size());
        EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), u.rc), std::end(allowed)) << u.rc;
        EXPECT_LE(u.used, net.size());
        EXPECT_LE(u.host, host.size());
      }
    }
  }
}

TEST(KdxHostile, InvalidParameters) {
  ITEM item{};
  char netBytes[16];
  KdxBuffer net{netBytes, sizeof netBytes};
  KdxBuffer host{reinterpret_cast<char*>(&item), sizeof item};
  EXPECT_EQ(KdxCodec::Pack(nullptr, &net, &host, 0), KDX_ERR_INVALID_PARAM);
  EXPECT_EQ(KdxCodec::Pack(Meta("SMALL_BODY"), &net, &host, 0), KDX_ERR_INVALID_PARAM) << "a union";
  EXPECT_EQ(KdxCodec::Pack(Meta("ITEM"), nullptr, &host, 0), KDX_ERR_INVALID_PARAM);
  EXPECT_EQ(KdxCodec::Unpack(Meta("ITEM"), nullptr, &net, 0), KDX_ERR_INVALID_PARAM);
  KdxBuffer nullNet{nullptr, 16};
  EXPECT_EQ(KdxCodec::Pack(Meta("ITEM"), &nullNet, &host, 0), KDX_ERR_INVALID_PARAM);
  KdxBuffer emptyHost{reinterpret_cast<char*>(&item), 0};
  EXPECT_EQ(KdxCodec::Unpack(Meta("ITEM"), &emptyHost, &net, 0), KDX_ERR_INVALID_PARAM);
  EXPECT_NE(std::strstr(KdxCodec::ErrorBuffer(), "invalid parameters"), nullptr);
}

TEST(KdxHostile, InvalidParametersReportNothingWritten) {
  struct Case {
    const char* meta;
    bool nullNet;
    uint32_t hostSize;
    const char* what;
  };
  const Case cases[] = {
      {"SMALL_BODY", false, sizeof(ITEM), "a union"},
      {"ITEM", true, sizeof(ITEM), "no net bytes"},
      {"ITEM", false, 0, "an empty host area"},
  };
  for (const Case& c : cases) {
    for (bool packing : {true, false}) {
      ITEM item{};
      char netBytes[16] = {};
      KdxBuffer net{c.nullNet ? nullptr : netBytes, sizeof netBytes};
      KdxBuffer host{reinterpret_cast<char*>(&item), c.hostSize};
      const int rc = packing ? KdxCodec::Pack(Meta(c.meta), &net, &host, 0) : KdxCodec::Unpack(Meta(c.meta), &host, &net, 0);
      EXPECT_EQ(rc, KDX_ERR_INVALID_PARAM) << c.what;
      EXPECT_EQ(net.iBuff, 0u) << c.what << (packing ? " (pack)" : " (unpack)");
      EXPECT_EQ(host.iBuff, 0u) << c.what << (packing ? " (pack)" : " (unpack)");
    }
  }
}

TEST(KdxDiagnostics, PackClearsUnpackAppendsBufferStaysTerminated) {
  TEXTS t{};
  std::memset(t.name, 'x', sizeof t.name);
  ASSERT_NE(PackRec(Meta("TEXTS"), t).rc, 0);
  const std::string first = KdxCodec::ErrorBuffer();
  ASSERT_FALSE(first.empty());

  ITEM item{};
  ASSERT_EQ(UnpackRec(Meta("ITEM"), Hex("00 00"), item).rc, KDX_ERR_NET_BUFF);
  const std::string both = KdxCodec::ErrorBuffer();
  EXPECT_EQ(both.compare(0, first.size(), first), 0) << "unpack appends";
  EXPECT_NE(both.find("net-buffer NOT enough"), std::string::npos);
  EXPECT_NE(both.find("entry<id> of meta<ITEM>"), std::string::npos);

  for (int i = 0; i < 100; ++i) UnpackRec(Meta("ITEM"), Hex("00 00"), item);
  EXPECT_EQ(std::strlen(KdxCodec::ErrorBuffer()), static_cast<size_t>(KDX_ERRBUF_SIZE - 1));

  ASSERT_EQ(PackRec(Meta("ITEM"), item).rc, 0);
  EXPECT_STREQ(KdxCodec::ErrorBuffer(), "") << "pack starts afresh";

  KdxCodec::ErrorBuffer()[KDX_ERRBUF_SIZE - 1] = 'x';
  EXPECT_EQ(KdxCodec::ErrorBuffer()[KDX_ERRBUF_SIZE - 1], '\0');
}

TEST(KdxDiagnostics, ErrorTexts) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, "没有错误"},
      {12345, "没有错误"},
      {INT_MAX, "没有错误"},
      {KDX_ERR_NET_BUFF, "网络编码信息缓冲区剩余空间不够"},
      {KDX_ERR_REFER, "此元素的refer属性值不正确，其值不能为负数且必须比count属性值小"},
      {KDX_ERR_HOST_BUFF, "本地存储缓冲区剩余空间不够"},
      {KDX_ERR_INVALID_PARAM, "参数无效，请检查每个参数是否满足接口的前置条件约束"},
      {KdxErrorCode(125), "只有struct类型的entry可以定义usesubtable属性, 并且相应的struct只能包含数组类型的entry及可选的作为refer的entry"},
      {KdxErrorCode(126), "未知错误"},
      {KdxErrorCode(0), "没有错误"},
      {INT_MIN, "未知错误"},
      {-1, "未知错误"},
  };
  for (const Case& c : cases) EXPECT_STREQ(KdxCodec::ErrorText(c.code), c.text) << c.code;
  EXPECT_NE(std::strchr(KdxCodec::ErrorText(KDX_ERR_CUTOFF_VERSION), '\n'), nullptr);
}

}  // namespace
