#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataReader.h"
#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinWriter.h"

using tabletest::HookScope;
using tabletest::MemFiles;

namespace {

// Three 12-byte records {id, name text, note text}; the third has empty texts.
rbin::RbinWriter SampleWriter() {
  rbin::RbinWriter w(12);
  const char* names[] = {"铁剑", "abc", ""};
  const char* notes[] = {"x", "铁剑", ""};
  for (int i = 0; i < 3; ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, 100 + i);
    w.PutText(r, 4, names[i]);
    w.PutText(r, 8, notes[i]);
  }
  return w;
}

// Reads an image from an exact-size heap copy, so a read past its end is caught.
bool ReadCopy(const std::vector<uint8_t>& image, size_t length, GeRbinBlock* out,
              std::unique_ptr<uint8_t[]>* keep) {
  keep->reset(new uint8_t[length ? length : 1]);
  if (length) std::memcpy(keep->get(), image.data(), length);
  return GeDataReader::Instance().ReadBuffer(out, keep->get(), int32_t(length));
}

std::vector<uint8_t> BodyOf(const GeRbinBlock& b) {
  return std::vector<uint8_t>(b.records, b.records + b.bodyLength);
}

}  // namespace

TEST(RbinScramble, RoundTripsAndPinsItsConstants) {
  for (size_t len : {1u, 2u, 3u, 8u, 9u, 16u, 17u, 44u, 257u}) {
    std::vector<uint8_t> data(len);
    for (size_t i = 0; i < len; ++i) data[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> work = data;
    rbin::Scramble(work.data(), work.size());
    EXPECT_NE(work, data) << len;
    GeDataReader::UnscrambleBody(work.data(), uint32_t(work.size()));
    EXPECT_EQ(work, data) << len;
  }
  // xor 0x6B then three bits towards the end: the last byte's low bits wrap into byte 0.
  uint8_t pinned[2] = {0x6B, 0x00};
  GeDataReader::UnscrambleBody(pinned, 2);
  EXPECT_EQ(pinned[0], 0x60);
  EXPECT_EQ(pinned[1], 0x0D);
  // Zero length or null block: nothing happens.
  uint8_t untouched[1] = {0x42};
  GeDataReader::UnscrambleBody(untouched, 0);
  GeDataReader::UnscrambleBody(nullptr, 5);
  EXPECT_EQ(untouched[0], 0x42);
}

TEST(RbinWriter, LaysOutHeaderOffsetsRecordsAndPool) {
  rbin::RbinWriter w = SampleWriter();
  w.DeclareTextField(4);  // already listed: no duplicate
  const std::vector<uint8_t> img = w.Build(false);
  ASSERT_EQ(img.size(), 48u + 8 + 36 + 5 + 4 + 2);  // pool: "铁剑\0" "abc\0" "x\0"
  EXPECT_EQ(rbin::LoadU32(&img[0]), 2u);
  EXPECT_EQ(rbin::LoadU32(&img[36]), 3u);
  EXPECT_EQ(rbin::LoadU32(&img[40]), 12u);
  EXPECT_EQ(rbin::LoadU32(&img[44]), 2u);
  EXPECT_EQ(rbin::LoadU32(&img[48]), 4u);
  EXPECT_EQ(rbin::LoadU32(&img[52]), 8u);
  const size_t body = 56;
  EXPECT_EQ(rbin::LoadU32(&img[body + 0]), 100u);
  EXPECT_EQ(rbin::LoadU32(&img[body + 4]), 36u);        // first text right after the records
  EXPECT_EQ(rbin::LoadU32(&img[body + 12 + 8]), 36u);   // equal texts share one pool entry
  EXPECT_EQ(rbin::LoadU32(&img[body + 24 + 4]), 0u);    // "" is 0
  EXPECT_EQ(std::memcmp(&img[body + 36], "铁剑", 5), 0);

  // Scrambled: the format word stays plain, the rest changes.
  const std::vector<uint8_t> scr = w.Build(true);
  ASSERT_EQ(scr.size(), img.size());
  EXPECT_EQ(rbin::LoadU32(&scr[0]), 3u);
  EXPECT_NE(std::vector<uint8_t>(scr.begin() + 4, scr.end()), std::vector<uint8_t>(img.begin() + 4, img.end()));
}

TEST(RbinWriter, TextsOutsideTheRecordsAreIgnored) {
  rbin::RbinWriter w(8);
  const size_t r = w.AddRecord();
  w.PutText(r, 0, "a");
  w.PutText(5, 0, "past the last record");
  w.PutText(r, 6, "slot leaving the record");
  w.PutText(r, UINT32_MAX, "far outside");
  const std::vector<uint8_t> img = w.Build(false);
  ASSERT_EQ(img.size(), 48u + 4 + 8 + 2);
  EXPECT_EQ(rbin::LoadU32(&img[44]), 1u);
  EXPECT_EQ(rbin::LoadU32(&img[48]), 0u);
  std::vector<uint8_t> copy = img;
  GeRbinBlock b;
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&b, copy.data(), int32_t(copy.size())));
  EXPECT_STREQ(b.TextAt(rbin::LoadU32(b.records)), "a");
}

