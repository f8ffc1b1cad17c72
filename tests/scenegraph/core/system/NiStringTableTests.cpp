/*
 * Checks the global table that keeps one counted entry per distinct text, and the handles that
 * refer to it. A handle made from text finds or creates the entry and adds a reference; the table
 * holds one more, so a count of 2 means a single handle. When the last handle leaves, the entry
 * goes too, which the tests see in the bucket sizes. The fixture creates the table before each of
 * its tests, and the later tests intern and release the same names from several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"

namespace {

using sgtest::EngineTest;
using Table = NiGlobalStringTable;

// Adds up the entries of all buckets. Tests compare the sum before and after, so names interned by
// others do not matter as long as they stay. No other thread may be interning meanwhile, or the
// sum would mix different moments.
unsigned int TotalEntries() {
  unsigned int n = 0;
  for (unsigned int b = 0; b < NI_STRING_TABLE_BUCKETS; ++b) n += Table::Get()->GetBucketSize(b);
  return n;
}

TEST_F(EngineTest, ContainsSearchesIgnoringCase) {
  const NiInternedString targets("vs_1_1/ps_2_0/vs_4_0/ps_4_0");
  const NiInternedString empty("");
  const NiInternedString none;
  struct Case {
    // Held by pointer, so the table of cases adds no references of its own.
    const NiInternedString* handle;
    const char* text;
    bool contains;
  } cases[] = {
      {&targets, "ps_2_0", true},
      {&targets, "PS_4_0", true},
      {&targets, "vs_1", true},
      {&targets, "ps_3_0", false},
      {&targets, "ps_4_0/", false},  // runs past the end
      {&targets, "", false},
      {&targets, nullptr, false},
      {&none, "ps_2_0", false},
      {&empty, "x", false},
      {&targets, "vs_1_1/ps_2_0/vs_4_0/ps_4_0", true},
      {&targets, "\xC4\x41", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.handle->Contains(c.text), c.contains) << (c.text ? c.text : "(null)");
  EXPECT_TRUE(targets.Contains(targets));  // its own handle
  // A handle contains itself even when its text is empty, whereas an empty plain text is never
  // found in the cases above.
  EXPECT_TRUE(empty.Contains(empty));
  // The literal is split because a hex escape takes every hex digit that follows: without the gap,
  // the d of dx9 would become part of it.
  EXPECT_TRUE(NiInternedString("D3D10/\xC4\x41" "dx9").Contains("DX9"));
  EXPECT_FALSE(NiInternedString("\xC4\x41").Contains("a"));  // a trail byte is no letter
}

TEST_F(EngineTest, EqualTextsShareOneEntry) {
  std::string text = "NiNode";
  NiInternedString a(text.c_str());
  EXPECT_EQ(Table::GetRefCount(a), 2);  // the table's and a's
  NiInternedString b("NiNode");
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_TRUE(a == b);
  // One reference each for the table, a and b.
  EXPECT_EQ(Table::GetRefCount(a), 3);
  EXPECT_EQ(a.GetLength(), 6u);

  // The handle's own pointer is found by identity.
  NiInternedString c(a.c_str());
  EXPECT_EQ(c.c_str(), a.c_str());
  EXPECT_EQ(Table::GetRefCount(a), 4);

  // Copies and assignments count; a distinct text is a distinct entry.
  NiInternedString d = a;
  NiInternedString e("NiMesh");
  EXPECT_NE(e, a);
  // Takes a reference to the entry of a and gives up NiMesh, whose only handle this was. The count
  // becomes 6: the table, a, b, c, d and e.
  e = d;
  EXPECT_EQ(Table::GetRefCount(a), 6);
  e = "NiMesh";
  EXPECT_EQ(Table::GetRefCount(a), 5);
}

TEST_F(EngineTest, LastReleaseFreesTheEntry) {
  const unsigned int before = TotalEntries();
  {
    NiInternedString a("transient name");
    NiInternedString b = a;
    EXPECT_EQ(TotalEntries(), before + 1);
  }
  EXPECT_EQ(TotalEntries(), before);
  NiInternedString again("transient name");
  // A count of 2 shows a fresh entry; one left over from the scope above would carry older
  // references.
  EXPECT_EQ(Table::GetRefCount(again), 2);
  EXPECT_EQ(TotalEntries(), before + 1);
}

TEST_F(EngineTest, AssignmentSharesReleasesAndFreesEntries) {
  const unsigned int before = TotalEntries();
  NiInternedString a("assigned name");
  NiInternedString b("assigned name");
  ASSERT_EQ(Table::GetRefCount(a), 3);
  // Assigning within one entry gains and loses the same reference, so the count must stay at 3.
  a.Assign(a);
  a.Assign(b);  // same entry
  EXPECT_EQ(Table::GetRefCount(a), 3);
  a.Assign(NiInternedString());  // null releases the old entry
  EXPECT_FALSE(a.Exists());
  EXPECT_EQ(Table::GetRefCount(b), 2);
  NiInternedString other("another name");
  b.Assign(other);  // the last handle of "assigned name" leaves
  // The old entry had only the table's reference left and is gone, so "another name" is the single
  // addition.
  EXPECT_EQ(TotalEntries(), before + 1);
  NiInternedString again("assigned name");
  EXPECT_EQ(Table::GetRefCount(again), 2);
  EXPECT_EQ(TotalEntries(), before + 2);
}

TEST_F(EngineTest, CollidingTextsStaySeparate) {
  // Find two different texts of equal length in the same bucket.
  std::string first = "name0000";
  const unsigned int bucket = Table::HashText(first.c_str(), first.size());
  std::string second;
  // Adding 10000 and dropping the first digit pads the number with zeros: 1 becomes 10001 and then
  // name0001, as long as the first text. With bucket and length equal, only comparing the
  // characters can keep the two apart.
  for (int i = 1; i < 100000 && second.empty(); ++i) {
    std::string candidate = "name" + std::to_string(10000 + i).substr(1);
    if (Table::HashText(candidate.c_str(), candidate.size()) == bucket) second = candidate;
  }
  ASSERT_FALSE(second.empty());
  NiInternedString a(first.c_str()), b(second.c_str());
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_EQ(Table::GetBucket(a), Table::GetBucket(b));
  EXPECT_STREQ(a.c_str(), first.c_str());
  EXPECT_STREQ(b.c_str(), second.c_str());
  EXPECT_EQ(Table::Get()->GetBucketSize(bucket), 2u);
}

// Texts built from the blocks "Aa" and "B@" all have one hash: every such text lands in
// one bucket.
std::vector<std::string> CollidingTexts(int blocks) {
  std::vector<std::string> out;
  // Each bit picks the block for one position, so the numbers below 2^blocks give all combinations
  // once. Both blocks add the same to the hash: 65 x 33 + 97 and 66 x 33 + 64 are both 2242.
  for (uint32_t bits = 0; bits < (1u << blocks); ++bits) {
    std::string text;
    for (int b = 0; b < blocks; ++b) text += (bits >> b) & 1 ? "B@" : "Aa";
    out.push_back(text);
  }
  return out;
}

TEST_F(EngineTest, ManyTextsOfOneBucketAreFoundReleasedAndTheirSlotsReused) {
  // 11 blocks make 2048 texts of 22 characters each, all in one bucket.
  const std::vector<std::string> texts = CollidingTexts(11);
  const unsigned int bucket = Table::HashText(texts[0].c_str(), texts[0].size());
  std::vector<NiInternedString> held;
  for (const std::string& t : texts) {
    ASSERT_EQ(Table::HashText(t.c_str(), t.size()), bucket);
    held.emplace_back(t.c_str());
  }
  EXPECT_EQ(Table::Get()->GetBucketSize(bucket), texts.size());
  // Looks up each text while all the others are present. The same pointer must come back, both
  // from a new handle and from the plain search.
  for (size_t i = 0; i < texts.size(); ++i) {
    NiInternedString again(texts[i].c_str());
    ASSERT_EQ(again.c_str(), held[i].c_str()) << texts[i];
    ASSERT_EQ(Table::Get()->FindString(texts[i].c_str(), texts[i].size()), held[i].c_str());
  }
  // Release every other one; new texts of the bucket take the emptied slots.
  for (size_t i = 0; i < held.size(); i += 2) held[i] = NiInternedString();
  EXPECT_EQ(Table::Get()->GetBucketSize(bucket), texts.size() / 2);
  // The plain search creates nothing, so a released text gives null.
  EXPECT_EQ(Table::Get()->FindString(texts[0].c_str(), texts[0].size()), nullptr);
  for (size_t i = 0; i < held.size(); i += 2) held[i] = NiInternedString(texts[i].c_str());
  EXPECT_EQ(Table::Get()->GetBucketSize(bucket), texts.size());
  // Dropping all handles must empty the bucket, including the slots that were filled a second
  // time.
  held.clear();
  EXPECT_EQ(Table::Get()->GetBucketSize(bucket), 0u);
}

TEST(StringTableHashTest, BytesCountAsSigned) {
  // "啊" in GBK is B0 A1: both bytes enter the hash as negative numbers.
  const char text[] = "\xB0\xA1x";
  uint32_t h = 0;
  // 0xB0 is 176, or -80 as a signed byte, and 0xA1 is -95. The cast to unsigned lets the sum wrap
  // at 32 bits, and the remainder by the 513 buckets is taken only at the end.
  h = h * 33u + static_cast<uint32_t>(-0x50);
  h = h * 33u + static_cast<uint32_t>(-0x5F);
  h = h * 33u + 'x';
  EXPECT_EQ(Table::HashText(text, 3), h % 513u);
  EXPECT_EQ(Table::HashText("", 0), 0u);
}

TEST_F(EngineTest, NullEmptyAndOversizedTexts) {
  NiInternedString null(static_cast<const char*>(nullptr));
  NiInternedString empty("");
  EXPECT_FALSE(null.Exists());
  EXPECT_TRUE(empty.Exists());
  EXPECT_EQ(empty.GetLength(), 0u);
  // Null and empty are different here: null has no entry, while the empty text has one of length
  // 0. Only a null text equals a null handle.
  EXPECT_NE(null, empty);
  EXPECT_FALSE(null.EqualsText(""));
  EXPECT_TRUE(null.EqualsText(nullptr));
  EXPECT_TRUE(empty.EqualsText(""));

  const std::string longest(NI_STRING_TABLE_MAX_LENGTH, 'a');
  NiInternedString fits(longest.c_str());
  ASSERT_TRUE(fits.Exists());
  EXPECT_EQ(fits.GetLength(), NI_STRING_TABLE_MAX_LENGTH);
  // One character over the limit is refused, and the handle then behaves like a null one.
  const std::string tooLong(NI_STRING_TABLE_MAX_LENGTH + 1, 'a');
  NiInternedString refused(tooLong.c_str());
  EXPECT_FALSE(refused.Exists());
  EXPECT_EQ(fits.GetLength(), NI_STRING_TABLE_MAX_LENGTH);  // the neighbour's header is intact
}

TEST_F(EngineTest, TextComparisons) {
  NiInternedString name("Scene Root");
  struct Case {
    const char* text;
    bool exact;
    bool noCase;
  };
  // "Scene" is a mere beginning of the name and must fail both ways, so a comparison may not stop
  // at the shorter text.
  const Case cases[] = {
      {"Scene Root", true, true}, {"scene root", false, true}, {"Scene", false, false}, {nullptr, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(name.EqualsText(c.text), c.exact) << (c.text ? c.text : "null");
    EXPECT_EQ(name.EqualsTextNoCase(c.text), c.noCase) << (c.text ? c.text : "null");
  }
}

TEST_F(EngineTest, TwoThreadsInternAndReleaseTheSameNames) {
  const unsigned int before = TotalEntries();
  NiInternedString kept("Bip01 Head");
  auto work = [](int seed) {
    for (int round = 0; round < 200; ++round) {
      std::vector<NiInternedString> names;
      for (int i = 0; i < 50; ++i) {
        // Since 7 and 60 share no factor, the 50 names of a round are all different. The seeds 0
        // and 13 shift the order, so the threads keep meeting on the same 60 names at different
        // moments.
        std::string text = "Bip01 Bone" + std::to_string((i * 7 + seed + round) % 60);
        names.emplace_back(text.c_str());
        ASSERT_STREQ(names.back().c_str(), text.c_str());
      }
      NiInternedString head("Bip01 Head");
      // Copying the handles changes the counts without a search by text, so both ways of gaining a
      // reference run at once.
      std::vector<NiInternedString> copies = names;
      for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(copies[i], names[i]);
    }
  };
  std::thread a(work, 0), b(work, 13);
  a.join();
  b.join();
  // Counts are read only after both joins. Every head handle of the threads is gone, which leaves
  // the references of the table and of kept.
  EXPECT_EQ(Table::GetRefCount(kept), 2);
  EXPECT_EQ(TotalEntries(), before + 1);  // every bone name was released
}

// One name interned and released by four threads at once: the last release of one thread and
// a new reference of another must never both free the entry.
TEST_F(EngineTest, ReleasingTheLastReferenceRacesANewOne) {
  const unsigned int before = TotalEntries();
  auto work = [] {
    // Each round drops its handle at once, so the count keeps falling to the last reference while
    // the other threads ask for the same name.
    for (int round = 0; round < 20000; ++round) {
      NiInternedString name("Race");
      // Reads the length through the entry, which must still be valid while this handle exists.
      ASSERT_EQ(name.GetLength(), 4u);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(TotalEntries(), before);
}

}  // namespace
