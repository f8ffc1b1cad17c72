// imagegen IMAGESET_DIR MIPMAP_DIR CURSOR_DIR
// Writes the sample interface texture "ui/common.tga" (64 x 64, 32-bit) into IMAGESET_DIR and its
// 16 x 16 low-resolution copy into MIPMAP_DIR: the nine 16 x 16 cells of the "Button" nine-grid at
// (0, 0, 48, 48) in nine distinct colours, the two loading frames at (48, 0) and (48, 16), the
// progress background and bar (16 x 8 each) at (48, 32) and (48, 40), and the four 16 x 16 flash
// frames "Fx00" to "Fx03" along (0, 48): a light square growing on a dark ground.
// The sample spells', goods', weapon's and buff's icons (SampleIcons.h) go to IMAGESET_DIR/Icons/Small
// at the "Icons" atlas' cell size and to IMAGESET_DIR/Icons at the size of the slots that load them
// unmerged; beside the atlas' the fixtures' solid "red.tga", "green.tga" and "blue.tga" (32 x 32),
// "ramp.tga" whose alpha rises from left to right, "sword.dds" holding Targa bytes, and the default
// icon "default.tga" (grey with a white frame). "ui/rows.tga" holds four
// known-colour swatches for the fixtures (SampleRowImages.h), "ui/portraits.tga" the sample
// portraits (SamplePortraits.h), "ui/teamsample.tga" the team sample form's colour
// (SampleTeamImages.h), "ui/plates.tga" the name plates' quest mark, team icon and scar flag
// (SamplePlateImages.h), "ui/bubble.tga" the speech bubbles' frame and arrow (SampleBubbleImages.h),
// "ui/frame.tga" the interface skin of the imagesets "Frame" and
// "UIRes_V50" (SampleFrameImages.h), "ui/loading.tga" the loading picture (SampleLoadingImage.h),
// "ui/login.tga" the login background (SampleLoginImage.h), "ui/arttips.tga" the art tips' seal
// and brush stroke (SampleArtTipImages.h), "ui/minimap.tga" the mini-map's arrow, camera cone and
// view ring (SampleMiniMapImages.h). The mouse cursors go to CURSOR_DIR:
// "<name>.cur" and its pressed form "<name>_.cur" for each scene cursor, and "cursor.tga", the goods
// cursor's arrow (SampleCursors.h).
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/ToolArgs.h"
#include "tools/image/ImageWriters.h"
#include "tools/image/ProceduralTextures.h"
#include "tools/image/SampleArtTipImages.h"
#include "tools/image/SampleBadgeImages.h"
#include "tools/image/SampleBubbleImages.h"
#include "tools/image/SampleCursors.h"
#include "tools/image/SampleFrameImages.h"
#include "tools/image/SampleIcons.h"
#include "tools/image/SampleLoadingImage.h"
#include "tools/image/SampleLoginImage.h"
#include "tools/image/SampleMiniMapImages.h"
#include "tools/image/SamplePlateImages.h"
#include "tools/image/SamplePortraits.h"
#include "tools/image/SampleRowImages.h"
#include "tools/image/SampleTeamImages.h"

namespace {

// 0xAARRGGBB of the texel.
uint32_t CommonTexel(int x, int y) {
  static const uint32_t kCells[9] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF,
                                     0xFF00FFFF, 0xFF800000, 0xFF008000, 0xFF000080};
  if (x < 48 && y < 48) return kCells[(y / 16) * 3 + x / 16];
  if (y >= 48) {  // "Fx00" .. "Fx03"
    const int frame = x / 16, half = 2 + 2 * frame;
    const int dx = 2 * (x % 16) - 15, dy = 2 * (y - 48) - 15;  // twice the offset from the cell's centre
    return dx < 2 * half && dx > -2 * half && dy < 2 * half && dy > -2 * half ? 0xFFFFD040 : 0xFF402000;
  }
  if (y < 16) return 0xFFFFFFFF;  // "Load00"
  if (y < 32) return 0xFF808080;  // "Load01"
  if (y < 40) return 0xFF303030;  // "ProgressBack"
  return 0xFF20C040;              // "ProgressBar"
}

template <class Texel>
bool WriteTexels(const std::string& path, int size, Texel texel, int height = 0) {
  imagewriter::TgaFile f;
  f.width = uint16_t(size);
  f.height = uint16_t(height > 0 ? height : size);
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < int(f.height); ++y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t c = texel(x, y);
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  }
  const std::vector<uint8_t> bytes = imagewriter::WriteTga(f);
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && ok;
}

bool Write(const std::string& path, int size, int step) {
  return WriteTexels(path, size, [step](int x, int y) { return CommonTexel(x * step + step / 2, y * step + step / 2); });
}

