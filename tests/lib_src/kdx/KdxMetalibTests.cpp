// The metalib image as the generator lays it out and the codec's lookups over it.
#include <cstring>
#include <string>
#include <vector>

#include "kdx_test_proto.h"
#include "tests/lib_src/kdx/KdxTestUtil.h"

namespace {

int32_t I32At(const unsigned char* p, size_t at) {
  return static_cast<int32_t>(p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<uint32_t>(p[at + 3]) << 24));
}

const unsigned char* Lib() { return g_szMetalib_kdx_test; }
const unsigned char* Data() { return Lib() + 276; }

const char* const kMetaNames[] = {
    "ALL_SIMPLE", "ITEM",        "TEXTS",     "REFERS",  "LOGIN_REQ", "CHAT_REQ",   "UNKNOWN_MSG",   "SMALL_BODY",
    "NODEF_BODY", "PKG_HEAD",    "PKG",       "PKG_NODEF", "BIG_BODY", "BIG_NODEF", "BIG_PKG",       "UNION_ARRAY",
    "BLOCK",      "INNER_LEN",   "PAYLOAD",   "LENGTHS", "BLOCK_HOLDER", "VERSIONED", "VI_REC",      "VI_HOLDER",
    "VI_MIN",     "VI_MIN_HOLDER", "NEWER",   "TAIL_TEXT",
    "TAIL_DEFAULT", "SHORT_PREFIX"};

TEST(KdxMetalib, HeaderFieldsAtTheirOffsets) {
  const unsigned char* h = Lib();
  EXPECT_EQ(h[0] | (h[1] << 8), 726);
  EXPECT_EQ(h[2] | (h[3] << 8), 11);
  EXPECT_EQ(I32At(h, 4), 32);
  EXPECT_EQ(static_cast<uint32_t>(I32At(h, 8)), KdxLibSize_kdx_test);
  EXPECT_EQ(I32At(h, 28), -1);
  EXPECT_EQ(I32At(h, 32), 1);
  const int32_t metas = static_cast<int32_t>(std::size(kMetaNames));
  EXPECT_EQ(I32At(h, 40), metas);
  EXPECT_EQ(I32At(h, 44), metas);
  EXPECT_EQ(I32At(h, 52), 6) << "macros, grouped ones included";
  EXPECT_EQ(I32At(h, 60), 1) << "macro groups";
  EXPECT_EQ(I32At(h, 72), 3) << "library version";
  EXPECT_EQ(I32At(h, 80), 6 * 16) << "id index right after the macro table";
  EXPECT_EQ(I32At(h, 84), 6 * 16 + 8 * metas);
  EXPECT_EQ(I32At(h, 88), 6 * 16 + 16 * metas);
  EXPECT_EQ(I32At(h, 92), 6 * 16 + 24 * metas);
  EXPECT_EQ(I32At(h, 104), I32At(h, 96)) << "strings follow the metas";
  EXPECT_STREQ(reinterpret_cast<const char*>(h + 148), "kdx_test");
  const int32_t tail[6] = {-1, -1, 0, -1, -1, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(I32At(h, 124 + 4 * i), tail[i]);
}

TEST(KdxMetalib, IndexesAndMetaRecords) {
  const unsigned char* d = Data();
  const int32_t count = I32At(Lib(), 44);
  const int32_t nameIndex = I32At(Lib(), 84);
  const int32_t posIndex = I32At(Lib(), 88);
  std::string previous;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = reinterpret_cast<const char*>(d + I32At(d, nameIndex + 8 * i));
    EXPECT_LT(previous, name) << "name index in byte order";
    previous = name;
    const int32_t metaOff = I32At(d, nameIndex + 8 * i + 4);
    EXPECT_EQ(I32At(d, metaOff + 60), metaOff) << "selfOffset of " << name;
    EXPECT_STREQ(reinterpret_cast<const char*>(d + I32At(d, metaOff + 132)), name.c_str());

    const int32_t posOff = I32At(d, posIndex + 8 * i);
    const int32_t entries = I32At(d, posOff + 44);
    EXPECT_EQ(I32At(d, posIndex + 8 * i + 4), 184 + 180 * entries);
    EXPECT_EQ(I32At(d, posOff + 20), 184 + 180 * entries);
    EXPECT_EQ(I32At(d, posOff + 64), i);
    for (int32_t k = 0; k < entries; ++k) EXPECT_EQ(I32At(d, posOff + 184 + 180 * k + 164), 184 + 180 * k);
  }
}

TEST(KdxMetalib, IdIndexInPositionOrder) {
  const unsigned char* d = Data();
  const int32_t count = I32At(Lib(), 44);
  const int32_t idIndex = I32At(Lib(), 80);
  const int32_t posIndex = I32At(Lib(), 88);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t metaOff = I32At(d, idIndex + 8 * i + 4);
    EXPECT_EQ(metaOff, I32At(d, posIndex + 8 * i));
    const std::string name = reinterpret_cast<const char*>(d + I32At(d, metaOff + 132));
    EXPECT_EQ(I32At(d, idIndex + 8 * i), name == "PAYLOAD" ? 42 : -1) << name;
    EXPECT_EQ(I32At(d, metaOff + 4), name == "PAYLOAD" ? 42 : -1) << name;
  }
}

