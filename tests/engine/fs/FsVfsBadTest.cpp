// Damaged archives are refused at mount with one log line, never read out of bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/VfsArchive.h"
#include "engine/fs/VfsFormat.h"
#include "engine/util/GeLog.h"
#include "tests/engine/fs/FsTestUtil.h"
#include "tools/vfs/VfsPacker.h"

namespace {

// Log lines collected by Capture. The hook is a plain function pointer without a context argument,
// so the lines live in a global that tests clear before each count they check.
std::vector<std::string> g_lines;

// Joins the three arguments as channel|level|text, so a test can match channel, level and the
// start of the message with one prefix.
void Capture(const char* channel, int32_t level, const char* text) {
  g_lines.push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}

// Builds one sound archive per test and records what is logged. Tests copy that archive, damage
// one thing in the copy and check that mounting fails with a single line.
class VfsBad : public ::testing::Test {
protected:
  void SetUp() override {
    g_lines.clear();
    SetLogHook(Capture);
    // The order matters, because tests address entries by index: 0 is stored, 1 is compressed, 2
    // is unused and 3 is stored. Entry 1 has 20000 bytes, so it takes two blocks, 16384 and 3616
    // bytes long.
    vfs::VfsPacker p;
    p.Add("a.txt", std::vector<uint8_t>(100, 'a'), false);
    p.Add("dir/b.bin", MakeBytes(20000, false), true);
    p.AddUnused();
    p.Add("c.txt", std::vector<uint8_t>{'c'}, false);
    good = p.Build();
  }
  // Without this, later tests in the same program would go on appending to g_lines.
  void TearDown() override { SetLogHook(nullptr); }

  // Header and entry table, unscrambled, changed by edit, then scrambled again.
  std::vector<uint8_t> Edit(const std::function<void(uint8_t* header, uint8_t* entries)>& edit) {
    std::vector<uint8_t> b = good;
    vfs::Unscramble(b.data(), vfs::kHeaderSize, vfs::kHeaderKey);
    // The count is taken before the edit runs. An edit may overwrite the header's count, yet the
    // table must be scrambled again over its real length.
    const uint32_t count = vfs::GetU32(b.data() + vfs::kHdrEntryCount);
    // The entry table is the last part of the file, so its start is found by counting back from
    // the end.
    uint8_t* entries = b.data() + b.size() - count * vfs::kEntryRecordSize;
    vfs::Unscramble(entries, count * vfs::kEntryRecordSize, vfs::kEntryTableKey);
    edit(b.data(), entries);
    vfs::Scramble(entries, count * vfs::kEntryRecordSize, vfs::kEntryTableKey);
    vfs::Scramble(b.data(), vfs::kHeaderSize, vfs::kHeaderKey);
    return b;
  }
  // Uses a fresh archive for each call, so no state of an earlier mount can affect the result.
  bool Mounts(const std::vector<uint8_t>& bytes) {
    VfsArchive a;
    return a.OpenMemory(bytes.data(), bytes.size(), "bad.vfs");
  }

