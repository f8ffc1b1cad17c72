// The schema generator refuses, with the line, every schema whose packets would not come
// back as they were packed; the accepted neighbours of those schemas round-trip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lib_src/kdx/KdxCodec.h"
#include "lib_src/kdx/KdxLayout.h"
#include "tests/lib_src/kdx/KdxTestUtil.h"
#include "tools/kdxgen/KdxSchema.h"

namespace {

std::string Schema(const std::string& body) { return "<metalib name=\"t\" version=\"1\">\n" + body + "</metalib>\n"; }

struct Refused {
  const char* what;
  const char* body;  // starts on line 2
  int line;
  const char* message;
};

TEST(KdxGen, RefusesSchemasWhosePacketsCannotRoundTrip) {
  const Refused cases[] = {
      {"refer newer than its array",
       "<struct name=\"R\">\n"
       "  <entry name=\"n\" type=\"int\" version=\"2\"/>\n"
       "  <entry name=\"a\" type=\"int\" count=\"4\" refer=\"n\"/>\n"
       "</struct>\n",
       4, "refer n is newer"},
      {"refer left out of the net form",
       "<struct name=\"R\">\n"
       "  <entry name=\"n\" type=\"int\" io=\"noio\"/>\n"
       "  <entry name=\"a\" type=\"int\" count=\"4\" refer=\"n\"/>\n"
       "</struct>\n",
       4, "refer n is noio"},
      {"refer inside a record that is left out",
       "<struct name=\"H\"><entry name=\"n\" type=\"int\"/></struct>\n"
       "<struct name=\"R\">\n"
       "  <entry name=\"h\" type=\"H\" io=\"noio\"/>\n"
       "  <entry name=\"a\" type=\"int\" count=\"4\" refer=\"h.n\"/>\n"
       "</struct>\n",
       5, "refer h.n is noio"},
      {"selector newer than its union",
       "<union name=\"U\"><entry name=\"x\" type=\"int\" id=\"1\"/></union>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"sel\" type=\"int\" version=\"3\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"sel\" version=\"2\"/>\n"
       "</struct>\n",
       5, "select sel is newer"},
      {"selector left out",
       "<union name=\"U\"><entry name=\"x\" type=\"int\" id=\"1\"/></union>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"sel\" type=\"int\" io=\"noio\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"sel\"/>\n"
       "</struct>\n",
       5, "select sel is noio"},
      {"length field newer than its record",
       "<struct name=\"I\"><entry name=\"x\" type=\"int\"/></struct>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"len\" type=\"smallint\" version=\"2\"/>\n"
       "  <entry name=\"in\" type=\"I\" sizeinfo=\"len\"/>\n"
       "</struct>\n",
       5, "length field len is newer"},
      {"length field left out",
       "<struct name=\"I\"><entry name=\"x\" type=\"int\"/></struct>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"len\" type=\"smallint\" io=\"noio\"/>\n"
       "  <entry name=\"in\" type=\"I\" sizeinfo=\"len\"/>\n"
       "</struct>\n",
       5, "length field len is noio"},
      {"length field behind a newer entry",
       "<struct name=\"I\"><entry name=\"x\" type=\"int\"/></struct>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"extra\" type=\"int\" version=\"2\"/>\n"
       "  <entry name=\"len\" type=\"smallint\"/>\n"
       "  <entry name=\"in\" type=\"I\" sizeinfo=\"len\"/>\n"
       "</struct>\n",
       6, "follows an entry of version 2"},
      {"length field inside the record, newer than the entry",
       "<struct name=\"I\">\n"
       "  <entry name=\"size\" type=\"tinyuint\" version=\"2\"/>\n"
       "  <entry name=\"x\" type=\"int\"/>\n"
       "</struct>\n"
       "<struct name=\"P\"><entry name=\"in\" type=\"I\" sizeinfo=\"size\"/></struct>\n",
       6, "length field size is newer"},
      {"record length in a newer field",
       "<struct name=\"P\" sizeinfo=\"len\">\n"
       "  <entry name=\"len\" type=\"int\" version=\"2\"/>\n"
       "  <entry name=\"x\" type=\"int\"/>\n"
       "</struct>\n",
       2, "length field len is newer"},
      {"version indicator left out",
       "<struct name=\"P\" versionindicator=\"ver\">\n"
       "  <entry name=\"ver\" type=\"smallint\" io=\"noio\"/>\n"
       "  <entry name=\"x\" type=\"int\"/>\n"
       "</struct>\n",
       2, "versionindicator ver is noio"},
      {"version indicator behind a newer entry",
       "<struct name=\"P\" versionindicator=\"ver\">\n"
       "  <entry name=\"x\" type=\"int\" version=\"3\"/>\n"
       "  <entry name=\"ver\" type=\"smallint\" version=\"2\"/>\n"
       "</struct>\n",
       2, "follows an entry of version 3"},
      {"record ending in a sizeless string, not last",
       "<struct name=\"T\"><entry name=\"n\" type=\"int\"/><entry name=\"text\" type=\"string\"/></struct>\n"
       "<struct name=\"H\">\n"
       "  <entry name=\"t\" type=\"T\"/>\n"
       "  <entry name=\"after\" type=\"int\"/>\n"
       "</struct>\n",
       5, "entry t ends in a string without size"},
      {"record ending in a sizeless string, in an array",
       "<struct name=\"T\"><entry name=\"text\" type=\"string\"/></struct>\n"
       "<struct name=\"H\">\n"
       "  <entry name=\"t\" type=\"T\" count=\"2\"/>\n"
       "</struct>\n",
       4, "cannot be an array"},
      {"sizeless string two records down, not last",
       "<struct name=\"T\"><entry name=\"text\" type=\"string\"/></struct>\n"
       "<struct name=\"M\"><entry name=\"n\" type=\"int\"/><entry name=\"t\" type=\"T\"/></struct>\n"
       "<struct name=\"H\">\n"
       "  <entry name=\"m\" type=\"M\"/>\n"
       "  <entry name=\"after\" type=\"int\"/>\n"
       "</struct>\n",
       6, "entry m ends in a string without size"},
      {"union member ending in a sizeless string, union not last",
       "<struct name=\"T\"><entry name=\"text\" type=\"string\"/></struct>\n"
       "<union name=\"U\"><entry name=\"t\" type=\"T\" id=\"1\"/></union>\n"
       "<struct name=\"H\">\n"
       "  <entry name=\"sel\" type=\"int\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"sel\"/>\n"
       "  <entry name=\"after\" type=\"int\"/>\n"
       "</struct>\n",
       7, "entry body ends in a string without size"},
      {"unsigned byte default 256",
       "<struct name=\"D\">\n  <entry name=\"b\" type=\"tinyuint\" default=\"256\"/>\n</struct>\n", 3,
       "default 256 does not fit"},
      {"signed byte default -129",
       "<struct name=\"D\">\n  <entry name=\"b\" type=\"tinyint\" default=\"-129\"/>\n</struct>\n", 3,
       "default -129 does not fit"},
      {"unsigned default -1",
       "<struct name=\"D\">\n  <entry name=\"b\" type=\"uint\" default=\"-1\"/>\n</struct>\n", 3,
       "default -1 does not fit"},
      {"short default 40000",
       "<struct name=\"D\">\n  <entry name=\"b\" type=\"smallint\" default=\"40000\"/>\n</struct>\n", 3,
       "default 40000 does not fit"},
      {"unsigned 64-bit default -1",
       "<struct name=\"D\">\n  <entry name=\"b\" type=\"biguint\" default=\"-1\"/>\n</struct>\n", 3,
       "default -1 does not fit"},
  };
  for (const Refused& c : cases) {
    const kdxgen::Result r = kdxgen::Generate(Schema(c.body), "s.xml", "s.h");
    EXPECT_FALSE(r.ok) << c.what;
    const std::string where = "s.xml:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(r.error.rfind(where, 0), 0u) << c.what << ": " << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
  }
}

// A generated library held for the codec.
struct Lib {
  explicit Lib(const std::string& body) {
    const kdxgen::Result r = kdxgen::Generate(Schema(body), "s.xml", "s.h");
    EXPECT_TRUE(r.ok) << r.error;
    image = r.image;
  }
  LPKDXMETA Find(const char* name) const {
    return KdxCodec::FindMeta(reinterpret_cast<LPKDXLIB>(image.data()), name);
  }
  int32_t Flags(const char* name) const {
    const uint8_t* meta = reinterpret_cast<const uint8_t*>(Find(name));
    return meta ? kdx::ReadI32(meta + kdx::meta::MetaFlags) : -1;
  }
  std::vector<uint8_t> image;
};

void PutI32(ByteVec& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
int32_t GetI32(const ByteVec& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The accepted neighbours of the refused schemas: pack, unpack into zeros, same host bytes.
TEST(KdxGen, AcceptedNeighboursRoundTrip) {
  struct Accepted {
    const char* what;
    const char* body;
    const char* meta;
    size_t hostSize;
    void (*fill)(ByteVec&);
    const char* net;  // expected network form
  };
  const Accepted cases[] = {
      {"refer as old as its array",
       "<struct name=\"R\" version=\"1\">\n"
       "  <entry name=\"n\" type=\"int\"/>\n"
       "  <entry name=\"a\" type=\"int\" count=\"4\" refer=\"n\"/>\n"
       "  <entry name=\"late\" type=\"int\" version=\"2\"/>\n"
       "</struct>\n",
       "R", 24,
       [](ByteVec& h) {
         PutI32(h, 0, 2);
         PutI32(h, 4, 7);
         PutI32(h, 8, -1);
         PutI32(h, 20, 5);
       },
       "00 00 00 02 00 00 00 07 ff ff ff ff 00 00 00 05"},
      {"selector and union of one version",
       "<union name=\"U\"><entry name=\"x\" type=\"int\" id=\"1\"/><entry name=\"y\" type=\"smallint\" id=\"2\"/></union>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"sel\" type=\"tinyuint\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"sel\"/>\n"
       "</struct>\n",
       "P", 5, [](ByteVec& h) { h[0] = 2, h[1] = 0x34, h[2] = 0x12; }, "02 12 34"},
      {"length field before the record it measures",
       "<struct name=\"I\"><entry name=\"x\" type=\"int\"/><entry name=\"y\" type=\"int\" version=\"2\"/></struct>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"len\" type=\"smallint\"/>\n"
       "  <entry name=\"in\" type=\"I\" sizeinfo=\"len\"/>\n"
       "  <entry name=\"after\" type=\"tinyint\"/>\n"
       "</struct>\n",
       "P", 11,
       [](ByteVec& h) {
         h[0] = 8;  // what the packet will carry
         PutI32(h, 2, 9);
         PutI32(h, 6, 10);
         h[10] = 1;
       },
       "00 08 00 00 00 09 00 00 00 0a 01"},
      {"record ending in a sizeless string, used last",
       "<struct name=\"T\"><entry name=\"n\" type=\"int\"/><entry name=\"text\" type=\"string\"/></struct>\n"
       "<struct name=\"H\">\n"
       "  <entry name=\"a\" type=\"tinyint\"/>\n"
       "  <entry name=\"t\" type=\"T\"/>\n"
       "</struct>\n",
       "H", 12,
       [](ByteVec& h) {
         h[0] = 3;
         PutI32(h, 1, 4);
         std::memcpy(h.data() + 5, "abc", 4);
       },
       "03 00 00 00 04 00 00 00 04 61 62 63 00"},
      {"record declared without entries, as a union member",
       "<struct name=\"E\"/>\n"
       "<union name=\"U\"><entry name=\"e\" type=\"E\" id=\"1\"/><entry name=\"x\" type=\"tinyint\" id=\"2\"/></union>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"sel\" type=\"tinyuint\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"sel\"/>\n"
       "  <entry name=\"after\" type=\"tinyint\"/>\n"
       "</struct>\n",
       "P", 3, [](ByteVec& h) { h[0] = 1, h[2] = 9; }, "01 09"},
      {"union measured by an earlier field",
       "<union name=\"U\"><entry name=\"x\" type=\"int\" id=\"1\"/><entry name=\"y\" type=\"smallint\" id=\"2\"/></union>\n"
       "<struct name=\"H\"><entry name=\"len\" type=\"smalluint\"/><entry name=\"cmd\" type=\"smalluint\"/></struct>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"head\" type=\"H\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"head.cmd\" sizeinfo=\"head.len\"/>\n"
       "</struct>\n",
       "P", 8,
       [](ByteVec& h) {
         h[0] = 2;  // what the packet will carry
         h[2] = 2;
         h[4] = 0x34, h[5] = 0x12;
       },
       "00 02 00 02 12 34"},
      {"union with a length prefix",
       "<union name=\"U\"><entry name=\"x\" type=\"int\" id=\"1\"/></union>\n"
       "<struct name=\"P\">\n"
       "  <entry name=\"sel\" type=\"tinyint\"/>\n"
       "  <entry name=\"body\" type=\"U\" select=\"sel\" sizeinfo=\"tinyuint\"/>\n"
       "</struct>\n",
       "P", 5, [](ByteVec& h) { h[0] = 1, h[1] = 7; }, "01 04 00 00 00 07"},
      {"defaults at the edges of their types",
       "<struct name=\"D\">\n"
       "  <entry name=\"a\" type=\"int\"/>\n"
       "  <entry name=\"u\" type=\"tinyuint\" default=\"255\" version=\"2\"/>\n"
       "  <entry name=\"s\" type=\"tinyint\" default=\"-128\" version=\"2\"/>\n"
       "  <entry name=\"w\" type=\"smalluint\" default=\"0xFFFF\" version=\"2\"/>\n"
       "</struct>\n",
       "D", 8,
       [](ByteVec& h) {
         PutI32(h, 0, 1);
         h[4] = 255;
         h[5] = 0x80;
         h[6] = 0xFF;
         h[7] = 0xFF;
       },
       "00 00 00 01 ff 80 ff ff"},
  };
  for (const Accepted& c : cases) {
    const Lib lib(c.body);
    LPKDXMETA meta = lib.Find(c.meta);
    ASSERT_NE(meta, nullptr) << c.what;
    ByteVec host(c.hostSize, 0);
    c.fill(host);
    const PackOut p = PackRaw(meta, host.data(), host.size());
    ASSERT_EQ(p.rc, 0) << c.what << ": " << KdxCodec::ErrorBuffer();
    EXPECT_EQ(ToHex(p.net), ToHex(Hex(c.net))) << c.what;
    ByteVec back(c.hostSize, 0);
    const UnpackOut u = UnpackRaw(meta, p.net, back.data(), back.size());
    ASSERT_EQ(u.rc, 0) << c.what << ": " << KdxCodec::ErrorBuffer();
    EXPECT_EQ(u.used, p.net.size()) << c.what;
    EXPECT_EQ(ToHex(back), ToHex(host)) << c.what;
  }
}

TEST(KdxGen, OlderPacketsOfAcceptedSchemasAgree) {
  // Packed at version 1 the array keeps its count and the inner record its length.
  const Lib lib(
      "<struct name=\"I\"><entry name=\"x\" type=\"int\"/><entry name=\"y\" type=\"int\" version=\"2\"/></struct>\n"
      "<struct name=\"P\">\n"
      "  <entry name=\"len\" type=\"smallint\"/>\n"
      "  <entry name=\"n\" type=\"tinyuint\"/>\n"
      "  <entry name=\"a\" type=\"smallint\" count=\"3\" refer=\"n\"/>\n"
      "  <entry name=\"in\" type=\"I\" sizeinfo=\"len\"/>\n"
      "  <entry name=\"tail\" type=\"tinyint\"/>\n"
      "  <entry name=\"u\" type=\"tinyuint\" default=\"255\" version=\"2\"/>\n"
      "  <entry name=\"s\" type=\"tinyint\" default=\"-128\" version=\"2\"/>\n"
      "</struct>\n");
  LPKDXMETA meta = lib.Find("P");
  ASSERT_NE(meta, nullptr);
  ByteVec host(20, 0);
  host[0] = 4;
  host[2] = 2;
  host[3] = 1;
  host[5] = 2;
  PutI32(host, 9, 11);
  PutI32(host, 13, 12);
  host[17] = 5;
  const PackOut p = PackRaw(meta, host.data(), host.size(), 1);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(ToHex(p.net), ToHex(Hex("00 04 02 00 01 00 02 00 00 00 0b 05")));
  ByteVec back(20, 0);
  const UnpackOut u = UnpackRaw(meta, p.net, back.data(), back.size(), 1);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, p.net.size());
  EXPECT_EQ(back[2], 2);
  EXPECT_EQ(back[5], 2);
  EXPECT_EQ(GetI32(back, 9), 11);
  EXPECT_EQ(GetI32(back, 13), 0);  // newer than the packet
  EXPECT_EQ(back[17], 5);
  EXPECT_EQ(back[18], 255);        // defaults at the edges of their types
  EXPECT_EQ(back[19], 0x80);
}

TEST(KdxGen, MetaFlagBit0MarksOnlyRecordsOfFixedSimpleEntries) {
  const Lib lib(
      "<struct name=\"Fixed\"><entry name=\"a\" type=\"int\"/><entry name=\"b\" type=\"smallint\" count=\"3\"/></struct>\n"
      "<struct name=\"Counted\"><entry name=\"n\" type=\"int\"/><entry name=\"a\" type=\"int\" count=\"3\" refer=\"n\"/></struct>\n"
      "<struct name=\"Text\"><entry name=\"s\" type=\"string\" size=\"4\"/></struct>\n"
      "<struct name=\"Nested\"><entry name=\"f\" type=\"Fixed\"/></struct>\n");
  EXPECT_EQ(lib.Flags("Fixed"), 5);
  EXPECT_EQ(lib.Flags("Counted"), 4);
  EXPECT_EQ(lib.Flags("Text"), 4);
  EXPECT_EQ(lib.Flags("Nested"), 4);
}

TEST(KdxCodecThreads, DiagnosticsAndLastErrorArePerThread) {
  // A library whose header does not match, and a packet too short for its record.
  std::vector<uint8_t> bad(kdx::kHeaderSize + 16, 0);
  EXPECT_EQ(KdxCodec::FindMeta(reinterpret_cast<LPKDXLIB>(bad.data()), "X"), nullptr);
  EXPECT_EQ(KdxCodec::LastError(), KDX_ERR_BUILD_VERSION);
  ITEM item{};
  ASSERT_NE(UnpackRec(Meta("ITEM"), Hex("00 00"), item).rc, 0);
  const std::string mine = KdxCodec::ErrorBuffer();
  ASSERT_FALSE(mine.empty());

  std::string otherBefore, otherAfter;
  int otherLastError = -1;
  std::thread other([&] {
    otherBefore = KdxCodec::ErrorBuffer();
    otherLastError = KdxCodec::LastError();
    ITEM t{};
    UnpackRec(Meta("ITEM"), Hex("00"), t);
    otherAfter = KdxCodec::ErrorBuffer();
  });
  other.join();
  EXPECT_EQ(otherBefore, "");
  EXPECT_EQ(otherLastError, 0);
  EXPECT_FALSE(otherAfter.empty());
  EXPECT_EQ(KdxCodec::ErrorBuffer(), mine);
  EXPECT_EQ(KdxCodec::LastError(), KDX_ERR_BUILD_VERSION);
}

}  // namespace
