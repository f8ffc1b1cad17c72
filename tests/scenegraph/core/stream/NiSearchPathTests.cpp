/*
 * Checks how texture file names are turned into candidate paths, how path parts are split and
 * joined, and how a stream hands its own file name to its search path. A search takes a target and
 * a reference file, then yields candidates one at a time until it returns false, and Restart goes
 * back to the first. The path tests work on local objects, while the stream test runs on the
 * engine fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/stream/NiSearchPath.h"
#include "tests/support/NifEngineFixture.h"

namespace {

// Restarts first, so the result does not depend on how far the caller had already advanced the
// search. Duplicates are kept, because the tests compare position as well as content.
std::vector<std::string> Candidates(NiSearchPath& search) {
  std::vector<std::string> out;
  char buffer[260];
  search.Restart();
  while (search.NextCandidate(buffer, sizeof buffer)) out.emplace_back(buffer);
  return out;
}

TEST(SearchPath, CandidatesByIndex) {
  struct Case {
    const char* target;
    const char* reference;
    std::vector<std::string> want;
  };
  // The expected order is the target as given, its bare file name, the reference directory plus
  // the target's directory and name, then the reference directory plus the name. Slashes come out
  // as backslashes. In the third case the drive "D:" is dropped before joining, giving
  // models\npc\art\stone.tga. With an empty reference the last two repeat the first two.
  const Case cases[] = {
      {"textures/wall.dds", "C:\\data\\maps\\town.nif",
       {"textures\\wall.dds", "wall.dds", "C:\\data\\maps\\textures\\wall.dds", "C:\\data\\maps\\wall.dds"}},
      {"textures/wall.dds", "", {"textures\\wall.dds", "wall.dds", "textures\\wall.dds", "wall.dds"}},
      {"D:\\art\\stone.tga", "models/npc/boss.nif",
       {"D:\\art\\stone.tga", "stone.tga", "models\\npc\\art\\stone.tga", "models\\npc\\stone.tga"}},
      {"noext", "a.nif", {"noext", "noext", "noext", "noext"}},
  };
  for (const Case& c : cases) {
    NiSearchPath search;
    search.SetTargetFile(c.target);
    search.SetReferenceFile(c.reference);
    EXPECT_EQ(Candidates(search), c.want) << c.target << " in " << c.reference;
  }
}

TEST(SearchPath, RestartAndLimits) {
  NiSearchPath search;
  search.SetTargetFile("a\\b.dds");
  char out[260];
  ASSERT_TRUE(search.NextCandidate(out, sizeof out));
  ASSERT_TRUE(search.NextCandidate(out, sizeof out));
  EXPECT_STREQ(out, "b.dds");
  search.Restart();
  ASSERT_TRUE(search.NextCandidate(out, sizeof out));
  EXPECT_STREQ(out, "a\\b.dds");
  // A name over 259 bytes is refused, never cut to another file's name; 259 bytes fit.
  const std::string longName(300, 'x');
  search.SetTargetFile(longName.c_str());
  EXPECT_STREQ(search.GetTargetFile(), "");
  EXPECT_TRUE(Candidates(search).empty());
  const std::string fits = "d\\" + std::string(253, 'y') + ".dds";
  ASSERT_EQ(fits.size(), 259u);
  search.SetTargetFile(fits.c_str());
  EXPECT_EQ(search.GetTargetFile(), fits);
  EXPECT_EQ(Candidates(search).size(), 4u);
  search.SetTargetFile(nullptr);
  EXPECT_STREQ(search.GetTargetFile(), "");
  // A candidate that does not fit the caller's buffer is not produced.
  search.SetTargetFile("abc.dds");
  search.Restart();
  char small[4];
  EXPECT_FALSE(search.NextCandidate(small, sizeof small));
}

TEST(SearchPath, JoinCapacityAndDots) {
  NiPathParts parts;
  std::strcpy(parts.m_acDir, "dir");
  std::strcpy(parts.m_acFname, "file");
  std::strcpy(parts.m_acExt, "dds");
  char out[16];
  ASSERT_TRUE(NiPathParts::Join(parts, out, 13));  // "dir\file.dds" and the terminator
  EXPECT_STREQ(out, "dir\\file.dds");
  std::strcpy(out, "untouched");
  // Twelve bytes hold the text but not its terminator, so Join fails and must leave the buffer as
  // it was.
  EXPECT_FALSE(NiPathParts::Join(parts, out, 12));
  EXPECT_STREQ(out, "untouched");
  EXPECT_FALSE(NiPathParts::Join(parts, nullptr, 100));
  // An extension that already has its dot must not gain a second one.
  std::strcpy(parts.m_acExt, ".dds");
  ASSERT_TRUE(NiPathParts::Join(parts, out, sizeof out));
  EXPECT_STREQ(out, "dir\\file.dds");

  // Splitting steps over double-byte names whose trail byte is a backslash.
  const char gbk[] = "\xB1\x5C\\\xD7\xCA.dds";
  // The first 0x5C belongs to the character begun by 0xB1; only the second separates directory
  // from name.
  EXPECT_TRUE(NiPathParts::Split(parts, gbk));
  EXPECT_STREQ(parts.m_acDir, "\xB1\x5C\\");
  EXPECT_STREQ(parts.m_acFname, "\xD7\xCA");
  EXPECT_STREQ(parts.m_acExt, ".dds");
  EXPECT_STREQ(parts.m_acExtraDir, "");
  // A part longer than its field empties every field.
  const std::string longDir = "C:" + std::string(256, 'd') + "\\f.dds";
  // The fields still hold the previous split, so the empty results show that failure clears them.
  EXPECT_FALSE(NiPathParts::Split(parts, longDir.c_str()));
  EXPECT_STREQ(parts.m_acDrive, "");
  EXPECT_STREQ(parts.m_acDir, "");
  EXPECT_STREQ(parts.m_acFname, "");
  EXPECT_STREQ(parts.m_acExt, "");
}

class SearchPathStream : public niftest::NifEngineTest {};

TEST_F(SearchPathStream, StreamGivesItsFileToTheSearchPath) {
  NiNifStream stream;
  ASSERT_NE(stream.GetTextureSearchPath(), nullptr);
  stream.SetSearchPath("models\\house.nif");
  EXPECT_STREQ(stream.GetTextureSearchPath()->GetReferencePath(), "models\\");
  // A replacement takes the current file too.
  stream.SetTextureSearchPath(new NiSearchPath);
  // The new object was never given a reference here, so the directory can only have come from the
  // stream.
  EXPECT_STREQ(stream.GetTextureSearchPath()->GetReferencePath(), "models\\");
  stream.SetTextureSearchPath(nullptr);
  EXPECT_NE(stream.GetTextureSearchPath(), nullptr);
}

}  // namespace
