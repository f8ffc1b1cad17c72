// The hidden data of "ExtraData" tags in mark-up texts.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/ZQGameLib/session/AxRichTextExtraData.h"

namespace {

TEST(RichTextExtraData, MapKeepsTheFirstValue) {
  AxRichTextExtraData data;
  EXPECT_EQ(data.Query("missing"), "");
  data.Insert("id", "1");
  data.Insert("id", "2");
  // An empty key is a key like any other and takes a place of its own, so the size below is 2:
  // "id" once and "" once.
  data.Insert("", "empty key");
  EXPECT_EQ(data.Query("id"), "1");
  EXPECT_EQ(data.Query(""), "empty key");
  EXPECT_EQ(data.Size(), 2u);
  AxRichTextExtraData copy = data;
  copy.Insert("more", "x");
  EXPECT_EQ(data.Query("more"), "") << "copies are independent";
}

TEST(RichTextExtraData, ExtractsEveryExtraDataTag) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
    size_t size;
  };
  // Query() answers "" for a missing key, so the value alone cannot tell a missing entry from an
  // empty one. The size column settles it: "flag" gives "" with size 1, because only id=3 was
  // stored.
  const Case cases[] = {
      {"plain <font|color=red>text</font>", "color", "", 0},        // no ExtraData tag
      {"<ExtraData|id=7|name=墨客>hello", "name", "墨客", 2},
      {"<ExtraData|id=7><ExtraData|id=8|kind=2>", "id", "7", 2},    // the first value wins
      {"<ExtraData|id=7|id=9>", "id", "7", 1},
      {"<ExtraData|flag|id=3>", "flag", "", 1},                     // no value: not stored
      {"<extradata|id=7>", "id", "", 0},                            // the tag's name as written
      {"<ExtraData|id=7", "id", "7", 1},                            // never closed: the server still reports it
      {"", "id", "", 0},
  };
  for (const Case& c : cases) {
    const AxRichTextExtraData data = AxExtractsRichTextData(c.text);
    EXPECT_EQ(data.Query(c.key), c.value) << c.text;
    EXPECT_EQ(data.Size(), c.size) << c.text;
  }
  // A null text is treated like an empty one.
  EXPECT_EQ(AxExtractsRichTextData(nullptr).Size(), 0u);
}

TEST(RichTextExtraData, ThousandsOfTags) {
  std::string text;
  // The 5000 tags use just the keys k0 to k99. Key k42 first comes at i = 42 and again at 142, 242
  // and so on; the first value is kept, so its answer stays "42".
  for (int i = 0; i < 5000; ++i) text += "<ExtraData|k" + std::to_string(i % 100) + "=" + std::to_string(i) + ">x";
  const AxRichTextExtraData data = AxExtractsRichTextData(text.c_str());
  EXPECT_EQ(data.Size(), 100u);
  EXPECT_EQ(data.Query("k42"), "42");
}

}  // namespace
