/*
 * Exercises the archive format helpers and the reading of sound archives. Most tests pack entries
 * with VfsPacker, mount the resulting image under a name and compare what comes back with the
 * bytes put in. Blocks hold 16384 bytes, so sizes and positions are chosen around multiples of
 * that number. Most images stay in memory, while the tests for the block cache, for empty archives
 * on disk and for two threads write a file first. Other tests cover name lookup, listing and the
 * lifetime of open files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/VfsArchive.h"
#include "engine/fs/VfsFormat.h"
#include "tests/engine/fs/FsTestUtil.h"
#include "tools/vfs/VfsPacker.h"

namespace {

using vfs::VfsPacker;

// Takes the characters without a terminating zero, so sizes equal the string's length.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Gives null when the archive is refused. Tests pass the temporary returned by Build() and read
// after it is gone, so they rely on the source not needing the caller's bytes after mounting.
std::unique_ptr<GeFileSourceArchive> Mount(const std::vector<uint8_t>& bytes, const char* mount = "script") {
  auto src = std::make_unique<GeFileSourceArchive>(mount);
  if (!src->OpenArchiveMemory(bytes.data(), bytes.size(), "test.vfs")) return nullptr;
  return src;
}

// Reads GetSize() bytes from the current position, so the file must still be at its start. A short
// read gives an empty vector, which then differs from any non-empty expectation.
std::vector<uint8_t> ReadAll(GeFile& f) {
  std::vector<uint8_t> out(f.GetSize());
  if (!out.empty() && f.Read(out.data(), static_cast<uint32_t>(out.size())) != out.size()) out.clear();
  return out;
}

TEST(VfsFormat, ScrambleIsABitRotationXorRotation) {
  uint8_t two[] = {0x12, 0x34};
  // The bytes act as one big-endian number: 0x1234 rotated left by 4 bits is 0x2341.
  vfs::RotateBitsLeft(two, 2, 4);
  EXPECT_EQ(two[0], 0x23);
  EXPECT_EQ(two[1], 0x41);
  // 4 + 48 = 52 bits, and 52 modulo the 16 bits of the array is 4, which undoes the rotation
  // above.
  vfs::RotateBitsRight(two, 2, 4 + 16 * 3);  // whole turns change nothing
  EXPECT_EQ(two[0], 0x12);
  EXPECT_EQ(two[1], 0x34);
  uint8_t three[] = {0x80, 0x00, 0x01};
  // 0x800001 shifted by one loses its top bit, which comes back at the bottom: 0x000003.
  vfs::RotateBitsLeft(three, 3, 1);
  EXPECT_EQ(three[0], 0x00);
  EXPECT_EQ(three[1], 0x00);
  EXPECT_EQ(three[2], 0x03);

  for (const vfs::ScrambleKey& key : {vfs::kHeaderKey, vfs::kEntryTableKey}) {
    std::vector<uint8_t> v = MakeBytes(2048, true);
    const auto orig = v;
    vfs::Scramble(v.data(), v.size(), key);
    // Guards against a Scramble that does nothing, which would pass the round trip as well.
    EXPECT_NE(v, orig);
    vfs::Unscramble(v.data(), v.size(), key);
    EXPECT_EQ(v, orig);
  }
}

TEST(VfsFormat, NameHashAndBucketCounts) {
  // Short names: d[n-1]*2^16 + d[0]*2^8 + n.
  EXPECT_EQ(vfs::NameHash("ab", 2), 0x62u * 0x10000 + 0x61u * 0x100 + 2);
  // Signed bytes: 0xD6 counts as -42.
  EXPECT_EQ(vfs::NameHash("\xD6", 1), static_cast<uint32_t>(-42 * 0x10000 - 42 * 0x100 + 1));
  // Long: d[n-6]<<24 + d[n-5]<<20 + d[n-1]<<16 + d[n-1-n/8]<<12 + d[n/2]<<8 + d[0]<<4 + n.
  const char* name = "ui/main.lua";  // n = 11
  // The indices for n = 11 are 5, 6, 10, 9, 5 and 0. Neighbouring terms are shifted by only 4 bits
  // and overlap, so they must be added; combining them with OR would lose the carries.
  const uint32_t want = ('i' << 24) + ('n' << 20) + ('a' << 16) + ('u' << 12) + ('i' << 8) + ('u' << 4) + 11u;
  EXPECT_EQ(vfs::NameHash(name, 11), want);

  // The pairs sit on the steps: 124 = 4 * 31, 292 = 4 * 73 and 40028 = 4 * 10007 are the last
  // counts for their size, and the next multiple of 4 moves on. Beyond 10007 buckets there is no
  // further step.
  const std::pair<uint32_t, uint32_t> counts[] = {{0, 31}, {124, 31}, {128, 73}, {292, 73},
                                                  {296, 127}, {40028, 10007}, {40032, 10007}, {1000000, 10007}};
  for (auto [entries, buckets] : counts) EXPECT_EQ(vfs::BucketCountFor(entries), buckets) << entries;

  // The empty name is never hashed: nothing before the name is read.
  std::unique_ptr<char[]> one(new char[1]{'x'});
  EXPECT_EQ(vfs::NameHash(one.get(), 0), 0u);
  EXPECT_EQ(vfs::NameHash(nullptr, 0), 0u);
}

TEST(VfsArchiveRead, FilesOutliveTheirSource) {
  VfsPacker p;
  const auto big = MakeBytes(50000, false);
  const auto stored = MakeBytes(30000, true);
  p.Add("big.bin", big, true);
  p.Add("stored.bin", stored, false);
  auto src = Mount(p.Build(), "m");
  ASSERT_NE(src, nullptr);
  std::unique_ptr<GeFile> a(src->Open("m/big.bin", 0));
  std::unique_ptr<GeFile> b(src->Open("m/stored.bin", 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetSource(), src.get());
  std::vector<uint8_t> got(big.size());
  // Stops inside block 1, so the read after the source is gone still has to expand further blocks
  // from the archive.
  ASSERT_EQ(a->Read(got.data(), 20000), 20000u);
  src.reset();  // the file system lets go of the source while files are open
  // An open file must not hand out a pointer to the destroyed source.
  EXPECT_EQ(a->GetSource(), nullptr);
  ASSERT_EQ(a->Read(got.data() + 20000, 30000), 30000u);
  EXPECT_EQ(got, big);
  a.reset();
  // This file has not been read before, so its first read happens with both the source and the
  // other file gone.
  EXPECT_EQ(ReadAll(*b), stored);
  b.reset();  // the last file takes the archive with it
}

TEST(VfsArchiveRead, StoredAndCompressedRoundTrip) {
  VfsPacker p;
  const auto text = MakeBytes(100, false);
  const auto big = MakeBytes(70000, false);
  const auto noise = MakeBytes(40000, true);
  // Packed with capitals and a backslash, then opened below as ui/main.lua: case and slash
  // direction do not matter.
  p.Add("UI\\Main.lua", Bytes("print('hi')"), false);
  p.Add("ui/big.bin", big, true);
  p.Add("ui/noise.bin", noise, true);  // incompressible: falls back to stored
  p.Add("ui/text.bin", text, true);
  p.Add("ui/empty.bin", {}, true);
  auto src = Mount(p.Build());
  ASSERT_NE(src, nullptr);
  const VfsArchive& a = src->GetArchive();
  EXPECT_EQ(a.GetEntryCount(), 5u);
  EXPECT_TRUE(a.GetEntry(a.Find("ui/big.bin"))->Compressed());
  EXPECT_FALSE(a.GetEntry(a.Find("ui/noise.bin"))->Compressed());

  const std::pair<const char*, std::vector<uint8_t>> want[] = {
      {"script/ui/main.lua", Bytes("print('hi')")}, {"script\\UI\\BIG.bin", big},
      {"./script/ui/noise.bin", noise},            {"script/ui/text.bin", text}};
  for (const auto& [name, bytes] : want) {
    std::unique_ptr<GeFile> f(src->Open(name, 0));
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->GetSize(), bytes.size());
    EXPECT_EQ(ReadAll(*f), bytes) << name;
    EXPECT_EQ(f->Tell(), bytes.size());
    EXPECT_EQ(f->GetSource(), src.get());
    EXPECT_EQ(f->GetCreationTime(), 0u);
    // Archive files cannot be written; the call reports 0 bytes.
    EXPECT_EQ(f->Write("x", 1), 0u);
  }
  std::unique_ptr<GeFile> e(src->Open("script/ui/empty.bin", 0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetSize(), 0u);
  uint8_t b;
  EXPECT_EQ(e->Read(&b, 1), 0u);
}

TEST(VfsArchiveRead, MountNamesAndOpenRules) {
  VfsPacker p;
  p.Add("ui/main.lua", Bytes("x"), false);
  auto src = Mount(p.Build(), "Script");
  ASSERT_NE(src, nullptr);
  EXPECT_TRUE(src->Exists("script/ui/main.lua"));
  EXPECT_TRUE(src->Exists("SCRIPT\\ui\\main.lua"));
  EXPECT_FALSE(src->Exists("ui/main.lua"));       // no mount name
  EXPECT_FALSE(src->Exists("scripts/ui/main.lua"));
  EXPECT_FALSE(src->Exists("script/ui/other.lua"));
  EXPECT_FALSE(src->IsWritable("script/ui/main.lua"));
  // Mode 1 is refused even though the file exists, in line with IsWritable above.
  EXPECT_EQ(src->Open("script/ui/main.lua", 1), nullptr);

  std::string full;
  EXPECT_TRUE(src->GetFullPath("script/ui/main.lua", full));
  EXPECT_EQ(full, "ui/main.lua");  // memory archives have no base path
  EXPECT_FALSE(src->GetFullPath("script/none", full));

  std::string rest;
  // Leading dots and separators are skipped, the mount name is matched without case, and the run
  // of separators behind it is dropped as well.
  EXPECT_TRUE(StripMountName("..\\/script//\\ui/x", "SCRIPT", rest));
  EXPECT_EQ(rest, "ui/x");
  // The mount name must be a whole path component, so a longer word that starts with it does not
  // match.
  EXPECT_FALSE(StripMountName("scriptx/ui", "script", rest));
  EXPECT_TRUE(StripMountName("script", "script", rest));
  EXPECT_EQ(rest, "");

  // Each open counts separately, even for the same name, and deleting the file is what lowers the
  // count.
  GeFile* a = src->Open("script/ui/main.lua", 0);
  GeFile* b = src->Open("script/ui/main.lua", 0);
  EXPECT_EQ(src->GetOpenFileCount(), 2);
  delete a;
  delete b;
  EXPECT_EQ(src->GetOpenFileCount(), 0);
  src->OnFileClosed();
  EXPECT_EQ(src->GetOpenFileCount(), 0);  // never below 0
}

TEST(VfsArchiveRead, ReadsAcrossBlocksAndSeeks) {
  const auto data = MakeBytes(50000, false);
  for (bool compress : {true, false}) {
    VfsPacker p;
    p.Add("d.bin", data, compress);
    auto src = Mount(p.Build(), "m");
    ASSERT_NE(src, nullptr);
    std::unique_ptr<GeFile> f(src->Open("m/d.bin", 0));
    ASSERT_NE(f, nullptr);
    struct Case { uint32_t pos, len; };
    // With blocks of 16384 bytes, {16374, 20} and {16383, 2} cross the first boundary, and {32760,
    // 16400} ends at 49160 and so touches blocks 1, 2 and 3. The others cover the first byte, the
    // last byte, a long unaligned range and the whole file.
    const Case cases[] = {{16374, 20}, {0, 1}, {16383, 2}, {32760, 16400}, {49999, 1}, {5, 40000}, {0, 50000}};
    for (const Case& c : cases) {
      f->Seek(0, static_cast<int32_t>(c.pos));
      std::vector<uint8_t> buf(c.len);
      ASSERT_EQ(f->Read(buf.data(), c.len), c.len) << compress << " " << c.pos;
      EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin() + c.pos)) << compress << " " << c.pos;
      EXPECT_EQ(f->Tell(), c.pos + c.len);
    }
    // 8 bytes at 4 before the end: refused, position unchanged.
    f->Seek(2, 4);
    EXPECT_EQ(f->Tell(), 49996u);
    uint8_t eight[8];
    EXPECT_EQ(f->Read(eight, 8), 0u);
    EXPECT_EQ(f->Tell(), 49996u);
    // Four bytes are left, so this read succeeds and ends at 50000. The last byte is widened
    // before its shift because a value of 128 or more would not fit a signed int.
    EXPECT_EQ(f->ReadUInt32(), static_cast<uint32_t>(data[49996] | data[49997] << 8 | data[49998] << 16 |
                                                     static_cast<uint32_t>(data[49999]) << 24));
    // Origin 1 adds to the current position: 50000 - 8 = 49992.
    f->Seek(1, -8);
    EXPECT_EQ(f->Tell(), 49992u);
    f->Seek(2, -10);  // size minus offset, unchecked
    EXPECT_EQ(f->Tell(), 50010u);
    // The position lies past the end, so nothing can be read and the value is 0.
    EXPECT_EQ(f->ReadUInt8(), 0u);
  }
}

TEST(VfsArchiveRead, SmallReadsAndDouble) {
  std::vector<uint8_t> v = {0x34, 0x12, 0, 0, 0x80, 0x3F};
  const double d = 1.5;
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // Stores the double lowest byte first, whatever the byte order of the host.
  for (int i = 0; i < 8; ++i) v.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  VfsPacker p;
  p.Add("v.bin", v, true);
  auto src = Mount(p.Build(), "m");
  ASSERT_NE(src, nullptr);
  std::unique_ptr<GeFile> f(src->Open("m/v.bin", 0));
  auto* vf = static_cast<GeFileVfsImpl*>(f.get());
  // The first six bytes are consumed as three 16-bit values, so the double is read from offset 6.
  EXPECT_EQ(f->ReadUInt16(), 0x1234);
  EXPECT_EQ(f->ReadInt16(), 0);
  EXPECT_EQ(f->ReadUInt16(), 0x3F80);
  EXPECT_EQ(vf->ReadDouble(), 1.5);
  // All 14 bytes are used up, and a double that cannot be read comes back as 0.0.
  EXPECT_EQ(vf->ReadDouble(), 0.0);
}

TEST(VfsArchiveRead, BlockCacheExpandsEachBlockOnce) {
  // A file-backed archive whose second block is damaged after mounting: reads served from the
  // cached block still work, a read that needs the damaged block fails.
  TempFolder tmp;
  const auto data = MakeBytes(40000, false);
  VfsPacker p;
  p.Add("d.bin", data, true);
  auto bytes = p.Build();
  const std::string path = tmp / "a.vfs";
  WriteBytes(path, bytes);
  GeFileSourceArchive src("m");
  ASSERT_TRUE(src.OpenArchive(path));
  std::unique_ptr<GeFile> f(src.Open("m/d.bin", 0));
  ASSERT_NE(f, nullptr);
  f->Seek(0, 16374);
  uint8_t buf[20];
  ASSERT_EQ(f->Read(buf, 20), 20u);  // expands blocks 0 and 1; block 1 stays cached

  const VfsArchive& a = src.GetArchive();
  const VfsEntry* e = a.GetEntry(0);
  // Block 1's compressed bytes start at the entry data offset plus block 0's compressed size.
  const uint64_t dir = bytes.size() - 44 - 3 * 12 - 6;  // three block records, name "d.bin\0"
  const uint32_t block0 = vfs::GetU32(bytes.data() + dir + 4);  // block 0's compressed size
  // Damages the first 64 bytes of block 1 and leaves block 0 untouched, since the loop starts
  // behind block 0's compressed bytes.
  for (uint32_t i = 0; i < 64; ++i) bytes[e->fields[vfs::kDataOffset] + block0 + i] ^= 0x5A;
  // The file is truncated and rewritten at the same path with the same length, so the block
  // records still point to the right places.
  WriteBytes(path, bytes);

  f->Seek(0, 16384 + 100);
  ASSERT_EQ(f->Read(buf, 20), 20u);  // same block: no expansion
  EXPECT_TRUE(std::equal(buf, buf + 20, data.begin() + 16484));
  f->Seek(0, 5);
  // Expanding block 0 pushes block 1 out of the cache, which sets up the failing read below.
  ASSERT_EQ(f->Read(buf, 10), 10u);  // block 0 is fine
  f->Seek(0, 16384 + 200);
  EXPECT_EQ(f->Read(buf, 10), 0u);   // block 1 must be expanded again and is damaged
  // A failed read leaves the position at 16384 + 200.
  EXPECT_EQ(f->Tell(), 16584u);
}

TEST(VfsArchiveRead, ManyEntriesCollisionsAndDuplicates) {
  VfsPacker p;
  const int n = 3000;
  // Spreads the files over seven folders and asks for compression on every second one, so both
  // storage kinds occur throughout the table.
  for (int i = 0; i < n; ++i) p.Add("dir" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".txt",
                                    Bytes(std::to_string(i)), i % 2 == 0);
  // Two names of the same hash, and a duplicate name: the later entry is found.
  std::string a = "zz/aaaaaa.x", b;
  for (char c = 'a'; c <= 'z' && b.empty(); ++c) {
    for (char d = 'a'; d <= 'z'; ++d) {
      std::string cand = std::string("zz/") + c + d + "aaaa.x";
      // The four entries added below are part of n + 4, because the bucket count depends on the
      // final total. The two varied letters sit at positions 3 and 4, which an 11-byte name does
      // not hash, so already "zz/abaaaa.x" shares the bucket of "zz/aaaaaa.x".
      if (cand != a && vfs::NameHash(cand.data(), cand.size()) % vfs::BucketCountFor(n + 4) ==
                           vfs::NameHash(a.data(), a.size()) % vfs::BucketCountFor(n + 4)) {
        b = cand;
        break;
      }
    }
  }
  ASSERT_FALSE(b.empty());
  p.Add(a, Bytes("A"), false);
  p.Add(b, Bytes("B"), true);
  p.Add("dup.txt", Bytes("old"), false);
  p.Add("dup.txt", Bytes("new"), true);
  auto src = Mount(p.Build(), "m");
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->GetArchive().GetBucketCount(), vfs::BucketCountFor(n + 4));
  // Steps of 97 sample 31 of the 3000 files, looked up in another letter case.
  for (int i = 0; i < n; i += 97) {
    std::unique_ptr<GeFile> f(src->Open("m/dir" + std::to_string(i % 7) + "/FILE" + std::to_string(i) + ".txt", 0));
    ASSERT_NE(f, nullptr) << i;
    EXPECT_EQ(ReadAll(*f), Bytes(std::to_string(i)));
  }
  for (auto [name, want] : {std::pair{a, "A"}, std::pair{b, "B"}, std::pair{std::string("dup.txt"), "new"}}) {
    std::unique_ptr<GeFile> f(src->Open("m/" + name, 0));
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(ReadAll(*f), Bytes(want)) << name;
  }
}

TEST(VfsArchiveRead, ListFiles) {
  VfsPacker p;
  p.Add("ui/a.lua", Bytes("1"), false);
  p.Add("ui/b.TXT", Bytes("2"), false);
  p.Add("ui/sub/c.lua", Bytes("3"), false);
  p.AddUnused();
  p.Add("top.lua", Bytes("4"), false);
  auto src = Mount(p.Build(), "script");
  ASSERT_NE(src, nullptr);
  struct Case {
    const char* folder;
    const char* pattern;
    bool recursive;
    std::vector<std::string> want;
  };
  // Names come back in lower case and relative to the folder asked for. Below the root, the
  // pattern filters by ending without regard to case, with or without a star, and subfolders
  // appear only when recursive. A path that names a file, or another mount, lists nothing.
  const Case cases[] = {
      {"script", "*.lua", false, {"ui/a.lua", "ui/b.txt", "ui/sub/c.lua", "top.lua"}},  // root: everything
      {"script/ui", "*.lua", false, {"a.lua"}},
      {"Script\\UI\\", ".LUA", true, {"a.lua", "sub/c.lua"}},
      {"script/ui", "", true, {"a.lua", "b.txt", "sub/c.lua"}},
      {"script/ui/a.lua", "", true, {}},
      {"data/ui", "", true, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    src->ListFiles(out, c.folder, c.pattern, c.recursive);
    EXPECT_EQ(out, c.want) << c.folder << " " << c.pattern;
  }
  std::vector<std::string> found;
  src->FindFiles(found, "lua");
  // Four files are found, b.txt among them, so this pattern does not filter either; the unused
  // entry is not counted.
  EXPECT_EQ(found.size(), 4u);
}

TEST(VfsArchiveMount, EmptyArchives) {
  VfsArchive a;
  EXPECT_TRUE(a.OpenMemory(nullptr, 0, "zero"));  // a file of length 0
  EXPECT_EQ(a.GetEntryCount(), 0u);
  EXPECT_EQ(a.Find("x"), -1);
  VfsPacker p;
  auto bytes = p.Build();
  EXPECT_EQ(bytes.size(), vfs::kHeaderSize);
  // Opens a second image on the same object, this time one that consists of a header and nothing
  // else.
  ASSERT_TRUE(a.OpenMemory(bytes.data(), bytes.size(), "empty"));
  EXPECT_EQ(a.GetEntryCount(), 0u);
  // With no entries, even the empty name is not found.
  EXPECT_EQ(a.Find(""), -1);

  // The same two through the file system, from disk.
  TempFolder tmp;
  WriteBytes(tmp / "zero.vfs", {});
  WriteBytes(tmp / "empty.vfs", bytes);
  GeFileSystem fs;
  // A file of length 0 mounts as a source without entries.
  EXPECT_TRUE(fs.AddArchive((tmp / "zero.vfs").c_str(), 2, "zero"));
  EXPECT_TRUE(fs.AddArchive((tmp / "empty.vfs").c_str(), 2, "empty"));
  EXPECT_EQ(fs.GetSourceCount(2), 2u);
  EXPECT_FALSE(fs.Exists("zero/x"));
}

}  // namespace

namespace {

TEST(VfsArchiveRead, TwoThreadsShareOneArchiveFile) {
  TempFolder tmp;
  const auto a = MakeBytes(100000, false, 1);
  const auto b = MakeBytes(60000, true, 2);
  vfs::VfsPacker p;
  p.Add("a.bin", a, true);
  p.Add("b.bin", b, false);
  ASSERT_TRUE(p.WriteFile(tmp / "t.vfs"));
  GeFileSourceArchive src("m");
  ASSERT_TRUE(src.OpenArchive(tmp / "t.vfs"));
  std::atomic<int> bad{0};
  // Captures src and bad by reference, so both threads must be joined before these go out of
  // scope. Failures are counted in an atomic and checked once after the joins.
  auto worker = [&](const char* name, const std::vector<uint8_t>& want, uint32_t chunk) {
    for (int round = 0; round < 200; ++round) {
      std::unique_ptr<GeFile> f(src.Open(name, 0));
      std::vector<uint8_t> got(want.size());
      for (uint32_t pos = 0; pos < want.size(); pos += chunk) {
        // The last chunk is shorter: 100000 bytes in steps of 3000 leave 1000, and 60000 in steps
        // of 700 leave 500.
        const uint32_t n = std::min<uint32_t>(chunk, static_cast<uint32_t>(want.size()) - pos);
        if (!f || f->Read(got.data() + pos, n) != n) ++bad;
      }
      if (got != want) ++bad;
    }
  };
  // std::thread copies its arguments; cref passes the vector by reference instead.
  std::thread t1(worker, "m/a.bin", std::cref(a), 3000u);
  std::thread t2(worker, "m/b.bin", std::cref(b), 700u);
  t1.join();
  t2.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(src.GetOpenFileCount(), 0);  // opens and closes from both threads all counted
}

}  // namespace