bool WriteRows(const std::string& path, int step) {
  return WriteTexels(path, samplerows::kWidth / step,
                     [step](int x, int y) { return samplerows::Texel(x * step + step / 2, y); },
                     samplerows::kHeight / step);
}

bool WritePortraits(const std::string& path, int step) {
  return WriteTexels(path, sampleportraits::kWidth / step,
                     [step](int x, int y) { return sampleportraits::Texel(x * step + step / 2, y * step + step / 2); },
                     sampleportraits::kHeight / step);
}

bool WriteTeam(const std::string& path, int step) {
  return WriteTexels(path, sampleteam::kWidth / step, [](int x, int y) { return sampleteam::Texel(x, y); },
                     sampleteam::kHeight / step);
}

bool WriteMiniMap(const std::string& path, int step) {
  return WriteTexels(path, sampleminimap::kWidth / step,
                     [step](int x, int y) { return sampleminimap::Texel(x * step + step / 2, y * step + step / 2); },
                     sampleminimap::kHeight / step);
}

bool WriteBubble(const std::string& path, int step) {
  return WriteTexels(path, samplebubble::kWidth / step,
                     [step](int x, int y) { return samplebubble::Texel(x * step + step / 2, y * step + step / 2); },
                     samplebubble::kHeight / step);
}

bool WritePlates(const std::string& path, int step) {
  return WriteTexels(path, sampleplates::kWidth / step,
                     [step](int x, int y) { return sampleplates::Texel(x * step + step / 2, y * step + step / 2); },
                     sampleplates::kHeight / step);
}

bool WriteArtTips(const std::string& path, int step) {
  return WriteTexels(path, samplearttips::kWidth / step,
                     [step](int x, int y) { return samplearttips::Texel(x * step + step / 2, y * step + step / 2); },
                     samplearttips::kHeight / step);
}

bool WriteFrame(const std::string& path, int step) {
  return WriteTexels(path, sampleframe::kWidth / step,
                     [step](int x, int y) { return sampleframe::Texel(x * step + step / 2, y * step + step / 2); },
                     sampleframe::kHeight / step);
}

bool WriteLoading(const std::string& path, int step) {
  return WriteTexels(path, sampleloading::kWidth / step,
                     [step](int x, int y) { return sampleloading::Texel(x * step + step / 2, y * step + step / 2); },
                     sampleloading::kHeight / step);
}

// The sample NPC's head portrait: one bust of the sample portraits in a texture of its own.
bool WriteNpcHead(const std::string& folder, int step) {
  const std::string dir = folder + "/npc_head";
  ::mkdir(dir.c_str(), 0755);
  const int p = sampleportraits::kNpcHeadPortrait;
  return WriteTexels(dir + "/" + sampleportraits::kNpcHead + ".tga", sampleportraits::kSide / step, [step, p](int x, int y) {
    return sampleportraits::Texel(sampleportraits::X(p) + x * step + step / 2, sampleportraits::Y(0) + y * step + step / 2);
  });
}

// The sample achievement badges, each in a texture of its own (both sizes alike: they are small).
bool WriteBadges(const std::string& folder) {
  const std::string dir = folder + "/achv_badge";
  ::mkdir(dir.c_str(), 0755);
  for (const samplebadges::Badge& badge : samplebadges::kBadges)
    if (!WriteTexels(dir + "/" + samplebadges::FileName(badge) + ".tga", samplebadges::kSide,
                     [&badge](int x, int y) { return samplebadges::Texel(badge, x, y); }))
      return false;
  return true;
}

bool WriteLoginBack(const std::string& path, int step) {
  return WriteTexels(path, sampleloginback::kWidth / step,
                     [step](int x, int y) { return sampleloginback::Texel(x * step + step / 2, y * step + step / 2); },
                     sampleloginback::kHeight / step);
}

