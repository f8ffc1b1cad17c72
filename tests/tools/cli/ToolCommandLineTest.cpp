// Every tool refuses a missing input, an unknown option and a value that does not fit, with a
// message and a non-zero exit, and then writes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One run of a tool. The message doubles as the verdict: null means exit code 0 and the outputs
// present, any text means a failing exit, that text in the output and no outputs.
struct Case {
  const char* what;
  std::vector<std::string> args;  // "@name" is the file or folder name inside the test's folder
  const char* message;            // expected in the output; null: the run succeeds
};

// Each test gets a fresh folder with the same inputs, so tests can run side by side without
// meeting each other's files.
class ToolCommandLine : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the name has to sit in a writable string; dir_ is
    // taken from it only after the call succeeded.
    std::string tmpl = (fs::temp_directory_path() / "ge-tools-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // The nested folder serves twice: as a subfolder for the packer to walk and as the second
    // output folder of the table generator.
    fs::create_directories(dir_ / "in" / "sub");
    Write("in/sub/a.lua", "return 1");
    Write("in.fcf", "Caption = x\nWindow Main\n{\nint W = 10\n}\n");
    // A closing brace with no block open, which the converter must refuse.
    Write("broken.fcf", "}\n");
    Write("schema.xml", "<metalib name=\"t\" version=\"1\">\n<struct name=\"S\"><entry name=\"a\" type=\"int\"/>"
                        "</struct>\n</metalib>\n");
    Write("broken.xml", "<metalib name=\"t\" version=\"1\">\n<struct name=\"S\"><entry name=\"a\" "
                        "type=\"nosuch\"/></struct>\n</metalib>\n");
  }
  void TearDown() override {
    // With the error code overload a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << bytes;
  }
  // "@out.vfs" becomes the path of out.vfs in the test's folder, while "--store" passes unchanged.
  // An empty string is passed on as well, since its a[0] reads as the terminating zero.
  std::string Arg(const std::string& a) const { return a[0] == '@' ? (dir_ / a.substr(1)).string() : a; }

  // Runs the tool and checks its exit, its message and that the outputs exist only on success
  // (with no temporary file left either way).
  void Check(const char* tool, const Case& c, const std::vector<std::string>& outputs) {
    // The cases of a test share one folder, so a file left by an earlier successful run would
    // otherwise count as output of this one.
    for (const std::string& o : outputs) fs::remove(dir_ / o);
    std::string command = tool;
    // The single quotes keep the shell from splitting or expanding an argument; an argument must
    // therefore hold no single quote itself.
    for (const std::string& a : c.args) command += " '" + Arg(a) + "'";
    // popen reads only standard output, so the error stream is joined to it to catch the messages.
    command += " 2>&1";
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    // The pipe has been read to its end by now; closing it earlier could cut the tool off while it
    // is still writing.
    const int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit, so this is settled first.
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    const int code = WEXITSTATUS(status);
    if (!c.message) {
      EXPECT_EQ(code, 0) << c.what << "\n" << output;
    } else {
      EXPECT_NE(code, 0) << c.what;
      // The shell's own exit code 127 for a tool it cannot find is non-zero too; the expected text
      // is what tells a real refusal from that.
      EXPECT_NE(output.find(c.message), std::string::npos) << c.what << "\n" << output;
    }
    for (const std::string& o : outputs) {
      // One comparison covers both ways: with a null message the file must exist, with a text it
      // must not.
      EXPECT_EQ(fs::exists(dir_ / o), c.message == nullptr) << c.what << ": " << o;
      EXPECT_FALSE(fs::exists(dir_ / (o + ".tmp"))) << c.what << ": " << o;
    }
  }

  fs::path dir_;
};

// The folder and the file in.fcf are both present, so the second refusal is about the kind of the
// path and not about its absence.
TEST_F(ToolCommandLine, Vfspack) {
  const Case cases[] = {
      {"packs a folder", {"@in", "@out.vfs"}, nullptr},
      {"stored entries", {"--store", "@in", "@out.vfs"}, nullptr},
      {"missing folder", {"@nowhere", "@out.vfs"}, "is not a folder"},
      {"a file is no folder", {"@in.fcf", "@out.vfs"}, "is not a folder"},
      {"unknown option", {"--fast", "@in", "@out.vfs"}, "unknown option --fast"},
      {"no output", {"@in"}, "usage"},
      {"one name too many", {"@in", "@out.vfs", "@more"}, "usage"},
  };
  for (const Case& c : cases) Check(VFSPACK_PATH, c, {"out.vfs"});
}

