// The folder compile run: which files it compiles, the .NSB files it writes beside them, and
// the shaders and paths it refuses.
#include <sys/stat.h>
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "scenegraph/core/stream/NiMemoryStream.h"
#include "tests/scenegraph/nsfparser/NSFTestSupport.h"

namespace {

// Runs the shader compiler over whole folders in the test's working directory and looks at the
// files that appear there. Each test lays out sources with MakeFolder and TempDir::Write, calls
// Run, and then checks the returned count together with the files on disk. Run keeps the printed
// text in out_ for failure messages, and Bytes turns a shader into its saved form so that two
// shaders can be compared. Two tests go past the run and call its path and extension helpers
// directly.
class NSFFolderRunTest : public nsftest::NSFTest {
protected:
  static void MakeFolder(const char* path) { mkdir(path, 0755); }
  // True for a folder as well as a file, since both have attributes.
  static bool Written(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // The bytes a shader makes.
  static std::vector<uint8_t> Bytes(const NSBShader& shader) {
    NiMemoryStream stream;
    EXPECT_TRUE(shader.SaveBinary(stream));
    const auto* data = static_cast<const uint8_t*>(stream.GetBuffer());
    return std::vector<uint8_t>(data, data + stream.GetSize());
  }
  uint32_t Run(const char* folder, bool recurse) {
    testing::internal::CaptureStdout();
    uint32_t count = RunShaderParser(folder, recurse);
    out_ = testing::internal::GetCapturedStdout();
    return count;
  }
};

const char* kTwoShaders =
    "NSFShader First { Attributes { Attrib_Float F Artist 1.0 } Implementation I { Pass P { VSProgram a.vsh } } }\n"
    "NSFShader Second { Implementation J { RenderStates { ZEnable = false } } }\n";

TEST_F(NSFFolderRunTest, EachShaderBecomesAFileNamedAfterIt) {
  MakeFolder("shaders");
  TempDir::Write("shaders/pair.nsf", kTwoShaders);
  // The result counts shaders, not source files: one pair.nsf gives 2.
  EXPECT_EQ(Run("shaders", false), 2u) << out_;
  EXPECT_TRUE(Written("shaders/First.NSB"));
  EXPECT_TRUE(Written("shaders/Second.NSB"));
  EXPECT_FALSE(Written("shaders/pair.NSB"));
  // The run leaves the parser's list empty, so the source is compiled once more below to have
  // shaders to compare with.
  EXPECT_EQ(NSFParser::GetCompiledShaders().GetCount(), 0u);

  // Each written file loads back through the .NSB reader and equals the compiled shader.
  ASSERT_EQ(NSFParser::CompileFile("shaders/pair.nsf"), 0);
  // These names stand in the order of the shaders in the source, so that index i fits both the
  // file and Shader(i).
  const char* names[] = {"shaders/First.NSB", "shaders/Second.NSB"};
  for (uint32_t i = 0; i < 2; ++i) {
    NSBShaderPtr loaded = new NSBShader;
    ASSERT_TRUE(loaded->LoadFromFile(names[i])) << names[i];
    EXPECT_EQ(Bytes(*loaded), Bytes(*Shader(i))) << names[i];
  }
}

// A run writes through a temporary name; a shader whose file already holds its bytes is left
// alone, a changed one replaces its file.
TEST_F(NSFFolderRunTest, UnchangedShadersAreNotWrittenAgain) {
  MakeFolder("again");
  TempDir::Write("again/pair.nsf", kTwoShaders);
  ASSERT_EQ(Run("again", false), 2u) << out_;
  // An inode number tells a replaced file from one left in place, even when name and size are
  // equal. A missing file gives 0, which the assertion below rules out before the comparisons rely
  // on it.
  auto inode = [](const char* path) {
    struct stat st{};
    return stat(path, &st) == 0 ? st.st_ino : ino_t(0);
  };
  // stat gets this lower-case path directly, so on a case-sensitive file system the file must be
  // stored under that spelling, though other checks ask for First.NSB.
  const ino_t first = inode("again/first.nsb");
  ASSERT_NE(first, ino_t(0));
  // The count stays 2 although nothing is rewritten, so it includes shaders whose files are
  // already up to date.
  EXPECT_EQ(Run("again", false), 2u);
  EXPECT_EQ(inode("again/first.nsb"), first) << "the same bytes: not rewritten";
  EXPECT_FALSE(Written("again/first.nsb.tmp"));
  // Swapping "1.0" for "2.0" keeps the length of the source, so the change lies in the content
  // alone.
  TempDir::Write("again/pair.nsf", std::string(kTwoShaders).replace(std::string(kTwoShaders).find("1.0"), 3, "2.0"));
  EXPECT_EQ(Run("again", false), 2u);
  EXPECT_NE(inode("again/first.nsb"), first) << "changed: replaced";
}


// A link planted where a fixed temporary name would be is never followed: the file it names keeps
// its bytes, the shader is still written, and no temporary file is left.
TEST_F(NSFFolderRunTest, APlantedLinkIsNotFollowed) {
  MakeFolder("planted");
  TempDir::Write("planted/pair.nsf", kTwoShaders);
  TempDir::Write("victim.txt", "keep me");
  char victim[4096];
  // A relative link target is resolved from the folder of the link, so "victim.txt" would mean
  // planted/victim.txt. The absolute path makes the link reach the real file.
  ASSERT_NE(realpath("victim.txt", victim), nullptr);
  ASSERT_EQ(symlink(victim, "planted/First.NSB.tmp"), 0);
  EXPECT_EQ(Run("planted", false), 2u) << out_;
  std::ifstream in("victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep me");
  NSBShaderPtr loaded = new NSBShader;
  EXPECT_TRUE(loaded->LoadFromFile("planted/First.NSB"));
  std::vector<std::string> left;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA("planted/*.tmp", &data);
  // The planted link matches the pattern itself, so the search has to find at least one name.
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do left.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  FindClose(find);
  // The one name left is the link put there by the test. A second entry would be a temporary file
  // that the run had not removed.
  EXPECT_EQ(left, std::vector<std::string>{"First.NSB.tmp"});
}
TEST_F(NSFFolderRunTest, FolderFormsExtensionsAndFailures) {
  MakeFolder("src");
  TempDir::Write("src/a.nsf", "NSFShader A { }");
  TempDir::Write("src/b.NsF", "NSFShader B { }");
  TempDir::Write("src/c.nsfx", "NSFShader C { }");
  TempDir::Write("src/d", "NSFShader D { }");
  TempDir::Write("src/e.nsf", "NSFShader E { Pass }");  // a counted error: nothing written
  TempDir::Write("src/f.nsf", "NSFShader F { }");
  // A, B and F make the 3. The extension matches in any letter case but has to match in full,
  // which leaves out .nsfx and the bare name, and the error in e.nsf costs only its own shader.
  // The closing slash makes no difference, as the second run shows.
  EXPECT_EQ(Run("src/", false), 3u) << out_;
  for (const char* name : {"A", "B", "F"}) EXPECT_TRUE(Written(std::string("src/") + name + ".NSB")) << name;
  for (const char* name : {"C", "D", "E"}) EXPECT_FALSE(Written(std::string("src/") + name + ".NSB")) << name;
  EXPECT_EQ(Run("src", false), 3u);
  // A folder that doesn't exist, an empty name and a null name all count as nothing compiled.
  EXPECT_EQ(Run("missing", false), 0u);
  EXPECT_EQ(Run("", false), 0u);
  EXPECT_EQ(RunShaderParser(nullptr, false), 0u);
}

TEST_F(NSFFolderRunTest, RecursionReachesSubfolders) {
  MakeFolder("top");
  MakeFolder("top/sub");
  TempDir::Write("top/a.nsf", "NSFShader Top { }");
  TempDir::Write("top/sub/b.nsf", "NSFShader Deep { }");
  EXPECT_EQ(Run("top", false), 1u);
  EXPECT_FALSE(Written("top/sub/Deep.NSB"));
  // The recursive run counts Top again along with Deep, hence 2. Each output goes beside its own
  // source, not into the folder the run began with.
  EXPECT_EQ(Run("top", true), 2u);
  EXPECT_TRUE(Written("top/sub/Deep.NSB"));
  EXPECT_FALSE(Written("top/Deep.NSB"));
}

TEST_F(NSFFolderRunTest, OutputPathsStayInTheSourceFolder) {
  // The output is the source's folder, the shader name and ".NSB", so "dir/a.nsf" with "Water"
  // gives "dir/Water.NSB". A shader name comes from the source text, so one with a separator, a
  // colon or a control character, the name "..", and an empty or null name are refused with a
  // message.
  struct Case {
    const char* source;
    const char* name;
    const char* output;  // null: refused
  } cases[] = {
      {"dir\\sub\\a.nsf", "Water", "dir\\sub\\Water.NSB"},
      {"dir/a.nsf", "Water", "dir/Water.NSB"},
      {"a.nsf", "Water", "Water.NSB"},
      {"dir\\a.nsf", "..", nullptr},
      {"dir\\a.nsf", "..\\up", nullptr},
      {"dir\\a.nsf", "x/y", nullptr},
      {"dir\\a.nsf", "c:name", nullptr},
      {"dir\\a.nsf", "bad\x01", nullptr},
      {"dir\\a.nsf", "", nullptr},
      {"dir\\a.nsf", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::string output;
    testing::internal::CaptureStdout();
    bool ok = NSFOutputPath(c.source, c.name, output);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.output != nullptr) << c.source << " " << (c.name ? c.name : "(null)");
    if (c.output) EXPECT_EQ(output, c.output);
    else EXPECT_NE(printed.find("not written"), std::string::npos);
  }
  std::string output;
  testing::internal::CaptureStdout();
  // The source path has 250 + 6 = 256 characters, but the output would have 250 + 1 + 10 + 4 =
  // 265, which is beyond the 260 of MAX_PATH. This refusal prints "skipped" instead of "not
  // written".
  EXPECT_FALSE(NSFOutputPath(std::string(250, 'd') + "\\a.nsf", "LongEnough", output));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("skipped"), std::string::npos);
}

TEST_F(NSFFolderRunTest, ExtensionTest) {
  // A path is added only when it matches, and in its original spelling. No files are created here,
  // as the name alone decides: the ending of the last path part counts, not one inside a folder
  // name or before a further extension.
  std::vector<std::string> list;
  EXPECT_FALSE(IsFileOfExtension("names/a.nsf.bak", ".NSF", list));
  EXPECT_FALSE(IsFileOfExtension("names.nsf/a", ".NSF", list));
  EXPECT_FALSE(IsFileOfExtension("names/a.nsfx", ".NSF", list));
  EXPECT_TRUE(IsFileOfExtension("names/A.NsF", ".NSF", list));
  EXPECT_FALSE(IsFileOfExtension("", ".NSF", list));
  EXPECT_FALSE(IsFileOfExtension(nullptr, ".NSF", list));
  EXPECT_EQ(list, std::vector<std::string>{"names/A.NsF"});
}

}  // namespace
