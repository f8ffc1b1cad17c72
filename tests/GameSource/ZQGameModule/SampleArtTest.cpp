// The sample's imagesets of generated art name each image where its generator draws it: the
// imageset files in data/sample are text written beside the generators, and a rectangle or edge that
// differs from the generator's draws a neighbour's texels or a cut-off image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/image/SampleFrameImages.h"
#include "tools/image/SamplePlateImages.h"
#include "tools/image/SamplePortraits.h"

namespace {

struct Rect {
  // The order of the fields matters: FrameRect and the plate and portrait tables fill them by
  // position. Those tables give four values, so their edges stay 0 and an imageset that names a
  // nonzero edge for them fails.
  int x = 0, y = 0, w = 0, h = 0, left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};
// Lets gtest print both rectangles when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.w << "x" << r.h << " edges " << r.left << "," << r.right << ","
             << r.top << "," << r.bottom;
}

// GE_SOURCE_DIR in the environment wins over the directory compiled in. A file that can't be
// opened gives an empty string, not an error; it shows up later as an empty texture name or a size
// of -1.
std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("GE_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : GE_TEST_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "Image <name> { Key = value ... }" blocks of an imageset file, and its texture file.
struct Imageset {
  std::string texture;
  std::map<std::string, Rect> images;
};
// Works on the first three words of each line, so "Width = 64" sets w to 64 on the image named
// last. A closing brace does not end the image; only the next "Image" line changes it.
Imageset ReadImageset(const std::string& text) {
  Imageset set;
  std::istringstream lines(text);
  std::string line, current;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, equals, value;
    words >> key >> equals >> value;
    if (key == "TextureFilename") set.texture = value;
    // On an "Image" line the second word is the name, so it lands in equals. Indexing the map
    // creates the entry at once, so an image without keys still counts in the size check.
    if (key == "Image") current = equals, set.images[current];
    if (current.empty() || equals != "=") continue;
    Rect& r = set.images[current];
    const int v = std::atoi(value.c_str());
    if (key == "PositionX") r.x = v;
    if (key == "PositionY") r.y = v;
    if (key == "Width") r.w = v;
    if (key == "Height") r.h = v;
    if (key == "LeftEdgeWidth") r.left = v;
    if (key == "RightEdgeWidth") r.right = v;
    if (key == "TopEdgeHeight") r.top = v;
    if (key == "BottomEdgeHeight") r.bottom = v;
  }
  return set;
}

// The texture's size in "ImagesetInfo.fcf": its "Name", "W" and "H".
std::pair<int, int> ListedSize(const std::string& texture) {
  // A texture that is not listed gives {-1, -1}, which differs from the generators' sizes.
  std::istringstream lines(SourceFile("data/sample/Data/Config/ImagesetInfo.fcf"));
  std::string line;
  bool in = false;
  int w = -1, h = -1;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, equals, value;
    words >> key >> equals >> value;
    // Each "Name" line sets the flag anew, so W and H of other textures are skipped.
    if (key == "Name") in = value == texture;
    if (in && key == "W") w = std::atoi(value.c_str());
    // H ends the entry, so W has to stand before it; a W after H is not read.
    if (in && key == "H") h = std::atoi(value.c_str()), in = false;
  }
  return {w, h};
}

Rect FrameRect(const sampleframe::Image& i) { return {i.x, i.y, i.w, i.h, i.edge, i.edge, i.edgeV, i.edgeV}; }

TEST(SampleArtTest, TheImagesetsNameTheGeneratedImagesWhereTheyAreDrawn) {
  struct Case {
    const char* file;
    std::string texture;
    int width, height;
    std::map<std::string, Rect> images;
  };
  std::map<std::string, Rect> frame, plates, portraits;
  for (const sampleframe::Image& i : sampleframe::kImages) frame[i.name] = FrameRect(i);
  // The plates lie in one row: plate i starts at x = i * kSide, y = 0.
  for (int i = 0; i < sampleplates::kCount; ++i)
    plates[sampleplates::kNames[i]] = {i * sampleplates::kSide, 0, sampleplates::kSide, sampleplates::kSide};
  // Names are "Head", then row s, then column p: s = 1, p = 2 gives "Head12".
  for (int s = 0; s < 2; ++s)
    for (int p = 0; p < sampleportraits::kPortraits; ++p)
      portraits["Head" + std::to_string(s) + std::to_string(p)] = {sampleportraits::X(p), sampleportraits::Y(s),
                                                                    sampleportraits::kSide, sampleportraits::kSide};
  // The cast bar's imageset (its names are the game's) takes the skin's cast images.
  const std::map<std::string, Rect> cast = {{"imgRecitalBgNormal", FrameRect(sampleframe::kCastBack)},
                                            {"imgRecitalBarBlue", FrameRect(sampleframe::kCastBlue)},
                                            {"imgRecitalBarRed", FrameRect(sampleframe::kCastRed)},
                                            {"imgRecitalBgLight", FrameRect(sampleframe::kCastLight)},
                                            {"imgRecitalBarGreen", FrameRect(sampleframe::kCastGreen)}};
  const Case cases[] = {
      {"Frame.fcf", "ui\\frame.tga", sampleframe::kWidth, sampleframe::kHeight, frame},
      {"UIRes_V50.fcf", "ui\\frame.tga", sampleframe::kWidth, sampleframe::kHeight, cast},
      {"Plates.fcf", "ui\\plates.tga", sampleplates::kWidth, sampleplates::kHeight, plates},
      {"Portraits.fcf", "ui\\portraits.tga", sampleportraits::kWidth, sampleportraits::kHeight, portraits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Imageset set = ReadImageset(SourceFile(std::string("data/sample/UI/Config/Imageset/") + c.file));
    EXPECT_EQ(set.texture, c.texture);
    EXPECT_EQ(ListedSize(c.texture), std::make_pair(c.width, c.height)) << "the size the imageset tables give";
    // Equal counts, with every wanted name found below, rule out extra images in the file.
    EXPECT_EQ(set.images.size(), c.images.size());
    for (const auto& [name, want] : c.images) {
      const auto found = set.images.find(name);
      // Has to be an assertion that stops the test, as the next line dereferences found.
      ASSERT_NE(found, set.images.end()) << name;
      EXPECT_EQ(found->second, want) << name;
      // x + w is one past the last column, so an image may end exactly at the texture's width.
      EXPECT_LE(want.x + want.w, c.width) << name;
      EXPECT_LE(want.y + want.h, c.height) << name;
    }
  }
}

}  // namespace
