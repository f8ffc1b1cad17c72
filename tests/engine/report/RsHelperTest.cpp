/*
 * Checks the byte layout that RsHelper::BuildBlock gives two texts, then the route from the helper
 * into a library found beside the executable. Block and Bytes turn actual and expected blocks into
 * vectors, so one comparison covers length and content. The second test moves the executable path,
 * loads, sends one Put and one Clear, and reads both back through the library's own record
 * functions.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/report/RsHelper.h"
#include "platform/rs/RsDll.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/PlatformTempDir.h"

namespace {

namespace pt = platform::test;

// Keeps just the bytes BuildBlock reports as used, so a wrong return value fails the comparison
// too.
std::vector<uint8_t> Block(const std::string& first, const std::string& second) {
  uint8_t b[RsHelper::kBlockSize];
  const size_t used = RsHelper::BuildBlock(first.c_str(), second.c_str(), b);
  return std::vector<uint8_t>(b, b + used);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> head, const std::string& tail = "") {
  std::vector<uint8_t> out;
  for (int v : head) out.push_back(static_cast<uint8_t>(v));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(RsHelper, PresenceBlockLayout) {
  // "中文" is four bytes of code page 936: lengths count bytes.
  const std::string chinese = "\xD6\xD0\xCE\xC4";
  // Each text is a tag, one length byte and its bytes; an empty text still writes length 0.
  EXPECT_EQ(Block("ab", ""), Bytes({0x21, 2, 'a', 'b', 0x22, 0}));
  EXPECT_EQ(Block(chinese, "x"), Bytes({0x21, 4, 0xD6, 0xD0, 0xCE, 0xC4, 0x22, 1, 'x'}));
  // 126 bytes or more: the first text is left out; the second follows the first tag.
  EXPECT_EQ(Block(std::string(126, 'a'), "zz"), Bytes({0x21, 0x22, 2, 'z', 'z'}));
  EXPECT_EQ(Block(std::string(300, 'a'), ""), Bytes({0x21, 0x22, 0}));
  // 125 bytes fit; the second tag takes byte 127 and the second text no longer fits.
  const std::vector<uint8_t> full = Block(std::string(125, 'a'), "");
  // Tag, length and 125 bytes fill indexes 0 to 126, so the block ends at index 127 without even a
  // zero length byte.
  ASSERT_EQ(full.size(), 128u);
  EXPECT_EQ(full[1], 125);
  EXPECT_EQ(full[127], 0x22);
  // The second text's own limit.
  EXPECT_EQ(Block("", std::string(123, 'b')).size(), 127u);
  // 123 bytes give 1 + 1 + 1 + 1 + 123 = 127; with one more, length and text are both dropped and
  // the tag stays.
  EXPECT_EQ(Block("", std::string(124, 'b')), Bytes({0x21, 0, 0x22}));
}

TEST(RsHelper, CallsTheLibraryBesideTheExecutable) {
  const char* bin = std::getenv("GE_BINARY_DIR");
  ASSERT_NE(bin, nullptr);
  RsHelper& rs = RsHelper::Get();

  // Without the library beside the executable: not ready, and nothing happens.
  TempDir empty;
  pt::SetExecutablePath(empty.path() + "/client");
  rs.Load(1001, 65586);
  EXPECT_FALSE(rs.IsReady());
  rs.Put("x", "");
  rs.Clear();

  pt::SetExecutablePath(std::string(bin) + "/bin/client");
  rs.Load(1001, 65586);
  ASSERT_TRUE(rs.IsReady());
  // Loading a loaded library again gives the same module with one more reference, so these
  // functions see the records the helper's calls made. FreeLibrary below returns that reference.
  HMODULE dll = LoadLibraryA((std::string(bin) + "/bin/rs.dll").c_str());
  ASSERT_NE(dll, nullptr);
  auto count = reinterpret_cast<RsRecordCountFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "RsRecordCount")));
  auto get = reinterpret_cast<RsGetRecordFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "RsGetRecord")));
  auto clear = reinterpret_cast<RsClearRecordsFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "RsClearRecords")));
  ASSERT_TRUE(count && get && clear);
  // Empties the record list so that the count and the indexes below start at 0.
  clear();
  rs.Put("\xD5\xFD\xD4\xDA", "");  // "正在"
  rs.Clear();
  ASSERT_EQ(count(), 2);
  RsRecord put{}, cleared{};
  ASSERT_EQ(get(0, &put), 1);
  ASSERT_EQ(get(1, &cleared), 1);
  EXPECT_EQ(put.kind, 1);
  EXPECT_EQ(put.first, 1001);
  EXPECT_EQ(put.second, 65586);
  EXPECT_EQ(put.length, 8);
  EXPECT_EQ(std::vector<uint8_t>(put.block, put.block + 8), Bytes({0x21, 4, 0xD5, 0xFD, 0xD4, 0xDA, 0x22, 0}));
  EXPECT_EQ(cleared.kind, 2);
  EXPECT_EQ(cleared.first, 1001);
  EXPECT_EQ(cleared.second, 65586);
  FreeLibrary(dll);
  pt::SetExecutablePath("");
}

}  // namespace
