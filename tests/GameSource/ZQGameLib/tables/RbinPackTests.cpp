// The rbin_pack tool: tab-separated text in, a loadable table out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"

namespace {

// Fields gives the columns in the order of the tab-separated header used below. The three skipped
// bytes bring the one-byte flag up to four.
struct tagpacked_row {
  int32_t id;
  GeRbinText name;
  float scale;
  uint8_t flag;
  GeRbinSkip<3> pad;
  int64_t big;
  using Fields = GeRbinFields<&tagpacked_row::id, &tagpacked_row::name, &tagpacked_row::scale, &tagpacked_row::flag,
                              &tagpacked_row::pad, &tagpacked_row::big>;
};

}  // namespace

class RbinPack : public ::testing::Test {
protected:
  void SetUp() override {
    m_tool = RBIN_PACK_PATH;
    // The process id keeps test processes that run at the same time out of each other's files.
    m_dir = std::filesystem::temp_directory_path() / ("rbin_pack_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }
  int Pack(const std::string& tsv, const std::string& flags) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(m_dir / "in.tsv", std::ios::binary) << tsv;
    const std::string cmd = m_tool + " " + flags + " " + (m_dir / "in.tsv").string() + " " +
                            (m_dir / "out.rbin").string() + " 2>/dev/null";
    return std::system(cmd.c_str());
  }
  std::vector<uint8_t> Output() {
    std::ifstream in(m_dir / "out.rbin", std::ios::binary);
    // A missing output file gives an empty vector, which the caller's size check catches.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::string m_tool;
  std::filesystem::path m_dir;
};

TEST_F(RbinPack, PacksEveryColumnTypePlainAndScrambled) {
  tabletest::TableScope scope;
  // The text mixes both line endings and has a blank line that must not become a record. The skip
  // column still needs its empty cell. 0x10 is read as 16, 200 needs an unsigned byte and
  // -5000000000 needs 64 bits.
  const std::string tsv = std::string("i32\ttext\tf32\tu8\tskip3\ti64\r\n") + "1\t墨川\t1.5\t200\t\t-5000000000\r\n" +
                          "\n" + "0x10\t\t-0.25\t0\t\t7\n";
  for (const char* flags : {"", "-s"}) {
    ASSERT_EQ(Pack(tsv, flags), 0) << flags;
    std::vector<uint8_t> image = Output();
    ASSERT_GE(image.size(), 48u);
    // The first byte of the image tells the two forms apart: 3 with -s, 2 without.
    EXPECT_EQ(image[0], flags[0] ? 3 : 2);
    GeIntKeyTable<tagpacked_row, 1> t;
    ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size()))) << flags;
    ASSERT_EQ(t.GetCount(), 2);
    const tagpacked_row* a = t.FindRow(1);
    const tagpacked_row* b = t.FindRow(16);
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(a->name.Get(), "墨川");
    EXPECT_EQ(a->scale, 1.5f);
    EXPECT_EQ(a->flag, 200);
    EXPECT_EQ(a->big, -5000000000LL);
    EXPECT_STREQ(b->name.Get(), "");
    EXPECT_EQ(b->scale, -0.25f);
    EXPECT_EQ(b->big, 7);
  }
}

// The tool's error output is discarded, so a refusal is recognised by its non-zero status alone.
TEST_F(RbinPack, RefusesBadInput) {
  EXPECT_NE(Pack("i32\tword\n1\t2\n", ""), 0);    // unknown column type
  EXPECT_NE(Pack("i32\ttext\n1\n", ""), 0);       // missing cell
  EXPECT_NE(Pack("", ""), 0);                     // no column line
  EXPECT_NE(Pack("i32\tskip0\n1\t\n", ""), 0);    // empty skip
}