TEST(KdxMetalib, FindMetaAndNames) {
  for (const char* name : kMetaNames) {
    LPKDXMETA m = KdxCodec::FindMeta(KdxLib_kdx_test(), name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_STREQ(KdxCodec::GetMetaName(m), name);
  }
  for (const char* missing : {"", "AAA", "zzz", "PKG_", "PK", "TEXTS ", "texts"}) {
    EXPECT_EQ(KdxCodec::FindMeta(KdxLib_kdx_test(), missing), nullptr) << missing;
  }
  EXPECT_EQ(KdxCodec::FindMeta(nullptr, "PKG"), nullptr);
  EXPECT_EQ(KdxCodec::FindMeta(KdxLib_kdx_test(), nullptr), nullptr);

  LPKDXMETA texts = KdxCodec::FindMeta(KdxLib_kdx_test(), "TEXTS");
  const char* entries[] = {"name", "wname", "lines", "item_cnt", "items", "blob_len", "blob", "vals"};
  ASSERT_EQ(KdxCodec::GetEntryCount(texts), 8);
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(KdxCodec::GetEntryName(KdxCodec::GetEntryAt(texts, i)), entries[i]);
  EXPECT_EQ(KdxCodec::GetEntryAt(texts, 8), nullptr);
  EXPECT_STREQ(KdxCodec::GetEntryName(nullptr), "");
  EXPECT_STREQ(KdxCodec::GetMetaName(nullptr), "");
  EXPECT_EQ(KdxCodec::GetMetaHostSize(texts), static_cast<int>(sizeof(TEXTS)));

  EXPECT_EQ(KdxCodec::GetMetaVersion(KdxCodec::FindMeta(KdxLib_kdx_test(), "VERSIONED")), 3);
  EXPECT_EQ(KdxCodec::GetMetaVersion(KdxCodec::FindMeta(KdxLib_kdx_test(), "NEWER")), 2);
  EXPECT_EQ(KdxCodec::GetMetaVersion(KdxCodec::FindMeta(KdxLib_kdx_test(), "VI_HOLDER")), 3) << "from its member";
  EXPECT_EQ(KdxCodec::GetMetaVersion(nullptr), -1);
}

TEST(KdxMetalib, HeaderMismatchFailsEveryLookup) {
  struct Case {
    size_t at;
    uint8_t value;
  };
  const Case cases[] = {{0, 0xD7}, {1, 0x03}, {2, 12}, {4, 64}, {7, 1}};
  for (const Case& c : cases) {
    std::vector<unsigned char> copy(Lib(), Lib() + KdxLibSize_kdx_test);
    copy[c.at] = c.value;
    const LPKDXLIB lib = reinterpret_cast<LPKDXLIB>(copy.data());
    for (const char* name : kMetaNames) EXPECT_EQ(KdxCodec::FindMeta(lib, name), nullptr) << c.at;
    EXPECT_EQ(KdxCodec::LastError(), KDX_ERR_BUILD_VERSION);
  }
}

TEST(KdxMetalib, UnionMembersSortedWithTheDefaultFirst) {
  LPKDXMETA body = KdxCodec::FindMeta(KdxLib_kdx_test(), "SMALL_BODY");
  const char* order[] = {"other", "login", "chat", "heart", "ranged"};
  ASSERT_EQ(KdxCodec::GetEntryCount(body), 5);
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(KdxCodec::GetEntryName(KdxCodec::GetEntryAt(body, i)), order[i]);
  const unsigned char* member0 = reinterpret_cast<const unsigned char*>(KdxCodec::GetEntryAt(body, 0));
  EXPECT_GT(I32At(member0, 128), I32At(member0, 124)) << "a member without an id: minId above maxId";
  const unsigned char* login = reinterpret_cast<const unsigned char*>(KdxCodec::GetEntryAt(body, 1));
  EXPECT_EQ(I32At(login, 128), MSGID_LOGIN);
  EXPECT_EQ(I32At(login, 0), MSGID_LOGIN);
  EXPECT_EQ(I32At(login, 48), 3) << "index of the macro naming the id";
}

TEST(KdxMetalib, MacrosCarryValuesAndGbkDescriptions) {
  const unsigned char* d = Data();
  EXPECT_STREQ(reinterpret_cast<const char*>(d + I32At(d, 0)), "NAME_LEN");
  EXPECT_EQ(I32At(d, 4), 32);
  EXPECT_STREQ(reinterpret_cast<const char*>(d + I32At(d, 8)), "名字长度");
  EXPECT_EQ(I32At(d, 16 + 8), -1) << "no description";
}

TEST(KdxMetalib, TheMemberASelectorChooses) {
  const struct {
    const char* meta;
    int32_t selector;
    const char* member;  // null: none
  } cases[] = {
      {"SMALL_BODY", MSGID_LOGIN, "login"}, {"SMALL_BODY", 200, "ranged"},  {"SMALL_BODY", 299, "ranged"},
      {"SMALL_BODY", 300, "other"},         {"SMALL_BODY", -1, "other"},    {"NODEF_BODY", 2, "b"},
      {"NODEF_BODY", 4, nullptr},           {"NODEF_BODY", 0, nullptr},     {"BIG_NODEF", 1010, "n10"},
      {"BIG_NODEF", 1019, "n19"},           {"BIG_NODEF", 1020, nullptr},   {"BIG_NODEF", 999, nullptr},
      {"TEXTS", 0, nullptr},  // not a union
  };
  for (const auto& c : cases) {
    LPKDXENTRY e = KdxCodec::SelectUnionEntry(KdxCodec::FindMeta(KdxLib_kdx_test(), c.meta), c.selector);
    if (c.member)
      EXPECT_STREQ(KdxCodec::GetEntryName(e), c.member) << c.meta << " " << c.selector;
    else
      EXPECT_EQ(e, nullptr) << c.meta << " " << c.selector;
  }
  EXPECT_EQ(KdxCodec::SelectUnionEntry(nullptr, 1), nullptr);
}

}  // namespace