  std::vector<uint8_t> good;
};

TEST_F(VfsBad, EveryTruncationIsRefusedWithALogLine) {
  // The undamaged archive must mount silently first. Otherwise the refusals below would prove
  // nothing about the truncation.
  ASSERT_TRUE(Mounts(good));
  EXPECT_TRUE(g_lines.empty());
  // Starts at 1 because an image of length 0 is accepted as an empty archive.
  for (size_t len = 1; len < good.size(); ++len) {
    g_lines.clear();
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    ASSERT_FALSE(Mounts(cut)) << len;
    // ASSERT stops at the first wrong length, and it also guarantees that g_lines[0] exists after
    // the loop.
    ASSERT_EQ(g_lines.size(), 1u) << len;
  }
  // rfind with position 0 can match only at the start, so this is a prefix test and the reason
  // that follows in the message may vary.
  EXPECT_EQ(g_lines[0].rfind("FileSystem|300|VfsArchive::Open, bad archive bad.vfs", 0), 0u) << g_lines[0];
}

TEST_F(VfsBad, FieldsOutsideTheFileAreRefused) {
  using vfs::PutU32;
  const uint32_t e = vfs::kEntryRecordSize;  // entry 1 is the compressed one
  // Each edit damages one field and leaves the rest valid. Three cases use small, plausible
  // values. A name length of 3 for "a.txt" puts the expected zero byte on 'x'. One block cannot
  // hold entry 1's 20000 bytes, and 40000 bytes would need three blocks where the entry has two.
  struct Case {
    const char* what;
    std::function<void(uint8_t*, uint8_t*)> edit;
  } cases[] = {
      {"version 2", [](uint8_t* h, uint8_t*) { PutU32(h + vfs::kHdrVersion, 2); }},
      {"magic", [](uint8_t* h, uint8_t*) { h[0] = 'X'; }},
      {"entry count", [](uint8_t* h, uint8_t*) { PutU32(h + vfs::kHdrEntryCount, 0x7FFFFFFF); }},
      {"block count", [](uint8_t* h, uint8_t*) { PutU32(h + vfs::kHdrBlockCount, 0xFFFFFFFF); }},
      {"name table size", [](uint8_t* h, uint8_t*) { PutU32(h + vfs::kHdrNameTableSize, 0xFFFFFFF0); }},
      {"directory offset", [](uint8_t* h, uint8_t*) { PutU32(h + vfs::kHdrDirectoryOffset, 0xFFFFFFFF); }},
      {"directory inside header", [](uint8_t* h, uint8_t*) { PutU32(h + vfs::kHdrDirectoryOffset, 16); }},
      {"data offset", [](uint8_t*, uint8_t* t) { PutU32(t + 4 * vfs::kDataOffset, 0xFFFFFF00); }},
      {"data size", [](uint8_t*, uint8_t* t) { PutU32(t + 4 * vfs::kSize, 0xFFFFFFF0); }},
      {"name offset", [](uint8_t*, uint8_t* t) { PutU32(t + 4 * vfs::kNameOffset, 0xFFFFFFFF); }},
      {"name length", [](uint8_t*, uint8_t* t) { PutU32(t + 4 * vfs::kNameLength, 0xFFFFFFFF); }},
      {"name not terminated", [](uint8_t*, uint8_t* t) { PutU32(t + 4 * vfs::kNameLength, 3); }},
      {"first block", [e](uint8_t*, uint8_t* t) { PutU32(t + e + 4 * vfs::kFirstBlock, 0xFFFFFFFF); }},
      {"block count of entry", [e](uint8_t*, uint8_t* t) { PutU32(t + e + 4 * vfs::kBlockCountField, 1); }},
      {"size beyond blocks", [e](uint8_t*, uint8_t* t) { PutU32(t + e + 4 * vfs::kSize, 40000); }},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below belongs to this archive alone.
    g_lines.clear();
    EXPECT_FALSE(Mounts(Edit(c.edit))) << c.what;
    EXPECT_EQ(g_lines.size(), 1u) << c.what;
  }
  // An entry not in use is never checked.
  EXPECT_TRUE(Mounts(Edit([e](uint8_t*, uint8_t* t) { PutU32(t + 2 * e + 4 * vfs::kNameOffset, 0xFFFFFFFF); })));
}

TEST_F(VfsBad, NameTableWithoutTerminatorAndBadBlocks) {
  // The last name's zero byte replaced: its name runs into the entry table.
  std::vector<uint8_t> b = good;
  // Three named entries and the unused one, which also occupies a record.
  const uint32_t count = 4;
  // The name table ends where the entry table begins, so this is the last name's zero byte. Names
  // are not scrambled, which is why the byte can be checked and replaced directly.
  const size_t nameEnd = b.size() - count * vfs::kEntryRecordSize - 1;
  ASSERT_EQ(b[nameEnd], 0);
  b[nameEnd] = 'x';
  EXPECT_FALSE(Mounts(b));

  // A block record pointing past the end of the file.
  std::vector<uint8_t> h(good.begin(), good.begin() + vfs::kHeaderSize);
  // Only a copy of the header is unscrambled, to learn where the block records start. The archives
  // damaged below keep their scrambled header.
  vfs::Unscramble(h.data(), h.size(), vfs::kHeaderKey);
  const uint32_t dir = vfs::GetU32(h.data() + vfs::kHdrDirectoryOffset);
  std::vector<uint8_t> far = good;
  // The first field of a block record is its offset in the file. Two bytes before the end leaves
  // less room than the block's compressed size needs.
  vfs::PutU32(far.data() + dir, static_cast<uint32_t>(far.size()) - 2);
  EXPECT_FALSE(Mounts(far));

  // Block sizes above 16384 or blocks that do not expand mount, but reads give 0.
  std::vector<uint8_t> big = good;
  // A record has 12 bytes: offset, compressed size and uncompressed size, four bytes each.
  // Skipping one record and two fields reaches this value.
  vfs::PutU32(big.data() + dir + 12 + 8, 20000);  // block 1's uncompressed size
  std::vector<uint8_t> junk = good;
  const uint32_t block1 = vfs::GetU32(junk.data() + dir + 12);
  // Only compressed data changes here. The records still describe ranges inside the file, so the
  // mount succeeds and the damage shows only when the block is expanded.
  for (int i = 0; i < 8; ++i) junk[block1 + 2 + static_cast<uint32_t>(i)] ^= 0xFF;
  for (const auto* bytes : {&big, &junk}) {
    GeFileSourceArchive src("m");
    ASSERT_TRUE(src.OpenArchiveMemory(bytes->data(), bytes->size(), "x"));
    std::unique_ptr<GeFile> f(src.Open("m/dir/b.bin", 0));
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> buf(20000);
    EXPECT_EQ(f->Read(buf.data(), 100), 100u);  // block 0 is sound
    // Bytes 100 to 19099 cross into block 1 at 16384. The read gives 0 as a whole rather than the
    // part that block 0 could supply.
    EXPECT_EQ(f->Read(buf.data(), 19000), 0u);
    // Position 16384 is the first byte of block 1, so this read depends on the damaged block
    // alone.
    f->Seek(0, 16384);
    EXPECT_EQ(f->ReadUInt8(), 0u);
  }
}

// An archive of `entries` compressed entries named "a", each claiming the first `needed` of
// `blocks` shared block records; the record `badBlock` (if any) points past the file.
std::vector<uint8_t> SharedBlocks(uint32_t entries, uint32_t blocks, uint32_t needed, int64_t badBlock) {
  using vfs::PutU32;
  std::vector<uint8_t> out(vfs::kHeaderSize, 0);
  const uint32_t dir = vfs::kHeaderSize;
  // The layout is header, block records, a two-byte name table and the entry table, with no gaps
  // between them.
  out.resize(dir + blocks * vfs::kBlockRecordSize + 2 + entries * vfs::kEntryRecordSize);
  const uint32_t size = static_cast<uint32_t>(out.size());
  for (uint32_t b = 0; b < blocks; ++b) {
    uint8_t* r = out.data() + dir + b * vfs::kBlockRecordSize;
    // The comparison is made in 64 bits, so a badBlock of -1 matches no record. The bad record
    // starts on the last byte and claims two, ending one byte past the file. The others claim zero
    // bytes at offset 0, which lies inside any file.
    PutU32(r, b == badBlock ? size - 1 : 0);
    PutU32(r + 4, b == badBlock ? 2 : 0);
    PutU32(r + 8, vfs::kBlockSize);
  }
  const uint32_t names = dir + blocks * vfs::kBlockRecordSize;
  // The next byte is still zero from the resize. It ends "a" and also serves as the empty name at
  // offset 1.
  out[names] = 'a';
  uint8_t* table = out.data() + names + 2;
  // Only the last entry is named ("a"); the others have the empty name after it.
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* t = table + i * vfs::kEntryRecordSize;
    PutU32(t + 4 * vfs::kFlags, vfs::kFlagInUse | vfs::kFlagCompressed);
    // For 100000 blocks this is 1,638,400,000, which still fits in 32 bits.
    PutU32(t + 4 * vfs::kSize, needed * vfs::kBlockSize);
    PutU32(t + 4 * vfs::kBlockCountField, needed);
    PutU32(t + 4 * vfs::kNameLength, i + 1 == entries ? 1 : 0);
    PutU32(t + 4 * vfs::kNameOffset, i + 1 == entries ? 0 : 1);
  }
  // Scrambled only after all records are written, since the loop above stores plain values.
  vfs::Scramble(table, entries * vfs::kEntryRecordSize, vfs::kEntryTableKey);
  uint8_t* h = out.data();
  // Four bytes are copied, so the literal's terminating zero becomes the last byte of the magic.
  std::memcpy(h, "VFS", 4);
  PutU32(h + vfs::kHdrVersion, 1);
  PutU32(h + vfs::kHdrEntryCount, entries);
  PutU32(h + vfs::kHdrBlockCount, blocks);
  PutU32(h + vfs::kHdrBlockTableSize, blocks * vfs::kBlockRecordSize);
  PutU32(h + vfs::kHdrNameTableSize, 2);
  PutU32(h + vfs::kHdrDirectoryOffset, dir);
  vfs::Scramble(h, vfs::kHeaderSize, vfs::kHeaderKey);
  return out;
}