// The icons at both sizes: the atlas' under "Small" (the folder table's "Icons") with the fixtures'
// swatches and the default icon, the unmerged ones in the folder itself.
bool WriteIcons(const std::string& folder) {
  const auto solid = [](uint32_t c) { return [c](int, int) { return c; }; };
  const std::string dir = folder + "/Small";
  ::mkdir(dir.c_str(), 0755);
  for (const sampleicons::Icon& icon : sampleicons::kIcons)
    for (const auto& [into, side] : {std::pair{dir, sampleicons::kSmallSide}, std::pair{folder, sampleicons::kLargeSide}})
      if (!WriteTexels(into + "/" + icon.name + ".tga", side,
                       [&icon, side = side](int x, int y) { return sampleicons::Texel(icon, x, y, side); }))
        return false;
  return WriteTexels(dir + "/red.tga", 32, solid(0xFFFF0000)) &&
         WriteTexels(dir + "/green.tga", 32, solid(0xFF00FF00)) &&
         WriteTexels(dir + "/blue.tga", 32, solid(sampleicons::kBlue)) &&
         WriteTexels(dir + "/yellow.tga", 32, solid(0xFFFFFF00)) &&
         WriteTexels(dir + "/magenta.tga", 32, solid(0xFFFF00FF)) &&
         WriteTexels(dir + "/ramp.tga", 32, [](int x, int) { return uint32_t(x * 8 + 7) << 24 | 0xFFFF00u; }) &&
         WriteTexels(dir + "/sword.dds", 32, solid(0xFFC0C0C0)) &&
         WriteTexels(dir + "/default.tga", 32, [](int x, int y) {
           return x == 0 || y == 0 || x == 31 || y == 31 ? 0xFFFFFFFFu : 0xFF606060u;
         });
}

bool WriteCursors(const std::string& dir) {
  using namespace samplecursors;
  for (const Cursor& c : kCursors) {
    for (const bool pressed : {false, true}) {
      imagewriter::CurFile f;
      f.width = f.height = uint16_t(kSide);
      f.hotX = uint16_t(c.hotX);
      f.hotY = uint16_t(c.hotY);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) f.argb.push_back(Texel(c, x, y, pressed));
      if (!texgen::WriteBytes(dir + "/" + c.name + (pressed ? "_" : "") + ".cur", imagewriter::WriteCur(f))) return false;
    }
  }
  return WriteTexels(dir + "/cursor.tga", kSide, [](int x, int y) { return Texel(kCursors[0], x, y); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || tools::IsOption(argv[1]) || tools::IsOption(argv[2]) || tools::IsOption(argv[3])) {
    std::fprintf(stderr, "usage: imagegen IMAGESET_DIR MIPMAP_DIR CURSOR_DIR\n");
    return 2;
  }
  const std::string dirs[2] = {std::string(argv[1]) + "/ui", std::string(argv[2]) + "/ui"};
  for (const std::string& dir : dirs) {
    ::mkdir(dir.c_str(), 0755);
    if (!tools::IsFolder(dir.c_str())) {
      std::fprintf(stderr, "imagegen: %s is not a folder\n", dir.c_str());
      return 2;
    }
  }
  const std::string cursors = argv[3];
  ::mkdir(cursors.c_str(), 0755);
  if (!tools::IsFolder(cursors.c_str())) {
    std::fprintf(stderr, "imagegen: %s is not a folder\n", cursors.c_str());
    return 2;
  }
  const std::string icons = std::string(argv[1]) + "/Icons";
  ::mkdir(icons.c_str(), 0755);
  if (!Write(dirs[0] + "/common.tga", 64, 1) || !Write(dirs[1] + "/common.tga", 16, 4) ||
      !WriteRows(dirs[0] + "/rows.tga", 1) || !WriteRows(dirs[1] + "/rows.tga", 4) ||
      !WritePortraits(dirs[0] + "/portraits.tga", 1) || !WritePortraits(dirs[1] + "/portraits.tga", 4) || !WriteIcons(icons) ||
      !WriteTeam(dirs[0] + "/teamsample.tga", 1) || !WriteTeam(dirs[1] + "/teamsample.tga", 4) ||
      !WritePlates(dirs[0] + "/plates.tga", 1) || !WritePlates(dirs[1] + "/plates.tga", 4) ||
      !WriteArtTips(dirs[0] + "/arttips.tga", 1) || !WriteArtTips(dirs[1] + "/arttips.tga", 4) ||
      !WriteBubble(dirs[0] + "/bubble.tga", 1) || !WriteBubble(dirs[1] + "/bubble.tga", 4) ||
      !WriteMiniMap(dirs[0] + "/minimap.tga", 1) || !WriteMiniMap(dirs[1] + "/minimap.tga", 4) ||
      !WriteFrame(dirs[0] + "/frame.tga", 1) || !WriteFrame(dirs[1] + "/frame.tga", 4) ||
      !WriteLoading(dirs[0] + "/loading.tga", 1) || !WriteLoading(dirs[1] + "/loading.tga", 4) ||
      !WriteLoginBack(dirs[0] + "/login.tga", 1) || !WriteLoginBack(dirs[1] + "/login.tga", 4) ||
      !WriteNpcHead(argv[1], 1) || !WriteNpcHead(argv[2], 4) || !WriteBadges(argv[1]) || !WriteBadges(argv[2]) ||
      !WriteCursors(cursors)) {
    std::fprintf(stderr, "imagegen: cannot write the images\n");
    return 1;
  }
  return 0;
}
