/*
 * Checks the writer and the reader of the rbin table format against each other. RbinWriter builds
 * images, plain or scrambled, and GeDataReader takes them as files put through PutFile or as
 * memory blocks; the records, sizes and texts that come back are compared with what was written.
 * Other tests patch header words or text slots in a built image, or cut it short, and expect a
 * refusal. An image is a 48-byte header, a list of text field offsets with 4 bytes for each, and a
 * body of records followed by the text pool, so the sample's body starts at 48 + 2 × 4 = 56. Tests
 * that put files hold a TableScope while they do so.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataReader.h"
#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinWriter.h"

using tabletest::PutFile;
using tabletest::SlotText;
using tabletest::TableScope;

namespace {

// Three 12-byte records {id, name text, note text}; the third has empty texts.
rbin::RbinWriter SampleWriter() {
  // PutText lists offsets 4 and 8 as text fields by itself; the field count of 2 that the layout
  // test expects comes from these calls.
  rbin::RbinWriter w(12);
  // The same text stands in record 0's name and record 1's note, so that the sharing of pool
  // entries across records and fields can be checked.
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
bool ReadCopy(const std::vector<uint8_t>& image, size_t length, GeRbinImage* out,
              std::unique_ptr<uint8_t[]>* keep) {
  // The image read from a buffer owns no body, so keep has to stay alive as long as out is used.
  // The copy also leaves the caller's image as it was, which lets one image serve many reads.
  keep->reset(new uint8_t[length ? length : 1]);
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (length) std::memcpy(keep->get(), image.data(), length);
  return GeDataReader::Instance().ReadBufferImage(out, keep->get(), int32_t(length));
}

// Owned makes the image hold its body itself, so callers have no block to keep alive or release.
bool ReadFileImage(const char* path, GeRbinImage* out) {
  return GeDataReader::Instance().ReadFileImage(out, path, GeRbinBodyPlace::Owned);
}

}  // namespace

TEST(RbinScramble, RoundTripsAndPinsItsConstants) {
  // 8 and 16 come with the length one above each, so a version working on several bytes at a time
  // would have its leftover bytes checked too.
  for (size_t len : {1u, 2u, 3u, 8u, 9u, 16u, 17u, 44u, 257u}) {
    std::vector<uint8_t> data(len);
    // 37 is odd, so the byte values repeat only after 256 steps; within a block, neighbours differ
    // and a misplaced byte shows.
    for (size_t i = 0; i < len; ++i) data[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> work = data;
    rbin::Scramble(work.data(), work.size());
    // Without this check, a Scramble and UnscrambleBody that both did nothing would pass the round
    // trip.
    EXPECT_NE(work, data) << len;
    GeDataReader::UnscrambleBody(work.data(), uint32_t(work.size()));
    EXPECT_EQ(work, data) << len;
  }
  // xor 0x6B then three bits towards the end: the last byte's low bits wrap into byte 0.
  uint8_t pinned[2] = {0x6B, 0x00};
  // The xor turns 6B 00 into 00 6B. Moving three bits along, 6B (0110 1011) leaves 0D in byte 1,
  // and its low bits 011 become the top of byte 0, giving 60. The round trip alone would not
  // notice both sides changing together; these fixed bytes do.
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
  // The first text is counted as 5 bytes, two for each character and the NUL. The literals
  // therefore have to be compiled in a two-byte encoding; in UTF-8 the same text would take 7
  // bytes and the sums would not hold.
  ASSERT_EQ(img.size(), 48u + 8 + 36 + 5 + 4 + 2);  // pool: "铁剑\0" "abc\0" "x\0"
  // Format word 2 marks a plain image and 3 a scrambled one. The words at 36, 40 and 44 are record
  // count, record size and text field count, and the field list starts at 48.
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
  // The start of the body belongs to the records, so no text can lie at offset 0 and the value is
  // free to mean an empty text.
  EXPECT_EQ(rbin::LoadU32(&img[body + 24 + 4]), 0u);    // "" is 0
  EXPECT_EQ(std::memcmp(&img[body + 36], "铁剑", 5), 0);

  // Scrambled: the format word stays plain, the rest changes.
  const std::vector<uint8_t> scr = w.Build(true);
  ASSERT_EQ(scr.size(), img.size());
  EXPECT_EQ(rbin::LoadU32(&scr[0]), 3u);
  EXPECT_NE(std::vector<uint8_t>(scr.begin() + 4, scr.end()), std::vector<uint8_t>(img.begin() + 4, img.end()));
}

TEST(RbinWriter, IgnoresTextFieldsOutsideTheRecordOrOverlapping) {
  rbin::RbinWriter w(12);
  const size_t r = w.AddRecord();
  // This lists a field over bytes 0 to 3; the calls after it are judged against that range and the
  // 12-byte record.
  w.PutText(r, 0, "a");
  w.PutText(5, 0, "past the last record");
  // A slot is 4 bytes wide, so one at 10 would cover 10 to 13 of a record that ends at 11.
  w.PutText(r, 10, "slot leaving the record");
  // Adding the slot width to UINT32_MAX wraps to 3 in 32 bits, so a bounds check made by plain
  // addition would let this through.
  w.PutText(r, UINT32_MAX, "far outside");
  w.PutText(r, 2, "overlapping the first");
  // Bytes 3 to 6 would share byte 3 with the field at 0. Likewise 7 below shares byte 7 with the
  // field at 4, while 4 and 8 fit without a gap.
  EXPECT_FALSE(w.DeclareTextField(3));
  EXPECT_TRUE(w.DeclareTextField(4));
  EXPECT_TRUE(w.DeclareTextField(4));   // already listed
  EXPECT_FALSE(w.DeclareTextField(7));
  EXPECT_TRUE(w.DeclareTextField(8));
  const std::vector<uint8_t> img = w.Build(false);
  // Header, three list entries, one record and "a" with its NUL: the ignored texts left nothing in
  // the pool.
  ASSERT_EQ(img.size(), 48u + 12 + 12 + 2);
  EXPECT_EQ(rbin::LoadU32(&img[44]), 3u);
  EXPECT_EQ(rbin::LoadU32(&img[48]), 0u);
  EXPECT_EQ(rbin::LoadU32(&img[52]), 4u);
  EXPECT_EQ(rbin::LoadU32(&img[56]), 8u);
  std::vector<uint8_t> copy = img;
  void* records = nullptr;
  uint32_t bytes = 0;
  int32_t size = 0;
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&records, &bytes, &size, copy.data(), int32_t(copy.size())));
  EXPECT_STREQ(SlotText(records, 0), "a");
  // This field was declared but no text was put in it; its slot reads as an empty text.
  EXPECT_STREQ(SlotText(records, 4), "");
}

TEST(RbinReader, PlainAndScrambledFilesAndBuffersGiveTheSameRecordsAndTexts) {
  TableScope scope;
  const rbin::RbinWriter w = SampleWriter();
  PutFile("plain.rbin", w.Build(false));
  PutFile("scr.rbin", w.Build(true));
  // Both vectors have to live to the end of the test, because the buffer reads hand out pointers
  // into them.
  std::vector<uint8_t> plainImage = w.Build(false), scrImage = w.Build(true);

  // Results in the order plain file, scrambled file, plain buffer, scrambled buffer.
  struct Read {
    void* records = nullptr;
    uint32_t bytes = 0;
    int32_t size = 0;
  } reads[4];
  GeDataReader& reader = GeDataReader::Instance();
  ASSERT_TRUE(reader.ReadFile(&reads[0].records, &reads[0].bytes, &reads[0].size, "plain.rbin"));
  ASSERT_TRUE(reader.ReadFile(&reads[1].records, &reads[1].bytes, &reads[1].size, "scr.rbin"));
  ASSERT_TRUE(reader.ReadBuffer(&reads[2].records, &reads[2].bytes, &reads[2].size, plainImage.data(),
                                int32_t(plainImage.size())));
  ASSERT_TRUE(reader.ReadBuffer(&reads[3].records, &reads[3].bytes, &reads[3].size, scrImage.data(),
                                int32_t(scrImage.size())));
  // The buffer read works in place: the body is the image's own bytes.
  EXPECT_EQ(reads[2].records, plainImage.data() + 56);
  EXPECT_EQ(reads[3].records, scrImage.data() + 56);

  const size_t bodyLength = plainImage.size() - 56;
  const auto* first = static_cast<const uint8_t*>(reads[0].records);
  for (const Read& r : reads) {
    EXPECT_EQ(r.size, 12);
    EXPECT_EQ(r.bytes, 36u);
    const auto* b = static_cast<const uint8_t*>(r.records);
    // The bodies lie at four different addresses and still match byte for byte, because a resolved
    // slot holds a distance and not an address. The length covers the 36 record bytes and the 11
    // of the pool.
    EXPECT_EQ(std::vector<uint8_t>(b, b + bodyLength), std::vector<uint8_t>(first, first + bodyLength));
    EXPECT_EQ(rbin::LoadU32(b + 12), 101u);
    // A text slot holds the distance from itself to its text: the first name at pool offset 36.
    EXPECT_EQ(rbin::LoadU32(b + 4), 36u - 4u);
    EXPECT_STREQ(SlotText(b, 4), "铁剑");
    EXPECT_STREQ(SlotText(b, 12 + 4), "abc");
    EXPECT_STREQ(SlotText(b, 8), "x");
    EXPECT_STREQ(SlotText(b, 12 + 8), "铁剑");
    // Empty fields of different records share the one empty text.
    EXPECT_EQ(SlotText(b, 24 + 4), GeDataReader::EmptyText());
    EXPECT_EQ(SlotText(b, 24 + 8), GeDataReader::EmptyText());
  }
}

TEST(RbinReader, ImagesKeepOffsetsAndTheSortedFieldList) {
  TableScope scope;
  rbin::RbinWriter w(12);
  w.DeclareTextField(8);
  w.DeclareTextField(0);
  const size_t r = w.AddRecord();
  w.PutText(r, 0, "a");
  std::vector<uint8_t> img = w.Build(false);
  // Written in descending order: the reader sorts the list.
  rbin::StoreU32(&img[48], 8);
  rbin::StoreU32(&img[52], 0);
  PutFile("t.rbin", img);
  GeRbinImage fromFile, fromBuffer;
  ASSERT_TRUE(GeDataReader::Instance().ReadFileImage(&fromFile, "t.rbin", GeRbinBodyPlace::Owned));
  ASSERT_TRUE(GeDataReader::Instance().ReadBufferImage(&fromBuffer, img.data(), int32_t(img.size())));
  // The image forms leave the text slots unresolved, unlike ReadFile and ReadBuffer, which return
  // slots that SlotText can follow at once.
  for (const GeRbinImage* i : {&fromFile, &fromBuffer}) {
    EXPECT_EQ(i->textFields, (std::vector<uint32_t>{0, 8}));
    EXPECT_EQ(i->recordCount, 1u);
    EXPECT_EQ(i->bodyLength, 12u + 2u);
    EXPECT_EQ(rbin::LoadU32(i->body), 12u);  // still the body offset
  }
  // The file image points into the block it owns. The buffer image borrows img, which must
  // therefore outlive it.
  EXPECT_EQ(fromFile.body, fromFile.owned.get());
  EXPECT_EQ(fromBuffer.owned, nullptr);
  // Turns the body offsets into distances from each slot. For the slot at 0 and the text at 12
  // both numbers are 12, so only the text read shows the result here.
  GeDataReader::ResolveTexts(fromBuffer);
  EXPECT_STREQ(SlotText(fromBuffer.body, 0), "a");
  EXPECT_STREQ(SlotText(fromBuffer.body, 8), "");
}

TEST(RbinReader, FourArgumentFormsReportSizesAndLeaveRecordsOnFailure) {
  TableScope scope;
  uint32_t bytes = 0;
  int32_t size = 0;
  // Any known non-null address will do as a marker; it shows that a failed read leaves the
  // caller's pointer alone.
  void* untouched = &bytes;
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&untouched, &bytes, &size, "missing.rbin"));
  EXPECT_EQ(untouched, &bytes);
  // The sizes are written as soon as the header is read, even when a later step fails.
  std::vector<uint8_t> cut = SampleWriter().Build(false);
  // Removes the NUL of the last pool text. Header, list and records are still whole, so the
  // failure comes after the sizes are known.
  cut.resize(cut.size() - 1);
  PutFile("cut.rbin", cut);
  EXPECT_FALSE(GeDataReader::Instance().ReadFile(&untouched, &bytes, &size, "cut.rbin"));
  EXPECT_EQ(untouched, &bytes);
  EXPECT_EQ(bytes, 36u);
  EXPECT_EQ(size, 12);
}

TEST(RbinReader, HeaderOnlyAndEmptyFiles) {
  TableScope scope;
  rbin::RbinWriter empty(16);
  PutFile("empty.rbin", empty.Build(false));
  // Non-null and non-zero start values, so that the null and the 0 expected below must have been
  // written by the read. A table without records is a success, not a failure.
  void* records = &records;
  uint32_t bytes = 1;
  int32_t size = 0;
  ASSERT_TRUE(GeDataReader::Instance().ReadFile(&records, &bytes, &size, "empty.rbin"));
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(size, 16);

  // A header that promises records with no body behind it is refused.
  std::vector<uint8_t> promising = empty.Build(false);
  // Five records of 16 bytes would need an 80-byte body, but the image ends with its 48-byte
  // header.
  rbin::StoreU32(&promising[36], 5);
  PutFile("promising.rbin", promising);
  GeRbinImage b;
  EXPECT_FALSE(ReadFileImage("promising.rbin", &b));
  EXPECT_FALSE(GeDataReader::Instance().ReadBufferImage(&b, promising.data(), 48));

  PutFile("zero.rbin", {});
  EXPECT_FALSE(ReadFileImage("zero.rbin", &b));
  EXPECT_FALSE(ReadFileImage("missing.rbin", &b));
  EXPECT_FALSE(ReadFileImage("", &b));
  EXPECT_FALSE(ReadFileImage(nullptr, &b));
  EXPECT_FALSE(GeDataReader::Instance().ReadBufferImage(&b, nullptr, 48));
  // The pointer is valid here, so the length alone has to cause the refusal, including a negative
  // one.
  EXPECT_FALSE(GeDataReader::Instance().ReadBufferImage(&b, promising.data(), 0));
  EXPECT_FALSE(GeDataReader::Instance().ReadBufferImage(&b, promising.data(), -1));
}

TEST(RbinReader, FormatWordDecidesFilesButNotBuffers) {
  TableScope scope;
  const rbin::RbinWriter w = SampleWriter();
  struct Case {
    uint32_t format;
    bool scrambledContent;
  };
  // With the regular 2 and 3, the even formats here carry plain content and the odd ones scrambled
  // content. Files are accepted with 2 and 3 but refused with these four values.
  for (const Case c : {Case{0, false}, Case{4, false}, Case{1, true}, Case{5, true}}) {
    // Built anew for each case, since ReadBuffer changes the image in place. The format word is
    // not part of the scrambled bytes, so it can be replaced after the build.
    std::vector<uint8_t> img = w.Build(c.scrambledContent);
    rbin::StoreU32(&img[0], c.format);
    PutFile("f.rbin", img);
    GeRbinImage b;
    EXPECT_FALSE(ReadFileImage("f.rbin", &b)) << c.format;
    void* records = nullptr;
    uint32_t bytes = 0;
    int32_t size = 0;
    ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&records, &bytes, &size, img.data(), int32_t(img.size())))
        << c.format;
    EXPECT_STREQ(SlotText(records, 4), "铁剑") << c.format;
  }
}

TEST(RbinReader, EveryTruncationIsRefused) {
  TableScope scope;
  for (bool scrambled : {false, true}) {
    const std::vector<uint8_t> img = SampleWriter().Build(scrambled);
    // The cuts go through header, field list, records and pool in turn. The full length is left
    // out and checked after the loop.
    for (size_t len = 0; len < img.size(); ++len) {
      GeRbinImage b;
      std::unique_ptr<uint8_t[]> keep;
      EXPECT_FALSE(ReadCopy(img, len, &b, &keep)) << "buffer " << len << " scrambled " << scrambled;
      PutFile("cut.rbin", std::vector<uint8_t>(img.begin(), img.begin() + std::ptrdiff_t(len)));
      EXPECT_FALSE(ReadFileImage("cut.rbin", &b)) << "file " << len << " scrambled " << scrambled;
    }
    GeRbinImage b;
    std::unique_ptr<uint8_t[]> keep;
    // The whole image is accepted, which shows that the refusals above come from the cut and not
    // from the image.
    EXPECT_TRUE(ReadCopy(img, img.size(), &b, &keep));
  }
}

TEST(RbinReader, OutOfRangeFieldsAreRefusedWithTheirReason) {
  TableScope scope;
  tabletest::LogScope logs;
  const std::vector<uint8_t> good = SampleWriter().Build(false);
  const size_t body = 56;
  // A byte position in the whole image, not in the body, and the 32-bit value stored there.
  struct Edit {
    size_t at;
    uint32_t value;
  };
  // A case that changes the field count must have that edit first, because the loop looks only at
  // edits[0] to recognise it.
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    const char* reason;
  };
  // The body is 47 bytes, so offset 47 is the first outside it. A slot at 9 would need byte 12 of
  // a 12-byte record, which holds three fields at most. The large numbers wrap to harmless ones in
  // 32 bits: 0x40000001 × 4 gives 4, 0x40000001 × 12 gives 12 and 0x55555556 × 3 gives 2. The last
  // two cases break the record size yet expect the field count's reason, so that check has to come
  // before the one on the records' extent.
  const Case cases[] = {
      {"text offset past the body", {{body + 4, uint32_t(good.size() - body)}}, "text field out of range"},
      {"text offset far past the body", {{body + 4, 0xFFFFFFF0u}}, "text field out of range"},
      {"text offset inside the records", {{body + 4, 12}}, "text field out of range"},
      {"text field slot leaving the record", {{48, 9}}, "text field slot outside the record"},
      {"text field slot far outside", {{52, 0xFFFFFFFFu}}, "text field slot outside the record"},
      {"text field slots overlapping", {{48, 4}, {52, 6}}, "text field slots overlap"},
      {"one text field listed twice", {{48, 8}, {52, 8}}, "text field slots overlap"},
      {"more text fields than the record holds", {{44, 4}}, "more text fields than a record holds"},
      {"text field count past the file", {{44, 1000}}, "more text fields than a record holds"},
      {"text field count wrapping in 32 bits", {{44, 0x40000001u}}, "more text fields than a record holds"},
      {"record count past the body", {{36, 5}}, "records past the body"},
      {"record count times size wrapping in 32 bits", {{36, 0x40000001u}}, "records past the body"},
      {"record size times count wrapping", {{40, 0x55555556u}}, "records past the body"},
      {"negative record size", {{40, 0xFFFFFFF4u}}, "more text fields than a record holds"},
      {"zero record size with records", {{40, 0}}, "more text fields than a record holds"},
  };
  for (const Case& c : cases) {
    for (bool scrambled : {false, true}) {
      std::vector<uint8_t> img = good;
      for (const Edit& e : c.edits) rbin::StoreU32(&img[e.at], e.value);
      if (scrambled) {
        // ScrambleImage must stay the left operand: it does the work, and with the operands
        // swapped it would be skipped for the field count cases. Only those may make it return
        // false.
        ASSERT_TRUE(rbin::ScrambleImage(img) || c.edits[0].at == 44) << c.what;
      }
      GeRbinImage b;
      std::unique_ptr<uint8_t[]> keep;
      // Cleared for each case, so that the two lines counted below are one from the buffer read
      // and one from the file read.
      tabletest::LogLines().clear();
      EXPECT_FALSE(ReadCopy(img, img.size(), &b, &keep)) << c.what << " scrambled " << scrambled;
      PutFile("bad.rbin", img);
      EXPECT_FALSE(ReadFileImage("bad.rbin", &b)) << c.what << " scrambled " << scrambled;
      if (scrambled && c.edits[0].at == 44) continue;  // the list no longer scrambles as one block
      ASSERT_EQ(tabletest::LogLines().size(), 2u) << c.what;
      for (const tabletest::LogLine& line : tabletest::LogLines())
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << c.what << ": " << line.text;
    }
  }
  // A last text without its NUL is refused too.
  std::vector<uint8_t> open = good;
  // The pool now ends in "xy" without a NUL, and a search for the text's end would run out of the
  // block.
  open.back() = 'y';
  GeRbinImage b;
  std::unique_ptr<uint8_t[]> keep;
  EXPECT_FALSE(ReadCopy(open, open.size(), &b, &keep));
}

// A 1 MB table of 4-byte records whose header lists 65536 text fields: refused from the header,
// before a single record is looked at (checking it field by field would take records × fields).
TEST(RbinReader, AFieldListLongerThanARecordHoldsIsRefusedFromTheHeader) {
  TableScope scope;
  tabletest::LogScope logs;
  std::vector<uint8_t> img(1u << 20, 0);
  rbin::StoreU32(&img[0], rbin::kFormatPlain);
  const uint32_t fields = 65536;
  // The records fill all space after the list, 196596 of them, so their extent is valid and only
  // the field count is wrong. Checked one by one, the slots would number nearly 13 billion.
  const uint32_t records = uint32_t((img.size() - 48 - 4 * fields) / 4);
  rbin::StoreU32(&img[36], records);
  rbin::StoreU32(&img[40], 4);
  rbin::StoreU32(&img[44], fields);
  PutFile("crafted.rbin", img);
  GeRbinImage b;
  EXPECT_FALSE(ReadFileImage("crafted.rbin", &b));
  EXPECT_FALSE(GeDataReader::Instance().ReadBufferImage(&b, img.data(), int32_t(img.size())));
  ASSERT_EQ(tabletest::LogLines().size(), 2u);
  EXPECT_NE(tabletest::LogLines()[0].text.find("more text fields than a record holds"), std::string::npos);

  // One field per 4-byte record is what such a record holds: read in one pass.
  rbin::StoreU32(&img[44], 1);
  // 52 is the header and one list entry. The entry is zero, which puts the field at offset 0, and
  // the zero slots are empty texts, so the image needs no pool.
  const uint32_t oneRecords = uint32_t((img.size() - 52) / 4);
  rbin::StoreU32(&img[36], oneRecords);
  void* rows = nullptr;
  uint32_t bytes = 0;
  int32_t size = 0;
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&rows, &bytes, &size, img.data(), int32_t(img.size())));
  EXPECT_EQ(bytes, oneRecords * 4);
}

TEST(RbinReader, NoTextFieldsLeavesEveryByteAlone) {
  rbin::RbinWriter w(8);
  const size_t r = w.AddRecord();
  // PutU32 stores a number without listing a text field, so the reader has no reason to treat the
  // value as an offset.
  w.PutU32(r, 0, 0xFFFFFFFFu);  // would be far out of range as a text
  w.PutU32(r, 4, 7);
  std::vector<uint8_t> img = w.Build(false);
  ASSERT_EQ(rbin::LoadU32(&img[44]), 0u);
  void* records = nullptr;
  uint32_t bytes = 0;
  int32_t size = 0;
  ASSERT_TRUE(GeDataReader::Instance().ReadBuffer(&records, &bytes, &size, img.data(), int32_t(img.size())));
  EXPECT_EQ(rbin::LoadU32(static_cast<uint8_t*>(records)), 0xFFFFFFFFu);
  EXPECT_EQ(rbin::LoadU32(static_cast<uint8_t*>(records) + 4), 7u);
}