TEST(RbinReader, PlainAndScrambledGiveTheSameRecordsAndTexts) {
  HookScope hooks;
  const rbin::RbinWriter w = SampleWriter();
  MemFiles()["plain.rbin"] = w.Build(false);
  MemFiles()["scr.rbin"] = w.Build(true);

  GeRbinBlock fromPlain, fromScr, fromPlainBuf, fromScrBuf;
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&fromPlain, "plain.rbin"));
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&fromScr, "scr.rbin"));
  std::vector<uint8_t> plainImage = w.Build(false), scrImage = w.Build(true);
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&fromPlainBuf, plainImage.data(), int32_t(plainImage.size())));
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&fromScrBuf, scrImage.data(), int32_t(scrImage.size())));

  for (const GeRbinBlock* b : {&fromPlain, &fromScr, &fromPlainBuf, &fromScrBuf}) {
    EXPECT_EQ(b->recordSize, 12);
    EXPECT_EQ(b->recordCount, 3u);
    EXPECT_EQ(b->byteCount, 36u);
    EXPECT_EQ(BodyOf(*b), BodyOf(fromPlain));
    const uint8_t* r = b->records;
    EXPECT_STREQ(b->TextAt(rbin::LoadU32(r + 4)), "铁剑");
    EXPECT_STREQ(b->TextAt(rbin::LoadU32(r + 12 + 4)), "abc");
    EXPECT_STREQ(b->TextAt(rbin::LoadU32(r + 8)), "x");
    // Empty fields of different records share the one empty text.
    EXPECT_EQ(b->TextAt(rbin::LoadU32(r + 24 + 4)), GeDataReader::EmptyText());
    EXPECT_EQ(b->TextAt(rbin::LoadU32(r + 24 + 8)), GeDataReader::EmptyText());
    // Offsets outside the pool resolve to the empty text, never past the block.
    EXPECT_EQ(b->TextAt(4), GeDataReader::EmptyText());
    EXPECT_EQ(b->TextAt(b->bodyLength), GeDataReader::EmptyText());
    EXPECT_EQ(b->TextAt(UINT32_MAX), GeDataReader::EmptyText());
  }
  // The buffer read works in place: the body is the image's own bytes.
  EXPECT_EQ(fromScrBuf.records, scrImage.data() + 56);
}

TEST(RbinReader, FourArgumentFormsReportSizesAndRecords) {
  HookScope hooks;
  MemFiles()["t.rbin"] = SampleWriter().Build(true);
  void* records = nullptr;
  uint32_t bytes = 0;
  int32_t size = 0;
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&records, &bytes, &size, "t.rbin"));
  EXPECT_NE(records, nullptr);
  EXPECT_EQ(bytes, 36u);
  EXPECT_EQ(size, 12);

  std::vector<uint8_t> image = SampleWriter().Build(false);
  records = nullptr;
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&records, &bytes, &size, image.data(), int32_t(image.size())));
  EXPECT_EQ(records, image.data() + 56);

  // On failure the record place is left alone.
  void* untouched = &bytes;
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&untouched, &bytes, &size, "missing.rbin"));
  EXPECT_EQ(untouched, &bytes);
}

TEST(RbinReader, HeaderOnlyAndEmptyFiles) {
  HookScope hooks;
  rbin::RbinWriter empty(16);
  MemFiles()["empty.rbin"] = empty.Build(false);
  ASSERT_EQ(MemFiles()["empty.rbin"].size(), 48u);
  GeRbinBlock b;
  b.records = reinterpret_cast<uint8_t*>(&b);
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&b, "empty.rbin"));
  EXPECT_EQ(b.records, nullptr);
  EXPECT_EQ(b.byteCount, 0u);
  EXPECT_EQ(b.recordSize, 16);

  // A header that promises records with no body behind it is refused.
  std::vector<uint8_t> promising = empty.Build(false);
  rbin::StoreU32(&promising[36], 5);
  MemFiles()["promising.rbin"] = promising;
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, "promising.rbin"));
  EXPECT_FALSE(GeDataReader::Instance().ReadBuffer(&b, promising.data(), 48));

  MemFiles()["zero.rbin"] = {};
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, "zero.rbin"));
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, "missing.rbin"));
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, ""));
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, nullptr));
  EXPECT_FALSE(GeDataReader::Instance().ReadBuffer(&b, nullptr, 48));
  EXPECT_FALSE(GeDataReader::Instance().ReadBuffer(&b, promising.data(), 0));
  EXPECT_FALSE(GeDataReader::Instance().ReadBuffer(&b, promising.data(), -1));
}