TEST_F(ToolCommandLine, RbinPack) {
  struct Table {
    const char* what;
    const char* tsv;  // null: no input file
    const char* message;
    const char* option = "";
  } tables[] = {
      {"every type at its limits",
       "i8\tu8\ti16\tu16\ti32\tu32\ti64\tf32\tf64\ttext\tskip2\n"
       "-128\t255\t-32768\t65535\t-2147483648\t4294967295\t-9223372036854775808\t-3.4e38\t1e300\tx\t\n"
       "0x7F\t0\t32767\t0\t2147483647\t0\t9223372036854775807\t1.5\t-0.25\t\t\n",
       nullptr},
      {"scrambled", "i32\n1\n", nullptr, "-s"},
      {"not a number", "i32\nabc\n", "(i32): 'abc' is not a number"},
      {"trailing letters", "i32\n12abc\n", "'12abc'"},
      {"empty number", "i32\ttext\n\tx\n", "column 1 (i32): ''"},
      {"too large for i32", "i32\n99999999999\n", "'99999999999'"},
      {"too large for u32", "u32\n4294967296\n", "'4294967296'"},
      {"negative u32", "u32\n-1\n", "'-1'"},
      {"too large for u8", "u8\n256\n", "'256'"},
      {"too small for i8", "i8\n-129\n", "'-129'"},
      {"too large for i16", "i16\n32768\n", "'32768'"},
      {"too large for u16", "u16\n65536\n", "'65536'"},
      {"too large for i64", "i64\n9223372036854775808\n", "'9223372036854775808'"},
      {"too large for f32", "f32\n1e39\n", "'1e39'"},
      {"not finite", "f64\nnan\n", "'nan'"},
      {"second line", "i32\n1\n2x\n", "line 3, column 1"},
      {"unknown option", "i32\n1\n", "unknown option -z", "-z"},
      {"missing input", nullptr, "cannot open"},
  };
  for (const Table& t : tables) {
    // Removing the file first makes the row with a null text a real missing input instead of a
    // second run over the previous row's file.
    fs::remove(dir_ / "in.tsv");
    if (t.tsv) Write("in.tsv", t.tsv);
    Case c{t.what, {}, t.message};
    // An empty option must be left out altogether; quoted, it would reach the tool as an extra,
    // empty argument.
    if (*t.option) c.args.push_back(t.option);
    c.args.insert(c.args.end(), {"@in.tsv", "@out.rbin"});
    Check(RBIN_PACK_PATH, c, {"out.rbin"});
  }
  // On Linux a folder can be opened for reading and fails only when it is read, so this case is
  // distinct from a missing file.
  Check(RBIN_PACK_PATH, Case{"a folder as input", {"@in", "@out.rbin"}, "cannot open"}, {"out.rbin"});
  Check(RBIN_PACK_PATH, Case{"no output", {"@in.tsv"}, "usage"}, {"out.rbin"});
}

// In the case with in.fcf the first folder is good and only the second is not. None of the four
// files may appear even then, so both folders have to be checked before anything is written.
TEST_F(ToolCommandLine, Tablegen) {
  const Case cases[] = {
      {"sample tables", {"@in", "@in/sub"}, nullptr},
      {"scrambled", {"-s", "@in", "@in/sub"}, nullptr},
      {"every other one scrambled", {"-a", "@in", "@in/sub"}, nullptr},
      {"missing folder", {"@nowhere", "@in/sub"}, "is not a folder"},
      {"a file is no folder", {"@in", "@in.fcf"}, "is not a folder"},
      {"unknown option", {"-x", "@in", "@in/sub"}, "unknown option -x"},
      {"one folder", {"@in"}, "usage"},
  };
  for (const Case& c : cases)
    Check(TABLEGEN_PATH, c, {"in/npc_info.rbin", "in/res_goods_basic.rbin", "in/res_eot.rbin", "in/sub/PathListPinYin.bin"});
}

TEST_F(ToolCommandLine, Fcbconv) {
  const Case cases[] = {
      {"converts", {"@in.fcf", "@out.fcb"}, nullptr},
      {"missing input", {"@none.fcf", "@out.fcb"}, "cannot read"},
      {"a folder as input", {"@in", "@out.fcb"}, "cannot read"},
      {"broken document", {"@broken.fcf", "@out.fcb"}, "closing '}'"},
      {"unknown option", {"-v", "@in.fcf", "@out.fcb"}, "unknown option -v"},
      {"no output", {"@in.fcf"}, "usage"},
  };
  for (const Case& c : cases) Check(FCBCONV_PATH, c, {"out.fcb"});
}

// Header and source stand or fall together: when a run is refused neither may be left behind, not
// even the header when only the source name is missing.
TEST_F(ToolCommandLine, Kdxgen) {
  const Case cases[] = {
      {"generates", {"@schema.xml", "@out.h", "@out.cpp"}, nullptr},
      {"without the depth check", {"--no-depth-check", "@schema.xml", "@out.h", "@out.cpp"}, nullptr},
      {"missing schema", {"@none.xml", "@out.h", "@out.cpp"}, "cannot read"},
      {"a folder as schema", {"@in", "@out.h", "@out.cpp"}, "cannot read"},
      {"broken schema", {"@broken.xml", "@out.h", "@out.cpp"}, "unknown type nosuch"},
      {"unknown option", {"--fast", "@schema.xml", "@out.h", "@out.cpp"}, "unknown option --fast"},
      {"no source", {"@schema.xml", "@out.h"}, "usage"},
  };
  for (const Case& c : cases) Check(KDXGEN_PATH, c, {"out.h", "out.cpp"});
}

}  // namespace
