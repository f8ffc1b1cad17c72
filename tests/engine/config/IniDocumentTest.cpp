/*
 * Checks GeIniDocument by loading files from the mounted memory source, by calling its setters,
 * and by one real save to disk that is read back. Most results are compared as a single line built
 * by Dump, which makes the order of insertion irrelevant. The save test depends on process-wide
 * state, the file system's directory and PathManager's "UserData" folder, and sets both up before
 * it saves. The last test covers the free helpers for names and line breaks.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/PlatformTempDir.h"

namespace {

// "[section]key=value;..." in map order.
std::string Dump(const GeIniDocument& doc) {
  std::string out;
  // A section without keys still prints its brackets, so "[A]" alone means that the header was
  // read and its lines were dropped.
  for (const std::string& name : doc.GetSectionNames()) {
    out += "[" + name + "]";
    for (const auto& [key, value] : doc.CopySection(name)) out += key + "=" + value + ";";
  }
  return out;
}

// In the table below, Load succeeds exactly when at least one section was read, even one with an
// empty name. The bytes are a std::string with its own length because one case holds a zero byte:
// its 16 bytes are 10 before the zero, the zero itself, and 5 after it.
struct IniCase {
  const char* what;
  std::string bytes;
  bool loads;
  std::string dump;
};

// Only the first slash of a value is tested for a comment: "b//c" is cut to "b", while "b/c//d"
// stays whole because its first slash stands alone.
TEST(IniDocument, TextFormEdgeCases) {
  const std::string big(1 << 20, 'x');
  const std::vector<IniCase> cases = {
      {"first key wins", "[A]\r\nk=1\r\nk=2\r\n", true, "[A]k=1;"},
      {"last line without CR LF is dropped", "[A]\r\nk=1", true, "[A]"},
      {"key before any header", "k=1\r\n[A]\r\n", true, "[A]"},
      {"no header at all", "k=1\r\nj=2\r\n", false, ""},
      {"comment after the value", "[A]\r\na=b//c\r\n", true, "[A]a=b;"},
      {"first slash decides", "[A]\r\na=b/c//d\r\n", true, "[A]a=b/c//d;"},
      {"text after the header bracket", "[A]x\r\n[B]\r\n", true, "[B]"},
      {"header without its bracket", "[A\r\nk=1\r\n", false, ""},
      {"empty section name", "[]\r\nk=v\r\n", true, "[]k=v;"},
      {"spaces kept", "[A]\r\nk = v\r\n", true, "[A]k = v;"},
      {"value split at the first equals", "[A]\r\nk=a=b\r\n", true, "[A]k=a=b;"},
      {"tab ends the token", "[A]\r\n\tk\tx=\tv\tw\r\n", true, "[A]k=v;"},
      {"LF alone does not end a line", "[A]\nk=1\r\n", false, ""},
      {"CR in the last byte ends the line", "[A]\r\nk=1\r", true, "[A]k=1;"},
      {"zero byte ends the text", std::string("[A]\r\nk=1\r\n\0[B]\r\n", 16), true, "[A]k=1;"},
      {"binary bytes", std::string("[\xff\x01]\r\n\x80=\xfe\r\n"), true, "[\xff\x01]\x80=\xfe;"},
      {"a 1 MB line", "[A]\r\nk=" + big + "\r\n", true, "[A]k=" + big + ";"},
      {"a 1 MB line without CR", "[A]\r\n" + big, true, "[A]"},
      {"empty file", "", false, ""},
      {"only line breaks", "\r\n\r\n\r\n", false, ""},
  };
  MemoryFileSource* fs = MemoryFileSource::Mounted();
  for (const IniCase& c : cases) {
    // Each pass replaces the same file. No "ini/case.dat" may exist beside it, since that form
    // would be loaded instead.
    fs->Put("ini/case.ini", c.bytes);
    GeIniDocument doc;
    EXPECT_EQ(doc.Load("ini/case.ini"), c.loads) << c.what;
    EXPECT_EQ(Dump(doc), c.dump) << c.what;
  }
  fs->Remove("ini/case.ini");
}

TEST(IniDocument, DatBeatsIniAndLoadingAdds) {
  MemoryFileSource* fs = MemoryFileSource::Mounted();
  std::string scrambled = "[S]\r\nk=dat\r\n";
  // XOR with the same byte undoes itself, so one pass here gives the bytes that loading turns back
  // into text.
  for (char& c : scrambled) c = static_cast<char>(static_cast<uint8_t>(c) ^ GeIniDocument::kScrambleByte);
  fs->Put("ini/both.ini", "[S]\r\nk=ini\r\n[T]\r\n");
  fs->Put("ini/both.dat", scrambled);
  GeIniDocument doc;
  EXPECT_TRUE(doc.Load("ini/both.config"));
  // "[T]" is missing because the .ini is not merged in once the .dat has been found.
  EXPECT_EQ(Dump(doc), "[S]k=dat;");
  fs->Put("ini/more.ini", "[S]\r\nk=other\r\nj=2\r\n");
  EXPECT_TRUE(doc.Load("ini/more"));
  // Loading into a filled document adds "j" but leaves the existing "k" alone.
  EXPECT_EQ(Dump(doc), "[S]j=2;k=dat;");
  EXPECT_FALSE(GeIniDocument().Load("ini/missing"));
}

TEST(IniDocument, ValuesAndSetters) {
  GeIniDocument doc;
  doc.SetValue("A", "k", "v");
  // An empty or null value is ignored, so "k" keeps "v" and "n" is never created.
  doc.SetValue("A", "k", "");
  doc.SetValue("A", "n", nullptr);
  EXPECT_STREQ(doc.GetValue("A", "k"), "v");
  EXPECT_EQ(doc.GetValue("A", "n"), nullptr);
  EXPECT_EQ(doc.GetValue("B", "k"), nullptr);
  // A line break would add lines to the saved text.
  doc.SetValue("A", "k", "x\r\n[Evil]");
  doc.SetValue("A", "bad\nkey", "v");
  doc.SetValue("Bad\r", "k", "v");
  // This also shows that looking up section "B" did not create it.
  EXPECT_EQ(Dump(doc), "[A]k=v;");
  doc.SetInt("A", "zero", 0);
  doc.SetInt("A", "neg", -12);
  EXPECT_EQ(doc.GetInt("A", "neg"), -12);
  // The stored text is checked because GetInt returns 0 for a missing key too.
  EXPECT_STREQ(doc.GetValue("A", "zero"), "0");
  doc.SetValue("A", "f", "2.5x");
  EXPECT_FLOAT_EQ(doc.GetFloat("A", "f"), 2.5f);
  EXPECT_EQ(doc.GetInt("A", "missing"), 0);
  doc.SetDefaultValue("d", "1");  // no default section yet
  doc.m_defaultSection = "ChatSetting";
  doc.SetDefaultValue("d", "1");
  EXPECT_STREQ(doc.GetValue("ChatSetting", "d"), "1");
  EXPECT_TRUE(doc.CopySection("none").empty());
  doc.Reset();
  EXPECT_TRUE(doc.GetSectionNames().empty());
  // Reset clears the default section as well, so it must be set again before SetDefaultValue is
  // used.
  EXPECT_TRUE(doc.m_defaultSection.empty());
}

TEST(IniDocument, ScrambledSaveLoadsBack) {
  // Being static, the directory is added once per process even if the test is repeated.
  static const bool mounted = GeFileSystem::Instance()->AddDirectory();
  ASSERT_TRUE(mounted);
  TempDir dir;
  FcfDocument folders;
  const std::string table = "UserData = User\\Data\\\n";
  folders.ParseText(table.data(), table.size());
  // SaveUserFile and LoadUserFile work in this folder, so it has to be registered first.
  PathManager::Instance()->AddFolders(folders);

  GeIniDocument doc;
  doc.SetValue("B", "k", "值");
  doc.SetValue("A", "x y", "a=b//c");
  doc.SetInt("A", "n", 7);
  EXPECT_EQ(doc.ToText(), "[A]\r\nn=7\r\nx y=a=b//c\r\n[B]\r\nk=值\r\n");
  ASSERT_TRUE(doc.SaveUserFile("player.config", true));
  const std::string saved = std::string(PathManager::Instance()->GetFolder("UserData")) + "player.dat";
  EXPECT_NE(GetFileAttributesA(saved.c_str()), INVALID_FILE_ATTRIBUTES);
  // A successful save must leave no ".tmp" file beside the target.
  EXPECT_EQ(GetFileAttributesA((saved + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  GeIniDocument back;
  ASSERT_TRUE(back.LoadUserFile("player.config"));
  // Everything but a value whose "//" starts a comment comes back.
  EXPECT_EQ(Dump(back), "[A]n=7;x y=a=b;[B]k=值;");
  // Saving again replaces the file.
  doc.SetValue("C", "k", "v");
  ASSERT_TRUE(doc.SaveUserFile("player.config", true));
  GeIniDocument again;
  ASSERT_TRUE(again.LoadUserFile("player.config"));
  EXPECT_EQ(again.GetSectionNames().size(), 3u);
  EXPECT_FALSE(doc.Save("no/such/folder/x.ini", false));
}

TEST(IniDocument, Helpers) {
  EXPECT_EQ(ChangeExtension("a\\b.c\\d.ini", "dat"), "a\\b.c\\d.dat");
  // The last dot anywhere in the path counts, even one in a folder name.
  EXPECT_EQ(ChangeExtension("a.b\\noext", "ini"), "a.ini");
  EXPECT_EQ(ChangeExtension("plain", "ini"), "plain.ini");
  // Leading tabs and line breaks are skipped and the text ends at the next one, so "more" is
  // dropped while spaces stay. A string of nothing but breaks comes back unchanged.
  EXPECT_EQ(TrimLineBreaks("\t\r\n key \tmore"), " key ");
  EXPECT_EQ(TrimLineBreaks("\r\n\t"), "\r\n\t");
  EXPECT_EQ(TrimLineBreaks(""), "");
  const std::string long600(600, 'a');
  EXPECT_EQ(TrimLineBreaks(long600 + "\r\n"), long600);  // not cut to 511
}

}  // namespace