TEST(RbinReader, FormatWordDecidesFilesButNotBuffers) {
  HookScope hooks;
  const rbin::RbinWriter w = SampleWriter();
  struct Case {
    uint32_t format;
    bool scrambledContent;
  };
  for (const Case c : {Case{0, false}, Case{4, false}, Case{1, true}, Case{5, true}}) {
    std::vector<uint8_t> img = w.Build(c.scrambledContent);
    rbin::StoreU32(&img[0], c.format);
    MemFiles()["f.rbin"] = img;
    GeRbinBlock b;
    EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, "f.rbin")) << c.format;
    ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&b, img.data(), int32_t(img.size()))) << c.format;
    EXPECT_STREQ(b.TextAt(rbin::LoadU32(b.records + 4)), "铁剑") << c.format;
  }
}

TEST(RbinReader, EveryTruncationIsRefused) {
  HookScope hooks;
  for (bool scrambled : {false, true}) {
    const std::vector<uint8_t> img = SampleWriter().Build(scrambled);
    for (size_t len = 0; len < img.size(); ++len) {
      GeRbinBlock b;
      std::unique_ptr<uint8_t[]> keep;
      EXPECT_FALSE(ReadCopy(img, len, &b, &keep)) << "buffer " << len << " scrambled " << scrambled;
      MemFiles()["cut.rbin"] = std::vector<uint8_t>(img.begin(), img.begin() + std::ptrdiff_t(len));
      EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, "cut.rbin")) << "file " << len << " scrambled " << scrambled;
    }
    GeRbinBlock b;
    std::unique_ptr<uint8_t[]> keep;
    EXPECT_TRUE(ReadCopy(img, img.size(), &b, &keep));
  }
}

TEST(RbinReader, OutOfRangeFieldsAreRefused) {
  HookScope hooks;
  const std::vector<uint8_t> good = SampleWriter().Build(false);
  const size_t body = 56;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"text offset past the body", body + 4, uint32_t(good.size() - body)},
      {"text offset far past the body", body + 4, 0xFFFFFFF0u},
      {"text offset inside the records", body + 4, 12},
      {"text field slot leaving the record", 48, 9},
      {"text field slot far outside", 52, 0xFFFFFFFFu},
      {"text field count past the file", 44, 1000},
      {"text field count wrapping in 32 bits", 44, 0x40000001u},
      {"record count past the body", 36, 5},
      {"record count times size wrapping in 32 bits", 36, 0x40000001u},
      {"record size times count wrapping", 40, 0x55555556u},
      {"negative record size", 40, 0xFFFFFFF4u},
      {"zero record size with records", 40, 0},
  };
  for (const Case& c : cases) {
    for (bool scrambled : {false, true}) {
      std::vector<uint8_t> img = good;
      rbin::StoreU32(&img[c.at], c.value);
      if (scrambled) {
        ASSERT_TRUE(rbin::ScrambleImage(img) || c.at == 44) << c.what;
      }
      GeRbinBlock b;
      std::unique_ptr<uint8_t[]> keep;
      EXPECT_FALSE(ReadCopy(img, img.size(), &b, &keep)) << c.what << " scrambled " << scrambled;
      MemFiles()["bad.rbin"] = img;
      EXPECT_FALSE(GeDataReader::Instance().ReadFile(&b, "bad.rbin")) << c.what << " scrambled " << scrambled;
    }
  }
  // A last text without its NUL is refused too.
  std::vector<uint8_t> open = good;
  open.back() = 'y';
  GeRbinBlock b;
  std::unique_ptr<uint8_t[]> keep;
  EXPECT_FALSE(ReadCopy(open, open.size(), &b, &keep));
}

TEST(RbinReader, NoTextFieldsLeavesEveryByteAlone) {
  HookScope hooks;
  rbin::RbinWriter w(8);
  const size_t r = w.AddRecord();
  w.PutU32(r, 0, 0xFFFFFFFFu);  // would be far out of range as a text
  w.PutU32(r, 4, 7);
  std::vector<uint8_t> img = w.Build(false);
  ASSERT_EQ(rbin::LoadU32(&img[44]), 0u);
  GeRbinBlock b;
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&b, img.data(), int32_t(img.size())));
  EXPECT_EQ(rbin::LoadU32(b.records), 0xFFFFFFFFu);
  EXPECT_EQ(rbin::LoadU32(b.records + 4), 7u);
}

TEST(RbinReader, FirstPlainFileExtendsTheCaptionOnce) {
  HookScope hooks;
  const rbin::RbinWriter w = SampleWriter();
  MemFiles()["plain.rbin"] = w.Build(false);
  MemFiles()["scr.rbin"] = w.Build(true);
  GeDataReader::RearmCaptionNotice();
  GeRbinBlock b;
  std::vector<uint8_t> image = w.Build(false);
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&b, image.data(), int32_t(image.size())));
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&b, "scr.rbin"));
  EXPECT_TRUE(tabletest::Captions().empty());
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&b, "plain.rbin"));
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&b, "plain.rbin"));
  ASSERT_EQ(tabletest::Captions().size(), 1u);
  EXPECT_EQ(tabletest::Captions()[0], u"  -(使用非加密紧缩bin)");
}
