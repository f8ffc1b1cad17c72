/*
 * Checks the Windows file calls as they behave over a case-sensitive disk: how names in backslash,
 * drive-letter and GBK form become disk paths, what the handle, folder, search and attribute calls
 * answer, and how INI files are read and written. Tests go through the Win32 functions or MapPath,
 * then look at the disk through TempDir, so both views must agree. The fixtures hold a TempDir,
 * which is the current folder while it lives, and relative names depend on that. Last-error values
 * are read straight after the call that sets them, since a later call may replace them.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "tests/support/PlatformTempDir.h"
#include "platform/win32/PathMap.h"

namespace {

class PlatformPathMapTest : public ::testing::Test {
 protected:
  // Runs after dir_ is constructed, so these relative names land in the temporary folder. The
  // mixed case on disk matters: the tests ask in other cases and expect exactly this spelling
  // back.
  void SetUp() override {
    mkdir("Data", 0755);
    mkdir("Data/Config", 0755);
    TempDir::Write("Data/Config/GeFileFolders.txt", "x");
  }
  TempDir dir_;
};

// Each part of a name is looked up on its own. DATA\NewDir\File.TXT finds the existing Data and
// keeps its spelling, then finds nothing for the rest and lowers it. "Other" does not exist, yet
// Other\.. still cancels out, and an empty name means the current folder.
TEST_F(PlatformPathMapTest, MapsNamesToTheDisk) {
  const std::pair<const char*, const char*> cases[] = {
      {"Data\\Config\\GeFileFolders.txt", "Data/Config/GeFileFolders.txt"},
      {"data\\CONFIG\\gefilefolders.TXT", "Data/Config/GeFileFolders.txt"},  // any case finds the disk name
      {"data/config\\GEFILEFOLDERS.txt", "Data/Config/GeFileFolders.txt"},    // both separators
      {"Data\\\\Config\\.\\GeFileFolders.txt", "Data/Config/GeFileFolders.txt"},
      {"Data\\Other\\..\\Config", "Data/Config"},
      {"DATA\\NewDir\\File.TXT", "Data/newdir/file.txt"},  // missing parts in lower case
      {"NewTop\\Sub", "newtop/sub"},
      {"", "."},
  };
  for (auto [in, out] : cases) EXPECT_EQ(platform::MapPath(in), out) << in;
}

TEST_F(PlatformPathMapTest, AFolderFoundByListingIsFoundAgainAfterItIsRenamed) {
  // The folder is found by its listed name although x.txt is missing, so a path for a new file
  // already points into the right folder.
  EXPECT_EQ(platform::MapPath("data\\config\\x.txt"), "Data/Config/x.txt");
  ASSERT_EQ(rename("Data/Config", "Data/CONFIGS"), 0);
  // After both renames the folder has the same letters in another case. An answer remembered from
  // the first MapPath would now name a folder that is gone, so the mapping has to notice the
  // change.
  ASSERT_EQ(rename("Data/CONFIGS", "Data/CONFIG"), 0);
  EXPECT_EQ(platform::MapPath("data\\config\\x.txt"), "Data/CONFIG/x.txt");
  // This works only because the disk tells CONFIG and config apart; both folders now exist side by
  // side.
  ASSERT_EQ(mkdir("Data/config", 0755), 0);  // the exact name wins over the one listed before
  EXPECT_EQ(platform::MapPath("data\\config\\x.txt"), "Data/config/x.txt");
}

// A drive letter of either case is dropped and the rest starts at the disk's root. TMP comes back
// as tmp because that folder exists there under its lower-case name.
TEST_F(PlatformPathMapTest, RootedAndDriveNames) {
  EXPECT_EQ(platform::MapPath("\\tmp"), "/tmp");
  EXPECT_EQ(platform::MapPath("C:\\TMP"), "/tmp");
  EXPECT_EQ(platform::MapPath("c:/"), "/");
  EXPECT_EQ(platform::MapPath("\\..\\tmp"), "/tmp");  // nothing above the root
  std::string here = dir_.path() + "/Data/Config";
  // The input mixes an absolute path with forward slashes and a tail with backslashes; the tail
  // still gets its spelling from the disk.
  EXPECT_EQ(platform::MapPath(dir_.path() + "\\data\\config"), here);
}

TEST_F(PlatformPathMapTest, TrailBytesAreNeverSeparators) {
  // 0x95 0x5C is one character whose second byte is '\'
  std::string name = "\x95\x5C" "A.txt";
  std::string mapped = platform::MapPath(name);
  // A byte-by-byte swap of '\' for '/' would cut this name in two and leave a '/' here.
  EXPECT_EQ(mapped.find('/'), std::string::npos) << mapped;
  // CREATE_NEW fails if the name is taken, so success means this call made the file. The check on
  // mapped below then shows that CreateFileA and MapPath settle on the same disk name.
  HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(TempDir::Exists(mapped));
  // The literal is in two pieces because 'a' is a hex digit and would otherwise be read as part of
  // the \x5C escape. The lookup ignores the case of the letters but must leave the two-byte
  // character whole.
  EXPECT_EQ(GetFileAttributesA("\x95\x5C" "a.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

// In the last row 0x81 finds no partner, so it alone becomes '?', while 0x7F stays as a plain
// single byte and the '/' after it still separates.
TEST_F(PlatformPathMapTest, OneCharacterIsALeadByteWithATrailByte) {
  // A lead byte pairs only with a trail byte (0x40-0x7E, 0x80-0xFE); '/' never is one, '\' is.
  // Invalid bytes reach the disk as '?'.
  const std::pair<const char*, const char*> cases[] = {
      {"\x81/evil", "?/evil"},                        // lead byte + '/': two components
      {"x\x81\\y", "x\xE4\xB9\x97y"},                // lead byte + '\': one character (0x815C)
      {"x\\\x81", "x/?"},                              // lead byte at the end
      {"\xC4\xBF\\\xC2\xBC", "\xE7\x9B\xAE/\xE5\xBD\x95"},  // 目\录: valid pairs
      {"\x81\x7F/x", "?\x7F/x"},                      // 0x7F is no trail byte
  };
  for (auto [in, out] : cases) EXPECT_EQ(platform::MapPath(in), out) << in;
}

// Names enter as GBK, lie on disk as UTF-8 and must come back from a search as GBK, so the
// conversion is checked in both directions.
TEST_F(PlatformPathMapTest, GbkNamesAreUtf8OnDisk) {
  ASSERT_TRUE(CreateDirectoryA("\xC4\xBF\xC2\xBC", nullptr));  // 目录
  HANDLE h = CreateFileA("\xC4\xBF\xC2\xBC\\\xCE\xC4\xBC\xFE.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);  // 目录\文件.txt
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Looks at the disk without the path layer: the folder's four GBK bytes are six in UTF-8, three
  // for each character.
  EXPECT_TRUE(TempDir::Exists("\xE7\x9B\xAE\xE5\xBD\x95/\xE6\x96\x87\xE4\xBB\xB6.txt"));

  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("\xC4\xBF\xC2\xBC\\*.TXT", &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // The pattern's .TXT matched .txt, and the name returned is the one on disk turned back into
  // GBK, not the spelling of the pattern.
  EXPECT_STREQ(fd.cFileName, "\xCE\xC4\xBC\xFE.txt");
  EXPECT_FALSE(FindNextFileA(f, &fd));
  // The end of a search is told by FALSE together with this code; another code would mean that the
  // search had failed.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(f));
}

class PlatformFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

// The steps share one handle and its file pointer, so their order counts: each read or cut starts
// where the step before left off.
TEST_F(PlatformFileTest, WriteSeekReadAndSize) {
  HANDLE h = CreateFileA("a.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // Starts at 7 so that the 0 expected below proves the call wrote the upper half of the size.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  // Four back from the end of ten bytes gives position 6, so the next read finds "6789".
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  // Zero-filled because ReadFile adds no terminator; the four bytes read are a valid string only
  // thanks to the zeros behind them.
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // short read at the end is not an error
  EXPECT_EQ(n, 4u);
  EXPECT_STREQ(buf, "6789");
  // End of file shows as success with a count of 0, so a reading loop must test the count, not
  // just the result.
  ASSERT_TRUE(ReadFile(h, buf, 4, &n, nullptr));
  EXPECT_EQ(n, 0u);

  // INVALID_SET_FILE_POINTER can also be the low half of a valid large position. Callers tell the
  // two apart by the last error, which is therefore cleared first.
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LONG hi = 0;
  // With a high half given, the distance is the 64-bit value made of both halves, here 0 and 2.
  EXPECT_EQ(SetFilePointer(h, 2, &hi, FILE_BEGIN), 2u);
  // Cuts the file at the current pointer, so the seek to 2 must come first; the size falls from 10
  // to 2.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 2u);
  EXPECT_TRUE(CloseHandle(h));
  // A closed handle must be recognised as such, both by a second close and by the read below.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
}

TEST_F(PlatformFileTest, DispositionsAndErrors) {
  TempDir::Write("old.txt", "abc");
  struct Case {
    const char* name;
    DWORD access, disposition;
    bool ok;
    // Expected last error, on success too: OPEN_ALWAYS on an existing file succeeds and still
    // reports ERROR_ALREADY_EXISTS. For missing names the code tells whether the file itself or a
    // folder on the way was absent.
    DWORD error;
  } cases[] = {
      {"old.txt", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS},
      {"OLD.TXT", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS},
      {"missing.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {"nodir\\missing.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {"nodir\\new.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
      {"old.txt", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS},
      {"old.txt", GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {"fresh.txt", GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_SUCCESS},
      {"", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {".", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},  // a folder
      {"old.txt", GENERIC_READ, 99, false, ERROR_INVALID_PARAMETER},
  };
  // The rows share one folder and run in order. old.txt has to exist throughout, while fresh.txt
  // must still be absent when its row opens it.
  for (const auto& c : cases) {
    // A value that no row expects, so the rows with ERROR_SUCCESS pass only if CreateFileA itself
    // resets the last error.
    SetLastError(12345);
    HANDLE h = CreateFileA(c.name, c.access, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  // a read-only handle cannot write, a write-only one cannot read
  HANDLE r = CreateFileA("old.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD n;
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  CloseHandle(r);
  HANDLE w = CreateFileA("old.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  char c;
  EXPECT_FALSE(ReadFile(w, &c, 1, &n, nullptr));
  CloseHandle(w);
}

TEST_F(PlatformFileTest, AttributesFoldersMovesAndDeletes) {
  ASSERT_TRUE(CreateDirectoryA("Sub", nullptr));
  EXPECT_TRUE(TempDir::Exists("sub"));  // created in lower case
  EXPECT_FALSE(CreateDirectoryA("SUB", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is created, so a missing "a" is an error and is not made on the
  // way.
  EXPECT_FALSE(CreateDirectoryA("a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("sub"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("nothing"), INVALID_FILE_ATTRIBUTES);

  TempDir::Write("sub/a.txt", "1");
  TempDir::Write("b.txt", "2");
  ASSERT_TRUE(SetFileAttributesA("B.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesA("b.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  // FILE_ATTRIBUTE_NORMAL takes away both flags, so b.txt is no longer read-only when the moves
  // below begin.
  ASSERT_TRUE(SetFileAttributesA("b.txt", FILE_ATTRIBUTE_NORMAL));

  EXPECT_FALSE(MoveFileA("b.txt", "SUB\\A.TXT"));  // target exists
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The flag turns the refusal above into a replacement: sub/a.txt gives way and b.txt is gone
  // from its old place.
  EXPECT_TRUE(MoveFileExA("b.txt", "SUB\\A.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(TempDir::Exists("b.txt"));
  // C.txt does not exist yet, so the target is made in lower case, as a new file or folder would
  // be.
  EXPECT_TRUE(MoveFileA("Sub\\a.txt", "Sub\\C.txt"));
  EXPECT_TRUE(TempDir::Exists("sub/c.txt"));
  // A folder is not deleted as a file. RemoveDirectoryA below does it, once c.txt, the last file
  // in it, is gone.
  EXPECT_FALSE(DeleteFileA("sub"));
  EXPECT_TRUE(DeleteFileA("SUB\\c.TXT"));
  EXPECT_FALSE(DeleteFileA("SUB\\c.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectoryA("sub"));
}

// Follows the archive flag of one file through clearing, listing, renaming and a new modification
// time, with b.txt as the untouched neighbour.
TEST_F(PlatformFileTest, ArchiveAttributeIsKeptPerFile) {
  TempDir::Write("a.txt", "1");
  TempDir::Write("b.txt", "2");
  const DWORD archive = FILE_ATTRIBUTE_ARCHIVE;
  EXPECT_EQ(GetFileAttributesA("a.txt"), archive);  // set on new files
  ASSERT_TRUE(SetFileAttributesA("A.TXT", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("a.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("b.txt"), archive);  // per file
  // Setting attributes replaces the whole set: without ARCHIVE in the value the flag stays off,
  // and the search result below must say the same.
  ASSERT_TRUE(SetFileAttributesA("a.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA("a.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA("a.txt", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  FindClose(h);
  // Zero acts like FILE_ATTRIBUTE_NORMAL and also takes read-only away again.
  ASSERT_TRUE(SetFileAttributesA("a.txt", 0));
  ASSERT_TRUE(MoveFileA("a.txt", "c.txt"));  // a rename keeps it
  EXPECT_EQ(GetFileAttributesA("c.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // Writing new contents sets it again, as on Windows.
  struct stat st {};
  ASSERT_EQ(stat("c.txt", &st), 0);
  // Keeps the access time and moves the modification time on by one full second, which shows even
  // where times are stored in whole seconds. No byte of the file changes, so the time alone must
  // bring the flag back.
  const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, "c.txt", later, 0), 0);
  EXPECT_EQ(GetFileAttributesA("c.txt"), archive);
  ASSERT_TRUE(SetFileAttributesA("c.txt", FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(SetFileAttributesA("c.txt", FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesA("c.txt"), archive);
}

TEST_F(PlatformFileTest, FindFilesMatchesWildcardsAndSorts) {
  for (const char* n : {"b.fcf", "A.FCF", "c.txt", "ab.fcf"}) TempDir::Write(n, "");
  mkdir("dir.fcf", 0755);
  // Returns the names in the order in which the search gives them, so the comparisons below check
  // sorting too. No match gives an empty list.
  auto list = [](const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled fd with the first match, so the name is taken before
    // asking for the next.
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
  };
  // '.' sorts before 'b', which puts A.FCF ahead of ab.fcf even when case is ignored. Folders are
  // listed among the files.
  EXPECT_EQ(list("*.fcf"), (std::vector<std::string>{"A.FCF", "ab.fcf", "b.fcf", "dir.fcf"}));
  // '?' stands for exactly one character, so ab.fcf and dir.fcf drop out.
  EXPECT_EQ(list("?.FCF"), (std::vector<std::string>{"A.FCF", "b.fcf"}));
  EXPECT_EQ(list("C.TXT"), (std::vector<std::string>{"c.txt"}));
  // Four files, one folder and the two dot entries make seven.
  EXPECT_EQ(list("*.*").size(), 7u);  // with "." and ".."
  WIN32_FIND_DATAA fd;
  EXPECT_EQ(FindFirstFileA("*.none", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing folder gets its own code, unlike the existing folder without a match just above.
  EXPECT_EQ(FindFirstFileA("nodir\\*", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  HANDLE h = FindFirstFileA("dir.fcf", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  FindClose(h);
}

TEST(PlatformModulePaths, ExecutableAndCurrentFolder) {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::string path(buf, n);
  EXPECT_EQ(path.find('/'), std::string::npos);
  // Holds only while the test program is built under this name.
  EXPECT_EQ(path.substr(path.rfind('\\') + 1), "platform_win32_tests");
  EXPECT_EQ(GetFileAttributesA(buf), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));  // the name maps back

  char small[5];
  // A name that doesn't fit is cut: the result is the buffer size, not a length, and the five
  // bytes hold four characters and the terminator.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::strlen(small), 4u);

  EXPECT_EQ(platform::ExecutableDir() + "/platform_win32_tests", platform::MapPath(path));

  TempDir dir;
  // Size 0 asks how much room is needed, terminator included. The second call returns the length
  // without it, hence need - 1; a path of 7 characters gives 8, then 7.
  DWORD need = GetCurrentDirectoryA(0, nullptr);
  std::vector<char> cwd(need);
  EXPECT_EQ(GetCurrentDirectoryA(need, cwd.data()), need - 1);
  std::string expect = dir.path();
  for (char& c : expect)
    if (c == '/') c = '\\';
  EXPECT_EQ(std::string(cwd.data()), expect);
}

}  // namespace

namespace {

class PlatformProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir("ndls", 0755);
    // The text holds what the parser must cope with: a comment, CRLF line ends, blanks around '='
    // and after a value, quotes, GBK bytes and a negative number.
    TempDir::Write("ndls/NDLSFileList.ini",
                   "; list\r\n[FileItem0]\r\nFileName = store.dat \r\nCount=12\r\n\r\n[ErrMsg]\r\n"
                   "1=\"quoted value\"\r\n2=\xC4\xAB\xB4\xA8\r\nneg=-5\r\n");
  }
  TempDir dir_;
};

TEST_F(PlatformProfileTest, ReadsValuesCaseInsensitively) {
  char buf[1024];
  struct Case {
    const char *section, *key, *def, *value;
  } cases[] = {
      {"FileItem0", "FileName", "x", "store.dat"},  // trimmed
      {"fileitem0", "FILENAME", "x", "store.dat"},
      {"ErrMsg", "1", "Error!", "quoted value"},
      {"ErrMsg", "2", "Error!", "\xC4\xAB\xB4\xA8"},
      {"ErrMsg", "3", "Error!  ", "Error!"},  // the default, trailing blanks removed
      {"Nothing", "1", nullptr, ""},
  };
  for (const auto& c : cases) {
    DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buf, sizeof buf, "ndls\\NDLSFileList.ini");
    EXPECT_STREQ(buf, c.value) << c.section << "/" << c.key;
    // The count leaves out the terminator and is taken after trimming and unquoting; a null
    // default counts as an empty one.
    EXPECT_EQ(n, std::strlen(c.value));
  }
  EXPECT_EQ(GetPrivateProfileStringA("a", "b", "fallback", buf, sizeof buf, "missing.ini"), 8u);
  EXPECT_STREQ(buf, "fallback");
  // cut to size - 1 without splitting 墨川
  EXPECT_EQ(GetPrivateProfileStringA("ErrMsg", "2", "", buf, 4, "ndls\\ndlsfilelist.ini"), 2u);
  // Four bytes leave room for three and the terminator, but the third would be half of the second
  // character, so two are kept.
  EXPECT_STREQ(buf, "\xC4\xAB");

  EXPECT_EQ(GetPrivateProfileIntA("FileItem0", "Count", 3, "ndls\\NDLSFileList.ini"), 12u);
  // The result is unsigned, so -5 comes back as its 32-bit pattern and the caller has to cast it.
  EXPECT_EQ(GetPrivateProfileIntA("ErrMsg", "neg", 3, "ndls\\NDLSFileList.ini"), static_cast<UINT>(-5));
  EXPECT_EQ(GetPrivateProfileIntA("ErrMsg", "none", 3, "ndls\\NDLSFileList.ini"), 3u);
  // The key exists but its value has no leading digits, which gives 0. The default of 3 is for a
  // missing key, as in the line above.
  EXPECT_EQ(GetPrivateProfileIntA("ErrMsg", "1", 3, "ndls\\NDLSFileList.ini"), 0u);

  // lists of sections and keys, double-zero terminated
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, nullptr, buf, sizeof buf, "ndls\\NDLSFileList.ini");
  // 9 + 1 + 6 + 1 = 17: the count includes the zero after each name but not the extra one that
  // ends the list.
  EXPECT_EQ(std::string(buf, n), std::string("FileItem0\0ErrMsg\0", 17));
  n = GetPrivateProfileStringA("ErrMsg", nullptr, nullptr, buf, 6, "ndls\\NDLSFileList.ini");
  EXPECT_EQ(n, 4u);  // cut: size - 2
  // Two zeros must end even a cut list, so only "1" and "2" fit into six bytes and neg is lost.
  // The literal is split because \0 followed by 2 would be read as one octal escape.
  EXPECT_EQ(std::string(buf, 6), std::string("1\0" "2\0\0\0", 6));
}

TEST_F(PlatformProfileTest, WritesAddReplaceAndRemove) {
  const char* file = "ndls\\NDLSFileList.ini";
  char buf[64];
  // Section and key are matched without regard to case, so this replaces the value of FileName; a
  // read in the old spelling finds it below.
  ASSERT_TRUE(WritePrivateProfileStringA("fileitem0", "filename", "other.dat", file));
  ASSERT_TRUE(WritePrivateProfileStringA("FileItem0", "Added", "1", file));
  ASSERT_TRUE(WritePrivateProfileStringA("New", "k", "v", file));
  // A null value removes the key. The later read then falls back to its default, "gone", which an
  // empty value would not do.
  ASSERT_TRUE(WritePrivateProfileStringA("ErrMsg", "1", nullptr, file));
  GetPrivateProfileStringA("FileItem0", "FileName", "", buf, sizeof buf, file);
  EXPECT_STREQ(buf, "other.dat");
  EXPECT_EQ(GetPrivateProfileIntA("FileItem0", "Added", 0, file), 1u);
  GetPrivateProfileStringA("New", "k", "", buf, sizeof buf, file);
  EXPECT_STREQ(buf, "v");
  GetPrivateProfileStringA("ErrMsg", "1", "gone", buf, sizeof buf, file);
  EXPECT_STREQ(buf, "gone");
  // A null key removes the whole section, so key 2 goes with it although it was not named.
  ASSERT_TRUE(WritePrivateProfileStringA("ErrMsg", nullptr, nullptr, file));
  GetPrivateProfileStringA("ErrMsg", "2", "gone", buf, sizeof buf, file);
  EXPECT_STREQ(buf, "gone");
  // Writing to a file that doesn't exist creates it.
  ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "a", "b", "new.ini"));
  EXPECT_TRUE(TempDir::Exists("new.ini"));
}

}  // namespace