TEST_F(VfsBad, EntriesSharingEveryBlockAreCheckedOnce) {
  // 100,000 entries over the same 100,000 block records: checking each entry's blocks one by
  // one would take 10^10 steps at mount.
  const uint32_t n = 100000;
  // In the last case the entries need blocks 0 to 99998 and the bad record is 99999, so no entry
  // refers to it and the archive must mount.
  struct Case {
    const char* what;
    uint32_t needed;
    int64_t badBlock;
    bool mounts;
  } cases[] = {
      {"all records inside", n, -1, true},
      {"last record outside", n, n - 1, false},
      {"first record outside", n, 0, false},
      {"a record outside no entry's range", n - 1, n - 1, true},
  };
  for (const Case& c : cases) {
    g_lines.clear();
    const auto bytes = SharedBlocks(n, n, c.needed, c.badBlock);
    VfsArchive a;
    EXPECT_EQ(a.OpenMemory(bytes.data(), bytes.size(), "shared.vfs"), c.mounts) << c.what;
    EXPECT_EQ(g_lines.size(), c.mounts ? 0u : 1u) << c.what;
    if (c.mounts) {
      // Only the last entry carries the name "a", so the lookup must give index 99999.
      EXPECT_EQ(a.Find("a"), static_cast<int>(n - 1)) << c.what;
    }
  }
}

