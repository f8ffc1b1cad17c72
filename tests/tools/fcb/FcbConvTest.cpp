/*
 * Runs the converter as a separate process on a small text document and checks that nothing is
 * lost on the way to binary. The original text and the converted file are each parsed into a
 * document, and the dumps of the two trees are compared, so the test does not depend on the exact
 * bytes of the binary form.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "tests/engine/config/FcfDump.h"

namespace {

std::string Tool() { return FCBCONV_PATH; }

// The process id keeps test runs going on at the same time from sharing files.
std::string TempPath(const char* leaf) {
  return "/tmp/fcbconv_test_" + std::to_string(::getpid()) + "_" + leaf;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FcbConv, ConvertsTextFileToBinaryFile) {
  const std::string text = "Caption = 墨川行记\r\nWindow Main\r\n{\r\nint W = 10\r\n}\r\n";
  const std::string in = TempPath("in.fcf"), out = TempPath("out.fcb");
  WriteFile(in, text);
  ASSERT_EQ(std::system((Tool() + " " + in + " " + out).c_str()), 0);
  std::vector<uint8_t> bin = ReadFile(out);
  FcfDocument a, b;
  ASSERT_TRUE(a.ParseText(text.data(), text.size()));
  ASSERT_TRUE(b.ParseBinary(bin.data(), bin.size()));
  EXPECT_EQ(FcfDump(*b.GetRoot()), FcfDump(*a.GetRoot()));
  std::remove(in.c_str());
  std::remove(out.c_str());
}

}  // namespace
