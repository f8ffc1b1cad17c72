#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <thread>

namespace {

TEST(PlatformWindowsRand, SequenceForSeedsMatchesTheWindowsGenerator) {
  srand(1);
  const int seed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int expected : seed1) EXPECT_EQ(rand(), expected);
  // state * 214013 + 2531011, bits 16-30, computed independently
  srand(12345u);
  uint32_t state = 12345u;
  for (int i = 0; i < 1000; ++i) {
    state = state * 214013u + 2531011u;
    int r = rand();
    ASSERT_EQ(r, static_cast<int>((state >> 16) & 0x7FFF));
    ASSERT_LE(r, RAND_MAX);
  }
  EXPECT_EQ(RAND_MAX, 32767);
}

TEST(PlatformWindowsRand, EachThreadStartsFromSeedOne) {
  srand(999);
  rand();
  int first = -1;
  std::thread([&] { first = rand(); }).join();
  EXPECT_EQ(first, 41);
}

int g_invalidCalls = 0;
void CountInvalid(const WCHAR*, const WCHAR*, const WCHAR*, unsigned, uintptr_t) { ++g_invalidCalls; }

class PlatformFormatting : public ::testing::Test {
 protected:
  void SetUp() override {
    g_invalidCalls = 0;
    previous_ = _set_invalid_parameter_handler(CountInvalid);
  }
  void TearDown() override { _set_invalid_parameter_handler(previous_); }
  _invalid_parameter_handler previous_ = nullptr;
};

TEST_F(PlatformFormatting, SnprintfReturnsMinusOneOnTruncationAndAlwaysTerminates) {
  struct Case {
    size_t count;
    int result;
    const char* text;
  } cases[] = {
      {16, 5, "ab123"},
      {6, 5, "ab123"},  // exactly fits with its terminator
      {5, -1, "ab12"},
      {1, -1, ""},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(_snprintf(buf, c.count, "ab%d", 123), c.result) << c.count;
    EXPECT_STREQ(buf, c.text);
  }
  // a cut never ends inside a double-byte character: "ab中" into 4 bytes keeps "ab"
  char buf[4];
  EXPECT_EQ(_snprintf(buf, sizeof buf, "ab%s", "\xD6\xD0"), -1);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(_snprintf(buf, 0, "x"), -1);
  EXPECT_EQ(g_invalidCalls, 0);
}

TEST_F(PlatformFormatting, SafeFormsEmptyTheBufferAndReportOverflow) {
  char buf[6];
  EXPECT_EQ(sprintf_s(buf, sizeof buf, "%s", "12345"), 5);
  EXPECT_STREQ(buf, "12345");
  EXPECT_EQ(sprintf_s(buf, "%s", "123456"), -1);  // array form
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(g_invalidCalls, 1);

  EXPECT_EQ(_snprintf_s(buf, sizeof buf, _TRUNCATE, "%s", "abc\xD6\xD0xyz"), -1);
  EXPECT_STREQ(buf, "abc\xD6\xD0");
  EXPECT_EQ(_snprintf_s(buf, sizeof buf, _TRUNCATE, "%s", "abcd\xD6\xD0"), -1);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(_snprintf_s(buf, sizeof buf, 2, "%s", "abc"), -1);  // count below the size cuts quietly
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(_snprintf_s(buf, sizeof buf, 10, "%s", "abcdefgh"), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(g_invalidCalls, 2);
}

TEST_F(PlatformFormatting, StringCopies) {
  char buf[4];
  EXPECT_EQ(strcpy_s(buf, sizeof buf, "abc"), 0);
  EXPECT_STREQ(buf, "abc");
  EXPECT_NE(strcpy_s(buf, sizeof buf, "abcd"), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(strcpy_s(buf, sizeof buf, "a"), 0);
  EXPECT_EQ(strcat_s(buf, sizeof buf, "bc"), 0);
  EXPECT_STREQ(buf, "abc");
  EXPECT_NE(strcat_s(buf, sizeof buf, "d"), 0);
  EXPECT_EQ(strncpy_s(buf, sizeof buf, "abcdef", 2), 0);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(strncpy_s(buf, sizeof buf, "a\xD6\xD0\xCE\xC4", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(buf, "a\xD6\xD0");
  EXPECT_EQ(strncpy_s(buf, sizeof buf, "ab\xD6\xD0", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(g_invalidCalls, 2);
}

TEST_F(PlatformFormatting, SplitPath) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  };
  const Case cases[] = {
      {"C:\\data\\maps\\town.nif", "C:", "\\data\\maps\\", "town", ".nif"},
      {"textures/wall.dds", "", "textures/", "wall", ".dds"},
      {"a.b\\c", "", "a.b\\", "c", ""},
      {"d:name.tar.gz", "d:", "", "name.tar", ".gz"},
      {"\xB1\x5C\\\xD7\xCA.dds", "", "\xB1\x5C\\", "\xD7\xCA", ".dds"},  // trail byte 0x5C is no separator
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[3], dir[16], fname[16], ext[8];
    ASSERT_EQ(_splitpath_s(c.path, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext), 0)
        << c.path;
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  EXPECT_EQ(g_invalidCalls, 0);

  // A part that does not fit empties every part; a part not asked for is skipped.
  char drive[3] = "x", dir[4] = "x", fname[4] = "x", ext[4] = "x";
  EXPECT_EQ(_splitpath_s("C:\\long\\f.e", drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext),
            ERANGE);
  for (const char* part : {drive, dir, fname, ext}) EXPECT_STREQ(part, "");
  EXPECT_EQ(_splitpath_s("C:\\long\\f.e", nullptr, 0, nullptr, 0, fname, sizeof fname, nullptr, 0), 0);
  EXPECT_STREQ(fname, "f");
  EXPECT_EQ(_splitpath_s(nullptr, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext), EINVAL);
  EXPECT_EQ(_splitpath_s("a", drive, 0, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext), EINVAL);
  EXPECT_EQ(g_invalidCalls, 3);
}

}  // namespace