// Names of 20 bytes hash on the bytes at 0, 10, 14, 15, 17 and 19 only: any number of them share
// one chain.
std::vector<uint8_t> OneChain(uint32_t count, std::vector<std::string>* names) {
  vfs::VfsPacker p;
  for (uint32_t i = 0; i < count; ++i) {
    char digits[12];
    // Padding to seven digits keeps each name at 2 + 7 + 11 = 20 bytes. The digits fill positions
    // 2 to 8, none of which is hashed, so names differ while their hashes agree. The modulo keeps
    // the number within seven digits.
    std::snprintf(digits, sizeof digits, "%07u", i % 10000000u);
    names->push_back(std::string("d/") + digits + "_abcdefg.xy");
    p.Add(names->back(), std::vector<uint8_t>(digits, digits + 7), false);
  }
  return p.Build();
}

TEST_F(VfsBad, HashChainsLongerThanALookupWalksAreRefusedAtMount) {
  std::vector<std::string> names;
  // A chain of exactly kMaxChainWalk entries is the longest one accepted; the second half of the
  // test adds one more.
  const auto full = OneChain(vfs::kMaxChainWalk, &names);
  const uint32_t hash = vfs::NameHash(names[0].data(), names[0].size());
  // Checks the premise first: if the hash function changed, the names would spread over several
  // chains and the test would no longer reach the limit.
  for (const auto& n : names) ASSERT_EQ(vfs::NameHash(n.data(), n.size()), hash);
  VfsArchive a;
  ASSERT_TRUE(a.OpenMemory(full.data(), full.size(), "chain.vfs"));
  EXPECT_TRUE(g_lines.empty());
  // The first entry in file order is the last of its chain, 1000 entries down.
  for (int i : {0, 1, 500, 999}) EXPECT_EQ(a.Find(names[static_cast<size_t>(i)]), i) << i;

  // OneChain appends to the vector, so the first set of names has to go.
  names.clear();
  const auto over = OneChain(vfs::kMaxChainWalk + 1, &names);
  VfsArchive b;
  EXPECT_FALSE(b.OpenMemory(over.data(), over.size(), "chain.vfs"));
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].rfind("FileSystem|300|VfsArchive::Open, bad archive chain.vfs", 0), 0u) << g_lines[0];
  // The reason must mention the chain, which rules out a refusal by some other check.
  EXPECT_NE(g_lines[0].find("hash chain"), std::string::npos) << g_lines[0];
}

TEST_F(VfsBad, MissingFilesAreSilentDamagedFilesAreLogged) {
  // Declared before the file system, so it is destroyed after it and the folder outlasts the
  // mounts.
  TempFolder tmp;
  GeFileSystem fs;
  // A file that does not exist is an ordinary failure and leaves no log line, unlike the cut file
  // below.
  EXPECT_FALSE(fs.AddArchive((tmp / "none.vfs").c_str(), 2, "script"));
  EXPECT_TRUE(g_lines.empty());
  WriteBytes(tmp / "short.vfs", std::vector<uint8_t>(good.begin(), good.begin() + 100));
  EXPECT_FALSE(fs.AddArchive((tmp / "short.vfs").c_str(), 2, "script"));
  EXPECT_EQ(g_lines.size(), 1u);
  // Neither failed call may leave a source behind.
  EXPECT_EQ(fs.GetSourceCount(2), 0u);
  EXPECT_FALSE(fs.AddArchive((tmp / "x.vfs").c_str(), 7, "script"));
}

}  // namespace
